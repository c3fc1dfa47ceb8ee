// CListBoxType, the `listBoxType` definitions: geometry, the scroll bar and entry types, background,
// spacing and orientation (turned into its number when a list box is made); and CDropDownMenuType,
// the `dropDownMenuType` definitions. Both take their unset size, position and background (and the
// list box its border) from their ancestors.
#pragma once

#include <string>

#include "gui/guitype.h"

class CListBoxType : public CGuiType {
public:
    CListBoxType(CGraphics& graphics, CGui& gui);
    CListBoxType();

    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap& types) override { InheritFromAncestors(types); }
    std::string GetParentName() const override { return m_parent; }

    SPoint GetSize() const { return m_size; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetBorderSize() const { return m_borderSize; }
    SPoint GetOffset() const { return m_offset; }
    const std::string& GetScrollbarType() const { return m_scrollbarType; }
    float GetPriority() const { return m_priority; }
    bool IsHorizontal() const { return m_horizontal; }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    int32_t GetSpacing() const { return m_spacing; }
    int32_t GetOrientation() const { return ParseOrientation(m_orientationText); }
    const std::string& GetMemberName() const { return m_memberName; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;

private:
    SPoint m_size;
    SPoint m_position;
    SPoint m_borderSize;
    SPoint m_offset;
    std::string m_parent;
    std::string m_scrollbarType;
    float m_priority = 0.0f;
    bool m_horizontal = false;
    std::string m_background;
    std::string m_dropDown;
    std::string m_heading;
    int32_t m_spacing = 0;
    std::string m_orientationText;
    std::string m_memberName;
    bool m_alwaysTransparent = false;
};

class CDropDownMenuType : public CGuiType {
public:
    CDropDownMenuType(CGraphics& graphics, CGui& gui);
    CDropDownMenuType();

    void HandleToken(CReader& reader, int32_t kind) override;
    // Inheritance, then the orientation's number.
    void Resolve(const TGuiTypeMap& types) override;
    std::string GetParentName() const override { return m_parent; }

    SPoint GetSize() const { return m_size; }
    SPoint GetPosition() const { return m_position; }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    float GetPriority() const { return m_priority; }
    int32_t GetOrientation() const { return m_orientation; }

protected:
    TAttributeStorage FindAttribute(int32_t keyword) override;

private:
    SPoint m_size;
    SPoint m_position;
    std::string m_background;
    std::string m_parent;
    std::string m_dropDown;
    std::string m_heading;
    std::string m_orientationText;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    float m_priority = 0.0f;
};
