// One sound definition while it is read: "name = { file = ... volume = ... }". When its block has
// been read it loads the sound into the installed sound object under the next sound id and enters
// the name into the sound table, so ids follow the order of the entries in the file.
#pragma once

#include "persist/persistent.h"

#include <cstdint>
#include <memory>
#include <string>

class CSoundConfigurator : public CPersistent {
public:
    explicit CSoundConfigurator(std::string name) : m_name(std::move(name)) {}

    // "file", "pitch", "pan", "voicetype" ("single" gives one voice) and "volume" (percent).
    void HandleToken(CReader& reader, int32_t kind) override;
    // LoadSound, RegisterSound, SetSoundVolumeFactor, then pitch and pan when given.
    void PostRead() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetFile() const { return m_file; }

protected:
    void SetFile(std::string file) { m_file = std::move(file); }

private:
    std::string m_name;
    std::string m_file;
    int32_t m_pitch = -1;  // -1: not given
    int32_t m_pan = 0;     // 0: not given
    bool m_multipleVoices = true;
    int32_t m_volume = 100;
};

// Makes the configurator for one named entry (the game makes its own kind).
using TSoundConfiguratorMaker = std::unique_ptr<CSoundConfigurator> (*)(const std::string& name);

// Reads "name = { ... }" entries until the end of the reader's current block, each through a
// configurator made by make. An entry whose value is no block is reported as malformed and skipped.
void ReadSoundDefinitions(CReader& reader, TSoundConfiguratorMaker make);

// The id the next definition will get (0 at start, one more for every definition read).
int GetNextSoundId();
