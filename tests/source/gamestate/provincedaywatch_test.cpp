// The watch over the provinces whose day may change something: waking and sleeping by id across its
// words, and the fits that wake every province.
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
