// CCallAllyAction.
#include "diplomacy/callallyaction.h"

#include "gamestate/gamecommand.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CCallAllyAction::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteString(KEYWORD_VERSUS, m_versus.GetCode());
}

void CCallAllyAction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VERSUS: ReadCountryTag(reader, m_versus); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

int32_t CCallAllyAction::GetType() const { return KEYWORD_CALLACTION; }

std::unique_ptr<CDiplomaticAction> CCallAllyAction::Clone() const { return std::make_unique<CCallAllyAction>(*this); }

bool CCallAllyAction::NeedsAnswer() const { return GetAnswer() == 0; }

void CCallAllyAction::NotifyRecipient(CInGameIdler* idler) { OpenProposal(idler, 9, false); }

std::string CCallAllyAction::GetMessageKey() const { return "CALL"; }
