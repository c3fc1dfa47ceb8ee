// The application: owns the one main window, the keyboard and mouse that the platform object makes
// for it, and the current screen of the program (an idler). Its main loop drains the window's
// events, paces itself by sleeping, applies the volume settings when they change, advances the sound
// system and lets the current idler do one frame per pass; between passes it carries out a requested
// change of idler. Its event handler (the window procedure) turns key and mouse events into input
// events queued to the current idler.
//
// The window is an SDL2 window; with SDL_VIDEODRIVER=dummy or offscreen the program runs without a
// display. A lock file in the working folder keeps a second instance from starting.
#pragma once

#include "base/observable.h"
#include "persist/persistent.h"
#include "persist/version.h"

#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;
class CGraphicsSettings;
class CGuiSettings;
class CIdler;
class CKeyboard;
class CMouse;
class CSystemInterface;
class CSystemSettings;

class CApplicationObserver {
public:
    virtual ~CApplicationObserver() = default;
    // A pass of the main loop begins: the previous frame is done and this pass's events are still to
    // be read, so that events pushed here reach this pass's frame. Nothing by default.
    virtual void OnPass() {}
    // The main loop has ended.
    virtual void OnRunEnd() = 0;
};
class CApplicationClassObservable {};
using CApplicationObservable = CObservable<CApplicationObserver, CApplicationClassObservable>;

class CApplication : public CPersistent, public CApplicationObservable {
public:
    // Keeps the platform object and the settings (neither owned) and creates the main window,
    // hidden; a default idler, a null keyboard and a null mouse stand in until Init.
    CApplication(CSystemInterface* system, CSystemSettings* settings, std::string name, const std::string& versionText);
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;
    ~CApplication() override;

    // The application is never written.
    void Write(CWriter&) const override {}
    void WriteContents(CWriter&) const override {}
    // "name" reads the name; other keys are skipped.
    void HandleToken(CReader& reader, int32_t kind) override;
    // CreateMainWindow.
    void PostRead() override;
    // Shows the window and replaces the null keyboard and mouse by the platform object's; the game's
    // Init calls it first and ends by setting its first idler.
    virtual void Init();
    // Called once at the start of Run.
    virtual void OnRunStart() {}

    // The single-instance check (a second instance ends at once with exit code 0) and the window.
    void CreateMainWindow();
    // The main loop; returns when the quit event has been retrieved.
    void Run();
    // Requests that the idler become current at the end of the pass; the application owns it from
    // this call on. A pending idler that is replaced before the switch is deleted without any call.
    // A null idler is ignored.
    void SetIdler(CIdler* idler);
    // The window procedure: one SDL event of the main window.
    void HandleEvent(const SDL_Event& event);

    CGraphicsSettings& GetGraphicsSettings();
    CGuiSettings& GetGuiSettings();
    CSystemSettings& GetSettings() { return *m_settings; }
    CMouse* GetMouse() { return m_mouse.get(); }
    CKeyboard* GetKeyboard() { return m_keyboard.get(); }
    CIdler* GetIdler() { return m_idler; }
    SDL_Window* GetWindow() { return m_window; }
    const std::string& GetName() const { return m_name; }
    const CVersion& GetGameVersion() const { return m_gameVersion; }
    // The game's record, to which the game adds its data checksum once at start-up.
    CVersion& GetGameVersion() { return m_gameVersion; }
    const CVersion& GetEngineVersion() const { return m_engineVersion; }
    bool IsActive() const { return m_active; }

protected:
    // The pause at the start of every pass (0, 50 or 100 ms).
    virtual void Sleep(uint32_t milliseconds);
    // Deletes a pending idler and the current one at once (no Exit is called) and leaves a null idler
    // current. An application whose idlers use its own members calls this in its destructor, before
    // those members go; the base would delete the idlers only after them.
    void ReleaseIdlers();

private:
    void RunPass();
    void ApplyVolumes();
    void SwitchIdler();
    // Key-downs and typed characters, queued by the Control rule of the key messages.
    void HandleKey(const SDL_Event& event);
    void HandleMouseButton(const SDL_Event& event);
    void HandleMouseWheel(const SDL_Event& event);
    void PostKey(int32_t key, uint32_t message);
    void PostMouse(uint32_t message, uint64_t wParam, int64_t lParam, int32_t kind, int32_t button);
    void AcquireInstanceLock();

    CVersion m_gameVersion;
    CVersion m_engineVersion;
    CIdler* m_idler;  // owned; never null
    bool m_idlerChangePending = false;
    std::string m_name;
    SDL_Window* m_window = nullptr;
    CSystemInterface* m_system;
    CIdler* m_pendingIdler = nullptr;  // owned
    std::unique_ptr<CMouse> m_mouse;
    std::unique_ptr<CKeyboard> m_keyboard;
    CSystemSettings* m_settings;
    bool m_quit = false;
    bool m_active = true;
    // The volumes applied last; -1 so that the first pass applies both.
    float m_lastEffectVolume = -1.0f;
    float m_lastMusicVolume = -1.0f;
    int m_lockFile = -1;
    std::string m_lockPath;
    uint32_t m_sdlSubsystems = 0;  // the SDL subsystems this application started
};

// The application whose window is open (set when the window is created), or null.
CApplication* GetApplication();
// Ends the main loop at the next pass, as closing the window does.
void PostQuitMessage(int exitCode);
// Shows or hides the mouse cursor over the main window (the window hides it when it is made).
void ShowCursor(bool show);
// A message box with an OK button; on standard error when there is no display.
void ShowMessageBox(const std::string& text, const std::string& caption);
// How the main loop asks the graphics engine whether its device can draw; until the graphics object
// exists there is no query (and the loop never waits for the device).
void SetGraphicsDeviceQuery(bool (*isDeviceUsable)());
