// The engine's part of the user's settings file "settings.txt": the interface language, the graphics
// mode, the volumes and the scrolling, rotation, zoom and mouse speeds. The game derives its settings
// object from this one and adds its own keys after these (its WriteContents calls this one first and
// its HandleToken passes every key it does not know here).
//
// Load reads the file when it exists (a missing file leaves the defaults), logs the system report and
// lets the graphics settings probe the hardware; Save writes the whole file back, never leaving a
// half-written one behind.
#pragma once

#include <cstdint>
#include <string>

#include "persist/persistent.h"
#include "settings/graphicssettings.h"
#include "settings/guisettings.h"

class CSystemSettings : public CPersistent {
public:
    static constexpr const char* FileName = "settings.txt";

    CSystemSettings() = default;

    void Load();
    // Writes the whole file through a temporary file that replaces the old one only when complete.
    // A failure is logged on "Ostrel Error" and returned as false; the old file then stays unchanged.
    bool Save();
    // "gui", "graphics", then the volume and speed keys.
    void WriteContents(CWriter& writer) const override;
    // The engine's keys; any other key is skipped without error (it may belong to a newer version).
    void HandleToken(CReader& reader, int32_t kind) override;

    // The processor clock in MHz, measured over a busy second with the time-stamp counter (0 where the
    // processor has none).
    static int64_t MeasureCpuSpeed();
    // The measurement that Load's system report uses: MeasureCpuSpeed unless another is installed (the
    // tests install one that does not wait a second). None restores MeasureCpuSpeed.
    using CpuSpeedMeasurement = int64_t (*)();
    static void SetCpuSpeedMeasurement(CpuSpeedMeasurement measurement);
    static CpuSpeedMeasurement GetCpuSpeedMeasurement();

    CGraphicsSettings& GetGraphicsSettings() { return m_graphics; }
    const CGraphicsSettings& GetGraphicsSettings() const { return m_graphics; }
    CGuiSettings& GetGuiSettings() { return m_gui; }
    const CGuiSettings& GetGuiSettings() const { return m_gui; }

    // Percent values. The volumes read from the file are kept within 0 .. 100. A negative master
    // volume is the file's switch that turns sound off: it reads as the master volume 0 with sound
    // switched off, and is written back as -1 so the switch stays in the file.
    float GetMasterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float value);
    bool IsSoundSwitchedOff() const { return m_soundSwitchedOff; }
    float GetSoundEffectsVolume() const { return m_effectsVolume; }
    void SetSoundEffectsVolume(float value) { m_effectsVolume = value; }
    float GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float value) { m_musicVolume = value; }
    float GetAmbientVolume() const { return m_ambientVolume; }
    void SetAmbientVolume(float value) { m_ambientVolume = value; }
    float GetScrollSpeed() const { return m_scrollSpeed; }
    void SetScrollSpeed(float value) { m_scrollSpeed = value; }
    float GetCameraRotationSpeed() const { return m_cameraRotationSpeed; }
    void SetCameraRotationSpeed(float value) { m_cameraRotationSpeed = value; }
    float GetZoomSpeed() const { return m_zoomSpeed; }
    void SetZoomSpeed(float value) { m_zoomSpeed = value; }
    float GetMouseSpeed() const { return m_mouseSpeed; }
    void SetMouseSpeed(float value) { m_mouseSpeed = value; }

    // The active mod's name (not saved).
    const std::string& GetModName() const { return m_modName; }
    void SetModName(const std::string& name) { m_modName = name; }

private:
    // The float member of a volume or speed key; null for other keys.
    float* FindFloat(int32_t kind);
    // Brings a volume read from the file into 0 .. 100, with a log line when it was not.
    void ClampVolume(int32_t kind, float& value);

    CGraphicsSettings m_graphics;
    CGuiSettings m_gui;
    float m_masterVolume = 100.0f;
    float m_effectsVolume = 100.0f;
    float m_musicVolume = 100.0f;
    float m_ambientVolume = 50.0f;
    float m_scrollSpeed = 50.0f;
    float m_cameraRotationSpeed = 50.0f;
    float m_zoomSpeed = 50.0f;
    float m_mouseSpeed = 50.0f;
    bool m_soundSwitchedOff = false;
    std::string m_modName;
};
