// History entries: order of children, replay between dates, the changes of one day, the game-play
// filter, reading and writing of a head.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamestate/gamestate.h"
#include "historytestsupport.h"
#include "logrecorder.h"
#include "persist/keywordids.h"

using namespace history_test;

namespace {

class HistoryEntry : public testing::Test {
protected:
    void TearDown() override { DestroyCurrentGameState(); }

    // The dates of the head's children, in order.
    static std::vector<std::string> Dates(const CHistoryEntry& head) {
        std::vector<std::string> dates;
        for (const auto& child : head.GetEntries()) dates.push_back(child->GetDate().ToString());
        return dates;
    }

    SCounterWorld m_world;
};

const char* const Sample =
    "base_tax = 1\n"
    "1450.1.1 = { base_tax = 2 manpower = 7 }\n"
    "1460.1.1 = { base_tax = 3 }\n"
    "1460.1.1 = { base_tax = 4 }\n"
    "manpower = 5\n"
    "1470.1.1 = { manpower = 9 }\n";

TEST_F(HistoryEntry, ReadingFilesUndatedChangesFirstAndSameDayBlocksInReadingOrder) {
    CCounterHistory head(m_world);
    ReadFromText(head, Sample);
    // The undated key after the dated blocks goes back to 1.1.1, before every dated entry.
    EXPECT_EQ(Dates(head), (std::vector<std::string>{"1.1.1", "1.1.1", "1450.1.1", "1460.1.1", "1460.1.1", "1470.1.1"}));
    // A dated entry gives its date to its changes.
    EXPECT_EQ(head.GetEntries()[2]->GetEntries()[1]->GetDate().ToString(), "1450.1.1");
    EXPECT_EQ(head.GetEntries()[3]->GetEntries()[0]->GetValue(), 3);
    EXPECT_EQ(head.GetEntries()[4]->GetEntries()[0]->GetValue(), 4);
}

TEST_F(HistoryEntry, InsertionKeepsDateOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> dated;  // dated entries added in this order
        std::vector<std::string> order;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"in order", {"1400.1.1", "1450.1.1"}, {"1400.1.1", "1450.1.1"}},
             {"earlier than every child", {"1450.1.1", "1460.1.1", "1400.1.1"}, {"1400.1.1", "1450.1.1", "1460.1.1"}},
             {"between two", {"1400.1.1", "1460.1.1", "1450.1.1"}, {"1400.1.1", "1450.1.1", "1460.1.1"}},
         }) {
        CCounterHistory head(m_world);
        for (const char* date : c.dated) {
            auto entry = std::make_shared<CCounterEntry>(m_world);
            entry->AddEntry(std::make_shared<CCounterChange>(m_world, "base_tax", KEYWORD_BASE_TAX));
            head.SetDate(Date(date));
            head.AddEntry(entry);
        }
        EXPECT_EQ(Dates(head), c.order) << c.what;
    }
}

TEST_F(HistoryEntry, AHeadReDatesPlainChangesButAdvisorsKeepTheirDate) {
    CCounterHistory head(m_world);
    head.SetDate(Date("1450.1.1"));
    auto plain = std::make_shared<CCounterChange>(m_world, "base_tax", KEYWORD_BASE_TAX);
    auto advisor = std::make_shared<CCounterChange>(m_world, "advisor", KEYWORD_ADVISOR);
    head.AddEntry(plain);
    head.AddEntry(advisor);
    head.AddEntry(plain);  // already a child: nothing happens
    ASSERT_EQ(head.GetEntries().size(), 2u);
    EXPECT_EQ(plain->GetDate().ToString(), "1.1.1");
    EXPECT_EQ(advisor->GetDate().ToString(), "1450.1.1");
    // The head's own date is only a working value.
    EXPECT_EQ(head.GetDate().ToString(), "1450.1.1");
}

TEST_F(HistoryEntry, ReplayAppliesTheSpanAndUndoesItInReverse) {
    CCounterHistory head(m_world);
    ReadFromText(head, Sample);
    head.ApplyBetween(NULL_DATE, BASE_HISTORY_END_DATE);
    EXPECT_EQ(m_world.applied, (std::vector<std::string>{"+base_tax=1", "+manpower=5"}));
    m_world.applied.clear();
    // The start date's entries are not applied, the end date's are.
    head.ApplyBetween(Date("1450.1.1"), Date("1460.1.1"));
    EXPECT_EQ(m_world.applied, (std::vector<std::string>{"+base_tax=3", "+base_tax=4"}));
    m_world.applied.clear();
    head.ApplyBetween(Date("1460.1.1"), Date("1460.1.1"));
    EXPECT_TRUE(m_world.applied.empty());
    head.ApplyBetween(Date("1460.1.1"), Date("1450.1.1"));
    // The second block of the day is undone first.
    EXPECT_EQ(m_world.applied, (std::vector<std::string>{"-base_tax", "-base_tax"}));
    EXPECT_EQ(m_world.counters["base_tax"], 1);
}

TEST_F(HistoryEntry, ReplayForwardAndBackRestoresTheWorld) {
    CCounterHistory head(m_world);
    ReadFromText(head, Sample);
    head.ApplyBetween(NULL_DATE, BASE_HISTORY_END_DATE);
    head.ApplyBetween(BASE_HISTORY_END_DATE, Date("1453.5.30"));
    const auto at1453 = m_world.counters;
    EXPECT_EQ(at1453, (std::map<std::string, int32_t>{{"base_tax", 2}, {"manpower", 7}}));
    head.ApplyBetween(Date("1453.5.30"), Date("1500.1.1"));
    EXPECT_EQ(m_world.counters, (std::map<std::string, int32_t>{{"base_tax", 4}, {"manpower", 9}}));
    head.ApplyBetween(Date("1500.1.1"), Date("1453.5.30"));
    EXPECT_EQ(m_world.counters, at1453);
}

TEST_F(HistoryEntry, ApplyOnDateAppliesThatDaysChangesAndNeverMovesItsCursorBack) {
    CCounterHistory head(m_world);
    ReadFromText(head, "1450.1.1 = { base_tax = 2 manpower = 7 } 1460.1.1 = { base_tax = 3 } 1470.1.1 = { manpower = 9 }");
    head.ApplyOnDate(Date("1450.1.1"), KEYWORD_PROVINCE, KEYWORD_MANPOWER);
    EXPECT_EQ(m_world.applied, std::vector<std::string>{"+manpower=7"});
    head.ApplyOnDate(Date("1460.1.1"), KEYWORD_PROVINCE, KEYWORD_BASE_TAX);
    EXPECT_EQ(m_world.applied.back(), "+base_tax=3");
    EXPECT_EQ(head.GetCursor(), 1u);
    // An earlier day finds nothing: the cursor has passed it for good.
    m_world.applied.clear();
    head.ApplyOnDate(Date("1450.1.1"), KEYWORD_PROVINCE, KEYWORD_MANPOWER);
    EXPECT_TRUE(m_world.applied.empty());
    // After the last entry: nothing, and the cursor stays on the last dated entry.
    head.ApplyOnDate(Date("1480.1.1"), KEYWORD_PROVINCE, KEYWORD_MANPOWER);
    EXPECT_TRUE(m_world.applied.empty());
    EXPECT_EQ(head.GetCursor(), 2u);
}

TEST_F(HistoryEntry, TheGamePlayOptionsRefuseHistoricalAdvisorsLeadersAndMonarchs) {
    struct Case {
        int32_t option;
        int32_t type;
        bool allowed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, KEYWORD_ADVISOR, false},
             {2, KEYWORD_LEADER, false},
             {0, KEYWORD_MONARCH, false},
             {0, KEYWORD_ADVISOR, true},
             {1, KEYWORD_BASE_TAX, true},
         }) {
        CGamePlaySettings& options = GetCurrentGameState().GetGamePlaySettings();
        options.SetValues(std::vector<int32_t>(13, 0));
        options.SetSetting(c.option, 1);
        // The refusal reaches the dated entry that holds the change.
        CCounterEntry entry(m_world);
        entry.AddEntry(std::make_shared<CCounterChange>(m_world, "x", KEYWORD_BASE_TAX));
        entry.AddEntry(std::make_shared<CCounterChange>(m_world, "x", c.type));
        EXPECT_EQ(entry.IsAllowed(), c.allowed) << c.option << " " << c.type;
    }
}

TEST_F(HistoryEntry, ARejectedKeySkipsItsWholeValueAndAnEmptiedBlockIsDropped) {
    CLogRecorder log;
    CCounterHistory head(m_world);
    ReadFromText(head,
                 "1450.1.1 = { oddity = { base_tax = 8 } base_tax = 2 }\n"
                 "1455.1.1 = { oddity = 3 }\n"
                 "manpower = 4\n");
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown History Command ==>'oddity'<==\n",
                                                              "Unknown History Command ==>'oddity'<==\n"}));
    EXPECT_EQ(Dates(head), (std::vector<std::string>{"1.1.1", "1450.1.1"}));
    EXPECT_EQ(WriteMembers(head), "manpower=4\n1450.1.1={\nbase_tax=2\n}\n");
}

TEST_F(HistoryEntry, WrittenHistoryReadsBackIntoTheSameTree) {
    CCounterHistory head(m_world);
    ReadFromText(head, Sample);
    const std::string text = WriteMembers(head);
    EXPECT_EQ(text,
              "base_tax=1\nmanpower=5\n1450.1.1={\nbase_tax=2\nmanpower=7\n}\n1460.1.1={\nbase_tax=3\n}\n"
              "1460.1.1={\nbase_tax=4\n}\n1470.1.1={\nmanpower=9\n}\n");
    CCounterHistory back(m_world);
    ReadFromText(back, text);
    EXPECT_EQ(WriteMembers(back), text);
}

// A date that does not parse, or one that rolls back into year 0 (whose written key would read as no
// date at all), files its block among the undated changes; what is written reads back the same.
TEST_F(HistoryEntry, ADateThatDoesNotParseFilesItsBlockAmongTheUndatedChanges) {
    for (const char* key : {"1450.x.y", "1.1.0", "1.0.1"}) {
        CCounterHistory head(m_world);
        ReadFromText(head, std::string("1450.1.1 = { base_tax = 2 } ") + key + " = { manpower = 3 }");
        EXPECT_EQ(Dates(head), (std::vector<std::string>{"1.1.1", "1450.1.1"})) << key;
        const std::string text = WriteMembers(head);
        CCounterHistory back(m_world);
        ReadFromText(back, text);
        EXPECT_EQ(WriteMembers(back), text) << key;
    }
}

TEST_F(HistoryEntry, AnEntryListedByTwoTreesIsDeletedOnce) {
    auto live = std::make_unique<CCounterHistory>(m_world);
    {
        CCounterHistory loaded(m_world);
        ReadFromText(loaded, Sample);
        for (const auto& child : loaded.GetEntries()) live->AddEntry(child);
        EXPECT_TRUE(live->IsSharedChild(0));
    }
    // The loaded tree is gone; the live one still holds its entries (LeakSanitizer sees the rest).
    ASSERT_EQ(live->GetEntries().size(), 6u);
    EXPECT_FALSE(live->IsSharedChild(5));
    EXPECT_EQ(live->GetEntries()[5]->GetEntries()[0]->GetValue(), 9);
}

}  // namespace
