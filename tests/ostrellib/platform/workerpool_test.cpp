/*
 * Drives the one CWorkerPool of the process through ForEach, which cuts a loop of count items into
 * ranges of at most grain items and shares them among the caller and the workers. The bodies
 * record the ranges they get, under a mutex or in atomics where several threads write, and the
 * tests then check that each item was covered once. Other tests change what the pool works with:
 * the platform object that makes its threads, the thread limit, stops, nested loops and bodies
 * that throw. As the pool outlives each test, a changed limit has to be put back.
 */
#include "platform/workerpool.h"

#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

#include "logrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

class WorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override { SetSystemInterface(std::make_unique<CPosixSystemInterface>()); }
    void TearDown() override {
        // The pool stops first: its workers come from the platform object, so they are ended while
        // that object still exists.
        CWorkerPool::Get().Stop();
        DestroySystemInterface();
    }
};

// Runs the loop and gives how often each item was visited, checking that no range is empty or longer
// than the grain.
std::vector<int> VisitCounts(int32_t count, int32_t grain) {
    // A negative count would turn into a huge size_t, so it is raised to 0 and gives an empty
    // vector, into which the body must then not write.
    std::vector<int> visits(static_cast<size_t>(std::max(count, 0)), 0);
    std::mutex lock;
    CWorkerPool::Get().ForEach(count, grain, [&](int32_t first, int32_t last) {
        EXPECT_LT(first, last);
        // A grain of 0 counts as 1, which the case of 205 items with grain 0 relies on.
        EXPECT_LE(last - first, std::max(grain, 1));
        const std::lock_guard<std::mutex> guard(lock);
        for (int32_t item = first; item < last; ++item) ++visits[static_cast<size_t>(item)];
    });
    return visits;
}

}  // namespace

TEST_F(WorkerPoolTest, VisitsEveryItemOnce) {
    struct Case { int32_t count; int32_t grain; };
    // The counts lie around the edges of a range: 4 items in ranges of 4 fill one exactly, 5 leave
    // a range of one item, and 2001 in ranges of 16 make 125 full ranges and one item over. Counts
    // of 0 and -3 must not call the body at all.
    for (const Case c : std::initializer_list<Case>{
             {0, 4}, {-3, 4}, {1, 4}, {4, 4}, {5, 4}, {2001, 16}, {2001, 1}, {205, 0}, {100000, 7}}) {
        const std::vector<int> visits = VisitCounts(c.count, c.grain);
        for (size_t item = 0; item < visits.size(); ++item)
            ASSERT_EQ(visits[item], 1) << "item " << item << " of " << c.count << " in ranges of " << c.grain;
    }
}

TEST_F(WorkerPoolTest, SharesALoopAmongItsThreads) {
    CWorkerPool& pool = CWorkerPool::Get();
    if (pool.GetThreadCount() < 2) GTEST_SKIP() << "one core: every loop runs on the caller";
    std::set<std::thread::id> threads;
    std::mutex lock;
    pool.ForEach(64, 1, [&](int32_t, int32_t) {
        // The pause keeps each thread busy for a moment, so that the workers have time to wake and
        // take some of the 64 ranges before the caller has run them all.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
    // The thread count includes the caller, which takes ranges too, so the ids seen cannot be more
    // than that.
    EXPECT_LE(static_cast<int32_t>(threads.size()), pool.GetThreadCount());
}

TEST_F(WorkerPoolTest, KeepsItsWorkersAwakeBetweenLoopsAndStillStops) {
    CWorkerPool& pool = CWorkerPool::Get();
    {
        const CWorkerPool::CKeepAwake awake(pool);
        for (int round = 0; round < 3; ++round) {
            const std::vector<int> visits = VisitCounts(5000, 8);
            for (size_t item = 0; item < visits.size(); ++item) ASSERT_EQ(visits[item], 1) << round << " " << item;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The workers end though they wait awake; the next loop makes them again.
        pool.Stop();
        EXPECT_EQ(VisitCounts(100, 3), std::vector<int>(100, 1));
    }
    // The keep-awake object is gone by now, so this loop runs with workers that may sleep between
    // loops again.
    EXPECT_EQ(VisitCounts(100, 3), std::vector<int>(100, 1));
}

TEST_F(WorkerPoolTest, RunsInOrderOnTheCallerWithoutPlatformThreads) {
    // The null platform gives no threads, so the pool is left with the caller alone and reports a
    // count of 1.
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
    CWorkerPool& pool = CWorkerPool::Get();
    EXPECT_EQ(pool.GetThreadCount(), 1);
    std::vector<int32_t> firsts;
    const std::thread::id caller = std::this_thread::get_id();
    pool.ForEach(10, 3, [&](int32_t first, int32_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        // No lock is needed, as each range runs on the calling thread.
        firsts.push_back(first);
    });
    EXPECT_EQ(firsts, (std::vector<int32_t>{0, 3, 6, 9}));
    // Back on the real platform the pool makes its workers again, as many as it is let.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    EXPECT_EQ(pool.GetThreadCount(), CWorkerPool::GetWantedThreadCount());
    pool.SetThreadLimit(1);
    EXPECT_EQ(pool.GetThreadCount(), 1);
    pool.SetThreadLimit(CWorkerPool::MaximumThreads);
    EXPECT_EQ(pool.GetThreadCount(), CWorkerPool::GetWantedThreadCount());
}

TEST_F(WorkerPoolTest, RunsALoopInsideABodyInOrderOnItsThread) {
    std::mutex lock;
    int visited = 0;
    CWorkerPool::Get().ForEach(8, 1, [&](int32_t, int32_t) {
        const std::thread::id own = std::this_thread::get_id();
        std::vector<int32_t> firsts;
        // A loop started from inside a body runs wholly on the thread of that body, so firsts
        // needs no lock and the order is fixed: 5 items in ranges of 2 begin at 0, 2 and 4.
        CWorkerPool::Get().ForEach(5, 2, [&](int32_t first, int32_t) {
            EXPECT_EQ(std::this_thread::get_id(), own);
            firsts.push_back(first);
        });
        EXPECT_EQ(firsts, (std::vector<int32_t>{0, 2, 4}));
        // The workers are not stopped or limited from inside a loop.
        CWorkerPool::Get().Stop();
        CWorkerPool::Get().SetThreadLimit(1);
        const std::lock_guard<std::mutex> guard(lock);
        ++visited;
    });
    EXPECT_EQ(visited, 8);
    // The limit of 1 asked for inside the bodies had no effect, so the pool still has its full
    // number of threads.
    EXPECT_EQ(CWorkerPool::Get().GetThreadCount(), CWorkerPool::GetWantedThreadCount());
}

TEST_F(WorkerPoolTest, ThrowsTheFailureOfABodyAndRunsTheNextLoop) {
    CWorkerPool& pool = CWorkerPool::Get();
    EXPECT_THROW(pool.ForEach(1000, 1,
                              [](int32_t first, int32_t) {
                                  if (first == 500) throw std::runtime_error("range 500");
                              }),
                 std::runtime_error);
    // A plain loop after the failure must be complete, with no range skipped because of the
    // earlier exception.
    const std::vector<int> visits = VisitCounts(1000, 3);
    for (size_t item = 0; item < visits.size(); ++item) ASSERT_EQ(visits[item], 1) << item;
}

TEST(WorkerPoolThreads, ReadsTheThreadCountOfTheEnvironment) {
    struct Case { const char* text; int32_t cores; int32_t threads; bool logged; };
    // Without a usable text the count is the number of cores held between 1 and 4: 8 gives 4, 3
    // gives 3 and 0 gives 1. A valid number wins over the cores, as 16 does with 2 cores. An empty
    // text counts as not set and logs nothing, while 17, 0, -2, 3x and the overflowing number are
    // logged and ignored.
    for (const Case c : std::initializer_list<Case>{{nullptr, 8, 4, false},
                                                    {"", 2, 2, false},
                                                    {nullptr, 0, 1, false},
                                                    {"1", 8, 1, false},
                                                    {"16", 2, 16, false},
                                                    {"17", 8, 4, true},
                                                    {"0", 8, 4, true},
                                                    {"-2", 8, 4, true},
                                                    {"3x", 8, 4, true},
                                                    {"99999999999999999999", 3, 3, true}}) {
        CLogRecorder log;
        EXPECT_EQ(CWorkerPool::ReadThreadCount(c.text, c.cores), c.threads) << (c.text ? c.text : "(none)");
        EXPECT_EQ(log.Contains(LOG_KERNEL_RELEASE, "OSTREL_WORKERS must be a number from 1 to 16"), c.logged)
            << (c.text ? c.text : "(none)");
    }
}

TEST_F(WorkerPoolTest, TakesTheLastRangesOfALoopNearTheLargestCount) {
    // A loop whose count is near the largest one in ranges of many items: the ranges still lie inside
    // the loop and cover it once, however many threads come for the range after the last.
    struct Case { int32_t count; int32_t grain; };
    constexpr int32_t largest = std::numeric_limits<int32_t>::max();
    // With a grain of 2^29 the largest count makes four ranges. The last begins at 1610612736, and
    // its full length would end at 2^31, one more than an int32_t holds, so it has to be cut to
    // the count. The start of a fifth range would not fit either.
    for (const Case c : std::initializer_list<Case>{{largest, 1 << 29},
                                                    {largest, 1 << 28},
                                                    {largest - 5, (1 << 27) + 3},
                                                    {largest - (1 << 20), 1 << 24}}) {
        std::mutex lock;
        std::vector<std::pair<int32_t, int32_t>> ranges;
        bool outside = false;
        try {
            CWorkerPool::Get().ForEach(c.count, c.grain, [&](int32_t first, int32_t last) {
                // (A range outside the loop ends it: after one, the threads would take ranges for ever.)
                if (first < 0 || last > c.count || first >= last) throw std::out_of_range("range outside the loop");
                const std::lock_guard<std::mutex> guard(lock);
                ranges.emplace_back(first, last);
            });
        } catch (const std::out_of_range&) {
            // The exception reaches the thread that called ForEach, so a plain bool is enough
            // here.
            outside = true;
        }
        EXPECT_FALSE(outside) << c.count << " in ranges of " << c.grain;
        if (outside) continue;
        // Threads finish in any order, so the ranges are sorted first. After that each one must
        // begin where the one before ended, which rules out both gaps and overlaps.
        std::sort(ranges.begin(), ranges.end());
        int64_t covered = 0;
        for (const auto& [first, last] : ranges) {
            ASSERT_EQ(first, covered) << c.count << " in ranges of " << c.grain;
            covered = last;
        }
        EXPECT_EQ(covered, c.count) << "in ranges of " << c.grain;
    }
}

TEST_F(WorkerPoolTest, BeginsNoRangeOutsideALoopNearTheLargestCountAfterAFailure) {
    // Every thread that comes after the failure finds no range left, not one past the largest count.
    constexpr int32_t count = std::numeric_limits<int32_t>::max() - 3;
    // The loop has 32 ranges of 2^26 = 67108864 items, the last one three items short of its full
    // length because of the count.
    constexpr int32_t grain = 1 << 26;
    std::atomic<bool> outside{false};
    // The failure comes once the workers have joined the loop, while they still run ranges of their own.
    EXPECT_THROW(CWorkerPool::Get().ForEach(count, grain,
                                            [&](int32_t first, int32_t last) {
                                                if (first < 0 || last > count) {
                                                    outside = true;
                                                    throw std::out_of_range("range outside the loop");
                                                }
                                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                                // Item 8 * grain is the first one of the ninth
                                                // range, after the 2 ms pause has given the workers
                                                // time to join.
                                                if (first == 8 * grain) throw std::runtime_error("ninth range");
                                            }),
                 std::exception);
    // The check above accepts either exception, so the flag is what tells a range outside the loop
    // from the intended failure.
    EXPECT_FALSE(outside.load());
}

TEST_F(WorkerPoolTest, CoversEveryItemOfManyShortLoopsFromTwoThreadsAcrossStopsAndLimits) {
    // Loops that end before most workers come, from the main thread and a second one at once, with the
    // workers kept awake, stopped and held to fewer threads between them: every item is visited once, by
    // a body that sees what the caller wrote before the loop, and the caller sees every item's write.
    CWorkerPool& pool = CWorkerPool::Get();
    // Gives -1 when all rounds were right, else the number of the first round that went wrong.
    // Each call has its own vectors and seed, so two threads can run it at once.
    const auto loops = [&pool](int rounds, uint32_t seed) {
        std::vector<int32_t> before(600), after(600);
        for (int round = 0; round < rounds; ++round) {
            // The unsigned arithmetic wraps by definition, so a seed gives the same series of
            // loops each time: counts from 0 to 599 and grains from 1 to 5.
            seed = seed * 1103515245u + 12345u;
            const auto count = static_cast<int32_t>(seed % 600);
            const auto grain = static_cast<int32_t>(1 + (seed >> 16) % 5);
            // As items stay below 600, round * 1000 + item is different for each round and item,
            // so a value left from an earlier round shows up as wrong.
            for (int32_t item = 0; item < count; ++item) before[static_cast<size_t>(item)] = round * 1000 + item;
            std::fill(after.begin(), after.end(), -1);
            pool.ForEach(count, grain, [&](int32_t first, int32_t last) {
                for (int32_t item = first; item < last; ++item) {
                    const auto at = static_cast<size_t>(item);
                    // An item not yet visited holds -1 and takes the caller's value; a second
                    // visit turns it into -2. A missed item stays at -1, so all three mistakes
                    // fail the comparison below. The elements are plain integers: ForEach itself
                    // must order the caller's writes before the body and the body's before its
                    // return.
                    after[at] = after[at] == -1 ? before[at] : -2;
                }
            });
            for (int32_t item = 0; item < count; ++item)
                if (after[static_cast<size_t>(item)] != round * 1000 + item) return round;
        }
        return -1;
    };
    std::atomic<int> otherFailed{-1};
    std::thread other([&] { otherFailed = loops(20000, 7u); });
    for (int phase = 0; phase < 12; ++phase) {
        std::optional<CWorkerPool::CKeepAwake> awake;
        // In even phases the workers stay awake until the end of the phase. Phases 0 and 6
        // therefore also stop the pool while it is being kept awake.
        if (phase % 2 == 0) awake.emplace(pool);
        EXPECT_EQ(loops(3000, static_cast<uint32_t>(phase)), -1) << "phase " << phase;
        if (phase % 3 == 0) pool.Stop();
        // Phases 1, 5 and 9 set limits of 3, 4 and 2 threads while the second thread is free to be
        // inside a loop of its own.
        if (phase % 4 == 1) pool.SetThreadLimit(2 + phase % 3);
    }
    // The pool is shared by the process, so the limit is lifted again for the tests that follow.
    pool.SetThreadLimit(CWorkerPool::MaximumThreads);
    other.join();
    EXPECT_EQ(otherFailed.load(), -1);
}
