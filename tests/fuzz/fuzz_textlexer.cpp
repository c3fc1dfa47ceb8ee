// Fuzzes the text lexer: any bytes as a data file, read token by token with a look-ahead before every
// other token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/textlexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer buffer(data, size);
    CTextLexer lexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT));
    for (size_t tokens = 0;; ++tokens) {
        if (tokens % 2 == 1) lexer.Peek();
        if (!lexer.NextToken()) break;
        // Every token takes at least one byte: more tokens than bytes means the lexer stands still.
        if (tokens >= size) std::abort();
        (void)lexer.GetLine();
    }
    return 0;
}
