// The font interface's name.
#include "graphics/font.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CFont::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else CPersistent::HandleToken(reader, kind);
}
