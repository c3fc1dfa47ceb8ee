// The sample world of data/ for the fuzz targets that play in it: the game in a temporary folder of its
// own (links to its folders, and a map folder of links to the map's files whose caches are the ones
// kept beside the target, so that only the first load of a build calculates them), loaded as the
// program loads it with a silent log, and set up at the default start date.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "fuzzlog.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "samplemapcache.h"

// The folder's name starts with the prefix; the graphics object that the map loads with is kept in
// `graphics`. Aborts when the world does not load.
inline void LoadSampleWorld(const std::string& folderPrefix, std::unique_ptr<CZAMGraphics>& graphics) {
    SetLogOutput(new CSilentLog);
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    InitIdRegistry(0, 1);
    std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_DATA)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name == "logs") continue;
        if (name == "map") LinkSampleMapFolder(pattern + "/map");
        else std::filesystem::create_directory_symlink(entry.path(), pattern + "/" + name);
    }
    if (chdir(pattern.c_str()) != 0) abort();
    GetDirectorySettings().LoadMod("");
    graphics = std::make_unique<CZAMGraphics>();
    {
        // Targets started side by side take their turns while the kept caches are calculated.
        CSampleMapCacheLock lock;
        LoadDefinitionDatabasesWithMap(graphics.get());
        // As the application starts: the map presentation would stamp the caches here.
        if (CMap* map = GetMap()) map->WriteCacheStamp();
    }
    if (!GetMap()) abort();
    LoadNativeTypes(*GetMap());
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(DEFAULT_START_DATE);
    game.Init();
    ReplayHistoryToCurrentDate();
}
