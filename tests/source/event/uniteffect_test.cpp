// The unit, leader and ruler effects in the sample world at 1453.5.30: raising a unit where the value
// names, recruiting leaders with rolled or given skills, dismissing leaders by name, ending a reign and
// crowning a described ruler.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../trigger/triggerworld.h"
#include "definitions/monarch.h"
#include "definitions/settings.h"
#include "event/uniteffect.h"
#include "logrecorder.h"
#include "map/revoltmanager.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "randomdraws.h"

using trigger_test::CLandlessCountryWorld;

namespace {

class UnitEffects : public CLandlessCountryWorld {
protected:
    // Valdoria and Karvan prefer types of the land and naval categories, as a started game gives them.
    static void SetUpTestSuite() {
        CLandlessCountryWorld::SetUpTestSuite();
        for (const char* code : {"VAL", "KAR"}) PreferWesternUnitTypes(code);
    }
    // Reads the text as an option's effects.
    static void Read(CEffect& root, const std::string& text) {
        auto reader = database_test::ReaderOver("effects.txt", text);
        root.Read(*reader);
    }
    // Runs the text in the scope; the description it gave before running.
    static std::string Run(const std::string& text, CEventScope& scope) {
        CEffect root;
        Read(root, text);
        std::string description = root.GetDescription(scope);
        root.Execute(scope);
        return description;
    }
    static CUnit* LastUnit(const char* code) {
        const auto& units = Country(code).GetUnits();
        return units.empty() ? nullptr : units.back().get();
    }
    // A rebel army of one full regiment standing in the province, not yet seen by the combat manager.
    static CUnit& StandingRebels(int32_t provinceId) {
        auto army = std::make_unique<CArmy>();
        army->AssignNewId();
        auto regiment = std::make_unique<CRegiment>(FindSubUnitDefinition("western_levy"));
        regiment->AssignNewId();
        regiment->SetStrength(CFixedPoint(1));
        army->AddSubUnit(std::move(regiment));
        CUnit& unit = Country("REB").AddUnit(std::move(army));
        unit.MoveToProvince(Province(provinceId));
        return unit;
    }
    // The battle in the province, ended, and the units deleted.
    static void EndFight(int32_t provinceId, const std::vector<CUnit*>& units) {
        if (const std::shared_ptr<CCombat> battle = Province(provinceId).GetCombat())
            CCombatManager::GetInstance().RemoveCombat(battle);
        for (CUnit* unit : units) GetCurrentGameState().DeleteUnit(*unit);
    }
    static const CLeader* LastLeader(const char* code) {
        const auto& leaders = Country(code).GetLeaders();
        return leaders.empty() ? nullptr : leaders.back();
    }
};

}  // namespace

TEST_F(UnitEffects, AUnitOfOneSubUnitIsRaisedWhereTheValueSays) {
    struct Case {
        const char* text;
        int32_t scopeProvince;
        int32_t province;  // where the unit stands
        bool navy;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"infantry = 12", 0, 12, false},
             {"cavalry = this", 3, 3, false},
             {"big_ship = current", 1, 1, true},
         }) {
        CEventScope scope(Tag("VAL"), c.scopeProvince);
        // Rebels stand where the unit is raised: the army raised attacks them.
        CUnit& rebels = StandingRebels(c.province);
        ASSERT_EQ(Province(c.province).GetCombat(), nullptr) << c.text;
        const size_t unitsBefore = Country("VAL").GetUnits().size();
        const uint32_t counterBefore = GetUnitObjectIdCounter();
        const std::string description = Run(c.text, scope);

        ASSERT_EQ(Country("VAL").GetUnits().size(), unitsBefore + 1) << c.text;
        const CUnit& unit = *LastUnit("VAL");
        EXPECT_EQ(unit.IsNavy(), c.navy) << c.text;
        EXPECT_EQ(unit.GetOwner().GetCode(), "VAL") << c.text;
        ASSERT_NE(unit.GetLocation(), nullptr);
        EXPECT_EQ(unit.GetLocation()->GetId(), c.province) << c.text;
        ASSERT_EQ(unit.GetSubUnitCount(), 1) << c.text;
        const CSubUnit& subUnit = *unit.GetSubUnits().front();
        EXPECT_EQ(subUnit.IsShip(), c.navy) << c.text;
        EXPECT_EQ(subUnit.GetHome(), unit.GetLocation()) << c.text;
        CFixedPoint morale;
        if (c.navy) Country("VAL").GetNavalMorale(morale);
        else Country("VAL").GetLandMorale(morale);
        EXPECT_EQ(subUnit.GetMorale(), morale) << c.text;
        EXPECT_EQ(subUnit.GetStrength().GetRaw(), 1000) << c.text;
        // Two ids of the effects' kind from the one counter, both registered.
        EXPECT_EQ(subUnit.GetObjectId(), (SObjectId{EFFECT_UNIT_OBJECT_ID_TYPE, counterBefore + 1})) << c.text;
        EXPECT_EQ(unit.GetObjectId(), (SObjectId{EFFECT_UNIT_OBJECT_ID_TYPE, counterBefore + 2})) << c.text;
        EXPECT_EQ(CReferenceObject::FindById(unit.GetObjectId()), &unit) << c.text;
        // The combat manager hears of the arrival of the unit complete: an army attacks the rebels
        // with its regiment counted; a fleet does not fight an army.
        const std::shared_ptr<CCombat> battle = Province(c.province).GetCombat();
        EXPECT_EQ(battle != nullptr, !c.navy) << c.text;
        if (battle) {
            EXPECT_EQ(battle->GetAttacker()->GetUnits().GetHead()->value, &unit) << c.text;
            EXPECT_EQ(battle->GetAttacker()->CountUnits(), 1) << c.text;
            EXPECT_TRUE(battle->GetDefender()->HasUnit(rebels)) << c.text;
            EXPECT_EQ(battle->GetAttacker()->GetStartCount(subUnit.GetDefinition()->GetCategory()),
                      subUnit.GetSizeModifier()) << c.text;
        }
        EXPECT_NE(description, "") << c.text;
        EXPECT_NE(description.find(subUnit.GetDefinition()->GetName()), std::string::npos) << description;
        EndFight(c.province, {&rebels, LastUnit("VAL")});
    }
}

TEST_F(UnitEffects, NothingIsRaisedWithoutATypeOrAProvince) {
    struct Case {
        const char* country;
        const char* text;
        const char* logged;  // an "Error" line, or none
        bool described;
    };
    for (const Case& c : std::initializer_list<Case>{
             // A landless country with no type of the category: nothing, and an empty line.
             {"ZZZ", "infantry = 12", nullptr, false},
             // A province the map does not hold: the map's line, and no unit in its first province.
             {"VAL", "infantry = 999", "Province 999 referenced but does nor exist\n", true},
             {"VAL", "light_ship = -4", "Province -4 referenced but does nor exist\n", true},
             // No province at all.
             {"VAL", "infantry = current", nullptr, true},
         }) {
        CEffect root;
        Read(root, c.text);
        CEventScope scope(Tag(c.country));
        const size_t unitsBefore = Country(c.country).GetUnits().size();
        const int32_t combatsBefore = CCombatManager::GetInstance().CountCombats();
        CLogRecorder log;
        root.Execute(scope);
        EXPECT_EQ(Country(c.country).GetUnits().size(), unitsBefore) << c.text;
        EXPECT_EQ(CCombatManager::GetInstance().CountCombats(), combatsBefore) << c.text;
        EXPECT_EQ(log.Lines(LOG_ERROR), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>())
            << c.text;
        EXPECT_EQ(root.GetDescription(scope) != "", c.described) << c.text;
    }
}

// A revolt army raised beside an army attacks it, with both its regiments counted.
TEST_F(UnitEffects, ARevoltArmyRaisedBesideAnArmyFightsIt) {
    CEventScope scope(Tag("VAL"), 1);
    Run("infantry = this", scope);
    CUnit* standing = LastUnit("VAL");
    ASSERT_NE(standing, nullptr);
    ASSERT_EQ(standing->GetLocation(), &Province(1));
    ASSERT_EQ(Province(1).GetCombat(), nullptr);
    CRevoltManager::GetInstance().CreateRevolt(Province(1), 2);
    CUnit* rebels = LastUnit("REB");
    ASSERT_NE(rebels, nullptr);
    EXPECT_EQ(rebels->GetSubUnitCount(), 2);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(CCombatManager::GetInstance().GetSharedCombat(battle.get()), battle);
    EXPECT_EQ(battle->GetAttacker()->GetUnits().GetHead()->value, rebels);
    EXPECT_TRUE(battle->GetDefender()->HasUnit(*standing));
    // Both regiments counted into the side's start, by category.
    std::vector<int64_t> men(CombatCategoryCount);
    for (const auto& regiment : rebels->GetSubUnits()) {
        const int32_t category = regiment->GetDefinition()->GetCategory();
        ASSERT_GE(category, 0);
        ASSERT_LT(category, CombatCategoryCount);
        men[static_cast<size_t>(category)] += int64_t{regiment->GetSizeModifier().GetRaw()} * regiment->GetStrength().GetRaw() / 1000;
    }
    for (int32_t category = 0; category < CombatCategoryCount; ++category)
        EXPECT_EQ(battle->GetAttacker()->GetStartCount(category).GetRaw(), men[static_cast<size_t>(category)]) << category;
    EndFight(1, {rebels, standing});
}

TEST_F(UnitEffects, ACreatedLeaderDrawsInOrderAndGetsSkillsWithinBounds) {
    CRandomState kept;
    SetRandomLogging(true);
    CLogRecorder log;
    CEventScope scope(Tag("VAL"));
    const size_t leadersBefore = Country("VAL").GetLeaders().size();
    CLocalizedText expected = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CREATE_GENERAL_EFFECT");
    expected.AddIntParameter("POWER", 25);
    EXPECT_EQ(Run("create_general = 25", scope), expected.Format(CSettings::GetInstance().GetTextParameters()));
    // The draws by their call sites: 2 the name, 21 the skills.
    std::vector<std::pair<int, int>> draws;
    for (const std::string& line : log.Lines(LOG_RANDOM)) {
        int site = 0, value = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "Random called from %d %d", &site, &value), 2) << line;
        draws.emplace_back(site, value);
    }
    // The name first; then, for power 25, three loop draws (remaining 25, 15 and 5 thousand, each a
    // pip when below), the coin (a pip below 50), and one d10 for each of the 25 / 10 + 1 = 3 pips,
    // those pips and two for a lucky country.
    size_t first = 0;
    while (first < draws.size() && draws[first].first == 2) ++first;
    ASSERT_GE(first, 1u);
    ASSERT_GE(draws.size(), first + 4);
    int32_t pips = 3 + (Country("VAL").HasLuck() ? 2 : 0);
    const int remaining[] = {25, 15, 5};
    for (size_t loop = 0; loop < 3; ++loop)
        if (draws[first + loop].second % 100 < remaining[loop]) ++pips;
    if (draws[first + 3].second % 100 < 50) ++pips;
    EXPECT_EQ(draws.size(), first + 4 + static_cast<size_t>(pips));
    for (size_t at = first; at < draws.size(); ++at) EXPECT_EQ(draws[at].first, 21);
    SetRandomLogging(false);
    ASSERT_EQ(Country("VAL").GetLeaders().size(), leadersBefore + 1);
    const CLeader& general = *LastLeader("VAL");
    EXPECT_EQ(general.GetType(), CLeader::General);
    EXPECT_EQ(general.GetObjectId(), (SObjectId{CLeader::IdType, GetLeaderIdCounter() - 1}));
    EXPECT_EQ(general.GetActivationDate(), GetCurrentGameState().GetCurrentDate());
    for (const int32_t skill : {general.GetFire(), general.GetShock(), general.GetManeuver(), general.GetSiege()}) {
        EXPECT_GE(skill, 0);
        EXPECT_LE(skill, 6);
    }
    EXPECT_FALSE(general.GetLeaderName().empty());

    // An admiral never has siege; a general of power 0 still rolls one pip.
    Run("create_admiral = 30", scope);
    EXPECT_EQ(LastLeader("VAL")->GetType(), CLeader::Admiral);
    EXPECT_EQ(LastLeader("VAL")->GetSiege(), 0);
    // Power 0: no loop draw, the coin and at least one pip.
    const int32_t beforeZero = GetRandomCallCount();
    CLogRecorder zero;
    SetRandomLogging(true);
    Run("create_general = 0", scope);
    SetRandomLogging(false);
    int32_t skillDraws = 0;
    for (const std::string& line : zero.Lines(LOG_RANDOM))
        if (line.starts_with("Random called from 21 ")) ++skillDraws;
    EXPECT_GE(skillDraws, 2);
    EXPECT_GT(GetRandomCallCount(), beforeZero);
}

TEST_F(UnitEffects, DefinedLeadersKeepTheirSkillsAndAreDismissedByName) {
    CEventScope scope(Tag("KAR"));
    Run("define_general = { name = Arn fire = 9 shock = 2 } define_admiral = { name = Sel manuever = 3 }", scope);
    const auto& leaders = Country("KAR").GetLeaders();
    ASSERT_GE(leaders.size(), 2u);
    const CLeader& arn = *leaders[leaders.size() - 2];
    EXPECT_EQ(arn.GetLeaderName(), "Arn");
    EXPECT_EQ(arn.GetType(), CLeader::General);
    EXPECT_EQ((std::vector<int32_t>{arn.GetFire(), arn.GetShock(), arn.GetManeuver(), arn.GetSiege()}),
              (std::vector<int32_t>{9, 2, 0, 0}));
    EXPECT_EQ(LastLeader("KAR")->GetType(), CLeader::Admiral);

    // Two leaders of one name: both go, and the army one of them led is left without a leader.
    Run("define_general = { name = Twin } define_general = { name = Twin } infantry = 16", scope);
    CLeader& twin = const_cast<CLeader&>(*leaders[leaders.size() - 2]);
    const SObjectId twinId = twin.GetObjectId();
    CUnit& army = *LastUnit("KAR");
    army.SetLeader(twin);
    ASSERT_TRUE(army.GetLeader().IsReal());
    const size_t before = leaders.size();
    CEffect kill;
    Read(kill, "kill_leader = Twin kill_leader = Nobody");
    kill.Execute(scope);
    EXPECT_EQ(leaders.size(), before - 2);
    for (const CLeader* leader : leaders) EXPECT_NE(leader->GetLeaderName(), "Twin");
    EXPECT_FALSE(army.GetLeader().IsReal());
    // Off the list, never deleted: the game keeps him under his id.
    EXPECT_NE(CReferenceObject::FindById(twinId), nullptr);
}

TEST_F(UnitEffects, RulersDieAndAreCrownedAsDescribed) {
    // "this" is the root's country, whatever the scope's.
    CEventScope root(Tag("VAL"));
    CToken karvan;
    karvan.SetString("KAR");
    CEventScope scope = SScopeChange(karvan).Derive(root);
    ASSERT_EQ(scope.GetCountry().GetCode(), "KAR");
    const CMonarch* valdorian = &Country("VAL").GetMonarch();
    const CMonarch* karvani = &Country("KAR").GetMonarch();
    Run("kill_ruler = this", scope);
    EXPECT_NE(&Country("VAL").GetMonarch(), valdorian);
    EXPECT_EQ(&Country("KAR").GetMonarch(), karvani);
    // A name that is not the ruler's: nothing.
    const std::string name = Country("KAR").GetMonarch().GetMonarchName();
    Run("kill_ruler = Nobody", scope);
    EXPECT_EQ(&Country("KAR").GetMonarch(), karvani);
    Run("kill_ruler = \"" + name + "\"", scope);
    EXPECT_NE(&Country("KAR").GetMonarch(), karvani);

    struct Case {
        const char* text;
        int32_t dip, mil, adm;
        bool regent, female;
        const char* leader;  // the general he commands, or none
    };
    for (const Case& c : std::initializer_list<Case>{
             {"define_ruler = { name = \"Ada Vell\" MIL = 5 female = yes }", 0, 5, 0, false, true, nullptr},
             {"define_ruler = { name = Orm DIP = 4 ADM = 6 regency = yes leader = { name = Orm fire = 4 } }", 4, 0, 6,
              true, false, "Orm"},
         }) {
        CEventScope tassel(Tag("TAS"));
        const size_t leadersBefore = Country("TAS").GetLeaders().size();
        Run(c.text, tassel);
        const CMonarch& ruler = Country("TAS").GetMonarch();
        EXPECT_EQ((std::vector<int32_t>{ruler.GetDIP(), ruler.GetMIL(), ruler.GetADM()}),
                  (std::vector<int32_t>{c.dip, c.mil, c.adm}))
            << c.text;
        EXPECT_EQ(ruler.IsRegent(), c.regent) << c.text;
        EXPECT_EQ(ruler.IsFemale(), c.female) << c.text;
        EXPECT_EQ(ruler.GetObjectId().type, CMonarch::IdType) << c.text;
        if (!c.leader) {
            EXPECT_EQ(ruler.GetLeader(), nullptr) << c.text;
            continue;
        }
        ASSERT_NE(ruler.GetLeader(), nullptr) << c.text;
        EXPECT_EQ(ruler.GetLeader()->GetLeaderName(), c.leader);
        EXPECT_EQ(ruler.GetLeader()->GetFire(), 4);
        EXPECT_EQ(Country("TAS").GetLeaders().size(), leadersBefore + 1);
        EXPECT_EQ(LastLeader("TAS"), ruler.GetLeader());
    }
}
