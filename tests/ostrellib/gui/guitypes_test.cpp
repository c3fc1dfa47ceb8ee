// .gui files read into the GUI: orientation names, the tooltip rules, localised captions, inheritance
// along parents (what each type takes, chains that loop, long chains), text blocks with their position
// rule and their own errors, and the sample world's files read and resolved without an error line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "file/memorybuffer.h"
#include "gui/buttontype.h"
#include "gui/editboxtype.h"
#include "gui/instanttextboxtype.h"
#include "gui/listboxtype.h"
#include "gui/textboxtype.h"
#include "guitestsupport.h"
#include "text/textdatabase.h"

namespace {
// Feeds .gui source held in strings to the fixture's GUI. A test loads its texts first if its
// types name text keys, then calls Read, which also resolves the parents, and only then looks at
// the results through Type.
class GuiTypes : public GuiTest {
protected:
    // The text database that LoadTexts installs is not owned by the fixture object, so it is taken
    // out here; otherwise the next test would still find this one's keys. This also runs when an
    // ASSERT ends a test early.
    ~GuiTypes() override { SetTextDatabase(nullptr); }
    // Reads the types of the text into the GUI and resolves them; true without an error.
    bool Read(const std::string& types) {
        // The types are wrapped in the guitypes block, so a test writes the bare entries.
        // Resolving runs even after a failed read, so a test that expects errors can still check
        // the types that got through.
        const bool ok = ReadText(*gui, "guitypes = { " + types + " }");
        gui->ResolveTypes();
        return ok;
    }
    // Finds a type by name and checks its class. A missing name or another class is recorded as a
    // failure, and a default-made T is returned in its place, so the caller's chained getters
    // never go through a null pointer.
    template <class T>
    const T& Type(const std::string& name) {
        const auto* type = dynamic_cast<const T*>(gui->GetType(name));
        EXPECT_NE(type, nullptr) << name;
        static const T none;
        return type != nullptr ? *type : none;
    }
    // Takes rows of the form key;text;x, each ended by a line break. Must run before Read when
    // captions are to be found.
    static void LoadTexts(const std::string& rows) {
        CMemoryBuffer buffer(rows.data(), rows.size());
        InitTextDatabase(buffer, 1);
    }
};
}  // namespace

TEST(GuiOrientation, TakesExactNamesOnly) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // A name that is not known gives 0, the same number as UPPER_LEFT, so a caller cannot tell the
    // two apart. Case and spelling count: "center" and "CENTRE" both end up as 0, not 4.
    for (const Case& c : std::initializer_list<Case>{{"UPPER_LEFT", 0}, {"UPPER_RIGHT", 1}, {"LOWER_LEFT", 2},
                                                     {"LOWER_RIGHT", 3}, {"CENTER", 4}, {"CENTER_UP", 5},
                                                     {"CENTER_DOWN", 6}, {"center", 0}, {"", 0}, {"CENTRE", 0}}) {
        EXPECT_EQ(ParseOrientation(c.text), c.number) << c.text;
    }
}

TEST_F(GuiTypes, ReadButtonTooltipsAndCaptions) {
    LoadTexts("GUI_OK;OK;x\nSTAR;*;x\n");
    // The read must succeed although "placed" holds a key no button knows, with blocks nested in
    // it: such a key is skipped with its whole block, and the format after it is still read.
    ASSERT_TRUE(Read(R"(
        guiButtonType = { name = "none" tooltip = "NOTOOLTIP" buttonText = "" }
        guiButtonType = { name = "empty" tooltip = "" buttonText = "STAR" }
        guiButtonType = { name = "boxed" tooltip = "tipBox" buttonText = "GUI_OK" orientation = "center" }
        guiButtonType = { name = "placed" orientation = "CENTER_UP" unknownKey = { a = { b = 1 } } format = right })"));
    struct Case {
        const char* name;
        bool tooltipBox;
        const char* caption;
    };
    // Both "NOTOOLTIP" and an empty name mean no tooltip box. The caption of "empty" is the text
    // of STAR, a lone "*", which comes out as an empty caption; GUI_OK comes out as its text "OK".
    for (const Case& c : std::initializer_list<Case>{{"none", false, ""}, {"empty", false, ""}, {"boxed", true, "OK"}}) {
        const CButtonType& type = Type<CButtonType>(c.name);
        EXPECT_EQ(type.HasTooltipBox(), c.tooltipBox) << c.name;
        EXPECT_EQ(type.GetButtonText(), c.caption) << c.name;
        // Without a parent the tooltip texts stay empty.
        EXPECT_EQ(type.GetTooltipTextKey(), "") << c.name;
    }
    EXPECT_EQ(Type<CButtonType>("boxed").GetOrientation(), 0);
    // "boxed" gives no format, so this is the default of a button.
    EXPECT_EQ(Type<CButtonType>("boxed").GetFormat(), FORMAT_CENTRE);
    EXPECT_EQ(Type<CButtonType>("placed").GetOrientation(), 5);
    EXPECT_EQ(Type<CButtonType>("placed").GetFormat(), FORMAT_RIGHT);
    // Only the empty caption was not looked up: no key "" was warned about.
    EXPECT_FALSE(GetTextDatabase().HasKey(""));
}

TEST_F(GuiTypes, InheritAlongTheirParents) {
    // The entries cover a plain parent, a loop of two (A and B), a chain that runs into a loop it
    // is not part of (X to Y to Z and back to Y), a parent that does not exist, and a list box
    // with a size given only in part.
    ASSERT_TRUE(Read(R"(
        guiButtonType = { name = "base" position = { x = 5 y = 6 } tooltipText = "base tip" quadTextureSprite = "quad" }
        guiButtonType = { name = "child" parent = "base" }
        guiButtonType = { name = "A" parent = "B" tooltipText = "a" }
        guiButtonType = { name = "B" parent = "A" delayedTooltipText = "b" }
        guiButtonType = { name = "X" parent = "Y" }
        guiButtonType = { name = "Y" parent = "Z" }
        guiButtonType = { name = "Z" parent = "Y" quadTextureSprite = "z" }
        guiButtonType = { name = "orphan" parent = "nobody" }
        listBoxType = { name = "bigList" size = { x = 200 y = 300 } position = { x = 7 y = 8 } background = "back" }
        listBoxType = { name = "thinList" parent = "bigList" size = { x = 0 y = 40 } spacing = 3 })"));
    struct Case {
        const char* name;
        const char* quad;
        const char* tooltipText;
        const char* delayed;
    };
    // A value is taken from the nearest type along the chain that has one, and a tooltip text
    // found nowhere gets its default. So A takes "b" from B while B takes "a" from A, and X gets
    // "z" through Y from Z. "orphan" gets the defaults because it names a parent, even one that
    // does not exist; "base" names none, so its delayed text stays empty.
    for (const Case& c : std::initializer_list<Case>{
             {"child", "quad", "base tip", DefaultDelayedTooltipText},
             {"A", "", "a", "b"},
             {"B", "", "a", "b"},
             {"X", "z", DefaultTooltipText, DefaultDelayedTooltipText},
             {"orphan", "", DefaultTooltipText, DefaultDelayedTooltipText},
             {"base", "quad", "base tip", ""}}) {
        const CButtonType& type = Type<CButtonType>(c.name);
        EXPECT_EQ(type.GetQuadTextureSprite(), c.quad) << c.name;
        EXPECT_EQ(type.GetTooltipTextKey(), c.tooltipText) << c.name;
        EXPECT_EQ(type.GetDelayedTooltipTextKey(), c.delayed) << c.name;
    }
    // A button never takes its position; a list box does.
    EXPECT_EQ(Type<CButtonType>("child").GetPosition(), (SPoint{0, 0}));
    const CListBoxType& thin = Type<CListBoxType>("thinList");
    // A size with x = 0 counts as not given and is replaced as a whole: the child's own y = 40 is
    // lost and 200 by 300 comes from the parent. The spacing of 3 is the child's own and stays.
    EXPECT_EQ(thin.GetSize(), (SPoint{200, 300}));
    EXPECT_EQ(thin.GetPosition(), (SPoint{7, 8}));
    EXPECT_EQ(thin.GetBackground(), "back");
    EXPECT_EQ(thin.GetSpacing(), 3);
}

// Names are compared without regard to case: "Twin" and "twin" are the same name, and a lookup of
// "TWIN" finds the later one.
TEST_F(GuiTypes, LetALaterTypeOfANameHideTheEarlierWithinAFile) {
    struct Case {
        const char* types;  // button types named by the case and by the other names, in file order
        const char* name;
        const char* shortcut;  // of the type found
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"(guiButtonType = { name = "dup" shortcut = "1" } guiButtonType = { name = "dup" shortcut = "2" })", "dup", "2"},
             {R"(guiButtonType = { name = "dup" shortcut = "1" } guiButtonType = { name = "dup" shortcut = "2" }
                 guiButtonType = { name = "dup" shortcut = "3" })", "dup", "3"},
             {R"(guiButtonType = { name = "Twin" shortcut = "1" } guiButtonType = { name = "b" }
                 guiButtonType = { name = "twin" shortcut = "2" })", "TWIN", "2"}}) {
        // Every case starts with an empty GUI, so no type of the case before can answer the
        // lookup.
        gui = std::make_unique<CGui>(*graphics, nullptr);
        ASSERT_TRUE(Read(c.types)) << c.types;
        EXPECT_EQ(Type<CButtonType>(c.name).GetShortcut(), c.shortcut) << c.types;
    }
    // A later file's type of the name hides the earlier file's too.
    ASSERT_TRUE(Read(R"(guiButtonType = { name = "dup" shortcut = "4" })"));
    EXPECT_EQ(Type<CButtonType>("dup").GetShortcut(), "4");
}

TEST_F(GuiTypes, KeepTextBlocksWithTheirPositionRule) {
    // The read reports failure, yet the type is kept with its good blocks: an error costs only the
    // part it is in. The block with size = 5 is dropped, and the one after it is still read.
    ASSERT_FALSE(Read(R"(
        textBoxType = { name = "boxes" format = "centre" orientation = "CENTER"
            maxWidth = { }
            textblock = { size = { x = 100 y = 20 } position = { x = 10 y = 5 } format = centre text = "one" }
            textblock = { position = { x = 10 y = 5 } size = { x = 100 y = 20 } format = center }
            textblock = { size = 5 text = "bad" }
            textblock = { text = "last" format = right } })"));
    const CTextBoxType& type = Type<CTextBoxType>("boxes");
    // The format "centre" in quotes is not taken, so the box keeps its default, left; the same
    // word without quotes works in the first text block. The orientation, in contrast, is read
    // from a quoted name.
    EXPECT_EQ(type.GetFormat(), FORMAT_LEFT);
    EXPECT_EQ(type.GetOrientation(), 4);
    ASSERT_EQ(type.GetTextBlocks().size(), 3u);
    struct Case {
        SPoint position, size;
        int32_t alignment;
        const char* text;
    };
    // A position shrinks a size that was read before it: 100 - 10 = 90 and 20 - 5 = 15. In the
    // second block the position comes first, so the size stays 100 by 20. The order of the keys in
    // a block therefore matters. The second block also shows that the spelling "center" is not a
    // format and leaves it at left.
    const Case cases[] = {{{10, 5}, {90, 15}, FORMAT_CENTRE, "one"},
                          {{10, 5}, {100, 20}, FORMAT_LEFT, ""},
                          {{0, 0}, {0, 0}, FORMAT_RIGHT, "last"}};
    for (size_t i = 0; i < 3; ++i) {
        const CTextBlock& block = type.GetTextBlocks()[i];
        EXPECT_EQ(block.GetPosition(), cases[i].position) << i;
        EXPECT_EQ(block.GetSize(), cases[i].size) << i;
        EXPECT_EQ(block.GetAlignment(), cases[i].alignment) << i;
        EXPECT_EQ(block.GetText(), cases[i].text) << i;
    }
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Malformed"));
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "Error reading textblock in file "));
}

TEST_F(GuiTypes, ReadTheSampleWorldsFiles) {
    std::string texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/localisation")) {
        if (entry.path().extension() == ".csv") texts += ReadTestFile(entry.path().string());
    }
    LoadTexts(texts);
    // Drops what loading the texts may have logged, so the checks for an empty log below speak of
    // the .gui files alone.
    log.Clear();
    int files = 0;
    // A directory is listed in no fixed order, so a type may be read before its parent in another
    // file. That is why the types are resolved once, after the last file.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/interface")) {
        if (entry.path().extension() != ".gui") continue;
        // The game's dialog types are the game's GUI's keyword; the application's suite reads that file.
        if (entry.path().filename() == "dialog.gui") continue;
        EXPECT_TRUE(ReadText(*gui, ReadTestFile(entry.path().string()))) << entry.path();
        ++files;
    }
    // Without a file read, the checks for an empty log would pass without having tested anything.
    EXPECT_GT(files, 0);
    gui->ResolveTypes();
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), testing::IsEmpty());
    EXPECT_THAT(log.Lines(LOG_TEXT_WARNINGS), testing::IsEmpty());

    const CButtonType& ok = Type<CButtonType>("okButton");
    EXPECT_EQ(ok.GetButtonText(), "OK");
    EXPECT_EQ(ok.GetQuadTextureSprite(), "button");
    EXPECT_EQ(ok.GetTooltipTextKey(), "GUI_BUTTON_TIP");
    EXPECT_EQ(ok.GetOrientation(), 6);
    // Every button type can be drawn, shows its tooltip in "ToolTip" if anywhere, and its tooltip keys
    // are texts.
    int buttons = 0;
    gui->GetTypes().GetMap().ForEach([&buttons](CGuiType* type) {
        const auto* button = dynamic_cast<const CButtonType*>(type);
        // Leaves only this call of the lambda: types of other classes are passed over and the walk
        // goes on.
        if (button == nullptr) return;
        ++buttons;
        // A sprite or a font is enough, since a button may consist of its caption alone.
        EXPECT_TRUE(!button->GetQuadTextureSprite().empty() || !button->GetButtonFont().empty()) << type->GetName();
        EXPECT_THAT(button->GetTooltip(), testing::AnyOf("", "NOTOOLTIP", "ToolTip")) << type->GetName();
        for (const std::string& key : {button->GetTooltipTextKey(), button->GetDelayedTooltipTextKey()}) {
            // An empty key is allowed, as a button without a parent gets no default text.
            EXPECT_TRUE(key.empty() || GetTextDatabase().HasKey(key)) << type->GetName() << " " << key;
        }
    });
    EXPECT_GT(buttons, 0);
    // The box named by the buttons' tooltips must itself exist, and as a text box type.
    for (const char* box : {"ToolTip", "defaultTextBox"}) EXPECT_NE(dynamic_cast<const CTextBoxType*>(gui->GetType(box)), nullptr) << box;
    EXPECT_EQ(Type<CListBoxType>("provinceList").GetSize(), (SPoint{240, 320}));
    EXPECT_EQ(Type<CTextBoxType>("defaultTextBox").GetMaxWidth(), 300);
    EXPECT_EQ(Type<CInstantTextBoxType>("fpsText").GetOrientation(), 1);
    EXPECT_EQ(Type<CEditBoxType>("nameEdit").GetText(), "Enter a name");

    // A type that a later part of the engine reads is reported once, block and all.
    log.Clear();
    EXPECT_FALSE(ReadText(*gui, "guitypes = { threeDguiType = { name = \"w\" guiButtonType = { name = \"inner\" } } }"));
    // More than one line would mean that the reader went on into the block and stumbled over its
    // contents; finding "inner" would mean that it took the nested button for a type of its own.
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR).size(), 1u);
    EXPECT_EQ(gui->GetType("inner"), nullptr);
}

TEST_F(GuiTypes, ResolveLongChainsWithoutWalkingEachToItsEnd) {
    // Each type walking its whole chain would take minutes here; chains of any length end.
    constexpr int length = 5000;
    std::string types;
    for (int i = 0; i < length; ++i) {
        // The last index wraps to 0, which closes the "a" loop: a4999 has a0 as its parent. The
        // "c" chain uses this name only while i + 1 < length, so c4999 gets the values instead of
        // a parent.
        const std::string next = std::to_string(i + 1 < length ? i + 1 : 0);
        // "a": a loop that gives no sprite and no tooltip anywhere.
        types += "guiButtonType = { name = \"a" + std::to_string(i) + "\" parent = \"a" + next + "\" }\n";
        // "c": a chain whose far end gives the sprite and the tooltip text.
        const std::string end = "quadTextureSprite = \"root\" tooltipText = \"TIP\"";
        types += "guiButtonType = { name = \"c" + std::to_string(i) + "\" " +
                 (i + 1 < length ? "parent = \"c" + next + "\"" : end) + " }\n";
    }
    ASSERT_TRUE(Read(types));
    struct Case {
        const char* name;
        const char* sprite;
        const char* tooltipText;
        const char* delayedTooltipText;
    };
    const char* const delayed = DefaultDelayedTooltipText;
    // The start, the middle and the end of each chain are sampled, so a result that depends on
    // where resolving begins would show. A loop without any values still ends with the tooltip
    // defaults, but there is no default for a sprite.
    for (const Case& c : std::initializer_list<Case>{{"a0", "", DefaultTooltipText, delayed},
                                                     {"a2500", "", DefaultTooltipText, delayed},
                                                     {"a4999", "", DefaultTooltipText, delayed},
                                                     {"c0", "root", "TIP", delayed},
                                                     {"c2500", "root", "TIP", delayed},
                                                     // The far end has no parent: no default.
                                                     {"c4999", "root", "TIP", ""}}) {
        const CButtonType& type = Type<CButtonType>(c.name);
        EXPECT_EQ(type.GetQuadTextureSprite(), c.sprite) << c.name;
        EXPECT_EQ(type.GetTooltipTextKey(), c.tooltipText) << c.name;
        EXPECT_EQ(type.GetDelayedTooltipTextKey(), c.delayedTooltipText) << c.name;
    }
}
