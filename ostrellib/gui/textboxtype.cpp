// The text box type's keys.
#include "gui/textboxtype.h"

#include "gui/textbox.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// A true answer means only that the key was one of the shared ones: apart from the text, no read's
// result is looked at, so a key with an unreadable value still counts as handled.
bool CTextBoxType::HandleCommonToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FONT: reader.ReadString(m_font); return true;
    case KEYWORD_POSITION: reader.ReadPoint(m_position.x, m_position.y); return true;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); return true;
    case KEYWORD_FORMAT: ReadFormat(reader, m_format); return true;
    case KEYWORD_TEXT:
        // Only a text read just now is looked up. After a failed read m_text may hold one that is
        // localised already.
        if (reader.ReadString(m_text)) m_text = Localise(OSTREL_TEXT_SOURCE, m_text);
        return true;
    case KEYWORD_FIXEDSIZE: reader.ReadBool(m_fixedSize); return true;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); return true;
    default: return false;
    }
}

void CTextBoxType::HandleToken(CReader& reader, int32_t kind) {
    if (HandleCommonToken(reader, kind)) return;
    switch (kind) {
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_MAX_WIDTH: reader.ReadInt(m_maxWidth); break;
    case KEYWORD_MAX_HEIGHT: reader.ReadInt(m_maxHeight); break;
    case KEYWORD_TEXTBLOCK: {
        // Only an error of this block drops it, not one recorded earlier in the file.
        const size_t errorsBefore = reader.GetErrorCount();
        CTextBlock block;
        // The count catches an error recorded inside the block even when ReadBlock answers true:
        // with 2 errors before and 3 after, the block is dropped.
        if (reader.ReadBlock(block) && reader.GetErrorCount() == errorsBefore) {
            m_textBlocks.push_back(block);
            break;
        }
        LOG(LOG_OSTREL_ERROR) << "Error reading textblock in file " << reader.GetFileName() << std::endl;
        break;
    }
    default: CGuiType::HandleToken(reader, kind); break;
    }
}

CTextBox* CTextBoxType::CreateTextBox(CGraphics& graphics, CGui& gui, int32_t value, int32_t areaWidth,
                                      int32_t areaHeight) const {
    // m_orientation is set by Resolve, not by a key, so a box made before Resolve has the upper
    // left default. The casts keep the low 16 bits of the sizes: 65536 becomes 0.
    return new CTextBox(this, graphics, gui, m_textureFile, m_font, static_cast<uint16_t>(m_maxWidth),
                        static_cast<uint16_t>(m_maxHeight), m_borderSize.x, m_borderSize.y,
                        PackPoint(m_position.x, m_position.y), m_text, m_name, value, m_textBlocks, m_format,
                        m_fixedSize, m_orientation, areaWidth, areaHeight);
}
