// The graphics object's lost device: the check once a frame, the release and re-creation around a
// reset in a fixed order, and the change of display mode.
#include <SDL.h>

#include <algorithm>

#include "gfx/gfxdevice.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/objecttype.h"
#include "log/logstream.h"
#include "settings/graphicssettings.h"

void CGraphics::RemoveLostDeviceInterface(CLostDeviceInterface* object) {
    const auto found = std::find(m_lostDeviceInterfaces.begin(), m_lostDeviceInterfaces.end(), object);
    if (found != m_lostDeviceInterfaces.end()) m_lostDeviceInterfaces.erase(found);
}

void CGraphics::SetSleep(std::function<void(uint32_t)> sleep) { m_sleep = std::move(sleep); }

bool CGraphics::CheckDevice() {
    const EGfxResult result = m_device->TestCooperativeLevel();
    if (result == EGfxResult::Ok) {
        m_deviceUsable = true;
        return true;
    }
    if (m_deviceUsable) {
        // A new loss: give the system a moment before asking again.
        if (m_sleep) m_sleep(1000);
        else SDL_Delay(1000);
        m_deviceUsable = false;
        return false;
    }
    if (result != EGfxResult::DeviceNotReset) return false;
    ReleaseDeviceResources();
    if (m_device->Reset(m_presentParameters) != EGfxResult::Ok) return false;
    RestoreDeviceResources();
    // Nothing is drawn in the frame of the reset.
    return false;
}

void CGraphics::ReleaseDeviceResources() {
    // After a failed reset everything is given back already; nothing is given back twice.
    if (!m_resourcesReleased) {
        for (SNameListEntry<CFont>& font : m_fonts) font.object->OnLostDevice();
        m_effectHandler.OnLostDevice();
        // The shadow map is given back here once it is built.
        for (SNameListEntry<CObjectType>& type : m_spriteTypes) type.object->OnLostDevice();
        for (SNameListEntry<CObjectType>& type : m_objectTypes) type.object->OnLostDevice();
        for (CLostDeviceInterface* object : m_lostDeviceInterfaces) object->OnLostDevice();
        m_resourcesReleased = true;
    }
    m_backBuffer.reset();
    m_depthStencil.reset();
}

void CGraphics::RestoreDeviceResources() {
    m_device->GetBackBuffer(0, 0, m_backBuffer);
    m_device->GetDepthStencilSurface(m_depthStencil);
    m_resourcesReleased = false;
    for (SNameListEntry<CFont>& font : m_fonts) font.object->OnResetDevice();
    m_effectHandler.OnResetDevice();
    // The shadow map is made again here once it is built.
    SetDefaultRenderStates();
    for (SNameListEntry<CObjectType>& type : m_spriteTypes) type.object->OnResetDevice();
    for (SNameListEntry<CObjectType>& type : m_objectTypes) type.object->OnResetDevice();
    for (CLostDeviceInterface* object : m_lostDeviceInterfaces) object->OnResetDevice();
    m_deviceWasReset = true;
    m_deviceUsable = true;
    SetDefaultRenderStates();
}

void CGraphics::ChangeDisplayMode(SPoint size, int32_t refreshRate, bool fullScreen) {
    ReleaseDeviceResources();
    if (fullScreen) {
        m_presentParameters.windowed = false;
        m_presentParameters.backBufferWidth = static_cast<uint32_t>(std::max(size.x, 0));
        m_presentParameters.backBufferHeight = static_cast<uint32_t>(std::max(size.y, 0));
        m_presentParameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(std::max(refreshRate, 0));
    } else {
        m_presentParameters.windowed = true;
        m_presentParameters.fullScreenRefreshRateInHz = 0;
    }
    m_presentParameters.presentationInterval =
        m_settings.GetVsync() ? EGfxPresentInterval::One : EGfxPresentInterval::Immediate;
    const EGfxResult result = m_device->Reset(m_presentParameters);
    if (result != EGfxResult::Ok) {
        LOG(LOG_OSTREL_ERROR) << "Reset failed.  HRESULT: " << static_cast<int>(result) << "   " << GfxResultName(result)
                              << std::endl;
        // Lost until a later CheckDevice resets it.
        m_deviceUsable = false;
        return;
    }
    LOG(LOG_KERNEL_RELEASE) << "Reset occurred." << std::endl;
    RestoreDeviceResources();
}
