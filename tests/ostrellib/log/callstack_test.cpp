// The call-stack dump: header, frames starting at the caller, the closing empty lines, the stream.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <regex>

#include "log/callstack.h"

namespace {
// The path of this test program, as the dump names the module of its frames.
std::string GetProgramName() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string name(path, static_cast<size_t>(length));
    return name.substr(name.find_last_of('/') + 1);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

__attribute__((noinline)) std::string DumpFromHere() { return GetCallStackDump(); }
}  // namespace

TEST(CallStack, DumpStartsWithTheCallerAndEndsWithTwoEmptyLines) {
    std::string dump = DumpFromHere();
    std::vector<std::string> lines = SplitLines(dump);
    ASSERT_GE(lines.size(), 5u) << dump;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << lines[0];
    // The first frame is DumpFromHere, in this program; the dumper's own frames are left out.
    EXPECT_NE(lines[1].find(GetProgramName() + "(+0x"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("callstack.cpp"), std::string::npos);
    EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
    // Frames in shared libraries that export their functions are named (the test runner's caller, libc).
    EXPECT_NE(dump.find("libc"), std::string::npos) << dump;
}

TEST(CallStack, DumpsIntoAStreamOrStandardOutput) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    DumpCallStack(file);
    long size = std::ftell(file);
    std::fclose(file);
    EXPECT_GT(size, 20);

    testing::internal::CaptureStdout();
    DumpCallStack(nullptr);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find(GetProgramName() + "(+0x"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\n\n");
}
