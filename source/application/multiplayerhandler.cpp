// The multiplayer handler: a machine's leave answered by host commands.
#include "application/multiplayerhandler.h"

#include <memory>
#include <string>

#include "application/ingameidler.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"

CMultiplayerHandler::CMultiplayerHandler(CInGameIdler& idler) : m_session(idler.GetSession()) {
    if (m_session) m_session->AddObserver(this);
}

CMultiplayerHandler::~CMultiplayerHandler() {
    if (m_session) m_session->RemoveObserver(this);
}

void CMultiplayerHandler::OnSessionEvent(int32_t event) {
    // A client's commands for another machine would be refused by the host: only the host posts them.
    if (event != SESSION_EVENT_MACHINE_LEFT || !m_session || !m_session->IsAuthoritative()) return;
    CList<int32_t> dropped;
    m_session->TakeDroppedMachines(dropped);
    // The entries are copied first: the commands change the list only when they execute, but a local
    // session executes at once.
    std::vector<SPlayerEntry> lost;
    for (int32_t machineId : dropped) {
        for (const SPlayerEntry& player : GetCurrentGameState().GetPlayers())
            if (player.machineId == machineId && machineId != -1) lost.push_back(player);
    }
    for (const SPlayerEntry& player : lost) {
        LOG(LOG_GAME) << "Player lost: " << player.name << " (machine " << player.machineId << ", "
                      << player.country.GetCode() << ")" << std::endl;
        m_session->PostCommand(std::make_unique<CAddPlayer>(player.name, player.machineId, false));
        if (player.country.IsValid()) {
            m_session->PostCommand(std::make_unique<CSetCountryControllerCommand>(CCountryTag(), player.country,
                                                                                  player.machineId));
            m_lostCountries.push_back(player.country);
        }
    }
}
