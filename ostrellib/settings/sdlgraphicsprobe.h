// The graphics probe of the real program: asks SDL2 for the displays and their modes and a hidden
// OpenGL 3.3 context for the renderer and the largest multisampling count. Without a display or a
// context it reports nothing (the record as made). It opens a hidden window for the moment of the
// query, so tests keep the null probe.
#pragma once

#include "settings/graphicssettings.h"

class CSdlGraphicsProbe final : public CGraphicsProbe {
public:
    SGraphicsCapabilities Query(int32_t adapter) override;
};
