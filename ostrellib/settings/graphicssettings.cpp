// The graphics settings: reading with clamps, writing, the multisampling table and the probe.
#include "settings/graphicssettings.h"
#include "persist/keywordids.h"

#include <algorithm>
#include <cstdlib>

#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

std::unique_ptr<CGraphicsProbe> g_probe;

// The multisampling table of the process: 2 to 16 samples, filled by Probe.
SMultisampleEntry* MultisampleTable() {
    static SMultisampleEntry table[CGraphicsSettings::MultisampleEntryCount] = {};
    if (table[0].samples == 0) {
        for (int32_t i = 0; i < CGraphicsSettings::MultisampleEntryCount; ++i) table[i].samples = i + 2;
    }
    return table;
}
}  // namespace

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

void CGraphicsSettings::ReadShadowSize(CReader& reader) {
    int32_t size = m_shadowSize;
    if (!reader.ReadInt(size)) return;
    if (size < 1) size = 256;
    if (size > 4096) size = 4096;
    int32_t powerOfTwo = 1;
    while (powerOfTwo < size) powerOfTwo <<= 1;
    m_shadowSize = powerOfTwo;
}

void CGraphicsSettings::Probe() {
    SMultisampleEntry* table = MultisampleTable();
    for (int32_t i = 0; i < MultisampleEntryCount; ++i) table[i] = SMultisampleEntry{i + 2, false, 0};
    SGraphicsCapabilities capabilities = GetGraphicsProbe().Query(m_adapter);
    m_displayModes = capabilities.displayModes;
    if (!capabilities.deviceAvailable) {
        LOG(LOG_KERNEL_RELEASE) << "Graphics: no device to probe, the graphics settings stay as read." << std::endl;
        return;
    }
    LOG(LOG_KERNEL_RELEASE) << "Graphics: " << capabilities.renderer << ", adapters: " << capabilities.adapterCount
                            << ", display modes: " << m_displayModes.size()
                            << ", multisampling up to: " << capabilities.maxSamples << std::endl;
    CorrectAdapter(capabilities);
    for (int32_t i = 0; i < MultisampleEntryCount; ++i) {
        table[i].supported = table[i].samples <= capabilities.maxSamples;
        table[i].qualityLevels = table[i].supported ? 1 : 0;
    }
    CorrectMultisampling();
}

void CGraphicsSettings::CorrectAdapter(const SGraphicsCapabilities& capabilities) {
    if (m_adapter >= 0 && m_adapter < capabilities.adapterCount) return;
    LOG(LOG_KERNEL_RELEASE) << "Graphics: adapter " << m_adapter << " not found, using adapter 0." << std::endl;
    m_adapter = 0;
}

void CGraphicsSettings::CorrectMultisampling() {
    if (m_multisampling < 2 || GetSupportedMultisampleLevel() != 0) return;
    int32_t supported = 0;
    for (int32_t samples = std::min(m_multisampling - 1, 16); samples >= 2 && supported == 0; --samples) {
        if (GetMultisampleEntry(samples - 2).supported) supported = samples;
    }
    LOG(LOG_KERNEL_RELEASE) << "Graphics: multisampling " << m_multisampling << " is not supported, using "
                            << supported << "." << std::endl;
    m_multisampling = supported;
}

void CGraphicsSettings::SetFullScreen(bool fullScreen) {
    m_fullScreen = fullScreen;
    if (!fullScreen) m_refreshRate = 0;
}

int32_t CGraphicsSettings::GetSupportedMultisampleLevel() const {
    if (m_multisampling < 2) return 0;
    SMultisampleEntry entry = GetMultisampleEntry(m_multisampling - 2);
    // A value beyond the table (above 16) is not in it, even though its index is clamped.
    return entry.supported && entry.samples == m_multisampling ? m_multisampling : 0;
}

SMultisampleEntry CGraphicsSettings::GetMultisampleEntry(int32_t index) {
    return MultisampleTable()[std::clamp(index, 0, MultisampleEntryCount - 1)];
}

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

void CGraphicsSettings::SetLowestRefreshRate(const std::vector<int32_t>& rates) {
    bool found = false;
    int32_t lowest = 60;
    for (int32_t rate : rates) {
        if (rate < 1000 && (!found || rate < lowest)) {
            lowest = rate;
            found = true;
        }
    }
    m_refreshRate = lowest;
}
