// Bitmap fonts: keys, the colour-code table, reading the `.fnt` description, measuring and fitting,
// colours and the lifecycle.
#include "graphics/bitmapfont.h"

#include <algorithm>
#include <limits>

#include "base/exception.h"
#include "graphics/graphics.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/lexer.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

namespace {
// Glyph rectangles, offsets, advances, kerning and the line height of a file are held to this many
// pixels either way, so that no sum of them overflows.
constexpr int32_t MAXIMUM_PIXELS = 1 << 14;

// Several entries may carry the same code; the search takes the first, so the order of reading
// decides.
struct SColorCodeEntry {
    uint8_t code = 0;
    CColor color;
};
// The program's colour-code table.
std::vector<SColorCodeEntry>& ColorCodes() {
    // The table is created on first use, so it does not depend on the order in which static
    // objects are initialised.
    static std::vector<SColorCodeEntry> codes;
    return codes;
}

// The usual decimal conversion of a leading integer: optional sign and digits; 0 without any. Held to
// the file range of pixels.
int32_t LeadingInteger(const std::string& text) {
    // "-12px" gives -12, and a text that does not start with a number gives 0.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap keeps a long row of digits from overflowing: 2^40 * 10 + 9 still fits 64 bits,
        // and the final clamp brings the result into the 32-bit range.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

// A value of 20000 becomes 16384, and -20000 becomes -16384.
int32_t Pixels(int32_t value) { return std::clamp(value, -MAXIMUM_PIXELS, MAXIMUM_PIXELS); }

// Sizes too large for 16 bits stop at the limit; a plain cast would wrap them to a wrong, possibly
// negative size.
int16_t ToShort(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// The colour codes of a `colorcodes` block: each entry's key starts with the code, its value a colour.
class CColorCodeBlock final : public CPersistent {
public:
    explicit CColorCodeBlock(const std::string& font) : m_font(font) {}
    void Write(CWriter&) const override {}
    void HandleToken(CReader& reader, int32_t) override {
        const std::string key = reader.GetKey().GetText();
        const size_t errors = reader.GetErrorCount();
        CColor color;
        // A colour that fails or adds to the reader's error count is dropped, as is one with an
        // empty key, which has no first byte to use as the code.
        if (!reader.ReadBlock(color) || reader.GetErrorCount() != errors || key.empty()) return;
        std::vector<SColorCodeEntry>& codes = ColorCodes();
        // The table is checked after the colour has been read, so a surplus entry is still
        // consumed before the next one.
        if (codes.size() >= CBitmapFont::MAXIMUM_COLOR_CODES) {
            ++m_dropped;
            return;
        }
        codes.push_back(SColorCodeEntry{static_cast<uint8_t>(key[0]), color});
    }
    // Reports the surplus once for the block instead of once per entry.
    void PostRead() override {
        if (m_dropped == 0) return;
        LOG(LOG_OSTREL_ERROR) << "Bitmap font " << m_font << ": the colour-code table is full ("
                              << CBitmapFont::MAXIMUM_COLOR_CODES << "); " << m_dropped << " codes skipped."
                              << std::endl;
    }

private:
    std::string m_font;
    int32_t m_dropped = 0;
};

// The tokens of a `.fnt` file, in the fixed order the description is read in.
class CFntTokens {
public:
    // Keeps a reference, so the lexer must outlive this object.
    explicit CFntTokens(CLexer& lexer) : m_lexer(lexer) {}
    // The next token's text; false at the end of the file.
    bool Next(std::string* text = nullptr) {
        if (!m_lexer.NextToken()) return false;
        if (text != nullptr) *text = m_lexer.GetToken().GetText();
        return true;
    }
    bool Skip(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            if (!Next()) return false;
        }
        return true;
    }
    // A key=value pair: the key, "=" and the value, converted.
    bool Pair(int32_t& value) {
        std::string text;
        // The key and the "=" are stepped over unchecked, so "x=12" is three tokens and the
        // position in the line alone tells what a value means. At the end of the file the value
        // keeps what it held.
        if (!Skip(2) || !Next(&text)) return false;
        value = LeadingInteger(text);
        return true;
    }

private:
    CLexer& m_lexer;
};
}  // namespace

int32_t SBitmapGlyph::KerningWith(uint8_t next) const {
    for (const SKerning& pair : kerning) {
        // The stored second is a full integer, so a pair whose number lies outside 0 to 255
        // matches no byte.
        if (pair.second == next) return pair.amount;
    }
    return 0;
}

// ---- The colour-code table

const CColor* CBitmapFont::FindColorCode(uint8_t code) {
    for (const SColorCodeEntry& entry : ColorCodes()) {
        // The answer points into the shared vector: it holds until the table grows or is cleared,
        // so callers should not keep it.
        if (entry.code == code) return &entry.color;
    }
    return nullptr;
}

size_t CBitmapFont::GetColorCodeCount() { return ColorCodes().size(); }

void CBitmapFont::ClearColorCodes() { ColorCodes().clear(); }

// ---- Lifecycle and reading

CBitmapFont::CBitmapFont(CGraphics& graphics) : m_graphics(graphics) {
    const SPoint screen = graphics.GetScreenSize();
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
    m_colorValue = UnpackColor(m_color);
    m_savedColorValue = m_colorValue;
    // The graphics object now knows this font by its address, which is why the destructor has to
    // take it off the list again.
    graphics.AddLostDeviceInterface(this);
}

CBitmapFont::~CBitmapFont() {
    if (m_textureIndex >= 0) m_graphics.GetTextureHandler().Release(m_textureIndex);
    m_graphics.RemoveLostDeviceInterface(this);
    ReleaseCache();
}

void CBitmapFont::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FONT_NAME: reader.ReadString(m_fontName); break;
    case KEYWORD_COLOR:
        // The packed and the unpacked colour are kept in step, and a colour that cannot be read
        // changes neither.
        if (ReadPackedColor(reader, m_color)) m_colorValue = UnpackColor(m_color);
        break;
    case KEYWORD_COLORCODES: ReadColorCodes(reader); break;
    default: CFont::HandleToken(reader, kind); break;
    }
}

void CBitmapFont::ReadColorCodes(CReader& reader) {
    CColorCodeBlock block(GetName());
    reader.ReadBlock(block);
}

void CBitmapFont::PostRead() {
    // The name makes two file names in the fonts folder: one that would leave it names no font.
    if (m_fontName.empty() || m_fontName.find_first_of("/\\:") != std::string::npos || m_fontName == "." ||
        m_fontName == "..") {
        LOG(LOG_OSTREL_ERROR) << "Bitmap font " << GetName() << " has no usable fontName \"" << m_fontName
                              << "\"; it has no glyphs." << std::endl;
        return;
    }
    const std::string base = "gfx/fonts/" + m_fontName;
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // When a font is read again, the texture it held is given back before the index is
    // overwritten, as the destructor releases just the last one.
    if (m_textureIndex >= 0) textures.Release(m_textureIndex);
    m_textureIndex = textures.Load(base + ".tga", true);
    const auto [width, height] = textures.GetSize(m_textureIndex);
    m_textureWidth = width;
    m_textureHeight = height;
    // A description that cannot be read is logged and goes no further, so the program runs on with
    // a font that may lack glyphs.
    try {
        CReader reader(new CTextLexer(base + ".fnt"), "UNNAMED_SESSION");
        ReadDescription(reader);
    } catch (const CFileException& exception) {
        LOG(LOG_OSTREL_ERROR) << "Bitmap font " << GetName() << ": could not read " << base
                              << ".fnt: " << exception.GetDescription() << std::endl;
    }
}

void CBitmapFont::ReadDescription(CReader& reader) {
    CFntTokens tokens(reader.GetLexer());
    const auto cutShort = [&](const char* where) {
        LOG(LOG_OSTREL_ERROR) << "Bitmap font " << GetName() << ": " << reader.GetFileName() << " ends " << where
                              << "." << std::endl;
    };
    // The first word, nine pairs, the six tokens of the padding's further values, spacing, and a comma,
    // a value and the word of the second line; then the line height and four pairs more.
    int32_t lineHeight = 0;
    // The description is read by token count, not by name: 1 + 27 + 6 + 3 + 3 = 40 tokens are
    // skipped, 3 hold the line height and 12 more follow, so the first "char" has to be token 56.
    if (!tokens.Skip(1 + 9 * 3 + 6 + 3 + 3) || !tokens.Pair(lineHeight) || !tokens.Skip(4 * 3)) {
        cutShort("before its line height and the pairs after it");
        return;
    }
    m_lineHeight = std::clamp(lineHeight, 0, MAXIMUM_PIXELS);
    std::string word;
    if (!tokens.Next(&word)) {
        cutShort("before its first glyph");
        return;
    }
    int32_t outside = 0;
    while (word == "char") {
        int32_t values[9] = {};
        // All nine pairs are read to keep the token position right, though the last value is not
        // stored.
        for (int32_t& value : values) {
            if (!tokens.Pair(value)) {
                cutShort("inside a glyph line");
                return;
            }
        }
        // The code becomes an index into the 256 glyph slots, so others are counted and reported
        // at the end.
        if (values[0] < 0 || values[0] > 255) {
            ++outside;
        } else {
            auto glyph = std::make_unique<SBitmapGlyph>();
            glyph->x = Pixels(values[1]);
            glyph->y = Pixels(values[2]);
            glyph->width = Pixels(values[3]);
            glyph->height = Pixels(values[4]);
            glyph->xOffset = Pixels(values[5]);
            glyph->yOffset = Pixels(values[6]);
            glyph->xAdvance = Pixels(values[7]);
            // A later line for the same code replaces the glyph together with its kerning pairs.
            m_glyphs[static_cast<size_t>(values[0])] = std::move(glyph);
        }
        // At the end of the file the word is still "char", so the kerning loop below is not
        // entered.
        if (!tokens.Next(&word)) break;
    }
    int32_t withoutGlyph = 0;
    int32_t pastTable = 0;
    while (word == "kerning") {
        int32_t first = 0, second = 0, amount = 0;
        if (!tokens.Pair(first) || !tokens.Pair(second) || !tokens.Pair(amount)) {
            // Leaves the loop and not the method, so the counts of skipped lines are still logged.
            cutShort("inside a kerning line");
            break;
        }
        // Kerning hangs on the first character's glyph, so the glyph lines have to come before the
        // kerning lines.
        SBitmapGlyph* glyph = first >= 0 && first <= 255 ? m_glyphs[static_cast<size_t>(first)].get() : nullptr;
        if (glyph == nullptr) ++withoutGlyph;
        else if (glyph->kerning.size() >= SBitmapGlyph::MAXIMUM_KERNING) ++pastTable;
        else glyph->kerning.push_back(SBitmapGlyph::SKerning{second, Pixels(amount)});
        if (!tokens.Next(&word)) break;
    }
    const auto skipped = [&](int32_t count, const char* what) {
        if (count == 0) return;
        LOG(LOG_OSTREL_ERROR) << "Bitmap font " << GetName() << ": " << count << " " << what << " of "
                              << reader.GetFileName() << " skipped." << std::endl;
    };
    skipped(outside, "glyph lines with a code outside 0 to 255");
    skipped(withoutGlyph, "kerning lines for a character without a glyph");
    skipped(pastTable, "kerning pairs past 256 for one character");
}

// ---- Measuring

int32_t CBitmapFont::AdvanceAt(const std::string& text, size_t i) const {
    // Callers make sure that the byte has a glyph before they call; there is no test here.
    const SBitmapGlyph* glyph = Glyph(text[i]);
    int32_t advance = glyph->xAdvance;
    if (i + 1 < text.size()) advance += glyph->KerningWith(static_cast<uint8_t>(text[i + 1]));
    return advance;
}

int32_t CBitmapFont::GetWidth(const std::string& text) {
    int64_t line = 0;
    int64_t widest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == COLOR_CODE) {
            // Steps over the letter after the code, here and in the other measuring loops, so that
            // it is not taken for a visible glyph.
            ++i;
        } else if (c == '@') {
            line += TAG_WIDTH;
            // With the loop's own step this passes the "@" and the three bytes of the tag. A tag
            // cut short at the end of the text just ends the loop.
            i += 3;
        } else if (c == CURRENCY) {
            line += CURRENCY_WIDTH;
        } else if (const SBitmapGlyph* glyph = Glyph(text[i])) {
            line += AdvanceAt(text, i);
            // Blanks do not raise the maximum here. It is kept as a running one because negative
            // kerning or advances can make the line shorter again.
            if (glyph->height != 0) widest = std::max(widest, line);
        } else if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(std::max(widest, line), INT32_MIN, INT32_MAX));
}

void CBitmapFont::MeasureText(const std::string& text, int32_t width, int32_t, SPoint border, SPoint& size) {
    const int64_t box = width == 0 ? DEFAULT_WRAP : width;
    // The box without the border on both sides. A line that ends in a blank is held against the
    // full box, an unbroken long word against this smaller width.
    const int64_t inner = box - 2 * int64_t{border.x};
    int64_t line = 0, word = 0, widest = 0, breaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == COLOR_CODE) {
            ++i;
        } else if (const SBitmapGlyph* glyph = Glyph(text[i])) {
            const int32_t advance = AdvanceAt(text, i);
            line += advance;
            word += advance;
            if (glyph->height == 0) {
                // The word just ended did not fit, so it moves to the next line as a whole: in a
                // box of 100, a line of 90 plus a word of 30 gives 120, one break and a new line
                // of 30.
                if (line > box) {
                    ++breaks;
                    line = word;
                }
                word = 0;
                widest = std::max(widest, line);
            } else if (line >= inner && word > 50) {
                ++breaks;
                line = 0;
                word = 0;
                widest = inner;
            }
        } else if (c == '\n' || c == '\r') {
            widest = std::max(widest, line);
            line = 0;
            word = 0;
            ++breaks;
        }
    }
    widest = std::max(widest, line);
    // Lines are one more than the breaks: 2 breaks, a line height of 14 and a vertical border of 3
    // give 3 * 14 + 6 = 48.
    size = SPoint{ToShort(widest + 2 * int64_t{border.x}),
                  ToShort((breaks + 1) * m_lineHeight + 2 * int64_t{border.y})};
}

void CBitmapFont::FitText(const std::string& text, std::string& result, int32_t width, int32_t height,
                          SPoint border) {
    // The whole text is the answer unless a cut below replaces it.
    result = text;
    const int64_t inner = (width == 0 ? DEFAULT_WRAP : int64_t{width}) - 2 * int64_t{border.x};
    const int64_t innerHeight = int64_t{height} - 2 * int64_t{border.x};
    // The first line is counted from the start, and the height is tested when a further line
    // begins, so a text of one line is not cut for its height.
    int64_t used = m_lineHeight;
    int64_t line = 0, second = 0;
    const auto stop = [&](size_t at) {
        // Cut at the byte, its last four bytes " ..." (the whole cut when it is shorter).
        result = text.substr(0, std::max<size_t>(at, 4) - 4) + " ...";
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == COLOR_CODE) {
            ++i;
        } else if (Glyph(text[i]) != nullptr) {
            const int32_t advance = AdvanceAt(text, i);
            line += advance;
            second += advance;
            if (line > inner) {
                line = second;
                used += m_lineHeight;
                if (used > innerHeight) return stop(i);
                second = 0;
            }
        } else if (c == '\n' || c == '\r') {
            line = 0;
            second = 0;
            used += m_lineHeight;
            if (used > innerHeight) return stop(i);
        }
    }
}

// ---- Colours

void CBitmapFont::SetColor(const CColor& color) {
    // One colour is remembered, so a second call before RestoreColor overwrites the first saved
    // one. The saving has to come before the new colour is stored.
    m_savedColor = m_color;
    m_savedColorValue = m_colorValue;
    m_colorValue = color;
    m_color = color.ToARGB();
}

CColor CBitmapFont::GetColor() const { return UnpackColor(m_color); }

void CBitmapFont::RestoreColor() {
    // The saved colour stays in place, so restoring twice gives the same colour as restoring once.
    m_color = m_savedColor;
    m_colorValue = m_savedColorValue;
}
