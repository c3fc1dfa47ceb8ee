// The loading screen.
#include "mappresentation/zamgraphics.h"

void CZAMGraphics::DrawLoadingScreen(const std::string& text) {
    m_loadingScreenTexts.push_back(text);
}
