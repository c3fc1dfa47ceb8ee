// The in-game lobby in its least form: the lobby shown over a paused multiplayer game, made with the
// session launch record and the chat buffer; it hears of players arriving and leaving (CIngameLobby).
#pragma once

#include <string>

#include "application/ingamelobby.h"
#include "interfaceframe/screenpanel.h"

class CChatBuffer;
struct SSessionSettings;

class CIngameLobbyScreen : public CIngameLobby, public CScreenPanel {
public:
    CIngameLobbyScreen(const SSessionSettings& settings, CChatBuffer* chat) {}

    void PlayerArrived(const std::string&, int32_t) override {}
    void PlayerLeft(const std::string&, int32_t) override {}
};
