// The text lexer. The file is read one character at a time; a character obtained while the file is
// no longer good is the end of the input and never becomes part of a token.
#include "persist/textlexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "file/discfile.h"
#include "persist/keywords.h"

namespace {

constexpr bool IsWhiteSpace(uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr int32_t CharClass(uint8_t c) {
    switch (c) {
    case '=': return TOKEN_EQUALS;
    case '"': return TOKEN_QUOTE;
    case '{': return TOKEN_OPEN_BRACE;
    case '}': return TOKEN_CLOSE_BRACE;
    case '(': return TOKEN_OPEN_PAREN;
    case ')': return TOKEN_CLOSE_PAREN;
    case ',': return TOKEN_COMMA;
    case '!':
    case '#':
    case ';': return TOKEN_COMMENT;
    default: return 0;
    }
}

// The bytes that end a word read in place: white space and the characters of a class of their own.
constexpr std::array<bool, 256> WordEnds = [] {
    std::array<bool, 256> ends{};
    for (size_t c = 0; c < ends.size(); ++c)
        ends[c] = IsWhiteSpace(static_cast<uint8_t>(c)) || CharClass(static_cast<uint8_t>(c)) != 0;
    return ends;
}();

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Collects the characters of one word or string: the first 255 are kept, the rest are dropped.
class CTextCollector {
public:
    void Add(uint8_t c) {
        if (m_length < CToken::MaxTextLength) m_text[m_length++] = static_cast<char>(c);
    }
    const char* GetText() {
        m_text[m_length] = '\0';
        return m_text;
    }
    size_t GetLength() const { return m_length; }

private:
    char m_text[CToken::MaxTextLength + 1];
    size_t m_length = 0;
};

}  // namespace

CTextLexer::CTextLexer(const std::string& fileName) : CLexer(new CBufferedDiscFile(fileName, false)) {}

CTextLexer::CTextLexer(CFile* file) : CLexer(file) {}

CTextLexer::CTextLexer(std::string fileName, CMemoryBuffer bytes)
    : CLexer(nullptr), m_bytes(std::move(bytes)), m_name(std::move(fileName)) {}

int32_t CTextLexer::GetLine() const {
    return m_file != nullptr ? CLexer::GetLine() : m_line;
}

std::string CTextLexer::GetFileName() const {
    return m_file != nullptr ? CLexer::GetFileName() : m_name;
}

int32_t CTextLexer::ClassifyChar(uint8_t c) {
    return CharClass(c);
}

int32_t CTextLexer::ClassifyWord(const char* text) {
    if (IsDigit(text[0]) || text[0] == '-') return TOKEN_NUMBER;
    if (const int32_t keyword = FindKeyword(text)) return keyword;
    for (const char* p = text; *p != '\0'; ++p)
        if (!IsDigit(*p) && *p != '-' && *p != '.') return TOKEN_STRING;
    return TOKEN_NUMBER;
}

bool CTextLexer::ReadChar(uint8_t& c) {
    if (m_file != nullptr) {
        c = m_file->GetChar();
        return m_file->IsGood();
    }
    // As a file reads: the line counts on after a line feed, a character given back comes again,
    // and past the end every character is 0xFF and the input no longer good.
    if (m_current == '\n') ++m_line;
    if (m_givenBack) {
        m_givenBack = false;
    } else if (m_next < m_bytes.Size()) {
        m_current = m_bytes.Data()[m_next++];
    } else {
        m_current = 0xFF;
        m_good = false;
    }
    c = m_current;
    return m_good;
}

void CTextLexer::UngetChar() {
    if (m_file != nullptr) {
        m_file->UngetChar();
        return;
    }
    m_givenBack = true;
    if (m_current == '\n') --m_line;
}

bool CTextLexer::NextToken() {
    bool result = false;
    if (TakePeeked(result)) return result;
    // A loop rather than a new call per comment, so that any number of comment lines is safe.
    for (;;) {
        uint8_t c = 0;
        if (!SkipWhiteSpace(c)) return false;

        const int32_t charClass = CharClass(c);
        const char text[1] = {static_cast<char>(c)};
        // A string or a word sets the token itself; what is passed over leaves its first character
        // as the token.
        switch (charClass) {
        case TOKEN_COMMENT:
            m_token.Set(charClass, text, 1);
            m_atStart = false;
            SkipToLineEnd();
            continue;
        case TOKEN_QUOTE:
            m_atStart = false;
            ReadString();
            return true;
        case 0:
            if (ReadWord(c)) return true;
            m_token.Set(charClass, text, 1);
            continue;
        default:
            m_token.Set(charClass, text, 1);
            m_atStart = false;
            return true;
        }
    }
}

bool CTextLexer::SkipWhiteSpace(uint8_t& c) {
    if (m_file != nullptr || m_givenBack) {
        do {
            if (!ReadChar(c)) return false;
        } while (IsWhiteSpace(c));
        return true;
    }
    // ReadChar over the bytes at once: each character read after a line feed counts a line.
    if (m_current == '\n') ++m_line;
    const uint8_t* bytes = m_bytes.Data();
    const size_t size = m_bytes.Size();
    size_t at = m_next;
    while (at < size && IsWhiteSpace(bytes[at])) {
        if (bytes[at] == '\n') ++m_line;
        ++at;
    }
    if (at == size) {
        m_next = size;
        m_current = 0xFF;
        m_good = false;
        return false;
    }
    m_current = c = bytes[at];
    m_next = at + 1;
    return true;
}

void CTextLexer::SkipToLineEnd() {
    uint8_t c = 0;
    while (ReadChar(c) && c != '\n') {
    }
}

void CTextLexer::ReadString() {
    if (m_file == nullptr && !m_givenBack) {
        // The string lies whole in the bytes, up to the closing quote or the end, as ReadChar would
        // read it: a line counts for each line feed read before the last character.
        const uint8_t* bytes = m_bytes.Data();
        const size_t size = m_bytes.Size();
        const size_t start = m_next;
        const void* quote = std::memchr(bytes + start, '"', size - start);
        const size_t end = quote ? static_cast<size_t>(static_cast<const uint8_t*>(quote) - bytes) : size;
        m_line += static_cast<int32_t>(std::count(bytes + start, bytes + end, '\n'));
        if (quote) {
            m_current = '"';
            m_next = end + 1;
        } else {
            m_current = 0xFF;
            m_next = size;
            m_good = false;
        }
        m_token.Set(TOKEN_STRING, reinterpret_cast<const char*>(bytes + start), end - start);
        return;
    }
    CTextCollector text;
    uint8_t c = 0;
    while (ReadChar(c) && c != '"') text.Add(c);
    m_token.Set(TOKEN_STRING, text.GetText(), text.GetLength());
}

bool CTextLexer::ReadWord(uint8_t first) {
    CTextCollector text;
    const char* word = nullptr;
    size_t length = 0;
    if (m_file == nullptr) {
        // The word lies whole in the bytes, from the first character read: it ends before white
        // space (read with it) or a character of a class of its own (given back), or at the end.
        const uint8_t* bytes = m_bytes.Data();
        const size_t size = m_bytes.Size();
        const size_t start = m_next - 1;
        size_t end = m_next;
        while (end < size && !WordEnds[bytes[end]]) ++end;
        if (end < size) {
            m_current = bytes[end];
            m_next = end + 1;
            if (!IsWhiteSpace(m_current)) m_givenBack = true;
        } else {
            m_next = size;
            m_current = 0xFF;
            m_good = false;
        }
        word = reinterpret_cast<const char*>(bytes + start);
        length = std::min<size_t>(end - start, CToken::MaxTextLength);
    } else {
        text.Add(first);
        uint8_t c = 0;
        while (ReadChar(c)) {
            if (IsWhiteSpace(c)) break;
            if (ClassifyChar(c) != 0) {
                UngetChar();  // the next token starts with it
                break;
            }
            text.Add(c);
        }
        // A word that runs up to the end of the input is delivered as it is.
        word = text.GetText();
        length = text.GetLength();
    }
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    if (m_atStart && length >= 3 && std::string_view(word, 3) == ByteOrderMark) {
        word += 3;
        length -= 3;
    }
    m_atStart = false;
    if (length == 0) return false;
    // The kind is read from the token's text, which ends at the word's end.
    m_token.Set(TOKEN_NONE, word, length);
    m_token.SetKind(m_file == nullptr ? ClassifyKnownWord(word, length) : ClassifyWord(m_token.GetText()));
    return true;
}

int32_t CTextLexer::ClassifyKnownWord(const char* word, size_t length) {
    constexpr size_t Slots = 1024;
    constexpr size_t LongestKnown = 32;
    if (length > LongestKnown) return ClassifyWord(m_token.GetText());
    const uint32_t generation = GetKeywordGeneration();
    if (m_knownWords.empty() || generation != m_knownWordsGeneration) {
        m_knownWords.assign(Slots, SKnownWord{});
        m_knownWordsGeneration = generation;
    }
    // FNV-1a of the bytes picks the slot; a slot holds the last word that fell into it.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint8_t>(word[i])) * 16777619u;
    SKnownWord& known = m_knownWords[hash % Slots];
    if (known.text.size() == length && std::memcmp(known.text.data(), word, length) == 0 && length > 0)
        return known.kind;
    known.text.assign(word, length);
    known.kind = ClassifyWord(m_token.GetText());
    return known.kind;
}
