// The diplomatic history with the countries AAA, BBB and CCC: relations of the history files entered
// and left by replays in both directions, ends before starts and in year 1, two files about one pair,
// the keys the file reader passes over, trade refusals, the sample history's refusal at the bookmarks,
// and the written form with its reader.
#include "history/diplomatichistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "historytestsupport.h"
#include "logrecorder.h"
#include "testsupport.h"

using namespace history_test;

namespace {

class DiplomaticHistory : public testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"AAA", "BBB", "CCC"}) CCountryDatabase::GetInstance().AddCountry(code);
    }
    void TearDown() override {
        m_head.Reset();
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }

    // Reads the text as a file of "Diplomacy" into the head.
    void ReadFile(const std::string& text, const char* name = "alliances.txt") {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), name);
        m_head.ReadFile(reader);
    }
    static const CDiplomacyStatus& Status(const char* from, const char* toward) {
        const CCountryDatabase& countries = CCountryDatabase::GetInstance();
        return countries.FindTag(from).GetCountry()->GetRelation(countries.FindTag(toward));
    }
    // The changes of the head in order: "+alliance@1444.1.1" for a start, "-" for an end.
    std::vector<std::string> Changes() const {
        std::vector<std::string> changes;
        for (const auto& child : m_head.GetEntries()) {
            const auto* change = dynamic_cast<const CRelationChange*>(child.get());
            if (!change) continue;
            changes.push_back((change->IsEnd() ? "-" : "+") + std::to_string(change->GetType()) + "@" +
                              change->GetDate().ToString());
        }
        return changes;
    }
    void Replay(const char* from, const char* to) { m_head.ApplyBetween(Date(from), Date(to)); }
    static size_t Listed() { return GetCurrentGameState().GetDiplomacy().GetRelations().size(); }

    CDiplomaticHistory m_head;
};

}  // namespace

TEST_F(DiplomaticHistory, ARelationIsEnteredAndLeftAtItsDatesBothWays) {
    ReadFile("alliance = { first = AAA second = BBB start_date = 1444.1.1 end_date = 1500.1.1 }\n");
    ASSERT_EQ(Changes(), (std::vector<std::string>{"+604@1444.1.1", "-604@1500.1.1"}));
    Replay("-1.1.1", "2.1.1");
    Replay("2.1.1", "1453.5.30");
    Replay("1453.5.30", "1499.12.31");
    EXPECT_TRUE(Status("AAA", "BBB").IsAllied());
    EXPECT_TRUE(Status("BBB", "AAA").IsAllied());
    Replay("1499.12.31", "1500.1.1");
    EXPECT_FALSE(Status("AAA", "BBB").IsAllied());
    EXPECT_EQ(Listed(), 0u);
    Replay("1500.1.1", "1499.12.31");
    EXPECT_TRUE(Status("AAA", "BBB").IsAllied());
    EXPECT_EQ(Listed(), 1u);
    Replay("1499.12.31", "1440.1.1");
    EXPECT_FALSE(Status("AAA", "BBB").IsAllied());
    EXPECT_EQ(Listed(), 0u);
}

// An end before the start is filed first, so a forward replay over both takes the relation out, then
// enters it; an end in year 1 makes no end change.
TEST_F(DiplomaticHistory, EndsAreFiledByTheirDates) {
    struct Case {
        const char* end;
        std::vector<std::string> changes;
        bool allied;  // after a replay over every date
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1440.6.1", {"-604@1440.6.1", "+604@1450.1.1"}, true},
             {"1.12.31", {"+604@1450.1.1"}, true},
             {"1460.1.1", {"+604@1450.1.1", "-604@1460.1.1"}, false}}) {
        m_head.Reset();
        ReadFile(std::string("alliance = { first = AAA second = BBB start_date = 1450.1.1 end_date = ") + c.end + " }\n");
        EXPECT_EQ(Changes(), c.changes) << c.end;
        Replay("-1.1.1", "1600.1.1");
        EXPECT_EQ(Status("AAA", "BBB").IsAllied(), c.allied) << c.end;
        GetCurrentGameState().GetDiplomacy().Clear();
        GetCurrentGameState().GetCountry(CCountryDatabase::GetInstance().FindTag("AAA"));
        for (const char* code : {"AAA", "BBB"}) CCountryDatabase::GetInstance().FindTag(code).GetCountry()->Reset();
    }
}

// Two files about one pair give two relations, each with its own changes; the kinds the history does
// not take are passed over without a word, and so are keys of the wrong form.
TEST_F(DiplomaticHistory, EachFileBlockIsARelationOfItsOwn) {
    CLogRecorder log;
    ReadFile("royal_marriage = { first = AAA second = BBB start_date = 1420.1.1 }\n"
             "guarantee = { first = AAA second = CCC start_date = 1420.1.1 }\nsubsidies = 5\n",
             "one.txt");
    ReadFile("royal_marriage = { first = BBB second = AAA start_date = 1430.1.1 }\n"
             "vassal = { first = CCC second = BBB start_date = 1425.1.1 }\n",
             "two.txt");
    EXPECT_EQ(Changes(), (std::vector<std::string>{"+606@1420.1.1", "+608@1425.1.1", "+606@1430.1.1"}));
    const auto& entries = m_head.GetEntries();
    EXPECT_NE(&static_cast<const CRelationChange&>(*entries[0]).GetRelation(),
              &static_cast<const CRelationChange&>(*entries[2]).GetRelation());
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>());
    Replay("-1.1.1", "1453.5.30");
    EXPECT_EQ(Listed(), 3u);
    EXPECT_TRUE(Status("AAA", "BBB").HasRoyalMarriage());
    EXPECT_TRUE(Status("BBB", "CCC").IsVassalOf());
    EXPECT_FALSE(Status("AAA", "CCC").IsGuaranteeing());
}

// A trade refusal is the first's flag toward the second: set and cleared by the replays both ways,
// never a relation of the register, written as a relation is; one naming no country changes nothing.
TEST_F(DiplomaticHistory, ATradeRefusalIsTheFirstsFlagTowardTheSecond) {
    ReadFile("trade_refusal = { first = AAA second = BBB start_date = 1444.1.1 end_date = 1500.1.1 }\n"
             "trade_refusal = { first = ZZZ second = CCC start_date = 1444.1.1 }\n");
    ASSERT_EQ(Changes(), (std::vector<std::string>{"+697@1444.1.1", "+697@1444.1.1", "-697@1500.1.1"}));
    struct Case {
        const char* from;
        const char* to;
        bool refused;
    };
    for (const Case& c : {Case{"-1.1.1", "1443.12.31", false}, Case{"1443.12.31", "1453.5.30", true},
                          Case{"1453.5.30", "1500.1.1", false}, Case{"1500.1.1", "1499.12.31", true},
                          Case{"1499.12.31", "1443.12.31", false}}) {
        Replay(c.from, c.to);
        EXPECT_EQ(Status("AAA", "BBB").HasTradeRefusal(), c.refused) << c.to;
        EXPECT_FALSE(Status("BBB", "AAA").HasTradeRefusal()) << c.to;
        EXPECT_FALSE(Status("CCC", "AAA").HasTradeRefusal()) << c.to;
        EXPECT_EQ(Listed(), 0u) << c.to;
    }
    EXPECT_EQ(WriteMembers(m_head),
              "trade_refusal={\nfirst=\"AAA\"\nsecond=\"BBB\"\nstart_date=\"1444.1.1\"\n}\n"
              "trade_refusal={\nfirst=\"---\"\nsecond=\"CCC\"\nstart_date=\"1444.1.1\"\n}\n"
              "trade_refusal={\nfirst=\"AAA\"\nsecond=\"BBB\"\ncancel=yes\n}\n");
}

// The sample history's diplomacy files: Karvan refuses Holmgard trade at both bookmarks, which the
// trade map mode shows a player of Holmgard.
TEST_F(DiplomaticHistory, TheSampleHistoryHoldsATradeRefusalAtBothBookmarks) {
    for (const char* code : {"VAL", "TAS", "KES", "HOL", "BRN", "MER", "SOL", "KAR", "LOR"})
        CCountryDatabase::GetInstance().AddCountry(code);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/history/Diplomacy"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    CLogRecorder log;
    for (const std::filesystem::path& file : files) ReadFile(ReadTestFile(file.string()), file.filename().string().c_str());
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>());
    Replay("-1.1.1", "2.1.1");
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        Replay("2.1.1", bookmark);
        EXPECT_TRUE(Status("KAR", "HOL").HasTradeRefusal()) << bookmark;
        EXPECT_FALSE(Status("HOL", "KAR").HasTradeRefusal()) << bookmark;
        Replay(bookmark, "2.1.1");
    }
}

// The written form: changes as their relations' blocks (an end cancelled, an open market never);
// read back, dated blocks and "alliance" and "union" are taken, any other key is reported and
// skipped whole.
TEST_F(DiplomaticHistory, TheWrittenFormAndItsReader) {
    ReadFile("alliance = { first = AAA second = BBB start_date = 1444.1.1 end_date = 1450.1.1 }\n"
             "open_market = { first = BBB second = CCC start_date = 1444.2.2 end_date = 1450.2.2 }\n");
    EXPECT_EQ(WriteMembers(m_head),
              "alliance={\nfirst=\"AAA\"\nsecond=\"BBB\"\nstart_date=\"1444.1.1\"\n}\n"
              "open_market={\nfirst=\"BBB\"\nsecond=\"CCC\"\nstart_date=\"1444.2.2\"\n}\n"
              "alliance={\nfirst=\"AAA\"\nsecond=\"BBB\"\ncancel=yes\n}\n"
              "open_market={\nfirst=\"BBB\"\nsecond=\"CCC\"\nstart_date=\"1444.2.2\"\n}\n");

    CTempFolder folder;
    folder.Enter();
    WriteTestFile("history.txt",
                  "vassal = { first = AAA second = CCC deep = { x = 1 } }\n"
                  "1445.3.3 = { alliance = { first = AAA second = CCC } union = { first = AAA second = CCC cancel = yes } "
                  "casus_belli = { first = AAA } }\n"
                  "union = { first = BBB second = CCC }\n");
    CLogRecorder log;
    CDiplomaticHistory written;
    CReader reader(new CTextLexer(std::string("history.txt")), "UNNAMED_SESSION");
    CallRead(written, reader);
    const std::string file = reader.GetFileName();
    EXPECT_EQ(log.Lines(LOG_ERROR),
              (std::vector<std::string>{"Unknown History Command ==>'vassal'<==  for diplomacy: " + file + "\n",
                                        "Unknown History Command ==>'casus_belli'<==  for diplomacy: " + file + "\n"}));
    ASSERT_EQ(written.GetEntries().size(), 2u);
    const CHistoryEntry& dated = *written.GetEntries()[0];
    EXPECT_EQ(dated.GetDate(), Date("1445.3.3"));
    ASSERT_EQ(dated.GetEntries().size(), 2u);
    EXPECT_FALSE(static_cast<const CRelationChange&>(*dated.GetEntries()[0]).IsEnd());
    EXPECT_TRUE(static_cast<const CRelationChange&>(*dated.GetEntries()[1]).IsEnd());
    // The union after the block takes the head's date, the block's.
    EXPECT_EQ(written.GetEntries()[1]->GetDate(), Date("1445.3.3"));
    written.Reset();
}
