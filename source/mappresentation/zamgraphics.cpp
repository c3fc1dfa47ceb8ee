// The game's graphics object: its construction and type factory, the loading screen, the recorded map
// models and shields, and the floating province texts.
#include "mappresentation/zamgraphics.h"

#include <algorithm>

#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "definitions/directorysettings.h"
#include "map/map.h"
#include "mappresentation/provinceobject.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"

std::shared_ptr<CGfxSystem> CreateHeadlessGraphicsSystem() {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetLogging(false);
    return std::make_shared<CGfxSystem>(backend);
}

CZAMGraphics::CZAMGraphics(SDL_Window* window, CGraphicsSettings& settings, std::shared_ptr<CGfxSystem> system)
    : CGraphics(window, settings, std::move(system)) {
    LoadLoadingScreens();
}

CZAMGraphics::CZAMGraphics() : CGraphics(nullptr, ownSettings, CreateHeadlessGraphicsSystem()) { LoadLoadingScreens(); }

std::unique_ptr<CPersistent> CZAMGraphics::CreateObject(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE_TYPE: return std::make_unique<CProvinceType>();
    case KEYWORD_PROVINCE_WATER_TYPE: return std::make_unique<CProvinceWaterType>();
    default: return CreateType(reader, kind);
    }
}

void CZAMGraphics::ReadGraphicsDefinitions() {
    // The flag is set before the first file is read, so files that failed are not read again by a
    // later call.
    if (m_definitionsRead) return;
    m_definitionsRead = true;
    // The game's files that the mod does not bring, then the mod's, each in ascending order of their
    // lower-cased names.
    for (const std::string& path : ListDataFolderFiles(DATA_FOLDER_INTERFACE, "", ".gfx")) {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        CallRead(*this, reader);
    }
}

CMapModel& CZAMGraphics::CreateObjectOfType(const std::string& typeName) {
    // The models live on the heap, so a returned reference stays good while the vector grows or
    // other models are deleted; it ends when Destroy3dObject takes this one.
    m_models.push_back(std::make_unique<CMapModel>(typeName));
    return *m_models.back();
}

void CZAMGraphics::AddProvinceModel(int32_t provinceId, CMapModel& model, int32_t flag) {
    // A model holds a single province id, so writing the new one is what takes it off the old
    // province; no list per province needs updating.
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
    // Deleting goes by address: a model that is not in the list is hidden and detached but not
    // deleted. For a held one the caller's pointer is dead after this line.
    std::erase_if(m_models, [model](const auto& held) { return held.get() == model; });
}

// Names must match exactly, letter case included. The pointers are borrowed from the list and hold
// only until their model is destroyed.
std::vector<const CMapModel*> CZAMGraphics::FindModels(const std::string& typeName) const {
    std::vector<const CMapModel*> found;
    for (const auto& model : m_models)
        if (model->GetTypeName() == typeName) found.push_back(model.get());
    return found;
}

void CZAMGraphics::RemoveShield(const CShield3dObject& shield) {
    // Takes out the shield by its address and keeps the order of the others; one that is not
    // listed changes nothing.
    m_shields.erase(std::remove(m_shields.begin(), m_shields.end(), &shield), m_shields.end());
}

void CZAMGraphics::ShowProvinceText(int32_t provinceId, const std::string& objectType, const std::string& text,
                                    float shift, float height) {
    // With 1024 texts held, Record first drops the oldest 512, so the list goes on with 513
    // entries. References into it do not survive this.
    Record(m_provinceTexts, SProvinceText{provinceId, objectType, text, shift, height});
}
