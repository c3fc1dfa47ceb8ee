// The multiplayer handler: a machine's leave frees its players' countries through commands that the host
// posts to its session, so that every machine runs them in the same place of the command stream.
#include "application/multiplayerhandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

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
