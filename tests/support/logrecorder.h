// Records the log lines written while it exists, for the tests: it installs itself as the current log
// output when made and leaves the silent default behind when destroyed. Each line keeps its category,
// source file, source line and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/logstream.h"

class CLogRecorder {
public:
    struct SLine {
        uint32_t category;
        std::string file;
        int line;
        std::string text;
    };

    CLogRecorder() { SetLogOutput(new COutput(m_lines)); }
    ~CLogRecorder() { SetLogOutput(nullptr); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    const std::vector<SLine>& GetLines() const { return m_lines; }
    // The texts of every line, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SLine& line : m_lines) texts.push_back(line.text);
        return texts;
    }
    // The texts logged on one category, in order.
    std::vector<std::string> Lines(uint32_t category) const {
        std::vector<std::string> texts;
        for (const SLine& line : m_lines) {
            if (line.category == category) texts.push_back(line.text);
        }
        return texts;
    }
    // True when a line of the category holds the fragment.
    bool Contains(uint32_t category, const std::string& fragment) const {
        for (const SLine& line : m_lines) {
            if (line.category == category && line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    void Clear() { m_lines.clear(); }

private:
    class COutput final : public CLogOutput {
    public:
        explicit COutput(std::vector<SLine>& lines) : m_lines(lines) {}
        void Output(uint32_t category, const std::string& file, int line, const std::string& text) override {
            m_lines.push_back({category, file, line, text});
        }

    private:
        std::vector<SLine>& m_lines;
    };

    std::vector<SLine> m_lines;
};
