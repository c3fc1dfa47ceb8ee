// The loading screen, the recorded map models and shields, and the floating province texts.
#include "mappresentation/zamgraphics.h"

#include <algorithm>

#include "map/map.h"

void CZAMGraphics::DrawLoadingScreen(const std::string& text) {
    m_loadingScreenTexts.push_back(text);
}

CMapModel& CZAMGraphics::CreateObjectOfType(const std::string& typeName) {
    m_models.push_back(std::make_unique<CMapModel>(typeName));
    return *m_models.back();
}

void CZAMGraphics::AddProvinceModel(int32_t provinceId, CMapModel& model, int32_t flag) {
    model.m_provinceId = provinceId;
    model.m_provinceFlag = flag;
}

void CZAMGraphics::DetachModel(CMapModel& model) {
    model.m_provinceId = -1;
    model.m_provinceFlag = 0;
}

void CZAMGraphics::Destroy3dObject(CMapModel* model) {
    if (!model) return;
    model->Hide();
    DetachModel(*model);
    std::erase_if(m_models, [model](const auto& held) { return held.get() == model; });
}

std::vector<const CMapModel*> CZAMGraphics::FindModels(const std::string& typeName) const {
    std::vector<const CMapModel*> found;
    for (const auto& model : m_models)
        if (model->GetTypeName() == typeName) found.push_back(model.get());
    return found;
}

void CZAMGraphics::RemoveShield(const CShield3dObject& shield) {
    m_shields.erase(std::remove(m_shields.begin(), m_shields.end(), &shield), m_shields.end());
}

void CZAMGraphics::ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text) {
    m_provinceTexts.push_back({provinceId, objectType, text});
}
