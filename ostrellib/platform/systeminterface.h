// The platform object: all contact of the engine and the game with the operating system goes through
// one CSystemInterface. It tells the time, makes clocks, keyboards, mice, sound systems, music
// players, processes, threads and named locks, answers file and folder questions and keeps strings
// per thread. The program entry installs the real object at the very start (SetSystemInterface);
// until then a null object answers with objects that do nothing. Everything a factory operation
// makes belongs to the caller.
#pragma once

#include "base/list.h"

#include <memory>
#include <string>

class CClock;
class CCriticalSection;
class CKeyboard;
class CMouse;
class CMusic;
class CProcess;
class CSound;
class CSystemInfo;
class CThread;

class CSystemInterface {
public:
    virtual ~CSystemInterface() = default;

    // Seconds of the global clock.
    double GetTime() const;

    virtual std::unique_ptr<CClock> CreateClock() = 0;
    virtual std::unique_ptr<CKeyboard> CreateKeyboard() = 0;
    // The mouse of a window (for the SDL backends an SDL_Window), at (0, 0) with limits (0, 0).
    virtual std::unique_ptr<CMouse> CreateMouse(void* window, bool fullScreen) = 0;
    virtual std::unique_ptr<CSound> CreateSound() = 0;
    virtual std::unique_ptr<CMusic> CreateMusic() = 0;
    // Starts a program; a program that cannot be started gives a process that is never running.
    virtual std::unique_ptr<CProcess> StartProcess(std::string commandLine) = 0;
    // The process-wide system information; the caller does not own it.
    virtual CSystemInfo& GetSystemInfo() = 0;

    virtual bool RemoveFile(const std::string& name) = 0;
    // True when the name is a regular file that may be read (found by its status, never opened);
    // false for a folder, a named pipe or a device.
    virtual bool FileExists(const std::string& name) = 0;
    // Clears the read-only state of a file.
    virtual bool MakeWritable(const std::string& name) = 0;
    // Creates every folder on the path up to its last separator ("/" or "\"), from the outermost in;
    // the text after the last separator is taken as a file name and not created. Folders that
    // exist already are no error.
    virtual void CreateDirectories(const std::string& path) = 0;

    // None when the platform makes no threads.
    virtual std::unique_ptr<CThread> CreateThread() = 0;
    // A lock shared by every lock of the same name. The default is a lock that locks nothing.
    virtual std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name);

    // The names in a folder (given without a trailing separator), in ascending order ignoring the case
    // of ASCII letters: its sub-folders ("." and ".." left out), or its files whose names end with the
    // extension (compared exactly; an empty extension takes every file), leaving out the names to skip.
    virtual CList<std::string> ListDirectories(const std::string& folder) = 0;
    virtual CList<std::string> ListFiles(const std::string& folder, std::string extension) = 0;
    virtual CList<std::string> ListFilesExcept(const std::string& folder, const CList<std::string>& skip,
                                               std::string extension) = 0;

    // Strings kept per thread by key; an unknown key reads as empty (and is then kept with that value).
    virtual std::string GetThreadString(const std::string& key) = 0;
    virtual void SetThreadString(const std::string& key, const std::string& value) = 0;
};

// The default object: null clocks, devices, sound, music, processes and locks, no threads, no files.
class CNullSystemInterface final : public CSystemInterface {
public:
    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CKeyboard> CreateKeyboard() override;
    std::unique_ptr<CMouse> CreateMouse(void* window, bool fullScreen) override;
    std::unique_ptr<CSound> CreateSound() override;
    std::unique_ptr<CMusic> CreateMusic() override;
    std::unique_ptr<CProcess> StartProcess(std::string commandLine) override;
    CSystemInfo& GetSystemInfo() override;
    bool RemoveFile(const std::string&) override { return false; }
    bool FileExists(const std::string&) override { return false; }
    bool MakeWritable(const std::string&) override { return false; }
    void CreateDirectories(const std::string&) override {}
    std::unique_ptr<CThread> CreateThread() override;
    CList<std::string> ListDirectories(const std::string&) override { return {}; }
    CList<std::string> ListFiles(const std::string&, std::string) override { return {}; }
    CList<std::string> ListFilesExcept(const std::string&, const CList<std::string>&, std::string) override {
        return {};
    }
    std::string GetThreadString(const std::string&) override { return std::string(); }
    void SetThreadString(const std::string&, const std::string&) override {}
};

// The installed platform object, never none: installs a CNullSystemInterface (without a global clock)
// when there is none.
CSystemInterface* GetSystemInterface();
// Installs the platform object (deleting one installed before), makes the global clock with the
// object's CreateClock and starts it. The program entry calls it first of all.
void SetSystemInterface(std::unique_ptr<CSystemInterface> object);
// Deletes the platform object and the global clock; the program calls it last during shutdown.
void DestroySystemInterface();
// Seconds since the global clock was started; 0 while there is none.
double GetTime();
