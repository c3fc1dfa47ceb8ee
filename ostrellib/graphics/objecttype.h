// The bases of every type a .gfx file declares: a named, persistent description whose resources are
// loaded and unloaded by screen section (0 every section, 1 the front end, 2 the game) and which counts
// the shown objects made from it. CObjectType is the base of all of them; C3dObjectType adds what 3D
// objects ask of their type: bounding volumes, drawable subsets, heights and time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"
#include "graphics/matrix4.h"
#include "persist/persistent.h"

class C3dVisibleObject;
class CGfxDevice;
class CGfxEffect;
class CGraphics;
class CViewport;
class CMeshSubset;
class CTextureHandler;

class CObjectType : public CPersistent {
public:
    // `loadType` values.
    enum ESection : int32_t { SECTION_ALL = 0, SECTION_FRONTEND = 1, SECTION_INGAME = 2 };

    // `name`, `loadType`, `norefcount`; other keys go to the persistent default (reported and skipped).
    void HandleToken(CReader& reader, int32_t kind) override;

    // Loads and gives back the type's resources; every concrete type supplies them.
    virtual void Load(CGraphics& graphics) = 0;
    virtual void Unload(CGraphics& graphics) = 0;
    // Draws the type's geometry for one object, with the six arguments of the object's Draw; nothing here.
    virtual void Render(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) {}
    // Draws the type's geometry with the device's state as it is; nothing here.
    virtual void DrawWhole(CGraphics&, int32_t) {}
    // A hook of one value for derived types; no type of the engine takes it.
    virtual void Signal(int32_t value) {}
    // An object of the type is shown, or hidden; the count never falls below 0.
    virtual void AddUse();
    virtual void ReleaseUse();
    // Before and after a device reset; nothing here.
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

    // Loads the type when it is not loaded and its section is 0 or the one asked for; true when it did.
    bool LoadIfInSection(CGraphics& graphics, int32_t section);
    // Unloads the type when it is loaded and its section is 0 or the one asked for; true when it did.
    bool UnloadIfInSection(CGraphics& graphics, int32_t section);

    const std::string& GetName() const { return m_name; }
    int32_t GetSection() const { return m_section; }
    bool IsLoaded() const { return m_loaded; }
    int32_t GetUseCount() const { return m_useCount; }
    bool HasNoRefCount() const { return m_noRefCount; }
    const std::shared_ptr<CGfxEffect>& GetEffect() const { return m_effect; }
    const std::string& GetTechniqueName() const { return m_techniqueName; }

protected:
    std::string m_name;
    std::shared_ptr<CGfxEffect> m_effect;
    std::string m_techniqueName;
    std::vector<std::string> m_textureFiles;
    std::vector<int32_t> m_textureIds;
    CTextureHandler* m_textureHandler = nullptr;
    int32_t m_useCount = 0;
    bool m_noRefCount = false;
    int32_t m_section = SECTION_ALL;

private:
    bool m_loaded = false;
};

class C3dObjectType : public CObjectType {
public:
    // The box and the sphere of the type's geometry in model space; here all zeros. They answer 0.
    virtual int32_t ComputeBoundingBox();
    virtual int32_t ComputeBoundingSphere();
    // A new object bound to this type.
    virtual std::unique_ptr<C3dVisibleObject> CreateObject();
    // The type's drawable subsets; none here.
    virtual const std::vector<CMeshSubset*>* GetSubsets() const { return nullptr; }
    // Appends the type's subsets to the list; nothing here.
    virtual void CollectSubsets(std::vector<CMeshSubset*>& subsets) {}
    // The distance along the ray (model space) at which it hits the geometry; -1.0 (no hit) here.
    virtual float Intersect(const SGfxVector3&, const SGfxVector3&, SGfxVector3*, bool) const { return -1.0f; }
    // The height of the geometry at a point of model space; -1.0 here.
    virtual float GetHeightAt(float x, float z) const { return -1.0f; }
    // The time in seconds the type's frame is picked for; nothing here.
    virtual void SetTime(float seconds) {}
    // Whether the geometry at the world transform lies in the viewport's view; true here.
    virtual bool IsVisible(const CMatrix&, const CViewport&) const { return true; }
    virtual SGfxVector4 GetBoxMax() const { return m_boxMax; }
    virtual SGfxVector4 GetBoxMin() const { return m_boxMin; }
    // Two questions for derived types, of one value and of none; no type of the engine answers yes.
    virtual bool Query(int32_t value) const { return false; }
    virtual bool Query() const { return false; }

    const SGfxVector4& GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }

protected:
    SGfxVector4 m_boxMin{};
    SGfxVector4 m_boxMax{};
    SGfxVector4 m_sphereCentre{};
    float m_sphereRadius = 0.0f;
};
