// Records the log lines written while it is installed, for the platform tests.
#pragma once

#include "log/logstream.h"

#include <string>
#include <vector>

// Not copyable, because the installed output holds a reference to this object's own m_lines.
class CRecordedLog {
public:
    CRecordedLog() { SetLogOutput(new COutput(m_lines)); }
    // Uninstalls the output before m_lines is destroyed, so that no later log line is written to a
    // dead vector. It does not bring back an output installed earlier.
    ~CRecordedLog() { SetLogOutput(nullptr); }
    CRecordedLog(const CRecordedLog&) = delete;
    CRecordedLog& operator=(const CRecordedLog&) = delete;

    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    class COutput final : public CLogOutput {
    public:
        explicit COutput(std::vector<std::string>& lines) : m_lines(lines) {}
        void Output(uint32_t, const std::string&, int, const std::string& text) override { m_lines.push_back(text); }

    private:
        std::vector<std::string>& m_lines;
    };

    std::vector<std::string> m_lines;
};
