// Base64: the RFC 4648 vectors, round trips of every length, padding counts and the two errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "file/base64.h"

namespace {
// Each helper gives the codec a buffer of a known size, so that a wrong count or a write too far
// shows up. Encode takes its room from Base64EncodedSize and adds one '#' behind it as a guard;
// Decode returns just the counted bytes. The round trips join the two, while the padding, alphabet
// and error tests call the codec directly to see the raw work area or the exception.
std::string Encode(const std::string& bytes) {
    std::string text(Base64EncodedSize(bytes.size()) + 1, '#');
    const std::size_t count = Base64Encode(text.data(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(text[count], '#') << "nothing beyond the count is written";
    text.resize(count);
    return text;
}

// Decodes text and returns the counted bytes; the work area has exactly the room the decoder needs.
std::string Decode(const std::string& text) {
    // Padding does not lower the need: "QQ==" counts one byte but takes three. The extra byte
    // keeps the vector from being empty, so data() is a real pointer even for empty text.
    std::vector<uint8_t> work(text.size() / 4 * 3 + 1);
    const std::size_t count = Base64Decode(work.data(), text.data(), text.size());
    return std::string(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(count));
}

// Takes captureless lambdas as plain function pointers. A call that does not throw gives "no
// error", which then fails the comparison with the expected message.
std::string ErrorOf(void (*call)()) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace

TEST(Base64, MatchesTheStandardVectors) {
    struct Case { const char* bytes; const char* text; };
    for (auto c : std::initializer_list<Case>{{"", ""},
                                              {"f", "Zg=="},
                                              {"fo", "Zm8="},
                                              {"foo", "Zm9v"},
                                              {"foob", "Zm9vYg=="},
                                              {"fooba", "Zm9vYmE="},
                                              {"foobar", "Zm9vYmFy"},
                                              {"\xfb\xff\xfe", "+//+"}}) {
        EXPECT_EQ(Encode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
        EXPECT_EQ(Base64EncodedSize(std::string(c.bytes).size()), std::string(c.text).size()) << c.bytes;
    }
}

TEST(Base64, RoundTripsEveryLengthAndByteValue) {
    // Lengths 0 to 260 cover every remainder modulo 3 and every byte value, 128 to 255 included.
    std::string bytes;
    for (int n = 0; n <= 260; ++n) {
        const std::string text = Encode(bytes);
        EXPECT_EQ(text.size(), Base64EncodedSize(bytes.size()));
        EXPECT_EQ(Decode(text), bytes) << "length " << n;
        // The product is reduced first, so the bytes run 255, 248, 241 and so on. As 7 is odd, 256
        // steps in a row give 256 different values.
        bytes += static_cast<char>(255 - n * 7 % 256);
    }
}

TEST(Base64, CountsPaddedGroupsButWritesThreeBytes) {
    struct Case { const char* text; std::size_t count; };
    // A '=' with a character after it in its group does not shorten the count: "QU=D" still gives
    // 3. Groups add up, so "QQ==QUJD" gives 1 + 3.
    for (auto c : std::initializer_list<Case>{{"QQ==", 1}, {"QUI=", 2}, {"QUJD", 3}, {"QU=D", 3}, {"QQ==QUJD", 4}, {"", 0}}) {
        std::vector<uint8_t> work(std::string(c.text).size() / 4 * 3 + 1, 0xAA);
        EXPECT_EQ(Base64Decode(work.data(), c.text, std::string(c.text).size()), c.count) << c.text;
    }
    // Decoding goes on after a padded group: the second group lands after the first group's three bytes.
    uint8_t work[6] = {};
    Base64Decode(work, "QQ==QUJD", 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(work), 6), std::string("A\0\0ABC", 6));
}

TEST(Base64, DecodesCharactersOutsideTheAlphabetAsAllBitsSet) {
    // Codes above 127 (negative as char) and ASCII codes outside the alphabet all give the value 255.
    for (const char* text : {"\x80\xff\xc3\xa9", "!~ \x01", "\xfe\xfe\xfe=", "*\x90\x7f."}) {
        uint8_t work[3] = {};
        Base64Decode(work, text, 4);
        // The third byte is left unchecked because one of the texts ends in padding.
        EXPECT_EQ(work[0], 0xFF) << text;
        EXPECT_EQ(work[1], 0xFF) << text;
    }
}

TEST(Base64, RaisesOnlyItsTwoErrorsBeforeWriting) {
    EXPECT_EQ(ErrorOf([] { uint8_t out[3]; Base64Decode(out, "abcdef", 6); }), "Invalid source, size is not a multiple of 4");
    EXPECT_EQ(ErrorOf([] { uint8_t out[3]; Base64Decode(out, "abc", 3); }), "Invalid source, size is not a multiple of 4");
    EXPECT_EQ(ErrorOf([] { Base64Decode(nullptr, "abcd", 4); }), "Invalid parameter");
    EXPECT_EQ(ErrorOf([] { uint8_t out[3]; Base64Decode(out, nullptr, 4); }), "Invalid parameter");
    EXPECT_EQ(ErrorOf([] { Base64Encode(nullptr, reinterpret_cast<const uint8_t*>("a"), 1); }), "Invalid parameter");
    EXPECT_EQ(ErrorOf([] { char out[4]; Base64Encode(out, nullptr, 1); }), "Invalid parameter");

    uint8_t out[6] = {1, 2, 3, 4, 5, 6};
    // The first group, "QUJD", is valid, so a decoder that checked the size late would already
    // have put 'A' in out[0].
    EXPECT_THROW(Base64Decode(out, "QUJDRE", 6), std::runtime_error);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[5], 6);
}
