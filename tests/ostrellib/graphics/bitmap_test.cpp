// CBitmap: depths, row padding, RLE8, hostile headers and saving.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "file/discfile.h"
#include "graphics/bitmap.h"
#include "testsupport.h"

namespace {

void PutU16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
    PutU16(bytes, at, value);
    PutU16(bytes, at + 2, value >> 16);
}

// A BMP file: the two headers, then the pixel data at offset 54.
std::string BmpBytes(int32_t width, int32_t height, int32_t bits, uint32_t compression, const std::string& data) {
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, static_cast<uint32_t>(54 + data.size()));
    PutU32(bytes, 10, 54);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, static_cast<uint32_t>(width));
    PutU32(bytes, 22, static_cast<uint32_t>(height));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, static_cast<uint32_t>(bits));
    PutU32(bytes, 30, compression);
    return bytes + data;
}

// Loads the bytes through a disc file.
bool LoadBytes(CBitmap& bitmap, const std::string& bytes) {
    CTempFolder folder;
    const std::string path = folder.Join("image.bmp");
    WriteTestFile(path, bytes);
    CDiscFile file(CProgramPath(path), CFile::MODE_BINARY, false, "");
    return bitmap.Load(file);
}

std::string PixelBytes(const CBitmap& bitmap, int32_t x, int32_t y) {
    return std::string(reinterpret_cast<const char*>(bitmap.PixelAddress(x, y)), static_cast<size_t>(bitmap.GetBytesPerPixel()));
}

}  // namespace

TEST(Bitmap, Reads24BitRowsWithoutTheirPadding) {
    // 3 x 2 pixels: 9 bytes of pixels and 3 of padding per file row, bottom row first.
    const std::string bottom = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + std::string(3, '\x7F');
    const std::string top = std::string("\x11\x12\x13\x14\x15\x16\x17\x18\x19", 9) + std::string(3, '\x7F');
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(3, 2, 24, 0, bottom + top)));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.GetStride(), 9);
    EXPECT_EQ(PixelBytes(bitmap, 0, 0), std::string("\x11\x12\x13", 3));
    EXPECT_EQ(PixelBytes(bitmap, 2, 1), std::string("\x07\x08\x09", 3));
}

TEST(Bitmap, ReadsOneBitRowsPaddedToFourBytes) {
    // 10 pixels a row: 2 bytes of bits and 2 of padding.
    const std::string bottom("\xFF\xC0\x00\x00", 4);
    const std::string top("\x80\x00\x00\x00", 4);
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(10, 2, 1, 0, bottom + top)));
    EXPECT_EQ(bitmap.GetStride(), 2);
    EXPECT_EQ(*bitmap.PixelAddress(0, 0), 0x80);
    EXPECT_EQ(*bitmap.PixelAddress(1, 1), 0xC0);
}

TEST(Bitmap, RunLengthDeltaLeavesSkippedPixelsUntouched) {
    // 4 x 2: bottom row "run of 2 x 7, delta 1 right and 1 up", then 1 literal... end of image.
    const std::string data("\x02\x07\x00\x02\x01\x01\x00\x03\x0A\x0B\x0C\x00\x00\x01", 14);
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(4, 2, 8, 1, data)));
    // Bottom row: 7 7 0 0; top row: 0 0 0 then literals from x = 3: only 0x0A fits, the rest clipped.
    EXPECT_EQ(*bitmap.PixelAddress(0, 1), 7);
    EXPECT_EQ(*bitmap.PixelAddress(1, 1), 7);
    EXPECT_EQ(*bitmap.PixelAddress(2, 1), 0);
    EXPECT_EQ(*bitmap.PixelAddress(2, 0), 0);
    EXPECT_EQ(*bitmap.PixelAddress(3, 0), 0x0A);
}

TEST(Bitmap, HostileRunsStayInsideTheImage) {
    // Runs longer than a row, deltas far outside and a literal run past the end; AddressSanitizer
    // watches every write.
    const std::string data("\xFF\x01\x00\x02\xFF\xFF\xFF\x02\x00\x05\x01\x02\x03\x04\x05\x00", 16);
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(2, 2, 8, 1, data)));
    EXPECT_EQ(*bitmap.PixelAddress(1, 1), 1);
}

TEST(Bitmap, RefusesHostileHeadersBeforeSizingMemory) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string notBmp = BmpBytes(2, 2, 8, 0, std::string(8, '\0'));
    notBmp[0] = 'P';
    for (const Case& c : std::initializer_list<Case>{
             {"not a BMP", notBmp},
             {"too short", std::string("BM", 2)},
             {"zero width", BmpBytes(0, 2, 8, 0, "")},
             {"negative height", BmpBytes(2, -2, 8, 0, std::string(8, '\0'))},
             {"too many pixels", BmpBytes(100000, 100000, 24, 0, "")},
             {"huge width", BmpBytes(0x7FFFFFFF, 1, 24, 0, "")},
             {"32 bits", BmpBytes(2, 2, 32, 0, std::string(16, '\0'))},
             {"compression 2", BmpBytes(2, 2, 8, 2, std::string(8, '\0'))},
             {"RLE8 at 24 bits", BmpBytes(2, 2, 24, 1, std::string(8, '\0'))}}) {
        CBitmap bitmap;
        EXPECT_FALSE(LoadBytes(bitmap, c.bytes)) << c.name;
        EXPECT_FALSE(bitmap.IsValid()) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 0) << c.name;
        EXPECT_FALSE(bitmap.GetError().empty()) << c.name;
    }
}

TEST(Bitmap, TruncatedDataKeepsTheRowsThatArrived) {
    // 4 x 3 at 8 bits: only the bottom row is in the file.
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(4, 3, 8, 0, "\x05\x06\x07\x08")));
    EXPECT_EQ(*bitmap.PixelAddress(3, 2), 8);
    EXPECT_EQ(*bitmap.PixelAddress(0, 0), 0);
}

TEST(Bitmap, SavesWithoutPaletteAndReadsBack) {
    CBitmap image(10, 20, 8);
    ASSERT_TRUE(image.IsValid());
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 10; ++x) *image.PixelAddress(x, y) = static_cast<uint8_t>(x + 10 * y);
    CTempFolder folder;
    const std::string path = folder.Join("saved.bmp");
    {
        CDiscFile file(CProgramPath(path), CFile::MODE_BINARY, true, "");
        ASSERT_TRUE(image.Save(file));
    }
    const std::string bytes = ReadTestFile(path);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), 180);  // declared size: width + 3 x height + 110
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]), 54);   // pixels right after the headers
    CDiscFile file(CProgramPath(path), CFile::MODE_BINARY, false, "");
    CBitmap loaded(file);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetBitsPerPixel(), 8);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(*loaded.PixelAddress(x, y), x + 10 * y) << x << "," << y;
}

// A 1-bit image has no byte per pixel: it is written with one, each its bit, and never read past its rows.
TEST(Bitmap, SavesAOneBitImageWithAByteForEachPixel) {
    const std::string bottom("\xFF\xC0\x00\x00", 4);
    const std::string top("\x80\x00\x00\x00", 4);
    CBitmap bitmap;
    ASSERT_TRUE(LoadBytes(bitmap, BmpBytes(10, 2, 1, 0, bottom + top)));
    CTempFolder folder;
    const std::string path = folder.Join("bits.bmp");
    {
        CDiscFile file(CProgramPath(path), CFile::MODE_BINARY, true, "");
        ASSERT_TRUE(bitmap.Save(file));
    }
    CDiscFile file(CProgramPath(path), CFile::MODE_BINARY, false, "");
    CBitmap loaded(file);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetBitsPerPixel(), 8);
    const uint8_t rows[2][10] = {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(*loaded.PixelAddress(x, y), rows[y][x]) << x << "," << y;
}

TEST(Bitmap, NewBitmapsOfUnknownDepthAreEmpty) {
    EXPECT_FALSE(CBitmap(4, 4, 12).IsValid());
    EXPECT_EQ(CBitmap(4, 4, 24).GetColours(), 16777216);
    EXPECT_EQ(CBitmap(4, 4, 32).GetBytesPerPixel(), 4);
}
