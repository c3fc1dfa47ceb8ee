// The outliner in its least form: the list of the player's armies, fleets and constructions beside the
// map, shown and hidden by the top bar's "button_outliner".
#pragma once

#include "interfaceframe/screenpanel.h"

class COutLiner : public CScreenPanel {};
