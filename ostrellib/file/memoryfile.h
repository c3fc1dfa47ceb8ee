// A CFile over a memory buffer, so that the token writer and the lexers write into and read from memory
// exactly as they do with files on disc. The buffer belongs to the caller and must outlive the file.
// Writes append to the buffer; reads start at the beginning (after the byte-order mark of a wide
// file). A memory file has no name and leaves the current file name alone.
#pragma once

#include "file/file.h"

class CMemoryFile : public CFile {
public:
    // mode 0 binary (IsBinary), 1 text, 2 wide text. Writing in mode 2 appends the mark FE FF; reading
    // in mode 2 is wide when the buffer starts with FF FE or FE FF (and skips it), else narrow.
    // Throws CFileException "Could not open file Memfile" for a null buffer in mode 2. A null buffer
    // in the other modes makes reads fail and writes throw.
    CMemoryFile(CMemoryBuffer* buffer, bool write, int32_t mode);

    uint8_t GetChar() override;
    // The whole buffer from its start, whatever the position; clears the target's text.
    bool ReadAll(CMemoryBuffer& target) override;
    bool Read(void* data, int32_t length) override;
    bool ReadText(CMemoryBuffer&) override { return true; }
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void Write(const void* data, int32_t length) override;
    bool IsGood() override;
    bool Rewind() override;
    int64_t GetSize() override;

    // The read position; after writes, the number of bytes written through this file.
    int32_t GetPosition() const { return m_position; }

private:
    CMemoryBuffer* m_buffer;
    int32_t m_position = 0;
};
