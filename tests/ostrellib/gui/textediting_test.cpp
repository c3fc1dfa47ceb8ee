// The text buffer's editing with a font of 8-pixel letters in a box where eleven letters fit: the
// selection and Backspace, Enter, moves over hard and soft breaks and by words, refused characters,
// the height and line limits and the maximum length, each through the key messages an edit box passes
// on (Shift and Ctrl set as SDL reports them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "../../support/fixedfont.h"
#include "gui/textbuffer.h"
#include "platform/inputevent.h"
#include "platform/keys.h"

namespace {
uint32_t At(int32_t column, int32_t line) {
    return static_cast<uint32_t>(static_cast<uint16_t>(column)) | static_cast<uint32_t>(line) << 16;
}

class CJournalObserver final : public CTextBufferObserver {
public:
    void OnTextEvent() override { journal.push_back("event"); }
    void OnTextChanged() override { journal.push_back("changed"); }
    void OnReturn() override { journal.push_back("return"); }
    std::vector<std::string> journal;
};

class TextEditing : public testing::Test {
protected:
    TextEditing() {
        buffer.SetLimits(100, 2000);
        buffer.AddObserver(&observer);
    }
    ~TextEditing() override { SDL_SetModState(KMOD_NONE); }

    void Down(int32_t key, SDL_Keymod modifiers = KMOD_NONE) {
        SDL_SetModState(modifiers);
        buffer.HandleKey(key, WINDOW_MESSAGE_KEY_DOWN);
        SDL_SetModState(KMOD_NONE);
    }
    void Type(char c) { buffer.HandleKey(static_cast<unsigned char>(c), WINDOW_MESSAGE_CHAR); }
    // The text set, the cursor placed and the journal emptied.
    void Start(const std::string& text, uint32_t cursor) {
        buffer.SetText(text);
        buffer.SetCursor(cursor);
        observer.journal.clear();
    }

    std::string clipboard;
    CFixedFont font;
    CTextBuffer buffer{&clipboard, &font};
    CJournalObserver observer;
};
}  // namespace

TEST_F(TextEditing, SelectsLeftAndRemovesTheSelection) {
    Start("abcdefghijk", At(5, 0));
    Down(VIRTUAL_KEY_LEFT, KMOD_LSHIFT);
    Down(VIRTUAL_KEY_LEFT, KMOD_LSHIFT);
    EXPECT_TRUE(buffer.HasSelection());
    EXPECT_EQ(buffer.GetSelection(), "de");
    EXPECT_EQ(buffer.GetSelectionAnchor(), At(5, 0));
    EXPECT_EQ(buffer.GetCursor(), At(3, 0));
    Type(VIRTUAL_KEY_BACK);
    EXPECT_EQ(buffer.GetRawText(), "abcfghijk");
    EXPECT_EQ(buffer.GetCursor(), At(3, 0));
    EXPECT_FALSE(buffer.HasSelection());
    // Ctrl+Insert copies, a plain move ends the selection, Shift+Insert pastes at the cursor.
    Start("abcdef", At(4, 0));
    Down(VIRTUAL_KEY_RIGHT, KMOD_LSHIFT);
    Down(VIRTUAL_KEY_RIGHT, KMOD_LSHIFT);
    Down(VIRTUAL_KEY_INSERT, KMOD_LCTRL);
    EXPECT_EQ(clipboard, "ef");
    Down(VIRTUAL_KEY_HOME);
    Down(VIRTUAL_KEY_INSERT, KMOD_LSHIFT);
    EXPECT_EQ(buffer.GetRawText(), "efabcdef");
    EXPECT_EQ(buffer.GetCursor(), At(2, 0));
}

TEST_F(TextEditing, AnswersBackspaceAndEnter) {
    struct Case {
        const char* what;
        std::string text;
        uint32_t cursor;
        bool selectLeft;
        bool returnInsertsLineBreak;
        char typed;
        std::string after;
        std::vector<std::string> journal;
    };
    for (const Case& c : std::vector<Case>{
             {"Backspace at the start", "abc", At(0, 0), false, false, VIRTUAL_KEY_BACK, "abc", {"changed"}},
             {"Backspace", "abc", At(2, 0), false, false, VIRTUAL_KEY_BACK, "ac", {"changed"}},
             {"Enter with a selection", "abc", At(2, 0), true, true, VIRTUAL_KEY_RETURN, "abc", {}},
             {"Enter", "abc", At(1, 0), false, false, VIRTUAL_KEY_RETURN, "abc", {"return"}},
             {"Enter inserting", "abc", At(1, 0), false, true, VIRTUAL_KEY_RETURN, "a\nbc", {"changed", "return"}},
             // The characters that share their codes with Delete, Right and Insert only insert.
             {"full stop", "abc", At(1, 0), false, false, '.', "a.bc", {"changed"}},
             {"apostrophe", "abc", At(1, 0), false, false, '\'', "a'bc", {"changed"}},
             {"hyphen", "abc", At(3, 0), false, false, '-', "abc-", {"changed"}}}) {
        buffer.SetReturnInsertsLineBreak(c.returnInsertsLineBreak);
        Start(c.text, c.cursor);
        if (c.selectLeft) buffer.SelectLeft();
        observer.journal.clear();
        Type(c.typed);
        EXPECT_EQ(buffer.GetRawText(), c.after) << c.what;
        EXPECT_EQ(observer.journal, c.journal) << c.what;
    }
}

TEST_F(TextEditing, MovesOverBreaksAndWords) {
    struct Step {
        void (CTextBuffer::*move)();
        uint32_t cursor;
    };
    struct Case {
        const char* what;
        std::string text;
        uint32_t start;
        std::vector<Step> steps;
    };
    using B = CTextBuffer;
    for (const Case& c : std::vector<Case>{
             {"right over a hard break", "ab\ncd", At(2, 0), {{&B::MoveRight, At(0, 1)}, {&B::MoveRight, At(1, 1)}}},
             {"left over a hard break", "ab\ncd", At(0, 1), {{&B::MoveLeft, At(2, 0)}}},
             {"right at the end", "ab", At(2, 0), {{&B::MoveRight, At(2, 0)}}},
             {"down onto a shorter line", "abcdef\nab\nabcd", At(5, 0), {{&B::MoveDown, At(2, 1)}, {&B::MoveDown, At(2, 2)}}},
             {"down after the line's end", "abcdef\nab\nabcd", At(1, 0),
              {{&B::MoveToLineEnd, At(6, 0)}, {&B::MoveDown, At(2, 1)}, {&B::MoveDown, At(4, 2)}, {&B::MoveDown, At(4, 2)}}},
             {"up onto a shorter line", "ab\nabcdef", At(1, 1), {{&B::MoveUp, At(2, 0)}, {&B::MoveUp, At(2, 0)}}},
             {"words right", "ab cd!efgh", At(0, 0),
              {{&B::MoveWordRight, At(3, 0)}, {&B::MoveWordRight, At(6, 0)}, {&B::MoveWordRight, At(10, 0)}}},
             {"words left", "ab cd!efgh", At(10, 0),
              {{&B::MoveWordLeft, At(6, 0)}, {&B::MoveWordLeft, At(5, 0)}, {&B::MoveWordLeft, At(3, 0)},
               {&B::MoveWordLeft, At(0, 0)}}},
             // The second line begins inside the wrapped word: its start is on the first.
             {"word left over a soft break", "abcdefghijklmnop", At(2, 1), {{&B::MoveWordLeft, At(0, 0)}}},
             {"word left to a hard break", "ab\ncd", At(1, 1), {{&B::MoveWordLeft, At(0, 1)}, {&B::MoveWordLeft, At(0, 0)}}},
             {"word right to the next line", "ab\ncd", At(1, 0), {{&B::MoveWordRight, At(0, 1)}}}}) {
        Start(c.text, c.start);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            (buffer.*c.steps[i].move)();
            EXPECT_EQ(buffer.GetCursor(), c.steps[i].cursor) << c.what << ", step " << i;
        }
    }
}

TEST_F(TextEditing, RefusesCharactersTypedAlone) {
    buffer.AddRefusedCharacter('#');
    Start("ab", At(2, 0));
    Type('#');
    EXPECT_EQ(buffer.GetRawText(), "ab");
    EXPECT_THAT(observer.journal, testing::IsEmpty());
    clipboard = "#1";
    Down(VIRTUAL_KEY_INSERT, KMOD_LSHIFT);
    EXPECT_EQ(buffer.GetRawText(), "ab#1");
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed"}));
}

// Delete keeps the cursor's place in the raw text when the shorter text wraps into other lines: the
// next character goes where the removed one was, never to the start of the text.
TEST_F(TextEditing, DeletesForwardAndTypesInPlace) {
    struct Case {
        const char* what;
        const char* text;
        uint32_t start;
        SDL_Keymod shift;
        const char* typed;
        uint32_t cursor;
    };
    for (const Case& c : std::initializer_list<Case>{
             // "aaaa\nbbbbbb." joins to one line, the cursor's line gone (the "!" wraps it again).
             {"the last line gone", "aaaa bbbbbb.", At(6, 1), KMOD_NONE, "aaaa bbbbbb!", At(7, 1)},
             // "aa\nbbbbbbbbb\ncc" becomes "aa bbbbbbbb\ncc": the cursor's word moves up a line.
             {"its word moved up", "aa bbbbbbbbb cc", At(1, 1), KMOD_NONE, "aa b!bbbbbbb cc", At(5, 0)},
             // A selection made rightwards from the start of the last line, then removed.
             {"a selection", "aaaa bbbbbb.", At(0, 1), KMOD_LSHIFT, "aaaa !bbbbb.", At(6, 0)},
         }) {
        Start(c.text, c.start);
        if (c.shift != KMOD_NONE) Down(VIRTUAL_KEY_RIGHT, c.shift);
        Down(VIRTUAL_KEY_DELETE);
        Type('!');
        EXPECT_EQ(buffer.GetRawText(), c.typed) << c.what;
        EXPECT_EQ(buffer.GetCursor(), c.cursor) << c.what;
    }
}

// Unlimited height off: the characters before the cursor are taken back until the lines fit.
TEST_F(TextEditing, KeepsTheTextWithinTheLimits) {
    buffer.SetHeightUnlimited(false);
    buffer.SetLimits(100, 32);  // 32 / 16: three lines
    Start("a\nb\nc", At(1, 2));
    EXPECT_EQ(buffer.GetLineCount(), 3);
    buffer.InsertText("\nd");
    EXPECT_EQ(buffer.GetRawText(), "a\nb\nc");
    EXPECT_EQ(buffer.GetLineCount(), 3);

    buffer.SetLimits(100, 2000);
    buffer.SetMaximumLineCount(1);
    buffer.SetText("alpha beta gamma");
    EXPECT_EQ(buffer.GetLineCount(), 1);
    EXPECT_EQ(buffer.GetRawText(), "alpha beta ");
    // A cursor at the start has nothing before it to take back: the text stays and the insertion ends.
    buffer.SetMaximumLineCount(0);
    buffer.SetText("");
    EXPECT_EQ(buffer.GetRawText(), "");
}

// Only what fits under the maximum length goes in: a paste that starts below it never ends above it.
TEST_F(TextEditing, InsertsOnlyWhatFits) {
    buffer.SetMaximumLength(250);
    buffer.SetSingleLine(true);
    struct Case {
        size_t before;
        size_t pasted;
        size_t after;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 300, 250}, {240, 20, 250}, {250, 1, 250}, {10, 5, 15}}) {
        Start(std::string(c.before, 'a'), 0);
        buffer.MoveToTextEnd();
        clipboard = std::string(c.pasted, 'x');
        buffer.Paste();
        EXPECT_EQ(buffer.GetRawText().size(), c.after) << c.before << " + " << c.pasted;
        EXPECT_EQ(buffer.GetCursor(), At(static_cast<int32_t>(c.after), 0)) << c.before << " + " << c.pasted;
    }
}
