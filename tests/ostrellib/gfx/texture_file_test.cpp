// Textures made from files and saved to files: the file's size in the image information, padding and
// stretching, volumes, DXT blocks kept for locks, names through the resolver, DDS and PNG round trips
// and surface conversion to DXT1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "gfx/gfxtexture.h"
#include "gfx/gfxtexturefile.h"
#include "gfxtestsupport.h"
#include "image_testbytes.h"
#include "logrecorder.h"
#include "testsupport.h"

namespace {

// Checks the way from an image file to the texels the backend holds, and from a texture or surface
// back to disk. A test builds a file's bytes in memory, writes them below a temporary folder,
// loads them by relative name and looks at the image information, the level descriptions and the
// uploaded texels. The round trip tests save what they filled or loaded and load it again, so the
// writer is judged by what the loader reads. Refusals are checked by their result code, and for
// saves also by the lines they log.
uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(0x30 * x + 1) << 16 | uint32_t(0x20 * y + 2) << 8 | 0x44; }

// Texels run row by row, so (x, y) sits at index y * width + x. Texel(1, 2) is 0xFF314244: red
// 0x30 + 1, green 0x40 + 2. The values stay distinct while x is at most 5 and y at most 7; at x =
// 6 the red term is 0x121 and spills into the alpha byte.
std::vector<uint32_t> Texels(int width, int height) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texels.push_back(Texel(x, y));
    }
    return texels;
}

class TextureFileTest : public GfxDeviceTest {
protected:
    void SetUp() override {
        GfxDeviceTest::SetUp();
        // Write joins names to this folder while the loads use bare relative names; entering it
        // makes the two meet.
        folder.Enter();
    }
    // A failed ASSERT_TRUE leaves only this helper: the failure is recorded and the test goes on
    // to its load. Copying by iterators keeps zero bytes, at which a C string would end.
    void Write(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(WriteTestFile(folder.Join(name), std::string(bytes.begin(), bytes.end())));
    }
    // Reads the backend's texels rather than the texture's own copy, so a check made through here
    // covers the upload too. If the backend has none, the failure is recorded and a shared empty
    // image stands in, so no null pointer is dereferenced.
    const SGfxPixels& Uploaded(const CGfxResource& resource, uint32_t level = 0) {
        const SGfxPixels* texels = backend->GetTexels(resource.GetDesc().id, level);
        EXPECT_NE(texels, nullptr);
        static const SGfxPixels none;
        return texels != nullptr ? *texels : none;
    }
    // The four zeros are width, height, level count and usage. A zero size takes the file's size
    // rounded up to powers of two, and zero levels asks for the chain down to 1 x 1.
    EGfxResult Load(const std::string& name, EGfxImageFilter filter, SGfxImageInfo& info,
                    std::shared_ptr<CGfxTexture>& texture, EGfxFormat format = EGfxFormat::Unknown) {
        return GfxCreateTextureFromFileEx(*device, name, 0, 0, 0, 0, format, EGfxPool::Managed, filter,
                                          EGfxImageFilter::Default, 0, &info, texture);
    }

    CTempFolder folder;
};

TEST_F(TextureFileTest, PaddingKeepsTheFileSizeInTheInformation) {
    Write("gfx/small.tga", TgaFile(3, 5, 32, Texels(3, 5), false));
    SGfxImageInfo info;
    std::shared_ptr<CGfxTexture> texture;
    // The resolver finds the name written the Windows way in another letter case.
    ASSERT_EQ(Load("GFX\\Small.tga", EGfxImageFilter::None, info, texture), EGfxResult::Ok);
    // The information describes the file, 3 x 5, while the texture made from it is 4 x 8. Code
    // that needs the used part of a padded texture has to take it from here.
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 5u);
    EXPECT_EQ(info.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(info.resourceType, EGfxResourceType::Texture);
    SGfxSurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 8u);
    // The chain follows the padded size: 4 x 8, 2 x 4, 1 x 2, 1 x 1.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    const SGfxPixels& texels = Uploaded(*texture);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Filter None copies the file to the top left corner and leaves the rest transparent
            // black: (2, 4) is still Texel(2, 4), (3, 0) and (0, 5) are 0.
            EXPECT_EQ(texels.At(x, y), x < 3 && y < 5 ? Texel(x, y) : 0u) << x << "," << y;
        }
    }
    // Stretched, nothing is transparent.
    ASSERT_EQ(Load("gfx/small.tga", EGfxImageFilter::Default, info, texture), EGfxResult::Ok);
    EXPECT_EQ(info.width, 3u);
    const SGfxPixels& stretched = Uploaded(*texture);
    EXPECT_EQ(stretched.width, 4);
    EXPECT_EQ(stretched.height, 8);
    // The source is opaque throughout, so a texel with a lower alpha would mean that padding got
    // in.
    for (uint32_t texel : stretched.argb) EXPECT_EQ(texel >> 24, 0xFFu);
}

TEST_F(TextureFileTest, MissingRefusedAndBrokenFiles) {
    // A 4 x 4 DXT1 level is one block of 8 bytes; with 3 bytes the header promises more than the
    // file holds.
    Write("broken.dds", DdsFile(DdsBlocks("DXT1"), 4, 4, {1, 2, 3}));
    SGfxImageInfo info;
    std::shared_ptr<CGfxTexture> texture;
    // A name that stays inside the folder but has no file gives NotFound. The next two point
    // outside it and give InvalidCall, so a caller can tell the cases apart.
    EXPECT_EQ(Load("gfx\\missing.tga", EGfxImageFilter::None, info, texture), EGfxResult::NotFound);
    EXPECT_EQ(Load("../outside.tga", EGfxImageFilter::None, info, texture), EGfxResult::InvalidCall);
    EXPECT_EQ(Load("/etc/passwd", EGfxImageFilter::None, info, texture), EGfxResult::InvalidCall);
    EXPECT_EQ(Load("broken.dds", EGfxImageFilter::None, info, texture), EGfxResult::InvalidData);
    // A file too large to read whole is refused with the file exception, which the loader turns into a
    // failure (a sparse file: it takes no room).
    ASSERT_TRUE(WriteSparseTestFile(folder.Join("huge.tga"), int64_t{3} << 30));
    EXPECT_EQ(Load("huge.tga", EGfxImageFilter::None, info, texture), EGfxResult::InvalidCall);
    Write("fine.tga", TgaFile(2, 2, 24, Texels(2, 2), false));
    // The height of 2 is fine, so the width alone causes the refusal. 0xFFFFFFFF has no next power
    // of two in 32 bits, 0x80000000 already is one but is negative as a signed int, and 16385 is
    // one above 16384.
    for (uint32_t size : {0xFFFFFFFFu, 0x80000000u, 16385u}) {
        EXPECT_EQ(GfxCreateTextureFromFileEx(*device, "fine.tga", size, 2, 0, 0, EGfxFormat::Unknown, EGfxPool::Managed,
                                             EGfxImageFilter::None, EGfxImageFilter::Default, 0, &info, texture),
                  EGfxResult::InvalidData)
            << size;
    }
    // Default is the pool in which render target textures can be made, so the pool is not the
    // reason for this refusal.
    EXPECT_EQ(GfxCreateTextureFromFileEx(*device, "fine.tga", 0, 0, 0, GfxUsageRenderTarget, EGfxFormat::Unknown,
                                         EGfxPool::Default, EGfxImageFilter::None, EGfxImageFilter::Default, 0, &info,
                                         texture),
              EGfxResult::InvalidCall);
    // The pointer started out null, so this shows that none of the failed calls above left a
    // texture in it.
    EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureFileTest, Dxt3FileKeepsItsBlocksAndGetsAFullChain) {
    // One 8 x 4 level: two blocks whose alpha halves differ, white colour halves.
    Bytes body;
    // A DXT3 block is 8 bytes of four-bit alpha, low half first, then 8 bytes of colour. 0x0F
    // makes the even columns of the first block opaque, 0xF0 the odd columns of the second. Both
    // end colours are 0xFFFF and the indices 0, hence white.
    for (uint8_t alpha : {0x0F, 0xF0}) {
        body.insert(body.end(), 8, alpha);
        body.insert(body.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    }
    Write("shield-mask.dds", DdsFile(DdsBlocks("DXT3"), 8, 4, body));
    SGfxImageInfo info;
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(Load("shield-mask.dds", EGfxImageFilter::None, info, texture), EGfxResult::Ok);
    // The file's own count stays 1 although the texture gets four levels: 8 x 4, 4 x 2, 2 x 1, 1 x
    // 1.
    EXPECT_EQ(info.mipLevels, 1u);
    EXPECT_EQ(info.format, EGfxFormat::DXT3);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    SGfxSurfaceDesc desc;
    texture->GetLevelDesc(3, desc);
    EXPECT_EQ(desc.format, EGfxFormat::DXT3);
    SGfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, GfxLockReadOnly), EGfxResult::Ok);
    // Two blocks of 16 bytes make the one row of blocks. Equality with the body shows that the
    // blocks were not decoded and packed again.
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(locked.bits), static_cast<uint8_t*>(locked.bits) + 32), body);
    texture->UnlockRect(0);
    // Only the first element names its type; the loop deduces the list from it and the plain
    // braces convert. Column 4 is column 0 of the second block, so it reads the low half of 0xF0,
    // which is 0.
    for (auto [x, y, alpha] : {std::tuple{0u, 0u, 0xFF}, {1u, 0u, 0x00}, {4u, 3u, 0x00}, {5u, 3u, 0xFF}}) {
        // Starts at a value that no case expects, so a call that succeeds without writing is
        // noticed.
        uint8_t read = 1;
        ASSERT_EQ(texture->ReadAlpha(0, x, y, read), EGfxResult::Ok);
        EXPECT_EQ(read, alpha) << x << "," << y;
    }
    // The generated levels are the mean of the level above: half the texels opaque.
    EXPECT_EQ(Uploaded(*texture, 3).At(0, 0) >> 24, 0x88u);
}

TEST_F(TextureFileTest, VolumeNamesLoadAsVolumes) {
    Bytes body;
    for (int z = 0; z < 2; ++z) {
        // Within a slice i is y * 2 + x. The masks put blue in the lowest byte, so the four bytes
        // are blue = i, green = z, red = 0x10 and alpha.
        for (int i = 0; i < 4; ++i) body.insert(body.end(), {uint8_t(i), uint8_t(z), 0x10, 0xFF});
    }
    Write("gfx/water-VOLUME.dds", DdsFile(DdsMasks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 2, 2, body, 1, 2));
    SGfxImageInfo info;
    std::shared_ptr<CGfxVolumeTexture> volume;
    ASSERT_EQ(GfxCreateVolumeTextureFromFileEx(*device, "gfx/water-VOLUME.dds", 0, 0, 0, 0, 0, EGfxFormat::Unknown,
                                               EGfxPool::Managed, EGfxImageFilter::None, EGfxImageFilter::Default, 0,
                                               &info, volume),
              EGfxResult::Ok);
    EXPECT_EQ(info.resourceType, EGfxResourceType::VolumeTexture);
    EXPECT_EQ(info.depth, 2u);
    EXPECT_EQ(volume->GetType(), EGfxResourceType::VolumeTexture);
    EXPECT_EQ(volume->GetLevelCount(), 2u);
    // Texel (1, 0, 1) has i = 1 and z = 1, which reads as 0xFF100101. A mix-up of slices or rows
    // would change the low bytes.
    EXPECT_EQ(Uploaded(*volume).At(1, 0, 1), 0xFF100101u);
    std::shared_ptr<CGfxTexture> flat;
    // The same file is refused as a flat texture instead of giving its first slice.
    EXPECT_EQ(Load("gfx/water-VOLUME.dds", EGfxImageFilter::None, info, flat), EGfxResult::InvalidData);
}

TEST_F(TextureFileTest, DdsRoundTripOfATexture) {
    Write("flags.tga", TgaFile(4, 4, 32, Texels(4, 4), true));
    SGfxImageInfo info;
    std::shared_ptr<CGfxTexture> texture, loaded;
    ASSERT_EQ(Load("flags.tga", EGfxImageFilter::None, info, texture), EGfxResult::Ok);
    // Nothing in this test creates the cache folder, yet the save has to succeed.
    ASSERT_EQ(GfxSaveTextureToFile("cache/flagfiles.dds", EGfxImageFileFormat::Dds, *texture), EGfxResult::Ok);
    ASSERT_EQ(Load("cache/flagfiles.dds", EGfxImageFilter::None, info, loaded), EGfxResult::Ok);
    // The source was loaded with a full chain of three levels, and the file must carry them all,
    // not just level 0.
    EXPECT_EQ(info.mipLevels, texture->GetLevelCount());
    EXPECT_EQ(loaded->GetImage().format, EGfxFormat::A8R8G8B8);
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        EXPECT_EQ(loaded->GetImage().levels[level].data, texture->GetImage().levels[level].data) << level;
    }
    std::shared_ptr<CGfxTexture> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default, target),
              EGfxResult::Ok);
    // A render target has no copy on the CPU side, so there are no texels to write.
    EXPECT_EQ(GfxSaveTextureToFile("rt.dds", EGfxImageFileFormat::Dds, *target), EGfxResult::NotAvailable);
}

TEST_F(TextureFileTest, SurfaceConvertedToDxt1AndSaved) {
    // The flag atlas: an A8R8G8B8 texture whose level 0 goes into a DXT1 texture, saved as DDS.
    std::shared_ptr<CGfxTexture> atlas, compressed, loaded;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, atlas), EGfxResult::Ok);
    SGfxLockedRect locked;
    ASSERT_EQ(atlas->LockRect(0, locked, nullptr, 0), EGfxResult::Ok);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The left block is plain red and the right one alternates blue and white rows. DXT1
            // stores two 5-6-5 end colours per block, and these colours are exact in 5-6-5, so the
            // checks below can ask for equality.
            static_cast<uint32_t*>(locked.bits)[y * 8 + x] = x < 4 ? 0xFFFF0000 : (y % 2 == 0 ? 0xFF0000FF : 0xFFFFFFFF);
        }
    }
    atlas->UnlockRect(0);
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, EGfxFormat::DXT1, EGfxPool::Managed, compressed), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> from, to;
    atlas->GetSurfaceLevel(0, from);
    compressed->GetSurfaceLevel(0, to);
    // Null rectangles stand for the whole surfaces, here 8 x 4 on both sides.
    ASSERT_EQ(GfxLoadSurfaceFromSurface(*to, nullptr, *from, nullptr, EGfxImageFilter::Default, 0), EGfxResult::Ok);
    ASSERT_EQ(GfxSaveTextureToFile("flagfiles.dds", EGfxImageFileFormat::Dds, *compressed), EGfxResult::Ok);
    SGfxImageInfo info;
    ASSERT_EQ(Load("flagfiles.dds", EGfxImageFilter::None, info, loaded), EGfxResult::Ok);
    EXPECT_EQ(info.format, EGfxFormat::DXT1);
    EXPECT_EQ(Uploaded(*loaded).At(2, 1), 0xFFFF0000u);
    EXPECT_EQ(Uploaded(*loaded).At(5, 0), 0xFF0000FFu);
    EXPECT_EQ(Uploaded(*loaded).At(5, 1), 0xFFFFFFFFu);
    // Half of the source against the whole target does not match in size, and that is refused
    // rather than stretched.
    SGfxRect part{0, 0, 4, 4};
    EXPECT_EQ(GfxLoadSurfaceFromSurface(*to, nullptr, *from, &part, EGfxImageFilter::Default, 0),
              EGfxResult::NotAvailable);
}

TEST_F(TextureFileTest, SurfaceSavedAsPngLoadsBackEqual) {
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(5, 3, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
              EGfxResult::Ok);
    SGfxLockedRect locked;
    ASSERT_EQ(surface->LockRect(locked, nullptr, 0), EGfxResult::Ok);
    std::vector<uint32_t> texels = Texels(5, 3);
    // Index 7 is texel (2, 1). White at alpha 0x40 shows that PNG keeps the alpha and that the
    // colour is not multiplied by it.
    texels[7] = 0x40FFFFFF;
    // One copy for the whole image relies on rows without gaps, a pitch of 5 x 4 = 20 bytes.
    std::memcpy(locked.bits, texels.data(), texels.size() * 4);
    surface->UnlockRect();
    ASSERT_EQ(GfxSaveSurfaceToFile("Screenshots/shot.png", EGfxImageFileFormat::Png, *surface), EGfxResult::Ok);
    SGfxImageInfo info;
    std::shared_ptr<CGfxTexture> loaded;
    // The explicit 5 x 3 and one level keep the size from being rounded up, so the uploaded texels
    // can be compared with the 15 originals as a whole.
    ASSERT_EQ(GfxCreateTextureFromFileEx(*device, "screenshots/SHOT.png", 5, 3, 1, 0, EGfxFormat::Unknown,
                                         EGfxPool::Managed, EGfxImageFilter::None, EGfxImageFilter::Default, 0, &info,
                                         loaded),
              EGfxResult::Ok);
    EXPECT_EQ(info.format, EGfxFormat::A8R8G8B8);
    EXPECT_EQ(Uploaded(*loaded).argb, texels);
    // The back buffer keeps its pixels on the device.
    std::shared_ptr<CGfxSurface> back;
    device->GetBackBuffer(0, 0, back);
    EXPECT_EQ(GfxSaveSurfaceToFile("back.png", EGfxImageFileFormat::Png, *back), EGfxResult::NotAvailable);
}

TEST_F(TextureFileTest, SavesRefusedWithALogLine) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(texture->GetSurfaceLevel(0, surface), EGfxResult::Ok);
    struct Case {
        const char* name;
        EGfxImageFileFormat format;
    };
    // The first two cases have a supported format but a path outside the folder, the last two a
    // plain name but a format that cannot be written.
    for (const Case& c : std::initializer_list<Case>{{"../outside.dds", EGfxImageFileFormat::Dds},
                                                     {"/tmp/outside.png", EGfxImageFileFormat::Png},
                                                     {"shot.tga", EGfxImageFileFormat::Tga},
                                                     {"shot.jpg", EGfxImageFileFormat::Jpg}}) {
        // A recorder for each case keeps its count apart from the lines of the case before; it has
        // to exist before the saves run.
        CLogRecorder log;
        EXPECT_NE(GfxSaveTextureToFile(c.name, c.format, *texture), EGfxResult::Ok) << c.name;
        EXPECT_NE(GfxSaveSurfaceToFile(c.name, c.format, *surface), EGfxResult::Ok) << c.name;
        EXPECT_GE(log.Lines(LOG_OSTREL_ERROR).size(), 2u) << c.name;  // one at least for each refusal
    }
}

}  // namespace
