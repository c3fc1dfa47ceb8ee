// A font of whole-pixel advances for tests and fuzz targets: every byte as wide as the advance given
// (the letters listed in the table their own width), lines of the height given. It measures as the
// layer's TrueType font does (a line's width is the sum of its advances, the widest line counts) and
// draws nothing.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "graphics/font.h"

class CFixedFont : public CFont {
public:
    explicit CFixedFont(int32_t advance = 8, int32_t lineHeight = 16, std::map<char, int32_t> widths = {})
        : m_advance(advance), m_lineHeight(lineHeight), m_widths(std::move(widths)) {}

    std::shared_ptr<CGfxTexture> RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint&, SPoint&,
                                                     const std::string&, const std::shared_ptr<CGfxTexture>&, int32_t,
                                                     int32_t, SPoint, int32_t, bool, int32_t, bool) override {
        return texture;
    }
    void DrawText(SFontDrawText&) override {}
    int32_t GetTextHeight(const std::string& text) override {
        return text.empty() ? 0 : m_lineHeight * (1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')));
    }
    int32_t GetWidth(const std::string& text) override {
        int32_t widest = 0, line = 0;
        for (char c : text) {
            if (c == '\n') {
                line = 0;
                continue;
            }
            const auto found = m_widths.find(c);
            line += found != m_widths.end() ? found->second : m_advance;
            widest = std::max(widest, line);
        }
        return widest;
    }
    int32_t GetLineHeight() const override { return m_lineHeight; }
    void SetColor(const CColor& color) override { m_color = color; }
    CColor GetColor() const override { return m_color; }
    void RestoreColor() override {}
    int32_t GetReserveWidth() override { return GetWidth("O"); }

private:
    int32_t m_advance;
    int32_t m_lineHeight;
    std::map<char, int32_t> m_widths;
    CColor m_color;
};
