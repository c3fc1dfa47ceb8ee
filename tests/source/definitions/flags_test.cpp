// Flags, map points, weighted name tables and roman numerals.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "definitions/flags.h"
#include "definitions/mappoint.h"
#include "definitions/nametable.h"
#include "definitionstestsupport.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/writer.h"

using definitions_test::CLogLines;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

TEST(Flags, NamesIgnoreLetterCase) {
    CFlags flags;
    flags.SetFlag("Crusade");
    EXPECT_TRUE(flags.HasFlag("crusade"));
    EXPECT_TRUE(flags.HasFlag("CRUSADE"));
    // Clearing through a third spelling must reach the same entry, or the flag set as "Crusade"
    // would survive.
    flags.ClearFlag("cRUSADE");
    EXPECT_FALSE(flags.HasFlag("Crusade"));
    // Replacing a flag frees the old one (the leak check would see it otherwise).
    flags.AddFlag("Crusade", true);
    // The second spelling replaces the entry along with its value, so the flag is clear
    // afterwards.
    flags.AddFlag("crusade", false);
    EXPECT_FALSE(flags.HasFlag("Crusade"));
    // An empty name is refused with a null result, so callers cannot rely on getting a flag back.
    EXPECT_EQ(flags.AddFlag("", true), nullptr);
    EXPECT_FALSE(flags.HasFlag(""));
}

TEST(Flags, TestingAMissingFlagCreatesAClearOne) {
    CFlags flags;
    // HasFlag is not a pure query: it adds the missing flag with the value 0. Find adds nothing,
    // so this call must come first for the next check to find an entry.
    EXPECT_FALSE(flags.HasFlag("reformation"));
    ASSERT_NE(flags.Find("reformation"), nullptr);
    EXPECT_EQ(flags.Find("reformation")->value, 0);
    // The entry made by asking stays out of the written text, so a query does not change what is
    // saved.
    EXPECT_EQ(WriteMembers(flags), "");
}

TEST(Flags, ReadAndWrittenInNameOrder) {
    CFlags flags;
    // A flag counts as set for "yes" but not for "no" or "1". Plain byte order would write "Ab"
    // before "a", as capitals sort first.
    ReadFromText(flags, "trade_war = yes\nAb = yes\nschism = no\na = yes\nharvest = 1\n");
    EXPECT_TRUE(flags.HasFlag("TRADE_WAR"));
    EXPECT_FALSE(flags.HasFlag("schism"));
    EXPECT_FALSE(flags.HasFlag("harvest"));
    // Set flags only, alphabetically without regard to case, a name before the names that extend it.
    EXPECT_EQ(WriteMembers(flags), "a=yes\nAb=yes\ntrade_war=yes\n");
    CFlags again;
    ReadFromText(again, WriteMembers(flags));
    EXPECT_EQ(WriteMembers(again), WriteMembers(flags));
    flags.Clear();
    // Find is used because HasFlag would answer false for a clear flag as well, and so could not
    // show that the entry is gone.
    EXPECT_EQ(flags.Find("a"), nullptr);
}

TEST(MapPoint, ConvertsBetweenWholeAndFloatPixels) {
    // Fractions are cut toward zero, so -0.9 becomes 0 and not -1. Floats beyond the integer range
    // stop at its ends, since a plain cast of 1e30f to int is undefined in C++.
    struct Case { float x, y; int32_t px, py; };
    for (auto c : std::initializer_list<Case>{
             {-1.5f, 2.7f, -1, 2}, {0.0f, -0.9f, 0, 0}, {1e30f, -1e30f, INT_MAX, INT_MIN}}) {
        EXPECT_EQ(CMapPoint(c.x, c.y).GetPoint(), (Point{c.px, c.py})) << c.x << "," << c.y;
    }
    CMapPoint point(Point{3, -4});
    EXPECT_EQ(point, (CMapPoint(3.0f, -4.0f)));
    // The map's y goes into the third component, and the second, the height, stays 0.
    EXPECT_EQ(point.ToVector3(), (SVector3{3.0f, 0.0f, -4.0f}));
    point.SetPoint({7, 8});
    EXPECT_EQ(point.GetPoint(), (Point{7, 8}));

    Point a{5, 6};
    a += Point{1, 2};
    EXPECT_EQ(a, (Point{6, 8}));
    a -= Point{10, 10};
    EXPECT_EQ(a, (Point{-4, -2}));
    // The binary operators leave a at (-4, -2), which the following checks rely on.
    EXPECT_EQ((a + Point{4, 2}), (Point{0, 0}));
    EXPECT_EQ((a - Point{1, 1}), (Point{-5, -3}));
    EXPECT_EQ(a.ToVector3(), (SVector3{-4.0f, 0.0f, -2.0f}));
}

TEST(MapPoint, ReadAndWritten) {
    CMapPoint point;
    ReadFromText(point, "x = 1.5 y = -2.25");
    EXPECT_EQ(point, (CMapPoint(1.5f, -2.25f)));
    EXPECT_EQ(WriteMembers(point), "x=1.500000\ny=-2.250000\n");

    CLogLines errors(LOG_OSTREL_ERROR);
    CMapPoint other;
    // The unknown key stands between the known ones to show that reading goes on after it: y still
    // arrives, and z costs one log line.
    ReadFromText(other, "x = 4 z = 9 y = 5");
    EXPECT_EQ(other, (CMapPoint(4.0f, 5.0f)));
    ASSERT_EQ(errors.Get().size(), 1u);
    EXPECT_NE(errors.Get()[0].find("Unexpected"), std::string::npos) << errors.Get()[0];
}

TEST(NameTable, PicksByWeightWithAndWithoutFlaggedNames) {
    CWeightedStringTable table;
    // A negative weight marks the name as flagged and counts by its magnitude: the total is 3 + 2
    // + 5 = 10, and without Bera it is 8.
    ReadFromText(table, "Aldric = 3\nBera = -2\nCorwin = 5\n");
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetTotalWeight(), 10);
    EXPECT_EQ(table.GetUnflaggedWeight(), 8);
    // With flagged names the rolls 0 to 2 fall to Aldric, 3 and 4 to Bera, 5 to 9 to Corwin;
    // without them 3 to 7 are Corwin's. A roll past the total is reduced by it: 13 acts as 3, and
    // 8 of 8 as 0. The negative roll -3 lands on the first name.
    struct Case { int32_t roll; bool includeFlagged; const char* name; };
    for (auto c : std::initializer_list<Case>{
             {0, true, "Aldric"}, {2, true, "Aldric"}, {3, true, "Bera"}, {4, true, "Bera"}, {5, true, "Corwin"},
             {9, true, "Corwin"}, {13, true, "Bera"}, {-3, true, "Aldric"},
             {2, false, "Aldric"}, {3, false, "Corwin"}, {7, false, "Corwin"}, {8, false, "Aldric"}}) {
        const SWeightedString* entry = table.PickWeighted(c.roll, c.includeFlagged);
        ASSERT_NE(entry, nullptr) << c.roll;
        EXPECT_EQ(entry->text, c.name) << c.roll << " " << c.includeFlagged;
    }
    EXPECT_EQ(table.PickUniform(4)->text, "Bera");
    // Uniform picks wrap over the three entries: 4 gives index 1. Here -1 reaches the last entry,
    // unlike a negative weighted roll, which gives the first.
    EXPECT_EQ(table.PickUniform(-1)->text, "Corwin");

    const CWeightedStringTable copy = table;
    EXPECT_EQ(copy.PickWeighted(3, true)->text, "Bera");
    EXPECT_EQ(copy.GetUnflaggedWeight(), 8);
}

TEST(NameTable, EmptyAndBrokenTables) {
    CWeightedStringTable empty;
    EXPECT_EQ(empty.PickUniform(3), nullptr);
    EXPECT_EQ(empty.PickWeighted(3, true), nullptr);

    CWeightedStringTable flaggedOnly;
    // A weight that is no number is stored as 0, and the name still counts as an entry.
    ReadFromText(flaggedOnly, "Ysolde = -4 Nameless = abc");
    EXPECT_EQ(flaggedOnly.GetCount(), 2);
    EXPECT_EQ(flaggedOnly.GetEntries()[1].weight, 0);
    // The sole unflagged name weighs 0, so there is no weight to draw from and the result is null
    // although the table has entries.
    EXPECT_EQ(flaggedOnly.PickWeighted(1, false), nullptr);
    EXPECT_EQ(flaggedOnly.PickWeighted(1, true)->text, "Ysolde");

    // Weights that would take a total past 32 bits are left out with a log line.
    CLogLines errors(LOG_ERROR);
    CWeightedStringTable huge;
    // Magnus would raise the total to 4000000000 and the magnitude of Ivo's weight, 2^31, does not
    // fit by itself. Ulf still fits after them, so a refused entry does not end the reading.
    ReadFromText(huge, "Otto = 2000000000 Magnus = 2000000000 Ivo = -2147483648 Ulf = 5");
    EXPECT_EQ(huge.GetCount(), 2);
    EXPECT_EQ(huge.GetTotalWeight(), 2000000005);
    EXPECT_EQ(errors.Get().size(), 2u);
}

TEST(RomanNumerals, AtTheirOddValues) {
    // The letters stop at L, so 90 is written as 50 + 40, "LXL", and 100 as "LL".
    struct Case { int32_t value; const char* numeral; };
    for (auto c : std::initializer_list<Case>{
             {1, "I"}, {3, "III"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {19, "XIX"}, {40, "XL"}, {49, "XLIX"},
             {89, "LXXXIX"}, {90, "LXL"}, {99, "LXLIX"}, {100, "LL"}, {0, ""}, {-3, ""}}) {
        EXPECT_EQ(IntToRoman(c.value), c.numeral) << c.value;
        // Zero and negative values share the empty text, so -3 could not be read back from it.
        if (c.value > 0) {
            EXPECT_EQ(RomanToInt(c.numeral), c.value) << c.numeral;
        }
    }
    struct Read { const char* numeral; int32_t value; };
    // Reading is looser than writing: "VIV" adds 5 + 4, and "IL" gives 49, which is written
    // "XLIX". It stops at the first character that is no numeral and keeps the sum so far, so
    // "XIVth" gives 14 and "MX" gives 0.
    for (auto c : std::initializer_list<Read>{
             {"IIII", 4}, {"VIV", 9}, {"XIVth", 14}, {"iv", 0}, {"", 0}, {"MX", 0}, {"IL", 49}}) {
        EXPECT_EQ(RomanToInt(c.numeral), c.value) << c.numeral;
    }
    EXPECT_TRUE(IsRomanNumeral(""));
    EXPECT_TRUE(IsRomanNumeral("LXL"));
    // The check covers the whole text, so it refuses "XIVth" although RomanToInt reads 14 from it.
    EXPECT_FALSE(IsRomanNumeral("XIVth"));
    EXPECT_FALSE(IsRomanNumeral("C"));
}
