// CFieldReader: fields, records and line ends.
#include <gtest/gtest.h>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "graphics/fieldreader.h"

namespace {

// A reader over the text held in memory.
struct SReaderOver {
    // Members are built in declaration order, so buffer already exists when the file over its
    // address is made, and it outlives the reader on destruction.
    explicit SReaderOver(const std::string& text) : buffer(text.data(), text.size()), reader(new CMemoryFile(&buffer, false, 0)) {}
    CMemoryBuffer buffer;
    CFieldReader reader;
};

}  // namespace

TEST(FieldReader, ReadsFieldsAcrossLines) {
    SReaderOver source("a;12;b\r\n-7;x");
    std::string field;
    EXPECT_TRUE(source.reader.ReadField(field));
    EXPECT_EQ(field, "a");
    int32_t value = 0;
    EXPECT_TRUE(source.reader.ReadIntField(value));
    EXPECT_EQ(value, 12);
    // Cleared before each read, so the next check can't pass on text left from the previous field.
    field.clear();
    EXPECT_TRUE(source.reader.ReadField(field));
    EXPECT_EQ(field, "b");
    EXPECT_TRUE(source.reader.ReadIntField(value));
    EXPECT_EQ(value, -7);
    field.clear();
    // False means the text ended here without a separator; the field is still filled, so "x" must
    // not be thrown away.
    EXPECT_FALSE(source.reader.ReadField(field));
    EXPECT_EQ(field, "x");
}

TEST(FieldReader, RecordsNeverReachIntoTheNextLine) {
    SReaderOver source("head\n1;2\n3;4;5;6;comment\r\n\n7;\xFF;9");
    std::vector<std::string> fields;
    ASSERT_TRUE(source.reader.SkipLines(1));
    struct Case { std::vector<std::string> fields; };
    // Short lines are padded to four fields, a fifth ("comment") is dropped with its line, and an
    // empty line still counts as a record of four empty fields.
    for (const auto& expected : std::initializer_list<std::vector<std::string>>{
             {"1", "2", "", ""}, {"3", "4", "5", "6"}, {"", "", "", ""}, {"7", "\xFF", "9", ""}}) {
        ASSERT_TRUE(source.reader.ReadRecord(fields, 4));
        EXPECT_EQ(fields, expected);
    }
    EXPECT_FALSE(source.reader.ReadRecord(fields, 4));
}

TEST(FieldReader, SkipLinesFailsAtTheEnd) {
    SReaderOver source("one\ntwo");
    EXPECT_TRUE(source.reader.SkipLines(1));
    // "two" has no line end, so there is no second line to skip past.
    EXPECT_FALSE(source.reader.SkipLines(1));
}
