// Fuzzes the .gui reader: any bytes read as a .gui file into a GUI on a graphics object of the
// recording backend with its log off, then every type resolved (twice, as a console reload does). Every
// type the GUI lists must be found by its name, and a chain of parents that loops must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/guitype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    static CGraphics* graphics = new CGraphics(nullptr, parts.settings, parts.system);
    CGui gui(*graphics, nullptr);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&gui](CReader& reader) { CallRead(gui, reader); });
    gui.ResolveTypes();
    gui.ResolveTypes();
    gui.GetTypes().GetMap().ForEach([&gui](CGuiType* type) {
        if (gui.GetType(type->GetName()) == nullptr) std::abort();
        (void)type->GetParentName();
    });
    return 0;
}
