// A country's money bookings, its yearly update, the setters that can write a change into its
// history, and the upkeep of its lists.
#include <algorithm>
#include <climits>
#include <memory>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "country/loan.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/staticmodifier.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "history/historyentry.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "sound/sound.h"
#include "application/ingameidler.h"

namespace {

// The income categories that wait in the month's pending income for the sliders; the others go
// straight to the treasury.
bool IsPendingIncome(int32_t category) {
    return (category >= 0 && category <= 5) || category == 11 || category == 12;
}

// The refresh kind of the game screen's views after a change of the state religion.
constexpr int32_t RefreshReligion = 256;
// Leaders active longer than this many whole years leave the list at the start of the game screen.
constexpr int64_t LeaderServiceYears = 25;

// A tradition with its yearly gain, then its decay in one truncated step, within 0..1.000.
CFixedPoint AgeTradition(CFixedPoint tradition, CFixedPoint gain, CFixedPoint decay) {
    const int64_t raised = int64_t{tradition.GetRaw()} + gain.GetRaw();
    const int64_t decayed = raised * (1000 - int64_t{decay.GetRaw()}) / 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(decayed, 0, 1000)));
}

}  // namespace

bool CCountry::IsLocalPlayer() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && m_tag.GetIndex() != 0 && m_tag == state->GetPlayerTag();
}

void CCountry::PlayOnce(const char* sound) {
    const int id = FindSoundId(sound, false);
    if (!GetSound()->IsPlaying(id)) GetSound()->Play(id);
}

void CCountry::AddToTreasury(CFixedPoint amount) {
    const int64_t sum = int64_t{m_treasury.GetRaw()} + amount.GetRaw();
    m_treasury = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void CCountry::AddIncome(int32_t category, CFixedPoint amount) {
    if (category < 0 || category >= CLedger::IncomeCount) {
        LOG(LOG_ERROR) << m_tag.GetCode() << ": income of the unknown ledger category " << category << std::endl;
        return;
    }
    if (IsPendingIncome(category)) m_currentIncome += amount;
    else AddToTreasury(amount);
    m_ledger.AddIncome(category, amount);
    if (IsLocalPlayer()) PlayOnce("moneyin");
}

void CCountry::AddExpense(int32_t category, CFixedPoint amount) {
    if (category < 0 || category >= CLedger::ExpenseCount) {
        LOG(LOG_ERROR) << m_tag.GetCode() << ": expense of the unknown ledger category " << category << std::endl;
        return;
    }
    m_ledger.AddExpense(category, amount);
    // The negation of the lowest value would wrap to itself: the sum is taken in 64 bits instead.
    const int64_t sum = int64_t{m_treasury.GetRaw()} - amount.GetRaw();
    m_treasury = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    if (IsLocalPlayer()) PlayOnce("moneyout");
}

void CCountry::YearlyUpdate() {
    AddIncome(13, GetDirectTaxIncome());
    m_ledger.NewYear();
    m_armyTradition = AgeTradition(m_armyTradition, m_modifier.GetValue(MODIFIER_ARMY_TRADITION),
                                   m_modifier.GetValue(MODIFIER_ARMY_TRADITION_DECAY));
    m_navyTradition = AgeTradition(m_navyTradition, m_modifier.GetValue(MODIFIER_NAVY_TRADITION),
                                   m_modifier.GetValue(MODIFIER_NAVY_TRADITION_DECAY));
}

void CCountry::AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date) {
    const auto& entries = m_history.GetEntries();
    // Only the last entry, and only one that this live history made, takes the change: one handed over
    // by the history database at game start belongs to the loaded history and must not grow. An
    // undated change (on a game date of 1.1.1) is no entry at all.
    if (!entries.empty() && entries.back()->GetDate() == date && !entries.back()->GetEntries().empty() &&
        !m_history.IsSharedChild(entries.size() - 1)) {
        entries.back()->AddEntry(std::move(change));
        return;
    }
    auto entry = std::make_unique<CCountryHistoryEntry>(*this);
    entry->SetDate(date);
    entry->AddEntry(std::move(change));
    m_history.InsertEntry(std::move(entry));
}

namespace {

// Files the change at today's date.
void Record(CCountry& country, std::unique_ptr<CHistoryEntry> change) {
    country.AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
}

template <class Change>
void RecordCulture(CCountry& country, const CCulture& culture) {
    auto change = std::make_unique<Change>(country);
    change->SetCulture(culture);
    Record(country, std::move(change));
}

}  // namespace

void CCountry::SetPrimaryCulture(const CCulture& culture, bool record) {
    m_primaryCulture = &culture;
    NoteDriftFacts();
    if (record) RecordCulture<CCountryPrimaryCultureChange>(*this, culture);
}

void CCountry::AddAcceptedCulture(const CCulture& culture, bool record) {
    m_acceptedCultures.push_back(&culture);
    if (record) RecordCulture<CCountryAddCultureChange>(*this, culture);
}

void CCountry::RemoveAcceptedCulture(const CCulture& culture, bool record) {
    const auto at = std::find(m_acceptedCultures.begin(), m_acceptedCultures.end(), &culture);
    if (at != m_acceptedCultures.end()) m_acceptedCultures.erase(at);
    if (record) RecordCulture<CCountryRemCultureChange>(*this, culture);
}

void CCountry::SetReligion(const CReligion& religion, bool record) {
    m_religion = &religion;
    NoteDriftFacts();
    if (record) {
        auto change = std::make_unique<CCountryReligionChange>(*this);
        change->SetReligion(religion);
        Record(*this, std::move(change));
    }
    // The faith's country modifier and the defender of the faith are sources of the modifier.
    RebuildForChangedSource();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->IsGameStarted() && m_idler) m_idler->RequestRefresh(RefreshReligion, 0);
}

void CCountry::SetCapital(int32_t provinceId, bool record) {
    if (record) {
        auto change = std::make_unique<CCountryCapitalChange>(*this);
        change->SetChangeValue(provinceId);
        Record(*this, std::move(change));
    }
    const CCurrentGameState* state = PeekCurrentGameState();
    const int32_t count = state ? state->GetProvinceCount() : 0;
    m_capitalId = provinceId >= 0 && provinceId < count ? provinceId : 0;
}

void CCountry::SetMonarch(std::unique_ptr<CMonarch> monarch, bool record) {
    if (record && monarch) {
        // The change keeps the monarch; the country refers to it.
        auto change = std::make_unique<CMonarchChange>(*this);
        change->SetMonarch(std::move(monarch));
        SetMonarch(change->GetMonarch());
        Record(*this, std::move(change));
        return;
    }
    m_rulerDate = CZAMDate();
    m_monarch = std::move(monarch);
    m_monarchReference = nullptr;
    CountNewRuler();
}

void CCountry::SetTechnologyGroup(const CTechnologyGroup& group, bool record) {
    m_technologyGroup = &group;
    CNeighbourBonusTable::NoteInputsChanged();
    if (record) {
        auto change = std::make_unique<CTechGroupChange>(*this);
        change->SetTechnologyGroup(group);
        Record(*this, std::move(change));
    }
}

void CCountry::SetGovernment(const CGovernment& government, bool record) {
    m_government = &government;
    if (record) {
        auto change = std::make_unique<CGovernmentChange>(*this);
        change->SetGovernment(government);
        Record(*this, std::move(change));
    }
    RebuildForChangedSource();
}

namespace {

// The date of the first change in the entry (depth first) that starts the monarch's reign; the
// default date when none does.
CZAMDate FindReignStart(const CMonarch& monarch, const CHistoryEntry& entry) {
    // A change's kind is fixed when it is made: only the two kinds' keywords are worth a cast.
    for (const auto& change : entry.GetEntries()) {
        const int32_t type = change->GetType();
        if (type == KEYWORD_MONARCH) {
            if (const auto* ruler = dynamic_cast<const CMonarchChange*>(change.get());
                ruler && &ruler->GetMonarch() == &monarch)
                return change->GetDate();
        } else if (type == KEYWORD_UNION) {
            if (const auto* partner = dynamic_cast<const CUnionMonarchChange*>(change.get());
                partner && partner->GetUnionMonarch() == &monarch)
                return change->GetDate();
        }
    }
    for (const auto& change : entry.GetEntries()) {
        const CZAMDate found = FindReignStart(monarch, *change);
        if (found.GetYear() > 1) return found;
    }
    return CZAMDate();
}

}  // namespace

void CCountry::FindMonarchDate(CZAMDate& out, const CMonarch& monarch, const CHistoryEntry& entry) const {
    // The history database's copies of the countries' histories come with the history loader; until
    // then the country's own history is searched under historical rulers as well.
    out = FindReignStart(monarch, entry);
}

void CCountry::RemoveLeader(const CLeader& leader) {
    const auto at = std::find(m_leaders.begin(), m_leaders.end(), &leader);
    if (at != m_leaders.end()) m_leaders.erase(at);
}

void CCountry::PruneLeaders(const CZAMDate& date) {
    const int64_t year = date.GetYear();
    const CLeader* ownLeader = GetMonarch().GetLeader();
    std::erase_if(m_leaders, [&](const CLeader* leader) {
        const bool veteran = year - leader->GetActivationDate().GetYear() > LeaderServiceYears;
        return (veteran && leader != ownLeader) || leader->GetDeathDate() < date;
    });
}

void CCountry::RemoveLoansFromLender(const CCountryTag& lender) {
    std::erase_if(m_loans, [&lender](const std::unique_ptr<CLoan>& loan) {
        return loan->GetLender().GetIndex() == lender.GetIndex();
    });
}

namespace {

bool HasSubUnitNamed(const std::vector<std::unique_ptr<CUnit>>& units, bool navy, const std::string& name) {
    return std::any_of(units.begin(), units.end(), [&](const std::unique_ptr<CUnit>& unit) {
        if (unit->IsNavy() != navy) return false;
        const auto& subUnits = unit->GetSubUnits();
        return std::any_of(subUnits.begin(), subUnits.end(),
                           [&](const std::unique_ptr<CSubUnit>& subUnit) { return subUnit->GetName() == name; });
    });
}

}  // namespace

bool CCountry::IsRegimentNameUsed(const std::string& name) const {
    return HasSubUnitNamed(m_units, false, name);
}

bool CCountry::IsShipNameUsed(const std::string& name) const {
    return HasSubUnitNamed(m_units, true, name);
}

bool CCountry::IsUnitNameUsed(const std::string& name) const {
    return std::any_of(m_units.begin(), m_units.end(),
                       [&name](const std::unique_ptr<CUnit>& unit) { return unit->GetName() == name; });
}

void CCountry::GetInflationModifierText(std::string& out) const {
    out = m_scaledSources[SCALED_INFLATION].GetValuesText();
}

CFixedPoint CCountry::GetGoldInflation(CFixedPoint& out) const {
    out = CFixedPoint();
    if (GetCurrentGameState().GetGamePlaySettings().GetSetting(6) == 2) return out;
    const int64_t gold = m_ledger.GetThisYearIncome(3).GetRaw();
    const int64_t total = int64_t{m_ledger.GetThisYearIncome(0).GetRaw()} + m_ledger.GetThisYearIncome(1).GetRaw() +
                          gold + m_ledger.GetThisYearIncome(4).GetRaw();
    if (total <= 0) return out;
    const CDefines& defines = CDefines::GetInstance();
    const int64_t excess = gold * 1000 / total - defines.GetEconomy(6).GetRaw();
    if (excess <= 0) return out;
    const int64_t value = excess * defines.GetEconomy(7).GetRaw() / 1000;
    out = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    return out;
}

CFixedPoint CCountry::GetInflationReduction(CFixedPoint& out) const {
    int64_t value = m_modifier.GetValue(MODIFIER_INFLATION_REDUCTION).GetRaw();
    if (!m_controlledProvinces.empty())
        value += int64_t{m_modifier.GetValue(MODIFIER_INFLATION_REDUCTION_LOCAL).GetRaw()} /
                 static_cast<int64_t>(m_controlledProvinces.size());
    out = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    return out;
}

void CCountry::SetLastSendDiplomatDate(int32_t countryIndex, const CZAMDate& date) {
    const CCountryTag tag = CCountryDatabase::GetInstance().GetTagAt(countryIndex);
    if (tag.GetIndex() == 0) return;
    CZAMDate next = date;
    next.AddMonths(1);
    GetRelation(tag).SetLastSendDiplomatDate(next);
}

CDiplomaticAction* CCountry::CreateDiplomaticAction(int32_t type, const CCountryTag& target, int32_t,
                                                    bool flag) const {
    CDiplomaticAction* action = MakeDiplomaticAction(type);
    if (action->IsNull()) return action;
    action->SetActor(m_tag);
    action->SetRecipient(target);
    action->SetValue(flag);
    return action;
}
