// The budget sliders: what each pays back to the treasury, where each is blocked, the expected dates
// of their tooltips (with "???" when nothing comes in a month), numbers shown as they are, and the
// advance of a technology table with its message, sender and sound.
#include "country/distributionsetting.h"

#include <gtest/gtest.h>

#include "base/conversions.h"
#include "countryworld.h"
#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "map/selectable.h"

using definitions_test::ReadFromText;

namespace {

// Each test makes one slider over a country, sets its share with SetValue where PayOut is to use
// it, and checks the raw thousandths that PayOut returns against what stays in the country.
// Country state comes from key lines read with ReadFromText and from modifier values set by hand.
// The technology tests call MakeCountryWithTables before Table, because that call replaces the
// tables that Table looks up. GetTooltip gets its share as an argument of its own.
class DistributionSetting : public CCountryWorld {
protected:
    // The date text of today + the months, as the tooltips write it.
    static std::string MonthsAhead(int32_t months) {
        CZAMDate date = GetCurrentGameState().GetCurrentDate();
        date.AddMonths(months);
        return date.Format("mw w y", CSettings::GetInstance().GetTextParameters());
    }
    // Three tables of two levels and one of a single level, then a country made after them (its
    // technology and sliders are sized by the tables that exist when it is made).
    CCountry& MakeCountryWithTables() {
        CTechnologyDatabase::Release();
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt",
            "tables = {\n"
            "  land_tech = { technology = { average_year = 1400 } technology = { average_year = 1404 } }\n"
            "  naval_tech = { technology = { average_year = 1400 } technology = { average_year = 1404 } }\n"
            "  trade_tech = { technology = { average_year = 1400 } technology = { average_year = 1404 } }\n"
            "  last_tech = { technology = { average_year = 1400 } }\n"
            "}\n"
            "groups = { western = 1.000 eastern = 1.000 }\n"));
        return *CCountryDatabase::GetInstance().AddCountry("DDD").GetCountry();
    }
    // The result of FindTable is dereferenced unchecked, so the name must be one of the four
    // tables read above.
    static const CTechnologyTable& Table(const char* name) {
        return *CTechnologyDatabase::GetInstance().FindTable(name);
    }
};

TEST_F(DistributionSetting, TheStabilitySliderPaysBackOnlyAtTheTop) {
    CCountry& country = Country(1);
    country.RecalculateModifier();
    CDistributeStability slider(country);
    slider.SetValue(CFixedPoint::FromRaw(500));
    ReadFromText(country, "stability = 3\n");
    EXPECT_TRUE(slider.IsBlocked());
    // The top level takes nothing, so the whole part comes back: 10.000 x 0.500 = 5.000, raw 5000.
    EXPECT_EQ(slider.PayOut(CFixedPoint(10)).GetRaw(), 5000);
    // Below the top the part is invested, with the modifier even at a share of 0.
    ReadFromText(country, "stability = 0\nstability_investment = 0\n");
    country.GetModifier().SetValue(MODIFIER_STABILITY_INVESTMENT, CFixedPoint(2));
    EXPECT_EQ(slider.PayOut(CFixedPoint(10)).GetRaw(), 0);
    // A share of 0 takes nothing of the 10.000, but the modifier's 2.000 still goes in.
    slider.SetValue(CFixedPoint());
    EXPECT_EQ(slider.PayOut(CFixedPoint(10)).GetRaw(), 0);
    CFixedPoint investment;
    country.GetStabilityInvestment(investment);
    // The first payment invests 5.000 + 2.000 and the second 0.000 + 2.000, which makes 9.000.
    EXPECT_EQ(investment.GetRaw(), 9000);
    CFixedPoint progress;
    slider.GetProgress(progress);
    EXPECT_EQ(progress.GetRaw(), 90);  // 9 of 100
}

TEST_F(DistributionSetting, TheTreasurySliderKeepsEverythingAndHasNoLevels) {
    CDistributeTreasury slider(Country(1));
    slider.SetValue(CFixedPoint::FromRaw(250));
    EXPECT_EQ(slider.PayOut(CFixedPoint(8)).GetRaw(), 2000);
    // 2147483647 x 250 / 1000 is 536870911.75, cut to 536870911. The product passes 32 bits before
    // the division, so plain 32-bit arithmetic would not give this result.
    EXPECT_EQ(slider.PayOut(CFixedPoint::FromRaw(INT32_MAX)).GetRaw(), 536870911);
    CFixedPoint progress;
    slider.GetProgress(progress);
    // Raw -1000 tells a slider without levels from one whose level has simply gained nothing yet,
    // which would be 0.
    EXPECT_EQ(progress.GetRaw(), -1000);
    // Starts as a real date, so the check below shows that it is overwritten with the default date
    // and not left alone.
    CZAMDate date(std::string("1460.1.1"));
    slider.GetCompletionDate(date);
    EXPECT_EQ(date, CZAMDate());
    EXPECT_EQ(slider.GetMonthsToCompletion(), std::nullopt);
    EXPECT_EQ(slider.GetLevel(), nullptr);
    EXPECT_EQ(slider.GetTechnologyTable(), nullptr);
    CTooltipText tooltip;
    slider.GetTooltip(tooltip, CFixedPoint::FromRaw(250));
    EXPECT_EQ(tooltip.text,
              "Inflation a year: 0.25 from the budget + 0.00 from gold - 0.00 reduction = 0.25");
    EXPECT_TRUE(tooltip.description.empty());
}

TEST_F(DistributionSetting, TheStabilityTooltipExpectsTheNextLevelByWholeMonths) {
    CCountry& country = Country(1);
    country.RecalculateModifier();
    CDistributeStability slider(country);
    struct Case {
        const char* income;
        int32_t modifier;
        std::string date;
    };
    // 2.500 remain of 100: at 1.000 a month, three months ((2.500 + 1.000) / 1.000).
    for (const Case& c : std::initializer_list<Case>{{"1.000", 0, MonthsAhead(3)},
                                                     {"0.500", 500, MonthsAhead(3)},
                                                     {"0.000", 0, "???"},
                                                     {"1.000", -2000, "???"}}) {
        ReadFromText(country, std::string("stability_investment = 97.5\nestimated_monthly_income = ") + c.income + "\n");
        // The modifier adds to the income: 0.500 + 0.500 gives the same 1.000 a month as the first
        // case, while 1.000 - 2.000 is below zero and so has no date.
        country.GetModifier().SetValue(MODIFIER_STABILITY_INVESTMENT, CFixedPoint::FromRaw(c.modifier));
        CTooltipText tooltip;
        // The old text shows that GetTooltip replaces the line and does not append to it.
        tooltip.text = "old";
        slider.GetTooltip(tooltip, CFixedPoint(1));
        EXPECT_EQ(tooltip.text, "Stability 1 expected by " + c.date) << c.income << " " << c.modifier;
        // rfind from position 0 can match only at the start, so this fixes the first line and
        // leaves the rest of the description open.
        EXPECT_EQ(tooltip.description.rfind("97.5 / 100\n", 0), 0u) << tooltip.description;
    }
    ReadFromText(country, "stability = 3\n");
    CTooltipText tooltip;
    slider.GetTooltip(tooltip, CFixedPoint(1));
    EXPECT_EQ(tooltip.text, "Nothing more to gain here.");
}

TEST_F(DistributionSetting, ATableAtItsLastLevelPaysEverythingBack) {
    CCountry& country = MakeCountryWithTables();
    // A table with one level is at its last one from the start, so the slider is blocked before
    // anything is invested.
    CDistributeTechnology slider(country, Table("last_tech"));
    slider.SetValue(CFixedPoint(1));
    EXPECT_TRUE(slider.IsBlocked());
    EXPECT_EQ(slider.PayOut(CFixedPoint(7)).GetRaw(), 7000);
    EXPECT_EQ(country.GetTechnologyStatus().GetInvestment(Table("last_tech")).GetRaw(), 0);
    CTooltipText tooltip;
    slider.GetTooltip(tooltip, CFixedPoint(1));
    EXPECT_EQ(tooltip.text, "Nothing more to gain here.");
    EXPECT_TRUE(tooltip.description.empty());
    EXPECT_EQ(slider.GetName(), "last_tech");
}

TEST_F(DistributionSetting, AnAdvanceIsToldByTheSenderOfItsTable) {
    CCountry& country = MakeCountryWithTables();
    GetCurrentGameState().SetPlayerTag(country.GetTag());
    struct Case {
        const char* table;
        const char* messenger;
    };
    for (const Case& c : {Case{"land_tech", "Marshal"}, Case{"naval_tech", "Admiral"}, Case{"trade_tech", "Governor"}}) {
        // Played sounds pile up, so each case starts from an empty list. The posted messages are
        // cleared further down for the same reason, or the count of 1 would fail in the second
        // case.
        m_sound->played.clear();
        CDistributeTechnology slider(country, Table(c.table));
        slider.SetValue(CFixedPoint(1));
        // Read before paying, because the advance moves the table on to its next entry.
        const CFixedPoint cost = country.GetTechnologyStatus().GetCost(Table(c.table));
        ASSERT_GT(cost.GetRaw(), 0);
        // The share is 1 and the amount is exactly the cost, so the level is reached with nothing
        // left to return.
        EXPECT_EQ(slider.PayOut(cost).GetRaw(), 0);
        EXPECT_EQ(country.GetTechnologyStatus().GetTableEntry(Table(c.table)), 1) << c.table;
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        ASSERT_EQ(posted.size(), 1u) << c.table;
        EXPECT_EQ(posted[0].GetType().GetTag(), "TECH");
        EXPECT_EQ(posted[0].GetParameter("MESSENGER"), c.messenger);
        EXPECT_EQ(posted[0].GetParameter("LEVEL"), "1");
        EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("techadvance")});
        CMessageHandler::GetInstance().ClearPostedMessages();
        // Two levels are the entries 0 and 1, so one advance brings the table to its end.
        EXPECT_TRUE(slider.IsBlocked());
    }
}

TEST_F(DistributionSetting, TheTechnologyTooltipShowsItsNumbersAsTheyAre) {
    CCountry& country = MakeCountryWithTables();
    CDistributeTechnology slider(country, Table("land_tech"));
    const CFixedPoint cost = country.GetTechnologyStatus().GetCost(Table("land_tech"));
    ReadFromText(country, "estimated_monthly_income = 0\n");
    CTooltipText tooltip;
    slider.GetTooltip(tooltip, CFixedPoint(1));
    // Without an investment modifier nothing comes in a month.
    EXPECT_EQ(tooltip.text.rfind("Land technology (1) expected by ???\n0 / " + FixedToString(cost.GetRaw(), 0) + "\n", 0),
              0u)
        << tooltip.text;
    EXPECT_NE(tooltip.text.find("0.0 ducats a month"), std::string::npos) << tooltip.text;
    // At 1.000 a month from the modifier the rest takes its whole months and one more; the share does
    // not count.
    country.GetModifier().SetValue(Table("land_tech").GetInvestmentModifierIndex(), CFixedPoint(1));
    CZAMDate date;
    slider.GetCompletionDate(date);
    CZAMDate expected = GetCurrentGameState().GetCurrentDate();
    // With nothing invested yet this is (rest + monthly) / monthly in raw values, cut to whole
    // months. A cost of 2.500 would give 3500 / 1000 = 3, and a cost of 2.000 gives 3000 / 1000 =
    // 3 as well.
    expected.AddMonths((cost.GetRaw() + 1000) / 1000);
    EXPECT_EQ(date, expected);
    EXPECT_EQ(slider.GetMonthsToCompletion(), (cost.GetRaw() + 1000) / 1000);
}

}  // namespace
