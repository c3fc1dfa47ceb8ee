// The GL suites' window: llvmpipe in the test's own thread, Mesa kept loaded for the leak check
// (tests/lsan.supp), SDL's video on a hidden OpenGL window of the size given; the graphics probe and
// the window go again at the end.
#pragma once

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/graphics.h"
#include "settings/graphicssettings.h"

class CGraphicsGlWindowTest : public testing::Test {
protected:
    CGraphicsGlWindowTest(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override {
        setenv("LP_NUM_THREADS", "0", 0);
        for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("graphicsgl", 0, 0, m_width, m_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SetGraphicsProbe(nullptr);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;

private:
    int m_width;
    int m_height;
};
