// The engine's one exception type: source file, line and description, rendered as one line of text.
// Each facility throws its own derived class so that callers can catch one facility's failures apart.
#pragma once

#include <string>
#include <utility>

class CException {
public:
    CException(int line, std::string file, std::string description);
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    virtual ~CException() = default;

    // "Exception in: <file>, line: <line>. Description: <description>"
    virtual std::string GetText() const;

    int GetLine() const { return m_line; }
    const std::string& GetFile() const { return m_file; }
    const std::string& GetDescription() const { return m_description; }

private:
    int m_line;
    std::string m_file;
    std::string m_description;
};

#define OSTREL_DECLARE_EXCEPTION(Name)                                                   \
    class Name : public CException {                                                     \
    public:                                                                              \
        Name(int line, std::string file, std::string description)                        \
            : CException(line, std::move(file), std::move(description)) {}               \
    }

OSTREL_DECLARE_EXCEPTION(CFileException);      // disc files and memory files
OSTREL_DECLARE_EXCEPTION(CThreadException);    // thread objects
OSTREL_DECLARE_EXCEPTION(CClockException);     // the high-resolution clock
OSTREL_DECLARE_EXCEPTION(CSoundException);     // the hardware sound system
OSTREL_DECLARE_EXCEPTION(CComInitException);   // component start-up
OSTREL_DECLARE_EXCEPTION(CChoiceException);    // the GUI framework's choice lists
OSTREL_DECLARE_EXCEPTION(CDatabaseException);  // the metaserver's SQL database interface

// Throws Type with the current source file's name (without its folders) and line.
#define OSTREL_THROW(Type, description) throw Type(__LINE__, __FILE_NAME__, (description))
