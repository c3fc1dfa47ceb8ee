// The controller's court, budget, policy, government and idea decisions, and the modifier weights its
// advisor decision weighs with.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ai/aiweights.h"
#include "ai/airandom.h"
#include "ai/countryai.h"
#include "country/country.h"
#include "country/distributionsetting.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/policycommands.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "map/province.h"

namespace {

// The economy list's base colonist cost.
constexpr int32_t DEFINE_COLONIST_COST = 19;
constexpr int64_t MicrosecondsPerDay = 86'400'000'000;

CCountryAI::SIdeaStatistics& IdeaStatistics() {
    static CCountryAI::SIdeaStatistics statistics;
    return statistics;
}

bool IsNavalTable(const CTechnologyTable& table) {
    if (table.GetLevelCount() < 1) return false;
    const CTechnology& first = table.GetTechnology(0);
    return first.GetBigshipShock().GetRaw() > 0 || first.GetLightshipShock().GetRaw() > 0 ||
           first.GetGalleyShock().GetRaw() > 0;
}

// A government's worth for the country per administrative efficiency; 0 without an efficiency.
float GovernmentRatio(const CGovernment& government, CAIMeasure& measure) {
    const float efficiency = AIFloat(government.GetAdmEfficiency());
    return efficiency > 0.0f ? AIFloat(government.GetCountryWorth(measure.Get())) / efficiency : 0.0f;
}

bool HasRevolutionTarget(const CCurrentGameState& state) { return state.GetRevolutionTarget().IsValid(); }

// A definition of the policy database or the null policy.
bool IsListedPolicy(const CPolicyDefinition& definition) {
    const CPolicyDatabase& policies = CPolicyDatabase::GetInstance();
    const int32_t index = definition.GetIndex();
    return &definition == &CNullPolicy::GetInstance() ||
           (index >= 0 && index < policies.GetCount() && &policies.GetPolicy(index) == &definition);
}

}  // namespace

const CCountryAI::SIdeaStatistics& CCountryAI::GetIdeaStatistics() { return IdeaStatistics(); }

void CCountryAI::UpdateModifierWeights() {
    // Every weight is 1 but the naval tables' research types, which follow the port: those alone are
    // set again each month (nothing else writes the weights).
    if (!m_modifierWeightsFilled) {
        const CFixedPoint one(1.0f);
        for (int32_t type = 0; type < m_modifierWeights.GetCount(); ++type) m_modifierWeights.SetValue(type, one);
        const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
        for (int32_t index = 0; index < technology.GetTableCount(); ++index) {
            const CTechnologyTable& table = technology.GetTable(index);
            if (!IsNavalTable(table)) continue;
            for (const int32_t type : {table.GetInvestmentModifierIndex(), table.GetCostModifierIndex()})
                if (type >= 0 && type < m_modifierWeights.GetCount()) m_navalWeightTypes.push_back(type);
        }
        // Each type once (two tables may share one): the weighing corrects each weighed type once.
        std::sort(m_navalWeightTypes.begin(), m_navalWeightTypes.end());
        m_navalWeightTypes.erase(std::unique(m_navalWeightTypes.begin(), m_navalWeightTypes.end()),
                                 m_navalWeightTypes.end());
        m_modifierWeightsFilled = true;
    }
    const CCountry* country = AICountry(m_tag);
    const CFixedPoint naval = !country || country->GetNumHomePorts() >= 1 ? CFixedPoint(1.0f) : CFixedPoint();
    for (const int32_t type : m_navalWeightTypes) m_modifierWeights.SetValue(type, naval);
}

CFixedPoint CCountryAI::WeighedWorth(const CModifier& set, CAIMeasure& measure) {
    // The worth of a set is the wrapping sum of one term per type that is not 0, each read from its
    // type and value alone: the weighed copy's worth is the set's own with the terms of the types whose
    // weight is not 1 taken out and the weighed values' terms put in. Every weight but the naval
    // types' is 1, and a value times 1 is itself, so no copy of the set is made.
    CFixedPoint worth = set.GetCountryWorth(measure.Get());
    const int32_t common = std::min(set.GetCount(), m_modifierWeights.GetCount());
    for (const int32_t type : m_navalWeightTypes) {
        if (type >= common) continue;
        const CFixedPoint value = set.GetValue(type);
        const CFixedPoint weight = m_modifierWeights.GetValue(type);
        if (value == CFixedPoint() || weight == CFixedPoint(1)) continue;
        CFixedPoint weighed;
        value.Multiply(weight, weighed);
        worth -= SingleValueWorth(type, value, measure);
        worth += SingleValueWorth(type, weighed, measure);
    }
    return worth;
}

CFixedPoint CCountryAI::SingleValueWorth(int32_t type, CFixedPoint value, CAIMeasure& measure) {
    if (value == CFixedPoint()) return CFixedPoint();
    m_singleValue.SetValue(type, value);
    const CFixedPoint worth = m_singleValue.GetCountryWorth(measure.Get());
    m_singleValue.SetValue(type, CFixedPoint());
    return worth;
}

void CCountryAI::ManageAdvisors() {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    const CAdvisorPool* pool = state->GetAdvisorManagement().GetPool(m_tag);
    if (!pool) return;
    CAIMeasure measure(m_tag);
    const CList<CAdvisor*>& advisors = country->GetAdvisors();
    // Below three advisors the next seat; else the seat of the weakest, who must be outdone well.
    int32_t seat = static_cast<int32_t>(advisors.GetCount());
    const CAdvisor* replaced = nullptr;
    float replacedWorth = 100000000.0f;
    if (advisors.GetCount() >= 3) {
        int32_t at = 0;
        for (auto* node = advisors.GetHead(); node; node = node->next) {
            if (node->removed) continue;
            const int32_t place = at++;
            if (!node->value) continue;
            const float worth = AIFloat(WeighedWorth(node->value->GetModifier(), measure));
            if (worth < replacedWorth) {
                replacedWorth = worth;
                replaced = node->value;
                seat = place;
            }
        }
    }
    const CAdvisor* best = nullptr;
    float bestWorth = 0.0f;
    const CAdvisor::SHirer hirer = CAdvisor::ReadHirer(m_tag);
    for (auto* node = pool->GetHead(); node; node = node->next) {
        const CAdvisor* advisor = node->removed ? nullptr : node->value;
        if (!advisor || !advisor->CanAfford(m_tag, hirer)) continue;
        float worth = AIFloat(WeighedWorth(advisor->GetModifier(), measure));
        if (const CProvince* location = advisor->GetLocationProvince(); location && location->GetOwner() == m_tag)
            worth *= 1.1f;
        if (worth > bestWorth) {
            bestWorth = worth;
            best = advisor;
        }
    }
    if (!best || (replaced && !(bestWorth > 1.25f * replacedWorth))) return;
    PostOrder(std::make_unique<CChangeAdvisorCommand>(m_tag, best, seat));
}

void CCountryAI::SetInvestment() {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    const auto& sliders = country->GetDistribution();
    if (sliders.empty()) return;
    const float costs = GetMonthlyCosts(*country);
    CFixedPoint incomeValue;
    country->GetEstimatedMonthlyIncome(incomeValue);
    // Without income the costs take the whole budget (and no share is made of nothing over nothing).
    const float income = AIFloat(incomeValue);
    const float share = income > 0.0f ? std::min(costs / income, 1.0f) : 1.0f;
    const int32_t monthsLeft = 12 - state->GetCurrentDate().GetMonth();
    CFixedPoint treasury;
    country->GetTreasury(treasury);
    // The treasury's share goes to the first slider, the rest to the technology fed, 0 to the others.
    const bool keepsCosts = !(static_cast<float>(monthsLeft) * costs < AIFloat(treasury));
    const float rest = keepsCosts ? 1.0f - share : 1.0f;
    // The technology to feed: the soonest next level (in years), ten years a level reached already,
    // cut a hundredfold by a level that brings unit types and by the worth of the buildings it allows.
    // (Every slider and the buildings of its level last month asked for at once: the walk reads each.)
    if (m_sliderLevels.size() < sliders.size()) m_sliderLevels.resize(sliders.size());
    for (size_t index = 2; index < sliders.size(); ++index) {
        __builtin_prefetch(sliders[index].get());
        if (!m_sliderLevels[index].buildings.empty()) __builtin_prefetch(m_sliderLevels[index].buildings.data());
    }
    size_t fed = 2;
    float lowest = 999999.0f;
    // (One date for every slider: each forecast is written whole.)
    CZAMDate forecast;
    const CZAMDate& today = state->GetCurrentDate();
    const int64_t todayYears = today.GetMicroseconds() / MicrosecondsPerDay / 365;
    const bool afterEpoch = today.GetMicroseconds() >= 0;
    // The most months a forecast may lie ahead and still be a date the calendar holds: a step past it is
    // refused, with a line in the log, and such a forecast is always dated, as every forecast was.
    const int64_t monthsHeld = (int64_t{CZAMDate::MaxYear} - today.GetYear()) * 12 - 11;
    for (size_t index = 2; index < sliders.size(); ++index) {
        const CDistributionSetting& slider = *sliders[index];
        const CTechnologyTable* table = slider.GetTechnologyTable();
        const int32_t level = table ? country->GetTechnologyStatus().GetTableEntry(*table) : 0;
        const SSliderLevel* kept = nullptr;
        if (table && level + 1 < table->GetLevelCount()) {
            // The slider's next level is mostly the one of last month: what it brings is kept with it.
            const CTechnology& next = table->GetTechnology(level + 1);
            SSliderLevel& entry = m_sliderLevels[index];
            if (entry.level != &next) {
                // (A level lists its buildings on the first ask, which any player may make: a player
                // apart from the order reads only the lists it took before.)
                if (!m_enabledBuildings.contains(&next) && RunsInOrderInstead()) return;
                entry = {&next, !next.GetEnabledUnitTypes().empty(), GetEnabledBuildings(next)};
            }
            kept = &entry;
        }
        // The value of a forecast in its count of years (days / 365): a later count is never worth less,
        // each step adding or dividing by more than 0.
        const auto valueIn = [level, kept](int64_t years) {
            float value = static_cast<float>(years) + 10.0f * static_cast<float>(level);
            if (!kept) return value;
            if (kept->bringsUnitTypes) value /= 100.0f;
            for (const CBuilding* building : kept->buildings)
                // (A building of no worth divides nothing.)
                if (building->GetWorth() > 0.0f) value /= building->GetWorth();
            return value;
        };
        // A forecast no earlier than today (of a date after the epoch, within the calendar) that would
        // not be the lowest even today is not dated; one whose value today is no number is.
        const std::optional<int32_t> months = slider.GetMonthsToCompletion();
        if (months && *months >= 0 && *months <= monthsHeld && afterEpoch && valueIn(todayYears) >= lowest) continue;
        if (months) {
            // (A step past the calendar is logged.)
            if ((*months < 0 || *months > monthsHeld) && RunsInOrderInstead()) return;
            forecast = today;
            forecast.AddMonths(*months);
        } else {
            slider.GetCompletionDate(forecast);
        }
        const float value = valueIn(forecast.GetMicroseconds() / MicrosecondsPerDay / 365);
        if (value < lowest) {
            lowest = value;
            fed = index;
        }
    }
    // (The three shares made once: a slider's is one of them. The treasury's is made only when it is
    // kept, and none is 0, what 0.0 makes.)
    const CFixedPoint restShare(rest), keptShare = keepsCosts ? CFixedPoint(share) : CFixedPoint(), noShare;
    const auto wanted = [&](size_t index) {
        return index == fed ? restShare : index == 0 && keepsCosts ? keptShare : noShare;
    };
    bool moves = false;
    for (size_t index = 0; index < sliders.size() && !moves; ++index)
        // (In 64 bits: a saved slider may lie anywhere in the fixed-point range.)
        moves = std::abs(int64_t{wanted(index).GetRaw()} - sliders[index]->GetValue().GetRaw()) > 10;
    if (!moves) return;
    std::vector<CFixedPoint> shares;
    shares.reserve(sliders.size());
    for (size_t index = 0; index < sliders.size(); ++index) shares.push_back(wanted(index));
    PostOrder(std::make_unique<CChangeInvestmentCommand>(m_tag, std::move(shares)));
}

const std::vector<const CBuilding*>& CCountryAI::GetEnabledBuildings(const CTechnology& level) {
    const auto [found, added] = m_enabledBuildings.try_emplace(&level);
    if (added) {
        // (A building's index is its place in the database.)
        const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
        for (const int32_t index : level.GetEnabledBuildingIndices())
            if (index < buildings.GetCount()) found->second.push_back(&buildings.GetBuilding(index));
    }
    return found->second;
}

void CCountryAI::ChangePolicies() {
    const CCountry* country = AICountry(m_tag);
    if (!country || !country->IsPolicyChangeAllowed()) return;
    const auto& policies = country->GetPolicies();
    // Every slider's position read first (the positions the order is made of), in a short loop of
    // plain reads: the sliders lie apart in memory, and such reads wait for their lines together,
    // where the walk below, which calls out for each slider, would wait for one line after the
    // other. (A slider's definition lies on the line of its position.)
    // (Into a list kept from month to month: the order takes a copy only when a slider moves.)
    std::vector<int32_t>& values = m_policyPositions;
    values.clear();
    for (const auto& policy : policies) values.push_back(policy ? policy->GetPosition() : 0);
    CAIMeasure own(m_tag);
    CAIMeasure& measure = m_monthMeasure ? *m_monthMeasure : own;
    // A position is liked by the types its values touch, which its definition lists; one that
    // touches none is liked 0 (no type to average) without measuring the country.
    const auto liking = [&measure](const CPolicyDefinition::SPositionTypes& types, int32_t position) {
        const std::span<const int32_t> touched = types.TypesAt(position);
        return touched.empty() ? 0.0f : AIFloat(measure.Get().GetPreferenceOfTypes(touched));
    };
    size_t moved = policies.size();
    int32_t step = 0;
    float bestGain = 0.0f;
    for (size_t index = 0; index < policies.size(); ++index) {
        const CPolicy* policy = policies[index].get();
        if (!policy) continue;
        const int32_t position = values[index];
        const CPolicyDefinition& definition = policy->GetDefinition();
        // (A definition lists its position types on the first ask: those of the database and the
        // null policy are listed before the players run apart.)
        if (!IsListedPolicy(definition) && RunsInOrderInstead()) return;
        const CPolicyDefinition::SPositionTypes& types = definition.GetPositionTypes();
        // (Weighed only once a step leaves the position's class.)
        std::optional<float> base;
        for (const int32_t delta : {-1, 1}) {
            if ((delta < 0 && position < -4) || (delta > 0 && position >= 5)) continue;
            // A step within the position's class gains 0, which never moves a slider.
            if (types.ClassAt(position + delta) == types.ClassAt(position)) continue;
            if (!base) base = liking(types, position);
            const float gain = liking(types, position + delta) - *base;
            if (gain > bestGain) {
                bestGain = gain;
                moved = index;
                step = delta;
            }
        }
    }
    if (moved >= policies.size()) return;
    std::vector<int32_t> order(values);
    order[moved] += step;
    PostOrder(std::make_unique<CChangePolicies>(m_tag, std::move(order)));
}

void CCountryAI::ChangeGovernment() {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    CFixedPoint stability;
    country->GetStability(stability);
    if (stability.GetRaw() < 0 || HasRevolutionTarget(*state)) return;
    const CGovernment& current = country->GetGovernment();
    const CGovernment* best = &current;
    // (Weighed only once a government of less efficiency qualifies against it.)
    float bestRatio = 0.0f;
    bool bestWeighed = false;
    CAIMeasure own(m_tag);
    CAIMeasure& measure = m_monthMeasure ? *m_monthMeasure : own;
    const CGovernmentDatabase& governments = CGovernmentDatabase::GetInstance();
    const CTechnologyStatus& technology = country->GetTechnologyStatus();
    for (int32_t index = 0; index < governments.GetCount(); ++index) {
        const CGovernment& other = governments.GetGovernment(index);
        // (The plain reads first: a government must pass every test, in whatever order.)
        if (other.HasRepublicanName() != best->HasRepublicanName() || other.HasRoyalMarriage() != best->HasRoyalMarriage())
            continue;
        if (!(other.GetAdmEfficiency() < best->GetAdmEfficiency())) continue;
        if (!other.IsValid() || !technology.EnablesGovernment(other)) continue;
        if (best->GetConversionValue(other).GetRaw() <= 0) continue;
        if (!bestWeighed) {
            bestRatio = GovernmentRatio(*best, measure);
            bestWeighed = true;
        }
        const float ratio = GovernmentRatio(other, measure);
        if (ratio > bestRatio) {
            best = &other;
            bestRatio = ratio;
        }
    }
    if (best != &current) PostOrder(std::make_unique<CChangeFoG>(m_tag, best));
}

void CCountryAI::EvaluateIdeas() {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    const CIdeaDatabase& ideas = CIdeaDatabase::GetInstance();
    SIdeaStatistics& statistics = IdeaStatistics();
    // One total per running position over the groups (the null group's null idea among them).
    size_t positions = 0;
    for (int32_t group = 0; group < ideas.GetGroupCount(); ++group) positions += ideas.GetGroup(group).GetIdeas().size();
    if (statistics.totals.size() < positions) statistics.totals.resize(positions, 0.0f);
    // What the explorers' ideas ask of the country, and what they are worth to it.
    CFixedPoint inland;
    country->GetInlandSeaPortShare(inland);
    const bool mayExplore =
        country->GetNumHomePorts() >= 1 && country->GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw() > 0 &&
        country->GetOwnedProvinces().size() >= 3 && inland.GetRaw() <= 600 &&
        country->GetTechnologyGroup().GetValue().GetRaw() > 800 &&
        int64_t{country->GetDirectTaxIncome().GetRaw()} >=
            2 * int64_t{CDefines::GetInstance().GetEconomy(DEFINE_COLONIST_COST).GetRaw()};
    const float explorersScore =
        (1.0f - AIFloat(inland)) * 25.0f + 40.0f + AIFloat(country->GetColonialInterest()) * 25.0f;
    CFixedPoint religiousInterest;
    country->GetReligionFocusWorth(religiousInterest);
    const bool revolution = state->GetRevolutionTarget().IsValid();
    const bool isTarget = revolution && state->GetRevolutionTarget() == m_tag;
    CAIMeasure own(m_tag);
    CAIMeasure& measure = m_monthMeasure ? *m_monthMeasure : own;
    // The lines of the weighing are built only for a log that keeps them, the country's name once.
    const bool logged = LogKeeps(LOG_AI);
    const std::string name = logged ? country->GetName() : std::string();
    const CIdea* winner = nullptr;
    int32_t winnerValue = 0;
    size_t position = 0;
    for (int32_t group = 0; group < ideas.GetGroupCount(); ++group) {
        for (const CIdea* idea : ideas.GetGroup(group).GetIdeas()) {
            const size_t at = position++;
            if (!idea || !idea->IsValid() || !idea->IsAllowed(m_tag) || country->HasIdea(*idea)) continue;
            float score = AIFloat(idea->GetCountryPreference(measure.Get())) * 100.0f;
            if (idea->MayExplore()) {
                if (!mayExplore) continue;
                score = explorersScore;
            }
            if (idea->IsCbOnReligiousEnemies()) score += AIFloat(religiousInterest) * 100.0f;
            if (idea->IsCbOnGovernmentEnemies()) {
                if (!country->GetGovernment().HasRepublicanName() && revolution) score += 100.0f;
                if (isTarget) score += 1000.0f;
            }
            score = std::min(score, 100.0f);
            statistics.totals[at] += score;
            const int32_t worth = static_cast<int32_t>(score);
            // The country's historical ideas weigh 3, 2, then 1 each, in their order.
            int32_t bonus = 0;
            int32_t weight = 3;
            for (const CIdea* historical : country->GetHistoricalIdeas()) {
                if (historical == idea) bonus += worth / 8 * weight;
                weight = std::max(weight - 1, 1);
            }
            const int32_t spread = std::max(worth / 3, 1);
            const int32_t value = worth + bonus + AIRandom() % spread;
            if (logged) {
                const float average = statistics.totals[at] / static_cast<float>(statistics.calls);
                LOG(LOG_AI) << "Ideas: " << name << " considers " << idea->GetName() << " to be worth " << value
                            << "(" << worth + bonus << "+d" << spread << ")  Average = " << average << std::endl;
            }
            if (value >= 0 && (!winner || value >= winnerValue)) {
                winner = idea;
                winnerValue = value;
            }
        }
    }
    if (winner) PostOrder(std::make_unique<CChangeIdea>(m_tag, winner, country->GetNumIdeas()));
    ++statistics.calls;
}
