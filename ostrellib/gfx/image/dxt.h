// The DXT1/3/5 block codec: one 4 x 4 block of 8 (DXT1) or 16 bytes to and from sixteen 0xAARRGGBB
// texels, row by row. Decoding follows the formats as Direct3D defines them: DXT1 with its
// three-colour mode (colour 0 not above colour 1: the midpoint and transparent black), DXT3 and DXT5
// with their colour half always in four-colour mode. Encoding goes through stb_dxt.
#pragma once

#include "gfx/gfxtypes.h"

#include <cstdint>

// Decodes one block of DXT1, DXT3 or DXT5; other formats leave the texels untouched.
void GfxDecodeDxtBlock(EGfxFormat format, const uint8_t* block, uint32_t texels[16]);
// Encodes sixteen texels as one block of DXT1 (texels with alpha below 128 become transparent black),
// DXT3 (alpha kept in four bits) or DXT5.
void GfxEncodeDxtBlock(EGfxFormat format, const uint32_t texels[16], uint8_t* block);
