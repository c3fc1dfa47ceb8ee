// The sprite batch: its states, queue and draws per texture run.
#include "gfx/gfxsprite.h"

#include <algorithm>

#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtexture.h"

namespace {
constexpr uint32_t SpriteFvf = GfxFvfXyz | GfxFvfDiffuse | GfxFvfTex(1);
// Queued quads beyond this are drawn at once, as a full vertex buffer would be.
constexpr size_t MaxQueuedQuads = 4096;
}  // namespace

// m_states is built from the member, not the parameter, which has been moved from by then. This
// relies on m_device being declared before m_states in the class.
CGfxSprite::CGfxSprite(std::shared_ptr<CGfxDevice> device) : m_device(std::move(device)), m_states(*m_device) {}

CGfxSprite::~CGfxSprite() = default;

EGfxResult CGfxSprite::Refuse(const char* kind) {
    return m_invalidCalls.Refuse(m_device->GetBackend(), std::string("Sprite: ") + kind);
}

EGfxResult CGfxSprite::Begin(uint32_t flags) {
    if (m_begun) return Refuse("Begin while begun");
    m_begun = true;
    // The flags are stored before SetStates, which reads the alpha-blend bit from them, and they
    // hold until End. With DoNotModifyRenderState the caller's blending, samplers and transforms
    // apply, while DrawRun still sets the texture and vertex format.
    m_flags = flags;
    m_states.Begin();
    if ((flags & GfxSpriteDoNotModifyRenderState) == 0) SetStates();
    return EGfxResult::Ok;
}

void CGfxSprite::SetStates() {
    CGfxStateSaver& s = m_states;
    s.SetRenderState(EGfxRenderState::AlphaBlendEnable, (m_flags & GfxSpriteAlphaBlend) != 0 ? 1u : 0u);
    s.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    s.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    s.SetRenderState(EGfxRenderState::BlendOp, EGfxBlendOp::Add);
    s.SetRenderState(EGfxRenderState::SeparateAlphaBlendEnable, 0u);
    s.SetRenderState(EGfxRenderState::AlphaTestEnable, 0u);
    s.SetRenderState(EGfxRenderState::ZEnable, 0u);
    s.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    s.SetRenderState(EGfxRenderState::FillMode, EGfxFillMode::Solid);
    s.SetRenderState(EGfxRenderState::Lighting, 0u);
    s.SetRenderState(EGfxRenderState::FogEnable, 0u);
    s.SetRenderState(EGfxRenderState::SpecularEnable, 0u);
    s.SetRenderState(EGfxRenderState::VertexBlend, EGfxVertexBlend::Disable);
    s.SetRenderState(EGfxRenderState::ColorWriteEnable, 0xFu);
    // Stage 0's ColorOp is not set with these, because it depends on each run's texture; DrawRun
    // chooses it.
    s.SetStageState(0, EGfxTextureStageState::ColorArg1, EGfxTextureArg::Texture);
    s.SetStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Diffuse);
    s.SetStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    s.SetStageState(0, EGfxTextureStageState::AlphaArg1, EGfxTextureArg::Texture);
    s.SetStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::Diffuse);
    s.SetStageState(0, EGfxTextureStageState::TexCoordIndex, 0u);
    s.SetStageState(0, EGfxTextureStageState::TextureTransformFlags, GfxTextureTransformDisable);
    s.SetStageState(1, EGfxTextureStageState::ColorOp, EGfxTextureOp::Disable);
    s.SetStageState(1, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Disable);
    s.SetSamplerState(0, EGfxSamplerState::AddressU, EGfxTextureAddress::Clamp);
    s.SetSamplerState(0, EGfxSamplerState::AddressV, EGfxTextureAddress::Clamp);
    s.SetSamplerState(0, EGfxSamplerState::MinFilter, EGfxTextureFilter::Point);
    s.SetSamplerState(0, EGfxSamplerState::MagFilter, EGfxTextureFilter::Point);
    s.SetSamplerState(0, EGfxSamplerState::MipFilter, EGfxTextureFilter::None);
    // Pixels of the viewport, top-left at (0, 0).
    const SGfxViewport& viewport = m_device->GetState().viewport;
    SGfxMatrix projection;
    // Passing the height as bottom and 0 as top turns y downwards. In an 800×600 viewport (0, 0)
    // maps to (−1, 1) and (800, 600) to (1, −1). The size is read once per Begin, so a viewport
    // changed before End does not alter the projection.
    GfxMatrixOrthoOffCenterLH(&projection, 0.0f, static_cast<float>(viewport.width),
                              static_cast<float>(viewport.height), 0.0f, 0.0f, 1.0f);
    s.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    s.SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    s.SetTransform(EGfxTransform::Projection, projection);
}

EGfxResult CGfxSprite::Draw(const std::shared_ptr<CGfxTexture>& texture, const SGfxRect* sourceRect,
                            const SGfxVector3* center, const SGfxVector3* position, uint32_t color) {
    if (!m_begun) return Refuse("Draw outside Begin");
    if (!texture) return Refuse("Draw without a texture");
    const SGfxResourceDesc& desc = texture->GetDesc();
    SGfxRect source{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
    if (sourceRect) source = *sourceRect;
    // Reversed rectangles are refused along with empty ones. A rectangle reaching past the texture
    // is let through: its coordinates leave 0 to 1, and the clamp addressing from SetStates
    // repeats the edge texels.
    if (source.x1 >= source.x2 || source.y1 >= source.y2 || desc.width == 0 || desc.height == 0) {
        return Refuse("Draw of an empty rectangle");
    }
    SGfxVector3 at = position ? *position : SGfxVector3{};
    if (center) at = SGfxVector3{at.x - center->x, at.y - center->y, at.z - center->z};
    // A 32×16 source at position (10, 20) spans x 9.5 to 41.5 and y 19.5 to 35.5. The sizes are
    // subtracted in 64 bits because two extreme 32-bit edges could overflow.
    float x1 = at.x - 0.5f, y1 = at.y - 0.5f;
    float x2 = x1 + static_cast<float>(int64_t{source.x2} - source.x1);
    float y2 = y1 + static_cast<float>(int64_t{source.y2} - source.y1);
    float w = static_cast<float>(desc.width), h = static_cast<float>(desc.height);
    // The float divisor keeps this from being an integer division: columns 16 to 32 of a 64-wide
    // texture give u 0.25 to 0.5.
    float u1 = source.x1 / w, u2 = source.x2 / w, v1 = source.y1 / h, v2 = source.y2 / h;
    // The quad shares ownership of the texture, so a caller may release it before the batch is
    // drawn.
    m_quads.push_back(SQuad{texture,
                            {{x1, y1, at.z, color, u1, v1},
                             {x2, y1, at.z, color, u2, v1},
                             {x2, y2, at.z, color, u2, v2},
                             {x1, y2, at.z, color, u1, v2}}});
    // An early flush also ends the grouping by texture: quads queued afterwards are sorted among
    // themselves only.
    if (m_quads.size() >= MaxQueuedQuads) return Flush();
    return EGfxResult::Ok;
}

// The run must hold at least one quad, and its quads must share one texture, as only the first
// one's is bound. Each quad becomes the triangles 0-1-2 and 0-2-3, so 3 quads give 18 vertices and
// 6 triangles.
void CGfxSprite::DrawRun(const std::vector<const SQuad*>& run) {
    m_vertices.clear();
    for (const SQuad* quad : run) {
        for (int corner : {0, 1, 2, 0, 2, 3}) m_vertices.push_back(quad->corners[corner]);
    }
    const std::shared_ptr<CGfxTexture>& texture = run.front()->texture;
    if ((m_flags & GfxSpriteDoNotModifyRenderState) == 0) {
        // The glyph atlas holds coverage only: its colour comes from the vertices.
        bool coverage = texture->GetDesc().format == EGfxFormat::A8;
        // SelectArg2 takes the diffuse colour alone. Alpha is still modulated, so the coverage
        // scales the vertex alpha.
        m_states.SetStageState(0, EGfxTextureStageState::ColorOp,
                               coverage ? EGfxTextureOp::SelectArg2 : EGfxTextureOp::Modulate);
    }
    m_states.SetTexture(texture);
    m_states.SetFVF(SpriteFvf);
    // This comes ahead of the draw because in D3D a user-pointer draw unsets stream 0.
    m_states.KeepStream();
    m_device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, static_cast<uint32_t>(run.size() * 2),
                              m_vertices.data(), sizeof(SVertex));
}

EGfxResult CGfxSprite::Flush() {
    if (!m_begun) return Refuse("Flush outside Begin");
    // Each quad with the rank of its texture's first appearance; sorting groups them by texture.
    std::vector<std::pair<size_t, const SQuad*>> order;
    std::vector<const CGfxTexture*> firsts;
    for (const SQuad& quad : m_quads) {
        size_t rank = 0;
        if (m_flags & GfxSpriteSortTexture) {
            // Quads with textures A, B, A, C get ranks 0, 1, 0, 2 and are drawn as A A, B, C:
            // three draws instead of four.
            rank = static_cast<size_t>(std::find(firsts.begin(), firsts.end(), quad.texture.get()) - firsts.begin());
            if (rank == firsts.size()) firsts.push_back(quad.texture.get());
        }
        order.emplace_back(rank, &quad);
    }
    // The sort must be stable so that quads of one texture keep their queue order and later ones
    // land on top. Without SortTexture every rank is 0 and the whole queue stays as it was.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const SQuad*> run;
    for (const auto& [rank, quad] : order) {
        if (!run.empty() && run.front()->texture != quad->texture) {
            DrawRun(run);
            run.clear();
        }
        run.push_back(quad);
    }
    // The loop draws a run only when the texture changes, so the last run is still pending here;
    // an empty queue leaves none.
    if (!run.empty()) DrawRun(run);
    m_quads.clear();
    return EGfxResult::Ok;
}

EGfxResult CGfxSprite::End() {
    if (!m_begun) return Refuse("End outside Begin");
    // The queued quads need the batch's states, so they are drawn before Restore. m_begun is
    // cleared last, as Flush refuses to work without it.
    Flush();
    m_states.Restore((m_flags & GfxSpriteDoNotSaveState) == 0);
    m_begun = false;
    return EGfxResult::Ok;
}

EGfxResult GfxCreateSprite(const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxSprite>& sprite) {
    // On a null device the caller's sprite pointer is left as it was.
    if (!device) return EGfxResult::InvalidCall;
    sprite = std::make_shared<CGfxSprite>(device);
    return EGfxResult::Ok;
}
