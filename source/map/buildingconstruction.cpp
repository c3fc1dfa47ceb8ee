// The building construction.
#include "map/buildingconstruction.h"

#include "application/ingameidler.h"
#include "definitions/building.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "message/messagehandler.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

// The key is left out when no building is set, so an entry saved that way reads back with the
// fault "no building".
void CBuildingConstruction::WriteContents(CWriter& writer) const {
    CConstruction::WriteContents(writer);
    if (m_building) writer.WriteInt(KEYWORD_BUILDING, m_building->GetIndex());
}

// The old building is dropped and the index marked bad before anything is read, so each early
// return leaves a state that GetReadFault reports; only an index that passes the range check
// clears the mark.
void CBuildingConstruction::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_BUILDING) {
        CConstruction::HandleToken(reader, kind);
        return;
    }
    m_building = nullptr;
    m_badIndex = true;
    if (!reader.ReadInt(m_readIndex)) return;
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    // Index 0 is the null building, which no one builds.
    if (m_readIndex <= 0 || m_readIndex >= buildings.GetCount()) return;
    m_building = &buildings.GetBuilding(m_readIndex);
    m_badIndex = false;
}

// An empty text means no fault. m_badIndex tells a "building" key that gave no usable index from a
// key that never came.
std::string CBuildingConstruction::GetReadFault() const {
    if (m_building) return std::string();
    if (m_badIndex) return "building " + std::to_string(m_readIndex) + " lies outside the building database";
    return "no building";
}

bool CBuildingConstruction::Start() {
    CreateSiteModels("build");
    return true;
}

// Returns true on every path, including the one where a missing province or building means nothing
// is added.
bool CBuildingConstruction::Complete() {
    CProvince* province = GetProvince();
    if (!province || !m_building) return true;
    province->AddBuilding(*m_building, true);
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& owner = province->GetOwner();
    // The building is already in place here, so this only decides who is told. The test for index
    // 0 keeps an unowned province silent even if the player's tag has index 0 too.
    if (owner.GetIndex() == 0 || state.GetPlayerTag() != owner) return true;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CMessage message(messages.GetMessageType("BUILDING_DONE"),
                     {{"NAME", m_building->GetName()}, {"PROV", province->GetName()}}, owner, province->GetId(), owner);
    // With an idler the message carries GotoMessageTarget as its handler; without one it is queued
    // with no handler.
    if (CZAMIdler* idler = state.GetIdler()) {
        messages.AddMessage<CZAMIdler>(std::move(message), *idler, &CZAMIdler::GotoMessageTarget);
    } else {
        messages.AddMessage(std::move(message));
    }
    return true;
}

int32_t CBuildingConstruction::GetTypeKeyword() const {
    return KEYWORD_BUILDING_CONSTRUCTION;
}

// Without a building the name parameter is empty and the description keeps whatever the caller had
// in it.
void CBuildingConstruction::GetTooltipText(CTooltipText& tooltip) const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "BUILD_CONST_TIP");
    text.AddStringParameter("BUILDING", m_building ? m_building->GetName() : std::string());
    text.AddStringParameter("DATE", GetCompletionDate().GetLocalizedText());
    tooltip.text = text.Format(CSettings::GetInstance().GetTextParameters());
    if (m_building) tooltip.description = m_building->GetValuesText();
}
