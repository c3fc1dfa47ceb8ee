// The country's combined modifier: its rebuild from every source in a fixed order, and the operations
// that change a source (timed modifiers, policies, ideas, advisors) and rebuild at once.
//
// Later steps of the rebuild read the total built so far: the efficiencies see every source named
// before them, the minimum of one diplomat sees everything but the difficulty, which comes last. The built-in
// static modifiers that the country scales for itself are copied into members and added from there,
// so that tooltips name them; a built-in that the database lacks is skipped, or leaves its member with
// the values it had.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "country/country.h"
#include "country/countrystatistics.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"

namespace {

// The game-play setting of the difficulty: 0 very easy .. 4 very hard, 2 normal.
constexpr int32_t DifficultySetting = 8;

// A count as a scale factor (count x 1000), held within the 32-bit range: a count read from a saved
// game beyond it scales as far as the range goes instead of wrapping round to the other sign.
CFixedPoint CountFactor(int64_t count) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(count * 1000, INT32_MIN, INT32_MAX)));
}

const CStaticModifier* Builtin(EStaticModifier which) {
    return CStaticModifierDatabase::GetInstance().GetBuiltin(which);
}

// The built-in (present) scaled by the factor into the slot's source, and the source added to the
// total: it holds the built-in's values scaled, so they are added from the built-in, and the source is
// named.
template <size_t Count>
void AddScaledBuiltin(CModifierRebuild& rebuild, CScaledSources<Count>& sources, size_t slot,
                      const CStaticModifier& builtin, CFixedPoint factor) {
    rebuild.AddScaled(sources.Fill(slot, builtin, &factor), builtin, factor);
}

// The member holds the value alone (its stamp unchanged when it holds it already).
void SetOnly(CStaticModifier& member, int32_t typeIndex, CFixedPoint value) {
    if (member.GetValue(typeIndex) != value) member.SetValue(typeIndex, value);
}

}  // namespace

bool CCountry::RefreshFrom(EScaledSource slot, EStaticModifier which, const CFixedPoint* factor) {
    const CStaticModifier* builtin = Builtin(which);
    if (!builtin) return false;
    m_scaledSources.Fill(slot, *builtin, factor);
    return true;
}


void CCountry::AddBuiltin(EStaticModifier which) {
    if (const CStaticModifier* builtin = Builtin(which)) m_modifierRebuild.Add(*builtin);
}

bool CCountry::HoldsCuria() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && m_tag.IsValid() && state->PeekPapacy() &&
           state->PeekPapacy()->GetController().GetIndex() == m_tag.GetIndex();
}

void CCountry::ForgetKeptModifiers() {
    m_modifierRebuild = CModifierRebuild();
    m_scaledSources.ForgetAll();
    m_neighborBonusModifier.Reset();
    m_minimumDiplomatsModifier.Reset();
}

void CCountry::RecalculateModifier() {
    RecalculateModifier(CNeighbourBonusTable::GetCurrent());
}

void CCountry::RecalculateModifier(const CNeighbourBonusTable& neighbourBonus) {
    UpdateSharedModifierSources();
    RebuildModifier(neighbourBonus);
}

void CCountry::UpdateSharedModifierSources() {
    // What these make depends on the ruler, the advisors and the empire alone, never on a country's
    // rebuild: made again for a second country that shares them, they stay as the first left them.
    GetMonarch().UpdateModifier();
    for (auto* node = m_advisors.GetHead(); node; node = node->next)
        if (!node->removed) node->value->UpdateModifier();
    if (IsTheEmperor()) GetCurrentGameState().GetEmpire().UpdateStatesModifier();
}

bool CCountry::IsTheEmperor() const {
    return m_tag.IsValid() && GetCurrentGameState().GetEmpire().GetEmperor() == m_tag;
}

void CCountry::RebuildModifier(const CNeighbourBonusTable& neighbourBonus) {
    // The policies lie apart in memory, each read by its step below, as do the neighbour bonus's
    // values: asked for first, while the steps before them run.
    for (const auto& policy : m_policies) PrefetchSpan(policy.get(), sizeof(CPolicy));
    m_neighborBonusModifier.PrefetchValues();
    // The sources are named in the rebuild's order; the steps that read the total read the values of
    // the sources named before them.
    m_modifierRebuild.Begin(m_modifier);
    AddBuiltin(STATIC_BASE_VALUES);
    m_modifierRebuild.Add(GetMonarch().GetModifier());
    m_modifierRebuild.Add(GetReligion().GetCountryModifier());
    const CGovernment& government = GetGovernment();
    m_modifierRebuild.Add(government);
    government.BuildPolicyRestriction(m_policyRestrictedModifier, *this);
    m_modifierRebuild.Add(m_policyRestrictedModifier);
    for (const auto& policy : m_policies) {
        policy->SetValue(policy->GetPosition());
        m_modifierRebuild.Add(*policy);
    }
    for (const CIdea* idea : m_ideas) m_modifierRebuild.Add(*idea);
    for (auto* node = m_advisors.GetHead(); node; node = node->next)
        if (!node->removed) m_modifierRebuild.Add(node->value->GetModifier());
    AddControlledProvinces();
    AddSituationModifiers();
    AddScaledModifiers();
    m_timedModifiers.AddTo(m_modifierRebuild, GetCurrentGameState().GetCurrentDate());
    AddTriggeredModifiers();
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    for (int32_t table = 0; table < technology.GetTableCount(); ++table) {
        const CTechnologyTable& entry = technology.GetTable(table);
        const int32_t type = entry.GetInvestmentModifierIndex();
        if (type >= 0 && type < m_neighborBonusModifier.GetCount())
            SetOnly(m_neighborBonusModifier, type, neighbourBonus.GetBonus(*this, entry));
    }
    m_modifierRebuild.Add(m_neighborBonusModifier);
    AddMinimumDiplomats();
    AddDifficultyModifier();
    m_modifierRebuild.End(m_modifier);
}

void CCountry::RebuildForChangedSource() {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->IsGameStarted() || state->IsReadingSave() || state->AreCountryRebuildsDeferred()) return;
    // A country made before the modifier types were read holds no values to rebuild.
    if (m_modifier.GetCount() == 0) return;
    RecalculateModifier();
    UpdateMaxManpower();
}

void CCountry::AddControlledProvinces() {
    // The state's provinces are the map's: asked of the map directly, once for the walk.
    const CMap* map = PeekCurrentGameState() ? GetMap() : nullptr;
    if (!map) return;
    const int32_t count = map->GetProvinceCount();
    for (int32_t id : m_controlledProvinces) {
        const CProvince* province = id > 0 && id < count ? map->GetProvince(id) : nullptr;
        if (province) m_modifierRebuild.AddRebuilt(province->GetModifier(), province->GetModifierRebuild());
    }
}

bool CCountry::HasLapsedModifierSource() const {
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    return m_timedModifiers.HasExpired(today) || (m_modifierSawWarTaxes && !HasWarTaxes()) ||
           (m_modifierSawBankruptcy && !IsBankrupt());
}

void CCountry::AddSituationModifiers() {
    m_modifierSawBankruptcy = IsBankrupt();
    m_modifierSawWarTaxes = HasWarTaxes();
    if (m_modifierSawBankruptcy) AddBuiltin(STATIC_BANKRUPTCY);
    if (m_modifierSawWarTaxes) AddBuiltin(STATIC_WAR_TAXES);
    if (m_luck) AddBuiltin(STATIC_LUCK);
    AddBuiltin(m_atWar ? STATIC_WAR : STATIC_PEACE);
    if (IsTheEmperor()) {
        AddBuiltin(STATIC_EMPEROR);
        m_modifierRebuild.Add(GetCurrentGameState().GetEmpire().GetStatesModifier());
    }
    if (m_tag.IsValid() && GetReligion().GetDefender() == m_tag) AddBuiltin(STATIC_DEFENDER_OF_FAITH);
    if (HoldsCuria()) AddBuiltin(STATIC_CURIA_CONTROLLER);
    const CFixedPoint cardinals = CountFactor(GetNumCardinals());
    if (RefreshFrom(SCALED_CONTROLLED_CARDINALS, STATIC_CONTROLLED_CARDINALS, &cardinals))
        m_modifierRebuild.Add(m_scaledSources[SCALED_CONTROLLED_CARDINALS]);
}

void CCountry::AddScaledModifiers() {
    // Present built-ins only: copied, scaled and added.
    const auto addIfPresent = [this](EScaledSource slot, EStaticModifier which, CFixedPoint factor) {
        if (const CStaticModifier* builtin = Builtin(which))
            AddScaledBuiltin(m_modifierRebuild, m_scaledSources, slot, *builtin, factor);
    };
    addIfPresent(SCALED_TRADE_REFUSAL, STATIC_TRADE_REFUSAL, CountFactor(GetNumTradeRefusals()));
    addIfPresent(SCALED_TRADE_AGREEMENT, STATIC_TRADE_AGREEMENT, CountFactor(GetNumTradeAgreements()));
    if (GetNumMonopolies() >= 1 && RefreshFrom(SCALED_MONOPOLY, STATIC_MONOPOLY, nullptr))
        m_modifierRebuild.Add(m_scaledSources[SCALED_MONOPOLY]);
    addIfPresent(SCALED_LAND_MAINTENANCE, STATIC_LAND_MAINTENANCE, m_landMaintenance);
    addIfPresent(SCALED_NAVAL_MAINTENANCE, STATIC_NAVAL_MAINTENANCE, m_navalMaintenance);
    addIfPresent(SCALED_WAR_EXHAUSTION, STATIC_WAR_EXHAUSTION, m_warExhaustion);
    addIfPresent(SCALED_BADBOY, STATIC_BADBOY, m_badboy);
    addIfPresent(SCALED_PRESTIGE, STATIC_PRESTIGE, m_prestige);

    // Refreshed when present, then scaled and added in any case: without the built-in the member's
    // own values are scaled again.
    const auto addAlways = [this](EScaledSource slot, EStaticModifier which, CFixedPoint factor) {
        if (const CStaticModifier* builtin = Builtin(which)) {
            AddScaledBuiltin(m_modifierRebuild, m_scaledSources, slot, *builtin, factor);
            return;
        }
        m_modifierRebuild.Add(m_scaledSources.ScaleHeld(slot, factor));
    };
    addAlways(SCALED_STABILITY, STATIC_STABILITY, m_stability);
    if (m_stability.GetRaw() > 0) addAlways(SCALED_POSITIVE_STABILITY, STATIC_POSITIVE_STABILITY, m_stability);
    if (m_stability.GetRaw() < 0) addAlways(SCALED_NEGATIVE_STABILITY, STATIC_NEGATIVE_STABILITY, m_stability);
    addAlways(SCALED_INFLATION, STATIC_INFLATION, m_inflation);
    const auto bankLoans = std::count_if(m_loans.begin(), m_loans.end(),
                                         [](const auto& loan) { return loan->IsBankLoan(); });
    addAlways(SCALED_LOANS, STATIC_BANK_LOAN, CountFactor(bankLoans));
    addAlways(SCALED_CANCELLED_LOANS, STATIC_CANCELLED_LOAN, CountFactor(m_cancelledLoans));
    // The efficiencies with the values of the sources named so far.
    addAlways(SCALED_TRADE_EFFICIENCY, STATIC_TRADE_EFFICIENCY,
              GetTradeEfficiency(m_modifierRebuild.GetValueSoFar(MODIFIER_TRADE_EFFICIENCY)));
    addAlways(SCALED_PRODUCTION_EFFICIENCY, STATIC_PRODUCTION_EFFICIENCY,
              GetProductionEfficiency(m_modifierRebuild.GetValueSoFar(MODIFIER_PRODUCTION_EFFICIENCY)));
}

void CCountry::AddMinimumDiplomats() {
    constexpr int32_t One = 1000;
    const CFixedPoint diplomats = m_modifierRebuild.GetValueSoFar(MODIFIER_DIPLOMATS);
    if (diplomats.GetRaw() >= One) return;
    SetOnly(m_minimumDiplomatsModifier, MODIFIER_DIPLOMATS, CFixedPoint::FromRaw(One) - diplomats);
    m_modifierRebuild.Add(m_minimumDiplomatsModifier);
}

void CCountry::AddDifficultyModifier() {
    const CCurrentGameState& state = GetCurrentGameState();
    const int32_t difficulty = state.GetGamePlaySettings().GetSetting(DifficultySetting);
    static constexpr EStaticModifier ForComputer[] = {STATIC_VERY_EASY_AI, STATIC_EASY_AI, STATIC_BUILTIN_COUNT,
                                                      STATIC_HARD_AI, STATIC_VERY_HARD_AI};
    static constexpr EStaticModifier ForPerson[] = {STATIC_VERY_EASY_PLAYER, STATIC_EASY_PLAYER, STATIC_BUILTIN_COUNT,
                                                    STATIC_HARD_PLAYER, STATIC_VERY_HARD_PLAYER};
    if (difficulty < 0 || difficulty >= static_cast<int32_t>(std::size(ForComputer))) return;
    const EStaticModifier which = (state.IsAIControlled(m_tag) ? ForComputer : ForPerson)[difficulty];
    if (which != STATIC_BUILTIN_COUNT) AddBuiltin(which);
}

bool CCountry::AddTimedModifier(const std::string& name, int32_t days) {
    if (!m_timedModifiers.Add(name, days, GetCurrentGameState().GetCurrentDate())) return false;
    RecalculateModifier();
    UpdateMaxManpower();
    return true;
}

void CCountry::RemoveTimedModifier(const CStaticModifier& modifier) {
    if (!m_timedModifiers.Contains(modifier)) return;
    m_timedModifiers.Remove(modifier);
    RebuildForChangedSource();
}

void CCountry::SetLuck(bool luck) {
    if (m_luck == luck) return;
    m_luck = luck;
    RebuildForChangedSource();
}

void CCountry::SetPolicy(int32_t index, int32_t position, bool record) {
    if (index < 0 || index >= static_cast<int32_t>(m_policies.size())) return;
    CPolicy& policy = *m_policies[static_cast<size_t>(index)];
    const int32_t before = policy.GetPosition();
    policy.SetValue(position);
    if (!record || policy.GetPosition() == before) return;
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    auto change = std::make_unique<CPolicyChange>(*this, policy.GetDefinition());
    change->SetValue(policy.GetPosition());
    AddHistoryEntry(std::move(change), today);
    RecalculateModifier();
    UpdateMaxManpower();
}

void CCountry::SetIdea(const CIdea& idea, int32_t slot, bool record) {
    if (slot < 0 || slot >= static_cast<int32_t>(m_ideas.size())) return;
    if (std::find(m_ideas.begin(), m_ideas.end(), &idea) != m_ideas.end()) return;
    const CIdea*& held = m_ideas[static_cast<size_t>(slot)];
    const CZAMDate today = PeekCurrentGameState() ? GetCurrentGameState().GetCurrentDate() : CZAMDate();
    if (record && held->IsValid()) {
        auto leaving = std::make_unique<CIdeaChange>(*this, *held);
        leaving->SetAdopt(false);
        AddHistoryEntry(std::move(leaving), today);
    }
    held = &idea;
    if (record) {
        auto entering = std::make_unique<CIdeaChange>(*this, idea);
        entering->SetAdopt(true);
        AddHistoryEntry(std::move(entering), today);
    }
    RebuildForChangedSource();
}

void CCountry::AddIdea(const CIdea& idea, bool record) {
    const auto free = std::find_if(m_ideas.begin(), m_ideas.end(), [](const CIdea* slot) { return !slot->IsValid(); });
    if (free != m_ideas.end()) SetIdea(idea, static_cast<int32_t>(free - m_ideas.begin()), record);
}

void CCountry::AddAdvisor(CAdvisor& advisor) {
    m_advisors.AddTail(&advisor);
    RecalculateModifier();
    UpdateMaxManpower();
}

void CCountry::RemoveAdvisor(const CAdvisor& advisor) {
    for (auto* node = m_advisors.GetHead(); node; node = node->next) {
        if (node->removed || node->value != &advisor) continue;
        m_advisors.Remove(node);
        break;
    }
    RecalculateModifier();
    UpdateMaxManpower();
}

std::unique_ptr<CStaticModifier> CCountry::GetPrestigeModifier() const {
    return std::make_unique<CStaticModifier>(m_scaledSources[SCALED_PRESTIGE]);
}

std::unique_ptr<CStaticModifier> CCountry::GetStabilityModifier() const {
    return std::make_unique<CStaticModifier>(m_scaledSources[SCALED_STABILITY]);
}

std::unique_ptr<CStaticModifier> CCountry::GetPositiveStabilityModifier() const {
    return std::make_unique<CStaticModifier>(m_scaledSources[SCALED_POSITIVE_STABILITY]);
}

std::unique_ptr<CStaticModifier> CCountry::GetNegativeStabilityModifier() const {
    return std::make_unique<CStaticModifier>(m_scaledSources[SCALED_NEGATIVE_STABILITY]);
}

void CCountry::GetNavalMaintenanceText(CFixedPoint sliderValue, std::string& out) const {
    CStaticModifier text(m_scaledSources[SCALED_NAVAL_MAINTENANCE]);
    if (const CStaticModifier* builtin = Builtin(STATIC_NAVAL_MAINTENANCE)) text.CopyValues(*builtin);
    text.Scale(sliderValue);
    out = text.GetValuesText();
}
