// The end-of-game screen in its least form: the "back_end" window and its way back to the front end.
#include "endgame/backendidler.h"

#include "application/reset.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "log/logstream.h"
#include "mappresentation/zamgraphics.h"
#include "platform/input.h"

// Runs the closing screen: Init makes the window and hooks its button, Update feeds each frame's
// input to the interface, and OnExit resets the game and hands the application a front end. The
// window pointer doubles as the sign that the screen is set up, so Init and Exit can be called
// repeatedly.
CBackEndIdler::CBackEndIdler(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application)
    : m_graphics(graphics),
      m_gui(gui),
      m_application(application),
      m_exitGlue(this, &CBackEndIdler::OnExit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr) {}

CBackEndIdler::~CBackEndIdler() {
    if (m_window != nullptr) Exit();
}

void CBackEndIdler::Init() {
    // Entered again without leaving: the window it shows already is kept, not shown twice.
    if (m_window != nullptr) return;
    m_window = m_gui.CreateWindow("back_end");
    if (m_window == nullptr) {
        LOG(LOG_ERROR) << "End of game: the interface has no window \"back_end\"" << std::endl;
        return;
    }
    if (auto* exit = dynamic_cast<TButton*>(m_window->GetButton("Exit"))) exit->AddObserver(&m_exitGlue);
    else LOG(LOG_ERROR) << "End of game: \"back_end\" has no button \"Exit\"" << std::endl;
    m_window->Show();
    m_window->MoveWindowToTopLayer();
}

void CBackEndIdler::Update() {
    UpdateUpdateables();
    CList<CInputEvent> events;
    for (const CInputEvent& event : TakeInputEvents()) events.AddTail(event);
    // The events are taken from the queue either way; without a window they are dropped.
    if (m_window != nullptr) m_gui.HandleInput(m_mouse, m_keyboard, events);
    UpdateDevices();
}

void CBackEndIdler::Exit() {
    if (m_window != nullptr) m_window->Delete();
    // Cleared so that the destructor does not delete the window again and a later Init makes a new
    // one.
    m_window = nullptr;
    ReleaseTooltipBoxAndUpdateables();
}

void CBackEndIdler::OnExit() {
    if (m_left) return;
    // Set before the reset, so a further press finds the flag and neither resets again nor sets
    // another front end.
    m_left = true;
    ResetGameState(true);
    m_application.SetIdler(m_application.MakeFrontEnd(m_graphics, m_gui));
}
