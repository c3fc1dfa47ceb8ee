// The diplomacy register and the relations' expiry on the test map (AAA with its capital in province
// 1, BBB in 3, CCC in 4): casus belli, guarantees and warnings that run out, alliances that turn
// hostile with their messages by the player's role, subsidies that end with the receiver's peace or a
// war between the two, unions that end on their date under the first game-play setting, and the
// "diplomacy" block of saved games.
#include "diplomacy/diplomacy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "logrecorder.h"
#include "persist/keywordids.h"
#include "relations.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

class Diplomacy : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        const int32_t capitals[] = {0, 1, 3, 4};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index);
            Country(index).SetCapitalId(capitals[index]);
        }
        SetToday("1450.1.1");
    }

    static CDiplomacy& Register() { return GetCurrentGameState().GetDiplomacy(); }
    // A relation of the kind between two countries since the date, taken into the register.
    std::shared_ptr<CRelation> Relate(int32_t kind, int32_t first, int32_t second, const char* since = "1450.1.1") const {
        return AddRelation(kind, Tag(first), Tag(second), CZAMDate(std::string(since)));
    }
    CDiplomacyStatus& Status(int32_t from, int32_t toward) const { return Country(from).GetRelation(Tag(toward)); }
    static bool Listed(const CRelation& relation) {
        for (const auto& listed : Register().GetRelations())
            if (listed.get() == &relation) return true;
        return false;
    }

};

}  // namespace

// A relation that runs for a number of days is in force on its last day and gone at the first
// monthly pass after it. The pass ends it from one record only: the casus belli from its holder's,
// a guarantee and a warning from the record of the country they concern.
TEST_F(Diplomacy, TimedRelationsEndAtTheFirstMonthlyPassAfterTheirTime) {
    struct Case {
        int32_t kind;
        int32_t days;
        int32_t ender;  // whose record about the other ends it
        int32_t other;
    };
    for (const Case& c : std::initializer_list<Case>{{KEYWORD_CASUS_BELLI, 365, 1, 2},
                                                     {KEYWORD_GUARANTEE, 7300, 2, 1},
                                                     {KEYWORD_WARNING, 7300, 2, 1}}) {
        const std::shared_ptr<CRelation> relation = Relate(c.kind, 1, 2, "1450.1.1");
        for (const int32_t day : {c.days, c.days + 1}) {
            CZAMDate today(std::string("1450.1.1"));
            today.AddDays(day);
            GetCurrentGameState().SetCurrentDate(today);
            Status(c.other, c.ender).CheckExpiredRelations();
            EXPECT_TRUE(Listed(*relation)) << c.kind << " day " << day;
            Status(c.ender, c.other).CheckExpiredRelations();
            EXPECT_EQ(Listed(*relation), day == c.days) << c.kind << " day " << day;
        }
        EXPECT_FALSE(Status(1, 2).HasCasusBelli() || Status(2, 1).IsGuaranteedBy() || Status(2, 1).IsWarnedBy()) << c.kind;
    }
}

// An alliance ends at the first monthly pass after the value falls below 0, unless a union or a
// vassal tie binds the two; the player hears of it by role.
TEST_F(Diplomacy, AnAllianceThatTurnsHostileEndsWithAMessageByRole) {
    struct Case {
        int32_t tie;     // 0: none
        int32_t player;  // 0: none
        int32_t value;
        const char* message;
        int32_t province;
    };
    // The pass looks at AAA's record about BBB: X is AAA, B is BBB.
    for (const Case& c : std::initializer_list<Case>{{0, 1, -1, "MILALLWEBAN", 3},
                                                     {0, 2, -1, "MILALLBAN", 1},
                                                     {0, 3, -1, "MILALLBANOTHER", 1},
                                                     {0, 1, 0, nullptr, 0},
                                                     {KEYWORD_UNION, 1, -150'000, nullptr, 0},
                                                     {KEYWORD_VASSAL, 2, -150'000, nullptr, 0}}) {
        const std::shared_ptr<CRelation> alliance = Relate(KEYWORD_ALLIANCE, 2, 1);
        const std::shared_ptr<CRelation> tie = c.tie ? Relate(c.tie, 1, 2) : nullptr;
        PlayAs(c.player);
        Country(1).ChangeRelationValue(Tag(2), CFixedPoint::FromRaw(c.value) - Status(1, 2).GetValue());
        TakeMessageTypes();
        Status(1, 2).CheckExpiredRelations();
        EXPECT_EQ(Status(2, 1).IsAllied(), c.message == nullptr) << c.player << " " << c.value;
        const std::vector<CMessage> posted = Posted();
        ASSERT_EQ(posted.size(), c.message ? 1u : 0u) << c.player << " " << c.value;
        if (c.message) {
            EXPECT_EQ(posted[0].GetType().GetTag(), c.message);
            EXPECT_EQ(posted[0].GetProvinceId(), c.province) << c.message;
            EXPECT_EQ(posted[0].GetParameter("ACTOR"), Country(1).GetName()) << c.message;
            EXPECT_EQ(posted[0].GetParameter("RECIPIENT"), Country(2).GetName()) << c.message;
        }
        RemoveAllRelations();
        TakeMessageTypes();
    }
}

// Subsidies last while their receiver is at war with others: they end at the first pass after its
// peace, when payer and receiver fight each other, or when their months have run.
TEST_F(Diplomacy, SubsidiesEndWithTheReceiversPeaceOrAWarBetweenTheTwo) {
    struct Case {
        const char* what;
        int32_t enemyOfReceiver;  // 0: the receiver is at peace
        bool payerFightsReceiver;
        const char* today;
        bool stays;
    };
    for (const Case& c : std::initializer_list<Case>{{"at war with CCC", 3, false, "1450.6.1", true},
                                                     {"at peace", 0, false, "1450.6.1", false},
                                                     {"fighting its payer", 0, true, "1450.6.1", false},
                                                     {"on its last day", 3, false, "1451.1.1", true},
                                                     {"after its months", 3, false, "1451.1.2", false}}) {
        SetToday("1450.1.1");
        auto subsidies = std::static_pointer_cast<CSubsidies>(Relate(KEYWORD_SUBSIDIES, 1, 2));
        subsidies->SetAmount(25);
        subsidies->SetDuration(12);
        std::vector<CWar*> wars;
        if (c.enemyOfReceiver) wars.push_back(DeclareWar(Tag(c.enemyOfReceiver), Tag(2), CZAMDate()));
        if (c.payerFightsReceiver) wars.push_back(DeclareWar(Tag(1), Tag(2), CZAMDate()));
        SetToday(c.today);
        Status(2, 1).CheckExpiredRelations();
        EXPECT_EQ(Status(1, 2).IsSubsidising(), c.stays) << c.what;
        EXPECT_EQ(Listed(*subsidies), c.stays) << c.what;
        // Peace again, and no subsidies.
        for (CWar* war : wars) {
            ASSERT_NE(war, nullptr) << c.what;
            war->RemoveDefender(Tag(2));
        }
        Register().RemoveRelation(*subsidies);
        ASSERT_FALSE(Country(2).IsAtWar()) << c.what;
    }
}

// A union ends on its end date, but only under the first game-play setting 1; a vassal tie never.
TEST_F(Diplomacy, AUnionEndsOnItsDateOnlyUnderTheFirstSetting) {
    struct Case {
        int32_t kind;
        int32_t setting;
        const char* today;
        bool ends;
    };
    for (const Case& c : std::initializer_list<Case>{{KEYWORD_UNION, 1, "1459.12.31", false},
                                                     {KEYWORD_UNION, 1, "1460.1.1", true},
                                                     {KEYWORD_UNION, 0, "1470.1.1", false},
                                                     {KEYWORD_VASSAL, 1, "1470.1.1", false}}) {
        Options().SetSetting(0, c.setting);
        SetToday("1450.1.1");
        const std::shared_ptr<CRelation> tie = Relate(c.kind, 1, 2);
        tie->SetEndDate(CZAMDate(std::string("1460.1.1")));
        ASSERT_TRUE(Country(2).IsSubject()) << c.kind;
        SetToday(c.today);
        for (int32_t index = 1; index <= 2; ++index)
            for (int32_t other = 1; other <= 3; ++other) Status(index, other).CheckDependencyExpiry();
        EXPECT_EQ(Status(1, 2).HasDependency(), !c.ends) << c.kind << " " << c.today;
        EXPECT_EQ(Country(2).IsSubject(), !c.ends) << c.kind << " " << c.today;
        if (!c.ends) Register().RemoveRelation(*tie);
        EXPECT_FALSE(Country(2).IsSubject());
    }
    Options().SetSetting(0, 0);
}

TEST_F(Diplomacy, RemovingARelationTheRegisterDoesNotHoldLeavesTheList) {
    Relate(KEYWORD_ALLIANCE, 1, 2);
    const auto stranger = std::make_shared<CRoyalMarriage>(Tag(1), Tag(3), CZAMDate());
    stranger->Apply();
    const std::vector<std::shared_ptr<CRelation>> before = Register().GetRelations();
    Register().RemoveRelation(*stranger);
    EXPECT_EQ(Register().GetRelations(), before);
    EXPECT_FALSE(Status(1, 3).HasRoyalMarriage());
    EXPECT_TRUE(Status(1, 2).IsAllied());
}

// An annexed country takes every relation that names it out of the register, the casus belli either
// way and the open markets too, so a save and a load bring none of them back; a relation between two
// other countries stays.
TEST_F(Diplomacy, AnAnnexedCountryLeavesNothingInTheRegister) {
    Relate(KEYWORD_CASUS_BELLI, 1, 2);
    Relate(KEYWORD_CASUS_BELLI, 2, 1);
    Relate(KEYWORD_OPEN_MARKET, 1, 2);
    Relate(KEYWORD_OPEN_MARKET, 2, 3);
    Relate(KEYWORD_ALLIANCE, 2, 1);
    Relate(KEYWORD_CASUS_BELLI, 1, 3);
    Country(3).Annex(Tag(2));
    const std::string saved = WriteMembers(Register());
    EXPECT_EQ(saved.find("\"BBB\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("casus_belli={\nfirst=\"AAA\"\nsecond=\"CCC\""), std::string::npos) << saved;
    Register().Clear();
    for (int32_t from = 1; from <= 3; ++from)
        for (int32_t toward = 1; toward <= 3; ++toward) Status(from, toward).Reset();
    CDiplomacy read;
    ReadFromText(read, saved);
    EXPECT_EQ(WriteMembers(read), saved);
    for (const auto& [from, toward] : std::initializer_list<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {2, 3}, {3, 2}}) {
        EXPECT_FALSE(Status(from, toward).HasCasusBelli()) << from << toward;
        EXPECT_FALSE(Status(from, toward).HasOpenMarket()) << from << toward;
        EXPECT_FALSE(Status(from, toward).IsAllied()) << from << toward;
    }
    EXPECT_TRUE(Status(1, 3).HasCasusBelli());
}

// Every relation is applied as it is read; the block writes back as read; a cancelled relation (an
// end marker, which the block never holds) is neither applied nor kept; an unknown key is logged and
// the rest read; a union's end date is written under the first setting 1 only.
TEST_F(Diplomacy, TheDiplomacyBlockReadsBackToItself) {
    const std::string saved =
        "alliance={\nfirst=\"AAA\"\nsecond=\"BBB\"\nstart_date=\"1440.1.1\"\n}\n"
        "union={\nfirst=\"BBB\"\nsecond=\"CCC\"\nstart_date=\"1441.2.3\"\n}\n"
        "guarantee={\nfirst=\"CCC\"\nsecond=\"AAA\"\nstart_date=\"1442.1.1\"\n}\n"
        "casus_belli={\nfirst=\"CCC\"\nsecond=\"BBB\"\nstart_date=\"1449.12.1\"\n}\n"
        "subsidies={\nfirst=\"AAA\"\nsecond=\"CCC\"\nstart_date=\"1449.1.1\"\namount=30\nduration=24\n}\n"
        "open_market={\nfirst=\"BBB\"\nsecond=\"AAA\"\nstart_date=\"1430.1.1\"\n}\n";
    CLogRecorder log;
    CDiplomacy read;
    ReadFromText(read, "warning={\nfirst=\"AAA\"\nsecond=\"CCC\"\ncancel=yes\n}\n" + saved +
                        "treaty={ first=\"AAA\" }\nvassal=7\n");
    const std::vector<std::string> lines = log.Lines(LOG_ERROR);
    EXPECT_EQ(lines, (std::vector<std::string>{"A cancelled warning in the diplomacy field of the savegame is passed over\n",
                                               "Unknown tag in diplomacy field in savegame <treaty>\n"}));
    EXPECT_TRUE(Status(1, 2).IsAllied());
    EXPECT_TRUE(Status(2, 3).LeadsUnionOver());
    EXPECT_TRUE(Country(3).IsSubject());
    EXPECT_TRUE(Status(1, 3).IsGuaranteedBy());
    EXPECT_TRUE(Status(3, 2).HasCasusBelli());
    EXPECT_TRUE(Status(3, 1).IsSubsidisedBy());
    EXPECT_TRUE(Status(1, 2).HasOpenMarket());
    EXPECT_FALSE(Status(1, 3).HasWarned());
    EXPECT_EQ(WriteMembers(read), saved);

    Options().SetSetting(0, 1);
    const std::string withEnd = WriteMembers(read);
    EXPECT_NE(withEnd.find("union={\nfirst=\"BBB\"\nsecond=\"CCC\"\nend_date=\"1.1.1\"\nstart_date="),
              std::string::npos)
        << withEnd;
    Options().SetSetting(0, 0);
}
