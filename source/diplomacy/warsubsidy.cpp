// CWarSubsidy.
#include "diplomacy/warsubsidy.h"

#include <memory>
#include <string>

#include "country/country.h"
#include "country/loan.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Carries an offer of war subsidies, or their cancellation when the action's value is false, from
// the actor to the recipient. IsStillValid tests the request against the present relation, and
// Execute adds or removes the CSubsidies relation and tells the player if he is the recipient.
// Amount and duration are saved after the base action's fields, and HandleToken passes whatever it
// does not know to the base.
void CWarSubsidy::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
}

void CWarSubsidy::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DURATION: reader.ReadInt(m_duration); break;
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

bool CWarSubsidy::CanSend() const {
    const CCountry* actor = GetActor().GetCountry();
    // On top of the base conditions, a country cannot send subsidies to one it is at war with.
    return CDiplomaticAction::CanSend() && actor && !actor->HoldsWarWith(GetRecipient());
}

int32_t CWarSubsidy::GetType() const { return KEYWORD_WARSUBSIDY; }

std::unique_ptr<CDiplomaticAction> CWarSubsidy::Clone() const { return std::make_unique<CWarSubsidy>(*this); }

bool CWarSubsidy::NeedsAnswer() const { return false; }

std::string CWarSubsidy::GetMessageKey() const { return GetValue() ? "WAR_SUBSIDIES" : "WARSUB_CANCEL"; }

CWarSubsidy::CWarSubsidy(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date, bool value,
                         int32_t duration, int32_t amount)
    : CDiplomaticActionKind(actor, recipient, date, value), m_duration(duration), m_amount(amount) {}

// Cancelling needs running subsidies and starting needs none, so a second grant to the same
// recipient is refused. Both limits are inclusive: 0 and the maximum pass, for amount and duration
// alike.
bool CWarSubsidy::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient())) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    if (!GetValue()) return record.HasSubsidies();
    return !record.HasSubsidies() && m_amount >= 0 && m_amount <= CLoan::MaxAmount && m_duration >= 0 &&
           m_duration <= CSubsidies::MaxDuration;
}

std::string CWarSubsidy::GetDescription() const { return Localise("WAR_SUBSIDIESTITLE"); }

std::string CWarSubsidy::GetNewDescription() const {
    return GetValue() ? std::string() : TextWithRecipient(*this, "CANCELWARSUBDESC");
}

// Looks both countries up again and does nothing if either is gone or they are the same. The
// ranges of amount and duration are not tested again here; that is left to IsStillValid.
void CWarSubsidy::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient) return;
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    if (GetValue()) {
        // Filled in completely before AddRelation, so the diplomacy receives a relation that
        // already has its countries, date and terms.
        auto subsidy = std::make_shared<CSubsidies>();
        subsidy->Set(GetActor(), GetRecipient(), GetStartDate());
        subsidy->SetAmount(m_amount);
        subsidy->SetDuration(m_duration);
        diplomacy.AddRelation(subsidy);
    } else if (const CSubsidies* subsidy = recipient->GetRelation(GetActor()).GetSubsidies()) {
        diplomacy.RemoveRelation(*subsidy);
    }
    // The message is for the local player as recipient; for any other recipient the work ends
    // here.
    if (GetCurrentGameState().GetPlayerTag() != GetRecipient()) return;
    CTextParameterList parameters = recipient->GetMessageValues();
    parameters.push_back({"RECIPIENT", GetRecipient().GetName()});
    parameters.push_back({"MESSENGER", Localise("MESSAGE_HEAD_CHAN")});
    parameters.push_back({"VALUE", std::to_string(m_amount)});
    parameters.push_back({"ACTOR", GetActor().GetName()});
    parameters.push_back({"DURATION", std::to_string(m_duration)});
    // The message keeps its own copy of the action, which lives as long as the message does.
    auto copy = std::shared_ptr<CWarSubsidy>(static_cast<CWarSubsidy*>(Clone().release()));
    CMessage message(CMessageHandler::GetInstance().GetMessageType("WARSUBSIDIES"), std::move(parameters), GetActor(),
                     0, GetRecipient());
    message.SetObject(copy.get(), [copy](const CMessage&) { return true; });
    CMessageHandler::GetInstance().AddMessage(std::move(message));
}
