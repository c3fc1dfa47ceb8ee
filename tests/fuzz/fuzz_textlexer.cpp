// Fuzzes the text lexer: any bytes as a data file, read token by token with a look-ahead before every
// other token, and the same bytes read whole (as a saved game is), which must give the same tokens and
// line numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/textlexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer buffer(data, size);
    CTextLexer lexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT));
    CTextLexer whole("fuzz.zam", CMemoryBuffer(data, size));
    for (size_t tokens = 0;; ++tokens) {
        if (tokens % 2 == 1 && (lexer.Peek().GetKind() != whole.Peek().GetKind() || lexer.GetLine() != whole.GetLine()))
            std::abort();
        const bool more = lexer.NextToken();
        if (whole.NextToken() != more || whole.GetLine() != lexer.GetLine()) std::abort();
        // Every token takes at least one byte: more tokens than bytes means the lexer stands still.
        if (more && tokens >= size) std::abort();
        // The token left by the end of the input (a comment's mark, a byte-order mark's first byte) too.
        const CToken& token = lexer.GetToken();
        const CToken& same = whole.GetToken();
        if (token.GetKind() != same.GetKind() || token.GetLength() != same.GetLength() ||
            std::memcmp(token.GetText(), same.GetText(), token.GetLength()) != 0)
            std::abort();
        if (!more) break;
    }
    return 0;
}
