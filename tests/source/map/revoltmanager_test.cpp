// Revolts on the test map: one draw per controlled province against the revolt risk (computer and
// human ranges, the bonus), the rebel army with its size, cavalry share, ids and log line, no army
// without core unit types; defection on the 1095th day with its scores (ties keep the earlier
// neighbour, a rebel-held neighbour and the annex rule bar a country); rebel independence strictly
// after the wait, with its war, or forced without; the break-up of a country at peace.
#include "map/revoltmanager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "diplomacy/war.h"
#include "id/id.h"
#include "logrecorder.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "provinceworld.h"
#include "random/random.h"
#include "randomdraws.h"

namespace {

constexpr int32_t RandomSeed = 4711;

class Revolts : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        m_rebels = CCountryDatabase::GetInstance().AddCountry("REB");
        m_pikes = MakeType("pikes", "infantry");
        m_knights = MakeType("knights", "cavalry");
        m_cannon = MakeType("cannon", "artillery");
        // Military defines 13 and 14: infantry 9.000, cavalry 21.000.
        std::string list;
        for (int32_t index = 0; index < 13; ++index)
            list += std::to_string(CDefines::GetInstance().GetMilitary(index).GetRaw() / 1000.0) + " ";
        definitions_test::ReadFromText(CDefines::GetInstance(), "military = { " + list + "9.000 21.000 }");
        CMessageHandler::GetInstance().ReadMessageTypes(database_test::ReaderOver(
            "messagetypes.txt", ReadTestFile(std::string(OSTREL_DATA) + "/interface/messagetypes.txt")));
    }
    void TearDown() override {
        CMessageHandler::Release();
        CDefines::Release();
        CProvinceWorld::TearDown();
        ShutdownIdRegistry();
    }
    std::unique_ptr<CSubUnitDefinition> MakeType(const char* name, const char* category) {
        auto type = std::make_unique<CSubUnitDefinition>(name, 0);
        definitions_test::ReadFromText(*type, std::string("type = ") + category);
        return type;
    }
    CCountry& Rebels() const { return *m_rebels.GetCountry(); }
    // A city of the country with base tax 3.500 and manpower 1.800, a core of the country that fields
    // pikes and knights.
    void MakeCity(int32_t id, const CCountryTag& owner, const CCountryTag& core) {
        CProvince& province = Province(id);
        province.SetOwnerAndController(owner, Date("1440.1.1"), false);
        province.SetBaseTax(CFixedPoint::FromRaw(3'500), false);
        province.SetManpower(CFixedPoint::FromRaw(1'800), false);
        province.SetCitySize(CFixedPoint(1000), false, false);
        province.AddCore(core, false);
        province.GetModifier().Reset();  // the revolt risk is the base value alone
        core.GetCountry()->SetPreferredUnit(_TYPE_INFANTRY_, *m_pikes);
        core.GetCountry()->SetPreferredUnit(_TYPE_CAVALRY_, *m_knights);
    }
    // The rebels take the province on the date (recorded in its history).
    void RebelsTake(int32_t id, const char* date) { Province(id).SetController(m_rebels, Date(date), true); }
    static CZAMDate Date(const char* text) { return CZAMDate(std::string(text)); }
    static CZAMDate DaysAfter(const char* text, int32_t days) {
        CZAMDate date = Date(text);
        date.AddDays(days);
        return date;
    }
    // Starts the generator where the next draws modulo `modulus` are the values.
    static void NextDraws(const std::vector<int>& values, int modulus) {
        const int32_t count = FindRandomCallCount(RandomSeed, values, modulus);
        ASSERT_GE(count, 0);
        StartRandomAt(RandomSeed, count);
    }
    static std::vector<std::string> PostedTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        return types;
    }

    CCountryTag m_rebels;
    std::unique_ptr<CSubUnitDefinition> m_pikes;
    std::unique_ptr<CSubUnitDefinition> m_knights;
    std::unique_ptr<CSubUnitDefinition> m_cannon;
    CRandomState m_random;
};

TEST_F(Revolts, EveryControlledProvinceDrawsOnceAndAFailedRollRaisesRebels) {
    for (int32_t id : {2, 3, 4}) MakeCity(id, Tag(1), Tag(1));
    Province(2).SetRevoltRisk(CFixedPoint(5), false);
    SetUnitObjectIdCounter(100);
    NextDraws({4}, 3000);  // provinces 3 and 4 have no revolt risk
    CLogRecorder log;
    SetRandomLogging(true);
    CRevoltManager::GetInstance().RollProvinceRevolts(Country(1), 0);
    SetRandomLogging(false);

    // Three draws, one revolt: base tax 3.500 and manpower 1.800 make size 4.
    // The naming of the regiments traces its search as well ("no failed localisation", "Used ...").
    std::vector<std::string> lines;
    std::vector<std::string> naming;
    for (const std::string& line : log.Lines(LOG_RANDOM))
        (line.rfind("Random called from", 0) == 0 || line.rfind("Revolt in", 0) == 0 ? lines : naming).push_back(line);
    EXPECT_NE(std::find(naming.begin(), naming.end(), "Used 1st " + Province(2).GetName() + " Regiment\n"), naming.end());
    EXPECT_NE(std::find(naming.begin(), naming.end(), "no failed localisation\n"), naming.end());
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i : {0u, 2u, 3u}) EXPECT_EQ(lines[i].rfind("Random called from 27 ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[1], "Revolt in " + Province(2).GetName() + ", " + Country(1).GetName() + " 101 40 size: 4\n");

    ASSERT_EQ(Rebels().GetUnits().size(), 1u);
    const CUnit& army = *Rebels().GetUnits().front();
    EXPECT_EQ(army.GetLocation(), &Province(2));
    EXPECT_TRUE(Province(2).GetUnits().Contains(const_cast<CUnit*>(&army)));
    EXPECT_EQ(CCombatManager::GetInstance().GetLastArrival(), (SUnitArrival{army.GetObjectId(), 2}));
    // Infantry 9 and cavalry 21: share 0.3, so regiments 0 and 1 (below 1.2) are cavalry.
    CFixedPoint morale;
    Rebels().GetLandMorale(morale);
    std::vector<const CSubUnitDefinition*> types;
    std::vector<uint32_t> ids{army.GetObjectId().id};
    for (const auto& regiment : army.GetSubUnits()) {
        types.push_back(regiment->GetDefinition());
        ids.push_back(regiment->GetObjectId().id);
        EXPECT_EQ(regiment->GetHome(), &Province(2));
        EXPECT_EQ(regiment->GetMorale(), morale);
        EXPECT_EQ(regiment->GetOwner(), m_rebels);
        EXPECT_EQ(CReferenceObject::FindById(regiment->GetObjectId()), static_cast<const CReferenceObject*>(regiment.get()));
    }
    EXPECT_EQ(types, (std::vector<const CSubUnitDefinition*>{m_knights.get(), m_knights.get(), m_pikes.get(), m_pikes.get()}));
    EXPECT_EQ(ids, (std::vector<uint32_t>{101, 102, 103, 104, 105}));
    EXPECT_EQ(CReferenceObject::FindById(army.GetObjectId()), static_cast<const CReferenceObject*>(&army));
    // The computer plays AAA here: no message, no sound.
    EXPECT_TRUE(PostedTypes().empty());
}

TEST_F(Revolts, TheRollComparesTheDrawWithTheBonusAndTheRisk) {
    struct Case {
        bool human;
        int draw;       // the draw modulo 1000 (human) or 3000 (computer)
        int32_t risk;   // raw effective revolt risk
        int32_t bonus;
        bool revolt;
    };
    GetCurrentGameState().SetupCountries();
    for (const Case& c : std::initializer_list<Case>{
             {false, 4, 5'000, 0, true}, {false, 5, 5'000, 0, false}, {true, 4, 5'000, 0, true},
             {true, 5, 5'000, 0, false}, {false, 0, 900, 0, false}, {false, 0, 900, 1, true},
             {false, 0, 5'000, -10, false}, {false, 14, 5'000, 10, true}}) {
        Rebels().Reset();
        GetCurrentGameState().SetController(Tag(1), c.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        MakeCity(2, Tag(1), Tag(1));
        Province(2).SetRevoltRisk(CFixedPoint::FromRaw(c.risk), false);
        NextDraws({c.draw}, c.human ? 1000 : 3000);
        CRevoltManager::GetInstance().RollProvinceRevolts(Country(1), c.bonus);
        EXPECT_EQ(Rebels().GetUnits().size(), c.revolt ? 1u : 0u) << c.human << " " << c.draw << " " << c.bonus;
    }
}

TEST_F(Revolts, AProvinceWithoutCoreUnitTypesRaisesNoRebels) {
    CLogRecorder log;
    Province(2).SetOwnerAndController(Tag(1), Date("1440.1.1"), false);
    CRevoltManager::GetInstance().CreateRevolt(Province(2), 3);  // no cores at all
    Country(2).SetPreferredUnit(_TYPE_ARTILLERY_, *m_cannon);
    Province(2).AddCore(Tag(2), false);
    CRevoltManager::GetInstance().CreateRevolt(Province(2), 3);  // artillery only
    EXPECT_TRUE(Rebels().GetUnits().empty());
    EXPECT_TRUE(Province(2).GetUnits().IsEmpty());

    // Size 0 gives one regiment; a size beyond the cap is cut (logged).
    Country(2).SetPreferredUnit(_TYPE_CAVALRY_, *m_knights);
    CRevoltManager::GetInstance().CreateRevolt(Province(2), 0);
    CRevoltManager::GetInstance().CreateRevolt(Province(2), INT32_MAX);
    ASSERT_EQ(Rebels().GetUnits().size(), 2u);
    EXPECT_EQ(Rebels().GetUnits()[0]->GetSubUnitCount(), 1);
    EXPECT_EQ(Rebels().GetUnits()[1]->GetSubUnitCount(), CRevoltManager::MaxRevoltSize);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
}

TEST_F(Revolts, TheLocalPlayersRevoltIsAnnounced) {
    MakeCity(2, Tag(1), Tag(1));
    GetCurrentGameState().SetPlayerTag(Tag(1));
    // Unfortified, the province falls to the rebels at once: lost, and no longer the player's to warn.
    CRevoltManager::GetInstance().CreateRevolt(Province(2), 2);
    EXPECT_EQ(PostedTypes(), std::vector<std::string>{"PROVINCELOST"});
    EXPECT_EQ(Province(2).GetController(), Rebels().GetTag());
    CMessageHandler::GetInstance().ClearPostedMessages();
    // A fort holds out: the rebels besiege it ("SIEGEUS") and the player hears of the revolt.
    MakeCity(3, Tag(1), Tag(1));
    Province(3).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    CRevoltManager::GetInstance().CreateRevolt(Province(3), 2);
    ASSERT_EQ(PostedTypes(), (std::vector<std::string>{"SIEGEUS", "REVOLT"}));
    const CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().back();
    EXPECT_EQ(message.GetParameter("PROV"), Province(3).GetName());
    EXPECT_EQ(message.GetParameter("MESSENGER"), "Marshal");
    EXPECT_EQ(message.GetParameter("COUNTRY"), Country(1).GetName());
}

// The land neighbours of province 2 in the order of its adjacencies.
std::vector<int32_t> LandNeighbours(const CProvince& province) {
    std::vector<int32_t> ids;
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.neighbour >= 1 && adjacency.neighbour <= 4) ids.push_back(adjacency.neighbour);
    }
    return ids;
}

TEST_F(Revolts, ARebelProvinceDefectsOnTheDayTheWaitEnds) {
    // Province 2 of CCC, held by rebels; its two land neighbours belong to AAA and BBB and know it.
    const std::vector<int32_t> neighbours = LandNeighbours(Province(2));
    ASSERT_EQ(neighbours.size(), 2u);
    enum { Nothing, FirstWins, SecondWins };
    enum { Plain, FirstHeldByRebels, SecondAcceptsCulture, FirstAtWarWithOwner };
    struct Case {
        const char* what;
        int32_t days;  // after the rebels took the province
        int situation;
        int outcome;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a day early", 1094, Plain, Nothing},
             {"a tie keeps the earlier neighbour", 1095, Plain, FirstWins},
             {"the first neighbour held by rebels", 1095, FirstHeldByRebels, SecondWins},
             {"the second's accepted culture", 1095, SecondAcceptsCulture, SecondWins},
             {"the first at war with the owner", 1095, FirstAtWarWithOwner, SecondWins}}) {
        TearDown();
        std::filesystem::remove_all("map");
        SetUp();
        const auto war = std::make_shared<CWar>();
        Province(2).SetOwnerAndController(Tag(3), Date("1440.1.1"), false);
        Province(2).SetCulture(Culture("oskari"), false);
        Province(neighbours[0]).SetOwnerAndController(Tag(1), Date("1440.1.1"), false);
        Province(neighbours[1]).SetOwnerAndController(Tag(2), Date("1440.1.1"), false);
        for (int32_t index : {1, 2}) Province(2).Discover(Tag(index), Date("1440.1.1"), false, false);
        RebelsTake(2, "1450.1.1");
        switch (c.situation) {
            case FirstHeldByRebels: RebelsTake(neighbours[0], "1450.1.1"); break;
            case SecondAcceptsCulture: Country(2).AddAcceptedCulture(Culture("oskari")); break;
            case FirstAtWarWithOwner: Country(1).GetRelation(Tag(3)).SetWar(war); break;
            default: break;
        }
        GetCurrentGameState().SetCurrentDate(DaysAfter("1450.1.1", c.days));
        CRevoltManager::GetInstance().CheckDefection(Province(2));
        const CCountryTag expected = c.outcome == FirstWins ? Tag(1) : c.outcome == SecondWins ? Tag(2) : Tag(3);
        EXPECT_EQ(Province(2).GetOwner(), expected) << c.what;
        if (c.outcome == Nothing) continue;
        EXPECT_EQ(Province(2).GetController(), expected) << c.what;
        EXPECT_TRUE(Country(3).GetRelation(expected).HasCasusBelli()) << c.what;
    }
}

TEST_F(Revolts, TheAnnexRuleBarsACountry) {
    // AAA scores 35 + 10 + 20 against BBB's 10 + 20 + 10, unless AAA's faith has the annex flag and
    // the province's has not.
    struct Case {
        const char* first;
        const char* province;
        int32_t winner;
    };
    for (const Case& c : std::initializer_list<Case>{{"moon", "solar", 1}, {"sun", "solar", 2}, {"sun", "sun", 1}}) {
        TearDown();
        std::filesystem::remove_all("map");
        SetUp();
        CReligionDatabase::Release();
        CReligionDatabase::GetInstance().Load(*database_test::ReaderOver(
            "religion.txt", "solarian = { solar = { color = { 1 2 3 } } moon = { color = { 3 2 1 } }\n"
                            "             sun = { color = { 1 2 4 } annex = yes } }\n"));
        const std::vector<int32_t> neighbours = LandNeighbours(Province(2));
        Province(2).SetOwnerAndController(Tag(3), Date("1440.1.1"), false);
        Province(2).SetReligion(Religion(c.province), false);
        Province(2).SetCulture(Culture("oskari"), false);
        Province(2).AddCore(Tag(1), false);
        Province(neighbours[0]).SetOwnerAndController(Tag(1), Date("1440.1.1"), false);
        Province(neighbours[1]).SetOwnerAndController(Tag(2), Date("1440.1.1"), false);
        Country(1).SetReligion(Religion(c.first));
        Country(1).AddAcceptedCulture(Culture("oskari"));
        Country(2).SetReligion(Religion(c.province));
        for (int32_t index : {1, 2}) Province(2).Discover(Tag(index), Date("1440.1.1"), false, false);
        RebelsTake(2, "1450.1.1");
        GetCurrentGameState().SetCurrentDate(DaysAfter("1450.1.1", 2000));
        CRevoltManager::GetInstance().CheckDefection(Province(2));
        EXPECT_EQ(Province(2).GetOwner(), Tag(c.winner)) << c.first << " " << c.province;
    }
}

TEST_F(Revolts, RebelCitiesBecomeTheirCoreCountryAfterTheWait) {
    // AAA owns the cities 2 and 3 (cores of CCC, which owns nothing) and its capital 4.
    MakeCity(2, Tag(1), Tag(3));
    MakeCity(3, Tag(1), Tag(3));
    MakeCity(4, Tag(1), Tag(1));
    Country(1).SetCapitalId(4);
    RebelsTake(2, "1450.1.1");
    RebelsTake(3, "1450.1.1");
    CRevoltManager::GetInstance().CreateRevolt(Province(2), 2);
    ASSERT_EQ(Rebels().GetUnits().size(), 1u);
    CUnit* rebelArmy = Rebels().GetUnits().front().get();

    GetCurrentGameState().SetCurrentDate(DaysAfter("1450.1.1", 1095));
    CRevoltManager::GetInstance().CheckRebelIndependence(Country(1), false);
    EXPECT_EQ(Province(2).GetOwner(), Tag(1));  // not strictly after the wait yet

    GetCurrentGameState().SetCurrentDate(DaysAfter("1450.1.1", 1096));
    CRevoltManager::GetInstance().CheckRebelIndependence(Country(1), false);
    for (int32_t id : {2, 3}) {
        EXPECT_EQ(Province(id).GetOwner(), Tag(3)) << id;
        EXPECT_EQ(Province(id).GetController(), Tag(3)) << id;
    }
    EXPECT_EQ(Country(1).GetOwnedProvinces(), std::vector<int32_t>{4});
    EXPECT_EQ(rebelArmy->GetOwner(), Tag(3));
    EXPECT_TRUE(Rebels().GetUnits().empty());
    EXPECT_TRUE(Country(1).GetRelation(Tag(3)).HasCasusBelli());
    const CWar* war = Country(3).GetRelation(Tag(1)).GetWar();
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetAttackers(), std::vector<CCountryTag>{Tag(3)});
    // Named as a revolution of the sample world's texts.
    EXPECT_EQ(war->GetName(), Country(3).GetName() + " War of Independence");
    EXPECT_EQ(PostedTypes(), std::vector<std::string>{"INDEPENDANCE"});
    const CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().front();
    EXPECT_EQ(message.GetParameter("ACTOR"), Country(3).GetName());
    EXPECT_EQ(message.GetParameter("OPRESSOR"), Country(1).GetName());
}

TEST_F(Revolts, ForcedIndependenceNeedsNoWaitAndStartsNoWar) {
    MakeCity(2, Tag(1), Tag(3));
    RebelsTake(2, "1450.1.1");
    GetCurrentGameState().SetCurrentDate(Date("1450.1.2"));
    CRevoltManager::GetInstance().CheckRebelIndependence(Country(1), true);
    EXPECT_EQ(Province(2).GetOwner(), Tag(3));
    EXPECT_FALSE(Country(3).GetRelation(Tag(1)).IsAtWar());
    EXPECT_FALSE(Country(1).GetRelation(Tag(3)).HasCasusBelli());
}

// The walk passes over the provinces that rebels do not hold, before and after the one they hold.
TEST_F(Revolts, IndependenceFindsTheRebelCityAmongTheOthers) {
    MakeCity(2, Tag(1), Tag(1));
    MakeCity(3, Tag(1), Tag(3));
    MakeCity(4, Tag(1), Tag(1));
    RebelsTake(3, "1450.1.1");
    ASSERT_EQ(Country(1).GetOwnedProvinces(), (std::vector<int32_t>{2, 3, 4}));
    GetCurrentGameState().SetCurrentDate(Date("1450.1.2"));
    CRevoltManager::GetInstance().CheckRebelIndependence(Country(1), true);
    EXPECT_EQ(Province(3).GetOwner(), Tag(3));
    EXPECT_EQ(Country(1).GetOwnedProvinces(), (std::vector<int32_t>{2, 4}));
    // Nothing for a country whose provinces rebels do not hold.
    CRevoltManager::GetInstance().CheckRebelIndependence(Country(1), true);
    EXPECT_EQ(Country(1).GetOwnedProvinces(), (std::vector<int32_t>{2, 4}));
}

TEST_F(Revolts, ACountryAtPeaceMostlyHeldByRebelsBreaksUp) {
    // AAA's two cities are held by rebels and nobody else has a core on them.
    MakeCity(2, Tag(1), Tag(1));
    MakeCity(3, Tag(1), Tag(1));
    RebelsTake(2, "1450.1.1");
    RebelsTake(3, "1450.1.1");
    Country(1).UpdateProvinceStatistics();
    ASSERT_EQ(Country(1).GetNumRebelHeldProvinces(), 2);
    ASSERT_EQ(Country(1).GetNumControlledCities(), 0);
    GetCurrentGameState().SetPlayerTag(Tag(1));
    GetCurrentGameState().SetCurrentDate(Date("1450.2.1"));
    CRevoltManager::GetInstance().CheckRevolts(Country(1));
    for (int32_t id : {2, 3}) EXPECT_EQ(Province(id).GetController(), Tag(1)) << id;
    EXPECT_EQ(Country(1).GetNumRebelHeldProvinces(), 0);
    EXPECT_EQ(PostedTypes(), (std::vector<std::string>{"BREAKCOUNTRY", "NEWMON"}));
    CFixedPoint stability;
    Country(1).GetStability(stability);
    EXPECT_EQ(stability, CFixedPoint(3));

    // The rebels themselves never roll.
    const int32_t before = GetRandomCallCount();
    CRevoltManager::GetInstance().CheckRevolts(Rebels());
    EXPECT_EQ(GetRandomCallCount(), before);
}

}  // namespace
