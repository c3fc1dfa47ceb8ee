// The radio-button group: its members, the selection and its one event.
#include "gui/radiobuttongroup.h"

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
    m_priority = static_cast<float>(type.GetPriority());
}

CRadioButtonGroup::CRadioButtonGroup(const CGuiType* type, CGraphics& graphics, CGui& gui)
    : CGuiObject(type, gui), m_graphics(graphics) {
    m_clock = GetSystemInterface()->CreateClock();
}

CRadioButtonGroup::~CRadioButtonGroup() {
    // The members outlive the group; none keeps calling it.
    for (CCheckBox* member : m_order) member->RemoveObserver(this);
}

void CRadioButtonGroup::AddMember(CCheckBox* box, const std::string& name) {
    if (box == nullptr) return;
    box->Uncheck();
    box->SetRadioMember(true);
    box->AddObserver(this);
    m_members.Insert(name, box);
    m_order.push_back(box);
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
