// Fonts: the system's TrueType faces by family, sizes as GDI takes them, advances, the glyph atlas and
// DrawText through the sprite batch.
#include "gfx/gfxfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsprite.h"
#include "gfx/gfxtexture.h"
#include "gfx/image/image.h"
#include "gfx/image/imageops.h"
#include "log/logstream.h"
#include "text/codepage.h"

namespace {
// Used when the requested family has no face. LoadFace lowers it before the search, because Find
// compares lower-case names.
constexpr const char* FallbackFamily = "DejaVu Sans";
// The cell height for a description with height 0, and the line height of a font that found no
// face.
constexpr int32_t DefaultCellHeight = 16;
// Larger sizes are taken as this many pixels: a hostile description cannot ask for giant glyphs.
constexpr int64_t MaxPixelSize = 1024;
// The limit for either side of the atlas texture; a glyph that cannot fit within it is left
// undrawn.
constexpr int MaxAtlasSide = 4096;
// Upper bound, in pixels, of one character's advance.
constexpr int32_t MaxAdvance = 4096;

// One face of a font file on the system.
struct SFaceFile {
    std::string path;
    // The position of the face within its file. A .ttc collection holds several, so path alone
    // does not identify one.
    long index = 0;
    std::string family;  // lower case
    int weight = 400;    // 100 to 900
    bool italic = false;
};

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // cast for bytes from 0x80 up.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The FreeType library and the faces of the system's TrueType files, found once.
class CFaceLibrary {
public:
    ~CFaceLibrary() {
        if (m_library) FT_Done_FreeType(m_library);
    }
    // One mutex covers the library, the list of faces and the FreeType calls on open faces.
    // Callers take it themselves, because they need it across several steps, such as finding a
    // file and then opening it.
    std::mutex& GetMutex() { return m_mutex; }
    // With the mutex held.
    FT_Library GetLibrary() {
        // A failed start leaves the pointer null, so the next call tries again.
        if (!m_library && FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
        return m_library;
    }
    // The face of the family (lower case) nearest to the weight, then to the slant; nullptr when the
    // family has none.
    const SFaceFile* Find(const std::string& family, int weight, bool italic) {
        Scan();
        const SFaceFile* best = nullptr;
        int bestScore = INT_MAX;
        for (const SFaceFile& file : m_files) {
            if (file.family != family) continue;
            // Weight differences count double and the slant adds at most 1, so slant only decides
            // between equally near weights. Asking for 700 italic, an upright 700 scores 1 and an
            // italic 400 scores 600, so the upright bold wins.
            int score = std::abs(file.weight - weight) * 2 + (file.italic == italic ? 0 : 1);
            // The strict comparison keeps the earliest face on a tie, which is the first by path
            // because Scan sorts the files.
            if (score < bestScore) {
                best = &file;
                bestScore = score;
            }
        }
        return best;
    }

private:
    void Scan() {
        // The flag is set after the library is known to work, so a failed start does not leave the
        // list empty for good. Once the scan has run, fonts installed later are not seen.
        if (m_scanned || !GetLibrary()) return;
        m_scanned = true;
        std::vector<std::string> paths;
        for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
            // With an error code the walk does not throw: a missing folder skips the loop, and a
            // failing step ends the walk of that folder.
            std::error_code error;
            std::filesystem::recursive_directory_iterator it(
                folder, std::filesystem::directory_options::skip_permission_denied, error);
            for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                std::string extension = Lower(it->path().extension().string());
                if ((extension == ".ttf" || extension == ".ttc") && it->is_regular_file(error)) {
                    paths.push_back(it->path().string());
                }
            }
        }
        // Directory order is unspecified. Sorting makes the choice between equal scores in Find
        // the same from run to run.
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) AddFile(path);
    }
    void AddFile(const std::string& path) {
        // The number of faces is known once the first is open, so the loop starts with 1 and takes
        // the real count from the file. A collection of 4 is read at indices 0 to 3; 64 is the
        // ceiling.
        long faces = 1;
        for (long index = 0; index < faces && index < 64; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) return;
            faces = face->num_faces;
            if (FT_IS_SCALABLE(face) && face->family_name) {
                // The bold flag gives a rough weight, which the OS/2 table's own value replaces
                // when it is present and not 0.
                int weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
                if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWeightClass > 0) {
                    weight = os2->usWeightClass;
                }
                m_files.push_back(SFaceFile{path, index, Lower(face->family_name), weight,
                                            (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
            }
            // Just the description is kept; a font opens its own face later in LoadFace.
            FT_Done_Face(face);
        }
    }

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::vector<SFaceFile> m_files;
    bool m_scanned = false;
};

CFaceLibrary& FaceLibrary() {
    // Built on first use and shared by all fonts, so the folders are scanned once for the process.
    static CFaceLibrary library;
    return library;
}

// Excludes the control ranges 0x00 to 0x1F and 0x7F to 0x9F. The space at 0x20 passes: it has an
// advance, though its bitmap is empty.
bool HasGlyph(char32_t codePoint) { return codePoint >= 0x20 && !(codePoint >= 0x7F && codePoint < 0xA0); }
}  // namespace

struct CGfxFont::SFace {
    FT_Face face = nullptr;
    SFaceFile file;
    ~SFace() {
        // Closing a face changes the shared library, so it takes the same mutex as opening one.
        std::lock_guard lock(FaceLibrary().GetMutex());
        if (face) FT_Done_Face(face);
    }
};

// What became of one byte's glyph. placed means it has been handled, not that it has an image: a
// blank is placed and empty, and is not tried again. The atlas rectangle and offsets count when
// empty is false.
struct CGfxFont::SGlyph {
    bool placed = false;
    bool empty = true;  // nothing to draw (a blank, or no glyph)
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int left = 0, top = 0;                    // from the pen position on the baseline
};

// Creates the font even when no face is found: such a font can still measure text but draws none.
// The 256 glyph slots are indexed by the Windows-1252 byte.
CGfxFont::CGfxFont(std::shared_ptr<CGfxDevice> device, SGfxFontDesc desc)
    : m_device(std::move(device)), m_desc(std::move(desc)), m_glyphs(new SGlyph[256]) {
    m_metrics.lineHeight = DefaultCellHeight;
    if (!LoadFace()) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: font \"" << m_desc.faceName << "\": no TrueType face, not even "
                              << FallbackFamily << "; its texts are not drawn." << std::endl;
    }
    // Built after LoadFace so that it names the family in use. A request for a missing family at
    // height 20 that falls back becomes "dejavu sans 20".
    m_logName = (m_face ? m_face->file.family : Lower(m_desc.faceName)) + " " + std::to_string(m_desc.height);
}

// Defined here because SFace and SGlyph are complete types at this point, which destroying them
// requires.
CGfxFont::~CGfxFont() = default;

const std::string& CGfxFont::GetFacePath() const {
    // The function returns a reference, so the answer for a font without a face must be an object
    // that outlives the call.
    static const std::string none;
    return m_face ? m_face->file.path : none;
}

const std::string& CGfxFont::GetFamilyName() const {
    static const std::string none;
    return m_face ? m_face->file.family : none;
}

// Returns 0, which FreeType uses for the missing glyph, when there is no face, for a control
// character and for a character the face does not map.
uint32_t CGfxFont::GetGlyphIndex(uint8_t byte) const {
    char32_t codePoint = Windows1252ToCodePoint(byte);
    if (!m_face || !HasGlyph(codePoint)) return 0;
    std::lock_guard lock(FaceLibrary().GetMutex());
    return FT_Get_Char_Index(m_face->face, codePoint);
}

// Picks a face, converts the requested height to an em size and measures all 256 bytes in advance,
// so that laying out text needs no FreeType call and no lock. m_face is set last: when it is not
// null, the line height, ascent and advances are filled in.
bool CGfxFont::LoadFace() {
    CFaceLibrary& library = FaceLibrary();
    std::lock_guard lock(library.GetMutex());
    // Weights up to 500 draw regular, from 600 on bold.
    int weight = m_desc.weight >= 600 ? 700 : 400;
    // The name arrives in Windows-1252 and is converted to UTF-8 before lowering, to be compared
    // with the names stored by the scan.
    const SFaceFile* file = library.Find(Lower(Windows1252ToUtf8(m_desc.faceName)), weight, m_desc.italic);
    if (!file) file = library.Find(Lower(FallbackFamily), weight, m_desc.italic);
    if (!file) return false;
    auto face = std::make_unique<SFace>();
    // Copied so that the font can report its path and family later without touching the shared
    // list.
    face->file = *file;
    if (FT_New_Face(library.GetLibrary(), file->path.c_str(), file->index, &face->face) != 0) {
        face->face = nullptr;
        return false;
    }
    FT_Face f = face->face;
    // GDI's cell: the Windows ascent and descent, else the face's own.
    double units = f->units_per_EM > 0 ? f->units_per_EM : 2048.0;
    double ascent = f->ascender, descent = -static_cast<double>(f->descender);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    // Guarantees a positive sum, since the positive-height case below divides by it.
    if (ascent + descent <= 0) {
        ascent = units * 0.8;
        descent = units * 0.2;
    }
    // Widened to 64 bits because negating the smallest int32 would overflow.
    int64_t height = m_desc.height;
    double em = 0;
    int64_t cell = 0;
    // As in GDI, a negative height gives the em size and a positive one the whole cell. With 2048
    // units, ascent 1854 and descent 434, height -16 gives em 16 and a cell of 16 * 2288 / 2048 =
    // 17.875, rounded to 18. Height 16 gives a cell of 16 and an em of 16 * 2048 / 2288, about
    // 14.32.
    if (height < 0) {
        em = static_cast<double>(std::min(-height, MaxPixelSize));
        cell = std::max<int64_t>(1, std::llround(em * (ascent + descent) / units));
    } else {
        cell = height == 0 ? DefaultCellHeight : std::min(height, MaxPixelSize);
        em = cell * units / (ascent + descent);
    }
    // FreeType takes sizes in 64ths of a point. At 72 dpi a point is one pixel, so an em of 14.32
    // pixels is passed as 917.
    if (FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::llround(em * 64.0)), 72, 72) != 0) return false;
    m_metrics.lineHeight = static_cast<int32_t>(cell);
    m_ascent = static_cast<int32_t>(std::llround(ascent * em / units));
    for (int byte = 0; byte < 256; ++byte) {
        char32_t codePoint = Windows1252ToCodePoint(static_cast<uint8_t>(byte));
        int32_t advance = 0;
        // A character the face does not map has index 0 and gets the advance of the face's missing
        // glyph. Control characters and glyphs that fail to load keep 0.
        if (HasGlyph(codePoint) &&
            FT_Load_Glyph(f, FT_Get_Char_Index(f, codePoint), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
            // Advances are in 64ths of a pixel; adding 32 before the shift rounds to the nearest
            // pixel, so 420 becomes 452 >> 6 = 7. A negative advance becomes 0.
            advance = static_cast<int32_t>(std::clamp<FT_Pos>((f->glyph->advance.x + 32) >> 6, 0, MaxAdvance));
        }
        m_metrics.advances[byte] = advance;
    }
    m_face = std::move(face);
    return true;
}

// Makes the atlas at least minimumHeight texels high, creating it on the first call. The width is
// fixed then and just the height grows, so glyphs already placed keep their positions. Returns
// false past MaxAtlasSide or when the texture cannot be created.
bool CGfxFont::GrowAtlas(int minimumHeight) {
    if (m_atlasWidth == 0) {
        // Room for a row of about 16 glyphs; lineHeight is at most MaxPixelSize.
        m_atlasWidth = std::clamp(GfxNextPowerOfTwo(m_metrics.lineHeight * 16), 128, MaxAtlasSide);
    }
    // Heights double from 16: a need of 100 goes through 32 and 64 to 128.
    int height = std::max(m_atlasHeight, 16);
    while (height < minimumHeight && height < MaxAtlasSide) height *= 2;
    if (height < minimumHeight) return false;
    if (height == m_atlasHeight && m_atlas) return true;
    std::shared_ptr<CGfxTexture> atlas;
    if (m_device->CreateTexture(m_atlasWidth, height, 1, 0, EGfxFormat::A8L8, EGfxPool::Managed, atlas) !=
        EGfxResult::Ok) {
        return false;
    }
    // Texels are stored row by row at a fixed width, so enlarging the vector keeps the old rows
    // and adds blank ones below.
    m_atlasTexels.resize(static_cast<size_t>(m_atlasWidth) * height, 0);
    m_atlasHeight = height;
    m_atlas = std::move(atlas);
    // The new texture does not yet hold the earlier glyphs, so PrepareGlyphs must upload the whole
    // copy again.
    m_atlasChanged = true;
    return true;
}

// Renders one glyph and packs it into the atlas, with the library's mutex held and m_face set.
// False means there was no room or no texture, and the caller may try again later. A glyph that
// can have no image returns true and stays empty.
bool CGfxFont::PlaceGlyph(uint8_t byte) {
    SGlyph& glyph = m_glyphs[byte];
    glyph.placed = true;
    char32_t codePoint = Windows1252ToCodePoint(byte);
    FT_Face f = m_face->face;
    if (!HasGlyph(codePoint) ||
        FT_Load_Glyph(f, FT_Get_Char_Index(f, codePoint), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return true;
    }
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    if (width == 0 || height == 0) return true;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return true;
    // The extra 1 is a blank texel to the right and below, which separates neighbouring glyphs.
    if (width + 1 > MaxAtlasSide || height + 1 > MaxAtlasSide) return true;
    if (m_atlasWidth == 0 && !GrowAtlas(height + 1)) return false;
    if (width + 1 > m_atlasWidth) return true;
    // Glyphs fill shelves from left to right. In an atlas 128 wide, a glyph 10 wide at m_shelfX
    // 120 would need 131, so a new shelf starts below the tallest glyph of the current one.
    if (m_shelfX + width + 1 > m_atlasWidth) {
        m_shelfY += m_shelfHeight;
        m_shelfX = 0;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height + 1 > m_atlasHeight && !GrowAtlas(m_shelfY + height + 1)) return false;
    glyph.x = m_shelfX;
    glyph.y = m_shelfY;
    glyph.width = width;
    glyph.height = height;
    glyph.left = f->glyph->bitmap_left;
    glyph.top = f->glyph->bitmap_top;
    glyph.empty = false;
    for (int row = 0; row < height; ++row) {
        int pitch = bitmap.pitch;
        // A negative pitch means the rows are stored bottom first. With 3 rows and pitch -8, the
        // top row is read from byte 16.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(pitch >= 0 ? row : height - 1 - row) *
                                                    std::abs(pitch);
        uint8_t* target = &m_atlasTexels[static_cast<size_t>(glyph.y + row) * m_atlasWidth + glyph.x];
        for (int x = 0; x < width; ++x) {
            // Monochrome bitmaps hold 8 pixels per byte, the leftmost in the highest bit: pixel 10
            // is bit 5 of byte 1. The bit is widened to 0 or 255 to match grey coverage.
            target[x] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? source[x]
                                                                 : ((source[x / 8] >> (7 - x % 8)) & 1) * 255;
        }
    }
    m_shelfX += width + 1;
    m_shelfHeight = std::max(m_shelfHeight, height + 1);
    m_atlasChanged = true;
    return true;
}

// Places the layout's glyphs that are not yet in the atlas, then uploads once for all of them. It
// must finish before QueueGlyphs, as growing the atlas replaces m_atlas. Returns false if a glyph
// found no room.
bool CGfxFont::PrepareGlyphs(const SGfxTextLayout& layout) {
    bool complete = true;
    {
        std::lock_guard lock(FaceLibrary().GetMutex());
        for (const SGfxTextLine& line : layout.lines) {
            for (char c : line.text) {
                uint8_t byte = static_cast<uint8_t>(c);
                if (!m_glyphs[byte].placed && !PlaceGlyph(byte)) {
                    m_glyphs[byte] = SGlyph{};  // tried again when the atlas has room
                    complete = false;
                }
            }
        }
    }
    if (m_atlasChanged && m_atlas) {
        // White with the coverage as alpha: modulated by the vertex colour, the glyph takes that colour.
        SGfxImageLevel level = GfxMakeImageLevel(EGfxFormat::A8L8, m_atlasWidth, m_atlasHeight, 1);
        // Each A8L8 texel is two bytes, luminance first and then alpha.
        for (size_t texel = 0; texel < m_atlasTexels.size(); ++texel) {
            level.data[texel * 2] = 0xFF;
            level.data[texel * 2 + 1] = m_atlasTexels[texel];
        }
        m_atlas->SetLevelTexels(0, std::move(level));
        m_atlasChanged = false;
    }
    return complete;
}

// Walks the layout and queues one quad per visible glyph. Positions are kept in 64 bits, so long
// lines or extreme rectangles do not overflow while they are clipped.
void CGfxFont::QueueGlyphs(CGfxSprite& sprite, const SGfxTextLayout& layout, uint32_t color) {
    for (const SGfxTextLine& line : layout.lines) {
        int64_t pen = line.x;
        int64_t baseline = int64_t{line.y} + m_ascent;
        for (char c : line.text) {
            uint8_t byte = static_cast<uint8_t>(c);
            const SGlyph& glyph = m_glyphs[byte];
            // A glyph without an image is not drawn, but the pen still moves on below, so the
            // following text keeps its place.
            if (glyph.placed && !glyph.empty) {
                int64_t x1 = pen + glyph.left, y1 = baseline - glyph.top;
                int64_t x2 = x1 + glyph.width, y2 = y1 + glyph.height;
                SGfxRect source{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height};
                if (layout.clipped) {
                    // The glyph's part inside the rectangle, in 64 bits: an inverted rectangle or one at
                    // the ends of the int32 range leaves nothing rather than a rectangle off the atlas.
                    const SGfxRect& clip = layout.clipRect;
                    int64_t cx1 = std::max<int64_t>(x1, clip.x1), cy1 = std::max<int64_t>(y1, clip.y1);
                    int64_t cx2 = std::min<int64_t>(x2, clip.x2), cy2 = std::min<int64_t>(y2, clip.y2);
                    if (cx1 >= cx2 || cy1 >= cy2) {
                        // The continue skips the advance at the end of the loop, so it is made
                        // here.
                        pen += m_metrics.advances[byte];
                        continue;
                    }
                    // The source shrinks by as much as the clip removes. For a glyph at atlas x
                    // 20, 10 wide and drawn at x 100, a clip starting at 104 leaves source columns
                    // 24 to 30, drawn from 104.
                    source = SGfxRect{static_cast<int32_t>(glyph.x + (cx1 - x1)), static_cast<int32_t>(glyph.y + (cy1 - y1)),
                                      static_cast<int32_t>(glyph.x + (cx2 - x1)), static_cast<int32_t>(glyph.y + (cy2 - y1))};
                    x1 = cx1;
                    y1 = cy1;
                }
                if (source.x1 < source.x2 && source.y1 < source.y2) {
                    SGfxVector3 position{static_cast<float>(x1), static_cast<float>(y1), 0.0f};
                    sprite.Draw(m_atlas, &source, nullptr, &position, color);
                }
            }
            pen += m_metrics.advances[byte];
        }
    }
}

// Lays the text out, then either measures it or draws it, and returns the layout's height. A
// negative count means the text ends at its zero byte; otherwise count bytes are read. Without a
// sprite the font uses its own.
int32_t CGfxFont::DrawText(CGfxSprite* sprite, const char* text, int32_t count, SGfxRect* rect, uint32_t format,
                           uint32_t color) {
    if (!text) return 0;
    size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    SGfxRect area;
    if (rect) {
        area = *rect;
    } else {
        // Without a rectangle there is nothing to clip to and nowhere to write a measured one, so
        // clipping is turned off and the measuring flag removed. The branch below can then write
        // through rect.
        format = (format | GfxTextNoClip) & ~GfxTextCalcRect;
    }
    SGfxTextLayout layout = GfxLayoutText(std::string_view(text, length), area, format, m_metrics);
    if (format & GfxTextCalcRect) {
        *rect = layout.calcRect;
        return layout.height;
    }
    if (length == 0) return 0;
    // The backend is told of the text before the check for a face, so it also learns of texts that
    // end up undrawn.
    m_device->GetBackend().DrawText(m_logName, format, color, layout);
    if (!m_face) return layout.height;
    // Glyphs that did fit are still drawn; the flag keeps the message from repeating with each
    // call.
    if (!PrepareGlyphs(layout) && !m_atlasFullLogged) {
        m_atlasFullLogged = true;
        LOG(LOG_OSTREL_ERROR) << "Graphics: font " << m_logName << ": the glyph atlas is full; some glyphs are not drawn."
                              << std::endl;
    }
    // No atlas exists if no glyph has needed one so far, as with text made of spaces, or if its
    // texture could not be created.
    if (!m_atlas) return layout.height;
    if (!sprite) {
        if (!m_sprite) m_sprite = std::make_shared<CGfxSprite>(m_device);
        sprite = m_sprite.get();
    }
    // A batch the caller has begun is left open with the caller's settings; begin and end are
    // paired here only when this call started the batch.
    bool begin = !sprite->IsBegun();
    if (begin) sprite->Begin(GfxSpriteAlphaBlend | GfxSpriteSortTexture);
    QueueGlyphs(*sprite, layout, color);
    if (begin) sprite->End();
    return layout.height;
}

// Refuses a null device and leaves font as it was. Otherwise the result is Ok even when no face
// was found, which shows as an empty GetFacePath.
EGfxResult GfxCreateFont(const std::shared_ptr<CGfxDevice>& device, const SGfxFontDesc& desc,
                         std::shared_ptr<CGfxFont>& font) {
    if (!device) return EGfxResult::InvalidCall;
    font = std::make_shared<CGfxFont>(device, desc);
    return EGfxResult::Ok;
}
