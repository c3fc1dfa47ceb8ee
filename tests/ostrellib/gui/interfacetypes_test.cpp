// The interface types read from the fixtures' .gui files: where a chain of parents ends and which
// defaults it fills (a second resolve changing nothing), the values as the blocks give them (localised
// texts and who asked for a missing key, the later of two keys, 16-bit widths, format defaults, text
// blocks beside errors), and the values each maker hands its widget.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/pathresolver.h"
#include "graphics/instanttextobject.h"
#include "gui/3dbuttontype.h"
#include "gui/buttontype.h"
#include "gui/editbox.h"
#include "gui/editboxtype.h"
#include "gui/grouptype.h"
#include "gui/instanttextboxtype.h"
#include "gui/scrollbartype.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textbuffer.h"
#include "gui/tooltipbutton.h"
#include "guitestsupport.h"
#include "text/textdatabase.h"

namespace {
std::string FixturePath(const std::string& name) { return std::string(OSTREL_FIXTURES) + "/gui/" + name; }

class InterfaceTypes : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const std::string rows = "GUI_OK;OK;x\nSTAR_TEXT;*;x\n";
        CMemoryBuffer buffer(rows.data(), rows.size());
        InitTextDatabase(buffer, 1);
    }
    ~InterfaceTypes() override { SetTextDatabase(nullptr); }
    // Reads the fixture from the disc, as the application reads the interface files; true without an
    // error.
    bool ReadFixture(const std::string& name) {
        CReader reader(new CTextLexer(new CBufferedDiscFile(CProgramPath(FixturePath(name)), false)), "UNNAMED_SESSION");
        CallRead(*gui, reader);
        return reader.IsOk();
    }
    const CGuiType& Type(const std::string& name) {
        const CGuiType* type = gui->GetType(name);
        EXPECT_NE(type, nullptr) << name;
        static const CButtonType none;
        return type != nullptr ? *type : none;
    }
    template <class T>
    const T& TypeOf(const std::string& name) {
        const auto* type = dynamic_cast<const T*>(&Type(name));
        EXPECT_NE(type, nullptr) << name;
        static const T none;
        return type != nullptr ? *type : none;
    }
    // True when a missing-key warning names the key and the requesting source file.
    bool WarnedAbout(const std::string& key, const std::string& source) const {
        for (const std::string& line : log.Lines(LOG_TEXT_WARNINGS)) {
            if (line.find("Missing text-key \"" + key + "\"") != std::string::npos &&
                line.find("sourcefile: " + source + "(") != std::string::npos)
                return true;
        }
        return false;
    }
    struct SAttributeCase {
        const char* type;
        int32_t keyword;
        TGuiAttribute value;
    };
    void ExpectAttributes(const std::vector<SAttributeCase>& cases, const std::string& context) {
        for (const SAttributeCase& c : cases) {
            EXPECT_TRUE(Type(c.type).GetAttribute(c.keyword) == c.value) << c.type << " " << c.keyword << context;
        }
    }
    template <class T>
    T* Registered(T* widget) {
        gui->AddWidget(widget);
        return widget;
    }
};
}  // namespace

TEST_F(InterfaceTypes, ResolveAlongTheirParentsOnce) {
    ASSERT_TRUE(ReadFixture("resolve.gui"));
    gui->ResolveTypes();
    const std::string none;
    const std::vector<SAttributeCase> cases{
        // Without a parent nothing is taken and no default filled.
        {"lone", KEYWORD_TOOLTIP_TEXT, none},
        {"lone", KEYWORD_DELAYED_TOOLTIP_TEXT, none},
        // A chain without tooltip texts ends with the defaults; the position is never taken.
        {"chainLeaf", KEYWORD_QUAD_TEXTURE_SPRITE, std::string("top")},
        {"chainLeaf", KEYWORD_TOOLTIP_TEXT, std::string(DefaultTooltipText)},
        {"chainLeaf", KEYWORD_DELAYED_TOOLTIP_TEXT, std::string(DefaultDelayedTooltipText)},
        {"chainLeaf", KEYWORD_POSITION, SPoint{4, 0}},
        {"chainMid", KEYWORD_TOOLTIP_TEXT, std::string(DefaultTooltipText)},
        {"chainTop", KEYWORD_TOOLTIP_TEXT, none},
        // The parent's parent is the type: the climb stops at the parent and fills the defaults.
        {"loopSelf", KEYWORD_TOOLTIP_TEXT, std::string("BACK_TIP")},
        {"loopSelf", KEYWORD_DELAYED_TOOLTIP_TEXT, std::string(DefaultDelayedTooltipText)},
        {"loopBack", KEYWORD_QUAD_TEXTURE_SPRITE, std::string("self")},
        {"loopBack", KEYWORD_DELAYED_TOOLTIP_TEXT, std::string(DefaultDelayedTooltipText)},
        // A parent of another class or of no type ends the chain.
        {"crossClass", KEYWORD_QUAD_TEXTURE_SPRITE, none},
        {"crossClass", KEYWORD_TOOLTIP_TEXT, std::string(DefaultTooltipText)},
        {"noSuchParent", KEYWORD_TOOLTIP_TEXT, std::string(DefaultTooltipText)},
        {"fullButton", KEYWORD_QUAD_TEXTURE_SPRITE, std::string("own")},
        {"fullButton", KEYWORD_POSITION, SPoint{0, 0}},
        // A 3D position with x = -1 is taken, one with x = 0 kept; the 3D position never.
        {"minus3d", KEYWORD_POSITION, SPoint{10, 20}},
        {"minus3d", KEYWORD_TOOLTIP, std::string("tipBox")},
        {"minus3d", KEYWORD_BUTTON_TEXT, std::string("B3")},
        {"minus3d", KEYWORD_3DPOSITION, std::array<float, 3>{}},
        {"base3d", KEYWORD_3DPOSITION, std::array<float, 3>{1.0f, 2.0f, 3.0f}},
        {"zero3d", KEYWORD_POSITION, SPoint{0, 5}},
        {"zero3d", KEYWORD_BUTTON_FONT, std::string("F3")},
        // A 3D button type without parent keeps its unset attributes.
        {"lone3d", KEYWORD_TOOLTIP, none},
        {"lone3d", KEYWORD_TOOLTIP_TEXT, none},
        {"lone3d", KEYWORD_POSITION, SPoint{-1, 0}},
        // Its chain ends with all three tooltip defaults.
        {"child3d", KEYWORD_BUTTON_MESH, std::string("m")},
        {"child3d", KEYWORD_TOOLTIP, std::string(DefaultTooltip)},
        {"child3d", KEYWORD_TOOLTIP_TEXT, std::string(DefaultTooltipText)},
        {"child3d", KEYWORD_DELAYED_TOOLTIP_TEXT, std::string(DefaultDelayedTooltipText)},
        {"child3d", KEYWORD_BUTTON_TEXT, none},
    };
    for (int pass = 0; pass < 2; ++pass) {
        // A reload resolves everything again: nothing changes.
        if (pass == 1) gui->ResolveTypes();
        ExpectAttributes(cases, " pass " + std::to_string(pass));
        EXPECT_EQ(TypeOf<CButtonType>("fullButton").GetOrientation(), 3) << pass;
        EXPECT_FALSE(Type("fullButton").IsIncomplete()) << pass;
        EXPECT_TRUE(Type("chainTop").IsIncomplete()) << pass;
        EXPECT_EQ(TypeOf<CRadioButtonGroupType>("radioB").GetPriority(), 5) << pass;
        EXPECT_EQ(TypeOf<CScrollbarGroupType>("barGroup").GetPriority(), 0) << pass;
    }
    // The nested button type's parent is its sibling, not the top-level type of the name.
    const CGuiType* slider = TypeOf<CScrollbarType>("bar").GetButtonTypes().Find("slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->GetAttribute(KEYWORD_QUAD_TEXTURE_SPRITE) == TGuiAttribute(std::string("inner")));

    // The tooltip keys are looked up as a widget is made, the default among them, each requester named;
    // a 3D button type looks the empty key up too.
    log.Clear();
    EXPECT_EQ(TypeOf<CButtonType>("chainLeaf").GetTooltipText(*gui), DefaultTooltipText);
    EXPECT_EQ(TypeOf<CButtonType>("lone").GetTooltipText(*gui), "");
    EXPECT_FALSE(WarnedAbout("", "buttontype.cpp"));
    EXPECT_EQ(TypeOf<C3dButtonType>("minus3d").GetButtonText(*gui), "B3");
    EXPECT_EQ(TypeOf<C3dButtonType>("lone3d").GetDelayedTooltipText(*gui), "");
    EXPECT_TRUE(WarnedAbout("", "3dbuttontype.cpp"));
    EXPECT_TRUE(WarnedAbout(DefaultTooltipText, "buttontype.cpp"));
    EXPECT_TRUE(WarnedAbout("B3", "3dbuttontype.cpp"));
}

TEST_F(InterfaceTypes, ReadTheValuesAsTheBlocksGiveThem) {
    EXPECT_FALSE(ReadFixture("reading.gui"));
    gui->ResolveTypes();
    ExpectAttributes({{"starCaption", KEYWORD_BUTTON_TEXT, std::string()},
                      {"okCaption", KEYWORD_BUTTON_TEXT, std::string("OK")},
                      {"missingCaption", KEYWORD_BUTTON_TEXT, std::string("NO_BUTTON_KEY")},
                      {"origoFirst", KEYWORD_BUTTON_FONT, std::string("b")},
                      {"fontFirst", KEYWORD_BUTTON_FONT, std::string("a")}},
                     "");
    struct Format {
        const char* type;
        int32_t format;
    };
    for (const Format& c : std::initializer_list<Format>{{"quotedCentre", FORMAT_CENTRE},
                                                         {"plainButton", FORMAT_CENTRE},
                                                         {"plainText", FORMAT_LEFT},
                                                         {"plainInstant", FORMAT_LEFT}}) {
        const CGuiType& type = Type(c.type);
        const auto* button = dynamic_cast<const CButtonType*>(&type);
        const auto* box = dynamic_cast<const CTextBoxType*>(&type);
        EXPECT_EQ(button != nullptr ? button->GetFormat() : box != nullptr ? box->GetFormat() : -1, c.format) << c.type;
    }
    struct Missing {
        const char* key;
        const char* requester;
    };
    for (const Missing& c : std::initializer_list<Missing>{{"NO_BUTTON_KEY", "buttontype.cpp"},
                                                           {"NO_TEXTBOX_KEY", "textboxtype.cpp"},
                                                           {"NO_INSTANT_KEY", "instanttextboxtype.cpp"},
                                                           {"NO_EDIT_KEY", "editboxtype.cpp"}}) {
        EXPECT_TRUE(WarnedAbout(c.key, c.requester)) << c.key;
    }
    // The malformed position earlier in the block leaves the later text blocks in; the broken one alone
    // is dropped, naming the file.
    const CTextBoxType& wide = TypeOf<CTextBoxType>("wide");
    EXPECT_EQ(wide.GetMaxWidth(), 70000);
    std::vector<std::string> texts;
    for (const CTextBlock& block : wide.GetTextBlocks()) texts.push_back(block.GetText());
    EXPECT_THAT(texts, testing::ElementsAre("one", "three", "four"));
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                testing::Contains(testing::HasSubstr("Error reading textblock in file " + FixturePath("reading.gui"))));

    // An empty text is kept empty without a lookup (every lookup of the empty key is reported).
    EXPECT_EQ(TypeOf<CEditBoxType>("emptyEdit").GetText(), "");
    EXPECT_EQ(TypeOf<CTextBoxType>("emptyText").GetText(), "");
    EXPECT_THAT(log.Lines(LOG_TEXT_WARNINGS), testing::Not(testing::Contains(testing::HasSubstr("text-key \"\""))));
}

TEST_F(InterfaceTypes, HandTheirValuesToTheWidgetsTheyMake) {
    ASSERT_TRUE(ReadFixture("created.gui"));
    gui->ResolveTypes();

    const auto& textType = TypeOf<CTextBoxType>("madeText");
    CTextBox* text = Registered(textType.CreateTextBox(*graphics, *gui, 7, 800, 600));
    EXPECT_EQ(text->GetType(), &textType);
    EXPECT_EQ(text->GetFontName(), "madeFont");
    EXPECT_EQ(text->GetMaxWidth(), 4464);  // 70000 in 16 bits
    EXPECT_EQ(text->GetBorder(), (SPoint{3, 4}));
    EXPECT_EQ(text->GetInitialPosition(), PackPoint(10, 20));
    EXPECT_EQ(text->GetText(), "OK");
    EXPECT_EQ(text->GetTypeName(), "madeText");
    // Lower right of the area.
    ASSERT_NE(text->GetTextObject(), nullptr);
    EXPECT_EQ(text->GetTextObject()->GetPosition(), (SPoint{810, 620}));

    const auto& instantType = TypeOf<CInstantTextBoxType>("madeInstant");
    CInstantTextBox* instant = gui->CreateInstantTextBox("madeInstant");
    ASSERT_NE(instant, nullptr);
    EXPECT_EQ(instant->GetType(), &instantType);
    EXPECT_EQ(instant->GetText(), "OK");
    ASSERT_NE(instant->GetObject(), nullptr);
    EXPECT_EQ(instant->GetObject()->GetText(), "OK");

    const auto& editType = TypeOf<CEditBoxType>("madeEdit");
    CEditBox* edit = Registered(editType.CreateEditBox(*graphics, *gui, 0, 800, 600));
    EXPECT_EQ(edit->GetType(), &editType);
    EXPECT_EQ(edit->GetText(), "OK");
    EXPECT_EQ(edit->GetTypeName(), "madeEdit");
    EXPECT_EQ(edit->GetInitialPosition(), PackPoint(5, 6));
    // The centre of the area, inside the border.
    ASSERT_NE(edit->GetTextObject(), nullptr);
    EXPECT_EQ(edit->GetTextObject()->GetPosition(), (SPoint{405 + 2, 306 + 3}));

    const auto& buttonType = TypeOf<CButtonType>("madeButton");
    CTooltipButton* button = Registered(buttonType.CreateSpriteButton(*graphics, *gui, 0));
    EXPECT_EQ(button->GetType(), &buttonType);
    EXPECT_EQ(button->GetValue(), 0);
    EXPECT_EQ(button->GetPosition(), PackPoint(-3, 40));
    ASSERT_NE(button->GetTooltipBox(), nullptr);
    EXPECT_EQ(button->GetTooltipBox()->GetTypeName(), "madeText");
    EXPECT_EQ(button->GetTooltipText(), "OK");
    EXPECT_EQ(button->GetDelayedTooltipText(), "");

    // The text buffer's default metrics.
    const CDefaultTextFormat metrics;
    EXPECT_STREQ(metrics.GetName(), "Mock GUI Fixed 16x16 Default Format");
    EXPECT_EQ(metrics.GetUnit(), 16);
    EXPECT_EQ(metrics.GetWidth("abcde"), 80);
}
