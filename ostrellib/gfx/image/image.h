// CPU images of the graphics layer: the mip levels of one texture in one format, as image files give
// them and textures keep them, with bounds-checked texel reading and conversion between formats.
//
// A level holds its slices one after another, each top row first; texel (0, 0) is the image's top-left
// whatever the file's origin. Uncompressed texels are little-endian words laid out by the format's
// masks (A8R8G8B8 is the bytes blue, green, red, alpha); DXT levels hold 4 x 4 blocks, a row of blocks
// after another, exactly as a DDS file stores them. Decoded texels are SGfxPixels, one 0xAARRGGBB word
// per texel.
#pragma once

#include "gfx/gfxtypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest image the layer makes or accepts from a file: sides up to 16384 texels and at most 16 Mi
// texels (4096 x 4096) in level 0, all slices of a volume together. Checked before any memory is sized.
inline constexpr int GfxMaxImageSide = 16384;
inline constexpr int64_t GfxMaxImageTexels = int64_t{1} << 24;

struct SGfxImageLevel {
    int width = 0;
    int height = 0;
    int depth = 1;
    int rowPitch = 0;    // bytes of a row of texels, or of a row of blocks for DXT formats
    int slicePitch = 0;  // bytes of one slice
    std::vector<uint8_t> data;
};

struct SGfxImage {
    EGfxFormat format = EGfxFormat::Unknown;
    bool volume = false;
    std::vector<SGfxImageLevel> levels;

    int GetWidth() const { return levels.empty() ? 0 : levels[0].width; }
    int GetHeight() const { return levels.empty() ? 0 : levels[0].height; }
    int GetDepth() const { return levels.empty() ? 0 : levels[0].depth; }
};

// Decoded texels: 0xAARRGGBB words, slice after slice, top row first.
struct SGfxPixels {
    int width = 0;
    int height = 0;
    int depth = 1;
    std::vector<uint32_t> argb;

    uint32_t& At(int x, int y, int z = 0) { return argb[(static_cast<size_t>(z) * height + y) * width + x]; }
    uint32_t At(int x, int y, int z = 0) const { return argb[(static_cast<size_t>(z) * height + y) * width + x]; }
};

// An uncompressed format described by its bit count and channel masks, as DDS files describe them. A
// luminance format keeps its value in the red mask.
struct SGfxMaskFormat {
    EGfxFormat format;
    int bitCount;
    uint32_t redMask, greenMask, blueMask, alphaMask;
    bool luminance;
};

// The masks of an uncompressed format the layer decodes and encodes; null for the others.
const SGfxMaskFormat* GfxFindMaskFormat(EGfxFormat format);
// Every format with masks, in the table's order (for matching a file's pixel format).
const std::vector<SGfxMaskFormat>& GfxMaskFormats();
// One texel of a mask format (its bytes read as a little-endian word) as 0xAARRGGBB; channels of any
// width scale to 8 bits rounded; no alpha mask reads as opaque; a luminance value fills red, green and
// blue; a format with only an alpha mask reads black.
uint32_t GfxUnpackTexel(uint32_t raw, const SGfxMaskFormat& mask);
uint32_t GfxPackTexel(uint32_t argb, const SGfxMaskFormat& mask);

// True for the formats levels can hold: those with masks and DXT1/3/5.
bool GfxIsImageFormat(EGfxFormat format);
// Whether a level of this size may be made: sides from 1 to GfxMaxImageSide, texels within the limit.
bool GfxImageSizeAllowed(int64_t width, int64_t height, int64_t depth);
// The number of levels of a full chain down to 1 x 1 x 1.
int GfxFullMipCount(int width, int height, int depth);
// Bytes of one slice of a level of the format; 0 for a format levels cannot hold.
int64_t GfxImageSliceBytes(EGfxFormat format, int width, int height);
// Whether the level's sizes, pitches and bytes agree for the format (tight rows, no padding).
bool GfxLevelIsWhole(const SGfxImageLevel& level, EGfxFormat format);
// A zero-filled level (sizes within the limits, format one levels can hold).
SGfxImageLevel GfxMakeImageLevel(EGfxFormat format, int width, int height, int depth);

// The texel (x, y) of slice z as 0xAARRGGBB: false (and 0) outside the level or when the level's bytes
// are shorter than its size says.
bool GfxReadTexel(const SGfxImageLevel& level, EGfxFormat format, int x, int y, int z, uint32_t& argb);
// The alpha of that texel scaled to 0..255; 0 outside the level.
uint8_t GfxReadAlpha(const SGfxImageLevel& level, EGfxFormat format, int x, int y, int z = 0);

// The whole level decoded.
SGfxPixels GfxDecodeLevel(const SGfxImageLevel& level, EGfxFormat format);
// Texels encoded as a level of the format (DXT through stb_dxt); an empty level when the format is
// not one levels hold or the texels do not fill their size.
SGfxImageLevel GfxEncodeLevel(const SGfxPixels& pixels, EGfxFormat format);
// Every level converted to the target format (decoded, then encoded). NotAvailable for a format the
// layer cannot hold; the same format copies.
EGfxResult GfxConvertImage(const SGfxImage& source, EGfxFormat target, SGfxImage& result);
