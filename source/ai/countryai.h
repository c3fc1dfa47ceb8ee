// The computer player of one country: the bridge between the game's days and the country's agent
// tree. It owns the country's king, sets the king's money from the treasury every day, ticks the king
// once a day (the whole tree thinks inside that tick), takes war taxes and sets maintenance for war
// and peace, answers the diplomatic offers other countries send, and runs the monthly pass. The game
// state owns one per computer-run country, on the machine that runs the computer players only;
// nothing of it is saved. Its choices draw from the computer player's own generator (airandom.h).
//
// The month pass over all players (RunMonthlyUpdates) runs in two parts. Every decision of the month
// but the ideas reads the game and writes only the player's own members, and acts by posted orders
// alone, so no player's month sees what another's does before the pass ends: the first part runs
// those decisions for all players at once on the worker pool, each holding its orders; the second,
// in the players' order, posts each player's held orders and runs the ideas of a player with a free
// slot (they draw from the shared generator and add to the shared statistics) in their place, so
// that the session receives the same orders in the same order and the generator gives the same draws
// as a pass in order. A decision that would log or fill a cache other players share runs in the
// second part instead.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ai/aiforeignminister.h"
#include "ai/aiking.h"
#include "ai/aiweights.h"
#include "country/countrytag.h"
#include "definitions/modifier.h"
#include "military/subunitdefinition.h"

class CBuilding;
class CCommand;
class CProvince;
class CSubUnitDefinition;
class CTechnology;
class CTechnologyGroup;

class CCountryAI {
public:
    // Makes the king and starts it over a planning copy of the country's units.
    explicit CCountryAI(const CCountryTag& tag);
    // Stops the king (its units are released and its subscriptions end) and deletes the tree.
    virtual ~CCountryAI();
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    // The country it plays.
    const CCountryTag& GetTag() const { return m_tag; }
    // One whole day of the country's computer player. Nothing for a country without provinces, for
    // the rebels, natives and pirates, or for a country a human has taken since; otherwise the daily
    // budget, the king's tick over a planning copy of the units, war taxes at war below a treasury of
    // 100, maintenance 1.000 for war (or war targets) and 0.250 for peace, then the answers to pending
    // offers (accepted when a draw % 100 is below the offer's acceptance chance), and the pending list
    // emptied. Between the king's tick and the war taxes the decisions that take turns by country
    // index i and day of the month d (from 0): advisors when i and d agree modulo 10, colonies modulo
    // 6, leaders modulo 5.
    virtual void Think();
    // The month pass: nothing without provinces or for a country a human has taken; the monthly
    // budget (rebels, natives and pirates included), the modifier weights, then the month's decisions
    // in their order: centre of trade, government, preferred units, budget sliders, ideas (with a free
    // slot), policies, outdated ships, mercenaries, upkeep and the capital.
    virtual void MonthlyUpdate();
    // The month pass of each player in order, as MonthlyUpdate, with the decisions that read only
    // the game run for all players at once where the pool has workers (see the top of this file). In
    // order throughout when two players play one country (they would fill its kept sums at once) or a
    // country's capital lies outside the map's table (the look-up logs).
    static void RunMonthlyUpdates(std::span<CCountryAI* const> players);
    // The king's money and savings: treasury less the costs of the months left in the year; at war
    // the daily call empties the savings; the January call at peace puts a quarter of the spare into
    // savings below 500.
    void UpdateBudget(bool monthly);
    // Its king's foreign minister (with its memory of peace terms); a spare one, outside the tree,
    // should the king have none.
    CAIForeignMinister& GetForeignMinister();
    CAIKing& GetKing() { return *m_king; }
    const CAIKing& GetKing() const { return *m_king; }

    // --- The country-wide decisions (countryaidecisions.cpp, countryaiterritory.cpp) ---
    // Each reads the game and acts by posted commands only.

    // Every weight 1.000; the two research types of every naval table 0 without a port in the
    // capital's area.
    void UpdateModifierWeights();
    const CModifier& GetModifierWeights() const { return m_modifierWeights; }
    // The set's worth for the country with its values weighed type by type: what a copy of the set
    // multiplied by the modifier weights is worth against the measure.
    CFixedPoint WeighedWorth(const CModifier& set, CAIMeasure& measure);
    // The best affordable advisor of the pool (1.1 times for one of its own provinces) into the next
    // free seat, or into the seat of the weakest of three when worth more than 1.25 times it.
    void ManageAdvisors();
    // The budget sliders: the treasury's share of the year's costs (none when the treasury covers the
    // months left), the rest into the technology whose next level comes soonest for what it brings.
    void SetInvestment();
    // At most one policy slider one step, the move that gains most.
    void ChangePolicies();
    // At stability 0 or more and without a revolution target: a government of a better worth per
    // administrative efficiency and a lower efficiency, of the same kind, that the current one leads to.
    void ChangeGovernment();
    // The best idea it may adopt into its next slot, with a line in the log for each idea weighed.
    void EvaluateIdeas();
    // Enemy colonies (and land of an annexing faith) it controls and stands in: seized, or burnt.
    void ManageColonies();
    // Free leaders to free units of their kind, the best pairs by strength times shock and fire.
    void AssignLeaders();
    // A centre of trade in its best province where it may found one.
    void FoundCenterOfTrade();
    // At peace: the unit type of a later technology level of each category preferred.
    void SetPreferredUnits();
    // At peace and without war targets: one ship of an older type than its category's preferred one.
    void DisbandOutdatedShips();
    // At peace and without war targets: every mercenary regiment out of combat.
    void DisbandMercenaries();
    // At peace and without war targets, upkeep at 0.9 of income or more: the weakest regiment.
    void DisbandForUpkeep();
    // A capital in a small area of a spread-out country moves to the best fortified core of its own
    // culture and faith in a much larger area.
    void MoveCapital();

    // What the idea evaluations of the whole run share: the score given to each idea so far and the
    // number of evaluations plus one (the log's average divides the two).
    struct SIdeaStatistics {
        std::vector<float> totals;
        int32_t calls = 1;
    };
    static const SIdeaStatistics& GetIdeaStatistics();

private:
    // Last month's costs that the months left in the year bring again: army and fleet upkeep, the
    // advisors' salaries, interest and the subsidies received (less those paid, at least 0).
    static float GetMonthlyCosts(const CCountry& country);

    // The technology level that enables the unit type (the technology database's, which every
    // computer player shares); -1 for a type no level enables.
    static int32_t GetUnitTypeLevel(const CSubUnitDefinition* type);
    // The level of the country's preferred type of the category, looked up once a decision for each
    // category kept in known (UnknownLevel until then): a decision only posts orders, so the
    // preferred types stay as they are while it runs.
    static constexpr int32_t UnknownLevel = INT32_MIN;
    using SCategoryLevels = std::array<int32_t, SubUnitCategoryCount>;
    int32_t GetPreferredTypeLevel(const CCountry& country, int32_t category, SCategoryLevels& known);
    // The country's enabled unit types when last seen and their levels, in the list's order.
    std::vector<const CSubUnitDefinition*> m_enabledTypes;
    std::vector<int32_t> m_enabledTypeLevels;
    // Of those types, the ones the country may prefer (real, of the technology group it had then, in
    // m_enabledTypesGroup, or of none): the latest level in each category (UnknownLevel for none), and
    // whether every such type's category lies within the table. A type's level, kind and group never
    // change, so these hold while the list and the country's group stay as they were.
    const CTechnologyGroup* m_enabledTypesGroup = nullptr;
    SCategoryLevels m_latestCategoryLevels{};
    bool m_enabledCategoriesKnown = false;

    // The buildings a technology level allows, in the buildings' order (filled on first use of each
    // level; neither the technology nor the building list changes while the game runs).
    const std::vector<const CBuilding*>& GetEnabledBuildings(const CTechnology& level);

    // --- The month pass in parts ---
    // The month's decisions, in their order.
    enum EMonthStep : int32_t {
        StepCenterOfTrade,
        StepGovernment,
        StepPreferredUnits,
        StepInvestment,
        StepIdeas,
        StepPolicies,
        StepOutdatedShips,
        StepMercenaries,
        StepUpkeep,
        StepCapital,
        MonthStepCount
    };
    // What comes before the decisions: the budget, the weights and the measure; false (and nothing
    // done) for a country that plays no month.
    bool BeginMonth();
    // Runs the decision, its orders posted (or held while m_holdingOrders).
    void RunMonthStep(int32_t step);
    // The ideas, with a free slot; in the players' order when the month runs apart.
    void EvaluateIdeasInFreeSlot();
    // The first part of the pass: the month begun and every decision that may run apart from the
    // players' order run, with its orders held.
    void RunMonthApart();
    // The second part, in the players' order: each decision's held orders posted, or the decision
    // run, in the decisions' order; then the month ended.
    void FinishMonthInOrder();
    // Posts the order for the country, or holds it while the decision runs apart.
    void PostOrder(std::unique_ptr<CCommand> command);
    // While a decision runs apart: marks it to run again in the players' order and answers true (the
    // decision returns, and what it held is dropped); false otherwise. A decision asks before a step
    // that could log or fill a cache other players read; what it wrote of its own before is kept
    // sums that the run in order finds as they are.
    bool RunsInOrderInstead();
    // The province of the id, as the game state gives it; while the decision runs apart, an id the map
    // does not hold (which the map answers with a line in the log) sends the decision to the order.
    const CProvince* ProvinceOfDecision(int32_t id);

    // The month pass's measure of the country while the pass runs (its decisions value modifier sets
    // against it), else none: a decision called alone measures the country itself.
    std::optional<CAIMeasure> m_monthMeasure;
    // The orders the month's decisions held, in their order, and for each decision the end of its
    // orders among them (RunsInOrder for one to run in order).
    static constexpr int32_t RunsInOrder = -1;
    std::vector<std::unique_ptr<CCommand>> m_heldOrders;
    std::array<int32_t, MonthStepCount> m_heldOrdersEnd{};
    bool m_holdingOrders = false;
    bool m_decisionInOrder = false;
    bool m_monthBegun = false;
    CModifier m_modifierWeights;
    // The research types of the naval tables, each once, the weights that change (filled with the
    // first weights; the technology does not change while the game runs).
    std::vector<int32_t> m_navalWeightTypes;
    // The worth of the set that holds the value at the type and 0 elsewhere: the term the type adds
    // to a set's worth. It is made in m_singleValue, every value of which is 0 between two uses.
    CFixedPoint SingleValueWorth(int32_t type, CFixedPoint value, CAIMeasure& measure);
    CModifier m_singleValue;
    bool m_modifierWeightsFilled = false;
    // A unit type with its level of GetUnitTypeLevel.
    struct SUnitTypeLevel {
        const CSubUnitDefinition* type;
        int32_t level;
    };
    // Each category's preferred type when its level was last looked up, with that level (a type's
    // level never changes; a category's preferred type seldom does).
    std::array<SUnitTypeLevel, SubUnitCategoryCount> m_preferredTypeLevels{};
    std::unordered_map<const CTechnology*, std::vector<const CBuilding*>> m_enabledBuildings;
    // Each budget slider's next technology level when last weighed, whether it brings unit types, and
    // its buildings, those of its entry above (an entry's list, made once, stays where it is): a
    // slider's next level changes only when a level is reached.
    struct SSliderLevel {
        const CTechnology* level = nullptr;
        bool bringsUnitTypes = false;
        std::span<const CBuilding* const> buildings;
    };
    std::vector<SSliderLevel> m_sliderLevels;
    // The policy sliders' positions the policy decision reads first (a list kept for its room alone).
    std::vector<int32_t> m_policyPositions;
    CCountryTag m_tag;
    std::unique_ptr<CAIKing> m_king;
    // Goes before the king it names.
    std::unique_ptr<CAIForeignMinister> m_spareForeignMinister;
};
