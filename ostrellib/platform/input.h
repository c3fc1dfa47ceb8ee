// Keyboard and mouse. Both are fed by the window procedure, which hands them the keyboard and mouse
// window messages (HandleMessage), and are updated once per frame (Update), when they poll the system
// for the state that messages do not carry. The program reads them by polling and, for mouse
// buttons, movement and the wheel, through observer lists. The mouse also owns the cursor table.
// The null devices report nothing; the SDL devices read SDL's keyboard and mouse state.
#pragma once

#include "base/observable.h"
#include "base/point.h"
#include "platform/keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Cursor;
struct SDL_Window;

class CKeyObserver {
public:
    virtual ~CKeyObserver() = default;
    virtual void OnKey(const CKeyMessage& key) = 0;
};
class CKeyClassObservable {};

class CKeyboard : public CObservable<CKeyObserver, CKeyClassObservable> {
public:
    // Takes key-down (256) and character (258) messages; returns true for every message.
    virtual bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // The frame's end: releases keys that are no longer held and clears every pressed mark.
    virtual bool Update() = 0;
    // A key-down or character message for the code arrived since the last Update.
    virtual bool WasPressed(int32_t code) = 0;
    virtual bool IsDown(int32_t code) = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
    // The key that a name of the interface files stands for ("RIGHT", "F1", "x"); (0, 0) for none.
    virtual CKeyMessage KeyFromName(const std::string& name) = 0;
};

class CNullKeyboard final : public CKeyboard {
public:
    bool HandleMessage(uint32_t, uint64_t, int64_t) override { return false; }
    bool Update() override { return false; }
    bool WasPressed(int32_t) override { return false; }
    bool IsDown(int32_t) override { return false; }
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    CKeyMessage KeyFromName(const std::string&) override { return CKeyMessage(); }
};

class CSdlKeyboard : public CKeyboard {
public:
    static constexpr int KeyCount = 256;

    bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool Update() override;
    bool WasPressed(int32_t code) override;
    bool IsDown(int32_t code) override;
    bool IsShiftDown() override;
    bool IsControlDown() override;
    CKeyMessage KeyFromName(const std::string& name) override { return ::KeyFromName(name); }

protected:
    // Which virtual keys (and mouse buttons) are held now.
    virtual void ReadHeldKeys(std::array<bool, KeyCount>& held);

private:
    std::array<bool, KeyCount> m_down{};
    std::array<bool, KeyCount> m_pressed{};
};

// What the observers of the three button lists are told: the position of the button that the
// message concerns, in the window's client coordinates; (-1, -1) for the other two.
struct SMouseButtonEvent {
    SPoint left{-1, -1};
    SPoint right{-1, -1};
    SPoint middle{-1, -1};
};

class CMouseButtonObserver {
public:
    virtual ~CMouseButtonObserver() = default;
    virtual void OnMouseButton(const SMouseButtonEvent& event) = 0;
};
class CMouseButtonClassObservable {};
class CMouseMoveObserver {
public:
    virtual ~CMouseMoveObserver() = default;
    // The new cursor position in the window's client area.
    virtual void OnMouseMove(SPoint position) = 0;
};
class CMouseMoveClassObservable {};
class CMouseWheelObserver {
public:
    virtual ~CMouseWheelObserver() = default;
    // The wheel steps as they stood before the wheel message that triggers the call.
    virtual void OnMouseWheel(int32_t previousDelta) = 0;
};
class CMouseWheelClassObservable {};

using CMouseButtonObservable = CObservable<CMouseButtonObserver, CMouseButtonClassObservable>;
using CMouseMoveObservable = CObservable<CMouseMoveObserver, CMouseMoveClassObservable>;
using CMouseWheelObservable = CObservable<CMouseWheelObserver, CMouseWheelClassObservable>;

// The mouse is itself the observable of button presses; the other four lists hang off it.
class CMouse : public CMouseButtonObservable {
public:
    static constexpr int CursorCount = 16;

    CMouseButtonObservable& GetReleasedObservable() { return m_released; }
    CMouseButtonObservable& GetDoubleClickObservable() { return m_doubleClick; }
    CMouseMoveObservable& GetMoveObservable() { return m_moved; }
    CMouseWheelObservable& GetWheelObservable() { return m_wheel; }

    // Shows cursor index of the table; nothing happens when it is the current one and not 0.
    virtual void SetCursor(int32_t index) = 0;
    virtual int32_t GetCursor() = 0;
    // Fills the cursor table from the files, by index; a missing or broken file gives the arrow.
    virtual void LoadCursors(const std::vector<std::string>& fileNames) = 0;
    // Takes the mouse button and wheel messages; true when the message was one of them.
    virtual bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // Reads the cursor position (in the client area, as GetCursorPosition) once per frame; true when it
    // moved.
    virtual bool Update() = 0;
    virtual void SetSpeed(int32_t value) = 0;
    virtual void SetWheelScale(int32_t value) = 0;
    virtual bool IsRightDown() = 0;
    virtual bool IsLeftDown() = 0;
    virtual bool IsMiddleDown() = 0;
    virtual void SetPosition(SPoint position) = 0;
    // The largest coordinates (width, height) that the position may take.
    virtual void SetLimits(SPoint limits) = 0;
    virtual SPoint GetMovement() = 0;
    // The cursor position in the window's client area.
    virtual SPoint GetCursorPosition() = 0;
    virtual int32_t GetWheelTotal() = 0;
    virtual int32_t GetWheelDelta() = 0;
    // A mouse message arrived since the last Update.
    virtual bool HadInput() = 0;
    virtual void ClampPosition() = 0;

protected:
    CMouseButtonObservable m_released;
    CMouseButtonObservable m_doubleClick;
    CMouseMoveObservable m_moved;
    CMouseWheelObservable m_wheel;
};

class CNullMouse final : public CMouse {
public:
    void SetCursor(int32_t) override {}
    int32_t GetCursor() override { return 0; }
    void LoadCursors(const std::vector<std::string>&) override {}
    bool HandleMessage(uint32_t, uint64_t, int64_t) override { return false; }
    bool Update() override { return false; }
    void SetSpeed(int32_t) override {}
    void SetWheelScale(int32_t) override {}
    bool IsRightDown() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsMiddleDown() override { return false; }
    void SetPosition(SPoint) override {}
    void SetLimits(SPoint) override {}
    SPoint GetMovement() override { return SPoint(); }
    SPoint GetCursorPosition() override { return SPoint(); }
    int32_t GetWheelTotal() override { return 0; }
    int32_t GetWheelDelta() override { return 0; }
    bool HadInput() override { return false; }
    void ClampPosition() override {}
};

class CSdlMouse : public CMouse {
public:
    // The window (may be none); the position is kept within the limits. SDL reports positions in the
    // client area whether the window runs full screen or not.
    CSdlMouse(SDL_Window* window, SPoint position, SPoint limits);
    ~CSdlMouse() override;
    CSdlMouse(const CSdlMouse&) = delete;
    CSdlMouse& operator=(const CSdlMouse&) = delete;

    void SetCursor(int32_t index) override;
    int32_t GetCursor() override { return m_cursorIndex; }
    void LoadCursors(const std::vector<std::string>& fileNames) override;
    bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool Update() override;
    void SetSpeed(int32_t value) override;
    void SetWheelScale(int32_t value) override { m_wheelScale = value; }
    bool IsRightDown() override { return m_rightDown; }
    bool IsLeftDown() override { return m_leftDown; }
    bool IsMiddleDown() override { return m_middleDown; }
    void SetPosition(SPoint position) override;
    void SetLimits(SPoint limits) override { m_limits = limits; }
    SPoint GetMovement() override { return m_movement; }
    SPoint GetCursorPosition() override;
    int32_t GetWheelTotal() override { return m_wheelScale * m_wheelTotal; }
    int32_t GetWheelDelta() override { return m_wheelScale * m_wheelDelta; }
    bool HadInput() override { return m_hadInput; }
    void ClampPosition() override;

    int32_t GetSpeed() const { return m_speed; }
    SPoint GetPosition() const { return m_position; }

protected:
    // The cursor in screen coordinates, and the top-left corner of the window's client area there.
    virtual SPoint ReadScreenCursor();
    virtual SPoint ReadClientOrigin();

private:
    void FreeCursors();
    // The one cursor position everything reads: the screen cursor less the client area's origin.
    SPoint ReadClientCursor();

    SDL_Window* m_window;
    int32_t m_cursorIndex = 0;
    SPoint m_movement;
    int32_t m_wheelDelta = 0;
    SPoint m_position;
    int32_t m_wheelTotal = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_middleDown = false;
    int32_t m_speed = 5;  // kept for the settings; the cursor moves at the system's speed
    int32_t m_wheelScale = 1;
    SPoint m_limits;
    bool m_wheelEvent = false;
    bool m_hadInput = false;
    std::array<SDL_Cursor*, CursorCount> m_cursors{};
};

// A cursor picture read from a Windows cursor file (.cur, or the first frame of an animated .ani):
// 32-bit pixels as bytes R, G, B, A row by row from the top, and the hot spot.
struct SCursorImage {
    int32_t width = 0;
    int32_t height = 0;
    SPoint hotSpot;
    std::vector<uint8_t> pixels;
};

// Decodes the first picture of a cursor file's bytes; false for anything it cannot read (PNG-coded
// pictures included).
bool DecodeCursorFile(const std::string& bytes, SCursorImage& image);
