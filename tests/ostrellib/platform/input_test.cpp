/*
 * Feeds window messages to a keyboard and a mouse and checks what they report within a frame,
 * after Update has closed it, and to their observers. Test subclasses replace the reads of held
 * keys, screen cursor and client origin, so no real device is involved. Cursor files are built
 * byte by byte in memory, then decoded whole or after deliberate damage. The last tests cover the
 * reuse of one input event and the step from screen to client coordinates.
 */
#include "platform/input.h"

#include "platform/inputevent.h"
#include "logrecorder.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class CTestKeyboard final : public CSdlKeyboard {
public:
    std::vector<int> m_held;

protected:
    // Only ever sets entries to true, so a key missing from m_held reads as up only if the array
    // arrives cleared. The codes index the array unchecked and must lie within 0 to KeyCount - 1.
    void ReadHeldKeys(std::array<bool, KeyCount>& held) override {
        for (int code : m_held) held[code] = true;
    }
};

class CTestMouse final : public CSdlMouse {
public:
    // The last point is the limit of the position, and it is inclusive: a cursor at x = 900 is
    // held at 800, not 799.
    CTestMouse() : CSdlMouse(nullptr, SPoint{0, 0}, SPoint{800, 600}) {}
    SPoint m_screen{0, 0};
    SPoint m_origin{0, 0};

protected:
    SPoint ReadScreenCursor() override { return m_screen; }
    SPoint ReadClientOrigin() override { return m_origin; }
};

// Presses, releases and double clicks share this observer type and the event does not name its
// kind, so a test registers a separate recorder for each.
class CButtonRecorder final : public CMouseButtonObserver {
public:
    void OnMouseButton(const SMouseButtonEvent& event) override { m_events.push_back(event); }
    std::vector<SMouseButtonEvent> m_events;
};

class CWheelRecorder final : public CMouseWheelObserver {
public:
    void OnMouseWheel(int32_t previousDelta) override { m_deltas.push_back(previousDelta); }
    std::vector<int32_t> m_deltas;
};

class CMoveRecorder final : public CMouseMoveObserver {
public:
    void OnMouseMove(SPoint position) override { m_positions.push_back(position); }
    std::vector<SPoint> m_positions;
};

// Writes the low 16 bits, low byte first, as the cursor and RIFF formats require: 0x1234 becomes
// 34 12. Higher bits are dropped, which Append32 relies on when it splits a value in two.
void Append16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}
void Append32(std::string& bytes, uint32_t value) {
    Append16(bytes, value & 0xFFFF);
    Append16(bytes, value >> 16);
}

// A 2x2 cursor file with the hot spot (1, 0): colour rows bottom first, then the mask (1 = transparent).
std::string MakeCursorFile(uint16_t bitCount, const std::string& colourRows, const std::string& palette,
                           uint8_t maskTopRow, uint8_t maskBottomRow) {
    // The bitmap is built before the file header because the header states its size.
    std::string bitmap;
    Append32(bitmap, 40);
    Append32(bitmap, 2);
    Append32(bitmap, 4);  // twice the height: picture and mask
    Append16(bitmap, 1);
    Append16(bitmap, bitCount);
    Append32(bitmap, 0);
    // These five zero fields bring the bitmap header to the 40 bytes it declares: 12 for the first
    // three fields, 4 for the two short ones, 4 for the one after them and 20 here.
    for (int i = 0; i < 5; ++i) Append32(bitmap, 0);
    bitmap += palette + colourRows;
    // The mask is stored bottom row first like the colours. Two pixels need only one byte, and the
    // three zeros pad the row to a multiple of four.
    for (uint8_t row : {maskBottomRow, maskTopRow}) {
        bitmap += static_cast<char>(row);
        bitmap += std::string(3, '\0');
    }
    std::string file;
    Append16(file, 0);
    Append16(file, 2);
    Append16(file, 1);
    file += std::string("\x02\x02\x00\x00", 4);
    // The hot spot, x = 1 and then y = 0.
    Append16(file, 1);
    Append16(file, 0);
    Append32(file, static_cast<uint32_t>(bitmap.size()));
    // Offset of the bitmap, equal to the bytes written before it: 6 + 4 + 4 + 4 + 4 = 22.
    // RefusesBrokenFiles overwrites bytes at fixed places (2, 18 and 22), so a change to this
    // layout must be carried over there.
    Append32(file, 22);
    return file + bitmap;
}

// 32-bit pixels B, G, R, A: bottom row blue and green, top row red and white, all opaque.
std::string Make32BitCursor() {
    // The explicit lengths are needed because the bytes contain zeros, at which a plain literal
    // would end. A row of two 4-byte pixels is 8 bytes and needs no padding, so the whole file has
    // 22 + 40 + 16 + 8 = 86 bytes.
    std::string rows = std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF", 8) + std::string("\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 8);
    return MakeCursorFile(32, rows, "", 0, 0);
}

// Nests the frame as an icon chunk inside a LIST inside a RIFF file. Each size counts only what
// follows it, so the inner parts are built first. For an 86-byte frame the list has 4 + 8 + 86 =
// 98 bytes and the body 4 + 12 + 8 + 98 = 122.
std::string WrapInAnimatedCursor(const std::string& frame) {
    std::string body = "ACON";
    body += "anih";
    Append32(body, 4);
    Append32(body, 0);
    std::string list = "fram";
    list += "icon";
    Append32(list, static_cast<uint32_t>(frame.size()));
    list += frame;
    // RIFF chunks start at even offsets. The pad byte counts towards the list's size but not
    // towards the frame's own.
    if (frame.size() % 2) list += '\0';
    body += "LIST";
    Append32(body, static_cast<uint32_t>(list.size()));
    body += list;
    std::string file = "RIFF";
    Append32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

}  // namespace

TEST(Keyboard, PressedLastsOneFrameAndDownWhileHeld) {
    CTestKeyboard keyboard;
    EXPECT_TRUE(keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, 37, 0));
    EXPECT_TRUE(keyboard.HandleMessage(WINDOW_MESSAGE_CHAR, 'a', 0));
    // The result is still true: the code is dropped, but the message is not turned away.
    EXPECT_TRUE(keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, 300, 0));  // beyond the table: ignored
    EXPECT_TRUE(keyboard.HandleMessage(513, 37, 0));                          // not a key message
    EXPECT_TRUE(keyboard.WasPressed(37));
    EXPECT_TRUE(keyboard.IsDown('a'));
    keyboard.m_held = {37};
    // Update rebuilds the down state from the keys really held and ends the pressed state, so 37
    // stays down but no longer counts as pressed.
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsDown(37));
    EXPECT_FALSE(keyboard.WasPressed(37));
    EXPECT_FALSE(keyboard.IsDown('a'));  // no key with code 97 is held
    keyboard.m_held = {};
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsDown(37));
    // Codes outside the table on either side read as not down and not pressed.
    EXPECT_FALSE(keyboard.IsDown(-1));
    EXPECT_FALSE(keyboard.WasPressed(999));

    keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, 16, 0);
    keyboard.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, 17, 0);
    EXPECT_TRUE(keyboard.IsShiftDown());
    EXPECT_TRUE(keyboard.IsControlDown());
    EXPECT_EQ(keyboard.KeyFromName("x"), CKeyMessage('x', WINDOW_MESSAGE_CHAR));
}

TEST(Mouse, ButtonsTellTheirObservers) {
    CTestMouse mouse;
    CButtonRecorder pressed, released, doubleClick;
    mouse.AddObserver(&pressed);
    mouse.GetReleasedObservable().AddObserver(&released);
    mouse.GetDoubleClickObservable().AddObserver(&doubleClick);

    EXPECT_TRUE(mouse.HandleMessage(WINDOW_MESSAGE_RIGHT_BUTTON_DOWN, 0, MakePointParameter(10, 20)));
    EXPECT_TRUE(mouse.IsRightDown());
    EXPECT_TRUE(mouse.HadInput());
    EXPECT_TRUE(mouse.HandleMessage(WINDOW_MESSAGE_RIGHT_BUTTON_UP, 0, MakePointParameter(11, 21)));
    EXPECT_FALSE(mouse.IsRightDown());
    // An x of 65535 must come through as it is, not as -1, which marks the buttons that took no
    // part in an event.
    EXPECT_TRUE(mouse.HandleMessage(WINDOW_MESSAGE_MIDDLE_DOUBLE_CLICK, 0, MakePointParameter(65535, 3)));
    EXPECT_FALSE(mouse.HandleMessage(WINDOW_MESSAGE_KEY_DOWN, 0, 0));

    // Still one event: the double click went to its own observers and was not reported as a press
    // too.
    ASSERT_EQ(pressed.m_events.size(), 1u);
    EXPECT_EQ(pressed.m_events[0].right, (SPoint{10, 20}));
    EXPECT_EQ(pressed.m_events[0].left, (SPoint{-1, -1}));
    EXPECT_EQ(pressed.m_events[0].middle, (SPoint{-1, -1}));
    ASSERT_EQ(released.m_events.size(), 1u);
    EXPECT_EQ(released.m_events[0].right, (SPoint{11, 21}));
    ASSERT_EQ(doubleClick.m_events.size(), 1u);
    EXPECT_EQ(doubleClick.m_events[0].middle, (SPoint{65535, 3}));
    mouse.Update();
    EXPECT_FALSE(mouse.HadInput());
}

TEST(Mouse, WheelStepsLastOneFrame) {
    CTestMouse mouse;
    CWheelRecorder wheel;
    mouse.GetWheelObservable().AddObserver(&wheel);
    mouse.SetWheelScale(3);
    mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(-240), 0);
    mouse.Update();
    // -240 is two steps of 120 backwards, times the scale of 3.
    EXPECT_EQ(mouse.GetWheelDelta(), -6);
    EXPECT_EQ(mouse.GetWheelTotal(), -6);
    mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(120), 0);
    mouse.HandleMessage(WINDOW_MESSAGE_MOUSE_WHEEL, MakeWheelParameter(60), 0);  // less than a step
    // Observers get plain steps without the scale, and the -2 is still reported after the Update
    // in between. The 60 gives 0 steps, yet its message is announced as well.
    EXPECT_EQ(wheel.m_deltas, (std::vector<int32_t>{0, -2, 1}));             // each told the delta before it
    mouse.Update();
    // The frame's delta matches the last message, whose step was 0, while the total also took in
    // the step before it: -6 + 1 * 3 = -3.
    EXPECT_EQ(mouse.GetWheelDelta(), 0);
    EXPECT_EQ(mouse.GetWheelTotal(), -3);
    mouse.Update();
    EXPECT_EQ(mouse.GetWheelDelta(), 0);
}

TEST(Mouse, MovesWithinItsLimits) {
    CTestMouse mouse;
    CMoveRecorder moves;
    mouse.GetMoveObservable().AddObserver(&moves);
    mouse.m_screen = {100, 50};
    // Update returns whether the cursor moved since the last frame.
    EXPECT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.GetMovement(), (SPoint{100, 50}));
    EXPECT_FALSE(mouse.Update());
    EXPECT_EQ(mouse.GetMovement(), (SPoint{0, 0}));
    mouse.m_screen = {900, -5};
    EXPECT_TRUE(mouse.Update());
    EXPECT_EQ(mouse.GetPosition(), (SPoint{800, 0}));
    // Two moves for three updates, as the frame without movement tells nobody. Observers get the
    // point before it is held within the limits, here (900, -5) against the position (800, 0).
    ASSERT_EQ(moves.m_positions.size(), 2u);
    EXPECT_EQ(moves.m_positions[1], (SPoint{900, -5}));

    mouse.SetPosition({-3, 700});
    EXPECT_EQ(mouse.GetPosition(), (SPoint{0, 600}));
    mouse.SetLimits({0, 0});
    mouse.SetPosition({40, 40});
    EXPECT_EQ(mouse.GetPosition(), (SPoint{0, 0}));

    mouse.m_screen = {130, 90};
    mouse.m_origin = {100, 40};
    // Computed from the screen at once, 130 - 100 and 90 - 40, without an Update and regardless of
    // the limits, which are down to (0, 0) by now.
    EXPECT_EQ(mouse.GetCursorPosition(), (SPoint{30, 50}));
}

TEST(Mouse, SpeedTakesOneToFour) {
    CTestMouse mouse;
    struct Case { int32_t value; int32_t speed; };
    // One mouse goes through all the cases, so their order matters: -1 is refused and leaves the 4
    // set just before it.
    for (auto c : std::initializer_list<Case>{{0, 5}, {5, 5}, {1, 1}, {4, 4}, {-1, 4}}) {
        mouse.SetSpeed(c.value);
        EXPECT_EQ(mouse.GetSpeed(), c.speed) << c.value;
    }
}

TEST(Mouse, CursorIndexChangesUnlessRepeated) {
    CTestMouse mouse;
    EXPECT_EQ(mouse.GetCursor(), 0);
    mouse.SetCursor(3);
    EXPECT_EQ(mouse.GetCursor(), 3);
    mouse.SetCursor(16);  // outside the table: ignored
    mouse.SetCursor(-1);
    EXPECT_EQ(mouse.GetCursor(), 3);
    mouse.SetCursor(0);
    EXPECT_EQ(mouse.GetCursor(), 0);
}

TEST(Mouse, UnreadableCursorFilesAreLogged) {
    ASSERT_TRUE(WriteTestFile("broken.cur", "not a cursor"));
    ASSERT_TRUE(WriteTestFile("good.cur", Make32BitCursor()));
    // Both calls fail if the name already exists, so the test needs a working directory without
    // leftovers from an earlier run.
    ASSERT_EQ(::mkfifo("pipe.cur", 0600), 0);  // opening it would wait for a writer
    ASSERT_EQ(::mkdir("folder.cur", 0700), 0);
    CLogRecorder log;
    CTestMouse mouse;
    // A good file is no error even where, without a display, it cannot become a cursor.
    mouse.LoadCursors({"missing.cur", "", "broken.cur", "good.cur", "../outside.cur", "pipe.cur", "folder.cur"});
    // Five lines for seven names, in the order given: the empty name is passed over silently and
    // good.cur is no error.
    EXPECT_EQ(log.Lines(LOG_KERNEL_RELEASE), (std::vector<std::string>{"Error loading cursor: missing.cur\n",
                                                     "Error loading cursor: broken.cur\n",
                                                     "Error loading cursor: ../outside.cur\n",
                                                     "Error loading cursor: pipe.cur\n",
                                                     "Error loading cursor: folder.cur\n"}));
}

TEST(CursorFile, DecodesPicturesAndHotSpot) {
    SCursorImage image;
    ASSERT_TRUE(DecodeCursorFile(Make32BitCursor(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotSpot, (SPoint{1, 0}));
    // Rows from the top: red, white; then blue, green.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    // Decoding turns the rows top first and swaps B, G, R, A into R, G, B, A.
    EXPECT_EQ(image.pixels, expected);

    // A 1-bit picture (black and white palette) whose mask hides the top-left pixel.
    std::string palette("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    // The highest bit is the leftmost pixel: the bottom row 0x40 is black then white, the top row
    // 0x80 white then black. Each row is padded to four bytes.
    std::string rows = std::string("\x40\x00\x00\x00", 4) + std::string("\x80\x00\x00\x00", 4);
    SCursorImage mono;
    ASSERT_TRUE(DecodeCursorFile(MakeCursorFile(1, rows, palette, 0x80, 0x00), mono));
    // The masked pixel keeps its white and only its alpha becomes 0.
    const std::vector<uint8_t> monoExpected = {255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(mono.pixels, monoExpected);

    SCursorImage animated;
    ASSERT_TRUE(DecodeCursorFile(WrapInAnimatedCursor(Make32BitCursor()), animated));
    EXPECT_EQ(animated.pixels, expected);
}

TEST(CursorFile, RefusesBrokenFiles) {
    const std::string good = Make32BitCursor();
    std::string png = good;
    png.replace(22, 4, "\x89PNG");
    std::string hugeOffset = good;
    hugeOffset.replace(18, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string icon = good;
    icon[2] = 3;  // neither icon nor cursor
    // Cutting off just the last byte removes mere padding of the mask, yet the file must be
    // refused. The final case has consistent sizes but holds no frame. Its literal is split
    // because the A and C of ACON would otherwise be read as hex digits of the escape before them.
    for (const std::string& bytes : {std::string(), good.substr(0, 10), good.substr(0, good.size() - 1), png,
                                     hugeOffset, icon, WrapInAnimatedCursor(good.substr(0, 30)),
                                     std::string("RIFF\x04\x00\x00\x00" "ACON", 12)}) {
        SCursorImage image;
        EXPECT_FALSE(DecodeCursorFile(bytes, image)) << bytes.size();
    }
}

TEST(InputEvent, KeyAndButtonEvents) {
    CTestMouse mouse;
    CInputEvent event;
    event.InitButton(&mouse, INPUT_KIND_RELEASED, INPUT_BUTTON_RIGHT);
    // Set so that the InitKey below has something to clear: reusing an event must not leave the
    // device, kind, button or handled flag of its former use.
    event.SetHandled();
    EXPECT_EQ(event.GetClass(), INPUT_CLASS_DEVICE);
    EXPECT_EQ(event.GetDevice(), &mouse);
    EXPECT_EQ(event.GetKind(), INPUT_KIND_RELEASED);
    EXPECT_EQ(event.GetButton(), INPUT_BUTTON_RIGHT);
    EXPECT_TRUE(event.IsHandled());
    event.InitKey(97, WINDOW_MESSAGE_CHAR);
    EXPECT_TRUE(event.IsKey());
    EXPECT_EQ(event.GetKey(), 97);
    EXPECT_EQ(event.GetMessage(), 258);
    EXPECT_TRUE(event.IsCharacter());
    EXPECT_EQ(event.GetDevice(), nullptr);
    EXPECT_EQ(event.GetKind(), 0);
    EXPECT_EQ(event.GetButton(), 0);
    EXPECT_FALSE(event.IsHandled());
    event.InitKey(9, WINDOW_MESSAGE_KEY_DOWN);
    EXPECT_FALSE(event.IsCharacter());
}

TEST(Mouse, KeepsOneClientAreaPosition) {
    struct Case {
        SPoint screen, origin, client;
    };
    for (const Case& c : std::initializer_list<Case>{{{330, 180}, {30, 30}, {300, 150}},
                                                     {{300, 150}, {0, 0}, {300, 150}},
                                                     {{40, 20}, {30, 30}, {10, -10}}}) {
        CTestMouse mouse;
        CMoveRecorder moves;
        mouse.GetMoveObservable().AddObserver(&moves);
        mouse.m_screen = c.screen;
        mouse.m_origin = c.origin;
        mouse.Update();
        EXPECT_EQ(mouse.GetCursorPosition(), c.client) << c.screen.x;
        // The frame's position is the same point, held within the limits.
        EXPECT_EQ(mouse.GetPosition(), (SPoint{std::max(c.client.x, 0), std::max(c.client.y, 0)})) << c.screen.x;
        // One Update gives one move because every case ends away from the starting point (0, 0).
        ASSERT_EQ(moves.m_positions.size(), 1u);
        EXPECT_EQ(moves.m_positions[0], c.client);
    }
}
