// The SDL keyboard and mouse, and the reading of Windows cursor files.
#include "platform/input.h"

#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "base/exception.h"
#include "log/logstream.h"
#include "platform/inputevent.h"

#include <SDL.h>

#include <cstring>
#include <iterator>

bool CSdlKeyboard::HandleMessage(uint32_t message, uint64_t wParam, int64_t) {
    // The bound is tested before wParam becomes an index. Key codes and character codes mark the
    // same two tables, and no message handled here releases a key; that is left to Update.
    if ((message == WINDOW_MESSAGE_KEY_DOWN || message == WINDOW_MESSAGE_CHAR) && wParam < KeyCount) {
        m_pressed[wParam] = true;
        m_down[wParam] = true;
    }
    return true;
}

// Polling can release a key but not press one: an entry of m_down turns true in HandleMessage
// alone. The pressed marks are wiped here, so WasPressed has to be asked before this runs.
bool CSdlKeyboard::Update() {
    std::array<bool, KeyCount> held{};
    ReadHeldKeys(held);
    for (int code = 0; code < KeyCount; ++code) {
        if (!held[code]) m_down[code] = false;
        m_pressed[code] = false;
    }
    return true;
}

bool CSdlKeyboard::WasPressed(int32_t code) {
    return code >= 0 && code < KeyCount && m_pressed[code];
}

bool CSdlKeyboard::IsDown(int32_t code) {
    return code >= 0 && code < KeyCount && m_down[code];
}

bool CSdlKeyboard::IsShiftDown() {
    return m_down[VIRTUAL_KEY_SHIFT];
}

bool CSdlKeyboard::IsControlDown() {
    return m_down[VIRTUAL_KEY_CONTROL];
}

void CSdlKeyboard::ReadHeldKeys(std::array<bool, KeyCount>& held) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Entries are set but not cleared in this loop, so when several scancodes give one virtual
    // key, holding one of them is enough.
    for (int scancode = 0; state && scancode < count; ++scancode)
        if (state[scancode]) held[ScancodeToVirtualKey(scancode)] = true;
    held[0] = false;  // keys without a virtual key
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    held[VIRTUAL_KEY_LEFT_BUTTON] = (buttons & SDL_BUTTON_LMASK) != 0;
    held[VIRTUAL_KEY_RIGHT_BUTTON] = (buttons & SDL_BUTTON_RMASK) != 0;
    held[VIRTUAL_KEY_MIDDLE_BUTTON] = (buttons & SDL_BUTTON_MMASK) != 0;
}

namespace {

// Reads little-endian values from a byte string; every read past the end fails.
class CByteReader {
public:
    // The range is cut to the end of the string. The string is held by reference and has to
    // outlive the reader.
    CByteReader(const std::string& bytes, size_t offset = 0, size_t size = std::string::npos)
        : m_bytes(bytes), m_offset(offset), m_end(size == std::string::npos || offset + size > bytes.size()
                                                       ? bytes.size() : offset + size) {}

    // The first test is needed because the offset may start beyond the end, and the unsigned
    // subtraction would then wrap to a huge count.
    bool Has(size_t count) const { return m_offset <= m_end && m_end - m_offset >= count; }
    size_t GetOffset() const { return m_offset; }
    bool Skip(size_t count) {
        if (!Has(count)) return false;
        m_offset += count;
        return true;
    }
    // Builds the value byte by byte, so the machine's byte order does not matter: 28 00 00 00
    // gives 40, and FF FF FF FF read as int32_t gives -1. A failed read leaves both value and
    // offset unchanged.
    template <class T>
    bool Read(T& value) {
        if (!Has(sizeof(T))) return false;
        uint64_t result = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            result |= static_cast<uint64_t>(static_cast<uint8_t>(m_bytes[m_offset + i])) << (8 * i);
        value = static_cast<T>(result);
        m_offset += sizeof(T);
        return true;
    }
    bool ReadTag(std::string& tag) {
        if (!Has(4)) return false;
        tag = m_bytes.substr(m_offset, 4);
        m_offset += 4;
        return true;
    }

private:
    const std::string& m_bytes;
    size_t m_offset;
    size_t m_end;
};

// Does no bounds check; the caller must have proved the offset. The cast keeps bytes from 0x80 up
// positive where char is signed.
uint8_t ByteAt(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

// A device-independent bitmap of an icon or cursor: the colour picture over the 1-bit mask that
// marks transparent pixels, both stored bottom row first, height counting both.
bool DecodeIconBitmap(const std::string& bytes, size_t offset, size_t size, SCursorImage& image) {
    CByteReader reader(bytes, offset, size);
    uint32_t headerSize, compression, coloursUsed;
    int32_t width, doubleHeight;
    uint16_t planes, bitCount;
    // The fields are read in file order, 36 bytes up to and including coloursUsed, so the last
    // Skip passes the rest of the header: 4 bytes for a size of 40. Testing for at least 40 first
    // keeps headerSize - 36 from wrapping.
    if (!reader.Read(headerSize) || headerSize < 40 || !reader.Read(width) || !reader.Read(doubleHeight) ||
        !reader.Read(planes) || !reader.Read(bitCount) || !reader.Read(compression) || !reader.Skip(12) ||
        !reader.Read(coloursUsed) || !reader.Skip(headerSize - 36))
        return false;
    const int32_t height = doubleHeight / 2;
    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (compression != 0 || width <= 0 || width > 256 || height <= 0 || height > 256 ||
        !(paletted || bitCount == 24 || bitCount == 32))
        return false;

    // A count of 0 stands for the full palette, so 4 bits per pixel give 16 entries of 4 bytes.
    const uint32_t paletteSize = paletted ? (coloursUsed ? coloursUsed : 1u << bitCount) : 0;
    if (paletteSize > 256) return false;
    const size_t palette = reader.GetOffset();
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits and take 32 bytes,
    // while their mask row takes 4.
    const size_t colourStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colours = palette + paletteSize * 4;
    const size_t mask = colours + colourStride * height;
    // This one check covers palette, colour rows and mask rows, and the unchecked ByteAt calls
    // below rely on it.
    if (!reader.Skip(paletteSize * 4 + colourStride * height + maskStride * height)) return false;

    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        const size_t colourRow = colours + colourStride * (height - 1 - row);
        const size_t maskRow = mask + maskStride * (height - 1 - row);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &image.pixels[(static_cast<size_t>(row) * width + x) * 4];
            size_t source;  // offset of the pixel's B, G, R bytes
            if (paletted) {
                size_t bit = static_cast<size_t>(x) * bitCount;
                // Pixels are packed from the high bit down. With 4 bits, x = 0 shifts by 4 and
                // takes the upper half of the byte, x = 1 shifts by 0 and takes the lower half.
                uint8_t index = static_cast<uint8_t>(ByteAt(bytes, colourRow + bit / 8) >> (8 - bitCount - bit % 8)) &
                                static_cast<uint8_t>((1u << bitCount) - 1);
                // A palette may be shorter than the index range, for example 10 colours at 4 bits.
                // By now image is partly filled, so its content counts only when the result is
                // true.
                if (index >= paletteSize) return false;
                source = palette + index * 4u;
            } else {
                source = colourRow + static_cast<size_t>(x) * (bitCount / 8);
            }
            out[0] = ByteAt(bytes, source + 2);
            out[1] = ByteAt(bytes, source + 1);
            out[2] = ByteAt(bytes, source);
            out[3] = bitCount == 32 ? ByteAt(bytes, source + 3) : 0;
            anyAlpha = anyAlpha || out[3] != 0;
            // The leftmost pixel sits in the highest mask bit, and a set bit hides the pixel. A
            // 32-bit picture keeps its own alpha here, since whether it has any is known only
            // after the last pixel.
            bool transparent = (ByteAt(bytes, maskRow + x / 8) >> (7 - x % 8)) & 1;
            if (bitCount != 32) out[3] = transparent ? 0 : 255;
        }
    }
    if (bitCount == 32 && !anyAlpha) {
        // A 32-bit picture without alpha values: the mask tells which pixels show.
        for (int32_t row = 0; row < height; ++row)
            for (int32_t x = 0; x < width; ++x) {
                bool transparent = (ByteAt(bytes, mask + maskStride * (height - 1 - row) + x / 8) >> (7 - x % 8)) & 1;
                image.pixels[(static_cast<size_t>(row) * width + x) * 4 + 3] = transparent ? 0 : 255;
            }
    }
    return true;
}

// An icon or cursor file: a directory of pictures, of which the first is taken.
bool DecodeIconFile(const std::string& bytes, size_t offset, size_t size, SCursorImage& image) {
    CByteReader reader(bytes, offset, size);
    uint16_t reserved, type, count, hotSpotX, hotSpotY;
    uint32_t pictureSize, pictureOffset;
    if (!reader.Read(reserved) || !reader.Read(type) || !reader.Read(count) || reserved != 0 ||
        (type != 1 && type != 2) || count == 0 || !reader.Skip(4) || !reader.Read(hotSpotX) ||
        !reader.Read(hotSpotY) || !reader.Read(pictureSize) || !reader.Read(pictureOffset))
        return false;
    // Subtracting avoids the 32-bit overflow that pictureOffset + pictureSize could have, and the
    // first test makes the subtraction valid. The offset counts from the start of the icon data,
    // which in an animated cursor is the chunk's start.
    if (pictureOffset > size || pictureSize > size - pictureOffset) return false;
    static const char pngSignature[] = "\x89PNG";
    if (pictureSize >= 4 && bytes.compare(offset + pictureOffset, 4, pngSignature) == 0) return false;
    if (!DecodeIconBitmap(bytes, offset + pictureOffset, pictureSize, image)) return false;
    // In an icon (type 1) the same two fields hold colour planes and bits per pixel, so they are
    // not taken as a hot spot.
    image.hotSpot = type == 2 ? SPoint{hotSpotX, hotSpotY} : SPoint{0, 0};
    return true;
}

// The first frame ("icon" chunk in the "fram" list) of an animated cursor, a RIFF "ACON" file.
bool DecodeAnimatedCursor(const std::string& bytes, SCursorImage& image) {
    CByteReader reader(bytes);
    std::string tag, form;
    uint32_t size;
    if (!reader.ReadTag(tag) || tag != "RIFF" || !reader.Read(size) || !reader.ReadTag(form) || form != "ACON")
        return false;
    size_t listEnd = bytes.size();
    // listEnd starts as the end of the file and becomes the end of the "fram" list once that is
    // met, so an "icon" chunk behind that list is passed over.
    while (reader.ReadTag(tag) && reader.Read(size)) {
        const size_t start = reader.GetOffset();
        if (tag == "LIST") {
            if (!reader.ReadTag(form)) return false;
            if (form == "fram") {
                listEnd = start + size;
                continue;  // walk into the list
            }
        } else if (tag == "icon" && start < listEnd) {
            return reader.Has(size) && DecodeIconFile(bytes, start, size, image);
        }
        // Chunks start on even offsets, so 5 bytes of data at 20 lead to 26. Taking off the
        // current offset allows for the 4 form bytes already read from other lists.
        if (!reader.Skip(start + size + (size & 1) - reader.GetOffset())) return false;
    }
    return false;
}

// Reads and decodes a cursor file; false when it is missing or broken. It is read as every file is,
// so a name that leaves the folder, a folder or a named pipe is no cursor file either.
bool ReadCursorFile(const std::string& fileName, SCursorImage& image) {
    CMemoryBuffer bytes;
    try {
        CDiscFile file(fileName, CFile::MODE_BINARY, false, "");
        file.ReadAll(bytes);
    } catch (const CException&) {
        return false;
    }
    return DecodeCursorFile(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), image);
}

// The cursor of a picture; none when the video driver has no cursors (as without a display).
SDL_Cursor* MakeCursor(SCursorImage& image) {
    // The surface borrows the pixels without copying them, so image must live until the surface is
    // freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotSpot.x, image.hotSpot.y);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

bool DecodeCursorFile(const std::string& bytes, SCursorImage& image) {
    if (bytes.compare(0, 4, "RIFF") == 0) return DecodeAnimatedCursor(bytes, image);
    return DecodeIconFile(bytes, 0, bytes.size(), image);
}

CSdlMouse::CSdlMouse(SDL_Window* window, SPoint position, SPoint limits)
    : m_window(window), m_position(position), m_limits(limits) {}

CSdlMouse::~CSdlMouse() {
    FreeCursors();
}

void CSdlMouse::FreeCursors() {
    // Clearing the slot matters as much as freeing it: LoadCursors gives the arrow to empty slots,
    // and a leftover pointer would be freed again later.
    for (SDL_Cursor*& cursor : m_cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

void CSdlMouse::SetCursor(int32_t index) {
    if (index < 0 || index >= CursorCount) return;
    // Index 0 goes through even when it is current: m_cursorIndex starts at 0 before a cursor is
    // shown, and the first SetCursor(0) must still take effect.
    if (index == m_cursorIndex && index != 0) return;
    m_cursorIndex = index;
    if (m_cursors[index]) SDL_SetCursor(m_cursors[index]);
}

void CSdlMouse::LoadCursors(const std::vector<std::string>& fileNames) {
    FreeCursors();
    for (int i = 0; i < CursorCount; ++i) {
        const bool named = i < static_cast<int>(fileNames.size()) && !fileNames[i].empty();
        SCursorImage image;
        if (named && ReadCursorFile(fileNames[i], image))
            m_cursors[i] = MakeCursor(image);
        else if (named)
            LOG(LOG_KERNEL_RELEASE) << "Error loading cursor: " << fileNames[i] << std::endl;
        // This also catches a picture that decoded but that SDL could not turn into a cursor.
        if (!m_cursors[i]) m_cursors[i] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
}

bool CSdlMouse::HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    SMouseButtonEvent event;
    const SPoint point{static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF)};
    switch (message) {
    case WINDOW_MESSAGE_LEFT_BUTTON_DOWN:
    case WINDOW_MESSAGE_LEFT_BUTTON_UP:
    case WINDOW_MESSAGE_LEFT_DOUBLE_CLICK: event.left = point; break;
    case WINDOW_MESSAGE_RIGHT_BUTTON_DOWN:
    case WINDOW_MESSAGE_RIGHT_BUTTON_UP:
    case WINDOW_MESSAGE_RIGHT_DOUBLE_CLICK: event.right = point; break;
    case WINDOW_MESSAGE_MIDDLE_BUTTON_DOWN:
    case WINDOW_MESSAGE_MIDDLE_BUTTON_UP:
    case WINDOW_MESSAGE_MIDDLE_DOUBLE_CLICK: event.middle = point; break;
    case WINDOW_MESSAGE_MOUSE_WHEEL: {
        // The high word is signed: 0xFF88 is -120 and gives -1 step. The division drops the rest,
        // so values from -99 to 99 give 0.
        const int32_t steps = static_cast<int16_t>((wParam >> 16) & 0xFFFF) / 100;
        const int32_t previous = m_wheelDelta;
        m_wheel.NotifyObservers([previous](CMouseWheelObserver* observer) { observer->OnMouseWheel(previous); });
        m_wheelDelta = steps;
        m_wheelTotal += steps;
        m_wheelEvent = true;
        m_hadInput = true;
        return true;
    }
    default: return false;
    }
    auto notify = [&event](CMouseButtonObservable& observable) {
        observable.NotifyObservers([&event](CMouseButtonObserver* observer) { observer->OnMouseButton(event); });
    };
    switch (message) {
    // The flag changes before the observers run, so one that asks IsLeftDown gets the new state.
    // Presses go to the mouse's own list.
    case WINDOW_MESSAGE_LEFT_BUTTON_DOWN: m_leftDown = true; notify(*this); break;
    case WINDOW_MESSAGE_RIGHT_BUTTON_DOWN: m_rightDown = true; notify(*this); break;
    case WINDOW_MESSAGE_MIDDLE_BUTTON_DOWN: m_middleDown = true; notify(*this); break;
    case WINDOW_MESSAGE_LEFT_BUTTON_UP: m_leftDown = false; notify(m_released); break;
    case WINDOW_MESSAGE_RIGHT_BUTTON_UP: m_rightDown = false; notify(m_released); break;
    case WINDOW_MESSAGE_MIDDLE_BUTTON_UP: m_middleDown = false; notify(m_released); break;
    // Only double clicks get here, since the first switch has returned for wheel and foreign
    // messages.
    default: notify(m_doubleClick); break;
    }
    m_hadInput = true;
    return true;
}

bool CSdlMouse::Update() {
    m_hadInput = false;
    const SPoint client = ReadClientCursor();
    // Movement is taken against the position kept from the last Update or SetPosition: from (10,
    // 10) to (14, 9) gives (4, -1). Observers hear the unclamped client position, before
    // m_position changes.
    m_movement = SPoint{client.x - m_position.x, client.y - m_position.y};
    const bool moved = m_movement.x != 0 || m_movement.y != 0;
    if (moved) m_moved.NotifyObservers([client](CMouseMoveObserver* observer) { observer->OnMouseMove(client); });
    m_position.x += m_movement.x;
    m_position.y += m_movement.y;
    ClampPosition();
    // A wheel message's delta lasts through the first Update after it and is zeroed by the second,
    // if no further wheel message came.
    if (m_wheelEvent) m_wheelEvent = false;
    else m_wheelDelta = 0;
    return moved;
}

void CSdlMouse::SetSpeed(int32_t value) {
    if (value >= 1 && value <= 4) m_speed = value;
}

void CSdlMouse::SetPosition(SPoint position) {
    m_position = position;
    ClampPosition();
}

void CSdlMouse::ClampPosition() {
    // The limits themselves are allowed: with a width of 800, x may be 800.
    if (m_position.x < 0) m_position.x = 0;
    if (m_position.x > m_limits.x) m_position.x = m_limits.x;
    if (m_position.y < 0) m_position.y = 0;
    if (m_position.y > m_limits.y) m_position.y = m_limits.y;
}

SPoint CSdlMouse::GetCursorPosition() { return ReadClientCursor(); }

SPoint CSdlMouse::ReadClientCursor() {
    const SPoint screen = ReadScreenCursor();
    const SPoint origin = ReadClientOrigin();
    return SPoint{screen.x - origin.x, screen.y - origin.y};
}

SPoint CSdlMouse::ReadScreenCursor() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    // Drivers without a desktop (offscreen, dummy) report the global state relative to the window:
    // the window's origin makes it a screen position as on a display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // ReadClientCursor takes the origin off again: with the window at (100, 50), a reported x
        // of 30 becomes 130 here and 30 once more there.
        const SPoint origin = ReadClientOrigin();
        return SPoint{x + origin.x, y + origin.y};
    }
    return SPoint{x, y};
}

// SDL places windows by their client area, so no frame or caption needs to be allowed for.
SPoint CSdlMouse::ReadClientOrigin() {
    int x = 0, y = 0;
    // Without a window the origin is (0, 0), so screen and client positions are the same.
    if (m_window) SDL_GetWindowPosition(m_window, &x, &y);
    return SPoint{x, y};
}
