// The sender check of the game's commands.
#include "gamestate/gamecommand.h"

#include <limits>

#include "gamestate/gamestate.h"
#include "net/wireprotocol.h"

bool CGameCommand::IsAllowedFrom(uint32_t senderMachineId) const {
    if (senderMachineId == HOST_MACHINE_ID) return true;
    if (!IsClientAllowed() || senderMachineId > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    const CCountryTag acting = GetActingCountry();
    if (acting.GetIndex() == 0) return true;
    return GetCurrentGameState().IsPlayerOf(static_cast<int32_t>(senderMachineId), acting);
}
