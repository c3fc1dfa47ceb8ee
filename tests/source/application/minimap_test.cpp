// The minimap on the recording backend with the sample's "minimap_pic" (a 160 x 100 picture at
// (808, 548)): left presses inside its border move the camera's target, mirrored in y; every other
// event leaves the camera; the view rectangle follows the camera, built again only when the target,
// the height or the minimap's place changed; a map or picture of no size moves nothing and draws no
// rectangle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/minimap.h"
#include "application/zamgui.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gui/icontype.h"
#include "gui/lineobject.h"
#include "logrecorder.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

namespace {

// The cursor is wherever the test last wrote `screen`. The client origin is zero, so screen and
// client coordinates are the same, and a point taken from a widget's screen position can be used
// unchanged.
class CTestMouse final : public CSdlMouse {
public:
    CTestMouse() : CSdlMouse(nullptr, SPoint{}, SPoint{1024, 768}) {}
    SPoint screen;

protected:
    SPoint ReadScreenCursor() override { return screen; }
    SPoint ReadClientOrigin() override { return SPoint{}; }
};

// On the 160 x 100 picture one pixel is 1600 / 160 = 10 map units across and 800 / 100 = 8 units
// down. The two scales differ, so a mix-up of the axes shows in the expected targets.
constexpr float MapWidth = 1600.0f;
constexpr float MapHeight = 800.0f;

// Each test gets its own graphics, GUI and camera, and calls Make for the minimap itself because
// the map's size differs between tests.
class Minimap : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_previous = std::filesystem::current_path();
        // The working directory is the data folder for the whole test, and TearDown puts the
        // earlier one back, so that tests run later in the same process do not start from here.
        std::filesystem::current_path(OSTREL_DATA);
        for (const char* file : {"core.gfx", "ingame.gfx"}) Read(m_graphics, "/interface/" + std::string(file));
        m_graphics.LoadCommonTypes();
        m_graphics.LoadTypesOfSection(2);
        Read(m_gui, "/interface/ingame.gui");
        m_gui.ResolveTypes();
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        // The viewport has the size of the mouse's client area, so a mouse point and a drawn point
        // share one scale.
        m_graphics.CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f,
                                  false);
    }
    void TearDown() override {
        // The widgets go first, while the graphics, the camera and the system interface still
        // exist: members are destroyed only after TearDown.
        m_gui.DeleteAllNow();
        std::filesystem::current_path(m_previous);
        DestroySystemInterface();
    }
    // The text and the buffer are declared before the reader, so they outlive it; the reader works
    // on them through the file and the lexer.
    static void Read(CPersistent& object, const std::string& file) {
        const std::string text = ReadTestFile(std::string(OSTREL_DATA) + file);
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CallRead(object, reader);
    }
    // The minimap is handed to the GUI, and the reference returned holds until TearDown deletes
    // the widgets. A width and height of zero stand for a game without a map.
    CZAMMinimap& Make(float width = MapWidth, float height = MapHeight) {
        const auto* type = dynamic_cast<const CIconType*>(m_gui.GetType("minimap_pic"));
        EXPECT_NE(type, nullptr);
        auto* minimap = new CZAMMinimap(*type, m_graphics, m_gui, &m_gui.GetScene(), &m_camera, width, height);
        m_gui.AddWidget(minimap);
        minimap->Show();
        return *minimap;
    }
    // A frame with the mouse at the point (the hit list found there), then one event through the GUI.
    void Event(SPoint at, int32_t kind, int32_t button, bool handled = false) {
        // The mouse and the graphics must both have the new point before the scene is rendered;
        // otherwise the event would meet the hit list of the previous point.
        m_mouse.screen = at;
        m_mouse.Update();
        m_graphics.SetMousePoint(static_cast<float>(at.x), static_cast<float>(at.y));
        m_graphics.BeginScene(true);
        m_graphics.Render3d(false);
        m_graphics.EndScene();
        CInputEvent event;
        event.InitButton(&m_mouse, kind, button);
        // A handled event takes the same path as a fresh one, so the case "handled above" differs
        // from a press that moves the camera in this flag alone.
        event.SetHandled(handled);
        CList<CInputEvent> events;
        events.AddTail(event);
        m_gui.HandleInput(&m_mouse, &m_keyboard, events);
    }
    // The corners of the rectangle drawn.
    static std::vector<std::pair<float, float>> Points(const CZAMMinimap& minimap) {
        std::vector<std::pair<float, float>> points;
        const CLineObject* line = minimap.GetViewRectangle();
        // A minimap without a line object and one whose line has no points both give an empty
        // list.
        for (int32_t i = 0; line != nullptr && i < line->GetPointCount(); ++i)
            points.emplace_back(line->GetPoint(i).x, line->GetPoint(i).y);
        return points;
    }

    std::filesystem::path m_previous;
    // The GUI and the camera are constructed from the graphics, so it has to be declared before
    // them; it is then also destroyed after them.
    CZAMGraphics m_graphics;
    CZAMGui m_gui{m_graphics, nullptr};
    CMapCamera m_camera{&m_graphics};
    CTestMouse m_mouse;
    CNullKeyboard m_keyboard;
    CLogRecorder m_log;
};

TEST_F(Minimap, ALeftPressInsideTheBorderTargetsTheCamera) {
    CZAMMinimap& minimap = Make();
    const SGfxVector2 at = minimap.GetScreenPosition();
    const int32_t w = minimap.GetWidth(), h = minimap.GetHeight();
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 100);
    const auto px = static_cast<int32_t>(at.x), py = static_cast<int32_t>(at.y);
    // The offsets count from the icon's top left pixel; x and y are the target expected in map
    // units.
    struct Case {
        int32_t dx, dy;
        float x, y;
    };
    // The target is x = (dx - 1) * 10 and y = (100 - (dy - 1)) * 8. The offset (1, 1) gives (0,
    // 800), (159, 99) gives (1580, 16) and (81, 51) gives (800, 400).
    for (const Case& c : {Case{1, 1, 0.0f, MapHeight},
                          Case{w - 1, h - 1, (w - 2) * (MapWidth / w), 2 * (MapHeight / h)},
                          Case{81, 51, 80 * (MapWidth / w), 50 * (MapHeight / h)}}) {
        // No case expects this target, so a press that does nothing fails, as does one that leaves
        // the previous case's result standing.
        m_camera.SetTargetPosition(-5.0f, -5.0f);
        Event(SPoint{px + c.dx, py + c.dy}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT);
        EXPECT_FLOAT_EQ(m_camera.GetTargetPosition().x, c.x) << c.dx << ", " << c.dy;
        EXPECT_FLOAT_EQ(m_camera.GetTargetPosition().y, c.y) << c.dx << ", " << c.dy;
    }
}

TEST_F(Minimap, OtherEventsAndTheBorderLeaveTheCamera) {
    CZAMMinimap& minimap = Make();
    const SGfxVector2 at = minimap.GetScreenPosition();
    const auto px = static_cast<int32_t>(at.x), py = static_cast<int32_t>(at.y);
    const int32_t w = minimap.GetWidth(), h = minimap.GetHeight();
    struct Case {
        const char* what;
        SPoint point;
        int32_t kind, button;
        bool handled;
    };
    // A press wrongly accepted here would set the target to (390, 488), far from the (7, 9) each
    // case starts with.
    const SPoint inside{px + 40, py + 40};
    // Offsets 0 and 160 across, 0 and 100 down, lie just outside the range of 1 to 159 and 1 to 99
    // that the test above shows to be accepted.
    for (const Case& c : {Case{"first column", {px, py + 40}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, false},
                          Case{"first row", {px + 40, py}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, false},
                          Case{"last column", {px + w, py + 40}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, false},
                          Case{"last row", {px + 40, py + h}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, false},
                          Case{"right button", inside, INPUT_KIND_PRESSED, INPUT_BUTTON_RIGHT, false},
                          Case{"double click", inside, INPUT_KIND_DOUBLE_CLICK, INPUT_BUTTON_LEFT, false},
                          Case{"release", inside, INPUT_KIND_RELEASED, INPUT_BUTTON_LEFT, false},
                          Case{"handled above", inside, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, true},
                          Case{"outside", {px - 30, py + 40}, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT, false}}) {
        m_camera.SetTargetPosition(7.0f, 9.0f);
        Event(c.point, c.kind, c.button, c.handled);
        EXPECT_EQ(m_camera.GetTargetPosition().x, 7.0f) << c.what;
        EXPECT_EQ(m_camera.GetTargetPosition().y, 9.0f) << c.what;
    }
}

TEST_F(Minimap, TheRectangleCentresOnTheTargetAndFollowsTheCamera) {
    CZAMMinimap& minimap = Make();
    // The map's middle (800, 400) falls on the picture's pixel (80, 50), hence the centre expected
    // below.
    m_camera.SetTargetPosition(MapWidth / 2, MapHeight / 2);
    minimap.UpdateViewRectangle();
    const SGfxVector2 at = minimap.GetScreenPosition();
    const float cx = at.x + 80.0f, cy = at.y + 50.0f;
    // Both half sizes use the same factors, whatever the map's size: a visible width of 500 would
    // give 0.4 * 50 = 20 pixels.
    const float hw = 0.4f * (0.1f * static_cast<float>(m_camera.GetVisibleWidth()));
    const float hh = 0.4f * (0.1f * static_cast<float>(m_camera.GetVisibleDepth()));
    // The corners as the rectangle truncates them.
    const auto whole = [](float value) { return static_cast<float>(static_cast<int32_t>(value)); };
    // Each corner is cut on its own, which can shift the middle. With the centre at 888 and a half
    // width of 20.6, the edges 867.4 and 908.6 become 867 and 908, whose middle is 887.5.
    const float x0 = whole(cx - hw), x1 = whole(cx + hw), y0 = whole(cy - hh), y1 = whole(cy + hh);
    using P = std::pair<float, float>;
    // Five points, the first repeated to close the outline: top left, bottom left, bottom right,
    // top right. A change of the drawing order fails here too.
    EXPECT_THAT(Points(minimap), testing::ElementsAre(P{x0, y0}, P{x0, y1}, P{x1, y1}, P{x1, y0}, P{x0, y0}));
    // Centred within the pixel the truncation of the corners may cost.
    EXPECT_NEAR((x0 + x1) / 2, cx, 1.0f);
    EXPECT_NEAR((y0 + y1) / 2, cy, 1.0f);
    // The counts below go up from this one, so the test stops if it is wrong.
    ASSERT_EQ(minimap.GetRectangleBuilds(), 1);
    // Nothing moved: nothing built.
    minimap.UpdateViewRectangle();
    EXPECT_EQ(minimap.GetRectangleBuilds(), 1);
    // A zoom: new half sizes around the same centre.
    m_camera.ZoomOut();
    minimap.UpdateViewRectangle();
    EXPECT_EQ(minimap.GetRectangleBuilds(), 2);
    const float wider = 0.4f * (0.1f * static_cast<float>(m_camera.GetVisibleWidth()));
    // The first point is a left corner, so its x alone shows the new half width.
    EXPECT_EQ(Points(minimap).front().first, whole(cx - wider));
    // The icon moved: built again though the camera stands still.
    minimap.SetPosition(PackPoint(700, 500));
    minimap.UpdateViewRectangle();
    EXPECT_EQ(minimap.GetRectangleBuilds(), 3);
    EXPECT_GT(Points(minimap).front().first, 700.0f);
    // Through the GUI's frame as well.
    m_camera.SetTargetPosition(10.0f, 10.0f);
    // The pointer is off the minimap and nothing is pressed: the one further build comes from the
    // frame and the GUI's input handling, without a direct call to UpdateViewRectangle.
    Event(SPoint{0, 0}, INPUT_KIND_MOVED, 0);
    EXPECT_EQ(minimap.GetRectangleBuilds(), 4);
}

// A map of no size (no map made): no target from a click and no rectangle, one log line.
TEST_F(Minimap, AMapOfNoSizeMovesNothingAndDrawsNoRectangle) {
    CZAMMinimap& minimap = Make(0.0f, 0.0f);
    const SGfxVector2 at = minimap.GetScreenPosition();
    m_camera.SetTargetPosition(7.0f, 9.0f);
    // Lines logged while the fixture and the minimap were set up do not count; those of the press
    // and the update do.
    m_log.Clear();
    const SPoint inside{static_cast<int32_t>(at.x) + 20, static_cast<int32_t>(at.y) + 20};
    Event(inside, INPUT_KIND_PRESSED, INPUT_BUTTON_LEFT);
    EXPECT_EQ(m_camera.GetTargetPosition().x, 7.0f);
    EXPECT_EQ(m_camera.GetTargetPosition().y, 9.0f);
    minimap.UpdateViewRectangle();
    EXPECT_TRUE(Points(minimap).empty());
    // The press and the update both meet the missing size, yet together they log a single line.
    EXPECT_THAT(m_log.Lines(LOG_OSTREL_ERROR), testing::ElementsAre(testing::HasSubstr("the map has no size")));
}

// The GUI's maker: the sample's type, the camera moved by it; destroying it destroys its rectangle.
TEST_F(Minimap, TheGuiMakesIt) {
    CZAMMinimap* minimap = m_gui.CreateMinimap(&m_gui.GetScene(), &m_camera);
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->GetType()->GetName(), "minimap_pic");
    // The line object exists as soon as the minimap is made, before any frame or call to
    // UpdateViewRectangle.
    ASSERT_NE(minimap->GetViewRectangle(), nullptr);
    EXPECT_TRUE(minimap->GetViewRectangle()->IsVisible());
    EXPECT_EQ(minimap->GetViewRectangle()->GetWidth(), 1.0f);
}

}  // namespace
