// Deflate decoding: a bit reader that refuses to read past the data, canonical Huffman codes checked as
// they are built (over-full codes refused, incomplete ones only where the format allows a single code),
// and copies checked against the output so far and the caller's limit.
#include "file/inflate.h"

#include <algorithm>
#include <array>

namespace {

// Inflate unpacks a raw deflate stream onto the end of the caller's vector. Its CInflater works
// block by block: a block is either copied as stored or decoded by Codes with a literal and a
// distance code. The steps share one input position, a small bit buffer and the output, which is
// also the history that copies read from. Bad input throws SFailure from any depth, and Inflate
// turns it into a result code.
constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 288, kDistanceCodes = 32, kLengthCodes = 19;

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct SCode {
    std::array<uint16_t, kMaxBits + 1> count{};
    std::array<uint16_t, kLiteralCodes> symbol{};
};

// Builds the code of n lengths. Returns the codes left unused: below 0 for lengths that ask for more
// codes than there are (no prefix code), 0 for a complete code, above 0 for an incomplete one.
int Build(SCode& code, const uint8_t* lengths, int n) {
    code.count.fill(0);
    for (int s = 0; s < n; ++s) ++code.count[lengths[s]];
    if (code.count[0] == n) return 1;  // no codes: decoding anything with it fails
    // left counts the codes still free at a length: it doubles with each bit and drops by the
    // codes used. Lengths 1, 2, 2 give 2 - 1 = 1, then 2 - 2 = 0, a complete code. Lengths 1, 1, 1
    // give 2 - 3 = -1 and return before symbol is filled, so a caller must not decode after a
    // negative result.
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left = (left << 1) - code.count[length];
        if (left < 0) return left;
    }
    // offset is where the symbols of each length begin. Walking symbols in ascending order keeps
    // them sorted within a length, as canonical codes require: lengths 2, 1, 2 for symbols 0, 1, 2
    // store 1, 0, 2, for the codes 0, 10, 11.
    std::array<uint16_t, kMaxBits + 1> offset{};
    for (int length = 1; length < kMaxBits; ++length) offset[length + 1] = offset[length] + code.count[length];
    for (int s = 0; s < n; ++s)
        if (lengths[s] != 0) code.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
    return left;
}

struct SFailure {
    EInflateResult result;
};

class CInflater {
public:
    // The limit counts only bytes added by this call, not those already in output. Capping it by
    // what the vector can still hold keeps the sum in m_end from overflowing.
    CInflater(const uint8_t* data, std::size_t size, std::vector<uint8_t>& output, std::size_t limit)
        : m_data(data), m_size(size), m_output(output), m_end(output.size() + std::min(limit, output.max_size() - output.size())) {}

    void Run() {
        bool last = false;
        while (!last) {
            last = Bits(1) == 1;
            switch (Bits(2)) {
            case 0: Stored(); break;
            case 1: Fixed(); break;
            case 2: Dynamic(); break;
            default: throw SFailure{EInflateResult::BadBlockType};
            }
        }
    }
    // Counts whole bytes fetched, including a last byte of which only some bits were used.
    std::size_t Used() const { return m_at; }

private:
    // Bytes are fetched only when bits run short, so at most 7 bits, all from the newest byte,
    // stay behind after a call. Asking for 0 bits reads nothing and gives 0, which symbols without
    // extra bits rely on.
    uint32_t Bits(int n) {
        while (m_count < n) {
            if (m_at == m_size) throw SFailure{EInflateResult::Truncated};
            m_buffer |= uint32_t{m_data[m_at++]} << m_count;
            m_count += 8;
        }
        const uint32_t value = m_buffer & ((uint32_t{1} << n) - 1);
        m_buffer >>= n;
        m_count -= n;
        return value;
    }

    // One symbol, read a bit at a time: codes of each length follow those of the length before.
    int Decode(const SCode& code) {
        // first is the lowest code of the current length, index the place of its symbol. With
        // symbols 1, 0, 2 of lengths 1, 2, 2, the bits 1, 0 miss at length 1; then index is 1,
        // first 2 and bits 2, so symbol[1 + 2 - 2] gives 0.
        int bits = 0, first = 0, index = 0;
        for (int length = 1; length <= kMaxBits; ++length) {
            bits |= static_cast<int>(Bits(1));
            const int count = code.count[length];
            if (bits - first < count) return code.symbol[index + bits - first];
            index += count;
            first = (first + count) << 1;
            bits <<= 1;
        }
        throw SFailure{EInflateResult::BadSymbol};  // bits of an incomplete code that no symbol has
    }

    void Room(std::size_t n) {
        // Each append is checked here first, so the output never passes m_end and the subtraction
        // cannot wrap.
        if (n > m_end - m_output.size()) throw SFailure{EInflateResult::TooLarge};
    }

    void Stored() {
        // Stored data starts on a byte boundary. The buffered bits belong to the byte before m_at,
        // so dropping them leaves m_at on the length field.
        m_buffer = 0;  // the rest of the byte
        m_count = 0;
        if (m_size - m_at < 4) throw SFailure{EInflateResult::Truncated};
        const unsigned length = m_data[m_at] | m_data[m_at + 1] << 8;
        const unsigned complement = m_data[m_at + 2] | m_data[m_at + 3] << 8;
        m_at += 4;
        // The mask removes the high bits that ~ sets: the bytes 05 00 FA FF give length 5 and
        // complement 0xFFFA, whose inverse is 5 again.
        if (length != (~complement & 0xFFFF)) throw SFailure{EInflateResult::BadStoredLength};
        if (m_size - m_at < length) throw SFailure{EInflateResult::Truncated};
        Room(length);
        m_output.insert(m_output.end(), m_data + m_at, m_data + m_at + length);
        m_at += length;
    }

    void Fixed() {
        // Built once, on first use. Symbols 286 and 287 and distances 30 and 31 get codes because
        // the sets are complete only with them; Codes refuses them when they turn up.
        static const std::array<SCode, 2> codes = [] {
            std::array<uint8_t, kLiteralCodes> lengths{};
            std::fill(lengths.begin(), lengths.begin() + 144, 8);
            std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
            std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
            std::fill(lengths.begin() + 280, lengths.end(), 8);
            std::array<SCode, 2> made;
            Build(made[0], lengths.data(), kLiteralCodes);
            std::fill(lengths.begin(), lengths.begin() + kDistanceCodes, 5);
            Build(made[1], lengths.data(), kDistanceCodes);
            return made;
        }();
        Codes(codes[0], codes[1]);
    }

    void Dynamic() {
        const int literals = static_cast<int>(Bits(5)) + 257, distances = static_cast<int>(Bits(5)) + 1;
        const int lengthCodes = static_cast<int>(Bits(4)) + 4;
        if (literals > 286 || distances > 30) throw SFailure{EInflateResult::BadCodeLengths};
        static constexpr uint8_t order[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::array<uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
        for (int i = 0; i < lengthCodes; ++i) lengths[order[i]] = static_cast<uint8_t>(Bits(3));
        SCode lengthCode;
        if (Build(lengthCode, lengths.data(), kLengthCodes) != 0) throw SFailure{EInflateResult::BadCodeLengths};

        lengths.fill(0);
        // Literal and distance lengths form one sequence, so a repeat may run across the border
        // between them.
        for (int at = 0; at < literals + distances;) {
            int symbol = Decode(lengthCode);
            if (symbol < 16) {
                lengths[at++] = static_cast<uint8_t>(symbol);
                continue;
            }
            uint8_t repeated = 0;
            int times;
            if (symbol == 16) {
                if (at == 0) throw SFailure{EInflateResult::BadCodeLengths};  // nothing to repeat
                repeated = lengths[at - 1];
                times = 3 + static_cast<int>(Bits(2));
            } else {
                times = symbol == 17 ? 3 + static_cast<int>(Bits(3)) : 11 + static_cast<int>(Bits(7));
            }
            // Checked before the fill, this keeps writes within 286 + 30 = 316 of the 320 entries.
            if (at + times > literals + distances) throw SFailure{EInflateResult::BadCodeLengths};
            std::fill_n(lengths.begin() + at, times, repeated);
            at += times;
        }
        if (lengths[256] == 0) throw SFailure{EInflateResult::BadCodeLengths};  // no end of block

        // An incomplete code is allowed only as a single code of one bit (or, for distances, none).
        SCode literal, distance;
        int left = Build(literal, lengths.data(), literals);
        if (left < 0 || (left > 0 && literals != literal.count[0] + literal.count[1]))
            throw SFailure{EInflateResult::BadCodeLengths};
        // With no distance codes Build returns 1 and count[0] equals distances, which passes; a
        // copy in such a block then fails in Decode.
        left = Build(distance, lengths.data() + literals, distances);
        if (left < 0 || (left > 0 && distances != distance.count[0] + distance.count[1]))
            throw SFailure{EInflateResult::BadCodeLengths};
        Codes(literal, distance);
    }

    // The literals and copies of a Huffman block up to its end-of-block symbol.
    void Codes(const SCode& literal, const SCode& distance) {
        static constexpr uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr uint16_t distanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr uint8_t distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            const int symbol = Decode(literal);
            if (symbol < 256) {
                Room(1);
                m_output.push_back(static_cast<uint8_t>(symbol));
                continue;
            }
            if (symbol == 256) return;
            if (symbol > 285) throw SFailure{EInflateResult::BadSymbol};
            // The length's extra bits precede the distance code, so the order of these reads
            // matters. Symbol 266 has base 13 and one extra bit, giving 13 or 14.
            const std::size_t length = lengthBase[symbol - 257] + Bits(lengthExtra[symbol - 257]);
            const int code = Decode(distance);
            if (code >= 30) throw SFailure{EInflateResult::BadSymbol};
            const std::size_t back = distanceBase[code] + Bits(distanceExtra[code]);
            // Bytes that were in output before the call count as history too.
            if (back > m_output.size()) throw SFailure{EInflateResult::BadDistance};
            Room(length);
            // Byte by byte: a copy may overlap what it makes (a run).
            for (std::size_t i = 0; i < length; ++i) {
                // The source moves along with the growing end: back 1 and length 4 after an 'a'
                // add four more.
                const uint8_t byte = m_output[m_output.size() - back];
                m_output.push_back(byte);
            }
        }
    }

    const uint8_t* m_data;
    std::size_t m_size, m_at = 0;
    uint32_t m_buffer = 0;
    int m_count = 0;
    // The caller's own vector; the input must not lie inside it, since growth can move its
    // storage.
    std::vector<uint8_t>& m_output;
    std::size_t m_end;
};

}  // namespace

const char* InflateResultText(EInflateResult result) {
    switch (result) {
    case EInflateResult::Ok: return "inflated";
    case EInflateResult::Truncated: return "the data ends before its last block";
    case EInflateResult::BadBlockType: return "a block of an unknown type";
    case EInflateResult::BadStoredLength: return "a stored block whose length does not match its complement";
    case EInflateResult::BadCodeLengths: return "code lengths that make no Huffman code";
    case EInflateResult::BadSymbol: return "a code with no symbol";
    case EInflateResult::BadDistance: return "a copy from before the start of the data";
    case EInflateResult::TooLarge: return "more data than the limit";
    }
    return "an unknown result";
}

EInflateResult Inflate(const uint8_t* data, std::size_t size, std::vector<uint8_t>& output, std::size_t limit,
                       std::size_t* used) {
    CInflater inflater(data, size, output, limit);
    EInflateResult result = EInflateResult::Ok;
    try {
        inflater.Run();
    } catch (const SFailure& failure) {
        result = failure.result;
    }
    // Set after a failure too, when output also keeps the bytes decoded up to that point.
    if (used != nullptr) *used = inflater.Used();
    return result;
}
