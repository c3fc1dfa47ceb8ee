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
    CReferenceObject::WriteContents(writer);
}

void CLeader::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) {
        ReadTextValue(reader, m_leaderName);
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
