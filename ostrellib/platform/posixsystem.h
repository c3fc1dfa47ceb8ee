// The platform object of POSIX systems: steady clocks, SDL keyboard and mouse, SDL2_mixer sound and
// music, std::thread threads, named locks, programs started with posix_spawn (CPosixProcess), the
// machine's drives and memory (CPosixSystemInfo), files and folders through POSIX calls, and strings
// kept per thread under the system lock "OSTREL_SYSTEM_MUTEX". Every file and folder name goes through
// the path resolver first (file/pathresolver.h), so Windows-style names of any case work; a name that
// would leave the working folder is refused like a missing one. The program entry installs it first
// of all: SetSystemInterface(std::make_unique<CPosixSystemInterface>()).
#pragma once

#include "platform/systeminterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CPosixSystemInterface final : public CSystemInterface {
public:
    CPosixSystemInterface();
    ~CPosixSystemInterface() override;
    CPosixSystemInterface(const CPosixSystemInterface&) = delete;
    CPosixSystemInterface& operator=(const CPosixSystemInterface&) = delete;

    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CKeyboard> CreateKeyboard() override;
    std::unique_ptr<CMouse> CreateMouse(void* window, bool fullScreen) override;
    std::unique_ptr<CSound> CreateSound() override;
    std::unique_ptr<CMusic> CreateMusic() override;
    std::unique_ptr<CProcess> StartProcess(std::string commandLine) override;
    CSystemInfo& GetSystemInfo() override;

    bool RemoveFile(const std::string& name) override;
    bool FileExists(const std::string& name) override;
    bool MakeWritable(const std::string& name) override;
    void CreateDirectories(const std::string& path) override;

    std::unique_ptr<CThread> CreateThread() override;
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override;

    CList<std::string> ListDirectories(const std::string& folder) override;
    CList<std::string> ListFiles(const std::string& folder, std::string extension) override;
    CList<std::string> ListFilesExcept(const std::string& folder, const CList<std::string>& skip,
                                       std::string extension) override;

    std::string GetThreadString(const std::string& key) override;
    void SetThreadString(const std::string& key, const std::string& value) override;

private:
    std::map<int64_t, std::map<std::string, std::string>> m_threadStrings;  // by kernel thread id
    std::unique_ptr<CCriticalSection> m_systemLock;
};
