// The game's number type for every quantity with decimals: an exact decimal with three places, held as
// a signed 32-bit count of thousandths (1000 is 1.0), so that every machine of a networked game
// computes the same result. Text files carry it as decimal text with three places ("-0.500"); binary
// streams and memory carry the raw thousandths.
//
// Sums and differences are those of the raw integers (wrapping at 32 bits). Every product is the
// signed 64-bit product of the raw values divided by 1000, every quotient the 64-bit product of the
// dividend and 1000 divided by the divisor, both truncated toward zero and kept in 32 bits. Floats
// enter only through the float constructor (constants) and leave only through ToFloat (display).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

class CFixedPoint {
public:
    CFixedPoint() = default;
    // floor((x + 0.0005) × 1000), each step rounded to single precision, so that every machine builds
    // the same constants: 0.1 is 0.100, 0.125 is 0.125, -0.01 is -0.010. Values beyond the 32-bit
    // range saturate; not-a-number gives 0.
    explicit CFixedPoint(float x);
    // A double is narrowed to float first: CFixedPoint(0.1) equals CFixedPoint(0.1f).
    explicit CFixedPoint(double x) : CFixedPoint(static_cast<float>(x)) {}
    // n whole units: raw n × 1000 (wrapping at 32 bits).
    explicit CFixedPoint(int32_t n) : m_raw(static_cast<int32_t>(static_cast<int64_t>(n) * 1000)) {}
    static CFixedPoint FromRaw(int32_t raw) {
        CFixedPoint value;
        value.m_raw = raw;
        return value;
    }

    int32_t GetRaw() const { return m_raw; }
    void SetRaw(int32_t raw) { m_raw = raw; }
    // The whole part, truncated toward zero: -1.5 gives -1.
    int32_t ToInt() const { return m_raw / 1000; }
    // For display only: raw / 1000.
    float ToFloat() const;

    // Three decimals in the C locale: 1005 is "1.005", -500 is "-0.500".
    std::string ToString() const;
    // An optional "-", the whole part and optionally "." with decimals, of which the first three
    // count ("1.12345" is 1.123); the decimals take the text's sign. False, value unchanged, when the
    // whole part is no number.
    bool FromString(const std::string& text);

    // Ordering and equality are those of the raw thousandths.
    auto operator<=>(const CFixedPoint&) const = default;
    // The negated value (the raw number wraps at 32 bits).
    CFixedPoint operator-() const { return FromRaw(WrappingDifference(0, m_raw)); }
    static CFixedPoint Abs(const CFixedPoint& value) { return value.m_raw < 0 ? -value : value; }

    CFixedPoint operator+(const CFixedPoint& other) const { return FromRaw(WrappingSum(m_raw, other.m_raw)); }
    CFixedPoint operator-(const CFixedPoint& other) const { return FromRaw(WrappingDifference(m_raw, other.m_raw)); }
    CFixedPoint& operator+=(const CFixedPoint& other) { return *this = *this + other; }
    CFixedPoint& operator-=(const CFixedPoint& other) { return *this = *this - other; }

    // out = this × other: 1.5 × 1.5 is 2.250, -0.001 × 0.5 is 0.
    void Multiply(const CFixedPoint& other, CFixedPoint& out) const {
        out.m_raw = static_cast<int32_t>(static_cast<int64_t>(m_raw) * other.m_raw / 1000);
    }
    CFixedPoint& operator*=(const CFixedPoint& other) {
        Multiply(other, *this);
        return *this;
    }
    // out = this × f, with f first made a fixed-point value by the float constructor.
    void MultipliedBy(float f, CFixedPoint& out) const;
    CFixedPoint operator*(float f) const;

    // out = this × 1000 / divisor, the divisor being a raw value. A divisor of 0 gives the raw value
    // -1 (-0.001) for any dividend: the defined answer, never a fault.
    void Divide(int32_t divisor, CFixedPoint& out) const {
        out.m_raw = divisor == 0 ? -1 : static_cast<int32_t>(static_cast<int64_t>(m_raw) * 1000 / divisor);
    }
    CFixedPoint operator/(const CFixedPoint& other) const {
        CFixedPoint quotient;
        Divide(other.m_raw, quotient);
        return quotient;
    }
    // Divides as Divide does, a zero divisor included.
    CFixedPoint& operator/=(const CFixedPoint& other) {
        Divide(other.m_raw, *this);
        return *this;
    }

private:
    // Sums and differences wrap at 32 bits; products and quotients keep the low 32 bits of the 64-bit
    // result: callers keep their values within the range.
    static int32_t WrappingSum(int32_t left, int32_t right) {
        return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right));
    }
    static int32_t WrappingDifference(int32_t left, int32_t right) {
        return static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
    }

    int32_t m_raw = 0;
};

// Log texts name the value with its raw thousandths: "CFixedPoint(1000)".
std::ostream& operator<<(std::ostream& stream, const CFixedPoint& value);
