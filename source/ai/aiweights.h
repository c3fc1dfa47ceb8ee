// The computer player's weighing helpers: a fixed-point value as the float its scores use, and the
// weighted lottery by which the ministers pick a province among their candidates.
//
// A candidate's value becomes a whole-number weight only when it is at least 1, and is kept within
// 1..1,000,000,000 before the conversion, so that a value that came out infinite (a distance or a cost
// of 0) or beyond 32 bits is the largest weight, never an undefined conversion; the total is 64-bit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/modifier.h"

class CProvince;

// The value as a float (1000 is 1.0).
inline float AIFloat(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

// The largest weight a candidate takes.
constexpr float AIMaxWeight = 1.0e9f;

// x / divisor, or the largest weight when the divisor is not above 0 (what the division would come to).
float AIDivideOrMax(float x, float divisor);

class CAILottery {
public:
    struct SCandidate {
        CProvince* province = nullptr;
        int32_t weight = 0;
    };

    void Clear();
    // A value of 1 or more joins with its whole part (at most AIMaxWeight); true when it joined.
    bool Add(CProvince& province, float value);
    // The draw taken modulo the total; walking the candidates in order, the first that brings the
    // remainder below 0. None while the total is below 1.
    CProvince* Pick(int32_t draw) const;
    int64_t GetTotal() const { return m_total; }
    const std::vector<SCandidate>& GetCandidates() const { return m_candidates; }

private:
    std::vector<SCandidate> m_candidates;
    int64_t m_total = 0;
};

// The country measured for the valuations of modifier sets once, when a decision first values one:
// a decision that values many sets reads the country once, and one that values none not at all.
class CAIMeasure {
public:
    explicit CAIMeasure(const CCountryTag& tag) : m_tag(tag) {}
    const CModifierCountryMeasure& Get() {
        if (!m_measure) m_measure.emplace(m_tag);
        return *m_measure;
    }

private:
    CCountryTag m_tag;
    std::optional<CModifierCountryMeasure> m_measure;
};
