// The text lexer: cuts the characters of a data file into tokens. White space separates tokens;
// '#', '!' and ';' start a comment to the end of the line; strings are in double quotes, without
// escapes, and may span lines; a word that starts with a digit or '-' is a number, a word that is a
// keyword (ignoring case) is that keyword, other words are strings. Words and strings keep their first
// 255 characters; the rest is read and dropped. A UTF-8 byte-order mark that opens the file is
// passed over, so that the first key of a file an editor saved with one is still that key.
#pragma once

#include <cstdint>
#include <string>

#include "persist/lexer.h"

class CTextLexer final : public CLexer {
public:
    // Opens the file as a buffered disc file in text mode; throws CFileException when it cannot.
    explicit CTextLexer(const std::string& fileName);
    // Lexes an already open file (disc or memory) and takes ownership of it.
    explicit CTextLexer(CFile* file);

    bool NextToken() override;
    bool IsBinary() const override { return false; }

    // The class of one byte: 1 '=', 2 '"', 3 '{', 4 '}', 5 '(', 6 ')', 8 ',', 9 '#' '!' ';', else 0.
    static int32_t ClassifyChar(uint8_t c);
    // The kind of a word: 12 for numeric-looking words, a keyword id, or 15.
    static int32_t ClassifyWord(const char* text);

private:
    bool ReadChar(uint8_t& c);
    void SkipToLineEnd();
    void ReadString();
    // Reads the word; false when it was nothing but the file's opening byte-order mark.
    bool ReadWord(uint8_t first);

    bool m_atStart = true;
};
