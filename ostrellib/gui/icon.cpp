// The icon: its graphical object (a sprite or a 3D object), its colour and highlight, its frame and
// animation.
#include "gui/icon.h"

#include <algorithm>
#include <cstdint>

#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "gui/gui.h"
#include "gui/icontype.h"
#include "gui/textbox.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

// Ties a button widget to one graphical object, 2D or 3D, and keeps its place, colour, frame and
// animation time. SetSpriteType releases the old object, creates the new one, registers the icon
// as its collision observer and lets Place position it. There may be no object, so the methods
// test for it and the icon keeps the settings itself. Animate passes the clock's progress on to
// the object.
CIcon::CIcon(const CIconType* type, CGraphics& graphics, CGui& gui, const std::string& spriteTypeName, C3dScene* scene,
             float x, float y, float z, bool is2d, CGraphicalObject* parent, float scale, int32_t orientation,
             int32_t areaWidth, int32_t areaHeight)
    : CButton(type, gui),
      m_parentObject(parent),
      m_graphics(graphics),
      m_scene(scene),
      m_position(PackPoint(ToPixel(x), ToPixel(y))),
      m_position3d{x, y, z},
      m_is2d(is2d),
      m_orientation(orientation),
      m_areaWidth(areaWidth),
      m_areaHeight(areaHeight),
      m_scale(scale),
      m_animTimer(GetSystemInterface()->CreateClock()) {
    // Called last because it reads the position, scale, scene and parent set above.
    SetSpriteType(spriteTypeName);
}

CIcon::~CIcon() { ReleaseObject(); }

void CIcon::SetClock(std::unique_ptr<CClock> clock) {
    if (clock != nullptr) m_animTimer = std::move(clock);
}

void CIcon::ReleaseObject() {
    if (m_object == nullptr) return;
    m_object->Detach();
    m_object->Hide();
    if (m_is2d) {
        // The observer is removed first, while the object still exists.
        m_graphics.RemoveCollisionObserver(m_object, this);
        m_graphics.Destroy2dObject(m_object, false);
    } else if (m_scene != nullptr) {
        m_graphics.Remove3dCollisionObserver(m_object, this);
        m_graphics.Destroy3dObject(static_cast<C3dObject*>(m_object), *m_scene);
    }
    // Cleared so that a second release does nothing.
    m_object = nullptr;
}

void CIcon::SetSpriteType(const std::string& name) {
    ReleaseObject();
    if (m_is2d) {
        m_object = m_graphics.Create2dObject(name, m_parentObject, false, std::string());
        if (m_object != nullptr) m_graphics.AddCollisionObserver(m_object, this);
    } else if (m_scene != nullptr) {
        C3dObject* object = m_graphics.CreateObjectOfType(name, *m_scene);
        m_object = object;
        if (object != nullptr) {
            m_graphics.Add3dCollisionObserver(object, this);
            if (m_parentObject != nullptr) object->AttachTo(m_parentObject);
        }
    }
    if (m_object == nullptr) return;
    // A replacement object takes over the icon's visibility.
    if (!m_visible) m_object->Hide();
    Place();
}

void CIcon::Place() {
    if (m_object == nullptr) return;
    if (m_is2d) {
        m_object->SetScale(m_scale);
        m_object->SetPosition(PlaceByOrientation(m_orientation, SPoint{PackedX(m_position), PackedY(m_position)},
                                                 m_areaWidth, m_areaHeight));
        return;
    }
    if (auto* object = dynamic_cast<C3dObject*>(m_object)) {
        object->SetPosition3d(m_position3d);
        object->SetScale(m_scale);
    }
}

void CIcon::SetPosition(uint32_t position) {
    m_position = position;
    // A 3D icon only stores the packed position; Set3dPosition moves it.
    if (m_is2d) Place();
}

void CIcon::Set3dPosition(float x, float y, float z) {
    m_position3d = SGfxVector3{x, y, z};
    if (!m_is2d) Place();
}

void CIcon::SetScale(float scale) {
    m_scale = scale;
    Place();
}

void CIcon::SetFrame(int32_t frame) {
    m_frame = frame;
    // Frames are 16-bit values: a frame from a file past them is held at their ends.
    if (m_object != nullptr) m_object->SetFrame(static_cast<int16_t>(std::clamp<int64_t>(int64_t{frame} + 1, INT16_MIN, INT16_MAX)));
}

void CIcon::ApplyHighlight() {
    m_highlighted = false;
    // An icon that was never given a colour is not painted, since there would be no colour to
    // return to after the white highlight.
    if (!m_hasColour) return;
    // Follows the mouse only; a forced highlight paints white without setting it.
    m_highlighted = m_mouseOver;
    static const CColor White(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_object != nullptr) m_object->SetColor(m_forceHighlight || m_mouseOver ? &White : &m_colour, true);
}

void CIcon::UpdateHover(CMouse* mouse) {
    ApplyHighlight();
    CButton::UpdateHover(mouse);
}

void CIcon::Animate() {
    const float now = static_cast<float>(m_animTimer->GetTime());
    // The object gets the step since the last call: from 2.0 to 2.5 it is 0.5.
    if (m_object != nullptr) m_object->AddTime(now - m_animTime);
    m_animTime = now;
    ApplyHighlight();
}

void CIcon::SetColor(const CColor& color) {
    m_colour = color;
    m_hasColour = true;
    m_forceHighlight = false;
    if (m_object != nullptr) m_object->SetColor(&m_colour, true);
}

// Takes the picture away at once, while the object itself stays until the destructor releases it.
void CIcon::Delete() {
    if (m_object != nullptr) {
        m_object->Detach();
        m_object->Hide();
    }
    m_deletePending = true;
}

void CIcon::Show() {
    if (m_suppressed) return;
    m_animTime = 0.0f;
    m_visible = true;
    m_animTimer->Start();
    if (m_object != nullptr) m_object->Show();
}

void CIcon::Hide() {
    m_animTime = 0.0f;
    m_visible = false;
    m_animTimer->Reset();
    if (m_object != nullptr) m_object->Hide();
}

// Show returns early while the flag is set, so the icon stays hidden.
void CIcon::Suppress() {
    Hide();
    m_suppressed = true;
}

uint32_t CIcon::GetSize() const {
    if (m_object == nullptr) return 0;
    const SSize16 size = m_object->GetSize();
    // A size of 64 by 32 packs to 32 * 65536 + 64 = 2097216.
    return PackPoint(size.width, size.height);
}

void CIcon::SetParent(CGraphicalObject* parent) {
    m_parentObject = parent;
    // A 3D object is not attached anew here; the stored parent is used when SetSpriteType next
    // makes an object.
    if (m_object != nullptr && m_is2d) m_graphics.Reparent2dObject(m_object, parent);
}

void CIcon::SetBlockingInput(bool blocks) {
    m_blocksInput = blocks;
    if (m_object != nullptr) m_object->SetAlwaysHit(blocks);
}

void CIcon::BringToFront() {
    if (m_object != nullptr && m_is2d) m_graphics.Reparent2dObject(m_object, m_parentObject);
    // At the head of the widget list the icon is offered key events before the others.
    m_gui.MoveToFront(this);
}

void CIcon::MoveToTopLayer() {
    if (m_object != nullptr && m_is2d) m_graphics.Reparent2dObjectToLayer(m_object, m_parentObject);
    // The tail of the list puts the icon last for key events, even though its picture changes
    // layer.
    m_gui.MoveToBack(this);
}
