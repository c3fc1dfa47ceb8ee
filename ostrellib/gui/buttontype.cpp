// The button type's keys and inheritance.
#include "gui/buttontype.h"

#include "gui/checkbox.h"
#include "gui/textbutton.h"
#include "gui/tooltipbutton.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// The attributes taken from the parent, in the order of taking.
constexpr int32_t RequiredAttributes[] = {KEYWORD_QUAD_TEXTURE_SPRITE, KEYWORD_PARENT, KEYWORD_TOOLTIP_TEXT,
                                          KEYWORD_POSITION, KEYWORD_DELAYED_TOOLTIP_TEXT};
}  // namespace

CButtonType::CButtonType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, RequiredAttributes) {}

CButtonType::CButtonType() : CGuiType(RequiredAttributes) {}

// Stores the values as they are read; keys without a case go to the base class. Inherited values
// and m_orientation are settled only in Resolve, which has to run before a widget is made from the
// type.
void CButtonType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_UP_SPRITE: reader.ReadString(m_upSprite); break;
    case KEYWORD_DOWN_SPRITE: reader.ReadString(m_downSprite); break;
    case KEYWORD_OVER_SPRITE: reader.ReadString(m_overSprite); break;
    case KEYWORD_DISSABLE_SPRITE: reader.ReadString(m_disableSprite); break;
    case KEYWORD_QUAD_TEXTURE_SPRITE: reader.ReadString(m_quadTextureSprite); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_TOOLTIP: reader.ReadString(m_tooltip); break;
    case KEYWORD_TOOLTIP_TEXT: reader.ReadString(m_tooltipText); break;
    case KEYWORD_DELAYED_TOOLTIP_TEXT: reader.ReadString(m_delayedTooltipText); break;
    case KEYWORD_BUTTON_TEXT:
        // The caption is localised while reading, without the GUI's parameters, and only after a
        // successful read. m_buttonText therefore holds the text to show, while the tooltip
        // members keep their keys until a widget is made.
        if (reader.ReadString(m_buttonText)) m_buttonText = Localise(OSTREL_TEXT_SOURCE, m_buttonText);
        break;
    case KEYWORD_BUTTON_FONT:
    case KEYWORD_ORIGO: reader.ReadString(m_buttonFont); break;
    case KEYWORD_FORMAT: ReadFormat(reader, m_format); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    case KEYWORD_UPSOUND: reader.ReadString(m_upSound); break;
    case KEYWORD_DOWNSOUND: reader.ReadString(m_downSound); break;
    case KEYWORD_OVERSOUND: reader.ReadString(m_overSound); break;
    case KEYWORD_CLICKSOUND: reader.ReadString(m_clickSound); break;
    case KEYWORD_SHORTCUT: reader.ReadString(m_shortcut); break;
    case KEYWORD_LUAFUNCTION_BUTTONCLICK: reader.ReadString(m_luaFunction); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

void CButtonType::Resolve(const TGuiTypeMap& types) {
    InheritFromAncestors(types);
    // The orientation is not among the attributes taken from a parent, so the type's own text
    // decides; a block that names none parses the initial UPPER_LEFT.
    m_orientation = ParseOrientation(m_orientationText);
}

bool CButtonType::IsAttributeSet(int32_t keyword) const {
    // The position is in the list of attributes to take, but reporting it as set keeps the type's
    // own, even where the block gave none.
    return keyword == KEYWORD_POSITION || CGuiType::IsAttributeSet(keyword);
}

// Gives the address of the member behind a key, so that the value can be reached in place. More
// keys have a case here than are taken from a parent: the up, down and over sprites are examples.
// A key without one, such as the size, gives an empty storage.
CGuiType::TAttributeStorage CButtonType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_QUAD_TEXTURE_SPRITE: return &m_quadTextureSprite;
    case KEYWORD_UP_SPRITE: return &m_upSprite;
    case KEYWORD_DOWN_SPRITE: return &m_downSprite;
    case KEYWORD_OVER_SPRITE: return &m_overSprite;
    case KEYWORD_DISSABLE_SPRITE: return &m_disableSprite;
    case KEYWORD_PARENT: return &m_parent;
    case KEYWORD_TOOLTIP: return &m_tooltip;
    case KEYWORD_TOOLTIP_TEXT: return &m_tooltipText;
    case KEYWORD_DELAYED_TOOLTIP_TEXT: return &m_delayedTooltipText;
    case KEYWORD_BUTTON_TEXT: return &m_buttonText;
    case KEYWORD_BUTTON_FONT: return &m_buttonFont;
    default: return {};
    }
}

std::string CButtonType::GetTooltipText(const CGui& gui) const { return Localise(OSTREL_TEXT_SOURCE, m_tooltipText, &gui); }

std::string CButtonType::GetDelayedTooltipText(const CGui& gui) const {
    return Localise(OSTREL_TEXT_SOURCE, m_delayedTooltipText, &gui);
}

// Does not check for a sprite name, so unlike the other two makers it has no null result to test
// for. The coordinates are cut to 16 bits: 300 stays 300, but 40000 arrives as -25536.
CTooltipButton* CButtonType::CreateSpriteButton(CGraphics& graphics, CGui& gui, int32_t value) const {
    return new CTooltipButton(*this, graphics, gui, m_quadTextureSprite, static_cast<int16_t>(m_position.x),
                              static_cast<int16_t>(m_position.y), value);
}

namespace {
// The look of the type's widget, or none when it would have no picture.
bool LookOf(const CButtonType& type, const CGui& gui, CGraphicalObject* parent, int32_t areaWidth,
            int32_t areaHeight, bool needsSprite, SButtonLook& look) {
    // A text without a font, or a font without a text, is no caption. For a type with both but no
    // sprite, the text button (needsSprite false) is made, while the check box (needsSprite true)
    // is refused.
    const bool captioned = !type.GetButtonText().empty() && !type.GetButtonFont().empty();
    if (type.GetQuadTextureSprite().empty() && (needsSprite || !captioned)) {
        LOG(LOG_OSTREL_ERROR) << "The button type \"" << type.GetName() << "\" has no sprite"
                              << (needsSprite ? "" : " nor a text and a font") << "; no widget is made." << std::endl;
        return false;
    }
    look.spriteName = type.GetQuadTextureSprite();
    look.position = SPoint{static_cast<int16_t>(type.GetPosition().x), static_cast<int16_t>(type.GetPosition().y)};
    look.tooltipType = type.GetTooltip();
    look.tooltipText = type.GetTooltipText(gui);
    look.delayedTooltipText = type.GetDelayedTooltipText(gui);
    look.parent = parent;
    look.text = type.GetButtonText();
    look.fontName = type.GetButtonFont();
    look.orientation = type.GetOrientation();
    // The area is the caller's and serves to place the widget by its orientation; the widget's own
    // width and height come from the type.
    look.parentWidth = areaWidth;
    look.parentHeight = areaHeight;
    look.width = type.GetSize().x;
    look.height = type.GetSize().y;
    return true;
}
}  // namespace

CTextButton* CButtonType::CreateTextButton(CGraphics& graphics, CGui& gui, CGraphicalObject* parent,
                                           int32_t areaWidth, int32_t areaHeight) const {
    SButtonLook look;
    if (!LookOf(*this, gui, parent, areaWidth, areaHeight, false, look)) return nullptr;
    return new CTextButton(*this, graphics, gui, look);
}

CCheckBox* CButtonType::CreateCheckBox(CGraphics& graphics, CGui& gui, CGraphicalObject* parent, int32_t areaWidth,
                                       int32_t areaHeight) const {
    SButtonLook look;
    // A sprite is required even with a label, because its frames 1, 2 and 4 show the unchecked,
    // checked and third states.
    if (!LookOf(*this, gui, parent, areaWidth, areaHeight, true, look)) return nullptr;
    // The look ends with this call; the check box copies the values it keeps, the parent as a bare
    // pointer.
    return new CCheckBox(*this, graphics, gui, look);
}
