#include "application/frontendidler.h"

#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/application.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"
#include "sound/music.h"
#include "sound/musicplaylist.h"
#include "sound/sound.h"

void CFrontEndIdler::Init() {
    m_clickSound = FindSoundId("click", false);
    if (!GetSystemInterface()->FileExists(MUSIC_PLAYLIST_FILE)) return;
    CMusicPlaylist playlist;
    CReader reader(new CTextLexer(MUSIC_PLAYLIST_FILE), "UNNAMED_SESSION");
    CallRead(playlist, reader);
    CMusic* music = GetMusic();
    music->SetPlaylist(playlist);
    music->PlayFirst();
    music->Resume();
}

void CFrontEndIdler::UpdateMusic() {
    CMusic* music = GetMusic();
    if (music->IsPlaying() && music->CheckEnded()) {
        music->PlayNext();
        music->Resume();
    }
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
    UpdateMusic();
    ++m_frameCount;
    if (m_frameLimit > 0 && m_frameCount >= m_frameLimit && !m_quitPosted) {
        LOG(LOG_KERNEL_RELEASE) << "Frame limit of " << m_frameLimit << " reached" << std::endl;
        PostQuitMessage(0);
        m_quitPosted = true;
    }
}

void CFrontEndIdler::Exit() { GetMusic()->Stop(); }
