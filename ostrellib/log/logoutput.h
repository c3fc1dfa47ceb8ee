// Where log lines end up: a file output (one per log file), the debug output (standard error here, the
// debugger's window on the original platform) and the router that sends each category to its output.
//
// Both the file and the debug output print a line as the category name, "[", the source file name
// without its folders, ":", the line, "]: " and the text; an unregistered category prints as
// "UNKNOWN CATEGORY: <id>  [". The router's bindings and its default output are process-wide, shared
// by every router; the program makes one.
#pragma once

#include <cstdint>
#include <string>

#include "log/logstream.h"

class CFile;

// One log line in the common format; the text is taken as it stands (normally ending with a newline).
std::string FormatLogLine(uint32_t category, const std::string& file, int line, const std::string& text);
// The same line appended to a text (whose storage may have served lines before).
void AppendLogLine(std::string& target, uint32_t category, const std::string& file, int line, const std::string& text);

// Writes every line into one file and flushes it at once, so the file is complete even when the
// process ends abruptly. A line whose text is exactly "CALL_STACK" writes a dump of the calling
// thread's stack into the file instead. A line that cannot be written is dropped; the first such line
// is reported once on standard error.
class CFileLogOutput final : public CLogOutput {
public:
    // Takes ownership of a file opened for writing.
    explicit CFileLogOutput(CFile* file);
    ~CFileLogOutput() override;
    CFileLogOutput(const CFileLogOutput&) = delete;
    CFileLogOutput& operator=(const CFileLogOutput&) = delete;

    void Output(uint32_t category, const std::string& file, int line, const std::string& text) override;

private:
    CFile* m_file;
    bool m_failureReported = false;
};

// Writes every line to the debugger's output, standard error, ended by one line feed (a text that ends
// with its own gets no second one, so no empty line follows it).
class CDebugLogOutput final : public CLogOutput {
public:
    void Output(uint32_t category, const std::string& file, int line, const std::string& text) override;
};

// Forwards each line to the output bound to its category, or to the default output.
class CLogRouter final : public CLogOutput {
public:
    static constexpr uint32_t BucketCount = 511;

    CLogRouter() = default;
    // Deletes the bindings (not the bound outputs, not the default output).
    ~CLogRouter() override;
    CLogRouter(const CLogRouter&) = delete;
    CLogRouter& operator=(const CLogRouter&) = delete;

    // Sends category to output (not owned); binding a category again makes the newest binding win.
    void Bind(uint32_t category, CLogOutput* output);
    // Installs the output for every unbound category and takes ownership of it; deletes the old one
    // when it differs. The default stays until it is replaced or the program exits.
    void SetDefaultOutput(CLogOutput* output);
    void Output(uint32_t category, const std::string& file, int line, const std::string& text) override;
    // The output a line of the category goes to: its binding, else the default (none without one).
    static CLogOutput* Route(uint32_t category);
};

// False when the installed output drops every line of the category (a null output, or a router that
// sends the category to one or to none), so that a caller may skip building a costly line nobody
// reads; any other output keeps its lines.
bool LogKeeps(uint32_t category);
