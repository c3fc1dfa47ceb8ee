// The trigger factory: keywords, the chain of counted definition names, scope words and tags, unknown
// keys, values of the wrong kind, the nesting limits, and the class each keyword makes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "definitions/advisortype.h"
#include "definitions/building.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "logrecorder.h"
#include "triggerworld.h"

using database_test::ReaderOver;
using namespace trigger_test;

namespace {

// Feeds script text to the trigger reader and checks which node classes come out, in what nesting,
// and what is logged on the way. Unknown keys are looked for under LOG_ERROR and malformed values
// under LOG_OSTREL_ERROR, so a test can tell the two apart. What a key means depends on the
// definition databases, which are singletons shared by the whole program: tests fill them before
// reading, and TearDown empties them again. Most checks compare the compact text that Shape gives
// for a tree, with children in parentheses and a scope's key in angle brackets.
class TriggerFactoryTest : public testing::Test {
protected:
    // VAL has to be known before a test reads its text, since a key is accepted as a tag scope
    // only once the countries list has it.
    void SetUp() override {
        InitSampleTexts(1);
        CCountryDatabase::GetInstance().AddCountry("VAL");
    }
    // Definitions left behind would change how the next test's keys resolve, so the databases are
    // released here whether or not the test filled them. Some tests have already released a few of
    // them by then, so Release must tolerate being called again.
    void TearDown() override {
        CPolicyDatabase::Release();
        CTechnologyDatabase::Release();
        CBuildingDatabase::Release();
        CTradeGoodsDatabase::Release();
        CReligionDatabase::Release();
        CAdvisorTypeDatabase::Release();
        CIdeaDatabase::Release();
        CCountryDatabase::Release();
        SetTextDatabase(nullptr);
    }

    // One definition of the name in each of the six databases of the chain.
    static void DefineEverywhere(const std::string& name) {
        // The wrapping differs by database: technologies and religions sit one level down, inside
        // a group such as "tables" or "faiths", while the other four are defined at the top level.
        // Without the group the name itself would stand where the group's name belongs.
        CPolicyDatabase::GetInstance().Read(*ReaderOver("policies.txt", name + " = { }"));
        CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "tables = { " + name + " = { } }"));
        DefineBuilding(name);
        DefineTradeGoods(name);
        CReligionDatabase::GetInstance().Load(*ReaderOver("religion.txt", "faiths = { " + name + " = { } }"));
        CAdvisorTypeDatabase::GetInstance().Load(*ReaderOver("advisortypes.txt", name + " = { }"));
    }
    // Kept apart from DefineEverywhere so that a test can define a name in this one database and
    // see a single possible winner in the chain.
    static void DefineBuilding(const std::string& name) {
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", name + " = { cost = 1 }"));
    }
    static void DefineTradeGoods(const std::string& name) {
        CTradeGoodsDatabase::GetInstance().Load(*ReaderOver("tradegoods.txt", name + " = { base_price = 1 }"));
    }
    // The root "and" is just a container and does not appear in the result: "war = yes" gives
    // "CAtWarTrigger", and text that yields no node gives an empty string.
    static std::string ShapeOf(const std::string& text) {
        CAndTrigger root;
        ReadTrigger(root, text);
        return Shape(root);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives both
    // the reading and the releasing of the definitions.
    database_test::CModifierTypes m_types;
};

}  // namespace

TEST_F(TriggerFactoryTest, EveryKeyBecomesOneNodeInTheOrderOfTheFile) {
    struct Case {
        const char* text;
        const char* shape;
        std::vector<std::string> unknown;  // the factory's lines
        size_t readErrors;                  // the reader's lines
    };
    // Rows pair a text with its full shape, so a lost, extra or misplaced node shows up. Keys with
    // a bad value still make their node: in the third row the block given to has_country_flag
    // costs one reader line, yet CHasCountryFlagTrigger is there. Unknown keys make none, so "foo
    // = 3 ZZZ = { } war = yes" leaves a single child and two lines.
    for (const Case& c : std::initializer_list<Case>{
             {"war = yes tag = VAL stability = 2", "CAtWarTrigger CTagTrigger CStabilityTrigger", {}, 0},
             {"OR = { NOT = { war = yes } AND = { } } any_neighbor_province = { } any_neighbor_country = { war = no }",
              "COrTrigger(CNotTrigger(CAtWarTrigger) CAndTrigger) CAnyNeighborProvinceTrigger "
              "CAnyNeighborCountryTrigger(CAtWarTrigger)",
              {},
              0},
             // Leaves of several families, including the two that read blocks of their own keys.
             {"religion = solar num_of_religion = { religion = solar value = 2 } relation = { who = VAL value = 50 } "
              "year = 1500 ADM = 5 has_country_flag = { odd = 1 }",
              "CReligionTrigger CNumOfReligionTrigger CRelationTrigger CYearTrigger CADMTrigger CHasCountryFlagTrigger",
              {},
              1},
             // Scope words (also "this" and "from" as keys), province numbers and tags.
             {"owner = { war = yes } this = { } from = { } 7 = { } VALxyz = { } val = { } 0 = { } ally = { }",
              "CContextTrigger<owner>(CAtWarTrigger) CContextTrigger<this> CContextTrigger<from> CContextTrigger<7> "
              "CContextTrigger<VALxyz> CContextTrigger<val> CContextTrigger<0> CContextTrigger<ally>",
              {},
              0},
             // An unknown key is logged once and its whole value passed over: its keys stay its own.
             {"foo = { religion = solar } war = yes", "CAtWarTrigger", {"Unknown trigger-type foo in triggers.txt\n"}, 0},
             {"foo = 3 ZZZ = { } war = yes",
              "CAtWarTrigger",
              {"Unknown trigger-type foo in triggers.txt\n", "Unknown trigger-type ZZZ in triggers.txt\n"},
              0},
             // A block keyword without a block stays empty and leaves the enclosing block's "}" alone.
             {"or = { and = yes war = yes } stability = 2", "COrTrigger(CAndTrigger CAtWarTrigger) CStabilityTrigger", {}, 1},
             // A value keyword given a block, or nothing, stays with its defaults.
             {"stability = { 1 } war = maybe tag = VAL", "CStabilityTrigger CAtWarTrigger CTagTrigger", {}, 1},
             {"tag religion = solar", "CTagTrigger CReligionTrigger", {}, 1},
         }) {
        // The recorder must exist before the text is read, and a fresh one per row keeps the lines
        // of one row out of the counts of the next.
        CLogRecorder log;
        EXPECT_EQ(ShapeOf(c.text), c.shape) << c.text;
        // The whole list is compared, in order and with line ends. That is what shows a skipped
        // block stays skipped: had the reader entered the block of "foo", its religion key would
        // have made a node in the shape above.
        EXPECT_EQ(log.Lines(LOG_ERROR), c.unknown) << c.text;
        // Just the number of reader lines is checked, so their wording can change without touching
        // this table.
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.readErrors) << c.text;
    }
}

TEST_F(TriggerFactoryTest, NodesWithoutAUsableValueKeepTheirDefaults) {
    // The tag is looked up in the list that SetUp filled, so the leaves are asked about a real
    // country; "tag = { VAL }" therefore fails for lack of a code and not for lack of a country.
    CEventScope valdoria(CCountryDatabase::GetInstance().FindTag("VAL"));
    struct Case {
        const char* text;
        bool holds;
    };
    // The expected answers are those of a node whose value was not taken over. For "stability = {
    // 1 }" the 1 is dropped and the threshold stays 0, which Valdoria meets.
    for (const Case& c : std::initializer_list<Case>{{"and = yes", true},  // an empty "and"
                                                     {"or = yes", false},  // an empty "or"
                                                     {"stability = { 1 }", true},  // at least 0 steps
                                                     {"war = maybe", true},  // anything but yes is no
                                                     {"tag = { VAL }", false},  // no code names no country
                                                     {"religion = { solar }", false}}) {  // no religion named
        CLogRecorder log;
        CAndTrigger root;
        ReadTrigger(root, c.text);
        // This has to come before the evaluation: a root without children holds, so a node that
        // was dropped altogether would pass for one that answers true.
        ASSERT_EQ(root.GetChildCount(), 1) << c.text;
        EXPECT_EQ(root.Evaluate(valdoria), c.holds) << c.text;
    }
}

TEST_F(TriggerFactoryTest, AKeywordWinsOverADefinitionOfTheSameName) {
    // Both names now have two possible meanings. If the definitions were tried first, the shape
    // would show CBuildingCountTrigger twice.
    DefineBuilding("war");
    DefineBuilding("religion");
    EXPECT_EQ(ShapeOf("war = yes religion = solar"), "CAtWarTrigger CReligionTrigger");
}

TEST_F(TriggerFactoryTest, DefinitionNamesAreTriedInTheOrderOfTheChain) {
    DefineEverywhere("shared");
    // The order of this list is the order of precedence under test. A new database in the chain
    // needs its entry at the matching place here and a definition in DefineEverywhere.
    const std::vector<std::pair<const char*, void (*)()>> chain = {
        {"CPoliciesTrigger", &CPolicyDatabase::Release},
        {"CTechnologyTrigger", &CTechnologyDatabase::Release},
        {"CBuildingCountTrigger", &CBuildingDatabase::Release},
        {"CTradeGoodsCountTrigger", &CTradeGoodsDatabase::Release},
        {"CToleranceTrigger", &CReligionDatabase::Release},
        {"CAdvisorSkillTrigger", &CAdvisorTypeDatabase::Release}};
    // In the first round all six databases know "shared" and the policy wins. Releasing the winner
    // at the end of a round uncovers the next one, so the second round must give
    // CTechnologyTrigger, and so on down to the advisor type.
    for (const auto& [shape, release] : chain) {
        CLogRecorder log;
        EXPECT_EQ(ShapeOf("shared = 2"), shape);
        EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>()) << shape;
        // The release must follow the checks, as it removes the very definition they rely on.
        release();
    }
    // With the sixth database released nothing knows the name any more, so the key turns into an
    // unknown one: no node and one of the factory's lines. This also shows that the earlier rounds
    // were answered by the databases and not by a keyword.
    CLogRecorder log;
    EXPECT_EQ(ShapeOf("shared = 2"), "");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown trigger-type shared in triggers.txt"));
}

TEST_F(TriggerFactoryTest, ADefinitionNameShadowsAScopeWord) {
    // Checked before the definition exists, to show that "owner" is a scope word by default and
    // that the change below comes from the trade good alone. Together with the keyword test this
    // fixes the order: keywords, then definitions, then scope words.
    EXPECT_EQ(ShapeOf("owner = { }"), "CContextTrigger<owner>");
    DefineTradeGoods("owner");
    EXPECT_EQ(ShapeOf("owner = 2"), "CTradeGoodsCountTrigger");
}

TEST_F(TriggerFactoryTest, AnIdeaReadBeforeTheCountriesKnowsNoTagScope) {
    // Start-up reads the ideas before the countries list: a tag names no country yet.
    CCountryDatabase::Release();
    // VAL appears twice on purpose, once as a key that opens a scope and once as the value of
    // "tag". The key needs the country to exist when the text is read; the value does not.
    const std::string ideas = "exploration = { new_world = { trigger = { VAL = { war = no } tag = VAL } } }";
    // The round without countries has to run first, because the country added in the second one
    // stays in the list. Both rounds read the same idea into the same database, and the second
    // check needs FindIdea to return what the second read made.
    for (bool countries : {false, true}) {
        if (countries) CCountryDatabase::GetInstance().AddCountry("VAL");
        CLogRecorder log;
        CIdeaDatabase::GetInstance().Read(*ReaderOver("ideas.txt", ideas));
        const CAndTrigger& trigger = CIdeaDatabase::GetInstance().FindIdea("new_world")->GetTrigger();
        // The unresolved key costs its whole block, "war = no" included, while the sibling "tag =
        // VAL" survives in both rounds.
        EXPECT_EQ(Shape(trigger), countries ? "CContextTrigger<VAL>(CAtWarTrigger) CTagTrigger" : "CTagTrigger");
        // The line names the file the reader was opened with, here ideas.txt, and must be gone
        // once the tag is known.
        EXPECT_EQ(log.Contains(LOG_ERROR, "Unknown trigger-type VAL in ideas.txt"), !countries);
    }
}

TEST_F(TriggerFactoryTest, BlocksNestedTooDeeplyArePassedOverWithOneLine) {
    // A chain of blocks around a leaf, then a sibling.
    const auto nested = [](int32_t depth, const char* block) {
        // A depth of 2 with "not" gives "not = { not = { war = yes } } stability = 1". The
        // trailing key tells whether the reader found its way back to the root's level after
        // skipping.
        std::string text;
        for (int32_t i = 0; i < depth; ++i) text += std::string(block) + " = { ";
        text += "war = yes";
        for (int32_t i = 0; i < depth; ++i) text += " }";
        return text + " stability = 1";
    };
    struct Case {
        int32_t depth;
        const char* block;
        int32_t blocks;  // read, the last one empty when cut
        bool cut;
    };
    // A chain as deep as the limit is read whole. One block more and that block is still made, but
    // its content is skipped, hence limit + 1 blocks and no leaf. Going four times as deep changes
    // neither the count nor the single log line, as nothing below the cut is looked at. The
    // neighbour blocks are held to a limit of their own.
    for (const Case& c : std::initializer_list<Case>{
             {CTrigger::MaxDepth, "not", CTrigger::MaxDepth, false},
             {CTrigger::MaxDepth + 1, "not", CTrigger::MaxDepth + 1, true},
             {CTrigger::MaxDepth * 4, "owner", CTrigger::MaxDepth + 1, true},
             {CTrigger::MaxNeighbourDepth, "any_neighbor_province", CTrigger::MaxNeighbourDepth, false},
             {CTrigger::MaxNeighbourDepth + 1, "any_neighbor_country", CTrigger::MaxNeighbourDepth + 1, true}}) {
        CLogRecorder log;
        CAndTrigger root;
        ReadTrigger(root, nested(c.depth, c.block));
        // Exactly two children are expected, the chain and its sibling; the lookups of child 0 and
        // child 1 below depend on it, so a mismatch ends the test.
        ASSERT_EQ(root.GetChildCount(), 2) << c.block << " " << c.depth;
        // A skip that miscounted the closing braces would swallow "stability" or attach it to an
        // inner block.
        EXPECT_NE(dynamic_cast<const CStabilityTrigger*>(&root.GetChild(1)), nullptr) << "the sibling is read";
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.cut ? 1u : 0u) << c.block << " " << c.depth;
        int32_t blocks = 0;
        bool leaf = false;
        // Walks down the chain by first children, which is enough because a block here holds at
        // most one. It ends at the leaf when the chain was read whole, or at an empty block when
        // it was cut.
        for (const CTrigger* node = &root.GetChild(0);; node = &node->GetChild(0)) {
            // Tested before the count goes up, so that the leaf is not taken for another block.
            if (dynamic_cast<const CAtWarTrigger*>(node)) {
                leaf = true;
                break;
            }
            ++blocks;
            // Guards the step to GetChild(0) in the loop header: the block at the cut has no child
            // to go to. It has been counted by now, which is why a cut chain gives limit + 1.
            if (node->GetChildCount() == 0) break;
        }
        EXPECT_EQ(blocks, c.blocks) << c.block << " " << c.depth;
        EXPECT_EQ(leaf, !c.cut) << c.block << " " << c.depth;
    }
}

TEST_F(TriggerFactoryTest, EveryKeywordAndCountedDefinitionMakesItsOwnClass) {
    // Six definitions, one per database of the chain, for the last six rows of the table. Their
    // names are distinct and none is a keyword of the table, since a keyword would win and hide
    // the definition.
    DefineBuilding("granary");
    DefineTradeGoods("amber");
    CPolicyDatabase::GetInstance().Read(*ReaderOver("policies.txt", "crown_authority = { }"));
    CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "tables = { land_tech = { } }"));
    CReligionDatabase::GetInstance().Load(*ReaderOver("religion.txt", "faiths = { solar = { } }"));
    CAdvisorTypeDatabase::GetInstance().Load(*ReaderOver("advisortypes.txt", "statesman = { }"));
    struct Case {
        const char* key;
        const char* className;
        // Rows that leave this out are read as "key = 1". Keys that expect a block must pass "{ }"
        // instead, because a plain value there is reported by the reader and would fail the last
        // check of the loop.
        const char* value = "1";
    };
    // One row per key, so two keywords wired to each other's class are caught. The class names are
    // compared character by character with what Shape prints, so they have to match the spelling
    // of the classes. A new keyword needs a row here, with "{ }" if it reads a block.
    for (const Case& c : std::initializer_list<Case>{
             {"and", "CAndTrigger", "{ }"},
             {"not", "CNotTrigger", "{ }"},
             {"or", "COrTrigger", "{ }"},
             {"any_neighbor_country", "CAnyNeighborCountryTrigger", "{ }"},
             {"any_neighbor_province", "CAnyNeighborProvinceTrigger", "{ }"},
             {"accepted_culture", "CIsAcceptedCultureTrigger"},
             {"advisor", "CAdvisorTypeTrigger"},
             {"continent", "CContinentTrigger"},
             {"culture_group", "CCultureGroupTrigger"},
             {"government", "CGovernmentTrigger"},
             {"has_building", "CHasBuildingTrigger"},
             {"has_country_flag", "CHasCountryFlagTrigger"},
             {"has_country_modifier", "CHasCountryModifierTrigger"},
             {"has_leader", "CHasLeaderTrigger"},
             {"has_province_flag", "CHasProvinceFlagTrigger"},
             {"has_province_modifier", "CHasProvinceModifierTrigger"},
             {"has_ruler", "CHasRulerTrigger"},
             {"idea", "CIdeaTrigger"},
             {"is_papal_controller", "CIsPapalControllerTrigger"},
             {"is_religion_enabled", "CReligionEnabledTrigger"},
             {"num_of_religion", "CNumOfReligionTrigger", "{ }"},
             {"primary_culture", "CIsPrimaryCultureTrigger"},
             {"religion", "CReligionTrigger"},
             {"religion_group", "CReligionGroupTrigger"},
             {"technology_group", "CTechnologyGroupTrigger"},
             {"trade_goods", "CTradeGoodsTrigger"},
             {"unit_has_leader", "CUnitHasLeaderTrigger"},
             {"unit_in_battle", "CUnitInBattleTrigger"},
             {"unit_in_siege", "CUnitInSiegeTrigger"},
             {"alliance_with", "CAllianceWithTrigger"},
             {"casus_belli", "CCasusBelliTrigger"},
             {"controlled_by", "CControlledByTrigger"},
             {"exists", "CExistsTrigger"},
             {"is_possible_vassal", "CIsPossibleVassalTrigger"},
             {"junior_union_with", "CJuniorUnionWithTrigger"},
             {"knows_country", "CKnowsCountryTrigger"},
             {"marriage_with", "CMarriageWithTrigger"},
             {"neighbour", "CNeighbourTrigger"},
             {"owned_by", "COwnedByTrigger"},
             {"relation", "CRelationTrigger", "{ }"},
             {"senior_union_with", "CSeniorUnionWithTrigger"},
             {"tag", "CTagTrigger"},
             {"trade_agreement_with", "CTradeAgreementWithTrigger"},
             {"trade_embargo_by", "CTradeEmbargoByTrigger"},
             {"truce_with", "CTruceWithTrigger"},
             {"vassal_of", "CVassalOfTrigger"},
             {"war_with", "CWarWithTrigger"},
             {"ai", "CIsAiTrigger"},
             {"at_war_with_religious_enemy", "CAtWarWithReligiousEnemyTrigger"},
             {"can_create_vassals", "CCanCreateVassalsTrigger"},
             {"cot", "CHasCotTrigger"},
             {"defender_of_faith", "CDefenderOfFaithTrigger"},
             {"elector", "CElectorTrigger"},
             {"has_advisor", "CHasAdvisorTrigger"},
             {"has_border_with_religious_enemy", "CHasBorderWithReligiousEnemyTrigger"},
             {"has_empty_adjacent_province", "CHasEmptyAdjacentProvinceTrigger"},
             {"has_siege", "CHasSiegeTrigger"},
             {"hre", "CHRETrigger"},
             {"is_bankrupt", "CBankruptTrigger"},
             {"is_colony", "CIsColonyTrigger"},
             {"is_emperor", "CEmperorTrigger"},
             {"is_monarch_leader", "CIsMonarchLeaderTrigger"},
             {"is_revolution_target", "CRevolutionTargetTrigger"},
             {"luck", "CLuckTrigger"},
             {"port", "CPortTrigger"},
             {"regency", "CRegencyTrigger"},
             {"revolution_target_exists", "CRevolutionTargetExistsTrigger"},
             {"war", "CAtWarTrigger"},
             {"wartax", "CWartaxesTrigger"},
             {"army_size_percentage", "CArmySizePercentageTrigger"},
             {"army_tradition", "CArmyTraditionTrigger"},
             {"artillery_fraction", "CNumOfArtilleryFractionTrigger"},
             {"badboy", "CBadboyTrigger"},
             {"big_ship_fraction", "CNumOfBigshipsFractionTrigger"},
             {"blockade", "CBlockadeTrigger"},
             {"cavalry_fraction", "CNumOfCavalryFractionTrigger"},
             {"galley_fraction", "CNumOfGalleysFractionTrigger"},
             {"gold_income_percentage", "CGoldIncomePercentageTrigger"},
             {"infantry_fraction", "CNumOfInfantyFractionTrigger"},
             {"inflation", "CInflationTrigger"},
             {"land_maintenance", "CLandMaintenanceTrigger"},
             {"light_ship_fraction", "CNumOfLightshipsFractionTrigger"},
             {"manpower", "CManpowerTrigger"},
             {"manpower_percentage", "CManpowerPercentTrigger"},
             {"max_manpower", "CMaxManpowerTrigger"},
             {"max_manpower_greater_than", "CMaxManpowerGreaterThanTrigger"},
             {"monthly_income", "CMonthlyIncomeTrigger"},
             {"naval_maintenance", "CNavalMaintenanceTrigger"},
             {"navy_size_percentage", "CNavySizePercentageTrigger"},
             {"navy_tradition", "CNavyTraditionTrigger"},
             {"overseas_provinces_percentage", "COverseasProvincesPercentageTrigger"},
             {"prestige", "CPrestigeTrigger"},
             {"production_efficiency", "CProductionEfficiencyTrigger"},
             {"revolt_percentage", "CNumOfRevoltsFractionTrigger"},
             {"stability", "CStabilityTrigger"},
             {"trade_efficiency", "CTradeEfficiencyTrigger"},
             {"trade_income_percentage", "CTradeIncomePercentageTrigger"},
             {"transport_fraction", "CNumOfTransportsFractionTrigger"},
             {"treasury", "CTreasuryTrigger"},
             {"war_exhaustion", "CWarexhaustionTrigger"},
             {"number_of_loans", "CNumberOfLoansTrigger"},
             {"num_of_monopolys", "CMonopolyTrigger"},
             {"num_of_cots", "COwnedCotTrigger"},
             {"owns", "COwnsTrigger"},
             {"controls", "CControlsTrigger"},
             {"has_discovered", "CHasDiscoveredTrigger"},
             {"num_of_revolts", "CNumOfRevoltsTrigger"},
             {"num_of_cities", "CNumOfCitiesTrigger"},
             {"num_of_ports", "CNumOfPortsTrigger"},
             {"num_of_trade_agreements", "CNumOfTradeAgreementsTrigger"},
             {"num_of_trade_embargos", "CNumOfTradeRefusalsTrigger"},
             {"num_of_allies", "CNumOfAlliesTrigger"},
             {"num_of_royal_marriages", "CNumOfRoyalMarriagesTrigger"},
             {"num_of_vassals", "CNumOfVassalsTrigger"},
             {"num_of_unions", "CNumOfUnionsTrigger"},
             {"ADM", "CADMTrigger"},
             {"DIP", "CDIPTrigger"},
             {"MIL", "CMILTrigger"},
             {"num_of_electors", "CNumOfElectorsTrigger"},
             {"diplomats", "CDiplomatsTrigger"},
             {"spies", "CSpiesTrigger"},
             {"missionaries", "CMissionariesTrigger"},
             {"colonists", "CColonistsTrigger"},
             {"merchants", "CMerchantsTrigger"},
             {"total_ideas", "CTotalIdeasTrigger"},
             {"free_ideas", "CFreeIdeasTrigger"},
             {"placed_merchants", "CPlacedMerchantsTrigger"},
             {"total_merchants", "CTotalMerchantsTrigger"},
             {"number_of_colonies", "CNumberOfColoniesTrigger"},
             {"year", "CYearTrigger"},
             {"month", "CMonthTrigger"},
             {"revolt_risk", "CRevoltRiskTrigger"},
             {"pure_revolt_risk", "CPureRevoltRiskTrigger"},
             {"general", "CNumOfGeneralsTrigger"},
             {"admiral", "CNumOfAdmiralsTrigger"},
             {"conquistador", "CNumOfConquistadorsTrigger"},
             {"explorer", "CNumOfExplorersTrigger"},
             {"infantry", "CNumOfInfantyTrigger"},
             {"cavalry", "CNumOfCavalryTrigger"},
             {"artillery", "CNumOfArtilleryTrigger"},
             {"big_ship", "CNumOfBigshipsTrigger"},
             {"light_ship", "CNumOfLightshipsTrigger"},
             {"galley", "CNumOfGalleysTrigger"},
             {"transport", "CNumOfTransportsTrigger"},
             {"native_size", "CNativeSizeTrigger"},
             {"native_ferocity", "CNativeFerocityTrigger"},
             {"native_hostileness", "CNativeHostilenessTrigger"},
             {"citysize", "CCitySizeTrigger"},
             {"units_in_province", "CUnitsInProvinceTrigger"},
             {"infantry_in_province", "CInfantryInProvinceTrigger"},
             {"galleys_in_province", "CGalleysInProvinceTrigger"},
             {"province_id", "CProvinceIdTrigger"},
             {"is_core", "CIsCoreTrigger"},
             // The counted definitions.
             {"crown_authority", "CPoliciesTrigger"},
             {"land_tech", "CTechnologyTrigger"},
             {"granary", "CBuildingCountTrigger"},
             {"amber", "CTradeGoodsCountTrigger"},
             {"solar", "CToleranceTrigger"},
             {"statesman", "CAdvisorSkillTrigger"},
         }) {
        CLogRecorder log;
        CAndTrigger root;
        // A row such as {"war", "CAtWarTrigger"} becomes "war = 1". The value need not make sense
        // for the key; it merely has to be of the right kind.
        ReadTrigger(root, std::string(c.key) + " = " + c.value);
        // Being an assertion, a failure here ends the whole test, so the rows after the failing
        // one are not tried.
        ASSERT_EQ(root.GetChildCount(), 1) << c.key;
        // Equality also rules out children, as these would add a parenthesis after the class name.
        EXPECT_EQ(Shape(root), c.className) << c.key;
        EXPECT_FALSE(log.Contains(LOG_ERROR, "Unknown trigger-type")) << c.key;
        // Shows that the value was accepted in the form given. The class alone would not, since a
        // node is made even when its value is rejected.
        EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty()) << c.key;
    }
}
