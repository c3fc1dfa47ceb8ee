// The session configuration and its flat key form.
#include "net/sessionconfiguration.h"
#include "persist/keywordids.h"

#include <utility>

#include "persist/reader.h"
#include "persist/writer.h"

// Builds session descriptions and moves them to and from keyed text or data through a writer and a
// reader. Write and HandleToken must agree on the keys: a field written under one keyword is
// restored only if the switch has a case for it. This shorter constructor delegates to the full
// one, with 0 for numeric address and session type.
CSessionConfiguration::CSessionConfiguration(std::string sessionName, std::string addressText, int32_t port,
                                             std::string gameName, int32_t status, int32_t basicType,
                                             const CVersion& version)
    : CSessionConfiguration(std::move(sessionName), std::move(addressText), port, std::move(gameName), 0, 0,
                            basicType, status, version) {}

// Here basicType comes before status, the reverse of the shorter constructor. Both are int32_t, so
// swapped arguments compile without complaint.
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
    writer.WriteInt(KEYWORD_PORT, m_port);
    writer.WriteInt(KEYWORD_TYPE, m_sessionType);
    writer.WriteString(KEYWORD_STRING_ADDRESS, m_addressText);
    writer.WriteInt(KEYWORD_STATUS, m_status);
    writer.WriteString(KEYWORD_SESSION_NAME, m_sessionName);
    writer.WriteUnsigned(KEYWORD_ADDRESS, m_address);
    writer.WriteInt(KEYWORD_BASIC_TYPE, m_basicType);
}

// Called with one key at a time, so the keys may come in any order, and a field whose key is
// absent keeps its value. A repeated key overwrites the earlier value.
void CSessionConfiguration::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PORT: reader.ReadInt(m_port); break;
    case KEYWORD_STATUS: reader.ReadInt(m_status); break;
    case KEYWORD_BASIC_TYPE: reader.ReadInt(m_basicType); break;
    case KEYWORD_TYPE: reader.ReadInt(m_sessionType); break;
    case KEYWORD_STRING_ADDRESS: reader.ReadString(m_addressText); break;
    case KEYWORD_SESSION_NAME: reader.ReadString(m_sessionName); break;
    case KEYWORD_ADDRESS: reader.ReadUnsigned(m_address); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

// Names, status and types are left out, so two entries that differ only in those count as the same
// server.
bool CSessionConfiguration::IsSameServer(const CSessionConfiguration& other) const {
    return m_addressText == other.m_addressText && m_port == other.m_port && m_address == other.m_address;
}
