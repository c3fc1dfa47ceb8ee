// The map's frame on the test map (16 x 8, one cell) and in tables: the band of cells in view with the
// east-west wrap, the walk skipped while the camera stands still, the province objects placed around the
// camera, the layers drawn at each height, and the rectangles a refresh redraws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../map/mapfixture.h"
#include "definitions/settings.h"
#include "graphics/scene.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/provinceobject.h"
#include "mapview.h"

namespace {

TEST(MapFrame, TheBandInViewWrapsEastWest) {
    struct Case {
        const char* name;
        float dx, dz;
        bool visible;
        float wrappedDx;
    };
    // Target x 10 on a map 1000 wide, 200 wide and 184 deep in view: zLow -62, zHigh 122, wrapLimit 900.
    const SViewBand band = SViewBand::Of(200, 184, 1000);
    EXPECT_EQ(band.zLow, -62);
    EXPECT_EQ(band.zHigh, 122);
    EXPECT_EQ(band.wrapLimit, 900);
    for (const Case& c : {
             Case{"ahead of the target", 15.0f, 0.0f, true, 15.0f},
             Case{"the cell at 975 lies left of the camera", 965.0f, 0.0f, true, -35.0f},
             Case{"and the cell at 25 seen from 985 right of it", -960.0f, 0.0f, true, 40.0f},
             Case{"beside the band", 100.0f, 0.0f, false, 100.0f},
             Case{"just inside its side", 99.5f, 0.0f, true, 99.5f},
             Case{"at zLow exactly", 0.0f, -62.0f, false, 0.0f},
             Case{"at zHigh exactly", 0.0f, 122.0f, false, 0.0f},
             Case{"just above zLow", 0.0f, -61.5f, true, 0.0f},
         }) {
        float dx = c.dx;
        EXPECT_EQ(band.Contains(dx, c.dz), c.visible) << c.name;
        EXPECT_EQ(dx, c.wrappedDx) << c.name;
    }
}

TEST(MapFrame, PlacesObjectsAroundTheCameraWithTheirChildren) {
    struct Case {
        const char* name;
        float x;
        float placedX;
    };
    CViewport viewport(800, 600);
    // On a map 2000 wide with the target at x 1950 the window reaches from -400 to 1600.
    for (const Case& c : {
             Case{"10 wraps to the right", 10.0f, 60.0f},
             Case{"width - 400 from the camera stays", 3550.0f, 1600.0f},
             Case{"one pixel more wraps to the left", 3551.0f, -399.0f},
             Case{"-400 from the camera stays", 1550.0f, -400.0f},
             Case{"far beyond the window", 1950.0f + 9000.0f, 1000.0f},
         }) {
        C3dObject object;
        object.Show();
        const CMatrix local = CMatrix::Translation(c.x, 2.0f, 300.0f);
        object.SetLocalMatrix(&local);
        PlaceObjectRelativeToCamera(SGfxVector2{1950.0f, 100.0f}, viewport, object, 2000, 800, -1);
        EXPECT_EQ(object.GetWorld().m[3][0], c.placedX) << c.name;
        EXPECT_EQ(object.GetWorld().m[3][1], 2.0f) << c.name;
        // Row 300 lies 200 rows south of the row under the target: behind the camera, north being ahead.
        EXPECT_EQ(object.GetWorld().m[3][2], -200.0f) << c.name;
    }
    // On a map narrower than the window an object goes round with its cell, where the frame draws its
    // pixels: on a map 16 wide (one cell, drawn at 19.5 from 5.5) seen from 5.5, 5 lies at -0.5 and 15
    // at 9.5; seen from 5.5 + 16 the same. On a map 120 wide seen from 20, 100 (in the cell of 100 .. 119,
    // taken round to the west) lies at -40 and 99 (in the cell of 50 .. 99, which stays) at 79.
    struct NarrowCase {
        int32_t width;
        float target, x, placedX;
    };
    for (const NarrowCase& c : {NarrowCase{16, 5.5f, 5.0f, -0.5f}, NarrowCase{16, 5.5f, 15.0f, 9.5f},
                                NarrowCase{16, 5.5f, 13.0f, 7.5f}, NarrowCase{16, 21.5f, 15.0f, 9.5f},
                                NarrowCase{120, 20.0f, 100.0f, -40.0f}, NarrowCase{120, 20.0f, 99.0f, 79.0f}}) {
        C3dObject object;
        const CMatrix local = CMatrix::Translation(c.x, 0.0f, 0.0f);
        object.SetLocalMatrix(&local);
        PlaceObjectRelativeToCamera(SGfxVector2{c.target, 0.0f}, viewport, object, c.width, 800, -1);
        EXPECT_EQ(object.GetWorld().m[3][0], c.placedX) << c.width << " " << c.target << " " << c.x;
    }

    // Children: with mode 0 none is tinted or queued, with 1 those of kind bit 0 grey, else every kind but 0
    // white. Each takes its parent's matrix and in-view value.
    struct ChildCase {
        int32_t mode;
        bool shown;
        std::vector<bool> queued;  // kinds 0, 1, 2
        float red;
    };
    for (const ChildCase& c : {ChildCase{0, true, {false, false, false}, 0.3f},
                               ChildCase{1, true, {false, true, false}, 0.6f},
                               ChildCase{-1, true, {false, true, true}, 1.0f},
                               ChildCase{-1, false, {false, false, false}, 0.3f}}) {
        C3dScene provinceLayer, modelLayer;
        auto* province = new C3dObject;
        provinceLayer.AddObject(province);
        if (c.shown) province->Show();
        const CMatrix provinceLocal = CMatrix::Translation(5.0f, 0.0f, 5.0f);
        province->SetLocalMatrix(&provinceLocal);
        std::vector<C3dObject*> children;
        const CColor dark(0.3f, 0.3f, 0.3f, 1.0f);
        for (int32_t kind = 0; kind < 3; ++kind) {
            auto* child = new C3dObject;
            modelLayer.AddObject(child);
            child->Detach();
            child->AttachTo(province);
            child->SetKind(kind);
            child->SetColor(&dark, true);
            const CMatrix childLocal = CMatrix::Translation(1.0f, 0.0f, 0.0f);
            child->SetLocalMatrix(&childLocal);
            children.push_back(child);
        }
        PlaceObjectRelativeToCamera(SGfxVector2{0.0f, 0.0f}, viewport, *province, 2000, 800, c.mode);
        EXPECT_EQ(province->IsActive(), c.shown) << c.mode;
        EXPECT_EQ(provinceLayer.GetVisible().size(), c.shown ? 1u : 0u) << c.mode;
        std::vector<bool> queued;
        for (C3dObject* child : children) {
            queued.push_back(std::find(modelLayer.GetVisible().begin(), modelLayer.GetVisible().end(), child) !=
                             modelLayer.GetVisible().end());
            EXPECT_EQ(child->IsActive(), c.shown) << c.mode;
            EXPECT_EQ(child->GetWorld().m[3][0], 6.0f) << c.mode;
        }
        EXPECT_EQ(queued, c.queued) << c.mode;
        EXPECT_FLOAT_EQ(children[1]->GetColor()->GetR(), c.red) << c.mode;
        EXPECT_FLOAT_EQ(children[0]->GetColor()->GetR(), 0.3f) << c.mode;
    }
}

TEST(MapFrame, LayersDrawnAtEachHeight) {
    struct Case {
        float height;
        uint32_t flags;
        std::vector<int32_t> layers;
    };
    for (const Case& c : {Case{99.0f, 0xFFFF, {4, 0, 5, 6, 7}}, Case{100.0f, 0xFFFF, {4, 1}},
                          Case{99.0f, 0x20, {4, 0, 5}}, Case{99.0f, 0x400, {4, 6, 7}}, Case{99.0f, 0, {4}},
                          Case{150.0f, 0, {4, 1}}}) {
        std::vector<int32_t> layers;
        for (const SMapLayerPass& pass : GetMapLayerPasses(c.height, c.flags)) {
            layers.push_back(pass.layer);
            // Layer 1 is drawn without the depth test, layer 7 over a cleared depth buffer.
            EXPECT_EQ(pass.depthTest, pass.layer != 1) << c.height;
            EXPECT_EQ(pass.clearDepthFirst, pass.layer == 7) << c.height;
        }
        EXPECT_EQ(layers, c.layers) << c.height << " " << c.flags;
    }
}

class MapFrameOnTheTestMap : public CMapTest {
protected:
    CSettings m_settings;
};

TEST_F(MapFrameOnTheTestMap, WalksTheCellsOnlyWhenTheCameraMoved) {
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    SMapView view(map, m_settings, 5.5f, -26.0f);
    CProvinceManager& manager = map.GetProvinceManager();
    C3dScene& objects = map.GetLayer(8);

    EXPECT_TRUE(manager.Update(view.camera, view.viewport, false));
    EXPECT_EQ(manager.GetVisibleCells(), std::vector<int32_t>{0});
    EXPECT_EQ(CProvinceManager::GetVisibleCellStatistic(), 1);
    const SMapCell& cell = manager.GetWorldMesh()->GetCells()[0];
    EXPECT_TRUE(cell.visible);
    // The target's z counts rows from the south edge: row 8 + 26 = 34 lies under it, and the cell's
    // centre row 25 nine pixels ahead, the cell's rows turned to run north.
    EXPECT_EQ(cell.world.m[3][0], 19.5f);
    EXPECT_EQ(cell.world.m[3][2], 9.0f);
    EXPECT_EQ(cell.world.m[2][2], -1.0f);
    EXPECT_EQ(cell.absoluteWorld.m[3][0], 25.0f);
    CMatrix identity;
    cell.world.Multiply(identity, cell.inverseWorld);
    EXPECT_EQ(identity, CMatrix::Identity());
    // Province 2's object, ahead of the camera, is in view and queued in its layer.
    const SProvinceGraphics* record = map.GetProvinceObject(2);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->provinceObject->IsActive());
    const auto queued = [&objects](const CGraphicalObject* object) {
        return std::find(objects.GetVisible().begin(), objects.GetVisible().end(), object) != objects.GetVisible().end();
    };
    EXPECT_TRUE(queued(record->provinceObject));

    // A camera that stands still skips the walk and the placement: the queue keeps what it holds.
    C3dObject marker;
    objects.AddVisible(&marker);
    EXPECT_FALSE(manager.Update(view.camera, view.viewport, false));
    EXPECT_TRUE(queued(&marker));
    // A model attached since the last frame places every object again, which empties the queues first.
    EXPECT_FALSE(manager.Update(view.camera, view.viewport, true));
    EXPECT_FALSE(queued(&marker));
    EXPECT_TRUE(queued(record->provinceObject));
    // A new viewport, or camera, where the last screen's stood walks the cells again.
    map.SetViewport(&view.viewport);
    EXPECT_TRUE(manager.Update(view.camera, view.viewport, false));
    map.SetCamera(&view.camera);
    EXPECT_TRUE(manager.Update(view.camera, view.viewport, false));
    // So does a height change.
    view.camera.SetHeight(100.0f);
    view.viewport.SetCamera(view.camera);
    EXPECT_TRUE(manager.Update(view.camera, view.viewport, false));

    // Behind the camera nothing is in view.
    view.camera.SetTargetPosition(5.5f, 400.0f);
    view.viewport.SetCamera(view.camera);
    view.viewport.UpdateFrustum();
    map.UpdateProvinceManager(view.camera, view.viewport);
    EXPECT_EQ(manager.GetVisibleCells(), std::vector<int32_t>{});
    EXPECT_EQ(CProvinceManager::GetVisibleCellStatistic(), 0);
    EXPECT_FALSE(record->provinceObject->IsActive());
    EXPECT_FALSE(queued(record->provinceObject));
    map.SetCamera(nullptr);
}

// The camera's target stays where it was set until a scroll wraps it: a target whole map widths off
// the map sees the map as the same target on it does, cells and province objects alike.
TEST_F(MapFrameOnTheTestMap, ATargetOffTheMapSeesTheMapAsOnIt) {
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    CProvinceManager& manager = map.GetProvinceManager();
    const SProvinceGraphics* record = map.GetProvinceObject(2);
    ASSERT_NE(record, nullptr);
    for (float x : {5.5f, 5.5f + 16.0f, 5.5f - 16.0f, 5.5f + 1600.0f, 5.5f - 1600.0f}) {
        SMapView view(map, m_settings, x, -26.0f);
        map.UpdateProvinceManager(view.camera, view.viewport);
        EXPECT_EQ(manager.GetVisibleCells(), std::vector<int32_t>{0}) << x;
        EXPECT_EQ(manager.GetWorldMesh()->GetCells()[0].world.m[3][0], 19.5f) << x;
        EXPECT_EQ(record->provinceObject->GetWorld().m[3][0], -0.5f) << x;
        EXPECT_TRUE(record->provinceObject->IsActive()) << x;
        map.SetCamera(nullptr);
    }
}

// The picture world (200 x 100, five columns of cells, the fifth empty) is narrower than the view from
// the greatest height and than the objects' window: its cells lie side by side around the camera, each
// taken round to the side nearer it, and every province object stands over its own pixels as their
// cell draws them (its models and its pick surface where the province is seen).
TEST_F(MapFrameOnTheTestMap, AMapNarrowerThanTheViewLiesAroundTheCameraWithItsObjects) {
    std::filesystem::remove_all("map");
    std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/worldpicture", "map");
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    CProvinceManager& manager = map.GetProvinceManager();
    CMapCamera camera(nullptr, &m_settings);
    camera.SetHeight(static_cast<float>(camera.GetMaxHeight()));
    ASSERT_GT(camera.GetVisibleWidth(), 250);
    struct Case {
        float targetX;
        std::vector<float> offsets;  // of the columns 0 to 3, which hold the map
    };
    for (const Case& c : {Case{100.0f, {-75.0f, -25.0f, 25.0f, 75.0f}}, Case{0.0f, {25.0f, 75.0f, -75.0f, -25.0f}},
                          Case{160.0f, {65.0f, -85.0f, -35.0f, 15.0f}}, Case{-40.0f, {65.0f, -85.0f, -35.0f, 15.0f}},
                          Case{40.0f, {-15.0f, 35.0f, 85.0f, -65.0f}}}) {
        camera.SetTargetPosition(c.targetX, 50.0f);
        CViewport viewport(800, 600);
        viewport.SetCamera(camera);
        viewport.UpdateFrustum();
        map.SetViewport(&viewport);
        map.SetCamera(&camera);
        map.UpdateProvinceManager(camera, viewport);
        const std::vector<SMapCell>& cells = manager.GetWorldMesh()->GetCells();
        for (size_t column = 0; column < c.offsets.size(); ++column) {
            for (size_t row = 0; row < 3; ++row) {
                const SMapCell& cell = cells[row * 5 + column];
                EXPECT_TRUE(cell.visible) << c.targetX << " " << column << " " << row;
                EXPECT_EQ(cell.world.m[3][0], c.offsets[column]) << c.targetX << " " << column << " " << row;
            }
        }
        for (const SProvinceGraphics* record : manager.GetRecords()) {
            if (!record || !record->provinceObject) continue;
            const Point position = record->provinceObject->GetMapPosition();
            const SMapCell& cell = cells[static_cast<size_t>(position.y / 50 * 5 + position.x / 50)];
            const float drawn = cell.world.m[3][0] + static_cast<float>(position.x % 50 - 25);
            EXPECT_EQ(record->provinceObject->GetWorld().m[3][0], drawn)
                << c.targetX << " province " << record->provinceObject->GetProvinceId();
        }
        map.SetCamera(nullptr);
    }
}

TEST_F(MapFrameOnTheTestMap, RefreshRectangles) {
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        std::vector<SRefreshRect> rectangles;
        bool everything;
    };
    CGraphicalMap map;
    map.Init(nullptr, &m_graphics, LoadMap());
    const SRefreshRect whole{1, 1, 14, 6};
    const std::vector<int32_t> many(101, 2);
    const std::vector<int32_t> hundred(100, 3);
    for (const Case& c : {
             // Province 2 spans x 2..6, y 1..5: widened by 2 and kept off the map's border pixels.
             Case{"one province", {2}, {{1, 1, 8, 6}}, false},
             Case{"one on the east side", {4}, {{10, 1, 5, 6}}, false},
             Case{"two", {3, 2}, {{5, 1, 7, 6}, {1, 1, 8, 6}}, false},
             Case{"a hundred", hundred, std::vector<SRefreshRect>(100, SRefreshRect{5, 1, 7, 6}), false},
             Case{"an id without a province", {999}, {}, false},
             Case{"none", {}, {whole}, false},
             Case{"101 ids", many, {whole}, false},
             Case{"everything", {-1, 2}, {whole}, true},
         }) {
        bool everything = !c.everything;
        EXPECT_EQ(map.GetProvinceManager().GetRefreshRectangles(c.ids, everything), c.rectangles) << c.name;
        EXPECT_EQ(everything, c.everything) << c.name;
    }
    map.RefreshProvinces(0, {-1});
    EXPECT_EQ(map.GetProvinceManager().GetLastRefreshRectangles(), std::vector<SRefreshRect>{whole});
    EXPECT_TRUE(map.GetProvinceManager().GetLastRefreshEverything());
}

}  // namespace
