// List boxes: a row of entry widgets, vertical or horizontal, with a choice over the entries, templates
// over the entry type (a COption and a TListboxItem). CListbox keeps the entries (it owns them) and the
// choice; CSimpleListbox adds the 2D container under which the entries hang, a background, the place
// by orientation and centring; CScrollingListbox lays out only the entries that fit, scrolled by a
// scroll bar and the wheel, or, in log mode, as a log whose oldest entries scroll out first.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/point.h"
#include "graphics/graphicalobject.h"
#include "graphics/graphics.h"
#include "gui/choice.h"
#include "gui/fixedwindow.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/listboxtype.h"
#include "gui/observers.h"
#include "gui/scrollbar.h"
#include "platform/input.h"
#include "platform/inputevent.h"

// The list's side of an entry: the entry's widget (a GUI object of the GUI) and whether it is shown.
class TListboxItem {
public:
    explicit TListboxItem(CGuiObject* widget) : m_widget(widget), m_gui(widget != nullptr ? &widget->GetGui() : nullptr) {}
    virtual ~TListboxItem() = default;

    void Show() {
        m_shown = true;
        if (m_widget != nullptr) m_widget->Show();
    }
    void Hide() {
        m_shown = false;
        if (m_widget != nullptr) m_widget->Hide();
    }
    void MoveTo(int32_t x, int32_t y) {
        if (m_widget != nullptr) m_widget->SetPackedPosition(PackPoint(x, y));
    }
    uint32_t GetItemPosition() const { return m_widget != nullptr ? m_widget->GetPosition() : 0; }
    uint32_t GetItemSize() const { return m_widget != nullptr ? m_widget->GetSize() : 0; }
    void AttachTo(CGraphicalObject* parent) {
        if (m_widget != nullptr) m_widget->SetParent(parent);
    }
    // The widget is marked for deletion, unless the GUI has deleted it already, and forgotten.
    void DeleteWidget() {
        if (m_widget != nullptr && m_gui->HasObject(m_widget)) m_widget->Delete();
        m_widget = nullptr;
    }
    CGuiObject* GetWidget() const { return m_widget; }
    bool IsShown() const { return m_shown; }

private:
    CGuiObject* m_widget;
    CGui* m_gui;
    bool m_shown = false;
};

// The standard entry: an option whose widget is a window of the list box type's member window type,
// made by the GUI; the entry's destructor marks the widget for deletion.
class CStandardlistboxItem : public COption, public TListboxItem {
public:
    explicit CStandardlistboxItem(CGuiObject* widget) : TListboxItem(widget) {}
    // The entry's window of the window type, under the parent object (none, logged, for a name of no
    // window type).
    CStandardlistboxItem(CGui& gui, CGraphicalObject* parent, const std::string& windowType)
        : TListboxItem(gui.CreateWindow(windowType, parent)) {}
    ~CStandardlistboxItem() override { DeleteWidget(); }
    void SetName(const std::string& name) {
        if (GetWidget() != nullptr) GetWidget()->SetName(name);
    }
};

template <class T>
class CListbox : public CGuiObject, public CChoice<T> {
public:
    CListbox(const CGuiType* type, CGui& gui) : CGuiObject(type, gui) {}
    ~CListbox() override {
        this->RemoveAllOptions();
        for (T* item : m_items) delete item;
    }

    void HandleEvent(CInputEvent&, CMouse*) override {}
    void UpdateHover(CMouse*) override {}

    // The box takes the entries.
    virtual void AddItems(const std::vector<T*>& items) {
        for (T* item : items) AddEntry(item);
        Layout();
    }
    // The entry leaves the choice and the box and is deleted.
    virtual void RemoveItem(T* item, bool relayout) {
        const auto found = std::find(m_items.begin(), m_items.end(), item);
        if (found == m_items.end()) return;
        this->RemoveOption(item);
        m_items.erase(found);
        delete item;
        if (relayout) Layout();
    }
    virtual void Clear() {
        this->RemoveAllOptions();
        for (T* item : m_items) delete item;
        m_items.clear();
        Layout();
    }
    virtual void Layout() {}

    const std::vector<T*>& GetItems() const { return m_items; }

protected:
    void AddEntry(T* item) {
        m_items.push_back(item);
        this->AddOption(item);
    }

    std::vector<T*> m_items;
};

template <class T>
class CSimpleListbox : public CListbox<T> {
public:
    CSimpleListbox(const CListBoxType& type, CGraphics& graphics, CGui& gui)
        : CListbox<T>(&type, gui),
          m_graphics(graphics),
          m_spacing(HeldTo16Bits(type.GetSpacing())),
          m_horizontal(type.IsHorizontal()),
          m_orientation(type.GetOrientation()),
          m_area(graphics.GetScreenSize()) {
        this->SetName(type.GetName());
        m_container = std::make_unique<C2dObject>(PackPoint(m_area.x, m_area.y));
        m_container->SetFirstChild(nullptr);
        graphics.AttachToRoot(m_container.get());
        if (!type.GetBackground().empty()) {
            m_background = graphics.Create2dObject(type.GetBackground(), m_container.get(), false, std::string());
            if (m_background != nullptr) {
                m_background->Hide();
                // A background of any size (a tiled one) takes the box's; a plain sprite keeps its picture's.
                m_background->SetSize(static_cast<int32_t>(PackPoint(type.GetSize().x, type.GetSize().y)));
                m_background->SetHitSize(static_cast<int16_t>(type.GetSize().x), static_cast<int16_t>(type.GetSize().y));
            }
        }
        SetPosition(PackPoint(type.GetPosition().x, type.GetPosition().y));
    }
    ~CSimpleListbox() override {
        if (m_background != nullptr) m_graphics.Destroy2dObject(m_background, false);
        if (m_container != nullptr) m_container->Detach();
    }

    // The container at the position moved by the orientation's share of the area.
    void SetPosition(uint32_t position) {
        m_position = position;
        int32_t x = PackedX(position);
        int32_t y = PackedY(position);
        const int32_t w = m_area.x;
        const int32_t h = m_area.y;
        switch (m_orientation) {
        case ORIENTATION_UPPER_RIGHT: x += w; break;
        case ORIENTATION_LOWER_LEFT: y += h; break;
        case ORIENTATION_LOWER_RIGHT: x += w; y += h; break;
        case ORIENTATION_CENTER: x += w / 2; y += h / 2; break;
        case ORIENTATION_CENTER_UP: x += w / 2; break;
        case ORIENTATION_CENTER_DOWN: x += w / 2; y += h; break;
        default: break;
        }
        x = static_cast<int16_t>(x);
        y = static_cast<int16_t>(y);
        m_placed = SPoint{x, y};
        // The container's children count from its translation; a size-less object's is (x, -y) for a
        // point placed at (x + W/2, y + H/2).
        m_container->SetPosition(SPoint{x + w / 2, y + h / 2});
    }
    uint32_t GetPosition() const override { return m_position; }
    void SetPackedPosition(uint32_t position) override { SetPosition(position); }
    void SetParent(CGraphicalObject* parent) override {
        m_container->Detach();
        if (parent != nullptr) m_container->AttachTo(parent);
    }
    void Show() override {
        this->m_visible = true;
        if (m_background != nullptr) m_background->Show();
        for (T* item : this->m_items) item->Show();
        m_container->Show();
    }
    void Hide() override {
        this->m_visible = false;
        for (T* item : this->m_items) item->Hide();
        if (m_background != nullptr) m_background->Hide();
        m_container->Hide();
    }
    // The content centred on the point: the background's middle, else the entries' extent.
    void CentreOn(uint32_t point) {
        int32_t x = PackedX(point);
        int32_t y = PackedY(point);
        if (m_background != nullptr) {
            const SSize16 size = m_background->GetSize();
            SetPosition(PackPoint(x - size.width / 2, y - size.height / 2));
            return;
        }
        if (!this->m_items.empty()) x -= PackedX(this->m_items.front()->GetItemSize()) / 2;
        int64_t extent = 0;
        for (T* item : this->m_items) {
            const uint32_t size = item->GetItemSize();
            extent += (m_horizontal ? PackedX(size) : PackedY(size)) + m_spacing;
        }
        if (m_horizontal)
            x = static_cast<int32_t>(x - extent / 2);
        else
            y = static_cast<int32_t>(y - extent / 2);
        SetPosition(PackPoint(x, y));
    }

    C2dObject* GetContainer() const { return m_container.get(); }
    int32_t GetSpacing() const { return m_spacing; }

protected:
    CGraphics& m_graphics;
    std::unique_ptr<C2dObject> m_container;
    C2dVisibleObject* m_background = nullptr;
    uint32_t m_position = 0;
    int32_t m_spacing;
    bool m_horizontal;
    int32_t m_orientation;
    SPoint m_area;
    // Where the orientation put the box, in screen pixels.
    SPoint m_placed;
};

template <class T>
class CScrollingListbox : public CSimpleListbox<T>, public CScrollbarObserver {
public:
    // The scroll bar of the type's `scrollbarType` (none without one), hidden, at 0 with the range 0..0.
    CScrollingListbox(const CListBoxType& type, CGraphics& graphics, CGui& gui)
        : CSimpleListbox<T>(type, graphics, gui),
          m_offset(HeldTo16Bits(type.GetOffset().x)),
          m_size(PackPoint(type.GetSize().x, type.GetSize().y)) {
        graphics.AddCustomHitTest(this);
        if (!type.GetScrollbarType().empty()) m_scrollbar = gui.CreateScrollbar(type.GetScrollbarType());
        if (m_scrollbar == nullptr) return;
        m_autoHideScrollbar = true;
        m_scrollbar->AddObserver(this);
        m_scrollbar->Hide();
        m_scrollbar->SetParent(this->m_container.get());
        m_scrollbar->SetRange(0, 0, 1000);
        m_scrollbar->SetValue(0.0f, true);
    }
    ~CScrollingListbox() override {
        this->m_graphics.RemoveCustomHitTest(this);
        ForgetGoneScrollbar();
        if (m_scrollbar != nullptr) m_scrollbar->RemoveObserver(this);
    }

    // The scroll bar goes with the box.
    void Delete() override {
        CGuiObject::Delete();
        ForgetGoneScrollbar();
        if (m_scrollbar != nullptr) m_scrollbar->Delete();
    }
    // The wheel over a box with entries scrolls it; every wheel event is taken when there is a bar.
    void HandleEvent(CInputEvent& event, CMouse* mouse) override {
        ForgetGoneScrollbar();
        if (m_scrollbar == nullptr || event.IsKey() || event.GetKind() != INPUT_KIND_PRESSED ||
            event.GetButton() != INPUT_BUTTON_WHEEL)
            return;
        event.SetHandled();
        CMouse* device = mouse != nullptr ? mouse : event.GetDevice();
        if (this->m_items.empty() || !this->m_mouseOver || device == nullptr) return;
        const float wheel = static_cast<float>(device->GetWheelDelta());
        const float value = m_scrollbar->GetValue();
        const float moved = m_logMode ? value - wheel / static_cast<float>(this->m_items.size())
                                      : value - wheel * m_scrollbar->GetStep();
        m_scrollbar->SetValue(std::clamp(moved, m_scrollbar->GetMinValue(), m_scrollbar->GetMaxValue()), true);
    }
    // The box's rectangle while it is shown, edges included.
    bool HitTest(float x, float y) override {
        const SPoint at = this->m_placed;
        return this->m_visible && at.x <= x && x <= at.x + PackedX(m_size) && at.y <= y && y <= at.y + PackedY(m_size);
    }
    uint32_t GetSize() const override { return m_size; }
    void SetSize(uint32_t size) { m_size = size; }

    void AddItems(const std::vector<T*>& items) override {
        ForgetGoneScrollbar();
        for (T* item : items) {
            ++m_itemCount;
            if (m_logMode) {
                if (m_maxItems != -1 && m_maxItems < static_cast<int32_t>(this->m_items.size()) && !this->m_items.empty())
                    RemoveItem(this->m_items.front(), true);
            } else {
                const int32_t height = PackedY(this->m_items.empty() ? item->GetItemSize() : this->m_items.front()->GetItemSize());
                m_visibleCount = height > 0 ? PackedY(m_size) / height : 0;
                if (m_scrollbar != nullptr)
                    m_scrollbar->SetRange(0, std::max(m_itemCount - m_visibleCount, 0) * 1000, 1000);
            }
            item->AttachTo(this->m_container.get());
            this->AddEntry(item);
        }
        Layout();
    }
    void RemoveItem(T* item, bool relayout) override {
        ForgetGoneScrollbar();
        const size_t before = this->m_items.size();
        std::erase(m_scrolledOut, item);
        CSimpleListbox<T>::RemoveItem(item, false);
        if (this->m_items.size() != before) --m_itemCount;
        UpdateRange();
        if (relayout) Layout();
    }
    void Clear() override {
        ForgetGoneScrollbar();
        m_scrolledOut.clear();
        m_itemCount = 0;
        CSimpleListbox<T>::Clear();
        UpdateRange();
    }

    void Show() override {
        ForgetGoneScrollbar();
        this->m_visible = true;
        if (this->m_background != nullptr) this->m_background->Show();
        for (T* item : m_scrolledOut) item->Hide();
        if (m_scrollbar != nullptr) {
            const bool shown = m_logMode ? !m_autoHideScrollbar : m_scrollbar->GetRangeMaximum() >= 1000;
            if (shown) m_scrollbar->Show();
        }
        this->m_container->Show();
        Layout();
    }
    void Hide() override {
        CSimpleListbox<T>::Hide();
        ForgetGoneScrollbar();
        if (m_scrollbar != nullptr) m_scrollbar->Hide();
    }

    void Layout() override {
        ForgetGoneScrollbar();
        if (this->m_items.empty()) return;
        if (m_logMode)
            LayoutLog();
        else
            LayoutPage();
        for (T* item : this->m_items) item->AttachTo(this->m_container.get());
        if (m_scrollbar != nullptr) m_scrollbar->SetParent(this->m_container.get());
    }

    void OnValueChanged(CScrollbarObservable*, int32_t) override { Layout(); }

    void SetLogMode(bool logMode) { m_logMode = logMode; }
    bool IsLogMode() const { return m_logMode; }
    void SetMaxItems(int32_t count) { m_maxItems = count; }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    int32_t GetItemCount() const { return m_itemCount; }
    // None once the bar is deleted or marked for deletion.
    CScrollbar* GetScrollbar() {
        ForgetGoneScrollbar();
        return m_scrollbar;
    }
    const std::vector<T*>& GetScrolledOut() const { return m_scrolledOut; }

private:
    // The bar is the GUI's: a bar that the GUI has deleted, or that is marked for deletion (by anyone,
    // even its own observer while it notifies), is forgotten, and the box no longer hears it.
    void ForgetGoneScrollbar() {
        if (m_scrollbar == nullptr) return;
        if (!this->m_gui.HasObject(m_scrollbar)) {
            m_scrollbar = nullptr;
        } else if (m_scrollbar->IsDeletePending()) {
            m_scrollbar->RemoveObserver(this);
            m_scrollbar = nullptr;
        }
    }
    void UpdateRange() {
        if (m_scrollbar != nullptr && !m_logMode)
            m_scrollbar->SetRange(0, std::max(m_itemCount - m_visibleCount, 0) * 1000, 1000);
    }
    // The entries that fit from the scroll bar's value on, each as high as the first.
    void LayoutPage() {
        bool barShown = false;
        if (m_scrollbar != nullptr) {
            m_scrollbar->SetParent(this->m_container.get());
            barShown = m_scrollbar->GetRangeMaximum() >= 1000 && this->m_visible;
            if (barShown)
                m_scrollbar->Show();
            else
                m_scrollbar->Hide();
        }
        const int32_t first = barShown ? static_cast<int32_t>(m_scrollbar->GetValue()) : 0;
        const int32_t height = PackedY(this->m_items.front()->GetItemSize());
        if (!this->m_visible) return;
        int16_t y = static_cast<int16_t>(m_offset);
        for (int32_t i = 0; i < static_cast<int32_t>(this->m_items.size()); ++i) {
            T* item = this->m_items[i];
            if (first <= i && i < first + m_visibleCount) {
                item->MoveTo(m_offset, y);
                y = static_cast<int16_t>(y + height);
                item->Show();
            } else {
                item->Hide();
            }
        }
    }
    // The log: from the oldest entry, those scrolled out above, those that fit, those below.
    void LayoutLog() {
        if (m_scrollbar != nullptr) m_scrollbar->SetParent(this->m_container.get());
        m_scrolledOut.clear();
        const int32_t spacing = this->m_spacing;
        const int32_t boxHeight = PackedY(m_size);
        int64_t total = 0;
        for (T* item : this->m_items) total += PackedY(item->GetItemSize());
        if (spacing > 0) total += int64_t{spacing - 1} * static_cast<int64_t>(this->m_items.size());
        const float value = m_scrollbar != nullptr ? m_scrollbar->GetValue() : 0.0f;
        int16_t y = static_cast<int16_t>(m_offset);
        if (total <= boxHeight - m_offset) {
            if (m_scrollbar != nullptr && m_autoHideScrollbar) m_scrollbar->Hide();
            for (T* item : this->m_items) {
                item->MoveTo(m_offset, y + spacing);
                y = static_cast<int16_t>(y + spacing + PackedY(item->GetItemSize()));
                item->Show();
            }
            return;
        }
        if (m_scrollbar != nullptr) m_scrollbar->Show();
        const float scrolled = static_cast<float>(total + 2 * m_offset - boxHeight) * value;
        const int32_t room = boxHeight - 2 * m_offset;
        float sum = 0.0f;
        int32_t shown = 0;
        for (T* item : this->m_items) {
            const int32_t height = PackedY(item->GetItemSize());
            if (sum < scrolled) {
                item->Hide();
                m_scrolledOut.push_back(item);
                sum += static_cast<float>(height + spacing);
            } else if (sum >= scrolled + static_cast<float>(room)) {
                item->Hide();
                m_scrolledOut.push_back(item);
            } else {
                y = static_cast<int16_t>(y + spacing);
                item->MoveTo(m_offset, y);
                y = static_cast<int16_t>(y + height);
                item->Show();
                sum += static_cast<float>(height + spacing);
                shown += height + spacing;
                if (shown > room) item->Hide();
            }
        }
    }

    CScrollbar* m_scrollbar = nullptr;
    int32_t m_itemCount = 0;
    int32_t m_visibleCount = 0;
    bool m_logMode = false;
    int32_t m_maxItems = -1;
    int32_t m_offset;
    bool m_autoHideScrollbar = false;
    std::vector<T*> m_scrolledOut;
    uint32_t m_size;
};

// The list box type's maker: the scrolling list box of the type, added to the GUI, hidden.
template <class T>
CScrollingListbox<T>* CreateListbox(const CListBoxType& type, CGraphics& graphics, CGui& gui) {
    auto* box = new CScrollingListbox<T>(type, graphics, gui);
    gui.AddWidget(box);
    return box;
}
