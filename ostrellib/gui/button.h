// The engine's button bases. TButton is the interface of clickable widgets with the observable through
// which a button's events reach its CButtonObservers; CButton is the state machine every engine button
// shares: normal, pressed, hovered and disabled, the translation of presses, releases, double clicks,
// right clicks and the shortcut key into events, and the per-frame reconciliation of the state with
// the pointer. The concrete buttons draw the state (UpdateGraphic).
#pragma once

#include <cstdint>

#include "base/observable.h"
#include "gui/guiobject.h"
#include "platform/keys.h"

class TButton;

class CButtonObserver {
public:
    virtual ~CButtonObserver() = default;
    virtual void OnClickedBy(TButton*) {}
    virtual void OnClicked() = 0;
    virtual void OnHeld() = 0;
    virtual void OnPressed() = 0;
    virtual void OnReleased() = 0;
    virtual void OnHoverStart() = 0;
    virtual void OnDoubleClickedBy(TButton*) {}
    virtual void OnDoubleClicked() {}
    virtual void OnRightClickedBy(TButton*) {}
};

class CButtonClassObservable;
using CButtonObservable = CObservable<CButtonObserver, CButtonClassObservable>;

class TButton : public CGuiObject, public CButtonObservable {
public:
    using CGuiObject::CGuiObject;

    // Once a frame: the state reconciled with the pointer and the mouse buttons, then drawn.
    virtual void Update(CMouse* mouse) = 0;
    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void ClearShortcut() = 0;
};

class CButton : public TButton {
public:
    enum EState : int32_t { STATE_NORMAL = 0, STATE_PRESSED = 1, STATE_HOVERED = 2, STATE_DISABLED = 3 };

    using TButton::TButton;

    // Presses, releases, double and right clicks over the button and its shortcut; a shown button
    // that blocks input takes every event offered to it.
    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    // The GUI's per-frame call: when the pointer came onto the button or left it since the last frame,
    // UpdatePointerChange; then Update.
    void UpdateHover(CMouse* mouse) override;
    // Once a frame: a hovered button returns to normal when the pointer is gone, a pressed one when the
    // left button is up away from it (an externally driven button keeps its state); OnPressed while held
    // over it; then UpdateGraphic.
    void Update(CMouse* mouse) override;
    // The pointer came onto the button (a release while pressed clicks it, a held left button presses
    // it, no button down hovers it) or left it (OnReleased, normal); then UpdateGraphic.
    virtual void UpdatePointerChange(CMouse* mouse);
    int32_t GetState() const override { return m_state; }
    // Stored unchecked.
    void SetState(int32_t state) override { m_state = state; }
    // A disabled button becomes normal; other states stay.
    void Enable() override;
    void Disable() override { m_state = STATE_DISABLED; }
    void ClearShortcut() override { m_shortcut = CKeyMessage(); }
    // Nothing here; the buttons with a click sound play it.
    virtual void PlayClickSound() {}
    // The derived button shows its state.
    virtual void UpdateGraphic(CMouse* mouse) = 0;

    void SetShortcut(const CKeyMessage& shortcut) { m_shortcut = shortcut; }
    void SetExternallyDriven(bool driven) { m_externallyDriven = driven; }
    bool IsRightPressed() const { return m_rightPressed != 0; }
    bool IsExternallyDriven() const { return m_externallyDriven; }

protected:
    // Raises one event on every observer in list order.
    template <class Notify>
    void Raise(Notify notify) {
        NotifyObservers(notify);
    }
    void RaiseClicked() { Raise([](CButtonObserver* o) { o->OnClicked(); }); }
    void RaiseClickedBy() { Raise([this](CButtonObserver* o) { o->OnClickedBy(this); }); }
    void RaisePressed() { Raise([](CButtonObserver* o) { o->OnPressed(); }); }
    void RaiseReleased() { Raise([](CButtonObserver* o) { o->OnReleased(); }); }
    void RaiseHoverStart() { Raise([](CButtonObserver* o) { o->OnHoverStart(); }); }
    void RaiseDoubleClicked() { Raise([](CButtonObserver* o) { o->OnDoubleClicked(); }); }
    void RaiseDoubleClickedBy() { Raise([this](CButtonObserver* o) { o->OnDoubleClickedBy(this); }); }
    void RaiseRightClickedBy() { Raise([this](CButtonObserver* o) { o->OnRightClickedBy(this); }); }
    // The end of the event handling: a visible button that blocks input marks the event handled.
    void BlockIfAsked(CInputEvent& event) const;
    // A double click (either button) or a right press or release over the button, answered; false for
    // any other event. A right release without a press over the button stays unhandled.
    bool AnswerDoubleOrRightClick(CInputEvent& event);
    // A left press (pressed) or a left release while pressed (a click) over the button.
    void AnswerLeftButton(CInputEvent& event);

    int32_t m_state = STATE_NORMAL;
    CGraphicalObject* m_object = nullptr;
    bool m_externallyDriven = false;
    int32_t m_rightPressed = 0;
    CKeyMessage m_shortcut;
};
