// CTextBlock: a piece of text to draw in a box (font, text, colour, position, size and alignment), read
// from a `textblock` block and copied by value wherever it is used. It writes no members.
#pragma once

#include <cstdint>
#include <string>

#include "base/point.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CTextBlock : public CPersistent {
public:
    // `font`, `text`, `color`, `size`, `position` and `format`; other keys are skipped. A position keeps
    // the right and bottom edges where an earlier size put them.
    void HandleToken(CReader& reader, int32_t kind) override;

    const CColor& GetColor() const { return m_color; }
    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    SPoint GetPosition() const { return m_position; }
    SPoint GetSize() const { return m_size; }
    int32_t GetAlignment() const { return m_alignment; }

private:
    CColor m_color;
    std::string m_font;
    std::string m_text;
    SPoint m_position;
    SPoint m_size;
    int32_t m_alignment = 0;
};
