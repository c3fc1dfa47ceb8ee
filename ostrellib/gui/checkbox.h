// CCheckBox: the check box of the `.gui` files (a `checkboxType` read as a button type). Unchecked,
// checked, hovered (unchecked with the pointer over it) or in a third, inactive state, shown by the
// frames 1, 2, 1 and 4 of its sprite (or its sprite with a label). A left press over it toggles it and
// raises OnChecked and OnClickedBy, or OnUnchecked; inside a radio-button group a click checks it but
// never unchecks it. It shows the two-stage tooltip while hovered. Made by CButtonType::CreateCheckBox.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/guiobject.h"
#include "gui/observers.h"
#include "gui/restingtooltip.h"
#include "gui/textbutton.h"

class C2dVisibleObject;
class CButtonType;
class CClock;
class CFont;
class CGraphics;
class CRadioButtonGroup;
class CTextBox;

class CCheckBox : public CGuiObject, public CCheckBoxObservable {
public:
    enum EState : int32_t { STATE_UNCHECKED = 0, STATE_CHECKED = 1, STATE_HOVERED = 2, STATE_THIRD = 3 };
    // The priority of the tooltip's box.
    static constexpr float TooltipPriority = 10.0f;

    // The look needs a sprite (the maker refuses a type without one nor a text and font).
    CCheckBox(const CButtonType& type, CGraphics& graphics, CGui& gui, const SButtonLook& look);
    ~CCheckBox() override;

    // A left press over it toggles it (a radio member only checks); in the third state nothing. A shown
    // box that blocks input takes every event.
    void HandleEvent(CInputEvent& event, CMouse* mouse) override;
    // Once a frame: hovered while the pointer is over an unchecked box, then the frame and tooltip.
    void UpdateHover(CMouse* mouse) override;
    // The picture detached and hidden, the tooltip hidden, the box flagged for deletion.
    void Delete() override;
    void Show() override;
    void Hide() override;
    uint32_t GetPosition() const override { return PackPoint(m_position.x, m_position.y); }
    uint32_t GetSize() const override;
    // The picture detached and put under the object.
    void SetParent(CGraphicalObject* parent) override;

    // Checked (a radio member marked just checked); OnChecked.
    void Check();
    // Unchecked; OnUnchecked.
    void Uncheck();
    void SetCheckedSilent() { m_state = STATE_CHECKED; }
    // Unchecked without event; a radio member keeps its third state.
    void SetUncheckedSilent();
    void SetThirdState();
    // Unchecked without event, shown at once.
    void SetUnchecked();
    bool IsChecked() const { return m_state == STATE_CHECKED; }
    int32_t GetState() const { return m_state; }
    // The just-checked mark, cleared.
    bool TakeJustChecked();
    void SetRadioMember(bool member) { m_radioMember = member; }
    bool IsRadioMember() const { return m_radioMember; }
    // The group the box is a member of: it forgets the box when the box goes.
    void SetGroup(CRadioButtonGroup* group) { m_group = group; }
    CRadioButtonGroup* GetGroup() const { return m_group; }
    // The label; without a font the box's own. The picture rebuilds its text when a font results.
    void SetText(const std::string& text, CFont* font = nullptr);
    // The country a shield picture shows, by its index in the country database.
    void SetCountry(int32_t countryIndex);
    // Stores the position (as given) and places the picture by the orientation in the parent's area.
    void SetPosition(int16_t x, int16_t y);
    uint32_t GetScreenPosition() const;
    // The frame by state, the tooltip restarted or resting.
    void UpdateGraphic();
    void SetClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

    C2dVisibleObject* GetGraphic() const { return m_picture; }
    // The tooltip's box once it has shown.
    CTextBox* GetTooltipBox() const { return m_tooltip.GetBox(); }
    bool HasTooltip() const { return m_tooltip.HasTooltip(); }

private:
    void RaiseChecked();

    int32_t m_state = STATE_UNCHECKED;
    C2dVisibleObject* m_picture = nullptr;
    int16_t m_shownFrame = 1;
    CGraphics& m_graphics;
    SPoint m_position;
    CRestingTooltip m_tooltip;
    bool m_radioMember = false;
    CRadioButtonGroup* m_group = nullptr;
    bool m_justChecked = false;
    std::string m_label;
    CFont* m_font = nullptr;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    CGraphicalObject* m_parent;
};
