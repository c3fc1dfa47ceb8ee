// Fixed-point values: the float and integer conversions, the exact arithmetic on raw thousandths and
// the text form, which is the token layer's so that values read the same from data files and from
// FromString.
#include "definitions/fixedpoint.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "persist/token.h"

namespace {
// Keeps the low 32 bits of a 64-bit result: results beyond the range are not detected, callers keep
// their values within it.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(value); }

int32_t WrappingSum(int32_t left, int32_t right) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right));
}

int32_t WrappingDifference(int32_t left, int32_t right) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
}

// The raw quotient dividend × 1000 / divisor; -1 for a divisor of 0.
int32_t DivideRaw(int32_t dividend, int32_t divisor) {
    if (divisor == 0) return -1;
    return Narrow(static_cast<int64_t>(dividend) * 1000 / divisor);
}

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

CFixedPoint::CFixedPoint(int32_t n) : m_raw(Narrow(static_cast<int64_t>(n) * 1000)) {}

CFixedPoint CFixedPoint::FromRaw(int32_t raw) {
    CFixedPoint value;
    value.m_raw = raw;
    return value;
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

CFixedPoint CFixedPoint::operator-() const { return FromRaw(WrappingDifference(0, m_raw)); }

CFixedPoint CFixedPoint::Abs(const CFixedPoint& value) {
    return value.m_raw < 0 ? -value : value;
}

CFixedPoint CFixedPoint::operator+(const CFixedPoint& other) const { return FromRaw(WrappingSum(m_raw, other.m_raw)); }

CFixedPoint CFixedPoint::operator-(const CFixedPoint& other) const {
    return FromRaw(WrappingDifference(m_raw, other.m_raw));
}

CFixedPoint& CFixedPoint::operator+=(const CFixedPoint& other) { return *this = *this + other; }

CFixedPoint& CFixedPoint::operator-=(const CFixedPoint& other) { return *this = *this - other; }

void CFixedPoint::Multiply(const CFixedPoint& other, CFixedPoint& out) const {
    out.m_raw = Narrow(static_cast<int64_t>(m_raw) * other.m_raw / 1000);
}

CFixedPoint& CFixedPoint::operator*=(const CFixedPoint& other) {
    Multiply(other, *this);
    return *this;
}

void CFixedPoint::MultipliedBy(float f, CFixedPoint& out) const { Multiply(CFixedPoint(f), out); }

CFixedPoint CFixedPoint::operator*(float f) const {
    CFixedPoint product;
    MultipliedBy(f, product);
    return product;
}

void CFixedPoint::Divide(int32_t divisor, CFixedPoint& out) const { out.m_raw = DivideRaw(m_raw, divisor); }

CFixedPoint CFixedPoint::operator/(const CFixedPoint& other) const {
    CFixedPoint quotient;
    Divide(other.m_raw, quotient);
    return quotient;
}

CFixedPoint& CFixedPoint::operator/=(const CFixedPoint& other) {
    Divide(other.m_raw, *this);
    return *this;
}

std::ostream& operator<<(std::ostream& stream, const CFixedPoint& value) {
    return stream << "CFixedPoint(" << value.GetRaw() << ")";
}
