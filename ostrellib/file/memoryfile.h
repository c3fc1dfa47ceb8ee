// A CFile over a memory buffer, so that the token writer and the lexers write into and read from memory
// exactly as they do with files on disc. The buffer belongs to the caller and must outlive the file.
// Writes append to the buffer; reads start at the beginning (after the byte-order mark of a wide
// file). A memory file has no name and leaves the current file name alone.
#pragma once

#include <cstring>

#include "file/file.h"
#include "file/memorybuffer.h"

class CMemoryFile final : public CFile {
public:
    // mode 0 binary (IsBinary), 1 text, 2 wide text. Writing in mode 2 appends the mark FE FF; reading
    // in mode 2 is wide when the buffer starts with FF FE or FE FF (and skips it), else narrow.
    // Throws CFileException "Could not open file Memfile" for a null buffer in mode 2. A null buffer
    // in the other modes makes reads fail and writes throw.
    CMemoryFile(CMemoryBuffer* buffer, bool write, int32_t mode);

    uint8_t GetChar() override;
    // The whole buffer from its start, whatever the position; clears the target's text.
    bool ReadAll(CMemoryBuffer& target) override;
    bool Read(void* data, int32_t length) override { return ReadBytes(data, length); }
    bool ReadText(CMemoryBuffer&) override { return true; }
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void Write(const void* data, int32_t length) override;
    bool IsGood() override { return IsWithin(); }
    bool Rewind() override;
    int64_t GetSize() override;

    // Read and IsGood without a call through the file's table, for a lexer that knows its file is a
    // memory file: a command's tokens are a few bytes each.
    bool ReadBytes(void* data, int32_t length) {
        if (m_buffer == nullptr || length < 0 || m_position < 0) return false;
        if (static_cast<int64_t>(m_position) + length > static_cast<int64_t>(m_buffer->Size())) return false;
        if (length > 0) std::memcpy(data, m_buffer->Data() + m_position, static_cast<std::size_t>(length));
        m_position += length;
        return true;
    }
    bool IsWithin() const {
        return m_buffer != nullptr && m_position >= 0 && static_cast<std::size_t>(m_position) <= m_buffer->Size();
    }

    // The read position; after writes, the number of bytes written through this file.
    int32_t GetPosition() const { return m_position; }

private:
    CMemoryBuffer* m_buffer;
    int32_t m_position = 0;
};
