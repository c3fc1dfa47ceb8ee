// The game's number type for every quantity with decimals: an exact decimal with three places, held as
// a signed 32-bit count of thousandths (1000 is 1.0), so that every machine of a networked game
// computes the same result. Text files carry it as decimal text with three places ("-0.500"); binary
// streams and memory carry the raw thousandths.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

class CFixedPoint {
public:
    CFixedPoint() = default;
    static CFixedPoint FromRaw(int32_t raw);

    int32_t GetRaw() const { return m_raw; }
    void SetRaw(int32_t raw) { m_raw = raw; }

    // Three decimals in the C locale: 1005 is "1.005", -500 is "-0.500".
    std::string ToString() const;
    // An optional "-", the whole part and optionally "." with decimals, of which the first three
    // count ("1.12345" is 1.123); the decimals take the text's sign. False, value unchanged, when the
    // whole part is no number.
    bool FromString(const std::string& text);

    // Ordering and equality are those of the raw thousandths.
    auto operator<=>(const CFixedPoint&) const = default;
    // The negated value (the raw number wraps at 32 bits).
    CFixedPoint operator-() const;
    static CFixedPoint Abs(const CFixedPoint& value);

private:
    int32_t m_raw = 0;
};
