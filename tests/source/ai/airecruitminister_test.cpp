// The recruit minister: the regiments it wants (at peace a quarter, the force-limit cap, free
// infantry), the cavalry chance's ceiling, a regiment raised in the home province under two fresh ids
// and paid, nothing raised too dear or above the cap, and the leaders (the monarch made a general at
// war and nothing else that think; a general at peace, only with money above his cost), and a
// mercenary hire at war without manpower.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ai/airecruitminister.h"
#include "ai/aiweights.h"
#include "aiworld.h"
#include "definitions/monarch.h"
#include "gamestate/courtcommands.h"
#include "map/construction.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "military/leader.h"
#include "military/mercenarypool.h"
#include "persist/keywordids.h"

namespace {

TEST(AIRecruitWanted, ThirtyPerCentOfTheIncomeOverTheUpkeepAQuarterOfItAtPeaceAndTheCapAbove) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Infantry cost, upkeep factor, income, land force limit, at war, wanted.
    const std::vector<std::tuple<float, float, float, float, bool, int32_t>> cases = {
        {12.0f, 0.125f, 100.0f, 100.0f, false, 60},   // 30 / 0.125 = 240, a quarter at peace
        {12.0f, 0.125f, 100.0f, 100.0f, true, 125},   // 240 capped at 1.25 x the limit
        {12.0f, 0.125f, 10.0f, 100.0f, true, 24},     // within the cap
        {0.0f, 0.125f, 100.0f, 100.0f, false, 125},   // free infantry: the cap, never infinity
        {12.0f, 0.0f, 100.0f, 100.0f, true, 125},     // an upkeep factor of 0 alike
        {12.0f, 0.125f, -50.0f, 100.0f, true, 1},     // in debt: at least one
        {12.0f, 0.125f, 0.0f, 100.0f, false, 1},
        {12.0f, 0.125f, inf, 100.0f, false, 125},     // a huge income only reaches the cap
        {12.0f, 0.125f, 100.0f, 1.0f, true, 1},       // the smallest force limit
        {12.0f, 0.125f, 100.0f, 3.0e9f, true, 240},   // a cap beyond 32 bits keeps the income's answer
    };
    for (const auto& [cost, factor, income, limit, war, wanted] : cases) {
        SCOPED_TRACE(std::to_string(cost) + " " + std::to_string(factor) + " " + std::to_string(income) + " " +
                     std::to_string(limit) + (war ? " at war" : " at peace"));
        EXPECT_EQ(CAIRecruitMinister::WantedRegiments(cost, factor, income, limit, war), wanted);
    }
}

TEST(AIRecruitWanted, TheCavalryChanceNeverPassesSixtySixPerCent) {
    // Cavalry fire + shock, infantry fire + shock, chance.
    const std::vector<std::tuple<float, float, int32_t>> cases = {
        {5.0f, 0.0f, 66}, {3.0f, 1.0f, 66}, {1.0f, 1.0f, 50}, {1.0f, 3.0f, 25}, {0.0f, 4.0f, 0}, {0.0f, 0.0f, 0}};
    for (const auto& [cavalry, infantry, chance] : cases)
        EXPECT_EQ(CAIRecruitMinister::CavalryChance(cavalry, infantry), chance) << cavalry << " " << infantry;
}

// AAA holds province 1, its capital and a core, with infantry it may raise there, money and manpower.
class AIRecruitMinister : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        Province(1).SetController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
        Province(1).AddCore(Tag(1), false);
        Province(1).SetBaseTax(CFixedPoint(5), false);
        Country(1).SetPreferredUnit(0, Infantry());
        Country(1).SetTreasury(CFixedPoint(1000));
        Country(1).SetManpower(CFixedPoint(20));
    }
    CAIRecruitMinister& Minister() {
        CAIKing& king = (m_players.empty() ? Player(1) : *m_players.front()).GetKing();
        king.SetMoney(1000.0f);
        TakePosted();
        return *king.GetRecruitMinister();
    }
    static const CSubUnitDefinition& Cannons() {
        if (const CSubUnitDefinition* known = FindSubUnitDefinition("recruit_cannons")) return *known;
        auto type = std::make_unique<CSubUnitDefinition>("recruit_cannons", 0);
        definitions_test::ReadFromText(*type, "type = artillery");
        return GetSubUnitDefinitionRegistry().Register(std::move(type));
    }
    float InfantryCost() const {
        CFixedPoint cost;
        Country(1).GetUnitCost(cost, 0, false);
        return static_cast<float>(cost.GetRaw()) / 1000.0f;
    }
};

TEST_F(AIRecruitMinister, TheKingStartsItAndItThinksEveryTick) {
    CAIRecruitMinister& minister = Minister();
    EXPECT_TRUE(minister.IsStarted());
    EXPECT_EQ(minister.GetPlanType(), 7);
    EXPECT_FLOAT_EQ(minister.GetPriority(), 9999.0f);
}

TEST_F(AIRecruitMinister, ARegimentIsRaisedInTheHomeProvinceUnderTwoFreshIdsAndPaidFor) {
    CAIRecruitMinister& minister = Minister();
    // No draw falls on cavalry (none of the technology) or artillery (none preferred).
    minister.BuildArmy();
    const auto posted = TakePosted();
    ASSERT_EQ(Types(posted), std::vector<int32_t>{KEYWORD_BUILDUNIT});
    const auto& recruit = dynamic_cast<const CConstructUnitCommand&>(*posted.front());
    EXPECT_EQ(recruit.GetProvinceId(), 1);
    EXPECT_EQ(recruit.GetMercenaryProvinceId(), -1);
    EXPECT_EQ(recruit.GetUnitType(), &Infantry());
    EXPECT_NE(recruit.GetUnitId(), SObjectId{});
    EXPECT_NE(recruit.GetRegimentId(), SObjectId{});
    EXPECT_FALSE(recruit.GetUnitId() == recruit.GetRegimentId());
    EXPECT_FLOAT_EQ(Country(1).GetAI()->GetKing().GetMoney(), 1000.0f - InfantryCost());
}

TEST_F(AIRecruitMinister, NothingIsRaisedTooDearOrAboveTheForceLimitsCap) {
    struct Case {
        const char* what;
        float money;
        int32_t regiments;
        int32_t manpower;
    };
    for (const Case& c : {Case{"infantry dearer than the king's money", 0.5f, 0, 20000},
                          Case{"more regiments than 1.25 x the force limit", 1000.0f, 40, 20000},
                          Case{"no whole manpower at peace", 1000.0f, 0, 999}}) {
        SCOPED_TRACE(c.what);
        CAIRecruitMinister& minister = Minister();
        Country(1).GetAI()->GetKing().SetMoney(c.money);
        Country(1).SetManpower(CFixedPoint::FromRaw(c.manpower));
        if (c.regiments > 0) Raise<CArmy>(1, 1, std::vector<int32_t>(static_cast<size_t>(c.regiments), 1000));
        ASSERT_EQ(minister.GetCurrentRegiments(), c.regiments);
        minister.BuildArmy();
        EXPECT_TRUE(TakePosted().empty());
        while (!Country(1).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(1).GetUnits().front());
    }
}

TEST_F(AIRecruitMinister, ArtilleryComesOnADrawBelowTenOnceTheCountryPrefersARealOne) {
    Country(1).SetPreferredUnit(2, Cannons());
    // The first draw weighs cavalry (a chance of 0 without its technology), the second artillery.
    for (const auto& [draw, type] : std::vector<std::pair<int32_t, const CSubUnitDefinition*>>{{9, &Cannons()}, {10, &Infantry()}}) {
        SCOPED_TRACE(draw);
        CAIRecruitMinister& minister = Minister();
        ScriptAIRandom({0, draw});
        minister.BuildArmy();
        const auto posted = TakePosted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(dynamic_cast<const CConstructUnitCommand&>(*posted.front()).GetUnitType(), type);
        while (!Province(1).GetConstructions().empty()) Province(1).RemoveConstruction(*Province(1).GetConstructions().front());
    }
}

TEST_F(AIRecruitMinister, AtWarAMonarchAboveTheArmysTraditionBecomesAGeneralAndNothingElseIsRecruited) {
    auto ruler = std::make_unique<CMonarch>();
    ruler->AssignUniqueId();
    ruler->Generate("Edric", 0);
    ruler->SetMIL(6);
    ruler->SetFemale(false);
    ruler->SetRegent(false);
    Country(1).SetMonarch(std::move(ruler));
    CAIRecruitMinister& minister = Minister();
    // At peace the monarch stays; the country has no general, so one is recruited.
    minister.RecruitLeaders();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_CREATE_LEADER});
    Fight(1, 2);
    Country(1).SetArmyTradition(CFixedPoint::FromRaw(500));
    minister.RecruitLeaders();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_CONVERT_KING});
    // A tradition of 0.600 (x 10 = his MIL) keeps him on the throne.
    Country(1).SetArmyTradition(CFixedPoint::FromRaw(600));
    minister.RecruitLeaders();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_CREATE_LEADER});
}

// A general is recruited only with money above his cost, which the minister pays; money between the
// cost's floor and the cost recruits none.
TEST_F(AIRecruitMinister, AGeneralIsRecruitedOnlyWithMoneyAboveHisCost) {
    Province(1).SetBaseTax(CFixedPoint(20), false);
    Country(1).GetModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(1));
    Province(1).GetModifier().SetValue(MODIFIER_TAX_INCOME, CFixedPoint());
    Province(1).GetModifier().SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint());
    Province(1).GetModifier().SetValue(MODIFIER_DIRECT_TAX_PERCENTAGE, CFixedPoint(1));
    CAIRecruitMinister& minister = Minister();
    CAIKing& king = m_players.front()->GetKing();
    const float cost = AIFloat(CLeader::GetRecruitCost(CLeader::General, Tag(1)));
    const float floor = AIFloat(CLeader::GetLeastRecruitCost(CLeader::General, Tag(1)));
    ASSERT_GT(cost, floor);
    for (const auto& [money, recruited] : std::vector<std::pair<float, bool>>{
             {floor, false}, {(floor + cost) / 2.0f, false}, {cost, false}, {cost + 0.5f, true}}) {
        SCOPED_TRACE(money);
        king.SetMoney(money);
        minister.RecruitLeaders();
        EXPECT_EQ(TakePostedTypes(), recruited ? std::vector<int32_t>{KEYWORD_CREATE_LEADER} : std::vector<int32_t>{});
        EXPECT_FLOAT_EQ(king.GetMoney(), recruited ? money - cost : money);
    }
}

// At war and out of manpower: one hire a think, at home, from the first company the pool lists for the
// country's group; an empty pool, or a hire already pending, raises nothing.
TEST_F(AIRecruitMinister, AtWarWithoutManpowerOneMercenaryCompanyIsHiredFromThePoolsFirstProvince) {
    CMercenaryPool& pool = CMercenaryPool::GetInstance();
    pool.Clear();
    Country(2).SetPreferredUnit(0, Infantry());
    Country(1).SetManpower(CFixedPoint(0));
    Fight(1, 2);
    const CTechnologyGroup* western = CTechnologyDatabase::GetInstance().FindGroup("western");
    ASSERT_NE(western, nullptr);
    Country(1).SetTechnologyGroup(*western);
    const std::string group = western->GetTag();
    struct Case {
        const char* what;
        std::string listed;
        bool pending;
        int32_t hiredFrom;
    };
    for (const Case& c : {Case{"an empty pool", "", false, -1},
                          Case{"two companies, the first named", "technology_group = " + group + " province = 3 province = 4", false, 3},
                          Case{"a hire pending", "technology_group = " + group + " province = 4", true, -1}}) {
        SCOPED_TRACE(c.what);
        pool.Clear();
        if (!c.listed.empty()) definitions_test::ReadFromText(pool, c.listed);
        if (c.pending) pool.AddPending(Tag(1));
        CAIRecruitMinister& minister = Minister();
        ScriptAIRandom({99, 99, 99, 99});
        minister.BuildArmy();
        const auto posted = TakePosted();
        if (c.hiredFrom < 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(Types(posted), std::vector<int32_t>{KEYWORD_BUILDUNIT});
        const auto& hire = dynamic_cast<const CConstructUnitCommand&>(*posted.front());
        EXPECT_EQ(hire.GetProvinceId(), 1);
        EXPECT_EQ(hire.GetMercenaryProvinceId(), c.hiredFrom);
        EXPECT_EQ(hire.GetUnitType(), &Infantry());
    }
    pool.Clear();
}

}  // namespace
