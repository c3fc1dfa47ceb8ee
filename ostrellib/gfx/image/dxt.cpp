// DXT block decoding and encoding.
#include "gfx/image/dxt.h"

#include "gfx/image/stbcodec.h"

#include <algorithm>

namespace {

uint32_t ReadU16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

uint32_t ReadU32(const uint8_t* bytes) { return ReadU16(bytes) | (ReadU16(bytes + 2) << 16); }

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// The palettes are computed as OpenGL's software rasteriser decodes S3TC, so that texels decoded here equal
// those the GL device samples from the same blocks: channels widened by bit replication, the thirds and
// sevenths as a + (b - a) x floor(255 k / n) / 256 rounded down, the half of the three-colour mode rounded up.

// A 5:6:5 colour as opaque 0xAARRGGBB, each channel widened to 8 bits by replicating its high bits.
uint32_t Expand565(uint32_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return Argb(255, r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

// a + (b - a) x weight / 256 per 8-bit value, rounded down.
uint32_t Lerp(uint32_t a, uint32_t b, int weight) {
    const int delta = (static_cast<int>(b) - static_cast<int>(a)) * weight;
    return static_cast<uint32_t>(static_cast<int>(a) + (delta >= 0 ? delta / 256 : -((-delta + 255) / 256)));
}

// The colour k / n of the way from a to b per channel; alpha opaque.
uint32_t Blend(uint32_t a, uint32_t b, int k, int n) {
    uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = Channel(a, shift), cb = Channel(b, shift);
        const uint32_t mixed = n == 2 ? (ca + cb + 1) / 2 : Lerp(ca, cb, 255 * k / n);
        result |= mixed << shift;
    }
    return result;
}

// The colour half of a block: 2 colours of 5:6:5, then 2 bits a texel.
void DecodeColours(const uint8_t* block, bool allowThreeColours, uint32_t texels[16]) {
    uint32_t c0 = ReadU16(block), c1 = ReadU16(block + 2), indices = ReadU32(block + 4);
    uint32_t palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
    if (c0 > c1 || !allowThreeColours) {
        palette[2] = Blend(palette[0], palette[1], 1, 3);
        palette[3] = Blend(palette[0], palette[1], 2, 3);
    } else {
        palette[2] = Blend(palette[0], palette[1], 1, 2);
        palette[3] = 0;  // transparent black
    }
    for (int i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& texel, uint32_t alpha) { texel = (texel & 0x00FFFFFF) | (alpha << 24); }

// DXT3: sixteen 4-bit alphas, texel i in nibble i (the even one in a byte's low four bits).
void DecodeExplicitAlpha(const uint8_t* block, uint32_t texels[16]) {
    for (int i = 0; i < 16; ++i) SetAlpha(texels[i], ((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
}

// DXT5: two alphas, then 3 bits a texel choosing one of eight interpolated values.
void DecodeInterpolatedAlpha(const uint8_t* block, uint32_t texels[16]) {
    uint32_t a0 = block[0], a1 = block[1], palette[8] = {a0, a1};
    if (a0 > a1) {
        for (uint32_t i = 2; i < 8; ++i) palette[i] = Lerp(a0, a1, static_cast<int>(255 * (i - 1) / 7));
    } else {
        for (uint32_t i = 2; i < 6; ++i) palette[i] = Lerp(a0, a1, static_cast<int>(255 * (i - 1) / 5));
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) indices |= uint64_t{block[2 + i]} << (8 * i);
    for (int i = 0; i < 16; ++i) SetAlpha(texels[i], palette[(indices >> (3 * i)) & 7]);
}

void ToRgba(const uint32_t texels[16], uint8_t rgba[64]) {
    for (int i = 0; i < 16; ++i) {
        rgba[4 * i] = Channel(texels[i], 16);
        rgba[4 * i + 1] = Channel(texels[i], 8);
        rgba[4 * i + 2] = Channel(texels[i], 0);
        rgba[4 * i + 3] = Channel(texels[i], 24);
    }
}

int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift));
        sum += d * d;
    }
    return sum;
}

// DXT1 with transparent texels: stb's two colours from the opaque ones, then the three-colour mode
// (colour 0 not above colour 1) with index 3 for every texel whose alpha is below 128.
void EncodeDxt1WithTransparency(const uint32_t texels[16], uint8_t* block) {
    uint32_t opaque[16];
    int count = 0;
    for (int i = 0; i < 16; ++i) {
        if (Channel(texels[i], 24) >= 128) opaque[count++] = texels[i];
    }
    uint32_t c0 = 0, c1 = 0;
    if (count > 0) {
        for (int i = count; i < 16; ++i) opaque[i] = opaque[i % count];
        uint8_t rgba[64], colours[8];
        ToRgba(opaque, rgba);
        GfxStbCompressDxtBlock(colours, rgba, false);
        c0 = std::min(ReadU16(colours), ReadU16(colours + 2));
        c1 = std::max(ReadU16(colours), ReadU16(colours + 2));
    }
    uint32_t palette[3] = {Expand565(c0), Expand565(c1), Blend(Expand565(c0), Expand565(c1), 1, 2)};
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t index = 3;
        if (Channel(texels[i], 24) >= 128) {
            index = 0;
            for (uint32_t p = 1; p < 3; ++p) {
                if (Distance(texels[i], palette[p]) < Distance(texels[i], palette[index])) index = p;
            }
        }
        indices |= index << (2 * i);
    }
    const uint32_t words[2] = {c0 | (c1 << 16), indices};
    for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
}

}  // namespace

void GfxDecodeDxtBlock(EGfxFormat format, const uint8_t* block, uint32_t texels[16]) {
    switch (format) {
        case EGfxFormat::DXT1: DecodeColours(block, true, texels); break;
        case EGfxFormat::DXT3:
            DecodeColours(block + 8, false, texels);
            DecodeExplicitAlpha(block, texels);
            break;
        case EGfxFormat::DXT5:
            DecodeColours(block + 8, false, texels);
            DecodeInterpolatedAlpha(block, texels);
            break;
        default: break;
    }
}

void GfxEncodeDxtBlock(EGfxFormat format, const uint32_t texels[16], uint8_t* block) {
    uint8_t rgba[64];
    ToRgba(texels, rgba);
    switch (format) {
        case EGfxFormat::DXT1:
            if (std::any_of(texels, texels + 16, [](uint32_t t) { return Channel(t, 24) < 128; })) {
                EncodeDxt1WithTransparency(texels, block);
            } else {
                GfxStbCompressDxtBlock(block, rgba, false);
            }
            break;
        case EGfxFormat::DXT3:
            for (int i = 0; i < 8; ++i) {
                uint32_t even = (rgba[8 * i + 3] * 15 + 127) / 255, odd = (rgba[8 * i + 7] * 15 + 127) / 255;
                block[i] = static_cast<uint8_t>(even | (odd << 4));
            }
            GfxStbCompressDxtBlock(block + 8, rgba, false);
            break;
        case EGfxFormat::DXT5: GfxStbCompressDxtBlock(block, rgba, true); break;
        default: break;
    }
}
