// The game's graphics object, as far as start-up needs it so far: the loading screen, one frame of
// which is drawn with a text while long start-up work runs (the map shows "CALC_PATHS" while it
// calculates its caches). Until the map presentation draws, the frames are kept as their texts.
#pragma once

#include <string>
#include <vector>

class CZAMGraphics {
public:
    virtual ~CZAMGraphics() = default;

    // One frame of the loading screen with the text.
    virtual void DrawLoadingScreen(const std::string& text);

    // The texts of the loading-screen frames drawn so far, oldest first.
    const std::vector<std::string>& GetLoadingScreenTexts() const { return m_loadingScreenTexts; }

private:
    std::vector<std::string> m_loadingScreenTexts;
};
