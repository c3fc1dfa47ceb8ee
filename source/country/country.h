// A country, as far as the map and path finding need it so far: its tag, its status toward every other
// country, the war test and the test whether its units may enter a province.
#pragma once

#include <cstdint>
#include <vector>

#include "country/countrytag.h"
#include "country/diplomacystatus.h"

class CProvince;

class CCountry {
public:
    explicit CCountry(const CCountryTag& tag) : m_tag(tag) {}

    const CCountryTag& GetTag() const { return m_tag; }

    // The status toward the country of the tag (one record per country index, made on first use).
    CDiplomacyStatus& GetRelation(const CCountryTag& tag);
    const CDiplomacyStatus& GetRelation(const CCountryTag& tag) const;
    // False toward itself; true when the status holds a war, or when either side is the rebels, the
    // pirates or the natives.
    bool IsAtWarWith(const CCountryTag& tag) const;
    // Whether the country's units may enter the province: at war with its owner or controller, a sea
    // zone, passage granted by its controller or owner (a country always passes its own land); else
    // land with an owner admits only the rebels and land without an owner admits everyone.
    bool HasAccessToProvince(const CProvince& province) const;

private:
    // Whether the status toward that country grants passage (the country's own land always does).
    bool HasPassage(const CCountryTag& tag) const;

    CCountryTag m_tag;
    mutable std::vector<CDiplomacyStatus> m_relations;
};
