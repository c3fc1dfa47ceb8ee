// The succession war command.
#include "gamestate/successionwarcommand.h"

#include "country/countrydatabase.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CCreateSuccessionWarCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_TARGET, m_target.GetCode());
    writer.WriteString(KEYWORD_FIRST, m_first.GetCode());
    writer.WriteString(KEYWORD_SECOND, m_second.GetCode());
}

void CCreateSuccessionWarCommand::HandleToken(CReader& reader, int32_t kind) {
    CCountryTag* tag = kind == KEYWORD_TARGET ? &m_target
                       : kind == KEYWORD_FIRST ? &m_first
                       : kind == KEYWORD_SECOND ? &m_second
                                                : nullptr;
    if (!tag) {
        CCommand::HandleToken(reader, kind);
        return;
    }
    std::string code;
    if (reader.ReadString(code)) *tag = CCountryDatabase::GetInstance().FindTag(code);
}

std::unique_ptr<CCommand> CCreateSuccessionWarCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}
