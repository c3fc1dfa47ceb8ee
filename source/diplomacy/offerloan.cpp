// COfferLoan.
#include "diplomacy/offerloan.h"

#include "country/country.h"
#include "country/loan.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "id/objectreference.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The ledger categories of a loan's money: the borrower's income, the lender's expense.
constexpr int32_t IncomeLoans = 6;
constexpr int32_t ExpenseLoansGiven = 14;

}  // namespace

// The parameters put interest before duration, the members the other way round. The loan id is not
// set here: it comes from Execute on the first sending, or from the reader.
COfferLoan::COfferLoan(const CCountryTag& actor, const CCountryTag& recipient, int32_t amount, int32_t interest,
                       int32_t duration, const CZAMDate& date)
    : CDiplomaticActionKind(actor, recipient, date), m_amount(amount), m_duration(duration), m_interest(interest) {}

void COfferLoan::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
    writer.WriteInt(KEYWORD_INTEREST, m_interest);
    // The id travels with the action so that an answer can name the loan its offer created.
    writer.WriteObjectIdField(KEYWORD_LOAN, m_loanId);
}

void COfferLoan::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    case KEYWORD_DURATION: reader.ReadInt(m_duration); break;
    case KEYWORD_INTEREST: reader.ReadInt(m_interest); break;
    case KEYWORD_LOAN: reader.ReadObjectId(m_loanId); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

// Resolves the id anew at each call instead of keeping a pointer, since the loan changes owner on
// acceptance and is destroyed on refusal. Callers must expect null.
CLoan* COfferLoan::FindLoan() const {
    CObjectReference<CLoan> reference;
    reference.SetObjectId(m_loanId);
    return reference.Find();
}

bool COfferLoan::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !FindRealCountry(GetRecipient()) || actor->HoldsWarWith(GetRecipient())) return false;
    // Both ends of each range are allowed. The terms may have been read from a stream, so they are
    // bounded before Execute builds a loan from them.
    if (m_amount < 0 || m_amount > CLoan::MaxAmount || m_duration < 0 || m_duration > MaxDuration ||
        m_interest < 0 || m_interest > CLoan::MaxInterest)
        return false;
    // The loan is created when the first sending executes, so there is none to look for yet.
    if (GetAnswer() == 0) return true;
    const CLoan* loan = FindLoan();
    // An answer must name a loan that this actor lends and that is still on offer, which keeps an
    // id of some other loan from passing.
    return loan && loan->GetLender() == GetActor() && GetCurrentGameState().IsOfferedLoan(*loan);
}

bool COfferLoan::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return CDiplomaticAction::CanSend() && actor && !actor->HoldsWarWith(GetRecipient());
}

std::string COfferLoan::GetDescription() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const bool war = actor && actor->HoldsWarWith(GetRecipient());
    return Localise(war ? "OFFER_LOAN_HAS_WAR" : "OFFER_LOAN_DESCR");
}

std::string COfferLoan::GetNewDescription() const { return "OFFER_LOAN_REQ_DESCR"; }

// Needs the loan on record, so it gives 0 until the first sending has executed. It gathers the
// figures of both countries, and ComputeChance alone decides.
int32_t COfferLoan::GetAcceptanceChance() const {
    const CLoan* loan = FindLoan();
    const CCountry* recipient = FindRealCountry(GetRecipient());
    const CCountry* lender = loan ? FindRealCountry(loan->GetLender()) : nullptr;
    if (!loan || !recipient || !lender) return 0;
    SLoanChanceFacts facts;
    facts.relation = recipient->GetRelation(loan->GetLender()).GetValue();
    facts.interest = m_interest;
    facts.amount = m_amount;
    recipient->GetEstimatedMonthlyIncome(facts.income);
    recipient->GetTreasury(facts.treasury);
    for (const auto& held : recipient->GetLoans()) facts.heldLoans += held->GetAmount();
    facts.monthsLeft = loan->GetExpiryDate().GetMonthIndex() - GetCurrentGameState().GetCurrentDate().GetMonthIndex();
    const std::vector<CFixedPoint>& lent = lender->GetLedger().GetLastMonthIncome();
    // The ledger list may be too short to hold this category; the fact then keeps its initial
    // value.
    if (lent.size() > IncomeLoans) facts.lenderLoanIncome = lent[IncomeLoans];
    lender->GetEstimatedMonthlyIncome(facts.lenderIncome);
    return ComputeChance(facts);
}

// All or nothing: the result is 0 or 100. The money compared is in raw thousandths, which is why
// the whole amounts of the offer and the held loans are multiplied by 1000.
int32_t COfferLoan::ComputeChance(const SLoanChanceFacts& facts) {
    if (facts.relation < CFixedPoint(-50)) return 0;
    // The yearly rate in thousandths: 5 per cent is 0.050.
    const int64_t rate = int64_t{facts.interest} * 10;
    // An interest-free loan is taken before any test of need or means; only a relation below -50
    // stops it.
    if (rate <= 0) return 100;
    // 25 per cent gives exactly 250 and passes; 26 gives 260 and is refused.
    if (rate > 250) return 0;
    const int64_t amount = int64_t{facts.amount} * 1000;
    const int64_t income = facts.income.GetRaw();
    const int64_t treasury = facts.treasury.GetRaw();
    // Total debt may reach the treasury plus 250 months of income. With a treasury of 100 and an
    // income of 10 a month the limit is 2600.
    if (amount + facts.heldLoans * 1000 > treasury + 250 * income) return 0;
    // One year's interest: 200 at 5 per cent is 50 * 200000 / 1000 = 10000 raw, or 10.
    const int64_t yearly = rate * amount / 1000;
    if (yearly > 12 * income) return 0;
    // A treasury above a year's income means the country has no need to borrow.
    if (treasury > 12 * income) return 0;
    if (facts.monthsLeft * yearly > amount) return 0;
    if (facts.monthsLeft < 12) return 0;
    // Too small to matter: with an income of 10 a month, offers below 40 are turned down.
    if (amount < 4 * income) return 0;
    // Turns down a lender that drew more than a tenth of its monthly income from this category
    // last month.
    if (facts.lenderLoanIncome.GetRaw() > facts.lenderIncome.GetRaw() / 10) return 0;
    return 100;
}

void COfferLoan::Execute() {
    CCurrentGameState& state = GetCurrentGameState();
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!recipient || !FindRealCountry(GetActor())) return;
    if (GetAnswer() == 0) {
        // The id is stored in this action before the command delivers its copy, so the recipient's
        // answer carries it back. The game state owns the loan until then.
        m_loanId = CLoan::CreateId();
        state.AdoptOfferedLoan(std::make_unique<CLoan>(GetActor(), m_loanId, m_interest, m_amount, m_duration, true));
        return;
    }
    CLoan* loan = FindLoan();
    // Once an offer has been settled it is no longer found among the offered loans, so a repeated
    // answer moves no money.
    if (!loan || !state.IsOfferedLoan(*loan) || loan->GetLender() != GetActor()) return;
    if (GetAnswer() == 2) {
        std::unique_ptr<CLoan> taken = state.TakeOfferedLoan(*loan);
        // The value and the lender are read before AddLoan, because the move leaves this pointer
        // empty.
        const CFixedPoint money = taken->GetValue();
        CCountry* lender = FindRealCountry(taken->GetLender());
        recipient->AddLoan(std::move(taken));
        recipient->AddIncome(IncomeLoans, money);
        if (lender) lender->AddExpense(ExpenseLoansGiven, money);
        recipient->ChangePrestige(CFixedPoint::FromRaw(-20));
        PostAnswerMessage("ACCEPTLOAN", "ACCEPTLOANOTHER");
    } else if (GetAnswer() == 1) {
        PostAnswerMessage("DECLINELOAN", "DECLINELOANOTHER");
        // The returned owner is dropped at once, which destroys the refused loan; the pointer must
        // not be used after this.
        state.TakeOfferedLoan(*loan);
    }
}

void COfferLoan::PostAnswerMessage(const char* recipientKey, const char* lenderKey) const {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // Each machine runs this, but only a player who is borrower or lender gets a message, worded
    // for that side and naming the other.
    if (!player.IsValid() || (player != GetRecipient() && player != GetActor())) return;
    const CCountry* local = FindRealCountry(player);
    CTextParameterList parameters;
    if (local) parameters = local->GetMessageValues();
    parameters.push_back({"MESSENGER", Localise("MESSAGE_HEAD_CHAN")});
    const bool borrower = player == GetRecipient();
    parameters.push_back({"OTHER", (borrower ? GetActor() : GetRecipient()).GetName()});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(borrower ? recipientKey : lenderKey), std::move(parameters),
                                 GetRecipient(), 0, GetActor()));
}

int32_t COfferLoan::GetType() const { return KEYWORD_OFFERLOAN; }

std::unique_ptr<CDiplomaticAction> COfferLoan::Clone() const { return std::make_unique<COfferLoan>(*this); }

// Only the offer itself waits for a reply; an action that already carries an answer does not.
bool COfferLoan::NeedsAnswer() const { return GetAnswer() == 0; }

void COfferLoan::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 10, true); }

std::string COfferLoan::GetMessageKey() const { return "OFFERLOAN"; }
