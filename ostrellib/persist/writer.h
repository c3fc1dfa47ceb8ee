// The token writer through which every persistent object writes itself, as key = value items and
// nested blocks, in one of two encodings chosen by the target file: the text syntax (one item per
// line, key=value without spaces, strings in double quotes, four spaces of indentation per block level
// from the second level on) or the binary token encoding, which drops all layout.
//
// The depth counts the open blocks. A writer made for a file starts at depth 0, where an object's
// block gets its braces and its members stand at the left margin. WriteRoot starts at depth -1, where
// the outermost block writes no opening brace (a saved game), yet still ends with a line "}".
// Numbers are written in the C locale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "persist/records.h"

class CFile;
class CMemoryBuffer;
class CPersistent;
class CToken;

class CWriter {
public:
    // Writes into an open file and takes ownership of it; binary when the file is binary.
    explicit CWriter(CFile* file);
    // Writes into an open file that the caller keeps (it outlives the writer).
    explicit CWriter(CFile& file);
    // Creates the disc file: binary mode when binary is set, else wide text when wideText is set,
    // else text. Throws CFileException when it cannot be opened.
    CWriter(const std::string& fileName, bool wideText, bool binary, int32_t depth);
    ~CWriter();
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    bool IsBinary() const { return m_binary; }
    int32_t GetDepth() const { return m_depth; }
    CFile& GetFile() { return *m_file; }

    // Tokens and layout.
    void WriteToken(const CToken& token);
    // The token of a keyword id or a punctuation kind ("=" 1, "{" 3, "}" 4, line feed 16).
    void WriteKeyword(int32_t id);
    void WriteKeywordRepeated(int32_t id, int32_t count);
    void WriteIndent();
    // Starts an item: indentation, the key, "=".
    void WriteKey(int32_t id);
    void BeginBlock();
    void EndBlock();

    // Items; each ends with a line feed (which the binary encoding drops).
    void WriteInt(int32_t key, int32_t value);
    void WriteUnsigned(int32_t key, uint32_t value);
    void WriteFloat(int32_t key, float value);
    // A fixed-point value given as its raw thousandths: 1.500 as text, the number 1500 in binary.
    void WriteFixed(int32_t key, int32_t raw);
    void WriteBool(int32_t key, bool value);
    // An enumerated value written as a keyword.
    void WriteKeywordValue(int32_t key, int32_t id);
    void WriteString(int32_t key, const std::string& value);
    // A string value and a line feed. Text keeps up to 253 characters inside the quotes (a double
    // quote among them becomes a single quote), binary up to 255.
    void WriteStringValue(const std::string& value);
    void WriteObject(int32_t key, const CPersistent& object);
    // As WriteObject with a key that is no keyword (unquoted in text).
    void WriteNamedObject(const std::string& name, const CPersistent& object);
    void WriteNamedKeyToken(const std::string& name, int32_t id);
    // The object's block at the current position, without a key.
    void WriteObjectBlock(const CPersistent& object);
    // A whole file's object: its members without an opening brace, closed by a line "}".
    void WriteRoot(const CPersistent& object);
    // An id block { id = <id> idtype = <type> }.
    void WriteObjectId(const SObjectId& objectId);
    void WriteObjectIdField(int32_t key, const SObjectId& objectId);
    // A block { x = .. y = .. } followed by an empty line.
    void WritePoint(int32_t key, int32_t x, int32_t y);
    void WritePointF(int32_t key, float x, float y);
    // The buffer's base64 text in a block, as string pieces of 254 characters. Text files get quoted
    // pieces of up to 253 characters, which the text lexer reads back.
    void WriteBlob(int32_t key, const CMemoryBuffer& buffer);
    // key = { then, on the next line, every value followed by a space, then the closing brace on a
    // line of its own.
    void WriteIntList(int32_t key, const std::vector<int32_t>& values);

private:
    // The text encoding's item of a value: indentation, key, "=", the value and a line feed.
    void WriteTextItem(int32_t key, const char* value);
    // An item whose value is one token, in either encoding.
    void WriteItem(int32_t key, const CToken& value);
    // The binary encoding's item: the key, "=" and the value that addValue adds to the bytes (a
    // CBinaryTokenBytes), in one write.
    template <class TAddValue>
    void WriteBinaryItem(int32_t key, TAddValue addValue);
    // The text encoding's pieces, made in the one line the writer keeps: the indentation of a depth
    // (the line emptied first); that and the key with "="; the line feed added and the line written.
    std::string& StartLine(int32_t depth);
    // Loads the keywords and, for the text encoding, keeps the layout keywords' texts.
    void TakeLayoutTexts();
    std::string& StartItem(int32_t key);
    void EndItem();
    // key = { x = .. y = .. } with the values already as tokens.
    void WritePointTokens(int32_t key, const CToken& x, const CToken& y);
    // Indentation, a string token holding the name, "=".
    void WriteNamedKey(const std::string& name);

    std::unique_ptr<CFile> m_owned;  // none when the caller keeps the file
    CFile* m_file;
    int32_t m_depth = 0;
    bool m_binary = false;
    std::string m_line;
    // The layout keywords' texts, taken when a text writer is made (they never change).
    std::string m_indent;
    std::string m_equals;
    std::string m_newline;
    std::string m_openBrace;
    std::string m_closeBrace;
};
