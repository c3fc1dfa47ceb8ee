// CRadioButtonGroup: check boxes made radio buttons. At most one member is checked; a click on a member
// selects it, unchecks the others silently, checks it again (its observers hear OnChecked a second time)
// and tells the group's observers once. The members stay widgets of their window; the group only
// observes them and leaves them when it goes; a member that goes first leaves the group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/guiobject.h"
#include "gui/observers.h"
#include "gui/ternary.h"

class CCheckBox;
class CClock;
class CGraphics;
class CRadioButtonGroupType;

class CRadioButtonGroup : public CGuiObject, private CCheckBoxObserver, public CRadioButtonGroupObservable {
public:
    // The members the type's radio-button names give, in list order, each made from the type's nested
    // button type of its name and added to the GUI; a name without such a type is skipped (logged).
    // The group's priority is the type's.
    CRadioButtonGroup(const CRadioButtonGroupType& type, CGraphics& graphics, CGui& gui);
    // An empty group, filled with AddMember.
    CRadioButtonGroup(const CGuiType* type, CGraphics& graphics, CGui& gui);
    ~CRadioButtonGroup() override;

    // The members take the input.
    void HandleEvent(CInputEvent&, CMouse*) override {}
    void UpdateHover(CMouse*) override {}
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }

    // The box unchecked, made a radio member observed by the group and kept under the name.
    void AddMember(CCheckBox* box, const std::string& name);
    // The box no longer a member (nor the selection); called by a member as it goes.
    void ForgetMember(CCheckBox* box);
    // Every member unchecked silently, then the named one checked silently and selected; no event. A
    // name that is no member leaves every member unchecked and no selection.
    void Select(const std::string& name);
    CCheckBox* GetMember(const std::string& name) const { return m_members.Find(name); }
    CCheckBox* GetSelected() const { return m_selected; }
    float GetPriority() const { return GetUserValue(); }
    // The members in the order they joined.
    const std::vector<CCheckBox*>& GetMembers() const { return m_order; }

private:
    // A member's click that checked it: the selection moves to it.
    void OnClickedBy(CCheckBox* box) override;
    // No check box raises it; the just-checked marks of the members are cleared.
    void ClearPendingMarks() override;
    void OnChecked() override {}
    void OnUnchecked() override {}
    void UncheckAllSilently();

    CTernary<CCheckBox*> m_members;
    std::vector<CCheckBox*> m_order;
    // The name each member of m_order joined under, to build the map again when one leaves.
    std::vector<std::string> m_names;
    CGraphics& m_graphics;
    CCheckBox* m_selected = nullptr;
    std::unique_ptr<CClock> m_clock;
};
