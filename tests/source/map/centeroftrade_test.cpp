// Centres of trade: the merchant records and the centre's saved form, the shares of a monopoly, the
// tooltip and the selection.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "definitions/modifierdefinition.h"
#include "recordingscreen.h"
#include "tradeworld.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class CenterOfTrade : public CTradeWorld {};

}  // namespace

TEST_F(CenterOfTrade, EveryCountryHasOneEmptyRecord) {
    CCenterOfTrade centre(&Province(3));
    ASSERT_EQ(centre.GetMerchants().size(), static_cast<size_t>(CCountryDatabase::GetInstance().GetCount()));
    for (int32_t index = 1; index <= 3; ++index) {
        const CCoTMerchant& merchant = Merchant(centre, index);
        EXPECT_EQ(merchant.GetTag(), Tag(index));
        EXPECT_TRUE(merchant.IsEmpty());
    }
    EXPECT_EQ(centre.GetMerchant(-1), nullptr);
    EXPECT_EQ(centre.GetMerchant(CCountryDatabase::GetInstance().GetCount()), nullptr);
    EXPECT_EQ(centre.GetName(), "cot");
    EXPECT_FALSE(GetNullCenter().IsValid());
    EXPECT_EQ(GetNullCenter().GetLocation(), nullptr);
}

TEST_F(CenterOfTrade, TheLevelOfAnIndexIsTheLevelOfItsRecord) {
    // The walks over every record read the levels by index: each follows its own record, set or read.
    CCenterOfTrade centre(&Province(3));
    Merchant(centre, 1).SetLevel(6);
    Merchant(centre, 2).SetLevel(3);
    Merchant(centre, 2).SetValue(Fixed(700));
    centre.RecountLevel();
    EXPECT_EQ(centre.GetLevel(), 9);
    EXPECT_TRUE(centre.HasMonopoly());
    CCenterOfTrade read(nullptr);
    ReadFromText(read, WriteMembers(centre));
    for (const CCenterOfTrade* each : {&centre, &read}) {
        for (int32_t country = 1; country <= 3; ++country)
            EXPECT_EQ(each->GetMerchantLevel(Tag(country).GetIndex()), Merchant(*each, country).GetLevel()) << country;
        EXPECT_EQ(each->GetMerchantLevel(Tag(1).GetIndex()), 6);
        EXPECT_EQ(each->GetMerchantLevel(Tag(3).GetIndex()), 0);
        EXPECT_EQ(each->GetMerchantLevel(-1), 0);
        EXPECT_EQ(each->GetMerchantLevel(CCountryDatabase::GetInstance().GetCount()), 0);
        EXPECT_EQ(Merchant(*each, 2).GetValue(), Fixed(700));
    }
    // The month's sharing clears every record's value before it shares; with no member nothing is paid.
    EXPECT_EQ(read.DistributeIncome(), 0);
    EXPECT_EQ(Merchant(read, 2).GetValue(), Fixed(0));
    EXPECT_EQ(read.GetLevel(), 9);
    Merchant(read, 1).SetLevel(5);
    EXPECT_FALSE(read.HasMonopoly());
}

// The walks that sum, search or clear the records' figures read only the records marked as written:
// however a record was written, read or cleared, they find what a walk over every record finds.
TEST_F(CenterOfTrade, WalksOverTheWrittenRecordsFindWhatAWalkOverEveryRecordFinds) {
    // Records well past the first runs of eight, which are passed over whole while unmarked.
    for (int32_t extra = 0; extra < 21; ++extra) CCountryDatabase::GetInstance().AddCountry("X" + std::to_string(10 + extra));
    CCenterOfTrade centre(&Province(3));
    ASSERT_GE(centre.GetMerchantFigures().size(), 24u);
    const auto expectWhole = [&centre](const std::string& what) {
        int64_t level = 0;
        bool monopoly = false;
        for (const SCoTFigures& figures : centre.GetMerchantFigures()) {
            level += figures.level;
            monopoly = monopoly || figures.level >= CCenterOfTrade::GetMonopolyLevel();
        }
        centre.RecountLevel();
        EXPECT_EQ(centre.GetLevel(), level) << what;
        EXPECT_EQ(centre.HasMonopoly(), monopoly) << what;
    };
    const auto expectCleared = [&centre](const std::string& what) {
        for (const SCoTFigures& figures : centre.GetMerchantFigures()) EXPECT_EQ(figures.value, Fixed(0)) << what;
    };
    // A step writes the record of the index (a level, a value, or both: INT32_MIN writes nothing), or
    // reads the saved text into the centre, then shares the month or clears the values when asked.
    constexpr int32_t None = INT32_MIN;
    struct Step {
        const char* what;
        int32_t index;
        int32_t level;
        int32_t value;
        const char* saved;
        bool share;
        bool reset;
    };
    for (const Step& step : std::initializer_list<Step>{
             {"a level past the first runs", 17, 1, None, nullptr, false, false},
             {"a value alone", 9, None, 1'500, nullptr, false, false},
             {"a monopoly in the last run", 23, 2, 700, nullptr, false, false},
             {"the month shares", 0, None, None, nullptr, true, false},
             {"a value written again after the sharing cleared it", 9, None, 300, nullptr, false, false},
             {"a level given back", 17, 0, None, nullptr, false, false},
             {"a negative level", 20, -4, None, nullptr, false, false},
             {"the values cleared", 0, None, None, nullptr, false, true},
             {"a level after the clearing", 9, 2, None, nullptr, false, false},
             {"a record read", 0, None, None, "AAA = { level = 1 value = 0.250 } BBB = { level = -1 }", false, false},
             {"the month shares again", 0, None, None, nullptr, true, false},
             {"the monopoly taken back", 23, 0, None, nullptr, true, false},
         }) {
        if (step.saved) {
            ReadFromText(centre, step.saved);
        } else if (step.level != None || step.value != None) {
            CCoTMerchant& merchant = *centre.GetMerchant(step.index);
            if (step.level != None) merchant.SetLevel(step.level);
            if (step.value != None) merchant.SetValue(Fixed(step.value));
        }
        if (step.share) {
            EXPECT_EQ(centre.DistributeIncome(), 0) << step.what;
            expectCleared(step.what);
        }
        if (step.reset) {
            centre.ResetMerchantValues();
            expectCleared(step.what);
        }
        expectWhole(step.what);
    }
    EXPECT_EQ(Merchant(centre, 1).GetLevel(), 1);
    // A monopoly of no merchants is held by every record, written or not; by none when every record
    // holds fewer.
    SetEconomyDefine(2, 0);
    expectWhole("a monopoly level of 0");
    EXPECT_TRUE(centre.HasMonopoly());
    for (const auto& merchant : centre.GetMerchants()) merchant->SetLevel(-1);
    expectWhole("every record below a monopoly level of 0");
    EXPECT_FALSE(centre.HasMonopoly());
}

TEST_F(CenterOfTrade, SavedFormLeavesEmptyRecordsOutAndReadsBackAlike) {
    CCenterOfTrade centre(&Province(3));
    centre.SetStagnation(Fixed(-10));
    centre.SetLevel(2);
    Merchant(centre, 1).SetLevel(2);
    Merchant(centre, 1).SetValue(Fixed(1'500));
    Merchant(centre, 1).AddEnroute(CZAMDate(std::string("1450.5.1")));
    Merchant(centre, 2).SetPriority(1);  // a priority alone is worth keeping
    const std::string saved = WriteMembers(centre);
    EXPECT_NE(saved.find("AAA"), std::string::npos);
    EXPECT_NE(saved.find("BBB"), std::string::npos);
    EXPECT_EQ(saved.find("CCC"), std::string::npos);

    CCenterOfTrade read(nullptr);
    ReadFromText(read, saved);
    EXPECT_EQ(read.GetLocation(), &Province(3));
    EXPECT_EQ(read.GetStagnation(), Fixed(-10));
    EXPECT_EQ(Merchant(read, 1).GetEnroute().GetCount(), 1);
    EXPECT_EQ(WriteMembers(read), saved);
}

TEST_F(CenterOfTrade, RecordsUnderCodesOfNoCountryArePassedOver) {
    CCenterOfTrade centre(nullptr);
    ReadFromText(centre, "location = 2 level = 3\n"
                         "ZZZ = { level = 4 }\nXXX = { level = 5 }\n"
                         "BBB = { }\nCCC = { level = 2 priority = 3 value = 0.5 enroute = { date = { year = 1451 } } }\n");
    EXPECT_EQ(centre.GetLocation(), &Province(2));
    EXPECT_EQ(centre.GetLevel(), 3);
    EXPECT_TRUE(Merchant(centre, 2).IsEmpty());
    EXPECT_EQ(Merchant(centre, 3).GetLevel(), 2);
    EXPECT_EQ(Merchant(centre, 3).GetPriority(), 3);
    EXPECT_EQ(Merchant(centre, 3).GetValue(), Fixed(500));
    ASSERT_EQ(Merchant(centre, 3).GetEnroute().GetCount(), 1);
    EXPECT_EQ(Merchant(centre, 3).GetEnroute().GetHead()->value->GetDate().GetYear(), 1451);
    int32_t others = 0;
    for (const auto& merchant : centre.GetMerchants()) others += merchant->GetLevel();
    EXPECT_EQ(others, 2);
}

TEST_F(CenterOfTrade, LocationsOutsideTheProvinceTableAreLeftUnset) {
    for (const char* text : {"location = 0", "location = -1", "location = 2147483647", "location = { 3 }", ""}) {
        CCenterOfTrade centre(nullptr);
        ReadFromText(centre, text);
        EXPECT_EQ(centre.GetLocation(), nullptr) << text;
    }
}

TEST_F(CenterOfTrade, AMonopolistAlsoTakesThePlacesNobodyFills) {
    // Grain at 2.000 in a province of no city, worth 5 % more on the coast; AAA trades at full
    // efficiency at home.
    Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(1'000));
    Country(2).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(1'000));
    struct Case {
        int32_t level;       // AAA's merchants
        int32_t total;       // the centre's level
        int32_t income;      // yearly, from one member
        int32_t extra;       // for one more merchant
    };
    for (const Case& c : std::initializer_list<Case>{
             {6, 10, 1'680, 1'680},  // 6 + 20 - 10 = 16 of 20 places, and so for one more
             {4, 10, 420, 105},      // 4 of 20; one more is one place
             {5, 10, 525, 1'575},    // a sixth would make the monopoly: 5 + 20 - 10
             {0, 0, 0, 105},
         }) {
        CCenterOfTrade centre(&Province(2));
        Merchant(centre, 1).SetLevel(c.level);
        Merchant(centre, 2).SetLevel(c.total - c.level);
        centre.RecountLevel();
        EXPECT_EQ(centre.GetLevel(), c.total);
        EXPECT_EQ(centre.IsMonopolist(Tag(1).GetIndex()), c.level >= 6) << c.level;
        EXPECT_EQ(centre.GetMerchantIncome(Province(1), Merchant(centre, 1)), Fixed(c.income)) << c.level;
        EXPECT_EQ(centre.GetExtraMerchantIncome(Province(1), Merchant(centre, 1)), Fixed(c.extra)) << c.level;
    }
}

TEST_F(CenterOfTrade, ACountryWithoutACapitalTradesAsAtHome) {
    // Only a capital on another continent makes the trade overseas: without one the income stays.
    Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(1'000));
    CCenterOfTrade centre(&Province(2));
    Merchant(centre, 1).SetLevel(4);
    centre.RecountLevel();
    const CFixedPoint atHome = centre.GetMerchantIncome(Province(1), Merchant(centre, 1));
    EXPECT_EQ(atHome, Fixed(420));  // 4 of 20 places of grain at 2.000, 5 % more on the coast
    Country(1).SetCapitalId(0);
    EXPECT_EQ(centre.GetMerchantIncome(Province(1), Merchant(centre, 1)), atHome);
}

TEST_F(CenterOfTrade, TooltipNamesTheValueTheShareAndTheExactMonopolist) {
    GetCurrentGameState().SetPlayerTag(Tag(2));
    struct Case {
        int32_t aaa;
        int32_t bbb;
        int32_t named;  // the country named as the monopolist; 0 none
    };
    for (const Case& c : std::initializer_list<Case>{
             {2, 1, 0},
             {6, 1, 1},
             {7, 6, 2},  // a monopolist above the count is not named
             {7, 1, 0},
         }) {
        CCenterOfTrade centre(&Province(3));
        ReadFromText(centre, "value = 12.34");
        Merchant(centre, 1).SetLevel(c.aaa);
        Merchant(centre, 2).SetLevel(c.bbb);
        Merchant(centre, 2).SetValue(Fixed(3'250));
        CTooltipText tooltip;
        centre.GetTooltipText(tooltip);
        EXPECT_EQ(tooltip.text, "Centre of trade, yearly value: 12.34");
        std::string description = "Our share: 3.25";
        if (c.named) description += "\nMonopoly held by " + Tag(c.named).GetName();
        EXPECT_EQ(tooltip.description, description) << c.aaa << " " << c.bbb;
    }
}

TEST_F(CenterOfTrade, SelectingACentreSelectsItsLocation) {
    CRecordingScreen idler;
    GetCurrentGameState().SetIdler(&idler);
    Province(3).SetListener(&idler);
    CCenterOfTrade centre(&Province(3));
    CSelection selection;
    SelectionAdd(selection, centre);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->value, &Province(3));
    EXPECT_FALSE(centre.IsSelected());
    EXPECT_EQ(idler.selected, std::vector<int32_t>{3});
    GetCurrentGameState().SetIdler(nullptr);
}
