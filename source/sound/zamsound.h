// The game's sound: the hardware sound object that reads the sound definitions with the game's
// configurator, which finds each definition's "file" in the game's sound folder.
#pragma once

#include "sound/directsound.h"
#include "sound/soundconfigurator.h"

#include <string>

class CZAMSoundConfigurator : public CSoundConfigurator {
public:
    explicit CZAMSoundConfigurator(std::string name) : CSoundConfigurator(std::move(name)) {}

    // "file" becomes a path in the sound folder (GetSoundFilePath); every other key as the base.
    void HandleToken(CReader& reader, int32_t kind) override;
};

class CZAMDirectSound : public CDirectSound {
public:
    // Reads the entries as the base does, each with a CZAMSoundConfigurator.
    void LoadSoundDefinitions(CReader& reader) override;
};

// "<sound folder>/<file>": the game's sound folder, the mod's when the mod replaces it, and when the
// mod extends it the mod's if the file exists there.
std::string GetSoundFilePath(const std::string& file);
