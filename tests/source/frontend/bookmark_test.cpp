// The start bookmarks: the file read into the program-wide list (good blocks, a faulty block that ends
// the reading, bad and repeated tags, an empty name, a second reading, an empty file), the keys written
// and read back, and the localised display texts.
#include "frontend/bookmark.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "logrecorder.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {

// Each test passes bookmark text through a lexer and a reader into ReadBookmarkFile, then compares
// the returned count, the program-wide list and the lines caught by a CLogRecorder with what it
// expects. The country database and the text table must be filled before a reading, because tags
// and display texts are resolved while the blocks are read. The list, the texts and the countries
// are shared by the whole program, so they are set up afresh before each test and released after
// it. The helpers hand out copies or plain strings, which keeps the checks apart from the list's
// own nodes.
class BookmarkFile : public testing::Test {
protected:
    void SetUp() override {
        CCountryDatabase::Release();
        // The bad-tag cases rely on ZZZ not being added here.
        for (const char* code : {"VAL", "HOL", "KAR", "MER"}) CCountryDatabase::GetInstance().AddCountry(code);
        // Fields are split by semicolons and the number given to InitTextDatabase picks the one
        // shown: for BM_A field 1 is "Dawn" and field 3 is "Anbruch". BM_C has no row, so the
        // tests that use it compare its key and not its text.
        const std::string table = "BM_A;Dawn;;Anbruch;;;;;;;;;;;x\nBM_A_DESC;The first;;Der erste;;;;;;;;;;;x\n"
                                  "BM_B;Fall;;Fall;;;;;;;;;;;x\n";
        InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    }
    void TearDown() override {
        ReleaseBookmarkList();
        SetTextDatabase(nullptr);
        CCountryDatabase::Release();
    }
    // Reads the text as the bookmarks file.
    static int32_t Read(const std::string& text) {
        // The file inside the reader holds this buffer's address. Declared first, the buffer is
        // destroyed last and so outlives the reader.
        CMemoryBuffer bytes(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&bytes, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        return ReadBookmarkFile(reader);
    }
    // Copies the values in list order, so the result stays usable after a later reading replaces
    // the list.
    static std::vector<CBookmark> List() {
        std::vector<CBookmark> bookmarks;
        for (auto* node = GetBookmarkList().GetHead(); node != nullptr; node = node->next) bookmarks.push_back(node->value);
        return bookmarks;
    }
    static std::vector<std::string> Codes(const CBookmark& bookmark) {
        std::vector<std::string> codes;
        for (const CCountryTag& tag : bookmark.countries) codes.push_back(tag.GetCode());
        return codes;
    }
    static std::string Block(const std::string& inside) { return "bookmark = {\n" + inside + "\n}\n"; }
    // Matches part of a line and looks at LOG_ERROR only, so a test can name just the words it
    // cares about.
    static bool Logged(const CLogRecorder& log, const std::string& text) {
        for (const std::string& line : log.Lines(LOG_ERROR)) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(BookmarkFile, ReadsEveryGoodBlockInFileOrderWithItsLocalisedTexts) {
    const CLogRecorder log;
    // The blocks differ on purpose: the second puts the date before the name, and the third opens
    // with "any" and still counts, so neither the order of keys nor the word before the block
    // matters.
    EXPECT_EQ(Read("# the start dates\n" + Block("name = \"BM_A\" desc = \"BM_A_DESC\" date = 1400.1.1 country = VAL country = HOL") +
                   Block("date = 1453.5.30 name = \"BM_B\" country = MER") + "any = { name = \"BM_C\" date = 1500.1.1 }\n"),
              3);
    const std::vector<CBookmark> list = List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Dawn");
    EXPECT_EQ(list[0].GetDescription(), "The first");
    EXPECT_EQ(list[0].nameKey, "BM_A");
    EXPECT_EQ(list[0].GetDate().ToString(), "1400.1.1");
    EXPECT_THAT(Codes(list[0]), testing::ElementsAre("VAL", "HOL"));
    EXPECT_EQ(list[1].name, "Fall");
    EXPECT_EQ(list[1].GetDate().ToString(), "1453.5.30");
    EXPECT_EQ(list[2].nameKey, "BM_C");
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(BookmarkFile, AFaultyBlockEndsTheReadingAndKeepsTheOnesBefore) {
    struct Case {
        const char* what;
        std::string third;
    };
    // Every case starts with a valid name, which leaves the second key or its value as the only
    // fault.
    const std::vector<Case> cases = {
        {"an unknown key", "name = \"BM_B\" colour = red"},
        {"a block where the date goes", "name = \"BM_B\" date = { year = 1400 }"},
        {"a date outside the calendar", "name = \"BM_B\" date = 1400.15.1"},
        {"a date that is no date", "name = \"BM_B\" date = soon"},
    };
    for (const Case& c : cases) {
        const CLogRecorder log;
        const std::string good = Block("name = \"BM_A\" date = 1400.1.1");
        // With two good blocks before the fault and one after it, the count of 2 shows that
        // reading stops there; merely skipping the faulty block would give 3.
        EXPECT_EQ(Read(good + good + Block(c.third) + good), 2) << c.what;
        EXPECT_EQ(List().size(), 2u) << c.what;
        EXPECT_TRUE(Logged(log, "Failed to read bookmarkfile.")) << c.what;
    }
}

TEST_F(BookmarkFile, ABadOrRepeatedTagIsLoggedAndSkippedWhileTheBookmarkStays) {
    struct Case {
        const char* tag;
        const char* line;
    };
    // The tested tag stands between VAL and KAR. KAR in the result shows that reading goes on
    // after the refused tag, and a second VAL must not give VAL, VAL, KAR. The messages say "Dawn"
    // because the name key was read, and localised, before the countries.
    for (const Case c : {Case{"XXX", "Bad tag XXX in bookmark Dawn"}, Case{"ZZZ", "Bad tag ZZZ in bookmark Dawn"},
                         Case{"VAL", "Repeated tag VAL in bookmark Dawn"}}) {
        const CLogRecorder log;
        ASSERT_EQ(Read(Block(std::string("name = \"BM_A\" date = 1400.1.1 country = VAL country = ") + c.tag + " country = KAR")), 1) << c.tag;
        EXPECT_THAT(Codes(List()[0]), testing::ElementsAre("VAL", "KAR")) << c.tag;
        EXPECT_TRUE(Logged(log, c.line)) << c.tag;
        EXPECT_FALSE(Logged(log, "Failed to read bookmarkfile.")) << c.tag;
    }
    // A country before the name is reported with the name read so far: none.
    const CLogRecorder log;
    ASSERT_EQ(Read(Block("country = XXX name = \"BM_A\" date = 1400.1.1")), 1);
    EXPECT_TRUE(Logged(log, "Bad tag XXX in bookmark "));
}

TEST_F(BookmarkFile, AnEmptyNameMakesNoLookup) {
    const CLogRecorder log;
    ASSERT_EQ(Read(Block("name = \"\" desc = \"\" date = 1400.1.1")), 1);
    EXPECT_EQ(List()[0].name, "");
    EXPECT_EQ(List()[0].description, "");
    // A lookup can't be observed directly, so the test searches for the line that a failed one
    // would leave.
    for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("Missing text-key"), std::string::npos) << line;
}

TEST_F(BookmarkFile, ASecondReadingReplacesTheListAndAnEmptyFileGivesNone) {
    Read(Block("name = \"BM_A\" date = 1400.1.1") + Block("name = \"BM_B\" date = 1453.5.30"));
    ASSERT_EQ(Read(Block("name = \"BM_B\" date = 1453.5.30")), 1);
    // The first reading left two bookmarks; appending to them would give three here.
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0].nameKey, "BM_B");
    // The first empty text meets a list that still holds BM_B, so the list being empty afterwards
    // shows that a reading without blocks clears it too.
    for (const char* empty : {"", "# nothing but a comment\n", "\n\n"}) {
        const CLogRecorder log;
        EXPECT_EQ(Read(empty), 0);
        EXPECT_TRUE(GetBookmarkList().IsEmpty());
        EXPECT_TRUE(log.Texts().empty()) << testing::PrintToString(log.Texts());
    }
}

TEST_F(BookmarkFile, WrittenAndReadBackKeepsKeysDateAndCountriesInTheReadersLanguage) {
    CBookmark bookmark;
    bookmark.nameKey = "BM_A";
    bookmark.descriptionKey = "BM_A_DESC";
    // This text is in neither table, so the "Anbruch" expected below can only come from looking up
    // the key during the reading.
    bookmark.name = "shown in the writer's language";
    bookmark.date = CZAMDate(std::string("1453.5.30"));
    // MER comes before VAL, the reverse of the order in which SetUp adds them, so the final
    // comparison also covers the order of the countries.
    bookmark.countries = {CCountryDatabase::GetInstance().FindTag("MER"), CCountryDatabase::GetInstance().FindTag("VAL")};
    CMemoryBuffer bytes;
    {
        // The inner scope destroys the writer before the bytes are taken, so no output it might
        // still hold back is missing from the text.
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT));
        writer.WriteNamedObject("bookmark", bookmark);
    }
    const std::string text(bytes.GetBytes().begin(), bytes.GetBytes().end());
    // The file's form: quoted keys, a bare date and bare tags.
    EXPECT_NE(text.find("date=1453.5.30"), std::string::npos) << text;
    EXPECT_NE(text.find("country=MER"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"BM_A\""), std::string::npos) << text;
    const std::string german = "BM_A;Dawn;;Anbruch;;;;;;;;;;;x\nBM_A_DESC;The first;;Der erste;;;;;;;;;;;x\n";
    // Replaces the table from SetUp and selects field 3, so the same keys now give the German
    // texts.
    InitTextDatabase(CMemoryBuffer(german.data(), german.size()), 3);
    ASSERT_EQ(Read(text), 1);
    const CBookmark read = List()[0];
    EXPECT_EQ(read.nameKey, "BM_A");
    EXPECT_EQ(read.descriptionKey, "BM_A_DESC");
    EXPECT_EQ(read.name, "Anbruch");
    EXPECT_EQ(read.description, "Der erste");
    EXPECT_EQ(read.date.ToString(), "1453.5.30");
    EXPECT_EQ(read.countries, bookmark.countries);
}

}  // namespace

// A start date in the undated part of the history (a missing one is 1.1.1), or one that never comes, would carry the history
// back past the world's own state or forward past every date: only that bookmark is left out.
TEST_F(BookmarkFile, AStartDateOutsideTheHistoryLeavesOutOnlyItsBookmark) {
    struct Case {
        const char* date;
        // True from 2.1.1 to 9998.12.31. The cases include the days just outside, 1.12.31 and
        // 9999.1.1, to fix both limits exactly.
        bool kept;
    };
    // No date at all starts in year 1.
    for (const Case& c : {Case{"", false}, Case{"1.1.1", false}, Case{"1.12.31", false}, Case{"-40.1.1", false}, Case{"9999.1.1", false},
                          Case{"20000.1.1", false}, Case{"2.1.1", true}, Case{"9998.12.31", true}}) {
        const CLogRecorder log;
        // An empty case drops the whole date key, not just its value, so the bookmark keeps its
        // default date.
        const std::string date = *c.date != '\0' ? std::string(" date = ") + c.date : std::string();
        // The tested block stands between two good ones, so losing BM_B while BM_C stays tells a
        // skipped bookmark from a reading that ended early.
        const int32_t read = Read(Block("name = \"BM_A\" date = 1400.1.1") +
                                  Block("name = \"BM_B\"" + date + " country = VAL") +
                                  Block("name = \"BM_C\" date = 1453.5.30"));
        std::vector<std::string> keys;
        for (const CBookmark& bookmark : List()) keys.push_back(bookmark.nameKey);
        if (c.kept) {
            EXPECT_THAT(keys, testing::ElementsAre("BM_A", "BM_B", "BM_C")) << c.date;
            EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << c.date;
        } else {
            EXPECT_THAT(keys, testing::ElementsAre("BM_A", "BM_C")) << c.date;
            EXPECT_TRUE(Logged(log, "Bookmark Fall: the start date")) << c.date;
            EXPECT_FALSE(Logged(log, "Failed to read bookmarkfile.")) << c.date;
        }
        // The returned count covers only the bookmarks kept: 2 when BM_B is left out, 3 otherwise.
        EXPECT_EQ(read, static_cast<int32_t>(keys.size())) << c.date;
    }
}
