// Loading image files and writing PNG.
#include "gfx/image/imagefile.h"

#include "gfx/image/dds.h"
#include "gfx/image/image.h"
#include "gfx/image/stbcodec.h"
#include "log/logstream.h"

#include <cstring>
#include <string>

namespace {

// Tells the formats apart by their leading bytes. TGA has no signature at its start, so it is what
// remains when the other three fail to match. GfxReadImageFile asks only once the file has been
// read, so bytes of an unknown kind never get here to be taken for a TGA.
EGfxImageFileFormat StbFileFormat(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0) return EGfxImageFileFormat::Png;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return EGfxImageFileFormat::Jpg;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return EGfxImageFileFormat::Bmp;
    return EGfxImageFileFormat::Tga;
}

EGfxResult ReadStbFile(std::span<const uint8_t> bytes, SGfxImage& image) {
    int width = 0, height = 0, channels = 0;
    std::string reason;
    if (!GfxStbReadInfo(bytes, width, height, channels, reason)) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: " << reason << std::endl;
        return EGfxResult::InvalidData;
    }
    if (!GfxImageSizeAllowed(width, height, 1)) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: size " << width << " x " << height << " out of range"
                              << std::endl;
        return EGfxResult::InvalidData;
    }
    std::vector<uint8_t> rgba;
    int decodedWidth = 0, decodedHeight = 0;
    // The decode parses the header a second time, and its size must equal the one checked above:
    // the loop below indexes rgba by width and height, so a smaller decoded picture would be read
    // past its end. A mismatch after a successful decode leaves reason empty, which picks the
    // other message.
    if (!GfxStbDecode(bytes, decodedWidth, decodedHeight, channels, rgba, reason) || decodedWidth != width ||
        decodedHeight != height) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: " << (reason.empty() ? "size changed while decoding" : reason)
                              << std::endl;
        return EGfxResult::InvalidData;
    }
    SGfxPixels pixels{width, height, 1, {}};
    pixels.argb.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        const uint8_t* texel = &rgba[4 * i];
        // Bytes in R, G, B, A order become one 0xAARRGGBB value: 10 20 30 FF gives 0xFF102030.
        pixels.argb[i] = uint32_t{texel[3]} << 24 | uint32_t{texel[0]} << 16 | uint32_t{texel[1]} << 8 | texel[2];
    }
    // channels is the file's own count, not the four asked of the decoder: 2 is grey with alpha
    // and 4 is RGBA, while 1 and 3 carry no alpha.
    image.format = (channels == 2 || channels == 4) ? EGfxFormat::A8R8G8B8 : EGfxFormat::X8R8G8B8;
    image.volume = false;
    image.levels.assign(1, GfxEncodeLevel(pixels, image.format));
    return EGfxResult::Ok;
}

// The size an option asks for: the file's rounded up to a power of two, or the one given.
int WantedSize(int option, int file) { return option > 0 ? option : GfxNextPowerOfTwo(file); }

}  // namespace

EGfxResult GfxReadImageFile(std::span<const uint8_t> bytes, SGfxImage& image, SGfxImageFileDesc& desc) {
    // Whatever the caller's image held is dropped before reading, so it is gone even when the read
    // fails; desc is written only on success.
    image = SGfxImage{};
    bool dds = GfxIsDdsFile(bytes);
    EGfxResult result = dds ? GfxReadDds(bytes, image) : ReadStbFile(bytes, image);
    if (result != EGfxResult::Ok) return result;
    desc.width = image.GetWidth();
    desc.height = image.GetHeight();
    desc.depth = image.GetDepth();
    desc.levels = static_cast<int>(image.levels.size());
    desc.format = image.format;
    desc.volume = image.volume;
    desc.fileFormat = dds ? EGfxImageFileFormat::Dds : StbFileFormat(bytes);
    return EGfxResult::Ok;
}

EGfxResult GfxLoadImage(std::span<const uint8_t> bytes, const SGfxImageLoadOptions& options, SGfxImage& image,
                        SGfxImageFileDesc& desc) {
    // Everything is shaped in this local image and moved out at the end, so a refusal leaves the
    // caller's image as it was. desc is filled as soon as the read succeeds, even if a later check
    // refuses the load.
    SGfxImage loaded;
    if (EGfxResult result = GfxReadImageFile(bytes, loaded, desc); result != EGfxResult::Ok) return result;
    if (loaded.volume && !options.volume) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: a volume loaded as a 2D texture" << std::endl;
        return EGfxResult::InvalidData;
    }
    if (options.format != EGfxFormat::Unknown && !GfxIsImageFormat(options.format)) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: no image of format " << GfxFormatName(options.format)
                              << std::endl;
        return EGfxResult::NotAvailable;
    }
    loaded.volume = options.volume;
    // Keying comes before resizing because the key is matched exactly: a stretch blends
    // neighbouring texels, and the blends would no longer equal the key. Only level 0 is keyed and
    // kept; GfxCompleteMipChain rebuilds the lower levels from it.
    if (options.colourKey != 0) {
        SGfxPixels pixels = GfxDecodeLevel(loaded.levels[0], loaded.format);
        GfxApplyColourKey(pixels, options.colourKey);
        const SGfxMaskFormat* mask = GfxFindMaskFormat(loaded.format);
        // Keyed texels show as transparent only if the format stores alpha, so one without a mask
        // description or without alpha bits is replaced.
        if (!mask || mask->alphaMask == 0) loaded.format = EGfxFormat::A8R8G8B8;
        loaded.levels.assign(1, GfxEncodeLevel(pixels, loaded.format));
    }
    // With no size given, a 300 x 200 file becomes 512 x 256; a given width of 300 is used as it
    // stands.
    int width = WantedSize(options.width, desc.width), height = WantedSize(options.height, desc.height);
    int depth = options.volume ? WantedSize(options.depth, desc.depth) : 1;
    // The file's own size passed earlier, but rounding up or a size from the options can still
    // leave the allowed range.
    if (!GfxImageSizeAllowed(width, height, depth)) {
        LOG(LOG_OSTREL_ERROR) << "Image file refused: texture size " << width << " x " << height << " x " << depth
                              << " out of range" << std::endl;
        return EGfxResult::InvalidData;
    }
    // GfxResizeImage cuts the image to one level, so it is called only for a real change;
    // otherwise an unkeyed file keeps the mip levels it came with.
    if (width != desc.width || height != desc.height || depth != desc.depth) {
        GfxResizeImage(loaded, width, height, depth, options.filter);
    }
    // Blocks cannot make a 3D texture: a volume is held decoded.
    EGfxFormat format = options.format == EGfxFormat::Unknown ? loaded.format : options.format;
    if (options.volume && GfxFormatIsCompressed(format)) format = EGfxFormat::A8R8G8B8;
    if (format != loaded.format) {
        SGfxImage converted;
        GfxConvertImage(loaded, format, converted);
        loaded = std::move(converted);
    }
    // Comes last because the chain's length follows from the final size, and new levels are
    // encoded in the final format.
    GfxCompleteMipChain(loaded, options.levels, options.mipFilter);
    image = std::move(loaded);
    return EGfxResult::Ok;
}

EGfxResult GfxWritePng(const SGfxImageLevel& level, EGfxFormat format, std::vector<uint8_t>& file, int effort) {
    if (!GfxIsImageFormat(format)) return EGfxResult::InvalidCall;
    // The copy is cut to depth 1 so that only the first slice is decoded; the caller's level stays
    // unchanged.
    SGfxImageLevel slice = level;
    slice.depth = 1;
    SGfxPixels pixels = GfxDecodeLevel(slice, format);
    if (pixels.argb.empty()) return EGfxResult::InvalidCall;
    std::vector<uint8_t> rgba(pixels.argb.size() * 4);
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        uint32_t texel = pixels.argb[i];
        // The reverse of the packing in ReadStbFile: 0x80FF4000 is written as FF 40 00 80.
        rgba[4 * i] = static_cast<uint8_t>(texel >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(texel >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(texel);
        rgba[4 * i + 3] = static_cast<uint8_t>(texel >> 24);
    }
    // Rows are tightly packed, hence a stride of four bytes per texel. The encoder clears file
    // first and clamps effort to 1 to 9; the InvalidCall returns above leave file untouched.
    return GfxStbEncodePng(pixels.width, pixels.height, rgba.data(), pixels.width * 4, file, effort) ? EGfxResult::Ok
                                                                                             : EGfxResult::Fail;
}
