// CChannelRecord: the metaserver's record of one chat channel, a persistent object with its name, type
// and password. The password is never kept in the clear: it is stored as a salted PBKDF2-HMAC-SHA256
// digest under the same key, and a value read in any other form is taken as a clear password and
// hashed at once.
#pragma once

#include <cstdint>
#include <string>

#include "persist/persistent.h"

class CChannelRecord : public CPersistent {
public:
    // The type the chat handling gives new channels.
    static constexpr int32_t DEFAULT_TYPE = 1;

    // As the metaserver's factory makes it: empty name, type 1, no password, flag 0.
    CChannelRecord() = default;
    // As a user's "join" makes a channel that does not exist yet (type 1, flag 0).
    CChannelRecord(std::string name, int32_t type, uint8_t flag);

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    uint8_t GetFlag() const { return m_flag; }

    bool HasPassword() const { return !m_password.empty(); }
    // The stored form: empty, or the digest text.
    const std::string& GetPasswordDigest() const { return m_password; }
    // Stores the digest of `password` with a new random salt; an empty password stays empty.
    void SetPassword(const std::string& password);
    // True when `password` matches the stored digest; a channel without a password lets everyone in.
    bool CheckPassword(const std::string& password) const;

    // A name a user may give a channel: 1 to 32 printable bytes without a double quote, slash or
    // backslash (a line end or another control byte would not read back from the channel file).
    static bool IsValidName(const std::string& name);
    // True for the digest text that SetPassword stores (so a read value in this form is kept as it is).
    static bool IsPasswordDigest(const std::string& value);

private:
    std::string m_name;
    int32_t m_type = DEFAULT_TYPE;
    std::string m_password;
    uint8_t m_flag = 0;
};
