// Bitmap fonts and text sprites on OpenGL at 160 x 120, compared within the golden tolerance with
// bitmapfont_picture.png beside this file: a text of the sample interface font in two colours (its
// colour code switches to green) drawn twice (the second time from the text cache), the sample caption
// type as text sprites in the four button states (each over the first frame of the button picture), and
// a bitmap text rendered into a texture and shown by the layer's sprite.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxtexture.h"
#include "graphics/bitmapfont.h"
#include "graphics/graphics.h"
#include "graphics/textsprite.h"
#include "graphicsglwindow.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "testsupport.h"

namespace {
constexpr int Width = 160;
constexpr int Height = 120;

// Draws a text of the bitmap font in the main layer, and shows a texture through the layer's sprite.
class CTextObject final : public C2dObject {
public:
    CTextObject(CBitmapFont& font, CGfxSprite& sprite, std::shared_ptr<CGfxTexture>& texture)
        : C2dObject(PackPoint(Width, Height)), m_font(font), m_sprite(sprite), m_texture(texture) {}
    void Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) override {
        SFontDrawText text{"Zam \xA7Ggold", 0, 0, 4, 4, 150, 20, 0, 0, nullptr};
        m_font.DrawText(text);
        if (!m_texture) return;
        m_sprite.Begin(GfxSpriteAlphaBlend);
        const SGfxVector3 position{4, 90, 0};
        m_sprite.Draw(m_texture, nullptr, nullptr, &position, 0xFFFFFFFF);
        m_sprite.End();
    }

private:
    CBitmapFont& m_font;
    CGfxSprite& m_sprite;
    std::shared_ptr<CGfxTexture>& m_texture;
};

class BitmapFontPicture : public CGraphicsGlWindowTest {
protected:
    BitmapFontPicture() : CGraphicsGlWindowTest(Width, Height) {}
};
}  // namespace

TEST_F(BitmapFontPicture, DrawsColouredTextsCaptionsAndRenderedTexts) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/interface/button.tga", "gfx/fonts/interface.tga",
                             "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga", "gfx/fonts/maptext.fnt"});
    CBitmapFont::ClearColorCodes();
    auto graphics = MakeGraphics();
    CGfxDevice& device = *graphics->GetDevice();
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    auto* font = dynamic_cast<CBitmapFont*>(graphics->GetFont("interface"));
    auto* caption = dynamic_cast<CTextSpriteType*>(graphics->GetSpriteType("button_caption"));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(caption, nullptr);

    std::vector<std::unique_ptr<C2dVisibleObject>> captions;
    for (uint16_t state = 1; state <= 4; ++state) {
        captions.push_back(caption->CreateObject(PackPoint(Width, Height)));
        captions.back()->AttachTo(&graphics->GetRoot2d());
        captions.back()->SetPosition(SPoint{4 + 38 * (state - 1), 30});
        captions.back()->Show();
        captions.back()->SetState(state);
        captions.back()->SetText("Ok", "interface", "", 0, 0, 2, 2, 2, false);
    }
    std::shared_ptr<CGfxSprite> sprite;
    ASSERT_EQ(GfxCreateSprite(graphics->GetDevice(), sprite), EGfxResult::Ok);
    SPoint textureSize, box;
    std::shared_ptr<CGfxTexture> rendered =
        font->RenderTextToTexture(nullptr, textureSize, box, "Into \xA7Ytexture", nullptr, 0, 0, SPoint{2, 2}, 0,
                                  false, 1, false);
    ASSERT_NE(rendered, nullptr);
    CTextObject text(*font, *sprite, rendered);
    text.AttachTo(&graphics->GetRoot2d());
    text.Show();

    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(graphics->CheckDevice());
        graphics->BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
        graphics->Render3d(false);
        graphics->EndScene();
        ASSERT_EQ(graphics->Present(), EGfxResult::Ok);
    }
    EXPECT_EQ(font->GetLayoutCount(), 1);
    EXPECT_EQ(CompareWithGolden(device, "bitmapfont_picture"), "");

    text.Detach();
    rendered.reset();
    sprite.reset();
    captions.clear();
    graphics.reset();
    CBitmapFont::ClearColorCodes();
    DestroySystemInterface();
}
