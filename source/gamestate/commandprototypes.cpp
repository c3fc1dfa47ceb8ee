// The game's command prototypes. Each command class adds its prototype here, with
// RegisterCommandPrototype (net/commandregistry.h), as it joins the game; none has joined yet.
#include "gamestate/commandprototypes.h"

void RegisterCommandPrototypes() {}
