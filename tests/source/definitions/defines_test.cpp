// The defines: built-in defaults, and "defines.txt" read over them by section and position.
#include <gtest/gtest.h>

#include <string>

#include "definitions/defines.h"
#include "definitionstestsupport.h"
#include "testsupport.h"

using definitions_test::CLogLines;

namespace {
enum ESection { ECONOMY, MILITARY, DIPLOMACY, COUNTRY };

int32_t GetRaw(const CDefines& defines, ESection section, int32_t index) {
    switch (section) {
    case ECONOMY: return defines.GetEconomy(index).GetRaw();
    case MILITARY: return defines.GetMilitary(index).GetRaw();
    case DIPLOMACY: return defines.GetDiplomacy(index).GetRaw();
    default: return defines.GetCountry(index).GetRaw();
    }
}

// A fresh set of defines with the file read over its defaults.
CDefines LoadText(const std::string& text) {
    EXPECT_TRUE(WriteTestFile("defines.txt", text));
    CDefines defines;
    EXPECT_TRUE(defines.Load("defines.txt"));
    return defines;
}
}  // namespace

TEST(Defines, DefaultsComeFromFloatsByTheFloorRule) {
    struct Case { ESection section; int32_t index; int32_t raw; };
    const CDefines defines;
    for (auto c : std::initializer_list<Case>{
             {ECONOMY, 0, 100}, {ECONOMY, 1, -10}, {ECONOMY, 7, 3}, {ECONOMY, 12, 25}, {ECONOMY, 17, 0},
             {ECONOMY, 27, 1000000}, {ECONOMY, 31, 200}, {MILITARY, 0, 1000000}, {MILITARY, 8, 750},
             {MILITARY, 23, 365000}, {MILITARY, 28, 50}, {MILITARY, 31, 200}, {DIPLOMACY, 1, 10},
             {DIPLOMACY, 6, 3000000}, {COUNTRY, 10, 125}, {COUNTRY, 12, 30}}) {
        EXPECT_EQ(GetRaw(defines, c.section, c.index), c.raw) << c.section << " " << c.index;
    }
}

TEST(Defines, FileOverridesByPosition) {
    struct Case { const char* text; ESection section; int32_t index; int32_t raw; };
    for (auto c : std::initializer_list<Case>{
             // An empty file keeps every default.
             {"", ECONOMY, 0, 100},
             {"", COUNTRY, 12, 30},
             // A partial block changes its first values only.
             {"economy = { 0.2 }", ECONOMY, 0, 200},
             {"economy = { 0.2 }", ECONOMY, 1, -10},
             // A block too long: the seven values are set, the rest is dropped, the next block is read.
             {"diplomacy = { 1 2 3 4 5 6 7 8 9 10 } country = { 4 }", DIPLOMACY, 6, 7000},
             {"diplomacy = { 1 2 3 4 5 6 7 8 9 10 } country = { 4 }", COUNTRY, 0, 4000},
             {"diplomacy = { 1 2 3 4 5 6 7 8 9 10 } country = { 4 }", COUNTRY, 1, 30000},
             // A section given twice: the later list overwrites position by position.
             {"economy = { 1 2 3 } economy = { 7 }", ECONOMY, 0, 7000},
             {"economy = { 1 2 3 } economy = { 7 }", ECONOMY, 2, 3000},
             // Exactly three decimals: further digits are dropped, not rounded.
             {"military = { 0.0125 }", MILITARY, 0, 12},
             {"military = { -0.5 }", MILITARY, 0, -500},
             // Other keys are passed over, blocks included.
             {"weather = { 1 2 } country = { 5 }", COUNTRY, 0, 5000},
         }) {
        const CDefines defines = LoadText(c.text);
        EXPECT_EQ(GetRaw(defines, c.section, c.index), c.raw) << c.text << " @" << c.index;
    }
}

TEST(Defines, MalformedValueKeepsItsPlaceAndIsReported) {
    CLogLines errors(LOG_OSTREL_ERROR);
    const CDefines defines = LoadText("economy = { 0.5 abc 0.7 }\nmilitary = { 2 }");
    EXPECT_EQ(defines.GetEconomy(0).GetRaw(), 500);
    EXPECT_EQ(defines.GetEconomy(1).GetRaw(), -10);
    EXPECT_EQ(defines.GetEconomy(2).GetRaw(), 700);
    EXPECT_EQ(defines.GetMilitary(0).GetRaw(), 2000);
    EXPECT_TRUE(errors.Contains("Malformed")) << (errors.Get().empty() ? "" : errors.Get()[0]);
}

TEST(Defines, MissingFileKeepsTheValues) {
    CLogLines errors(LOG_ERROR);
    CDefines defines;
    EXPECT_FALSE(defines.Load("common\\no_such_defines.txt"));
    EXPECT_EQ(defines.GetEconomy(1).GetRaw(), -10);
    EXPECT_EQ(errors.Get().size(), 1u);
}

TEST(Defines, SampleWorldFileReadsCleanly) {
    CLogLines errors(LOG_OSTREL_ERROR);
    CDefines defines;
    definitions_test::CWorkingFolder data(OSTREL_DATA);
    ASSERT_TRUE(defines.Load("common\\defines.txt"));
    EXPECT_TRUE(errors.Get().empty());
    EXPECT_EQ(defines.GetEconomy(1).GetRaw(), -10);
    EXPECT_EQ(defines.GetEconomy(5).GetRaw(), 10000);
    EXPECT_EQ(defines.GetMilitary(23).GetRaw(), 365000);
    EXPECT_EQ(defines.GetDiplomacy(6).GetRaw(), 3000000);
    EXPECT_EQ(defines.GetCountry(12).GetRaw(), 30);
}

TEST(Defines, InstanceIsOneObject) {
    EXPECT_EQ(&CDefines::GetInstance(), &CDefines::GetInstance());
    EXPECT_EQ(CDefines::GetInstance().GetEconomy(0).GetRaw(), 100);
}
