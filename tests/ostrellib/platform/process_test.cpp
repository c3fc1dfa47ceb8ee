/*
 * Checks how a command line is split into arguments and how a child program is started, watched,
 * ended and reaped, using real programs such as sleep and touch. A child ends in its own time, so
 * the tests poll IsRunning through WaitUntil rather than sleep for a fixed time. IsGone then asks
 * the kernel about the process id, which tells a reaped child from a zombie.
 */
#include "platform/process.h"

#include "platform/posixsystem.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

namespace {

// Polls until the predicate holds, for up to five seconds.
template <class Predicate>
bool WaitUntil(Predicate holds) {
    // A steady clock, so that setting the system time neither cuts the wait short nor stretches
    // it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!holds()) {
        // The predicate is tried again after each sleep before the time is looked at. It may run
        // some 500 times (5 s in steps of 10 ms), so it must bear repeating.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A process id that no longer names any process, not even a zombie waiting to be reaped.
bool IsGone(int processId) { return ::kill(processId, 0) != 0 && errno == ESRCH; }

}  // namespace

// Backslashes are halved only in front of a quote; elsewhere they stay, as in c:\dir\. An empty
// pair of quotes still gives an argument, and shell signs are ordinary text.
TEST(Process, SplitsCommandLinesLikeWindowsPrograms) {
    struct Case { const char* line; std::vector<std::string> arguments; };
    for (const auto& c : std::initializer_list<Case>{
             {"player.exe intro.avi", {"player.exe", "intro.avi"}},
             {"  spaced \t out  ", {"spaced", "out"}},
             {"\"movie player\" \"a b.avi\" x", {"movie player", "a b.avi", "x"}},
             {"half\"quoted part\"end", {"halfquoted partend"}},
             {"say \"\" nothing", {"say", "", "nothing"}},
             {"path\\to\\file c:\\dir\\", {"path\\to\\file", "c:\\dir\\"}},
             {"a\\\"b", {"a\"b"}},           // 1 backslash and a quote: a literal quote
             {"a\\\\\"b c\"", {"a\\b c"}},   // 2 backslashes: one, and the quote opens
             {"a\\\\\\\"b", {"a\\\"b"}},     // 3 backslashes: one and a literal quote
             {"; rm -rf x | y", {";", "rm", "-rf", "x", "|", "y"}},
             {"", {}}}) {
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
    }
}

TEST(Process, RunsUntilItEndsAndIsReaped) {
    CPosixSystemInterface system;
    std::unique_ptr<CProcess> process = system.StartProcess("sleep 0.2");
    auto& posixProcess = dynamic_cast<CPosixProcess&>(*process);
    // Kept now, because the object answers -1 once the child has been reaped.
    const int processId = posixProcess.GetProcessId();
    ASSERT_GT(processId, 0);
    EXPECT_TRUE(process->IsRunning());
    EXPECT_TRUE(WaitUntil([&] { return !process->IsRunning(); }));
    EXPECT_TRUE(IsGone(processId));  // reaped: no zombie left
    EXPECT_EQ(posixProcess.GetProcessId(), -1);
    process->Terminate();  // nothing to do any more
    EXPECT_FALSE(process->IsRunning());
}

TEST(Process, ArgumentsReachTheProgramWithoutAShell) {
    CTempFolder folder;
    folder.Enter();
    // A shell would end the command at the semicolon and expand $HOME; here touch gets three plain
    // names and makes three files.
    CPosixProcess process("touch \"a b.txt\" ;x $HOME");
    EXPECT_TRUE(WaitUntil([&] { return !process.IsRunning(); }));
    for (const char* name : {"a b.txt", ";x", "$HOME"}) EXPECT_TRUE(std::filesystem::exists(folder.Join(name))) << name;
}

TEST(Process, AProgramInAFolderIsFoundThroughThePathResolver) {
    CTempFolder folder;
    folder.Enter();
    std::filesystem::create_directory(folder.Join("Tools"));
    // Stored as Tools/Touch but started as tools\touch, so only a search that ignores case finds
    // it.
    std::filesystem::copy_file("/usr/bin/touch", folder.Join("Tools/Touch"));
    CPosixProcess process("tools\\touch made.txt");
    ASSERT_GT(process.GetProcessId(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !process.IsRunning(); }));
    EXPECT_TRUE(std::filesystem::exists(folder.Join("made.txt")));
}

TEST(Process, AProgramThatDoesNotExistIsNeverRunning) {
    for (const char* line : {"no-such-program-here --flag", "missing\\folder\\player.exe", "", "   "}) {
        CPosixProcess process(line);
        EXPECT_EQ(process.GetProcessId(), -1) << line;
        EXPECT_FALSE(process.IsRunning()) << line;
        // Must do nothing without a child: on POSIX, kill with -1 as the id signals every process
        // the caller may signal.
        process.Terminate();
    }
}

TEST(Process, TerminateEndsAndReapsTheProgram) {
    CPosixProcess process("sleep 30");
    const int processId = process.GetProcessId();
    ASSERT_GT(processId, 0);
    ASSERT_TRUE(process.IsRunning());
    process.Terminate();
    // Asked at once, without WaitUntil: the child must not still count as running when Terminate
    // returns.
    EXPECT_FALSE(process.IsRunning());
    EXPECT_TRUE(IsGone(processId));
}

TEST(Process, AProgramStillRunningWhenItsObjectGoesIsReapedWhenItEnds) {
    int processId;
    {
        CPosixProcess process("sleep 0.2");
        processId = process.GetProcessId();
        ASSERT_GT(processId, 0);
    }
    // The object is gone, so nobody polls IsRunning any more. If the child were left a zombie, its
    // id would still exist and this wait would run out after five seconds.
    EXPECT_TRUE(WaitUntil([&] { return IsGone(processId); }));
}
