// The scroll bar type's keys, nested button types and inheritance.
#include "gui/scrollbartype.h"

#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/scrollbar.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// The attributes taken from the parent, in the order of taking.
constexpr int32_t RequiredAttributes[] = {KEYWORD_TRACK,     KEYWORD_SLIDER,      KEYWORD_RIGHT_BUTTON,
                                          KEYWORD_LEFT_BUTTON, KEYWORD_POSITION,  KEYWORD_PRIORITY,
                                          KEYWORD_SIZE,      KEYWORD_BORDER_SIZE, KEYWORD_MAX_VALUE,
                                          KEYWORD_MIN_VALUE, KEYWORD_STEP_SIZE,   KEYWORD_START_VALUE,
                                          KEYWORD_HORIZONTAL};
}  // namespace

// Both constructors hand the base class the same attribute list, so a type inherits alike however
// it was made. The list works together with two overrides: IsAttributeSet says whether this type
// gave a value itself, and FindAttribute says where the value is stored. A new inheritable key
// therefore needs a place in the list and a case in FindAttribute. The lockable and drag flags are
// in neither, so they stay as this type's own block set them, false by default.
CScrollbarType::CScrollbarType(CGraphics& graphics, CGui& gui) : CGuiType(graphics, gui, RequiredAttributes) {}

CScrollbarType::CScrollbarType() : CGuiType(RequiredAttributes) {}

void CScrollbarType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); break;
    // Each nested block becomes a button type in this type's own table, built with the graphics
    // and GUI this type holds. CreatePart looks here before it asks the GUI.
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
    // Read as an integer and not as a flag, because -10 is a third state that asks for the
    // parent's value.
    case KEYWORD_HORIZONTAL: reader.ReadInt(m_horizontal); break;
    case KEYWORD_LOCKABLE: reader.ReadBool(m_lockable); break;
    case KEYWORD_DRAG: reader.ReadBool(m_drag); break;
    // Keys not handled here go to the base class, which must stay the last resort so that the
    // shared keys still work.
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

void CScrollbarType::Resolve(const TGuiTypeMap& types) {
    m_buttonTypes.ResolveAll();
    InheritFromAncestors(types);
}

bool CScrollbarType::IsAttributeSet(int32_t keyword) const {
    // The general test is bypassed for this key. With -10 the attribute counts as unset; 0 and 1
    // both count as set. As the member starts at 0, a type that leaves the key out keeps 0 and
    // does not take its parent's value.
    if (keyword == KEYWORD_HORIZONTAL) return m_horizontal != InheritHorizontal;
    return CGuiType::IsAttributeSet(keyword);
}

CGuiType::TAttributeStorage CScrollbarType::FindAttribute(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_TRACK: return &m_track;
    case KEYWORD_SLIDER: return &m_slider;
    case KEYWORD_RIGHT_BUTTON: return &m_rightButton;
    case KEYWORD_LEFT_BUTTON: return &m_leftButton;
    case KEYWORD_POSITION: return &m_position;
    case KEYWORD_PRIORITY: return &m_priority;
    case KEYWORD_SIZE: return &m_size;
    case KEYWORD_BORDER_SIZE: return &m_borderSize;
    case KEYWORD_MAX_VALUE: return &m_maxValue;
    case KEYWORD_MIN_VALUE: return &m_minValue;
    case KEYWORD_STEP_SIZE: return &m_stepSize;
    case KEYWORD_START_VALUE: return &m_startValue;
    case KEYWORD_HORIZONTAL: return &m_horizontal;
    case KEYWORD_PARENT: return &m_parent;
    // An empty storage value means that the keyword has no inheritable member here.
    default: return {};
    }
}

CScrollbar* CScrollbarType::CreateScrollbar(CGraphics& graphics, CGui& gui) const {
    return new CScrollbar(*this, graphics, gui);
}

CScrollbarPart* CScrollbarType::CreatePart(const std::string& buttonName, CGraphics& graphics, CGui& gui,
                                           CGraphicalObject* parent) const {
    // The cast also gives null for a nested type that is not a button type, so such a name still
    // goes on to the GUI's types.
    const auto* type = dynamic_cast<const CButtonType*>(m_buttonTypes.Find(buttonName));
    if (type == nullptr) type = dynamic_cast<const CButtonType*>(gui.GetType(buttonName));
    if (type == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Scroll bar type \"" << GetName() << "\": no button type \"" << buttonName
                              << "\" for a part." << std::endl;
        // Callers must be ready for null, since a misspelt button name in a definition ends here.
        return nullptr;
    }
    return new CScrollbarPart(*type, graphics, gui, parent);
}
