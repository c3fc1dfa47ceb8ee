// The lexer base: file ownership, the current token and the one-token look-ahead.
#include "persist/lexer.h"

#include "file/file.h"
#include "persist/keywords.h"

CLexer::CLexer(CFile* file) : m_file(file) {
    InitLexerKeywords();
    m_token.SetKeyword(TOKEN_NONE, "");
}

CLexer::~CLexer() {
    delete m_file;
}

int32_t CLexer::GetLine() const {
    return m_file != nullptr ? m_file->GetLine() : 0;
}

std::string CLexer::GetFileName() const {
    return m_file != nullptr ? m_file->GetName() : std::string();
}
