// Advisor types: the null type first, file order, empty blocks and unknown keys.
#include <gtest/gtest.h>

#include "databasetestsupport.h"
#include "definitions/advisortype.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// Loads small advisor type texts into the shared database and checks counts, indices, values and
// log lines. The database is a singleton, so each test releases it at the end and the next fixture
// fetches the instance again. The modifier types and the log recorder are members, and so are in
// place before a test body calls Load.
class AdvisorTypes : public testing::Test {
protected:
    void TearDown() override { CAdvisorTypeDatabase::Release(); }
    // The temporary reader lives until the end of the full expression, so it outlasts the Load
    // call that reads from it.
    void Load(const std::string& text) { m_types.Load(*ReaderOver("advisortypes.txt", text)); }

    CModifierTypes m_modifierTypes;
    CLogRecorder m_log;
    CAdvisorTypeDatabase& m_types = CAdvisorTypeDatabase::GetInstance();
};
}  // namespace

TEST_F(AdvisorTypes, TypesFollowTheNullTypeInFileOrder) {
    Load("statesman = { stability_cost_modifier = -0.02 }\ntrader = { trade_efficiency = 0.01 }\nidle = { }\n");
    ASSERT_EQ(m_types.GetCount(), 4);
    EXPECT_EQ(&m_types.GetAdvisorType(0), &CNullAdvisorType::GetInstance());
    EXPECT_EQ(m_types.FindAdvisorType("noAdvisorType"), &CNullAdvisorType::GetInstance());
    EXPECT_FALSE(CNullAdvisorType::GetInstance().IsValid());
    const CAdvisorType& trader = *m_types.FindAdvisorType("trader");
    // The null type holds index 0 and statesman 1, so the second type in the file gets 2.
    EXPECT_EQ(trader.GetIndex(), 2);
    EXPECT_TRUE(trader.IsValid());
    // Raw values count thousandths: 0.01 is stored as 10.
    EXPECT_EQ(trader.GetValue(MODIFIER_TRADE_EFFICIENCY).GetRaw(), 10);
    // An empty block is a valid type with no values.
    const CAdvisorType& idle = *m_types.FindAdvisorType("idle");
    EXPECT_TRUE(idle.IsValid());
    EXPECT_EQ(idle.GetValuesText(), "");
    const auto setup = m_log.Lines(LOG_SETUP);
    ASSERT_EQ(setup.size(), 4u);
    EXPECT_EQ(setup[0], "AdvisorType #0 tag = noAdvisorType name = noAdvisorType\n");
    EXPECT_EQ(setup[3], "AdvisorType #3 tag = idle name = idle\n");
}

TEST_F(AdvisorTypes, AnEmptyFileLeavesTheNullTypeAlone) {
    Load("");
    EXPECT_EQ(m_types.GetCount(), 1);
    // Loading again starts afresh rather than adding a second null type.
    Load("spymaster = { spies = 0.1 bogus = 3 }\n");
    EXPECT_EQ(m_types.GetCount(), 2);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "unknown modifier 'bogus' in file advisortypes.txt"));
    // The unknown key costs only itself: the type is still added and keeps spies = 0.1, raw 100.
    EXPECT_EQ(m_types.FindAdvisorType("spymaster")->GetValue(MODIFIER_SPIES).GetRaw(), 100);
}
