// The loading screen, the map objects and the floating province texts, kept for the map presentation.
#include "mappresentation/zamgraphics.h"

#include <algorithm>

void CZAMGraphics::DrawLoadingScreen(const std::string& text) {
    m_loadingScreenTexts.push_back(text);
}

void CZAMGraphics::RemoveShield(const CShield3dObject& shield) {
    m_shields.erase(std::remove(m_shields.begin(), m_shields.end(), &shield), m_shields.end());
}

void CZAMGraphics::ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text) {
    m_provinceTexts.push_back({provinceId, objectType, text});
}
