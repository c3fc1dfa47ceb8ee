// Fuzzes text drawing with outside texts: the first 16 bytes give a rectangle (four int32) and the next
// 4 the DrawText format, the rest is the Windows-1252 text. The layout on fixed advances must keep every
// line's bytes from the text in order; a DejaVu font then measures and draws the text on a recording
// device (CALCRECT, then the format itself) through its atlas and sprite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/gfxdevice.h"
#include "gfx/gfxfont.h"
#include "gfx/gfxtextlayout.h"
#include "fuzzdevice.h"

namespace {

struct SFixture {
    std::shared_ptr<CGfxDevice> device = MakeFuzzDevice();
    std::shared_ptr<CGfxFont> font;
    SFixture() {
        SGfxFontDesc desc;
        desc.height = 14;
        desc.weight = 500;
        desc.faceName = "DejaVu Sans";
        GfxCreateFont(device, desc, font);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SFixture fixture;
    if (size < 20) return 0;
    SGfxRect rect;
    uint32_t format = 0;
    std::memcpy(&rect, data, 16);
    std::memcpy(&format, data + 16, 4);
    std::string text(reinterpret_cast<const char*>(data + 20), size - 20);
    if (text.size() > 4096) text.resize(4096);

    SGfxTextMetrics metrics;
    metrics.advances.fill(7);
    metrics.advances[' '] = 3;
    metrics.lineHeight = 12;
    SGfxTextLayout layout = GfxLayoutText(text, rect, format, metrics);
    size_t from = 0;
    for (const SGfxTextLine& line : layout.lines) {
        size_t at = text.find(line.text, from);
        if (at == std::string::npos) std::abort();
        from = at + line.text.size();
        if (line.width < 0) std::abort();
    }

    SGfxRect measured = rect;
    fixture.font->DrawText(nullptr, text.c_str(), static_cast<int32_t>(text.size()), &measured,
                           format | GfxTextCalcRect, 0xFFFFFFFF);
    fixture.device->BeginScene();
    SGfxRect drawn = rect;
    fixture.font->DrawText(nullptr, text.c_str(), static_cast<int32_t>(text.size()), &drawn,
                           format & ~GfxTextCalcRect, 0xFF000000);
    fixture.device->EndScene();
    return 0;
}
