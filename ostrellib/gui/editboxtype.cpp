// The edit box type's keys.
#include "gui/editboxtype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CEditBoxType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FONT: reader.ReadString(m_font); break;
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); break;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); break;
    case KEYWORD_TEXT:
        if (reader.ReadString(m_text)) m_text = Localise(OSTREL_TEXT_SOURCE, m_text);
        break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    default: CGuiType::HandleToken(reader, kind); break;
    }
}
