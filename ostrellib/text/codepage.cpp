// Windows-1252 <-> UTF-8. Bytes below 0x80 and from 0xA0 on are the code points of the same number;
// 0x80 to 0x9F carry the typographic characters of the table below.
#include "text/codepage.h"

namespace {
// Converts texts in both directions one character at a time, with a Unicode code point as the step
// between: a byte is looked up and then encoded, a UTF-8 sequence is decoded and then matched to a
// byte. Both directions share this table, indexed by byte - 0x80 one way and searched the other
// way, so a changed entry affects both. Nothing is kept between calls.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes are the longest form written, which covers code points up to 0xFFFF; the
        // largest in the table is 0x2122. For 0x20AC the bytes are E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; false (i past the bad byte) when malformed.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& c) {
    uint8_t lead = static_cast<uint8_t>(text[i++]);
    int extra;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of code points
        // below 0x80.
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, minimum = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, minimum = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, minimum = 0x10000, c = lead & 0x07;
    } else {
        return false;
    }
    for (int k = 0; k < extra; ++k) {
        // A byte that does not continue the sequence is left unread and starts the next one, so E2
        // 82 41 becomes "?A".
        if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return false;
        c = (c << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes
    // require.
    return c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
}  // namespace

char32_t Windows1252ToCodePoint(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : byte;
}

bool CodePointToWindows1252(char32_t codePoint, uint8_t& byte) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<uint8_t>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == codePoint) {
            byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, Windows1252ToCodePoint(static_cast<uint8_t>(c)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        uint8_t byte = '?';
        if (DecodeUtf8(text, i, c) && CodePointToWindows1252(c, byte)) {
            out += static_cast<char>(byte);
        } else {
            out += '?';
        }
    }
    return out;
}
