// The group types' keys and their priority.
#include "gui/grouptype.h"

#include <typeinfo>

#include "gui/buttontype.h"
#include "gui/scrollbartype.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Reads a group type's keys and settles its priority afterwards. HandleToken of either group
// passes its own two keywords to HandleGroupToken, which fills the nested types and member names
// and leaves unknown keys to CGuiType; MakeNested supplies the empty object a nested block is read
// into. Resolve belongs after reading, since it uses the parent name and priority read there.
void CGroupType::Resolve(const TGuiTypeMap& types) {
    m_nestedTypes.ResolveAll();
    if (m_priority != 0 || m_parent.empty()) return;
    // Only a group of the same kind gives its priority.
    const CGuiType* parent = types.Find(m_parent);
    // typeid demands the same concrete class, which makes the static_cast valid. With 0 here and 7
    // in the parent, this group ends with 7; an unknown parent leaves 0.
    if (parent != nullptr && typeid(*parent) == typeid(*this)) m_priority = static_cast<const CGroupType*>(parent)->m_priority;
}

void CGroupType::HandleGroupToken(CReader& reader, int32_t kind, int32_t nestedKind, int32_t memberKind) {
    if (kind == nestedKind) {
        m_nestedTypes.ReadInto(reader, MakeNested());
    } else if (kind == memberKind) {
        std::string member;
        // An empty name is dropped, so member names are never empty.
        if (reader.ReadString(member) && !member.empty()) m_memberNames.push_back(member);
    } else if (kind == KEYWORD_PARENT) {
        reader.ReadString(m_parent);
    } else if (kind == KEYWORD_PRIORITY) {
        reader.ReadUnsignedShort(m_priority);
    } else {
        CGuiType::HandleToken(reader, kind);
    }
}

void CRadioButtonGroupType::HandleToken(CReader& reader, int32_t kind) {
    HandleGroupToken(reader, kind, KEYWORD_GUI_BUTTON_TYPE, KEYWORD_RADIO_BUTTON);
}

std::unique_ptr<CGuiType> CRadioButtonGroupType::MakeNested() const {
    return std::make_unique<CButtonType>(*m_graphics, *m_gui);
}

void CScrollbarGroupType::HandleToken(CReader& reader, int32_t kind) {
    HandleGroupToken(reader, kind, KEYWORD_SCROLLBAR_TYPE, KEYWORD_RADIO_SCROLLBAR);
}

std::unique_ptr<CGuiType> CScrollbarGroupType::MakeNested() const {
    return std::make_unique<CScrollbarType>(*m_graphics, *m_gui);
}
