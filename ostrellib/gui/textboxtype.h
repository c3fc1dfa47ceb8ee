// CTextBoxType, the `textBoxType` definitions: font, background, position, border, alignment, the
// initial text (localised while the file is read), the box size and the text blocks. "defaultTextBox"
// is the one a missing text box type falls back to. Text box types inherit nothing.
#pragma once

#include <string>
#include <vector>

#include "gui/guitype.h"
#include "gui/textblock.h"

class CTextBox;

class CTextBoxType : public CGuiType {
public:
    using CGuiType::CGuiType;

    // A text box of this type in an area of the size (the screen for the GUI's boxes), invisible; the
    // caller adds it to the GUI.
    CTextBox* CreateTextBox(CGraphics& graphics, CGui& gui, int32_t value, int32_t areaWidth, int32_t areaHeight) const;

    // A `textblock` that records an error of its own is dropped with a log line.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap&) override { m_orientation = ParseOrientation(m_orientationText); }
    std::string GetParentName() const override { return std::string(); }

    const std::string& GetFont() const { return m_font; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetBorderSize() const { return m_borderSize; }
    int32_t GetFormat() const { return m_format; }
    const std::string& GetText() const { return m_text; }
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    bool IsFixedSize() const { return m_fixedSize; }
    int32_t GetOrientation() const { return m_orientation; }
    const std::vector<CTextBlock>& GetTextBlocks() const { return m_textBlocks; }

protected:
    // The keys that instant text boxes share.
    bool HandleCommonToken(CReader& reader, int32_t kind);

    std::string m_font;
    std::string m_textureFile;
    SPoint m_position;
    SPoint m_borderSize;
    int32_t m_format = FORMAT_LEFT;
    std::string m_text;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    bool m_fixedSize = false;
    std::string m_orientationText;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    std::vector<CTextBlock> m_textBlocks;
};
