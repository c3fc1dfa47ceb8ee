// The scroll bar: its value grid, layout, slider drag, arrows with their auto-repeat, and its parts.
#include "gui/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/scrollbartype.h"
#include "log/logstream.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/systeminterface.h"

// Keeps a value on a grid of thousandths and turns pointer and button input into moves along it.
// Observer glue on the parts calls the bar's handlers: drags and track clicks go through DragStep,
// arrow clicks and holds through ArrowStep. Both end in ApplyDelta, which stores the value and
// tells the observers, and in PlaceSlider, which moves the slider to match. Layout places the
// arrows and the track, and the slider's travel is measured from where the arrows then stand.
// UpdateHover must have stored a mouse before a press can drag. Bar and parts point at each other,
// and whichever goes first clears the other's pointer.
int32_t ToThousandths(double value) {
    // The added half thousandth makes floor round to the nearest one. The float nearest 0.7 is
    // about 0.69999999, which plain flooring would turn into 699; here 700.49999 floors to 700.
    const double scaled = std::floor((value + 0.0005) * 1000.0);
    // NaN is the one value unequal to itself. It has to go before the clamp, which would let it
    // through to an integer cast with undefined behaviour.
    if (!(scaled == scaled)) return 0;
    constexpr double Lowest = std::numeric_limits<int32_t>::min();
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(scaled, Lowest, Highest));
}

// With minimum 0, step 300 and count 4 the grid is 0, 300, 600, 900. 460 has index 1, and 600 is
// 140 away against 160 for 300, so it gives 600. 450 is a tie and stays at 300, because the
// comparison is strict. 5000 is held at index 3 and gives 900. The 64-bit arithmetic keeps the
// differences from overflowing at the ends of the 32-bit range.
int32_t SnapToValueGrid(int64_t value, int32_t minimum, int32_t step, int32_t count) {
    if (count <= 0 || step <= 0) return minimum;
    const int64_t offset = value - minimum;
    int64_t index = offset >= 0 ? offset / step : -1;
    index = std::clamp<int64_t>(index, 0, count - 1);
    const int64_t lower = minimum + index * step;
    if (index + 1 < count && (minimum + (index + 1) * step) - value < value - lower) return static_cast<int32_t>(lower + step);
    return static_cast<int32_t>(lower);
}

// ---- CScrollbarPart

CScrollbarPart::CScrollbarPart(const CButtonType& type, CGraphics& graphics, CGui& gui, CGraphicalObject* parent)
    : CButton(&type, gui), m_graphics(graphics), m_parent(parent), m_home(type.GetPosition()),
      m_size(HeldTo16Bits(type.GetSize())) {
    SetName(type.GetName());
    m_sprite = graphics.Create2dObject(type.GetQuadTextureSprite(), parent, false, std::string());
    m_object = m_sprite;
    if (m_sprite != nullptr) {
        // The picture's size stands in when neither component is positive: a type size of (0, 0)
        // with a 32 x 16 texture gives 32 x 16, while (0, 20) is kept as it is.
        if (m_size.x <= 0 && m_size.y <= 0) {
            const SSize16 texture = m_sprite->GetSize();
            m_size = SPoint{texture.width, texture.height};
        }
        m_sprite->Hide();
        m_sprite->SetFrame(1);
        // The graphics object now holds a pointer to this part, so the destructor has to take it
        // back before it destroys the sprite.
        graphics.AddCollisionObserver(m_sprite, this);
    }
    SetPosition(m_home);
}

CScrollbarPart::~CScrollbarPart() {
    // The bar keeps plain pointers to its parts. Without this call it would go on using a part
    // that was destroyed before it.
    if (m_owner != nullptr) m_owner->ForgetPart(this);
    if (m_sprite != nullptr) {
        m_graphics.RemoveCollisionObserver(m_sprite, this);
        m_graphics.Destroy2dObject(m_sprite, false);
    }
}

void CScrollbarPart::HandleEvent(CInputEvent& event, CMouse* mouse) {
    // A disabled part under the pointer answers these clicks itself, which is how a slider
    // disabled by OnSliderLockToggle can hear the click that enables it again. Keys, and events
    // while the pointer is elsewhere, take the ordinary button path.
    if (m_state == STATE_DISABLED && !event.IsKey() && m_mouseOver) {
        AnswerDoubleOrRightClick(event);
        BlockIfAsked(event);
        return;
    }
    CButton::HandleEvent(event, mouse);
}

void CScrollbarPart::UpdateGraphic(CMouse*) {
    if (m_sprite == nullptr) return;
    switch (m_state) {
    case STATE_PRESSED: m_sprite->SetFrame(2); break;
    case STATE_HOVERED: m_sprite->SetFrame(3); break;
    case STATE_DISABLED: m_sprite->SetFrame(4); break;
    default: m_sprite->SetFrame(1); break;
    }
}

void CScrollbarPart::Show() {
    m_visible = true;
    if (m_sprite != nullptr) m_sprite->Show();
}

void CScrollbarPart::Hide() {
    m_visible = false;
    if (m_sprite != nullptr) m_sprite->Hide();
}

// Detaching and attaching again also makes the sprite the last child, so it is drawn after its
// siblings; BringToFront relies on this by passing the parent it already has. A null parent leaves
// the sprite detached.
void CScrollbarPart::SetParent(CGraphicalObject* parent) {
    m_parent = parent;
    if (m_sprite == nullptr) return;
    m_sprite->Detach();
    if (parent != nullptr) m_sprite->AttachTo(parent);
}

void CScrollbarPart::BringToFront() { SetParent(m_parent); }

void CScrollbarPart::SendToBack() {
    if (m_sprite == nullptr || m_parent == nullptr) return;
    // The first child is drawn first.
    m_sprite->Detach();
    // Read while the sprite is detached, so that it is the first of the other children. With
    // children A and B the list goes from A B S to B S A to S A B, and the loop stops on reaching
    // S.
    CGraphicalObject* first = m_parent->GetFirstChild();
    m_sprite->AttachTo(m_parent);
    if (first == nullptr || first == m_sprite) return;
    // Move every former child behind the sprite again, in their order.
    for (CGraphicalObject* child = first; child != nullptr && child != m_sprite;) {
        // The next child is read before the detach, since attaching again puts this child at the
        // end of the list and its link would no longer lead to the remaining ones.
        CGraphicalObject* next = child->GetNext();
        child->Detach();
        child->AttachTo(m_parent);
        child = next;
    }
}

void CScrollbarPart::SetPosition(SPoint position) {
    m_position = position;
    if (m_sprite != nullptr) m_sprite->SetPosition(position);
}

void CScrollbarPart::SetExtent(SPoint size) {
    m_size = HeldTo16Bits(size);
    if (m_sprite == nullptr) return;
    // A sprite of any size (a tiled one) takes it; a plain sprite keeps its picture's.
    m_sprite->SetSize(static_cast<int32_t>(PackPoint(size.x, size.y)));
    m_sprite->SetHitSize(static_cast<int16_t>(size.x), static_cast<int16_t>(size.y));
}

// ---- CScrollbar

namespace {
using TGlue = CButtonObserverGlue<CScrollbar>;

// A part of the type's button named, under the container; none (logged by the type) without one.
CScrollbarPart* MakePart(const CScrollbarType& type, const std::string& name, CGraphics& graphics, CGui& gui,
                         CGraphicalObject* container) {
    CScrollbarPart* part = type.CreatePart(name, graphics, gui, container);
    // A type without the named button yields null, so a bar may lack any of its four parts; code
    // that uses a part checks its pointer first.
    if (part != nullptr) {
        gui.AddWidget(part);
        part->Show();
    }
    return part;
}
}  // namespace

CScrollbar::CScrollbar(const CScrollbarType& type, CGraphics& graphics, CGui& gui)
    : CGuiObject(&type, gui),
      m_graphics(graphics),
      m_scrollbarType(type),
      m_position{static_cast<float>(HeldTo16Bits(type.GetPosition().x)), static_cast<float>(HeldTo16Bits(type.GetPosition().y))},
      m_startingPosition(m_position),
      m_trackGlue(this, &CScrollbar::OnTrackClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr),
      m_sliderGlue(this, nullptr, &CScrollbar::OnSliderPressed, &CScrollbar::OnSliderReleased, nullptr, nullptr,
                   nullptr, nullptr, &CScrollbar::OnSliderLockToggle, &CScrollbar::OnSliderLockToggle),
      m_secondGlue(this, &CScrollbar::OnSecondClicked, &CScrollbar::OnSecondHeld, &CScrollbar::OnArrowReleasedEvent,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_firstGlue(this, &CScrollbar::OnFirstClicked, &CScrollbar::OnFirstHeld, &CScrollbar::OnArrowReleasedEvent,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_borderSize(type.GetBorderSize()),
      m_horizontal(static_cast<int16_t>(type.GetHorizontal() != 0)),
      m_lockable(type.IsLockable()),
      m_drag(type.CanDrag()) {
    // The parts do not exist yet, so this names the bar alone and they keep the names of their own
    // types. It comes before SetRange, whose log messages quote the name.
    SetName(type.GetName());
    SetRange(ToThousandths(type.GetMinValue()), ToThousandths(type.GetMaxValue()), ToThousandths(type.GetStepSize()));
    const SPoint screen = graphics.GetScreenSize();
    m_container = std::make_unique<C2dObject>(PackPoint(screen.x, screen.y));
    m_container->SetFirstChild(nullptr);
    graphics.AttachToRoot(m_container.get());
    // Snapping needs the minimum, step and count that SetRange has just worked out.
    m_value = static_cast<float>(SnapToValueGrid(ToThousandths(type.GetStartValue()), m_minimum, m_step, m_positions)) /
              1000.0f;
    SetPosition(PackPoint(static_cast<int32_t>(m_position.x), static_cast<int32_t>(m_position.y)));

    m_secondButton = MakePart(type, type.GetRightButton(), graphics, gui, m_container.get());
    m_firstButton = MakePart(type, type.GetLeftButton(), graphics, gui, m_container.get());
    m_slider = MakePart(type, type.GetSlider(), graphics, gui, m_container.get());
    m_track = MakePart(type, type.GetTrack(), graphics, gui, m_container.get());
    // From here a part that is destroyed reports to ForgetPart.
    ForEachPart([this](CScrollbarPart& part) { part.SetOwner(this); });

    m_width = static_cast<int16_t>(type.GetSize().x);
    m_height = static_cast<int16_t>(type.GetSize().y);
    // Here -1 also becomes the default extent, as there is no earlier size to keep; in SetSize it
    // means "unchanged".
    if (m_width < 0) m_width = DefaultExtent;
    if (m_height < 0) m_height = DefaultExtent;
    Layout();
    if (m_secondButton != nullptr) m_secondButton->AddObserver(&m_secondGlue);
    if (m_firstButton != nullptr) m_firstButton->AddObserver(&m_firstGlue);
    // A bar that cannot be dragged hears nothing from its slider or track, so track clicks and the
    // slider's lock toggle are off as well. Its arrows still work.
    if (m_drag) {
        if (m_slider != nullptr) m_slider->AddObserver(&m_sliderGlue);
        if (m_track != nullptr) m_track->AddObserver(&m_trackGlue);
        m_trackClicks = true;
    }
    m_clock = GetSystemInterface()->CreateClock();
    m_state = STATE_IDLE;
    m_tag = 0;
    // MakePart showed each part as it was made; the bar itself starts hidden until Show.
    ForEachPart([](CScrollbarPart& part) { part.Hide(); });
    // The track was made after the slider and would otherwise be drawn over it.
    if (m_slider != nullptr) m_slider->BringToFront();
}

CScrollbar::~CScrollbar() {
    // The glue objects are members of the bar, and the parts may outlive it, so every glue is
    // removed from every part, whether it was added there or not. Clearing the owner stops a
    // part's destructor from calling into a bar that is gone.
    ForEachPart([this](CScrollbarPart& part) {
        part.RemoveObserver(&m_trackGlue);
        part.RemoveObserver(&m_sliderGlue);
        part.RemoveObserver(&m_firstGlue);
        part.RemoveObserver(&m_secondGlue);
        part.SetOwner(nullptr);
        // The part's sprite hangs under the container, which goes now.
        part.SetParent(nullptr);
    });
    if (m_container != nullptr) m_container->Detach();
}

void CScrollbar::ForgetPart(const CScrollbarPart* part) {
    if (part == m_slider) m_slider = nullptr;
    if (part == m_track) m_track = nullptr;
    if (part == m_firstButton) m_firstButton = nullptr;
    if (part == m_secondButton) m_secondButton = nullptr;
}

void CScrollbar::SetClock(std::unique_ptr<CClock> clock) {
    // A null clock is ignored and the present one stays.
    if (clock != nullptr) m_clock = std::move(clock);
}

// ---- The value

void CScrollbar::SetRange(int32_t minimum, int32_t maximum, int32_t step) {
    if (step <= 0) {
        LOG(LOG_OSTREL_ERROR) << "Scroll bar \"" << GetName() << "\": a step of " << step
                              << " thousandths is refused; one thousandth is used." << std::endl;
        step = 1;
    }
    if (maximum < minimum) {
        LOG(LOG_OSTREL_ERROR) << "Scroll bar \"" << GetName() << "\": the maximum " << maximum
                              << " lies below the minimum " << minimum << "; the range is the minimum alone."
                              << std::endl;
        maximum = minimum;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    // The division rounds down, so a range of 0 to 1000 with step 300 has 1000 / 300 + 1 = 4
    // positions, the last at 900. The full 32-bit range with step 1 has more positions than an
    // int32_t can hold, hence the wide arithmetic and the cap.
    const int64_t positions = (static_cast<int64_t>(maximum) - minimum) / step + 1;
    m_positions = static_cast<int32_t>(std::min<int64_t>(positions, std::numeric_limits<int32_t>::max()));
    const int32_t value = ToThousandths(m_value);
    // The old value is held in the new range but not moved onto the new grid; that happens at the
    // next SetValue, drag or arrow step. No observer is told.
    m_value = static_cast<float>(std::clamp(value, m_minimum, m_maximum)) / 1000.0f;
    PlaceSlider();
}

void CScrollbar::ApplyDelta(int64_t delta, bool notify) {
    // Past either end the result is that end itself, even off the grid. With the range 0 to 1000
    // and step 300, a step up from 900 wants 1200 and gives 1000. Wanted values within the range
    // are snapped.
    const int64_t wanted = static_cast<int64_t>(ToThousandths(m_value)) + delta;
    int32_t value = 0;
    if (wanted < m_minimum)
        value = m_minimum;
    else if (wanted > m_maximum)
        value = m_maximum;
    else
        value = SnapToValueGrid(wanted, m_minimum, m_step, m_positions);
    // Stored before the observers are told, so GetValue already returns the new value inside their
    // calls.
    m_value = static_cast<float>(value) / 1000.0f;
    if (!notify) return;
    m_changed = true;
    // Sent even when the value came out the same as before. All observers get OnValueChanged
    // before the first one gets OnChanged, both with the value in thousandths.
    NotifyObservers([this, value](CScrollbarObserver* observer) { observer->OnValueChanged(this, value); });
    NotifyObservers([this, value](CScrollbarObserver* observer) { observer->OnChanged(this, value); });
}

void CScrollbar::SetValue(float value, bool notify) {
    m_value = static_cast<float>(SnapToValueGrid(ToThousandths(value), m_minimum, m_step, m_positions)) / 1000.0f;
    PlaceSlider();
    // The value is already on the grid, so a delta of 0 leaves it there and serves to raise the
    // flag and the notifications when asked. The slider has been placed by then.
    ApplyDelta(0, notify);
}

bool CScrollbar::TakeChanged() {
    // Reading clears the flag, so several changes between two calls are reported as one.
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

// ---- Layout

void CScrollbar::SetSize(uint32_t size) {
    int32_t width = PackedX(size);
    int32_t height = PackedY(size);
    // For a bar of 200 x 20, (-1, 30) gives 200 x 30, (-5, 30) gives 40 x 30, and (200, -1)
    // returns here without a new layout.
    if ((width == -1 || width == m_width) && (height == -1 || height == m_height)) return;
    if (width == -1) width = m_width;
    if (height == -1) height = m_height;
    m_width = static_cast<int16_t>(width < 0 ? DefaultExtent : width);
    m_height = static_cast<int16_t>(height < 0 ? DefaultExtent : height);
    Layout();
}

// Both ends are given the second button's extent. A horizontal bar 200 wide with arrows 20 wide
// has the first arrow at 0, the track from 20 with a length of 160, and the second arrow at 180. A
// vertical bar swaps the arrows: the second is at the top, the first at the bottom. The slider
// comes last because its place is derived from the arrows.
void CScrollbar::Layout() {
    const int32_t w = m_width;
    const int32_t h = m_height;
    const SPoint second = m_secondButton != nullptr ? m_secondButton->GetExtent() : SPoint{};
    const int32_t b = m_horizontal != 0 ? second.x : second.y;
    if (m_horizontal != 0) {
        if (m_firstButton != nullptr) m_firstButton->SetPosition(SPoint{0, 0});
        if (m_track != nullptr) {
            m_track->SetPosition(SPoint{b, 0});
            m_track->SetExtent(SPoint{std::max(w - 2 * b, 0), h});
        }
        if (m_secondButton != nullptr) m_secondButton->SetPosition(SPoint{w - b, 0});
    } else {
        if (m_secondButton != nullptr) m_secondButton->SetPosition(SPoint{0, 0});
        if (m_track != nullptr) {
            m_track->SetPosition(SPoint{0, b});
            m_track->SetExtent(SPoint{w, std::max(h - 2 * b, 0)});
        }
        if (m_firstButton != nullptr) m_firstButton->SetPosition(SPoint{0, h - b});
    }
    // Forgetting the last pointer position lets a drag in progress be worked out again against the
    // new layout at the next UpdateHover, even if the pointer has not moved.
    m_lastMouse = SPoint{};
    PlaceSlider();
}

// The arrow at the low end is the first one on a horizontal bar and the second one on a vertical
// bar. Without it the travel starts at the bar's edge.
float CScrollbar::GetTrackStart() const {
    if (m_horizontal != 0) {
        if (m_firstButton == nullptr) return 0.0f;
        return static_cast<float>(m_firstButton->GetPoint().x + m_firstButton->GetExtent().x);
    }
    if (m_secondButton == nullptr) return 0.0f;
    return static_cast<float>(m_secondButton->GetPoint().y + m_secondButton->GetExtent().y);
}

float CScrollbar::GetTrackLength() const {
    const SPoint slider = m_slider != nullptr ? m_slider->GetExtent() : SPoint{};
    float end = 0.0f;
    if (m_horizontal != 0)
        end = m_secondButton != nullptr ? static_cast<float>(m_secondButton->GetPoint().x) : static_cast<float>(m_width);
    else
        end = m_firstButton != nullptr ? static_cast<float>(m_firstButton->GetPoint().y) : static_cast<float>(m_height);
    // The slider is placed by its leading edge, so its own extent is taken off the travel. With
    // arrows at 0 and 180, each 20 wide, and a slider 16 wide, this is 180 - 20 - 16 = 144. A bar
    // too short for its slider gives 0.
    const float length = end - GetTrackStart() - static_cast<float>(m_horizontal != 0 ? slider.x : slider.y);
    return std::max(length, 0.0f);
}

void CScrollbar::PlaceSlider() {
    // Widened first, because a range across the whole of int32_t would overflow the subtraction.
    const int64_t span = static_cast<int64_t>(m_maximum) - m_minimum;
    // With a range of one value the slider stays at the track's start.
    const double share = span > 0 ? (static_cast<double>(ToThousandths(m_value)) - m_minimum) / static_cast<double>(span)
                                  : 0.0;
    // With a length of 144 and a value of 300 in 0 to 1000, this is 43.2; after a track start of
    // 20 the slider is set at 63. The coordinates kept below leave out the track's start, while
    // the slider's own position includes it.
    const float along = static_cast<float>(GetTrackLength() * std::clamp(share, 0.0, 1.0));
    m_sliderCoordinates = m_horizontal != 0 ? SFloatPoint{along, 0.0f} : SFloatPoint{0.0f, along};
    if (m_slider == nullptr) return;
    const int32_t at = static_cast<int32_t>(GetTrackStart() + along);
    m_slider->SetPosition(m_horizontal != 0 ? SPoint{at, 0} : SPoint{0, at});
}

void CScrollbar::SetPosition(uint32_t position) {
    // Kept in the caller's coordinates, which DragStep subtracts from the cursor. The container
    // alone gets half the screen added: on a 1024 x 768 screen (100, 50) places it at (612, 434).
    m_position = SFloatPoint{static_cast<float>(PackedX(position)), static_cast<float>(PackedY(position))};
    const SPoint screen = m_graphics.GetScreenSize();
    if (m_container != nullptr)
        m_container->SetPosition(SPoint{PackedX(position) + screen.x / 2, PackedY(position) + screen.y / 2});
}

uint32_t CScrollbar::GetPosition() const {
    return PackPoint(static_cast<int32_t>(m_position.x), static_cast<int32_t>(m_position.y));
}

// ---- Dragging

void CScrollbar::DragStep() {
    if (IsSliderDisabled() || m_mouse == nullptr) return;
    const SPoint mouse = m_mouse->GetCursorPosition();
    const float length = GetTrackLength();
    // Without free travel there is nothing to divide by below.
    if (length <= 0.0f) return;
    const float along = m_horizontal != 0 ? static_cast<float>(mouse.x) - m_position.x : static_cast<float>(mouse.y) - m_position.y;
    // The distance of the pointer from the track's start, taken as the wanted place of the
    // slider's leading edge. Where the slider was grabbed plays no part.
    float c = along - GetTrackStart();
    if (c == 0.0f || c == length) return;
    c = std::clamp(c, 0.0f, length);
    const double span = static_cast<double>(m_maximum) - m_minimum;
    // With a length of 144, c at 50 and a range of 0 to 1000, this is floor(347.2 + 0.5) = 347. On
    // a grid of 100 it snaps to 300, and PlaceSlider then sets the slider to 300 rather than under
    // the pointer, so it moves from one grid position to the next.
    const int64_t wanted = m_minimum + static_cast<int64_t>(std::floor(span * c / length + 0.5));
    m_value = static_cast<float>(SnapToValueGrid(wanted, m_minimum, m_step, m_positions)) / 1000.0f;
    ApplyDelta(0, true);
    PlaceSlider();
    m_state = STATE_IDLE;
    m_lastMouse = mouse;
}

void CScrollbar::OnSliderPressed() {
    // The press is raised again every frame while held, so the start of a drag is recorded once.
    if (m_mouse != nullptr && !m_dragging) {
        m_lastMouse = m_mouse->GetCursorPosition();
        m_dragging = true;
    }
    DragStep();
}

// The part also raises its release when the pointer leaves it: a drag goes on while the left button is
// held.
void CScrollbar::OnSliderReleased() {
    if (m_mouse == nullptr || !m_mouse->IsLeftDown()) m_dragging = false;
}

void CScrollbar::OnTrackClicked() { DragStep(); }

void CScrollbar::OnSliderLockToggle(TButton*) {
    if (!m_lockable || m_slider == nullptr) return;
    // A slider disabled through LockSlider or an earlier toggle is enabled again here. After
    // SetLocked the click leaves it disabled, and it takes Unlock to free it.
    if (m_slider->GetState() == CButton::STATE_DISABLED && !m_locked)
        m_slider->SetState(CButton::STATE_NORMAL);
    else
        m_slider->SetState(CButton::STATE_DISABLED);
}

void CScrollbar::UpdateHover(CMouse* mouse) {
    // Stored on every call, drag or not, since the press and track handlers receive no mouse of
    // their own. The bar does not own it, and null makes DragStep do nothing.
    m_mouse = mouse;
    if (!m_dragging) return;
    if (mouse == nullptr || !mouse->IsLeftDown()) {
        m_dragging = false;
        return;
    }
    // A pointer at rest is skipped, so observers are not told of the same value every frame from
    // here.
    if (!(mouse->GetCursorPosition() == m_lastMouse)) DragStep();
}

// ---- Arrows

void CScrollbar::ArrowStep(int32_t direction) {
    if (IsSliderDisabled()) return;
    int64_t step = m_step;
    CKeyboard* keyboard = m_gui.GetKeyboard();
    if (keyboard != nullptr && keyboard->IsShiftDown()) {
        const int32_t scale = ToThousandths(static_cast<double>(m_stepMultiplier) / 100.0);
        step = step * scale / 1000;
    }
    ApplyDelta(direction * step, true);
    PlaceSlider();
}

void CScrollbar::OnArrowClicked(int32_t direction) {
    // A release raises the click before the released event. After a hold that has repeated, the
    // state is still STATE_REPEATING, so the click adds no further step; OnArrowReleased then
    // returns it to idle.
    if (m_state == STATE_IDLE) ArrowStep(direction);
}

void CScrollbar::OnArrowHeld(int32_t direction) {
    if (m_clock == nullptr) return;
    if (!m_clock->IsRunning()) {
        // The press: the hold is timed from here.
        if (m_clock->GetTime() == 0.0) m_clock->Start();
        m_lastTick = 0.0;
        return;
    }
    const double now = m_clock->GetTime();
    if (m_state == STATE_IDLE) {
        // The first frame past the delay makes one step and starts the repeat count from that
        // frame, not from the exact end of the delay.
        if (now <= RepeatDelay) return;
        ArrowStep(direction);
        m_state = STATE_REPEATING;
        m_repeatTime = 0.0;
        m_lastTick = now;
        return;
    }
    m_repeatTime += now - m_lastTick;
    m_lastTick = now;
    // The rest is carried over, so the rate does not depend on the frame length. If the first step
    // came at 0.52 s and the next frame at 0.90 s, 0.38 s has built up: two steps are made and
    // 0.08 s is left.
    while (m_repeatTime >= RepeatPeriod) {
        m_repeatTime -= RepeatPeriod;
        ArrowStep(direction);
    }
}

void CScrollbar::OnArrowReleased() {
    m_state = STATE_IDLE;
    if (m_clock != nullptr) m_clock->Reset();
    m_repeatTime = 0.0;
    m_lastTick = 0.0;
}

// ---- Locks and the rest

void CScrollbar::SetLocked() {
    // The flag is what tells this lock from LockSlider alone: with it set, the user's toggle
    // cannot enable the slider.
    m_locked = true;
    LockSlider();
}

void CScrollbar::LockSlider() {
    if (m_slider != nullptr) m_slider->Lock();
}

void CScrollbar::Unlock() {
    // A slider disabled without SetLocked stays disabled here.
    if (m_locked && m_slider != nullptr) m_slider->Unlock();
    m_locked = false;
}

bool CScrollbar::IsSliderDisabled() const {
    // This also stops the arrows and the track, as ArrowStep and DragStep both ask it. A bar
    // without a slider counts as enabled.
    return m_slider != nullptr && m_slider->GetState() == CButton::STATE_DISABLED;
}

void CScrollbar::StopTrackClicks() {
    if (m_track != nullptr) m_track->RemoveObserver(&m_trackGlue);
    m_trackClicks = false;
}

void CScrollbar::DetachContainer() {
    if (m_container != nullptr) m_container->Detach();
}

void CScrollbar::Delete() {
    m_deletePending = true;
    // The parts were added to the GUI as widgets of their own, so they are flagged together with
    // the bar.
    ForEachPart([](CScrollbarPart& part) { part.Delete(); });
}

void CScrollbar::Show() {
    m_visible = true;
    ForEachPart([](CScrollbarPart& part) { part.Show(); });
    PlaceSlider();
}

void CScrollbar::Hide() {
    m_visible = false;
    ForEachPart([](CScrollbarPart& part) { part.Hide(); });
}

void CScrollbar::SetParent(CGraphicalObject* parent) {
    if (m_container == nullptr) return;
    // Moving the container is enough, because the parts' sprites hang under it.
    m_container->Detach();
    if (parent != nullptr) m_container->AttachTo(parent);
}

void CScrollbar::BringToFront() {
    // Each call puts its part last among the siblings, so the order here is the drawing order: the
    // slider covers the track, and the arrows cover both.
    if (m_track != nullptr) m_track->BringToFront();
    if (m_slider != nullptr) m_slider->BringToFront();
    if (m_firstButton != nullptr) m_firstButton->BringToFront();
    if (m_secondButton != nullptr) m_secondButton->BringToFront();
    m_gui.MoveToFront(this);
}

void CScrollbar::MoveToTopLayer() {
    if (m_track != nullptr) m_track->SendToBack();
    if (m_slider != nullptr) m_slider->SendToBack();
    if (m_firstButton != nullptr) m_firstButton->SendToBack();
    if (m_secondButton != nullptr) m_secondButton->SendToBack();
    m_gui.MoveToBack(this);
}

void CScrollbar::SetName(const std::string& name) {
    CGuiObject::SetName(name);
    ForEachPart([&name](CScrollbarPart& part) { part.SetName(name); });
}
