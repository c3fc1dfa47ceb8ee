// CScrollbar, the scroll bar and slider: a value between a minimum and a maximum on a grid of steps, kept
// in thousandths (1000 = 1.0), shown by a slider on a track between two arrow buttons. The user drags
// the slider, clicks the track or presses an arrow (held, it repeats after half a second, then every
// 0.15 s; with Shift an arrow steps a hundredth of a step); views set the value and hear of every change
// through the bar's observable part (CScrollbarObserver). The four parts are CScrollbarPart widgets made
// from the scroll bar type's nested button types; they hang under the bar's container, which the bar's
// position places. Made by CGui::CreateScrollbar or a window from a `scrollbarType`.
#pragma once

#include <cstdint>
#include <memory>

#include "base/point.h"
#include "graphics/graphicalobject.h"
#include "gui/button.h"
#include "gui/observerglue.h"
#include "gui/observers.h"

class C2dObject;
class C2dVisibleObject;
class CButtonType;
class CClock;
class CGraphics;
class CScrollbar;
class CScrollbarType;

// A value in thousandths: floor((x + 0.0005) x 1000), held within the 32-bit range (NaN gives 0).
int32_t ToThousandths(double value);

// Of the positions minimum + i x step (i below count) the one nearest to the value, the lower one on a
// tie; the minimum when there are no positions or the step is not positive.
int32_t SnapToValueGrid(int64_t value, int32_t minimum, int32_t step, int32_t count);

// One part of a scroll bar (slider, track or arrow): a button drawn by the four frames of its type's
// quad-texture sprite, sized by the bar. While the left button is held over it, it raises OnPressed at
// the press and again every frame; the release over it raises OnClicked, OnClickedBy and OnReleased.
// A locked (disabled) part still answers double and right clicks, so that a locked slider can be freed.
class CScrollbarPart final : public CButton {
public:
    CScrollbarPart(const CButtonType& type, CGraphics& graphics, CGui& gui, CGraphicalObject* parent);
    ~CScrollbarPart() override;

    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    void UpdateGraphic(CMouse* mouse) override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackPoint(m_position.x, m_position.y); }
    uint32_t GetSize() const override { return PackPoint(m_size.x, m_size.y); }
    void SetParent(CGraphicalObject* parent) override;
    // The sprite drawn above (or below) its siblings.
    void BringToFront() override;
    void SendToBack();

    void Lock() { m_state = STATE_DISABLED; }
    void Unlock() { m_state = STATE_NORMAL; }
    // In the bar's space (the container's).
    void SetPosition(SPoint position);
    SPoint GetPoint() const { return m_position; }
    SPoint GetExtent() const { return m_size; }
    SPoint GetHomePosition() const { return m_home; }
    void SetExtent(SPoint size);
    C2dVisibleObject* GetSprite() const { return m_sprite; }

    // The bar forgets a part that goes first; a part forgets its bar that goes first.
    void SetOwner(CScrollbar* owner) { m_owner = owner; }

private:
    CGraphics& m_graphics;
    C2dVisibleObject* m_sprite = nullptr;
    CGraphicalObject* m_parent;
    CScrollbar* m_owner = nullptr;
    SPoint m_position;
    SPoint m_home;
    SPoint m_size;
};

class CScrollbar : public CGuiObject, public CScrollbarObservable {
public:
    enum : int32_t { STATE_REPEATING = 2, STATE_IDLE = 10 };
    static constexpr double RepeatDelay = 0.5;
    static constexpr double RepeatPeriod = 0.3 * RepeatDelay;
    // The size a negative width or height other than -1 becomes.
    static constexpr int16_t DefaultExtent = 40;

    // Hidden; the parts made from the type's button types and laid out at the type's size.
    CScrollbar(const CScrollbarType& type, CGraphics& graphics, CGui& gui);
    ~CScrollbar() override;

    void HandleEvent(CInputEvent&, CMouse*) override {}
    // Stores the mouse; a drag in progress follows it while the left button is held and ends when it is
    // not.
    void UpdateHover(CMouse* mouse) override;
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override;
    uint32_t GetSize() const override { return PackPoint(m_width, m_height); }
    void SetParent(CGraphicalObject* parent) override;
    void BringToFront() override;
    void MoveToTopLayer() override;
    void SetName(const std::string& name) override;

    // The value snapped to the grid, applied once with the caller's notify.
    void SetValue(float value, bool notify);
    float GetValue() const { return m_value; }
    float GetMinValue() const { return static_cast<float>(m_minimum) / 1000.0f; }
    float GetMaxValue() const { return static_cast<float>(m_maximum) / 1000.0f; }
    float GetStep() const { return static_cast<float>(m_step) / 1000.0f; }
    // In thousandths; the count is recomputed from the three (a step below one thousandth is refused,
    // logged, and becomes one; a maximum below the minimum becomes the minimum). The value is kept in
    // the range and the slider placed.
    void SetRange(int32_t minimum, int32_t maximum, int32_t step);
    int32_t GetRangeMinimum() const { return m_minimum; }
    int32_t GetRangeMaximum() const { return m_maximum; }
    int32_t GetRangeStep() const { return m_step; }
    int32_t GetPositionCount() const { return m_positions; }

    // Packed (width, height); -1 keeps a component, another negative one becomes 40.
    void SetSize(uint32_t size);
    // Packed (x, y) in screen pixels.
    void SetPosition(uint32_t position);
    void SetLocked();
    void LockSlider();
    void Unlock();
    bool IsSliderDisabled() const;
    bool IsLocked() const { return m_locked; }
    bool TakeChanged();
    void StopTrackClicks();
    void DetachContainer();
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t GetTag() const { return m_tag; }
    int32_t GetState() const { return m_state; }
    bool IsDragging() const { return m_dragging; }
    bool IsHorizontal() const { return m_horizontal != 0; }
    // The slider's place along the bar from the track's start.
    SFloatPoint GetSliderCoordinates() const { return m_sliderCoordinates; }
    C2dObject* GetContainer() const { return m_container.get(); }
    CScrollbarPart* GetSlider() const { return m_slider; }
    CScrollbarPart* GetTrack() const { return m_track; }
    CScrollbarPart* GetFirstButton() const { return m_firstButton; }
    CScrollbarPart* GetSecondButton() const { return m_secondButton; }
    // The repeat timer; tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);
    // A part's destructor.
    void ForgetPart(const CScrollbarPart* part);

private:
    // The value operation: the value moved by delta thousandths, held in the range and snapped; with
    // notify the changed flag is set and the observers are told.
    void ApplyDelta(int64_t delta, bool notify);
    void Layout();
    // The free length of the track for the slider, never negative.
    float GetTrackLength() const;
    float GetTrackStart() const;
    void PlaceSlider();
    void DragStep();
    void ArrowStep(int32_t direction);
    // An arrow's click and its held press (the auto-repeat).
    void OnArrowClicked(int32_t direction);
    void OnArrowHeld(int32_t direction);
    void OnArrowReleased();

    void OnSliderPressed();
    void OnSliderReleased();
    void OnSliderLockToggle(TButton*);
    void OnTrackClicked();
    void OnFirstClicked() { OnArrowClicked(m_horizontal != 0 ? -1 : 1); }
    void OnFirstHeld() { OnArrowHeld(m_horizontal != 0 ? -1 : 1); }
    void OnSecondClicked() { OnArrowClicked(m_horizontal != 0 ? 1 : -1); }
    void OnSecondHeld() { OnArrowHeld(m_horizontal != 0 ? 1 : -1); }
    void OnArrowReleasedEvent() { OnArrowReleased(); }
    void Nothing() {}

    template <class Visit>
    void ForEachPart(Visit visit) {
        for (CScrollbarPart* part : {m_secondButton, m_firstButton, m_slider, m_track})
            if (part != nullptr) visit(*part);
    }

    int32_t m_state = STATE_IDLE;
    bool m_dragging = false;
    CGraphics& m_graphics;
    const CScrollbarType& m_scrollbarType;
    SFloatPoint m_position;
    SFloatPoint m_startingPosition;
    SFloatPoint m_sliderCoordinates;
    CScrollbarPart* m_slider = nullptr;
    CButtonObserverGlue<CScrollbar> m_trackGlue;
    CButtonObserverGlue<CScrollbar> m_sliderGlue;
    CScrollbarPart* m_track = nullptr;
    CScrollbarPart* m_firstButton = nullptr;
    CButtonObserverGlue<CScrollbar> m_secondGlue;
    CScrollbarPart* m_secondButton = nullptr;
    CButtonObserverGlue<CScrollbar> m_firstGlue;
    std::unique_ptr<CClock> m_clock;
    int32_t m_stepMultiplier = 1;
    SPoint m_lastMouse;
    CMouse* m_mouse = nullptr;
    SPoint m_borderSize;
    float m_value = 0.0f;
    double m_repeatTime = 0.0;
    // The clock's reading at the last repeat tick.
    double m_lastTick = 0.0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_step = 1;
    int32_t m_positions = 1;
    int16_t m_horizontal = 0;
    int16_t m_width = 0;
    int16_t m_height = 0;
    int32_t m_tag = 0;
    bool m_lockable = false;
    bool m_drag = false;
    bool m_changed = false;
    bool m_locked = false;
    bool m_trackClicks = false;
    std::unique_ptr<C2dObject> m_container;
};
