// Advisor pools: the monthly top-up and where new advisors arrive, deaths, pruning, redistribution,
// the arrival messages, the history change that holds an advisor, and the saved form.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "advisorworld.h"
#include "application/headlessgame.h"
#include "definitions/monarch.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "definitionstestsupport.h"
#include "history/provincehistory.h"
#include "logrecorder.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
// Fixture over CAdvisorWorld for two questions: which countries share a technology group, and
// which of them own land. The tests number pools by group index: 0 is the null group, 1 western, 2
// eastern.
class AdvisorPool : public CAdvisorWorld {
protected:
    // AAA and BBB western with land, CCC eastern without.
    void SetUpGroups() {
        // The last argument of Own is base tax in thousandths, so 2000 stands for 2.000. Country 3
        // gets no province, which leaves eastern as a group with a member but nowhere for an
        // advisor to arrive.
        Country(1).SetTechnologyGroup(Group("western"));
        Country(2).SetTechnologyGroup(Group("western"));
        Country(3).SetTechnologyGroup(Group("eastern"));
        Own(1, 1, 2000);
        Own(2, 2, 500);
    }

    // The advisor changes of a province's history, oldest first.
    static std::vector<CAdvisorChange*> AdvisorChanges(const CProvince& province) {
        // The pointers are borrowed from the history's entries, so they are good only while that
        // history keeps them. The cast gives null for other kinds of change, which are skipped.
        std::vector<CAdvisorChange*> changes;
        for (const auto& entry : province.GetHistory().GetEntries())
            for (const auto& change : entry->GetEntries())
                if (auto* advisorChange = dynamic_cast<CAdvisorChange*>(change.get())) changes.push_back(advisorChange);
        return changes;
    }
};

// Handed both to the search for a call count and to the start of the generator; the two must agree
// or the draw found is not the draw made.
constexpr int32_t BaseSeed = 1517;
}  // namespace

TEST_F(AdvisorPool, AMonthFillsEachRealGroupToItsTarget) {
    SetUpGroups();
    CLogRecorder log;
    Pools().MonthlyUpdate();
    // Western: 3 + 3 for each of its two countries with land.
    const std::vector<const CAdvisor*> western = PoolOf(1);
    ASSERT_EQ(western.size(), 9u);
    for (const CAdvisor* advisor : western) {
        EXPECT_TRUE(advisor->GetLocation() == 1 || advisor->GetLocation() == 2) << advisor->GetLocation();
        EXPECT_EQ(advisor->GetObjectId().type, CAdvisor::IdType);
        EXPECT_EQ(advisor->GetDate(), GetCurrentGameState().GetCurrentDate());
    }
    // Each arrival is also written to the history of its province, so the changes of both
    // provinces together match the pool's nine advisors.
    EXPECT_EQ(AdvisorChanges(Province(1)).size() + AdvisorChanges(Province(2)).size(), 9u);
    // The null group is never filled; eastern owns no land: three places not found.
    EXPECT_TRUE(PoolOf(0).empty());
    EXPECT_TRUE(PoolOf(2).empty());
    // Lines are picked by their prefix, so other errors in the log do not disturb the count.
    // Eastern's target is 3 + 3 * 0 = 3, hence three failed places.
    std::vector<std::string> unable;
    for (const std::string& line : log.Lines(LOG_ERROR))
        if (line.find("Unable to find location for new advisor in ") == 0) unable.push_back(line);
    EXPECT_EQ(unable.size(), 3u);
    // Full now: the next month makes none, whoever is employed counts too.
    Country(1).GetAdvisors().AddTail(const_cast<CAdvisor*>(western[0]));
    // Taken from the pool but now employed by country 1: 8 waiting + 1 employed still makes the
    // target of 9. If employed advisors were not counted, the month would bring the pool back to
    // 9.
    Pools().RemoveAdvisor(*western[0]);
    Pools().MonthlyUpdate();
    EXPECT_EQ(PoolOf(1).size(), 8u);
}

TEST_F(AdvisorPool, TheGameClockRunsDeathsDailyForHistoricalAdvisorsAndTheTopUpMonthly) {
    SetUpGroups();
    CAdvisor& dying = MakeAdvisor(1);
    // A death date of today already counts as reached.
    dying.SetDeathDate(GetCurrentGameState().GetCurrentDate());
    Pools().AddAdvisor(dying);
    GetCurrentGameState().DailyPass();
    EXPECT_TRUE(Pools().IsInPool(dying));  // random deaths wait for the month
    // Setting 1 at value 1 turns historical advisors on, which moves the check of death dates from
    // the month to the day.
    Options().SetSetting(1, 1);
    GetCurrentGameState().DailyPass();
    EXPECT_FALSE(Pools().IsInPool(dying));
    Options().SetSetting(1, 0);
    // The pool is empty at this point, so the nine advisors all come from this monthly pass.
    GetCurrentGameState().MonthlyPass();
    EXPECT_EQ(PoolOf(1).size(), 9u);
}

TEST_F(AdvisorPool, HistoricalAdvisorsMakeNoneButStillMoveAndDie) {
    SetUpGroups();
    Options().SetSetting(1, 1);
    CAdvisor& unassigned = MakeAdvisor(1);
    CAdvisor& dead = MakeAdvisor(2);
    dead.SetDeathDate(GetCurrentGameState().GetCurrentDate());
    // Put straight into the null group's pool, because AddAdvisor would choose the pool by the
    // owner of province 1 and leave nothing to move.
    Pools().GetPoolOfGroup(0)->AddTail(&unassigned);  // arrived while province 1 had no owner
    Pools().AddAdvisor(dead);
    const int32_t calls = GetRandomCallCount();
    Pools().MonthlyUpdate();
    // One comparison covers three results: the waiting advisor moved over from pool 0, the dead
    // one is gone, and no new one was made.
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{&unassigned});
    EXPECT_TRUE(PoolOf(0).empty());
    // No draw may be used up here: one extra call would shift the results of later random events.
    EXPECT_EQ(GetRandomCallCount(), calls);
    EXPECT_TRUE(Posted().empty());  // a waiting advisor's death is not announced
}

TEST_F(AdvisorPool, WithoutAdvisorTypesTheMonthGoesOnAndSaysSoOnce) {
    SetUpGroups();
    CAdvisorTypeDatabase::Release();
    CLogRecorder log;
    const int32_t calls = GetRandomCallCount();
    Pools().MonthlyUpdate();  // western and eastern both miss advisors
    EXPECT_TRUE(PoolOf(1).empty());
    // An unchanged count means the missing types are noticed before a location is drawn.
    EXPECT_EQ(GetRandomCallCount(), calls);
    // The whole error list is compared, so eastern must not add its "Unable to find location"
    // lines either: the check for types comes before the search for a place.
    EXPECT_EQ(log.Lines(LOG_ERROR),
              std::vector<std::string>{"No advisor type to make new advisors of; the pools are not topped up\n"});
}

TEST_F(AdvisorPool, LocationsAreWeighedByWholeBaseTax) {
    SetUpGroups();
    // These calls replace the base tax from SetUpGroups. Fractions are cut, not rounded: 5.9
    // counts as 5 and 0.999 as 0, and the added 1 keeps a poor province in the draw.
    Own(1, 1, 5900);  // 1 + 5
    Own(2, 2, 999);   // 1 + 0
    const CAdvisorLocationTable table(Group("western").GetIndex());
    ASSERT_EQ(table.GetTotalWeight(), 7);
    struct Case { int32_t draw; int32_t province; };
    // The draw is taken modulo the total of 7: 0 to 5 fall to province 1 and 6 to province 2. So 7
    // wraps to 0, 13 to 6, and 32767 = 7 * 4681 to 0.
    for (const Case& c : {Case{0, 1}, Case{5, 1}, Case{6, 2}, Case{7, 1}, Case{13, 2}, Case{32767, 1}})
        EXPECT_EQ(table.Pick(c.draw)->GetId(), c.province) << c.draw;
    EXPECT_TRUE(CAdvisorLocationTable(Group("eastern").GetIndex()).IsEmpty());
    // One draw (caller 3) per pick; a group without land draws nothing.
    StartRandomAt(BaseSeed, FindRandomCallCount(BaseSeed, {6}, 7));
    SetRandomLogging(true);
    CLogRecorder log;
    // The generator was placed where the next draw modulo 7 gives 6, the single value that picks
    // province 2, so a wrong weight or an extra draw shows up here.
    EXPECT_EQ(Pools().PickLocation(Group("western"))->GetId(), 2);
    EXPECT_EQ(Pools().PickLocation(Group("eastern")), nullptr);
    const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
    // Two picks but one logged draw: the eastern pick returns null before it reaches the
    // generator.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("Random called from 3 ", 0), 0u) << draws[0];
}

TEST_F(AdvisorPool, PruningAtTheStartDropsOldAndDeadAdvisors) {
    SetUpGroups();
    CAdvisor& young = MakeAdvisor(1, "1421.3.5");
    CAdvisor& old = MakeAdvisor(1, "1420.1.1");  // 30 years: country define 1
    // Its date is later than that of the young advisor who stays, so age cannot be what removes
    // it; the death date is.
    CAdvisor& dead = MakeAdvisor(2, "1449.1.1");
    dead.SetDeathDate(CZAMDate(std::string("1450.3.3")));
    for (CAdvisor* advisor : {&young, &old, &dead}) Pools().AddAdvisor(*advisor);
    Pools().PruneAtStart();
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{&young});
    EXPECT_FALSE(Pools().IsInPool(old));
    // Historical advisors are never too old.
    Options().SetSetting(1, 1);
    // Pruning took the advisor out of the pool without destroying it, so the same object can be
    // added again.
    Pools().AddAdvisor(old);
    Pools().PruneAtStart();
    EXPECT_TRUE(Pools().IsInPool(old));
}

TEST_F(AdvisorPool, TheInGameScreenStartsThePoolsOfANewGame) {
    SetUpGroups();
    CAdvisor& old = MakeAdvisor(1, "1400.1.1");
    CAdvisor& unassigned = MakeAdvisor(2);
    // Both start in the null group's pool, so Init has to move them to a real group by itself.
    Pools().GetPoolOfGroup(0)->AddTail(&old);
    Pools().GetPoolOfGroup(0)->AddTail(&unassigned);
    CSession session(GetLocalSessionParameters());
    CHeadlessIdler screen(session);
    screen.Init();
    EXPECT_TRUE(PoolOf(0).empty());
    EXPECT_FALSE(Pools().IsInPool(old));
    // The unassigned advisor moved to its province's group before the countries were set up: the
    // province's owner then hired it as one of its first advisors (the first month brings others).
    EXPECT_FALSE(Pools().IsInPool(unassigned));
    const CList<CAdvisor*>& hired = Country(2).GetAdvisors();
    EXPECT_TRUE(std::find(hired.begin(), hired.end(), &unassigned) != hired.end());
}

TEST_F(AdvisorPool, AGroupReadAfterThePoolsWereMadeKeepsItsAdvisorsInPoolZero) {
    using database_test::ReaderOver;
    CTechnologyDatabase::Release();
    CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "groups = { western = 1.000 }\n"));
    // The game state is destroyed between the two reads so that the new pools are made while
    // western is the one real group known.
    DestroyCurrentGameState();
    SetToday("1450.3.4");
    GetCurrentGameState().SetupCountries();
    CTechnologyDatabase::Release();
    CTechnologyDatabase::GetInstance().Read(
        *ReaderOver("technology.txt", "groups = { western = 1.000 eastern = 1.000 }\n"));
    // The count stays at 2, indices 0 and 1, though the database now has eastern at index 2. Using
    // a group's index on the pools without a range check would run past the end.
    ASSERT_EQ(Pools().GetPoolCount(), 2);
    Country(3).SetTechnologyGroup(Group("eastern"));
    Own(3, 3);
    CAdvisor& advisor = MakeAdvisor(3);
    Pools().AddAdvisor(advisor);
    Pools().MonthlyUpdate();
    EXPECT_EQ(PoolOf(0), std::vector<const CAdvisor*>{&advisor});
    // A country whose group has no pool gets null, not pool 0, so callers of GetPool must test the
    // result.
    EXPECT_EQ(Pools().GetPool(Tag(3)), nullptr);
}

TEST_F(AdvisorPool, RemovalDuringAWalkOnlyMarks) {
    SetUpGroups();
    CAdvisor& first = MakeAdvisor(1);
    CAdvisor& second = MakeAdvisor(1);
    Pools().AddAdvisor(first);
    Pools().AddAdvisor(second);
    CAdvisorPool& pool = *Pools().GetPool(Tag(1));
    pool.Lock();
    Pools().RemoveAdvisor(first);
    // While the pool is locked the entry stays in the list, so a walk over it is not upset.
    // GetCount still includes the marked advisor; GetLiveCount and IsInPool do not.
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.GetLiveCount(), 1);
    EXPECT_FALSE(Pools().IsInPool(first));
    pool.PurgeRemoved();
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{&second});
}

TEST_F(AdvisorPool, ArrivalsAreToldToTheOwnerAndToPlayersOfTheGroup) {
    SetUpGroups();
    // Country 3 gets land here so that its silence below comes from its group and not from owning
    // nothing.
    Own(3, 3);
    CAdvisor& advisor = MakeAdvisor(1);
    // The STAT text is compared with the advisor's modifier, so that is brought up to date before
    // any message is built.
    advisor.UpdateModifier();
    struct Case { int32_t player; const char* type; int32_t firstTag; };
    for (const Case& c : {Case{1, "ADVISOR_ARRIVED_PROV", 1}, Case{2, "ADVISOR_ARRIVED_TECH", 2}, Case{3, "", 0},
                          Case{0, "", 0}}) {
        // Without this the messages of earlier cases would pile up and spoil the count.
        CMessageHandler::GetInstance().ClearPostedMessages();
        // Player 0 stands for a game without a player, given as an empty tag.
        GetCurrentGameState().SetPlayerTag(c.player ? Tag(c.player) : CCountryTag());
        Pools().AnnounceArrival(advisor);
        const std::vector<CMessage> posted = Posted();
        ASSERT_EQ(posted.size(), *c.type ? 1u : 0u) << c.player;
        if (posted.empty()) continue;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.type);
        // The first tag is the player's own: 2 for the group message, although country 1 owns the
        // province.
        EXPECT_EQ(posted[0].GetFirstTag(), Tag(c.firstTag));
        EXPECT_EQ(posted[0].GetProvinceId(), 1);
        EXPECT_EQ(posted[0].GetParameter("ADVISORNAME"), advisor.GetAdvisorName());
        EXPECT_EQ(posted[0].GetParameter("PROV"), Province(1).GetName());
    }
    CMessageHandler::GetInstance().ClearPostedMessages();
    GetCurrentGameState().SetPlayerTag(Tag(1));
    Pools().AnnounceArrival(advisor);
    const CMessage own = Posted().at(0);
    EXPECT_EQ(own.GetParameter("LVL"), "3");
    EXPECT_EQ(own.GetParameter("TYPE"), Type("trader").GetName());
    EXPECT_EQ(own.GetParameter("STAT"), advisor.GetModifier().GetValuesText());
}

TEST_F(AdvisorPool, AHistoryAdvisorJoinsThePoolOfItsLocationsOwner) {
    SetUpGroups();
    GetCurrentGameState().SetPlayerTag(Tag(2));
    ReadFromText(Province(2).GetHistory(),
                 "1449.5.1 = { advisor = { name = \"Tomas Veil\" type = soldier skill = 2 location = 2 "
                 "date = \"1449.5.1\" } }\nadvisor = 7\n");
    const std::vector<CAdvisorChange*> changes = AdvisorChanges(Province(2));
    // The bare "advisor = 7" is not a block and must not leave a change behind.
    ASSERT_EQ(changes.size(), 1u);
    CAdvisor* advisor = changes[0]->GetAdvisor();
    ASSERT_NE(advisor, nullptr);
    EXPECT_EQ(advisor->GetObjectId().type, CAdvisor::IdType);
    // Before the game starts (a replay) nobody is told.
    changes[0]->Apply(true);
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{advisor});
    EXPECT_TRUE(Posted().empty());
    // Applying with false undoes the change and takes the advisor out of the pool again.
    changes[0]->Apply(false);
    EXPECT_TRUE(PoolOf(1).empty());
    GetCurrentGameState().SetGameStarted(true);
    changes[0]->Apply(true);
    changes[0]->Apply(true);  // once in the pools only
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{advisor});
    // A repeated apply adds no second pool entry but does post its message again, hence two
    // messages for one advisor.
    ASSERT_EQ(Posted().size(), 2u);
    EXPECT_EQ(Posted()[0].GetType().GetTag(), "ADVISOR_ARRIVED_PROV");
}

TEST_F(AdvisorPool, SavedEntriesNamingNoAdvisorAreDropped) {
    SetUpGroups();
    CAdvisor& first = MakeAdvisor(1);
    CAdvisor& second = MakeAdvisor(2);
    // Gives the monarch the same number as the first advisor, so the entry "1 37" differs from a
    // good one in its type alone.
    CMonarch::SetIdCounter(1);
    CMonarch monarch;
    monarch.AssignUniqueId();  // (37, 1)
    CLogRecorder log;
    ReadFromText(Pools(), "western = { advisor = { id = 1 idtype = 39 } advisor = { id = 77 idtype = 39 }\n"
                          "            advisor = { id = 1 idtype = 37 } advisor = { id = 1 idtype = 39 } bogus = { 1 } }\n"
                          "nowhere = { advisor = { id = 2 idtype = 39 } }\n"
                          "eastern = { advisor = { id = 2 idtype = 39 } }\n");
    // The second "1 39" entry is a duplicate and is not added again; the unknown bogus block is
    // skipped and reading goes on.
    EXPECT_EQ(PoolOf(1), std::vector<const CAdvisor*>{&first});
    // The same advisor is also listed under "nowhere"; that block is dropped whole, so eastern is
    // what brings it in.
    EXPECT_EQ(PoolOf(2), std::vector<const CAdvisor*>{&second});
    EXPECT_TRUE(log.Contains(LOG_ERROR, "names no technology group"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Advisor pool entry 37 1 names no advisor"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Advisor pool entry 39 77 names no advisor"));
    // The monarch is a local object, so it leaves the id registry before it goes out of scope.
    monarch.Unregister();
}

TEST_F(AdvisorPool, SaveLoadSaveGivesTheSameText) {
    SetUpGroups();
    Pools().MonthlyUpdate();
    // Texts 0 and 1 are the histories of provinces 1 and 2, text 2 the whole game state, which is
    // the one loaded back.
    auto save = [this] {
        std::vector<std::string> texts;
        for (int32_t id : {1, 2}) texts.push_back(WriteMembers(Province(id).GetHistory()));
        texts.push_back(WriteMembers(GetCurrentGameState()));
        return texts;
    };
    const std::vector<std::string> first = save();
    EXPECT_NE(first[2].find("active_advisors="), std::string::npos);
    // A new game, then the game state read back as a saved game: its provinces hold the histories,
    // which hold the advisors, before the pools name them.
    Pools().ClearPools();
    for (int32_t id : {1, 2}) Province(id).GetHistory().Reset();
    // The old advisors must give up their ids before the load, because the saved ones come back
    // under the same numbers.
    DeleteRegisteredAdvisors();
    // WriteMembers gives the members without an enclosing block, so the closing brace is added for
    // Load.
    const std::string saved = first[2] + "}\n";
    CMemoryBuffer buffer(saved.data(), saved.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    ASSERT_TRUE(GetCurrentGameState().Load(reader));
    EXPECT_EQ(PoolOf(1).size(), 9u);
    // Nine advisors hold ids 1 to 9. Loading must leave the counter past the highest, or the next
    // new advisor would share an id with a loaded one.
    EXPECT_EQ(CAdvisor::GetIdCounter(), 10);
    EXPECT_EQ(save(), first);
}
