// Relations between two countries: alliances, personal unions, vassal ties, royal marriages,
// guarantees, trade agreements and casus belli. A relation names its first and second country and its
// start date; the first is the senior partner of a union, the overlord of a vassal tie, the guarantor
// of a guarantee and the holder of a casus belli. Applying a relation enters it into the two
// countries' statuses toward each other (a casus belli only into the holder's), removing takes it
// out. The game state owns the relations (AddRelation); statuses only refer to them.
#pragma once

#include <cstdint>
#include <memory>

#include "country/countrytag.h"
#include "definitions/zamdate.h"

enum : int32_t {
    RELATION_ALLIANCE,
    RELATION_UNION,
    RELATION_VASSAL,
    RELATION_ROYAL_MARRIAGE,
    RELATION_GUARANTEE,
    RELATION_TRADE_AGREEMENT,
    RELATION_CASUS_BELLI,
};

class CRelation : public std::enable_shared_from_this<CRelation> {
public:
    CRelation(int32_t kind, const CCountryTag& first, const CCountryTag& second, const CZAMDate& start)
        : m_kind(kind), m_first(first), m_second(second), m_start(start) {}
    virtual ~CRelation() = default;

    int32_t GetKind() const { return m_kind; }
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }
    const CZAMDate& GetStartDate() const { return m_start; }

    // Enters the relation into the statuses (the relation must be held by a shared pointer); a side
    // without a country is passed over.
    virtual void Apply();
    virtual void Remove();
    // --- A change of tag (gamestate/controllers.cpp): a side of the one tag names the other ---
    void RenameCountry(const CCountryTag& from, const CCountryTag& to) {
        if (m_first.GetIndex() == from.GetIndex()) m_first = to;
        if (m_second.GetIndex() == from.GetIndex()) m_second = to;
    }

private:
    int32_t m_kind;
    CCountryTag m_first;
    CCountryTag m_second;
    CZAMDate m_start;
};

// A casus belli of the first country against the second; it expires 365 days after its start.
class CCasusBelli final : public CRelation {
public:
    static constexpr int32_t DurationDays = 365;

    CCasusBelli(const CCountryTag& holder, const CCountryTag& target, const CZAMDate& start)
        : CRelation(RELATION_CASUS_BELLI, holder, target, start) {}
    CZAMDate GetEndDate() const;
};
