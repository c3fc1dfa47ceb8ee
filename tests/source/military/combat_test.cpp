// Battles in the unit world: the golden battle on positioned dice, the casualty table and the ends of
// a battle, deployment, the roll lines, the combat manager's arrivals, sieges, control and war-status
// changes, and combats saved and read back. Draws are positioned with randomdraws.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../gamestate/unitworld.h"
#include "combatworld.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/battleresult.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "net/session.h"
#include "net/transport.h"
#include "persist/keywordids.h"
#include "randomdraws.h"
#include "random/random.h"
#include "sessionparameters.h"
#include "text/textdatabase.h"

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
    // The rebels' tag, their country added to the game when the world has none.
    static CCountryTag RebelTag() {
        CCountryTag rebels = CCountryDatabase::GetInstance().FindTag("REB");
        if (!rebels.IsValid()) {
            rebels = CCountryDatabase::GetInstance().AddCountry("REB");
            GetCurrentGameState().SetupCountries();
        }
        return rebels;
    }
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

// A regiment read from a hostile save with morale and strength at the ends of the range sorts without
// overflow: at the top it deploys first, below zero it counts as nothing and deploys last.
TEST_F(Combat, ARegimentOfHostileValuesDeploysWithoutOverflow) {
    struct Case {
        const char* what;
        const char* values;
        int32_t slot;
    };
    const std::vector<Case> cases{
        {"the largest values", "strength = 2147483.647 morale = 2147483.647", 16},
        {"the smallest values", "strength = -2147483.648 morale = -2147483.648", 17},
        {"the largest morale, the smallest strength", "strength = -2147483.648 morale = 2147483.647", 17},
    };
    Fight(1, 2);
    for (const Case& c : cases) {
        CArmy& foot = Line(1, 1, 3);
        CArmy& enemy = Line(2, 1, 3);
        CSubUnit& hostile = *foot.GetSubUnits()[1];
        definitions_test::ReadFromText(hostile, c.values);
        auto battle = std::make_shared<CLandCombat>();
        battle->CreateCombatants();
        battle->AddAttacker(foot);
        battle->AddDefender(&enemy);
        auto& attacker = static_cast<CLandCombatant&>(*battle->GetAttacker());
        attacker.Deploy(*battle->GetDefender());
        EXPECT_EQ(attacker.GetFrontSlot(c.slot), &hostile) << c.what;
        battle->Release();
        GetCurrentGameState().DeleteUnit(foot);
        GetCurrentGameState().DeleteUnit(enemy);
    }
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
        const CCountryTag rebels = RebelTag();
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

namespace {

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

CFixedPoint ArmyTradition(const CCountry& country) {
    CFixedPoint tradition;
    country.GetArmyTradition(tradition);
    return tradition;
}

// The last posted message of the type; none.
const CMessage* LastPosted(const std::string& type) {
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    for (auto at = posted.rbegin(); at != posted.rend(); ++at)
        if (at->GetType().GetTag() == type) return &*at;
    return nullptr;
}

// A naval fight with plain sides, enough for the report and the capture of ships.
class CPlainNavalCombat final : public CCombat {
public:
    CPlainNavalCombat() { CPlainNavalCombat::CreateCombatants(); }
    void CreateCombatants() override {
        SetSides(std::make_unique<CCombatant>(true), std::make_unique<CCombatant>(false));
    }
    int32_t GetTypeKeyword() const override { return KEYWORD_NAVAL_COMBAT; }
    int32_t GetKind() const override { return COMBAT_NAVAL; }
};

class BattleReport : public Combat {
protected:
    void SetUp() override {
        Combat::SetUp();
        definitions_test::ReadFromText(m_bigShip, "type = big_ship");
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    void TearDown() override {
        CMessageHandler::GetInstance().ClearPostedMessages();
        Combat::TearDown();
    }
    // The golden battle of the other test, the attacker of the index marching from 4 into 1: the
    // defender falls back on the fourth day.
    void FightGoldenBattle(int32_t attackerIndex, int32_t defenderIndex) {
        CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        Own(1, defenderIndex);
        Province(1).SetController(Tag(defenderIndex), Today(), false);
        Line(defenderIndex, 1, 3);
        CArmy& attacker = Line(attackerIndex, 4, 3);
        PositionDice(1, 5, 2);
        Arrive(attacker, 4, 1);
        for (int32_t day = 0; day < 4; ++day) Manager().DailyPass(&idler);
        ASSERT_EQ(Manager().CountCombats(), 0);
        GetCurrentGameState().SetIdler(nullptr);
    }
    CWar* WarOf(int32_t a, int32_t b) const { return Country(a).GetRelation(Tag(b)).GetWar(); }

    CSubUnitDefinition m_bigShip{"report_big_ship", 3};
};

// The golden battle with the local player attacking: the report counts men from the start, the
// losses with a minus sign and what is left, and the war records it (4 x (0.009 + 0.053) > 0.100).
TEST_F(BattleReport, TheGoldenBattleIsReportedToTheAttackingPlayerAndRecorded) {
    Fight(1, 2);
    PlayAs(1);
    FightGoldenBattle(1, 2);
    const CMessage* report = LastPosted("LANDBATTLEOVER");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetType().GetDialogKind(), 1);
    EXPECT_EQ(report->GetFirstTag(), Tag(1));
    EXPECT_EQ(report->GetSecondTag(), Tag(2));
    EXPECT_EQ(report->GetProvinceId(), 1);
    EXPECT_EQ(report->GetObject(), &Country(1));
    const std::vector<std::pair<const char*, std::string>> values{
        {"OURINFSTART", "3000"}, {"OURINFLOST", "-27"},   {"OURINFEND", "2973"},  {"OURCAVSTART", "0"},
        {"OURCAVLOST", "-0"},    {"OURCAVEND", "0"},      {"ENEMYINFSTART", "3000"}, {"ENEMYINFLOST", "-159"},
        {"ENEMYINFEND", "2841"}, {"USLOSS", "27"},        {"THEIRLOST", "159"},   {"USNUM", "3000"},
        {"THEIRNUM", "3000"},    {"OURLEADER", ""},       {"OURFIRE", "0"},       {"OURFLAG", std::to_string(Tag(1).GetIndex())},
        {"ENEMYFLAG", std::to_string(Tag(2).GetIndex())}, {"WINORLOSE", Text("YOU_WON")}, {"RESULT", Text("RESULT_WON")},
        {"OTHERRESULT", Text("RESULT_LOSS")},             {"OTHER", Country(2).GetName()},
        {"NAME", Text("BATTLE_OF") + " " + Province(1).GetName()},
    };
    for (const auto& [key, value] : values) EXPECT_EQ(report->GetParameter(key), value) << key;
    CWar* war = WarOf(1, 2);
    ASSERT_NE(war, nullptr);
    ASSERT_EQ(war->GetBattles().size(), 1u);
    const CBattleResult& record = *war->GetBattles().front();
    EXPECT_TRUE(record.GetResult());
    EXPECT_EQ(record.GetAttacker().infantry, 3000);
    EXPECT_EQ(record.GetAttacker().losses, 27);
    EXPECT_EQ(record.GetDefender().losses, 159);
    EXPECT_EQ(record.GetName(), Province(1).GetName());
    // The click selects the player's army standing there and turns the map to it; it answers true,
    // with a screen or without.
    EXPECT_TRUE(report->RunCallback());
    CRecordingScreen screen;
    Country(1).SetIdler(&screen);
    ASSERT_EQ(Country(1).GetUnits().size(), 1u);
    EXPECT_TRUE(report->RunCallback());
    EXPECT_EQ(screen.centred, std::vector<int32_t>{1});
    const std::vector<CSelectable*> selected(screen.GetSelection().begin(), screen.GetSelection().end());
    EXPECT_EQ(selected, (std::vector<CSelectable*>{Country(1).GetUnits().front().get()}));
    Country(1).SetIdler(nullptr);
}

// The war's defender attacking: the record reads from the war's attacker, turned round, while the
// tradition and prestige of both sides are those of the same battle fought by the war's attacker.
TEST_F(BattleReport, ABattleOfTheWarsDefenderIsRecordedTurnedRound) {
    PlayAs(3);
    struct Case {
        bool turned;
        bool result;
        int32_t attackerLoss;
        int32_t defenderLoss;
    };
    std::vector<std::vector<int32_t>> gains;
    for (const Case& c : std::vector<Case>{{false, true, 27, 159}, {true, false, 159, 27}}) {
        if (c.turned) Fight(1, 2);
        else Fight(2, 1);
        const auto amounts = [this] {
            return std::vector<int32_t>{ArmyTradition(Country(1)).GetRaw(), ArmyTradition(Country(2)).GetRaw(),
                                        Country(1).GetPrestige().GetRaw(), Country(2).GetPrestige().GetRaw()};
        };
        const std::vector<int32_t> before = amounts();
        FightGoldenBattle(2, 1);
        EXPECT_EQ(LastPosted("LANDBATTLEOVER"), nullptr) << c.turned;
        CWar* war = WarOf(1, 2);
        ASSERT_NE(war, nullptr) << c.turned;
        ASSERT_EQ(war->GetBattles().size(), 1u) << c.turned;
        const CBattleResult& record = *war->GetBattles().front();
        EXPECT_EQ(record.GetResult(), c.result) << c.turned;
        EXPECT_EQ(record.GetAttacker().losses, c.attackerLoss) << c.turned;
        EXPECT_EQ(record.GetDefender().losses, c.defenderLoss) << c.turned;
        std::vector<int32_t> gained = amounts();
        for (size_t i = 0; i < gained.size(); ++i) gained[i] -= before[i];
        gains.push_back(gained);
        EndAllWars();
        Manager().Clear();
        for (const int32_t index : {1, 2})
            while (!Country(index).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(index).GetUnits().front());
    }
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_GT(gains[0][0], 0);
    EXPECT_GT(gains[0][1], 0);
    EXPECT_GT(gains[0][3], 0);
    EXPECT_EQ(gains[1], gains[0]);
}

// A battle against rebels, whichever side they fight on: their enemies gain no tradition, the rebels
// theirs (0.300 x 0.010 without losses), and the prestige moves on both sides.
TEST_F(BattleReport, TheRebelsEnemiesGainNoTradition) {
    PlayAs(3);
    const CCountryTag rebels = RebelTag();
    ASSERT_NE(rebels.GetCountry(), nullptr);
    CCountry& rising = *rebels.GetCountry();
    for (const bool rebelsAttack : {false, true}) {
        CArmy& ours = Line(1, 3, 2);
        CArmy& theirs = Line(2, 3, 2);
        theirs.SetOwner(rebels);
        auto battle = std::make_shared<CLandCombat>();
        battle->SetLocation(Province(3));
        battle->AddAttacker(rebelsAttack ? theirs : ours);
        battle->AddDefender(rebelsAttack ? &ours : &theirs);
        const CFixedPoint tradition = ArmyTradition(Country(1));
        const CFixedPoint rebelTradition = ArmyTradition(rising);
        const CFixedPoint prestige = Country(1).GetPrestige();
        const CFixedPoint rebelPrestige = rising.GetPrestige();
        // Country 1 wins.
        battle->BuildBattleReport(rebelsAttack ? 1 : 0);
        EXPECT_EQ(ArmyTradition(Country(1)), tradition) << rebelsAttack;
        EXPECT_EQ(ArmyTradition(rising).GetRaw() - rebelTradition.GetRaw(), 3) << rebelsAttack;
        EXPECT_GT(Country(1).GetPrestige(), prestige) << rebelsAttack;
        EXPECT_LT(rising.GetPrestige(), rebelPrestige) << rebelsAttack;
        battle->Release();
        theirs.SetOwner(Tag(2));
        GetCurrentGameState().DeleteUnit(ours);
        GetCurrentGameState().DeleteUnit(theirs);
    }
}

// Two armies that lost nothing: nothing recorded, each side gains 0.300 x 0.010 tradition, half of it
// with half mercenaries (0.0015, truncated); a second report changes nothing; a siege is only marked.
TEST_F(BattleReport, ABloodlessBattleStillGivesTraditionOnce) {
    Fight(1, 2);
    PlayAs(3);
    for (const bool mercenaries : {false, true}) {
        CArmy& ours = Line(1, 3, 2);
        if (mercenaries) AddSubUnit(ours, 1000, true, &m_line);
        if (mercenaries) AddSubUnit(ours, 1000, true, &m_line);
        CArmy& theirs = Line(2, 3, 2);
        auto battle = std::make_shared<CLandCombat>();
        battle->SetLocation(Province(3));
        battle->AddAttacker(ours);
        battle->AddDefender(&theirs);
        const CFixedPoint before1 = ArmyTradition(Country(1));
        const CFixedPoint before2 = ArmyTradition(Country(2));
        battle->BuildBattleReport(0);
        EXPECT_TRUE(battle->IsReported());
        const CFixedPoint after1 = ArmyTradition(Country(1));
        EXPECT_EQ(after1.GetRaw() - before1.GetRaw(), mercenaries ? 1 : 3) << mercenaries;
        EXPECT_EQ(ArmyTradition(Country(2)).GetRaw() - before2.GetRaw(), 3) << mercenaries;
        battle->BuildBattleReport(0);
        EXPECT_EQ(ArmyTradition(Country(1)), after1) << mercenaries;
        EXPECT_TRUE(WarOf(1, 2)->GetBattles().empty()) << mercenaries;
        battle->Release();
        GetCurrentGameState().DeleteUnit(ours);
        GetCurrentGameState().DeleteUnit(theirs);
    }
    CArmy& besieger = Line(1, 3, 1);
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddAttacker(besieger);
    const CFixedPoint before = ArmyTradition(Country(1));
    siege->BuildBattleReport(0);
    EXPECT_TRUE(siege->IsReported());
    EXPECT_EQ(ArmyTradition(Country(1)), before);
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPostedMessages().empty());
    siege->Release();
}

// The naval winner captures each enemy ship with c in 10 (its admiral's manoeuvre over the enemy's,
// at least 1) until b + 1 are taken (b = c, or the manoeuvre x c with an admiral), one caller-6
// draw per ship rolled; the player sees the ships gained and lost.
TEST_F(BattleReport, TheNavalWinnerCapturesShipsWithinItsBudget) {
    Fight(1, 2);
    PlayAs(1);
    struct Case {
        int32_t ourManeuver;  // -1: no admiral
        int32_t theirManeuver;
        int chance;
        int32_t most;
    };
    for (const Case& c : std::vector<Case>{{-1, -1, 1, 2}, {4, 1, 3, 13}}) {
        CNavy& ours = Raise<CNavy>(1, 5, {1000}, false, &m_bigShip);
        CNavy& theirs = Raise<CNavy>(2, 5, std::vector<int32_t>(100, 1000), false, &m_bigShip);
        if (c.ourManeuver >= 0) ours.SetLeader(Leader(1, 0, 0, c.ourManeuver));
        if (c.theirManeuver >= 0) theirs.SetLeader(Leader(2, 0, 0, c.theirManeuver));
        auto battle = std::make_shared<CPlainNavalCombat>();
        battle->SetLocation(Province(5));
        battle->AddAttacker(ours);
        battle->AddDefender(&theirs);
        // The draws the capture will see, walked here: the ship is taken below the chance.
        CRandom sequence;
        sequence.SetSeed(GetRandomBaseSeed());
        for (int32_t i = 0; i < GetRandomCallCount(); ++i) sequence.Next();
        int32_t rolled = 0;
        int32_t taken = 0;
        while (taken < c.most && rolled < 100) {
            ++rolled;
            if (sequence.Next() % 10 < c.chance) ++taken;
        }
        ASSERT_EQ(taken, c.most) << c.chance;
        const int32_t draws = GetRandomCallCount();
        std::vector<std::string> logged;
        {
            CLogRecorder log;
            SetRandomLogging(true);
            battle->BuildBattleReport(0);
            SetRandomLogging(false);
            logged = log.Lines(LOG_RANDOM);
        }
        EXPECT_EQ(GetRandomCallCount() - draws, rolled) << c.chance;
        EXPECT_EQ(logged.size(), static_cast<size_t>(rolled)) << c.chance;
        for (const std::string& line : logged) EXPECT_EQ(line.rfind("Random called from 6 ", 0), 0u) << line;
        EXPECT_EQ(ours.GetSubUnitCount(), 1 + c.most) << c.chance;
        EXPECT_EQ(theirs.GetSubUnitCount(), 100 - c.most) << c.chance;
        for (const auto& ship : ours.GetSubUnits()) EXPECT_EQ(ship->GetOwner(), Tag(1)) << c.chance;
        const CMessage* report = LastPosted("NAVALBATTLEOVER");
        ASSERT_NE(report, nullptr) << c.chance;
        EXPECT_EQ(report->GetType().GetDialogKind(), 2);
        EXPECT_EQ(report->GetParameter("OURCAVLOST"), std::to_string(c.most)) << c.chance;
        EXPECT_EQ(report->GetParameter("ENEMYCAVLOST"), "-" + std::to_string(c.most)) << c.chance;
        EXPECT_EQ(report->GetParameter("CAPTURE"), Text("THE_FOLLOWING_SHIPS_WHERE_CAPTURED")) << c.chance;
        EXPECT_EQ(report->GetParameter("WINNER"), Text("COMBAT_WINNERTYPE_OUR")) << c.chance;
        EXPECT_EQ(report->GetSecondTag(), Tag(2)) << c.chance;
        battle->Release();
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().DeleteUnit(ours);
        GetCurrentGameState().DeleteUnit(theirs);
    }
}

// Names of countries, battles, sieges and phases.
TEST_F(BattleReport, NamesJoinCountriesAndNameTheFight) {
    const std::string andText = " " + Text("AND") + " ";
    const std::string a = Country(1).GetName();
    const std::string b = Country(2).GetName();
    const std::string c = Country(3).GetName();
    struct Case {
        std::vector<CCountryTag> tags;
        std::string text;
    };
    for (const Case& row : std::vector<Case>{{{}, ""},
                                             {{Tag(1)}, a},
                                             {{Tag(1), Tag(2)}, a + andText + b},
                                             {{Tag(1), Tag(2), Tag(3)}, a + ", " + b + andText + c}})
        EXPECT_EQ(JoinCountryNames(row.tags), row.text) << row.text;
    // The white peace keeps its own list.
    EXPECT_EQ(CCurrentGameState::JoinCountryNames({a, b, c}), a + " ," + b + andText + c);
    auto battle = std::make_shared<CLandCombat>();
    battle->SetLocation(Province(3));
    EXPECT_EQ(battle->GetName(), Text("BATTLE_OF") + " " + Province(3).GetName());
    EXPECT_EQ(battle->GetPhaseName(), Text("SHOCK_PHASE"));
    auto siege = std::make_shared<CSiegeCombat>();
    siege->SetLocation(Province(3));
    EXPECT_EQ(siege->GetName(), Text("SIEGE_OF") + " " + Province(3).GetName());
    EXPECT_EQ(GetCombatText("FIRE_PHASE"), Text("FIRE_PHASE"));
}

// The start messages: the player's side decides the type and the tags, a player on neither side gets
// none, and one both besieging and controlling the province gets "SIEGETHEM"; a click answers false.
TEST_F(BattleReport, StartMessagesGoToThePlayersOnEitherSide) {
    Fight(1, 2);
    struct Case {
        const char* what;
        bool siege;
        int32_t player;
        int32_t controller;
        const char* type;
        int32_t first;
        int32_t second;
    };
    const std::vector<Case> cases{
        {"attacking", false, 1, 2, "ATTACKTHEM", 1, 2},  {"defending", false, 2, 2, "ATTACKUS", 1, 2},
        {"neither", false, 3, 2, nullptr, 0, 0},        {"besieging", true, 1, 2, "SIEGETHEM", 1, 2},
        {"besieged", true, 2, 2, "SIEGEUS", 1, 2},       {"besieging and controlling", true, 1, 1, "SIEGETHEM", 1, 1},
        {"neither siege", true, 3, 2, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        PlayAs(c.player);
        Province(3).SetController(Tag(c.controller), Today(), false);
        CArmy& ours = Line(1, 3, 1);
        CArmy& theirs = Line(2, 3, 1);
        std::shared_ptr<CCombat> combat;
        if (c.siege) combat = std::make_shared<CSiegeCombat>();
        else combat = std::make_shared<CLandCombat>();
        combat->SetLocation(Province(3));
        combat->AddAttacker(ours);
        if (!c.siege) combat->AddDefender(&theirs);
        CMessageHandler::GetInstance().ClearPostedMessages();
        combat->Start();
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        if (!c.type) {
            EXPECT_TRUE(posted.empty()) << c.what;
        } else {
            ASSERT_EQ(posted.size(), 1u) << c.what;
            EXPECT_EQ(posted[0].GetType().GetTag(), c.type) << c.what;
            EXPECT_EQ(posted[0].GetFirstTag(), Tag(c.first)) << c.what;
            EXPECT_EQ(posted[0].GetSecondTag(), Tag(c.second)) << c.what;
            EXPECT_EQ(posted[0].GetParameter("PROV"), Province(3).GetName()) << c.what;
            EXPECT_EQ(posted[0].GetParameter("ATTACKER"), Country(1).GetName()) << c.what;
            EXPECT_EQ(posted[0].GetObject(), &Province(3)) << c.what;
            EXPECT_FALSE(posted[0].RunCallback()) << c.what;
        }
        combat->Release();
        GetCurrentGameState().DeleteUnit(ours);
        GetCurrentGameState().DeleteUnit(theirs);
    }
    Province(3).SetController(Province(3).GetOwner(), Today(), false);
}

// A day's loss of 1500 men floats as "-1500", 0.8 toward the origin for the attacker and away from it
// for the defender, at height 3; less than one man shows nothing.
TEST_F(BattleReport, LossTextsFloatBesideTheBattle) {
    CMap* map = GetMap();
    ASSERT_NE(map, nullptr);
    CZAMGraphics graphics;
    CZAMGraphics* before = map->GetGraphics();
    map->SetGraphics(&graphics);
    CCombatant attacker(true);
    CCombatant defender(false);
    attacker.ShowLossText(Province(1), CFixedPoint(1500));
    defender.ShowLossText(Province(1), CFixedPoint(1500));
    attacker.ShowLossText(Province(1), CFixedPoint::FromRaw(999));
    map->SetGraphics(before);
    const auto& texts = graphics.GetProvinceTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].objectType, "CombatLoss");
    EXPECT_EQ(texts[0].text, "-1500");
    EXPECT_EQ(texts[0].shift, -0.8f);
    EXPECT_EQ(texts[1].shift, 0.8f);
    EXPECT_EQ(texts[0].height, 3.0f);
    EXPECT_EQ(texts[0].provinceId, 1);
}

// A long game's floating texts and loading-screen frames are not kept for ever: once the record is
// full it drops its older half and goes on with the latest, in order.
TEST(CombatTexts, TheRecordsOfShownTextsKeepTheLatest) {
    CZAMGraphics graphics;
    const size_t limit = CZAMGraphics::TextRecordLimit;
    const size_t shown = limit * 3 + 7;
    for (size_t i = 0; i < shown; ++i) {
        graphics.ShowProvinceText(1, "CombatLoss", std::to_string(i));
        graphics.DrawLoadingScreen(std::to_string(i), false, false);
    }
    const auto& texts = graphics.GetProvinceTexts();
    const auto& frames = graphics.GetLoadingScreenTexts();
    for (const size_t size : {texts.size(), frames.size()}) {
        EXPECT_GE(size, limit / 2);
        EXPECT_LE(size, limit);
    }
    ASSERT_FALSE(texts.empty());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(texts.back().text, std::to_string(shown - 1));
    EXPECT_EQ(frames.back(), std::to_string(shown - 1));
    EXPECT_EQ(texts.front().text, std::to_string(shown - texts.size()));
    EXPECT_EQ(frames.front(), std::to_string(shown - frames.size()));
}

}  // namespace
