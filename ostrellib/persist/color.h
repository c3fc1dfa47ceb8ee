// The persistent colour of interface and graphics definitions, text blocks and charts: four float
// components, normally from 0 to 1, written and read as a bare block { r g b [a] }.
//
// Read: r, g and b above 1 are steps of 1/255 (so 1 is full intensity and 2 to 255 are steps); an
// alpha, when present, is taken as written. Write: r, g and b as whole steps of 1/255; an alpha other
// than 1 as its value, so that it reads back unchanged.
#pragma once

#include <cstdint>

#include "persist/persistent.h"

struct SColorRGBA {
    float r, g, b, a;
};

class CColor : public CPersistent {
public:
    // White: (1, 1, 1, 1).
    CColor();
    CColor(float r, float g, float b, float a);

    float GetR() const { return m_r; }
    float GetG() const { return m_g; }
    float GetB() const { return m_b; }
    float GetA() const { return m_a; }
    // All four components above 0.999.
    bool IsWhite() const { return m_white; }
    SColorRGBA GetRGBA() const { return {m_r, m_g, m_b, m_a}; }
    void SetAlpha(float a);
    // alpha << 24 | red << 16 | green << 8 | blue, each channel the low 8 bits of component x 255.
    uint32_t ToARGB() const;

    // " { r g b [a] }" and a line feed, without key; the caller writes the key and "=" first.
    void Write(CWriter& writer) const override;
    // Entered with "{" as the lexer's current token; leaves the closing "}" as the current token.
    void Read(CReader& reader) override;

private:
    void UpdateWhite();

    float m_r = 1.0f;
    float m_g = 1.0f;
    float m_b = 1.0f;
    float m_a = 1.0f;
    bool m_white = true;
};
