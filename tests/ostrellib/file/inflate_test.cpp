// Deflate data inflated: streams of each block type made by a standard compressor, history carried
// across streams, and broken streams written bit by bit, each stopped with its own result.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file/inflate.h"

namespace {

// A deflate bit stream written by hand: fields from their lowest bit, Huffman codes from their highest.
class CBits {
public:
    CBits& Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
        return *this;
    }
    CBits& Code(uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) Bit((code >> i) & 1);
        return *this;
    }
    // The header of a block: whether it is the last, and its type.
    CBits& Block(bool last, uint32_t type) { return Put(last ? 1 : 0, 1).Put(type, 2); }
    // In a block of the fixed codes: a literal below 144, the end of the block, and a copy of 3 bytes
    // from a distance of 1 to 4.
    CBits& Literal(char c) { return Code(0x30 + static_cast<uint8_t>(c), 8); }
    CBits& End() { return Code(0, 7); }
    CBits& CopyThree(uint32_t distance) { return Code(1, 7).Code(distance - 1, 5); }
    // The rest of the byte left empty, then bytes as they are.
    CBits& Bytes(const std::vector<uint8_t>& bytes) {
        m_used = 0;
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    void Bit(uint32_t bit) {
        if (m_used == 0) m_bytes.push_back(0);
        m_bytes.back() |= static_cast<uint8_t>(bit << m_used);
        m_used = (m_used + 1) % 8;
    }
    std::vector<uint8_t> m_bytes;
    int m_used = 0;
};

// A dynamic block's header with the code-length code given as lengths in the format's order
// (16, 17, 18, 0, 8, ...).
CBits DynamicHeader(uint32_t literals, uint32_t distances, const std::vector<uint32_t>& lengthLengths) {
    CBits bits;
    bits.Block(true, 2).Put(literals - 257, 5).Put(distances - 1, 5).Put(static_cast<uint32_t>(lengthLengths.size()) - 4, 4);
    for (uint32_t length : lengthLengths) bits.Put(length, 3);
    return bits;
}

// zlib at level 9: 62 bytes with repeats in a block of the fixed codes.
const std::vector<uint8_t> kFixedStream = {0x2b, 0xc9, 0x48, 0x55, 0x48, 0x29, 0x4d, 0xce, 0xa8, 0x54, 0xc8, 0x4f, 0x53, 0xf0,
                                           0x2f, 0x2e, 0x29, 0x4a, 0xcd, 0xd1, 0x51, 0x28, 0x21, 0x52, 0x50, 0x11, 0x00};
const std::string kFixedText = "the duchy of Ostrel, the duchy of Ostrel, the duchy of Ostrel!";

// zlib at level 9: 400 letters of "ostrel" drawn by DynamicText in a block with codes of its own.
const std::vector<uint8_t> kDynamicStream = {
    0x25, 0x90, 0x4b, 0x0e, 0xc4, 0x30, 0x0c, 0x42, 0x4f, 0xcb, 0x0e, 0xc9, 0x92, 0xcd, 0xfd, 0xd5, 0x47, 0x3a, 0x8b, 0x26,
    0xf1, 0xf0, 0x33, 0xd1, 0xde, 0x79, 0x76, 0x86, 0xef, 0xd8, 0xbb, 0x3b, 0x11, 0xc7, 0xac, 0x95, 0x98, 0xbb, 0x75, 0xcc,
    0xb2, 0x7b, 0x59, 0x67, 0x96, 0xd1, 0x08, 0xf8, 0xf1, 0x1b, 0x2d, 0x24, 0x49, 0x61, 0x24, 0xde, 0x9e, 0xeb, 0xc9, 0x25,
    0xde, 0x39, 0x28, 0x39, 0xd4, 0xb7, 0xef, 0x88, 0xb1, 0x16, 0xb4, 0x36, 0x08, 0xba, 0x9e, 0x40, 0x20, 0xf3, 0x1f, 0xc0,
    0xf3, 0x16, 0xc2, 0xe1, 0xbd, 0xda, 0xf6, 0x0a, 0xbe, 0x10, 0xcd, 0xb3, 0x6c, 0x9e, 0x10, 0xc2, 0xbe, 0x10, 0xfb, 0xf0,
    0x42, 0x07, 0x55, 0x92, 0xd4, 0xc8, 0xd8, 0xbb, 0x70, 0xd2, 0xd6, 0x2a, 0x5d, 0xa4, 0x2c, 0x4d, 0x83, 0xc0, 0x1b, 0x84,
    0x40, 0x37, 0x10, 0x1e, 0x22, 0xd6, 0x75, 0xd5, 0xda, 0x31, 0xff, 0x73, 0x36, 0xbc, 0x4f, 0xed, 0x63, 0x52, 0xdf, 0x8a,
    0xbf, 0xf5, 0xe9, 0xe4, 0x48, 0x9a, 0x37, 0x3a, 0x24, 0x9f, 0xa6, 0x5e, 0x3b, 0x70, 0x68, 0x0e, 0x2e, 0xfb, 0x11, 0xa8,
    0xc5, 0xbe, 0x55, 0x29, 0x2b, 0x45, 0x52, 0x0e, 0xb1, 0x91, 0x73, 0x45, 0x51, 0x22, 0x7e, 0x0e, 0x4d, 0x9e, 0xc5, 0x97,
    0xf4, 0x01};

std::string DynamicText() {
    std::string text;
    uint32_t x = 1;
    for (int i = 0; i < 400; ++i) {
        x = (x * 1103515245u + 12345u) & 0x7fffffffu;
        text.push_back("ostrel"[(x >> 16) % 6]);
    }
    return text;
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

TEST(Inflate, ReadsEachKindOfBlock) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        std::string text;
    };
    const std::vector<uint8_t> stored = CBits().Block(true, 0).Bytes({5, 0, 0xFA, 0xFF, 'd', 'u', 'c', 'h', 'y'}).Get();
    for (const Case& c : std::initializer_list<Case>{{"stored", stored, "duchy"},
                                                     {"fixed", kFixedStream, kFixedText},
                                                     {"dynamic", kDynamicStream, DynamicText()}}) {
        std::vector<uint8_t> output;
        std::vector<uint8_t> padded = c.stream;
        padded.insert(padded.end(), {0xDE, 0xAD});  // not read: the stream ends before
        size_t used = 0;
        EXPECT_EQ(Inflate(padded.data(), padded.size(), output, 1 << 20, &used), EInflateResult::Ok) << c.name;
        EXPECT_EQ(Text(output), c.text) << c.name;
        EXPECT_EQ(used, c.stream.size()) << c.name;
    }
}

TEST(Inflate, EveryStreamCutShortIsTruncated) {
    for (const std::vector<uint8_t>* stream : {&kFixedStream, &kDynamicStream}) {
        for (size_t size = 0; size < stream->size(); ++size) {
            std::vector<uint8_t> output;
            EXPECT_EQ(Inflate(stream->data(), size, output, 1 << 20), EInflateResult::Truncated) << size;
        }
    }
}

TEST(Inflate, CopiesReachBackAcrossBlocksAndIntoEarlierOutput) {
    // A stored block, then a block of the fixed codes whose copies start in the stored one.
    const std::vector<uint8_t> stream =
        CBits().Block(false, 0).Bytes({2, 0, 0xFD, 0xFF, 'a', 'b'}).Block(true, 1).CopyThree(2).Literal('!').End().Get();
    std::vector<uint8_t> output;
    ASSERT_EQ(Inflate(stream.data(), stream.size(), output, 100), EInflateResult::Ok);
    EXPECT_EQ(Text(output), "ababa!");

    // The output of an earlier stream is history for the next one; a copy before it is not.
    const std::vector<uint8_t> copy = CBits().Block(true, 1).CopyThree(4).End().Get();
    std::vector<uint8_t> history = {'x', 'y', 'z', 'w'};
    ASSERT_EQ(Inflate(copy.data(), copy.size(), history, 100), EInflateResult::Ok);
    EXPECT_EQ(Text(history), "xyzwxyz");
    std::vector<uint8_t> shortHistory = {'x', 'y', 'z'};
    EXPECT_EQ(Inflate(copy.data(), copy.size(), shortHistory, 100), EInflateResult::BadDistance);
}

TEST(Inflate, StopsAtTheLimit) {
    std::vector<uint8_t> output;
    const std::string text = DynamicText();
    EXPECT_EQ(Inflate(kDynamicStream.data(), kDynamicStream.size(), output, text.size()), EInflateResult::Ok);
    for (size_t limit : {size_t{0}, text.size() - 1}) {
        output.assign({'h'});
        EXPECT_EQ(Inflate(kDynamicStream.data(), kDynamicStream.size(), output, limit), EInflateResult::TooLarge) << limit;
        EXPECT_LE(output.size(), limit + 1) << limit;
    }
    // A stored block is refused whole before any of it is copied.
    const std::vector<uint8_t> stored = CBits().Block(true, 0).Bytes({3, 0, 0xFC, 0xFF, 'a', 'b', 'c'}).Get();
    output.clear();
    EXPECT_EQ(Inflate(stored.data(), stored.size(), output, 2), EInflateResult::TooLarge);
    EXPECT_TRUE(output.empty());
}

TEST(Inflate, RefusesBrokenStreams) {
    // The code-length code of symbols 0 and 16 (one bit each), or 0 and 18.
    const std::vector<uint32_t> zeroAndRepeat = {1, 0, 0, 1}, zeroAndZeros = {0, 0, 1, 1};
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        EInflateResult result;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"block type 3", CBits().Block(true, 3).Get(), EInflateResult::BadBlockType},
             {"stored length against its complement", CBits().Block(true, 0).Bytes({1, 0, 0xFF, 0xFF, 'a'}).Get(),
              EInflateResult::BadStoredLength},
             {"stored block past the data", CBits().Block(true, 0).Bytes({9, 0, 0xF6, 0xFF, 'a'}).Get(),
              EInflateResult::Truncated},
             {"copy before the start", CBits().Block(true, 1).Literal('a').CopyThree(2).End().Get(),
              EInflateResult::BadDistance},
             {"length symbol 286", CBits().Block(true, 1).Code(0xC6, 8).Get(), EInflateResult::BadSymbol},
             {"distance symbol 30", CBits().Block(true, 1).Literal('a').Code(1, 7).Code(30, 5).Get(),
              EInflateResult::BadSymbol},
             {"no last block", CBits().Block(false, 1).End().Get(), EInflateResult::Truncated},
             {"287 literal lengths", DynamicHeader(287, 1, zeroAndRepeat).Get(), EInflateResult::BadCodeLengths},
             {"31 distance lengths", DynamicHeader(257, 31, zeroAndRepeat).Get(), EInflateResult::BadCodeLengths},
             {"over-full code-length code", DynamicHeader(257, 1, {1, 1, 1, 1}).Get(), EInflateResult::BadCodeLengths},
             {"incomplete code-length code", DynamicHeader(257, 1, {0, 0, 0, 2}).Get(), EInflateResult::BadCodeLengths},
             {"a repeat of nothing", DynamicHeader(257, 1, zeroAndRepeat).Code(1, 1).Put(0, 2).Get(),
              EInflateResult::BadCodeLengths},
             {"zeros past the lengths", DynamicHeader(257, 1, zeroAndZeros).Code(1, 1).Put(127, 7).Code(1, 1).Put(127, 7).Get(),
              EInflateResult::BadCodeLengths},
             {"no end of block", DynamicHeader(257, 1, zeroAndZeros).Code(1, 1).Put(127, 7).Code(1, 1).Put(109, 7).Get(),
              EInflateResult::BadCodeLengths},
         }) {
        std::vector<uint8_t> output;
        EXPECT_EQ(Inflate(c.stream.data(), c.stream.size(), output, 1 << 20), c.result) << c.name;
    }
}
