// Fuzzes the .gfx reader: any bytes read as a .gfx file into a graphics object on the recording backend
// with its log off, through a factory that makes a font or a 3D type for every list keyword (as the
// game's factory passes keywords on) and the engine's factory for the rest. The types are then looked
// up, loaded and unloaded by every section, and removed; what is listed must be found by its name, and
// a type's loads and unloads must stay balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../support/fixedfont.h"
#include "fuzzdevice.h"
#include "fuzzlog.h"
#include "fuzzpersistent.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/objecttype.h"
#include "persist/keywordids.h"
#include "settings/graphicssettings.h"

namespace {

class CFuzzFont final : public CFixedFont {};

// A type whose resources are one texture of the handler, taken by Load and given back by Unload.
class CFuzzType final : public C3dObjectType {
public:
    void Load(CGraphics& graphics) override {
        m_textureIds.push_back(graphics.GetTextureHandler().Load(GetName() + ".tga", false));
        ++m_balance;
    }
    // Removing a type at run time unloads it whether it is loaded or not.
    void Unload(CGraphics& graphics) override {
        if (m_textureIds.empty()) return;
        graphics.GetTextureHandler().Release(m_textureIds.back());
        m_textureIds.pop_back();
        --m_balance;
    }
    int Balance() const { return m_balance; }

private:
    int m_balance = 0;
};

class CFuzzGraphics final : public CGraphics {
public:
    using CGraphics::CGraphics;
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override {
        switch (kind) {
        case KEYWORD_FONT:
        case KEYWORD_BITMAPFONT: return std::make_unique<CFuzzFont>();
        case KEYWORD_SPRITE_TYPE:
        case KEYWORD_MESH_TYPE:
        case KEYWORD_LIGHT_TYPE:
        case KEYWORD_GUN_SMOKE: return std::make_unique<CFuzzType>();
        default: return CreateType(reader, kind);
        }
    }
};

template <typename T>
void CheckFound(const TNameList<T>& list, T* (*find)(const CGraphics&, const std::string&), const CGraphics& graphics) {
    for (const SNameListEntry<T>& entry : list) {
        T* found = find(graphics, entry.name);
        if (found == nullptr || FindInNameList(list, entry.name) != found) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SFuzzGraphicsParts& parts = FuzzGraphicsParts();
    CFuzzGraphics graphics(nullptr, parts.settings, parts.system);
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size),
                 [&graphics](CReader& reader) { CallRead(graphics, reader); });

    CheckFound<CObjectType>(graphics.GetSpriteTypes(),
                            [](const CGraphics& g, const std::string& name) { return g.GetSpriteType(name); }, graphics);
    CheckFound<CObjectType>(graphics.GetObjectTypes(),
                            [](const CGraphics& g, const std::string& name) { return g.GetObjectType(name); }, graphics);
    for (const auto& entry : graphics.GetBitmapFonts()) {
        if (graphics.GetFont(entry.name) == nullptr) std::abort();
    }
    graphics.LoadCommonTypes();
    for (int32_t section : {1, 2, 0, 1}) {
        graphics.UnloadTypesOfSection(3 - section);
        graphics.LoadTypesOfSection(section);
    }
    for (int32_t section : {1, 2, 0}) graphics.UnloadTypesOfSection(section);
    for (const TNameList<CObjectType>* list :
         {&graphics.GetSpriteTypes(), &graphics.GetObjectTypes(), &graphics.GetLightTypes()}) {
        for (const auto& entry : *list) {
            const auto& type = dynamic_cast<const CFuzzType&>(*entry.object);
            // Section-0 types stay loaded; the others were unloaded as often as loaded.
            if (type.Balance() != (type.IsLoaded() ? 1 : 0)) std::abort();
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : graphics.GetObjectTypes()) names.push_back(entry.name);
    graphics.RemoveObjectTypes(names);
    return 0;
}
