// The text lexer: white space, the three comment characters, strings over several lines, numeric-looking
// words, a last word without a line feed, a byte-order mark that opens the file, overlong words and
// strings, look-ahead and line numbers; bytes read whole lex as the file, and their table of known
// words gives every word its own kind.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "persist/keywords.h"
#include "persist/textlexer.h"
#include "testsupport.h"

namespace {

// A text lexer over a memory buffer that lives as long as the lexer.
struct STextInput {
    explicit STextInput(const std::string& text)
        : buffer(text.data(), text.size()), lexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)) {}
    CMemoryBuffer buffer;
    CTextLexer lexer;
};

using TTokens = std::vector<std::pair<int, std::string>>;

TTokens Lex(const std::string& text) {
    STextInput input(text);
    TTokens tokens;
    while (input.lexer.NextToken())
        tokens.emplace_back(input.lexer.GetToken().GetKind(), input.lexer.GetToken().GetText());
    return tokens;
}

constexpr int KEY = 230;
constexpr int VALUE = 622;
constexpr int CULTURE = 413;

}  // namespace

TEST(TextLexer, CutsTextIntoTokens) {
    const TTokens abc = {{15, "a"}, {1, "="}, {15, "b"}};
    const TTokens keyValue = {{KEY, "key"}, {1, "="}, {VALUE, "value"}};
    struct Case { const char* text; TTokens tokens; };
    for (const auto& c : std::vector<Case>{
             {"a=b\n", abc},
             {"a = b\n", abc},
             {"a\n=\nb\n", abc},
             {"\ta\r\n=\v\fb \n", abc},
             {"a=b", abc},  // the last word runs up to the end of the input
             {"a{b}c\n", {{15, "a"}, {3, "{"}, {15, "b"}, {4, "}"}, {15, "c"}}},
             {"f(p,q)", {{15, "f"}, {5, "("}, {15, "p"}, {8, ","}, {15, "q"}, {6, ")"}}},
             {"key=value # note\n", keyValue},
             {"key=value;note\n", keyValue},
             {"key=value!note\n", keyValue},
             {"key=value#note", keyValue},
             {"# first\n! second\n; third\nkey=value", keyValue},
             {"\"line one\nline two\"\n", {{15, "line one\nline two"}}},
             {"\"a # b\"", {{15, "a # b"}}},
             {"\"\"", {{15, ""}}},
             {"\"{x = y}\"", {{15, "{x = y}"}}},
             {"abc\"def\"", {{15, "abc"}, {15, "def"}}},
             {"a=\"x\"b", {{15, "a"}, {1, "="}, {15, "x"}, {15, "b"}}},
             {"\"open to the end", {{15, "open to the end"}}},
             {"\xC5land=1", {{15, "\xC5land"}, {1, "="}, {12, "1"}}},
             {"", {}},
             {"  \n\t ", {}},
             {"# only a comment\n   ; and another", {}},
             // A UTF-8 byte-order mark that opens the file is passed over; anywhere else it is text.
             {"\xEF\xBB\xBFkey=value", keyValue},
             {"\xEF\xBB\xBF key=value", keyValue},
             {"\xEF\xBB\xBF{b}", {{3, "{"}, {15, "b"}, {4, "}"}}},
             {"\xEF\xBB\xBF", {}},
             {"a \xEF\xBB\xBF" "b", {{15, "a"}, {15, "\xEF\xBB\xBF" "b"}}},
             {"\xEF\xBB" "a", {{15, "\xEF\xBB" "a"}}},
         }) {
        EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
    }
}

TEST(TextLexer, ClassifiesWords) {
    struct Case { const char* word; int kind; };
    for (auto c : std::initializer_list<Case>{{"-5", 12}, {"1492.1.1", 12}, {"0.5", 12}, {"-abc", 12}, {".5", 12},
                                              {"-", 12}, {"12abc", 12}, {"3dButtonType", 12}, {"3dposition", 12},
                                              {"abc", 15}, {"a.5", 15}, {"Culture", CULTURE},
                                              {"culture", CULTURE}, {"ID", 11}, {"yes", 432}, {"No", 433}}) {
        const TTokens tokens = Lex(c.word);
        ASSERT_EQ(tokens.size(), 1u) << c.word;
        EXPECT_EQ(tokens[0].first, c.kind) << c.word;
        EXPECT_EQ(tokens[0].second, c.word);
    }
}

TEST(TextLexer, ClassifiesCharacters) {
    const std::string specials = "=\"{}(),!#;";
    const int classes[] = {1, 2, 3, 4, 5, 6, 8, 9, 9, 9};
    for (size_t i = 0; i < specials.size(); ++i)
        EXPECT_EQ(CTextLexer::ClassifyChar(static_cast<uint8_t>(specials[i])), classes[i]) << specials[i];
    for (int c : {int('a'), int('0'), int('-'), int('.'), int(' '), int('\n'), 0, 0x80, 0xFF}) EXPECT_EQ(CTextLexer::ClassifyChar(static_cast<uint8_t>(c)), 0);
}

TEST(TextLexer, OverlongWordsAndStringsKeep255Characters) {
    const std::string word(300, 'w');
    const std::string string(1000, 's');
    const TTokens tokens = Lex(word + " = \"" + string + "\" next");
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], std::make_pair(15, std::string(255, 'w')));
    EXPECT_EQ(tokens[1], std::make_pair(1, std::string("=")));
    EXPECT_EQ(tokens[2], std::make_pair(15, std::string(255, 's')));
    EXPECT_EQ(tokens[3], std::make_pair(15, std::string("next")));
}

TEST(TextLexer, ManyCommentLinesInARow) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "#\n";
    EXPECT_EQ(Lex(text + "word"), (TTokens{{15, "word"}}));
}

TEST(TextLexer, PeekReadsOneTokenAhead) {
    STextInput input("a b\n");
    CLexer& lexer = input.lexer;
    EXPECT_FALSE(lexer.IsBinary());
    EXPECT_EQ(lexer.GetToken().GetKind(), TOKEN_NONE);
    EXPECT_STREQ(lexer.Peek().GetText(), "a");
    EXPECT_STREQ(lexer.Peek().GetText(), "a");  // several peeks read once
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.GetToken().GetText(), "a");
    ASSERT_TRUE(lexer.NextToken());  // without a peek: a new token
    EXPECT_STREQ(lexer.GetToken().GetText(), "b");
    EXPECT_EQ(lexer.Peek().GetKind(), TOKEN_END);
    EXPECT_STREQ(lexer.GetToken().GetText(), "b");  // the text stays
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_EQ(lexer.Peek().GetKind(), TOKEN_END);
}

// ReadNext is NextToken: after a peek, after several, without one and at the end of the input, for
// a file and for bytes read whole.
TEST(TextLexer, ReadNextReadsAsNextToken) {
    const std::string text = "a={ b=\"c\" } 5";
    for (const char* steps : {"", "p", "pp", "pn", "ppn", "nnp", "pnpnpnpnpnpn"}) {
        for (const bool whole : {false, true}) {
            STextInput fileA(text), fileB(text);
            CTextLexer bytesA("saved.zam", CMemoryBuffer(text.data(), text.size()));
            CTextLexer bytesB("saved.zam", CMemoryBuffer(text.data(), text.size()));
            CLexer& next = whole ? static_cast<CLexer&>(bytesA) : fileA.lexer;
            CLexer& read = whole ? static_cast<CLexer&>(bytesB) : fileB.lexer;
            // Both take the same steps before each token: 'p' peeks, 'n' takes a token.
            for (int token = 0; token < 10; ++token) {
                for (const char* step = steps; *step != '\0'; ++step) {
                    if (*step == 'p') {
                        EXPECT_EQ(read.Peek().GetKind(), next.Peek().GetKind()) << steps;
                    } else {
                        EXPECT_EQ(read.ReadNext(), next.NextToken()) << steps;
                    }
                }
                EXPECT_EQ(read.ReadNext(), next.NextToken()) << steps << " token " << token;
                EXPECT_EQ(read.GetToken().GetKind(), next.GetToken().GetKind()) << steps << " token " << token;
                EXPECT_STREQ(read.GetToken().GetText(), next.GetToken().GetText()) << steps << " token " << token;
            }
        }
    }
}

TEST(TextLexer, NothingButCommentsPeeksEndOfInput) {
    STextInput input("  # nothing here\n");
    EXPECT_EQ(input.lexer.Peek().GetKind(), TOKEN_END);
    EXPECT_FALSE(input.lexer.NextToken());
}

TEST(TextLexer, CountsLines) {
    STextInput input("a\n\nb\n");
    ASSERT_TRUE(input.lexer.NextToken());
    EXPECT_EQ(input.lexer.GetLine(), 1);
    ASSERT_TRUE(input.lexer.NextToken());
    EXPECT_STREQ(input.lexer.GetToken().GetText(), "b");
    EXPECT_EQ(input.lexer.GetLine(), 3);
}

TEST(TextLexer, ReadsFilesByName) {
    CTempFolder folder;
    folder.Enter();
    ASSERT_TRUE(WriteTestFile(folder.Join("test.txt"), "culture = \"Aldish\"\r\nyear=1492"));
    CTextLexer lexer("test.txt");
    EXPECT_NE(lexer.GetFileName().find("test.txt"), std::string::npos);
    TTokens tokens;
    while (lexer.NextToken()) tokens.emplace_back(lexer.GetToken().GetKind(), lexer.GetToken().GetText());
    EXPECT_EQ(tokens, (TTokens{{CULTURE, "culture"}, {1, "="}, {15, "Aldish"}, {119, "year"}, {1, "="}, {12, "1492"}}));
}

TEST(TextLexer, MissingFileThrows) {
    CTempFolder folder;
    folder.Enter();
    try {
        CTextLexer lexer("no_such_file.txt");
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file: no_such_file.txt");
    }
}

TEST(TextLexer, RandomBytesNeverBreakIt) {
    std::mt19937 random(20240611);
    const std::string alphabet = "ab0-.=\"{}(),!#;\n \t\r\xFF\x80";
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 600, '\0');
        for (char& c : text)
            c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        STextInput input(text);
        size_t count = 0;
        while (input.lexer.NextToken()) {
            ASSERT_LE(std::string(input.lexer.GetToken().GetText()).size(), 255u);
            ASSERT_LE(++count, text.size());
        }
        EXPECT_EQ(input.lexer.Peek().GetKind(), TOKEN_END);
    }
}

// A saved game is lexed from its bytes read whole: the tokens, their kinds and the line after each
// must be those of the same text read as a file, peeks and all, whatever the text.
TEST(TextLexer, BytesReadWholeLexAsTheFile) {
    std::mt19937 random(20261220);
    const std::string alphabet = "ab0-.=\"{}(),!#;\n \t\r\xEF\xBB\xBF\xFF";
    std::vector<std::string> texts = {"", "a", "\"", "\"open\nstring", "x=\"a\nb\"\n\ny", "\xEF\xBB\xBFkey=1",
                                      "a\n\"\"\n\"b\"c", "w" + std::string(300, 'w') + "\n\"" + std::string(300, 's') + "\""};
    // The edges of the scans in place: indentation in steps of four up to the end of the bytes or not,
    // a file cut short inside a word, a string or a comment, a token as the very last byte, a
    // byte-order mark alone, words around the table's longest and Windows-1252 bytes.
    for (size_t spaces : {1, 3, 4, 5, 8, 13}) {
        texts.push_back("a={\n" + std::string(spaces, ' ') + "b=c\n" + std::string(spaces, ' '));
        texts.push_back("a\n" + std::string(spaces, ' ') + "\t" + std::string(spaces, ' ') + "#c\n" + std::string(spaces, ' ') + "}");
    }
    // Runs of white space of every kind around the sixteen bytes looked at together, ended by the
    // control bytes next to white space, punctuation, a zero byte, a high byte, a word or the end.
    const std::string white = " \t\r\n\v\f    ";
    for (size_t run : {15, 16, 17, 31, 32, 33}) {
        std::string spaces;
        for (size_t i = 0; i < run; ++i) spaces += white[(i * 7 + run) % white.size()];
        for (const char stop : {'\x08', '\x0E', '\x1F', '!', '\0', '\xFF', '=', 'b'}) {
            texts.push_back("a" + spaces + std::string(1, stop) + "c" + spaces);
            texts.push_back("k=" + std::string(run, ' ') + std::string(1, stop) + "\n" + std::string(run - 1, ' '));
        }
    }
    // Every byte value in every place of the first two groups of sixteen bytes of a run, with bytes
    // enough after it for both groups to be looked at together (each byte closed off by a comment
    // line that also ends a string it may open); and nothing but white space of every length, so that
    // the end of the bytes falls at each place of a group.
    for (size_t place = 0; place < 32; ++place) {
        std::string run;
        for (size_t i = 0; i < place; ++i) run += white[(i * 3 + place) % white.size()];
        std::string text = "a ";
        for (int stop = 0; stop < 256; ++stop) text += run + std::string(1, static_cast<char>(stop)) + "\n#\"\nw ";
        texts.push_back(text + "b=c\n\t{ d }  \"e\" #f\ng");
    }
    for (size_t run = 0; run <= 48; ++run) {
        std::string spaces;
        for (size_t i = 0; i < run; ++i) spaces += white[(i * 5 + run) % white.size()];
        texts.push_back(spaces);
        texts.push_back("\xEF\xBB\xBF" + spaces + "\xEF\xBB\xBF" + spaces);
    }
    for (size_t length : {3, 4, 7, 8, 9, 16, 17, 31, 32, 33, 254, 255, 256})
        texts.push_back("k=" + std::string(length, 'v') + " " + std::string(length, 'v') + "=" + std::string(length, 'v'));
    // Strings and words around the length of a short text's block copy, ending at the last byte, closed
    // or cut short, or followed by one byte of punctuation; zero bytes inside words and strings, and
    // line ends of every kind.
    for (size_t length : {30, 31, 32, 33}) {
        texts.push_back("k=\"" + std::string(length, 's') + "\"");
        texts.push_back("k=\"" + std::string(length, 's'));
        texts.push_back(std::string(length, 'v') + "}");
        texts.push_back(std::string(length, ' ') + "=");
    }
    // Words met again, so that the table holds them, with bytes enough after them for the block copy
    // of a short text and the look at eight bytes of a word together: numbers, keywords and other
    // words around the table's longest, each ended by white space, punctuation, a string, a comment
    // or a zero byte (which the word takes in), and the same near the end of the bytes.
    for (const std::string& word : {std::string("1"), std::string("-2.5"), std::string("key"), std::string("value"),
                                    std::string("idtype"), std::string(31, 'w'), std::string(32, 'w'),
                                    std::string(33, 'w'), std::string("x") + std::string(30, '1')}) {
        for (const char* end : {" ", "=", "\n\t", "{", "}", "\"s\"", "#c\n", "\0"}) {
            std::string text = "a ";
            for (int i = 0; i < 3; ++i) text += word + std::string(end, std::strlen(end) + (*end == '\0'));
            texts.push_back(text + std::string(40, ' ') + word + end + word);
        }
    }
    texts.emplace_back("a\0b=\"c\0d\" e\0", 12);
    texts.emplace_back("\0\0\0", 3);
    texts.emplace_back("a\r\nb\rc\n\r\"d\r\ne\"\r\n#x\r\ny\n\r");
    for (const char* text : {"key=wor", "key=\"str", "key=1 # comm", "key=1\n#", "key={", "key=", "\xEF\xBB\xBF",
                             "\xEF\xBB\xBF#", "\xEF\xBB", "M\xE1laga=\"S\xE3o Paulo \x80\x9F\" \xE9t\xE9\xFF=\xA0\n"})
        texts.emplace_back(text);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 200, '\0');
        for (char& c : text) c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        texts.push_back(std::move(text));
    }
    for (const std::string& text : texts) {
        STextInput file(text);
        CTextLexer bytes("saved.zam", CMemoryBuffer(text.data(), text.size()));
        for (size_t token = 0;; ++token) {
            if (token % 3 == 1) {
                ASSERT_EQ(bytes.Peek().GetKind(), file.lexer.Peek().GetKind()) << text;
                ASSERT_EQ(bytes.GetLine(), file.lexer.GetLine()) << text;
            }
            const bool more = file.lexer.NextToken();
            ASSERT_EQ(bytes.NextToken(), more) << text;
            ASSERT_EQ(bytes.GetLine(), file.lexer.GetLine()) << text;
            // The token that the end of the input leaves is the same too.
            ASSERT_EQ(bytes.GetToken().GetKind(), file.lexer.GetToken().GetKind()) << text;
            ASSERT_EQ(std::string(bytes.GetToken().GetText(), bytes.GetToken().GetLength()),
                      std::string(file.lexer.GetToken().GetText(), file.lexer.GetToken().GetLength()))
                << text;
            if (!more) break;
        }
    }
}

namespace {

// The kinds of the words of bytes read whole.
std::vector<int> WordKinds(const std::string& text) {
    CTextLexer lexer("saved.zam", CMemoryBuffer(text.data(), text.size()));
    std::vector<int> kinds;
    while (lexer.NextToken()) kinds.push_back(lexer.GetToken().GetKind());
    return kinds;
}

}  // namespace

// Every keyword as it is, in capitals and again, so that later ones are found in the table of known
// words: a word that starts with a digit is a number, the longest keyword is past the table's length.
TEST(TextLexer, BytesReadWholeKnowEveryKeyword) {
    std::string text;
    std::vector<int> expected;
    for (int32_t i = 0; i < GetBuiltinKeywordCount(); ++i) {
        const std::string word = GetBuiltinKeyword(i).GetText();
        if (word.empty()) continue;
        std::string capitals = word;
        for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text += word + " " + capitals + "\n    " + word + "=1\n";
        const int kind = word[0] >= '0' && word[0] <= '9' ? 12 : GetBuiltinKeyword(i).GetKind();
        expected.insert(expected.end(), {kind, kind, kind, 1, 12});
    }
    EXPECT_EQ(WordKinds(text), expected);
}

// Words that the table could take for one another: the same length and the same first and last bytes.
TEST(TextLexer, BytesReadWholeTellLikeWordsApart) {
    constexpr int TEXTURE_FILE1 = 37;
    constexpr int ANTI_ALIAS_GEOMETRY = 110;
    EXPECT_EQ(WordKinds("textureFile1 textureXile1 textureFile1 textureXile1 TEXTUREFILE1"),
              (std::vector<int>{TEXTURE_FILE1, 15, TEXTURE_FILE1, 15, TEXTURE_FILE1}));
    EXPECT_EQ(WordKinds("anti_alias_geometry anti_aliXs_geometry anti_alias_geometry anti_aliXs_geometry"),
              (std::vector<int>{ANTI_ALIAS_GEOMETRY, 15, ANTI_ALIAS_GEOMETRY, 15}));
    EXPECT_EQ(WordKinds("id iD ix id x y x1 x"), (std::vector<int>{11, 11, 15, 11, 31, 32, 15, 31}));
    EXPECT_EQ(WordKinds("-5 -x 5x key"), (std::vector<int>{12, 12, 12, KEY}));
}

// A keyword added while bytes are read is that keyword from then on, though the word was met before.
TEST(TextLexer, BytesReadWholeFollowAddedKeywords) {
    // Bytes enough after each word for the block copy of a short text, as in a saved game.
    const std::string text = "lexerfreshword lexerfreshword lexerfreshword lexerfreshword" + std::string(40, ' ') + "x";
    CTextLexer lexer("saved.zam", CMemoryBuffer(text.data(), text.size()));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lexer.NextToken());
        EXPECT_EQ(lexer.GetToken().GetKind(), 15);
    }
    const int32_t id = GetOrAddKeyword("LexerFreshWord");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lexer.NextToken());
        EXPECT_EQ(lexer.GetToken().GetKind(), id);
    }
    // The keywords as the other tests expect them: without the added one.
    ClearKeywords();
    InitLexerKeywords();
}
