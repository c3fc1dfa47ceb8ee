// The text buffer: the word-wrapping layout and the mapping between raw indices and laid-out positions.
#include "gui/textbuffer.h"

#include <algorithm>

#include "graphics/font.h"

namespace {
// x (or width) in the low half, y (or height) in the high half.
uint32_t Pack(int32_t low, int32_t high) {
    // The casts to 16 bits keep a negative low value out of the high half: Pack(-1, 2) is
    // 0x0002FFFF. Larger values lose their upper bits.
    return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}
// Both halves come back as 0 to 65535, so a packed -1 reads as 65535.
int32_t Low(uint32_t packed) { return static_cast<int32_t>(packed & 0xFFFF); }
int32_t High(uint32_t packed) { return static_cast<int32_t>(packed >> 16); }
}  // namespace

// Without a shared clipboard the pointer leads to the buffer's own string, so the clipboard
// operations need no null test.
CTextBuffer::CTextBuffer(std::string* clipboard, CFont* font)
    : m_clipboard(clipboard != nullptr ? clipboard : &m_ownClipboard), m_font(font) {}

CTextBuffer::CTextBuffer() : CTextBuffer(nullptr, nullptr) {}

void CTextBuffer::SetText(const std::string& text) {
    m_text.clear();
    m_cursor = 0;
    // A selection of the former text ends with it.
    m_selecting = false;
    m_selection.clear();
    // The text and cursor must be empty by now, since this inserts at the cursor; the new text
    // thus meets the same limits as typed text.
    InsertText(text);
}

void CTextBuffer::SetLimits(int32_t width, int32_t height) {
    // Only 16 bits are kept. The kept layout needs no reset here, because Lines compares the
    // available width on its next call.
    m_boxWidth = static_cast<uint16_t>(width);
    m_boxHeight = static_cast<uint16_t>(height);
}

uint32_t CTextBuffer::GetBoxSize() const { return Pack(m_boxWidth, m_boxHeight); }

void CTextBuffer::SetBoxSize(uint32_t size) { SetLimits(Low(size), High(size)); }

// This can be zero or negative when the font's reserve exceeds the box: a box of 20 with a reserve
// of 30 gives -10. LayOut copes by taking one character a line.
int32_t CTextBuffer::GetAvailableWidth() const {
    return m_boxWidth - (m_font != nullptr ? m_font->GetReserveWidth() : 0);
}

// Needs a font; LayOut calls it only after testing for one.
int32_t CTextBuffer::Width(const std::string& text) const { return m_font->GetWidth(text); }

int32_t CTextBuffer::CountFittingCharacters(const std::string& text) const {
    if (m_font == nullptr) return static_cast<int32_t>(text.size());
    return m_font->CountFittingCharacters(text, GetAvailableWidth());
}

// Returns npos without a space, and the first space even when it lies past the limit, so the
// caller must check that the first word fits. In "ab cd ef" the spaces are at 2 and 5: limit 6
// gives 5, limit 5 gives 2.
size_t CTextBuffer::FindBreakBefore(const std::string& text, size_t limit) {
    size_t at = text.find(' ');
    while (at != std::string::npos) {
        const size_t next = text.find(' ', at + 1);
        if (next == std::string::npos || next >= limit) break;
        at = next;
    }
    return at;
}

// Lines are cut from the front of rest until what remains fits. Each round removes at least one
// character, so the loop ends. A round takes a whole line up to its "\n", breaks at a space, or
// cuts inside a word.
std::vector<STextLine> CTextBuffer::LayOut(const std::string& text) const {
    std::vector<STextLine> lines;
    std::string rest = text;
    const int32_t available = GetAvailableWidth();
    // Without a font nothing is measured: lines break at "\n" only.
    if (!m_singleLine && m_font != nullptr) {
        while (!rest.empty() && Width(rest) > available) {
            const size_t end = rest.find('\n');
            const std::string first = rest.substr(0, end);
            if (end != std::string::npos && (first.empty() || Width(first) <= available)) {
                lines.push_back(STextLine{first + "\n", false});
                rest.erase(0, end + 1);
                continue;
            }
            // A break at a space of this line, when its first word fits.
            const size_t space = first.find(' ');
            // FindBreakBefore answers the first space whatever the limit, so a first word wider
            // than the box has to be cut inside instead.
            const bool wordBreak = space != std::string::npos && Width(first.substr(0, space)) <= available;
            // Every line takes at least one character, however narrow the box.
            const size_t fitting = std::clamp<size_t>(static_cast<size_t>(std::max(CountFittingCharacters(rest), 1)),
                                                      1, std::max<size_t>(first.size(), 1));
            if (wordBreak) {
                const size_t at = FindBreakBefore(first, fitting);
                // The "\n" takes the place of the dropped space, so the line is as long as its raw
                // text: "ab cd" broken at 2 gives "ab\n" and "cd", five characters in both forms.
                // GetIndex counts on this.
                lines.push_back(STextLine{first.substr(0, at) + "\n", false});
                rest.erase(0, at + 1);
            } else {
                // Here the "\n" is extra, which the flag records: "abcdef" cut at 4 gives
                // "abcd\n", five characters for four raw ones. The cut is held to the size of
                // first, so it cannot run past the line's own "\n".
                lines.push_back(STextLine{rest.substr(0, fitting) + "\n", true});
                rest.erase(0, fitting);
            }
        }
    }
    // What is left needs no wrapping and is split at its own "\n"s only.
    size_t start = 0;
    for (size_t end = rest.find('\n'); end != std::string::npos; end = rest.find('\n', start)) {
        lines.push_back(STextLine{rest.substr(start, end + 1 - start), false});
        start = end + 1;
    }
    // The last line is added even when empty, so a layout has at least one line: "a\n" gives "a\n"
    // and "". GetLastLineIndex and GetLineText subtract 1 from the size and rely on it.
    lines.push_back(STextLine{rest.substr(start), false});
    return lines;
}

const std::vector<STextLine>& CTextBuffer::Lines() const {
    const int32_t width = GetAvailableWidth();
    // Editing code need not mark the layout stale, as the text it was made from is compared here.
    // The returned reference shows the new lines after the next relayout, so do not hold it across
    // a change of text.
    if (!m_linesKept || m_linesWidth != width || m_linesSingleLine != m_singleLine || m_linesText != m_text) {
        m_lines = LayOut(m_text);
        m_linesText = m_text;
        m_linesWidth = width;
        m_linesSingleLine = m_singleLine;
        m_linesKept = true;
    }
    return m_lines;
}

// The range excludes last and stops at the final line; a first at or past last gives an empty
// string.
std::string CTextBuffer::Join(const std::vector<STextLine>& lines, size_t first, size_t last) {
    std::string joined;
    for (size_t i = first; i < last && i < lines.size(); ++i) joined += lines[i].text;
    return joined;
}

std::string CTextBuffer::GetText() const {
    const std::vector<STextLine>& lines = Lines();
    return Join(lines, 0, lines.size());
}

std::string CTextBuffer::GetLastLines(int32_t count) const {
    const std::vector<STextLine>& lines = Lines();
    const size_t kept = static_cast<size_t>(std::max(count, 0));
    return Join(lines, lines.size() - std::min(kept, lines.size()), lines.size());
}

std::string CTextBuffer::GetLines(int32_t first, int32_t last) const {
    const std::vector<STextLine>& lines = Lines();
    return Join(lines, static_cast<size_t>(std::max(first, 0)), static_cast<size_t>(std::max(last, 0)));
}

int32_t CTextBuffer::GetIndex(int32_t line, int32_t column) const {
    const std::vector<STextLine>& lines = Lines();
    if (line < 0 || static_cast<size_t>(line) >= lines.size()) return 0;
    int64_t index = column;
    for (int32_t i = 0; i < line; ++i) {
        index += static_cast<int64_t>(lines[i].text.size()) - (lines[i].softBreak ? 1 : 0);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

void CTextBuffer::SetCursorFromIndex(int32_t index) {
    const size_t length = std::min(static_cast<size_t>(std::max(index, 0)), m_text.size());
    const std::vector<STextLine> lines = LayOut(m_text.substr(0, length));
    const std::string laid = Join(lines, 0, lines.size());
    const size_t lastBreak = laid.rfind('\n');
    const size_t line = static_cast<size_t>(std::count(laid.begin(), laid.end(), '\n'));
    const size_t column = lastBreak == std::string::npos ? laid.size() : laid.size() - lastBreak - 1;
    m_cursor = Pack(static_cast<int32_t>(column), static_cast<int32_t>(line));
}

std::string CTextBuffer::GetLineText(int32_t line) const {
    const std::vector<STextLine>& lines = Lines();
    // A line past the last is the last; one before the first, the first.
    const size_t index = static_cast<size_t>(std::clamp<int64_t>(line, 0, static_cast<int64_t>(lines.size()) - 1));
    const std::string& text = lines[index].text;
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

// Without the "\n", this is also the column of the line's end.
int32_t CTextBuffer::GetLineLength(int32_t line) const { return static_cast<int32_t>(GetLineText(line).size()); }

int32_t CTextBuffer::GetLastLineIndex() const {
    // Every line but the last ends in its "\n".
    return static_cast<int32_t>(std::min<size_t>(Lines().size() - 1, INT32_MAX));
}

int32_t CTextBuffer::GetCurrentLineLength() const { return GetLineLength(High(m_cursor)); }

char CTextBuffer::GetCharAt(uint32_t position) const {
    const int32_t index = GetIndex(High(position), Low(position));
    return index >= 0 && static_cast<size_t>(index) < m_text.size() ? m_text[static_cast<size_t>(index)] : '\0';
}

uint32_t CTextBuffer::GetCursorPosition() {
    if (m_positionCached && m_cursor == m_cachedCursor) return m_cachedPosition;
    const int32_t line = High(m_cursor);
    const std::string text = GetLineText(line);
    // SetCursor stores unchecked values, so the column is held to the line before the text is
    // measured.
    const std::string before = text.substr(0, std::min<size_t>(static_cast<size_t>(Low(m_cursor)), text.size()));
    const int32_t lineHeight = m_font != nullptr ? m_font->GetLineHeight() : m_defaultFormat.GetUnit();
    const int32_t width = m_font != nullptr ? m_font->GetWidth(before) : 0;
    // Whatever a font answers, the sums are taken in 64 bits; their low 16 bits are kept.
    m_cachedPosition = Pack(static_cast<int32_t>(int64_t{width} + 3), static_cast<int32_t>(int64_t{line} * lineHeight));
    m_cachedCursor = m_cursor;
    m_positionCached = true;
    return m_cachedPosition;
}

uint32_t CTextBuffer::GetExtent() const {
    const int32_t unit = m_defaultFormat.GetUnit();
    if (m_singleLine) return Pack(unit * static_cast<int32_t>(m_text.size()), 64);
    const int32_t last = GetLastLineIndex();
    // Up to three lines give a height of 64. Four lines give 16 * 4 = 64 as well, so the height
    // grows without a jump, to 80 at five.
    return Pack(m_boxWidth, last > 2 ? unit * (last + 1) : 64);
}

uint32_t CTextBuffer::GetScrollOffset() const {
    const int32_t unit = m_defaultFormat.GetUnit();
    if (m_singleLine) return Pack(unit * static_cast<int32_t>(m_text.size()) - 256, 64);
    return Pack(0, GetLastLineIndex() > 3 ? unit * (High(m_cursor) - 3) : 0);
}
