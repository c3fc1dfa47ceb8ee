// The status between two countries: what each relation answers from both sides (and what its
// country's mirror tells of it), a relation that has gone, an open market seen lasting until one
// ends, the answers after a reset, a copy and the casus-belli list's changes, the value's bounds, the
// truce after a war, a reset that keeps the tag and the changed mark and leaves the rest as new, and
// the saved form (the value with its decimals, dates only when set).
#include "diplomacy/diplomacystatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

class DiplomacyStatus : public testing::Test {
protected:
    void SetUp() override {
        m_first = CCountryDatabase::GetInstance().AddCountry("AAA");
        m_second = CCountryDatabase::GetInstance().AddCountry("BBB");
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.1.1")));
    }
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
    CDiplomacyStatus& FirstToSecond() { return m_first.GetCountry()->GetRelation(m_second); }
    // Both countries' mirrors of their statuses, position by position, against the statuses; a mirror
    // that tells of none of the ties the trade's score asks tells the truth.
    void ExpectMirrorsFollow(const std::string& step) const {
        for (const CCountryTag& tag : {m_first, m_second}) {
            const CCountry& country = *tag.GetCountry();
            ASSERT_EQ(country.GetRelationMirror().size(), country.GetRelations().size()) << step;
            for (size_t position = 0; position < country.GetRelations().size(); ++position) {
                const uint16_t bits = country.GetRelationMirror()[position];
                EXPECT_EQ(bits, country.GetRelations()[position].GetMirrorBits(position))
                    << step << ": " << tag.GetCode() << " at " << position;
                if (CDiplomacyStatus::MirrorsNoTradeTerms(bits)) {
                    EXPECT_FALSE(HoldsTradeTerms(country.GetRelations()[position]))
                        << step << ": " << tag.GetCode() << " at " << position;
                }
            }
        }
    }
    // What the trade's score asks of a status besides the trade refusal.
    static bool HoldsTradeTerms(const CDiplomacyStatus& status) {
        return status.IsAtWar() || status.HasCasusBelli() || status.HasDependency() || status.HasRoyalMarriage();
    }
    // The mirror's answer for the status of the country toward the other.
    static bool MirrorsNoTradeTerms(const CCountryTag& country, const CCountryTag& other) {
        return CDiplomacyStatus::MirrorsNoTradeTerms(
            country.GetCountry()->GetRelationMirror()[static_cast<size_t>(other.GetIndex())]);
    }
    CDiplomacyStatus& SecondToFirst() { return m_second.GetCountry()->GetRelation(m_first); }

    CCountryTag m_first;
    CCountryTag m_second;
};

// The answers of one status, in the order of the table's columns.
std::vector<bool> Answers(const CDiplomacyStatus& status) {
    return {status.IsAllied(),          status.HasDependency(),  status.IsInUnion(),       status.IsInUnionUnder(),
            status.LeadsUnionOver(),    status.IsVassalOf(),     status.IsOverlordOf(),    status.HasRoyalMarriage(),
            status.IsGuaranteeing(),    status.IsGuaranteedBy(), status.HasWarned(),       status.IsWarnedBy(),
            status.HasSubsidies(),      status.IsSubsidising(),  status.IsSubsidisedBy(),  status.HasTradeAgreement(),
            status.HasOpenMarket(),     status.HasCasusBelli(),  status.HasFriendlyTie(),  status.IsHostile()};
}

TEST_F(DiplomacyStatus, EachRelationAnswersFromBothSides) {
    // The relation is made with AAA first; AAA's status toward BBB, then BBB's toward AAA.
    struct Case {
        int32_t kind;
        std::vector<bool> first;
        std::vector<bool> second;
    };
    const bool o = false, X = true;
    //  ally dep  uni  undr lead vasO ovrl marr guar guBy warn waBy subs subG subB trad mrkt cb   frnd host
    for (const Case& c : std::initializer_list<Case>{
             {KEYWORD_ALLIANCE, {X, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o},
              /*             */ {X, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o}},
             {KEYWORD_UNION, {o, X, X, o, X, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o},
              /*          */ {o, X, X, X, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o}},
             {KEYWORD_VASSAL, {o, X, o, o, o, o, X, o, o, o, o, o, o, o, o, o, o, o, X, o},
              /*           */ {o, X, o, o, o, X, o, o, o, o, o, o, o, o, o, o, o, o, X, o}},
             {KEYWORD_ROYAL_MARRIAGE, {o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o, o, o, X, o},
              /*                   */ {o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o, o, o, X, o}},
             {KEYWORD_GUARANTEE, {o, o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o, o, X, o},
              /*              */ {o, o, o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o, X, o}},
             {KEYWORD_WARNING, {o, o, o, o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o, o},
              /*            */ {o, o, o, o, o, o, o, o, o, o, o, X, o, o, o, o, o, o, o, o}},
             {KEYWORD_SUBSIDIES, {o, o, o, o, o, o, o, o, o, o, o, o, X, X, o, o, o, o, X, o},
              /*              */ {o, o, o, o, o, o, o, o, o, o, o, o, X, o, X, o, o, o, X, o}},
             {KEYWORD_TRADE_AGREEMENT, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o, o, X, o},
              /*                    */ {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o, o, X, o}},
             {KEYWORD_OPEN_MARKET, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o, o, o},
              /*                */ {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o, o, o}},
             {KEYWORD_CASUS_BELLI, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, X, o, X},
              /*                */ {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o}}}) {
        const std::shared_ptr<CRelation> relation = MakeRelation(c.kind);
        relation->Set(m_first, m_second, CZAMDate(std::string("1450.1.1")));
        relation->Apply();
        EXPECT_EQ(Answers(FirstToSecond()), c.first) << c.kind;
        EXPECT_EQ(Answers(SecondToFirst()), c.second) << c.kind;
        // The mirror tells a lasting tie the trade asks of, and the others' absence.
        EXPECT_EQ(MirrorsNoTradeTerms(m_first, m_second), !HoldsTradeTerms(FirstToSecond())) << c.kind;
        EXPECT_EQ(MirrorsNoTradeTerms(m_second, m_first), !HoldsTradeTerms(SecondToFirst())) << c.kind;
        relation->Remove();
        EXPECT_EQ(Answers(FirstToSecond()), std::vector<bool>(20, false)) << c.kind;
        EXPECT_EQ(Answers(SecondToFirst()), std::vector<bool>(20, false)) << c.kind;
        EXPECT_TRUE(MirrorsNoTradeTerms(m_first, m_second)) << c.kind;
        EXPECT_TRUE(MirrorsNoTradeTerms(m_second, m_first)) << c.kind;
    }
}

// The status knows its empty slots without reading them, and its country's mirror knows them without
// reading the status: that knowledge must follow every way a slot or the casus-belli list changes (a
// copy when the table grows, a reset, a relation entered again after a reset, a war set and cleared,
// each change of the list).
TEST_F(DiplomacyStatus, TheAnswersFollowResetsCopiesAndTheCasusBelliList) {
    const std::vector<bool> none(20, false);
    for (const int32_t kind : {KEYWORD_ALLIANCE, KEYWORD_UNION, KEYWORD_VASSAL, KEYWORD_ROYAL_MARRIAGE,
                               KEYWORD_GUARANTEE, KEYWORD_WARNING, KEYWORD_SUBSIDIES, KEYWORD_TRADE_AGREEMENT,
                               KEYWORD_OPEN_MARKET, KEYWORD_CASUS_BELLI}) {
        const std::shared_ptr<CRelation> relation = MakeRelation(kind);
        relation->Set(m_first, m_second, CZAMDate(std::string("1450.1.1")));
        relation->Apply();
        const std::vector<bool> held = Answers(FirstToSecond());
        ASSERT_NE(held, none) << kind;
        ExpectMirrorsFollow("applied");
        const CDiplomacyStatus copy = FirstToSecond();
        EXPECT_EQ(Answers(copy), held) << kind;
        // A reset empties the slots while the relation lives on in the register's place.
        m_first.GetCountry()->Reset();
        EXPECT_EQ(Answers(FirstToSecond()), none) << kind;
        EXPECT_EQ(Answers(copy), held) << kind;
        ExpectMirrorsFollow("reset");
        relation->Apply();
        EXPECT_EQ(Answers(FirstToSecond()), held) << kind;
        ExpectMirrorsFollow("applied again");
        relation->Remove();
        ExpectMirrorsFollow("removed");
    }

    CDiplomacyStatus& status = FirstToSecond();
    const auto war = std::make_shared<CWar>();
    status.SetWar(war);
    EXPECT_TRUE(status.IsAtWar() && status.IsHostile());
    EXPECT_EQ(status.GetWar(), war.get());
    ExpectMirrorsFollow("a war set");
    EXPECT_FALSE(MirrorsNoTradeTerms(m_first, m_second));
    status.SetWar(nullptr);
    EXPECT_FALSE(status.IsAtWar() || status.IsHostile());
    ExpectMirrorsFollow("a war cleared");
    EXPECT_TRUE(MirrorsNoTradeTerms(m_first, m_second));

    // Casus belli: two held, the older runs out at the monthly pass, the other is removed; then one
    // cleared with the list.
    auto older = std::make_shared<CCasusBelli>(m_first, m_second, CZAMDate(std::string("1448.6.1")));
    auto newer = std::make_shared<CCasusBelli>(m_first, m_second, CZAMDate(std::string("1449.12.1")));
    GetCurrentGameState().GetDiplomacy().AddRelation(older);
    GetCurrentGameState().GetDiplomacy().AddRelation(newer);
    ASSERT_TRUE(status.HasCasusBelli());
    status.CheckExpiredRelations();
    older.reset();
    EXPECT_TRUE(status.HasCasusBelli());
    GetCurrentGameState().GetDiplomacy().RemoveRelation(*newer);
    EXPECT_FALSE(status.HasCasusBelli());
    status.AddCasusBelli(newer);
    EXPECT_TRUE(status.HasCasusBelli());
    ExpectMirrorsFollow("a casus belli added");
    status.ClearCasusBelli();
    EXPECT_FALSE(status.HasCasusBelli());
    ExpectMirrorsFollow("the casus belli cleared");
}

// The mirror also holds the trade refusal, the military access, the standing casus belli and the
// changed mark, which the statistics pass and the relation drift read there instead of the statuses:
// it must follow each setter (military access set on a status already marked changed too), the saved
// form's reading, the mark taken and set again, and a reset; another country asks the refusal of it.
TEST_F(DiplomacyStatus, TheMirrorFollowsTheFlagsAndTheChangedMark) {
    CDiplomacyStatus& status = FirstToSecond();
    struct SStep {
        const char* what;
        std::function<void()> step;
        bool refusal;
        bool changed;
    };
    const SStep steps[] = {
        {"refusal set", [&] { status.SetTradeRefusal(true); }, true, true},
        {"mark taken", [&] { status.TakeChanged(); }, true, false},
        {"refusal cleared", [&] { status.SetTradeRefusal(false); }, false, true},
        {"mark taken again", [&] { status.TakeChanged(); }, false, false},
        {"refusal read from the saved form", [&] { ReadFromText(status, "trade_refusal=yes\n"); }, true, false},
        {"value set", [&] { status.SetValue(CFixedPoint(5)); }, true, true},
        {"mark taken once more", [&] { status.TakeChanged(); }, true, false},
        {"standing casus belli set", [&] { status.SetStandingCasusBelli(true); }, true, true},
        {"mark taken after it", [&] { status.TakeChanged(); }, true, false},
        {"standing casus belli cleared", [&] { status.SetStandingCasusBelli(false); }, true, true},
        {"refusal read as no", [&] { ReadFromText(status, "trade_refusal=no\n"); }, false, true},
        {"military access granted", [&] { status.SetMilitaryAccess(true); }, false, true},
        {"mark taken with military access", [&] { status.TakeChanged(); }, false, false},
        {"military access withdrawn", [&] { status.SetMilitaryAccess(false); }, false, true},
        {"mark taken without military access", [&] { status.TakeChanged(); }, false, false},
        {"military access read from the saved form", [&] { ReadFromText(status, "military_access=yes\n"); }, false, false},
        {"casus belli set before a reset", [&] { status.SetStandingCasusBelli(true); }, false, true},
        {"reset", [&] { m_first.GetCountry()->Reset(); }, false, true},
    };
    for (const SStep& step : steps) {
        step.step();
        ExpectMirrorsFollow(step.what);
        EXPECT_EQ(m_first.GetCountry()->RefusesTradeTo(m_second), step.refusal) << step.what;
        EXPECT_EQ(status.HasTradeRefusal(), step.refusal) << step.what;
        // Taking the mark again tells what the step left, and must leave the mirror following.
        EXPECT_EQ(status.TakeChanged(), step.changed) << step.what;
        ExpectMirrorsFollow(std::string(step.what) + ", mark taken");
        if (step.changed) status.SetValue(status.GetValue());
        ExpectMirrorsFollow(std::string(step.what) + ", marked again");
    }
    EXPECT_FALSE(SecondToFirst().HasTradeRefusal());
    EXPECT_FALSE(m_second.GetCountry()->RefusesTradeTo(m_first));
}

// An open market seen lasting is answered without its holder count while no open market ends; one
// that ends (this one or any other) is asked again, and the one that ended reads as gone at once.
TEST_F(DiplomacyStatus, AnOpenMarketSeenLastingReadsAsGoneOnceItEnds) {
    auto market = std::make_shared<COpenMarket>(m_first, m_second, CZAMDate());
    market->Apply();
    CDiplomacyStatus& status = FirstToSecond();
    const CDiplomacyStatus& back = SecondToFirst();
    struct SStep {
        const char* what;
        std::function<void()> step;
        bool lasts;
    };
    std::optional<CDiplomacyStatus> copy;
    const SStep steps[] = {
        {"stored", [] {}, true},
        {"asked again", [] {}, true},
        {"another market made and ended", [&] { std::make_shared<COpenMarket>(m_second, m_first, CZAMDate()); }, true},
        {"a copy taken", [&] { copy.emplace(status); }, true},
        {"this market ended", [&] { market.reset(); }, false},
        {"a new one stored", [&] {
             market = std::make_shared<COpenMarket>(m_first, m_second, CZAMDate());
             market->Apply();
         }, true},
        {"the status reset", [&] { status.Reset(); }, false},
    };
    for (const SStep& step : steps) {
        step.step();
        EXPECT_EQ(status.HasOpenMarket(), step.lasts) << step.what;
        EXPECT_EQ(status.GetOpenMarket() != nullptr, step.lasts) << step.what;
        if (std::string(step.what) != "the status reset") EXPECT_EQ(back.HasOpenMarket(), step.lasts) << step.what;
    }
    // The copy saw the first market lasting; it has ended since.
    ASSERT_TRUE(copy.has_value());
    EXPECT_FALSE(copy->HasOpenMarket());
    if (market) market->Remove();
}

TEST_F(DiplomacyStatus, ARelationThatHasGoneReadsAsNoneAndALaterOneStays) {
    auto alliance = std::make_shared<CAlliance>(m_first, m_second, CZAMDate());
    alliance->Apply();
    ASSERT_TRUE(FirstToSecond().IsAllied());
    alliance.reset();
    EXPECT_FALSE(FirstToSecond().IsAllied());
    EXPECT_EQ(FirstToSecond().GetAlliance(), nullptr);

    // Removing an earlier relation of the kind leaves the later one in both statuses.
    auto earlier = std::make_shared<COpenMarket>(m_first, m_second, CZAMDate());
    auto later = std::make_shared<COpenMarket>(m_second, m_first, CZAMDate());
    earlier->Apply();
    later->Apply();
    earlier->Remove();
    EXPECT_EQ(FirstToSecond().GetOpenMarket(), later.get());
    EXPECT_EQ(SecondToFirst().GetOpenMarket(), later.get());
}

TEST_F(DiplomacyStatus, TheValueStaysWithinItsBoundsAndMarksTheStatusChanged) {
    struct Case {
        int32_t raw;
        int32_t kept;
    };
    for (const Case& c : std::initializer_list<Case>{{150'000, 150'000}, {200'000, 200'000}, {250'000, 200'000},
                                                     {-250'000, -200'000}, {INT32_MIN, -200'000}, {INT32_MAX, 200'000}}) {
        CDiplomacyStatus status;
        status.SetValue(CFixedPoint::FromRaw(c.raw));
        EXPECT_EQ(status.GetValue().GetRaw(), c.kept) << c.raw;
        EXPECT_TRUE(status.TakeChanged()) << c.raw;
        EXPECT_FALSE(status.TakeChanged()) << c.raw;
    }
}

// A truce holds from the last day of a war for 1825 days, never during a war.
TEST_F(DiplomacyStatus, ATruceFollowsTheLastWarFor1825Days) {
    struct Case {
        int64_t days;  // after the war's last day
        bool atWar;
        bool truce;
    };
    const CZAMDate ended(std::string("1445.6.1"));
    const auto war = std::make_shared<CWar>();
    for (const Case& c : std::initializer_list<Case>{
             {0, false, true}, {1824, false, true}, {1825, false, false}, {-1, false, false}, {100, true, false}}) {
        CDiplomacyStatus status;
        status.SetLastWarDate(ended);
        if (c.atWar) status.SetWar(war);
        CZAMDate today = ended;
        today.AddDays(c.days);
        GetCurrentGameState().SetCurrentDate(today);
        EXPECT_EQ(status.HasTruce(), c.truce) << c.days;
    }
    EXPECT_FALSE(CDiplomacyStatus().HasTruce());  // never at war
}

TEST_F(DiplomacyStatus, AResetKeepsTheOtherCountryAndTheChangedMark) {
    CDiplomacyStatus& status = FirstToSecond();
    EXPECT_EQ(status.GetTag(), m_second);
    status.SetTradeRefusal(true);
    status.SetMilitaryAccess(true);
    status.SetWarAlly(true);
    status.SetValue(CFixedPoint(50));
    status.SetLastWarDate(CZAMDate(std::string("1440.1.1")));
    status.SetLastSendDiplomatDate(CZAMDate(std::string("1441.1.1")));
    status.SetStandingCasusBelli(true);
    const auto war = std::make_shared<CWar>();
    status.SetWar(war);
    const auto casusBelli = std::make_shared<CCasusBelli>(m_first, m_second, CZAMDate(std::string("1449.12.1")));
    status.AddCasusBelli(casusBelli);
    // Every slot filled at once, the open market seen lasting.
    std::vector<std::shared_ptr<CRelation>> relations;
    for (const int32_t kind : {KEYWORD_ALLIANCE, KEYWORD_UNION, KEYWORD_ROYAL_MARRIAGE, KEYWORD_GUARANTEE,
                               KEYWORD_WARNING, KEYWORD_SUBSIDIES, KEYWORD_TRADE_AGREEMENT, KEYWORD_OPEN_MARKET}) {
        relations.push_back(MakeRelation(kind));
        relations.back()->Set(m_first, m_second, CZAMDate(std::string("1450.1.1")));
        relations.back()->Apply();
    }
    ASSERT_TRUE(status.HasOpenMarket() && status.IsAllied() && status.HasSubsidies() && status.HasWarned());
    // A copy keeps its value and the open market's sighting itself, and is reset alike.
    CDiplomacyStatus copy = status;
    copy.Reset();
    m_first.GetCountry()->Reset();
    EXPECT_EQ(status.GetTag(), m_second);
    EXPECT_FALSE(status.HasTradeRefusal() || status.HasMilitaryAccess() || status.IsWarAlly());
    EXPECT_EQ(status.GetValue().GetRaw(), 0);
    EXPECT_EQ(status.GetLastWarDate(), CZAMDate());
    EXPECT_TRUE(status.TakeChanged());
    // Everything else is as in a new status toward the same country: the answers, the saved form and
    // the mirror's bits.
    CDiplomacyStatus fresh;
    fresh.SetTag(m_second);
    EXPECT_EQ(Answers(status), Answers(fresh));
    EXPECT_FALSE(status.HasStandingCasusBelli() || status.HasCasusBelli() || status.IsAtWar());
    EXPECT_EQ(status.GetWar(), nullptr);
    EXPECT_EQ(status.GetLastSendDiplomatDate(), CZAMDate());
    EXPECT_EQ(WriteMembers(status), WriteMembers(fresh));
    const size_t position = static_cast<size_t>(m_second.GetIndex());
    EXPECT_EQ(status.GetMirrorBits(position), fresh.GetMirrorBits(position));
    ExpectMirrorsFollow("reset");
    EXPECT_EQ(Answers(copy), Answers(fresh));
    EXPECT_EQ(WriteMembers(copy), WriteMembers(fresh));
    EXPECT_TRUE(copy.TakeChanged());
    EXPECT_EQ(copy.GetMirrorBits(position), fresh.GetMirrorBits(position));
    EXPECT_EQ(copy.GetValue().GetRaw(), 0);
    for (const auto& relation : relations) relation->Remove();
    ExpectMirrorsFollow("the relations removed after the reset");
}

// A status of a country's table keeps its value in the country's table of values; a copy keeps its
// own. The value must read the same through every way a value is written or a status is made, copied
// or moved: set, read from the saved form, a copy taken and assigned back, a detached status assigned
// in, a reset, and the table grown for a country made late (which moves every status).
TEST_F(DiplomacyStatus, EachStatusOfATableKeepsItsValueInTheTableOfValues) {
    CCountry& first = *m_first.GetCountry();
    const auto expectValue = [&](int32_t raw, const std::string& step) {
        const auto position = static_cast<size_t>(m_second.GetIndex());
        ASSERT_EQ(first.GetRelationCells().size(), first.GetRelations().size()) << step;
        EXPECT_EQ(first.GetRelationCells()[position].value.GetRaw(), raw) << step;
        EXPECT_EQ(FirstToSecond().GetValue().GetRaw(), raw) << step;
        EXPECT_EQ(first.GetRelationValue(m_second).GetRaw(), raw) << step;
        // A copy belongs to no table and takes the value with it.
        const CDiplomacyStatus copy = FirstToSecond();
        EXPECT_EQ(copy.GetValue().GetRaw(), raw) << step;
        EXPECT_EQ(WriteMembers(copy), WriteMembers(FirstToSecond())) << step;
    };
    FirstToSecond().SetValue(CFixedPoint(40));
    expectValue(40'000, "set");
    ReadFromText(FirstToSecond(), "value=-12.345\n");
    expectValue(-12'345, "read");
    CDiplomacyStatus detached = FirstToSecond();
    detached.SetValue(CFixedPoint(7));
    expectValue(-12'345, "a copy changed");
    FirstToSecond() = detached;
    expectValue(7'000, "assigned in");
    FirstToSecond() = CDiplomacyStatus(FirstToSecond());
    expectValue(7'000, "assigned its own copy");
    detached = FirstToSecond();
    EXPECT_EQ(detached.GetValue().GetRaw(), 7'000);
    SecondToFirst().SetValue(CFixedPoint(-3));
    // A country made late: the first country's table grows to reach it, moving every status.
    const CCountryTag late = CCountryDatabase::GetInstance().AddCountry("LAT");
    // Beyond the table the value is the new status's.
    EXPECT_EQ(first.GetRelationValue(late).GetRaw(), 0);
    first.GetRelation(late).SetValue(CFixedPoint(2));
    EXPECT_EQ(first.GetRelationValue(late).GetRaw(), 2'000);
    ASSERT_GT(first.GetRelations().size(), static_cast<size_t>(m_second.GetIndex()) + 1);
    expectValue(7'000, "the table grown");
    EXPECT_EQ(first.GetRelation(late).GetValue().GetRaw(), 2'000);
    EXPECT_EQ(first.GetRelationCells()[static_cast<size_t>(late.GetIndex())].value.GetRaw(), 2'000);
    EXPECT_EQ(SecondToFirst().GetValue().GetRaw(), -3'000);
    first.Reset();
    expectValue(0, "reset");
    EXPECT_EQ(first.GetRelation(late).GetValue().GetRaw(), 0);
    EXPECT_EQ(detached.GetValue().GetRaw(), 7'000);
    EXPECT_EQ(SecondToFirst().GetValue().GetRaw(), -3'000);
}

// The value keeps its thousandths (the whole number alone would let a joining client differ from
// its host), the flags appear when set, the dates when their year is above 1.
TEST_F(DiplomacyStatus, TheSavedFormReadsBackToTheSameStatus) {
    struct Case {
        int32_t value;
        bool refusal;
        const char* lastWar;
        const char* text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {-12'500, false, "1.1.1", "value=-12.500\n"},
             {150'000, true, "1448.3.2", "value=150.000\ntrade_refusal=yes\nlast_war={\nyear=1448\nmonth=2\nday=1\n}\n"},
             {0, false, "2.1.1", "value=0.000\nlast_war={\nyear=2\nmonth=0\nday=0\n}\n"}}) {
        CDiplomacyStatus status;
        status.SetValue(CFixedPoint::FromRaw(c.value));
        status.SetTradeRefusal(c.refusal);
        status.SetLastWarDate(CZAMDate(std::string(c.lastWar)));
        ASSERT_EQ(WriteMembers(status), c.text) << c.value;
        CDiplomacyStatus read;
        ReadFromText(read, c.text);
        EXPECT_EQ(read.GetValue().GetRaw(), c.value) << c.value;
        EXPECT_EQ(read.HasTradeRefusal(), c.refusal) << c.value;
        EXPECT_EQ(read.GetLastWarDate(), status.GetLastWarDate()) << c.value;
        EXPECT_EQ(WriteMembers(read), c.text) << c.value;
    }
    // A saved value beyond the bounds reads as the bound; other keys and other values pass over.
    CDiplomacyStatus read;
    ReadFromText(read, "value=250\nmilitary_access=no\nwar=yes\nlast_send_diplomat={ year=1450 month=1 day=1 }\n");
    EXPECT_EQ(read.GetValue().GetRaw(), 200'000);
    EXPECT_FALSE(read.HasMilitaryAccess());
    EXPECT_EQ(read.GetLastSendDiplomatDate(), CZAMDate(std::string("1450.2.2")));
}

}  // namespace
