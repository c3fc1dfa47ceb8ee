// A file over a memory buffer: writes append to the buffer, reads walk it from the start.
#include "file/memoryfile.h"

#include "base/exception.h"
#include "file/memorybuffer.h"

#include <cstring>

namespace {
// Implements the file operations on a caller's buffer with a single position that reads and writes
// both move forward. The constructor settles whether the file is wide, and from then on
// WriteString emits one or two bytes for each character accordingly. Writes go to the end of the
// buffer whatever the position is, and each write checks for a missing buffer before touching it.
constexpr const char* SOURCE_NAME = "memoryfile";
constexpr uint16_t BYTE_ORDER_MARK = 0xFFFE;
constexpr uint16_t SWAPPED_BYTE_ORDER_MARK = 0xFEFF;

[[noreturn]] void ThrowWriteError(int line, const std::string& description) {
    throw CFileException(line, SOURCE_NAME, description);
}
}  // namespace

CMemoryFile::CMemoryFile(CMemoryBuffer* buffer, bool write, int32_t mode) : CFile(std::string(), mode), m_buffer(buffer) {
    if (mode == MODE_BINARY) m_binary = true;
    if (mode != MODE_WIDE_TEXT) return;
    if (buffer == nullptr) throw CFileException(__LINE__, SOURCE_NAME, "Could not open file Memfile");
    if (write) {
        buffer->AppendByte(BYTE_ORDER_MARK & 0xFF);
        buffer->AppendByte(BYTE_ORDER_MARK >> 8);
        m_position = 2;
        m_wide = true;
    } else if (buffer->Size() >= 2) {
        // The first byte is the low half, so the bytes FE FF give 0xFFFE and FF FE give 0xFEFF.
        // Without either mark the position stays 0 and the two bytes are read as data.
        const uint16_t mark = static_cast<uint16_t>((*buffer)[0] | ((*buffer)[1] << 8));
        if (mark == BYTE_ORDER_MARK || mark == SWAPPED_BYTE_ORDER_MARK) {
            m_position = 2;
            m_wide = true;
        }
    }
}

uint8_t CMemoryFile::GetChar() {
    // A pushed-back byte is delivered again without moving the position, which had already passed
    // it.
    if (TakePushedBack()) return m_current;
    const bool inside = m_buffer != nullptr && m_position >= 0 && static_cast<std::size_t>(m_position) < m_buffer->Size();
    if (inside) {
        m_current = (*m_buffer)[static_cast<std::size_t>(m_position)];
    } else if (!m_wide) {
        m_current = 0xFF;
    }
    // The position moves on past the end too, so that IsGood turns false one call after the last byte.
    ++m_position;
    return m_current;
}

bool CMemoryFile::ReadAll(CMemoryBuffer& target) {
    if (m_buffer == nullptr) return false;
    if (&target != m_buffer) target = *m_buffer;
    // Needed even when the target is this file's own buffer, where no assignment has cleared the
    // text.
    target.ClearText();
    m_position += static_cast<int32_t>(m_buffer->Size());
    return true;
}

void CMemoryFile::WriteString(const std::string& text) {
    if (m_buffer == nullptr) ThrowWriteError(__LINE__, "Error while writing string: " + text);
    if (!m_wide) {
        m_buffer->Append(text.data(), text.size());
        m_position += static_cast<int32_t>(text.size());
        return;
    }
    for (const char c : text) {
        // Each byte becomes a 16-bit little-endian unit of the byte's value sign-extended.
        m_buffer->AppendByte(static_cast<uint8_t>(c));
        // For example, 'A' (0x41) is written as 41 00 and the byte 0xE9 as E9 FF.
        m_buffer->AppendByte(static_cast<unsigned char>(c) >= 0x80 ? 0xFF : 0x00);
    }
    m_position += static_cast<int32_t>(2 * text.size());
}

void CMemoryFile::WriteLong(int32_t value) {
    if (m_buffer == nullptr) ThrowWriteError(__LINE__, "Error while writing long");
    const auto bits = static_cast<uint32_t>(value);
    // Lowest byte first on any machine: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) m_buffer->AppendByte(static_cast<uint8_t>(bits >> shift));
    m_position += 4;
}

void CMemoryFile::WriteByte(uint8_t value) {
    if (m_buffer == nullptr) ThrowWriteError(__LINE__, "Error while writing byte");
    m_buffer->AppendByte(value);
    ++m_position;
}

void CMemoryFile::Write(const void* data, int32_t length) {
    // A negative length would become a huge size in the cast below; a null pointer is accepted
    // when the length is 0.
    if (m_buffer == nullptr || length < 0 || (data == nullptr && length > 0)) ThrowWriteError(__LINE__, "Error while writing data");
    m_buffer->Append(data, static_cast<std::size_t>(length));
    m_position += length;
}

bool CMemoryFile::Rewind() {
    m_position = 0;
    return true;
}

int64_t CMemoryFile::GetSize() { return m_buffer == nullptr ? 0 : static_cast<int64_t>(m_buffer->Size()); }
