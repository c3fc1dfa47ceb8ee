// Fuzzes the .gui reader: any bytes read as a .gui file into a GUI on a graphics object of the
// recording backend with its log off, then every type resolved (twice, as a console reload does). Every
// type the GUI lists must be found by its name, and a chain of parents that loops must end. Then the
// widgets of the first types are made by every maker (those of another kind give none), shown, and the
// edit boxes typed into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/editbox.h"
#include "gui/guitype.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/tooltipbutton.h"
#include "platform/inputevent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    // A graphics object of its own for each input: the text boxes list a text sprite type under every
    // name they are made of.
    CGraphics graphics(nullptr, parts.settings, parts.system);
    CGui gui(graphics, nullptr);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&gui](CReader& reader) { CallRead(gui, reader); });
    gui.ResolveTypes();
    gui.ResolveTypes();
    gui.GetTypes().GetMap().ForEach([&gui](CGuiType* type) {
        if (gui.GetType(type->GetName()) == nullptr) std::abort();
        (void)type->GetParentName();
    });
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
        if (CEditBox* box = gui.CreateEditBox(name)) {
            box->Show();
            box->Activate();
            for (int32_t key : {int32_t{'a'}, int32_t{' '}, 8, 13, int32_t{'.'}}) box->HandleKey(key, WINDOW_MESSAGE_CHAR);
            for (int32_t key : {37, 39, 36, 35, 46, 38, 40}) box->HandleKey(key, WINDOW_MESSAGE_KEY_DOWN);
            box->UpdateText();
        }
    }
    return 0;
}
