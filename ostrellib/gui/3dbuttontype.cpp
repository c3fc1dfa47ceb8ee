// The 3D button type's keys and inheritance.
#include "gui/3dbuttontype.h"

#include "gui/buttontype.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// A position counts as set when both components are 0 or greater.
bool IsPositionSet(SPoint point) { return point.x >= 0 && point.y >= 0; }
}  // namespace

void C3dButtonType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_TOOLTIP: reader.ReadString(m_tooltip); break;
    case KEYWORD_TOOLTIP_TEXT: reader.ReadString(m_tooltipText); break;
    case KEYWORD_DELAYED_TOOLTIP_TEXT: reader.ReadString(m_delayedTooltipText); break;
    case KEYWORD_BUTTON_MESH: reader.ReadString(m_buttonMesh); break;
    case KEYWORD_BUTTON_TEXT:
        if (reader.ReadString(m_buttonText)) m_buttonText = Localise(OSTREL_TEXT_SOURCE, m_buttonText);
        break;
    case KEYWORD_BUTTON_FONT: reader.ReadString(m_buttonFont); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_3DPOSITION: reader.ReadVector3(m_position3d[0], m_position3d[1], m_position3d[2]); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

// The 3D position always counts as set.
bool C3dButtonType::IsIncomplete() const {
    return m_buttonMesh.empty() || m_parent.empty() || m_tooltipText.empty() || !IsPositionSet(m_position) ||
           m_delayedTooltipText.empty() || m_tooltip.empty() || m_buttonText.empty() || m_buttonFont.empty();
}

bool C3dButtonType::TakeUnsetFrom(const CGuiType& ancestor) {
    const auto* parent = dynamic_cast<const C3dButtonType*>(&ancestor);
    if (parent == nullptr) return false;
    TakeIfUnset(m_buttonMesh, parent->m_buttonMesh, IsTextSet);
    TakeIfUnset(m_parent, parent->m_parent, IsTextSet);
    TakeIfUnset(m_tooltipText, parent->m_tooltipText, IsTextSet);
    TakeIfUnset(m_position, parent->m_position, IsPositionSet);
    TakeIfUnset(m_delayedTooltipText, parent->m_delayedTooltipText, IsTextSet);
    TakeIfUnset(m_tooltip, parent->m_tooltip, IsTextSet);
    TakeIfUnset(m_buttonText, parent->m_buttonText, IsTextSet);
    TakeIfUnset(m_buttonFont, parent->m_buttonFont, IsTextSet);
    return true;
}

void C3dButtonType::FillDefaults() {
    TakeIfUnset(m_tooltip, std::string(DefaultTooltip), IsTextSet);
    TakeIfUnset(m_tooltipText, std::string(DefaultTooltipText), IsTextSet);
    TakeIfUnset(m_delayedTooltipText, std::string(DefaultDelayedTooltipText), IsTextSet);
}
