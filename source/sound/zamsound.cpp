// The game's sound object and sound configurator, which find sound files through the directory settings.
#include "sound/zamsound.h"

#include "definitions/directorysettings.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {

// Handed to ReadSoundDefinitions as the maker of configurators, so the shared reading code builds
// objects whose HandleToken knows the game's sound folder.
std::unique_ptr<CSoundConfigurator> MakeZAMSoundConfigurator(const std::string& name) {
    return std::make_unique<CZAMSoundConfigurator>(name);
}

}  // namespace

std::string GetSoundFilePath(const std::string& file) {
    // The slash is added here, so "a.wav" is asked for as "/a.wav".
    return GetDirectorySettings().GetDataFilePath(DATA_FOLDER_SOUND, "/" + file);
}

void CZAMSoundConfigurator::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_FILE) {
        CSoundConfigurator::HandleToken(reader, kind);
        return;
    }
    std::string file;
    // If no string can be read, SetFile is not called and the file set earlier stays.
    if (reader.ReadString(file)) SetFile(GetSoundFilePath(file));
}

void CZAMDirectSound::LoadSoundDefinitions(CReader& reader) { ReadSoundDefinitions(reader, MakeZAMSoundConfigurator); }
