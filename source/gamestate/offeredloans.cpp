// The loan objects of offers not answered yet, kept by the game state and saved with it, and their lapse.
#include <algorithm>

#include "country/country.h"
#include "diplomacy/offerloan.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

CLoan& CCurrentGameState::AdoptOfferedLoan(std::unique_ptr<CLoan> loan) {
    m_offeredLoans.push_back(std::move(loan));
    return *m_offeredLoans.back();
}

bool CCurrentGameState::IsOfferedLoan(const CLoan& loan) const {
    return std::any_of(m_offeredLoans.begin(), m_offeredLoans.end(),
                       [&loan](const std::unique_ptr<CLoan>& held) { return held.get() == &loan; });
}

std::unique_ptr<CLoan> CCurrentGameState::TakeOfferedLoan(const CLoan& loan) {
    const auto found = std::find_if(m_offeredLoans.begin(), m_offeredLoans.end(),
                                    [&loan](const std::unique_ptr<CLoan>& held) { return held.get() == &loan; });
    if (found == m_offeredLoans.end()) return nullptr;
    std::unique_ptr<CLoan> taken = std::move(*found);
    m_offeredLoans.erase(found);
    return taken;
}

void CCurrentGameState::WriteOfferedLoans(CWriter& writer) const {
    for (const auto& loan : m_offeredLoans) writer.WriteObject(KEYWORD_OFFERLOAN, *loan);
}

// A loan whose id another object holds is refused (the loan reads so itself), and so is one without an
// id: no answer could name it.
void CCurrentGameState::ReadOfferedLoan(CReader& reader) {
    auto loan = std::make_unique<CLoan>();
    reader.ReadBlock(*loan);
    if (loan->IsRefused() || !loan->IsRegistered()) {
        LOG(LOG_ERROR) << "Saved game: an offered loan without an id of its own at line " << reader.GetLine()
                       << " is dropped" << std::endl;
        return;
    }
    AdoptOfferedLoan(std::move(loan));
}

void CCurrentGameState::LapseLoanOffers() {
    if (m_offeredLoans.empty()) return;
    const CZAMDate& today = GetCurrentDate();
    for (CCountry* country : m_countries) {
        // A human answers through a dialog and keeps the offer as long as the game runs: only a
        // computer player's offers lapse (the controllers are alike on every machine).
        if (!country || !IsAIControlled(country->GetTag())) continue;
        std::vector<std::shared_ptr<const CDiplomaticAction>> lapsed;
        for (const CCountry::SDiplomaticOffer& offer : country->GetDiplomaticOffers()) {
            if (offer.type != KEYWORD_OFFERLOAN || !offer.terms) continue;
            CZAMDate lapse = offer.date;
            lapse.AddDays(CDiplomaticAction::LifeDays);
            if (lapse < today) lapsed.push_back(offer.terms);
        }
        for (const std::shared_ptr<const CDiplomaticAction>& terms : lapsed) {
            country->RemoveDiplomaticOffer(*terms);
            country->RemoveDiplomaticActions(*terms);
            const auto* loanOffer = dynamic_cast<const COfferLoan*>(terms.get());
            const CLoan* loan = loanOffer ? loanOffer->FindLoan() : nullptr;
            if (loan && loan->GetLender() == loanOffer->GetActor()) TakeOfferedLoan(*loan);
        }
    }
}
