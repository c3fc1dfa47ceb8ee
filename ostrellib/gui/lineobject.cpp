// The line object: its points, its colour and width, its drawing and the lost device.
#include "gui/lineobject.h"

#include "gfx/gfxline.h"
#include "graphics/graphics.h"
#include "log/logstream.h"

CLineObject::CLineObject(uint32_t screenSize, std::shared_ptr<CGfxLine> line, CGraphics* graphics)
    : C2dObject(screenSize), m_line(std::move(line)), m_graphics(graphics) {}

CLineObject::~CLineObject() {
    if (m_graphics != nullptr) m_graphics->RemoveLostDeviceInterface(this);
}

bool CLineObject::AddPoint(int32_t x, int32_t y) {
    if (m_count >= LineObjectCapacity) {
        // Once per filling: an owner that keeps adding would otherwise flood the log every frame.
        if (!m_overflowLogged)
            LOG(LOG_OSTREL_ERROR) << "Line object " << GetName() << ": more than " << LineObjectCapacity
                                  << " points, the point (" << x << ", " << y << ") and later ones are ignored."
                                  << std::endl;
        m_overflowLogged = true;
        return false;
    }
    m_points[static_cast<size_t>(m_count++)] = SGfxVector2{static_cast<float>(x), static_cast<float>(y)};
    return true;
}

void CLineObject::SetFloatParameter(float width) {
    m_width = width;
    if (m_line) m_line->SetWidth(width);
}

void CLineObject::Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) {
    if (m_count <= 0 || !m_line) return;
    m_line->Begin();
    m_line->Draw(m_points.data(), static_cast<uint32_t>(m_count), m_color.ToARGB());
    m_line->End();
}

void CLineObject::OnLostDevice() {
    if (m_line) m_line->OnLostDevice();
}

void CLineObject::OnResetDevice() {
    if (m_line) m_line->OnResetDevice();
}
