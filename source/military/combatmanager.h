// The combat manager: the game state's owner of every running combat. A unit that arrives, stops,
// is raised or is freed from a combat is handed to it (HandleUnitArrival): it joins a running battle
// or siege, starts a new battle (the arriving unit attacks), besieges a fortified enemy province or
// takes control of an unfortified one ("PROVINCELOST" for the local player's). Once a day it steps
// every combat and ends the finished ones, re-examining the units left in their provinces; after a
// change of war status it ends the combats no longer justified.
//
// Its list holds the only owning pointer of each combat, in the order they were added; CCombatList
// is the same kind of list for temporary collections, which may own (then it releases its combats).
//
// Saved form, the game state's "combat" block: one "land_combat", "naval_combat" or "siege_combat"
// block per combat in list order. A combat read without a province is dropped with a log line.
#pragma once

#include <cstdint>
#include <memory>

#include "base/list.h"
#include "id/id.h"
#include "persist/persistent.h"

class CCombat;
class CCountry;
class CZAMIdler;
class CProvince;
class CUnit;

class CCombatList : public CList<std::shared_ptr<CCombat>> {
public:
    explicit CCombatList(bool owning = false) : m_owning(owning) {}
    // An owning list releases every combat it holds.
    ~CCombatList();
    CCombatList(const CCombatList&) = delete;
    CCombatList& operator=(const CCombatList&) = delete;
    // Appends the combat unless listed already.
    void AddOnce(const std::shared_ptr<CCombat>& combat);

private:
    bool m_owning;
};

// One unit's arrival in a province.
struct SUnitArrival {
    SObjectId unit;
    int32_t provinceId = 0;
    bool operator==(const SUnitArrival&) const = default;
};

class CCombatManager : public CPersistent {
public:
    CCombatManager() = default;
    // Drops the combats without releasing them.
    ~CCombatManager() override;
    CCombatManager(const CCombatManager&) = delete;
    CCombatManager& operator=(const CCombatManager&) = delete;

    // The current game state's manager.
    static CCombatManager& GetInstance();

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    // Releases every combat (units and provinces let go) and empties the list.
    void Clear();
    void AddCombat(const std::shared_ptr<CCombat>& combat);
    // Releases the combat and takes it out of the list.
    void RemoveCombat(const std::shared_ptr<CCombat>& combat);
    // The owning pointer of the combat; none when it is not listed.
    std::shared_ptr<CCombat> GetSharedCombat(const CCombat* combat) const;
    const CList<std::shared_ptr<CCombat>>& GetCombats() const { return m_combats; }
    int32_t CountCombats() const;

    // Makes, fills and starts a combat of the kind; the attacker arrived, the defender may be none.
    std::shared_ptr<CCombat> CreateCombat(CProvince& province, int32_t kind, CUnit& attacker, CUnit* defender);
    // 3 when the unit starts a siege of the province, else 0.
    int32_t CheckSiege(const CProvince& province, const CUnit& unit) const;
    // The kind of the fight the unit finds in the province (0 none), made when needed.
    int32_t PickFights(CProvince& province, CUnit& unit);
    // Offers the unit to the province's battle, then its siege; the kind that took it, or 0.
    int32_t JoinCombat(CProvince& province, CUnit& unit);
    // The unit leaves the combat.
    void LeaveCombat(const std::shared_ptr<CCombat>& combat, CUnit& unit);
    // A unit may have to fight (or take control) where it stands.
    void HandleUnitArrival(CUnit& unit, CProvince* province);
    void HandleUnitArrival(CUnit& unit, CProvince& province) { HandleUnitArrival(unit, &province); }
    // Removes the combat and lets every unit of its province act again.
    void EndCombat(const std::shared_ptr<CCombat>& combat);
    // Every combat's step; the finished ones end.
    void DailyPass(CZAMIdler* idler);
    // Ends the country's combats that its wars no longer justify, then re-examines its free units.
    void OnWarStatusChanged(CCountry& country);
    void CollectCountryCombats(CCombatList& list, CCountry& country) const;

    // The latest arrival handed over and their count.
    const SUnitArrival& GetLastArrival() const { return m_lastArrival; }
    int64_t GetArrivalCount() const { return m_arrivalCount; }

private:
    CList<std::shared_ptr<CCombat>> m_combats;
    SUnitArrival m_lastArrival;
    int64_t m_arrivalCount = 0;
};
