// The GL suites' window: llvmpipe in the test's own thread, Mesa kept loaded for the leak check
// (tests/lsan.supp), SDL's video on a hidden OpenGL window of the size given; the graphics probe and
// the window go again at the end.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/image/image.h"
#include "goldenpicture.h"

#include "graphics/graphics.h"
#include "keepmesaloaded.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"
#include "testsupport.h"

// Reads the text into the graphics object as a whole .gfx file; true when no error was recorded.
inline bool ReadGfx(CGraphics& graphics, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    CallRead(graphics, reader);
    return reader.IsOk();
}

// Copies the files of the sample data (names relative to it) into the folder, with their folders.
inline void CopySampleFiles(CTempFolder& folder, std::initializer_list<const char*> files) {
    for (const char* file : files) {
        std::filesystem::create_directories(std::filesystem::path(folder.Join(file)).parent_path());
        ASSERT_TRUE(WriteTestFile(folder.Join(file), ReadTestFile(std::string(OSTREL_DATA) + "/" + file)));
    }
}

class CGraphicsGlWindowTest : public testing::Test {
protected:
    CGraphicsGlWindowTest(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override {
        setenv("LP_NUM_THREADS", "0", 0);
        KeepMesaLoaded();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("graphicsgl", 0, 0, m_width, m_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SetGraphicsProbe(nullptr);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The graphics object on the window (or another of the same size), windowed, with the settings the
    // program's probe gives (kept in the fixture).
    std::unique_ptr<CGraphics> MakeGraphics(SDL_Window* on = nullptr) {
        settings.SetFullScreen(false);
        SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
        settings.Probe();
        settings.SetResolution(m_width, m_height);
        return std::make_unique<CGraphics>(on != nullptr ? on : window, settings);
    }

    // The front buffer against the golden picture <name>.png beside the suite's sources; "" when it
    // matches. OSTREL_UPDATE_GOLDEN=1 rewrites the picture; a failure writes <name>_actual.png and
    // <name>_difference.png next to the test executable.
    std::string CompareWithGolden(CGfxDevice& device, const std::string& name) const {
        std::shared_ptr<CGfxSurface> surface;
        if (device.CreateOffscreenPlainSurface(m_width, m_height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface) !=
                EGfxResult::Ok ||
            device.GetFrontBufferData(0, surface) != EGfxResult::Ok) {
            return "the front buffer could not be read";
        }
        const SGfxPixels actual = GfxDecodeLevel(*surface->GetTexels(), EGfxFormat::A8R8G8B8);
        const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
        return CheckGoldenPicture(actual, std::string(OSTREL_FIXTURES) + "/../ostrellib/" + goldenFolder + "/" + name + ".png",
                                  std::filesystem::canonical("/proc/self/exe").parent_path(), name,
                                  update != nullptr && std::string(update) == "1");
    }

    SDL_Window* window = nullptr;
    CGraphicsSettings settings;
    // The test folder (under tests/ostrellib) whose golden pictures CompareWithGolden reads.
    std::string goldenFolder = "graphicsgl";

private:
    int m_width;
    int m_height;
};
