// The engine's growable block of bytes: network messages and command batches, saved games sent to
// joining clients, chunks of a large-file transfer and scripts generated in memory. A buffer converts
// to and from base64 text (so binary data can travel inside a token stream) and is compressed whole
// with libbzip2 by CompressBuffer / DecompressBuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMemoryBuffer {
public:
    CMemoryBuffer() = default;
    // Empty, with storage for capacity bytes reserved.
    explicit CMemoryBuffer(std::size_t capacity);
    // Copies of the bytes; the new buffer's text is empty.
    CMemoryBuffer(const void* data, std::size_t length);
    CMemoryBuffer(const CMemoryBuffer& other);
    CMemoryBuffer& operator=(const CMemoryBuffer& other);
    CMemoryBuffer(CMemoryBuffer&&) = default;
    CMemoryBuffer& operator=(CMemoryBuffer&&) = default;

    std::size_t Size() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    // The first byte; only meaningful for a buffer that is not empty.
    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t operator[](std::size_t index) const { return m_bytes[index]; }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

    // n bytes: kept up to n, new bytes are 0.
    void Resize(std::size_t n);
    void Clear() { m_bytes.clear(); }
    void Append(const void* data, std::size_t length);
    void Append(const CMemoryBuffer& other);
    void AppendByte(uint8_t value);
    // The text's bytes followed by one zero byte.
    void AppendString(const std::string& text);
    // Decodes base64 text and appends the bytes. Throws std::runtime_error "Invalid source, size is
    // not a multiple of 4" for a text whose length is not a multiple of 4; nothing is appended then.
    void AppendBase64(const std::string& text);
    // The base64 text of all bytes: 4 characters for every started group of 3 bytes.
    std::string ToBase64() const;

    // A new buffer with the bytes [start, end); end is cut to the size, start to the cut end.
    CMemoryBuffer SubBuffer(std::size_t start, std::size_t end) const;

    // The text attached to the buffer (filled by a wide-text disc file's ReadText).
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    void ClearText() { m_text.clear(); }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_text;
};

// The largest result of a compression or decompression: 100,000,000 bytes.
constexpr std::size_t COMPRESSION_LIMIT = 100000000;

// Compresses all bytes of source as one bare bzip2 stream (block size 9, work factor 30) and appends
// it to destination. False (destination unchanged) when libbzip2 fails or the result would exceed
// COMPRESSION_LIMIT.
bool CompressBuffer(const CMemoryBuffer& source, CMemoryBuffer& destination);
// Decompresses a bzip2 stream (all bytes of source) and appends the result to destination. False
// (destination unchanged) for a corrupt, truncated or empty stream, or a result over COMPRESSION_LIMIT.
bool DecompressBuffer(const CMemoryBuffer& source, CMemoryBuffer& destination);
