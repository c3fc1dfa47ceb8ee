// The world of the computer-player tests: the command tests' unit world (AAA owning province 1, BBB 3,
// CCC 4, each its capital) on a local session whose posted commands the tests read back, and a few
// agents that record what they hear.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "ai/aiking.h"
#include "ai/aiplan.h"
#include "ai/airandom.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "net/session.h"
#include "net/transport.h"
#include "sessionparameters.h"

class CAIWorld : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        m_session = std::make_unique<CSession>(TestSessionParameters(SESSION_BASIC_LOCAL));
        m_idler.SetSession(m_session.get());
        GetCurrentGameState().SetIdler(&m_idler);
        const int32_t capitals[] = {0, 1, 3, 4};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index);
            Country(index).SetCapitalId(capitals[index]);
            Country(index).SetIdler(&m_idler);
        }
        ScriptAIRandom({});
    }
    void TearDown() override {
        m_players.clear();
        for (int32_t index = 1; index <= 3; ++index) {
            Country(index).SetAI(nullptr);
            Country(index).SetIdler(nullptr);
        }
        GetCurrentGameState().SetIdler(nullptr);
        CUnitWorld::TearDown();
        m_session.reset();
    }

    // A war of the attacker on the defender, to be ended with Peace.
    CWar& War(int32_t attacker, int32_t defender) const {
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
        war.AddAttacker(Tag(attacker));
        war.AddDefender(Tag(defender));
        return war;
    }
    void Peace(CWar& war, int32_t attacker) const { war.RemoveAttacker(Tag(attacker)); }
    // Drops the computer players.
    void DropPlayers() {
        m_players.clear();
        for (int32_t index = 1; index <= 3; ++index) Country(index).SetAI(nullptr);
    }
    // A computer player for the country of the index, set as its controller.
    CCountryAI& Player(int32_t index) {
        auto& player = *m_players.emplace_back(std::make_unique<CCountryAI>(Tag(index)));
        Country(index).SetAI(&player);
        return player;
    }
    // The commands posted since the last call, by their type keyword; the list emptied.
    std::vector<int32_t> TakePostedTypes() { return Types(TakePosted()); }
    std::vector<std::unique_ptr<CCommand>> TakePosted() {
        std::vector<std::unique_ptr<CCommand>> taken;
        m_session->GetTransport()->Update(0);
        auto& received = m_session->GetTransport()->GetReceivedCommands();
        for (auto& command : received)
            if (command) taken.push_back(std::move(command));
        received.RemoveAll();
        return taken;
    }
    static std::vector<int32_t> Types(const std::vector<std::unique_ptr<CCommand>>& commands) {
        std::vector<int32_t> types;
        for (const auto& command : commands) types.push_back(command->GetType());
        return types;
    }

    std::unique_ptr<CSession> m_session;
    CInGameIdler m_idler;
    std::vector<std::unique_ptr<CCountryAI>> m_players;
};

// A plan that records, under its name, the events it hears and the armies offered to it (refusing
// those it is told to).
class CTestPlan : public CAIPlan {
public:
    CTestPlan(CAIKing& king, std::string label, std::vector<std::string>* heard, float priority = 1.0f)
        : CAIPlan(king), m_label(std::move(label)), m_heard(heard) {
        SetPriority(priority);
    }
    int32_t GetPlanType() const override { return 11; }
    bool IsMilitary() const override { return true; }
    void Think() override { ++thinks; }
    void OnArmyCreated(CArmy&) override { Hear("created"); }
    void OnArmyArrived(CArmy&) override { Hear("arrived"); }
    void OnArmyDeleted(CArmy&) override { Hear("deleted"); }
    void OnWarParticipantAdded(const CCountryTag&, const CCountryTag&) override { Hear("war"); }
    CList<CUnit*>* GetArmies() override { return &m_armies; }
    bool TakeArmy(CArmy& army) override {
        if (refuseAfter >= 0 && taken >= refuseAfter) return false;
        ++taken;
        AssignUnit(army);
        return true;
    }
    void ReleaseArmy(CUnit& army) override { m_armies.Remove(m_armies.FindNode(&army)); }
    CList<CUnit*>* GetNavies() override { return &m_navies; }
    bool TakeNavy(CNavy& navy) override {
        AssignUnit(navy);
        return true;
    }
    void ReleaseNavy(CUnit& navy) override { m_navies.Remove(m_navies.FindNode(&navy)); }
    float GetManpower() const override { return m_manpower; }
    void AddManpower(float amount) override { m_manpower += amount; }
    void SubtractManpower(float amount) override { m_manpower -= amount; }

    int thinks = 0;
    int taken = 0;
    int refuseAfter = -1;

private:
    void Hear(const std::string& what) {
        if (m_heard) m_heard->push_back(m_label + " " + what);
    }
    std::string m_label;
    std::vector<std::string>* m_heard;
    CList<CUnit*> m_armies;
    CList<CUnit*> m_navies;
    float m_manpower = 0.0f;
};
