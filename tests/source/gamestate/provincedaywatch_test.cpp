// The watch over the provinces whose day may change something: waking and sleeping by id across its
// words, sleeps that end on a day, and the fits that wake every province.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gamestate/provincedaywatch.h"

namespace {

std::vector<int32_t> AwakeIds(const CProvinceDayWatch& watch, int32_t count) {
    std::vector<int32_t> ids;
    for (int32_t id = watch.NextAwake(0); id < count; id = watch.NextAwake(id + 1)) ids.push_back(id);
    return ids;
}

void SleepAll(CProvinceDayWatch& watch, int32_t count) {
    for (int32_t id = 0; id < count; ++id) watch.Sleep(id);
}

}  // namespace

TEST(ProvinceDayWatch, WakesAndSleepsByIdAcrossItsWords) {
    constexpr int32_t Count = 130;
    CProvinceDayWatch watch;
    watch.Begin(Count, 10, 10);
    EXPECT_EQ(AwakeIds(watch, Count).size(), static_cast<size_t>(Count));
    SleepAll(watch, Count);
    EXPECT_EQ(watch.NextAwake(0), Count);
    for (int32_t id : {0, 63, 64, 129}) watch.Wake(id);
    // Ids beyond the count are passed over.
    for (int32_t id : {-1, Count, Count + 64}) watch.Wake(id);
    EXPECT_EQ(AwakeIds(watch, Count), (std::vector<int32_t>{0, 63, 64, 129}));
    EXPECT_FALSE(watch.IsAwake(Count));
    EXPECT_EQ(watch.NextAwake(65), 129);
    // The same count on the same or a later day keeps what it knows.
    watch.Begin(Count, 10, 10);
    watch.Begin(Count, 11, 11);
    watch.Sleep(63);
    EXPECT_EQ(AwakeIds(watch, Count), (std::vector<int32_t>{0, 64, 129}));
}

TEST(ProvinceDayWatch, AnotherCountAnEarlierDayOrAWakeCallWakesEveryProvince) {
    struct Case { const char* what; int32_t count; std::function<void(CProvinceDayWatch&)> fit; };
    const Case cases[] = {
        {"another count", 70, [](CProvinceDayWatch& watch) { watch.Begin(70, 20, 20); }},
        {"an earlier day", 130, [](CProvinceDayWatch& watch) { watch.Begin(130, 19, 19); }},
        {"every province woken", 130, [](CProvinceDayWatch& watch) { watch.WakeAll(); watch.Begin(130, 21, 21); }},
    };
    for (const Case& c : cases) {
        CProvinceDayWatch watch;
        watch.Begin(130, 20, 20);
        SleepAll(watch, 130);
        c.fit(watch);
        EXPECT_EQ(AwakeIds(watch, c.count).size(), static_cast<size_t>(c.count)) << c.what;
        EXPECT_EQ(watch.NextAwake(c.count), c.count) << c.what;
    }
}

TEST(ProvinceDayWatch, ATimedSleepEndsOnItsDayUnlessALaterOneReplacedIt) {
    constexpr int32_t Count = 100;
    CProvinceDayWatch watch;
    watch.Begin(Count, 10, 10);
    SleepAll(watch, Count);
    watch.SleepUntil(5, 12, 10);
    watch.SleepUntil(70, 13, 10);
    watch.Wake(71);
    watch.SleepUntil(71, 10, 10);  // not after the day: stays awake
    watch.SleepUntil(72, 15, 10);
    watch.SleepUntil(72, 14, 10);  // replaced by an earlier end
    watch.SleepUntil(73, 12, 10);
    watch.SleepUntil(73, 16, 10);  // and by a later one
    watch.SleepUntil(74, 12, 10);
    watch.Wake(74);
    watch.Sleep(74);               // woken, then asleep for good
    struct Case { uint64_t day; std::vector<int32_t> awake; };
    for (const Case& c : std::initializer_list<Case>{
             {10, {71}}, {11, {71}}, {12, {5, 71}}, {14, {5, 70, 71, 72}}, {16, {5, 70, 71, 72, 73}}, {40, {5, 70, 71, 72, 73}}}) {
        watch.Begin(Count, c.day, static_cast<int64_t>(c.day));
        EXPECT_EQ(AwakeIds(watch, Count), c.awake) << "day " << c.day;
    }
    // A sleep set twice to one end ends on that day; put to sleep for good then, the province stays so.
    watch.SleepUntil(5, 50, 40);
    watch.SleepUntil(5, 50, 40);
    watch.Begin(Count, 50, 50);
    EXPECT_TRUE(watch.IsAwake(5));
    watch.Sleep(5);
    watch.Begin(Count, 60, 60);
    EXPECT_FALSE(watch.IsAwake(5));
    // An earlier day wakes every province and forgets the alarms.
    watch.SleepUntil(6, 70, 60);
    SleepAll(watch, Count);
    watch.Begin(Count, 59, 59);
    EXPECT_EQ(AwakeIds(watch, Count).size(), static_cast<size_t>(Count));
}
