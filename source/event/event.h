// Events: what may happen to a country or a province, read once at start-up from the event files. An
// event has a condition (its trigger), a mean time to happen that gives the chance that it happens
// once the trigger holds, and options, each with the computer player's weight and the effects that
// choosing it runs. An event holds nothing that changes in a game: whether it happened shows only in
// what its effects changed.
//
// An event's identity is its reference id (41, n), where n is its "id": option commands find the
// event by it in the id registry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event/effect.h"
#include "event/meantimetohappen.h"
#include "id/id.h"
#include "trigger/trigger.h"

class CEventScope;

// The reference type of events.
constexpr uint32_t EVENT_ID_TYPE = 41;

class CEventOption final : public CPersistent {
public:
    // "name" (a localisation key), "ai_chance" (the weight block); every other key is an effect, made
    // by the effect factory.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetName() const { return m_name; }
    const CAIMTTHChance& GetAIChance() const { return m_aiChance; }
    const CEffect& GetEffects() const { return m_effects; }

    // The computer player's weight of the option in the scope (its chance over one day times its
    // factor).
    float GetAIWeight(CEventScope& scope) const;
    // The description of the option's effects in the scope.
    std::string GetDescription(CEventScope& scope) const;
    // Runs the option's effects in the scope.
    void Execute(CEventScope& scope) const;

private:
    CAIMTTHChance m_aiChance;
    CEffect m_effects;
    std::string m_name;
};

class CEvent final : public CReferenceObject {
public:
    CEvent();
    ~CEvent() override;

    // "id" registers the event under (41, id) (a second event of that id is logged by the registry
    // and marked as a duplicate); "trigger", "mean_time_to_happen" and "option" read their blocks (an
    // "option" given no block makes no option);
    // "title" and "desc" are localisation keys; "is_triggered_only" holds only for "yes". Any other key
    // is logged and passed over with its whole value.
    void HandleToken(CReader& reader, int32_t kind) override;

    // Whether the trigger holds in the scope (an event without one: always).
    bool IsTriggered(CEventScope& scope) const;
    // The index that the scope's country must have for the trigger to hold, where its first
    // condition tests the country against one fixed country (GetTestedCountryIndex); none otherwise.
    // In a scope of another country the trigger does not hold, and evaluating it would have read
    // nothing but that first condition.
    std::optional<int32_t> GetOnlyCountryIndex() const;
    // The chance of the mean time to happen over that many days.
    float GetChance(CEventScope& scope, int32_t days) const;
    // Runs the option's effects in the scope; an index outside the options does nothing.
    void ExecuteOption(CEventScope& scope, int32_t index) const;
    // The description of the option's effects; empty for an index outside the options.
    std::string GetOptionDescription(CEventScope& scope, int32_t index) const;

    // The "id" read, 0 before one.
    int32_t GetId() const { return m_id; }
    bool HasId() const { return m_hasId; }
    // Whether another event held the id when this one registered it (the last id it read).
    bool IsDuplicate() const { return m_duplicate; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDesc() const { return m_desc; }
    bool IsTriggeredOnly() const { return m_isTriggeredOnly; }
    const CAndTrigger& GetTrigger() const { return m_trigger; }
    const CMeanTimeToHappen& GetMeanTimeToHappen() const { return m_meanTimeToHappen; }
    int32_t GetOptionCount() const { return static_cast<int32_t>(m_options.size()); }
    const CEventOption& GetOption(int32_t index) const { return *m_options[static_cast<size_t>(index)]; }

private:
    CAndTrigger m_trigger;
    std::vector<std::unique_ptr<CEventOption>> m_options;
    CMeanTimeToHappen m_meanTimeToHappen;
    std::string m_title;
    std::string m_desc;
    bool m_isTriggeredOnly = false;
    int32_t m_id = 0;
    bool m_hasId = false;
    bool m_duplicate = false;
};
