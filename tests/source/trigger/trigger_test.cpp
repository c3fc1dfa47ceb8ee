// The trigger tree over leaves with fixed answers: what the composites answer, evaluation stopping at
// the deciding child, the description byte for byte, and the factor of a mean time to happen's
// modifier.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logrecorder.h"
#include "triggerworld.h"

using namespace trigger_test;

namespace {

// Builds small trigger trees by hand, with leaves that hold or fail on demand, and checks what the
// composites make of them. Trees are assembled through Add and AddChild, then either evaluated or
// described against the fixture's scope; the last test instead reads a modifier from text. The
// sample texts are installed before a test and removed after it, because the expected descriptions
// look up their wording through Text.
class TriggerTree : public testing::Test {
protected:
    void SetUp() override { InitSampleTexts(1); }
    void TearDown() override { SetTextDatabase(nullptr); }

    // "not" is the fallback: a name other than "and" or "or", a misspelt one included, yields a
    // CNotTrigger.
    static std::unique_ptr<CTrigger> Composite(const std::string& name) {
        if (name == "and") return std::make_unique<CAndTrigger>();
        if (name == "or") return std::make_unique<COrTrigger>();
        return std::make_unique<CNotTrigger>();
    }

    CEventScope m_scope;
};

}  // namespace

TEST_F(TriggerTree, CompositesCombineTheirChildren) {
    struct Case {
        const char* composite;
        std::vector<bool> children;
        bool holds;
    };
    // The rows with no children pin the neutral answers: "and" and "not" hold, "or" fails. With
    // several children "not" means none of them holds, so {true, false} under it fails instead of
    // negating just the first child.
    for (const Case& c : std::initializer_list<Case>{{"and", {}, true},
                                                     {"or", {}, false},
                                                     {"not", {}, true},
                                                     {"and", {true, true}, true},
                                                     {"and", {true, false}, false},
                                                     {"or", {false, true}, true},
                                                     {"or", {false, false}, false},
                                                     {"not", {false, false}, true},
                                                     {"not", {true, false}, false},
                                                     {"not", {false, true}, false},
                                                     {"not", {true, true}, false}}) {
        const std::unique_ptr<CTrigger> node = Composite(c.composite);
        for (bool holds : c.children) Add(*node, "leaf", holds);
        EXPECT_EQ(node->Evaluate(m_scope), c.holds) << c.composite << " of " << c.children.size();
    }
}

TEST_F(TriggerTree, EvaluationStopsAtTheDecidingChild) {
    struct Case {
        const char* composite;
        bool first;
        int32_t secondEvaluations;
    };
    for (const Case& c : std::initializer_list<Case>{{"and", false, 0},
                                                     {"and", true, 1},
                                                     {"or", true, 0},
                                                     {"or", false, 1},
                                                     {"not", true, 0},
                                                     {"not", false, 1}}) {
        const std::unique_ptr<CTrigger> node = Composite(c.composite);
        // Add hands back the parent it was given, so the nested call appends "second" as a sibling
        // at index 1, which GetChild(1) relies on below.
        Add(Add(*node, "first", c.first), "second", true);
        node->Evaluate(m_scope);
        const auto& second = dynamic_cast<const CFixedTrigger&>(node->GetChild(1));
        EXPECT_EQ(second.GetEvaluations(), c.secondEvaluations) << c.composite << " " << c.first;
    }
}

TEST_F(TriggerTree, DescriptionMarksEachLineAndIndentsTheOrBlock) {
    CAndTrigger root;
    Add(root, "A", true);
    // AddChild returns the new child, so B and C land inside the "or" and not beside it.
    Add(Add(root.AddChild(std::make_unique<COrTrigger>()), "B", false), "C", true);
    Add(root.AddChild(std::make_unique<CNotTrigger>()), "D", true);
    // The "or" header is green because C holds, although B fails; the closing line carries no
    // marker. D holds, so its negated line is red.
    EXPECT_EQ(root.DescribeChildren(m_scope, false, 0),
              Green + "A\n" + Green + Text("OR_TRIGGER_STARTS") + "\n   " + Red + "B\n   " + Green + "C\n" +
                  Text("OR_TRIGGER_ENDS") + "\n" + Red + "not D\n");
    // At a deeper level every line moves in by three spaces per level.
    EXPECT_EQ(root.DescribeChildren(m_scope, false, 1).substr(0, 3 + Green.size() + 2), "   " + Green + "A\n");
}

TEST_F(TriggerTree, AnAndBlockAddsNoLineAndNoLevel) {
    CAndTrigger root;
    Add(root, "A", true);
    // The inner block fails because of B, yet this leaves no trace of its own: B and C are marked
    // separately, at the level of A.
    Add(Add(root.AddChild(std::make_unique<CAndTrigger>()), "B", false), "C", true);
    EXPECT_EQ(root.DescribeChildren(m_scope, false, 0), Green + "A\n" + Red + "B\n" + Green + "C\n");
}

TEST_F(TriggerTree, UnderNotTheMarkersFollowTheNegationAndTheOrWordingStays) {
    CAndTrigger root;
    CTrigger& negation = root.AddChild(std::make_unique<CNotTrigger>());
    Add(negation.AddChild(std::make_unique<COrTrigger>()), "C", true);
    Add(negation.AddChild(std::make_unique<CNotTrigger>()), "E", true);
    // C holds, so the "or" holds and its negation fails: header and "not C" are red. E sits under
    // two negations, which cancel out, so it loses the "not" and is green.
    EXPECT_EQ(root.DescribeChildren(m_scope, false, 0),
              Red + Text("OR_TRIGGER_STARTS") + "\n   " + Red + "not C\n" + Text("OR_TRIGGER_ENDS") + "\n" + Green + "E\n");
}

TEST_F(TriggerTree, AModifierOfAMeanTimeToHappenHasAFactorAndReadsTriggers) {
    struct Case {
        const char* text;
        int32_t factor;
        const char* shape;
        bool error;
    };
    // The raw factor counts thousandths: 0.5 reads as 500 and an absent factor stays at 1000. A
    // block as factor logs one line and keeps 1000, and the tag after it must still be read.
    for (const Case& c : std::initializer_list<Case>{{"", 1000, "", false},
                                                     {"factor = 0.5 war = yes", 500, "CAtWarTrigger", false},
                                                     {"war = no factor = 2", 2000, "CAtWarTrigger", false},
                                                     {"factor = { 3 } tag = VAL", 1000, "CTagTrigger", true}}) {
        CLogRecorder log;
        CMTTHModifier modifier;
        ReadTrigger(modifier, c.text);
        EXPECT_EQ(modifier.GetFactor().GetRaw(), c.factor) << c.text;
        EXPECT_EQ(Shape(modifier), c.shape) << c.text;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), c.error ? 1u : 0u) << c.text;
    }
}
