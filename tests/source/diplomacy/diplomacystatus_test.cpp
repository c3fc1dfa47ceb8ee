// The status between two countries: what each relation answers from both sides, casus belli that
// last while their relation does, the relation value's bounds, a relation refused by the wrong slot,
// and a reset that keeps the other country's tag.
#include "diplomacy/diplomacystatus.h"

#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"

namespace {

class DiplomacyStatus : public testing::Test {
protected:
    void SetUp() override {
        m_first = CCountryDatabase::GetInstance().AddCountry("AAA");
        m_second = CCountryDatabase::GetInstance().AddCountry("BBB");
    }
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
    CDiplomacyStatus& FirstToSecond() { return m_first.GetCountry()->GetRelation(m_second); }
    CDiplomacyStatus& SecondToFirst() { return m_second.GetCountry()->GetRelation(m_first); }

    CCountryTag m_first;
    CCountryTag m_second;
};

// The answers of one status, in the order of the table's columns.
std::vector<bool> Answers(const CDiplomacyStatus& status) {
    return {status.IsAllied(),        status.HasDependency(),  status.IsInUnionUnder(), status.LeadsUnionOver(),
            status.IsVassalOf(),      status.IsOverlordOf(),   status.HasRoyalMarriage(), status.IsGuaranteeing(),
            status.IsGuaranteedBy(),  status.HasTradeAgreement(), status.HasCasusBelli()};
}

TEST_F(DiplomacyStatus, EachRelationAnswersFromBothSides) {
    // The relation is made with AAA first; AAA's status toward BBB, then BBB's toward AAA.
    struct Case {
        int32_t kind;
        std::vector<bool> first;
        std::vector<bool> second;
    };
    const bool o = false, X = true;
    //                 ally  dep   under lead  vassl overl marr  guar  guBy  trade cb
    for (const Case& c : std::initializer_list<Case>{
             {RELATION_ALLIANCE, {X, o, o, o, o, o, o, o, o, o, o}, {X, o, o, o, o, o, o, o, o, o, o}},
             {RELATION_UNION, {o, X, o, X, o, o, o, o, o, o, o}, {o, X, X, o, o, o, o, o, o, o, o}},
             {RELATION_VASSAL, {o, X, o, o, o, X, o, o, o, o, o}, {o, X, o, o, X, o, o, o, o, o, o}},
             {RELATION_ROYAL_MARRIAGE, {o, o, o, o, o, o, X, o, o, o, o}, {o, o, o, o, o, o, X, o, o, o, o}},
             {RELATION_GUARANTEE, {o, o, o, o, o, o, o, X, o, o, o}, {o, o, o, o, o, o, o, o, X, o, o}},
             {RELATION_TRADE_AGREEMENT, {o, o, o, o, o, o, o, o, o, X, o}, {o, o, o, o, o, o, o, o, o, X, o}},
             {RELATION_CASUS_BELLI, {o, o, o, o, o, o, o, o, o, o, X}, {o, o, o, o, o, o, o, o, o, o, o}}}) {
        auto relation = std::make_shared<CRelation>(c.kind, m_first, m_second, CZAMDate("1450.1.1"));
        relation->Apply();
        EXPECT_EQ(Answers(FirstToSecond()), c.first) << c.kind;
        EXPECT_EQ(Answers(SecondToFirst()), c.second) << c.kind;
        relation->Remove();
        EXPECT_EQ(Answers(FirstToSecond()), std::vector<bool>(11, false)) << c.kind;
        EXPECT_EQ(Answers(SecondToFirst()), std::vector<bool>(11, false)) << c.kind;
    }
}

TEST_F(DiplomacyStatus, ARelationThatEndsReadsAsNone) {
    auto alliance = std::make_shared<CRelation>(RELATION_ALLIANCE, m_first, m_second, CZAMDate());
    alliance->Apply();
    ASSERT_TRUE(FirstToSecond().IsAllied());
    alliance.reset();
    EXPECT_FALSE(FirstToSecond().IsAllied());
    EXPECT_EQ(FirstToSecond().GetLinked(RELATION_ALLIANCE), nullptr);
}

TEST_F(DiplomacyStatus, CasusBelliComeFromTheFlagOrTheGame) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate("1450.3.1"));
    FirstToSecond().SetStandingCasusBelli(true);
    EXPECT_TRUE(FirstToSecond().HasCasusBelli());
    EXPECT_TRUE(FirstToSecond().TakeChanged());
    FirstToSecond().SetStandingCasusBelli(false);
    EXPECT_FALSE(FirstToSecond().HasCasusBelli());

    m_first.GetCountry()->AddCasusBelli(m_first);  // none against itself
    EXPECT_TRUE(game.GetDiplomaticRelations().empty());
    m_first.GetCountry()->AddCasusBelli(m_second);
    ASSERT_EQ(game.GetDiplomaticRelations().size(), 1u);
    EXPECT_TRUE(FirstToSecond().HasCasusBelli());
    EXPECT_FALSE(SecondToFirst().HasCasusBelli());
    const auto* casusBelli = dynamic_cast<const CCasusBelli*>(game.GetDiplomaticRelations().front().get());
    ASSERT_NE(casusBelli, nullptr);
    EXPECT_EQ(casusBelli->GetStartDate(), CZAMDate("1450.3.1"));
    EXPECT_EQ(casusBelli->GetEndDate(), CZAMDate("1451.3.1"));

    game.Reset();  // the game's relations go, and with them the casus belli
    EXPECT_FALSE(FirstToSecond().HasCasusBelli());
}

TEST_F(DiplomacyStatus, TheValueStaysWithinItsBounds) {
    struct Case {
        int32_t raw;
        int32_t kept;
    };
    for (const Case& c : std::initializer_list<Case>{
             {150'000, 150'000}, {200'000, 200'000}, {200'001, 200'000}, {INT32_MIN, -200'000}, {INT32_MAX, 200'000}}) {
        CDiplomacyStatus status;
        status.SetValue(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(status.GetValue().GetRaw(), c.kept) << c.raw;
        EXPECT_TRUE(status.TakeChanged());
    }
}

TEST_F(DiplomacyStatus, ASlotRefusesARelationOfAnotherKind) {
    CLogRecorder log;
    auto marriage = std::make_shared<CRelation>(RELATION_ROYAL_MARRIAGE, m_first, m_second, CZAMDate());
    FirstToSecond().SetAlliance(marriage);
    FirstToSecond().SetDependency(marriage);
    EXPECT_FALSE(FirstToSecond().IsAllied());
    EXPECT_FALSE(FirstToSecond().HasDependency());
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
}

TEST_F(DiplomacyStatus, AResetKeepsTheOtherCountry) {
    CDiplomacyStatus& status = FirstToSecond();
    EXPECT_EQ(status.GetTag(), m_second);
    status.SetTradeRefusal(true);
    status.SetMilitaryAccess(true);
    status.SetWarAlly(true);
    status.SetValue(CFixedPoint(50));
    m_first.GetCountry()->Reset();
    EXPECT_EQ(status.GetTag(), m_second);
    EXPECT_EQ(status.GetTag().GetCode(), "BBB");
    EXPECT_FALSE(status.HasTradeRefusal() || status.HasMilitaryAccess() || status.IsWarAlly());
    EXPECT_EQ(status.GetValue().GetRaw(), 0);
}

}  // namespace
