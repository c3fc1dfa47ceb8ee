// Memory files: what writes append, how reads walk the buffer and stop at its end, wide mode.
#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"

namespace {
// Pins how CMemoryFile reads and writes a CMemoryBuffer that the test owns. The tests pass the
// buffer's address, a flag that is true for writing and a mode to the file, then check the values
// read back, the position and the good state, or the bytes that BytesOf copies out of the buffer.
// The buffer is declared before its file, so it outlives it. The last test passes a null buffer
// instead.
std::string BytesOf(const CMemoryBuffer& buffer) { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); }
}  // namespace

TEST(MemoryFile, WritesAppendAndAdvanceThePosition) {
    CMemoryBuffer buffer;
    CMemoryFile file(&buffer, true, CFile::MODE_BINARY);
    EXPECT_TRUE(file.IsBinary());
    file.WriteByte(7);
    file.WriteLong(1);
    // WriteLong adds four bytes, low byte first, so 1 becomes 01 00 00 00. The explicit length 5
    // stops std::string from ending at the first zero byte.
    EXPECT_EQ(BytesOf(buffer), std::string("\x07\x01\x00\x00\x00", 5));
    EXPECT_EQ(file.GetPosition(), 5);
    file.WriteString("abc");
    file.Write("\n\xff", 2);
    file.WriteLong(-2);
    // The literal is split before "abc" because a hex escape swallows all hex digits that follow
    // it. The sum is 5 + 3 + 2 + 4 = 14, so WriteString adds no terminating zero.
    EXPECT_EQ(BytesOf(buffer), std::string("\x07\x01\x00\x00\x00" "abc\n\xff\xfe\xff\xff\xff", 14));
    EXPECT_EQ(file.GetPosition(), 14);
    EXPECT_EQ(file.GetSize(), 14);
}

TEST(MemoryFile, GetCharReturnsEndValueAfterTheLastByte) {
    CMemoryBuffer buffer("AB", 2);
    CMemoryFile file(&buffer, false, CFile::MODE_TEXT);
    EXPECT_FALSE(file.IsBinary());
    EXPECT_EQ(file.GetChar(), 'A');
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.GetChar(), 'B');
    EXPECT_TRUE(file.IsGood());
    // Reading the last byte leaves the file good; only the read past it clears the state. A stored
    // byte can also hold 0xFF, so IsGood is what tells the end.
    EXPECT_EQ(file.GetChar(), 0xFF);
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(file.GetChar(), 0xFF);
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.GetChar(), 'A');
}

TEST(MemoryFile, CountsLinesAndPushesBack) {
    CMemoryBuffer buffer("a\nb", 3);
    CMemoryFile file(&buffer, false, CFile::MODE_TEXT);
    EXPECT_EQ(file.GetChar(), 'a');
    EXPECT_EQ(file.GetChar(), '\n');
    // A line feed still belongs to the line it ends. The count rises with the character after it,
    // here at 'b'.
    EXPECT_EQ(file.GetLine(), 1);
    file.UngetChar();  // the line feed comes again, and is counted once only
    EXPECT_EQ(file.GetChar(), '\n');
    EXPECT_EQ(file.GetLine(), 1);
    EXPECT_EQ(file.GetChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
}

TEST(MemoryFile, ReadNeedsTheWholeLength) {
    CMemoryBuffer buffer("abcde", 5);
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY);
    char data[4] = {'-', '-', '-', '-'};
    EXPECT_TRUE(file.Read(data, 3));
    EXPECT_EQ(std::string(data, 3), "abc");
    // Two bytes are left and three are asked for, so nothing is consumed and the next read of two
    // still gets "de".
    EXPECT_FALSE(file.Read(data, 3));
    EXPECT_EQ(file.GetPosition(), 3) << "a failed read leaves the position";
    EXPECT_TRUE(file.Read(data, 0));
    EXPECT_TRUE(file.Read(data, 2));
    EXPECT_EQ(std::string(data, 2), "de");
    EXPECT_FALSE(file.Read(data, 1));
}

TEST(MemoryFile, ReadAllCopiesTheWholeBufferWhateverThePosition) {
    CMemoryBuffer buffer("0123456789abcdef", 16);
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY);
    char skip[10];
    ASSERT_TRUE(file.Read(skip, 10));
    CMemoryBuffer target("old", 3);
    target.SetText("old text");
    EXPECT_TRUE(file.ReadAll(target));
    EXPECT_EQ(BytesOf(target), "0123456789abcdef");
    EXPECT_EQ(target.GetText(), "");
    // ReadAll adds the full length to the position it found: 10 + 16 = 26.
    EXPECT_EQ(file.GetPosition(), 26);
}

TEST(MemoryFile, WideModeWritesAndDetectsTheByteOrderMark) {
    CMemoryBuffer written;
    {
        CMemoryFile file(&written, true, CFile::MODE_WIDE_TEXT);
        EXPECT_TRUE(file.IsWide());
        // Opening for writing in wide mode puts the two-byte mark in first. Two characters of two
        // bytes each then bring the position to 6.
        EXPECT_EQ(file.GetPosition(), 2);
        file.WriteString("A\xe9");
        EXPECT_EQ(file.GetPosition(), 6);
    }
    EXPECT_EQ(BytesOf(written), std::string("\xfe\xff" "A\0\xe9\xff", 6));

    struct Case { std::string bytes; bool wide; int first; };
    // Either order of the mark turns wide mode on, and both are followed by units with the low
    // byte first. Without a mark, or with a buffer too short to hold one, the file falls back to
    // single bytes.
    for (const Case& c : {Case{std::string("\xff\xfe" "A\0", 4), true, 'A'}, Case{std::string("\xfe\xff" "B\0", 4), true, 'B'},
                          Case{"AB", false, 'A'}, Case{"C", false, 'C'}}) {
        CMemoryBuffer buffer(c.bytes.data(), c.bytes.size());
        CMemoryFile file(&buffer, false, CFile::MODE_WIDE_TEXT);
        EXPECT_EQ(file.IsWide(), c.wide) << c.bytes;
        EXPECT_EQ(file.GetChar(), c.first) << c.bytes;
    }
}

TEST(MemoryFile, WideFileKeepsItsLastCharacterAtTheEnd) {
    CMemoryBuffer buffer(std::string("\xff\xfe" "A\0", 4).data(), 4);
    CMemoryFile file(&buffer, false, CFile::MODE_WIDE_TEXT);
    EXPECT_EQ(file.GetChar(), 'A');
    EXPECT_EQ(file.GetChar(), 0);
    EXPECT_TRUE(file.IsGood());
    // The end value is 0 in wide mode. The first 0 still leaves the file good, and this second one
    // clears the state.
    EXPECT_EQ(file.GetChar(), 0);
    EXPECT_FALSE(file.IsGood());
}

TEST(MemoryFile, NullBuffer) {
    try {
        CMemoryFile file(nullptr, false, CFile::MODE_WIDE_TEXT);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file Memfile");
        EXPECT_EQ(e.GetFile(), "memoryfile");
    }
    // Binary mode accepts the null buffer at construction. Reads then fail through their return
    // values, while a write throws.
    CMemoryFile file(nullptr, false, CFile::MODE_BINARY);
    CMemoryBuffer target;
    char data[1];
    EXPECT_FALSE(file.ReadAll(target));
    EXPECT_FALSE(file.Read(data, 1));
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(file.GetChar(), 0xFF);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_THROW(file.WriteByte(1), CFileException);
    EXPECT_EQ(file.GetName(), "");
}
