// The path resolver: backslashes, letter case, "." and "..", missing components, names to create.
#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"
#include "file/pathresolver.h"
#include "testsupport.h"

TEST(PathResolver, ResolvesWindowsStyleNames) {
    CTempFolder folder;
    const std::string base = folder.GetPath();
    ASSERT_TRUE(WriteTestFile(folder.Join("Data/Common/Defines.txt"), ""));
    ASSERT_TRUE(WriteTestFile(folder.Join("Data/map/x.txt"), ""));
    ASSERT_TRUE(WriteTestFile(folder.Join("Twice/a.txt"), ""));
    ASSERT_TRUE(WriteTestFile(folder.Join("Twice/A.TXT"), ""));

    struct Case { const char* name; bool forWriting; bool ok; const char* path; };
    for (auto c : std::initializer_list<Case>{
             {"Data/Common/Defines.txt", false, true, "Data/Common/Defines.txt"},
             {"data\\common\\defines.TXT", false, true, "Data/Common/Defines.txt"},
             {"\\Data\\Common\\Defines.txt", false, true, "Data/Common/Defines.txt"},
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

TEST(PathResolver, ExplainsWhyANameIsRefused) {
    CTempFolder folder;
    std::string resolved;
    std::string error;
    EXPECT_FALSE(ResolvePath(folder.GetPath(), "a\\..\\..\\b.txt", resolved, error));
    EXPECT_EQ(error, "\"a\\..\\..\\b.txt\" leaves the folder \"" + folder.GetPath() + "\"");
    EXPECT_FALSE(ResolvePath(folder.GetPath(), "Nothing\\b.txt", resolved, error));
    EXPECT_EQ(error, "no file or folder \"Nothing\" in \"" + folder.GetPath() + "\"");
}

TEST(PathResolver, ResolvesAgainstTheWorkingFolder) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile("Logs/System.log", ""));
    EXPECT_EQ(ResolveWorkingPath("logs\\system.LOG"), "Logs/System.log");
    EXPECT_EQ(ResolveWorkingPath("logs\\missing\\x.log"), "Logs/missing/x.log") << "a missing part is kept as given";
    EXPECT_EQ(ResolveWorkingPath(folder.Join("LOGS/system.log")), folder.Join("Logs/System.log"));
    try {
        ResolveWorkingPath("..\\..\\etc\\passwd");
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_NE(e.GetDescription().find("..\\..\\etc\\passwd"), std::string::npos) << e.GetDescription();
    }
}
