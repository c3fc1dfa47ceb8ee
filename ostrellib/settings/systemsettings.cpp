// Reading and writing the engine's settings, and the processor speed of the system report.
#include "settings/systemsettings.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "base/exception.h"
#include "file/atomicwrite.h"
#include "file/discfile.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/token.h"
#include "persist/writer.h"
#include "platform/systeminterface.h"
#include "settings/systemreport.h"

namespace {

// Moves the engine's settings between the members of CSystemSettings and keyword text. On Load the
// reader hands each key to HandleToken, which passes blocks to the GUI and graphics objects and
// puts numbers straight into the member that FindFloat returns, with ClampVolume correcting
// volumes afterwards. Save goes the other way through WriteContents. The processor speed function
// held here is shared by all settings objects and has to be replaced before Load to take effect
// there.
CSystemSettings::CpuSpeedMeasurement g_cpuSpeedMeasurement = &CSystemSettings::MeasureCpuSpeed;

}  // namespace

void CSystemSettings::Load() {
    if (GetSystemInterface()->FileExists(FileName)) {
        CReader reader(new CTextLexer(FileName), "UNNAMED_SESSION");
        Read(reader);
    }
    // With the default measurement this blocks the caller for about a second, whether or not the
    // settings file exists.
    WriteSystemReport(GatherSystemFacts(g_cpuSpeedMeasurement()));
    // The probe comes after the reading, so it runs on graphics settings that already hold the
    // file's values.
    m_graphics.Probe();
}

// The settings go to a file beside the old one, which is renamed over the old one only when it is
// complete: a crash or a full disc while writing leaves the user's settings as they were.
bool CSystemSettings::Save() {
    GetSystemInterface()->MakeWritable(FileName);
    // Both ways of failing end in this text: the one the atomic write returns and the one of a
    // CFileException, which path resolution may also raise. Empty means success; exceptions of
    // other types pass on to the caller.
    std::string failure;
    try {
        const CProgramPath path(ResolveWorkingPath(FileName, true));
        failure = WriteFileAtomically(path, CFile::MODE_TEXT, [this](CFile& file) {
            CWriter writer(file);
            WriteContents(writer);
        });
    } catch (const CFileException& exception) {
        failure = exception.GetText();
    }
    if (failure.empty()) return true;
    LOG(LOG_OSTREL_ERROR) << "Could not save the settings; " << FileName << " is left as it was: " << failure << std::endl;
    return false;
}

void CSystemSettings::WriteContents(CWriter& writer) const {
    writer.WriteObject(KEYWORD_GUI, m_gui);
    writer.WriteObject(KEYWORD_GRAPHICS, m_graphics);
    writer.WriteFloat(KEYWORD_SOUND_FX_VOLUME, m_effectsVolume);
    writer.WriteFloat(KEYWORD_MUSIC_VOLUME, m_musicVolume);
    writer.WriteFloat(KEYWORD_SCROLL_SPEED, m_scrollSpeed);
    writer.WriteFloat(KEYWORD_CAMERA_ROTATION_SPEED, m_cameraRotationSpeed);
    writer.WriteFloat(KEYWORD_ZOOM_SPEED, m_zoomSpeed);
    writer.WriteFloat(KEYWORD_MOUSE_SPEED, m_mouseSpeed);
    // While sound is switched off m_masterVolume holds 0, so writing it plainly would lose the
    // switch at the next Load.
    writer.WriteFloat(KEYWORD_MASTER_VOLUME, m_soundSwitchedOff ? -1.0f : m_masterVolume);
    writer.WriteFloat(KEYWORD_AMBIENT_VOLUME, m_ambientVolume);
}

void CSystemSettings::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_GUI) {
        reader.ReadBlock(m_gui);
    } else if (kind == KEYWORD_GRAPHICS) {
        reader.ReadBlock(m_graphics);
    } else if (float* value = FindFloat(kind)) {
        // ReadFloat writes directly into the member, so an out-of-range volume stands there until
        // ClampVolume has run. Speeds pass through ClampVolume unchanged.
        if (reader.ReadFloat(*value)) ClampVolume(kind, *value);
    } else {
        reader.SkipValue();
    }
}

float* CSystemSettings::FindFloat(int32_t kind) {
    switch (kind) {
    case KEYWORD_SOUND_FX_VOLUME: return &m_effectsVolume;
    case KEYWORD_MUSIC_VOLUME: return &m_musicVolume;
    case KEYWORD_SCROLL_SPEED: return &m_scrollSpeed;
    case KEYWORD_CAMERA_ROTATION_SPEED: return &m_cameraRotationSpeed;
    case KEYWORD_ZOOM_SPEED: return &m_zoomSpeed;
    case KEYWORD_MOUSE_SPEED: return &m_mouseSpeed;
    case KEYWORD_MASTER_VOLUME: return &m_masterVolume;
    case KEYWORD_AMBIENT_VOLUME: return &m_ambientVolume;
    default: return nullptr;
    }
}

// Zero is silence with sound still switched on; only a value below zero sets the switch. A later
// value of 0 or more clears it again. Nothing here limits the value upwards.
void CSystemSettings::SetMasterVolume(float value) {
    m_soundSwitchedOff = value < 0.0f;
    m_masterVolume = m_soundSwitchedOff ? 0.0f : value;
}

// A volume outside 0 .. 100 would reach the fourth root and the integer level of the sound and music
// players as NaN or an overflow; it is brought to the nearer end (a value that is no number to 0).
void CSystemSettings::ClampVolume(int32_t kind, float& value) {
    const bool isVolume = kind == KEYWORD_MASTER_VOLUME || kind == KEYWORD_SOUND_FX_VOLUME ||
                          kind == KEYWORD_MUSIC_VOLUME || kind == KEYWORD_AMBIENT_VOLUME;
    if (!isVolume) return;
    if (kind == KEYWORD_MASTER_VOLUME && value < 0.0f) {
        // On this path value refers to m_masterVolume itself, so the call also replaces the
        // negative number with 0.
        SetMasterVolume(value);
        LOG(LOG_KERNEL_RELEASE) << "master_volume is negative in " << FileName << ": sound is switched off" << std::endl;
        return;
    }
    // The last master volume in the file decides: -1 followed by 60 ends as 60 with sound on.
    if (kind == KEYWORD_MASTER_VOLUME) m_soundSwitchedOff = false;
    if (value >= 0.0f && value <= 100.0f) return;
    // A NaN fails both range comparisons above and this one too, and so becomes 0; 130 becomes
    // 100, and a music volume of -5 becomes 0.
    const float clamped = value > 100.0f ? 100.0f : 0.0f;
    LOG(LOG_OSTREL_ERROR) << GetKeywordText(kind) << " = " << value << " in " << FileName
                          << " lies outside 0 .. 100; using " << clamped << std::endl;
    value = clamped;
}

void CSystemSettings::SetCpuSpeedMeasurement(CpuSpeedMeasurement measurement) {
    g_cpuSpeedMeasurement = measurement != nullptr ? measurement : &CSystemSettings::MeasureCpuSpeed;
}

CSystemSettings::CpuSpeedMeasurement CSystemSettings::GetCpuSpeedMeasurement() { return g_cpuSpeedMeasurement; }

// Counts time-stamp ticks over one second of the steady clock and divides by a million: 3400000000
// ticks give 3400. On processors whose counter runs at a constant rate this is the counter's rate,
// not the momentary clock of the core.
int64_t CSystemSettings::MeasureCpuSpeed() {
#if defined(__x86_64__) || defined(__i386__)
    using Clock = std::chrono::steady_clock;
    const Clock::time_point target = Clock::now() + std::chrono::seconds(1);
    const uint64_t start = __rdtsc();
    while (Clock::now() <= target) {
    }
    const uint64_t end = __rdtsc();
    return static_cast<int64_t>(end - start) / 1000000;
#else
    return 0;
#endif
}
