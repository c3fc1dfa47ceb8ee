// Observer glue: a view embeds one glue object per widget family it listens to (buttons, check boxes,
// scroll bars, text buffers and the edit boxes that are text buffers, radio-button groups, 3D areas); the
// glue implements the observer interface and forwards each event to a member function of the view, or
// drops it when the view bound none. The view registers the glue with the widget after making it and
// removes it before either goes; the glue never unregisters itself.
#pragma once

#include <utility>

#include "gui/button.h"
#include "gui/observers.h"
#include "gui/textbuffer.h"

// The forwarding all glues share: the handler called on the target, nothing for a null handler.
template <class T>
class CGlueTarget {
protected:
    explicit CGlueTarget(T* target) : m_target(target) {}

    template <class Handler, class... Arguments>
    void Forward(Handler handler, Arguments&&... arguments) {
        if (handler != nullptr && m_target != nullptr) (m_target->*handler)(std::forward<Arguments>(arguments)...);
    }

    T* m_target;
};

template <class T>
class CButtonObserverGlue final : public CButtonObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)();
    using TButtonEvent = void (T::*)(TButton*);

    // The handlers in this order; none for an event the owner does not want.
    CButtonObserverGlue(T* target, TEvent onClicked, TEvent onPressed, TEvent onReleased, TEvent onHeld,
                        TEvent onHoverStart, TEvent onDoubleClicked, TButtonEvent onClickedBy,
                        TButtonEvent onRightClickedBy, TButtonEvent onDoubleClickedBy)
        : CGlueTarget<T>(target),
          m_onClicked(onClicked),
          m_onPressed(onPressed),
          m_onReleased(onReleased),
          m_onHeld(onHeld),
          m_onHoverStart(onHoverStart),
          m_onDoubleClicked(onDoubleClicked),
          m_onClickedBy(onClickedBy),
          m_onRightClickedBy(onRightClickedBy),
          m_onDoubleClickedBy(onDoubleClickedBy) {}

    void OnClickedBy(TButton* button) override { this->Forward(m_onClickedBy, button); }
    void OnClicked() override { this->Forward(m_onClicked); }
    void OnHeld() override { this->Forward(m_onHeld); }
    void OnPressed() override { this->Forward(m_onPressed); }
    void OnReleased() override { this->Forward(m_onReleased); }
    void OnHoverStart() override { this->Forward(m_onHoverStart); }
    void OnDoubleClickedBy(TButton* button) override { this->Forward(m_onDoubleClickedBy, button); }
    void OnDoubleClicked() override { this->Forward(m_onDoubleClicked); }
    void OnRightClickedBy(TButton* button) override { this->Forward(m_onRightClickedBy, button); }

private:
    TEvent m_onClicked;
    TEvent m_onPressed;
    TEvent m_onReleased;
    TEvent m_onHeld;
    TEvent m_onHoverStart;
    TEvent m_onDoubleClicked;
    TButtonEvent m_onClickedBy;
    TButtonEvent m_onRightClickedBy;
    TButtonEvent m_onDoubleClickedBy;
};

// The text buffer's three events, in the interface's order.
template <class T>
class CTextBufferObserverGlue final : public CTextBufferObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)();

    CTextBufferObserverGlue(T* target, TEvent onTextEvent, TEvent onTextChanged, TEvent onReturn)
        : CGlueTarget<T>(target), m_onTextEvent(onTextEvent), m_onTextChanged(onTextChanged), m_onReturn(onReturn) {}

    void OnTextEvent() override { this->Forward(m_onTextEvent); }
    void OnTextChanged() override { this->Forward(m_onTextChanged); }
    void OnReturn() override { this->Forward(m_onReturn); }

private:
    TEvent m_onTextEvent;
    TEvent m_onTextChanged;
    TEvent m_onReturn;
};

// A check box's four events, in the interface's order.
template <class T>
class CCheckBoxObserverGlue final : public CCheckBoxObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)();
    using TBoxEvent = void (T::*)(CCheckBox*);

    CCheckBoxObserverGlue(T* target, TEvent clearPendingMarks, TEvent onChecked, TEvent onUnchecked,
                          TBoxEvent onClickedBy)
        : CGlueTarget<T>(target),
          m_clearPendingMarks(clearPendingMarks),
          m_onChecked(onChecked),
          m_onUnchecked(onUnchecked),
          m_onClickedBy(onClickedBy) {}

    void ClearPendingMarks() override { this->Forward(m_clearPendingMarks); }
    void OnChecked() override { this->Forward(m_onChecked); }
    void OnUnchecked() override { this->Forward(m_onUnchecked); }
    void OnClickedBy(CCheckBox* box) override { this->Forward(m_onClickedBy, box); }

private:
    TEvent m_clearPendingMarks;
    TEvent m_onChecked;
    TEvent m_onUnchecked;
    TBoxEvent m_onClickedBy;
};

// A scroll bar's events: the value change first, then the drag's start and end and the plain change. A
// glue made without a value handler ignores the value change like any other unbound event.
template <class T>
class CScrollbarObserverGlue final : public CScrollbarObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)(CScrollbarObservable*, int32_t);

    CScrollbarObserverGlue(T* target, TEvent onValueChanged, TEvent onDragStarted, TEvent onDragEnded,
                           TEvent onChanged)
        : CGlueTarget<T>(target),
          m_onValueChanged(onValueChanged),
          m_onDragStarted(onDragStarted),
          m_onDragEnded(onDragEnded),
          m_onChanged(onChanged) {}

    void OnValueChanged(CScrollbarObservable* source, int32_t value) override {
        this->Forward(m_onValueChanged, source, value);
    }
    void OnChanged(CScrollbarObservable* source, int32_t value) override { this->Forward(m_onChanged, source, value); }
    void OnDragStarted(CScrollbarObservable* source, int32_t value) override {
        this->Forward(m_onDragStarted, source, value);
    }
    void OnDragEnded(CScrollbarObservable* source, int32_t value) override {
        this->Forward(m_onDragEnded, source, value);
    }

private:
    TEvent m_onValueChanged;
    TEvent m_onDragStarted;
    TEvent m_onDragEnded;
    TEvent m_onChanged;
};

template <class T>
class CRadioButtonGroupObserverGlue final : public CRadioButtonGroupObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)();

    CRadioButtonGroupObserverGlue(T* target, TEvent onSelectionChanged)
        : CGlueTarget<T>(target), m_onSelectionChanged(onSelectionChanged) {}

    void OnSelectionChanged() override { this->Forward(m_onSelectionChanged); }

private:
    TEvent m_onSelectionChanged;
};

// Built with its handler before its target.
template <class T>
class C3dObjectObserverGlue final : public C3dObjectObserver, private CGlueTarget<T> {
public:
    using TEvent = void (T::*)(CInputEvent&, CMouse*);

    C3dObjectObserverGlue(TEvent on3dEvent, T* target) : CGlueTarget<T>(target), m_on3dEvent(on3dEvent) {}

    void On3dEvent(CInputEvent& event, CMouse* mouse) override { this->Forward(m_on3dEvent, event, mouse); }

private:
    TEvent m_on3dEvent;
};
