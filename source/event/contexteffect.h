// The effects that change the scope: a block of effects under a scope word, a country tag or a province
// number ("owner = { ... }", "VAL = { ... }", "12 = { ... }"), which runs its children in the scope the
// word derives (nothing when it derives none; the factory makes one for every unrecognised key with a
// block, so "limit" there is a word that names no scope); and the blocks that run their children for
// several targets, with "limit" as the condition a target must meet in its own scope.
//
// The "any" blocks run their children for every target in order. "any_country", "any_neighbor_country"
// and "any_neighbor_province" walk with one child scope whose country or province changes from target
// to target, so the draws of one target's children carry on into the next; "any_owned" copies the
// incoming scope for every target. The "random" blocks gather the targets that pass, draw one number
// from the incoming scope's generator and run their children for the target it picks (number modulo
// targets); describing one draws as well, so a description and an execution in the same scope may
// name different targets (the option command restarts the scope's generator before it executes).
//
// "country_event" and "province_event" fire the event of their id at once for the scope's country or
// province, in a new scope whose "from" is the root of the incoming one; an id of no event does
// nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "event/effect.h"
#include "event/eventscope.h"
#include "event/valueeffect.h"
#include "trigger/trigger.h"

class CContextEffect final : public CEffect {
public:
    explicit CContextEffect(const CToken& key) : m_scopeChange(key) {}

    void Execute(CEventScope& scope) const override;
    // The children's descriptions in the derived scope (valid or not), after the own text; empty when
    // the children describe nothing.
    std::string GetDescription(CEventScope& scope) const override;
    // "(<country's name>): " for a derived scope with a country; empty otherwise.
    std::string GetOwnDescription(CEventScope& scope) const override;

    const SScopeChange& GetScopeChange() const { return m_scopeChange; }

private:
    SScopeChange m_scopeChange;
};

// The base of the blocks for several targets: "limit", and the targets of the incoming scope.
class CMultipleTargetEffect : public CEffect {
public:
    void HandleToken(CReader& reader, int32_t kind) override;

    const CAndTrigger& GetLimit() const { return m_limit; }

protected:
    // The candidates in their order, before the limit: country indices or province ids.
    virtual void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const = 0;
    // Whether the targets are countries (else provinces).
    virtual bool TargetsCountries() const = 0;
    // Puts the candidate into the child scope.
    void Place(CEventScope& child, int32_t candidate) const;
    // Whether the limit holds for the candidate in the child scope (placed there).
    bool Passes(CEventScope& child, int32_t candidate) const;

private:
    CAndTrigger m_limit;
};

// "any_...": every target, in order.
class CAnyTargetEffect : public CMultipleTargetEffect {
public:
    void Execute(CEventScope& scope) const override;
    // Per target: with the country blocks "(<name>): " before the block's description in the target's
    // scope.
    std::string GetDescription(CEventScope& scope) const override;

protected:
    // Whether one child scope serves the whole walk (else a copy of the incoming one per target).
    virtual bool SharesScope() const { return true; }
};

// "random_...": one target picked with the incoming scope's generator.
class CRandomTargetEffect : public CMultipleTargetEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetDescription(CEventScope& scope) const override;
    // The targets that passed at the last execution or description.
    const std::vector<int32_t>& GetTargets() const { return m_targets; }

private:
    // Rebuilds the targets; when there are any, draws and returns the picked target's child scope.
    bool Pick(CEventScope& scope, CEventScope& child) const;

    mutable std::vector<int32_t> m_targets;
};

class CAnyCountryEffect final : public CAnyTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return true; }
};

class CAnyOwnedEffect final : public CAnyTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
    bool SharesScope() const override { return false; }
};

class CAnyNeighborProvinceEffect final : public CAnyTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
};

class CAnyNeighborCountryEffect final : public CAnyTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return true; }
};

class CRandomCountryEffect final : public CRandomTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return true; }
};

class CRandomOwnedEffect final : public CRandomTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
};

class CRandomNeighborProvinceEffect final : public CRandomTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
};

class CRandomCenterOfTradeEffect final : public CRandomTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
};

class CRandomEmptyNeighborProvinceEffect final : public CRandomTargetEffect {
protected:
    void GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const override;
    bool TargetsCountries() const override { return false; }
};

// "country_event" and "province_event": the id of the event to fire (value / 1000).
class CCountryEventEffect final : public CIntEffect {
public:
    void Execute(CEventScope& scope) const override;
    // "SPAWN_EVENT" with "WHICH", the event's title in a copy of the scope (none for an unknown id).
    std::string GetOwnDescription(CEventScope& scope) const override;
};

class CProvinceEventEffect final : public CIntEffect {
public:
    void Execute(CEventScope& scope) const override;
    std::string GetOwnDescription(CEventScope& scope) const override;
};
