// A 3D view: C3dScene holds a screen's 3D objects under its root, the objects found visible this
// frame and up to eight lights; CViewport is a rectangle of the back buffer with its camera and the six
// planes of the camera's frustum; CCamera keeps an eye, a target and an up vector and builds the
// left-handed look-at view and a perspective or orthographic projection.
//
// A scene keeps its objects in the order they were added (each once), so every walk over them, and
// the drawing of MakeAllVisible's list, is the same on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "gfx/gfxtypes.h"
#include "graphics/graphicalobject.h"

class CGfxDevice;
class CLight;

class CCamera : public C3dObject {
public:
    // fieldOfView and aspect: the vertical angle in radians and width / height (perspective), or the
    // view's width and height (orthographic). The eye starts at (5, 0, 5) looking at the origin, up y.
    CCamera(bool orthographic, float fieldOfView, float aspect, float nearPlane, float farPlane);

    // eye and target := the bases moved by the vector.
    void Translate(const SGfxVector3* vector) override;
    virtual const CMatrix* GetViewMatrix() const { return &m_view; }
    virtual const CMatrix* GetProjectionMatrix() const { return &m_projection; }
    // Orthographic: width × height between 40 and -40; perspective: from the stored field of view,
    // aspect and planes.
    virtual void SetProjectionMode(bool orthographic, float width, float height);
    virtual void SetEye(const SGfxVector3* eye);
    virtual void SetTarget(const SGfxVector3* target);
    virtual void SetUp(const SGfxVector3* up);
    // Stores the aspect; the projection waits for SetProjectionMode.
    virtual void SetAspect(float aspect);
    // The eye on the line from the base target (t = 0) to the base eye (t = 1).
    virtual void Zoom(float t);
    // The target turned by pitch about x, then yaw about y, around the eye; angles[0] yaw, angles[1] pitch.
    virtual void Look(const float* angles);

    // The view from the eye and target moved by the camera's world matrix.
    void UpdateView();
    // The whole state of the other camera.
    void CopyFrom(const CCamera& other);

    const SGfxVector3& GetEye() const { return m_eye; }
    const SGfxVector3& GetTarget() const { return m_target; }
    const SGfxVector3& GetUp() const { return m_up; }
    bool IsOrthographic() const { return m_orthographic; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetAspect() const { return m_aspect; }

private:
    void BuildProjection();

    SGfxVector3 m_eye;
    SGfxVector3 m_target;
    SGfxVector3 m_up{0.0f, 1.0f, 0.0f};
    SGfxVector3 m_baseEye{5.0f, 0.0f, 5.0f};
    SGfxVector3 m_baseTarget{0.0f, 0.0f, 0.0f};
    float m_fieldOfView;
    float m_aspect;
    float m_nearPlane;
    float m_farPlane;
    bool m_orthographic;
    CMatrix m_projection = CMatrix::Identity();
    CMatrix m_view = CMatrix::Identity();
};

class CViewport {
public:
    // position and size packed (x or width low, y or height high); eye, target and up for the camera.
    CViewport(uint32_t position, uint32_t size, const SGfxVector3* eye, const SGfxVector3* target,
              const SGfxVector3* up, bool orthographic, float fieldOfViewOrWidth, float aspectOrHeight,
              float nearPlane, float farPlane, bool flag);
    // The whole width × height with a π/4 perspective camera, aspect 1, between 0.1 and 1000.
    CViewport(uint32_t width, uint32_t height);

    SGfxViewport& GetD3DViewport(SGfxViewport& out) const;
    void SetCamera(const CCamera& camera) { m_camera.CopyFrom(camera); }
    bool IsOrthographic() const { return m_orthographic; }
    // The planes of the camera's frustum in world space; called whenever the camera moves.
    void UpdateFrustum();
    // False as soon as the sphere lies more than its radius outside one plane.
    bool IsSphereInFrustum(const SGfxVector3& centre, float radius) const;
    void AddObject(CGraphicalObject* object) { m_objects.push_back(object); }

    CCamera& GetCamera() { return m_camera; }
    const CCamera& GetCamera() const { return m_camera; }
    const std::array<SGfxPlane, 6>& GetPlanes() const { return m_planes; }
    const std::vector<CGraphicalObject*>& GetObjects() const { return m_objects; }
    bool GetFlag() const { return m_flag; }

private:
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    float m_minZ = 0.0f;
    float m_maxZ = 1.0f;
    bool m_flag = true;
    CCamera m_camera;
    bool m_orthographic = false;
    std::vector<CGraphicalObject*> m_objects;
    std::array<SGfxPlane, 6> m_planes{};  // near, far, left, right, top, bottom
};

class C3dScene {
public:
    C3dScene();
    // Detaches and destroys every object; the lights are not destroyed.
    virtual ~C3dScene();
    C3dScene(const C3dScene&) = delete;
    C3dScene& operator=(const C3dScene&) = delete;

    // Detaches and destroys every object, then forgets them.
    virtual void DestroyAll();
    // Forgets every object without touching it.
    virtual void RemoveAll();
    // Recomputes the world matrices of the whole tree from the root down.
    virtual void Update();
    // Hangs the object under the root; the scene owns it and becomes its layer (the draw queue its owner
    // puts it into). Its user value is left as it is (a 32-bit value cannot name the scene).
    virtual void AddObject(CGraphicalObject* object);
    // Detaches it and forgets it (also when it is not in the scene); not destroyed. An object whose layer
    // this scene was has none after.
    virtual void RemoveObject(CGraphicalObject* object);
    // In the order they were added.
    virtual const std::vector<CGraphicalObject*>& GetObjects() const { return m_objects; }
    virtual void ClearVisible() { m_visibleObjects.clear(); }
    virtual void AddVisible(CGraphicalObject* object) { m_visibleObjects.push_back(object); }
    virtual const std::deque<CGraphicalObject*>& GetVisible() const { return m_visibleObjects; }
    // Sets and enables the switched-on lights from index 0, disables the rest up to 7; their count.
    virtual int32_t SetupLights(CGfxDevice& device);
    virtual void AddLight(CLight* light) { m_lights.push_back(light); }
    virtual void ClearLights() { m_lights.clear(); }
    virtual void SetDirty() { m_dirty = true; }

    void SetGuiScene(bool guiScene) { m_guiScene = guiScene; }
    bool IsGuiScene() const { return m_guiScene; }
    // Every object visible, in the order they were added, without culling.
    void MakeAllVisible();
    bool IsDirty() const { return m_dirty; }
    C3dObject& GetRoot() { return m_root; }
    const std::vector<CLight*>& GetLights() const { return m_lights; }

private:
    std::vector<CGraphicalObject*> m_objects;
    std::deque<CGraphicalObject*> m_visibleObjects;
    C3dObject m_root;
    std::vector<CLight*> m_lights;
    bool m_dirty = true;
    CMatrix m_savedRootMatrix = CMatrix::Identity();
    bool m_guiScene = false;
};
