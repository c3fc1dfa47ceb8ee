// Files on disc: CDiscFile reads and writes a file through the C runtime's buffered streams in one of
// three modes; CBufferedDiscFile is a read-only file with a 2048-byte buffer for the text lexer.
//
// Names are Windows-style (backslashes, any letter case); they are resolved against the working folder
// by the path resolver (pathresolver.h), which refuses an absolute name and one that would leave that
// folder. Only the program's own paths, wrapped in a CProgramPath, may be absolute.
// Text mode writes CR LF for every line feed and reads bytes unchanged. A wide-text file starts with
// the bytes FE FF and holds one 16-bit little-endian unit per character.
// Every disc file, when it is made, stores its name as the process-wide current file name (which the
// localised-text lookup names in its warnings). Failures throw CFileException.
#pragma once

#include "file/file.h"
#include "file/pathresolver.h"

#include <cstddef>
#include <string>

// The name of the disc file constructed last; empty before the first.
const std::string& GetCurrentFileName();
void SetCurrentFileName(const std::string& name);

// True when something exists at the resolved path that is no regular file (a named pipe, a device, a
// folder): opening it for reading could wait for ever, so readers that open files themselves ask first.
bool IsSpecialFile(const std::string& path);

class CDiscFile : public CFile {
public:
    // Opens name for reading or writing in mode 0 (binary), 1 (text) or 2 (wide text); modeSuffix is
    // appended to the fopen mode string. Opening for writing creates the missing folders first.
    // Throws CFileException "Could not open file: <name>" when the file cannot be opened.
    CDiscFile(const std::string& name, int32_t mode, bool write, const std::string& modeSuffix);
    // Text mode, no suffix.
    CDiscFile(const std::string& name, bool write);
    // The same for one of the program's own paths, which may be absolute.
    CDiscFile(const CProgramPath& path, int32_t mode, bool write, const std::string& modeSuffix);
    CDiscFile(const CProgramPath& path, bool write);
    ~CDiscFile() override;

    uint8_t GetChar() override;
    // Reads from the current position to the end; false when fewer bytes than the size could be read
    // (the buffer then holds the bytes that were read). A file larger than LARGEST_WHOLE_READ throws
    // CFileException "File too large to read whole: ..." and leaves the buffer as it was.
    bool ReadAll(CMemoryBuffer& buffer) override;
    bool Read(void* data, int32_t length) override;
    bool ReadText(CMemoryBuffer& buffer) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(uint8_t value) override;
    void Write(const void* data, int32_t length) override;
    bool IsGood() override;
    bool Seek(uint32_t position) override;
    bool Rewind() override;
    bool Flush() override;
    int64_t GetSize() override;
    std::FILE* GetHandle() override { return m_stream; }

    // The path the name resolved to on this system.
    const std::string& GetPath() const { return m_path; }

private:
    void Open(const std::string& path, bool write, const std::string& modeSuffix);
    // Writes bytes, each line feed as CR LF in text mode; returns how many of the given bytes were written.
    std::size_t WriteBytes(const void* data, std::size_t length);

    std::FILE* m_stream = nullptr;
    std::FILE* m_wideInput = nullptr;  // a wide-text file opened for reading (ReadText)
    std::string m_path;
    bool m_translateLineFeeds = false;  // a text file open for writing
};

class CBufferedDiscFile : public CFile {
public:
    static constexpr int32_t BUFFER_SIZE = 2048;

    // Always opens for reading ("rb" + modeSuffix); mode and write are ignored and no flag is set.
    // Throws CFileException "Could not open file: <name>" when the file cannot be opened.
    CBufferedDiscFile(const std::string& name, int32_t mode, bool write, const std::string& modeSuffix);
    CBufferedDiscFile(const std::string& name, bool write);
    // The same for one of the program's own paths, which may be absolute.
    CBufferedDiscFile(const CProgramPath& path, bool write);
    ~CBufferedDiscFile() override;

    uint8_t GetChar() override;
    // True until a GetChar found no byte to return.
    bool IsGood() override;

    // Character reading only: the others do nothing.
    bool ReadAll(CMemoryBuffer&) override { return true; }
    bool Read(void*, int32_t) override { return true; }
    bool ReadText(CMemoryBuffer&) override { return true; }
    void WriteString(const std::string&) override {}
    void WriteLong(int32_t) override {}
    void WriteByte(uint8_t) override {}
    void Write(const void*, int32_t) override {}
    bool Seek(uint32_t) override { return true; }
    bool Rewind() override { return true; }
    bool Flush() override { return true; }
    int64_t GetSize() override { return 0; }

    const std::string& GetPath() const { return m_path; }

private:
    void Open(const std::string& path, const std::string& modeSuffix);

    std::FILE* m_stream = nullptr;
    std::string m_path;
    uint8_t m_buffer[BUFFER_SIZE] = {};
    int32_t m_count = 0;
    int32_t m_index = BUFFER_SIZE;
    bool m_good = true;
};
