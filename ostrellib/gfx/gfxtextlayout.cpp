// The DrawText layout: line breaks, word wrapping and placement of the lines in the rectangle.
#include "gfx/gfxtextlayout.h"

#include <algorithm>
#include <limits>

namespace {
// The layout is computed in int64, where sums of int32 edges, widths and heights cannot wrap, and
// is narrowed only here. A right edge of 2147483647 + 10 stays 2147483647 instead of turning
// negative.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Floor division by 2, so that centring rounds the same way on both sides of 0.
int64_t Half(int64_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// The text is a view into the bytes given to GfxLayoutText, so a placed line must not outlive
// them; the final lines take copies.
struct SPlacedLine {
    std::string_view text;
    int64_t width = 0;
};

class CLineBreaker {
public:
    CLineBreaker(const SGfxTextMetrics& metrics, bool wrap, int64_t limit)
        : m_metrics(metrics), m_wrap(wrap), m_limit(limit) {}

    // Breaks one paragraph (no line breaks inside) into lines.
    void AddParagraph(std::string_view text, std::vector<SPlacedLine>& lines) const {
        // Each turn of the outer loop emits one line starting at pos. lineEnd and lineWidth stay
        // at the end of the last accepted word while cursor and width run ahead over blanks.
        size_t pos = 0;
        for (;;) {
            size_t cursor = pos;
            size_t lineEnd = pos;
            int64_t width = 0;
            int64_t lineWidth = 0;
            bool hasWord = false;
            bool broke = false;
            while (cursor < text.size()) {
                while (cursor < text.size() && text[cursor] == ' ') width += Advance(text[cursor++]);
                // Trailing blanks have grown width but not lineWidth, so they count neither in the
                // line's text nor in its width.
                if (cursor == text.size()) break;
                size_t wordStart = cursor;
                int64_t wordWidth = 0;
                while (cursor < text.size() && text[cursor] != ' ') wordWidth += Advance(text[cursor++]);
                // With advances of 10 and a limit of 50, "ab cd ef" keeps "ab cd" (exactly 50) and
                // wraps before "ef" (80). hasWord lets the first word through however wide it is;
                // without it such a word would be put off to the next line forever.
                if (m_wrap && hasWord && width + wordWidth > m_limit) {
                    // The blanks before the word are dropped; the word starts the next line.
                    lines.push_back({text.substr(pos, lineEnd - pos), lineWidth});
                    pos = wordStart;
                    broke = true;
                    break;
                }
                width += wordWidth;
                lineEnd = cursor;
                lineWidth = width;
                hasWord = true;
            }
            // An empty or all-blank paragraph also ends here and gives an empty line of width 0,
            // so blank lines keep their height.
            if (!broke) {
                lines.push_back({text.substr(pos, lineEnd - pos), lineWidth});
                return;
            }
        }
    }

private:
    // A plain char may be signed; without the cast, bytes from 0x80 up could index before the
    // array.
    int64_t Advance(char byte) const { return m_metrics.advances[static_cast<uint8_t>(byte)]; }

    const SGfxTextMetrics& m_metrics;
    bool m_wrap;
    int64_t m_limit;
};

std::vector<SPlacedLine> BreakLines(std::string_view text, uint32_t format, int64_t limit,
                                    const SGfxTextMetrics& metrics) {
    std::vector<SPlacedLine> lines;
    bool single = (format & GfxTextSingleLine) != 0;
    // SINGLELINE overrules WORDBREAK.
    CLineBreaker breaker(metrics, !single && (format & GfxTextWordBreak) != 0, limit);
    // Here CR and LF stay in the line as ordinary bytes with their advances, and an empty text
    // gives one empty line where the loop below gives none.
    if (single) {
        breaker.AddParagraph(text, lines);
        return lines;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        breaker.AddParagraph(text.substr(start, end - start), lines);
        if (end == text.size()) break;
        size_t next = end + 1;
        // CR LF is one break, but LF CR is two: "a\r\n\r\nb" gives "a", "" and "b".
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        start = next;
    }
    return lines;
}
}  // namespace

std::string SGfxTextLayout::Describe() const {
    std::string text;
    for (const SGfxTextLine& line : lines) {
        if (!text.empty()) text += " | ";
        text += std::to_string(line.x) + "," + std::to_string(line.y) + " \"" + line.text + "\"";
    }
    return text;
}

SGfxTextLayout GfxLayoutText(std::string_view text, const SGfxRect& rect, uint32_t format,
                             const SGfxTextMetrics& metrics) {
    SGfxTextLayout layout;
    // The edges are widened before any subtraction, since right - left may not fit in int32.
    int64_t left = rect.x1, top = rect.y1, right = rect.x2, bottom = rect.y2;
    std::vector<SPlacedLine> lines = BreakLines(text, format, right - left, metrics);
    int64_t lineHeight = std::max<int32_t>(metrics.lineHeight, 0);
    int64_t blockHeight = static_cast<int64_t>(lines.size()) * lineHeight;
    int64_t widest = 0;
    for (const SPlacedLine& line : lines) widest = std::max(widest, line.width);
    // The returned rectangle ignores centring and bottom placement: it grows from the given left
    // and top.
    layout.calcRect = SGfxRect{rect.x1, rect.y1, Saturate(left + widest), Saturate(top + blockHeight)};

    int64_t blockTop = top;
    // VCENTER wins over BOTTOM. In a height of 100, a block of 60 starts 20 below the top; a block
    // of 130 starts 15 above it.
    if (format & GfxTextVCenter) blockTop = top + Half(bottom - top - blockHeight);
    else if (format & GfxTextBottom) blockTop = bottom - blockHeight;
    // CALCRECT changes only the reported height; the lines are still placed from blockTop. Without
    // it, a block of 40 at the bottom of a height of 100 reports 60 + 40 = 100.
    bool moved = (format & (GfxTextVCenter | GfxTextBottom)) != 0 && (format & GfxTextCalcRect) == 0;
    layout.height = Saturate(moved ? blockTop - top + blockHeight : blockHeight);
    layout.clipped = (format & GfxTextNoClip) == 0;
    layout.clipRect = rect;

    int64_t y = blockTop;
    for (const SPlacedLine& line : lines) {
        int64_t x = left;
        // CENTER wins over RIGHT. A line wider than the rectangle starts left of it in both cases.
        if (format & GfxTextCenter) x = left + Half(right - left - line.width);
        else if (format & GfxTextRight) x = right - line.width;
        layout.lines.push_back({std::string(line.text), Saturate(x), Saturate(y), Saturate(line.width)});
        y += lineHeight;
    }
    return layout;
}
