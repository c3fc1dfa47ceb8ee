// The graphics settings: reading with clamps, writing, the resolutions, the multisampling table and
// the probe.
#include "settings/graphicssettings.h"
#include "persist/keywordids.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "platform/application.h"

namespace {

// Reads and writes the graphics settings and fits them to what the machine can do. Values come in
// through HandleToken, where only the resolution and the shadow size are corrected on reading;
// adapter, multisampling and anisotropy are adjusted later by Probe, which queries the installed
// probe object, throws when no device can be made, and stores and logs the capabilities.
// Separately, EnumerateResolutions collects the first adapter's modes, which
// FindSupportedResolution needs to match a requested size and settle the refresh rate. The probe
// object and the multisampling table are shared by the whole process.
std::unique_ptr<CGraphicsProbe> g_probe;

// The multisampling table of the process: 2 to 16 samples, filled by Probe.
SMultisampleEntry* MultisampleTable() {
    static SMultisampleEntry table[CGraphicsSettings::MultisampleEntryCount] = {};
    // Static storage starts at zero, so a samples value of 0 marks a table not filled yet. Filling
    // it here lets it be read before a Probe has run, with no count supported.
    if (table[0].samples == 0) {
        for (int32_t i = 0; i < CGraphicsSettings::MultisampleEntryCount; ++i) table[i].samples = i + 2;
    }
    return table;
}

// The lowest resolutions and refresh rate that the first adapter's modes are collected from.
constexpr int32_t MinimumModeRefresh = 50;

// A shader version word's major and minor number: "3.0".
std::string ShaderVersionText(int32_t version) { return std::to_string(version >> 8 & 0xFF) + "." + std::to_string(version & 0xFF); }

const char* const DeviceFailed = "Failed to create a graphics device.";
const char* const SecondScreenHint =
    "This might be because you have more than one screen/graphics card.\nYou could try to write adapter=1 in the "
    "settings.txt file.";
}  // namespace

// Builds a throw-away graphics system on a recording backend and runs the common query on it. Both
// objects live only for this call, so the capabilities are returned by value.
SGraphicsCapabilities CNullGraphicsProbe::Query(int32_t adapter, bool windowed) {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetLogging(false);
    backend->ChangeSystemInfo().maxSamples = 16;
    CGfxSystem system(backend);
    return QueryGraphicsCapabilities(system, adapter, windowed, nullptr);
}

// Does not return to its caller: it ends by throwing, after the log and the message box. With two
// or more adapters the hint on choosing another one takes the place of "Exiting."
void FailWithoutGraphicsDevice(size_t adapterCount) {
    LOG(LOG_KERNEL_RELEASE) << "Failed to create a device." << std::endl;
    std::string text = std::string(DeviceFailed) + "\nExiting.";
    if (adapterCount >= 2) {
        LOG(LOG_KERNEL_RELEASE) << SecondScreenHint << std::endl;
        text = std::string(DeviceFailed) + "\n" + SecondScreenHint;
    }
    ShowMessageBox(text, "Error");
    OSTREL_THROW(CGraphicsDeviceException, DeviceFailed);
}

// Makes the null probe when none is installed, also after SetGraphicsProbe was given an empty
// pointer. The reference holds only until the next SetGraphicsProbe, which destroys the object
// behind it.
CGraphicsProbe& GetGraphicsProbe() {
    if (!g_probe) g_probe = std::make_unique<CNullGraphicsProbe>();
    return *g_probe;
}

void SetGraphicsProbe(std::unique_ptr<CGraphicsProbe> probe) { g_probe = std::move(probe); }

void CGraphicsSettings::WriteContents(CWriter& writer) const {
    writer.WritePoint(KEYWORD_SIZE, m_resolution.x, m_resolution.y);
    writer.WriteInt(KEYWORD_REFRESH_RATE, m_refreshRate);
    writer.WriteBool(KEYWORD_FULL_SCREEN, m_fullScreen);
    writer.WriteBool(KEYWORD_SHADOWS, m_shadows);
    writer.WriteInt(KEYWORD_SHADOW_SIZE, m_shadowSize);
    writer.WriteInt(KEYWORD_MULTISAMPLING, m_multisampling);
    writer.WriteInt(KEYWORD_ANISOTROPIC_FILTERING, m_anisotropicFiltering);
    writer.WriteFloat(KEYWORD_GAMMA, m_gamma);
    // An absent key never reaches HandleToken, so on reading the member keeps the value it had.
    // The debug monitor is written only with adapter 0.
    if (m_adapter != 0) writer.WriteInt(KEYWORD_ADAPTER, m_adapter);
    if (!m_vsync) writer.WriteBool(KEYWORD_VSYNC, false);
    if (m_debugMonitor && m_adapter == 0) writer.WriteBool(KEYWORD_DEBUGMONITOR, true);
}

void CGraphicsSettings::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: ReadResolution(reader); break;
    case KEYWORD_FULL_SCREEN: reader.ReadBool(m_fullScreen); break;
    case KEYWORD_REFRESH_RATE: reader.ReadInt(m_refreshRate); break;
    case KEYWORD_SHADOWS: reader.ReadBool(m_shadows); break;
    case KEYWORD_GAMMA: reader.ReadFloat(m_gamma); break;
    case KEYWORD_VSYNC: reader.ReadBool(m_vsync); break;
    case KEYWORD_DEBUGMONITOR: reader.ReadBool(m_debugMonitor); break;
    case KEYWORD_ADAPTER: reader.ReadInt(m_adapter); break;
    case KEYWORD_MULTISAMPLING: reader.ReadInt(m_multisampling); break;
    case KEYWORD_ANISOTROPIC_FILTERING: reader.ReadInt(m_anisotropicFiltering); break;
    case KEYWORD_SHADOW_SIZE: ReadShadowSize(reader); break;
    case KEYWORD_FIRST_RUN:
    case KEYWORD_USER_ANISOTROPY:
    case KEYWORD_ANTI_ALIAS_GEOMETRY:
    case KEYWORD_DYNAMIC_LIGHTS: reader.SkipValue(); break;  // keys of earlier versions: read and dropped
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

// Starts from the present resolution, so a coordinate the reader leaves untouched keeps its value.
// Each side is raised to its minimum on its own, which can change the proportions.
void CGraphicsSettings::ReadResolution(CReader& reader) {
    int32_t width = m_resolution.x;
    int32_t height = m_resolution.y;
    reader.ReadPoint(width, height);
    if (width < MinimumWidth) {
        LOG(LOG_OSTREL_ERROR) << "Resolution width to low. Setting it to 1024." << std::endl;
        width = MinimumWidth;
    }
    if (height < MinimumHeight) {
        LOG(LOG_OSTREL_ERROR) << "Resolution height to low. Setting it to 768." << std::endl;
        height = MinimumHeight;
    }
    m_resolution = SPoint{width, height};
}

// When ReadInt returns false the shadow size stays as it is. Otherwise the value is limited and
// rounded up to a power of two: 300 becomes 512, 1024 stays, 5000 becomes 4096, and 0 or a
// negative value becomes 256.
void CGraphicsSettings::ReadShadowSize(CReader& reader) {
    int32_t size = m_shadowSize;
    if (!reader.ReadInt(size)) return;
    if (size < 1) size = 256;
    if (size > 4096) size = 4096;
    int32_t powerOfTwo = 1;
    while (powerOfTwo < size) powerOfTwo <<= 1;
    m_shadowSize = powerOfTwo;
}

// The list is cleared first, so with no adapter it ends up empty rather than stale. A mode that
// cannot be read is skipped and the rest are still collected.
void CGraphicsSettings::EnumerateResolutions(const CGfxSystem& system) {
    m_resolutions.clear();
    if (system.GetAdapterCount() == 0) return;
    for (uint32_t i = 0; i < system.GetAdapterModeCount(0, EGfxFormat::X8R8G8B8); ++i) {
        SGfxDisplayMode mode;
        if (system.EnumAdapterModes(0, EGfxFormat::X8R8G8B8, i, mode) != EGfxResult::Ok) continue;
        // Modes beyond the 32-bit range are no screen.
        if (mode.width > INT32_MAX || mode.height > INT32_MAX || mode.refreshRate > INT32_MAX) continue;
        const auto width = static_cast<int32_t>(mode.width), height = static_cast<int32_t>(mode.height);
        const auto rate = static_cast<int32_t>(mode.refreshRate);
        if (rate >= MinimumModeRefresh && width >= MinimumWidth && height >= MinimumHeight) {
            AddResolution(width, height, rate);
        }
    }
}

// Keeps one entry for each size, with its refresh rates in the order reported: 1024x768 at 60 and
// then at 75 gives a single entry with the rates {60, 75}.
void CGraphicsSettings::AddResolution(int32_t width, int32_t height, int32_t refreshRate) {
    auto same = std::find_if(m_resolutions.begin(), m_resolutions.end(),
                             [&](const SResolution& r) { return r.width == width && r.height == height; });
    if (same == m_resolutions.end()) {
        m_resolutions.push_back(SResolution{width, height, {refreshRate}});
        return;
    }
    same->refreshRates.push_back(refreshRate);
}

// Tries the exact size, then the nearest width at the same height, then the nearest height at the
// same width: 1900x1080 becomes 1920x1080 when no entry of that height is nearer. A match also
// lets the chosen entry's rates adjust m_refreshRate; without one the size comes back unchanged
// and the refresh rate is left alone.
SPoint CGraphicsSettings::FindSupportedResolution(SPoint size, bool lowestRefresh) {
    // The entry of equal `along` whose `across` differs least from the request (the first of equally
    // near ones; only differences below 1000 count).
    auto nearest = [&](auto along, auto across, int32_t alongValue, int32_t acrossValue) -> const SResolution* {
        const SResolution* best = nullptr;
        int64_t bestDistance = 1000;
        for (const SResolution& entry : m_resolutions) {
            if (entry.*along != alongValue) continue;
            // Widened to 64 bits, since the difference of two 32-bit values can overflow.
            const int64_t distance = std::abs(static_cast<int64_t>(entry.*across) - acrossValue);
            if (distance < bestDistance) {
                best = &entry;
                bestDistance = distance;
            }
        }
        return best;
    };
    auto exact = std::find_if(m_resolutions.begin(), m_resolutions.end(),
                              [&](const SResolution& r) { return r.width == size.x && r.height == size.y; });
    const SResolution* chosen = exact != m_resolutions.end() ? &*exact : nullptr;
    if (chosen == nullptr) chosen = nearest(&SResolution::height, &SResolution::width, size.y, size.x);
    if (chosen == nullptr) chosen = nearest(&SResolution::width, &SResolution::height, size.x, size.y);
    if (chosen == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "The resolution \"" << size.x << "x" << size.y
                              << "\" (or something similar) isn't supported by your screen. Please change "
                                 "resolution in settings.txt."
                              << std::endl;
        return size;
    }
    if (lowestRefresh) SetLowestRefreshRate(chosen->refreshRates);
    else SnapRefreshRate(chosen->refreshRates);
    return SPoint{chosen->width, chosen->height};
}

// The order of the steps matters. The device check comes before TakeCapabilities, so when it
// throws, the shader versions and the anisotropy limit keep their former values; LogCapabilities
// comes last because it prints members that TakeCapabilities sets.
void CGraphicsSettings::Probe() {
    SMultisampleEntry* table = MultisampleTable();
    // Clears what an earlier probe found: CheckMultisampling writes only the supported counts, so
    // old entries would otherwise stay marked.
    for (int32_t i = 0; i < MultisampleEntryCount; ++i) table[i] = SMultisampleEntry{i + 2, false, 0};
    CGraphicsProbe& probe = GetGraphicsProbe();
    SGraphicsCapabilities capabilities = probe.Query(m_debugMonitor ? 1 : m_adapter, !m_fullScreen);
    // Counts in millions of bytes, not in binary megabytes: 268435456 bytes give 268.
    m_videoMemoryMB = static_cast<uint32_t>(std::min<uint64_t>(capabilities.videoMemory / 1000000, UINT32_MAX));
    LogAdapters(capabilities);
    const int32_t asked = m_adapter;
    CorrectAdapter(capabilities);
    // The adapter that was asked for does not exist: the probe turns to the corrected one.
    if (m_adapter != asked && !m_debugMonitor) capabilities = probe.Query(m_adapter, !m_fullScreen);
    CheckMultisampling(capabilities);
    CheckProbeDevice(capabilities);
    LogAdapterIdentifier(capabilities);
    TakeCapabilities(capabilities);
    LogCapabilities(capabilities);
}

void CGraphicsSettings::LogAdapters(const SGraphicsCapabilities& capabilities) {
    LOG(LOG_KERNEL_RELEASE) << "Graphic Adapters: " << std::endl;
    for (size_t i = 0; i < capabilities.adapters.size(); ++i) {
        LOG(LOG_KERNEL_RELEASE) << "\t" << i << ": " << capabilities.adapters[i].description << std::endl;
    }
}

// The adapter must be an index into the probed list: with two adapters 0 and 1 stay, and 2 becomes
// 0.
void CGraphicsSettings::CorrectAdapter(const SGraphicsCapabilities& capabilities) {
    // A negative adapter is corrected too: no device could be made on it.
    if (m_adapter >= 0 && static_cast<size_t>(m_adapter) < capabilities.adapters.size()) return;
    LOG(LOG_KERNEL_RELEASE) << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0."
                            << std::endl;
    m_adapter = 0;
}

// Fills the table and adjusts the setting. With 2, 4 and 8 samples supported, a setting of 6
// becomes 2, 16 becomes 8 and 4 stays; with none supported a positive setting becomes 0.
void CGraphicsSettings::CheckMultisampling(const SGraphicsCapabilities& capabilities) {
    LOG(LOG_KERNEL_RELEASE) << "Checking for multi-sampling support:" << std::endl;
    SMultisampleEntry* table = MultisampleTable();
    // Found in a pass of its own, because the next loop needs it to tell a gap from a count past
    // the end.
    int32_t highest = 0;
    for (int32_t samples = 2; samples <= 16; ++samples) {
        if (capabilities.multisampling[samples - 2].supported) highest = samples;
    }
    for (int32_t samples = 2; samples <= 16; ++samples) {
        const SGraphicsCapabilities::SMultisample& probed = capabilities.multisampling[samples - 2];
        if (probed.supported) {
            // Levels are counted from 1 and the stored quality from 0, so 4 levels give quality 3;
            // the test keeps 0 levels from wrapping round in unsigned arithmetic.
            const uint32_t quality = probed.qualityLevels > 0 ? probed.qualityLevels - 1 : 0;
            table[samples - 2] = SMultisampleEntry{samples, true, static_cast<int32_t>(std::min<uint32_t>(quality, INT32_MAX))};
            LOG(LOG_KERNEL_RELEASE) << "\t" << samples << " samples supported." << std::endl;
        } else if (samples == m_multisampling && samples < highest) {
            // A count between supported ones; one above the highest drops to it silently below.
            LOG(LOG_KERNEL_RELEASE) << "\t" << samples
                                    << " samples NOT supported, yet set as option. Changing to 2 samples." << std::endl;
            m_multisampling = 2;
        }
    }
    if (m_multisampling > highest) m_multisampling = highest;
}

// Prefers hardware vertex processing over software and keeps the matching creation flag. With
// neither, FailWithoutGraphicsDevice throws and Probe ends here.
void CGraphicsSettings::CheckProbeDevice(const SGraphicsCapabilities& capabilities) {
    LOG(LOG_KERNEL_RELEASE) << "Using Adapter [" << (m_debugMonitor ? 1 : m_adapter) << "]:" << std::endl;
    if (capabilities.hardwareDevice) {
        LOG(LOG_KERNEL_RELEASE) << "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]." << std::endl;
        m_vertexProcessing = GfxCreateHardwareVertexProcessing;
        return;
    }
    LOG(LOG_KERNEL_RELEASE) << "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software."
                            << std::endl;
    if (capabilities.softwareDevice) {
        LOG(LOG_KERNEL_RELEASE) << "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING]." << std::endl;
        m_vertexProcessing = GfxCreateSoftwareVertexProcessing;
        return;
    }
    FailWithoutGraphicsDevice(capabilities.adapters.size());
}

void CGraphicsSettings::LogAdapterIdentifier(const SGraphicsCapabilities& capabilities) {
    if (capabilities.adapters.empty()) return;
    const SGfxAdapterIdentifier& identifier = capabilities.adapters.front();
    // The 64-bit driver version is logged as two 32-bit halves; the short line above the dump
    // shows just the lowest 16 bits, so a low half of 0x000E1234 reads as 4660.
    const auto high = static_cast<uint32_t>(identifier.driverVersion >> 32);
    const auto low = static_cast<uint32_t>(identifier.driverVersion);
    LOG(LOG_KERNEL_RELEASE) << "Graphics device: " << identifier.description << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "Graphics driver: " << identifier.driver << " Driver version: " << (low & 0xFFFF)
                            << std::endl;
    // The layer's adapters carry no device identifier: it reads as the empty one.
    LOG(LOG_KERNEL_RELEASE) << "\n\n\nDumping all gfx info:\n"
                            << "DeviceIdentifier:\t{00000000-0000-0000-0000-000000000000}\n"
                            << "VendorId:\t" << identifier.vendorId << "\n"
                            << "DeviceId:\t" << identifier.deviceId << "\n"
                            << "SubSysId:\t" << identifier.subSysId << "\n"
                            << "Revision:\t" << identifier.revision << "\n"
                            << "DriverVersion.HighPart:\t" << high << "\n"
                            << "DriverVersion.LowPart:\t" << low << "\n"
                            << "\n\n";
}

void CGraphicsSettings::TakeCapabilities(const SGraphicsCapabilities& capabilities) {
    const SGfxCaps& caps = capabilities.caps;
    // Direct3D version words carry the shader type in the high half, so the mask leaves major and
    // minor: 0xFFFE0300 gives 0x300, which is 3.0.
    m_vertexShaderVersion = static_cast<int32_t>(caps.vertexShaderVersion & 0xFFFF);
    m_pixelShaderVersion = static_cast<int32_t>(caps.pixelShaderVersion & 0xFFFF);
    m_instancing = m_vertexShaderVersion >= 0x300 || capabilities.instancingFormat;
    if (m_instancing) LOG(LOG_KERNEL_RELEASE) << "Instancing supported.\n";
    m_hardwareTnL = (caps.devCaps & GfxDevCapsHwTransformAndLight) != 0;
    m_maxAnisotropy = static_cast<int32_t>(std::min<uint32_t>(caps.maxAnisotropy, INT32_MAX));
    // A setting of 16 with a maximum of 8 becomes 8, and a negative one becomes 0.
    m_anisotropicFiltering = std::max(std::min(m_anisotropicFiltering, m_maxAnisotropy), 0);
}

void CGraphicsSettings::LogCapabilities(const SGraphicsCapabilities& capabilities) {
    const SGfxCaps& caps = capabilities.caps;
    LOG(LOG_KERNEL_RELEASE) << "Video memory amount: " << m_videoMemoryMB << "MB" << std::endl;
    if (m_hardwareTnL) LOG(LOG_KERNEL_RELEASE) << "Support for T&L found." << std::endl;
    else LOG(LOG_KERNEL_RELEASE) << "No support for T&L!  This will have a huge impact on performance..." << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrices: " << caps.maxVertexBlendMatrices << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrixIndex: " << caps.maxVertexBlendMatrixIndex << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "MaxTextureBlendStages: " << caps.maxTextureBlendStages << std::endl;
    LOG(LOG_KERNEL_RELEASE) << "Support for Anisotropic filtering " << (m_maxAnisotropy == 0 ? " not " : "")
                            << "found." << std::endl;
    if (m_maxAnisotropy > 0) {
        LOG(LOG_KERNEL_RELEASE) << "\tMax Anisotropic filtering: " << m_maxAnisotropy << std::endl;
        LOG(LOG_KERNEL_RELEASE) << "\tAnisotropic filtering set to: " << m_anisotropicFiltering << std::endl;
    }
    // A version word of 0 means no shader support, so it is reported in words instead of as 0.0.
    if (m_vertexShaderVersion != 0) {
        LOG(LOG_KERNEL_RELEASE) << "Vertex Shader version: " << ShaderVersionText(m_vertexShaderVersion) << std::endl;
    } else {
        LOG(LOG_KERNEL_RELEASE) << "Vertex Shader not supported!" << std::endl;
    }
    if (m_pixelShaderVersion != 0) {
        LOG(LOG_KERNEL_RELEASE) << "Pixel Shader version: " << ShaderVersionText(m_pixelShaderVersion) << std::endl;
    } else {
        LOG(LOG_KERNEL_RELEASE) << "Pixel Shader not supported!" << std::endl;
    }
}

// Leaving full screen sets the refresh rate to 0, which SnapRefreshRate leaves alone; going back
// does not restore the old rate.
void CGraphicsSettings::SetFullScreen(bool fullScreen) {
    m_fullScreen = fullScreen;
    if (!fullScreen) m_refreshRate = 0;
}

// Gives the setting only when the table marks it supported, so before a Probe the answer is 0. A
// setting of 20 gives index 18, which is clamped to the entry for 16 samples and refused because
// 16 is not 20.
int32_t CGraphicsSettings::GetSupportedMultisampleLevel() const {
    if (m_multisampling < 2) return 0;
    SMultisampleEntry entry = GetMultisampleEntry(m_multisampling - 2);
    // A value beyond the table (above 16) is not in it, even though its index is clamped.
    return entry.supported && entry.samples == m_multisampling ? m_multisampling : 0;
}

SMultisampleEntry CGraphicsSettings::GetMultisampleEntry(int32_t index) {
    return MultisampleTable()[std::clamp(index, 0, MultisampleEntryCount - 1)];
}

// Moves the refresh rate to the nearest one listed: with {60, 75}, 70 becomes 75. On a tie the
// earlier rate stays, so {60, 80} turns 70 into 60. A refresh rate of 0 or an empty list changes
// nothing.
void CGraphicsSettings::SnapRefreshRate(const std::vector<int32_t>& rates) {
    if (m_refreshRate == 0 || rates.empty()) return;
    int32_t nearest = rates.front();
    for (int32_t rate : rates) {
        if (std::abs(static_cast<int64_t>(rate) - m_refreshRate) < std::abs(static_cast<int64_t>(nearest) - m_refreshRate)) {
            nearest = rate;
        }
    }
    m_refreshRate = nearest;
}

// Picks the smallest rate below 1000, so {75, 60, 1200} gives 60. With no such rate, as in an
// empty list, it falls back to 60.
void CGraphicsSettings::SetLowestRefreshRate(const std::vector<int32_t>& rates) {
    bool found = false;
    int32_t lowest = 60;
    for (int32_t rate : rates) {
        // The first usable rate must replace the starting 60 even when it is higher; without
        // found, {75, 85} would give 60.
        if (rate < 1000 && (!found || rate < lowest)) {
            lowest = rate;
            found = true;
        }
    }
    m_refreshRate = lowest;
}
