// The agent tree and the event bus: countdowns, who hears an event first, units handed between
// agents, the unit helpers that post move and cancel orders, the safe path, and agents that go.
#include "ai/aiagent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aiworld.h"
#include "gamestate/unitcommands.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

class AIAgent : public CAIWorld {
protected:
    // A started test plan adopted by the king of the player.
    CTestPlan& Adopt(CCountryAI& player, const std::string& label, std::vector<std::string>* heard = nullptr,
                     float priority = 1.0f) {
        auto* plan = new CTestPlan(player.GetKing(), label, heard, priority);
        plan->SetParent(&player.GetKing());
        player.GetKing().AddChild(plan);
        plan->Start();
        return *plan;
    }
    // The move orders posted, as (province, replace) pairs; -1 for a cancel, -2 for anything else.
    std::vector<std::pair<int32_t, bool>> PostedOrders() {
        std::vector<std::pair<int32_t, bool>> orders;
        for (const auto& command : TakePosted()) {
            if (const auto* order = dynamic_cast<const CMoveOrderCommand*>(command.get()))
                orders.emplace_back(order->GetProvinceId(), order->IsClear());
            else
                orders.emplace_back(command->GetType() == KEYWORD_CANCEL_MOVEMENT ? -1 : -2, false);
        }
        return orders;
    }
};

// A bare agent that counts its thinks.
class CCountingAgent final : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
    void Think() override { ++thinks; }
    int thinks = 0;
};

TEST_F(AIAgent, AnAgentThinksWhenItsCountdownReachesZeroAndOnlyWhileStarted) {
    struct Case {
        int32_t countdown;
        bool started;
        int ticks;
        int thinks;
        int32_t left;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, true, 1, 1, 0}, {3, true, 2, 0, 1}, {3, true, 3, 1, 0}, {0, true, 5, 0, -5}, {3, false, 5, 0, 3}}) {
        CCountingAgent agent(Tag(1));
        agent.SetCountdown(c.countdown);
        if (c.started) agent.Start();
        for (int tick = 0; tick < c.ticks; ++tick) agent.Tick();
        EXPECT_EQ(agent.thinks, c.thinks) << c.countdown << " " << c.ticks;
        EXPECT_EQ(agent.GetCountdown(), c.left) << c.countdown << " " << c.ticks;
    }
}

// An agent without children that takes one as it thinks, and lets it go at its next think.
class CAdoptingAgent final : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
    void Think() override {
        SetCountdown(1);
        if (child) {
            RemoveChild(child);
            delete child;
            child = nullptr;
            return;
        }
        child = new CCountingAgent(GetTag());
        child->SetParent(this);
        child->SetCountdown(1);
        child->Start();
        AddChild(child);
    }
    CCountingAgent* child = nullptr;
};

// A leaf that gains a child as it thinks ticks the child in that same tick; once the child is gone
// it is a leaf again.
TEST_F(AIAgent, AChildTakenWhileThinkingIsTickedInTheSameTick) {
    CAdoptingAgent agent(Tag(1));
    agent.SetCountdown(1);
    agent.Start();
    agent.Tick();
    ASSERT_NE(agent.child, nullptr);
    EXPECT_EQ(agent.child->thinks, 1);
    EXPECT_EQ(agent.child->GetCountdown(), 0);
    agent.Tick();
    EXPECT_EQ(agent.child, nullptr);
    EXPECT_EQ(agent.GetChildren().GetHead(), nullptr);
    agent.Tick();
    ASSERT_NE(agent.child, nullptr);
    EXPECT_EQ(agent.child->thinks, 1);
}

// A king and a minister that record the wars they hear of; the minister subscribes as agents do,
// at the head only when it is a plan.
class CRecordingKing final : public CAIKing {
public:
    CRecordingKing(const CCountryTag& tag, std::vector<std::string>* heard) : CAIKing(tag), m_heard(heard) {}
    void OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) override {
        m_heard->push_back("king war");
        CAIKing::OnWarParticipantAdded(first, second);
    }

private:
    std::vector<std::string>* m_heard;
};

class CRecordingMinister final : public CAIMinister {
public:
    CRecordingMinister(CAIKing& king, std::vector<std::string>* heard) : CAIMinister(king), m_heard(heard) {}
    void Start() override {
        Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, IsPlan());
        CAIMinister::Start();
    }
    void OnWarParticipantAdded(const CCountryTag&, const CCountryTag&) override { m_heard->push_back("minister war"); }

private:
    std::vector<std::string>* m_heard;
};

// Plans subscribe at the head, ministers and the king at the tail: a plan that subscribed last still
// hears a war first, before the minister and the king.
TEST_F(AIAgent, APlanHearsAnEventBeforeAMinisterAndTheKing) {
    std::vector<std::string> heard;
    CRecordingKing king(Tag(1), &heard);
    king.Start();
    auto* minister = new CRecordingMinister(king, &heard);
    minister->SetParent(&king);
    king.AddChild(minister);
    minister->Start();
    auto* plan = new CTestPlan(king, "plan", &heard);
    plan->SetParent(&king);
    king.AddChild(plan);
    plan->Start();
    plan->Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, plan->IsPlan());
    CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, Tag(1), Tag(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"plan war", "king war", "minister war"}));
    king.Stop();
}

// A subscriber is in the lists it joined, as often as it joined them, until it leaves them or they are
// emptied; leaving a list it never joined changes nothing, and one it left may be joined again.
TEST_F(AIAgent, ASubscriberIsInTheListsItJoinedUntilItLeavesThem) {
    struct CCounting : CAISubscriber {
        int32_t heard = 0;
        void OnWarParticipantRemoved(const CCountryTag&, const CCountryTag&) override { ++heard; }
    };
    constexpr int32_t War = AI_EVENT_WAR_PARTICIPANT_REMOVED;
    CCounting subscriber;
    // Another subscriber of the kind stays in its list through all this subscriber's leaving.
    CCounting other;
    other.Subscribe(War, false);
    bool otherIn = true;
    std::vector<int32_t> joins(AI_EVENT_KIND_COUNT, 0);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Step> steps{
        {"join at the tail", [&] { subscriber.Subscribe(War, false); ++joins[War]; }},
        {"join again at the head", [&] { subscriber.Subscribe(War, true); ++joins[War]; }},
        {"join another kind", [&] { subscriber.Subscribe(AI_EVENT_KIND_18, false); ++joins[AI_EVENT_KIND_18]; }},
        {"leave a kind never joined", [&] { subscriber.Unsubscribe(AI_EVENT_ARMY_ARRIVED); }},
        {"leave a kind outside the range", [&] { subscriber.Unsubscribe(AI_EVENT_KIND_COUNT); }},
        {"leave the war list", [&] { subscriber.Unsubscribe(War); joins[War] = 0; }},
        {"leave it again", [&] { subscriber.Unsubscribe(War); }},
        {"join it again", [&] { subscriber.Subscribe(War, false); ++joins[War]; }},
        {"the lists emptied", [&] {
             CAISubscriber::ClearSubscriptions();
             std::fill(joins.begin(), joins.end(), 0);
             otherIn = false;
         }},
        {"join after the emptying", [&] { subscriber.Subscribe(War, true); ++joins[War]; }},
        {"leave after the emptying", [&] { subscriber.Unsubscribe(AI_EVENT_KIND_18); }},
    };
    for (const Step& step : steps) {
        step.act();
        for (int32_t kind = 0; kind < AI_EVENT_KIND_COUNT; ++kind)
            EXPECT_EQ(subscriber.IsSubscribed(kind), joins[static_cast<size_t>(kind)] > 0) << step.name << ", " << kind;
        subscriber.heard = other.heard = 0;
        CAISubscriber::Broadcast(War, Tag(1), Tag(2));
        EXPECT_EQ(subscriber.heard, joins[War]) << step.name;
        EXPECT_EQ(other.heard, otherIn ? 1 : 0) << step.name;
    }
    CAISubscriber::ClearSubscriptions();
}

// Of two plans the one at the head hears first; the owner of a unit hears its events first, and once
// more when it also subscribed.
TEST_F(AIAgent, APlanAtTheHeadHearsFirstAndAnOwnerThatSubscribedHearsTwice) {
    std::vector<std::string> heard;
    CCountryAI& player = Player(1);
    CTestPlan& first = Adopt(player, "first", &heard);
    CTestPlan& second = Adopt(player, "second", &heard);
    first.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, false);
    second.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
    CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, Tag(1), Tag(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"second war", "first war"}));
    heard.clear();
    CArmy& army = Raise<CArmy>(1, 1);
    first.TakeArmy(army);
    first.Subscribe(AI_EVENT_ARMY_ARRIVED, true);
    AIRaiseArmyArrived(army);
    EXPECT_EQ(heard, (std::vector<std::string>{"first arrived", "first arrived"}));
}

TEST_F(AIAgent, HandingUnitsStopsAtTheFirstRefusal) {
    CCountryAI& player = Player(1);
    CTestPlan& receiver = Adopt(player, "receiver");
    receiver.refuseAfter = 1;
    CArmy& a = Raise<CArmy>(1, 1);
    CArmy& b = Raise<CArmy>(1, 1);
    CArmy& c = Raise<CArmy>(1, 1);
    CAIKing& king = player.GetKing();
    for (CArmy* army : {&a, &b, &c}) king.TakeArmy(*army);
    EXPECT_FALSE(king.HandUnits(receiver, *king.GetArmies()));
    EXPECT_EQ(receiver.taken, 1);
    EXPECT_EQ(receiver.GetArmies()->GetCount(), 1);
    EXPECT_EQ(king.GetArmies()->GetCount(), 2);
}

// A plan puts forward the unit of its choice by the unit's kind: an army through SelectArmy, a navy
// through SelectNavy; an agent that is no plan answers the unit asked about.
class CChoosingPlan final : public CTestPlan {
public:
    using CTestPlan::CTestPlan;
    CArmy* SelectArmy(CArmy*) override { return army; }
    CNavy* SelectNavy(CNavy*) override { return navy; }
    CArmy* army = nullptr;
    CNavy* navy = nullptr;
};

TEST_F(AIAgent, APlanSelectsArmiesAndNaviesByTheirKind) {
    CCountryAI& player = Player(1);
    auto* plan = new CChoosingPlan(player.GetKing(), "chooser", nullptr);
    plan->SetParent(&player.GetKing());
    player.GetKing().AddChild(plan);
    CArmy& asked = Raise<CArmy>(1, 1);
    CArmy& chosen = Raise<CArmy>(1, 1);
    CNavy& askedNavy = Raise<CNavy>(1, 5);
    CNavy& chosenNavy = Raise<CNavy>(1, 5);
    plan->army = &chosen;
    plan->navy = &chosenNavy;
    EXPECT_EQ(plan->SelectUnit(&asked), &chosen);
    EXPECT_EQ(plan->SelectUnit(&askedNavy), &chosenNavy);
    EXPECT_EQ(plan->SelectUnit(nullptr), nullptr);
    EXPECT_EQ(player.GetKing().SelectUnit(&asked), &asked);
    EXPECT_EQ(player.GetKing().SelectArmy(&asked), &asked);
}

TEST_F(AIAgent, AUnitIsFoundByItsIdAndNothingElseIs) {
    CArmy& army = Raise<CArmy>(1, 1);
    CNavy& navy = Raise<CNavy>(1, 5);
    const CSubUnit& regiment = *army.GetSubUnits().front();
    ASSERT_NE(regiment.GetObjectId(), SObjectId{});
    const SObjectId unheld{army.GetObjectId().type, army.GetObjectId().id + 1000};
    struct Case { const char* what; SObjectId id; const CUnit* unit; };
    for (const Case& c : {Case{"an army", army.GetObjectId(), &army}, Case{"a navy", navy.GetObjectId(), &navy},
                          Case{"a regiment", regiment.GetObjectId(), nullptr}, Case{"an id none holds", unheld, nullptr},
                          Case{"no id", SObjectId{}, nullptr}})
        EXPECT_EQ(AIFindUnit(c.id), c.unit) << c.what;
    // A unit taken from its country is found no more.
    const SObjectId gone = navy.GetObjectId();
    Province(5).RemoveUnit(&navy);
    Country(1).RemoveUnit(navy);
    EXPECT_EQ(AIFindUnit(gone), nullptr);
}

TEST_F(AIAgent, MoveUnitAnswersWhereItCannotGoAndPostsOneOrderAProvince) {
    Own(4, 1);
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CArmy& army = Raise<CArmy>(1, 1);
    CArmy& empty = Raise<CArmy>(1, 1, {});
    king.TakeArmy(army);
    TakePosted();
    EXPECT_EQ(king.MoveUnit(army, Province(1), 0), 1);
    EXPECT_EQ(king.MoveUnit(empty, Province(4), 0), 3);
    EXPECT_EQ(king.MoveUnit(army, Province(5), 0), 2);
    EXPECT_TRUE(PostedOrders().empty());

    CList<int32_t> path;
    CSafePathFind finder;
    ASSERT_TRUE(finder.FindPath(army, Province(1), Province(4), path));
    std::vector<std::pair<int32_t, bool>> expected;
    for (auto* node = path.GetHead(); node; node = node->next) expected.emplace_back(node->value, expected.empty());
    EXPECT_EQ(king.MoveUnit(army, Province(4), 0), 0);
    EXPECT_EQ(PostedOrders(), expected);

    // Stopping as many provinces short as the path is long halts a marching unit.
    CList<int32_t> march;
    march.AddTail(expected.front().first);
    army.AddMovement(march, true);
    EXPECT_EQ(king.MoveUnit(army, Province(4), static_cast<int32_t>(expected.size())), 1);
    EXPECT_EQ(PostedOrders(), (std::vector<std::pair<int32_t, bool>>{{-1, false}}));
    EXPECT_EQ(army.GetAIAgent(), &king);
}

// A navy's move is answered without the path search only where the water cannot lead to the goal,
// and then as the search answers it: over every start and goal of the map, the navy's answer is the
// one the whole search gives, before and after the sea zones' adjacencies change; the lake inside
// province 2 leads to nothing but itself.
TEST_F(AIAgent, ANavyOnWaterThatCannotLeadToTheGoalIsAnsweredAsItsSearchWould) {
    CAIKing& king = Player(1).GetKing();
    const auto count = static_cast<int32_t>(GetMap()->GetProvinces().size());
    const auto everyMove = [&](const std::string& stage) {
        bool searched = false;
        bool cutShort = false;
        for (int32_t start = 1; start < count; ++start) {
            CNavy& navy = Raise<CNavy>(1, start);
            for (int32_t goal = 1; goal < count; ++goal) {
                CList<int32_t> path;
                const bool found = CSafePathFind().FindPath(navy, Province(start), Province(goal), path);
                const int32_t whole = !navy.CanMoveTo(Province(goal)) ? 2
                                      : start == goal                 ? 1
                                      : !navy.IsFitToMove()           ? 3
                                      : found                         ? 0
                                                                      : 2;
                EXPECT_EQ(king.MoveUnit(navy, Province(goal), 0), whole) << stage << ": " << start << " to " << goal;
                TakePosted();
                const bool may = AIWaterMayConnect(Province(start), Province(goal));
                if (found) {
                    EXPECT_TRUE(may) << stage << ": " << start << " to " << goal;
                }
                searched = searched || found;
                cutShort = cutShort || (whole == 2 && !may);
            }
            GetCurrentGameState().DeleteUnit(navy);
        }
        // (Paths were found, and moves were answered without a search.)
        EXPECT_TRUE(searched) << stage;
        EXPECT_TRUE(cutShort) << stage;
    };
    everyMove("as loaded");
    EXPECT_FALSE(AIWaterMayConnect(Province(7), Province(5)));
    EXPECT_FALSE(AIWaterMayConnect(Province(7), Province(1)));
    EXPECT_FALSE(AIWaterMayConnect(Province(1), Province(7)));
    EXPECT_TRUE(AIWaterMayConnect(Province(1), Province(6)));
    // The open sea and the strait parted, then joined again.
    CProvinceTemplate& sea = Province(5).GetTemplate();
    CProvinceTemplate& strait = Province(6).GetTemplate();
    const int32_t there = sea.IndexOfNeighbour(6);
    const int32_t back = strait.IndexOfNeighbour(5);
    ASSERT_GE(there, 0);
    ASSERT_GE(back, 0);
    const SAdjacency thereWas = sea.GetAdjacency(there);
    const SAdjacency backWas = strait.GetAdjacency(back);
    sea.SetAdjacency(there, ADJACENCY_IMPASSABLE, 0);
    strait.SetAdjacency(back, ADJACENCY_IMPASSABLE, 0);
    EXPECT_FALSE(AIWaterMayConnect(Province(1), Province(6)));
    everyMove("parted");
    sea.SetAdjacency(there, thereWas.type, thereWas.through);
    strait.SetAdjacency(back, backWas.type, backWas.through);
    EXPECT_TRUE(AIWaterMayConnect(Province(1), Province(6)));
    everyMove("joined again");
    // Parted one way only, on either side: the way left open still leads a navy across, so the water
    // stays one body both ways, and every answer is still the search's.
    for (const bool seaSide : {true, false}) {
        CProvinceTemplate& parted = seaSide ? sea : strait;
        const int32_t at = seaSide ? there : back;
        const SAdjacency was = seaSide ? thereWas : backWas;
        parted.SetAdjacency(at, ADJACENCY_IMPASSABLE, 0);
        EXPECT_TRUE(AIWaterMayConnect(Province(1), Province(6))) << seaSide;
        EXPECT_TRUE(AIWaterMayConnect(Province(6), Province(1))) << seaSide;
        everyMove(seaSide ? "parted on the open sea's side" : "parted on the strait's side");
        parted.SetAdjacency(at, was.type, was.through);
    }
}

TEST_F(AIAgent, TheSafePathRefusesAStepIntoStrongerHostileUnitsOnly) {
    // From 4 over the strait into 3 and on to 2, both BBB's, at war.
    Own(4, 1);
    CWar& war = War(1, 2);
    CArmy& army = Raise<CArmy>(1, 4, {1000, 1000});
    CList<int32_t> path;
    ASSERT_TRUE(CSafePathFind().FindPath(army, Province(4), Province(2), path));
    ASSERT_EQ(path.GetCount(), 2);
    ASSERT_EQ(path.GetHead()->value, 3);
    CArmy& enemy = Raise<CArmy>(2, 3, {1000, 1000});
    CList<int32_t> equal;
    EXPECT_TRUE(CSafePathFind().FindPath(army, Province(4), Province(2), equal));
    AddSubUnit(enemy, 1000);
    CList<int32_t> stronger;
    EXPECT_FALSE(CSafePathFind().FindPath(army, Province(4), Province(2), stronger));
    // The goal itself may be held by anyone.
    CList<int32_t> goal;
    EXPECT_TRUE(CSafePathFind().FindPath(army, Province(4), Province(3), goal));
    Peace(war, 1);
}

// No event reaches an agent that has gone, whether it left the lists or was deleted during a walk.
TEST_F(AIAgent, NoBroadcastReachesAnAgentThatHasGone) {
    std::vector<std::string> heard;
    CCountryAI& player = Player(1);
    CTestPlan& plan = Adopt(player, "plan", &heard);
    plan.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
    plan.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
    plan.Unsubscribe(AI_EVENT_WAR_PARTICIPANT_ADDED);
    CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, Tag(1), Tag(2));
    EXPECT_TRUE(heard.empty());
    plan.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
    plan.Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
    plan.Fail();
    player.GetKing().Think();  // deletes the dismissed plan
    CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, Tag(1), Tag(2));
    EXPECT_TRUE(heard.empty());
}

// A unit is claimed once however often it is asked for, so one removal ends the claim; a plan's
// claims are its root's.
TEST_F(AIAgent, AUnitIsClaimedOnceAndOneRemovalEndsTheClaim) {
    CCountryAI& player = Player(1);
    CTestPlan& root = Adopt(player, "root");
    auto* child = new CTestPlan(player.GetKing(), "child", nullptr);
    child->SetParent(&root);
    root.AddChild(child);
    child->Start();
    CArmy& army = Raise<CArmy>(1, 1);
    root.ClaimUnit(army);
    child->ClaimUnit(army);
    root.ClaimUnit(army);
    EXPECT_EQ(army.GetClaimants().GetCount(), 1);
    EXPECT_TRUE(child->HasClaimed(army));
    child->RemoveClaim(army);
    EXPECT_FALSE(root.HasClaimed(army));
    EXPECT_TRUE(army.GetClaimants().IsEmpty());
    // Claimed again after the removal, it is let go with the root's claims.
    root.ClaimUnit(army);
    root.ReleaseClaims();
    EXPECT_FALSE(root.HasClaimed(army));
    EXPECT_TRUE(army.GetClaimants().IsEmpty());
}

// A plan that claimed a unit as its own root and then moved below another plan: the unit's deletion
// ends that claim too, so the plan never reads the unit that went (AddressSanitizer when it goes).
TEST_F(AIAgent, AClaimMadeBeforeAPlanMovedBelowAnotherEndsWithTheUnit) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& moved = Adopt(player, "moved");
    CTestPlan& parent = Adopt(player, "parent");
    CArmy& army = Raise<CArmy>(1, 1);
    moved.ClaimUnit(army);
    king.RemoveChild(&moved);
    moved.SetParent(&parent);
    parent.AddChild(&moved);
    ASSERT_EQ(moved.GetRoot(), &parent);
    GetCurrentGameState().DeleteUnit(army);
    CArmy& other = Raise<CArmy>(1, 1);
    moved.ClaimUnit(other);
    EXPECT_TRUE(parent.HasClaimed(other));
    moved.RemoveClaim(other);
    EXPECT_FALSE(parent.HasClaimed(other));
    EXPECT_TRUE(other.GetClaimants().IsEmpty());
    DropPlayers();
}

// A dismissed plan may outlive the root it shared the priority of: it then answers its own
// (AddressSanitizer: it never reads the root that went).
TEST_F(AIAgent, APlanWhoseRootWentAnswersItsOwnPriority) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& root = Adopt(player, "root", nullptr, 7.0f);
    auto* child = new CTestPlan(king, "child", nullptr, 2.0f);
    child->SetParent(&root);
    root.AddChild(child);
    child->Start();
    EXPECT_EQ(child->GetRoot(), &root);
    EXPECT_FLOAT_EQ(child->GetPriority(), 7.0f);
    // The child is dropped and waits in the king's dismissed list; its root goes first.
    child->Succeed();
    ASSERT_TRUE(king.GetDismissed().Contains(child));
    king.RemoveChild(&root);
    delete &root;
    EXPECT_EQ(child->GetRoot(), child);
    EXPECT_FLOAT_EQ(child->GetPriority(), 2.0f);
    CArmy& army = Raise<CArmy>(1, 1);
    child->ClaimUnit(army);
    EXPECT_TRUE(child->HasClaimed(army));
    king.Think();
    EXPECT_TRUE(king.GetDismissed().IsEmpty());
    EXPECT_TRUE(army.GetClaimants().IsEmpty());
}

// A unit deleted while agents own and claim it leaves them; an agent deleted leaves its units.
TEST_F(AIAgent, UnitsAndAgentsForgetEachOtherWhenEitherGoes) {
    CCountryAI& player = Player(1);
    CTestPlan& plan = Adopt(player, "plan");
    CArmy& army = Raise<CArmy>(1, 1);
    CArmy& kept = Raise<CArmy>(1, 1);
    plan.TakeArmy(army);
    plan.TakeArmy(kept);
    plan.ClaimUnit(army);
    player.GetKing().ClaimUnit(kept);
    EXPECT_TRUE(plan.HasClaimed(army));
    GetCurrentGameState().DeleteUnit(army);
    EXPECT_FALSE(plan.GetArmies()->Contains(&army));
    EXPECT_EQ(plan.GetArmies()->GetCount(), 1);
    // The failed plan is deleted by the king's next think, whose front planning takes the army of the
    // failed owner back first.
    plan.Fail();
    player.GetKing().Think();
    EXPECT_EQ(kept.GetAIAgent(), &player.GetKing());
    player.GetKing().Think();
    EXPECT_EQ(kept.GetAIAgent(), &player.GetKing());
    DropPlayers();
    EXPECT_EQ(kept.GetAIAgent(), nullptr);
    EXPECT_TRUE(kept.GetClaimants().IsEmpty());
}

}  // namespace
