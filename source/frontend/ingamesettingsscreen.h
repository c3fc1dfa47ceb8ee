// The game menu's options page is the settings screen's in-game form (settingsscreen.h).
#pragma once

#include "frontend/settingsscreen.h"
