// One drawable part of a 3D type: its geometry, the texture it is batched by, its effect and technique,
// and the value its object hands on. The frame groups subsets by texture and asks each to draw itself
// with the frame's render data; without an effect a subset draws with the fixed-function pipeline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/gfxtypes.h"
#include "graphics/matrix4.h"
#include "graphics/vertexbuffer.h"

class CColor;
class CGfxEffect;
class CGraphics;

// What the frame hands to subset drawing: the matrices, the first scene light and the fog range.
struct SRenderData {
    CMatrix world = CMatrix::Identity();
    CMatrix view = CMatrix::Identity();
    CMatrix projection = CMatrix::Identity();
    SGfxVector3 lightDirection;
    SGfxVector3 lightDiffuse;
    SGfxVector3 lightAmbient;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

class CMeshSubset {
public:
    CMeshSubset() = default;
    CMeshSubset(const CMeshSubset&) = delete;
    CMeshSubset& operator=(const CMeshSubset&) = delete;

    // The texture handler's index the frame batches by (-1: none).
    int32_t GetTextureIndex() const { return m_textureIndex; }
    void SetTextureIndex(int32_t index) { m_textureIndex = index; }
    CGfxEffect* GetEffect() const { return m_effect.get(); }
    void SetEffect(std::shared_ptr<CGfxEffect> effect) { m_effect = std::move(effect); }
    // The subset's own technique on its effect.
    void ApplyTechnique();
    void SetTechniqueByName(const std::string& technique);
    void SetTechnique(const std::string& technique) { m_technique = technique; }
    void SetValue(int32_t value) { m_value = value; }
    int32_t GetValue() const { return m_value; }
    CVertexBuffer& GetGeometry() { return m_geometry; }
    // Draws the geometry: with the device's world transform, or through the effect at the render data's.
    void Render(CGraphics& graphics, const SRenderData& data, const CColor* color, bool colorFlag);

private:
    int32_t m_textureIndex = -1;
    std::shared_ptr<CGfxEffect> m_effect;
    std::string m_technique;
    int32_t m_value = 0;
    CVertexBuffer m_geometry;
};
