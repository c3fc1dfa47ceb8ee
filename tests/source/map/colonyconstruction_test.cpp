// The colony construction: the colonists' legs and figure, the colonisation with its draw, the
// natives' answer, the colony dialog's messages and the forced colonies of the create-colony effect.
//
// On the test map a colonist from 2 to 1 sails through the sea zone 5 (the border of 1 and 2 is
// closed), and 1 lies across the map's east-west edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../definitions/definitionstestsupport.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "constructionworld.h"
#include "definitions/culture.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/centeroftrade.h"
#include "map/colonyconstruction.h"
#include "map/ownerarea.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

class Colonies : public CConstructionWorld {
protected:
    void SetUp() override {
        CConstructionWorld::SetUp();
        Country(1).SetCapitalId(2);
        Country(1).SetReligion(Religion("solar"));
        Country(1).SetPrimaryCulture(Culture("valdorian"));
        Province(2).SetOwnerAndController(Tag(1), Date("1450.1.1"), false);
        GetCurrentGameState().GetGamePlaySettings().SetSetting(7, 2);
        AddNatives(3);
    }

    // Colonists of AAA from its capital to the target over 100 days, from 1 January 1450.
    CColonyConstruction& SendColonists(int32_t target) {
        auto colony = std::make_unique<CColonyConstruction>();
        colony->SetSubject(&Province(2));
        colony->SetCountry(Tag(1));
        colony->SetDates(Date("1450.1.1"), Date("1450.4.11"));
        CColonyConstruction& added = *colony;
        Province(target).AddConstruction(std::move(colony));
        return added;
    }
    // The generator starts where its next two draws, modulo 200, are the two values.
    static void NextTwoDraws(int first, int second) { NextDraws({first, second}, 200); }
};

}  // namespace

TEST(ColonistLegs, FollowThePercentage) {
    struct Case {
        int32_t percentage, legs, leg;
        float fraction;
    };
    for (const Case& c : std::initializer_list<Case>{
             {60, 4, 2, 0.4f},         // 40 % along the third leg
             {25, 4, 1, 0.0f},         // a new leg every 25 per cent
             {99, 1, 0, 0.99f},        // one leg for the whole journey
             {33, 6, 2, 16.0f / 17},   // legs change at multiples of 16, the place is modulo 17
             {50, 6, 3, 16.0f / 17},
             {100, 150, 100, 0.0f},    // beyond 100 provinces a leg takes one per cent
             {0, 150, 0, 0.0f},
         }) {
        const CColonyConstruction::SLegPlace place = CColonyConstruction::GetLegPlace(c.percentage, c.legs);
        EXPECT_EQ(place.leg, c.leg) << c.percentage << " of " << c.legs;
        EXPECT_FLOAT_EQ(place.fraction, c.fraction) << c.percentage << " of " << c.legs;
    }
}

TEST_F(Colonies, WalkTheirPathLegByLeg) {
    // The sea zone's unit position lies near the map's right edge, province 1's at the left edge.
    Province(5).GetTemplate().SetUnitPosition(Point{14, 0});
    Province(1).GetTemplate().SetUnitPosition(Point{0, 3});
    SetToday("1450.1.1");
    CColonyConstruction& colony = SendColonists(1);
    EXPECT_EQ(colony.GetPath(), (std::vector<int32_t>{5, 1}));
    ASSERT_NE(colony.GetFigure(), nullptr);
    const CMapModel& figure = *colony.GetFigure();
    EXPECT_EQ(figure.GetTypeName(), "colonist");
    EXPECT_FLOAT_EQ(figure.GetScale(), 0.7f);
    EXPECT_EQ(figure.GetProvinceId(), 2);
    EXPECT_EQ(figure.GetProvinceFlag(), 1);
    EXPECT_EQ(colony.GetFigureProvince(), &Province(2));
    EXPECT_EQ(Province(2).GetColonistsUnderWay(), std::vector<CConstruction*>{&colony});
    ASSERT_NE(colony.GetSiteModel(), nullptr);
    EXPECT_EQ(colony.GetSiteModel()->GetTypeName(), "build_colony");
    EXPECT_EQ(colony.GetSiteModel()->GetProvinceId(), 1);
    EXPECT_EQ(Country(1).GetColonyConstructions(), std::vector<CConstruction*>{&colony});

    // Day 70 of 100: the second leg, from the sea zone to 1, across the edge the short way, 40 % along.
    SetToday("1450.3.12");
    colony.UpdateProgress(GetCurrentGameState().GetCurrentDate());
    EXPECT_EQ(colony.GetCurrentLeg(), 1);
    EXPECT_EQ(colony.GetFigureProvince(), &Province(5));
    EXPECT_TRUE(Province(2).GetColonistsUnderWay().empty());
    EXPECT_EQ(Province(5).GetColonistsUnderWay(), std::vector<CConstruction*>{&colony});
    EXPECT_EQ(figure.GetProvinceId(), 5);
    const Point centre = Province(5).GetTemplate().GetCentre();
    EXPECT_EQ(colony.GetLegStart(), (Point{14 - centre.x, 0 - centre.y}));
    EXPECT_EQ(colony.GetLegEnd(), (Point{16 - centre.x, 3 - centre.y}));
    EXPECT_FLOAT_EQ(colony.GetLegFraction(), 0.4f);
    EXPECT_FLOAT_EQ(figure.GetPosition().x, static_cast<float>(14 - centre.x) + 2 * 0.4f);
    EXPECT_FLOAT_EQ(figure.GetPosition().z, static_cast<float>(0 - centre.y) + 3 * 0.4f);
    // Heading east and south, the figure faces along its leg.
    EXPECT_NEAR(figure.GetRotation(), std::atan2(-3.0f, 2.0f) - 3.1415927f, 1e-6);
    // The figure never walks back within a leg.
    colony.UpdateProgress(Date("1450.3.5"));
    EXPECT_FLOAT_EQ(colony.GetLegFraction(), 0.4f);
    EXPECT_EQ(colony.GetCurrentLeg(), 1);
}

TEST_F(Colonies, KnowTheFirstDayTheirColonistMovesAgain) {
    // Stepped a day at a time over the journey, a day before the one named changes neither the
    // progress, the per cent the colonist stands at, its leg nor its figure; the day named moves on.
    SetToday("1450.1.1");
    CColonyConstruction& colony = SendColonists(1);
    ASSERT_NE(colony.GetFigure(), nullptr);
    const CMapModel& figure = *colony.GetFigure();
    struct SState {
        int32_t progress, percentage, leg;
        float fraction, x, z;
        bool operator==(const SState&) const = default;
    };
    const auto state = [&] {
        return SState{colony.GetProgress(), colony.GetLastPercentage(), colony.GetCurrentLeg(), colony.GetLegFraction(),
                      figure.GetPosition().x, figure.GetPosition().z};
    };
    CZAMDate date = Date("1450.1.1");
    int64_t until = CConstruction::GetDayCount(date);
    for (; date < Date("1450.4.11"); date.AddDays(1)) {
        const int64_t day = CConstruction::GetDayCount(date);
        const SState before = state();
        colony.UpdateProgress(date);
        if (day < until) EXPECT_TRUE(state() == before) << date.ToString();
        else if (day > CConstruction::GetDayCount(Date("1450.1.1"))) EXPECT_FALSE(state() == before) << date.ToString();
        until = colony.GetQuietUntil(day);
        ASSERT_GT(until, day) << date.ToString();
    }
    // Set back to an earlier day the colonist keeps its place: the step of that day moves it again.
    const CZAMDate back = Date("1450.2.1");
    colony.UpdateProgress(back);
    EXPECT_EQ(colony.GetQuietUntil(CConstruction::GetDayCount(back)), CConstruction::GetDayCount(back));
}

TEST_F(Colonies, ReadFromASavePutTheirFigureOnTodaysLeg) {
    CColonyConstruction colony;
    colony.SetSubject(&Province(2));
    colony.SetCountry(Tag(1));
    colony.SetDates(Date("1450.1.1"), Date("1450.4.11"));
    const std::string saved = WriteMembers(colony);
    SetToday("1450.3.12");
    auto read = std::make_unique<CColonyConstruction>();
    ReadFromText(*read, saved);
    EXPECT_TRUE(read->IsRefreshPending());
    CColonyConstruction& placed = *read;
    Province(1).AddConstruction(std::move(read));
    EXPECT_EQ(placed.GetOrigin(), &Province(2));
    EXPECT_EQ(placed.GetCurrentLeg(), 1);
    EXPECT_EQ(placed.GetFigureProvince(), &Province(5));
    EXPECT_FALSE(placed.IsRefreshPending());
}

TEST_F(Colonies, SettleUnownedLand) {
    Province(3).SetBaseTax(CFixedPoint(7), false);
    Province(4).SetOwnerAndController(Tag(2), Date("1450.1.1"), false);
    Province(3).SetReligion(Religion("star"), false);
    PlayAs(Tag(1));
    CColonyConstruction& colony = SendColonists(3);
    NextTwoDraws(0, 0);
    const int32_t before = GetRandomCallCount();
    SetToday("1450.4.11");
    EXPECT_TRUE(colony.Complete());
    EXPECT_EQ(GetRandomCallCount(), before + 1);
    CProvince& province = Province(3);
    EXPECT_EQ(province.GetOwner(), Tag(1));
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint::FromRaw(70));
    EXPECT_EQ(province.GetCenterOfTrade(), &GetNullCenter());
    // (option 7 + 1) x 100 people: a colony, which takes the country's culture and religion.
    EXPECT_EQ(province.GetCitySize(), CFixedPoint(300));
    EXPECT_TRUE(province.IsColony());
    EXPECT_EQ(&province.GetCulture(), &Culture("valdorian"));
    EXPECT_EQ(&province.GetReligion(), &Religion("solar"));
    // Relations worsen with the owners of the owned neighbours, the country's own included.
    EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetValue(), CFixedPoint(-1));
    EXPECT_EQ(Country(2).GetRelation(Tag(1)).GetValue(), CFixedPoint(-1));
    EXPECT_TRUE(Country(1).GetColonyConstructions().empty());
    EXPECT_TRUE(Province(2).GetColonistsUnderWay().empty());
    ASSERT_EQ(PostedTypes(), std::vector<std::string>{"COLSUCCESS"});
    CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().front();
    EXPECT_EQ(message.GetType().GetDialogKind(), NewColonyDialog);
    EXPECT_EQ(message.GetParameter("SUCCEDED"), "The colonists have settled.");
    // Asked once the colony is founded, the dialog has its chance.
    EXPECT_EQ(message.GetParameter("CHANCE").back(), '%');
    EXPECT_EQ(message.GetParameter("PROVINCE_ID"), "3");
    EXPECT_EQ(message.GetProvinceId(), 3);
    EXPECT_EQ(m_sound->played, std::vector<int>{FindSoundId("colonisationsuccess", false)});
}

TEST_F(Colonies, AnOwnedTargetKeepsItsOwner) {
    Province(3).SetOwnerAndController(Tag(2), Date("1450.1.1"), false);
    Province(3).SetCitySize(CFixedPoint(200), false, false);
    CColonyConstruction& colony = SendColonists(3);
    NextTwoDraws(0, 0);
    colony.Complete();
    EXPECT_EQ(Province(3).GetOwner(), Tag(2));
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint());
    EXPECT_EQ(Province(3).GetCitySize(), CFixedPoint(500));
}

TEST_F(Colonies, ProvokeTheNativesOnlyWhereUnitsOrAnOwnerStand) {
    struct Case {
        const char* what;
        bool owned, unit, computer;
        int secondDraw;
        bool uprising;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a player's colonist beside a unit: 5 in 20", false, true, false, 24, true},
             {"a computer's colonist beside a unit: 5 in 200", false, true, true, 24, false},
             {"a computer's colonist in an owned province", true, false, true, 4, true},
             {"the draw at the hostileness", true, false, false, 5, false},
             {"no unit and no owner", false, false, false, 0, false},
         }) {
        Province(3).Reset();
        Province(3).SetNativeSize(CFixedPoint(2), false);
        Province(3).SetNativeHostileness(5, false);
        if (c.owned) Province(3).SetOwnerAndController(Tag(2), Date("1450.1.1"), false);
        CArmy army;
        if (c.unit) Province(3).AddUnit(&army);
        GetCurrentGameState().SetController(Tag(1), c.computer ? CONTROLLER_COMPUTER : CONTROLLER_LOCAL_HUMAN);
        GetCurrentGameState().SetPlayerTag(Tag(1));
        CMessageHandler::GetInstance().ClearPostedMessages();
        m_sound->played.clear();
        const size_t uprisings = GetCurrentGameState().GetNativeUprisings().size();
        CColonyConstruction& colony = SendColonists(3);
        NextTwoDraws(199, c.secondDraw);
        const int32_t before = GetRandomCallCount();
        colony.Complete();
        const bool rose = GetCurrentGameState().GetNativeUprisings().size() > uprisings;
        EXPECT_EQ(rose, c.uprising) << c.what;
        // Risen beside a unit, the natives fight it: two more draws pick the battle's terrain.
        EXPECT_EQ(GetRandomCallCount() - before, (c.owned || c.unit ? 2 : 1) + (rose && c.unit ? 2 : 0)) << c.what;
        // An uprising replaces the failure's sound and dialog.
        EXPECT_EQ(PostedTypes(), rose ? std::vector<std::string>{} : std::vector<std::string>{"COLFAIL"}) << c.what;
        EXPECT_EQ(m_sound->played.size(), rose ? 0u : 1u) << c.what;
        if (c.unit) Province(3).RemoveUnit(&army);
        Province(3).Reset();
    }
}

TEST_F(Colonies, ForcedThreeTimesOwnOnceAndPostNothing) {
    PlayAs(Tag(1));
    Province(3).SetBaseTax(CFixedPoint(7), false);
    const int32_t before = GetRandomCallCount();
    CColonyConstruction::CreateForcedColonies(CFixedPoint(3), Province(2), Province(3));
    EXPECT_EQ(GetRandomCallCount(), before + 3);
    EXPECT_EQ(Province(3).GetOwner(), Tag(1));
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint::FromRaw(70));
    EXPECT_EQ(Province(3).GetCitySize(), CFixedPoint(900));
    EXPECT_TRUE(PostedTypes().empty());
    EXPECT_TRUE(m_graphics.GetModels().empty());
    EXPECT_TRUE(Province(3).GetConstructions().empty());
    // Below one whole unit nothing is settled.
    CColonyConstruction::CreateForcedColonies(CFixedPoint::FromRaw(999), Province(2), Province(1));
    EXPECT_FALSE(Province(1).GetOwner().IsValid());
}

TEST_F(Colonies, TooltipsNameTheTargetOrTheChance) {
    CColonyConstruction& colony = SendColonists(3);
    CTooltipText over;
    colony.GetTooltipText(over, &Province(3));
    EXPECT_NE(over.text.find("Colonists on their way"), std::string::npos) << over.text;
    EXPECT_NE(over.text.find("\nSent by " + Tag(1).GetName()), std::string::npos) << over.text;
    CTooltipText elsewhere;
    colony.GetTooltipText(elsewhere, &Province(2));
    EXPECT_NE(elsewhere.text.find("bound for " + Province(3).GetName()), std::string::npos) << elsewhere.text;
}

TEST_F(Colonies, AColonyMessageSendsColonistsAgainOrShowsTheProvince) {
    PlayAs(Tag(1));
    Country(1).SetTreasury(CFixedPoint(1000));
    Country(1).SetPool(POOL_COLONISTS, CFixedPoint(1));
    CRecordingScreen idler;
    GetCurrentGameState().SetIdler(&idler);
    CColonyConstruction& colony = SendColonists(3);
    NextTwoDraws(199, 0);
    colony.Complete();
    ASSERT_EQ(PostedTypes(), std::vector<std::string>{"COLFAIL"});
    CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().front();
    EXPECT_EQ(message.GetParameter("SUCCEDED"), "The colonists did not settle.");
    EXPECT_EQ(message.GetParameter("CHANCE"), "-");
    // Declined: the map turns to the province.
    EXPECT_TRUE(message.RunCallback());
    EXPECT_EQ(idler.centred, std::vector<int32_t>{3});
    EXPECT_TRUE(CMessageHandler::GetInstance().GetColonistOrders().empty());
    // Accepted, with money and a colonist, for a province the country may colonise (known, nothing
    // pending, next to a city of its own in its capital's area): colonists are ordered there again.
    SetToday("1450.4.12");  // the colonists' time is over
    Province(3).Discover(Tag(1), CZAMDate(), false, false);
    Province(2).SetCitySize(CFixedPoint::FromRaw(CProvince::CityCitySize), false, false);
    BuildOwnerAreas();
    message.SetAnswer(true);
    EXPECT_TRUE(message.RunCallback());
    ASSERT_EQ(CMessageHandler::GetInstance().GetColonistOrders().size(), 1u);
    EXPECT_EQ(CMessageHandler::GetInstance().GetColonistOrders().front().provinceId, 3);
    GetCurrentGameState().SetIdler(nullptr);
    DestroyOwnerAreas();
}

TEST_F(Colonies, TheColonyDialogHasEveryParameterInItsOrder) {
    PlayAs(Tag(1));
    CColonyConstruction& colony = SendColonists(3);
    CTextParameterList parameters;
    colony.AddDialogParameters(parameters);
    std::vector<std::string> keys;
    for (const auto& parameter : parameters) keys.push_back(parameter.key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "CHANCE", "COST", "TIME", "PROVINCE_ID", "PROVINCETEXT_NATIVES", "PROVINCETEXT_AGGRESSIVENESS",
                        "PROVINCETEXT_FEROCITY", "PROVINCETEXT_GROWTH", "PROVINCETEXT_SUPPLYLIMIT_VALUE",
                        "PROVINCETEXT_MAXATTRITION_VALUE", "PROVINCETEXT_CULTURE_VALUE", "PROVINCETEXT_TAX_VALUE",
                        "PROVINCETEXT_PRODUCTION_VALUE", "PROVINCETEXT_TOTALINCOME_LABEL",
                        "PROVINCETEXT_RESOURCE_PRICE_VALUE", "PROVINCETEXT_RESOURCE_TRADE_VALUE", "RESOURCE_ICON",
                        "TITLE"}));
    // The supply limit for the local player, with one decimal.
    CFixedPoint supply;
    Province(3).GetSupplyLimit(supply, Tag(1));
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%.1f", supply.ToFloat());
    EXPECT_EQ(parameters[8].value, expected);
}

TEST_F(Colonies, NoColonyIsFoundedAtSeaOrForCountriesThatOwnNothing) {
    PlayAs(Tag(1));
    CCountryDatabase::GetInstance().AddCountry("REB");
    struct Case {
        const char* what;
        int32_t target;
        const char* country;
        bool forced;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"colonists read from a saved game into a sea zone", 5, "AAA", false},
             {"an effect aimed at a sea zone", 6, "AAA", true},
             {"rebels' colonists read from a saved game", 4, "REB", false},
         }) {
        auto colony = std::make_unique<CColonyConstruction>();
        ReadFromText(*colony, "start_date={ year=1450 month=0 day=0 } date={ year=1450 month=3 day=10 } "
                              "from=2 country=\"" + std::string(c.country) + "\"\n");
        if (c.forced) colony->SetForced();
        CColonyConstruction& added = *colony;
        Province(c.target).AddConstruction(std::move(colony));
        NextTwoDraws(0, 0);
        const int32_t before = GetRandomCallCount();
        CLogRecorder log;
        EXPECT_TRUE(added.Complete()) << c.what;
        // The draw is still made, so that every machine stays in step.
        EXPECT_EQ(GetRandomCallCount(), before + 1) << c.what;
        EXPECT_FALSE(Province(c.target).GetOwner().IsValid()) << c.what;
        EXPECT_EQ(Province(c.target).GetCitySize(), CFixedPoint()) << c.what;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << c.what;
    }
    EXPECT_EQ(Country(1).GetOwnedProvinces(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint());
    EXPECT_TRUE(PostedTypes().empty());
}

TEST_F(Colonies, LeaveTheListOfTheirFirstCountryWhenTheTargetChangedHands) {
    // The target is handed to another country while the colonists travel (the conquer command does
    // this); they then go for the new owner. Completed or deleted, they are under way for no one.
    for (const bool completed : {true, false}) {
        CColonyConstruction& colony = SendColonists(3);
        ASSERT_EQ(Country(1).GetColonyConstructions(), std::vector<CConstruction*>{&colony});
        Province(3).SetOwnerAndController(Tag(2), Date("1450.2.1"), false);
        EXPECT_EQ(colony.GetCountry(), Tag(2));
        if (completed) {
            NextTwoDraws(199, 199);
            colony.Complete();
        }
        Province(3).Reset();
        EXPECT_TRUE(Country(1).GetColonyConstructions().empty()) << completed;
        EXPECT_TRUE(Country(2).GetColonyConstructions().empty()) << completed;
    }
}
