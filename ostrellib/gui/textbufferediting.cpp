// The text buffer's editing: insertion under the limits, cursor moves, the selection, the clipboard,
// deletion and the key handling of edit boxes.
#include <algorithm>

#include "graphics/font.h"
#include "gui/textbuffer.h"
#include "platform/inputevent.h"
#include "platform/keys.h"

namespace {
// Words end at these; a word move left also stops after the break characters.
bool IsWordSeparator(char c) { return c == ' ' || c == '!'; }
// MoveWordLeft asks this of the raw character before a line's start, to tell a real break from a
// cut inside a word.
bool IsBreakCharacter(char c) { return c == '\n' || c == ' ' || c == '!' || c == '\t'; }

// The number of characters a text is cut to when the free format is off.
constexpr int32_t FixedFormatLength = 16;
}  // namespace

// Stores the position unchecked, packed as in GetCursor, and leaves the selection and the
// remembered column to the caller. A column of -1 would become 65535.
void CTextBuffer::PlaceCursor(int32_t column, int32_t line) {
    m_cursor = static_cast<uint32_t>(static_cast<uint16_t>(column)) | static_cast<uint32_t>(static_cast<uint16_t>(line)) << 16;
}

bool CTextBuffer::IsAtTextEnd() const {
    const int32_t last = GetLastLineIndex();
    // The column must match exactly; a cursor set beyond the line's end does not count as the end.
    return CursorLine() == last && CursorColumn() == GetLineLength(last);
}

void CTextBuffer::NotifyTextChanged() {
    NotifyObservers([](CTextBufferObserver* observer) { observer->OnTextChanged(); });
}

void CTextBuffer::InsertText(const std::string& text) {
    if (text.size() == 1 &&
        std::find(m_refusedCharacters.begin(), m_refusedCharacters.end(), text[0]) != m_refusedCharacters.end()) {
        return;
    }
    // Only what fits under the maximum length is inserted.
    const int64_t room = std::max<int64_t>(int64_t{m_maximumLength} - static_cast<int64_t>(m_text.size()), 0);
    // With a maximum of 10 and 8 characters present, "abcd" is inserted as "ab". In a full buffer
    // the part is empty, yet the steps below still run and observers are told.
    const std::string part = text.substr(0, static_cast<size_t>(std::min<int64_t>(room, static_cast<int64_t>(text.size()))));
    // A column beyond its line can give an index past the text, where std::string's insert and
    // replace would throw.
    const int32_t index = std::clamp(CursorIndex(), 0, static_cast<int32_t>(std::min<size_t>(m_text.size(), INT32_MAX)));
    // This has to be asked before the text changes, since it compares the cursor with the present
    // layout.
    const bool atEnd = IsAtTextEnd();
    const size_t at = atEnd ? m_text.size() : static_cast<size_t>(index);
    // Near the end, overwriting replaces what is there and appends the rest: "xy" at index 2 of
    // "abc" gives "abxy".
    if (m_insertMode) m_text.insert(at, part);
    else m_text.replace(at, part.size(), part);  // overwrite: the characters after the cursor are replaced
    // The cut comes before the cursor is placed, so that SetCursorFromIndex holds the index to the
    // shortened text.
    if (!m_freeFormat && m_text.size() > FixedFormatLength) m_text.resize(FixedFormatLength);
    SetCursorFromIndex(static_cast<int32_t>(std::min<size_t>(at + part.size(), INT32_MAX)));
    if (atEnd && m_singleLine) m_cursor &= 0xFFFF;
    // KeepWithinLimits tests this count, so it must be brought up to date first.
    m_lineCount = static_cast<uint16_t>(GetLastLineIndex() + 1);
    KeepWithinLimits();
    NotifyTextChanged();
}

void CTextBuffer::KeepWithinLimits() {
    // The line limit too is tested only when the height is limited and the box height is not 0.
    if (m_unlimitedHeight || m_boxHeight == 0) return;
    const int32_t lineHeight = m_font != nullptr ? m_font->GetLineHeight() : m_defaultFormat.GetUnit();
    // The quotient keeps its fraction and is compared with the line count less one: a box of 64
    // with lines of 20 gives 3.2, so four lines stay and a fifth is taken back. A line height of 0
    // or less is never divided by.
    const double linesInBox = lineHeight > 0 ? static_cast<double>(m_boxHeight) / lineHeight : m_boxHeight;
    // A cursor at (0, 0) has nothing before it to take back: the text stays as it is.
    while (m_cursor != 0 && (linesInBox < m_lineCount - 1 || (m_maximumLineCount != -1 && m_lineCount > m_maximumLineCount))) {
        // Each call also renews m_lineCount, which the loop condition reads, and tells the
        // observers, so one insertion may notify them several times.
        DeleteBackward();
    }
}

void CTextBuffer::MoveLeft() {
    // Kept to tell whether the cursor moved: at the start of the text it does not, and the
    // selected text is then not cleared.
    const uint32_t before = m_cursor;
    if (CursorColumn() > 0) {
        PlaceCursor(CursorColumn() - 1, CursorLine());
    } else {
        const bool firstLine = CursorLine() == 0;
        MoveUp();
        if (!firstLine) MoveToLineEnd();
    }
    // This must follow MoveToLineEnd, whose -1 would otherwise make the next MoveDown go to a
    // line's end.
    m_rememberedColumn = CursorColumn();
    m_selecting = false;
    if (m_cursor != before) m_selection.clear();
}

void CTextBuffer::MoveRight() {
    if (IsAtTextEnd()) return;
    // Stepping by raw index passes one real character at a time: a "\n" added inside a word costs
    // no key press of its own.
    SetCursorFromIndex(CursorIndex() + 1);
    m_rememberedColumn = CursorColumn();
    m_selecting = false;
    m_selection.clear();
}

void CTextBuffer::MoveUp() {
    const int32_t line = CursorLine();
    if (line == 0) return;
    int32_t column = CursorColumn();
    const int32_t above = GetLineLength(line - 1);
    // When the line above is shorter than this one, the cursor goes to its end whatever the
    // column: from column 2 of a ten-character line to a five-character one, it lands on 5.
    // Otherwise the column is kept.
    if (above < GetLineLength(line) || column > above) column = above;
    PlaceCursor(column, line - 1);
    m_selection.clear();
}

void CTextBuffer::MoveDown() {
    m_selection.clear();
    const int32_t line = CursorLine();
    if (line >= GetLastLineIndex()) return;
    int32_t column = CursorColumn();
    const int32_t below = GetLineLength(line + 1);
    if (below < GetLineLength(line) || column > below) column = below;
    PlaceCursor(column, line + 1);
    // After a move to a line's end, downward moves keep to the line ends: MoveToLineEnd sets the
    // -1 again each time.
    if (m_rememberedColumn == -1) MoveToLineEnd();
}

void CTextBuffer::MoveToLineEnd() {
    PlaceCursor(GetLineLength(CursorLine()), CursorLine());
    m_rememberedColumn = -1;
    m_selection.clear();
}

void CTextBuffer::MoveToLineStart() {
    PlaceCursor(0, CursorLine());
    m_selection.clear();
}

void CTextBuffer::MoveToTextStart() {
    m_cursor = 0;
    m_selection.clear();
}

void CTextBuffer::MoveToTextEnd() {
    // The line comes first, because MoveToLineEnd measures the line the cursor is on; the column
    // set here is replaced by it.
    PlaceCursor(CursorColumn(), GetLastLineIndex());
    MoveToLineEnd();
}

void CTextBuffer::MoveWordRight() {
    m_selection.clear();
    if (IsAtTextEnd()) return;
    const std::string line = GetLineText(CursorLine());
    const int32_t column = CursorColumn();
    int32_t end = static_cast<int32_t>(line.size());
    // The search starts at the cursor's own character, so a cursor on a space passes just that
    // space. In "ab cd ef", column 0 finds the space at 2 and end becomes 3.
    for (size_t i = static_cast<size_t>(std::max(column, 0)); i < line.size(); ++i) {
        if (IsWordSeparator(line[i])) {
            end = static_cast<int32_t>(i) + 1;
            break;
        }
    }
    // Holds when no separator was found and also when it is the line's last character: either way
    // the cursor goes to the next line's start, or to the end of the last line.
    if (end == static_cast<int32_t>(line.size())) {
        if (CursorLine() == GetLastLineIndex()) PlaceCursor(end, CursorLine());
        else PlaceCursor(0, CursorLine() + 1);
        return;
    }
    // The distance within the line is added to the raw index: index 10 at column 2 with end 5
    // gives 13.
    const int64_t target = int64_t{CursorIndex()} + end - column;
    if (target <= static_cast<int64_t>(m_text.size())) {
        SetCursorFromIndex(static_cast<int32_t>(target));
        m_rememberedColumn = CursorColumn();
    }
}

void CTextBuffer::MoveWordLeft() {
    m_selection.clear();
    // Each round either stops or goes up a line: at most one round per line.
    for (;;) {
        const int32_t line = CursorLine();
        const int32_t column = CursorColumn();
        if (column == 0) {
            if (line == 0) return;
            MoveUp();
            // The next round searches from the end of the line above; if that line is empty, the
            // column is 0 again and the search goes up once more.
            MoveToLineEnd();
            continue;
        }
        const std::string text = GetLineText(line);
        // A "!" just before the cursor is a stop of its own: in "hi!" the cursor goes from column
        // 3 to 2.
        if (static_cast<size_t>(column) <= text.size() && text[static_cast<size_t>(column) - 1] == '!') {
            PlaceCursor(column - 1, line);
            return;
        }
        int32_t separator = 0;
        // The character just before the cursor is left out, so that from a word's start the search
        // reaches the previous word. In "ab cd ef", column 6 skips the space at 5, finds the one
        // at 2 and lands on column 3.
        for (int32_t i = 1; i <= column - 2 && static_cast<size_t>(i) < text.size(); ++i) {
            if (IsWordSeparator(text[static_cast<size_t>(i)])) separator = i;
        }
        if (separator > 0) {
            PlaceCursor(separator + 1, line);
            return;
        }
        if (line == 0) {
            m_cursor = 0;
            return;
        }
        // The raw character before the line's start shows how the line above ended: "\n" or the
        // replaced space for a real break, a character of the word for a cut. If "abcdef" is cut
        // after "abcd", index 3 holds "d" and the search goes on above.
        const int32_t lineStart = GetIndex(line, 0);
        if (lineStart > 0 && static_cast<size_t>(lineStart) <= m_text.size() &&
            IsBreakCharacter(m_text[static_cast<size_t>(lineStart) - 1])) {
            PlaceCursor(0, line);
            return;
        }
        // The line begins inside a word that was wrapped: its start lies on the line above.
        MoveUp();
        MoveToLineEnd();
    }
}

// Positions become raw indices through the present layout, so take the range before changing the
// text or the cursor. The anchor may lie on either side: anchor 7 and cursor 3 give first 3,
// length 4.
std::pair<size_t, size_t> CTextBuffer::SelectedRange() const {
    const int32_t anchor = GetIndex(static_cast<int32_t>(m_selectionAnchor >> 16), static_cast<int32_t>(m_selectionAnchor & 0xFFFF));
    const int32_t cursor = CursorIndex();
    const size_t first = std::min(static_cast<size_t>(std::max(std::min(anchor, cursor), 0)), m_text.size());
    const size_t last = std::min(static_cast<size_t>(std::max(std::max(anchor, cursor), 0)), m_text.size());
    return {first, last - first};
}

void CTextBuffer::UpdateSelection() {
    const auto [first, length] = SelectedRange();
    m_selection = m_text.substr(first, length);
    // MoveLeft and MoveRight have just cleared the flag. Without setting it again, each further
    // step would start a new anchor and the selection could not grow.
    m_selecting = true;
}

void CTextBuffer::SelectLeft(bool) {
    // The anchor is taken before the move and only when no selection runs, so repeated steps
    // extend the same selection.
    if (!m_selecting) m_selectionAnchor = m_cursor;
    MoveLeft();
    UpdateSelection();
}

void CTextBuffer::SelectRight(bool) {
    if (!m_selecting) m_selectionAnchor = m_cursor;
    MoveRight();
    UpdateSelection();
}

void CTextBuffer::SelectToTextStart(bool) {
    if (!m_selecting) m_selectionAnchor = m_cursor;
    MoveToTextStart();
    UpdateSelection();
}

void CTextBuffer::DeleteSelection() {
    if (m_selecting) {
        // The range is worked out before the erase, which would change the layout the positions
        // refer to. The cursor is left where it was; RemoveSelectionToItsStart places it.
        const auto [first, length] = SelectedRange();
        m_text.erase(first, length);
    }
    m_selection.clear();
    m_selecting = false;
}

// With nothing selected, this leaves the clipboard empty.
void CTextBuffer::Copy() { *m_clipboard = m_selection; }

void CTextBuffer::Paste() {
    // Ends the selection without removing its characters; the clipboard's text goes in at the
    // cursor.
    m_selecting = false;
    const std::string copy = *m_clipboard;
    InsertText(copy);
}

void CTextBuffer::Cut() {
    // Unlike Copy, nothing reaches the clipboard when no selection runs.
    if (m_selecting) {
        *m_clipboard = m_selection;
        m_selection.clear();
        const auto [first, length] = SelectedRange();
        m_text.erase(first, length);
        SetCursorFromIndex(static_cast<int32_t>(std::min<size_t>(first, INT32_MAX)));
    }
    m_selecting = false;
}

void CTextBuffer::DeleteBackward() {
    if (m_selecting) {
        RemoveSelectionToItsStart();
        NotifyTextChanged();
        return;
    }
    if (m_cursor != 0) {
        const int32_t index = CursorIndex();
        if (index > 0 && static_cast<size_t>(index) <= m_text.size()) {
            m_text.erase(static_cast<size_t>(index) - 1, 1);
            // The cursor goes to the removed character's place in the new layout (a removed line break
            // joins two lines: the cursor stays at the join).
            SetCursorFromIndex(index - 1);
            m_rememberedColumn = CursorColumn();
            m_selecting = false;
        }
    }
    m_lineCount = static_cast<uint16_t>(GetLastLineIndex() + 1);
    // A cursor left below the last line is brought to the end of the text.
    if (m_lineCount < CursorLine() + 1) MoveToTextEnd();
    m_selection.clear();
    NotifyTextChanged();
}

void CTextBuffer::RemoveSelectionToItsStart() {
    // The cursor ends where the removed range began, whichever end of it the anchor was.
    const size_t first = SelectedRange().first;
    // The start of the range has to be read before this call, which erases the text and ends the
    // selection.
    DeleteSelection();
    SetCursorFromIndex(static_cast<int32_t>(std::min<size_t>(first, INT32_MAX)));
}

void CTextBuffer::DeleteForward() {
    // The cursor keeps its place in the raw text, placed again in the new layout: the shorter text may
    // wrap into fewer lines, where its former line and column would lie elsewhere or past the end (and
    // the next character typed would land at the start of the text).
    if (m_selecting) {
        RemoveSelectionToItsStart();
    } else {
        const int32_t index = CursorIndex();
        if (index >= 0 && static_cast<size_t>(index) < m_text.size()) {
            m_text.erase(static_cast<size_t>(index), 1);
            // The index is unchanged, since the character removed lay behind it; only its column
            // and line may differ. At the end of the text nothing is removed.
            SetCursorFromIndex(index);
        }
    }
    m_selection.clear();
}

void CTextBuffer::HandleKey(int32_t key, int32_t message) {
    const bool keyDown = message == static_cast<int32_t>(WINDOW_MESSAGE_KEY_DOWN);
    const bool character = message == static_cast<int32_t>(WINDOW_MESSAGE_CHAR);
    // Home and End place the cursor directly, leaving the selection and the remembered column as
    // they are.
    if (keyDown && key == VIRTUAL_KEY_HOME) {
        PlaceCursor(0, CursorLine());
        return;
    }
    if (keyDown && key == VIRTUAL_KEY_END) {
        PlaceCursor(GetCurrentLineLength(), CursorLine());
        return;
    }
    if (character) {
        // Only the low 8 bits are used, so one message inserts at most one byte.
        const char c = static_cast<char>(key & 0xFF);
        if (c == VIRTUAL_KEY_BACK) {
            if (!m_selection.empty()) DeleteForward();
            else DeleteBackward();
        } else if (c == VIRTUAL_KEY_RETURN) {
            // With text selected, Enter does nothing: no line break goes in and OnReturn is not
            // sent.
            if (m_selection.empty()) {
                // The line break goes in first, so observers hear OnTextChanged for it before
                // OnReturn.
                if (m_returnInsertsLineBreak) InsertText("\n");
                NotifyObservers([](CTextBufferObserver* observer) { observer->OnReturn(); });
            }
        } else {
            // Other control characters come this way too and are inserted unless they are among
            // the refused ones.
            InsertText(std::string(1, c));
        }
        // The key-downs below share their codes with characters (full stop and Delete): a character
        // runs none of them.
        return;
    }
    if (!keyDown) return;
    const bool shift = IsModifierDown(VIRTUAL_KEY_SHIFT);
    const bool control = IsModifierDown(VIRTUAL_KEY_CONTROL);
    // The tests below do not exclude each other: with Control and Shift both held, Left runs
    // MoveWordLeft and then SelectLeft, so their order matters. Up and Down ignore both modifiers.
    if (key == VIRTUAL_KEY_DELETE && !shift) DeleteForward();
    if (key == VIRTUAL_KEY_DOWN) MoveDown();
    if (key == VIRTUAL_KEY_UP) MoveUp();
    if (key == VIRTUAL_KEY_RIGHT && !control && !shift) MoveRight();
    if (key == VIRTUAL_KEY_LEFT && !control && !shift) MoveLeft();
    if (key == VIRTUAL_KEY_LEFT && control) MoveWordLeft();
    if (key == VIRTUAL_KEY_RIGHT && control) MoveWordRight();
    if (key == VIRTUAL_KEY_LEFT && shift) SelectLeft();
    if (key == VIRTUAL_KEY_RIGHT && shift) SelectRight();
    if (key == VIRTUAL_KEY_INSERT && control) Copy();
    if (key == VIRTUAL_KEY_INSERT && shift) Paste();
}
