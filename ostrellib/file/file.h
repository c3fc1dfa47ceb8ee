// The abstract file behind every data file, saved game, log, cache and in-memory message: the text
// and binary lexers read through it and the token writer writes through it, whether the bytes live on
// disc (CDiscFile, CBufferedDiscFile) or in memory (CMemoryFile).
//
// Modes: 0 binary, 1 text, 2 wide text. Reading past the end is no error: reads return false and
// GetChar returns 0xFF (a narrow file) while IsGood turns false. Failures throw CFileException.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CMemoryBuffer;

class CFile {
public:
    static constexpr int32_t MODE_BINARY = 0;
    static constexpr int32_t MODE_TEXT = 1;
    static constexpr int32_t MODE_WIDE_TEXT = 2;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile() = default;

    // The next character (a byte); 0xFF at the end of a narrow file. Counts a line when the
    // character after a line feed is requested.
    virtual uint8_t GetChar() = 0;
    // The largest file that ReadAll takes: the readers behind it (images, sounds, caches, text
    // tables) count their bytes in 31 bits.
    static constexpr int64_t LARGEST_WHOLE_READ = 0x7FFFFFFF;

    // The whole file into the buffer (resized to the file's size). A file larger than
    // LARGEST_WHOLE_READ throws CFileException before anything is read.
    virtual bool ReadAll(CMemoryBuffer& buffer) = 0;
    // Exactly length bytes into data; false when fewer remain.
    virtual bool Read(void* data, int32_t length) = 0;
    // A wide-text file's lines as the buffer's text (CMemoryBuffer::GetText).
    virtual bool ReadText(CMemoryBuffer& buffer) = 0;
    // The text's bytes, no terminator; a wide file writes each byte as a 16-bit unit.
    virtual void WriteString(const std::string& text) = 0;
    // 4 bytes, little-endian.
    virtual void WriteLong(int32_t value) = 0;
    virtual void WriteByte(uint8_t value) = 0;
    virtual void Write(const void* data, int32_t length) = 0;
    // False once a read found nothing left (or the stream failed).
    virtual bool IsGood() = 0;
    virtual bool Seek(uint32_t position) { return false; }
    virtual bool Rewind() { return false; }
    virtual bool Flush() { return false; }
    // The size in bytes, as large as the file system's.
    virtual int64_t GetSize() = 0;
    virtual std::FILE* GetHandle() { return nullptr; }

    // The next GetChar returns the current character again (and the line count steps back over a
    // line feed).
    void UngetChar();
    bool IsBinary() const { return m_binary; }
    bool IsWide() const { return m_wide; }
    int32_t GetMode() const { return m_mode; }
    // The current line number, from 1.
    int32_t GetLine() const { return m_line; }
    // The name given at construction; empty for a memory file.
    const std::string& GetName() const { return m_name; }

protected:
    CFile(std::string name, int32_t mode);

    // The start of every GetChar: counts the line after a line feed, and answers a pushed-back
    // character. Returns true (with the character in m_current) when the character was pushed back.
    bool TakePushedBack();

    int32_t m_mode;
    int32_t m_line = 1;
    bool m_wide = false;
    bool m_binary = false;
    uint8_t m_current = 0;
    bool m_pushedBack = false;
    std::string m_name;
};
