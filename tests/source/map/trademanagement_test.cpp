// The trade state: founding and abolishing with history and messages, the maximum of centres,
// candidates, attachment, the monthly sharing and stagnation, colours, and the saved "trade" block.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "country/country.h"
#include "country/ledger.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "logrecorder.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "tradeworld.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class TradeManagement : public CTradeWorld {
protected:
    // The ids of the centres' locations, in list order.
    std::vector<int32_t> Locations() const {
        std::vector<int32_t> ids;
        for (const auto& centre : Trade().GetCentersOfTrade()) ids.push_back(centre->GetLocation()->GetId());
        return ids;
    }
    std::vector<int32_t> Stagnated() const {
        std::vector<int32_t> ids;
        for (const CProvince* province : Trade().GetStagnated()) ids.push_back(province->GetId());
        return ids;
    }
    int32_t CentreOf(int32_t id) const {
        const CCenterOfTrade* centre = Province(id).GetCenterOfTrade();
        return centre && centre->IsValid() ? centre->GetLocation()->GetId() : 0;
    }
};

}  // namespace

TEST_F(TradeManagement, FoundingAndAbolishingKeepProvincesHistoryAndMessages) {
    CTradeManagement& trade = Trade();
    CCenterOfTrade& centre = trade.CreateCenterOfTrade(Province(3), true);
    EXPECT_EQ(Province(3).GetCenterOfTrade(), &centre);
    EXPECT_EQ(centre.GetMembers(), std::vector<CProvince*>{&Province(3)});
    EXPECT_EQ(HistoryTypes(Province(3)), std::vector<int32_t>{KEYWORD_COT});
    ASSERT_EQ(PostedTypes(), std::vector<std::string>{"COTGAIN"});
    const CMessage& gained = CMessageHandler::GetInstance().GetPostedMessages().front();
    EXPECT_EQ(gained.GetParameter("PROV"), Province(3).GetName());
    EXPECT_EQ(gained.GetParameter("MESSENGER"), "Governor");
    EXPECT_EQ(gained.GetFirstTag(), Tag(2));
    EXPECT_EQ(gained.GetProvinceId(), 3);

    trade.CreateCenterOfTrade(Province(1), false);
    trade.AttachAllProvinces();
    EXPECT_EQ(CentreOf(2), 1);  // AAA's own
    EXPECT_EQ(CentreOf(4), 1);  // the nearer

    // Abolished, the members and the old location go to the best centre left.
    trade.DestroyCenterOfTrade(Province(3), true);
    EXPECT_EQ(Locations(), std::vector<int32_t>{1});
    EXPECT_EQ(CentreOf(3), 1);
    EXPECT_EQ(CentreOf(4), 1);
    EXPECT_EQ(HistoryTypes(Province(3)), (std::vector<int32_t>{KEYWORD_COT, KEYWORD_COT}));
    EXPECT_EQ(PostedTypes(), (std::vector<std::string>{"COTGAIN", "COTGAIN", "COTREMOVE"}));

    // No centre there: only the history entry.
    trade.DestroyCenterOfTrade(Province(4), true);
    EXPECT_EQ(Locations(), std::vector<int32_t>{1});
    EXPECT_EQ(HistoryTypes(Province(4)), std::vector<int32_t>{KEYWORD_COT});
    EXPECT_EQ(PostedTypes().size(), 3u);

    // The last centre gone, every province points to the null centre, never to nothing.
    trade.DestroyCenterOfTrade(Province(1), false);
    for (int32_t id = 1; id <= 4; ++id) {
        ASSERT_NE(Province(id).GetCenterOfTrade(), nullptr) << id;
        EXPECT_FALSE(Province(id).GetCenterOfTrade()->IsValid()) << id;
    }
}

TEST_F(TradeManagement, AProvinceTheLocalPlayerHasNotDiscoveredGetsItsCentreQuietly) {
    GetCurrentGameState().SetTerraIncognita(true);
    GetCurrentGameState().SetPlayerTag(Tag(1));
    Trade().CreateCenterOfTrade(Province(3), false);
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    EXPECT_TRUE(PostedTypes().empty());
    Province(4).Discover(Tag(1), CZAMDate(), false, false);
    Trade().CreateCenterOfTrade(Province(4), false);
    Trade().DestroyCenterOfTrade(Province(3), false);
    EXPECT_EQ(PostedTypes(), std::vector<std::string>{"COTGAIN"});
}

TEST_F(TradeManagement, TheMaximumFollowsTheOwnedProvinces) {
    CLogRecorder log;
    struct Case {
        int32_t perCentre;  // economy define 5
        int32_t maximum;
        bool logged;
    };
    for (const Case& c : std::initializer_list<Case>{
             {2'000, 2, false}, {3'999, 1, false}, {5'000, 0, false}, {1'000, 4, false},
             {999, 4, true}, {0, 4, true}, {-3'000, 4, true}}) {
        log.Clear();
        SetEconomyDefine(5, c.perCentre);
        EXPECT_EQ(Trade().GetMaxCentersOfTrade(), c.maximum) << c.perCentre;
        EXPECT_EQ(log.Contains(LOG_ERROR, "below 1.000"), c.logged) << c.perCentre;
    }
}

TEST_F(TradeManagement, CandidatesAreOwnedCoresBestFirst) {
    // Attraction: city size factor + 0.100 + 3 x trade efficiency.
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(2'000));
    Province(4).RemoveCore(Tag(3), false);
    // The ranked list's ids; the month's founding, which finds the best alone, must pick its head.
    const auto rank = [this] {
        Trade().RebuildCandidates();
        std::vector<int32_t> ids;
        for (const auto& candidate : Trade().GetCandidates()) ids.push_back(candidate.first->GetId());
        const CProvince* best = Trade().FindBestCandidate();
        EXPECT_EQ(best ? best->GetId() : 0, ids.empty() ? 0 : ids.front());
        return ids;
    };
    EXPECT_EQ(rank(), (std::vector<int32_t>{3, 1, 2}));  // 1 and 2 tie: the lower id first

    // A centre, a stagnated province and a colony are no candidates.
    Trade().CreateBestCandidate();
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    EXPECT_EQ(Trade().GetCentersOfTrade().GetHead()->value->GetMerchant(Tag(2).GetIndex())->GetLevel(), 1);
    EXPECT_EQ(rank(), (std::vector<int32_t>{1, 2}));
    ReadFromText(Trade(), "stagnated = 1");
    EXPECT_EQ(rank(), std::vector<int32_t>{2});
    Province(2).SetCitySize(Fixed(300'000), false, false);
    ASSERT_TRUE(Province(2).IsColony());
    EXPECT_TRUE(rank().empty());
    Trade().CreateBestCandidate();
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
}

TEST_F(TradeManagement, AttachmentWeighsRelationsAndDistance) {
    // Province 4 (CCC) lies 3.162 from AAA's centre in 1 and 4.123 from BBB's in 3; both score
    // 4.100 + 5 (peace) + 2 (no casus belli) + 5 (same religion) before the distance.
    CTradeManagement& trade = Trade();
    trade.CreateCenterOfTrade(Province(1), false);
    trade.CreateCenterOfTrade(Province(3), false);
    trade.AttachAllProvinces();
    EXPECT_EQ(CentreOf(4), 1);
    EXPECT_EQ(CentreOf(2), 1);  // AAA's own centre (+25) even a little farther away
    Country(3).GetRelation(Tag(1)).SetTradeRefusal(true);  // -50
    trade.AttachAllProvinces();
    EXPECT_EQ(CentreOf(4), 3);
    EXPECT_EQ(Province(3).GetCenterOfTrade()->GetMembers(), (std::vector<CProvince*>{&Province(3), &Province(4)}));
    // A location stays with its own centre, whatever the scores; a province without owner stays put.
    Country(2).GetRelation(Tag(2)).SetTradeRefusal(true);
    Province(4).SetOwnerAndController(CCountryTag(), CZAMDate(), false);
    trade.AttachAllProvinces();
    EXPECT_EQ(CentreOf(3), 3);
    EXPECT_EQ(CentreOf(4), 3);
}

TEST_F(TradeManagement, AttachmentTiesKeepTheEarlierCentre) {
    // For AAA's province 2, its own centre in 1 scores (4.100 + 37) / 5.000 = 8.220; BBB's in 3, at
    // trade efficiency 6.594, (20.882 + 12) / 4.000 = 8.220 as well.
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(6'594));
    for (const std::vector<int32_t>& order : {std::vector<int32_t>{1, 3}, std::vector<int32_t>{3, 1}}) {
        Trade().Clear();
        for (int32_t id : order) Trade().CreateCenterOfTrade(Province(id), false);
        Trade().AttachProvince(Province(2));
        EXPECT_EQ(CentreOf(2), order.front());
    }
}

// A tie of two centres goes to the earlier one in the list through passes that keep choices: when the
// tie breaks either way and comes back (the kept choice the later centre, the earlier one rising to
// it), and when the earlier centre is abolished and founded again behind the other.
TEST_F(TradeManagement, KeptChoicesKeepTiesForTheEarlierCentre) {
    // Province 2 scores 8.220 for AAA's centre in 1 and for BBB's in 3 (as in the test above).
    CTradeManagement& trade = Trade();
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(6'594));
    trade.CreateCenterOfTrade(Province(1), false);
    trade.CreateCenterOfTrade(Province(3), false);
    struct SStep {
        const char* change;
        std::function<void()> make;
        int32_t centreOf2;
    };
    const SStep steps[] = {
        {"first pass", [] {}, 1},
        {"the pass again", [] {}, 1},
        {"BBB's centre draws a little more",
         [this] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(6'600)); }, 3},
        {"the tie again", [this] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(6'594)); },
         1},
        {"AAA's centre draws a little less",
         [this] { Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(999)); }, 3},
        {"AAA's centre back at the tie",
         [this] { Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(1'000)); }, 1},
        {"the centre in 1 founded again behind the one in 3",
         [this, &trade] {
             trade.DestroyCenterOfTrade(Province(1), false);
             trade.CreateCenterOfTrade(Province(1), false);
         },
         3},
        {"the pass once more", [] {}, 3},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        trade.AttachAllProvinces();
        EXPECT_EQ(CentreOf(2), step.centreOf2);
        trade.AttachProvince(Province(2));
        EXPECT_EQ(CentreOf(2), step.centreOf2);
    }
}

// Each pass keeps the choices whose inputs did not change: after every change the game makes to what a
// score reads, the pass gives what a pass scoring every province afresh gives (centres and member lists).
TEST_F(TradeManagement, APassKeepingChoicesEqualsAPassScoringEveryProvince) {
    CTradeManagement& trade = Trade();
    for (int32_t id = 1; id <= 4; ++id) {
        Province(id).SetReligion(Religion("solar"), false);
        Province(id).SetCulture(Culture("valdorian"), false);
    }
    for (int32_t index = 1; index <= 3; ++index) {
        Country(index).SetReligion(Religion("solar"));
        Country(index).SetPrimaryCulture(Culture("valdorian"));
    }
    trade.CreateCenterOfTrade(Province(1), false);
    trade.CreateCenterOfTrade(Province(3), false);
    const auto attachment = [this, &trade] {
        std::vector<std::vector<int32_t>> lists{{CentreOf(1), CentreOf(2), CentreOf(3), CentreOf(4)}};
        for (const auto& centre : trade.GetCentersOfTrade()) {
            std::vector<int32_t>& members = lists.emplace_back();
            for (const CProvince* member : centre->GetMembers()) members.push_back(member->GetId());
        }
        return lists;
    };
    struct SStep {
        const char* change;
        std::function<void()> make;
        int32_t centreOf2;
        int32_t centreOf4;
    };
    const SStep steps[] = {
        {"first pass", [] {}, 1, 1},
        {"the pass again", [] {}, 1, 1},
        {"CCC refuses AAA trade", [this] { Country(3).GetRelation(Tag(1)).SetTradeRefusal(true); }, 1, 3},
        {"the refusal ends", [this] { Country(3).GetRelation(Tag(1)).SetTradeRefusal(false); }, 1, 1},
        {"BBB's centre draws more",
         [this] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(20'000)); }, 3, 3},
        {"and less again", [this] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(1'000)); }, 1,
         1},
        {"CCC gains a claim on AAA", [this] { Country(3).AddCasusBelli(Tag(1)); }, 1, 1},
        {"AAA turns to another faith group", [this] { Country(1).SetReligion(Religion("moon")); }, 1, 3},
        {"province 2 follows", [this] { Province(2).SetReligion(Religion("moon"), false); }, 1, 3},
        {"province 4 takes another culture", [this] { Province(4).SetCulture(Culture("oskari"), false); }, 1, 3},
        {"BBB accepts it", [this] { Country(2).AddAcceptedCulture(Culture("oskari")); }, 1, 3},
        {"BBB takes province 2", [this] { Province(2).SetOwnerAndController(Tag(2), CZAMDate(), false); }, 3, 3},
        {"a centre is founded in 4", [this, &trade] { trade.CreateCenterOfTrade(Province(4), false); }, 3, 4},
        {"the centre in 3 rises a level", [this, &trade] { Merchant(*trade.FindCenterAt(Province(3)), 2).SetLevel(3); },
         3, 4},
        {"the centre in 3 is abolished", [this, &trade] { trade.DestroyCenterOfTrade(Province(3), false); }, 1, 4},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        trade.AttachAllProvinces();
        const auto kept = attachment();
        trade.ForgetKept();
        trade.AttachAllProvinces();
        EXPECT_EQ(kept, attachment());
        // The pass brings the member lists up to date at its end (MoveMembers): every province is a
        // member of the centre it points to, once, and of no other; attaching each province alone, in
        // id order, leaves the lists as they are.
        std::map<int32_t, int32_t> entries;
        for (const auto& centre : trade.GetCentersOfTrade()) {
            for (const CProvince* member : centre->GetMembers()) {
                EXPECT_EQ(member->GetCenterOfTrade(), centre.get()) << member->GetId();
                ++entries[member->GetId()];
            }
        }
        for (int32_t id = 1; id < GetCurrentGameState().GetProvinceCount(); ++id) {
            const CProvince* province = GetCurrentGameState().GetProvince(id);
            if (province && province->GetCenterOfTrade() && province->GetCenterOfTrade()->IsValid())
                EXPECT_EQ(entries[id], 1) << id;
        }
        for (int32_t id = 1; id < GetCurrentGameState().GetProvinceCount(); ++id)
            if (CProvince* province = GetCurrentGameState().GetProvince(id)) trade.AttachProvince(*province);
        EXPECT_EQ(kept, attachment());
        EXPECT_EQ(CentreOf(2), step.centreOf2);
        EXPECT_EQ(CentreOf(4), step.centreOf4);
    }
}

// Passes that keep choices, one after another, with and without terra incognita: after each change
// the game makes to who knows which province and to the relations a score reads, every province has
// the centre that scoring it alone against every centre in list order gives.
class KeptTradeChoices : public TradeManagement, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptTradeChoices, PassesInARowEqualScoringEachProvinceAlone) {
    CTradeManagement& trade = Trade();
    std::vector<std::shared_ptr<CWar>> wars;
    // The country of the index learns of the province.
    const auto learns = [this](int32_t country, int32_t id) -> std::function<void()> {
        return [this, country, id] { Province(id).Discover(Tag(country), CZAMDate(), false, false); };
    };
    // The centres of provinces 2 and 4 after the step, with every province known and under terra
    // incognita.
    struct SStep {
        const char* change;
        std::function<void()> make;
        std::array<int32_t, 2> known;
        std::array<int32_t, 2> unknown;
    };
    const SStep steps[] = {
        {"first pass", [] {}, {1, 1}, {1, 3}},
        {"the pass again", [] {}, {1, 1}, {1, 3}},
        // What the second pass asked of the centres is asked again by the third, which asks no
        // province's nearest centres: the fourth still finds that AAA's terms toward BBB's centre
        // changed.
        {"a third pass, which keeps every choice as the one before did", [] {}, {1, 1}, {1, 3}},
        {"AAA learns of BBB's centre", learns(1, 3), {1, 1}, {3, 3}},
        {"BBB learns of province 2", learns(2, 2), {1, 1}, {3, 3}},
        // CCC knows neither centre: its province 4 goes to the one whose owner knows it.
        {"AAA learns of province 4", learns(1, 4), {1, 1}, {3, 1}},
        {"CCC learns of AAA's centre", learns(3, 1), {1, 1}, {3, 1}},
        {"CCC learns of BBB's centre", learns(3, 3), {1, 1}, {3, 1}},
        {"BBB learns of province 4", learns(2, 4), {1, 1}, {3, 1}},
        {"BBB and CCC marry",
         [this] {
             GetCurrentGameState().GetDiplomacy().AddRelation(
                 std::make_shared<CRoyalMarriage>(Tag(2), Tag(3), CZAMDate()));
         },
         {1, 1},
         {3, 1}},
        {"AAA makes war on CCC",
         [this, &wars] {
             CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
             war.AddAttacker(Tag(1));
             war.AddDefender(Tag(3));
             wars.push_back(war.shared_from_this());
         }, {1, 3}, {3, 3}},
        {"CCC refuses BBB trade", [this] { Country(3).GetRelation(Tag(2)).SetTradeRefusal(true); }, {1, 1},
         {3, 1}},
        {"BBB's centre draws more",
         [this] { Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(20'000)); }, {3, 3}, {3, 3}},
        {"CCC forgets AAA's centre", [this] { Province(1).ClearDiscoveredBy(Tag(3)); }, {3, 3}, {3, 3}},
        {"the war ends", [this, &wars] { wars.back()->RemoveAttacker(Tag(1)); }, {3, 3}, {3, 3}},
        {"the refusal ends", [this] { Country(3).GetRelation(Tag(2)).SetTradeRefusal(false); }, {3, 3},
         {3, 3}},
        {"province 4 turns to another faith group", [this] { Province(4).SetReligion(Religion("moon"), false); },
         {3, 3},
         {3, 3}},
        {"a centre is founded in 2", [this, &trade] { trade.CreateCenterOfTrade(Province(2), false); }, {2, 3},
         {2, 3}},
        {"BBB learns of the centre in 2", learns(2, 2), {2, 3}, {2, 3}},
        {"CCC learns of the centre in 2", learns(3, 2), {2, 3}, {2, 3}},
        {"the pass once more", [] {}, {2, 3}, {2, 3}},
        {"CCC takes BBB's centre", [this] { Province(3).SetOwnerAndController(Tag(3), CZAMDate(), false); }, {2, 3},
         {2, 3}},
        {"the centre in 2 is abolished", [this, &trade] { trade.DestroyCenterOfTrade(Province(2), false); }, {1, 3},
         {3, 3}},
        {"AAA and CCC marry",
         [this] {
             GetCurrentGameState().GetDiplomacy().AddRelation(
                 std::make_shared<CRoyalMarriage>(Tag(1), Tag(3), CZAMDate()));
         },
         {1, 3},
         {3, 3}},
    };
    GetCurrentGameState().SetTerraIncognita(GetParam());
    trade.CreateCenterOfTrade(Province(1), false);
    trade.CreateCenterOfTrade(Province(3), false);
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        trade.AttachAllProvinces();
        std::vector<int32_t> kept;
        for (int32_t id = 1; id <= 4; ++id) kept.push_back(CentreOf(id));
        // Scoring one province alone asks every centre; the same choice leaves what the passes keep.
        std::vector<int32_t> alone;
        for (int32_t id = 1; id <= 4; ++id) {
            trade.AttachProvince(Province(id));
            alone.push_back(CentreOf(id));
        }
        EXPECT_EQ(kept, alone);
        EXPECT_EQ((std::array<int32_t, 2>{kept[1], kept[3]}), GetParam() ? step.unknown : step.known);
    }
}

INSTANTIATE_TEST_SUITE_P(TerraIncognita, KeptTradeChoices, ::testing::Bool());

// Passes that keep choices, pass after pass, where one country owns provinces 2 and 4, which reach
// the centres of AAA in 1 and BBB in 3 at different distances, each row under one owner: a change of
// the owner's terms toward a centre only one of its provinces asked, a centre changed out of every
// reach that stays, then draws passes later, and the owner's terms toward the farther centre
// changing; AAA's own centre holds both provinces while BBB's draws little; both centres drawing
// more in the same pass, the chosen one by more or by less than the other; the owner's terms toward a
// centre it did not choose changing in the pass after the choices were made afresh. After every pass each
// province has the centre that scoring it alone against every centre in list order gives.
// The cases of the table below, each run with and without terra incognita.
constexpr size_t kOneOwnerCases = 6;
class KeptTradeChoicesOfOneOwner : public TradeManagement,
                                   public ::testing::WithParamInterface<std::tuple<bool, size_t>> {};

TEST_P(KeptTradeChoicesOfOneOwner, PassesInARowEqualScoringEachProvinceAlone) {
    CTradeManagement& trade = Trade();
    const auto learns = [this](int32_t country, int32_t id) -> std::function<void()> {
        return [this, country, id] { Province(id).Discover(Tag(country), CZAMDate(), false, false); };
    };
    const auto refuses = [this](int32_t country, int32_t other, bool refusal) -> std::function<void()> {
        return [this, country, other, refusal] { Country(country).GetRelation(Tag(other)).SetTradeRefusal(refusal); };
    };
    const auto draws = [this](int32_t country, int32_t efficiency) -> std::function<void()> {
        return [this, country, efficiency] {
            Country(country).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(efficiency));
        };
    };
    // AAA's centre and BBB's draw with these efficiencies from the same pass on.
    const auto bothDraw = [this](int32_t first, int32_t second) -> std::function<void()> {
        return [this, first, second] {
            Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(first));
            Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(second));
        };
    };
    const std::function<void()> again = [] {};
    // A pass after the change; the centres of provinces 2 and 4 after it, with every province known
    // and under terra incognita.
    struct SPass {
        const char* change;
        std::function<void()> make;
        std::array<int32_t, 2> known;
        std::array<int32_t, 2> unknown;
    };
    struct SCase {
        const char* what;
        int32_t owner;
        std::vector<SPass> passes;
    };
    const SCase cases[] = {
        {"CCC's terms change toward a centre whose terms one province alone took",
         3,
         {
             {"first pass", again, {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"a third pass", again, {3, 1}, {1, 3}},
             {"CCC refuses BBB trade", refuses(3, 2, true), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"the refusal ends", refuses(3, 2, false), {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"CCC refuses AAA trade", refuses(3, 1, true), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"the refusal ends", refuses(3, 1, false), {3, 1}, {1, 3}},
             {"CCC learns of BBB's centre", learns(3, 3), {3, 1}, {3, 3}},
             {"the pass again", again, {3, 1}, {3, 3}},
             {"CCC learns of AAA's centre", learns(3, 1), {3, 1}, {3, 1}},
             {"the pass again", again, {3, 1}, {3, 1}},
             {"CCC and BBB marry",
              [this] {
                  GetCurrentGameState().GetDiplomacy().AddRelation(
                      std::make_shared<CRoyalMarriage>(Tag(2), Tag(3), CZAMDate()));
              },
              {3, 1}, {3, 1}},
             {"the pass again", again, {3, 1}, {3, 1}},
             {"BBB takes CCC as its vassal",
              [this] {
                  GetCurrentGameState().GetDiplomacy().AddRelation(std::make_shared<CVassal>(Tag(2), Tag(3), CZAMDate()));
              },
              {3, 3}, {3, 3}},
             {"the pass again", again, {3, 3}, {3, 3}},
         }},
        {"a centre changes out of every reach, stays, then draws",
         3,
         {
             {"first pass", again, {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"BBB's centre draws a little more", draws(2, 1'200), {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"the pass once more", again, {3, 1}, {1, 3}},
             {"CCC refuses BBB trade", refuses(3, 2, true), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"the refusal ends", refuses(3, 2, false), {3, 1}, {1, 3}},
             {"BBB's centre draws far more", draws(2, 20'000), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"and less again", draws(2, 1'000), {3, 1}, {1, 3}},
             {"the centre in 3 rises a level", [this, &trade] { Merchant(*trade.FindCenterAt(Province(3)), 2).SetLevel(3); },
              {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"the centre in 3 rises far", [this, &trade] { Merchant(*trade.FindCenterAt(Province(3)), 2).SetLevel(30); },
              {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
         }},
        {"CCC's terms toward the farther centre change",
         3,
         {
             {"CCC refuses BBB trade before the first pass", refuses(3, 2, true), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"AAA's centre draws more", draws(1, 5'000), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"the refusal ends", refuses(3, 2, false), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"CCC refuses AAA trade", refuses(3, 1, true), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"AAA's centre draws as before", draws(1, 1'000), {3, 3}, {1, 3}},
             {"the refusal ends", refuses(3, 1, false), {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"CCC refuses BBB trade again", refuses(3, 2, true), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
         }},
        {"AAA's terms toward BBB's centre change while it draws far more, less and little",
         1,
         {
             {"first pass", again, {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"BBB's centre draws far more", draws(2, 20'000), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"the pass once more", again, {3, 3}, {1, 3}},
             {"AAA refuses BBB trade", refuses(1, 2, true), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"the refusal ends", refuses(1, 2, false), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"AAA learns of BBB's centre", learns(1, 3), {3, 3}, {3, 3}},
             {"the pass again", again, {3, 3}, {3, 3}},
             {"BBB's centre draws less", draws(2, 8'000), {3, 1}, {3, 3}},
             {"the pass again", again, {3, 1}, {3, 3}},
             {"AAA refuses BBB trade", refuses(1, 2, true), {1, 1}, {3, 3}},
             {"the pass again", again, {1, 1}, {3, 3}},
             {"the refusal ends", refuses(1, 2, false), {3, 1}, {3, 3}},
             {"the pass again", again, {3, 1}, {3, 3}},
             {"BBB's centre draws little", draws(2, 1'000), {1, 1}, {3, 3}},
             {"the pass again", again, {1, 1}, {3, 3}},
             {"the centre in 3 rises a level", [this, &trade] { Merchant(*trade.FindCenterAt(Province(3)), 2).SetLevel(3); },
              {1, 1}, {3, 3}},
             {"the pass again", again, {1, 1}, {3, 3}},
             {"the pass once more", again, {1, 1}, {3, 3}},
             {"BBB's centre draws far more", draws(2, 20'000), {3, 3}, {3, 3}},
             {"the pass again", again, {3, 3}, {3, 3}},
         }},
        {"both centres draw more in one pass, the chosen one by more or by less than the other",
         3,
         {
             {"first pass", again, {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"both draw a little more", bothDraw(1'100, 1'100), {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
             {"AAA's draws far more, BBB's a little more", bothDraw(20'000, 1'200), {1, 1}, {1, 3}},
             {"the pass again", again, {1, 1}, {1, 3}},
             {"BBB's draws far more, AAA's less", bothDraw(1'000, 20'000), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
             {"both draw far more, AAA's by more", bothDraw(30'000, 25'000), {3, 1}, {1, 3}},
             {"both draw as at first", bothDraw(1'000, 1'000), {3, 1}, {1, 3}},
             {"the pass again", again, {3, 1}, {1, 3}},
         }},
        {"CCC's terms toward a centre it did not choose change right after a choice made afresh",
         3,
         {
             {"CCC refuses AAA trade before the first pass", refuses(3, 1, true), {3, 3}, {1, 3}},
             {"the refusal ends", refuses(3, 1, false), {3, 1}, {1, 3}},
             {"CCC refuses AAA trade again", refuses(3, 1, true), {3, 3}, {1, 3}},
             {"the pass again", again, {3, 3}, {1, 3}},
         }},
    };
    static_assert(sizeof(cases) / sizeof(cases[0]) == kOneOwnerCases, "the instantiation must run every case");
    const auto& [terraIncognita, row] = GetParam();
    const SCase& tested = cases[row];
    SCOPED_TRACE(tested.what);
    GetCurrentGameState().SetTerraIncognita(terraIncognita);
    for (const int32_t id : {2, 4}) {
        Province(id).SetOwnerAndController(Tag(tested.owner), CZAMDate(), false);
        Province(id).AddCore(Tag(tested.owner), false);
    }
    trade.CreateCenterOfTrade(Province(1), false);
    trade.CreateCenterOfTrade(Province(3), false);
    for (const SPass& pass : tested.passes) {
        SCOPED_TRACE(pass.change);
        pass.make();
        trade.AttachAllProvinces();
        std::vector<int32_t> kept;
        for (int32_t id = 1; id <= 4; ++id) kept.push_back(CentreOf(id));
        std::vector<int32_t> alone;
        for (int32_t id = 1; id <= 4; ++id) {
            trade.AttachProvince(Province(id));
            alone.push_back(CentreOf(id));
        }
        EXPECT_EQ(kept, alone);
        EXPECT_EQ((std::array<int32_t, 2>{kept[1], kept[3]}), terraIncognita ? pass.unknown : pass.known);
    }
}

INSTANTIATE_TEST_SUITE_P(TerraIncognita, KeptTradeChoicesOfOneOwner,
                         ::testing::Combine(::testing::Bool(), ::testing::Range<size_t>(0, kOneOwnerCases)));

TEST_F(TradeManagement, AttractionGrowsWithTheDistanceToTheProvincesCentre) {
    // City size factor 1.000 + 0.100 + 3 x trade efficiency 1.000 = 4.100, plus 10 x the distance to
    // the location of the province's centre, AAA's in 1.
    Trade().CreateCenterOfTrade(Province(1), false);
    Trade().AttachAllProvinces();
    ASSERT_EQ(CentreOf(4), 1);
    struct Case {
        const char* what;
        int32_t id;
        int32_t attraction;
    };
    for (const Case& c : std::vector<Case>{
             {"the location itself", 1, 4'100},
             {"3.162 away", 4, 4'100 + 31'620},
             {"5 away", 2, 4'100 + 50'000},
             {"7 away", 3, 4'100 + 70'000},
         }) {
        EXPECT_EQ(Province(c.id).GetTradeAttraction(), Fixed(c.attraction)) << c.what;
    }
    // The provinces far from their centre rank first among the candidates.
    Trade().RebuildCandidates();
    std::vector<int32_t> ids;
    for (const auto& candidate : Trade().GetCandidates()) ids.push_back(candidate.first->GetId());
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 2, 4}));
    // Without an owner no distance counts.
    Province(4).SetOwnerAndController(CCountryTag(), CZAMDate(), false);
    EXPECT_EQ(Province(4).GetTradeAttraction(), Fixed(-1'000));
}

TEST_F(TradeManagement, CentreIncomeIsThreePerMerchantWhileTheOwnerHoldsTheProvince) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(3), false);
    Trade().AttachAllProvinces();
    ASSERT_EQ(CentreOf(4), 3);
    Merchant(centre, 1).SetLevel(2);
    Merchant(centre, 3).SetLevel(1);
    centre.RecountLevel();
    CArmy besieger;
    besieger.SetOwner(Tag(2));
    auto siege = std::make_shared<CSiegeCombat>();
    siege->GetBesiegers().AddTail(&besieger);
    struct Case {
        const char* what;
        int32_t controller;  // of province 4
        bool besieged;
        int32_t income;
    };
    for (const Case& c : std::vector<Case>{
             {"held by its owner", 3, false, 9'000},
             {"occupied", 2, false, 0},
             {"besieged", 3, true, 0},
         }) {
        Province(4).SetController(Tag(c.controller), CZAMDate(), false);
        if (c.besieged) Province(4).SetSiege(siege);
        else Province(4).ClearSiege();
        EXPECT_EQ(Province(4).GetCenterOfTradeIncome(), Fixed(c.income)) << c.what;
    }
    Province(4).ClearSiege();
    // A province of the null centre earns nothing from it.
    Trade().Clear();
    EXPECT_EQ(Province(4).GetCenterOfTradeIncome(), CFixedPoint());
}

TEST_F(TradeManagement, SharingPaysTheRecordsOrTheRefusingOwner) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(3), false);
    centre.AddMember(Province(4));
    // 4 of 20 places of grain at 2.000, 5 % more on the coast: 0.420 a year.
    Merchant(centre, 1).SetLevel(4);
    Merchant(centre, 2).SetLevel(2);
    // A record without merchants shares nothing, and its value of before is cleared.
    Merchant(centre, 3).SetValue(Fixed(5'000));
    EXPECT_EQ(centre.DistributeIncome(), 4);
    EXPECT_EQ(centre.GetLevel(), 6);
    EXPECT_EQ(Merchant(centre, 3).GetValue(), CFixedPoint());
    EXPECT_EQ(Merchant(centre, 1).GetValue(), Fixed(840));  // 2 x 12 x (0.420 / 12)
    EXPECT_EQ(centre.GetValue(), Fixed(4'200));

    // CCC refuses trade with AAA: AAA's share of province 4 goes to CCC, scaled by its efficiency.
    Country(3).GetRelation(Tag(1)).SetTradeRefusal(true);
    Country(3).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(500));
    const auto trade = [this](int32_t country) {
        return Country(country).GetLedger().GetThisMonthIncome()[INCOME_TRADE];
    };
    const CFixedPoint aaa = trade(1);
    const CFixedPoint ccc = trade(3);
    EXPECT_EQ(centre.DistributeIncome(), 4);
    EXPECT_EQ(Merchant(centre, 1).GetValue(), Fixed(420));
    EXPECT_EQ(trade(1), aaa + Fixed(35));
    EXPECT_EQ(trade(3), ccc + Fixed(17));  // 0.035 x 0.500
}

// A monopolist also takes the places nobody fills, so its share needs the level counted over every
// record, those after its own too, and not the level the centre held before the month.
TEST_F(TradeManagement, TheMonopolistsShareTakesTheLevelOfEveryRecord) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(3), false);
    centre.AddMember(Province(4));
    Merchant(centre, 1).SetLevel(6);
    Merchant(centre, 2).SetLevel(4);
    centre.SetLevel(6);
    EXPECT_EQ(centre.DistributeIncome(), 4);
    EXPECT_EQ(centre.GetLevel(), 10);
    EXPECT_EQ(Merchant(centre, 1).GetValue(), Fixed(3'360));  // 6 + 20 - 10 places: 2 x 1.680
    EXPECT_EQ(Merchant(centre, 2).GetValue(), Fixed(840));    // 4 places: 2 x 0.420
}

TEST_F(TradeManagement, MonthlyStagnationGrowsAbolishesAndIsRemembered) {
    CTradeManagement& trade = Trade();
    SetEconomyDefine(5, 100'000);  // no founding
    CCenterOfTrade& centre = trade.CreateCenterOfTrade(Province(3), false);
    // No merchant, no route: (1.000 + 2.000) / 12 a month.
    trade.MonthlyUpdate();
    EXPECT_EQ(centre.GetStagnation(), Fixed(250));
    trade.MonthlyUpdate();
    EXPECT_EQ(centre.GetStagnation(), Fixed(500));
    ReadFromText(centre, "stagnation = 100.000");
    trade.MonthlyUpdate();
    EXPECT_TRUE(trade.GetCentersOfTrade().IsEmpty());
    EXPECT_EQ(Stagnated(), std::vector<int32_t>{3});
    EXPECT_EQ(HistoryTypes(Province(3)), std::vector<int32_t>{KEYWORD_COT});

    // Above five, the oldest goes, one a month.
    ReadFromText(trade, "stagnated = 1 stagnated = 2 stagnated = 4 stagnated = 1 stagnated = 2");
    EXPECT_EQ(Stagnated().size(), 6u);
    trade.MonthlyUpdate();
    EXPECT_EQ(Stagnated(), (std::vector<int32_t>{1, 2, 4, 1, 2}));
    trade.MonthlyUpdate();
    EXPECT_EQ(Stagnated().size(), 5u);
}

TEST_F(TradeManagement, TheMonthFoundsOneCentreBelowTheMaximum) {
    SetEconomyDefine(5, 2'000);  // 4 owned provinces: 2 centres
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(2'000));
    Trade().MonthlyUpdate();
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    Trade().MonthlyUpdate();
    Trade().MonthlyUpdate();
    EXPECT_EQ(Locations(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(PostedTypes(), (std::vector<std::string>{"COTGAIN", "COTGAIN"}));
}

TEST_F(TradeManagement, ColoursGoToCentresByPosition) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    WriteTestFile("common/cot_colors.txt", "color = { 255 0 0 }\nshade = { 1 }\ncolor = { 0 0.5 0 0.5 }\n");
    Trade().LoadColors();
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
    ASSERT_EQ(Trade().GetColors().GetCount(), 2);
    for (int32_t id = 1; id <= 3; ++id) Trade().CreateCenterOfTrade(Province(id), false);
    Trade().AssignColors();
    std::vector<uint32_t> colours;
    for (const auto& centre : Trade().GetCentersOfTrade()) colours.push_back(centre->GetColor().ToARGB());
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFF0000u, 0x7F007F00u, 0xFFFFFFFFu}));
}

TEST_F(TradeManagement, SavedBlockReadsBackAlikeAndDropsWhatPointsNowhere) {
    CTradeManagement& trade = Trade();
    CCenterOfTrade& first = trade.CreateCenterOfTrade(Province(3), false);
    Merchant(first, 1).SetLevel(2);
    Merchant(first, 3).AddEnroute(CZAMDate(std::string("1450.4.1")));
    trade.CreateCenterOfTrade(Province(1), false);
    ReadFromText(trade, "stagnated = 2");
    const std::string saved = WriteMembers(trade);

    CTradeManagement read;
    ReadFromText(read, saved);
    EXPECT_EQ(WriteMembers(read), saved);
    EXPECT_EQ(Province(3).GetCenterOfTrade(), read.FindCenterAt(Province(3)));

    CLogRecorder log;
    CTradeManagement hostile;
    ReadFromText(hostile, "cot = { level = 3 }\ncot = { location = 99 }\ncot = { location = 2 }\n"
                          "cot = { location = 2 AAA = { level = 1 } }\nstagnated = 99\nstagnated = -1\n"
                          "stagnated = { 1 }\nstagnated = 4\n");
    ASSERT_EQ(hostile.GetCentersOfTrade().GetCount(), 1);
    EXPECT_EQ(hostile.GetCentersOfTrade().GetHead()->value->GetLocation(), &Province(2));
    EXPECT_EQ(hostile.GetStagnated().GetCount(), 1);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 5u);
}

TEST_F(TradeManagement, AMalformedItemOfTheSavedBlockLeavesTheReadCentresLinked) {
    // Each malformed item fails the block's after-read; the centres read must still hold their locations.
    for (const char* malformed : {"stagnated = { 1 }", "stagnated = many", "cot = { location = 4 value = { 1 } }"}) {
        SCOPED_TRACE(malformed);
        CLogRecorder log;
        CTradeManagement read;
        ReadFromText(read, std::string("cot = { location = 2 }\n") + malformed + "\ncot = { location = 3 }\n");
        for (int32_t id : {2, 3}) {
            ASSERT_NE(read.FindCenterAt(Province(id)), nullptr);
            EXPECT_EQ(Province(id).GetCenterOfTrade(), read.FindCenterAt(Province(id)));
            EXPECT_EQ(read.FindCenterAt(Province(id))->GetMembers(), std::vector<CProvince*>{&Province(id)});
        }
    }
}

TEST_F(TradeManagement, TheCotHistoryChangeFoundsAndAbolishes) {
    ReadFromText(Province(3).GetHistory(), "1450.1.1 = { cot = yes }\n1460.1.1 = { cot = no }\n");
    const auto& entries = Province(3).GetHistory().GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    auto& founding = dynamic_cast<CCoTChange&>(*entries[0]->GetEntries().front());
    auto& abolishing = dynamic_cast<CCoTChange&>(*entries[1]->GetEntries().front());
    EXPECT_TRUE(founding.IsFounding());
    EXPECT_FALSE(abolishing.IsFounding());
    founding.Apply(true);
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    abolishing.Apply(true);
    EXPECT_TRUE(Locations().empty());
    abolishing.Apply(false);
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    founding.Apply(false);
    EXPECT_TRUE(Locations().empty());
    founding.Apply(true);
    founding.Apply(true);  // never a second centre in one province
    EXPECT_EQ(Locations(), std::vector<int32_t>{3});
    EXPECT_EQ(WriteMembers(Province(3).GetHistory()), "1450.1.1={\ncot=yes\n}\n1460.1.1={\ncot=no\n}\n");
}
