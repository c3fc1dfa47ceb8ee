// Fuzzes the graphics block of "settings.txt" as the start-up takes it: the first three bytes describe the
// machine (which multisampling counts it has, whether a device can be made with hardware vertex
// processing, its video memory), the rest is read as the settings. What was read must write and read
// back to the same text; the probe then corrects it against the machine, and the graphics object makes
// its device on the recording backend (two adapters) from it. The corrected settings must hold what the
// hardware can honour and read back as written. A machine without any device is left to the unit
// tests; the debug monitor, tried once as set, may still fail, and its message box then goes to the
// error stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/graphics.h"
#include "settings/graphicssettings.h"

namespace {

// The machine of the first three bytes: bits 0 to 14 the counts of 2 to 16 samples, bit 15 no hardware
// vertex processing (software then); the third byte the video memory in steps of 4 MB.
class CFuzzProbe final : public CGraphicsProbe {
public:
    CFuzzProbe(std::shared_ptr<CGfxSystem> system, uint16_t machine, uint8_t memory)
        : m_system(std::move(system)), m_machine(machine), m_memory(memory) {}
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override {
        SGraphicsCapabilities capabilities = QueryGraphicsCapabilities(*m_system, adapter, windowed, nullptr);
        for (int32_t i = 0; i < SGraphicsCapabilities::SampleCounts; ++i)
            capabilities.multisampling[static_cast<size_t>(i)].supported &= (m_machine >> i & 1) != 0;
        if (m_machine & 0x8000 && capabilities.hardwareDevice) {
            // The software device is asked for only when hardware failed.
            capabilities.hardwareDevice = false;
            capabilities.softwareDevice = true;
        }
        capabilities.videoMemory = uint64_t{m_memory} * 4 * 1048576;
        return capabilities;
    }

private:
    std::shared_ptr<CGfxSystem> m_system;
    uint16_t m_machine;
    uint8_t m_memory;
};

std::string Written(const CGraphicsSettings& settings) { return FuzzWriteBack(settings); }

// Reads the text into fresh settings, which must write it back as it is.
void CheckReadsBack(const std::string& text) {
    CGraphicsSettings again;
    FuzzReadText(text, [&again](CReader& reader) { CallRead(again, reader); });
    if (Written(again) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogOutput(new CSilentLog);
    // Should a message box come after all, it must not wait for a click.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetLogging(false);
    backend->ChangeSystemInfo().maxSamples = 16;
    std::vector<SGfxAdapterInfo>& adapters = backend->ChangeSystemInfo().adapters;
    adapters.push_back(adapters.front());
    adapters.back().identifier.description = "Second screen";
    std::vector<SGfxDisplayMode>& modes = adapters.front().modes;
    for (const SGfxDisplayMode mode : {SGfxDisplayMode{1024, 768, 75, EGfxFormat::X8R8G8B8},
                                       SGfxDisplayMode{1280, 1024, 60, EGfxFormat::X8R8G8B8},
                                       SGfxDisplayMode{1920, 1080, 60, EGfxFormat::X8R8G8B8}})
        modes.push_back(mode);
    auto system = std::make_shared<CGfxSystem>(backend);
    SetGraphicsProbe(std::make_unique<CFuzzProbe>(system, static_cast<uint16_t>(data[0] | data[1] << 8), data[2]));

    CGraphicsSettings settings;
    FuzzReadText(std::string(reinterpret_cast<const char*>(data + 3), size - 3),
                 [&settings](CReader& reader) { CallRead(settings, reader); });
    CheckReadsBack(Written(settings));
    // The machine makes a device on either adapter: whatever the settings say, the probe finds one
    // (a throw ends the run with a finding).
    settings.Probe();
    const int32_t samples = settings.GetSupportedMultisampleLevel();
    if (samples != 0 && (samples < 2 || samples > 16)) std::abort();
    if (settings.GetAnisotropicFiltering() < 0 || settings.GetAnisotropicFiltering() > settings.GetMaxAnisotropy())
        std::abort();
    if (settings.GetAdapter() < 0) std::abort();
    // So does the graphics object, except on the debug monitor, which is tried once as it is set.
    try {
        CGraphics graphics(nullptr, settings, system);
        if (graphics.GetPresentParameters().multiSampleType > 16) std::abort();
        const SPoint screen = graphics.GetScreenSize();
        if (screen.x <= 0 || screen.y <= 0) std::abort();
    } catch (const CGraphicsDeviceException&) {
        if (!settings.GetDebugMonitor()) std::abort();
    }
    CheckReadsBack(Written(settings));
    SetGraphicsProbe(nullptr);
    return 0;
}
