// Bitmap fonts: the `bitmapfont` entries of a .gfx file. A font's glyphs are rectangles of one texture
// ("gfx/fonts/" + fontName + ".tga") described, with the line height and kerning pairs, by a `.fnt`
// file beside it. They measure, fit and draw Windows-1252 texts with inline codes:
//   0xA7 ("§") and a letter  the colour of that letter in the colour-code table from here on; no width
//   "$" and one byte         kept together when lines are broken
//   "@" and three bytes      a tag icon 24 pixels wide (DrawTagIcon)
//   0xA4 ("¤")               a currency icon 16 pixels wide (DrawCurrencyIcon)
//   0x0A, 0x0D               line breaks
// A glyph of height 0 is a blank: it ends a word. After a glyph, the kerning of the next byte with it
// moves the pen.
//
// The colour-code table is one for the whole program: every font's `colorcodes` block appends to it,
// so a code defined twice keeps the colour read first. It has 256 entries; codes past them are logged
// and skipped. Every operation steps over a colour code and its letter (two bytes).
//
// Drawing (bitmapfontdraw.cpp): DrawText lays a text out in lines of screen space and keeps the vertices
// of the last 40 texts drawn in vertex buffers, keyed on the whole text, the arguments and the colour;
// RenderTextToTexture renders a text over an optional nine-sliced background into a render target
// (with several frames, a copy over each frame of the background, side by side);
// DrawText3d lays a short text in the world; BuildTextVertices writes the quads of a text for the
// caller's own meshes. Glyph quads are built with y up and every corner half a pixel on, as the layer's
// pixel centres expect.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/lostdevice.h"

class CGfxDevice;
class CGfxVertexBuffer;
class CGraphics;
class CLexer;

// One character of a bitmap font: its rectangle in the texture (texels), its offset from the pen and the
// pen's advance (pixels), and its kerning pairs (second byte, amount).
struct SBitmapGlyph {
    static constexpr size_t MAXIMUM_KERNING = 256;
    struct SKerning {
        int32_t second = 0;
        int32_t amount = 0;
    };
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
    std::vector<SKerning> kerning;

    // The amount of the first pair for the next byte; 0 without one.
    int32_t KerningWith(uint8_t next) const;
};

class CBitmapFont : public CFont, public CLostDeviceInterface {
public:
    static constexpr int32_t CACHE_SLOTS = 40;
    static constexpr int32_t BATCH_GLYPHS = 194;
    static constexpr size_t MAXIMUM_COLOR_CODES = 256;
    static constexpr int32_t MAXIMUM_LINES = 55;
    // The inline codes' bytes and widths, and the wrap width of a box of width 0.
    static constexpr uint8_t COLOR_CODE = 0xA7;
    static constexpr uint8_t CURRENCY = 0xA4;
    static constexpr int32_t TAG_WIDTH = 24;
    static constexpr int32_t CURRENCY_WIDTH = 16;
    static constexpr int32_t DEFAULT_WRAP = 320;

    // Registers with the graphics object around resets; the screen size is taken now.
    explicit CBitmapFont(CGraphics& graphics);
    ~CBitmapFont() override;

    // Writes nothing: fonts are read only.
    void Write(CWriter&) const override {}
    // `fontName`, `color`, `colorcodes`; the rest to the font interface.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Loads the texture and reads the `.fnt` file.
    void PostRead() override;
    // Reads a `.fnt` description from the reader; glyphs and kerning already read stay. Bad lines are
    // logged and skipped.
    void ReadDescription(CReader& reader);

    std::shared_ptr<CGfxTexture> RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint& textureSize,
                                                     SPoint& box, const std::string& text,
                                                     const std::shared_ptr<CGfxTexture>& background, int32_t width,
                                                     int32_t height, SPoint border, int32_t alignment, bool fixedSize,
                                                     int32_t frames, bool cornered) override;
    void DrawText3d(const std::string& text, int32_t alignment, int32_t wrapWidth, const SGfxVector3& origin,
                    const SGfxVector3& yAxis, const SGfxVector3& xAxis, float size, float alpha) override;
    void DrawText(SFontDrawText& text) override;
    int32_t GetTextHeight(const std::string&) override { return 0; }
    // The widest line; blanks at a line's end count only at the text's end.
    int32_t GetWidth(const std::string& text) override;
    int32_t GetLineHeight() const override { return 0; }
    // Cut where the box is full, its last four bytes " ..."; result is the whole text when it fits.
    void FitText(const std::string& text, std::string& result, int32_t width, int32_t height, SPoint border) override;
    // The wrapped text's size with the border; width 0 means 320.
    void MeasureText(const std::string& text, int32_t width, int32_t height, SPoint border, SPoint& size) override;
    void SetColor(const CColor& color) override;
    CColor GetColor() const override;
    void RestoreColor() override;
    int32_t GetReserveWidth() override { return GetWidth("O"); }
    // Empties the text cache; after a reset it fills again as texts are drawn.
    void OnLostDevice() override;
    void OnResetDevice() override {}

    // The inline icons; nothing in the engine (the game's font draws them).
    virtual void DrawTagIcon(const std::string& tag, int32_t x, int32_t y) {}
    virtual void DrawCurrencyIcon(int32_t value, int32_t x, int32_t y) {}

    // Appends six vertices of five floats (x, y, z, u, v) per glyph of the text, each line centred,
    // to output; answers the vertices appended.
    int32_t BuildTextVertices(std::vector<float>& output, const std::string& text, const SGfxVector3& origin,
                              const SGfxVector3& yAxis, const SGfxVector3& xAxis, float size) const;

    int32_t GetTextureIndex() const { return m_textureIndex; }
    const std::string& GetFontName() const { return m_fontName; }
    uint32_t GetPackedColor() const { return m_color; }
    // The distance between lines from the `.fnt` file.
    int32_t GetFontLineHeight() const { return m_lineHeight; }
    const SBitmapGlyph* GetGlyph(uint8_t code) const { return m_glyphs[code].get(); }
    // With the cache off every DrawText lays its text out anew (for measuring what the cache saves).
    void SetTextCacheEnabled(bool enabled);
    // Texts laid out by DrawText so far.
    int32_t GetLayoutCount() const { return m_layouts; }
    // The text of the cache slot; empty for a free one.
    std::string GetCachedText(int32_t slot) const;

    // The colour of the first entry of the program's colour-code table for the code; none without one.
    static const CColor* FindColorCode(uint8_t code);
    static size_t GetColorCodeCount();
    // Empties the program's colour-code table (tests, and a program that reads its fonts anew).
    static void ClearColorCodes();

private:
    struct SCacheSlot {
        std::string key;  // empty: free
        int32_t triangles = 0;
        std::shared_ptr<CGfxVertexBuffer> buffer;
    };
    struct SLayout;

    void ReadColorCodes(CReader& reader);
    // The glyph of the byte, or none.
    const SBitmapGlyph* Glyph(char c) const { return m_glyphs[static_cast<uint8_t>(c)].get(); }
    // The advance of the glyph at i with the kerning of the byte after it.
    int32_t AdvanceAt(const std::string& text, size_t i) const;
    // DrawText's and RenderTextToTexture's layouts.
    SLayout LayOutForScreen(const std::string& text, int32_t wrapWidth, int32_t marginX) const;
    SLayout LayOutForTexture(const std::string& text, int32_t wrapWidth, int32_t marginX) const;
    // Binds the font texture to stage 0.
    void BindTexture(CGfxDevice& device) const;
    void ReleaseCache();

    CGraphics& m_graphics;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    uint32_t m_color = 0xFFFFFFFF;
    uint32_t m_savedColor = 0xFFFFFFFF;
    CColor m_colorValue;
    CColor m_savedColorValue;
    std::string m_fontName;
    std::array<std::unique_ptr<SBitmapGlyph>, 256> m_glyphs;
    int32_t m_lineHeight = 0;
    int32_t m_textureIndex = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    std::array<SCacheSlot, CACHE_SLOTS> m_cache;
    bool m_cacheEnabled = true;
    int32_t m_layouts = 0;
    std::string m_key;  // DrawText's key, kept to spare an allocation a frame
};
