// The application window on SDL2, the main loop and its passes, and the mapping of SDL events to input events.
#include "platform/application.h"

#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "platform/idler.h"
#include "platform/input.h"
#include "platform/inputevent.h"
#include "platform/keys.h"
#include "platform/systeminterface.h"
#include "settings/graphicssettings.h"
#include "settings/systemsettings.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "text/codepage.h"

#include <SDL.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The wheel message's delta for one notch.
constexpr int32_t WHEEL_NOTCH = 120;
// These are the bits Windows puts in the low word of a mouse message's wParam. Each has its own
// bit, so MouseKeyFlags can join them: left button with Shift gives 0x01 | 0x04 = 0x05.
constexpr uint64_t MK_LBUTTON = 0x01;
constexpr uint64_t MK_RBUTTON = 0x02;
constexpr uint64_t MK_SHIFT = 0x04;
constexpr uint64_t MK_CONTROL = 0x08;
constexpr uint64_t MK_MBUTTON = 0x10;

CApplication* g_application = nullptr;
bool (*g_isDeviceUsable)() = nullptr;

const char* const INSTANCE_RUNNING = "An instance of this game is already running on this computer! Exiting.";

// Whether SDL was told to run without a display, so that no message box may wait for a click.
bool IsHeadless() {
    // The variable may be unset, which gives null, so the pointer is tested before strcmp.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// The key state flags of a mouse message.
uint64_t MouseKeyFlags() {
    // SDL's current button and modifier state is read here rather than anything stored in the
    // event. KMOD_SHIFT and KMOD_CTRL each cover the left and the right key.
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    uint64_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mods & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

CApplication* GetApplication() { return g_application; }

void SetGraphicsDeviceQuery(bool (*isDeviceUsable)()) { g_isDeviceUsable = isDeviceUsable; }

// Only queues the event, so events already waiting are still handled before RunPass retrieves this
// one. The exit code is ignored.
void PostQuitMessage(int) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void ShowMessageBox(const std::string& text, const std::string& caption) {
    // SDL returns 0 when the box was shown. Headless runs and a failed box both fall through to
    // standard error, which gets the text without the UTF-8 conversion that SDL needs.
    if (!IsHeadless() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Windows1252ToUtf8(caption).c_str(),
                                                  Windows1252ToUtf8(text).c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

CApplication::CApplication(CSystemInterface* system, CSystemSettings* settings, std::string name,
                           const std::string& versionText)
    : m_gameVersion(versionText),
      m_engineVersion(versionText),
      m_idler(new CNullIdler),
      m_name(std::move(name)),
      m_system(system),
      m_mouse(std::make_unique<CNullMouse>()),
      m_keyboard(std::make_unique<CNullKeyboard>()),
      m_settings(settings) {
    // Runs in the body because it reads m_settings and m_name, which the initialisers must have
    // set by then.
    CreateMainWindow();
}

// The devices and the idlers go before the window, whose cursors and contents they may hold.
CApplication::~CApplication() {
    m_keyboard.reset();
    m_mouse.reset();
    delete m_pendingIdler;
    delete m_idler;
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdlSubsystems != 0) SDL_QuitSubSystem(m_sdlSubsystems);
    if (m_lockFile >= 0) {
        // The name is removed while the lock is still held. If the file were closed first, another
        // instance could lock it in between and then have its lock file's name removed here.
        unlink(m_lockPath.c_str());
        close(m_lockFile);
    }
    if (g_application == this) g_application = nullptr;
}

void CApplication::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        reader.SkipValue();
}

void CApplication::PostRead() { CreateMainWindow(); }

void CApplication::AcquireInstanceLock() {
    m_lockPath = m_name + ".lock";
    m_lockFile = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The program also starts when the file cannot be opened; m_lockFile then stays -1 and a later
    // CreateMainWindow tries again. On success the descriptor stays open, because the lock lasts
    // only as long as it does. The system drops the lock when the process dies, so a file left
    // behind by a crash does not block the next start.
    if (m_lockFile < 0 || flock(m_lockFile, LOCK_EX | LOCK_NB) == 0) return;
    LOG(LOG_OSTREL_ERROR) << INSTANCE_RUNNING << std::endl;
    ShowMessageBox(INSTANCE_RUNNING, "Error");
    // Ends the process without running destructors or exit handlers, so the destructor's unlink
    // cannot remove the lock file, which belongs to the running instance.
    std::_Exit(0);
}

// Called from the constructor and again from PostRead, so the steps are guarded: a lock already
// held and a window already open are kept. A name read in between therefore changes neither the
// lock file nor the title of an open window.
void CApplication::CreateMainWindow() {
    g_application = this;
    if (m_lockFile < 0) AcquireInstanceLock();
    if (m_window) return;
    // Without a display the events still run the loop; there is no window then.
    if (m_sdlSubsystems == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            m_sdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
        } else {
            // The error is logged before the next SDL call, which could replace its text.
            // m_sdlSubsystems records only what was really started, as the destructor shuts down
            // exactly that.
            LOG(LOG_OSTREL_ERROR) << "No video: " << SDL_GetError() << std::endl;
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) m_sdlSubsystems = SDL_INIT_EVENTS;
            return;
        }
    }
    CGraphicsSettings& graphics = GetGraphicsSettings();
    const bool fullScreen = graphics.IsFullScreen();
    const std::string title = Windows1252ToUtf8(m_name);
    // Full screen: a borderless window over the screen; windowed: client area of the resolution at (30, 30).
    const int position = fullScreen ? 0 : 30;
    // The window stays hidden until Init shows it.
    const uint32_t flags = SDL_WINDOW_HIDDEN | (fullScreen ? SDL_WINDOW_BORDERLESS : 0);
    const auto create = [&](SPoint size) {
        m_window = SDL_CreateWindow(title.c_str(), position, position, size.x, size.y, flags | SDL_WINDOW_OPENGL);
        // Second try without OpenGL, so that a system that cannot give an OpenGL window still gets
        // a plain one.
        if (!m_window) m_window = SDL_CreateWindow(title.c_str(), position, position, size.x, size.y, flags);
    };
    create(graphics.GetResolution());
    // A size the screen cannot take (a hand-edited settings file, another monitor) would stop every start
    // the same way: the window falls back to the default size, which the settings then keep.
    constexpr SPoint defaultSize{1024, 768};
    // Skipped when the failed size was already the default, since the same call would only be
    // repeated.
    if (!m_window && (graphics.GetResolution().x != defaultSize.x || graphics.GetResolution().y != defaultSize.y)) {
        LOG(LOG_OSTREL_ERROR) << "No main window of " << graphics.GetResolution().x << " x " << graphics.GetResolution().y
                              << ": " << SDL_GetError() << "; trying " << defaultSize.x << " x " << defaultSize.y
                              << std::endl;
        // Stored before the window is made, so that Init, which takes the mouse limits from the
        // settings, uses the size of the fallback window.
        graphics.SetResolution(defaultSize.x, defaultSize.y);
        create(defaultSize);
    }
    if (!m_window) LOG(LOG_OSTREL_ERROR) << "No main window: " << SDL_GetError() << std::endl;
    SDL_ShowCursor(SDL_DISABLE);
}

CGraphicsSettings& CApplication::GetGraphicsSettings() { return m_settings->GetGraphicsSettings(); }

CGuiSettings& CApplication::GetGuiSettings() { return m_settings->GetGuiSettings(); }

void CApplication::Init() {
    if (m_window) SDL_ShowWindow(m_window);
    const CGraphicsSettings& graphics = GetGraphicsSettings();
    // SwitchIdler hands the idler raw pointers to the keyboard and mouse. They must therefore be
    // replaced before the first switch, or the idler would keep pointers to deleted devices.
    std::unique_ptr<CKeyboard> keyboard = m_system->CreateKeyboard();
    if (keyboard.get() != m_keyboard.get()) m_keyboard = std::move(keyboard);
    // The mouse is given the window, so it is made after it; the window is null when there is no
    // display.
    std::unique_ptr<CMouse> mouse = m_system->CreateMouse(m_window, graphics.IsFullScreen());
    if (mouse.get() != m_mouse.get()) m_mouse = std::move(mouse);
    m_mouse->SetPosition(SPoint{0, 0});
    m_mouse->SetLimits(graphics.GetResolution());
    m_engineVersion = CVersion("Zam 1.1");
    m_engineVersion.SetData(667);
    m_engineVersion.SetExecutable(668);
}

void CApplication::Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

void CApplication::Run() {
    OnRunStart();
    while (!m_quit) RunPass();
    // Only the current idler gets Exit, and it gets it before the observers hear of the end. An
    // idler still pending is never started; the destructor deletes it.
    m_idler->Exit();
    NotifyObservers([](CApplicationObserver* observer) { observer->OnRunEnd(); });
}

void CApplication::RunPass() {
    NotifyObservers([](CApplicationObserver* observer) { observer->OnPass(); });
    if (m_quit) return;
    // The pause only slows the loop: events, sound and the idler still get their turn. Without
    // focus that means at most about 20 passes a second, and about 10 while the device is
    // unusable.
    if (g_isDeviceUsable && !g_isDeviceUsable())
        Sleep(100);
    else
        Sleep(m_active ? 0 : 50);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Quitting leaves the pass at once: later events stay unread, and the idler gets neither
        // another Update nor a requested switch.
        if (event.type == SDL_QUIT) {
            m_quit = true;
            return;
        }
        HandleEvent(event);
    }
    ApplyVolumes();
    GetSound()->Update(static_cast<float>(GetTime()));
    // The single-precision 0.01 lies slightly below 0.01, so the exact quarter points (25, 50, 75)
    // fall to the lower step.
    m_mouse->SetSpeed(static_cast<int32_t>(1.0 + m_settings->GetMouseSpeed() * static_cast<double>(0.01f) * 4.0));
    m_idler->Update();
    // The switch waits until Update has returned, because an idler may ask for its own replacement
    // from there and would otherwise be deleted while its method is still running.
    if (m_idlerChangePending) SwitchIdler();
}

// The settings are percentages, and the master scales both others: master 50 and effects 80 give
// 0.5 * 0.8 = 0.4. Unchanged settings give the same products again, so the exact comparison calls
// the sound system only after a change.
void CApplication::ApplyVolumes() {
    const float master = m_settings->GetMasterVolume() * 0.01f;
    const float effectVolume = master * (m_settings->GetSoundEffectsVolume() * 0.01f);
    const float musicVolume = master * (m_settings->GetMusicVolume() * 0.01f);
    if (effectVolume != m_lastEffectVolume) GetSound()->SetMasterVolume(effectVolume);
    if (musicVolume != m_lastMusicVolume) GetMusic()->SetVolume(musicVolume);
    m_lastEffectVolume = effectVolume;
    m_lastMusicVolume = musicVolume;
}

void CApplication::SetIdler(CIdler* idler) {
    if (!idler) return;
    m_idlerChangePending = true;
    if (m_pendingIdler && m_pendingIdler != idler) delete m_pendingIdler;
    m_pendingIdler = idler;
}

void CApplication::ReleaseIdlers() {
    delete m_pendingIdler;
    // The base destructor runs later and deletes both pointers again, so this one becomes null and
    // m_idler gets a new CNullIdler. The flag must be cleared too, or SwitchIdler would make a
    // null idler current.
    m_pendingIdler = nullptr;
    m_idlerChangePending = false;
    delete m_idler;
    m_idler = new CNullIdler;
}

void CApplication::SwitchIdler() {
    // Exit comes before the pending pointer is read, so a SetIdler call made inside it still
    // decides which idler comes next.
    m_idler->Exit();
    CIdler* next = m_pendingIdler;
    m_pendingIdler = nullptr;
    // If the current idler itself was requested, it is kept and goes through Exit, Attach and Init
    // again.
    if (next != m_idler) delete m_idler;
    m_idler = next;
    // Cleared before Init, so that a SetIdler call made there stays recorded and is carried out at
    // the end of the next pass. Clearing it afterwards would lose the request.
    m_idlerChangePending = false;
    m_idler->Attach(m_mouse.get(), m_keyboard.get());
    m_idler->Init();
    m_idler->OnInitDone();
}

void CApplication::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_active = true;
            m_mouse->SetCursor(m_mouse->GetCursor());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // RunPass reads this flag to choose the longer pause.
            m_active = false;
            break;
        case SDL_WINDOWEVENT_ENTER:
            m_mouse->SetCursor(m_mouse->GetCursor());
            break;
        }
        break;
    // SDL reports keys and typed characters as separate events; both go through one classifier.
    // Key releases have no case here and are dropped.
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        HandleKey(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event);
        break;
    case SDL_MOUSEWHEEL:
        HandleMouseWheel(event);
        break;
    }
}

void CApplication::PostKey(int32_t key, uint32_t message) {
    CInputEvent input;
    input.InitKey(key, static_cast<int32_t>(message));
    m_idler->PostInputEvent(input);
    m_keyboard->HandleMessage(message, static_cast<uint64_t>(key), 0);
}

void CApplication::HandleKey(const SDL_Event& event) {
    // One SDL event may yield several messages. The Control state is read once, before the loop,
    // so PostKey's call to the keyboard cannot change how the rest are classified.
    for (const CKeyMessage& message : ClassifyKeyEvent(event, m_keyboard->IsControlDown()))
        PostKey(message.GetKey(), static_cast<uint32_t>(message.GetMessage()));
}

void CApplication::PostMouse(uint32_t message, uint64_t wParam, int64_t lParam, int32_t kind, int32_t button) {
    // The mouse takes the message first, because InitButton receives the mouse but no coordinates
    // or wheel delta; in the other order the input event would be filled from the previous state.
    m_mouse->HandleMessage(message, wParam, lParam);
    CInputEvent input;
    input.InitButton(m_mouse.get(), kind, button);
    m_idler->PostInputEvent(input);
}

void CApplication::HandleMouseButton(const SDL_Event& event) {
    int32_t button = 0;
    switch (event.button.button) {
    case SDL_BUTTON_LEFT: button = INPUT_BUTTON_LEFT; break;
    case SDL_BUTTON_RIGHT: button = INPUT_BUTTON_RIGHT; break;
    case SDL_BUTTON_MIDDLE: button = INPUT_BUTTON_MIDDLE; break;
    // Further buttons, such as the side buttons, produce no message.
    default: return;
    }
    // A second press in quick succession is a double click, as a window class with double clicks has it.
    int32_t kind = INPUT_KIND_RELEASED;
    // SDL counts presses in quick succession, so even counts are double clicks: four fast presses
    // give pressed, double, pressed, double. A release stays a release whatever the count.
    if (event.type == SDL_MOUSEBUTTONDOWN) kind = event.button.clicks % 2 == 0 ? INPUT_KIND_DOUBLE_CLICK : INPUT_KIND_PRESSED;
    // Left 513 to 515, right 516 to 518, middle 519 to 521: down, up, double click.
    const uint32_t message =
        WINDOW_MESSAGE_LEFT_BUTTON_DOWN + static_cast<uint32_t>((button - 1) * 3 + (kind - INPUT_KIND_PRESSED));
    // Releasing the right button, for example, gives 513 + 1 * 3 + 1 = 517.
    PostMouse(message, MouseKeyFlags(), MakePointParameter(event.button.x, event.button.y), kind, button);
}

void CApplication::HandleMouseWheel(const SDL_Event& event) {
    int32_t steps = event.wheel.y;
    // With a flipped wheel SDL reports the opposite sign, so negating it gives the usual direction
    // back.
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    // The message carries the delta as a signed 16-bit value of 120 a notch: larger turns are cut
    // to the most it holds rather than wrapping round to the other direction.
    steps = std::clamp(steps, INT16_MIN / WHEEL_NOTCH, INT16_MAX / WHEEL_NOTCH);
    // The clamp leaves -273 to 273 notches: 273 * 120 = 32760 still fits in 16 bits, while 274
    // would give 32880. In a wheel message the delta takes the high word and the key flags the low
    // word, so they can be joined with OR.
    const uint64_t wParam = MakeWheelParameter(steps * WHEEL_NOTCH) | MouseKeyFlags();
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    // A wheel has no release, so every turn counts as pressed.
    PostMouse(WINDOW_MESSAGE_MOUSE_WHEEL, wParam, MakePointParameter(x, y), INPUT_KIND_PRESSED, INPUT_BUTTON_WHEEL);
}
