// The edit box type's keys.
#include "gui/editboxtype.h"

#include "graphics/graphicalobject.h"
#include "gui/editbox.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Stores each key's value as it is read, and hands keys it does not know to the base type. The
// orientation stays text until Resolve parses it. The text is localised only when its read
// succeeded.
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

// Call it after Resolve: until then the orientation is still the upper left default. Position and
// size go over as packed pairs, the border as two plain numbers.
CEditBox* CEditBoxType::CreateEditBox(CGraphics& graphics, CGui& gui, int32_t value, int32_t areaWidth,
                                      int32_t areaHeight) const {
    return new CEditBox(this, graphics, gui, m_textureFile, m_font, m_borderSize.x, m_borderSize.y,
                        PackPoint(m_position.x, m_position.y), m_text, m_name, PackPoint(m_size.x, m_size.y), value,
                        m_orientation, areaWidth, areaHeight);
}
