// The province's daily step (constructions, the return of an occupied province, looting), the winter
// roll and the spread of discovery, on the test map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "history/provincehistory.h"
#include "logrecorder.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mapfixture.h"
#include "persist/keywordids.h"
#include "randomdraws.h"
#include "testconstruction.h"

using database_test::ReaderOver;

namespace {

CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

// Two technology groups and the countries AAA and BBB, there before the map makes its provinces.
class ProvinceDays : public CMapTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and the map is loaded last because its provinces are
        // made from what the steps between have filled in.
        CMapTest::SetUp();
        CTechnologyDatabase::GetInstance().Read(
            *ReaderOver("technology.txt", "groups = { western = 1.000 eastern = 0.800 }\n"));
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", "fort = { }\ntemple = { }\n"));
        for (const char* code : {"AAA", "BBB"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        // Progress, looting and history dates in the tests are reckoned from this day, 2 January
        // 1450, unless a test moves it.
        Today("1450.1.2");
        m_map = &LoadMap();
    }

    void TearDown() override {
        // The map fixture goes down before the databases, the reverse of the order in which SetUp
        // built them.
        CMapTest::TearDown();
        CBuildingDatabase::Release();
        CTechnologyDatabase::Release();
    }

    // Moves the date and nothing else: no province takes its daily step until a test calls it or
    // runs the walk.
    static void Today(const char* date) { GetCurrentGameState().SetCurrentDate(Date(date)); }
    // Counts from 1, so Tag(1) is AAA and Tag(2) is BBB.
    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    // A construction of the kind from start to completion, added to the province.
    CTestConstruction& Construct(int32_t id, bool military, const char* start, const char* completion) {
        auto construction = std::make_unique<CTestConstruction>(military);
        construction->SetDates(Date(start), Date(completion));
        // The reference is taken before the move, as the province owns the object afterwards. It
        // stays usable until the construction completes or is removed, so a test must not touch it
        // after that.
        CTestConstruction& added = *construction;
        Province(id).AddConstruction(std::move(construction));
        return added;
    }

    // What a day may change of a construction.
    struct SConstructionState {
        CZAMDate start, completion;
        int32_t progress = 0;
        int completions = 0;
        // Compares all four members. The count of completions matters because a construction that
        // refuses to finish keeps its dates and its place, and a further attempt would otherwise
        // go unnoticed.
        bool operator==(const SConstructionState&) const = default;
    };
    // The list keeps the province's order, so comparing two of them also reveals a construction
    // added, removed or moved.
    static std::vector<SConstructionState> ConstructionStates(const CProvince& province) {
        std::vector<SConstructionState> states;
        for (const auto& construction : province.GetConstructions()) {
            // The counter exists in the test type alone; another kind of construction is recorded
            // with 0 completions.
            const auto* counted = dynamic_cast<const CTestConstruction*>(construction.get());
            states.push_back({construction->GetStartDate(), construction->GetCompletionDate(), construction->GetProgress(),
                              counted ? counted->completions : 0});
        }
        return states;
    }

    database_test::CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    // Refers to the map that LoadMap returned; the fixture does not delete it.
    CMap* m_map = nullptr;
};

}  // namespace

TEST_F(ProvinceDays, OnlyTheFirstUnitUnderWayAdvancesAndTheOthersWait) {
    CTestConstruction& first = Construct(2, true, "1450.1.1", "1450.1.11");
    CTestConstruction& second = Construct(2, true, "1450.1.1", "1450.1.6");
    CTestConstruction& building = Construct(2, false, "1450.1.1", "1450.1.21");
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(first.GetTotalDays(), 10);

    // One day of the first unit's ten has passed, which is 10 per cent. The second unit has both
    // dates moved on by a day, so it keeps its length of five days. The building does not queue
    // behind the units: one day of twenty is 5 per cent.
    Province(2).DailyUpdate();
    EXPECT_EQ(first.GetProgress(), 10);
    EXPECT_EQ(second.GetStartDate(), Date("1450.1.2"));
    EXPECT_EQ(second.GetCompletionDate(), Date("1450.1.7"));
    EXPECT_EQ(building.GetStartDate(), Date("1450.1.1"));
    EXPECT_EQ(building.GetProgress(), 5);

    // Until the first is due the second waits a day each day.
    for (const char* day : {"1450.1.3", "1450.1.4", "1450.1.5", "1450.1.6", "1450.1.7", "1450.1.8", "1450.1.9",
                            "1450.1.10"}) {
        Today(day);
        Province(2).DailyUpdate();
    }
    // Nine of ten days are over. The second unit has waited eight more days, which moves its
    // completion from 7 to 15 January.
    EXPECT_EQ(first.GetProgress(), 90);
    EXPECT_EQ(first.completions, 0);
    EXPECT_EQ(second.GetCompletionDate(), Date("1450.1.15"));
    EXPECT_EQ(building.GetCompletionDate(), Date("1450.1.21"));
    // On its day the first completes and goes, and the second advances.
    Today("1450.1.11");
    // The second unit is not put off again on the day the first leaves. It now runs from 10 to 15
    // January, so one day of five is already 20 per cent, while the building stands at ten days of
    // twenty.
    Province(2).DailyUpdate();
    ASSERT_EQ(Province(2).GetConstructions().size(), 2u);
    // With the first unit erased the second moves up to the front, and the reference named first
    // is no longer valid.
    EXPECT_EQ(Province(2).GetConstructions()[0].get(), &second);
    EXPECT_EQ(second.GetCompletionDate(), Date("1450.1.15"));
    EXPECT_EQ(second.GetProgress(), 20);
    EXPECT_EQ(building.GetProgress(), 50);
    EXPECT_TRUE(Province(2).HasMilitaryConstruction());
    EXPECT_TRUE(Province(2).HasPendingConstruction());
}

TEST_F(ProvinceDays, AConstructionThatDoesNotFinishStays) {
    CTestConstruction& stubborn = Construct(2, false, "1449.12.1", "1450.1.1");
    // The completion is still called and counted, but it reports failure, so the province has to
    // keep the construction and try again the next day. Due on 1 January, it is tried on the 2nd
    // and the 3rd.
    stubborn.completes = false;
    Province(2).DailyUpdate();
    Today("1450.1.3");
    Province(2).DailyUpdate();
    EXPECT_EQ(stubborn.completions, 2);
    EXPECT_EQ(Province(2).GetConstructions().size(), 1u);
    // A construction whose date has passed does not count as pending, although it is still in the
    // list.
    EXPECT_FALSE(Province(2).HasPendingConstruction());
    EXPECT_FALSE(Province(2).HasMilitaryConstruction());
}

TEST_F(ProvinceDays, AnOccupiedProvinceReturnsToItsOwnerAtPeace) {
    CProvince& province = Province(2);
    // The last argument is false here and for the occupation below, so neither leaves a history
    // entry. The empty history checked after the first step depends on that.
    province.SetOwnerAndController(Tag(1), Date("1440.1.1"), false);
    const auto war = std::make_shared<CWar>();
    Country(1).GetRelation(Tag(2)).SetWar(war);
    Country(2).GetRelation(Tag(1)).SetWar(war);
    province.SetController(Tag(2), Date("1449.6.1"), false);

    // During the war between owner and occupier the daily step leaves the occupation alone.
    province.DailyUpdate();
    EXPECT_EQ(province.GetController(), Tag(2));
    EXPECT_TRUE(province.GetHistory().GetEntries().empty());

    Country(1).GetRelation(Tag(2)).SetWar(nullptr);
    Country(2).GetRelation(Tag(1)).SetWar(nullptr);
    // The same step at peace hands the province back, and unlike the set-up above it records the
    // change, dated with the current day.
    province.DailyUpdate();
    EXPECT_EQ(province.GetController(), Tag(1));
    // The owner's list of controlled provinces has to follow the controller, with province 2 in it
    // once.
    EXPECT_EQ(Country(1).GetControlledProvinces(), (std::vector<int32_t>{2}));
    ASSERT_EQ(province.GetHistory().GetEntries().size(), 1u);
    const auto& entry = *province.GetHistory().GetEntries()[0];
    EXPECT_EQ(entry.GetDate(), Date("1450.1.2"));
    ASSERT_EQ(entry.GetEntries().size(), 1u);
    EXPECT_EQ(entry.GetEntries()[0]->GetType(), KEYWORD_CONTROLLER);
}

TEST_F(ProvinceDays, ALootingLastsLessThanHalfAYear) {
    CProvince& province = Province(2);
    // The looting is stamped with the current date, 2 January, and its end is judged by the days
    // since then: 179 still count as looted, 180 do not.
    province.Loot();
    EXPECT_TRUE(province.IsLooted());
    struct Case { const char* today; bool looted; };
    for (const Case& c : std::initializer_list<Case>{{"1450.6.30", true}, {"1450.7.1", false}, {"1451.1.2", false}}) {
        Today(c.today);  // 179 and 180 days after 2 January
        province.DailyUpdate();
        EXPECT_EQ(province.IsLooted(), c.looted) << c.today;
    }
    EXPECT_FALSE(Province(3).IsLooted());  // the default date lies far back
}

TEST_F(ProvinceDays, TheDayWalkWakesAProvinceForEachChangeItsDayReads) {
    CCurrentGameState& game = GetCurrentGameState();
    // Taken once and read after each walk; an awake province is one that the next walk will visit.
    const CProvinceDayWatch& watch = game.GetProvinceDays();
    // The first walk visits every province; those with nothing to do fall asleep.
    game.RunProvinceDays();
    for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) EXPECT_FALSE(watch.IsAwake(id)) << id;
    // Changing the holder wakes the province even though there is nothing to do. This also gives
    // province 4 the owner that the occupation case below relies on.
    Province(4).SetOwnerAndController(Tag(1), Date("1440.1.1"), false);
    EXPECT_TRUE(watch.IsAwake(4));
    game.RunProvinceDays();
    EXPECT_FALSE(watch.IsAwake(4));  // held by its owner

    // Each change wakes its province; the walk then finds what the province's own step finds.
    CTestConstruction* stubborn = nullptr;
    // The last member tells whether the province must still be awake after the walk: true where
    // tomorrow's step has work left, such as another attempt at completion or a looting that has
    // to end, false once an occupation has been settled.
    struct Case { const char* change; int32_t id; std::function<void()> apply; std::function<bool()> done; bool stays; };
    const Case cases[] = {
        {"a construction", 1,
         [&] {
             stubborn = &Construct(1, false, "1449.12.1", "1450.1.1");
             stubborn->completes = false;
         },
         [&] { return stubborn->completions == 1; }, true},
        {"a looting", 2, [&] { Province(2).Loot(); }, [&] { return Province(2).IsLooted(); }, true},
        {"a looting read back", 3, [&] { definitions_test::ReadFromText(Province(3), "looted = \"1450.1.1\"\n"); },
         [&] { return Province(3).IsLooted(); }, true},
        {"an occupation at peace", 4, [&] { Province(4).SetController(Tag(2), Date("1450.1.1"), false); },
         [&] { return Province(4).GetController() == Tag(1); }, false},
    };
    for (const Case& c : cases) {
        c.apply();
        // Checked before the walk, since the change itself has to wake the province; otherwise the
        // walk would pass it by.
        EXPECT_TRUE(watch.IsAwake(c.id)) << c.change;
        game.RunProvinceDays();
        EXPECT_TRUE(c.done()) << c.change;
        EXPECT_EQ(watch.IsAwake(c.id), c.stays) << c.change;
    }
    // A looting half a year back lets its province sleep; a day before that wakes every province.
    Today("1450.7.1");
    game.RunProvinceDays();
    EXPECT_FALSE(Province(2).IsLooted());
    EXPECT_FALSE(watch.IsAwake(2));
    // Going back makes the looting 179 days old again. Province 2 has fallen asleep by now, so a
    // walk that trusted its sleepers would leave it unlooted.
    Today("1450.6.30");
    game.RunProvinceDays();
    EXPECT_TRUE(Province(2).IsLooted());
}

TEST_F(ProvinceDays, ASkippedDayIsOneThatWouldHaveChangedNothing) {
    // After each change and the walk that follows it, the step of every province left asleep, run
    // after all, changes neither its holder, its looting, its constructions nor its history.
    CCurrentGameState& game = GetCurrentGameState();
    const CProvinceDayWatch& watch = game.GetProvinceDays();
    // Uses the province's own step as the measure: what is asleep gets the step it was spared, and
    // holder, looting, constructions and length of history must all come out as before.
    const auto expectSkippedDaysIdle = [&](const char* step) {
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
            if (watch.IsAwake(id)) continue;
            CProvince& province = Province(id);
            // Copied by value, because the step that follows could change the province's own tag.
            const CCountryTag controller = province.GetController();
            const bool looted = province.IsLooted();
            const std::vector<SConstructionState> constructions = ConstructionStates(province);
            const size_t history = province.GetHistory().GetEntries().size();
            province.DailyUpdate();
            EXPECT_EQ(province.GetController(), controller) << step << ", province " << id;
            EXPECT_EQ(province.IsLooted(), looted) << step << ", province " << id;
            EXPECT_TRUE(ConstructionStates(province) == constructions) << step << ", province " << id;
            EXPECT_EQ(province.GetHistory().GetEntries().size(), history) << step << ", province " << id;
        }
    };
    const auto war = std::make_shared<CWar>();
    // Sets or clears the war in both directions; a null pointer means peace.
    const auto setWar = [&](const std::shared_ptr<CWar>& at) {
        Country(1).GetRelation(Tag(2)).SetWar(at);
        Country(2).GetRelation(Tag(1)).SetWar(at);
    };
    // The steps capture this date by reference, so a change applied later uses the day its step
    // has reached and not 2 January.
    CZAMDate today = Date("1450.1.2");
    // The days are added before the change is applied and the walk is run. A negative number sets
    // the date back, which tests the sleepers against a day earlier than the one they fell asleep
    // on.
    struct Step { const char* what; int32_t days; std::function<void()> apply; };
    const Step steps[] = {
        {"the first walk", 1, [] {}},
        {"provinces held by a country", 1,
         [&] { for (int32_t id : {1, 2, 3}) Province(id).SetOwnerAndController(Tag(1), today, false); }},
        {"a new owner alone", 1, [&] { Province(2).SetOwner(Tag(2), today, false, false); }},
        {"an occupation in a war", 1, [&] {
             setWar(war);
             Province(1).SetController(Tag(2), today, true);
         }},
        {"the war goes on", 1, [] {}},
        {"peace", 1, [&] { setWar(nullptr); }},
        {"a looting", 1, [&] { Province(3).Loot(); }},
        {"a province block read back", 1, [&] {
             definitions_test::ReadFromText(Province(4), "owner = \"BBB\"\ncontroller = \"AAA\"\nlooted = \"1449.12.1\"\n");
         }},
        {"a construction", 1, [&] { Construct(2, false, "1450.1.1", "1450.1.20").completes = false; }},
        {"days passed over", 200, [] {}},
        {"the date gone back", -100, [] {}},
    };
    for (const Step& step : steps) {
        // Nine steps of one day lead from 2 to 11 January; adding 200 days reaches 30 July, and
        // taking back 100 ends on 21 April.
        today.AddDays(step.days);
        game.SetCurrentDate(today);
        step.apply();
        game.RunProvinceDays();
        expectSkippedDaysIdle(step.what);
    }
    // The walk did what each province's own step does.
    EXPECT_EQ(Province(1).GetController(), Tag(1));
    // BBB was made owner alone while AAA still held the province, and at peace the walk gave it to
    // the new owner. Province 4 came to BBB the same way after its block was read.
    EXPECT_EQ(Province(2).GetController(), Tag(2));
    EXPECT_EQ(Province(4).GetController(), Tag(2));
    EXPECT_TRUE(Province(3).IsLooted());  // looted on 1450.1.9, less than half a year before 1450.4.21
}

TEST_F(ProvinceDays, AProvinceSleepsUntilItsConstructionsMoveOn) {
    // Walked a day at a time over a year: the step of every province left asleep,
    // run after all, changes none of its constructions, and each construction completes on its day.
    CCurrentGameState& game = GetCurrentGameState();
    const CProvinceDayWatch& watch = game.GetProvinceDays();
    // Progress is kept in whole per cents, and a day of a 365-day year is less than one. The
    // province may therefore sleep until the next whole per cent is reached.
    Construct(1, false, "1450.1.1", "1451.1.1");  // a per cent every three or four days
    Construct(2, true, "1450.1.1", "1450.1.31");  // a unit, with a building that waits longer
    Construct(2, false, "1450.1.1", "1460.1.1");
    Construct(3, true, "1450.1.1", "1450.1.11");  // two units: the second waits day by day
    Construct(3, true, "1450.1.1", "1450.1.6");
    // A row waits for the day on which the province is first seen with that many constructions
    // left. Province 3 has two rows, one for each unit.
    struct SDone { int32_t id; size_t left; CZAMDate expected; CZAMDate seen; };
    // The second unit of province 3 takes five days but has to wait on the nine walks from 2 to 10
    // January, which moves its completion from the 6th to the 15th.
    SDone done[] = {{1, 0, Date("1451.1.1"), {}}, {2, 1, Date("1450.1.31"), {}}, {3, 1, Date("1450.1.11"), {}},
                    {3, 0, Date("1450.1.15"), {}}};
    CZAMDate today = Date("1450.1.2");
    // 400 days run past 1 January 1451, when the longest construction followed here is due; the
    // ten-year building stays unfinished throughout.
    for (int32_t step = 0; step < 400; ++step, today.AddDays(1)) {
        game.SetCurrentDate(today);
        // Once the units are done (a unit waiting would wait once per walk), some days are walked twice.
        for (int32_t walk = 0; walk < (step >= 30 && step % 5 == 0 ? 2 : 1); ++walk) game.RunProvinceDays();
        // On 2 January the year-long building is still at 0 per cent, while the queue of two units
        // needs a step every day to move the waiting one's dates.
        if (step == 0) {
            EXPECT_FALSE(watch.IsAwake(1));  // its per cent moves on a later day
            EXPECT_TRUE(watch.IsAwake(3));   // the second unit waits again tomorrow
        }
        for (SDone& d : done)
            if (d.seen == CZAMDate() && Province(d.id).GetConstructions().size() == d.left) d.seen = today;
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
            if (watch.IsAwake(id)) continue;
            CProvince& province = Province(id);
            // Taken after the walk, so any difference comes from the extra step and means that the
            // province was put to sleep too early.
            const std::vector<SConstructionState> before = ConstructionStates(province);
            province.DailyUpdate();
            EXPECT_TRUE(ConstructionStates(province) == before) << today.ToString() << ", province " << id;
        }
    }
    for (const SDone& d : done) EXPECT_EQ(d.seen, d.expected) << "province " << d.id << " down to " << d.left << " on " << d.seen.ToString();
}

TEST_F(ProvinceDays, WhatReachesAProvinceAsleepWithConstructionsWakesItOrChangesNoneOfItsDays) {
    // Provinces asleep until their constructions move on meet a unit added, a construction cancelled,
    // an occupation and the peace, a looting and days passed over. After every walk the step of each
    // province left asleep, run after all, changes neither its constructions, its holder nor its
    // looting, and each unit added completes on the first walk on or after its date.
    CCurrentGameState& game = GetCurrentGameState();
    const CProvinceDayWatch& watch = game.GetProvinceDays();
    // Both need an owner, because the occupation and the peace below test the return of a province
    // to AAA.
    for (int32_t id : {1, 2}) Province(id).SetOwnerAndController(Tag(1), Date("1450.1.1"), false);
    Construct(1, false, "1450.1.1", "1451.1.1");
    Construct(2, false, "1450.1.1", "1452.1.1");
    // Due on 1 June but removed on 22 January, so the reference is still valid when the event uses
    // it.
    CTestConstruction& cancelled = Construct(2, false, "1450.1.1", "1450.6.1");
    const auto war = std::make_shared<CWar>();
    const auto setWar = [&](const std::shared_ptr<CWar>& at) {
        Country(1).GetRelation(Tag(2)).SetWar(at);
        Country(2).GetRelation(Tag(1)).SetWar(at);
    };
    CZAMDate today = Date("1450.1.2");
    struct SUnit { CZAMDate due; CZAMDate seen; };
    std::vector<SUnit> units;
    // Counts from the day the event falls on, as it sees the date by reference. The unit is noted
    // with its due date and an empty date for the completion still to be seen.
    const auto addUnit = [&](int32_t days) {
        CZAMDate due = today;
        due.AddDays(days);
        auto unit = std::make_unique<CTestConstruction>(true);
        unit->SetDates(today, due);
        Province(1).AddConstruction(std::move(unit));
        units.push_back({due, {}});
    };
    // The steps of the events differ, so at most one applies on a day; its text then names the day
    // in any failure message.
    struct SEvent { int32_t step; const char* what; std::function<void()> apply; };
    const SEvent events[] = {
        {5, "a unit added", [&] { addUnit(10); }},
        {20, "a construction cancelled", [&] { Province(2).RemoveConstruction(cancelled); }},
        {30, "an occupation in a war", [&] {
             setWar(war);
             Province(1).SetController(Tag(2), today, true);
         }},
        {35, "peace", [&] { setWar(nullptr); }},
        {50, "a looting", [&] { Province(2).Loot(); }},
        {65, "a unit added before days passed over", [&] { addUnit(10); }},
        {70, "days passed over", [] {}},
    };
    for (int32_t step = 1; step < 300; ++step) {
        // Step 70 jumps 30 days at once. The unit added at step 65 is due ten days later, inside
        // that gap, so there is no walk on its own date.
        today.AddDays(step == 70 ? 30 : 1);
        game.SetCurrentDate(today);
        const char* what = "a day";
        for (const SEvent& event : events) {
            if (event.step != step) continue;
            event.apply();
            what = event.what;
        }
        // Counted after the event and before the walk, so that a unit just added does not hide a
        // completion and a shorter list afterwards means that the walk completed something.
        const size_t before = Province(1).GetConstructions().size();
        game.RunProvinceDays();
        if (Province(1).GetConstructions().size() < before) {
            // The first unit without a date is credited, which works because the units finish in
            // the order they were added. The building in province 1 cannot be mistaken for one: it
            // is due in January 1451, and the loop ends in November 1450.
            for (SUnit& unit : units)
                if (unit.seen == CZAMDate()) {
                    unit.seen = today;
                    break;
                }
        }
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
            if (watch.IsAwake(id)) continue;
            CProvince& province = Province(id);
            const std::vector<SConstructionState> constructions = ConstructionStates(province);
            const CCountryTag controller = province.GetController();
            const bool looted = province.IsLooted();
            province.DailyUpdate();
            EXPECT_TRUE(ConstructionStates(province) == constructions) << what << " " << today.ToString() << ", province " << id;
            EXPECT_EQ(province.GetController(), controller) << what << " " << today.ToString() << ", province " << id;
            EXPECT_EQ(province.IsLooted(), looted) << what << " " << today.ToString() << ", province " << id;
        }
    }
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].seen, units[0].due) << units[0].seen.ToString();
    CZAMDate jumped = Date("1450.1.2");
    // Steps 1 to 69 add a day each and step 70 adds 30, which makes this the first walk after the
    // second unit's date.
    jumped.AddDays(69 + 30);
    EXPECT_EQ(units[1].seen, jumped) << units[1].seen.ToString();
    EXPECT_EQ(Province(1).GetController(), Tag(1));
    // The building due in 1452 is left; the cancelled one must not have come back.
    EXPECT_EQ(Province(2).GetConstructions().size(), 1u);
}

TEST_F(ProvinceDays, WinterRollsFromCaller26) {
    constexpr int32_t BaseSeed = 1453;
    CRandomState keep;
    CInGameIdler screen;
    CProvince& province = Province(2);
    province.SetListener(&screen);
    const SRefreshes none;
    // Expected when the level moves but winter goes on, as from 3 to 2. The next set is for winter
    // starting or ending, which asks for more to be redrawn.
    const SRefreshes level{16, {2}};
    const SRefreshes onOrOff{24, {2, 2}};
    struct Case {
        const char* today;
        int32_t severity;
        int32_t levelBefore;
        bool wintryNeighbour;
        // The number from 0 to 19 that the roll is made to give. A draw below the chance raises
        // the level, so with severity 2 in January, a chance of 4, a 3 succeeds and a 4 fails.
        int draw;
        int32_t levelAfter;
        const SRefreshes* refreshes;
    };
    // December with severity 1 gives 1 + 2 = 3, so a draw of 3 fails until one wintry neighbour
    // makes it 4. Months count from 0 in the March rule: severity 3 gives 9 - 2 x 2 = 5, so a 4
    // keeps the level and a 5 lowers it.
    for (const Case& c : std::initializer_list<Case>{
             // January: severity squared is the chance in twenty.
             {"1450.1.15", 2, 0, false, 3, 1, &onOrOff},
             {"1450.1.15", 2, 0, false, 4, 0, &none},
             // November adds 1; December 2 and one per wintry neighbour.
             {"1450.11.15", 2, 0, false, 4, 1, &onOrOff},
             {"1450.12.15", 1, 0, false, 3, 0, &none},
             {"1450.12.15", 1, 0, true, 3, 1, &onOrOff},
             // Never above the climate's severity.
             {"1450.1.15", 1, 1, false, 0, 1, &none},
             // March: falls when the draw reaches severity squared minus twice the month.
             {"1450.3.15", 3, 3, false, 4, 3, &none},
             {"1450.3.15", 3, 3, false, 5, 2, &level},
             // From April on it always falls.
             {"1450.5.15", 3, 1, false, 0, 0, &onOrOff},
         }) {
        const std::string what = std::string(c.today) + " draw " + std::to_string(c.draw);
        Today(c.today);
        province.GetTemplate().SetWinter(c.severity);
        while (province.GetWinterLevel() < c.levelBefore) province.IncreaseWinter();
        Province(3).GetTemplate().SetWinter(1);
        if (c.wintryNeighbour) Province(3).IncreaseWinter();
        // Looks up how many calls after the seed the generator yields this row's draw out of
        // twenty, and starts there, so that the roll inside the update is known in advance.
        StartRandomAt(BaseSeed, FindRandomCallCount(BaseSeed, {c.draw}, 20));
        SetRandomLogging(true);
        // Raising the winter in the set-up may have asked for refreshes of its own; they are
        // dropped so that the list shows just those of the update.
        screen.ClearRefreshRequests();
        CLogRecorder log;
        province.UpdateWinter();
        SetRandomLogging(false);
        EXPECT_EQ(province.GetWinterLevel(), c.levelAfter) << what;
        EXPECT_EQ(Refreshes(screen), *c.refreshes) << what;
        const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
        // Exactly one draw is expected even where the level cannot change, as in the row already
        // at its severity. A further or missing draw would shift the random sequence for whatever
        // draws next.
        ASSERT_EQ(draws.size(), 1u) << what;
        EXPECT_EQ(draws[0].rfind("Random called from 26 ", 0), 0u) << draws[0];
        while (province.IsWinter()) province.DecreaseWinter();
        Province(3).DecreaseWinter();
    }
    // A climate without winters draws nothing and never starts one.
    province.GetTemplate().SetWinter(0);
    SetRandomLogging(true);
    CLogRecorder log;
    Today("1450.12.15");
    province.UpdateWinter();
    SetRandomLogging(false);
    EXPECT_FALSE(province.IsWinter());
    EXPECT_TRUE(log.Lines(LOG_RANDOM).empty());
}

TEST_F(ProvinceDays, KnowledgeSpreadsToAGroupsCountriesAfterTheSettingsYears) {
    GetCurrentGameState().SetTerraIncognita(true);
    const CTechnologyGroup& western = *CTechnologyDatabase::GetInstance().FindGroup("western");
    Country(1).SetTechnologyGroup(western);
    Country(2).SetTechnologyGroup(western);
    // Only AAA receives a province. BBB shares its technology group, so the sole difference
    // between the two is having land.
    Province(1).SetOwnerAndController(Tag(1), CZAMDate(), false);
    CProvince& province = Province(2);
    province.SetDiscoveryDate(western, Date("1450.1.1"), true);
    // The date is the group's discovery plus a span of years chosen by the setting: 0 waits 25
    // years, 4 waits 200 and 9 waits 50. The span does not grow with the setting's number. Each
    // row tests the last day before and the first day on which the knowledge arrives.
    struct Case { int32_t setting; const char* before; const char* on; };
    for (const Case& c : std::initializer_list<Case>{{0, "1474.12.31", "1475.1.1"},
                                                      {4, "1649.12.31", "1650.1.1"},
                                                      {9, "1499.12.31", "1500.1.1"}}) {
        GetCurrentGameState().GetGamePlaySettings().SetSetting(10, c.setting);
        // Forgets what the previous row taught AAA; otherwise the check for the day before would
        // fail at once.
        province.ClearDiscoveredBy(Tag(1));
        Today(c.before);
        province.SpreadDiscovery(true);
        EXPECT_FALSE(province.IsDiscoveredBy(Tag(1))) << c.before;
        Today(c.on);
        province.SpreadDiscovery(true);
        EXPECT_TRUE(province.IsDiscoveredBy(Tag(1))) << c.on;
        // A country without provinces learns nothing.
        EXPECT_FALSE(province.IsDiscoveredBy(Tag(2))) << c.on;
    }
    // With the switch off nothing spreads.
    GetCurrentGameState().SetTerraIncognita(false);
    // The date and setting are still those of the last row, under which AAA has just learned of
    // the province, so the switch alone accounts for the different result.
    province.ClearDiscoveredBy(Tag(1));
    province.SpreadDiscovery(true);
    EXPECT_FALSE(province.IsDiscoveredBy(Tag(1)));
}

TEST_F(ProvinceDays, TheHistoryTellsWhenThingsLastHappened) {
    CProvince& province = Province(2);
    const CBuilding& fort = *CBuildingDatabase::GetInstance().FindBuilding("fort");
    const CBuilding& temple = *CBuildingDatabase::GetInstance().FindBuilding("temple");
    // The current date is moved along with the events because adding a core or a building takes no
    // date of its own and is entered under the current day.
    Today("1440.1.1");
    province.SetOwnerAndController(Tag(1), Date("1440.1.1"), true);
    province.AddCore(Tag(1), true);
    province.AddBuilding(fort, true);
    Today("1445.5.5");
    province.SetController(Tag(2), Date("1445.5.5"), true);
    province.AddCore(Tag(2), true);
    Today("1448.8.8");
    province.SetController(Tag(1), Date("1448.8.8"), true);
    struct Case { const char* what; CZAMDate found; CZAMDate expected; };
    // AAA gained control in 1440 and again in 1448, and the later entry counts. A temple was never
    // built here, which gives the default date.
    for (const Case& c : std::initializer_list<Case>{
             {"controller AAA", province.GetLastControllerChangeDate(Tag(1)), Date("1448.8.8")},
             {"controller BBB", province.GetLastControllerChangeDate(Tag(2)), Date("1445.5.5")},
             {"core AAA", province.GetLastCoreAddedDate(Tag(1)), Date("1440.1.1")},
             {"core BBB", province.GetLastCoreAddedDate(Tag(2)), Date("1445.5.5")},
             {"fort", province.GetLastBuildingDate(fort), Date("1440.1.1")},
             {"temple", province.GetLastBuildingDate(temple), CZAMDate()},
         }) {
        EXPECT_EQ(c.found, c.expected) << c.what;
    }
}

TEST_F(ProvinceDays, ACityTakesInItsNatives) {
    struct Case { int32_t citySize, nativeSize, citySizeAfter, nativeSizeAfter; };
    // Each native counts as a hundred inhabitants: 2.5 natives add 250 to a city of 1000. In the
    // last row the raw sum would be about 2 x 10^11, far beyond 32 bits, so the size has to stop
    // at its maximum instead of wrapping round, and the natives are still used up.
    for (const Case& c : std::initializer_list<Case>{{1'000'000, 2'500, 1'250'000, 0},
                                                      {900'000, 2'500, 900'000, 2'500},  // a colony keeps them
                                                      {1'000'000, 0, 1'000'000, 0},
                                                      {999'000'000, 2'000'000'000, CProvince::MaxCitySize, 0}}) {
        CProvince& province = Province(2);
        province.SetCitySize(CFixedPoint::FromRaw(c.citySize), false, false);
        province.SetNativeSize(CFixedPoint::FromRaw(c.nativeSize), false);
        province.AbsorbNatives();
        EXPECT_EQ(province.GetCitySize().GetRaw(), c.citySizeAfter) << c.citySize << " " << c.nativeSize;
        EXPECT_EQ(province.GetNativeSize().GetRaw(), c.nativeSizeAfter) << c.citySize << " " << c.nativeSize;
        // Taking in the natives is not recorded, and the sizes set above were passed with false to
        // keep them out of the history as well.
        EXPECT_TRUE(province.GetHistory().GetEntries().empty());
    }
}
