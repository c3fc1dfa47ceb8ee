// CInstantTextBoxType, the `instantTextBoxType` definitions: a text box type whose box size is read
// as 16-bit values, without text blocks, with `allwaystransparent`; its `textureFile` is accepted and
// not used.
#pragma once

#include "gui/textboxtype.h"

class CInstantTextBoxType : public CTextBoxType {
public:
    using CTextBoxType::CTextBoxType;

    void HandleToken(CReader& reader, int32_t kind) override;

    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

private:
    bool m_alwaysTransparent = false;
};
