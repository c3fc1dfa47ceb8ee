// Progress bars, cornered tile sprites and resizeable sprites on the recording backend: the bars' values,
// hit rectangles, quads and the strip the device draws (the vertical one covering its whole rectangle),
// a bar without its effect; the cornered tiles' sizes, corners alone and the vertex limit; the
// resizeable sprite's frames over time, cut tiles and its bounded, reused buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../gfx/image_testbytes.h"
#include "graphics/progressbar.h"
#include "graphics/tiledsprite.h"
#include "graphicstestsupport.h"

namespace {
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class BarsAndTiles : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        graphics->CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, false);
        Put("gfx/FX/progressbar.fx", ReadTestFile(std::string(OSTREL_DATA) + "/gfx/FX/progressbar.fx"));
        for (int side : {4, 8, 48}) {
            Put("tile" + std::to_string(side) + ".tga",
                AsText(TgaFile(side, side, 32, std::vector<uint32_t>(side * side, 0xFFFFFFFF), true)));
        }
        Put("strip.tga", AsText(TgaFile(128, 16, 32, std::vector<uint32_t>(128 * 16, 0xFFFFFFFF), true)));
        ASSERT_TRUE(ReadText(*graphics, R"(spriteTypes = {
            progressbartype = { name = "across" size = { x = 200 y = 10 } effectFile = "gfx/FX/progressbar.fx" }
            progressbartype = { name = "upright" size = { x = 10 y = 60 } effectFile = "gfx/FX/progressbar.fx"
                                horizontal = no }
            progressbartype = { name = "noeffect" size = { x = 20 y = 10 } effectFile = "gfx/FX/missing.fx" }
            corneredTileSpriteType = { name = "frame" textureFile = "tile48.tga" borderSize = { x = 16 y = 16 } }
            corneredTileSpriteType = { name = "fine" textureFile = "tile8.tga" borderSize = { x = 2 y = 2 } }
            resizeableSpriteType = { name = "strip" textureFile = "strip.tga" noOfFrames = 4 defaultAnimationTime = 2.0 }
            resizeableSpriteType = { name = "tiny" textureFile = "tile4.tga" }
            corneredTileSpriteType = { name = "vast" textureFile = "strip.tga" noOfFrames = 42
                                       size = { x = 2147483647 y = 2147483647 } borderSize = { x = 1 y = 7 } }
            corneredTileSpriteType = { name = "wideborder" textureFile = "tile48.tga" size = { x = 100 y = 100 }
                                       borderSize = { x = 2147483647 y = 2147483647 } }
            resizeableSpriteType = { name = "hair" textureFile = "strip.tga" noOfFrames = 128
                                     size = { x = 2147483647 y = 2147483647 } }
        }
        objectTypes = { progressbar3dType = { name = "strength" size = { x = 100 y = 10 }
                                              effectFile = "gfx/FX/progressbar.fx" } })"));
        graphics->LoadCommonTypes();
        backend->ClearLog();
    }
    template <class T>
    T& Type(const std::string& name) {
        auto* type = dynamic_cast<T*>(graphics->GetSpriteType(name));
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }
    // One frame of the main layer; the draws it made.
    std::vector<SGfxDrawRecord> Frame() {
        backend->ClearLog();
        DrawMainLayer();
        return backend->GetDraws();
    }
};

TEST_F(BarsAndTiles, ProgressBarValuesAndHits) {
    C2dVisibleObject* bar = graphics->Create2dObject("across", nullptr, false, std::string());
    ASSERT_NE(bar, nullptr);
    struct SValue {
        int32_t set, got;
    };
    for (const SValue& v : {SValue{150, 100}, SValue{0, 0}, SValue{42, 42}, SValue{-5, 0}}) {
        bar->SetValue(v.set);
        EXPECT_EQ(bar->GetValue(), v.got) << v.set;
    }
    bar->SetPosition(SPoint{50, 40});
    bar->Show();
    Frame();
    struct SHit {
        float x, y;
        float hit;
    };
    // Strictly inside: the edges are outside.
    for (const SHit& h : {SHit{50, 45, 0.0f}, SHit{51, 45, 1.0f}, SHit{249, 49, 1.0f}, SHit{250, 45, 0.0f}, SHit{60, 40, 0.0f}})
        EXPECT_EQ(bar->HitTest(h.x, h.y, CMatrix::Identity(), SGfxVector3{}, nullptr, true), h.hit) << h.x << "," << h.y;
}

TEST_F(BarsAndTiles, BarsDrawOneStripCoveringTheirRectangle) {
    struct SCase {
        const char* type;
        std::vector<std::array<float, 4>> corners;  // x, y, u, v in strip order
    };
    const SCase cases[] = {
        {"across", {{0, 0, 0, 0}, {0, 10, 0, 1}, {200, 0, 1, 0}, {200, 10, 1, 1}}},
        // The vertical strip round its corners, each with its texture coordinate.
        {"upright", {{0, 0, 0, 1}, {10, 0, 0, 0}, {0, 60, 1, 0}, {10, 60, 1, 1}}},
    };
    for (const SCase& c : cases) {
        C2dVisibleObject* bar = graphics->Create2dObject(c.type, nullptr, false, std::string());
        bar->SetPosition(SPoint{100, 100});
        bar->SetValue(50);
        bar->Show();
        const std::vector<SGfxDrawRecord> draws = Frame();
        ASSERT_EQ(draws.size(), 1u) << c.type;
        const SGfxDrawRecord& draw = draws[0];
        EXPECT_EQ(draw.primitive, EGfxPrimitiveType::TriangleStrip);
        EXPECT_EQ(draw.primitiveCount, 2u);
        ASSERT_TRUE(draw.effectPass.has_value());
        EXPECT_EQ(draw.effectPass->technique, "tec0");
        EXPECT_EQ(draw.effectPass->GetFloats("CurrentState"), std::vector<float>{0.5f});
        ASSERT_EQ(draw.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const SGfxDecodedVertex& vertex = draw.vertices[i];
            EXPECT_EQ((std::array<float, 4>{vertex.position.x, vertex.position.y, vertex.texCoords[0].x, vertex.texCoords[0].y}),
                      c.corners[i])
                << c.type << " corner " << i;
        }
        graphics->Destroy2dObject(bar, false);
    }
}

TEST_F(BarsAndTiles, ABarWithoutItsEffectDrawsNothing) {
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Progress bar type noeffect has no effect"));
    C2dVisibleObject* bar = graphics->Create2dObject("noeffect", nullptr, false, std::string());
    bar->Show();
    EXPECT_TRUE(Frame().empty());
}

TEST_F(BarsAndTiles, TheThreeDimensionalBarAndItsFrame) {
    auto* type = dynamic_cast<CProgressBar3dType*>(FindInNameList(graphics->GetObjectTypes(), "strength"));
    ASSERT_NE(type, nullptr);
    const TBarQuad& bar = type->GetBarQuad();
    const TBarQuad& frame = type->GetFrameQuad();
    EXPECT_FLOAT_EQ(bar[3].x - bar[0].x, 2.0f);
    EXPECT_FLOAT_EQ(bar[3].y - bar[0].y, 0.2f);
    EXPECT_FLOAT_EQ(frame[3].x - frame[0].x, 2.12f);
    EXPECT_FLOAT_EQ(frame[3].y - frame[0].y, 0.32f);
    EXPECT_FLOAT_EQ(frame[0].z - bar[0].z, 0.01f);
    std::unique_ptr<C3dVisibleObject> object = type->CreateObject();
    object->SetValue(250);
    EXPECT_EQ(object->GetValue(), 100);
}

TEST_F(BarsAndTiles, CorneredTilesBySize) {
    auto& frame = Type<CCorneredTileSpriteType>("frame");
    frame.SetSize(-5, 10);
    EXPECT_EQ(frame.GetSize(), (SPoint{0, 10}));
    EXPECT_EQ(frame.GetBuiltFrame(), CCorneredTileSpriteType::NotBuilt);
    struct SCase {
        const char* type;
        int32_t width, height;
        size_t vertices;
    };
    const SCase cases[] = {
        {"frame", 32, 32, 24},             // exactly twice the border: the four corners
        {"frame", 48, 48, 9 * 6},          // one tile on each edge and one inside
        {"frame", 56, 32, 8 * 6},          // a whole tile and a cut piece on the top and bottom edges
        {"fine", 1000, 1000, 19998},       // 4-pixel tiles: held at the limit, whole quads only
    };
    for (const SCase& c : cases) {
        auto& type = Type<CCorneredTileSpriteType>(c.type);
        type.SetSize(c.width, c.height);
        type.BuildVertices(1);
        EXPECT_EQ(type.GetVertices().size(), c.vertices) << c.type << " " << c.width << "x" << c.height;
    }
}

TEST_F(BarsAndTiles, ResizeableFramesOverTime) {
    const auto& strip = Type<CResizeableSpriteType>("strip");
    struct SCase {
        uint16_t frame;
        float time;
        uint32_t shown;
    };
    const SCase cases[] = {{0, 0.4f, 0}, {0, 0.6f, 1},  {0, 2.1f, 0}, {0, 1.5f, 3},
                           {5, 0.0f, 0}, {2, 9.0f, 1}, {0, std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const SCase& c : cases) EXPECT_EQ(strip.FrameAt(c.frame, c.time), c.shown) << c.frame << " " << c.time;
}

TEST_F(BarsAndTiles, ResizeableTilesAreCutAndBounded) {
    auto& strip = Type<CResizeableSpriteType>("strip");
    // Frames 32 x 16: two whole columns and a cut one, one whole row and a cut one.
    strip.SetSize(70, 20);
    EXPECT_EQ(strip.BuildTiles(0), 6u * 6u);
    strip.SetSize(10, 5);
    EXPECT_EQ(strip.BuildTiles(0), 6u);

    // Four-pixel tiles over 1000 x 600 would need 225,000 vertices: held at the buffer, which a draw
    // reuses.
    C2dVisibleObject* sprite = graphics->Create2dObject("tiny", nullptr, false, std::string());
    ASSERT_NE(sprite, nullptr);
    sprite->SetSize(static_cast<int32_t>(PackPoint(1000, 600)));
    sprite->Show();
    auto& tiny = Type<CResizeableSpriteType>("tiny");
    const STileVertex* buffer = tiny.GetTiles().data();
    const std::vector<SGfxDrawRecord> draws = Frame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(tiny.GetTiles().size(), 9996u);
    EXPECT_EQ(draws[0].primitiveCount, 9996u / 3);
    EXPECT_EQ(tiny.GetTiles().data(), buffer);
}

// Sizes and borders of a hostile file: the triangles stop at the limit as soon as it is reached (one-
// pixel tiles over the largest sizes would otherwise take billions of steps), and borders of any range
// are no arithmetic fault.
TEST_F(BarsAndTiles, TilesOfHugeSizesStopAtTheLimit) {
    struct SCase {
        const char* type;
        size_t vertices;
    };
    // "vast": three-pixel frames with a one-pixel border, tiles of one pixel; "wideborder": borders
    // beyond any size, only corners.
    for (const SCase& c : {SCase{"vast", 19998}, SCase{"wideborder", 24}}) {
        auto& type = Type<CCorneredTileSpriteType>(c.type);
        type.BuildVertices(1);
        EXPECT_EQ(type.GetVertices().size(), c.vertices) << c.type;
    }
    auto& hair = Type<CResizeableSpriteType>("hair");
    EXPECT_EQ(hair.BuildTiles(0), 9996u);
    hair.SetSize(32767, 32767);
    EXPECT_EQ(hair.BuildTiles(3), 9996u);
}
}  // namespace
