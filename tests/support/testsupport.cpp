// Temporary folders and file helpers for the tests.
#include "testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Folders and limits here change process-wide state in a constructor or Enter and put it back in
// the destructor, so nested objects must end in reverse order. An empty path member marks a step
// that failed or never ran, and later steps skip it.
CTempFolder::CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostreltest.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the mutable string.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

CTempFolder::~CTempFolder() {
    if (!m_previous.empty()) {
        if (chdir(m_previous.c_str()) != 0) {}
    }
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void CTempFolder::Enter() {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr) m_previous = buffer;
    if (!m_path.empty() && chdir(m_path.c_str()) != 0) {}
}

bool WriteTestFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteSparseTestFile(const std::string& path, int64_t size, const std::string& start) {
    // With start "abc", size 5 appends two zero bytes, while size 2 cuts it to "ab".
    return WriteTestFile(path, start) && truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

CFileSizeLimit::CFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    // Ignored before the limit drops, since the signal's default action ends the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    // Only the soft limit changes, so raising it back needs no privilege.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

CFileSizeLimit::~CFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}
