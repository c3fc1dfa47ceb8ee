// The lookup textures: each texel a quad of two triangles drawn with the vertex colour into the texture,
// replacing what was there.
#include "mappresentation/viewstexturemanager.h"

#include <algorithm>

#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxmath.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtexture.h"
#include "graphics/devicetarget.h"
#include "graphics/graphics.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/provincemanager.h"

namespace {

struct SLookupVertex {
    float x, y, z;
    uint32_t colour;
};
// Must match the format used in Render, position plus diffuse colour: 12 + 4 bytes.
static_assert(sizeof(SLookupVertex) == 16);

void SetLookupStates(CGfxDevice& device) {
    // With lighting on, the device would compute the colour from lights and material, and the
    // texel would no longer hold the exact value.
    device.SetRenderState(EGfxRenderState::Lighting, 0u);
    device.SetRenderState(EGfxRenderState::ZWriteEnable, 0u);
    device.SetRenderState(EGfxRenderState::ZEnable, 0u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::One);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::Zero);
    device.SetRenderState(EGfxRenderState::AlphaTestEnable, 0u);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::SelectArg2);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg1, EGfxTextureArg::Texture);
    // At stage 0 the current colour is the interpolated vertex colour, so no texture takes part.
    device.SetTextureStageState(0, EGfxTextureStageState::ColorArg2, EGfxTextureArg::Current);
    // The alpha too is the vertex colour's, whatever the stage held: a winter texel has it in all four bytes.
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::SelectArg2);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaArg2, EGfxTextureArg::Current);
}

// Sets fixed values, not the ones found before SetLookupStates; a caller with other states of its
// own must set them again after rendering a lookup texture. Lighting is not among them and stays
// off.
void RestoreStates(CGfxDevice& device) {
    device.SetRenderState(EGfxRenderState::AlphaTestEnable, 1u);
    device.SetRenderState(EGfxRenderState::SrcBlend, EGfxBlend::SrcAlpha);
    device.SetRenderState(EGfxRenderState::DestBlend, EGfxBlend::InvSrcAlpha);
    device.SetTextureStageState(0, EGfxTextureStageState::ColorOp, EGfxTextureOp::Modulate);
    device.SetTextureStageState(0, EGfxTextureStageState::AlphaOp, EGfxTextureOp::Modulate);
    device.SetRenderState(EGfxRenderState::ZWriteEnable, 1u);
    device.SetRenderState(EGfxRenderState::ZEnable, 1u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
}

}  // namespace

CViewsTextureManager::CViewsTextureManager(CGraphics* graphics, std::shared_ptr<CGfxDevice> device,
                                           CProvinceManager& manager, int32_t rows)
    : m_graphics(graphics), m_device(std::move(device)), m_provinceManager(manager), m_rows(rows) {
    if (m_graphics) m_graphics->AddLostDeviceInterface(this);
    CreateTextures();
}

CViewsTextureManager::~CViewsTextureManager() {
    // The graphics object was given this pointer in the constructor and must not call it once the
    // object is gone.
    if (m_graphics) m_graphics->RemoveLostDeviceInterface(this);
}

void CViewsTextureManager::CreateTextures() {
    if (!m_device) return;
    for (std::shared_ptr<CGfxTexture>* texture : {&m_primaryTexture, &m_secondaryTexture, &m_winterTexture}) {
        // A texture that cannot be made is left null, and Render skips it while the others still
        // work.
        if (m_device->CreateTexture(Width, static_cast<uint32_t>(m_rows), 1, GfxUsageRenderTarget,
                                    EGfxFormat::A8R8G8B8, EGfxPool::Default, *texture) != EGfxResult::Ok)
            texture->reset();
    }
}

void CViewsTextureManager::SetProvinceColours(const std::vector<SProvinceGraphics*>& records) {
    Render(m_primaryTexture, records, true, [](const SProvinceGraphics& record) { return record.primaryColour; });
    Render(m_secondaryTexture, records, true, [](const SProvinceGraphics& record) { return record.secondaryColour; });
}

void CViewsTextureManager::RenderColourTextures() { SetProvinceColours(m_provinceManager.GetRecords()); }

// Levels 1 to 3 spread over the byte range as 85, 170 and 255, repeated in all four bytes: level 2
// gives 170, or 0xAA, and so 0xAAAAAAAA. Any other level, a negative one included, and an unknown
// province give 0. Before the game starts the texture is only cleared.
void CViewsTextureManager::RenderWinterTexture() {
    const CCurrentGameState* state = PeekCurrentGameState();
    const bool started = state && state->IsGameStarted();
    const CMap& map = m_provinceManager.GetMap();
    Render(m_winterTexture, m_provinceManager.GetRecords(), started, [&map](const SProvinceGraphics& record) {
        const CProvince* province = record.provinceTemplate ? map.GetProvince(record.provinceTemplate->GetId()) : nullptr;
        const uint32_t level = province ? static_cast<uint32_t>(province->GetWinterLevel()) : 0u;
        const uint32_t channel = level >= 1 && level <= 3 ? level * 85u : 0u;
        return channel * 0x01010101u;
    });
}

template <class Colour>
void CViewsTextureManager::Render(const std::shared_ptr<CGfxTexture>& texture,
                                  const std::vector<SProvinceGraphics*>& records, bool draw, Colour colour) {
    if (!m_device || !texture) return;
    CGfxDevice& device = *m_device;
    SetLookupStates(device);
    // The target is switched before the scene begins and put back after it ends, also when the
    // scene cannot begin.
    const SDeviceTarget previous = SDeviceTarget::TakeForTexture(device, *texture);
    if (device.BeginScene() == EGfxResult::Ok) {
        device.Clear(0, nullptr, GfxClearTarget, 0, 1.0f, 0);
        SGfxMatrix identity, projection;
        GfxMatrixIdentity(&identity);
        // One unit is one texel, with y pointing up, so the first row of ids lies at the top, at y
        // = rows. With 16 rows, id 300 gets x = 44 and top = 15: the second row from the top.
        GfxMatrixOrthoOffCenterLH(&projection, 0.0f, static_cast<float>(Width), 0.0f, static_cast<float>(m_rows), 0.0f,
                                  1.0f);
        device.SetTransform(EGfxTransform::World, identity);
        device.SetTransform(EGfxTransform::View, identity);
        device.SetTransform(EGfxTransform::Projection, projection);
        device.SetFVF(GfxFvfXyz | GfxFvfDiffuse);
        // Ids past the last row lie outside the target and draw nothing.
        const size_t count = draw ? std::min(records.size(), static_cast<size_t>(Width) * static_cast<size_t>(m_rows)) : 0;
        // The position in the table is the province id. Id 0 is not drawn and keeps the cleared
        // value 0, the same that an empty entry gets.
        for (size_t id = 1; id < count; ++id) {
            const float x = static_cast<float>(id % Width);
            const float top = static_cast<float>(m_rows - static_cast<int32_t>(id / Width));
            const uint32_t value = records[id] ? colour(*records[id]) : 0u;
            const SLookupVertex quad[4] = {
                {x, top - 1.0f, 0.0f, value}, {x, top, 0.0f, value}, {x + 1.0f, top, 0.0f, value}, {x + 1.0f, top - 1.0f, 0.0f, value}};
            // The corners run clockwise on the target, and the cull mode is not set here: a device
            // left culling clockwise faces would drop every texel. DrawTerrain, which culls that
            // way, turns it off at its end.
            device.DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, quad, sizeof(SLookupVertex));
        }
        device.EndScene();
    }
    previous.PutBack(device);
    RestoreStates(device);
}

void CViewsTextureManager::Update() {
    if (!m_resetPending) return;
    // The test sees the value before the decrement: 5, 4, 3, 2, then 1 on the fifth update, which
    // renders.
    if (m_resetCountdown-- != 1) return;
    RenderColourTextures();
    RenderWinterTexture();
    m_resetPending = false;
}

// Every reference counts here, since the device cannot be reset while a default-pool texture
// lives; the terrain effect's own are dropped after each pass.
void CViewsTextureManager::OnLostDevice() {
    m_primaryTexture.reset();
    m_secondaryTexture.reset();
    m_winterTexture.reset();
}

void CViewsTextureManager::OnResetDevice() {
    // The new textures have no defined content until Update renders them. Another reset during the
    // wait starts the count again at 5.
    CreateTextures();
    m_resetPending = true;
    m_resetCountdown = ResetUpdates;
}
