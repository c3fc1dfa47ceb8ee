// The conquer command.
#include "map/conquerprovincecommand.h"

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Holds a province id and an owner tag, saves and reads them under their own keys, and applies
// them to the game state in Execute. Execute runs IsValid itself, so an unfilled prototype or a
// badly read command changes nothing.
CConquerProvinceCommand::CConquerProvinceCommand(int32_t province, const CCountryTag& owner)
    : CGameCommand(KEYWORD_CONQUERCOMMAND), m_province(province), m_owner(owner) {}

void CConquerProvinceCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteString(KEYWORD_OWNER, m_owner.GetCode());
}

void CConquerProvinceCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_OWNER: {
        std::string code;
        // A failed read keeps the owner already held.
        if (reader.ReadString(code)) m_owner = CCountryDatabase::GetInstance().FindTag(code);
        break;
    }
    case KEYWORD_PROVINCE:
        reader.ReadInt(m_province);
        break;
    default:
        CCommand::HandleToken(reader, kind);
    }
}

void CConquerProvinceCommand::Execute() {
    if (!IsValid()) return;
    CCurrentGameState& state = GetCurrentGameState();
    CProvince* province = state.GetProvince(m_province);
    if (province) province->SetOwnerAndController(m_owner, state.GetCurrentDate(), true);
}

int32_t CConquerProvinceCommand::GetType() const {
    return KEYWORD_CONQUERCOMMAND;
}

std::unique_ptr<CCommand> CConquerProvinceCommand::Clone(const std::string&) const {
    return std::make_unique<CConquerProvinceCommand>(*this);
}

bool CConquerProvinceCommand::IsValid() const {
    if (!m_owner.IsValid() || m_owner.IsRebels() || m_owner.IsNatives() || m_owner.IsPirates()) return false;
    // The state is peeked at and tested for null, so validity can be asked while no game state
    // exists.
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->GetCountry(m_owner)) return false;
    const CMap* map = GetMap();
    // Ids must lie below both the first sea zone and the province count: with a sea start of 1000
    // and 1200 provinces, 1 to 999 pass and the prototype's 0 does not.
    return map && m_province >= 1 && m_province < map->GetSeaStart() && m_province < map->GetProvinceCount();
}
