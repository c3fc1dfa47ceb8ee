// The text buffer's layout with a font of 8-pixel letters: breaks at spaces and inside words, line
// breaks of the text, the single-line flag, a box narrower than the reserve, the mapping between raw
// indices and laid-out positions, and the cursor's pixel position kept per cursor; a buffer without a
// font breaks at "\n" only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../support/fixedfont.h"
#include "gui/textbuffer.h"

using testing::ElementsAre;

namespace {
// Counts what it measures.
class CCountingFont final : public CFixedFont {
public:
    int32_t GetWidth(const std::string& text) override {
        ++measured;
        return CFixedFont::GetWidth(text);
    }
    int measured = 0;
};

uint32_t At(int32_t column, int32_t line) {
    return static_cast<uint32_t>(static_cast<uint16_t>(column)) | static_cast<uint32_t>(line) << 16;
}

class TextBuffer : public testing::Test {
protected:
    TextBuffer() { buffer.SetLimits(100, 2000); }  // 100 - 8 for "O": 11 letters fit, the 12th reaches the edge

    std::string clipboard;
    CCountingFont font;
    CTextBuffer buffer{&clipboard, &font};
};
}  // namespace

TEST_F(TextBuffer, LaysTextsOutInLines) {
    struct Case {
        std::string text;
        std::vector<STextLine> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"", {{"", false}}},
             {"word\n", {{"word\n", false}, {"", false}}},
             {"short\nlines\nonly", {{"short\n", false}, {"lines\n", false}, {"only", false}}},
             // Two words fit: the space after the second becomes the break.
             {"alpha beta gamma", {{"alpha beta\n", false}, {"gamma", false}}},
             // One word wider than the box: cut where the 12th letter reaches the edge, which stays.
             {"abcdefghijklmnopqrst", {{"abcdefghijkl\n", true}, {"mnopqrst", false}}},
             // The first word alone is too wide: cut inside it.
             {"abcdefghijklmn op", {{"abcdefghijkl\n", true}, {"mn op", false}}},
             {"a fitting line\nand another long one",
              {{"a fitting\n", false}, {"line\n", false}, {"and another\n", false}, {"long one", false}}}}) {
        EXPECT_EQ(buffer.LayOut(c.text), c.lines) << c.text;
    }
    buffer.SetText("alpha beta gamma");
    EXPECT_EQ(buffer.GetText(), "alpha beta\ngamma");
    EXPECT_EQ(buffer.GetText().size(), buffer.GetRawText().size());
    EXPECT_EQ(buffer.GetLineCount(), 2);
    EXPECT_EQ(buffer.GetLastLines(1), "gamma");
    EXPECT_EQ(buffer.GetLastLines(5), "alpha beta\ngamma");
    EXPECT_EQ(buffer.GetLines(0, 1), "alpha beta\n");
    EXPECT_EQ(buffer.GetLineText(1), "gamma");
    EXPECT_EQ(buffer.GetLastLineIndex(), 1);
}

TEST_F(TextBuffer, KeepsOneLineWhenAsked) {
    buffer.SetSingleLine(true);
    const std::string text = "a long line that never wraps at all";
    EXPECT_EQ(buffer.LayOut(text), (std::vector<STextLine>{{text, false}}));
    EXPECT_EQ(buffer.LayOut("one\ntwo"), (std::vector<STextLine>{{"one\n", false}, {"two", false}}));
}

// A box narrower than "O" leaves no width: every line still takes one letter, and the layout ends.
TEST_F(TextBuffer, EndsInABoxNarrowerThanTheReserve) {
    buffer.SetLimits(4, 2000);
    EXPECT_EQ(buffer.LayOut("abc"), (std::vector<STextLine>{{"a\n", true}, {"b\n", true}, {"c\n", true}, {"", false}}));
    buffer.SetLimits(0, 2000);
    EXPECT_EQ(buffer.LayOut("a b").size(), 4u);
}

// Careless texts in boxes of every width: the layout ends, and its lines hold the raw text, a breaking
// space turned into "\n" and a soft break added; each line maps back to its raw index.
TEST_F(TextBuffer, KeepsEveryCharacterOfCarelessTexts) {
    const std::string longWord(600, 'w');
    for (const std::string& text :
         {std::string(), std::string("\n\n\n"), std::string("   "), std::string(" \n \n"), longWord,
          longWord + " tail\n" + longWord, std::string("\xA7Rred\xA7! and \xA7Ygold\xA7! words here"),
          std::string("a\rb\r\nc\td\x01\xFF"), std::string(600, ' ') + "x"}) {
        for (int32_t width : {0, 1, 8, 9, 100, 65535}) {
            buffer.SetLimits(width, 2000);
            buffer.SetText(text);
            const std::vector<STextLine> lines = buffer.LayOut(text);
            ASSERT_FALSE(lines.empty());
            std::string raw;
            for (size_t i = 0; i < lines.size(); ++i) {
                const STextLine& line = lines[i];
                // (Each query lays the text out again: the first lines and the last.)
                if (i < 3 || i + 1 == lines.size()) EXPECT_EQ(buffer.GetIndex(static_cast<int32_t>(i), 0), static_cast<int32_t>(raw.size()));
                if (i + 1 < lines.size()) EXPECT_EQ(line.text.back(), '\n');
                raw += line.softBreak ? line.text.substr(0, line.text.size() - 1) : line.text;
            }
            ASSERT_EQ(raw.size(), text.size()) << width;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != text[i]) EXPECT_TRUE(text[i] == ' ' && raw[i] == '\n') << width << " at " << i;
            }
            EXPECT_EQ(buffer.GetLineCount(), std::min<size_t>(lines.size(), 65535)) << width;
        }
    }
}

// Positions of the laid-out text against raw indices: a soft break is not in the raw text.
TEST_F(TextBuffer, MapsPositionsToRawIndices) {
    buffer.SetText("abcdefghijklmnopqrst");
    struct Case {
        int32_t line, column, index;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 0, 0}, {0, 5, 5}, {1, 0, 12}, {1, 3, 15}, {2, 0, 0}, {9, 1, 0}}) {
        EXPECT_EQ(buffer.GetIndex(c.line, c.column), c.index) << c.line << "," << c.column;
    }
    EXPECT_EQ(buffer.GetCursor(), At(8, 1));  // the end of the text
    buffer.SetCursorFromIndex(12);
    EXPECT_EQ(buffer.GetCursor(), At(0, 1));
    EXPECT_EQ(buffer.GetCharAt(At(0, 1)), 'm');
    buffer.SetText("alpha beta gamma");
    EXPECT_EQ(buffer.GetIndex(1, 0), 11);
}

// The pixel position is measured once per cursor: line x line height, the width before the column + 3.
TEST_F(TextBuffer, KeepsTheCursorPositionPerCursor) {
    buffer.SetText("alpha beta gamma");
    struct Case {
        uint32_t cursor;
        uint32_t position;
        bool measures;
    };
    for (const Case& c : std::initializer_list<Case>{{At(2, 0), At(19, 0), true},
                                                     {At(2, 0), At(19, 0), false},
                                                     {At(3, 1), At(27, 16), true},
                                                     {At(9, 1), At(43, 16), true},
                                                     {At(3, 1), At(27, 16), true}}) {
        buffer.SetCursor(c.cursor);
        const int before = font.measured;
        EXPECT_EQ(buffer.GetCursorPosition(), c.position) << std::hex << c.cursor;
        EXPECT_EQ(font.measured > before, c.measures) << std::hex << c.cursor;
    }
}

TEST_F(TextBuffer, GivesExtentAndScrollOffsetInUnits) {
    buffer.SetText("one\ntwo\nthree\nfour\nfive");
    buffer.SetCursor(At(0, 4));
    EXPECT_EQ(buffer.GetExtent(), At(100, 80));
    EXPECT_EQ(buffer.GetScrollOffset(), At(0, 16));
    buffer.SetText("one");
    EXPECT_EQ(buffer.GetExtent(), At(100, 64));
    EXPECT_EQ(buffer.GetScrollOffset(), At(0, 0));
    buffer.SetSingleLine(true);
    EXPECT_EQ(buffer.GetExtent(), At(48, 64));
    EXPECT_EQ(buffer.GetScrollOffset(), At(48 - 256, 64));
}

// A font of an absurd line height: the position keeps the low 16 bits of line x height, as for any font.
TEST(TextBufferWithATallFont, PlacesTheCursorWithoutOverflow) {
    CFixedFont font(8, INT32_MAX);
    std::string clipboard;
    CTextBuffer buffer(&clipboard, &font);
    buffer.SetText("one\ntwo\nthree");
    buffer.SetCursor(At(2, 2));
    EXPECT_EQ(buffer.GetCursorPosition(), At(19, static_cast<uint16_t>(int64_t{2} * INT32_MAX)));
}

// The chat's buffer has no font: nothing is measured, lines break at "\n" only.
TEST(TextBufferWithoutFont, BreaksAtLineBreaksOnly) {
    CTextBuffer buffer;
    const std::string text = "a line much longer than the box of two hundred and fifty-six pixels would hold\nnext";
    buffer.SetText(text);
    EXPECT_EQ(buffer.LayOut(text), (std::vector<STextLine>{{text.substr(0, text.size() - 4), false}, {"next", false}}));
    EXPECT_EQ(buffer.GetText(), text);
    EXPECT_EQ(buffer.GetLineCount(), 2);
    EXPECT_EQ(buffer.GetCursor(), At(4, 1));
}
