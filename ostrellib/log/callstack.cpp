// The call-stack dump over glibc's backtrace and dladdr, with names demangled by the C++ runtime.
#include "log/callstack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {
constexpr int MaxFrames = 128;

std::mutex g_dumpLock;

// The stack as backtrace gives it: the frames of this file's own functions (and of any library
// wrapper around backtrace) come first and are dropped by starting at the caller's return address.
struct SFrames {
    void* addresses[MaxFrames];
    int count = 0;
    int first = 0;
};

std::string GetHeader() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S\n", &local);
    return text;
}

std::string Demangle(const char* symbol) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (demangled == nullptr) return symbol;
    std::string name(demangled);
    std::free(demangled);
    return name;
}

// One frame: "<module>(+0x<offset>) +<n> bytes (<function>)", or the module and offset alone when the
// module does not export the function.
std::string DescribeFrame(void* address) {
    if (address == nullptr) return "(-nosymbols- PC == 0)\n";
    char buffer[64];
    Dl_info info{};
    // A return address lies just after its call; looking up the byte before keeps a call at the very
    // end of a function with that function.
    if (dladdr(static_cast<char*>(address) - 1, &info) == 0 || info.dli_fname == nullptr) {
        std::snprintf(buffer, sizeof buffer, "(-nomodule- PC == %p)\n", address);
        return buffer;
    }
    auto pc = reinterpret_cast<uintptr_t>(address);
    std::snprintf(buffer, sizeof buffer, "(+0x%llx)",
                  static_cast<unsigned long long>(pc - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    std::string line = info.dli_fname + std::string(buffer);
    if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
        std::snprintf(buffer, sizeof buffer, " %+lld bytes (",
                      static_cast<long long>(pc - reinterpret_cast<uintptr_t>(info.dli_saddr)));
        line += buffer + Demangle(info.dli_sname) + ")";
    }
    return line + "\n";
}

std::string FormatDump(const SFrames& frames) {
    if (frames.count <= frames.first) return "StackWalk not initialized.\n";
    std::string dump = GetHeader();
    for (int i = frames.first; i < frames.count; ++i) dump += DescribeFrame(frames.addresses[i]);
    return dump + "\n\n";
}

// Takes the stack and finds the frame of the caller of the public function that called this (whose
// return address the public function passes in).
void TakeFrames(SFrames& frames, void* callerReturn) {
    frames.count = backtrace(frames.addresses, MaxFrames);
    for (int i = 0; i < frames.count; ++i) {
        if (frames.addresses[i] == callerReturn) {
            frames.first = i;
            return;
        }
    }
}
}  // namespace

__attribute__((noinline)) std::string GetCallStackDump() {
    std::lock_guard<std::mutex> lock(g_dumpLock);
    SFrames frames;
    TakeFrames(frames, __builtin_return_address(0));
    return FormatDump(frames);
}

__attribute__((noinline)) void DumpCallStack(std::FILE* stream) {
    if (stream == nullptr) stream = stdout;
    std::lock_guard<std::mutex> lock(g_dumpLock);
    SFrames frames;
    TakeFrames(frames, __builtin_return_address(0));
    std::string dump = FormatDump(frames);
    std::fwrite(dump.data(), 1, dump.size(), stream);
    std::fflush(stream);
}
