// Textures and volume textures, and the device calls that make them and offscreen plain surfaces.
#include "gfx/gfxtexture.h"

#include <algorithm>
#include <string>

#include "gfx/gfxdevice.h"

namespace {

std::string SizeText(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The size of a level: each half the one above, at least 1.
uint32_t LevelSize(uint32_t size, uint32_t level) { return level < 32 ? std::max<uint32_t>(size >> level, 1) : 1; }

bool FormatOffered(const std::vector<EGfxFormat>& formats, EGfxFormat format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The CPU copy of a new texture: zeroed levels, or nothing when the format has no CPU form.
SGfxImage ZeroedImage(EGfxFormat format, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                      bool volume) {
    SGfxImage image;
    image.format = format;
    image.volume = volume;
    // An image without levels is what HasCpuCopy tests for, so such a texture refuses locks and
    // alpha reads and uploads nothing at creation.
    if (!GfxIsImageFormat(format)) return image;
    // Depth is halved along with the other sizes; a plain texture passes 1, which stays 1 at every
    // level.
    for (uint32_t level = 0; level < levels; ++level) {
        image.levels.push_back(GfxMakeImageLevel(format, static_cast<int>(LevelSize(width, level)),
                                                 static_cast<int>(LevelSize(height, level)),
                                                 static_cast<int>(LevelSize(depth, level))));
    }
    return image;
}

}  // namespace

SGfxBox GfxRectBox(const SGfxRect& rect) {
    // Cast to unsigned, an edge of -1 would become 4294967295, so negative edges are caught before
    // the conversion.
    if (rect.x1 < 0 || rect.y1 < 0 || rect.x2 < 0 || rect.y2 < 0) return SGfxBox{};
    return SGfxBox{static_cast<uint32_t>(rect.x1), static_cast<uint32_t>(rect.y1), static_cast<uint32_t>(rect.x2),
                   static_cast<uint32_t>(rect.y2), 0, 1};
}

uint8_t* GfxLevelBoxBits(SGfxImageLevel& level, EGfxFormat format, const SGfxBox& box) {
    // Catches empty and inverted boxes alike. With the near edges known to be below the far ones,
    // the next test needs to compare only the far edges with the level's size.
    if (box.left >= box.right || box.top >= box.bottom || box.front >= box.back) return nullptr;
    if (box.right > static_cast<uint32_t>(level.width) || box.bottom > static_cast<uint32_t>(level.height) ||
        box.back > static_cast<uint32_t>(level.depth) || !GfxLevelIsWhole(level, format)) {
        return nullptr;
    }
    size_t offset = static_cast<size_t>(box.front) * level.slicePitch;
    if (GfxFormatIsCompressed(format)) {
        // Only the near edges are tested for alignment, so that the whole box of a 2 x 2 or 1 x 1
        // level passes.
        if (box.left % 4 != 0 || box.top % 4 != 0) return nullptr;
        // In a compressed level a row is a row of blocks, four texels high. A box at left 8, top 4
        // starts one rowPitch plus two blocks into its slice.
        offset += static_cast<size_t>(box.top / 4) * level.rowPitch +
                  static_cast<size_t>(box.left / 4) * GfxFormatBlockBytes(format);
    } else {
        // A slice of 1 x 1 has the bytes of one texel.
        offset += static_cast<size_t>(box.top) * level.rowPitch +
                  static_cast<size_t>(box.left) * static_cast<size_t>(GfxImageSliceBytes(format, 1, 1));
    }
    return level.data.data() + offset;
}

// ---- Shared -----------------------------------------------------------------------------------------

CGfxBaseTexture::CGfxBaseTexture(std::shared_ptr<CGfxResourceRegistry> registry, SGfxResourceDesc desc,
                                 SGfxImage image)
    : CGfxResource(registry, std::move(desc)), m_registry(std::move(registry)), m_image(std::move(image)),
      m_lockedLevels(GetDesc().levels, 0), m_lockedReadOnly(GetDesc().levels, 0) {
    // After a failed creation nothing is sent to the backend. The device's create calls read the
    // same result and drop the object.
    if (GetCreateResult() != EGfxResult::Ok) return;
    // The loop runs over the levels of the CPU copy, not those of the description, so a render
    // target uploads nothing.
    for (uint32_t level = 0; level < m_image.levels.size(); ++level) Upload(level);
}

// Adds up the levels from the largest down. An 8 x 8 texture of 4 bytes per texel with 4 levels
// has 64 + 16 + 4 + 1 = 85 texels, so 340 bytes.
uint64_t CGfxBaseTexture::CountBytes(EGfxFormat format, uint32_t width, uint32_t height, uint32_t depth,
                                     uint32_t levels) {
    uint64_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        uint32_t w = LevelSize(width, level), h = LevelSize(height, level), d = LevelSize(depth, level);
        // Compressed sizes are rounded up to whole blocks: a width of 5 takes 2 blocks and a 2 x 2
        // level still takes one. The uint64_t at the front makes the whole product 64 bits wide;
        // in 32 bits, 65536 x 65536 would come out as 0. A negative byte count per pixel is taken
        // as 0.
        uint64_t slice = GfxFormatIsCompressed(format)
                             ? uint64_t{(w + 3) / 4} * ((h + 3) / 4) * GfxFormatBlockBytes(format)
                             : uint64_t{w} * h * std::max(GfxFormatBytesPerPixel(format), 0);
        bytes += slice * d;
    }
    return bytes;
}

// The level is not checked here. LockRect and LockBox may ask for the box of a level that does not
// exist; LockLevel then refuses the level before it looks at the box.
SGfxBox CGfxBaseTexture::LevelBox(uint32_t level) const {
    const SGfxResourceDesc& desc = GetDesc();
    return SGfxBox{0, 0, LevelSize(desc.width, level), LevelSize(desc.height, level), 0, LevelSize(desc.depth, level)};
}

// Sends the whole level, however small the locked box was. The level must be an index into the CPU
// copy; the callers check that first.
void CGfxBaseTexture::Upload(uint32_t level) {
    if (!m_registry->IsDeviceAlive()) return;  // a lock taken before the device ended
    m_registry->GetBackend().UpdateTexture(GetDesc(), level, m_image.format, m_image.levels[level]);
}

// Hands out a pointer into the CPU copy itself, not into a buffer of its own. The outputs are
// cleared first, so every refusal leaves a null pointer and zero pitches. The level is checked
// before anything else because the later steps index vectors with it.
EGfxResult CGfxBaseTexture::LockLevel(const std::string& call, uint32_t level, const SGfxBox& box, uint32_t flags,
                                      uint8_t*& bits, int32_t& rowPitch, int32_t& slicePitch) {
    bits = nullptr;
    rowPitch = slicePitch = 0;
    if (level >= GetLevelCount()) return Refuse(call + ": level");
    if (!HasCpuCopy()) return Refuse(call + ": a texture whose pixels live on the device");
    if (!m_registry->IsDeviceAlive()) return Refuse(call + ": the texture's device has ended");
    // There is one flag per level, so a second lock is refused even for a box that does not
    // overlap the first. Different levels can be locked at the same time.
    if (m_lockedLevels[level] != 0) return Refuse(call + ": level already locked");
    SGfxImageLevel& texels = m_image.levels[level];
    bits = GfxLevelBoxBits(texels, m_image.format, box);
    if (bits == nullptr) return Refuse(call + ": outside the level or not on whole blocks");
    // The pitches are those of the whole level even for a small box, so stepping by them leads to
    // the same column of the next row or slice.
    rowPitch = texels.rowPitch;
    slicePitch = texels.slicePitch;
    // The level is marked only after every check has passed; a refused lock needs no unlock.
    m_lockedLevels[level] = 1;
    // Kept until the unlock, which skips the upload for a read-only lock. The pointer is the same
    // as for a writable one.
    m_lockedReadOnly[level] = (flags & GfxLockReadOnly) != 0 ? 1 : 0;
    return EGfxResult::Ok;
}

EGfxResult CGfxBaseTexture::UnlockLevel(const std::string& call, uint32_t level) {
    // A texture without a CPU copy can never have been locked, so its flags are still 0 and it is
    // refused here too.
    if (level >= GetLevelCount() || m_lockedLevels[level] == 0) return Refuse(call + ": level not locked");
    // An unlock has no device check of its own: a lock taken before the device ended can still be
    // closed, and Upload then does nothing.
    m_lockedLevels[level] = 0;
    if (m_lockedReadOnly[level] == 0) Upload(level);
    return EGfxResult::Ok;
}

EGfxResult CGfxBaseTexture::SetLevelTexels(uint32_t level, SGfxImageLevel texels) {
    if (level >= GetLevelCount() || !HasCpuCopy()) return Refuse("SetLevelTexels: level");
    if (!m_registry->IsDeviceAlive()) return Refuse("SetLevelTexels: the texture's device has ended");
    // Replacing the level would free the bytes that the holder of the lock still points to.
    if (m_lockedLevels[level] != 0) return Refuse("SetLevelTexels: level locked");
    const SGfxImageLevel& old = m_image.levels[level];
    // Checked before the move, so a refusal leaves the old texels in place. The sizes must stay as
    // they are because the level's description is derived from the texture's size, not from the
    // texels.
    if (texels.width != old.width || texels.height != old.height || texels.depth != old.depth ||
        !GfxLevelIsWhole(texels, m_image.format)) {
        return Refuse("SetLevelTexels: texels of another size or format");
    }
    // From here on, pointers into the level's former bytes, as GetImage may have given out, are no
    // longer valid.
    m_image.levels[level] = std::move(texels);
    Upload(level);
    return EGfxResult::Ok;
}

// Reads the CPU copy and asks for neither a live device nor an unlocked level. Texels written
// through an open lock are therefore seen before they are uploaded. A refusal leaves alpha at 0.
EGfxResult CGfxBaseTexture::ReadLevelAlpha(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint8_t& alpha) const {
    alpha = 0;
    if (level >= GetLevelCount() || !HasCpuCopy()) return Refuse("ReadAlpha: level");
    const SGfxImageLevel& texels = m_image.levels[level];
    // The coordinates are unsigned, so the upper bounds are the only ones to test.
    if (x >= static_cast<uint32_t>(texels.width) || y >= static_cast<uint32_t>(texels.height) ||
        z >= static_cast<uint32_t>(texels.depth)) {
        return Refuse("ReadAlpha: outside the level");
    }
    alpha = GfxReadAlpha(texels, m_image.format, static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
    return EGfxResult::Ok;
}

// ---- Textures ---------------------------------------------------------------------------------------

EGfxResult CGfxTexture::GetLevelDesc(uint32_t level, SGfxSurfaceDesc& desc) const {
    if (level >= GetLevelCount()) return Refuse("GetLevelDesc: level");
    const SGfxResourceDesc& own = GetDesc();
    desc = SGfxSurfaceDesc{own.format, EGfxResourceType::Surface, own.usage, own.pool, own.multiSampleType,
                           LevelSize(own.width, level), LevelSize(own.height, level)};
    return EGfxResult::Ok;
}

// Builds the surface's description from a copy of the texture's, changing what differs for a
// single level. Each call makes a new surface object, so two calls for the same level give two
// different pointers.
EGfxResult CGfxTexture::GetSurfaceLevel(uint32_t level, std::shared_ptr<CGfxSurface>& surface) {
    if (level >= GetLevelCount()) return Refuse("GetSurfaceLevel: level");
    SGfxResourceDesc desc = GetDesc();
    desc.type = EGfxResourceType::Surface;
    desc.width = LevelSize(desc.width, level);
    desc.height = LevelSize(desc.height, level);
    desc.depth = 1;
    desc.levels = 1;
    // The texture already counts the bytes of all its levels; counting them again here would add
    // the level twice.
    desc.bytes = 0;
    desc.implicit = true;
    desc.name = GetName() + " level " + std::to_string(level);
    // The texture's id and the level number tie the surface to its place in the texture.
    desc.container = GetDesc().id;
    desc.level = level;
    // shared_from_this gives the surface its share in the texture's ownership; it needs a texture
    // that is itself held by a shared_ptr, as CreateTexture makes it.
    auto made = std::make_shared<CGfxSurface>(m_registry, std::move(desc), shared_from_this(), level);
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    surface = std::move(made);
    return EGfxResult::Ok;
}

EGfxResult CGfxTexture::LockRect(uint32_t level, SGfxLockedRect& locked, const SGfxRect* rect, uint32_t flags) {
    locked = SGfxLockedRect{};
    // A rectangle with negative edges becomes an empty box, which LockLevel refuses.
    SGfxBox box = rect != nullptr ? GfxRectBox(*rect) : LevelBox(level);
    uint8_t* bits = nullptr;
    // A plain texture has one slice, so its slice pitch is received and dropped.
    int32_t slicePitch = 0;
    EGfxResult result = LockLevel("LockRect", level, box, flags, bits, locked.pitch, slicePitch);
    // Also copied after a refusal, when it is nullptr.
    locked.bits = bits;
    return result;
}

EGfxResult CGfxTexture::UnlockRect(uint32_t level) { return UnlockLevel("UnlockRect", level); }

EGfxResult CGfxTexture::ReadAlpha(uint32_t level, uint32_t x, uint32_t y, uint8_t& alpha) const {
    return ReadLevelAlpha(level, x, y, 0, alpha);
}

// ---- Volume textures --------------------------------------------------------------------------------

EGfxResult CGfxVolumeTexture::GetLevelDesc(uint32_t level, SGfxVolumeDesc& desc) const {
    if (level >= GetLevelCount()) return Refuse("GetLevelDesc: level");
    const SGfxResourceDesc& own = GetDesc();
    desc = SGfxVolumeDesc{own.format, EGfxResourceType::Volume, own.usage, own.pool, LevelSize(own.width, level),
                          LevelSize(own.height, level), LevelSize(own.depth, level)};
    return EGfxResult::Ok;
}

EGfxResult CGfxVolumeTexture::LockBox(uint32_t level, SGfxLockedBox& locked, const SGfxBox* box, uint32_t flags) {
    locked = SGfxLockedBox{};
    uint8_t* bits = nullptr;
    // The caller's box is passed on as it is; LockLevel checks it against the level. A null box
    // stands for the whole level, all slices included.
    EGfxResult result = LockLevel("LockBox", level, box != nullptr ? *box : LevelBox(level), flags, bits,
                                  locked.rowPitch, locked.slicePitch);
    locked.bits = bits;
    return result;
}

EGfxResult CGfxVolumeTexture::UnlockBox(uint32_t level) { return UnlockLevel("UnlockBox", level); }

EGfxResult CGfxVolumeTexture::ReadAlpha(uint32_t level, uint32_t x, uint32_t y, uint32_t z, uint8_t& alpha) const {
    return ReadLevelAlpha(level, x, y, z, alpha);
}

// ---- The device's calls -----------------------------------------------------------------------------

namespace {

// The checks every new texture passes; an empty kind when the request is sound.
std::string TextureRequestFault(uint32_t width, uint32_t height, uint32_t depth, uint32_t usage, EGfxPool pool) {
    // The first fault found is the one named when a request has several. The create calls put the
    // text behind their own name and refuse with it.
    if (!GfxImageSizeAllowed(width, height, depth)) return "size";
    if ((usage & ~(GfxUsageRenderTarget | GfxUsageDynamic | GfxUsageWriteOnly | GfxUsageAutoGenMipMap)) != 0) {
        return "usage";
    }
    if ((usage & GfxUsageRenderTarget) != 0 && pool != EGfxPool::Default) return "a render target outside the default pool";
    if ((usage & GfxUsageDynamic) != 0 && pool == EGfxPool::Managed) return "a dynamic texture in the managed pool";
    return "";
}

// Asking for 0 levels means the full chain, and asking for too many is cut down to it instead of
// refused. If the full chain has 9 levels, 0 and 20 both give 9, and 3 gives 3.
uint32_t LevelCount(uint32_t levels, uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t full = static_cast<uint32_t>(GfxFullMipCount(static_cast<int>(width), static_cast<int>(height),
                                                          static_cast<int>(depth)));
    return levels == 0 || levels > full ? full : levels;
}

}  // namespace

EGfxResult CGfxDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                     EGfxFormat format, EGfxPool pool, std::shared_ptr<CGfxTexture>& texture) {
    // Unsound requests are refused as invalid calls before the format is looked at; a sound
    // request for a format the device lacks gets NotAvailable instead.
    if (std::string fault = TextureRequestFault(width, height, 1, usage, pool); !fault.empty()) {
        return Refuse("CreateTexture: " + fault);
    }
    bool target = (usage & GfxUsageRenderTarget) != 0;
    const SGfxSystemInfo& info = m_backend->GetSystemInfo();
    // Render targets and ordinary textures have separate format lists, so a format may be offered
    // for one use and not for the other.
    if (!FormatOffered(target ? info.renderTargetFormats : info.textureFormats, format)) {
        m_backend->Note(EGfxCall::CreateResource, EGfxResult::NotAvailable,
                        std::string("Texture ") + GfxFormatName(format));
        return EGfxResult::NotAvailable;
    }
    SGfxResourceDesc desc;
    desc.type = EGfxResourceType::Texture;
    desc.pool = pool;
    desc.usage = usage;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    // A render target gets one level, whatever number was asked for. The count must be settled
    // here because the byte count, the image and the lock flags are all sized by it.
    desc.levels = target ? 1 : LevelCount(levels, width, height, 1);
    desc.bytes = CGfxBaseTexture::CountBytes(format, width, height, 1, desc.levels);
    desc.name = (target ? "rt " : "texture ") + SizeText(width, height);
    // A target's image has a format but no levels, which makes LockRect and ReadAlpha refuse it.
    SGfxImage image = target ? SGfxImage{format, false, {}} : ZeroedImage(format, width, height, 1, desc.levels, false);
    auto made = std::make_shared<CGfxTexture>(m_registry, std::move(desc), std::move(image));
    // The caller's pointer is set only on success; after a failure it still holds what it held
    // before.
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    texture = std::move(made);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                           uint32_t usage, EGfxFormat format, EGfxPool pool,
                                           std::shared_ptr<CGfxVolumeTexture>& texture) {
    if (std::string fault = TextureRequestFault(width, height, depth, usage, pool); !fault.empty()) {
        return Refuse("CreateVolumeTexture: " + fault);
    }
    // The shared checks let a render target in the default pool through, so volumes turn it down
    // here.
    if ((usage & GfxUsageRenderTarget) != 0) return Refuse("CreateVolumeTexture: a render target");
    // Blocks cannot make a 3D texture: the layer holds volumes uncompressed.
    if (GfxFormatIsCompressed(format) || !FormatOffered(m_backend->GetSystemInfo().textureFormats, format)) {
        m_backend->Note(EGfxCall::CreateResource, EGfxResult::NotAvailable,
                        std::string("VolumeTexture ") + GfxFormatName(format));
        return EGfxResult::NotAvailable;
    }
    SGfxResourceDesc desc;
    desc.type = EGfxResourceType::VolumeTexture;
    desc.pool = pool;
    desc.usage = usage;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    // Depth counts towards the chain too, since each level halves all three sizes.
    desc.levels = LevelCount(levels, width, height, depth);
    desc.bytes = CGfxBaseTexture::CountBytes(format, width, height, depth, desc.levels);
    desc.name = "volume " + SizeText(width, height) + "x" + std::to_string(depth);
    SGfxImage image = ZeroedImage(format, width, height, depth, desc.levels, true);
    auto made = std::make_shared<CGfxVolumeTexture>(m_registry, std::move(desc), std::move(image));
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    texture = std::move(made);
    return EGfxResult::Ok;
}

// Makes a surface that stands alone, with texels of its own and no texture behind it. There is no
// usage to check, and the device's format lists are not asked.
EGfxResult CGfxDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, EGfxFormat format, EGfxPool pool,
                                                   std::shared_ptr<CGfxSurface>& surface) {
    if (!GfxImageSizeAllowed(width, height, 1)) return Refuse("CreateOffscreenPlainSurface: size");
    if (pool == EGfxPool::Managed) return Refuse("CreateOffscreenPlainSurface: the managed pool");
    // The surface is built on CPU texels, so the format must be one that an image level can hold.
    if (!GfxIsImageFormat(format)) {
        m_backend->Note(EGfxCall::CreateResource, EGfxResult::NotAvailable,
                        std::string("Surface ") + GfxFormatName(format));
        return EGfxResult::NotAvailable;
    }
    SGfxResourceDesc desc;
    desc.type = EGfxResourceType::Surface;
    desc.pool = pool;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    desc.bytes = CGfxBaseTexture::CountBytes(format, width, height, 1, 1);
    desc.name = "surface " + SizeText(width, height);
    SGfxImageLevel texels = GfxMakeImageLevel(format, static_cast<int>(width), static_cast<int>(height), 1);
    // This constructor takes the texels themselves, while the one used by GetSurfaceLevel takes a
    // texture and a level number.
    auto made = std::make_shared<CGfxSurface>(m_registry, std::move(desc), std::move(texels));
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    surface = std::move(made);
    return EGfxResult::Ok;
}
