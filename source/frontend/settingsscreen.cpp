/*
 * Builds the settings window, loads the settings into its controls and writes them back on Apply.
 * Stepper choices wait in members until then, while Update copies the volume sliders into the
 * settings at once; m_savedVolumes holds what RestoreVolumes puts back when the screen is left.
 * Refresh reloads the mode list, the video options, the volumes and the speeds, and must run after
 * the control pointers are found. OnApply stores, saves and then leaves through Back, which the
 * two derived screens define. The GUI can be gone before the screen, so Hide and the destructor
 * check its lifetime first.
 */
#include "frontend/settingsscreen.h"

#include "application/zamdialog.h"
#include "application/zamgui.h"
#include "application/zamidler.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/fixedwindow.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "log/logstream.h"
#include "text/textdatabase.h"

#include <algorithm>
#include <exception>
#include <string_view>

namespace {

// Names of the window's four pages, looked up through Page; a page missing from the layout gives
// null there.
const char* const GAME = "menu_settings_GAME";
const char* const VIDEO = "menu_settings_VIDEO";
const char* const AUDIO = "menu_settings_AUDIO";
const char* const CONTROLS = "menu_settings_CONTROLS";
// The position in the multisample table that stands for "off".
constexpr int32_t OFF_POSITION = CGraphicsSettings::MultisampleEntryCount;

// Keeps gamma on the slider's scale of 0 to 100. Callers divide by 50, so the graphics receive 0
// to 2, and 50 gives 1.
float ClampGamma(float value) {
    return std::clamp(value, 0.0f, 100.0f);
}

// The level's position in the table: 15 for off, 0 for a level that is not in it.
int32_t PositionOf(int32_t level) {
    if (level == 0) return OFF_POSITION;
    for (int32_t n = 0; n < CGraphicsSettings::MultisampleEntryCount; ++n) {
        if (CGraphicsSettings::GetMultisampleEntry(n).samples == level) return n;
    }
    return 0;
}

// Decides whether the multisample steppers are enabled; with no supported entry they could only
// ever give 0.
bool AnyMultisampleSupported() {
    for (int32_t n = 0; n < CGraphicsSettings::MultisampleEntryCount; ++n) {
        if (CGraphicsSettings::GetMultisampleEntry(n).supported) return true;
    }
    return false;
}

}  // namespace

// The handler goes into the slot that passes no button, so each button needs a glue of its own.
CSettingsScreen::CButtonGlue CSettingsScreen::Click(CSettingsScreen* self, void (CSettingsScreen::*handler)()) {
    return CButtonGlue(self, handler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The same handler stands in both slots, so it runs whether the box is checked or unchecked and is
// not told which.
CSettingsScreen::CCheckGlue CSettingsScreen::Toggle(CSettingsScreen* self, void (CSettingsScreen::*handler)()) {
    return CCheckGlue(self, nullptr, handler, handler, nullptr);
}

CSettingsScreen::CSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui, CGraphicalObject* container,
                                 CSettings& settings)
    : m_previousResolutionGlue(Click(this, &CSettingsScreen::OnPreviousResolution)),
      m_nextResolutionGlue(Click(this, &CSettingsScreen::OnNextResolution)),
      m_previousRefreshRateGlue(Click(this, &CSettingsScreen::OnPreviousRefreshRate)),
      m_nextRefreshRateGlue(Click(this, &CSettingsScreen::OnNextRefreshRate)),
      m_previousMultisampleGlue(Click(this, &CSettingsScreen::OnPreviousMultisample)),
      m_nextMultisampleGlue(Click(this, &CSettingsScreen::OnNextMultisample)),
      m_owner(owner),
      m_graphics(graphics),
      m_gui(gui),
      m_guiLifetime(gui.GetLifetime()),
      m_settings(settings),
      m_applyGlue(Click(this, &CSettingsScreen::OnApply)),
      m_backGlue(Click(this, &CSettingsScreen::OnBack)),
      m_tabGlues{Click(this, &CSettingsScreen::OnGameTab), Click(this, &CSettingsScreen::OnVideoTab),
                 Click(this, &CSettingsScreen::OnAudioTab), Click(this, &CSettingsScreen::OnControlsTab)},
      m_shadowsGlue(Toggle(this, &CSettingsScreen::OnShadowsToggled)),
      m_treesGlue(Toggle(this, &CSettingsScreen::OnTreesToggled)),
      m_gammaGlue(this, &CSettingsScreen::OnSliderChanged, nullptr, nullptr, nullptr),
      m_waterGlue(Toggle(this, &CSettingsScreen::OnWaterToggled)),
      m_previousAutosaveGlue(Click(this, &CSettingsScreen::OnPreviousAutosave)),
      m_nextAutosaveGlue(Click(this, &CSettingsScreen::OnNextAutosave)) {
    m_window = m_gui.CreateWindow("menu_settings", container);
    // Page then returns null for each name, so the helpers that set texts and enable buttons do
    // nothing.
    if (m_window == nullptr) {
        LOG(LOG_OSTREL_ERROR) << "Settings screen: no window type \"menu_settings\"" << std::endl;
        return;
    }
    BindButtons(true);
    m_currentTab = Page(VIDEO);
    m_window->Show();
    // Showing the window shows its pages too, so they are all hidden again before the current one
    // is shown. Another order would leave several pages on top of each other.
    m_window->HideSubWindows();
    if (m_currentTab != nullptr) m_currentTab->Show();
    // The stored number may lie outside the table of choices; a stored -1 becomes 0. ShowAutosave
    // and the stepper need a valid index.
    m_autosaveIndex = std::clamp(m_settings.GetAutosave(), 0, AUTOSAVE_COUNT - 1);
    ShowAutosave();
    // Controls are looked up once and kept. A layout may lack any of them, so each use tests the
    // pointer.
    if (CFixedWindow* video = Page(VIDEO)) {
        m_treesBox = video->GetCheckBox("trees_checkbox");
        m_shadowsBox = video->GetCheckBox("shadows_checkbox");
        m_waterBox = video->GetCheckBox("water_checkbox");
        m_gammaSlider = video->GetScrollbar("gamma_slider");
        if (m_treesBox) m_treesBox->AddObserver(&m_treesGlue);
        if (m_shadowsBox) m_shadowsBox->AddObserver(&m_shadowsGlue);
        if (m_waterBox) m_waterBox->AddObserver(&m_waterGlue);
        if (m_gammaSlider) m_gammaSlider->AddObserver(&m_gammaGlue);
    }
    // The volume sliders get no observer, since Update reads them each time it runs.
    if (CFixedWindow* audio = Page(AUDIO)) {
        m_masterSlider = audio->GetScrollbar("mastervolume_slider");
        m_effectsSlider = audio->GetScrollbar("effectvolume_slider");
        m_musicSlider = audio->GetScrollbar("musicvolume_slider");
        m_ambientSlider = audio->GetScrollbar("ambient_slider");
    }
    if (CFixedWindow* controls = Page(CONTROLS)) {
        m_scrollSpeedSlider = controls->GetScrollbar("scrollspeed_slider");
        m_zoomSpeedSlider = controls->GetScrollbar("zoomspeed_slider");
    }
    // Comes last because it writes into the controls found above.
    Refresh();
}

CSettingsScreen::~CSettingsScreen() {
    // Once the GUI is gone the window and control pointers no longer point to live objects, so
    // nothing may be touched, not even to remove observers.
    if (m_window == nullptr || !IsGuiAlive()) return;
    // The glues are members of this screen, so they are detached while the widgets still exist and
    // before the window is deleted. This must mirror what the constructor added.
    BindButtons(false);
    if (m_treesBox) m_treesBox->RemoveObserver(&m_treesGlue);
    if (m_shadowsBox) m_shadowsBox->RemoveObserver(&m_shadowsGlue);
    if (m_waterBox) m_waterBox->RemoveObserver(&m_waterGlue);
    if (m_gammaSlider) m_gammaSlider->RemoveObserver(&m_gammaGlue);
    m_window->Delete();
}

bool CSettingsScreen::IsGuiAlive() const {
    return !m_guiLifetime.expired();
}

CFixedWindow* CSettingsScreen::Page(const char* name) const {
    return m_window ? m_window->GetSubWindow(name) : nullptr;
}

// The screen's buttons and the glues they call, on the window or one of its pages; a missing button
// is left out.
void CSettingsScreen::BindButtons(bool add) {
    // A null page stands for the window itself. Adding and removing share this table, so a button
    // entered here is both bound and released.
    const SBinding bindings[] = {
        SBinding{nullptr, "BackButton", &m_backGlue},
        SBinding{nullptr, "ApplyButton", &m_applyGlue},
        SBinding{nullptr, "settings_tab_1", &m_tabGlues[0]},
        SBinding{nullptr, "settings_tab_2", &m_tabGlues[1]},
        SBinding{nullptr, "settings_tab_3", &m_tabGlues[2]},
        SBinding{nullptr, "settings_tab_4", &m_tabGlues[3]},
        SBinding{VIDEO, "decrease_resolution_button", &m_previousResolutionGlue},
        SBinding{VIDEO, "increase_resolution_button", &m_nextResolutionGlue},
        SBinding{VIDEO, "decrease_refreshrate_button", &m_previousRefreshRateGlue},
        SBinding{VIDEO, "increase_refreshrate_button", &m_nextRefreshRateGlue},
        SBinding{GAME, "decrease_autosave_button", &m_previousAutosaveGlue},
        SBinding{GAME, "increase_autosave_button", &m_nextAutosaveGlue},
        SBinding{VIDEO, "decrease_multisample_button", &m_previousMultisampleGlue},
        SBinding{VIDEO, "increase_multisample_button", &m_nextMultisampleGlue},
    };
    for (const SBinding& binding : bindings) {
        // Looked up anew on each call, so removal finds the same buttons only while the window and
        // its pages exist.
        CFixedWindow* window = binding.page ? Page(binding.page) : m_window;
        auto* button = window ? dynamic_cast<TButton*>(window->GetButton(binding.button)) : nullptr;
        if (button == nullptr) continue;
        if (add) {
            button->AddObserver(binding.glue);
        } else {
            button->RemoveObserver(binding.glue);
        }
    }
}

void CSettingsScreen::SetValueText(const char* page, const char* name, const std::string& text) {
    CFixedWindow* window = Page(page);
    if (CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr) box->SetText(text);
}

std::string CSettingsScreen::GetValueText(const char* page, const char* name) const {
    CFixedWindow* window = Page(page);
    CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr;
    return box ? box->GetText() : std::string();
}

void CSettingsScreen::EnableButton(const char* page, const char* name, bool enable) {
    // A null page means the window itself, as for the Back and Apply buttons; SetValueText, in
    // contrast, needs a page.
    CFixedWindow* window = page ? Page(page) : m_window;
    auto* button = window ? dynamic_cast<TButton*>(window->GetButton(name)) : nullptr;
    if (button == nullptr) return;
    if (enable) {
        button->Enable();
    } else {
        button->Disable();
    }
}

// Callers pass the current setting as the fallback, so a missing slider leaves that setting as it
// was.
float CSettingsScreen::SliderValue(CScrollbar* slider, float fallback) const {
    return slider ? slider->GetValue() : fallback;
}

// ---- Loading and showing

bool CSettingsScreen::HasModes() const {
    return !m_modes.empty();
}

// Compares with the size of the running screen, not with the stored resolution. The result is also
// 0 when nothing matches or the list is empty, so callers check HasModes before using it as an
// index.
int32_t CSettingsScreen::FindResolutionIndex() const {
    const SPoint screen = m_graphics.GetScreenSize();
    for (size_t i = 0; i < m_modes.size(); ++i) {
        if (m_modes[i].width == screen.x && m_modes[i].height == screen.y) return static_cast<int32_t>(i);
    }
    return 0;
}

// The index counts within the rates of the given resolution. With rates 60, 75 and 144, a stored
// 75 gives 1, and a stored 100 falls back to 0.
int32_t CSettingsScreen::FindRefreshRateIndex(int32_t resolution) const {
    if (resolution < 0 || static_cast<size_t>(resolution) >= m_modes.size()) return 0;
    const std::vector<int32_t>& rates = m_modes[static_cast<size_t>(resolution)].refreshRates;
    const int32_t stored = m_settings.GetGraphicsSettings().GetRefreshRate();
    for (size_t i = 0; i < rates.size(); ++i) {
        if (rates[i] == stored) return static_cast<int32_t>(i);
    }
    return 0;
}

// Needs both indexes to be valid for m_modes whenever the list is not empty. With an empty list
// the four steppers are disabled and dashes stand in for the values.
void CSettingsScreen::ShowMode() {
    const bool modes = HasModes();
    for (const char* name : {"decrease_resolution_button", "increase_resolution_button", "decrease_refreshrate_button",
                             "increase_refreshrate_button"}) {
        EnableButton(VIDEO, name, modes);
    }
    if (!modes) {
        SetValueText(VIDEO, "resolution_value", "-");
        SetValueText(VIDEO, "refreshrate_value", "-");
        return;
    }
    const SResolution& mode = m_modes[static_cast<size_t>(m_resolutionIndex)];
    SetValueText(VIDEO, "resolution_value", std::to_string(mode.width) + "x" + std::to_string(mode.height));
    SetValueText(VIDEO, "refreshrate_value",
                 std::to_string(mode.refreshRates[static_cast<size_t>(m_refreshRateIndex)]) + " Hz");
}

void CSettingsScreen::ShowMultisample() {
    // The level is shown as a plain number, so off appears as 0.
    SetValueText(VIDEO, "multisample_value", std::to_string(m_multisampleLevel));
}

void CSettingsScreen::ShowAutosave() {
    SetValueText(GAME, "autosave_value", LocalizeKey(OSTREL_TEXT_SOURCE, AutosaveToString(m_autosaveIndex)));
}

void CSettingsScreen::Refresh() {
    m_modes.clear();
    for (const SResolution& mode : m_settings.GetGraphicsSettings().GetResolutions()) {
        // Negative rates are dropped, and then modes without a size or without a rate left. A mode
        // with rates 60 and -1 keeps 60, while one with only -1 disappears. ShowMode and
        // StepRefreshRate rely on each kept mode having at least one rate.
        SResolution usable{mode.width, mode.height, {}};
        for (int32_t rate : mode.refreshRates) {
            if (rate >= 0) usable.refreshRates.push_back(rate);
        }
        if (usable.width > 0 && usable.height > 0 && !usable.refreshRates.empty()) m_modes.push_back(std::move(usable));
    }
    // The resolution comes first, because the refresh rate is searched among the rates of that
    // mode.
    m_resolutionIndex = FindResolutionIndex();
    m_refreshRateIndex = FindRefreshRateIndex(m_resolutionIndex);
    m_multisampleLevel = m_settings.GetGraphicsSettings().GetSupportedMultisampleLevel();
    ShowMultisample();
    const bool multisampling = AnyMultisampleSupported();
    EnableButton(VIDEO, "decrease_multisample_button", multisampling);
    EnableButton(VIDEO, "increase_multisample_button", multisampling);
    ShowMode();
    if (m_gammaSlider) m_gammaSlider->SetValue(m_settings.GetGraphicsSettings().GetGamma(), true);
    // The slider now holds the stored gamma, so this sends it to the graphics and replaces a value
    // that was tried but not applied.
    OnGammaChanged();
    const CMapRenderingOptions& options = m_settings.GetMapRenderingOptions();
    m_shadows = m_settings.GetGraphicsSettings().GetShadows();
    m_simpleWater = options.GetSimpleWater();
    m_trees = options.GetRenderTrees();
    auto check = [](CCheckBox* box, bool checked) {
        if (box == nullptr) return;
        if (checked) {
            box->SetCheckedSilent();
        } else {
            box->SetUncheckedSilent();
        }
    };
    check(m_shadowsBox, m_shadows);
    // The box and the setting have opposite senses: simple water on means the box is unchecked.
    check(m_waterBox, !m_simpleWater);
    check(m_treesBox, m_trees);
    // This box has no member and no observer; StoreSettings reads it directly from the page.
    if (CFixedWindow* video = Page(VIDEO)) check(video->GetCheckBox("onmap_checkbox"), options.GetOnMap());
    const bool soundOff = m_settings.IsSoundSwitchedOff();
    struct SVolume {
        CScrollbar* slider;
        float value;
    };
    for (const SVolume& volume : {SVolume{m_masterSlider, m_settings.GetMasterVolume()},
                                  SVolume{m_effectsSlider, m_settings.GetSoundEffectsVolume()},
                                  SVolume{m_musicSlider, m_settings.GetMusicVolume()},
                                  SVolume{m_ambientSlider, m_settings.GetAmbientVolume()}}) {
        if (volume.slider == nullptr) continue;
        volume.slider->SetValue(volume.value, true);
        // The sliders show the stored volumes but are locked, matching Update and StoreSettings,
        // which leave the volumes alone while sound is switched off.
        if (soundOff) volume.slider->SetLocked();
    }
    // The order is ambient, master, effects, music, and RestoreVolumes reads it by position. A
    // change of order has to be made there and in StoreSettings too. With sound switched off, -1
    // is kept in place of the master volume.
    m_savedVolumes = {m_settings.GetAmbientVolume(), soundOff ? -1.0f : m_settings.GetMasterVolume(),
                      m_settings.GetSoundEffectsVolume(), m_settings.GetMusicVolume()};
    if (m_scrollSpeedSlider) m_scrollSpeedSlider->SetValue(m_settings.GetScrollSpeed(), true);
    if (m_zoomSpeedSlider) m_zoomSpeedSlider->SetValue(m_settings.GetZoomSpeed(), true);
}

void CSettingsScreen::Show() {
    if (m_window != nullptr) {
        m_window->Show();
        m_window->HideSubWindows();
        if (m_currentTab != nullptr) m_currentTab->Show();
    }
    // Reloads from the settings, so a resolution or multisample level stepped to but not applied
    // is forgotten when the screen is shown again.
    Refresh();
    if (m_window != nullptr) m_window->BringToFront();
    m_shown = true;
}

void CSettingsScreen::Hide() {
    // A non-null window is not enough here, since the pointer is not cleared when the GUI goes
    // away.
    if (m_window != nullptr && IsGuiAlive()) {
        m_window->Hide();
        m_window->HideSubWindows();
    }
    m_shown = false;
}

void CSettingsScreen::ShowTab(const char* name) {
    CFixedWindow* page = Page(name);
    // An unknown page leaves the current tab on show instead of an empty window.
    if (page == nullptr) return;
    if (m_currentTab != nullptr) m_currentTab->Hide();
    m_currentTab = page;
    m_currentTab->Show();
}

void CSettingsScreen::Update() {
    // Locked sliders (sound switched off in the file) leave the volumes alone.
    if (m_settings.IsSoundSwitchedOff()) return;
    // These writes happen before Apply, so the settings change while a slider is being moved. That
    // is why leaving without Apply has to go through RestoreVolumes.
    m_settings.SetMasterVolume(SliderValue(m_masterSlider, m_settings.GetMasterVolume()));
    m_settings.SetSoundEffectsVolume(SliderValue(m_effectsSlider, m_settings.GetSoundEffectsVolume()));
    m_settings.SetMusicVolume(SliderValue(m_musicSlider, m_settings.GetMusicVolume()));
    m_settings.SetAmbientVolume(SliderValue(m_ambientSlider, m_settings.GetAmbientVolume()));
}

// Puts back the volumes of the last Refresh or StoreSettings, whichever ran later, by the
// positions set there.
void CSettingsScreen::RestoreVolumes() {
    m_settings.SetAmbientVolume(m_savedVolumes[0]);
    m_settings.SetMasterVolume(m_savedVolumes[1]);
    m_settings.SetSoundEffectsVolume(m_savedVolumes[2]);
    m_settings.SetMusicVolume(m_savedVolumes[3]);
}

void CSettingsScreen::OnGammaChanged() {
    // Without a slider the stored gamma is used. The settings are not changed here; only
    // StoreSettings writes gamma to them.
    const float g = ClampGamma(SliderValue(m_gammaSlider, m_settings.GetGraphicsSettings().GetGamma()));
    m_graphics.SetGamma(g / 50.0f);
}

// ---- Steppers

void CSettingsScreen::StepResolution(int32_t step) {
    // Also keeps the remainder below from dividing by zero.
    if (!HasModes()) return;
    const auto count = static_cast<int32_t>(m_modes.size());
    // In C++ the remainder of a negative number is negative or zero, hence the added count. With 5
    // modes, stepping back from 0 gives -1, then 4, so the list wraps to its last mode.
    m_resolutionIndex = ((m_resolutionIndex + step) % count + count) % count;
    // The rates belong to one mode, so the old index could lie past the end of the new mode's
    // list.
    m_refreshRateIndex = 0;
    ShowMode();
}

void CSettingsScreen::StepRefreshRate(int32_t step) {
    if (!HasModes()) return;
    // At least 1, since Refresh keeps no mode without a rate.
    const auto count = static_cast<int32_t>(m_modes[static_cast<size_t>(m_resolutionIndex)].refreshRates.size());
    m_refreshRateIndex = ((m_refreshRateIndex + step) % count + count) % count;
    ShowMode();
}

void CSettingsScreen::OnPreviousMultisample() {
    int32_t n = PositionOf(m_multisampleLevel);
    // Off is the result unless the search finds a supported entry, so stepping below the lowest
    // one ends at off.
    m_multisampleLevel = 0;
    // Off stands one past the table's end, so stepping back from it starts at the last entry. With
    // only entries 1 and 3 supported, repeated presses go from off to 3, then 1, then off.
    for (--n; n >= 0; --n) {
        if (CGraphicsSettings::GetMultisampleEntry(n).supported) {
            m_multisampleLevel = CGraphicsSettings::GetMultisampleEntry(n).samples;
            break;
        }
    }
    ShowMultisample();
}

void CSettingsScreen::OnNextMultisample() {
    int32_t n = PositionOf(m_multisampleLevel);
    m_multisampleLevel = 0;
    // Mirrors the search above: from off it starts at entry 0, otherwise just after the current
    // one. With entries 1 and 3 supported, the presses give 1, then 3, then off.
    for (n = n == OFF_POSITION ? 0 : n + 1; n < OFF_POSITION; ++n) {
        if (CGraphicsSettings::GetMultisampleEntry(n).supported) {
            m_multisampleLevel = CGraphicsSettings::GetMultisampleEntry(n).samples;
            break;
        }
    }
    ShowMultisample();
}

void CSettingsScreen::StepAutosave(int32_t step) {
    // Wraps at both ends in the same way as StepResolution.
    m_autosaveIndex = ((m_autosaveIndex + step) % AUTOSAVE_COUNT + AUTOSAVE_COUNT) % AUTOSAVE_COUNT;
    ShowAutosave();
}

// ---- Apply

void CSettingsScreen::StoreSettings() {
    // Writes everything but resolution, refresh rate and multisampling, which OnApply compares
    // with the old values first. The values go into the settings object only; saving is left to
    // OnApply.
    CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    graphics.SetShadows(m_shadows);
    CMapRenderingOptions& options = m_settings.GetMapRenderingOptions();
    options.SetRenderTrees(m_trees);
    options.SetSimpleWater(m_simpleWater);
    m_settings.SetAutosave(m_autosaveIndex);
    const float g = ClampGamma(SliderValue(m_gammaSlider, graphics.GetGamma()));
    graphics.SetGamma(g);
    m_graphics.SetGamma(g / 50.0f);
    if (!m_settings.IsSoundSwitchedOff()) {
        m_settings.SetMasterVolume(SliderValue(m_masterSlider, m_settings.GetMasterVolume()));
        m_settings.SetSoundEffectsVolume(SliderValue(m_effectsSlider, m_settings.GetSoundEffectsVolume()));
        m_settings.SetMusicVolume(SliderValue(m_musicSlider, m_settings.GetMusicVolume()));
        m_settings.SetAmbientVolume(SliderValue(m_ambientSlider, m_settings.GetAmbientVolume()));
    }
    // The volumes just applied become the ones to return to. Without this, the RestoreVolumes call
    // in Back would undo them.
    m_savedVolumes = {m_settings.GetAmbientVolume(), m_settings.IsSoundSwitchedOff() ? -1.0f : m_settings.GetMasterVolume(),
                      m_settings.GetSoundEffectsVolume(), m_settings.GetMusicVolume()};
    m_settings.SetScrollSpeed(SliderValue(m_scrollSpeedSlider, m_settings.GetScrollSpeed()));
    m_settings.SetZoomSpeed(SliderValue(m_zoomSpeedSlider, m_settings.GetZoomSpeed()));
    CFixedWindow* video = Page(VIDEO);
    // If the page or the box is missing, the stored option is kept.
    if (CCheckBox* onMap = video ? video->GetCheckBox("onmap_checkbox") : nullptr) options.SetOnMap(onMap->IsChecked());
}

void CSettingsScreen::OpenDialog(const char* title, const char* description) {
    // Both arguments are text keys, not finished texts; they are localized here.
    ShowInfoDialog(m_owner, LocalizeKey(OSTREL_TEXT_SOURCE, title), LocalizeKey(OSTREL_TEXT_SOURCE, description));
}

void CSettingsScreen::OnApply() {
    StoreSettings();
    bool restart = false;
    CGraphicsSettings& graphics = m_settings.GetGraphicsSettings();
    // Taken before the new rate is stored below, because FindRefreshRateIndex compares with the
    // stored one. Afterwards the choice would look unchanged and no restart would be reported.
    const int32_t currentResolution = FindResolutionIndex();
    const int32_t currentRate = FindRefreshRateIndex(currentResolution);
    if (graphics.GetSupportedMultisampleLevel() != m_multisampleLevel) {
        graphics.SetMultisampling(m_multisampleLevel);
        restart = true;
    }
    // A new rate at the same resolution counts as a change too: going from mode 2, rate 1 to mode
    // 2, rate 0 stores both and asks for a restart.
    if (HasModes() && (m_resolutionIndex != currentResolution || m_refreshRateIndex != currentRate)) {
        restart = true;
        const SResolution& mode = m_modes[static_cast<size_t>(m_resolutionIndex)];
        graphics.SetResolution(mode.width, mode.height);
        graphics.SetRefreshRate(mode.refreshRates[static_cast<size_t>(m_refreshRateIndex)]);
    }
    bool saved = true;
    // An exception and a false result are handled alike; the exception is also logged.
    try {
        saved = m_settings.Save();
    } catch (const std::exception& e) {
        LOG(LOG_OSTREL_ERROR) << "Settings screen: saving the settings failed: " << e.what() << std::endl;
        saved = false;
    }
    EnableButton(nullptr, "BackButton", false);
    EnableButton(nullptr, "ApplyButton", false);
    // The screen stays open after a failed save, and both buttons are enabled again for another
    // try. The values remain in the settings object.
    if (!saved) {
        OpenDialog("SM_ALERT", "SM_WP");
        EnableButton(nullptr, "BackButton", true);
        EnableButton(nullptr, "ApplyButton", true);
        return;
    }
    EnableButton(nullptr, "BackButton", true);
    EnableButton(nullptr, "ApplyButton", true);
    if (restart) {
        OpenDialog("RESTART_REQ", "RESTART_REQ_DESC");
        // FindResolutionIndex asks the running screen, so the stepper goes back to the resolution
        // in use, not the one just stored for the restart.
        Refresh();
        Back();
    } else {
        Back();
        Refresh();
        Back();
    }
}

// ---- The two owners

CFrontendSettingsScreen::CFrontendSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui,
                                                 CGraphicalObject* container, CSettings& settings,
                                                 std::function<void()> toMainMenu)
    : CSettingsScreen(owner, graphics, gui, container, settings), m_toMainMenu(std::move(toMainMenu)) {}

// The callback comes last, once the screen is hidden and the volumes are back. In the front end it
// switches the view, which calls Hide on this screen again. An empty callback is skipped.
void CFrontendSettingsScreen::Back() {
    Hide();
    RestoreVolumes();
    if (m_toMainMenu) m_toMainMenu();
}

CIngameSettingsScreen::CIngameSettingsScreen(CZAMIdler& owner, CGraphics& graphics, CZAMGui& gui,
                                             CGraphicalObject* container, CSettings& settings,
                                             std::function<void()> closeMenu)
    : CSettingsScreen(owner, graphics, gui, container, settings), m_closeMenu(std::move(closeMenu)) {}

// With a callback, closing is left to the menu that holds this page; the page hides itself only
// when there is none.
void CIngameSettingsScreen::Back() {
    RestoreVolumes();
    if (m_closeMenu) {
        m_closeMenu();
    } else {
        Hide();
    }
}
