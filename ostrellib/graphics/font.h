// The font interface behind every text the engine draws: a persistent object with a name, read from
// the fonts lists of a .gfx file and found by that name, that measures texts, draws them on the screen
// and renders them into textures. TrueType fonts (truetypefont.h) and bitmap fonts implement it.
// Texts are Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "gfx/gfxmath.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CGfxTexture;

// What DrawText is given: the text placed in a box at a position, by alignment (1 right, 2 centred,
// anything else left) and anchor (0 the position is the box's corner, 2 the area's height lower, 4 half
// the area further); width 0 is the whole screen. area: a width and height, filled with the screen size
// when both are 0.
struct SFontDrawText {
    std::string text;
    int32_t alignment = 0;
    int32_t anchor = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    SPoint* area = nullptr;
};

class CFont : public CPersistent {
public:
    const std::string& GetName() const { return m_name; }
    // `name`; other keys go to the persistent default (reported and skipped).
    void HandleToken(CReader& reader, int32_t kind) override;

    // Renders the text into a render-target texture (the one given when its size fits, else a new one)
    // over an optional background, stretched or as a nine-slice (cornered). With a background of several
    // frames side by side (frames, each of the given width), each frame of it gets a copy of the text,
    // side by side in the texture in the same order.
    // box: the background image's size on entry, the text box used on return; textureSize: the
    // texture's size. width or height 0: from the text.
    virtual std::shared_ptr<CGfxTexture> RenderTextToTexture(std::shared_ptr<CGfxTexture> texture, SPoint& textureSize,
                                                             SPoint& box, const std::string& text,
                                                             const std::shared_ptr<CGfxTexture>& background,
                                                             int32_t width, int32_t height, SPoint border,
                                                             int32_t alignment, bool fixedSize, int32_t frames,
                                                             bool cornered) = 0;
    // A one-line text laid in the world; only bitmap fonts draw it.
    virtual void DrawText3d(const std::string& text, int32_t alignment, int32_t wrapWidth, const SGfxVector3& origin,
                            const SGfxVector3& yAxis, const SGfxVector3& xAxis, float size, float alpha) {}
    virtual void DrawText(SFontDrawText& text) = 0;
    virtual int32_t GetTextHeight(const std::string& text) = 0;
    virtual int32_t GetWidth(const std::string& text) = 0;
    virtual int32_t GetLineHeight() const = 0;
    // Writes the text shortened with "..." to result when it does not fit the box; nothing here.
    virtual void FitText(const std::string& text, std::string& result, int32_t width, int32_t height, SPoint border) {}
    // The size of the text wrapped in the box; nothing here.
    virtual void MeasureText(const std::string& text, int32_t width, int32_t height, SPoint border, SPoint& size) {}
    virtual void SetColor(const CColor& color) = 0;
    virtual CColor GetColor() const = 0;
    virtual void RestoreColor() = 0;
    // The width kept free at a line's end by the text layout.
    virtual int32_t GetReserveWidth() = 0;
    // The smallest prefix length of the text whose width reaches the limit (the whole length when none
    // does). Here by measuring every prefix; fonts whose widths add up answer faster.
    virtual int32_t CountFittingCharacters(const std::string& text, int32_t limit);

    // Before and after a device reset; nothing here.
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

protected:
    // A `color` value: decimal, 0x hexadecimal or leading-0 octal, its low 32 bits (so that 0xFFFFFFFF is
    // opaque white). False, leaving the colour, for a value without a number.
    static bool ReadPackedColor(CReader& reader, uint32_t& color);
    // The colour of A8R8G8B8 bytes.
    static CColor UnpackColor(uint32_t color);

private:
    std::string m_name;
};
