// Fuzzes the .gui reader: any bytes read as a .gui file into a GUI on a graphics object of the
// recording backend with its log off, then every type resolved twice, as a console reload does: the
// second resolve changes nothing. Every type the GUI lists must be found by its name, and a chain of
// parents that loops must end; its required attributes are asked for and the button types' texts looked
// up. Then the widgets of the first types are made by every maker (those of another kind give none),
// shown, and the edit boxes typed into; button types make text buttons and check boxes, radio groups
// their members. The input's last bytes drive the buttons and boxes as presses, releases, double clicks
// and keys, over them or not, one by one and through the GUI, and a group loses a member between two of
// the GUI's passes. Their clocks step three quarters of a second at each reading, so that the tooltips
// take their boxes (of whatever type the file names) and show both their texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "graphics/graphics.h"
#include "gui/3dbuttontype.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/grouptype.h"
#include "gui/gui.h"
#include "gui/editbox.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/radiobuttongroup.h"
#include "gui/textbox.h"
#include "gui/textbutton.h"
#include "gui/tooltipbutton.h"
#include "platform/clock.h"
#include "platform/inputevent.h"

namespace {
// Three quarters of a second later at each reading while it runs.
class CSteppingClock final : public CClock {
public:
    void Start() override { m_running = true; }
    void Reset() override {
        m_time = 0.0;
        m_running = false;
    }
    void Stop() override { m_running = false; }
    void Resume() override { m_running = true; }
    double GetTime() override {
        if (m_running) m_time += 0.75;
        return m_time;
    }
    bool IsRunning() override { return m_running; }

private:
    double m_time = 0.0;
    bool m_running = false;
};

// The input's last bytes as events: a key with bit 6, else a device event of any kind and button.
std::vector<CInputEvent> EventsOf(const uint8_t* data, size_t size) {
    std::vector<CInputEvent> events;
    for (size_t i = size > 12 ? size - 12 : 0; i < size; ++i) {
        CInputEvent event;
        if ((data[i] & 0x40) != 0) event.InitKey(data[i] & 0x3F, WINDOW_MESSAGE_KEY_DOWN);
        else event.InitButton(nullptr, 1 + data[i] % 5, data[i] / 5 % 5);
        events.push_back(event);
    }
    return events;
}

// Each event to the widget, the pointer over it for two in three, and its frame's update after.
void Drive(CGuiObject& widget, const std::vector<CInputEvent>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        CInputEvent event = events[i];
        if (i % 3 != 2) widget.OnMouseOver();
        widget.HandleEvent(event, nullptr);
        widget.FrameUpdate(nullptr);
    }
}

// The events through the GUI, as a frame brings them.
void Pass(CGui& gui, const std::vector<CInputEvent>& events) {
    CList<CInputEvent> list;
    for (const CInputEvent& event : events) list.AddTail(event);
    gui.HandleInput(nullptr, nullptr, list);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    // A graphics object of its own for each input: the text boxes list a text sprite type under every
    // name they are made of.
    CGraphics graphics(nullptr, parts.settings, parts.system);
    CGui gui(graphics, nullptr);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&gui](CReader& reader) { CallRead(gui, reader); });
    gui.ResolveTypes();
    // A second resolve, as after a console reload, changes no attribute (compared by their bytes, so that
    // a NaN read for a real equals itself).
    std::vector<std::vector<std::string>> resolved;
    const auto attributes = [](const CGuiType& type) {
        std::vector<std::string> values;
        for (int32_t keyword : type.GetRequiredAttributes()) {
            const TGuiAttribute value = type.GetAttribute(keyword);
            values.push_back(std::to_string(value.index()) + ":" +
                             std::visit(
                                 [](const auto& held) -> std::string {
                                     using T = std::decay_t<decltype(held)>;
                                     if constexpr (std::is_same_v<T, std::string>) return held;
                                     else if constexpr (std::is_same_v<T, std::monostate>) return {};
                                     else return std::string(reinterpret_cast<const char*>(&held), sizeof held);
                                 },
                                 value));
        }
        return values;
    };
    gui.GetTypes().GetMap().ForEach([&](CGuiType* type) { resolved.push_back(attributes(*type)); });
    gui.ResolveTypes();
    size_t index = 0;
    gui.GetTypes().GetMap().ForEach([&](CGuiType* type) {
        if (attributes(*type) != resolved.at(index++)) std::abort();
    });
    gui.GetTypes().GetMap().ForEach([&gui](CGuiType* type) {
        if (gui.GetType(type->GetName()) == nullptr) std::abort();
        (void)type->GetParentName();
        for (int32_t keyword : type->GetRequiredAttributes()) {
            if (type->IsAttributeSet(keyword) && type->GetAttribute(keyword).index() == 0) std::abort();
        }
        (void)type->IsIncomplete();
        if (const auto* button = dynamic_cast<const CButtonType*>(type)) {
            (void)button->GetTooltipText(gui);
            (void)button->GetDelayedTooltipText(gui);
        }
        if (const auto* button = dynamic_cast<const C3dButtonType*>(type)) {
            (void)button->GetTooltipText(gui);
            (void)button->GetDelayedTooltipText(gui);
            (void)button->GetButtonText(gui);
        }
    });
    const std::vector<CInputEvent> events = EventsOf(data, size);
    std::vector<std::string> names;
    gui.GetTypes().GetMap().ForEach([&names](CGuiType* type) {
        if (names.size() < 16) names.push_back(type->GetName());
    });
    for (const std::string& name : names) {
        if (CTextBox* box = gui.CreateTextBox(name)) box->Show();
        if (CInstantTextBox* box = gui.CreateInstantTextBox(name)) box->Show();
        if (CTooltipButton* button = gui.CreateTooltipButton(name)) {
            button->Show();
            button->UpdateHover(nullptr);
        }
        if (CIcon* icon = gui.CreateIcon(name, &gui.GetScene())) icon->Show();
        if (const auto* type = dynamic_cast<const CButtonType*>(gui.GetType(name))) {
            if (CTextButton* button = type->CreateTextButton(graphics, gui, nullptr, 640, 480)) {
                gui.AddWidget(button);
                button->SetClock(std::make_unique<CSteppingClock>());
                button->Show();
                button->UpdateHover(nullptr);
                Drive(*button, events);
            }
            if (CCheckBox* box = type->CreateCheckBox(graphics, gui, nullptr, 640, 480)) {
                gui.AddWidget(box);
                box->SetClock(std::make_unique<CSteppingClock>());
                box->UpdateHover(nullptr);
                box->Show();
                Drive(*box, events);
            }
        }
        if (const auto* type = dynamic_cast<const CRadioButtonGroupType*>(gui.GetType(name))) {
            CRadioButtonGroup group(*type, graphics, gui);
            for (CCheckBox* member : group.GetMembers()) member->SetClock(std::make_unique<CSteppingClock>());
            for (const std::string& member : type->GetMemberNames()) group.Select(member);
            for (CCheckBox* member : group.GetMembers()) Drive(*member, events);
            Pass(gui, events);
            if (!group.GetMembers().empty()) group.GetMembers().front()->Delete();
            Pass(gui, events);
            for (CCheckBox* member : group.GetMembers()) Drive(*member, events);
        }
        if (CEditBox* box = gui.CreateEditBox(name)) {
            box->Show();
            box->Activate();
            for (int32_t key : {int32_t{'a'}, int32_t{' '}, 8, 13, int32_t{'.'}}) box->HandleKey(key, WINDOW_MESSAGE_CHAR);
            for (int32_t key : {37, 39, 36, 35, 46, 38, 40}) box->HandleKey(key, WINDOW_MESSAGE_KEY_DOWN);
            box->UpdateText();
        }
    }
    Pass(gui, events);
    return 0;
}
