// TrueType fonts: the `font` entries of a .gfx file, made on the layer's font (a face found by family
// name among the system's TrueType files, else DejaVu Sans) once the block is read. They measure texts,
// fit them with "...", draw them through the sprite batch that all TrueType fonts share, and render
// them into render-target textures over a stretched or nine-sliced background.
//
// Widths leave nothing out: a text is measured with "d" appended and the width of "d" taken off, since
// the layer's layout does not count trailing blanks. The layer's widths are whole-pixel advances without
// kerning, so the width of a line is the sum of its advances; CountFittingCharacters adds them up once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/gfxtypes.h"
#include "graphics/font.h"

class CGfxDevice;
class CGfxFont;
class CGfxSprite;
class CGraphics;

class CTrueTypeFont : public CFont {
public:
    static constexpr int32_t DEFAULT_HEIGHT = 16;
    // Heights above this are taken as this (the glyphs of one font share one atlas).
    static constexpr int32_t MAXIMUM_HEIGHT = 256;

    explicit CTrueTypeFont(CGraphics& graphics);
    ~CTrueTypeFont() override;

    // Writes nothing: fonts are read only.
    void Write(CWriter&) const override {}
    // `height`, `fontName`, `charSet`, `color`; the rest to the font interface.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Makes the layer's font (weight 500, character set 204, quality 4) and, the first time, the shared
    // sprite. A block without `height` takes 16, with a log line.
    void PostRead() override;

    std::shared_ptr<CGfxTexture> RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint& textureSize,
                                                     SPoint& box, const std::string& text,
                                                     const std::shared_ptr<CGfxTexture>& background, int32_t width,
                                                     int32_t height, SPoint border, int32_t alignment, bool fixedSize,
                                                     int32_t frames, bool cornered) override;
    void DrawText(SFontDrawText& text) override;
    int32_t GetTextHeight(const std::string& text) override;
    // Trailing blanks count; past 4095 bytes only the first 4095 do.
    int32_t GetWidth(const std::string& text) override;
    int32_t GetLineHeight() const override { return m_height; }
    void FitText(const std::string& text, std::string& result, int32_t width, int32_t height, SPoint border) override;
    void MeasureText(const std::string& text, int32_t width, int32_t height, SPoint border, SPoint& size) override;
    void SetColor(const CColor& color) override;
    CColor GetColor() const override;
    void RestoreColor() override;
    // The width of "O".
    int32_t GetReserveWidth() override { return GetWidth("O"); }
    // By adding advances; a text with a line break or longer than 4095 bytes is measured prefix by prefix.
    int32_t CountFittingCharacters(const std::string& text, int32_t limit) override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetCharSet() const { return m_charSet; }
    uint32_t GetPackedColor() const { return m_color; }
    const std::shared_ptr<CGfxFont>& GetGfxFont() const { return m_gfxFont; }
    // The sprite when this font made the shared one.
    const std::shared_ptr<CGfxSprite>& GetOwnSprite() const { return m_sprite; }
    // The sprite all TrueType fonts draw with.
    std::shared_ptr<CGfxSprite> GetSharedSprite() const;

private:
    // The layer's DrawText of the whole text (CALCRECT measures); 0 without a font.
    int32_t Measure(const std::string& text, SGfxRect& rect, uint32_t format, uint32_t color) const;
    // One frame of a background: the texels source.x to source.x + source.y across, as a nine-slice over
    // the text box moved boxLeft to the right, or stretched over that box. A background of one frame
    // (source.x 0, frames 1) not cornered is stretched over the whole texture. The background is on
    // stage 0 already.
    void DrawBackground(CGfxDevice& device, SPoint imageSize, SPoint source, int32_t boxLeft, SPoint boxSize,
                        SPoint textureSize, SPoint border, bool cornered, int32_t frames) const;

    std::shared_ptr<CGfxDevice> m_device;
    CGraphics& m_graphics;
    std::shared_ptr<CGfxFont> m_gfxFont;
    std::string m_fontName;
    int32_t m_height = DEFAULT_HEIGHT;
    bool m_heightGiven = false;
    std::string m_charSet;
    uint32_t m_color = 0xFFFFFFFF;
    CColor m_colorValue;
    uint32_t m_savedColor = 0xFFFFFFFF;
    CColor m_savedColorValue;
    int32_t m_dWidth = -1;
    std::shared_ptr<CGfxSprite> m_sprite;
};
