// The persistent colour: its bare block form and the packed ARGB value.
#include "persist/color.h"

#include <cmath>
#include <limits>

#include "persist/lexer.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {
// Converts a colour of four floats to a packed integer and to a block of numbers, and reads such a
// block back. Write and ToARGB share ToSteps, so a component of 0.5 becomes step 127 in both. Read
// scales r, g and b back, while the alpha travels unscaled in the block. The white flag is stored,
// so code that changes a component must call UpdateWhite afterwards.
constexpr float WHITE_THRESHOLD = 0.999f;

// value x 255 truncated toward zero, kept within the int32 range (NaN gives 0).
int32_t ToSteps(float value) {
    // Double holds both int32 limits exactly, so the clamps below compare without rounding;
    // casting an out-of-range value would be undefined.
    double steps = std::trunc(static_cast<double>(value) * 255.0);
    if (!(steps == steps)) return 0;
    if (steps >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (steps <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(steps);
}

bool IsNumber(const CToken& token) {
    return token.IsKind(TOKEN_NUMBER) || token.IsKind(TOKEN_REAL);
}
}  // namespace

CColor::CColor() = default;

CColor::CColor(float r, float g, float b, float a) : m_r(r), m_g(g), m_b(b), m_a(a) {
    UpdateWhite();
}

void CColor::UpdateWhite() {
    m_white = m_r > WHITE_THRESHOLD && m_g > WHITE_THRESHOLD && m_b > WHITE_THRESHOLD && m_a > WHITE_THRESHOLD;
}

void CColor::SetAlpha(float a) {
    m_a = a;
    UpdateWhite();
}

uint32_t CColor::ToARGB() const {
    // The mask wraps and does not clamp: 2.0 gives 510, whose low 8 bits are 254.
    auto channel = [](float value) { return static_cast<uint32_t>(ToSteps(value)) & 0xFFu; };
    return channel(m_a) << 24 | channel(m_r) << 16 | channel(m_g) << 8 | channel(m_b);
}

void CColor::Write(CWriter& writer) const {
    // Text: " { 255 127 0  }". Binary drops the spacing and writes real braces, since string tokens
    // would not read back as a block.
    bool binary = writer.IsBinary();
    auto text = [&writer, binary](const char* spacing) {
        if (binary) return;
        CToken token;
        token.SetString(spacing);
        writer.WriteToken(token);
    };
    auto number = [&writer, &text](const CToken& token) {
        writer.WriteToken(token);
        text(" ");
    };
    CToken token;
    if (binary) writer.WriteKeyword(TOKEN_OPEN_BRACE);
    else text(" { ");
    for (float component : {m_r, m_g, m_b}) {
        token.SetInt(ToSteps(component));
        number(token);
    }
    // Read starts its alpha at 1, so leaving out an alpha of exactly 1 loses nothing.
    if (m_a != 1.0f) {
        token.SetFloat(m_a);
        number(token);
    }
    if (binary) writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    else text(" }");
    writer.WriteKeyword(TOKEN_NEWLINE);
}

void CColor::Read(CReader& reader) {
    CLexer& lexer = reader.GetLexer();
    if (!lexer.GetToken().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // A refused r, g or b keeps its present value; the alpha starts at 1 whatever it was before.
    float components[4] = {m_r, m_g, m_b, 1.0f};
    int index = 0;
    while (lexer.NextToken()) {
        const CToken& token = lexer.GetToken();
        if (token.IsKind(TOKEN_CLOSE_BRACE)) {
            if (index < 3) reader.ReportMalformed();
            break;
        }
        if (index < 4 && IsNumber(token)) {
            float value = token.ToFloat();
            // r, g and b above 1 count in steps of 1/255; the alpha stays as written.
            components[index] = (index < 3 && value > 1.0f) ? value / 255.0f : value;
        } else {
            reader.ReportMalformed();
            // Skipped up to its own brace, which would otherwise end the colour early.
            if (token.IsKind(TOKEN_OPEN_BRACE)) reader.SkipBlock();
        }
        // A refused token uses up its place too: in { 255 x 0 } the 0 is still blue.
        ++index;
    }
    m_r = components[0];
    m_g = components[1];
    m_b = components[2];
    m_a = components[3];
    UpdateWhite();
}
