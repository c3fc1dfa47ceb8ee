// The DDS reader and writer.
#include "gfx/image/dds.h"

#include "gfx/image/image.h"
#include "log/logstream.h"

#include <cstring>
#include <string>

namespace {

// The texels of the first level start at byte 128.
constexpr size_t HeaderBytes = 4 + 124;  // the magic, then the header

// Header fields, as offsets from the start of the file.
constexpr size_t HeaderSizeAt = 4, FlagsAt = 8, HeightAt = 12, WidthAt = 16, PitchAt = 20, DepthAt = 24,
                 MipCountAt = 28, FormatSizeAt = 76, FormatFlagsAt = 80, FourCcAt = 84, BitCountAt = 88, RedMaskAt = 92,
                 GreenMaskAt = 96, BlueMaskAt = 100, AlphaMaskAt = 104, CapsAt = 108, Caps2At = 112;

constexpr uint32_t FlagCaps = 0x1, FlagHeight = 0x2, FlagWidth = 0x4, FlagPitch = 0x8, FlagPixelFormat = 0x1000,
                   FlagMipCount = 0x20000, FlagLinearSize = 0x80000, FlagDepth = 0x800000;
// PixelAlphaPixels says that colour or luminance texels also carry alpha; PixelAlpha marks texels
// with nothing but alpha.
constexpr uint32_t PixelAlphaPixels = 0x1, PixelAlpha = 0x2, PixelFourCc = 0x4, PixelPalette8 = 0x20, PixelRgb = 0x40,
                   PixelLuminance = 0x20000;
constexpr uint32_t CapsComplex = 0x8, CapsTexture = 0x1000, CapsMipMap = 0x400000;
constexpr uint32_t Caps2CubeMap = 0x200, Caps2Volume = 0x200000;

// The four characters of a code as the header's little-endian word.
constexpr uint32_t FourCc(const char* code) {
    // "DXT1" gives 0x31545844: 'D' (0x44) is the lowest byte and '1' (0x31) the highest. Each byte
    // passes through uint8_t so that a negative char cannot spread its sign over the upper bits.
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// Little-endian on every host. The top byte is widened to unsigned before its shift, since 0x80 or
// more would otherwise reach an int's sign bit. There is no bounds check: the caller makes sure
// that at + 4 bytes exist.
uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// Lowest byte first, the mirror of ReadU32; the vector must already reach past at + 3.
void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// For log messages: bytes outside printable ASCII become '?', so a damaged code cannot put control
// characters into the log.
std::string FourCcText(uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>(code >> (8 * i));
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// Logs the reason and hands the result back, so a caller can refuse in a single return statement.
EGfxResult Refuse(EGfxResult result, const std::string& why) {
    LOG(LOG_OSTREL_ERROR) << "DDS file refused: " << why << std::endl;
    return result;
}

// How the file stores its texels: a DXT format, or a bit count with masks (a format of the table, or
// one described only by its masks, expanded on reading).
struct SFileFormat {
    // Unknown is valid for uncompressed texels that match no table entry; they are then read
    // through the masks alone.
    EGfxFormat stored = EGfxFormat::Unknown;  // what the level bytes in the file are
    SGfxMaskFormat masks{};                   // for uncompressed files
    bool expand = false;                      // texels go through the masks into A8R8G8B8 / X8R8G8B8
};

// Fills format from the header's pixel format block. A character code decides first; otherwise the
// bit count and masks do. For block formats masks stays zeroed and expand false. The caller has
// already checked that the whole header is there.
EGfxResult ReadPixelFormat(std::span<const uint8_t> bytes, SFileFormat& format) {
    uint32_t flags = ReadU32(bytes, FormatFlagsAt);
    if (flags & PixelFourCc) {
        uint32_t code = ReadU32(bytes, FourCcAt);
        for (EGfxFormat blocks : {EGfxFormat::DXT1, EGfxFormat::DXT3, EGfxFormat::DXT5}) {
            if (code == FourCc(GfxFormatName(blocks))) format.stored = blocks;
        }
        // These two match nothing in the loop above and would be refused anyway; the separate test
        // gives a clearer message.
        if (code == FourCc("DXT2") || code == FourCc("DXT4")) {
            return Refuse(EGfxResult::NotAvailable, "premultiplied " + FourCcText(code) + " is not supported");
        }
        if (code == FourCc("DX10")) return Refuse(EGfxResult::NotAvailable, "DX10 headers are not supported");
        if (format.stored == EGfxFormat::Unknown) {
            return Refuse(EGfxResult::NotAvailable, "unknown format code " + FourCcText(code));
        }
        return EGfxResult::Ok;
    }
    if (flags & PixelPalette8) return Refuse(EGfxResult::NotAvailable, "palettes are not supported");
    if (!(flags & (PixelRgb | PixelLuminance | PixelAlpha)))
        return Refuse(EGfxResult::NotAvailable, "unknown pixel format");
    uint32_t bitCount = ReadU32(bytes, BitCountAt);
    // Only whole bytes per texel pass, because the sizes and the texel loop later divide the bit
    // count by 8.
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return Refuse(EGfxResult::InvalidData, "bit count " + std::to_string(bitCount));
    }
    bool luminance = (flags & PixelLuminance) != 0;
    // Either alpha flag makes the alpha mask count. Without one the mask is taken as 0, whatever
    // the header holds, so a 32-bit file then has no alpha.
    bool alpha = (flags & (PixelAlphaPixels | PixelAlpha)) != 0;
    // Luminance files keep their single mask in the red field; green and blue count only for RGB.
    uint32_t red = (flags & (PixelRgb | PixelLuminance)) ? ReadU32(bytes, RedMaskAt) : 0;
    uint32_t green = (flags & PixelRgb) ? ReadU32(bytes, GreenMaskAt) : 0;
    uint32_t blue = (flags & PixelRgb) ? ReadU32(bytes, BlueMaskAt) : 0;
    uint32_t alphaMask = alpha ? ReadU32(bytes, AlphaMaskAt) : 0;
    format.masks = {EGfxFormat::Unknown, static_cast<int>(bitCount), red, green, blue, alphaMask, luminance};
    // A table format is taken only when bit count, all four masks and the luminance flag agree.
    // Otherwise the format stays Unknown.
    for (const SGfxMaskFormat& known : GfxMaskFormats()) {
        if (known.bitCount == format.masks.bitCount && known.redMask == red && known.greenMask == green &&
            known.blueMask == blue && known.alphaMask == alphaMask && known.luminance == luminance) {
            format.masks.format = known.format;
        }
    }
    format.stored = format.masks.format;
    // 24-bit R8G8B8 is widened to 32 bits even though the table knows it.
    format.expand = format.stored == EGfxFormat::Unknown || format.stored == EGfxFormat::R8G8B8;
    return EGfxResult::Ok;
}

// The bytes of one slice of a level as the file stores it.
int64_t FileSliceBytes(const SFileFormat& format, int width, int height) {
    // Block formats must branch off here: their masks are zeroed, so the sum below would give 0
    // bytes.
    if (GfxFormatIsCompressed(format.stored)) return GfxImageSliceBytes(format.stored, width, height);
    // Rows are packed without padding: 3 x 2 texels of 24 bits take 18 bytes. The first factor is
    // widened so that the product is formed in 64 bits.
    return int64_t{width} * height * (format.masks.bitCount / 8);
}

// A level read from the file's bytes, expanded through the masks when the format asks for it.
SGfxImageLevel ReadLevel(const uint8_t* data, const SFileFormat& format, EGfxFormat target, int width, int height,
                         int depth) {
    if (!format.expand) {
        SGfxImageLevel level = GfxMakeImageLevel(target, width, height, depth);
        std::memcpy(level.data.data(), data, level.data.size());
        return level;
    }
    SGfxPixels pixels{width, height, depth, {}};
    // The one vector holds all slices one after another, as the file does.
    pixels.argb.resize(static_cast<size_t>(width) * height * depth);
    int bytes = format.masks.bitCount / 8;
    for (size_t i = 0; i < pixels.argb.size(); ++i) {
        uint32_t raw = 0;
        // Builds the texel lowest byte first, as the masks expect: bytes 10 20 30 (hex) become
        // 0x302010.
        for (int b = 0; b < bytes; ++b) raw |= uint32_t{data[i * bytes + b]} << (8 * b);
        pixels.argb[i] = GfxUnpackTexel(raw, format.masks);
    }
    return GfxEncodeLevel(pixels, target);
}

}  // namespace

bool GfxIsDdsFile(std::span<const uint8_t> bytes) {
    // The size is tested first so that memcmp never reads past a short file.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0;
}

// Checks the header, then the pixel format, the size, the level count and the body length, and
// only then builds levels. Any refusal leaves image empty, because it is reset at the start and
// filled only at the very end.
EGfxResult GfxReadDds(std::span<const uint8_t> bytes, SGfxImage& image) {
    image = SGfxImage{};
    // Must come before any ReadU32, which does not check bounds itself.
    if (bytes.size() < HeaderBytes) return Refuse(EGfxResult::InvalidData, "the file is shorter than its header");
    if (!GfxIsDdsFile(bytes)) return Refuse(EGfxResult::InvalidData, "no DDS magic");
    if (ReadU32(bytes, HeaderSizeAt) != 124 || ReadU32(bytes, FormatSizeAt) != 32) {
        return Refuse(EGfxResult::InvalidData, "wrong header size");
    }
    uint32_t caps2 = ReadU32(bytes, Caps2At);
    if (caps2 & Caps2CubeMap) return Refuse(EGfxResult::NotAvailable, "cube maps are not supported");
    SFileFormat format;
    if (EGfxResult result = ReadPixelFormat(bytes, format); result != EGfxResult::Ok) return result;

    bool volume = (caps2 & Caps2Volume) != 0;
    uint32_t width = ReadU32(bytes, WidthAt), height = ReadU32(bytes, HeightAt);
    // The depth field counts only with the volume bit; otherwise the image is one slice deep.
    uint32_t depth = volume ? ReadU32(bytes, DepthAt) : 1;
    if (!GfxImageSizeAllowed(width, height, depth)) {
        return Refuse(EGfxResult::InvalidData, "size " + std::to_string(width) + " x " + std::to_string(height) +
                                                   " x " + std::to_string(depth) + " out of range");
    }
    // The count field is read only when its flag is set, and 0 is taken as 1, so there is always a
    // top level.
    uint32_t levelCount = (ReadU32(bytes, FlagsAt) & FlagMipCount) ? ReadU32(bytes, MipCountAt) : 1;
    levelCount = levelCount == 0 ? 1 : levelCount;
    // The limit also keeps the shifts by the level index below small.
    if (levelCount > static_cast<uint32_t>(GfxFullMipCount(width, height, depth))) {
        return Refuse(EGfxResult::InvalidData, std::to_string(levelCount) + " mip levels for that size");
    }

    // The whole body is measured before anything is copied.
    uint64_t needed = HeaderBytes;
    // For a 4 x 4 image of 32-bit texels with three levels: 128 + 64 + 16 + 4 = 212 bytes. Each
    // side halves down to 1 and stays there, so an 8 x 2 image has 2 x 1 as level 2. Bytes beyond
    // the last level are accepted.
    for (uint32_t i = 0; i < levelCount; ++i) {
        needed += static_cast<uint64_t>(FileSliceBytes(format, std::max(1u, width >> i), std::max(1u, height >> i))) *
                  std::max(1u, depth >> i);
    }
    if (needed > bytes.size()) {
        return Refuse(EGfxResult::InvalidData,
                      "the file ends " + std::to_string(needed - bytes.size()) + " bytes before its last level");
    }

    // Blocks cannot make a 3D texture: a DXT volume is decoded.
    EGfxFormat target =
        format.expand ? (format.masks.alphaMask ? EGfxFormat::A8R8G8B8 : EGfxFormat::X8R8G8B8) : format.stored;
    if (volume && GfxFormatIsCompressed(format.stored)) target = EGfxFormat::A8R8G8B8;
    SGfxImage result;
    result.format = target;
    result.volume = volume;
    const uint8_t* data = bytes.data() + HeaderBytes;
    for (uint32_t i = 0; i < levelCount; ++i) {
        int w = std::max(1u, width >> i), h = std::max(1u, height >> i), d = std::max(1u, depth >> i);
        // True only for a DXT volume: the blocks are read as stored, decoded to pixels and encoded
        // again as A8R8G8B8.
        if (target != format.stored && GfxFormatIsCompressed(format.stored)) {
            SGfxImageLevel blocks = ReadLevel(data, format, format.stored, w, h, d);
            result.levels.push_back(GfxEncodeLevel(GfxDecodeLevel(blocks, format.stored), target));
        } else {
            result.levels.push_back(ReadLevel(data, format, target, w, h, d));
        }
        // Advances by the size in the file, not by that of the new level: 2 x 2 texels of 24 bits
        // take 12 bytes here but 16 once widened.
        data += FileSliceBytes(format, w, h) * d;
    }
    image = std::move(result);
    return EGfxResult::Ok;
}

// Builds the header in a zeroed block, then appends the levels in order. Fields not set here stay
// 0. The file's earlier contents are replaced, and they are only to be used when the result is Ok.
EGfxResult GfxWriteDds(const SGfxImage& image, std::vector<uint8_t>& file) {
    const SGfxMaskFormat* mask = GfxFindMaskFormat(image.format);
    bool compressed = GfxFormatIsCompressed(image.format);
    // Block formats are written by their code and need no mask entry; any other format must have
    // one, as mask is dereferenced below.
    if (image.levels.empty() || (!compressed && !mask)) return EGfxResult::InvalidCall;
    const SGfxImageLevel& top = image.levels[0];
    file.assign(HeaderBytes, 0);
    std::memcpy(file.data(), "DDS ", 4);
    // The flag tells what the pitch field holds: the bytes of a whole top slice for block formats,
    // of one row otherwise.
    uint32_t flags = FlagCaps | FlagHeight | FlagWidth | FlagPixelFormat | (compressed ? FlagLinearSize : FlagPitch);
    uint32_t caps = CapsTexture;
    if (image.levels.size() > 1) {
        flags |= FlagMipCount;
        caps |= CapsComplex | CapsMipMap;
    }
    if (image.volume) {
        flags |= FlagDepth;
        caps |= CapsComplex;
    }
    WriteU32(file, HeaderSizeAt, 124);
    WriteU32(file, FlagsAt, flags);
    WriteU32(file, HeightAt, top.height);
    WriteU32(file, WidthAt, top.width);
    WriteU32(file, PitchAt, compressed ? top.slicePitch : top.rowPitch);
    WriteU32(file, DepthAt, image.volume ? top.depth : 0);
    // Written even for a single level, where FlagMipCount is unset and GfxReadDds assumes 1
    // without looking.
    WriteU32(file, MipCountAt, static_cast<uint32_t>(image.levels.size()));
    WriteU32(file, FormatSizeAt, 32);
    if (compressed) {
        WriteU32(file, FormatFlagsAt, PixelFourCc);
        WriteU32(file, FourCcAt, FourCc(GfxFormatName(image.format)));  // the names are the codes
    } else {
        // Colour or luminance is settled first, since it decides which alpha flag fits. A8R8G8B8
        // gives 0x40 | 0x1 = 0x41, while a format with only an alpha mask gets PixelAlpha, 0x2.
        // ReadPixelFormat needs these flags to pick the masks up again.
        uint32_t pixelFlags = mask->luminance ? PixelLuminance : (mask->redMask ? PixelRgb : 0);
        if (mask->alphaMask) pixelFlags |= pixelFlags ? PixelAlphaPixels : PixelAlpha;
        WriteU32(file, FormatFlagsAt, pixelFlags);
        WriteU32(file, BitCountAt, mask->bitCount);
        WriteU32(file, RedMaskAt, mask->redMask);
        WriteU32(file, GreenMaskAt, mask->greenMask);
        WriteU32(file, BlueMaskAt, mask->blueMask);
        WriteU32(file, AlphaMaskAt, mask->alphaMask);
    }
    WriteU32(file, CapsAt, caps);
    WriteU32(file, Caps2At, image.volume ? Caps2Volume : 0);
    for (const SGfxImageLevel& level : image.levels) {
        // Slices follow each other at slicePitch. A level that holds fewer bytes than this ends
        // the writing, with the header and the earlier levels already in file; surplus bytes are
        // not written.
        size_t bytes = static_cast<size_t>(level.slicePitch) * level.depth;
        if (level.data.size() < bytes) return EGfxResult::InvalidCall;
        file.insert(file.end(), level.data.begin(), level.data.begin() + bytes);
    }
    return EGfxResult::Ok;
}
