// Log streams and categories: a caller writes one line into a temporary CLogStream, and the stream
// hands the whole text to the one installed CLogOutput when it is destroyed. Categories are numbers
// whose names live in a registry filled by static CLogCategory objects before main runs.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

class CLogOutput {
public:
    virtual ~CLogOutput() = default;
    virtual void Output(uint32_t category, const std::string& file, int line, const std::string& text) = 0;
};

class CNullLogOutput final : public CLogOutput {
public:
    void Output(uint32_t, const std::string&, int, const std::string&) override {}
};

// The current output; creates and installs a CNullLogOutput when there is none.
CLogOutput& GetLogOutput();
// Installs a new output (ownership passes); deletes the old one when it differs. None is allowed.
void SetLogOutput(CLogOutput* output);

// The text of a line is gathered in a text of the thread's: texts, ints and floating-point values are
// appended to it directly, as a new stream would write them (the format and locale of a new stream),
// and std::endl as its line feed. Only a line that writes anything else (another type, a manipulator,
// a value the stream writes otherwise) takes a string stream of the thread's, hands it the text so far
// and writes on through it, as before. A finished line leaves its text (and its stream) to the
// thread's next line, so that neither is made again (making a stream, with its locale, costs more
// than most lines).
struct SLogLineTexts;

class CLogStream {
public:
    CLogStream(const char* file, int line, uint32_t category);
    CLogStream(CLogStream&& other) noexcept;
    ~CLogStream();
    CLogStream& operator=(CLogStream&&) = delete;

    template <class TValue>
    CLogStream& operator<<(const TValue& value) {
        // Any other value may change the stream's locale.
        m_localeKnown = false;
        TakeStream() << value;
        return *this;
    }
    CLogStream& operator<<(const char* text);
    CLogStream& operator<<(const std::string& text);
    CLogStream& operator<<(int value);
    CLogStream& operator<<(double value);
    CLogStream& operator<<(float value) { return *this << static_cast<double>(value); }
    // std::endl, std::flush and the format manipulators.
    CLogStream& operator<<(std::ostream& (*manipulator)(std::ostream&));
    CLogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
        m_localeKnown = false;
        manipulator(TakeStream());
        return *this;
    }

private:
    // The line's stream, taken at its first use with the text so far in it.
    std::ostringstream& TakeStream();
    // True while the line's values may be appended to its text: no stream is taken yet and the
    // global locale (a new stream's) is the classic one, or the stream writes a value as a new stream
    // does: no width, the default format flags, no tie, a good state and the classic locale.
    bool WritesPlainly();
    void Append(const char* text, size_t length);

    SLogLineTexts* m_texts;  // the line's text and file name; none once moved from
    std::ostringstream* m_stream = nullptr;
    CLogOutput* m_output;
    int m_line;
    uint32_t m_category;
    bool m_localeKnown = false;  // m_classicLocale holds for the stream's locale (the global one before)
    bool m_classicLocale = false;
};

CLogStream GetLogStream(const char* file, int line, uint32_t category);

// Writes one log line: LOG(LOG_CATEGORY_ERROR) << "text" << std::endl;
#define LOG(category) GetLogStream(__FILE__, __LINE__, (category))

class CLogCategory {
public:
    CLogCategory(uint32_t id, const char* name);
    uint32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }

private:
    uint32_t m_id;
    std::string m_name;
};

class CLogCategoryRegistry {
public:
    static constexpr uint32_t BucketCount = 511;
    CLogCategoryRegistry();
    ~CLogCategoryRegistry();
    CLogCategoryRegistry(const CLogCategoryRegistry&) = delete;
    CLogCategoryRegistry& operator=(const CLogCategoryRegistry&) = delete;

    void Register(const CLogCategory& category);
    const CLogCategory* Find(uint32_t id) const;
    int GetCount() const { return m_count; }

private:
    struct SNode {
        const CLogCategory* category;
        SNode* next;
    };
    int m_count = 0;
    SNode* m_buckets[BucketCount];
};

CLogCategoryRegistry& GetLogCategoryRegistry();

// The category ids of the engine (below 0x10000) and of the game (from 0x10000).
enum : uint32_t {
    LOG_KERNEL_DEBUG = 0,
    LOG_KERNEL_COARSE = 1,
    LOG_KERNEL_FINE = 2,
    LOG_KERNEL_RELEASE = 3,
    LOG_METASERVER = 4,
    LOG_RANDOM = 5,
    LOG_SYSTEM_DEBUG = 0x101,
    LOG_SYSTEM_COARSE = 0x102,
    LOG_CLOCK_DEBUG = 0x104,
    LOG_CLOCK_COARSE = 0x105,
    LOG_CLOCK_FINE = 0x106,
    LOG_SYSTEM_INTERFACE = 0x107,
    LOG_MESSAGING_DEBUG = 0x301,
    LOG_APPLICATION_DEBUG = 0x302,
    LOG_OSTREL_ERROR = 0x1000,
    LOG_TEXT_WARNINGS = 0xF00D,
    LOG_SETUP = 0x10000,
    LOG_AI = 0x10001,
    LOG_GAME = 0x10002,
    LOG_ERROR = 0x10003,
    LOG_MEMORY = 0x10004,
    LOG_TIMING = 0x10005,
};
