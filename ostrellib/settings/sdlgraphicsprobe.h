// The graphics probe of the real program: asks the graphics layer's system object (CGfxSystem, which
// asks SDL2 and a hidden OpenGL 3.3 context) what the machine offers, and makes the probe device on a
// hidden window of its own, released before the graphics object makes the real one (the system holds
// one device at a time). Without video or a context it reports no adapter, so the probe finds no device.
// Tests keep the null probe or hand this probe a system over the recording backend.
#pragma once

#include <memory>

#include "settings/graphicssettings.h"

class CGfxSystem;

class CSdlGraphicsProbe final : public CGraphicsProbe {
public:
    // Queries the platform's system (GfxCreateSystem) at each Query.
    CSdlGraphicsProbe();
    // Queries the given system, whose probe device is made without a window (the recording backend's).
    explicit CSdlGraphicsProbe(std::shared_ptr<CGfxSystem> system);
    ~CSdlGraphicsProbe() override;

    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override;

private:
    std::shared_ptr<CGfxSystem> m_system;
};
