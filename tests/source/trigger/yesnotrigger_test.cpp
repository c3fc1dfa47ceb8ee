// Yes/no triggers in the sample world at 1453.5.30: the value, the comparison with the state and the
// "yes only" members, province members without a province, the wording by value and negation (with
// "port"'s keys the other way round and the province's name behind or in front), and the two members
// that depend on the date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/advisor.h"
#include "definitions/defines.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/war.h"
#include "logrecorder.h"
#include "relations.h"
#include "map/centeroftrade.h"
#include "triggerworld.h"

using namespace trigger_test;

namespace {

class YesNoTriggers : public CTriggerWorld {
protected:
    // Whether the block holds in the scope of the country and province.
    static bool Holds(const std::string& text, const char* country, int32_t province = 0) {
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope scope(Tag(country), province);
        return root.Evaluate(scope);
    }
    // The line of the block's one leaf, under a "not" when `negated`.
    static std::string Line(const std::string& text, const char* country, int32_t province, bool negated) {
        CAndTrigger root;
        ReadTrigger(root, text);
        EXPECT_EQ(root.GetChildCount(), 1) << text;
        CEventScope scope(Tag(country), province);
        return root.GetChild(0).Describe(scope, negated, 0);
    }
};

}  // namespace

TEST_F(YesNoTriggers, OnlyTheWordYesIsYes) {
    struct Case {
        const char* value;
        bool yes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"yes", true}, {"no", false}, {"1", false}, {"\"yes\"", false}, {"yesterday", false}, {"this", false}}) {
        for (bool lucky : {true, false}) {
            Country("VAL").SetLuck(lucky);
            CLogRecorder log;
            EXPECT_EQ(Holds(std::string("luck = ") + c.value, "VAL"), lucky == c.yes) << c.value << " " << lucky;
            EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>()) << c.value;
        }
    }
    Country("VAL").SetLuck(false);
}

TEST_F(YesNoTriggers, TheStateIsComparedWithTheValueOrOnlyAYesCounts) {
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryTag player = game.GetPlayerTag();
    const int32_t controller = game.GetController(Tag("VAL"));
    game.SetController(Tag("VAL"), CONTROLLER_LOCAL_HUMAN);
    ASSERT_TRUE(game.IsAIControlled(Tag("MER")));
    CAdvisor advisor;
    Country("MER").AddAdvisor(advisor);
    ASSERT_EQ(Country("VAL").GetAdvisors().GetCount(), 0);
    // The centre of trade that Valmont (1) belongs to lies in another province; Merrow's (14) in Merrow.
    ASSERT_NE(Province(1).GetCenterOfTrade(), nullptr);
    ASSERT_NE(Province(1).GetCenterOfTrade()->GetLocation(), &Province(1));
    ASSERT_EQ(Province(14).GetCenterOfTrade()->GetLocation(), &Province(14));
    struct Case {
        const char* text;
        const char* country;
        int32_t province;
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"ai = no", "VAL", 0, true},  // the human's country
             {"ai = yes", "VAL", 0, false},
             {"ai = no", "MER", 0, false},  // run by the computer
             {"ai = yes", "MER", 0, true},
             {"cot = no", "VAL", 1, true},
             {"cot = yes", "VAL", 1, false},
             {"cot = yes", "VAL", 14, true},
             {"cot = no", "VAL", 14, false},
             {"has_advisor = no", "MER", 0, true},  // yes only: "no" asks for an advisor too
             {"has_advisor = yes", "MER", 0, true},
             {"has_advisor = no", "VAL", 0, false},
             {"has_advisor = yes", "VAL", 0, false},
             {"hre = yes", "VAL", 7, true},  // Holmgard is in the empire, Valmont not
             {"hre = no", "VAL", 1, true},
             {"is_emperor = yes", "HOL", 0, true},
             {"is_emperor = no", "VAL", 0, true},
             {"revolution_target_exists = yes", "VAL", 0, true},
             {"is_revolution_target = yes", "ARV", 0, true},
             {"is_revolution_target = yes", "VAL", 0, false},
         }) {
        EXPECT_EQ(Holds(c.text, c.country, c.province), c.holds) << c.text << " " << c.country << " " << c.province;
    }
    Country("MER").RemoveAdvisor(advisor);
    game.SetController(Tag("VAL"), controller);
    game.SetPlayerTag(player);
}

TEST_F(YesNoTriggers, ProvinceMembersFailWithoutAProvinceWhateverTheValue) {
    ASSERT_TRUE(Province(1).HasPort());
    for (const char* keyword : {"port", "cot", "is_colony", "has_siege", "hre", "has_empty_adjacent_province"}) {
        for (const char* value : {"yes", "no"}) {
            const std::string text = std::string(keyword) + " = " + value;
            for (int32_t province : {0, -3}) {
                CLogRecorder log;
                EXPECT_FALSE(Holds(text, "VAL", province)) << text << " in " << province;
                // No province, and so no neighbour, was looked up.
                EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>()) << text << " in " << province;
            }
        }
    }
    // With the province the value counts again.
    EXPECT_TRUE(Holds("port = yes", "VAL", 1));
    EXPECT_TRUE(Holds("is_colony = no", "VAL", 1));
    // Nobody around Frostwood (31) reads "NAT".
    EXPECT_FALSE(Holds("has_empty_adjacent_province = yes", "VAL", 31));
}

TEST_F(YesNoTriggers, ARevolutionTargetExistsOrNotInEveryScope) {
    const CCountryTag target = GetCurrentGameState().GetRevolutionTarget();
    ASSERT_TRUE(target.IsValid());
    const std::vector<std::pair<const char*, int32_t>> scopes = {{"VAL", 0}, {"HOL", 7}, {"---", 0}, {"KAR", -3}};
    for (const auto& [country, province] : scopes) {
        EXPECT_TRUE(Holds("revolution_target_exists = yes", country, province)) << country;
        EXPECT_FALSE(Holds("revolution_target_exists = no", country, province)) << country;
    }
    for (const char* none : {"---", "XXX"}) {
        GetCurrentGameState().SetRevolutionTarget(CCountryDatabase::GetInstance().FindTag(none), false);
        for (const auto& [country, province] : scopes)
            EXPECT_TRUE(Holds("revolution_target_exists = no", country, province)) << none << " " << country;
    }
    GetCurrentGameState().SetRevolutionTarget(target, false);
}

TEST_F(YesNoTriggers, TheKeyFollowsTheValueAndTheNegation) {
    struct Case {
        const char* text;
        bool negated;
        std::string line;
    };
    const std::string holmgard = Province(7).GetName();
    for (const Case& c : std::initializer_list<Case>{
             {"war = no", false, Text("ATPEACE") + "\n"},
             {"war = no", true, Text("ATWAR") + "\n"},
             {"war = yes", false, Text("ATWAR") + "\n"},
             {"wartax = yes", true, Text("HAVNTWARTAXES") + "\n"},
             {"hre = no", false, Text("IS_NOT_PART_OF_HRE") + "\n"},
             {"hre = no", true, Text("IS_PART_OF_HRE") + "\n"},
             {"hre = yes", false, Text("IS_PART_OF_HRE") + "\n"},
             // Yes only: the wording follows the negation alone.
             {"has_advisor = no", false, Text("HAVE_ADVISOR") + "\n"},
             {"has_advisor = yes", true, Text("DO_NOT_HAVE_ADVISOR") + "\n"},
             // "port" the other way round.
             {"port = yes", false, Text("HAVE_NOT_A_IN") + holmgard + "\n"},
             {"port = no", false, Text("HAVE_A_PORT_IN") + holmgard + "\n"},
             {"port = no", true, Text("HAVE_NOT_A_IN") + holmgard + "\n"},
             {"cot = yes", false, Text("HAVE_A_COT_IN") + holmgard + "\n"},
             {"has_siege = no", false, Text("HAVE_NOT_SIEGE_IN") + holmgard + "\n"},
             {"is_colony = yes", false, holmgard + Text("IS_A_COLONY") + "\n"},
             {"is_colony = yes", true, holmgard + Text("IS_NOT_A_COLONY") + "\n"},
         }) {
        EXPECT_EQ(Line(c.text, "VAL", 7, c.negated), c.line) << c.text << (c.negated ? " negated" : "");
    }
    // Without a province the line names province 0.
    EXPECT_EQ(Line("has_siege = yes", "VAL", 0, false), Text("HAVE_SIEGE_IN") + Province(0).GetName() + "\n");
}

TEST_F(YesNoTriggers, AFailedProvinceMemberIsMarkedAsMetUnderANot) {
    CAndTrigger root;
    ReadTrigger(root, "NOT = { port = yes }");
    CEventScope scope(Tag("VAL"));
    EXPECT_TRUE(root.Evaluate(scope));
    EXPECT_EQ(root.DescribeChildren(scope, false, 0), Green + Text("HAVE_A_PORT_IN") + Province(0).GetName() + "\n");
}

namespace {

// The war taxes and bankruptcy by date: the world's date moves, so the suite has its own world.
class YesNoTriggerDates : public YesNoTriggers {
protected:
    static void SetDate(const char* date) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(date))); }
};

}  // namespace

TEST_F(YesNoTriggerDates, BankruptcyAndWarTaxesLastTheirDefinedPeriods) {
    // Economy define 8: years of bankruptcy; 9: months of war taxes.
    ASSERT_EQ(CDefines::GetInstance().GetEconomy(8), CFixedPoint(5));
    ASSERT_EQ(CDefines::GetInstance().GetEconomy(9), CFixedPoint(12));
    CCountry& karvan = Country("KAR");
    SetDate("1450.1.1");
    karvan.DeclareBankruptcy();
    struct Case {
        const char* date;
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{{"1454.12.31", true}, {"1455.1.1", true}, {"1455.1.2", false}}) {
        SetDate(c.date);
        EXPECT_EQ(Holds("is_bankrupt = yes", "KAR"), c.holds) << c.date;
        EXPECT_EQ(Holds("is_bankrupt = no", "KAR"), !c.holds) << c.date;
        EXPECT_EQ(karvan.IsBankrupt(), c.holds) << c.date;
    }

    SetDate("1450.3.1");
    CWar* war = DeclareWar(Tag("VAL"), Tag("MER"), CZAMDate(std::string("1450.3.1")));
    ASSERT_NE(war, nullptr);
    CCountry& valdoria = Country("VAL");
    ASSERT_TRUE(valdoria.IsAtWar());
    valdoria.RaiseWarTaxes();
    for (const Case& c : std::initializer_list<Case>{{"1451.2.28", true}, {"1451.3.1", true}, {"1451.3.2", false}}) {
        SetDate(c.date);
        EXPECT_EQ(Holds("wartax = yes", "VAL"), c.holds) << c.date;
        EXPECT_EQ(valdoria.HasWarTaxes(), c.holds) << c.date;
    }
    // At peace the taxes no longer count.
    SetDate("1451.3.1");
    war->RemoveAttacker(Tag("VAL"));
    ASSERT_FALSE(valdoria.IsAtWar());
    EXPECT_FALSE(Holds("wartax = yes", "VAL"));
    EXPECT_TRUE(Holds("wartax = no", "VAL"));
}
