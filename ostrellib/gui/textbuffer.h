// The engine's text buffer behind edit boxes, chat views and wrapped texts: a raw text, laid out into
// lines that fit a box of a pixel width with a font (word wrapping), with a cursor and a selection kept
// as (column, line) of the laid-out text, and observers that hear of every change.
//
// The layout of the raw text is kept until the text, the box width or the single-line flag change;
// the line count and the cursor's pixel position are kept too. A buffer without a font (the chat's) breaks lines at "\n" only.
// The editing side (textbufferediting.cpp): insertion at the cursor under the limits, cursor moves by
// characters, lines and words, the selection, the clipboard of the GUI, deletion, and HandleKey, which
// turns one key message of an edit box into these operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/observable.h"

class CFont;

class CTextBufferObserver {
public:
    virtual ~CTextBufferObserver() = default;
    // Never called by the buffer; the observers give it their own meaning.
    virtual void OnTextEvent() = 0;
    // The text changed.
    virtual void OnTextChanged() = 0;
    // Enter was pressed in the buffer.
    virtual void OnReturn() = 0;
};

// The fixed format of a buffer: 16 pixels a character. The buffer uses its unit as 16 pixels (extent,
// scroll offset) and as 16 characters.
class CDefaultTextFormat {
public:
    virtual ~CDefaultTextFormat() = default;
    virtual const char* GetName() const { return "Mock GUI Fixed 16x16 Default Format"; }
    virtual int32_t GetUnit() const { return 16; }
    virtual int32_t GetWidth(const std::string& text) const { return 16 * static_cast<int32_t>(text.size()); }
};

// One laid-out line: its text, ending in its "\n" (all lines but the last have one), and whether the
// layout added that "\n" inside a word, so that it is not in the raw text.
struct STextLine {
    std::string text;
    bool softBreak = false;
    bool operator==(const STextLine&) const = default;
};

class CTextBufferClassObservable;

class CTextBuffer : public CObservable<CTextBufferObserver, CTextBufferClassObservable> {
public:
    static constexpr int32_t DEFAULT_MAXIMUM_LENGTH = 1000000;

    // clipboard: the string shared by the buffers of one GUI (not owned); font: measures the text (not
    // owned).
    CTextBuffer(std::string* clipboard, CFont* font);
    // A buffer without a font (the chat's): its lines break at "\n" only.
    CTextBuffer();
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    virtual uint16_t GetLineCount() const { return m_lineCount; }
    // The length of the cursor's laid-out line.
    virtual int32_t GetCurrentLineLength() const;
    virtual bool IsInsertMode() const { return m_insertMode; }
    virtual bool IsFreeFormat() const { return m_freeFormat; }
    virtual bool IsHeightUnlimited() const { return m_unlimitedHeight; }
    virtual bool IsSingleLine() const { return m_singleLine; }
    // Column in the low half, line in the high half.
    virtual uint32_t GetCursor() const { return m_cursor; }
    // The cursor's pixel position relative to the first line; computed once per cursor.
    virtual uint32_t GetCursorPosition();
    virtual uint32_t GetBoxSize() const;
    virtual void SetBoxSize(uint32_t size);
    // In units of the default format: the laid-out text's size and the offset that keeps the cursor seen.
    virtual uint32_t GetExtent() const;
    virtual uint32_t GetScrollOffset() const;
    // Empties the text, the cursor and the selection, then inserts the new one.
    virtual void SetText(const std::string& text);
    // The raw character at the position; 0 past the text.
    virtual char GetCharAt(uint32_t position) const;
    // Stored unchecked.
    virtual void SetCursor(uint32_t cursor) { m_cursor = cursor; }
    virtual std::string GetRawText() const { return m_text; }
    // Inserts at the cursor as much of the text as the maximum length leaves room for, and the cursor
    // follows; a refused character typed alone is dropped without a word. With the height limited, the
    // characters before the cursor are taken back until the lines fit the box and the line limit. Every
    // observer hears OnTextChanged (not for a refused character).
    virtual void InsertText(const std::string& text);
    virtual const CDefaultTextFormat& GetDefaultFormat() const { return m_defaultFormat; }
    // The laid-out text: the raw text with its wrapping "\n"s.
    virtual std::string GetText() const;
    // The last n laid-out lines, joined; all of them when there are fewer.
    virtual std::string GetLastLines(int32_t count) const;
    // Lines first to last - 1, joined; the range is held within the lines.
    virtual std::string GetLines(int32_t first, int32_t last) const;
    virtual void SetInsertMode(bool insertMode) { m_insertMode = insertMode; }
    virtual void SetFreeFormat(bool freeFormat) { m_freeFormat = freeFormat; }
    virtual void SetHeightUnlimited(bool unlimited) { m_unlimitedHeight = unlimited; }
    virtual void SetSingleLine(bool singleLine) { m_singleLine = singleLine; }
    virtual bool HasSelection() const { return m_selecting; }
    virtual std::string GetSelection() const { return m_selection; }
    // The lines of the text under the box width, the font and the single-line flag. Every line takes at
    // least one character, however narrow the box.
    virtual std::vector<STextLine> LayOut(const std::string& text) const;
    virtual void SetLimits(int32_t width, int32_t height);

    void SetMaximumLength(int32_t length) { m_maximumLength = length; }
    int32_t GetMaximumLength() const { return m_maximumLength; }
    // The state the editing operations keep: whether Enter inserts "\n", the line limit (-1 none), the
    // column kept for vertical moves (-1 the line's end), the selection's anchor, the clipboard and the
    // characters refused when typed alone.
    bool GetReturnInsertsLineBreak() const { return m_returnInsertsLineBreak; }
    int32_t GetMaximumLineCount() const { return m_maximumLineCount; }
    int32_t GetRememberedColumn() const { return m_rememberedColumn; }
    uint32_t GetSelectionAnchor() const { return m_selectionAnchor; }
    std::string* GetClipboard() const { return m_clipboard; }
    const std::vector<char>& GetRefusedCharacters() const { return m_refusedCharacters; }

    // ---- Editing (textbufferediting.cpp)
    // Appended to the characters refused when typed alone (a paste that holds them is taken).
    void AddRefusedCharacter(char c) { m_refusedCharacters.push_back(c); }
    void SetReturnInsertsLineBreak(bool inserts) { m_returnInsertsLineBreak = inserts; }
    void SetMaximumLineCount(int32_t count) { m_maximumLineCount = count; }
    // Cursor moves; each ends the selection (MoveUp, MoveDown and the line and text moves keep the
    // selecting flag as it is).
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void MoveToLineStart();
    void MoveToLineEnd();
    void MoveToTextStart();
    void MoveToTextEnd();
    // Words end at a space or "!".
    void MoveWordLeft();
    void MoveWordRight();
    // The move, with the selection running from the anchor (set when no selection runs) to the cursor.
    void SelectLeft(bool = false);
    void SelectRight(bool = false);
    void SelectToTextStart(bool = false);
    // Removes the selected characters without moving the cursor; the selection ends.
    void DeleteSelection();
    void Copy();
    void Cut();
    void Paste();
    // Backspace: the selection, or the character before the cursor; observers hear of it either way.
    void DeleteBackward();
    // Delete: the selection, or the character at the cursor, which keeps its place in the raw text;
    // observers are not told.
    void DeleteForward();
    // One key message: a key-down (256) of a navigation or editing key, or a character (258).
    void HandleKey(int32_t key, int32_t message);

    // ---- Position helpers
    // The raw index of (line, column); 0 for a line past the last.
    int32_t GetIndex(int32_t line, int32_t column) const;
    // The cursor at the laid-out position of the raw index.
    void SetCursorFromIndex(int32_t index);
    // Laid-out line n without its "\n".
    std::string GetLineText(int32_t line) const;
    int32_t GetLineLength(int32_t line) const;
    // The number of "\n" in the laid-out text.
    int32_t GetLastLineIndex() const;
    // The smallest prefix length whose width reaches the available width.
    int32_t CountFittingCharacters(const std::string& text) const;
    // The space at which a text is broken before the prefix length: from the first space on, each next
    // space below the limit.
    static size_t FindBreakBefore(const std::string& text, size_t limit);

    // The pixels of a line available to text: the box width less the font's reserve.
    int32_t GetAvailableWidth() const;
    CFont* GetFont() const { return m_font; }

private:
    // The cursor's column and line.
    int32_t CursorColumn() const { return static_cast<int32_t>(m_cursor & 0xFFFF); }
    int32_t CursorLine() const { return static_cast<int32_t>(m_cursor >> 16); }
    void PlaceCursor(int32_t column, int32_t line);
    int32_t CursorIndex() const { return GetIndex(CursorLine(), CursorColumn()); }
    bool IsAtTextEnd() const;
    // Removes the selection and places the cursor at the start of the removed range in the new layout.
    void RemoveSelectionToItsStart();
    // The raw text between the anchor and the cursor: first index and length.
    std::pair<size_t, size_t> SelectedRange() const;
    void UpdateSelection();
    // Takes characters back before the cursor until the lines fit the box height and the line limit.
    void KeepWithinLimits();
    void NotifyTextChanged();
    // The layout of the raw text (LayOut), made again only when the text, the available width or the
    // single-line flag changed since.
    const std::vector<STextLine>& Lines() const;
    // The widest line of the text by the font.
    int32_t Width(const std::string& text) const;
    static std::string Join(const std::vector<STextLine>& lines, size_t first, size_t last);

    bool m_returnInsertsLineBreak = false;
    bool m_freeFormat = true;
    bool m_unlimitedHeight = true;
    bool m_singleLine = false;
    int32_t m_maximumLineCount = -1;
    int32_t m_maximumLength = DEFAULT_MAXIMUM_LENGTH;
    std::string m_text;
    int32_t m_rememberedColumn = 0;
    uint32_t m_cursor = 0;
    CDefaultTextFormat m_defaultFormat;
    uint16_t m_lineCount = 1;
    uint16_t m_boxWidth = 256;
    uint16_t m_boxHeight = 64;
    bool m_insertMode = true;
    std::string m_selection;
    bool m_selecting = false;
    uint32_t m_selectionAnchor = 0;
    std::string m_ownClipboard;
    std::string* m_clipboard;
    CFont* m_font;
    uint32_t m_cachedPosition = 0;
    uint32_t m_cachedCursor = 0;
    bool m_positionCached = false;
    std::vector<char> m_refusedCharacters;
    // The kept layout and what it was made of.
    mutable std::vector<STextLine> m_lines;
    mutable std::string m_linesText;
    mutable int32_t m_linesWidth = 0;
    mutable bool m_linesSingleLine = false;
    mutable bool m_linesKept = false;
};
