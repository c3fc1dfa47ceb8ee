// The main menu's buttons and the front-end game mode.
#include "frontend/frontendstate.h"

#include "frontend/frontend.h"
#include "gui/guiobject.h"

namespace {
int32_t g_frontEndGameMode = FRONT_END_GAME_MODE_SINGLE;
}  // namespace

void SetFrontEndGameMode(int32_t mode) { g_frontEndGameMode = mode; }
int32_t GetFrontEndGameMode() { return g_frontEndGameMode; }

// BindButton reports a missing button by returning false, which is ignored here, so a layout
// without one of these buttons still works. The strings must match the ones OnButton compares.
CFrontEndState::CFrontEndState(CFrontEnd& frontEnd, CFixedWindow* window) : CFrontEndView(frontEnd, window) {
    // "exit_button" is the front end's own.
    for (const char* name : {"settings_button", "single_player_button", "multi_player_button", "nudge_button",
                             "credits_button", "tutorial_button"})
        BindButton(name);
}

void CFrontEndState::ShowNudgeButton(bool shown) {
    // A window without this button leaves the call without effect.
    if (CGuiObject* button = FindElement("nudge_button")) {
        if (shown) button->Show();
        else button->Hide();
    }
}

void CFrontEndState::OnButton(const std::string& name) {
    if (name == "settings_button") {
        m_frontEnd.SwitchView(FRONT_END_VIEW_SETTINGS);
    } else if (name == "single_player_button") {
        // The mode is stored before the view changes, so code run by the switch already reads the
        // new value.
        SetFrontEndGameMode(FRONT_END_GAME_MODE_SINGLE);
        // CGameSetup::Enter keeps a bookmark that was applied earlier; the reset before the switch
        // is what clears it.
        m_frontEnd.ResetView(FRONT_END_VIEW_GAME_SETUP);
        m_frontEnd.SwitchView(FRONT_END_VIEW_GAME_SETUP);
    } else if (name == "multi_player_button") {
        // Unlike the single player branch, no view is reset here.
        SetFrontEndGameMode(FRONT_END_GAME_MODE_MULTI);
        m_frontEnd.SwitchView(FRONT_END_VIEW_MULTIPLAYER);
    } else if (name == "nudge_button") {
        m_frontEnd.RequestNudgeMode();
    } else if (name == "credits_button") {
        m_frontEnd.SwitchView(FRONT_END_VIEW_CREDITS);
    } else if (name == "tutorial_button") {
        m_frontEnd.SwitchView(FRONT_END_VIEW_TUTORIAL);
    }
}
