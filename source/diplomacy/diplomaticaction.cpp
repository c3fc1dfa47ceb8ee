// Diplomatic actions, the null action and their factory.
#include "diplomacy/diplomaticaction.h"

#include "application/zamidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/diplomaticactionkinds.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The number is the pool index passed to GetPoolValue below. The command spends from a pool
// constant of its own with the same value, so the two must change together or CanSend would check
// a different pool from the one that pays.
constexpr int32_t DiplomatsPool = 4;

// When no string can be read, the tag keeps its previous value.
void ReadTag(CReader& reader, CCountryTag& tag) {
    std::string code;
    if (reader.ReadString(code)) tag = CCountryDatabase::GetInstance().FindTag(code);
}

}  // namespace

// The answer is not set here: it starts at 0 from its member initialiser, so a newly built action
// counts as a first sending.
CDiplomaticAction::CDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                                     bool value)
    : m_actor(actor), m_recipient(recipient), m_date(date), m_lastCommandDate(date), m_value(value) {}

// GetTermsText compares actions through this output, so a field added here also becomes part of
// the terms, unless it is reset on the copy there.
void CDiplomaticAction::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_ACTOR, m_actor.GetCode());
    writer.WriteString(KEYWORD_RECIPIENT, m_recipient.GetCode());
    // The key "type" holds the answer; the kind of action is the name of the enclosing block,
    // which the caller writes from GetType.
    writer.WriteInt(KEYWORD_TYPE, m_answer);
    writer.WriteObject(KEYWORD_DATE, m_date);
    writer.WriteObject(KEYWORD_LAST_COMMAND_DATE, m_lastCommandDate);
    writer.WriteBool(KEYWORD_VALUE, m_value);
}

void CDiplomaticAction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_ACTOR: ReadTag(reader, m_actor); break;
    case KEYWORD_RECIPIENT: ReadTag(reader, m_recipient); break;
    // An answer outside 0..2 is kept as read: no command accepts it, a pending list only clears it.
    case KEYWORD_TYPE: reader.ReadInt(m_answer); break;
    case KEYWORD_DATE: reader.ReadBlock(m_date); break;
    case KEYWORD_LAST_COMMAND_DATE: reader.ReadBlock(m_lastCommandDate); break;
    case KEYWORD_VALUE: reader.ReadBool(m_value); break;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText()
                       << "' in a diplomatic action, passed over, in file " << reader.GetFileName() << " # "
                       << reader.GetLine() << std::endl;
        reader.SkipValue();
        break;
    }
}

std::unique_ptr<CCommand> CDiplomaticAction::MakeCommand() {
    // The date is set on this action before the copy is taken, so both carry it. Without a game
    // state the earlier date stays, and the sending day is left alone in either case.
    if (const CCurrentGameState* state = PeekCurrentGameState()) m_lastCommandDate = state->GetCurrentDate();
    return std::make_unique<CDiplomaticActionCommand>(*this);
}

// Works on a copy so that the action itself keeps its answer and dates. An offer sent on day 10
// and accepted on day 12 has answer 2 and a later command date; both are put back, to 0 and day
// 10, so its text matches that of the offer as sent.
std::string CDiplomaticAction::GetTermsText() const {
    std::unique_ptr<CDiplomaticAction> copy = Clone();
    copy->m_answer = 0;
    copy->m_lastCommandDate = m_date;
    // Clone keeps the concrete class, so this virtual call reaches the override of the action's
    // own kind.
    copy->ClearRecomputed();
    CMemoryBuffer buffer;
    {
        // The inner block destroys the writer before the buffer's bytes are taken, so the text is
        // complete when it is copied out.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        writer.WriteObject(GetType(), *copy);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

std::string CDiplomaticAction::GetTitle() const {
    return Localise(GetMessageKey() + "TITLE");
}

// A fraction does not count: 0.9 of a diplomat gives false, exactly 1 gives true. A tag without a
// country cannot send.
bool CDiplomaticAction::CanSend() const {
    const CCountry* actor = m_actor.GetCountry();
    if (!actor) return false;
    CFixedPoint diplomats;
    actor->GetPoolValue(diplomats, DiplomatsPool);
    return diplomats >= CFixedPoint(1);
}

bool CDiplomaticAction::IsHumanOverBadboyLimit(const CCountry& country) {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a game state nobody is known to be computer-played, so the country is then judged
    // like a human one.
    if (state && state->IsAIControlled(country.GetTag())) return false;
    CFixedPoint badboy;
    country.GetBadboy(badboy);
    // The comparison is strict: a country exactly at its limit is not over it.
    return badboy > country.GetBadboyLimit();
}

void CDiplomaticAction::OpenProposal(CZAMIdler* idler, int32_t dialogKind, bool anyValue) const {
    // With anyValue false, an action that undoes something (value false) opens no dialog; with
    // anyValue true it does, as long as its answer is still 0.
    if (!idler || m_answer != 0 || !(m_value || anyValue)) return;
    idler->AddDiplomaticMessage(std::make_unique<CDiplomacyDialog>(Clone(), dialogKind), dialogKind, m_actor);
}

std::string CDiplomaticAction::Localise(const std::string& key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

void CNullDiplomaticAction::HandleToken(CReader& reader, int32_t) {
    // The value must still be consumed, or the reader would go on from inside it.
    reader.SkipValue();
}

CNullDiplomaticAction& CNullDiplomaticAction::GetInstance() {
    // Built on the first call and kept until the program ends. Its address serves as its identity:
    // the command compares pointers with it to decide whether it owns its action.
    static CNullDiplomaticAction instance;
    return instance;
}

// A new kind needs a case here. The command also uses this switch to tell an action's block from
// its own keys, so a type left out would be handled as an ordinary command key.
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

bool IsDiplomaticActionType(int32_t type) {
    // Asking the factory itself keeps its switch the only list of known types, at the cost of
    // building an action for each question.
    CDiplomaticAction* action = MakeDiplomaticAction(type);
    // The shared null action is nobody's to delete.
    if (action->IsNull()) return false;
    delete action;
    return true;
}
