// The controller's own decisions: the court, the modifier weights (and a set weighed by them without a
// copy), the preferred unit types as levels are reached, the budget sliders, the policy sliders, the
// government, the ideas and their log line (weighed alike when the log drops it); disbanding for upkeep,
// the capital, the leaders, enemy colonies; and when each runs, the staggered ones by country index and
// day, the month pass in its order, and over all players on the worker pool as in order; a hiring the
// game refuses when it comes changes nothing and is asked for again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "ai/airandom.h"
#include "ai/aiweights.h"
#include "aieconomyworld.h"
#include "ainavalworld.h"
#include "country/distributionsetting.h"
#include "country/ledger.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/defines.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "gamestate/colonycommands.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/policycommands.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/unitcommands.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "map/ownerarea.h"
#include "military/landcombat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "platform/workerpool.h"

using definitions_test::CLogLines;
using definitions_test::ReadFromText;

namespace {

// The commands of a type among those posted.
template <class Command>
std::vector<const Command*> OfType(const std::vector<std::unique_ptr<CCommand>>& commands) {
    std::vector<const Command*> found;
    for (const auto& command : commands)
        if (const auto* typed = dynamic_cast<const Command*>(command.get())) found.push_back(typed);
    return found;
}

// A command's wire form without the stamp and identity that posting gives it.
std::vector<uint8_t> WireForm(CCommand& command) {
    command.SetTickStamp(TICKSTAMP_NONE);
    command.SetIdentity(0);
    return EncodeCommand(command).GetBytes();
}

// The wire forms of the commands of a type among those posted.
template <class Command>
std::vector<std::vector<uint8_t>> WireForms(const std::vector<std::unique_ptr<CCommand>>& commands) {
    std::vector<std::vector<uint8_t>> forms;
    for (const auto& command : commands)
        if (dynamic_cast<const Command*>(command.get())) forms.push_back(WireForm(*command));
    return forms;
}

// --- The court ---

class AICourt : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        ReadFromText(Country(1), "treasury = 100.000\n");
    }
    // A trader of the skill, arrived long ago, in the province.
    static CAdvisor& Trader(int32_t skill, int32_t location = 2) {
        CAdvisor& advisor = MakeAdvisor(location, "1440.1.1", skill);
        advisor.UpdateModifier();
        return advisor;
    }
    static float Worth(const CCountryAI& player, const CAdvisor& advisor) {
        CModifier weighed(advisor.GetModifier());
        weighed.Multiply(player.GetModifierWeights());
        return static_cast<float>(weighed.GetCountryWorth(Tag1()).GetRaw()) / 1000.0f;
    }
    static CCountryTag Tag1() { return CCountryDatabase::GetInstance().GetTagAt(1); }
    // The seats of the hirings posted.
    std::vector<std::pair<int32_t, int32_t>> Hirings() {
        std::vector<std::pair<int32_t, int32_t>> hirings;
        const auto posted = TakePosted();
        for (const auto* hiring : OfType<CChangeAdvisorCommand>(posted))
            hirings.emplace_back(hiring->GetAdvisorId().id, hiring->GetSeat());
        return hirings;
    }
};

TEST_F(AICourt, WithTwoAdvisorsTheHireGoesToTheThirdSeat) {
    Country(1).AddAdvisor(Trader(1));
    Country(1).AddAdvisor(Trader(1));
    CAdvisor& candidate = Trader(2);
    Pools().AddAdvisor(candidate);
    CCountryAI& player = Player(1);
    ASSERT_GT(Worth(player, candidate), 0.0f);
    TakePosted();
    player.ManageAdvisors();
    EXPECT_EQ(Hirings(), (std::vector<std::pair<int32_t, int32_t>>{{candidate.GetObjectId().id, 2}}));
}

TEST_F(AICourt, APoolAdvisorMustBeWorthMoreThanAQuarterAboveTheWeakestOfThree) {
    for (int32_t skill : {5, 4, 6}) Country(1).AddAdvisor(Trader(skill));
    CCountryAI& player = Player(1);
    CAdvisor& even = Trader(5);
    Pools().AddAdvisor(even);
    // The weakest sits in the second seat; a trader of skill 5 is worth 1.25 times a trader of 4.
    const float weakest = Worth(player, *Country(1).GetAdvisors().GetHead()->next->value);
    ASSERT_FLOAT_EQ(Worth(player, even), 1.25f * weakest);
    TakePosted();
    player.ManageAdvisors();
    EXPECT_TRUE(Hirings().empty());
    CAdvisor& better = Trader(6);
    Pools().AddAdvisor(better);
    player.ManageAdvisors();
    EXPECT_EQ(Hirings(), (std::vector<std::pair<int32_t, int32_t>>{{better.GetObjectId().id, 1}}));
}

// --- The budget, policies and government of DDD ---

// --- The modifier weights of AAA, whose capital area holds its two ports ---

// A land table and a naval one (its first level arms big ships), read before the player is made.
class AIWeights : public CAINavalWorld {
protected:
    void SetUp() override {
        CAINavalWorld::SetUp();
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt", "tables = { land = { technology = { id = 0 } }\n"
                              "naval = { technology = { id = 0 bigship_shock = 1.000 } } }\n"));
    }
    static const CTechnologyTable& Table(int32_t index) { return CTechnologyDatabase::GetInstance().GetTable(index); }
    static CCountryTag Tag1() { return CCountryDatabase::GetInstance().GetTagAt(1); }
};

// The naval table's research weighs nothing while the country has no port in its capital's area, and
// weighs 1 again once it has one; every other type weighs 1 throughout.
TEST_F(AIWeights, TheNavalResearchWeighsNothingWithoutAHomePort) {
    ASSERT_EQ(CTechnologyDatabase::GetInstance().GetTableCount(), 2);
    const std::set<int32_t> naval = {Table(1).GetInvestmentModifierIndex(), Table(1).GetCostModifierIndex()};
    CCountryAI& player = Player(1);
    // Ported, then without the home area, then ported again: each month's weights as the ports say.
    for (const bool ported : {true, false, true}) {
        for (int32_t id : {1, 2}) Province(id).SetOwnerArea(ported ? &m_home : nullptr);
        Country(1).UpdateProvinceStatistics();
        ASSERT_EQ(Country(1).GetNumHomePorts() >= 1, ported);
        player.UpdateModifierWeights();
        const CModifier& weights = player.GetModifierWeights();
        ASSERT_GT(weights.GetCount(), Table(1).GetCostModifierIndex());
        for (int32_t type = 0; type < weights.GetCount(); ++type) {
            const int32_t expected = !ported && naval.count(type) ? 0 : 1000;
            EXPECT_EQ(weights.GetValue(type).GetRaw(), expected) << "type " << type << (ported ? " ported" : " unported");
        }
    }
}

// A set is weighed without a copy: its weighed worth is what its copy multiplied by the weights is
// worth, with the naval research weighing 1 or nothing, values of either sign and sums that wrap.
TEST_F(AIWeights, AWeighedWorthIsTheWorthOfTheSetMultipliedByTheWeights) {
    const int32_t investment = Table(1).GetInvestmentModifierIndex();
    const int32_t cost = Table(1).GetCostModifierIndex();
    CCountryAI& player = Player(1);
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> values;  // type, raw value
        bool naval;  // the weights change its worth without a port
    };
    const std::vector<Case> cases = {
        {"no value", {}, false},
        {"land types only", {{4, 1500}, {33, 2000}, {Table(0).GetInvestmentModifierIndex(), 300}}, false},
        {"naval research alone", {{investment, 250}}, true},
        {"naval research and cost among others", {{4, 1500}, {investment, -700}, {cost, 400}, {60, 100}}, true},
        {"terms beyond 32 bits", {{investment, INT32_MAX}, {cost, INT32_MIN}, {4, INT32_MAX}}, true},
    };
    for (const bool ported : {true, false}) {
        for (int32_t id : {1, 2}) Province(id).SetOwnerArea(ported ? &m_home : nullptr);
        Country(1).UpdateProvinceStatistics();
        player.UpdateModifierWeights();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ported ? ", ported" : ", unported"));
            CModifier set;
            for (const auto& [type, raw] : c.values) set.SetValue(type, CFixedPoint::FromRaw(raw));
            CModifier copy(set);
            copy.Multiply(player.GetModifierWeights());
            CAIMeasure measure(Tag1());
            const CFixedPoint expected = copy.GetCountryWorth(measure.Get());
            ASSERT_EQ(expected != set.GetCountryWorth(measure.Get()), c.naval && !ported);
            EXPECT_EQ(player.WeighedWorth(set, measure), expected);
            // The set is left as it was, and a second weighing gives the same.
            EXPECT_EQ(player.WeighedWorth(set, measure), expected);
        }
    }
}

// A land table whose two levels each bring a foot type; AAA has reached the first.
class AIUnitTypes : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        WriteTestFile("common/units/ai_test_pikes.txt", "type = infantry\n");
        WriteTestFile("common/units/ai_test_muskets.txt", "type = infantry\n");
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt", "tables = { land = { technology = { id = 0 enable = ai_test_pikes }\n"
                              "technology = { id = 1 enable = ai_test_muskets } } }\n"));
        Reach(0);
    }
    static const CTechnologyTable& Land() { return CTechnologyDatabase::GetInstance().GetTable(0); }
    static const CSubUnitDefinition& Type(int32_t level) { return *Land().GetTechnology(level).GetEnabledUnitTypes().at(0); }
    // The country's record made again of the levels up to the one given (the country was made before
    // the table was read: its record holds no level of it until merged).
    void Reach(int32_t level) {
        CTechnologyStatus& status = Country(1).GetTechnologyStatus();
        status.Recalculate();
        for (int32_t reached = 0; reached <= level; ++reached) status.Merge(Land().GetTechnology(reached));
    }
    // The types the posted changes of the preferred unit name.
    std::vector<const CSubUnitDefinition*> Preferred() {
        std::vector<const CSubUnitDefinition*> types;
        const auto posted = TakePosted();
        for (const auto* change : OfType<CChangePreferedUnit>(posted)) types.push_back(change->GetUnitType());
        return types;
    }
};

// The type of a later level is preferred once the level is reached, the weighing following the
// country's list of types as it grows; a type of the preferred type's level is not.
TEST_F(AIUnitTypes, ATypeOfALaterLevelIsPreferredOnceTheLevelIsReached) {
    Country(1).SetPreferredUnit(0, Type(0));
    CCountryAI& player = Player(1);
    TakePosted();
    player.SetPreferredUnits();
    EXPECT_TRUE(Preferred().empty());
    Reach(1);
    ASSERT_EQ(Country(1).GetTechnologyStatus().GetEnabledUnitTypes().size(), 2u);
    player.SetPreferredUnits();
    EXPECT_EQ(Preferred(), std::vector<const CSubUnitDefinition*>{&Type(1)});
    Country(1).SetPreferredUnit(0, Type(1));
    player.SetPreferredUnits();
    EXPECT_TRUE(Preferred().empty());
    // Back to the first level (as a loaded game may be): the weighing follows the shorter list.
    Reach(0);
    Country(1).SetPreferredUnit(0, Type(0));
    player.SetPreferredUnits();
    EXPECT_TRUE(Preferred().empty());
}

// The same table with two groups, and a horse of the first group at the second level.
class AIUnitTypesOfGroups : public AIUnitTypes {
protected:
    void SetUp() override {
        AIUnitTypes::SetUp();
        WriteTestFile("common/units/ai_test_west_horse.txt", "type = cavalry\ntechnology_group = west\n");
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt", "groups = { west = 1.000 east = 0.500 }\n"
                              "tables = { land = { technology = { id = 0 enable = ai_test_pikes }\n"
                              "technology = { id = 1 enable = ai_test_muskets enable = ai_test_west_horse } } }\n"));
        Reach(0);
    }
    // The technology group of the name; the null group for none.
    static const CTechnologyGroup& Group(const char* name) {
        const CTechnologyGroup* group = name ? CTechnologyDatabase::GetInstance().FindGroup(name) : nullptr;
        return group ? *group : CNullTechnologyGroup::GetInstance();
    }
};

// One player walks the cases in order, as months of play would: what it keeps of the country's types
// follows the list as it grows and shrinks, the country's group as it changes and the preferred types.
// A type is preferred when it is of a later level than its category's preferred type and of the
// country's group or of none; an empty category takes any such type.
TEST_F(AIUnitTypesOfGroups, ThePreferredTypesFollowTheListTheGroupAndThePreferredTypesFromMonthToMonth) {
    const CSubUnitDefinition& pikes = Type(0);
    const CSubUnitDefinition* muskets = Land().GetTechnology(1).GetEnabledUnitTypes().at(0);
    const CSubUnitDefinition* horse = Land().GetTechnology(1).GetEnabledUnitTypes().at(1);
    ASSERT_EQ(horse->GetCategory(), 1);
    const CSubUnitDefinition& none = CNullSubUnitDefinition::GetInstance();
    struct Case {
        const char* what;
        int32_t reached;
        const char* group;
        const CSubUnitDefinition* infantry;
        const CSubUnitDefinition* cavalry;
        std::vector<const CSubUnitDefinition*> posted;
    };
    CCountryAI& player = Player(1);
    for (const Case& c : std::initializer_list<Case>{
             {"the first level, its type preferred", 0, nullptr, &pikes, &none, {}},
             {"the second level, no group: the group's horse passed over", 1, nullptr, &pikes, &none, {muskets}},
             {"the horse's group taken", 1, "west", &pikes, &none, {muskets, horse}},
             {"another group", 1, "east", &pikes, &none, {muskets}},
             {"the horse's group again, both latest types preferred", 1, "west", muskets, horse, {}},
             {"the horse's category emptied", 1, "west", muskets, &none, {horse}},
             {"an older infantry preferred", 1, "west", &pikes, horse, {muskets}},
             {"back to the first level", 0, "west", &pikes, &none, {}},
         }) {
        SCOPED_TRACE(c.what);
        Reach(c.reached);
        Country(1).SetTechnologyGroup(Group(c.group));
        Country(1).SetPreferredUnit(0, *c.infantry);
        Country(1).SetPreferredUnit(1, *c.cavalry);
        TakePosted();
        player.SetPreferredUnits();
        EXPECT_EQ(Preferred(), c.posted);
    }
}

class AIBudget : public CAIEconomyWorld {
protected:
    // Last month's army upkeep, the income expected and the treasury.
    void SetMoney(int32_t costs, int32_t income, int32_t treasury) {
        CLedger& ledger = Builder().GetLedger();
        ledger.Reset();
        ledger.AddExpense(0, CFixedPoint(costs));
        ledger.NewMonth();
        ReadFromText(Builder(), "estimated_monthly_income = " + std::to_string(income) + ".000\ntreasury = " +
                                    std::to_string(treasury) + ".000\n");
    }
    void SetSliders(const std::vector<int32_t>& raws) {
        for (size_t index = 0; index < raws.size(); ++index)
            Builder().GetDistribution()[index]->SetValue(CFixedPoint::FromRaw(raws[index]));
    }
    // The shares of the investment posted; none when nothing is.
    std::vector<int32_t> PostedShares() {
        std::vector<int32_t> shares;
        const auto posted = TakePosted();
        for (const auto* change : OfType<CChangeInvestmentCommand>(posted))
            for (const CFixedPoint& share : change->GetShares()) shares.push_back(share.GetRaw());
        return shares;
    }
};

TEST_F(AIBudget, TheSlidersKeepTheYearsCostsAndFeedOneTechnology) {
    ASSERT_EQ(Builder().GetDistribution().size(), 3u);
    struct Case {
        const char* what;
        const char* date;
        int32_t costs, income, treasury;
        std::vector<int32_t> current, posted;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"December, a treasury above the month's costs", "1450.12.5", 10, 40, 11, {333, 333, 334}, {0, 0, 1000}},
             {"moved by 0.010 only", "1450.12.5", 10, 40, 11, {10, 0, 990}, {}},
             {"moved by 0.011", "1450.12.5", 10, 40, 11, {11, 0, 989}, {0, 0, 1000}},
             {"December, the treasury short of a month", "1450.12.5", 10, 40, 9, {0, 0, 1000}, {250, 0, 750}},
             {"January, short of the year", "1450.1.5", 10, 40, 100, {0, 0, 1000}, {250, 0, 750}},
             {"costs above the income", "1450.1.5", 50, 40, 100, {0, 0, 1000}, {1000, 0, 0}},
             {"no income and no costs, nothing in the treasury", "1450.1.5", 0, 0, 0, {0, 0, 1000}, {1000, 0, 0}},
             // A saved game may hold sliders at the ends of the fixed-point range: each is far off its share.
             {"sliders at the ends of the range", "1450.12.5", 10, 40, 11, {INT32_MIN, INT32_MAX, INT32_MIN}, {0, 0, 1000}},
         }) {
        SCOPED_TRACE(c.what);
        SetToday(c.date);
        SetMoney(c.costs, c.income, c.treasury);
        SetSliders(c.current);
        CCountryAI& player = BuilderPlayer();
        TakePosted();
        player.SetInvestment();
        EXPECT_EQ(PostedShares(), c.posted);
    }
}

// Three technology tables of two levels each, A, B and C, fed by the sliders 2, 3 and 4.
class AIResearch : public AIBudget {
protected:
    std::string TechnologyTables() const override {
        return AIBudget::TechnologyTables() + " B = { technology = { id = 0 } technology = { id = 1 } }"
                                              " C = { technology = { id = 0 } technology = { id = 1 } }";
    }
    // 5 June 1450, 40 a month to spend, every slider at 0, and each table's investment modifier (raw).
    void SetUpResearch(const std::array<int32_t, 3>& modifiers) {
        SetToday("1450.6.5");
        SetMoney(0, 40, 0);
        SetSliders({0, 0, 0, 0, 0});
        for (size_t table = 0; table < modifiers.size(); ++table)
            Builder().GetModifier().SetValue(
                CTechnologyDatabase::GetInstance().GetTable(static_cast<int32_t>(table)).GetInvestmentModifierIndex(),
                CFixedPoint::FromRaw(modifiers[table]));
    }
};

// The technology whose next level comes soonest is fed, the first of equals: a slider that could not
// come sooner even with its level today is passed over undated, one whose forecast falls before today
// (an investment modifier below 0) is not. (No level costs anything here: a forecast is today and a
// month more, with the 0.001 left over the modifier in months.)
TEST_F(AIResearch, TheTechnologyFedIsTheOneWhoseLevelComesSoonest) {
    ASSERT_EQ(Builder().GetDistribution().size(), 5u);
    struct Case {
        const char* what;
        std::array<int32_t, 3> modifiers;  // each table's investment modifier, raw
        size_t fed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"all alike", {1'000, 1'000, 1'000}, 2},
             {"the last by far the soonest", {1, 1, 1'000'000}, 4},
             {"the first and the last this year", {1'000'000, 1, 1'000'000}, 2},
             {"the middle one's forecast before today", {1'000'000, -1, 1'000'000}, 3},
             {"no investment modifier", {0, 0, 0}, 2},
             {"modifiers below 0 only", {-1'000, -1'000'000, -1}, 4},
         }) {
        SCOPED_TRACE(c.what);
        SetUpResearch(c.modifiers);
        CCountryAI& player = BuilderPlayer();
        TakePosted();
        player.SetInvestment();
        std::vector<int32_t> wanted(5, 0);
        wanted[c.fed] = 1'000;
        EXPECT_EQ(PostedShares(), wanted);
    }
}

// Table C's level costs eight years of research: at an investment modifier of 0.054 its forecast lies
// past the calendar's last year, and the date of the forecast is refused with its error line every time
// the sliders are weighed, whether or not table C could be the one fed.
class AIResearchPastTheCalendar : public AIResearch {
protected:
    std::string TechnologyTables() const override {
        return AIBudget::TechnologyTables() + " B = { technology = { id = 0 } technology = { id = 1 } }"
                                              " C = { technology = { id = 0 average_year = 1450 }"
                                              " technology = { id = 1 average_year = 1458 } }";
    }
};

TEST_F(AIResearchPastTheCalendar, AForecastPastTheCalendarLogsItsRefusalAsItsDateDoes) {
    struct Case {
        const char* what;
        std::array<int32_t, 3> modifiers;  // each table's investment modifier, raw
        size_t fed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the others come this year", {1'000'000, 1'000'000, 54}, 2},
             {"the others before today", {-1, -1, 54}, 2},
             {"no modifier for the others", {0, 0, 54}, 2},
         }) {
        SCOPED_TRACE(c.what);
        SetUpResearch(c.modifiers);
        const CDistributionSetting& slider = *Builder().GetDistribution()[4];
        CZAMDate dated;
        std::vector<std::string> expected;
        {
            const CLogLines lines(LOG_ERROR);
            slider.GetCompletionDate(dated);
            expected = lines.Get();
        }
        ASSERT_EQ(expected.size(), 1u) << "a forecast of " << *slider.GetMonthsToCompletion() << " months";
        CCountryAI& player = BuilderPlayer();
        TakePosted();
        std::vector<std::string> logged;
        {
            const CLogLines lines(LOG_ERROR);
            player.SetInvestment();
            logged = lines.Get();
        }
        EXPECT_EQ(logged, expected);
        const std::vector<int32_t> shares = PostedShares();
        if (!shares.empty()) EXPECT_EQ(shares[c.fed], 1'000);
    }
}

TEST_F(AIBudget, OneSliderMovesOneStepTheMoveThatGainsMost) {
    ASSERT_EQ(Builder().GetPolicies().size(), 2u);
    struct Case {
        int32_t rising, falling;
        std::vector<int32_t> posted;
    };
    // The liking of a slider's values does not depend on their size: from 0, the rising one up and the
    // falling one down gain alike, and the first of equal gains moves alone; at an end no step gains.
    for (const Case& c : std::initializer_list<Case>{{0, 0, {1, 0}}, {1, 0, {1, -1}}, {1, -1, {}}, {5, -5, {}}}) {
        SCOPED_TRACE(std::to_string(c.rising) + " " + std::to_string(c.falling));
        ReadFromText(Builder(), "rising = " + std::to_string(c.rising) + "\nfalling = " + std::to_string(c.falling) + "\n");
        CCountryAI& player = BuilderPlayer();
        TakePosted();
        player.ChangePolicies();
        const auto commands = TakePosted();
        std::vector<int32_t> posted;
        for (const auto* change : OfType<CChangePolicies>(commands)) posted = change->GetValues();
        EXPECT_EQ(posted, c.posted);
    }
}

// The decision passes over the steps that stay within their position's kind of values (they gain
// nothing): over every pair of positions it posts what weighing every step posts.
TEST_F(AIBudget, TheSliderMoveEqualsTheMoveFoundByWeighingEveryStep) {
    const auto weighEveryStep = [this]() {
        const auto& policies = Builder().GetPolicies();
        CModifierCountryMeasure measure(Builder().GetTag());
        size_t moved = policies.size();
        int32_t step = 0;
        float bestGain = 0.0f;
        for (size_t index = 0; index < policies.size(); ++index) {
            const CPolicy& policy = *policies[index];
            const float base = AIFloat(policy.GetCountryPreference(measure));
            for (const int32_t delta : {-1, 1}) {
                if ((delta < 0 && policy.GetPosition() < -4) || (delta > 0 && policy.GetPosition() >= 5)) continue;
                CPolicy trial(policy.GetDefinition());
                trial.SetValue(policy.GetPosition() + delta);
                const float gain = AIFloat(trial.GetCountryPreference(measure)) - base;
                if (gain > bestGain) {
                    bestGain = gain;
                    moved = index;
                    step = delta;
                }
            }
        }
        std::vector<int32_t> values;
        if (moved >= policies.size()) return values;
        for (const auto& policy : policies) values.push_back(policy->GetPosition());
        values[moved] += step;
        return values;
    };
    CCountryAI& player = BuilderPlayer();
    for (int32_t rising = -5; rising <= 5; ++rising)
        for (int32_t falling = -5; falling <= 5; ++falling) {
            SCOPED_TRACE(std::to_string(rising) + " " + std::to_string(falling));
            ReadFromText(Builder(), "rising = " + std::to_string(rising) + "\nfalling = " + std::to_string(falling) + "\n");
            TakePosted();
            player.ChangePolicies();
            const auto commands = TakePosted();
            std::vector<int32_t> posted;
            for (const auto* change : OfType<CChangePolicies>(commands)) posted = change->GetValues();
            EXPECT_EQ(posted, weighEveryStep());
        }
}

TEST_F(AIBudget, AGovernmentOfMoreWorthNeedsLessEfficiencyAndStability) {
    struct Case {
        const char* what;
        const char* stability;
        const char* reformEfficiency;
        const char* chosen;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a reform of more worth for its efficiency", "0.000", "0.400", "reform"},
             {"below stability 0", "-1.000", "0.400", nullptr},
             {"the equal one alone: better, of the same efficiency", "0.000", "0.600", nullptr},
         }) {
        SCOPED_TRACE(c.what);
        Builder().SetGovernment(Government("monarchy"));
        ReadFromText(EditGovernment("reform"), std::string("adm_efficiency = ") + c.reformEfficiency + "\n");
        ReadFromText(Builder(), std::string("stability = ") + c.stability + "\n");
        CCountryAI& player = BuilderPlayer();
        TakePosted();
        player.ChangeGovernment();
        const auto posted = TakePosted();
        std::vector<const CGovernment*> chosen;
        for (const auto* change : OfType<CChangeFoG>(posted)) chosen.push_back(change->GetGovernment());
        EXPECT_EQ(chosen, c.chosen ? std::vector<const CGovernment*>{&Government(c.chosen)}
                                   : std::vector<const CGovernment*>{});
    }
}

// --- Ideas ---

class AIIdeas : public CAIEconomyWorld {
protected:
    void SetUp() override {
        CAIEconomyWorld::SetUp();
        // The country is the revolution's target: every idea against governments is worth the most.
        GetCurrentGameState().SetRevolutionTarget(m_builderTag, false);
    }
    // The ideas of the group "war" (after the null group), in order.
    static const CIdea& Idea(int32_t index) {
        const CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
        return *ideas.GetGroup(ideas.GetGroupCount() - 1).GetIdeas().at(static_cast<size_t>(index));
    }
};

TEST_F(AIIdeas, AScoreIsCappedAt100AndTheHistoricalIdeasWeighThreeTwoThenOne) {
    ReadFromText(Builder(), "historical_ideas = { fourth third second first }\n");
    CCountryAI& player = BuilderPlayer();
    const int32_t calls = CCountryAI::GetIdeaStatistics().calls;
    // The ideas' totals so far, by their running position after the null group's idea.
    std::vector<float> before;
    for (size_t position = 1; position <= 4; ++position) {
        const auto& totals = CCountryAI::GetIdeaStatistics().totals;
        before.push_back(position < totals.size() ? totals[position] : 0.0f);
    }
    CLogLines log(LOG_AI);
    // Draws modulo 33: 32, 0, 40 (7) and 1.
    ScriptAIRandom({32, 0, 40, 1});
    TakePosted();
    player.EvaluateIdeas();
    // first: 100 + 12 x 1, second: 12 x 1, third: 12 x 2, fourth: 12 x 3.
    const int32_t worth[] = {112, 112, 124, 136};
    const int32_t drawn[] = {32, 0, 7, 1};
    ASSERT_EQ(log.Get().size(), 4u);
    for (int32_t index = 0; index < 4; ++index) {
        const float average = (before[static_cast<size_t>(index)] + 100.0f) / static_cast<float>(calls);
        std::ostringstream expected;
        expected << "Ideas: " << Builder().GetName() << " considers " << Idea(index).GetName() << " to be worth "
                 << worth[index] + drawn[index] << "(" << worth[index] << "+d33)  Average = " << average;
        EXPECT_EQ(log.Get()[static_cast<size_t>(index)].substr(0, expected.str().size()), expected.str()) << index;
    }
    EXPECT_EQ(CCountryAI::GetIdeaStatistics().calls, calls + 1);
    // 144, 112, 131, 137: the first wins, into the first free slot.
    const auto commands = TakePosted();
    const auto posted = OfType<CChangeIdea>(commands);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front()->GetIdea(), &Idea(0));
    EXPECT_EQ(posted.front()->GetSlot(), 0);
}

// A log that drops the computer player's lines changes nothing of the weighing: the same draws are
// taken, the same totals kept and the same idea chosen as with a log that keeps them.
TEST_F(AIIdeas, ALogThatDropsItsLinesLeavesTheChoiceAndTheDrawsAsTheyWere) {
    ReadFromText(Builder(), "historical_ideas = { fourth third second first }\n");
    CCountryAI& player = BuilderPlayer();
    struct SOutcome {
        const CIdea* idea = nullptr;
        std::vector<float> totals;
        int32_t next = 0;
        size_t lines = 0;
    };
    auto weigh = [&](bool kept) {
        SOutcome outcome;
        std::optional<CLogLines> log;
        if (kept) log.emplace(LOG_AI);
        else SetLogOutput(new CNullLogOutput);
        // Four draws for the four ideas, then one left over to show how many were taken.
        ScriptAIRandom({32, 0, 40, 1, 12345});
        TakePosted();
        const std::vector<float> before = CCountryAI::GetIdeaStatistics().totals;
        player.EvaluateIdeas();
        outcome.next = AIRandom();
        const std::vector<float>& after = CCountryAI::GetIdeaStatistics().totals;
        for (size_t at = 0; at < after.size(); ++at) outcome.totals.push_back(after[at] - (at < before.size() ? before[at] : 0.0f));
        const auto commands = TakePosted();
        const auto posted = OfType<CChangeIdea>(commands);
        if (posted.size() == 1) outcome.idea = posted.front()->GetIdea();
        if (log) outcome.lines = log->Get().size();
        else SetLogOutput(nullptr);
        return outcome;
    };
    const SOutcome kept = weigh(true);
    const SOutcome dropped = weigh(false);
    EXPECT_EQ(kept.lines, 4u);
    EXPECT_EQ(dropped.idea, &Idea(0));
    EXPECT_EQ(dropped.idea, kept.idea);
    EXPECT_EQ(dropped.totals, kept.totals);
    EXPECT_EQ(dropped.next, 12345);
    EXPECT_EQ(kept.next, 12345);
}

TEST_F(AIIdeas, OfEqualFinalValuesTheLaterIdeaWinsAndAHeldIdeaIsPassedOver) {
    Builder().AddIdea(Idea(1));
    CCountryAI& player = BuilderPlayer();
    CLogLines log(LOG_AI);
    ScriptAIRandom({5, 5, 5});
    TakePosted();
    player.EvaluateIdeas();
    EXPECT_EQ(log.Get().size(), 3u);
    const auto commands = TakePosted();
    const auto posted = OfType<CChangeIdea>(commands);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front()->GetIdea(), &Idea(3));
    EXPECT_EQ(posted.front()->GetSlot(), 1);
}

// --- Units, leaders and land ---

class AIForces : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        definitions_test::ReadFromText(m_weak, "type = infantry\noffensive_morale = 1\n");
        definitions_test::ReadFromText(m_strong, "type = infantry\noffensive_morale = 2\ndefensive_fire = 3\n");
    }
    // Costs of L + I against the income, I being this year's interest.
    void SetUpkeep(float ratio, int32_t interest) {
        Country(1).GetLedger().Reset();
        Country(1).GetLedger().AddExpense(15, CFixedPoint(interest));
        const float land = static_cast<float>(Country(1).GetLandMaintenanceCost(CFixedPoint(1)).GetRaw()) / 1000.0f;
        const float naval = static_cast<float>(Country(1).GetNavalMaintenanceCost(CFixedPoint(1)).GetRaw()) / 1000.0f;
        const float costs = land + naval + static_cast<float>(interest);
        // The income in thousandths that makes the ratio no less (0.9) or no more (0.89) than asked.
        const float raw = costs * 1000.0f / ratio;
        const int32_t income = static_cast<int32_t>(ratio >= 0.9f ? std::floor(raw) : std::ceil(raw));
        ReadFromText(Country(1), "estimated_monthly_income = " + CFixedPoint::FromRaw(income).ToString() + "\n");
    }
    std::vector<std::vector<uint8_t>> Disbanded() { return WireForms<CDisbandRegimentCommand>(TakePosted()); }

    CSubUnitDefinition m_weak{"ai_weak", 0};
    CSubUnitDefinition m_strong{"ai_strong", 0};
    CSubUnitDefinition m_ruined{"ai_ruined", 0};
};

TEST_F(AIForces, UpkeepFromNinetyPercentOfTheIncomeDisbandsTheWeakestRegimentFirstOnTiesNeverAtWar) {
    CArmy& first = Raise<CArmy>(1, 1, {1000, 1000}, false, &m_strong);
    CArmy& second = Raise<CArmy>(1, 1, {1000}, false, &m_weak);
    AddSubUnit(first, 1000, false, &m_weak);
    CDisbandRegimentCommand weakest(first.GetSubUnits().back().get());
    CCountryAI& player = Player(1);
    struct Case {
        const char* what;
        float ratio;
        int32_t interest;
        bool war, disbands;
    };
    for (const Case& c : std::initializer_list<Case>{{"0.89 of the income", 0.89f, 1, false, false},
                                                     {"0.90", 0.90f, 1, false, true},
                                                     {"0.90, land below a third of the rest", 0.90f, 1000, false, false},
                                                     {"0.90 at war", 0.90f, 1, true, false}}) {
        SCOPED_TRACE(c.what);
        CWar* war = c.war ? &War(1, 2) : nullptr;
        SetUpkeep(c.ratio, c.interest);
        TakePosted();
        player.DisbandForUpkeep();
        EXPECT_EQ(Disbanded(), c.disbands ? std::vector<std::vector<uint8_t>>{WireForm(weakest)}
                                          : std::vector<std::vector<uint8_t>>{});
        if (war) Peace(*war, 1);
    }
    static_cast<void>(second);
}

// Only an army out of combat gives up a regiment: with the upkeep at 0.90 of the income, an army in a
// battle keeps its own, alone or beside a navy, and the weakest regiment of an army out of combat goes
// even when a weaker one fights.
TEST_F(AIForces, OnlyAnArmyOutOfCombatGivesUpARegimentForUpkeep) {
    const std::shared_ptr<CCombat> battle = std::make_shared<CLandCombat>();
    CArmy& fighting = Raise<CArmy>(1, 1, {1000}, false, &m_weak);
    fighting.SetCombat(battle);
    CCountryAI& player = Player(1);
    struct Case {
        const char* what;
        bool navy, resting;
    };
    for (const Case& c : std::initializer_list<Case>{{"an army in a battle alone", false, false},
                                                     {"beside a navy", true, false},
                                                     {"beside an army out of combat", true, true}}) {
        SCOPED_TRACE(c.what);
        if (c.navy) Raise<CNavy>(1, 1, {1000}, false, &m_weak);
        std::optional<CDisbandRegimentCommand> weakest;
        if (c.resting) weakest.emplace(Raise<CArmy>(1, 1, {1000}, false, &m_strong).GetSubUnits().back().get());
        SetUpkeep(0.90f, 0);
        TakePosted();
        player.DisbandForUpkeep();
        EXPECT_EQ(Disbanded(), weakest ? std::vector<std::vector<uint8_t>>{WireForm(*weakest)}
                                       : std::vector<std::vector<uint8_t>>{});
    }
    fighting.ClearCombat();
}

TEST_F(AIForces, ARegimentTypeOfCombatValuesAtTheBottomOfTheRangeIsTheWeakest) {
    // A unit file may give each of the six values the least whole number there is: their sum lies
    // beyond 32 bits.
    std::string values = "type = infantry\n";
    for (const char* key : {"offensive_morale", "defensive_morale", "offensive_fire", "defensive_fire",
                            "offensive_shock", "defensive_shock"})
        values += std::string(key) + " = -2147483648\n";
    definitions_test::ReadFromText(m_ruined, values);
    ASSERT_EQ(m_ruined.GetDefensiveShock(), INT32_MIN);
    CArmy& army = Raise<CArmy>(1, 1, {1000}, false, &m_weak);
    AddSubUnit(army, 1000, false, &m_ruined);
    CDisbandRegimentCommand ruined(army.GetSubUnits().back().get());
    SetUpkeep(0.90f, 0);
    TakePosted();
    Player(1).DisbandForUpkeep();
    EXPECT_EQ(Disbanded(), std::vector<std::vector<uint8_t>>{WireForm(ruined)});
}

TEST_F(AIForces, ACapitalAreaOfFiveProvincesNeverMoves) {
    COwnerArea home;
    COwnerArea away;
    for (int32_t id : {1, 2, 5, 6, 7}) home.AddProvince(Province(id));
    Own(2, 1);
    Own(4, 1);
    for (int32_t id : {1, 2}) Province(id).SetOwnerArea(&home);
    Province(4).SetOwnerArea(&away);
    Province(4).AddCore(Tag(1), false);
    Country(1).AddOwnerArea(&home);
    Country(1).AddOwnerArea(&away);
    CCountryAI& player = Player(1);
    TakePosted();
    player.MoveCapital();
    EXPECT_TRUE(TakePostedTypes().empty());
    for (int32_t id : {1, 2, 4}) Province(id).SetOwnerArea(nullptr);
    Country(1).ClearOwnerAreas();
}

TEST_F(AIForces, ALeaderKeepsHisUnitUnlessAnotherIsWorthMoreThanAFifthMore) {
    CArmy& led = Raise<CArmy>(1, 1, {1000});
    CArmy& other = Raise<CArmy>(1, 1, {1000, 200});
    CLeader& leader = Leader(1, 2, 3);
    led.SetLeader(leader);
    CCountryAI& player = Player(1);
    // The other army at 1.2 and 1.25 times the strength of the led one.
    for (const auto& [strength, moves] : std::vector<std::pair<int32_t, bool>>{{200, false}, {250, true}}) {
        other.GetSubUnits().back()->SetStrength(CFixedPoint::FromRaw(strength));
        TakePosted();
        player.AssignLeaders();
        CAssignLeaderCommand expected(&other, leader);
        EXPECT_EQ(WireForms<CAssignLeaderCommand>(TakePosted()),
                  moves ? std::vector<std::vector<uint8_t>>{WireForm(expected)} : std::vector<std::vector<uint8_t>>{})
            << strength;
    }
}

TEST_F(AIForces, ConquistadorsAndExplorersAreGivenNoUnit) {
    Raise<CArmy>(1, 1, {1000});
    Raise<CNavy>(1, 5, {1000});
    for (int32_t type : {CLeader::Conquistador, CLeader::Explorer}) Leader(1, 5, 5).SetType(type);
    CCountryAI& player = Player(1);
    TakePosted();
    player.AssignLeaders();
    EXPECT_TRUE(WireForms<CAssignLeaderCommand>(TakePosted()).empty());
}

TEST_F(AIForces, AComputerCountrySeizesNeverBurnsAnEnemyColonyItHoldsWithItsFirstUnitThere) {
    // BBB's colony 2, held by AAA at war with BBB.
    Own(2, 2);
    Province(2).SetCitySize(CFixedPoint::FromRaw(100'000), false, false);
    Province(2).SetController(Tag(1), Today(), false);
    CWar& war = War(1, 2);
    CArmy& first = Raise<CArmy>(1, 2, {1000});
    Raise<CArmy>(1, 2, {1000});
    CCountryAI& player = Player(1);
    TakePosted();
    player.ManageColonies();
    const auto posted = TakePosted();
    ASSERT_EQ(Types(posted), std::vector<int32_t>{KEYWORD_SEIZE_COLONY});
    CSeizeColonyCommand expected(&first);
    EXPECT_EQ(WireForms<CSeizeColonyCommand>(posted), std::vector<std::vector<uint8_t>>{WireForm(expected)});
    Peace(war, 1);
}

// --- When the decisions run ---

class AISchedule : public CAIEconomyWorld {
protected:
    // The kinds of the staggered decisions' orders among those posted, in order.
    std::vector<int32_t> StaggeredOrders() {
        std::vector<int32_t> types;
        for (const int32_t type : TakePostedTypes())
            if (type == KEYWORD_CHANGE_ADVISOR || type == KEYWORD_SEIZE_COLONY || type == KEYWORD_ASSIGN_LEADER)
                types.push_back(type);
        return types;
    }
    // A trader in the pool, arrived long ago in a province of CCC.
    static void PoolTrader() {
        CAdvisor& trader = MakeAdvisor(4, "1440.1.1", 3);
        trader.UpdateModifier();
        Pools().AddAdvisor(trader);
    }
};

TEST_F(AISchedule, ACountryOfIndexNineManagesItsAdvisorsOnTheNinthNineteenthAndTwentyNinthDays) {
    CCountryTag ninth;
    while (CCountryDatabase::GetInstance().GetCount() <= 9) ninth = CCountryDatabase::GetInstance().AddCountry(
        "N" + std::to_string(CCountryDatabase::GetInstance().GetCount()) + "X");
    ASSERT_EQ(ninth.GetIndex(), 9);
    GetCurrentGameState().SetupCountries();
    CCountry& country = *ninth.GetCountry();
    country.SetIdler(&m_idler);
    Province(2).SetOwnerAndController(ninth, Today(), false);
    country.SetCapitalId(2);
    ReadFromText(country, "treasury = 100.000\n");
    PoolTrader();
    std::vector<int32_t> days;
    {
        CCountryAI player(ninth);
        country.SetAI(&player);
        for (int32_t day = 0; day < 31; ++day) {
            SetToday(("1451.1." + std::to_string(day + 1)).c_str());
            TakePosted();
            player.Think();
            if (!StaggeredOrders().empty()) days.push_back(day);
        }
        country.SetAI(nullptr);
    }
    country.SetIdler(nullptr);
    EXPECT_EQ(days, (std::vector<int32_t>{9, 19, 29}));
}

TEST_F(AISchedule, EachStaggeredDecisionRunsOnTheDaysThatShareTheCountrysRemainder) {
    // AAA, index 1: an advisor to hire, a leader to give, and BBB's colony 2 it holds at war.
    ReadFromText(Country(1), "treasury = 100.000\n");
    PoolTrader();
    Leader(1, 2, 2);
    Own(2, 2);
    Province(2).SetCitySize(CFixedPoint::FromRaw(100'000), false, false);
    Province(2).SetController(Tag(1), Today(), false);
    CWar& war = War(1, 2);
    Raise<CArmy>(1, 2, {1000});
    CCountryAI& player = Player(1);
    struct Case {
        int32_t day;
        std::vector<int32_t> orders;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, {}},
             {1, {KEYWORD_CHANGE_ADVISOR, KEYWORD_SEIZE_COLONY, KEYWORD_ASSIGN_LEADER}},
             {7, {KEYWORD_SEIZE_COLONY}},
             {11, {KEYWORD_CHANGE_ADVISOR, KEYWORD_ASSIGN_LEADER}},
             {26, {KEYWORD_ASSIGN_LEADER}}}) {
        SetToday(("1451.3." + std::to_string(c.day + 1)).c_str());
        TakePosted();
        player.Think();
        EXPECT_EQ(StaggeredOrders(), c.orders) << c.day;
    }
    Peace(war, 1);
}

TEST_F(AISchedule, TheMonthPassDecidesInItsOrderAndWeighsIdeasOnlyWithAFreeSlot) {
    ReadFromText(Builder(), "treasury = 1000.000\n");
    Province(2).SetBaseTax(CFixedPoint(3), false);
    Builder().SetGovernment(Government("monarchy"));
    CCountryAI& player = BuilderPlayer();
    const auto monthOrders = [this, &player] {
        TakePosted();
        player.MonthlyUpdate();
        std::vector<int32_t> types;
        for (const int32_t type : TakePostedTypes())
            if (type == KEYWORD_CREATE_COT || type == KEYWORD_CHANGEFOG || type == KEYWORD_CHANGE_INVESTMENT ||
                type == KEYWORD_CHANGEIDEA || type == KEYWORD_CHANGEPOLICIES)
                types.push_back(type);
        return types;
    };
    {
        CLogLines log(LOG_AI);
        EXPECT_EQ(monthOrders(), (std::vector<int32_t>{KEYWORD_CREATE_COT, KEYWORD_CHANGEFOG, KEYWORD_CHANGE_INVESTMENT,
                                                       KEYWORD_CHANGEIDEA, KEYWORD_CHANGEPOLICIES}));
        EXPECT_TRUE(log.Contains("Ideas: "));
    }
    const CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
    for (size_t index = 0; index < 2; ++index) Builder().AddIdea(*ideas.GetGroup(ideas.GetGroupCount() - 1).GetIdeas()[index]);
    ASSERT_EQ(Builder().GetFreeIdeaSlots(), 0);
    CLogLines log(LOG_AI);
    EXPECT_EQ(monthOrders(), (std::vector<int32_t>{KEYWORD_CREATE_COT, KEYWORD_CHANGEFOG, KEYWORD_CHANGE_INVESTMENT,
                                                   KEYWORD_CHANGEPOLICIES}));
    EXPECT_TRUE(log.Get().empty());
}

// A centre of trade is founded only with the founding cost (economy define 30) in the treasury: a
// treasury below it allows no province.
TEST_F(AISchedule, ACentreOfTradeIsFoundedOnlyWithItsCostInTheTreasury) {
    const int32_t cost = CDefines::GetInstance().GetEconomy(30).GetRaw();
    Province(2).SetBaseTax(CFixedPoint(3), false);
    CCountryAI& player = BuilderPlayer();
    for (const auto& [treasury, founds] :
         std::initializer_list<std::pair<int32_t, bool>>{{cost - 1, false}, {cost, true}, {cost + 500'000, true}}) {
        SCOPED_TRACE(treasury);
        ReadFromText(Builder(), "treasury = " + CFixedPoint::FromRaw(treasury).ToString() + "\n");
        TakePosted();
        player.FoundCenterOfTrade();
        const std::vector<int32_t> types = TakePostedTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), KEYWORD_CREATE_COT), founds ? 1 : 0);
    }
}

// The month pass measures the country once for all its decisions: it posts, order for order, what
// the decisions post when each is called alone (measuring for itself) in the pass's order, with the
// same draws.
TEST_F(AISchedule, TheMonthPassPostsWhatItsDecisionsPostAlone) {
    ReadFromText(Builder(), "treasury = 1000.000\n");
    Province(2).SetBaseTax(CFixedPoint(3), false);
    Builder().SetGovernment(Government("monarchy"));
    CCountryAI& player = BuilderPlayer();
    const auto wireForms = [](const std::vector<std::unique_ptr<CCommand>>& commands) {
        std::vector<std::vector<uint8_t>> forms;
        for (const auto& command : commands) forms.push_back(WireForm(*command));
        return forms;
    };
    for (const char* sliders : {"rising = 0\nfalling = 0\n", "rising = 1\nfalling = -3\n"}) {
        SCOPED_TRACE(sliders);
        ReadFromText(Builder(), sliders);
        TakePosted();
        SeedAIRandom(7, 0);
        player.MonthlyUpdate();
        const auto pass = wireForms(TakePosted());
        SeedAIRandom(7, 0);
        player.UpdateBudget(true);
        player.UpdateModifierWeights();
        player.FoundCenterOfTrade();
        player.ChangeGovernment();
        player.SetPreferredUnits();
        player.SetInvestment();
        if (Builder().GetFreeIdeaSlots() > 0) player.EvaluateIdeas();
        player.ChangePolicies();
        player.DisbandOutdatedShips();
        player.DisbandMercenaries();
        player.DisbandForUpkeep();
        player.MoveCapital();
        const auto alone = wireForms(TakePosted());
        EXPECT_FALSE(pass.empty());
        EXPECT_EQ(pass, alone);
    }
}

// The month pass over all players on the real platform, whose pool has workers: the decisions that
// read only the game run for all players at once, the rest in the players' order.
class AIMonthOnThePool : public AISchedule {
protected:
    void SetUp() override {
        AISchedule::SetUp();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    }
    void TearDown() override {
        CWorkerPool::Get().Stop();
        DestroySystemInterface();
        AISchedule::TearDown();
    }

    // What one month of the players of these countries gives: the orders posted (in order), the
    // next draw of the generator, the error lines and the computer players' lines in the order
    // logged (of the latter only that one came: their averages count every evaluation of the run),
    // and the idea evaluations counted.
    struct SMonth {
        std::vector<std::vector<uint8_t>> orders;
        int32_t nextDraw = 0;
        std::vector<std::string> log;
        int32_t ideaEvaluations = 0;
    };
    class CMonthLog final : public CLogOutput {
    public:
        explicit CMonthLog(std::vector<std::string>& lines) : m_lines(lines) {}
        void Output(uint32_t category, const std::string&, int, const std::string& text) override {
            if (category == LOG_ERROR) m_lines.push_back(text);
            if (category == LOG_AI) m_lines.push_back("(a computer player's line)");
        }

    private:
        std::vector<std::string>& m_lines;
    };
    // Money and land enough for the builder and the first three countries to decide something.
    void GiveThePlayersAMonthToPlay() {
        ReadFromText(Builder(), "treasury = 1000.000\nrising = 1\nfalling = -3\n");
        Province(2).SetBaseTax(CFixedPoint(3), false);
        Builder().SetGovernment(Government("monarchy"));
        for (int32_t index = 1; index <= 3; ++index) ReadFromText(Country(index), "treasury = 1000.000\n");
    }
    static void ExpectTheSameMonth(const SMonth& month, const SMonth& expected) {
        EXPECT_EQ(month.orders, expected.orders);
        EXPECT_EQ(month.nextDraw, expected.nextDraw);
        EXPECT_EQ(month.log, expected.log);
        EXPECT_EQ(month.ideaEvaluations, expected.ideaEvaluations);
    }
    SMonth Month(const std::vector<CCountryTag>& tags, bool onThePool) {
        std::vector<std::unique_ptr<CCountryAI>> owned;
        std::vector<CCountryAI*> players;
        for (const CCountryTag& tag : tags) {
            players.push_back(owned.emplace_back(std::make_unique<CCountryAI>(tag)).get());
            tag.GetCountry()->SetAI(players.back());
        }
        TakePosted();
        SeedAIRandom(7, 0);
        const int32_t evaluations = CCountryAI::GetIdeaStatistics().calls;
        SMonth month;
        SetLogOutput(new CMonthLog(month.log));
        if (onThePool)
            CCountryAI::RunMonthlyUpdates(players);
        else
            for (CCountryAI* player : players) player->MonthlyUpdate();
        SetLogOutput(nullptr);
        for (const auto& command : TakePosted()) month.orders.push_back(WireForm(*command));
        month.nextDraw = AIRandom();
        month.ideaEvaluations = CCountryAI::GetIdeaStatistics().calls - evaluations;
        for (const CCountryTag& tag : tags) tag.GetCountry()->SetAI(nullptr);
        return month;
    }
};

// Whatever the world, the pass on the pool posts the orders of the pass in order, order for order,
// draws as it does and logs what it logs, in the same order: a careless world's decisions that would
// log run in order (a province outside the map, whose lines come before and after the ideas' lines),
// or the whole pass does (a capital outside the map, two players of one country).
TEST_F(AIMonthOnThePool, GivesWhatThePassInOrderGives) {
    if (CWorkerPool::Get().GetThreadCount() < 2) GTEST_SKIP() << "one core: the pass runs in order";
    GiveThePlayersAMonthToPlay();
    struct Case {
        const char* world;
        int32_t outsideProvince;   // owned by the builder, or 0
        int32_t outsideCapital;    // of AAA, or 0
        bool builderTwice;
        int64_t errors;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"careful", 0, 0, false, 0},
             {"a province outside the map", 99, 0, false, 2},
             {"a capital outside the map", 0, 99, false, 1},
             {"two players of one country", 0, 0, true, 0},
         }) {
        SCOPED_TRACE(c.world);
        if (c.outsideProvince) Builder().AddOwnedProvince(c.outsideProvince);
        if (c.outsideCapital) Country(1).SetCapitalId(c.outsideCapital);
        std::vector<CCountryTag> tags{Tag(1), Tag(2), m_builderTag, Tag(3)};
        if (c.builderTwice) tags.push_back(m_builderTag);
        const SMonth inOrder = Month(tags, false);
        const SMonth onThePool = Month(tags, true);
        EXPECT_FALSE(inOrder.orders.empty());
        EXPECT_EQ(std::count_if(inOrder.log.begin(), inOrder.log.end(),
                                [](const std::string& line) { return line.find("(a computer") != 0; }),
                  c.errors);
        ExpectTheSameMonth(onThePool, inOrder);
        if (c.outsideProvince) Builder().RemoveOwnedProvince(c.outsideProvince);
        if (c.outsideCapital) Country(1).SetCapitalId(1);
    }
}

// The players of countries without provinces between them, so that each range of the loop holds one
// player with a month to play and the months run on different threads at once.
TEST_F(AIMonthOnThePool, PlayersInRangesOfTheirOwnGiveWhatThePassInOrderGives) {
    if (CWorkerPool::Get().GetThreadCount() < 2) GTEST_SKIP() << "one core: the pass runs in order";
    GiveThePlayersAMonthToPlay();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    std::vector<CCountryTag> idle;
    while (idle.size() < 9) idle.push_back(database.AddCountry("N" + std::to_string(database.GetCount()) + "X"));
    GetCurrentGameState().SetupCountries();
    std::vector<CCountryTag> tags;
    const CCountryTag playing[] = {Tag(1), Tag(2), m_builderTag, Tag(3)};
    for (size_t index = 0; index < std::size(playing); ++index) {
        tags.push_back(playing[index]);
        for (size_t gap = 0; gap < 3 && index * 3 + gap < idle.size(); ++gap) tags.push_back(idle[index * 3 + gap]);
    }
    // A province outside the map sends the builder's decisions that walk its provinces to the order,
    // between the other players' months that run apart.
    for (const int32_t outsideProvince : {0, 99}) {
        SCOPED_TRACE(outsideProvince);
        if (outsideProvince) Builder().AddOwnedProvince(outsideProvince);
        const SMonth inOrder = Month(tags, false);
        const SMonth onThePool = Month(tags, true);
        EXPECT_FALSE(inOrder.orders.empty());
        ExpectTheSameMonth(onThePool, inOrder);
        if (outsideProvince) Builder().RemoveOwnedProvince(outsideProvince);
    }
}

TEST_F(AICourt, AHiringRefusedWhenItComesChangesNothingAndIsAskedForAgain) {
    CAdvisor& candidate = Trader(3);
    Pools().AddAdvisor(candidate);
    CCountryAI& player = Player(1);
    TakePosted();
    player.ManageAdvisors();
    auto posted = TakePosted();
    ASSERT_EQ(Types(posted), std::vector<int32_t>{KEYWORD_CHANGE_ADVISOR});
    // BBB hires the advisor first; AAA's order then comes to nothing.
    Pools().RemoveAdvisor(candidate);
    Country(2).AddAdvisor(candidate);
    EXPECT_FALSE(command_test::RunIfValid(*posted.front()));
    EXPECT_EQ(Country(1).GetAdvisors().GetCount(), 0);
    Country(2).RemoveAdvisor(candidate);
    Pools().AddAdvisor(candidate);
    player.ManageAdvisors();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_CHANGE_ADVISOR});
}

}  // namespace
