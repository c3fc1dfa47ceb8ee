// Modifier sets: reading them from data blocks, their arithmetic and their coloured texts.
#include "definitions/modifier.h"

#include <algorithm>
#include <cassert>

#include "base/conversions.h"
#include "definitions/modifierdefinition.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// How many values two sets have in common: a set built before the catalogue grew has fewer, and
// either side may be the shorter one.
size_t CommonCount(const std::vector<CFixedPoint>& left, const std::vector<CFixedPoint>& right) {
    return std::min(left.size(), right.size());
}

// The type of an index of a set; the null type for one the catalogue no longer holds.
const CModifierDefinition& TypeOf(size_t index) {
    const auto typeIndex = static_cast<int32_t>(index);
    return typeIndex < CModifierDefinition::GetDefinitionCount() ? CModifierDefinition::GetDefinition(typeIndex)
                                                                  : CNullModifier::GetInstance();
}
}  // namespace

CModifierEntry::CModifierEntry() : type(&CNullModifier::GetInstance()) {}

std::string FormatModifierValue(int64_t raw, const CModifierDefinition& type) {
    std::string text;
    if (raw == 0) text = ColourYellow;
    else text = (raw > 0) == type.IsPositiveGood() ? ColourGreen : ColourRed;
    if (raw > 0) text += "+";
    // As FixedToString, which takes 32 bits only: the value in units, narrowed to float.
    if (type.IsPercent()) text += FloatToString(static_cast<float>(raw * 100 / 1000.0), 1) + "%";
    else text += FloatToString(static_cast<float>(raw / 1000.0), 2);
    return text + ColourNormal;
}

CModifier::CModifier() : m_values(static_cast<size_t>(CModifierDefinition::GetDefinitionCount())) {}

CModifier::CModifier(const CModifier& other)
    : CPersistent(other), m_values(other.m_values), m_sources(other.m_sources), m_icon(other.m_icon) {}

CModifier& CModifier::operator=(const CModifier& other) {
    if (this == &other) return *this;
    CPersistent::operator=(other);
    m_values = other.m_values;
    m_sources = other.m_sources;
    m_icon = other.m_icon;
    return *this;
}

void CModifier::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_ICON) {
        m_icon = reader.GetValue().ToInt();
    } else if (const CModifierDefinition* type = CModifierDefinition::FindByKeyword(kind);
               type != nullptr && type->GetIndex() < GetCount()) {
        // A malformed number is reported by the reader and stores 0.
        int32_t raw = 0;
        reader.ReadFixedPoint(raw);
        m_values[static_cast<size_t>(type->GetIndex())].SetRaw(raw);
    } else {
        LOG(LOG_ERROR) << "unknown modifier '" << reader.GetKey().GetText() << "' in file " << reader.GetFileName()
                       << std::endl;
    }
    // A block where a number belongs is passed over whole.
    reader.SkipValue();
}

std::string CModifier::GetName() const {
    return std::string();
}

std::string CModifier::GetValuesText() const {
    std::string text;
    for (size_t index = 0; index < m_values.size(); ++index) {
        const int32_t raw = m_values[index].GetRaw();
        if (raw == 0) continue;
        if (!text.empty()) text += "\n";
        const CModifierDefinition& type = TypeOf(index);
        text += type.GetName() + ": " + FormatModifierValue(raw, type);
    }
    return text;
}

std::string CModifier::GetValueText(int32_t typeIndex, CFixedPoint factor) const {
    const CModifierEntry entry = GetEntry(typeIndex);
    const int64_t shown = static_cast<int64_t>(entry.value.GetRaw()) * factor.GetRaw() / 1000;
    return GetName() + ": " + FormatModifierValue(shown, *entry.type);
}

std::string CModifier::GetTypeSourcesText(int32_t typeIndex, CFixedPoint factor) const {
    std::string text;
    if (m_sources.IsEmpty() && GetValue(typeIndex).GetRaw() != 0) text = GetValueText(typeIndex, factor);
    // A line feed separates two sources only when the one before added a line.
    size_t separatorPoint = 0;
    for (const auto* node = m_sources.GetHead(); node; node = node->next) {
        if (text.size() > separatorPoint) text += "\n";
        separatorPoint = text.size();
        const CModifier& source = *node->value;
        std::string sourceText = source.GetTypeSourcesText(typeIndex, factor);
        if (source.IsProvinceModifier() && !sourceText.empty()) text += source.GetProvinceName() + ": ";
        text += sourceText;
    }
    return text;
}

CFixedPoint CModifier::GetValue(int32_t typeIndex) const {
    assert(typeIndex >= 0 && typeIndex < GetCount());
    return m_values[static_cast<size_t>(typeIndex)];
}

void CModifier::SetValue(int32_t typeIndex, CFixedPoint value) {
    assert(typeIndex >= 0 && typeIndex < GetCount());
    m_values[static_cast<size_t>(typeIndex)] = value;
}

CModifierEntry CModifier::GetEntry(int32_t typeIndex) const {
    return CModifierEntry(GetValue(typeIndex), &TypeOf(static_cast<size_t>(typeIndex)));
}

void CModifier::Reset() {
    std::fill(m_values.begin(), m_values.end(), CFixedPoint());
    m_sources.MoveAllTo(m_spareSources);
}

void CModifier::CopyValues(const CModifier& other) {
    const size_t count = CommonCount(m_values, other.m_values);
    std::copy_n(other.m_values.begin(), count, m_values.begin());
}

void CModifier::Add(const CModifier& other) {
    const size_t count = CommonCount(m_values, other.m_values);
    CFixedPoint* values = m_values.data();
    const CFixedPoint* added = other.m_values.data();
    // Eight values at a time, read before any is written: a block the compiler turns into vector
    // additions at any optimisation level (the totals take most of a month's additions). The sums
    // are the ones of the plain loop, each value on its own; adding a set to itself doubles it alike.
    constexpr size_t Block = 8;
    size_t i = 0;
    for (; i + Block <= count; i += Block) {
        CFixedPoint block[Block];
        for (size_t k = 0; k < Block; ++k) block[k] = added[i + k];
        for (size_t k = 0; k < Block; ++k) values[i + k] += block[k];
    }
    for (; i < count; ++i) values[i] += added[i];
    m_sources.AddTailReusing(&other, m_spareSources);
}

void CModifier::Multiply(const CModifier& other) {
    const size_t count = CommonCount(m_values, other.m_values);
    for (size_t i = 0; i < count; ++i) m_values[i] *= other.m_values[i];
    m_sources.AddTailReusing(&other, m_spareSources);
}

void CModifier::Scale(CFixedPoint factor) {
    // Most values of a set are 0 and stay 0: a block of eight zeros is passed over at once, and only
    // the other values pay for the product.
    constexpr size_t Block = 8;
    CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    size_t first = 0;
    for (; first + Block <= count; first += Block) {
        int32_t any = 0;
        for (size_t i = first; i < first + Block; ++i) any |= values[i].GetRaw();
        if (any == 0) continue;
        for (size_t i = first; i < first + Block; ++i)
            if (values[i].GetRaw() != 0) values[i] *= factor;
    }
    for (; first < count; ++first)
        if (values[first].GetRaw() != 0) values[first] *= factor;
}

void CModifier::AddEntry(const CModifierEntry& entry) {
    const int32_t index = entry.type->GetIndex();
    assert(index >= 0 && index < GetCount());
    m_values[static_cast<size_t>(index)] += entry.value;
}

void CModifier::Subtract(const CModifier& other) {
    const size_t count = CommonCount(m_values, other.m_values);
    for (size_t i = 0; i < count; ++i) m_values[i] -= other.m_values[i];
    // A node already flagged during this walk is taken back out once only.
    for (auto* node = m_sources.GetHead(); node; node = node->next) {
        if (node->value == &other && !node->removed) {
            m_sources.Remove(node);
            break;
        }
    }
}
