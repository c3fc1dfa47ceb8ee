// The effect table: one compile per name, handles, and the device notifications.
#include "graphics/effecthandler.h"

#include "gfx/effect.h"
#include "log/logstream.h"

CEffectHandler::~CEffectHandler() {
    for (std::shared_ptr<CGfxEffect>& effect : m_effects) effect.reset();
}

int32_t CEffectHandler::LoadEffect(const std::string& fileName, const std::string& name,
                                   const std::shared_ptr<CGfxDevice>& device) {
    auto found = m_handles.find(name);
    // A known name returns before the file name and the device are looked at, so another file
    // under the same name is not compiled and a failed load is not tried again.
    if (found != m_handles.end() && found->second != 0) return found->second;
    std::shared_ptr<CGfxEffect> effect;
    std::string errors;
    // Without a device nothing is compiled; the result goes down the failure path below with
    // errors still empty.
    const EGfxResult result =
        device ? GfxCreateEffectFromFile(device, fileName, nullptr, effect, errors) : EGfxResult::InvalidCall;
    if (result != EGfxResult::Ok) {
        effect.reset();
        if (!errors.empty()) {
            LOG(LOG_OSTREL_ERROR) << "D3DXCreateEffectFromFile failed for file: " << fileName << " with error: " << errors
                                  << std::endl;
        } else {
            LOG(LOG_OSTREL_ERROR) << "D3DXCreateEffectFromFile failed for file: " << fileName << ". Couldn't open file."
                                  << std::endl;
        }
    }
    // Entries are added for a failed load too, which keeps the table's size equal to m_lastHandle.
    // The first load puts its effect at index 0 and gets handle 1.
    m_effects.push_back(effect);
    ++m_lastHandle;
    m_handles[name] = m_lastHandle;
    m_names.push_back(name);
    m_files.push_back(fileName);
    return m_lastHandle;
}

std::shared_ptr<CGfxEffect> CEffectHandler::GetEffect(int32_t handle) const {
    if (handle < 0 || handle > m_lastHandle) {
        LOG(LOG_OSTREL_ERROR) << "Effect handle " << handle << " does not exist." << std::endl;
        return nullptr;
    }
    // Handle 3 reads index 2. 0 passes the range check above, so it is caught here before it
    // becomes index -1.
    return handle == 0 ? nullptr : m_effects[handle - 1];
}

std::shared_ptr<CGfxEffect> CEffectHandler::GetEffectByName(const std::string& name) const {
    auto found = m_handles.find(name);
    // find leaves the map as it is; operator[] would enter an unknown name with handle 0 and lead
    // to index -1.
    return found != m_handles.end() ? m_effects[found->second - 1] : nullptr;
}

void CEffectHandler::OnLostDevice() {
    for (const std::shared_ptr<CGfxEffect>& effect : m_effects) {
        // Failed loads leave null entries in the table.
        if (effect) effect->OnLostDevice();
    }
}

void CEffectHandler::OnResetDevice() {
    for (const std::shared_ptr<CGfxEffect>& effect : m_effects) {
        if (effect) effect->OnResetDevice();
    }
}
