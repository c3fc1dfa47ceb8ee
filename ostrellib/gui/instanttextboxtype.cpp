// The instant text box type's keys.
#include "gui/instanttextboxtype.h"

#include "gui/textbox.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

void CInstantTextBoxType::HandleToken(CReader& reader, int32_t kind) {
    // The shared keys are tried first, and one taken there never reaches the switch, so a case
    // below works only for a key that HandleCommonToken turns down.
    if (HandleCommonToken(reader, kind)) return;
    uint16_t value = 0;
    switch (kind) {
    case KEYWORD_MAX_WIDTH:
        // Read through a local 16-bit value, since the member is stored only after a successful
        // read: a failed one leaves the earlier width, and likewise the height below.
        if (reader.ReadUnsignedShort(value)) m_maxWidth = value;
        break;
    case KEYWORD_MAX_HEIGHT:
        if (reader.ReadUnsignedShort(value)) m_maxHeight = value;
        break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

CInstantTextBox* CInstantTextBoxType::CreateInstantTextBox(CGui& gui, int32_t value, int32_t areaWidth,
                                                           int32_t areaHeight) const {
    // Must come before the dereference of m_graphics below; callers have to be ready for a null
    // result.
    if (m_graphics == nullptr) return nullptr;
    return new CInstantTextBox(this, *m_graphics, gui, value, m_text, m_font, PackPoint(m_position.x, m_position.y),
                               static_cast<uint16_t>(m_maxWidth), static_cast<uint16_t>(m_maxHeight),
                               PackPoint(m_borderSize.x, m_borderSize.y), m_format, m_orientation,
                               PackPoint(areaWidth, areaHeight), m_fixedSize, m_alwaysTransparent);
}
