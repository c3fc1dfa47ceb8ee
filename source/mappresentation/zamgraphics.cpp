// The loading screen and the map objects kept for the map presentation.
#include "mappresentation/zamgraphics.h"

#include <algorithm>

void CZAMGraphics::DrawLoadingScreen(const std::string& text) {
    m_loadingScreenTexts.push_back(text);
}

void CZAMGraphics::RemoveShield(const CShield3dObject& shield) {
    m_shields.erase(std::remove(m_shields.begin(), m_shields.end(), &shield), m_shields.end());
}
