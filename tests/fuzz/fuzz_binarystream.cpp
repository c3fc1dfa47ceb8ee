// Fuzzes the binary token stream: any bytes as a received message, decoded token by token; the tokens
// are encoded again by a binary writer and that stream decoded once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/binarylexer.h"
#include "persist/writer.h"

namespace {
// Decodes every token of the bytes; aborts when the lexer yields more tokens than a stream of that
// size can hold (each token takes at least its 2-byte kind).
std::vector<CToken> Decode(const CMemoryBuffer& bytes) {
    CMemoryBuffer copy(bytes);
    CBinaryLexer lexer(new CMemoryFile(&copy, false, CFile::MODE_BINARY));
    std::vector<CToken> tokens;
    while (lexer.NextToken()) {
        tokens.push_back(lexer.GetToken());
        if (tokens.size() * 2 > bytes.Size()) std::abort();
    }
    return tokens;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer input(data, size);
    std::vector<CToken> tokens = Decode(input);
    CMemoryBuffer encoded;
    {
        CWriter writer(new CMemoryFile(&encoded, true, CFile::MODE_BINARY));
        for (const CToken& token : tokens) writer.WriteToken(token);
    }
    Decode(encoded);
    return 0;
}
