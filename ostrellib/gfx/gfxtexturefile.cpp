// Textures from image files, saving textures and surfaces, and surface conversion.
#include "gfx/gfxtexturefile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/exception.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxtexture.h"
#include "gfx/image/dds.h"
#include "gfx/image/image.h"
#include "log/logstream.h"

namespace {

// Moves pixels between disc files, textures and surfaces. Loading reads the file's bytes, runs one
// decode step shared by the 2D and volume paths, and builds a texture that reaches the caller only
// once its creation has succeeded. Saving encodes the whole file in memory and goes to the disc
// only if the encoding worked. The surface copy decodes, keys, resizes if needed and encodes, in
// that order. No state is kept between calls, and file exceptions are turned into result codes
// here.
EGfxResult WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    try {
        CDiscFile file(name, 0, true, "");
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        return file.Flush() && file.IsGood() ? EGfxResult::Ok : EGfxResult::Fail;
    } catch (const CFileException& exception) {
        // A file-layer exception stops here: the caller sees only Fail, and the reason survives in
        // the log alone.
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << exception.GetDescription() << std::endl;
        return EGfxResult::Fail;
    }
}

// The layer writes DDS and PNG files only; any other file format is refused with a log line.
bool FileFormatSaved(const std::string& name, EGfxImageFileFormat fileFormat) {
    // Both save functions ask this before encoding, so a refused format costs no work and touches
    // no file.
    if (fileFormat == EGfxImageFileFormat::Dds || fileFormat == EGfxImageFileFormat::Png) return true;
    LOG(LOG_OSTREL_ERROR) << "Graphics: " << name << " not saved: only DDS and PNG files are written" << std::endl;
    return false;
}

// Reads and shapes the image of a texture file; the file's description goes into info.
EGfxResult LoadTextureImage(const std::string& name, const SGfxImageLoadOptions& options, uint32_t usage,
                            SGfxImage& image, SGfxImageInfo* info) {
    // Either bit is enough to refuse, before any disc access: usage 0x201 holds the render-target
    // bit 0x1 and fails, while 0x200 alone passes.
    if ((usage & (GfxUsageRenderTarget | GfxUsageDepthStencil)) != 0) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: a texture file cannot make a render target or depth surface: " << name
                              << std::endl;
        return EGfxResult::InvalidCall;
    }
    std::vector<uint8_t> bytes;
    // Passed on without a log line of its own, so a missing file stays silent and the caller
    // decides whether NotFound matters.
    if (EGfxResult result = GfxReadDataFile(name, bytes); result != EGfxResult::Ok) return result;
    SGfxImageFileDesc desc;
    if (EGfxResult result = GfxLoadImage(bytes, options, image, desc); result != EGfxResult::Ok) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: texture file " << name << " not loaded: " << GfxResultName(result)
                              << std::endl;
        return result;
    }
    // Filled only after the image has loaded; on an earlier failure the caller's record keeps its
    // old contents. The values come from desc, since image may already have another size or
    // format. Creating the texture can still fail after this.
    if (info != nullptr) {
        *info = SGfxImageInfo{static_cast<uint32_t>(desc.width), static_cast<uint32_t>(desc.height),
                              static_cast<uint32_t>(desc.depth), static_cast<uint32_t>(desc.levels), desc.format,
                              desc.volume ? EGfxResourceType::VolumeTexture : EGfxResourceType::Texture};
    }
    return EGfxResult::Ok;
}

// The load options of a file texture's arguments; sizes beyond any image are kept beyond it, so that
// the loader refuses them.
SGfxImageLoadOptions LoadOptions(uint32_t width, uint32_t height, uint32_t depth, uint32_t mipLevels,
                                 EGfxFormat format, EGfxImageFilter filter, EGfxImageFilter mipFilter,
                                 uint32_t colourKey, bool volume) {
    // Clamping before the cast keeps a size such as 0xFFFFFFFF from turning into a negative int. 0
    // passes through unchanged and still means the file's own size.
    auto side = [](uint32_t size) { return static_cast<int>(std::min<uint32_t>(size, GfxMaxImageSide + 1)); };
    SGfxImageLoadOptions options;
    options.width = side(width);
    options.height = side(height);
    options.depth = side(depth);
    // Halving any 32-bit size down to 1 takes at most 32 levels, so the cap shortens no real
    // chain.
    options.levels = static_cast<int>(std::min<uint32_t>(mipLevels, 32));
    options.format = format;
    options.filter = filter;
    options.mipFilter = mipFilter;
    options.colourKey = colourKey;
    options.volume = volume;
    return options;
}

// Describes the finished image, not the caller's arguments, so sizes of 0 and an Unknown format
// have been settled by now. An image shaped to 4 x 8 with a full chain (4 x 8, 2 x 4, 1 x 2, 1 x
// 1) gives levels = 4.
SGfxResourceDesc FileTextureDesc(const std::string& name, const SGfxImage& image, EGfxResourceType type,
                                 uint32_t usage, EGfxPool pool) {
    SGfxResourceDesc desc;
    desc.type = type;
    desc.pool = pool;
    desc.usage = usage;
    desc.format = image.format;
    desc.width = static_cast<uint32_t>(image.GetWidth());
    desc.height = static_cast<uint32_t>(image.GetHeight());
    desc.depth = static_cast<uint32_t>(image.GetDepth());
    desc.levels = static_cast<uint32_t>(image.levels.size());
    // Computed from the fields set above, so it must stay after them.
    desc.bytes = CGfxBaseTexture::CountBytes(desc.format, desc.width, desc.height, desc.depth, desc.levels);
    desc.name = name;
    return desc;
}

}  // namespace

// Tests for the file before opening it, which tells a missing file from an unreadable one. bytes
// is assigned only on success.
EGfxResult GfxReadDataFile(const std::string& name, std::vector<uint8_t>& bytes) {
    try {
        std::string path = ResolveWorkingPath(name);
        std::error_code error;
        // The error_code overload answers false instead of throwing, so a folder of that name or a
        // failed query also counts as NotFound.
        if (!std::filesystem::is_regular_file(path, error)) return EGfxResult::NotFound;
        // Opened by the name as given; the resolved path serves the existence test only.
        CDiscFile file(name, 0, false, "");
        CMemoryBuffer buffer;
        if (!file.ReadAll(buffer)) {
            LOG(LOG_OSTREL_ERROR) << "Graphics: could not read " << name << std::endl;
            return EGfxResult::InvalidData;
        }
        bytes = buffer.GetBytes();
        return EGfxResult::Ok;
    } catch (const CFileException& exception) {
        // The one source of InvalidCall in this function: a CFileException from resolving, opening
        // or reading ends here.
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << exception.GetDescription() << std::endl;
        return EGfxResult::InvalidCall;
    }
}

// texture is assigned last, so after any failure the caller's pointer still holds what it held
// before.
EGfxResult GfxCreateTextureFromFileEx(CGfxDevice& device, const std::string& name, uint32_t width, uint32_t height,
                                      uint32_t mipLevels, uint32_t usage, EGfxFormat format, EGfxPool pool,
                                      EGfxImageFilter filter, EGfxImageFilter mipFilter, uint32_t colourKey,
                                      SGfxImageInfo* info, std::shared_ptr<CGfxTexture>& texture) {
    SGfxImageLoadOptions options = LoadOptions(width, height, 0, mipLevels, format, filter, mipFilter, colourKey, false);
    SGfxImage image;
    if (EGfxResult result = LoadTextureImage(name, options, usage, image, info); result != EGfxResult::Ok) {
        return result;
    }
    // Naming image twice in one call is sound: std::move is only a cast, and the texels move when
    // the constructor runs, after the description has been computed.
    auto made = std::make_shared<CGfxTexture>(device.GetResourceRegistry(),
                                              FileTextureDesc(name, image, EGfxResourceType::Texture, usage, pool),
                                              std::move(image));
    // A constructor cannot return a code, so the object carries its result; a failed one is
    // destroyed as made goes out of scope.
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    texture = std::move(made);
    return EGfxResult::Ok;
}

EGfxResult GfxCreateTextureFromFile(CGfxDevice& device, const std::string& name, std::shared_ptr<CGfxTexture>& texture) {
    // The first four zeros are width, height, mipLevels and usage; the last is colourKey. nullptr
    // means no image information is wanted.
    return GfxCreateTextureFromFileEx(device, name, 0, 0, 0, 0, EGfxFormat::Unknown, EGfxPool::Managed,
                                      EGfxImageFilter::Default, EGfxImageFilter::Default, 0, nullptr, texture);
}

// Takes the same path as the 2D loader, but passes the depth on and sets the volume option.
EGfxResult GfxCreateVolumeTextureFromFileEx(CGfxDevice& device, const std::string& name, uint32_t width,
                                            uint32_t height, uint32_t depth, uint32_t mipLevels, uint32_t usage,
                                            EGfxFormat format, EGfxPool pool, EGfxImageFilter filter,
                                            EGfxImageFilter mipFilter, uint32_t colourKey, SGfxImageInfo* info,
                                            std::shared_ptr<CGfxVolumeTexture>& texture) {
    SGfxImageLoadOptions options =
        LoadOptions(width, height, depth, mipLevels, format, filter, mipFilter, colourKey, true);
    SGfxImage image;
    if (EGfxResult result = LoadTextureImage(name, options, usage, image, info); result != EGfxResult::Ok) {
        return result;
    }
    auto made = std::make_shared<CGfxVolumeTexture>(
        device.GetResourceRegistry(), FileTextureDesc(name, image, EGfxResourceType::VolumeTexture, usage, pool),
        std::move(image));
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    texture = std::move(made);
    return EGfxResult::Ok;
}

// The disc write comes last, so a failed encoding leaves an existing file of that name untouched.
EGfxResult GfxSaveTextureToFile(const std::string& name, EGfxImageFileFormat fileFormat,
                                const CGfxBaseTexture& texture) {
    if (!texture.HasCpuCopy()) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << texture.GetName() << " has no texels to save" << std::endl;
        return EGfxResult::NotAvailable;
    }
    if (!FileFormatSaved(name, fileFormat)) return EGfxResult::NotAvailable;
    std::vector<uint8_t> file;
    EGfxResult result = EGfxResult::NotAvailable;
    if (fileFormat == EGfxImageFileFormat::Dds) result = GfxWriteDds(texture.GetImage(), file);
    if (fileFormat == EGfxImageFileFormat::Png) {
        // A PNG holds a single picture, so the smaller levels are dropped. Indexing level 0 relies
        // on the texture having at least one level.
        result = GfxWritePng(texture.GetImage().levels[0], texture.GetImage().format, file);
    }
    return result == EGfxResult::Ok ? WriteDataFile(name, file) : result;
}

EGfxResult GfxSaveSurfaceToFile(const std::string& name, EGfxImageFileFormat fileFormat, const CGfxSurface& surface) {
    const SGfxImageLevel* texels = surface.GetTexels();
    if (texels == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: " << surface.GetName() << " has no texels to save" << std::endl;
        return EGfxResult::NotAvailable;
    }
    if (!FileFormatSaved(name, fileFormat)) return EGfxResult::NotAvailable;
    std::vector<uint8_t> file;
    EGfxResult result = EGfxResult::NotAvailable;
    if (fileFormat == EGfxImageFileFormat::Png) result = GfxWritePng(*texels, surface.GetFormat(), file);
    if (fileFormat == EGfxImageFileFormat::Dds) {
        // The DDS writer takes a whole image, so the surface's texels are copied into a temporary
        // one with a single level.
        SGfxImage image{surface.GetFormat(), false, {*texels}};
        result = GfxWriteDds(image, file);
    }
    return result == EGfxResult::Ok ? WriteDataFile(name, file) : result;
}

// Goes through decoded pixels, so one path serves differing formats and sizes. The destination is
// written only by the last call; every earlier return leaves it as it was.
EGfxResult GfxLoadSurfaceFromSurface(CGfxSurface& destination, const SGfxRect* destinationRect,
                                     const CGfxSurface& source, const SGfxRect* sourceRect, EGfxImageFilter filter,
                                     uint32_t colourKey) {
    // One rectangle is enough to refuse, even if it covers its whole surface.
    if (destinationRect != nullptr || sourceRect != nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: surface copies take whole surfaces only" << std::endl;
        return EGfxResult::NotAvailable;
    }
    const SGfxImageLevel* from = source.GetTexels();
    if (from == nullptr || destination.GetTexels() == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: surface copy between " << source.GetName() << " and "
                              << destination.GetName() << ": no texels here" << std::endl;
        return EGfxResult::InvalidCall;
    }
    SGfxPixels pixels = GfxDecodeLevel(*from, source.GetFormat());
    // An empty pixel array is how a failed decode shows itself; there is nothing to key or resize
    // then.
    if (pixels.argb.empty()) return EGfxResult::InvalidCall;
    // Must come before the resize: filtering blends neighbouring texels, after which few would
    // still equal the key and its colour would bleed into the edges.
    GfxApplyColourKey(pixels, colourKey);
    int width = static_cast<int>(destination.GetWidth()), height = static_cast<int>(destination.GetHeight());
    // Equal sizes skip the filter, so a 64 x 64 copy into 64 x 64 is not resampled, while one into
    // 32 x 64 is.
    if (pixels.width != width || pixels.height != height) pixels = GfxResizePixels(pixels, width, height, 1, filter);
    SGfxImageLevel converted = GfxEncodeLevel(pixels, destination.GetFormat());
    if (converted.data.empty()) return EGfxResult::InvalidCall;
    return destination.SetTexels(std::move(converted));
}
