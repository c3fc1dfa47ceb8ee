// Sprites and TrueType text on OpenGL at 160 x 120, compared within the golden tolerance with
// sprite_picture.png beside this file: the sample button in its four states (up, down, over, disabled)
// through the button-state effect, a text of the sample font "fps" drawn on the screen, and a text
// rendered into a texture while the 2D layer's effect pass is open, then shown by the layer's sprite.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the picture from the one drawn; the test command never sets it. A
// failed comparison writes sprite_picture_actual.png and sprite_picture_difference.png next to the test
// executable.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "gfx/image/image.h"
#include "goldenpicture.h"
#include "graphics/graphics.h"
#include "graphics/spritetype.h"
#include "graphics/truetypefont.h"
#include "graphicsglwindow.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"
#include "testsupport.h"

namespace {
constexpr int Width = 160;
constexpr int Height = 120;

// Renders its text into a texture when drawn (inside the open effect pass of the objects before it).
class CRenderingObject final : public C2dObject {
public:
    CRenderingObject(CFont& font, std::shared_ptr<CGfxTexture>& texture)
        : C2dObject(PackPoint(Width, Height)), m_font(font), m_texture(texture) {}
    void Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) override {
        EXPECT_TRUE(GetEffect() != nullptr && GetEffect()->IsInPass());
        SPoint textureSize, box{0, 0};
        m_texture = m_font.RenderTextToTexture(m_texture, textureSize, box, "Rendered", nullptr, 0, 0, SPoint{2, 1},
                                               0, false, 1, false);
    }

private:
    CFont& m_font;
    std::shared_ptr<CGfxTexture>& m_texture;
};

// Without an effect: shows the rendered texture through the layer's sprite and draws a text.
class CShowingObject final : public C2dObject {
public:
    CShowingObject(CFont& font, CGfxSprite& sprite, std::shared_ptr<CGfxTexture>& texture)
        : C2dObject(PackPoint(Width, Height)), m_font(font), m_sprite(sprite), m_texture(texture) {}
    void Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) override {
        ASSERT_NE(m_texture, nullptr);
        m_sprite.Begin(GfxSpriteAlphaBlend);
        const SGfxVector3 position{8, 84, 0};
        m_sprite.Draw(m_texture, nullptr, nullptr, &position, 0xFFFFFFFF);
        m_sprite.End();
        SFontDrawText text{"Zam text", 0, 0, 8, 48, 140, 20, 0, 0, nullptr};
        m_font.DrawText(text);
    }

private:
    CFont& m_font;
    CGfxSprite& m_sprite;
    std::shared_ptr<CGfxTexture>& m_texture;
};

class SpritePicture : public CGraphicsGlWindowTest {
protected:
    SpritePicture() : CGraphicsGlWindowTest(Width, Height) {}
};
}  // namespace

TEST_F(SpritePicture, DrawsButtonStatesAndTexts) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CTempFolder folder;
    folder.Enter();
    CopySampleFiles(folder, {"gfx/FX/buttonstate.fx", "gfx/interface/button.tga", "gfx/fonts/interface.tga",
                             "gfx/fonts/interface.fnt", "gfx/fonts/maptext.tga", "gfx/fonts/maptext.fnt"});
    auto graphics = MakeGraphics();
    ASSERT_EQ(graphics->GetScreenSize(), (SPoint{Width, Height}));
    CGfxDevice& device = *graphics->GetDevice();
    ASSERT_TRUE(ReadGfx(*graphics, ReadTestFile(std::string(OSTREL_DATA) + "/interface/core.gfx")));
    graphics->LoadCommonTypes();
    auto* type = dynamic_cast<CSpriteType*>(graphics->GetSpriteType("button"));
    CFont* font = graphics->GetFont("fps");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(font, nullptr);

    std::vector<std::unique_ptr<C2dVisibleObject>> buttons;
    for (uint16_t state = 1; state <= 4; ++state) {
        buttons.push_back(type->CreateObject(PackPoint(Width, Height)));
        buttons.back()->AttachTo(&graphics->GetRoot2d());
        buttons.back()->Show();
        buttons.back()->SetPosition(SPoint{8 + 38 * (state - 1), 10});
        buttons.back()->SetState(state);
    }
    std::shared_ptr<CGfxTexture> rendered;
    std::shared_ptr<CGfxSprite> sprite;
    ASSERT_EQ(GfxCreateSprite(graphics->GetDevice(), sprite), EGfxResult::Ok);
    CRenderingObject rendering(*font, rendered);
    rendering.SetEffect(type->GetEffect().get());
    rendering.SetTechnique("disable");
    CShowingObject showing(*font, *sprite, rendered);
    for (C2dObject* object : {static_cast<C2dObject*>(&rendering), static_cast<C2dObject*>(&showing)}) {
        object->AttachTo(&graphics->GetRoot2d());
        object->Show();
    }

    ASSERT_TRUE(graphics->CheckDevice());
    graphics->BeginScene(false);
    device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF304050, 1.0f, 0);
    graphics->Render3d(false);
    graphics->EndScene();
    ASSERT_EQ(graphics->Present(), EGfxResult::Ok);

    EXPECT_EQ(CompareWithGolden(device, "sprite_picture"), "");
    for (auto& button : buttons) button->Detach();
    rendering.Detach();
    showing.Detach();
    buttons.clear();
    rendered.reset();
    sprite.reset();
    graphics.reset();
    DestroySystemInterface();
}
