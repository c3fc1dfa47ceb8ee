// Raw deflate data inflated with every read and every copy checked: stored blocks, blocks of the fixed
// Huffman codes and blocks with codes of their own. The data may come from anyone, so a stream that ends
// early, a code that is not a prefix code, a length or distance symbol that does not exist, a copy that
// reaches back before the first byte, or output past the caller's limit ends the inflation with a result
// that says which; nothing is read or written outside the input and the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class EInflateResult {
    Ok,
    Truncated,          // the data ends before its last block does
    BadBlockType,       // block type 3
    BadStoredLength,    // a stored block whose length and its complement disagree
    BadCodeLengths,     // code lengths that make no prefix code, or lengths past the table
    BadSymbol,          // a length or distance symbol the format does not have
    BadDistance,        // a copy from before the first byte of the output
    TooLarge,           // more output than the limit allows
};

// A line of text for a result ("the data ends before its last block", ...).
const char* InflateResultText(EInflateResult result);

// Inflates one deflate stream (up to and including its final block) from size bytes at data and appends
// what it makes to output. The bytes output already holds are the history: a copy may reach back into
// them, as the blocks of a file compressed in parts do. At most limit bytes are appended; a stream that
// would make more stops with TooLarge. On an error output holds what was made up to it. used, when
// given, is the number of input bytes the stream took (its last byte counted whole); bytes after the
// final block are not read.
EInflateResult Inflate(const uint8_t* data, std::size_t size, std::vector<uint8_t>& output, std::size_t limit,
                       std::size_t* used = nullptr);
