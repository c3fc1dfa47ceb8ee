// The keyword table: every key of every file and message is a keyword with a fixed id. 1102 keywords
// are built in (ids 11 and 21 to 1121, part of the text and binary formats); definition databases add
// run-time keywords from 1122 on. The process-wide keyword map finds a keyword's id from its text,
// ignoring case; the id-to-text table gives the text of a token kind or keyword id.
#pragma once

#include <cstdint>
#include <string>

class CToken;

constexpr int32_t BuiltinKeywordCount = 1102;
constexpr int32_t LastBuiltinKeywordId = 1121;
constexpr int32_t FirstRuntimeKeywordId = 1122;

// The built-in table, constant from start-up to exit: index 0 is keyword 11 "id", index i > 0 is 20 + i.
int32_t GetBuiltinKeywordCount();
const CToken& GetBuiltinKeyword(int32_t index);
// The token of a kind from 0 to 19 (punctuation, layout, the value kinds without a value) with the text
// the id-to-text table gives it, as a lexer hands out a token of such a kind that carries no payload.
const CToken& GetPunctuationToken(int32_t kind);

// Loads the built-in keywords into the keyword map unless they are loaded (under the named lock
// "OSTREL_LEXER_MUTEX"); every lexer constructor calls it.
void InitLexerKeywords();
// The id of the keyword with that text (case ignored), adding a run-time keyword when there is none.
int32_t GetOrAddKeyword(const std::string& name);
// The keyword id of a word, case ignored; 0 when it is no keyword or the map is empty.
int32_t FindKeyword(const char* text);
// The text of a token kind or keyword id; empty for ids without text and for ids at or beyond the next
// free id.
std::string GetKeywordText(int32_t id);
// The same without a copy, for the writers that append it at once: the text stays valid until a
// keyword is added or the keywords are cleared.
const std::string& PeekKeywordText(int32_t id);
// One more than the largest keyword id in use (0 before the first load).
int32_t GetNextFreeKeywordId();
// The number GetKeywordGeneration gives, one more at every load, addition and clear of the map; set by
// the keyword map's own code alone. It is here so that the lexers, which ask for it once a word, read
// it in line.
extern uint32_t g_keywordGeneration;
// A number that changes whenever the keyword map does (a load, an added keyword, a clear): what was
// found in the map before holds while it stays the same.
inline uint32_t GetKeywordGeneration() {
    return g_keywordGeneration;
}
// Empties the keyword map, the run-time keywords and the id-to-text table; called once at program
// exit.
void ClearKeywords();
