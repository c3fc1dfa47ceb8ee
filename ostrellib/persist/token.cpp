// Building and converting tokens. Every conversion runs in the C locale (a locale object of its own,
// never the process's global locale), so a comma-decimal user locale cannot change a data file.
#include "persist/token.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <strings.h>

namespace {

locale_t GetCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* SkipSpace(const char* text) {
    while (IsSpace(*text)) ++text;
    return text;
}

int32_t ClampToInt32(long long value) {
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

// A double narrowed to float the IEEE way: values beyond the float range become infinities.
float NarrowToFloat(double value) {
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The whole number that starts a text of the plain form the writer gives ("-12", "7", "0"), digit by
// digit: an optional "-", then one to nine digits without a leading "0" (which the scan of "%i" reads
// as octal). The end of the digits; none for any other form (more than nine digits, white space, a
// "+", no digit), which the scans read instead.
const char* ParsePlainWhole(const char* text, bool& negative, int64_t& whole) {
    const char* p = text;
    negative = *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    whole = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // A tenth digit sends the text to the scan before the sum could outgrow its type.
        if (p - digits == 9) return nullptr;
        whole = whole * 10 + (*p - '0');
    }
    const ptrdiff_t count = p - digits;
    if (count == 0 || (count > 1 && *digits == '0')) return nullptr;
    return p;
}

// A text that is a plain whole number and nothing else, as ParsePlainWhole reads it: its value, which
// every scan of a number (decimal, "%i", unsigned) gives it too, as nine digits reach no bound.
bool ParsePlainInteger(const char* text, int64_t& value) {
    bool negative = false;
    int64_t whole = 0;
    const char* end = ParsePlainWhole(text, negative, whole);
    if (end == nullptr || *end != '\0') return false;
    value = negative ? -whole : whole;
    return true;
}

// The outcome of one sscanf-like conversion: the scan function's "end of input" (empty or blank
// text, which counts as success without a value), a value, or nothing that converts.
enum class EScan { End, Value, Nothing };

EScan ScanSigned(const char* text, int base, long long& value) {
    if (*SkipSpace(text) == '\0') return EScan::End;
    char* end = nullptr;
    value = strtoll_l(text, &end, base, GetCLocale());
    return end == text ? EScan::Nothing : EScan::Value;
}

EScan ScanUnsigned32(const char* text, uint32_t& value) {
    int64_t plain = 0;
    if (ParsePlainInteger(text, plain) && plain >= 0) {
        value = static_cast<uint32_t>(plain);
        return EScan::Value;
    }
    if (*SkipSpace(text) == '\0') return EScan::End;
    char* end = nullptr;
    // Like the C library's %u: a minus sign negates in unsigned arithmetic; the low 32 bits count.
    value = static_cast<uint32_t>(strtoull_l(text, &end, 10, GetCLocale()));
    return end == text ? EScan::Nothing : EScan::Value;
}

// "%d" of whole, then "." and frac with three digits; with a minus sign first when asked.
void FormatFixed(char* out, size_t size, bool minus, int32_t whole, int32_t frac) {
    char* p = out;
    char* const last = out + size - 1;
    if (minus) *p++ = '-';
    p = std::to_chars(p, last, whole).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + frac / 100);
    *p++ = static_cast<char>('0' + frac / 10 % 10);
    *p++ = static_cast<char>('0' + frac % 10);
    *p = '\0';
}

// ParseWideFixed of the plain form the writer gives ("-12.345", "7", "0.5"), digit by digit: false for
// any other form (a whole part that ParsePlainWhole refuses, other characters before the decimals),
// which the scan reads instead. Three decimals count, and nothing after them.
bool ParsePlainFixed(const char* text, int64_t& raw) {
    bool negative = false;
    int64_t whole = 0;
    const char* p = ParsePlainWhole(text, negative, whole);
    if (p == nullptr) return false;
    int64_t frac = 0;
    if (*p == '.') {
        ++p;
        for (int i = 0; i < 3; ++i) {
            int64_t digit = 0;
            if (*p != '\0') {
                if (*p < '0' || *p > '9') return false;
                digit = *p++ - '0';
            }
            frac = frac * 10 + digit;
        }
    } else if (*p != '\0') {
        return false;
    }
    raw = negative ? -whole * 1000 - frac : whole * 1000 + frac;
    return true;
}

}  // namespace

void CToken::Set(int32_t kind, const char* text, size_t length) {
    m_kind = kind;
    const size_t kept = std::min<size_t>(length, MaxTextLength);
    std::memcpy(m_text, text, kept);
    m_text[kept] = '\0';
    m_length = static_cast<uint16_t>(kept);
}

void CToken::SetInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Set(TOKEN_NUMBER, buffer, static_cast<size_t>(result.ptr - buffer));
}

void CToken::SetUnsigned(uint32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Set(TOKEN_UNSIGNED, buffer, static_cast<size_t>(result.ptr - buffer));
}

void CToken::SetFloat(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    Set(TOKEN_REAL, buffer, result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0);
}

void CToken::SetFixed(int32_t raw) {
    const int32_t whole = raw / 1000;
    int32_t frac = raw - whole * 1000;
    char buffer[32];
    if (frac < 0) {
        frac = -frac;
        // Below one the whole part is 0 and cannot carry the sign itself.
        FormatFixed(buffer, sizeof buffer, whole == 0, whole, frac);
    } else {
        FormatFixed(buffer, sizeof buffer, false, whole, frac);
    }
    Set(TOKEN_REAL, buffer, std::strlen(buffer));
}

void CToken::SetBool(bool value) {
    if (value) Set(TOKEN_BOOL, "yes", 3);
    else Set(TOKEN_BOOL, "no", 2);
}

void CToken::SetString(const std::string& text) {
    SetKeyword(TOKEN_STRING, text);
}

void CToken::SetCString(const char* text) {
    Set(TOKEN_STRING, text, std::strlen(text));
}

void CToken::SetKeyword(int32_t id, const std::string& text) {
    Set(id, text.c_str(), text.size());
}

int32_t CToken::ToInt() const {
    int64_t plain = 0;
    if (ParsePlainInteger(m_text, plain)) return static_cast<int32_t>(plain);
    // Only decimal digits count (as atoi); a number beyond the int32 range is clamped to it.
    return ClampToInt32(strtoll_l(m_text, nullptr, 10, GetCLocale()));
}

float CToken::ToFloat() const {
    return NarrowToFloat(strtod_l(m_text, nullptr, GetCLocale()));
}

bool CToken::ToString(std::string& target) const {
    target = m_text;
    return true;
}

bool CToken::ToBool(bool& target) const {
    if (strcasecmp(m_text, "yes") == 0) {
        target = true;
        return true;
    }
    if (strcasecmp(m_text, "no") == 0) {
        target = false;
        return true;
    }
    return false;
}

bool CToken::ScanInt(int32_t& target) const {
    int64_t plain = 0;
    if (ParsePlainInteger(m_text, plain)) {
        target = static_cast<int32_t>(plain);
        return true;
    }
    long long value = 0;
    const EScan scan = ScanSigned(m_text, 0, value);
    if (scan == EScan::Value) target = ClampToInt32(value);
    return scan != EScan::Nothing;
}

bool CToken::ScanUnsigned(uint32_t& target) const {
    uint32_t value = 0;
    const EScan scan = ScanUnsigned32(m_text, value);
    if (scan == EScan::Value) target = value;
    return scan != EScan::Nothing;
}

bool CToken::ScanUnsignedShort(uint16_t& target) const {
    uint32_t value = 0;
    const EScan scan = ScanUnsigned32(m_text, value);
    target = static_cast<uint16_t>(value);
    return scan != EScan::Nothing;
}

bool CToken::ScanFloat(float& target) const {
    if (*SkipSpace(m_text) == '\0') return true;
    char* end = nullptr;
    const double value = strtod_l(m_text, &end, GetCLocale());
    if (end == m_text) return false;
    target = NarrowToFloat(value);
    return true;
}

bool CToken::ScanDigit(char& target) const {
    // "%c" takes the first character as it is, white space included; an empty text leaves the target.
    if (m_text[0] != '\0') target = static_cast<char>(m_text[0] - '0');
    return true;
}

bool CToken::ParseFixed(int32_t& raw) const {
    int64_t value = 0;
    if (!ParseWideFixed(value)) return false;
    raw = ClampToInt32(value);
    return true;
}

bool CToken::ParseWideFixed(int64_t& raw) const {
    if (ParsePlainFixed(m_text, raw)) return true;
    long long whole = 0;
    if (ScanSigned(m_text, 0, whole) != EScan::Value) return false;
    long long value = static_cast<long long>(ClampToInt32(whole)) * 1000;
    if (const char* point = std::strchr(m_text, '.')) {
        char field[4] = {'0', '0', '0', '\0'};
        for (int i = 0; i < 3 && point[1 + i] != '\0'; ++i) field[i] = point[1 + i];
        const char* digits = field;
        while (*digits == '0') ++digits;
        long long frac = 0;
        if (ScanSigned(digits, 0, frac) != EScan::Value) frac = 0;
        // The decimals take the sign of the text: -0.5 is -500, -1.25 is -1250.
        value = *SkipSpace(m_text) == '-' ? value - frac : value + frac;
    }
    raw = value;
    return true;
}
