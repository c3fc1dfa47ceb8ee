// The font interface's name and its prefix-by-prefix fitting.
#include "graphics/font.h"

#include <cstdlib>

#include "persist/keywordids.h"
#include "persist/reader.h"

void CFont::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else CPersistent::HandleToken(reader, kind);
}

int32_t CFont::CountFittingCharacters(const std::string& text, int32_t limit) {
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t count = 0; count < length; ++count) {
        // The empty prefix is measured first, so the answer is 0 if its width already reaches the
        // limit. The whole text is not measured, as its length is the answer either way.
        if (GetWidth(text.substr(0, static_cast<size_t>(count))) >= limit) return count;
    }
    return length;
}

bool CFont::ReadPackedColor(CReader& reader, uint32_t& color) {
    int32_t checked = 0;
    // The number read here is not used: 0xFFFFFFFF does not fit an int32_t, so the value's text is
    // parsed again in 64 bits below.
    if (!reader.ReadInt(checked)) return false;
    const char* value = reader.GetValue().GetText();
    char* end = nullptr;
    const long long parsed = std::strtoll(value, &end, 0);
    if (end == value) return false;
    color = static_cast<uint32_t>(parsed);
    return true;
}

CColor CFont::UnpackColor(uint32_t color) {
    // Alpha is the top byte but the last argument: 0x80FF0000 gives red 1, green 0, blue 0 and
    // alpha 128/255, about 0.5.
    return CColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                  (color >> 24) / 255.0f);
}
