// Fuzzes the bitmap font's description reader: any bytes read as a `.fnt` file into a font of the engine
// on the recording backend with its log off, then a fixed text with every inline code measured, fitted,
// laid out and drawn on the screen (twice: the second from the cache), in the world, into a texture over
// a background (whole, and in four frames) and into map vertices. Nothing may crash, and no glyph may
// hold more kerning pairs than its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gfx/gfxtexture.h"
#include "graphics/bitmapfont.h"
#include "graphics/graphics.h"
#include "platform/posixsystem.h"

namespace {
const std::string TEXT = "Ab \xA7Rred\xA7W AV To $1 @SWE \xA4 5\nsecond line\rthird " + std::string(60, 'W') + " end.";

void Exercise(CGraphics& graphics, CBitmapFont& font) {
    for (int code = 0; code < 256; ++code) {
        const SBitmapGlyph* glyph = font.GetGlyph(static_cast<uint8_t>(code));
        if (glyph != nullptr && glyph->kerning.size() > SBitmapGlyph::MAXIMUM_KERNING) std::abort();
    }
    font.GetWidth(TEXT);
    SPoint size;
    font.MeasureText(TEXT, 0, 0, SPoint{2, 2}, size);
    font.MeasureText(TEXT, 90, 0, SPoint{50, 1}, size);
    std::string fitted;
    for (int32_t height : {0, 10, 40, 400}) font.FitText(TEXT, fitted, 120, height, SPoint{2, 2});
    graphics.BeginScene(true);
    for (int32_t anchor : {0, 2, 4}) {
        for (int32_t alignment : {0, 1, 2}) {
            for (int round = 0; round < 2; ++round) {
                SFontDrawText draw{TEXT, alignment, anchor, 5, 5, anchor == 4 ? 0 : 150, 40, 1, 1, nullptr};
                font.DrawText(draw);
            }
        }
    }
    font.DrawText3d(TEXT, 2, 0, SGfxVector3{}, SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}, 1.0f, 0.5f);
    std::shared_ptr<CGfxTexture> background;
    graphics.GetDevice()->CreateTexture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, background);
    SPoint textureSize, box{64, 32};
    std::shared_ptr<CGfxTexture> texture =
        font.RenderTextToTexture(nullptr, textureSize, box, TEXT, background, 100, 60, SPoint{4, 4}, 2, true, 1, true);
    box = SPoint{};
    font.RenderTextToTexture(texture, textureSize, box, TEXT, nullptr, 0, 0, SPoint{2, 1}, 1, false, 1, false);
    // Four frames of 16 side by side in the background, each under its own copy of the text.
    box = SPoint{64, 32};
    font.RenderTextToTexture(nullptr, textureSize, box, TEXT, background, 16, 32, SPoint{}, 2, false, 4, true);
    graphics.EndScene();
    std::vector<float> vertices;
    font.BuildTextVertices(vertices, TEXT, SGfxVector3{}, SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}, 1.0f);
    font.OnLostDevice();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool entered = [] {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        return true;
    }();
    (void)entered;
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    const std::string input(reinterpret_cast<const char*>(data), size);
    CGraphics graphics(nullptr, parts.settings, parts.system);
    CBitmapFont font(graphics);
    FuzzReadText(input, [&font](CReader& reader) { font.ReadDescription(reader); });
    Exercise(graphics, font);
    return 0;
}
