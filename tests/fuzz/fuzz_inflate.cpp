// Fuzzes the deflate decoder: the first byte says how much history comes before the stream (that many
// bytes of the input, up to 63) and the limit on what it may make; the rest is the stream. Whatever it
// makes stays within the limit, and what a stream makes inflates again to the same bytes when written as
// stored blocks after the same history.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "file/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t historySize = std::min<size_t>(data[0] & 0x3F, size - 1);
    const size_t limit = (data[0] & 0x40) != 0 ? 1000 : size_t{1} << 20;
    const std::vector<uint8_t> history(data + 1, data + 1 + historySize);
    const uint8_t* stream = data + 1 + historySize;
    const size_t streamSize = size - 1 - historySize;

    std::vector<uint8_t> output = history;
    size_t used = 0;
    const EInflateResult result = Inflate(stream, streamSize, output, limit, &used);
    if (used > streamSize || output.size() > history.size() + limit) std::abort();
    if (!std::equal(history.begin(), history.end(), output.begin())) std::abort();
    if (result != EInflateResult::Ok) return 0;

    std::vector<uint8_t> stored;
    const size_t made = output.size() - history.size();
    for (size_t at = 0; at < made || at == 0;) {
        const size_t length = std::min<size_t>(made - at, 0xFFFF);
        const bool last = at + length == made;
        stored.insert(stored.end(), {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(length),
                                     static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                                     static_cast<uint8_t>(~length >> 8)});
        stored.insert(stored.end(), output.begin() + history.size() + at, output.begin() + history.size() + at + length);
        at += length;
        if (last) break;
    }
    std::vector<uint8_t> again = history;
    if (Inflate(stored.data(), stored.size(), again, limit) != EInflateResult::Ok || again != output) std::abort();
    return 0;
}
