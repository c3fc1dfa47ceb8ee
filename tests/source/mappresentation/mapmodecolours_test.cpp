// The map modes' colours on the test map's four land provinces, owned by AAA (the player), BBB and
// CCC: 1 AAA's core, 2 AAA's but held by BBB, 3 BBB's with a core of AAA, 4 nobody's.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../map/provinceworld.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"

namespace {

using TColours = std::pair<uint32_t, uint32_t>;  // primary, secondary

constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t Grey = 0xFF7F7F7F;
constexpr uint32_t Undiscovered = 0x66666666;
constexpr uint32_t Unowned = 0x99999999;
constexpr uint32_t OwnGreen = 0xFF00E500;

class MapModeColours : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        GetCurrentGameState().SetupCountries();
        Country(1).SetColor(CColor(1, 0, 0, 1));
        Country(2).SetColor(CColor(0, 0, 1, 1));
        Country(3).SetColor(CColor(1, 1, 0, 1));
        const CZAMDate date(std::string("1450.1.1"));
        Province(1).SetOwnerAndController(Tag(1), date, false);
        Province(1).AddCore(Tag(1), false);
        Province(2).SetOwnerAndController(Tag(1), date, false);
        Province(2).SetController(Tag(2), date, false);
        Province(3).SetOwnerAndController(Tag(2), date, false);
        Province(3).AddCore(Tag(1), false);
        GetCurrentGameState().SetPlayerTag(Tag(1));
        m_graphicalMap.Init(nullptr, &m_graphics, *m_map);
    }

    // The two colours of the land provinces 1 to 4 after the mode's pass.
    std::vector<TColours> Colours(int32_t mode) {
        m_graphicalMap.ShowMapMode(mode);
        std::vector<TColours> colours;
        for (int32_t id = 1; id <= 4; ++id) {
            const SProvinceGraphics& record = *m_graphicalMap.GetProvinceObject(id);
            colours.emplace_back(record.primaryColour, record.secondaryColour);
        }
        return colours;
    }

    CGraphicalMap m_graphicalMap;
};

TEST_F(MapModeColours, EachModeColoursTheProvinces) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<TColours> expected;
    };
    // BBB fights beside the player; the null country (the unowned province's owner) refuses it trade;
    // AAA is emperor, BBB an elector, the unowned 4 in the empire.
    Country(2).GetRelation(Tag(1)).SetWarAlly(true);
    CCountryDatabase::GetInstance().GetCountry(0)->GetRelation(Tag(1)).SetTradeRefusal(true);
    GetCurrentGameState().GetEmpire().SetEmperor(Tag(1), false);
    GetCurrentGameState().GetEmpire().AddElector(Tag(2), false);
    Province(4).AddToEmpire(false);
    for (const Case& c : std::initializer_list<Case>{
             {"political: occupation stripes, grey unowned", MAP_MODE_POLITICAL,
              {{Red, Red}, {Red, Blue}, {Blue, Blue}, {Unowned, Unowned}}},
             {"empire: emperor, elector, member", MAP_MODE_EMPIRE,
              {{0xFF00CC00, 0xFF00CC00}, {0xFF00CC00, 0xFF00CC00}, {0xFF009900, 0xFF009900}, {0xFF004C00, 0xFF004C00}}},
             {"trade: the null country's embargo", MAP_MODE_TRADE,
              {{Grey, Grey}, {Grey, Grey}, {Grey, Grey}, {Grey, 0xFF333333}}},
             {"diplomatic: own non-core striped, foreign core green-striped", MAP_MODE_DIPLOMATIC,
              {{OwnGreen, OwnGreen}, {OwnGreen, Undiscovered}, {0xFF00CCE5, OwnGreen}, {Grey, Grey}}},
         }) {
        EXPECT_EQ(Colours(c.mode), c.expected) << c.name;
    }
    // Without an emperor (the null tag) an unowned province outside the empire is grey, not the
    // emperor's green.
    Province(4).RemoveFromEmpire(false);
    GetCurrentGameState().GetEmpire().SetEmperor(CCountryTag(), false);
    EXPECT_EQ(Colours(MAP_MODE_EMPIRE)[3], TColours(Grey, Grey));
    // The owner colouring is the political one without terra incognita.
    m_graphicalMap.GetProvinceManager().ColourByOwner();
    EXPECT_EQ(m_graphicalMap.GetProvinceObject(2)->secondaryColour, Blue);
    EXPECT_EQ(m_graphicalMap.GetProvinceObject(4)->primaryColour, Unowned);
}

TEST_F(MapModeColours, DiplomaticColoursFollowTheRelationToThePlayer) {
    struct Case {
        const char* name;
        void (*set)(CDiplomacyStatus&);
        uint32_t colour;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"none", [](CDiplomacyStatus&) {}, Grey},
             {"war ally", [](CDiplomacyStatus& status) { status.SetWarAlly(true); }, 0xFF00CCE5},
         }) {
        CDiplomacyStatus& status = Country(3).GetRelation(Tag(1));
        status = CDiplomacyStatus();
        c.set(status);
        Province(4).SetOwnerAndController(Tag(3), CZAMDate(std::string("1450.1.1")), false);
        EXPECT_EQ(Colours(MAP_MODE_DIPLOMATIC)[3], TColours(c.colour, c.colour)) << c.name;
    }
}

// The passes read the statuses as the countries hold them: they make no status and tag none, also for
// a player's tag past every country's statuses. An owner's own refusal stripes its provinces.
TEST_F(MapModeColours, ThePassesLeaveTheCountriesStatusesAsTheyFoundThem) {
    Country(2).GetRelation(Tag(1)).SetTradeRefusal(true);
    // Each country's statuses: their number and the index of the tag each holds.
    const auto statuses = [] {
        std::vector<std::vector<int32_t>> tags;
        const CCountryDatabase& countries = CCountryDatabase::GetInstance();
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            tags.emplace_back();
            for (const CDiplomacyStatus& status : countries.GetCountry(index)->GetRelations())
                tags.back().push_back(status.GetTag().GetIndex());
        }
        return tags;
    };
    const auto before = statuses();
    EXPECT_EQ(Colours(MAP_MODE_TRADE)[2], TColours(Grey, 0xFF333333));
    EXPECT_EQ(Colours(MAP_MODE_DIPLOMATIC)[2], TColours(Grey, OwnGreen));
    EXPECT_EQ(statuses(), before);
    GetCurrentGameState().SetPlayerTag(CCountryTag("ZZZ", 9999));
    EXPECT_EQ(Colours(MAP_MODE_TRADE)[2], TColours(Grey, Grey));
    EXPECT_EQ(Colours(MAP_MODE_DIPLOMATIC)[2], TColours(Grey, Grey));
    EXPECT_EQ(statuses(), before);
}

// An owner tag that names no country (past the countries, or "XXX") colours a province as if it had
// no owner, in every mode.
TEST_F(MapModeColours, AnOwnerThatNamesNoCountryColoursLikeNone) {
    for (int32_t mode = MAP_MODE_POLITICAL; mode < MAP_MODE_COUNT; ++mode) {
        const TColours unowned = Colours(mode)[3];
        for (const CCountryTag& owner : {CCountryTag("ZZZ", 9999), CCountryTag("XXX", 0)}) {
            Province(4).SetOwnerAndController(owner, CZAMDate(std::string("1450.1.1")), false);
            EXPECT_EQ(Colours(mode)[3], unowned) << mode << owner.GetCode();
            Province(4).SetOwnerAndController(CCountryTag(), CZAMDate(std::string("1450.1.1")), false);
        }
    }
}

// Without a player's country (a spectator) the diplomatic mode has no subject: an unowned province is
// grey, not the subject's own green.
TEST_F(MapModeColours, WithoutAPlayerNoProvinceIsTheSubjects) {
    GetCurrentGameState().SetPlayerTag(CCountryTag());
    const std::vector<TColours> colours = Colours(MAP_MODE_DIPLOMATIC);
    EXPECT_EQ(colours[3], TColours(Grey, Grey));
    for (const TColours& colour : colours) EXPECT_NE(colour.first, OwnGreen);
}

// With terra incognita on, what the player has not discovered is 0x66666666 in every colour mode;
// off, nothing is.
TEST_F(MapModeColours, TerraIncognitaHidesUndiscoveredProvinces) {
    for (int32_t id : {1, 2, 4}) Province(id).Discover(Tag(1), CZAMDate(std::string("1450.1.1")), false, false);
    for (bool on : {true, false}) {
        GetCurrentGameState().SetTerraIncognita(on);
        for (int32_t mode = MAP_MODE_POLITICAL; mode < MAP_MODE_COUNT; ++mode) {
            const std::vector<TColours> colours = Colours(mode);
            EXPECT_EQ(colours[2] == TColours(Undiscovered, Undiscovered), on) << mode;
            EXPECT_NE(colours[0].first, Undiscovered) << mode;
        }
    }
}

TEST_F(MapModeColours, ModesSetTheirValueAndMaskAndShowTheirModels) {
    struct Case {
        int32_t mode;
        const char* key;
        int32_t value;
        uint32_t flags;  // of all render flags set
        bool cities;
    };
    CGraphicalObject city;
    CGraphicalObject goods;
    m_graphicalMap.GetProvinceObject(1)->city = &city;
    m_graphicalMap.GetProvinceObject(1)->tradeGoods = &goods;
    CMapRenderingOptions options;
    options.SetRenderTrees(true);
    options.SetOnMap(true);
    options.SetSimpleWater(false);
    const uint32_t all = options.GetRenderFlags();
    for (const Case& c : std::initializer_list<Case>{
             {MAP_MODE_TERRAIN, "MAPMODE_TER", 0, all, true},
             {MAP_MODE_POLITICAL, "MAPMODE_POL", 2, all & 0xFFBE, true},
             {MAP_MODE_RELIGIOUS, "MAPMODE_REL", 3, all & 0xFFBA, true},
             {MAP_MODE_EMPIRE, "MAPMODE_EMP", 5, all & 0xFFBA, true},
             {MAP_MODE_TRADE, "MAPMODE_TRA", 4, all & 0xFFBA, false},
             {MAP_MODE_DIPLOMATIC, "MAPMODE_DIP", 6, all & 0xFFBA, true},
         }) {
        m_graphicalMap.ClearReplaceRequested();
        m_graphicalMap.ShowMapMode(c.mode);
        SetMapModeRendering(options, c.mode);
        EXPECT_STREQ(GetMapModeInfo(c.mode).nameKey, c.key);
        EXPECT_NE(LocalizeKey(OSTREL_TEXT_SOURCE, c.key), c.key);  // the sample texts name it
        EXPECT_EQ(options.GetModeValue(), c.value) << c.key;
        EXPECT_EQ(options.GetRenderFlags(), c.flags) << c.key;
        EXPECT_EQ(options.GetRenderFlags() & (CMapRenderingOptions::RENDER_TREES | CMapRenderingOptions::RENDER_ON_MAP),
                  c.value == 0 ? all & 0x41 : 0u)
            << c.key;
        EXPECT_EQ(city.IsVisible(), c.cities) << c.key;
        EXPECT_EQ(goods.IsVisible(), !c.cities) << c.key;
        EXPECT_EQ(m_graphicalMap.IsReplaceRequested(), !c.cities) << c.key;
    }
    m_graphicalMap.GetProvinceObject(1)->city = nullptr;
    m_graphicalMap.GetProvinceObject(1)->tradeGoods = nullptr;
}

// The refresh's bits 2 and 4 set the display states: 2 undiscovered under terra incognita, 1 under the
// player's fog of war, else 0; other bits and a player without a country leave them.
TEST_F(MapModeColours, RefreshSetsTheDisplayStates) {
    struct Case {
        uint32_t flags;
        bool player;
        std::vector<int32_t> states;  // of provinces 1 to 3
    };
    GetCurrentGameState().SetTerraIncognita(true);
    GetCurrentGameState().SetFogOfWar(true);
    for (int32_t id : {1, 2}) Province(id).Discover(Tag(1), CZAMDate(std::string("1450.1.1")), false, false);
    Province(2).SetFogOfWar(true);
    for (const Case& c : std::initializer_list<Case>{
             {1 | 8 | 16, true, {7, 7, 7}}, {2, false, {7, 7, 7}}, {2, true, {0, 1, 2}}, {4, true, {0, 1, 2}}}) {
        for (int32_t id = 1; id <= 3; ++id) m_graphicalMap.GetProvinceObject(id)->provinceTemplate->SetVisibility(7);
        GetCurrentGameState().SetPlayerTag(c.player ? Tag(1) : CCountryTag());
        m_graphicalMap.RefreshProvinces(c.flags, {2});
        std::vector<int32_t> states;
        for (int32_t id = 1; id <= 3; ++id)
            states.push_back(m_graphicalMap.GetProvinceObject(id)->provinceTemplate->GetVisibility());
        EXPECT_EQ(states, c.states) << c.flags << c.player;
    }
}

}  // namespace
