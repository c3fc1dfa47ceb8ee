// The token writer: layout, items and blocks in the text and binary encodings.
#include "persist/writer.h"

#include <algorithm>

#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "persist/binarylexer.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/persistent.h"
#include "persist/token.h"

namespace {
// Base64 pieces of a blob: 254 characters in binary; in text one quoted token of at most 255.
constexpr size_t BINARY_BLOB_PIECE = 254;
constexpr size_t TEXT_BLOB_PIECE = CToken::MaxTextLength - 2;

CToken MakeStringToken(const std::string& text) {
    CToken token;
    token.SetString(text);
    return token;
}

// The text between double quotes, cut so that both quotes fit into a token. The syntax has no
// escapes, so a double quote inside would end the string early and spoil the rest of the file: it
// becomes a single quote.
CToken MakeQuotedToken(const std::string& text) {
    std::string content = text.substr(0, CToken::MaxTextLength - 2);
    std::replace(content.begin(), content.end(), '"', '\'');
    return MakeStringToken("\"" + content + "\"");
}

// The text encoding writes each item as one piece of text (the file's writes are the cost there):
// the indentation of the depth, the key and "=", to which the caller adds the value and the line
// feed. The texts are the layout keywords', as the token writer has them.
std::string Indentation(int32_t depth) {
    std::string text;
    text.reserve(64);
    const std::string indent = GetKeywordText(TOKEN_INDENT);
    for (int32_t level = 1; level < depth; ++level) text += indent;
    return text;
}

std::string TextKey(int32_t depth, const std::string& key) {
    std::string text = Indentation(depth);
    // A key is cut as its token would be.
    text.append(key, 0, CToken::MaxTextLength);
    text += GetKeywordText(TOKEN_EQUALS);
    return text;
}

// A whole item in the text encoding: key, value and line feed.
void WriteTextItem(CFile& file, int32_t depth, int32_t key, const char* value) {
    std::string text = TextKey(depth, GetKeywordText(key));
    text += value;
    text += GetKeywordText(TOKEN_NEWLINE);
    file.WriteString(text);
}

// An item whose value is one token.
void WriteItem(CWriter& writer, int32_t key, const CToken& value) {
    if (!writer.IsBinary()) {
        WriteTextItem(writer.GetFile(), writer.GetDepth(), key, value.GetText());
        return;
    }
    writer.WriteKey(key);
    writer.WriteToken(value);
    writer.WriteKeyword(TOKEN_NEWLINE);
}
}  // namespace

// Both constructors load the keywords, so that keys have their texts even before anything was read.
CWriter::CWriter(CFile* file) : m_owned(file), m_file(file), m_binary(file->IsBinary()) {
    InitLexerKeywords();
}

CWriter::CWriter(CFile& file) : m_file(&file), m_binary(file.IsBinary()) {
    InitLexerKeywords();
}

CWriter::CWriter(const std::string& fileName, bool wideText, bool binary, int32_t depth)
    : m_owned(new CDiscFile(fileName, binary ? CFile::MODE_BINARY : wideText ? CFile::MODE_WIDE_TEXT : CFile::MODE_TEXT,
                            true, "")),
      m_file(m_owned.get()),
      m_depth(depth),
      m_binary(binary) {
    InitLexerKeywords();
}

CWriter::~CWriter() = default;

void CWriter::WriteToken(const CToken& token) {
    if (m_binary) WriteBinaryToken(*m_file, token);
    else m_file->WriteString(token.GetText());
}

void CWriter::WriteKeyword(int32_t id) {
    if (m_binary) WriteToken(CToken(id, GetKeywordText(id)));
    else m_file->WriteString(GetKeywordText(id));
}

void CWriter::WriteKeywordRepeated(int32_t id, int32_t count) {
    for (int32_t i = 0; i < count; ++i) WriteKeyword(id);
}

void CWriter::WriteIndent() {
    if (!m_binary && m_depth > 1) m_file->WriteString(Indentation(m_depth));
}

void CWriter::WriteKey(int32_t id) {
    if (!m_binary) {
        m_file->WriteString(TextKey(m_depth, GetKeywordText(id)));
        return;
    }
    WriteKeyword(id);
    WriteKeyword(TOKEN_EQUALS);
}

void CWriter::WriteNamedKey(const std::string& name) {
    WriteIndent();
    WriteToken(MakeStringToken(name));
    WriteKeyword(TOKEN_EQUALS);
}

void CWriter::BeginBlock() {
    if (m_depth == -1) {
        m_depth = 1;
        return;
    }
    if (m_binary) {
        WriteKeyword(TOKEN_OPEN_BRACE);
        WriteKeyword(TOKEN_NEWLINE);
    } else {
        m_file->WriteString(GetKeywordText(TOKEN_OPEN_BRACE) + GetKeywordText(TOKEN_NEWLINE));
    }
    ++m_depth;
}

void CWriter::EndBlock() {
    --m_depth;
    if (!m_binary) {
        std::string text = Indentation(m_depth);
        if (m_depth != -1) text += GetKeywordText(TOKEN_CLOSE_BRACE) + GetKeywordText(TOKEN_NEWLINE);
        m_file->WriteString(text);
        return;
    }
    if (m_depth == -1) return;
    WriteKeyword(TOKEN_CLOSE_BRACE);
    WriteKeyword(TOKEN_NEWLINE);
}

void CWriter::WriteInt(int32_t key, int32_t value) {
    CToken token;
    token.SetInt(value);
    WriteItem(*this, key, token);
}

void CWriter::WriteUnsigned(int32_t key, uint32_t value) {
    CToken token;
    token.SetUnsigned(value);
    WriteItem(*this, key, token);
}

void CWriter::WriteFloat(int32_t key, float value) {
    CToken token;
    token.SetFloat(value);
    WriteItem(*this, key, token);
}

void CWriter::WriteFixed(int32_t key, int32_t raw) {
    CToken token;
    if (m_binary) token.SetInt(raw);
    else token.SetFixed(raw);
    WriteItem(*this, key, token);
}

void CWriter::WriteBool(int32_t key, bool value) {
    CToken token;
    token.SetBool(value);
    WriteItem(*this, key, token);
}

void CWriter::WriteKeywordValue(int32_t key, int32_t id) {
    if (!m_binary) {
        WriteTextItem(*m_file, m_depth, key, GetKeywordText(id).c_str());
        return;
    }
    WriteKey(key);
    WriteKeyword(id);
    WriteKeyword(TOKEN_NEWLINE);
}

void CWriter::WriteString(int32_t key, const std::string& value) {
    if (!m_binary) {
        WriteTextItem(*m_file, m_depth, key, MakeQuotedToken(value).GetText());
        return;
    }
    WriteKey(key);
    WriteStringValue(value);
}

void CWriter::WriteStringValue(const std::string& value) {
    WriteToken(m_binary ? MakeStringToken(value) : MakeQuotedToken(value));
    WriteKeyword(TOKEN_NEWLINE);
}

void CWriter::WriteObject(int32_t key, const CPersistent& object) {
    WriteKey(key);
    object.Write(*this);
}

void CWriter::WriteNamedObject(const std::string& name, const CPersistent& object) {
    WriteNamedKey(name);
    object.Write(*this);
}

void CWriter::WriteNamedKeyToken(const std::string& name, int32_t id) {
    WriteNamedKey(name);
    WriteKeyword(id);
    WriteKeyword(TOKEN_NEWLINE);
}

void CWriter::WriteObjectBlock(const CPersistent& object) {
    object.Write(*this);
}

void CWriter::WriteRoot(const CPersistent& object) {
    m_depth = -1;
    object.Write(*this);
}

void CWriter::WriteIntList(int32_t key, const std::vector<int32_t>& values) {
    WriteKey(key);
    BeginBlock();
    WriteIndent();
    for (int32_t value : values) {
        CToken token;
        token.SetInt(value);
        WriteToken(token);
        WriteKeyword(TOKEN_SPACE);
    }
    WriteKeyword(TOKEN_NEWLINE);
    EndBlock();
}

void CWriter::WriteObjectId(const SObjectId& objectId) {
    BeginBlock();
    WriteUnsigned(KEYWORD_ID, objectId.id);
    WriteUnsigned(KEYWORD_IDTYPE, objectId.type);
    EndBlock();
}

void CWriter::WriteObjectIdField(int32_t key, const SObjectId& objectId) {
    WriteKey(key);
    WriteObjectId(objectId);
}

void CWriter::WritePointTokens(int32_t key, const CToken& x, const CToken& y) {
    WriteKey(key);
    BeginBlock();
    WriteKey(KEYWORD_X);
    WriteToken(x);
    WriteKeyword(TOKEN_NEWLINE);
    WriteKey(KEYWORD_Y);
    WriteToken(y);
    WriteKeyword(TOKEN_NEWLINE);
    EndBlock();
    WriteKeyword(TOKEN_NEWLINE);
}

void CWriter::WritePoint(int32_t key, int32_t x, int32_t y) {
    CToken tokenX, tokenY;
    tokenX.SetInt(x);
    tokenY.SetInt(y);
    WritePointTokens(key, tokenX, tokenY);
}

void CWriter::WritePointF(int32_t key, float x, float y) {
    CToken tokenX, tokenY;
    tokenX.SetFloat(x);
    tokenY.SetFloat(y);
    WritePointTokens(key, tokenX, tokenY);
}

void CWriter::WriteBlob(int32_t key, const CMemoryBuffer& buffer) {
    std::string text = buffer.ToBase64();
    WriteKey(key);
    BeginBlock();
    if (m_binary) {
        // The last piece holds the rest: up to 254 characters.
        for (size_t start = 0; start < text.size(); start += BINARY_BLOB_PIECE)
            WriteToken(MakeStringToken(text.substr(start, BINARY_BLOB_PIECE)));
    } else {
        for (size_t start = 0; start < text.size(); start += TEXT_BLOB_PIECE) {
            WriteIndent();
            WriteStringValue(text.substr(start, TEXT_BLOB_PIECE));
        }
    }
    EndBlock();
}
