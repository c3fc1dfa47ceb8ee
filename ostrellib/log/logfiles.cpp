// The program's log configuration: the router, the eleven file outputs and their bindings.
#include "log/logfiles.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "base/exception.h"
#include "file/discfile.h"
#include "log/logoutput.h"

namespace {
// The log files, in the order they are made.
constexpr std::array<const char*, 11> LogFileNames = {
    "logs\\game.log",    "logs\\ai.log",      "logs\\setup.log",   "logs\\error.log",
    "logs\\system.log",  "logs\\memory.log",  "logs\\time.log",    "logs\\message.log",
    "logs\\text.log",    "logs\\random.log",  "logs\\system_error.log"};

enum ELogFile { GAME_LOG = 0, SETUP_LOG = 2, SYSTEM_LOG = 4, SYSTEM_ERROR_LOG = 10 };

struct SBinding {
    uint32_t category;
    ELogFile file;
};
// Bound in this order; every other category goes to the router's default output.
constexpr std::array<SBinding, 4> Bindings = {{
    {LOG_KERNEL_RELEASE, SYSTEM_LOG},
    {LOG_GAME, GAME_LOG},
    {LOG_OSTREL_ERROR, SYSTEM_ERROR_LOG},
    {LOG_SETUP, SETUP_LOG},
}};

// The file outputs, owned here from CreateLogOutputs to DestroyLogOutputs; none for a file that could
// not be made.
std::array<CFileLogOutput*, LogFileNames.size()> g_fileOutputs = {};
}  // namespace

void CreateLogOutputs() {
    DestroyLogOutputs();
    auto* router = new CLogRouter;
    for (size_t i = 0; i < LogFileNames.size(); ++i) {
        try {
            g_fileOutputs[i] = new CFileLogOutput(new CDiscFile(LogFileNames[i], true));
        } catch (const CFileException& exception) {
            std::fprintf(stderr, "%s\n", exception.GetText().c_str());
        }
    }
    router->SetDefaultOutput(new CDebugLogOutput);
    for (const SBinding& binding : Bindings) {
        if (g_fileOutputs[binding.file] != nullptr) router->Bind(binding.category, g_fileOutputs[binding.file]);
    }
    SetLogOutput(router);
}

void DestroyLogOutputs() {
    SetLogOutput(nullptr);
    for (CFileLogOutput*& output : g_fileOutputs) {
        delete output;
        output = nullptr;
    }
}
