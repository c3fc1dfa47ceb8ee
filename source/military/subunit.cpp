// Sub-units and their saved form.
#include "military/subunit.h"

#include <algorithm>
#include <string>

#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
uint32_t g_unitObjectIdCounter = 0;
}  // namespace

SObjectId CreateUnitObjectId(uint32_t kind) {
    return {kind, ++g_unitObjectIdCounter};
}

uint32_t GetUnitObjectIdCounter() { return g_unitObjectIdCounter; }
void SetUnitObjectIdCounter(uint32_t counter) { g_unitObjectIdCounter = counter; }

std::string FormatThousands(CFixedPoint value) {
    const float count = static_cast<float>(value.GetRaw()) / 1000.0f;
    const auto men = static_cast<int64_t>(static_cast<double>(count) * 1000.0);
    if (men < 1000) return std::to_string(men);
    if (men < 100000) {
        const std::string rest = std::to_string(men % 1000);
        return std::to_string(men / 1000) + "," + std::string(3 - rest.size(), '0') + rest;
    }
    return std::to_string(men / 1000) + "K";
}

bool CSubUnit::AssignNewId() {
    return Register(CreateUnitObjectId());
}

void CSubUnit::SetMorale(CFixedPoint morale) {
    m_morale = morale.GetRaw() < 0 ? CFixedPoint() : morale;
}

void CSubUnit::WriteContents(CWriter& writer) const {
    CReferenceObject::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_HOME, m_home ? m_home->GetId() : 0);
    if (m_definition) writer.WriteString(KEYWORD_TYPE, m_definition->GetTag());
    writer.WriteFixed(KEYWORD_MORALE, m_morale.GetRaw());
    writer.WriteFixed(KEYWORD_STRENGTH, m_strength.GetRaw());
    if (m_mercenary) writer.WriteBool(KEYWORD_MERCENARY, true);
}

void CSubUnit::HandleToken(CReader& reader, int32_t kind) {
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); return;
    case KEYWORD_HOME: {
        if (!reader.ReadInt(value)) return;
        const CCurrentGameState* state = PeekCurrentGameState();
        m_home = state && value > 0 && value < state->GetProvinceCount() ? state->GetProvince(value) : nullptr;
        return;
    }
    case KEYWORD_TYPE: {
        std::string name;
        if (!reader.ReadString(name)) return;
        m_definition = FindSubUnitDefinition(name);
        if (m_definition) return;
        LOG(LOG_ERROR) << "Unknown unit type '" << name << "' of the sub-unit " << m_name << " in "
                       << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        m_definition = &CNullSubUnitDefinition::GetInstance();
        return;
    }
    case KEYWORD_MORALE:
        if (reader.ReadFixedPoint(value)) SetMorale(CFixedPoint::FromRaw(value));
        return;
    case KEYWORD_STRENGTH:
        if (reader.ReadFixedPoint(value)) m_strength = CFixedPoint::FromRaw(std::clamp(value, 0, 1000));
        return;
    case KEYWORD_MERCENARY: reader.ReadBool(m_mercenary); return;
    default: CReferenceObject::HandleToken(reader, kind); return;
    }
}

void CSubUnit::PostRead() {
    if (GetObjectId() != SObjectId{}) Register(GetObjectId());
}
