// The succession war command.
#include "gamestate/successionwarcommand.h"

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Stores three country tags, checks that they can form a succession war, and turns them into one.
// Execute leaves the declaration itself to CDeclareWarAction, then fetches the resulting war from
// the relation between first and second and adds the country fought over to it. The tags are the
// command's only own state, and WriteContents and HandleToken must agree on their three keys.
void CCreateSuccessionWarCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_TARGET, m_target.GetCode());
    writer.WriteString(KEYWORD_FIRST, m_first.GetCode());
    writer.WriteString(KEYWORD_SECOND, m_second.GetCode());
}

// Picks the member that belongs to the key, so one read serves all three tags; null means the key
// is left to the base class.
void CCreateSuccessionWarCommand::HandleToken(CReader& reader, int32_t kind) {
    CCountryTag* tag = kind == KEYWORD_TARGET ? &m_target
                       : kind == KEYWORD_FIRST ? &m_first
                       : kind == KEYWORD_SECOND ? &m_second
                                                : nullptr;
    if (!tag) {
        CCommand::HandleToken(reader, kind);
        return;
    }
    std::string code;
    // If the read fails, the tag keeps its earlier value.
    if (reader.ReadString(code)) *tag = CCountryDatabase::GetInstance().FindTag(code);
}

std::unique_ptr<CCommand> CCreateSuccessionWarCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Tests the countries, their land and the absence of a war, but not the royal marriages.
bool CCreateSuccessionWarCommand::IsValid() const {
    const CCountry* first = FindRealCountry(m_first);
    const CCountry* second = FindRealCountry(m_second);
    if (!first || !second || !FindRealCountry(m_target)) return false;
    if (m_target == m_first || m_target == m_second || m_first == m_second) return false;
    if (first->GetOwnedProvinces().empty() || second->GetOwnedProvinces().empty()) return false;
    return !first->HoldsWarWith(m_second);
}

// The second country is used by its tag alone, so just the other two are looked up and tested.
void CCreateSuccessionWarCommand::Execute() {
    CCountry* first = FindRealCountry(m_first);
    CCountry* target = FindRealCountry(m_target);
    if (!first || !target) return;
    CCurrentGameState& state = GetCurrentGameState();
    CDeclareWarAction(m_first, m_second, state.GetCurrentDate(), true).Execute();
    // A declaration that did not start the war leaves nothing to join.
    CWar* war = first->GetRelation(m_second).GetWar();
    if (!war) return;
    war->AddAttacker(m_target, true, false);
    war->SetSuccessionClaimant(m_target);
    // Comes after the claimant is set, because the war is named after that country.
    war->GenerateName(true, false, false);
    // The target now fights the second country, so an alliance between them cannot stand.
    if (const CAlliance* alliance = target->GetRelation(m_second).GetAlliance())
        state.GetDiplomacy().RemoveRelation(*alliance);

    // From here on the outcome depends on the local player. Changes to the game state belong above
    // this return, or machines would diverge.
    if (!IsDiscoveredByLocalPlayer(target->GetCapitalProvince())) return;
    PostCountryMessage("SUCCESSIONWAR",
                       {{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")},
                        {"FIRST", m_first.GetName()},
                        {"SECOND", m_second.GetName()},
                        {"TARGET", m_target.GetAdjective()},
                        {"NATION", m_target.GetName()}},
                       m_target);
}
