// The game's command prototypes: one prototype of every command class, registered once at start-up
// (before any session exists) so that commands arriving as bytes can be re-created by type id.
#pragma once

// Registers a prototype of every command class with RegisterCommandPrototype; the registry owns them
// until ClearCommandPrototypes at exit.
void RegisterCommandPrototypes();
