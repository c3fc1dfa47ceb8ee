// Fuzzes the game's .gui reading: any bytes read as a .gui file into the game's GUI on a graphics
// object of the recording backend with its log off, then every type resolved. Every dialog type
// (`zamdialogtype`) must find each of its shields (`shieldtype`) among its child types by name and
// build its window, which is then deleted with the GUI's widgets. A dialog type looked up by any name of the file gives a dialog type or none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "application/zamgui.h"
#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "graphics/graphics.h"
#include "gui/fixedwindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    CGraphics graphics(nullptr, parts.settings, parts.system);
    CZAMGui gui(graphics, nullptr);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&gui](CReader& reader) { CallRead(gui, reader); });
    gui.ResolveTypes();
    std::vector<std::string> names;
    gui.GetTypes().GetMap().ForEach([&names](CGuiType* type) {
        if (type != nullptr) names.push_back(type->GetName());
    });
    for (const std::string& name : names) {
        const CZAMDialogGuiType* dialog = gui.FindDialogType(name);
        if (dialog == nullptr) continue;
        if (dynamic_cast<const CZAMDialogGuiType*>(gui.GetType(name)) != dialog) std::abort();
        for (const std::string& shield : dialog->GetShieldNames())
            if (shield.empty() || dialog->FindChildType(shield) == nullptr) std::abort();
        if (names.size() <= 64) gui.CreateWindowFromType(*dialog);
    }
    gui.MarkAllForDeletion();
    gui.DeleteAllNow();
    return 0;
}
