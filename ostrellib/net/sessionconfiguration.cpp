// The session configuration and its flat key form.
#include "net/sessionconfiguration.h"

#include <utility>

#include "persist/reader.h"
#include "persist/writer.h"

namespace {
enum : int32_t {
    KEY_PORT = 202,
    KEY_STRING_ADDRESS = 203,
    KEY_SESSION_NAME = 204,
    KEY_STATUS = 205,
    KEY_ADDRESS = 206,
    KEY_BASIC_TYPE = 207,
    KEY_TYPE = 218,
};
}  // namespace

CSessionConfiguration::CSessionConfiguration(std::string sessionName, std::string addressText, int32_t port,
                                             std::string gameName, int32_t status, int32_t basicType,
                                             const CVersion& version)
    : CSessionConfiguration(std::move(sessionName), std::move(addressText), port, std::move(gameName), 0, 0,
                            basicType, status, version) {}

CSessionConfiguration::CSessionConfiguration(std::string sessionName, std::string addressText, int32_t port,
                                             std::string gameName, uint32_t address, int32_t sessionType,
                                             int32_t basicType, int32_t status, const CVersion& version)
    : m_sessionName(std::move(sessionName)),
      m_gameName(std::move(gameName)),
      m_addressText(std::move(addressText)),
      m_address(address),
      m_sessionType(sessionType),
      m_status(status),
      m_port(port),
      m_basicType(basicType),
      m_version(version) {}

void CSessionConfiguration::Write(CWriter& writer) const {
    writer.WriteInt(KEY_PORT, m_port);
    writer.WriteInt(KEY_TYPE, m_sessionType);
    writer.WriteString(KEY_STRING_ADDRESS, m_addressText);
    writer.WriteInt(KEY_STATUS, m_status);
    writer.WriteString(KEY_SESSION_NAME, m_sessionName);
    writer.WriteUnsigned(KEY_ADDRESS, m_address);
    writer.WriteInt(KEY_BASIC_TYPE, m_basicType);
}

void CSessionConfiguration::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEY_PORT: reader.ReadInt(m_port); break;
    case KEY_STATUS: reader.ReadInt(m_status); break;
    case KEY_BASIC_TYPE: reader.ReadInt(m_basicType); break;
    case KEY_TYPE: reader.ReadInt(m_sessionType); break;
    case KEY_STRING_ADDRESS: reader.ReadString(m_addressText); break;
    case KEY_SESSION_NAME: reader.ReadString(m_sessionName); break;
    case KEY_ADDRESS: reader.ReadUnsigned(m_address); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

bool CSessionConfiguration::IsSameServer(const CSessionConfiguration& other) const {
    return m_addressText == other.m_addressText && m_port == other.m_port && m_address == other.m_address;
}
