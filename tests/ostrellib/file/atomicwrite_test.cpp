// The all-or-nothing file write: a complete write replaces the target; a write that throws, a file
// that cannot be opened or a full disc leaves the old target and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/exception.h"
#include "file/atomicwrite.h"
#include "file/discfile.h"
#include "testsupport.h"

namespace {

const std::string OLD_TEXT = "old = yes\r\n";

// Writes two lines; the line feeds of a text file become CR LF.
void WriteTwoLines(CFile& file) {
    file.WriteString("a = 1\nb = 2\n");
}

}  // namespace

TEST(AtomicWrite, ACompleteWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    for (bool existing : {false, true}) {
        CTempFolder folder;
        const std::string target = folder.Join("save games/game.zam");
        if (existing) ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
        EXPECT_EQ(WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, WriteTwoLines), "") << existing;
        EXPECT_EQ(ReadTestFile(target), "a = 1\r\nb = 2\r\n") << existing;
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp")) << existing;
    }
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFile) {
    struct Case {
        const char* what;
        FileWriteStep write;
        FileOpenStep open;
        std::string reason;  // a part of the reported failure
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
        {"no file could be opened", WriteTwoLines, [](const CProgramPath&, int32_t) { return std::unique_ptr<CFile>(); },
         "could not be opened"},
    };
    for (const Case& c : cases) {
        CTempFolder folder;
        const std::string target = folder.Join("game.zam");
        ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
        const std::string failure = WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, c.write, c.open);
        EXPECT_NE(failure.find(c.reason), std::string::npos) << c.what << ": " << failure;
        EXPECT_EQ(ReadTestFile(target), OLD_TEXT) << c.what;
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp")) << c.what;
    }
}

// The temporary file's place is taken by a folder: nothing can be written, and the target stays.
TEST(AtomicWrite, ATemporaryFileThatCannotBeMadeKeepsTheOldFile) {
    CTempFolder folder;
    const std::string target = folder.Join("game.zam");
    ASSERT_TRUE(WriteTestFile(target, OLD_TEXT));
    std::filesystem::create_directory(target + ".tmp");
    EXPECT_NE(WriteFileAtomically(CProgramPath(target), CFile::MODE_TEXT, WriteTwoLines), "");
    EXPECT_EQ(ReadTestFile(target), OLD_TEXT);
}
