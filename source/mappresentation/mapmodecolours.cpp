// The map modes' colours: for every province a primary colour (the fill) and a secondary one (the
// stripes) in its graphics record, which the lookup textures then take to the terrain pass; and the
// city and trade goods models that the modes show or hide.
#include "mappresentation/provincemanager.h"

#include <vector>

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "definitions/empire.h"
#include "gamestate/gamestate.h"
#include "graphics/graphicalobject.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "persist/color.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/viewstexturemanager.h"

namespace {

constexpr uint32_t UndiscoveredColour = 0x66666666;
constexpr uint32_t UnownedColour = 0x99999999;

uint32_t Pack(float r, float g, float b) { return CColor(r, g, b, 1.0f).ToARGB(); }
uint32_t Grey() { return Pack(0.5f, 0.5f, 0.5f); }

// With the terra-incognita switch on, a province the local player's country has not discovered.
bool IsHidden(const CCurrentGameState& state, const CProvince& province) {
    return state.IsTerraIncognita() && !province.IsDiscoveredBy(state.GetPlayerTag());
}

uint32_t CountryColour(const CCurrentGameState& state, const CCountryTag& tag) {
    const CCountry* country = state.GetCountry(tag);
    return country ? country->GetColor().ToARGB() : UnownedColour;
}

// The owner's colour, with the controller's as stripes while another country holds the province.
void ColourOwned(const CCurrentGameState& state, const CProvince& province, SProvinceGraphics& record) {
    record.primaryColour = CountryColour(state, province.GetOwner());
    record.secondaryColour = province.GetController().GetIndex() != province.GetOwner().GetIndex()
                                 ? CountryColour(state, province.GetController())
                                 : record.primaryColour;
}

void SetBoth(SProvinceGraphics& record, uint32_t colour) { record.primaryColour = record.secondaryColour = colour; }

// The country's status toward the tag as the country holds it, none where it holds no record at that
// index: the answers of CCountry::GetRelation, which would make or tag a record first. A view of the
// game must leave the game as it found it.
const CDiplomacyStatus* FindStatus(const CCountry& country, const CCountryTag& tag) {
    const std::vector<CDiplomacyStatus>& relations = country.GetRelations();
    if (tag.GetIndex() < 0 || static_cast<size_t>(tag.GetIndex()) >= relations.size()) return nullptr;
    return &relations[static_cast<size_t>(tag.GetIndex())];
}

}  // namespace

template <class Colour>
void CProvinceManager::ForEachProvince(Colour colour) {
    for (size_t id = 1; id < m_records.size(); ++id) {
        SProvinceGraphics* record = m_records[id];
        const CProvince* province = m_map.GetProvince(static_cast<int32_t>(id));
        if (record && province) colour(*province, *record);
    }
}

void CProvinceManager::ColourByOwner() {
    const CCurrentGameState& state = GetCurrentGameState();
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (!province.GetOwner().IsValid()) SetBoth(record, UnownedColour);
        else ColourOwned(state, province, record);
    });
}

void CProvinceManager::ColourPolitical() {
    const CCurrentGameState& state = GetCurrentGameState();
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (IsHidden(state, province)) SetBoth(record, UndiscoveredColour);
        else if (!province.GetOwner().IsValid()) SetBoth(record, UnownedColour);
        else ColourOwned(state, province, record);
    });
}

void CProvinceManager::ColourReligious() {
    const CCurrentGameState& state = GetCurrentGameState();
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (IsHidden(state, province)) return SetBoth(record, UndiscoveredColour);
        record.primaryColour = record.secondaryColour = province.GetReligion().GetColor().ToARGB();
        const CCountry* owner = state.GetCountry(province.GetOwner());
        const CCountry* controller = state.GetCountry(province.GetController());
        if (province.GetOwner().IsValid() && owner && !owner->GetOwnedProvinces().empty() && controller)
            record.secondaryColour = controller->GetReligion().GetColor().ToARGB();
    });
}

void CProvinceManager::ColourEmpire() {
    CCurrentGameState& state = GetCurrentGameState();
    const CEmpire& empire = state.GetEmpire();
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (IsHidden(state, province)) return SetBoth(record, UndiscoveredColour);
        uint32_t colour = Grey();
        // Only an owner can be the emperor or an elector: without an emperor (index 0) an unowned
        // province would otherwise match it.
        const int32_t owner = province.GetOwner().GetIndex();
        const bool owned = province.GetOwner().IsValid();
        if (owned && owner == empire.GetEmperor().GetIndex()) colour = Pack(0.0f, 0.8f, 0.0f);
        else if (owned && empire.IsElector(owner)) colour = Pack(0.0f, 0.6f, 0.0f);
        else if (province.IsInEmpire()) colour = Pack(0.0f, 0.3f, 0.0f);
        SetBoth(record, colour);
    });
}

void CProvinceManager::ColourTrade() {
    const CCurrentGameState& state = GetCurrentGameState();
    const uint32_t embargo = Pack(0.2f, 0.2f, 0.2f);
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (IsHidden(state, province)) return SetBoth(record, UndiscoveredColour);
        const CCenterOfTrade* centre = province.GetCenterOfTrade();
        record.primaryColour = centre && centre->GetLocation() ? centre->GetColor().ToARGB() : Grey();
        // Unowned provinces ask the null country (index 0).
        const CCountry* owner = state.GetCountry(province.GetOwner());
        const CDiplomacyStatus* status = owner ? FindStatus(*owner, state.GetPlayerTag()) : nullptr;
        const bool refused = status && status->HasTradeRefusal();
        record.secondaryColour = refused ? embargo : record.primaryColour;
    });
}

void CProvinceManager::ColourDiplomatic() {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag subject = state.GetPlayerTag();
    const uint32_t own = Pack(0.0f, 0.9f, 0.0f);
    ForEachProvince([&](const CProvince& province, SProvinceGraphics& record) {
        if (IsHidden(state, province)) return SetBoth(record, UndiscoveredColour);
        const bool core = province.IsCore(subject);
        SetBoth(record, Grey());
        // Without a subject (no player's country) no province is its own: the unowned ones would match.
        if (subject.IsValid() && province.GetOwner().GetIndex() == subject.GetIndex()) {
            record.primaryColour = own;
            record.secondaryColour = core ? own : UndiscoveredColour;
        } else if (const CCountry* owner = state.GetCountry(province.GetOwner())) {
            // A status never made holds no relation: grey.
            if (const CDiplomacyStatus* status = FindStatus(*owner, subject)) {
                if (status->IsWarAlly()) SetBoth(record, Pack(0.0f, 0.8f, 0.9f));
                else if (status->HasDependency()) SetBoth(record, Pack(0.0f, 0.7f, 0.0f));
                else if (status->IsAllied()) SetBoth(record, Pack(0.0f, 0.7f, 0.7f));
                else if (status->IsAtWar()) SetBoth(record, Pack(0.7f, 0.0f, 0.0f));
                else if (status->HasRoyalMarriage()) SetBoth(record, Pack(0.0f, 0.5f, 0.5f));
            }
        }
        if (core) record.secondaryColour = own;
    });
}

void CProvinceManager::ShowModels(CGraphicalObject* SProvinceGraphics::*model, bool show) {
    for (SProvinceGraphics* record : m_records) {
        CGraphicalObject* object = record ? record->*model : nullptr;
        if (object && show) object->Show();
        else if (object) object->Hide();
    }
}

// ---- The graphical map's map modes

namespace {

const SMapModeInfo MapModes[MAP_MODE_COUNT] = {
    {"MAPMODE_TER", 0, 0xFFFF}, {"MAPMODE_POL", 2, 0xFFBE}, {"MAPMODE_REL", 3, 0xFFBA},
    {"MAPMODE_EMP", 5, 0xFFBA}, {"MAPMODE_TRA", 4, 0xFFBA}, {"MAPMODE_DIP", 6, 0xFFBA},
};

}  // namespace

const SMapModeInfo& GetMapModeInfo(int32_t mode) {
    return MapModes[mode >= 0 && mode < MAP_MODE_COUNT ? mode : MAP_MODE_TERRAIN];
}

void SetMapModeRendering(CMapRenderingOptions& options, int32_t mode) {
    options.SetModeValue(GetMapModeInfo(mode).modeValue);
    options.SetLayerMask(GetMapModeInfo(mode).layerMask);
}

void CGraphicalMap::ShowTerrainMapMode() { ShowMapMode(MAP_MODE_TERRAIN); }
void CGraphicalMap::ShowPoliticalMapMode() { ShowMapMode(MAP_MODE_POLITICAL); }
void CGraphicalMap::ShowReligiousMapMode() { ShowMapMode(MAP_MODE_RELIGIOUS); }
void CGraphicalMap::ShowEmpireMapMode() { ShowMapMode(MAP_MODE_EMPIRE); }
void CGraphicalMap::ShowTradeMapMode() { ShowMapMode(MAP_MODE_TRADE); }
void CGraphicalMap::ShowDiplomaticMapMode() { ShowMapMode(MAP_MODE_DIPLOMATIC); }

void CGraphicalMap::ShowMapMode(int32_t mode) {
    if (mode < 0 || mode >= MAP_MODE_COUNT) return;
    m_mapMode = mode;
    if (!m_provinceManager) return;
    RefreshProvinceColours();
    if (mode == MAP_MODE_TRADE) {
        m_provinceManager->HideCityModels();
        m_provinceManager->ShowTradeGoodsModels();
        m_replaceRequested = true;
    }
}

void CGraphicalMap::RefreshMapMode() {
    if (m_provinceManager) m_provinceManager->GetViewsTextureManager().RenderColourTextures();
}

void CGraphicalMap::RefreshProvinceColours() {
    if (!m_provinceManager) return;
    CProvinceManager& manager = *m_provinceManager;
    switch (m_mapMode) {
    case MAP_MODE_POLITICAL: manager.ColourPolitical(); break;
    case MAP_MODE_RELIGIOUS: manager.ColourReligious(); break;
    case MAP_MODE_EMPIRE: manager.ColourEmpire(); break;
    case MAP_MODE_TRADE: manager.ColourTrade(); break;
    case MAP_MODE_DIPLOMATIC: manager.ColourDiplomatic(); break;
    default: break;  // the terrain mode keeps the colours of the last colour mode
    }
    manager.ShowCityModels();
    manager.HideTradeGoodsModels();
}
