#include "sound/zamsound.h"

#include "definitions/directorysettings.h"
#include "persist/reader.h"

namespace {

constexpr int32_t KeywordFile = 25;

std::unique_ptr<CSoundConfigurator> MakeZAMSoundConfigurator(const std::string& name) {
    return std::make_unique<CZAMSoundConfigurator>(name);
}

}  // namespace

std::string GetSoundFilePath(const std::string& file) {
    const CDirectorySettings& directories = GetDirectorySettings();
    const std::string gameFolder = directories.GetFolderName(DATA_FOLDER_SOUND) + "/";
    const std::string modFolder = directories.GetModFolderPath(DATA_FOLDER_SOUND) + "/";
    switch (directories.GetFolderMode(DATA_FOLDER_SOUND)) {
    case FOLDER_MODE_REPLACE: return modFolder + file;
    case FOLDER_MODE_EXTEND: return SelectExistingPath(modFolder, gameFolder, file);
    default: return gameFolder + file;
    }
}

void CZAMSoundConfigurator::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KeywordFile) {
        CSoundConfigurator::HandleToken(reader, kind);
        return;
    }
    std::string file;
    if (reader.ReadString(file)) SetFile(GetSoundFilePath(file));
}

void CZAMDirectSound::LoadSoundDefinitions(CReader& reader) { ReadSoundDefinitions(reader, MakeZAMSoundConfigurator); }
