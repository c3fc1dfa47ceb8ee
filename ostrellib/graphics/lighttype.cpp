// The light type's keys and the lights it makes.
#include "graphics/lighttype.h"

#include "graphics/light.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

// Collects a light's values from its keyed block and copies them into new lights. HandleToken
// stores one value per key, and a key that never comes leaves its zeros or empty text in place.
// CreateLight only reads the stored values, so one type can make many lights, and changing one of
// them affects neither the type nor the others.
void CLightType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DIFFUSE: reader.ReadVector4(m_diffuse[0], m_diffuse[1], m_diffuse[2], m_diffuse[3]); break;
    case KEYWORD_SPECULAR: reader.ReadVector4(m_specular[0], m_specular[1], m_specular[2], m_specular[3]); break;
    case KEYWORD_AMBIENT: reader.ReadVector4(m_ambient[0], m_ambient[1], m_ambient[2], m_ambient[3]); break;
    case KEYWORD_POSITION: reader.ReadVector3(m_position[0], m_position[1], m_position[2]); break;
    case KEYWORD_DIRECTION: reader.ReadVector3(m_direction[0], m_direction[1], m_direction[2]); break;
    case KEYWORD_RANGE: reader.ReadFloat(m_range); break;
    case KEYWORD_FALLOFF: reader.ReadFloat(m_falloff); break;
    case KEYWORD_ATTENUATION: reader.ReadVector3(m_attenuation[0], m_attenuation[1], m_attenuation[2]); break;
    case KEYWORD_THETA: reader.ReadFloat(m_theta); break;
    case KEYWORD_PHI: reader.ReadFloat(m_phi); break;
    case KEYWORD_LIGHT: reader.ReadString(m_light); break;
    default: CObjectType::HandleToken(reader, kind); break;
    }
}

std::unique_ptr<CLight> CLightType::CreateLight() const {
    // A new CLight starts as a spot light, which is why an unmatched kind needs no branch.
    auto light = std::make_unique<CLight>();
    // "SpotLight" makes a point light too: the sample lights avoid it.
    if (m_light == "SpotLight" || m_light == "PointLight") light->SetType(static_cast<int32_t>(EGfxLightType::Point));
    else if (m_light == "DirectionalLight") light->SetType(static_cast<int32_t>(EGfxLightType::Directional));
    // All values are copied, including those never read, so a missing range gives 0.
    light->SetDiffuse(m_diffuse[0], m_diffuse[1], m_diffuse[2], m_diffuse[3]);
    light->SetSpecular(m_specular[0], m_specular[1], m_specular[2], m_specular[3]);
    light->SetAmbient(m_ambient[0], m_ambient[1], m_ambient[2], m_ambient[3]);
    light->SetPosition(m_position[0], m_position[1], m_position[2]);
    // This changes the light record only; the shadow view and projection stay as the constructor
    // made them until UpdateShadowMatrices is called.
    light->SetDirection(m_direction[0], m_direction[1], m_direction[2]);
    light->SetAttenuation(m_attenuation[0], m_attenuation[1], m_attenuation[2]);
    light->SetTheta(m_theta);
    light->SetPhi(m_phi);
    light->SetRange(m_range);
    light->SetFalloff(m_falloff);
    return light;
}
