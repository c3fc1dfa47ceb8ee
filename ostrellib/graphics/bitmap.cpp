// BMP reading (uncompressed and RLE8) and writing.
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "file/file.h"
#include "file/memorybuffer.h"
#include "log/logstream.h"

namespace {

// Turns BMP files into plain pixel arrays and writes such arrays back as BMP files. Load and
// ReadPixels share one path: the file is read whole into memory, ParseHeader fills an SHeader or
// refuses the file, and DecodePixels copies or expands the rows. They differ in where the pixels
// land: Load sizes m_data for them, ReadPixels fills memory of the caller. DecodePixels relies on
// the checks made by ParseHeader, so a header must pass those first. Header fields are put
// together byte by byte, so the byte order of the machine does not matter.
constexpr uint16_t BITMAP_TYPE = 0x4D42;  // "BM"
constexpr int32_t HEADERS_SIZE = 54;      // file header (14) and information header (40)
// Extra bytes behind the last row of m_data; stride and height leave them out.
constexpr int32_t SPARE_BYTES = 7;

uint16_t ReadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t ReadU32(const uint8_t* bytes) {
    // The bytes are widened to unsigned before the shift, since a byte of 128 or more moved left
    // by 24 does not fit a signed int.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutU16(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* bytes, uint32_t value) {
    PutU16(bytes, value);
    PutU16(bytes + 2, value >> 16);
}

// A 1-bit image also gets 1, although eight of its pixels share a byte, so code that handles such
// rows works out the byte itself.
int32_t BytesPerPixelOf(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 1;
    }
}

// The bytes of one stored row: whole pixels (or bits) padded to a multiple of 4 bytes.
int32_t FileRowSizeOf(int32_t width, int32_t bitsPerPixel) {
    // 33 pixels of 1 bit give 64 / 32 * 4 = 8 bytes.
    if (bitsPerPixel == 1) return (width + 31) / 32 * 4;
    // 5 pixels of 24 bits take 15 bytes; 15 + 3 = 18, and clearing the low two bits gives 16.
    return (width * BytesPerPixelOf(bitsPerPixel) + 3) & ~3;
}

// The whole file, from its first byte.
bool ReadWholeFile(CFile& file, std::vector<uint8_t>& bytes) {
    CMemoryBuffer buffer;
    file.Rewind();
    file.ReadAll(buffer);
    bytes = buffer.GetBytes();
    return !bytes.empty();
}

}  // namespace

struct CBitmap::SHeader {
    uint32_t dataOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
};

CBitmap::CBitmap(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        Fail("Illegal bitdepth");
        return;
    }
    // The product is taken in 64 bits so that two large sides cannot wrap to a small count.
    if (width <= 0 || height <= 0 || int64_t{width} * height > MaxPixelCount) {
        Fail("Illegal bitmap size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_bytesPerPixel = BytesPerPixelOf(bitsPerPixel);
    m_colours = bitsPerPixel == 8 ? 256 : bitsPerPixel == 16 ? 65536 : bitsPerPixel == 24 ? 16777216 : 0;
    // Rows in memory have no padding, unlike those in the file. With at most 2^26 pixels of 4
    // bytes, the product fits 32 bits.
    m_stride = width * m_bytesPerPixel;
    m_fileRowSize = FileRowSizeOf(width, bitsPerPixel);
    m_data.resize(static_cast<size_t>(m_stride) * static_cast<size_t>(height) + SPARE_BYTES);
}

CBitmap::CBitmap(CFile& file) {
    // A virtual call in a constructor runs the Load of CBitmap, even when a derived class
    // overrides it.
    Load(file);
}

bool CBitmap::Fail(const std::string& error) {
    m_error = error;
    LOG(LOG_SYSTEM_DEBUG) << error << std::endl;
    return false;
}

// m_error is left alone, so after a failed Load the bitmap is empty and GetError still has the
// reason.
void CBitmap::MakeEmpty() {
    m_width = m_height = m_stride = 0;
    m_data.clear();
}

bool CBitmap::ParseHeader(const std::vector<uint8_t>& bytes, SHeader& header) {
    // The size test comes first because the reads below use fixed offsets inside the 54 header
    // bytes. It also turns away an empty file.
    if (bytes.size() < static_cast<size_t>(HEADERS_SIZE) || ReadU16(bytes.data()) != BITMAP_TYPE)
        return Fail("Attempting to load an illegal bitmap-type with a corrupt header.");
    const uint8_t* info = bytes.data() + 14;
    header.dataOffset = ReadU32(bytes.data() + 10);
    header.width = static_cast<int32_t>(ReadU32(info + 4));
    // A top-down image stores a negative height, which shows up as such after the cast and is
    // refused below.
    header.height = static_cast<int32_t>(ReadU32(info + 8));
    header.bitsPerPixel = ReadU16(info + 14);
    header.compression = ReadU32(info + 16);
    header.coloursUsed = ReadU32(info + 32);
    if (header.width <= 0 || header.height <= 0)
        return Fail("Bitmap width and height must be positive: " + std::to_string(header.width) + " x " +
                    std::to_string(header.height));
    if (int64_t{header.width} * header.height > MaxPixelCount)
        return Fail("Bitmap of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                    " pixels is too large");
    const int32_t bits = header.bitsPerPixel;
    if (bits != 1 && bits != 8 && bits != 16 && bits != 24)
        return Fail("We do not support bitdepth at " + std::to_string(bits));
    if (header.compression > 1 || (header.compression == 1 && bits != 8))
        return Fail("Unsupported bitmap compression " + std::to_string(header.compression));
    // Pixel data inside the headers would be header bytes read as pixels.
    if (header.dataOffset < static_cast<uint32_t>(HEADERS_SIZE)) header.dataOffset = HEADERS_SIZE;
    return true;
}

bool CBitmap::Load(CFile& file) {
    MakeEmpty();
    std::vector<uint8_t> bytes;
    // The result needs no test here: a file without bytes leaves the vector empty, and ParseHeader
    // refuses that.
    ReadWholeFile(file, bytes);
    SHeader header;
    if (!ParseHeader(bytes, header)) return false;
    m_bitsPerPixel = header.bitsPerPixel;
    m_bytesPerPixel = BytesPerPixelOf(header.bitsPerPixel);
    // A 1-bit row of 10 pixels takes (10 + 7) / 8 = 2 bytes in memory, against 4 in the file.
    m_stride = header.bitsPerPixel == 1 ? (header.width + 7) / 8 : m_bytesPerPixel * header.width;
    // The zeros matter: DecodePixels answers true for a file that ends early, and the pixels it
    // did not reach stay 0.
    m_data.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(header.height) + SPARE_BYTES, 0);
    if (!DecodePixels(bytes, header, m_data.data(), -1)) {
        MakeEmpty();
        return false;
    }
    return true;
}

bool CBitmap::ReadPixels(CFile& file, uint8_t* destination, int32_t pitch) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(file, bytes);
    SHeader header;
    return ParseHeader(bytes, header) && DecodePixels(bytes, header, destination, pitch);
}

bool CBitmap::DecodePixels(const std::vector<uint8_t>& bytes, const SHeader& header, uint8_t* destination,
                           int32_t pitch) {
    m_error.clear();
    m_bitsPerPixel = header.bitsPerPixel;
    m_bytesPerPixel = BytesPerPixelOf(header.bitsPerPixel);
    m_width = header.width;
    m_height = header.height;
    m_fileRowSize = FileRowSizeOf(header.width, header.bitsPerPixel);
    if (pitch == -1) {
        // Load has set a stride without padding before it gets here, so the padded file row size
        // is the fallback for a bitmap that has no stride yet.
        if (m_stride < 1) m_stride = m_fileRowSize;
        pitch = m_stride;
    } else {
        m_stride = pitch;
    }
    // This is the count as the header gives it, which may be 0; the constructor derives it from
    // the depth instead.
    m_colours = static_cast<int32_t>(header.coloursUsed);
    if (pitch < 1) return Fail("Illegal bitmap pitch");

    const size_t height = static_cast<size_t>(header.height);
    // An offset past the end is pulled back to the end, so the pointer stays within the vector and
    // the loops below find no data.
    const size_t start = std::min<size_t>(header.dataOffset, bytes.size());
    const uint8_t* source = bytes.data() + start;
    const uint8_t* end = bytes.data() + bytes.size();
    // Row r of the file (counted from the bottom) is row height - 1 - r of the image.
    auto rowAddress = [&](size_t fileRow) { return destination + static_cast<size_t>(pitch) * (height - 1 - fileRow); };

    if (header.compression == 0) {
        // The smaller size wins: 5 pixels of 24 bits fill 16 bytes in the file but 15 in a row
        // without padding, so the padding byte is not copied into the next row.
        const size_t rowBytes = static_cast<size_t>(std::min(m_fileRowSize, pitch));
        for (size_t row = 0; row < height; ++row) {
            if (static_cast<size_t>(end - source) < rowBytes) {
                LOG(LOG_SYSTEM_DEBUG) << "Bitmap data ends before row " << row << std::endl;
                break;
            }
            std::memcpy(rowAddress(row), source, rowBytes);
            // The last row may lack its padding, so the step stops at the end of the data.
            source += std::min(static_cast<size_t>(m_fileRowSize), static_cast<size_t>(end - source));
        }
        return true;
    }

    // RLE8: every write is clipped to the image, so hostile runs and deltas stay inside it.
    const size_t rowLimit = static_cast<size_t>(std::min(header.width, pitch));
    size_t x = 0;
    size_t row = 0;
    auto put = [&](uint8_t value) {
        if (row < height && x < rowLimit) rowAddress(row)[x] = value;
        // The position counts on past the right edge, so the rest of a run that is too long is
        // dropped and does not wrap onto the next row.
        ++x;
    };
    while (end - source >= 2) {
        // Data comes in pairs: 5, 7 writes the value 7 five times, while a count of 0 makes the
        // second byte a command.
        const uint8_t count = source[0];
        const uint8_t value = source[1];
        source += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - source < 2) break;
            // The move writes nothing, so the pixels it passes over keep what the destination
            // held.
            x += source[0];
            row += source[1];
            source += 2;
        } else {
            if (end - source < value) break;
            for (int i = 0; i < value; ++i) put(source[i]);
            // Literal runs are padded to an even length: 3 values take 4 bytes.
            source += value + (value & 1);
        }
    }
    LOG(LOG_SYSTEM_DEBUG) << "Bitmap data ends before the end of the image" << std::endl;
    return true;
}

bool CBitmap::Reload(CFile& file) {
    m_data.clear();
    return Load(file);
}

void CBitmap::Clear() {
    std::fill(m_data.begin(), m_data.end(), uint8_t{0});
}

uint8_t* CBitmap::PixelAddress(int32_t x, int32_t y) {
    return m_data.data() + static_cast<size_t>(y) * static_cast<size_t>(m_stride) +
           static_cast<size_t>(x) * static_cast<size_t>(m_bytesPerPixel);
}

const uint8_t* CBitmap::PixelAddress(int32_t x, int32_t y) const {
    // The call goes to the other overload, so a derived class that overrides that one changes
    // both.
    return const_cast<CBitmap*>(this)->PixelAddress(x, y);
}

bool CBitmap::Save(CFile& file) const {
    if (!IsValid()) return false;
    // A 1-bit image is written with a byte per pixel (its bit as the index); 32 bits lose the fourth byte.
    const int32_t bits = m_bitsPerPixel == 8 || m_bitsPerPixel == 1 ? 8 : m_bitsPerPixel == 16 ? 16 : 24;
    const int32_t bytesPerPixel = bits / 8;
    uint8_t headers[HEADERS_SIZE] = {};
    PutU16(headers, BITMAP_TYPE);
    PutU32(headers + 2, static_cast<uint32_t>(m_width + 3 * m_height + 110));
    PutU32(headers + 10, HEADERS_SIZE);
    PutU32(headers + 14, 40);
    PutU32(headers + 18, static_cast<uint32_t>(m_width));
    PutU32(headers + 22, static_cast<uint32_t>(m_height));
    PutU16(headers + 26, 1);
    PutU16(headers + 28, static_cast<uint32_t>(bits));
    PutU32(headers + 38, 2834);
    PutU32(headers + 42, 2834);
    file.Write(headers, HEADERS_SIZE);
    // Rows are padded to a multiple of 4 bytes, as every reader (this one included) expects them.
    std::vector<uint8_t> row(static_cast<size_t>(FileRowSizeOf(m_width, bits)), 0);
    for (int32_t y = m_height - 1; y >= 0; --y) {
        // Only the start of the row is asked for, because in a 1-bit image x does not count bytes.
        const uint8_t* pixels = PixelAddress(0, y);
        for (int32_t x = 0; x < m_width; ++x) {
            if (m_bitsPerPixel == 1) {
                // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down
                // by 7 - 2 = 5.
                row[static_cast<size_t>(x)] = static_cast<uint8_t>((pixels[x / 8] >> (7 - x % 8)) & 1);
            } else {
                // The two step sizes differ for 32 bits: the source moves on by 4 bytes and the
                // first 3 are copied.
                std::memcpy(&row[static_cast<size_t>(x * bytesPerPixel)], pixels + static_cast<size_t>(x * m_bytesPerPixel),
                            static_cast<size_t>(bytesPerPixel));
            }
        }
        file.Write(row.data(), static_cast<int32_t>(row.size()));
    }
    return true;
}
