// The process-wide keyword state: the keyword map (text to id, case ignored), the run-time keywords
// and the id-to-text table, which is rebuilt whenever the keywords have changed.
#include "persist/keywords.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "gui/ternary.h"
#include "persist/token.h"
#include "platform/criticalsection.h"
#include "platform/systeminterface.h"

// Apart from the state, so that the lexers' frequent question needs no guard of a function's static.
uint32_t g_keywordGeneration = 0;

namespace {

struct SKeywordState {
    CTernary<const int32_t*> map;
    std::deque<int32_t> mapValues;  // the ids the map points to; emptied with the map
    std::vector<CToken> runtimeKeywords;
    // Set last by a load, so that a reader that sees it set sees the whole map.
    std::atomic<bool> loaded{false};
    int32_t nextFreeId = 0;
    std::vector<std::string> idTexts;
    bool idTextsCurrent = false;  // false once a keyword was loaded, added or cleared since the last rebuild
};

SKeywordState& GetState() {
    static SKeywordState state;
    return state;
}

void AddToMap(SKeywordState& state, const char* text, int32_t id) {
    state.mapValues.push_back(id);
    state.map.Insert(text, &state.mapValues.back());
}

void LoadBuiltinKeywords(SKeywordState& state) {
    state.nextFreeId = 0;
    state.map.BeginBatch();
    int32_t largest = 0;
    for (int32_t i = 0; i < BuiltinKeywordCount; ++i) {
        const CToken& keyword = GetBuiltinKeyword(i);
        AddToMap(state, keyword.GetText(), keyword.GetKind());
        largest = std::max(largest, keyword.GetKind());
    }
    state.map.EndBatch();
    state.nextFreeId = largest + 1;
    state.idTextsCurrent = false;
    ++g_keywordGeneration;
    state.loaded.store(true, std::memory_order_release);
}

void RebuildIdTexts(SKeywordState& state) {
    std::vector<std::string>& texts = state.idTexts;
    texts.assign(static_cast<size_t>(state.nextFreeId), std::string());
    auto store = [&texts](int32_t id, const char* text) {
        if (id >= 0 && static_cast<size_t>(id) < texts.size()) texts[static_cast<size_t>(id)] = text;
    };
    for (int32_t i = 0; i < BuiltinKeywordCount; ++i)
        store(GetBuiltinKeyword(i).GetKind(), GetBuiltinKeyword(i).GetText());
    for (const CToken& keyword : state.runtimeKeywords) store(keyword.GetKind(), keyword.GetText());
    store(TOKEN_EQUALS, "=");
    store(TOKEN_QUOTE, "\"");
    store(TOKEN_OPEN_BRACE, "{");
    store(TOKEN_CLOSE_BRACE, "}");
    store(TOKEN_OPEN_PAREN, "(");
    store(TOKEN_CLOSE_PAREN, ")");
    store(TOKEN_COMMENT, "#");
    store(TOKEN_COMMA, ",");
    store(TOKEN_NEWLINE, "\n");
    store(TOKEN_INDENT, "    ");
    store(TOKEN_SPACE, " ");
    state.idTextsCurrent = true;
}

}  // namespace

void InitLexerKeywords() {
    // Every lexer and writer asks: once loaded, no lock is taken.
    if (GetState().loaded.load(std::memory_order_acquire)) return;
    // The test of loaded and the load happen under the lock, so two lexers made at once load once.
    const std::unique_ptr<CCriticalSection> section =
        GetSystemInterface()->CreateCriticalSection("OSTREL_LEXER_MUTEX");
    const CCriticalSectionLock lock(*section);
    SKeywordState& state = GetState();
    if (!state.loaded) LoadBuiltinKeywords(state);
}

int32_t GetOrAddKeyword(const std::string& name) {
    // The built-in keywords are loaded first, so that a built-in name never gets a run-time id.
    SKeywordState& state = GetState();
    if (!state.loaded) InitLexerKeywords();
    CToken keyword(0, name);  // the name cut to 255 characters, as it is registered
    if (const int32_t* id = state.map.Find(keyword.GetText())) return *id;

    const int32_t id = LastBuiltinKeywordId + 1 + static_cast<int32_t>(state.runtimeKeywords.size());
    keyword.SetKind(id);
    state.runtimeKeywords.push_back(keyword);
    AddToMap(state, keyword.GetText(), id);
    state.nextFreeId = id + 1;
    state.idTextsCurrent = false;
    ++g_keywordGeneration;
    return id;
}

int32_t FindKeyword(const char* text) {
    const int32_t* id = GetState().map.Find(text);
    return id != nullptr ? *id : 0;
}

std::string GetKeywordText(int32_t id) {
    return PeekKeywordText(id);
}

const std::string& PeekKeywordText(int32_t id) {
    static const std::string none;
    SKeywordState& state = GetState();
    if (!state.loaded || !state.idTextsCurrent) RebuildIdTexts(state);
    if (id < 0 || static_cast<size_t>(id) >= state.idTexts.size()) return none;
    return state.idTexts[static_cast<size_t>(id)];
}

int32_t GetNextFreeKeywordId() {
    return GetState().nextFreeId;
}

void ClearKeywords() {
    SKeywordState& state = GetState();
    state.runtimeKeywords.clear();
    state.map.Clear();
    state.mapValues.clear();
    state.loaded = false;
    // The texts of the cleared run-time keywords go too: their ids are given to new words after a
    // reload.
    state.idTexts.clear();
    state.idTextsCurrent = false;
    ++g_keywordGeneration;
}
