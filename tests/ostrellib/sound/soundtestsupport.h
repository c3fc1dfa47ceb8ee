// Helpers of the sound tests: small RIFF WAVE files made in memory, the shared log recorder, and the
// dummy audio driver so that the mixer runs without a sound card.
#pragma once

#include "logrecorder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// A RIFF WAVE file of 16-bit mono samples: a short tone of the given length.
inline std::string MakeWave(int milliseconds, uint32_t rate = 22050, uint32_t fmtSize = 16) {
    std::string samples;
    const uint32_t count = rate * static_cast<uint32_t>(milliseconds) / 1000;
    for (uint32_t i = 0; i < count; ++i) {
        const int16_t value = static_cast<int16_t>((i % 50) < 25 ? 8000 : -8000);
        samples.push_back(static_cast<char>(value & 0xFF));
        samples.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    auto little = [](uint32_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return text;
    };
    std::string format = little(1, 2) + little(1, 2) + little(rate, 4) + little(rate * 2, 4) + little(2, 2);
    if (fmtSize >= 16) format += little(16, 2);
    format.resize(fmtSize, '\0');
    const std::string body = "WAVE" + std::string("fmt ") + little(fmtSize, 4) + format + "data" +
                             little(static_cast<uint32_t>(samples.size()), 4) + samples;
    return "RIFF" + little(static_cast<uint32_t>(body.size()), 4) + body;
}

// The mixer's dummy driver: plays in real time into nothing.
inline void UseDummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
