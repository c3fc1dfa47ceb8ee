// The button type's keys and inheritance.
#include "gui/buttontype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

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
    m_orientation = ParseOrientation(m_orientationText);
}

// The position always counts as set, so it is never taken.
bool CButtonType::IsIncomplete() const {
    return m_quadTextureSprite.empty() || m_parent.empty() || m_tooltipText.empty() || m_delayedTooltipText.empty();
}

bool CButtonType::TakeUnsetFrom(const CGuiType& ancestor) {
    const auto* parent = dynamic_cast<const CButtonType*>(&ancestor);
    if (parent == nullptr) return false;
    TakeIfUnset(m_quadTextureSprite, parent->m_quadTextureSprite, IsTextSet);
    TakeIfUnset(m_parent, parent->m_parent, IsTextSet);
    TakeIfUnset(m_tooltipText, parent->m_tooltipText, IsTextSet);
    TakeIfUnset(m_delayedTooltipText, parent->m_delayedTooltipText, IsTextSet);
    return true;
}

void CButtonType::FillDefaults() {
    TakeIfUnset(m_tooltipText, std::string(DefaultTooltipText), IsTextSet);
    TakeIfUnset(m_delayedTooltipText, std::string(DefaultDelayedTooltipText), IsTextSet);
}
