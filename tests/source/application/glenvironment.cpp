// The application's suite starts the game, which makes its graphics device on an offscreen window:
// Mesa is kept loaded from the start of the process (and of every forked child), so that its records
// stay reachable for the leak check at exit (tests/CMakeLists.txt says why the suite unwinds fast).
#include "keepmesaloaded.h"

namespace {
const bool g_mesaKeptLoaded = (KeepMesaLoaded(), true);
}  // namespace
