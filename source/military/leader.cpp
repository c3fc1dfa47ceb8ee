// Leaders and their id counter.
#include "military/leader.h"

#include "definitions/definitiondatabase.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
uint32_t g_leaderIdCounter = 1;
}  // namespace

uint32_t GetLeaderIdCounter() { return g_leaderIdCounter; }
void SetLeaderIdCounter(uint32_t counter) { g_leaderIdCounter = counter; }

void CLeader::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_leaderName);
    if (m_deathDate != NEVER_DATE) writer.WriteString(KEYWORD_DEATH_DATE, m_deathDate.ToString());
    CReferenceObject::WriteContents(writer);
}

void CLeader::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) {
        ReadTextValue(reader, m_leaderName);
    } else if (kind == KEYWORD_DEATH_DATE) {
        // A date that does not parse leaves the leader living.
        CZAMDate date;
        if (date.FromString(reader.GetValue().GetText())) m_deathDate = date;
        reader.SkipValue();
    } else if (kind == KEYWORD_ID) {
        CReferenceObject::HandleToken(reader, kind);
        SetName(std::string());
        Register(GetObjectId());
        if (GetObjectId().id >= g_leaderIdCounter && GetObjectId().id != UINT32_MAX)
            g_leaderIdCounter = GetObjectId().id + 1;
    } else {
        reader.SkipValue();
    }
}

bool CLeader::AssignNewId() {
    SetName(std::string());
    return Register({IdType, g_leaderIdCounter++});
}
