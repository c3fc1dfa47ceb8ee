// The front end: the idler that runs from the end of the start-up until a game starts, and again when a
// game is left. It shows the map behind the menus through its own camera and viewport, owns the window
// "country_selection_panel" and the views numbered 0 to 7 (FRONT_END_VIEW_*; 1 stays empty), switches
// between them, feeds them the frame's input, and hands over to the in-game screen when a game is
// launched (or to the nudge mode's idler, still to come). The main menu's exit button quits the program;
// the "-frames" limit of the command line quits after that many frames.
//
// Its construction freezes its camera over (1000, 600), makes the country database when there is none,
// points the map and the game state at itself and turns message display off (the in-game screen turns it
// on again). Init builds the panel and the views, hands the map its camera and viewport and plays the
// theme; Update runs one frame; Exit releases what Init made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "application/ingameidler.h"
#include "application/zamidler.h"
#include "base/list.h"
#include "country/countrytag.h"
#include "graphics/scene.h"
#include "gui/observerglue.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/mapview.h"
#include "platform/inputevent.h"

class CClock;
class CFixedWindow;
class CFrontEndView;
class CFrontEndState;
class CGameSetup;
class CScrollbar;
class CTextBox;

// The view numbers; the other screens switch views by them.
enum : int32_t {
    FRONT_END_VIEW_MAIN_MENU = 0,
    FRONT_END_VIEW_NONE = 1,
    FRONT_END_VIEW_SETTINGS = 2,
    FRONT_END_VIEW_GAME_SETUP = 3,
    FRONT_END_VIEW_MULTIPLAYER = 4,
    FRONT_END_VIEW_METASERVER = 5,
    FRONT_END_VIEW_TUTORIAL = 6,
    FRONT_END_VIEW_CREDITS = 7,
    FRONT_END_VIEW_COUNT = 8,
};

class CFrontEnd : public CZAMIdler, public TMapView {
public:
    CFrontEnd(CZAMGraphics& graphics, CZAMGui& gui, CZAMApplication& application);
    // The views and whatever Exit did not release.
    ~CFrontEnd() override;

    // --- The idler ---
    void Init() override;
    void Update() override;
    void Exit() override;
    void PostInputEvent(const CInputEvent& event) override;

    // --- The screen's answers ---
    CZAMGui* GetGui() const override { return m_gui; }
    CGraphicalMap* GetGraphicalMap() const override;
    C3dScene* Get3dScene() override { return &m_scene; }
    CZAMGraphics* GetGraphics() const override { return m_graphics; }
    CSession* GetSession() const override;
    void SetSession(CSession* session) override;
    // The hovered element's tooltip; else, in the game set-up only, the map object's under the mouse,
    // with a line "§Y<player>§W" for each human player of the province's owner, anchored at (320, 700).
    void GetHoverTooltip(CTooltipText& tooltip) override;
    CClock* GetClock() override { return m_frameClock.get(); }
    CViewport* GetViewport() const override { return m_viewport; }
    CCountryTag GetPlayerTag() const override { return m_playerTag; }
    CMapCamera* GetMapCamera() override { return &m_camera; }
    CZAMApplication* GetApplication() const override { return m_application; }
    void GetElementTooltip(CTooltipText& tooltip, const CGuiObject& element) override;
    // The camera's target on the selectable's map position, 20 units lower in y.
    void CenterOnProvince(const CProvince& province) override;
    bool IsFrontEnd() const override { return true; }
    // The front end's quit: it leaves nothing to return to.
    void RequestQuit() override { Quit(); }
    void OnStartGame() override { m_startReceived = true; }
    void OnSelectBookmark(const CBookmark& bookmark) override;
    void OnClearBookmark() override;
    void OnLoadGame(std::unique_ptr<CMemoryBuffer> game) override;
    void OnLoadGameStart() override;

    // --- The map view ---
    bool UnprojectScreenPoint(float x, float y, SVector3& nearPoint, SVector3& farPoint) const override;
    CMapPoint GetCameraTarget() const override;

    // --- What the views call ---
    // Hides the current view, makes the index current, enters and shows it (3 and 1 unlock the camera's
    // input first). Index 1 (no view), one outside 0 to 7 and any switch once a launch is requested are
    // refused with a log line.
    void SwitchView(int32_t index);
    void ResetView(int32_t index);
    void RequestLaunch() { m_launchRequested = true; }
    void RequestNudgeMode() { m_nudgeRequested = true; }
    bool IsStartReceived() const { return m_startReceived; }
    void SetSessionInfo(const SSessionSettings& info) { m_sessionInfo = info; }
    void HidePanelGraphic();
    // The panel's picture shown, the camera's input locked and its target at (960, 530).
    void RestoreMenuCamera();
    // The start-date slider's value, in days after the date epoch, becomes the game's date with the
    // history carried out to it.
    void OnStartDateChanged();
    void SetStartDateSlider(CScrollbar* slider) { m_startDateSlider = slider; }
    // The six main-menu buttons disabled, the music stopped, the quit requested and posted.
    void Quit();
    // Quits after this many frames; 0 never.
    void SetFrameLimit(int32_t frames) { m_frameLimit = frames; }

    // --- For the screens and the tests ---
    int32_t GetCurrentViewIndex() const { return m_currentView; }
    CFrontEndView* GetView(int32_t index) const;
    CGameSetup* GetGameSetup() const;
    CFixedWindow* GetPanel() const { return m_panel; }
    const CCountryTag& GetSelectedTag() const { return m_selectedTag; }
    bool IsQuitRequested() const { return m_quitRequested; }
    bool IsLaunchRequested() const { return m_launchRequested; }
    // The in-game screen the launch installed (owned by the application); none before.
    CInGameIdler* GetLaunchedIdler() const { return m_launched; }
    // Where the tooltip of the map object is anchored, in screen pixels.
    SPoint GetTooltipAnchor() const { return m_tooltipAnchor; }
    int32_t GetFrameCount() const { return m_frameCount; }
    // Whether a left click on a province of this owner reaches the current view: an owner that is set
    // and is not "XXX".
    static bool IsClickableOwner(const CCountryTag& owner) { return owner.IsValid() && owner.GetCode() != "XXX"; }
    // The tooltip lines of the players of the province's owner ("\n§Y<name>§W" each, the marks the
    // font's colour byte 0xA7).
    static std::string GetPlayerLines(const CProvince& province);
    // The music file of the front end.
    static constexpr const char* ThemeFile = "music\\conquistador_maintheme.mp3";

private:
    void UpdateViewOrLaunch();
    void Render();
    void Launch();
    void HandleFrameEvents();
    // The tooltip box at (10, 10), or at the map tooltip's anchor, with the hover tooltip's text; hidden
    // when there is none.
    void ShowHoverTooltip();
    void PlayTheme();
    void LogTimingWord(const char* word);
    void SetCursor(int32_t cursor);
    CFrontEndState* GetMainMenu() const;
    CProvince* PickProvinceUnderMouse() const;

    CCountryTag m_playerTag;
    CButtonObserverGlue<CFrontEnd> m_exitGlue;
    // F11's request, taken once a frame before the drawing; its notice on the drawn frames.
    CScreenshotTaker m_screenshot;
    CZAMGraphics* m_graphics;
    CZAMApplication* m_application;
    CZAMGui* m_gui;
    C3dScene m_scene;
    CViewport* m_viewport = nullptr;
    std::unique_ptr<CClock> m_frameClock;
    std::unique_ptr<CClock> m_loadClock;
    CMapCamera m_camera;
    CList<CInputEvent> m_frameEvents;
    CTextBox* m_tooltip = nullptr;
    CFixedWindow* m_panel = nullptr;
    CScrollbar* m_startDateSlider = nullptr;
    CCountryTag m_selectedTag;
    std::array<std::unique_ptr<CFrontEndView>, FRONT_END_VIEW_COUNT> m_views;
    int32_t m_currentView = FRONT_END_VIEW_MAIN_MENU;
    bool m_startReceived = false;
    bool m_launchRequested = false;
    bool m_nudgeRequested = false;
    bool m_deviceUsable = false;
    bool m_quitRequested = false;
    bool m_quitPosted = false;
    float m_previousFrameTime = 0.0f;
    SSessionSettings m_sessionInfo;
    CInGameIdler* m_launched = nullptr;
    SPoint m_tooltipAnchor{0, 0};
    int32_t m_frameLimit = 0;
    int32_t m_frameCount = 0;
    bool m_entered = false;
    bool m_themeRefused = false;
};
