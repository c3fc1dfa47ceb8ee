// Memory buffers: copies, slices, base64 through the buffer, and whole-buffer bzip2 compression.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "file/memorybuffer.h"

namespace {
// The tests build buffers from strings and turn them back into strings to compare them. Both
// helpers work with explicit sizes, so zero bytes inside the data survive the trip. On top of them
// the tests check copying, resizing and slicing, then the two conversions, base64 and compression,
// each with good input first and then with broken input that must leave the target as it was.
CMemoryBuffer BufferOf(const std::string& bytes) { return CMemoryBuffer(bytes.data(), bytes.size()); }

std::string BytesOf(const CMemoryBuffer& buffer) { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); }

// Some kilobytes that compress well but not to nothing: repeated words with a running counter.
std::string SampleBytes() {
    std::string bytes;
    // 7919 and 1000 share no factor, so the number takes all 1000 values (0, 919, 838, ...) before
    // it repeats. The loop after this one adds every byte value once, zero included.
    for (int i = 0; i < 20000; ++i) bytes += "province=" + std::to_string(i * 7919 % 1000) + "\n";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}
}  // namespace

TEST(MemoryBuffer, CopiesBytesButNotTheText) {
    CMemoryBuffer original = BufferOf("abc");
    original.SetText("attached");
    const CMemoryBuffer copy(original);
    EXPECT_EQ(BytesOf(copy), "abc");
    EXPECT_EQ(copy.GetText(), "");
    CMemoryBuffer assigned;
    assigned.SetText("old");
    // The target had a text of its own; assignment clears it and does not take over the one from
    // the source.
    assigned = original;
    EXPECT_EQ(BytesOf(assigned), "abc");
    EXPECT_EQ(assigned.GetText(), "");
}

TEST(MemoryBuffer, AppendsAndResizes) {
    // The 16 adds no bytes: the buffer starts empty.
    CMemoryBuffer buffer(16);
    EXPECT_EQ(buffer.Size(), 0u);
    buffer.AppendString("abc");
    // AppendString also stores the closing zero, so three letters make four bytes.
    EXPECT_EQ(BytesOf(buffer), std::string("abc\0", 4));
    buffer.AppendByte(7);
    buffer.Append(BufferOf("xy"));
    // The buffer is its own source here: its 7 bytes must double to 14 although the storage may
    // move while it grows.
    buffer.Append(buffer);
    EXPECT_EQ(BytesOf(buffer), std::string("abc\0\7xyabc\0\7xy", 14));
    buffer.Resize(2);
    buffer.Resize(4);
    // Growing again gives zeros; the 'c' cut off by the first Resize must not come back.
    EXPECT_EQ(BytesOf(buffer), std::string("ab\0\0", 4));
}

TEST(MemoryBuffer, SubBufferCutsTheEndToTheSize) {
    const CMemoryBuffer buffer = BufferOf("01234");
    struct Case { std::size_t start, end; const char* bytes; };
    // A start beyond the size is no error: for 9..100 the end is cut to 5, which lies before the
    // start, and the result is empty.
    for (auto c : std::initializer_list<Case>{{2, 100, "234"}, {0, 5, "01234"}, {1, 3, "12"}, {5, 5, ""}, {9, 100, ""}}) {
        EXPECT_EQ(BytesOf(buffer.SubBuffer(c.start, c.end)), c.bytes) << c.start << ".." << c.end;
    }
}

TEST(MemoryBuffer, Base64RoundTripsEveryLength) {
    for (std::size_t n = 0; n <= 7; ++n) {
        std::string bytes;
        // The values run F9, FC, FF and then wrap to 02, so bytes from both ends of the range
        // occur.
        for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(0xF9 + i * 3);
        const std::string text = BufferOf(bytes).ToBase64();
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        CMemoryBuffer decoded = BufferOf("head");
        decoded.AppendBase64(text);
        // One byte encodes to a padded group that decodes into three bytes of room; only the
        // counted one may stay in the buffer.
        EXPECT_EQ(BytesOf(decoded), "head" + bytes) << "length " << n;
    }
}

TEST(MemoryBuffer, MalformedBase64AppendsNothing) {
    // "QUJDRA" and "QUJDR" begin with a complete group, which must not be appended before the
    // error is raised.
    for (const char* text : {"a", "abc", "QUJDRA", "QUJDR"}) {
        CMemoryBuffer buffer = BufferOf("keep");
        try {
            buffer.AppendBase64(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid source, size is not a multiple of 4") << text;
        }
        EXPECT_EQ(BytesOf(buffer), "keep") << text;
    }
}

TEST(MemoryBuffer, CompressionRoundTrips) {
    for (const std::string& bytes : {SampleBytes(), std::string("x"), std::string()}) {
        CMemoryBuffer compressed;
        ASSERT_TRUE(CompressBuffer(BufferOf(bytes), compressed));
        ASSERT_GE(compressed.Size(), 4u);
        EXPECT_EQ(BytesOf(compressed).substr(0, 4), "BZh9") << "a bare bzip2 stream with 900 kB blocks";
        // Decompression appends, so what the destination already holds has to stay in front of the
        // result.
        CMemoryBuffer restored = BufferOf("pre");
        ASSERT_TRUE(DecompressBuffer(compressed, restored));
        // A plain comparison keeps a failure from printing the large sample.
        EXPECT_TRUE(BytesOf(restored) == "pre" + bytes) << "size " << bytes.size();
    }
    EXPECT_LT([] { CMemoryBuffer c; CompressBuffer(BufferOf(SampleBytes()), c); return c.Size(); }(), SampleBytes().size() / 4);
}

TEST(MemoryBuffer, CorruptOrTruncatedStreamsFailWithoutTouchingTheDestination) {
    CMemoryBuffer compressed;
    ASSERT_TRUE(CompressBuffer(BufferOf(SampleBytes()), compressed));
    const std::string good = BytesOf(compressed);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string badHeader = good;
    // The fourth byte of a bzip2 header gives the block size as a digit from 1 to 9, so '0' is
    // invalid.
    badHeader[3] = '0';

    struct Case { const char* what; std::string bytes; };
    // Much of a shortened stream may decode well before the end is missed, so output may reach the
    // destination only once the whole stream has proved good.
    for (const Case& c : {Case{"empty", ""}, Case{"half", good.substr(0, good.size() / 2)},
                          Case{"last byte missing", good.substr(0, good.size() - 1)}, Case{"flipped bit", flipped},
                          Case{"bad block size", badHeader}, Case{"not bzip2", "hello, world, this is plain text"}}) {
        CMemoryBuffer destination = BufferOf("untouched");
        EXPECT_FALSE(DecompressBuffer(BufferOf(c.bytes), destination)) << c.what;
        EXPECT_EQ(BytesOf(destination), "untouched") << c.what;
    }
}
