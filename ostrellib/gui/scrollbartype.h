// CScrollbarType, the `scrollbarType` definitions: the geometry, the button types of its parts (nested
// `guiButtonType` blocks, kept in the scroll bar type's own table, where they find their parents), the
// value range and the flags. A type with a parent takes the values it left unset from its ancestors.
#pragma once

#include <string>

#include "gui/guitype.h"

class CGraphicalObject;

class CScrollbar;
class CScrollbarPart;

class CScrollbarType : public CGuiType {
public:
    CScrollbarType(CGraphics& graphics, CGui& gui);
    CScrollbarType();

    // The scroll bar of this type, hidden; the caller adds it to the GUI.
    CScrollbar* CreateScrollbar(CGraphics& graphics, CGui& gui) const;
    // The part made from the button type of the name, under the parent object: the scroll bar type's own
    // nested types first, then the GUI's. None, logged, for a name of no button type.
    CScrollbarPart* CreatePart(const std::string& buttonName, CGraphics& graphics, CGui& gui,
                               CGraphicalObject* parent) const;

    void HandleToken(CReader& reader, int32_t kind) override;
    // The nested button types first, with the own table; then inheritance.
    void Resolve(const TGuiTypeMap& types) override;
    std::string GetParentName() const override { return m_parent; }

    const CNestedGuiTypes& GetButtonTypes() const { return m_buttonTypes; }
    SPoint GetSize() const { return m_size; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetBorderSize() const { return m_borderSize; }
    const std::string& GetLeftButton() const { return m_leftButton; }
    const std::string& GetRightButton() const { return m_rightButton; }
    const std::string& GetSlider() const { return m_slider; }
    const std::string& GetTrack() const { return m_track; }
    float GetPriority() const { return m_priority; }
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    float GetStepSize() const { return m_stepSize; }
    float GetStartValue() const { return m_startValue; }
    int32_t GetHorizontal() const { return m_horizontal; }
    bool IsLockable() const { return m_lockable; }
    bool CanDrag() const { return m_drag; }

    // `horizontal` counts as set only when the type gave the value that asks for the parent's.
    bool IsAttributeSet(int32_t keyword) const override;

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;

private:
    // `horizontal` is taken from the parent only when the type gave this value.
    static constexpr int32_t InheritHorizontal = -10;

    CNestedGuiTypes m_buttonTypes;
    SPoint m_size;
    SPoint m_position;
    SPoint m_borderSize;
    std::string m_leftButton;
    std::string m_rightButton;
    std::string m_slider;
    std::string m_track;
    std::string m_parent;
    float m_priority = 0.0f;
    float m_minValue = 0.0f;
    float m_maxValue = 0.0f;
    float m_stepSize = 0.0f;
    float m_startValue = 0.0f;
    int32_t m_horizontal = 0;
    bool m_lockable = false;
    bool m_drag = false;
};
