// The world map's draw passes: the device set up for the map's viewport, then the terrain with the map
// mode's colours (or the layers' textures in terrain mode), the beach meshes, the impassable peaks, the
// border overlay and the second mesh layer, each over the cells in view only; and the highlight of the
// selected province. The map objects, water, rivers, shores, trees, borders and province names join
// Render with those parts of the map, in their places below; until the borders are built the border
// texture is a transparent texel: no border shows.
#include "definitions/settings.h"
#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtexture.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/light.h"
#include "graphics/scene.h"
#include "graphics/texturehandler.h"
#include "map/provincetemplate.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/provinceobject.h"
#include "mappresentation/viewstexturemanager.h"

namespace {

// The flags must describe STerrainVertex byte for byte, because DrawIndexed passes that struct's
// size as the stride: position 12 bytes, normal 12, two texture coordinate pairs 16, so 40 in all.
// The beach format has one pair less, 32 bytes. A field added to a struct without its flag shifts
// what the device reads.
constexpr uint32_t TerrainFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfTex(2);
constexpr uint32_t BeachFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1);
// Bits tested in the render flags of the map options: flags of 0x12 draw both the overlay and the
// second mesh layer, 0x10 only the layer.
constexpr uint32_t RenderBorderOverlay = 0x2;
constexpr uint32_t RenderSecondMeshLayer = 0x10;
// Above this camera height the border overlay uses the soft border textures.
constexpr float HardBorderHeight = 60.0f;
// The base textures' places in the manager's list.
enum : size_t { BASE_TEXTURE = 0, COLOUR_MAP = 1, STRIPES = 2, TERRAIN_ALPHA = 4 };
// The border textures' places.
enum : size_t { PROVINCE_BORDER = 0, COUNTRY_BORDER = 2, DIAGONAL_BORDER = 4 };

// A sampler state is a 32-bit integer, so the float's bit pattern is passed on; a plain cast would
// turn a fraction or a negative bias into another number. A negative bias picks a larger, sharper
// mip level.
void SetBias(CGfxDevice& device, uint32_t sampler, float bias) {
    device.SetSamplerState(sampler, EGfxSamplerState::MipMapLodBias, GfxFloatBits(bias));
}

// The effect keeps the textures it was given: the lookup textures, render targets of the default pool,
// are taken off its samplers after each pass, so that a lost device finds them free (a device reset
// fails while one lives).
void ReleaseLookupTextures(CGfxEffect& effect) {
    // Both slots are cleared whichever mode filled them. In the graphical mode tex3 holds the
    // terrain alpha, an ordinary texture, which DrawTerrain sets again in its next pass anyway.
    effect.SetTexture("tex2", nullptr);
    effect.SetTexture("tex3", nullptr);
}

// Draws from system memory, so the vectors need to live only for the call. Whole triangles are
// counted: 7 indices give 2 triangles and the last index is ignored. The early return keeps empty
// lists from reaching the device.
void DrawIndexed(CGfxDevice& device, const std::vector<uint32_t>& indices, const void* vertices, size_t vertexCount,
                 uint32_t stride) {
    if (indices.size() < 3 || vertexCount == 0) return;
    device.DrawIndexedPrimitiveUP(EGfxPrimitiveType::TriangleList, 0, static_cast<uint32_t>(vertexCount),
                                  static_cast<uint32_t>(indices.size() / 3), indices.data(), EGfxFormat::Index32,
                                  vertices, stride);
}

}  // namespace

// Picks the technique and sets what is the same for all cells; the caller still has to call Begin
// and BeginPass, and to end both. Null means that the effect is missing or refuses the technique,
// and the caller then skips its drawing. It reads m_renderViewport, so Render must have stored the
// viewport before. The returned pointer carries no ownership.
CGfxEffect* CProvinceManager::BeginTerrainEffect(const char* technique, bool light) const {
    const std::shared_ptr<CGfxEffect> effect = m_graphics->GetEffectHandler().GetEffect(m_terrainEffect);
    if (!effect || effect->SetTechnique(technique) != EGfxResult::Ok) return nullptr;
    const CCamera& camera = m_renderViewport->GetCamera();
    // Each parameter is looked up before it is set, so an effect that does not declare one is
    // still usable.
    if (effect->GetParameterByName("ViewMatrix")) effect->SetMatrix("ViewMatrix", ToGfx(*camera.GetViewMatrix()));
    if (effect->GetParameterByName("ProjectionMatrix"))
        effect->SetMatrix("ProjectionMatrix", ToGfx(*camera.GetProjectionMatrix()));
    // The first light of the object layer gives the direction; without a layer or a light it stays
    // straight down, (0, -1, 0). The fourth component is 0 because this is a direction, which no
    // translation may move.
    if (light && effect->GetParameterByName("LightDirection")) {
        SGfxVector3 direction{0.0f, -1.0f, 0.0f};
        if (m_objectLayer && !m_objectLayer->GetLights().empty()) m_objectLayer->GetLights().front()->GetDirection(direction);
        effect->SetVector("LightDirection", SGfxVector4{direction.x, direction.y, direction.z, 0.0f});
    }
    return effect.get();
}

// Called once per cell between BeginPass and the draw. With all false only the world matrix is
// set, which is enough for a technique that combines it with the view and projection matrices from
// BeginTerrainEffect.
void CProvinceManager::SetCellMatrices(CGfxEffect& effect, const SMapCell& cell, bool all) const {
    if (all && effect.GetParameterByName("WorldViewProjectionMatrix"))
        effect.SetMatrix("WorldViewProjectionMatrix", ToGfx(cell.worldViewProjection));
    if (effect.GetParameterByName("WorldMatrix")) effect.SetMatrix("WorldMatrix", ToGfx(cell.world));
    if (all && effect.GetParameterByName("AbsoluteWorldMatrix"))
        effect.SetMatrix("AbsoluteWorldMatrix", ToGfx(cell.absoluteWorld));
    // Values set on an effect inside a running pass reach the device only with this call. It
    // therefore also passes on the textures that the draw methods set after BeginPass; a draw
    // without it would use the previous cell's matrices.
    effect.CommitChanges();
}

// Turns a place in one of the handle lists into a texture. A place past the end, such as 4 in a
// list of four, or a negative handle gives null, so a short list leaves a sampler without a
// texture and is never read out of bounds.
std::shared_ptr<CGfxResource> CProvinceManager::MapTexture(const std::vector<int32_t>& list, size_t index) const {
    if (!m_graphics || index >= list.size() || list[index] < 0) return nullptr;
    return m_graphics->GetTextureHandler().GetTexture(list[index]);
}

void CProvinceManager::Render(const CMapCamera& camera, const CViewport& viewport) {
    // The camera and the viewport are borrowed, not copied: BeginTerrainEffect and
    // DrawBorderOverlay read them through these pointers, so they are stored before any pass runs.
    m_renderCamera = &camera;
    m_renderViewport = &viewport;
    if (!m_graphics || !m_graphics->GetDevice() || !m_worldMesh) return;
    CGfxDevice& device = *m_graphics->GetDevice();
    const uint32_t flags = CSettings::GetInstance().GetMapRenderingOptions().GetRenderFlags();
    SGfxViewport rectangle;
    device.SetViewport(viewport.GetD3DViewport(rectangle));
    // These transforms serve the fixed-function pipeline; the effects get their matrices as
    // parameters. DrawSelection sets only the world transform and so relies on the view and
    // projection that the device holds from here.
    device.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    device.SetTransform(EGfxTransform::View, ToGfx(*viewport.GetCamera().GetViewMatrix()));
    device.SetTransform(EGfxTransform::Projection, ToGfx(*viewport.GetCamera().GetProjectionMatrix()));
    for (uint32_t sampler : {0u, 1u}) {
        device.SetSamplerState(sampler, EGfxSamplerState::MinFilter, EGfxTextureFilter::Linear);
        device.SetSamplerState(sampler, EGfxSamplerState::MagFilter, EGfxTextureFilter::Linear);
        device.SetSamplerState(sampler, EGfxSamplerState::MipFilter, EGfxTextureFilter::None);
    }
    device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
    DrawTerrain();
    DrawBeachMeshes();
    device.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    device.SetRenderState(EGfxRenderState::ZWriteEnable, 1u);
    DrawImpassableMeshes();
    // Close up, the map objects are drawn here; then the water (z writes on, then the z test on) and the
    // rivers.
    device.SetRenderState(EGfxRenderState::ZWriteEnable, 1u);
    device.SetRenderState(EGfxRenderState::ZEnable, 1u);
    if (flags & RenderBorderOverlay) DrawBorderOverlay();
    if ((flags & RenderSecondMeshLayer) && m_secondMeshLayer && !m_secondMeshLayer->GetObjects().empty()) {
        m_secondMeshLayer->MakeAllVisible();
        m_graphics->RenderViewport(const_cast<CViewport&>(viewport), *m_secondMeshLayer, false);
    }
    // The states are set once more because the optional passes above may or may not have run, and
    // the border overlay leaves blending on. Code that draws after Render thus starts from the
    // same depth and blend states either way.
    device.SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    // Close up the shores and the trees; the borders; close up the province names.
    device.SetRenderState(EGfxRenderState::ZWriteEnable, 1u);
    device.SetRenderState(EGfxRenderState::ZEnable, 1u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    // Less-or-equal lets a surface pass over ground of the same depth. The border overlay needs
    // this, as it is drawn from the terrain's own vertices; a strict comparison would reject its
    // pixels.
    device.SetRenderState(EGfxRenderState::ZFunc, EGfxCompare::LessEqual);
}

// Mode value 0 draws the layers' own textures with the winter lookup; any other value draws the
// province colours from the primary and secondary lookups. The device states are put back at the
// end even when the effect is missing, so the next pass does not depend on this one having drawn.
void CProvinceManager::DrawTerrain() {
    CGfxDevice& device = *m_graphics->GetDevice();
    const bool general = CSettings::GetInstance().GetMapRenderingOptions().GetModeValue() != 0;
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::One);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::Zero);
    // The cells' matrices turn the rows to run north, which mirrors the quads' winding: the back faces
    // are the clockwise ones on the screen.
    device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::CW);
    CGfxEffect* effect = BeginTerrainEffect(general ? "TerrainShader_General" : "TerrainShader_Graphical", true);
    if (effect) {
        // Begin fills in the number of passes; starting at 0 means that nothing is drawn if it
        // does not.
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        effect->SetTexture("tex0", MapTexture(m_baseTextures, BASE_TEXTURE));
        effect->SetTexture("tex7", m_noBorderTexture);
        const float bias = general ? -2.5f : -1.5f;
        SetBias(device, 0, bias);
        SetBias(device, 1, bias);
        const std::vector<SMapCell>& cells = m_worldMesh->GetCells();
        // Dereferenced without a test: the texture manager must exist whenever the graphics
        // object, its device and the world mesh do. The textures it returns may be null, for
        // instance after a device loss.
        const CViewsTextureManager& views = *m_viewsTextureManager;
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            if (general) {
                effect->SetTexture("tex1", MapTexture(m_baseTextures, STRIPES));
                effect->SetTexture("tex2", views.GetPrimaryTexture());
                effect->SetTexture("tex3", views.GetSecondaryTexture());
            } else {
                effect->SetTexture("tex2", views.GetWinterTexture());
                effect->SetTexture("tex3", MapTexture(m_baseTextures, TERRAIN_ALPHA));
            }
            effect->SetTexture("tex4", MapTexture(m_baseTextures, COLOUR_MAP));
            device.SetFVF(TerrainFvf);
            // Layers are the outer loop so that the layer texture changes once per layer, not per
            // cell: 3 layers over 40 visible cells make at most 120 draws per pass but only 3
            // changes of tex1.
            for (size_t layer = 0; layer < static_cast<size_t>(m_terrainCount); ++layer) {
                if (!general) effect->SetTexture("tex1", MapTexture(m_layerTextures, layer));
                // The visible cells are indices into the world mesh's cell list and are not
                // checked here, so the list must belong to the current mesh.
                for (int32_t index : m_visibleCells) {
                    const SMapCell& cell = cells[static_cast<size_t>(index)];
                    // Cells need not hold every layer: one with two index lists is skipped from
                    // layer 2 on.
                    if (layer >= cell.layerIndices.size() || cell.layerIndices[layer].empty()) continue;
                    SetCellMatrices(*effect, cell, true);
                    // All layers of a cell share one vertex array and differ only in their
                    // indices. The border overlay and the selection draw from the same array.
                    DrawIndexed(device, cell.layerIndices[layer], cell.terrainVertices.data(), cell.terrainVertices.size(),
                                sizeof(STerrainVertex));
                }
            }
            effect->EndPass();
        }
        effect->End();
        ReleaseLookupTextures(*effect);
    }
    // The bias belongs to the device's samplers, not to the effect, and would otherwise carry over
    // to whatever is drawn next with samplers 0 and 1.
    SetBias(device, 0, 0.0f);
    SetBias(device, 1, 0.0f);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
}

void CProvinceManager::DrawBeachMeshes() {
    CGfxDevice& device = *m_graphics->GetDevice();
    const bool general = CSettings::GetInstance().GetMapRenderingOptions().GetModeValue() != 0;
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    // With a zero destination factor the result is the beach's colour times its alpha, and nothing
    // of what was drawn before is mixed in.
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::Zero);
    CGfxEffect* effect = BeginTerrainEffect(general ? "BeachShader_General" : "BeachShader_Graphical", true);
    if (effect) {
        // No pass count is asked for, since only pass 0 is drawn.
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        // The general mode colours the beach by its province through the primary lookup; the
        // graphical mode takes the colour map instead and needs no lookup.
        if (general) effect->SetTexture("tex2", m_viewsTextureManager->GetPrimaryTexture());
        else effect->SetTexture("tex4", MapTexture(m_baseTextures, COLOUR_MAP));
        effect->SetTexture("tex0", MapTexture(m_baseTextures, BASE_TEXTURE));
        effect->SetTexture("tex7", m_noBorderTexture);
        SetBias(device, 0, general ? -2.5f : -1.7f);
        device.SetFVF(BeachFvf);
        for (int32_t index : m_visibleCells) {
            const SMapCell& cell = m_worldMesh->GetCells()[static_cast<size_t>(index)];
            if (cell.beachIndices.empty()) continue;
            SetCellMatrices(*effect, cell, true);
            DrawIndexed(device, cell.beachIndices, cell.beachVertices.data(), cell.beachVertices.size(), sizeof(SBeachVertex));
        }
        effect->EndPass();
        effect->End();
        ReleaseLookupTextures(*effect);
    }
    SetBias(device, 0, 0.0f);
    // Only the factors return to ordinary alpha blending; blending itself stays enabled, so the
    // impassable meshes that follow start with it on.
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    device.SetRenderState(EGfxRenderState::CullMode, EGfxCull::None);
}

// Needs neither light nor lookup textures: the vertices are bare positions, so the format has no
// normal and the stride is that of SVector3, and there is nothing to take off the effect
// afterwards.
void CProvinceManager::DrawImpassableMeshes() {
    CGfxDevice& device = *m_graphics->GetDevice();
    CGfxEffect* effect = BeginTerrainEffect("PTIShader", false);
    if (!effect) return;
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    device.SetFVF(GfxFvfXyz);
    for (int32_t index : m_visibleCells) {
        const SMapCell& cell = m_worldMesh->GetCells()[static_cast<size_t>(index)];
        if (cell.impassableIndices.empty()) continue;
        SetCellMatrices(*effect, cell, false);
        DrawIndexed(device, cell.impassableIndices, cell.impassableVertices.data(), cell.impassableVertices.size(),
                    sizeof(SVector3));
    }
    effect->EndPass();
    effect->End();
}

void CProvinceManager::DrawBorderOverlay() {
    CGfxDevice& device = *m_graphics->GetDevice();
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    CGfxEffect* effect = BeginTerrainEffect("TerrainShader_Border", true);
    if (!effect) return;
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->SetTexture("tex7", m_noBorderTexture);
    // The soft borders from afar, the hard ones close up.
    const size_t hard = m_renderCamera && m_renderCamera->GetHeight() > HardBorderHeight ? 0 : 1;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        // In the terrain pass this slot holds the colour map; here it gets the transparent texel.
        effect->SetTexture("tex4", m_noBorderTexture);
        // Each border kind has its soft texture at an even place and its hard one right after it.
        // At a camera height of 75 the places are 2, 0 and 4; at exactly 60, or without a camera,
        // they are 3, 1 and 5.
        effect->SetTexture("tex6", MapTexture(m_borderTextures, COUNTRY_BORDER + hard));
        effect->SetTexture("tex5", MapTexture(m_borderTextures, PROVINCE_BORDER + hard));
        effect->SetTexture("tex1", MapTexture(m_borderTextures, DIAGONAL_BORDER + hard));
        device.SetFVF(TerrainFvf);
        for (int32_t index : m_visibleCells) {
            const SMapCell& cell = m_worldMesh->GetCells()[static_cast<size_t>(index)];
            if (cell.borderIndices.empty()) continue;
            SetCellMatrices(*effect, cell, true);
            DrawIndexed(device, cell.borderIndices, cell.terrainVertices.data(), cell.terrainVertices.size(),
                        sizeof(STerrainVertex));
        }
        effect->EndPass();
    }
    effect->End();
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
}

// Draws the province's own terrain triangles once more, a little higher, and returns whether it
// drew them. Only visible cells are searched, so a province out of view gives false. With
// setStates false the caller must have set the blending and texture stages itself, and they are
// left as they are.
bool CProvinceManager::DrawSelection(int32_t provinceId, bool setStates) {
    if (!m_graphics || !m_graphics->GetDevice() || !m_worldMesh) return false;
    CGfxDevice& device = *m_graphics->GetDevice();
    if (setStates) {
        device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
        device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::One);
        device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::One);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::SelectArg2);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::TFactor);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg2);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::TFactor);
        // Both stages select this factor and blending adds it, so each colour channel grows by
        // 0x18, which is 24: 100 becomes 124, and 240 stops at 255.
        device.SetRenderState(EGfxRenderState::TextureFactor, 0xFF181818u);
    }
    bool drawn = false;
    bool found = false;
    for (int32_t index : m_visibleCells) {
        const SMapCell& cell = m_worldMesh->GetCells()[static_cast<size_t>(index)];
        for (size_t slot = 0; slot < cell.provinces.size() && !found; ++slot) {
            const SProvinceGraphics* record = cell.provinces[slot];
            // The slot is the province's place within the cell, not its id, and the index lists
            // are parallel to it. Slots without a record or a template are passed over.
            if (!record || !record->provinceTemplate || record->provinceTemplate->GetId() != provinceId) continue;
            // Set before the index list is checked, so that a province without triangles ends the
            // search too; the result is then false.
            found = true;
            if (slot >= cell.provinceIndices.size() || cell.provinceIndices[slot].empty()) break;
            // A copy, so the cell's matrix stays as it was. Row 3 holds the translation, and
            // raising y by 0.01 keeps the highlight from flickering against the ground at equal
            // depth.
            CMatrix world = cell.world;
            world.m[3][1] += 0.01f;
            device.SetTransform(EGfxTransform::World, ToGfx(world));
            device.SetFVF(TerrainFvf);
            DrawIndexed(device, cell.provinceIndices[slot], cell.terrainVertices.data(), cell.terrainVertices.size(),
                        sizeof(STerrainVertex));
            drawn = true;
        }
        if (found) break;
    }
    if (setStates) {
        device.SetRenderState(EGfxRenderState::TextureFactor, 0xFFFFFFFFu);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
        device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Current);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
        device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::Current);
        device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
        device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    }
    return drawn;
}
