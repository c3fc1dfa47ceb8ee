// Reading a continent's province ids.
#include "map/continent.h"

#include "map/maptext.h"
#include "persist/reader.h"

// Builds a continent from its name, localised through m_name because the argument is already moved
// from, then appends each token key as an id.
CContinent::CContinent(std::string name)
    : m_name(std::move(name)),
      m_displayName(LocalizeMapText(m_name)) {}

void CContinent::Read(CReader& reader) {
    while (!reader.IsBlockEnd()) {
        if (!reader.NextToken()) break;
        AddTail(reader.GetKey().ToInt());
        reader.SkipValue();
    }
    reader.Advance();
}
