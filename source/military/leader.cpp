// Leaders and their id counter.
#include "military/leader.h"

#include <algorithm>
#include <cstdint>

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
    } else if (kind == KEYWORD_FIRE || kind == KEYWORD_SHOCK || kind == KEYWORD_MANUEVER || kind == KEYWORD_SIEGE) {
        // A skill that is no number leaves the old value.
        int32_t& skill = kind == KEYWORD_FIRE ? m_fire : kind == KEYWORD_SHOCK ? m_shock
                         : kind == KEYWORD_MANUEVER ? m_manuever : m_siege;
        reader.ReadInt(skill);
    } else {
        reader.SkipValue();
    }
}

void CLeader::SetSkills(int32_t fire, int32_t shock, int32_t manuever, int32_t siege) {
    m_fire = fire;
    m_shock = shock;
    m_manuever = manuever;
    m_siege = siege;
}

CFixedPoint CLeader::GetRating() const {
    // In 64 bits: skills from a file cannot wrap the rating around.
    const int64_t rating = (int64_t{m_fire} * 2 + int64_t{m_shock} * 2 + int64_t{m_siege} * 4 + m_manuever) * 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(rating, INT32_MIN, INT32_MAX)));
}

bool CLeader::AssignNewId() {
    SetName(std::string());
    return Register({IdType, g_leaderIdCounter++});
}
