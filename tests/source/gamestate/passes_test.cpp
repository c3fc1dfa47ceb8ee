// The passes and their rules: which countries each pass updates, white peace for stale wars (the
// 1095th day, occupations, the message's list of names), native uprisings (their risk, their
// regiments, the natives going home when their army is deleted) and the queued units' deletion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "../map/raisingnatives.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/modifierdefinition.h"
#include "diplomacy/war.h"
#include "gamestatefixture.h"
#include "map/province.h"
#include "military/combatmanager.h"
#include "military/unit.h"
#include "text/textdatabase.h"

namespace {

// The ledger category the test books to see whether a pass rolled a country's ledger.
constexpr int32_t MARKED_INCOME = 2;

CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

class PassesOverCountries : public CGameStateTest {};

class PassesInTheWorld : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        CMessageHandler::GetInstance().ReadMessageTypes(database_test::ReaderOver(
            "messagetypes.txt", "WHITEPEACEWE = { }\nWHITEPEACEOTHER = { }\nNATIVERISING = { }\n"));
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().SetCurrentDate(Date("1456.1.1"));
        // AAA owns 1, BBB owns 2; each controls its own.
        Province(1).SetOwnerAndController(Tag(1), Date("1400.1.1"), false);
        Province(2).SetOwnerAndController(Tag(2), Date("1400.1.1"), false);
    }

    // A war of the attackers against the defenders whose last event lies that many days back.
    CWar& StartWar(const std::vector<int32_t>& attackers, const std::vector<int32_t>& defenders, int64_t daysAgo) {
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
        for (int32_t index : attackers) war.AddAttacker(Tag(index));
        for (int32_t index : defenders) war.AddDefender(Tag(index));
        war.SetLastEventDate(CZAMDate(GetCurrentGameState().GetCurrentDate().GetTime() -
                                      static_cast<uint64_t>(daysAgo) * CZAMDate::MicrosecondsPerDay));
        return war;
    }
    // Every war still fought loses its sides and ends.
    static void EndAllWars() {
        for (auto* node = GetCurrentGameState().GetActiveWars().GetHead(); node; node = node->next) {
            CWar& war = *node->value;
            while (!war.GetAttackers().empty()) war.RemoveAttacker(war.GetAttackers().front());
            while (!war.GetDefenders().empty()) war.RemoveDefender(war.GetDefenders().front());
        }
        GetCurrentGameState().UpdateWars();
    }
    static bool IsActive(const CWar& war) {
        return GetCurrentGameState().GetActiveWars().FindNode(const_cast<CWar*>(&war)) != nullptr;
    }
    void TearDown() override {
        CCountryWorld::TearDown();
        CNativeTypeDatabase::Release();
    }
    void AddNatives(int32_t provinceId) { AddRaisingNatives(*m_map, provinceId); }
    CCountry& Natives() const { return *CCountryDatabase::GetInstance().FindTag("NAT").GetCountry(); }
};

}  // namespace

// The daily pass reaches every country from index 0; the monthly and the yearly pass start at 1: the
// null country's ledger never rolls.
TEST_F(PassesOverCountries, MonthlyAndYearlyPassesSkipTheNullCountry) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate(std::string("1453.5.30")));
    struct Case { const char* pass; void (CCurrentGameState::*run)(); bool monthly; };
    for (const Case& c : std::initializer_list<Case>{{"monthly", &CCurrentGameState::MonthlyPass, true},
                                                     {"yearly", &CCurrentGameState::YearlyPass, false}}) {
        for (CCountry* country : game.GetCountries()) country->GetLedger().AddIncome(MARKED_INCOME, CFixedPoint(5));
        (game.*c.run)();
        for (size_t index = 0; index < game.GetCountries().size(); ++index) {
            const CLedger& ledger = game.GetCountries()[index]->GetLedger();
            const CFixedPoint kept = c.monthly ? ledger.GetThisMonthIncome()[MARKED_INCOME]
                                               : ledger.GetThisYearIncome(MARKED_INCOME);
            // Index 0 keeps what was booked; every other country's ledger moved on.
            EXPECT_EQ(kept >= CFixedPoint(5), index == 0) << c.pass << " " << index;
        }
        for (CCountry* country : game.GetCountries()) country->GetLedger().NewYear();
    }
    // The yearly statistics include the null country.
    game.YearlyPass();
    EXPECT_NE(game.GetNationSizeStatistics().FindItem("---"), nullptr);
}

// A war goes stale on the 1095th day without an event, or at once when a side is empty; an occupation
// on either side keeps it going.
TEST_F(PassesInTheWorld, StaleWarsEndInWhitePeaceUnlessAProvinceIsOccupied) {
    struct Case {
        const char* what;
        int64_t daysAgo;
        bool defenderLeft;
        int32_t occupiedProvince;  // controlled by the other side; 0 none
        bool ends;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1095 days", 1095, true, 0, true},
             {"1094 days", 1094, true, 0, false},
             {"young, no defender left", 10, false, 0, true},
             {"stale, a defender holds an attacker's province", 2000, true, 1, false},
             {"stale, an attacker holds a defender's province", 2000, true, 2, false},
         }) {
        CWar& war = StartWar({1}, c.defenderLeft ? std::vector<int32_t>{2} : std::vector<int32_t>{}, c.daysAgo);
        if (c.occupiedProvince == 1) Province(1).SetController(Tag(2), Date("1455.1.1"), false);
        if (c.occupiedProvince == 2) Province(2).SetController(Tag(1), Date("1455.1.1"), false);
        GetCurrentGameState().UpdateWars();
        EXPECT_EQ(IsActive(war), !c.ends) << c.what;
        EXPECT_EQ(war.GetAttackers().empty(), c.ends) << c.what;
        EXPECT_EQ(Country(1).IsAtWarWith(Tag(2)), !c.ends && c.defenderLeft) << c.what;
        if (c.ends) {
            EXPECT_EQ(GetCurrentGameState().GetPreviousWars().GetTail()->value, &war) << c.what;
        }

        // The province returned, the stale war ends the next day.
        Province(1).SetController(Tag(1), Date("1455.1.1"), false);
        Province(2).SetController(Tag(2), Date("1455.1.1"), false);
        GetCurrentGameState().UpdateWars();
        EXPECT_EQ(IsActive(war), !c.ends && c.daysAgo < 1095) << c.what;
        EndAllWars();
    }
}

// The white peace changes the sides' war status: an army left in the former enemy's land must leave.
TEST_F(PassesInTheWorld, AfterWhitePeaceAnArmyInTheFormerEnemysLandMustLeave) {
    auto made = std::make_unique<CArmy>();
    made->AssignNewId();
    CUnit& army = Country(1).AddUnit(std::move(made));
    army.MoveToProvince(Province(2));
    CWar& war = StartWar({1}, {2}, 1095);
    EXPECT_FALSE(army.MustLeave());
    GetCurrentGameState().UpdateWars();
    ASSERT_FALSE(IsActive(war));
    EXPECT_TRUE(army.MustLeave());
    GetCurrentGameState().DeleteUnit(army);
}

TEST_F(PassesInTheWorld, WhitePeaceTellsThePlayerWhoMadePeace) {
    struct Case { const char* what; int32_t player; std::vector<int32_t> defenders; const char* type; std::string side; };
    const std::string andText = " " + LocalizeKey(OSTREL_TEXT_SOURCE, "AND") + " ";
    for (const Case& c : std::initializer_list<Case>{
             {"the player attacked", 1, {2, 3}, "WHITEPEACEWE", Country(2).GetName() + andText + Country(3).GetName()},
             {"the player defended", 3, {2, 3}, "WHITEPEACEWE", Country(1).GetName()},
             {"others made peace", 3, {2}, "WHITEPEACEOTHER", Country(1).GetName()},
         }) {
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().SetPlayerTag(Tag(c.player));
        StartWar({1}, c.defenders, 1100);
        GetCurrentGameState().UpdateWars();
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.type) << c.what;
        EXPECT_EQ(posted[0].GetParameter("COUNTRYSIDE"), c.side) << c.what;
    }
    // A war that lost both sides ends without a word.
    CMessageHandler::GetInstance().ClearPostedMessages();
    StartWar({}, {}, 0);
    GetCurrentGameState().UpdateWars();
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPostedMessages().empty());
    EXPECT_TRUE(GetCurrentGameState().GetActiveWars().IsEmpty());
}

// The countries' rebuild at the month's end leaves each country's maximum manpower as its rebuilt
// modifier and its provinces give it now, as a fresh count after the whole rebuild makes it.
TEST_F(PassesInTheWorld, TheCountriesRebuildLeavesTheirMaximumManpowerCounted) {
    CCurrentGameState& game = GetCurrentGameState();
    const auto maximum = [](const CCountry& country) {
        CFixedPoint value;
        country.GetMaxManpower(value);
        return value.GetRaw();
    };
    for (const int32_t id : {1, 2}) Province(id).SetManpower(Province(id).GetManpower() + CFixedPoint(6), false);
    const int32_t before = maximum(Country(1));
    game.RecalculateCountryModifiers();
    EXPECT_GT(maximum(Country(1)), before);
    for (CCountry* country : game.GetCountries()) {
        if (!country) continue;
        const int32_t rebuilt = maximum(*country);
        country->UpdateMaxManpower();
        EXPECT_EQ(rebuilt, maximum(*country)) << country->GetTag().GetCode();
    }
}

TEST(CountryNames, JoinWithCommasAndTheConjunction) {
    const std::string andText = " " + LocalizeKey(OSTREL_TEXT_SOURCE, "AND") + " ";
    struct Case { std::vector<std::string> names; std::string text; };
    for (const Case& c : std::initializer_list<Case>{{{}, ""},
                                                     {{"A"}, "A"},
                                                     {{"A", "B"}, "A" + andText + "B"},
                                                     {{"A", "B", "C"}, "A ,B" + andText + "C"},
                                                     {{"A", "B", "C", "D"}, "A ,B ,C" + andText + "D"}})
        EXPECT_EQ(CCurrentGameState::JoinCountryNames(c.names), c.text) << c.text;
}

TEST(NativeUprisings, RiskGrowsWithHostilenessAndFerocity) {
    struct Case { int32_t hostileness; int32_t ferocity; int32_t risk; };
    for (const Case& c : std::initializer_list<Case>{{4, 2, 4}, {9, 3, 25}, {1, 2, -1}, {5, 0, 0}, {6, 0, 1}, {0, 0, -4}})
        EXPECT_EQ(CCurrentGameState::GetNativeUprisingRisk(c.hostileness, c.ferocity), c.risk)
            << c.hostileness << "/" << c.ferocity;
}

// Native size x 100 men, in regiments of at most 1000, at least 100 men; the natives leave their land
// for the army and come back when it is deleted.
TEST_F(PassesInTheWorld, AnUprisingRaisesRegimentsOfAThousandMen) {
    AddNatives(3);
    struct Case { int32_t nativeSizeRaw; std::vector<int32_t> regiments; };
    for (const Case& c : std::initializer_list<Case>{{25000, {1000, 1000, 500}}, {300, {100}}, {10000, {1000}}}) {
        Province(3).SetOwnerAndController(Tag(1), Date("1450.1.1"), false);
        Province(3).SetNativeSize(CFixedPoint::FromRaw(c.nativeSizeRaw), false);
        GetCurrentGameState().CreateNativeUprising(Province(3), false, 1);
        ASSERT_EQ(Natives().GetUnits().size(), 1u) << c.nativeSizeRaw;
        CUnit& army = *Natives().GetUnits().front();
        std::vector<int32_t> men;
        for (const auto& regiment : army.GetSubUnits()) men.push_back(regiment->GetStrength().GetRaw());
        EXPECT_EQ(men, c.regiments) << c.nativeSizeRaw;
        EXPECT_EQ(army.GetLocation(), &Province(3));
        EXPECT_EQ(Province(3).GetNativeSize().GetRaw(), 0);

        // Deleted, the army's men / 100 are natives again (whole natives).
        GetCurrentGameState().DeleteUnit(army);
        EXPECT_TRUE(Natives().GetUnits().empty());
        EXPECT_TRUE(Province(3).GetUnits().IsEmpty());
        int32_t total = 0;
        for (int32_t m : c.regiments) total += m;
        EXPECT_EQ(Province(3).GetNativeSize(), CFixedPoint(total / 100)) << c.nativeSizeRaw;
    }
}

TEST_F(PassesInTheWorld, UprisingsNeedTheNativesCountryAndAnAnnouncementOnlyForThePlayersProvince) {
    // Without "NAT" nothing happens.
    Province(3).SetNativeSize(CFixedPoint(5), false);
    GetCurrentGameState().CreateNativeUprising(Province(3), true, 1);
    EXPECT_EQ(Province(3).GetNativeSize(), CFixedPoint(5));

    AddNatives(3);
    // The natives' siege of the player's fort is announced as any siege ("SIEGEUS").
    struct Case { int32_t player; bool announce; std::vector<std::string> told; };
    for (const Case& c : std::initializer_list<Case>{{1, true, {"SIEGEUS", "NATIVERISING"}},
                                                     {1, false, {"SIEGEUS"}},
                                                     {2, true, {}}}) {
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().SetPlayerTag(Tag(c.player));
        Province(3).SetOwnerAndController(Tag(1), Date("1450.1.1"), false);
        Province(3).SetNativeSize(CFixedPoint(5), false);
        // A fort holds out against the natives, so that the province stays the player's.
        Province(3).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
        GetCurrentGameState().CreateNativeUprising(Province(3), c.announce, 1);
        EXPECT_EQ(TakeMessageTypes(), c.told) << c.player << " " << c.announce;
        GetCurrentGameState().GetCombatManager().Clear();
        while (!Natives().GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Natives().GetUnits().front());
    }
}

// The end of the tick deletes what was queued, once, and passes over a unit no country holds any more.
TEST_F(PassesInTheWorld, QueuedUnitsAreDeletedAtTheEndOfTheTick) {
    CUnit& kept = Country(1).AddUnit(std::make_unique<CArmy>());
    CUnit& queued = Country(1).AddUnit(std::make_unique<CArmy>());
    kept.MoveToProvince(Province(1));
    queued.MoveToProvince(Province(1));
    GetCurrentGameState().QueueUnitDeletion(queued);
    GetCurrentGameState().QueueUnitDeletion(queued);
    // One that left its country during the day is not touched.
    std::unique_ptr<CUnit> gone = Country(1).RemoveUnit(Country(1).AddUnit(std::make_unique<CArmy>()));
    GetCurrentGameState().QueueUnitDeletion(*gone);
    GetCurrentGameState().DeleteQueuedUnits();
    ASSERT_EQ(Country(1).GetUnits().size(), 1u);
    EXPECT_EQ(Country(1).GetUnits().front().get(), &kept);
    EXPECT_EQ(Province(1).GetUnits().GetCount(), 1);
    EXPECT_TRUE(GetCurrentGameState().GetUnitDeletionQueue().empty());
    Province(1).RemoveUnit(&kept);
}

// Pirates look for the sea zone of a port far from its owner's capital (or without an owner), empty
// of units.
TEST_F(PassesInTheWorld, PiratesChooseAnEmptySeaZoneAwayFromTheOwnersHome) {
    Country(1).SetCapitalId(1);
    Country(2).SetCapitalId(2);
    Province(4).SetOwnerAndController(Tag(3), Date("1400.1.1"), false);
    Country(3).SetCapitalId(4);
    struct Case { const char* what; bool ownedThree; bool fleetInSix; int32_t seaZone; };
    for (const Case& c : std::initializer_list<Case>{{"the unowned port 3 on sea zone 6", false, false, 6},
                                                     {"every port on its owner's continent", true, false, 0},
                                                     {"a fleet in sea zone 6", false, true, 0}}) {
        if (c.ownedThree) Province(3).SetOwnerAndController(Tag(1), Date("1400.1.1"), false);
        CNavy fleet;
        if (c.fleetInSix) Province(6).AddUnit(&fleet);
        const CProvince* chosen = GetCurrentGameState().ChoosePirateSeaZone();
        EXPECT_EQ(chosen ? chosen->GetId() : 0, c.seaZone) << c.what;
        if (c.fleetInSix) Province(6).RemoveUnit(&fleet);
        Province(3).Reset();
    }
}

// A deleted unit leaves the screen's selection, so that nothing selected is gone.
TEST_F(PassesInTheWorld, ADeletedUnitLeavesTheSelection) {
    CInGameIdler idler;
    GetCurrentGameState().SetIdler(&idler);
    CUnit& army = Country(1).AddUnit(std::make_unique<CArmy>());
    army.MoveToProvince(Province(1));
    idler.AddToSelection(army);
    ASSERT_TRUE(army.IsSelected());
    GetCurrentGameState().DeleteUnit(army);
    EXPECT_TRUE(idler.GetSelection().IsEmpty());
    EXPECT_TRUE(Country(1).GetUnits().empty());
    GetCurrentGameState().SetIdler(nullptr);
}
