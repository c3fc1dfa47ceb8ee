// The engine's start-up objects: the log categories are registered before the program's entry runs,
// and at exit the holders delete what they still hold, each object once, after which a late log line
// is harmless. The exit is checked in a child process, where LeakSanitizer runs at its end: a leak
// there changes the exit code.
#include "log/logoutput.h"
#include "log/logstream.h"
#include "platform/systeminfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Writes its name and how often it has been deleted to standard error when it is deleted.
template <class Base>
class TMarked : public Base {
public:
    explicit TMarked(const char* name) : m_name(name) {}
    ~TMarked() override { std::fprintf(stderr, "%s deleted %d\n", m_name, ++s_deletions); }

private:
    const char* m_name;
    static inline int s_deletions = 0;
};

class CMarkedOutput final : public TMarked<CLogOutput> {
public:
    CMarkedOutput() : TMarked("log output") {}
    void Output(uint32_t, const std::string&, int, const std::string&) override {}
};

class CMarkedInfo final : public TMarked<CNullSystemInfo> {
public:
    CMarkedInfo() : TMarked("system info") {}
};

// Defined in this file, hence built before the program's entry like the engine's own objects; when
// armed, its destruction at exit writes log lines, whatever has gone before it.
struct SLateLogger {
    bool armed = false;
    ~SLateLogger() {
        if (!armed) return;
        LOG(LOG_APPLICATION_DEBUG) << "late line" << std::endl;
        std::fprintf(stderr, "late: %s", FormatLogLine(LOG_APPLICATION_DEBUG, "late.cpp", 1, "line\n").c_str());
    }
} g_lateLogger;

}  // namespace

TEST(StartupObjects, CategoriesAreRegisteredBeforeTheEntry) {
    struct Case { uint32_t id; const char* name; };
    for (const auto& c : std::initializer_list<Case>{{LOG_KERNEL_RELEASE, "Kernel Release"},
                                                    {LOG_MESSAGING_DEBUG, "Messaging debug"},
                                                    {LOG_OSTREL_ERROR, "Ostrel Error"},
                                                    {LOG_TEXT_WARNINGS, "Text warnings"},
                                                    {LOG_TIMING, "Timing"}}) {
        const CLogCategory* category = GetLogCategoryRegistry().Find(c.id);
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetName(), c.name);
    }
    EXPECT_EQ(GetLogCategoryRegistry().GetCount(), 22);
}

// Each holder deletes its object once; the late line comes after them. Where the engine is a shared library
// (the test build), its objects are built before this file's and so destroyed after them: there the late line
// comes first.
constexpr const char* kDeletions =
    "(log output deleted 1\n.*system info deleted 1\n|system info deleted 1\n.*log output deleted 1\n)";
constexpr const char* kLateLine = "late: (Application debug|UNKNOWN CATEGORY: 770 )";
#ifdef OSTREL_SHARED_ENGINE
const std::string kAtExit = std::string(".*") + kLateLine + ".*" + kDeletions;
#else
const std::string kAtExit = std::string(kDeletions) + ".*" + kLateLine;
#endif

TEST(StartupObjects, HoldersDeleteTheirObjectsOnceAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetLogOutput(new CMarkedOutput);
            SetSystemInfoSingleton(std::make_unique<CMarkedInfo>());
            LOG(LOG_KERNEL_RELEASE) << "running" << std::endl;
            g_lateLogger.armed = true;
            // The child's own working folder would outlive it: exit skips the test main's cleanup.
            std::filesystem::remove_all(std::filesystem::current_path());
            std::exit(0);
        },
        testing::ExitedWithCode(0), kAtExit);
}
