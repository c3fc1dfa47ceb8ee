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
// Zeroed memory: what a hostile file leaves undefined (a Huffman or quantisation table) reads as zeros,
// never as whatever the memory held before.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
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

// Where stb_image's JPEG reader finds the start-of-image marker, or 0 when it does not take the bytes
// for a JPEG: its marker reader passes over a run of 0xFF fill bytes, so 0xFF 0xFF 0xD8 starts a JPEG
// as well as 0xFF 0xD8.
size_t JpegStart(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != 0xFF) return 0;
    size_t at = 1;
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;
    return at < bytes.size() && bytes[at] == 0xD8 ? at + 1 : 0;
}

// stb_image 2.27 builds a Huffman table of more than 256 codes past the ends of its arrays (inside its
// decoder's record, where the address sanitizer cannot see it). It takes a marker wherever a marker
// byte follows 0xFF: after fill bytes, after junk between segments, after the entropy-coded data of a
// scan, which ends wherever its decoding stops. So every table a "define Huffman tables" segment could
// hold anywhere in the file is checked, read as stb reads it (zeros past the end, tables while the
// segment's length lasts, a table of an unknown class or number ending the segment). A JPEG with more
// such markers than any real one has is refused rather than read again and again.
constexpr size_t kMaxJpegTableMarkers = 256;

const char* JpegTableCountFault(std::span<const uint8_t> bytes, size_t start) {
    auto byte = [&](size_t at) -> uint32_t { return at < bytes.size() ? bytes[at] : 0; };
    size_t markers = 0;
    for (size_t marker = start; marker + 1 < bytes.size(); ++marker) {
        if (bytes[marker] != 0xFF || bytes[marker + 1] != 0xC4) continue;
        if (++markers > kMaxJpegTableMarkers) return "a JPEG with more Huffman table markers than a JPEG holds";
        int64_t left = int64_t{byte(marker + 2) << 8 | byte(marker + 3)} - 2;
        for (size_t at = marker + 4; left > 0 && at < bytes.size();) {
            const uint32_t kind = byte(at);
            if ((kind >> 4) > 1 || (kind & 15) > 3) break;
            uint32_t codes = 0;
            for (size_t i = 1; i <= 16; ++i) codes += byte(at + i);
            if (codes > 256) return "a JPEG Huffman table holds more than 256 codes";
            at += 17 + codes;
            left -= 17 + codes;
        }
    }
    return nullptr;
}

// stb_image 2.27 decodes a JPEG scan whose Huffman table the file never defined from whatever the
// table's memory holds (zeros here, see the allocation above), a picture of nothing: such files are
// refused before stb sees them, with the reason. Walks the markers from
// where stb finds the start of the image (passing over fill bytes, junk between segments and the
// entropy-coded data between them), checks that every table the segments hold is whole and every
// scan's tables against the tables defined before it: the DC table when the scan starts at coefficient
// 0, the AC table when it goes past it (a baseline scan always does).
constexpr const char* UndefinedTable = "a JPEG scan uses a Huffman table the file does not define";

const char* JpegTableFault(std::span<const uint8_t> bytes) {
    const size_t start = JpegStart(bytes);
    if (start == 0) return nullptr;  // not a JPEG
    if (const char* fault = JpegTableCountFault(bytes, start)) return fault;
    bool defined[2][4] = {};
    bool progressive = false;
    size_t at = start;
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

// A file as stb's read callbacks hand it over, noting whether stb asked for bytes past its end: stb's
// memory reader gives zeros there instead, so a TGA or BMP cut short would load as a success with black
// texels. stb refills a buffer of its own with reads that may come back short near the end (a refill
// that finds nothing left needs a byte past it), and reads whole runs (a TGA row, a PNG chunk) straight
// into their destination, which must come back whole. Its first read fills its own buffer.
struct SStbReader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    const char* buffer = nullptr;
    bool pastEnd = false;
};

int StbRead(void* user, char* data, int size) {
    SStbReader& reader = *static_cast<SStbReader*>(user);
    if (reader.buffer == nullptr) reader.buffer = data;
    const size_t wanted = size > 0 ? static_cast<size_t>(size) : 0;
    const size_t count = std::min(wanted, reader.bytes.size() - std::min(reader.at, reader.bytes.size()));
    if (count < wanted && (count == 0 || data != reader.buffer)) reader.pastEnd = true;
    if (count > 0) std::memcpy(data, reader.bytes.data() + reader.at, count);
    reader.at += count;
    return static_cast<int>(count);
}

void StbSkip(void* user, int count) {
    SStbReader& reader = *static_cast<SStbReader*>(user);
    if (count >= 0) reader.at = std::min(reader.at + static_cast<size_t>(count), reader.bytes.size());
    else reader.at -= std::min(reader.at, static_cast<size_t>(-int64_t{count}));
}

int StbEof(void* user) {
    const SStbReader& reader = *static_cast<const SStbReader*>(user);
    return reader.at >= reader.bytes.size() ? 1 : 0;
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
    SStbReader reader{bytes};
    const stbi_io_callbacks callbacks{StbRead, StbSkip, StbEof};
    stbi_uc* pixels = stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 4);
    if (!pixels) {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    if (reader.pastEnd) {
        stbi_image_free(pixels);
        reason = "the file ends before its texels do";
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool GfxStbEncodePng(int width, int height, const uint8_t* rgba, int rowBytes, std::vector<uint8_t>& file,
                     int level) {
    file.clear();
    // stb keeps the level in a global of this file; PNGs are written on the main thread only.
    const int previous = stbi_write_png_compression_level;
    stbi_write_png_compression_level = level < 1 ? 1 : (level > 9 ? 9 : level);
    const bool written = stbi_write_png_to_func(AppendBytes, &file, width, height, 4, rgba, rowBytes) != 0;
    stbi_write_png_compression_level = previous;
    return written;
}

bool GfxStbResize(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetWidth,
                  int targetHeight) {
    return stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, target, targetWidth, targetHeight, 0, 4) != 0;
}

void GfxStbCompressDxtBlock(uint8_t* block, const uint8_t* rgba, bool withAlpha) {
    stb_compress_dxt_block(block, rgba, withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
}
