// Colour keys, padding, stretching and mip chains.
#include "gfx/image/imageops.h"

#include "gfx/image/dxt.h"
#include "gfx/image/image.h"
#include "gfx/image/stbcodec.h"

#include <algorithm>
#include <cstring>

namespace {

// Texel index (in the old size) that new index i maps to when size changes from from to to.
int Nearest(int i, int from, int to) { return static_cast<int>((int64_t{2 * i + 1} * from) / (2 * int64_t{to})); }

// Every texel starts as 0, transparent black, which GfxResizePixels relies on for the area that
// filter None does not cover. The cast comes first so that the product is computed as size_t, not
// int.
SGfxPixels Blank(int width, int height, int depth) {
    SGfxPixels pixels{width, height, depth, {}};
    pixels.argb.assign(static_cast<size_t>(width) * height * depth, 0);
    return pixels;
}

// One slice stretched through stb_image_resize.
void StretchSlice(const SGfxPixels& source, int sourceZ, SGfxPixels& target, int targetZ) {
    // The 32-bit texels are handed over as plain bytes. Their channel order in memory does not
    // matter, since all four channels are filtered alike and come back in the same positions.
    const auto* from =
        reinterpret_cast<const uint8_t*>(&source.argb[static_cast<size_t>(sourceZ) * source.width * source.height]);
    auto* to = reinterpret_cast<uint8_t*>(&target.argb[static_cast<size_t>(targetZ) * target.width * target.height]);
    GfxStbResize(from, source.width, source.height, to, target.width, target.height);
}

// Pads a DXT level 0 with transparent black blocks, keeping every block of the image; the blocks the
// image's right or bottom edge cuts through get their outside texels cleared and are encoded again.
void PadBlocks(SGfxImage& image, int width, int height) {
    // A reference into image.levels, valid only until the assign at the end of this method; the
    // padded level is therefore built apart.
    const SGfxImageLevel& old = image.levels[0];
    SGfxImageLevel level = GfxMakeImageLevel(image.format, width, height, old.depth);
    int blockBytes = GfxFormatBlockBytes(image.format);
    uint32_t clear[16] = {};
    uint8_t transparent[16];
    GfxEncodeDxtBlock(image.format, clear, transparent);
    // One encoded block of 16 zero texels is stamped over the whole level, so the copying below
    // only has to deal with the old image's blocks.
    for (size_t at = 0; at < level.data.size(); at += blockBytes) std::memcpy(&level.data[at], transparent, blockBytes);
    // Rounds up to whole blocks: a width of 10 takes 3 columns, the last one half used.
    int oldRows = (old.height + 3) / 4, oldColumns = (old.width + 3) / 4;
    for (int z = 0; z < old.depth; ++z) {
        for (int row = 0; row < oldRows; ++row) {
            const uint8_t* from =
                &old.data[static_cast<size_t>(z) * old.slicePitch + static_cast<size_t>(row) * old.rowPitch];
            uint8_t* to =
                &level.data[static_cast<size_t>(z) * level.slicePitch + static_cast<size_t>(row) * level.rowPitch];
            // Copies a full old row of blocks, which fits only because GfxResizeImage comes here
            // with a new size no smaller than the old.
            std::memcpy(to, from, old.rowPitch);
            for (int column = 0; column < oldColumns; ++column) {
                // An edge block matters only if the image grows on that side. Going from width 10
                // to 16, column 2 covers texels 8 to 11, and 10 and 11, once outside the image,
                // become visible; they are cleared below. If the width stays 10 they remain
                // outside, and the block keeps its original bytes.
                bool cutRight = column == oldColumns - 1 && old.width % 4 != 0 && width > old.width;
                bool cutBottom = row == oldRows - 1 && old.height % 4 != 0 && height > old.height;
                if (!cutRight && !cutBottom) continue;
                uint8_t* block = to + static_cast<size_t>(column) * blockBytes;
                uint32_t texels[16];
                GfxDecodeDxtBlock(image.format, block, texels);
                for (int i = 0; i < 16; ++i) {
                    if (column * 4 + i % 4 >= old.width || row * 4 + i / 4 >= old.height) texels[i] = 0;
                }
                GfxEncodeDxtBlock(image.format, texels, block);
            }
        }
    }
    image.levels.assign(1, std::move(level));
}

}  // namespace

int GfxNextPowerOfTwo(int value) {
    // Starting at 1 makes 0 and negative values give 1, and the cap at 1 << 30 keeps the shift
    // within int. 256 stays 256, 257 gives 512.
    int power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

void GfxApplyColourKey(SGfxPixels& pixels, uint32_t key) {
    if (key == 0) return;
    // The comparison covers all 32 bits, alpha included: a key of 0xFFFF00FF leaves a texel of
    // 0x80FF00FF alone.
    std::replace(pixels.argb.begin(), pixels.argb.end(), key, 0u);
}

SGfxPixels GfxResizePixels(const SGfxPixels& pixels, int width, int height, int depth, EGfxImageFilter filter) {
    SGfxPixels result = Blank(width, height, depth);
    if (filter == EGfxImageFilter::None) {
        // The smaller of both sizes bounds each loop, so a smaller target cuts the image and a
        // larger one keeps its blank border.
        for (int z = 0; z < std::min(depth, pixels.depth); ++z) {
            for (int y = 0; y < std::min(height, pixels.height); ++y) {
                for (int x = 0; x < std::min(width, pixels.width); ++x) result.At(x, y, z) = pixels.At(x, y, z);
            }
        }
        return result;
    }
    for (int z = 0; z < depth; ++z) {
        // Slices are picked by their centres and never blended, whatever the filter: from depth 2
        // to 4, z = 1 gives 3 * 2 / 8 = 0 and z = 2 gives 5 * 2 / 8 = 1.
        int sourceZ = Nearest(z, pixels.depth, depth);
        // Default, Linear, Triangle and Box all take this same path; the choice among them is not
        // passed on to the stretch.
        if (filter != EGfxImageFilter::Point) {
            StretchSlice(pixels, sourceZ, result, z);
            continue;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                result.At(x, y, z) =
                    pixels.At(Nearest(x, pixels.width, width), Nearest(y, pixels.height, height), sourceZ);
            }
        }
    }
    return result;
}

SGfxPixels GfxNextMipLevel(const SGfxPixels& pixels, EGfxImageFilter filter) {
    SGfxPixels next =
        Blank(std::max(1, pixels.width / 2), std::max(1, pixels.height / 2), std::max(1, pixels.depth / 2));
    for (int z = 0; z < next.depth; ++z) {
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                if (filter == EGfxImageFilter::Point) {
                    next.At(x, y, z) = pixels.At(2 * x % pixels.width, 2 * y % pixels.height, 2 * z % pixels.depth);
                    continue;
                }
                uint32_t sums[4] = {}, count = 0;
                // The bounds clip the box where a dimension is already 1: a 4 x 1 level averages
                // two texels per box, not four. At least one texel is always counted, so the
                // division below never meets a zero count.
                for (int sz = 2 * z; sz < std::min(2 * z + 2, pixels.depth); ++sz) {
                    for (int sy = 2 * y; sy < std::min(2 * y + 2, pixels.height); ++sy) {
                        for (int sx = 2 * x; sx < std::min(2 * x + 2, pixels.width); ++sx) {
                            uint32_t texel = pixels.At(sx, sy, sz);
                            for (int c = 0; c < 4; ++c) sums[c] += (texel >> (8 * c)) & 0xFF;
                            ++count;
                        }
                    }
                }
                uint32_t mean = 0;
                // Adding half the count rounds to nearest: channel values 0, 0, 1, 1 give (2 + 2)
                // / 4 = 1, where plain division would give 0 and darken the chain level by level.
                // Alpha is averaged like the colours and does not weight them.
                for (int c = 0; c < 4; ++c) mean |= ((sums[c] + count / 2) / count) << (8 * c);
                next.At(x, y, z) = mean;
            }
        }
    }
    return next;
}

void GfxResizeImage(SGfxImage& image, int width, int height, int depth, EGfxImageFilter filter) {
    if (image.levels.empty()) return;
    const SGfxImageLevel& top = image.levels[0];
    // A level whose bytes do not fill its size is left alone, as decoding or copying its blocks
    // relies on them being there.
    if (!GfxLevelIsWhole(top, image.format)) return;
    if (top.width == width && top.height == height && top.depth == depth) {
        image.levels.resize(1);
        return;
    }
    // Padding by blocks spares the image a second lossy compression. It needs an equal depth and
    // no shrinking side, as PadBlocks copies every old slice and row whole; other cases are
    // decoded and encoded anew.
    if (filter == EGfxImageFilter::None && GfxFormatIsCompressed(image.format) && depth == top.depth &&
        width >= top.width && height >= top.height) {
        PadBlocks(image, width, height);
        return;
    }
    SGfxPixels pixels = GfxDecodeLevel(top, image.format);
    image.levels.assign(1, GfxEncodeLevel(GfxResizePixels(pixels, width, height, depth, filter), image.format));
}

void GfxCompleteMipChain(SGfxImage& image, int levelCount, EGfxImageFilter mipFilter) {
    if (image.levels.empty()) return;
    int full = GfxFullMipCount(image.GetWidth(), image.GetHeight(), image.GetDepth());
    // For a 256 x 64 image, asking for 0 or for 12 levels both give the full 9, from 256 down to
    // 1.
    size_t wanted = static_cast<size_t>(levelCount <= 0 || levelCount > full ? full : levelCount);
    if (image.levels.size() >= wanted) {
        image.levels.resize(wanted);
        return;
    }
    SGfxPixels pixels = GfxDecodeLevel(image.levels.back(), image.format);
    if (pixels.argb.empty()) return;  // the level's bytes do not fill its size
    while (image.levels.size() < wanted) {
        // Each level is made from the uncompressed texels of the one before, not from its encoded
        // form, so DXT losses do not build up down the chain.
        pixels = GfxNextMipLevel(pixels, mipFilter);
        image.levels.push_back(GfxEncodeLevel(pixels, image.format));
    }
}
