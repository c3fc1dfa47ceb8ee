// The ministers of the economy, religion and spies: their lotteries and weights (an owned colony, a
// crowded centre of trade, an owned centre, a capital 0 away, a free missionary), the builder's
// provinces, missionaries only at peace, the tolerance, a conversion, the cardinals' bribes and the
// spies' targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "aieconomyworld.h"
#include "ai/aieconomyministers.h"
#include "ai/aiplans.h"
#include "ai/aiturn.h"
#include "ai/aireligionminister.h"
#include "ai/aispyminister.h"
#include "country/countrydatabase.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/spies.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/papacy.h"
#include "gamestate/religioncommands.h"
#include "gamestate/spycommands.h"
#include "map/centeroftrade.h"
#include "map/trademanagement.h"
#include "persist/keywordids.h"
#include "testsupport.h"

using definitions_test::ReadFromText;

namespace {

// Sets one economy define, as "defines.txt" would, keeping the others.
void SetEconomyDefine(int32_t index, int32_t raw) {
    // The defines are read by position, so each value before the index is written out again to put
    // the new one in its place. Values after the index are not written. The raw number is in
    // thousandths: 800 goes into the text as 0.8.
    std::string text = "economy = {";
    for (int32_t i = 0; i <= index; ++i)
        text += " " + (i == index ? CFixedPoint::FromRaw(raw) : CDefines::GetInstance().GetEconomy(i)).ToString();
    WriteTestFile("defines.txt", text + " }\n");
    // This changes the one shared instance, which outlives the test. The fixtures whose tests call
    // this therefore release CDefines in their TearDown.
    CDefines::GetInstance().Load("defines.txt");
}

// The target province of each child plan of the agent, in order.
std::vector<int32_t> PlannedTargets(const CAIAgent& agent) {
    // Children that are none of the three kinds of plan are passed over, so an empty result means
    // no such plan, not that the agent has no children.
    std::vector<int32_t> targets;
    for (CAIAgent* child : agent.CopyChildren()) {
        if (const auto* colonist = dynamic_cast<const CAISendColonistPlan*>(child)) targets.push_back(colonist->GetTarget());
        if (const auto* merchant = dynamic_cast<const CAISendMerchantPlan*>(child)) targets.push_back(merchant->GetTarget());
        if (const auto* missionary = dynamic_cast<const CAISendMissionaryPlan*>(child))
            targets.push_back(missionary->GetTarget());
    }
    return targets;
}

// Reduces a lottery to pairs of province id and weight in the order the candidates were added.
// Comparing two results therefore checks the order too, which matters because a draw depends on
// it.
std::vector<std::pair<int32_t, int32_t>> Weights(const CAILottery& lottery) {
    std::vector<std::pair<int32_t, int32_t>> weights;
    for (const auto& candidate : lottery.GetCandidates()) weights.emplace_back(candidate.province->GetId(), candidate.weight);
    return weights;
}

class AILottery : public CAIWorld {};

// Pins the arithmetic of the lottery: an empty one picks null, a fraction is cut off, and a value
// that comes to less than 1 is refused, as is a NaN, which no comparison with a limit would catch
// reliably.
TEST_F(AILottery, ADrawFallsOnTheCandidateWhoseShareItReaches) {
    CAILottery lottery;
    EXPECT_EQ(lottery.Pick(0), nullptr);
    lottery.Add(Province(1), 3.9f);
    EXPECT_FALSE(lottery.Add(Province(3), 0.99f));
    EXPECT_FALSE(lottery.Add(Province(3), std::numeric_limits<float>::quiet_NaN()));
    lottery.Add(Province(2), 1.0f);
    // 3.9 counts as 3 and 1.0 as 1, while province 3 was refused twice, so the total is 4.
    ASSERT_EQ(lottery.GetTotal(), 4);
    // The draw is taken modulo the total. Draws 0 to 2 fall in the three shares of province 1 and
    // 3 in the single share of province 2. Then it wraps: 4 becomes 0, and 7 becomes 3.
    for (const auto& [draw, id] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 1}, {7, 2}})
        EXPECT_EQ(lottery.Pick(draw)->GetId(), id) << draw;
}

// A single weight is capped at 1,000,000,000, which keeps the conversion from float to integer
// within range. Three capped weights already exceed the largest 32-bit integer, 2,147,483,647, so
// the total has to be a wider type.
TEST_F(AILottery, AnInfiniteOrHugeValueIsTheLargestWeightAndTheTotalGrowsBeyond32Bits) {
    CAILottery lottery;
    lottery.Add(Province(1), std::numeric_limits<float>::infinity());
    lottery.Add(Province(2), 5.0e12f);
    // This value would still fit in 32 bits, yet it is capped like the two above. The cap is the
    // limit, not the range of the integer.
    lottery.Add(Province(3), 2.0e9f);
    EXPECT_EQ(Weights(lottery), (std::vector<std::pair<int32_t, int32_t>>{{1, 1'000'000'000}, {2, 1'000'000'000}, {3, 1'000'000'000}}));
    EXPECT_EQ(lottery.GetTotal(), 3'000'000'000LL);
    // A draw of 32767 is tiny beside a weight of a thousand million, so it stays within the first
    // candidate.
    EXPECT_EQ(lottery.Pick(32767)->GetId(), 1);
}

// --- Colonies ---

class AIExpansion : public CAIColonyWorld {
protected:
    // SetEconomyDefine may have replaced the defines, so they are dropped here, before the base
    // class takes its world down, and the next test does not inherit them.
    void TearDown() override {
        CDefines::Release();
        CAIColonyWorld::TearDown();
    }
    CAIExpansionMinister& Minister() { return *Player(1).GetKing().GetExpansionMinister(); }
};

// The evaluation of the same province is taken once without an owner and then as the country's own
// colony. The expected ratio is 5 times the colony's level plus one: level 1 gives 10 times the
// unowned value and level 3 gives 20 times.
TEST_F(AIExpansion, AnOwnedColonyWeighsFiveThousandTimesItsValueMoreByItsSize) {
    OpenToColonists(2);
    Province(2).SetBaseTax(CFixedPoint(8), false);
    CAIExpansionMinister& minister = Minister();
    // Next to its own land, a province without owner weighs 1000 times its value.
    const float unowned = minister.EvaluateColony(Province(2));
    // A province that cannot be colonised evaluates to -1, and the multiples checked below would
    // mean nothing with such a base. This stops the test there.
    ASSERT_GE(unowned, 1000.0f);
    Province(2).SetOwnerAndController(Tag(1), Today(), false);
    // Sizes are raw thousandths: 1, 100 and 300 inhabitants. The first two share level 1, so the
    // level does not start from zero for a tiny colony.
    for (const auto& [size, level] : std::vector<std::pair<int32_t, int32_t>>{{1'000, 1}, {100'000, 1}, {300'000, 3}}) {
        Province(2).SetCitySize(CFixedPoint::FromRaw(size), false, false);
        // The multiplier holds for a colony only, so each size is first shown to leave the
        // province one.
        ASSERT_TRUE(Province(2).IsColony());
        EXPECT_FLOAT_EQ(minister.EvaluateColony(Province(2)), unowned * 5.0f * static_cast<float>(level + 1)) << size;
    }
    // A province it may not colonise evaluates to -1 and never joins the list.
    Province(2).SetCitySize(CFixedPoint::FromRaw(2'000'000), false, false);
    // At 2000 inhabitants the province is no colony any more, though the country still owns it.
    EXPECT_FLOAT_EQ(minister.EvaluateColony(Province(2)), -1.0f);
    // The lottery refuses anything below 1, so a value of -1 cannot become a candidate with a
    // negative weight and spoil the total.
    minister.BuildColonyList();
    EXPECT_TRUE(minister.GetCandidates().GetCandidates().empty());
}

// A value divided by a distance of 0 grows without bound, and converting an infinite float to an
// integer is undefined in C++. The test follows such a value from the evaluation into the list,
// where it has to arrive as the largest weight.
TEST_F(AIExpansion, ACapitalNoDistanceAwayWeighsTheMostWithoutAnUndefinedConversion) {
    // The capital itself a colony of the country, its city next door in its home area.
    OpenToColonists(2);
    // Province 2 becomes a city, at 2000 inhabitants, and province 1 a colony of 100, so the
    // capital is the one place left to send colonists to.
    Province(2).SetOwnerAndController(Tag(1), Today(), false);
    Province(2).SetCitySize(CFixedPoint::FromRaw(2'000'000), false, false);
    Province(2).SetOwnerArea(&m_home);
    Province(1).SetCitySize(CFixedPoint::FromRaw(100'000), false, false);
    Province(1).Discover(Tag(1), Today(), false, false);
    Province(1).SetBaseTax(CFixedPoint(3), false);
    CFixedPoint distance;
    Country(1).GetDistanceFromCapital(distance, Province(1));
    // The whole case rests on this distance being exactly zero. Any other value would give an
    // ordinary finite weight.
    ASSERT_EQ(distance.GetRaw(), 0);
    CAIExpansionMinister& minister = Minister();
    // Infinity and any finite value from the cap upwards are both accepted, since the list turns
    // either into the same weight.
    EXPECT_TRUE(std::isinf(minister.EvaluateColony(Province(1))) || minister.EvaluateColony(Province(1)) >= 1.0e9f);
    minister.BuildColonyList();
    EXPECT_EQ(Weights(minister.GetCandidates()), (std::vector<std::pair<int32_t, int32_t>>{{1, 1'000'000'000}}));
}

TEST_F(AIExpansion, TheColonyIsDrawnByWeightAndPlannedOnce) {
    OpenToColonists(2);
    // No direct tax asked for colonists.
    SetEconomyDefine(19, 0);
    // The define and the colonist must both be in place before the minister is fetched: the plan
    // is expected right afterwards, with no call to Think in between.
    ReadFromText(Country(1), "colonists = 1.000\n");
    CAIExpansionMinister& minister = Minister();
    ASSERT_EQ(PlannedTargets(minister), std::vector<int32_t>{2});
    // With a plan under way, the minister's think drives it and chooses nothing new.
    minister.Think();
    // A second choice would show as another target in the list, even if it were province 2 again.
    EXPECT_EQ(PlannedTargets(minister), std::vector<int32_t>{2});
}

// --- Centres of trade ---

class AITrade : public CAIWorld {
protected:
    // A centre whose location the country has not discovered is not weighed, so the four provinces
    // are made known first. Province 2 goes to the second country to give the tests a centre on
    // foreign land.
    void SetUp() override {
        CAIWorld::SetUp();
        for (int32_t id = 1; id <= 4; ++id) Province(id).Discover(Tag(1), Today(), false, false);
        Province(2).SetOwnerAndController(Tag(2), Today(), false);
    }
    // Founds a centre with the given number of places left. The level counts the places taken,
    // hence the subtraction. Calling it twice for one province founds two centres there, which one
    // of the tests relies on.
    CCenterOfTrade& Centre(int32_t provinceId, int32_t freePlaces) {
        CCenterOfTrade& centre = GetCurrentGameState().GetTradeManagement().CreateCenterOfTrade(Province(provinceId), false);
        centre.SetLevel(CCenterOfTrade::GetPlaceCount() - freePlaces);
        return centre;
    }
    void TearDown() override {
        CDefines::Release();
        CAIWorld::TearDown();
    }
    CAIFinancialMinister& Minister() { return *Player(1).GetKing().GetFinancialMinister(); }
};

// A centre with more than one free place counts as open and weighs five times its value. While at
// least one open centre is a candidate, the crowded ones are left out. With none, every centre is
// weighed by its plain value.
TEST_F(AITrade, ACentreWithOneFreePlaceIsWeighedOnlyWhenNoneHasTwo) {
    // With three places or more, both centres below have at least one place taken and neither
    // level falls below 1.
    ASSERT_GE(CCenterOfTrade::GetPlaceCount(), 3);
    CCenterOfTrade& crowded = Centre(3, 1);
    CCenterOfTrade& open = Centre(2, 2);
    CAIFinancialMinister& minister = Minister();
    const float openValue = minister.EvaluateCenterOfTrade(Province(2));
    const float crowdedValue = minister.EvaluateCenterOfTrade(Province(3));
    ASSERT_GE(openValue, 1.0f);
    minister.BuildCenterOfTradeList();
    // The centre in province 3 has a value as well, but its one free place keeps it off the list.
    // The product is cut to a whole number, as the lottery does it.
    EXPECT_EQ(Weights(minister.GetCandidates()),
              (std::vector<std::pair<int32_t, int32_t>>{{2, static_cast<int32_t>(5.0f * openValue)}}));
    // Both centres now have one free place. The value of province 2 is taken anew, since the old
    // one was measured at another level.
    open.SetLevel(crowded.GetLevel());
    const float nowCrowded = minister.EvaluateCenterOfTrade(Province(2));
    minister.BuildCenterOfTradeList();
    // Province 3 comes first because its centre was founded first. The weights no longer carry the
    // factor of five.
    EXPECT_EQ(Weights(minister.GetCandidates()),
              (std::vector<std::pair<int32_t, int32_t>>{{3, static_cast<int32_t>(crowdedValue)},
                                                        {2, static_cast<int32_t>(nowCrowded)}}));
}

// While a CAITurn exists the list of trade centres is kept instead of being found for each
// reading. The test makes one change at a time and compares what is read inside a turn with what
// was found just before it, both the list itself and the minister's weights.
TEST_F(AITrade, CentresKeptThroughATurnWeighAsTheWholeListAfterEveryChangeToThem) {
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    CCenterOfTrade& second = Centre(2, 2);
    Centre(3, 3);
    CAIFinancialMinister& minister = Minister();
    // Copies the current list into values that can be compared. The centre's address is part of
    // it, so a list that kept a centre since replaced by another at the same location would not
    // pass as equal.
    const auto kept = [] {
        std::vector<std::tuple<int32_t, const CCenterOfTrade*, bool>> list;
        for (const SAITradeCentre& centre : AITradeCentres())
            list.emplace_back(centre.location->GetId(), centre.centre, centre.open);
        return list;
    };
    // The steps build on one another and their order matters: a centre is founded in province 4
    // before it is abolished, and the reference to the centre in province 2 is last used before
    // that centre goes.
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"start", [] {}},
        {"a location hidden", [&] { Province(3).ClearDiscoveredBy(Tag(1)); }},
        {"a centre founded", [&] { Centre(4, 3); }},
        {"a centre filled", [&] { second.SetLevel(CCenterOfTrade::GetPlaceCount()); }},
        {"a location discovered", [&] { Province(3).Discover(Tag(1), Today(), false, false); }},
        {"a centre abolished", [&] { trade.DestroyCenterOfTrade(Province(4), false); }},
        {"every centre abolished", [&] {
             trade.DestroyCenterOfTrade(Province(2), false);
             trade.DestroyCenterOfTrade(Province(3), false);
         }},
    };
    for (const auto& [name, step] : steps) {
        // The turn of the previous round ended with its loop body, so each change is made while no
        // list is being kept.
        step();
        // Outside a turn, found afresh.
        const auto whole = kept();
        // The minister's weights outside a turn serve as the measure for those read within one.
        minister.BuildCenterOfTradeList();
        const auto alone = Weights(minister.GetCandidates());
        // Lives until the end of this round of the loop. Its lifetime, not a call, is what marks
        // the turn.
        const CAITurn turn;
        // Two readings, because the first may fill the kept list and the second must get the same
        // from it.
        for (int32_t read = 0; read < 2; ++read) {
            EXPECT_EQ(kept(), whole) << name << ", " << read;
            minister.BuildCenterOfTradeList();
            EXPECT_EQ(Weights(minister.GetCandidates()), alone) << name << ", " << read;
        }
        // (The open centre in province 3 is a candidate just while its location is known.)
        const bool listed = std::any_of(alone.begin(), alone.end(), [](const auto& entry) { return entry.first == 3; });
        // After the last step province 3 is known but holds no centre, so being known no longer
        // implies being listed.
        if (name != "every centre abolished") {
            EXPECT_EQ(listed, Province(3).IsDiscoveredBy(Tag(1))) << name;
        }
    }
}

// Covers the cases where a centre and its location do not point at each other one to one. The
// weight must follow the evaluation of the location, whatever centre the province itself names,
// and must be the same inside a turn.
TEST_F(AITrade, ACentreAtAHiddenOrSharedLocationWeighsAsItsLocationIsEvaluated) {
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    CAIFinancialMinister& minister = Minister();
    // Every centre of the list weighed by the evaluation of its location, in the list's order.
    const auto whole = [&] {
        // Two lotteries are filled side by side, since whether the crowded centres count is known
        // only at the end of the list.
        CAILottery open;
        CAILottery all;
        for (const auto& centre : trade.GetCentersOfTrade()) {
            if (!centre->IsValid() || !centre->GetLocation()) continue;
            CProvince& location = *centre->GetLocation();
            const float value = minister.EvaluateCenterOfTrade(location);
            if (CCenterOfTrade::GetPlaceCount() - centre->GetLevel() > 1) open.Add(location, 5.0f * value);
            all.Add(location, value);
        }
        // An open centre whose value is below 1 is refused by Add. If that leaves the open lottery
        // empty, the plain weights of all centres are used, just as when there is no open centre.
        return Weights(open.GetCandidates().empty() ? all : open);
    };
    // Unlike steps that build on each other, each case here starts from a cleared trade table and
    // builds its own centres.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"two centres at one location", [&] {
             Centre(3, 3);
             Centre(3, 2);
         }},
        {"a location joined to another centre", [&] {
             // The centre founded in province 3 keeps that province as its location, while the
             // province is made to name the centre of province 2.
             CCenterOfTrade& elsewhere = Centre(2, 2);
             Centre(3, 3);
             Province(3).SetCenterOfTrade(&elsewhere);
         }},
        {"a location left with the null centre", [&] {
             // Here the province names the null centre, though a real centre still gives the
             // province as its location.
             Centre(2, 2);
             Centre(3, 3);
             Province(3).SetCenterOfTrade(&GetNullCenter());
         }},
        {"the country's merchants at the monopoly", [&] {
             // The country's merchants in province 3 are put at the monopoly level, so the
             // evaluation meets a centre where they have reached that limit.
             Centre(2, 2);
             Centre(3, 3).GetMerchant(Tag(1).GetIndex())->SetLevel(CCenterOfTrade::GetMonopolyLevel());
         }},
    };
    for (const auto& [name, build] : cases) {
        for (const bool known : {true, false}) {
            // Each case runs twice, with province 3 known and hidden, so the centres of the run
            // before must go or they would add to the list.
            trade.Clear();
            build();
            if (known)
                Province(3).Discover(Tag(1), Today(), false, false);
            else
                Province(3).ClearDiscoveredBy(Tag(1));
            // The expected weights are worked out before the turn begins, so they cannot come from
            // a list kept by it.
            const auto expected = whole();
            minister.BuildCenterOfTradeList();
            EXPECT_EQ(Weights(minister.GetCandidates()), expected) << name << ", known " << known;
            const CAITurn turn;
            minister.BuildCenterOfTradeList();
            EXPECT_EQ(Weights(minister.GetCandidates()), expected) << name << ", known " << known << ", in a turn";
            // The expected list rests on the minister's own evaluation, so comparing with it alone
            // would not notice a hidden location being valued. This checks it directly.
            if (!known) {
                for (const auto& entry : expected) EXPECT_NE(entry.first, 3) << name;
            }
        }
    }
}

// The kept list serves every country in the turn, while discovery belongs to one country. What the
// first minister may see must therefore not be fixed in what the second one reads.
TEST_F(AITrade, TwoCountriesWeighingInOneTurnEachSeeTheCentresTheirOwnDiscoveryShows) {
    Centre(2, 2);
    Centre(3, 3);
    Province(3).ClearDiscoveredBy(Tag(1));
    for (const int32_t id : {2, 3}) Province(id).Discover(Tag(3), Today(), false, false);
    CAIFinancialMinister& blind = Minister();
    CAIFinancialMinister& seeing = *Player(3).GetKing().GetFinancialMinister();
    blind.BuildCenterOfTradeList();
    const auto blindAlone = Weights(blind.GetCandidates());
    seeing.BuildCenterOfTradeList();
    const auto seeingAlone = Weights(seeing.GetCandidates());
    // If both countries had the same weights, mixing them up would go unnoticed.
    ASSERT_NE(blindAlone, seeingAlone);
    const CAITurn turn;
    // The ministers alternate and each comes twice, so each also reads after the other has used
    // the same turn.
    for (CAIFinancialMinister* minister : {&blind, &seeing, &blind, &seeing}) {
        minister->BuildCenterOfTradeList();
        EXPECT_EQ(Weights(minister->GetCandidates()), minister == &blind ? blindAlone : seeingAlone);
    }
}

// In the country's own land a centre weighs 500 times its foreign value, but no more than 10000.
// The limit is reached at a foreign value of 20: the first case stays at or below that, the second
// lies above it.
TEST_F(AITrade, AnOwnedCentreWeighsFiveHundredTimesUpToTenThousand) {
    CCenterOfTrade& centre = Centre(2, 3);
    Province(2).SetTradeGoods(Goods("gold"), false);
    // Merchants that cost 0.8 at home and 1.0 in another's land: the value is divided by neither.
    SetEconomyDefine(13, 800);
    CAIFinancialMinister& minister = Minister();
    // Its own merchant there and a better placement chance raise the centre's value (AAA and BBB share
    // a faith).
    struct Case {
        int32_t merchants, placement;
        bool capped;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 0, false}, {1, 1000, true}}) {
        SCOPED_TRACE(c.merchants);
        centre.GetMerchant(Tag(1).GetIndex())->SetLevel(c.merchants);
        Country(1).GetModifier().SetValue(MODIFIER_MERCHANT_PLACEMENT_CHANCE, CFixedPoint::FromRaw(c.placement));
        // The round before left the province with the first country, so it is handed back before
        // the foreign value is measured.
        Province(2).SetOwnerAndController(Tag(2), Today(), false);
        const float foreign = minister.EvaluateCenterOfTrade(Province(2));
        Province(2).SetOwnerAndController(Tag(1), Today(), false);
        const float own = minister.EvaluateCenterOfTrade(Province(2));
        ASSERT_GT(foreign, 1.0f);
        // Makes sure that each case really lies on its side of the limit. Otherwise both could
        // pass while testing the same branch.
        ASSERT_EQ(500.0f * foreign > 10000.0f, c.capped) << foreign;
        EXPECT_FLOAT_EQ(own, c.capped ? 10000.0f : 500.0f * foreign);
    }
}

// --- The builder ---

class AIBuilder : public CAIEconomyWorld {};

// Shows both sides of the rule with one province: nothing is planned while another country
// controls it, and a building is planned there as soon as control returns.
TEST_F(AIBuilder, TheBuilderConsidersNothingInAProvinceItOwnsButDoesNotControl) {
    // The controller changes before the builder is first fetched, so the builder never meets the
    // province under its own control until the line that gives it back.
    Province(2).SetController(Tag(2), Today(), false);
    CAIBuilder& builder = *BuilderPlayer().GetKing().GetBuilder();
    EXPECT_FALSE(builder.HasChildren());
    Province(2).SetController(m_builderTag, Today(), false);
    // Called directly, so the choice does not wait for the builder's countdown.
    builder.ChooseBuilding();
    ASSERT_TRUE(builder.HasChildren());
    const auto* plan = dynamic_cast<const CAIBuildBuildingPlan*>(builder.CopyChildren().front());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetProvince(), &Province(2));
}

// --- Religion ---

class AIReligion : public CAIWorld {
protected:
    // The sun may convert to the moon and both start with the same bonus, so neither is worth more
    // until a test changes it. The star grants no bonus, and the last faith alone has a papacy.
    std::string Religions() const override {
        return "solarian = { solar = { color = { 1 2 3 } allowed_conversion = { moon } country = { global_tax_modifier = 0.100 } }\n"
               "             moon = { color = { 3 2 1 } country = { global_tax_modifier = 0.100 } } }\n"
               "stellar = { star = { color = { 9 9 9 } } }\n"
               "church = { papal = { color = { 4 4 4 } papacy = yes } }\n";
    }
    // One test loads its own governments. They are released after every test here, so the order of
    // the tests does not matter.
    void TearDown() override {
        CDefines::Release();
        CGovernmentDatabase::Release();
        CAIWorld::TearDown();
    }
    // AAA of the sun owns the cities 1 and 2, of the star.
    void StarCities() {
        Country(1).SetReligion(Religion("solar"));
        Own(2, 1);
        for (int32_t id : {1, 2}) {
            Province(id).SetReligion(Religion("star"), false);
            Province(id).SetCitySize(CFixedPoint::FromRaw(2'000'000), false, false);
        }
        // Comes last, after owner, faith and size are set, so that the country's figures count
        // both provinces with the faith of the star.
        Country(1).UpdateProvinceStatistics();
    }
    CAIReligionMinister& Minister() { return *Player(1).GetKing().GetReligionMinister(); }
};

// A cost of zero drives the value beyond the cap, so both provinces get the same largest weight
// and their order in the list decides.
TEST_F(AIReligion, MissionariesFreeOfCostWeighTheMost) {
    StarCities();
    // Missionaries that cost nothing, and as little direct tax asked.
    SetEconomyDefine(23, 0);
    CAIReligionMinister& minister = Minister();
    minister.BuildCandidates();
    EXPECT_EQ(Weights(minister.GetCandidates()),
              (std::vector<std::pair<int32_t, int32_t>>{{1, 1'000'000'000}, {2, 1'000'000'000}}));
    // The missionary arrives only after the minister has been fetched and its candidates built.
    // One available earlier could already have been planned for, and the list below would hold
    // more than this one choice.
    ReadFromText(Country(1), "missionaries = 1.000\n");
    // Of two equal weights beyond any draw, the first is drawn.
    ScriptAIRandom({32767});
    minister.PlanMissionary();
    EXPECT_EQ(PlannedTargets(minister), std::vector<int32_t>{1});
}

// The same minister with the same missionary is asked twice, and only the peace made in between
// differs. The refusal therefore comes from the war and not from a lack of means.
TEST_F(AIReligion, NoMissionaryIsPlannedAtWar) {
    StarCities();
    SetEconomyDefine(23, 0);
    ReadFromText(Country(1), "missionaries = 1.000\n");
    CWar& war = War(1, 3);
    CAIReligionMinister& minister = Minister();
    // (The minister's start plans one whatever the war: it is dropped.)
    for (CAIAgent* child : minister.CopyChildren()) minister.DropChild(child);
    // At a countdown of 1 the next Think makes its choice. Without this, a Think that was merely
    // waiting would look like a refusal.
    minister.SetCountdown(1);
    minister.Think();
    EXPECT_FALSE(minister.HasChildren());
    Peace(war, 1);
    minister.SetCountdown(1);
    minister.Think();
    EXPECT_TRUE(minister.HasChildren());
}

// The country's provinces hold the moon and the star, while its own faith is that of the sun. The
// values follow the provinces alone, so even the state religion gets -5.
TEST_F(AIReligion, TheToleranceIsPlusFiveForTheFaithsItsProvincesHoldAndMinusFiveElsewhere) {
    StarCities();
    Province(1).SetReligion(Religion("moon"), false);
    Country(1).UpdateProvinceStatistics();
    CAIReligionMinister& minister = Minister();
    // Takes away whatever was posted before, so that exactly one command can be expected from the
    // next call.
    TakePosted();
    minister.SetTolerance();
    const auto posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    const auto* tolerance = dynamic_cast<const CChangeTolerance*>(posted.front().get());
    ASSERT_NE(tolerance, nullptr);
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    std::vector<CFixedPoint> expected;
    // The command carries one value for each religion in the order of the database, so the
    // expected list is built by the same index.
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
        const std::string& name = religions.GetReligion(index).GetTag();
        expected.push_back(CFixedPoint(name == "moon" || name == "star" ? 5 : -5));
    }
    EXPECT_EQ(tolerance->GetValues(), expected);
    // Once the country has these values there is nothing to change, and a second call must not
    // post the same command again.
    Country(1).SetToleranceValues(expected);
    minister.SetTolerance();
    EXPECT_TRUE(TakePosted().empty());
}

// A conversion needs the other faith to be worth strictly more than 1.1 times the present one.
// Against the sun's 0.100 a bonus of 0.110 only reaches that bound and 0.300 passes it. A
// government marked as religious refuses even then.
TEST_F(AIReligion, AReligiousGovernmentNeverConvertsAnotherOnlyForAFaithWorthMoreThanAnEleventhMore) {
    CGovernmentDatabase::GetInstance().Load(
        *database_test::ReaderOver("governments.txt", "monarchy = { }\ntheocracy = { religion = yes }\n"));
    Country(1).SetReligion(Religion("solar"));
    CAIReligionMinister& minister = Minister();
    struct Case {
        const char* government;
        const char* moon;
        bool converts;
    };
    for (const Case& c : std::initializer_list<Case>{{"monarchy", "global_tax_modifier = 0.100", false},
                                                     {"monarchy", "global_tax_modifier = 0.110", false},
                                                     {"monarchy", "global_tax_modifier = 0.300", true},
                                                     {"theocracy", "global_tax_modifier = 0.300", false}}) {
        SCOPED_TRACE(std::string(c.government) + " " + c.moon);
        Country(1).SetGovernment(*CGovernmentDatabase::GetInstance().FindGovernment(c.government));
        // The database gives out its religions as constant. The test rewrites the moon's bonus in
        // place, and since that lasts beyond one round, each case writes its own.
        auto& moon = const_cast<CReligion&>(Religion("moon"));
        ReadFromText(moon, std::string("country = { ") + c.moon + " }\n");
        const float solar = static_cast<float>(Religion("solar").GetCountryWorth(Tag(1)).GetRaw());
        const float lunar = static_cast<float>(Religion("moon").GetCountryWorth(Tag(1)).GetRaw());
        ASSERT_GT(solar, 0.0f);
        // For the theocracy this proves that the moon would have been worth converting to, so the
        // empty list of commands comes from the government alone.
        ASSERT_EQ(lunar > 1.1f * solar, c.converts || std::string(c.government) == "theocracy");
        TakePosted();
        minister.ConsiderConversion();
        EXPECT_EQ(TakePostedTypes(), c.converts ? std::vector<int32_t>{KEYWORD_CONVERT} : std::vector<int32_t>{});
    }
}

// Two conditions are tried apart: a chance above 32, and a use for the cardinal, which is either
// yearly missionaries or a seat in the country's own land. The three cases fail on the chance,
// meet both, and fail on the use.
TEST_F(AIReligion, ACardinalAtAChanceOf32IsNeverBribedAndOnlyInItsOwnLandWithoutYearlyMissionaries) {
    Country(1).SetReligion(Religion("papal"));
    Country(2).SetReligion(Religion("papal"));
    ReadFromText(Country(1), "treasury = 1000.000\n");
    CPapacy& papacy = GetCurrentGameState().GetPapacy();
    CCardinal& cardinal = papacy.AddCardinal(std::make_unique<CCardinal>("Abbo", &Province(3)));
    cardinal.AssignNewId();
    cardinal.SetController(Tag(2));
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    CAIReligionMinister& minister = *king.GetReligionMinister();
    // Measured before any badboy is written. To reach a chance of 33 the controller is then given
    // a badboy of 33 minus this base.
    const int32_t base = cardinal.GetBribeChance(Tag(1));
    // The controller's badboy raises the chance one for one.
    for (const auto& [chance, yearly, bribed] :
         std::vector<std::tuple<int32_t, bool, bool>>{{32, true, false}, {33, true, true}, {33, false, false}}) {
        SCOPED_TRACE(std::to_string(chance) + (yearly ? " with yearly missionaries" : ""));
        ReadFromText(Country(2), "badboy = " + std::to_string(chance - base) + ".000\n");
        Country(1).GetModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint::FromRaw(yearly ? 100 : 0));
        ASSERT_EQ(cardinal.GetBribeChance(Tag(1)), chance);
        // A bribe is paid out of the king's money, so the sum is set afresh for each case.
        king.SetMoney(500.0f);
        TakePosted();
        minister.BribeCardinals();
        EXPECT_EQ(TakePostedTypes(), bribed ? std::vector<int32_t>{KEYWORD_BRIBE_CARDINAL} : std::vector<int32_t>{});
        // The cost is deducted as soon as the command is posted, without waiting for it to be
        // carried out. The next spending thus already sees the smaller sum. The cost is in raw
        // thousandths and the money a float, hence the division.
        EXPECT_FLOAT_EQ(king.GetMoney(), bribed ? 500.0f - cardinal.GetBribeCost(Tag(1)).GetRaw() / 1000.0f : 500.0f);
    }
    // In its own province a cardinal is worth a bribe without yearly missionaries.
    Province(3).SetOwnerAndController(Tag(1), Today(), false);
    // The new owner might change the chance, so only the condition that matters is checked: it
    // still lies above 32. The modifier for yearly missionaries was left at zero by the last case.
    ASSERT_GE(cardinal.GetBribeChance(Tag(1)), 33);
    king.SetMoney(500.0f);
    minister.BribeCardinals();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_BRIBE_CARDINAL});
}

// --- Spies ---

class AISpies : public CAIWorld {
protected:
    // Prepares a country that can afford to spy: one action that costs nothing, one spy and known
    // provinces. Provinces 3 and 4 get the same base tax, so neither is preferred for it unless a
    // test changes that.
    void SetUp() override {
        CAIWorld::SetUp();
        CSpyActionDatabase::GetInstance().Load(
            *database_test::ReaderOver("spies.txt", "incite = { cost = 0 difficulty = 1 }\n"));
        for (int32_t id = 1; id <= 4; ++id) Province(id).Discover(Tag(1), Today(), false, false);
        Province(3).SetBaseTax(CFixedPoint(4), false);
        Province(4).SetBaseTax(CFixedPoint(4), false);
        ReadFromText(Country(1), "spies = 1.000\n");
    }
    void TearDown() override {
        CSpyActionDatabase::Release();
        CAIWorld::TearDown();
    }
    // The provinces of the posted spy orders.
    std::vector<int32_t> SpiedOn() {
        std::vector<int32_t> targets;
        for (const auto& command : TakePosted())
            if (const auto* spy = dynamic_cast<const CSpyCommand*>(command.get()); spy && spy->GetTarget())
                targets.push_back(spy->GetTarget()->GetId());
        return targets;
    }
    // Runs one round of the spy minister and returns the provinces it ordered spies to. The test
    // must set m_spying first, as it is null until then.
    std::vector<int32_t> Spy() {
        CAISpyMinister& minister = *m_spying->GetKing().GetSpyMinister();
        m_spying->GetKing().SetMoney(1000.0f);
        // Orders left from earlier steps would otherwise be counted as this round's.
        TakePosted();
        minister.SetCountdown(1);
        minister.Think();
        return SpiedOn();
    }
    CCountryAI* m_spying = nullptr;
};

// At peace the war target's province is chosen. Once there is a war with BBB, its province is
// chosen instead, although CCC is still a war target.
TEST_F(AISpies, AtWarOnlyEnemiesAreSpiedOn) {
    m_spying = &Player(1);
    Raise<CArmy>(1, 1);
    // CCC, a war target, and BBB, an enemy at war.
    m_spying->GetKing().AddWarTarget(Tag(3), 1.0f);
    // With every draw at zero no country gains by chance. The script is filled again before each
    // round because the round uses it up.
    ScriptAIRandom({0, 0, 0});
    EXPECT_EQ(Spy(), std::vector<int32_t>{4});
    CWar& war = War(1, 2);
    ScriptAIRandom({0, 0, 0});
    EXPECT_EQ(Spy(), std::vector<int32_t>{3});
    Peace(war, 1);
}

// CCC gets by far the larger draw but the smallest possible weight, so only the base tax speaks
// for it. Two rounds with different draws for BBB show on which side the choice falls.
TEST_F(AISpies, AFriendlyNeighboursWeightIsRaisedToOneSoItsDrawAddsNothing) {
    m_spying = &Player(1);
    // CCC: a friendly human neighbour above its badboy limit; BBB a war target that likes it less.
    GetCurrentGameState().SetController(Tag(3), CONTROLLER_LOCAL_HUMAN);
    // Sets the modifier to the negative of the limit to cancel it, so that a badboy of 1 is enough
    // to exceed it.
    Country(3).GetModifier().SetValue(MODIFIER_BADBOY_LIMIT, -Country(3).GetBadboyLimit());
    ReadFromText(Country(3), "badboy = 1.000\n");
    Country(1).ChangeRelationValue(Tag(3), CFixedPoint(200));
    // Brings the country's figures up to date before its neighbours are asked for, on which the
    // case depends.
    Country(1).UpdateProvinceStatistics();
    ASSERT_TRUE(Country(1).IsNeighbour(Tag(3).GetIndex()));
    m_spying->GetKing().AddWarTarget(Tag(2), 1.0f);
    // (The first draw sets the minister's countdown.) BBB's draw of 30 against CCC's of 32000: CCC's
    // counts nothing, BBB's 30 beats CCC's base tax.
    Province(3).SetBaseTax(CFixedPoint(1), false);
    Province(4).SetBaseTax(CFixedPoint(20), false);
    // CCC's base tax leads by 20 against 1, that is by 19. A draw of 30 makes up for that and
    // sends the spy to BBB, while the 10 of the second round does not.
    ScriptAIRandom({0, 30, 32000});
    EXPECT_EQ(Spy(), std::vector<int32_t>{3});
    ScriptAIRandom({0, 10, 32000});
    EXPECT_EQ(Spy(), std::vector<int32_t>{4});
}

// The minister weighs only the countries it lists as able to be hostile. After each change that can
// make one hostile (a war declared and ended, a war target added and dropped, a province changing
// hands, a relation falling), every country of the registry that the whole test calls hostile is
// listed, each once and in index order.
TEST_F(AISpies, TheCountriesWeighedHoldEveryHostileOneAfterEachChange) {
    m_spying = &Player(1);
    CAISpyMinister& minister = *m_spying->GetKing().GetSpyMinister();
    CCurrentGameState& game = GetCurrentGameState();
    // Ownership and tags decide who borders whom, so all three countries are brought up to date
    // after such a step.
    const auto statistics = [this] {
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    };
    // Shared by the steps: each one that declares a war stores it here for the later one that ends
    // it.
    CWar* war = nullptr;
    // Each step acts on the state the ones before it left. A peace needs the war stored last, and
    // the second exchange of tags undoes the first.
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"start", [] {}},
        {"a war declared", [&] { war = &War(2, 1); }},
        {"peace", [&] { Peace(*war, 2); }},
        // The statuses of war move with the tags: a country at war with either names its enemies anew
        // (an enemy that is no neighbour, listed by its new index).
        {"a war, then the enemy's tag exchanged with the third's", [&] {
             war = &War(1, 2);
             game.ChangeTag(Tag(2), Tag(3));
             statistics();
         }},
        {"the tags exchanged back at war", [&] {
             game.ChangeTag(Tag(3), Tag(2));
             statistics();
         }},
        {"peace after the exchanges", [&] { Peace(*war, 1); }},
        {"a war target", [&] { m_spying->GetKing().AddWarTarget(Tag(3), 1.0f); }},
        {"the target dropped", [&] { m_spying->GetKing().RemoveWarTarget(Tag(3).GetIndex()); }},
        {"a province changes hands", [&] { Own(2, 3); statistics(); }},
        {"the relation falls", [&] { Country(1).ChangeRelationValue(Tag(3), CFixedPoint(-150)); }},
        {"the province passes to the spying country", [&] { Own(2, 1); statistics(); }},
        {"a war on the other side", [&] { war = &War(1, 3); }},
        {"peace again", [&] { Peace(*war, 1); }},
    };
    // The check of the list runs only for hostile countries, so without this flag the test would
    // pass even if none ever were.
    bool someone = false;
    for (const auto& [name, step] : steps) {
        step();
        std::vector<int32_t> listed;
        const auto count = static_cast<int32_t>(game.GetCountries().size());
        minister.ListCandidates(Country(1), count, listed);
        // In a sorted list equal entries stand side by side, so this check and the next together
        // show that each index occurs once.
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << name;
        EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << name;
        // The comparison goes one way: every hostile country must be listed, while a listed
        // country need not be hostile. Empty entries, the country itself and everyone's enemy are
        // no candidates and are skipped.
        for (int32_t index = 1; index < count; ++index) {
            const CCountry* other = game.GetCountries()[static_cast<size_t>(index)];
            if (!other || other == &Country(1) || other->GetTag().IsEveryonesEnemy()) continue;
            if (!minister.IsHostile(Country(1), *other)) continue;
            someone = true;
            EXPECT_NE(std::find(listed.begin(), listed.end(), index), listed.end()) << name << ", " << index;
        }
    }
    // (The steps met hostile countries.)
    EXPECT_TRUE(someone);
}

// A neighbour at peace is hostile when the spying country's own value toward it lies below -100,
// however that value was written or its status made, moved or reset; the other's value toward the
// spying country counts for nothing. After each step every value read of a pair is the status's own.
TEST_F(AISpies, ANeighbourIsHostileByTheSpyingCountrysOwnValueHoweverItWasWritten) {
    m_spying = &Player(1);
    CAISpyMinister& minister = *m_spying->GetKing().GetSpyMinister();
    CCurrentGameState& game = GetCurrentGameState();
    Country(1).UpdateProvinceStatistics();
    ASSERT_TRUE(Country(1).IsNeighbour(Tag(3).GetIndex()));
    // Fetches the status anew for every use. A pointer held across the steps would be left
    // dangling when the table of statuses grows or the tags move.
    const auto own = [this] { return &Country(1).GetRelation(Tag(3)); };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool hostile;  // the third toward the first afterwards
    };
    const std::vector<Step> steps = {
        {"untouched", [] {}, false},
        {"the other's value toward the spying country falls", [this] { Country(3).GetRelation(Tag(1)).SetValue(CFixedPoint(-150)); }, false},
        {"the own value at -100", [&] { own()->SetValue(CFixedPoint(-100)); }, false},
        {"the own value just below -100", [&] { own()->SetValue(CFixedPoint::FromRaw(-100'001)); }, true},
        {"the own status reset", [&] { own()->Reset(); }, false},
        {"the own value read from its saved form", [&] { ReadFromText(*own(), "value=-150.000\n"); }, true},
        {"a copy of a warm status assigned in", [&] {
             // The copy is taken from a status at -150 that has already been read. After the
             // assignment 20 must count, not the old value. The later changes start from it: 20 -
             // 180 = -160 is hostile, and -160 + 100 = -60 is not.
             CDiplomacyStatus copy = *own();
             copy.SetValue(CFixedPoint(20));
             *own() = copy;
         }, false},
        {"the own value falls by a change", [this] { Country(1).ChangeRelationValue(Tag(3), CFixedPoint(-180)); }, true},
        // Every status moves when the table grows for a country made late.
        {"a country made late", [] { CCountryDatabase::GetInstance().AddCountry("LTE"); }, true},
        // The statuses move with the tags: the third's and the second's exchanged and back.
        {"the tags exchanged and back", [&] {
             // The second call reverses the first, so the value of -160 has to be found with the
             // third country again.
             game.ChangeTag(Tag(3), Tag(2));
             game.ChangeTag(Tag(2), Tag(3));
             Country(1).UpdateProvinceStatistics();
         }, true},
        {"the own value raised again", [this] { Country(1).ChangeRelationValue(Tag(3), CFixedPoint(100)); }, false},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(minister.IsHostile(Country(1), Country(3)), step.hostile) << step.what;
        // All nine pairs are read, each country toward itself included. This also means that every
        // later step changes a status whose value has been read before, which is when a remembered
        // value could go stale.
        for (int32_t a = 1; a <= 3; ++a)
            for (int32_t b = 1; b <= 3; ++b)
                EXPECT_EQ(Country(a).GetRelationValue(Tag(b)).GetRaw(), Country(a).GetRelation(Tag(b)).GetValue().GetRaw())
                    << step.what << ", " << a << " toward " << b;
    }
}

}  // namespace

class AILeaderOrders : public CAIWorld {};

// Both calls return true once their command is posted, and they post in the order of the calls.
// Nothing here carries the commands out.
TEST_F(AILeaderOrders, RecruitingALeaderOrMakingTheMonarchAGeneralPostsItsCommand) {
    // A general (an explorer would need an idea that may explore) and a real monarch, since the
    // session takes only commands that may execute.
    auto ruler = std::make_unique<CMonarch>();
    ruler->AssignUniqueId();
    ruler->Generate("Edric", 0);
    // Both flags are set outright, whatever Generate left in them, so that the outcome does not
    // depend on the generated ruler.
    ruler->SetFemale(false);
    ruler->SetRegent(false);
    // The country takes over the monarch, and the local pointer is empty from here on.
    Country(1).SetMonarch(std::move(ruler));
    EXPECT_TRUE(Country(1).RecruitLeader(0));
    EXPECT_TRUE(Country(1).ConvertMonarchToGeneral());
    EXPECT_EQ(TakePostedTypes(), (std::vector<int32_t>{KEYWORD_CREATE_LEADER, KEYWORD_CONVERT_KING}));
    // Without a session nothing is posted.
    Country(2).SetIdler(nullptr);
    // The result false tells the caller that no command went out.
    EXPECT_FALSE(Country(2).RecruitLeader(0));
    EXPECT_FALSE(Country(2).ConvertMonarchToGeneral());
}
