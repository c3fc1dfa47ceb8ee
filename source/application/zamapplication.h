// The game's application: the engine's application with the game's name and version, whose
// initialisation reads the defines, opens the window, sets up sound and music, reads the sound
// definitions and installs the front end as the first screen.
#pragma once

#include "platform/application.h"

class CSettings;

class CZAMApplication : public CApplication {
public:
    // The name "ZAM" and the version text "ZAM v2.2".
    CZAMApplication(CSystemInterface* system, CSettings* settings);
    // Releases the game's single instances in the teardown order.
    ~CZAMApplication() override;

    void Init() override;

    // The front end ends the program after this many frames; 0 (the default) never.
    void SetFrameLimit(int frames) { m_frameLimit = frames; }

private:
    void InitSound();

    int m_frameLimit = 0;
};

// The sound definition file, read after the sound object is installed.
constexpr const char* SOUND_DEFINITION_FILE = "interface\\sound.sfx";
