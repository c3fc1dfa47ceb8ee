// The base of the front end's views (main menu, settings, game set-up, multiplayer menu, metaserver
// login, tutorial choice, credits). The front end keeps them by view number (0 to 7, 1 empty) and calls,
// on the current view only, Enter when it becomes current (before Show), Show and Hide, Update once a
// frame, OnProvinceClicked for a left click on an owned province of the globe, and Reset (the main menu
// resets the game set-up before it switches to it). Every operation but Show, Hide and IsShown does
// nothing here; Show and Hide show and hide the view's window when it has one.
//
// A view may bind buttons of its window to itself (BindButton): a click on one reaches OnButton with the
// button's name. A view whose window is none (one that draws its own) only keeps its shown flag.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/observerglue.h"

class CCreditsScreen;
class CFixedWindow;
class CFrontEnd;
class CFrontendSettingsScreen;
class CGraphics;
class CGuiObject;
class CProvince;
class TButton;
class CZAMGui;
class CZAMIdler;

class CFrontEndView {
public:
    // The window is not owned (the front end's panel or the GUI owns it); none for a view without one.
    CFrontEndView(CFrontEnd& frontEnd, CFixedWindow* window);
    virtual ~CFrontEndView();
    CFrontEndView(const CFrontEndView&) = delete;
    CFrontEndView& operator=(const CFrontEndView&) = delete;

    virtual void Enter() {}
    virtual void Show();
    virtual void Hide();
    virtual void Update() {}
    virtual void OnProvinceClicked(CProvince& /*province*/) {}
    virtual void Reset() {}

    bool IsShown() const { return m_shown; }
    CFixedWindow* GetWindow() const { return m_window; }
    CFrontEnd& GetFrontEnd() const { return m_frontEnd; }

protected:
    // A click on a button bound with BindButton; the name is the button's.
    virtual void OnButton(const std::string& /*name*/) {}
    // The window's button of that name bound to OnButton; false (nothing bound) when the window has none.
    bool BindButton(const std::string& name);
    // The window's element of that name, or none.
    CGuiObject* FindElement(const std::string& name) const;

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_window;

private:
    void OnClickedBy(TButton* button);

    bool m_shown = false;
    CButtonObserverGlue<CFrontEndView> m_buttonGlue;
    // The bound buttons with the names they were found by (a widget keeps no name of its own).
    std::vector<std::pair<const TButton*, std::string>> m_boundButtons;
};

// View 2: the settings screen, whose Back returns to the main menu. Its window is made with the view and
// deleted with it; Show loads the controls from the settings, and each frame the volumes follow their
// sliders.
class CSettingsFrontEndView : public CFrontEndView {
public:
    CSettingsFrontEndView(CFrontEnd& frontEnd, CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui);
    ~CSettingsFrontEndView() override;
    void Enter() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CFrontendSettingsScreen& GetScreen() const { return *m_screen; }

private:
    std::unique_ptr<CFrontendSettingsScreen> m_screen;
};

// View 7: the credits, read again and scrolled from the top on each Enter; their back button returns to
// the main menu.
class CCreditsFrontEndView : public CFrontEndView {
public:
    CCreditsFrontEndView(CFrontEnd& frontEnd, CZAMGui& gui);
    ~CCreditsFrontEndView() override;
    void Enter() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    CCreditsScreen& GetScreen() const { return *m_screen; }

private:
    std::unique_ptr<CCreditsScreen> m_screen;
};

// A view that shows its window and whose "back_button" returns to the main menu (view 0): the
// multiplayer menu, the metaserver login and the tutorial choice, until their work comes.
class CBackFrontEndView : public CFrontEndView {
public:
    CBackFrontEndView(CFrontEnd& frontEnd, CFixedWindow* window);

protected:
    void OnButton(const std::string& name) override;
};
