// The pool of mercenary companies offered to each technology group. So far it holds a count per
// group and forgets a group's offer once one of its countries hired; its daily and monthly rebuilding
// comes with the rest of the military subsystem.
#pragma once

#include <cstdint>
#include <map>

class CCountryTag;
class CTechnologyGroup;

class CMercenaryPool {
public:
    // The one pool, made on first use.
    static CMercenaryPool& GetInstance();

    // The companies offered to the group (0 for a group never offered any).
    int32_t GetCount(const CTechnologyGroup& group) const;
    // Negative counts are kept as 0.
    void SetCount(const CTechnologyGroup& group, int32_t count);
    // After the country hired: its group's offer is cleared until the pool is rebuilt.
    void TakeMercenary(const CCountryTag& tag);
    // Drops every offer (a new game).
    void Clear() { m_counts.clear(); }

private:
    CMercenaryPool() = default;

    std::map<const CTechnologyGroup*, int32_t> m_counts;
};
