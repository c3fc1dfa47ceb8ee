// What effects share: the texts they describe themselves with (event/effecttext.h) and the province an
// id names.
#pragma once

#include <cstdint>

#include "map/map.h"
#include "map/mapprovince.h"

#include "event/effecttext.h"

// The province of the map with the id; none for 0, and none after the map's line for an id that the
// map does not hold (the map itself would answer with its province 0).
inline CProvince* FindEffectProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id == 0) return nullptr;
    if (id < 0 || id >= map->GetProvinceCount()) {
        map->GetProvince(id);  // the map's line
        return nullptr;
    }
    return map->GetProvince(id);
}
