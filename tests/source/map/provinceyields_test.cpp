// What a province yields: tax with and without the overseas test, goods value, production income,
// trade attraction, the manufactory and the month's count of each building; the garrison queries;
// and the breakdown texts of tax, production and revolt risk, byte for byte with the sample world's
// texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "military/subunitdefinition.h"
#include "../definitions/definitionstestsupport.h"
#include "provinceworld.h"

namespace {

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class ProvinceYields : public CProvinceWorld {
protected:
    // The texts explain totals by their sources: AAA and the provinces of the text tests share the
    // solar faith (whose province modifier gives 0.100 tax), so no religion penalty shows.
    void ShareTheFaith(CProvince& province) {
        Country(1).SetReligion(Religion("solar"));
        province.SetReligion(Religion("solar"), false);
    }

    const CStaticModifier& Static(const char* name) const {
        return *CStaticModifierDatabase::GetInstance().FindModifier(name);
    }
};

// A second building on the map, after the weavery in slot order, whose manufactory makes grain.
class ProvinceManufactory : public ProvinceYields {
protected:
    std::string Buildings() const override {
        return ProvinceYields::Buildings() + "mill = { onmap = yes manufactory = { grain } }\n";
    }
};

}  // namespace

TEST_F(ProvinceYields, TaxIsTheBaseTimesTheModifiersWithoutABaseOfOne) {
    // AAA's capital 1 lies in the west, in owner area 0; 4 lies in the east.
    struct Case {
        const char* what;
        int32_t area;        // province 4's owner area
        int32_t local;       // local_tax_modifier
        bool occupiedByBBB;  // BBB, whose capital is 4 itself, controls it
        int32_t tax;
        int32_t overseasIncome = -500;  // both countries'
    };
    for (const Case& c : std::vector<Case>{
             {"in the capital's owner area", 0, 250, false, 7'500},
             {"overseas", 1, 250, false, 4'500},
             {"another owner area on the controller's capital's continent", 1, 250, true, 7'500},
             {"a negative multiplier", 0, -1'500, false, 0},
             {"a negative multiplier overseas", 1, -600, false, 0},
             {"overseas for a controller without an overseas income", 1, 250, false, 7'500, 0},
             {"overseas for a controller with a positive one", 1, 250, false, 9'000, 250},
         }) {
        for (int32_t index : {1, 2}) {
            Country(index).GetModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, Fixed(1'000));
            Country(index).GetModifier().SetValue(MODIFIER_OVERSEAS_INCOME, Fixed(c.overseasIncome));
        }
        Country(1).SetCapitalId(1);
        Country(2).SetCapitalId(4);
        Province(1).SetOwnerAndController(Tag(1), CZAMDate(), false);
        Province(1).SetOwnerArea(OwnerArea(0));
        CProvince& province = Province(4);
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        province.SetController(c.occupiedByBBB ? Tag(2) : Tag(1), CZAMDate(), false);
        province.SetOwnerArea(OwnerArea(c.area));
        province.SetBaseTax(Fixed(5'000), false);
        province.GetModifier().SetValue(MODIFIER_TAX_INCOME, Fixed(1'000));
        province.GetModifier().SetValue(MODIFIER_LOCAL_TAX_MODIFIER, Fixed(c.local));
        EXPECT_EQ(province.GetTaxIncome(), Fixed(c.tax)) << c.what;
    }
}

TEST_F(ProvinceYields, GoodsValueAndProductionIncome) {
    struct Case {
        const char* goods;
        int32_t citySize;  // thousandths of a person
        int32_t tradeIncome;
        int32_t localTrade;
        int32_t globalTrade;
        int32_t goodsValue;
        int32_t production;
    };
    // AAA's production efficiency is 0.500; grain costs 2.000, gold 10.000.
    Country(1).GetModifier().SetValue(MODIFIER_PRODUCTION_EFFICIENCY, Fixed(500));
    Province(3).SetOwnerAndController(Tag(1), CZAMDate(), false);
    for (const Case& c : std::vector<Case>{
             {"grain", 1'000'000, 0, 0, 0, 2'000, 1'000},
             {"grain", 1'000'000, 1'000, 100, 200, 3'900, 1'950},
             {"grain", 1'000'000, -3'000, 0, 0, -1'000, -500},
             {"grain", 998, 0, 0, 0, 2'000, 0},
             {"gold", 250'000, 0, 0, 0, 2'000, 8'000},
             {"gold", 998, 0, 0, 0, 10'000, 0},
             {"gold", 201'000'000, 0, 0, 0, 20'000, 80'000},
         }) {
        CProvince& province = Province(3);
        province.SetTradeGoods(Goods(c.goods), false);
        province.SetCitySize(Fixed(c.citySize), false, false);
        province.GetModifier().SetValue(MODIFIER_TRADE_INCOME, Fixed(c.tradeIncome));
        province.GetModifier().SetValue(MODIFIER_LOCAL_TRADE_INCOME_MODIFIER, Fixed(c.localTrade));
        Country(1).GetModifier().SetValue(MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER, Fixed(c.globalTrade));
        EXPECT_EQ(province.GetGoodsValue(), Fixed(c.goodsValue)) << c.goods << " " << c.citySize;
        EXPECT_EQ(province.GetProductionIncome(), Fixed(c.production)) << c.goods << " " << c.citySize;
    }
}

TEST_F(ProvinceYields, YieldsAfterARebuildAreThoseOfTheModifiersValues) {
    // The province keeps the values the yields read from its rebuilt modifier: the yields then are
    // those the modifier's own values give, and a change of a value after the rebuild is read.
    CProvince& province = Province(3);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    ShareTheFaith(province);
    province.SetTradeGoods(Goods("grain"), false);
    province.SetCitySize(Fixed(41'000'000), false, false);
    province.SetBaseTax(Fixed(5'000), false);
    province.SetManpower(Fixed(3'000), false);
    Country(1).GetModifier().SetValue(MODIFIER_PRODUCTION_EFFICIENCY, Fixed(500));
    const auto yields = [&province] {
        CFixedPoint manpower;
        province.GetManpowerContribution(manpower);
        return std::vector<CFixedPoint>{province.GetTaxIncome(), province.GetGoodsValue(),
                                        province.GetProductionIncome(), manpower};
    };
    CProvinceModifier& modifier = province.GetModifier();
    province.RecalculateModifier();
    for (const int32_t type : {MODIFIER_TAX_INCOME, MODIFIER_LOCAL_TAX_MODIFIER, MODIFIER_LOCAL_MANPOWER,
                               MODIFIER_LOCAL_MANPOWER_MODIFIER})
        ASSERT_NE(modifier.GetValue(type), CFixedPoint()) << type;
    const std::vector<CFixedPoint> rebuilt = yields();
    for (const int32_t type : {MODIFIER_TAX_INCOME, MODIFIER_LOCAL_TAX_MODIFIER, MODIFIER_LOCAL_MANPOWER,
                               MODIFIER_LOCAL_MANPOWER_MODIFIER, MODIFIER_TRADE_INCOME,
                               MODIFIER_LOCAL_TRADE_INCOME_MODIFIER}) {
        // The same value set again: the yields come from the modifier itself.
        province.RecalculateModifier();
        modifier.SetValue(type, modifier.GetValue(type));
        EXPECT_EQ(yields(), rebuilt) << type;
        province.RecalculateModifier();
        EXPECT_EQ(yields(), rebuilt) << type;
        modifier.SetValue(type, modifier.GetValue(type) + Fixed(1'000));
        EXPECT_NE(yields(), rebuilt) << type;
    }
}

TEST_F(ProvinceYields, TradeAttractionAndManufactory) {
    CProvince& province = Province(3);
    province.SetCitySize(Fixed(1'000'000), false, false);
    EXPECT_EQ(province.GetTradeAttraction(), Fixed(-1'000));
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(200));
    EXPECT_EQ(province.GetTradeAttraction(), Fixed(1'700));
    // An efficiency below 0.010 counts as 0.010.
    Country(1).GetModifier().SetValue(MODIFIER_TRADE_EFFICIENCY, Fixed(-5'000));
    EXPECT_EQ(province.GetTradeAttraction(), Fixed(1'130));

    EXPECT_EQ(province.GetManufactoryIncome(), CFixedPoint());
    province.AddBuilding(Building("weavery"), false);
    province.SetTradeGoods(Goods("grain"), false);
    EXPECT_EQ(province.GetManufactoryIncome(), Fixed(6'000));
    province.SetTradeGoods(Goods("wool"), false);
    EXPECT_EQ(province.GetManufactoryIncome(), Fixed(12'000));
}

TEST_F(ProvinceManufactory, TheFirstBuildingOnTheMapInSlotOrderPays) {
    // The province keeps the first valid building on the map through every change of its slots, a
    // reset and a read: the income is that of the slots' first such building.
    CProvince& province = Province(3);
    province.SetTradeGoods(Goods("grain"), false);
    struct Step {
        const char* what;
        std::function<void()> make;
        int32_t income;
    };
    for (const Step& step : std::vector<Step>{
             {"no building", [] {}, 0},
             {"the mill, making the goods", [&] { province.AddBuilding(Building("mill"), false); }, 12'000},
             {"the weavery before it", [&] { province.AddBuilding(Building("weavery"), true); }, 6'000},
             {"a fort, off the map", [&] { province.AddBuilding(Building("fort"), false); }, 6'000},
             {"the weavery taken down", [&] { province.RemoveBuilding(Building("weavery"), true); }, 12'000},
             {"other goods", [&] { province.SetTradeGoods(Goods("wool"), false); }, 6'000},
             {"the mill taken down", [&] { province.RemoveBuilding(Building("mill"), false); }, 0},
             {"both again, reset", [&] {
                  province.AddBuilding(Building("mill"), false);
                  province.AddBuilding(Building("weavery"), false);
                  province.Reset();
              }, 0},
             {"read back",
              [&] {
                  definitions_test::ReadFromText(province, "mill=yes\nfort=yes\nweavery=yes\ntrade_goods=wool\n");
              },
              12'000},
         }) {
        step.make();
        EXPECT_EQ(province.GetManufactoryIncome(), Fixed(step.income)) << step.what;
        const std::vector<const CBuilding*>& slots = province.GetBuildingSlots();
        const auto first = std::find_if(slots.begin(), slots.end(), [](const CBuilding* building) {
            return building->IsValid() && building->IsOnMap();
        });
        const int32_t fromSlots =
            first == slots.end() ? 0 : (*first)->ProducesGoods(province.GetTradeGoods()) ? 12'000 : 6'000;
        EXPECT_EQ(province.GetManufactoryIncome(), Fixed(fromSlots)) << step.what;
    }
}

// The month counts each building over the provinces that hold it; the empty slots, which hold the
// null building, count for no building (the null one's count stays 0).
TEST_F(ProvinceYields, TheMonthCountsEachBuildingOverTheProvincesThatHoldIt) {
    Province(1).AddBuilding(Building("fort"), false);
    Province(3).AddBuilding(Building("fort"), false);
    Province(3).AddBuilding(Building("weavery"), false);
    GetCurrentGameState().MonthlyPass();
    struct Case { const char* building; int32_t count; };
    for (const Case& c : std::initializer_list<Case>{{"nobuilding", 0}, {"fort", 2}, {"palace", 0}, {"weavery", 1}})
        EXPECT_EQ(Building(c.building).GetWorldCount(), c.count) << c.building;
    // A building taken down leaves the next month's count.
    Province(3).RemoveBuilding(Building("fort"), false);
    GetCurrentGameState().MonthlyPass();
    EXPECT_EQ(Building("fort").GetWorldCount(), 1);
    // A province read from its text and one reset count as their slots then hold.
    definitions_test::ReadFromText(Province(2), "weavery=yes\nfort=yes\nfort=no\n");
    Province(1).Reset();
    GetCurrentGameState().MonthlyPass();
    for (const Case& c : std::initializer_list<Case>{{"nobuilding", 0}, {"fort", 0}, {"weavery", 2}})
        EXPECT_EQ(Building(c.building).GetWorldCount(), c.count) << c.building;
}

TEST_F(ProvinceYields, GarrisonFollowsTheFort) {
    CProvince& province = Province(3);
    // Without a fort: no garrison, ratio 1.000.
    EXPECT_EQ(province.GetMaxGarrison(), CFixedPoint());
    EXPECT_EQ(province.GetGarrisonRatio(), Fixed(1'000));
    province.SetGarrison(Fixed(5'000));
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());

    province.SetController(Tag(1), CZAMDate(), false);
    province.GetModifier().SetValue(MODIFIER_FORT_LEVEL, Fixed(2'500));
    const CFixedPoint perLevel = CDefines::GetInstance().GetMilitary(0);
    ASSERT_GT(perLevel.GetRaw(), 0);
    EXPECT_EQ(province.GetFortLevel(), 2);
    EXPECT_EQ(province.GetMaxGarrison().GetRaw(), perLevel.GetRaw() * 2);
    province.FillGarrison();
    EXPECT_EQ(province.GetGarrisonRatio(), Fixed(1'000));
    EXPECT_FALSE(province.IsGarrisonWeakFor(Tag(1)));
    province.SetGarrison(Fixed(perLevel.GetRaw()));
    EXPECT_EQ(province.GetGarrisonRatio(), Fixed(500));
    EXPECT_TRUE(province.IsGarrisonWeakFor(Tag(1)));
    EXPECT_FALSE(province.IsGarrisonWeakFor(Tag(2)));
    province.SetGarrison(Fixed(-1));
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());
    province.SetGarrison(Fixed(INT32_MAX));
    EXPECT_EQ(province.GetGarrison(), province.GetMaxGarrison());
}

TEST_F(ProvinceYields, TaxTextListsThePartsOfTheTax) {
    Country(1).SetCapitalId(1);
    Province(1).SetOwnerArea(OwnerArea(0));
    Country(1).GetModifier().Add(Static("national_tax"));
    CProvince& province = Province(4);
    ShareTheFaith(province);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.SetOwnerArea(OwnerArea(1));
    province.SetBaseTax(Fixed(5'999), false);
    province.GetTimedModifiers().Add("direct_tax", 30, GetCurrentGameState().GetCurrentDate());
    province.RecalculateModifier();
    // The base shows its whole part; a source list ends in a line feed when later sources follow.
    EXPECT_EQ(province.GetTaxIncomeText(),
              "Base 5\n"
              "Provincial tax: \xA7G+6.00\xA7W\n\n"
              "Base \xA7Y0%\xA7W\n"
              "Solar Faith: \xA7G+10.0%\xA7W\n"
              "Overseas: \xA7R-25.0%\xA7W\n\n"
              "national_tax: \xA7R-50.0%\xA7W\n"
              "national_tax: \xA7G+100.0%\xA7W\n"
              "Direct tax \xA7G10.0%\xA7W of the tax, collected once a year\n"
              "direct_tax: \xA7G+10.0%\xA7W\n");
    // Not overseas: no overseas line; no direct tax: 0.0.
    province.SetOwnerArea(OwnerArea(0));
    province.GetTimedModifiers().Remove(Static("direct_tax"));
    province.RecalculateModifier();
    EXPECT_EQ(province.GetTaxIncomeText(),
              "Base 5\n"
              "Provincial tax: \xA7G+6.00\xA7W\n"
              "Base \xA7Y0%\xA7W\n"
              "Solar Faith: \xA7G+10.0%\xA7W\n\n"
              "national_tax: \xA7G+100.0%\xA7W\n"
              "Direct tax \xA7G0.0%\xA7W of the tax, collected once a year\n"
              "\n");
}

TEST_F(ProvinceYields, ProductionTextNamesGoodsEfficiencyAndManufactory) {
    Country(1).GetModifier().SetValue(MODIFIER_PRODUCTION_EFFICIENCY, Fixed(500));
    CProvince& province = Province(3);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.SetTradeGoods(Goods("gold"), false);
    province.SetCitySize(Fixed(250'000), false, false);
    EXPECT_EQ(province.GetProductionText(),
              "Gold mined: \xA7Y8.00\xA4\xA7W\n"
              "Production income: \xA7Y8.00\xA4\xA7W\n");
    province.SetTradeGoods(Goods("wool"), false);
    province.SetCitySize(Fixed(1'000'000), false, false);
    province.AddBuilding(Building("weavery"), false);
    // The goods are worth 2.500 and 5 % more on the coast: 2.625, shown cut to 2.62; half of that and
    // the manufactory's 12 make 13.3125.
    EXPECT_EQ(province.GetProductionText(),
              "Value of goods: \xA7Y2.62\xA4\xA7W\n"
              "Production efficiency: \xA7G50.00\xA7W%\n"
              "weavery \xA7Y12.00\xA4\xA7W\n"
              "Production income: \xA7Y13.31\xA4\xA7W\n");
    // Without colony the goods line stays and the total is the manufactory alone.
    province.SetCitySize(Fixed(998), false, false);
    EXPECT_EQ(province.GetProductionText(),
              "Value of goods: \xA7Y2.62\xA4\xA7W\n"
              "Production efficiency: \xA7G50.00\xA7W%\n"
              "weavery \xA7Y12.00\xA4\xA7W\n"
              "Production income: \xA7Y12.00\xA4\xA7W\n");
}

TEST_F(ProvinceYields, RevoltRiskTextShowsNationalismAndTheMinimum) {
    CProvince& province = Province(2);
    ShareTheFaith(province);
    province.SetOwner(Tag(3), CZAMDate(std::string("1420.1.1")), true, false);
    province.SetOwnerAndController(Tag(1), CZAMDate(std::string("1600.5.1")), true);
    SetToday("1601.2.1");
    Country(1).GetModifier().Add(Static("unrest"));
    province.SetRevoltRisk(Fixed(2'000), false);
    province.RecalculateModifier();
    ASSERT_EQ(province.GetNationalismYears(), 29);
    // Nationalism ends 10950 days after the conquest.
    EXPECT_EQ(province.GetRevoltRiskText(),
              "Base\xA7R+2.00\xA7W\n"
              "unrest: \xA7R+1.00\xA7W\n"
              "Nationalism: \xA7R+5.80\xA7W\n"
              "(Nationalism lasts until 1 May, 1630)\n"
              "Minimum revolt risk: \xA7Y0.00%\xA7W\n");

    // Thirty years on, without base or national unrest: the minimum line alone, with no line feed
    // before it.
    SetToday("1630.1.1");
    province.SetRevoltRisk(CFixedPoint(), false);
    Country(1).GetModifier().Reset();
    province.RecalculateModifier();
    ASSERT_EQ(province.GetNationalismYears(), 0);
    EXPECT_EQ(province.GetRevoltRiskText(), "Minimum revolt risk: \xA7Y0.00%\xA7W\n");
}

namespace {

// A unit type of a category whose seven combat values sum to the given number.
struct SUnitType {
    const char* name;
    const char* category;
    int32_t sum;
};

}  // namespace

TEST_F(ProvinceYields, CoreUnitTypesAreTheBestFourWithEveryLandCategory) {
    // Five core countries; each prefers one infantry type, two of them also a cavalry or artillery
    // type. The candidates are walked from the best down; once four are taken the last place goes
    // to the next candidate until infantry, cavalry and artillery have all been seen.
    struct Case {
        std::vector<SUnitType> cavalryAndArtillery;  // of the first and the second core country
        std::vector<std::string> result;
    };
    const std::vector<SUnitType> infantry{
        {"i1", "infantry", 60}, {"i2", "infantry", 50}, {"i3", "infantry", 40}, {"i4", "infantry", 35},
        {"i5", "infantry", 30}};
    for (const Case& c : std::vector<Case>{
             {{{"c", "cavalry", 20}, {"a", "artillery", 10}}, {"i1", "i2", "i3", "a"}},
             {{{"c", "cavalry", 20}, {"a", "artillery", 25}}, {"i1", "i2", "i3", "c"}},
             {{{"c", "cavalry", 45}, {"a", "artillery", 10}}, {"i1", "i2", "c", "a"}},
             // Every category among the first four: the walk stops there.
             {{{"c", "cavalry", 45}, {"a", "artillery", 55}}, {"i1", "a", "i2", "c"}},
             // Without cavalry nor artillery the last place ends with the weakest infantry.
             {{}, {"i1", "i2", "i3", "i5"}},
         }) {
        TearDown();
        std::filesystem::remove_all("map");
        SetUp();
        std::vector<std::unique_ptr<CSubUnitDefinition>> types;
        auto makeType = [&types](const SUnitType& type) -> const CSubUnitDefinition& {
            types.push_back(std::make_unique<CSubUnitDefinition>(type.name, static_cast<int32_t>(types.size())));
            definitions_test::ReadFromText(*types.back(), std::string("type = ") + type.category +
                                                               " maneuver = " + std::to_string(type.sum));
            return *types.back();
        };
        for (const char* code : {"DDD", "EEE"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        CProvince& province = Province(2);
        for (int32_t index = 1; index <= 5; ++index) {
            Country(index).SetPreferredUnit(_TYPE_INFANTRY_, makeType(infantry[static_cast<size_t>(index - 1)]));
            province.AddCore(Tag(index), false);
        }
        for (size_t i = 0; i < c.cavalryAndArtillery.size(); ++i) {
            const CSubUnitDefinition& type = makeType(c.cavalryAndArtillery[i]);
            Country(static_cast<int32_t>(i) + 1).SetPreferredUnit(type.GetCategory(), type);
        }
        // A type preferred twice is one candidate.
        Country(5).SetPreferredUnit(_TYPE_CAVALRY_, Country(5).GetPreferredSubUnit(_TYPE_INFANTRY_));
        std::vector<std::string> names;
        for (const CSubUnitDefinition* type : province.GetCoreUnitTypes()) names.push_back(type->GetTag());
        EXPECT_EQ(names, c.result) << c.result.back();
    }
}

TEST_F(ProvinceYields, ShipsComeFromTheOwnerAndLandTypesFromTheCores) {
    std::vector<std::unique_ptr<CSubUnitDefinition>> types;
    auto makeType = [&types](const SUnitType& type) -> const CSubUnitDefinition& {
        types.push_back(std::make_unique<CSubUnitDefinition>(type.name, static_cast<int32_t>(types.size())));
        definitions_test::ReadFromText(*types.back(), std::string("type = ") + type.category +
                                                           " maneuver = " + std::to_string(type.sum));
        return *types.back();
    };
    const CSubUnitDefinition& pikes = makeType({"pikes", "infantry", 10});
    const CSubUnitDefinition& knights = makeType({"knights", "cavalry", 12});
    const CSubUnitDefinition& carrack = makeType({"carrack", "big_ship", 20});
    const CSubUnitDefinition& cog = makeType({"cog", "transport", 5});
    Country(1).SetPreferredUnit(_TYPE_BIG_SHIP_, carrack);
    Country(1).SetPreferredUnit(_TYPE_TRANSPORT_, cog);
    Country(1).SetPreferredUnit(_TYPE_CAVALRY_, knights);
    Country(2).SetPreferredUnit(_TYPE_INFANTRY_, pikes);
    Country(2).SetPreferredUnit(_TYPE_BIG_SHIP_, carrack);

    CProvince& province = Province(2);
    province.CreatePort(5);
    EXPECT_TRUE(province.GetShipTypes().empty());  // no owner, no port to build in
    EXPECT_FALSE(province.HasPort());
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.AddCore(Tag(2), false);
    EXPECT_TRUE(province.HasPort());
    EXPECT_FALSE(province.HasShipsInPort());
    EXPECT_EQ(province.GetShipTypes(), (std::vector<const CSubUnitDefinition*>{&carrack, &cog}));

    struct Case {
        const CSubUnitDefinition* type;
        bool canBuild;
    };
    for (const Case& c : std::vector<Case>{{&pikes, true},  // the core's infantry
                                           {&knights, false},  // the owner's cavalry, but no core of it
                                           {&carrack, true},   // the owner's ship
                                           {&cog, true},
                                           {&CNullSubUnitDefinition::GetInstance(), false}}) {
        EXPECT_EQ(province.CanBuildUnitType(*c.type), c.canBuild) << c.type->GetTag();
    }
    EXPECT_TRUE(CProvince::IsUnitTypeBetter(knights, pikes));
    EXPECT_FALSE(CProvince::IsUnitTypeBetter(pikes, knights));
    EXPECT_FALSE(CProvince::IsUnitTypeBetter(pikes, pikes));
}
