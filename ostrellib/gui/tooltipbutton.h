// CTooltipButton: a button shown by one of the four frames of its quad-texture sprite (normal,
// pressed, hovered, disabled), with an optional tooltip box. The tooltip shows once the pointer has
// rested half a second on the button, changes to the delayed text after two seconds, and hides when
// the button leaves the hovered state. Made by CGui::CreateTooltipButton from a `guiButtonType`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "gui/button.h"

class C2dVisibleObject;
class CButtonType;
class CClock;
class CGraphics;
class CTextBox;

class CTooltipButton : public CButton {
public:
    // States as this button uses them beyond the base's.
    enum : int32_t { STATE_HELD = 4, STATE_ENTERED_HELD = 5 };
    static constexpr double TooltipDelay = 0.5;
    static constexpr double DelayedTooltipDelay = 2.0;

    CTooltipButton(const CButtonType& type, CGraphics& graphics, CGui& gui, CGraphicalObject* parent);
    ~CTooltipButton() override;

    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    void UpdateHover(CMouse* mouse) override;
    void Update(CMouse* mouse) override { UpdateHover(mouse); }
    // The sprite's frame by state, the hover timer and the tooltip.
    void UpdateGraphic(CMouse* mouse) override;
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetSize() const override;
    uint32_t GetPosition() const override { return m_position; }
    void SetParent(CGraphicalObject* parent) override;
    void BringToFront() override;
    void MoveToTopLayer() override;
    // While the button blocks input its sprite counts as hit wherever the mouse is.
    void SetBlockingInput(bool blocks) override;
    bool IsWindowBackground() const override { return m_windowBackground; }

    void SetPosition(uint32_t position);
    void SetSize(uint32_t size);
    void SetWindowBackground(bool background, void* window) {
        m_windowBackground = background;
        m_window = window;
    }
    // The hover timer; tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);

    CTextBox* GetTooltipBox() const { return m_tooltipBox; }
    C2dVisibleObject* GetSprite() const { return m_sprite; }

private:
    // A mouse event over the button other than a double or right click.
    void AnswerMouseOver(CInputEvent& event, CMouse* device);
    void HideTooltip();

    C2dVisibleObject* m_sprite = nullptr;
    CGraphics& m_graphics;
    uint32_t m_position;
    SPoint m_lastMouse;
    std::unique_ptr<CClock> m_hoverTimer;
    CTextBox* m_tooltipBox = nullptr;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    // 0 none shown, 1 the tooltip text, 2 the delayed one.
    int32_t m_tooltipShown = 0;
    bool m_windowBackground = false;
    void* m_window = nullptr;
    CGraphicalObject* m_parentObject;
    int32_t m_mouseSignature = 0;
    // The signature is of the frame before: a button just shown has seen no move of the pointer.
    bool m_signatureKnown = false;
    // A move of the held button (a drag) has clicked it since the press.
    bool m_clickedWhileHeld = false;
};
