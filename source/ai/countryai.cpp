// The computer player of one country: construction, the daily think, the budget and the month pass
// (alone, or over all players with the decisions that only read the game run on the worker pool).
#include "ai/countryai.h"

#include "ai/airandom.h"
#include "ai/aiweights.h"
#include "base/prefetch.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countryorders.h"
#include "country/ledger.h"
#include "definitions/advisor.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamestate.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "net/command.h"
#include "platform/workerpool.h"

namespace {

float Whole(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

bool IsSpecial(const CCountryTag& tag) { return tag.IsRebels() || tag.IsNatives() || tag.IsPirates(); }

// A human took the country during play (a set-controller order): its computer player lives on until
// a reset, but leaves the country, its orders and its offers to the human.
bool IsPlayedByHuman(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && !state->IsAIControlled(tag);
}

// The nodes of the planning copies between two thinks, taken again by the next one.
CList<CSubUnit*> g_spareCopyNodes;

// Fills or empties the planning copy of every unit of the country around the king's work.
class CPlanningCopy {
public:
    explicit CPlanningCopy(const CCountry* country) : m_country(country) {
        if (m_country)
            for (const auto& unit : m_country->GetUnits()) unit->SnapshotSubUnits(g_spareCopyNodes);
    }
    ~CPlanningCopy() {
        if (m_country)
            for (const auto& unit : m_country->GetUnits()) unit->ClearSubUnitSnapshot(g_spareCopyNodes);
    }
    CPlanningCopy(const CPlanningCopy&) = delete;
    CPlanningCopy& operator=(const CPlanningCopy&) = delete;

private:
    const CCountry* m_country;
};

// What the month pass's steps read, asked for in rounds ahead of the steps (each round reading only
// what the round before asked for, since one record leads to the next through a pointer and each
// lies apart in memory): 0 the ledger's tables, the units' records and the lists of the sliders and
// policies; 1 the sliders, the policies and the first nodes of the units' lists of sub-units; 2 those
// nodes' sub-units and the nodes after them.
void PrefetchMonthAhead(const CCountry& country, int32_t round) {
    const auto& sliders = country.GetDistribution();
    const auto& policies = country.GetPolicies();
    if (round == 0) {
        const CLedger& ledger = country.GetLedger();
        for (const std::vector<CFixedPoint>* table :
             {&ledger.GetLastMonthExpense(), &ledger.GetLastMonthIncome(), &ledger.GetThisYearExpense()})
            PrefetchRange(table->data(), table->data() + table->size());
        PrefetchRange(sliders.data(), sliders.data() + sliders.size());
        PrefetchRange(policies.data(), policies.data() + policies.size());
    } else if (round == 1) {
        for (const auto& slider : sliders) __builtin_prefetch(slider.get());
        for (const auto& policy : policies)
            if (policy) PrefetchSpan(policy.get(), sizeof(CPolicy));
    }
    for (const auto& unit : country.GetUnits()) {
        const CSubUnitList& subUnits = unit->GetSubUnits();
        if (round == 0) {
            __builtin_prefetch(unit.get());
            __builtin_prefetch(&subUnits);
            continue;
        }
        const CSubUnitList::Node* head = subUnits.GetHead();
        if (!head) continue;
        if (round == 1) {
            __builtin_prefetch(head);
        } else {
            PrefetchSpan(head->value.get(), sizeof(CSubUnit));
            if (head->next) __builtin_prefetch(head->next);
        }
    }
}

}  // namespace

// Last month's costs that the year's remaining months will bring again.
float CCountryAI::GetMonthlyCosts(const CCountry& country) {
    float salaries = 0.0f;
    for (const CAdvisor* advisor : country.GetAdvisors())
        if (advisor) salaries += Whole(advisor->GetSalary(country.GetTag()));
    const CLedger& ledger = country.GetLedger();
    const auto& expense = ledger.GetLastMonthExpense();
    const auto& income = ledger.GetLastMonthIncome();
    auto at = [](const std::vector<CFixedPoint>& table, size_t index) {
        return index < table.size() ? Whole(table[index]) : 0.0f;
    };
    float subsidies = at(income, 9) - at(expense, 23);
    if (subsidies < 0.0f) subsidies = 0.0f;
    return at(expense, 0) + at(expense, 1) + salaries + at(expense, 15) + subsidies;
}

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag) {
    UpdateModifierWeights();
    m_king = std::make_unique<CAIKing>(tag);
    m_king->AssignNewId();
    CPlanningCopy copy(AICountry(m_tag));
    m_king->Start();
}

CCountryAI::~CCountryAI() { m_king->Stop(); }

CAIForeignMinister& CCountryAI::GetForeignMinister() {
    if (CAIForeignMinister* minister = m_king->GetForeignMinister()) return *minister;
    if (!m_spareForeignMinister) m_spareForeignMinister = std::make_unique<CAIForeignMinister>(*m_king);
    return *m_spareForeignMinister;
}

void CCountryAI::Think() {
    CCountry* country = AICountry(m_tag);
    if (!country || country->GetOwnedProvinces().empty() || IsSpecial(m_tag) || IsPlayedByHuman(m_tag)) return;
    UpdateBudget(false);
    {
        CPlanningCopy copy(country);
        m_king->Tick();
    }
    // The heavier decisions take turns by country index over the days of the month.
    if (const CCurrentGameState* state = PeekCurrentGameState()) {
        const int32_t day = state->GetCurrentDate().GetDay();
        const int32_t index = m_tag.GetIndex();
        if (index % 10 == day % 10) ManageAdvisors();
        if (index % 6 == day % 6) ManageColonies();
        if (index % 5 == day % 5) AssignLeaders();
    }
    CFixedPoint treasury;
    country->GetTreasury(treasury);
    const bool atWar = country->IsAtWar();
    if (atWar && country->CanTakeWarTaxes() && treasury.GetRaw() < 100000)
        PostCountryCommand(*country, std::make_unique<CTakeWartaxesCommand>(m_tag));
    CFixedPoint maintenance;
    country->GetLandMaintenance(maintenance);
    const bool wantsWar = atWar || m_king->HasWarTargets();
    if (maintenance.GetRaw() < 1000 && wantsWar)
        PostCountryCommand(*country, std::make_unique<CChangeMaintenanceCommand>(m_tag, CFixedPoint(1), CFixedPoint(1)));
    else if (maintenance.GetRaw() == 1000 && !wantsWar)
        PostCountryCommand(*country,
                           std::make_unique<CChangeMaintenanceCommand>(m_tag, CFixedPoint(0.25f), CFixedPoint(0.25f)));
    for (const auto& action : country->GetDiplomaticActions()) {
        if (!action->NeedsAnswer() || action->GetAnswer() != 0) continue;
        // The chance first (a peace offer's may draw too), then the roll: the two draws keep one order.
        const int32_t chance = action->GetAcceptanceChance();
        action->SetAnswer(AIRandom() % 100 < chance ? 2 : 1);
        PostCountryCommand(*country, action->MakeCommand());
    }
    country->ClearDiplomaticActions();
}

bool CCountryAI::BeginMonth() {
    const CCountry* country = AICountry(m_tag);
    if (!country || country->GetOwnedProvinces().empty() || IsPlayedByHuman(m_tag)) return false;
    // (What the budget sliders are weighed from, asked for ahead of them.)
    PrefetchRange(m_sliderLevels.data(), m_sliderLevels.data() + m_sliderLevels.size());
    PrefetchMonthAhead(*country, 0);
    m_king->PrefetchWarTargets();
    UpdateBudget(true);
    UpdateModifierWeights();
    PrefetchMonthAhead(*country, 1);
    // One measure of the country for the decisions that value modifier sets: they only post orders,
    // so the country stays as it was measured until the pass ends.
    m_monthMeasure.emplace(m_tag);
    return true;
}

void CCountryAI::RunMonthStep(int32_t step) {
    switch (step) {
        case StepCenterOfTrade: FoundCenterOfTrade(); break;
        case StepGovernment: ChangeGovernment(); break;
        case StepPreferredUnits:
            if (const CCountry* country = AICountry(m_tag)) PrefetchMonthAhead(*country, 2);
            SetPreferredUnits();
            break;
        case StepInvestment: SetInvestment(); break;
        case StepIdeas: EvaluateIdeasInFreeSlot(); break;
        case StepPolicies: ChangePolicies(); break;
        case StepOutdatedShips: DisbandOutdatedShips(); break;
        case StepMercenaries: DisbandMercenaries(); break;
        case StepUpkeep: DisbandForUpkeep(); break;
        case StepCapital: MoveCapital(); break;
        default: break;
    }
}

void CCountryAI::EvaluateIdeasInFreeSlot() {
    const CCountry* country = AICountry(m_tag);
    if (!country || country->GetFreeIdeaSlots() <= 0) return;
    // The ideas draw from the generator every player shares and add to the shared statistics.
    if (RunsInOrderInstead()) return;
    EvaluateIdeas();
}

void CCountryAI::MonthlyUpdate() {
    if (!BeginMonth()) return;
    for (int32_t step = 0; step < MonthStepCount; ++step) RunMonthStep(step);
    m_monthMeasure.reset();
}

void CCountryAI::RunMonthApart() {
    m_heldOrders.clear();
    m_monthBegun = BeginMonth();
    if (!m_monthBegun) return;
    m_holdingOrders = true;
    try {
        for (int32_t step = 0; step < MonthStepCount; ++step) {
            const size_t start = m_heldOrders.size();
            m_decisionInOrder = false;
            RunMonthStep(step);
            if (m_decisionInOrder) m_heldOrders.resize(start);
            m_heldOrdersEnd[static_cast<size_t>(step)] =
                m_decisionInOrder ? RunsInOrder : static_cast<int32_t>(m_heldOrders.size());
        }
    } catch (...) {
        // A month cut short leaves nothing held: the player's later orders (the day's) are posted.
        m_heldOrders.clear();
        m_monthBegun = false;
        m_holdingOrders = false;
        m_decisionInOrder = false;
        throw;
    }
    m_holdingOrders = false;
    m_decisionInOrder = false;
}

void CCountryAI::FinishMonthInOrder() {
    if (!m_monthBegun) return;
    size_t next = 0;
    for (int32_t step = 0; step < MonthStepCount; ++step) {
        const int32_t end = m_heldOrdersEnd[static_cast<size_t>(step)];
        if (end == RunsInOrder) {
            RunMonthStep(step);
            continue;
        }
        for (; next < static_cast<size_t>(end); ++next) AIPostCommand(m_tag, std::move(m_heldOrders[next]));
    }
    m_heldOrders.clear();
    m_monthMeasure.reset();
    m_monthBegun = false;
}

void CCountryAI::PostOrder(std::unique_ptr<CCommand> command) {
    if (m_holdingOrders)
        m_heldOrders.push_back(std::move(command));
    else
        AIPostCommand(m_tag, std::move(command));
}

bool CCountryAI::RunsInOrderInstead() {
    if (!m_holdingOrders) return false;
    m_decisionInOrder = true;
    return true;
}

namespace {

// Whether the computer players' months may run apart (see the top of countryai.h): no country played
// by two of them, and every country's capital none or inside the map's table.
bool MonthsMayRunApart(std::span<CCountryAI* const> players) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return false;
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    std::vector<bool> played(static_cast<size_t>(std::max(countries.GetCount(), 0)), false);
    for (const CCountryAI* player : players) {
        const int32_t index = player->GetTag().GetIndex();
        if (index < 0 || index >= countries.GetCount()) continue;
        if (played[static_cast<size_t>(index)]) return false;
        played[static_cast<size_t>(index)] = true;
    }
    return CCountry::EveryCapitalInTable();
}

// Fills the caches that the decisions read through the definitions and the game state and that every
// player shares, so that the players running at once only read them: the current year, the unit
// types' levels and the policies' position types.
void FillSharedCaches() {
    if (const CCurrentGameState* state = PeekCurrentGameState()) state->GetCurrentYear();
    CTechnologyDatabase::GetInstance().GetUnitTypeLevel(nullptr);
    const CPolicyDatabase& policies = CPolicyDatabase::GetInstance();
    for (int32_t index = 0; index < policies.GetCount(); ++index) policies.GetPolicy(index).GetPositionTypes();
    CNullPolicy::GetInstance().GetPositionTypes();
}

}  // namespace

void CCountryAI::RunMonthlyUpdates(std::span<CCountryAI* const> players) {
    CWorkerPool& pool = CWorkerPool::Get();
    if (pool.GetThreadCount() < 2 || !MonthsMayRunApart(players)) {
        for (CCountryAI* player : players) player->MonthlyUpdate();
        return;
    }
    FillSharedCaches();
    // A few players a range: their months differ much in length.
    constexpr int32_t PlayersPerRange = 4;
    pool.ForEach(static_cast<int32_t>(players.size()), PlayersPerRange, [players](int32_t first, int32_t last) {
        for (int32_t index = first; index < last; ++index) players[static_cast<size_t>(index)]->RunMonthApart();
    });
    for (CCountryAI* player : players) player->FinishMonthInOrder();
}

void CCountryAI::UpdateBudget(bool monthly) {
    const CCountry* country = AICountry(m_tag);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return;
    CFixedPoint treasury;
    country->GetTreasury(treasury);
    const int32_t monthsLeft = 13 - state->GetCurrentDate().GetMonth();
    const float spare = Whole(treasury) - static_cast<float>(monthsLeft) * GetMonthlyCosts(*country);
    const bool atWar = country->IsAtWar();
    if (!monthly && atWar) m_king->SetSavings(0.0f);
    if (monthly && monthsLeft == 13 && m_king->GetSavings() < 500.0f && spare > 0.0f && !atWar)
        m_king->SetSavings(m_king->GetSavings() + spare * 0.25f);
    m_king->SetMoney(spare - m_king->GetSavings());
}
