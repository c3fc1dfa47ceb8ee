// The text block's keys.
#include "gui/textblock.h"

#include <algorithm>

#include "gui/guitype.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Fills the text block one key at a time, where the order of size and position matters. A position
// moves the left and top edges and leaves the right and bottom ones: size 100 at 0, then position
// 30, gives width 70. A size read after the position is taken as it is.
void CTextBlock::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FONT: reader.ReadString(m_font); break;
    case KEYWORD_TEXT: reader.ReadString(m_text); break;
    case KEYWORD_COLOR: reader.ReadBlock(m_color); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_POSITION: {
        SPoint position = m_position;
        // Read into a copy, so a failed read changes neither position nor size.
        if (!reader.ReadPoint(position.x, position.y)) break;
        // Widened so that hostile values cannot overflow; the size is kept in its 32 bits.
        const int64_t width = int64_t{m_size.x} + m_position.x - position.x;
        const int64_t height = int64_t{m_size.y} + m_position.y - position.y;
        m_size = SPoint{static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX)),
                        static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX))};
        m_position = position;
        break;
    }
    case KEYWORD_FORMAT: ReadFormat(reader, m_alignment); break;
    default: reader.SkipValue(); break;
    }
}
