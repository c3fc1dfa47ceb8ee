// Mip chains, DXT encoding, conversion between formats and bounds-checked texel reading.
#include <gtest/gtest.h>

#include "gfx/image/image.h"
#include "gfx/image/imagefile.h"
#include "gfx/image/imageops.h"
#include "image_testbytes.h"

namespace {

// Checks the image operations on small images whose texels are written as 0xAARRGGBB. Texels are
// encoded into a format's bytes, an operation is run on them and the result is decoded, so that
// expected values read as plain colours whatever the byte layout. Failure has two forms:
// conversion returns a result code, while encoding and decoding hand back empty data and a texel
// read gives false or alpha 0. The tests share no state, since each builds its own images.
SGfxPixels Pixels(int width, int height, std::vector<uint32_t> argb) { return {width, height, 1, std::move(argb)}; }

TEST(ImageOps, MipLevelsAreBoxFilteredFromTheLevelAbove) {
    // 4 x 2: each 2 x 2 box averages to a known mean (rounded per channel).
    SGfxImage image;
    image.format = EGfxFormat::A8R8G8B8;
    image.levels.push_back(GfxEncodeLevel(
        Pixels(4, 2, {0xFF000000, 0x01020304, 0x10101010, 0x10101010, 0xFF000002, 0x01020304, 0x10101010, 0x30303030}),
        image.format));
    // The limit 0 asks for the full chain of 4 x 2, 2 x 1 and 1 x 1. In the first box alpha is
    // (255 + 1 + 255 + 1) / 4 = 128 = 0x80, and blue is (0 + 4 + 2 + 4) / 4 = 2.5, which rounds up
    // to 3.
    GfxCompleteMipChain(image, 0, EGfxImageFilter::Default);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(GfxDecodeLevel(image.levels[1], image.format).argb, (std::vector<uint32_t>{0x80010203, 0x18181818}));
    // A level one texel high is averaged across its width only, from the rounded values above it:
    // blue is (0x03 + 0x18) / 2 = 13.5, rounded up to 0x0E.
    EXPECT_EQ(GfxDecodeLevel(image.levels[2], image.format).argb, (std::vector<uint32_t>{0x4C0D0D0E}));

    // A limit below the present count drops levels, here from three to two.
    GfxCompleteMipChain(image, 2, EGfxImageFilter::Default);
    EXPECT_EQ(image.levels.size(), 2u);
    // Point picks the first texel; a box mean of 1, 2, 3 and 4 would give 3.
    SGfxPixels point = GfxNextMipLevel(Pixels(2, 2, {1, 2, 3, 4}), EGfxImageFilter::Point);
    EXPECT_EQ(point.argb, std::vector<uint32_t>{1});
}

TEST(ImageOps, DxtFileWithOneLevelGetsAFullChainOfBlocks) {
    // 8 x 8 DXT1, one level, all red (exact in 5:6:5).
    Bytes body;
    // A DXT1 block starts with its two end colours, low byte first, so 0x00 0xF8 is 0xF800, full
    // red in 5:6:5. The four zero index bytes pick that colour for all 16 texels.
    for (int block = 0; block < 4; ++block) body.insert(body.end(), {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0});
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxLoadImage(DdsFile(DdsBlocks("DXT1"), 8, 8, body), SGfxImageLoadOptions{}, image, desc),
              EGfxResult::Ok);
    EXPECT_EQ(desc.levels, 1);
    EXPECT_EQ(image.format, EGfxFormat::DXT1);
    ASSERT_EQ(image.levels.size(), 4u);
    EXPECT_EQ(image.levels[0].data, body);  // the file's blocks stay
    // Sides of 4, 2 and 1 texels still take a whole 4 x 4 block, so even the single texel needs 8
    // bytes.
    for (size_t level = 1; level < 4; ++level) {
        EXPECT_EQ(image.levels[level].width, 8 >> level);
        EXPECT_EQ(image.levels[level].data.size(), 8u);  // one block each
        for (uint32_t texel : GfxDecodeLevel(image.levels[level], image.format).argb)
            EXPECT_EQ(texel, 0xFFFF0000u) << level;
    }
}

TEST(ImageOps, Dxt1EncodingOfTwoColourBlocksDecodesToThoseColours) {
    struct Case {
        const char* name;
        uint32_t first, second;
    };
    for (const Case& c : std::initializer_list<Case>{{"red and blue", 0xFFFF0000, 0xFF0000FF},
                                                     {"white and black", 0xFFFFFFFF, 0xFF000000},
                                                     {"green and transparent", 0xFF00FF00, 0x00000000}}) {
        std::vector<uint32_t> texels;
        // The left two columns get the first colour and the bottom row swaps the sides, so flipped
        // rows or columns would show.
        for (int i = 0; i < 16; ++i) texels.push_back((i % 4 < 2) != (i / 4 == 3) ? c.first : c.second);
        SGfxPixels pixels = Pixels(4, 4, texels);
        SGfxImageLevel level = GfxEncodeLevel(pixels, EGfxFormat::DXT1);
        EXPECT_EQ(level.data.size(), 8u);
        // Transparent texels depend on DXT1's three-colour mode, where index 3 means transparent
        // black. It applies only when the first end colour is not greater than the second, so the
        // encoder has to order them for it.
        EXPECT_EQ(GfxDecodeLevel(level, EGfxFormat::DXT1).argb, texels) << c.name;
    }
}

TEST(ImageOps, ConvertsBetweenFormats) {
    // Colours every format holds exactly survive the way there and back.
    const std::vector<uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFFF00FF};
    struct Case {
        EGfxFormat format;
        std::vector<uint32_t> expected;
    };
    // In L8 red becomes 54, blue 18 and magenta 73 rather than 72, so the weighted channels are
    // added before rounding. A8 stores no colour, and its texels come back black with their alpha.
    for (const Case& c : std::initializer_list<Case>{
             {EGfxFormat::X8R8G8B8, opaque},
             {EGfxFormat::R8G8B8, opaque},
             {EGfxFormat::R5G6B5, opaque},
             {EGfxFormat::X1R5G5B5, opaque},
             {EGfxFormat::A1R5G5B5, opaque},
             {EGfxFormat::A4R4G4B4, opaque},
             {EGfxFormat::L8, {0xFF363636, 0xFFB6B6B6, 0xFF121212, 0xFFFFFFFF, 0xFF000000, 0xFF494949}},
             {EGfxFormat::A8, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
         }) {
        SGfxImage source, there, back;
        source.format = EGfxFormat::A8R8G8B8;
        source.levels.push_back(GfxEncodeLevel(Pixels(3, 2, opaque), source.format));
        ASSERT_EQ(GfxConvertImage(source, c.format, there), EGfxResult::Ok) << GfxFormatName(c.format);
        EXPECT_EQ(there.format, c.format);
        ASSERT_EQ(GfxConvertImage(there, EGfxFormat::A8R8G8B8, back), EGfxResult::Ok);
        EXPECT_EQ(GfxDecodeLevel(back.levels[0], back.format).argb, c.expected) << GfxFormatName(c.format);
    }
    SGfxImage source, result;
    source.format = EGfxFormat::A8R8G8B8;
    source.levels.push_back(GfxMakeImageLevel(source.format, 4, 4, 1));
    EXPECT_EQ(GfxConvertImage(source, EGfxFormat::R32F, result), EGfxResult::NotAvailable);
    ASSERT_EQ(GfxConvertImage(source, EGfxFormat::DXT1, result), EGfxResult::Ok);
    EXPECT_EQ(result.levels[0].data.size(), 8u);
}

TEST(ImageOps, ReadingTexelsChecksBounds) {
    SGfxImageLevel level = GfxEncodeLevel(Pixels(2, 1, {0x80FFFFFF, 0x40000000}), EGfxFormat::A8R8G8B8);
    struct Case {
        int x, y, z;
        uint8_t alpha;
    };
    // Both texels have a non-zero alpha, so 0 can only mean out of range. The INT32 limits would
    // overflow an offset worked out before the range check.
    for (const Case& c : std::initializer_list<Case>{{0, 0, 0, 0x80},
                                                     {1, 0, 0, 0x40},
                                                     {-1, 0, 0, 0},
                                                     {2, 0, 0, 0},
                                                     {0, 1, 0, 0},
                                                     {0, -1, 0, 0},
                                                     {0, 0, 1, 0},
                                                     {INT32_MIN, 0, 0, 0},
                                                     {INT32_MAX, 0, 0, 0}}) {
        EXPECT_EQ(GfxReadAlpha(level, EGfxFormat::A8R8G8B8, c.x, c.y, c.z), c.alpha) << c.x << "," << c.y << "," << c.z;
    }
    uint32_t texel = 1;
    // Having enough bytes is not sufficient: two R5G6B5 texels take 4 bytes and this level has 8.
    EXPECT_FALSE(GfxReadTexel(level, EGfxFormat::R5G6B5, 0, 0, 0, texel));  // the bytes are not an R5G6B5 level
    EXPECT_FALSE(GfxReadTexel(level, EGfxFormat::R32F, 0, 0, 0, texel));
    level.data.pop_back();
    EXPECT_FALSE(GfxReadTexel(level, EGfxFormat::A8R8G8B8, 0, 0, 0, texel));
    // The variable started at 1, so 0 shows that a refused read clears its output.
    EXPECT_EQ(texel, 0u);
    EXPECT_TRUE(GfxDecodeLevel(level, EGfxFormat::A8R8G8B8).argb.empty());
    EXPECT_TRUE(GfxEncodeLevel(Pixels(2, 2, {1, 2, 3}), EGfxFormat::A8R8G8B8).data.empty());
    EXPECT_TRUE(GfxEncodeLevel(Pixels(1, 1, {1}), EGfxFormat::R32F).data.empty());

    // An image whose level lacks bytes is left as it is rather than read past its end.
    SGfxImage broken;
    broken.format = EGfxFormat::A8R8G8B8;
    broken.levels.push_back(level);
    // The level holds 7 of its 8 bytes. A completed chain would have two levels and a resized
    // image a width of 4, so a count of 1 and a width of 2 show that neither call changed it.
    GfxCompleteMipChain(broken, 0, EGfxImageFilter::Default);
    GfxResizeImage(broken, 4, 4, 1, EGfxImageFilter::None);
    ASSERT_EQ(broken.levels.size(), 1u);
    EXPECT_EQ(broken.levels[0].width, 2);
}

TEST(ImageOps, SizeLimits) {
    struct Case {
        int64_t width, height, depth;
        bool allowed;
    };
    // Two limits apply: 16384 a side, and 16777216 texels in all, which 4096 x 4096, 16384 x 1024
    // and 256 x 256 x 256 reach exactly. The last row's product does not fit 64 bits, so the sides
    // must be checked before multiplying.
    for (const Case& c : std::initializer_list<Case>{{1, 1, 1, true},
                                                     {4096, 4096, 1, true},
                                                     {4096, 4097, 1, false},
                                                     {16384, 1024, 1, true},
                                                     {16385, 1, 1, false},
                                                     {256, 256, 256, true},
                                                     {256, 256, 257, false},
                                                     {0, 1, 1, false},
                                                     {1, -1, 1, false},
                                                     {1, 1, 0, false},
                                                     {INT32_MAX, INT32_MAX, INT32_MAX, false}}) {
        EXPECT_EQ(GfxImageSizeAllowed(c.width, c.height, c.depth), c.allowed)
            << c.width << " x " << c.height << " x " << c.depth;
    }
    // The longest side decides: 4096 halves twelve times to reach 1, which makes 13 levels with
    // the first.
    EXPECT_EQ(GfxFullMipCount(4096, 1, 1), 13);
    EXPECT_EQ(GfxFullMipCount(1, 1, 1), 1);
    EXPECT_EQ(GfxNextPowerOfTwo(0), 1);
    EXPECT_EQ(GfxNextPowerOfTwo(3), 4);
    EXPECT_EQ(GfxNextPowerOfTwo(4096), 4096);
}

}  // namespace
