// Saved games of a small game (three countries, no map): the text form with CR LF and its closing
// "}", the keys that game-play settings leave out, CR LF or LF read alike, a byte-order mark passed
// over, unknown keys skipped whole, and the loads that fail (no file, a cut file, a stray brace, a file
// that holds no game) or the saves that fail (the old file kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/airandom.h"
#include "country/country.h"
#include "country/loan.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/offerloan.h"
#include "definitions/empire.h"
#include "definitions/monarch.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "file/pathresolver.h"
#include "id/id.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "gamestatefixture.h"
#include "logrecorder.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "random/random.h"
#include "persist/textlexer.h"
#include "testsupport.h"

namespace {

class SavedGames : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(CZAMDate(std::string("1453.5.30")));
        game.SetRevolutionTarget(Tag("BBB"), false);
        game.GetEmpire().SetEmperor(Tag("CCC"), false);
    }

    // Saves the game to a file of the folder and returns its bytes.
    std::string Save(const std::string& name = "game.zam") {
        EXPECT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(m_folder.Join(name))));
        return ReadTestFile(m_folder.Join(name));
    }
    // Loads bytes as a saved game.
    static bool LoadText(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        return GetCurrentGameState().Load(reader);
    }
    static std::string WithoutCarriageReturns(std::string text) {
        std::erase(text, '\r');
        return text;
    }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(SavedGames, ASaveIsTextWithCrLfClosedByABraceAndLoadsBackToTheSameSave) {
    const std::string first = Save();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.ends_with("}\r\n")) << first.substr(first.size() > 20 ? first.size() - 20 : 0);
    // Every line feed follows a carriage return.
    for (size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        ASSERT_EQ(first[at - 1], '\r') << "line feed at " << at;
    }
    EXPECT_TRUE(first.starts_with("date=\"1453.5.30\"\r\nplayer=\"---\"\r\n")) << first.substr(0, 60);
    EXPECT_NE(first.find("revolution_target=\"BBB\""), std::string::npos);
    EXPECT_NE(first.find("emperor=\"CCC\""), std::string::npos);

    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate(std::string("1500.1.1")));
    game.SetRevolutionTarget(CCountryTag(), false);
    CLogRecorder log;
    ASSERT_TRUE(game.LoadFromFile(CProgramPath(m_folder.Join("game.zam"))));
    // (The test countries have no graphical culture, which their blocks report.)
    for (const std::string& line : log.Lines(LOG_ERROR))
        EXPECT_EQ(line.find("No gfxculturetype"), 0u) << line;
    EXPECT_TRUE(game.IsLoadedGame());
    EXPECT_EQ(game.GetCurrentDate().ToString(), "1453.5.30");
    EXPECT_EQ(game.GetRevolutionTarget(), Tag("BBB"));
    EXPECT_EQ(game.GetEmpire().GetEmperor(), Tag("CCC"));
    EXPECT_EQ(Save("again.zam"), first);
}

// The pending diplomatic actions and the open offers are part of the save; the computer player's draws
// of the day after the save are those of the game that played straight on.
TEST_F(SavedGames, PendingActionsOffersAndTheComputerPlayersDayComeBackWithTheSave) {
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate sent(std::string("1453.5.29"));
    CDiplomaticAction* offer = MakeDiplomaticAction(KEYWORD_ALLIANCEACTION);
    offer->SetActor(Tag("AAA"));
    offer->SetRecipient(Tag("BBB"));
    offer->SetDate(sent);
    ASSERT_TRUE(game.GetCountry(Tag("BBB"))->AddDiplomaticAction(offer));
    game.GetCountry(Tag("BBB"))->RecordDiplomaticOffer(Tag("AAA"), KEYWORD_ALLIANCEACTION, sent);
    SetRandomBaseSeed(1453);
    SetRandomCallCount(7);
    RestoreRandomState();
    game.StoreRandomState();
    const std::string first = Save();
    EXPECT_NE(first.find("allianceaction="), std::string::npos);
    EXPECT_NE(first.find("diplomatic_offer="), std::string::npos);
    const auto day = [&game] {
        game.DailyTick(game.GetRandomStartSeed(), game.GetRandomCallCount());
        std::vector<int32_t> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(AIRandom());
        return draws;
    };
    const std::vector<int32_t> straight = day();

    game.SetCurrentDate(CZAMDate(std::string("1500.1.1")));
    game.GetCountry(Tag("BBB"))->Reset();
    SetRandomBaseSeed(77);
    SetRandomCallCount(5);
    RestoreRandomState();
    AIRandom();
    ASSERT_TRUE(game.LoadFromFile(CProgramPath(m_folder.Join("game.zam"))));
    EXPECT_EQ(Save("again.zam"), first);
    ASSERT_EQ(game.GetCountry(Tag("BBB"))->GetDiplomaticActions().size(), 1u);
    EXPECT_TRUE(game.GetCountry(Tag("BBB"))->HasDiplomaticOffer(Tag("AAA"), KEYWORD_ALLIANCEACTION, sent));
    EXPECT_EQ(day(), straight);
}

// A save that an editor wrote with a byte-order mark in front still opens with its date.
TEST_F(SavedGames, AByteOrderMarkBeforeTheDateIsPassedOver) {
    CLogRecorder log;
    ASSERT_TRUE(LoadText("\xEF\xBB\xBF" "date=\"1460.2.3\"\nplayer=\"AAA\"\n}\n"));
    EXPECT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1460.2.3");
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(SavedGames, AFileWithLineFeedsOnlyLoadsAsOneWithCrLf) {
    const std::string crlf = Save();
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.1.1")));
    ASSERT_TRUE(LoadText(WithoutCarriageReturns(crlf)));
    EXPECT_EQ(Save("again.zam"), crlf);
}

// Game-play settings 0 to 2 at 1 (the history's rulers, advisors, leaders) leave their counters out.
TEST_F(SavedGames, HistoricalSettingsLeaveTheirCountersOut) {
    struct Case {
        int32_t setting;
        const char* key;
    };
    for (const Case& c : {Case{0, "\nmonarch="}, Case{1, "\nadvisor="}, Case{2, "\nleader="}}) {
        CGamePlaySettings& settings = GetCurrentGameState().GetGamePlaySettings();
        settings.SetValues(std::vector<int32_t>(13, 0));
        EXPECT_NE(WithoutCarriageReturns(Save()).find(c.key), std::string::npos) << c.key;
        settings.SetSetting(c.setting, 1);
        EXPECT_EQ(WithoutCarriageReturns(Save()).find(c.key), std::string::npos) << c.key;
    }
}

// An unknown key is passed over with its whole value, however deep; the keys after it are read.
TEST_F(SavedGames, UnknownKeysAreSkippedWithTheirWholeValue) {
    CLogRecorder log;
    ASSERT_TRUE(LoadText("mystery={ a={ date=\"1111.1.1\" } b=2 }\nZZZ={ date=\"1222.1.1\" }\n0={ x=1 }\n"
                         "date=\"1460.2.3\"\nplayer=\"AAA\"\n}\n"));
    EXPECT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1460.2.3");
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 3u);
}

// A counter at the top of its range would hand out ids that wrap round onto ids in use: the load
// logs it and keeps the counter where the reset left it, so the next id is new.
TEST_F(SavedGames, IdCountersAtTheTopOfTheirRangeAreRefused) {
    const std::string machine = std::to_string(LAST_DATA_ID_TYPE + GetIdRegistryMachineId());
    struct Case {
        const char* what;
        std::string key;
        std::function<SObjectId()> next;
    };
    const Case cases[] = {
        {"regiments", "unit = 4294967295\n", [] { return CreateUnitObjectId(); }},
        {"regiments just below", "unit = 4294967294\n", [] { return CreateUnitObjectId(); }},
        {"leaders", "leader = 4294967295\n",
         [] {
             CLeader& leader = GetCurrentGameState().AdoptLeader(std::make_unique<CLeader>());
             leader.AssignNewId();
             return leader.GetObjectId();
         }},
        {"run-time objects", "id = { id = 4294967295 idtype = " + machine + " }\n", [] { return CreateObjectId(); }},
    };
    for (const Case& c : cases) {
        CLogRecorder log;
        ASSERT_TRUE(LoadText(c.key + "date=\"1460.2.3\"\n}\n")) << c.what;
        EXPECT_FALSE(log.Lines(LOG_ERROR).empty()) << c.what;
        for (int i = 0; i < 3; ++i) {
            const SObjectId id = c.next();
            EXPECT_NE(id.id, 0u) << c.what;
            EXPECT_LT(id.id, 0x7FFFFFFFu) << c.what;
        }
    }
}

// The loan object of an offer not answered yet is saved with the game and read back under its id, so
// that an answer after the load still finds it; one without an id of its own, or under an id another
// object holds, is dropped with a log line.
TEST_F(SavedGames, OfferedLoansAreSavedAndReadBackUnderTheirIds) {
    InitIdRegistry(0, 1);
    const SObjectId id = CreateObjectId();
    GetCurrentGameState().AdoptOfferedLoan(std::make_unique<CLoan>(Tag("AAA"), id, 5, 100, 12, true));
    const std::string first = Save();
    EXPECT_NE(WithoutCarriageReturns(first).find("\nofferloan={\n"), std::string::npos);
    ASSERT_TRUE(LoadText(first));
    ASSERT_EQ(GetCurrentGameState().GetOfferedLoans().size(), 1u);
    const CLoan& loan = *GetCurrentGameState().GetOfferedLoans().front();
    EXPECT_EQ(CReferenceObject::FindById(id), &loan);
    EXPECT_EQ(loan.GetLender(), Tag("AAA"));
    EXPECT_EQ(loan.GetAmount(), 100);
    EXPECT_EQ(loan.GetInterest(), 5);
    EXPECT_EQ(Save("again.zam"), first);

    CLogRecorder log;
    const std::string twice = "offerloan={ id={ id=" + std::to_string(id.id) + " idtype=" + std::to_string(id.type) +
                              " } amount=3 }\nofferloan={ amount=4 }\n";
    ASSERT_TRUE(LoadText(first.substr(0, first.rfind('}')) + twice + "}\n"));
    EXPECT_EQ(GetCurrentGameState().GetOfferedLoans().size(), 1u);
    const std::vector<std::string> lines = log.Lines(LOG_ERROR);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("loan") != std::string::npos; }),
              3);
    // A reset lets them go.
    GetCurrentGameState().Reset();
    EXPECT_TRUE(GetCurrentGameState().GetOfferedLoans().empty());
    EXPECT_EQ(CReferenceObject::FindById(id), nullptr);
    ShutdownIdRegistry();
}

// An unanswered loan offer lapses on the day that the saved game gives it: the open offer keeps the
// day it was sent and its terms, the loan object its id, so a game read back lets both go more than
// three days after the sending, as the game played on would.
TEST_F(SavedGames, ALoanOfferReadBackLapsesOnItsDay) {
    InitIdRegistry(0, 1);
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate sent = game.GetCurrentDate();
    COfferLoan offer(Tag("AAA"), Tag("BBB"), 100, 5, 12, sent);
    offer.Execute();
    ASSERT_EQ(offer.GetLoanId().type, CLoan::IdType);
    game.GetCountry(Tag("BBB"))->RecordDiplomaticOffer(offer);
    ASSERT_TRUE(LoadText(Save()));
    const CCountry& recipient = *game.GetCountry(Tag("BBB"));
    for (int32_t days = 3; days <= 4; ++days) {
        CZAMDate today = sent;
        today.AddDays(days);
        game.SetCurrentDate(today);
        game.LapseLoanOffers();
        const bool open = days == 3;
        EXPECT_EQ(recipient.GetDiplomaticOffers().size(), open ? 1u : 0u) << days;
        EXPECT_EQ(game.GetOfferedLoans().size(), open ? 1u : 0u) << days;
        EXPECT_EQ(CReferenceObject::FindById(offer.GetLoanId()) != nullptr, open) << days;
    }
    ShutdownIdRegistry();
}

// A counter key read after the rulers it counts (a second key, or one out of order) never takes the
// counter below a ruler already read: the next ruler gets an id of its own, and the save after the
// load keeps the counter it loaded with.
TEST_F(SavedGames, ACounterReadLateNeverFallsBelowARulerAlreadyRead) {
    const std::string ruler = "AAA={ history={ 1450.1.1={ monarch={ name=\"Ruler\" DIP=3 ADM=3 MIL=3 "
                              "id={ id=40 idtype=37 } } } } monarch={ id=40 idtype=37 } }\n";
    ASSERT_TRUE(LoadText("monarch=41\n" + ruler + "monarch=7\ndate=\"1460.2.3\"\n}\n"));
    EXPECT_EQ(CMonarch::GetIdCounter(), 41);
    const std::string first = Save();
    EXPECT_NE(WithoutCarriageReturns(first).find("\nmonarch=41\n"), std::string::npos);
    ASSERT_TRUE(LoadText(first));
    EXPECT_EQ(Save("again.zam"), first);
}

// A save is read under its own game-play settings: one without them under the defaults, whatever
// the game before or a load that failed had set.
TEST_F(SavedGames, ALoadStartsFromTheDefaultGamePlaySettings) {
    const std::vector<int32_t> defaults = CGamePlaySettings().GetValues();
    GetCurrentGameState().GetGamePlaySettings().SetSetting(2, 1);
    EXPECT_FALSE(LoadText("gameplaysettings={ setgameplayoptions={ 0 0 1 0 0 0 0 0 0 0 0 0 0 } }\ndate=\"1460.2.3\"\n"));
    ASSERT_TRUE(LoadText("date=\"1460.2.3\"\n}\n"));
    EXPECT_EQ(GetCurrentGameState().GetGamePlaySettings().GetValues(), defaults);
}

// A load that fails says so and leaves the game at its set-up: not a loaded game, the countries reset.
TEST_F(SavedGames, ACutOrUnreadableSaveFailsAndLeavesTheSetUpState) {
    const std::string whole = WithoutCarriageReturns(Save());
    const size_t advisors = whole.find("active_advisors=");
    ASSERT_NE(advisors, std::string::npos);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"cut inside a block", whole.substr(0, advisors + 20)},
        {"cut before the closing brace", whole.substr(0, whole.rfind('}'))},
        {"empty", ""},
        {"a stray brace before the end", "date=\"1460.2.3\"\n}\nplayer=\"AAA\"\n}\n"},
        // Files that hold no game: every save opens with its date.
        {"only the closing brace", "}\n"},
        {"only unknown keys", "mystery={ a=1 }\nZZZ=2\n}\n"},
        {"a date that is no date", "date=\"soon\"\nplayer=\"AAA\"\n}\n"},
    };
    CCurrentGameState& game = GetCurrentGameState();
    for (const Case& c : cases) {
        game.GetCountry(Tag("AAA"))->ChangePrestige(CFixedPoint::FromRaw(300));
        CLogRecorder log;
        EXPECT_FALSE(LoadText(c.text)) << c.what;
        EXPECT_FALSE(game.IsLoadedGame()) << c.what;
        EXPECT_EQ(game.GetCountry(Tag("AAA"))->GetPrestige().GetRaw(), 0) << c.what;
        ASSERT_FALSE(log.Lines(LOG_ERROR).empty()) << c.what;
        EXPECT_NE(log.Lines(LOG_ERROR).back().find("Failed to load save file"), std::string::npos) << c.what;
    }
    // A file that is not there, or no file.
    for (const std::string& path : {m_folder.Join("missing.zam"), m_folder.GetPath()}) {
        CLogRecorder log;
        EXPECT_FALSE(game.LoadFromFile(CProgramPath(path))) << path;
        EXPECT_FALSE(game.IsLoadedGame()) << path;
        ASSERT_FALSE(log.Lines(LOG_ERROR).empty()) << path;
    }
    // The whole file still loads.
    EXPECT_TRUE(LoadText(whole));
}

// The disc takes no more bytes: the save fails, is logged, and the old save stays, alone.
TEST_F(SavedGames, ASaveThatCannotBeWrittenKeepsTheOldFile) {
    const std::string old = Save();
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1500.1.1")));
    CLogRecorder log;
    {
        const CFileSizeLimit fullDisc(64);
        EXPECT_FALSE(GetCurrentGameState().SaveGame(CProgramPath(m_folder.Join("game.zam"))));
    }
    EXPECT_EQ(ReadTestFile(m_folder.Join("game.zam")), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.zam"});
    ASSERT_EQ(log.Lines(LOG_ERROR).size(), 1u);
    EXPECT_NE(log.Lines(LOG_ERROR).front().find("Failed to write save file"), std::string::npos);
}
