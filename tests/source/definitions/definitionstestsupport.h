// Helpers of the definition tests: a reader over text in memory, the text an object writes, a recorder
// of log lines, and a guard that runs a test from another working folder (the game's directory of a
// sample).
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "persist/persistent.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"

namespace definitions_test {

// Reads the text into the object as a data file, through a reader named as the data files' are.
inline void ReadFromText(CPersistent& object, const std::string& text) {
    CMemoryBuffer buffer(text.data(), text.size());
    CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
    object.Read(reader);
}

// The object's members as a text data file writes them.
inline std::string WriteMembers(const CPersistent& object) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        object.WriteContents(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// Keeps the lines of one log category while it lives.
class CLogLines final {
public:
    explicit CLogLines(uint32_t category) { SetLogOutput(new COutput(*this, category)); }
    ~CLogLines() { SetLogOutput(nullptr); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;

    const std::vector<std::string>& Get() const { return m_lines; }
    // True when one line contains the text.
    bool Contains(const std::string& text) const {
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    class COutput final : public CLogOutput {
    public:
        COutput(CLogLines& owner, uint32_t category) : m_owner(owner), m_category(category) {}
        void Output(uint32_t category, const std::string&, int, const std::string& text) override {
            if (category == m_category) m_owner.m_lines.push_back(text);
        }

    private:
        CLogLines& m_owner;
        uint32_t m_category;
    };
    std::vector<std::string> m_lines;
};

// Makes a folder the working folder for its lifetime.
class CWorkingFolder final {
public:
    explicit CWorkingFolder(const std::string& folder) {
        char previous[PATH_MAX];
        if (::getcwd(previous, sizeof previous) != nullptr) m_previous = previous;
        m_entered = ::chdir(folder.c_str()) == 0;
    }
    ~CWorkingFolder() {
        if (!m_previous.empty() && ::chdir(m_previous.c_str()) != 0) m_previous.clear();
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;
    bool IsEntered() const { return m_entered; }

private:
    std::string m_previous;
    bool m_entered = false;
};

}  // namespace definitions_test
