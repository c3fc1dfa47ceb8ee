// The layout of DrawText, shared by both backends: a Windows-1252 text broken into lines and placed in a
// rectangle by the GDI format flags, from one integer advance per byte and the line height. The font
// draws the lines it returns, and the recording backend logs them.
//
// Lines end at CR, LF or CR LF (a break at the very end adds no line) unless SINGLELINE is given.
// WORDBREAK breaks a line before the word that would pass the rectangle's right edge; the blanks at a
// break are dropped, and a word wider than the rectangle stays whole on its own line. A line's width
// leaves out its trailing blanks. LEFT, CENTER and RIGHT place each line; VCENTER centres the laid-out
// block, however many lines it has, and BOTTOM puts it on the bottom edge. CALCRECT keeps the left and
// top edges and gives the rectangle the widest line and the block's height. Without NOCLIP the font
// clips what it draws to the rectangle. There is no kerning: a text is as wide as its advances.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/gfxtypes.h"

inline constexpr uint32_t GfxTextTop = 0x0;
inline constexpr uint32_t GfxTextLeft = 0x0;
inline constexpr uint32_t GfxTextCenter = 0x1;
inline constexpr uint32_t GfxTextRight = 0x2;
inline constexpr uint32_t GfxTextVCenter = 0x4;
inline constexpr uint32_t GfxTextBottom = 0x8;
inline constexpr uint32_t GfxTextWordBreak = 0x10;
inline constexpr uint32_t GfxTextSingleLine = 0x20;
inline constexpr uint32_t GfxTextNoClip = 0x100;
inline constexpr uint32_t GfxTextCalcRect = 0x400;

// What the layout needs of a font: the advance of every byte in pixels and the line height.
struct SGfxTextMetrics {
    std::array<int32_t, 256> advances{};
    int32_t lineHeight = 0;
};

struct SGfxTextLine {
    std::string text;  // the line's bytes, without the break and the blanks dropped at a wrap
    int32_t x = 0;     // where the line's first advance starts
    int32_t y = 0;     // the line's top
    int32_t width = 0;
    bool operator==(const SGfxTextLine&) const = default;
};

struct SGfxTextLayout {
    std::vector<SGfxTextLine> lines;
    // The rectangle CALCRECT gives back: left and top kept, the widest line and the block's height.
    SGfxRect calcRect;
    // What DrawText answers: the block's height, from the rectangle's top when VCENTER or BOTTOM moved it.
    int32_t height = 0;
    bool clipped = false;  // without NOCLIP: drawing stays inside clipRect
    SGfxRect clipRect;

    // "x,y "text"" per line, joined by " | ".
    std::string Describe() const;
};

// Lays out text (its bytes, Windows-1252) in rect by format. Coordinates saturate at the int32 range.
SGfxTextLayout GfxLayoutText(std::string_view text, const SGfxRect& rect, uint32_t format,
                             const SGfxTextMetrics& metrics);
