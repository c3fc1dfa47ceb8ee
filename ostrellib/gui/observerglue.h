// Observer glue: a view embeds one glue object per widget family it listens to (buttons, text buffers and
// the edit boxes that are text buffers); the glue implements the observer interface and forwards each event to a member function of the view, or drops it when the
// view bound none. The view registers the glue with the widget after making it and removes it before
// either goes.
#pragma once

#include "gui/button.h"
#include "gui/textbuffer.h"

template <class T>
class CButtonObserverGlue final : public CButtonObserver {
public:
    using TEvent = void (T::*)();
    using TButtonEvent = void (T::*)(TButton*);

    // The handlers in this order; none for an event the owner does not want.
    CButtonObserverGlue(T* target, TEvent onClicked, TEvent onPressed, TEvent onReleased, TEvent onHeld,
                        TEvent onHoverStart, TEvent onDoubleClicked, TButtonEvent onClickedBy,
                        TButtonEvent onRightClickedBy, TButtonEvent onDoubleClickedBy)
        : m_target(target),
          m_onClicked(onClicked),
          m_onPressed(onPressed),
          m_onReleased(onReleased),
          m_onHeld(onHeld),
          m_onHoverStart(onHoverStart),
          m_onDoubleClicked(onDoubleClicked),
          m_onClickedBy(onClickedBy),
          m_onRightClickedBy(onRightClickedBy),
          m_onDoubleClickedBy(onDoubleClickedBy) {}

    void OnClickedBy(TButton* button) override { Forward(m_onClickedBy, button); }
    void OnClicked() override { Forward(m_onClicked); }
    void OnHeld() override { Forward(m_onHeld); }
    void OnPressed() override { Forward(m_onPressed); }
    void OnReleased() override { Forward(m_onReleased); }
    void OnHoverStart() override { Forward(m_onHoverStart); }
    void OnDoubleClickedBy(TButton* button) override { Forward(m_onDoubleClickedBy, button); }
    void OnDoubleClicked() override { Forward(m_onDoubleClicked); }
    void OnRightClickedBy(TButton* button) override { Forward(m_onRightClickedBy, button); }

private:
    template <class Handler, class... Arguments>
    void Forward(Handler handler, Arguments... arguments) {
        if (handler != nullptr && m_target != nullptr) (m_target->*handler)(arguments...);
    }

    T* m_target;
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
class CTextBufferObserverGlue final : public CTextBufferObserver {
public:
    using TEvent = void (T::*)();

    CTextBufferObserverGlue(T* target, TEvent onTextEvent, TEvent onTextChanged, TEvent onReturn)
        : m_target(target), m_onTextEvent(onTextEvent), m_onTextChanged(onTextChanged), m_onReturn(onReturn) {}

    void OnTextEvent() override { Forward(m_onTextEvent); }
    void OnTextChanged() override { Forward(m_onTextChanged); }
    void OnReturn() override { Forward(m_onReturn); }

private:
    void Forward(TEvent handler) {
        if (handler != nullptr && m_target != nullptr) (m_target->*handler)();
    }

    T* m_target;
    TEvent m_onTextEvent;
    TEvent m_onTextChanged;
    TEvent m_onReturn;
};
