// The SDL2_mixer output device shared by the sound system and the music player: opened by the first
// user and closed when the last one lets go. Levels convert to the mixer's volume scale here.
#pragma once

// Opens the device for one more user (after GetCom); false when it cannot be opened.
bool AcquireMixerDevice();
// One user lets go; the last one closes the device.
void ReleaseMixerDevice();
// Whether the device is open.
bool IsMixerDeviceOpen();

// An attenuation in hundredths of a decibel (-10000 to 0) as a mixer volume 0 to 128.
int MixerVolumeFromAttenuation(int attenuation);

// A volume fraction brought into 0 .. 1 (a value that is no number gives 0), so that its fourth root
// and the level made from it stay defined.
float ClampVolumeFraction(float fraction);
