// Scope triggers in the sample world at 1453.5.30: blocks under scope words, province numbers and
// tags, the neighbour blocks, their descriptions, the random draws of "ally", which trees change
// nothing when evaluated, and the sample data's triggers (triggered modifiers, spy actions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "definitions/idea.h"
#include "definitions/religion.h"
#include "definitions/spies.h"
#include "definitions/triggeredmodifier.h"
#include "logrecorder.h"
#include "triggerworld.h"

using namespace trigger_test;

namespace {

// Runs small script texts against the sample world. Holds and Describe each parse a text into a
// new CAndTrigger and then ask it in a scope built from a country tag and a province id, so the
// triggers of one text are joined by "and". Most tests walk a table of such texts with the
// expected answer. Others use the same scopes on triggers that the sample data has already loaded,
// after setting the country values those triggers look at.
class ScopeTriggers : public CTriggerWorld {
protected:
    // Whether the block holds in the scope of the country and province.
    static bool Holds(const std::string& text, const char* country, int32_t province) {
        // A new root for each call keeps children of an earlier text out of this one. An empty
        // text leaves it without children.
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope scope(Tag(country), province);
        return root.Evaluate(scope);
    }
    // The result holds the lines of the root's children only; the root "and" adds no line of its
    // own. In the expected texts a first line starts at the margin and the children of a scope
    // word are set in by three blanks.
    static std::string Describe(const std::string& text, const char* country, int32_t province) {
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope scope(Tag(country), province);
        return root.DescribeChildren(scope, false, 0);
    }
    // The line for a tag trigger that is not negated, without its colour. Under NOT the text is
    // IS_NOT instead, so those rows spell the line out themselves.
    static std::string Is(const char* code) { return Text("IS") + Tag(code).GetName() + "\n"; }
};

}  // namespace

TEST_F(ScopeTriggers, ABlockHoldsWhenItsChildrenHoldInTheScopeItNames) {
    struct Case {
        const char* text;
        bool holds;  // for VAL in Holmgard (7, owned by HOL)
    };
    // The list type is written out because nested braces alone give the range-for no type to
    // deduce. Rows often come in pairs that differ in one tag, so a block that ignored its
    // children would fail one of the two. With "12 = { owner = { tag = HOL } }" the scope first
    // moves to province 12, then to that province's owner, and only then is the tag compared.
    for (const Case& c : std::initializer_list<Case>{
             {"owner = { tag = HOL }", true},
             {"owner = { tag = VAL }", false},
             {"controller = { tag = HOL }", true},
             {"KAR = { tag = KAR }", true},
             {"this = { tag = VAL }", true},
             {"owner = { this = { tag = VAL } }", true},  // "this" is the root at every depth
             {"12 = { owner = { tag = HOL } }", true},
             {"capital_scope = { owner = { tag = VAL } }", true},
             {"emperor = { tag = HOL }", true},
             {"revolution_target = { tag = ARV }", true},
             {"overlord = { }", true},  // the null country is a valid scope
             {"overlord = { tag = VAL }", false},
             {"ally = { tag = KES }", true},  // the sample history's alliance
             {"NOT = { ally = { tag = KES } }", false},
             {"local_enemy = { }", false},
             {"any_neighbor_province = { owner = { tag = HOL } }", true},
             {"any_neighbor_province = { owner = { tag = OKH } }", false},
             {"any_neighbor_country = { }", true},
             {"any_neighbor_country = { tag = OKH }", false},
         }) {
        // An expectation that fails does not end the loop, so the text is added to the message to
        // tell which row went wrong.
        EXPECT_EQ(Holds(c.text, "VAL", 7), c.holds) << c.text;
    }
    // Merrow has no ally: the block names nothing and fails without asking its children.
    EXPECT_FALSE(Holds("ally = { }", "MER", 7));
    // The missing ally makes the block plainly false, so NOT turns it into true. This differs from
    // "overlord = { }" above, where the scope is the null country and an empty block holds.
    EXPECT_TRUE(Holds("NOT = { ally = { } }", "MER", 7));
}

// Evaluation has to stop at the first child that settles the result. Going on would not alter the
// answer, but it would advance the generator and so change later random results. The test
// therefore looks at the draw that follows as well as at the answer.
TEST_F(ScopeTriggers, AnAllyBlockAfterAFailingChildOfAnAndDrawsNothing) {
    Ally("VAL", "KES");
    Ally("VAL", "TAS");
    Ally("VAL", "MER");
    UpdateStatistics();
    // The rows depend on peace. At war the first row would go on to its ally block and draw, and
    // the second would stop before it, so the test ends here if this does not hold.
    ASSERT_FALSE(Country("VAL").IsAtWar());
    struct Case {
        const char* text;
        bool holds;
        int32_t nextDraw;
    };
    // 172 is what the scope's generator gives when nothing has drawn from it before, 22420 what it
    // gives after the ally block has picked. In the first row "war = yes" fails and ends the
    // "and"; in the second "war = no" holds, so the ally block is reached; in the third the same
    // child already satisfies the "or".
    for (const Case& c : std::initializer_list<Case>{{"war = yes ally = { }", false, 172},
                                                     {"war = no ally = { }", true, 22420},
                                                     {"or = { war = no ally = { } }", true, 172}}) {
        CAndTrigger root;
        ReadTrigger(root, c.text);
        // Each row needs its own scope, since a draw made in one row would shift the number the
        // next one reads.
        CEventScope scope(Tag("VAL"));
        EXPECT_EQ(root.Evaluate(scope), c.holds) << c.text;
        // Next itself advances the generator, so it is called once and only after Evaluate.
        EXPECT_EQ(scope.GetRandom().Next(), c.nextDraw) << c.text;
    }
}

// A tree changes nothing unless a node of it, at any depth, picks at random with the scope's generator
// ("ally", "local_enemy") or tests a flag (which adds a missing one); a tag and the other scope words
// draw nothing.
TEST_F(ScopeTriggers, ATreeChangesNothingWithoutARandomPickOrAFlagTestAnywhere) {
    struct Case {
        const char* text;
        bool changesNothing;
    };
    // The texts with a pick or a flag test inside "or", "not", "owner" or a neighbour block check
    // that the answer is gathered from the whole tree and not only from the root's children. The
    // empty text has no node that could change something, so it counts as changing nothing.
    for (const Case& c : std::initializer_list<Case>{
             {"", true},
             {"war = yes stability = 1 not = { luck = yes }", true},
             {"owner = { war = no } capital_scope = { port = yes } VAL = { war = no }", true},
             {"any_neighbor_country = { any_neighbor_province = { port = yes } }", true},
             {"ally = { }", false},
             {"local_enemy = { war = yes }", false},
             {"or = { war = no not = { owner = { ally = { war = yes } } } }", false},
             {"has_country_flag = evt_test", false},
             {"not = { any_neighbor_province = { has_province_flag = evt_test } }", false},
             {"war = yes has_ruler = nobody has_leader = nobody", true},
         }) {
        CAndTrigger root;
        ReadTrigger(root, c.text);
        // The question is put to the tree alone: no scope is built and nothing is evaluated, so
        // the answer cannot depend on a country or on which child would stop the evaluation.
        EXPECT_EQ(root.ChangesNothing(), c.changesNothing) << c.text;
    }
}

TEST_F(ScopeTriggers, NeighbouringProvincesCountOnlyWithAnOwner) {
    // Redwater (35) lies inside Verdania, which nobody owns; Frostwood (31) on its coast.
    for (int32_t province : {31, 35}) {
        // The empty block would hold for the first neighbour that counted, so its failure shows
        // that none did. The second text gives the block a child as well, to show that a negated
        // condition does not let an unowned neighbour through.
        for (const char* text : {"any_neighbor_province = { }", "any_neighbor_province = { NOT = { war = yes } }"})
            EXPECT_FALSE(Holds(text, "VAL", province)) << province << ": " << text;
    }
    // The counterpart to the loop above: in Holmgard the same empty block holds, so the failures
    // there come from the missing owners and not from a block that never holds.
    EXPECT_TRUE(Holds("any_neighbor_province = { }", "VAL", 7));
    // A neighbouring province changes the province only: the country stays the scope's.
    EXPECT_TRUE(Holds("any_neighbor_province = { tag = VAL }", "VAL", 7));
}

TEST_F(ScopeTriggers, AnEmptyNeighbourCountryBlockHoldsExactlyWhenANeighbourExists) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    int32_t with = 0;
    int32_t without = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const bool neighbours = !country.GetNeighbours().empty();
        (neighbours ? with : without) += 1;
        // Kept in a string of its own because Holds takes a plain character pointer, which has to
        // stay valid during the calls below.
        const std::string code = country.GetTag().GetCode();
        // Province 0 is enough here, since the expected value comes from the country's own list of
        // neighbours.
        EXPECT_EQ(Holds("any_neighbor_country = { }", code.c_str(), 0), neighbours) << code;
        if (neighbours) {
            // One matching neighbour satisfies the block, so asking for the first tag of the list
            // must succeed. The list is known to be non-empty here, which front() requires.
            const std::string first = country.GetNeighbours().front().GetCode();
            EXPECT_TRUE(Holds("any_neighbor_country = { tag = " + first + " }", code.c_str(), 0)) << code;
        }
    }
    // Both counts must be above zero, or the loop would have compared only one of the two outcomes
    // and still passed.
    EXPECT_GT(with, 0);
    EXPECT_GT(without, 0);
}

TEST_F(ScopeTriggers, DescriptionsNameTheScopeAndMarkTheChildrenInIt) {
    // Closes the block of a scope word or tag. The neighbour country block has a closing text of
    // its own, and the neighbour province block writes no closing line at all.
    const std::string end = Text("OR_TRIGGER_ENDS") + "\n";
    struct Case {
        const char* text;
        std::string lines;  // for VAL in Holmgard (7, owned by HOL)
    };
    // Green marks a line that holds, Red one that does not. NOT adds no line: it is passed down,
    // so "NOT = { owner = { tag = HOL } }" keeps the owner heading, turns IS into IS_NOT and is
    // Red throughout, because HOL does own province 7. In the any_neighbor_province row with the
    // nested NOT, the heading is Green since some neighbour has another owner, while the child is
    // Red because it is judged for province 7 itself.
    for (const Case& c : std::initializer_list<Case>{
             {"owner = { tag = HOL }", Green + Text("TRIGGER_OWNER") + " {\n   " + Green + Is("HOL") + end},
             // A tag writes no name; the children are described in the tag's scope.
             {"KAR = { tag = HOL }", Red + " {\n   " + Red + Is("HOL") + end},
             {"NOT = { owner = { tag = HOL } }",
              Red + Text("TRIGGER_OWNER") + " {\n   " + Red + Text("IS_NOT") + Tag("HOL").GetName() + "\n" + end},
             {"7 = { }", Green + Province(7).GetName() + " {\n" + end},
             // The children of the neighbour blocks are marked for the scope itself.
             {"any_neighbor_country = { tag = OKH }",
              Red + Text("NEIGHBOR_COUNTRY_STARTS") + "\n   " + Red + Is("OKH") + Text("NEIGHBOR_COUNTRY_ENDS") + "\n"},
             {"any_neighbor_province = { NOT = { owner = { tag = HOL } } }",
              Green + Text("HAVE_AT_LEST_ONE_OWNED_NEIGHBORING_PROVINCE") + "\n" + Red + Text("TRIGGER_OWNER") +
                  " {\n   " + Red + Text("IS_NOT") + Tag("HOL").GetName() + "\n" + end},
             {"NOT = { any_neighbor_province = { } }", Red + Text("HAVE_NO_OWNED_NEIGHBORING_PROVINCE") + "\n"},
         }) {
        EXPECT_EQ(Describe(c.text, "VAL", 7), c.lines) << c.text;
    }
    // A neighbour's tag: the block holds, and its child is marked for VAL itself, which it is not.
    std::string neighbour;
    // Takes the first neighbour other than VAL. With VAL's own tag the child line would be Green
    // and the expected Red below would be wrong.
    for (const CCountryTag& tag : Country("VAL").GetNeighbours())
        if (tag != Tag("VAL") && neighbour.empty()) neighbour = tag.GetCode();
    // Without a neighbour the text below would hold a tag trigger with no value, so the test stops
    // here.
    ASSERT_FALSE(neighbour.empty());
    EXPECT_EQ(Describe("any_neighbor_country = { tag = " + neighbour + " }", "VAL", 7),
              Green + Text("NEIGHBOR_COUNTRY_STARTS") + "\n   " + Red + Is(neighbour.c_str()) +
                  Text("NEIGHBOR_COUNTRY_ENDS") + "\n");
    // The expected lines above are put together with Text, so they follow whatever the text tables
    // say. This pins one entry to its actual wording.
    EXPECT_EQ(Text("TRIGGER_OWNER"), "The owner");
}

TEST_F(ScopeTriggers, ANumberThatNamesNoProvinceIsDescribedAsProvinceZero) {
    // The recorder must exist before Describe is called, because the error is logged during that
    // call.
    CLogRecorder log;
    // The heading is Green because the block has no children that could fail.
    EXPECT_EQ(Describe("99999 = { }", "VAL", 0), Green + Province(0).GetName() + " {\n" + Text("OR_TRIGGER_ENDS") + "\n");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Province 99999 referenced but does nor exist"));
}

TEST_F(ScopeTriggers, TheSampleTriggeredModifiersHoldForTheSameCountriesAsBefore) {
    const CTriggeredModifierDatabase& modifiers = CTriggeredModifierDatabase::GetInstance();
    // The number of loaded modifiers is checked first; with a different set the rows below would
    // say little.
    ASSERT_EQ(modifiers.GetCount(), 10);
    definitions_test::ReadFromText(Country("VAL"), "stability = 2");
    definitions_test::ReadFromText(Country("MER"), "stability = 1");
    CCountry& valdoria = Country("VAL");
    CCountry& merrow = Country("MER");
    // In the three saved arrays index 0 is Valdoria and index 1 is Merrow; the lines that put the
    // values back rely on the same order.
    CFixedPoint treasury[2];
    CFixedPoint badboy[2];
    // The current values have to be read before the first setter runs, or the restoring lines at
    // the end would write back the test's own numbers.
    valdoria.GetTreasury(treasury[0]);
    merrow.GetTreasury(treasury[1]);
    valdoria.GetBadboy(badboy[0]);
    merrow.GetBadboy(badboy[1]);
    const bool luck[2] = {valdoria.HasLuck(), merrow.HasLuck()};
    // Luck, treasury and badboy are set to differ between the two countries, so that one modifier
    // can be active for Valdoria and inactive for Merrow in the same run.
    valdoria.SetLuck(true);
    merrow.SetLuck(false);
    valdoria.SetTreasury(CFixedPoint(100));
    merrow.SetTreasury(CFixedPoint::FromRaw(99'999));
    // Half of Valdoria's limit; none for Merrow.
    definitions_test::ReadFromText(valdoria, "badboy = " + CFixedPoint::FromRaw(valdoria.GetBadboyLimit().GetRaw() / 2).ToString());
    definitions_test::ReadFromText(merrow, "badboy = 0");
    struct Case {
        const char* modifier;
        const char* country;
        bool active;
    };
    for (const Case& c : std::initializer_list<Case>{{"valdorian_colonial_charter", "VAL", true},
                                                     {"valdorian_colonial_charter", "MER", false},
                                                     {"merrow_trade_guilds", "MER", true},
                                                     {"merrow_trade_guilds", "HOL", false},
                                                     {"settled_realm", "VAL", true},
                                                     {"settled_realm", "MER", false},
                                                     {"fortunes_favour", "VAL", true},
                                                     {"fortunes_favour", "MER", false},
                                                     {"peacetime_coffers", "VAL", true},
                                                     {"peacetime_coffers", "MER", false},
                                                     {"infamous_realm", "VAL", true},
                                                     {"infamous_realm", "MER", false},
                                                     // Valdoria's cities, its seat and crown; Holmgard
                                                     // owns no Valmont.
                                                     {"crowned_heartland", "VAL", true},
                                                     {"crowned_heartland", "HOL", false},
                                                     // The land technology and a fort.
                                                     {"drilled_levies", "VAL", true},
                                                     {"drilled_levies", "MER", false},
                                                     // Two wine provinces.
                                                     {"wine_merchants", "VAL", true},
                                                     {"wine_merchants", "MER", false}}) {
        // Each name in the table must be one the database knows, as the result is used at once.
        EXPECT_EQ(modifiers.FindModifier(c.modifier)->IsActive(Tag(c.country)), c.active) << c.modifier << " " << c.country;
    }
    // This modifier has no row in the table: only the class its condition was read into is
    // compared, not whether it is active for a country.
    EXPECT_EQ(Shape(modifiers.FindModifier("pike_and_shot")->GetTrigger()), "CNumOfInfantyFractionTrigger");
    // The countries belong to the world and not to this test, so the changed luck, treasury and
    // badboy are put back.
    valdoria.SetLuck(luck[0]);
    merrow.SetLuck(luck[1]);
    valdoria.SetTreasury(treasury[0]);
    merrow.SetTreasury(treasury[1]);
    // Badboy goes back the way it was set, as script text, so ToString has to write a number the
    // reader accepts.
    definitions_test::ReadFromText(valdoria, "badboy = " + badboy[0].ToString());
    definitions_test::ReadFromText(merrow, "badboy = " + badboy[1].ToString());
}

TEST_F(ScopeTriggers, TheSampleIdeasAskForAToleranceAndAStability) {
    const CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
    const CAndTrigger& holyWar = ideas.FindIdea("deus_vult")->GetTrigger();
    const CAndTrigger& clerks = ideas.FindIdea("bureaucracy")->GetTrigger();
    // Shape lists the classes of the children in order, separated by a blank. Here both must hold:
    // the religion group and the tolerance.
    EXPECT_EQ(Shape(holyWar), "CReligionGroupTrigger CToleranceTrigger");
    EXPECT_EQ(Shape(clerks), "CStabilityTrigger");
    const CReligion& solar = *CReligionDatabase::GetInstance().FindReligion("solar");
    CCountry& valdoria = Country("VAL");
    const CFixedPoint tolerance = valdoria.GetTolerance(solar);
    // The scope names the country by its tag, so one scope serves all evaluations for Valdoria
    // below, and each of them sees the value set just before it.
    CEventScope scope(Tag("VAL"));
    struct Case {
        int32_t tolerance;
        bool holds;
    };
    // Raw values around the limit: 1'000 holds and 999 does not, so the limit itself counts as
    // enough, and 2'500 shows that more is accepted too. Valdoria meets the religion group in all
    // three rows, or the first could not hold.
    for (const Case& c : {Case{1'000, true}, Case{999, false}, Case{2'500, true}}) {
        valdoria.SetTolerance(solar, CFixedPoint::FromRaw(c.tolerance));
        EXPECT_EQ(holyWar.Evaluate(scope), c.holds) << c.tolerance;
    }
    valdoria.SetTolerance(solar, tolerance);
    // Karvan, of the Moon faith, is outside the Solar group whatever its tolerance.
    CCountry& karvan = Country("KAR");
    const CFixedPoint karvanTolerance = karvan.GetTolerance(solar);
    // The tolerance is raised so that the religion group is what makes the trigger fail.
    karvan.SetTolerance(solar, CFixedPoint(3));
    CEventScope karvanScope(Tag("KAR"));
    EXPECT_FALSE(holyWar.Evaluate(karvanScope));
    karvan.SetTolerance(solar, karvanTolerance);
    CFixedPoint stability;
    valdoria.GetStability(stability);
    // The two sides of the limit: a stability of 0 still holds, -1 no longer does.
    definitions_test::ReadFromText(valdoria, "stability = 0");
    EXPECT_TRUE(clerks.Evaluate(scope));
    definitions_test::ReadFromText(valdoria, "stability = -1");
    EXPECT_FALSE(clerks.Evaluate(scope));
    definitions_test::ReadFromText(valdoria, "stability = " + stability.ToString());
}

TEST_F(ScopeTriggers, SpyActionsCheckTheirTriggersForTheSenderAndTheTarget) {
    const CSpyActionDatabase& actions = CSpyActionDatabase::GetInstance();
    // The two target countries get different stabilities so that infiltrate_court meets a target
    // on each side of its condition: it is refused for province 7 with HOL at 3 and allowed for
    // province 16 with KAR at 1.
    definitions_test::ReadFromText(Country("HOL"), "stability = 3");
    definitions_test::ReadFromText(Country("KAR"), "stability = 1");
    // The trigger and the AI's willingness are separate answers. infiltrate_court against province
    // 7 is (false, true) and incite_unrest is (true, false), so neither can be derived from the
    // other.
    struct Case {
        const char* action;
        const char* actor;
        int32_t target;
        bool trigger;
        bool aiWillDo;
    };
    for (const Case& c : std::initializer_list<Case>{{"guild_intrigue", "MER", 7, true, true},
                                                     {"guild_intrigue", "VAL", 7, false, false},
                                                     {"infiltrate_court", "VAL", 7, false, true},  // HOL at 3
                                                     {"infiltrate_court", "VAL", 16, true, true},  // KAR at 1
                                                     {"incite_unrest", "HOL", 16, true, false},  // Karvan fights the steppe
                                                     {"incite_unrest", "VAL", 16, true, false},
                                                     // Sunseat, Valdoria's neighbour, fights the steppe.
                                                     {"sabotage_shipyard", "VAL", 14, true, true}}) {
        const CSpyAction& action = *actions.FindSpyAction(c.action);
        EXPECT_EQ(action.CheckTrigger(Tag(c.actor), Province(c.target)), c.trigger) << c.action << " " << c.actor;
        EXPECT_EQ(action.CheckAIWillDo(Tag(c.actor), Province(c.target)), c.aiWillDo) << c.action << " " << c.actor;
        // As the sending country's test took it: the trigger in the scope of the sender and the target.
        CEventScope scope(Tag(c.actor), c.target);
        // Must give the same answer as CheckTrigger for each row: the actor is the scope's country
        // and the target its province. Swapping the roles would test the target's country instead
        // of the sender.
        EXPECT_EQ(action.GetTrigger().Evaluate(scope), c.trigger) << c.action << " " << c.actor;
    }
}
