// Decoding and encoding of the binary token stream. Multi-byte fields are little-endian whatever the
// machine's byte order is.
#include "persist/binarylexer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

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

void WriteLittleEndian(CFile& file, uint32_t value, int32_t size) {
    uint8_t bytes[4];
    for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    file.Write(bytes, size);
}

}  // namespace

CBinaryLexer::CBinaryLexer(CFile* file) : CLexer(file) {}

uint32_t CBinaryLexer::ReadField(int32_t size) {
    uint8_t bytes[4] = {};
    ReadPayload(bytes, size);
    return FromLittleEndian(bytes, size);
}

void CBinaryLexer::ReadPayload(void* data, int32_t size) {
    // A payload cut short means the input has ended: the token keeps its preset value and no further
    // token is read, so that the bytes left over are never taken for a kind.
    if (!m_file->Read(data, size)) m_broken = true;
}

bool CBinaryLexer::NextToken() {
    bool result = false;
    if (TakePeeked(result)) return result;
    if (m_file == nullptr || m_broken || !m_file->IsGood()) return false;
    uint8_t kindBytes[2] = {};
    if (!m_file->Read(kindBytes, 2)) return false;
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
        m_token.SetKeyword(kind, GetKeywordText(kind));
        break;
    }
    return true;
}

void WriteBinaryToken(CFile& file, const CToken& token) {
    const int32_t kind = token.GetKind();
    if (kind == TOKEN_NEWLINE || kind == TOKEN_INDENT || kind == TOKEN_SPACE) return;
    WriteLittleEndian(file, static_cast<uint32_t>(kind), 2);
    switch (kind) {
    case TOKEN_UNSIGNED:
        // A 64-bit conversion whose low 32 bits count: 4294967295 and -1 both become FF FF FF FF.
        WriteLittleEndian(file, static_cast<uint32_t>(std::strtoll(token.GetText(), nullptr, 10)), 4);
        break;
    case TOKEN_NUMBER:
        WriteLittleEndian(file, static_cast<uint32_t>(token.ToInt()), 4);
        break;
    case TOKEN_REAL:
        WriteLittleEndian(file, std::bit_cast<uint32_t>(token.ToFloat()), 4);
        break;
    case TOKEN_BOOL:
        // Only "yes" is true; any other text writes false so that the stream stays well-formed.
        file.WriteByte(std::strcmp(token.GetText(), "yes") == 0 ? 1 : 0);
        break;
    case TOKEN_STRING: {
        const size_t length = std::strlen(token.GetText());
        WriteLittleEndian(file, static_cast<uint32_t>(length), 2);
        if (length > 0) file.Write(token.GetText(), static_cast<int32_t>(length));
        break;
    }
    default:
        break;
    }
}
