// The settings screen: the window "menu_settings" with its four pages (GAME: the autosave interval;
// VIDEO: display mode, refresh rate, multisampling, shadows, trees, water, names on the map, gamma;
// AUDIO: the four volumes; CONTROLS: scroll and zoom speed). It edits the program's settings and writes
// "settings.txt" on Apply. The volumes follow their sliders at once and the gamma slider previews the
// gamma; Back restores the volumes in force when the screen last loaded or applied its values. A new
// display mode or multisampling level is only stored and announced as needing a restart.
//
// CFrontendSettingsScreen is the front end's settings view: its Back returns to the main menu through a
// callback that the front end gives. CIngameSettingsScreen is the game menu's options page: its Back
// runs the in-game screen's close-menu operation, also given as a callback.
//
// Unlike a list that is simply indexed, an empty display-mode list (or one whose modes have no
// usable size or rate) disables the resolution and refresh-rate steppers and shows "-".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/observerglue.h"
#include "gui/observers.h"
#include "settings/graphicssettings.h"

class CButton;
class CCheckBox;
class CFixedWindow;
class CGraphicalObject;
class CGraphics;
class CInstantTextBox;
class CScrollbar;
class CSettings;
class CZAMGui;
class CZAMIdler;

class CSettingsScreen {
public:
    // The autosave keywords by index: "NEVER", "MONTHLY", "HALFYEAR", "YEARLY", "FIVE_YEAR".
    static constexpr int32_t AUTOSAVE_COUNT = 5;

    // owner: the idler on which the dialogs open; container: the owner's scene container. The window is
    // made and every control loaded from the settings.
    CSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui, CGraphicalObject* container,
                    CSettings& settings);
    virtual ~CSettingsScreen();
    CSettingsScreen(const CSettingsScreen&) = delete;
    CSettingsScreen& operator=(const CSettingsScreen&) = delete;

    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const { return m_shown; }
    bool IsOpen() const { return IsShown(); }
    // Every frame: the four volumes of the settings follow their sliders.
    virtual void Update();
    // The owner's way back; the base restores the volumes.
    virtual void Back() = 0;

    // Loads every control from the settings.
    void Refresh();
    // The pending values into the settings objects.
    void StoreSettings();

    // ---- The controls' operations (bound to the window's buttons, check boxes and sliders)
    void OnBack() { Back(); }
    void OnApply();
    void OnGameTab() { ShowTab("menu_settings_GAME"); }
    void OnVideoTab() { ShowTab("menu_settings_VIDEO"); }
    void OnAudioTab() { ShowTab("menu_settings_AUDIO"); }
    void OnControlsTab() { ShowTab("menu_settings_CONTROLS"); }
    void OnPreviousResolution() { StepResolution(-1); }
    void OnNextResolution() { StepResolution(1); }
    void OnPreviousRefreshRate() { StepRefreshRate(-1); }
    void OnNextRefreshRate() { StepRefreshRate(1); }
    void OnPreviousMultisample();
    void OnNextMultisample();
    void OnPreviousAutosave() { StepAutosave(-1); }
    void OnNextAutosave() { StepAutosave(1); }
    void OnShadowsToggled() { m_shadows = !m_shadows; }
    void OnTreesToggled() { m_trees = !m_trees; }
    void OnWaterToggled() { m_simpleWater = !m_simpleWater; }
    void OnGammaChanged();

    // ---- What the screen holds (for its owners and tests)
    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetCurrentTab() const { return m_currentTab; }
    int32_t GetResolutionIndex() const { return m_resolutionIndex; }
    int32_t GetRefreshRateIndex() const { return m_refreshRateIndex; }
    int32_t GetMultisampleLevel() const { return m_multisampleLevel; }
    int32_t GetAutosaveIndex() const { return m_autosaveIndex; }
    // The text an instant text box of a page shows ("" when there is none).
    std::string GetValueText(const char* page, const char* name) const;

protected:
    // The four volumes back to those in force when the screen last loaded or applied.
    void RestoreVolumes();
    CSettings& GetSettings() const { return m_settings; }

private:
    using CButtonGlue = CButtonObserverGlue<CSettingsScreen>;
    using CCheckGlue = CCheckBoxObserverGlue<CSettingsScreen>;
    static CButtonGlue Click(CSettingsScreen* self, void (CSettingsScreen::*handler)());
    static CCheckGlue Toggle(CSettingsScreen* self, void (CSettingsScreen::*handler)());

    struct SBinding {
        const char* page;  // none: the window itself
        const char* button;
        CButtonGlue* glue;
    };
    void BindButtons(bool add);
    CFixedWindow* Page(const char* name) const;
    void SetValueText(const char* page, const char* name, const std::string& text);
    void EnableButton(const char* page, const char* name, bool enable);
    void ShowTab(const char* name);
    const std::vector<SResolution>& GetModes() const { return m_modes; }
    // The first mode of the screen's size, 0 when none; the first rate equal to the stored one, 0.
    int32_t FindResolutionIndex() const;
    int32_t FindRefreshRateIndex(int32_t resolution) const;
    bool HasModes() const;
    void StepResolution(int32_t step);
    void StepRefreshRate(int32_t step);
    void StepAutosave(int32_t step);
    void ShowMode();
    void ShowMultisample();
    void ShowAutosave();
    void OpenDialog(const char* title, const char* description);
    void OnSliderChanged(CScrollbarObservable*, int32_t) { OnGammaChanged(); }
    float SliderValue(CScrollbar* slider, float fallback) const;
    bool IsGuiAlive() const;

    bool m_shown = false;
    CButtonGlue m_previousResolutionGlue;
    CButtonGlue m_nextResolutionGlue;
    CButtonGlue m_previousRefreshRateGlue;
    CButtonGlue m_nextRefreshRateGlue;
    CButtonGlue m_previousMultisampleGlue;
    CButtonGlue m_nextMultisampleGlue;
    int32_t m_resolutionIndex = 0;
    int32_t m_refreshRateIndex = 0;
    int32_t m_multisampleLevel = 0;
    CZAMIdler& m_owner;
    CGraphics& m_graphics;
    CZAMGui& m_gui;
    std::weak_ptr<const bool> m_guiLifetime;
    CSettings& m_settings;
    CButtonGlue m_applyGlue;
    CButtonGlue m_backGlue;
    std::array<CButtonGlue, 4> m_tabGlues;
    CCheckGlue m_shadowsGlue;
    CCheckGlue m_treesGlue;
    CScrollbarObserverGlue<CSettingsScreen> m_gammaGlue;
    CCheckGlue m_waterGlue;
    CCheckBox* m_shadowsBox = nullptr;
    CCheckBox* m_treesBox = nullptr;
    CCheckBox* m_waterBox = nullptr;
    CScrollbar* m_gammaSlider = nullptr;
    bool m_shadows = false;
    bool m_trees = true;
    bool m_simpleWater = false;
    CScrollbar* m_masterSlider = nullptr;
    CScrollbar* m_effectsSlider = nullptr;
    CScrollbar* m_musicSlider = nullptr;
    CFixedWindow* m_currentTab = nullptr;
    CScrollbar* m_scrollSpeedSlider = nullptr;
    CScrollbar* m_zoomSpeedSlider = nullptr;
    CScrollbar* m_ambientSlider = nullptr;
    CFixedWindow* m_window = nullptr;
    int32_t m_autosaveIndex = 0;
    CButtonGlue m_previousAutosaveGlue;
    CButtonGlue m_nextAutosaveGlue;
    // The usable display modes (a size and at least one rate), taken at each Refresh.
    std::vector<SResolution> m_modes;
    // Ambient, master, effects, music.
    std::array<float, 4> m_savedVolumes{};
};

// The front end's settings view.
class CFrontendSettingsScreen final : public CSettingsScreen {
public:
    CFrontendSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui, CGraphicalObject* container,
                            CSettings& settings, std::function<void()> toMainMenu);
    // The view's Enter does nothing: Show loads the controls.
    void Enter() {}
    // Hidden, the volumes restored, then the main menu.
    void Back() override;

private:
    std::function<void()> m_toMainMenu;
};

// The game menu's options page.
class CIngameSettingsScreen final : public CSettingsScreen {
public:
    CIngameSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui, CGraphicalObject* container,
                          CSettings& settings, std::function<void()> closeMenu);
    // The volumes restored, then the in-game screen's close-menu operation (which hides this screen).
    void Back() override;

private:
    std::function<void()> m_closeMenu;
};
