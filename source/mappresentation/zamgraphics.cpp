// The loading screen and the floating province texts, kept until the map presentation draws.
#include "mappresentation/zamgraphics.h"

void CZAMGraphics::DrawLoadingScreen(const std::string& text) {
    m_loadingScreenTexts.push_back(text);
}

void CZAMGraphics::ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text) {
    m_provinceTexts.push_back({provinceId, objectType, text});
}
