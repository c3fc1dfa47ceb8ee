// The log-line limit: per source and kind, with one summary line for what it held back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "log/loglimiter.h"
#include "log/logstream.h"

namespace {
class CRecordingOutput final : public CLogOutput {
public:
    explicit CRecordingOutput(std::vector<std::string>& lines) : m_lines(lines) {}
    void Output(uint32_t, const std::string&, int, const std::string& text) override { m_lines.push_back(text); }

private:
    std::vector<std::string>& m_lines;
};

struct SLimiterTest {
    SLimiterTest(CLogLimiter::SSettings settings) : limiter(LOG_MESSAGING_DEBUG, "t.cpp", 1, settings, [this] { return now; }) {
        SetLogOutput(new CRecordingOutput(lines));
    }
    ~SLimiterTest() { SetLogOutput(nullptr); }
    // Offers the line; when it passes, logs it as "<source> <kind>".
    void Offer(const std::string& source, const std::string& kind) {
        if (limiter.Allow(source, kind)) LOG(LOG_MESSAGING_DEBUG) << source << " " << kind << std::endl;
    }
    double now = 100.0;
    std::vector<std::string> lines;
    CLogLimiter limiter;
};
}  // namespace

// A flood from one address is one line a second and a summary, whatever the port or connection it
// comes by; another address or another kind has lines of its own.
TEST(LogLimiter, OneLineAPairAnIntervalAndASummaryOfTheRest) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> first;  // offered at 100 s
        double later;                                             // then the clock moves on
        std::vector<std::string> lines;
    };
    const std::vector<std::pair<const char*, const char*>> flood(681, {"10.0.0.9", "garbage"});
    const std::vector<Case> cases{
        {"a flood from one address", flood, 1.0,
         {"10.0.0.9 garbage\n", "... 680 more suppressed: garbage from 10.0.0.9\n"}},
        {"a summary waits for the end of the interval", flood, 0.5, {"10.0.0.9 garbage\n"}},
        {"two addresses and two kinds",
         {{"10.0.0.9", "garbage"}, {"10.0.0.9", "answer"}, {"10.0.0.8", "garbage"}, {"10.0.0.9", "garbage"}},
         1.0,
         {"10.0.0.9 garbage\n", "10.0.0.9 answer\n", "10.0.0.8 garbage\n",
          "... 1 more suppressed: garbage from 10.0.0.9\n"}},
        {"nothing held back, no summary", {{"10.0.0.9", "garbage"}}, 5.0, {"10.0.0.9 garbage\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SLimiterTest test({1, 1.0, 1024});
        for (const auto& [source, kind] : c.first) test.Offer(source, kind);
        test.now += c.later;
        test.limiter.FlushDue();
        EXPECT_EQ(test.lines, c.lines);
    }
}

TEST(LogLimiter, ALaterLineOfTheSamePairPassesAfterItsSummary) {
    SLimiterTest test({2, 1.0, 1024});
    for (int i = 0; i < 5; ++i) test.Offer("a", "k");
    test.now += 1.5;
    test.Offer("a", "k");
    EXPECT_EQ(test.lines, (std::vector<std::string>{"a k\n", "a k\n", "... 3 more suppressed: k from a\n", "a k\n"}));
    EXPECT_EQ(test.limiter.GetSuppressedCount(), 3);
}

// A count per file: an interval that never ends, summed up once at the end.
TEST(LogLimiter, AnEndlessIntervalIsSummedUpByFlushAll) {
    SLimiterTest test({100, std::numeric_limits<double>::infinity(), 1024});
    for (int i = 0; i < 1000; ++i) test.Offer("map.txt", "error");
    test.now += 1e9;
    test.limiter.FlushDue();
    EXPECT_EQ(test.lines.size(), 100u);
    test.limiter.FlushAll();
    ASSERT_EQ(test.lines.size(), 101u);
    EXPECT_EQ(test.lines.back(), "... 900 more suppressed: error from map.txt\n");
    EXPECT_EQ(test.limiter.GetPairCount(), 0u);
}

// Many addresses at once cannot grow the table: beyond its size they share one entry.
TEST(LogLimiter, TheTableOfPairsIsBounded) {
    SLimiterTest test({1, 1.0, 8});
    for (int i = 0; i < 1000; ++i) test.Offer("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250), "k");
    EXPECT_EQ(test.limiter.GetPairCount(), 8u);
    EXPECT_EQ(test.lines.size(), 8u);  // seven addresses and the first line of the others
    test.now += 1.0;
    test.limiter.FlushDue();
    EXPECT_EQ(test.lines.back(), "... 992 more suppressed: k from other sources\n");
    EXPECT_EQ(test.limiter.GetPairCount(), 0u);
}
