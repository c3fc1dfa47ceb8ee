// Named-object triggers in the sample world at 1453.5.30: reading names, "this" and "from" and the
// "num_of_religion" block; the reference objects of the root; the tests of each kind of member with
// their edge cases (a null culture, an unknown continent, a flag that is not there, the units of
// other countries); and the line shapes, with no line where the described object is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/flags.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/tradegoods.h"
#include "diplomacy/papacy.h"
#include "logrecorder.h"
#include "map/continent.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "trigger/namedobjecttrigger.h"
#include "triggerworld.h"

using namespace trigger_test;

namespace {

// "this" and "from" take their objects from the root of the scope, so both text helpers make the
// given scope the root before they use it. They take it by value, which keeps that change away
// from the caller's scope.
class NamedObjectTriggers : public CTriggerWorld {
protected:
    // MakeRoot has to come before Evaluate, as the root is consulted during the evaluation.
    static bool Holds(const std::string& text, CEventScope scope) {
        CAndTrigger root;
        ReadTrigger(root, text);
        scope.MakeRoot();
        return root.Evaluate(scope);
    }
    // A shorter form for cases that need no from-country or from-province.
    static bool Holds(const std::string& text, const char* country, int32_t province = 0) {
        return Holds(text, CEventScope(Tag(country), province));
    }
    // The line of the block's one leaf, under a "not" when `negated`.
    static std::string Line(const std::string& text, CEventScope scope, bool negated = false) {
        // The count is checked with EXPECT because ASSERT can't be used in a function that returns
        // a value. The child is described directly, so `negated` reaches it without a "not" block
        // in between.
        CAndTrigger root;
        ReadTrigger(root, text);
        EXPECT_EQ(root.GetChildCount(), 1) << text;
        scope.MakeRoot();
        return root.GetChild(0).Describe(scope, negated, 0);
    }
    // The defaults leave the from-country at "---" and the from-province at 0, so a case names
    // just the references it tests.
    static CEventScope Scope(const char* country, int32_t province = 0, const char* from = "---", int32_t fromProvince = 0) {
        CEventScope scope(Tag(country), province);
        scope.SetFromCountry(Tag(from));
        scope.SetFromProvince(fromProvince);
        return scope;
    }
    // The pointer found is used without a check, so this and Culture are meant for names the
    // sample world has.
    static const CReligion& Religion(const char* name) { return *CReligionDatabase::GetInstance().FindReligion(name); }
    static const CCulture& Culture(const char* name) { return *CCultureDatabase::GetInstance().FindCulture(name); }
};

}  // namespace

// Three outcomes of reading have to stay apart: an object found by its name, a reference left for
// the evaluation, and a name that nothing has.
TEST_F(NamedObjectTriggers, ReadingKeepsTheObjectTheReferenceOrNothing) {
    for (const char* keyword : {"has_country_modifier", "has_province_modifier"}) {
        CLogRecorder log;
        CAndTrigger root;
        ReadTrigger(root, std::string(keyword) + " = nosuch");
        // Exactly one line is expected, and it names both the modifier and the keyword.
        EXPECT_EQ(log.Lines(LOG_ERROR),
                  std::vector<std::string>{std::string("Unknown modifier 'nosuch' referred to in ") + keyword + " trigger.\n"});
        CEventScope scope(Tag("VAL"), 1);
        // An unknown modifier makes the trigger false and leaves its line empty. The size checked
        // below shows that neither evaluating nor describing logs the error again.
        EXPECT_FALSE(root.Evaluate(scope));
        EXPECT_EQ(root.DescribeChildren(scope, false, 0), "");
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << "said once, at reading";
    }

    // One block with five triggers, reached below by their position, so the order of the text
    // matters.
    CAndTrigger root;
    ReadTrigger(root, "religion = this religion = from num_of_religion = { value = 3 } "
                      "num_of_religion = { religion = solar value = 1 value = 2 } num_of_religion = { religion = nosuch }");
    // The cast to a reference throws if the child is of another type, so it also checks what the
    // keyword makes.
    const auto& self = dynamic_cast<const CReligionTrigger&>(root.GetChild(0));
    EXPECT_TRUE(self.IsThis());
    EXPECT_FALSE(self.IsFrom());
    // No religion is stored for "this"; the flag alone says that the root's is to be used.
    EXPECT_EQ(self.GetReligion(), nullptr);
    EXPECT_TRUE(root.GetChild(1).IsFrom());
    const auto& count = dynamic_cast<const CNumOfReligionTrigger&>(root.GetChild(2));
    // A block without a religion holds the null religion, which is an object. That is not the same
    // as the null pointer an unknown name leaves, checked further down.
    EXPECT_EQ(count.GetReligion(), &CNullReligion::GetInstance());
    EXPECT_EQ(count.GetCount(), 3);
    const auto& last = dynamic_cast<const CNumOfReligionTrigger&>(root.GetChild(3));
    EXPECT_EQ(last.GetReligion(), &Religion("solar"));
    // "value" is given twice, 1 and then 2, and the later one stands.
    EXPECT_EQ(last.GetCount(), 2);
    // An unknown religion holds nowhere, even for the count 0.
    const auto& unknown = dynamic_cast<const CNumOfReligionTrigger&>(root.GetChild(4));
    // No count is given in this block, yet the trigger fails, because there is no religion to
    // count.
    EXPECT_EQ(unknown.GetReligion(), nullptr);
    CEventScope scope(Tag("VAL"));
    EXPECT_FALSE(unknown.Evaluate(scope));

    // An unknown group is the null group, which holds the null culture of the null country.
    ASSERT_FALSE(CCountryDatabase::GetInstance().GetCountry(0)->GetPrimaryCulture().IsValid());
    // A scope of no country is tested with country 0, whose primary culture is the null one, so
    // the unknown group matches it. Valdoria's culture belongs to a real group and does not.
    EXPECT_TRUE(Holds("culture_group = nosuch", CEventScope()));
    EXPECT_FALSE(Holds("culture_group = nosuch", "VAL"));
}

// Shows which object is compared when a scope has both a province and a country, and which side a
// named object is tested against.
TEST_F(NamedObjectTriggers, ThisAndFromCompareWithTheRootsObject) {
    // Valmont (1) and Valdoria's own: Solar, valdorian (westfolk); Karvan (16): Moon faith, karvani
    // (eastfolk); Holmgard (7): Solar, holmic (heartfolk).
    ASSERT_EQ(&Province(16).GetReligion(), &Religion("moon_faith"));
    // These assertions fix the sample data the table relies on; if one of them fails, the data has
    // changed, not the triggers.
    ASSERT_EQ(&Province(7).GetCulture(), &Culture("holmic"));
    ASSERT_EQ(&Country("VAL").GetPrimaryCulture(), &Culture("valdorian"));
    // Two countries with cultures of one group are needed for "culture_group = from" to hold
    // between them.
    ASSERT_EQ(&Country("TAS").GetPrimaryCulture().GetGroup(), &Culture("valdorian").GetGroup());
    struct Case {
        const char* text;
        // The scope made the root. "capital_scope" moves the test to the country's capital, while
        // "this" goes on reading this scope.
        CEventScope root;
        bool holds;
    };
    // In the first row the tested capital is Solar and the root's province Karvan is of the Moon
    // faith, so they differ. In the second row the root has no province and its country's religion
    // is taken, which is Solar too. The two Karvan rows turn this round: its capital matches
    // province 16 and not Valmont.
    for (const Case& c : std::initializer_list<Case>{
             // "religion = this" in the capital's scope takes the root province's religion first.
             {"capital_scope = { religion = this }", Scope("VAL", 16), false},
             {"capital_scope = { religion = this }", Scope("VAL"), true},
             {"capital_scope = { religion = this }", Scope("KAR", 1), false},
             {"capital_scope = { religion = this }", Scope("KAR", 16), true},
             {"religion = from", Scope("VAL", 0, "KAR"), false},
             {"religion = from", Scope("KAR", 0, "VAL", 16), true},  // the from-province before the from-country
             {"religion_group = from", Scope("VAL", 0, "HOL"), true},
             {"religion_group = this", Scope("KAR", 0), true},
             // A named religion is tested against the province when there is one.
             {"religion = solar", Scope("VAL", 16), false},
             {"religion = solar", Scope("VAL"), true},
             {"religion_group = lunar", Scope("VAL", 16), true},
             // "culture_group = this": a valid tag tests the country's primary culture, even with a
             // province; a tag "XXX" tests the province's culture.
             {"culture_group = this", Scope("VAL", 1), true},
             {"culture_group = this", Scope("VAL", 7), false},
             {"culture_group = from", Scope("XXX", 7, "---", 1), false},
             {"culture_group = from", Scope("XXX", 1, "---", 2), true},
             {"culture_group = from", Scope("VAL", 0, "TAS"), true},
             {"culture_group = from", Scope("VAL", 0, "HOL"), false},
             // A named group tests the country's primary culture, whatever the province.
             {"culture_group = westfolk", Scope("VAL", 7), true},
             {"culture_group = heartfolk", Scope("VAL", 7), false},
             {"primary_culture = this", Scope("VAL", 7), false},
             {"primary_culture = this", Scope("VAL", 1), true},
         }) {
        // The message gives the root's country and province, as several rows share one text.
        EXPECT_EQ(Holds(c.text, c.root), c.holds)
            << c.text << " in " << c.root.GetCountry().GetCode() << " " << c.root.GetProvinceId();
    }
}

// The answers depend on the scope's country, or on the world, even when a province is given.
TEST_F(NamedObjectTriggers, CountryMembersTestTheScopesOwnCountry) {
    CCountry& valdoria = Country("VAL");
    // The ruler's name is compared as a whole and with its capitals, so the rows with "bertram ii"
    // and "Bertram" must fail against this one.
    ASSERT_EQ(valdoria.GetMonarch().GetMonarchName(), "Bertram II");
    struct Case {
        const char* text;
        const char* country;
        // Province 7 has the holmic culture. The rows that use it show that "primary_culture"
        // looks at Valdoria's own culture and not at the province's.
        int32_t province;
        bool holds;
    };
    // Unknown names simply fail here. For the counted religion the sense is "at least": no
    // province follows reformed_solar, so 0 holds and 1 does not.
    for (const Case& c : std::initializer_list<Case>{
             {"primary_culture = valdorian", "VAL", 7, true},
             {"primary_culture = holmic", "VAL", 7, false},
             {"accepted_culture = tasselian", "VAL", 0, true},
             {"accepted_culture = valdorian", "VAL", 0, false},  // the primary culture is not on the list
             {"government = feudal_monarchy", "VAL", 0, true},
             {"government = nosuch", "VAL", 0, false},
             {"technology_group = western", "VAL", 0, true},
             {"technology_group = nomad", "VAL", 0, false},
             {"idea = quest_for_the_new_world", "VAL", 0, true},
             {"idea = quest_for_the_new_world", "MER", 0, false},
             {"has_ruler = \"Bertram II\"", "VAL", 0, true},
             {"has_ruler = \"bertram ii\"", "VAL", 0, false},
             {"has_ruler = Bertram", "VAL", 0, false},
             {"has_country_flag = southmark_inherited", "VAL", 0, true},
             {"has_country_flag = southmark_inherited", "MER", 0, false},
             {"is_religion_enabled = solar", "---", 0, true},
             {"is_religion_enabled = reformed_solar", "VAL", 0, false},  // from 1519
             {"is_religion_enabled = nosuch", "VAL", 0, false},
             // The provinces of the whole world count, never the scope's.
             {"num_of_religion = { religion = reformed_solar value = 0 }", "VAL", 0, true},
             {"num_of_religion = { religion = reformed_solar value = 1 }", "VAL", 0, false},
             {"num_of_religion = { religion = moon_faith value = 1 }", "VAL", 0, true},
         }) {
        EXPECT_EQ(Holds(c.text, c.country, c.province), c.holds) << c.text << " in " << c.country;
    }
    // Once the list holds the primary culture, it counts.
    valdoria.AddAcceptedCulture(Culture("valdorian"));
    // Before the culture was added the same text failed in the table, so the accepted list alone
    // decides.
    EXPECT_TRUE(Holds("accepted_culture = valdorian", "VAL"));
    valdoria.RemoveAcceptedCulture(Culture("valdorian"));

    // A flag that is not there fails, and is there afterwards, cleared; it changes no answer.
    CFlags& flags = Country("MER").GetFlags();
    // Find makes no entry itself, so the checks around the trigger do not disturb what they
    // measure.
    ASSERT_EQ(flags.Find("f"), nullptr);
    EXPECT_FALSE(Holds("has_country_flag = f", "MER"));
    // Evaluating the trigger has made the entry, with the value 0. Code that looks for a flag must
    // therefore read its value and not take its presence as an answer.
    ASSERT_NE(flags.Find("f"), nullptr);
    EXPECT_EQ(flags.Find("f")->value, 0);
    // The second evaluation finds the cleared entry and still fails.
    EXPECT_FALSE(Holds("has_country_flag = f", "MER"));
    // Province flags behave alike: the missing flag fails and is left behind with the value 0.
    EXPECT_FALSE(Holds("has_province_flag = g", "MER", 14));
    ASSERT_NE(Province(14).GetFlags().Find("g"), nullptr);
    EXPECT_EQ(Province(14).GetFlags().Find("g")->value, 0);
}

TEST_F(NamedObjectTriggers, ProvinceMembersTestTheScopesProvince) {
    // A sea zone's continent is a null pointer, which decides the row with the unknown continent
    // in province 45.
    ASSERT_EQ(Province(45).GetContinent(), nullptr);
    struct Case {
        const char* text;
        int32_t province;
        bool holds;
    };
    // An unknown continent is null as well, and null equals null, so "nosuch" holds in the sea
    // zone and fails in Valmont. Unknown trade goods and buildings have no such match and fail.
    for (const Case& c : std::initializer_list<Case>{
             {"continent = aldmark", 1, true},
             {"continent = verdania", 1, false},
             {"continent = nosuch", 45, true},  // a sea zone is on no continent
             {"continent = nosuch", 1, false},
             {"trade_goods = wine", 1, true},
             {"trade_goods = grain", 1, false},
             {"trade_goods = nosuch", 1, false},
             {"has_building = fortress", 7, true},
             {"has_building = fortress", 1, false},
             {"has_building = nosuch", 7, false},
         }) {
        EXPECT_EQ(Holds(c.text, "VAL", c.province), c.holds) << c.text << " in " << c.province;
    }
}

// The "yes" or "no" after these keywords is not used: both values give the same answer in every
// state tried here.
TEST_F(NamedObjectTriggers, UnitsAndTheCuriaWhateverTheValue) {
    // Armies of Holmgard and Karvan fight in Valmont (Valdoria's): not the owner's battle.
    std::vector<std::unique_ptr<CUnit>> units;
    // Both the unit's location and the province's list of units are set, so that each side knows
    // the other. The reference returned stays valid when the vector grows, because the vector
    // holds pointers and the unit itself does not move.
    auto arrive = [&units, this](const char* owner) -> CUnit& {
        units.push_back(std::make_unique<CArmy>());
        units.back()->SetOwner(Tag(owner));
        units.back()->SetLocation(&Province(1));
        Province(1).AddUnit(units.back().get());
        return *units.back();
    };
    // One combat object is shared by all the units that fight in it.
    auto battle = std::make_shared<CLandCombat>();
    arrive("HOL").SetCombat(battle);
    arrive("KAR").SetCombat(battle);
    for (const char* value : {"yes", "no"}) {
        const std::string text = std::string("unit_in_battle = ") + value;
        // A battle is going on in the province, but neither army belongs to Valdoria, its owner,
        // so the trigger is false for "yes" and "no" alike.
        EXPECT_FALSE(Holds(text, "VAL", 1)) << value;
        // A land combat is no siege, and without one the trigger stays false.
        EXPECT_FALSE(Holds("unit_in_siege = " + std::string(value), "VAL", 1)) << value;
    }
    CUnit& defender = arrive("VAL");
    defender.SetCombat(battle);
    // The owner's army has joined and the trigger holds. The scope is Merrow's, which has no army
    // there, so it is the province's owner that counts and not the scope's country.
    for (const char* value : {"yes", "no"}) EXPECT_TRUE(Holds(std::string("unit_in_battle = ") + value, "MER", 1)) << value;
    defender.ClearCombat();
    // Every unit leaves the combat and the province while the vector still owns it. The defender
    // has already left the combat, so for it ClearCombat runs a second time.
    for (auto& unit : units) {
        unit->ClearCombat();
        Province(1).RemoveUnit(unit.get());
    }

    CPapacy& papacy = GetCurrentGameState().GetPapacy();
    // The sample world's controller is kept and put back at the end of the test.
    const CCountryTag controller = papacy.GetController();
    papacy.SetController(CCountryTag());
    // With no controller, a scope of no country matches the empty tag, so the trigger holds even
    // with "no".
    EXPECT_TRUE(Holds("is_papal_controller = no", CEventScope()));
    EXPECT_FALSE(Holds("is_papal_controller = yes", "VAL"));
    papacy.SetController(Tag("VAL"));
    // Now that Valdoria is the controller the answers turn round: it holds for Valdoria with "no"
    // and fails for a scope of no country with "yes".
    EXPECT_TRUE(Holds("is_papal_controller = no", "VAL"));
    EXPECT_FALSE(Holds("is_papal_controller = yes", CEventScope()));
    papacy.SetController(controller);
}

TEST_F(NamedObjectTriggers, EachMemberWritesItsLineInItsShape) {
    // The names are taken from the world and the databases, so the expected lines follow the texts
    // that are loaded.
    const std::string valmont = Province(1).GetName();
    const std::string solar = Religion("solar").GetLocalizedName();
    const std::string aldmark = GetMap()->GetContinentByName("aldmark")->GetDisplayName();
    const std::string fortress = CBuildingDatabase::GetInstance().FindBuilding("fortress")->GetName();
    const std::string wine = CTradeGoodsDatabase::GetInstance().FindTradeGoods("wine")->GetLocalizedName();
    const std::string westfolk = Culture("valdorian").GetGroup().GetLocalizedName();
    struct Case {
        const char* text;
        CEventScope scope;
        bool negated;
        std::string line;
    };
    // Most lines put the wording first and the object after it, but some start with the religion
    // or the province. "primary_culture" has one wording for both senses, so its two rows expect
    // the same line. An empty string means no line at all, not even a newline.
    for (const Case& c : std::initializer_list<Case>{
             {"religion = solar", Scope("VAL"), false, Text("HAVE_RELIGION") + solar + "\n"},
             {"religion = solar", Scope("VAL"), true, Text("HAVE_NOT_RELIGION") + solar + "\n"},
             {"is_religion_enabled = solar", Scope("VAL"), false, solar + Text("IS_ENABLED") + "\n"},
             {"is_religion_enabled = solar", Scope("VAL"), true, solar + Text("IS_DISABLED") + "\n"},
             {"continent = aldmark", Scope("VAL", 1), false, valmont + Text("IS_ON_THE_CONTINET") + aldmark + "\n"},
             {"continent = aldmark", Scope("VAL", 1), true, valmont + Text("IS_NOT_ON_THE_CONTINET") + aldmark + "\n"},
             {"has_building = fortress", Scope("VAL", 1), false, "There is a " + fortress + " in " + valmont + "\n"},
             {"has_building = fortress", Scope("VAL", 1), true, "There is no " + fortress + " in " + valmont + "\n"},
             {"trade_goods = wine", Scope("VAL", 1), false, valmont + " produces " + wine + "\n"},
             {"num_of_religion = { religion = solar value = 3 }", Scope("VAL"), false,
              Text("HAVE_MORE_RELIGIONS_THAN") + "3\n"},
             {"num_of_religion = { religion = solar value = 3 }", Scope("VAL"), true,
              Text("HAVE_LESS_RELIGIONS_THAN") + "3\n"},
             {"primary_culture = valdorian", Scope("VAL"), false,
              Text("IS_NOT_PRIMARY_CULTURE") + Culture("valdorian").GetLocalizedName() + "\n"},
             {"primary_culture = valdorian", Scope("VAL"), true,
              Text("IS_NOT_PRIMARY_CULTURE") + Culture("valdorian").GetLocalizedName() + "\n"},
             // The culture described with "from" is the from-country's primary one, whatever the
             // from-province.
             {"primary_culture = from", Scope("HOL", 0, "VAL", 7), false,
              Text("IS_NOT_PRIMARY_CULTURE") + Culture("valdorian").GetLocalizedName() + "\n"},
             {"culture_group = this", Scope("VAL", 7), false, Text("HAVE_CULTURE_GROUP") + westfolk + "\n"},
             {"has_ruler = \"Bertram II\"", Scope("VAL"), true, Text("THE_RULER_IS_NOT") + "Bertram II\n"},
             {"has_country_flag = crusade", Scope("VAL"), false, Text("HAVE_COUNTRY_FLAG") + "crusade\n"},
             {"unit_in_siege = yes", Scope("VAL", 1), false, Text("HAVE_UNITS_IN_SIEGE") + "\n"},
             {"is_papal_controller = no", Scope("VAL"), true, Text("ARE_NOT_PAPAL_CONTROLLER") + "\n"},
             // No line where the described object is missing.
             {"religion = from", Scope("VAL", 0, "HOL"), false, ""},
             {"religion = this", Scope("VAL"), false, ""},
             {"religion_group = this", Scope("VAL"), false, ""},
             {"government = nosuch", Scope("VAL"), false, ""},
             {"continent = nosuch", Scope("VAL", 45), false, ""},
             {"has_building = nosuch", Scope("VAL", 1), false, ""},
             {"num_of_religion = { religion = nosuch }", Scope("VAL"), false, ""},
             {"accepted_culture = nosuch", Scope("VAL"), false, ""},
         }) {
        // The scope is passed by value, so a row's scope is not changed when Line makes it the
        // root.
        EXPECT_EQ(Line(c.text, c.scope, c.negated), c.line) << c.text << (c.negated ? " negated" : "");
    }
    // Under a "not" the negated wording, marked by the leaf's own result.
    CAndTrigger root;
    // Here the block is described as a whole, so the "not" has to pass the negation on: `false` is
    // given below and the negated wording is still expected.
    ReadTrigger(root, "NOT = { religion = solar }");
    CEventScope scope(Tag("VAL"));
    // Valdoria is Solar, so the "not" fails and the line starts with Red.
    EXPECT_EQ(root.DescribeChildren(scope, false, 0), Red + Text("HAVE_NOT_RELIGION") + solar + "\n");
}

namespace {

// Names read before their databases are, as the ideas are read: before the map, the advisor types and
// the ideas further down their file. The world is loaded in the test, after the reading.
class NamesBeforeTheirDatabases : public CTriggerWorld {
protected:
    // Hides the base's function, which would load the world before the test starts. The test calls
    // that one itself once the triggers are read.
    static void SetUpTestSuite() {}
    // Replaces the base's SetUp, which would run before the test body and so before there is a
    // world.
    void SetUp() override {}
};

}  // namespace

// The names must survive reading although nothing can be found yet, and be looked up later. The
// order is therefore fixed: check that nothing is loaded, read the triggers, load the world,
// evaluate.
TEST_F(NamesBeforeTheirDatabases, AreLookedUpOnceTheDatabasesHoldThem) {
    // These three checks make sure that the names really are unknown while they are read. With a
    // world already loaded the test would stop here instead of passing without proving anything.
    ASSERT_EQ(GetMap(), nullptr);
    ASSERT_EQ(CAdvisorTypeDatabase::GetInstance().FindAdvisorType("trader"), nullptr);
    ASSERT_EQ(CIdeaDatabase::GetInstance().FindIdea("quest_for_the_new_world"), nullptr);
    // Each text has a block of its own, so that it can be evaluated by itself in the table.
    CAndTrigger aldmark;
    ReadTrigger(aldmark, "continent = aldmark");
    CAndTrigger nowhere;
    ReadTrigger(nowhere, "continent = nosuch");
    CAndTrigger trader;
    ReadTrigger(trader, "advisor = trader");
    CAndTrigger quest;
    ReadTrigger(quest, "idea = quest_for_the_new_world");
    // The loading that was held back in the fixture. Countries, provinces and definitions may be
    // asked for only from here on, which is why no reference to them is taken earlier.
    CTriggerWorld::SetUpTestSuite();
    ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";

    CCountry& merrow = Country("MER");
    const CAdvisorType& type = *CAdvisorTypeDatabase::GetInstance().FindAdvisorType("trader");
    CAdvisor merchant;
    merchant.SetAdvisorType(type);
    // The trader is given to Merrow, so that the trigger has one country where it holds, while
    // Holmgard, without one, fails it.
    merrow.AddAdvisor(merchant);
    struct Case {
        // Refers to a block read before the loading. Reading the text again at this point would
        // find the names at once and test nothing.
        const CTrigger& trigger;
        const char* country;
        int32_t province;
        bool holds;
    };
    // "aldmark" is now found and holds in Valmont. "nosuch" is still unknown after the loading, so
    // it matches the sea zone without a continent and nothing else in the table.
    for (const Case& c : std::initializer_list<Case>{
             {aldmark, "VAL", 1, true},
             {aldmark, "VAL", 45, false},  // a sea zone is on no continent
             {nowhere, "VAL", 45, true},
             {nowhere, "VAL", 1, false},
             {trader, "MER", 0, true},
             {trader, "HOL", 0, false},
             {quest, "VAL", 0, true},
             {quest, "MER", 0, false},
         }) {
        CEventScope scope(Tag(c.country), c.province);
        EXPECT_EQ(c.trigger.Evaluate(scope), c.holds) << Shape(c.trigger) << " in " << c.country << " " << c.province;
    }
    CEventScope scope(Tag("MER"));
    // Describing looks the name up as well: the line has the name of the type that was loaded
    // after the reading.
    EXPECT_EQ(trader.GetChild(0).Describe(scope, false, 0), Text("HAVE_A") + type.GetName() + "\n");
    // Takes the advisor from the country again while `merchant` still exists.
    merrow.RemoveAdvisor(merchant);
}
