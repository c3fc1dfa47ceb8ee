// The object type bases: their keys, the section loads and the use count.
#include "graphics/objecttype.h"

#include "graphics/graphicalobject.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

void CObjectType::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_LOAD_TYPE: {
        std::string section;
        // When the read fails the section stays as it was.
        if (!reader.ReadString(section)) break;
        // Exact and case-sensitive: any other text belongs to every section.
        m_section = section == "FRONTEND" ? SECTION_FRONTEND : section == "INGAME" ? SECTION_INGAME : SECTION_ALL;
        break;
    }
    case KEYWORD_NOREFCOUNT: reader.ReadBool(m_noRefCount); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}

// Stops at INT32_MAX, since one more increment would overflow a signed integer.
void CObjectType::AddUse() {
    if (m_useCount < INT32_MAX) ++m_useCount;
}

// A release without a matching use takes 0 to -1 and is put back to 0, so a later AddUse counts
// from 0 again.
void CObjectType::ReleaseUse() {
    if (--m_useCount < 0) m_useCount = 0;
}

bool CObjectType::LoadIfInSection(CGraphics& graphics, int32_t section) {
    if (m_loaded) return false;
    // A type of section 1 stays unloaded when 2 is asked for; a type of section 0 passes for
    // either.
    if (m_section != SECTION_ALL && m_section != section) return false;
    // Set before Load runs, so a nested call for the same type returns false at the first test.
    // Load answers nothing, so the type counts as loaded whatever Load managed to get.
    m_loaded = true;
    Load(graphics);
    return true;
}

bool CObjectType::UnloadIfInSection(CGraphics& graphics, int32_t section) {
    if (!m_loaded) return false;
    if (m_section != SECTION_ALL && m_section != section) return false;
    m_loaded = false;
    Unload(graphics);
    return true;
}

int32_t C3dObjectType::ComputeBoundingBox() {
    m_boxMin = SGfxVector4{};
    return 0;
}

int32_t C3dObjectType::ComputeBoundingSphere() {
    m_sphereCentre = SGfxVector4{};
    m_sphereRadius = 0.0f;
    return 0;
}

std::unique_ptr<C3dVisibleObject> C3dObjectType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }
