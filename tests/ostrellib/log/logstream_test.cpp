// Log streams: one Output call per stream, each line formatted as by a new stream whatever the lines
// before it set, output replacement and the category registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "log/logstream.h"

namespace {
struct SLine {
    uint32_t category;
    std::string file;
    int line;
    std::string text;
};

class CRecordingOutput final : public CLogOutput {
public:
    explicit CRecordingOutput(std::vector<SLine>& lines, int* deleted = nullptr) : m_lines(lines), m_deleted(deleted) {}
    ~CRecordingOutput() override {
        if (m_deleted) ++*m_deleted;
    }
    void Output(uint32_t category, const std::string& file, int line, const std::string& text) override {
        m_lines.push_back({category, file, line, text});
    }

private:
    std::vector<SLine>& m_lines;
    int* m_deleted;
};

// Digits grouped by threes with spaces between.
struct SSpacedThousands final : std::numpunct<char> {
    char do_thousands_sep() const override { return ' '; }
    std::string do_grouping() const override { return "\3"; }
};

std::ostream& ImbueSpacedThousands(std::ostream& out) {
    out.imbue(std::locale(out.getloc(), new SSpacedThousands));
    return out;
}
}  // namespace

TEST(LogStream, OneOutputPerStreamEvenWhenEmpty) {
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    { GetLogStream("src\\a.cpp", 12, LOG_GAME); }
    { GetLogStream("b.cpp", 3, LOG_ERROR) << "one " << 2 << std::endl << "three"; }
    SetLogOutput(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[0].file, "src\\a.cpp");
    EXPECT_EQ(lines[0].line, 12);
    EXPECT_EQ(lines[1].text, "one 2\nthree");
    EXPECT_EQ(lines[1].category, LOG_ERROR);
}

// A line's stream may have served lines before it: what they set (format flags, precision, width and
// fill, a locale, a failed state) must not reach the next line, which reads as on a new stream.
TEST(LogStream, ALineIsFormattedAsOnANewStreamWhateverTheLinesBefore) {
    struct Case {
        const char* what;
        std::function<void(CLogStream&)> before;
    };
    const Case cases[] = {
        {"fixed and precision", [](CLogStream& s) { s << std::fixed << std::setprecision(2) << 1.0; }},
        {"scientific", [](CLogStream& s) { s << std::scientific << 1.0; }},
        {"hex, showbase, uppercase", [](CLogStream& s) { s << std::hex << std::showbase << std::uppercase << 255; }},
        {"width and fill", [](CLogStream& s) { s << std::setfill('*') << std::setw(9) << std::left; }},
        {"boolalpha and showpos", [](CLogStream& s) { s << std::boolalpha << std::showpos << true; }},
        {"failed state", [](CLogStream& s) { s << static_cast<const char*>(nullptr); }},
        {"a locale of its own", [](CLogStream& s) { s << ImbueSpacedThousands << 1234567; }},
    };
    const std::string fresh = [] {
        std::ostringstream stream;
        stream << 1234567 << " " << 0.1 << " " << 255 << " " << true << " " << 1.0 / 3 << " [" << 7 << "]";
        return stream.str();
    }();
    for (const Case& c : cases) {
        std::vector<SLine> lines;
        SetLogOutput(new CRecordingOutput(lines));
        {
            CLogStream before = GetLogStream("a.cpp", 1, LOG_GAME);
            c.before(before);
        }
        GetLogStream("a.cpp", 2, LOG_GAME) << 1234567 << " " << 0.1 << " " << 255 << " " << true << " " << 1.0 / 3
                                           << " [" << 7 << "]";
        SetLogOutput(nullptr);
        ASSERT_EQ(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines[1].text, fresh) << c.what;
    }
}

// The values a line writes into its text itself (texts, ints, floating-point values) read as the stream
// writes them, in a new stream's format and in formats and locales set before them.
TEST(LogStream, ValuesReadAsTheStreamWritesThemInEveryFormat) {
    using TManipulator = std::ostream& (*)(std::ostream&);
    struct SSetup {
        const char* what;
        TManipulator apply;
    };
    const SSetup setups[] = {
        {"new", +[](std::ostream& out) -> std::ostream& { return out; }},
        {"fixed", +[](std::ostream& out) -> std::ostream& { return out << std::fixed; }},
        {"precision 3", +[](std::ostream& out) -> std::ostream& { return out << std::setprecision(3); }},
        {"width 12", +[](std::ostream& out) -> std::ostream& { return out << std::setw(12) << std::setfill('.'); }},
        {"showpos and hex", +[](std::ostream& out) -> std::ostream& { return out << std::showpos << std::hex; }},
        {"grouping locale", ImbueSpacedThousands},
    };
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    auto check = [&](const auto& value, const char* what) {
        for (const SSetup& setup : setups) {
            std::ostringstream expected;
            expected << "<" << setup.apply << value << ">" << value;
            GetLogStream("a.cpp", 1, LOG_GAME) << "<" << setup.apply << value << ">" << value;
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back().text, expected.str()) << what << ", " << setup.what;
        }
    };
    check(0, "int 0");
    check(-42, "int -42");
    check(1234567, "int 1234567");
    check(std::numeric_limits<int>::min(), "lowest int");
    check(0.1, "0.1");
    check(-0.0, "-0.0");
    check(1.0 / 3, "1/3");
    check(1234567.0, "1234567.0");
    check(1e-7, "1e-7");
    check(1e300, "1e300");
    check(std::numeric_limits<double>::infinity(), "infinity");
    check(std::numeric_limits<double>::quiet_NaN(), "not a number");
    check(30.5f, "float 30.5");
    check(0.1f, "float 0.1");
    check(std::string("text"), "string");
    check(std::string("a\0b", 3), "string with a zero byte");
    check("", "empty text");
    SetLogOutput(nullptr);
}

// A line begun while another is being written, and lines of other threads, each get their own text.
TEST(LogStream, NestedLinesAndLinesOfOtherThreadsKeepTheirTexts) {
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    auto inner = [] {
        LOG(LOG_AI) << "inner " << 2;
        return 1;
    };
    LOG(LOG_GAME) << "outer " << inner() << " end";
    std::thread([] { LOG(LOG_ERROR) << "thread " << 3; }).join();
    LOG(LOG_GAME) << "after";
    SetLogOutput(nullptr);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {LOG_AI, "inner 2"}, {LOG_GAME, "outer 1 end"}, {LOG_ERROR, "thread 3"}, {LOG_GAME, "after"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].category, expected[i].first) << i;
        EXPECT_EQ(lines[i].text, expected[i].second) << i;
    }
}

// Threads logging at once hand their lines to the output one at a time: an output that keeps no
// lock of its own (as the file output keeps none) receives every line whole.
TEST(LogStream, LinesOfThreadsLoggingAtOnceReachTheOutputOneAtATime) {
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    constexpr int Threads = 4;
    constexpr int Lines = 2000;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < Threads; ++thread)
        threads.emplace_back([thread] {
            for (int line = 0; line < Lines; ++line) LOG(LOG_GAME) << "thread " << thread << " line " << line;
        });
    for (std::thread& thread : threads) thread.join();
    SetLogOutput(nullptr);
    ASSERT_EQ(lines.size(), static_cast<size_t>(Threads * Lines));
    std::vector<int> next(Threads, 0);
    for (const SLine& line : lines) {
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &thread, &number), 2) << line.text;
        ASSERT_TRUE(thread >= 0 && thread < Threads) << line.text;
        EXPECT_EQ(number, next[static_cast<size_t>(thread)]++) << line.text;
    }
}

// A line appends texts, ints, doubles and its std::endl itself until a value only the stream writes
// (a char, a manipulator, a null text, an infinity, a locale of its own) takes the stream: the text so
// far goes first, and the whole line reads as a string stream writes it.
TEST(LogStream, ALineTakesItsStreamAtTheFirstValueOnlyTheStreamWrites) {
    std::vector<SLine> lines;
    SetLogOutput(new CRecordingOutput(lines));
    auto check = [&lines](const char* what, const auto& write) {
        std::ostringstream expected;
        write(expected);
        {
            CLogStream line = GetLogStream("a.cpp", 1, LOG_GAME);
            write(line);
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, expected.str()) << what;
    };
    check("appended values only", [](auto& s) { s << "a " << 12 << " " << 0.25 << std::endl << "b"; });
    check("a char in the middle", [](auto& s) { s << "a" << 1 << '|' << 2.5 << std::string("z") << std::endl; });
    check("a manipulator after a line feed", [](auto& s) { s << "x" << std::endl << std::hex << 255 << " y"; });
    check("a null text ends what is written", [](auto& s) {
        s << "kept " << 3 << static_cast<const char*>(nullptr) << 4 << "lost";
    });
    check("an infinity", [](auto& s) { s << 1.5 << " " << std::numeric_limits<double>::infinity() << " " << 7; });
    check("a locale of its own", [](auto& s) { s << 1234567 << " " << ImbueSpacedThousands << 1234567 << "\n"; });
    SetLogOutput(nullptr);
}

TEST(LogStream, SetLogOutputDeletesOnlyAReplacedOutput) {
    std::vector<SLine> lines;
    int deleted = 0;
    auto* output = new CRecordingOutput(lines, &deleted);
    SetLogOutput(output);
    SetLogOutput(output);
    EXPECT_EQ(deleted, 0);
    SetLogOutput(nullptr);
    EXPECT_EQ(deleted, 1);
    LOG(LOG_GAME) << "goes to a fresh null output" << std::endl;
    EXPECT_TRUE(lines.empty());
}

TEST(LogCategoryRegistry, FindsRegisteredCategoriesAcrossBuckets) {
    struct Case { uint32_t id; const char* name; };
    for (auto c : std::initializer_list<Case>{{0x10000, "Setup"}, {0x1000, "Ostrel Error"}, {0xF00D, "Text warnings"},
                                              {5, "Random"}, {0x301, "Messaging debug"}}) {
        const CLogCategory* found = GetLogCategoryRegistry().Find(c.id);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->GetName(), c.name);
    }
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x103), nullptr);
    static const CLogCategory sharedBucket(0x10003 + 511 * 3, "Shares a bucket with Error");
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x10003)->GetName(), "Error");
    EXPECT_EQ(GetLogCategoryRegistry().Find(0x10003 + 511 * 3), &sharedBucket);
}
