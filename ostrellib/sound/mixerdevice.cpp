// The shared SDL2_mixer output device: opened by its first user, closed by its last.
#include "sound/mixerdevice.h"

#include "log/logstream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace {
// A count of users decides when the one shared device opens and closes. A failed open leaves the
// count at 0, so the next acquire tries again.
int g_users = 0;
}

bool AcquireMixerDevice() {
    if (g_users == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        LOG(LOG_KERNEL_RELEASE) << "Mixer device: " << Mix_GetError() << std::endl;
        return false;
    }
    ++g_users;
    return true;
}

void ReleaseMixerDevice() {
    if (g_users == 0) return;
    if (--g_users == 0) Mix_CloseAudio();
}

bool IsMixerDeviceOpen() { return g_users > 0 && Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

int MixerVolumeFromAttenuation(int attenuation) {
    if (attenuation <= -10000) return 0;
    if (attenuation >= 0) return MIX_MAX_VOLUME;
    // 2000 hundredths of a decibel are a factor of ten in amplitude: -2000 gives a gain of 0.1,
    // and 0.1 * 128 = 12.8 rounds to 13.
    const double gain = std::pow(10.0, attenuation / 2000.0);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

float ClampVolumeFraction(float fraction) {
    if (!(fraction > 0.0f)) return 0.0f;  // negative, zero or no number
    return fraction < 1.0f ? fraction : 1.0f;
}
