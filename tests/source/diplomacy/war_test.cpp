// Wars: a declaration links both countries' statuses and their war flags, refusals, war allies on one
// side, leaving a war (and one of two wars), the name from the sides, and a game reset that ends the war.
#include "diplomacy/war.h"

#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/declarewaraction.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "relations.h"

namespace {

class War : public testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"AAA", "BBB", "CCC"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
    }
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
    CCountry& Country(size_t index) { return *m_tags[index].GetCountry(); }

    std::vector<CCountryTag> m_tags;
};

TEST_F(War, ADeclarationStartsTheWarOnBothSides) {
    CWar* war = DeclareWar(m_tags[0], m_tags[1], CZAMDate("1460.2.3"), true);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetAttackers(), std::vector<CCountryTag>{m_tags[0]});
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{m_tags[1]});
    EXPECT_EQ(war->GetLastEventDate(), CZAMDate("1460.2.3"));
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), war);
    EXPECT_EQ(Country(1).GetRelation(m_tags[0]).GetWar(), war);
    EXPECT_TRUE(Country(0).IsAtWarWith(m_tags[1]));
    EXPECT_TRUE(Country(1).IsAtWarWith(m_tags[0]));
    EXPECT_TRUE(Country(0).IsAtWar());
    EXPECT_TRUE(Country(1).IsAtWar());
    EXPECT_FALSE(Country(2).IsAtWar());
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 1);
    EXPECT_EQ(war->GetName(), Country(0).GetName() + " vs " + Country(1).GetName());
}

TEST_F(War, ADeclarationThatCannotStandIsRefused) {
    ASSERT_NE(DeclareWar(m_tags[0], m_tags[1], CZAMDate()), nullptr);
    CLogRecorder log;
    struct Case {
        CCountryTag actor;
        CCountryTag recipient;
    };
    for (const Case& c : std::initializer_list<Case>{{m_tags[0], m_tags[0]},  // itself
                                                    {m_tags[1], m_tags[0]},  // at war already
                                                    {m_tags[0], CCountryTag("ZZZ", 99)}}) {
        EXPECT_EQ(DeclareWar(c.actor, c.recipient, CZAMDate()), nullptr)
            << c.actor.GetCode() << c.recipient.GetCode();
    }
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 3u);
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 1);
}

TEST_F(War, ParticipantsJoinAndLeaveTheirSides) {
    CWar* war = DeclareWar(m_tags[0], m_tags[1], CZAMDate());
    ASSERT_NE(war, nullptr);
    war->AddAttacker(m_tags[2]);
    war->AddDefender(m_tags[2]);  // already in the war
    EXPECT_EQ(war->GetDefenders().size(), 1u);
    EXPECT_TRUE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_TRUE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
    EXPECT_TRUE(Country(2).IsAtWarWith(m_tags[1]));
    EXPECT_FALSE(Country(2).IsAtWarWith(m_tags[0]));

    war->RemoveDefender(m_tags[1]);
    EXPECT_FALSE(war->HasBothSides());
    for (size_t i : {0u, 2u}) {
        EXPECT_FALSE(Country(i).IsAtWarWith(m_tags[1]));
        EXPECT_FALSE(Country(i).IsAtWar());
    }
    EXPECT_FALSE(Country(1).IsAtWar());
    war->RemoveAttacker(m_tags[2]);
    EXPECT_FALSE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
}

TEST_F(War, LeavingOneOfTwoWarsKeepsWhatTheOtherStillHolds) {
    CWar* first = DeclareWar(m_tags[0], m_tags[1], CZAMDate());
    CWar* second = DeclareWar(m_tags[2], m_tags[1], CZAMDate());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->AddAttacker(m_tags[2]);
    second->AddAttacker(m_tags[0]);

    // CCC leaves the first war: it still fights BBB, beside AAA, in the second.
    first->RemoveAttacker(m_tags[2]);
    EXPECT_EQ(Country(2).GetRelation(m_tags[1]).GetWar(), second);
    EXPECT_EQ(Country(1).GetRelation(m_tags[2]).GetWar(), second);
    EXPECT_TRUE(Country(2).IsAtWar());
    EXPECT_TRUE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_TRUE(Country(0).GetRelation(m_tags[2]).IsWarAlly());

    // AAA leaves the second war: it still fights BBB in the first, no longer beside CCC.
    second->RemoveAttacker(m_tags[0]);
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), first);
    EXPECT_EQ(Country(1).GetRelation(m_tags[0]).GetWar(), first);
    EXPECT_TRUE(Country(0).IsAtWar());
    EXPECT_FALSE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_FALSE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
}

TEST_F(War, AWarThatIsGoneReadsAsPeace) {
    ASSERT_NE(DeclareWar(m_tags[0], m_tags[1], CZAMDate()), nullptr);
    GetCurrentGameState().Reset();
    EXPECT_FALSE(Country(0).GetRelation(m_tags[1]).IsAtWar());
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), nullptr);
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 0);
}

}  // namespace
