// Image levels: sizes, the mask table, texel reading and conversion between formats.
#include "gfx/image/image.h"

#include "gfx/image/dxt.h"

#include <algorithm>
#include <bit>

namespace {

// Every uncompressed format the layer holds, with the masks DDS files give it.
const std::vector<SGfxMaskFormat> MaskFormats = {
    {EGfxFormat::A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, false},
    {EGfxFormat::X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false},
    {EGfxFormat::R8G8B8, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false},
    {EGfxFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0, false},
    {EGfxFormat::X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0, false},
    {EGfxFormat::A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, false},
    {EGfxFormat::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, false},
    {EGfxFormat::X4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0, false},
    {EGfxFormat::L8, 8, 0xFF, 0, 0, 0, true},
    {EGfxFormat::A8, 8, 0, 0, 0, 0xFF, false},
    {EGfxFormat::A8L8, 16, 0x00FF, 0, 0, 0xFF00, true},
};

// The channel under the mask scaled to 0..255, rounded; 0 for an empty mask.
uint32_t Extract(uint32_t raw, uint32_t mask) {
    // An empty mask must leave here: its trailing-zero count is 32, an undefined shift for a
    // 32-bit word, and the division below would be by zero.
    if (mask == 0) return 0;
    uint32_t shift = std::countr_zero(mask), maximum = mask >> shift;
    // The value is 64 bits wide because a wide mask times 255 would overflow 32 bits. Adding half
    // the maximum rounds to nearest: 16 under a 5-bit mask gives (16 * 255 + 15) / 31 = 132.
    uint64_t value = (raw & mask) >> shift;
    return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
}

// The inverse of Extract for an 8-bit value, also rounded to nearest: 132 under a 5-bit mask gives
// (132 * 31 + 127) / 255 = 16 again. The value must not exceed 255, or it would no longer fit the
// mask's range.
uint32_t Insert(uint32_t value8, uint32_t mask) {
    if (mask == 0) return 0;
    uint32_t shift = std::countr_zero(mask), maximum = mask >> shift;
    uint64_t value = (uint64_t{value8} * maximum + 127) / 255;
    return static_cast<uint32_t>(value << shift) & mask;
}

// Builds the word byte by byte, so neither the pointer's alignment nor the machine's byte order
// matters. The count may be at most 4.
uint32_t ReadLittleEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    return value;
}

// Stores the low bytes of the value, lowest first; with a count of 2 or 3 the bits above are
// dropped.
void WriteLittleEndian(uint8_t* bytes, int count, uint32_t value) {
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The pointer leads into the constant table, so it stays valid after the call and must not be
// freed.
const SGfxMaskFormat* GfxFindMaskFormat(EGfxFormat format) {
    auto found = std::find_if(MaskFormats.begin(), MaskFormats.end(),
                              [format](const SGfxMaskFormat& mask) { return mask.format == format; });
    return found == MaskFormats.end() ? nullptr : &*found;
}

const std::vector<SGfxMaskFormat>& GfxMaskFormats() { return MaskFormats; }

// Empty colour masks extract as 0, which is how an A8 texel of 0x80 becomes 0x80000000.
uint32_t GfxUnpackTexel(uint32_t raw, const SGfxMaskFormat& mask) {
    uint32_t alpha = mask.alphaMask ? Extract(raw, mask.alphaMask) : 255;
    if (mask.luminance) {
        uint32_t l = Extract(raw, mask.redMask);
        return (alpha << 24) | (l << 16) | (l << 8) | l;
    }
    return (alpha << 24) | (Extract(raw, mask.redMask) << 16) | (Extract(raw, mask.greenMask) << 8) |
           Extract(raw, mask.blueMask);
}

uint32_t GfxPackTexel(uint32_t argb, const SGfxMaskFormat& mask) {
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t raw = Insert(a, mask.alphaMask);
    if (mask.alphaMask == 0) {
        // The unused bits of an X format are ones, so a caller reading them as alpha finds it opaque.
        uint32_t used = mask.redMask | mask.greenMask | mask.blueMask;
        // Starts from all bits of the texel and clears those the colours use: X1R5G5B5 begins as
        // 0x8000, while R5G6B5 has no spare bits and begins as 0. The 32-bit case is separate
        // because shifting a 32-bit one by 32 is undefined.
        raw = (mask.bitCount == 32 ? 0xFFFFFFFFu : (1u << mask.bitCount) - 1) & ~used;
    }
    // The weights add up to 10000 and 5000 rounds, so a grey texel keeps its exact value and pure
    // green 255 becomes 182.
    if (mask.luminance) return raw | Insert((r * 2126 + g * 7152 + b * 722 + 5000) / 10000, mask.redMask);
    return raw | Insert(r, mask.redMask) | Insert(g, mask.greenMask) | Insert(b, mask.blueMask);
}

bool GfxIsImageFormat(EGfxFormat format) {
    return GfxFormatIsCompressed(format) || GfxFindMaskFormat(format) != nullptr;
}

bool GfxImageSizeAllowed(int64_t width, int64_t height, int64_t depth) {
    if (width < 1 || height < 1 || depth < 1) return false;
    // Limiting each side first keeps the product below at 2^42 or less, well inside 64 bits. A
    // 16384 x 1024 image just passes the texel limit; one more row fails it.
    if (width > GfxMaxImageSide || height > GfxMaxImageSide || depth > GfxMaxImageSide) return false;
    return width * height * depth <= GfxMaxImageTexels;
}

int GfxFullMipCount(int width, int height, int depth) {
    // The 1 in the list makes zero or negative sizes count as a single level.
    int largest = std::max({width, height, depth, 1});
    // Each level halves the largest side, rounding down, so the count is that side's bit width:
    // 256 gives 9 levels, and 5 gives 3 (5, 2, 1).
    return std::bit_width(static_cast<unsigned>(largest));
}

int64_t GfxImageSliceBytes(EGfxFormat format, int width, int height) {
    if (GfxFormatIsCompressed(format)) {
        // Partial blocks count as whole ones: a 5 x 5 DXT1 slice takes 2 x 2 blocks of 8 bytes, 32
        // in all. With a height of 1 the result is one row of blocks, which the callers use as the
        // row pitch.
        return int64_t{(width + 3) / 4} * ((height + 3) / 4) * GfxFormatBlockBytes(format);
    }
    const SGfxMaskFormat* mask = GfxFindMaskFormat(format);
    return mask ? int64_t{width} * height * (mask->bitCount / 8) : 0;
}

// The decoders here rely on this check before they index the bytes. A slice size of 0 also rejects
// formats levels cannot hold, so after it an uncompressed format is sure to have a mask entry.
// Extra bytes at the end of the data are accepted.
bool GfxLevelIsWhole(const SGfxImageLevel& level, EGfxFormat format) {
    if (level.width < 1 || level.height < 1 || level.depth < 1) return false;
    int64_t slice = GfxImageSliceBytes(format, level.width, level.height);
    return slice > 0 && level.slicePitch == slice && level.rowPitch == GfxImageSliceBytes(format, level.width, 1) &&
           static_cast<int64_t>(level.data.size()) >= slice * level.depth;
}

SGfxImageLevel GfxMakeImageLevel(EGfxFormat format, int width, int height, int depth) {
    SGfxImageLevel level;
    level.width = width;
    level.height = height;
    level.depth = depth;
    level.rowPitch = static_cast<int>(GfxImageSliceBytes(format, width, std::min(height, 1)));
    // Nothing is checked here: the cast to int holds because sizes within the limits need at most
    // 2^24 texels of 4 bytes per slice.
    level.slicePitch = static_cast<int>(GfxImageSliceBytes(format, width, height));
    level.data.assign(static_cast<size_t>(level.slicePitch) * depth, 0);
    return level;
}

// The result is zeroed first so that every failing path leaves 0. Each call checks the level anew
// and, for DXT, decodes a whole block for one texel; GfxDecodeLevel does both once per level or
// block and suits full scans better.
bool GfxReadTexel(const SGfxImageLevel& level, EGfxFormat format, int x, int y, int z, uint32_t& argb) {
    argb = 0;
    if (x < 0 || y < 0 || z < 0 || x >= level.width || y >= level.height || z >= level.depth) return false;
    if (!GfxLevelIsWhole(level, format)) return false;
    const uint8_t* slice = level.data.data() + static_cast<size_t>(level.slicePitch) * z;
    if (GfxFormatIsCompressed(format)) {
        uint32_t texels[16];
        // The row pitch spans a row of blocks here, hence y / 4. Texel (5, 6) lies in block (1, 1)
        // at index 2 * 4 + 1 = 9.
        const uint8_t* block = slice + static_cast<size_t>(y / 4) * level.rowPitch +
                               static_cast<size_t>(x / 4) * GfxFormatBlockBytes(format);
        GfxDecodeDxtBlock(format, block, texels);
        argb = texels[(y % 4) * 4 + x % 4];
        return true;
    }
    const SGfxMaskFormat* mask = GfxFindMaskFormat(format);
    int bytes = mask->bitCount / 8;
    argb = GfxUnpackTexel(ReadLittleEndian(slice + static_cast<size_t>(y) * level.rowPitch + x * bytes, bytes), *mask);
    return true;
}

uint8_t GfxReadAlpha(const SGfxImageLevel& level, EGfxFormat format, int x, int y, int z) {
    uint32_t argb = 0;
    // The return value can be ignored because a failed read leaves 0. Inside the level, a format
    // without alpha gives 255.
    GfxReadTexel(level, format, x, y, z, argb);
    return static_cast<uint8_t>(argb >> 24);
}

SGfxPixels GfxDecodeLevel(const SGfxImageLevel& level, EGfxFormat format) {
    SGfxPixels pixels;
    // A level that fails the check gives pixels of width 0, which GfxEncodeLevel in turn answers
    // with an empty level.
    if (!GfxLevelIsWhole(level, format)) return pixels;
    pixels.width = level.width;
    pixels.height = level.height;
    pixels.depth = level.depth;
    pixels.argb.assign(static_cast<size_t>(level.width) * level.height * level.depth, 0);
    for (int z = 0; z < level.depth; ++z) {
        const uint8_t* slice = level.data.data() + static_cast<size_t>(level.slicePitch) * z;
        if (GfxFormatIsCompressed(format)) {
            int blockBytes = GfxFormatBlockBytes(format);
            for (int by = 0; by < level.height; by += 4) {
                for (int bx = 0; bx < level.width; bx += 4) {
                    uint32_t texels[16];
                    GfxDecodeDxtBlock(
                        format, slice + static_cast<size_t>(by / 4) * level.rowPitch + (bx / 4) * blockBytes, texels);
                    // Blocks at the right and bottom edges may reach past the level, so only the
                    // texels inside are copied: at width 5 the second block supplies just its
                    // first column.
                    for (int y = by; y < std::min(by + 4, level.height); ++y) {
                        for (int x = bx; x < std::min(bx + 4, level.width); ++x) {
                            pixels.At(x, y, z) = texels[(y - by) * 4 + (x - bx)];
                        }
                    }
                }
            }
            continue;
        }
        const SGfxMaskFormat* mask = GfxFindMaskFormat(format);
        int bytes = mask->bitCount / 8;
        for (int y = 0; y < level.height; ++y) {
            const uint8_t* row = slice + static_cast<size_t>(y) * level.rowPitch;
            for (int x = 0; x < level.width; ++x) {
                pixels.At(x, y, z) = GfxUnpackTexel(ReadLittleEndian(row + x * bytes, bytes), *mask);
            }
        }
    }
    return pixels;
}

SGfxImageLevel GfxEncodeLevel(const SGfxPixels& pixels, EGfxFormat format) {
    // The count must match exactly, since At does no bounds checking of its own.
    bool whole = pixels.width > 0 && pixels.height > 0 && pixels.depth > 0 &&
                 pixels.argb.size() == static_cast<size_t>(pixels.width) * pixels.height * pixels.depth;
    if (!whole || !GfxIsImageFormat(format)) return {};
    SGfxImageLevel level = GfxMakeImageLevel(format, pixels.width, pixels.height, pixels.depth);
    for (int z = 0; z < pixels.depth; ++z) {
        uint8_t* slice = level.data.data() + static_cast<size_t>(level.slicePitch) * z;
        if (GfxFormatIsCompressed(format)) {
            int blockBytes = GfxFormatBlockBytes(format);
            for (int by = 0; by < pixels.height; by += 4) {
                for (int bx = 0; bx < pixels.width; bx += 4) {
                    // Texels past the edge repeat the last row and column, so they pull no colour in.
                    uint32_t texels[16];
                    // Texel i is column i % 4 of row i / 4. At width 5, the block starting at
                    // column 4 reads column 4 four times.
                    for (int i = 0; i < 16; ++i) {
                        texels[i] = pixels.At(std::min(bx + i % 4, pixels.width - 1),
                                              std::min(by + i / 4, pixels.height - 1), z);
                    }
                    GfxEncodeDxtBlock(format, texels,
                                      slice + static_cast<size_t>(by / 4) * level.rowPitch + (bx / 4) * blockBytes);
                }
            }
            continue;
        }
        const SGfxMaskFormat* mask = GfxFindMaskFormat(format);
        int bytes = mask->bitCount / 8;
        for (int y = 0; y < pixels.height; ++y) {
            uint8_t* row = slice + static_cast<size_t>(y) * level.rowPitch;
            for (int x = 0; x < pixels.width; ++x)
                WriteLittleEndian(row + x * bytes, bytes, GfxPackTexel(pixels.At(x, y, z), *mask));
        }
    }
    return level;
}

EGfxResult GfxConvertImage(const SGfxImage& source, EGfxFormat target, SGfxImage& result) {
    if (!GfxIsImageFormat(target) || !GfxIsImageFormat(source.format)) return EGfxResult::NotAvailable;
    // Built aside and moved out only at the end, so a failure leaves the result as it was, and the
    // source and result may be the same image.
    SGfxImage converted;
    converted.format = target;
    converted.volume = source.volume;
    for (const SGfxImageLevel& level : source.levels) {
        // Checked even when the format stays the same, so a broken level is never copied. It also
        // ensures that the decode and encode below yield a filled level.
        if (!GfxLevelIsWhole(level, source.format)) return EGfxResult::InvalidData;
        // Copying a level already in the target format spares DXT data a second lossy compression.
        converted.levels.push_back(
            target == source.format ? level : GfxEncodeLevel(GfxDecodeLevel(level, source.format), target));
    }
    result = std::move(converted);
    return EGfxResult::Ok;
}
