// Events and event files: the file lists under the mod modes, the log lines of broken files, what an
// event and its options answer, and the sample events in the sample world (and, with the sample mod,
// the mod's alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../trigger/triggerworld.h"
#include "definitions/directorysettings.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "id/id.h"
#include "logrecorder.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

using trigger_test::CTriggerWorld;

namespace {

// The ids of the events of a list, in order.
std::vector<int32_t> Ids(const CList<CEvent*>& events) {
    std::vector<int32_t> ids;
    for (const CEvent* event : events) ids.push_back(event->GetId());
    return ids;
}

// The texts of one category's lines without their line ends.
std::vector<std::string> Lines(const CLogRecorder& log, uint32_t category) {
    std::vector<std::string> lines = log.Lines(category);
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\n') line.pop_back();
    return lines;
}

// An event block with the id and complete texts.
std::string Event(int32_t id) {
    const std::string n = std::to_string(id);
    return "country_event = { id = " + n + " title = \"T" + n + "\" desc = \"D" + n + "\" option = { name = \"O" + n +
           "\" } }\n";
}

// Event files in a folder of their own, without a world.
class EventFiles : public testing::Test {
protected:
    void SetUp() override {
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        InitIdRegistry(0, 0);
        m_folder.Enter();
    }
    void TearDown() override {
        DestroyEventManager();
        GetDirectorySettings().LoadMod("");
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
    }

    // A mod "testmod" that replaces (1) or extends (2) the events folder.
    static void UseMod(int32_t mode) {
        WriteTestFile("mod/testmod.mod", std::string("name = \"Test\"\n") + (mode == 1 ? "replace" : "extend") + " = events\n");
        ASSERT_TRUE(GetDirectorySettings().LoadMod("testmod"));
    }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(EventFiles, TheModesListTheGameAndTheModFilesByLowerCasedName) {
    struct Case {
        int32_t mode;  // 0: no mod
        std::vector<std::string> paths;
        std::vector<int32_t> ids;
    };
    WriteTestFile("events/harvest.txt", Event(99));
    WriteTestFile("events/b.txt", Event(2));
    WriteTestFile("events/C.txt", Event(4));
    WriteTestFile("events/notes.csv", Event(98));
    WriteTestFile("mod/testmod/events/Harvest.txt", Event(1));
    WriteTestFile("mod/testmod/events/a.txt", Event(3));
    for (const Case& c : std::initializer_list<Case>{
             {0, {"events\\b.txt", "events\\C.txt", "events\\harvest.txt"}, {2, 4, 99}},
             // The mod's "Harvest.txt" stands for the game's "harvest.txt": only the mod's is read.
             {2,
              {"events\\b.txt", "events\\C.txt", "mod\\testmod\\events\\a.txt", "mod\\testmod\\events\\Harvest.txt"},
              {2, 4, 3, 1}},
             {1, {"mod\\testmod\\events\\a.txt", "mod\\testmod\\events\\Harvest.txt"}, {3, 1}},
         }) {
        if (c.mode == 0) GetDirectorySettings().LoadMod("");
        else UseMod(c.mode);
        EXPECT_EQ(ListDataFolderFiles(DATA_FOLDER_EVENTS, ""), c.paths) << c.mode;
        CLogRecorder log;
        GetEventManager().LoadEvents();
        EXPECT_EQ(Ids(GetEventManager().GetCountryEvents()), c.ids) << c.mode;
        std::vector<std::string> loaded;
        for (const std::string& path : c.paths) loaded.push_back("Events loaded " + path + "' #1");
        EXPECT_EQ(Lines(log, LOG_SETUP), loaded) << c.mode;
        EXPECT_EQ(Lines(log, LOG_ERROR), std::vector<std::string>()) << c.mode;
        GetEventManager().Clear();
        EXPECT_TRUE(GetEventManager().GetCountryEvents().IsEmpty());
        EXPECT_EQ(CReferenceObject::FindById(EVENT_ID_TYPE, 1), nullptr);
    }
}

TEST_F(EventFiles, EachFaultOfABrokenFileSpoilsOnlyItsOwnEvent) {
    std::filesystem::create_directories("events");
    std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/events/broken.txt", "events/broken.txt");
    const std::string path = "events\\broken.txt";
    CLogRecorder log;
    GetEventManager().LoadEvents();
    EXPECT_EQ(Lines(log, LOG_ERROR),
              (std::vector<std::string>{
                  "Event #7 is missing a title in " + path,
                  "Corrupt Event Table Entry - foo in " + path,
                  "Unknown key 'spurious' in event #9 in " + path + ": passed over",
                  "An event without id in " + path + " is not listed",
                  "Event #10 is missing a desc in " + path,
                  "Event #10 has no options in " + path,
              }));
    EXPECT_EQ(Lines(log, LOG_OSTREL_ERROR),
              std::vector<std::string>{"Failed to create id 7 41. Allready exists in game."});
    EXPECT_EQ(Lines(log, LOG_SETUP), std::vector<std::string>{"Events loaded " + path + "' #3"});
    // The second event of id 7 is dropped: the id names the first, which alone is listed.
    const CEventManager& manager = GetEventManager();
    EXPECT_EQ(Ids(manager.GetCountryEvents()), (std::vector<int32_t>{7, 10}));
    EXPECT_EQ(Ids(manager.GetProvinceEvents()), std::vector<int32_t>{9});
    EXPECT_EQ(CReferenceObject::FindById(EVENT_ID_TYPE, 7), manager.GetCountryEvents().GetHead()->value);
    EXPECT_EQ(manager.GetCountryEvents().GetHead()->value->GetDesc(), "EVTDESC7");
    // The unknown key's block is passed over whole: the event's later keys are its own.
    const CEvent& nine = *manager.GetProvinceEvents().GetHead()->value;
    EXPECT_TRUE(manager.IsProvinceEvent(&nine));
    EXPECT_FALSE(manager.IsProvinceEvent(manager.GetCountryEvents().GetHead()->value));
    EXPECT_EQ(nine.GetTitle(), "EVTNAME9");
    EXPECT_EQ(nine.GetDesc(), "EVTDESC9");
    EXPECT_EQ(nine.GetOptionCount(), 1);
    EXPECT_EQ(CReferenceObject::FindById(EVENT_ID_TYPE, 99), nullptr);
    // An event without options stays listed.
    EXPECT_EQ(manager.GetCountryEvents().GetTail()->value->GetOptionCount(), 0);
}

TEST_F(EventFiles, AFileCutShortOrMissingSpoilsNothingElse) {
    std::filesystem::create_directories("events");
    std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/events/cutshort.txt", "events/a.txt");
    WriteTestFile("events/b.txt", Event(21));
    CLogRecorder log;
    GetEventManager().LoadEvents();
    EXPECT_EQ(Ids(GetEventManager().GetCountryEvents()), (std::vector<int32_t>{20, 21}));
    const CEvent& cut = *GetEventManager().GetCountryEvents().GetHead()->value;
    EXPECT_EQ(cut.GetMeanTimeToHappen().GetDays(), 10);
    EXPECT_EQ(cut.GetOptionCount(), 1);
    GetEventManager().LoadFile("events\\missing.txt");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Could not read event file events\\missing.txt"));
    EXPECT_EQ(Ids(GetEventManager().GetCountryEvents()), (std::vector<int32_t>{20, 21}));
}

TEST_F(EventFiles, AnEventAnswersForItsKeysAndOnlyForItsOwnOptions) {
    WriteTestFile("events/a.txt",
                  "country_event = { id = 1 is_triggered_only = no title = T desc = D option = { } option = { name = B } }\n"
                  "country_event = { id = 2 is_triggered_only = yes title = T desc = D option = { name = A } }\n"
                  "country_event = { id = 3 is_triggered_only = \"YES\" title = T desc = D option = { name = A } }\n"
                  "country_event = { id = 4 title = T desc = D option = { name = A } }\n");
    GetEventManager().LoadEvents();
    const CList<CEvent*>& events = GetEventManager().GetCountryEvents();
    ASSERT_EQ(events.GetCount(), 4);
    const std::vector<bool> triggeredOnly = {false, true, false, false};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(events.GetNodeAt(i)->value->IsTriggeredOnly(), triggeredOnly[static_cast<size_t>(i)]) << i;
    const CEvent& first = *events.GetHead()->value;
    // An option without "name" has an empty key.
    EXPECT_EQ(first.GetOption(0).GetName(), "");
    EXPECT_EQ(first.GetOption(1).GetName(), "B");
    // Without trigger and mean time the event holds and its chance is 1; an option without a weight
    // block weighs 1.
    CEventScope scope;
    EXPECT_TRUE(first.IsTriggered(scope));
    EXPECT_EQ(first.GetChance(scope, 2), 1.0f);
    EXPECT_EQ(first.GetOption(0).GetAIWeight(scope), 1.0f);
    // An option without effects runs nothing and describes itself as nothing; an index outside the
    // options does nothing.
    for (int32_t index : {-1, 0, 1, 2}) {
        first.ExecuteOption(scope, index);
        EXPECT_EQ(first.GetOptionDescription(scope, index), "") << index;
    }
}

TEST_F(EventFiles, AnOptionGivenNoBlockMakesNoOption) {
    struct Case {
        const char* options;
        std::vector<std::string> names;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"option = 5 option = { name = A }", {"A"}},
             {"option = { name = A } option = yes option", {"A"}},
             {"option = { } option = { name = B }", {"", "B"}},
         }) {
        WriteTestFile("events/a.txt", std::string("country_event = { id = 1 title = T desc = D ") + c.options + " }\n");
        GetEventManager().LoadEvents();
        ASSERT_EQ(GetEventManager().GetCountryEvents().GetCount(), 1) << c.options;
        const CEvent& event = *GetEventManager().GetCountryEvents().GetHead()->value;
        std::vector<std::string> names;
        for (int32_t i = 0; i < event.GetOptionCount(); ++i) names.push_back(event.GetOption(i).GetName());
        EXPECT_EQ(names, c.names) << c.options;
        GetEventManager().Clear();
    }
}

TEST_F(EventFiles, AnEventIsADuplicateByTheLastIdItReads) {
    struct Case {
        const char* secondIds;  // the "id" items of the second event; the first has id 7
        std::vector<int32_t> listed;
        int32_t nine;  // the event found under id 9: its place in the list, or -1 for none
    };
    for (const Case& c : std::initializer_list<Case>{
             {"id = 7 id = 9", {7, 9}, 1},
             {"id = 9 id = 7", {7}, -1},
             {"id = 9", {7, 9}, 1},
         }) {
        WriteTestFile("events/a.txt", Event(7) + "country_event = { " + c.secondIds +
                                          " title = T desc = D option = { name = O } }\n");
        GetEventManager().LoadEvents();
        const CList<CEvent*>& events = GetEventManager().GetCountryEvents();
        EXPECT_EQ(Ids(events), c.listed) << c.secondIds;
        EXPECT_EQ(CReferenceObject::FindById(EVENT_ID_TYPE, 7), events.GetHead()->value) << c.secondIds;
        EXPECT_EQ(CReferenceObject::FindById(EVENT_ID_TYPE, 9), c.nine < 0 ? nullptr : events.GetNodeAt(c.nine)->value)
            << c.secondIds;
        GetEventManager().Clear();
    }
}

namespace {

// The sample events, loaded with the sample world.
class SampleEvents : public CTriggerWorld {};

}  // namespace

TEST_F(SampleEvents, LoadWithTheWorldWithoutAnErrorLine) {
    const CLogRecorder& log = s_world->GetLog();
    EXPECT_EQ(Lines(log, LOG_ERROR), std::vector<std::string>());
    EXPECT_EQ(Lines(log, LOG_OSTREL_ERROR), std::vector<std::string>());
    for (const char* line : {"Events loaded events\\aldmark.txt' #11", "Events loaded events\\borders.txt' #3",
                             "Events loaded events\\trade.txt' #4", "Events loaded events\\verdania.txt' #2"})
        EXPECT_TRUE(log.Contains(LOG_SETUP, line)) << line;
    const CEventManager& manager = GetEventManager();
    EXPECT_EQ(Ids(manager.GetProvinceEvents()), (std::vector<int32_t>{1001, 1002, 1003, 1302, 1104}));
    EXPECT_EQ(Ids(manager.GetCountryEvents()),
              (std::vector<int32_t>{1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1301, 1303, 1101, 1102, 1103, 1201,
                                    1202}));
    // The discovery of Verdania holds for Valdoria from 1440 and fires the event that only it fires.
    const auto* discovery = dynamic_cast<const CEvent*>(CReferenceObject::FindById(EVENT_ID_TYPE, 1201));
    const auto* settlers = dynamic_cast<const CEvent*>(CReferenceObject::FindById(EVENT_ID_TYPE, 1202));
    ASSERT_NE(discovery, nullptr);
    ASSERT_NE(settlers, nullptr);
    // The event passes put the game's date into the scope ("year" reads it): before 1440 and from it.
    CEventScope valdoria(Tag("VAL")), merrow(Tag("MER"));
    CZAMDate date;
    date.FromString("1439.1.1");
    valdoria.SetDate(date);
    merrow.SetDate(date);
    EXPECT_FALSE(discovery->IsTriggered(valdoria));
    date.FromString("1440.1.1");
    valdoria.SetDate(date);
    merrow.SetDate(date);
    EXPECT_TRUE(discovery->IsTriggered(valdoria));
    EXPECT_FALSE(discovery->IsTriggered(merrow));
    EXPECT_FALSE(discovery->IsTriggeredOnly());
    EXPECT_TRUE(settlers->IsTriggeredOnly());
    EXPECT_GT(discovery->GetChance(valdoria, 2), 0.0f);
    EXPECT_LT(discovery->GetChance(valdoria, 2), 0.001f);
    EXPECT_EQ(settlers->GetOption(0).GetAIWeight(valdoria), 75.0f);
    // Every option describes itself in a scope of the world, every text and parameter localised.
    CEventScope valmont(Tag("VAL"), 1);
    for (const CList<CEvent*>* list : {&manager.GetCountryEvents(), &manager.GetProvinceEvents()}) {
        for (const CEvent* event : *list) {
            EXPECT_GT(event->GetOptionCount(), 0) << event->GetId();
            for (int32_t i = 0; i < event->GetOptionCount(); ++i) {
                for (CEventScope* scope : {&valdoria, &valmont}) {
                    const std::string description = event->GetOptionDescription(*scope, i);
                    EXPECT_EQ(description.find("NO_TEXT_FOR_KEY"), std::string::npos) << event->GetId() << description;
                    EXPECT_EQ(description.find("_EFFECT"), std::string::npos) << event->GetId() << description;
                }
            }
        }
    }
    // The veterans' general and the claim's core describe themselves (Valdoria of this world prefers
    // no unit type, so the regiment does not).
    for (const auto& [id, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {1010, "A new general of power 20 joins our army\n"}, {1011, "We gain a core on Lisca\n"}}) {
        const auto* event = dynamic_cast<const CEvent*>(CReferenceObject::FindById(EVENT_ID_TYPE, id));
        ASSERT_NE(event, nullptr) << id;
        EXPECT_EQ(event->GetOptionDescription(valdoria, 0), text) << id;
    }
    // The solar jubilee's offer of money describes the money and the step of stability.
    const auto* jubilee = dynamic_cast<const CEvent*>(CReferenceObject::FindById(EVENT_ID_TYPE, 1004));
    ASSERT_NE(jubilee, nullptr);
    EXPECT_EQ(jubilee->GetOptionDescription(valdoria, 1), "We gain 100.00 ducats.\nStability changes by 1.\n");
}

TEST_F(SampleEvents, WithTheSampleModOnlyItsFileIsRead) {
    ASSERT_TRUE(GetDirectorySettings().LoadMod("kestrel_rising"));
    CLogRecorder log;
    CEventManager manager;
    manager.LoadEvents();
    GetDirectorySettings().LoadMod("");
    EXPECT_EQ(Lines(log, LOG_SETUP),
              std::vector<std::string>{"Events loaded mod\\kestrel_rising\\events\\kestrel_rising.txt' #1"});
    EXPECT_EQ(Lines(log, LOG_ERROR), std::vector<std::string>());
    EXPECT_EQ(Ids(manager.GetCountryEvents()), std::vector<int32_t>{2001});
    EXPECT_TRUE(manager.GetProvinceEvents().IsEmpty());
}

