// Religions: groups, conversions resolved after the file, enable dates, the null religion and the
// modifiers of a religion.
#include <gtest/gtest.h>

#include "databasetestsupport.h"
#include "definitions/religion.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// Builds the same small world for each test: group solarian with solar and reformed_solar, and
// group animist with verdant_spirits. The text itself holds the odd cases the tests ask about,
// such as a conversion to itself, an unknown name and a name given twice.
class Religions : public testing::Test {
protected:
    void SetUp() override {
        auto reader = ReaderOver("religion.txt",
                                 "solarian = {\n"
                                 "  solar = { color = { 240 200 40 } papacy = yes\n"
                                 "            allowed_conversion = { solar nonesuch reformed_solar reformed_solar }\n"
                                 "            province = { local_tax_modifier = 0.1 }\n"
                                 "            country = { prestige = 0.005 } }\n"
                                 "  reformed_solar = { date = 1519.3.21 allowed_conversion = { solar } }\n"
                                 "}\n"
                                 "animist = { verdant_spirits = { annex = yes } }\n");
        CReligionDatabase::GetInstance().Load(*reader);
    }

    // Members are constructed before SetUp runs, so both of these objects exist by the time Load
    // reads the text, and the log lines that Load writes can be checked afterwards.
    CModifierTypes m_types;
    CLogRecorder m_log;
    CReligionDatabase& m_religions = CReligionDatabase::GetInstance();
};
}  // namespace

// Numbers run on from one group to the next: the null religion is 0, solar 1, reformed_solar 2 and
// verdant_spirits 3.
TEST_F(Religions, NumberReligionsAcrossGroupsAfterTheNullReligion) {
    ASSERT_EQ(m_religions.GetReligionCount(), 4);
    EXPECT_EQ(&m_religions.GetReligion(0), &CNullReligion::GetInstance());
    EXPECT_FALSE(m_religions.GetReligion(0).IsValid());
    EXPECT_EQ(m_religions.GetReligion(3).GetTag(), "verdant_spirits");
    EXPECT_EQ(m_religions.FindReligion("reformed_solar")->GetIndex(), 2);
    EXPECT_EQ(&m_religions.FindReligion("solar")->GetGroup(), m_religions.FindReligionGroup("solarian"));
    // Unlike the culture groups, an unknown religion group is no group at all.
    EXPECT_EQ(m_religions.FindReligionGroup("lunar"), nullptr);
    // The group at position 0 reports index -1, so its position in the database and its own index
    // differ.
    EXPECT_EQ(m_religions.GetReligionGroup(0).GetIndex(), -1);
    EXPECT_EQ(m_religions.GetReligionNames().GetCount(), 3);

    const std::vector<std::string> setup = m_log.Lines(LOG_SETUP);
    // One line for the group at position 0 and one for each of the two groups in the text.
    ASSERT_EQ(setup.size(), 3u);
    EXPECT_EQ(setup[0],
              "Religion Group #0 tag = none name =  ===>" + CNullReligion::GetInstance().GetLocalizedName() + " \n");
    EXPECT_EQ(setup[1], "Religion Group #1 tag = solarian name = solarian ===>solar reformed_solar \n");
}

// Of solar's four names, solar itself and nonesuch are dropped, which leaves reformed_solar twice.
// That religion stands after solar in the text, so its name cannot be resolved at the point where
// it is read.
TEST_F(Religions, DropConversionsToThemselvesAndToUnknownNames) {
    const CReligion& solar = *m_religions.FindReligion("solar");
    const CReligion* reformed = m_religions.FindReligion("reformed_solar");
    const CList<const CReligion*>& list = solar.GetAllowedConversions();
    const std::vector<const CReligion*> conversions(list.begin(), list.end());
    // A name given twice is added twice.
    EXPECT_EQ(conversions, (std::vector<const CReligion*>{reformed, reformed}));
    EXPECT_EQ(reformed->GetAllowedConversions().GetCount(), 1);
}

TEST_F(Religions, ADatedReligionStartsDisabled) {
    const CReligion& solar = *m_religions.FindReligion("solar");
    CReligion& reformed = *m_religions.FindReligion("reformed_solar");
    EXPECT_TRUE(solar.IsEnabled());
    EXPECT_FALSE(solar.HasDate());
    EXPECT_FALSE(reformed.IsEnabled());
    EXPECT_TRUE(reformed.HasDate());
    EXPECT_EQ(reformed.GetDate().GetYear(), 1519);
    // This changes the object in the shared database, not a copy; SetUp loads the text again for
    // the next test.
    reformed.Enable();
    EXPECT_TRUE(reformed.IsEnabled());
}

TEST_F(Religions, TheDefenderIsNobodyUntilSet) {
    CReligion& solar = *m_religions.FindReligion("solar");
    EXPECT_FALSE(solar.HasDefender());
    EXPECT_EQ(solar.GetDefender().GetCode(), "---");
    // A tag with a non-zero index is not enough to count as a defender: XXX with index 5 is still
    // refused.
    struct Case { const char* code; int32_t index; bool holds; };
    for (auto c : std::initializer_list<Case>{{"VAL", 1, true}, {"XXX", 5, false}, {"---", 0, false}}) {
        solar.SetDefender(CCountryTag(c.code, c.index));
        EXPECT_EQ(solar.HasDefender(), c.holds) << c.code;
    }
}

TEST_F(Religions, ReadFlagsColourAndModifiers) {
    const CReligion& solar = *m_religions.FindReligion("solar");
    const CReligion& spirits = *m_religions.FindReligion("verdant_spirits");
    EXPECT_TRUE(solar.HasPapacy());
    EXPECT_FALSE(solar.HasAnnex());
    EXPECT_NEAR(solar.GetColor().GetG(), 200.0f / 255.0f, 1e-6);
    // Raw values are thousandths, so 0.1 is read as 100 and the prestige of 0.005 below as 5.
    EXPECT_EQ(solar.GetProvinceModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 100);
    EXPECT_EQ(solar.GetCountryModifier().GetValue(MODIFIER_PRESTIGE).GetRaw(), 5);
    EXPECT_EQ(solar.GetProvinceModifier().GetTag(), "solar");
    // A factor of 1.0 towards the religion itself and 0.2 towards verdant_spirits, in thousandths.
    EXPECT_EQ(solar.GetAnnexFactor(solar).GetRaw(), 1000);
    EXPECT_EQ(solar.GetAnnexFactor(spirits).GetRaw(), 200);
    // The unknown conversion name nonesuch is dropped without an error line.
    EXPECT_TRUE(m_log.Lines(LOG_ERROR).empty());
}
