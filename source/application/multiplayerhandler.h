// The multiplayer handler of the in-game screen in its least form: a session observer that, on the
// machine with the session's authority (the host), answers a machine's leave through the session's
// one command path, so that every machine frees the lost player's country in the same place of the
// command stream. For each player entry of a machine that has left it posts an addplayer that removes
// the entry and a set_controller that gives the entry's country up to the computer (unless a player
// of a machine still present plays it too); the countries are kept for the hand-over to computer
// players. The player-lost window, the pause and the chat notice come with the in-game interface.
#pragma once

#include <cstdint>
#include <vector>

#include "country/countrytag.h"
#include "net/session.h"

class CInGameIdler;

class CMultiplayerHandler final : public CSessionInfoObserver {
public:
    // Observes the idler's session (none: it hears nothing).
    explicit CMultiplayerHandler(CInGameIdler& idler);
    // Stops observing the session.
    ~CMultiplayerHandler() override;
    CMultiplayerHandler(const CMultiplayerHandler&) = delete;
    CMultiplayerHandler& operator=(const CMultiplayerHandler&) = delete;

    // A machine left (SESSION_EVENT_MACHINE_LEFT): on the authority machine, the commands above for
    // every machine the session reports dropped; every other event is ignored.
    void OnSessionEvent(int32_t event) override;

    // The countries of the players lost so far, in the order they were lost.
    const std::vector<CCountryTag>& GetLostCountries() const { return m_lostCountries; }

private:
    CSession* m_session;
    std::vector<CCountryTag> m_lostCountries;
};
