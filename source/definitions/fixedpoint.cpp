// Fixed-point values: the float conversions and the text form, which is the token layer's so that
// values read the same from data files and from FromString. The exact arithmetic on raw thousandths
// is inline in the header: it runs in every loop of the game.
#include "definitions/fixedpoint.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "persist/token.h"

namespace {
// A float's floor as an integer, saturated to the 32-bit range (not-a-number gives 0).
int32_t FloorToInt(float value) {
    if (std::isnan(value)) return 0;
    const double floored = std::floor(static_cast<double>(value));
    if (floored <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (floored >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(floored);
}
}  // namespace

CFixedPoint::CFixedPoint(float x) {
    // Each step is rounded to single precision, as the constants were always built.
    float t = static_cast<float>(static_cast<double>(x) + 0.0005);
    t = static_cast<float>(static_cast<double>(t) * 1000.0);
    m_raw = FloorToInt(t);
}

float CFixedPoint::ToFloat() const { return static_cast<float>(m_raw) / 1000.0f; }

std::string CFixedPoint::ToString() const {
    CToken token;
    token.SetFixed(m_raw);
    return token.GetText();
}

bool CFixedPoint::FromString(const std::string& text) {
    CToken token;
    token.SetString(text);
    return token.ParseFixed(m_raw);
}

void CFixedPoint::MultipliedBy(float f, CFixedPoint& out) const { Multiply(CFixedPoint(f), out); }

CFixedPoint CFixedPoint::operator*(float f) const {
    CFixedPoint product;
    MultipliedBy(f, product);
    return product;
}

std::ostream& operator<<(std::ostream& stream, const CFixedPoint& value) {
    return stream << "CFixedPoint(" << value.GetRaw() << ")";
}
