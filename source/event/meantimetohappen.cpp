// The mean time to happen: its block and the chance in single precision.
#include "event/meantimetohappen.h"

#include <cmath>
#include <limits>

#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {

// The count of units times the days of one, held at the int32 bounds.
int32_t DaysOf(int32_t count, int32_t daysPerUnit) {
    const int64_t days = static_cast<int64_t>(count) * daysPerUnit;
    if (days > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (days < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(days);
}

// Single-precision results of the double-precision functions, so that the rounding does not depend
// on the float functions of a library.
float Log(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float Exp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

}  // namespace

CMeanTimeToHappen::CMeanTimeToHappen() = default;
CMeanTimeToHappen::~CMeanTimeToHappen() = default;

void CMeanTimeToHappen::HandleToken(CReader& reader, int32_t kind) {
    int32_t daysPerUnit = 0;
    switch (kind) {
        case KEYWORD_DAYS:
        case KEYWORD_FACTOR: daysPerUnit = 1; break;
        case KEYWORD_MONTHS: daysPerUnit = 30; break;
        case KEYWORD_YEARS: daysPerUnit = 365; break;
        case KEYWORD_MODIFIER: {
            auto modifier = std::make_unique<CMTTHModifier>();
            reader.ReadBlock(*modifier);
            m_modifiers.push_back(std::move(modifier));
            return;
        }
        default:
            LOG(LOG_ERROR) << "unknown command '" << reader.GetKey().GetText() << "' for MTTH in file "
                           << reader.GetFileName() << std::endl;
            reader.SkipValue();
            return;
    }
    int32_t count = 0;
    if (reader.ReadInt(count)) m_days = DaysOf(count, daysPerUnit);
}

float CMeanTimeToHappen::GetChance(CEventScope& scope, int32_t days) const {
    float mean = static_cast<float>(m_days);
    for (const auto& modifier : m_modifiers) {
        if (!modifier->Evaluate(scope)) continue;
        const float factor = static_cast<float>(static_cast<double>(modifier->GetFactor().GetRaw()) / 1000.0);
        mean = mean * factor;
    }
    if (!(mean > 0.0f)) return 1.0f;
    // The daily test asks the same mean and days of an event again and again.
    if (mean == m_lastMean && days == m_lastDays) return m_lastChance;
    const float a = Log(0.5f);
    const float b = a / mean;
    const float c = Exp(b);      // the chance that the event does not happen on one day
    const float p = 1.0f - c;    // that it does
    const float q = 1.0f - p;
    const float exponent = Log(q) * static_cast<float>(days);
    m_lastMean = mean;
    m_lastDays = days;
    m_lastChance = 1.0f - Exp(exponent);
    return m_lastChance;
}

void CAIMTTHChance::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_FACTOR) {
        CMeanTimeToHappen::HandleToken(reader, kind);
        return;
    }
    // "nan" and "inf" scan as floats; a weight must be a number.
    float factor = 0.0f;
    if (!reader.ReadFloat(factor)) return;
    if (std::isfinite(factor)) m_factor = factor;
    else reader.ReportMalformed();
}

float CAIMTTHChance::GetWeight(CEventScope& scope, int32_t days) const {
    const float weight = GetChance(scope, days) * m_factor;
    return weight;
}
