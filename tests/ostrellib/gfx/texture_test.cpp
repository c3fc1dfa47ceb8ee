// Texture objects on the recording backend: levels and their descriptions, locks and uploads, alpha,
// level surfaces, volumes, offscreen surfaces, the resource query's bytes, slots, formats and lifetimes.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/gfxtexture.h"
#include "gfxtestsupport.h"

namespace {

// Checks texture, volume and surface objects against a backend that records calls, keeps uploaded
// texels and collects failure messages. A typical test creates a resource on the fixture's device,
// writes through a lock, and after the unlock compares what the backend received with what the
// resource itself reports. Memory is followed through the resource query, whose totals also show
// when the last holder of a resource is gone. Misuse leaves messages in the backend's list; taking
// them empties it, so a test takes them before it looks for new ones.
class TextureTest : public GfxDeviceTest {
protected:
    // The texels the backend holds for a level of the resource.
    const SGfxPixels& Uploaded(const CGfxResource& resource, uint32_t level) {
        const SGfxPixels* texels = backend->GetTexels(resource.GetDesc().id, level);
        EXPECT_NE(texels, nullptr);
        static const SGfxPixels none;
        // The empty image stands in for a missing level, so the recorded failure is not followed
        // by a null dereference.
        return texels != nullptr ? *texels : none;
    }
    // Makes a new query for each call, ends it and reads it with a flush, so the total is that of
    // the moment. The type's numeric value is the index into the statistics. The total covers the
    // resources of that type together, so an exact figure presumes that no others are alive.
    uint64_t QueryBytes(EGfxResourceType type) {
        std::shared_ptr<CGfxQuery> query;
        EXPECT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, query), EGfxResult::Ok);
        query->Issue(GfxIssueEnd);
        SGfxResourceManagerInfo info;
        query->GetData(info, GfxGetDataFlush);
        return info.stats[static_cast<uint32_t>(type)].totalBytes;
    }
};

TEST_F(TextureTest, LevelsAndTheirDescriptions) {
    struct Case {
        uint32_t width, height, levels;
        EGfxFormat format;
        uint32_t expectedLevels;
        uint32_t lastWidth, lastHeight;
        uint64_t bytes;
    };
    // 64 x 16 halves to 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1: a side stops at 1 while the
    // other goes on. Compressed levels count whole blocks, so 4 x 4, 2 x 2 and 1 x 1 in DXT5 take
    // 16 bytes each. A request for 99 levels is cut to the three that a 4 x 4 texture has.
    for (const Case& c : std::initializer_list<Case>{
             {64, 16, 0, EGfxFormat::A8R8G8B8, 7, 1, 1, 4 * (1024 + 256 + 64 + 16 + 4 + 2 + 1)},
             {64, 16, 2, EGfxFormat::A8R8G8B8, 2, 32, 8, 4 * (1024 + 256)},
             {16, 16, 1, EGfxFormat::DXT1, 1, 16, 16, 128},
             {8, 8, 0, EGfxFormat::DXT5, 4, 1, 1, 16 * (4 + 1 + 1 + 1)},
             {4, 4, 99, EGfxFormat::R5G6B5, 3, 1, 1, 2 * (16 + 4 + 1)},
         }) {
        SCOPED_TRACE(GfxFormatName(c.format));
        // Declared inside the loop so that it is released before the next case; otherwise the byte
        // totals would add up.
        std::shared_ptr<CGfxTexture> texture;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, 0, c.format, EGfxPool::Managed, texture),
                  EGfxResult::Ok);
        EXPECT_EQ(texture->GetLevelCount(), c.expectedLevels);
        SGfxSurfaceDesc desc;
        ASSERT_EQ(texture->GetLevelDesc(0, desc), EGfxResult::Ok);
        EXPECT_EQ(desc.width, c.width);
        EXPECT_EQ(desc.format, c.format);
        EXPECT_EQ(desc.pool, EGfxPool::Managed);
        ASSERT_EQ(texture->GetLevelDesc(c.expectedLevels - 1, desc), EGfxResult::Ok);
        EXPECT_EQ(desc.width, c.lastWidth);
        EXPECT_EQ(desc.height, c.lastHeight);
        EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), c.bytes);
        // Levels count from 0, so the level count itself is the first index out of range.
        EXPECT_EQ(texture->GetLevelDesc(c.expectedLevels, desc), EGfxResult::InvalidCall);
        backend->TakeFailures();
    }
    // With the last texture released the total is back at zero.
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), 0u);
}

TEST_F(TextureTest, RefusesSizesUsagesAndFormatsItCannotMake) {
    std::shared_ptr<CGfxTexture> texture;
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture),
              EGfxResult::InvalidCall);
    EXPECT_EQ(device->CreateTexture(0x7FFFFFFF, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture),
              EGfxResult::InvalidCall);
    // A render target belongs in the default pool. The DXT1 case below uses that pool, so there it
    // is the format that is refused.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture),
              EGfxResult::InvalidCall);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::Inst, EGfxPool::Managed, texture),
              EGfxResult::NotAvailable);
    EXPECT_EQ(device->CreateTexture(4, 4, 1, GfxUsageRenderTarget, EGfxFormat::DXT1, EGfxPool::Default, texture),
              EGfxResult::NotAvailable);
    EXPECT_EQ(texture, nullptr);
    // Five calls were refused but three failures are expected, the number of InvalidCall answers.
    // NotAvailable says what the device cannot do and is no misuse.
    EXPECT_EQ(backend->TakeFailures().size(), 3u);
}

TEST_F(TextureTest, LocksHandOutTheCopyAndUnlocksUpload) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(4, 2, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    // The backend has zeroed texels right after creation, before any lock.
    EXPECT_EQ(Uploaded(*texture, 0).argb, std::vector<uint32_t>(8, 0));
    SGfxLockedRect locked;
    // Right and bottom are exclusive, so the rectangle covers texels (1, 1) and (2, 1).
    SGfxRect rect{1, 1, 3, 2};
    ASSERT_EQ(texture->LockRect(0, locked, &rect, 0), EGfxResult::Ok);
    // The pitch is that of the whole level, 4 texels of 4 bytes, not of the locked rectangle;
    // stepping down a row needs it.
    EXPECT_EQ(locked.pitch, 16);
    uint32_t texels[2] = {0x80112233, 0xFF445566};
    // The pointer already stands at (1, 1), and both texels lie in one row, so one copy of 8 bytes
    // does.
    std::memcpy(locked.bits, texels, sizeof texels);
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), EGfxResult::InvalidCall);  // already locked
    ASSERT_EQ(texture->UnlockRect(0), EGfxResult::Ok);
    EXPECT_EQ(Uploaded(*texture, 0).At(1, 1), 0x80112233u);
    EXPECT_EQ(Uploaded(*texture, 0).At(2, 1), 0xFF445566u);
    uint8_t alpha = 0;
    EXPECT_EQ(texture->ReadAlpha(0, 1, 1, alpha), EGfxResult::Ok);
    EXPECT_EQ(alpha, 0x80);

    // A read-only lock uploads nothing; misuse and bounds are refused.
    int uploads = backend->Count(EGfxCall::UpdateTexture);
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, GfxLockReadOnly), EGfxResult::Ok);
    ASSERT_EQ(texture->UnlockRect(0), EGfxResult::Ok);
    // The count was taken before the lock, so equality means that the unlock sent nothing.
    EXPECT_EQ(backend->Count(EGfxCall::UpdateTexture), uploads);
    // The lock was already given back, so a second unlock has no partner.
    EXPECT_EQ(texture->UnlockRect(0), EGfxResult::InvalidCall);
    // In turn: a right edge past the width of 4, an empty rectangle, and a negative left edge.
    for (SGfxRect bad : {SGfxRect{0, 0, 5, 1}, SGfxRect{2, 0, 2, 1}, SGfxRect{-1, 0, 1, 1}}) {
        EXPECT_EQ(texture->LockRect(0, locked, &bad, 0), EGfxResult::InvalidCall);
        // A refused lock clears the pointer, so that the address from an earlier lock cannot be
        // used by mistake.
        EXPECT_EQ(locked.bits, nullptr);
    }
    EXPECT_EQ(texture->LockRect(1, locked, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(texture->ReadAlpha(0, 4, 0, alpha), EGfxResult::InvalidCall);
    // The largest unsigned value would wrap to a small one if the bounds check added to it.
    EXPECT_EQ(texture->ReadAlpha(0, 0, 0xFFFFFFFF, alpha), EGfxResult::InvalidCall);
    // It held 0x80 from the read above, so the refused reads set it to 0 rather than leaving it.
    EXPECT_EQ(alpha, 0);
    backend->TakeFailures();
}

TEST_F(TextureTest, Dxt3BlocksAreLockedAsStoredAndReadAlphaAgrees) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, EGfxFormat::DXT3, EGfxPool::Managed, texture), EGfxResult::Ok);
    SGfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), EGfxResult::Ok);
    // For compressed formats the pitch is a row of blocks: two blocks of 16 bytes, covering four
    // rows of texels.
    EXPECT_EQ(locked.pitch, 32);
    auto* blocks = static_cast<uint8_t*>(locked.bits);
    // Second block, texel (5, 2): nibble (2 mod 4) x 4 + (5 mod 4) = 9, the high half of byte 4.
    blocks[16 + 4] = 0xA0;
    ASSERT_EQ(texture->UnlockRect(0), EGfxResult::Ok);
    uint8_t alpha = 0;
    ASSERT_EQ(texture->ReadAlpha(0, 5, 2, alpha), EGfxResult::Ok);
    // Four-bit alpha is widened by repeating the digit: 0xA times 17 is 0xAA.
    EXPECT_EQ(alpha, 0xAA);
    // Texel (4, 2) is the low half of the same byte, which stayed 0; swapped halves would show
    // here.
    ASSERT_EQ(texture->ReadAlpha(0, 4, 2, alpha), EGfxResult::Ok);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(Uploaded(*texture, 0).At(5, 2) >> 24, 0xAAu);
    // A rectangle of blocks starts on a block.
    SGfxRect second{4, 0, 8, 4}, inside{2, 0, 8, 4};
    ASSERT_EQ(texture->LockRect(0, locked, &second, GfxLockReadOnly), EGfxResult::Ok);
    // The lock begins at the second block, 16 bytes in, so index 4 is the byte written above. A
    // left edge of 2 would fall inside a block, which has no address of its own.
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[4], 0xA0);
    texture->UnlockRect(0);
    EXPECT_EQ(texture->LockRect(0, locked, &inside, 0), EGfxResult::InvalidCall);
    backend->TakeFailures();
}

TEST_F(TextureTest, LevelSurfacesReachTheTexture) {
    std::shared_ptr<CGfxTexture> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(texture->GetSurfaceLevel(1, surface), EGfxResult::Ok);
    SGfxSurfaceDesc desc;
    surface->GetDesc(desc);
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.type, EGfxResourceType::Surface);
    EXPECT_EQ(surface->GetContainer(), texture);
    // Taken while the texture still has its own holder, to compare with the total when only the
    // surface keeps it.
    uint64_t bytes = QueryBytes(EGfxResourceType::Texture);
    EXPECT_EQ(QueryBytes(EGfxResourceType::Surface), 0u);  // counted with the texture
    texture.reset();                                       // the surface holds it
    SGfxLockedRect locked;
    ASSERT_EQ(surface->LockRect(locked, nullptr, 0), EGfxResult::Ok);
    // Level 1 is 4 texels wide, so index 5 is texel (1, 1).
    static_cast<uint32_t*>(locked.bits)[5] = 0xFF0000FF;
    // The surface has no lock state apart from the texture: locking it locks level 1 of its
    // container.
    EXPECT_EQ(surface->GetContainer()->IsLevelLocked(1), true);
    ASSERT_EQ(surface->UnlockRect(), EGfxResult::Ok);
    EXPECT_EQ(Uploaded(*surface->GetContainer(), 1).At(1, 1), 0xFF0000FFu);
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), bytes);
    // The surface was the last holder, so releasing it frees the texture too.
    surface.reset();
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), 0u);
}

TEST_F(TextureTest, RenderTargetsBindTheirLevelAndKeepPixelsOnTheDevice) {
    std::shared_ptr<CGfxTexture> target;
    ASSERT_EQ(device->CreateTexture(256, 16, 1, GfxUsageRenderTarget, EGfxFormat::R32F, EGfxPool::Default, target),
              EGfxResult::Ok);
    // The name carries the kind and size, and the failure messages use it to say which resource is
    // meant.
    EXPECT_EQ(target->GetName(), "rt 256x16");
    EXPECT_FALSE(target->HasCpuCopy());
    // The memory is counted although there is no CPU copy: R32F takes 4 bytes a texel.
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), 256u * 16 * 4);
    std::shared_ptr<CGfxSurface> surface;
    ASSERT_EQ(target->GetSurfaceLevel(0, surface), EGfxResult::Ok);
    ASSERT_EQ(device->SetRenderTarget(0, surface), EGfxResult::Ok);
    SGfxViewport viewport;
    device->GetViewport(viewport);
    // Binding a target sets the viewport to its size.
    EXPECT_EQ(viewport.width, 256u);
    SGfxLockedRect locked;
    EXPECT_EQ(surface->LockRect(locked, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(backend->TakeFailures().size(), 1u);
    std::shared_ptr<CGfxSurface> back;
    device->GetBackBuffer(0, 0, back);
    // Puts the back buffer in slot 0 again, so the texture's surface is no longer the bound
    // target.
    device->SetRenderTarget(0, back);
}

TEST_F(TextureTest, VolumeTexturesLockBoxes) {
    std::shared_ptr<CGfxVolumeTexture> volume;
    ASSERT_EQ(device->CreateVolumeTexture(4, 4, 2, 0, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, volume),
              EGfxResult::Ok);
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    SGfxVolumeDesc desc;
    ASSERT_EQ(volume->GetLevelDesc(1, desc), EGfxResult::Ok);
    EXPECT_EQ(desc.width, 2u);
    EXPECT_EQ(desc.depth, 1u);
    // The levels are 4 x 4 x 2, 2 x 2 x 1 and 1 x 1 x 1, that is 32, 4 and 1 texels of 4 bytes.
    // The depth halves with the other sides and stops at 1.
    EXPECT_EQ(QueryBytes(EGfxResourceType::VolumeTexture), 4u * (32 + 4 + 1));
    SGfxLockedBox locked;
    // The ends are exclusive, so the box holds the single texel (1, 2, 1).
    SGfxBox box{1, 2, 2, 3, 1, 2};
    ASSERT_EQ(volume->LockBox(0, locked, &box, 0), EGfxResult::Ok);
    EXPECT_EQ(locked.rowPitch, 16);
    // A slice is four rows of 16 bytes. As with flat textures, the pitches are those of the whole
    // level.
    EXPECT_EQ(locked.slicePitch, 64);
    *static_cast<uint32_t*>(locked.bits) = 0x7F010203;
    ASSERT_EQ(volume->UnlockBox(0), EGfxResult::Ok);
    EXPECT_EQ(Uploaded(*volume, 0).At(1, 2, 1), 0x7F010203u);
    uint8_t alpha = 0;
    EXPECT_EQ(volume->ReadAlpha(0, 1, 2, 1, alpha), EGfxResult::Ok);
    EXPECT_EQ(alpha, 0x7F);
    // A depth of 2 has slices 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(volume->ReadAlpha(0, 1, 2, 2, alpha), EGfxResult::InvalidCall);
    std::shared_ptr<CGfxVolumeTexture> none;
    EXPECT_EQ(device->CreateVolumeTexture(4, 4, 2, 1, 0, EGfxFormat::DXT1, EGfxPool::Managed, none),
              EGfxResult::NotAvailable);
    backend->TakeFailures();
}

TEST_F(TextureTest, OffscreenPlainSurfaces) {
    std::shared_ptr<CGfxSurface> surface;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(8, 8, EGfxFormat::A8R8G8B8, EGfxPool::Managed, surface),
              EGfxResult::InvalidCall);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 4, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface),
              EGfxResult::Ok);
    // No texture owns this surface, so its 8 x 4 x 4 bytes count as a surface, unlike a level's.
    EXPECT_EQ(QueryBytes(EGfxResourceType::Surface), 128u);
    SGfxLockedRect locked;
    ASSERT_EQ(surface->LockRect(locked, nullptr, 0), EGfxResult::Ok);
    EXPECT_EQ(locked.pitch, 32);
    static_cast<uint32_t*>(locked.bits)[9] = 0xFFABCDEF;
    EXPECT_EQ(surface->LockRect(locked, nullptr, 0), EGfxResult::InvalidCall);
    ASSERT_EQ(surface->UnlockRect(), EGfxResult::Ok);
    uint32_t texel = 0;
    // Index 9 in rows of 8 is texel (1, 1). It reads back from the surface's own copy, and the
    // refused second lock did not disturb it.
    ASSERT_TRUE(GfxReadTexel(*surface->GetTexels(), EGfxFormat::A8R8G8B8, 1, 1, 0, texel));
    EXPECT_EQ(texel, 0xFFABCDEFu);
    backend->TakeFailures();
}

TEST_F(TextureTest, SlotsTakeTexturesOfThisDevice) {
    std::shared_ptr<CGfxTexture> texture;
    std::shared_ptr<CGfxVolumeTexture> volume;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, texture), EGfxResult::Ok);
    ASSERT_EQ(device->CreateVolumeTexture(4, 4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, volume),
              EGfxResult::Ok);
    EXPECT_EQ(device->SetTexture(0, texture), EGfxResult::Ok);
    EXPECT_EQ(device->SetTexture(7, volume), EGfxResult::Ok);
    std::shared_ptr<CGfxResource> bound;
    device->GetTexture(0, bound);
    EXPECT_EQ(bound, texture);
    // The query of the slot gave out a holder of its own, which would keep the texture alive and
    // spoil the lifetime check below.
    bound.reset();
    std::shared_ptr<CGfxSurface> surface;
    texture->GetSurfaceLevel(0, surface);
    // A level surface is a resource but not a texture, so a slot refuses it.
    EXPECT_EQ(device->SetTexture(1, surface), EGfxResult::InvalidCall);
    EXPECT_EQ(backend->TakeFailures().size(), 1u);
    // The device holds what is bound: releasing the caller's holders leaves it alive until unbound.
    texture.reset();
    // The surface holds its texture as well, so it must go too before the slot is the only holder.
    surface.reset();
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture), 64u);
    device->SetTexture(0, nullptr);
    device->SetTexture(7, nullptr);
    volume.reset();
    EXPECT_EQ(QueryBytes(EGfxResourceType::Texture) + QueryBytes(EGfxResourceType::VolumeTexture), 0u);
}

TEST_F(TextureTest, LifetimesInStrictMode) {
    std::shared_ptr<CGfxTexture> managed, target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, managed), EGfxResult::Ok);
    ASSERT_EQ(device->CreateTexture(4, 4, 1, GfxUsageRenderTarget, EGfxFormat::A8R8G8B8, EGfxPool::Default, target),
              EGfxResult::Ok);
    SGfxPresentParameters parameters = WindowedParameters();
    // The reset succeeds and still reports the living default pool texture; the managed one may
    // stay alive and is not named.
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_EQ(backend->TakeFailures(), std::vector<std::string>{"rt 4x4 (default pool) is alive at a reset"});
    std::shared_ptr<CGfxSurface> level;
    ASSERT_EQ(managed->GetSurfaceLevel(0, level), EGfxResult::Ok);
    // Released before the device, so that the messages below name just the managed texture and its
    // level.
    target.reset();
    device.reset();
    EXPECT_EQ(backend->TakeFailures(),
              (std::vector<std::string>{"texture 4x4 outlives its device", "texture 4x4 level 0 outlives its device"}));
    // Its texels can no longer reach the device: locks are refused and nothing is uploaded.
    int uploads = backend->Count(EGfxCall::UpdateTexture);
    SGfxLockedRect locked;
    EXPECT_EQ(managed->LockRect(0, locked, nullptr, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(locked.bits, nullptr);
    // The image has the level's format and size, so the refusal is due to the missing device and
    // not to the data.
    EXPECT_EQ(level->SetTexels(GfxMakeImageLevel(EGfxFormat::A8R8G8B8, 4, 4, 1)), EGfxResult::InvalidCall);
    EXPECT_EQ(backend->Count(EGfxCall::UpdateTexture), uploads);
    EXPECT_EQ(backend->TakeFailures().size(), 2u);
    level.reset();
    managed.reset();  // a late release is safe
}

TEST_F(TextureTest, CheckDeviceFormatAnswersDxtFromTheBackend) {
    for (bool s3tc : {true, false}) {
        // Changes what the backend claims while the device exists; the answers below must follow
        // it at once.
        backend->ChangeSystemInfo().textureFormats = GfxTextureFormats(s3tc);
        for (EGfxFormat format : {EGfxFormat::DXT1, EGfxFormat::DXT3, EGfxFormat::DXT5}) {
            EXPECT_EQ(system.CheckDeviceFormat(0, EGfxDeviceType::Hal, EGfxFormat::X8R8G8B8, 0,
                                               EGfxResourceType::Texture, format),
                      s3tc ? EGfxResult::Ok : EGfxResult::NotAvailable)
                << GfxFormatName(format);
            std::shared_ptr<CGfxTexture> texture;
            // Creation has to agree with the format check, as a caller asks first and then relies
            // on the answer.
            EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, format, EGfxPool::Managed, texture),
                      s3tc ? EGfxResult::Ok : EGfxResult::NotAvailable);
        }
    }
}

}  // namespace
