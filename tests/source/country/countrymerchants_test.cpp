// Automatic merchants: the centre that the player's priorities favour gets the order (a higher
// priority always wins), a centre of priority 0 never does, one merchant short of the monopoly only a
// priority-3 centre is considered, and nothing goes without a merchant in the pool, an open market or
// a treasury that lasts the year; the day sends them only for the primary local player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../map/tradeworld.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "orderrecorder.h"
#include "relations.h"

namespace {

class CountryMerchants : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        SetEconomyDefine(2, 6'000);   // six merchants make a monopoly
        SetEconomyDefine(3, 10'000);  // ten places
        CTechnology level(0);
        level.Read(*database_test::ReaderOver("level.txt", "merchants = yes monopoly = yes"));
        Country(1).GetTechnologyStatus().Merge(level);
        Country(1).SetPool(POOL_MERCHANTS, CFixedPoint(2));
        Country(1).SetTreasury(CFixedPoint(100));
        Country(1).SetIdler(&m_recorder.Screen(SESSION_BASIC_LOCAL));
        // BBB's province 3 and AAA's own province 2 hold the centres; both markets are open to AAA, its
        // own through the open market it holds with itself.
        for (int32_t id : {3, 2}) {
            m_centres.push_back(&Trade().CreateCenterOfTrade(Province(id), false));
            Province(id).Discover(Tag(1), CZAMDate(), false, false);
        }
        for (int32_t owner : {2, 1}) AddRelation(KEYWORD_OPEN_MARKET, Tag(1), Tag(owner));
        std::srand(7);
    }
    void TearDown() override {
        Country(1).SetIdler(nullptr);
        CTradeWorld::TearDown();
    }
    // The provinces of the centres that got a merchant, oldest first; the record emptied.
    std::vector<int32_t> TakeLocations() {
        std::vector<int32_t> locations;
        for (const SEconomicOrder& order : m_recorder.orders) {
            EXPECT_EQ(order.kind, EEconomicOrder::SendMerchant);
            locations.push_back(order.location);
        }
        m_recorder.orders.clear();
        return locations;
    }

    COrderRecorder m_recorder;
    std::vector<CCenterOfTrade*> m_centres;  // in provinces 3 and 2
};

TEST_F(CountryMerchants, ThePlayersPrioritiesChooseTheCentre) {
    struct Case {
        int32_t first, second;  // the priorities of the centres in 3 and 2
        int32_t firstPlaced;    // AAA's merchants placed in the centre in 3
        std::vector<int32_t> sent;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, 0, {}},   // priority 0 never
             {1, 0, 0, {3}},
             {0, 2, 0, {2}},
             {1, 3, 0, {2}},  // the higher priority always wins
             {2, 1, 0, {3}},
             {3, 3, 6, {2}},  // a monopoly in 3 already
             {2, 1, 5, {2}},  // one short of the monopoly: only at priority 3
             {3, 0, 5, {3}},
             {3, 1, 5, {2}},  // a priority-3 centre one short weighs a 500th: priority 1 wins
         }) {
        Merchant(*m_centres[0], 1).SetPriority(c.first);
        Merchant(*m_centres[1], 1).SetPriority(c.second);
        Merchant(*m_centres[0], 1).SetLevel(c.firstPlaced);
        m_centres[0]->RecountLevel();
        for (int repeat = 0; repeat < 5; ++repeat) {
            Country(1).AutoSendMerchant();
            EXPECT_EQ(TakeLocations(), c.sent) << c.first << " " << c.second << " " << c.firstPlaced;
        }
    }
}

TEST_F(CountryMerchants, NothingGoesWithoutAMerchantAnOpenMarketOrMoneyForTheYear) {
    Merchant(*m_centres[0], 1).SetPriority(2);
    struct Case {
        const char* what;
        int32_t pool;          // raw
        bool openMarket;       // BBB's market toward AAA
        int32_t lastMonthCost; // raw, last month's court expense
        std::vector<int32_t> sent;
    };
    // Today is 1450.3.4: at -5.000 a month 100.000 last into next year, at -20.000 until July.
    for (const Case& c : std::initializer_list<Case>{
             {"all there", 1'000, true, 5'000, {3}},
             {"no merchant", 999, true, 0, {}},
             {"a closed market", 1'000, false, 0, {}},
             {"broke before the year ends", 1'000, true, 20'000, {}},
         }) {
        Country(1).SetPool(POOL_MERCHANTS, CFixedPoint::FromRaw(c.pool));
        if (c.openMarket && !Country(2).GetRelation(Tag(1)).HasOpenMarket())
            AddRelation(KEYWORD_OPEN_MARKET, Tag(1), Tag(2));
        if (!c.openMarket && Country(2).GetRelation(Tag(1)).HasOpenMarket())
            GetCurrentGameState().GetDiplomacy().RemoveRelation(*Country(2).GetRelation(Tag(1)).GetOpenMarket());
        Country(1).GetLedger().Reset();
        Country(1).GetLedger().AddExpense(17, CFixedPoint::FromRaw(c.lastMonthCost));
        Country(1).GetLedger().NewMonth();
        Country(1).AutoSendMerchant();
        EXPECT_EQ(TakeLocations(), c.sent) << c.what;
    }
}

TEST_F(CountryMerchants, TheDaySendsMerchantsOnlyForThePrimaryLocalPlayer) {
    Merchant(*m_centres[0], 1).SetPriority(1);
    GetCurrentGameState().SetIdler(&m_recorder.idler);
    struct Case { bool plays, primary, automatic; size_t sent; };
    for (const Case& c : std::initializer_list<Case>{
             {true, true, true, 1}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}}) {
        GetCurrentGameState().ClearPlayers();
        SPlayerEntry player("Player", m_recorder.session->GetMachineId());
        player.country = Tag(1);
        player.primaryLocal = c.primary;
        GetCurrentGameState().AddPlayer(player);
        GetCurrentGameState().SetPlayerTag(c.plays ? Tag(1) : Tag(2));
        Country(1).SetAutoSendMerchants(c.automatic);
        Country(1).DailyUpdate();
        EXPECT_EQ(TakeLocations().size(), c.sent) << c.plays << c.primary << c.automatic;
    }
    GetCurrentGameState().SetIdler(nullptr);
}

}  // namespace
