// A country's stability, bankruptcy and war taxes.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/loan.h"
#include "definitions/advisorpool.h"
#include "definitions/defines.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"
#include "military/unit.h"

namespace {
// The months that war taxes last.
constexpr int32_t DEFINE_WAR_TAX_MONTHS = 9;
// Game-play setting 6 (inflation) at 2: no inflation at all.
constexpr int32_t SettingInflation = 6;
// Compared with the value of the inflation setting in DeclareBankruptcy; any other value lets the
// loans raise inflation there.
constexpr int32_t NoInflation = 2;
}  // namespace

// Peace ends the answer at once, whatever the raising date says. In war the taxes hold through the
// end date itself, since only a later date fails the test. The cached end date is keyed by raising
// date and months, so raising the taxes again needs no explicit reset.
bool CCountry::HasWarTaxes() const {
    if (!m_atWar) return false;
    // The end date is a function of the raising date and the months alone; the month arithmetic is
    // done once for each pair, not on every daily look at the country's modifier.
    const int32_t months = CDefines::GetInstance().GetEconomy(DEFINE_WAR_TAX_MONTHS).ToInt();
    if (!m_warTaxEnd.known || m_warTaxEnd.from != m_wartax.GetTime() || m_warTaxEnd.months != months) {
        CZAMDate until = m_wartax;
        until.AddMonths(months);
        m_warTaxEnd = {m_wartax.GetTime(), months, true, until};
    }
    return !(GetCurrentGameState().GetCurrentDate() > m_warTaxEnd.until);
}

// The extra parameters come after the country's own message values. They are taken by value, so
// they can be moved from without touching the caller's list.
void CCountry::PostMessage(const char* type, std::vector<CTextParameter> extra, int32_t provinceId,
                           const CCountryTag& second) const {
    std::vector<CTextParameter> parameters = GetMessageValues();
    for (CTextParameter& parameter : extra) parameters.push_back(std::move(parameter));
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), m_tag, provinceId, second));
}

namespace {

// The message for the local player's country, or the other one when the local player's country knows
// where this country lies (its capital discovered); none otherwise.
const char* PlayerOrOther(const CCountry& country, const char* own, const char* other) {
    // A player tag of index 0 yields null, and callers then post nothing.
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() == 0) return nullptr;
    if (player == country.GetTag()) return own;
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(player) ? other : nullptr;
}

}  // namespace

// Sound and message go out only for the local player, and only when the full sum lies within the
// bounds. A change cut short by the clamp still moves the stability, but silently.
void CCountry::ChangeStability(CFixedPoint delta) {
    const CFixedPoint old = m_stability;
    // Summed in 64 bits: a delta near the fixed-point limits must not wrap into the range.
    const int64_t raised = int64_t{m_stability.GetRaw()} + delta.GetRaw();
    const bool inRange = raised >= -COUNTRY_STABILITY_BOUND && raised <= COUNTRY_STABILITY_BOUND;
    if (delta.GetRaw() != 0 && raised != old.GetRaw() && inRange && IsLocalPlayer()) {
        const bool down = delta.GetRaw() < 0;
        PlayOnce(down ? "stabilitydown" : "stabilityup");
        PostMessage(down ? "STABDROP" : "STABINCREASE", {});
    }
    m_stability = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raised, -COUNTRY_STABILITY_BOUND, COUNTRY_STABILITY_BOUND)));
    RecalculateModifier();
}

// At most one step is bought per call, and the surplus stays invested. With a cost of 100 and 130
// invested, stability rises by 1 and 30 remains.
void CCountry::InvestInStability(CFixedPoint amount) {
    const int64_t invested = int64_t{m_stabilityInvestment.GetRaw()} + amount.GetRaw();
    m_stabilityInvestment = CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(invested, INT32_MIN, INT32_MAX)));
    const CFixedPoint cost = GetStabilityCost();
    if (m_stabilityInvestment >= cost) {
        m_stabilityInvestment -= cost;
        ChangeStability(CFixedPoint(1));
    }
}

void CCountry::DeclareBankruptcy() {
    CCurrentGameState& state = GetCurrentGameState();
    m_lastBankrupt = state.GetCurrentDate();
    // The date above is set first, so the modifier rebuild that ends ChangeStability already runs
    // with it.
    ChangeStability(CFixedPoint(-3));
    m_technologyStatus->ScaleInvestments(CFixedPoint::FromRaw(500));
    ChangePrestige(CFixedPoint::FromRaw(-1500));

    // Must run before the loans are cleared, as their number sets the rise. Values are in
    // thousandths: three loans add 3000, which is 3 points.
    const int64_t inflation = int64_t{m_inflation.GetRaw()} + int64_t{1000} * static_cast<int64_t>(m_loans.size());
    m_inflation = CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(inflation, INT32_MAX)));
    if (state.GetGamePlaySettings().GetSetting(SettingInflation) == NoInflation) m_inflation = CFixedPoint();
    m_loans.clear();

    // Copied first because RemoveAll empties the list that the advisors are then handed back from.
    std::vector<CAdvisor*> advisors;
    for (CAdvisor* advisor : m_advisors) advisors.push_back(advisor);
    m_advisors.RemoveAll();
    for (CAdvisor* advisor : advisors) state.GetAdvisorManagement().AddAdvisor(*advisor);
    RecalculateModifier();

    // Units in combat keep their mercenaries. A unit is queued for deletion only if this removal
    // left it empty, and is not erased here while the loop walks the list.
    for (const auto& unit : m_units) {
        if (unit->IsInCombat()) continue;
        if (unit->RemoveMercenaries() > 0 && unit->GetSubUnitCount() == 0) state.QueueUnitDeletion(*unit);
    }

    // A country reduced to one province takes on its capital's culture and religion. Definitions
    // are compared by address, so equal means the same object.
    if (m_ownedProvinces.size() == 1) {
        if (const CProvince* capital = GetCapitalProvince()) {
            if (&capital->GetCulture() != &GetPrimaryCulture()) SetPrimaryCulture(capital->GetCulture(), true);
            if (&capital->GetReligion() != &GetReligion()) SetReligion(capital->GetReligion(), true);
        }
    }
    // Assigned, not subtracted: a negative balance is wiped out as well.
    m_treasury = CFixedPoint();
    CRevoltManager::GetInstance().RollProvinceRevolts(*this, 0);
    if (const char* type = PlayerOrOther(*this, "BANKRUPT", "BANKRUPT_OTHER")) PostMessage(type, {});
    UpdateMaxManpower();
}

// The new date restarts the full term even if taxes are already running, and each call adds one
// point of war exhaustion.
void CCountry::RaiseWarTaxes() {
    m_wartax = GetCurrentGameState().GetCurrentDate();
    const int64_t exhaustion = int64_t{m_warExhaustion.GetRaw()} + 1000;
    m_warExhaustion = CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(exhaustion, INT32_MAX)));
    // Comes after both the date and the exhaustion are stored, so that the rebuild can see them.
    RebuildForChangedSource();
    if (const char* type = PlayerOrOther(*this, "WARTAX", "WARTAX_OTHER")) PostMessage(type, {});
}
