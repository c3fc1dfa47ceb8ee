// The daily arrivals of merchants in a centre of trade: the order and number of draws of placement
// and of competition, what each outcome changes (counted by one country's statistics and by the pass
// over all), the messages to the local player, and the records the day's walk looks at among many.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "logrecorder.h"
#include "randomdraws.h"
#include "tradeworld.h"

namespace {

constexpr int32_t Seed = 4'321;

// A centre in BBB's province 3; AAA's merchants arrive there today, 1450.3.4.
class CotArrival : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        m_centre = &Trade().CreateCenterOfTrade(Province(3), false);
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().SetPlayerTag(Tag(1));
    }

    CCenterOfTrade& Centre() const { return *m_centre; }
    void SetLevels(int32_t aaa, int32_t bbb, int32_t ccc) const {
        Merchant(Centre(), 1).SetLevel(aaa);
        Merchant(Centre(), 2).SetLevel(bbb);
        Merchant(Centre(), 3).SetLevel(ccc);
    }
    std::vector<int32_t> Levels() const {
        return {Merchant(Centre(), 1).GetLevel(), Merchant(Centre(), 2).GetLevel(), Merchant(Centre(), 3).GetLevel()};
    }
    // One merchant of AAA arriving today; the daily update with the draws starting so that the draw
    // `position` (from 1) gives `value` modulo `modulus`. The number of draws made.
    int32_t ArriveWithDraw(int32_t position, int value, int modulus) const {
        Merchant(Centre(), 1).AddEnroute(GetCurrentGameState().GetCurrentDate());
        // The first draw of the sequence late enough to leave room for the draws before it.
        CRandom sequence;
        sequence.SetSeed(Seed);
        int32_t made = 1;  // the number of the draw looked at
        while (sequence.Next() % modulus != value || made < position) ++made;
        const int32_t count = made - position;
        StartRandomAt(Seed, count);
        UpdateCentersOfTrade();
        return GetRandomCallCount() - count;
    }
    const CMessage& LastMessage() const { return CMessageHandler::GetInstance().GetPostedMessages().back(); }

    CRandomState m_random;
    CCenterOfTrade* m_centre = nullptr;
};

}  // namespace

TEST_F(CotArrival, PlacementScoresTheRivalsThenRolls) {
    // BBB is scored (draw 1), then the placement roll (draw 2) against 35 per cent.
    struct Case {
        int roll;
        bool refused;  // BBB, the location's owner, refuses trade with AAA
        int32_t aaa;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {34, false, 1, "MERCHANTSUCCESS"}, {35, false, 0, "MERCHANTFAIL"}, {0, true, 0, "MERCHANTFAIL"}}) {
        SetLevels(0, 1, 0);
        Country(2).GetRelation(Tag(1)).SetTradeRefusal(c.refused);
        Centre().SetStagnation(CFixedPoint::FromRaw(50'000));
        CMessageHandler::GetInstance().ClearPostedMessages();
        EXPECT_EQ(ArriveWithDraw(2, c.roll, 100), 2) << c.roll;
        EXPECT_EQ(Levels(), (std::vector<int32_t>{c.aaa, 1, 0})) << c.roll;
        EXPECT_TRUE(Merchant(Centre(), 1).GetEnroute().IsEmpty());
        EXPECT_EQ(Centre().GetStagnation(), CFixedPoint::FromRaw(-10));  // economy define 1, whatever the outcome
        ASSERT_EQ(PostedTypes(), std::vector<std::string>{c.message}) << c.roll;
        EXPECT_EQ(LastMessage().GetFirstTag(), Tag(1));
        EXPECT_EQ(LastMessage().GetParameter("PROV"), Province(3).GetName());
        if (c.aaa == 0) EXPECT_EQ(LastMessage().GetParameter("INFO"), "The centre had no room for our merchant.");
    }
}

TEST_F(CotArrival, CompetitionSearchesTwiceThenRolls) {
    // BBB holds the monopoly: the centre of level 7 must be competed for. Two rivals are scored in
    // each search (draws 1 to 4); draw 5 is the roll against 50 per cent.
    struct Case {
        int roll;
        std::vector<int32_t> levels;
        int32_t player;
        const char* message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {49, {1, 5, 1}, 1, "MERCTHEYLOOSE"},
             {49, {1, 5, 1}, 2, "MERCWELOOSE"},
             {50, {0, 6, 1}, 1, "MERCCOMPETEFAIL"},
             {50, {0, 6, 1}, 2, ""},
         }) {
        SetLevels(0, 6, 1);
        Country(2).UpdateProvinceStatistics();
        GetCurrentGameState().SetPlayerTag(Tag(c.player));
        CMessageHandler::GetInstance().ClearPostedMessages();
        const CFixedPoint relation = Country(2).GetRelation(Tag(1)).GetValue();
        EXPECT_EQ(ArriveWithDraw(5, c.roll, 100), 5) << c.roll;
        EXPECT_EQ(Levels(), c.levels) << c.roll;
        // A merchant pushed out costs 5.000 of relations, on both sides.
        const int32_t lost = c.levels[1] == 5 ? 5'000 : 0;
        EXPECT_EQ(Country(2).GetRelation(Tag(1)).GetValue(), relation - CFixedPoint::FromRaw(lost));
        EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetValue(), Country(2).GetRelation(Tag(1)).GetValue());
        EXPECT_EQ(PostedTypes(), c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (std::string(c.message) == "MERCWELOOSE") EXPECT_EQ(LastMessage().GetParameter("NUMBER"), "5");
        if (c.message[0]) EXPECT_EQ(LastMessage().GetSecondTag(), Tag(2));
        // The monopoly lost is counted at once.
        EXPECT_EQ(Country(2).GetNumMonopolies(), c.levels[1] == 6 ? 1 : 0);
        EXPECT_EQ(Country(2).GetTotalMerchants(), c.levels[1]);
        // The pass over all countries walks the centre once for them all and counts alike.
        GetCurrentGameState().UpdateCountryStatistics();
        for (int32_t country = 1; country <= 3; ++country) {
            EXPECT_EQ(Country(country).GetTotalMerchants(), c.levels[static_cast<size_t>(country - 1)])
                << c.roll << " " << country;
            EXPECT_EQ(Country(country).GetNumOwnedCentersOfTrade(), country == 2 ? 1 : 0) << c.roll << " " << country;
        }
        EXPECT_EQ(Country(2).GetNumMonopolies(), c.levels[1] == 6 ? 1 : 0) << c.roll;
    }
}

TEST_F(CotArrival, AWinnerWithoutTheMonopolyTechnologyOnlyPushesOut) {
    // AAA holds five, one short of the monopoly, and may not reach it: the rival loses one all the same.
    SetLevels(5, 6, 0);
    EXPECT_EQ(ArriveWithDraw(3, 0, 100), 3);
    EXPECT_EQ(Levels(), (std::vector<int32_t>{5, 5, 0}));
}

TEST_F(CotArrival, ASecondSearchWithoutRivalFallsBackToPlacement) {
    // A centre of 5 places full of BBB's merchants; a compete chance of 10 and BBB's prestige 1 make
    // its score the draw modulo 20 minus 5: found by the first search (draw 10), not by the second
    // (draw 2).
    SetEconomyDefine(3, 5'000);
    SetEconomyDefine(16, 100);
    definitions_test::ReadFromText(Country(2), "prestige = 1.000");
    SetLevels(0, 5, 0);
    GetCurrentGameState().SetPlayerTag(Tag(3));
    Merchant(Centre(), 1).AddEnroute(GetCurrentGameState().GetCurrentDate());
    const int32_t count = FindRandomCallCount(Seed, {10, 2}, 20);
    StartRandomAt(Seed, count);
    UpdateCentersOfTrade();
    EXPECT_EQ(GetRandomCallCount() - count, 2);
    EXPECT_EQ(Levels(), (std::vector<int32_t>{0, 5, 0}));
    // A full centre tells every country, not only the local player's.
    ASSERT_EQ(PostedTypes(), std::vector<std::string>{"MERCHANTFAIL"});
    EXPECT_EQ(LastMessage().GetFirstTag(), Tag(1));
}

TEST_F(CotArrival, MerchantsOnTheirWayStayUntilTheirDay) {
    SetLevels(0, 0, 0);
    CZAMDate later = GetCurrentGameState().GetCurrentDate();
    later.AddDays(1);
    Merchant(Centre(), 1).AddEnroute(later);
    Merchant(Centre(), 1).AddEnroute(GetCurrentGameState().GetCurrentDate());
    Merchant(Centre(), 1).AddEnroute(GetCurrentGameState().GetCurrentDate());
    const int32_t before = GetRandomCallCount();
    UpdateCentersOfTrade();
    // Nobody to compete with: one placement roll for each of the two that arrived.
    EXPECT_EQ(GetRandomCallCount() - before, 2);
    ASSERT_EQ(Merchant(Centre(), 1).GetEnroute().GetCount(), 1);
    EXPECT_EQ(Merchant(Centre(), 1).GetEnroute().GetHead()->value->GetDate(), later);
}

TEST_F(CotArrival, AMerchantArrivesHoweverItJoinedARecordSeenEmpty) {
    // The daily walk passes by a record it has seen empty until its list may have gained a merchant;
    // every way into the list brings the merchant on its day: sent, moved in from another record's
    // list (as a change of tag does) and read back from a saved record.
    struct Case {
        const char* way;
        void (*join)(CCoTMerchant&);
    };
    for (const Case& c : std::initializer_list<Case>{
             {"sent", [](CCoTMerchant& merchant) { merchant.AddEnroute(GetCurrentGameState().GetCurrentDate()); }},
             {"moved in",
              [](CCoTMerchant& merchant) {
                  merchant.GetEnroute().AddTail(std::make_unique<CCoTEnroute>(GetCurrentGameState().GetCurrentDate()));
              }},
             {"read back", [](CCoTMerchant& merchant) { definitions_test::ReadFromText(merchant, "enroute = { date = { year = 1450 } }"); }},
         }) {
        SetLevels(0, 0, 0);
        UpdateCentersOfTrade();  // nobody on the way: every record is seen empty
        c.join(Merchant(Centre(), 1));
        const int32_t before = GetRandomCallCount();
        UpdateCentersOfTrade();
        EXPECT_EQ(GetRandomCallCount() - before, 1) << c.way;  // the placement roll
        EXPECT_TRUE(std::as_const(Merchant(Centre(), 1)).GetEnroute().IsEmpty()) << c.way;
    }
}

TEST_F(CotArrival, AMerchantDueLaterIsSeenOnItsDay) {
    // The record keeps its merchant through the days before the arrival, and is walked on its day.
    SetLevels(0, 0, 0);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    CZAMDate later = today;
    later.AddDays(2);
    Merchant(Centre(), 1).AddEnroute(later);
    for (int32_t day = 0; day < 2; ++day) {
        const int32_t before = GetRandomCallCount();
        UpdateCentersOfTrade();
        EXPECT_EQ(GetRandomCallCount(), before) << day;
        CZAMDate next = GetCurrentGameState().GetCurrentDate();
        next.AddDays(1);
        GetCurrentGameState().SetCurrentDate(next);
    }
    const int32_t before = GetRandomCallCount();
    UpdateCentersOfTrade();
    EXPECT_EQ(GetRandomCallCount() - before, 1);
    EXPECT_TRUE(std::as_const(Merchant(Centre(), 1)).GetEnroute().IsEmpty());
    GetCurrentGameState().SetCurrentDate(today);
}

namespace {

// Nineteen countries, so that a centre's records make two full groups of eight (0 to 7, 8 to 15)
// and a tail of three (16 to 18); the centre stands in BBB's province 3.
class CotArrivalManyCountries : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        CCountryDatabase& countries = CCountryDatabase::GetInstance();
        for (int32_t extra = 0; countries.GetCount() < 19; ++extra)
            countries.AddCountry("X" + std::string(extra < 10 ? "0" : "") + std::to_string(extra));
        GetCurrentGameState().SetupCountries();
        m_centre = &Trade().CreateCenterOfTrade(Province(3), false);
    }

    CCenterOfTrade& Centre() const { return *m_centre; }

    CRandomState m_random;
    CCenterOfTrade* m_centre = nullptr;
};

}  // namespace

TEST_F(CotArrivalManyCountries, TheDailyWalkReachesEveryRecordWithSomebodyOnTheWayInIndexOrder) {
    // The walk looks at the lists of the records that have somebody on the way, lowest index first,
    // whatever their place in a group of eight or in the tail, and at no other record.
    const size_t count = Centre().GetMerchants().size();
    ASSERT_EQ(count, 19u);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    CZAMDate tomorrow = today;
    tomorrow.AddDays(1);
    const CZAMDate early(std::string("1450.1.1"));
    std::vector<size_t> every(count);
    for (size_t index = 0; index < count; ++index) every[index] = index;
    struct Case {
        const char* what;
        std::vector<size_t> today;
        std::vector<size_t> later;
    };
    for (const Case& c : std::vector<Case>{
             {"the edges of the full groups", {0, 7, 8, 15}, {}},
             {"alone at the end of the first group", {7}, {}},
             {"alone at the start of the second group", {8}, {}},
             {"alone at the end of the second group", {15}, {}},
             {"alone at the start of the tail", {16}, {}},
             {"alone at the end of the tail", {18}, {}},
             {"the tail", {16, 18}, {17}},
             {"the last of a group and the first of the tail", {15, 16}, {}},
             {"alone in the second group, one due later in the first", {11}, {3}},
             {"only due later, at the edges", {}, {0, 7, 8, 15, 18}},
             {"every record", every, {}},
             {"nobody", {}, {}},
         }) {
        // Every list emptied and seen empty by a day's walk, every record without a place.
        for (const auto& merchant : Centre().GetMerchants()) {
            CCoTMerchant::CEnrouteList& enroute = merchant->GetEnroute();
            while (!enroute.IsEmpty()) enroute.Remove(enroute.GetHead());
            merchant->SetLevel(0);
        }
        UpdateCentersOfTrade();
        // Each record's merchant has a date of its own (the records' tags have no names), due by today
        // or after it.
        const auto dated = [](CZAMDate date, size_t index) {
            date.AddDays(static_cast<int32_t>(index));
            return date;
        };
        const auto send = [this](size_t index, const CZAMDate& date) {
            Centre().GetMerchant(static_cast<int32_t>(index))->AddEnroute(date);
        };
        for (size_t index : c.today) send(index, dated(early, index));
        for (size_t index : c.later) send(index, dated(tomorrow, index));
        // The lines the walk writes for the lists it looks at, as a walk over every record would.
        std::vector<std::string> expected;
        for (size_t index = 0; index < count; ++index) {
            const CCoTMerchant& merchant = *Centre().GetMerchant(static_cast<int32_t>(index));
            for (const auto* node = merchant.GetEnroute().GetHead(); node; node = node->next)
                expected.push_back("Checking merchant from " + merchant.GetTag().GetName() + " for date " +
                                   node->value->GetDate().ToString());
        }
        std::vector<std::string> checked;
        {
            CLogRecorder recorder;
            SetRandomLogging(true);
            UpdateCentersOfTrade();
            SetRandomLogging(false);
            for (std::string line : recorder.Lines(LOG_RANDOM)) {
                if (line.rfind("Checking merchant from ", 0) != 0) continue;
                while (!line.empty() && line.back() == '\n') line.pop_back();
                checked.push_back(line);
            }
        }
        EXPECT_EQ(checked, expected) << c.what;
        for (size_t index : c.today)
            EXPECT_TRUE(std::as_const(*Centre().GetMerchant(static_cast<int32_t>(index))).GetEnroute().IsEmpty())
                << c.what << " " << index;
        for (size_t index : c.later)
            EXPECT_EQ(std::as_const(*Centre().GetMerchant(static_cast<int32_t>(index))).GetEnroute().GetCount(), 1)
                << c.what << " " << index;
    }
}
