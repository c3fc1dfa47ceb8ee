// The keyword table: fixed ids at the edges, reserved and empty ids, case-insensitive lookup, run-time
// keywords and the id-to-text table.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/token.h"

namespace {

// Starts and ends every test with the built-in keywords only.
class KeywordTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The keyword table is shared by the whole process, so a word added by one test would shift
    // the run-time ids that the next one expects. Clearing has to come first: after ClearKeywords
    // alone even "culture" is not found.
    static void Reset() {
        ClearKeywords();
        InitLexerKeywords();
    }
};

// Works on its own copy of the text. The cast to unsigned char matters because std::tolower is
// undefined for a negative char other than EOF.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TEST_F(KeywordTest, BuiltinTableHasFixedIds) {
    // An assertion rather than an expectation: with a shorter table the indexes below could run
    // past its end.
    ASSERT_EQ(GetBuiltinKeywordCount(), 1102);
    struct Case { int index; int id; const char* text; };
    // Index 0 has id 11 and every later index has 20 more than itself, so 148 gives 168 and the
    // last one, 1101, gives 1121. Entries without text still take up an id, which keeps "key" at
    // 230 between the empty 229 and 231.
    for (auto c : std::initializer_list<Case>{{0, 11, "id"},
                                              {1, 21, "idtype"},
                                              {2, 22, "machineid"},
                                              {148, 168, "3dButtonType"},
                                              {174, 194, ""},
                                              {209, 229, ""},
                                              {210, 230, "key"},
                                              {211, 231, ""},
                                              {212, 232, "game"},
                                              {393, 413, "culture"},
                                              {412, 432, "yes"},
                                              {413, 433, "no"},
                                              {1100, 1120, "interactive"},
                                              {1101, 1121, "args"}}) {
        const CToken& keyword = GetBuiltinKeyword(c.index);
        EXPECT_EQ(keyword.GetKind(), c.id) << c.index;
        EXPECT_STREQ(keyword.GetText(), c.text) << c.index;
    }
}

TEST_F(KeywordTest, BuiltinIdsRunOnAndTextsAreUniqueIgnoringCase) {
    std::set<std::string> texts;
    int empty = 0;
    for (int i = 0; i < GetBuiltinKeywordCount(); ++i) {
        const CToken& keyword = GetBuiltinKeyword(i);
        EXPECT_EQ(keyword.GetKind(), i == 0 ? 11 : 20 + i);
        const std::string text = keyword.GetText();
        // Empty texts are counted and left out of the checks below: the second one would fail as a
        // duplicate, and looking up "" gives 0 instead of the entry's id.
        if (text.empty()) {
            ++empty;
            continue;
        }
        // Lookup ignores case, so of two texts that differ only in case one could not be found by
        // its own id. The insert reports false for such a pair.
        EXPECT_TRUE(texts.insert(Lower(text)).second) << text;
        EXPECT_EQ(FindKeyword(text.c_str()), keyword.GetKind()) << text;
    }
    EXPECT_EQ(empty, 3);  // 194 and the reserved 229 and 231
    EXPECT_EQ(GetNextFreeKeywordId(), 1122);
}

TEST_F(KeywordTest, LookupIgnoresCase) {
    struct Case { const char* word; int id; };
    // A miss gives 0. "cultur" and "argsx" are one letter short of and one letter beyond a
    // keyword, so only a match of the whole word counts.
    for (auto c : std::initializer_list<Case>{{"ID", 11}, {"Id", 11}, {"id", 11}, {"Yes", 432}, {"NO", 433},
                                              {"CULTURE", 413}, {"EffectStartFrame", 344},
                                              {"effectstartframe", 344}, {"cultur", 0}, {"", 0},
                                              {"argsx", 0}}) {
        EXPECT_EQ(FindKeyword(c.word), c.id) << c.word;
    }
}

TEST_F(KeywordTest, RuntimeKeywordsFollowTheTable) {
    // A word that is already known gives back its id and uses up no new one, so the next free id
    // stays 1122.
    EXPECT_EQ(GetOrAddKeyword("culture"), 413);
    EXPECT_EQ(GetNextFreeKeywordId(), 1122);
    EXPECT_EQ(GetOrAddKeyword("Aldmark"), 1122);
    EXPECT_EQ(GetNextFreeKeywordId(), 1123);
    // Another spelling finds the same keyword, and the text kept is that of the first call,
    // "Aldmark".
    EXPECT_EQ(GetOrAddKeyword("ALDMARK"), 1122);
    EXPECT_EQ(GetOrAddKeyword("Verdania"), 1123);
    EXPECT_EQ(FindKeyword("verdania"), 1123);
    EXPECT_EQ(GetKeywordText(1122), "Aldmark");
    EXPECT_EQ(GetKeywordText(1123), "Verdania");
    EXPECT_EQ(GetKeywordText(1124), "");

    // After clearing, the run-time keywords are gone and the next load numbers from 1122 again.
    ClearKeywords();
    // Clearing takes the built-in words out of the lookup too, until InitLexerKeywords loads them
    // again.
    EXPECT_EQ(FindKeyword("culture"), 0);
    InitLexerKeywords();
    EXPECT_EQ(FindKeyword("aldmark"), 0);
    EXPECT_EQ(GetOrAddKeyword("Verdania"), 1122);
}

// A reload after clearing gives the run-time ids to new words (here as many as before, so the table
// has its old size); their texts are the new ones, whether or not the table was asked for in between.
TEST_F(KeywordTest, AReloadNamesItsOwnRuntimeKeywords) {
    for (bool askInBetween : {false, true}) {
        ClearKeywords();
        InitLexerKeywords();
        ASSERT_EQ(GetOrAddKeyword("Aldmark"), 1122);
        // Asking for the text here builds the id-to-text table with the old word in it. Without
        // this there would be no stale text for the later checks to catch.
        EXPECT_EQ(GetKeywordText(1122), "Aldmark");
        ClearKeywords();
        if (askInBetween) EXPECT_EQ(GetKeywordText(1122), "") << askInBetween;
        InitLexerKeywords();
        EXPECT_EQ(GetKeywordText(1122), "") << askInBetween;
        ASSERT_EQ(GetOrAddKeyword("Ostmark"), 1122);
        EXPECT_EQ(GetKeywordText(1122), "Ostmark") << askInBetween;
        // The ids on both sides of the new word are checked as well: 1123 is not given out yet,
        // and 1121 is the last built-in one.
        EXPECT_EQ(GetKeywordText(1123), "") << askInBetween;
        EXPECT_EQ(GetKeywordText(1121), "args") << askInBetween;
    }
}

TEST_F(KeywordTest, RuntimeNamesAreCutTo255Characters) {
    const std::string longName(300, 'q');
    const int id = GetOrAddKeyword(longName);
    EXPECT_EQ(id, 1122);
    // The name has to be cut before it is looked up. If all 300 characters were compared with the
    // 255 that are kept, the second call would miss and give out 1123.
    EXPECT_EQ(GetOrAddKeyword(longName), id);  // the same name finds the same keyword
    EXPECT_EQ(GetKeywordText(id), std::string(255, 'q'));
}

TEST_F(KeywordTest, BuiltinNamesNeverGetRuntimeIds) {
    // Even before any lexer loaded the table, a built-in name keeps its fixed id.
    ClearKeywords();
    // The lookup is empty at this point, so GetOrAddKeyword itself has to take the built-in names
    // into account before it gives out an id.
    EXPECT_EQ(GetOrAddKeyword("Culture"), 413);
    EXPECT_EQ(GetOrAddKeyword("new_name"), 1122);
}

TEST_F(KeywordTest, IdToTextTable) {
    struct Case { int id; const char* text; };
    // Ids without a fixed text, such as 12 and 15, which tokens use for numbers and strings, give
    // an empty text. So do ids outside the table: -1, 1122 just after the last built-in one, and
    // 100000.
    for (auto c : std::initializer_list<Case>{{1, "="}, {2, "\""}, {3, "{"}, {4, "}"}, {5, "("}, {6, ")"},
                                              {7, ""}, {8, ","}, {9, "#"}, {10, ""}, {11, "id"},
                                              {12, ""}, {15, ""}, {16, "\n"}, {17, "    "}, {18, " "},
                                              {19, ""}, {20, ""}, {21, "idtype"}, {194, ""}, {229, ""},
                                              {432, "yes"}, {1121, "args"}, {1122, ""}, {-1, ""},
                                              {100000, ""}}) {
        EXPECT_EQ(GetKeywordText(c.id), c.text) << c.id;
    }
}

TEST_F(KeywordTest, NewRuntimeKeywordIsVisibleToTheNextTextLookup) {
    EXPECT_EQ(GetKeywordText(1121), "args");  // builds the table
    // The word is added after the table was built, so a table kept from the lookup above would not
    // have its text.
    const int id = GetOrAddKeyword("province_of_tests");
    EXPECT_EQ(GetKeywordText(id), "province_of_tests");
}

TEST_F(KeywordTest, NamedIdsFollowTheTable) {
    struct Case { int id; const char* text; };
    // Non-empty built-in texts are unique, so a matching text pins down the id: a constant that is
    // off by one would show its neighbour's text or an empty one.
    for (auto c : std::initializer_list<Case>{{KEYWORD_ID, "id"},
                                              {KEYWORD_IDTYPE, "idtype"},
                                              {KEYWORD_X, "x"},
                                              {KEYWORD_FULL_SCREEN, "fullScreen"},
                                              {KEYWORD_3D_BUTTON_TYPE, "3dButtonType"},
                                              {KEYWORD_CHECKBOX_TYPE, "checkboxType"},
                                              {KEYWORD_RECEIVER, "receiver"},
                                              {KEYWORD_KEY, "key"},
                                              {KEYWORD_GAME, "game"},
                                              {KEYWORD_TICKSTAMP, "tickstamp"},
                                              {KEYWORD_IDENTITY, "identity"},
                                              {KEYWORD_EMFX_ACTOR_TYPE, "EMFXActorType"},
                                              {KEYWORD_YES, "yes"},
                                              {KEYWORD_DISMANTLE_HRE, "dismantleHRE"},
                                              {KEYWORD_ARGS, "args"}}) {
        EXPECT_EQ(GetKeywordText(c.id), c.text) << c.id;
    }
}
