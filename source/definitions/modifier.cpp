// Modifier sets: reading them from data blocks, their arithmetic and their coloured texts.
#include "definitions/modifier.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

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

// Calls visit(index) for each marked value below count, in index order (a mark past the common values
// is passed over).
template <class Visit>
void ForEachMarkedBelow(const uint64_t* marks, size_t count, Visit visit) {
    for (size_t word = 0; word < (count + 63) / 64; ++word) {
        for (uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
            const size_t index = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            if (index < count) visit(index);
        }
    }
}

// The move of a share: out at its factor before and in at the one after, the products as
// AddScaledValues makes them.
void MoveSum(CFixedPoint& sum, const CModifier::SRescaledValue& move) {
    CFixedPoint scaled = CFixedPoint::FromRaw(move.raw);
    scaled *= CFixedPoint::FromRaw(move.before);
    sum -= scaled;
    scaled = CFixedPoint::FromRaw(move.raw);
    scaled *= CFixedPoint::FromRaw(move.after);
    sum += scaled;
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

CModifier::CModifier()
    : m_values(static_cast<size_t>(CModifierDefinition::GetDefinitionCount())), m_markWords((m_values.size() + 63) / 64) {
    if (m_markWords > InlineWords) m_moreMarks.resize(m_markWords);
}

CModifier::CModifier(const CModifier& other)
    : CPersistent(other),
      m_values(other.m_values),
      m_markWords(other.m_markWords),
      m_moreMarks(other.m_moreMarks),
      m_sources(other.m_sources),
      m_icon(other.m_icon) {
    std::copy_n(other.m_inlineMarks, InlineWords, m_inlineMarks);
}

CModifier& CModifier::operator=(const CModifier& other) {
    if (this == &other) return *this;
    CPersistent::operator=(other);
    // The stamp is this set's own: counted on, not copied.
    ++m_version;
    m_values = other.m_values;
    // The same values have the same marks.
    m_markWords = other.m_markWords;
    m_moreMarks = other.m_moreMarks;
    std::copy_n(other.m_inlineMarks, InlineWords, m_inlineMarks);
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
        const auto index = static_cast<size_t>(type->GetIndex());
        ++m_version;
        m_values[index].SetRaw(raw);
        MarkValue(index, m_values[index]);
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

CModifierEntry CModifier::GetEntry(int32_t typeIndex) const {
    return CModifierEntry(GetValue(typeIndex), &TypeOf(static_cast<size_t>(typeIndex)));
}

bool CModifier::HoldsOnly(int32_t typeIndex, CFixedPoint value) const {
    if (!m_sources.IsEmpty() || typeIndex < 0 || typeIndex >= GetCount()) return false;
    const auto only = static_cast<size_t>(typeIndex);
    if (m_values[only].GetRaw() != value.GetRaw()) return false;
    // Every value that is not 0 is marked.
    bool holds = true;
    ForEachMarkedBelow(Marks(), m_values.size(), [&](size_t index) {
        if (index != only && m_values[index].GetRaw() != 0) holds = false;
    });
    return holds;
}

void CModifier::Reset() {
    ++m_version;
    std::fill(m_values.begin(), m_values.end(), CFixedPoint());
    std::fill_n(Marks(), m_markWords, uint64_t{0});
    // Only a locked list holds nodes flagged as removed, which the move clears one by one. An unlocked
    // one trades places with the spare list, which takes the few spare nodes first: the nodes are
    // overwritten when they are reused, and the walk over a long source list is saved.
    if (m_sources.IsLocked() || m_spareSources.IsLocked()) {
        m_sources.MoveAllTo(m_spareSources);
        return;
    }
    m_spareSources.MoveAllTo(m_sources);
    std::swap(m_sources, m_spareSources);
}

void CModifier::CopyValues(const CModifier& other) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    std::copy_n(other.m_values.begin(), count, m_values.begin());
    // The values this set had keep their marks: a mark may stay on a 0.
    MarkFrom(other, count);
}

void CModifier::MarkFrom(const CModifier& other, size_t count) {
    uint64_t* marks = Marks();
    const uint64_t* others = other.Marks();
    const size_t whole = count / 64;
    for (size_t word = 0; word < whole; ++word) marks[word] |= others[word];
    if (count % 64 != 0) marks[whole] |= others[whole] & ((uint64_t{1} << (count % 64)) - 1);
}

void CModifier::Add(const CModifier& other) {
    AddValues(other);
    m_sources.AddTailReusing(&other, m_spareSources);
}

void CModifier::AddValues(const CModifier& other) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    const uint64_t* others = other.Marks();
    const size_t words = (count + 63) / 64;
    // With few values marked only those are added (a mark past the common values is passed over);
    // with more than a quarter, the whole set is added at once. The marks are counted a word at a time
    // as far as that.
    const size_t most = count / 4;
    size_t marked = 0;
    for (size_t word = 0; word < words && marked <= most; ++word)
        marked += static_cast<size_t>(std::popcount(others[word]));
    if (marked <= most) {
        CFixedPoint* values = m_values.data();
        const CFixedPoint* added = other.m_values.data();
        ForEachMarkedBelow(others, count, [&](size_t index) { values[index] += added[index]; });
        // A set added to itself has its values doubled each once, its marks unchanged.
        MarkFrom(other, count);
        return;
    }
    MarkFrom(other, count);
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
}

void CModifier::AddScaledValues(const CModifier& other, CFixedPoint factor) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    const uint64_t* others = other.Marks();
    CFixedPoint* values = m_values.data();
    const CFixedPoint* source = other.m_values.data();
    ForEachMarkedBelow(others, count, [&](size_t index) {
        // As Scale on the copy: a value of 0 stays 0 and adds nothing.
        if (source[index].GetRaw() == 0) return;
        CFixedPoint scaled = source[index];
        scaled *= factor;
        values[index] += scaled;
    });
    // The copy would carry the other set's marks.
    MarkFrom(other, count);
}

void CModifier::Multiply(const CModifier& other) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    // A value of 0 stays 0: the marks hold.
    for (size_t i = 0; i < count; ++i) m_values[i] *= other.m_values[i];
    m_sources.AddTailReusing(&other, m_spareSources);
}

void CModifier::Scale(CFixedPoint factor) {
    ++m_version;
    // A value of 0 stays 0: the marks hold.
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

bool CModifier::ScalesAlike(CFixedPoint one, CFixedPoint other) const {
    if (one.GetRaw() == other.GetRaw()) return true;
    const CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    const uint64_t* marks = Marks();
    // A value of 0 scales to 0 at any factor, and every value that is not 0 is marked.
    for (size_t word = 0; word < (count + 63) / 64; ++word) {
        for (uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
            const size_t index = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            if (index >= count) break;
            CFixedPoint byOne;
            CFixedPoint byOther;
            values[index].Multiply(one, byOne);
            values[index].Multiply(other, byOther);
            if (byOne.GetRaw() != byOther.GetRaw()) return false;
        }
    }
    return true;
}

void CModifier::RescaleFrom(const CModifier& other, CFixedPoint factor) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    const uint64_t* others = other.Marks();
    CFixedPoint* values = m_values.data();
    const CFixedPoint* source = other.m_values.data();
    // As a copy scaled afterwards: a value of 0 stays 0.
    ForEachMarkedBelow(others, count, [&](size_t index) { source[index].Multiply(factor, values[index]); });
}

void CModifier::ListRescale(const CModifier& other, CFixedPoint before, CFixedPoint after,
                            std::vector<SRescaledValue>& moves) const {
    const size_t count = CommonCount(m_values, other.m_values);
    const CFixedPoint* source = other.m_values.data();
    ForEachMarkedBelow(other.Marks(), count, [&](size_t index) {
        // As AddScaledValues: a value of 0 added nothing at either factor.
        if (source[index].GetRaw() == 0) return;
        moves.push_back({static_cast<int32_t>(index), source[index].GetRaw(), before.GetRaw(), after.GetRaw()});
    });
}

void CModifier::ApplyRescales(const std::vector<SRescaledValue>& moves) {
    ++m_version;
    CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    for (const SRescaledValue& move : moves) {
        const auto index = static_cast<size_t>(move.index);
        if (index < count) MoveSum(values[index], move);
    }
}

void CModifier::AddEntry(const CModifierEntry& entry) {
    ++m_version;
    const int32_t index = entry.type->GetIndex();
    assert(index >= 0 && index < GetCount());
    m_values[static_cast<size_t>(index)] += entry.value;
    MarkValue(static_cast<size_t>(index), m_values[static_cast<size_t>(index)]);
}

void CModifier::Subtract(const CModifier& other) {
    ++m_version;
    const size_t count = CommonCount(m_values, other.m_values);
    for (size_t i = 0; i < count; ++i) m_values[i] -= other.m_values[i];
    MarkFrom(other, count);
    // A node already flagged during this walk is taken back out once only.
    for (auto* node = m_sources.GetHead(); node; node = node->next) {
        if (node->value == &other && !node->removed) {
            m_sources.Remove(node);
            break;
        }
    }
}

namespace {

// What a source adds to the type's value: as AddScaledValues, a value of 0 adds nothing, and a set
// built before the catalogue grew adds nothing beyond its values.
CFixedPoint ScaledValue(const CModifier& values, int32_t typeIndex, bool scaled, int32_t factor) {
    if (typeIndex >= values.GetCount()) return CFixedPoint();
    CFixedPoint value = values.GetValue(typeIndex);
    if (scaled && value.GetRaw() != 0) value *= CFixedPoint::FromRaw(factor);
    return value;
}

}  // namespace

CFixedPoint CModifierRebuild::ValueSoFar(int32_t typeIndex) const {
    const std::vector<SEntry>& named = m_same ? m_kept : m_now;
    const size_t count = m_same ? Matched() : m_now.size();
    // The first sources of this rebuild that are the rebuild before's, at this one's factors and
    // stamps (the kept ones at their places).
    const bool afterLast = m_beganSame && m_endedSerial + 1 == m_serial;
    const size_t shared = !afterLast ? 0 : m_same ? Matched() : m_differedAt;
    SSoFar* memo = &m_soFar[0];
    for (SSoFar& slot : m_soFar) {
        if (slot.type == typeIndex) {
            memo = &slot;
            break;
        }
        if (slot.serial < memo->serial) memo = &slot;
    }
    CFixedPoint sum;
    size_t from = 0;
    // The value the rebuild before gave after fewer sources than this one shares with it: sums wrap,
    // so that value with the kept sources' shares moved since, and the later sources added, is the sum.
    if (memo->type == typeIndex && memo->serial == m_endedSerial && memo->count <= shared) {
        sum = CFixedPoint::FromRaw(memo->sum);
        for (const SRescaled& rescaled : m_rescaled) {
            if (rescaled.index >= memo->count) continue;
            const SEntry& entry = m_kept[rescaled.index];
            sum -= ScaledValue(*entry.values, typeIndex, true, rescaled.before);
            sum += ScaledValue(*entry.values, typeIndex, true, entry.GetFactor());
        }
        for (const SMoved& moved : m_moved) {
            if (moved.index >= memo->count) continue;
            for (size_t move = moved.firstMove; move < moved.endMove; ++move)
                if (m_movedValues[move].index == typeIndex) MoveSum(sum, m_movedValues[move]);
        }
        from = memo->count;
    }
    for (size_t index = from; index < count; ++index) {
        const SEntry& entry = named[index];
        sum += ScaledValue(*entry.values, typeIndex, entry.IsScaled(), entry.GetFactor());
    }
    *memo = {typeIndex, sum.GetRaw(), count, m_serial};
    return sum;
}

void CModifierRebuild::NameChanged(const SEntry& entry, const CModifierRebuild* rebuilt) {
    // Name matches a source met again as the rebuild before named it: this one differs, is rescaled or
    // is moved.
    m_unmoved = false;
    if (m_same && m_next < m_sameEnd) {
        SEntry& kept = *m_next;
        if (kept.named == entry.named && kept.values == entry.values && kept.IsScaled() == entry.IsScaled()) {
            if (kept.version == entry.version) {
                if (kept.form != entry.form) {
                    m_rescaled.push_back({Matched(), kept.GetFactor()});
                    kept.form = entry.form;
                }
                ++m_next;
                return;
            }
            if (rebuilt && rebuilt->Moved(*entry.values, kept.version, entry.version)) {
                TakeMoves(*rebuilt);
                kept.version = entry.version;
                ++m_next;
                return;
            }
        }
    }
    Differ();
    m_now.push_back(entry);
}

void CModifierRebuild::TakeMoves(const CModifierRebuild& other) {
    const size_t first = m_movedValues.size();
    m_movedValues.insert(m_movedValues.end(), other.m_moves.begin(), other.m_moves.end());
    m_moved.push_back({Matched(), first, m_movedValues.size()});
}

void CModifierRebuild::Differ() {
    if (!m_same) return;
    m_same = false;
    m_unmoved = false;
    m_sameEnd = m_kept.data();
    m_differedAt = Matched();
    m_now.assign(m_kept.begin(), m_kept.begin() + static_cast<std::ptrdiff_t>(m_differedAt));
}

void CModifierRebuild::EndChanged(CModifier& total) {
    if (m_same && Matched() == m_kept.size()) {
        if (!m_rescaled.empty() || !m_moved.empty()) {
            // The shares of the scaled sources at their new factors, and the moves of the whole sources
            // that their rebuilds rescaled, of the values this total has.
            const uint64_t before = total.GetVersion();
            m_moves.clear();
            for (const SRescaled& rescaled : m_rescaled) {
                const SEntry& entry = m_kept[rescaled.index];
                total.ListRescale(*entry.values, CFixedPoint::FromRaw(rescaled.before),
                                  CFixedPoint::FromRaw(entry.GetFactor()), m_moves);
            }
            for (const CModifier::SRescaledValue& move : m_movedValues)
                if (move.index < total.GetCount()) m_moves.push_back(move);
            total.ApplyRescales(m_moves);
            m_movedFrom = before;
        }
    } else {
        // Fewer sources than before, or another total.
        Differ();
        total.Reset();
        for (const SEntry& entry : m_now) {
            if (!entry.IsScaled()) {
                total.Add(*entry.values);
                continue;
            }
            total.AddScaledValues(*entry.values, CFixedPoint::FromRaw(entry.GetFactor()));
            total.AddSource(*entry.named);
        }
        std::swap(m_kept, m_now);
        m_moves.clear();
        m_movedFrom = 0;
    }
    m_total = &total;
    m_totalVersion = total.GetVersion();
    m_endedSerial = m_serial;
}
