// The front end in its least form: the first screen, with its sound, music and the quit keys.
#include "application/frontendidler.h"

#include "application/zamapplication.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"
#include "sound/music.h"
#include "sound/musicplaylist.h"
#include "sound/sound.h"

void CFrontEndIdler::Init() {
    // The world is built when the front end first starts.
    if (auto* application = dynamic_cast<CZAMApplication*>(::GetApplication())) application->InitGraphicalMap();
    // Loading is over: the normal pointer replaces the busy one.
    if (m_mouse) m_mouse->SetCursor(CURSOR_NORMAL);
    m_clickSound = FindSoundId("click", false);
    const int startSound = FindSoundId(FRONT_END_START_SOUND, false);
    GetSound()->Play(startSound);
    if (GetSound()->IsPlaying(startSound))
        LOG(LOG_KERNEL_RELEASE) << "Playing sound " << FRONT_END_START_SOUND << std::endl;
    if (!GetSystemInterface()->FileExists(MUSIC_PLAYLIST_FILE)) return;
    CMusicPlaylist playlist;
    CReader reader(new CTextLexer(MUSIC_PLAYLIST_FILE), "UNNAMED_SESSION");
    CallRead(playlist, reader);
    GetMusic()->SetPlaylist(playlist);
    StartTrack(GetMusic()->PlayFirst());
}

void CFrontEndIdler::StartTrack(bool loaded) {
    CMusic* music = GetMusic();
    if (loaded && music->Resume()) LOG(LOG_KERNEL_RELEASE) << "Playing music " << music->GetLastFile() << std::endl;
}

void CFrontEndIdler::Update() {
    for (const CInputEvent& event : TakeInputEvents()) {
        const bool escape = event.IsKey() && event.GetKey() == VIRTUAL_KEY_ESCAPE && event.GetMessage() == 256;
        if (escape && !m_quitPosted) {
            PostQuitMessage(0);
            m_quitPosted = true;
        } else if (!event.IsKey() && event.GetKind() == INPUT_KIND_PRESSED && event.GetButton() == INPUT_BUTTON_LEFT) {
            GetSound()->Play(m_clickSound);
        }
    }
    // The end of a track is reported once; the next one of the playlist follows.
    if (GetMusic()->IsPlaying() && GetMusic()->CheckEnded()) StartTrack(GetMusic()->PlayNext());
    UpdateDevices();
    ++m_frameCount;
    if (m_frameLimit > 0 && m_frameCount >= m_frameLimit && !m_quitPosted) {
        LOG(LOG_KERNEL_RELEASE) << "Frame limit of " << m_frameLimit << " reached" << std::endl;
        PostQuitMessage(0);
        m_quitPosted = true;
    }
}

void CFrontEndIdler::Exit() { GetMusic()->Stop(); }
