// A loading-screen frame drawn by the game's graphics object on OpenGL at 1024 x 768: the image of
// four coloured quadrants (tools/make_loadingscreens.py) shows its top row at the top, its middle three
// quarters from top to bottom and its whole width, and the text lies in the band near the bottom.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "keepmesaloaded.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"
#include "testsupport.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

struct SColour {
    int r, g, b;
};

// The colour of a pixel of the picture (A8R8G8B8 values).
SColour At(const SGfxPixels& pixels, int x, int y) {
    const uint32_t argb = pixels.At(x, y);
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

bool Near(const SColour& a, const SColour& b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class LoadingScreenGl : public testing::Test {
protected:
    void SetUp() override {
        setenv("LP_NUM_THREADS", "0", 0);
        KeepMesaLoaded();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        m_folder.Enter();
        ASSERT_TRUE(WriteTestFile("gfx/loadingscreens/a.dds",
                                  ReadTestFile(std::string(OSTREL_DATA) + "/gfx/loadingscreens/loading_valdoria.dds")));
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("loadingscreen", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SetGraphicsProbe(nullptr);
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        DestroySystemInterface();
    }

    CTempFolder m_folder;
    SDL_Window* m_window = nullptr;
    CGraphicsSettings m_settings;
};

}  // namespace

TEST_F(LoadingScreenGl, AFrameShowsTheImageTheRightWayUpAndTheTextNearTheBottom) {
    m_settings.SetFullScreen(false);
    SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    m_settings.Probe();
    m_settings.SetResolution(Width, Height);
    CZAMGraphics graphics(m_window, m_settings);
    ASSERT_TRUE(graphics.HasLoadingScreenImage(0));
    const std::string fonts =
        "fonts = { font = { name = \"Loading_Font\" fontName = \"DejaVu Sans\" height = 18 charSet = \"ANSI\" } }\n";
    CMemoryBuffer buffer(fonts.data(), fonts.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(graphics, reader);
    graphics.DrawLoadingScreen("Loading the databases...", true, false);

    CGfxDevice& device = *graphics.GetDevice();
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(device.CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
              EGfxResult::Ok);
    ASSERT_EQ(device.GetFrontBufferData(0, surface), EGfxResult::Ok);
    const SGfxPixels picture = GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
    ASSERT_EQ(picture.width, Width);
    ASSERT_EQ(picture.height, Height);
    // The quadrants of the image (red, green / blue, yellow) in the screen's corners, the top row up;
    // the image's middle lies at the screen's middle, left to right and top to bottom.
    const SColour red{200, 40, 40}, green{40, 160, 60}, blue{40, 70, 200}, yellow{230, 200, 50};
    struct Case { int x, y; SColour colour; };
    for (const Case c : {Case{4, 4, red}, Case{Width - 5, 4, green}, Case{4, 600, blue}, Case{Width - 5, 600, yellow},
                         Case{Width / 2 - 4, Height / 2 - 4, red}, Case{Width / 2 + 4, Height / 2 + 4, yellow}}) {
        const SColour shown = At(picture, c.x, c.y);
        EXPECT_TRUE(Near(shown, c.colour)) << c.x << "," << c.y << ": " << shown.r << " " << shown.g << " " << shown.b;
    }
    // The text: pixels of neither bottom quadrant in the band near the bottom, none above it (the seam
    // between the quadrants, blended by the texture's filter, aside, and the first column, which the
    // quad's edge on its pixel centres covers by half).
    const auto textPixels = [&picture, &blue, &yellow](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < Width; ++x) {
                if (x == 0 || std::abs(x - Width / 2) < 4) continue;
                const SColour shown = At(picture, x, y);
                if (!Near(shown, x < Width / 2 ? blue : yellow)) ++count;
            }
        return count;
    };
    EXPECT_GT(textPixels(Height - 108, Height - 8), 50);
    EXPECT_EQ(textPixels(Height / 2 + 8, Height - 160), 0);
}
