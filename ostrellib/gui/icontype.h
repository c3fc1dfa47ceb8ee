// CIconType, the `iconType` definitions: the sprite type an icon shows, placed either at a 2D position
// with an orientation or at a 3D position (the key read last decides), with a scale and a starting
// frame. Icon types inherit nothing. BuildIcon makes the icon.
#pragma once

#include <string>

#include "gui/guitype.h"

class C3dScene;
class CGraphicalObject;
class CIcon;

class CIconType : public CGuiType {
public:
    using CGuiType::CGuiType;

    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap&) override { m_orientation = ParseOrientation(m_orientationText); }
    std::string GetParentName() const override { return std::string(); }

    // A 2D icon placed by the orientation in the reference size, shown at the type's frame; or a 3D
    // icon at the 3D position. The caller adds it to the GUI.
    CIcon* BuildIcon(CGraphics& graphics, CGui& gui, C3dScene* scene, CGraphicalObject* parent, int32_t width,
                     int32_t height) const;

    SPoint GetPosition() const { return m_position; }
    const std::string& GetSpriteTypeName() const { return m_spriteType; }
    bool Has2dPosition() const { return m_has2dPosition; }
    float GetScale() const { return m_scale; }
    int32_t GetFrame() const { return m_frame; }
    int32_t GetOrientation() const { return m_orientation; }
    const float* Get3dPosition() const { return m_position3d; }

private:
    std::string m_spriteType;
    float m_position3d[3] = {0.0f, 0.0f, 0.0f};
    SPoint m_position;
    bool m_has2dPosition = false;
    float m_scale = 1.0f;
    std::string m_orientationText;
    int32_t m_orientation = ORIENTATION_UPPER_LEFT;
    int32_t m_frame = 1;
};
