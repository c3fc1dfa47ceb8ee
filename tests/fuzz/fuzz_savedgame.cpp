// Fuzzes the saved-game loader against the sample world of data/ (loaded once, the map from a
// temporary copy): any bytes are loaded as a saved game. A load that fails must leave a game that is
// not a loaded one; a load that succeeds is saved, loaded again and saved again, and the two saves
// must be the same text.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "definitions/modifierdefinition.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "fuzzlog.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    InitIdRegistry(0, 1);
    // The sample game in a folder of its own: links to its folders, a copy of the map (whose caches
    // are written beside it).
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrelsave.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "logs") continue;
        if (name == "map") std::filesystem::copy(entry.path(), pattern + "/map", std::filesystem::copy_options::recursive);
        else std::filesystem::create_directory_symlink(entry.path(), pattern + "/" + name);
    }
    if (chdir(pattern.c_str()) != 0) abort();
    GetDirectorySettings().LoadMod("");
    g_graphics = std::make_unique<CZAMGraphics>();
    LoadDefinitionDatabasesWithMap(g_graphics.get());
    if (!GetMap()) abort();
    LoadNativeTypes(*GetMap());
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(DEFAULT_START_DATE);
    game.Init();
    ReplayHistoryToCurrentDate();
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
    return 0;
}
