// National ideas: numbering over the groups, the null idea, the flags, the trigger and the values
// text.
#include <gtest/gtest.h>

#include <string>

#include "country/countrydatabase.h"
#include "databasetestsupport.h"
#include "definitions/idea.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// Each test reads its own text into the one shared idea database and checks the result through
// lookups. GoogleTest builds a new fixture for every test, but the two databases are singletons
// that outlive it, so the fixture has to release them itself.
class Ideas : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so both databases are released while
    // m_types and m_log still exist.
    void TearDown() override {
        CIdeaDatabase::Release();
        CCountryDatabase::Release();
    }
    void Read(const std::string& text) { m_ideas.Read(*ReaderOver("ideas.txt", text)); }

    CModifierTypes m_types;
    CLogRecorder m_log;
    // Bound anew for each test, after the previous test's release; not to be used once TearDown
    // has run.
    CIdeaDatabase& m_ideas = CIdeaDatabase::GetInstance();
};
}  // namespace

TEST_F(Ideas, TwoGroupsOfTwoIdeasAreNumberedAfterTheGroupNone) {
    Read("sea = { navigators = { } harbours = { } }\n"
         "land = { roads = { } forts = { } }\n");
    // The null idea is not counted here, while the group "none" does count below: 4 ideas, but 2 +
    // 1 = 3 groups.
    EXPECT_EQ(m_ideas.GetIdeaCount(), 4);
    ASSERT_EQ(m_ideas.GetGroupCount(), 3);
    EXPECT_EQ(m_ideas.GetGroup(0).GetTag(), "none");
    EXPECT_EQ(m_ideas.GetGroup(1).GetTag(), "sea");
    EXPECT_EQ(m_ideas.GetGroup(2).GetTag(), "land");
    struct Case { const char* name; int32_t index; const char* group; };
    // The index runs on across groups instead of restarting: "sea" takes 1 and 2, so the first
    // idea of "land" is 3. Index 0 belongs to the null idea.
    for (const Case c : {Case{"navigators", 1, "sea"}, Case{"harbours", 2, "sea"}, Case{"roads", 3, "land"},
                         Case{"forts", 4, "land"}}) {
        const CIdea* idea = m_ideas.FindIdea(c.name);
        ASSERT_NE(idea, nullptr) << c.name;
        EXPECT_EQ(idea->GetIndex(), c.index) << c.name;
        EXPECT_EQ(idea->GetGroup().GetTag(), c.group) << c.name;
        EXPECT_TRUE(idea->IsValid());
    }
    // The log lists the groups, "none" first, with their ideas.
    const auto setup = m_log.Lines(LOG_SETUP);
    ASSERT_EQ(setup.size(), 3u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(setup[0].rfind("Idea Group #0 tag = none name = ", 0), 0u) << setup[0];
    EXPECT_NE(setup[2].find("===>roads forts "), std::string::npos) << setup[2];
}

TEST_F(Ideas, NoIdeaIsTheNullIdeaOfTheGroupNone) {
    Read("sea = { navigators = { } }\n");
    const CIdea* none = m_ideas.FindIdea("noidea");
    // Compares addresses: the lookup must give the shared null object itself. An unknown name
    // gives nullptr instead, so a caller has to tell a missing idea from an invalid one.
    ASSERT_EQ(none, &CNullIdea::GetInstance());
    EXPECT_EQ(none->GetIndex(), 0);
    EXPECT_FALSE(none->IsValid());
    EXPECT_EQ(&none->GetGroup(), &CIdeaGroup::GetNullGroup());
    ASSERT_EQ(m_ideas.GetGroup(0).GetIdeas().size(), 1u);
    EXPECT_EQ(m_ideas.GetGroup(0).GetIdeas()[0], none);
    EXPECT_EQ(m_ideas.FindIdea("nothing"), nullptr);
}

TEST_F(Ideas, FlagsHoldExactlyForYes) {
    Read("faith = {\n"
         "  holy_war = { cb_on_religious_enemies = yes may_explore = no land_morale = 0.05 }\n"
         "  crusade = { cb_on_government_enemies = yes may_explore = yes no_religion_penalty = { yes } }\n"
         "}\n");
    const CIdea& holyWar = *m_ideas.FindIdea("holy_war");
    EXPECT_TRUE(holyWar.IsCbOnReligiousEnemies());
    EXPECT_FALSE(holyWar.MayExplore());
    // Raw values are thousandths, so 0.05 is 50. The key after the two flags is still read as a
    // modifier.
    EXPECT_EQ(holyWar.GetValue(MODIFIER_LAND_MORALE).GetRaw(), 50);
    const CIdea& crusade = *m_ideas.FindIdea("crusade");
    EXPECT_TRUE(crusade.IsCbOnGovernmentEnemies());
    EXPECT_TRUE(crusade.MayExplore());
    EXPECT_FALSE(crusade.HasNoReligionPenalty());  // a block is no yes, and is passed over whole
    EXPECT_FALSE(crusade.IsCbOnReligiousEnemies());
}

TEST_F(Ideas, TheValuesTextListsThePermissionsBeforeTheValues) {
    Read("faith = { tolerance_idea = { no_religion_penalty = yes }\n"
         "          explorers = { may_explore = yes cb_on_government_enemies = yes } }\n");
    EXPECT_EQ(m_ideas.FindIdea("tolerance_idea")->GetValuesText(), "NO_RELIGION_PENALTY\n");
    // Every permission ends with its own line break, the last one too.
    EXPECT_EQ(m_ideas.FindIdea("explorers")->GetValuesText(), "MAY_EXPLORE\nMAY_ATTACK_GOVERNMENT_ENEMIES\n");
}

TEST_F(Ideas, TheTriggerSaysWhoMayAdoptTheIdea) {
    const CCountryTag valdoria = CCountryDatabase::GetInstance().AddCountry("VAL");
    const CCountryTag merrow = CCountryDatabase::GetInstance().AddCountry("MER");
    // The tag is written in lower case while the country was added as "VAL"; the match ignores
    // case.
    Read("exploration = { new_world = { trigger = { tag = val } } ventures = { }\n"
         "                nobody = { trigger = { tag = ZZZ } } }\n");
    struct Case { const char* idea; bool valdoria; bool merrow; };
    // "ventures" has no trigger and is open to both countries.
    for (const Case c : {Case{"new_world", true, false}, Case{"ventures", true, true}, Case{"nobody", false, false}}) {
        EXPECT_EQ(m_ideas.FindIdea(c.idea)->IsAllowed(valdoria), c.valdoria) << c.idea;
        EXPECT_EQ(m_ideas.FindIdea(c.idea)->IsAllowed(merrow), c.merrow) << c.idea;
    }
    // A code that names no country is the null tag of index 0, which "---" has too.
    EXPECT_TRUE(m_ideas.FindIdea("nobody")->IsAllowed(CCountryTag()));
}

TEST_F(Ideas, BadEntriesAreLoggedAndReadingGoesOn) {
    Read("loose = 3\n"
         "sea = { bare = 2 navigators = { trigger = { tag = { VAL } } unknown_key = 1 } harbours = { } }\n"
         "land = { roads = { } }\n");
    // "loose" makes no group and "bare" no idea: "none", "sea" and "land" remain, with navigators,
    // harbours and roads.
    EXPECT_EQ(m_ideas.GetGroupCount(), 3);
    EXPECT_EQ(m_ideas.GetIdeaCount(), 3);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "'loose' needs a block"));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "'bare' needs a block"));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "unknown modifier 'unknown_key'"));
    EXPECT_NE(m_ideas.FindIdea("roads"), nullptr);
    // The malformed condition stays without a code: the null tag, which only index 0 has.
    EXPECT_EQ(m_ideas.FindIdea("navigators")->GetTrigger().GetChildCount(), 1);
    EXPECT_TRUE(m_ideas.FindIdea("navigators")->IsAllowed(CCountryTag()));
    // The country is added only now, after the read. Its index is not 0, so the trigger refuses it
    // even though the malformed block spells its code.
    EXPECT_FALSE(m_ideas.FindIdea("navigators")->IsAllowed(CCountryDatabase::GetInstance().AddCountry("VAL")));
}

TEST_F(Ideas, ReadingAgainReplacesTheIdeas) {
    Read("sea = { navigators = { } }\n");
    Read("land = { roads = { } }\n");
    EXPECT_EQ(m_ideas.FindIdea("navigators"), nullptr);
    // The second read starts over instead of merging: "none" and "land" are left, and "none" still
    // holds a single null idea, not one per read.
    EXPECT_EQ(m_ideas.GetGroupCount(), 2);
    EXPECT_EQ(m_ideas.GetGroup(0).GetIdeas().size(), 1u);
}
