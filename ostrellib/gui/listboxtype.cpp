// The list box and drop-down menu types' keys and inheritance.
#include "gui/listboxtype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// The attributes taken from the parent, in the order of taking.
constexpr int32_t ListBoxAttributes[] = {KEYWORD_SIZE, KEYWORD_POSITION, KEYWORD_BACKGROUND, KEYWORD_BORDER_SIZE};
constexpr int32_t DropDownMenuAttributes[] = {KEYWORD_SIZE, KEYWORD_POSITION, KEYWORD_BACKGROUND};
}  // namespace

CListBoxType::CListBoxType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, ListBoxAttributes) {}

CListBoxType::CListBoxType() : CGuiType(ListBoxAttributes) {}

CDropDownMenuType::CDropDownMenuType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, DropDownMenuAttributes) {}

CDropDownMenuType::CDropDownMenuType() : CGuiType(DropDownMenuAttributes) {}

void CListBoxType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); break;
    case KEYWORD_OFFSET: reader.ReadPoint(m_offset.x, m_offset.y); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_SCROLLBAR_TYPE: reader.ReadString(m_scrollbarType); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    case KEYWORD_HORIZONTAL: reader.ReadBool(m_horizontal); break;
    case KEYWORD_BACKGROUND: reader.ReadString(m_background); break;
    case KEYWORD_DROP_DOWN: reader.ReadString(m_dropDown); break;
    case KEYWORD_HEADING: reader.ReadString(m_heading); break;
    case KEYWORD_STEP:
    case KEYWORD_SPACING: reader.ReadInt(m_spacing); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    case KEYWORD_MEMBERNAME: reader.ReadString(m_memberName); break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

CGuiType::TAttributeStorage CListBoxType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_SIZE: return &m_size;
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_BACKGROUND: return &m_background;
    case KEYWORD_BORDER_SIZE: return &m_borderSize;
    case KEYWORD_PARENT: return &m_parent;
    default: return {};
    }
}

void CDropDownMenuType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_DROP_DOWN: reader.ReadString(m_dropDown); break;
    case KEYWORD_HEADING: reader.ReadString(m_heading); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

void CDropDownMenuType::Resolve(const TGuiTypeMap& types) {
    InheritFromAncestors(types);
    m_orientation = ParseOrientation(m_orientationText);
}

CGuiType::TAttributeStorage CDropDownMenuType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_SIZE: return &m_size;
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_BACKGROUND: return &m_background;
    case KEYWORD_PARENT: return &m_parent;
    default: return {};
    }
}
