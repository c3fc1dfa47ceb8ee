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

// The bytes of a keyword's token as the binary encoding has it: the id alone, unless the id is a value
// kind, whose payload comes from the keyword's text.
void AddKeyword(CBinaryTokenBytes& bytes, int32_t id) {
    if (CBinaryTokenBytes::TakesKindAlone(id)) bytes.AddKind(id);
    else bytes.AddToken(CToken(id, GetKeywordText(id)));
}

// The text between double quotes as the token of MakeQuotedToken holds it, appended to the text.
void AppendQuoted(std::string& text, const std::string& value) {
    const size_t start = text.size();
    text += '"';
    const size_t kept = std::min(value.size(), static_cast<size_t>(CToken::MaxTextLength - 2));
    for (size_t i = 0; i < kept; ++i) text += value[i] == '"' ? '\'' : value[i];
    text += '"';
    // A token's text ends at a zero byte.
    const size_t zero = text.find('\0', start);
    if (zero != std::string::npos) text.resize(zero);
}
}  // namespace

// The text encoding writes each item as one piece of text (the file's writes are the cost there),
// made in the writer's line without a copy of its own: the indentation of the depth, the key and
// "=", to which the caller adds the value and the line feed. The texts are the layout keywords', as
// the token writer has them.
std::string& CWriter::StartLine(int32_t depth) {
    m_line.clear();
    for (int32_t level = 1; level < depth; ++level) m_line += m_indent;
    return m_line;
}

std::string& CWriter::StartItem(int32_t key) {
    std::string& line = StartLine(m_depth);
    // A key is cut as its token would be.
    const std::string& text = PeekKeywordText(key);
    line.append(text, 0, CToken::MaxTextLength);
    line += m_equals;
    return line;
}

void CWriter::EndItem() {
    m_line += m_newline;
    m_file->WriteString(m_line);
}

template <class TAddValue>
void CWriter::WriteBinaryItem(int32_t key, TAddValue addValue) {
    CBinaryTokenBytes bytes(*m_file);
    AddKeyword(bytes, key);
    bytes.AddKind(TOKEN_EQUALS);
    addValue(bytes);
    bytes.Flush();
}

void CWriter::WriteItem(int32_t key, const CToken& value) {
    if (!m_binary) {
        WriteTextItem(key, value.GetText());
        return;
    }
    WriteBinaryItem(key, [&value](CBinaryTokenBytes& bytes) { bytes.AddToken(value); });
}

void CWriter::WriteTextItem(int32_t key, const char* value) {
    StartItem(key) += value;
    EndItem();
}

// Every constructor loads the keywords, so that keys have their texts even before anything was read.
// The binary encoding has no layout: its writers keep no texts.
CWriter::CWriter(CFile* file) : m_owned(file), m_file(file), m_binary(file->IsBinary()) {
    TakeLayoutTexts();
}

CWriter::CWriter(CFile& file) : m_file(&file), m_binary(file.IsBinary()) {
    TakeLayoutTexts();
}

void CWriter::TakeLayoutTexts() {
    InitLexerKeywords();
    if (m_binary) return;
    m_indent = GetKeywordText(TOKEN_INDENT);
    m_equals = GetKeywordText(TOKEN_EQUALS);
    m_newline = GetKeywordText(TOKEN_NEWLINE);
    m_openBrace = GetKeywordText(TOKEN_OPEN_BRACE);
    m_closeBrace = GetKeywordText(TOKEN_CLOSE_BRACE);
}

CWriter::CWriter(const std::string& fileName, bool wideText, bool binary, int32_t depth)
    : m_owned(new CDiscFile(fileName, binary ? CFile::MODE_BINARY : wideText ? CFile::MODE_WIDE_TEXT : CFile::MODE_TEXT,
                            true, "")),
      m_file(m_owned.get()),
      m_depth(depth),
      m_binary(binary) {
    TakeLayoutTexts();
}

CWriter::~CWriter() = default;

void CWriter::WriteToken(const CToken& token) {
    if (m_binary) {
        WriteBinaryToken(*m_file, token);
        return;
    }
    m_line.assign(token.GetText());
    m_file->WriteString(m_line);
}

void CWriter::WriteKeyword(int32_t id) {
    if (!m_binary) {
        m_file->WriteString(PeekKeywordText(id));
        return;
    }
    CBinaryTokenBytes bytes(*m_file);
    AddKeyword(bytes, id);
    bytes.Flush();
}

void CWriter::WriteKeywordRepeated(int32_t id, int32_t count) {
    for (int32_t i = 0; i < count; ++i) WriteKeyword(id);
}

void CWriter::WriteIndent() {
    if (!m_binary && m_depth > 1) m_file->WriteString(StartLine(m_depth));
}

void CWriter::WriteKey(int32_t id) {
    if (!m_binary) {
        m_file->WriteString(StartItem(id));
        return;
    }
    WriteBinaryItem(id, [](CBinaryTokenBytes&) {});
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
    } else {
        m_line.assign(m_openBrace);
        m_line += m_newline;
        m_file->WriteString(m_line);
    }
    ++m_depth;
}

void CWriter::EndBlock() {
    --m_depth;
    if (!m_binary) {
        std::string& text = StartLine(m_depth);
        if (m_depth != -1) {
            text += m_closeBrace;
            text += m_newline;
        }
        m_file->WriteString(text);
        return;
    }
    if (m_depth == -1) return;
    WriteKeyword(TOKEN_CLOSE_BRACE);
}

void CWriter::WriteInt(int32_t key, int32_t value) {
    if (m_binary) {
        WriteBinaryItem(key, [value](CBinaryTokenBytes& bytes) { bytes.AddInt(value); });
        return;
    }
    CToken token;
    token.SetInt(value);
    WriteItem(key, token);
}

void CWriter::WriteUnsigned(int32_t key, uint32_t value) {
    if (m_binary) {
        WriteBinaryItem(key, [value](CBinaryTokenBytes& bytes) { bytes.AddUnsigned(value); });
        return;
    }
    CToken token;
    token.SetUnsigned(value);
    WriteItem(key, token);
}

void CWriter::WriteFloat(int32_t key, float value) {
    CToken token;
    token.SetFloat(value);
    WriteItem(key, token);
}

void CWriter::WriteFixed(int32_t key, int32_t raw) {
    if (m_binary) {
        WriteBinaryItem(key, [raw](CBinaryTokenBytes& bytes) { bytes.AddInt(raw); });
        return;
    }
    CToken token;
    token.SetFixed(raw);
    WriteItem(key, token);
}

void CWriter::WriteBool(int32_t key, bool value) {
    if (m_binary) {
        WriteBinaryItem(key, [value](CBinaryTokenBytes& bytes) { bytes.AddBool(value); });
        return;
    }
    CToken token;
    token.SetBool(value);
    WriteItem(key, token);
}

void CWriter::WriteKeywordValue(int32_t key, int32_t id) {
    if (!m_binary) {
        WriteTextItem(key, PeekKeywordText(id).c_str());
        return;
    }
    WriteBinaryItem(key, [id](CBinaryTokenBytes& bytes) { AddKeyword(bytes, id); });
}

void CWriter::WriteString(int32_t key, const std::string& value) {
    if (!m_binary) {
        AppendQuoted(StartItem(key), value);
        EndItem();
        return;
    }
    WriteBinaryItem(key, [&value](CBinaryTokenBytes& bytes) { bytes.AddString(value); });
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
    if (m_binary) {
        // The numbers without their spaces (layout, which has no bytes), in few writes.
        CBinaryTokenBytes bytes(*m_file);
        for (int32_t value : values) bytes.AddInt(value);
        bytes.Flush();
    } else {
        WriteIndent();
        for (int32_t value : values) {
            CToken token;
            token.SetInt(value);
            WriteToken(token);
            WriteKeyword(TOKEN_SPACE);
        }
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
