// The country's loan list as the economic commands change it.
#include <algorithm>

#include "country/country.h"
#include "country/loan.h"

void CCountry::AddLoan(std::unique_ptr<CLoan> loan) {
    if (loan) m_loans.push_back(std::move(loan));
}

bool CCountry::HoldsLoan(const CLoan& loan) const {
    return std::any_of(m_loans.begin(), m_loans.end(), [&loan](const auto& held) { return held.get() == &loan; });
}

std::unique_ptr<CLoan> CCountry::RemoveLoan(const CLoan& loan) {
    const auto found =
        std::find_if(m_loans.begin(), m_loans.end(), [&loan](const auto& held) { return held.get() == &loan; });
    if (found == m_loans.end()) return nullptr;
    std::unique_ptr<CLoan> taken = std::move(*found);
    m_loans.erase(found);
    return taken;
}
