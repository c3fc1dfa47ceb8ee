/*
 * Keeps a channel's name, type and password, the password as the text of a salted PBKDF2-SHA256
 * digest. SetPassword makes that text, and reading a record takes a well-formed digest as it is
 * but sends other text through SetPassword. CheckPassword parses the stored text and derives again
 * with the salt and iteration count found in it. An empty stored text means a channel without a
 * password. IsValidName is a separate test that neither the constructor nor the read applies, so
 * callers must ask for it.
 */
#include "metaserver/channelrecord.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// "pbkdf2-sha256$<iterations>$<salt in hex>$<digest in hex>"
constexpr std::string_view DIGEST_PREFIX = "pbkdf2-sha256$";
// The count is written into each digest, so changing it affects new passwords only and old ones
// still check with their own. It must not exceed MAX_ITERATIONS, or ParseDigest would refuse the
// digests made here.
constexpr int32_t ITERATIONS = 100000;
// A read digest with more iterations is no digest of ours (and would cost seconds to check).
constexpr int32_t MAX_ITERATIONS = 1000000;
// These sizes are not written into the text, and ParseDigest demands exactly 32 and 64 hex digits.
// After a change, stored digests would no longer parse, and reading one would hash it as if it
// were a password.
constexpr size_t SALT_BYTES = 16;
constexpr size_t DIGEST_BYTES = 32;
constexpr size_t MAX_NAME_BYTES = 32;

struct SDigest {
    int32_t iterations = 0;
    std::string salt;    // bytes
    std::string digest;  // bytes
};

std::string ToHex(const std::string& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    // The loop variable is unsigned because a negative char would index in front of DIGITS. Byte
    // 0xAF gives "af".
    for (unsigned char byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 15];
    }
    return text;
}

std::optional<std::string> FromHex(std::string_view text, size_t bytes) {
    if (text.size() != bytes * 2) return std::nullopt;
    std::string result;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Comparing the end catches a pair such as "4g", where from_chars stops after the 4
        // without an error.
        if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
        result += static_cast<char>(value);
    }
    return result;
}

std::optional<SDigest> ParseDigest(std::string_view text) {
    if (!text.starts_with(DIGEST_PREFIX)) return std::nullopt;
    text.remove_prefix(DIGEST_PREFIX.size());
    SDigest parsed;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed.iterations);
    if (error != std::errc() || parsed.iterations < 1 || parsed.iterations > MAX_ITERATIONS) return std::nullopt;
    // The end pointer points into the text, so its distance must be taken before the view's start
    // moves again.
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!text.starts_with('$')) return std::nullopt;
    text.remove_prefix(1);
    size_t separator = text.find('$');
    if (separator == std::string_view::npos) return std::nullopt;
    auto salt = FromHex(text.substr(0, separator), SALT_BYTES);
    auto digest = FromHex(text.substr(separator + 1), DIGEST_BYTES);
    if (!salt || !digest) return std::nullopt;
    parsed.salt = std::move(*salt);
    parsed.digest = std::move(*digest);
    return parsed;
}

// Gives an empty string when the derivation fails, which callers tell from a result by its size.
std::string Derive(const std::string& password, const std::string& salt, int32_t iterations) {
    std::string digest(DIGEST_BYTES, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                          EVP_sha256(), static_cast<int>(digest.size()), reinterpret_cast<unsigned char*>(digest.data())) != 1) {
        return {};
    }
    return digest;
}

}  // namespace

CChannelRecord::CChannelRecord(std::string name, int32_t type, uint8_t flag)
    : m_name(std::move(name)), m_type(type), m_flag(flag) {}

void CChannelRecord::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_TYPE, m_type);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
}

void CChannelRecord::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
        case KEYWORD_NAME: reader.ReadString(m_name); break;
        case KEYWORD_TYPE: reader.ReadInt(m_type); break;
        case KEYWORD_PASSWORD: {
            std::string value;
            // A value that cannot be read leaves the password as it was.
            if (!reader.ReadString(value)) break;
            if (IsPasswordDigest(value)) {
                m_password = std::move(value);
            } else {
                // A password written in the clear (by an older metaserver or by hand) is hashed at once.
                SetPassword(value);
            }
            break;
        }
        default: CPersistent::HandleToken(reader, kind); break;
    }
}

void CChannelRecord::SetPassword(const std::string& password) {
    m_password.clear();
    if (password.empty()) return;
    std::string salt(SALT_BYTES, '\0');
    // Each call draws a new salt, so the same password set twice gives different texts; compare
    // through CheckPassword, not by text.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1) return;
    std::string digest = Derive(password, salt, ITERATIONS);
    if (digest.empty()) return;
    // The text is 118 characters long: 14 for the prefix, 6 for 100000, 32 for the salt, 64 for
    // the digest and two separators.
    m_password = std::string(DIGEST_PREFIX) + std::to_string(ITERATIONS) + "$" + ToHex(salt) + "$" + ToHex(digest);
}

bool CChannelRecord::CheckPassword(const std::string& password) const {
    if (m_password.empty()) return true;
    auto stored = ParseDigest(m_password);
    if (!stored) return false;
    std::string digest = Derive(password, stored->salt, stored->iterations);
    // The sizes are compared first because CRYPTO_memcmp reads that many bytes from both sides; a
    // failed derivation, being empty, ends here as a mismatch. The time the comparison takes does
    // not tell where the first difference lies.
    return digest.size() == stored->digest.size() &&
           CRYPTO_memcmp(digest.data(), stored->digest.data(), digest.size()) == 0;
}

bool CChannelRecord::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_BYTES) return false;
    // The limit counts bytes, so names in multi-byte letters hold fewer than 32 characters. Read
    // as unsigned, bytes from 0x80 up pass the control character test; as negative chars they
    // would fail it.
    for (unsigned char byte : name) {
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '/' || byte == '\\') return false;
    }
    return true;
}

// The whole text must parse, so a password that merely begins with the prefix still counts as
// clear text.
bool CChannelRecord::IsPasswordDigest(const std::string& value) { return ParseDigest(value).has_value(); }
