// The headless mode: its words, and the smoke run of the sample game: 400 days from each bookmark,
// saved, then the save loaded back and played on.
#include "application/headlessgame.h"

#include "application/programentry.h"
#include "samplegame.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Only the parser runs here; no game is started. Rejected rows leave their expected fields blank
// because those fields are not compared.
TEST(HeadlessOptions, ReadsItsWordsAndRefusesWhatItCannotPlay) {
    struct Case {
        std::vector<std::string> words;
        bool accepted;
        std::string start, load, save;
        int32_t days;
        // Rows that stop at the day count keep this default, so only the row with -noai expects
        // false.
        bool computerPlayers = true;
    };
    const std::vector<Case> cases = {
        {{}, true, "1453.5.30", "", "", 0},
        {{"-start", "1400.1.1", "-days", "400", "-save", "a.zam"}, true, "1400.1.1", "", "a.zam", 400},
        {{"-save", "b.zam", "-load", "a.zam", "-days", "0"}, true, "1453.5.30", "a.zam", "b.zam", 0},
        {{"-days", "3", "-noai"}, true, "1453.5.30", "", "", 3, false},
        // A date that is no bookmark is refused once the game folder's bookmarks are read (the run below).
        {{"-start", "1500.1.1"}, true, "1500.1.1", "", "", 0},
        {{"-start", "soon"}, false, "", "", "", 0},
        {{"-days", "-1"}, false, "", "", "", 0},
        {{"-days", "12x"}, false, "", "", "", 0},
        {{"-days", "99999999999"}, false, "", "", "", 0},
        {{"-days"}, false, "", "", "", 0},
        {{"-save", ""}, false, "", "", "", 0},
        {{"-frames", "3"}, false, "", "", "", 0},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so a value set by one word list can't satisfy the checks of the
        // next.
        SHeadlessOptions options;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        ASSERT_EQ(ParseHeadlessOptions(c.words, options, error), c.accepted) << words;
        // The error text must be empty exactly when the words are accepted, so a refusal without a
        // message fails too.
        EXPECT_EQ(error.empty(), c.accepted) << words << ": " << error;
        if (!c.accepted) continue;
        EXPECT_EQ(options.startDate, c.start) << words;
        EXPECT_EQ(options.loadPath, c.load) << words;
        EXPECT_EQ(options.savePath, c.save) << words;
        EXPECT_EQ(options.days, c.days) << words;
        EXPECT_EQ(options.computerPlayers, c.computerPlayers) << words;
    }
}

// Changes the environment and the working directory of the whole process, so the tests call it
// only inside EXPECT_EXIT, where a child process takes the changes. The 99 for a failed chdir
// differs from the codes 0, 1 and 2 that the tests expect.
int RunHeadless(const std::string& folder, const std::vector<std::string>& words) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(folder.c_str()) != 0) return 99;
    std::vector<std::string> line = {"zamgame", "-headless"};
    line.insert(line.end(), words.begin(), words.end());
    std::vector<char*> arguments;
    // The pointers are taken once the line is complete, since a later insertion could move the
    // strings. The closing null is not counted: six words give a count of 8, with the null at
    // index 8.
    for (std::string& word : line) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    return RunProgram(static_cast<int>(line.size()), arguments.data());
}

// A whole saved game: its last character but the line end closes the game's block.
bool EndsWithBrace(const std::string& text) {
    const size_t last = text.find_last_not_of("\r\n");
    // Empty text, or text of line ends alone, gives npos, which must be ruled out before indexing.
    return last != std::string::npos && text[last] == '}';
}

TEST(HeadlessGameDeathTest, PlaysEachBookmarkFor400DaysSavesAndLoadsTheSaveBack) {
    // The fast style forks at the statement, so the child uses the folder already made. The
    // threadsafe style would run the test body again from the top, and the second run below needs
    // the save left by the first.
    testing::FLAGS_gtest_death_test_style = "fast";
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        CSampleGameFolder folder;
        const CSampleMapCacheLock mapCache;
        // _Exit hands the result to the parent without running exit handlers or static
        // destructors. The empty pattern accepts whatever the child prints to its error stream.
        EXPECT_EXIT(std::_Exit(RunHeadless(folder.GetPath(), {"-start", bookmark, "-days", "400", "-save", "smoke.zam"})),
                    testing::ExitedWithCode(0), "")
            << bookmark;
        const std::string saved = ReadTestFile(folder.Join("smoke.zam"));
        EXPECT_TRUE(EndsWithBrace(saved)) << bookmark;
        const std::string setupLog = ReadTestFile(folder.Join("logs/setup.log"));
        EXPECT_NE(setupLog.find("Starting new game on " + std::string(bookmark)), std::string::npos) << bookmark;
        EXPECT_NE(setupLog.find("Headless: played 400 days"), std::string::npos) << bookmark;
        // The events load as the application loads them, without an error line.
        EXPECT_NE(setupLog.find("Events loaded events\\aldmark.txt' #11"), std::string::npos) << bookmark;
        const std::string errorLog = ReadTestFile(folder.Join("logs/error.log"));
        for (const char* fault : {"Event #", "Corrupt Event", "effect-type", "for MTTH"})
            EXPECT_EQ(errorLog.find(fault), std::string::npos) << bookmark << ": " << fault;
        // The child enters the same folder, so the relative name finds the first run's save.
        // Saving under another name keeps the check below from passing on the old file.
        EXPECT_EXIT(std::_Exit(RunHeadless(folder.GetPath(), {"-load", "smoke.zam", "-days", "1", "-save", "again.zam"})),
                    testing::ExitedWithCode(0), "")
            << bookmark;
        // Read again from disk, because setupLog still holds the text from before the second run.
        EXPECT_NE(ReadTestFile(folder.Join("logs/setup.log")).find("Starting loaded game"), std::string::npos) << bookmark;
        EXPECT_TRUE(EndsWithBrace(ReadTestFile(folder.Join("again.zam")))) << bookmark;
    }
}

TEST(HeadlessGameDeathTest, ASaveThatCannotBeReadOrWrittenEndsWithOne) {
    testing::FLAGS_gtest_death_test_style = "fast";
    CSampleGameFolder folder;
    const CSampleMapCacheLock mapCache;
    // A folder, not empty, stands where the save would go.
    std::filesystem::create_directories(folder.Join("blocked.zam/inside"));
    struct Case {
        std::vector<std::string> words;
        int code;
    };
    // A failed load or save ends with 1. The date 1500.1.1 is well formed and passes
    // ParseHeadlessOptions, so its 2 comes from the later bookmark check.
    const std::vector<Case> cases = {
        {{"-load", "missing.zam", "-days", "1"}, 1},
        {{"-days", "1", "-save", "blocked.zam"}, 1},
        {{"-start", "1500.1.1"}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(std::_Exit(RunHeadless(folder.GetPath(), c.words)), testing::ExitedWithCode(c.code), "")
            << testing::PrintToString(c.words);
    }
}

}  // namespace
