// The economic commands.
#include "gamestate/economiccommands.h"

#include <algorithm>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "country/countrydatabase.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The ledger categories the commands book under.
enum : int32_t {
    // Used on both sides of a loan: the borrower books a new bank loan here, and a lending country
    // books the repayment here.
    IncomeLoan = 6,
    // Carries two costs: sending a merchant and founding a centre of trade.
    ExpenseMerchant = 8,
    ExpenseResearch = 10,
    ExpenseStability = 11,
    ExpenseLoan = 14,
};
constexpr int32_t BankLoanMonths = 60;
constexpr int32_t MerchantsPool = 1;
// Economy defines: the cost of founding a centre of trade and the prestige an abolished one costs.
constexpr int32_t DefineCreateCenterCost = 30;
constexpr int32_t DefineDestroyCenterPrestige = 31;

// Does nothing unless the country is the local player's and has an idler, so a caller may pass any
// country without testing first.
void RefreshCountryView(const CCountry& country) {
    if (country.IsLocalPlayer() && country.GetIdler()) country.GetIdler()->RefreshDomesticView();
}

// The test is wider than in RefreshCountryView: any country the AI does not control qualifies, not
// just the local player's. The idler may be null, so it is tested before use.
void RefreshLedger(const CCountry& country) {
    if (!GetCurrentGameState().IsAIControlled(country.GetTag()) && country.GetIdler())
        country.GetIdler()->RefreshLedger();
}

// GetTreasury fills an output argument; this wrapper returns the value, so the IsValid methods can
// compare it with a cost inside one expression.
CFixedPoint Treasury(const CCountry& country) {
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    return treasury;
}

// The parameters are taken by value and moved into the message, so a caller that is finished with
// its list can hand it over with std::move. The lender is the null tag for a bank loan.
void PostLoanMessage(const char* type, CTextParameterList parameters, const CCountryTag& borrower,
                     const CCountryTag& lender) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), borrower, 0, lender));
}

}  // namespace

// --- The common part ---

CCenterOfTrade* CEconomicCommand::FindCenterOfTrade(int32_t provinceId) const {
    const CProvince* province = FindProvince(provinceId);
    CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    // An unknown province leaves the centre null and ends here. The location test matters because
    // a province also refers to a centre it is merely attached to: with the centre in province 10
    // and province 11 attached to it, 10 passes and 11 gives null.
    if (!centre || !centre->IsValid() || centre->GetLocation() != province) return nullptr;
    // Execute in the merchant and priority commands dereferences GetMerchant without a test and
    // relies on this line for that.
    if (!centre->GetMerchant(GetCountryTag().GetIndex())) return nullptr;
    return centre;
}

void CLocationCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_LOCATION, m_location);
}

// Each class handles its own keyword and passes the rest up, so the base still reads the country.
// A subclass that adds a field must forward here in the same way, or the location is lost.
void CLocationCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LOCATION) reader.ReadInt(m_location);
    else CEconomicCommand::HandleToken(reader, kind);
}

// --- take_bank_loan ---

CTakeBankLoanCommand::CTakeBankLoanCommand(const CCountryTag& country)
    : CEconomicCommand(KEYWORD_TAKE_BANK_LOAN, country) {}

void CTakeBankLoanCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    writer.WriteObjectIdField(KEYWORD_ID, m_loanId);
}

void CTakeBankLoanCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_ID) reader.ReadObjectId(m_loanId);
    else CEconomicCommand::HandleToken(reader, kind);
}

// Each concrete command has its own Clone because *this has the type of the class the method is
// written in; inherited from a base, it would name the base type instead.
std::unique_ptr<CCommand> CTakeBankLoanCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CTakeBankLoanCommand::IsValid() const {
    const CCountry* country = FindCountry();
    return country && country->CanTakeBankLoan();
}

void CTakeBankLoanCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    // Kept in the member as well as given to the loan, so GetLoanId reports the loan made. The id
    // is drawn only after the country is found, so a command without a country uses none up.
    m_loanId = CLoan::CreateId();
    // Read once, before the loan is added, so the loan, the ledger entry and the message all show
    // the same amount.
    const int32_t amount = country->GetBankLoanSize();
    // The null tag as lender means that no country is the creditor. AddLoan takes over ownership
    // of the loan.
    country->AddLoan(std::make_unique<CLoan>(CCountryTag(), m_loanId, country->GetBankLoanInterest(), amount,
                                             BankLoanMonths, true));
    country->AddIncome(IncomeLoan, CFixedPoint(amount));
    // Everything that changes the game state stands above this line and runs for any country; only
    // the message depends on who is playing locally.
    if (!country->IsLocalPlayer()) return;
    // Posted without an object: the command is gone once it has run, and the message has nothing to
    // call back.
    PostLoanMessage("BANKLOAN", {{"VALUE", std::to_string(amount)}}, GetCountryTag(), CCountryTag());
}

// --- go_bankrupt and take_wartaxes ---

std::unique_ptr<CCommand> CGoBankruptCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

void CGoBankruptCommand::Execute() {
    if (CCountry* country = FindCountry()) country->DeclareBankruptcy();
}

std::unique_ptr<CCommand> CTakeWartaxesCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CTakeWartaxesCommand::IsValid() const {
    const CCountry* country = FindCountry();
    return country && country->CanTakeWarTaxes();
}

// Only the country is looked up again here. CanTakeWarTaxes is asked in IsValid alone, so IsValid
// must have passed before this runs.
void CTakeWartaxesCommand::Execute() {
    if (CCountry* country = FindCountry()) country->RaiseWarTaxes();
}

// --- boost ---

void CBoostCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_TAG, m_slider);
}

void CBoostCommand::HandleToken(CReader& reader, int32_t kind) {
    // The "tag" keyword holds the slider's name here, not a country; the acting country is read by
    // the base.
    if (kind == KEYWORD_TAG) reader.ReadString(m_slider);
    else CEconomicCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CBoostCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CBoostCommand::IsValid() const {
    const CCountry* country = FindCountry();
    // Exactly 200.000 is enough; 199.999 is not.
    return country && Treasury(*country) >= CFixedPoint(Cost);
}

void CBoostCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    // Any name other than "stability" is booked as research.
    country->AddExpense(m_slider == "stability" ? ExpenseStability : ExpenseResearch, CFixedPoint(Cost));
    for (const auto& slider : country->GetDistribution()) {
        if (slider->GetName() != m_slider) continue;
        const CFixedPoint share = slider->GetValue();
        // The payout is made at the slider's current share, so the share is raised to 1.000 for
        // this one call. A slider standing at 0.250 would otherwise take the investment at 0.250.
        // The old share must be put back before returning, or the boost would change the player's
        // budget.
        slider->SetValue(CFixedPoint(1));
        slider->PayOut(CFixedPoint(Investment));
        slider->SetValue(share);
        // Stops at the first match, so a second slider of the same name receives nothing.
        return;
    }
}

// --- send_merchant ---

std::unique_ptr<CCommand> CSendMerchantCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSendMerchantCommand::IsValid() const {
    const CCountry* country = FindCountry();
    const CCenterOfTrade* centre = FindCenterOfTrade(GetLocation());
    // The null tests come first because the rest dereferences both pointers. The pool is a
    // fixed-point number, so a partly grown merchant does not count: 0.900 is refused and 1.000
    // passes.
    if (!country || !centre || country->GetPool(MerchantsPool) < CFixedPoint(1)) return false;
    CFixedPoint cost;
    country->GetMerchantCost(cost, *centre);
    return Treasury(*country) >= cost && country->CanSendMerchant(*centre);
}

void CSendMerchantCommand::Execute() {
    CCountry* country = FindCountry();
    CCenterOfTrade* centre = FindCenterOfTrade(GetLocation());
    if (!country || !centre) return;
    const int32_t days = country->GetMerchantTravelDays(*centre);
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    // Logging is the only effect of this block; the merchant is sent the same way whether it is on
    // or off.
    if (IsRandomLogging()) {
        LOG(LOG_RANDOM) << "Sending merchant from " << GetCountryTag().GetName() << " to "
                        << centre->GetLocation()->GetName() << " on " << today.ToString() << " arriving after "
                        << days << std::endl;
    }
    // A copy, because AddDays changes the object it is called on and today refers to the game's
    // own date.
    CZAMDate arrival = today;
    arrival.AddDays(days);
    centre->GetMerchant(GetCountryTag().GetIndex())->AddEnroute(arrival);
    country->UsePoolUnit(MerchantsPool);
    CFixedPoint cost;
    // The price is worked out from the centre at execution. The command itself carries only the
    // country and the location, so the sender has no say in the cost.
    country->GetMerchantCost(cost, *centre);
    country->AddExpense(ExpenseMerchant, cost);
}

// --- The loan commands ---

CLoanCommand::CLoanCommand(int32_t typeId, const CCountryTag& country, const CLoan* loan)
    : CEconomicCommand(typeId, country), m_loan(loan ? loan->GetName() : std::string()) {
    // A null loan, as the prototypes pass, leaves the id at its default. With a loan, the id set
    // here is what WriteContents sends; the name is not written.
    if (loan) m_loan.SetObjectId(loan->GetObjectId());
}

void CLoanCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    writer.WriteObjectIdField(KEYWORD_LOAN, m_loan.GetObjectId());
}

void CLoanCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LOAN) m_loan.Read(reader);
    else CEconomicCommand::HandleToken(reader, kind);
}

CLoan* CLoanCommand::FindLoan() const {
    const CCountry* country = FindCountry();
    CLoan* loan = m_loan.Find();
    // HoldsLoan takes a reference, so the null test on the loan must come before it. The loan
    // commands reach their loan through this method, which keeps a country from acting on
    // another's debt.
    return country && loan && country->HoldsLoan(*loan) ? loan : nullptr;
}

bool CLoanCommand::IsValid() const {
    return FindLoan() != nullptr;
}

// The starting values come from the local player's country, not from the borrower; without a local
// country the list starts empty. The loan is read here, so it must still exist: cancelling calls
// this before removal, repaying calls it on the loan it has taken out and still owns.
std::vector<CTextParameter> CLoanCommand::MakeParameters(const CLoan& loan) const {
    CTextParameterList parameters;
    const CCurrentGameState& state = GetCurrentGameState();
    if (const CCountry* local = state.GetCountry(state.GetPlayerTag())) parameters = local->GetMessageValues();
    parameters.push_back({"DEBTOR", GetCountryTag().GetName()});
    parameters.push_back({"CREDITOR", loan.GetLender().GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
    return parameters;
}

std::unique_ptr<CCommand> CCancelLoanCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CCancelLoanCommand::IsValid() const {
    const CLoan* loan = FindLoan();
    // The lender must also still exist as a country, since the refusal gives it a casus belli.
    return loan && !loan->IsBankLoan() && GetCurrentGameState().GetCountry(loan->GetLender()) != nullptr;
}

void CCancelLoanCommand::Execute() {
    CCountry* country = FindCountry();
    CLoan* loan = FindLoan();
    if (!country || !loan) return;
    // Copied rather than referenced, so the tag does not depend on the loan, which is destroyed
    // when this method ends.
    const CCountryTag lender = loan->GetLender();
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // At most one message is posted: the borrower's version wins, and the other is for a local
    // player who is the lender. An index of 0 means there is no player to tell.
    if (country->IsLocalPlayer()) PostLoanMessage("CANCELLOAN", MakeParameters(*loan), GetCountryTag(), lender);
    else if (player.GetIndex() != 0 && lender == player)
        PostLoanMessage("CANCELLOANOTHER", MakeParameters(*loan), GetCountryTag(), lender);
    if (CCountry* creditor = GetCurrentGameState().GetCountry(lender)) creditor->AddCasusBelli(GetCountryTag());
    // RemoveLoan hands over ownership, and the loan is deleted when this variable goes out of
    // scope. Anything that reads the loan must run before then.
    const std::unique_ptr<CLoan> removed = country->RemoveLoan(*loan);
    country->AddCancelledLoan();
}

std::unique_ptr<CCommand> CExtendLoanCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

void CExtendLoanCommand::Execute() {
    CLoan* loan = FindLoan();
    if (!loan) return;
    CZAMDate expiry = loan->GetExpiryDate();
    // The days are added to the old due date, not to today, so extensions add up: two of them give
    // 3650 days and 6 points of interest. Bank loans can be extended too, since only the inherited
    // validity test applies.
    expiry.AddDays(ExtensionDays);
    loan->SetExpiryDate(expiry);
    loan->SetInterest(loan->GetInterest() + ExtraInterest);
}

std::unique_ptr<CCommand> CPayLoanCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

void CPayLoanCommand::Execute() {
    CCountry* country = FindCountry();
    CLoan* loan = FindLoan();
    if (!country || !loan) return;
    // The loan leaves the country's list first but lives on in this variable until the method
    // returns, so the amount, the lender and the message values can still be read from it below.
    const std::unique_ptr<CLoan> removed = country->RemoveLoan(*loan);
    const CFixedPoint sum(removed->GetAmount());
    country->AddExpense(ExpenseLoan, sum);
    const CCountryTag lender = removed->GetLender();
    // The borrower pays in either case. For a bank loan no country receives the sum, and a lender
    // that no longer exists is skipped.
    if (!removed->IsBankLoan()) {
        if (CCountry* creditor = GetCurrentGameState().GetCountry(lender)) creditor->AddIncome(IncomeLoan, sum);
    }
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    const bool local = country->IsLocalPlayer();
    // Goes on only if the local player is the borrower or the lender. The index test is needed
    // because a bank loan's lender is the null tag, which would otherwise match the tag of an
    // absent player.
    if (!local && (player.GetIndex() == 0 || !(lender == player))) return;
    CTextParameterList parameters = MakeParameters(*removed);
    parameters.push_back({"SUM", std::to_string(removed->GetAmount())});
    PostLoanMessage(local ? "REPAIDLOAN" : "REPAIDLOANOTHER", std::move(parameters), GetCountryTag(), lender);
}

// --- change_maintenance and change_investment ---

void CChangeMaintenanceCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    // Raw values are thousandths, so full maintenance of 1.000 is held as 1000.
    writer.WriteFixed(KEYWORD_LAND_MAINTENANCE, m_land.GetRaw());
    writer.WriteFixed(KEYWORD_NAVAL_MAINTENANCE, m_naval.GetRaw());
}

void CChangeMaintenanceCommand::HandleToken(CReader& reader, int32_t kind) {
    int32_t raw = 0;
    switch (kind) {
    case KEYWORD_LAND_MAINTENANCE:
        // A value that cannot be read leaves the field as it was, which is 1.000 in a command
        // built from the default constructor.
        if (reader.ReadFixedPoint(raw)) m_land = CFixedPoint::FromRaw(raw);
        break;
    case KEYWORD_NAVAL_MAINTENANCE:
        if (reader.ReadFixedPoint(raw)) m_naval = CFixedPoint::FromRaw(raw);
        break;
    default:
        CEconomicCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CChangeMaintenanceCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

void CChangeMaintenanceCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    // Limits the raw thousandths: 1.500 is 1500 and becomes 1000, -0.200 is -200 and becomes 0.
    // Doing this at execution covers values set by the constructor as well as those read from a
    // stream.
    const auto clamped = [](CFixedPoint value) { return CFixedPoint::FromRaw(std::clamp(value.GetRaw(), 0, 1000)); };
    country->SetMaintenance(clamped(m_land), clamped(m_naval));
    // The recalculations follow the new maintenance so that they work from it; the view is
    // refreshed last to show the results.
    country->RecalculateModifier();
    country->UpdateMaxManpower();
    RefreshCountryView(*country);
}

void CChangeInvestmentCommand::WriteContents(CWriter& writer) const {
    CEconomicCommand::WriteContents(writer);
    WriteFixedList(writer, KEYWORD_DATA, m_shares);
}

void CChangeInvestmentCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_DATA) AppendFixedList(reader, m_shares, MaxShares);
    else CEconomicCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CChangeInvestmentCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangeInvestmentCommand::IsValid() const {
    const CCountry* country = FindCountry();
    return country && m_shares.size() <= country->GetDistribution().size();
}

void CChangeInvestmentCommand::Execute() {
    CCountry* country = FindCountry();
    // Repeats the IsValid test because the loop below indexes the sliders by share number; a
    // longer list would run past their end.
    if (!country || m_shares.size() > country->GetDistribution().size()) return;
    // Sliders beyond the list keep their share: with 3 shares and 5 sliders, sliders 0 to 2 change
    // and 3 and 4 stay. An empty list changes none.
    for (size_t i = 0; i < m_shares.size(); ++i) country->GetDistribution()[i]->SetValue(m_shares[i]);
    RefreshCountryView(*country);
}

// --- change_cot_priority ---

void CChangePriorityInCotCommand::WriteContents(CWriter& writer) const {
    // Calls the location class, not CEconomicCommand, so the province is written as well.
    CLocationCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PRIORITY, m_priority);
}

void CChangePriorityInCotCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_PRIORITY) reader.ReadInt(m_priority);
    else CLocationCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CChangePriorityInCotCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangePriorityInCotCommand::IsValid() const {
    // The centre must already hold a merchant record for this country, because Execute stores the
    // priority in that record.
    return FindCountry() && FindCenterOfTrade(GetLocation());
}

void CChangePriorityInCotCommand::Execute() {
    CCountry* country = FindCountry();
    CCenterOfTrade* centre = FindCenterOfTrade(GetLocation());
    if (!country || !centre) return;
    centre->GetMerchant(GetCountryTag().GetIndex())->SetPriority(m_priority);
    RefreshLedger(*country);
}

// --- create_cot and destroy_cot ---

std::unique_ptr<CCommand> CCreateCoTCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CCreateCoTCommand::IsValid() const {
    const CCountry* country = FindCountry();
    const CProvince* province = FindProvince(GetLocation());
    return country && province && country->CanCreateCenterOfTrade(*province);
}

void CCreateCoTCommand::Execute() {
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(GetLocation());
    if (!country || !province) return;
    country->UpdateProvinceStatistics();
    country->AddExpense(ExpenseMerchant, CDefines::GetInstance().GetEconomy(DefineCreateCenterCost));
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    trade.CreateCenterOfTrade(*province, true);
    // Has to follow the founding, so that provinces can be attached to the new centre.
    trade.AttachAllProvinces();
    RefreshLedger(*country);
}

std::unique_ptr<CCommand> CDestroyCoTCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CDestroyCoTCommand::IsValid() const {
    const CCountry* country = FindCountry();
    const CProvince* province = FindProvince(GetLocation());
    return country && province && country->CanDestroyCenterOfTrade(*province);
}

void CDestroyCoTCommand::Execute() {
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(GetLocation());
    if (!country || !province) return;
    GetCurrentGameState().GetTradeManagement().DestroyCenterOfTrade(*province, true);
    // The define holds the loss as a positive number, so its raw value is negated: a define of
    // 0.100 is raw 100 and changes prestige by -0.100.
    country->ChangePrestige(CFixedPoint::FromRaw(-CDefines::GetInstance().GetEconomy(DefineDestroyCenterPrestige).GetRaw()));
    country->UpdateProvinceStatistics();
    RefreshLedger(*country);
}

namespace {

// The command each money order of a country's own updates travels as.
std::unique_ptr<CCommand> MakeOrderCommand(const CCountry& country, const SEconomicOrder& order) {
    // Loan orders use only the order's loan and a merchant order only its location; the other two
    // kinds need nothing but the country's tag.
    const CCountryTag& tag = country.GetTag();
    switch (order.kind) {
    case EEconomicOrder::TakeBankLoan: return std::make_unique<CTakeBankLoanCommand>(tag);
    case EEconomicOrder::GoBankrupt: return std::make_unique<CGoBankruptCommand>(tag);
    case EEconomicOrder::PayLoan: return std::make_unique<CPayLoanCommand>(tag, order.loan);
    case EEconomicOrder::CancelLoan: return std::make_unique<CCancelLoanCommand>(tag, order.loan);
    case EEconomicOrder::SendMerchant: return std::make_unique<CSendMerchantCommand>(tag, order.location);
    }
    // Reached only for a kind that has no case above; the result is then null instead of a
    // command.
    return nullptr;
}

}  // namespace

// Each prototype is default-built, with the null tag as its country, and ownership passes to the
// registry. A new command class needs a line here, and also a case in MakeOrderCommand if
// countries are to issue it through their own money orders.
void RegisterEconomicCommandPrototypes() {
    SetEconomicOrderMaker(MakeOrderCommand);
    RegisterCommandPrototype(std::make_unique<CTakeBankLoanCommand>());
    RegisterCommandPrototype(std::make_unique<CGoBankruptCommand>());
    RegisterCommandPrototype(std::make_unique<CTakeWartaxesCommand>());
    RegisterCommandPrototype(std::make_unique<CBoostCommand>());
    RegisterCommandPrototype(std::make_unique<CCancelLoanCommand>());
    RegisterCommandPrototype(std::make_unique<CExtendLoanCommand>());
    RegisterCommandPrototype(std::make_unique<CPayLoanCommand>());
    RegisterCommandPrototype(std::make_unique<CChangeMaintenanceCommand>());
    RegisterCommandPrototype(std::make_unique<CChangeInvestmentCommand>());
    RegisterCommandPrototype(std::make_unique<CSendMerchantCommand>());
    RegisterCommandPrototype(std::make_unique<CChangePriorityInCotCommand>());
    RegisterCommandPrototype(std::make_unique<CCreateCoTCommand>());
    RegisterCommandPrototype(std::make_unique<CDestroyCoTCommand>());
}
