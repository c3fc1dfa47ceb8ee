// The history database on the test map (tests/fixtures/map: land provinces 1 to 4) with the countries
// AAA and BBB: the file lists under the mod modes, the loader's log lines, replay, the hand-over to a
// starting game under the game-play options, and what a game records afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/directorysettings.h"
#include "definitions/monarch.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/battleresult.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "history/countrychanges.h"
#include "history/diplomatichistory.h"
#include "history/historydatabase.h"
#include "history/historyentry.h"
#include "history/provincehistory.h"
#include "history/warhistory.h"
#include "historytestsupport.h"
#include "id/id.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "military/leader.h"
#include "persist/keywordids.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

using namespace history_test;

namespace {

// Runs the process-wide history database against a throw-away data folder. A test writes history
// files by relative path, calls LoadHistory or ResetHistoryForNewGame, replays or hands over, then
// checks the database, the live objects and the recorded log lines. The map, countries, game state
// and directory settings are globals too, so SetUp builds them for a test and TearDown takes them
// down again.
class HistoryDatabase : public testing::Test {
protected:
    // The order matters: the folder is entered before the copy, because "map" is a relative path,
    // and the copy comes before CreateMap, which needs those files. AAA is added first and so is
    // country 1, the index the tests pass to GetCountry and GetCountryHistory.
    void SetUp() override {
        CModifierDefinition::CreateDefinitions();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        InitIdRegistry(0, 0);
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
        // A fatal assertion in SetUp makes googletest skip the test body, so no test runs without
        // a map.
        ASSERT_NE(CreateMap(nullptr), nullptr);
        for (const char* code : {"AAA", "BBB"}) CCountryDatabase::GetInstance().AddCountry(code);
    }

    // The province histories are reset while the map still exists, since GetMap() is the way to
    // reach them; the loop therefore has to stay above DestroyMap. The null system interface goes
    // in last, after the other teardown calls have run under the POSIX one.
    void TearDown() override {
        DestroyHistoryDatabase();
        GetDirectorySettings().LoadMod("");
        for (int32_t id = 0; id < GetMap()->GetProvinceCount(); ++id) GetMap()->GetProvince(id)->GetHistory().Reset();
        DestroyMap();
        DestroyCurrentGameState();
        CCountryDatabase::GetInstance().Clear();
        DeleteRegisteredAdvisors();
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
    }

    // A mod "testmod" that replaces (1) or extends (2) the history folder.
    static void UseMod(int32_t mode) {
        // Any mode other than 1 writes "extend". The description lies beside the mod's folder, as
        // mod/testmod.mod, while the mod's files go below mod/testmod. Call this before
        // LoadHistory, which takes its file lists from the settings loaded here.
        WriteTestFile("mod/testmod.mod",
                      std::string("name = \"Test\"\n") + (mode == 1 ? "replace" : "extend") + " = history\n");
        // The assertion leaves this helper but not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(GetDirectorySettings().LoadMod("testmod"));
    }

    // The base-tax values of a province's database history, in order.
    static std::vector<int32_t> Values(int32_t id) {
        // An undated change is a direct child and gives its own value; a dated entry is a
        // container and gives the values of its changes. Types are not checked, so the result
        // means base tax just where the files hold nothing else. Values come in thousandths:
        // "base_tax = 3" followed by "1450.1.1 = { base_tax = 4 }" gives 3000, 4000.
        std::vector<int32_t> values;
        for (const auto& child : GetHistoryDatabase().GetProvinceHistory(id)->GetEntries()) {
            if (child->GetEntries().empty()) values.push_back(child->GetValue());
            for (const auto& change : child->GetEntries()) values.push_back(change->GetValue());
        }
        return values;
    }

    // Destroyed with the fixture object, which is after TearDown, so the folder outlasts the map
    // and the history database.
    CTempFolder m_folder;
};

// Two files count as the same when their names match without regard to case. For province 1 the
// mod's "1 - abc.txt" hides the game's "1 - ABC.txt", leaving the single value 2000. For province
// 2 the names differ, so both are read, the game's first, and their entries add up under one head.
TEST_F(HistoryDatabase, AnExtendingModWinsByNameAndIsReadAfterTheGame) {
    UseMod(2);
    WriteTestFile("history/Provinces/1 - ABC.txt", "base_tax = 1\n");
    WriteTestFile("mod/testmod/history/Provinces/1 - abc.txt", "base_tax = 2\n");
    WriteTestFile("history/Provinces/2 - x.txt", "base_tax = 3\n");
    WriteTestFile("mod/testmod/history/Provinces/2 - y.txt", "1450.1.1 = { base_tax = 4 }\n");
    // These three names belong to no usable province: 0, no number at all, and 99, which is beyond
    // the small test map. They still appear in the file list below, but get no "History loaded"
    // line.
    WriteTestFile("history/Provinces/0 - z.txt", "base_tax = 5\n");
    WriteTestFile("history/Provinces/Lonely.txt", "base_tax = 5\n");
    WriteTestFile("history/Provinces/99 - far.txt", "base_tax = 5\n");
    WriteTestFile("history/Countries/AAA - Aland.txt", "\n");
    WriteTestFile("history/Countries/XXX.txt", "\n");
    WriteTestFile("history/Countries/QQQ - nobody.txt", "\n");
    CLogRecorder log;
    GetHistoryDatabase().LoadHistory();
    EXPECT_EQ(Values(1), std::vector<int32_t>{2000});
    EXPECT_EQ(Values(2), (std::vector<int32_t>{3000, 4000}));
    EXPECT_EQ(ListHistoryFiles("Provinces"),
              (std::vector<std::string>{"history\\Provinces\\0 - z.txt", "history\\Provinces\\2 - x.txt",
                                        "history\\Provinces\\99 - far.txt", "history\\Provinces\\Lonely.txt",
                                        "mod\\testmod\\history\\Provinces\\1 - abc.txt",
                                        "mod\\testmod\\history\\Provinces\\2 - y.txt"}));
    // The number at the end is the size of the province's head after the file, not what the file
    // itself added. The game's file brings province 2 to 1 and the mod's file adds one dated
    // entry, so its line says 2.
    EXPECT_EQ(log.Lines(LOG_SETUP),
              (std::vector<std::string>{
                  "History loaded for #2 filename = history\\Provinces\\2 - x.txt entires = 1\n",
                  "History loaded for #1 filename = mod\\testmod\\history\\Provinces\\1 - abc.txt entires = 1\n",
                  "History loaded for #2 filename = mod\\testmod\\history\\Provinces\\2 - y.txt entires = 2\n",
                  "History loaded for #AAA filename = history\\Countries\\AAA - Aland.txt entires = 0\n",
              }));
    const std::vector<std::string> errors = log.Lines(LOG_ERROR);
    // Counting instead of searching also catches a file that is reported twice.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unknown history file in country database - history\\Countries\\QQQ - nobody.txt\n"), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unknown history file in country database - history\\Countries\\XXX.txt\n"), 1);
    // AAA's file holds nothing either: both countries are reported.
    EXPECT_TRUE(log.Contains(LOG_ERROR, "AAA - "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "BBB - "));
    EXPECT_TRUE(log.Contains(LOG_ERROR, " is missing a history file."));
}

// Read as a path, the first name climbs three steps from "1 - a": to Provinces, to history, and to
// the test folder, where "1 - outside.txt" lies. Had it been followed, province 1 would hold 9000.
// The names are refused one by one, so the ordinary file beside them still loads, and the file
// list leaves the refused ones out.
TEST_F(HistoryDatabase, AFileNameThatWouldLeaveItsFolderIsRefused) {
    // On this system a backslash is a letter of a file name, but the data paths take it as a separator:
    // these names would reach files outside their sub-folder.
    WriteTestFile("1 - outside.txt", "base_tax = 9\n");
    WriteTestFile("AAA - outside.txt", "capital = 3\n");
    WriteTestFile("history/Provinces/2 - b.txt", "base_tax = 2\n");
    // An ofstream does not create folders, and no file has been written to Countries yet in this
    // test.
    std::filesystem::create_directories("history/Countries");
    for (const char* name : {"history/Provinces/1 - a\\..\\..\\..\\1 - outside.txt",
                             "history/Countries/AAA\\..\\..\\..\\AAA - outside.txt"})
        std::ofstream(name) << "capital = 3\n";
    CLogRecorder log;
    GetHistoryDatabase().LoadHistory();
    EXPECT_TRUE(Values(1).empty());
    EXPECT_EQ(Values(2), std::vector<int32_t>{2000});
    EXPECT_TRUE(GetHistoryDatabase().GetCountryHistory(1)->GetEntries().empty());
    EXPECT_EQ(ListHistoryFiles("Provinces"), std::vector<std::string>{"history\\Provinces\\2 - b.txt"});
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Data file name \"1 - a\\..\\..\\..\\1 - outside.txt\" in history\\Provinces "
                                        "holds a path separator: not read"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Data file name \"AAA\\..\\..\\..\\AAA - outside.txt\" in history\\Countries "
                                        "holds a path separator: not read"));
}

// Replacing works on the whole folder and not by file name: the game's file for province 1 is
// ignored although the mod has none for that province.
TEST_F(HistoryDatabase, AReplacingModReadsItsOwnFilesOnly) {
    UseMod(1);
    WriteTestFile("history/Provinces/1 - a.txt", "base_tax = 1\n");
    WriteTestFile("mod/testmod/history/Provinces/3 - c.txt", "base_tax = 3\n");
    GetHistoryDatabase().LoadHistory();
    EXPECT_TRUE(Values(1).empty());
    EXPECT_EQ(Values(3), std::vector<int32_t>{3000});
}

// The advisors go to the history of the province they name, sorted by date: Bea is read last but
// comes first, 1420 being before 1450. Location 999 is not on the map, so Far is filed nowhere and
// the log counts 2. The unknown "wizard" block is reported and reading goes on, or Bea after it
// would be lost.
TEST_F(HistoryDatabase, AdvisorsAreFiledByTheirLocationAndDate) {
    WriteTestFile("history/Advisors/court.txt",
                  "advisor = { name = \"Ada\" location = 2 date = \"1450.3.1\" skill = 3 }\n"
                  "advisor = { name = \"Far\" location = 999 date = \"1450.3.1\" skill = 3 }\n"
                  "wizard = { name = \"Odd\" }\n"
                  "advisor = { name = \"Bea\" location = 2 date = \"1420.1.1\" skill = 2 }\n");
    CLogRecorder log;
    GetHistoryDatabase().LoadHistory();
    const auto& children = GetHistoryDatabase().GetProvinceHistory(2)->GetEntries();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetDate().ToString(), "1420.1.1");
    EXPECT_EQ(children[1]->GetDate().ToString(), "1450.3.1");
    EXPECT_EQ(children[1]->GetType(), KEYWORD_ADVISOR);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Corrupt Advisor Table Entry - wizard in "));
    EXPECT_TRUE(log.Contains(LOG_SETUP, "History loaded 2 advisors from 'history\\Advisors\\court.txt' #2"));
}

TEST_F(HistoryDatabase, ExecutingLogsItsSpanAndEqualDatesDoNothing) {
    CLogRecorder log;
    GetHistoryDatabase().LoadHistory();
    // Equal dates span nothing, so not even the log line is written. MoveHistoryToDate relies on
    // the same rule when it is called twice with one date.
    GetHistoryDatabase().ExecuteHistory(Date("1453.5.30"), Date("1453.5.30"));
    EXPECT_TRUE(log.Lines(LOG_GAME).empty());
    GetHistoryDatabase().ExecuteHistory(Date("1453.5.30"), Date("1500.1.1"));
    EXPECT_EQ(log.Lines(LOG_GAME), std::vector<std::string>{"Executing History from 1453.5.30 to  1500.1.1\n"});
}

// The dated and undated entries of a head whose changes are counter changes.
void FillCounters(CHistoryEntry& head, SCounterWorld& world, int32_t type) {
    // This change goes in before the first SetDate on the head, so it stays undated. It is always
    // a base-tax change whatever type the caller passes, which lets a test filter the dated
    // changes by type and still see this one pass.
    auto undated = std::make_shared<CCounterChange>(world, "base_tax", KEYWORD_BASE_TAX);
    undated->SetChangeValue(1);
    head.AddEntry(undated);
    for (const char* date : {"2.1.1", "2.1.2", "1453.5.30", "1500.1.1\n"}) {
        auto entry = std::make_shared<CCounterEntry>(world);
        auto change = std::make_shared<CCounterChange>(world, date, type);
        // The change is named after its date and its value is the year, so a line in world.applied
        // tells which entry ran: "+1453.5.30=1453" is the one of 1453.5.30.
        change->SetChangeValue(CZAMDate(std::string(date)).GetYear());
        entry->AddEntry(change);
        // The entry is given no date of its own; it is filed under the date the head holds when it
        // is added, so SetDate has to come before AddEntry.
        head.SetDate(Date(date));
        head.AddEntry(entry);
    }
}

// A replay leaves out its from date and includes its to date. That is why 2.1.1, the end of the
// first pass and the start of the second, is applied once, why 1453.5.30 is still reached, and why
// 1500.1.1 is not. The applied list is not cleared between the passes, so the second check shows
// the sum of both.
TEST_F(HistoryDatabase, TheStartUpReplayTakesTheUndatedStateFirst) {
    SCounterWorld world;
    GetHistoryDatabase().LoadHistory();
    FillCounters(*GetHistoryDatabase().GetProvinceHistory(1), world, KEYWORD_BASE_TAX);
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    GetHistoryDatabase().ExecuteHistory(NULL_DATE, BASE_HISTORY_END_DATE);
    // The undated change and the entry dated 2.1.1 are the undated state; 2.1.2 comes with the second pass.
    EXPECT_EQ(world.applied, (std::vector<std::string>{"+base_tax=1", "+2.1.1=2"}));
    GetHistoryDatabase().ExecuteHistory(BASE_HISTORY_END_DATE, GetCurrentGameState().GetCurrentDate());
    EXPECT_EQ(world.applied, (std::vector<std::string>{"+base_tax=1", "+2.1.1=2", "+2.1.2=2", "+1453.5.30=1453"}));
}

TEST_F(HistoryDatabase, TheHandOverListsTheAllowedEntriesUpToTheStartDate) {
    SCounterWorld world;
    GetHistoryDatabase().LoadHistory();
    CProvinceHistory& head = *GetHistoryDatabase().GetProvinceHistory(1);
    FillCounters(head, world, KEYWORD_ADVISOR);
    // The option has to be set before TransferToGame, which filters the entries by it.
    GetCurrentGameState().GetGamePlaySettings().SetSetting(1, 1);
    GetHistoryDatabase().TransferToGame(DEFAULT_START_DATE);
    // Every dated entry holds an advisor change: under option 1 only the undated change passes.
    const auto& live = GetMap()->GetProvince(1)->GetHistory().GetEntries();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->GetType(), KEYWORD_BASE_TAX);
    // The daily pass applies the day's advisors from the database instead.
    GetHistoryDatabase().ApplyHistoricalDay(Date("1453.5.30"));
    // The list holds this one line, so the hand-over itself applied nothing: it passes entries to
    // the live history and leaves the state alone.
    EXPECT_EQ(world.applied, std::vector<std::string>{"+1453.5.30=1453"});
}

// The files of "Diplomacy" are read into the diplomatic history, which the replay applies to the
// game's diplomacy and which hands its changes up to the start date to the game.
TEST_F(HistoryDatabase, TheDiplomaticHistoryIsReadReplayedAndHandedOver) {
    WriteTestFile("history/Diplomacy/a.txt", "alliance = { first = AAA second = BBB start_date = 1440.1.1 end_date = 1460.1.1 }\n"
                                             "royal_marriage = { first = BBB second = AAA start_date = 1470.1.1 }\n");
    GetHistoryDatabase().LoadHistory();
    // The alliance gives two changes, its start in 1440 and its end in 1460; the marriage has no
    // end date and gives one. At the start date of 1453.5.30 just the first of the three has come
    // due, hence one relation and one entry handed over below.
    ASSERT_EQ(GetHistoryDatabase().GetDiplomaticHistory().GetEntries().size(), 3u);
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    ReplayHistoryToCurrentDate();
    const CCountry& aaa = *CCountryDatabase::GetInstance().GetCountry(1);
    EXPECT_TRUE(aaa.GetRelation(CCountryDatabase::GetInstance().FindTag("BBB")).IsAllied());
    EXPECT_EQ(GetCurrentGameState().GetDiplomacy().GetRelations().size(), 1u);
    GetHistoryDatabase().TransferToGame(DEFAULT_START_DATE);
    const auto& live = GetCurrentGameState().GetDiplomacy().GetHistory().GetEntries();
    ASSERT_EQ(live.size(), 1u);
    // This compares pointers: the game lists the very entry of the database, not a copy of it.
    EXPECT_EQ(live[0], GetHistoryDatabase().GetDiplomaticHistory().GetEntries()[0]);
    GetCurrentGameState().Reset();
    EXPECT_TRUE(GetCurrentGameState().GetDiplomacy().GetHistory().GetEntries().empty());
}

// The names of the battles the war counts, in order.
std::vector<std::string> BattleNames(const CWar& war) {
    std::vector<std::string> names;
    for (const CBattleResult* battle : war.GetBattles()) names.push_back(battle->GetName());
    return names;
}

TEST_F(HistoryDatabase, WarFilesAreReadReplayedAndHandedOverWithoutTheirFuture) {
    const std::string battle = "battle = { name = \"%\" location = 1 result = win attacker = { infantry = 1000 losses = 10 } "
                               "defender = { infantry = 1000 losses = 10 } }";
    // The template is copied before the name replaces the one character '%', so it can be used
    // again for the next battle.
    const auto named = [&battle](const char* name) { return std::string(battle).replace(battle.find('%'), 1, name); };
    // The tag is in lower case and quoted on purpose of the check below: it must still resolve to
    // AAA, as the unquoted BBB does to its country.
    WriteTestFile("history/Wars/a.txt", "name = \"First\"\n1440.1.1 = { add_attacker = \"aaa\" add_defender = BBB " +
                                            named("One") + " }\n1460.1.1 = { " + named("Two") + " }\n");
    WriteTestFile("history/Wars/b.txt", "name = \"Second\"\n1420.1.1 = { add_attacker = BBB add_defender = AAA }\n"
                                        "1430.1.1 = { rem_attacker = BBB rem_defender = AAA }\n");
    GetHistoryDatabase().LoadHistory();
    // The countries have no history files: what is logged from here on is the wars'.
    CLogRecorder log;
    const CHistoryDatabase& history = GetHistoryDatabase();
    // Loading makes every war inactive; the replay moves it to the active list. The wars stand in
    // file order, a.txt first. The two references are to the wars themselves and not to places in
    // the list, so they stay good while replays move the wars about.
    ASSERT_EQ(history.GetInactiveWars().size(), 2u);
    CWar& first = *history.GetInactiveWars()[0];
    CWar& second = *history.GetInactiveWars()[1];
    ASSERT_EQ(first.GetHistory().GetEntries().size(), 3u);
    EXPECT_EQ(first.GetHistory().GetEntries()[0]->GetType(), KEYWORD_NAME);
    // The war-history head lists every war's entries, in date order.
    std::vector<std::string> dates;
    for (const auto& child : history.GetWarHistoryHead().GetEntries()) dates.push_back(child->GetDate().ToString());
    // The two entries of 1.1.1 are the undated names. That date lies within the first pass of a
    // start-up replay, so both wars are named before any side joins.
    EXPECT_EQ(dates, (std::vector<std::string>{"1.1.1", "1.1.1", "1420.1.1", "1430.1.1", "1440.1.1", "1460.1.1"}));
    for (const auto& child : first.GetHistory().GetEntries()) {
        const auto& listed = history.GetWarHistoryHead().GetEntries();
        // The search compares pointers, so the war and the head must share the same entry objects.
        EXPECT_NE(std::find(listed.begin(), listed.end(), child), listed.end());
    }
    const CCountryTag aaa = CCountryDatabase::GetInstance().FindTag("AAA");
    const CCountryTag bbb = CCountryDatabase::GetInstance().FindTag("BBB");
    const CCountry& aaaCountry = *aaa.GetCountry();

    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    ReplayHistoryToCurrentDate();
    EXPECT_EQ(first.GetName(), "First");
    EXPECT_EQ(second.GetName(), "Second");
    // Second lost both its sides in 1430 and is inactive again by 1453.5.30; First began in 1440
    // and is still being fought.
    ASSERT_EQ(history.GetActiveWars().size(), 1u);
    EXPECT_EQ(history.GetActiveWars()[0].get(), &first);
    EXPECT_EQ(first.GetAttackers(), std::vector<CCountryTag>{aaa});
    EXPECT_EQ(aaaCountry.GetRelation(bbb).GetWar(), &first);
    // Replayed, a battle counts for nothing: the battles come from the history at the start.
    EXPECT_TRUE(first.GetBattles().empty());

    // Back before the first war's start and forward again.
    MoveHistoryToDate(CZAMDate(std::string("1435.1.1")));
    EXPECT_TRUE(history.GetActiveWars().empty());
    EXPECT_TRUE(first.GetAttackers().empty());
    EXPECT_FALSE(aaaCountry.GetRelation(bbb).IsAtWar());
    MoveHistoryToDate(DEFAULT_START_DATE);
    ASSERT_EQ(history.GetActiveWars().size(), 1u);
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << log.Lines(LOG_ERROR).front();

    GetHistoryDatabase().TransferToGame(DEFAULT_START_DATE);
    const CCurrentGameState& game = GetCurrentGameState();
    ASSERT_EQ(game.GetActiveWars().GetCount(), 1);
    EXPECT_EQ(game.GetActiveWars().GetHead()->value, &first);
    ASSERT_EQ(game.GetPreviousWars().GetCount(), 1);
    EXPECT_EQ(game.GetPreviousWars().GetHead()->value, &second);
    // The later battle has left the war and the war-history head; the earlier one counts.
    EXPECT_EQ(first.GetHistory().GetEntries().size(), 2u);
    EXPECT_EQ(BattleNames(first), std::vector<std::string>{"One"});
    EXPECT_EQ(history.GetWarHistoryHead().GetEntries().back()->GetDate(), CZAMDate(std::string("1440.1.1")));
    // The undated name, filed under 1.1.1, does not count as the start of a war; its first dated
    // block does.
    EXPECT_EQ(first.GetStartDate(), CZAMDate(std::string("1440.1.1")));
    EXPECT_EQ(second.GetStartDate(), CZAMDate(std::string("1420.1.1")));
    // Resetting the game also empties the war lists of the history database, so first and second
    // are not used after this.
    GetCurrentGameState().Reset();
    EXPECT_TRUE(history.GetActiveWars().empty());
    EXPECT_TRUE(history.GetInactiveWars().empty());
}

// The text holds just the new name, so the change has to take note of the old one when it is
// applied forward and give it back when the dates run the other way.
TEST_F(HistoryDatabase, ANameChangeReplayedBackRestoresTheNameBefore) {
    for (const char* before : {"", "Old"}) {
        auto war = std::make_shared<CWar>();
        war->SetName(before);
        ReadFromText(war->GetHistory(), "name = \"New\"\n");
        war->GetHistory().ApplyBetween(NULL_DATE, BASE_HISTORY_END_DATE);
        EXPECT_EQ(war->GetName(), "New");
        war->GetHistory().ApplyBetween(BASE_HISTORY_END_DATE, NULL_DATE);
        EXPECT_EQ(war->GetName(), before);
    }
}

TEST_F(HistoryDatabase, TheWarFactoryLogsWhatItCannotResolveAndSkipsWhatItDoesNotTake) {
    // The field changes is how many changes the 1450.1.1 block keeps. An unknown tag or a battle
    // without a location is logged, yet its change is kept. An unknown key is dropped with its
    // whole block and without a log line, so the add_attacker inside foo does not count.
    struct Case {
        const char* text;
        size_t changes;
        std::vector<std::string> errors;
    };
    for (const Case& c : {Case{"add_attacker = XYZ", 1, {"Unknown countrytag for XYZ add_attacker in Known\n"}},
                          Case{"rem_defender = \"XXX\"", 1, {"Unknown countrytag for XXX rem_defender in Known\n"}},
                          Case{"battle = { name = \"Nowhere\" }", 1, {"Battleresult missing location for Nowhere\n"}},
                          Case{"battle = { name = \"Ford\" location = 2 }", 1, {}},
                          Case{"foo = { name = \"Z\" add_attacker = AAA } bar = 3", 0, {}}}) {
        auto war = std::make_shared<CWar>();
        // The war is named before the text is read, because the tag errors end with the war's
        // name.
        war->SetName("Known");
        CLogRecorder log;
        ReadFromText(war->GetHistory(), std::string("1450.1.1 = { ") + c.text + " }");
        const auto& entries = war->GetHistory().GetEntries();
        // When nothing in the block is taken the history may have no entry at all, so the list is
        // checked before its first element is used.
        EXPECT_EQ(entries.empty() ? 0u : entries[0]->GetEntries().size(), c.changes) << c.text;
        EXPECT_EQ(log.Lines(LOG_ERROR), c.errors) << c.text;
    }
}

TEST_F(HistoryDatabase, AChangeRecordedOnTheStartDateLeavesTheDatabaseUntouched) {
    SCounterWorld world;
    GetHistoryDatabase().LoadHistory();
    CHistoryEntry& head = *GetHistoryDatabase().GetCountryHistory(1);
    FillCounters(head, world, KEYWORD_BASE_TAX);
    GetHistoryDatabase().TransferToGame(DEFAULT_START_DATE);
    CCountry& country = *CCountryDatabase::GetInstance().GetCountry(1);
    // Of the five entries filled in, the undated one, 2.1.1, 2.1.2 and 1453.5.30 are handed over;
    // 1500.1.1 is after the start date.
    ASSERT_EQ(country.GetHistory().GetEntries().size(), 4u);
    // The country takes ownership of the change. This first call opens a new entry for the date,
    // and the second call adds to that entry. Since the handed-over entries are shared with the
    // database, adding to one of them would change the database too.
    country.AddHistoryEntry(std::make_unique<CCounterChange>(world, "x", KEYWORD_BASE_TAX), DEFAULT_START_DATE);
    country.AddHistoryEntry(std::make_unique<CCounterChange>(world, "y", KEYWORD_BASE_TAX), DEFAULT_START_DATE);
    // The handed-over entry of the start date keeps its one change; the game's own entry takes both.
    EXPECT_EQ(head.GetEntries()[3]->GetEntries().size(), 1u);
    ASSERT_EQ(country.GetHistory().GetEntries().size(), 5u);
    EXPECT_EQ(country.GetHistory().GetEntries()[4]->GetEntries().size(), 2u);
    // Clearing the database leaves the live history whole.
    GetHistoryDatabase().Clear();
    // The entry was shared by both histories, so the live one keeps it alive after Clear. The
    // reference head is no longer used by then.
    EXPECT_EQ(country.GetHistory().GetEntries()[3]->GetEntries()[0]->GetValue(), 1453);
}

}  // namespace

namespace {

TEST_F(HistoryDatabase, ANewGameReplaysToTheDefaultStartAndTheSetUpMovesOnFromThere) {
    WriteTestFile("history/Provinces/1 - a.txt", "base_tax = 1\n1460.1.1 = { base_tax = 2 }\n");
    // A date far from the default start shows that the reset does not go on from the current date:
    // its replay begins at -1.1.1 again.
    GetCurrentGameState().SetCurrentDate(Date("1600.1.1"));
    CLogRecorder log;
    ResetHistoryForNewGame();
    EXPECT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1453.5.30");
    // The reset has read the files itself. The value of 1460 is listed although the replay stops
    // in 1453, because the database holds the entries of later dates too.
    EXPECT_EQ(Values(1), (std::vector<int32_t>{1000, 2000}));
    MoveHistoryToDate(Date("1500.1.1"));
    // The repeated call covers no time and must log nothing, which leaves three lines in the log.
    MoveHistoryToDate(Date("1500.1.1"));
    EXPECT_EQ(GetCurrentGameState().GetCurrentDate().ToString(), "1500.1.1");
    EXPECT_EQ(log.Lines(LOG_GAME), (std::vector<std::string>{"Executing History from -1.1.1 to  2.1.1\n",
                                                             "Executing History from 2.1.1 to  1453.5.30\n",
                                                             "Executing History from 1453.5.30 to  1500.1.1\n"}));
}

// The history is loaded and replayed twice, and the country is compared by address with the
// objects of the second load. A ruler or leader left from the first would show as a wrong pointer
// or as an extra one in the lists.
TEST_F(HistoryDatabase, ANewGameLetsGoOfTheRulersAndLeadersOfTheLastReplay) {
    WriteTestFile("history/Countries/AAA - Aland.txt",
                  "monarch = { name = \"Aldric\" leader = { name = \"Aldric\" death_date = 1470.1.1 } }\n"
                  "leader = { name = \"Joren\" death_date = 1460.1.1 }\n"
                  "1450.1.1 = { monarch = { name = \"Berin\" } }\n");
    GetHistoryDatabase().LoadHistory();
    GetCurrentGameState().SetCurrentDate(DEFAULT_START_DATE);
    ReplayHistoryToCurrentDate();
    // The rulers and leaders of the first replay go with the database that the new game clears: the
    // country must hold none of them when the new database replays.
    ResetHistoryForNewGame();
    const CCountry& country = *CCountryDatabase::GetInstance().GetCountry(1);
    // Fetched after the reset, since the entries of the first load went when the database was
    // cleared.
    const auto& head = GetHistoryDatabase().GetCountryHistory(1)->GetEntries();
    ASSERT_EQ(head.size(), 3u);
    // A dynamic_cast to a reference throws if the entry is of another kind, so a wrong order of
    // entries fails the test here instead of being misread.
    const auto& first = dynamic_cast<const CMonarchChange&>(*head[0]).GetMonarch();
    const auto& second = dynamic_cast<const CMonarchChange&>(*head[2]->GetEntries()[0]).GetMonarch();
    EXPECT_EQ(&country.GetMonarch(), &second);
    EXPECT_EQ(country.GetPreviousMonarchs(), std::vector<CMonarch*>{const_cast<CMonarch*>(&first)});
    // Joren's death in 1460 is after the default start, so he still serves. Aldric's own leader is
    // not listed, although his death date of 1470 is later still, Berin having followed Aldric in
    // 1450.
    EXPECT_EQ(country.GetLeaders(), std::vector<const CLeader*>{dynamic_cast<const CLeaderChange&>(*head[1]).GetLeader()});
}

}  // namespace
