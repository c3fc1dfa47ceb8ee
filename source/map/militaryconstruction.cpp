// The military construction: raising a regiment or ship under its reserved ids.
#include "map/militaryconstruction.h"

#include <utility>

#include "ai/aisubscriber.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "map/maptext.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

// Carries the order for a regiment or ship until the unit stands in the province. The type, the
// two reserved ids and, for a mercenary, the hiring province are set first; Start then puts up the
// site, and Complete turns the stored data into an army or navy with one sub-unit. A saved game
// keeps the type by tag and the hiring province by id, and after reading GetReadFault tells which
// of them could not be resolved.
void CMilitaryConstruction::SetIds(const SObjectId& unitId, const SObjectId& regimentId) {
    m_unitId = unitId;
    m_regimentId = regimentId;
}

// Complete reads the country, type and ids, so they must be set before the call. The parameter
// owns the construction, which is destroyed when this function returns.
void CMilitaryConstruction::RaiseAtOnce(std::unique_ptr<CMilitaryConstruction> construction, CProvince& province) {
    construction->SetProvince(province);
    construction->Complete();
}

void CMilitaryConstruction::WriteContents(CWriter& writer) const {
    CConstruction::WriteContents(writer);
    if (m_type) writer.WriteString(KEYWORD_TYPE, m_type->GetTag());
    writer.WriteObjectIdField(KEYWORD_UNIT, m_unitId);
    writer.WriteObjectIdField(KEYWORD_REGIMENT, m_regimentId);
    if (m_mercenaryProvince) writer.WriteInt(KEYWORD_MERCENARY, m_mercenaryProvince->GetId());
}

void CMilitaryConstruction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_TYPE:
        // Both are cleared first, so a failed read cannot leave an earlier type standing. The text
        // read is kept because GetReadFault quotes it when no definition matches.
        m_type = nullptr;
        m_readType.clear();
        if (reader.ReadString(m_readType)) m_type = FindSubUnitDefinition(m_readType);
        return;
    case KEYWORD_UNIT: reader.ReadObjectId(m_unitId); return;
    case KEYWORD_REGIMENT: reader.ReadObjectId(m_regimentId); return;
    case KEYWORD_MERCENARY: {
        m_mercenaryProvince = nullptr;
        // The value counts as bad until a province is found, so each early return below leaves the
        // fault set. A save without this key never gets here and reports no mercenary fault.
        m_badMercenary = true;
        m_readMercenary = 0;
        if (!reader.ReadInt(m_readMercenary)) return;
        const CCurrentGameState& state = GetCurrentGameState();
        // Valid ids run from 0 to the count less one: with 100 provinces, 99 passes and 100 is
        // refused.
        if (m_readMercenary < 0 || m_readMercenary >= state.GetProvinceCount()) return;
        m_mercenaryProvince = state.GetProvince(m_readMercenary);
        m_badMercenary = m_mercenaryProvince == nullptr;
        return;
    }
    default: CConstruction::HandleToken(reader, kind); return;
    }
}

std::string CMilitaryConstruction::GetReadFault() const {
    if (!m_type) return m_readType.empty() ? "no unit type" : "unit type '" + m_readType + "' is unknown";
    if (m_badMercenary) return "mercenary province " + std::to_string(m_readMercenary) + " lies outside the province table";
    return std::string();
}

void CMilitaryConstruction::ForgetProvince(const CProvince& province) {
    // Keeps the pointer from outliving the province. Complete then treats the order as one for
    // ordinary recruits, since a null hiring province means no mercenary.
    if (m_mercenaryProvince == &province) m_mercenaryProvince = nullptr;
}

bool CMilitaryConstruction::IsNaval() const {
    return m_type && m_type->IsNaval();
}

bool CMilitaryConstruction::Start() {
    if (!GetCountry().IsPirates()) CreateSiteModels(IsNaval() ? "build_navy" : "build_army");
    return true;
}

bool CMilitaryConstruction::Complete() {
    CProvince* province = GetProvince();
    const CCountryTag tag = GetCountry();
    CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    // The result is true here too, although nothing is raised.
    if (!province || !m_type || !country) return true;
    const bool pseudoCountry = tag.IsRebels() || tag.IsNatives() || tag.IsPirates();
    // A country that lost its last province raises nothing.
    if (!pseudoCountry && country->GetOwnedProvinces().empty()) return true;

    std::unique_ptr<CUnit> created;
    if (m_type->IsNaval()) created = std::make_unique<CNavy>();
    else created = std::make_unique<CArmy>();
    // The reserved id is registered while this function still owns the unit. AddUnit then takes
    // the ownership and created is empty, so the later steps work through the returned reference.
    created->Register(m_unitId);
    CUnit& unit = country->AddUnit(std::move(created));
    unit.MoveToProvince(*province);

    const bool mercenary = m_mercenaryProvince != nullptr;
    // A mercenary is named after the province where it was hired, while its home below is the
    // province of the construction.
    const std::string name = country->MakeSubUnitName(*m_type, mercenary ? *m_mercenaryProvince : *province, mercenary);
    unit.SetName(country->MakeUnitName(unit.IsNavy()));

    std::unique_ptr<CSubUnit> subUnit;
    if (m_type->IsNaval()) subUnit = std::make_unique<CShip>(m_type, mercenary);
    else subUnit = std::make_unique<CRegiment>(m_type, mercenary);
    subUnit->Register(m_regimentId);
    subUnit->SetName(name);
    subUnit->SetHome(province);
    // The reference is taken before the move, because subUnit is null afterwards and the pirates'
    // morale still has to be set.
    CSubUnit& raised = *subUnit;
    unit.AddSubUnit(std::move(subUnit));

    if (tag.IsPirates()) {
        CFixedPoint morale;
        country->GetNavalMorale(morale);
        raised.SetMorale(morale);
        WarnOfPirates(*province);
    }
    // The computer players hear of the new unit (its country's king takes it over).
    AIRaiseUnitCreated(unit);
    // Reported last, when the unit has its place, its regiment or ship and its morale, so that
    // combat handling meets a finished unit.
    CCombatManager::GetInstance().HandleUnitArrival(unit, *province);
    return true;
}

void CMilitaryConstruction::WarnOfPirates(const CProvince& province) const {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    const CCountry* local = player.GetIndex() > 0 ? player.GetCountry() : nullptr;
    // Without a player country there is nobody to warn.
    if (!local) return;
    const CProvinceTemplate& provinceTemplate = province.GetTemplate();
    for (int32_t index = 0; index < provinceTemplate.GetNeighbourCount(); ++index) {
        const CProvince* neighbour = state.GetProvince(provinceTemplate.GetNeighbour(index));
        if (!neighbour || neighbour->GetOwner() != player) continue;
        // One warning however many of the player's provinces lie beside it.
        CTextParameterList parameters = local->GetMessageValues();
        parameters.push_back({"PROV", province.GetName()});
        parameters.push_back({"MESSENGER", LocalizeMapText("MESSAGE_HEAD_MARS")});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage<CMessageHandler>(
            CMessage(messages.GetMessageType("PIRATES"), std::move(parameters),
                     CCountryDatabase::GetInstance().FindTag("PIR"), province.GetId()),
            messages, &CMessageHandler::GoToProvince);
        return;
    }
}

int32_t CMilitaryConstruction::GetTypeKeyword() const {
    return KEYWORD_MILITARY_CONSTRUCTION;
}

void CMilitaryConstruction::GetTooltipText(CTooltipText& tooltip) const {
    // Called without a hovered province, the tooltip counts the queue of the construction's own
    // province.
    GetTooltipText(tooltip, GetProvince());
}

void CMilitaryConstruction::GetTooltipText(CTooltipText& tooltip, const CProvince* hovered) const {
    const SGrammar& grammar = CSettings::GetInstance().GetTextParameters();
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, IsNaval() ? "SMIL_CONST_TIP" : "MIL_CONST_TIP");
    text.AddStringParameter("TYPE", m_type ? m_type->GetName() : std::string());
    text.AddStringParameter("DATE", GetCompletionDate().GetLocalizedText());
    tooltip.text = text.Format(grammar);
    // The unit constructions waiting behind the one that advances.
    int32_t queued = -1;
    if (hovered) {
        for (const auto& construction : hovered->GetConstructions()) {
            if (construction->IsMilitary()) ++queued;
        }
    }
    // The count starts at -1 to leave out the construction that advances. Three military
    // constructions give 2 and add the line; a single one gives 0, and no hovered province leaves
    // -1, so neither adds it.
    if (queued <= 0) return;
    CLocalizedText waiting = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CURRENTLY_QUEUED");
    waiting.AddIntParameter("SIZE", queued);
    tooltip.text += "\n" + waiting.Format(grammar);
}
