// The binary token stream: commands and session messages travel as 16-bit little-endian kinds, each
// followed by a payload that depends on the kind (int32, float32, a bool byte, or a 16-bit length and
// the bytes of a string). Keys and punctuation are their bare ids. CBinaryLexer decodes such a stream;
// WriteBinaryToken encodes one token (the writer's binary mode).
#pragma once

#include <cstdint>
#include <string>

#include "file/memoryfile.h"
#include "persist/lexer.h"

class CFile;

class CBinaryLexer final : public CLexer {
public:
    // Takes ownership of the file (in practice a memory file).
    explicit CBinaryLexer(CFile* file);

    // False at the end of the input, and (with a log line) for a kind that is no token kind and no
    // keyword in use or a bool byte other than 0 and 1: a corrupt or foreign stream yields no further
    // token. A payload cut short by the end of the input gives its token with the value 0 (empty for
    // a string), and then no further token.
    bool NextToken() override;
    bool IsBinary() const override { return true; }

private:
    uint32_t ReadField(int32_t size);
    void ReadPayload(void* data, int32_t size);
    // The file's Read and IsGood, called directly on a memory file (commands and messages come in one),
    // in line, where the kind's and the fields' sizes are known.
    bool ReadBytes(void* data, int32_t size) {
        return m_memory != nullptr ? m_memory->ReadBytes(data, size) : m_file->Read(data, size);
    }
    bool IsFileGood() { return m_memory != nullptr ? m_memory->IsWithin() : m_file->IsGood(); }

    CMemoryFile* m_memory;  // the file when it is a memory file
    bool m_broken = false;  // the stream cannot be read on
};

// Writes one token in the binary encoding: nothing for the layout kinds 16, 17 and 18; otherwise the
// kind as 16 bits and its payload. Throws CFileException when the file refuses the bytes.
void WriteBinaryToken(CFile& file, const CToken& token);

// The binary encoding of a few tokens gathered for one write: the writer's item (key, "=", value) is
// one write to the file instead of one for every kind and payload. Each Add gives the bytes that
// WriteBinaryToken gives for the token named beside it, without making the token; the bytes go to the
// file at Flush (and before an Add that finds no room left), in their order.
class CBinaryTokenBytes {
public:
    explicit CBinaryTokenBytes(CFile& file) : m_file(file) {}

    // A token of this kind whatever its text: a kind that carries no payload (a keyword id or
    // punctuation; nothing for a layout kind). The value kinds carry one: see TakesKindAlone.
    void AddKind(int32_t kind);
    void AddInt(int32_t value);          // a token SetInt(value)
    void AddUnsigned(uint32_t value);    // a token SetUnsigned(value)
    void AddBool(bool value);            // a token SetBool(value)
    void AddString(const std::string& text);  // a token SetString(text): cut to 255, ended by a zero byte
    void AddToken(const CToken& token);
    // Writes the bytes gathered. Throws CFileException when the file refuses them.
    void Flush();

    // False for the value kinds (number, real, bool, string, unsigned), whose payload comes from the
    // token's text.
    static bool TakesKindAlone(int32_t kind);

private:
    // Makes room for size more bytes.
    void Reserve(int32_t size);
    void AddField(uint32_t value, int32_t size);
    void AddText(const char* text, size_t length);

    CFile& m_file;
    int32_t m_size = 0;
    // Room for an item of ints or a string's kind, length and longest text after a key and "=".
    uint8_t m_bytes[2 + 2 + 2 + 2 + CToken::MaxTextLength];
};
