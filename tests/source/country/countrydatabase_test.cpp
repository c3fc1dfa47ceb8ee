// The country database: the countries list (the first entry exempt from the definition checks, a
// duplicate tag logged and passed over, inline blocks, country files inside the common folder only and
// taken from the mod as its mode says), the colours file (keys in any order, bad entries spoiling
// nothing else), the name tables, the lookup by letters, swapping, a release after which a second
// load builds the same countries, and the tags' look-up of their country through every change.
#include "country/countrydatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "definitions/directorysettings.h"
#include "file/memorybuffer.h"
#include "logrecorder.h"
#include "persist/reader.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "persist/textlexer.h"
#include "testsupport.h"
#include "text/textdatabase.h"

namespace {

const char* const CountriesList =
    "REB = { }\n"
    "VAL = \"countries\\Valdoria.txt\"\n"
    "MER = { color = { 0 255 0 } monarch_names = { \"Ada I\" = 5 } leader_names = { a b c d e f g h i }\n"
    "        ship_names = { a b c d e f g h i j } }\n"
    "VAL = \"countries\\Other.txt\"\n"
    "LONG = { color = { 1 1 1 } }\n"
    "LAV = \"..\\outside.txt\"\n"
    "SUN = \"/etc/passwd\"\n"
    "XXX = { }\n"
    "xxx = { }\n"
    "--- = { }\n";

const char* const ValdoriaFile =
    "color = { 0 0 255 }\n"
    "monarch_names = { \"Aldric I\" = 10 }\n"
    "leader_names = { a b c d e f g h i j }\n"
    "ship_names = { a b c d e f g h i j }\n";

class CountryDatabase : public testing::Test {
protected:
    void SetUp() override {
        m_folder.Enter();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        GetDirectorySettings().LoadMod("");
        const std::string texts = "VAL;Valdoria;x\nVAL_ADJ;Valdorian;x\nMER;Merrow;x\nMER_ADJ;Merrowese;x\n";
        CMemoryBuffer buffer(texts.data(), texts.size());
        InitTextDatabase(buffer, 1);
        Write("common/countries.txt", CountriesList);
        Write("common/countries/Valdoria.txt", ValdoriaFile);
    }
    void TearDown() override {
        CCountryDatabase::Release();
        GetDirectorySettings().LoadMod("");
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
        SetTextDatabase(nullptr);
    }

    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteTestFile(m_folder.Join(name), text)); }
    static void Load() {
        CReader reader(new CTextLexer(std::string("common\\countries.txt")), "UNNAMED_SESSION");
        CCountryDatabase::GetInstance().Load(reader);
    }
    static void LoadColors(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CCountryDatabase::GetInstance().LoadColors(reader);
    }
    static CCountry& Country(const char* code) { return *CCountryDatabase::GetInstance().FindTag(code).GetCountry(); }
    static uint32_t ARGB(const CColor& color) { return color.ToARGB(); }

    CTempFolder m_folder;
};

TEST_F(CountryDatabase, LoadsTheListWithItsChecksAndLogLines) {
    CLogRecorder log;
    Load();
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // ---, REB, VAL, MER, LAV and SUN: the duplicate and the four-letter key make no country.
    ASSERT_EQ(database.GetCount(), 6);
    const std::vector<std::string> codes = {"---", "REB", "VAL", "MER", "LAV", "SUN"};
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        EXPECT_EQ(database.GetTagAt(i).GetCode(), codes[static_cast<size_t>(i)]);
        EXPECT_EQ(database.GetTagAt(i).GetIndex(), i);
    }
    // The first entry has neither names nor colour and no line about it; the others do.
    for (const std::string& line : log.Lines(LOG_ERROR)) EXPECT_NE(line.rfind("REB has", 0), 0u) << line;
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Duplicate Country Tag - VAL"));
    for (const char* reserved : {"XXX", "xxx", "---"})
        EXPECT_TRUE(log.Contains(LOG_ERROR, std::string("Reserved Country Tag - ") + reserved)) << reserved;
    EXPECT_TRUE(log.Contains(LOG_ERROR, "MER has less than 10 random leader names "));
    EXPECT_FALSE(log.Contains(LOG_ERROR, "MER has less than 10 random ship names"));
    EXPECT_FALSE(log.Contains(LOG_ERROR, "MER has no monarch names"));
    EXPECT_FALSE(log.Contains(LOG_ERROR, "VAL has"));
    // A file name that leaves the common folder is refused with a line; its country stays undefined.
    for (const char* code : {"LAV", "SUN"}) {
        EXPECT_TRUE(log.Contains(LOG_ERROR, std::string("of ") + code + " is refused")) << code;
        EXPECT_TRUE(log.Contains(LOG_ERROR, std::string(code) + " has no color defined. ")) << code;
    }
    EXPECT_TRUE(log.Contains(LOG_SETUP, "Country ID #2 tag = VAL name = Valdoria #leader_names = 10"));
    EXPECT_TRUE(log.Contains(LOG_SETUP, "Bucket #35 size = 2"));
    // The file and the inline block both define their countries.
    EXPECT_TRUE(Country("VAL").HasColor());
    EXPECT_EQ(ARGB(Country("VAL").GetColor()), 0xFF0000FFu);
    EXPECT_EQ(Country("MER").GetLeaderNames().size(), 9u);
    EXPECT_EQ(Country("VAL").GetMonarchNames().GetCount(), 1);
    // Names and adjectives; letters never loaded give "".
    EXPECT_EQ(database.FindTag("VAL").GetName(), "Valdoria");
    EXPECT_EQ(database.FindTag("MER").GetAdjective(), "Merrowese");
    EXPECT_EQ(GetCountryName("QQQ"), "");
    // Every country has one relation record per country.
    EXPECT_EQ(Country("MER").GetRelations().size(), 6u);
}

TEST_F(CountryDatabase, ReadsColoursInAnyOrderAndBadEntriesSpoilNothingElse) {
    Load();
    LoadColors("VAL = { color3 = { 255 0 0 } color1 = { 0 255 0 } }\n"
               "ZZZ = { color1 = { 0 0 255 } }\n"
               "MER = { color1 = 5 color2 = { 0 0 0 } color3 = { 0 0 } }\n"
               "LAV = 7\n"
               "REB = { color2 = { 255 255 0 } }\n");
    struct Case { const char* code; uint32_t colors[3]; };
    for (const Case& c : {Case{"VAL", {0xFF00FF00u, 0xFFFFFFFFu, 0xFFFF0000u}},
                          Case{"XXX", {0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},  // the unknown tag's, at index 0
                          Case{"MER", {0xFF00FF00u, 0xFF000000u, 0xFFFFFFFFu}},  // colour 1 from "color"
                          Case{"LAV", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}},
                          Case{"REB", {0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFFFFFu}}}) {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(ARGB(Country(c.code).GetColors(i)), c.colors[i]) << c.code << " colour " << i + 1;
    }
}

TEST_F(CountryDatabase, TakesCountryFilesFromTheModAsTheFolderModeSays) {
    Write("common/countries/Valdoria.txt", std::string(ValdoriaFile));
    Write("common/countries.txt", "VAL = \"countries\\Valdoria.txt\"\nMER = \"countries\\Merrow.txt\"\n");
    Write("common/countries/Merrow.txt", "color = { 0 255 0 }\n");
    Write("mod/test/common/countries/Valdoria.txt", "color = { 255 0 0 }\n");
    struct Case { const char* mode; uint32_t valdoria; bool merrowRead; };
    for (const Case& c : {Case{"extend", 0xFFFF0000u, true}, Case{"replace", 0xFFFF0000u, false}}) {
        Write("mod/test.mod", std::string(c.mode) + " = common\n");
        ASSERT_TRUE(GetDirectorySettings().LoadMod("test")) << c.mode;
        CLogRecorder log;
        Load();
        EXPECT_EQ(ARGB(Country("VAL").GetColor()), c.valdoria) << c.mode;
        EXPECT_EQ(Country("MER").HasColor(), c.merrowRead) << c.mode;
        EXPECT_EQ(log.Contains(LOG_ERROR, "Could not read the country file"), !c.merrowRead) << c.mode;
    }
}

TEST_F(CountryDatabase, StopsMakingCountriesAtTheLimitWithALine) {
    // Every letter triple from AAA on, more than the limit allows.
    std::string list;
    for (int32_t i = 0; i < CCountryDatabase::MaxCount + 5; ++i)
        list += std::string{static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26),
                            static_cast<char>('A' + i % 26)} + " = { }\n";
    Write("common/countries.txt", list);
    CLogRecorder log;
    Load();
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    EXPECT_EQ(database.GetCount(), CCountryDatabase::MaxCount);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Too many countries: DAT and the tags after it are ignored"));
    EXPECT_TRUE(database.FindTag("DAS").IsValid());
    EXPECT_FALSE(database.FindTag("DAT").IsValid());
    EXPECT_EQ(database.FindTag("DAS").GetCountry()->GetRelations().size(),
              static_cast<size_t>(CCountryDatabase::MaxCount));
}

TEST_F(CountryDatabase, ReleaseEmptiesTheNamesAndASecondLoadBuildsTheSameCountries) {
    const auto snapshot = [] {
        std::vector<std::string> rows;
        const CCountryDatabase& database = CCountryDatabase::GetInstance();
        for (int32_t i = 0; i < database.GetCount(); ++i) {
            const CCountry& country = *database.GetCountry(i);
            rows.push_back(country.GetTag().GetCode() + " " + std::to_string(country.GetTag().GetIndex()) + " " +
                           country.GetTag().GetName() + " " + std::to_string(country.GetColor().ToARGB()) + " " +
                           std::to_string(country.GetLeaderNames().size()));
        }
        return rows;
    };
    Load();
    const std::vector<std::string> first = snapshot();
    CCountryDatabase::Release();
    EXPECT_EQ(GetCountryName("VAL"), "");
    EXPECT_EQ(CCountryDatabase::GetInstance().GetCount(), 1);
    Load();
    EXPECT_EQ(snapshot(), first);
}

TEST_F(CountryDatabase, FindsTagsByTheirLettersInAnyCase) {
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag valdoria = database.AddCountry("VAL");
    const CCountryTag lav = database.AddCountry("LAV");
    // Windows-1252 letters have no capitals of their own: only the basic ones are capitalised.
    const CCountryTag accented = database.AddCountry("\xC4lv");
    EXPECT_EQ(CCountryDatabase::BucketOf("VAL"), 35);
    EXPECT_EQ(CCountryDatabase::BucketOf("LAV"), 35);
    struct Case { const char* letters; const char* code; int32_t index; bool valid; };
    for (const Case& c : {Case{"VAL", "VAL", valdoria.GetIndex(), true}, Case{"val", "VAL", valdoria.GetIndex(), true},
                          Case{"vAlx", "VAL", valdoria.GetIndex(), true}, Case{"LAV", "LAV", lav.GetIndex(), true},
                          Case{"XXX", "XXX", 0, false}, Case{"xxx", "XXX", 0, false}, Case{"VA", "---", 0, false},
                          Case{"", "---", 0, false}, Case{"QQQ", "---", 0, false},
                          Case{"\xC4LV", "\xC4LV", accented.GetIndex(), true}, Case{"\xC4lv", "\xC4LV", accented.GetIndex(), true},
                          Case{"\xE4LV", "---", 0, false}}) {
        const CCountryTag tag = database.FindTag(c.letters);
        EXPECT_EQ(tag.GetCode(), c.code) << c.letters;
        EXPECT_EQ(tag.GetIndex(), c.index) << c.letters;
        EXPECT_EQ(tag.IsValid(), c.valid) << c.letters;
    }
    // A zero byte among the three letters matches no tag, not even one of fewer letters.
    const CCountryTag shortCode = database.AddCountry("VA");
    EXPECT_EQ(shortCode.GetCode(), "VA");
    EXPECT_FALSE(database.FindTag(std::string("VA\0", 3)).IsValid());
    EXPECT_FALSE(database.FindTag(std::string("va\0x", 4)).IsValid());
    EXPECT_EQ(GetCountryName("ZZZ"), "");
}

TEST_F(CountryDatabase, SwapsTwoCountriesAndLeavesTheTagsAlone) {
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag valdoria = database.AddCountry("VAL");
    const CCountryTag merrow = database.AddCountry("MER");
    database.SwapCountries(valdoria.GetIndex(), merrow.GetIndex());
    EXPECT_EQ(database.GetCountry(valdoria.GetIndex())->GetTag().GetCode(), "MER");
    EXPECT_EQ(database.GetCountry(merrow.GetIndex())->GetTag().GetCode(), "VAL");
    EXPECT_EQ(database.FindTag("VAL").GetIndex(), valdoria.GetIndex());
    // An index outside the database changes nothing.
    database.SwapCountries(valdoria.GetIndex(), 99);
    EXPECT_EQ(database.GetCountry(valdoria.GetIndex())->GetTag().GetCode(), "MER");
}

TEST_F(CountryDatabase, TagsFindTheDatabasesCountryThroughEveryChange) {
    // The tag reads a table the database publishes: after each change it gives what the database
    // gives for the index, a country of that index or none, for indices inside and outside.
    const auto expectTagsAgree = [](const char* step) {
        const CCountryDatabase& database = CCountryDatabase::GetInstance();
        const int32_t count = database.GetCount();
        for (int32_t index : {-1, 0, 1, 2, count - 1, count, count + 5, 1 << 30}) {
            const CCountry* fromTag = CCountryTag("QQQ", index).GetCountry();
            const CCountry* fromDatabase = database.GetCountry(index);
            EXPECT_EQ(fromTag, fromDatabase) << step << " index " << index;
            if (fromTag && fromDatabase) {
                EXPECT_EQ(fromTag->GetTag().GetCode(), fromDatabase->GetTag().GetCode()) << step;
            }
        }
    };
    // With no database, the tag of index 0 makes one and finds its null country.
    CCountryDatabase::Release();
    const CCountry* null = CCountryTag().GetCountry();
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->GetTag().GetIndex(), 0);
    expectTagsAgree("made");
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    // Enough countries that the database's table moves as it grows.
    for (int32_t i = 0; i < 40; ++i)
        database.AddCountry(std::string(1, static_cast<char>('A' + i % 26)) + "Q" + std::to_string(i % 10));
    expectTagsAgree("grown");
    database.SwapCountries(1, 2);
    expectTagsAgree("swapped");
    database.Clear();
    expectTagsAgree("cleared");
    Load();
    expectTagsAgree("loaded");
    EXPECT_EQ(CCountryDatabase::GetInstance().FindTag("VAL").GetCountry()->GetTag().GetCode(), "VAL");
    CCountryDatabase::Release();
    expectTagsAgree("released and made again");
    EXPECT_EQ(CCountryTag("VAL", 2).GetCountry(), nullptr);
}

}  // namespace
