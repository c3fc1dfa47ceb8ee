// Picking on the ground of the test map (16 x 8; row 1 reads 1122222333664411) from the map camera
// at its start height, through an 800 x 600 viewport: the screen's centre meets the ground about 28
// pixels ahead of (north of) the target, whose z counts the rows from the south edge: at z -23, row 3.
#include <gtest/gtest.h>

#include <limits>

#include "../map/provinceworld.h"
#include "definitions/settings.h"
#include "graphics/picking.h"
#include "graphics/scene.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/provinceobject.h"
#include "mapview.h"

namespace {

class MapPicking : public CMapTest {
protected:
    // The province id picked at the point with the camera's target there (0 for none) and the out flag.
    // No frame has placed the objects: the ground's pick alone answers the same.
    std::pair<int32_t, bool> Pick(CGraphicalMap& map, SGfxVector2 target, float x, float y) {
        CMapCamera camera(nullptr, &m_settings);
        camera.SetTargetPosition(target.x, target.y);
        CViewport viewport(800, 600);
        viewport.SetCamera(camera);
        map.GetProvinceManager().SetCamera(&camera);
        bool out = false;
        const SProvinceGraphics* record = map.GetProvinceManager().PickProvince(x, y, viewport, out);
        bool groundOut = false;
        EXPECT_EQ(map.GetProvinceManager().PickGround(x, y, viewport, groundOut), record);
        EXPECT_EQ(groundOut, out);
        map.GetProvinceManager().SetCamera(nullptr);
        return {record ? record->provinceObject->GetProvinceId() : 0, out};
    }

    CSettings m_settings;
};

TEST_F(MapPicking, TheGroundNamesTheProvinceUnderThePoint) {
    struct Case {
        const char* name;
        SGfxVector2 target;
        float x, y;
        int32_t province;
    };
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    for (const Case& c : std::initializer_list<Case>{
             {"ahead of the target", {5.5f, -23.0f}, 400, 300, 2},
             {"across the east edge", {17.5f, -23.0f}, 400, 300, 1},
             {"across the west edge", {-3.5f, -23.0f}, 400, 300, 4},
             // A target set off the map, not yet wrapped by a scroll, sees the map as on it.
             {"a target a hundred widths east", {5.5f + 1600.0f, -23.0f}, 400, 300, 2},
             {"a target a hundred widths west", {5.5f - 1600.0f, -23.0f}, 400, 300, 2},
             {"below the map", {5.5f, -60.0f}, 400, 300, 0},
             // Followed backwards, this ray would meet the ground about 446 pixels behind the camera, on the map.
             {"a ray that never reaches the ground", {5.5f, 450.0f}, 400, -100000, 0},
             // A point that is not a number, or far off the screen, picks nothing.
             {"a point that is not a number", {5.5f, -23.0f}, std::numeric_limits<float>::quiet_NaN(), 300, 0},
             {"a point far off the screen", {5.5f, -23.0f}, 1e30f, -1e30f, 0},
             {"a point at infinity", {5.5f, -23.0f}, std::numeric_limits<float>::infinity(), 300, 0},
         }) {
        EXPECT_EQ(Pick(map, c.target, c.x, c.y), std::make_pair(c.province, false)) << c.name;
    }
    // Without a camera nothing is picked.
    bool out = false;
    CViewport viewport(800, 600);
    EXPECT_EQ(map.GetProvinceManager().PickProvince(400, 300, viewport, out), nullptr);
    // Nor through a viewport without size.
    CMapCamera camera(nullptr, &m_settings);
    camera.SetTargetPosition(5.5f, -23.0f);
    CViewport empty(0, 0);
    empty.SetCamera(camera);
    map.GetProvinceManager().SetCamera(&camera);
    EXPECT_EQ(map.GetProvinceManager().PickProvince(0, 0, empty, out), nullptr);
    EXPECT_FALSE(out);
    map.GetProvinceManager().SetCamera(nullptr);
}

// A pixel whose terrain's first colour index is 255 answers none and sets the out flag.
TEST_F(MapPicking, ATerrainOfColour255SetsTheOutFlag) {
    WriteMapFile("terrain.txt", "farmland = { color = { 255 0 } movement_cost = 1.0 }\n"
                                "forest = { color = { 255 1 } movement_cost = 1.5 }\n"
                                "ocean = { color = { 255 2 } movement_cost = 1.0 is_water = yes has_texture = no }\n"
                                "lake = { color = { 255 3 } movement_cost = 1.0 is_water = yes inland_sea = yes }\n");
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    EXPECT_EQ(Pick(map, {5.5f, -23.0f}, 400, 300), std::make_pair(0, true));
    EXPECT_EQ(Pick(map, {5.5f, -60.0f}, 400, 300), std::make_pair(0, false));
}

// The map keeps the record it found last while that province's object is still hit at the point: the
// manager, here without a camera and so finding nothing, is not asked. A miss forgets it.
TEST_F(MapPicking, ASecondPickAtThePointKeepsTheLastProvince) {
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    SMapView view(map, m_settings, 5.5f, -23.0f);
    map.UpdateProvinceManager(view.camera, view.viewport);
    const SProvinceGraphics* first = map.PickProvince(400, 300, view.viewport);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->provinceObject->GetProvinceId(), 2);
    map.GetProvinceManager().SetCamera(nullptr);
    EXPECT_EQ(map.PickProvince(400, 300, view.viewport), first);
    // High on the screen the ray passes over province 2's object: the manager answers, none here.
    EXPECT_EQ(map.PickProvince(400, 0, view.viewport), nullptr);
    EXPECT_EQ(map.PickProvince(400, 300, view.viewport), nullptr);
    map.SetCamera(nullptr);
}

// The map built again (its province manager and records new) keeps the camera and viewport its screen
// handed over: it picks through them, and forgets the record it found on the old build.
TEST_F(MapPicking, AMapBuiltAgainPicksThroughTheScreensCamera) {
    CGraphicalMap map;
    CMap& world = LoadMap();
    map.Init(nullptr, &m_graphics, world);
    SMapView view(map, m_settings, 5.5f, -23.0f);
    map.UpdateProvinceManager(view.camera, view.viewport);
    ASSERT_NE(map.PickProvince(400, 300, view.viewport), nullptr);
    map.Init(nullptr, &m_graphics, world);
    map.UpdateProvinceManager(view.camera, view.viewport);
    const SProvinceGraphics* picked = map.PickProvince(400, 300, view.viewport);
    EXPECT_EQ(picked, map.GetProvinceObject(2));
    ASSERT_NE(picked, nullptr);
    map.SetCamera(nullptr);
}

// A province object out of view is not hit, but the ground below it still names its province.
TEST_F(MapPicking, TheGroundFindsAProvinceWhoseObjectIsOutOfView) {
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    SMapView view(map, m_settings, 5.5f, -23.0f);
    SProvinceGraphics* record = map.GetProvinceObject(2);
    ASSERT_NE(record, nullptr);
    record->provinceObject->Hide();
    map.UpdateProvinceManager(view.camera, view.viewport);
    EXPECT_FALSE(record->provinceObject->IsActive());
    EXPECT_LT(HitTestAtScreenPoint(*record->provinceObject, SFloatPoint{400, 300}, view.viewport), 0.0f);
    EXPECT_EQ(map.PickProvince(400, 300, view.viewport), record);
    bool out = false;
    EXPECT_EQ(map.GetProvinceManager().PickGround(400, 300, view.viewport, out), record);
    map.SetCamera(nullptr);
}

// What a click selects: with nothing on the province, the province itself; terra incognita hides an
// undiscovered one from the player once the game has started.
class MapPickUnit : public CProvinceWorld {
protected:
    CSettings m_settings;
};

TEST_F(MapPickUnit, TerraIncognitaHidesAnUndiscoveredProvince) {
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetPlayerTag(Tag(1));
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, *m_map);
    CMapCamera camera(nullptr, &m_settings);
    camera.SetTargetPosition(5.5f, -23.0f);
    CViewport viewport(800, 600);
    viewport.SetCamera(camera);
    viewport.UpdateFrustum();
    const CSelection selection;
    // Without a viewport nothing is picked.
    EXPECT_EQ(map.PickUnit(400, 300, selection), nullptr);
    map.SetViewport(&viewport);
    map.SetCamera(&camera);
    map.UpdateProvinceManager(camera, viewport);
    struct Case {
        const char* name;
        bool terraIncognita, started, discovered;
        bool province;
    };
    for (const Case& c : {Case{"no terra incognita", false, true, false, true},
                          Case{"undiscovered in the game", true, true, false, false},
                          Case{"undiscovered before the game", true, false, false, true},
                          Case{"discovered", true, true, true, true}}) {
        GetCurrentGameState().SetTerraIncognita(c.terraIncognita);
        GetCurrentGameState().SetGameStarted(c.started);
        if (c.discovered) Province(2).Discover(Tag(1), CZAMDate(std::string("1450.1.1")), false, false);
        CSelectable* picked = map.PickUnit(400, 300, selection);
        EXPECT_EQ(picked, c.province ? static_cast<CSelectable*>(&Province(2)) : nullptr) << c.name;
        // Nothing stands on the province: its own pick finds nothing.
        EXPECT_EQ(map.PickInProvince(*map.GetProvinceObject(2), 400, 300, selection), nullptr) << c.name;
    }
    GetCurrentGameState().SetGameStarted(false);
    GetCurrentGameState().SetTerraIncognita(false);
    map.SetCamera(nullptr);
}

}  // namespace
