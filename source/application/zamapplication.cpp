#include "application/zamapplication.h"

#include "application/frontendidler.h"
#include "base/exception.h"
#include "definitions/defines.h"
#include "definitions/directorysettings.h"
#include "definitions/settings.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "sound/dxmusic.h"
#include "sound/music.h"
#include "sound/zamsound.h"

CZAMApplication::CZAMApplication(CSystemInterface* system, CSettings* settings)
    : CApplication(system, settings, "ZAM", "ZAM v2.2") {}

CZAMApplication::~CZAMApplication() {
    // The game's databases (history, events, bookmarks, definitions, countries, modifiers, defines,
    // message handler, advisor types, spy actions) are released here in that order once they exist.
}

void CZAMApplication::Init() {
    LOG(LOG_KERNEL_RELEASE) << "Initialise Defines" << std::endl;
    CDefines::GetInstance().Load(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, "defines.txt"));
    LOG(LOG_KERNEL_RELEASE) << "App Init" << std::endl;
    CApplication::Init();
    InitSound();
    CReader reader(new CTextLexer(SOUND_DEFINITION_FILE), "UNNAMED_SESSION");
    GetSound()->LoadSoundDefinitions(reader);
    // The history is applied here (NULL_DATE to BASE_HISTORY_END_DATE, then to the current date)
    // once the game state and the history loader exist.
    auto* frontEnd = new CFrontEndIdler(m_frameLimit);
    SetIdler(frontEnd);
}

void CZAMApplication::InitSound() {
    LOG(LOG_KERNEL_RELEASE) << "Sound..." << std::endl;
    if (GetSettings().GetMasterVolume() < 0.0f) {
        LOG(LOG_SETUP) << "Sound disabled (mastervolume is set to a negative value in settings.txt)." << std::endl;
        SetMusic(new CNullMusic);
        SetSound(new CNullSound);
        return;
    }
    // Without an audio device the player and the sound system fail to start: silence stands in.
    try {
        SetMusic(new CDirectShowMusic);
    } catch (const CException& exception) {
        LOG(LOG_SETUP) << "Failed to initialize music: " << exception.GetDescription() << std::endl;
        SetMusic(new CNullMusic);
    }
    try {
        SetSound(new CZAMDirectSound);
    } catch (const CException&) {
        SetSound(new CNullSound);
        LOG(LOG_SETUP) << "Failed to initialize sound. Sound card not installed." << std::endl;
    }
}
