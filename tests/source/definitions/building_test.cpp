// Buildings and trade goods: building lists, manufactory goods resolved after the goods, the
// classification and texts of buildings, and the monthly supply, demand and price of goods.
#include <gtest/gtest.h>

#include <memory>

#include "databasetestsupport.h"
#include "definitions/building.h"
#include "definitions/tradegoods.h"
#include "diplomacy/war.h"
#include "file/memorybuffer.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "text/textdatabase.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {
// Feeds short building and goods texts to the two shared databases and checks what they resolve,
// classify and compute. The two kinds refer to each other: a manufactory names goods, and a good
// names the buildings that raise its demand. Load therefore reads the buildings first and the
// goods second, and the tests look entries up by name afterwards. The monthly test also depends on
// world counts, supplies and the wars of the current game state, which it sets up itself before it
// updates the goods.
class BuildingsAndGoods : public testing::Test {
protected:
    // Keep this order: a goods block may use a building's tag as a key, so the buildings must be
    // known by then. Manufactory goods go the other way and can be resolved only after the second
    // read.
    void Load(const std::string& buildings, const std::string& goods) {
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", buildings));
        CTradeGoodsDatabase::GetInstance().Load(*ReaderOver("tradegoods.txt", goods));
    }
    // The result is dereferenced unchecked, so the name must be one that the test has loaded.
    CBuilding& Building(const char* name) { return *CBuildingDatabase::GetInstance().FindBuilding(name); }
    CTradeGoods& Goods(const char* name) { return *CTradeGoodsDatabase::GetInstance().FindTradeGoods(name); }

    CModifierTypes m_types;
    CLogRecorder m_log;
};

std::vector<std::string> Names(const CList<const CBuilding*>& list) {
    std::vector<std::string> names;
    for (const CBuilding* building : list) names.push_back(building->GetTag());
    return names;
}
}  // namespace

TEST_F(BuildingsAndGoods, ResolveBuildingListsAfterTheWholeFile) {
    Load("fortress = { prerequisites = { fort nonesuch fortress } not_if_x_exists = { fortress citadel } }\n"
         "fort = { cost = 50 time = 12 capital = yes capital = no port = no confirm = yes }\n"
         "citadel = { }\n",
         "");
    // "fort" is defined after "fortress" and still resolves, because the lists are matched once
    // the whole file is read. The unknown name and the building itself are dropped from the list.
    EXPECT_EQ(Names(Building("fortress").GetPrerequisites()), (std::vector<std::string>{"fort"}));
    EXPECT_EQ(Names(Building("fortress").GetExclusions()), (std::vector<std::string>{"citadel"}));
    // The errors for the prerequisites come before those for the exclusions, and in list order
    // within each.
    EXPECT_EQ(m_log.Lines(LOG_ERROR),
              (std::vector<std::string>{"Unknown building 'nonesuch' referred to in prerequisited list.\n",
                                        "Building 'fortress' defined as its own prerequisit.\n",
                                        "Building 'fortress' defined as its own not-if.\n"}));
    const CBuilding& fort = Building("fort");
    // Index 0 is the null building and 1 is fortress, so fort gets 2 by its place in the file.
    EXPECT_EQ(fort.GetIndex(), 2);
    EXPECT_EQ(fort.GetCost().GetRaw(), 50000);
    EXPECT_EQ(fort.GetTime(), 12);
    EXPECT_TRUE(fort.IsCapitalOnly());  // "no" never clears the flag
    EXPECT_FALSE(fort.IsPortOnly());
    EXPECT_TRUE(fort.NeedsConfirmation());
    EXPECT_EQ(&CBuildingDatabase::GetInstance().GetBuilding(0), &CNullBuilding::GetInstance());
    EXPECT_FALSE(CNullBuilding::GetInstance().IsValid());
    EXPECT_EQ(m_log.Lines(LOG_SETUP).front(),
              "Building #0 tag = nobuilding name = " + CNullBuilding::GetInstance().GetName() + "\n");
}

TEST_F(BuildingsAndGoods, ResolveManufactoryGoodsOnceTheGoodsAreRead) {
    Load("weaver = { onmap = yes manufactory = { wool cloth silk } production_efficiency = 0.01 }\n"
         "temple = { local_tax_modifier = 0.1 }\n",
         "wool = { base_price = 2.5 }\ncloth = { }\n");
    const CBuilding& weaver = Building("weaver");
    // "silk" is not in the goods file, so it is logged and left out, and two of the three names
    // remain.
    ASSERT_EQ(weaver.GetManufactoryGoods().GetCount(), 2);
    EXPECT_TRUE(weaver.ProducesGoods(Goods("cloth")));
    EXPECT_FALSE(Building("temple").ProducesGoods(Goods("cloth")));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Unknown tradegoods for buildingdatabase silk"));
    // The goods text: each good in yellow, the last two joined by the text of "OR".
    const std::string text = weaver.GetValuesText();
    // No text is loaded for the key here, so the first line is the key itself. The comparison
    // stops at the line break because the text may go on with the building's modifier values.
    EXPECT_EQ(text.substr(0, text.find('\n')), "MANU_INCOME_D");
    EXPECT_FALSE(weaver.IsEconomyBuilding());
    EXPECT_TRUE(Building("temple").IsEconomyBuilding());
    EXPECT_EQ(Building("temple").GetValuesText().find("MANU_INCOME"), std::string::npos);
}

TEST_F(BuildingsAndGoods, TheManufactoryTextJoinsItsGoodsWithCommasAndOr) {
    // Each row is a key, its text and a closing "x", separated by semicolons. $GOODS$ marks where
    // the joined list goes.
    const std::string rows = "MANU_INCOME_D;[makes $GOODS$];x\nOR;or;x\nwool;Wool;x\ncloth;Cloth;x\nsilk;Silk;x\n";
    CMemoryBuffer buffer(rows.data(), rows.size());
    InitTextDatabase(buffer, 1);
    Load("three = { onmap = yes manufactory = { wool cloth silk } }\n"
         "two = { onmap = yes manufactory = { wool cloth } }\none = { onmap = yes manufactory = { silk } }\n",
         "wool = { }\ncloth = { }\nsilk = { }\n");
    // Builds the expected form of one good: its localised name between the yellow and the normal
    // colour codes.
    auto good = [](const char* name) { return std::string(ColourYellow) + name + ColourNormal; };
    struct Case { const char* building; std::string goods; };
    for (const auto& c : std::initializer_list<Case>{{"three", good("Wool") + ", " + good("Cloth") + " or " + good("Silk")},
                                                     {"two", good("Wool") + " or " + good("Cloth")},
                                                     {"one", good("Silk")}}) {
        const std::string text = Building(c.building).GetValuesText();
        EXPECT_EQ(text.substr(0, text.find('\n')), "[makes " + c.goods + "]") << c.building;
    }
    // The text database is global, so it is taken away again; otherwise later tests would see
    // these texts instead of bare keys. The checks above are all EXPECT, so a failed one still
    // gets here.
    SetTextDatabase(nullptr);
}

TEST_F(BuildingsAndGoods, ClassifyBuildings) {
    struct Case { const char* block; bool fort; bool economy; bool military; };
    // The rows pin the limits: a fort level must exceed 0.020, so 0.021 counts and 0.020 does not.
    // A negative revolt risk makes an economy building. In the last row, "onmap" keeps a building
    // out of both the economy and the military class, although it still counts as a fort.
    for (auto c : std::initializer_list<Case>{
             {"fort_level = 0.021", true, false, true},
             {"fort_level = 0.020", false, false, false},
             {"local_revolt_risk = -0.001", false, true, false},
             {"population_growth = 0.001", false, false, false},
             {"direct_tax_percentage = 0.002", false, true, false},
             {"ship_recruit_speed = 0.002", false, false, true},
             {"onmap = yes fort_level = 1 local_tax_modifier = 1", true, false, false}}) {
        // Every round loads its own "b", and the checks look it up again by name, so no reference
        // from an earlier round is used.
        Load(std::string("b = { ") + c.block + " }\n", "");
        EXPECT_EQ(Building("b").IsFort(), c.fort) << c.block;
        EXPECT_EQ(Building("b").IsEconomyBuilding(), c.economy) << c.block;
        EXPECT_EQ(Building("b").IsMilitaryBuilding(), c.military) << c.block;
    }
}

TEST_F(BuildingsAndGoods, ReadGoodsAndReportUnknownKeys) {
    Load("shipyard = { }\n",
         "gold = { goldtype = yes base_price = 10 color = { 255 215 0 } }\n"
         "sugar = { plantation = yes goldtype = maybe shipyard = 0.01 shipyard = 0.02 nonsense = 3\n"
         "          min_demand = 0.3 }\n");
    const CTradeGoods& gold = Goods("gold");
    const CTradeGoods& sugar = Goods("sugar");
    EXPECT_TRUE(gold.IsGoldType());
    // "maybe" does not set the flag; the block is read on regardless.
    EXPECT_FALSE(sugar.IsGoldType());
    EXPECT_TRUE(sugar.IsPlantation());
    EXPECT_EQ(gold.GetBasePrice().GetRaw(), 10000);
    // Sugar gives no base_price, so this is the default of 1.000.
    EXPECT_EQ(sugar.GetBasePrice().GetRaw(), 1000);
    // This key follows the unknown one in the block, which shows that reading goes on after the
    // error.
    EXPECT_EQ(sugar.GetMinimumDemand().GetRaw(), 300);
    EXPECT_EQ(sugar.GetBuildingDemands().size(), 2u);  // demands of one building accumulate
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "unknown trade-goods command 'nonsense' in file tradegoods.txt"));
    EXPECT_EQ(gold.GetDescription(), "goldDESC");
    EXPECT_EQ(&CTradeGoodsDatabase::GetInstance().GetTradeGoods(0), &CNullTradeGoods::GetInstance());
    EXPECT_TRUE(m_log.Contains(LOG_SETUP, "TradeGoods #1 tag = gold name = gold base_price = 10\n"));
    // Before the first month the price is the base price.
    EXPECT_EQ(gold.GetPrice().GetRaw(), 10000);
}

TEST_F(BuildingsAndGoods, MonthlySupplyDemandAndPrice) {
    Load("mill = { }\n",
         "grain = { base_price = 2 min_demand = 0.5 max_demand = 3 mill = 0.01 war = 0.1 }\n"
         "glut = { min_demand = 0.5 max_demand = 0.4 }\n"
         "sugar = { plantation = yes min_demand = 1 }\n"
         "rum = { plantation = yes plantation_demand = yes min_demand = 0.1 max_demand = 5 }\n");
    CBuilding& mill = Building("mill");
    // The count is cleared first so that exactly 150 mills enter the demand of grain: 150 x 0.01 =
    // 1.5.
    mill.ResetWorldCount();
    for (int i = 0; i < 150; ++i) mill.IncrementWorldCount();
    CTradeGoodsDatabase& goods = CTradeGoodsDatabase::GetInstance();
    // All supplies are cleared before any is added, the null good at index 0 included.
    for (int32_t i = 0; i < goods.GetCount(); ++i) goods.GetTradeGoods(i).ResetSupply();
    for (int i = 0; i < 200; ++i) Goods("sugar").AddSupply(CFixedPoint::FromRaw(1000));
    Goods("rum").AddSupply(CFixedPoint::FromRaw(5000));
    // The demand of war counts the game's active wars.
    DestroyCurrentGameState();
    // The previous state was dropped just before, so wars left by another test cannot add to these
    // two.
    for (int i = 0; i < 2; ++i) GetCurrentGameState().AddWar(std::make_shared<CWar>());
    // All supplies must be in place before this loop, since the demand for rum reads the totals of
    // other goods as well as its own.
    for (int32_t i = 0; i < goods.GetCount(); ++i) goods.GetTradeGoods(i).UpdateDemandAndSupply();
    DestroyCurrentGameState();

    // Nothing produced: the scarce factor 0.010; demand 0.5 + 150 x 0.01 + 2 wars x 0.1.
    EXPECT_EQ(Goods("grain").GetSupplyFactor().GetRaw(), 10);
    EXPECT_EQ(Goods("grain").GetDemand().GetRaw(), 2200);
    // The price is base x (2.000 - factor) x demand, in thousandths with integer division: 2000 x
    // 1990 / 1000 = 3980, then 3980 x 2200 / 1000 = 8756.
    EXPECT_EQ(Goods("grain").GetPrice().GetRaw(), 2000 * 1990 / 1000 * 2200 / 1000);
    // The minimum wins over a smaller maximum.
    EXPECT_EQ(Goods("glut").GetDemand().GetRaw(), 500);
    // 200 provinces clamp the factor at 1.750.
    EXPECT_EQ(Goods("sugar").GetSupplyFactor().GetRaw(), 1750);
    // At the upper clamp a quarter of the base price is left: 1000 x (2000 - 1750) / 1000 = 250,
    // times a demand of 1.000.
    EXPECT_EQ(Goods("sugar").GetPrice().GetRaw(), 250);
    // Plantation demand counts the raw totals of every plantation good, its own included.
    EXPECT_EQ(Goods("rum").GetDemand().GetRaw(), 100 + 2000 + 50);
}
