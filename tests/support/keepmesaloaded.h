// Mesa's libraries kept loaded until the process ends. SDL loads them for an OpenGL window and unloads
// them when its video stops: kept, they are loaded once per process instead of once per window, and the
// records that Mesa keeps stay reachable from its globals for the leak check at exit (see tests/lsan.supp).
#pragma once

#include <dlfcn.h>

#include <initializer_list>

inline void KeepMesaLoaded() {
    for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
}
