// The multiplayer handler: a machine's leave frees its players' countries through host commands, on
// the host at once and on every other machine in the same place of the command stream; a machine that
// joins later replays the leave from the session's history. The network cases run on 127.0.0.1, the
// other machines in child processes of their own (each with its own game state).
#include "application/multiplayerhandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../ostrellib/net/loopback.h"
#include "../gamestate/gamestatefixture.h"
#include "application/ingameidler.h"
#include "gamestate/controlcommands.h"
#include "logrecorder.h"
#include "sessionparameters.h"

namespace {

// A player entry as the tests compare them: name, machine id, country letters.
using SEntry = std::tuple<std::string, int32_t, std::string>;

std::vector<SEntry> Entries() {
    std::vector<SEntry> entries;
    for (const SPlayerEntry& player : GetCurrentGameState().GetPlayers())
        entries.emplace_back(player.name, player.machineId, player.country.GetCode());
    return entries;
}

// The controllers of AAA, BBB and CCC.
std::vector<int32_t> Controllers() {
    std::vector<int32_t> controllers;
    for (const char* code : {"AAA", "BBB", "CCC"})
        controllers.push_back(GetCurrentGameState().GetController(CCountryDatabase::GetInstance().FindTag(code)));
    return controllers;
}

constexpr int32_t C = CONTROLLER_COMPUTER;
constexpr int32_t L = CONTROLLER_LOCAL_HUMAN;
constexpr int32_t R = CONTROLLER_REMOTE_HUMAN;

class MultiplayerHandler : public CGameCommandTest {
protected:
    // The entry with its country, played by a human of this machine (here) or of another one, as a
    // game in progress has it.
    static void Seat(const SEntry& entry, int32_t here) {
        SPlayerEntry player(std::get<0>(entry), std::get<1>(entry));
        player.country = Tag(std::get<2>(entry));
        GetCurrentGameState().AddPlayer(player);
        if (player.country.IsValid())
            GetCurrentGameState().SetController(player.country, player.machineId == here ? L : R);
    }
};

}  // namespace

// On the host, each entry of a machine that has left is removed and its country goes to the computer
// unless a machine still present plays it too; nothing happens for another event or a machine
// without a player.
TEST_F(MultiplayerHandler, AMachinesLeaveFreesTheCountriesOfItsPlayers) {
    struct Case {
        const char* what;
        std::vector<SEntry> seated;  // after this machine's (1) "Hanna" on AAA
        int32_t leaving;
        int32_t event;
        std::vector<SEntry> remaining;  // after Hanna
        std::vector<int32_t> controllers;
        std::vector<std::string> lost;
    };
    const Case cases[] = {
        {"a player leaves", {{"Lars", 3, "BBB"}}, 3, SESSION_EVENT_MACHINE_LEFT, {}, {L, C, C}, {"BBB"}},
        {"a machine of two players", {{"Lars", 3, "BBB"}, {"Lena", 3, "CCC"}}, 3, SESSION_EVENT_MACHINE_LEFT, {},
         {L, C, C}, {"BBB", "CCC"}},
        {"a country a present machine plays too", {{"Lars", 3, "BBB"}, {"Pia", 4, "BBB"}}, 3, SESSION_EVENT_MACHINE_LEFT,
         {{"Pia", 4, "BBB"}}, {L, R, C}, {"BBB"}},
        {"a country only a gone machine's entry plays too", {{"Lars", 3, "BBB"}, {"Gone", -1, "BBB"}}, 3,
         SESSION_EVENT_MACHINE_LEFT, {{"Gone", -1, "BBB"}}, {L, C, C}, {"BBB"}},
        {"a player without a country", {{"Lars", 3, "---"}}, 3, SESSION_EVENT_MACHINE_LEFT, {}, {L, C, C}, {}},
        {"a machine without a player", {{"Lars", 3, "BBB"}}, 5, SESSION_EVENT_MACHINE_LEFT, {{"Lars", 3, "BBB"}},
         {L, R, C}, {}},
        {"another event", {{"Lars", 3, "BBB"}}, 3, SESSION_EVENT_STATE_SENT, {{"Lars", 3, "BBB"}}, {L, R, C}, {}},
    };
    for (const Case& c : cases) {
        GetCurrentGameState().ClearPlayers();
        CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        idler.CreateMultiplayerHandler();
        const int32_t here = session.GetMachineId();
        Seat({"Hanna", here, "AAA"}, here);
        for (const SEntry& entry : c.seated) Seat(entry, here);
        CLogRecorder log;
        session.AddMachine(c.leaving);
        session.RemoveMachine(c.leaving);
        session.NotifySessionEvent(c.event);
        session.Update();
        std::vector<SEntry> remaining = {{"Hanna", here, "AAA"}};
        remaining.insert(remaining.end(), c.remaining.begin(), c.remaining.end());
        EXPECT_EQ(Entries(), remaining) << c.what;
        EXPECT_EQ(Controllers(), c.controllers) << c.what;
        std::vector<std::string> lost;
        for (const CCountryTag& country : idler.GetMultiplayerHandler()->GetLostCountries())
            lost.push_back(country.GetCode());
        EXPECT_EQ(lost, c.lost) << c.what;
        bool told = false;
        for (const std::string& line : log.Lines(LOG_GAME)) told |= line.rfind("Player lost: Lars (machine 3, ", 0) == 0;
        EXPECT_EQ(told, c.event == SESSION_EVENT_MACHINE_LEFT && c.leaving == 3) << c.what;
        GetCurrentGameState().SetIdler(nullptr);
    }
}

// A host, a client in a process of its own and a bare peer that joins and leaves: the leave frees the
// peer's country on the host and, in the same place of the stream, on the client, which can then take
// it; a machine that joins afterwards replays the players and ends with the same entries and
// controllers.
TEST_F(MultiplayerHandler, TheLeaveFreesTheCountryOnEveryMachineInLockstep) {
    CSession host(loopback::HostParameters("host"));
    loopback::MakeQuick(host);
    ASSERT_NE(host.GetPort(), 0);
    CInGameIdler idler;
    idler.SetSession(&host);
    GetCurrentGameState().SetIdler(&idler);
    idler.CreateMultiplayerHandler();
    const int32_t hostId = host.GetMachineId();
    const int32_t port = host.GetPort();
    const auto hostStep = [&host] { host.Update(); };

    // Each child is a fresh machine: no players of its own, a game state of its own, its own idler.
    const auto runClient = [port](const std::string& name, const std::function<bool(CSession&)>& body) {
        GetCurrentGameState().ClearPlayers();
        CSession client(loopback::ClientParameters(name, port));
        loopback::MakeQuick(client);
        CInGameIdler clientIdler;
        clientIdler.SetSession(&client);
        GetCurrentGameState().SetIdler(&clientIdler);
        if (!client.Connect(0)) return false;
        if (client.GetState() == SESSION_STATE_AWAITING_SYNCH) client.Synch();
        const bool ok = body(client);
        GetCurrentGameState().SetIdler(nullptr);
        return ok;
    };
    const auto until = [](CSession& session, const std::function<bool()>& done) {
        return loopback::RunUntil(done, [&session] { session.Update(); });
    };

    loopback::CChildMachines stay;
    stay.Start([&] {
        return runClient("stay", [&](CSession& client) {
            const int32_t me = client.GetMachineId();
            // Seated, then the leaver's entry goes and its country with it.
            if (!until(client, [&] {
                    return Entries() == std::vector<SEntry>{{"Hanna", hostId, "AAA"}, {"Stig", me, "CCC"}} &&
                           Controllers() == std::vector<int32_t>{R, C, L};
                }))
                return false;
            // The host checks a claim against what it has executed so far, which may still lag behind
            // its own commands that the client has already run: a refused claim is sent again, as a
            // player would click again.
            const auto taken = [&] {
                return Entries() == std::vector<SEntry>{{"Hanna", hostId, "AAA"}, {"Stig", me, "BBB"}} &&
                       Controllers() == std::vector<int32_t>{R, L, C};
            };
            return loopback::RunUntil(taken, [&] {
                client.PostCommand(std::make_unique<CSetCountryControllerCommand>(Tag("BBB"), Tag("CCC"), me));
                loopback::RunUntil(taken, [&client] { client.Update(); }, 0.3);
            });
        });
    });
    // The client is machine 2, then the bare peer joins as machine 3.
    ASSERT_TRUE(loopback::RunUntil([&] { return host.GetMachines().Contains(2); }, hostStep));
    auto leaver = std::make_unique<loopback::CRawPeer>(port);
    const auto hostAndPeer = [&] {
        host.Update();
        leaver->Pump();
    };
    ASSERT_TRUE(loopback::RunUntil([&] { return leaver->IsConnected(); }, hostAndPeer));
    leaver->SendControl(CONTROL_CONNECTION_REQUEST, 0);
    ASSERT_TRUE(loopback::RunUntil([&] { return host.GetMachines().Contains(3); }, hostAndPeer));
    for (const SEntry& entry : {SEntry{"Hanna", hostId, "AAA"}, SEntry{"Lars", 3, "BBB"}, SEntry{"Stig", 2, "CCC"}}) {
        host.PostCommand(std::make_unique<CAddPlayer>(std::get<0>(entry), std::get<1>(entry), true));
        host.PostCommand(std::make_unique<CSetCountryControllerCommand>(Tag(std::get<2>(entry)), CCountryTag(),
                                                                        std::get<1>(entry)));
    }
    ASSERT_TRUE(loopback::RunUntil([] { return Controllers() == std::vector<int32_t>{L, R, R}; }, hostAndPeer));
    leaver.reset();  // disconnects at once
    EXPECT_TRUE(stay.Wait(hostStep));
    EXPECT_EQ(Entries(), (std::vector<SEntry>{{"Hanna", hostId, "AAA"}, {"Stig", 2, "BBB"}}));
    EXPECT_EQ(Controllers(), (std::vector<int32_t>{L, R, C}));

    loopback::CChildMachines late;
    late.Start([&] {
        return runClient("late", [&](CSession& client) {
            return until(client, [&] {
                return Entries() == std::vector<SEntry>{{"Hanna", hostId, "AAA"}, {"Stig", 2, "BBB"}} &&
                       Controllers() == std::vector<int32_t>{R, R, C};
            });
        });
    });
    EXPECT_TRUE(late.Wait(hostStep));
}
