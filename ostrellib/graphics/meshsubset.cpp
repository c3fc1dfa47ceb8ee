// The drawable subsets of 3D types.
#include "graphics/meshsubset.h"

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "graphics/graphics.h"

// Selects the technique stored by SetTechnique; without an effect or with an empty name nothing is
// set, so an effect keeps the technique it has.
void CMeshSubset::ApplyTechnique() {
    if (m_effect && !m_technique.empty()) m_effect->SetTechnique(m_technique.c_str());
}

void CMeshSubset::SetTechniqueByName(const std::string& technique) {
    if (m_effect) m_effect->SetTechnique(technique.c_str());
}

void CMeshSubset::Render(CGraphics& graphics, const SRenderData& data, const CColor*, bool) {
    CGfxDevice* device = graphics.GetDevice().get();
    if (device == nullptr) return;
    // Without an effect the frame has set the object's world transform.
    if (!m_effect) {
        m_geometry.Draw(*device);
        return;
    }
    m_effect->SetMatrix("WorldMatrix", ToGfx(data.world));
    uint32_t passes = 0;
    // A failed Begin leaves before the loop, so End runs only after a Begin that succeeded.
    if (m_effect->Begin(&passes, 0) != EGfxResult::Ok) return;
    // The whole geometry is drawn once per pass: a technique of two passes draws it twice.
    for (uint32_t pass = 0; pass < passes; ++pass) {
        m_effect->BeginPass(pass);
        m_geometry.Draw(*device);
        m_effect->EndPass();
    }
    m_effect->End();
}
