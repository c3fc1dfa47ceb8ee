// Loading image files as textures want them: stb files of either origin, padding and stretching to
// powers of two, colour keys, volumes, PNG writing and sizes refused before decoding.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "gfx/image/dds.h"
#include "gfx/image/image.h"
#include "gfx/image/imagefile.h"
#include "gfx/image/stbcodec.h"
#include "image_testbytes.h"
#include "logrecorder.h"
#include "testsupport.h"

namespace {

// Texel value t(x, y) of the test images: opaque, distinct per texel.
uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(0x20 * x + 1) << 16 | uint32_t(0x10 * y + 2) << 8 | 0x33; }

std::vector<uint32_t> Texels(int width, int height) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texels.push_back(Texel(x, y));
    }
    return texels;
}

SGfxPixels Decoded(const SGfxImage& image, size_t level = 0) {
    return GfxDecodeLevel(image.levels[level], image.format);
}

TEST(ImageFile, TgaOfEitherOriginGivesTheSameTexels) {
    for (int bits : {24, 32}) {
        SGfxImage bottomUp, topDown;
        SGfxImageFileDesc desc;
        ASSERT_EQ(GfxReadImageFile(TgaFile(3, 2, bits, Texels(3, 2), false), bottomUp, desc), EGfxResult::Ok);
        EXPECT_EQ(desc.fileFormat, EGfxImageFileFormat::Tga);
        ASSERT_EQ(GfxReadImageFile(TgaFile(3, 2, bits, Texels(3, 2), true), topDown, desc), EGfxResult::Ok);
        EXPECT_EQ(bottomUp.format, bits == 32 ? EGfxFormat::A8R8G8B8 : EGfxFormat::X8R8G8B8);
        EXPECT_EQ(bottomUp.levels[0].data, topDown.levels[0].data);
        SGfxPixels pixels = Decoded(topDown);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(pixels.At(x, y), Texel(x, y)) << bits << " bits at " << x << "," << y;
        }
    }
}

TEST(ImageFile, ReadsBmpAndJpg) {
    // A 24-bit BMP of 3 x 2 texels, rows bottom-up and padded to four bytes.
    Bytes bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    bmp.resize(54, 0);
    for (int y : {1, 0}) {
        for (int x = 0; x < 3; ++x) {
            for (int c = 0; c < 3; ++c) bmp.push_back(static_cast<uint8_t>(Texel(x, y) >> (8 * c)));
        }
        bmp.insert(bmp.end(), 3, 0);
    }
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxReadImageFile(bmp, image, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.fileFormat, EGfxImageFileFormat::Bmp);
    EXPECT_EQ(image.format, EGfxFormat::X8R8G8B8);
    EXPECT_EQ(Decoded(image).argb, Texels(3, 2));

    std::string jpg = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/gradient_8x8.jpg");
    ASSERT_FALSE(jpg.empty());
    ASSERT_EQ(GfxReadImageFile(Bytes(jpg.begin(), jpg.end()), image, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.fileFormat, EGfxImageFileFormat::Jpg);
    EXPECT_EQ(image.format, EGfxFormat::X8R8G8B8);
    EXPECT_EQ(desc.width, 8);
    EXPECT_EQ(desc.height, 8);
    // Lossy: the top-left texel is near (0, 255, 0), the bottom-right near (252, 3, 224).
    SGfxPixels pixels = Decoded(image);
    EXPECT_LT((pixels.At(0, 0) >> 16) & 0xFF, 40u);
    EXPECT_GT((pixels.At(0, 0) >> 8) & 0xFF, 215u);
    EXPECT_GT((pixels.At(7, 7) >> 16) & 0xFF, 212u);
    EXPECT_LT((pixels.At(7, 7) >> 8) & 0xFF, 40u);
}

// stb_image would decode a scan with a Huffman table the file never defined from uninitialised memory.
TEST(ImageFile, RefusesJpegScansWithUndefinedHuffmanTables) {
    std::string jpg = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/gradient_8x8.jpg");
    size_t scan = jpg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    jpg[scan + 6] = 0x23;  // the first component's tables: DC 2 and AC 3, neither defined
    CLogRecorder log;
    SGfxImage image;
    SGfxImageFileDesc desc;
    EXPECT_EQ(GfxReadImageFile(Bytes(jpg.begin(), jpg.end()), image, desc), EGfxResult::InvalidData);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Huffman table"));
}

// stb_image would build a Huffman table of more than 256 codes past the ends of its arrays, also when
// only the header is read; a table cut short by its segment or the file is refused as well.
TEST(ImageFile, RefusesJpegHuffmanTablesOfMoreThan256Codes) {
    const std::string jpg = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/gradient_8x8.jpg");
    const size_t table = jpg.find("\xFF\xC4");
    const size_t frame = jpg.find("\xFF\xC0");
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(frame, std::string::npos);
    std::string oversized = jpg;
    oversized.replace(table + 5, 16, std::string(16, '\x20'));  // 16 lengths of 32 codes
    // The same table moved before the frame header, where the header read meets it.
    std::string early = oversized.substr(0, frame) + oversized.substr(table) + oversized.substr(frame, table - frame);
    std::string cut = jpg.substr(0, table + 12);  // the file ends inside the table's lengths
    cut.replace(table + 5, 7, std::string(7, '\xFF'));
    for (const std::string& file : {oversized, early, cut}) {
        CLogRecorder log;
        SGfxImage image;
        SGfxImageFileDesc desc;
        EXPECT_EQ(GfxReadImageFile(Bytes(file.begin(), file.end()), image, desc), EGfxResult::InvalidData);
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Huffman table"));
    }
}

// stb_image takes a JPEG after 0xFF fill bytes and a marker after fill bytes or junk between segments:
// a table of 564 codes found there would be built past the ends of its arrays all the same.
TEST(ImageFile, RefusesOversizedJpegHuffmanTablesWhereverStbFindsThem) {
    const std::string jpg = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/gradient_8x8.jpg");
    const size_t table = jpg.find("\xFF\xC4");
    ASSERT_NE(table, std::string::npos);
    std::string oversized = jpg;
    const char lengths[] = "\x24\x24\x24\x24\x24\x24\x24\x24\x24\x24\x24\x24\x21\x21\x21\x21";  // 564 codes
    oversized.replace(table + 5, 16, lengths, 16);
    struct Case { const char* what; std::string file; };
    const std::string before = oversized.substr(0, table), after = oversized.substr(table);
    for (const Case& c : std::initializer_list<Case>{
             {"fill bytes before the start of the image", "\xFF\xFF" + oversized},
             {"fill bytes before the table's marker", before + "\xFF\xFF" + after},
             {"junk before the table's marker", before + std::string(3, '\0') + after}}) {
        CLogRecorder log;
        SGfxImage image;
        SGfxImageFileDesc desc;
        const Bytes file(c.file.begin(), c.file.end());
        EXPECT_EQ(GfxReadImageFile(file, image, desc), EGfxResult::InvalidData) << c.what;
        EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "more than 256 codes")) << c.what;
    }
    // The fill bytes alone are no fault: the picture reads as without them.
    SGfxImage plain, filled;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxReadImageFile(Bytes(jpg.begin(), jpg.end()), plain, desc), EGfxResult::Ok);
    const std::string withFill = "\xFF\xFF" + jpg;
    ASSERT_EQ(GfxReadImageFile(Bytes(withFill.begin(), withFill.end()), filled, desc), EGfxResult::Ok);
    EXPECT_EQ(filled.levels[0].data, plain.levels[0].data);
}

// stb_image reads zeros past the end of a file: a TGA or BMP cut short would load with black texels.
TEST(ImageFile, RefusesTgaAndBmpFilesThatEndBeforeTheirTexels) {
    // A 24-bit BMP of 3 x 2 texels, rows bottom-up and padded to four bytes.
    Bytes bmp = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    bmp.resize(54, 0);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 9; ++i) bmp.push_back(static_cast<uint8_t>(0x40 + i));
        bmp.insert(bmp.end(), 3, 0);
    }
    // An RLE TGA of 4 x 1 texels: a run of two, then two raw texels.
    Bytes rle(18, 0);
    rle[2] = 10, rle[12] = 4, rle[14] = 1, rle[16] = 24, rle[17] = 0x20;
    rle.insert(rle.end(), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    const Bytes tga = TgaFile(3, 2, 32, Texels(3, 2), true);
    auto cut = [](const Bytes& file, size_t less) { return Bytes(file.begin(), file.end() - static_cast<long>(less)); };
    struct Case { const char* what; Bytes file; EGfxResult result; };
    for (const Case& c : std::initializer_list<Case>{
             {"a whole TGA", tga, EGfxResult::Ok},
             {"a TGA without its last texel", cut(tga, 4), EGfxResult::InvalidData},
             {"a TGA without its last byte", cut(tga, 1), EGfxResult::InvalidData},
             {"a TGA with its header only", cut(tga, 24), EGfxResult::InvalidData},
             {"a whole RLE TGA", rle, EGfxResult::Ok},
             {"an RLE TGA without its last texel", cut(rle, 3), EGfxResult::InvalidData},
             {"a whole BMP", bmp, EGfxResult::Ok},
             {"a BMP without its last row's padding", cut(bmp, 3), EGfxResult::Ok},
             {"a BMP cut inside its last row", cut(bmp, 5), EGfxResult::InvalidData},
             {"a BMP without its first row", cut(bmp, 12), EGfxResult::InvalidData}}) {
        CLogRecorder log;
        SGfxImage image;
        SGfxImageFileDesc desc;
        EXPECT_EQ(GfxReadImageFile(c.file, image, desc), c.result) << c.what;
        if (c.result != EGfxResult::Ok) {
            EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "ends before its texels")) << c.what;
            EXPECT_TRUE(image.levels.empty()) << c.what;
        }
    }
}

// stb_image would grow its buffer to a data chunk's stated length before finding the file too short.
TEST(ImageFile, RefusesPngChunksLongerThanTheFile) {
    std::vector<uint8_t> png;
    ASSERT_EQ(GfxWritePng(GfxMakeImageLevel(EGfxFormat::A8R8G8B8, 2, 2, 1), EGfxFormat::A8R8G8B8, png),
              EGfxResult::Ok);
    std::string file(png.begin(), png.end());
    size_t data = file.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    file.replace(data - 4, 4, "\x7F\xFF\xFF\xF0");
    CLogRecorder log;
    SGfxImage image;
    SGfxImageFileDesc desc;
    EXPECT_EQ(GfxReadImageFile(Bytes(file.begin(), file.end()), image, desc), EGfxResult::InvalidData);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "PNG chunk"));
}

TEST(ImageFile, TgaAlphaSetsTheFormatAndXBytesAreOpaque) {
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxReadImageFile(TgaFile(2, 1, 32, {0x80112233, 0x00445566}, true), image, desc), EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(image.levels[0].data, (Bytes{0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0x00}));
    // Without alpha the unused byte reads 0xFF, so a caller taking byte 3 as alpha finds it opaque.
    ASSERT_EQ(GfxReadImageFile(TgaFile(2, 1, 24, {0x112233, 0x445566}, true), image, desc), EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::X8R8G8B8);
    EXPECT_EQ(image.levels[0].data, (Bytes{0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF}));
}

TEST(ImageFile, PaddingPutsTheImageTopLeftAndReportsTheFileSize) {
    SGfxImageLoadOptions options;
    options.filter = EGfxImageFilter::None;
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxLoadImage(TgaFile(3, 5, 32, Texels(3, 5), false), options, image, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.width, 3);
    EXPECT_EQ(desc.height, 5);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 8);
    EXPECT_EQ(image.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(image.levels.size(), 4u);  // 4 x 8, 2 x 4, 1 x 2, 1 x 1
    SGfxPixels pixels = Decoded(image);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels.At(x, y), x < 3 && y < 5 ? Texel(x, y) : 0u) << x << "," << y;
    }
}

TEST(ImageFile, DxtPaddingKeepsTheFileBlocks) {
    // 6 x 6 DXT1: four blocks, each one colour; padded to 8 x 8.
    Bytes body;
    for (uint32_t colour : {0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu})
        body.insert(body.end(), {uint8_t(colour), uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0});
    SGfxImageLoadOptions options;
    options.filter = EGfxImageFilter::None;
    options.levels = 1;
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxLoadImage(DdsFile(DdsBlocks("DXT1"), 6, 6, body), options, image, desc), EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::DXT1);
    EXPECT_EQ(image.GetWidth(), 8);
    EXPECT_EQ(desc.width, 6);
    // The block the edge does not cut is the file's, byte for byte.
    EXPECT_EQ(Bytes(image.levels[0].data.begin(), image.levels[0].data.begin() + 8),
              Bytes(body.begin(), body.begin() + 8));
    SGfxPixels pixels = Decoded(image);
    EXPECT_EQ(pixels.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixels.At(5, 0), 0xFF00FF00u);
    EXPECT_EQ(pixels.At(0, 5), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(5, 5), 0xFFFFFFFFu);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pixels.At(6, i), 0u) << i;
        EXPECT_EQ(pixels.At(i, 7), 0u) << i;
    }
}

TEST(ImageFile, DefaultFilterStretches) {
    SGfxImage image;
    SGfxImageFileDesc desc;
    SGfxImageLoadOptions options;
    options.levels = 1;
    ASSERT_EQ(GfxLoadImage(TgaFile(3, 5, 24, std::vector<uint32_t>(15, 0xFF336699), true), options, image, desc),
              EGfxResult::Ok);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 8);
    EXPECT_EQ(desc.width, 3);
    SGfxPixels pixels = Decoded(image);
    for (uint32_t texel : pixels.argb) EXPECT_EQ(texel, 0xFF336699u);

    // Red left, blue right, stretched from 3 to 4 columns: the edges keep their colour.
    ASSERT_EQ(GfxLoadImage(TgaFile(3, 1, 24, {0xFF0000, 0xFF0000, 0x0000FF}, true), options, image, desc),
              EGfxResult::Ok);
    pixels = Decoded(image);
    EXPECT_GT((pixels.At(0, 0) >> 16) & 0xFF, 0xF0u);
    EXPECT_GT(pixels.At(3, 0) & 0xFF, 0xF0u);

    options.filter = EGfxImageFilter::Point;
    options.width = 4;
    ASSERT_EQ(GfxLoadImage(TgaFile(2, 1, 24, {0xFF0000, 0x0000FF}, true), options, image, desc), EGfxResult::Ok);
    EXPECT_EQ(Decoded(image).argb, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
}

TEST(ImageFile, ColourKeyClearsMatchingTexels) {
    SGfxImageLoadOptions options;
    options.colourKey = 0xFFFF00FF;
    SGfxImage image;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxLoadImage(TgaFile(2, 1, 24, {0xFF00FF, 0x123456}, true), options, image, desc), EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(Decoded(image).argb, (std::vector<uint32_t>{0, 0xFF123456}));
}

TEST(ImageFile, VolumesLoadOnlyAsVolumes) {
    Bytes body(4 * 4 * 2 * 4, 0x80);
    Bytes file = DdsFile(DdsMasks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 4, 4, body, 1, 2);
    SGfxImageLoadOptions options;
    SGfxImage image;
    SGfxImageFileDesc desc;
    EXPECT_EQ(GfxLoadImage(file, options, image, desc), EGfxResult::InvalidData);
    options.volume = true;
    ASSERT_EQ(GfxLoadImage(file, options, image, desc), EGfxResult::Ok);
    EXPECT_TRUE(image.volume);
    EXPECT_EQ(desc.depth, 2);
    ASSERT_EQ(image.levels.size(), 3u);  // 4 x 4 x 2, 2 x 2 x 1, 1 x 1 x 1
    EXPECT_EQ(image.levels[1].depth, 1);
    EXPECT_EQ(Decoded(image, 2).argb, std::vector<uint32_t>{0x80808080});
    // A 2D file asked for as a volume is one slice deep.
    ASSERT_EQ(GfxLoadImage(TgaFile(2, 2, 24, Texels(2, 2), true), options, image, desc), EGfxResult::Ok);
    EXPECT_TRUE(image.volume);
    EXPECT_EQ(image.GetDepth(), 1);
    // Blocks make no volume: a 2D DXT file asked for as one is decoded.
    ASSERT_EQ(GfxLoadImage(DdsFile(DdsBlocks("DXT1"), 4, 4, {0x00, 0xF8, 0, 0, 0, 0, 0, 0}), options, image, desc),
              EGfxResult::Ok);
    EXPECT_EQ(image.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(Decoded(image).argb, std::vector<uint32_t>(16, 0xFFFF0000));
}

TEST(ImageFile, PngWrittenAndReadBackIsEqual) {
    SGfxImage image;
    image.format = EGfxFormat::A8R8G8B8;
    image.levels.push_back(GfxMakeImageLevel(EGfxFormat::A8R8G8B8, 3, 2, 1));
    for (size_t i = 0; i < image.levels[0].data.size(); ++i) image.levels[0].data[i] = static_cast<uint8_t>(i * 11 + 1);
    Bytes png;
    ASSERT_EQ(GfxWritePng(image.levels[0], image.format, png), EGfxResult::Ok);

    // The file holds RGBA, rows as stored: texel 0 is the bytes B 1, G 12, R 23, A 34.
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> rgba;
    std::string reason;
    ASSERT_TRUE(GfxStbDecode(png, width, height, channels, rgba, reason));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{23, 12, 1, 34}));

    SGfxImage read;
    SGfxImageFileDesc desc;
    ASSERT_EQ(GfxReadImageFile(png, read, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.fileFormat, EGfxImageFileFormat::Png);
    EXPECT_EQ(read.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(read.levels[0].data, image.levels[0].data);
}

TEST(ImageFile, RefusesAbsurdSizesBeforeDecoding) {
    // A PNG header of 16000 x 16000 (past the texel limit) with no data, and a TGA of 20000 x 1.
    Bytes png = {0x89, 'P',  'N',  'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                 0,    0x3E, 0x80, 0,   0,    0x3E, 0x80, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    Bytes tga = TgaFile(1, 1, 24, {0}, true);
    tga[12] = 0x20, tga[13] = 0x4E;
    for (const Bytes& file : {png, tga, Bytes{}, Bytes{'B', 'M', 1}}) {
        CLogRecorder log;
        SGfxImage image;
        SGfxImageFileDesc desc;
        EXPECT_EQ(GfxReadImageFile(file, image, desc), EGfxResult::InvalidData);
        EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
    }
}

}  // namespace
