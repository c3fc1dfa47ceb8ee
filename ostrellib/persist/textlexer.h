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
    // The file's path, a character at a time. The next character and whether it is one (false at the
    // end of the input).
    bool ReadChar(uint8_t& c);
    // Reads up to the first character that is no white space; false at the end of the input.
    bool SkipWhiteSpace(uint8_t& c);
    void SkipToLineEnd();
    void ReadString();
    // Reads the word; false when it was nothing but the file's opening byte-order mark.
    bool ReadWord(uint8_t first);
    bool NextFileToken();

    // The path of the bytes read whole: the same tokens, scanned over the bytes in place.
    bool NextBufferToken();
    // The token of a word read (its first 255 bytes): false, with the token untouched, when it was
    // nothing but the file's opening byte-order mark. `readable` bytes may be read from `word` on.
    bool SetWord(const char* word, size_t length, size_t readable);

    bool m_atStart = true;
    // The bytes read whole, when there is no file: the next one to read, the name and whether the end
    // was reached. The current character, as a file has one, is the one before the next (none at the
    // start, past the last at the end); a word's end that starts the next token is left unread.
    CMemoryBuffer m_bytes;
    size_t m_next = 0;
    std::string m_name;
    bool m_good = true;
    // The line of the current character, counted on demand: the line feeds before the bytes already
    // counted are in the line.
    mutable int32_t m_line = 1;
    mutable size_t m_lineCounted = 0;
    // The kinds of the short words met in the bytes, by the words' bytes in a table of their own: a
    // saved game repeats its keys. Found while the keyword map was of the generation kept beside.
    struct SKnownWord {
        char text[32] = {};
        uint8_t length = 0;
        int32_t kind = 0;
    };
    std::vector<SKnownWord> m_knownWords;
    uint32_t m_knownWordsGeneration = 0;
    static constexpr size_t KnownWordSlots = 4096;
    // ClassifyWord of the token's text, through the table.
    int32_t ClassifyKnownWord(const char* word, size_t length);
    // The table emptied, for the keyword map of that generation.
    void ResetKnownWords(uint32_t generation);
    // A word that its slot does not hold: classified and kept in the slot in place of the one before.
    int32_t ClassifyNewWord(SKnownWord& known, const char* word, size_t length);
};
