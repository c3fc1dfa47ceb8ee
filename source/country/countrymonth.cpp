// A country's month: the budget sliders, the month's money (tax, tribute, production, interest,
// salaries, maintenance), the slow values (manpower, prestige, badboy, war exhaustion, inflation,
// pools, relations), the pay-outs and the ledger's new month, and the order a negative treasury calls
// for. Every machine runs it alike; only the authority machine gives the order.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countryorders.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/culture.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/tradegoods.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "military/unit.h"
#include "net/session.h"
#include "random/random.h"

namespace {

// Income and expense categories of the month.
enum : int32_t {
    IncomeTax = 0, IncomeManufactory = 2, IncomeGold = 3, IncomeProduction = 4, IncomeVassal = 5, IncomeLoan = 6,
    IncomeExportDuties = 11
};
enum : int32_t {
    ExpenseLandMaintenance = 0, ExpenseNavalMaintenance = 1, ExpenseInterest = 15, ExpenseCourt = 17,
    ExpenseVassal = 24
};

const CFixedPoint Twelve(12);
const CFixedPoint Two(2);
// The share of its inflation's rise that the computer player takes from a hard difficulty on.
const CFixedPoint ComputerInflationShare(0.33f);

// value / Two, by a divisor the compiler knows: the pass over every pair halves each pair's drift.
CFixedPoint Half(CFixedPoint value) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{value.GetRaw()} * 1000 / 2000));
}

CFixedPoint Times(CFixedPoint a, CFixedPoint b) {
    CFixedPoint out;
    a.Multiply(b, out);
    return out;
}

CFixedPoint Clamped(int64_t raw, int64_t low, int64_t high) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp(raw, low, high)));
}

// The machine's session when it holds the authority; none otherwise.
CSession* AuthoritySession(const CZAMIdler* idler) {
    CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative() ? session : nullptr;
}

// The entries of a country's mirror of its statuses read at once by the passes that look for the
// few statuses holding a kind of slot, and the union of those entries (their bits read as words).
constexpr size_t MirrorBlock = 16;
uint16_t UnionOfBlock(const uint16_t* first) {
    std::array<uint64_t, MirrorBlock * sizeof(uint16_t) / sizeof(uint64_t)> words;
    std::memcpy(words.data(), first, sizeof(words));
    uint64_t any = 0;
    for (const uint64_t word : words) any |= word;
    any |= any >> 32;
    any |= any >> 16;
    return static_cast<uint16_t>(any);
}

// The tags that never borrow nor go bankrupt.
bool IsSpecialTag(const CCountryTag& tag) { return tag.IsRebels() || tag.IsNatives() || tag.IsPirates(); }

// The sliders from index 1 that are blocked give their share to the treasury slider.
void GiveBlockedSharesToTreasury(const std::vector<std::unique_ptr<CDistributionSetting>>& sliders) {
    if (sliders.empty()) return;
    for (size_t index = 1; index < sliders.size(); ++index) {
        CDistributionSetting& slider = *sliders[index];
        if (!slider.IsBlocked()) continue;
        sliders[0]->SetValue(sliders[0]->GetValue() + slider.GetValue());
        slider.SetValue(CFixedPoint());
    }
}

// Each share within 0 and what the earlier ones left of 1.000.
void ClampShares(const std::vector<std::unique_ptr<CDistributionSetting>>& sliders) {
    int64_t total = 0;
    for (const auto& slider : sliders) {
        const int64_t share = std::clamp<int64_t>(slider->GetValue().GetRaw(), 0, std::max<int64_t>(0, 1000 - total));
        slider->SetValue(CFixedPoint::FromRaw(static_cast<int32_t>(share)));
        total += share;
    }
}

// On the authority machine, for a country with land: a negative treasury after January calls for a
// bank loan, or for bankruptcy once no bank will lend.
void OrderForNegativeTreasury(const CCountry& country) {
    if (!AuthoritySession(country.GetIdler()) || country.GetOwnedProvinces().empty()) return;
    const bool scope = GetRandomScopeFlag();
    SetRandomScopeFlag(true);
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    if (treasury < CFixedPoint() && !IsSpecialTag(country.GetTag()) &&
        GetCurrentGameState().GetCurrentDate().GetMonth() != 0) {
        PostEconomicOrder(country, {country.CanTakeBankLoan() ? EEconomicOrder::TakeBankLoan : EEconomicOrder::GoBankrupt});
    }
    SetRandomScopeFlag(scope);
}

// Toward every country with land, itself included: half the month's drift of the relation value, the
// relations that ran out ended, and an open market with one of the same state religion.
[[gnu::flatten]] void UpdateMonthlyRelations(CCountry& country) {
    country.StepMonthlyRelations(country.GetMonthlyDriftBasis());
}

}  // namespace

CFixedPoint CCountry::GetTreasuryInflation(CFixedPoint& out) const {
    const int32_t setting = GetCurrentGameState().GetGamePlaySettings().GetSetting(6);
    out = setting == 1 || setting == 2 ? CFixedPoint() : GetTreasurySliderShare();
    return out;
}

void CCountry::CollectProductionIncome() {
    const CCurrentGameState& game = GetCurrentGameState();
    // Booking income changes no province's control: the list is walked in place. The provinces lie
    // apart in memory: each one's facts are asked for four provinces ahead, its combined modifier's
    // values and its building slots, which those facts lead to, two ahead (only ids of provinces are
    // asked ahead: the map answers any other with a log line).
    const int32_t provinces = game.GetProvinceCount();
    const auto ahead = [&](size_t at) -> const CProvince* {
        const int32_t id = at < m_controlledProvinces.size() ? m_controlledProvinces[at] : 0;
        return id > 0 && id < provinces ? game.GetProvince(id) : nullptr;
    };
    // Each province's twelfth is cut to a thousandth on its own, as its own booking cut it; the sums,
    // which wrap as the bookings' totals do, are booked once each after the walk.
    CFixedPoint production;
    CFixedPoint gold;
    CFixedPoint manufactories;
    bool any = false;
    for (size_t at = 0; at < m_controlledProvinces.size(); ++at) {
        if (const CProvince* far = ahead(at + 4)) far->PrefetchOwnerWalk();
        if (const CProvince* near = ahead(at + 2)) near->PrefetchOwnerWalkHeap();
        const CProvince* province = game.GetProvince(m_controlledProvinces[at]);
        if (!province) continue;
        (province->GetTradeGoods().IsGoldType() ? gold : production) += province->GetProductionIncome() / Twelve;
        manufactories += province->GetManufactoryIncome() / Twelve;
        any = true;
    }
    if (!any) return;
    AddIncome(IncomeProduction, production);
    AddIncome(IncomeGold, gold);
    AddIncome(IncomeManufactory, manufactories);
}

// The war subsidies of the month: the payer books the monthly amount as an expense, the receiver gets
// it in its treasury. The amount is whole ducats, held within the fixed-point range (a negative one
// pays nothing).
void CCountry::PaySubsidies() {
    constexpr int32_t IncomeSubsidies = 9;
    constexpr int32_t ExpenseSubsidies = 23;
    // Most statuses hold none: the mirror of the slots is asked before a status is read, a block of
    // its entries at once first (none of a block may hold subsidies unless their union may).
    const size_t count = m_relationSlots.size();
    for (size_t start = 0; start < count; start += MirrorBlock) {
        const size_t end = std::min(count, start + MirrorBlock);
        if (end - start == MirrorBlock && !CDiplomacyStatus::MayMirrorSubsidies(UnionOfBlock(&m_relationSlots[start])))
            continue;
        for (size_t position = start; position < end; ++position) {
            if (!CDiplomacyStatus::MayMirrorSubsidies(m_relationSlots[position])) continue;
            const CSubsidies* subsidy = m_relations[position].GetSubsidies();
            if (!subsidy) continue;
            const CFixedPoint amount = Clamped(int64_t{subsidy->GetAmount()} * 1000, 0, INT32_MAX);
            if (subsidy->GetFirst() == m_tag) AddExpense(ExpenseSubsidies, amount);
            else AddIncome(IncomeSubsidies, amount);
        }
    }
}

namespace {

// What the other's religion gives the drift: less outside the group and outside the religion, and
// a 40th of the country's tolerance of it.
int64_t ReligionTerm(const CCountry& country, const CCountry::SRelationDriftBasis& basis, const CReligion& religion) {
    int64_t term = 0;
    if (basis.religionGroup != &religion.GetGroup()) term -= 50;
    if (basis.religion != &religion) term -= 50;
    CFixedPoint tolerance;
    country.GetTolerance(religion).Multiply(CFixedPoint::FromRaw(25), tolerance);
    return term + tolerance.GetRaw();
}

}  // namespace

CCountry::SRelationDriftBasis CCountry::GetMonthlyDriftBasis() const {
    SRelationDriftBasis basis = GetRelationDriftBasis();
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    basis.religionTerms.resize(static_cast<size_t>(std::max(religions.GetReligionCount(), 0)));
    for (size_t index = 0; index < basis.religionTerms.size(); ++index) {
        const CReligion& religion = religions.GetReligion(static_cast<int32_t>(index));
        const int64_t term = ReligionTerm(*this, basis, religion);
        basis.religionTerms[index] = {&religion, term, basis.badboyTerm + term};
    }
    return basis;
}

namespace {

// The value after a step of the drift (a raw amount within 32 bits): half the drift, cut toward 0 as
// Half cuts it, added, and the sum held to the value's bounds, as ChangeRelationValue holds it.
CFixedPoint SteppedValue(CFixedPoint value, int64_t drift) {
    constexpr int64_t bound = CDiplomacyStatus::MaxValue;
    const int64_t sum = int64_t{value.GetRaw()} + drift / 2;
    // A sum within the bounds, nearly every one, is told by one comparison.
    if (static_cast<uint64_t>(sum + bound) <= static_cast<uint64_t>(2 * bound)) [[likely]]
        return CFixedPoint::FromRaw(static_cast<int32_t>(sum));
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(sum, -bound, bound)));
}

}  // namespace

[[gnu::always_inline]] inline int64_t CCountry::GetTiesTerm(uint32_t ties) {
    // What each set of ties gives, the sum of its ties' terms.
    static constexpr std::array<int16_t, 128> TieTerms = [] {
        constexpr std::array<std::pair<uint32_t, int16_t>, 7> terms = {{{TieRoyalMarriage, 250}, {TieDependency, 250},
                                                                        {TieTradeRefusal, -100}, {TieWar, -100},
                                                                        {TieGuarantee, 80}, {TieTradeAgreement, 50},
                                                                        {TieMilitaryAccess, 25}}};
        std::array<int16_t, 128> sums{};
        for (uint32_t set = 0; set < sums.size(); ++set)
            for (const auto& [tie, term] : terms)
                if (set & tie) sums[set] = static_cast<int16_t>(sums[set] + term);
        return sums;
    }();
    static_assert(TieMilitaryAccess < 128, "every tie has its bit in the table's index");
    return TieTerms[ties & 127];
}

[[gnu::always_inline]] inline int64_t CCountry::GetHeldDriftTerms(int64_t badboyTerm, uint32_t ties, bool bordersAtPeace,
                                                                  int64_t religionTerm, bool sameCultureGroup,
                                                                  int32_t prestigeTenth, CFixedPoint value) {
    int64_t change = badboyTerm + GetTiesTerm(ties) + religionTerm;
    if (bordersAtPeace) change += 50;
    if (sameCultureGroup) change += 10;
    // A tenth of the other's prestige, cut toward 0 (its product with 0.100), which the other keeps.
    change += prestigeTenth;
    // No more than 0 above a value of 100.
    return std::clamp<int64_t>(change, -417, value > CFixedPoint(100) ? 0 : 417);
}

// Used only in this file (the status's overload below and the month's step): made in place in each, so
// that the step over every pair calls nothing for the drift.
[[gnu::always_inline]] inline CFixedPoint CCountry::GetMonthlyRelationChange(const SRelationDriftBasis& basis,
                                                                            const CCountry& otherCountry,
                                                                            uint32_t ties, CFixedPoint value) const {
    const CCountry* other = &otherCountry;
    if (other == this) return CFixedPoint();
    const CCountryTag& tag = other->GetTag();
    const CReligion& otherReligion = other->GetReligion();
    const SDriftFacts& facts = other->m_driftFacts;
    const auto religion = static_cast<size_t>(facts.religionIndex);
    const int64_t religionTerm = religion < basis.religionTerms.size() && basis.religionTerms[religion].religion == &otherReligion
                                     ? basis.religionTerms[religion].term
                                     : ReligionTerm(*this, basis, otherReligion);
    int64_t change = GetHeldDriftTerms(basis.badboyTerm, ties, IsNeighbour(tag.GetIndex()) && !basis.atWar && !other->IsAtWar(),
                                       religionTerm, basis.cultureGroup == facts.cultureGroup, facts.prestigeTenth,
                                       value);
    // The ties first: they are rarer than the computer's control, and neither test changes anything.
    if ((m_overlord == tag || other->GetOverlord() == m_tag) && GetCurrentGameState().IsAIControlled(m_tag) &&
        GetCurrentGameState().IsAIControlled(tag))
        change = std::max<int64_t>(change + 2000, 2000);
    return Clamped(change, INT32_MIN, INT32_MAX);
}

CFixedPoint CCountry::GetMonthlyRelationChange(const SRelationDriftBasis& basis, const CCountry& otherCountry,
                                               const CDiplomacyStatus& status) const {
    if (&otherCountry == this) return CFixedPoint();
    return GetMonthlyRelationChange(basis, otherCountry, GetRelationTies(status), status.GetValue());
}

[[gnu::always_inline]] inline bool CCountry::StepRelationInPlace(const SRelationDriftBasis& basis, const CCountry& other,
                                                                 CCountry& target, size_t position,
                                                                 size_t ownPosition, SDiplomacyStatusCell& cell) {
    const uint16_t bits = m_relationSlots[position];
    const uint32_t ties = CDiplomacyStatus::MayMirrorDriftTies(bits) ? GetRelationTies(m_relations[position])
                          : CDiplomacyStatus::MirrorsTradeRefusal(bits) ? uint32_t{TieTradeRefusal}
                                                                        : 0;
    // The value both sides take.
    const CFixedPoint value = SteppedValue(cell.value, GetMonthlyRelationChange(basis, target, ties, cell.value).GetRaw());
    bool calledOut = false;
    if (CDiplomacyStatus::MirrorsChanged(bits)) {
        cell.value = value;
    } else {
        m_relations[position].SetValue(value);
        calledOut = true;
    }
    if (CDiplomacyStatus::MirrorsChanged(target.m_relationSlots[ownPosition])) {
        target.m_relationCells[ownPosition].value = value;
    } else {
        target.m_relations[ownPosition].SetValue(value);
        calledOut = true;
    }
    if (CDiplomacyStatus::MayMirrorExpiringRelations(m_relationSlots[position])) {
        m_relations[position].CheckExpiredRelations();
        calledOut = true;
    }
    if (&other.GetReligion() == &GetReligion() &&
        !CDiplomacyStatus::HasOpenMarket(m_relationSlots[position], m_relationCells[position], m_relations[position])) {
        CCurrentGameState& state = GetCurrentGameState();
        state.GetDiplomacy().AddRelation(std::make_shared<COpenMarket>(m_tag, other.m_tag, state.GetCurrentDate()));
        calledOut = true;
    }
    return calledOut;
}

void CCountry::StepMonthlyRelation(const SRelationDriftBasis& basis, const CCountry& other) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag tag = other.GetTag();
    // The tag's country is the one the drift and the change concern (after a change of tags it need
    // not be `other`).
    CCountry* target = tag.GetIndex() > 0 ? countries.GetCountry(tag.GetIndex()) : nullptr;
    const auto position = static_cast<size_t>(tag.GetIndex());
    const auto ownPosition = static_cast<size_t>(m_tag.GetIndex());
    // Both statuses found in place by their tags (as GetRelation finds them): the values are read and
    // written in the tables, a status only for the ties the mirror tells of, or to set its changed
    // mark where the mirror shows it clear.
    if (target && target != this && m_tag.GetIndex() >= 0 && position < m_relationSlots.size() &&
        CDiplomacyStatus::IsMirrorTagged(m_relationSlots[position]) && ownPosition < target->m_relationSlots.size() &&
        CDiplomacyStatus::IsMirrorTagged(target->m_relationSlots[ownPosition])) {
        StepRelationInPlace(basis, other, *target, position, ownPosition, m_relationCells[position]);
        return;
    }
    // The status is fetched once for the drift, the change and the expiry.
    CDiplomacyStatus& status = GetRelation(tag);
    const CFixedPoint drift = target && target != this ? GetMonthlyRelationChange(basis, *target, status) : CFixedPoint();
    ChangeRelationValue(status, target, Half(drift));
    status.CheckExpiredRelations();
    if (&other.GetReligion() == &GetReligion() && !status.HasOpenMarket())
        state.GetDiplomacy().AddRelation(std::make_shared<COpenMarket>(m_tag, tag, state.GetCurrentDate()));
}

// The steps of a run of pairs that only set the two values (both statuses tagged and marked changed,
// the own one with no tie the drift asks of and nothing that may run out; the other's religion set and
// its term in the basis; not a subject and its overlord; of another religion, or their open market
// seen lasting), from what they read of this country taken at the run's start: a run changes none of
// it. Ends at the first pair that asks for more, which the walk steps, and gives its index; the walk
// ends each run before this country's overlord, so that only the other's overlord is asked here. A
// function of its own, called once a run and calling nothing, so that what the run holds of this
// country stays in registers.
int32_t CCountry::StepRelationValues(const SRelationDriftBasis& basis, const std::unique_ptr<CCountry>* table,
                                     int32_t index, int32_t end) {
    const int32_t own = m_tag.GetIndex();
    const auto ownPosition = static_cast<size_t>(own);
    const uint16_t* slots = m_relationSlots.data();
    SDiplomacyStatusCell* cells = m_relationCells.data();
    const CCultureGroup* cultureGroup = basis.cultureGroup;
    const SReligionTerm* religionTerms = basis.religionTerms.data();
    const size_t religionCount = basis.religionTerms.size();
    const uint8_t* neighbours = m_neighbourFlags.data();
    const CReligion* religion = &GetReligion();
    // The other country's entry toward this one lies this many bytes into its mirror, which holds it
    // when it is longer than that.
    const size_t ownSlotBytes = ownPosition * sizeof(uint16_t);
    // The steps up to a place: first those the table of neighbours reaches, then, with no border, the
    // rest (no border is at peace while this country is at war either). False where a pair asks for
    // more.
    const auto stepTo = [&](auto bordersKnown, int32_t to) {
        for (; index < to; ++index) {
            CCountry* other = table[index].get();
            if (!other || other->m_ownedProvinces.empty()) continue;
            const auto position = static_cast<size_t>(index);
            const uint16_t bits = slots[position];
            const CReligion* otherReligion = other->m_religion;
            const SDriftFacts& facts = other->m_driftFacts;
            const auto religionIndex = static_cast<size_t>(facts.religionIndex);
            // The basis's religions are the database's: a country without a religion ends the run.
            if (other->m_tag.GetIndex() != index || !CDiplomacyStatus::MirrorsValueOnlyStep(bits) ||
                other->m_relationSlots.size() * sizeof(uint16_t) <= ownSlotBytes ||
                !CDiplomacyStatus::MirrorsTaggedChanged(other->m_relationSlots[ownPosition]) ||
                other->m_overlord.GetIndex() == own || religionIndex >= religionCount ||
                religionTerms[religionIndex].religion != otherReligion)
                return false;
            SDiplomacyStatusCell& cell = cells[position];
            if (otherReligion == religion &&
                !CDiplomacyStatus::MirrorsOpenMarketSeen(bits, cell, CDiplomacyStatus::GetOpenMarketSighting()))
                return false;
            const bool bordersAtPeace = bordersKnown && neighbours[position] != 0 && !other->m_atWar;
            // The basis's badboy term comes with the religion's, and the one tie a run may meet, a trade
            // refusal, is added with them: a term the compiler knows.
            const int64_t drift = GetHeldDriftTerms(
                CDiplomacyStatus::MirrorsTradeRefusal(bits) ? GetTiesTerm(TieTradeRefusal) : 0, 0, bordersAtPeace,
                religionTerms[religionIndex].withBadboy, cultureGroup == facts.cultureGroup, facts.prestigeTenth,
                cell.value);
            const CFixedPoint value = SteppedValue(cell.value, drift);
            cell.value = value;
            other->m_relationCells[ownPosition].value = value;
        }
        return true;
    };
    const size_t neighbourCount = basis.atWar ? 0 : m_neighbourFlags.size();
    const auto bordersEnd = static_cast<int32_t>(std::clamp<size_t>(neighbourCount, static_cast<size_t>(index),
                                                                     static_cast<size_t>(end)));
    if (stepTo(std::true_type{}, bordersEnd)) stepTo(std::false_type{}, end);
    return index;
}

void CCountry::StepMonthlyRelations(const SRelationDriftBasis& basis) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Each step reads this country's entries of its table of values and of the mirror (in order), the
    // other country's fields and its entries toward this one; the status only where the mirror tells of
    // a tie. Nothing is asked for ahead: after the first countries' walks of the month these are at
    // hand, and the requests, with the reads of the countries ahead that they take, cost the walk more
    // than they saved.
    const int32_t own = m_tag.GetIndex();
    const auto ownPosition = static_cast<size_t>(own);
    // The countries and this country's tables, held while the steps only write the tables' entries:
    // taken anew after a step that calls out (a status's setter, an expiry, a new open market, the
    // general step), which may change more.
    const std::unique_ptr<CCountry>* table = nullptr;
    int32_t count = 0;
    const uint16_t* slots = nullptr;
    SDiplomacyStatusCell* cells = nullptr;
    size_t slotCount = 0;
    const auto takeTables = [&] {
        table = countries.GetCountries().data();
        count = countries.GetCount();
        slots = m_relationSlots.data();
        cells = m_relationCells.data();
        slotCount = own < 0 ? 0 : std::min(m_relationSlots.size(), m_relationCells.size());
    };
    takeTables();
    // The steps of a run of pairs that only set the two values, from its first place: a run starts past
    // the first place and ends before this country's own, before its overlord's (the pair of a subject
    // and its overlord asks for more) and at the end of its tables. Gives the index where the run
    // ended, or the count.
    const auto stepValues = [&](int32_t index) {
        if (index == 0) return index;
        int32_t last = std::min(index <= own ? own : count, count);
        if (const int32_t overlord = m_overlord.GetIndex(); index <= overlord) last = std::min(last, overlord);
        const auto end = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(last), slotCount));
        return index < end ? StepRelationValues(basis, table, index, end) : index;
    };
    for (int32_t index = 0; (index = stepValues(index)) < count; ++index) {
        CCountry* other = table[index].get();
        if (!other || other->m_ownedProvinces.empty()) continue;
        // The step in place when the other is its tag's country (the drift and the change concern the
        // tag's country) and both statuses are found by their tags in the mirrors; otherwise the general
        // step.
        const auto position = static_cast<size_t>(other->m_tag.GetIndex());
        if (position != static_cast<size_t>(index) || index == 0 || other == this || position >= slotCount ||
            !CDiplomacyStatus::IsMirrorTagged(slots[position]) || ownPosition >= other->m_relationSlots.size() ||
            !CDiplomacyStatus::IsMirrorTagged(other->m_relationSlots[ownPosition])) {
            StepMonthlyRelation(basis, *other);
            takeTables();
            continue;
        }
        if (StepRelationInPlace(basis, *other, *other, position, ownPosition, cells[position])) takeTables();
    }
}

void CCountry::MonthlyUpdate() {
    {
        // The step's changes to prestige, badboy, war exhaustion, inflation and the loans reach the
        // modifier at its end (within the game's monthly pass, at the pass's end).
        const CDeferredCountryRebuilds deferred(GetCurrentGameState());
        MonthlySteps();
    }
    RebuildForChangedSource();
}

void CCountry::MonthlySteps() {
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate today = game.GetCurrentDate();
    const CGamePlaySettings& settings = game.GetGamePlaySettings();

    GiveBlockedSharesToTreasury(m_distribution);
    ClampShares(m_distribution);
    UpdateAcceptedCultures(false);
    UpdateCores(false);

    // The computer player researches every table whose next level's time has come.
    if (game.IsAIControlled(m_tag)) {
        const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
        const int32_t tables = technology.GetTableCount();
        // Today's year, worked out of the date once for the tables.
        const int32_t year = today.GetYear();
        for (int32_t index = 0; index < tables && 2 + static_cast<size_t>(index) < m_distribution.size(); ++index) {
            const CTechnologyTable& table = technology.GetTable(index);
            const int32_t next = m_technologyStatus->GetTableEntry(table) + 1;
            if (next >= table.GetLevelCount()) continue;
            if (table.GetTechnology(next).GetAverageYear() - year > 0) continue;
            const CFixedPoint amount = Times(Times(m_estimatedMonthlyIncome, GetTechnologyGroup().GetValue()),
                                             CFixedPoint(1) / CFixedPoint(tables));
            CDistributionSetting& slider = *m_distribution[2 + static_cast<size_t>(index)];
            const CFixedPoint share = slider.GetValue();
            slider.SetValue(CFixedPoint(1));
            slider.PayOut(amount);
            slider.SetValue(share);
        }
    }

    PaySubsidies();

    UpdateTriggeredModifiers();
    RecalculateModifier();
    UpdateMaxManpower();
    UpdateBlockadeShare();

    // Tax, half of it to the overlord of a vassal; the tribute of the vassals.
    const CFixedPoint tax = GetYearlyTaxIncome() / Twelve;
    if (m_overlord.IsValid() && m_isVassal) AddExpense(ExpenseVassal, tax / Two);
    AddIncome(IncomeTax, tax);
    for (const CCountryTag& tag : std::vector<CCountryTag>(m_vassals)) {
        if (const CCountry* vassal = game.GetCountry(tag))
            AddIncome(IncomeVassal, vassal->GetYearlyTaxIncome() / Twelve / Two);
    }
    CollectProductionIncome();
    // Export duties of the owned land.
    int64_t duties = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = game.GetProvince(id)) duties += province->GetExportDuties().GetRaw();
    AddIncome(IncomeExportDuties, Clamped(duties, INT32_MIN, INT32_MAX) / Twelve);

    // Manpower grows up to its maximum and is never cut back here.
    CFixedPoint gain;
    GetMonthlyManpowerGain(gain);
    const int64_t room = int64_t{m_maxManpower.GetRaw()} - m_manpower.GetRaw();
    const int64_t added = std::min<int64_t>(gain.GetRaw(), room);
    if (added > 0) m_manpower = Clamped(m_manpower.GetRaw() + added, 0, INT32_MAX);

    const int64_t decay = (m_modifier.GetValue(MODIFIER_PRESTIGE_DECAY) / Twelve).GetRaw();
    m_prestige = Clamped(int64_t{m_prestige.GetRaw()} * (1000 - decay) / 1000, INT32_MIN, INT32_MAX);
    NoteDriftFacts();
    ChangePrestige(m_modifier.GetValue(MODIFIER_PRESTIGE) / Twelve);
    m_badboy = Clamped(int64_t{m_badboy.GetRaw()} + (m_modifier.GetValue(MODIFIER_BADBOY) / Twelve).GetRaw(), 0,
                       INT32_MAX);
    const int64_t exhaustion = std::max<int64_t>(
        0, int64_t{m_warExhaustion.GetRaw()} + m_modifier.GetValue(MODIFIER_WAR_EXHAUSTION).GetRaw());
    m_warExhaustion = Clamped(std::min<int64_t>(exhaustion, m_modifier.GetValue(MODIFIER_MAX_WAR_EXHAUSTION).GetRaw()),
                              INT32_MIN, INT32_MAX);

    // Inflation: the treasury slider and gold raise it, the reductions lower it.
    CFixedPoint term;
    CFixedPoint rise = GetTreasuryInflation(term) / Twelve + GetGoldInflation(term) / Twelve;
    if (game.IsAIControlled(m_tag) && settings.GetSetting(8) >= 2) rise = Times(rise, ComputerInflationShare);
    const int64_t inflation = int64_t{m_inflation.GetRaw()} + rise.GetRaw() -
                              (GetInflationReduction(term) / Twelve).GetRaw();
    m_inflation = settings.GetSetting(6) == 2 ? CFixedPoint() : Clamped(inflation, 0, COUNTRY_INFLATION_MAXIMUM);

    // Interest: the yearly rate over 1200.000, cut to a thousandth, times the amount.
    if (!m_loans.empty()) {
        const CFixedPoint divisor = Times(CFixedPoint(100), Twelve);
        for (const auto& loan : m_loans) {
            const CFixedPoint interest = Times(CFixedPoint(loan->GetInterest()) / divisor, CFixedPoint(loan->GetAmount()));
            AddExpense(ExpenseInterest, interest);
            if (loan->IsBankLoan()) continue;
            if (CCountry* lender = game.GetCountry(loan->GetLender())) lender->AddIncome(IncomeLoan, interest);
        }
    }

    // Advisors leave or are paid.
    std::vector<CAdvisor*> advisors;
    for (auto* node = m_advisors.GetHead(); node; node = node->next)
        if (!node->removed) advisors.push_back(node->value);
    for (CAdvisor* advisor : advisors) {
        if (advisor->IsDead(today)) {
            RemoveAdvisor(*advisor);
            advisor->AnnounceDeath(m_tag);
        } else {
            AddExpense(ExpenseCourt, advisor->GetSalary(m_tag));
        }
    }
    AddExpense(ExpenseLandMaintenance, GetLandMaintenanceCost(m_landMaintenance));
    AddExpense(ExpenseNavalMaintenance, GetNavalMaintenanceCost(m_navalMaintenance));

    // The pending income is spent through the sliders.
    m_estimatedMonthlyIncome = std::max(m_currentIncome, CFixedPoint::FromRaw(1));
    const int32_t spriteLevel = m_technologyStatus->GetSpriteLevel();
    int64_t paid = 0;
    for (const auto& slider : m_distribution) paid += slider->PayOut(m_currentIncome).GetRaw();
    AddToTreasury(Clamped(paid, INT32_MIN, INT32_MAX));
    m_currentIncome = CFixedPoint();
    m_ledger.NewMonth();
    if (m_technologyStatus->GetSpriteLevel() > spriteLevel)
        for (const auto& unit : m_units) unit->RequestModelRefresh();

    OrderForNegativeTreasury(*this);

    // The pools in their order, each from its modifier (whose types lie in another order).
    constexpr int32_t poolModifiers[POOL_COUNT] = {MODIFIER_COLONISTS, MODIFIER_MERCHANTS, MODIFIER_MISSIONARIES,
                                                   MODIFIER_SPIES, MODIFIER_DIPLOMATS};
    for (int32_t pool = 0; pool < POOL_COUNT; ++pool) AddToPool(pool, m_modifier.GetValue(poolModifiers[pool]) / Twelve);
    UpdateMonthlyRelations(*this);
    // Each unit's month, in list order; as in the daily walk, only the units the walk started with.
    ForEachUnitFetchedAhead(m_units, [](CUnit& unit) { unit.MonthlyUpdate(); });
    CRevoltManager::GetInstance().CheckRevolts(*this);
    GiveBlockedSharesToTreasury(m_distribution);
}

