// The game clock: days posted by wall-clock time on the authority machine only and never while a
// computer player thinks, the order of the passes and hooks at a year's end, the places of the events'
// daily test and monthly rebuild (none in a tutorial), and the synchronisation
// check with its log lines and its one dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/aiturn.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "application/zamdialog.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "event/eventmanager.h"
#include "event/eventrecords.h"
#include "country/countryorders.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/economiccommands.h"
#include "gamestatefixture.h"
#include "id/id.h"
#include "logrecorder.h"
#include "net/session.h"
#include "sessionparameters.h"
#include "random/random.h"
#include "../definitions/databasetestsupport.h"

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// The screen's hooks, recorded.
class CRecordingIdler final : public CInGameIdler {
public:
    void UpdateProvinceVisibility() override { Events().push_back("day"); }
    bool OnNewMonth() override {
        Events().push_back("month hook");
        return false;
    }
    bool OnNewYear() override {
        Events().push_back("year hook");
        return false;
    }
};

// A computer player that records its thinking.
class CRecordingAI final : public CCountryAI {
public:
    using CCountryAI::CCountryAI;
    void Think() override { Events().push_back("think " + GetTag().GetCode()); }
    void MonthlyUpdate() override { Events().push_back("monthly " + GetTag().GetCode()); }
};

// A computer player that records, as it thinks, whether a turn is open, AAA's land maintenance and
// whether AAA's kept military power is the whole one; AAA orders a new land maintenance (whose
// execution rebuilds AAA's maximum manpower, a part of its power).
class COrderingAI final : public CCountryAI {
public:
    using CCountryAI::CCountryAI;
    void Think() override {
        const CCountry* aaa = CCountryDatabase::GetInstance().FindTag("AAA").GetCountry();
        if (!aaa) return;
        CFixedPoint maintenance;
        aaa->GetLandMaintenance(maintenance);
        CFixedPoint whole;
        aaa->GetMilitaryPower(whole);
        Events().push_back("think " + GetTag().GetCode() + (AIIsTurnOpen() ? " in a turn" : " outside a turn") +
                           ", AAA's maintenance " + std::to_string(maintenance.GetRaw()) +
                           (AIMilitaryPower(*aaa) == whole ? ", its power whole" : ", its power stale"));
        if (GetTag().GetCode() == "AAA")
            PostCountryCommand(*aaa, std::make_unique<CChangeMaintenanceCommand>(GetTag(), CFixedPoint(0.25f),
                                                                                 CFixedPoint(0.25f)));
    }
};

class GameClock : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
        Events().clear();
        SetRandomBaseSeed(0);
        SetRandomCallCount(0);
        RestoreRandomState();
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1453.5.30")));
    }
    void TearDown() override {
        GetCurrentGameState().SetIdler(nullptr);
        m_session.reset();
        CGameStateTest::TearDown();
        ShutdownIdRegistry();
    }
    // A session of the kind, attached to the recording idler and the game state.
    CSession& Attach(int32_t basicType) {
        m_session = std::make_unique<CSession>(TestSessionParameters(basicType));
        m_idler.SetSession(m_session.get());
        GetCurrentGameState().SetIdler(&m_idler);
        return *m_session;
    }
    // Days between the game's date and 30 May 1453.
    static int64_t DaysPassed() {
        return static_cast<int64_t>(GetCurrentGameState().GetCurrentDate().GetTime() -
                                    CZAMDate(std::string("1453.5.30")).GetTime()) /
               CZAMDate::MicrosecondsPerDay;
    }

    CRecordingIdler m_idler;
    std::unique_ptr<CSession> m_session;
};

}  // namespace

TEST_F(GameClock, TheAuthorityPostsADayOnceADaysTimeHasPassed) {
    struct Case { int32_t speed; float seconds; int64_t days; float left; };
    for (auto c : std::initializer_list<Case>{{1, 3.7f, 1, 0.0f}, {1, 1.9f, 0, 1.9f}, {0, 4.9f, 0, 4.9f},
                                              {0, 5.0f, 1, 0.0f}, {4, 0.001f, 1, 0.0f}, {3, 0.5f, 1, 0.0f}}) {
        SetUp();
        CSession& session = Attach(SESSION_BASIC_LOCAL);
        CCurrentGameState& game = GetCurrentGameState();
        game.SetSpeed(c.speed);
        game.AdvanceClock(c.seconds);
        session.Update();
        EXPECT_EQ(DaysPassed(), c.days) << c.speed << " " << c.seconds;
        EXPECT_FLOAT_EQ(game.GetClockAccumulator(), c.left) << c.speed << " " << c.seconds;
        TearDown();
    }
}

TEST_F(GameClock, AClientPostsNothingAndTheTimeAddsUp) {
    CSession& session = Attach(SESSION_BASIC_CLIENT);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetSpeed(1);
    game.AdvanceClock(3.7f);
    game.AdvanceClock(3.7f);
    session.Update();
    EXPECT_EQ(DaysPassed(), 0);
    EXPECT_FLOAT_EQ(game.GetClockAccumulator(), 7.4f);
}

TEST_F(GameClock, NoDayComesWhileAComputerPlayerThinks) {
    CSession& session = Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetSpeed(4);
    for (const char* code : {"AAA", "CCC"}) {
        game.AddComputerPlayer(std::make_unique<CRecordingAI>(Tag(code)));
        game.QueueForThink(*game.GetComputerPlayers().back());
    }
    game.AdvanceClock(3.7f);
    session.Update();
    EXPECT_EQ(DaysPassed(), 0);
    EXPECT_TRUE(Events().empty());

    // With no time limit on a null clock the queue empties in its order; the waiting day follows.
    game.RunAIQueue();
    EXPECT_EQ(Events(), (std::vector<std::string>{"think AAA", "think CCC"}));
    game.AdvanceClock(0.0f);
    session.Update();
    EXPECT_EQ(DaysPassed(), 1);
}

// A run of the queue is one turn: the orders of a player that thought are carried out only after the
// run, so every later think of it sees the game as the first did, and a kept power stays whole; the
// next run is a turn of its own, which sees them carried out.
TEST_F(GameClock, ARunOfTheQueueIsOneTurnThatItsOwnOrdersDoNotChange) {
    CSession& session = Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    CCountry& aaa = *Tag("AAA").GetCountry();
    aaa.SetMaintenance(CFixedPoint(1), CFixedPoint(1));
    const auto queue = [&game] {
        for (const char* code : {"AAA", "CCC", "AAA"}) {
            const auto& players = game.GetComputerPlayers();
            const auto at = std::find_if(players.begin(), players.end(),
                                         [code](const auto& player) { return player->GetTag().GetCode() == code; });
            if (at == players.end()) {
                game.AddComputerPlayer(std::make_unique<COrderingAI>(Tag(code)));
                game.QueueForThink(*players.back());
            } else {
                game.QueueForThink(**at);
            }
        }
    };
    queue();
    EXPECT_FALSE(AIIsTurnOpen());
    game.RunAIQueue();
    EXPECT_FALSE(AIIsTurnOpen());
    EXPECT_EQ(Events(), (std::vector<std::string>{"think AAA in a turn, AAA's maintenance 1000, its power whole",
                                                  "think CCC in a turn, AAA's maintenance 1000, its power whole",
                                                  "think AAA in a turn, AAA's maintenance 1000, its power whole"}));
    CFixedPoint maintenance;
    aaa.GetLandMaintenance(maintenance);
    EXPECT_EQ(maintenance.GetRaw(), 1000);
    // The session carries the orders out; the next run sees them.
    session.Update();
    aaa.GetLandMaintenance(maintenance);
    EXPECT_EQ(maintenance.GetRaw(), 250);
    Events().clear();
    queue();
    game.RunAIQueue();
    EXPECT_EQ(Events(), (std::vector<std::string>{"think AAA in a turn, AAA's maintenance 250, its power whole",
                                                  "think CCC in a turn, AAA's maintenance 250, its power whole",
                                                  "think AAA in a turn, AAA's maintenance 250, its power whole"}));
}

// The passes run after the date moved: daily always, monthly and yearly when the month and the year
// change; only computer players of countries with land think or take their monthly step.
TEST_F(GameClock, TheEndOfAYearRunsTheDayTheMonthThenTheYear) {
    Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    Tag("BBB").GetCountry()->AddOwnedProvince(4);
    game.AddComputerPlayer(std::make_unique<CRecordingAI>(Tag("AAA")));
    game.AddComputerPlayer(std::make_unique<CRecordingAI>(Tag("BBB")));
    struct Case { const char* from; const char* to; std::vector<std::string> events; };
    for (const Case& c : std::initializer_list<Case>{
             {"1453.5.30", "1453.5.31", {"day"}},
             {"1453.2.28", "1453.3.1", {"day", "monthly BBB", "month hook"}},
             {"1453.12.31", "1454.1.1", {"day", "monthly BBB", "month hook", "year hook"}},
         }) {
        Events().clear();
        game.SetCurrentDate(CZAMDate(std::string(c.from)));
        game.DailyTick(0, 0);
        EXPECT_EQ(game.GetCurrentDate().ToString(), c.to);
        EXPECT_EQ(Events(), c.events) << c.from;
        // The day queued the computer player with land for its think.
        ASSERT_EQ(game.GetAIThinkQueue().GetCount(), 1) << c.from;
        EXPECT_EQ(game.GetAIThinkQueue().GetHead()->value->GetTag().GetCode(), "BBB");
        game.RunAIQueue();
    }
    EXPECT_EQ(game.GetYearsPassed(), 1);
    const SGraphStatisticsItem* size = game.GetNationSizeStatistics().FindItem("BBB");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->years, std::vector<int32_t>{1454});
    EXPECT_EQ(size->values, std::vector<int32_t>{1});
}

TEST_F(GameClock, AMismatchAdoptsThePostersStateAndTellsThePlayerOnce) {
    Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    CLogRecorder log;
    game.DailyTick(5, 2);
    const std::string line = "Games out of synch: Seed is 0, should be 5 Count is 0, should be 2 on 1453.5.31\n";
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{line});
    // The day's own line belongs to the random trace, written only while random logging is on.
    EXPECT_EQ(log.Lines(LOG_RANDOM), std::vector<std::string>{line});
    EXPECT_EQ(GetRandomBaseSeed(), 5);
    EXPECT_EQ(GetRandomCallCount(), 2);
    EXPECT_EQ(GetRandomCurrentSeed(), StepRandomSeed(5, 2u));
    EXPECT_EQ(GetCurrentGameState().GetRandomStartSeed(), 5);
    EXPECT_EQ(GetCurrentGameState().GetRandomCallCount(), 2);
    ASSERT_EQ(m_idler.GetUpdateables().GetCount(), 1);
    const auto* dialog = dynamic_cast<const CZAMDialog*>(m_idler.GetUpdateables().GetHead()->value);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTypeName(), "DefaultInfoDialog");

    // In step: nothing, and with random logging on the tick's line first.
    log.Clear();
    SetRandomLogging(true);
    game.DailyTick(5, 2);
    SetRandomLogging(false);
    ASSERT_FALSE(log.Lines(LOG_RANDOM).empty());
    EXPECT_EQ(log.Lines(LOG_RANDOM).front(), "Daily tick on 1453.6.1\n");
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    log.Clear();
    game.DailyTick(GetCurrentGameState().GetRandomStartSeed(), GetCurrentGameState().GetRandomCallCount());
    EXPECT_TRUE(log.Lines(LOG_RANDOM).empty());

    // Out of step again: the line again, no second dialog.
    log.Clear();
    game.DailyTick(9, 0);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
    EXPECT_EQ(log.Lines(LOG_RANDOM).size(), 1u);
    EXPECT_EQ(m_idler.GetUpdateables().GetCount(), 1);
    EXPECT_EQ(GetRandomBaseSeed(), 9);
}

TEST_F(GameClock, TheLocalPlayerIsTheEntryOfTheSessionsMachine) {
    CSession& session = Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    game.AddPlayer(SPlayerEntry("Guest", 2));
    EXPECT_EQ(game.GetLocalPlayer().machineId, -1);
    game.AddPlayer(SPlayerEntry("Host", session.GetMachineId()));
    EXPECT_EQ(game.GetLocalPlayer().name, "Host");
}

namespace {

// The number of the event firings recorded so far, and of the candidate events of the country.
std::string EventSteps(const CCountryTag& tag) {
    return "firings " + std::to_string(GetCurrentGameState().GetEventFirings().GetRecords().size()) + ", candidates " +
           std::to_string(tag.GetCountry()->GetCandidateEvents().GetEvents().size());
}

// The screen's day and month hooks and the computer player's month, with what the events hold then.
class CEventStepIdler final : public CInGameIdler {
public:
    explicit CEventStepIdler(const CCountryTag& tag) : m_tag(tag) {}
    void UpdateProvinceVisibility() override { Events().push_back("day: " + EventSteps(m_tag)); }
    bool OnNewMonth() override {
        Events().push_back("month hook: " + EventSteps(m_tag));
        return false;
    }

private:
    CCountryTag m_tag;
};

class CEventStepAI final : public CCountryAI {
public:
    using CCountryAI::CCountryAI;
    void Think() override {}
    void MonthlyUpdate() override { Events().push_back("monthly: " + EventSteps(GetTag())); }
};

}  // namespace

// The events' daily test comes before the screen's day hook, their monthly rebuild last in the month
// after the computer players' month; on the first of a month the day's test comes before the rebuild
// and finds nothing. A tutorial runs neither.
TEST_F(GameClock, TheEventsTestInTheDayAndRebuildLastInTheMonthButNotInATutorial) {
    CSession& session = Attach(SESSION_BASIC_LOCAL);
    const CCountryTag bbb = Tag("BBB");
    CEventStepIdler idler(bbb);
    idler.SetSession(&session);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetIdler(&idler);
    bbb.GetCountry()->AddOwnedProvince(4);
    bbb.GetCountry()->GetFlags().SetFlag("clock_test");
    game.AddComputerPlayer(std::make_unique<CEventStepAI>(bbb));
    const char* const text = "country_event = { id = 9701 trigger = { has_country_flag = clock_test } title = \"T\" "
                             "desc = \"D\" option = { name = \"A\" } }";
    ASSERT_EQ(GetEventManager().ReadEvents(*database_test::ReaderOver("clockevents.txt", text), "clockevents.txt"), 1);
    // Countries are tested on odd day numbers: the first of 2 and 3 March 1453 that is odd fires.
    const int64_t second = static_cast<int64_t>(CZAMDate(std::string("1453.3.2")).GetTime() /
                                                static_cast<uint64_t>(CZAMDate::MicrosecondsPerDay));
    const std::string firedOnTheSecond = second % 2 == 1 ? "1" : "0";
    struct Case {
        bool tutorial;
        std::vector<std::string> events;
    };
    for (const Case& c : std::initializer_list<Case>{
             {false,
              {"day: firings 0, candidates 0", "monthly: firings 0, candidates 0", "month hook: firings 0, candidates 1",
               "day: firings " + firedOnTheSecond + ", candidates 1", "day: firings 1, candidates 1"}},
             {true,
              {"day: firings 0, candidates 0", "month hook: firings 0, candidates 0", "day: firings 0, candidates 0",
               "day: firings 0, candidates 0"}},
         }) {
        Events().clear();
        game.SetTutorial(c.tutorial);
        bbb.GetCountry()->GetCandidateEvents().Clear();
        game.GetEventFirings().Clear();
        game.SetCurrentDate(CZAMDate(std::string("1453.2.28")));
        for (int32_t day = 0; day < 3; ++day) {
            game.DailyTick(game.GetRandomStartSeed(), game.GetRandomCallCount());
            game.RunAIQueue();
        }
        EXPECT_EQ(Events(), c.events) << c.tutorial;
    }
    game.SetTutorial(false);
    bbb.GetCountry()->GetCandidateEvents().Clear();
    game.GetEventFirings().Clear();
    game.SetIdler(nullptr);
    DestroyEventManager();
}
