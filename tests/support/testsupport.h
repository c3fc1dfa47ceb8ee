// Helpers shared by the test suites: a temporary folder that removes itself, small file helpers, and a
// limit on the size of the files the process writes (a disc that refuses more bytes).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& GetPath() const { return m_path; }
    std::string Join(const std::string& name) const { return m_path + "/" + name; }
    // Makes this folder the process's working folder (and restores the old one on destruction).
    void Enter();

private:
    std::string m_path;
    std::string m_previous;
};

// Writes bytes to a file (binary), creating folders on the way; returns false on failure.
bool WriteTestFile(const std::string& path, const std::string& bytes);
// Writes the bytes and then makes the file the given size without writing the rest: a sparse file,
// so that a file of gigabytes takes no room on the disc. False when that fails.
bool WriteSparseTestFile(const std::string& path, int64_t size, const std::string& start = std::string());
// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);

// While it exists, no file the process writes grows beyond the bytes: a write past them fails with
// EFBIG (the signal it would raise is ignored), as on a full disc. Works for every user, root too.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
};
