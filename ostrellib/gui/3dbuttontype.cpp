// The 3D button type's keys, attributes and texts.
#include "gui/3dbuttontype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// The attributes taken from the parent, in the order of taking.
constexpr int32_t RequiredAttributes[] = {KEYWORD_BUTTON_MESH,          KEYWORD_PARENT,      KEYWORD_TOOLTIP_TEXT,
                                          KEYWORD_POSITION,             KEYWORD_DELAYED_TOOLTIP_TEXT,
                                          KEYWORD_TOOLTIP,              KEYWORD_BUTTON_TEXT, KEYWORD_BUTTON_FONT,
                                          KEYWORD_3DPOSITION};
}  // namespace

// The base class gets the list of inherited keywords, and FindAttribute has a case for each of
// them. A keyword added to the list needs a case there too, or it yields empty storage.
C3dButtonType::C3dButtonType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, RequiredAttributes) {}

C3dButtonType::C3dButtonType() : CGuiType(RequiredAttributes) {}

void C3dButtonType::HandleToken(CReader& reader, int32_t kind) {
    // The switch runs on the kind GuiKeyKind returns, but the default branch hands the base class
    // the original kind.
    switch (GuiKeyKind(reader, kind)) {
    // The texture file is in neither RequiredAttributes nor FindAttribute, so it is not among the
    // attributes taken from the parent.
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_TOOLTIP: reader.ReadString(m_tooltip); break;
    case KEYWORD_TOOLTIP_TEXT: reader.ReadString(m_tooltipText); break;
    case KEYWORD_DELAYED_TOOLTIP_TEXT: reader.ReadString(m_delayedTooltipText); break;
    case KEYWORD_BUTTON_MESH: reader.ReadString(m_buttonMesh); break;
    // The caption's key is looked up when a widget is made.
    case KEYWORD_BUTTON_TEXT: reader.ReadString(m_buttonText); break;
    case KEYWORD_BUTTON_FONT: reader.ReadString(m_buttonFont); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_3DPOSITION: reader.ReadVector3(m_position3d[0], m_position3d[1], m_position3d[2]); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

bool C3dButtonType::IsAttributeSet(int32_t keyword) const {
    // Both coordinates must be non-negative: (0, 0) counts as set, (-1, 20) does not. A block that
    // gives a negative coordinate is therefore treated as having no position.
    if (keyword == KEYWORD_POSITION) return m_position.x >= 0 && m_position.y >= 0;
    return CGuiType::IsAttributeSet(keyword);
}

// The result points into this object, so it is valid only as long as the object lives, and writing
// through it changes the member itself.
CGuiType::TAttributeStorage C3dButtonType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_BUTTON_MESH: return &m_buttonMesh;
    case KEYWORD_PARENT: return &m_parent;
    case KEYWORD_TOOLTIP_TEXT: return &m_tooltipText;
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_DELAYED_TOOLTIP_TEXT: return &m_delayedTooltipText;
    case KEYWORD_TOOLTIP: return &m_tooltip;
    case KEYWORD_BUTTON_TEXT: return &m_buttonText;
    case KEYWORD_BUTTON_FONT: return &m_buttonFont;
    case KEYWORD_3DPOSITION: return &m_position3d;
    default: return {};
    }
}

// The text is localised on every call and the result is not kept, so m_tooltipText still holds the
// string as it was read or inherited.
std::string C3dButtonType::GetTooltipText(const CGui& gui) const {
    return Localise(OSTREL_TEXT_SOURCE, m_tooltipText, &gui, true);
}

std::string C3dButtonType::GetDelayedTooltipText(const CGui& gui) const {
    return Localise(OSTREL_TEXT_SOURCE, m_delayedTooltipText, &gui, true);
}

std::string C3dButtonType::GetButtonText(const CGui& gui) const {
    return Localise(OSTREL_TEXT_SOURCE, m_buttonText, &gui, true);
}
