// CLightType, the `lightType` entries of a .gfx file: the kind and the values of a light, from which
// the graphics object makes a new light each time one is asked for by the type's name. The type loads
// nothing and draws nothing.
#pragma once

#include <memory>
#include <string>

#include "graphics/objecttype.h"

class CLight;

class CLightType : public CObjectType {
public:
    // The light keys; others go to the base.
    void HandleToken(CReader& reader, int32_t kind) override;
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}

    // A new light filled from the values; the caller owns it. "SpotLight" and "PointLight" make point
    // lights, "DirectionalLight" directional ones (exact texts); anything else keeps the spot light.
    std::unique_ptr<CLight> CreateLight() const;

    const std::string& GetLightKind() const { return m_light; }

private:
    float m_diffuse[4] = {};
    float m_specular[4] = {};
    float m_ambient[4] = {};
    float m_position[3] = {};
    float m_direction[3] = {};
    float m_attenuation[3] = {};
    float m_falloff = 0.0f;
    float m_range = 0.0f;
    float m_theta = 0.0f;
    float m_phi = 0.0f;
    std::string m_light;
};
