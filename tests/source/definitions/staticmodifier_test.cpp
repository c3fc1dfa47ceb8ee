// Static and event modifiers: one database over two files, the built-in pointers and the report of
// the built-ins that no file defines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "databasetestsupport.h"
#include "definitions/staticmodifier.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

TEST(StaticModifiers, TwoFilesFormOneNameSpace) {
    CModifierTypes types;
    CStaticModifierDatabase::Release();
    CStaticModifierDatabase& database = CStaticModifierDatabase::GetInstance();
    CLogRecorder log;
    database.Read(
        *ReaderOver("static_modifiers.txt", "coastal = { local_tax_modifier = 0.1 icon = 3 }\nempty = { }\n"));
    ASSERT_NE(database.GetBuiltin(STATIC_COASTAL), nullptr);
    EXPECT_EQ(database.GetBuiltin(STATIC_COASTAL)->GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 100);
    EXPECT_EQ(database.GetBuiltin(STATIC_COASTAL)->GetIcon(), 3);
    EXPECT_EQ(database.GetBuiltin(STATIC_COASTAL)->GetDescription(), "desc_coastal");
    EXPECT_EQ(database.GetBuiltin(STATIC_WAR), nullptr);

    // A built-in defined in the second file is found after it; the entries are logged again.
    database.Read(*ReaderOver("event_modifiers.txt", "war = { war_exhaustion = 0.05 }\ncoastal = { }\n"));
    ASSERT_NE(database.GetBuiltin(STATIC_WAR), nullptr);
    EXPECT_EQ(database.GetBuiltin(STATIC_WAR)->GetValue(MODIFIER_WAR_EXHAUSTION).GetRaw(), 50);
    EXPECT_EQ(database.GetBuiltin(STATIC_COASTAL), database.FindModifier("coastal"));
    EXPECT_EQ(database.GetBuiltin(STATIC_COASTAL), &database.GetModifier(3));  // the later of two
    EXPECT_EQ(database.GetCount(), 4);
    EXPECT_EQ(database.GetModifier(1).GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 0);

    const std::vector<std::string> setup = log.Lines(LOG_SETUP);
    ASSERT_EQ(setup.size(), 6u);
    EXPECT_EQ(setup[2], "StaticModifier #0 tag = coastal name = coastal\n");
    EXPECT_EQ(setup[5], "StaticModifier #3 tag = coastal name = coastal\n");
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

// The stamp of what the names find: kept while nothing is read, new with every file read and with
// every database made, so that an entry found at a stamp is found again while the stamp holds.
TEST(StaticModifiers, TheStampOfTheEntriesMovesWithEveryReadAndDatabase) {
    CModifierTypes types;
    CStaticModifierDatabase::Release();
    std::vector<uint64_t> stamps{CStaticModifierDatabase::GetInstance().GetGeneration()};
    CStaticModifierDatabase::GetInstance().Read(*ReaderOver("static_modifiers.txt", "coastal = { }\n"));
    stamps.push_back(CStaticModifierDatabase::GetInstance().GetGeneration());
    EXPECT_NE(CStaticModifierDatabase::GetInstance().FindModifier("coastal"), nullptr);
    EXPECT_EQ(CStaticModifierDatabase::GetInstance().GetGeneration(), stamps.back());
    CStaticModifierDatabase::GetInstance().Read(*ReaderOver("event_modifiers.txt", "coastal = { }\n"));
    stamps.push_back(CStaticModifierDatabase::GetInstance().GetGeneration());
    CStaticModifierDatabase::Release();
    stamps.push_back(CStaticModifierDatabase::GetInstance().GetGeneration());
    for (size_t i = 0; i < stamps.size(); ++i)
        for (size_t j = i + 1; j < stamps.size(); ++j) EXPECT_NE(stamps[i], stamps[j]) << i << " " << j;
}

TEST(StaticModifiers, MissingBuiltinsAreReportedByName) {
    CModifierTypes types;
    CStaticModifierDatabase::Release();
    CStaticModifierDatabase& database = CStaticModifierDatabase::GetInstance();
    std::string all;
    for (int32_t which = 0; which < STATIC_BUILTIN_COUNT; ++which) {
        if (which != STATIC_LOOTED && which != STATIC_VERY_HARD_AI)
            all += std::string(GetStaticModifierName(static_cast<EStaticModifier>(which))) + " = { }\n";
    }
    database.Read(*ReaderOver("static_modifiers.txt", all + "unknown_key = { no_such_modifier = 1 }\n"));
    CLogRecorder log;
    database.ReportMissingBuiltins();
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Missing built-in static modifier 'looted'\n",
                                                              "Missing built-in static modifier 'very_hard_ai'\n"}));
    EXPECT_EQ(database.GetBuiltin(STATIC_LOOTED), nullptr);
    EXPECT_NE(database.GetBuiltin(STATIC_DISCIPLINE), nullptr);
    CStaticModifierDatabase::Release();
}
