// The event manager in the sample world at 1453.5.30: the monthly candidate lists (those of the plain
// walk, event by event) with their saved form, the daily test of countries and provinces on alternate
// days, firing and the firing records, the computer player's choice with its roll fixed, and the
// option command with its checks and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "application/screeninterface.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventoptioncommand.h"
#include "event/eventrecords.h"
#include "event/eventwindow.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"
#include "logrecorder.h"
#include "gamestate/commandprototypes.h"
#include "message/messagehandler.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "platform/clock.h"
#include "random/random.h"
#include "sessionparameters.h"
#include "setclock.h"
#include "testsupport.h"

using trigger_test::CLandlessCountryWorld;
using trigger_test::Text;

namespace {

// The test's events, read once into the manager beside the sample events (ids from 9001 on).
const char* const TestEvents = R"(
country_event = { id = 9001 trigger = { has_country_flag = evt_test } title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" } }
country_event = { id = 9002 trigger = { has_country_flag = evt_test } title = "EVT_T" desc = "EVT_D" }
country_event = { id = 9003 trigger = { has_country_flag = evt_test } is_triggered_only = yes title = "EVT_T"
    desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9004 trigger = { has_province_flag = evt_test } title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" } }
country_event = { id = 9005 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" ai_chance = { factor = 1 } } option = { name = "EVT_B" ai_chance = { factor = 3 } } }
country_event = { id = 9006 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" ai_chance = { factor = 1 } } option = { name = "EVT_A" ai_chance = { factor = 1 } }
    option = { name = "EVT_A" ai_chance = { factor = 1 } } option = { name = "EVT_A" ai_chance = { factor = 1 } }
    option = { name = "EVT_A" ai_chance = { factor = 1 } } option = { name = "EVT_A" ai_chance = { factor = 1 } }
    option = { name = "EVT_A" ai_chance = { factor = 1 } } }
country_event = { id = 9007 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" ai_chance = { factor = 0 } } option = { name = "EVT_B" ai_chance = { factor = 0 } } }
country_event = { id = 9008 is_triggered_only = yes title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9009 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" } option = { name = "EVT_B" } option = { name = "EVT_A" } option = { name = "EVT_B" } }
country_event = { id = 7 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" } option = { name = "EVT_B" } }
)";

// The id must belong to an event that has already been read, either from the sample files or from
// the test's text. The expectation names a missing id in the failure output but does not end the
// function.
const CEvent& Event(int32_t id) {
    const CEvent* event = FindEvent(id);
    EXPECT_NE(event, nullptr) << id;
    return *event;
}

// The ids of the test's events in a candidate list, in order.
std::vector<int32_t> TestIds(const CEventCandidates& candidates) {
    // The cut at 9000 leaves out the sample world's own events, which can be candidates of the
    // same holder, so a test can compare the whole list with its expected ids. Event 7 of the
    // test's text falls below the cut too; being triggered only, it is never expected in a list.
    std::vector<int32_t> ids;
    for (const CEvent* event : candidates.GetEvents())
        if (event->GetId() >= 9000) ids.push_back(event->GetId());
    return ids;
}

// The open firing records as "id TAG province".
std::vector<std::string> Firings() {
    // A country event fired for VAL reads "9001 VAL 0", and one fired in the scope of province 1
    // without a country reads "9004 --- 1", since the empty tag prints as "---". The order is that
    // of the records, so tests can also check which firing came first.
    std::vector<std::string> lines;
    for (const SEventFiring& record : GetCurrentGameState().GetEventFirings().GetRecords())
        lines.push_back(std::to_string(record.eventId) + " " + record.country.GetCode() + " " +
                        std::to_string(record.provinceId));
    return lines;
}

// The lines of a save's candidate lists and firing records, in order.
std::string EventParts(const std::string& save) {
    // The save is scanned line by line. An empty "closing" means the scan is outside the wanted
    // blocks; otherwise it holds the exact line that ends the current one.
    std::string parts;
    std::string closing;
    size_t start = 0;
    while (start < save.size()) {
        size_t end = save.find('\n', start);
        // The last line may lack a newline; it then runs to the end of the text, and the next
        // start lies past the end, which stops the loop.
        if (end == std::string::npos) end = save.size();
        const std::string line = save.substr(start, end - start);
        start = end + 1;
        const size_t indent = line.find_first_not_of(' ');
        // A block ends at a brace with the same indent as its opening line, so the deeper braces
        // of nested records do not end it early. While a block is open the opening test is skipped
        // and its lines are copied as they are.
        if (closing.empty() && indent != std::string::npos &&
            (line.compare(indent, 17, "candidate_events=") == 0 || line.compare(indent, 14, "event_firings=") == 0))
            closing = line.substr(0, indent) + "}";
        if (closing.empty()) continue;
        parts += line + "\n";
        // Lines are split at the newline alone, so a save with Windows line ends keeps a carriage
        // return on its closing brace. Without the second comparison the block would run on to the
        // end of the file.
        if (line == closing || line == closing + "\r") closing.clear();
    }
    return parts;
}

// The whole days of the date since the calendar's start.
int64_t DayNumber(const CZAMDate& date) {
    // The division drops the time within the day, so two dates of the same day give the same
    // number. The tests use its parity to tell a day of countries from a day of provinces.
    return static_cast<int64_t>(date.GetTime() / static_cast<uint64_t>(CZAMDate::MicrosecondsPerDay));
}

class EventManager : public CLandlessCountryWorld {
protected:
    // The test's events go into the global manager, the one behind GetEventManager(), after the
    // world's own suite setup. Tests that need a manager holding nothing but their own events
    // build a local one instead.
    static void SetUpTestSuite() {
        CLandlessCountryWorld::SetUpTestSuite();
        auto reader = database_test::ReaderOver("testevents.txt", TestEvents);
        GetEventManager().ReadEvents(*reader, "testevents.txt");
    }
    // The game state and the message handler are shared by all tests, so each test starts from the
    // same date, with no open firing and no message. Tests that count messages or compare the
    // complete list of firings depend on this.
    void SetUp() override {
        CLandlessCountryWorld::SetUp();
        GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
        GetCurrentGameState().GetEventFirings().Clear();
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // What a test can leave in the shared world is undone here, and not at the end of the test
    // bodies, because a failed ASSERT leaves a body early. The game lets go of the screen before
    // the session is destroyed, so it never reaches a session that is gone.
    void TearDown() override {
        CCurrentGameState& game = GetCurrentGameState();
        for (const char* code : {"VAL", "HOL", "ZZZ"}) {
            Country(code).GetFlags().ClearFlag("evt_test");
            // The computer players are local objects of the test bodies and no longer exist at
            // this point, so a country must not keep its pointer to one.
            Country(code).SetAI(nullptr);
        }
        for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
            if (CProvince* province = game.GetProvince(id)) province->GetFlags().ClearFlag("evt_test");
        game.GetEventFirings().Clear();
        game.SetIdler(nullptr);
        game.SetPlayerTag(CCountryTag());
        game.SetTerraIncognita(false);
        game.ClearPlayers();
        // The rolls set by the tests are lambdas, and one of them refers to local variables of its
        // test. Left in place, it would be called after those variables are gone.
        SetEventOptionRoll(nullptr);
        ClearCommandPrototypes();
        m_session.reset();
        CLandlessCountryWorld::TearDown();
    }

    // A local session on a screen handed to the game (and so to every country).
    CSession& Attach() {
        // The fixture owns the session while the screen holds a plain pointer to it; the returned
        // reference is good until TearDown. Call this before firing an event that should open a
        // window or be answered by a computer player, as both go through the screen set here.
        m_session = std::make_unique<CSession>(TestSessionParameters(SESSION_BASIC_LOCAL));
        m_idler.SetSession(m_session.get());
        GetCurrentGameState().SetIdler(&m_idler);
        return *m_session;
    }
    // The local player, on the session's machine, plays VAL as its primary country.
    static void PlayLocally(const CSession& session) {
        // Two things make VAL the local player's: an entry in the player list that carries the
        // session's machine id, and the game's player tag. TearDown takes back both.
        CCurrentGameState& game = GetCurrentGameState();
        SPlayerEntry player("Host", session.GetMachineId());
        player.country = Tag("VAL");
        player.primaryLocal = true;
        game.AddPlayer(player);
        game.SetPlayerTag(Tag("VAL"));
    }
    // The first land province without an owner.
    static int32_t UnownedLand() {
        // Land ids run from 1 up to, but not including, the first sea id. The result 0 means that
        // all land is owned.
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            if (!Province(id).GetOwner().IsValid()) return id;
        return 0;
    }
    // One added day flips the parity, so the result is the start date itself or the day after it.
    // Tests can ask for an odd day without knowing which kind the start date is.
    static CZAMDate DateOfParity(bool odd) {
        CZAMDate date = DEFAULT_START_DATE;
        if ((DayNumber(date) % 2 == 1) != odd) date.AddDays(1);
        return date;
    }

    // The game gets only a pointer to this screen, so it has to be taken back before the fixture
    // is destroyed.
    CInGameIdler m_idler;
    std::unique_ptr<CSession> m_session;
};

}  // namespace

// The flag is set on holders that must stay out as well: the landless ZZZ, a sea zone and unowned
// land. Their triggers would hold, so only the manager's own filter can keep their lists empty.
// Among VAL's events 9002 drops out for having no option and 9003 for being triggered only, which
// leaves 9001.
TEST_F(EventManager, OnlyEventsThatMayHappenBecomeCandidatesOfLandedCountriesAndOwnedLand) {
    const int32_t sea = GetMap()->GetSeaStart();
    const int32_t unowned = UnownedLand();
    ASSERT_NE(unowned, 0);
    for (const char* code : {"VAL", "ZZZ"}) Country(code).GetFlags().SetFlag("evt_test");
    for (int32_t id : {1, sea, unowned}) Province(id).GetFlags().SetFlag("evt_test");
    GetEventManager().RebuildCandidates();

    // Without options or triggered only: never; landless: never; sea zones and unowned land: never.
    EXPECT_EQ(TestIds(Country("VAL").GetCandidateEvents()), std::vector<int32_t>{9001});
    EXPECT_TRUE(Country("ZZZ").GetCandidateEvents().IsEmpty());
    // HOL has land but no flag, so sample events may well be in its list. Only the test's events
    // are looked at here, while for ZZZ the whole list has to be empty.
    EXPECT_TRUE(TestIds(Country("HOL").GetCandidateEvents()).empty());
    EXPECT_EQ(TestIds(Province(1).GetCandidateEvents()), std::vector<int32_t>{9004});
    EXPECT_TRUE(Province(sea).GetCandidateEvents().IsEmpty());
    EXPECT_TRUE(Province(unowned).GetCandidateEvents().IsEmpty());
    // The manager tells the two kinds apart from the event alone, without a scope.
    EXPECT_TRUE(GetEventManager().IsProvinceEvent(&Event(9004)));
    EXPECT_FALSE(GetEventManager().IsProvinceEvent(&Event(9001)));
}

// A rebuild gives every holder the candidates of the plain walk, event by event over every holder
// with one scope: whether each holder tries all the events in a row (no trigger changes anything) or
// the walk runs event by event (a random pick of an ally, a flag test among the triggers).
TEST_F(EventManager, TheRebuildGivesTheCandidatesOfTheWalkEventByEvent) {
    // Event 9104 has no option, so both walks must pass over it. The events from 9111 on cover the
    // limit to one country: a literal tag first (9111, 9117), letters that name no country (9112,
    // 9116), "this" (9113), another condition of the tag family (9114) and a tag in second place
    // (9115).
    const std::string plain = R"(
country_event = { id = 9101 trigger = { war = no } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9102 trigger = { stability = 1 } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9103 trigger = { num_of_allies = 1 } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9104 trigger = { tag = VAL } title = "EVT_T" desc = "EVT_D" }
province_event = { id = 9105 trigger = { port = yes } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9106 trigger = { owner = { war = no } } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9107 trigger = { citysize = 5000 } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9111 trigger = { tag = VAL war = no } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9112 trigger = { tag = XYZ } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9113 trigger = { tag = this } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9114 trigger = { alliance_with = KES } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9115 trigger = { war = no tag = MER } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9116 trigger = { tag = XYZ port = yes } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
province_event = { id = 9117 trigger = { tag = VAL } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
)";
    // Two countries with several allies each, picked at random by two events in turn.
    const std::string allyPick = R"(
country_event = { id = 9108 trigger = { ally = { tag = KES } } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
country_event = { id = 9110 trigger = { ally = { tag = TAS } } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
)";
    // The flag is set on province 1 alone, so event 9109 holds there and in no other province that
    // lacks the flag.
    const std::string flagTest = R"(
province_event = { id = 9109 trigger = { has_province_flag = evt_test } title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" } }
)";
    for (const char* code : {"KES", "TAS", "MER"}) Ally("VAL", code);
    for (const char* code : {"KES", "TAS"}) Ally("MER", code);
    Province(1).GetFlags().SetFlag("evt_test");
    CCurrentGameState& game = GetCurrentGameState();
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Sea provinces are not walked. The smaller of the two numbers keeps the loop inside the
    // province list even when the sea start lies beyond its end.
    const int32_t landEnd = std::min(GetMap()->GetSeaStart(), GetMap()->GetProvinceCount());
    // Each country's and land province's candidate ids, in database and id order.
    const auto candidates = [&] {
        // A holder with no candidates still adds an empty list, so two results match position by
        // position and an event given to the wrong holder shows up as a difference.
        std::vector<std::vector<int32_t>> lists;
        const auto ids = [](const CEventCandidates& list) {
            std::vector<int32_t> made;
            for (const CEvent* event : list.GetEvents()) made.push_back(event->GetId());
            return made;
        };
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (CCountry* country = countries.GetCountry(index)) lists.push_back(ids(country->GetCandidateEvents()));
        for (int32_t id = 0; id < landEnd; ++id) lists.push_back(ids(Province(id).GetCandidateEvents()));
        return lists;
    };
    const auto clearAll = [&] {
        // The candidate lists belong to the countries and provinces, not to the manager, so
        // clearing them is what separates the rebuilt result from the reference walk.
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (CCountry* country = countries.GetCountry(index)) country->GetCandidateEvents().Clear();
        for (int32_t id = 0; id < landEnd; ++id) Province(id).GetCandidateEvents().Clear();
    };
    struct Case {
        const char* what;
        std::string events;
    };
    for (const Case& c : {Case{"no trigger changes anything", plain}, Case{"a random pick of an ally", plain + allyPick},
                          Case{"a flag test", plain + flagTest}}) {
        // A manager of the case's own limits the rebuild to the events in its text. The comparison
        // also covers what the lists held before: a rebuild that left old candidates in place
        // would differ from the walk, which starts from cleared lists.
        CEventManager manager;
        auto reader = database_test::ReaderOver("rebuildevents.txt", c.events);
        manager.ReadEvents(*reader, "rebuildevents.txt");
        manager.RebuildCandidates();
        const auto rebuilt = candidates();
        // The walk event by event, in the scope the rebuild starts from.
        clearAll();
        // One scope serves the whole walk, and only its country or province changes between tests.
        // Anything a trigger leaves in the scope, such as the progress of its random picks, thus
        // carries over to the next holder in walking order.
        CEventScope scope;
        scope.SetDate(game.GetCurrentDate());
        for (const CEvent* event : manager.GetCountryEvents()) {
            // These are the same filters the rebuild has to apply: no options or triggered only
            // drops the event, and a country without provinces is no holder.
            if (event->GetOptionCount() == 0 || event->IsTriggeredOnly()) continue;
            for (int32_t index = 0; index < countries.GetCount(); ++index) {
                CCountry* country = countries.GetCountry(index);
                if (!country || country->GetOwnedProvinces().empty()) continue;
                scope.SetCountry(country->GetTag());
                if (event->IsTriggered(scope)) country->GetCandidateEvents().Add(*event);
            }
        }
        // Without this the last country of the first walk would stay in the scope and count as the
        // country of the province events, whose scope has only a province.
        scope.SetCountry(CCountryTag());
        for (const CEvent* event : manager.GetProvinceEvents()) {
            for (int32_t id = 0; id < landEnd; ++id) {
                if (!Province(id).GetOwner().IsValid()) continue;
                scope.SetProvinceId(id);
                if (event->IsTriggered(scope)) Province(id).GetCandidateEvents().Add(*event);
            }
        }
        EXPECT_EQ(rebuilt, candidates()) << c.what;
        // Two empty results would also be equal. At least two holders must have candidates, so
        // that a rebuild which finds nothing cannot pass.
        size_t held = 0;
        for (const auto& list : rebuilt) held += list.empty() ? 0 : 1;
        EXPECT_GT(held, 1u) << c.what;
        // No list may keep the events of this manager.
        clearAll();
    }
}

// Only a "tag" of a literal country as the trigger's first condition limits the event to the scopes of
// that country's index (0 for letters that name no country); "this", "from", the other members of the
// family and a tag anywhere else limit nothing.
TEST_F(EventManager, OnlyALiteralTagFirstLimitsTheTriggerToOneCountry) {
    struct Case {
        const char* trigger;
        const char* only;  // the country's code, "" for index 0, nullptr for no limit
    };
    // In the last four cases the literal tag stands inside a block or behind another condition,
    // where the outer trigger can hold for other countries; a limit taken from it would skip those
    // countries.
    for (const Case& c : std::initializer_list<Case>{{"tag = VAL", "VAL"},
                                                     {"tag = HOL stability = 1", "HOL"},
                                                     {"tag = XYZ", ""},
                                                     {"", nullptr},
                                                     {"stability = 1 tag = VAL", nullptr},
                                                     {"tag = this", nullptr},
                                                     {"tag = from", nullptr},
                                                     {"alliance_with = VAL", nullptr},
                                                     {"war_with = VAL", nullptr},
                                                     {"owned_by = VAL", nullptr},
                                                     {"not = { tag = VAL }", nullptr},
                                                     {"or = { tag = VAL }", nullptr},
                                                     {"and = { tag = VAL }", nullptr},
                                                     {"VAL = { tag = VAL }", nullptr}}) {
        // A fresh manager for each case lets all of them reuse id 9201 and makes the head of the
        // list the event under test.
        CEventManager manager;
        auto reader = database_test::ReaderOver(
            "limitevents.txt", std::string("country_event = { id = 9201 trigger = { ") + c.trigger +
                                   " } title = \"EVT_T\" desc = \"EVT_D\" option = { name = \"EVT_A\" } }");
        manager.ReadEvents(*reader, "limitevents.txt");
        ASSERT_EQ(manager.GetCountryEvents().GetCount(), 1) << c.trigger;
        // An empty optional means no limit, which is not the same as a limit to index 0. "tag =
        // XYZ" must give the second: has_value() is true and the index is 0, so no real country
        // needs to be tested.
        const std::optional<int32_t> only = manager.GetCountryEvents().GetHead()->value->GetOnlyCountryIndex();
        if (!c.only) {
            EXPECT_FALSE(only.has_value()) << c.trigger;
            continue;
        }
        ASSERT_TRUE(only.has_value()) << c.trigger;
        EXPECT_EQ(*only, *c.only ? Tag(c.only).GetIndex() : 0) << c.trigger;
    }
}

// The day's parity chooses the holders: on an odd day number the countries' candidates are tested,
// on an even one those of the provinces. DailyUpdate works from the lists the rebuild filled and
// does not look for new candidates.
TEST_F(EventManager, CountriesAreTestedOnOddDaysAndProvincesOnEvenDaysAfterTheRebuild) {
    CCurrentGameState& game = GetCurrentGameState();
    Country("VAL").GetFlags().SetFlag("evt_test");
    Province(1).GetFlags().SetFlag("evt_test");
    const CZAMDate odd = DateOfParity(true);
    game.SetCurrentDate(odd);
    // Before a rebuild no list holds them.
    Country("VAL").GetCandidateEvents().Clear();
    // Both flags are already set and the day is odd, so the missing entry in VAL's list is all
    // that keeps 9001 from firing below.
    Province(1).GetCandidateEvents().Clear();
    GetEventManager().DailyUpdate();
    EXPECT_TRUE(Firings().empty());

    GetEventManager().RebuildCandidates();
    // A chance of 1.0 fires on the odd day for the country only, then on the even day for the province.
    GetEventManager().DailyUpdate();
    EXPECT_EQ(Firings(), std::vector<std::string>{"9001 VAL 0"});
    // The records are emptied between the days, since a firing stays open until it is answered and
    // would otherwise appear in the next comparison.
    game.GetEventFirings().Clear();
    CZAMDate even = odd;
    even.AddDays(1);
    game.SetCurrentDate(even);
    GetEventManager().DailyUpdate();
    EXPECT_EQ(Firings(), std::vector<std::string>{"9004 --- 1"});
    // It stays a candidate: two days later it fires again while the trigger holds.
    game.GetEventFirings().Clear();
    // Two days on the number is odd again, and there was no rebuild in between. The country fires
    // once more because a firing does not remove the event from the candidates.
    CZAMDate next = odd;
    next.AddDays(2);
    game.SetCurrentDate(next);
    GetEventManager().DailyUpdate();
    EXPECT_EQ(Firings(), std::vector<std::string>{"9001 VAL 0"});
}

// The trigger has to be tested before the chance is drawn: with the flag set the daily update
// takes exactly one synchronised number, and with the flag cleared it takes none, although the
// event is still in the list.
TEST_F(EventManager, ASynchronisedNumberIsDrawnOnlyWhileTheTriggerHolds) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(DateOfParity(true));
    Country("VAL").GetFlags().SetFlag("evt_test");
    GetEventManager().RebuildCandidates();
    // Only the test's event stays a candidate anywhere.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Any other country whose trigger holds would draw a number too and spoil the count. The
    // provinces can keep their candidates, because the date is odd and they are not tested on it.
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index)) country->GetCandidateEvents().Clear();
    Country("VAL").GetCandidateEvents().Add(Event(9001));
    for (const bool holds : {true, false}) {
        // The true case comes first because the flag is cleared for good here. The list is left
        // alone, so the event is still tested and only its trigger fails.
        if (!holds) Country("VAL").GetFlags().ClearFlag("evt_test");
        const int32_t before = GetRandomCallCount();
        GetEventManager().DailyUpdate();
        EXPECT_EQ(GetRandomCallCount() - before, holds ? 1 : 0) << holds;
    }
}

TEST_F(EventManager, TheComputerPlayerPicksByTheRunningSumsOfTheWeights) {
    struct Case {
        int32_t event;
        int32_t roll;
        int32_t option;
    };
    // The weights become whole percentages and the first option whose running sum is at least the
    // roll wins. For 9005 the weights 1 and 3 of 4 give sums of 25 and 100, so 25 still takes
    // option 0 and 26 takes option 1. For 9006 each option gets 100 / 7 = 14, the sums are 14, 28
    // up to 84 and 98, and a roll of 84 lands on the sixth option, index 5.
    for (const Case& c : std::initializer_list<Case>{
             {9005, 0, 0}, {9005, 25, 0}, {9005, 26, 1}, {9005, 99, 1},
             // Seven of weight 1: each 14, the sums end at 98; 99 reaches none and takes the first.
             {9006, 98, 6}, {9006, 84, 5}, {9006, 99, 0},
             // Weights of nothing take the first option without a roll.
             {9007, -1, 0}}) {
        int32_t rolls = 0;
        // The replaced roll counts its calls, so the test also sees that one choice costs one
        // roll, and that event 9007 takes none. The -1 in that case is never handed out.
        SetEventOptionRoll([&rolls, &c] {
            ++rolls;
            return c.roll;
        });
        CEventScope scope(Tag("VAL"));
        EXPECT_EQ(CEventManager::ChooseOption(Event(c.event), scope), c.option) << c.event << " " << c.roll;
        EXPECT_EQ(rolls, c.event == 9007 ? 0 : 1) << c.event;
    }
}

// Firing the event opens a record and sends the computer player's choice as a command, which waits
// in the session. The record is therefore still there before Update and gone after it, once the
// command has run.
TEST_F(EventManager, AComputerPlayersChoiceTravelsAsTheOptionCommandThatAnswersTheFiring) {
    RegisterCommandPrototypes();
    CSession& session = Attach();
    CCountryAI ai(Tag("HOL"));
    Country("HOL").SetAI(&ai);
    // With sums of 25 and 100 for event 9005 a roll of 30 passes the first option and takes the
    // second, EVT_B.
    SetEventOptionRoll([] { return 30; });
    GetEventManager().FireEvent(Event(9005), CEventScope(Tag("HOL")));
    EXPECT_EQ(Firings(), std::vector<std::string>{"9005 HOL 0"});
    session.Update();
    // Executed: the record is taken and the message names the second option.
    EXPECT_TRUE(Firings().empty());
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "EVENTHAPPENOTHEROPTION");
    EXPECT_EQ(posted[0].GetParameter("OPTION"), Text("EVT_B"));
}

// The second firing for VAL has the same event, country and province as the first, so it adds
// neither a record nor a window. HOL has no computer player here and is not the local player's
// country, so its firing is recorded and nobody is asked.
TEST_F(EventManager, TheLocalPlayersEventOpensOneWindowAndOthersOnlyRecordTheFiring) {
    PlayLocally(Attach());
    for (int32_t time = 0; time < 2; ++time) GetEventManager().FireEvent(Event(9008), CEventScope(Tag("VAL")));
    GetEventManager().FireEvent(Event(9008), CEventScope(Tag("HOL")));
    ASSERT_EQ(m_idler.GetEventWindowRequests().size(), 1u);
    EXPECT_EQ(m_idler.GetEventWindowRequests()[0].eventId, 9008);
    EXPECT_TRUE(m_idler.HasEventWindow(9008));
    EXPECT_EQ(Firings(), (std::vector<std::string>{"9008 VAL 0", "9008 HOL 0"}));
}

// A human who took a computer-played country during play gets its events, though its computer player
// is kept until the next reset.
TEST_F(EventManager, ACountryAHumanTookFromTheComputerShowsItsEventToThatHuman) {
    RegisterCommandPrototypes();
    CSession& session = Attach();
    CCountryAI ai(Tag("VAL"));
    Country("VAL").SetAI(&ai);
    PlayLocally(session);
    // The controller decides who is asked, not the presence of a computer player. It is set after
    // SetAI, so at the moment of firing VAL has both a computer player and a human controller.
    GetCurrentGameState().SetController(Tag("VAL"), CONTROLLER_LOCAL_HUMAN);
    SetEventOptionRoll([] { return 30; });
    GetEventManager().FireEvent(Event(9008), CEventScope(Tag("VAL")));
    // A command from the computer player would run in this update and take the record. Event 9008
    // has a single option, so any answer would be a valid one; the record that is still open below
    // shows that none was sent.
    session.Update();
    ASSERT_EQ(m_idler.GetEventWindowRequests().size(), 1u);
    EXPECT_EQ(m_idler.GetEventWindowRequests()[0].eventId, 9008);
    EXPECT_EQ(Firings(), std::vector<std::string>{"9008 VAL 0"});
}

// The command is first sent through its wire form and back, with each field compared, and then
// checked by IsValid. A clone must encode to the same bytes as the original, so a field left out
// of Clone shows up here if it is part of the wire form.
TEST_F(EventManager, TheOptionCommandReadsBackAndRunsOnlyForAnOpenFiringAndAKnownOption) {
    RegisterCommandPrototypes();
    CCurrentGameState& game = GetCurrentGameState();
    CEventScope scope(Tag("VAL"), 1);
    const CSelectEventOptionCommand command(Event(9005), scope, 1);
    const CMemoryBuffer wire = EncodeCommand(command);
    std::unique_ptr<CCommand> read = DecodeCommand(wire, "r");
    ASSERT_NE(read, nullptr);
    const auto& back = static_cast<const CSelectEventOptionCommand&>(*read);
    EXPECT_EQ(back.GetEventId().id, 9005u);
    EXPECT_EQ(back.GetOption(), 1);
    EXPECT_EQ(back.GetScope().GetCountry().GetCode(), "VAL");
    EXPECT_EQ(back.GetScope().GetProvinceId(), 1);
    EXPECT_EQ(EncodeCommand(*read->Clone("c")).GetBytes(), wire.GetBytes());

    struct Case {
        const char* what;
        int32_t event;
        int32_t option;
        bool fired;
        bool valid;
    };
    // Options count from 0, so the two options of 9005 allow 0 and 1; both 2 and -1 are refused
    // even with the firing open. In the last case the option is good and the missing record alone
    // refuses the command.
    for (const Case& c : std::initializer_list<Case>{{"answered", 9005, 1, true, true},
                                                      {"option 2 of two", 9005, 2, true, false},
                                                      {"option -1", 9005, -1, true, false},
                                                      {"never fired", 9005, 0, false, false}}) {
        game.GetEventFirings().Clear();
        // The record has to name the same country and province as the command's scope, here VAL
        // and province 1.
        if (c.fired) game.GetEventFirings().Record(c.event, scope.GetCountry(), 1, DEFAULT_START_DATE);
        CSelectEventOptionCommand option(Event(c.event), scope, c.option);
        EXPECT_EQ(option.IsValid(), c.valid) << c.what;
    }
    // The first answer takes the record: a second is refused.
    game.GetEventFirings().Record(9005, scope.GetCountry(), 1, DEFAULT_START_DATE);
    CSelectEventOptionCommand first(Event(9005), scope, 0);
    ASSERT_TRUE(first.IsValid());
    // Execute takes the firing record, so the same answer built again finds nothing open. An event
    // sent twice cannot have its effects twice.
    first.Execute();
    EXPECT_FALSE(CSelectEventOptionCommand(Event(9005), scope, 0).IsValid());
    // An event the registry does not know, or an id of another type.
    for (const char* text : {"event = { id = 99999 idtype = 41 } option = 0 scope = { country = \"VAL\" seed = 41 }",
                             "event = { id = 9005 idtype = 40 } option = 0 scope = { country = \"VAL\" seed = 41 }"}) {
        // Firings of both ids are recorded first, so no open record is lacking and the refusal has
        // to come from the event's id or its type. Province 0 matches the scopes in the texts,
        // which name none.
        game.GetEventFirings().Record(99999, Tag("VAL"), 0, DEFAULT_START_DATE);
        game.GetEventFirings().Record(9005, Tag("VAL"), 0, DEFAULT_START_DATE);
        CSelectEventOptionCommand blank;
        blank.Read(*database_test::ReaderOver("command.txt", text));
        EXPECT_FALSE(blank.IsValid()) << text;
    }
}

TEST_F(EventManager, TheOptionCommandTellsThePlayerByWhoseEventItIsAndWhatThePlayerKnows) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetPlayerTag(Tag("VAL"));
    // The discovery of HOL's capital is what the player's knowledge of HOL is measured by under
    // terra incognita. Its present state is kept, because one case changes it in the shared world.
    CProvince* holCapital = Country("HOL").GetCapitalProvince();
    ASSERT_NE(holCapital, nullptr);
    const bool discovered = holCapital->IsDiscoveredBy(Tag("VAL"));
    const int32_t unowned = UnownedLand();
    struct Case {
        const char* country;
        int32_t province;
        int32_t event;
        bool terraIncognita;
        bool hideCapital;
        const char* type;  // none: no message
        std::string countryName;
    };
    // The player's own event gives EVENTHAPPENUS, with no regard to terra incognita. For another
    // country the message names the option only if the event has more than one: 9005 has two, 9008
    // one. With terra incognita on and HOL's capital undiscovered no message is posted at all.
    for (const Case& c : std::initializer_list<Case>{
             {"VAL", 0, 9008, true, false, "EVENTHAPPENUS", Tag("VAL").GetName()},
             {"HOL", 0, 9005, false, false, "EVENTHAPPENOTHEROPTION", Tag("HOL").GetName()},
             {"HOL", 0, 9008, false, false, "EVENTHAPPENOTHER", Tag("HOL").GetName()},
             {"HOL", 0, 9008, true, true, nullptr, ""},
             // No country: the province's owner names it (never "us"), else the province itself.
             {"---", 1, 9008, false, false, "EVENTHAPPENOTHER", Province(1).GetOwner().GetName()},
             {"---", unowned, 9008, false, false, "EVENTHAPPENOTHER", Province(unowned).GetName()},
         }) {
        CMessageHandler::GetInstance().ClearPostedMessages();
        game.SetTerraIncognita(c.terraIncognita);
        if (c.hideCapital) holCapital->ClearDiscoveredBy(Tag("VAL"));
        const CEventScope scope(Tag(c.country), c.province);
        game.GetEventFirings().Record(c.event, scope.GetCountry(), c.province, DEFAULT_START_DATE);
        CSelectEventOptionCommand command(Event(c.event), scope, 0);
        ASSERT_TRUE(command.IsValid()) << c.country;
        command.Execute();
        // The discovery is put back before the checks, since a failed ASSERT or the continue for
        // the silent case would skip anything written after them.
        if (c.hideCapital && discovered) holCapital->Discover(Tag("VAL"), DEFAULT_START_DATE, false, false);
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        if (!c.type) {
            EXPECT_TRUE(posted.empty()) << c.country;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.country << c.province;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.type) << c.country << c.province;
        EXPECT_EQ(posted[0].GetParameter("COUNTRY"), c.countryName) << c.country << c.province;
        EXPECT_EQ(posted[0].GetParameter("EVENT"), Text("EVT_T"));
    }
}

TEST_F(EventManager, TheMessageIsPostedBeforeTheOptionsEffectsRun) {
    // The option moves the capital to a province the player has not discovered: told after the move,
    // terra incognita would hide the event.
    CCurrentGameState& game = GetCurrentGameState();
    CCountry& hol = Country("HOL");
    // The loop keeps the last of HOL's provinces that is not its capital; 0 means HOL has no
    // second one and the test cannot run.
    const int32_t capital = hol.GetCapitalId();
    int32_t hidden = 0;
    for (int32_t id : hol.GetOwnedProvinces())
        if (id != capital) hidden = id;
    ASSERT_NE(hidden, 0);
    const bool wasDiscovered = Province(hidden).IsDiscoveredBy(Tag("VAL"));
    const bool capitalDiscovered = Province(capital).IsDiscoveredBy(Tag("VAL"));
    Province(hidden).ClearDiscoveredBy(Tag("VAL"));
    // The two provinces are set to opposite states: the old capital is known to VAL and the new
    // one is not. A message posted before the move is therefore shown, and one posted after it
    // would be suppressed.
    Province(capital).Discover(Tag("VAL"), DEFAULT_START_DATE, false, false);
    const std::string moving = "country_event = { id = 9010 is_triggered_only = yes title = \"EVT_T\" desc = \"EVT_D\" "
                               "option = { name = \"EVT_A\" capital = " + std::to_string(hidden) + " } }";
    // The event is built here because its effect needs a province id known only at run time. The
    // lookup avoids reading 9010 a second time when the test is repeated in the same process.
    if (!FindEvent(9010)) GetEventManager().ReadEvents(*database_test::ReaderOver("moving.txt", moving), "moving.txt");
    game.SetPlayerTag(Tag("VAL"));
    game.SetTerraIncognita(true);
    game.GetEventFirings().Record(9010, Tag("HOL"), 0, DEFAULT_START_DATE);
    CSelectEventOptionCommand command(Event(9010), CEventScope(Tag("HOL")), 0);
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    // The outcome is kept in a local and the shared world is restored before the first check, so a
    // failure below leaves the capital and the discoveries as they were.
    const int32_t moved = hol.GetCapitalId();
    hol.SetCapitalId(capital);
    if (wasDiscovered) Province(hidden).Discover(Tag("VAL"), DEFAULT_START_DATE, false, false);
    if (!capitalDiscovered) Province(capital).ClearDiscoveredBy(Tag("VAL"));
    EXPECT_EQ(moved, hidden);
    const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "EVENTHAPPENOTHER");
}

TEST_F(EventManager, AnAnswerRunsOnlyInTheScopeTheEventFiredIn) {
    // The scope travels with the command: a sender must not choose another "from" or another seed for
    // the option's random picks than the firing had.
    CCurrentGameState& game = GetCurrentGameState();
    const std::string fired = "country = \"VAL\" province = 1";
    struct Case {
        std::string scope;
        bool valid;
    };
    // A record made from a country and a province stands for a scope without a "from" and with the
    // default seed. Leaving the seed out and giving 41 are therefore both accepted, while 7 is
    // not. The last scope lacks the province the event was fired with.
    for (const Case& c : std::initializer_list<Case>{{fired, true},
                                                      {fired + " seed = 41", true},
                                                      {fired + " from_country = \"HOL\"", false},
                                                      {fired + " from_province = 2", false},
                                                      {fired + " seed = 7", false},
                                                      {"country = \"VAL\" seed = 41", false}}) {
        game.GetEventFirings().Clear();
        game.GetEventFirings().Record(9005, Tag("VAL"), 1, DEFAULT_START_DATE);
        CEventScope scope;
        scope.Read(*database_test::ReaderOver("scope.txt", c.scope));
        CSelectEventOptionCommand command(Event(9005), scope, 0);
        EXPECT_EQ(command.IsValid(), c.valid) << c.scope;
        // Execute is called for refused commands as well: it has to check again and leave the
        // firing open. The records are thus empty after the valid answers only.
        command.Execute();
        EXPECT_EQ(game.GetEventFirings().GetRecords().empty(), c.valid) << c.scope;
    }
}

// This check is about the sender and is separate from IsValid: no firing is recorded, and yet the
// client may answer for HOL. Machine 5 plays HOL alone, and the host may answer for any of the
// receivers.
TEST_F(EventManager, AClientAnswersOnlyForACountryItPlays) {
    CCurrentGameState& game = GetCurrentGameState();
    SPlayerEntry player("Client", 5);
    player.country = Tag("HOL");
    game.AddPlayer(player);
    struct Case {
        const char* country;
        int32_t province;
        bool allowed;
    };
    // The receiver is the scope's country, else the province's owner.
    const std::string holProvince = Country("HOL").GetCapitalProvince() ? "yes" : "no";
    ASSERT_EQ(holProvince, "yes");
    const int32_t holCapital = Country("HOL").GetCapitalProvince()->GetId();
    // With no country in the scope the owner of the province counts, so HOL's capital is allowed
    // and province 1 is not. A scope with neither has no receiver and is refused to the client.
    for (const Case& c : std::initializer_list<Case>{{"HOL", 0, true}, {"VAL", 0, false}, {"---", holCapital, true},
                                                      {"---", 1, false}, {"---", 0, false}}) {
        const CSelectEventOptionCommand command(Event(9008), CEventScope(Tag(c.country), c.province), 0);
        EXPECT_EQ(command.IsAllowedFrom(5), c.allowed) << c.country << " " << c.province;
        EXPECT_TRUE(command.IsAllowedFrom(HOST_MACHINE_ID));
    }
}

TEST_F(EventManager, OpenFiringsAndCandidatesAreSavedAndAGameLoadedMidMonthFiresAsTheStraightOne) {
    CCurrentGameState& game = GetCurrentGameState();
    Country("VAL").GetFlags().SetFlag("evt_test");
    Province(1).GetFlags().SetFlag("evt_test");
    game.SetCurrentDate(DateOfParity(true));
    GetEventManager().RebuildCandidates();
    game.GetEventFirings().Record(9005, Tag("HOL"), 0, game.GetCurrentDate());
    // A firing of an event-firing effect: its scope has a "from"; and one of a scope read with a seed.
    CEventScope spawned;
    // The "from" country and the seed are set by reading the scope from text, so the record must
    // save more than the country and province that a plain firing has.
    spawned.Read(*database_test::ReaderOver("scope.txt", "country = \"VAL\" from_country = \"HOL\" seed = 7"));
    game.GetEventFirings().Record(9008, spawned, game.GetCurrentDate());
    CTempFolder folder;
    const std::string path = folder.Join("midmonth.zam");
    ASSERT_TRUE(game.SaveGame(CProgramPath(path)));
    const std::string saved = ReadTestFile(path);
    for (const char* held : {"candidate_events={", "event_firings={", "event=9005", "9001", "9004", "from_country=\"HOL\"",
                             "seed=7"})
        EXPECT_NE(EventParts(saved).find(held), std::string::npos) << held;

    // Days of play without a rebuild: the firings of each day.
    const auto play = [&game] {
        // The four days start on an odd one, so countries are tested on the first and third and
        // provinces on the second and fourth. The records are emptied before each day, which
        // leaves just that day's firings, each put down with its date.
        std::vector<std::string> days;
        for (int32_t day = 0; day < 4; ++day) {
            game.GetEventFirings().Clear();
            GetEventManager().DailyUpdate();
            for (const std::string& line : Firings()) days.push_back(game.GetCurrentDate().ToString() + " " + line);
            CZAMDate next = game.GetCurrentDate();
            next.AddDays(1);
            game.SetCurrentDate(next);
        }
        return days;
    };
    const std::vector<std::string> straight = play();
    EXPECT_FALSE(straight.empty());
    // The first run has moved the date on by four days and emptied the saved records, so the load
    // has to bring both back. The game is saved again before anything else changes, which makes
    // the two event parts comparable.
    ASSERT_TRUE(game.LoadFromFile(CProgramPath(path)));
    ASSERT_TRUE(game.SaveGame(CProgramPath(folder.Join("again.zam"))));
    // (This world was never started: only the events' part of its save is sound to compare.)
    EXPECT_EQ(EventParts(ReadTestFile(folder.Join("again.zam"))), EventParts(saved));
    // These checks must come before the second run, which clears the records. The last one shows
    // that "from" and seed are part of what identifies a firing: a plain scope of VAL does not
    // match the spawned one, though the event and the country are the same.
    EXPECT_TRUE(game.GetEventFirings().IsOpen(9005, Tag("HOL"), 0));
    EXPECT_TRUE(game.GetEventFirings().IsOpen(9008, spawned));
    EXPECT_FALSE(game.GetEventFirings().IsOpen(9008, Tag("VAL"), 0));
    // No rebuild takes place after the load, so the second run can repeat the firings only from
    // the candidate lists and the date in the save.
    EXPECT_EQ(play(), straight);
}


TEST_F(EventManager, AnOccupiedProvincesTextNamesItsControllersCountryAndItsOwnName) {
    CProvince& province = Province(1);
    const CCountryTag owner = province.GetOwner();
    // With an owner other than HOL the text can tell the two apart: naming the controller gives
    // HOL, naming the owner would give another country.
    ASSERT_NE(owner.GetCode(), "HOL");
    province.SetController(Tag("HOL"), DEFAULT_START_DATE, false);
    const CEventScope scope(CCountryTag(), 1);
    const std::string description = FormatEventText(scope, "EVTDESC1301");
    const std::string title = FormatEventText(scope, "EVTNAME1302");
    // Both texts are formatted while HOL holds the province; the controller is then put back
    // before the checks.
    province.SetController(owner, DEFAULT_START_DATE, false);
    EXPECT_EQ(description, "The march lords of " + Tag("HOL").GetName() + " quarrel over tolls and harbours.");
    EXPECT_EQ(title, "Smugglers in " + province.GetName());
    // A country's own text names it; one without a capital looks up no empty key.
    EXPECT_EQ(FormatEventText(CEventScope(Tag("VAL")), "EVTDESC1301"),
              "The march lords of " + Tag("VAL").GetName() + " quarrel over tolls and harbours.");
    CCountry& valdoria = Country("VAL");
    const int32_t capital = valdoria.GetCapitalId();
    valdoria.SetCapitalId(0);
    // The recorder is created just before the text is formatted, so the warnings it holds stem
    // from the lookup without a capital. The line in the failure output is read only if the check
    // fails, when the list has at least one entry.
    CLogRecorder log;
    const std::string text = FormatEventText(CEventScope(Tag("VAL")), "EVTDESC1301");
    valdoria.SetCapitalId(capital);
    EXPECT_EQ(text, "The march lords of " + Tag("VAL").GetName() + " quarrel over tolls and harbours.");
    EXPECT_TRUE(log.Lines(LOG_TEXT_WARNINGS).empty()) << log.Lines(LOG_TEXT_WARNINGS).front();
}

namespace {

// The local player plays VAL on a screen whose clock the test sets; events fired for VAL open windows.
class EventWindow : public EventManager {
protected:
    // The order matters: the base setup clears the shared state, Attach creates the session that
    // PlayLocally takes its machine id from, and the clock is set before any event is fired, so
    // that each window measures its age by the test's time.
    void SetUp() override {
        EventManager::SetUp();
        RegisterCommandPrototypes();
        PlayLocally(Attach());
        m_idler.SetClock(&m_clock);
    }
    // The clock is a member of this class and is destroyed before the screen in the base class, so
    // the screen must let go of it first.
    void TearDown() override {
        m_idler.SetClock(nullptr);
        EventManager::TearDown();
    }
    // The only open window.
    const CScreenWindow& Window() const {
        // The expectation alone would not stop a test that has no window open; at(0) then throws
        // and ends it, so no missing window is read.
        const std::vector<const CScreenWindow*> windows = m_idler.GetInterface().GetWindows();
        EXPECT_EQ(windows.size(), 1u);
        return *windows.at(0);
    }
    CScreenButton& Button(int32_t option) const {
        CScreenButton* button = Window().FindButton("event_option" + std::to_string(option));
        EXPECT_NE(button, nullptr) << option;
        return *button;
    }
    // The option the executed command answered, from the local player's message; empty when none ran.
    std::string AnsweredOption() {
        // A click or a deadline only posts the command. The update runs it, and its message then
        // names the option. Only events of the player's own country give this message type, so
        // answers by other countries are passed over.
        m_session->Update();
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            if (message.GetType().GetTag() == "EVENTHAPPENUS") return message.GetParameter("OPTION");
        return std::string();
    }

    CSetClock m_clock;
};

}  // namespace

// A button is named by event, option, 41 and province, so option 1 of event 7 fired for a country
// is "7_1_41_0". Buttons are placed one offset apart, starting from the layout's start position.
TEST_F(EventWindow, ShowsTheEventWithNamedPlacedOptionButtonsAndGrowsForMoreThanTwoOptions) {
    const CScreenInterface& layout = m_idler.GetInterface();
    const SPoint start = layout.GetPosition("event_option_start");
    const SPoint offset = layout.GetPosition("event_option_offset");
    // An offset of zero would put the buttons on top of each other and make the grown window as
    // tall as the designed one, so the checks below would show nothing.
    ASSERT_NE(offset.y, 0);
    GetEventManager().FireEvent(Event(7), CEventScope(Tag("VAL")));
    EXPECT_EQ(Window().GetType(), "EventWindow");
    EXPECT_EQ(Window().GetText("Title"), Text("EVT_T"));
    EXPECT_EQ(Window().GetText("Description"), Text("EVT_D"));
    ASSERT_EQ(Window().GetButtonCount(), 2);
    EXPECT_EQ(Button(1).GetName(), "7_1_41_0");
    EXPECT_EQ(Button(1).GetType(), "EventOptionButton");
    EXPECT_EQ(Button(1).GetText(), Text("EVT_B"));
    EXPECT_EQ(Button(0).GetPosition(), start);
    EXPECT_EQ(Button(1).GetPosition(), (SPoint{start.x + offset.x, start.y + offset.y}));
    // Two options fit the background as designed, so this size is the base for the larger window.
    // Four options are two too many and add two offsets to the height, while the width stays the
    // same.
    const SPoint designed = Window().GetBackgroundSize();
    EXPECT_NE(designed, SPoint{});

    // A province event's buttons carry the province; four options make the background 2 x dy taller.
    int32_t province = 1;
    while (province < GetMap()->GetSeaStart() && Province(province).GetOwner() != Tag("VAL")) ++province;
    ASSERT_LT(province, GetMap()->GetSeaStart());
    GetEventManager().FireEvent(Event(9009), CEventScope(CCountryTag(), province));
    // Two windows are open now, so Window() cannot be used. They are listed in the order they were
    // opened, which puts the new one at index 1.
    const std::vector<const CScreenWindow*> windows = m_idler.GetInterface().GetWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->GetBackgroundSize(), (SPoint{designed.x, designed.y + 2 * offset.y}));
    ASSERT_NE(windows[1]->FindButton("event_option3"), nullptr);
    EXPECT_EQ(windows[1]->FindButton("event_option3")->GetName(), "9009_3_41_" + std::to_string(province));
}

TEST_F(EventWindow, ASecondFiringOfTheOpenEventOpensNothingAndTheClosedWindowLetsTheNextOpen) {
    for (int32_t time = 0; time < 2; ++time) GetEventManager().FireEvent(Event(9005), CEventScope(Tag("VAL")));
    EXPECT_EQ(m_idler.GetInterface().GetWindows().size(), 1u);
    // Two seconds are past the first one, in which clicks are ignored. The update lets the buttons
    // see the new time before the click, and a second update after the click closes the window.
    m_clock.time = 2.0;
    m_idler.Update();
    Button(0).Click();
    m_idler.Update();
    EXPECT_TRUE(m_idler.GetInterface().GetWindows().empty());
    EXPECT_FALSE(m_idler.HasEventWindow(9005));
    // The session has not been updated, so the posted answer has not run yet. It is the closing of
    // the window, not the execution of the command, that lets the event open another.
    GetEventManager().FireEvent(Event(9005), CEventScope(Tag("VAL")));
    EXPECT_EQ(m_idler.GetInterface().GetWindows().size(), 1u);
}

TEST_F(EventWindow, ClicksInTheFirstSecondDoNothingAndALaterClickPostsItsOption) {
    GetEventManager().FireEvent(Event(9005), CEventScope(Tag("VAL")));
    // Half a second after opening the button is still disabled. The click leaves the window open
    // and posts nothing, which protects the player from answering a window that has just appeared
    // under the cursor.
    m_clock.time = 0.5;
    m_idler.Update();
    EXPECT_EQ(Button(1).GetState(), CScreenButton::STATE_DISABLED);
    Button(1).Click();
    m_idler.Update();
    EXPECT_EQ(m_idler.GetInterface().GetWindows().size(), 1u);
    EXPECT_EQ(AnsweredOption(), "");

    // The limit itself counts as past: at exactly 1.0 the button is back to normal and the same
    // click now answers. The window closes on the screen's update, and the record is taken once
    // the session has run the command.
    m_clock.time = 1.0;
    m_idler.Update();
    EXPECT_EQ(Button(1).GetState(), CScreenButton::STATE_NORMAL);
    Button(1).Click();
    m_idler.Update();
    EXPECT_TRUE(m_idler.GetInterface().GetWindows().empty());
    EXPECT_EQ(AnsweredOption(), Text("EVT_B"));
    EXPECT_TRUE(Firings().empty());
}

// Fired on 1454.1.1, the event is due four months later on 1454.5.1, and that whole day still
// belongs to the player. Only on 1454.5.2 does the window close and post its first option, EVT_A.
// The deadline runs on the game's date, not on the screen's clock.
TEST_F(EventWindow, TheDeadlinePostsTheFirstOptionTheDayAfterFourMonths) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate("1454.1.1"));
    GetEventManager().FireEvent(Event(9005), CEventScope(Tag("VAL")));
    game.SetCurrentDate(CZAMDate("1454.5.1"));
    m_idler.Update();
    EXPECT_EQ(m_idler.GetInterface().GetWindows().size(), 1u);
    EXPECT_EQ(AnsweredOption(), "");

    game.SetCurrentDate(CZAMDate("1454.5.2"));
    m_idler.Update();
    EXPECT_TRUE(m_idler.GetInterface().GetWindows().empty());
    EXPECT_FALSE(m_idler.HasEventWindow(9005));
    EXPECT_EQ(AnsweredOption(), Text("EVT_A"));
}

// A game saved while the local player's windows are open shows them again when it is loaded: one per
// open firing of the player's country, named as before, each answering by itself four months after its
// firing; another country's firing opens nothing.
TEST_F(EventWindow, ALoadedGameReopensThePlayersOpenWindowsWithTheirDeadlines) {
    CCurrentGameState& game = GetCurrentGameState();
    int32_t province = 1;
    while (province < GetMap()->GetSeaStart() && Province(province).GetOwner() != Tag("VAL")) ++province;
    ASSERT_LT(province, GetMap()->GetSeaStart());
    // The two windows are fired a month apart, so their deadlines differ: 1454.5.1 for event 9005
    // and 1454.6.1 for event 9009. A reopened window that counted from the day of loading would
    // close on a later day than these.
    game.SetCurrentDate(CZAMDate("1454.1.1"));
    GetEventManager().FireEvent(Event(9005), CEventScope(Tag("VAL")));
    GetEventManager().FireEvent(Event(9008), CEventScope(Tag("HOL")));
    game.SetCurrentDate(CZAMDate("1454.2.1"));
    GetEventManager().FireEvent(Event(9009), CEventScope(CCountryTag(), province));
    ASSERT_EQ(m_idler.GetInterface().GetWindows().size(), 2u);
    CTempFolder folder;
    ASSERT_TRUE(game.SaveGame(CProgramPath(folder.Join("open.zam"))));
    ASSERT_TRUE(game.LoadFromFile(CProgramPath(folder.Join("open.zam"))));

    // A new screen, as a loaded game has.
    CInGameIdler screen;
    screen.SetSession(m_session.get());
    screen.SetClock(&m_clock);
    game.SetIdler(&screen);
    // The second call has to find the windows already open and add none. HOL's firing is among the
    // loaded records too and must not give a window to this player.
    GetEventManager().ReopenEventWindows();
    GetEventManager().ReopenEventWindows();
    // The name of the first button holds the event and the province, so it identifies a window and
    // shows that the reopened one got its scope back.
    const auto names = [&screen] {
        std::vector<std::string> shown;
        for (const CScreenWindow* window : screen.GetInterface().GetWindows())
            if (const CScreenButton* button = window->FindButton("event_option0")) shown.push_back(button->GetName());
        return shown;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"9005_0_41_0", "9009_0_41_" + std::to_string(province)}));
    EXPECT_EQ(screen.GetInterface().GetWindows().at(0)->GetText("Title"), Text("EVT_T"));

    m_clock.time = 2.0;
    game.SetCurrentDate(CZAMDate("1454.5.1"));
    screen.Update();
    EXPECT_EQ(names().size(), 2u);
    game.SetCurrentDate(CZAMDate("1454.5.2"));
    screen.Update();
    EXPECT_EQ(names(), std::vector<std::string>{"9009_0_41_" + std::to_string(province)});
    // The deadline has closed the window of 9005 and posted its answer; the update runs it, which
    // takes that record. HOL's firing and the province's firing, whose window is still open,
    // remain.
    m_session->Update();
    EXPECT_EQ(Firings(), (std::vector<std::string>{"9008 HOL 0", "9009 --- " + std::to_string(province)}));
    game.SetCurrentDate(CZAMDate("1454.6.2"));
    screen.Update();
    EXPECT_TRUE(names().empty());
    // The new screen is a local object and ends with this test, so the game is pointed back to the
    // fixture's screen, which lives until after TearDown.
    game.SetIdler(&m_idler);
}
