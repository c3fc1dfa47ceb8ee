// Fuzzes the image files a texture loads: any bytes read as DDS (by their magic) or through stb_image
// (TGA, BMP, PNG, JPG); an image read is written as DDS and must read back the same; then the bytes go
// through the whole shaping a texture load does (padding or stretching, mip chain, a format change).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "gfx/image/dds.h"
#include "gfx/image/image.h"
#include "gfx/image/imagefile.h"
#include "gfx/image/stbcodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    // A few bytes of PNG or JPG can ask for millions of texels: decoding them finds nothing the small
    // ones do not and slows the search down. DDS sizes are bounded by the file.
    int width = 0, height = 0, channels = 0;
    std::string reason;
    if (!GfxIsDdsFile(bytes) && GfxStbReadInfo(bytes, width, height, channels, reason) &&
        int64_t{width} * height > (1 << 16)) {
        return 0;
    }
    SGfxImage image;
    SGfxImageFileDesc desc;
    if (GfxReadImageFile(bytes, image, desc) != EGfxResult::Ok) return 0;

    std::vector<uint8_t> dds;
    SGfxImage again;
    if (GfxWriteDds(image, dds) != EGfxResult::Ok || GfxReadDds(dds, again) != EGfxResult::Ok) std::abort();
    if (again.format != image.format || again.levels.size() != image.levels.size()) std::abort();
    for (size_t i = 0; i < image.levels.size(); ++i) {
        if (again.levels[i].data != image.levels[i].data) std::abort();
    }

    if (int64_t{desc.width} * desc.height * desc.depth > (1 << 16)) return 0;

    // The last byte picks the filter and whether the result is converted.
    uint8_t choice = bytes.back();
    SGfxImageLoadOptions options;
    options.volume = desc.volume;
    options.filter = (choice & 1) ? EGfxImageFilter::None : EGfxImageFilter::Default;
    options.format = (choice & 2) ? EGfxFormat::DXT1 : EGfxFormat::Unknown;
    options.colourKey = (choice & 4) ? 0xFF000000 : 0;
    SGfxImage texture;
    if (GfxLoadImage(bytes, options, texture, desc) != EGfxResult::Ok) return 0;
    if (texture.levels.empty()) std::abort();
    GfxReadAlpha(texture.levels.back(), texture.format, 0, 0);
    return 0;
}
