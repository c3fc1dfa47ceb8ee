// The siege view's least form: its siege and its window.
#include "diplomacyview/combatviews.h"

#include "application/zamgui.h"
#include "application/zamidler.h"
#include "gui/fixedwindow.h"

// Ties one siege to a window made by the interface: the constructor keeps the interface's lifetime
// token beside the window, and showing, hiding and destruction reach the window through GetWindow,
// which gives null once that interface is gone.
CSiegeView::CSiegeView(std::shared_ptr<CSiegeCombat> siege, CZAMIdler& idler) : m_siege(std::move(siege)) {
    if (CZAMGui* gui = idler.GetGui()) {
        m_guiLifetime = gui->GetLifetime();
        m_window = gui->CreateWindow("siege_view");
    }
    Show();
}

CSiegeView::~CSiegeView() {
    if (CFixedWindow* window = GetWindow()) window->Delete();
}

// An empty weak pointer counts as expired, so a view made without an interface gets null too.
CFixedWindow* CSiegeView::GetWindow() const { return m_guiLifetime.expired() ? nullptr : m_window; }

void CSiegeView::Show() {
    CScreenPanel::Show();
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
}

void CSiegeView::Hide() {
    CScreenPanel::Hide();
    if (CFixedWindow* window = GetWindow()) window->Hide();
}
