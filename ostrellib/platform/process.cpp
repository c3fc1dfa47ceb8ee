// Programs started with posix_spawn, polled with waitpid and reaped when they end.
#include "platform/process.h"

#include "base/exception.h"
#include "file/pathresolver.h"

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// waitpid, repeated when a signal interrupts it.
pid_t WaitFor(pid_t processId, int options) {
    pid_t result;
    do {
        result = ::waitpid(processId, nullptr, options);
    } while (result < 0 && errno == EINTR);
    return result;
}

// The file to run for a program argument: a name without a folder is searched on the PATH by
// posix_spawnp; one with a folder (written with either separator) goes through the path resolver's
// entry for the program's own paths, since the command line is the program's, never data.
std::string ProgramPath(const std::string& program) {
    if (program.find_first_of("/\\") == std::string::npos) return program;
    try {
        return ResolveProgramPath(CProgramPath(program));
    } catch (const CFileException&) {
        return program;
    }
}

// The process id of the started program, or -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return -1;
    const std::string program = ProgramPath(arguments.front());
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // No inheritance of open files beyond standard input, output and error, and no blocked signals.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t processId = -1;
    const int error = ::posix_spawnp(&processId, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? processId : -1;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < commandLine.size();) {
        const char c = commandLine[i];
        if (IsBlank(c) && !quoted) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            size_t count = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') ++count, ++i;
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
        } else if (c == '"') {
            quoted = !quoted;
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

CPosixProcess::CPosixProcess(const std::string& commandLine) : m_processId(Spawn(SplitCommandLine(commandLine))) {}

CPosixProcess::~CPosixProcess() {
    if (!IsRunning()) return;
    // The program outlives its object; a waiting thread reaps it when it ends.
    const pid_t processId = m_processId;
    try {
        std::thread([processId] { WaitFor(processId, 0); }).detach();
    } catch (const std::system_error&) {
        // Without a thread the ended program stays a zombie until this process ends.
    }
}

void CPosixProcess::Terminate() {
    if (!IsRunning()) return;
    ::kill(m_processId, SIGKILL);
    WaitFor(m_processId, 0);
    m_processId = -1;
}

bool CPosixProcess::IsRunning() {
    if (m_processId < 0) return false;
    if (WaitFor(m_processId, WNOHANG) == 0) return true;
    // Ended and reaped now, or no longer a child of this process.
    m_processId = -1;
    return false;
}
