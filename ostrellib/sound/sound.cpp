// The sound-effect interface's process-wide object, its silent backend and the sound-name table.
#include "sound/sound.h"

#include "gui/ternary.h"
#include "log/logstream.h"

#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// Owns the installed sound object and, apart from it, a table from sound names to ids. The
// convenience calls of CSound narrow down to PlaySound, which the backend supplies: a random
// choice goes through Play, and Play adds the volume level. The table does not depend on the
// installed object, so names stay registered when SetSound replaces it.
std::unique_ptr<CSound> g_sound;

// The sound table: sound name (case ignored) to sound id, for the whole process. The tree stores
// pointers, so the ids live in a list beside it.
struct SSoundTable {
    CTernary<const int*> names;
    // A deque keeps its elements in place when it grows at the end; in a vector, growth could move
    // the ids and leave the pointers in names dangling.
    std::deque<int> ids;
};

SSoundTable& GetSoundTable() {
    static SSoundTable table;
    return table;
}

}  // namespace

void CSound::PlayOneOf5(int id1, int id2, int id3, int id4, int id5) {
    const int ids[] = {id1, id2, id3, id4, id5};
    // The remainder is 0 to 4, a valid index. An id passed twice gets two of the five places,
    // which doubles its chance.
    Play(ids[std::rand() % 5]);
}

void CSound::PlayOneOf4(int id1, int id2, int id3, int id4) {
    const int ids[] = {id1, id2, id3, id4};
    Play(ids[std::rand() % 4]);
}

void CSound::PlayOneOf3(int id1, int id2, int id3) {
    const int ids[] = {id1, id2, id3};
    Play(ids[std::rand() % 3]);
}

void CSound::PlayOneOf2(int id1, int id2) {
    const int ids[] = {id1, id2};
    Play(ids[std::rand() % 2]);
}

void CSound::Play(int id) { PlaySound(id, 0, m_volumeLevel, 128); }

// CNullSound does not override this one; it stays silent because its PlaySound is empty.
void CSound::PlayLooping(int id, int loop) { PlaySound(id, loop, m_volumeLevel, 128); }

void CSound::SetMasterVolumePercent(int percent) { m_volumeLevel = percent; }

void CSound::SetEnabled(bool enabled) { m_enabled = enabled; }

bool CNullSound::LoadSound(int, const std::string&, bool) { return false; }
void CNullSound::UnloadSound(int) {}
void CNullSound::PlaySound(int, int, int, int) {}
void CNullSound::PlayOneOf5(int, int, int, int, int) {}
void CNullSound::PlayOneOf4(int, int, int, int) {}
void CNullSound::PlayOneOf3(int, int, int) {}
void CNullSound::PlayOneOf2(int, int) {}
void CNullSound::Play(int) {}
void CNullSound::Stop(int) {}
void CNullSound::FadeOut(int) {}
void CNullSound::Pause(int) {}
void CNullSound::Resume(int) {}
void CNullSound::SetFrequency(int, int) {}
void CNullSound::SetPan(int, int) {}
void CNullSound::SetMasterVolume(float) {}
void CNullSound::SetMasterVolumePercent(int) {}
void CNullSound::SetSoundVolume(int, int) {}
void CNullSound::SetSoundVolumeFactor(int, int) {}
bool CNullSound::IsPlaying(int) { return false; }
bool CNullSound::IsFading(int) { return false; }
void CNullSound::Update(float) {}

CSound* GetSound() {
    if (!g_sound) g_sound = std::make_unique<CNullSound>();
    return g_sound.get();
}

void SetSound(CSound* sound) {
    // Installing the current object again must do nothing, since reset would delete it and keep
    // the dead pointer.
    if (sound == g_sound.get()) return;
    g_sound.reset(sound);
}

int FindSoundId(const std::string& name, bool warn) {
    if (const int* id = GetSoundTable().names.Find(name)) return *id;
    if (warn) LOG(LOG_OSTREL_ERROR) << "Sound " << name << " not found." << std::endl;
    return -1;
}

void RegisterSound(const std::string& name, int id) {
    SSoundTable& table = GetSoundTable();
    // Tested before anything is stored, so the first id stays: "hit" registered with 3 and then
    // with 7 is still found as 3.
    if (table.names.Find(name)) {
        LOG(LOG_OSTREL_ERROR) << "Duplicate sound: " << name << std::endl;
        return;
    }
    table.ids.push_back(id);
    // The address is taken after the push, when the id has its lasting place in the deque.
    table.names.Insert(name, &table.ids.back());
}
