// The light's record and its shadow camera.
#include "graphics/light.h"

#include <cmath>

namespace {
// Holds the light's record and builds the matrices of its shadow camera. The constructor sets up a
// default camera; UpdateShadowMatrices replaces both matrices from the current direction, so it
// has to be called again after SetDirection. LookAt uses +x as up because a camera looking
// straight down cannot use y.
CMatrix LookAt(const SGfxVector3& eye, const SGfxVector3& at) {
    const SGfxVector3 up{1.0f, 0.0f, 0.0f};
    SGfxMatrix view;
    GfxMatrixLookAtLH(&view, &eye, &at, &up);
    return FromGfx(view);
}

// The first component of (a, b) made unit length; 0 for the zero vector.
float UnitFirst(float a, float b) {
    const float length = std::sqrt(a * a + b * b);
    return length > 0.0f ? a / length : 0.0f;
}
}  // namespace

CLight::CLight() {
    m_light.type = EGfxLightType::Spot;
    const SGfxVector3& position = m_light.position;
    m_lightView = LookAt(SGfxVector3{0.0f, position.y, position.z}, SGfxVector3{0.0f, position.y - 1.0f, position.z});
    SGfxMatrix projection;
    GfxMatrixOrthoOffCenterLH(&projection, m_orthoLeft, m_orthoRight, m_orthoBottom, m_orthoTop, m_orthoNear, m_orthoFar);
    m_lightProjection = FromGfx(projection);
}

void CLight::SetAttenuation(float a0, float a1, float a2) {
    m_light.attenuation0 = a0;
    m_light.attenuation1 = a1;
    m_light.attenuation2 = a2;
}

void CLight::UpdateShadowMatrices(const SGfxVector3& target, float t) {
    const SGfxVector3& direction = m_light.direction;
    // Both values lie in -1 to 1, so the cosines below stay between about 0.54 and 1 and never
    // collapse the box. Straight down gives 0 and the full size: 42 x 50 at t = 0, 200 x 250 at t
    // = 1.
    const float a = UnitFirst(direction.x, direction.y);
    const float b = UnitFirst(direction.z, direction.y);
    const float nearPlane = 40.0f * t + 10.0f;
    const float farPlane = 120.0f * t + 80.0f;
    const float height = std::cos(a) * (200.0f * t + 50.0f);
    const float width = std::cos(b) * (158.0f * t + 42.0f);
    SGfxMatrix projection;
    GfxMatrixOrthoLH(&projection, width, height, nearPlane, farPlane);
    m_lightProjection = FromGfx(projection);
    // With a unit direction the target lies at depth 60, inside the planes at t = 0 (10 to 80) and
    // t = 1 (50 to 200).
    const SGfxVector3 eye{target.x - 60.0f * direction.x, target.y - 60.0f * direction.y, target.z - 60.0f * direction.z};
    const SGfxVector3 lookAt{eye.x + direction.x, eye.y + direction.y, eye.z + direction.z};
    m_lightView = LookAt(eye, lookAt);
}
