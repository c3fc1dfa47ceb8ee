// The trigger factory: keywords, the chain of counted definition names, scope words and tags, unknown
// keys, values of the wrong kind, the nesting limits, and the placeholders of the classes not built yet.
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

class TriggerFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        InitSampleTexts(1);
        CCountryDatabase::GetInstance().AddCountry("VAL");
    }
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
        CPolicyDatabase::GetInstance().Read(*ReaderOver("policies.txt", name + " = { }"));
        CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "tables = { " + name + " = { } }"));
        DefineBuilding(name);
        DefineTradeGoods(name);
        CReligionDatabase::GetInstance().Load(*ReaderOver("religion.txt", "faiths = { " + name + " = { } }"));
        CAdvisorTypeDatabase::GetInstance().Load(*ReaderOver("advisortypes.txt", name + " = { }"));
    }
    static void DefineBuilding(const std::string& name) {
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", name + " = { cost = 1 }"));
    }
    static void DefineTradeGoods(const std::string& name) {
        CTradeGoodsDatabase::GetInstance().Load(*ReaderOver("tradegoods.txt", name + " = { base_price = 1 }"));
    }
    static std::string ShapeOf(const std::string& text) {
        CAndTrigger root;
        ReadTrigger(root, text);
        return Shape(root);
    }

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
    for (const Case& c : std::initializer_list<Case>{
             {"war = yes tag = VAL stability = 2", "CAtWarTrigger CTagTrigger CStabilityTrigger", {}, 0},
             {"OR = { NOT = { war = yes } AND = { } } any_neighbor_province = { } any_neighbor_country = { war = no }",
              "COrTrigger(CNotTrigger(CAtWarTrigger) CAndTrigger) CAnyNeighborProvinceTrigger "
              "CAnyNeighborCountryTrigger(CAtWarTrigger)",
              {},
              0},
             // The classes not built yet, including the two that read blocks of their own keys.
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
        CLogRecorder log;
        EXPECT_EQ(ShapeOf(c.text), c.shape) << c.text;
        EXPECT_EQ(log.Lines(LOG_ERROR), c.unknown) << c.text;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.readErrors) << c.text;
    }
}

TEST_F(TriggerFactoryTest, NodesWithoutAUsableValueKeepTheirDefaults) {
    CEventScope valdoria(CCountryDatabase::GetInstance().FindTag("VAL"));
    struct Case {
        const char* text;
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{{"and = yes", true},  // an empty "and"
                                                     {"or = yes", false},  // an empty "or"
                                                     {"stability = { 1 }", true},  // at least 0 steps
                                                     {"war = maybe", true},  // anything but yes is no
                                                     {"tag = { VAL }", false},  // no code names no country
                                                     {"religion = { solar }", true}}) {  // a placeholder
        CLogRecorder log;
        CAndTrigger root;
        ReadTrigger(root, c.text);
        ASSERT_EQ(root.GetChildCount(), 1) << c.text;
        EXPECT_EQ(root.Evaluate(valdoria), c.holds) << c.text;
    }
}

TEST_F(TriggerFactoryTest, APlaceholderHoldsAndWritesNoLine) {
    CAndTrigger root;
    ReadTrigger(root, "religion = solar relation = { who = VAL value = 50 } or = { year = 1500 }");
    CEventScope scope;
    EXPECT_TRUE(root.Evaluate(scope));
    EXPECT_EQ(root.DescribeChildren(scope, false, 0),
              Green + Text("OR_TRIGGER_STARTS") + "\n" + Text("OR_TRIGGER_ENDS") + "\n");
    EXPECT_FALSE(root.GetChild(0).IsThis());
    EXPECT_FALSE(root.GetChild(0).IsFrom());
}

TEST_F(TriggerFactoryTest, AKeywordWinsOverADefinitionOfTheSameName) {
    DefineBuilding("war");
    DefineBuilding("religion");
    EXPECT_EQ(ShapeOf("war = yes religion = solar"), "CAtWarTrigger CReligionTrigger");
}

TEST_F(TriggerFactoryTest, DefinitionNamesAreTriedInTheOrderOfTheChain) {
    DefineEverywhere("shared");
    const std::vector<std::pair<const char*, void (*)()>> chain = {
        {"CPoliciesTrigger", &CPolicyDatabase::Release},
        {"CTechnologyTrigger", &CTechnologyDatabase::Release},
        {"CBuildingCountTrigger", &CBuildingDatabase::Release},
        {"CTradeGoodsCountTrigger", &CTradeGoodsDatabase::Release},
        {"CToleranceTrigger", &CReligionDatabase::Release},
        {"CAdvisorSkillTrigger", &CAdvisorTypeDatabase::Release}};
    for (const auto& [shape, release] : chain) {
        CLogRecorder log;
        EXPECT_EQ(ShapeOf("shared = 2"), shape);
        EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>()) << shape;
        release();
    }
    CLogRecorder log;
    EXPECT_EQ(ShapeOf("shared = 2"), "");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown trigger-type shared in triggers.txt"));
}

TEST_F(TriggerFactoryTest, ADefinitionNameShadowsAScopeWord) {
    EXPECT_EQ(ShapeOf("owner = { }"), "CContextTrigger<owner>");
    DefineTradeGoods("owner");
    EXPECT_EQ(ShapeOf("owner = 2"), "CTradeGoodsCountTrigger");
}

TEST_F(TriggerFactoryTest, AnIdeaReadBeforeTheCountriesKnowsNoTagScope) {
    // Start-up reads the ideas before the countries list: a tag names no country yet.
    CCountryDatabase::Release();
    const std::string ideas = "exploration = { new_world = { trigger = { VAL = { war = no } tag = VAL } } }";
    for (bool countries : {false, true}) {
        if (countries) CCountryDatabase::GetInstance().AddCountry("VAL");
        CLogRecorder log;
        CIdeaDatabase::GetInstance().Read(*ReaderOver("ideas.txt", ideas));
        const CAndTrigger& trigger = CIdeaDatabase::GetInstance().FindIdea("new_world")->GetTrigger();
        EXPECT_EQ(Shape(trigger), countries ? "CContextTrigger<VAL>(CAtWarTrigger) CTagTrigger" : "CTagTrigger");
        EXPECT_EQ(log.Contains(LOG_ERROR, "Unknown trigger-type VAL in ideas.txt"), !countries);
    }
}

TEST_F(TriggerFactoryTest, BlocksNestedTooDeeplyArePassedOverWithOneLine) {
    // A chain of blocks around a leaf, then a sibling.
    const auto nested = [](int32_t depth, const char* block) {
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
    for (const Case& c : std::initializer_list<Case>{
             {CTrigger::MaxDepth, "not", CTrigger::MaxDepth, false},
             {CTrigger::MaxDepth + 1, "not", CTrigger::MaxDepth + 1, true},
             {CTrigger::MaxDepth * 4, "owner", CTrigger::MaxDepth + 1, true},
             {CTrigger::MaxNeighbourDepth, "any_neighbor_province", CTrigger::MaxNeighbourDepth, false},
             {CTrigger::MaxNeighbourDepth + 1, "any_neighbor_country", CTrigger::MaxNeighbourDepth + 1, true}}) {
        CLogRecorder log;
        CAndTrigger root;
        ReadTrigger(root, nested(c.depth, c.block));
        ASSERT_EQ(root.GetChildCount(), 2) << c.block << " " << c.depth;
        EXPECT_NE(dynamic_cast<const CStabilityTrigger*>(&root.GetChild(1)), nullptr) << "the sibling is read";
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.cut ? 1u : 0u) << c.block << " " << c.depth;
        int32_t blocks = 0;
        bool leaf = false;
        for (const CTrigger* node = &root.GetChild(0);; node = &node->GetChild(0)) {
            if (dynamic_cast<const CAtWarTrigger*>(node)) {
                leaf = true;
                break;
            }
            ++blocks;
            if (node->GetChildCount() == 0) break;
        }
        EXPECT_EQ(blocks, c.blocks) << c.block << " " << c.depth;
        EXPECT_EQ(leaf, !c.cut) << c.block << " " << c.depth;
    }
}
