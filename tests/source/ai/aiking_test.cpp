// The king and its resource requests: one request per plan and kind, grants from the king's pools and
// from lower holders, unit offers, sites; the enemies it sees, its manpower cap, stranded units, and
// the unit events the game raises.
#include "ai/aiking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "aiworld.h"
#include "file/pathresolver.h"
#include "gamestate/courtcommands.h"
#include "gamestate/unitcommands.h"
#include "map/militaryconstruction.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "net/command.h"
#include "persist/keywordids.h"
#include "random/random.h"
#include "testsupport.h"

using definitions_test::ReadFromText;

namespace {

class AIKing : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        ReadFromText(Country(1), "manpower = 10.000\n");
    }
    CTestPlan& Adopt(CCountryAI& player, float priority) {
        auto* plan = new CTestPlan(player.GetKing(), "plan", nullptr, priority);
        plan->SetParent(&player.GetKing());
        player.GetKing().AddChild(plan);
        plan->Start();
        return *plan;
    }
    static int32_t Queued(const CAIKing& king, int32_t kind) {
        int32_t count = 0;
        for (auto* node = king.GetRequests(kind).GetHead(); node; node = node->next) count += node->removed ? 0 : 1;
        return count;
    }
};

TEST_F(AIKing, APlanAsksOnceAKindAndTheKingGrantsWhatItsPoolHolds) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& plan = Adopt(player, 5.0f);
    king.RequestManpower(plan, 2.0f);
    king.RequestManpower(plan, 2.0f);
    ASSERT_NE(plan.GetRequest(AI_REQUEST_MANPOWER), nullptr);
    EXPECT_FLOAT_EQ(plan.GetRequest(AI_REQUEST_MANPOWER)->GetValue(), 4.0f);
    EXPECT_EQ(Queued(king, AI_REQUEST_MANPOWER), 1);
    king.AddManpower(1.5f);
    king.ServeRequests(AI_REQUEST_MANPOWER);
    EXPECT_FLOAT_EQ(plan.GetManpower(), 1.5f);
    EXPECT_FLOAT_EQ(king.GetManpower(), 0.0f);
    ASSERT_NE(plan.GetRequest(AI_REQUEST_MANPOWER), nullptr);
    EXPECT_FLOAT_EQ(plan.GetRequest(AI_REQUEST_MANPOWER)->GetValue(), 2.5f);
    EXPECT_EQ(Queued(king, AI_REQUEST_MANPOWER), 1);
    king.AddManpower(2.5f);
    king.ServeRequests(AI_REQUEST_MANPOWER);
    EXPECT_EQ(plan.GetRequest(AI_REQUEST_MANPOWER), nullptr);
    EXPECT_EQ(Queued(king, AI_REQUEST_MANPOWER), 0);
}

TEST_F(AIKing, OfEqualPrioritiesTheFirstAskerIsServedFirst) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& low = Adopt(player, 2.0f);
    CTestPlan& first = Adopt(player, 5.0f);
    CTestPlan& second = Adopt(player, 5.0f);
    king.RequestManpower(low, 1.0f);
    king.RequestManpower(first, 1.0f);
    king.RequestManpower(second, 1.0f);
    king.AddManpower(1.0f);
    king.ServeRequests(AI_REQUEST_MANPOWER);
    EXPECT_FLOAT_EQ(first.GetManpower(), 1.0f);
    EXPECT_FLOAT_EQ(second.GetManpower(), 0.0f);
    EXPECT_FLOAT_EQ(low.GetManpower(), 0.0f);
}

// A holder is asked only when its priority is more than 0.1 below the requester's; one that gives asks
// for the same again.
TEST_F(AIKing, AHolderIsAskedOnlyWellBelowTheRequestersPriority) {
    for (const auto& [holderPriority, granted] : std::vector<std::pair<float, bool>>{{4.95f, false}, {4.8f, true}}) {
        CCountryAI& player = Player(1);
        CAIKing& king = player.GetKing();
        CTestPlan& holder = Adopt(player, holderPriority);
        CTestPlan& asker = Adopt(player, 5.0f);
        holder.AddManpower(1.0f);
        king.AddHolder(AI_REQUEST_MANPOWER, holder);
        king.RequestManpower(asker, 1.0f);
        king.ServeRequests(AI_REQUEST_MANPOWER);
        EXPECT_FLOAT_EQ(asker.GetManpower(), granted ? 1.0f : 0.0f) << holderPriority;
        EXPECT_EQ(holder.GetRequest(AI_REQUEST_MANPOWER) != nullptr, granted) << holderPriority;
        DropPlayers();
    }
}

TEST_F(AIKing, AnArmyRequestLeftBelowHalfIsClearedAndDeletedThatDay) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CArmy& army = Raise<CArmy>(1, 1, {1000});
    king.TakeArmy(army);
    CTestPlan& plan = Adopt(player, 5.0f);
    king.RequestArmy(plan, 1.4f, &Province(1), 0);
    king.ServeRequests(AI_REQUEST_ARMY);
    EXPECT_EQ(army.GetAIAgent(), &plan);
    EXPECT_EQ(plan.GetRequest(AI_REQUEST_ARMY), nullptr);
    EXPECT_EQ(Queued(king, AI_REQUEST_ARMY), 0);
}

TEST_F(AIKing, ANewBarrackRequestIsWorthTwoAndOneGrantClearsIt) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& plan = Adopt(player, 5.0f);
    king.RequestBarrack(plan, &Province(1));
    ASSERT_NE(plan.GetRequest(AI_REQUEST_BARRACK), nullptr);
    EXPECT_FLOAT_EQ(plan.GetRequest(AI_REQUEST_BARRACK)->GetValue(), 2.0f);
    king.ServeRequests(AI_REQUEST_BARRACK);
    EXPECT_EQ(plan.GetRequest(AI_REQUEST_BARRACK), nullptr);
    EXPECT_EQ(Province(1).GetAIHolder(), &plan);
}

// A plan of lower priority holding sites, military or not.
class CSiteHolder final : public CAIMilitaryPlan {
public:
    CSiteHolder(CAIKing& king, bool military) : CAIMilitaryPlan(king), m_military(military) {}
    int32_t GetPlanType() const override { return 15; }
    bool IsMilitary() const override { return m_military; }
    CAIMilitaryPlan* AsMilitaryPlan() override { return m_military ? this : nullptr; }
    CList<CProvince*>* GetBarrackProvinces() override { return &m_sites; }
    void TakeBarrackProvince(CProvince& province) override { TakeSite(province); }
    bool HoldsBarrackProvince(const CProvince& province) const override { return province.GetAIHolder() == this; }
    CList<CProvince*>* GetPortProvinces() override { return &m_sites; }
    void TakePortProvince(CProvince& province) override { TakeSite(province); }
    bool HoldsPortProvince(const CProvince& province) const override { return province.GetAIHolder() == this; }

private:
    void TakeSite(CProvince& province) {
        if (!m_sites.Contains(&province)) m_sites.AddTail(&province);
    }
    bool m_military;
    CList<CProvince*> m_sites;
};

// A site that a holder gives up goes to the asker; a started military plan then asks for a site again
// for its own target, a plan that is not started or not military does not.
TEST_F(AIKing, AMilitaryPlanThatGaveASiteAsksForOneAgain) {
    struct Case {
        int32_t kind;
        bool military;
        bool started;
        bool asksAgain;
    };
    for (const Case& c : std::initializer_list<Case>{{AI_REQUEST_BARRACK, true, true, true},
                                                     {AI_REQUEST_PORT, true, true, true},
                                                     {AI_REQUEST_BARRACK, true, false, false},
                                                     {AI_REQUEST_PORT, false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.military ? " military" : "") + (c.started ? " started" : ""));
        CCountryAI& player = Player(1);
        CAIKing& king = player.GetKing();
        auto* holder = new CSiteHolder(king, c.military);
        holder->SetParent(&king);
        king.AddChild(holder);
        holder->Setup(&Province(4), 0);
        holder->SetPriority(2.0f);
        if (c.started) holder->Start();
        if (c.kind == AI_REQUEST_BARRACK)
            king.HandBarrackProvince(*holder, Province(1));
        else
            king.HandPortProvince(*holder, Province(1));
        ASSERT_EQ(Province(1).GetAIHolder(), holder);
        CTestPlan& asker = Adopt(player, 5.0f);
        CAIBuildRequest request(c.kind, &asker, &Province(1));
        request.Grant(*holder);
        EXPECT_TRUE(request.IsSatisfied());
        EXPECT_EQ(Province(1).GetAIHolder(), &asker);
        const auto* again = static_cast<const CAIBuildRequest*>(holder->GetRequest(c.kind));
        ASSERT_EQ(again != nullptr, c.asksAgain);
        if (again) {
            EXPECT_FLOAT_EQ(again->GetValue(), 2.0f);
            EXPECT_EQ(again->GetProvince(), &Province(4));
            EXPECT_EQ(Queued(king, c.kind), 1);
        }
        DropPlayers();
    }
}

TEST_F(AIKing, ThePlansRequestsAreOrphanedWhenItGoes) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CTestPlan& plan = Adopt(player, 5.0f);
    king.RequestManpower(plan, 1.0f);
    king.RequestArmy(plan, 1.0f, &Province(1), 0);
    plan.Fail();
    king.Think();
    for (const int32_t kind : {AI_REQUEST_MANPOWER, AI_REQUEST_ARMY}) {
        ASSERT_EQ(Queued(king, kind), 1);
        EXPECT_EQ(king.GetRequests(kind).GetHead()->value->GetRequester(), nullptr);
        king.ServeRequests(kind);
        EXPECT_EQ(Queued(king, kind), 0);
    }
}

// A province weighs its value times 100: base tax + manpower + 1 for an owned one, 1 for one unowned.
TEST_F(AIKing, AProvinceWeighsItsValueTimes100) {
    Province(1).SetBaseTax(CFixedPoint(3), false);
    Province(1).SetManpower(CFixedPoint(2), false);
    EXPECT_FLOAT_EQ(CAIKing::GetProvinceWeight(Province(1)), 600.0f);
    Province(2).SetBaseTax(CFixedPoint(3), false);
    EXPECT_FLOAT_EQ(CAIKing::GetProvinceWeight(Province(2)), 100.0f);
}

TEST_F(AIKing, TheManpowerPoolNeverExceedsTheCountrysManpower) {
    ReadFromText(Country(1), "manpower = 3.000\n");
    CAIKing& king = Player(1).GetKing();
    king.AddManpower(10.0f);
    EXPECT_FLOAT_EQ(king.GetManpower(), 3.0f);
}

// Half the regiments of the war targets' armies standing in the provinces, rounded down, at least 1.
TEST_F(AIKing, TheWarTargetsRegimentsAreHalvedAndAtLeastOne) {
    CAIKing& king = Player(1).GetKing();
    Raise<CArmy>(2, 3, {1000, 1000, 1000});
    Raise<CArmy>(2, 4, {1000, 1000});
    Raise<CArmy>(3, 4, {1000, 1000, 1000});
    Raise<CNavy>(2, 6, {1000, 1000});
    // Outside the provinces asked about.
    Raise<CArmy>(2, 2, {1000, 1000, 1000, 1000});
    CList<CProvince*> provinces;
    for (const int32_t id : {3, 4, 6}) provinces.AddTail(&Province(id));
    struct Case {
        std::vector<int32_t> targets;
        int32_t regiments;
    };
    for (const Case& c : std::initializer_list<Case>{{{}, 1}, {{2}, 2}, {{3}, 1}, {{2, 3}, 4}}) {
        for (const int32_t index : {2, 3}) king.RemoveWarTarget(Tag(index).GetIndex());
        for (const int32_t index : c.targets) king.AddWarTarget(Tag(index), 1.0f);
        EXPECT_EQ(king.CountWarTargetRegiments(provinces), c.regiments) << c.targets.size();
    }
}

TEST_F(AIKing, EnemiesAreCountriesAtWarAndHumansAboveTheirBadboyLimit) {
    GetCurrentGameState().SetController(Tag(3), 1);
    const int32_t limit = Country(3).GetBadboyLimit().GetRaw();
    struct Case {
        bool war;
        int32_t badboy;
        std::vector<std::string> enemies;
    };
    for (const Case& c : std::initializer_list<Case>{
             {false, limit, {}}, {false, limit + 1, {"CCC"}}, {true, 0, {"BBB"}}}) {
        char text[64];
        std::snprintf(text, sizeof text, "badboy = %d.%03d\n", c.badboy / 1000, c.badboy % 1000);
        ReadFromText(Country(3), text);
        CWar* war = c.war ? &War(1, 2) : nullptr;
        CAIKing& king = Player(1).GetKing();
        king.Think();
        std::vector<std::string> enemies;
        for (const CCountryTag& tag : king.GetEnemies()) enemies.push_back(tag.GetCode());
        EXPECT_EQ(enemies, c.enemies) << c.badboy;
        if (war) Peace(*war, 1);
        DropPlayers();
    }
    GetCurrentGameState().SetController(Tag(3), 0);
}

// A neighbour on the king's continent, stronger and hostile below -50, is a threat (and an enemy,
// listed once when it is also at war); enemies come in the order of the countries.
TEST_F(AIKing, AStrongerHostileNeighbourIsAThreatAndEnemiesComeInCountryOrder) {
    struct Case {
        bool war;
        int32_t relation;
        int32_t ownRegiments;
        std::vector<std::string> enemies;
        std::vector<std::string> threats;
    };
    // CCC's capital on AAA's continent.
    Own(2, 3);
    Country(3).SetCapitalId(2);
    CArmy& strong = Raise<CArmy>(3, 4, {1000, 1000, 1000});
    for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    ASSERT_TRUE(Country(1).IsNeighbour(3));
    ASSERT_FALSE(Country(1).IsNeighbour(2));
    for (const Case& c : std::initializer_list<Case>{
             {true, -51, 0, {"BBB", "CCC"}, {"CCC"}},
             {false, -51, 0, {"BBB", "CCC"}, {"CCC"}},
             {false, -50, 0, {"BBB"}, {}},
             {true, -51, 4, {"BBB", "CCC"}, {}},
         }) {
        Country(1).GetRelation(Tag(3)).SetValue(CFixedPoint(c.relation));
        std::vector<int32_t> strengths(static_cast<size_t>(c.ownRegiments), 1000);
        CArmy* own = c.ownRegiments ? &Raise<CArmy>(1, 1, strengths) : nullptr;
        CWar* war = c.war ? &War(1, 3) : nullptr;
        CAIKing& king = Player(1).GetKing();
        king.AddWarTarget(Tag(2), 10.0f);
        king.Think();
        std::vector<std::string> enemies;
        std::vector<std::string> threats;
        for (const CCountryTag& tag : king.GetEnemies()) enemies.push_back(tag.GetCode());
        for (const CCountryTag& tag : king.GetThreats()) threats.push_back(tag.GetCode());
        EXPECT_EQ(enemies, c.enemies) << c.war << " " << c.relation << " " << c.ownRegiments;
        EXPECT_EQ(threats, c.threats) << c.war << " " << c.relation << " " << c.ownRegiments;
        if (war) Peace(*war, 1);
        DropPlayers();
        if (own) GetCurrentGameState().DeleteUnit(*own);
    }
    Country(1).GetRelation(Tag(3)).SetValue(CFixedPoint());
    GetCurrentGameState().DeleteUnit(strong);
    Country(3).SetCapitalId(4);
}

// The king weighs only the countries that can be an enemy or a threat. After each change that can
// make one (a war declared and ended, a province changing hands, a human joining with a badboy above
// its limit and leaving, a war target, a change of tag), its lists are those of the rule over every
// country of the registry.
TEST_F(AIKing, EnemiesAndThreatsFollowEveryChangeAsTheRuleOverEveryCountry) {
    CCurrentGameState& game = GetCurrentGameState();
    // The rule itself, over every country from index 1.
    const auto everyCountry = [&game](const CAIKing& king) {
        std::vector<int32_t> enemies;
        std::vector<int32_t> threats;
        const CCountry& own = *king.GetTag().GetCountry();
        CFixedPoint ownPower;
        own.GetMilitaryPower(ownPower);
        const std::vector<CCountry*>& countries = game.GetCountries();
        for (int32_t index = 1; index < static_cast<int32_t>(countries.size()); ++index) {
            const CCountry* other = countries[static_cast<size_t>(index)];
            if (!other || other == &own) continue;
            CFixedPoint badboy;
            other->GetBadboy(badboy);
            const bool human = !game.IsAIControlled(other->GetTag()) && badboy > other->GetBadboyLimit();
            if (own.IsAtWarWith(other->GetTag()) || king.IsWarTarget(index) || human) enemies.push_back(index);
            if (!own.IsNeighbour(index) || !own.GetCapitalProvince() || !other->GetCapitalProvince() ||
                own.GetCapitalProvince()->GetContinent() != other->GetCapitalProvince()->GetContinent())
                continue;
            CFixedPoint power;
            other->GetMilitaryPower(power);
            if (!(ownPower < power) || !(own.GetRelation(other->GetTag()).GetValue() < CFixedPoint(-50))) continue;
            if (own.GetOverlord().GetIndex() == index && own.GetOverlord().IsValid()) continue;
            if (enemies.empty() || enemies.back() != index) enemies.push_back(index);
            threats.push_back(index);
        }
        return std::make_pair(enemies, threats);
    };
    const auto weighed = [](const CAIKing& king) {
        std::vector<int32_t> enemies;
        std::vector<int32_t> threats;
        for (const CCountryTag& tag : king.GetEnemies()) enemies.push_back(tag.GetIndex());
        for (const CCountryTag& tag : king.GetThreats()) threats.push_back(tag.GetIndex());
        return std::make_pair(enemies, threats);
    };
    const auto statistics = [this] {
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    };
    // CCC, on AAA's continent, strong and hostile to AAA; BBB hostile as well.
    Own(2, 3);
    Country(3).SetCapitalId(2);
    CArmy& strong = Raise<CArmy>(3, 4, {1000, 1000, 1000});
    CArmy& second = Raise<CArmy>(2, 3, {1000, 1000});
    statistics();
    for (const int32_t other : {2, 3}) {
        Country(1).GetRelation(Tag(other)).SetValue(CFixedPoint(-60));
        Country(other).GetRelation(Tag(1)).SetValue(CFixedPoint(-60));
    }
    game.SetCountryToAI(Tag(1));
    game.SetCountryToAI(Tag(2));
    game.SetCountryToAI(Tag(3));
    CWar* war = nullptr;
    const int32_t limit = Country(3).GetBadboyLimit().GetRaw();
    char above[64];
    std::snprintf(above, sizeof above, "badboy = %d.%03d\n", (limit + 1) / 1000, (limit + 1) % 1000);
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"start", [] {}},
        {"war declared", [&] { war = &War(2, 1); }},
        {"peace", [&] { Peace(*war, 2); }},
        {"a province changes hands", [&] { Own(2, 2); statistics(); }},
        {"it comes back", [&] { Own(2, 3); statistics(); }},
        {"a human above the limit joins", [&] { ReadFromText(Country(2), above); game.SetController(Tag(2), 1); }},
        {"the human leaves", [&] { game.SetController(Tag(2), 0); }},
        {"a war target", [&] { Country(1).GetAI()->GetKing().AddWarTarget(Tag(3), 5.0f); }},
        // The targets listed against the order of the countries, and one of them a human as well.
        {"a second war target, before the first in the registry",
         [&] {
             Country(1).GetAI()->GetKing().AddWarTarget(Tag(2), 1.0f);
             Country(3).GetAI()->GetKing().AddWarTarget(Tag(2), 1.0f);
             Country(3).GetAI()->GetKing().AddWarTarget(Tag(1), 1.0f);
         }},
        {"the second target's human joins above the limit", [&] { game.SetController(Tag(2), 1); }},
        {"and leaves", [&] { game.SetController(Tag(2), 0); }},
        {"the second target dropped", [&] { Country(1).GetAI()->GetKing().RemoveWarTarget(2); }},
        {"a war before a change of tag", [&] { war = &War(3, 1); }},
        // AAA's war passes to BBB's tag, which AAA's neighbours, counted before, do not name.
        {"a change of tag", [&] { game.ChangeTag(Tag(3), Tag(2)); }},
        {"the neighbours counted anew", [&] { statistics(); }},
        {"peace again", [&] { Peace(*war, 2); }},
    };
    bool someone = false;
    for (const auto& [name, step] : steps) {
        step();
        for (int32_t index = 1; index <= 3; ++index) {
            ASSERT_NE(Country(index).GetAI(), nullptr) << name;
            CAIKing& king = Country(index).GetAI()->GetKing();
            king.Think();
            EXPECT_EQ(weighed(king), everyCountry(king)) << name << ", " << index;
            someone = someone || !king.GetThreats().empty();
        }
    }
    // (The steps met threats as well as enemies.)
    EXPECT_TRUE(someone);
    TakePosted();
    game.Reset();
    GetCurrentGameState().DeleteUnit(strong);
    GetCurrentGameState().DeleteUnit(second);
    Country(3).SetCapitalId(4);
}

// From CCC's province 4 the capital 1 lies next door; the capital 2 lies behind the wall between 1 and
// 2 and behind BBB's province 3, closed to AAA at peace: no way leads there.
TEST_F(AIKing, AtPeaceAnArmyThatMustLeaveGoesToTheCapitalOrIsDisbanded) {
    Own(2, 1);
    for (const int32_t capital : {1, 2, 0}) {
        Country(1).SetCapitalId(capital);
        CArmy& army = Raise<CArmy>(1, 4);
        army.SetMustLeave(true);
        if (capital == 2) {
            CList<int32_t> path;
            ASSERT_FALSE(CPathFind().FindPath(army, Province(4), Province(2), path));
        }
        CAIKing& king = Player(1).GetKing();
        TakePosted();
        king.Think();
        const auto posted = TakePosted();
        ASSERT_EQ(posted.size(), 1u) << capital;
        if (capital == 1) {
            const auto* order = dynamic_cast<const CMoveOrderCommand*>(posted[0].get());
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->GetProvinceId(), 1);
        } else {
            EXPECT_EQ(posted[0]->GetType(), KEYWORD_DISBAND_UNIT) << capital;
        }
        DropPlayers();
        GetCurrentGameState().DeleteUnit(army);
    }
}

// The game tells the computer players of units created (then arrived) and deleted, once each.
class CRecordingSubscriber final : public CAISubscriber {
public:
    CRecordingSubscriber() {
        for (const int32_t kind : {AI_EVENT_ARMY_ARRIVED, AI_EVENT_NAVY_ARRIVED, AI_EVENT_ARMY_CREATED,
                                   AI_EVENT_NAVY_CREATED, AI_EVENT_ARMY_DELETED, AI_EVENT_NAVY_DELETED})
            Subscribe(kind, false);
    }
    void OnArmyArrived(CArmy&) override { heard.push_back(0); }
    void OnNavyArrived(CNavy&) override { heard.push_back(1); }
    void OnArmyCreated(CArmy&) override { heard.push_back(4); }
    void OnNavyCreated(CNavy&) override { heard.push_back(5); }
    void OnArmyDeleted(CArmy&) override { heard.push_back(6); }
    void OnNavyDeleted(CNavy&) override { heard.push_back(7); }
    std::vector<int32_t> heard;
};

// A unit comes into being through a create_unit order or a completed recruitment.
TEST_F(AIKing, ACreatedUnitIsAnnouncedAndItsKingTakesIt) {
    CCountryAI& player = Player(1);
    CSubUnitDefinition cog{"ai_test_cog", 0};
    ReadFromText(cog, "type = big_ship");
    const std::vector<std::pair<std::string, std::function<void(const SObjectId&, bool)>>> ways{
        {"create_unit",
         [this](const SObjectId& id, bool naval) { CCreateUnitCommand(Tag(1), naval ? 5 : 1, id, naval, false).Execute(); }},
        {"recruitment",
         [&](const SObjectId& id, bool naval) {
             CMilitaryConstruction construction;
             construction.SetSubject(naval ? cog : m_pikes);
             construction.SetCountry(Tag(1));
             construction.SetIds(id, CreateObjectId());
             construction.SetProvince(Province(1));
             EXPECT_TRUE(construction.Complete());
         }},
    };
    for (const auto& [way, create] : ways) {
        CRecordingSubscriber subscriber;
        const SObjectId armyId = CreateObjectId();
        const SObjectId navyId = CreateObjectId();
        create(armyId, false);
        create(navyId, true);
        EXPECT_EQ(subscriber.heard, (std::vector<int32_t>{4, 0, 5, 1})) << way;
        auto* army = dynamic_cast<CUnit*>(CReferenceObject::FindById(armyId));
        auto* navy = dynamic_cast<CUnit*>(CReferenceObject::FindById(navyId));
        ASSERT_NE(army, nullptr) << way;
        ASSERT_NE(navy, nullptr) << way;
        ASSERT_TRUE(army->IsArmy() && navy->IsNavy()) << way;
        EXPECT_EQ(army->GetAIAgent(), &player.GetKing()) << way;
        subscriber.heard.clear();
        GetCurrentGameState().DeleteUnit(*army);
        GetCurrentGameState().DeleteUnit(*navy);
        EXPECT_EQ(subscriber.heard, (std::vector<int32_t>{6, 7})) << way;
        EXPECT_TRUE(player.GetKing().GetArmies()->IsEmpty()) << way;
    }
}

// An army the king ordered created passes to another country before the king's next think (a
// defection, a hand-over): the king neither takes it as its pending new unit nor keeps it, so a king
// that goes leaves no trace on it (AddressSanitizer when the army is deleted afterwards).
TEST_F(AIKing, AnOrderedArmyThatChangedHandsIsNotTakenByTheKingThatOrderedIt) {
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    const SObjectId id = CreateObjectId();
    TakePosted();
    king.CreateUnit(id, 1);
    king.AddPendingNewUnit(id);
    for (const auto& command : TakePosted()) command->Execute();
    auto* army = dynamic_cast<CArmy*>(AIFindUnit(id));
    ASSERT_NE(army, nullptr);
    ASSERT_EQ(army->GetAIAgent(), &king);
    Country(2).AddUnit(Country(1).RemoveUnit(*army));
    ASSERT_EQ(army->GetOwner(), Tag(2));
    king.Think();
    EXPECT_EQ(army->GetAIAgent(), nullptr);
    EXPECT_FALSE(king.GetArmies()->Contains(army));
    EXPECT_FALSE(king.TakeArmy(*army));
    EXPECT_EQ(army->GetAIAgent(), nullptr);
    TakePosted();
    DropPlayers();
    GetCurrentGameState().DeleteUnit(*army);
}

}  // namespace

namespace {

// The computer player changes the game only through the commands it posts: with them held back, a
// think and a month pass of every controller leave the whole save's bytes, the synchronised generator
// and every sub-unit's unit as they were, and a second run posts the same commands, byte for byte.
TEST_F(AIKing, ThinkingChangesTheGameOnlyThroughItsCommands) {
    CWar& war = War(1, 2);
    ReadFromText(Country(1), "land_maintenance = 0.500\ntreasury = 50.000\n");
    ReadFromText(Country(3), "land_maintenance = 1.000\n");
    Raise<CArmy>(1, 1, {1000, 500});
    Raise<CArmy>(1, 4, {800}).SetMustLeave(true);
    Raise<CArmy>(2, 3, {1000, 1000, 300});
    Raise<CNavy>(3, 6, {1000});
    CTempFolder folder;
    const auto saved = [&folder] {
        const std::string path = folder.Join("isolation.zam");
        EXPECT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(path)));
        return ReadTestFile(path);
    };
    // Each posted command's wire form, without the tick stamp and identity the transport gives it.
    const auto postedBytes = [this] {
        std::vector<std::vector<uint8_t>> bytes;
        for (const auto& command : TakePosted()) {
            command->SetTickStamp(TICKSTAMP_NONE);
            command->SetIdentity(0);
            bytes.push_back(EncodeCommand(*command).GetBytes());
        }
        return bytes;
    };
    std::vector<std::vector<std::vector<uint8_t>>> runs;
    for (int run = 0; run < 2; ++run) {
        // The day's seed, as the daily tick gives it: both runs draw alike.
        SeedAIRandom(7, 11);
        for (int32_t index = 1; index <= 3; ++index) Player(index);
        TakePosted();
        const std::string before = saved();
        const int32_t calls = GetRandomCallCount();
        for (const auto& player : m_players) player->Think();
        for (const auto& player : m_players) player->MonthlyUpdate();
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(GetRandomCallCount(), calls);
        for (int32_t index = 1; index <= 3; ++index)
            for (const auto& unit : Country(index).GetUnits()) {
                EXPECT_TRUE(unit->GetPlannedSubUnits().IsEmpty());
                for (const auto& subUnit : unit->GetSubUnits()) EXPECT_EQ(subUnit->GetUnit(), unit.get());
            }
        runs.push_back(postedBytes());
        DropPlayers();
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
    Peace(war, 1);
}

// The planning copy: moving a sub-unit between planned lists never changes the unit it belongs to.
TEST_F(AIKing, ATransferPlannedForASubUnitLeavesItInItsOwnUnit) {
    CCountryAI& player = Player(1);
    CArmy& from = Raise<CArmy>(1, 1, {1000, 400});
    CArmy& to = Raise<CArmy>(1, 1, {1000});
    from.SnapshotSubUnits();
    to.SnapshotSubUnits();
    CSubUnit* depleted = from.GetMostDepletedPlannedSubUnit();
    ASSERT_NE(depleted, nullptr);
    EXPECT_EQ(depleted->GetStrength().GetRaw(), 400);
    player.GetKing().TransferSubUnit(to.GetObjectId(), *depleted);
    EXPECT_EQ(from.GetPlannedSubUnits().GetCount(), 1);
    EXPECT_EQ(to.GetPlannedSubUnits().GetCount(), 2);
    EXPECT_EQ(depleted->GetUnit(), &from);
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_TRANSFER_SUBUNIT});
    // A unit of another country is outside the planning copy: its planned list stays empty.
    CArmy& foreign = Raise<CArmy>(2, 1);
    player.GetKing().TransferSubUnit(foreign.GetObjectId(), *depleted);
    EXPECT_TRUE(foreign.GetPlannedSubUnits().IsEmpty());
    EXPECT_EQ(to.GetPlannedSubUnits().GetCount(), 1);
    TakePosted();
    from.ClearSubUnitSnapshot();
    to.ClearSubUnitSnapshot();
}

}  // namespace

namespace {

// A province changing hands moves between the two kings' province lists.
TEST_F(AIKing, AProvinceThatChangesHandsMovesBetweenTheKings) {
    CAIKing& gaining = Player(1).GetKing();
    CAIKing& losing = Player(2).GetKing();
    ASSERT_TRUE(losing.HoldsBarrackProvince(Province(3)));
    Province(3).SetOwnerAndController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
    EXPECT_TRUE(gaining.HoldsBarrackProvince(Province(3)));
    EXPECT_TRUE(gaining.GetBarrackProvinces()->Contains(&Province(3)));
    EXPECT_FALSE(losing.GetBarrackProvinces()->Contains(&Province(3)));
    Province(3).SetOwnerAndController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
}

}  // namespace

namespace {

// Two computer-played countries change places: each king then holds the provinces of the country it
// plays now, and a country at war with one of them names its enemy by the tag it now has.
TEST_F(AIKing, AfterAChangeOfTagEachKingHoldsItsNewCountrysProvinces) {
    CCurrentGameState& game = GetCurrentGameState();
    CWar& war = War(3, 1);
    game.SetCountryToAI(Tag(1));
    game.SetCountryToAI(Tag(2));
    const auto provinces = [](const CAIKing& king) {
        std::vector<int32_t> ids;
        for (auto* node = const_cast<CAIKing&>(king).GetBarrackProvinces()->GetHead(); node; node = node->next)
            if (!node->removed) ids.push_back(node->value->GetId());
        return ids;
    };
    game.ChangeTag(Tag(1), Tag(2));
    for (const int32_t index : {1, 2}) {
        ASSERT_NE(Country(index).GetAI(), nullptr);
        const CAIKing& king = Country(index).GetAI()->GetKing();
        EXPECT_EQ(king.GetTag().GetIndex(), index);
        EXPECT_EQ(provinces(king), Country(index).GetOwnedProvinces()) << index;
        for (const int32_t id : Country(index).GetOwnedProvinces())
            EXPECT_TRUE(king.HoldsBarrackProvince(Province(id))) << index;
    }
    // AAA's war against CCC is now BBB's.
    ASSERT_TRUE(Country(3).IsAtWarWith(Tag(2)));
    std::vector<int32_t> enemies;
    for (const CCountryTag& tag : Country(3).GetEnemies()) enemies.push_back(tag.GetIndex());
    EXPECT_EQ(enemies, std::vector<int32_t>{2});
    game.ChangeTag(Tag(1), Tag(2));
    Peace(war, 3);
}

// A change of tag leaves no unit owned by an agent that has gone or that plays another country, and a
// reset leaves no agent behind (AddressSanitizer, LeakSanitizer): for a human old (whose new's
// computer player is replaced) and for two computer-played countries (whose players keep their tags).
TEST_F(AIKing, AChangeOfTagAndAResetLeaveNoAgentBehind) {
    struct Case { int32_t oldController; };
    // No unit is owned by an agent other than the king of its own country or one of its ministers.
    const auto ownedByTheirOwnKing = [this] {
        for (int32_t index = 1; index <= 3; ++index) {
            CCountryAI* player = Country(index).GetAI();
            for (const auto& unit : Country(index).GetUnits())
                if (unit->GetAIAgent() && (!player || unit->GetAIAgent()->GetKing() != &player->GetKing())) return false;
        }
        return true;
    };
    for (const Case& c : {Case{CONTROLLER_LOCAL_HUMAN}, Case{CONTROLLER_COMPUTER}}) {
        CCurrentGameState& game = GetCurrentGameState();
        CArmy& first = Raise<CArmy>(1, 1);
        CArmy& second = Raise<CArmy>(2, 3);
        Raise<CNavy>(2, 6);
        game.SetController(Tag(1), c.oldController);
        if (c.oldController == CONTROLLER_COMPUTER) game.SetCountryToAI(Tag(1));
        game.SetCountryToAI(Tag(2));
        ASSERT_NE(second.GetAIAgent(), nullptr);
        game.ChangeTag(Tag(1), Tag(2));
        EXPECT_TRUE(ownedByTheirOwnKing()) << c.oldController;
        // Each king takes its own country's units on its next think.
        for (const auto& player : game.GetComputerPlayers()) player->GetKing().Think();
        EXPECT_TRUE(ownedByTheirOwnKing()) << c.oldController;
        EXPECT_NE(second.GetAIAgent(), nullptr) << c.oldController;
        TakePosted();
        game.DeleteUnit(second);
        game.Reset();
        EXPECT_EQ(first.GetAIAgent(), nullptr) << c.oldController;
        for (int32_t index = 1; index <= 3; ++index)
            for (const auto& unit : Country(index).GetUnits()) EXPECT_EQ(unit->GetAIAgent(), nullptr);
        // Back to the first identities for the next case.
        game.ChangeTag(Tag(1), Tag(2));
        for (int32_t index = 1; index <= 3; ++index)
            while (!Country(index).GetUnits().empty()) game.DeleteUnit(*Country(index).GetUnits().front());
    }
}

// A human took a computer-played AAA during play (its computer player stays until a reset), and AAA
// then changes places with the computer-played BBB: the country now under AAA keeps one computer
// player, the one it was handed, and no unit is owned by a king that plays another country.
TEST_F(AIKing, AChangeOfTagLeavesOneComputerPlayerForACountryAHumanTookDuringPlay) {
    CCurrentGameState& game = GetCurrentGameState();
    Raise<CArmy>(1, 1);
    Raise<CArmy>(2, 3);
    game.SetCountryToAI(Tag(1));
    game.SetCountryToAI(Tag(2));
    CCountryAI* left = Country(1).GetAI();
    ASSERT_NE(left, nullptr);
    game.SetController(Tag(1), CONTROLLER_REMOTE_HUMAN);
    game.ChangeTag(Tag(1), Tag(2));
    for (const int32_t index : {1, 2}) {
        int32_t players = 0;
        for (const auto& player : game.GetComputerPlayers()) players += player->GetTag().GetIndex() == index ? 1 : 0;
        EXPECT_EQ(players, index == 1 ? 1 : 0) << index;
    }
    EXPECT_EQ(Country(1).GetAI(), left);
    EXPECT_EQ(Country(2).GetAI(), nullptr);
    for (const auto& player : game.GetComputerPlayers()) player->GetKing().Think();
    for (int32_t index = 1; index <= 3; ++index)
        for (const auto& unit : Country(index).GetUnits())
            if (unit->GetAIAgent()) EXPECT_EQ(unit->GetAIAgent(), &Country(index).GetAI()->GetKing()) << index;
    TakePosted();
    game.Reset();
    game.ChangeTag(Tag(1), Tag(2));
    game.SetController(Tag(1), CONTROLLER_COMPUTER);
}

}  // namespace

namespace {

// The rebels hand their units over to the country a province defects to: the units leave the rebels'
// agents that owned and claimed them, the country's king (when a computer plays it) takes them, and a
// reset and the units' deletion afterwards reach no agent that went (AddressSanitizer).
TEST_F(AIKing, UnitsThatChangeCountryLeaveTheAgentsOfTheirOldOne) {
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    game.SetupCountries();
    for (const bool computer : {true, false}) {
        SCOPED_TRACE(computer ? "computer" : "human");
        auto made = std::make_unique<CArmy>();
        made->AssignNewId();
        AddSubUnit(*made, 1000);
        CUnit& army = rebels.GetCountry()->AddUnit(std::move(made));
        army.SetLocation(&Province(3));
        Province(3).AddUnit(&army);
        game.SetController(Tag(1), computer ? CONTROLLER_COMPUTER : CONTROLLER_LOCAL_HUMAN);
        game.SetCountryToAI(rebels);
        if (computer) game.SetCountryToAI(Tag(1));
        ASSERT_NE(rebels.GetCountry()->GetAI(), nullptr);
        CAIKing& rebelKing = rebels.GetCountry()->GetAI()->GetKing();
        ASSERT_EQ(army.GetAIAgent(), &rebelKing);
        rebelKing.ClaimUnit(army);

        CRevoltManager::GetInstance().Defect(Country(1), Province(3));
        ASSERT_EQ(army.GetOwner(), Tag(1));
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        EXPECT_TRUE(army.GetClaimants().IsEmpty());
        EXPECT_FALSE(rebelKing.GetArmies()->Contains(&army));
        EXPECT_FALSE(rebelKing.HasClaimed(army));
        if (computer) {
            CAIKing& king = Country(1).GetAI()->GetKing();
            king.Think();
            EXPECT_EQ(army.GetAIAgent(), &king);
        }

        TakePosted();
        game.Reset();
        EXPECT_EQ(army.GetAIAgent(), nullptr);
        game.DeleteUnit(army);
        Province(3).SetOwnerAndController(Tag(2), game.GetCurrentDate(), false);
    }
    game.SetController(Tag(1), CONTROLLER_COMPUTER);
}

}  // namespace
