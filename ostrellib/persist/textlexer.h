// The text lexer: cuts the characters of a data file into tokens. White space separates tokens;
// '#', '!' and ';' start a comment to the end of the line; strings are in double quotes, without
// escapes, and may span lines; a word that starts with a digit or '-' is a number, a word that is a
// keyword (ignoring case) is that keyword, other words are strings. Words and strings keep their first
// 255 characters; the rest is read and dropped. A UTF-8 byte-order mark that opens the file is
// passed over, so that the first key of a file an editor saved with one is still that key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "persist/lexer.h"

class CTextLexer final : public CLexer {
public:
    // Opens the file as a buffered disc file in text mode; throws CFileException when it cannot.
    explicit CTextLexer(const std::string& fileName);
    // Lexes an already open file (disc or memory) and takes ownership of it.
    explicit CTextLexer(CFile* file);
    // Lexes the bytes of a file read whole (a saved game) under the file's name, as the file itself
    // would be lexed: the same tokens, and the same line numbers, counted as a file counts them.
    CTextLexer(std::string fileName, CMemoryBuffer bytes);

    bool NextToken() override;
    bool IsBinary() const override { return false; }
    int32_t GetLine() const override;
    std::string GetFileName() const override;

    // The class of one byte: 1 '=', 2 '"', 3 '{', 4 '}', 5 '(', 6 ')', 8 ',', 9 '#' '!' ';', else 0.
    static int32_t ClassifyChar(uint8_t c);
    // The kind of a word: 12 for numeric-looking words, a keyword id, or 15.
    static int32_t ClassifyWord(const char* text);

private:
    // The next character and whether it is one (false at the end of the input); the last one read
    // given again by the next ReadChar.
    bool ReadChar(uint8_t& c);
    void UngetChar();
    // Reads up to the first character that is no white space; false at the end of the input.
    bool SkipWhiteSpace(uint8_t& c);
    void SkipToLineEnd();
    void ReadString();
    // Reads the word; false when it was nothing but the file's opening byte-order mark.
    bool ReadWord(uint8_t first);

    bool m_atStart = true;
    // The bytes read whole, when there is no file: the next one to read, the name and the file's
    // reading state (the current character, a character given back, the line, the end reached).
    CMemoryBuffer m_bytes;
    size_t m_next = 0;
    std::string m_name;
    uint8_t m_current = 0;
    bool m_givenBack = false;
    int32_t m_line = 1;
    bool m_good = true;
    // The kinds of the short words met in the bytes, by the words' bytes in a table of their own: a
    // saved game repeats its keys. Found while the keyword map was of the generation kept beside.
    struct SKnownWord {
        std::string text;
        int32_t kind = 0;
    };
    std::vector<SKnownWord> m_knownWords;
    uint32_t m_knownWordsGeneration = 0;
    // ClassifyWord of the token's text, through the table.
    int32_t ClassifyKnownWord(const char* word, size_t length);
};
