/*
 * Searches the list from the front, so each lookup costs time in proportion to the entries before
 * the match.
 */
#include "graphics/propertyvalue.h"

#include <algorithm>

CPropertyValue& FindOrAddNamedValue(TPropertyList& list, const std::string& name) {
    auto found = std::find_if(list.begin(), list.end(), [&](const SNamedPropertyValue& entry) { return entry.name == name; });
    if (found != list.end()) return found->value;
    list.push_back({name, CPropertyValue()});
    return list.back().value;
}
