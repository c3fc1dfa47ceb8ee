// The engine's light: a 3D object carrying the device's light record for the fixed-function lighting
// of a scene, and the view and projection from which the shadow map is rendered. Switched on while it
// is visible.
#pragma once

#include "gfx/gfxtypes.h"
#include "graphics/graphicalobject.h"

class CLight : public C3dObject {
public:
    // A spot light, all colours black, looking straight down from the origin through a 20 × 20 box
    // between 1 and 50.
    CLight();

    void SetType(int32_t type) { m_light.type = static_cast<EGfxLightType>(type); }
    void SetDiffuse(float r, float g, float b, float a) { m_light.diffuse = SGfxColorValue{r, g, b, a}; }
    void SetSpecular(float r, float g, float b, float a) { m_light.specular = SGfxColorValue{r, g, b, a}; }
    void SetAmbient(float r, float g, float b, float a) { m_light.ambient = SGfxColorValue{r, g, b, a}; }
    void SetPosition(float x, float y, float z) { m_light.position = SGfxVector3{x, y, z}; }
    void SetDirection(float x, float y, float z) { m_light.direction = SGfxVector3{x, y, z}; }
    void SetAttenuation(float a0, float a1, float a2);
    void SetTheta(float theta) { m_light.theta = theta; }
    void SetPhi(float phi) { m_light.phi = phi; }
    void SetRange(float range) { m_light.range = range; }
    void SetFalloff(float falloff) { m_light.falloff = falloff; }
    SGfxLight& GetD3DLight(SGfxLight& out) const { return out = m_light; }
    SGfxVector3& GetDirection(SGfxVector3& out) const { return out = m_light.direction; }
    const CMatrix* GetLightView() const { return &m_lightView; }
    const CMatrix* GetLightProjection() const { return &m_lightProjection; }
    // Fits the shadow camera to the part of the map looked at: t is the zoom (0 close).
    void UpdateShadowMatrices(const SGfxVector3& target, float t);

private:
    SGfxLight m_light;
    CMatrix m_lightView;
    CMatrix m_lightProjection;
    float m_orthoLeft = -10.0f;
    float m_orthoRight = 10.0f;
    float m_orthoBottom = -10.0f;
    float m_orthoTop = 10.0f;
    float m_orthoNear = 1.0f;
    float m_orthoFar = 50.0f;
};
