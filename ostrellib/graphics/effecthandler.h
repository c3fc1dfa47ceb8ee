// The effect table: every effect file is compiled once per name and addressed by a 1-based handle (0:
// none). Loading a name again answers its first handle without compiling, so all users of a name share
// one effect; a load that failed keeps its handle, with no effect behind it. The table passes the
// lost-device and reset notifications on to every effect.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGfxDevice;
class CGfxEffect;

class CEffectHandler {
public:
    CEffectHandler() = default;
    virtual ~CEffectHandler();
    CEffectHandler(const CEffectHandler&) = delete;
    CEffectHandler& operator=(const CEffectHandler&) = delete;

    // The handle of the name, compiling the file on the device when the name is new. A file that does
    // not compile is logged and still takes a handle.
    int32_t LoadEffect(const std::string& fileName, const std::string& name, const std::shared_ptr<CGfxDevice>& device);
    // The effect of the handle; none for 0, for a failed load, and (with a log line) for a handle
    // outside 0 .. the last one given out.
    std::shared_ptr<CGfxEffect> GetEffect(int32_t handle) const;
    // The effect loaded under the name; none for a name never loaded (which is not entered).
    std::shared_ptr<CGfxEffect> GetEffectByName(const std::string& name) const;
    int32_t GetLastHandle() const { return m_lastHandle; }
    // Handle h's effect at h - 1; none for a failed load.
    const std::vector<std::shared_ptr<CGfxEffect>>& GetEffects() const { return m_effects; }

    void OnLostDevice();
    void OnResetDevice();

private:
    std::vector<std::shared_ptr<CGfxEffect>> m_effects;  // handle h at h - 1
    std::vector<std::string> m_names;
    std::vector<std::string> m_files;
    std::map<std::string, int32_t> m_handles;
    int32_t m_lastHandle = 0;
};
