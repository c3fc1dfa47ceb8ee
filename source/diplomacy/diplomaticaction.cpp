// Diplomatic actions, the null action and their factory.
#include "diplomacy/diplomaticaction.h"

#include "country/countrydatabase.h"
#include "diplomacy/declarewaraction.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

void ReadTag(CReader& reader, CCountryTag& tag) {
    std::string code;
    if (reader.ReadString(code)) tag = CCountryDatabase::GetInstance().FindTag(code);
}

}  // namespace

void CDiplomaticAction::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_ACTOR, m_actor.GetCode());
    writer.WriteString(KEYWORD_RECIPIENT, m_recipient.GetCode());
    writer.WriteInt(KEYWORD_VALUE, m_value);
    writer.WriteBool(KEYWORD_CANCEL, m_cancel);
    writer.WriteObject(KEYWORD_DATE, m_date);
}

void CDiplomaticAction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_ACTOR: ReadTag(reader, m_actor); break;
    case KEYWORD_RECIPIENT: ReadTag(reader, m_recipient); break;
    case KEYWORD_VALUE: reader.ReadInt(m_value); break;
    case KEYWORD_CANCEL: reader.ReadBool(m_cancel); break;
    case KEYWORD_DATE: reader.ReadBlock(m_date); break;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText()
                       << "' in a diplomatic action, passed over, in file " << reader.GetFileName() << " # "
                       << reader.GetLine() << std::endl;
        reader.SkipValue();
        break;
    }
}

CNullDiplomaticAction::CNullDiplomaticAction() : CDiplomaticAction(0) {}

void CNullDiplomaticAction::HandleToken(CReader& reader, int32_t) {
    reader.SkipValue();
}

CNullDiplomaticAction& CNullDiplomaticAction::GetInstance() {
    static CNullDiplomaticAction instance;
    return instance;
}

CRoyalMarriageAction::CRoyalMarriageAction() : CDiplomaticAction(KEYWORD_ROYAL_MARRIAGE) {}
CRequestPeaceAction::CRequestPeaceAction() : CDiplomaticAction(KEYWORD_REQUESTPEACE) {}
CAllianceAction::CAllianceAction() : CDiplomaticAction(KEYWORD_ALLIANCEACTION) {}
CEmbargoAction::CEmbargoAction() : CDiplomaticAction(KEYWORD_EMBARGOACTION) {}
CTradeAgreementAction::CTradeAgreementAction() : CDiplomaticAction(KEYWORD_TRADEAGREEMENTACTION) {}
CDemandAnnexationAction::CDemandAnnexationAction() : CDiplomaticAction(KEYWORD_ANNEXATIONACTION) {}
CVassalAction::CVassalAction() : CDiplomaticAction(KEYWORD_VASSALACTION) {}
CGuaranteeAction::CGuaranteeAction() : CDiplomaticAction(KEYWORD_GUARANTEEACTION) {}
CSendWarningAction::CSendWarningAction() : CDiplomaticAction(KEYWORD_WARNINGACTION) {}
CMilitaryAccessAction::CMilitaryAccessAction() : CDiplomaticAction(KEYWORD_MILACCESS) {}
COfferMilitaryAccessAction::COfferMilitaryAccessAction() : CDiplomaticAction(KEYWORD_OFFERMILACCESS) {}
CInsultAction::CInsultAction() : CDiplomaticAction(KEYWORD_INSULTACTION) {}
CSendGiftAction::CSendGiftAction() : CDiplomaticAction(KEYWORD_GIFTACTION) {}
CClaimThroneAction::CClaimThroneAction() : CDiplomaticAction(KEYWORD_CLAIMACTION) {}
CCallAllyAction::CCallAllyAction() : CDiplomaticAction(KEYWORD_CALLACTION) {}
COfferLoan::COfferLoan() : CDiplomaticAction(KEYWORD_OFFERLOAN) {}
CWarSubsidy::CWarSubsidy() : CDiplomaticAction(KEYWORD_WARSUBSIDY) {}
CSellProvince::CSellProvince() : CDiplomaticAction(KEYWORD_SELLPROV) {}
CMarkedOpenedAction::CMarkedOpenedAction() : CDiplomaticAction(KEYWORD_OPEN_MARKET) {}

CDiplomaticAction* MakeDiplomaticAction(int32_t type) {
    switch (type) {
    case KEYWORD_ROYAL_MARRIAGE: return new CRoyalMarriageAction();
    case KEYWORD_DECLAREWAR: return new CDeclareWarAction();
    case KEYWORD_REQUESTPEACE: return new CRequestPeaceAction();
    case KEYWORD_ALLIANCEACTION: return new CAllianceAction();
    case KEYWORD_EMBARGOACTION: return new CEmbargoAction();
    case KEYWORD_TRADEAGREEMENTACTION: return new CTradeAgreementAction();
    case KEYWORD_ANNEXATIONACTION: return new CDemandAnnexationAction();
    case KEYWORD_VASSALACTION: return new CVassalAction();
    case KEYWORD_GUARANTEEACTION: return new CGuaranteeAction();
    case KEYWORD_WARNINGACTION: return new CSendWarningAction();
    case KEYWORD_MILACCESS: return new CMilitaryAccessAction();
    case KEYWORD_OFFERMILACCESS: return new COfferMilitaryAccessAction();
    case KEYWORD_INSULTACTION: return new CInsultAction();
    case KEYWORD_GIFTACTION: return new CSendGiftAction();
    case KEYWORD_CLAIMACTION: return new CClaimThroneAction();
    case KEYWORD_CALLACTION: return new CCallAllyAction();
    case KEYWORD_OFFERLOAN: return new COfferLoan();
    case KEYWORD_WARSUBSIDY: return new CWarSubsidy();
    case KEYWORD_SELLPROV: return new CSellProvince();
    case KEYWORD_OPEN_MARKET: return new CMarkedOpenedAction();
    default: return &CNullDiplomaticAction::GetInstance();
    }
}
