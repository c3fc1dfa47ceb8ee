// Triggered modifiers, and timed modifiers with their expiry and saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "databasetestsupport.h"
#include "definitions/modifier.h"
#include "definitions/staticmodifier.h"
#include "definitions/timedmodifier.h"
#include "definitions/triggeredmodifier.h"
#include "definitionstestsupport.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
// Each test starts from the same two static modifiers and an empty set of countries and triggered
// modifiers. Timed modifiers name a static modifier and are refused without one, so the static
// database has to be filled before a test adds or reads any.
class ModifierDatabases : public testing::Test {
protected:
    void SetUp() override {
        CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
            "event_modifiers.txt",
            "good_harvest = { global_tax_modifier = 0.1 }\nplague = { global_manpower = -1 }\n"));
    }
    // The databases and the game state are reached through global accessors, so whatever a test
    // leaves there (countries, the current date, triggered modifiers) would show up in the next
    // test unless it is dropped here.
    void TearDown() override {
        CTriggeredModifierDatabase::Release();
        CStaticModifierDatabase::Release();
        CCountryDatabase::Release();
        DestroyCurrentGameState();
    }

    // Members are constructed before SetUp runs, so the types and the recorder are already in
    // place when the static modifiers are read.
    CModifierTypes m_types;
    CLogRecorder m_log;
};
}  // namespace

TEST_F(ModifierDatabases, ATriggeredModifierHoldsForTheCountriesOfItsTrigger) {
    const CCountryTag valdoria = CCountryDatabase::GetInstance().AddCountry("VAL");
    const CCountryTag merrow = CCountryDatabase::GetInstance().AddCountry("MER");
    CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    // The second entry has no trigger block, which must count as holding for a country rather than
    // for none.
    database.Read(*ReaderOver("triggered_modifiers.txt", "charter = { trigger = { tag = VAL } colonists = 0.5 }\n"
                                                         "everyone = { trade_efficiency = 0.05 }\n"));
    ASSERT_EQ(database.GetCount(), 2);
    const CTriggeredModifier& charter = *database.FindModifier("charter");
    // Raw values are thousandths: the text 0.5 becomes 500.
    EXPECT_EQ(charter.GetValue(MODIFIER_COLONISTS).GetRaw(), 500);
    EXPECT_TRUE(charter.IsActive(valdoria));
    EXPECT_FALSE(charter.IsActive(merrow));
    EXPECT_TRUE(database.FindModifier("everyone")->IsActive(merrow));
    // Entries are numbered from 0 in the order of the file, so the second of the two logs last and
    // as #1.
    EXPECT_EQ(m_log.Lines(LOG_SETUP).back(), "TriggeredModifier #1 tag = everyone name = everyone\n");

    // Reading again leaves only the second file's entries.
    database.Read(*ReaderOver("triggered_modifiers.txt", "guilds = { trigger = { tag = MER } }\n"));
    EXPECT_EQ(database.GetCount(), 1);
    EXPECT_EQ(database.FindModifier("charter"), nullptr);
    EXPECT_TRUE(database.FindModifier("guilds")->IsActive(merrow));
}

// A bare stability condition means "at least", and NOT holds only when none of its children holds.
TEST_F(ModifierDatabases, TriggersReadStabilityWarAndTheirNegationsAndAlternatives) {
    CCountry& valdoria = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    database.Read(*ReaderOver("triggered_modifiers.txt",
                              "stable = { trigger = { stability = 2 } }\n"
                              "peace = { trigger = { NOT = { war = yes } } }\n"
                              "either = { trigger = { OR = { stability = 3 tag = VAL } } }\n"
                              "neither = { trigger = { NOT = { stability = -2 tag = MER } } }\n"
                              "none = { trigger = { OR = { } } }\n"));
    struct Case {
        const char* stability;
        const char* name;
        bool active;
    };
    // 1.999 against 2 shows that the comparison does not round. "neither" separates NOT-any from
    // NOT-all: at stability 0 the first child holds and the tag MER does not, so the block is
    // false; at -2.001 both fail and it is true. An OR with no children has nothing that could
    // hold and is false.
    for (const Case& c : std::initializer_list<Case>{{"1.999", "stable", false}, {"2", "stable", true},
                                                     {"0", "peace", true}, {"0", "either", true},
                                                     {"0", "neither", false}, {"-2.001", "neither", true},
                                                     {"0", "none", false}}) {
        // Stability is set through the country's own reading of the key, so one country serves
        // every case and each case overwrites the value of the one before.
        ReadFromText(valdoria, std::string("stability = ") + c.stability + "\n");
        EXPECT_EQ(database.FindModifier(c.name)->IsActive(valdoria.GetTag()), c.active) << c.name << " " << c.stability;
    }
    // A value of the wrong kind spoils only its condition, which keeps its defaults: at least 0 steps
    // of stability, and a war that is no "yes" is peace.
    database.Read(*ReaderOver("triggered_modifiers.txt",
                              "odd = { trigger = { stability = { 1 } war = maybe tag = VAL } }\n"));
    ASSERT_NE(database.FindModifier("odd"), nullptr);
    // The conditions with unusable values still count as children; they are not dropped from the
    // trigger.
    EXPECT_EQ(database.FindModifier("odd")->GetTrigger().GetChildCount(), 3);
    ReadFromText(valdoria, "stability = 0\n");
    EXPECT_TRUE(database.FindModifier("odd")->IsActive(valdoria.GetTag()));
    // One step below the default of 0 makes the trigger fail, which proves that the spoiled
    // stability condition is still evaluated and not simply taken as true.
    ReadFromText(valdoria, "stability = -1\n");
    EXPECT_FALSE(database.FindModifier("odd")->IsActive(valdoria.GetTag()));
}

TEST_F(ModifierDatabases, TriggerBlocksNestedTooDeeplyAreMalformed) {
    std::string text = "deep = { trigger = { ";
    // Ten levels beyond the limit, with as many closing braces added below, so the text itself is
    // balanced and the nesting depth is the only thing wrong with it.
    for (int i = 0; i < CTrigger::MaxDepth + 10; ++i) text += "NOT = { ";
    text += "war = yes";
    for (int i = 0; i < CTrigger::MaxDepth + 10; ++i) text += " }";
    text += " } }\nnext = { trigger = { tag = VAL } }\n";
    CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    database.Read(*ReaderOver("triggered_modifiers.txt", text));
    // The reading goes on after the deep block.
    EXPECT_NE(database.FindModifier("next"), nullptr);
}

// The stamp that tells a holder its entries are listed still: never 0, moved by every read (an empty
// one included), and a database made after a release has one no database had before.
TEST_F(ModifierDatabases, TheTriggeredModifiersStampMovesWithEveryReadAndDatabase) {
    // Starting the list with 0 lets the one uniqueness check in the lambda also reject a stamp of
    // 0.
    std::vector<uint64_t> seen{0};
    const auto note = [&seen](const char* when) {
        const uint64_t stamp = CTriggeredModifierDatabase::GetInstance().GetGeneration();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), stamp), seen.end()) << when;
        seen.push_back(stamp);
    };
    note("made");
    for (const char* text : {"charter = { trigger = { tag = AAA } colonists = 1.000 }\n", "", "x = { }\n"}) {
        CTriggeredModifierDatabase::GetInstance().Read(*ReaderOver("triggered_modifiers.txt", text));
        note(text);
    }
    // A count that began anew with each database would repeat a stamp here, and a holder comparing
    // stamps would take entries of the released database for listed ones.
    CTriggeredModifierDatabase::Release();
    note("made after a release");
}

TEST_F(ModifierDatabases, ATimedModifierAppliesThroughItsDateAndGoesAtTheNextRebuild) {
    CCountry& country = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    GetCurrentGameState().SetCurrentDate(CZAMDate("1453.1.1"));
    // One day from 1453.1.1 gives the end date 1453.1.2, and that day itself still counts.
    ASSERT_TRUE(country.AddTimedModifier("good_harvest", 1));
    ASSERT_EQ(country.GetTimedModifiers().GetCount(), 1);
    EXPECT_EQ(country.GetTimedModifiers().Get(0).GetDate(), CZAMDate("1453.1.2"));
    struct Case { const char* today; int32_t tax; int32_t count; };
    // The days must run forwards: the rebuild on 1453.1.3 removes the entry for good, so an
    // earlier day tried after it would find nothing. The tax of 100 is the 0.1 of good_harvest.
    for (const Case c : {Case{"1453.1.1", 100, 1}, Case{"1453.1.2", 100, 1}, Case{"1453.1.3", 0, 0}}) {
        GetCurrentGameState().SetCurrentDate(CZAMDate(c.today));
        country.RecalculateModifier();
        EXPECT_EQ(country.GetModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), c.tax) << c.today;
        EXPECT_EQ(country.GetTimedModifiers().GetCount(), c.count) << c.today;
    }
}

TEST_F(ModifierDatabases, ATimedModifierOfNoStaticModifierIsNeverKept) {
    CCountry& country = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    EXPECT_FALSE(country.AddTimedModifier("no_such_modifier", 30));
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "'no_such_modifier'"));
    CTimedModifierList list;
    // Only the first entry can be kept: the second names an unknown static modifier, the third has
    // no name and an unknown key, and the fourth is a number instead of a block.
    WriteTestFile("saved.txt", "modifier = { modifier = \"plague\" date = { year = 1460 month = 0 day = 0 } }\n"
                               "modifier = { modifier = \"gone\" date = { year = 1460 month = 0 day = 0 } }\n"
                               "modifier = { date = { year = 1460 month = 0 day = 0 } odd = { 1 } }\n"
                               "modifier = 3\n");
    CReader reader(new CTextLexer("saved.txt"), "UNNAMED_SESSION");
    while (!reader.IsEndOfFile() && reader.NextToken()) list.Read(reader);
    ASSERT_EQ(list.GetCount(), 1);
    // Compared by address: the entry refers to the database's own static modifier, found by the
    // saved name.
    EXPECT_EQ(list.Get(0).GetModifier(), CStaticModifierDatabase::GetInstance().FindModifier("plague"));
    EXPECT_EQ(list.Get(0).GetDate(), CZAMDate("1460.1.1"));
}

TEST_F(ModifierDatabases, ATimedModifierIsSavedAsItsNameAndDate) {
    const CTimedModifier timed(*CStaticModifierDatabase::GetInstance().FindModifier("plague"), CZAMDate("1461.3.5"));
    const std::string text = WriteMembers(timed);
    // Month and day are saved counting from 0, so 1461.3.5 is written as month 2 and day 4.
    EXPECT_EQ(text, "modifier=\"plague\"\ndate={\nyear=1461\nmonth=2\nday=4\n}\n");
    CTimedModifier read;
    ReadFromText(read, text + "unexpected = 1\n");
    EXPECT_EQ(read.GetModifier(), timed.GetModifier());
    EXPECT_EQ(read.GetDate(), timed.GetDate());
    // Removing by static modifier drops every entry of it; NULL_DATE never expires.
    CTimedModifierList list;
    const CZAMDate today("1453.1.1");
    ASSERT_TRUE(list.Add("plague", 10, today));
    ASSERT_TRUE(list.Add("good_harvest", 10, today));
    ASSERT_TRUE(list.Add("plague", 20, today));
    list.Remove(*timed.GetModifier());
    EXPECT_EQ(list.GetCount(), 1);
    // NULL_DATE lies before the other dates, so a plain date comparison would call it long
    // expired; it has to be treated apart, even when asked about NEVER_DATE.
    EXPECT_FALSE(CTimedModifier(*timed.GetModifier(), NULL_DATE).IsExpired(NEVER_DATE));
}

TEST_F(ModifierDatabases, ATimedModifierListTellsAnExpiryAsItsEntriesDo) {
    // Over days around every date of the steps, HasExpired answers what asking each entry answers.
    const auto expectAsItsEntries = [](const CTimedModifierList& list, const char* step) {
        // Fifty days from here reach 1453.2.7, which takes in the day before and the day after
        // each end date used below.
        CZAMDate day("1452.12.20");
        for (int32_t n = 0; n < 50; ++n, day.AddDays(1)) {
            // The slow answer, asking every entry, is the measure for HasExpired; for an empty
            // list it stays false.
            bool any = false;
            for (int32_t i = 0; i < list.GetCount(); ++i) any = any || list.Get(i).IsExpired(day);
            EXPECT_EQ(list.HasExpired(day), any) << step << " " << day.ToString();
        }
    };
    const CStaticModifier& plague = *CStaticModifierDatabase::GetInstance().FindModifier("plague");
    const CZAMDate start("1453.1.1");
    CTimedModifierList list;
    expectAsItsEntries(list, "empty");
    // The end dates are 1453.1.21, 1453.1.6 and 1453.1.11, so the earliest belongs to neither the
    // first nor the last entry added.
    for (int32_t days : {20, 5, 10}) ASSERT_TRUE(list.Add(days == 5 ? "good_harvest" : "plague", days, start));
    expectAsItsEntries(list, "added");
    // The earliest entries go: the next one's date counts.
    list.Remove(plague);
    expectAsItsEntries(list, "removed");
    ASSERT_TRUE(list.Add("plague", 15, start));
    CModifier total;
    // On 1453.1.7 the rebuild drops good_harvest, which ended the day before, and keeps the plague
    // until 1453.1.16. The earliest end date therefore moves later without a call to Remove.
    list.AddTo(total, CZAMDate("1453.1.7"));
    ASSERT_EQ(list.GetCount(), 1);
    expectAsItsEntries(list, "rebuilt");
    list.Remove(plague);
    expectAsItsEntries(list, "emptied");
    // Entries read back: one that never expires, one already past, one later.
    const auto reader = ReaderOver("saved.txt",
                                   "modifier = { modifier = \"plague\" date = { year = -1 month = 0 day = 0 } }\n"
                                   "modifier = { modifier = \"good_harvest\" date = { year = 1453 month = 0 day = 9 } }\n"
                                   "modifier = { modifier = \"plague\" date = { year = 1452 month = 11 day = 24 } }\n");
    // The order matters: an undated entry must not count as the earliest date, then 1453.1.10
    // becomes the earliest, and then 1452.12.25 has to replace it although it is read last.
    const char* steps[] = {"read never", "read later", "read past"};
    for (const char* step : steps) {
        ASSERT_TRUE(reader->NextToken());
        list.Read(*reader);
        expectAsItsEntries(list, step);
    }
    // Reading keeps an entry that is already past; only the rebuild below removes it.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Get(0).GetDate(), NULL_DATE);
    // By 1453.1.20 both dated entries are over, so one call has to drop two of them and leave the
    // undated one.
    list.AddTo(total, CZAMDate("1453.1.20"));
    ASSERT_EQ(list.GetCount(), 1);
    expectAsItsEntries(list, "only the undated left");
}

// The marks are compared with ordinary dates, so their order is part of their meaning: the undated
// mark lies in year -1, below the default date of 1.1.1, and the base history ends just one year
// after that default.
TEST(DateMarks, LieInTheirOrder) {
    EXPECT_LT(NULL_DATE, CZAMDate());
    EXPECT_LT(CZAMDate(), BASE_HISTORY_END_DATE);
    EXPECT_LT(BASE_HISTORY_END_DATE, NEVER_DATE);
    EXPECT_EQ(NULL_DATE.GetYear(), -1);
    EXPECT_EQ(BASE_HISTORY_END_DATE.ToString(), "2.1.1");
    EXPECT_EQ(NEVER_DATE.ToString(), "9999.1.1");
}
