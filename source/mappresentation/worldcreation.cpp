// CProvinceManager::CreateWorld: the world's build, step by step, each step timed and its RAM growth
// logged.
#include <functional>
#include <sstream>

#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "map/map.h"
#include "mappresentation/mapcache.h"
#include "mappresentation/provincemanager.h"
#include "persist/records.h"

namespace {

// Signed, so that the differences logged further down can come out negative when the working set
// shrinks during a step.
int64_t RamKb() { return static_cast<int64_t>(GetWorkingSetKB()); }

// The engine's figure of the video memory in use: the textures it holds.
std::string VideoMemoryText(CGraphics* graphics) {
    // Null graphics gives "0 KB of textures" and does not stop the log line.
    std::ostringstream text;
    text << (graphics ? graphics->GetTextureHandler().GetMemory() / 1024 : 0) << " KB of textures";
    return text.str();
}

}  // namespace

void CProvinceManager::CreateWorld(CFont*) {
    const std::string rule = "     --------------------======================------------------";
    LOG(LOG_MEMORY) << rule << std::endl;
    LOG(LOG_MEMORY) << "Used RAM before World is created [" << RamKb() << " KB]" << std::endl;
    // CWorldMesh's constructor works out its grid with the same formula, so a cell index means the
    // same cell in both; change the two together.
    m_cellColumns = m_map.GetWidth() / CWorldMesh::CellSize + 1;
    m_cellRows = m_map.GetHeight() / CWorldMesh::CellSize + 1;
    LOG(LOG_MEMORY) << "Used video memory before World is created: " << VideoMemoryText(m_graphics) << std::endl;

    m_mapCache = LoadOrBuildMapCache(m_map);
    LoadEffects();
    for (size_t i = 0; i < GetBorderTextureNames().size(); ++i)
        m_borderTextures[i] = LoadMapTexture(GetBorderTextureNames()[i]);
    // The shores' manager takes its place here.

    int64_t ram = RamKb();
    // Both start and ram are taken again for each step of the loop below, so every logged figure
    // covers one step and not the sum so far.
    double start = GetTime();
    LOG(LOG_SETUP) << "Creating province collision data." << std::endl;
    CreateProvinceRecords();
    LOG(LOG_SETUP) << "Finished creating province collision data." << std::endl;
    LOG(LOG_TIMING) << "Province collision meshes <" << GetTime() - start << ">" << std::endl;
    LOG(LOG_MEMORY) << "[RAM usage] Province collision meshes [" << RamKb() - ram << " KB]" << std::endl;

    struct SStep {
        const char* key;
        const char* routine;
        const char* timing;  // none: the step's time is not logged
        std::function<void()> work;
    };
    // The loop runs the steps in the order of this array. The trees have no timing text, so their
    // step logs memory alone.
    const SStep steps[] = {
        {"CREATING_THE_WORLD", "CreateMesh", "Creating the world", [this] { CreateMesh(); }},
        // Province labels, trees, borders and rivers are built here by their own parts of the map.
        {"CREATING_TEXTS", "CreateProvinceTexts", "Creating texts", [] {}},
        {"CREATING_TREES", "CreateProvinceTrees", nullptr, [] {}},
        {"CREATING_BORDERS", "CreateBorders", "Creating borders", [] {}},
        {"CREATING_RIVERS", "CreateRivers", "Creating rivers", [] {}},
    };
    for (const SStep& step : steps) {
        // The loading text is shown before the clock and the RAM figure are taken, so its cost is
        // not counted in the step.
        ShowLoadingText(step.key);
        LOG(LOG_MEMORY) << "Used video memory before " << step.routine << "(): " << VideoMemoryText(m_graphics) << std::endl;
        ram = RamKb();
        start = GetTime();
        step.work();
        if (step.timing) LOG(LOG_TIMING) << step.timing << " <" << GetTime() - start << ">" << std::endl;
        LOG(LOG_MEMORY) << "[RAM usage] " << step.routine << "() [" << RamKb() - ram << " KB]" << std::endl;
    }

    ShowLoadingText("MAP_PROPERLY_INIT");
    LOG(LOG_MEMORY) << "Used video memory after World is created: " << VideoMemoryText(m_graphics) << std::endl;
    // Written after all the steps, so an exception in one of them leaves this run without its
    // stamp.
    m_map.WriteCacheStamp();
    // The mesh step must be over by now, because CWorldMesh reads heights, normals and cut flags
    // from the cache while it builds. Releasing before the last log line lets the final RAM figure
    // show the gain.
    m_mapCache->ReleaseBuildData();
    LOG(LOG_MEMORY) << "Used RAM after World is created [" << RamKb() << " KB]" << std::endl;
}
