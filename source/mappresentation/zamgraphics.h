// The game's graphics object, as far as the game needs it so far: the loading screen, one frame of
// which is drawn with a text while long start-up work runs (the map shows "CALC_PATHS" while it
// calculates its caches), and the floating texts shown above provinces. Until the map presentation
// draws, both are kept as their texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CZAMGraphics {
public:
    virtual ~CZAMGraphics() = default;

    // One frame of the loading screen with the text.
    virtual void DrawLoadingScreen(const std::string& text);

    // The texts of the loading-screen frames drawn so far, oldest first.
    const std::vector<std::string>& GetLoadingScreenTexts() const { return m_loadingScreenTexts; }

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
    std::vector<SProvinceText> m_provinceTexts;
};
