// Files on disc over the C runtime's buffered streams, and the process-wide current file name.
#include "file/discfile.h"

#include "base/exception.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"

#include <sys/stat.h>

#include <vector>

namespace {
constexpr const char* SOURCE_NAME = "discfile";
constexpr uint8_t END_CHAR = 0xFF;
// A wide-text file starts with the 16-bit value 0xFFFE, little-endian: the bytes FE FF.
constexpr uint8_t BYTE_ORDER_MARK[2] = {0xFE, 0xFF};
constexpr std::size_t LONGEST_TEXT_LINE = 19999;

std::string& CurrentFileName() {
    static std::string name;
    return name;
}

[[noreturn]] void ThrowFileError(int line, const std::string& description) {
    throw CFileException(line, SOURCE_NAME, description);
}

// Creates every folder on the way to the file at path (not the file's own name); folders that exist
// already, or cannot be made, are left to the open that follows.
void CreateDirectories(const std::string& path) {
    for (std::size_t p = 1; p < path.size(); ++p) {
        if (path[p] == '/' && path[p - 1] != '/') ::mkdir(path.substr(0, p).c_str(), 0755);
    }
}

bool IsFolder(std::FILE* stream) {
    struct stat info {};
    return ::fstat(::fileno(stream), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens the resolved path of name; a folder is no file and does not open, nor for reading does
// anything that is no regular file.
std::FILE* OpenStream(const std::string& path, const std::string& openMode) {
    if (openMode.front() == 'r' && IsSpecialFile(path)) return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), openMode.c_str());
    if (stream != nullptr && IsFolder(stream)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

// The lines of a wide-text file: a file that starts with a byte-order mark (either byte order) holds
// 16-bit little-endian units, any other file one character per byte. Each line ends at a line feed
// (dropped), is cut at its first zero character and at LONGEST_TEXT_LINE characters, narrowed to 8
// bits and followed by one line feed.
std::string ReadWideLines(std::FILE* stream) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, stream)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);

    const bool units = bytes.size() >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE));
    const std::size_t step = units ? 2 : 1;
    std::string text;
    std::string line;
    bool cut = false;
    auto endLine = [&]() {
        text += line;
        text += '\n';
        line.clear();
        cut = false;
    };
    for (std::size_t i = units ? 2 : 0; i + step <= bytes.size(); i += step) {
        const uint16_t character = units ? static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)) : bytes[i];
        if (character == '\n') {
            endLine();
        } else if (character == 0 || line.size() >= LONGEST_TEXT_LINE) {
            cut = true;
        } else if (!cut) {
            line += static_cast<char>(character & 0xFF);
        }
    }
    if (!line.empty() || cut) endLine();
    return text;
}
}  // namespace

const std::string& GetCurrentFileName() { return CurrentFileName(); }

void SetCurrentFileName(const std::string& name) { CurrentFileName() = name; }

bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// ---------------------------------------------------------------------------------------------------
// CDiscFile

CDiscFile::CDiscFile(const std::string& name, int32_t mode, bool write, const std::string& modeSuffix)
    : CFile(name, mode) {
    SetCurrentFileName(name);
    Open(ResolveWorkingPath(name, write), write, modeSuffix);
}

CDiscFile::CDiscFile(const std::string& name, bool write) : CDiscFile(name, MODE_TEXT, write, std::string()) {}

CDiscFile::CDiscFile(const CProgramPath& path, int32_t mode, bool write, const std::string& modeSuffix)
    : CFile(path.Get(), mode) {
    SetCurrentFileName(path.Get());
    Open(ResolveProgramPath(path, write), write, modeSuffix);
}

CDiscFile::CDiscFile(const CProgramPath& path, bool write) : CDiscFile(path, MODE_TEXT, write, std::string()) {}

CDiscFile::~CDiscFile() {
    if (m_stream != nullptr) std::fclose(m_stream);
    if (m_wideInput != nullptr) std::fclose(m_wideInput);
}

void CDiscFile::Open(const std::string& path, bool write, const std::string& modeSuffix) {
    m_path = path;
    if (write) CreateDirectories(m_path);
    switch (m_mode) {
        case MODE_BINARY:
            m_binary = true;
            m_stream = OpenStream(m_path, (write ? "wb" : "rb") + modeSuffix);
            break;
        case MODE_WIDE_TEXT:
            m_wide = true;
            if (!write) {
                // A wide file that cannot be read shows as an empty ReadText, not as an error.
                m_wideInput = OpenStream(m_path, "rb");
                return;
            }
            m_stream = OpenStream(m_path, "wb" + modeSuffix);
            if (m_stream != nullptr && std::fwrite(BYTE_ORDER_MARK, 1, 2, m_stream) != 2) {
                std::fclose(m_stream);
                m_stream = nullptr;
            }
            break;
        default:
            // Text is written with CR LF line ends (see WriteBytes) and read byte for byte.
            m_stream = OpenStream(m_path, (write ? "w" : "rb") + modeSuffix);
            m_translateLineFeeds = write;
            break;
    }
    if (m_stream == nullptr) ThrowFileError(__LINE__, "Could not open file: " + m_name);
}

std::size_t CDiscFile::WriteBytes(const void* data, std::size_t length) {
    if (m_stream == nullptr || length == 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!m_translateLineFeeds) return std::fwrite(bytes, 1, length, m_stream);
    std::size_t done = 0;
    while (done < length) {
        std::size_t end = done;
        while (end < length && bytes[end] != '\n') ++end;
        if (end > done && std::fwrite(bytes + done, 1, end - done, m_stream) != end - done) return done;
        done = end;
        if (done < length) {
            if (std::fwrite("\r\n", 1, 2, m_stream) != 2) return done;
            ++done;
        }
    }
    return done;
}

uint8_t CDiscFile::GetChar() {
    if (TakePushedBack()) return m_current;
    // A wide file open for reading has only its wide input, which then delivers the bytes.
    std::FILE* stream = m_stream != nullptr ? m_stream : m_wideInput;
    const int c = stream != nullptr ? std::fgetc(stream) : EOF;
    if (c != EOF) {
        m_current = static_cast<uint8_t>(c);
    } else if (!m_wide) {
        m_current = END_CHAR;
    }
    return m_current;
}

bool CDiscFile::ReadAll(CMemoryBuffer& buffer) {
    const int64_t size = GetSize();
    if (size > LARGEST_WHOLE_READ) {
        ThrowFileError(__LINE__, "File too large to read whole: " + m_name + " has " + std::to_string(size) +
                                     " bytes, at most " + std::to_string(LARGEST_WHOLE_READ) + " are read");
    }
    buffer.Resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const std::size_t count = std::fread(buffer.Data(), 1, static_cast<std::size_t>(size), m_stream);
    if (count == static_cast<std::size_t>(size)) return true;
    // A short read (the position was not at the start, or the stream failed) keeps what was read.
    buffer.Resize(count);
    return false;
}

bool CDiscFile::Read(void* data, int32_t length) {
    if (m_stream == nullptr || length < 0) return false;
    if (length == 0) return true;
    if (std::fread(data, static_cast<std::size_t>(length), 1, m_stream) == 1) return true;
    if (std::ferror(m_stream)) ThrowFileError(__LINE__, "Error reading datafile");
    return false;
}

bool CDiscFile::ReadText(CMemoryBuffer& buffer) {
    buffer.SetText(m_wideInput != nullptr ? ReadWideLines(m_wideInput) : std::string());
    return true;
}

void CDiscFile::WriteString(const std::string& text) {
    if (text.empty()) return;
    if (!m_wide) {
        if (WriteBytes(text.data(), text.size()) < text.size()) ThrowFileError(__LINE__, "Error while writing string: " + text);
        return;
    }
    std::vector<uint8_t> units;
    units.reserve(2 * text.size());
    for (const char c : text) {
        // Each byte becomes a 16-bit little-endian unit of the byte's value sign-extended.
        units.push_back(static_cast<uint8_t>(c));
        units.push_back(static_cast<unsigned char>(c) >= 0x80 ? 0xFF : 0x00);
    }
    if (WriteBytes(units.data(), units.size()) < units.size()) ThrowFileError(__LINE__, "Error while writing string: " + text);
}

void CDiscFile::WriteLong(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                              static_cast<uint8_t>(bits >> 24)};
    if (WriteBytes(bytes, 4) != 4) ThrowFileError(__LINE__, "Error while writing long");
}

void CDiscFile::WriteByte(uint8_t value) {
    if (WriteBytes(&value, 1) != 1) ThrowFileError(__LINE__, "Error while writing byte");
}

void CDiscFile::Write(const void* data, int32_t length) {
    if (length <= 0 || data == nullptr || WriteBytes(data, static_cast<std::size_t>(length)) != static_cast<std::size_t>(length)) {
        ThrowFileError(__LINE__, "Error while writing data");
    }
}

bool CDiscFile::IsGood() {
    std::FILE* stream = m_stream != nullptr ? m_stream : m_wideInput;
    return stream != nullptr && !std::feof(stream) && !std::ferror(stream);
}

bool CDiscFile::Seek(uint32_t position) {
    return m_stream != nullptr && std::fseek(m_stream, static_cast<long>(position), SEEK_SET) == 0;
}

bool CDiscFile::Rewind() { return Seek(0); }

bool CDiscFile::Flush() { return m_stream != nullptr && std::fflush(m_stream) == 0; }

int64_t CDiscFile::GetSize() {
    if (m_stream == nullptr) return 0;
    const off_t position = ftello(m_stream);
    if (position < 0 || fseeko(m_stream, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(m_stream);
    fseeko(m_stream, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int64_t>(size);
}

// ---------------------------------------------------------------------------------------------------
// CBufferedDiscFile

CBufferedDiscFile::CBufferedDiscFile(const std::string& name, int32_t mode, bool, const std::string& modeSuffix)
    : CFile(name, mode) {
    SetCurrentFileName(name);
    Open(ResolveWorkingPath(name, false), modeSuffix);
}

CBufferedDiscFile::CBufferedDiscFile(const std::string& name, bool write)
    : CBufferedDiscFile(name, MODE_TEXT, write, std::string()) {}

CBufferedDiscFile::CBufferedDiscFile(const CProgramPath& path, bool) : CFile(path.Get(), MODE_TEXT) {
    SetCurrentFileName(path.Get());
    Open(ResolveProgramPath(path, false), std::string());
}

void CBufferedDiscFile::Open(const std::string& path, const std::string& modeSuffix) {
    m_path = path;
    m_stream = OpenStream(m_path, "rb" + modeSuffix);
    if (m_stream == nullptr) ThrowFileError(__LINE__, "Could not open file: " + m_name);
}

CBufferedDiscFile::~CBufferedDiscFile() { std::fclose(m_stream); }

uint8_t CBufferedDiscFile::GetChar() {
    if (TakePushedBack()) return m_current;
    if (m_index == BUFFER_SIZE) {
        m_count = static_cast<int32_t>(std::fread(m_buffer, 1, BUFFER_SIZE, m_stream));
        m_index = 0;
    }
    if (m_index < m_count) {
        m_current = m_buffer[m_index++];
    } else {
        // The index stays, so every further call at the end answers 0xFF as well.
        m_current = END_CHAR;
        m_good = false;
    }
    return m_current;
}

bool CBufferedDiscFile::IsGood() { return m_good; }
