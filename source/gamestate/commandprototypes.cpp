// The game's command prototypes, registered in one fixed order: the country orders, the session
// controls, the unit orders, then the engine's chat and large-file commands. Type ids that share a
// bucket keep this order in their chain (the later one first), so every class joins at its own
// place in the list below as it is built:
//   country orders (advisors, colonists, preferred units, buildings, unit construction and
//   cancelling), set_controller, clear_all_controllers, vassals, succession wars, discovery,
//   capital, province names, diplomatic actions, the economic orders (bank loans to centres of
//   trade), event options, the set-up commands (startgame to playerconnected, ai_will_do,
//   dismantleHRE), setrandom, pausegame, doautosave, leaders, conquest, cardinals, ideas, policies,
//   fog of war, the religious orders, spies, daily_tick, the two game speeds, the unit orders
//   (movement to consolidation), chatmessage, writetochatbuffer, starttransfer, sendchunk,
//   chunkreceived.
// The metaserver's messages have no prototype until the metaserver is built: their type ids make no
// command.
#include "gamestate/commandprototypes.h"

#include <memory>

#include "gamestate/controlcommands.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/successionwarcommand.h"
#include "gamestate/unitcommands.h"
#include "map/conquerprovincecommand.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/largefile.h"

void RegisterCommandPrototypes() {
    RegisterCourtCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CCreateSuccessionWarCommand>());
    RegisterEconomicCommandPrototypes();
    RegisterLeaderCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CConquerProvinceCommand>());
    RegisterCommandPrototype(std::make_unique<CDailyTickCommand>());
    RegisterMovementCommandPrototypes();
    RegisterChatCommandPrototypes();
    RegisterLargeFileCommandPrototypes();
}
