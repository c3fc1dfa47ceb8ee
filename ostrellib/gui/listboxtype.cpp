// The list box and drop-down menu types' keys and inheritance.
#include "gui/listboxtype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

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

bool CListBoxType::IsIncomplete() const {
    return !IsPointSet(m_size) || !IsPointSet(m_position) || !IsTextSet(m_background) || !IsPointSet(m_borderSize);
}

bool CListBoxType::TakeUnsetFrom(const CGuiType& ancestor) {
    const auto* parent = dynamic_cast<const CListBoxType*>(&ancestor);
    if (parent == nullptr) return false;
    TakeIfUnset(m_size, parent->m_size, IsPointSet);
    TakeIfUnset(m_position, parent->m_position, IsPointSet);
    TakeIfUnset(m_background, parent->m_background, IsTextSet);
    TakeIfUnset(m_borderSize, parent->m_borderSize, IsPointSet);
    return true;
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

bool CDropDownMenuType::IsIncomplete() const {
    return !IsPointSet(m_size) || !IsPointSet(m_position) || !IsTextSet(m_background);
}

bool CDropDownMenuType::TakeUnsetFrom(const CGuiType& ancestor) {
    const auto* parent = dynamic_cast<const CDropDownMenuType*>(&ancestor);
    if (parent == nullptr) return false;
    TakeIfUnset(m_size, parent->m_size, IsPointSet);
    TakeIfUnset(m_position, parent->m_position, IsPointSet);
    TakeIfUnset(m_background, parent->m_background, IsTextSet);
    return true;
}
