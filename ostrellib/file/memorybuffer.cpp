// The growable byte block, its base64 conversion and its whole-buffer bzip2 compression.
#include "file/memorybuffer.h"

#include "file/base64.h"

#include <bzlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

// Holds bytes in one growing vector and passes them through base64 or libbzip2 by way of temporary
// work areas. Each conversion finishes in its work area before the result is appended, so one that
// fails leaves the buffer it would have filled as it was. The attached text is separate from the
// bytes: copying a buffer does not carry it along, while the defaulted moves do.
CMemoryBuffer::CMemoryBuffer(std::size_t capacity) { m_bytes.reserve(capacity); }

CMemoryBuffer::CMemoryBuffer(const void* data, std::size_t length) { Append(data, length); }

CMemoryBuffer::CMemoryBuffer(const CMemoryBuffer& other) : m_bytes(other.m_bytes) {}

CMemoryBuffer& CMemoryBuffer::operator=(const CMemoryBuffer& other) {
    // Assigning a buffer to itself must keep its text, which the clear below would lose.
    if (this != &other) {
        m_bytes = other.m_bytes;
        m_text.clear();
    }
    return *this;
}

void CMemoryBuffer::Resize(std::size_t n) { m_bytes.resize(n, 0); }

void CMemoryBuffer::Append(const void* data, std::size_t length) {
    // Returning first lets a caller pass a null pointer with length 0.
    if (length == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

void CMemoryBuffer::Append(const CMemoryBuffer& other) {
    if (&other == this) {
        // A vector may not insert a range of its own elements, since growing can move them; the
        // copy doubles the buffer correctly.
        const std::vector<uint8_t> copy = other.m_bytes;
        m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
    } else {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    }
}

void CMemoryBuffer::AppendByte(uint8_t value) { m_bytes.push_back(value); }

void CMemoryBuffer::AppendString(const std::string& text) {
    Append(text.data(), text.size());
    m_bytes.push_back(0);
}

void CMemoryBuffer::AppendBase64(const std::string& text) {
    if (text.empty()) return;
    // One spare byte keeps the work area real for texts shorter than one group, so that the decoder
    // reports their length rather than a missing output.
    std::vector<uint8_t> work(text.size() / 4 * 3 + 1);
    // For 8 characters the work area has 8 / 4 * 3 + 1 = 7 bytes; only the count the decoder
    // returns is appended.
    const std::size_t count = Base64Decode(work.data(), text.data(), text.size());
    Append(work.data(), count);
}

std::string CMemoryBuffer::ToBase64() const {
    if (m_bytes.empty()) return {};
    std::string text(Base64EncodedSize(m_bytes.size()), '\0');
    text.resize(Base64Encode(text.data(), m_bytes.data(), m_bytes.size()));
    return text;
}

CMemoryBuffer CMemoryBuffer::SubBuffer(std::size_t start, std::size_t end) const {
    // The end is cut before the start, so the start cannot pass the size: of 10 bytes, (12, 20)
    // becomes (10, 10), an empty buffer.
    if (end > m_bytes.size()) end = m_bytes.size();
    if (start > end) start = end;
    return CMemoryBuffer(m_bytes.data() + start, end - start);
}

namespace {
constexpr int BLOCK_SIZE = 9;
constexpr int VERBOSITY = 0;
constexpr int WORK_FACTOR = 30;
constexpr int SMALL = 0;
// The limit is handed to libbzip2 as an unsigned int.
static_assert(COMPRESSION_LIMIT <= UINT_MAX);

struct SFreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// Runs one libbzip2 buffer-to-buffer call into a zero-filled work area of COMPRESSION_LIMIT bytes and
// appends the result to destination only when the call succeeded.
template <typename Call>
bool RunIntoWorkArea(const CMemoryBuffer& source, CMemoryBuffer& destination, Call call) {
    // A larger size would lose its upper bits in the cast to unsigned int below.
    if (source.Size() > UINT_MAX) return false;
    std::unique_ptr<char, SFreeDeleter> work(static_cast<char*>(std::calloc(COMPRESSION_LIMIT, 1)));
    if (!work) return false;
    // libbzip2 wants a real pointer even for no bytes.
    char empty = 0;
    char* input = source.IsEmpty() ? &empty : reinterpret_cast<char*>(const_cast<uint8_t*>(source.Data()));
    // Goes in as the room in the work area and comes back as the number of bytes produced.
    unsigned int length = static_cast<unsigned int>(COMPRESSION_LIMIT);
    if (call(work.get(), &length, input, static_cast<unsigned int>(source.Size())) != BZ_OK) return false;
    // The input has been read completely by now, so source and destination may be the same buffer.
    destination.Append(work.get(), length);
    return true;
}
}  // namespace

bool CompressBuffer(const CMemoryBuffer& source, CMemoryBuffer& destination) {
    return RunIntoWorkArea(source, destination, [](char* out, unsigned int* outLength, char* in, unsigned int inLength) {
        return BZ2_bzBuffToBuffCompress(out, outLength, in, inLength, BLOCK_SIZE, VERBOSITY, WORK_FACTOR);
    });
}

bool DecompressBuffer(const CMemoryBuffer& source, CMemoryBuffer& destination) {
    return RunIntoWorkArea(source, destination, [](char* out, unsigned int* outLength, char* in, unsigned int inLength) {
        return BZ2_bzBuffToBuffDecompress(out, outLength, in, inLength, SMALL, VERBOSITY);
    });
}
