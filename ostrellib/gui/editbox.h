// CEditBox: a one-line text entry field (the chat line, the console, a saved game's name). The text,
// its editing and its layout are the text buffer's, which the box is; the box shows the buffer's
// current line through a text object, blinks a "cursor" sprite while it has the keyboard focus, and
// decides which key messages reach the buffer. Views listen to it as text buffer observers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/guiobject.h"
#include "gui/textbuffer.h"

class C2dVisibleObject;
class CClock;
class CGraphics;

// The edit boxes' base: a widget that can be made active without showing its cursor.
class TEditBox : public CGuiObject {
public:
    using CGuiObject::CGuiObject;
    virtual void Activate() = 0;
    virtual uint32_t GetInitialPosition() const = 0;
};

class CEditBox : public TEditBox, public CTextBuffer {
public:
    static constexpr int32_t MaximumLength = 250;

    // position, size: packed pairs. The buffer shares the GUI's clipboard and lays the text out in the
    // size less the borders; the blink timer is the platform's clock, started now.
    CEditBox(const CGuiType* type, CGraphics& graphics, CGui& gui, const std::string& backgroundName,
             const std::string& fontName, int32_t borderX, int32_t borderY, uint32_t position, const std::string& text,
             const std::string& typeName, uint32_t size, int32_t value, int32_t orientation, int32_t areaWidth,
             int32_t areaHeight);
    ~CEditBox() override;

    // A mouse event over the box takes it (and the focus while the left button is held); the key
    // messages of an editing key or a character go to the buffer while the box is shown and active.
    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    // The cursor's blink, visible in the first half of each second, and its place.
    void UpdateHover(CMouse* mouse) override;
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return m_position; }
    void OnGainFocus() override;
    void OnLoseFocus() override;
    bool CanTakeFocus() const override { return m_visible; }
    void SetParent(CGraphicalObject* parent) override;
    std::string GetText() const override { return CTextBuffer::GetText(); }
    std::string GetTypeName() const override { return m_typeName; }
    void Activate() override { m_active = true; }
    uint32_t GetInitialPosition() const override { return m_initialPosition; }

    void SetPosition(uint32_t position);
    // Shows the line that holds the cursor.
    void UpdateText();
    // Shows the laid-out line of the index when there is one.
    void ShowLine(int32_t line);
    // A character whose key messages the box does not pass on (compared with a key code's low byte).
    void AddRefusedCharacter(char c) { m_refusedCharacters.push_back(c); }
    void BringToFront() override;
    // The fuller per-frame step: the focus on a held click, the blink and the cursor's place.
    void PollKeys(CMouse* mouse);
    // The blink timer; tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);

    bool IsActive() const { return m_active; }
    C2dVisibleObject* GetTextObject() const { return m_textObject; }
    C2dVisibleObject* GetCursorObject() const { return m_cursor; }

private:
    // The blink phase from the timer, the cursor shown or hidden with it, and the cursor placed.
    void Blink();
    void PlaceCursor();
    // The filter of the key handling: whether the message may reach the buffer (characters, plain
    // arrows, Home, End and Delete without shift; no refused character, no tab).
    bool AcceptsKey(int32_t key, int32_t message) const;

    CGraphics& m_graphics;
    C2dVisibleObject* m_textObject = nullptr;
    C2dVisibleObject* m_cursor = nullptr;
    std::string m_typeName;
    std::string m_fontName;
    std::string m_backgroundName;
    int32_t m_borderX;
    int32_t m_borderY;
    uint32_t m_initialPosition;
    uint32_t m_position = 0;
    uint32_t m_size;
    bool m_active = false;
    int32_t m_blinkPhase = 0;
    int32_t m_lastBlinkPhase = 1;
    std::unique_ptr<CClock> m_blinkTimer;
    int32_t m_orientation;
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    CGraphicalObject* m_parentObject = nullptr;
    bool m_forceHideCursor = false;
    std::vector<char> m_refusedCharacters;
};
