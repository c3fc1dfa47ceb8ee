// Log streams, the current-output singleton and the category registry with the full category table.
#include "log/logstream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <memory>
#include <mutex>
#include <ostream>

#include "base/threadspare.h"

namespace {
CLogOutput* g_currentOutput = nullptr;
CLogCategoryRegistry* g_registry = nullptr;

// Lines reach the output one at a time, whichever thread writes them (the outputs keep no lock of
// their own); recursive, for an output whose writing logs.
std::recursive_mutex& OutputLock() {
    static std::recursive_mutex lock;
    return lock;
}
}  // namespace

CLogOutput& GetLogOutput() {
    const std::lock_guard<std::recursive_mutex> lock(OutputLock());
    if (g_currentOutput == nullptr) g_currentOutput = new CNullLogOutput;
    return *g_currentOutput;
}

void SetLogOutput(CLogOutput* output) {
    if (output != g_currentOutput && g_currentOutput != nullptr) delete g_currentOutput;
    g_currentOutput = output;
}

// A line's text while it has no stream, and its source file's name.
struct SLogLineTexts {
    std::string text;
    std::string file;
};

namespace {
// The thread's spare stream and spare texts: one of each is enough, as a line is seldom begun while
// another is being written.
using TSpareStream = TThreadSpare<std::ostringstream, SLogLineTexts>;
using TSpareTexts = TThreadSpare<SLogLineTexts>;

// A stream in the state of a new one: the spare's format, error state and buffer are reset when it is
// handed back, its locale here, as the global locale may have changed since.
std::ostringstream* TakeSpareStream() {
    std::ostringstream* stream = TSpareStream::Take();
    if (stream == nullptr) return new std::ostringstream;
    const std::locale global;
    if (stream->getloc() != global) stream->imbue(global);
    return stream;
}

void GiveBackStream(std::ostringstream* stream) {
    // The format a new stream starts with.
    stream->clear();
    stream->exceptions(std::ios_base::goodbit);
    stream->flags(std::ios_base::skipws | std::ios_base::dec);
    stream->precision(6);
    stream->width(0);
    stream->fill(' ');
    stream->tie(nullptr);
    TSpareStream::GiveBack(stream);
}

// Empty texts whose storage has served lines before.
SLogLineTexts* TakeSpareTexts() {
    SLogLineTexts* texts = TSpareTexts::Take();
    return texts != nullptr ? texts : new SLogLineTexts;
}

void GiveBackTexts(SLogLineTexts* texts) {
    texts->text.clear();
    texts->file.clear();
    TSpareTexts::GiveBack(texts);
}

using TStreamManipulator = std::ostream& (*)(std::ostream&);
const TStreamManipulator LineEnd = std::endl;
}  // namespace

CLogStream::CLogStream(const char* file, int line, uint32_t category)
    : m_texts(TakeSpareTexts()), m_output(&GetLogOutput()), m_line(line), m_category(category) {
    m_texts->file.assign(file != nullptr ? file : "");
}

CLogStream::CLogStream(CLogStream&& other) noexcept
    : m_texts(other.m_texts),
      m_stream(other.m_stream),
      m_output(other.m_output),
      m_line(other.m_line),
      m_category(other.m_category) {
    other.m_texts = nullptr;
    other.m_stream = nullptr;
}

CLogStream::~CLogStream() {
    if (m_texts == nullptr) return;
    if (m_stream == nullptr) {
        const std::lock_guard<std::recursive_mutex> lock(OutputLock());
        m_output->Output(m_category, m_texts->file, m_line, m_texts->text);
    } else {
        std::string text = std::move(*m_stream).str();
        {
            const std::lock_guard<std::recursive_mutex> lock(OutputLock());
            m_output->Output(m_category, m_texts->file, m_line, text);
        }
        // The text's storage, emptied, takes the stream's next line without growing again.
        text.clear();
        m_stream->str(std::move(text));
        GiveBackStream(m_stream);
    }
    GiveBackTexts(m_texts);
}

std::ostringstream& CLogStream::TakeStream() {
    if (m_stream != nullptr) return *m_stream;
    m_stream = TakeSpareStream();
    m_localeKnown = false;
    std::string& text = m_texts->text;
    if (!text.empty()) m_stream->rdbuf()->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
    return *m_stream;
}

bool CLogStream::WritesPlainly() {
    if (m_stream != nullptr) {
        const std::ostringstream& stream = *m_stream;
        if (stream.flags() != (std::ios_base::skipws | std::ios_base::dec) || stream.width() != 0 || !stream.good() ||
            stream.tie() != nullptr)
            return false;
    }
    if (!m_localeKnown) {
        m_classicLocale = (m_stream != nullptr ? m_stream->getloc() : std::locale()) == std::locale::classic();
        m_localeKnown = true;
    }
    return m_classicLocale;
}

void CLogStream::Append(const char* text, size_t length) {
    if (m_stream == nullptr) {
        m_texts->text.append(text, length);
        return;
    }
    const auto size = static_cast<std::streamsize>(length);
    if (m_stream->rdbuf()->sputn(text, size) != size) m_stream->setstate(std::ios_base::badbit);
}

CLogStream& CLogStream::operator<<(const char* text) {
    if (text != nullptr && WritesPlainly()) Append(text, std::strlen(text));
    else TakeStream() << text;
    return *this;
}

CLogStream& CLogStream::operator<<(const std::string& text) {
    if (WritesPlainly()) Append(text.data(), text.size());
    else TakeStream() << text;
    return *this;
}

CLogStream& CLogStream::operator<<(int value) {
    if (!WritesPlainly()) {
        TakeStream() << value;
        return *this;
    }
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Append(digits, static_cast<size_t>(end - digits));
    return *this;
}

CLogStream& CLogStream::operator<<(double value) {
    // The stream's text of a double is printf's "%.*g" of its precision, which to_chars gives too; the
    // texts of infinities and not-a-numbers are left to the stream.
    if ((m_stream != nullptr && m_stream->precision() != 6) || !std::isfinite(value) || !WritesPlainly()) {
        TakeStream() << value;
        return *this;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    Append(digits, static_cast<size_t>(result.ptr - digits));
    return *this;
}

CLogStream& CLogStream::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    // std::endl of a line without a stream is its line feed: a string stream's flush does nothing.
    if (m_stream == nullptr && manipulator == LineEnd && WritesPlainly()) {
        m_texts->text += '\n';
        return *this;
    }
    m_localeKnown = false;
    manipulator(TakeStream());
    return *this;
}

CLogStream GetLogStream(const char* file, int line, uint32_t category) {
    return CLogStream(file, line, category);
}

CLogCategory::CLogCategory(uint32_t id, const char* name) : m_id(id), m_name(name) {
    GetLogCategoryRegistry().Register(*this);
}

CLogCategoryRegistry::CLogCategoryRegistry() {
    for (auto& bucket : m_buckets) bucket = nullptr;
}

CLogCategoryRegistry::~CLogCategoryRegistry() {
    for (auto& bucket : m_buckets) {
        while (bucket != nullptr) {
            SNode* next = bucket->next;
            delete bucket;
            bucket = next;
        }
    }
}

void CLogCategoryRegistry::Register(const CLogCategory& category) {
    SNode*& head = m_buckets[category.GetId() % BucketCount];
    head = new SNode{&category, head};
    ++m_count;
}

const CLogCategory* CLogCategoryRegistry::Find(uint32_t id) const {
    for (const SNode* node = m_buckets[id % BucketCount]; node != nullptr; node = node->next) {
        if (node->category->GetId() == id) return node->category;
    }
    return nullptr;
}

CLogCategoryRegistry& GetLogCategoryRegistry() {
    // Never destroyed: categories are static objects that may outlive any order of teardown.
    if (g_registry == nullptr) g_registry = new CLogCategoryRegistry;
    return *g_registry;
}

// The category table. These objects live in this file so that every program that writes a log line
// links them, and they register before main runs.
namespace {
const CLogCategory g_kernelDebug(LOG_KERNEL_DEBUG, "Kernel Debug");
const CLogCategory g_kernelCoarse(LOG_KERNEL_COARSE, "Kernel Coarse");
const CLogCategory g_kernelFine(LOG_KERNEL_FINE, "Kernel Fine");
const CLogCategory g_kernelRelease(LOG_KERNEL_RELEASE, "Kernel Release");
const CLogCategory g_metaserver(LOG_METASERVER, "Metaserver");
const CLogCategory g_random(LOG_RANDOM, "Random");
const CLogCategory g_systemDebug(LOG_SYSTEM_DEBUG, "System Debug");
const CLogCategory g_systemCoarse(LOG_SYSTEM_COARSE, "System Coarse");
const CLogCategory g_clockDebug(LOG_CLOCK_DEBUG, "Clock Debug");
const CLogCategory g_clockCoarse(LOG_CLOCK_COARSE, "Clock Coarse");
const CLogCategory g_clockFine(LOG_CLOCK_FINE, "Clock Fine");
const CLogCategory g_systemInterface(LOG_SYSTEM_INTERFACE, "System Interface");
const CLogCategory g_messagingDebug(LOG_MESSAGING_DEBUG, "Messaging debug");
const CLogCategory g_applicationDebug(LOG_APPLICATION_DEBUG, "Application debug");
const CLogCategory g_ostrelError(LOG_OSTREL_ERROR, "Ostrel Error");
const CLogCategory g_textWarnings(LOG_TEXT_WARNINGS, "Text warnings");
const CLogCategory g_setup(LOG_SETUP, "Setup");
const CLogCategory g_ai(LOG_AI, "AI");
const CLogCategory g_game(LOG_GAME, "Game");
const CLogCategory g_error(LOG_ERROR, "Error");
const CLogCategory g_memory(LOG_MEMORY, "Memory");
const CLogCategory g_timing(LOG_TIMING, "Timing");
}  // namespace

// The end of the table. Objects go in reverse order of definition, so this one goes just before the
// categories above: it deletes the log output still installed, and the registry, which holds
// pointers to the categories; a line logged later in the teardown gets a new null output and finds
// its category unknown instead of reading a destroyed one.
namespace {
struct SCategoryTableEnd {
    ~SCategoryTableEnd() {
        SetLogOutput(nullptr);
        delete g_registry;
        g_registry = nullptr;
    }
} g_categoryTableEnd;
}  // namespace
