// The path resolver: backslashes, letter case, "." and "..", missing components, names to create.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "file/pathresolver.h"
#include "logrecorder.h"
#include "testsupport.h"

// Resolves names against real files in a temporary folder and checks the path that comes back in
// the spelling found on disk. ResolvePath takes the base folder and reports through its result,
// the resolved string and an error text; ResolveWorkingPath and ResolveProgramPath return the path
// and throw CFileException on refusal. Tests that use names relative to the working folder call
// Enter first.
TEST(PathResolver, ResolvesWindowsStyleNames) {
    CTempFolder folder;
    const std::string base = folder.GetPath();
    ASSERT_TRUE(WriteTestFile(folder.Join("Data/Common/Defines.txt"), ""));
    ASSERT_TRUE(WriteTestFile(folder.Join("Data/map/x.txt"), ""));
    // These two files differ only in letter case, so the file system must tell case apart. An
    // exact match wins for a.txt, while A.txt matches neither exactly and yields A.TXT.
    ASSERT_TRUE(WriteTestFile(folder.Join("Twice/a.txt"), ""));
    ASSERT_TRUE(WriteTestFile(folder.Join("Twice/A.TXT"), ""));

    // A null path means that resolved must stay empty, as for names that leave the folder. A name
    // that is merely missing fails but still yields a path: found parts take their spelling from
    // disk and the rest is kept as given. With forWriting the same missing tail is a success, even
    // when folders in it are missing too.
    struct Case { const char* name; bool forWriting; bool ok; const char* path; };
    for (auto c : std::initializer_list<Case>{
             {"Data/Common/Defines.txt", false, true, "Data/Common/Defines.txt"},
             {"data\\common\\defines.TXT", false, true, "Data/Common/Defines.txt"},
             {".\\DATA\\.\\Map\\\\X.TXT", false, true, "Data/map/x.txt"},
             {"Data\\Common\\..\\map\\x.txt", false, true, "Data/map/x.txt"},
             {"twice\\A.txt", false, true, "Twice/A.TXT"},
             {"Twice\\a.txt", false, true, "Twice/a.txt"},
             {"Data\\Missing\\Defines.txt", false, false, "Data/Missing/Defines.txt"},
             {"data\\common\\Absent.txt", false, false, "Data/Common/Absent.txt"},
             {"DATA\\COMMON\\New.txt", true, true, "Data/Common/New.txt"},
             {"data\\NewFolder\\Sub\\f.txt", true, true, "Data/NewFolder/Sub/f.txt"},
             {"..\\outside.txt", false, false, nullptr},
             {"Data\\..\\..\\outside.txt", true, false, nullptr},
             {"Data/../../" , false, false, nullptr},
             {"", false, false, nullptr}}) {
        std::string resolved;
        std::string error;
        EXPECT_EQ(ResolvePath(base, c.name, resolved, error, c.forWriting), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
        EXPECT_EQ(resolved, c.path ? base + "/" + c.path : "") << c.name;
    }
}

// A name from data, a mod, a saved game or a peer may not be absolute in either system's way: it is
// refused whether or not the file exists, and the refusal is logged with the name.
TEST(PathResolver, RefusesNamesThatAreNotRelative) {
    CTempFolder folder;
    // WriteTestFile below gets a relative name and ResolveWorkingPath starts from the working
    // folder, so both need the temporary folder to be current.
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("Data/Common/Defines.txt", ""));
    const std::string absolute = folder.Join("Data/Common/Defines.txt");
    // The first name points at a file that exists, and it is refused all the same. The last one
    // has no slash after the drive letter and still counts as absolute.
    for (const std::string& name : std::initializer_list<std::string>{
             absolute, "/etc/passwd", "\\Data\\Common\\Defines.txt", "\\\\server\\share\\x.txt",
             "C:\\Data\\Common\\Defines.txt", "c:/etc/passwd", "z:Data\\x.txt"}) {
        for (const bool forWriting : {false, true}) {
            // A new recorder for each round lets the check below expect exactly one line.
            // ResolveWorkingPath runs after that check, so its refusal does not disturb the count.
            CLogRecorder log;
            std::string resolved;
            std::string error;
            EXPECT_FALSE(ResolvePath(folder.GetPath(), name, resolved, error, forWriting)) << name;
            EXPECT_EQ(resolved, "") << name;
            EXPECT_EQ(error, "\"" + name + "\" is not a relative name");
            EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR),
                      std::vector<std::string>{"Refused file name \"" + name + "\" is not a relative name\n"});
            EXPECT_THROW(ResolveWorkingPath(name, forWriting), CFileException) << name;
        }
    }
    // Names that only look like these stay relative.
    for (const char* name : {"Data\\C:\\x.txt", "1:\\x.txt", ":x.txt"}) EXPECT_FALSE(IsAbsoluteName(name)) << name;
}

// The program's own paths take the separate entry, which accepts absolute ones.
TEST(PathResolver, TheProgramsOwnPathsMayBeAbsolute) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("Logs/System.log", ""));
    CLogRecorder log;
    // An absolute path is matched to the letter case on disk as well.
    EXPECT_EQ(ResolveProgramPath(CProgramPath(folder.Join("LOGS/system.log"))), folder.Join("Logs/System.log"));
    // The file does not exist yet; passing true for writing is what lets the missing last part
    // through.
    EXPECT_EQ(ResolveProgramPath(CProgramPath(folder.Join("Logs/new.log")), true), folder.Join("Logs/new.log"));
    // A relative path comes back relative, with no working folder put in front.
    EXPECT_EQ(ResolveProgramPath(CProgramPath("logs\\system.log")), "Logs/System.log");
    EXPECT_THROW(ResolveProgramPath(CProgramPath("")), CFileException);
    EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty());
}

TEST(PathResolver, ExplainsWhyANameIsRefused) {
    CTempFolder folder;
    std::string resolved;
    std::string error;
    // The folder "a" does not exist either, but the error reports leaving the base: one step up
    // returns to it and the second goes above it.
    EXPECT_FALSE(ResolvePath(folder.GetPath(), "a\\..\\..\\b.txt", resolved, error));
    EXPECT_EQ(error, "\"a\\..\\..\\b.txt\" leaves the folder \"" + folder.GetPath() + "\"");
    // The message names the first part that is missing, not the whole name.
    EXPECT_FALSE(ResolvePath(folder.GetPath(), "Nothing\\b.txt", resolved, error));
    EXPECT_EQ(error, "no file or folder \"Nothing\" in \"" + folder.GetPath() + "\"");
}

TEST(PathResolver, ResolvesAgainstTheWorkingFolder) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("Logs/System.log", ""));
    EXPECT_EQ(ResolveWorkingPath("logs\\system.LOG"), "Logs/System.log");
    // Unlike ResolvePath, which returns false for a missing part when not writing, this call
    // returns the path without throwing.
    EXPECT_EQ(ResolveWorkingPath("logs\\missing\\x.log"), "Logs/missing/x.log") << "a missing part is kept as given";
    try {
        ResolveWorkingPath("..\\..\\etc\\passwd");
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        // Only the name is looked for, in its original spelling, so the rest of the wording may
        // change.
        EXPECT_NE(e.GetDescription().find("..\\..\\etc\\passwd"), std::string::npos) << e.GetDescription();
    }
}
