// The lobby of a running multiplayer game, as the player-connected command reaches it: a registered
// object that hears of players arriving and leaving. The lobby's screen derives from it.
#pragma once

#include <cstdint>
#include <string>

#include "id/id.h"

class CIngameLobby : public CReferenceObject {
public:
    virtual void PlayerArrived(const std::string& name, int32_t machineId) = 0;
    virtual void PlayerLeft(const std::string& name, int32_t machineId) = 0;
};
