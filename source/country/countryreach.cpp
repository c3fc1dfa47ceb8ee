// What a country may reach and do: its monthly manpower gain, the computer player's estimates of its
// worths and economy, whether two provinces connect by land, occupied provinces returned, its pending
// diplomatic actions, the hand-over to another tag, and the checks others ask of it before they act
// (moving the capital, defender of the faith, policy change, bankruptcy).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/construction.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "military/unit.h"

namespace {
// The years a bankruptcy lasts.
constexpr int32_t DEFINE_BANKRUPTCY_YEARS = 8;
}  // namespace

// The date moves on by the defined number of years, keeping month and day. The last day still
// counts as bankrupt, because only a later date ends the period.
bool CCountry::IsBankrupt() const {
    // Whole years of 365 days, a year being a change of the year number; a period beyond the date's
    // range ends at its last year.
    CZAMDate until = m_lastBankrupt;
    // The sum is made in 64 bits so that it can't overflow before the clamp brings it into the
    // date's range.
    const int64_t year = int64_t{until.GetYear()} + CDefines::GetInstance().GetEconomy(DEFINE_BANKRUPTCY_YEARS).ToInt();
    until.SetYear(static_cast<int32_t>(std::clamp<int64_t>(year, -CZAMDate::MaxYear, CZAMDate::MaxYear)));
    return !(GetCurrentGameState().GetCurrentDate() > until);
}

namespace {

constexpr int32_t DEFINE_CAPITAL_MOVE_STABILITY = 26;
constexpr int32_t DEFINE_CAPITAL_MOVE_COST = 27;

// Raw values are thousandths, so 1000 stands for 1.000. A result beyond 32 bits stays at the
// nearest limit instead of wrapping round.
CFixedPoint FixedOf(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

// a x b in thousandths, truncated.
int64_t Times(int64_t a, int64_t b) {
    return a * b / 1000;
}

// a / b in thousandths; the fixed-point answer -0.001 for a divisor of 0.
int64_t Over(int64_t a, int64_t b) {
    return b == 0 ? -1 : a * 1000 / b;
}

}  // namespace

// Sums the country's modifier and the contributions of provinces it both owns and controls, then
// divides by 12.000: a sum of 6.000 (raw 6000) gives 6000 * 1000 / 12000 = 500, or 0.500 a month.
// Without a game state only the modifier counts.
void CCountry::GetMonthlyManpowerGain(CFixedPoint& out) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    int64_t sum = m_modifier.GetValue(MODIFIER_GLOBAL_MANPOWER).GetRaw();
    for (int32_t id : m_controlledProvinces) {
        const CProvince* province = state ? state->GetProvince(id) : nullptr;
        // The list holds controlled provinces, so this drops those occupied from others. An own
        // province under foreign control isn't in the list and gives nothing either.
        if (!province || province->GetOwner() != m_tag) continue;
        CFixedPoint contribution;
        province->GetManpowerContribution(contribution);
        sum += contribution.GetRaw();
    }
    out = FixedOf(Over(sum, 12'000));
}

// Looks only at the owner area that holds the capital: 3 inland sea ports out of 4 give 0.750. No
// capital, no area or no port gives 0.
void CCountry::GetInlandSeaPortShare(CFixedPoint& out) const {
    const CProvince* capital = GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    int64_t ports = 0;
    int64_t inland = 0;
    for (const CProvince* province : area ? area->GetProvinces() : std::vector<CProvince*>()) {
        if (!province->GetTemplate().HasPort()) continue;
        ++ports;
        const CTerrain* terrain = province->GetTemplate().GetPortTerrain();
        if (terrain && terrain->IsInlandSea()) ++inland;
    }
    out = FixedOf(ports == 0 ? 0 : inland * 1000 / ports);
}

namespace {

// The worth at the end: at most 1.000.
void CapWorth(int64_t worth, CFixedPoint& out) {
    // Only the upper end is limited, so a negative worth passes through unchanged.
    out = FixedOf(std::min<int64_t>(worth, 1000));
}

}  // namespace

void CCountry::GetTradeFocusWorth(CFixedPoint& out) const {
    // The extra one keeps the divisor above zero for a country without provinces.
    const int64_t provinces = static_cast<int64_t>(m_ownedProvinces.size()) + 1;
    int64_t worth = 10 + 100 * int64_t{GetNumMonopolies()};
    // Five times the centres of trade per province, at most 0.600. One centre and 9 provinces give
    // 5000 * 1000 / 10000 = 500; with 4 provinces the quotient is 1000 and the limit of 600
    // applies.
    worth += std::min<int64_t>(600, Over(5000 * int64_t{GetNumOwnedCentersOfTrade()}, provinces * 1000));
    worth += 50 * int64_t{GetTotalMerchants()};
    worth += Times(50, GetTradeEfficiency().GetRaw());
    CapWorth(worth, out);
}

void CCountry::GetProductionFocusWorth(CFixedPoint& out) const {
    int64_t worth = 10 + Times(400, GetProductionEfficiency().GetRaw());
    // Without cities the divide gives -0.001, which adds nothing.
    const int64_t perCity = Over(Times(GetYearlyTaxIncome().GetRaw(), 150), int64_t{m_numCities} * 1000);
    // The tax share per city counts up to 1.000 and then by half. A yearly tax of 100.000 gives
    // 15.000, which over 20 cities is 0.750 and adds 0.375; over 10 cities it is 1.500, cut to
    // 1.000, and adds 0.500.
    worth += Times(500, std::min<int64_t>(1000, perCity));
    CapWorth(worth, out);
}

void CCountry::GetReligionFocusWorth(CFixedPoint& out) const {
    int64_t worth = 10 + Times(100, m_modifier.GetValue(MODIFIER_MISSIONARIES).GetRaw());
    worth += 50 * int64_t{GetNumCardinals()};
    if (GetGovernment().IsReligious()) worth += 500;
    CapWorth(worth, out);
}

void CCountry::GetColonisationFocusWorth(CFixedPoint& out) const {
    int64_t worth = 10 + Times(100, m_modifier.GetValue(MODIFIER_COLONISTS).GetRaw());
    worth += 100 * int64_t{GetNumLeadersOfType(3)} + 100 * int64_t{GetNumLeadersOfType(2)};
    worth += 50 * static_cast<int64_t>(m_ownerAreas.size());
    const int32_t ports = GetNumHomePorts();
    // The halving drops the remainder: 5 cities need at least 3 home ports for the bonus. With 2
    // cities or fewer there is none, and without a port everything gathered so far is lost.
    if (m_numCities > 2 && m_numCities / 2 < ports)
        worth += 200;
    else if (ports == 0)
        worth = 0;
    if (GetNumColonies() > 0 && ports > 0) worth *= 2;
    // Scales the worth by what the statistics value leaves of 1.000: at 0.250 a worth of 400
    // becomes 300. The doubling comes before this and the limit after it, so a doubled worth above
    // 1.000 can still count here.
    worth = Times(worth, 1000 - int64_t{m_statisticsValue.GetRaw()});
    CapWorth(worth, out);
}

// Weighs by province value the cores the country still owns in the capital's area and the areas
// next to it, and gives the part it doesn't control. In peace the answer is 0.
void CCountry::GetOccupiedCoreShare(CFixedPoint& out) const {
    out = CFixedPoint();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!m_atWar || !state) return;
    const CProvince* capital = GetCapitalProvince();
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;
    const auto nearHome = [home](const COwnerArea* area) {
        if (area == home) return true;
        for (const SAreaNeighbour& neighbour : area->GetNeighbours())
            if (neighbour.area == home) return true;
        return false;
    };
    int64_t owned = 0;
    int64_t held = 0;
    for (int32_t id : m_coreProvinces) {
        const CProvince* province = state->GetProvince(id);
        if (!province || !province->GetOwnerArea() || province->GetOwner() != m_tag) continue;
        if (!nearHome(province->GetOwnerArea())) continue;
        owned += province->GetProvinceValue();
        if (province->GetController() == m_tag) held += province->GetProvinceValue();
    }
    // Owning a value of 40 and controlling 30 of it gives 1000 - 750 = 250. The minimum of 1
    // avoids a zero divisor; when no core counts, the share is therefore 1.000.
    int64_t share = 1000 - Over(held * 1000, std::max<int64_t>(owned, 1) * 1000);
    // Added on top without a limit, so the result can reach 1.100.
    if (capital && capital->GetController() != m_tag) share += 100;
    out = FixedOf(share);
}

int32_t CCountry::GetEconomyScore() const {
    // A centre of trade weighs as much as 40.000 of yearly tax. One centre and a tax of 60.000
    // make 100.000; a technology group value of 0.500 halves that, and the last division turns
    // thousandths into a whole score of 50.
    const int64_t base = int64_t{GetNumOwnedCentersOfTrade()} * 40'000 + GetYearlyTaxIncome().GetRaw();
    return static_cast<int32_t>(std::clamp<int64_t>(Times(base, GetTechnologyGroup().GetValue().GetRaw()) / 1000,
                                                    INT32_MIN, INT32_MAX));
}

float CCountry::GetMonthlyTreasuryBalance() const {
    const std::vector<CFixedPoint>& income = m_ledger.GetLastMonthIncome();
    const std::vector<CFixedPoint>& expense = m_ledger.GetLastMonthExpense();
    // A category beyond the end of a table reads as 0, so a short or empty ledger is no obstacle.
    const auto at = [](const std::vector<CFixedPoint>& table, size_t index) {
        return index < table.size() ? table[index].ToFloat() : 0.0f;
    };
    // Tax, vassals, harbour fees, export duties, manufactories, production, gold and trade; the court,
    // both maintenances and the interest; the subsidies both ways.
    float balance = 0.0f;
    // Float sums depend on their order, so rearranging the categories can change the last digits
    // of the balance.
    for (size_t category : {0, 5, 12, 11, 2, 4, 3, 1}) balance += at(income, category);
    for (size_t category : {17, 0, 1, 15}) balance -= at(expense, category);
    // Takes off the part of the estimated income that the slider doesn't send to the treasury: a
    // share of 0.25 of 40 takes off 30.
    balance -= (1.0f - GetTreasurySliderShare().ToFloat()) * m_estimatedMonthlyIncome.ToFloat();
    return balance + at(income, 9) - at(expense, 23);
}

// Connection is judged between owner areas, not single provinces. Within one area the answer is
// yes without consulting the access costs; a province without an area is never connected.
bool CCountry::CanReachByLand(const CProvince& from, const CProvince& to) const {
    COwnerArea* start = from.GetOwnerArea();
    COwnerArea* goal = to.GetOwnerArea();
    if (!start || !goal) return false;
    if (start == goal) return true;
    // The search needs somewhere to write its path, but only whether it found one matters here.
    CList<COwnerArea*> path;
    return FindOwnerAreaPath(*start, *goal, CAccessAreaCostCallback(m_tag), path);
}

void CCountry::ReturnOccupiedProvinces(const CCountryTag& tag) {
    CCurrentGameState& state = GetCurrentGameState();
    // The loop walks a copy, so it doesn't depend on what a change of controller does to the
    // member list.
    const std::vector<int32_t> controlled = m_controlledProvinces;
    for (int32_t id : controlled) {
        CProvince* province = state.GetProvince(id);
        if (province && province->GetOwner() == tag) province->SetController(tag, state.GetCurrentDate(), true);
    }
}

// Until the last line m_tag is still the old tag, which the discovery step compares with the new
// one. Cores are added for the new tag without removing the old ones.
void CCountry::TransferToTag(const CCountryTag& tag) {
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    for (const auto& unit : m_units) unit->SetOwner(tag);
    if (state.IsTerraIncognita()) {
        for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
            CProvince* province = state.GetProvince(id);
            if (!province) continue;
            // Where just one of the two tags knows a province, the other discovers it, so both end
            // up knowing the same provinces.
            const bool ours = province->IsDiscoveredBy(m_tag);
            if (ours != province->IsDiscoveredBy(tag)) province->Discover(ours ? tag : m_tag, today, false, false);
        }
    }
    for (int32_t id : std::vector<int32_t>(m_ownedProvinces)) {
        CProvince* province = state.GetProvince(id);
        if (!province) continue;
        province->SetOwner(tag, today, false, false);
        for (const auto& construction : province->GetConstructions()) construction->SetCountry(tag);
    }
    for (CConstruction* construction : m_colonyConstructions) construction->SetCountry(tag);
    for (int32_t id : std::vector<int32_t>(m_controlledProvinces)) {
        if (CProvince* province = state.GetProvince(id)) province->SetController(tag, today, false);
    }
    for (int32_t id : m_coreProvinces) {
        CProvince* province = state.GetProvince(id);
        if (province && !province->IsCore(tag)) province->AddCore(tag, true);
    }
    // Must stay last, since the steps above need the old tag.
    m_tag = tag;
}

bool CCountry::CanMoveCapitalTo(const CProvince& province) const {
    const CDefines& defines = CDefines::GetInstance();
    if (province.GetId() == m_capitalId || !province.IsCore(m_tag) || m_atWar) return false;
    if (m_treasury < defines.GetEconomy(DEFINE_CAPITAL_MOVE_COST)) return false;
    // Stability must lie strictly above the result: a define of 1 asks for more than -2.000. The
    // treasury test, by contrast, is passed by exactly the cost.
    return m_stability > CFixedPoint(-3 + defines.GetEconomy(DEFINE_CAPITAL_MOVE_STABILITY).ToInt());
}

// On success the list owns the action and will delete it. On false nothing was taken over.
bool CCountry::AddDiplomaticAction(CDiplomaticAction* action) {
    // The shared null action belongs to nobody: listed, it would be deleted with the list.
    if (!action || action->IsNull()) {
        LOG(LOG_ERROR) << m_tag.GetCode() << ": the null diplomatic action is not listed" << std::endl;
        return false;
    }
    // Stamps the action with today's date before it is listed.
    action->SetLastCommandDate(GetCurrentGameState().GetCurrentDate());
    m_diplomaticActions.emplace_back(action);
    return true;
}

void CCountry::ClearDiplomaticActions() {
    m_diplomaticActions.clear();
}

// Removes every listed action with the same actor, type and terms text; dates aren't compared.
void CCountry::RemoveDiplomaticActions(const CDiplomaticAction& answered) {
    const std::string terms = answered.GetTermsText();
    std::erase_if(m_diplomaticActions, [&](const std::unique_ptr<CDiplomaticAction>& action) {
        return action->GetActor() == answered.GetActor() && action->GetType() == answered.GetType() &&
               action->GetTermsText() == terms;
    });
}

namespace {

// Whether the record is of that actor, type and day and its terms, when it knows them, are these.
bool MatchesOffer(const CCountry::SDiplomaticOffer& offer, const CDiplomaticAction& answer, const std::string& terms) {
    return offer.actor == answer.GetActor() && offer.type == answer.GetType() && offer.date == answer.GetStartDate() &&
           (!offer.terms || offer.terms->GetTermsText() == terms);
}

}  // namespace

// A new offer replaces earlier records of the same actor and type, whatever their date. Different
// terms keep both, but when either side has no terms they count as the same: an offer without
// terms clears all records of that actor and type.
void CCountry::RecordDiplomaticOffer(SDiplomaticOffer offer) {
    const std::string terms = offer.terms ? offer.terms->GetTermsText() : std::string();
    std::erase_if(m_diplomaticOffers, [&](const SDiplomaticOffer& record) {
        return record.actor == offer.actor && record.type == offer.type &&
               (!record.terms || !offer.terms || record.terms->GetTermsText() == terms);
    });
    // The move comes last because the comparison above still reads the offer.
    m_diplomaticOffers.push_back(std::move(offer));
}

void CCountry::RecordDiplomaticOffer(const CDiplomaticAction& offer) {
    // The record keeps its own clone, so its terms remain available when the offer itself is gone.
    RecordDiplomaticOffer({offer.GetActor(), offer.GetType(), offer.GetStartDate(), offer.Clone()});
}

void CCountry::RecordDiplomaticOffer(const CCountryTag& actor, int32_t type, const CZAMDate& date) {
    RecordDiplomaticOffer({actor, type, date, nullptr});
}

bool CCountry::HasDiplomaticOffer(const CCountryTag& actor, int32_t type, const CZAMDate& date) const {
    return std::any_of(m_diplomaticOffers.begin(), m_diplomaticOffers.end(), [&](const SDiplomaticOffer& offer) {
        return offer.actor == actor && offer.type == type && offer.date == date;
    });
}

// Unlike the form that takes a date, this also compares the terms when the record has them.
bool CCountry::HasDiplomaticOffer(const CDiplomaticAction& answer) const {
    const std::string terms = answer.GetTermsText();
    return std::any_of(m_diplomaticOffers.begin(), m_diplomaticOffers.end(),
                       [&](const SDiplomaticOffer& offer) { return MatchesOffer(offer, answer, terms); });
}

// Drops all records of the actor and type, whatever their date or terms.
void CCountry::RemoveDiplomaticOffer(const CCountryTag& actor, int32_t type) {
    std::erase_if(m_diplomaticOffers,
                  [&](const SDiplomaticOffer& offer) { return offer.actor == actor && offer.type == type; });
}

void CCountry::RemoveDiplomaticOffer(const CDiplomaticAction& answer) {
    const std::string terms = answer.GetTermsText();
    const auto found = std::find_if(m_diplomaticOffers.begin(), m_diplomaticOffers.end(),
                                    [&](const SDiplomaticOffer& offer) { return MatchesOffer(offer, answer, terms); });
    // Only the first match goes, so a further matching record would remain. Without a match
    // nothing changes.
    if (found != m_diplomaticOffers.end()) m_diplomaticOffers.erase(found);
}

// Exactly the cost is enough. The faith must have no defender at all, so the present one can't
// claim again; without a game state the revolution target doesn't matter.
bool CCountry::CanClaimDefenderOfFaith() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    return m_treasury >= GetDefenderOfFaithCost() && !GetReligion().HasDefender() &&
           !(state && state->GetRevolutionTarget() == m_tag);
}

// The stored date acts as the first day on which a change is allowed again: that day itself
// passes, the day before doesn't.
bool CCountry::IsPolicyChangeAllowed() const {
    return !(m_lastPolicyChange > GetCurrentGameState().GetCurrentDate());
}
