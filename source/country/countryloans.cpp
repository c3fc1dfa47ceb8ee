// The country's loan list as the economic commands change it, and the economic orders it posts.
#include <algorithm>

#include "country/country.h"
#include "country/countryorders.h"
#include "country/loan.h"
#include "log/logstream.h"
#include "gamestate/economiccommands.h"
#include "map/province.h"


// Holds the country's loans as their sole owner and posts its economic orders. Adding or removing
// a loan, or counting a cancelled one, takes effect at once and then asks for a modifier rebuild,
// because the rebuild scales its loan modifiers by those counts. The const methods leave the
// country as it is and only hand an order to PostCountryCommand.
void CCountry::AddLoan(std::unique_ptr<CLoan> loan) {
    if (!loan) return;
    const SObjectId id = loan->GetObjectId();
    // A default id counts as none, so several loans may carry it; any other id is held once.
    if (id != SObjectId{} && std::any_of(m_loans.begin(), m_loans.end(), [&id](const auto& held) { return held->GetObjectId() == id; })) {
        LOG(LOG_ERROR) << m_tag.GetCode() << " already holds a loan with the id " << id.id << " " << id.type
                       << "; the second is refused" << std::endl;
        // The parameter owns the refused loan, so returning destroys it.
        return;
    }
    m_loans.push_back(std::move(loan));
    RebuildForChangedSource();
}

// Compares addresses, not ids: an equal loan elsewhere is not held.
bool CCountry::HoldsLoan(const CLoan& loan) const {
    return std::any_of(m_loans.begin(), m_loans.end(), [&loan](const auto& held) { return held.get() == &loan; });
}

std::unique_ptr<CLoan> CCountry::RemoveLoan(const CLoan& loan) {
    const auto found =
        std::find_if(m_loans.begin(), m_loans.end(), [&loan](const auto& held) { return held.get() == &loan; });
    if (found == m_loans.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the loan that the caller's
    // reference names.
    std::unique_ptr<CLoan> taken = std::move(*found);
    m_loans.erase(found);
    RebuildForChangedSource();
    return taken;
}

void CCountry::AddCancelledLoan() {
    ++m_cancelledLoans;
    RebuildForChangedSource();
}

void CCountry::TakeBankLoan() const {
    PostCountryCommand(*this, std::make_unique<CTakeBankLoanCommand>(m_tag));
}

void CCountry::PayLoan(const CLoan& loan) const {
    PostCountryCommand(*this, std::make_unique<CPayLoanCommand>(m_tag, &loan));
}

void CCountry::ExtendLoan(const CLoan& loan) const {
    PostCountryCommand(*this, std::make_unique<CExtendLoanCommand>(m_tag, &loan));
}

void CCountry::CancelLoan(const CLoan& loan) const {
    PostCountryCommand(*this, std::make_unique<CCancelLoanCommand>(m_tag, &loan));
}

void CCountry::TakeWarTaxes() const {
    PostCountryCommand(*this, std::make_unique<CTakeWartaxesCommand>(m_tag));
}

void CCountry::ChangeMaintenance(CFixedPoint land, CFixedPoint naval) const {
    PostCountryCommand(*this, std::make_unique<CChangeMaintenanceCommand>(m_tag, land, naval));
}

void CCountry::CreateCenterOfTrade(const CProvince& province) const {
    // The order carries the province's id, whereas the loan orders above are given the loan's
    // address.
    PostCountryCommand(*this, std::make_unique<CCreateCoTCommand>(m_tag, province.GetId()));
}
