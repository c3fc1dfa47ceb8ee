// The bases of everything the engine draws. CGraphicalObject is a node of a tree (parent, first child,
// next sibling) with a colour, a visibility switch and a local and a world matrix; C2dObject places
// interface images in screen pixels, C2dVisibleObject draws through a sprite-like type, C3dObject adds
// the scale, rotations and placement of scene objects, and C3dVisibleObject hands drawing, picking,
// bounds and visibility to its 3D type.
//
// The tree: a first child's previous is its parent, every later child's previous is the sibling before
// it; a parent reaches only its first child. A parent never owns its children: destroying it leaves
// them as roots. Every operation has a neutral default and derived classes replace what they need.
//
// 2D placement: pixel positions count from the screen's top-left corner, y down; the 2D world is
// centred on the screen with y up and z = -1, and an object's translation is its bottom-left corner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/point.h"
#include "graphics/matrix4.h"
#include "persist/color.h"

class C2dObjectType;
class C3dObjectType;
class C3dScene;
class CFont;
class CGfxDevice;
class CGraphics;
class CMeshSubset;
class CObjectType;
class CTextBlock;
class CViewport;
class CGfxEffect;

// A width and a height in pixels.
struct SSize16 {
    int16_t width = 0;
    int16_t height = 0;
    bool operator==(const SSize16&) const = default;
};

// Truncated toward zero and kept as a 16-bit value, as pixel coordinates are: values past the range
// (and NaN, below it) are held at its ends.
int16_t ToPixel(float value);

struct SFloatPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const SFloatPoint&) const = default;
};

// A packed 32-bit size or position: x (or width) in the low 16 bits, y (or height) in the high ones.
inline constexpr uint32_t PackPoint(int32_t x, int32_t y) {
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}
inline constexpr int16_t PackedX(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
inline constexpr int16_t PackedY(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }

class CGraphicalObject {
public:
    CGraphicalObject();
    CGraphicalObject(const CGraphicalObject&) = delete;
    CGraphicalObject& operator=(const CGraphicalObject&) = delete;

    virtual const std::string& GetClickSound() const;
    virtual void SetAlpha(float) {}
    virtual void SetTransparencyCheck(bool) {}
    virtual SPoint GetPosition() const { return SPoint{}; }
    virtual void SetAbsolutePosition(SPoint) {}
    virtual void PrepareDraw() {}
    virtual std::string GetTechniqueOverride() const { return {}; }
    virtual bool HasTechniqueOverride() const { return false; }
    virtual void BeforeDraw() {}
    virtual ~CGraphicalObject();
    virtual void Draw(CGraphics&, CGfxDevice&, const CMatrix&, float, uint16_t, int32_t) {}
    virtual void DrawWhole(CGraphics&, int32_t) {}
    virtual const std::vector<CMeshSubset*>* GetSubsets() const { return nullptr; }
    virtual void Show() { m_visible = true; }
    virtual void Hide() { m_visible = false; }
    virtual bool IsVisible() const { return m_visible; }
    virtual void SetUserValue(int32_t value) { m_userValue = value; }
    virtual int32_t GetUserValue() const { return m_userValue; }
    virtual void SetIndex(int32_t index) { m_index = index; }
    virtual int32_t GetIndex() const { return m_index; }
    // Cursor (x, y), view matrix, a ray direction in view space, a pointer handed through, orthographic.
    virtual float HitTest(float, float, const CMatrix&, SGfxVector3, SGfxVector3*, bool) { return -1.0f; }
    virtual void SetAnimationValue(float) {}
    virtual float GetAnimationValue() const { return 0.0f; }
    virtual void SetState(uint16_t) {}
    virtual void SetFrame(int16_t frame) { m_frame = frame; }
    virtual int16_t GetFrame() const { return m_frame; }
    // A second frame value kept beside the frame shown (-1 when the object is made).
    virtual void SetSecondFrame(int16_t frame) { m_secondFrame = frame; }
    virtual int16_t GetSecondFrame() const { return m_secondFrame; }
    virtual uint16_t GetState() const { return 0; }
    virtual void Animate() {}
    // Appends this object as the last child of the target.
    virtual bool AttachTo(CGraphicalObject* target);
    // Takes this object out of its tree; its own children stay with it.
    virtual bool Detach();
    virtual void SetPrevious(CGraphicalObject* object) { m_previous = object; }
    virtual void SetFirstChild(CGraphicalObject* object) { m_firstChild = object; }
    virtual void SetNext(CGraphicalObject* object) { m_next = object; }
    virtual void ClearNext() { m_next = nullptr; }
    virtual void Translate(const SGfxVector3*) {}
    virtual void SetDepth(float) {}
    virtual void Rotate(float, float, float) {}
    virtual void SetRotationX(float) {}
    virtual void SetRotationY(float) {}
    virtual void SetRotationZ(float) {}
    virtual void SetScale(float) {}
    virtual float GetScale() const { return 1.0f; }
    virtual void SetLocalMatrix(const CMatrix*) {}
    virtual void SetTransform(float, float, float, const SGfxVector3*) {}
    virtual void Transform(const CMatrix*) {}
    // world := local x the world of the parent, then the whole subtree; nothing for a root.
    virtual void UpdateWorldMatrix();
    virtual void SetSecondaryValue(float) {}
    virtual float GetSecondaryValue() const { return 0.0f; }
    virtual void AddTime(float) {}
    virtual int32_t GetValue() const { return 0; }
    virtual bool SetName(const std::string&) { return false; }
    virtual const std::string& GetName() const;
    virtual void SetPosition(SPoint) {}
    virtual void Move(SPoint) {}
    virtual SFloatPoint GetAbsolutePosition() const { return SFloatPoint{}; }
    virtual SSize16 GetSize() const { return SSize16{}; }
    virtual void SetCropRightBottom(int32_t, int32_t) {}
    virtual void SetCropLeftTop(int32_t, int32_t) {}
    // The text blocks of a text box's type, copied for the object; the bases keep none of them.
    virtual void SetTextBlocks(CGraphics& graphics, std::vector<CTextBlock> blocks);
    virtual void SetTextWithFont(CGraphics&, const std::string&, CFont*, int32_t) {}
    virtual void BuildText(CGraphics&, const std::string&, const std::string&, const std::string&, int32_t, int32_t,
                           int32_t, int32_t, int32_t, bool) {}
    // Text, font name, background name, requested width and height, border x and y, alignment, cornered.
    virtual void SetText(const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t,
                         int32_t, int32_t, bool) {}
    virtual void ApplySettings() {}
    virtual void SetSize(int32_t) {}
    virtual void PlayAnimation(int32_t) {}
    virtual void SetValue(int32_t) {}
    // Copies the colour; transparent when its alpha is below 1.0.
    virtual void SetColor(const CColor* color, bool flag);
    virtual const CColor* GetColor() const { return &m_color; }
    virtual bool GetColorFlag() const { return m_colorFlag; }
    virtual SGfxVector4 GetBoxMax() const { return SGfxVector4{}; }
    virtual SGfxVector4 GetBoxMin() const { return SGfxVector4{}; }
    virtual bool SetAnimation(const std::string&, int32_t) { return false; }
    virtual bool IsTransparent() const { return false; }
    virtual void SetTransparent(bool) {}
    virtual void SetAlwaysTransparent() {}
    virtual void SetOverlay(bool) {}
    virtual bool IsOverlay() const { return false; }
    virtual bool IsDrawable() const { return m_visible && m_active; }
    virtual bool IsInView(const CViewport&) const { return m_active; }
    virtual void SetActive(bool active) { m_active = active; }
    virtual CMatrix GetTextureTransform(int32_t) const { return CMatrix::Identity(); }
    virtual void SetDataIndex(int32_t) {}
    virtual int32_t GetDataIndex() const { return -1; }

    // The object's effect, else its type's; none without either.
    CGfxEffect* GetEffect() const;
    // The object's technique, else its type's; empty without either.
    std::string GetTechniqueName() const;
    void SetEffect(CGfxEffect* effect) { m_effect = effect; }
    void SetTechnique(const std::string& technique) { m_technique = technique; }
    CObjectType* GetObjectType() const { return m_type; }
    void SetObjectType(CObjectType* type) { m_type = type; }
    bool IsAlwaysHit() const { return m_alwaysHit; }
    void SetAlwaysHit(bool alwaysHit) { m_alwaysHit = alwaysHit; }
    bool IsActive() const { return m_active; }
    bool IsSpare() const { return m_spare; }
    void SetSpare(bool spare) { m_spare = spare; }
    const CMatrix& GetLocal() const { return m_local; }
    const CMatrix& GetWorld() const { return m_world; }
    void SetWorld(const CMatrix& world) { m_world = world; }
    CGraphicalObject* GetPrevious() const { return m_previous; }
    CGraphicalObject* GetFirstChild() const { return m_firstChild; }
    CGraphicalObject* GetNext() const { return m_next; }

    // Graphical objects alive now.
    static int32_t GetLiveCount();

protected:
    CGfxEffect* m_effect = nullptr;
    std::string m_technique;
    CObjectType* m_type = nullptr;
    bool m_alwaysHit = false;
    bool m_visible = false;
    int32_t m_value = 0;
    CColor m_color;
    bool m_colorFlag = true;
    bool m_active = true;
    int16_t m_frame = -1;
    int16_t m_secondFrame = -1;
    bool m_spare = false;
    CMatrix m_local = CMatrix::Identity();
    CMatrix m_world = CMatrix::Identity();
    CGraphicalObject* m_previous = nullptr;
    CGraphicalObject* m_firstChild = nullptr;
    CGraphicalObject* m_next = nullptr;
    int32_t m_userValue = 0;
    int32_t m_index = -1;
};

class C2dObject : public CGraphicalObject {
public:
    // screenSize: the width in the low 16 bits, the height in the high ones.
    explicit C2dObject(uint32_t screenSize);

    SPoint GetPosition() const override;
    void SetAbsolutePosition(SPoint point) override;
    // 1.0 when (x, y) lies in the hit rectangle at the world translation, ends included; else 0.0.
    float HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) override;
    void SetDepth(float depth) override { m_depth = depth; }
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    bool SetName(const std::string& name) override {
        m_name = name;
        return true;
    }
    const std::string& GetName() const override { return m_name; }
    void SetPosition(SPoint point) override;
    void Move(SPoint delta) override;
    SFloatPoint GetAbsolutePosition() const override;
    // The pixel position of the world translation for an object of the packed size's height.
    virtual SFloatPoint ToScreen(uint32_t size) const;
    // The country a shield sprite shows, by its index in the country database; other 2D objects show
    // none and answer -1.
    virtual void SetCountryIndex(int32_t) {}
    virtual int32_t GetCountryIndex() const { return -1; }

    void SetHitSize(int16_t width, int16_t height) {
        m_hitWidth = width;
        m_hitHeight = height;
    }
    float GetDepth() const { return m_depth; }
    int32_t GetScreenWidth() const { return m_screenWidth; }
    int32_t GetScreenHeight() const { return m_screenHeight; }

protected:
    // The translation row of an object of this size at the pixel position.
    CMatrix PlacedAt(SPoint point) const;

    float m_depth = 0.0f;
    float m_scale = 1.0f;
    float m_positionX = 0.0f;
    float m_positionY = 0.0f;
    uint16_t m_screenWidth;
    uint16_t m_screenHeight;
    std::string m_name;
    int16_t m_hitWidth = 0;
    int16_t m_hitHeight = 0;
};

// The base of visible 2D objects that draw through a type (sprites, text sprites).
class C2dVisibleObject : public C2dObject {
public:
    using C2dObject::C2dObject;
    // 0.0 without a type; else 1.0 when the type's frame at the object's pixel position holds the point
    // and the type shows no transparent texel there (in the object's state).
    float HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) override;
    void SetSecondaryValue(float value) override { m_secondaryValue = value; }
    float GetSecondaryValue() const override { return m_secondaryValue; }
    // The type's texture size; (0, 0) without a type.
    SSize16 GetSize() const override;
    virtual C2dObjectType* GetType() const = 0;

    const std::string& GetLabel() const { return m_label; }
    void SetLabel(const std::string& label) { m_label = label; }

protected:
    float m_secondaryValue = 0.0f;
    std::string m_label;
};

class C3dObject : public CGraphicalObject {
public:
    C3dObject() = default;

    void Translate(const SGfxVector3* vector) override;
    void Rotate(float ax, float ay, float az) override;
    void SetRotationX(float angle) override;
    void SetRotationY(float angle) override;
    void SetRotationZ(float angle) override;
    // The first three rows carry the scale: scaled by scale / the former scale.
    void SetScale(float scale) override;
    float GetScale() const override { return m_scale; }
    void SetLocalMatrix(const CMatrix* matrix) override { m_local = *matrix; }
    void SetTransform(float ax, float ay, float az, const SGfxVector3* vector) override;
    void Transform(const CMatrix* matrix) override;
    int32_t GetValue() const override { return m_value; }
    // The translation row of local := (x, y, z, 1).
    virtual SGfxVector3 SetPosition3d(const SGfxVector3& vector);
    // A value of the object's owner that says what it is (how a drawing pass treats it); 0 at first.
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetKind() const { return m_kind; }
    // The scene whose draw queue takes the object: the one it was added to (C3dScene::AddObject).
    void SetLayer(C3dScene* layer) { m_layer = layer; }
    C3dScene* GetLayer() const { return m_layer; }

protected:
    // local := the rotation, with the former translation row put back.
    void SetRotationKeepingTranslation(const SGfxMatrix& rotation);

    float m_scale = 1.0f;
    int32_t m_kind = 0;
    C3dScene* m_layer = nullptr;
};

class C3dVisibleObject : public C3dObject {
public:
    explicit C3dVisibleObject(C3dObjectType* type);

    void Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation, uint16_t state,
              int32_t value) override;
    void DrawWhole(CGraphics& graphics, int32_t value) override;
    const std::vector<CMeshSubset*>* GetSubsets() const override;
    // The type's ray test: perspective from the eye, orthographic from the cursor's point.
    float HitTest(float x, float y, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                  bool orthographic) override;
    bool SetName(const std::string& name) override {
        m_name = name;
        return true;
    }
    const std::string& GetName() const override { return m_name; }
    // Stores the value and hands it to every subset of the type.
    void SetValue(int32_t value) override;
    SGfxVector4 GetBoxMax() const override;
    SGfxVector4 GetBoxMin() const override;
    bool IsTransparent() const override { return m_transparent; }
    void SetTransparent(bool transparent) override { m_transparent = transparent; }
    void SetOverlay(bool overlay) override { m_overlay = overlay; }
    bool IsOverlay() const override { return m_overlay; }
    bool IsInView(const CViewport& viewport) const override;
    virtual CGraphicalObject* GetAttachedMesh() const { return nullptr; }

    C3dObjectType* Get3dType() const { return m_objectType; }
    const std::string& GetName2() const { return m_name2; }
    void SetName2(const std::string& name) { m_name2 = name; }

protected:
    C3dObjectType* m_objectType;
    std::string m_name;
    std::string m_name2;
    bool m_transparent = false;
    bool m_overlay = false;
};
