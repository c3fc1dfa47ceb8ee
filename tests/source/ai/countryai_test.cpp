// The controller's think and month pass: war taxes and maintenance for war and peace, the budget that
// sets the king's money and savings, and who never thinks.
#include "ai/countryai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aiworld.h"
#include "country/ledger.h"
#include "gamestate/economiccommands.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;

namespace {

class CountryAI : public CAIWorld {
protected:
    // The maintenance settings of the posted change-maintenance commands, in order.
    std::vector<std::pair<int32_t, int32_t>> PostedMaintenance() {
        std::vector<std::pair<int32_t, int32_t>> settings;
        for (const auto& command : TakePosted())
            if (const auto* change = dynamic_cast<const CChangeMaintenanceCommand*>(command.get()))
                settings.emplace_back(change->GetLand().GetRaw(), change->GetNaval().GetRaw());
        return settings;
    }
};

TEST_F(CountryAI, MaintenanceRisesForWarAndFallsOnlyFromFullAtPeace) {
    struct Case {
        const char* land;
        bool war;
        bool warTarget;
        std::vector<std::pair<int32_t, int32_t>> posted;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"0.750", false, false, {}},
             {"0.250", true, false, {{1000, 1000}}},
             {"0.250", false, true, {{1000, 1000}}},
             {"1.000", false, false, {{250, 250}}},
             {"1.000", true, false, {}},
             {"1.000", false, true, {}},
         }) {
        SCOPED_TRACE(std::string(c.land) + (c.war ? " war" : "") + (c.warTarget ? " target" : ""));
        ReadFromText(Country(1), std::string("land_maintenance = ") + c.land + "\ntreasury = 500.000\n");
        CWar* war = c.war ? &War(1, 2) : nullptr;
        CCountryAI& player = Player(1);
        if (c.warTarget) player.GetKing().AddWarTarget(Tag(3), 1.0f);
        TakePosted();
        player.Think();
        EXPECT_EQ(PostedMaintenance(), c.posted);
        if (war) Peace(*war, 1);
        DropPlayers();
    }
}

TEST_F(CountryAI, WarTaxesAreTakenAtWarBelowATreasuryOfOneHundred) {
    CWar& war = War(1, 2);
    for (const auto& [treasury, posted] : std::vector<std::pair<std::string, bool>>{{"99.999", true}, {"100.000", false}}) {
        ReadFromText(Country(1), "land_maintenance = 1.000\ntreasury = " + treasury + "\n");
        CCountryAI& player = Player(1);
        TakePosted();
        player.Think();
        const auto types = TakePostedTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), KEYWORD_TAKE_WARTAXES), posted ? 1 : 0) << treasury;
        DropPlayers();
    }
    Peace(war, 1);
}

TEST_F(CountryAI, RebelsNativesPiratesAndCountriesWithoutLandNeverThink) {
    ReadFromText(Country(1), "land_maintenance = 1.000\n");
    Province(1).SetOwner(CCountryTag(), GetCurrentGameState().GetCurrentDate(), false, false);
    ASSERT_TRUE(Country(1).GetOwnedProvinces().empty());
    CCountryAI& player = Player(1);
    player.Think();
    EXPECT_TRUE(TakePostedTypes().empty());
}

// The rebels, natives and pirates never think, even with land (which the game never gives them), but
// run their month pass: its budget sets the king's money and its decisions post their orders.
TEST_F(CountryAI, RebelsNativesAndPiratesRunTheirMonthPassButNeverThink) {
    for (const char* code : {"REB", "NAT", "PIR"}) {
        SCOPED_TRACE(code);
        const CCountryTag tag = CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetupCountries();
        CCountry& country = *tag.GetCountry();
        ReadFromText(country, "land_maintenance = 1.000\ntreasury = 120.000\n");
        country.SetIdler(&m_idler);
        country.AddOwnedProvince(2);
        {
            CCountryAI player(tag);
            country.SetAI(&player);
            TakePosted();
            player.Think();
            EXPECT_TRUE(TakePostedTypes().empty());
            EXPECT_FLOAT_EQ(player.GetKing().GetMoney(), 0.0f);
            player.MonthlyUpdate();
            EXPECT_FLOAT_EQ(player.GetKing().GetMoney(), 120.0f);
            // Its decisions run too: the budget sliders, at even shares, are set.
            EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_CHANGE_INVESTMENT});
            country.SetAI(nullptr);
        }
        country.RemoveOwnedProvince(2);
        country.SetIdler(nullptr);
    }
}

// A human who takes a computer-played country during play (a set-controller order) plays it alone:
// the computer player, which lives on until a reset, orders nothing and leaves the human's offers,
// and plays again once the country goes back to the computer.
TEST_F(CountryAI, AComputerPlayerLeavesACountryAHumanTookDuringPlay) {
    CCurrentGameState& game = GetCurrentGameState();
    ReadFromText(Country(1), "land_maintenance = 1.000\n");
    game.SetCountryToAI(Tag(1));
    ASSERT_NE(Country(1).GetAI(), nullptr);
    CCountryAI& player = *Country(1).GetAI();
    game.SetController(Tag(1), CONTROLLER_REMOTE_HUMAN);
    ASSERT_TRUE(Country(1).AddDiplomaticAction(Country(1).CreateDiplomaticAction(KEYWORD_GIFTACTION, Tag(2), 1, false)));
    TakePosted();
    game.DailyPass();
    while (!game.GetAIThinkQueue().IsEmpty()) game.RunAIQueue();
    player.MonthlyUpdate();
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(Country(1).GetDiplomaticActions().size(), 1u);
    game.SetCountryToAI(Tag(1));
    EXPECT_EQ(Country(1).GetAI(), &player);
    player.Think();
    EXPECT_EQ(PostedMaintenance(), (std::vector<std::pair<int32_t, int32_t>>{{250, 250}}));
    EXPECT_TRUE(Country(1).GetDiplomaticActions().empty());
}

// Computer players made during play (a human leaving, a change of tag) think in country order, the
// order a loaded game makes them in: the day's commands come in one order however the players came.
TEST_F(CountryAI, ComputerPlayersThinkInCountryOrderHoweverTheyCame) {
    CCurrentGameState& game = GetCurrentGameState();
    for (int32_t index = 1; index <= 3; ++index) ReadFromText(Country(index), "land_maintenance = 1.000\n");
    for (const int32_t index : {3, 1, 2}) game.SetCountryToAI(Tag(index));
    TakePosted();
    game.DailyPass();
    while (!game.GetAIThinkQueue().IsEmpty()) game.RunAIQueue();
    std::vector<int32_t> countries;
    for (const auto& command : TakePosted())
        if (const auto* change = dynamic_cast<const CChangeMaintenanceCommand*>(command.get()))
            countries.push_back(change->GetCountryTag().GetIndex());
    EXPECT_EQ(countries, (std::vector<int32_t>{1, 2, 3}));
}

// January at peace: the spare above the year's costs, a quarter of it saved below 500.
TEST_F(CountryAI, TheBudgetSavesInJanuaryAtPeaceAndSpendsTheSavingsAtWar) {
    SetToday("1450.1.5");
    ReadFromText(Country(1), "treasury = 560.000\n");
    CLedger& ledger = Country(1).GetLedger();
    ledger.AddExpense(0, CFixedPoint(40));
    ledger.NewMonth();
    CCountryAI& player = Player(1);
    player.GetKing().SetSavings(499.0f);
    player.MonthlyUpdate();
    EXPECT_FLOAT_EQ(player.GetKing().GetSavings(), 509.0f);
    EXPECT_FLOAT_EQ(player.GetKing().GetMoney(), -469.0f);
    player.UpdateBudget(false);
    EXPECT_FLOAT_EQ(player.GetKing().GetSavings(), 509.0f);
    CWar& war = War(1, 2);
    player.UpdateBudget(false);
    EXPECT_FLOAT_EQ(player.GetKing().GetSavings(), 0.0f);
    EXPECT_FLOAT_EQ(player.GetKing().GetMoney(), 40.0f);
    Peace(war, 1);
}

}  // namespace
