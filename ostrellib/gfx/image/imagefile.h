// Image files into CPU images: DDS through our reader, TGA, BMP, PNG and JPG through stb_image, then
// shaped as a texture asks (colour key, size, format, mip chain); and CPU images out as PNG files.
//
// stb files load with four channels, top row first whatever the file's origin: A8R8G8B8 when the file
// has alpha, else X8R8G8B8. Sizes are checked before the texels are decoded. The description returned
// is always the file's, never the padded or converted image's.
#pragma once

#include "gfx/gfxtypes.h"
#include "gfx/image/imageops.h"

#include <cstdint>
#include <span>
#include <vector>

struct SGfxImage;
struct SGfxImageLevel;

enum class EGfxImageFileFormat { Bmp, Jpg, Tga, Png, Dds };

// What the file held.
struct SGfxImageFileDesc {
    int width = 0;
    int height = 0;
    int depth = 1;
    int levels = 1;
    EGfxFormat format = EGfxFormat::Unknown;  // as loaded (a DDS R8G8B8 file reads as X8R8G8B8)
    bool volume = false;
    EGfxImageFileFormat fileFormat = EGfxImageFileFormat::Dds;
};

// How the loaded image is shaped.
struct SGfxImageLoadOptions {
    int width = 0;                            // 0: the file's, rounded up to a power of two
    int height = 0;                           // 0: likewise
    int depth = 0;                            // volumes; 0: likewise
    int levels = 0;                           // 0: a full chain; otherwise at most a full chain
    EGfxFormat format = EGfxFormat::Unknown;  // Unknown: the file's
    EGfxImageFilter filter = EGfxImageFilter::Default;
    EGfxImageFilter mipFilter = EGfxImageFilter::Default;
    uint32_t colourKey = 0;  // 0: none; keyed, a DXT image or one without alpha becomes A8R8G8B8
    bool volume = false;     // a volume texture is wanted (a 2D file gives depth 1; DXT is decoded)
};

// Reads any supported image file as the file holds it.
EGfxResult GfxReadImageFile(std::span<const uint8_t> bytes, SGfxImage& image, SGfxImageFileDesc& desc);
// Reads the file and shapes it: colour key, size (with the filter), format, then the mip chain. A 2D
// load of a volume file is refused (InvalidData); NotAvailable for a format levels cannot hold.
EGfxResult GfxLoadImage(std::span<const uint8_t> bytes, const SGfxImageLoadOptions& options, SGfxImage& image,
                        SGfxImageFileDesc& desc);
// Encodes slice 0 of a level of any format as a PNG file: texels turned into RGBA bytes, rows as stored.
// effort: the deflate effort, 1 (fastest, for screenshots) to 9.
EGfxResult GfxWritePng(const SGfxImageLevel& level, EGfxFormat format, std::vector<uint8_t>& file, int effort = 8);
