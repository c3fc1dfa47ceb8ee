// The all-or-nothing file write: a complete write replaces the target; a write that throws, a file
// that cannot be opened or a full disc leaves the old target and no temporary file behind; whatever
// sits where a temporary file could go (a link, a file, a folder) is neither followed nor clobbered.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/exception.h"
#include "file/atomicwrite.h"
#include "file/discfile.h"
#include "testsupport.h"

namespace {

const std::string OLD_TEXT = "old = yes\r\n";
const std::string NEW_TEXT = "a = 1\r\nb = 2\r\n";

// Writes two lines; the line feeds of a text file become CR LF.
void WriteTwoLines(CFile& file) {
    file.WriteString("a = 1\nb = 2\n");
}

// The names in the folder.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(AtomicWrite, ACompleteWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    for (bool existing : {false, true}) {
        CTempFolder folder;
        const std::string target = folder.Join("save games/game.zam");
        if (existing) {
            ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
        }
        EXPECT_EQ(WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, WriteTwoLines), "") << existing;
        EXPECT_EQ(ReadTestFile(target), NEW_TEXT) << existing;
        EXPECT_EQ(Entries(folder.Join("save games")), std::set<std::string>{"game.zam"}) << existing;
    }
}

// The file gets the permissions any new file of the process gets: read and write for all, less the
// process's mask.
TEST(AtomicWrite, TheFileGetsThePermissionsOfANewFile) {
    struct Case {
        mode_t mask;
        std::filesystem::perms perms;
    };
    using std::filesystem::perms;
    for (const Case& c : {Case{022, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
                          Case{077, perms::owner_read | perms::owner_write}}) {
        CTempFolder folder;
        const std::string target = folder.Join("game.zam");
        const mode_t previous = ::umask(c.mask);
        const std::string failure = WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, WriteTwoLines);
        ::umask(previous);
        EXPECT_EQ(failure, "") << c.mask;
        EXPECT_EQ(std::filesystem::status(target).permissions(), c.perms) << c.mask;
    }
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFile) {
    struct Case {
        const char* what;
        FileWriteStep write;
        FileOpenStep open;
        std::string reason;  // a part of the reported failure
        bool fullDisc = false;
    };
    const Case cases[] = {
        {"the writer throws half-way",
         [](CFile& file) {
             file.WriteString("a = 1\n");
             throw CFileException(__LINE__, __FILE__, "Error while writing string");
         },
         {}, "Error while writing string"},
        // /dev/full takes the bytes into the stream's buffer and refuses them at the flush.
        {"the disc is full", WriteTwoLines,
         [](const CProgramPath&, int32_t mode) {
             return std::make_unique<CDiscFile>(CProgramPath("/dev/full"), mode, true, std::string());
         },
         "flush failed"},
        {"the disc takes no more bytes", WriteTwoLines, {}, "flush failed", true},
        {"no file could be opened", WriteTwoLines, [](const CProgramPath&, int32_t) { return std::unique_ptr<CFile>(); },
         "could not be opened"},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        const std::string target = folder.Join("game.zam");
        ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
        std::optional<CFileSizeLimit> limit;
        if (c.fullDisc) limit.emplace(4);
        const std::string failure = WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, c.write, c.open);
        limit.reset();
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.what << ": " << failure;
        EXPECT_EQ(ReadTestFile(target), OLD_TEXT) << c.what;
        EXPECT_EQ(Entries(folder.GetPath()), std::set<std::string>{"game.zam"}) << c.what;
    }
}

// Something at the fixed name of old ("<target>.tmp"), or at the names the write picks: a link to
// another file, a dangling link, a folder, a file. The write never goes through a link nor into the
// file; it takes another name, and gives up (reported, target kept) only when name after name is taken.
TEST(AtomicWrite, WhatIsAtATemporaryNameIsNeitherFollowedNorClobbered) {
    enum Plant { LINK, DANGLING_LINK, FOLDER, FILE };
    struct Case {
        const char* what;
        Plant plant;
        int taken;  // how many of the names the write picks are taken (-1: every one)
    };
    const Case cases[] = {
        {"a link at the old name", LINK, 0},
        {"a folder at the old name", FOLDER, 0},
        {"links at the first names", LINK, 3},
        {"dangling links at the first names", DANGLING_LINK, 3},
        {"files at the first names", FILE, 2},
        {"a link at every name", LINK, -1},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        const std::string target = folder.Join("game.zam");
        const std::string victim = folder.Join("victim.txt");
        ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
        ASSERT_TRUE(WriteTestFile(victim, OLD_TEXT));
        std::set<std::string> planted;
        auto plant = [&](const std::string& path) {
            switch (c.plant) {
                case LINK: std::filesystem::create_symlink(victim, path); break;
                case DANGLING_LINK: std::filesystem::create_symlink(folder.Join("nowhere"), path); break;
                case FOLDER: std::filesystem::create_directory(path); break;
                case FILE: ASSERT_TRUE(WriteTestFile(path, OLD_TEXT)); break;
            }
            planted.insert(std::filesystem::path(path).filename().string());
        };
        if (c.taken == 0) plant(target + ".tmp");
        int calls = 0;
        const FileOpenStep open = [&](const CProgramPath& path, int32_t mode) {
            if (c.taken < 0 || calls++ < c.taken) plant(path.Get());
            return CreateFileExclusively(path, mode);
        };
        const std::string failure = WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, WriteTwoLines, open);
        EXPECT_EQ(failure.empty(), c.taken >= 0) << c.what << ": " << failure;
        EXPECT_EQ(ReadTestFile(target), c.taken >= 0 ? NEW_TEXT : OLD_TEXT) << c.what;
        EXPECT_EQ(ReadTestFile(victim), OLD_TEXT) << c.what;
        std::set<std::string> expected = planted;
        expected.insert({"game.zam", "victim.txt"});
        EXPECT_EQ(Entries(folder.GetPath()), expected) << c.what;
        for (const std::string& name : planted) {
            const std::filesystem::path path = folder.Join(name);
            if (c.plant == FILE) {
                EXPECT_EQ(ReadTestFile(path.string()), OLD_TEXT) << c.what;
            } else if (c.plant != FOLDER) {
                EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what;
            }
        }
    }
}
