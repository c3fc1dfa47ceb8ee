/*
 * Checks the POSIX platform object against real files, folders, pipes and threads. Names given to
 * the object are mostly relative, so a test must enter its temporary folder before it calls the
 * object, while Join gives absolute paths for preparing and inspecting the disc independently of
 * it. Absolute names handed to the object are there to be refused. The first fixture leaves
 * entering to each test; the second, for Windows-style names, enters in SetUp and starts from a
 * small known tree.
 */
#include "platform/posixsystem.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copied to a vector so that one EXPECT_EQ compares both the contents and the order of a listing.
std::vector<std::string> Names(const CList<std::string>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// False for a missing path as well as for a plain file; status is read only after stat has filled
// it.
bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Does not enter m_folder: a test that passes relative names calls Enter first, or makes a folder
// of its own.
class PosixSystemTest : public testing::Test {
protected:
    CTempFolder m_folder;
    CPosixSystemInterface m_system;
};

}  // namespace

// What follows the last separator counts as a file name and is not made, so "plain" makes nothing.
// A doubled separator counts as one, and a backslash separates like a slash.
TEST_F(PosixSystemTest, CreatesEveryFolderBeforeTheLastSeparator) {
    struct Case { const char* path; std::vector<const char*> made; std::vector<const char*> notMade; };
    for (const auto& c : std::initializer_list<Case>{
             {"one/two/three/file.txt", {"one", "one/two", "one/two/three"}, {"one/two/three/file.txt"}},
             {"lead//double/end", {"lead", "lead/double"}, {"lead/double/end"}},
             {"plain", {}, {"plain"}},
             {"back\\slash\\x", {"back", "back/slash"}, {"back/slash/x"}}}) {
        // A new folder for each case, so that folders made by one cannot satisfy the checks of the
        // next.
        CTempFolder folder;
        folder.Enter();
        m_system.CreateDirectories(c.path);
        for (const char* made : c.made) EXPECT_TRUE(IsFolder(folder.Join(made))) << c.path << ": " << made;
        for (const char* notMade : c.notMade)
            EXPECT_FALSE(IsFolder(folder.Join(notMade))) << c.path << ": " << notMade;
        m_system.CreateDirectories(c.path);  // existing folders are no error
    }
}

TEST_F(PosixSystemTest, NamesThatAreNotRelativeAreRefused) {
    m_folder.Enter();
    ASSERT_TRUE(WriteTestFile("kept.txt", "x"));
    // Each name points into this folder, so nothing outside it is touched should the refusal fail.
    for (const std::string& name : std::initializer_list<std::string>{m_folder.Join("made/file"), "\\made\\file", "C:\\made\\file", "c:made/file"}) {
        m_system.CreateDirectories(name);
        EXPECT_FALSE(IsFolder(m_folder.Join("made"))) << name;
    }
    // The file exists under its relative name, so the answers here must come from the form of the
    // name: a leading slash, a leading backslash or a drive.
    for (const std::string& name : std::initializer_list<std::string>{m_folder.Join("kept.txt"), "\\kept.txt", "C:\\kept.txt"}) {
        EXPECT_FALSE(m_system.FileExists(name)) << name;
        EXPECT_FALSE(m_system.MakeWritable(name)) << name;
        EXPECT_FALSE(m_system.RemoveFile(name)) << name;
        EXPECT_TRUE(m_system.ListFiles(name, "").IsEmpty()) << name;
    }
    // Shows that the refused RemoveFile calls left the file in place.
    EXPECT_TRUE(m_system.FileExists("kept.txt"));
}

TEST_F(PosixSystemTest, ListsFilesAndFoldersInCaseInsensitiveOrder) {
    for (const char* name : {"b.txt", "A.txt", "c.TXT", "txt", "d.csv"})
        ASSERT_TRUE(WriteTestFile(m_folder.Join(name), "x"));
    for (const char* name : {"Zeta", "alpha", "beta.txt"}) ASSERT_EQ(::mkdir(m_folder.Join(name).c_str(), 0777), 0);

    m_folder.Enter();
    // The ending is compared exactly, so c.TXT is left out; "txt" lacks the dot, and beta.txt is a
    // folder.
    EXPECT_EQ(Names(m_system.ListFiles(".", ".txt")), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(Names(m_system.ListFiles(".", "")), (std::vector<std::string>{"A.txt", "b.txt", "c.TXT", "d.csv", "txt"}));
    // Plain byte order would put Zeta first, as 'Z' (0x5A) comes before 'a' (0x61).
    EXPECT_EQ(Names(m_system.ListDirectories(".")), (std::vector<std::string>{"alpha", "beta.txt", "Zeta"}));

    CList<std::string> skip;
    // With nothing to skip, the result must equal the plain listing, order included.
    EXPECT_EQ(Names(m_system.ListFilesExcept(".", skip, ".txt")), Names(m_system.ListFiles(".", ".txt")));
    skip.AddTail("b.txt");
    skip.AddTail("a.txt");  // names to skip are compared exactly
    // "b.txt" is dropped, but "a.txt" does not match A.txt, which stays.
    EXPECT_EQ(Names(m_system.ListFilesExcept(".", skip, ".txt")), (std::vector<std::string>{"A.txt"}));

    // A folder that does not exist gives an empty list, just like one with nothing in it.
    EXPECT_TRUE(m_system.ListFiles("missing", "").IsEmpty());
    EXPECT_TRUE(m_system.ListDirectories("alpha").IsEmpty());
}

// Names that differ only in letter case come in byte order whatever order the file system keeps them
// in: the files read in listed order (later definitions win) must be the same on every machine.
TEST_F(PosixSystemTest, NamesEqualApartFromCaseComeInByteOrder) {
    // The same five names created in two orders must list alike. 'A' (0x41) sorts before 'a'
    // (0x61), which gives AB, Ab, aB, ab. This needs a file system that tells letter case apart;
    // otherwise the four spellings would be one file.
    for (const std::vector<const char*>& created : {std::vector<const char*>{"ab.gui", "c.gui", "AB.gui", "aB.gui", "Ab.gui"},
                                                    std::vector<const char*>{"Ab.gui", "aB.gui", "AB.gui", "c.gui", "ab.gui"}}) {
        CTempFolder folder;
        for (const char* name : created) ASSERT_TRUE(WriteTestFile(folder.Join(name), "x"));
        folder.Enter();
        EXPECT_EQ(Names(m_system.ListFiles(".", ".gui")),
                  (std::vector<std::string>{"AB.gui", "Ab.gui", "aB.gui", "ab.gui", "c.gui"}));
    }
}

TEST_F(PosixSystemTest, FileOperations) {
    m_folder.Enter();
    const std::string file = "save.eu";
    ASSERT_TRUE(WriteTestFile(file, "data"));
    EXPECT_TRUE(m_system.FileExists(file));
    EXPECT_FALSE(m_system.FileExists("."));  // a folder is no file
    EXPECT_FALSE(m_system.FileExists("missing"));

    // Takes the write permission away, so that MakeWritable has something to restore.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(m_system.MakeWritable(file));
    EXPECT_EQ(::access(file.c_str(), W_OK), 0);
    EXPECT_FALSE(m_system.MakeWritable("missing"));

    EXPECT_TRUE(m_system.RemoveFile(file));
    EXPECT_FALSE(m_system.FileExists(file));
    // Removing a file that is already gone reports false, and so does the attempt on a folder
    // below.
    EXPECT_FALSE(m_system.RemoveFile(file));
    EXPECT_FALSE(m_system.RemoveFile("."));
}

// Opening a named pipe for reading waits for a writer; FileExists must answer without opening it.
TEST_F(PosixSystemTest, ANamedPipeIsNoFileAndIsNeverOpened) {
    m_folder.Enter();
    // Nobody opens this pipe for writing, so a blocking open inside FileExists would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo("settings.txt", 0600), 0);
    EXPECT_FALSE(m_system.FileExists("settings.txt"));
    // The other spelling makes the name go through the search for a differing case, which must not
    // open the pipe either.
    EXPECT_FALSE(m_system.FileExists("SETTINGS.TXT"));
}

TEST_F(PosixSystemTest, KeepsStringsPerThread) {
    EXPECT_EQ(m_system.GetThreadString("unknown"), "");
    m_system.SetThreadString("language", "english");
    EXPECT_EQ(m_system.GetThreadString("language"), "english");
    // Starts as something other than "", so that an empty result proves the thread ran and found
    // no value of its own.
    std::string seenElsewhere = "not read";
    std::thread([&] {
        seenElsewhere = m_system.GetThreadString("language");
        m_system.SetThreadString("language", "german");
    }).join();
    // Read only after join, so the two threads never touch the variable at once. The "german" set
    // there must not reach this thread's "english".
    EXPECT_EQ(seenElsewhere, "");
    EXPECT_EQ(m_system.GetThreadString("language"), "english");
}

// All threads use the same key but separate ranges of values: thread 0 writes 0 to 199, thread 7
// writes 7000 to 7199. A value leaking from another thread can therefore never pass for the
// thread's own.
TEST_F(PosixSystemTest, ThreadStringsFromManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([this, i] {
            for (int n = 0; n < 200; ++n) {
                m_system.SetThreadString("n", std::to_string(i * 1000 + n));
                EXPECT_EQ(m_system.GetThreadString("n"), std::to_string(i * 1000 + n));
            }
        });
    // The threads use this fixture's m_system, so they must end before the test body does.
    for (auto& thread : threads) thread.join();
}

// Windows-style names: every name goes through the path resolver, so backslashes and any letter
// case find what is on disc.
namespace {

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

// "." steps are passed over and both separators may be mixed in one name. A folder stays "no file"
// with or without a closing separator.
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
             {"\\Save\\Games\\first.eu", false},  // not relative: refused
             {"", false}}) {
        EXPECT_EQ(m_system.FileExists(c.name), c.exists) << c.name;
    }
}

TEST_F(PosixPathsTest, ListsFoldersGivenTheWindowsWay) {
    ASSERT_TRUE(WriteTestFile(m_folder.Join("Save/Games/Second.eu"), "x"));
    ASSERT_TRUE(WriteTestFile(m_folder.Join("Save/Games/third.txt"), "x"));
    ASSERT_EQ(::mkdir(m_folder.Join("Save/Games/Old").c_str(), 0777), 0);
    // Ignoring case, "first" comes before "Second"; by bytes 'S' (0x53) would come before 'f'
    // (0x66). The names come back as spelt on disc, not as in the request.
    EXPECT_EQ(Names(m_system.ListFiles("save\\GAMES", ".eu")), (std::vector<std::string>{"first.eu", "Second.eu"}));
    EXPECT_EQ(Names(m_system.ListDirectories("SAVE\\games")), std::vector<std::string>{"Old"});
    CList<std::string> skip;
    skip.AddTail("first.eu");
    EXPECT_EQ(Names(m_system.ListFilesExcept("save\\games", skip, "")), (std::vector<std::string>{"Second.eu", "third.txt"}));
    // A missing folder and a refused name both give an empty list, so a caller cannot tell them
    // apart by the result.
    EXPECT_TRUE(m_system.ListFiles("Save\\Nothing", "").IsEmpty());
    EXPECT_TRUE(m_system.ListFiles("..", "").IsEmpty());
}

TEST_F(PosixPathsTest, CreatesFoldersInsideThoseThatExistWhateverTheirCase) {
    // Save/Games is matched despite its case and only 2024 is new; autosave.eu follows the last
    // separator, so it is not made.
    m_system.CreateDirectories("save\\games\\2024\\autosave.eu");
    EXPECT_TRUE(IsFolder(m_folder.Join("Save/Games/2024")));
    EXPECT_FALSE(IsFolder(m_folder.Join("save")));  // no second folder of another case
    m_system.CreateDirectories("Logs\\Old\\");       // a closing separator: the last folder too
    EXPECT_TRUE(IsFolder(m_folder.Join("Logs/Old")));
    m_system.CreateDirectories("..\\escape\\file");  // refused: nothing made outside
    // Looks in the parent of the working folder, where the name would have led had it been
    // followed.
    EXPECT_FALSE(IsFolder(m_folder.Join("../escape")));
}

TEST_F(PosixPathsTest, RemovesAndUnprotectsFilesByWindowsNames) {
    const std::string file = m_folder.Join("Save/Games/first.eu");
    // The file starts read-only, and is made writable before it is removed, each time under a
    // different spelling.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(m_system.MakeWritable("SAVE\\games\\First.eu"));
    EXPECT_EQ(::access(file.c_str(), W_OK), 0);
    EXPECT_TRUE(m_system.RemoveFile("save\\Games\\FIRST.eu"));
    EXPECT_FALSE(m_system.FileExists(file));
    // The same name that worked a moment ago now finds nothing, which shows that the file is
    // really gone.
    EXPECT_FALSE(m_system.RemoveFile("save\\Games\\FIRST.eu"));
    EXPECT_FALSE(m_system.MakeWritable("..\\first.eu"));
}
