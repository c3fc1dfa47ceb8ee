// The merchant effects in the sample world at 1453.5.30: the country chosen by "this", "from" and
// "random", merchants sent on their way and taken out of the centre of trade of the scope's province.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "event/merchanteffect.h"
#include "map/centeroftrade.h"
#include "map/trademanagement.h"

using trigger_test::CTriggerWorld;

namespace {

class MerchantEffects : public CTriggerWorld {
protected:
    // A province inside a real centre of trade, and one outside any.
    void SetUp() override {
        CTriggerWorld::SetUp();
        for (const auto& centre : GetCurrentGameState().GetTradeManagement().GetCentersOfTrade()) {
            m_centre = centre.get();
            break;
        }
        ASSERT_NE(m_centre, nullptr);
        ASSERT_NE(m_centre->GetLocation(), nullptr);
        m_province = m_centre->GetLocation()->GetId();
        for (const auto& merchant : m_centre->GetMerchants()) {
            if (!merchant) continue;
            m_kept.push_back({merchant.get(), merchant->GetLevel()});
            merchant->SetLevel(0);
            merchant->ClearEnroute();
        }
    }
    void TearDown() override {
        for (const auto& [merchant, level] : m_kept) {
            merchant->SetLevel(level);
            merchant->ClearEnroute();
        }
        CTriggerWorld::TearDown();
    }
    CCoTMerchant& Merchant(const char* code) const { return *m_centre->GetMerchant(Tag(code).GetIndex()); }
    static std::unique_ptr<CEffect> Effect(const std::string& text) {
        auto root = std::make_unique<CEffect>();
        auto reader = database_test::ReaderOver("effects.txt", text);
        root->Read(*reader);
        return root;
    }
    // A scope of the country in the centre's province with the from-country.
    CEventScope Scope(const char* code, const char* from) const {
        CEventScope scope(Tag(code), m_province);
        scope.SetFromCountry(Tag(from));
        return scope;
    }

    CCenterOfTrade* m_centre = nullptr;
    int32_t m_province = 0;
    std::vector<std::pair<CCoTMerchant*, int32_t>> m_kept;
};

}  // namespace

TEST_F(MerchantEffects, SentMerchantsGoOnTheirWayOfToday) {
    CEventScope scope = Scope("VAL", "HOL");
    const auto effect = Effect("send_merchant = this send_merchant = this send_merchant = from");
    effect->Execute(scope);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    std::vector<CZAMDate> dates;
    for (const auto& enroute : Merchant("VAL").GetEnroute()) dates.push_back(enroute->GetDate());
    EXPECT_EQ(dates, (std::vector<CZAMDate>{today, today}));
    EXPECT_EQ(Merchant("VAL").GetLevel(), 0);
    EXPECT_EQ(Merchant("HOL").GetEnroute().GetCount(), 1);
    const std::string where = m_centre->GetLocation()->GetName();
    EXPECT_NE(effect->GetDescription(scope).find(where), std::string::npos);
    EXPECT_NE(effect->GetDescription(scope).find(Tag("VAL").GetName()), std::string::npos);
}

TEST_F(MerchantEffects, ARandomCountryIsAnotherTraderPickedByTheScopesGenerator) {
    // Only the scope's country and the from-country trade: nobody is picked and nothing changes.
    Merchant("VAL").SetLevel(2);
    Merchant("HOL").SetLevel(1);
    CEventScope alone = Scope("VAL", "HOL");
    const auto remove = Effect("remove_merchant = random");
    EXPECT_EQ(remove->GetDescription(alone), "");
    remove->Execute(alone);
    EXPECT_EQ(Merchant("VAL").GetLevel(), 2);
    EXPECT_EQ(Merchant("HOL").GetLevel(), 1);

    // Three other traders, in the centre's order: a new scope's first draw (172 mod 3 = 1) picks the
    // second.
    std::vector<std::string> others;
    for (const auto& merchant : m_centre->GetMerchants()) {
        if (!merchant) continue;
        const std::string code = merchant->GetTag().GetCode();
        if (merchant->GetTag().IsValid() && code != "VAL" && code != "HOL" && code != "REB" && code != "NAT" &&
            code != "PIR" && others.size() < 3)
            others.push_back(code);
    }
    ASSERT_EQ(others.size(), 3u);
    for (const std::string& code : others) Merchant(code.c_str()).SetLevel(1);
    CEventScope scope = Scope("VAL", "HOL");
    ASSERT_EQ(scope.GetSeed(), 41);
    remove->Execute(scope);
    EXPECT_EQ((std::vector<int32_t>{Merchant(others[0].c_str()).GetLevel(), Merchant(others[1].c_str()).GetLevel(),
                                    Merchant(others[2].c_str()).GetLevel()}),
              (std::vector<int32_t>{1, 0, 1}));
}

TEST_F(MerchantEffects, NobodyChosenOrNoCentreDoesNothing) {
    struct Case {
        const char* text;
        bool inCentre;
        bool described;
    };
    for (const Case& c : std::initializer_list<Case>{
             // No merchant there: the count stays 0, never -1.
             {"remove_merchant = this", true, true},
             // A word that chooses no country acts on nobody (not on the entry at index 0).
             {"send_merchant = VAL", true, false},
             {"remove_merchant = 12", true, false},
             // No province.
             {"send_merchant = this", false, false},
         }) {
        CEventScope scope = c.inCentre ? Scope("VAL", "HOL") : CEventScope(Tag("VAL"));
        const auto effect = Effect(c.text);
        EXPECT_EQ(effect->GetDescription(scope) != "", c.described) << c.text;
        effect->Execute(scope);
        for (const auto& merchant : m_centre->GetMerchants()) {
            if (!merchant) continue;
            EXPECT_EQ(merchant->GetLevel(), 0) << c.text << " " << merchant->GetTag().GetCode();
            EXPECT_TRUE(merchant->GetEnroute().IsEmpty()) << c.text << " " << merchant->GetTag().GetCode();
        }
    }
}

TEST_F(MerchantEffects, AProvinceOfTheNullCentreDoesNothing) {
    // A province whose centre is the null centre.
    int32_t outside = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && outside == 0; ++id) {
        const CCenterOfTrade* centre = Province(id).GetCenterOfTrade();
        if (!centre || !centre->IsValid()) outside = id;
    }
    ASSERT_NE(outside, 0);
    CEventScope scope(Tag("VAL"), outside);
    const auto effect = Effect("send_merchant = this remove_merchant = this");
    EXPECT_EQ(effect->GetDescription(scope), "");
    effect->Execute(scope);
    for (const auto& merchant : GetNullCenter().GetMerchants()) {
        if (merchant) EXPECT_TRUE(merchant->GetEnroute().IsEmpty());
    }
}
