// The one file that compiles the stb libraries (static, so no other copy of them can clash) and wraps
// the calls the image code makes.
#include "gfx/image/stbcodec.h"

#include "gfx/image/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS GfxMaxImageSide
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace {

// stb takes lengths as int: larger inputs are refused rather than cut.
bool FitsInt(std::span<const uint8_t> bytes) { return bytes.size() <= static_cast<size_t>(INT32_MAX); }

// stb_image 2.27 decodes a JPEG scan whose Huffman table the file never defined from uninitialised
// memory, which reads wild addresses, and builds a table of more than 256 codes past the ends of its
// arrays; such files are refused before stb sees them, with the reason. Walks the markers (skipping the
// entropy-coded data between them), checks every table's size and every scan's tables against the
// tables defined before it: the DC table when the scan starts at coefficient 0, the AC table when it
// goes past it (a baseline scan always does).
constexpr const char* UndefinedTable = "a JPEG scan uses a Huffman table the file does not define";

const char* JpegTableFault(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return nullptr;  // not a JPEG
    bool defined[2][4] = {};
    bool progressive = false;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        uint8_t marker = bytes[at + 1];
        if (bytes[at] != 0xFF || marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker & 0xF8) == 0xD0) {
            ++at;  // entropy-coded data, fill bytes, stuffed zeros, restart markers
            continue;
        }
        if (marker == 0xD9) break;  // end of image
        size_t length = size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length < 2) return nullptr;  // stb refuses the segment itself
        // stb reads a segment cut by the file's end as far as the file goes.
        std::span<const uint8_t> segment = bytes.subspan(at + 4, std::min(bytes.size(), at + 2 + length) - (at + 4));
        if (marker == 0xC2) progressive = true;
        if (marker == 0xC4) {
            for (size_t table = 0; table < segment.size();) {
                if (table + 17 > segment.size()) return "a JPEG Huffman table is cut short";
                size_t count = 0;
                for (size_t i = 1; i <= 16; ++i) count += segment[table + i];
                if (count > 256) return "a JPEG Huffman table holds more than 256 codes";
                if ((segment[table] >> 4) < 2 && (segment[table] & 15) < 4) {
                    defined[segment[table] >> 4][segment[table] & 15] = true;
                }
                table += 17 + count;
            }
        }
        if (marker == 0xDA) {
            size_t components = segment.empty() ? 0 : segment[0];
            if (segment.size() < 4 + 2 * components) return UndefinedTable;
            bool usesDc = segment[1 + 2 * components] == 0, usesAc = !progressive || segment[2 + 2 * components] > 0;
            for (size_t c = 0; c < components; ++c) {
                size_t dc = segment[2 + 2 * c] >> 4, ac = segment[2 + 2 * c] & 15;
                if ((usesDc && (dc > 3 || !defined[0][dc])) || (usesAc && (ac > 3 || !defined[1][ac]))) {
                    return UndefinedTable;
                }
            }
        }
        at += 2 + length;
    }
    return nullptr;
}

// stb_image 2.27 grows its buffer to a PNG data chunk's stated length before reading the chunk, so a few
// bytes can ask for gigabytes: a chunk longer than what is left of the file is refused first.
const char* PngChunkFault(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8) != 0) return nullptr;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint64_t length = uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 | uint64_t{bytes[at + 2]} << 8 |
                          bytes[at + 3];
        if (at + 8 + length > bytes.size()) return "a PNG chunk is longer than the file";
        at += 12 + length;  // the chunk's length, type, data and check sum
    }
    return nullptr;
}

void AppendBytes(void* context, void* data, int size) {
    auto* file = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    file->insert(file->end(), bytes, bytes + size);
}

}  // namespace

bool GfxStbReadInfo(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::string& reason) {
    if (!FitsInt(bytes)) {
        reason = "file too large";
        return false;
    }
    if (const char* fault = JpegTableFault(bytes)) {  // the header stb reads may hold the tables
        reason = fault;
        return false;
    }
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    return true;
}

bool GfxStbDecode(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::vector<uint8_t>& rgba,
                  std::string& reason) {
    if (!FitsInt(bytes)) {
        reason = "file too large";
        return false;
    }
    const char* fault = JpegTableFault(bytes);
    if (fault == nullptr) fault = PngChunkFault(bytes);
    if (fault != nullptr) {
        reason = fault;
        return false;
    }
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool GfxStbEncodePng(int width, int height, const uint8_t* rgba, int rowBytes, std::vector<uint8_t>& file) {
    file.clear();
    return stbi_write_png_to_func(AppendBytes, &file, width, height, 4, rgba, rowBytes) != 0;
}

bool GfxStbResize(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetWidth,
                  int targetHeight) {
    return stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, target, targetWidth, targetHeight, 0, 4) != 0;
}

void GfxStbCompressDxtBlock(uint8_t* block, const uint8_t* rgba, bool withAlpha) {
    stb_compress_dxt_block(block, rgba, withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
}
