// Number and text conversions on std::to_chars / std::from_chars, which never consult a locale.
#include "base/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Room for the integral digits of the largest float plus sign, point and exponent.
constexpr int NumberRoom = 64;
// More decimals than a float can carry only add zeros; the cap keeps the buffer bounded.
constexpr int MaxDecimals = 100;

template <class T, class... Format>
std::string ToChars(T value, Format... format) {
    char buffer[NumberRoom + MaxDecimals];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, format...);
    return std::string(buffer, result.ptr);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading white space and an optional sign; returns the position of the first digit.
const char* SkipSpaceAndSign(const char* p, const char* end, bool& negative) {
    while (p != end && IsSpace(*p)) ++p;
    negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

template <class T>
T StringToReal(const std::string& text) {
    const char* end = text.data() + text.size();
    bool negative;
    const char* p = SkipSpaceAndSign(text.data(), end, negative);
    // A stream reads digits or a point and digits; it knows no "inf", "nan" or hexadecimal form.
    bool startsNumber = p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
    if (!startsNumber) return 0;
    T value = 0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        long double wide = 0;
        std::from_chars(p, result.ptr, wide, std::chars_format::general);
        value = wide > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : static_cast<T>(wide);
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

}  // namespace

std::string IntToString(int32_t value) {
    return ToChars(value);
}

std::string UnsignedToString(uint32_t value) {
    return ToChars(value);
}

std::string CharToString(char character) {
    return std::string(1, character);
}

std::string FloatToStringGeneral(float value) {
    return ToChars(static_cast<double>(value), std::chars_format::general, 6);
}

std::string FloatToString(float value, int32_t decimals) {
    return ToChars(static_cast<double>(value), std::chars_format::fixed, std::clamp(decimals, 0, MaxDecimals));
}

std::string FixedToStringGeneral(int32_t rawThousandths) {
    return FloatToStringGeneral(static_cast<float>(rawThousandths / 1000.0));
}

std::string FixedToString(int32_t rawThousandths, int32_t decimals) {
    return FloatToString(static_cast<float>(rawThousandths / 1000.0), decimals);
}

int32_t StringToInt(std::string_view text) {
    const char* end = text.data() + text.size();
    bool negative;
    const char* p = SkipSpaceAndSign(text.data(), end, negative);
    // Read the magnitude unsigned so that the lowest value, whose magnitude exceeds the highest, fits.
    uint64_t magnitude = 0;
    auto result = std::from_chars(p, end, magnitude);
    if (result.ec == std::errc::invalid_argument) return 0;
    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    if (result.ec == std::errc::result_out_of_range || magnitude > limit) magnitude = limit;
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

float StringToFloat(const std::string& text) {
    return StringToReal<float>(text);
}

double StringToDouble(const std::string& text) {
    return StringToReal<double>(text);
}

std::string WideToNarrow(const char16_t* text) {
    std::string result;
    for (; text && *text; ++text) result += static_cast<char>(*text & 0xFF);
    return result;
}

std::vector<std::string> SplitString(const std::string& text, char separator) {
    return SplitOutsideGroups(text, separator, std::string(), std::string());
}

std::vector<std::string> SplitOutsideGroups(const std::string& text, char separator, const std::string& openers,
                                            const std::string& closers) {
    auto isOpener = [&](char c) { return openers.find(c) != std::string::npos; };
    auto isCloser = [&](char c) { return closers.find(c) != std::string::npos; };
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        int depth = 0;
        size_t end = start;
        for (; end < text.size(); ++end) {
            char c = text[end];
            if (depth == 0 && c == separator) break;
            // Below depth 0 the depth is stuck: the rest of the text is one piece.
            if (depth < 0) continue;
            if (depth % 2 == 0) {
                if (isOpener(c)) ++depth;
                else if (isCloser(c)) --depth;
            } else {
                if (isCloser(c)) --depth;
                else if (isOpener(c)) ++depth;
            }
        }
        pieces.push_back(text.substr(start, end - start));
        if (end >= text.size()) return pieces;
        start = end + 1;
    }
}
