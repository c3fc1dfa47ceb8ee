// Battles and sieges in their least form: the units of each side. A province holds its battle and its
// siege by weak pointer; the besiegers of a siege give the province's military controller. The
// combat manager learns of every unit that appears in a province; so far it notes the latest arrival
// (unit id and province id) and counts them, and the fighting comes with it.
#pragma once

#include "country/countrytag.h"
#include "military/unitlist.h"
#include "persist/records.h"

class CProvince;

class CCombat {
public:
    virtual ~CCombat() = default;
    // The attacking side, then the defending side.
    CUnitList& GetAttackers() { return m_attackers; }
    CUnitList& GetDefenders() { return m_defenders; }

private:
    CUnitList m_attackers;
    CUnitList m_defenders;
};

class CSiegeCombat {
public:
    virtual ~CSiegeCombat() = default;
    // The besieging side, then the units defending the province.
    CUnitList& GetBesiegers() { return m_besiegers; }
    CUnitList& GetDefenders() { return m_defenders; }
    // The owner of the first besieger; the null tag while there is none.
    CCountryTag GetFirstBesieger() const;
    // Whether the besiegers storm the fortress instead of starving it out.
    bool IsAssaulting() const { return m_assault; }
    void SetAssault(bool assault) { m_assault = assault; }
    // The bonus that the daily siege roll adds, 0..14.
    static constexpr int32_t MaxProgress = 14;
    int32_t GetProgress() const { return m_progress; }
    // Adds the delta to the progress, kept within 0..MaxProgress.
    void ChangeProgress(int32_t delta);

private:
    CUnitList m_besiegers;
    CUnitList m_defenders;
    bool m_assault = false;
    int32_t m_progress = 0;
};

// One unit's arrival in a province.
struct SUnitArrival {
    SObjectId unit;
    int32_t provinceId = 0;
    bool operator==(const SUnitArrival&) const = default;
};

class CCombatManager {
public:
    // The one manager, made on first use.
    static CCombatManager& GetInstance();

    // A unit appeared in the province (moved, raised or placed there).
    void HandleUnitArrival(const CUnit& unit, const CProvince& province);
    const SUnitArrival& GetLastArrival() const { return m_lastArrival; }
    int64_t GetArrivalCount() const { return m_arrivalCount; }

private:
    CCombatManager() = default;

    SUnitArrival m_lastArrival;
    int64_t m_arrivalCount = 0;
};
