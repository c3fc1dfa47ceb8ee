// A country's set-up at the start of a new game: the start offset by month, the war exhaustion of the
// months since the last war, the least treasury gain, the technology levels of the start date (two
// levels of one year give no negative investment), duplicate historical ideas, no armies without a
// controlled province and no fleet for a low technology group; the capital check and the difficulty;
// the curia controller's prestige.
#include <gtest/gtest.h>

#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "definitions/idea.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "../map/tradeworld.h"
#include "id/id.h"
#include "diplomacy/papacy.h"
#include "diplomacy/relation.h"
#include "map/ownerarea.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "relations.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;
using definitions_test::ReadFromText;

namespace {

// Table "A" from 1440 to 1470, allowing two ideas from 1450; table "B" whose last two levels share
// the year 1450.
const char* const TechnologyFile =
    "tables = {\n"
    " A = { technology = { average_year = 1440 } technology = { average_year = 1450 allowed_ideas = 2 }\n"
    "       technology = { average_year = 1460 } technology = { average_year = 1470 } }\n"
    " B = { technology = { average_year = 1440 } technology = { average_year = 1450 }\n"
    "       technology = { average_year = 1450 } }\n"
    "}\n"
    "groups = { west = 1.000 low = 0.300 }\n";

class CountryGameStart : public testing::Test {
protected:
    void SetUp() override {
        DestroyCurrentGameState();
        ASSERT_TRUE(CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", TechnologyFile)));
        CIdeaDatabase::GetInstance().Read(
            *ReaderOver("ideas.txt", "crown = { glory = { prestige = 0.010 } faith = { tolerance = 1.000 } }\n"));
        // The countries are made after the tables and ideas, so that they have an entry for each.
        for (const char* code : {"VAL", "OSK"}) CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetupCountries();
        Start("1453.2.1");
        Valdoria().SetTechnologyGroup(Group("west"));
    }
    void TearDown() override {
        DestroyCurrentGameState();
        CCountryDatabase::Release();
        CIdeaDatabase::Release();
        CTechnologyDatabase::Release();
    }
    static void Start(const char* date) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(date))); }
    static CCountryTag Tag(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Valdoria() { return *Tag("VAL").GetCountry(); }
    static const CTechnologyGroup& Group(const char* name) { return *CTechnologyDatabase::GetInstance().FindGroup(name); }
    static const CTechnologyTable& Table(const char* name) { return *CTechnologyDatabase::GetInstance().FindTable(name); }

    CModifierTypes m_types;
};

TEST_F(CountryGameStart, TheStartOffsetCountsFrom1453ByMonth) {
    struct Case {
        const char* date;
        int32_t offset;
    };
    for (const Case& c : std::initializer_list<Case>{{"1453.1.1", -83}, {"1453.2.1", 0}, {"1453.2.28", 0},
                                                     {"1453.3.1", 83}, {"1453.5.1", 250}, {"1453.12.31", 833},
                                                     {"1460.2.1", 7000}, {"1400.1.1", -53083}}) {
        EXPECT_EQ(CCountry::GetStartOffset(CZAMDate(std::string(c.date))), c.offset) << c.date;
    }
}

TEST_F(CountryGameStart, WarExhaustionFollowsTheMonthsSinceTheLastWar) {
    struct Case {
        int64_t months;
        bool atWar;
        int32_t raw;
    };
    for (const Case& c : std::initializer_list<Case>{{59, false, 50}, {60, false, 0}, {0, false, 3000}, {200, false, 0},
                                                     {1, true, 50}, {80, true, 4000}, {200, true, 4000}, {0, true, 0}}) {
        EXPECT_EQ(CCountry::GetStartWarExhaustion(c.months, c.atWar).GetRaw(), c.raw) << c.months << c.atWar;
    }
    // The last day at war with a neighbour, 59 and 60 months before the start of February 1453.
    for (const auto& [lastWar, raw] : std::initializer_list<std::pair<const char*, int32_t>>{{"1448.3.20", 50}, {"1448.2.1", 0}}) {
        CCountry& country = Valdoria();
        country.Reset();
        country.GetRelation(Tag("OSK")).SetLastWarDate(CZAMDate(std::string(lastWar)));
        country.InitForGameStart();
        EXPECT_EQ(country.GetWarExhaustion().GetRaw(), raw) << lastWar;
    }
}

// The curia controller starts with 0.200 prestige more than it would without the curia.
TEST_F(CountryGameStart, TheCuriaControllerStartsWithMorePrestige) {
    CCountry& country = Valdoria();
    CPapacy& papacy = GetCurrentGameState().GetPapacy();
    int32_t prestige[2] = {};
    for (bool curia : {false, true}) {
        papacy.SetController(curia ? Tag("VAL") : Tag("OSK"));
        country.Reset();
        country.InitForGameStart();
        prestige[curia ? 1 : 0] = country.GetPrestige().GetRaw();
    }
    papacy.Reset();
    EXPECT_EQ(prestige[1] - prestige[0], 200);
}

TEST_F(CountryGameStart, AnEmptyTreasuryGainsFiftyAndNoArmyIsRaisedWithoutControlledLand) {
    CCountry& country = Valdoria();
    country.AddOwnedProvince(7);  // owned, but neither controlled nor on a map
    country.InitForGameStart();
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    EXPECT_EQ(treasury, CFixedPoint(50));
    EXPECT_TRUE(country.GetUnits().empty());
    EXPECT_EQ(country.CreateStartingArmies(), CFixedPoint());
    CFixedPoint manpower;
    CFixedPoint maximum;
    country.GetManpower(manpower);
    country.GetMaxManpower(maximum);
    EXPECT_EQ(manpower, maximum);
    // A low technology group builds no fleet either.
    country.SetTechnologyGroup(Group("low"));
    EXPECT_FALSE(country.IsTechGroupValueHigh());
}

TEST_F(CountryGameStart, TechnologyStandsAtTheLastLevelBeforeTheStartWithItsShareAsInvestment) {
    CCountry& country = Valdoria();
    country.InitForGameStart();
    CTechnologyStatus& status = country.GetTechnologyStatus();
    // 1453 lies three tenths of the way from 1450 to 1460.
    EXPECT_EQ(status.GetTableEntry(Table("A")), 1);
    EXPECT_EQ(status.GetInvestment(Table("A")).GetRaw(),
              static_cast<int32_t>(int64_t{300} * status.GetCost(Table("A")).GetRaw() / 1000));
    // The last two levels of "B" share their year: no progress, and no negative investment.
    EXPECT_EQ(status.GetTableEntry(Table("B")), 1);
    EXPECT_EQ(status.GetInvestment(Table("B")), CFixedPoint());
    struct Case {
        int32_t effective, year, next, progress;
    };
    for (const Case& c : std::initializer_list<Case>{{1453000, 1450, 1460, 300}, {1453000, 1450, 1450, 0},
                                                     {1453000, 1460, 1450, 0}, {1450000, 1450, 1460, 0},
                                                     {1460000, 1450, 1460, 1000}}) {
        EXPECT_EQ(CCountry::GetStartTechnologyProgress(c.effective, c.year, c.next), c.progress) << c.year << c.next;
    }
}

TEST_F(CountryGameStart, ADuplicateHistoricalIdeaIsLoggedAndFillsBothSlots) {
    CCountry& country = Valdoria();
    ReadFromText(country, "historical_ideas = { glory glory faith }\n");
    CLogRecorder log;
    country.InitForGameStart();
    const CIdea* glory = CIdeaDatabase::GetInstance().FindIdea("glory");
    // Two slots allowed by the technology of 1450: the third idea waits.
    ASSERT_GE(country.GetIdeas().size(), 2u);
    EXPECT_EQ(country.GetIdeas()[0], glory);
    EXPECT_EQ(country.GetIdeas()[1], glory);
    EXPECT_FALSE(country.HasIdea(*CIdeaDatabase::GetInstance().FindIdea("faith")));
    // Without unit types the missing infantry is logged as well.
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{
                                        "VAL has duplicate historical idea 'glory'\n",
                                        "VAL can not find an infantry sub-unit for its 'west' technology group.\n"}));
}

TEST_F(CountryGameStart, ACountryWithLandAndNoCapitalIsLogged) {
    CCountry& country = Valdoria();
    CLogRecorder log;
    country.CheckCapital();
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    country.AddOwnedProvince(7);
    country.CheckCapital();
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"VAL has NO capital defined.\n"});
}

// The trade world's Valdoria (provinces 1 and 2, its capital 1) with a default infantry.
class CountryStartingArmies : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        InitIdRegistry(0, 0);
        if (!FindSubUnitDefinition("startpikes")) {
            auto pikes = std::make_unique<CSubUnitDefinition>("startpikes", 0);
            ReadFromText(*pikes, "type = infantry");
            GetSubUnitDefinitionRegistry().Register(std::move(pikes));
        }
        BuildOwnerAreas();
    }
    void TearDown() override {
        for (int32_t index = 1; index <= 3; ++index) Country(index).Reset();
        DestroyOwnerAreas();
        CTradeWorld::TearDown();
        ShutdownIdRegistry();
    }
};

TEST_F(CountryStartingArmies, TheCapitalRaisesAShareOfTheManpowerAsRegiments) {
    CCountry& country = Country(1);
    for (int32_t id : {1, 2}) Province(id).SetBaseTax(CFixedPoint(40), false);
    struct Case {
        const char* infantry;
        int32_t manpower;
        int32_t regiments;  // at peace a third of the manpower (0.330) + 1, whole
    };
    for (const Case& c : std::initializer_list<Case>{{"startpikes", 10, 4}, {"startpikes", 1, 1}, {"", 10, 0}}) {
        while (!country.GetUnits().empty()) {
            std::unique_ptr<CUnit> removed = country.RemoveUnit(*country.GetUnits().front());
            if (removed->GetLocation()) removed->GetLocation()->ForgetUnit(removed.get());
        }
        ReadFromText(country, std::string("infantry = \"") + c.infantry + "\"\n");
        country.SetManpower(CFixedPoint(c.manpower));
        ASSERT_GE(country.GetLandForceLimit().ToInt(), 4);
        const CFixedPoint used = country.CreateStartingArmies();
        // Each regiment takes 0.400 of the manpower; one army stands in the capital all the same.
        EXPECT_EQ(used, CFixedPoint::FromRaw(400 * c.regiments)) << c.infantry << c.manpower;
        ASSERT_EQ(country.GetUnits().size(), 1u) << c.infantry << c.manpower;
        const CUnit& army = *country.GetUnits()[0];
        EXPECT_TRUE(army.IsArmy());
        EXPECT_EQ(army.GetLocation(), &Province(1));
        EXPECT_EQ(army.GetSubUnitCount(), c.regiments);
        for (const auto& regiment : army.GetSubUnits())
            EXPECT_EQ(regiment->GetDefinition(), FindSubUnitDefinition("startpikes"));
    }
}

TEST_F(CountryStartingArmies, RelationValuesAddUpTheTiesBetweenTheTwo) {
    CCountry& country = Country(1);
    const CZAMDate since(std::string("1440.1.1"));
    struct Case {
        const char* what;
        int32_t kind;  // -1 none
        int32_t bonus;
    };
    // A standing casus belli (-60) and a war two years ago (-100) keep the sums inside the bounds.
    country.GetRelation(Tag(2)).SetStandingCasusBelli(true);
    country.GetRelation(Tag(2)).SetLastWarDate(CZAMDate(std::string("1448.6.1")));
    int32_t base = 0;
    for (const Case& c : std::initializer_list<Case>{{"none", -1, 0},
                                                     {"alliance", KEYWORD_ALLIANCE, 125},
                                                     {"marriage", KEYWORD_ROYAL_MARRIAGE, 50},
                                                     {"overlord", KEYWORD_VASSAL, 100},
                                                     {"union", KEYWORD_UNION, 200}}) {
        const std::shared_ptr<CRelation> relation = c.kind >= 0 ? AddRelation(c.kind, Tag(1), Tag(2), since) : nullptr;
        country.InitForGameStart();
        const int32_t value = country.GetRelation(Tag(2)).GetValue().ToInt();
        if (c.kind < 0) {
            base = value;
            // Religion, culture and government alike (+110) less the casus belli and the truce.
            EXPECT_EQ(base, 110 - 60 - 100);
        }
        EXPECT_EQ(value, base + c.bonus) << c.what;
        // Every country with land has an open market with it, itself included.
        EXPECT_TRUE(country.GetRelation(Tag(2)).HasOpenMarket()) << c.what;
        EXPECT_TRUE(country.GetRelation(Tag(1)).HasOpenMarket()) << c.what;
        RemoveAllRelations();
    }
}

TEST_F(CountryStartingArmies, OnlyAHighTechnologyGroupPutsAFleetToSea) {
    if (!FindSubUnitDefinition("startcog")) {
        auto cog = std::make_unique<CSubUnitDefinition>("startcog", 0);
        ReadFromText(*cog, "type = transport");
        GetSubUnitDefinitionRegistry().Register(std::move(cog));
    }
    // New groups: no country may keep a group of the released database.
    for (int32_t index = 1; index <= 3; ++index) Country(index).SetTechnologyGroup(CNullTechnologyGroup::GetInstance());
    CTechnologyDatabase::Release();
    CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "groups = { high = 1.000 low = 0.300 }\n"));
    CCountry& country = Country(1);
    Province(1).CreatePort(5);
    struct Case {
        const char* group;
        size_t navies;
    };
    for (const Case& c : std::initializer_list<Case>{{"low", 0}, {"high", 1}}) {
        ReadFromText(country, "transport = startcog\n");
        country.SetTechnologyGroup(*CTechnologyDatabase::GetInstance().FindGroup(c.group));
        country.InitForGameStart();
        size_t navies = 0;
        for (const auto& unit : country.GetUnits()) {
            if (!unit->IsNavy()) continue;
            ++navies;
            EXPECT_EQ(unit->GetLocation(), &Province(1)) << c.group;
            ASSERT_GE(unit->GetSubUnitCount(), 1) << c.group;
            EXPECT_EQ(unit->GetSubUnits()[0]->GetDefinition(), FindSubUnitDefinition("startcog")) << c.group;
        }
        EXPECT_EQ(navies, c.navies) << c.group;
    }
    country.SetTechnologyGroup(CNullTechnologyGroup::GetInstance());
}

}  // namespace
