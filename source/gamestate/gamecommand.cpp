// The sender check of the game's commands and the common part of those that act for a country.
#include "gamestate/gamecommand.h"

#include <limits>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

bool CGameCommand::IsAllowedFrom(uint32_t senderMachineId) const {
    if (senderMachineId == HOST_MACHINE_ID) return true;
    if (!IsClientAllowed() || senderMachineId > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    // A client orders only for a country of its own: an order that names none (the null tag, "XXX",
    // a unit or province of nobody) is nobody's to give.
    const CCountryTag acting = GetActingCountry();
    if (!acting.IsValid()) return false;
    return GetCurrentGameState().IsPlayerOf(static_cast<int32_t>(senderMachineId), acting);
}

void CCountryCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
}

void CCountryCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_COUNTRY) ReadCountryTag(reader, m_country);
    else CCommand::HandleToken(reader, kind);
}

CCountry* CCountryCommand::FindCountry() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || m_country.GetIndex() == 0 || m_country.IsNoCountry()) return nullptr;
    return state->GetCountry(m_country);
}

void ReadCountryTag(CReader& reader, CCountryTag& tag) {
    std::string code;
    if (reader.ReadString(code)) tag = CCountryDatabase::GetInstance().FindTag(code);
}

CProvince* FindMapProvince(int32_t provinceId) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || provinceId < 1 || provinceId >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(provinceId);
}
