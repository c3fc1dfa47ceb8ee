// CInstantTextBoxType, the `instantTextBoxType` definitions: a text box type whose box size is read
// as 16-bit values, without text blocks, with `allwaystransparent`; its `textureFile` is accepted and
// not used.
#pragma once

#include "gui/textboxtype.h"

class CInstantTextBox;

class CInstantTextBoxType : public CTextBoxType {
public:
    using CTextBoxType::CTextBoxType;

    // An instant text box of this type on the type's graphics object, in an area of the size, invisible;
    // none for a type made without a graphics object. The caller adds it to the GUI.
    CInstantTextBox* CreateInstantTextBox(CGui& gui, int32_t value, int32_t areaWidth, int32_t areaHeight) const;

    void HandleToken(CReader& reader, int32_t kind) override;

    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

private:
    bool m_alwaysTransparent = false;
};
