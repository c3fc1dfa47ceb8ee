// Relations between two countries and their entry into the statuses.
#include "diplomacy/relation.h"

#include "country/country.h"

namespace {

// The statuses of the two countries toward each other; none for a side without a country.
CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& toward) {
    CCountry* country = from.GetCountry();
    return country ? &country->GetRelation(toward) : nullptr;
}

// Puts the relation (or none) into the slot of its kind.
void Enter(CDiplomacyStatus& status, int32_t kind, const std::shared_ptr<const CRelation>& relation) {
    switch (kind) {
        case RELATION_ALLIANCE: status.SetAlliance(relation); break;
        case RELATION_UNION:
        case RELATION_VASSAL: status.SetDependency(relation); break;
        case RELATION_ROYAL_MARRIAGE: status.SetRoyalMarriage(relation); break;
        case RELATION_GUARANTEE: status.SetGuarantee(relation); break;
        case RELATION_TRADE_AGREEMENT: status.SetTradeAgreement(relation); break;
        default: break;
    }
}

}  // namespace

void CRelation::Apply() {
    const std::shared_ptr<const CRelation> self = shared_from_this();
    if (m_kind == RELATION_CASUS_BELLI) {
        if (CDiplomacyStatus* status = StatusOf(m_first, m_second)) status->AddCasusBelli(self);
        return;
    }
    if (CDiplomacyStatus* status = StatusOf(m_first, m_second)) Enter(*status, m_kind, self);
    if (CDiplomacyStatus* status = StatusOf(m_second, m_first)) Enter(*status, m_kind, self);
}

void CRelation::Remove() {
    if (m_kind == RELATION_CASUS_BELLI) {
        if (CDiplomacyStatus* status = StatusOf(m_first, m_second)) status->RemoveCasusBelli(*this);
        return;
    }
    // Only a slot that holds this relation is cleared.
    for (CDiplomacyStatus* status : {StatusOf(m_first, m_second), StatusOf(m_second, m_first)}) {
        if (status && status->GetLinked(m_kind) == this) Enter(*status, m_kind, nullptr);
    }
}

CZAMDate CCasusBelli::GetEndDate() const {
    CZAMDate end = GetStartDate();
    end.AddDays(DurationDays);
    return end;
}
