// The DDS reader and writer: texels of every format, DXT3 nibbles by position, short and lying files,
// refused kinds, volumes and round trips.
#include <gtest/gtest.h>

#include <string>

#include "gfx/image/dds.h"
#include "gfx/image/image.h"
#include "image_testbytes.h"
#include "logrecorder.h"

namespace {

// Builds small DDS files in memory, reads them with GfxReadDds and compares format, levels and
// texels with values worked out by hand. Good files go on to the decoding and texel-reading calls,
// which must give the same values. Spoiled files must give InvalidData when they are short or
// contradict themselves, and NotAvailable when they are of a kind the reader does not take. The
// last test sends images through GfxWriteDds and back. The constants here are pixel-format flag
// bits, joined with | for the header.
constexpr uint32_t Rgb = 0x40, AlphaPixels = 0x1, AlphaOnly = 0x2, Luminance = 0x20000;

// One valid DXT1 file of 4 x 4 texels: red and blue with both blends in the top row.
Bytes Dxt1File() { return DdsFile(DdsBlocks("DXT1"), 4, 4, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}); }

TEST(ImageDds, DecodesEveryFormatToItsTexels) {
    // Expected texels are widened to 8 bits by repeating the top bits: in R5G6B5 the value 0x8410
    // has red 16, green 32 and blue 16, which become 0x84, 0x82 and 0x84. X formats read as alpha
    // 0xFF whatever their spare bits hold, A8 reads as black with alpha, and L8 copies its grey to
    // all three colours.
    struct Case {
        const char* name;
        SDdsPixelFormat format;
        Bytes body;  // a 4 x 1 image (4 x 4 for the DXT formats)
        EGfxFormat loaded;
        std::vector<uint32_t> texels;  // the top row, 0xAARRGGBB
    };
    // An alpha half, then colours white, black and the two blends in the top row.
    auto withColours = [](Bytes alpha) {
        // White and black are the two stored colours, as 16-bit values with the low byte first.
        // The index byte 0xE4 is 11 10 01 00 in binary and is read from the low end, so the four
        // texels take entries 0, 1, 2 and 3 in turn.
        alpha.insert(alpha.end(), {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0, 0, 0});
        return alpha;
    };
    // DXT1 has four colours when the first stored value is greater (0xF800 over 0x001F), else
    // three, entry 2 being the half-and-half mix and entry 3 transparent; DXT3 has four in either
    // order. Blends round unevenly: a third of 255 shows as 0x55 from the first colour and 0x54
    // from the second. In the DXT5 case with six alphas the texels pick entries 2, 6, 0 and 7,
    // where 6 and 7 are fixed at 0 and 255.
    for (const Case& c : std::initializer_list<Case>{
             {"A8R8G8B8",
              DdsMasks(Rgb | AlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
              {0x10, 0x20, 0x30, 0x40, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
              EGfxFormat::A8R8G8B8,
              {0x40302010, 0x800000FF, 0, 0xFFFFFFFF}},
             {"X8R8G8B8",
              DdsMasks(Rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0),
              {0x10, 0x20, 0x30, 0, 1, 2, 3, 0x77, 0, 0, 0, 0, 0, 0, 0, 0},
              EGfxFormat::X8R8G8B8,
              {0xFF302010, 0xFF030201, 0xFF000000, 0xFF000000}},
             {"R8G8B8 expanded",
              DdsMasks(Rgb, 24, 0xFF0000, 0xFF00, 0xFF, 0),
              {0x10, 0x20, 0x30, 1, 2, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF},
              EGfxFormat::X8R8G8B8,
              {0xFF302010, 0xFF030201, 0xFF000000, 0xFFFFFFFF}},
             {"R5G6B5",
              DdsMasks(Rgb, 16, 0xF800, 0x7E0, 0x1F, 0),
              {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
              EGfxFormat::R5G6B5,
              {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
             {"X1R5G5B5",
              DdsMasks(Rgb, 16, 0x7C00, 0x3E0, 0x1F, 0),
              {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 0, 0},
              EGfxFormat::X1R5G5B5,
              {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}},
             {"A1R5G5B5",
              DdsMasks(Rgb | AlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000),
              {0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x80, 0, 0},
              EGfxFormat::A1R5G5B5,
              {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0}},
             {"A4R4G4B4",
              DdsMasks(Rgb | AlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000),
              {0xA5, 0xF0, 0x34, 0x12, 0, 0, 0xFF, 0xFF},
              EGfxFormat::A4R4G4B4,
              {0xFF00AA55, 0x11223344, 0, 0xFFFFFFFF}},
             {"X4R4G4B4",
              DdsMasks(Rgb, 16, 0xF00, 0xF0, 0xF, 0),
              {0x00, 0x0F, 0x34, 0x12, 0, 0, 0, 0},
              EGfxFormat::X4R4G4B4,
              {0xFFFF0000, 0xFF223344, 0xFF000000, 0xFF000000}},
             {"L8",
              DdsMasks(Luminance, 8, 0xFF, 0, 0, 0),
              {0x80, 0x00, 0xFF, 0x11},
              EGfxFormat::L8,
              {0xFF808080, 0xFF000000, 0xFFFFFFFF, 0xFF111111}},
             {"A8",
              DdsMasks(AlphaOnly, 8, 0, 0, 0, 0xFF),
              {0x80, 0x00, 0xFF, 0x11},
              EGfxFormat::A8,
              {0x80000000, 0, 0xFF000000, 0x11000000}},
             {"A8L8",
              DdsMasks(Luminance | AlphaPixels, 16, 0xFF, 0, 0, 0xFF00),
              {0x40, 0xC0, 0xFF, 0x00, 0, 0xFF, 0, 0},
              EGfxFormat::A8L8,
              {0xC0404040, 0x00FFFFFF, 0xFF000000, 0}},
             {"A8B8G8R8 expanded",
              DdsMasks(Rgb | AlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
              {0x10, 0x20, 0x30, 0x40, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0},
              EGfxFormat::A8R8G8B8,
              {0x40102030, 0x80FF0000, 0, 0}},
             {"DXT1 four colours",
              DdsBlocks("DXT1"),
              {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0},
              EGfxFormat::DXT1,
              {0xFFFF0000, 0xFF0000FF, 0xFFAA0054, 0xFF5500A9}},
             {"DXT1 three colours",
              DdsBlocks("DXT1"),
              {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0},
              EGfxFormat::DXT1,
              {0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000}},
             {"DXT3",
              DdsBlocks("DXT3"),
              withColours({0x21, 0xF0, 0, 0, 0, 0, 0, 0}),
              EGfxFormat::DXT3,
              {0x11FFFFFF, 0x22000000, 0x00AAAAAA, 0xFF555555}},
             {"DXT3 colours never three",
              DdsBlocks("DXT3"),
              Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0xE4, 0, 0, 0},
              EGfxFormat::DXT3,
              {0x00000000, 0x00FFFFFF, 0x00545454, 0x00A9A9A9}},
             {"DXT5 eight alphas",
              DdsBlocks("DXT5"),
              withColours({0xFF, 0x00, 0x88, 0x0E, 0, 0, 0, 0}),
              EGfxFormat::DXT5,
              {0xFFFFFFFF, 0x00000000, 0xDBAAAAAA, 0x25555555}},
             {"DXT5 six alphas",
              DdsBlocks("DXT5"),
              withColours({0x00, 0xFF, 0x32, 0x0E, 0, 0, 0, 0}),
              EGfxFormat::DXT5,
              {0x32FFFFFF, 0x00000000, 0x00AAAAAA, 0xFF555555}},
         }) {
        // Flag 0x4 marks a format named by a four-character code. Such formats are stored in
        // blocks of 4 x 4 texels, so those images are four rows high; the others need just the row
        // that is compared.
        bool blocks = c.format.flags == 0x4;
        SGfxImage image;
        ASSERT_EQ(GfxReadDds(DdsFile(c.format, 4, blocks ? 4 : 1, c.body), image), EGfxResult::Ok) << c.name;
        EXPECT_EQ(image.format, c.loaded) << c.name;
        ASSERT_EQ(image.levels.size(), 1u) << c.name;
        SGfxPixels pixels = GfxDecodeLevel(image.levels[0], image.format);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixels.At(x, 0), c.texels[x]) << c.name << " texel " << x;
            uint32_t texel = 0;
            EXPECT_TRUE(GfxReadTexel(image.levels[0], image.format, x, 0, 0, texel));
            EXPECT_EQ(texel, c.texels[x]) << c.name << " read texel " << x;
        }
    }
}

// The texture keeps the file's DXT3 blocks, so a caller can read a texel's alpha straight from them:
// 16 bytes a block, the alpha half first, nibble (y mod 4) x 4 + (x mod 4), the even one low.
TEST(ImageDds, Dxt3AlphaNibblesReadByPosition) {
    Bytes body;
    for (int block = 0; block < 4; ++block) {  // an 8 x 8 image: alpha = nibble number + block number
        // Each byte holds two neighbouring nibbles, the earlier one in the low half. Block 1
        // starts with (0 + 1) and (1 + 1), giving 0x21. Adding the block number makes a read from
        // the wrong block show up as a wrong alpha.
        for (int i = 0; i < 8; ++i)
            body.push_back(static_cast<uint8_t>(((2 * i + block) & 15) | (((2 * i + 1 + block) & 15) << 4)));
        for (int i = 0; i < 8; ++i) body.push_back(i < 2 ? 0xFF : 0);
    }
    SGfxImage image;
    ASSERT_EQ(GfxReadDds(DdsFile(DdsBlocks("DXT3"), 8, 8, body), image), EGfxResult::Ok);
    EXPECT_EQ(image.levels[0].data, body);
    const uint8_t* bytes = image.levels[0].data.data();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // An 8-texel row spans two blocks. For x = 5, y = 6 the block is 1 + 1 x 2 = 3 and the
            // nibble 2 x 4 + 1 = 9, so the byte is 3 x 16 + 4 = 52 and the odd nibble is its high
            // half, holding (9 + 3) & 15 = 12.
            int block = x / 4 + (y / 4) * (8 / 4), nibble = (y % 4) * 4 + (x % 4);
            uint8_t byte = bytes[block * 16 + nibble / 2];
            int alpha = nibble % 2 == 0 ? (byte & 15) : (byte >> 4);
            EXPECT_EQ(alpha, (nibble + block) & 15) << x << "," << y;
            // Multiplying by 17 widens 4 bits to 8, so 15 becomes 255 and 12 becomes 204.
            EXPECT_EQ(GfxReadAlpha(image.levels[0], image.format, x, y), alpha * 17) << x << "," << y;
        }
    }
}

TEST(ImageDds, ShortFilesAreInvalidData) {
    // The whole file is 128 bytes of header and one 8-byte block, 136 in all. The cuts inside the
    // header stop partway through the named field, so each field's read has to be covered by a
    // length check.
    const Bytes whole = Dxt1File();
    struct Case {
        const char* field;
        size_t length;
    };
    for (const Case& c : std::initializer_list<Case>{{"empty", 0},
                                                     {"magic", 2},
                                                     {"header size", 6},
                                                     {"flags", 10},
                                                     {"height", 14},
                                                     {"width", 18},
                                                     {"pitch", 22},
                                                     {"depth", 26},
                                                     {"mip count", 30},
                                                     {"reserved", 50},
                                                     {"format size", 78},
                                                     {"format flags", 82},
                                                     {"four-character code", 86},
                                                     {"bit count", 90},
                                                     {"red mask", 94},
                                                     {"green mask", 98},
                                                     {"blue mask", 102},
                                                     {"alpha mask", 106},
                                                     {"caps", 110},
                                                     {"caps 2", 114},
                                                     {"caps 3", 118},
                                                     {"caps 4", 122},
                                                     {"reserved 2", 126},
                                                     {"header only", 128},
                                                     {"body one byte short", whole.size() - 1}}) {
        // An exact-size copy: ASan reports any read past its end.
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
        SGfxImage image;
        EXPECT_EQ(GfxReadDds(cut, image), EGfxResult::InvalidData) << c.field;
        EXPECT_TRUE(image.levels.empty()) << c.field;
    }
}

TEST(ImageDds, LyingHeadersAreInvalidData) {
    const SDdsPixelFormat argb = DdsMasks(Rgb | AlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    const Bytes texels(64, 0x7F);  // 4 x 4 texels of A8R8G8B8
    struct Case {
        const char* name;
        Bytes file;
    };
    // Starts from a good file and overwrites one 32-bit field, so the named field is the only
    // thing wrong. Offsets count from the start of the file with the 4-byte magic included: height
    // at 12, width at 16, bit count at 88.
    auto patched = [&](size_t at, uint32_t value) {
        Bytes file = DdsFile(argb, 4, 4, texels);
        PutU32(file, at, value);
        return file;
    };
    // A 4 x 4 image has three levels at most (4, 2, 1), so a count of 4 is too many. A count of 3
    // is allowed but needs 64 + 16 + 4 = 84 bytes where the body has 64. With 2^26 slices of 64
    // bytes the size is 2^32, which would wrap to 0 in 32-bit arithmetic and seem to fit.
    for (const Case& c : std::initializer_list<Case>{
             {"no magic", patched(0, 0x20534444 ^ 1)},
             {"header size 100", patched(4, 100)},
             {"format size 0", patched(76, 0)},
             {"width 0", patched(16, 0)},
             {"height 0", patched(12, 0)},
             {"width 0x7FFFFFFF", patched(16, 0x7FFFFFFF)},
             {"height 0xFFFFFFFF", patched(12, 0xFFFFFFFF)},
             {"width 16384 in a small file", patched(16, 16384)},
             {"bit count 12", patched(88, 12)},
             {"bit count 0xFFFFFFF8", patched(88, 0xFFFFFFF8)},
             {"mip count beyond the chain", DdsFile(argb, 4, 4, texels, 4)},
             {"mip count 0xFFFFFFFF", DdsFile(argb, 4, 4, texels, 0xFFFFFFFF)},
             {"levels the body lacks", DdsFile(argb, 4, 4, texels, 3)},
             {"volume of depth 0", DdsFile(argb, 4, 4, texels, 1, 0, 0x200000)},
             {"volume deeper than the body", DdsFile(argb, 4, 4, texels, 1, 2)},
             {"volume of 2^26 slices", DdsFile(argb, 4, 4, texels, 1, 1u << 26)},
             {"too many texels", DdsFile(DdsBlocks("DXT1"), 16384, 16384, Bytes(64, 0))},
         }) {
        SGfxImage image;
        EXPECT_EQ(GfxReadDds(c.file, image), EGfxResult::InvalidData) << c.name;
    }
}

TEST(ImageDds, RefusesCubeMapsPremultipliedAndDx10WithOneLogLine) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // Six faces of one 8-byte block each, so the cube map is complete and can only be refused for
    // its kind. The palette body is likewise sized for 256 x 4 bytes of palette and 16 indices,
    // 1040 in all.
    const Bytes blocks(8 * 6, 0);
    for (const Case& c : std::initializer_list<Case>{
             {"cube map", DdsFile(DdsBlocks("DXT1"), 4, 4, blocks, 1, 0, 0xFE00)},
             {"DXT2", DdsFile(DdsBlocks("DXT2"), 4, 4, Bytes(16, 0))},
             {"DXT4", DdsFile(DdsBlocks("DXT4"), 4, 4, Bytes(16, 0))},
             {"DX10", DdsFile(DdsBlocks("DX10"), 4, 4, Bytes(64, 0))},
             {"palette", DdsFile(DdsMasks(0x20, 8, 0, 0, 0, 0), 4, 4, Bytes(1040, 0))},
         }) {
        CLogRecorder log;
        SGfxImage image;
        EXPECT_EQ(GfxReadDds(c.file, image), EGfxResult::NotAvailable) << c.name;
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u) << c.name;
        // Counting every line as well as the error lines shows that nothing else was logged beside
        // the one error.
        EXPECT_EQ(log.GetLines().size(), 1u) << c.name;
    }
}

TEST(ImageDds, ReadsMipLevelsAndVolumes) {
    // 2 x 2 x 2 A8R8G8B8 with its 1 x 1 x 1 level: texel value = 0xFF000000 + index.
    Bytes body;
    for (uint32_t i = 0; i < 9; ++i) {
        for (int c = 0; c < 4; ++c) body.push_back(static_cast<uint8_t>((0xFF000000u + i) >> (8 * c)));
    }
    SGfxImage image;
    ASSERT_EQ(GfxReadDds(DdsFile(DdsMasks(Rgb | AlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 2, 2, body, 2, 2),
                         image),
              EGfxResult::Ok);
    EXPECT_TRUE(image.volume);
    ASSERT_EQ(image.levels.size(), 2u);
    EXPECT_EQ(image.GetDepth(), 2);
    uint32_t texel = 0;
    // Texels run along x, then y, then z, so (1, 0, 1) is index 1 + 0 x 2 + 1 x 4 = 5. The 1 x 1 x
    // 1 level follows the whole first level, which makes its texel index 8.
    EXPECT_TRUE(GfxReadTexel(image.levels[0], image.format, 1, 0, 1, texel));
    EXPECT_EQ(texel, 0xFF000005u);
    EXPECT_TRUE(GfxReadTexel(image.levels[1], image.format, 0, 0, 0, texel));
    EXPECT_EQ(texel, 0xFF000008u);
    // Level 1 has a single slice, so z = 1 is outside it and the read has to report failure.
    EXPECT_FALSE(GfxReadTexel(image.levels[1], image.format, 0, 0, 1, texel));

    // A DXT1 volume is decoded: 3D textures take no blocks.
    Bytes slices = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_EQ(GfxReadDds(DdsFile(DdsBlocks("DXT1"), 4, 4, slices, 1, 2), image), EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::A8R8G8B8);
    SGfxPixels pixels = GfxDecodeLevel(image.levels[0], image.format);
    EXPECT_EQ(pixels.At(3, 3, 0), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(3, 3, 1), 0xFF0000FFu);
}

TEST(ImageDds, WriterAndReaderRoundTrip) {
    // Every format the writer knows, with a level of odd size and its chain.
    for (EGfxFormat format :
         {EGfxFormat::A8R8G8B8, EGfxFormat::X8R8G8B8, EGfxFormat::R5G6B5, EGfxFormat::A1R5G5B5, EGfxFormat::A4R4G4B4,
          EGfxFormat::L8, EGfxFormat::A8, EGfxFormat::A8L8, EGfxFormat::DXT1, EGfxFormat::DXT3, EGfxFormat::DXT5}) {
        SGfxImage image;
        image.format = format;
        for (int level = 0; level < 3; ++level) {
            // The sizes go 5 x 3, 2 x 1, 1 x 1: 3 >> 2 is 0, and std::max keeps it at 1. The 5 x 3
            // level is not a multiple of the block size, so DXT formats need 2 x 1 blocks for it.
            image.levels.push_back(GfxMakeImageLevel(format, std::max(1, 5 >> level), std::max(1, 3 >> level), 1));
            // 37 is odd, so the pattern repeats only after 256 bytes, and the level number shifts
            // it between levels. Bytes that are swapped, dropped or taken from another level
            // therefore tend to show.
            for (size_t i = 0; i < image.levels.back().data.size(); ++i)
                image.levels.back().data[i] = static_cast<uint8_t>(i * 37 + level);
        }
        Bytes file;
        ASSERT_EQ(GfxWriteDds(image, file), EGfxResult::Ok) << GfxFormatName(format);
        SGfxImage read;
        ASSERT_EQ(GfxReadDds(file, read), EGfxResult::Ok) << GfxFormatName(format);
        EXPECT_EQ(read.format, format);
        ASSERT_EQ(read.levels.size(), 3u);
        // Raw data is compared, not decoded texels, so spare bits such as the X byte have to
        // survive as well.
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(read.levels[level].data, image.levels[level].data) << GfxFormatName(format);
    }
    SGfxImage volume;
    ASSERT_EQ(GfxReadDds(DdsFile(DdsMasks(Rgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), 1, 1, Bytes(8, 3), 1, 2), volume),
              EGfxResult::Ok);
    Bytes file;
    ASSERT_EQ(GfxWriteDds(volume, file), EGfxResult::Ok);
    SGfxImage read;
    ASSERT_EQ(GfxReadDds(file, read), EGfxResult::Ok);
    EXPECT_TRUE(read.volume);
    EXPECT_EQ(read.GetDepth(), 2);
    // An image without levels has nothing to write, so the writer must refuse it.
    EXPECT_EQ(GfxWriteDds(SGfxImage{}, file), EGfxResult::InvalidCall);
}

}  // namespace
