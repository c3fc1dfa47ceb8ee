// Fonts: a TrueType face found by family name among the system's font files (else DejaVu Sans), its
// advances for the 256 bytes of Windows-1252, and its glyphs rendered on demand into one A8 atlas
// texture (R8 on the GL device) that grows as glyphs arrive. DrawText lays a text out (gfxtextlayout.h)
// and draws each glyph as a sprite quad from the atlas, so a text is one draw.
//
// Sizes as GDI takes them: a positive height is the cell height (ascent plus descent), a negative one
// the em height, 0 a cell of 16 pixels; the line height is the cell height. Advances are whole pixels
// and there is no kerning, so a text is exactly as wide as the sum of its advances. A weight from 600 on
// asks for a bold face, italic for an italic one; the character set is recorded only. Bytes that decode
// to control characters have no glyph and no advance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxtextlayout.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxSprite;
class CGfxTexture;

struct SGfxFontDesc {
    int32_t height = 0;
    uint32_t width = 0;
    uint32_t weight = 0;
    uint32_t mipLevels = 0;
    bool italic = false;
    uint8_t charSet = 0;
    uint8_t outputPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;  // Windows-1252
};

class CGfxFont {
public:
    // Made by GfxCreateFont.
    CGfxFont(std::shared_ptr<CGfxDevice> device, SGfxFontDesc desc);
    ~CGfxFont();
    CGfxFont(const CGfxFont&) = delete;
    CGfxFont& operator=(const CGfxFont&) = delete;

    // Lays out count bytes of text (-1 or any negative count: up to its terminating zero) in rect by
    // format and draws them in color through the sprite (begun already, or begun and ended here), or
    // through the font's own batch when there is none. CALCRECT draws nothing and writes the measured
    // rectangle into rect. No rect: at (0, 0) without clipping. Answers the height of the text.
    int32_t DrawText(CGfxSprite* sprite, const char* text, int32_t count, SGfxRect* rect, uint32_t format,
                     uint32_t color);
    // The atlas is managed: the font survives a reset as it is.
    void OnLostDevice() {}
    void OnResetDevice() {}

    const SGfxFontDesc& GetDesc() const { return m_desc; }
    const SGfxTextMetrics& GetMetrics() const { return m_metrics; }
    // The face file, its family and the pixels above the baseline; empty when no face was found.
    const std::string& GetFacePath() const;
    const std::string& GetFamilyName() const;
    int32_t GetAscent() const { return m_ascent; }
    // The face's glyph of a byte (0: none).
    uint32_t GetGlyphIndex(uint8_t byte) const;
    // The atlas texture, nullptr before the first glyph is drawn.
    const std::shared_ptr<CGfxTexture>& GetAtlas() const { return m_atlas; }

    struct SFace;
    struct SGlyph;

private:
    bool LoadFace();
    // Renders the glyphs of the laid-out lines that the atlas lacks; false when the atlas cannot hold them.
    bool PrepareGlyphs(const SGfxTextLayout& layout);
    bool PlaceGlyph(uint8_t byte);
    bool GrowAtlas(int minimumHeight);
    void QueueGlyphs(CGfxSprite& sprite, const SGfxTextLayout& layout, uint32_t color);

    std::shared_ptr<CGfxDevice> m_device;
    SGfxFontDesc m_desc;
    std::unique_ptr<SFace> m_face;
    SGfxTextMetrics m_metrics;
    int32_t m_ascent = 0;
    std::unique_ptr<SGlyph[]> m_glyphs;  // 256, by byte
    std::shared_ptr<CGfxTexture> m_atlas;
    std::shared_ptr<CGfxSprite> m_sprite;  // the font's own batch
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    int m_shelfX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
    bool m_atlasChanged = false;
    bool m_atlasFullLogged = false;
    std::vector<uint8_t> m_atlasTexels;  // A8, m_atlasWidth per row
    std::string m_logName;  // "family height" for log lines
};

// A font from its description. Ok even without any face on the system: that font measures and draws
// nothing, with a log line.
EGfxResult GfxCreateFont(const std::shared_ptr<CGfxDevice>& device, const SGfxFontDesc& desc,
                         std::shared_ptr<CGfxFont>& font);
