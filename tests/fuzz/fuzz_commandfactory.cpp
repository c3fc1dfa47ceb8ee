// Fuzzes the command factory: any bytes decoded as a command's wire form against the game's
// registered prototypes (every command of the game, chat and large-file commands). A command that
// comes out is asked every question the session and the host ask, executed when valid, and its wire
// form must read back to the same wire form. Three
// countries ("AAA", "BBB", "CCC") give the country orders something to act on; there is no map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "file/memorybuffer.h"
#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "log/logstream.h"
#include "fuzzlog.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/wireprotocol.h"

namespace {

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    SetLogOutput(new CSilentLog());
    InitIdRegistry(0, 1);
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    // The game's modifier types exist before any country, as at start-up.
    CModifierDefinition::CreateDefinitions();
    for (const char* code : {"AAA", "BBB", "CCC"}) CCountryDatabase::GetInstance().AddCountry(code);
    GetCurrentGameState().SetupCountries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    std::unique_ptr<CCommand> command = DecodeCommand(CMemoryBuffer(data, size), "UNNAMED_SESSION");
    if (!command) return 0;
    command->IsSessionCommand();
    command->IsTargetAsynchronous();
    IsTargetAsynchronousType(command->GetType());
    command->IsAllowedFrom(HOST_MACHINE_ID);
    command->IsAllowedFrom(2);
    std::unique_ptr<CCommand> copy = command->Clone("UNNAMED_SESSION");
    if (!copy || copy->GetType() != command->GetType()) std::abort();

    const CMemoryBuffer wireForm = EncodeCommand(*command);
    std::unique_ptr<CCommand> back = DecodeCommand(wireForm, "UNNAMED_SESSION");
    if (!back || back->GetType() != command->GetType()) std::abort();
    const CMemoryBuffer again = EncodeCommand(*back);
    if (again.GetBytes() != wireForm.GetBytes()) std::abort();

    if (command->IsValid()) command->Execute();
    return 0;
}
