// Message types: the two files with the first definition winning, defaults, read errors, lookups with
// the null type, the popup cascade, the saved form, posting, and where a popup opens its settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country/countrydatabase.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "logrecorder.h"
#include "message/messagehandler.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "testsupport.h"

namespace {
// Gives each test a handler of its own: TearDown releases the singleton, so the next GetInstance
// call starts without types, posted messages or an advanced popup counter. m_log records what the
// handler logs while the test runs.
class MessageTypes : public testing::Test {
protected:
    void TearDown() override { CMessageHandler::Release(); }

    // Goes through a real file, as the lexer opens its text by name. Nothing is released between
    // calls, so several reads in one test add to the same handler, and their order decides which
    // definition wins.
    static void Read(const std::string& name, const std::string& text) {
        WriteTestFile(name, text);
        Handler().ReadMessageTypes(std::make_unique<CReader>(new CTextLexer(name), "UNNAMED_SESSION"));
    }
    static CMessageHandler& Handler() { return CMessageHandler::GetInstance(); }

    CLogRecorder m_log;
};
}  // namespace

TEST_F(MessageTypes, TheCustomFileReadFirstWins) {
    Read("messagetypes_custom.txt", "EMPEROR = { popup = yes }\nMYOWN = { onmap = yes }\n");
    Read("messagetypes.txt", "EMPEROR = { popup = no pausepopup = yes }\nDISCOVER = { log = no idle = yes }\n"
                             "DISCOVER = { log = yes }\n");
    // The later definition is dropped whole, not merged key by key: EMPEROR keeps popup = yes from
    // the first file and does not pick up pausepopup = yes from the second.
    EXPECT_TRUE(Handler().GetMessageType("EMPEROR").IsPopup());
    EXPECT_FALSE(Handler().GetMessageType("EMPEROR").IsPausePopup());
    // A type defined twice in one file keeps its first definition.
    EXPECT_FALSE(Handler().GetMessageType("DISCOVER").IsLog());
    EXPECT_TRUE(Handler().GetMessageType("DISCOVER").IsIdle());
    EXPECT_TRUE(Handler().GetMessageType("MYOWN").IsOnMap());
    // Types stay in the order of their first definition. The repeated EMPEROR and DISCOVER neither
    // add an entry nor move the earlier one, and they are not logged as errors.
    std::string order;
    for (const auto& type : Handler().GetMessageTypes()) order += type->GetTag() + " ";
    EXPECT_EQ(order, "EMPEROR MYOWN DISCOVER ");
    EXPECT_TRUE(m_log.Lines(LOG_ERROR).empty());
}

TEST_F(MessageTypes, AnUnknownNameGivesTheNullTypeAndOneErrorLine) {
    Read("messagetypes.txt", "EVENTHAPPENUS = { popup = yes }\n");
    // The lookup is case sensitive: the type just read differs from this name only in its
    // capitals.
    const CMessageType& type = Handler().GetMessageType("eventhappenus");
    // Compares addresses, since a failed lookup returns a reference to the one shared null type
    // and not a lookalike.
    EXPECT_EQ(&type, &GetNullMessageType());
    EXPECT_EQ(type.GetTag(), "NULL_MESSAGE");
    EXPECT_TRUE(type.IsLog());
    EXPECT_FALSE(type.IsPopup() || type.IsOnMap() || type.IsPausePopup() || type.IsOption() || type.IsIdle());
    EXPECT_EQ(m_log.Lines(LOG_ERROR), (std::vector<std::string>{"Failed to find message type: eventhappenus\n"}));
}

// The four texts fail on a value that is neither yes nor no, an unknown key, a type that is no
// block, and a block where yes or no belongs. The type being read at the error is lost too: with
// A, B and C in the file and the error in B, only A remains.
TEST_F(MessageTypes, AReadErrorEndsTheFileAndKeepsWhatCameBefore) {
    struct Case { const char* text; const char* kept; const char* dropped; };
    for (const Case c : {Case{"A = { popup = yes }\nB = { popup = maybe }\nC = { }\n", "A", "B"},
                         Case{"A = { }\nB = { colour = red }\nC = { }\n", "A", "C"},
                         Case{"A = { }\nB = yes\nC = { }\n", "A", "C"},
                         Case{"A = { }\nB = { popup = { yes } }\nC = { }\n", "A", "C"}}) {
        // Without the release, A of the row before would still be there and win over the new one;
        // without clearing the log, an old error line could satisfy the check below.
        CMessageHandler::Release();
        m_log.Clear();
        Read("messagetypes.txt", c.text);
        EXPECT_EQ(Handler().GetMessageTypes().size(), 1u) << c.text;
        EXPECT_EQ(Handler().GetMessageTypes()[0]->GetTag(), c.kept) << c.text;
        EXPECT_EQ(&Handler().GetMessageType(c.dropped), &GetNullMessageType()) << c.text;
        // The failed lookup just above logs an error as well, but with the text "Failed to find
        // message type", so it cannot stand in for the read error expected here.
        EXPECT_TRUE(m_log.Contains(LOG_ERROR, "Failed to read message types")) << c.text;
    }
}

TEST_F(MessageTypes, AWrittenTypeHoldsTheSixKeysInOrder) {
    Read("messagetypes.txt", "ONLYPOPUP = { popup = yes }\n");
    const CMessageType& type = Handler().GetMessageType("ONLYPOPUP");
    CMemoryBuffer buffer;
    {
        // The inner block destroys the writer before the buffer is compared.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        type.WriteContents(writer);
    }
    EXPECT_EQ(std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()),
              "log=yes\nonmap=no\npopup=yes\nidle=no\noption=no\npausepopup=no\n");
}

TEST_F(MessageTypes, PopupsCascadeUpToTenAndStartAgain) {
    std::string indices;
    // The counter steps before it is returned, so a new handler starts at 1. After 10 comes 0, a
    // cycle of eleven values: the 11th call gives 0 and the 13th gives 2.
    for (int i = 0; i < 13; ++i) indices += std::to_string(Handler().NextPopupIndex()) + " ";
    EXPECT_EQ(indices, "1 2 3 4 5 6 7 8 9 10 0 1 2 ");
}

TEST_F(MessageTypes, PostedMessagesAreRecordedWhileMessagesAreOn) {
    const CCountryTag holmgard = CCountryDatabase::GetInstance().AddCountry("HOL");
    holmgard.GetCountry()->SetCapitalId(12);
    const CMessageType& type = GetNullMessageType();
    // Four messages are posted and three stay: the one sent between Disable and Enable is dropped,
    // not held back until messages are on again.
    Handler().AddMessage(CMessage(type, {{"KING", "Otto"}}, holmgard));
    Handler().AddMessage(CMessage(type, {}, CCountryTag(), 0, holmgard));
    Handler().AddMessage(CMessage(type, {}, holmgard, 7));
    Handler().Disable();
    Handler().AddMessage(CMessage(type, {}, holmgard));
    Handler().Enable();
    const auto& posted = Handler().GetPostedMessages();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].GetParameter("KING"), "Otto");
    EXPECT_EQ(posted[0].GetParameter("COUNTRY"), "");
    // Without a province a message concerns the capital of its first set country.
    EXPECT_EQ(posted[0].GetProvinceId(), 12);
    EXPECT_EQ(posted[1].GetProvinceId(), 12);
    // A province given with the message goes before the capital: 7 stays 7 although the capital is
    // 12.
    EXPECT_EQ(posted[2].GetProvinceId(), 7);
    // TearDown releases only the message handler, so the country added here has to be removed by
    // the test itself.
    CCountryDatabase::Release();
}

// A long game does not keep every message it posted: the last MESSAGE_LOG_LIMIT stay, oldest first.
TEST_F(MessageTypes, OnlyTheLastMessagesStay) {
    const CMessageType& type = GetNullMessageType();
    // Five more than the limit, so the messages numbered 0 to 4 fall out and 5 becomes the oldest
    // one kept.
    const size_t posted = MESSAGE_LOG_LIMIT + 5;
    for (size_t i = 0; i < posted; ++i) Handler().AddMessage(CMessage(type, {{"N", std::to_string(i)}}, CCountryTag()));
    const auto& kept = Handler().GetPostedMessages();
    ASSERT_EQ(kept.size(), MESSAGE_LOG_LIMIT);
    EXPECT_EQ(kept.front().GetParameter("N"), "5");
    EXPECT_EQ(kept.back().GetParameter("N"), std::to_string(posted - 1));
}

// The settings window of a right-clicked popup opens 150 pixels above the pointer, kept on the screen.
TEST(MessageSettingWindow, OpensAboveThePointerAndStaysOnTheScreen) {
    struct Case {
        const char* what;
        SPoint pointer, expected;
    };
    // With these sizes the left edge may lie from 0 to 1024 - 300 = 724 and the top from 0 to 768
    // - 200 = 568. A pointer at (400, 760) asks for a top of 610 and gets 568; one at (10, 100)
    // asks for -50 and gets 0.
    const SPoint window{300, 200};
    const SPoint screen{1024, 768};
    for (const Case& c : std::initializer_list<Case>{
             {"in the middle", {400, 400}, {400, 250}},
             {"near the bottom", {400, 760}, {400, 568}},
             {"near the right edge", {900, 400}, {724, 250}},
             {"in the bottom right corner", {1023, 767}, {724, 568}},
             {"near the top", {10, 100}, {10, 0}},
             {"beyond every edge", {INT32_MIN, INT32_MAX}, {0, 568}},
         }) {
        EXPECT_EQ(PlaceMessageSettingWindow(c.pointer, window, screen), c.expected) << c.what;
    }
    // A window larger than the screen starts at its top left corner.
    EXPECT_EQ(PlaceMessageSettingWindow({500, 500}, {2000, 1000}, screen), (SPoint{0, 0}));
}
