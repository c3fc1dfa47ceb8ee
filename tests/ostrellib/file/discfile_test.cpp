// Disc files: end-of-file behaviour, line counting, CR LF in text mode, wide text, folders made on
// writing, Windows-style names, and the exceptions that name the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "base/exception.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "testsupport.h"

namespace {
// The fixture enters a temporary folder before each test, so the relative names used here resolve
// inside it. Most tests write a file with one side, the test helpers or the class, and read it
// back with the other. Where a test writes through CDiscFile and then checks the result, the
// object sits in a block of its own, so that it is closed before the file is read. CDiscFile and
// CBufferedDiscFile run through the same checks where they must agree, and OpenError turns a
// failed construction into its description.
class DiscFileTest : public testing::Test {
protected:
    void SetUp() override { m_folder.Enter(); }
    CTempFolder m_folder;
};

std::string BytesOf(const CMemoryBuffer& buffer) { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); }

// The description of the CFileException that making a file of type File throws (empty if none).
template <typename File, typename... Arguments>
std::string OpenError(Arguments... arguments) {
    // The object is made only for what its constructor does and is gone at the end of the block.
    // When the open succeeds the result is empty, so a comparison with a message fails.
    try {
        File file(arguments...);
    } catch (const CFileException& e) {
        return e.GetDescription();
    }
    return {};
}

// Reads every character up to the end value; the last GetChar must have turned IsGood false.
template <typename File>
std::string ReadChars(File& file) {
    std::string text;
    // IsGood decides the end, not the value: 0xFF is also a valid data byte, as in the wide file
    // below. It has to be asked after each GetChar, because only a failed read turns it false.
    for (uint8_t c = file.GetChar(); file.IsGood(); c = file.GetChar()) text += static_cast<char>(c);
    return text;
}
}  // namespace

TEST_F(DiscFileTest, EveryByteComesBeforeTheEndValue) {
    // The sizes around 2048 let the data end just before, at and just after that boundary, where a
    // reader working in blocks could lose a byte or add one.
    for (std::size_t size : {0u, 1u, 5u, 2047u, 2048u, 2049u, 4096u}) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(WriteTestFile("data.txt", bytes));

        CBufferedDiscFile buffered("data.txt", false);
        EXPECT_EQ(ReadChars(buffered), bytes) << size;
        // Reading on after the end is allowed and keeps giving the end value.
        EXPECT_EQ(buffered.GetChar(), 0xFF);
        EXPECT_FALSE(buffered.IsGood());

        CDiscFile plain("data.txt", false);
        EXPECT_EQ(ReadChars(plain), bytes) << size;
        EXPECT_EQ(plain.GetChar(), 0xFF);
        EXPECT_FALSE(plain.IsGood());
    }
}

TEST_F(DiscFileTest, CountsALineWhenTheCharacterAfterItsLineFeedIsRead) {
    ASSERT_TRUE(WriteTestFile("lines.txt", "a\nb"));
    // Both classes are driven through the CFile interface, so UngetChar and GetLine have to agree
    // in both.
    std::unique_ptr<CFile> files[] = {std::make_unique<CDiscFile>("lines.txt", false),
                                      std::make_unique<CBufferedDiscFile>("lines.txt", false)};
    for (auto& file : files) {
        EXPECT_EQ(file->GetChar(), 'a');
        EXPECT_EQ(file->GetChar(), '\n');
        EXPECT_EQ(file->GetLine(), 1);
        file->UngetChar();  // the line feed comes again, and is counted once only
        EXPECT_EQ(file->GetChar(), '\n');
        EXPECT_EQ(file->GetLine(), 1);
        EXPECT_EQ(file->GetChar(), 'b');
        EXPECT_EQ(file->GetLine(), 2);
    }
}

TEST_F(DiscFileTest, TextModeWritesCrLfAndReadsBytesUnchanged) {
    {
        CDiscFile file("text.txt", true);
        file.WriteString("a\nb");
        // A single byte is translated as well: WriteByte of a line feed puts a carriage return
        // before it, just as WriteString does.
        file.WriteByte('\n');
    }
    EXPECT_EQ(ReadTestFile("text.txt"), "a\r\nb\r\n");
    CDiscFile file("text.txt", false);
    // Reading does not undo the translation, so text written with two line feeds comes back with
    // both carriage returns.
    EXPECT_EQ(ReadChars(file), "a\r\nb\r\n");

    {
        CDiscFile binary("binary.bin", CFile::MODE_BINARY, true, "");
        EXPECT_TRUE(binary.IsBinary());
        binary.WriteString("a\nb");
        // The lowest byte goes first, so 0x0A0B0C0D is stored as 0D 0C 0B 0A. The final 0A is also
        // the code of a line feed and shows that binary mode adds nothing before it.
        binary.WriteLong(0x0A0B0C0D);
    }
    EXPECT_EQ(ReadTestFile("binary.bin"), "a\nb\x0d\x0c\x0b\x0a");
}

TEST_F(DiscFileTest, WideTextFileHoldsSixteenBitUnits) {
    {
        CDiscFile file("wide.txt", CFile::MODE_WIDE_TEXT, true, "");
        EXPECT_TRUE(file.IsWide());
        file.WriteString("\xe9");
    }
    // Two bytes, FE FF, open the file and each character then takes two more, the lower one first.
    // 0xE9 becomes E9 FF, which is what widening a negative char to 16 bits gives.
    EXPECT_EQ(ReadTestFile("wide.txt"), "\xfe\xff\xe9\xff");

    // Read byte by byte, a wide file keeps its last character at the end, and IsGood ends the loop.
    CDiscFile file("wide.txt", CFile::MODE_WIDE_TEXT, false, "");
    // A wide file opened for reading offers no handle, unlike the binary file in
    // SizeSeekAndRewindKeepTheirPlace.
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(ReadChars(file), "\xfe\xff\xe9\xff");
    EXPECT_EQ(file.GetChar(), 0xFF);
}

TEST_F(DiscFileTest, ReadTextGivesTheLinesOfAWideFile) {
    {
        CDiscFile file("wide.txt", CFile::MODE_WIDE_TEXT, true, "");
        file.WriteString("key;\xe9t\xe9\n\nafter the blank line\nlast");
    }
    ASSERT_TRUE(WriteTestFile("narrow.txt", "one\ntwo\n"));
    struct Case { const char* name; const char* text; };
    // ReadText ends the last line with a line feed even if the file has none: "last" comes back as
    // "last\n". In this mode a file without the opening mark is read as plain bytes, and a missing
    // file neither throws on construction nor fails in ReadText, but gives empty text.
    for (auto c : std::initializer_list<Case>{{"wide.txt", "key;\xe9t\xe9\n\nafter the blank line\nlast\n"},
                                              {"narrow.txt", "one\ntwo\n"},
                                              {"missing.txt", ""}}) {
        CDiscFile file(c.name, CFile::MODE_WIDE_TEXT, false, "");
        CMemoryBuffer buffer;
        EXPECT_TRUE(file.ReadText(buffer));
        EXPECT_EQ(buffer.GetText(), c.text) << c.name;
    }
}

TEST_F(DiscFileTest, ReadReportsTheEndWithoutThrowing) {
    ASSERT_TRUE(WriteTestFile("six.bin", "abcdef"));
    CDiscFile file("six.bin", CFile::MODE_BINARY, false, "");
    char data[4] = {};
    EXPECT_TRUE(file.Read(data, 4));
    EXPECT_EQ(std::string(data, 4), "abcd");
    // Two bytes are left of the four asked for, so the read fails, yet it still moves the position
    // to the end.
    EXPECT_FALSE(file.Read(data, 4));
    EXPECT_EQ(file.GetChar(), 0xFF) << "the two bytes of the partial read are consumed";
    EXPECT_FALSE(file.IsGood());
}

TEST_F(DiscFileTest, ReadAllReportsAShortRead) {
    ASSERT_TRUE(WriteTestFile("all.bin", "0123456789"));
    CDiscFile file("all.bin", CFile::MODE_BINARY, false, "");
    CMemoryBuffer buffer;
    EXPECT_TRUE(file.ReadAll(buffer));
    EXPECT_EQ(BytesOf(buffer), "0123456789");

    // ReadAll starts at the current position but measures success against the size of the whole
    // file. From position 4 it gets 6 of 10 bytes, returns false and still hands over what it
    // read.
    ASSERT_TRUE(file.Seek(4));
    EXPECT_FALSE(file.ReadAll(buffer)) << "only 6 of the 10 bytes were left to read";
    // The buffer held all ten bytes from the first call, so ReadAll replaces the contents and does
    // not append.
    EXPECT_EQ(BytesOf(buffer), "456789");

    ASSERT_TRUE(WriteTestFile("empty.bin", ""));
    CDiscFile empty("empty.bin", CFile::MODE_BINARY, false, "");
    // Reading nothing from an empty file is a success, and it clears what the buffer held.
    EXPECT_TRUE(empty.ReadAll(buffer));
    EXPECT_EQ(buffer.Size(), 0u);
}

// Sizes are 64-bit: a file past 4 GiB is not taken for its remainder, and one larger than a whole read
// takes is refused with the file exception before anything is read (sparse files: no room is used).
TEST_F(DiscFileTest, ALargeFileHasItsWholeSizeAndIsRefusedWhole) {
    struct Case {
        const char* name;
        int64_t size;
        bool refused;
    };
    constexpr int64_t GIB = int64_t{1} << 30;
    // Each size would go wrong in its own way in 32 bits: 3 GiB would turn negative as a signed
    // value, and 4 GiB and 5 bytes would become 5, exactly the length of "abcde". The last case
    // shows that a small file still passes through the same steps.
    for (const Case& c : {Case{"3 GiB", 3 * GIB, true}, Case{"4 GiB and 5 bytes", 4 * GIB + 5, true},
                          Case{"the largest whole read and one", CFile::LARGEST_WHOLE_READ + 1, true},
                          Case{"5 bytes", 5, false}}) {
        ASSERT_TRUE(WriteSparseTestFile("large.bin", c.size, "abcde")) << c.name;
        CDiscFile file("large.bin", CFile::MODE_BINARY, false, "");
        EXPECT_EQ(file.GetSize(), c.size) << c.name;
        // The buffer starts with known contents, so that a refusal can be seen to leave them
        // alone.
        CMemoryBuffer buffer("kept", 4);
        std::string description;
        try {
            EXPECT_TRUE(file.ReadAll(buffer)) << c.name;
        } catch (const CFileException& exception) {
            description = exception.GetDescription();
        }
        if (!c.refused) {
            // An unexpected exception would have left "kept" in the buffer, so this comparison
            // catches that too.
            EXPECT_EQ(BytesOf(buffer), "abcde") << c.name;
            continue;
        }
        EXPECT_EQ(description, "File too large to read whole: large.bin has " + std::to_string(c.size) +
                                   " bytes, at most 2147483647 are read")
            << c.name;
        EXPECT_EQ(BytesOf(buffer), "kept") << c.name;
        EXPECT_EQ(file.GetChar(), 'a') << c.name << ": the position stays at the start";
    }
}

TEST_F(DiscFileTest, SizeSeekAndRewindKeepTheirPlace) {
    ASSERT_TRUE(WriteTestFile("size.bin", "abcdef"));
    CDiscFile file("size.bin", CFile::MODE_BINARY, false, "");
    file.GetChar();
    file.GetChar();
    EXPECT_EQ(file.GetSize(), 6);
    // Asking for the size must not move the position: after two reads the next character is still
    // the third.
    EXPECT_EQ(file.GetChar(), 'c');
    // Seek counts from the start of the file and not from the current position: 5 is the index of
    // 'f'.
    EXPECT_TRUE(file.Seek(5));
    EXPECT_EQ(file.GetChar(), 'f');
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.GetChar(), 'a');
    EXPECT_NE(file.GetHandle(), nullptr);
}

TEST_F(DiscFileTest, WriteErrorsThrowWithTheirDescriptions) {
    CDiscFile output("out.bin", CFile::MODE_BINARY, true, "");
    output.WriteString("");
    try {
        // Writing zero bytes with Write is an error, while the empty WriteString above passes
        // without one.
        output.Write("x", 0);
        // Without this line the test would pass silently if nothing were thrown, since its checks
        // stand in the catch block.
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Error while writing data");
        // GetFile gives "discfile" here, not the name out.bin of the file being written.
        EXPECT_EQ(e.GetFile(), "discfile");
    }

    ASSERT_TRUE(WriteTestFile("in.bin", "x"));
    // The file is open for reading, so each write to it must fail. The same object serves all the
    // cases, which also shows that one failure does not change the description of the next.
    CDiscFile input("in.bin", CFile::MODE_BINARY, false, "");
    struct Case { void (*write)(CFile&); const char* description; };
    for (auto c : std::initializer_list<Case>{{[](CFile& f) { f.WriteByte(1); }, "Error while writing byte"},
                                              {[](CFile& f) { f.WriteLong(1); }, "Error while writing long"},
                                              {[](CFile& f) { f.Write("ab", 2); }, "Error while writing data"},
                                              {[](CFile& f) { f.WriteString("ab"); }, "Error while writing string: ab"}}) {
        try {
            c.write(input);
            ADD_FAILURE() << "no exception for " << c.description;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.GetDescription(), c.description);
        }
    }
}

TEST_F(DiscFileTest, WritingCreatesFoldersAndTruncates) {
    // One folder of the path exists and holds a file, the next is missing. The open has to create
    // b without disturbing a.
    ASSERT_EQ(::mkdir("a", 0755), 0);
    ASSERT_TRUE(WriteTestFile("a/keep.txt", "kept"));
    {
        CDiscFile file("a/b/c.txt", true);
        file.WriteString("first, longer text");
    }
    {
        // The backslash form must reach the same file. The new text is shorter than the old, so
        // anything left of the first would show behind it.
        CDiscFile file("a\\b\\c.txt", true);
        file.WriteString("second");
    }
    EXPECT_EQ(ReadTestFile("a/b/c.txt"), "second");
    EXPECT_EQ(ReadTestFile("a/keep.txt"), "kept");
}

TEST_F(DiscFileTest, FindsWindowsStyleNamesInAnyLetterCase) {
    ASSERT_TRUE(WriteTestFile("Data/Common/Defines.txt", "x=1"));
    CBufferedDiscFile buffered("data\\COMMON\\defines.TXT", false);
    EXPECT_EQ(ReadChars(buffered), "x=1");
    // GetName keeps the name as it was given, while GetPath holds the path found on disc, with its
    // real letter case and forward slashes.
    EXPECT_EQ(buffered.GetName(), "data\\COMMON\\defines.TXT");
    EXPECT_EQ(buffered.GetPath(), "Data/Common/Defines.txt");

    {
        // The file does not exist yet, so only its folders can be matched. They resolve to the
        // existing Data/Common, and the last part keeps the spelling given.
        CDiscFile file("DATA\\common\\New.txt", true);
        file.WriteString("y=2");
    }
    EXPECT_EQ(ReadTestFile("Data/Common/New.txt"), "y=2");
}

TEST_F(DiscFileTest, OpenFailuresNameTheFile) {
    ASSERT_EQ(::mkdir("folder", 0755), 0);
    // The three names fail for different reasons: no such file, no such folder, and a folder where
    // a file is expected. The message is the same for all and repeats the name as given, backslash
    // included.
    for (const char* name : {"missing.txt", "nowhere\\missing.txt", "folder"}) {
        EXPECT_EQ(OpenError<CDiscFile>(name, false), std::string("Could not open file: ") + name);
        EXPECT_EQ(OpenError<CBufferedDiscFile>(name, false), std::string("Could not open file: ") + name);
        EXPECT_EQ(GetCurrentFileName(), name) << "the name is recorded before the open";
    }
    if (::geteuid() != 0) {  // the super-user reads any file; the pipe below fails for everyone
        ASSERT_TRUE(WriteTestFile("locked.txt", "secret"));
        ASSERT_EQ(::chmod("locked.txt", 0), 0);
        EXPECT_EQ(OpenError<CDiscFile>("locked.txt", false), "Could not open file: locked.txt");
    }
    // A named pipe would make the open wait for a writer: it is no file to read.
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    EXPECT_EQ(OpenError<CDiscFile>("pipe.txt", false), "Could not open file: pipe.txt");
    EXPECT_EQ(OpenError<CBufferedDiscFile>("pipe.txt", false), "Could not open file: pipe.txt");
    // Opened for writing, where missing folders would otherwise be created, a name that climbs out
    // of the folder must be refused. Only the two parts of the message that matter are checked.
    const std::string escape = OpenError<CDiscFile>("..\\outside.txt", true);
    EXPECT_NE(escape.find("..\\outside.txt"), std::string::npos) << escape;
    EXPECT_NE(escape.find("leaves the folder"), std::string::npos) << escape;
}

// A file cut short after it was opened: the read past the new end fails, without an exception.
TEST_F(DiscFileTest, AReadPastATruncationFails) {
    ASSERT_TRUE(WriteTestFile("cut.bin", std::string(100, 'x')));
    CDiscFile file("cut.bin", CFile::MODE_BINARY, false, "");
    // The read below asks for 50 bytes, which fits the 100 present at opening but not the 10 that
    // remain. The size seen at opening therefore cannot stand in for the result of the read.
    ASSERT_EQ(::truncate("cut.bin", 10), 0);
    char data[50];
    EXPECT_FALSE(file.Read(data, 50));
    EXPECT_FALSE(file.IsGood());
}

// Data names are relative; only the program's own paths, wrapped explicitly, may be absolute.
TEST_F(DiscFileTest, OnlyTheProgramsOwnPathsMayBeAbsolute) {
    ASSERT_TRUE(WriteTestFile("own.txt", "mine"));
    const std::string absolute = m_folder.Join("own.txt");
    // Three ways of writing an absolute name: a leading slash, a leading backslash and a drive
    // letter. The first names a file that exists, so the refusal comes from the form of the name
    // and not from a failed search.
    for (const std::string& name : std::initializer_list<std::string>{absolute, "\\own.txt", "C:\\own.txt"}) {
        const std::string refused = OpenError<CDiscFile>(name, false);
        EXPECT_NE(refused.find(name + "\" is not a relative name"), std::string::npos) << refused;
        EXPECT_NE(OpenError<CBufferedDiscFile>(name, false), "") << name;
        EXPECT_NE(OpenError<CDiscFile>(name, true), "") << name;
    }
    // The same path that was refused as a plain string is accepted once it is wrapped in
    // CProgramPath, and GetPath returns it unchanged.
    CBufferedDiscFile buffered(CProgramPath(absolute), false);
    EXPECT_EQ(ReadChars(buffered), "mine");
    EXPECT_EQ(buffered.GetPath(), absolute);
    {
        // Missing folders are created for wrapped paths as well.
        CDiscFile file(CProgramPath(m_folder.Join("made/new.txt")), true);
        file.WriteString("written");
    }
    EXPECT_EQ(ReadTestFile("made/new.txt"), "written");
}

TEST_F(DiscFileTest, ConstructionSetsTheCurrentFileName) {
    ASSERT_TRUE(WriteTestFile("one.gui", ""));
    CBufferedDiscFile first("one.gui", false);
    EXPECT_EQ(GetCurrentFileName(), "one.gui");
    // The first file is still open here: the current name follows the latest construction,
    // whichever class or mode it uses.
    CDiscFile second("two.txt", true);
    EXPECT_EQ(GetCurrentFileName(), "two.txt");
}

TEST_F(DiscFileTest, BufferedFileOnlyReadsCharacters) {
    ASSERT_TRUE(WriteTestFile("b.txt", "abc"));
    // Binary mode and writing are both asked for and neither takes effect: IsBinary stays false,
    // and the contents survive, where CDiscFile would have truncated the file.
    CBufferedDiscFile file("b.txt", CFile::MODE_BINARY, true, "");
    EXPECT_FALSE(file.IsBinary());
    char data[2] = {'-', '-'};
    // Read reports success but leaves the target as it was, so a true result from this class does
    // not mean that data arrived. GetSize likewise gives 0 for a file of three bytes.
    EXPECT_TRUE(file.Read(data, 2));
    EXPECT_EQ(std::string(data, 2), "--");
    file.WriteString("ignored");
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(ReadChars(file), "abc");
    EXPECT_EQ(ReadTestFile("b.txt"), "abc");
}
