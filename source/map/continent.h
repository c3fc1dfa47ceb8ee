// Continents: named groups of provinces read from the continent file (name = { province ids }). Each
// province belongs to at most one. The continent named "lake" is special: its members are lakes, sea
// zones that no naval route uses.
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"
#include "persist/persistent.h"

class CContinent : public CPersistent, public CList<int32_t> {
public:
    // The name of the continent whose members are lakes.
    static constexpr const char* LakeName = "lake";

    // An empty id list; the display name is looked up in the text database now.
    explicit CContinent(std::string name);

    // Every token of the block as a decimal province id, appended in order; consumes the closing brace.
    void Read(CReader& reader) override;

    virtual std::string GetDisplayName() const { return m_displayName; }
    virtual std::string GetName() const { return m_name; }

private:
    std::string m_name;
    std::string m_displayName;
};
