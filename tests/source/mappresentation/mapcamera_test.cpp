#include "mappresentation/mapcamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/list.h"
#include "definitions/settings.h"
#include "platform/input.h"
#include "platform/inputevent.h"

namespace {

// A mouse whose cursor sits where the test puts it, in an 800 × 600 client area at the screen's origin.
class CPlacedMouse final : public CSdlMouse {
public:
    CPlacedMouse() : CSdlMouse(nullptr, SPoint{400, 300}, SPoint{800, 600}) {}
    SPoint cursor{400, 300};

protected:
    SPoint ReadScreenCursor() override { return cursor; }
    SPoint ReadClientOrigin() override { return SPoint{0, 0}; }
};

// One frame of the camera: keys go in as key-down messages, the wheel as its window message followed
// by the screen's RequestRefresh; the frame's key-state event is the one event of the list.
struct SFrame {
    SGfxVector2 target;
    float height;
    float dt;
    std::vector<int32_t> keys;
    SPoint cursor;
    int32_t wheel;  // the message's delta, 120 a notch; 0 for none
    int32_t mapWidth;
    bool locked;
    SGfxVector2 expectedTarget;
    float expectedHeight;
};

TEST(MapCamera, UpdateScrollsWrapsAndZooms) {
    const SPoint centre{400, 300};
    const std::vector<int32_t> none;
    const std::vector<int32_t> up{VIRTUAL_KEY_UP};
    const std::vector<int32_t> down{VIRTUAL_KEY_DOWN};
    const std::vector<int32_t> left{VIRTUAL_KEY_LEFT};
    const std::vector<int32_t> right{VIRTUAL_KEY_RIGHT};
    const std::vector<SFrame> frames{
        // 0.02 s at height 110: a key step is 0.55 pixel; the mouse at the top adds ten more.
        {{400, 200}, 110, 0.02f, up, centre, 0, 1000, false, {400, 200.55f}, 110},
        {{400, 200}, 110, 0.02f, none, {400, 0}, 0, 1000, false, {400, 206.05f}, 110},
        {{400, 200}, 110, 0.02f, none, {799, 300}, 0, 1000, false, {406.05f, 200}, 110},
        {{400, 200}, 110, 0.02f, down, {400, 599}, 0, 1000, false, {400, 200 - 0.55f - 5.5f}, 110},
        // 2 s is limited to s = 1: a quarter of the height.
        {{400, 200}, 110, 2.0f, right, centre, 0, 1000, false, {427.5f, 200}, 110},
        // A step of 0.5 stays below 700 and above 0.
        {{400, 699.8f}, 100, 0.02f, up, centre, 0, 1000, false, {400, 699.8f}, 100},
        {{400, 0.3f}, 100, 0.02f, down, centre, 0, 1000, false, {400, 0.3f}, 100},
        // The wrap keeps the fraction's sign.
        {{0.25f, 200}, 100, 0.02f, left, centre, 0, 1000, false, {-0.25f, 200}, 100},
        {{-1.5f, 200}, 100, 0.02f, left, centre, 0, 1000, false, {998.0f, 200}, 100},
        {{1000.0f, 200}, 100, 0.02f, right, centre, 0, 1000, false, {0.5f, 200}, 100},
        // One wheel step whatever the notches, within 20 .. 200.
        {{400, 200}, 21, 0.02f, none, centre, 360, 1000, false, {400, 200}, 20},
        {{400, 200}, 110, 0.02f, none, centre, 120, 1000, false, {400, 200}, 94},
        {{400, 200}, 190, 0.02f, none, centre, -120, 1000, false, {400, 200}, 200},
        // Locked input moves nothing; the wheel still zooms.
        {{400, 200}, 110, 0.02f, up, {0, 0}, 0, 1000, true, {400, 200}, 110},
        {{400, 200}, 110, 0.02f, none, centre, 120, 1000, true, {400, 200}, 94},
        // A map without width is not wrapped (nor divided by).
        {{-1.5f, 200}, 100, 0.02f, left, centre, 0, 0, false, {-2.0f, 200}, 100},
    };
    CSettings settings;
    settings.SetScrollSpeed(100);
    settings.SetZoomSpeed(100);
    for (size_t i = 0; i < frames.size(); ++i) {
        const SFrame& frame = frames[i];
        CMapCamera camera(nullptr, &settings);
        camera.SetTargetPosition(frame.target.x, frame.target.y);
        camera.SetHeight(frame.height);
        camera.SetInputLocked(frame.locked);
        CSdlKeyboard keyboard;
        for (int32_t key : frame.keys) keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, key, 0);
        CPlacedMouse mouse;
        mouse.cursor = frame.cursor;
        if (frame.wheel != 0) {
            mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(frame.wheel), 0);
            camera.RequestRefresh();
        }
        CList<CInputEvent> events;
        CInputEvent keyState;
        keyState.InitKey(0, 0);
        events.AddTail(keyState);
        camera.Update(keyboard, mouse, frame.mapWidth, events, frame.dt);
        EXPECT_NEAR(camera.GetTargetPosition().x, frame.expectedTarget.x, 1e-4) << i;
        EXPECT_NEAR(camera.GetTargetPosition().y, frame.expectedTarget.y, 1e-4) << i;
        EXPECT_FLOAT_EQ(camera.GetHeight(), frame.expectedHeight) << i;
        EXPECT_FLOAT_EQ(camera.GetEye().y, frame.expectedHeight) << i;
        // A direction that fires marks the key-state event, whether or not the bound let it move.
        const bool fired = !frame.locked && (!frame.keys.empty() || frame.cursor.x != centre.x || frame.cursor.y != centre.y);
        EXPECT_EQ(events.GetHead()->value.IsHandled(), fired) << i;
    }
}

// The wheel zooms only after a refresh request, and not while frozen; unfreezing requests one.
TEST(MapCamera, TheWheelZoomsOnlyWhenRequestedAndNotFrozen) {
    struct Case {
        bool request;
        bool freezeFirst;
        bool unfreeze;
        float expectedHeight;
    };
    CSettings settings;
    settings.SetZoomSpeed(100);
    for (const Case& c : std::initializer_list<Case>{
             {false, false, false, 110}, {true, false, false, 94}, {true, true, false, 110}, {false, true, true, 94}}) {
        CMapCamera camera(nullptr, &settings);
        CSdlKeyboard keyboard;
        CPlacedMouse mouse;
        mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(120), 0);
        if (c.freezeFirst) camera.SetFrozen(true);
        if (c.request) camera.RequestRefresh();
        if (c.unfreeze) camera.SetFrozen(false);
        CList<CInputEvent> events;
        camera.Update(keyboard, mouse, 1000, events, 0.02f);
        EXPECT_FLOAT_EQ(camera.GetHeight(), c.expectedHeight) << c.request << c.freezeFirst << c.unfreeze;
    }
}

TEST(MapCamera, ZoomButtonsAndVisibleBand) {
    struct Case {
        float height;
        float zoomedIn;
        float zoomedOut;
        int32_t visibleWidth;
        int32_t visibleDepth;
    };
    CSettings settings;
    for (const Case& c : std::initializer_list<Case>{
             {110, 88, 132, 211, 184}, {190, 152, 200, 289, 225}, {20, 20, 24, 123, 140}}) {
        CMapCamera camera(nullptr, &settings);  // 800 × 600: aspect 4/3
        camera.SetHeight(c.height);
        EXPECT_EQ(camera.GetVisibleWidth(), c.visibleWidth) << c.height;
        EXPECT_EQ(camera.GetVisibleDepth(), c.visibleDepth) << c.height;
        camera.ZoomIn();
        EXPECT_FLOAT_EQ(camera.GetHeight(), c.zoomedIn) << c.height;
        camera.SetHeight(c.height);
        camera.ZoomOut();
        EXPECT_FLOAT_EQ(camera.GetHeight(), c.zoomedOut) << c.height;
        EXPECT_FLOAT_EQ(camera.GetEye().y, c.zoomedOut) << c.height;
    }
}

// A position or height from outside (a bookmark, the minimap, a tool) that is not a number or far off
// the map: a non-finite value is refused and a height kept within its limits, so that the visible band
// stays a size and a frame's wrap stays defined. A target far off the map stays there (its steps are
// lost in its magnitude or stopped by the bounds).
TEST(MapCamera, RefusesNonFiniteValuesAndKeepsTheHeightWithinItsLimits) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        SGfxVector2 target;
        float height;
        SGfxVector2 centre;  // CenterOn after the rest
        float expectedHeight;
        int32_t expectedWidth;
        float expectedX;  // after a frame with the right arrow down, 0.02 s
    };
    CSettings settings;
    settings.SetScrollSpeed(100);
    for (const Case& c : std::initializer_list<Case>{
             {{nan, 200}, nan, {nan, nan}, 110, 211, 400.55f},
             {{inf, -inf}, inf, {inf, 5}, 110, 211, 400.55f},
             {{1e30f, 200}, -1e30f, {nan, 0}, 20, 123, 1e30f},
             {{-1e30f, 200}, 1e30f, {0, nan}, 200, 299, -1e30f},
             {{-3e9f, 200}, 110, {nan, nan}, 110, 211, -3e9f},
         }) {
        CMapCamera camera(nullptr, &settings);
        camera.SetTargetPosition(c.target.x, c.target.y);
        camera.SetHeight(c.height);
        camera.CenterOn(c.centre);
        EXPECT_FLOAT_EQ(camera.GetHeight(), c.expectedHeight) << c.target.x;
        EXPECT_FLOAT_EQ(camera.GetEye().y, c.expectedHeight) << c.target.x;
        EXPECT_EQ(camera.GetVisibleWidth(), c.expectedWidth) << c.target.x;
        CSdlKeyboard keyboard;
        keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, VIRTUAL_KEY_RIGHT, 0);
        CPlacedMouse mouse;
        CList<CInputEvent> events;
        CInputEvent keyState;
        keyState.InitKey(0, 0);
        events.AddTail(keyState);
        camera.Update(keyboard, mouse, 1000, events, 0.02f);
        EXPECT_FLOAT_EQ(camera.GetTargetPosition().x, c.expectedX) << c.target.x;
        EXPECT_TRUE(std::isfinite(camera.GetTargetPosition().y)) << c.target.x;
    }
}

// The speeds come from the settings file: one that is no number, infinite or negative (and a frame
// time that is) neither throws the target off the map nor the height out of its limits, however many
// frames it runs.
TEST(MapCamera, HostileSpeedsKeepTheCameraWithinItsBounds) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float scrollSpeed;
        float zoomSpeed;
        float dt;
    };
    for (const Case& c : std::initializer_list<Case>{
             {nan, nan, 0.02f}, {-1e30f, -1e9f, 0.02f}, {inf, -inf, 0.02f}, {-inf, inf, 0.02f}, {100, 100, -1e30f},
             {100, 100, nan}}) {
        CSettings settings;
        settings.SetScrollSpeed(c.scrollSpeed);
        settings.SetZoomSpeed(c.zoomSpeed);
        CMapCamera camera(nullptr, &settings);
        for (int32_t wheel : {120, -120}) {
            for (int32_t frame = 0; frame < 20; ++frame) {
                CSdlKeyboard keyboard;
                keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, frame % 2 ? VIRTUAL_KEY_UP : VIRTUAL_KEY_DOWN, 0);
                keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, frame % 2 ? VIRTUAL_KEY_LEFT : VIRTUAL_KEY_RIGHT, 0);
                CPlacedMouse mouse;
                mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(wheel), 0);
                camera.RequestRefresh();
                CList<CInputEvent> events;
                CInputEvent keyState;
                keyState.InitKey(0, 0);
                events.AddTail(keyState);
                camera.Update(keyboard, mouse, 1000, events, c.dt);
                EXPECT_GE(camera.GetHeight(), 20.0f) << c.scrollSpeed << " " << c.zoomSpeed << " " << c.dt;
                EXPECT_LE(camera.GetHeight(), 200.0f) << c.scrollSpeed << " " << c.zoomSpeed << " " << c.dt;
                const SGfxVector2 target = camera.GetTargetPosition();
                EXPECT_TRUE(target.x >= 0.0f && target.x < 1000.0f) << target.x << " " << c.scrollSpeed << " " << c.dt;
                EXPECT_TRUE(target.y >= 0.0f && target.y <= 700.0f) << target.y << " " << c.scrollSpeed << " " << c.dt;
                camera.GetVisibleWidth();
            }
        }
    }
}

TEST(MapCamera, StartsAsAPerspectiveCameraLookingAheadAndCentresOnAPoint) {
    CSettings settings;
    CMapCamera camera(nullptr, &settings);
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 0.785f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(camera.GetHeight(), 110.0f);
    EXPECT_EQ(camera.GetEye().y, 110.0f);
    EXPECT_EQ(camera.GetTarget().y, -8.0f);
    EXPECT_EQ(camera.GetTarget().z, 30.0f);
    EXPECT_EQ(camera.GetUp().z, 1.0f);
    EXPECT_EQ(camera.GetTargetPosition().x, 400.0f);
    EXPECT_EQ(camera.GetTargetPosition().y, 200.0f);
    camera.CenterOn(SGfxVector2{123.0f, 456.0f});
    EXPECT_EQ(camera.GetTargetPosition().x, 123.0f);
    EXPECT_EQ(camera.GetTargetPosition().y, 436.0f);
}

}  // namespace

// The screen area's edges may be any int32_t: the edge bands are reckoned without overflow. An area that
// holds every point scrolls nothing; one turned inside out has the cursor in all four bands.
TEST(MapCamera, ScreenAreaEdgesAtTheLimitsOfInt32) {
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t left, top, right, bottom;
        bool fired;
    };
    CSettings settings;
    settings.SetScrollSpeed(100);
    for (const Case& c : {Case{low, low, high, high, false}, Case{high, high, low, low, true}}) {
        CMapCamera camera(nullptr, &settings);
        camera.SetScreenArea(c.left, c.top, c.right, c.bottom);
        CSdlKeyboard keyboard;
        CPlacedMouse mouse;
        CList<CInputEvent> events;
        CInputEvent keyState;
        keyState.InitKey(0, 0);
        events.AddTail(keyState);
        camera.Update(keyboard, mouse, 1000, events, 0.02f);
        EXPECT_EQ(events.GetHead()->value.IsHandled(), c.fired) << c.left;
        // Opposite bands cancel out.
        EXPECT_NEAR(camera.GetTargetPosition().x, 400.0f, 1e-3) << c.left;
        EXPECT_NEAR(camera.GetTargetPosition().y, 200.0f, 1e-3) << c.left;
    }
}
