// The binary token stream: commands and session messages travel as 16-bit little-endian kinds, each
// followed by a payload that depends on the kind (int32, float32, a bool byte, or a 16-bit length and
// the bytes of a string). Keys and punctuation are their bare ids. CBinaryLexer decodes such a stream;
// WriteBinaryToken encodes one token (the writer's binary mode).
#pragma once

#include <cstdint>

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

    bool m_broken = false;  // the stream cannot be read on
};

// Writes one token in the binary encoding: nothing for the layout kinds 16, 17 and 18; otherwise the
// kind as 16 bits and its payload. Throws CFileException when the file refuses the bytes.
void WriteBinaryToken(CFile& file, const CToken& token);
