// The running game screen on the recording backend: the sample world and interface loaded once per
// suite, a new game played by Valdoria entered by an in-game idler with a clock of the test's (the
// game's clock and the drawing's), and the helpers that drive its frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "map/map.h"
#include "net/commandregistry.h"
#include "gfx/recording/recordingbackend.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "mappresentation/zamgraphics.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "samplescreensuite.h"
#include "samplegame.h"
#include "setclock.h"
#include "sound/music.h"

class InGameScreen : public CSampleScreenSuite {
protected:
    void TearDown() override {
        Leave();
        CSampleScreenSuite::TearDown();
        CSettings::GetInstance().GetMapRenderingOptions().SetDebugOverlay(false);
    }
    static CRecordingBackend& Backend() {
        return dynamic_cast<CRecordingBackend&>(Graphics().GetDevice()->GetBackend());
    }
    static CCountry& Player() { return Country("VAL"); }

    // A new game at 30 May 1453 played by Valdoria, entered by a new screen on the test's clock.
    CInGameIdler& Enter(bool multiplayer = false) {
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
        PrepareSeededGame("1453.5.30");
        GetCurrentGameState().SetPlayerTag(CCountryDatabase::GetInstance().FindTag("VAL"));
        const SSessionSettings settings{"Anna", CSessionConfiguration(), false};
        auto next = std::make_unique<CInGameIdler>(Graphics(), *m_gui, *s_application, multiplayer, settings);
        Leave();
        m_idler = std::move(next);
        m_idler->Attach(&m_mouse, &m_keyboard);
        m_idler->Init();
        m_idler->SetClock(&m_clock);
        m_idler->SetRenderClock(&m_clock);
        return *m_idler;
    }
    void Leave() {
        if (!m_idler) return;
        m_idler->Exit();
        CList<CInputEvent> events;
        m_gui->HandleInput(&m_mouse, &m_keyboard, events);
        m_idler.reset();
    }
    // One frame at the time given, in seconds.
    void Frame(double time) {
        m_clock.time = time;
        m_idler->Update();
    }
    CFixedWindow* MenuBarWindow(const char* name) const { return m_idler->GetMenuBar()->GetSubWindow(name); }

    std::unique_ptr<CInGameIdler> m_idler;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    CSetClock m_clock;
};
