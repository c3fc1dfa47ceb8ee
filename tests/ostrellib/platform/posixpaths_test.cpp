// File and folder operations of the POSIX platform object with Windows-style names: every name goes
// through the path resolver, so backslashes and any letter case find what is on disc.
#include "platform/posixsystem.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> Names(const CList<std::string>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Runs in a fresh working folder holding Save/Games/first.eu and Map/.
class PosixPathsTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder.Enter();
        ASSERT_TRUE(WriteTestFile(m_folder.Join("Save/Games/first.eu"), "x"));
        ASSERT_EQ(::mkdir(m_folder.Join("Map").c_str(), 0777), 0);
    }
    CTempFolder m_folder;
    CPosixSystemInterface m_system;
};

}  // namespace

TEST_F(PosixPathsTest, FileExistsWithEitherSeparatorAndAnyCase) {
    struct Case { const char* name; bool exists; };
    for (const auto& c : std::initializer_list<Case>{
             {"Save/Games/first.eu", true},
             {"save\\games\\FIRST.EU", true},
             {"Save\\Games/first.eu", true},
             {".\\Save\\.\\Games\\first.eu", true},
             {"Save\\Games", false},    // a folder is no file
             {"Save\\Games\\", false},
             {"Map", false},
             {"Save\\Games\\second.eu", false},
             {"..\\outside.eu", false},  // leaves the working folder: refused
             {"", false}}) {
        EXPECT_EQ(m_system.FileExists(c.name), c.exists) << c.name;
    }
    EXPECT_TRUE(m_system.FileExists(m_folder.Join("Save/Games/first.eu")));  // absolute names too
}

TEST_F(PosixPathsTest, ListsFoldersGivenTheWindowsWay) {
    ASSERT_TRUE(WriteTestFile(m_folder.Join("Save/Games/Second.eu"), "x"));
    ASSERT_TRUE(WriteTestFile(m_folder.Join("Save/Games/third.txt"), "x"));
    ASSERT_EQ(::mkdir(m_folder.Join("Save/Games/Old").c_str(), 0777), 0);
    EXPECT_EQ(Names(m_system.ListFiles("save\\GAMES", ".eu")), (std::vector<std::string>{"first.eu", "Second.eu"}));
    EXPECT_EQ(Names(m_system.ListDirectories("SAVE\\games")), std::vector<std::string>{"Old"});
    CList<std::string> skip;
    skip.AddTail("first.eu");
    EXPECT_EQ(Names(m_system.ListFilesExcept("save\\games", skip, "")), (std::vector<std::string>{"Second.eu", "third.txt"}));
    EXPECT_TRUE(m_system.ListFiles("Save\\Nothing", "").IsEmpty());
    EXPECT_TRUE(m_system.ListFiles("..", "").IsEmpty());
}

TEST_F(PosixPathsTest, CreatesFoldersInsideThoseThatExistWhateverTheirCase) {
    m_system.CreateDirectories("save\\games\\2024\\autosave.eu");
    EXPECT_TRUE(IsFolder(m_folder.Join("Save/Games/2024")));
    EXPECT_FALSE(IsFolder(m_folder.Join("save")));  // no second folder of another case
    m_system.CreateDirectories("Logs\\Old\\");       // a closing separator: the last folder too
    EXPECT_TRUE(IsFolder(m_folder.Join("Logs/Old")));
    m_system.CreateDirectories("..\\escape\\file");  // refused: nothing made outside
    EXPECT_FALSE(IsFolder(m_folder.Join("../escape")));
}

TEST_F(PosixPathsTest, RemovesAndUnprotectsFilesByWindowsNames) {
    const std::string file = m_folder.Join("Save/Games/first.eu");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(m_system.MakeWritable("SAVE\\games\\First.eu"));
    EXPECT_EQ(::access(file.c_str(), W_OK), 0);
    EXPECT_TRUE(m_system.RemoveFile("save\\Games\\FIRST.eu"));
    EXPECT_FALSE(m_system.FileExists(file));
    EXPECT_FALSE(m_system.RemoveFile("save\\Games\\FIRST.eu"));
    EXPECT_FALSE(m_system.MakeWritable("..\\first.eu"));
}
