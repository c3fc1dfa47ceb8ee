// What the map does when a screen reports changed provinces: the winter lookup texture and the
// provinces' display states. The borders', trees' and labels' parts of the refresh join with those parts
// of the map.
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/viewstexturemanager.h"

namespace {

constexpr uint32_t RefreshFogOfWar = 2;
constexpr uint32_t RefreshDiscovery = 4;
constexpr uint32_t RefreshWinterLevel = 16;

}  // namespace

void CProvinceManager::RefreshProvinces(uint32_t flags, const std::vector<int32_t>&) {
    if (flags & RefreshWinterLevel) m_viewsTextureManager->RenderWinterTexture();
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag player = state.GetPlayerTag();
    if (!(flags & (RefreshFogOfWar | RefreshDiscovery)) || !player.IsValid() || !state.GetCountry(player)) return;
    for (size_t id = 1; id < m_records.size(); ++id) {
        SProvinceGraphics* record = m_records[id];
        const CProvince* province = m_map.GetProvince(static_cast<int32_t>(id));
        if (!record || !record->provinceTemplate || !province) continue;
        int32_t display = 0;
        if (state.IsTerraIncognita() && !province->IsDiscoveredBy(player)) display = 2;
        else if (province->IsUnderFogOfWar()) display = 1;
        record->provinceTemplate->SetVisibility(display);
    }
}

void CGraphicalMap::RefreshProvinces(uint32_t flags, const std::vector<int32_t>& provinceIds) {
    if (m_provinceManager) m_provinceManager->RefreshProvinces(flags, provinceIds);
}
