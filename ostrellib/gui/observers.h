// The observer interfaces of the widgets other than buttons and text buffers: check boxes, scroll bars,
// radio-button groups and 3D areas. A widget calls the same operation on every registered observer when
// the event occurs; views listen through the glue of observerglue.h.
#pragma once

#include <cstdint>

#include "base/observable.h"

class CCheckBox;
class CInputEvent;
class CMouse;

// A check box raises OnChecked, OnUnchecked and OnClickedBy; nothing raises the first event, which a
// radio-button group answers by clearing its pending marks.
class CCheckBoxObserver {
public:
    virtual ~CCheckBoxObserver() = default;
    virtual void ClearPendingMarks() = 0;
    virtual void OnChecked() = 0;
    virtual void OnUnchecked() = 0;
    virtual void OnClickedBy(CCheckBox* box) = 0;
};

class CCheckBoxClassObservable;
using CCheckBoxObservable = CObservable<CCheckBoxObserver, CCheckBoxClassObservable>;

class CScrollbarObserver;
class CScrollbarClassObservable;
using CScrollbarObservable = CObservable<CScrollbarObserver, CScrollbarClassObservable>;

// A scroll bar's value in thousandths, with the scroll bar's observable part that raised it. Only the
// value change must be answered.
class CScrollbarObserver {
public:
    virtual ~CScrollbarObserver() = default;
    virtual void OnValueChanged(CScrollbarObservable* source, int32_t value) = 0;
    virtual void OnChanged(CScrollbarObservable*, int32_t) {}
    virtual void OnDragStarted(CScrollbarObservable*, int32_t) {}
    virtual void OnDragEnded(CScrollbarObservable*, int32_t) {}
};

// The selection of a radio-button group changed by a click.
class CRadioButtonGroupObserver {
public:
    virtual ~CRadioButtonGroupObserver() = default;
    virtual void OnSelectionChanged() = 0;
};

class CRadioButtonGroupClassObservable;
using CRadioButtonGroupObservable = CObservable<CRadioButtonGroupObserver, CRadioButtonGroupClassObservable>;

// An input event offered to a 3D area while the pointer is over it, with the mouse.
class C3dObjectObserver {
public:
    virtual ~C3dObjectObserver() = default;
    virtual void On3dEvent(CInputEvent& event, CMouse* mouse) = 0;
};
