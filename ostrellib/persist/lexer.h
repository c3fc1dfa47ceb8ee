// The token source behind every reader: the base of the text lexer and the binary lexer. A lexer
// owns its file, keeps one current token and can look one token ahead.
#pragma once

#include <cstdint>
#include <string>

#include "persist/token.h"

class CFile;

class CLexer {
public:
    // Takes ownership of the file; loads the keyword map the first time (InitLexerKeywords).
    explicit CLexer(CFile* file);
    virtual ~CLexer();
    CLexer(const CLexer&) = delete;
    CLexer& operator=(const CLexer&) = delete;

    // Reads the next token into the current token, or hands out the one a peek read (each lexer's
    // starts with TakePeeked); false when no token could be read (the current token then stays as it
    // was).
    virtual bool NextToken() = 0;
    virtual bool IsBinary() const = 0;

    // The next token without consuming it: kind 19 (end of input) when there is none. Several peeks
    // in a row read only once; the following NextToken returns the peeked token.
    CToken& Peek() {
        if (!m_peeked) ReadAhead();
        return m_token;
    }
    // NextToken as every lexer's begins: a peeked token is handed out here, without a call; only a
    // token not yet read is read through NextToken.
    bool ReadNext() {
        if (m_peeked) {
            m_peeked = false;
            return m_savedResult;
        }
        return NextToken();
    }
    CToken& GetToken() { return m_token; }
    const CToken& GetToken() const { return m_token; }

    virtual int32_t GetLine() const;            // the file's current line number, from 1
    virtual std::string GetFileName() const;    // the file's name

protected:
    // Step one of every NextToken: when a peek has read ahead, clears the flag, stores the saved
    // result in `result` and returns true.
    bool TakePeeked(bool& result) {
        if (!m_peeked) return false;
        m_peeked = false;
        result = m_savedResult;
        return true;
    }

    CFile* m_file;
    bool m_savedResult = false;
    bool m_peeked = false;
    CToken m_token;

private:
    // The read of a peek that has not read ahead yet: in line, as every item of a read peeks.
    void ReadAhead() {
        m_savedResult = NextToken();
        if (!m_savedResult) m_token.SetKind(TOKEN_END);
        m_peeked = true;
    }
};
