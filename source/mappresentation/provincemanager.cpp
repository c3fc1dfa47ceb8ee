/*
 * Builds the map's graphics records, one per province that gets a province object, and the
 * textures, effects and world mesh drawn from them. The record table is indexed by province id,
 * and slot 0 stays null. CreateProvinceRecords fills it and hands the objects to a scene layer,
 * then CreateMesh turns the filled table into mesh input. Both dereference the map cache, so that
 * must exist first. Texture handles are plain integers in which a negative value means no texture,
 * which lets the code also run without a graphics object.
 */
#include "mappresentation/provincemanager.h"

#include <algorithm>
#include <cstring>

#include "definitions/directorysettings.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxtexture.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/maptext.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "mappresentation/mapcache.h"
#include "mappresentation/provinceobject.h"
#include "mappresentation/viewstexturemanager.h"
#include "mappresentation/zamgraphics.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

namespace {

// Counts the records alive across the whole program, not per manager. The constructor also draws
// the update phase from it.
int32_t g_liveRecords = 0;

// The pixels of a template as offsets from its centre, where its province object stands (the
// template keeps them relative to its centroid).
std::vector<Point> OutlineFromCentre(const CProvinceTemplate& provinceTemplate) {
    // Example: with centroid (10,10) and centre (12,9) the shift is (-2,1). A pixel stored as
    // (1,1) is map pixel (11,11) and becomes (-1,2), its offset from the centre.
    const Point shift = provinceTemplate.GetCentroid() - provinceTemplate.GetCentre();
    std::vector<Point> outline;
    outline.reserve(provinceTemplate.GetPixels().size());
    for (const Point& pixel : provinceTemplate.GetPixels()) outline.push_back(pixel + shift);
    return outline;
}

}  // namespace

// The phase is taken before the count goes up, so records made in a row get phases 0, 1, 2 and so
// on, starting again at 0 after UpdatePhases of them. The template and the object are borrowed:
// the destructor deletes neither.
SProvinceGraphics::SProvinceGraphics(CProvinceTemplate* provinceTemplate_, CProvinceCollisionObject* object,
                                     uint32_t colour)
    : primaryColour(colour), provinceTemplate(provinceTemplate_), provinceObject(object),
      updatePhase(g_liveRecords % CProvinceManager::UpdatePhases) {
    ++g_liveRecords;
}

SProvinceGraphics::~SProvinceGraphics() { --g_liveRecords; }

int32_t SProvinceGraphics::GetLiveCount() { return g_liveRecords; }

// The constructor sizes m_borderTextures from this list, so adding a name here also adds a handle
// slot.
const std::vector<std::string>& CProvinceManager::GetBorderTextureNames() {
    static const std::vector<std::string> names{"/terrain/province_border.tga", "/terrain/province_border_hard.tga",
                                                "/terrain/country_border.tga",  "/terrain/country_border_hard.tga",
                                                "/terrain/diag_border.tga",     "/terrain/diag_border_hard.tga"};
    return names;
}

// LoadTerrainTextures loads these in order, so a name's position here is its index in
// m_baseTextures. Reordering the list changes which texture each index gives.
const std::vector<std::string>& CProvinceManager::GetBaseTextureNames() {
    static const std::vector<std::string> names{"/terrain/base.dds",
                                                "/terrain/colormap.dds",
                                                "/terrain/stripes.dds",
                                                "/terrain/colormap_water.dds",
                                                "/terrain/terrainalpha.tga",
                                                "/terrain/noise-2d.dds",
                                                "/terrain/water_blur_20_pixels_tilable.dds",
                                                "/terrain/water.dds"};
    return names;
}

CProvinceManager::CProvinceManager(CGraphics* graphics, CZAMGraphics* loadingScreen, CMap& map, C3dScene* objectLayer,
                                   C3dScene* baseLayer, C3dScene* thirdMeshLayer, C3dScene* secondMeshLayer,
                                   C3dScene* provinceObjectLayer)
    : m_graphics(graphics), m_loadingScreen(loadingScreen), m_map(map), m_objectLayer(objectLayer),
      m_secondMeshLayer(secondMeshLayer), m_baseLayer(baseLayer), m_thirdMeshLayer(thirdMeshLayer),
      m_provinceObjectLayer(provinceObjectLayer) {
    m_terrainCount = map.CountTerrains();
    m_treeTypeCount = static_cast<int32_t>(map.GetTrees().size());
    // No border texture is loaded yet; -1 marks a slot that ReleaseTextures must skip.
    m_borderTextures.assign(GetBorderTextureNames().size(), -1);
    if (m_graphics) m_graphics->AddLostDeviceInterface(this);
    // The null entry for id 0 lets a province id serve directly as the index.
    // DeleteProvinceRecords puts the same entry back.
    m_records.push_back(nullptr);
    if (GetSystemInterface()) m_clock = GetSystemInterface()->CreateClock();
    // Covers both a missing system interface and one that returns no clock, since GetTime uses the
    // clock without a check.
    if (!m_clock) m_clock = std::make_unique<CSteadyClock>();
    m_clock->Start();
    // The texture manager receives this object while it is still being constructed, so it comes
    // after the record table and the clock are set up. The table holds nothing but its null entry
    // at this point.
    m_viewsTextureManager = std::make_unique<CViewsTextureManager>(
        m_graphics, m_graphics ? m_graphics->GetDevice() : nullptr, *this, CWorldMesh::LookupRows(map.GetMaxProvinces()));
    m_viewsTextureManager->RenderColourTextures();
}

// Users go before what they use: the mesh was built on the map cache and was given the record
// pointers, so it is destroyed before either.
CProvinceManager::~CProvinceManager() {
    m_viewsTextureManager.reset();
    m_worldMesh.reset();
    m_mapCache.reset();
    if (m_graphics) m_graphics->RemoveLostDeviceInterface(this);
    DeleteProvinceRecords();
    ReleaseTextures();
}

double CProvinceManager::GetTime() const { return m_clock->GetTime(); }

void CProvinceManager::ShowLoadingText(const std::string& key, const std::string& suffix) const {
    if (m_loadingScreen) m_loadingScreen->DrawLoadingScreen(LocalizeMapText(key) + suffix);
}

SProvinceGraphics* CProvinceManager::GetProvinceObject(int32_t provinceId) const {
    // Id 0 is refused along with negative ids and ids past the table. A valid id can still give
    // null, because some templates get no record.
    if (provinceId <= 0 || provinceId >= static_cast<int32_t>(m_records.size())) return nullptr;
    return m_records[static_cast<size_t>(provinceId)];
}

// Deletes the records but not their province objects, which belong to the scene layer. Pointers to
// records held elsewhere dangle after this.
void CProvinceManager::DeleteProvinceRecords() {
    for (SProvinceGraphics* record : m_records) delete record;
    m_records.assign(1, nullptr);
}

// Prefers the type defined in the graphics, if it has the right class. The fallback exists only
// once CreateProvinceRecords has made it, so that must come before any call that may need it.
CProvinceType& CProvinceManager::GetProvinceType() const {
    if (m_graphics)
        if (auto* type = dynamic_cast<CProvinceType*>(m_graphics->GetObjectType("Provinces"))) return *type;
    return *m_ownProvinceType;
}

CProvinceWaterType& CProvinceManager::GetProvinceWaterType() const {
    if (m_graphics)
        if (auto* type = dynamic_cast<CProvinceWaterType*>(m_graphics->GetObjectType("ProvinceWater"))) return *type;
    return *m_ownWaterType;
}

void CProvinceManager::CreateProvinceRecords() {
    ShowLoadingText("CREATING_PROVINCE");
    // A cast of null gives null, so an undefined type and one of another class are reported alike.
    // Creation goes on with the fallback types.
    if (m_graphics && (!dynamic_cast<CProvinceType*>(m_graphics->GetObjectType("Provinces")) ||
                       !dynamic_cast<CProvinceWaterType*>(m_graphics->GetObjectType("ProvinceWater"))))
        LOG(LOG_ERROR) << "The object types \"Provinces\" and \"ProvinceWater\" are not both defined; the provinces get "
                          "plain province objects."
                       << std::endl;
    if (!m_ownProvinceType) m_ownProvinceType = std::make_unique<CProvinceType>();
    if (!m_ownWaterType) m_ownWaterType = std::make_unique<CProvinceWaterType>();
    try {
        const int32_t count = m_map.GetMaxProvinces();
        // The minimum of 1 keeps the null slot even when the map reports no provinces.
        m_records.resize(static_cast<size_t>(std::max(count, 1)), nullptr);
        for (int32_t id = 1; id < count; ++id) {
            if (id % 100 == 0) ShowLoadingText("CREATING_PROVINCE", std::to_string(id));
            CProvinceTemplate* provinceTemplate = m_map.GetTemplate(id);
            if (provinceTemplate == nullptr) continue;
            provinceTemplate->UpdateAnchorPositions(m_map);
            // Land without pixels has no outline to build an object from, so its slot stays null.
            // Water is created from its centre alone and passes without pixels.
            if (provinceTemplate->IsLand() && provinceTemplate->GetPixels().empty()) continue;
            std::unique_ptr<CProvinceCollisionObject> object;
            if (provinceTemplate->IsLand()) {
                object = GetProvinceType().CreateProvinceObject(m_graphics, OutlineFromCentre(*provinceTemplate),
                                                                provinceTemplate->GetCentre(), *m_mapCache, id);
            } else {
                object = GetProvinceWaterType().CreateWaterObject(m_graphics, provinceTemplate->GetCentre(), id);
            }
            object->Show();
            object->SetActive(false);
            object->SetInViewFlag(false);
            // The raw pointer is taken before release() empties the unique_ptr; from then on the
            // layer owns the object and the record only refers to it.
            CProvinceCollisionObject* placed = object.get();
            if (m_provinceObjectLayer) {
                m_provinceObjectLayer->AddObject(object.release());
            } else {
                // Without a layer to own it the record cannot keep it.
                continue;
            }
            // Forces full opacity and keeps the low 24 bits: 0x00123456 becomes 0xFF123456.
            const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(provinceTemplate->GetColor()) & 0xFFFFFFu);
            m_records[static_cast<size_t>(id)] = new SProvinceGraphics(provinceTemplate, placed, colour);
        }
    } catch (...) {
        LOG(LOG_ERROR) << "Fatal error while creating provinces!" << std::endl;
        throw;
    }
}

// Without graphics the answer is -1, the same mark for no texture that the handle lists use.
int32_t CProvinceManager::LoadMapTexture(const std::string& fileName) {
    if (m_graphics == nullptr) return -1;
    return m_graphics->GetTextureHandler().Load(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_MAP, fileName), true);
}

void CProvinceManager::LoadEffects() {
    if (m_graphics == nullptr) return;
    auto load = [this](const std::string& file, const std::string& name) {
        return m_graphics->GetEffectHandler().LoadEffect(GetDirectorySettings().GetDataFilePath(DATA_FOLDER_GFX, file), name,
                                                         m_graphics->GetDevice());
    };
    m_terrainEffect = load("/FX/terrain_2_0.fx", "TerrainShader");
    m_mapObjectEffect = load("/FX/mapobject.fx", "MapObject");
    m_waterEffect = load("/FX/water.fx", "WaterShader");
}

void CProvinceManager::LoadTerrainTextures() {
    // The eight base textures, a texture per terrain layer that has one, a texture per tree type.
    m_baseTextures.clear();
    for (const std::string& name : GetBaseTextureNames()) m_baseTextures.push_back(LoadMapTexture(name));
    m_layerTextures.clear();
    // Several table indices may share one terrain, and it gets one entry, at its first appearance.
    // A terrain without a texture still takes a place as -1: a table of A, B, A, null, C with B
    // untextured gives A, -1, C.
    std::vector<const CTerrain*> seen;
    for (int32_t index = 0; index < m_map.GetTerrainTableSize(); ++index) {
        const CTerrain* terrain = m_map.GetTerrainByIndex(index);
        if (terrain == nullptr || std::find(seen.begin(), seen.end(), terrain) != seen.end()) continue;
        seen.push_back(terrain);
        m_layerTextures.push_back(terrain->HasTexture() ? LoadMapTexture("/terrain/" + terrain->GetName() + ".dds") : -1);
    }
    m_treeTextures.clear();
    for (const CTree* tree : m_map.GetTrees()) m_treeTextures.push_back(LoadMapTexture("/" + tree->GetTexture()));
}

void CProvinceManager::CreateNoBorderTexture() {
    m_noBorderTexture.reset();
    if (m_graphics == nullptr || !m_graphics->GetDevice()) return;
    if (m_graphics->GetDevice()->CreateTexture(1, 1, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, m_noBorderTexture) !=
        EGfxResult::Ok) {
        m_noBorderTexture.reset();
        return;
    }
    SGfxLockedRect locked;
    if (m_noBorderTexture->LockRect(0, locked, nullptr, 0) != EGfxResult::Ok) return;
    // One A8R8G8B8 texel is four bytes, so zeroing them makes the single pixel black with alpha 0.
    std::memset(locked.bits, 0, sizeof(uint32_t));
    m_noBorderTexture->UnlockRect(0);
}

void CProvinceManager::ReleaseTextures() {
    m_noBorderTexture.reset();
    if (m_graphics == nullptr) return;
    for (std::vector<int32_t>* list : {&m_borderTextures, &m_baseTextures, &m_layerTextures, &m_treeTextures}) {
        for (int32_t& texture : *list) {
            if (texture >= 0) m_graphics->GetTextureHandler().Release(texture);
            // Clearing the handle makes a second call harmless, as negative handles are not
            // released.
            texture = -1;
        }
    }
}

void CProvinceManager::CreateMesh() {
    LoadTerrainTextures();
    CreateNoBorderTexture();
    m_worldMesh = std::make_unique<CWorldMesh>(*m_mapCache, m_map.GetMaxProvinces());
    // The provinces in id order, their pixels as offsets from where their objects stand.
    std::vector<std::vector<Point>> outlines;
    std::vector<SWorldProvince> provinces;
    // This reserve is needed for correctness: each province keeps a pointer to its element of
    // outlines, and a reallocation would leave the earlier pointers dangling. The record count is
    // enough, since at most one outline is added per record.
    outlines.reserve(m_records.size());
    provinces.reserve(m_records.size());
    for (SProvinceGraphics* record : m_records) {
        if (record == nullptr) continue;
        const CProvinceTemplate& provinceTemplate = *record->provinceTemplate;
        outlines.push_back(OutlineFromCentre(provinceTemplate));
        SWorldProvince province;
        province.id = provinceTemplate.GetId();
        province.land = provinceTemplate.IsLand();
        province.position = record->provinceObject->GetMapPosition();
        province.pixels = &outlines.back();
        province.boxLeft = provinceTemplate.GetBoundingBox().left;
        province.boxWidth = provinceTemplate.GetBoundingBox().width;
        for (const SAdjacency& adjacency : provinceTemplate.GetAdjacencies()) {
            const CProvinceTemplate* neighbour = m_map.GetTemplate(adjacency.neighbour);
            if (neighbour != nullptr && neighbour->IsLand()) province.landNeighbour = true;
        }
        province.record = record;
        provinces.push_back(province);
    }
    // The result runs parallel to provinces, not to province ids, because null records were
    // skipped. The outlines are local, so the pixel pointers passed in are valid only until this
    // function returns.
    const std::vector<bool> coastal = m_worldMesh->Build(provinces, m_graphics ? m_graphics->GetDevice() : nullptr);
    for (size_t i = 0; i < provinces.size(); ++i)
        if (coastal[i]) provinces[i].record->provinceTemplate->SetDisplayFlag();
}
