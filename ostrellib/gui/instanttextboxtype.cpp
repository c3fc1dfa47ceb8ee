// The instant text box type's keys.
#include "gui/instanttextboxtype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CInstantTextBoxType::HandleToken(CReader& reader, int32_t kind) {
    if (HandleCommonToken(reader, kind)) return;
    uint16_t value = 0;
    switch (kind) {
    case KEYWORD_MAX_WIDTH:
        if (reader.ReadUnsignedShort(value)) m_maxWidth = value;
        break;
    case KEYWORD_MAX_HEIGHT:
        if (reader.ReadUnsignedShort(value)) m_maxHeight = value;
        break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}
