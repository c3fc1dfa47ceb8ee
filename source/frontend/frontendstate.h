// The main menu, view 0 of the front end, on the panel's child "mainmenu_panel": "settings_button"
// switches to view 2; "single_player_button" sets the front-end game mode to single player, resets the
// game set-up (view 3) and switches to it; "multi_player_button" sets the multiplayer mode and switches to
// view 4; "nudge_button" requests the nudge mode; "credits_button" switches to view 7,
// "tutorial_button" to view 6; "exit_button" quits (through the front end's own observer). The front-end
// game mode is a program-wide number (0 single player, 1 multiplayer, 0 at the start).
#pragma once

#include <cstdint>

#include "frontend/frontendview.h"

class CFrontEndState : public CFrontEndView {
public:
    CFrontEndState(CFrontEnd& frontEnd, CFixedWindow* window);
    // Shows or hides "nudge_button".
    void ShowNudgeButton(bool shown);

protected:
    void OnButton(const std::string& name) override;
};

enum : int32_t {
    FRONT_END_GAME_MODE_SINGLE = 0,
    FRONT_END_GAME_MODE_MULTI = 1,
};
void SetFrontEndGameMode(int32_t mode);
int32_t GetFrontEndGameMode();
