// Cornered tile sprites and resizeable sprites: their keys, their triangles and their drawing.
#include "graphics/tiledsprite.h"

#include <algorithm>
#include <cmath>

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxtexture.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/matrix4.h"
#include "graphics/texturehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {
// A texture's share of its power-of-two surface along one side.
float SurfaceShare(int32_t pixels) {
    // A side of 96 pixels on a 128 pixel surface gives 0.75, the texture coordinate at which the
    // picture ends. An empty side gives 0 before the power of two is asked for.
    if (pixels <= 0) return 0.0f;
    return static_cast<float>(pixels) / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(pixels)));
}

// The picture's size from the texture handler; (0, 0) without one.
SPoint LoadTexture(CGraphics& graphics, const std::string& file, int32_t& id, std::shared_ptr<CGfxBaseTexture>& texture) {
    CTextureHandler& textures = graphics.GetTextureHandler();
    id = textures.Load(file, true);
    // An index below 0 means that nothing was counted, so there is nothing to give back. A file
    // that failed to load still has an index here and must be released like a good one, even
    // though its texture is null.
    if (id < 0) return SPoint{};
    texture = textures.GetTexture(id);
    const auto [width, height] = textures.GetSize(id);
    return SPoint{width, height};
}

// The index decides whether the handler is called, not the texture pointer, because an entry
// without a texture is counted too. Setting it to -1 makes a second call harmless; otherwise one
// load would be given back twice.
void ReleaseTexture(CGraphics& graphics, int32_t& id, std::shared_ptr<CGfxBaseTexture>& texture) {
    if (id >= 0) graphics.GetTextureHandler().Release(id);
    id = -1;
    texture.reset();
}

// Two triangles of a quad from (x0, y0) to (x1, y1), y down, with its texture rectangle; y is turned up
// and every corner moved by half a pixel so that texels meet pixels.
void AddQuad(std::vector<STileVertex>& out, size_t limit, float x0, float y0, float x1, float y1, float u0, float v0,
             float u1, float v1) {
    // A quad goes in with all six vertices or not at all, so the list stays a whole number of
    // triangles. With a limit of 20,000 the last quad that fits ends at 19,998.
    if (out.size() + 6 > limit) return;
    const auto at = [](float x, float y, float u, float v) { return STileVertex{x - 0.5f, -y - 0.5f, 1.0f, u, v}; };
    out.push_back(at(x0, y1, u0, v1));
    out.push_back(at(x0, y0, u0, v0));
    out.push_back(at(x1, y0, u1, v0));
    out.push_back(at(x1, y0, u1, v0));
    out.push_back(at(x1, y1, u1, v1));
    out.push_back(at(x0, y1, u0, v1));
}

// Draws the vertices as a triangle list from memory with alpha blending.
void DrawTriangles(CGfxDevice& device, const std::vector<STileVertex>& vertices) {
    // Without a loaded picture the builders leave the list empty, and the draw ends here before
    // any device call.
    if (vertices.size() < 3) return;
    device.SetFVF(GfxFvfXyz | GfxFvfTex(1));
    device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, static_cast<uint32_t>(vertices.size() / 3), vertices.data(),
                           sizeof(STileVertex));
}

// Along one side: whole tiles of the tile length from the start, then the rest; calls piece(offset,
// length) for each, and stops early when a piece answers false (its buffer is full). Nothing for a
// tile length that is not positive.
template <class Piece>
void Tile(int32_t start, int32_t span, int32_t tile, Piece piece) {
    // A span of 100 with tiles of 30 gives pieces at 0, 30 and 60, then a rest of 10 at 90. A span
    // shorter than one tile gives just the rest. The test also keeps the division below from
    // meeting a zero tile length.
    if (tile <= 0 || span <= 0) return;
    const int32_t count = span / tile;
    for (int32_t k = 0; k < count; ++k) {
        if (!piece(start + k * tile, tile)) return;
    }
    const int32_t rest = span - count * tile;
    if (rest > 0) piece(start + count * tile, rest);
}

// Whether another quad fits under the limit.
bool HasRoom(const std::vector<STileVertex>& out, size_t limit) { return out.size() + 6 <= limit; }

}  // namespace

// ---- CCorneredTileSpriteType

CCorneredTileSpriteType::~CCorneredTileSpriteType() = default;

void CCorneredTileSpriteType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NO_OF_FRAMES: reader.ReadUnsigned(m_noOfFrames); break;
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_EFFECT_FILE: reader.ReadString(m_effectFile); break;
    case KEYWORD_BORDER_SIZE: reader.ReadPoint(m_borderSize.x, m_borderSize.y); break;
    default: C2dObjectType::HandleToken(reader, kind); break;
    }
}

// The effect's parameter handles are looked up once here and reused by Render. The triangles come
// last because they are computed from the picture's size, which LoadTexture has just delivered.
void CCorneredTileSpriteType::Load(CGraphics& graphics) {
    if (!m_effectFile.empty()) {
        CEffectHandler& effects = graphics.GetEffectHandler();
        m_tileEffect = effects.GetEffect(effects.LoadEffect(m_effectFile, CSpriteType::EFFECT_NAME, graphics.GetDevice()));
        if (m_tileEffect) {
            m_tex0 = m_tileEffect->GetParameterByName("tex0");
            m_worldViewProjection = m_tileEffect->GetParameterByName("WorldViewProjectionMatrix");
        }
    }
    m_textureSize = LoadTexture(graphics, m_textureFile, m_textureId, m_texture);
    // After a SetSize this passes NotBuilt, which lies past the largest frame count and so builds
    // the first frame. The mark stays NotBuilt, and the next draw of a real frame builds again.
    BuildVertices(m_builtFrame);
}

// Clearing alone would keep the vector's memory, so it is shrunk as well. The built frame is left
// as it is; Load builds the triangles again without looking at it.
void CCorneredTileSpriteType::Unload(CGraphics& graphics) {
    ReleaseTexture(graphics, m_textureId, m_texture);
    m_vertices.clear();
    m_vertices.shrink_to_fit();
}

void CCorneredTileSpriteType::SetSize(int32_t width, int32_t height) {
    const SPoint size{std::max(width, 0), std::max(height, 0)};
    // Sprites call this before each draw, so an unchanged size must leave the built triangles
    // alone. Sprites of different sizes that share one type make it rebuild whenever the draw
    // changes from one to the other.
    if (size == m_size) return;
    m_size = size;
    m_builtFrame = NotBuilt;
}

// Cuts the frame's strip out of the picture and lays it out as corners, edges and inside, in
// pixels with y down. The built frame is stored before the early return, so a type without a
// picture does not come back here for the same frame.
void CCorneredTileSpriteType::BuildVertices(uint16_t frame) {
    m_builtFrame = frame;
    m_vertices.clear();
    // The count comes straight from the file, so 0 is raised to 1 before it divides anything, and
    // the upper bound keeps the conversion to a signed number in range.
    const int32_t frames = static_cast<int32_t>(std::clamp<uint32_t>(m_noOfFrames, 1, 0x7FFF));
    const int32_t f = frame == 0 || frame > frames ? 1 : frame;
    // The frame's strip in texture space, and its size in pixels.
    const float stripWidth = SurfaceShare(m_textureSize.x) / static_cast<float>(frames);
    // For a picture 96 wide with 3 frames on a 128 pixel surface the strip is 0.75 / 3 = 0.25
    // wide; frame 2 starts at u = 0.25 and is 32 pixels wide.
    const float u0 = static_cast<float>(f - 1) * stripWidth;
    const float bottom = SurfaceShare(m_textureSize.y);
    const int32_t fw = m_textureSize.x / frames;
    const int32_t th = m_textureSize.y;
    // The frame width is 0 without a picture or when there are more frames than pixels across.
    // Both sizes divide in the u and v helpers below, so the build has to stop here.
    if (fw <= 0 || th <= 0) return;
    const int32_t bx = HeldTo16Bits(m_borderSize.x);
    const int32_t by = HeldTo16Bits(m_borderSize.y);
    const int32_t w = HeldTo16Bits(m_size.x);
    const int32_t h = HeldTo16Bits(m_size.y);
    // The part of the frame between its borders is what repeats. A frame of 32 with borders of 8
    // leaves tiles of 16; an object 100 wide then has 84 between its corners, which is five tiles
    // and a rest of 4. Borders that use up the frame give 0 or less, for which Tile makes no
    // pieces.
    const int32_t tileWidth = fw - 2 * bx;
    const int32_t tileHeight = th - 2 * by;
    const auto u = [&](int32_t px) { return u0 + static_cast<float>(px) / static_cast<float>(fw) * stripWidth; };
    const auto v = [&](int32_t py) { return static_cast<float>(py) / static_cast<float>(th) * bottom; };
    // A quad of the object at (x, y) of (width, height), showing the texels from (tx, ty) of the same size.
    const auto quad = [&](int32_t x, int32_t y, int32_t width, int32_t height, int32_t tx, int32_t ty) {
        // The same width and height go to the position and to the texels, so pieces are shown at
        // their own size. A cut piece shows the first part of its tile and is not squeezed.
        AddQuad(m_vertices, MaxVertices, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                static_cast<float>(y + height), u(tx), v(ty), u(tx + width), v(ty + height));
    };
    // The corners; the top ones one row higher, with one texel row more.
    quad(0, -1, bx, by + 1, 0, 0);
    quad(w - bx, -1, bx, by + 1, fw - bx, 0);
    quad(0, h - by, bx, by, 0, th - by);
    quad(w - bx, h - by, bx, by, fw - bx, th - by);
    // The edges.
    if (fw <= w) {
        Tile(bx, w - 2 * bx, tileWidth, [&](int32_t x, int32_t length) {
            quad(x, -1, length, by + 1, bx, 0);
            quad(x, h - by, length, by, bx, th - by);
            // Both edges of a column are added before the room is tested; AddQuad drops a quad
            // that no longer fits, so the second one cannot overrun the limit.
            return HasRoom(m_vertices, MaxVertices);
        });
    }
    if (th <= h) {
        Tile(by, h - 2 * by, tileHeight, [&](int32_t y, int32_t length) {
            quad(0, y, bx, length, 0, by);
            quad(w - bx, y, bx, length, fw - bx, by);
            return HasRoom(m_vertices, MaxVertices);
        });
    }
    // The inside, row by row.
    Tile(by, h - 2 * by, tileHeight, [&](int32_t y, int32_t rowHeight) {
        Tile(bx, w - 2 * bx, tileWidth, [&](int32_t x, int32_t length) {
            quad(x, y, length, rowHeight, bx, by);
            return HasRoom(m_vertices, MaxVertices);
        });
        // The inner Tile stops its row when the buffer is full but returns nothing, so the room is
        // tested again here to stop the remaining rows.
        return HasRoom(m_vertices, MaxVertices);
    });
}

// Draws by one of two paths. The effect path uses the world matrix given here; the plain path
// leaves it aside and relies on the transforms already set on the device.
void CCorneredTileSpriteType::Render(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float,
                                     uint16_t frame, int32_t) {
    if (frame != m_builtFrame) BuildVertices(frame);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    // Frame 0 is drawn plain even when an effect is loaded. Other frames choose both the strip of
    // the picture and the technique.
    const bool effect = m_tileEffect && frame != 0;
    bool tinted = false;
    if (effect) {
        const SPoint screen = graphics.GetScreenSize();
        SGfxMatrix projection;
        // The projection spans the screen size, so one unit is one pixel and the origin is the
        // middle of the screen. SetPosition computes its coordinates for that same origin.
        GfxMatrixOrthoRH(&projection, static_cast<float>(screen.x), static_cast<float>(screen.y), 0.0f, 1.0f);
        CMatrix worldViewProjection;
        world.Multiply(worldViewProjection, FromGfx(projection));
        m_tileEffect->SetMatrix(m_worldViewProjection, ToGfx(worldViewProjection));
        m_tileEffect->SetTexture(m_tex0, m_texture);
        m_tileEffect->SetTechnique(TechniqueOfState(frame));
        uint32_t passes = 0;
        m_tileEffect->Begin(&passes, 0);
        m_tileEffect->BeginPass(0);
    } else {
        device.SetTexture(0, m_texture);
        // Multiplying by white would change nothing, so the blend is set up just for other
        // colours. The flag remembers it, because the blend has to be reset after the draw or it
        // would tint what is drawn next.
        if (!m_colorValue.IsWhite()) {
            graphics.SetTextureFactorBlend(m_colorValue.ToARGB(), true, true, false);
            tinted = true;
        }
    }
    DrawTriangles(device, m_vertices);
    if (effect) {
        m_tileEffect->EndPass();
        m_tileEffect->End();
    }
    if (tinted) graphics.ResetTextureBlend();
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
}

bool CCorneredTileSpriteType::IsInside(SPoint16 point, SPoint16 origin, float) const {
    return IsInsideRectangle(point, origin, m_size, true);
}

// The size of the whole picture with its frames side by side, not of one frame.
std::pair<uint32_t, uint32_t> CCorneredTileSpriteType::GetTextureSize() const {
    return {static_cast<uint32_t>(m_textureSize.x), static_cast<uint32_t>(m_textureSize.y)};
}

// The object keeps a plain pointer to this type, so the type has to outlive it.
std::unique_ptr<C2dVisibleObject> CCorneredTileSpriteType::CreateObject(uint32_t screenSize) {
    return std::make_unique<CCorneredTileSprite>(this, screenSize);
}

// ---- CCorneredTileSprite

CCorneredTileSprite::CCorneredTileSprite(CCorneredTileSpriteType* type, uint32_t screenSize)
    : C2dVisibleObject(screenSize), m_tileType(type), m_tileSize(PackPoint(type->GetSize().x, type->GetSize().y)) {
    // The base and the derived class each hold the type, the derived one with its full class so
    // that Draw needs no cast. The starting size is the one the type has at this moment.
    m_type = type;
}

// The type is shared by its objects, so size and colour are handed over right before Render;
// anything set earlier may belong to another object. The frame parameter is passed over in favour
// of the object's own frame.
void CCorneredTileSprite::Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float, uint16_t, int32_t) {
    m_tileType->SetSize(PackedX(m_tileSize), PackedY(m_tileSize));
    m_tileType->SetColor(m_color);
    m_tileType->Render(graphics, device, world, 0.0f, m_tileFrame, 0);
}

// Turns a screen point, counted from the top left with y down, into the centred space with y up.
// On an 800 x 600 screen (100, 50) becomes (-300, 250).
void CCorneredTileSprite::SetPosition(SPoint point) {
    m_positionX = static_cast<float>(point.x);
    m_positionY = static_cast<float>(point.y);
    m_local = CMatrix::Translation(static_cast<float>(point.x) - m_screenWidth * 0.5f,
                                   m_screenHeight * 0.5f - static_cast<float>(point.y), -1.0f);
}

// The reverse of SetPosition, but read from the world matrix, so it shows a move once that matrix
// has been updated. With (-300, 250) on 800 x 600 it gives (100, 50) again.
SFloatPoint CCorneredTileSprite::GetAbsolutePosition() const {
    return SFloatPoint{m_world.m[3][0] + m_screenWidth * 0.5f, -(m_world.m[3][1] - m_screenHeight * 0.5f)};
}

// ---- CResizeableSpriteType

CResizeableSpriteType::CResizeableSpriteType(CGraphics& graphics) : m_graphics(graphics) { m_tiles.reserve(MaxVertices); }

CResizeableSpriteType::~CResizeableSpriteType() = default;

void CResizeableSpriteType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NO_OF_FRAMES: reader.ReadUnsigned(m_noOfFrames); break;
    case KEYWORD_TEXTURE_FILE: reader.ReadString(m_textureFile); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size.x, m_size.y); break;
    case KEYWORD_DEFAULT_ANIMATION_TIME: reader.ReadFloat(m_defaultAnimationTime); break;
    default: C2dObjectType::HandleToken(reader, kind); break;
    }
}

void CResizeableSpriteType::Load(CGraphics& graphics) {
    m_textureSize = LoadTexture(graphics, m_textureFile, m_textureId, m_texture);
}

void CResizeableSpriteType::Unload(CGraphics& graphics) { ReleaseTexture(graphics, m_textureId, m_texture); }

// No rebuild mark is needed, unlike in the cornered type, because Render lays the tiles out anew
// at each draw.
void CResizeableSpriteType::SetSize(int32_t width, int32_t height) { m_size = SPoint{std::max(width, 0), std::max(height, 0)}; }

uint32_t CResizeableSpriteType::FrameAt(uint16_t frame, float time) const {
    const uint32_t frames = std::max<uint32_t>(m_noOfFrames, 1);
    // Object frames count from 1: with 4 frames, frame 3 gives 2, and frame 9 falls back to 0.
    if (frame != 0) return frame - 1u < frames ? frame - 1u : 0;
    // With 4 frames and a default time of 2, a time of 1.25 gives 2.5 and so frame 2; a time of
    // 2.5 gives 5, which wraps to frame 1.
    const double cycles = static_cast<double>(time) / static_cast<double>(m_defaultAnimationTime) * frames;
    // A default time of 0 makes the quotient infinite or not a number, and both end at the first
    // frame. The remainder is taken before the conversion below, so a long running time cannot
    // leave the integer's range.
    if (!std::isfinite(cycles) || cycles < 0.0) return 0;
    return static_cast<uint32_t>(std::fmod(std::floor(cycles), static_cast<double>(frames)));
}

// Takes the 0-based frame that FrameAt returns. A picture 64 x 64 with 2 frames over an area of 80
// x 100 gives columns of 32, 32 and 16 and rows of 64 and 36: six quads, 36 vertices.
size_t CResizeableSpriteType::BuildTiles(uint32_t frame) {
    m_tiles.clear();
    const uint32_t frames = std::max<uint32_t>(m_noOfFrames, 1);
    const int32_t fw = m_textureSize.x / static_cast<int32_t>(std::min<uint32_t>(frames, 0x7FFF));
    const int32_t th = m_textureSize.y;
    if (fw <= 0 || th <= 0) return 0;
    const float stripWidth = SurfaceShare(m_textureSize.x) / static_cast<float>(frames);
    const float u0 = static_cast<float>(frame) * stripWidth;
    const float bottom = SurfaceShare(th);
    // Columns from the left, rows down from the top edge (the local origin is the lower-left corner,
    // y up); the last column and row cut, their texture ranges cut alike.
    const int32_t w = m_size.x;
    const int32_t h = m_size.y;
    Tile(0, w, fw, [&](int32_t x, int32_t width) {
        // A column cut to 16 of 32 pixels ends halfway through the strip, so the picture is cut
        // off there and not squeezed.
        const float u1 = u0 + stripWidth * static_cast<float>(width) / static_cast<float>(fw);
        Tile(0, h, th, [&](int32_t y, int32_t height) {
            const float v1 = bottom * static_cast<float>(height) / static_cast<float>(th);
            // y counts down from the top here; AddQuad turns y up, so the rows start at the top edge h.
            AddQuad(m_tiles, MaxVertices, static_cast<float>(x), static_cast<float>(y - h), static_cast<float>(x + width),
                    static_cast<float>(y + height - h), u0, 0.0f, u1, v1);
            return HasRoom(m_tiles, MaxVertices);
        });
        return HasRoom(m_tiles, MaxVertices);
    });
    return m_tiles.size();
}

void CResizeableSpriteType::Render(CGraphics&, CGfxDevice& device, const CMatrix&, float time, uint16_t frame,
                                   int32_t) {
    // The tiles must be built for this draw, since the size and frame may come from another object
    // that shares the type. The world parameter is not used; the tiles appear where the device's
    // current transforms put them.
    BuildTiles(FrameAt(frame, time));
    device.SetTexture(0, m_texture);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    DrawTriangles(device, m_tiles);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
}

bool CResizeableSpriteType::IsInside(SPoint16 point, SPoint16 origin, float) const {
    return IsInsideRectangle(point, origin, m_size, false);
}

std::pair<uint32_t, uint32_t> CResizeableSpriteType::GetTextureSize() const {
    return {static_cast<uint32_t>(m_textureSize.x), static_cast<uint32_t>(m_textureSize.y)};
}

std::unique_ptr<C2dVisibleObject> CResizeableSpriteType::CreateObject(uint32_t screenSize) {
    return std::make_unique<CResizeableSprite>(this, screenSize);
}

// ---- CResizeableSprite

CResizeableSprite::CResizeableSprite(CResizeableSpriteType* type, uint32_t screenSize)
    : C2dVisibleObject(screenSize), m_tileType(type), m_tileSize(PackPoint(type->GetSize().x, type->GetSize().y)) {
    m_type = type;
}

// The animation value given by the caller drives the frame when the object's own frame is 0. The
// size is set first because Render builds the tiles from it.
void CResizeableSprite::Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation,
                             uint16_t, int32_t value) {
    m_tileType->SetSize(PackedX(m_tileSize), PackedY(m_tileSize));
    m_tileType->Render(graphics, device, world, animation, m_tileFrame, value);
}
