// Fuzzes the engine's own .gfx types: any bytes read as a .gfx file into a graphics object with the
// engine's factory (TrueType and bitmap fonts, sprite and text sprite types) on the recording backend
// with its log off, in a working folder that holds the button-state effect, a few images and the
// interface's bitmap font. Then every type is loaded by every section, each sprite type makes a sprite
// that is shown in every state and frame, drawn, hit around its edges and hidden; each text sprite type
// makes a text sprite shown in every state, hidden and shown again; every font measures, fits, wraps, draws and renders a text taken from
// the input, also into a box whose sizes and borders come from the input's last bytes. Nothing may crash,
// and a type whose sprites are all hidden holds no texture. Progress bars, cornered tile sprites and
// resizeable sprites make an object that is sized from the input (negative and huge sizes too), given
// every frame and value, drawn and hit; each 3D progress bar type draws a bar.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzdevice.h"
#include "fuzzfolder.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gfx/gfxsystem.h"
#include "gfx/gfxtexture.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/progressbar.h"
#include "graphics/spritetype.h"
#include "graphics/tiledsprite.h"
#include "graphics/textsprite.h"
#include "gui/textbuffer.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"

namespace {

// A working folder of the target's own with the effect and images the seeds name; removed at exit.
void EnterWorkingFolder() {
    EnterOwnWorkingFolder();
    std::filesystem::create_directories("gfx/FX");
    std::filesystem::create_directories("gfx/interface");
    std::filesystem::create_directories("gfx/fonts");
    for (const char* font : {"interface.tga", "interface.fnt"}) {
        std::filesystem::copy_file(std::string(OSTREL_DATA "/gfx/fonts/") + font, std::string("gfx/fonts/") + font);
    }
    std::filesystem::copy_file(OSTREL_DATA "/gfx/FX/buttonstate.fx", "gfx/FX/buttonstate.fx");
    std::filesystem::copy_file(OSTREL_DATA "/gfx/FX/progressbar.fx", "gfx/FX/progressbar.fx");
    for (const char* image : {"button.tga", "icon.tga", "background.tga"}) {
        std::filesystem::copy_file(std::string(OSTREL_DATA "/gfx/interface/") + image,
                                   std::string("gfx/interface/") + image);
    }
}

void ExerciseSprite(CGraphics& graphics, CSpriteType& type) {
    std::unique_ptr<C2dVisibleObject> object = type.CreateObject(PackPoint(1024, 768));
    auto* sprite = dynamic_cast<CSprite*>(object.get());
    if (sprite == nullptr) std::abort();
    sprite->AttachTo(&graphics.GetRoot2d());
    sprite->SetPosition(SPoint{10, 20});
    sprite->Show();
    for (uint16_t state : {0, 1, 2, 3, 4, 5, 65535}) {
        sprite->SetState(state);
        sprite->SetFrame(static_cast<int16_t>(state % 7) - 1);
        graphics.BeginScene(true);
        graphics.Render3d(false);
        graphics.EndScene();
        const SSize16 size = sprite->GetSize();
        for (float x : {9.0f, 10.0f, 10.0f + size.width, 11.0f + size.width, -1e30f}) {
            for (float y : {19.0f, 20.0f, 20.0f + size.height, 1e30f}) {
                sprite->HitTest(x, y, CMatrix::Identity(), SGfxVector3{}, nullptr, false);
            }
        }
    }
    sprite->SetCropRightBottom(3, 2);
    sprite->SetCropLeftTop(1, 70000);
    sprite->SetDepth(1.0f);
    sprite->SetScale(2.5f);
    graphics.BeginScene(true);
    graphics.Render3d(false);
    graphics.EndScene();
    sprite->Hide();
    sprite->Detach();
    if (!type.HasNoRefCount() && type.GetTextureIndex() != -1) std::abort();
}

// An object of a bar or tile type sized from the input, in every frame and value, drawn and hit.
void ExerciseSizedObject(CGraphics& graphics, C2dObjectType& type, const std::string& input) {
    std::unique_ptr<C2dVisibleObject> object = type.CreateObject(PackPoint(1024, 768));
    if (object == nullptr) return;
    object->AttachTo(&graphics.GetRoot2d());
    object->SetPosition(SPoint{10, 20});
    const auto byte = [&input](size_t from_end) {
        return input.size() > from_end ? static_cast<int8_t>(input[input.size() - 1 - from_end]) : int8_t{0};
    };
    object->SetSize(static_cast<int32_t>(PackPoint(byte(0) * 16, byte(1) * 16)));
    object->Show();
    for (int16_t frame : {int16_t{0}, int16_t{3}, int16_t{-1}}) {
        object->SetFrame(frame);
        object->SetValue(frame * 40);
        object->SetAnimationValue(static_cast<float>(byte(2)) * 1e30f);
        graphics.BeginScene(true);
        graphics.Render3d(false);
        graphics.EndScene();
        for (float x : {10.0f, 11.0f, 1e30f}) object->HitTest(x, 21.0f, CMatrix::Identity(), SGfxVector3{}, nullptr, false);
    }
    object->Hide();
    object->Detach();
}

// A text sprite of the type shown with the text in the first font read, in every state, hidden and shown.
void ExerciseTextSprite(CGraphics& graphics, CTextSpriteType& type, const std::string& text) {
    std::unique_ptr<C2dVisibleObject> sprite = type.CreateObject(PackPoint(1024, 768));
    sprite->AttachTo(&graphics.GetRoot2d());
    sprite->SetPosition(SPoint{10, 20});
    const std::string font = !graphics.GetFonts().empty()          ? graphics.GetFonts().front().name
                             : !graphics.GetBitmapFonts().empty() ? graphics.GetBitmapFonts().front().name
                                                                   : "";
    sprite->SetText(text, font, "", static_cast<int32_t>(text.size() % 90), 30, 2, 2, 2, text.size() % 2 == 0);
    sprite->Show();
    for (uint16_t state : {1, 2, 3, 4}) {
        sprite->SetState(state);
        graphics.BeginScene(true);
        graphics.Render3d(false);
        graphics.EndScene();
        sprite->HitTest(12.0f, 22.0f, CMatrix::Identity(), SGfxVector3{}, nullptr, false);
    }
    sprite->Hide();
    sprite->Show();
    sprite->Detach();
}

// Four values from the input's last bytes: a box's width and height and its borders, as careless callers
// pass them.
std::array<int32_t, 4> BoxValues(const std::string& input) {
    std::array<int32_t, 4> values{};
    if (input.size() >= sizeof values) {
        std::memcpy(values.data(), input.data() + input.size() - sizeof values, sizeof values);
    }
    return values;
}

void ExerciseFont(CGraphics& graphics, CFont& font, const std::string& text, const std::array<int32_t, 4>& values) {
    font.GetWidth(text);
    font.GetTextHeight(text);
    std::string fitted;
    font.FitText(text, fitted, 120, 30, SPoint{2, 2});
    SPoint size;
    font.MeasureText(text, 120, 30, SPoint{2, 2}, size);
    std::string clipboard;
    CTextBuffer buffer(&clipboard, &font);
    buffer.SetLimits(static_cast<int32_t>(text.size() % 300), 2000);
    buffer.SetText(text);
    buffer.GetText();
    buffer.GetCursorPosition();
    SFontDrawText draw{text, static_cast<int32_t>(text.size() % 3), static_cast<int32_t>(text.size() % 5), 5, 5, 100, 40, 1, 1, nullptr};
    font.DrawText(draw);
    SPoint textureSize, box{16, 16};
    font.RenderTextToTexture(nullptr, textureSize, box, text, nullptr, 0, 0, SPoint{2, 2}, 2, false, 1, false);
    const auto [width, height, borderX, borderY] = values;
    font.FitText(text, fitted, width, height, SPoint{borderX, borderY});
    font.MeasureText(text, width, height, SPoint{borderX, borderY}, size);
    std::shared_ptr<CGfxTexture> background;
    if (graphics.GetDevice()) {
        graphics.GetDevice()->CreateTexture(64, 32, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, background);
    }
    // Rendered boxes are kept within a few hundred pixels (the extremes make textures of the largest side,
    // too slow to explore; the font's suite renders them).
    const auto small = [](int32_t value) { return static_cast<int8_t>(value) * 4; };
    for (const bool cornered : {false, true}) {
        box = SPoint{small(height), small(width)};
        font.RenderTextToTexture(nullptr, textureSize, box, text, background, small(width), small(height),
                                 SPoint{small(borderX), small(borderY)}, borderX, cornered, borderY, cornered);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool entered = [] {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        EnterWorkingFolder();
        return true;
    }();
    (void)entered;
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    const std::string input(reinterpret_cast<const char*>(data), size);
    CGraphics graphics(nullptr, parts.settings, parts.system);
    FuzzReadText(input, [&graphics](CReader& reader) { CallRead(graphics, reader); });

    graphics.LoadCommonTypes();
    for (int32_t section : {1, 2}) {
        graphics.UnloadTypesOfSection(3 - section);
        graphics.LoadTypesOfSection(section);
    }
    for (const auto& entry : graphics.GetSpriteTypes()) {
        if (auto* type = dynamic_cast<CSpriteType*>(entry.object.get())) ExerciseSprite(graphics, *type);
    }
    for (const auto& entry : graphics.GetSpriteTypes()) {
        auto* type = dynamic_cast<C2dObjectType*>(entry.object.get());
        if (dynamic_cast<CProgressBarType*>(type) != nullptr || dynamic_cast<CCorneredTileSpriteType*>(type) != nullptr ||
            dynamic_cast<CResizeableSpriteType*>(type) != nullptr)
            ExerciseSizedObject(graphics, *type, input);
    }
    for (const auto& entry : graphics.GetObjectTypes()) {
        if (auto* type = dynamic_cast<CProgressBar3dType*>(entry.object.get())) {
            graphics.BeginScene(true);
            type->RenderBar(graphics, CMatrix::Identity(), 50);
            graphics.EndScene();
        }
    }
    const std::string text = input.substr(0, 200);
    for (const auto& entry : graphics.GetFonts()) ExerciseFont(graphics, *entry.object, text, BoxValues(input));
    for (const auto& entry : graphics.GetBitmapFonts()) ExerciseFont(graphics, *entry.object, text, BoxValues(input));
    for (const auto& entry : graphics.GetSpriteTypes()) {
        if (auto* type = dynamic_cast<CTextSpriteType*>(entry.object.get())) ExerciseTextSprite(graphics, *type, text);
    }
    for (int32_t section : {1, 2}) graphics.UnloadTypesOfSection(section);
    return 0;
}
