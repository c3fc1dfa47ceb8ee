// Operations on CPU images between reading a file and making a texture: colour keys, fitting the
// image to a texture's size (padding or stretching, as texture files get power-of-two sizes) and
// completing the chain of mip levels.
#pragma once

#include "gfx/gfxtypes.h"

#include <cstdint>

struct SGfxImage;
struct SGfxPixels;

// How texels are placed into another size. None: the image at the top-left, the rest transparent
// black (cut when smaller); Point: the nearest texel; the others stretch through stb_image_resize's
// filters. For mip levels, Point takes each box's first texel and every other filter its mean.
enum class EGfxImageFilter { Default, None, Point, Linear, Triangle, Box };

// The smallest power of two not below value; 1 for 0 and below.
int GfxNextPowerOfTwo(int value);
// Texels equal to the key (as 0xAARRGGBB) become transparent black; a key of 0 does nothing.
void GfxApplyColourKey(SGfxPixels& pixels, uint32_t key);
// The texels placed into the new size by the filter. Slices of a volume are padded (None) or picked
// nearest in depth (the others).
SGfxPixels GfxResizePixels(const SGfxPixels& pixels, int width, int height, int depth, EGfxImageFilter filter);
// The next mip level down: half the size (at least 1), each texel the mean of its 2 x 2 (x 2) box
// above, rounded (Point: the box's first texel).
SGfxPixels GfxNextMipLevel(const SGfxPixels& pixels, EGfxImageFilter filter);
// Level 0 brought to the new size in the image's own format; the other levels are dropped. With
// filter None a DXT image keeps the file's blocks: new blocks are transparent black, and only blocks
// the image's edge cuts through are encoded again. The size must be allowed (GfxImageSizeAllowed).
void GfxResizeImage(SGfxImage& image, int width, int height, int depth, EGfxImageFilter filter);
// Brings the chain to levelCount levels (0 or more than a full chain: a full chain down to 1 x 1):
// extra levels are dropped, missing ones generated from the last level present by the mip filter and
// encoded in the image's format (DXT through stb_dxt); the levels present stay as they are.
void GfxCompleteMipChain(SGfxImage& image, int levelCount, EGfxImageFilter mipFilter);
