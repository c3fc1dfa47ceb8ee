// Stability, bankruptcy and war taxes: the messages and sounds of a change that stays within the
// bounds, the bound kept without a word, a step bought with money, a bankruptcy's loans, inflation,
// advisors and the culture of a one-province country, and the war tax.
#include <gtest/gtest.h>

#include "countryworld.h"
#include "country/loan.h"
#include "history/historyentry.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;

namespace {

// These tests drive one country through its public calls and then read back its values, the
// messages sent and the sounds played. Starting values mostly go in through the text reader, as a
// saved game would give them, so that the setup announces nothing and what is recorded afterwards
// comes from the call under test. The messages and sounds gather in the fixture from call to call,
// so a test has to take or clear them before the step it wants to judge alone.
class CountryStability : public CCountryWorld {
protected:
    static void SetStability(CCountry& country, const char* value) {
        ReadFromText(country, std::string("stability = ") + value + "\n");
    }
    void OwnCapital(int32_t provinceId, int32_t countryIndex) {
        Province(provinceId).SetOwnerAndController(Tag(countryIndex), GetCurrentGameState().GetCurrentDate(), false);
        Country(countryIndex).SetCapital(provinceId, false);
    }
};

TEST_F(CountryStability, OnlyAChangeThatStaysWithinTheBoundsIsAnnounced) {
    CCountry& country = Country(1);
    PlayAs(1);
    struct Case {
        const char* start;
        // Both are raw fixed-point values in thousandths: a delta of 1000 moves stability by
        // 1.000, and the bounds are -3000 and 3000.
        int32_t delta, result;
        std::vector<std::string> messages;
        std::vector<int> sounds;
    };
    const int up = SoundId("stabilityup");
    const int down = SoundId("stabilitydown");
    for (const Case& c : std::initializer_list<Case>{
             {"2.000", 1000, 3000, {"STABINCREASE"}, {up}},
             {"2.500", 1000, 3000, {}, {}},  // the unclamped 3.500 lies outside
             {"3.000", 1000, 3000, {}, {}},
             {"0.000", -4000, -3000, {}, {}},
             {"0.000", -1000, -1000, {"STABDROP"}, {down}},
             {"1.000", 0, 1000, {}, {}},
             {"-3.000", INT32_MIN, -3000, {}, {}},
             {"3.000", INT32_MAX, 3000, {}, {}},
         }) {
        // The recorder keeps sounds across rounds, so without this a case would also see those of
        // the cases before it.
        m_sound->played.clear();
        SetStability(country, c.start);
        // The extreme deltas check that the sum does not wrap: -3000 plus INT32_MIN lies outside
        // 32 bits and must still end at -3000.
        country.ChangeStability(CFixedPoint::FromRaw(c.delta));
        EXPECT_EQ(Stability(country).GetRaw(), c.result) << c.start << " " << c.delta;
        EXPECT_EQ(TakeMessageTypes(), c.messages) << c.start << " " << c.delta;
        EXPECT_EQ(m_sound->played, c.sounds) << c.start << " " << c.delta;
    }
    // Another country's change is told to nobody.
    Country(2).ChangeStability(CFixedPoint(1));
    EXPECT_TRUE(TakeMessageTypes().empty());
}

TEST_F(CountryStability, MoneyBuysAtMostOneStepAtATime) {
    CCountry& country = Country(1);
    country.RecalculateModifier();
    ASSERT_EQ(country.GetStabilityCost().GetRaw(), 100000);
    // The step costs 100 of the 250, and the remaining 150 stay invested, although they would
    // cover a second step at the same price.
    country.InvestInStability(CFixedPoint(250));
    EXPECT_EQ(Stability(country).GetRaw(), 1000);
    CFixedPoint investment;
    country.GetStabilityInvestment(investment);
    EXPECT_EQ(investment.GetRaw(), 150000);
    // At stability 1 a step costs twice as much: 150 is not enough.
    country.InvestInStability(CFixedPoint());
    EXPECT_EQ(Stability(country).GetRaw(), 1000);
}

TEST_F(CountryStability, BankruptcyClearsTheLoansIntoInflationAndSendsTheAdvisorsBack) {
    CCountry& country = Country(1);
    PlayAs(1);
    Own(2, 1);
    country.SetTechnologyGroup(Group("western"));
    CAdvisor& first = MakeAdvisor(2);
    CAdvisor& second = MakeAdvisor(2);
    country.AddAdvisor(first);
    country.AddAdvisor(second);
    struct Case {
        int32_t inflationSetting, inflation;
    };
    // Three loans take inflation from 0.500 to 3.500 in the first round; in the second, the
    // setting leaves it at 0, so the earlier 0.500 goes too.
    for (const Case c : {Case{0, 3500}, Case{2, 0}}) {
        Options().SetSetting(6, c.inflationSetting);
        // Each round reads the state anew, since the bankruptcy before it has cleared the loans
        // and the treasury's debt.
        ReadFromText(country, "loan = { lender = \"BBB\" amount = 1 }\nloan = { amount = 2 }\nloan = { amount = 3 }\n"
                              "inflation = 0.500\ntreasury = -40\nstability = 1\n");
        country.DeclareBankruptcy();
        CFixedPoint inflation;
        country.GetInflation(inflation);
        EXPECT_EQ(inflation.GetRaw(), c.inflation) << c.inflationSetting;
        EXPECT_TRUE(country.GetLoans().empty());
        EXPECT_EQ(Treasury(country).GetRaw(), 0);
        EXPECT_EQ(Stability(country).GetRaw(), -2000);
        EXPECT_EQ(country.GetLastBankrupt(), GetCurrentGameState().GetCurrentDate());
        EXPECT_TRUE(country.IsBankrupt());
    }
    EXPECT_TRUE(country.GetAdvisors().IsEmpty());
    // Addresses are compared, so the very same advisor objects must come back, in the order they
    // were hired.
    EXPECT_EQ(PoolOf(1), (std::vector<const CAdvisor*>{&first, &second}));
    const std::vector<std::string> messages = TakeMessageTypes();
    // One message for each of the two rounds; the list may hold other types, so only this one is
    // counted.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "BANKRUPT"), 2) << messages.size();
}

TEST_F(CountryStability, AOneProvinceCountryTakesItsCapitalsCultureAndReligionOnBankruptcy) {
    CCountry& country = Country(1);
    country.SetPrimaryCulture(Culture("valdorian"));
    country.SetReligion(Religion("solar"));
    Province(3).SetCulture(Culture("oskari"), false);
    Province(3).SetReligion(Religion("moon"), false);
    OwnCapital(3, 1);
    country.DeclareBankruptcy();
    EXPECT_EQ(&country.GetPrimaryCulture(), &Culture("oskari"));
    EXPECT_EQ(&country.GetReligion(), &Religion("moon"));
    // The setup leaves no entry in the country's history, so this one is the bankruptcy's and
    // holds both changes, culture first. The size is asserted because entry 0 is read next.
    ASSERT_EQ(country.GetHistory().GetEntries().size(), 1u);
    std::vector<int32_t> types;
    for (const auto& change : country.GetHistory().GetEntries()[0]->GetEntries()) types.push_back(change->GetType());
    EXPECT_EQ(types, (std::vector<int32_t>{KEYWORD_PRIMARY_CULTURE, KEYWORD_RELIGION}));
    // With a second province nothing changes.
    country.SetPrimaryCulture(Culture("valdorian"));
    // The capital is still province 3 with its other culture, so it is the number of provinces
    // alone that stops the change.
    Own(4, 1);
    country.DeclareBankruptcy();
    EXPECT_EQ(&country.GetPrimaryCulture(), &Culture("valdorian"));
}

TEST_F(CountryStability, WarTaxesAreToldToThePlayerAndToThoseWhoKnowTheCountry) {
    OwnCapital(3, 2);
    PlayAs(1);
    // Drops whatever the setup has sent, so that the next check sees the war tax alone.
    TakeMessageTypes();
    CCountry& other = Country(2);
    other.RaiseWarTaxes();
    EXPECT_TRUE(TakeMessageTypes().empty());  // its capital is unknown to the player
    Province(3).Discover(Tag(1), GetCurrentGameState().GetCurrentDate(), false, false);
    SetToday("1451.1.1");
    other.RaiseWarTaxes();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"WARTAX_OTHER"});
    EXPECT_EQ(other.GetWarExhaustion().GetRaw(), 2000);
    Country(1).RaiseWarTaxes();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"WARTAX"});
    // Not at war: no war taxes in force and none to raise.
    EXPECT_FALSE(other.HasWarTaxes());
    // The raises above went through without a war: RaiseWarTaxes does not demand one itself, so a
    // caller has to ask here first.
    EXPECT_FALSE(other.CanTakeWarTaxes());
}

}  // namespace
