// The position and layout types' keys.
#include "gui/layouttype.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CPositionType::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_POSITION) reader.ReadPoint(m_position.x, m_position.y);
    else CGuiType::HandleToken(reader, kind);
}

void CLayoutType::HandleToken(CReader& reader, int32_t kind) {
    // Each such key gets a fresh CPositionType, whose ownership passes to m_positions together
    // with the reader, so no entry shares its object with another.
    if (kind == KEYWORD_POSITION_TYPE) m_positions.ReadInto(reader, std::make_unique<CPositionType>());
    else CGuiType::HandleToken(reader, kind);
}
