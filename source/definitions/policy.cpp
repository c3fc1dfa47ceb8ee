// Policy sliders: reading the definitions, the types each position's values touch, and turning a
// slider position into modifier values.
#include "definitions/policy.h"

#include <algorithm>
#include <memory>

#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"

namespace {
CFixedPoint Whole(int32_t units) {
    return CFixedPoint::FromRaw(units * 1000);
}
}  // namespace

CPolicyDefinition::CPolicyDefinition(std::string name, int32_t index)
    : m_keywordId(GetOrAddKeyword(name)), m_index(index), m_name(std::move(name)) {}

void CPolicyDefinition::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LEFT_SPECIFIC || kind == KEYWORD_RIGHT_SPECIFIC) {
        if (ExpectBlockValue(reader)) CallRead(kind == KEYWORD_LEFT_SPECIFIC ? m_left : m_right, reader);
        return;
    }
    m_step.HandleToken(reader, kind);
}

std::string CPolicyDefinition::GetLocalizedName() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name);
}

std::string CPolicyDefinition::GetLeftText() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_left");
}

std::string CPolicyDefinition::GetRightText() const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, m_name + "_right");
}

const CPolicyDefinition::SPositionTypes& CPolicyDefinition::MakePositionTypes() const {
    SPositionTypes& made = m_positionTypes.emplace();
    // Each position's types read from a slider set there; a class for each new list of types.
    CPolicy probe(*this);
    std::vector<std::span<const int32_t>> classes;
    for (int32_t position = -5; position <= 5; ++position) {
        const size_t at = static_cast<size_t>(position + 5);
        probe.SetValue(position);
        made.start[at] = static_cast<uint32_t>(made.signedTypes.size());
        for (int32_t type = 0; type < probe.GetCount(); ++type)
            if (const CFixedPoint value = probe.GetValue(type); value != CFixedPoint())
                made.signedTypes.push_back(2 * type + (value > CFixedPoint() ? 1 : 0));
        made.start[at + 1] = static_cast<uint32_t>(made.signedTypes.size());
    }
    for (int32_t position = -5; position <= 5; ++position) {
        const std::span<const int32_t> types = made.TypesAt(position);
        const auto found = std::find_if(classes.begin(), classes.end(), [types](std::span<const int32_t> other) {
            return std::equal(types.begin(), types.end(), other.begin(), other.end());
        });
        made.classOf[static_cast<size_t>(position + 5)] = static_cast<int32_t>(found - classes.begin());
        if (found == classes.end()) classes.push_back(types);
    }
    return made;
}

CNullPolicy& CNullPolicy::GetInstance() {
    static CNullPolicy instance;
    return instance;
}

namespace {
// The one database: set by GetInstance on first use, emptied by Release.
std::unique_ptr<CPolicyDatabase> g_policyDatabase;
}  // namespace

CPolicyDatabase& CPolicyDatabase::GetInstance() {
    if (!g_policyDatabase) g_policyDatabase.reset(new CPolicyDatabase);
    return *g_policyDatabase;
}

void CPolicyDatabase::Release() {
    g_policyDatabase.reset();
}

void CPolicyDatabase::Read(CReader& reader) {
    m_table.Load(reader, nullptr);
    for (const CPolicyDefinition* policy : m_table.GetEntries()) {
        LOG(LOG_SETUP) << "Policy #" << policy->GetIndex() << " tag = " << policy->GetTag()
                       << " name = " << policy->GetLocalizedName() << std::endl;
    }
}

void CPolicy::MakeValues() {
    m_valuesPosition = m_position;
    Reset();
    // The step's values times the position, plus those of the end it leans to times the distance
    // from the middle; made in place, as every rebuild of the country's modifier sets them again.
    const CModifier& step = m_definition->GetStepModifier();
    const CModifier* end = m_position == 0       ? nullptr
                           : m_position < 0      ? &m_definition->GetLeftModifier()
                                                 : &m_definition->GetRightModifier();
    const CFixedPoint steps = Whole(m_position);
    const CFixedPoint ends = Whole(m_position < 0 ? -m_position : m_position);
    const int32_t count = std::min(GetCount(), step.GetCount());
    for (int32_t type = 0; type < count; ++type) {
        CFixedPoint value;
        step.GetValue(type).Multiply(steps, value);
        if (end && type < end->GetCount()) {
            CFixedPoint leaning;
            end->GetValue(type).Multiply(ends, leaning);
            value += leaning;
        }
        CModifier::SetValue(type, value);
    }
}
