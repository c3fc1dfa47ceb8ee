// Everything the statistics pass makes of the countries of the database, as text, for the tests that
// hold two ways of making the statistics against each other: each country's counts, its lists of
// tags, its counts by building, goods and religion, and the mirror of its statuses (which carries the
// standing casus belli and the changed marks).
#pragma once

#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/religion.h"
#include "definitions/tradegoods.h"

namespace country_test {

// Walks the country database by index and appends one line of text for each country, built from
// its getters alone, so two records can be compared as plain strings. The building, goods and
// religion databases supply the entries to count by, in their own index order. Two records are
// therefore comparable only when those databases and the order of the countries are the same. The
// function changes nothing and must run after the statistics have been made.
inline std::string StatisticsRecord() {
    std::string record;
    const auto add = [&record](int64_t value) { record += std::to_string(value) + ' '; };
    // The brackets keep an empty list visible and stop a tag that moved from one list to the next
    // from giving the same text. The order within a list counts too.
    const auto addTags = [&record](const std::vector<CCountryTag>& tags) {
        record += '[';
        for (const CCountryTag& tag : tags) record += tag.GetCode() + '/' + std::to_string(tag.GetIndex()) + ' ';
        record += "] ";
    };
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    const CTradeGoodsDatabase& goods = CTradeGoodsDatabase::GetInstance();
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountry* country = database.GetCountry(index);
        // An index without a country adds no line, but the neighbour flags below still run over
        // it.
        if (!country) continue;
        record += country->GetTag().GetCode() + ": ";
        CFixedPoint inlandPorts;
        country->GetStatisticsValue(inlandPorts);
        // The list needs a single element type, so the values are widened to int64_t. The braces
        // refuse a conversion that could lose digits.
        for (const int64_t value :
             {int64_t{country->GetNumCities()}, int64_t{country->GetRevolts()}, int64_t{country->GetRevoltValue()},
              int64_t{country->GetTotalProvinceValue()}, int64_t{inlandPorts.GetRaw()},
              int64_t{country->GetNumHomePorts()}, int64_t{country->GetNumPorts()}, int64_t{country->GetNumMonopolies()},
              int64_t{country->GetTotalMerchants()}, int64_t{country->GetNumOwnedCentersOfTrade()},
              int64_t{country->GetNumTradeAgreements()}, int64_t{country->GetNumTradeRefusals()},
              int64_t{country->GetNumAllies()}, int64_t{country->GetNumRoyalMarriages()},
              int64_t{country->GetNumVassals()}, int64_t{country->GetNumUnions()}, int64_t{country->GetNumCardinals()},
              int64_t{country->GetNumColonies()}, int64_t{country->GetNumOverseasProvinces()},
              int64_t{country->GetNumMercenaries()}, int64_t{country->GetNumFlaggedBuildings()}})
            add(value);
        for (int32_t type = 0; type < 4; ++type) add(country->GetNumLeadersOfType(type));
        for (const std::vector<CCountryTag>* tags :
             {&country->GetNeighbours(), &country->GetAllies(), &country->GetVassals(), &country->GetGuarantors()})
            addTags(*tags);
        // One flag for each index of the database, set against the neighbour list above: the two
        // can disagree if only one of them was brought up to date.
        for (int32_t other = 0; other < database.GetCount(); ++other) add(country->IsNeighbour(other) ? 1 : 0);
        for (int32_t at = 0; at < buildings.GetCount(); ++at) add(country->GetBuildingProvinceCount(buildings.GetBuilding(at)));
        for (const int32_t queued : country->GetQueuedBuildingCounts()) add(queued);
        for (int32_t at = 0; at < goods.GetCount(); ++at) add(country->GetTradeGoodsProvinceCount(goods.GetTradeGoods(at)));
        for (int32_t at = 0; at < religions.GetReligionCount(); ++at)
            add(country->GetProvinceCountOfReligion(religions.GetReligion(at)));
        for (const uint16_t bits : country->GetRelationMirror()) add(bits);
        record += '\n';
    }
    return record;
}

}  // namespace country_test
