// The engine's text-keyed property lists: a list of named values, each a text and an integer, that
// widgets read by name (the sprite-list widget reads its "sprites" entry and splits its text at ';').
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The value kept under one name: a text and an integer, empty and 0 by default.
class CPropertyValue {
public:
    CPropertyValue() = default;
    CPropertyValue(std::string text, int32_t integer) : m_text(std::move(text)), m_integer(integer) {}

    // A copy of the text.
    std::string GetText() const { return m_text; }
    int32_t GetInteger() const { return m_integer; }

private:
    std::string m_text;
    int32_t m_integer = 0;
};

struct SNamedPropertyValue {
    std::string name;
    CPropertyValue value;
};

using TPropertyList = std::vector<SNamedPropertyValue>;

// The value of the first entry whose name equals `name` exactly (case counts); when there is none, a new
// entry with that name and a default value is appended and its value returned. The reference lasts until
// the list next grows.
CPropertyValue& FindOrAddNamedValue(TPropertyList& list, const std::string& name);
