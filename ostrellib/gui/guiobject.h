// CGuiObject: the base of every widget. A widget belongs to one GUI (CGui), which keeps it in its
// widget list from its making until it deletes it; Delete only marks it, and the GUI deletes it at the
// start of its next input dispatch. The widget is also the collision observer of the pictures it
// registers with the graphics object, so that the hit list under the mouse names it.
//
// Positions and sizes travel packed: x (or width) in the low 16 bits, y (or height) in the high ones
// (PackPoint). Every operation has a neutral default; the concrete widgets supply HandleEvent,
// UpdateHover, Show and Hide.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/collisionobserver.h"

class CColor;
class CGraphicalObject;
class CGui;
class CGuiType;
class CInputEvent;
class CMouse;

class CGuiObject : public TCollisionObserver {
public:
    // type: the widget's type definition (none for widgets that views make themselves).
    CGuiObject(const CGuiType* type, CGui& gui);
    CGuiObject(const CGuiObject&) = delete;
    CGuiObject& operator=(const CGuiObject&) = delete;

    // Sets mouseOver and makes this widget the GUI's hovered one.
    void OnMouseOver() override;
    // Offered one input event; a widget that takes it marks it handled.
    virtual void HandleEvent(CInputEvent& event, CMouse* mouse) = 0;
    virtual bool IsBlockingInput() const { return m_blocksInput; }
    // A custom hit-test entry's answer for the point; no here.
    bool HitTest(float, float) override { return false; }
    // Clears the GUI's hovered and focus references to this widget.
    virtual ~CGuiObject();
    // The per-frame update after the events were offered.
    virtual void UpdateHover(CMouse* mouse) = 0;
    virtual std::string GetText() const { return std::string(); }
    virtual void SetUserValue(float value) { m_userValue = value; }
    virtual void Notify(int32_t) {}
    virtual float GetUserValue() const { return m_userValue; }
    virtual bool IsWindowBackground() const { return false; }
    // Marks the widget for deletion at the next dispatch.
    virtual void Delete() { m_deletePending = true; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual uint32_t GetPosition() const { return 0; }
    virtual void SetPackedPosition(uint32_t) {}
    virtual std::string GetTypeName() const;
    virtual void SetObjectFrame(int16_t) {}
    virtual int32_t GetObjectFrame() const { return 0; }
    virtual void OnGainFocus() {}
    virtual void OnLoseFocus() {}
    virtual bool CanTakeFocus() const { return false; }
    virtual uint32_t GetSize() const { return 0; }
    virtual void SetParent(CGraphicalObject*) {}
    virtual void SetColor(const CColor&) {}
    virtual void BringToFront() {}
    virtual void MoveToTopLayer() {}
    virtual void MoveToOverlay() {}
    virtual void SetName(const std::string& name) { m_name = name; }
    virtual void SetSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    virtual int32_t GetObjectDataIndex() const { return -1; }
    virtual void SetBlockingInput(bool blocks) { m_blocksInput = blocks; }
    virtual void RaiseChildren() {}
    virtual bool Is(const CGuiObject* widget) const { return widget == this; }

    // Only visible widgets take part in hit lists.
    bool IsCollisionEnabled() const override { return m_visible; }

    void RequestFocus() {
        m_focusRequest = true;
        m_keepFocus = false;
    }
    void RequestFocusAndKeep() { m_focusRequest = m_keepFocus = true; }
    void ReleaseFocusHold() { m_keepFocus = false; }
    // The request, which is cleared.
    bool TakeFocusRequest() {
        const bool requested = m_focusRequest;
        m_focusRequest = false;
        return requested;
    }
    bool HoldsFocus() const { return m_keepFocus; }
    // UpdateHover, then this frame's mouseOver becomes the last frame's.
    void FrameUpdate(CMouse* mouse);

    const std::string& GetName() const { return m_name; }
    const CGuiType* GetType() const { return m_type; }
    CGui& GetGui() const { return m_gui; }
    bool IsVisible() const { return m_visible; }
    bool IsMouseOver() const { return m_mouseOver; }
    bool WasMouseOver() const { return m_wasMouseOver; }
    bool IsDeletePending() const { return m_deletePending; }
    bool IsSoundEnabled() const { return m_soundEnabled; }

    // Widgets alive now (the debug overlay's count).
    static int32_t GetLiveCount();

protected:
    std::string m_name;
    const CGuiType* m_type;
    CGui& m_gui;
    bool m_mouseOver = false;
    bool m_wasMouseOver = false;
    bool m_deletePending = false;
    float m_userValue = 0.0f;
    int32_t m_positionX = 0;
    int32_t m_positionY = 0;
    bool m_focusRequest = false;
    bool m_keepFocus = false;
    bool m_soundEnabled = true;
    bool m_visible = false;
    bool m_blocksInput = false;
};
