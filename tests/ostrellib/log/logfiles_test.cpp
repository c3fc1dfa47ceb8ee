// Log output: the line format, the file and debug outputs, the router and the program's configuration
// of eleven log files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

#include "base/exception.h"
#include "file/discfile.h"
#include "log/logfiles.h"
#include "log/logoutput.h"
#include "testsupport.h"

namespace {
struct SLine {
    uint32_t category;
    std::string text;
};

class CRecordingOutput final : public CLogOutput {
public:
    void Output(uint32_t category, const std::string&, int, const std::string& text) override {
        lines.push_back({category, text});
    }
    std::vector<SLine> lines;
};

// A file whose writes fail, as a full disc makes them.
class CFailingFile final : public CFile {
public:
    CFailingFile() : CFile("full.log", MODE_TEXT) {}
    uint8_t GetChar() override { return 0xFF; }
    bool ReadAll(CMemoryBuffer&) override { return false; }
    bool Read(void*, int32_t) override { return false; }
    bool ReadText(CMemoryBuffer&) override { return false; }
    void WriteString(const std::string& text) override {
        OSTREL_THROW(CFileException, "Error while writing string: " + text);
    }
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void Write(const void*, int32_t) override {}
    bool IsGood() override { return false; }
    int64_t GetSize() override { return 0; }
};

// Every test of this file writes its logs in a folder of its own.
class LogFilesTest : public testing::Test {
protected:
    void SetUp() override { m_folder.Enter(); }
    void TearDown() override { SetLogOutput(nullptr); }

    std::string ReadLog(const std::string& name) { return ReadTestFile(m_folder.Join("logs/" + name)); }

    CTempFolder m_folder;
};
}  // namespace

TEST(LogLineFormat, NamesCategoryFileLineAndText) {
    struct Case { uint32_t category; const char* file; int line; const char* text; const char* expected; };
    for (auto c : std::initializer_list<Case>{
             {LOG_GAME, "source\\gamestate\\state", 42, "Loaded\n", "Game[state:42]: Loaded\n"},
             {LOG_SETUP, "main.cpp", 7, "x", "Setup[main.cpp:7]: x"},
             {LOG_OSTREL_ERROR, "/work/main/ostrellib/persist/reader.cpp", 3, "", "Ostrel Error[reader.cpp:3]: "},
             {LOG_KERNEL_RELEASE, "a\\b/c.cpp", 0, "zero\n", "Kernel Release[c.cpp:0]: zero\n"},
             {LOG_ERROR, "e.cpp", -12, "neg\n", "Error[e.cpp:-12]: neg\n"},
             {0x103, "x\\y.cpp", 5, "lost\n", "UNKNOWN CATEGORY: 259  [y.cpp:5]: lost\n"},
             {LOG_GAME, "ends\\", 1, "t", "Game[:1]: t"},
             {LOG_GAME, "a/b\\c/d.cpp", 2, "u", "Game[d.cpp:2]: u"},
             {LOG_GAME, "a\\b/c\\d.cpp", 2, "v", "Game[d.cpp:2]: v"},
             {LOG_GAME, "", 9, "w", "Game[:9]: w"}}) {
        EXPECT_EQ(FormatLogLine(c.category, c.file, c.line, c.text), c.expected) << c.file;
        // Appended to a text that holds a line already, the same line follows it.
        std::string text = "before\n";
        AppendLogLine(text, c.category, c.file, c.line, c.text);
        EXPECT_EQ(text, std::string("before\n") + c.expected) << c.file;
    }
}

TEST_F(LogFilesTest, FileOutputWritesEachLineAtOnce) {
    CFileLogOutput output(new CDiscFile("logs\\one.log", true));
    output.Output(LOG_GAME, "source\\state", 42, "Loaded\n");
    // Flushed before Output returns: readable while the file is still open. Text mode writes CR LF.
    EXPECT_EQ(ReadLog("one.log"), "Game[state:42]: Loaded\r\n");
    output.Output(0x103, "a.cpp", 9, "CALL_STACK\n");
    EXPECT_EQ(ReadLog("one.log"), "Game[state:42]: Loaded\r\nUNKNOWN CATEGORY: 259  [a.cpp:9]: CALL_STACK\r\n");
}

TEST_F(LogFilesTest, FileOutputWritesACallStackDumpForCallStackLines) {
    {
        CFileLogOutput output(new CDiscFile("logs\\stack.log", true));
        output.Output(LOG_GAME, "a.cpp", 1, "CALL_STACK");
    }
    std::string log = ReadLog("stack.log");
    EXPECT_EQ(log.find("Game["), std::string::npos);
    EXPECT_EQ(log.find("CALL_STACK"), std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex("^[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\r\n"))) << log;
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 4) << log;
    EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
}

TEST(LogFileOutput, AFailingWriteDropsTheLineAndSaysSoOnce) {
    CFileLogOutput output(new CFailingFile);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(output.Output(LOG_GAME, "a.cpp", 1, "text\n"));
    EXPECT_NO_THROW(output.Output(LOG_GAME, "a.cpp", 2, "more\n"));
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.rfind("Log file full.log failed, its lines are dropped: ", 0), 0u) << reported;
    EXPECT_EQ(reported.find("Log file", 1), std::string::npos) << reported;
    EXPECT_EQ(reported.find("more"), std::string::npos) << reported;
}

// A full disc: the bytes go into the stream's buffer and the flush fails.
TEST(LogFileOutput, AFullDiscIsNoticedAtTheFlush) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    CFileLogOutput output(new CDiscFile(CProgramPath("/dev/full"), true));
    testing::internal::CaptureStderr();
    for (int line = 0; line < 3; ++line) output.Output(LOG_GAME, "a.cpp", line, "text\n");
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, "Log file /dev/full failed, its lines are dropped: the file cannot be written\n");
}

// Each line ends with one line feed, its own or one added: a long game's lines are not each followed
// by an empty one.
TEST(DebugLogOutput, WritesEachLineEndedOnceToStandardError) {
    CDebugLogOutput output;
    testing::internal::CaptureStderr();
    output.Output(LOG_ERROR, "src\\ai.cpp", 10, "No path\n");
    output.Output(0x7777, "b.cpp", 2, "CALL_STACK");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error[ai.cpp:10]: No path\nUNKNOWN CATEGORY: 30583  [b.cpp:2]: CALL_STACK\n");
}

TEST(LogRouter, SendsBoundCategoriesToTheirOutputAndTheRestToTheDefault) {
    CRecordingOutput first, second;
    auto* fallback = new CRecordingOutput;
    {
        CLogRouter router;
        router.SetDefaultOutput(fallback);
        router.Bind(LOG_GAME, &first);
        router.Bind(LOG_GAME + CLogRouter::BucketCount, &second);  // same bucket, other category
        router.Bind(LOG_SETUP, &first);
        router.Bind(LOG_SETUP, &second);  // the newest binding wins
        router.Output(LOG_GAME, "a.cpp", 1, "game");
        router.Output(LOG_GAME + CLogRouter::BucketCount, "a.cpp", 2, "neighbour");
        router.Output(LOG_SETUP, "a.cpp", 3, "setup");
        router.Output(LOG_ERROR, "a.cpp", 4, "error");
    }
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(first.lines[0].text, "game");
    ASSERT_EQ(second.lines.size(), 2u);
    EXPECT_EQ(second.lines[0].text, "neighbour");
    EXPECT_EQ(second.lines[1].text, "setup");
    ASSERT_EQ(fallback->lines.size(), 1u);
    EXPECT_EQ(fallback->lines[0].category, LOG_ERROR);

    // The destroyed router took its bindings along; the default output stays for the next router.
    CLogRouter next;
    next.Output(LOG_GAME, "a.cpp", 5, "unbound now");
    EXPECT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(fallback->lines.size(), 2u);
    next.SetDefaultOutput(nullptr);
}

TEST(LogRouter, WithoutADefaultOutputDropsUnboundLines) {
    CLogRouter router;
    router.SetDefaultOutput(nullptr);
    EXPECT_NO_FATAL_FAILURE(router.Output(LOG_ERROR, "a.cpp", 1, "nowhere"));
}

// Whether a category's lines are kept is what the output they would reach says: through the router
// a bound category asks its binding (a null output drops all), the rest ask the default, and without
// one none is kept; an output of any other kind keeps every line.
TEST(LogKeeps, AsksTheOutputTheLinesWouldReach) {
    CRecordingOutput recording;
    CNullLogOutput dropping;
    auto* router = new CLogRouter;
    SetLogOutput(router);
    router->Bind(LOG_GAME, &recording);
    router->Bind(LOG_AI, &dropping);
    struct Case {
        CLogOutput* fallback;
        uint32_t category;
        bool kept;
    };
    const Case cases[] = {
        {new CRecordingOutput, LOG_GAME, true}, {new CRecordingOutput, LOG_AI, false},
        {new CRecordingOutput, LOG_ERROR, true}, {new CNullLogOutput, LOG_ERROR, false},
        {new CNullLogOutput, LOG_GAME, true},     {nullptr, LOG_ERROR, false},
    };
    for (const Case& c : cases) {
        router->SetDefaultOutput(c.fallback);
        EXPECT_EQ(LogKeeps(c.category), c.kept) << c.category;
    }
    SetLogOutput(nullptr);
    EXPECT_FALSE(LogKeeps(LOG_AI));  // the fresh null output
    SetLogOutput(new CRecordingOutput);
    EXPECT_TRUE(LogKeeps(LOG_AI));
    SetLogOutput(nullptr);
}

TEST_F(LogFilesTest, ConfigurationRoutesFourCategoriesToFilesAndTheRestToStandardError) {
    WriteTestFile(m_folder.Join("logs/game.log"), "from the last run\n");
    CreateLogOutputs();
    testing::internal::CaptureStderr();
    LOG(LOG_KERNEL_RELEASE) << "zamgame starting" << std::endl;
    int line = __LINE__ + 1;
    LOG(LOG_GAME) << "Loaded " << 3 << std::endl;
    LOG(LOG_OSTREL_ERROR) << "Error: \"bad\"" << std::endl;
    LOG(LOG_SETUP) << "Sound..." << std::endl;
    LOG(LOG_ERROR) << "to the debugger" << std::endl;
    LOG(LOG_RANDOM) << "random" << std::endl;
    std::string debugger = testing::internal::GetCapturedStderr();
    DestroyLogOutputs();

    std::string game = "Game[logfiles_test.cpp:" + std::to_string(line) + "]: Loaded 3\r\n";
    EXPECT_EQ(ReadLog("game.log"), game);
    EXPECT_EQ(ReadLog("system.log").find("Kernel Release[logfiles_test.cpp:"), 0u);
    EXPECT_EQ(ReadLog("system_error.log").find("Ostrel Error[logfiles_test.cpp:"), 0u);
    EXPECT_NE(ReadLog("setup.log").find("]: Sound...\r\n"), std::string::npos);
    for (const char* name : {"ai.log", "error.log", "memory.log", "time.log", "message.log", "text.log", "random.log"}) {
        EXPECT_TRUE(std::filesystem::exists(m_folder.Join(std::string("logs/") + name))) << name;
        EXPECT_EQ(ReadLog(name), "") << name;
    }
    // A line ends once, though its text already ends with a line feed: no empty line follows it.
    EXPECT_NE(debugger.find("]: to the debugger\n"), std::string::npos) << debugger;
    EXPECT_EQ(debugger.find("\n\n"), std::string::npos) << debugger;
    EXPECT_NE(debugger.find("Random[logfiles_test.cpp:"), std::string::npos) << debugger;
    EXPECT_EQ(debugger.find("Loaded"), std::string::npos) << debugger;
}

TEST_F(LogFilesTest, CallStackLinesDumpIntoTheBoundFileOnly) {
    CreateLogOutputs();
    testing::internal::CaptureStderr();
    LOG(LOG_SETUP) << "CALL_STACK";
    LOG(LOG_ERROR) << "CALL_STACK";
    std::string debugger = testing::internal::GetCapturedStderr();
    DestroyLogOutputs();

    std::string setup = ReadLog("setup.log");
    EXPECT_EQ(setup.find("CALL_STACK"), std::string::npos) << setup;
    EXPECT_EQ(setup.substr(setup.size() - 4), "\r\n\r\n") << setup;
    EXPECT_NE(debugger.find("Error[logfiles_test.cpp:"), std::string::npos) << debugger;
    EXPECT_NE(debugger.find("]: CALL_STACK\n"), std::string::npos) << debugger;
}

TEST_F(LogFilesTest, ALogFileThatCannotBeMadeLeavesItsCategoryToStandardError) {
    std::filesystem::create_directories(m_folder.Join("logs/game.log"));  // a folder where the file should be
    testing::internal::CaptureStderr();
    CreateLogOutputs();
    LOG(LOG_GAME) << "still shown" << std::endl;
    LOG(LOG_SETUP) << "in its file" << std::endl;
    std::string debugger = testing::internal::GetCapturedStderr();
    DestroyLogOutputs();

    EXPECT_NE(debugger.find("game.log"), std::string::npos) << debugger;
    EXPECT_NE(debugger.find("]: still shown\n"), std::string::npos) << debugger;
    EXPECT_NE(ReadLog("setup.log").find("]: in its file\r\n"), std::string::npos);
}
