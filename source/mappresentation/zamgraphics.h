// The game's graphics object, as far as the game needs it so far: the loading screen, one frame of
// which is drawn with a text while long start-up work runs (the map shows "CALC_PATHS" while it
// calculates its caches), the map objects the game makes on it and the floating texts shown above
// provinces. Until the map presentation draws, the frames and floating texts are kept as their texts
// and the objects as what they were asked to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CShield3dObject;

class CZAMGraphics {
public:
    virtual ~CZAMGraphics() = default;

    // One frame of the loading screen with the text.
    virtual void DrawLoadingScreen(const std::string& text);

    // The texts of the loading-screen frames drawn so far, oldest first.
    const std::vector<std::string>& GetLoadingScreenTexts() const { return m_loadingScreenTexts; }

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
    };
    // Shows a floating text of the object type's text block above the province; until the map
    // presentation draws, the texts are kept, oldest first.
    virtual void ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text);
    const std::vector<SProvinceText>& GetProvinceTexts() const { return m_provinceTexts; }

private:
    std::vector<std::string> m_loadingScreenTexts;
    std::vector<CShield3dObject*> m_shields;
    std::vector<SProvinceText> m_provinceTexts;
};
