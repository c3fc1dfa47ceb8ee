// The text lexer. A file is read one character at a time; a character obtained while the file is
// no longer good is the end of the input and never becomes part of a token. Bytes read whole are
// scanned in place, a run of white space, a word or a string at a time, with the same tokens and
// line numbers.
#include "persist/textlexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The classes of the bytes, by value.
constexpr std::array<uint8_t, 256> CharClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (size_t c = 0; c < classes.size(); ++c) classes[c] = static_cast<uint8_t>(CharClass(static_cast<uint8_t>(c)));
    return classes;
}();

// The bytes that end a word read in place: white space and the characters of a class of their own.
constexpr std::array<bool, 256> WordEnds = [] {
    std::array<bool, 256> ends{};
    for (size_t c = 0; c < ends.size(); ++c)
        ends[c] = IsWhiteSpace(static_cast<uint8_t>(c)) || CharClass(static_cast<uint8_t>(c)) != 0;
    return ends;
}();

// The bytes of white space, by value.
constexpr std::array<bool, 256> WhiteSpaces = [] {
    std::array<bool, 256> spaces{};
    for (size_t c = 0; c < spaces.size(); ++c) spaces[c] = IsWhiteSpace(static_cast<uint8_t>(c));
    return spaces;
}();

uint32_t Load32(const void* bytes) {
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint64_t Load64(const void* bytes) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The first byte at or after `at` that is no white space, or `size`. Most tokens follow the one
// before at once; a run (a line end and its indentation) is looked at sixteen bytes at a time where
// the bytes go on that far.
size_t SkipSpaces(const uint8_t* bytes, size_t at, size_t size) {
    if (at >= size || !WhiteSpaces[bytes[at]]) return at;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i fromTab = _mm_set1_epi8('\r' - '\t');
    const __m128i zero = _mm_setzero_si128();
    while (at + 16 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        // White space is ' ' or '\t'..'\r': a byte below the tab wraps round far above the range.
        const __m128i control = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(chunk, tab), fromTab), zero);
        const __m128i white = _mm_or_si128(_mm_cmpeq_epi8(chunk, space), control);
        const auto other = static_cast<uint32_t>(~_mm_movemask_epi8(white)) & 0xFFFFu;
        if (other != 0) return at + static_cast<size_t>(std::countr_zero(other));
        at += 16;
    }
#endif
    while (at < size && WhiteSpaces[bytes[at]]) ++at;
    return at;
}

// The first byte at or after `at` that ends a word (see WordEnds), or `size`. Eight bytes are looked
// at in a row without a test of the end for each, where the bytes go on that far: the words of a
// saved game are short, and the test cost as much as the look.
size_t FindWordEnd(const uint8_t* bytes, size_t at, size_t size) {
    for (; at + 8 <= size; at += 8) {
        for (size_t i = 0; i < 8; ++i)
            if (WordEnds[bytes[at + i]]) return at + i;
    }
    while (at < size && !WordEnds[bytes[at]]) ++at;
    return at;
}

// Whether the first `length` bytes of the two are the same, for a length from 1 to 32.
[[gnu::always_inline]] inline bool SameShortBytes(const char* a, const char* b, size_t length) {
    if (length >= 8) {
        if (Load64(a) != Load64(b) || Load64(a + length - 8) != Load64(b + length - 8)) return false;
        return length <= 16 || std::memcmp(a + 8, b + 8, length - 16) == 0;
    }
    if (length >= 4) return Load32(a) == Load32(b) && Load32(a + length - 4) == Load32(b + length - 4);
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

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
    if (m_file != nullptr) return CLexer::GetLine();
    // As a file counts: the line feeds before the current character.
    const size_t current = !m_good ? m_bytes.Size() : m_next > 0 ? m_next - 1 : 0;
    if (current > m_lineCounted) {
        const uint8_t* bytes = m_bytes.Data();
        m_line += static_cast<int32_t>(std::count(bytes + m_lineCounted, bytes + current, '\n'));
        m_lineCounted = current;
    }
    return m_line;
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

// In line, as the lexer of the bytes read whole asks it for every word: a word its slot holds costs
// no call.
[[gnu::always_inline]] inline int32_t CTextLexer::ClassifyKnownWord(const char* word, size_t length) {
    // A number by its first character, as ClassifyWord tells it.
    if (IsDigit(word[0]) || word[0] == '-') return TOKEN_NUMBER;
    if (length > sizeof SKnownWord::text) return ClassifyWord(m_token.GetText());
    const uint32_t generation = GetKeywordGeneration();
    if (m_knownWords.empty() || generation != m_knownWordsGeneration) ResetKnownWords(generation);
    // The slot by the length and the first and last bytes; a slot holds the last word that fell into it.
    uint32_t hash = static_cast<uint32_t>(length);
    if (length >= 4) {
        hash = (hash * 0x9E3779B1u) ^ Load32(word);
        hash = (hash * 0x9E3779B1u) ^ Load32(word + length - 4);
    } else {
        for (size_t i = 0; i < length; ++i) hash = (hash * 0x9E3779B1u) ^ static_cast<uint8_t>(word[i]);
    }
    hash *= 0x85EBCA77u;
    SKnownWord& known = m_knownWords[(hash >> 16) % KnownWordSlots];
    if (known.length == length && SameShortBytes(known.text, word, length)) return known.kind;
    return ClassifyNewWord(known, word, length);
}

bool CTextLexer::NextToken() {
    bool result = false;
    if (TakePeeked(result)) return result;
    return m_file == nullptr ? NextBufferToken() : NextFileToken();
}

bool CTextLexer::NextFileToken() {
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

bool CTextLexer::NextBufferToken() {
    const uint8_t* const bytes = m_bytes.Data();
    const size_t size = m_bytes.Size();
    size_t at = m_next;
    // The same steps as the file's path, over the bytes.
    for (;;) {
        at = SkipSpaces(bytes, at, size);
        if (at == size) {
            m_next = size;
            m_good = false;
            return false;
        }
        const size_t start = at++;
        const char* const text = reinterpret_cast<const char*>(bytes + start);
        const int32_t charClass = CharClasses[bytes[start]];
        switch (charClass) {
        case TOKEN_COMMENT: {
            m_token.Set(charClass, text, 1);
            m_atStart = false;
            const void* feed = std::memchr(bytes + at, '\n', size - at);
            at = feed != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(feed) - bytes) + 1 : size;
            continue;
        }
        case TOKEN_QUOTE: {
            // Up to the closing quote, or to the end.
            m_atStart = false;
            const void* quote = std::memchr(bytes + at, '"', size - at);
            const size_t end = quote != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(quote) - bytes) : size;
            m_token.SetFromSpan(TOKEN_STRING, text + 1, end - at, size - at);
            if (quote != nullptr) {
                m_next = end + 1;
            } else {
                m_next = size;
                m_good = false;
            }
            return true;
        }
        case 0: {
            // A word ends before white space (read with it) or a character of a class of its own
            // (left for the next token), or at the end.
            const size_t end = FindWordEnd(bytes, at, size);
            if (end == size) {
                at = size;
                m_good = false;
            } else {
                at = IsWhiteSpace(bytes[end]) ? end + 1 : end;
            }
            m_next = at;
            const size_t length = std::min<size_t>(end - start, CToken::MaxTextLength);
            if (!m_atStart) {
                // Past the first token there is no byte-order mark to look for: the word is the token.
                m_token.SetFromSpan(TOKEN_NONE, text, length, size - start);
                m_token.SetKind(ClassifyKnownWord(text, length));
                return true;
            }
            if (SetWord(text, length, size - start)) return true;
            m_token.Set(charClass, text, 1);
            continue;
        }
        default:
            m_token.SetFromSpan(charClass, text, 1, size - start);
            m_atStart = false;
            m_next = at;
            return true;
        }
    }
}

bool CTextLexer::SetWord(const char* word, size_t length, size_t readable) {
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    if (m_atStart && length >= 3 && std::string_view(word, 3) == ByteOrderMark) {
        word += 3;
        length -= 3;
        readable -= 3;
    }
    m_atStart = false;
    if (length == 0) return false;
    m_token.SetFromSpan(TOKEN_NONE, word, length, readable);
    // The kind is read from the token's text, which ends at the word's end.
    m_token.SetKind(m_file == nullptr ? ClassifyKnownWord(word, length) : ClassifyWord(m_token.GetText()));
    return true;
}

bool CTextLexer::ReadChar(uint8_t& c) {
    c = m_file->GetChar();
    return m_file->IsGood();
}

bool CTextLexer::SkipWhiteSpace(uint8_t& c) {
    do {
        if (!ReadChar(c)) return false;
    } while (IsWhiteSpace(c));
    return true;
}

void CTextLexer::SkipToLineEnd() {
    uint8_t c = 0;
    while (ReadChar(c) && c != '\n') {
    }
}

void CTextLexer::ReadString() {
    CTextCollector text;
    uint8_t c = 0;
    while (ReadChar(c) && c != '"') text.Add(c);
    m_token.Set(TOKEN_STRING, text.GetText(), text.GetLength());
}

bool CTextLexer::ReadWord(uint8_t first) {
    CTextCollector text;
    text.Add(first);
    uint8_t c = 0;
    while (ReadChar(c)) {
        if (IsWhiteSpace(c)) break;
        if (ClassifyChar(c) != 0) {
            m_file->UngetChar();  // the next token starts with it
            break;
        }
        text.Add(c);
    }
    // A word that runs up to the end of the input is delivered as it is.
    return SetWord(text.GetText(), text.GetLength(), text.GetLength());
}

void CTextLexer::ResetKnownWords(uint32_t generation) {
    m_knownWords.assign(KnownWordSlots, SKnownWord{});
    m_knownWordsGeneration = generation;
}

int32_t CTextLexer::ClassifyNewWord(SKnownWord& known, const char* word, size_t length) {
    std::memcpy(known.text, word, length);
    known.length = static_cast<uint8_t>(length);
    known.kind = ClassifyWord(m_token.GetText());
    return known.kind;
}
