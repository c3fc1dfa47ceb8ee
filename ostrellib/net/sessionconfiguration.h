// The plain description of one game session as the multiplayer screens, the LAN game search and the
// transports see it: names, where to reach it, its kind and its version. A session keeps one, can be
// created from one, and the LAN search returns a list of them. Written as seven flat keys (no braces
// of its own); the game name and the version are not written.
#pragma once

#include <cstdint>
#include <string>

#include "base/list.h"
#include "persist/persistent.h"
#include "persist/version.h"

// The basic types: which transport a session has.
enum : int32_t {
    SESSION_BASIC_CLIENT = 0,
    SESSION_BASIC_HOST = 1,
    SESSION_BASIC_LOCAL = 2,
    SESSION_BASIC_SERVER = 3,  // the metaserver's side of the lobby connections
};

// The session types ("type" key): what kind of session a machine runs.
enum : int32_t {
    SESSION_TYPE_CLIENT = 2,
    SESSION_TYPE_HOST = 3,
    SESSION_TYPE_SERVER = 4,
    SESSION_TYPE_LOCAL = 5,
};

class CSessionConfiguration : public CPersistent {
public:
    CSessionConfiguration() = default;
    // Address and session type 0.
    CSessionConfiguration(std::string sessionName, std::string addressText, int32_t port, std::string gameName,
                          int32_t status, int32_t basicType, const CVersion& version);
    CSessionConfiguration(std::string sessionName, std::string addressText, int32_t port, std::string gameName,
                          uint32_t address, int32_t sessionType, int32_t basicType, int32_t status,
                          const CVersion& version);
    CSessionConfiguration(const CSessionConfiguration&) = default;
    CSessionConfiguration& operator=(const CSessionConfiguration&) = default;

    // "port", "type", "string_address", "status", "session_name", "address", "basic_type", flat.
    void Write(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    // Same address text, port and numeric address: the LAN search lists each server once.
    bool IsSameServer(const CSessionConfiguration& other) const;

    const std::string& GetSessionName() const { return m_sessionName; }
    const std::string& GetGameName() const { return m_gameName; }
    void SetGameName(const std::string& name) { m_gameName = name; }
    const std::string& GetAddressText() const { return m_addressText; }
    uint32_t GetAddress() const { return m_address; }
    int32_t GetSessionType() const { return m_sessionType; }
    int32_t& GetStatus() { return m_status; }
    int32_t GetStatus() const { return m_status; }
    int32_t GetPort() const { return m_port; }
    int32_t GetBasicType() const { return m_basicType; }
    const CVersion& GetVersion() const { return m_version; }
    void SetVersion(const CVersion& version) { m_version = version; }

private:
    std::string m_sessionName = "INVALID";
    std::string m_gameName = "NO_GAME";
    std::string m_addressText;
    uint32_t m_address = 0;
    int32_t m_sessionType = 0;
    int32_t m_status = 0;
    int32_t m_port = 0;
    int32_t m_basicType = SESSION_BASIC_LOCAL;
    CVersion m_version;
};

// The configurations that a LAN search found, held by value.
using CSessionConfigurationList = CList<CSessionConfiguration>;
