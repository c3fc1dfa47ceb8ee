// The text lexer. The file is read one character at a time; a character obtained while the file is
// no longer good is the end of the input and never becomes part of a token.
#include "persist/textlexer.h"

#include <string_view>

#include "file/discfile.h"
#include "persist/keywords.h"

namespace {

bool IsWhiteSpace(uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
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

int32_t CTextLexer::ClassifyChar(uint8_t c) {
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

int32_t CTextLexer::ClassifyWord(const char* text) {
    if (IsDigit(text[0]) || text[0] == '-') return TOKEN_NUMBER;
    if (const int32_t keyword = FindKeyword(text)) return keyword;
    for (const char* p = text; *p != '\0'; ++p)
        if (!IsDigit(*p) && *p != '-' && *p != '.') return TOKEN_STRING;
    return TOKEN_NUMBER;
}

bool CTextLexer::ReadChar(uint8_t& c) {
    c = m_file->GetChar();
    return m_file->IsGood();
}

bool CTextLexer::NextToken() {
    bool result = false;
    if (TakePeeked(result)) return result;
    if (m_file == nullptr) return false;
    // A loop rather than a new call per comment, so that any number of comment lines is safe.
    for (;;) {
        uint8_t c = 0;
        do {
            if (!ReadChar(c)) return false;
        } while (IsWhiteSpace(c));

        const int32_t charClass = ClassifyChar(c);
        const char text[1] = {static_cast<char>(c)};
        m_token.Set(charClass, text, 1);
        switch (charClass) {
        case TOKEN_COMMENT:
            m_atStart = false;
            SkipToLineEnd();
            continue;
        case TOKEN_QUOTE:
            m_atStart = false;
            ReadString();
            return true;
        case 0:
            if (ReadWord(c)) return true;
            continue;
        default:
            m_atStart = false;
            return true;
        }
    }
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
    const char* word = text.GetText();
    size_t length = text.GetLength();
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    if (m_atStart && length >= 3 && std::string_view(word, 3) == ByteOrderMark) {
        word += 3;
        length -= 3;
    }
    m_atStart = false;
    if (length == 0) return false;
    m_token.Set(ClassifyWord(word), word, length);
    return true;
}
