// Battles in the unit world: the golden battle on positioned dice, the casualty table and the ends of
// a battle, deployment, the roll lines, the combat manager's arrivals, sieges, control and war-status
// changes, and combats saved and read back. Draws are positioned with randomdraws.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gamestate/unitworld.h"
#include "application/ingameidler.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "net/session.h"
#include "net/transport.h"
#include "persist/keywordids.h"
#include "randomdraws.h"
#include "random/random.h"
#include "sessionparameters.h"

namespace {

class Combat : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        const char* values =
            " maneuver = 1 offensive_morale = 1 defensive_morale = 1 offensive_fire = 1 defensive_fire = 1"
            " offensive_shock = 1 defensive_shock = 1";
        definitions_test::ReadFromText(m_line, std::string("type = infantry") + values);
        definitions_test::ReadFromText(m_horse, std::string("type = cavalry") + values);
        CTechnology level(0);
        level.Read(*database_test::ReaderOver(
            "level.txt", "infantry_fire = 1.0 infantry_shock = 1.0 cavalry_fire = 1.0 cavalry_shock = 1.0"));
        for (int32_t index = 1; index <= 3; ++index) Country(index).GetTechnologyStatus().Merge(level);
    }
    void TearDown() override {
        Manager().Clear();
        for (int32_t index = 1; index <= 3; ++index) Country(index).SetIdler(nullptr);
        GetCurrentGameState().SetIdler(nullptr);
        CUnitWorld::TearDown();
    }

    static CCombatManager& Manager() { return GetCurrentGameState().GetCombatManager(); }
    CArmy& Line(int32_t owner, int32_t provinceId, int32_t regiments, const CSubUnitDefinition* type = nullptr) {
        return Raise<CArmy>(owner, provinceId, std::vector<int32_t>(static_cast<size_t>(regiments), 1000), false,
                            type ? type : &m_line);
    }
    // The army marches in from the province and is handed to the manager.
    void Arrive(CUnit& unit, int32_t from, int32_t to) {
        unit.SetPreviousProvince(&Province(from));
        unit.MoveToProvince(Province(to));
        Manager().HandleUnitArrival(unit, Province(to));
    }
    std::shared_ptr<CCombat> BattleIn(int32_t provinceId) { return Province(provinceId).GetCombat(); }
    static std::vector<int32_t> Morale(const CUnit& unit) {
        std::vector<int32_t> morale;
        for (const auto& subUnit : unit.GetSubUnits()) morale.push_back(subUnit->GetMorale().GetRaw());
        return morale;
    }
    // Starts the generator so that a combat's two picks of a point land in the province and the two
    // dice that follow are a and d.
    void PositionDice(int32_t provinceId, int a, int d) {
        const CMap* map = GetMap();
        ASSERT_NE(map, nullptr);
        const SBoundingBox& box = Province(provinceId).GetTemplate().GetBoundingBox();
        const int32_t seed = GetRandomBaseSeed();
        CRandom sequence;
        sequence.SetSeed(seed);
        std::vector<int> draws;
        for (int32_t count = 0; count < 200000; ++count) {
            draws.push_back(sequence.Next());
            if (draws.size() < 4) continue;
            const size_t at = draws.size() - 4;
            const int32_t x = box.left + draws[at] % std::max(box.width, 1);
            const int32_t y = box.top + draws[at + 1] % std::max(box.height, 1);
            if (map->GetProvinceIdAt(x, y) == provinceId && draws[at + 2] % 10 == a && draws[at + 3] % 10 == d) {
                StartRandomAt(seed, static_cast<int32_t>(at));
                return;
            }
        }
        FAIL() << "no such draws";
    }

    CSubUnitDefinition m_line{"combat_line", 0};
    CSubUnitDefinition m_horse{"combat_horse", 1};
    CRandomState m_random;
};

// Three regiments a side of a type with every value 1, technology 1.000, no leaders, in farmland
// (defender 0) reached over a plain border; dice 5 and 2. The defenders lose 0.014, then 0.013 a day
// and 0.200 of morale, the attackers 0.003, then 0.002 and 0.050; after four days the defenders' front
// is at 0.200 and they fall back: the authority machine posts the march, every machine sets the flag.
TEST_F(Combat, TheGoldenBattleEndsOnTheFourthDayInARetreat) {
    for (const int32_t basicType : {SESSION_BASIC_LOCAL, SESSION_BASIC_CLIENT}) {
        CSession session(TestSessionParameters(basicType));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        Own(1, 2);
        Fight(1, 2);
        CArmy& defender = Line(2, 1, 3);
        CArmy& attacker = Line(1, 4, 3);
        PositionDice(1, 5, 2);
        const int32_t draws = GetRandomCallCount();
        Arrive(attacker, 4, 1);
        const std::shared_ptr<CCombat> battle = BattleIn(1);
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->GetAttacker()->GetUnits().GetHead()->value, &attacker);
        EXPECT_EQ(battle->GetTerrainDefence(), 0);
        const std::vector<std::pair<int32_t, int32_t>> strengths{{986, 997}, {973, 995}, {960, 993}, {947, 991}};
        const std::vector<std::pair<int32_t, int32_t>> losses{{42000, 9000}, {81000, 15000}, {120000, 21000}};
        CProvince* best = nullptr;
        for (size_t day = 0; day < 4; ++day) {
            if (day == 3) best = defender.FindRetreatProvince();
            Manager().DailyPass(&idler);
            EXPECT_EQ(Strengths(defender), std::vector<int32_t>(3, strengths[day].first)) << day;
            EXPECT_EQ(Strengths(attacker), std::vector<int32_t>(3, strengths[day].second)) << day;
            EXPECT_EQ(Morale(defender), std::vector<int32_t>(3, 1000 - 200 * static_cast<int32_t>(day + 1))) << day;
            EXPECT_EQ(Morale(attacker), std::vector<int32_t>(3, 1000 - 50 * static_cast<int32_t>(day + 1))) << day;
            if (day < 3) {
                EXPECT_EQ(battle->GetAttacker()->GetLossesTotal().GetRaw(), losses[day].second) << day;
                EXPECT_EQ(battle->GetDefender()->GetLossesTotal().GetRaw(), losses[day].first) << day;
                EXPECT_EQ(BattleIn(1), battle) << day;
            }
        }
        EXPECT_EQ(GetRandomCallCount(), draws + 4);
        EXPECT_EQ(BattleIn(1), nullptr);
        EXPECT_EQ(Manager().CountCombats(), 0);
        EXPECT_TRUE(battle->IsReported());
        EXPECT_TRUE(defender.IsRetreating());
        EXPECT_FALSE(attacker.IsRetreating());
        EXPECT_FALSE(defender.IsInCombat());
        ASSERT_NE(best, nullptr);
        // The winner takes the unfortified province the same day.
        EXPECT_EQ(Province(1).GetController(), Tag(1));
        session.GetTransport()->Update(0);
        std::vector<int32_t> orders;
        for (const auto& command : session.GetTransport()->GetReceivedCommands())
            if (command && command->GetType() == KEYWORD_MOVE_ORDER)
                orders.push_back(static_cast<const CMoveOrderCommand*>(command.get())->GetProvinceId());
        EXPECT_EQ(orders, (session.IsAuthoritative() ? std::vector<int32_t>{best->GetId()} : std::vector<int32_t>{}))
            << basicType;
        GetCurrentGameState().DeleteUnit(defender);
        GetCurrentGameState().DeleteUnit(attacker);
        GetCurrentGameState().SetIdler(nullptr);
    }
}

// The casualty table at its ends and between.
TEST_F(Combat, TheCasualtyFactorHoldsItsTable) {
    const std::vector<std::pair<int32_t, int32_t>> cases{{-100, 10}, {-2, 10}, {-1, 20}, {0, 30},  {1, 50},
                                                         {2, 50},    {3, 100}, {5, 200}, {11, 500}, {12, 600},
                                                         {1000, 600}};
    for (const auto& [result, factor] : cases) EXPECT_EQ(GetCasualtyFactor(result).GetRaw(), factor) << result;
}

// With dice 0 and 0 nobody is beaten in five days; the sixth day rolls two new dice and turns to fire.
TEST_F(Combat, ThePhaseTurnsOnTheSixthDayWithNewDice) {
    Own(1, 2);
    Fight(1, 2);
    Line(2, 1, 3);
    CArmy& attacker = Line(1, 4, 3);
    PositionDice(1, 0, 0);
    Arrive(attacker, 4, 1);
    const std::shared_ptr<CCombat> battle = BattleIn(1);
    ASSERT_NE(battle, nullptr);
    const int32_t draws = GetRandomCallCount();
    for (int32_t day = 0; day < 5; ++day) ASSERT_FALSE(battle->DailyStep(nullptr)) << day;
    EXPECT_EQ(GetRandomCallCount(), draws + 2);
    EXPECT_EQ(battle->GetPhase(), PHASE_SHOCK);
    EXPECT_EQ(battle->GetDay(), 5);
    battle->DailyStep(nullptr);
    EXPECT_EQ(GetRandomCallCount(), draws + 4);
    EXPECT_EQ(battle->GetPhase(), PHASE_FIRE);
}

// The first day's overrun: 10.500 against 1.000 destroys the defender without a blow when the
// attacker's technology group is no more than 0.400 behind; a nomad attacker against a western
// defender fights, and so does exactly ten times the strength.
TEST_F(Combat, TheFirstDayOverrunsOnlyTheFarWeakerWithinReach) {
    CTechnologyGroup western("western", 1, CFixedPoint(1));
    CTechnologyGroup nomad("nomad", 2, CFixedPoint::FromRaw(500));
    const CTechnologyGroup& before1 = Country(1).GetTechnologyGroup();
    const CTechnologyGroup& before2 = Country(2).GetTechnologyGroup();
    struct Case {
        const char* what;
        const CTechnologyGroup* attackerGroup;
        const CTechnologyGroup* defenderGroup;
        std::vector<int32_t> attackerStrengths;
        bool overrun;
    };
    const std::vector<Case> cases{
        {"western against nomad", &western, &nomad, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 500}, true},
        {"nomad against western", &nomad, &western, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 500}, false},
        {"exactly ten times", &western, &western, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, false},
    };
    Own(1, 2);
    Fight(1, 2);
    for (const Case& c : cases) {
        Country(1).SetTechnologyGroup(*c.attackerGroup);
        Country(2).SetTechnologyGroup(*c.defenderGroup);
        CArmy& defender = Line(2, 1, 1);
        const SObjectId defenderId = defender.GetObjectId();
        CArmy& attacker = Raise<CArmy>(1, 4, c.attackerStrengths, false, &m_line);
        Arrive(attacker, 4, 1);
        const std::shared_ptr<CCombat> battle = BattleIn(1);
        ASSERT_NE(battle, nullptr) << c.what;
        EXPECT_EQ(battle->DailyStep(nullptr), c.overrun) << c.what;
        EXPECT_EQ(Exists(defenderId), !c.overrun) << c.what;
        // Overrun, no blow is struck; fought, the attacker takes the defender's.
        EXPECT_EQ(Strengths(attacker) == c.attackerStrengths, c.overrun) << c.what;
        Manager().Clear();
        if (Exists(defenderId)) GetCurrentGameState().DeleteUnit(defender);
        GetCurrentGameState().DeleteUnit(attacker);
    }
    Country(1).SetTechnologyGroup(before1);
    Country(2).SetTechnologyGroup(before2);
}

// A beaten side with less than a tenth of the winner's strength is deleted at the end of the day even
// when no overrun was allowed on the first.
TEST_F(Combat, ABeatenSideFarWeakerIsDeleted) {
    Own(1, 2);
    Fight(1, 2);
    CArmy& defender = Raise<CArmy>(2, 1, {300}, false, &m_line);
    const SObjectId defenderId = defender.GetObjectId();
    CArmy& attacker = Raise<CArmy>(1, 4, {1000, 1000, 1000}, false, &m_line);
    Arrive(attacker, 4, 1);
    defender.GetSubUnits().front()->SetMorale(CFixedPoint::FromRaw(100));
    const std::shared_ptr<CCombat> battle = BattleIn(1);
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->DailyStep(nullptr));
    EXPECT_FALSE(Exists(defenderId));
    EXPECT_TRUE(battle->GetDefender()->IsDestroyed());
}

// Deployment by the enemy's number of regiments, cavalry on the flanks, and the reach of manoeuvre.
TEST_F(Combat, DeploymentFillsTheRowsFromTheCentre) {
    Fight(1, 2);
    CArmy& foot = Line(1, 1, 20);
    CArmy& few = Line(2, 1, 3);
    auto battle = std::make_shared<CLandCombat>();
    battle->CreateCombatants();
    battle->AddAttacker(foot);
    battle->AddDefender(&few);
    auto& attacker = static_cast<CLandCombatant&>(*battle->GetAttacker());
    auto& defender = static_cast<CLandCombatant&>(*battle->GetDefender());
    attacker.Deploy(defender);
    std::vector<int32_t> front;
    std::vector<int32_t> back;
    for (int32_t slot = 0; slot <= 30; ++slot) {
        if (attacker.GetFrontSlot(slot)) front.push_back(slot);
        if (attacker.GetBackSlot(slot)) back.push_back(slot);
    }
    EXPECT_EQ(front, (std::vector<int32_t>{15, 16, 17}));
    EXPECT_EQ(back, (std::vector<int32_t>{15, 16, 17}));
    EXPECT_EQ(attacker.GetReserves().GetCount(), 14);
    EXPECT_EQ(attacker.GetFrontSlot(16), foot.GetSubUnits()[0].get());
    EXPECT_EQ(attacker.GetFrontSlot(15), foot.GetSubUnits()[1].get());
    EXPECT_EQ(attacker.GetBackSlot(16), foot.GetSubUnits()[3].get());

    // 20 foot and 20 horse against many: the front is 16 wide.
    CArmy& mixed = Line(3, 1, 20);
    for (int32_t i = 0; i < 20; ++i) AddSubUnit(mixed, 1000, false, &m_horse);
    CArmy& many = Line(2, 1, 40);
    auto wide = std::make_shared<CLandCombat>();
    wide->CreateCombatants();
    wide->AddAttacker(mixed);
    wide->AddDefender(&many);
    auto& side = static_cast<CLandCombatant&>(*wide->GetAttacker());
    side.Deploy(*wide->GetDefender());
    for (int32_t place = 0; place < 30; ++place) {
        const int32_t slot = CLandCombatant::SlotOfPlace(place);
        const CSubUnit* regiment = side.GetFrontSlot(slot);
        ASSERT_NE(regiment, nullptr) << place;
        EXPECT_EQ(regiment->GetDefinition(), place < 16 ? &m_line : &m_horse) << place;
    }
    EXPECT_EQ(CLandCombatant::SlotOfPlace(16), 24);
    EXPECT_EQ(CLandCombatant::SlotOfPlace(17), 7);
    EXPECT_EQ(CLandCombatant::SlotOfPlace(29), 1);
    for (int32_t place = 0; place < 30; ++place) {
        const CSubUnit* regiment = side.GetBackSlot(CLandCombatant::SlotOfPlace(place));
        const CSubUnitDefinition* expected = place < 4 ? &m_line : (place >= 16 && place < 22 ? &m_horse : nullptr);
        EXPECT_EQ(regiment ? regiment->GetDefinition() : nullptr, expected) << place;
    }
    EXPECT_EQ(side.GetReserves().GetCount(), 0);

    // Manoeuvre reaches: 0 only the opposite slot, 2 the first live regiment from s - 2 up.
    auto& enemy = static_cast<CLandCombatant&>(*battle->GetDefender());
    defender.Deploy(attacker);
    ASSERT_NE(enemy.GetFrontSlot(17), nullptr);
    EXPECT_EQ(attacker.FindTarget(enemy, 19, 0), nullptr);
    EXPECT_EQ(attacker.FindTarget(enemy, 19, 2), enemy.GetFrontSlot(17));
    EXPECT_EQ(attacker.FindTarget(enemy, 13, 2), enemy.GetFrontSlot(15));
    EXPECT_EQ(attacker.FindTarget(enemy, 16, 0), enemy.GetFrontSlot(16));
    battle->Release();
    wide->Release();
}

// The roll lines: attacking cavalry in forest, crossings in either order, rebels without a previous
// province (none, where a country's army crosses from the sea), and the leaders' fire.
TEST_F(Combat, TheRollLinesNameTerrainCrossingsAndLeaders) {
    Fight(1, 2);
    using Lines = std::vector<SRollModifier>;
    {
        CArmy& horse = Line(1, 4, 1, &m_horse);
        horse.SetPreviousProvince(&Province(1));
        CArmy& foot = Line(2, 4, 1);
        auto battle = std::make_shared<CLandCombat>();
        battle->CreateCombatants();
        battle->SetTerrain(GetMap()->GetTerrainByName("forest"));
        battle->SetLocation(Province(4));
        ASSERT_EQ(battle->GetTerrainDefence(), 1);
        battle->AddAttacker(horse);
        battle->AddDefender(&foot);
        battle->Start();
        battle->GetAttacker()->SetDice(5);
        battle->GetAttacker()->BuildDailyModifiers(PHASE_SHOCK, *battle->GetDefender());
        EXPECT_EQ(battle->GetAttacker()->GetRollBreakdown(), (Lines{{"dice", 5}, {"terrain", -1}}));
        // The horse's own result pays the terrain again: 5 - 1 - 1 = 3 gives 0.100, 0.007 of strength.
        battle->GetAttacker()->ApplyDamage(*battle->GetDefender(), PHASE_SHOCK);
        EXPECT_EQ(foot.GetSubUnits().front()->GetPendingStrengthLoss().GetRaw(), 7);
        battle->Release();
    }
    for (const bool riverFirst : {true, false}) {
        CArmy& overRiver = Line(1, 3, 1);
        overRiver.SetPreviousProvince(&Province(2));
        CArmy& landed = Line(1, 3, 1);
        CArmy& foe = Line(2, 3, 1);
        auto battle = std::make_shared<CLandCombat>();
        battle->CreateCombatants();
        battle->SetLocation(Province(3));
        battle->AddAttacker(riverFirst ? overRiver : landed);
        battle->AddAttacker(riverFirst ? landed : overRiver);
        battle->AddDefender(&foe);
        battle->GetAttacker()->BuildDailyModifiers(PHASE_SHOCK, *battle->GetDefender());
        EXPECT_EQ(battle->GetAttacker()->GetRollBreakdown(), (Lines{{"dice", 0}, {"crossing", -2}})) << riverFirst;
        battle->Release();
    }
    {
        // Without a previous province a country's army counts as crossing from the sea; rebels do not.
        CCountryTag rebels = CCountryDatabase::GetInstance().FindTag("REB");
        if (!rebels.IsValid()) {
            rebels = CCountryDatabase::GetInstance().AddCountry("REB");
            GetCurrentGameState().SetupCountries();
        }
        ASSERT_TRUE(rebels.IsValid());
        ASSERT_NE(rebels.GetCountry(), nullptr);
        for (const auto& [owner, lines] : std::vector<std::pair<CCountryTag, Lines>>{
                 {rebels, {{"dice", 0}}}, {Tag(1), {{"dice", 0}, {"crossing", -2}}}}) {
            CArmy& rising = Line(1, 3, 1);
            CArmy& foe = Line(2, 3, 1);
            auto battle = std::make_shared<CLandCombat>();
            battle->CreateCombatants();
            battle->SetLocation(Province(3));
            rising.SetOwner(owner);
            ASSERT_EQ(rising.GetPreviousProvince(), nullptr);
            battle->AddAttacker(rising);
            battle->AddDefender(&foe);
            ASSERT_EQ(battle->GetAttacker()->GetCountries(), std::vector<CCountryTag>{owner});
            battle->GetAttacker()->BuildDailyModifiers(PHASE_SHOCK, *battle->GetDefender());
            EXPECT_EQ(battle->GetAttacker()->GetRollBreakdown(), lines) << owner.GetCode();
            battle->Release();
            rising.SetOwner(Tag(1));
        }
    }
    {
        CArmy& ours = Line(1, 3, 1);
        ours.SetLeader(Leader(1, 3));
        CArmy& theirs = Line(2, 3, 1);
        theirs.SetLeader(Leader(2, 5));
        auto battle = std::make_shared<CLandCombat>();
        battle->CreateCombatants();
        battle->AddAttacker(ours);
        battle->AddDefender(&theirs);
        battle->GetAttacker()->BuildDailyModifiers(PHASE_FIRE, *battle->GetDefender());
        battle->GetDefender()->BuildDailyModifiers(PHASE_FIRE, *battle->GetAttacker());
        EXPECT_EQ(battle->GetAttacker()->GetRollBreakdown(), (Lines{{"dice", 0}}));
        EXPECT_EQ(battle->GetDefender()->GetRollBreakdown(), (Lines{{"dice", 0}, {"fire", 2}}));
        EXPECT_EQ(battle->GetDefender()->GetModifierTotal(), 2);
        battle->Release();
    }
}

}  // namespace

namespace {

// A province whose rectangle hides its pixels (here a rectangle of one pixel of another province):
// after 100 pairs of picks that miss, the combat takes the terrain of the province's first pixel in
// row order, with no draw more.
TEST_F(Combat, ALocationWhoseRectangleMissesTheProvinceTakesItsFirstPixel) {
    const CMap& map = *GetMap();
    CProvinceTemplate& shape = Province(3).GetTemplate();
    const std::vector<Point> pixels = shape.GetPixels();
    Point first{-1, -1};
    Point elsewhere{-1, -1};
    for (int32_t y = 0; y < map.GetHeight(); ++y)
        for (int32_t x = 0; x < map.GetWidth(); ++x) {
            const bool ours = map.GetProvinceIdAt(x, y) == Province(3).GetId();
            if (ours && first.x < 0) first = {x, y};
            if (!ours && elsewhere.x < 0) elsewhere = {x, y};
        }
    ASSERT_GE(first.x, 0);
    ASSERT_GE(elsewhere.x, 0);
    shape.ClearPixels();
    shape.AddPixel(elsewhere);
    const int32_t draws = GetRandomCallCount();
    auto battle = std::make_shared<CLandCombat>();
    battle->CreateCombatants();
    battle->SetLocation(Province(3));
    EXPECT_EQ(GetRandomCallCount() - draws, 200);
    EXPECT_EQ(battle->GetLocation(), &Province(3));
    EXPECT_EQ(battle->GetTerrain(), map.GetTerrainAt(first.x, first.y));
    EXPECT_NE(battle->GetTerrain(), nullptr);
    shape.ClearPixels();
    for (const Point& pixel : pixels) shape.AddPixel(pixel);
}

}  // namespace
