/*
 * Checks that a property value starts empty and that looking up a name in a property list gives
 * the first exact match or appends an entry with default contents. The lookup returns a reference
 * into the list, so one call serves for both reading and storing.
 */
#include "graphics/propertyvalue.h"

#include <gtest/gtest.h>

TEST(PropertyValue, DefaultIsEmptyTextAndZero) {
    CPropertyValue value;
    EXPECT_EQ(value.GetText(), "");
    EXPECT_EQ(value.GetInteger(), 0);
}

TEST(PropertyValue, FindOrAddNamedValueFindsTheFirstExactNameOrAppends) {
    struct Case { const char* name; const char* text; int32_t integer; size_t size; };
    for (auto c : std::initializer_list<Case>{
             {"sprites", "a;b", 1, 3},      // the first of two equal names
             {"frame", "f", 3, 3},
             {"Sprites", "", 0, 4},         // case counts: a new entry at the end
             {"", "", 0, 4}}) {
        // Built anew for each case, since a lookup that misses makes the list longer.
        TPropertyList list{{"sprites", CPropertyValue("a;b", 1)}, {"frame", CPropertyValue("f", 3)},
                           {"sprites", CPropertyValue("c", 2)}};
        const CPropertyValue& value = FindOrAddNamedValue(list, c.name);
        EXPECT_EQ(value.GetText(), c.text) << c.name;
        EXPECT_EQ(value.GetInteger(), c.integer) << c.name;
        ASSERT_EQ(list.size(), c.size) << c.name;
        // With nothing added, the last entry is still the second "sprites".
        EXPECT_EQ(list.back().name, c.size == 4 ? c.name : "sprites") << c.name;
    }
}

TEST(PropertyValue, AnAddedEntryIsFoundAgainAndKeepsWhatWasSet) {
    TPropertyList list;
    FindOrAddNamedValue(list, "sprites") = CPropertyValue("GFX_a;GFX_b", 2);
    EXPECT_EQ(FindOrAddNamedValue(list, "sprites").GetText(), "GFX_a;GFX_b");
    EXPECT_EQ(list.size(), 1u);
}
