// The widget base: hover, focus requests and the live count.
#include "gui/guiobject.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/guitype.h"

namespace {
// Counts the live widgets, carries the mouse-over flag from frame to frame, and has the GUI and
// the graphics object forget a destroyed widget.
int32_t g_liveWidgets = 0;
}

CGuiObject::CGuiObject(const CGuiType* type, CGui& gui) : m_type(type), m_gui(gui) { ++g_liveWidgets; }

CGuiObject::~CGuiObject() {
    --g_liveWidgets;
    m_gui.ForgetWidget(this);
    m_gui.GetGraphics().ForgetCollisionObserver(this);
}

void CGuiObject::OnMouseOver() {
    m_mouseOver = true;
    m_gui.SetHovered(this);
}

std::string CGuiObject::GetTypeName() const { return m_type != nullptr ? m_type->GetName() : std::string(); }

void CGuiObject::FrameUpdate(CMouse* mouse) {
    // Runs before the reset below, so it still sees this frame's flag.
    UpdateHover(mouse);
    m_wasMouseOver = m_mouseOver;
    m_mouseOver = false;
}

int32_t CGuiObject::GetLiveCount() { return g_liveWidgets; }
