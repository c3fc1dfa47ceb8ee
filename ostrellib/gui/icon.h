// CIcon: a button shown as a sprite at a 2D position placed by orientation, or as a 3D object in the
// GUI's scene, that can be recoloured (and then turns white while hovered), animated, resized and
// suppressed. Made by CGui::CreateIcon through the `iconType` definitions; the game derives further
// widgets from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/point.h"
#include "gfx/gfxmath.h"
#include "gui/button.h"
#include "persist/color.h"

class C3dScene;
class CClock;
class CGraphics;
class CIconType;

class CIcon : public CButton {
public:
    // x, y: the 2D position (is2d) or with z the 3D one.
    CIcon(const CIconType* type, CGraphics& graphics, CGui& gui, const std::string& spriteTypeName, C3dScene* scene,
          float x, float y, float z, bool is2d, CGraphicalObject* parent, float scale, int32_t orientation,
          int32_t areaWidth, int32_t areaHeight);
    ~CIcon() override;

    // The highlight of a coloured icon, then the base's per-frame update.
    void UpdateHover(CMouse* mouse) override;
    void UpdateGraphic(CMouse*) override {}
    void Delete() override;
    // Nothing once suppressed.
    void Show() override;
    void Hide() override;
    uint32_t GetSize() const override;
    uint32_t GetPosition() const override { return m_position; }
    void SetParent(CGraphicalObject* parent) override;
    void SetColor(const CColor& color) override;
    void SetBlockingInput(bool blocks) override;
    void BringToFront() override;
    void MoveToTopLayer() override;
    void SetObjectFrame(int16_t frame) override { SetFrame(frame); }
    int32_t GetObjectFrame() const override { return m_frame; }

    void SetPosition(uint32_t position);
    // Replaces the graphical object by one of the named type.
    void SetSpriteType(const std::string& name);
    // Stores the frame; the object shows frame n + 1.
    void SetFrame(int32_t frame);
    void Set3dPosition(float x, float y, float z);
    void SetScale(float scale);
    // Hides the icon for good.
    void Suppress();
    // The animation step: the object advanced by the time since the last step.
    void Animate();
    // The animation timer; tests hand in a clock of their own.
    void SetClock(std::unique_ptr<CClock> clock);

    bool Is2d() const { return m_is2d; }
    bool IsHighlighted() const { return m_highlighted; }
    bool IsSuppressed() const { return m_suppressed; }
    CGraphicalObject* GetObject() const { return m_object; }
    SGfxVector3 Get3dPosition() const { return m_position3d; }
    void SetForceHighlight(bool highlight) { m_forceHighlight = highlight; }

private:
    // The placement of a 2D object by the orientation, or of a 3D one at its position, with the scale.
    void Place();
    void ApplyHighlight();
    void ReleaseObject();

    CGraphicalObject* m_parentObject;
    CGraphics& m_graphics;
    C3dScene* m_scene;
    uint32_t m_position;
    SGfxVector3 m_position3d;
    bool m_is2d;
    int32_t m_orientation;
    int32_t m_areaWidth;
    int32_t m_areaHeight;
    float m_scale;
    int32_t m_frame = 0;
    std::unique_ptr<CClock> m_animTimer;
    float m_animTime = 0.0f;
    bool m_hasColour = false;
    CColor m_colour;
    bool m_highlighted = false;
    bool m_forceHighlight = false;
    bool m_suppressed = false;
};
