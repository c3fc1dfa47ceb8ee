// Fuzzes the saved-game loader against the sample world of data/ (loaded once, the map from a
// temporary copy): any bytes are loaded as a saved game. A load that fails must leave a game that is
// not a loaded one; a load that succeeds is saved, loaded again and saved again, and the two saves
// must be the same text. The computer player is then started on the loaded game, and every
// controller runs one think and one month pass (their commands go nowhere: no screen posts them).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ai/countryai.h"
#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzsampleworld.h"
#include "gamestate/gamestate.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace {

std::unique_ptr<CZAMGraphics> g_graphics;

bool LoadBytes(const std::string& bytes) {
    CMemoryBuffer buffer(bytes.data(), bytes.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    return GetCurrentGameState().Load(reader);
}

std::string SaveToText() {
    CMemoryBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT));
        writer.WriteRoot(GetCurrentGameState());
    }
    return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
}

// A controller for every country of the loaded game, then one think and one month pass each.
void RunComputerPlayers() {
    CCurrentGameState& game = GetCurrentGameState();
    for (CCountry* country : game.GetCountries()) {
        if (!country || country->GetAI()) continue;
        auto player = std::make_unique<CCountryAI>(country->GetTag());
        country->SetAI(player.get());
        game.AddComputerPlayer(std::move(player));
    }
    for (const auto& player : game.GetComputerPlayers()) player->Think();
    for (const auto& player : game.GetComputerPlayers()) player->MonthlyUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadSampleWorld("ostrelsave", g_graphics);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CCurrentGameState& game = GetCurrentGameState();
    if (!LoadBytes(bytes)) {
        if (game.IsLoadedGame()) abort();
        return 0;
    }
    const std::string first = SaveToText();
    if (!LoadBytes(first)) abort();
    if (SaveToText() != first) abort();
    RunComputerPlayers();
    return 0;
}
