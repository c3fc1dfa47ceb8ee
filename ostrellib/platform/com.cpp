// Audio start-up: starts SDL's audio subsystem once for the sound system and the music player.
#include "platform/com.h"

#include "base/exception.h"
#include "log/logstream.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// The token; it is stored before the start-up runs, so that a failure is not tried again.
std::unique_ptr<CCom> g_com;

void LogFailure(uint32_t category, int32_t result) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<uint32_t>(result));
    LOG(category) << "Com Initialisation failed with error code hex = 0x" << hex << " long = " << result
                  << std::endl;
}

// Starts the audio subsystem; answers whether exit must shut it down again. A subsystem that
// already runs is left to whoever started it. Throws CComInitException when the start fails.
bool InitCom() {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return false;
    const int32_t result = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (result == 0) return true;
    LogFailure(LOG_OSTREL_ERROR, result);
    LogFailure(LOG_KERNEL_RELEASE, result);
    LOG(LOG_KERNEL_RELEASE) << "Audio start-up: " << SDL_GetError() << std::endl;
    throw CComInitException(41, "com", "Com initialization failed!");
}

}  // namespace

CCom::~CCom() {
    if (m_uninitialise) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

CCom& GetCom() {
    if (!g_com) {
        g_com = std::make_unique<CCom>();
        g_com->m_uninitialise = InitCom();
    }
    return *g_com;
}
