// Fixed-point values: raw access, sign operations and the text form, which is the token layer's so
// that values read the same from data files and from FromString.
#include "definitions/fixedpoint.h"

#include "persist/token.h"

CFixedPoint CFixedPoint::FromRaw(int32_t raw) {
    CFixedPoint value;
    value.m_raw = raw;
    return value;
}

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

CFixedPoint CFixedPoint::operator-() const {
    return FromRaw(static_cast<int32_t>(0u - static_cast<uint32_t>(m_raw)));
}

CFixedPoint CFixedPoint::Abs(const CFixedPoint& value) {
    return value.m_raw < 0 ? -value : value;
}
