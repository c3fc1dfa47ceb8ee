// The engine's one graphics object: it makes the device on the application's window with the
// multisampling and full-screen fallbacks, shows a first black frame, owns the texture and effect
// tables, and keeps the fonts and types that .gfx files declare in name lists, loading and unloading
// them by screen section. While it exists GetGraphics answers it.
//
// The device comes from the graphics layer's system object (CGfxSystem): the platform's, or one handed
// in (tests and the headless game use the recording backend). When no device can be made the user is
// shown why and the constructor throws CGraphicsDeviceException, so that the program ends in order.
//
// A .gfx file is a sequence of list blocks (`fonts`, `bitmapfonts`, `spriteTypes`, `objectTypes`,
// `lightTypes`) whose entries are types made by keyword through the CFactory operation, which the game
// replaces with its own factory and which falls back to CreateType. Lists own their objects in file
// order; names need not be unique and lookups, which are case-sensitive, find the first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "base/point.h"
#include "gfx/gfxtypes.h"
#include "graphics/collisionobserver.h"
#include "graphics/effecthandler.h"
#include "graphics/graphicalobject.h"
#include "graphics/lostdevice.h"
#include "graphics/texturehandler.h"
#include "persist/factory.h"
#include "persist/persistent.h"

struct SDL_Window;
class C3dScene;
class CClock;
class CFont;
class CGfxDevice;
class CGfxVertexBuffer;
class CGfxEffectPool;
class CGfxSurface;
class CGfxSystem;
class CGraphicsSettings;
class CLight;
class CLineObject;
class CMeshSubset;
class CObjectType;
class CViewport;

// A ribbon built from points (CGraphics::CreateStripBuffer), kept and drawn by its owner.
struct SStripRecord {
    std::shared_ptr<CGfxDevice> device;
    std::shared_ptr<CGfxVertexBuffer> vertexBuffer;  // none: the record draws nothing
    uint16_t stride = 0;
    uint16_t vertexCount = 0;
    uint32_t fvf = 0;
    CMatrix transform = CMatrix::Identity();
};
// A mesh with normals and one or two textures (CGraphics::CreateTexturedStripBuffer).
struct STexturedStripRecord : SStripRecord {
    int32_t textureIndex = -1;
    int32_t secondTextureIndex = -1;
};

// The frame's counters, read by the debug display: the 3D objects drawn by RenderViewport and the 2D
// objects collected by the 2D passes since the last BeginScene.
int32_t GetRenderedObjects();
int32_t GetRendered2dObjects();

// One entry of a name list: the name it was read or added under and the object, owned by the list.
template <typename T>
struct SNameListEntry {
    std::string name;
    std::unique_ptr<T> object;
};
template <typename T>
using TNameList = std::vector<SNameListEntry<T>>;

// The object of the first entry of exactly that name, or none.
template <typename T>
T* FindInNameList(const TNameList<T>& list, const std::string& name) {
    for (const SNameListEntry<T>& entry : list) {
        if (entry.name == name) return entry.object.get();
    }
    return nullptr;
}

// Takes the first entry of that name out of the list; its object goes to the caller (none when the
// name is not listed).
template <typename T>
std::unique_ptr<T> RemoveFromNameList(TNameList<T>& list, const std::string& name) {
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (entry->name != name) continue;
        std::unique_ptr<T> object = std::move(entry->object);
        list.erase(entry);
        return object;
    }
    return nullptr;
}

class CGraphics : public CFactory, public CPersistent {
public:
    // Makes the device on the window (CApplication::GetWindow(); none on the recording backend) from the
    // settings, which the probe has run on. system: the graphics system; none takes the platform's.
    CGraphics(SDL_Window* window, CGraphicsSettings& settings, std::shared_ptr<CGfxSystem> system = nullptr);
    ~CGraphics() override;
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // ---- The type factory
    // The factory operation of the .gfx lists: CreateType here; the game's graphics object replaces it.
    std::unique_ptr<CPersistent> CreateObject(CReader& reader, int32_t kind) override;
    // The engine's types by keyword. A keyword of no engine type is reported as "Unexpected" and its
    // block skipped; none is made.
    std::unique_ptr<CPersistent> CreateType(CReader& reader, int32_t kind);

    // ---- .gfx files, read through the persistent protocol; the graphics object is never written.
    void Write(CWriter&) const override {}
    // The five list blocks; any other key is reported and skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The first font of the name among the fonts, else among the bitmap fonts; none without one.
    CFont* GetFont(const std::string& name) const;
    CObjectType* GetSpriteType(const std::string& name) const;
    CObjectType* GetObjectType(const std::string& name) const;
    const TNameList<CFont>& GetFonts() const { return m_fonts; }
    const TNameList<CFont>& GetBitmapFonts() const { return m_bitmapFonts; }
    const TNameList<CObjectType>& GetSpriteTypes() const { return m_spriteTypes; }
    const TNameList<CObjectType>& GetObjectTypes() const { return m_objectTypes; }
    const TNameList<CObjectType>& GetLightTypes() const { return m_lightTypes; }

    // The types of section 0, once, after the .gfx files are read.
    void LoadCommonTypes();
    // The sprite and object types whose section is the one given (1 the front end, 2 the game).
    void LoadTypesOfSection(int32_t section);
    void UnloadTypesOfSection(int32_t section);
    // Loads a type made at run time, registers its subsets and lists it under the name.
    void AddObjectType(const std::string& name, std::unique_ptr<CObjectType> type);
    // Unloads and deletes the first object type of each name, with the subsets it registered.
    void RemoveObjectTypes(const std::vector<std::string>& names);
    // The drawable subsets of the loaded object types, each once: a type's subsets join when it loads and
    // leave when it is unloaded or removed.
    const std::vector<CMeshSubset*>& GetSubsets() const { return m_subsets; }

    // ---- The device
    CGraphicsSettings& GetSettings() { return m_settings; }
    // The screen (back-buffer) size in pixels.
    SPoint GetScreenSize() const { return SPoint{m_screenWidth, m_screenHeight}; }
    // False between a lost device and its reset.
    bool IsDeviceUsable() const { return m_deviceUsable; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    // The gamma ramp of g (1.0 linear), clamped to 0.1 .. 1.9, through the layer's window pass.
    void SetGamma(float gamma);
    // Whether the adapter samples textures of the format.
    bool IsTextureFormatSupported(EGfxFormat format) const;
    const std::shared_ptr<CGfxDevice>& GetDevice() const { return m_device; }
    const SGfxCaps& GetCaps() const { return m_caps; }
    const SGfxPresentParameters& GetPresentParameters() const { return m_presentParameters; }
    uint32_t GetAdapter() const { return m_adapter; }
    bool IsShadowSupported() const { return m_shadowSupported; }
    // The colour bits of the display format (0 for a format outside the table) and its bytes per pixel.
    int32_t GetRedBits() const { return m_redBits; }
    int32_t GetGreenBits() const { return m_greenBits; }
    int32_t GetBlueBits() const { return m_blueBits; }
    int32_t GetAlphaBits() const { return m_alphaBits; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    CTextureHandler& GetTextureHandler() { return m_textureHandler; }
    CEffectHandler& GetEffectHandler() { return m_effectHandler; }
    CGfxEffectPool* GetEffectPool() const { return m_effectPool.get(); }

    // ---- The frame
    // Resets the frame counters and opens the scene; clears as Clear does when asked.
    void BeginScene(bool clear);
    // Target and depth to opaque black, depth 1.
    void Clear();
    void ClearDepth();
    void EndScene();
    // Counts the frame; while the device is unusable presents nothing and answers Ok. A lost device
    // makes it unusable.
    EGfxResult Present();
    // The states of every fresh device: after creation and after every reset.
    void SetDefaultRenderStates();
    // The set-up of the main 2D layer: the default viewport and an orthographic screen projection.
    void SetupCamera3d();
    // The main 2D layer (root2d) with its hit list, then the queued strips.
    void Render3d(bool ownScene);
    // The top 2D layer (topRoot2d); its hits add to the main layer's.
    void Render2d(bool ownScene);
    // Walks the sibling chain from the node: world matrices, the visible nodes into the draw list and
    // the ones under the mouse point into the hit list, then each node's children.
    void CollectVisibleObjects(CGraphicalObject* first, const CMatrix& parent);
    // Draws the draw list, switching effects only when the effect or technique changes.
    void DrawObjectList();
    // Draws the scene through the viewport and keeps the frames per second.
    void RenderViewport(CViewport& viewport, C3dScene& scene, bool ownScene);
    // The scene's visible objects: those without subsets at once, the rest by texture, then the
    // transparent and the overlay queues.
    void RenderScene(CViewport& viewport, C3dScene& scene);
    void SetFogRange(float start, float end);
    void SetTextureFactorBlend(uint32_t color, bool modulate, bool textured, bool textureColourOnly);
    void ResetTextureBlend();
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    // The point the frame's hit test uses, in screen pixels.
    void SetMousePoint(float x, float y) { m_mousePoint = SFloatPoint{x, y}; }
    const std::vector<CGraphicalObject*>& GetHitList() const { return m_hitList; }
    const std::vector<CGraphicalObject*>& GetDrawList() const { return m_drawList; }
    std::vector<SStripRecord*>& GetQueuedStrips() { return m_queuedStrips; }
    C2dObject& GetRoot2d() { return m_root2d; }
    C2dObject& GetTopRoot2d() { return m_topRoot2d; }
    CViewport& GetDefaultViewport() { return *m_defaultViewport; }
    CViewport* GetCurrentViewport() const { return m_currentViewport; }
    float GetFogStart() const { return m_fogStart; }
    float GetFogEnd() const { return m_fogEnd; }
    // The millisecond clock of the frames per second (SDL's ticks unless a test sets one).
    void SetMillisecondClock(std::function<uint32_t()> clock);

    // ---- Strip buffers (graphicsstrip.cpp)
    // A ribbon: positions with texture coordinates and/or colours, normals (1, 1, 1), in a managed
    // buffer. Empty positions, a list shorter than the positions, or neither list make no buffer: the
    // record draws nothing (logged).
    SStripRecord CreateStripBuffer(const std::vector<SGfxVector3>& positions, const std::vector<SGfxVector2>& coordinates,
                                   const std::vector<uint32_t>& colors, const CMatrix& transform);
    // A mesh with normals and one or two textures (already loaded), or one colour.
    STexturedStripRecord CreateTexturedStripBuffer(const std::vector<SGfxVector3>& positions,
                                                   const std::vector<SGfxVector3>& normals, const CMatrix& transform,
                                                   uint32_t color, const std::string& firstTexture,
                                                   const std::string& secondTexture,
                                                   const std::vector<std::vector<float>>& coordinates);

    // ---- Objects, layers and hit tests (graphicsobjects.cpp)
    // Objects made here belong to the graphics object until they are destroyed through it; the rest
    // are deleted with it.
    // A 2D object of the sprite type named (exact name) for the screen, with the text built when there
    // is one, attached to the top root when onTop, else to the parent, else to the main root. None (the
    // name logged) when no sprite type has the name.
    C2dVisibleObject* Create2dObject(const std::string& typeName, CGraphicalObject* parent, bool onTop,
                                     const std::string& text);
    // A text object of the sprite type named, attached to the parent (else the main root), its text built
    // with the font, background, size, border, alignment and cornered flag. Without a sprite type of
    // the name a text sprite type of default size 120 x 200 is made and listed under it.
    C2dVisibleObject* CreateTextObject(const std::string& typeName, const std::string& text, const std::string& fontName,
                                       const std::string& backgroundName, int32_t width, int32_t height,
                                       int32_t borderX, int32_t borderY, CGraphicalObject* parent, int32_t alignment,
                                       bool cornered);
    // A text sprite showing the text in the font with the format, attached to the parent (else the main
    // root). A plain sprite type lends its texture file and frames to a text sprite type made once for
    // its name; a text sprite type serves as it is. None (the name logged) when no sprite type has the
    // name.
    C2dVisibleObject* CreateTextSprite(const std::string& typeName, const std::string& text, CFont* font,
                                       int32_t format, CGraphicalObject* parent);
    // A screen-sized line object (gui/lineobject.h) on the main 2D layer with a line drawer of the device,
    // registered for the lost device; hidden until its owner shows it. None (logged) when the device
    // makes no line drawer.
    CLineObject* CreateLineObject();
    // Hidden at once and unregistered; deleted now, or when defer is set at the next GetHitList (so
    // that a widget can destroy its picture from its own input handler).
    void Destroy2dObject(CGraphicalObject* object, bool defer);
    void AttachToRoot(CGraphicalObject* object);
    void AttachToTopRoot(CGraphicalObject* object);
    // Moves the object under the parent (the main root when none).
    void Reparent2dObject(CGraphicalObject* object, CGraphicalObject* parent);
    // Puts the object into the sibling chain of the layer: before the parent's next sibling's place as
    // the layers are laid out (the second child of a last container, before a first child as the new
    // first child, as the last child when there is no node to go before).
    void Reparent2dObjectToLayer(CGraphicalObject* object, CGraphicalObject* parent);
    // A 3D object of the object type named, added to the container; none (logged) without the type.
    C3dObject* CreateObjectOfType(const std::string& typeName, C3dScene& container);
    // Hides the object, takes it out of the container and the 3D hit list, and deletes it.
    void Destroy3dObject(C3dObject* object, C3dScene& container);
    // A viewport with CViewport's construction values; its camera shown, so that it picks.
    CViewport* CreateViewport(uint32_t position, uint32_t size, const SGfxVector3* eye, const SGfxVector3* target,
                              const SGfxVector3* up, bool orthographic, float fieldOfViewOrWidth, float aspectOrHeight,
                              float nearPlane, float farPlane, bool flag);
    void DestroyViewport(CViewport* viewport);
    const CList<CViewport*>& GetViewports() const { return m_viewports; }
    // A new light of the light type named, kept in the light list; none (logged) without the type.
    CLight* CreateLight(const std::string& typeName);
    // The same, also added to the scene.
    CLight* CreateLightInScene(const std::string& typeName, C3dScene& scene);
    const CList<CLight*>& GetLights() const { return m_lights; }

    void AddCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer);
    // The first equal entry; nothing when there is none. Only marked while the list is walked.
    void RemoveCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer);
    void Add3dCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer);
    void Remove3dCollisionObserver(CGraphicalObject* object, TCollisionObserver* observer);
    void Clear2dCollisionObservers();
    void Clear3dCollisionObservers();
    // Every entry of the observer leaves the three lists (its owner is going).
    void ForgetCollisionObserver(const TCollisionObserver* observer);
    // Custom hit-test entries: observers that answer HitTest for a point themselves.
    void AddCustomHitTest(TCollisionObserver* observer);
    void RemoveCustomHitTest(TCollisionObserver* observer);
    // What lies under the point: the nearest 3D pick of each viewport containing it, then the custom
    // entries that answer for the point, then the observers of the 2D objects the last frame found
    // under the mouse, topmost first. Empty while there is no viewport. Every entry's observer is told
    // OnMouseOver, the last first. Deletes the deferred objects first.
    const CList<SCollisionEntry>& GetHitList(float x, float y);
    // The object's own hit test along the picking ray of the point through the viewport's camera.
    float HitTestInViewport(CGraphicalObject& object, SFloatPoint point, CViewport& viewport);
    // Plays the object's animation from now and shows it; UpdateTimedObjects destroys it once it has
    // finished (its spare flag set).
    void AddTimedObject(C3dObject* object, C3dScene& container);
    void UpdateTimedObjects();
    // The clock of the timed objects (the platform object's unless a test sets one).
    void SetClock(std::unique_ptr<CClock> clock);

    // ---- Lost device and reset (graphicsreset.cpp)
    void AddLostDeviceInterface(CLostDeviceInterface* object) { m_lostDeviceInterfaces.push_back(object); }
    // Its first occurrence; nothing when it is not registered.
    void RemoveLostDeviceInterface(CLostDeviceInterface* object);
    // Once a frame before drawing: true when the frame is to be drawn. A new loss waits a second; a
    // device that can be reset is reset with everything released and made again, and that frame
    // draws nothing.
    bool CheckDevice();
    // Resets the device for the display mode: full screen at the size and refresh rate, or windowed
    // at the back-buffer size it has.
    void ChangeDisplayMode(SPoint size, int32_t refreshRate, bool fullScreen);
    bool WasDeviceReset() const { return m_deviceWasReset; }
    void SetDeviceWasReset(bool reset) { m_deviceWasReset = reset; }
    // The wait on a new loss (SDL_Delay unless a test sets one).
    void SetSleep(std::function<void(uint32_t)> sleep);

private:
    // Reads a list block into the list: each entry a type made by keyword.
    template <typename T>
    void ReadList(CReader& reader, TNameList<T>& list);
    // The construction's steps.
    void FillPresentParameters();
    uint32_t ChooseMultisampling();
    void LogCreation();
    void CreateDevice();
    void TakeDisplayFormat();
    void CheckShadows();
    void PresentBlackFrame();
    // The set-up of a 2D layer: no blending, lighting or depth test (nor depth writes on the main
    // layer), point sampling, no texture, the default viewport and an orthographic screen projection.
    void SetupScreenLayer(bool mainLayer);
    // The first part of the reset: every default-pool resource released, each once.
    void ReleaseDeviceResources();
    // The last part of the reset: the same taken and made again after a successful reset.
    void RestoreDeviceResources();
    // Lets the type append its subsets to the list, those not there yet, and remembers them as its own.
    void RegisterSubsets(CObjectType& type);
    // Takes the subsets the type registered out of the list.
    void UnregisterSubsets(const CObjectType& type);
    // Deletes the 2D objects, viewports and lights that are left (the destructor).
    void DeleteObjects();
    // Shows the user that no device could be made and throws.
    [[noreturn]] void FailWithoutDevice();

    SDL_Window* m_window;
    std::shared_ptr<CGfxSurface> m_backBuffer;
    std::shared_ptr<CGfxSurface> m_depthStencil;
    std::shared_ptr<CGfxSystem> m_system;
    std::shared_ptr<CGfxDevice> m_device;
    uint32_t m_adapter = 0;
    int32_t m_redBits = 0;
    int32_t m_greenBits = 0;
    int32_t m_blueBits = 0;
    int32_t m_alphaBits = 0;
    int32_t m_bytesPerPixel = 0;
    TNameList<CFont> m_fonts;
    TNameList<CFont> m_bitmapFonts;
    TNameList<CObjectType> m_spriteTypes;
    // The text sprite types made for plain sprite types, under the sprite type's name.
    TNameList<CObjectType> m_textSpriteTypes;
    TNameList<CObjectType> m_lightTypes;
    CTextureHandler m_textureHandler;
    SGfxCaps m_caps;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    bool m_fullScreen = false;
    std::unique_ptr<CGfxEffectPool> m_effectPool;
    CGraphicsSettings& m_settings;
    bool m_shadowSupported = false;
    uint32_t m_frameCount = 0;
    bool m_deviceUsable = true;
    SGfxPresentParameters m_presentParameters;
    TNameList<CObjectType> m_objectTypes;
    CEffectHandler m_effectHandler;
    std::vector<CMeshSubset*> m_subsets;
    std::map<const CObjectType*, std::vector<CMeshSubset*>> m_subsetsOfType;
    std::unique_ptr<CClock> m_clock;
    SPoint m_desktopSize;
    C2dObject m_root2d;
    C2dObject m_topRoot2d;
    std::unique_ptr<CViewport> m_defaultViewport;
    CViewport* m_currentViewport = nullptr;
    std::vector<CGraphicalObject*> m_drawList;
    std::vector<CGraphicalObject*> m_hitList;
    SFloatPoint m_mousePoint;
    std::vector<SStripRecord*> m_queuedStrips;
    float m_fogStart = 0.0f;
    float m_fogEnd = 0.0f;
    float m_framesPerSecond = 0.0f;
    uint32_t m_fpsFrames = 0;
    uint32_t m_fpsTime = 0;
    std::function<uint32_t()> m_milliseconds;
    std::vector<CLostDeviceInterface*> m_lostDeviceInterfaces;
    bool m_deviceWasReset = false;
    // Whether the resources of the last release are still given back (a failed reset).
    bool m_resourcesReleased = false;
    std::function<void(uint32_t)> m_sleep;
    // Objects, layers and hit tests.
    struct STimedObject {
        C3dObject* object;
        C3dScene* container;
        double start;
    };
    CList<CGraphicalObject*> m_objects2d;
    CList<CGraphicalObject*> m_deferredDeletes;
    CList<CViewport*> m_viewports;
    CList<CLight*> m_lights;
    CList<SCollisionEntry> m_collisionObservers2d;
    CList<SCollisionEntry> m_collisionObservers3d;
    CList<TCollisionObserver*> m_customHitTests;
    CList<SCollisionEntry> m_hitResults;
    CList<STimedObject> m_timedObjects;
};

// The graphics object while it exists, else none.
CGraphics* GetGraphics();
