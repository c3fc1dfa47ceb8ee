// What effects share: the texts they describe themselves with (a localisation key with named
// parameters, formatted with the settings' grammar; a parameter given as text is looked up like a key,
// so a name or number that is no key stands for itself), and the province an id names.
#pragma once

#include <cstdint>
#include <string>

#include "map/map.h"
#include "map/mapprovince.h"

#include "definitions/settings.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

// The localised text of the key, to which the effect adds its parameters.
inline CLocalizedText EffectText(const char* key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
}

// Adds the parameter as the localised text of `text`.
inline void AddEffectTextParameter(CLocalizedText& text, const char* name, const std::string& value) {
    text.AddTextParameter(name, GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, value));
}

inline std::string FormatEffectText(const CLocalizedText& text) {
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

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
