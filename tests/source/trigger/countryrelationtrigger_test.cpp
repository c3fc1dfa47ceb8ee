// Country-relation triggers: the tag and the "relation" block as read, the five ways to the target
// ("this" and "from" in roots with and without a valid country), the tests on the scope country's
// status record in the sample world at 1453.5.30, tags read before the countries list, and the lines
// with the name behind or in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logrecorder.h"
#include "trigger/countryrelationtrigger.h"
#include "triggerworld.h"

using namespace trigger_test;

namespace {

class CountryRelationTriggers : public CTriggerWorld {
protected:
    // Whether the block holds in a root scope of the country, province and from-country.
    static bool Holds(const std::string& text, const char* country, int32_t province = 0, const char* from = "---") {
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope scope(Tag(country), province);
        scope.SetFromCountry(Tag(from));
        return root.Evaluate(scope);
    }
    static std::string Line(const std::string& text, const char* country, bool negated) {
        CAndTrigger root;
        ReadTrigger(root, text);
        EXPECT_EQ(root.GetChildCount(), 1) << text;
        CEventScope scope(Tag(country));
        return root.GetChild(0).Describe(scope, negated, 0);
    }
    static std::string Name(const char* code) { return Tag(code).GetName(); }
};

}  // namespace

TEST_F(CountryRelationTriggers, ReadingTheTagAndTheRelationBlock) {
    struct Case {
        const char* text;
        int32_t threshold;
        const char* target;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"relation = { who = HOL value = 10 value = 20 }", 20, "HOL"},
             {"relation = { who = HOL value = 50.5 }", 50, "HOL"},
             {"relation = { value = x50 who = MER who = HOL }", 0, "HOL"},
             {"relation = { who = { HOL } odd = 3 value = -200 }", -200, "---"},
             {"relation = { }", 0, "---"},
         }) {
        CAndTrigger root;
        ReadTrigger(root, c.text);
        ASSERT_EQ(root.GetChildCount(), 1) << c.text;
        const auto& relation = dynamic_cast<const CRelationTrigger&>(root.GetChild(0));
        EXPECT_EQ(relation.GetThreshold(), c.threshold) << c.text;
        EXPECT_EQ(relation.GetTarget(CEventScope(Tag("VAL"))), Tag(c.target)) << c.text;
    }
    // "this" and "from" set their flags; "exists" reads them as letters.
    CAndTrigger root;
    ReadTrigger(root, "tag = this war_with = from exists = this exists = from");
    EXPECT_TRUE(root.GetChild(0).IsThis());
    EXPECT_TRUE(root.GetChild(1).IsFrom());
    for (int32_t i : {2, 3}) {
        EXPECT_FALSE(root.GetChild(i).IsThis() || root.GetChild(i).IsFrom());
        EXPECT_EQ(dynamic_cast<const CCountryRelationTrigger&>(root.GetChild(i)).GetTarget(CEventScope(Tag("VAL"))),
                  CCountryTag());
    }
}

TEST_F(CountryRelationTriggers, ThisAndFromNameTheTargetInTheirWays) {
    // Holmgard (7) is Holmgard's, Valmont (1) Valdoria's.
    ASSERT_EQ(Province(7).GetOwner(), Tag("HOL"));
    ASSERT_FALSE(Tag("XXX").IsValid());
    struct Case {
        const char* text;
        const char* country;
        int32_t province;
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{
             // "owned_by = this" in a root without a valid country: the owner of the root's province.
             {"owned_by = this", "XXX", 7, true},
             {"owned_by = this", "VAL", 7, false},
             // "tag = this": the root's own tag as stored.
             {"tag = this", "XXX", 7, true},
             {"HOL = { tag = this }", "XXX", 7, false},
             {"HOL = { tag = this }", "HOL", 7, true},
             // "tag" compares indices: an unknown tag is index 0.
             {"tag = XYZ", "XXX", 0, true},
             {"tag = XYZ", "---", 0, true},
             {"tag = XYZ", "VAL", 0, false},
             {"tag = val", "VAL", 0, true},
             // "owned_by" and "controlled_by" need a province, whatever the target.
             {"owned_by = XYZ", "VAL", 0, false},
             {"controlled_by = XYZ", "VAL", 0, false},
             {"owned_by = XXX", "VAL", 32, true},  // Ashwood has no owner
             {"controlled_by = HOL", "VAL", 7, true},
             // "exists" takes letters only; "this" is no country.
             {"exists = HOL", "VAL", 0, true},
             {"exists = LOR", "VAL", 0, false},
             {"exists = this", "VAL", 0, false},
         }) {
        EXPECT_EQ(Holds(c.text, c.country, c.province), c.holds) << c.text << " in " << c.country << " " << c.province;
    }

    // "owned_by = from" reads the from-country of the scope it is evaluated in, "war_with = from" the
    // root's: the rebels, with whom everyone is at war.
    ASSERT_FALSE(Country("VAL").IsAtWarWith(Tag("MER")));
    CAndTrigger ownedBy;
    ReadTrigger(ownedBy, "owned_by = from");
    CAndTrigger warWith;
    ReadTrigger(warWith, "war_with = from");
    CEventScope root(Tag("VAL"), 7);
    root.SetFromCountry(Tag("REB"));
    CEventScope inner(root);
    inner.SetFromCountry(Tag("HOL"));
    EXPECT_TRUE(ownedBy.Evaluate(inner));
    EXPECT_FALSE(ownedBy.Evaluate(root));
    EXPECT_TRUE(warWith.Evaluate(inner));
    root.SetFromCountry(Tag("MER"));
    EXPECT_FALSE(warWith.Evaluate(inner));
}

TEST_F(CountryRelationTriggers, TheRelationValueIsAtLeastTheThresholdTimesAThousand) {
    CDiplomacyStatus& status = Country("VAL").GetRelation(Tag("HOL"));
    const CFixedPoint value = status.GetValue();
    struct Case {
        int32_t raw;
        const char* text;
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{
             {50'000, "relation = { who = HOL value = 50 }", true},
             {49'999, "relation = { who = HOL value = 50 }", false},
             {-200'000, "relation = { who = HOL value = -200 }", true},
             {-200'000, "relation = { who = HOL value = -199 }", false},
             {200'000, "relation = { who = HOL value = 2147483647 }", false},
         }) {
        status.SetValue(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(Holds(c.text, "VAL"), c.holds) << c.text << " at " << c.raw;
    }
    // "who = this" in a root of "XXX" names the controller of the root's province (Holmgard, 7): the
    // evaluated scope's country is Valdoria.
    status.SetValue(CFixedPoint(10));
    ASSERT_EQ(Country("VAL").GetRelation(CCountryTag()).GetValue(), CFixedPoint());
    CAndTrigger relation;
    ReadTrigger(relation, "relation = { who = this value = 5 }");
    CEventScope root(Tag("XXX"), 7);
    CEventScope inner(root);
    inner.SetCountry(Tag("VAL"));
    EXPECT_TRUE(relation.Evaluate(inner));
    CEventScope own(Tag("VAL"), 7);
    EXPECT_FALSE(relation.Evaluate(own));  // Valdoria's relation with itself
    status.SetValue(value);
}

TEST_F(CountryRelationTriggers, StatusMembersReadTheScopeCountrysRecord) {
    CCountry& valdoria = Country("VAL");
    CDiplomacyStatus& status = valdoria.GetRelation(Tag("MER"));
    ASSERT_FALSE(status.IsAtWar());
    const CZAMDate lastWar = status.GetLastWarDate();
    // Merrow's record of Valdoria keeps no date of the history's Calder Feud here: only whose record is
    // read is asked.
    CDiplomacyStatus& merrows = Country("MER").GetRelation(Tag("VAL"));
    const CZAMDate merrowsLastWar = merrows.GetLastWarDate();
    merrows.SetLastWarDate(CZAMDate());
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate today = game.GetCurrentDate();
    // A truce from the day the war ended, for 1824 days after it.
    struct Case {
        int64_t daysLater;
        bool truce;
    };
    for (const Case& c : std::initializer_list<Case>{{0, true}, {1824, true}, {1825, false}}) {
        status.SetLastWarDate(today);
        CZAMDate date = today;
        date.AddDays(c.daysLater);
        game.SetCurrentDate(date);
        EXPECT_EQ(Holds("truce_with = MER", "VAL"), c.truce) << c.daysLater;
        EXPECT_FALSE(Holds("truce_with = VAL", "MER")) << "Merrow's own record is not read";
    }
    game.SetCurrentDate(today);
    status.SetLastWarDate(lastWar);
    merrows.SetLastWarDate(merrowsLastWar);

    Ally("VAL", "MER");
    struct Member {
        const char* text;
        const char* country;
        bool holds;
    };
    for (const Member& c : std::initializer_list<Member>{
             {"alliance_with = MER", "VAL", true},
             {"alliance_with = HOL", "VAL", false},
             {"marriage_with = TAS", "VAL", true},
             {"vassal_of = HOL", "BRN", true},
             {"vassal_of = KAR", "BRN", false},
             {"war_with = REB", "VAL", true},
             {"war_with = MER", "VAL", false},
         }) {
        EXPECT_EQ(Holds(c.text, c.country), c.holds) << c.text << " in " << c.country;
    }

    // Karvan takes Corvel (2) from Valdoria and counts its neighbours anew; Valdoria has not yet: the
    // target's flags are read.
    ASSERT_FALSE(Country("VAL").IsNeighbour(Tag("KAR").GetIndex()));
    Province(2).SetOwner(Tag("KAR"), DEFAULT_START_DATE, false, false);
    Country("KAR").UpdateProvinceStatistics();
    ASSERT_TRUE(Country("KAR").IsNeighbour(Tag("VAL").GetIndex()));
    EXPECT_TRUE(Holds("neighbour = KAR", "VAL"));
    EXPECT_FALSE(Holds("neighbour = VAL", "KAR"));
    Province(2).SetOwner(Tag("VAL"), DEFAULT_START_DATE, false, false);
    UpdateStatistics();
    EXPECT_FALSE(Holds("neighbour = KAR", "VAL"));

    // Loranth owns nothing; its capital, South Kestrel (44), is Kestrel's, but not its capital (43).
    ASSERT_TRUE(Country("LOR").GetOwnedProvinces().empty());
    ASSERT_EQ(Province(44).GetOwner(), Tag("KES"));
    ASSERT_EQ(Country("KES").GetCapitalId(), 43);
    struct Core {
        int32_t province;
        const char* text;
        const char* country;
        bool holds;
    };
    for (const Core& c : std::initializer_list<Core>{{44, "is_possible_vassal = LOR", "KES", true},
                                                    {44, "is_possible_vassal = LOR", "VAL", false},
                                                    {44, "is_possible_vassal = this", "KES", false},
                                                    {43, "is_possible_vassal = LOR", "KES", false}}) {
        Province(c.province).AddCore(Tag("LOR"), false);
        EXPECT_EQ(Holds(c.text, c.country), c.holds) << c.text << " in " << c.country << ", core on " << c.province;
        Province(c.province).RemoveCore(Tag("LOR"), false);
    }

    // Without terra incognita every country is known; with it, the target's capital must be.
    const bool terraIncognita = game.IsTerraIncognita();
    game.SetTerraIncognita(false);
    EXPECT_TRUE(Holds("knows_country = OKH", "KES"));
    EXPECT_TRUE(Holds("knows_country = XYZ", "KES"));
    game.SetTerraIncognita(true);
    EXPECT_EQ(Holds("knows_country = HOL", "VAL"), Province(7).IsDiscoveredBy(Tag("VAL")));
    EXPECT_FALSE(Holds("knows_country = XYZ", "VAL"));  // the null country has no capital
    game.SetTerraIncognita(terraIncognita);
}

TEST_F(CountryRelationTriggers, EachLineNamesTheTargetBehindOrInFront) {
    struct Case {
        const char* text;
        bool negated;
        std::string line;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"war_with = HOL", false, Text("IS_AT_WAR_WITH") + Name("HOL") + "\n"},
             {"war_with = HOL", true, Text("IS_AT_PEACE_WITH") + Name("HOL") + "\n"},
             {"tag = HOL", true, Text("IS_NOT") + Name("HOL") + "\n"},
             {"exists = HOL", false, Name("HOL") + Text("EXISTS") + "\n"},
             {"exists = HOL", true, Name("HOL") + Text("DOSNT_EXISTS") + "\n"},
             {"is_possible_vassal = LOR", false, Name("LOR") + Text("IS_A_POSSIBLE_VASSAL") + "\n"},
             {"is_possible_vassal = LOR", true, Name("LOR") + Text("IS_NOT_A_POSSIBLE_VASSAL") + "\n"},
             {"alliance_with = MER", true, Text("HAVE_N0T_ALLIANCE_WITH") + Name("MER") + "\n"},
             {"trade_agreement_with = MER", false, Text("HAVE_ROYAL_MARRIAGE_WITH") + Name("MER") + "\n"},
             {"trade_agreement_with = MER", true, Text("HAVE_N0T_ROYAL_MARRIAGE_WITH") + Name("MER") + "\n"},
             {"trade_embargo_by = MER", true, Text("HAVE_N0_TRADE_EMBARGO_BY") + Name("MER") + "\n"},
             {"relation = { who = KAR value = 10 }", false, Text("HAVE_DIPLOMATIC_RELATION_WITH") + Name("KAR") + "\n"},
             {"owned_by = this", false, Text("OWNS") + Name("VAL") + "\n"},
             {"casus_belli = this", true, Text("HAVE_NOT_CASUS_BELLI_AGAINST") + Name("VAL") + "\n"},
         }) {
        EXPECT_EQ(Line(c.text, "VAL", c.negated), c.line) << c.text << (c.negated ? " negated" : "");
    }
    // Under a "not" the negated wording, marked by the leaf's own result: Valdoria is not at war with
    // Holmgard, which is what the "not" asks.
    CAndTrigger root;
    ReadTrigger(root, "NOT = { war_with = HOL }");
    CEventScope scope(Tag("VAL"));
    EXPECT_EQ(root.DescribeChildren(scope, false, 0), Green + Text("IS_AT_PEACE_WITH") + Name("HOL") + "\n");
}

namespace {

// Tags read while the country database holds only the null country, as the ideas are read.
class TagsBeforeTheCountries : public testing::Test {
protected:
    void TearDown() override { CCountryDatabase::Release(); }
};

}  // namespace

TEST_F(TagsBeforeTheCountries, AreLookedUpOnceTheCountriesAreLoaded) {
    CCountryDatabase::Release();
    CAndTrigger before;
    ReadTrigger(before, "OR = { tag = VAL tag = XYZ owned_by = VAL }");
    CAndTrigger unknownBefore;
    ReadTrigger(unknownBefore, "tag = XYZ");
    // Evaluated before any country exists: nothing is kept yet.
    CEventScope empty;
    EXPECT_TRUE(unknownBefore.Evaluate(empty));
    CCountryDatabase& countries = CCountryDatabase::GetInstance();
    const CCountryTag merrow = countries.AddCountry("MER");
    const CCountryTag valdoria = countries.AddCountry("VAL");
    CAndTrigger valdoriaAfter;
    ReadTrigger(valdoriaAfter, "tag = VAL");
    CAndTrigger unknownAfter;
    ReadTrigger(unknownAfter, "tag = XYZ");
    struct Case {
        const CTrigger& trigger;
        CCountryTag scope;
        bool holds;
    };
    const CTrigger& valdoriaBefore = before.GetChild(0).GetChild(0);
    for (const Case& c : std::initializer_list<Case>{{valdoriaBefore, valdoria, true},
                                                    {valdoriaBefore, merrow, false},
                                                    {valdoriaAfter, valdoria, true},
                                                    {valdoriaAfter, merrow, false},
                                                    {unknownBefore, CCountryTag(), true},
                                                    {unknownBefore, valdoria, false},
                                                    {unknownAfter, CCountryTag(), true},
                                                    {unknownAfter, merrow, false}}) {
        CEventScope scope(c.scope);
        EXPECT_EQ(c.trigger.Evaluate(scope), c.holds) << c.scope.GetCode();
    }
}
