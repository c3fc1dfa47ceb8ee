// Windows-1252 <-> UTF-8 at the edges of the engine.
#include <gtest/gtest.h>

#include "text/codepage.h"

// Bytes 0x80 to 0x9F need a table, as 0x80 gives U+20AC; from 0xA0 on, the code point equals the
// byte. The unassigned 0x81 keeps its own value, U+0081, which UTF-8 writes as C2 81.
TEST(Codepage, BytesBecomeTheirCharacters) {
    struct Case { uint8_t byte; char32_t codePoint; const char* utf8; };
    for (auto c : std::initializer_list<Case>{{0x41, U'A', "A"},
                                              {0x80, U'€', "€"},
                                              {0x84, U'„', "„"},
                                              {0x9F, U'Ÿ', "Ÿ"},
                                              {0x81, 0x81, "\xC2\x81"},
                                              {0xA3, U'£', "£"},
                                              {0xE4, U'ä', "ä"},
                                              {0xFF, U'ÿ', "ÿ"}}) {
        // The cast to int makes a failure print the byte as a number, not as a raw character.
        EXPECT_EQ(Windows1252ToCodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(Windows1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    }
}

TEST(Codepage, EveryByteSurvivesARoundTrip) {
    std::string all;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    // Holds only while unassigned bytes such as 0x81 map to code points of their own.
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Codepage, Utf8WithoutAWindows1252ByteBecomesAQuestionMark) {
    struct Case { const char* utf8; const char* windows1252; };
    // A well-formed character gives one mark whatever its length, and so does the three-byte
    // surrogate, but the overlong pair gives one per byte.
    for (auto c : std::initializer_list<Case>{{"Köln – 5 €", "K\xF6ln \x96 5 \x80"},
                                              {"日本", "??"},
                                              {"a\xC3", "a?"},          // cut short
                                              {"\xC3(", "?("},          // a continuation byte missing
                                              {"\xC0\xAF", "??"},       // an overlong form
                                              {"\xED\xA0\x80", "?"},    // a surrogate
                                              {"😀!", "?!"}}) {
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.windows1252) << c.utf8;
    }
}
