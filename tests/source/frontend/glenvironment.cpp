// The front end's suite draws its frames on the sample's graphics, on an offscreen window as the game does:
// Mesa is kept loaded from the start of the process (and of every forked child), so that its records
// stay reachable for the leak check at exit (tests/CMakeLists.txt says why the suite unwinds fast).
#include "keepmesaloaded.h"

namespace {
const bool g_mesaKeptLoaded = (KeepMesaLoaded(), true);
}  // namespace
