// The graphics object's .gfx lists: the type factory, the list blocks, the lookups by name and the
// loading and unloading of types by section.
#include "graphics/graphics.h"

#include <algorithm>

#include "graphics/bitmapfont.h"
#include "graphics/font.h"
#include "graphics/lighttype.h"
#include "graphics/objecttype.h"
#include "graphics/progressbar.h"
#include "graphics/spritetype.h"
#include "graphics/textsprite.h"
#include "graphics/tiledsprite.h"
#include "graphics/truetypefont.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

std::unique_ptr<CPersistent> CGraphics::CreateObject(CReader& reader, int32_t kind) { return CreateType(reader, kind); }

std::unique_ptr<CPersistent> CGraphics::CreateType(CReader& reader, int32_t kind) {
    // The engine's types join this table as they are built; until then their keywords are unexpected.
    switch (kind) {
    case KEYWORD_FONT: return std::make_unique<CTrueTypeFont>(*this);
    case KEYWORD_BITMAPFONT: return std::make_unique<CBitmapFont>(*this);
    case KEYWORD_SPRITE_TYPE: return std::make_unique<CSpriteType>(*this);
    case KEYWORD_TEXT_SPRITE_TYPE: return std::make_unique<CTextSpriteType>(*this);
    case KEYWORD_LIGHT_TYPE: return std::make_unique<CLightType>();
    case KEYWORD_CORNERED_TILE_SPRITE_TYPE: return std::make_unique<CCorneredTileSpriteType>(*this);
    case KEYWORD_RESIZEABLE_SPRITE_TYPE: return std::make_unique<CResizeableSpriteType>(*this);
    case KEYWORD_PROGRESSBARTYPE: return std::make_unique<CProgressBarType>(*this);
    case KEYWORD_PROGRESSBAR3D_TYPE: return std::make_unique<CProgressBar3dType>(*this);
    default: return CFactory::CreateObject(reader, kind);
    }
}

void CGraphics::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FONTS: ReadList(reader, m_fonts); break;
    case KEYWORD_BITMAPFONTS: ReadList(reader, m_bitmapFonts); break;
    case KEYWORD_SPRITE_TYPES: ReadList(reader, m_spriteTypes); break;
    case KEYWORD_OBJECT_TYPES: ReadList(reader, m_objectTypes); break;
    case KEYWORD_LIGHT_TYPES: ReadList(reader, m_lightTypes); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

template <typename T>
void CGraphics::ReadList(CReader& reader, TNameList<T>& list) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    while (!reader.IsBlockEnd() && reader.NextToken()) {
        const size_t errorsBefore = reader.GetErrorCount();
        std::unique_ptr<CPersistent> object = CreateObject(reader, reader.GetKey().GetKind());
        // A keyword of no type, or a type of another list (a sprite type among the fonts), is skipped
        // with its block.
        T* typed = dynamic_cast<T*>(object.get());
        if (typed == nullptr) {
            if (reader.GetErrorCount() == errorsBefore) reader.ReportUnexpected();
            else reader.SkipValue();
            continue;
        }
        if (!reader.ReadBlock(*typed)) continue;
        object.release();
        list.push_back(SNameListEntry<T>{typed->GetName(), std::unique_ptr<T>(typed)});
    }
    reader.Advance();
}

CFont* CGraphics::GetFont(const std::string& name) const {
    if (CFont* font = FindInNameList(m_fonts, name)) return font;
    return FindInNameList(m_bitmapFonts, name);
}

CObjectType* CGraphics::GetSpriteType(const std::string& name) const { return FindInNameList(m_spriteTypes, name); }

CObjectType* CGraphics::GetObjectType(const std::string& name) const { return FindInNameList(m_objectTypes, name); }

namespace {
// The objects of a list, so that a walk is not disturbed by what the types' loads change.
std::vector<CObjectType*> Objects(const TNameList<CObjectType>& list) {
    std::vector<CObjectType*> objects;
    for (const SNameListEntry<CObjectType>& entry : list) objects.push_back(entry.object.get());
    return objects;
}
}  // namespace

void CGraphics::RegisterSubsets(CObjectType& type) {
    auto* type3d = dynamic_cast<C3dObjectType*>(&type);
    if (type3d == nullptr) return;
    std::vector<CMeshSubset*> collected;
    type3d->CollectSubsets(collected);
    // A type that hands its subsets out again after a reload, or twice in one call, still has each drawn once.
    std::vector<CMeshSubset*>& own = m_subsetsOfType[&type];
    for (CMeshSubset* subset : collected) {
        if (std::ranges::find(m_subsets, subset) != m_subsets.end()) continue;
        m_subsets.push_back(subset);
        own.push_back(subset);
    }
}

void CGraphics::UnregisterSubsets(const CObjectType& type) {
    const auto found = m_subsetsOfType.find(&type);
    if (found == m_subsetsOfType.end()) return;
    for (CMeshSubset* subset : found->second) std::erase(m_subsets, subset);
    m_subsetsOfType.erase(found);
}

void CGraphics::LoadCommonTypes() {
    for (CObjectType* type : Objects(m_objectTypes)) {
        if (type->LoadIfInSection(*this, CObjectType::SECTION_ALL)) RegisterSubsets(*type);
    }
    for (CObjectType* type : Objects(m_spriteTypes)) type->LoadIfInSection(*this, CObjectType::SECTION_ALL);
}

void CGraphics::LoadTypesOfSection(int32_t section) {
    for (CObjectType* type : Objects(m_spriteTypes)) {
        if (type->GetSection() == section) type->LoadIfInSection(*this, section);
    }
    for (CObjectType* type : Objects(m_objectTypes)) {
        if (type->GetSection() == section && type->LoadIfInSection(*this, section)) RegisterSubsets(*type);
    }
}

void CGraphics::UnloadTypesOfSection(int32_t section) {
    for (CObjectType* type : Objects(m_spriteTypes)) {
        if (type->GetSection() == section) type->UnloadIfInSection(*this, section);
    }
    for (CObjectType* type : Objects(m_objectTypes)) {
        if (type->GetSection() != section) continue;
        // Out of the list before the type gives them back: no frame draws a subset of an unloaded type.
        if (type->IsLoaded()) UnregisterSubsets(*type);
        type->UnloadIfInSection(*this, section);
    }
}

void CGraphics::AddObjectType(const std::string& name, std::unique_ptr<CObjectType> type) {
    if (!type) return;
    type->Load(*this);
    RegisterSubsets(*type);
    m_objectTypes.push_back(SNameListEntry<CObjectType>{name, std::move(type)});
}

void CGraphics::RemoveObjectTypes(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        CObjectType* type = FindInNameList(m_objectTypes, name);
        if (type == nullptr) continue;
        // The subsets it registered go with it, so that no frame draws them after.
        UnregisterSubsets(*type);
        type->Unload(*this);
        RemoveFromNameList(m_objectTypes, name);
    }
}
