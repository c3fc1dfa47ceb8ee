// The advisor pools: the advisors not employed wait in the pool of a technology group, the group of
// the owner of the province they arrived in (group 0, the null group, for an unowned province), and a
// country may hire from its own group's pool. Every month the pools are topped up: each group should
// have three advisors plus three for each of its countries that own land, counting those waiting and
// those employed; the missing ones arrive in provinces of the group drawn by base tax. Waiting
// advisors die and leave their pool.
//
// A pool refers to its advisors without owning them (they belong to the id registry, see advisor.h);
// the saved game names them by id, the advisors themselves being saved with the province histories
// and the countries that hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/list.h"
#include "map/weightedprovinces.h"
#include "persist/persistent.h"

class CAdvisor;
class CCountryTag;
class CProvince;
class CTechnologyGroup;

// The waiting advisors of one technology group in arrival order. While the list is locked a removal
// only marks its node; walks skip marked nodes.
class CAdvisorPool final : public CList<CAdvisor*>, public CPersistent {
public:
    // "advisor" = the id block of each advisor.
    void WriteContents(CWriter& writer) const override;
    // "advisor": the advisor of that id joins the pool (its modifier rebuilt); an id of no advisor, or
    // of one the pool holds already, is logged and dropped. Other keys are logged and skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The number of advisors not marked as removed.
    int32_t GetLiveCount() const;
};

// The provinces of one technology group that may receive a new advisor, each with its weight (1 +
// whole base tax): a draw modulo the total weight picks the province whose share it falls in, so the
// table is built once per group and month rather than once per draw.
class CAdvisorLocationTable : public CWeightedProvinces {
public:
    explicit CAdvisorLocationTable(int32_t groupIndex);
};

class CAdvisorManagement final : public CPersistent {
public:
    // One empty pool per technology group of the technology database now.
    CAdvisorManagement();
    ~CAdvisorManagement() override;
    CAdvisorManagement(const CAdvisorManagement&) = delete;
    CAdvisorManagement& operator=(const CAdvisorManagement&) = delete;

    // Empties every pool (the advisors stay).
    void ClearPools();
    int32_t GetPoolCount() const { return static_cast<int32_t>(m_pools.size()); }
    // The pool of a group index; none outside the pools.
    CAdvisorPool* GetPoolOfGroup(int32_t groupIndex) const;
    // The pool of the country's technology group; none for a tag of no country.
    CAdvisorPool* GetPool(const CCountryTag& tag) const;
    // Appends the advisor to the pool of the group of its location's owner (pool 0 when unowned).
    void AddAdvisor(CAdvisor& advisor);
    // Removes the first node holding the advisor from every pool (only marked while a pool is locked).
    void RemoveAdvisor(const CAdvisor& advisor);
    bool IsInPool(const CAdvisor& advisor) const;

    // At the start of a new game: drops the advisors as old as country define 1 in years (never under
    // historical advisors) and those whose death date is past.
    void PruneAtStart();
    // Moves every advisor of pool 0 whose location now has an owner of a real group to that group.
    void RedistributeUnassigned();
    // Drops every waiting advisor that is dead today (not announced, not deleted).
    void CheckDeaths();
    // The month's step: redistribution, deaths, then (not under historical advisors) new advisors for
    // every real group below its target.
    void MonthlyUpdate();
    // A province of the group for a new advisor (one draw, caller 3), weighted by base tax; none when
    // the group owns no province.
    CProvince* PickLocation(const CTechnologyGroup& group) const;
    // "ADVISOR_ARRIVED_PROV" to the player owning the advisor's location, "ADVISOR_ARRIVED_TECH" to a
    // player of the same group; nothing otherwise.
    void AnnounceArrival(const CAdvisor& advisor) const;

    // Each group's keyword with its pool's block, the null group included.
    void WriteContents(CWriter& writer) const override;
    // A group's name reads that group's pool; another key is logged and its value skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // The pool of the group of the province's owner; pool 0 for no province or no such group.
    CAdvisorPool& PoolOfLocation(const CProvince* province) const;
    // The new advisors of one group: `missing` attempts, each placing one where the table draws.
    void FillGroup(const CTechnologyGroup& group, int32_t missing);

    std::vector<std::unique_ptr<CAdvisorPool>> m_pools;
};
