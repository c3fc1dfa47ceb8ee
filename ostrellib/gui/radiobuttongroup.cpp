// The radio-button group: its members, the selection and its one event.
#include "gui/radiobuttongroup.h"

#include <algorithm>

#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/grouptype.h"
#include "gui/gui.h"
#include "log/logstream.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

CRadioButtonGroup::CRadioButtonGroup(const CRadioButtonGroupType& type, CGraphics& graphics, CGui& gui)
    : CGuiObject(&type, gui), m_graphics(graphics) {
    for (const std::string& name : type.GetMemberNames()) {
        const auto* buttonType = dynamic_cast<const CButtonType*>(type.GetNestedTypes().Find(name));
        CCheckBox* box = buttonType != nullptr ? buttonType->CreateCheckBox(graphics, gui, nullptr, 0, 0) : nullptr;
        if (box == nullptr) {
            LOG(LOG_OSTREL_ERROR) << "The radio button group \"" << type.GetName() << "\" has no button \"" << name
                                  << "\"; it is left out." << std::endl;
            continue;
        }
        gui.AddWidget(box);
        AddMember(box, name);
    }
    m_clock = GetSystemInterface()->CreateClock();
    // A widget's priority is its user value.
    SetUserValue(static_cast<float>(type.GetPriority()));
}

CRadioButtonGroup::CRadioButtonGroup(const CGuiType* type, CGraphics& graphics, CGui& gui)
    : CGuiObject(type, gui), m_graphics(graphics) {
    m_clock = GetSystemInterface()->CreateClock();
}

CRadioButtonGroup::~CRadioButtonGroup() {
    // The members outlive the group; none keeps calling it.
    for (CCheckBox* member : m_order) {
        member->RemoveObserver(this);
        member->SetGroup(nullptr);
    }
}

void CRadioButtonGroup::AddMember(CCheckBox* box, const std::string& name) {
    if (box == nullptr) return;
    // A box is a member of one group, once.
    if (box->GetGroup() != nullptr) box->GetGroup()->ForgetMember(box);
    box->Uncheck();
    box->SetRadioMember(true);
    box->AddObserver(this);
    box->SetGroup(this);
    m_members.Insert(name, box);
    m_order.push_back(box);
    m_names.push_back(name);
}

void CRadioButtonGroup::ForgetMember(CCheckBox* box) {
    const auto at = std::find(m_order.begin(), m_order.end(), box);
    if (at == m_order.end()) return;
    const auto index = at - m_order.begin();
    m_order.erase(at);
    m_names.erase(m_names.begin() + index);
    box->RemoveObserver(this);
    box->SetGroup(nullptr);
    if (m_selected == box) m_selected = nullptr;
    // The map has no removal: it is built again from the members that stay.
    m_members.Clear();
    for (size_t i = 0; i < m_order.size(); ++i) m_members.Insert(m_names[i], m_order[i]);
}

void CRadioButtonGroup::UncheckAllSilently() {
    for (CCheckBox* member : m_order) member->SetUncheckedSilent();
}

void CRadioButtonGroup::Select(const std::string& name) {
    UncheckAllSilently();
    m_selected = GetMember(name);
    if (m_selected != nullptr) m_selected->SetCheckedSilent();
}

void CRadioButtonGroup::OnClickedBy(CCheckBox* box) {
    m_selected = box;
    UncheckAllSilently();
    box->Check();
    NotifyObservers([](CRadioButtonGroupObserver* o) { o->OnSelectionChanged(); });
}

void CRadioButtonGroup::ClearPendingMarks() {
    for (CCheckBox* member : m_order) member->TakeJustChecked();
}
