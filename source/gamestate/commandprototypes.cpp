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

#include "diplomacy/diplomaticactioncommand.h"
#include "gamestate/colonycommands.h"
#include "gamestate/controlcommands.h"
#include "gamestate/countrycommands.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/policycommands.h"
#include "gamestate/religioncommands.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/spycommands.h"
#include "gamestate/unitcommands.h"
#include "map/conquerprovincecommand.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/largefile.h"

void RegisterCommandPrototypes() {
    RegisterCourtCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CSetCountryControllerCommand>());
    RegisterCommandPrototype(std::make_unique<CClearAllControllersCommand>());
    RegisterCountryCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CDiplomaticActionCommand>());
    RegisterEconomicCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CStartGame>());
    RegisterCommandPrototype(std::make_unique<CQuit>());
    RegisterCommandPrototype(std::make_unique<CSelectBookmark>());
    RegisterCommandPrototype(std::make_unique<CClearBookmark>());
    RegisterCommandPrototype(std::make_unique<CLoadGame>());
    RegisterCommandPrototype(std::make_unique<CLoadGameStart>());
    RegisterCommandPrototype(std::make_unique<CResetGame>());
    RegisterCommandPrototype(std::make_unique<CSetGamePlayOptions>());
    RegisterCommandPrototype(std::make_unique<CSetHistoryDate>());
    RegisterCommandPrototype(std::make_unique<CAddPlayer>());
    RegisterCommandPrototype(std::make_unique<CStartAICommand>());
    RegisterCommandPrototype(std::make_unique<CDismantleHRECommand>());
    RegisterCommandPrototype(std::make_unique<CPlayerConnected>());
    RegisterCommandPrototype(std::make_unique<CSetRandomSeed>());
    RegisterCommandPrototype(std::make_unique<CPauseGame>());
    RegisterCommandPrototype(std::make_unique<CAutosave>());
    RegisterLeaderCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CConquerProvinceCommand>());
    RegisterCommandPrototype(std::make_unique<CBribeCardinalCommand>());
    RegisterPolicyCommandPrototypes();
    RegisterReligionCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CSpyCommand>());
    RegisterCommandPrototype(std::make_unique<CDailyTickCommand>());
    RegisterCommandPrototype(std::make_unique<CIncreaseGameSpeedCommand>());
    RegisterCommandPrototype(std::make_unique<CDecreaseGameSpeedCommand>());
    RegisterMovementCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CDisbandCommand>());
    RegisterCommandPrototype(std::make_unique<CDisbandRegimentCommand>());
    RegisterCommandPrototype(std::make_unique<CMergeCommand>());
    RegisterCommandPrototype(std::make_unique<CReinforceCommand>());
    RegisterCommandPrototype(std::make_unique<CTransferSubUnitCommand>());
    RegisterCommandPrototype(std::make_unique<CAttackNativesCommand>());
    RegisterCommandPrototype(std::make_unique<CBurnColonyCommand>());
    RegisterCommandPrototype(std::make_unique<CSeizeColonyCommand>());
    RegisterCommandPrototype(std::make_unique<CRenameUnitCommand>());
    RegisterCommandPrototype(std::make_unique<CRenameSubUnitCommand>());
    RegisterCommandPrototype(std::make_unique<CConsolidateCommand>());
    RegisterChatCommandPrototypes();
    RegisterLargeFileCommandPrototypes();
}
