// CEditBoxType, the `editBoxType` definitions: font, background, size, position, border, the initial
// text (localised while the file is read) and the orientation. Edit box types inherit nothing.
#pragma once

#include <string>

#include "gui/guitype.h"

class CEditBox;

class CEditBoxType : public CGuiType {
public:
    using CGuiType::CGuiType;

    // An edit box of this type in an area of the size, invisible; the caller adds it to the GUI.
    CEditBox* CreateEditBox(CGraphics& graphics, CGui& gui, int32_t value, int32_t areaWidth, int32_t areaHeight) const;

    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap&) override { m_orientation = ParseOrientation(m_orientationText); }
    std::string GetParentName() const override { return std::string(); }

    const std::string& GetFont() const { return m_font; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    SPoint GetSize() const { return m_size; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetBorderSize() const { return m_borderSize; }
    const std::string& GetText() const { return m_text; }
    int32_t GetOrientation() const { return m_orientation; }

private:
    std::string m_font;
    std::string m_textureFile;
    SPoint m_size;
    SPoint m_position;
    SPoint m_borderSize;
    std::string m_text;
    std::string m_orientationText;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
};
