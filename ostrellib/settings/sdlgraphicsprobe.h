// The graphics probe of the real program: asks the graphics layer's system object (CGfxSystem, which
// asks SDL2 and a hidden OpenGL 3.3 context) for the adapters, the display modes, the renderer and the
// largest multisampling count. Without video or a context it reports nothing (the record as made). The
// system opens a hidden window for the moment of the query, so tests keep the null probe or hand this
// probe a system over the recording backend.
#pragma once

#include <memory>

#include "settings/graphicssettings.h"

class CGfxSystem;

class CSdlGraphicsProbe final : public CGraphicsProbe {
public:
    // Queries the platform's system at each Query.
    CSdlGraphicsProbe();
    // Queries the given system.
    explicit CSdlGraphicsProbe(std::shared_ptr<CGfxSystem> system);
    ~CSdlGraphicsProbe() override;

    SGraphicsCapabilities Query(int32_t adapter) override;

private:
    std::shared_ptr<CGfxSystem> m_system;
};
