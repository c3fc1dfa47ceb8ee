// The combat and siege views in their least form: the panels of the battle and the siege the
// selection is in.
#pragma once

#include "interfaceframe/screenpanel.h"

class CCombatView : public CScreenPanel {};

class CSiegeView : public CScreenPanel {};
