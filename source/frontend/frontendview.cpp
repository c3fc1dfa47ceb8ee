// The front end's view base, the settings and credits views and the views that only lead back to the
// main menu.
#include "frontend/frontendview.h"

#include "definitions/settings.h"
#include "frontend/creditsscreen.h"
#include "frontend/frontend.h"
#include "frontend/settingsscreen.h"
#include "gui/button.h"
#include "gui/fixedwindow.h"
#include "gui/textbox.h"

// The one handler filled in is the one that receives the button clicked, so a single glue can
// serve all buttons of the view.
CFrontEndView::CFrontEndView(CFrontEnd& frontEnd, CFixedWindow* window)
    : m_frontEnd(frontEnd),
      m_window(window),
      m_buttonGlue(this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CFrontEndView::OnClickedBy, nullptr,
                   nullptr) {}

// The buttons die with the window, which the front end's exit removes; no click reaches a view after it.
CFrontEndView::~CFrontEndView() = default;

// The flag is kept even without a window, because the settings and credits views pass none and
// IsShown must still answer for them.
void CFrontEndView::Show() {
    m_shown = true;
    if (m_window != nullptr) m_window->Show();
}

void CFrontEndView::Hide() {
    m_shown = false;
    if (m_window != nullptr) m_window->Hide();
}

bool CFrontEndView::BindButton(const std::string& name) {
    // A widget of that name that is not a TButton gives null in the cast and is treated like a
    // missing one.
    auto* button = dynamic_cast<TButton*>(m_window != nullptr ? m_window->GetButton(name) : nullptr);
    if (button == nullptr) return false;
    button->AddObserver(&m_buttonGlue);
    m_boundButtons.emplace_back(button, name);
    return true;
}

// The first match wins: elements, then buttons, then text boxes. A text box sharing its name with
// a button is therefore not reachable here.
CGuiObject* CFrontEndView::FindElement(const std::string& name) const {
    if (m_window == nullptr) return nullptr;
    if (CGuiObject* element = m_window->GetElement(name)) return element;
    if (CGuiObject* button = m_window->GetButton(name)) return button;
    return m_window->GetTextBox(name);
}

void CFrontEndView::OnClickedBy(TButton* button) {
    // Buttons are told apart by address. The loop returns right after the first match, and a
    // button not in the list is ignored.
    for (const auto& [bound, name] : m_boundButtons) {
        if (bound == button) return OnButton(name);
    }
}

CBackFrontEndView::CBackFrontEndView(CFrontEnd& frontEnd, CFixedWindow* window) : CFrontEndView(frontEnd, window) {
    BindButton("back_button");
}

void CBackFrontEndView::OnButton(const std::string& name) {
    if (name == "back_button") m_frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU);
}

// The base gets no window because the screen makes its own. The callback holds the front end by
// reference, so the front end must outlive the screen.
CSettingsFrontEndView::CSettingsFrontEndView(CFrontEnd& frontEnd, CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui)
    : CFrontEndView(frontEnd, nullptr),
      m_screen(std::make_unique<CFrontendSettingsScreen>(owner, graphics, gui, nullptr, CSettings::GetInstance(),
                                                         [&frontEnd] { frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU); })) {}

// Defined here, where the screen's class is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
CSettingsFrontEndView::~CSettingsFrontEndView() = default;

void CSettingsFrontEndView::Enter() { m_screen->Enter(); }

void CSettingsFrontEndView::Show() {
    CFrontEndView::Show();
    m_screen->Show();
}

// The screen's Back hides the screen before it asks for the main menu, so this may run on a screen
// already hidden.
void CSettingsFrontEndView::Hide() {
    CFrontEndView::Hide();
    m_screen->Hide();
}

void CSettingsFrontEndView::Update() { m_screen->Update(); }

CCreditsFrontEndView::CCreditsFrontEndView(CFrontEnd& frontEnd, CZAMGui& gui)
    : CFrontEndView(frontEnd, nullptr),
      m_screen(std::make_unique<CCreditsScreen>(gui, nullptr,
                                                [&frontEnd] { frontEnd.SwitchView(FRONT_END_VIEW_MAIN_MENU); })) {}

CCreditsFrontEndView::~CCreditsFrontEndView() = default;

void CCreditsFrontEndView::Enter() { m_screen->Enter(); }

void CCreditsFrontEndView::Show() {
    CFrontEndView::Show();
    m_screen->Show();
}

void CCreditsFrontEndView::Hide() {
    CFrontEndView::Hide();
    m_screen->Hide();
}

void CCreditsFrontEndView::Update() { m_screen->Update(); }
