/*
 * Drives a steady clock through start, stop, resume and reset with a counter set by hand, so
 * elapsed times are known without waiting. One test uses the real counter and one the null clock,
 * which never runs.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A steady clock whose counter the test sets, in seconds.
class CTestClock final : public CSteadyClock {
public:
    void SetNow(double seconds) { m_now = static_cast<int64_t>(seconds * 1e9 + 0.5); }

protected:
    int64_t ReadCounter() const override { return m_now; }

private:
    // Nanoseconds. It starts above zero, so a clock not yet started must give 0 by itself.
    int64_t m_now = 1000000000;
};

}  // namespace

TEST(Clock, StopKeepsWholeSecondsAndStartCountsOnTop) {
    CTestClock clock;
    EXPECT_EQ(clock.GetTime(), 0.0);
    EXPECT_FALSE(clock.IsRunning());
    clock.SetNow(10.0);
    clock.Start();
    EXPECT_TRUE(clock.IsRunning());
    clock.SetNow(12.7);
    EXPECT_NEAR(clock.GetTime(), 2.7, 1e-9);
    clock.Stop();
    EXPECT_EQ(clock.GetTime(), 2.0);
    EXPECT_FALSE(clock.IsRunning());
    clock.SetNow(20.0);
    clock.Resume();
    clock.SetNow(21.5);
    // The 2 s kept by Stop plus 21.5 - 20.0 since Resume; the pause from 12.7 to 20.0 adds
    // nothing.
    EXPECT_NEAR(clock.GetTime(), 3.5, 1e-9);
    clock.Stop();
    EXPECT_EQ(clock.GetTime(), 3.0);
}

TEST(Clock, StopTruncatesTowardZero) {
    struct Case { double elapsed; double kept; };
    for (auto c : std::initializer_list<Case>{{0.999, 0.0}, {59.999, 59.0}, {1.0, 1.0}}) {
        CTestClock clock;
        clock.SetNow(5.0);
        clock.Start();
        clock.SetNow(5.0 + c.elapsed);
        clock.Stop();
        EXPECT_EQ(clock.GetTime(), c.kept) << c.elapsed;
    }
}

TEST(Clock, ResetStopsAtZero) {
    CTestClock clock;
    clock.SetNow(1.0);
    clock.Start();
    clock.SetNow(4.0);
    clock.Reset();
    // The 3 s run is dropped, not kept as whole seconds the way Stop would.
    EXPECT_EQ(clock.GetTime(), 0.0);
    EXPECT_FALSE(clock.IsRunning());
    clock.SetNow(6.0);
    clock.Start();
    clock.SetNow(6.25);
    EXPECT_NEAR(clock.GetTime(), 0.25, 1e-9);
}

TEST(Clock, SteadyClockCounts) {
    CSteadyClock clock;
    clock.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double time = clock.GetTime();
    // The lower limit lies under the 20 ms slept to allow for timer tolerance, the upper one
    // leaves room for a busy machine.
    EXPECT_GE(time, 0.015);
    EXPECT_LT(time, 5.0);
}

TEST(Clock, NullClockStaysAtZero) {
    CNullClock clock;
    EXPECT_EQ(clock.GetTime(), 0.0);
    clock.Start();
    EXPECT_EQ(clock.GetTime(), 0.0);
    EXPECT_FALSE(clock.IsRunning());
}
