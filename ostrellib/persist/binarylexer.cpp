// Decoding and encoding of the binary token stream. Multi-byte fields are little-endian whatever the
// machine's byte order is.
#include "persist/binarylexer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "base/conversions.h"
#include "file/file.h"
#include "log/logstream.h"
#include "persist/keywords.h"

namespace {

uint32_t FromLittleEndian(const uint8_t* bytes, int32_t size) {
    uint32_t value = 0;
    for (int32_t i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

// A memory file's class is final: its type alone tells it.
CBinaryLexer::CBinaryLexer(CFile* file)
    : CLexer(file),
      m_memory(file != nullptr && typeid(*file) == typeid(CMemoryFile) ? static_cast<CMemoryFile*>(file) : nullptr) {}

uint32_t CBinaryLexer::ReadField(int32_t size) {
    uint8_t bytes[4] = {};
    ReadPayload(bytes, size);
    return FromLittleEndian(bytes, size);
}

void CBinaryLexer::ReadPayload(void* data, int32_t size) {
    // A payload cut short means the input has ended: the token keeps its preset value and no further
    // token is read, so that the bytes left over are never taken for a kind.
    if (!ReadBytes(data, size)) m_broken = true;
}

bool CBinaryLexer::NextToken() {
    bool result = false;
    if (TakePeeked(result)) return result;
    if (m_file == nullptr || m_broken || !IsFileGood()) return false;
    uint8_t kindBytes[2] = {};
    if (!ReadBytes(kindBytes, 2)) return false;
    const int32_t kind = static_cast<int32_t>(FromLittleEndian(kindBytes, 2));

    switch (kind) {
    case TOKEN_NUMBER:
        m_token.SetInt(static_cast<int32_t>(ReadField(4)));
        break;
    case TOKEN_UNSIGNED:
        m_token.SetUnsigned(ReadField(4));
        m_token.SetKind(TOKEN_NUMBER);  // unsigned values arrive as numbers
        break;
    case TOKEN_REAL:
        m_token.SetKeyword(TOKEN_REAL, FloatToStringGeneral(std::bit_cast<float>(ReadField(4))));
        break;
    case TOKEN_BOOL: {
        const uint32_t value = ReadField(1);
        if (value > 1) {
            LOG(LOG_OSTREL_ERROR) << "Binary stream broken: bool byte " << value << " in "
                                  << GetFileName() << std::endl;
            m_broken = true;
            return false;
        }
        m_token.SetBool(value == 1);
        break;
    }
    case TOKEN_STRING: {
        // The token keeps the first 255 bytes; the surplus is read and dropped to stay in step.
        const int32_t length = static_cast<int32_t>(ReadField(2));
        const int32_t kept = std::min<int32_t>(length, CToken::MaxTextLength);
        char text[CToken::MaxTextLength + 1] = {};
        if (kept > 0) ReadPayload(text, kept);
        for (int32_t surplus = length - kept; surplus > 0 && !m_broken;) {
            char skipped[CToken::MaxTextLength];
            const int32_t part = std::min<int32_t>(surplus, CToken::MaxTextLength);
            ReadPayload(skipped, part);
            surplus -= part;
        }
        m_token.Set(TOKEN_STRING, text, std::strlen(text));
        break;
    }
    default:
        if (kind >= GetNextFreeKeywordId()) {
            // No keyword has this id here: a corrupt stream, or one from a machine that registered
            // other run-time keywords. Nothing after it can be trusted.
            LOG(LOG_OSTREL_ERROR) << "Binary stream broken: unknown token kind " << kind << " in "
                                  << GetFileName() << std::endl;
            m_broken = true;
            return false;
        }
        // A built-in keyword's token is copied whole from the table (its text never changes).
        if (kind == TOKEN_ID) m_token.SetFrom(GetBuiltinKeyword(0));
        else if (kind > TOKEN_UNSIGNED && kind <= LastBuiltinKeywordId) m_token.SetFrom(GetBuiltinKeyword(kind - 20));
        else if (kind >= 0 && kind < TOKEN_UNSIGNED) m_token.SetFrom(GetPunctuationToken(kind));
        else m_token.SetKeyword(kind, PeekKeywordText(kind));
        break;
    }
    return true;
}

bool CBinaryTokenBytes::TakesKindAlone(int32_t kind) {
    switch (kind) {
    case TOKEN_NUMBER:
    case TOKEN_REAL:
    case TOKEN_BOOL:
    case TOKEN_STRING:
    case TOKEN_UNSIGNED:
        return false;
    default:
        return true;
    }
}

void CBinaryTokenBytes::Reserve(int32_t size) {
    if (m_size + size > static_cast<int32_t>(sizeof m_bytes)) Flush();
}

void CBinaryTokenBytes::AddField(uint32_t value, int32_t size) {
    for (int32_t i = 0; i < size; ++i) m_bytes[m_size + i] = static_cast<uint8_t>(value >> (8 * i));
    m_size += size;
}

// A string's length as 16 bits and its bytes.
void CBinaryTokenBytes::AddText(const char* text, size_t length) {
    AddField(static_cast<uint32_t>(length), 2);
    if (length > 0) std::memcpy(m_bytes + m_size, text, length);
    m_size += static_cast<int32_t>(length);
}

void CBinaryTokenBytes::AddKind(int32_t kind) {
    if (kind == TOKEN_NEWLINE || kind == TOKEN_INDENT || kind == TOKEN_SPACE) return;
    Reserve(2);
    AddField(static_cast<uint32_t>(kind), 2);
}

void CBinaryTokenBytes::AddInt(int32_t value) {
    Reserve(6);
    AddField(TOKEN_NUMBER, 2);
    AddField(static_cast<uint32_t>(value), 4);
}

void CBinaryTokenBytes::AddUnsigned(uint32_t value) {
    Reserve(6);
    AddField(TOKEN_UNSIGNED, 2);
    AddField(value, 4);
}

void CBinaryTokenBytes::AddBool(bool value) {
    Reserve(3);
    AddField(TOKEN_BOOL, 2);
    AddField(value ? 1 : 0, 1);
}

void CBinaryTokenBytes::AddString(const std::string& text) {
    // As the token keeps it: the first 255 bytes, up to a zero byte among them.
    const size_t kept = std::min<size_t>(text.size(), CToken::MaxTextLength);
    const void* zero = std::memchr(text.data(), '\0', kept);
    const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text.data()) : kept;
    Reserve(4 + static_cast<int32_t>(length));
    AddField(TOKEN_STRING, 2);
    AddText(text.data(), length);
}

void CBinaryTokenBytes::AddToken(const CToken& token) {
    const int32_t kind = token.GetKind();
    if (TakesKindAlone(kind)) {
        AddKind(kind);
        return;
    }
    const size_t length = kind == TOKEN_STRING ? std::strlen(token.GetText()) : 0;
    Reserve(2 + 4 + static_cast<int32_t>(length));
    AddField(static_cast<uint32_t>(kind), 2);
    switch (kind) {
    case TOKEN_UNSIGNED:
        // A 64-bit conversion whose low 32 bits count: 4294967295 and -1 both become FF FF FF FF.
        AddField(static_cast<uint32_t>(std::strtoll(token.GetText(), nullptr, 10)), 4);
        break;
    case TOKEN_NUMBER:
        AddField(static_cast<uint32_t>(token.ToInt()), 4);
        break;
    case TOKEN_REAL:
        AddField(std::bit_cast<uint32_t>(token.ToFloat()), 4);
        break;
    case TOKEN_BOOL:
        // Only "yes" is true; any other text writes false so that the stream stays well-formed.
        AddField(std::strcmp(token.GetText(), "yes") == 0 ? 1 : 0, 1);
        break;
    default:
        AddText(token.GetText(), length);
        break;
    }
}

void CBinaryTokenBytes::Flush() {
    if (m_size == 0) return;
    m_file.Write(m_bytes, m_size);
    m_size = 0;
}

void WriteBinaryToken(CFile& file, const CToken& token) {
    CBinaryTokenBytes bytes(file);
    bytes.AddToken(token);
    bytes.Flush();
}
