// Programs started by the platform object (StartProcess). A program that could not be started gives
// an object that is never running.
//
// On POSIX a program is started with posix_spawn from an argument vector: the command line is split
// into arguments the way a Windows program splits its own (SplitCommandLine), and no shell ever sees
// it. The child inherits the environment and the working folder but no open file beyond the standard
// three. A program that has ended is reaped by the IsRunning that notices it; one still running when
// its object goes is reaped in the background when it ends, so no ended program stays a zombie.
#pragma once

#include <string>
#include <vector>

class CProcess {
public:
    virtual ~CProcess() = default;
    // Ends the program when it is still running.
    virtual void Terminate() = 0;
    virtual bool IsRunning() = 0;
};

class CNullProcess final : public CProcess {
public:
    void Terminate() override {}
    bool IsRunning() override { return false; }
};

class CPosixProcess final : public CProcess {
public:
    // Starts the program of the command line: its first argument is the program, looked up on the
    // PATH when it names no folder, found through the path resolver when it does.
    explicit CPosixProcess(const std::string& commandLine);
    // Leaves a running program running.
    ~CPosixProcess() override;
    CPosixProcess(const CPosixProcess&) = delete;
    CPosixProcess& operator=(const CPosixProcess&) = delete;

    // Kills the program (it gets no chance to refuse, like TerminateProcess) and reaps it.
    void Terminate() override;
    // False once the program has ended; the call that sees the end reaps it.
    bool IsRunning() override;
    // The program's process id; -1 when it did not start or has been reaped.
    int GetProcessId() const { return m_processId; }

private:
    int m_processId = -1;
};

// Splits a command line into arguments by the rules of Windows programs: blanks (spaces and tabs)
// separate arguments outside double quotes; a double quote starts or ends a quoted part and is
// dropped; 2n backslashes before a double quote give n backslashes and the quote keeps its meaning,
// 2n+1 give n backslashes and a literal quote; other backslashes stand as they are. "" gives an
// empty argument.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
