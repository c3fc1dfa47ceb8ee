// The localisation table format, the database build with its text log, and the lookup of keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "testsupport.h"
#include "text/codepage.h"
#include "text/textdatabase.h"
#include "logrecorder.h"

namespace {
// Fixture for the tests that need an installed database. A test passes raw table bytes and a
// language number to Load, reads texts back through Show, and compares the lines m_log recorded.
// The database is global, so what one test installs or adds by lookup would otherwise be seen by
// the next.
class TextDatabase : public testing::Test {
protected:
    // This body runs before m_log is destroyed, so the database is taken down while the recorder
    // still exists.
    ~TextDatabase() override { SetTextDatabase(nullptr); }

    // The buffer is local and gone on return, so later lookups work from the database alone. The
    // language is also the cell's position in a row, counting the key as 0: 1 takes the first
    // text, 3 the third.
    static void Load(const std::string& tables, int32_t language) {
        CMemoryBuffer buffer(tables.data(), tables.size());
        InitTextDatabase(buffer, language);
    }
    // The language here goes only into the grammar used for formatting; which cell was read was
    // settled by Load. Looking up a non-empty key the database lacks adds it, so a call can raise
    // the key count.
    static std::string Show(const std::string& key, int32_t language = 1) {
        return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key).Format(SGrammar(0, 0, 0, language));
    }

    CLogRecorder m_log;
};
}  // namespace

TEST(TextTable, SplitsRowsIntoKeysAndOneLanguage) {
    CTextTable table;
    // Language 2 keeps the key and the second text, hence two columns however many cells a row
    // has.
    table.Parse("HELLO;Hello;Bonjour;Hallo;x\nBYE;Bye;Adieu;Tschuess;x\n", 2);
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetColumnCount(), 2);
    EXPECT_EQ(table.GetCell(0, 1), "BYE");
    EXPECT_EQ(table.GetCell(1, 0), "Bonjour");
    EXPECT_EQ(table.GetCell(1, 1), "Adieu");
    // A column or row beyond the table reads as an empty string.
    EXPECT_EQ(table.GetCell(2, 0), "");
    EXPECT_EQ(table.GetCell(1, 7), "");
    EXPECT_EQ(table.GetRow(1), (std::vector<std::string>{"BYE", "Adieu"}));
}

TEST(TextTable, EachRowIsParsedOnItsOwn) {
    CTextTable table;
    // With language 2, "ALPHA" and "BETA;b1" are too short and give an empty text, and a short row
    // takes nothing from the next one. DELTA has no line feed after it, yet counts as the fourth
    // row.
    table.Parse("ALPHA\nBETA;b1\r\nGAMMA;g1;g2\nDELTA;d1;x", 2);
    EXPECT_EQ(table.GetRowCount(), 4);
    struct Case { int row; const char* key; const char* text; };
    for (auto c : std::initializer_list<Case>{
             {0, "ALPHA", ""}, {1, "BETA", ""}, {2, "GAMMA", "g2"}, {3, "DELTA", "x"}}) {
        EXPECT_EQ(table.GetCell(0, c.row), c.key) << c.row;
        EXPECT_EQ(table.GetCell(1, c.row), c.text) << c.row;
    }
    // Parsing again replaces the earlier rows: the count is 2, not 6.
    table.Parse("BETA;b1\r\nGAMMA;g1;x\n", 1);
    EXPECT_EQ(table.GetRowCount(), 2);  // the last line feed starts no row
    EXPECT_EQ(table.GetCell(1, 0), "b1");  // the last cell ends at the line's end, without the "\r"
    table.Parse("GAMMA;g1;x\n", 0);
    EXPECT_EQ(table.GetCell(1, 0), "");  // language 0 matches no cell
}

// A localisation file with every kind of row: a header comment, a row short of the German cell, a
// key alone, an empty English text, a duplicate, a comment row, a blank line and an escaped line break.
TEST_F(TextDatabase, FixtureRowsDefineTheirOwnTextsAndWarnAsTheyShould) {
    std::string tables = ReadTestFile(std::string(OSTREL_FIXTURES) + "/text/localisation.csv");
    ASSERT_FALSE(tables.empty());
    const std::string trailer = "\n\n" + std::string(59, '*') + "\n\n\n";
    struct SKey { const char* key; const char* english; const char* german; };
    const std::initializer_list<SKey> keys = {{"HELLO", "Hello", "Hallo"},   {"SHORT", "Short", "SHORT"},
                                              {"ALONE", "ALONE", "ALONE"},   {"AFTER", "After", "Danach"},
                                              {"BYE", "BYE", "Tsch\xfcss"}, {"TWO", "one\ntwo", "eins\nzwei"},
                                              {"LAST", "Last", "Zuletzt"}};
    struct Case { int32_t language; std::vector<std::string> warnings; };
    // The whole list is compared, so the order counts as well: header, warnings in row order,
    // trailer. BYE is empty only in English and SHORT lacks only the German cell, so each is
    // reported for one language; the blank line yields the empty key.
    for (const auto& c : std::vector<Case>{
             {1, {"Text-log for language: ENGLISH\n\n", "Empty key \"ALONE\" found.\n", "Empty key \"BYE\" found.\n",
                  "Duplicate text-key \"HELLO\".\n", "Empty key \"\" found.\n", trailer}},
             {3, {"Text-log for language: GERMAN\n\n", "Empty key \"SHORT\" found.\n", "Empty key \"ALONE\" found.\n",
                  "Duplicate text-key \"HELLO\".\n", "Empty key \"\" found.\n", trailer}}}) {
        // Cleared before loading, so that the header written by the load is the first line.
        m_log.Clear();
        Load(tables, c.language);
        EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS), c.warnings) << c.language;
        for (const SKey& key : keys) {
            EXPECT_EQ(Show(key.key, c.language), c.language == 1 ? key.english : key.german) << key.key;
        }
        EXPECT_FALSE(GetTextDatabase().HasKey("#NOTE"));
        ASSERT_EQ(GetTextDatabase().GetCommentRows().size(), 2u);
        EXPECT_EQ(GetTextDatabase().GetCommentRows()[1],
                  (std::vector<std::string>{"#NOTE", c.language == 1 ? "a comment row" : "eine Anmerkung"}));
        // The duplicate, the comment rows and the blank line add no key. The lookups above add
        // none either, since each found its key.
        EXPECT_EQ(GetTextDatabase().GetKeyCount(), static_cast<int>(keys.size()));
    }
}

TEST_F(TextDatabase, PicksTheLanguageColumnAndKeepsTheFirstDefinition) {
    struct Case { int32_t language; const char* text; };
    for (auto c : std::initializer_list<Case>{{1, "Hello"}, {2, "Bonjour"}, {3, "Hallo"}}) {
        m_log.Clear();
        Load("HELLO;Hello;Bonjour;Hallo;x\nHELLO;Hi;Salut;Servus;x\n", c.language);
        EXPECT_EQ(Show("HELLO", c.language), c.text) << c.language;
        auto warnings = m_log.Lines(LOG_TEXT_WARNINGS);
        ASSERT_EQ(warnings.size(), 3u);
        EXPECT_EQ(warnings[0], "Text-log for language: " + GetLanguageName(c.language) + "\n\n");
        EXPECT_EQ(warnings[1], "Duplicate text-key \"HELLO\".\n");
        EXPECT_EQ(warnings[2], "\n\n" + std::string(59, '*') + "\n\n\n");
    }
    // The log is cleared in each pass, so this is the output of the last load alone.
    EXPECT_EQ(m_log.Lines(LOG_KERNEL_RELEASE), (std::vector<std::string>{"Create table\n", "Create text database\n"}));
}

TEST_F(TextDatabase, EmptyCellShowsTheKey) {
    Load("BYE;;Adieu;x\n", 1);
    EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS)[1], "Empty key \"BYE\" found.\n");
    EXPECT_EQ(Show("BYE"), "BYE");
    EXPECT_EQ(Show("BYE", 2), "BYE");  // the variant of language 1 is the only one
}

TEST_F(TextDatabase, CommentRowsDefineNothing) {
    Load("#KEY;ENGLISH;x\nOK;fine;x\n", 1);
    EXPECT_FALSE(GetTextDatabase().HasKey("#KEY"));
    ASSERT_EQ(GetTextDatabase().GetCommentRows().size(), 1u);
    // A comment row is kept as its first cell and the cell of the loaded language, cut down like
    // any other row.
    EXPECT_EQ(GetTextDatabase().GetCommentRows()[0], (std::vector<std::string>{"#KEY", "ENGLISH"}));
    EXPECT_EQ(Show("OK"), "fine");
}

TEST_F(TextDatabase, BackslashNIsALineBreak) {
    // The doubled backslash in C++ puts a backslash and an "n" into the table; a real line feed
    // would end the row. Before "$" the backslash is dropped and the sign stays.
    Load("TWO;one\\ntwo;x\nCOST;5 \\$ each;x\n", 1);
    EXPECT_EQ(Show("TWO"), "one\ntwo");
    EXPECT_EQ(Show("COST"), "5 $ each");
}

TEST_F(TextDatabase, LanguageZeroShowsEveryKeyAndReportsNoDuplicates) {
    Load("HELLO;Hello;x\nHELLO;Hi;x\n", 0);
    EXPECT_EQ(Show("HELLO", 0), "HELLO");
    // Only the duplicate warning is ruled out; other lines may appear, as language 0 leaves both
    // texts empty.
    for (const std::string& line : m_log.Lines(LOG_TEXT_WARNINGS)) EXPECT_EQ(line.find("Duplicate"), std::string::npos);
}

TEST_F(TextDatabase, TooLongCellIsCut) {
    // Of the 3000 characters the first 2047 are kept, and the load goes on with the shortened
    // text.
    Load("LONG;" + std::string(3000, 'a') + ";x\n", 1);
    EXPECT_EQ(Show("LONG"), std::string(2047, 'a'));
    EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS)[1], "Text of key \"LONG\" cut to 2047 characters.\n");
}

TEST_F(TextDatabase, MissingKeyIsWarnedOnceWhileAGuiOrTextFileIsRead) {
    struct Case { const char* lastFile; bool warned; };
    // The name of the last file read decides whether a miss is logged. "a.TXT" and "txt" stay
    // silent, so the match is case-sensitive and needs more than the bare letters.
    for (auto c : std::initializer_list<Case>{{"interface\\provinceview.gui", true}, {"common\\defines.txt", true},
                                              {"source/frontend.cpp", true}, {"localisation\\texts.csv", false},
                                              {"a.TXT", false}, {"txt", false}}) {
        // A fresh database for each case: the previous pass added NO_SUCH_KEY, which would then be
        // found and not warned about.
        Load("HELLO;Hello;x\n", 1);
        SetCurrentFileName(c.lastFile);
        // Drops the header and trailer of the load, leaving only what the lookups write.
        m_log.Clear();
        SSourceLocation requester{"source/ingame/provinceview.cpp", 212};
        EXPECT_EQ(GetTextDatabase().GetText(requester, "NO_SUCH_KEY").Format(SGrammar(0, 0, 0, 1)), "NO_SUCH_KEY");
        // The first lookup added the key, so this one finds it; a second warning would make the
        // log longer than expected.
        EXPECT_EQ(GetTextDatabase().GetText(requester, "NO_SUCH_KEY").Format(SGrammar(0, 0, 0, 1)), "NO_SUCH_KEY");
        // The key is added in the silent cases too; the file name affects only the warning.
        EXPECT_TRUE(GetTextDatabase().HasKey("NO_SUCH_KEY"));
        std::vector<std::string> expected;
        if (c.warned) {
            // The last file appears with its full path, the requesting source file by name and
            // line only.
            expected.push_back(std::string("Missing text-key \"NO_SUCH_KEY\" added to database [last file: ") +
                               c.lastFile + ", sourcefile: provinceview.cpp(212)].\n");
        }
        EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS), expected) << c.lastFile;
    }
}

TEST_F(TextDatabase, EmptyKeyShowsNothingAndDoesNotGrow) {
    Load("HELLO;Hello;x\n", 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Show(""), "");
    EXPECT_FALSE(GetTextDatabase().HasKey(""));
    EXPECT_EQ(GetTextDatabase().GetKeyCount(), 1);
    // The empty key still yields an entry with one variant, though it is not counted as a key.
    EXPECT_EQ(GetTextDatabase().GetEntry("").GetVariants().size(), 1u);
}

TEST_F(TextDatabase, LookupBeforeInstallationUsesAnEmptyDatabase) {
    SetTextDatabase(nullptr);
    EXPECT_EQ(Show("ANYTHING"), "ANYTHING");
    // The one key is ANYTHING, added by the lookup above, so successive calls reach the same
    // fallback database.
    EXPECT_EQ(GetTextDatabase().GetKeyCount(), 1);
}

TEST_F(TextDatabase, KeepsWindows1252BytesAndConvertsThemForDisplay) {
    std::string tables = ReadTestFile(std::string(OSTREL_FIXTURES) + "/text/windows1252.csv");
    ASSERT_FALSE(tables.empty());
    Load(tables, 1);
    // The literal is split because "e" is a hexadecimal digit and would be read as part of the
    // escape after \x92.
    EXPECT_EQ(Show("CITY"), "K\xf6ln \xe0 l\x92" "est");
    EXPECT_EQ(Windows1252ToUtf8(Show("CITY")), "Köln à l’est");
    EXPECT_EQ(Windows1252ToUtf8(Show("PRICE")), "5 € – “cheap”");
    Load(tables, 3);
    EXPECT_EQ(Windows1252ToUtf8(Show("PRICE", 3)), "5 € – „billig“");
}

// A suite name of its own, since GoogleTest does not let TEST and TEST_F share one.
TEST(TextDatabaseNames, LanguageNames) {
    struct Case { int32_t language; const char* name; };
    // Numbers outside the known languages, here 14 and -1, give an empty name.
    for (auto c : std::initializer_list<Case>{
             {0, "CODE"}, {1, "ENGLISH"}, {3, "GERMAN"}, {11, "PORTUGESE"}, {13, "FINNISH"}, {14, ""}, {-1, ""}}) {
        EXPECT_EQ(GetLanguageName(c.language), c.name) << c.language;
    }
}

TEST_F(TextDatabase, SampleWorldDefinesTheDateNamesInEnglishAndGerman) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/localisation")) {
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    // Directory iteration has no fixed order. The first definition of a key wins, so sorting makes
    // the result the same on every run.
    std::sort(files.begin(), files.end());
    std::string tables;
    // The files are joined with nothing between them, so each must end in a line feed to keep its
    // last row apart from the next file's first.
    for (const auto& file : files) tables += ReadTestFile(file.string());
    ASSERT_FALSE(tables.empty());
    struct Case { const char* key; const char* english; const char* german; };
    for (int32_t language : {1, 3}) {
        m_log.Clear();
        Load(tables, language);
        // Two lines means that no cell is empty and no key is defined twice, even across files, in
        // either language.
        EXPECT_EQ(m_log.Lines(LOG_TEXT_WARNINGS).size(), 2u) << "no warnings beyond the header and trailer";
        for (auto c : std::initializer_list<Case>{{"January", "January", "Januar"}, {"March", "March", "M\xE4rz"},
                                                  {"May", "May", "Mai"}, {"Dec", "Dec", "Dez"},
                                                  {"Sunday", "Sunday", "Sonntag"}, {"Wed", "Wed", "Mi"}}) {
            EXPECT_EQ(Show(c.key, language), language == 1 ? c.english : c.german) << c.key;
        }
    }
}
