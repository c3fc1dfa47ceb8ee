// One token of a data stream: a kind and a text of at most 255 characters. The kind is one of the
// small token kinds below (punctuation, value kinds, layout) or a keyword id (11, or 21 and above).
// Numbers are written and read in the C locale whatever the process's locale is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The token kinds 0 to 20; 11 is the keyword "id", every kind from 21 on is a keyword id too.
enum : int32_t {
    TOKEN_NONE = 0,           // no token yet
    TOKEN_EQUALS = 1,         // "="
    TOKEN_QUOTE = 2,          // only inside the text lexer
    TOKEN_OPEN_BRACE = 3,     // "{"
    TOKEN_CLOSE_BRACE = 4,    // "}"
    TOKEN_OPEN_PAREN = 5,     // "("
    TOKEN_CLOSE_PAREN = 6,    // ")"
    TOKEN_COMMA = 8,          // ","
    TOKEN_COMMENT = 9,        // "#", "!" or ";" (only inside the text lexer)
    TOKEN_ID = 11,            // the keyword "id"
    TOKEN_NUMBER = 12,        // an integer (the text lexer: any numeric-looking word)
    TOKEN_REAL = 13,          // a float or fixed-point value
    TOKEN_BOOL = 14,          // "yes" or "no"
    TOKEN_STRING = 15,        // any text
    TOKEN_NEWLINE = 16,       // writer layout: one line feed
    TOKEN_INDENT = 17,        // writer layout: four spaces
    TOKEN_SPACE = 18,         // writer layout: one space
    TOKEN_END = 19,           // a peek found no further token
    TOKEN_UNSIGNED = 20,      // an unsigned 32-bit number (writer only)
};

class CToken {
public:
    static constexpr int MaxTextLength = 255;

    CToken() = default;
    CToken(int32_t kind, const std::string& text) { SetKeyword(kind, text); }

    int32_t GetKind() const { return m_kind; }
    const char* GetText() const { return m_text; }
    // The bytes that the last Set kept (at most 255; a zero byte among them ends GetText there).
    size_t GetLength() const { return m_length; }
    bool IsKind(int32_t kind) const { return m_kind == kind; }
    // Changes the kind only (a lexer's peek marks the end of input this way).
    void SetKind(int32_t kind) { m_kind = kind; }

    // Building: each sets both the kind and the text; texts are cut to their first 255 characters.
    void SetInt(int32_t value);          // 12, "%d"
    void SetUnsigned(uint32_t value);    // 20, "%u"
    void SetFloat(float value);          // 13, "%f" (1.500000)
    void SetFixed(int32_t raw);          // 13, a fixed-point value given as thousandths: -500 is "-0.500"
    void SetBool(bool value);            // 14, "yes" or "no"
    void SetString(const std::string& text);
    void SetCString(const char* text);
    void SetKeyword(int32_t id, const std::string& text);
    // Sets the kind and the first `length` bytes of `text` (cut to 255); the text ends at a zero byte.
    void Set(int32_t kind, const char* text, size_t length);
    // No token: kind 0 and an empty text, as Set(TOKEN_NONE, "", 0) gives them, in line (the reader
    // clears the equals and the value of every bare value of a list).
    void Clear() {
        m_kind = TOKEN_NONE;
        m_text[0] = '\0';
        m_length = 0;
    }
    // Set, where the `readable` bytes from `text` on (at least `length`) may all be read: a short text
    // is then copied as one block of fixed size. The text lexer sets every token this way.
    void SetFromSpan(int32_t kind, const char* text, size_t length, size_t readable) {
        if (length < ShortText && readable >= ShortText) {
            m_kind = kind;
            std::memcpy(m_text, text, ShortText);
            m_text[length] = '\0';
            m_length = static_cast<uint16_t>(length);
        } else {
            Set(kind, text, length);
        }
    }
    // The kind and the text of another token, as Set(its kind, its text, its length) gives them.
    void SetFrom(const CToken& other) {
        if (&other == this) return;
        m_kind = other.m_kind;
        m_length = other.m_length;
        // The text ends in a zero byte at its length; a short one is copied as one block with it.
        if (m_length < ShortText) std::memcpy(m_text, other.m_text, ShortText);
        else std::memcpy(m_text, other.m_text, m_length + 1u);
    }

    // Reading. The To... conversions yield 0 for a text without a number.
    int32_t ToInt() const;                       // leading decimal digits, as atoi
    float ToFloat() const;                       // as strtod, narrowed to float
    bool ToString(std::string& target) const;    // always true
    bool ToBool(bool& target) const;             // "yes"/"no" ignoring case; else false, target unchanged

    // The Scan operations follow the C library's sscanf: leading white space is skipped, the scan stops
    // at the first character that does not fit, and an empty text counts as success. When nothing
    // converts they fail and leave the target unchanged (ScanUnsignedShort stores 0 then).
    bool ScanInt(int32_t& target) const;              // "%i": sign, then decimal, 0x hexadecimal or 0 octal
    bool ScanUnsigned(uint32_t& target) const;        // "%u"
    bool ScanUnsignedShort(uint16_t& target) const;   // "%u", low 16 bits stored
    bool ScanFloat(float& target) const;              // "%f"
    bool ScanDigit(char& target) const;               // the first character minus '0'
    // Reads a fixed-point text ("-1.25") into thousandths (-1250); the decimals take the text's sign
    // and only the first three count. Fails when the whole part does not scan.
    bool ParseFixed(int32_t& raw) const;
    // The same reading before it is held to the 32-bit range ParseFixed saturates at: a reader tells a
    // number beyond that range from one at its bound.
    bool ParseWideFixed(int64_t& raw) const;

private:
    static constexpr size_t ShortText = 32;

    int32_t m_kind = TOKEN_NONE;
    uint16_t m_length = 0;
    char m_text[MaxTextLength + 1] = {};
};
