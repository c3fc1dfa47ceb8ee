// The weighted lottery of the ministers' candidates.
#include "ai/aiweights.h"

#include <algorithm>

float AIDivideOrMax(float x, float divisor) { return divisor > 0.0f ? x / divisor : AIMaxWeight; }

void CAILottery::Clear() {
    m_candidates.clear();
    m_total = 0;
}

bool CAILottery::Add(CProvince& province, float value) {
    // (A value that is no number fails the test and stays out.)
    if (!(value >= 1.0f)) return false;
    const int32_t weight = static_cast<int32_t>(std::min(value, AIMaxWeight));
    m_candidates.push_back({&province, weight});
    m_total += weight;
    return true;
}

CProvince* CAILottery::Pick(int32_t draw) const {
    if (m_total < 1) return nullptr;
    int64_t rest = static_cast<int64_t>(draw) % m_total;
    for (const SCandidate& candidate : m_candidates) {
        rest -= candidate.weight;
        if (rest < 0) return candidate.province;
    }
    return nullptr;
}
