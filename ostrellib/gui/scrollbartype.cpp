// The scroll bar type's keys, nested button types and inheritance.
#include "gui/scrollbartype.h"

#include "gui/buttontype.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

void CScrollbarType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); break;
    case KEYWORD_GUI_BUTTON_TYPE: m_buttonTypes.ReadInto(reader, std::make_unique<CButtonType>(*m_graphics, *m_gui)); break;
    case KEYWORD_LEFT_BUTTON: reader.ReadString(m_leftButton); break;
    case KEYWORD_RIGHT_BUTTON: reader.ReadString(m_rightButton); break;
    case KEYWORD_SLIDER: reader.ReadString(m_slider); break;
    case KEYWORD_TRACK: reader.ReadString(m_track); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    case KEYWORD_MIN_VALUE: reader.ReadFloat(m_minValue); break;
    case KEYWORD_MAX_VALUE: reader.ReadFloat(m_maxValue); break;
    case KEYWORD_STEP_SIZE: reader.ReadFloat(m_stepSize); break;
    case KEYWORD_START_VALUE: reader.ReadFloat(m_startValue); break;
    case KEYWORD_HORIZONTAL: reader.ReadInt(m_horizontal); break;
    case KEYWORD_LOCKABLE: reader.ReadBool(m_lockable); break;
    case KEYWORD_DRAG: reader.ReadBool(m_drag); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

void CScrollbarType::Resolve(const TGuiTypeMap& types) {
    m_buttonTypes.ResolveAll();
    InheritFromAncestors(types);
}

bool CScrollbarType::IsIncomplete() const {
    return !IsTextSet(m_track) || !IsTextSet(m_slider) || !IsTextSet(m_rightButton) || !IsTextSet(m_leftButton) ||
           !IsPointSet(m_position) || !IsRealSet(m_priority) || !IsPointSet(m_size) || !IsPointSet(m_borderSize) ||
           !IsRealSet(m_maxValue) || !IsRealSet(m_minValue) || !IsRealSet(m_stepSize) || !IsRealSet(m_startValue) ||
           !IsHorizontalSet(m_horizontal);
}

bool CScrollbarType::TakeUnsetFrom(const CGuiType& ancestor) {
    const auto* parent = dynamic_cast<const CScrollbarType*>(&ancestor);
    if (parent == nullptr) return false;
    TakeIfUnset(m_track, parent->m_track, IsTextSet);
    TakeIfUnset(m_slider, parent->m_slider, IsTextSet);
    TakeIfUnset(m_rightButton, parent->m_rightButton, IsTextSet);
    TakeIfUnset(m_leftButton, parent->m_leftButton, IsTextSet);
    TakeIfUnset(m_position, parent->m_position, IsPointSet);
    TakeIfUnset(m_priority, parent->m_priority, IsRealSet);
    TakeIfUnset(m_size, parent->m_size, IsPointSet);
    TakeIfUnset(m_borderSize, parent->m_borderSize, IsPointSet);
    TakeIfUnset(m_maxValue, parent->m_maxValue, IsRealSet);
    TakeIfUnset(m_minValue, parent->m_minValue, IsRealSet);
    TakeIfUnset(m_stepSize, parent->m_stepSize, IsRealSet);
    TakeIfUnset(m_startValue, parent->m_startValue, IsRealSet);
    TakeIfUnset(m_horizontal, parent->m_horizontal, IsHorizontalSet);
    return true;
}
