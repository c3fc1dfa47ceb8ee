// The graphical object bases: the tree, 2D placement and hit test, 3D transforms, colour and picking.
#include "graphics/graphicalobject.h"

#include <algorithm>
#include <cmath>

#include "graphics/meshsubset.h"
#include "graphics/objecttype.h"
#include "graphics/spritetype.h"
#include "gui/textblock.h"

namespace {
int32_t g_liveObjects = 0;

// The getters below return references, so the string has to outlive the call.
const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}
}  // namespace

int16_t ToPixel(float value) {
    // The negated comparison also catches NaN, which gives -32768. Values outside the range are
    // clamped because casting them would be undefined; 40000 gives 32767, and -3.7 is cut to -3.
    if (!(value > -32768.0f)) return -32768;
    if (!(value < 32767.0f)) return 32767;
    return static_cast<int16_t>(value);
}

// ---- CGraphicalObject

CGraphicalObject::CGraphicalObject() { ++g_liveObjects; }

CGraphicalObject::~CGraphicalObject() {
    --g_liveObjects;
    // Joins the neighbours around this node while its links are still valid. Detach leaves
    // m_firstChild alone, so the children are let go separately below.
    CGraphicalObject::Detach();
    // The children become roots; they stay linked to each other.
    if (m_firstChild != nullptr) m_firstChild->SetPrevious(nullptr);
}

int32_t CGraphicalObject::GetLiveCount() { return g_liveObjects; }

const std::string& CGraphicalObject::GetClickSound() const { return EmptyString(); }
const std::string& CGraphicalObject::GetName() const { return EmptyString(); }

// m_previous has two meanings: for a first child it is the parent, for a later one the sibling
// before it. The object goes to the end of the target's list, so children stay in the order they
// were attached. The target must not be null.
bool CGraphicalObject::AttachTo(CGraphicalObject* target) {
    // Attached twice it would link to itself: an object already in a tree leaves it first.
    if (m_previous != nullptr) Detach();
    if (target->m_firstChild == nullptr) {
        m_previous = target;
        target->SetFirstChild(this);
        return true;
    }
    CGraphicalObject* last = target->m_firstChild;
    while (last->m_next != nullptr && last->m_next != last) last = last->m_next;
    last->SetNext(this);
    m_previous = last;
    return true;
}

bool CGraphicalObject::Detach() {
    if (m_previous != nullptr) {
        // If the node before links here through m_next it is a sibling, otherwise it is the
        // parent. With children A and B under P, detaching A makes B the first child, with P as
        // its m_previous. The object's own children stay with it.
        if (m_previous->m_next == this) m_previous->SetNext(m_next);
        else m_previous->SetFirstChild(m_next);
    }
    if (m_next != nullptr) m_next->SetPrevious(m_previous);
    m_next = nullptr;
    m_previous = nullptr;
    return true;
}

void CGraphicalObject::UpdateWorldMatrix() {
    // The parent is the first node back whose first child links back to it.
    CGraphicalObject* parent = m_previous;
    while (parent != nullptr && !(parent->m_firstChild != nullptr && parent->m_firstChild->m_previous == parent)) {
        parent = parent->m_previous;
    }
    // Without a parent, neither this world matrix nor those of the children are recomputed.
    if (parent == nullptr) return;
    // The local matrix comes first and the parent's second, as vectors are rows and the
    // translation sits in row 3. This must be done before the walk below, which multiplies the
    // children by this result.
    m_local.Multiply(m_world, parent->m_world);
    struct SWalk {
        static void Children(const CGraphicalObject& node) {
            for (CGraphicalObject* child = node.m_firstChild; child != nullptr; child = child->m_next) {
                child->m_local.Multiply(child->m_world, node.m_world);
                Children(*child);
            }
        }
    };
    SWalk::Children(*this);
}

void CGraphicalObject::SetColor(const CColor* color, bool flag) {
    m_colorFlag = flag;
    m_color = *color;
    // Alpha decides the transparent state on each call: 0.5 turns it on, 1.0 turns it off again.
    SetTransparent(color->GetA() < 1.0f);
}

CGfxEffect* CGraphicalObject::GetEffect() const {
    // An effect set on the object goes before the type's. The caller gets a plain pointer and no
    // share in the ownership.
    if (m_effect != nullptr) return m_effect;
    return m_type != nullptr ? m_type->GetEffect().get() : nullptr;
}

std::string CGraphicalObject::GetTechniqueName() const {
    if (!m_technique.empty()) return m_technique;
    return m_type != nullptr ? m_type->GetTechniqueName() : std::string();
}

void CGraphicalObject::SetTextBlocks(CGraphics&, std::vector<CTextBlock>) {}

// ---- C2dObject

C2dObject::C2dObject(uint32_t screenSize)
    : m_screenWidth(static_cast<uint16_t>(screenSize & 0xFFFF)), m_screenHeight(static_cast<uint16_t>(screenSize >> 16)) {}

// Turns a top-left corner in pixels, y down, into the translation of the lower-left corner, with
// the origin at the screen's centre and y up. On an 800 by 600 screen an object of 100 by 50 at
// (10, 20) gets x = 10 - 400 = -390 and y = 300 - 50 - 20 = 230.
CMatrix C2dObject::PlacedAt(SPoint point) const {
    const SSize16 size = GetSize();
    return CMatrix::Translation(static_cast<float>(point.x) - m_screenWidth * 0.5f,
                       m_screenHeight * 0.5f - static_cast<float>(size.height) - static_cast<float>(point.y), -1.0f);
}

void C2dObject::SetPosition(SPoint point) {
    m_positionX = static_cast<float>(point.x);
    m_positionY = static_cast<float>(point.y);
    // Only the local matrix is set; the world matrix follows when UpdateWorldMatrix runs under a
    // parent.
    m_local = PlacedAt(point);
}

void C2dObject::SetAbsolutePosition(SPoint point) {
    m_positionX = static_cast<float>(point.x);
    m_positionY = static_cast<float>(point.y);
    // Written straight to the world matrix, past the local one, so the next UpdateWorldMatrix that
    // reaches this object through a parent replaces it.
    m_world = PlacedAt(point);
}

SPoint C2dObject::GetPosition() const {
    const SSize16 size = GetSize();
    const float x = m_screenWidth * 0.5f + m_local.m[3][0];
    // Undoes PlacedAt: with height 50 and translation 230 on a screen 600 high, -(50 + 230 - 300)
    // gives 20 again. This holds only while the size is the one the object was placed with; a
    // picture of another height shifts y.
    const float y = -(static_cast<float>(size.height) + m_local.m[3][1] - m_screenHeight * 0.5f);
    return SPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

SFloatPoint C2dObject::GetAbsolutePosition() const {
    SSize16 size = GetSize();
    // An object without a picture size is measured by its hit area instead.
    if (size.width == 0 && size.height == 0) size = SSize16{m_hitWidth, m_hitHeight};
    return SFloatPoint{m_screenWidth * 0.5f + m_world.m[3][0],
                       -(m_world.m[3][1] - m_screenHeight * 0.5f + static_cast<float>(size.height))};
}

SFloatPoint C2dObject::ToScreen(uint32_t size) const {
    return SFloatPoint{m_world.m[3][0] + m_screenWidth / 2.0f,
                       m_screenHeight / 2.0f - m_world.m[3][1] - static_cast<float>(PackedY(size))};
}

void C2dObject::Move(SPoint delta) {
    // The delta is in the matrix's directions, so a positive y moves the object up the screen.
    // m_positionX and m_positionY keep their former values.
    m_local.Multiply(m_local, CMatrix::Translation(static_cast<float>(delta.x), static_cast<float>(delta.y), 0.0f));
}

float C2dObject::HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) {
    // The box starts at the world translation with y negated, without the half-screen offset, and
    // both edges count. A translation of (5, -7) with a hit area of 10 by 10 takes x from 5 to 15
    // and y from 7 to 17.
    const int32_t x0 = ToPixel(m_world.m[3][0]);
    const int32_t y0 = ToPixel(-m_world.m[3][1]);
    return x0 <= x && x <= x0 + m_hitWidth && y0 <= y && y <= y0 + m_hitHeight ? 1.0f : 0.0f;
}

// ---- C2dVisibleObject

float C2dVisibleObject::HitTest(float x, float y, const CMatrix&, SGfxVector3, SGfxVector3*, bool) {
    const C2dObjectType* type = GetType();
    if (type == nullptr) return 0.0f;
    const SFloatPoint position = GetAbsolutePosition();
    const SPoint16 point{static_cast<uint16_t>(TruncateToInt32(x)), static_cast<uint16_t>(TruncateToInt32(y))};
    const SPoint16 origin{static_cast<int16_t>(TruncateToInt32(position.x)),
                          static_cast<int16_t>(TruncateToInt32(position.y))};
    // The scaled frame is tested first; only a point inside it goes on to the transparency test,
    // which lets the mouse through where the picture is see-through in the current state.
    if (!type->IsInside(point, origin, GetScale())) return 0.0f;
    // Relative to the frame's top-left corner, not divided by the scale.
    const SPoint16 local{TruncateToInt32(x - static_cast<float>(origin.x)),
                         TruncateToInt32(y - static_cast<float>(origin.y))};
    return type->IsTransparentAt(local, GetState()) ? 0.0f : 1.0f;
}

SSize16 C2dVisibleObject::GetSize() const {
    const C2dObjectType* type = GetType();
    if (type == nullptr) return SSize16{};
    const auto [width, height] = type->GetTextureSize();
    // The size fields are signed 16-bit: a width of 40000 would turn into -25536 without the
    // clamp.
    constexpr uint32_t Largest = INT16_MAX;
    return SSize16{static_cast<int16_t>(std::min(width, Largest)), static_cast<int16_t>(std::min(height, Largest))};
}

// ---- C3dObject

void C3dObject::Translate(const SGfxVector3* vector) {
    // Multiplied on the right, so the object moves along its parent's axes and not along its own
    // turned ones.
    m_local.Multiply(m_local, CMatrix::Translation(vector->x, vector->y, vector->z));
}

void C3dObject::Rotate(float ax, float ay, float az) {
    SGfxMatrix x, y, z, rotation;
    GfxMatrixRotationX(&x, ax);
    GfxMatrixRotationY(&y, ay);
    GfxMatrixRotationZ(&z, az);
    // With row vectors this order turns about x first, then y, then z.
    GfxMatrixMultiply(&rotation, &x, &y);
    GfxMatrixMultiply(&rotation, &rotation, &z);
    const CMatrix turn = FromGfx(rotation);
    for (int r = 0; r < 3; ++r) {
        // Only the three axis rows are turned, so the object spins in place; multiplying the whole
        // matrix would also swing its position around the origin.
        CVector4 row{m_local.m[r][0], m_local.m[r][1], m_local.m[r][2], 0.0f};
        row.TransformInPlace(turn);
        m_local.m[r][0] = row.x;
        m_local.m[r][1] = row.y;
        m_local.m[r][2] = row.z;
    }
}

void C3dObject::SetRotationKeepingTranslation(const SGfxMatrix& rotation) {
    // Saved first because the assignment below overwrites the whole matrix. The axis rows are
    // replaced, not turned further.
    const float tx = m_local.m[3][0], ty = m_local.m[3][1], tz = m_local.m[3][2];
    m_local = FromGfx(rotation);
    m_local.m[3][0] = tx;
    m_local.m[3][1] = ty;
    m_local.m[3][2] = tz;
    m_local.m[3][3] = 1.0f;
}

void C3dObject::SetRotationX(float angle) {
    SGfxMatrix rotation;
    SetRotationKeepingTranslation(*GfxMatrixRotationX(&rotation, angle));
}

void C3dObject::SetRotationZ(float angle) {
    SGfxMatrix rotation;
    SetRotationKeepingTranslation(*GfxMatrixRotationZ(&rotation, angle));
}

void C3dObject::SetRotationY(float angle) {
    SGfxMatrix rotation;
    GfxMatrixRotationY(&rotation, angle);
    // The new rotation has rows of length 1, so the stored scale has to be multiplied in again.
    // This also touches row 3, which SetRotationKeepingTranslation then rewrites.
    for (auto& row : rotation.m) {
        for (float& element : row) element *= m_scale;
    }
    SetRotationKeepingTranslation(rotation);
}

// The scale is absolute, not added to the last one: going from 2 to 3 multiplies the axis rows by
// 1.5, which brings them from length 2 to 3. The translation is left alone.
void C3dObject::SetScale(float scale) {
    // The rows carry the former scale already; with none stored they are multiplied as they are.
    const float factor = m_scale != 0.0f ? scale / m_scale : scale;
    // Stored only after the factor is worked out, which needs the former value.
    m_scale = scale;
    for (int r = 0; r < 3; ++r) {
        for (float& element : m_local.m[r]) element *= factor;
    }
}

void C3dObject::SetTransform(float ax, float ay, float az, const SGfxVector3* vector) {
    // Drops whatever the matrix held. Rotate does not touch the translation, so the vector ends up
    // in row 3 as given.
    m_local.SetIdentity();
    Rotate(ax, ay, az);
    Translate(vector);
}

void C3dObject::Transform(const CMatrix* matrix) { m_local.Multiply(m_local, *matrix); }

// Replaces the local translation and keeps rotation and scale; the world matrix is not updated
// here.
SGfxVector3 C3dObject::SetPosition3d(const SGfxVector3& vector) {
    m_local.m[3][0] = vector.x;
    m_local.m[3][1] = vector.y;
    m_local.m[3][2] = vector.z;
    m_local.m[3][3] = 1.0f;
    return vector;
}

// ---- C3dVisibleObject

C3dVisibleObject::C3dVisibleObject(C3dObjectType* type) : m_objectType(type) {}

void C3dVisibleObject::Draw(CGraphics& graphics, CGfxDevice& device, const CMatrix& world, float animation,
                            uint16_t state, int32_t value) {
    // Runs even when there is no type to draw.
    Animate();
    if (m_objectType != nullptr) m_objectType->Render(graphics, device, world, animation, state, value);
}

void C3dVisibleObject::DrawWhole(CGraphics& graphics, int32_t value) {
    if (m_objectType != nullptr) m_objectType->DrawWhole(graphics, value);
}

const std::vector<CMeshSubset*>* C3dVisibleObject::GetSubsets() const {
    // Null, not an empty list, when there is no type; callers have to check, as SetValue does.
    return m_objectType != nullptr ? m_objectType->GetSubsets() : nullptr;
}

float C3dVisibleObject::HitTest(float, float, const CMatrix& view, SGfxVector3 direction, SGfxVector3* pointer,
                                bool orthographic) {
    if (m_objectType == nullptr) return 0.0f;
    CMatrix modelView;
    // The ray is brought into the model's own space through the inverse of world times view, so
    // the type can test its geometry untransformed.
    m_world.Multiply(modelView, view);
    SGfxMatrix inverse;
    const SGfxMatrix forward = ToGfx(modelView);
    // A collapsed transform sees nothing.
    if (GfxMatrixInverse(&inverse, nullptr, &forward) == nullptr) return 0.0f;
    SGfxVector3 origin, ray;
    if (!orthographic) {
        // In view space the eye is the origin, so its place in the model is the inverse's
        // translation row. The direction is turned without translation and not normalised, so its
        // length changes with the object's scale.
        origin = SGfxVector3{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
        GfxVec3TransformNormal(&ray, &direction, &inverse);
    } else {
        // Here the direction argument holds a point in view space, so it is transformed with the
        // translation.
        GfxVec3TransformCoord(&origin, &direction, &inverse);
        const SGfxVector3 t{view.m[3][0], view.m[3][1], view.m[3][2]};
        // For a view made of a rotation and a translation this sum is minus the eye's height. An
        // eye at y = 5 gives -5 and a ray straight down; one at y = 0 gives 0 and a ray along z.
        // Either ray is used in model space as it stands.
        const float yOfRt = view.m[1][0] * t.x + view.m[1][1] * t.y + view.m[1][2] * t.z;
        ray = yOfRt < -0.01f ? SGfxVector3{0.0f, -1.0f, 0.0f} : SGfxVector3{0.0f, 0.0f, 1.0f};
    }
    return m_objectType->Intersect(origin, ray, pointer, orthographic);
}

void C3dVisibleObject::SetValue(int32_t value) {
    m_value = value;
    // The subsets are got from the type, so objects with the same type share the value set on
    // them.
    if (const std::vector<CMeshSubset*>* subsets = GetSubsets()) {
        for (CMeshSubset* subset : *subsets) subset->SetValue(value);
    }
}

SGfxVector4 C3dVisibleObject::GetBoxMax() const {
    return m_objectType != nullptr ? m_objectType->GetBoxMax() : SGfxVector4{};
}

SGfxVector4 C3dVisibleObject::GetBoxMin() const {
    return m_objectType != nullptr ? m_objectType->GetBoxMin() : SGfxVector4{};
}

bool C3dVisibleObject::IsInView(const CViewport& viewport) const {
    // An inactive object is out of view at once, and an active one without a type counts as in
    // view. The test uses the world matrix, which must be up to date by then.
    return m_active && (m_objectType == nullptr || m_objectType->IsVisible(m_world, viewport));
}
