// The game's command prototypes. Each command class adds its prototype here, with
// RegisterCommandPrototype (net/commandregistry.h), as it joins the game: so far the engine's chat and
// large-file commands; the game's orders and session-control commands join with their subsystems.
#include "gamestate/commandprototypes.h"

#include "net/chat.h"
#include "net/largefile.h"

void RegisterCommandPrototypes() {
    RegisterChatCommandPrototypes();
    RegisterLargeFileCommandPrototypes();
}
