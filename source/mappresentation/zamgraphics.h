// The game's graphics object: the engine's graphics object (device, tables, .gfx lists) with the game's
// own object types in its factory ("provinceType", "provinceWaterType"), the loading screen, one frame
// of which is drawn with a text while long start-up work runs (the map shows "CALC_PATHS" while it
// calculates its caches), the map objects the game makes on it (construction sites, progress bars,
// colonist figures and unit shields) and the floating texts shown above provinces. Until the map
// presentation draws, the frames and floating texts are kept as their texts and the objects as what
// they were asked to show (type, province, placement, animation and visibility), so that logic and
// positions can be checked without a screen.
//
// The application makes it on its main window; the headless game and the tests make it without one,
// on the recording backend with its log off, with settings of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "definitions/mappoint.h"
#include "graphics/graphics.h"
#include "settings/graphicssettings.h"

class CFont;
class CGfxTexture;
class CMap;
class CShield3dObject;

// A model on the map made from an object type: construction sites, progress bars, colonist figures.
class CMapModel {
public:
    explicit CMapModel(std::string typeName) : m_typeName(std::move(typeName)) {}

    const std::string& GetTypeName() const { return m_typeName; }
    // 0 until set; the map's models use mode 2.
    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }
    // The animation played last ("idle", "walk"); empty before any.
    const std::string& GetAnimation() const { return m_animation; }
    void PlayAnimation(const std::string& name) { m_animation = name; }
    bool IsVisible() const { return m_visible; }
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    float GetScale() const { return m_scale; }
    void SetScale(float scale) { m_scale = scale; }
    // Turn about the vertical axis, radians.
    float GetRotation() const { return m_rotation; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    // The placement relative to the province it is attached to: (x, height, y).
    const SVector3& GetPosition() const { return m_position; }
    void SetPosition(const SVector3& position) { m_position = position; }
    // The per cent a progress bar shows.
    int32_t GetProgress() const { return m_progress; }
    void SetProgress(int32_t progress) { m_progress = progress; }
    // The province whose models hold it (-1: none) and the flag it was attached with.
    int32_t GetProvinceId() const { return m_provinceId; }
    int32_t GetProvinceFlag() const { return m_provinceFlag; }

private:
    friend class CZAMGraphics;

    std::string m_typeName;
    int32_t m_displayMode = 0;
    std::string m_animation;
    bool m_visible = false;
    float m_scale = 1.0f;
    float m_rotation = 0.0f;
    SVector3 m_position;
    int32_t m_progress = 0;
    int32_t m_provinceId = -1;
    int32_t m_provinceFlag = 0;
};

// The headless graphics system: the recording backend with its log off draws nothing and keeps nothing.
std::shared_ptr<CGfxSystem> CreateHeadlessGraphicsSystem();

// The settings of a graphics object made without the application's: a base of CZAMGraphics, so that
// they exist before the graphics part that keeps a reference to them.
struct SOwnGraphicsSettings {
    CGraphicsSettings ownSettings;
};

class CZAMGraphics : private SOwnGraphicsSettings, public CGraphics {
public:
    // On the window with the application's settings; system: the graphics system, none the platform's.
    CZAMGraphics(SDL_Window* window, CGraphicsSettings& settings, std::shared_ptr<CGfxSystem> system = nullptr);
    // Without a window: on the recording backend, its log off, with default settings of its own.
    CZAMGraphics();
    ~CZAMGraphics() override = default;

    // The game's types by keyword ("provinceType", "provinceWaterType"); every other keyword goes to the
    // engine's factory.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;
    // Reads the ".gfx" files of the interface folder, once: the game's that the mod does not bring
    // (names compared without letter case), then the mod's, each in ascending order of their
    // lower-cased names. Later calls do nothing (a headless folder loaded again keeps its types). A
    // file's errors are logged by its reader and spoil only its own entries.
    void ReadGraphicsDefinitions();

    // --- Loading screens (loadingscreen.cpp) ---
    // The images "gfx/loadingscreens/*dds", in the order the platform lists them; one that cannot be
    // loaded keeps an empty entry. The constructors run it.
    void LoadLoadingScreens();
    // Releases every image but the first; the loading screens shown later find the first by wrapping.
    void ReleaseLoadingScreens();
    // With draw: one loading-screen frame, the current image (moved on to the next first with advance,
    // staying on the last) drawn 1024 units square in a 1024 x 768 view, the text near the bottom.
    // Without draw: only the text, centred, inside a frame drawn by someone else. The font
    // "Loading_Font" is fetched at the first call.
    virtual void DrawLoadingScreen(const std::string& text, bool draw, bool advance);
    // A frame with the text on the current image.
    void DrawLoadingScreen(const std::string& text) { DrawLoadingScreen(text, true, false); }
    int32_t GetLoadingScreenIndex() const { return m_loadingScreenIndex; }
    const std::vector<std::string>& GetLoadingScreenNames() const { return m_loadingScreenNames; }
    // Whether the image of the index is held.
    bool HasLoadingScreenImage(size_t index) const;

    // The texts of the loading-screen frames drawn lately, oldest first (see TextRecordLimit).
    const std::vector<std::string>& GetLoadingScreenTexts() const { return m_loadingScreenTexts; }

    // --- Map models ---

    // A new model of the object type, hidden and attached to nothing; the graphics object owns it.
    CMapModel& CreateObjectOfType(const std::string& typeName);
    using CGraphics::CreateObjectOfType;
    // Attaches the model to the province's object (leaving the one it was attached to); the colonist
    // figure passes flag 1.
    void AddProvinceModel(int32_t provinceId, CMapModel& model, int32_t flag);
    // Takes the model off its province; it stays alive.
    void DetachModel(CMapModel& model);
    // Hides, detaches and deletes the model; none does nothing.
    void Destroy3dObject(CMapModel* model);
    using CGraphics::Destroy3dObject;
    // The models alive, oldest first.
    const std::vector<std::unique_ptr<CMapModel>>& GetModels() const { return m_models; }
    // The live models of the type, oldest first.
    std::vector<const CMapModel*> FindModels(const std::string& typeName) const;

    // Unit shields: the object container keeps every living shield (CShield3dObject), in the order
    // they were made; a shield adds itself when made and leaves when destroyed.
    void AddShield(CShield3dObject& shield) { m_shields.push_back(&shield); }
    void RemoveShield(const CShield3dObject& shield);
    const std::vector<CShield3dObject*>& GetShields() const { return m_shields; }

    // --- Floating province texts (the blockade income's "ProvinceTaxText") ---
    struct SProvinceText {
        int32_t provinceId;
        std::string objectType;
        std::string text;
        // Moved by this much on both map axes from the province's position (negative: toward the
        // origin), at this height above the map (0: the object type's own).
        float shift = 0.0f;
        float height = 0.0f;
    };
    // Shows a floating text of the object type's text block above the province; until the map
    // presentation draws, the texts are kept, oldest first (see TextRecordLimit).
    virtual void ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text,
                                  float shift, float height);
    void ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text) {
        ShowProvinceText(provinceId, objectType, text, 0.0f, 0.0f);
    }
    const std::vector<SProvinceText>& GetProvinceTexts() const { return m_provinceTexts; }

    // The records of loading-screen texts and floating texts keep the latest entries only: one that
    // reaches this many drops its older half, so a long game never adds up.
    static constexpr size_t TextRecordLimit = 1024;

private:
    // Appends the entry to the record, dropping the older half first when it is full.
    template <class T>
    static void Record(std::vector<T>& record, T entry) {
        if (record.size() >= TextRecordLimit)
            record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(TextRecordLimit / 2));
        record.push_back(std::move(entry));
    }
    // The image that a loading-screen frame shows: the current one, else the next held one (wrapping);
    // the index moves there. None without any held image.
    std::shared_ptr<CGfxTexture> SelectLoadingScreenImage();

    bool m_definitionsRead = false;
    std::vector<std::string> m_loadingScreenTexts;
    CFont* m_loadingFont = nullptr;
    bool m_loadingFontFetched = false;
    std::vector<std::string> m_loadingScreenNames;
    std::vector<std::shared_ptr<CGfxTexture>> m_loadingScreenImages;
    int32_t m_loadingScreenIndex = 0;
    std::vector<std::unique_ptr<CMapModel>> m_models;
    std::vector<CShield3dObject*> m_shields;
    std::vector<SProvinceText> m_provinceTexts;
};
