// The font interface's name and its prefix-by-prefix fitting.
#include "graphics/font.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CFont::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else CPersistent::HandleToken(reader, kind);
}

int32_t CFont::CountFittingCharacters(const std::string& text, int32_t limit) {
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t count = 0; count < length; ++count) {
        if (GetWidth(text.substr(0, static_cast<size_t>(count))) >= limit) return count;
    }
    return length;
}
