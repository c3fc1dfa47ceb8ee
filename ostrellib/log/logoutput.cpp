// The file output, the debug output and the router of log lines.
#include "log/logoutput.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <forward_list>
#include <memory>
#include <string_view>

#include "base/exception.h"
#include "base/threadspare.h"
#include "file/file.h"
#include "log/callstack.h"

namespace {
// The text that asks a file output for a call-stack dump instead of a line.
const char* const CallStackRequest = "CALL_STACK";

struct SBinding {
    uint32_t category;
    CLogOutput* output;
};
using CBindingTable = std::array<std::forward_list<SBinding>, CLogRouter::BucketCount>;

// Shared by every router: made by the first Bind, deleted by a router's destructor.
std::unique_ptr<CBindingTable> g_bindings;
// Shared by every router and owned by them; it lives until it is replaced or the program exits.
std::unique_ptr<CLogOutput> g_defaultOutput;

// The debug output's line of the thread: its storage takes the thread's next line.
using TSpareDebugLine = TThreadSpare<std::string, CDebugLogOutput>;

// The debugger's output of this platform.
void OutputDebugText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

void AppendLogLine(std::string& target, uint32_t category, const std::string& file, int line, const std::string& text) {
    // The pieces are appended after room is made for the whole line.
    const CLogCategory* registered = GetLogCategoryRegistry().Find(category);
    const std::string unknown =
        registered != nullptr ? std::string() : "UNKNOWN CATEGORY: " + std::to_string(category) + "  ";
    const std::string& name = registered != nullptr ? registered->GetName() : unknown;
    // Callers name their file as the compiler spells it, with folders separated by either slash: the
    // name starts after the last of either.
    size_t start = 0;
    for (const int separator : {'/', '\\'}) {
        if (const void* found = memrchr(file.data(), separator, file.size()))
            start = std::max(start, static_cast<size_t>(static_cast<const char*>(found) - file.data()) + 1);
    }
    const std::string_view base = std::string_view(file).substr(start);
    char digits[16];
    const char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, line).ptr;
    const std::string_view number(digits, static_cast<size_t>(digitsEnd - digits));
    // One more for the line feed that the debug output may add.
    target.reserve(target.size() + name.size() + 1 + base.size() + 1 + number.size() + 3 + text.size() + 1);
    target += name;
    target += '[';
    target += base;
    target += ':';
    target += number;
    target += "]: ";
    target += text;
}

std::string FormatLogLine(uint32_t category, const std::string& file, int line, const std::string& text) {
    std::string result;
    AppendLogLine(result, category, file, line, text);
    return result;
}

CFileLogOutput::CFileLogOutput(CFile* file) : m_file(file) {}

CFileLogOutput::~CFileLogOutput() { delete m_file; }

void CFileLogOutput::Output(uint32_t category, const std::string& file, int line, const std::string& text) {
    // Lines are written from a log stream's destructor, where an exception would end the process: a
    // line that cannot be written (a full disc fails the flush) is lost, and the first such loss of
    // this file is reported on the debug output.
    std::string failure;
    try {
        m_file->WriteString(text == CallStackRequest ? GetCallStackDump() : FormatLogLine(category, file, line, text));
        if (!m_file->Flush()) failure = "the file cannot be written";
    } catch (const CFileException& exception) {
        failure = exception.GetText();
    }
    if (failure.empty() || m_failureReported) return;
    m_failureReported = true;
    OutputDebugText("Log file " + m_file->GetName() + " failed, its lines are dropped: " + failure + "\n");
}

void CDebugLogOutput::Output(uint32_t category, const std::string& file, int line, const std::string& text) {
    std::unique_ptr<std::string> formatted(TSpareDebugLine::Take());
    if (!formatted) formatted = std::make_unique<std::string>();
    formatted->clear();
    AppendLogLine(*formatted, category, file, line, text);
    // A line ends once: the text of a line written with std::endl already holds its line end.
    if (formatted->empty() || formatted->back() != '\n') *formatted += '\n';
    OutputDebugText(*formatted);
    TSpareDebugLine::GiveBack(formatted.release());
}

CLogRouter::~CLogRouter() { g_bindings.reset(); }

void CLogRouter::Bind(uint32_t category, CLogOutput* output) {
    if (!g_bindings) g_bindings = std::make_unique<CBindingTable>();
    (*g_bindings)[category % BucketCount].push_front({category, output});
}

void CLogRouter::SetDefaultOutput(CLogOutput* output) {
    if (output != g_defaultOutput.get()) g_defaultOutput.reset(output);
}

CLogOutput* CLogRouter::Route(uint32_t category) {
    if (g_bindings)
        for (const SBinding& binding : (*g_bindings)[category % BucketCount])
            if (binding.category == category) return binding.output;
    return g_defaultOutput.get();
}

void CLogRouter::Output(uint32_t category, const std::string& file, int line, const std::string& text) {
    // A router without a default output drops the line rather than fail.
    if (CLogOutput* output = Route(category)) output->Output(category, file, line, text);
}

bool LogKeeps(uint32_t category) {
    const CLogOutput* output = &GetLogOutput();
    // A router's route never leads to a router: the program makes one.
    if (dynamic_cast<const CLogRouter*>(output)) output = CLogRouter::Route(category);
    return output && !dynamic_cast<const CNullLogOutput*>(output);
}
