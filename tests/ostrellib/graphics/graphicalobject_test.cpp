// The graphical object bases: the tree, 2D placement and hit test, 3D transforms and colour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/graphicalobject.h"
#include "graphics/objecttype.h"
#include "graphics/spritetype.h"

namespace {
constexpr uint32_t Screen1024x768 = PackPoint(1024, 768);

// The three links describe a node fully: previous is the parent for a first child and the
// preceding sibling for a later one, so a root has none.
struct SLinks {
    CGraphicalObject *previous, *firstChild, *next;
    bool operator==(const SLinks&) const = default;
};
SLinks Links(const CGraphicalObject& object) { return {object.GetPrevious(), object.GetFirstChild(), object.GetNext()}; }

// The least that makes a 3D type concrete: loading does nothing, so objects can be created from it
// without a graphics device.
class CNoType final : public C3dObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
};

// A 2D type of a 40 x 20 image, the whole image one frame, with one transparent texel (3, 2) in state 2.
class CImageType final : public C2dObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // Both edges count as inside, and the scale stretches the size but not the origin: at scale 2
    // from (100, 50) the frame reaches (180, 90).
    bool IsInside(SPoint16 point, SPoint16 origin, float scale) const override {
        return origin.x <= point.x && point.x <= origin.x + width * scale && origin.y <= point.y &&
               point.y <= origin.y + height * scale;
    }
    std::pair<uint32_t, uint32_t> GetTextureSize() const override { return {width, height}; }
    bool IsTransparentAt(SPoint16 local, uint16_t state) const override {
        return local.x == 3 && local.y == 2 && state == 2;
    }
    // Public and changeable, so that a test can resize the image between cases; both the inside
    // test and the texture size follow.
    uint32_t width = 40;
    uint32_t height = 20;
};

// A visible 2D object of a type, or of none.
class CImageObject final : public C2dVisibleObject {
public:
    // The type may be null, which GetType passes on; the object doesn't own it, so the type has to
    // outlive it.
    CImageObject(CImageType* type) : C2dVisibleObject(Screen1024x768), m_imageType(type) {}
    CImageType* GetType() const override { return m_imageType; }
    void SetState(uint16_t state) override { m_state = state; }
    uint16_t GetState() const override { return m_state; }

private:
    CImageType* m_imageType;
    uint16_t m_state = 0;
};
}  // namespace

TEST(GraphicalObject, StartsHiddenAndNeutral) {
    // Counted relative to the start, since the counter is shared by the whole process; the inner
    // block ends both objects' lives before the last check.
    const int32_t live = CGraphicalObject::GetLiveCount();
    {
        C2dObject object(Screen1024x768);
        C3dObject solid;
        EXPECT_EQ(CGraphicalObject::GetLiveCount(), live + 2);
        for (const CGraphicalObject* o : {static_cast<CGraphicalObject*>(&object), static_cast<CGraphicalObject*>(&solid)}) {
            EXPECT_FALSE(o->IsVisible());
            EXPECT_FALSE(o->IsDrawable());
            EXPECT_EQ(o->GetIndex(), -1);
            EXPECT_EQ(o->GetFrame(), -1);
            EXPECT_EQ(o->GetScale(), 1.0f);
            EXPECT_TRUE(o->GetColor()->IsWhite());
        }
    }
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);
}

TEST(GraphicalObject, AttachesAndDetachesInTheTree) {
    C3dObject parent, first, second, third;
    // Each child goes to the end of the sibling list, so the order of attaching is the order of
    // the links.
    for (CGraphicalObject* child : {&first, &second, &third}) EXPECT_TRUE(child->AttachTo(&parent));
    EXPECT_EQ(Links(parent), (SLinks{nullptr, &first, nullptr}));
    EXPECT_EQ(Links(first), (SLinks{&parent, nullptr, &second}));
    EXPECT_EQ(Links(second), (SLinks{&first, nullptr, &third}));
    EXPECT_EQ(Links(third), (SLinks{&second, nullptr, nullptr}));

    // Taking out the middle child joins its neighbours: first's next becomes third and third's
    // previous becomes first.
    EXPECT_TRUE(second.Detach());
    EXPECT_EQ(Links(second), (SLinks{nullptr, nullptr, nullptr}));
    EXPECT_EQ(Links(first), (SLinks{&parent, nullptr, &third}));
    EXPECT_EQ(Links(third), (SLinks{&first, nullptr, nullptr}));

    // Taking out the first child has to mend the parent too: its first child becomes third, whose
    // previous now is the parent instead of a sibling.
    EXPECT_TRUE(first.Detach());
    EXPECT_EQ(Links(parent), (SLinks{nullptr, &third, nullptr}));
    EXPECT_EQ(Links(third), (SLinks{&parent, nullptr, nullptr}));
    // Outside any tree it only clears its links.
    EXPECT_TRUE(first.Detach());
}

TEST(GraphicalObject, ADestroyedParentLeavesItsChildrenAsRoots) {
    C3dObject first, second;
    {
        C3dObject parent;
        first.AttachTo(&parent);
        second.AttachTo(&parent);
    }
    // Just the link to the dead parent is cleared; first and second stay chained as siblings, so
    // neither holds a dangling pointer.
    EXPECT_EQ(Links(first), (SLinks{nullptr, nullptr, &second}));
    EXPECT_EQ(Links(second), (SLinks{&first, nullptr, nullptr}));
}

TEST(GraphicalObject, UpdatesWorldMatricesDownTheTree) {
    C3dObject parent, child, grandchild;
    child.AttachTo(&parent);
    grandchild.AttachTo(&child);
    const SGfxVector3 up{0.0f, 10.0f, 0.0f}, right{1.0f, 0.0f, 0.0f};
    parent.Translate(&up);
    // The parent's world matrix is set by hand because the update starts at the child and builds
    // on what the parent holds.
    parent.SetWorld(parent.GetLocal());
    child.Translate(&right);
    grandchild.Translate(&right);
    // One call reaches the grandchild as well. Row 3 holds the translation: the child gets x 1 and
    // the parent's y 10, the grandchild x 1 + 1 = 2 and the same y.
    child.UpdateWorldMatrix();
    EXPECT_EQ(child.GetWorld().m[3][0], 1.0f);
    EXPECT_EQ(child.GetWorld().m[3][1], 10.0f);
    EXPECT_EQ(grandchild.GetWorld().m[3][0], 2.0f);
    EXPECT_EQ(grandchild.GetWorld().m[3][1], 10.0f);
}

TEST(GraphicalObject, PlacesA2dObjectInScreenPixels) {
    C2dObject object(Screen1024x768);
    object.SetPosition(SPoint{100, 50});
    // Pixels count from the top left, the matrix from the screen's centre with y up: 100 - 1024 /
    // 2 = -412 and 768 / 2 - 50 = 334.
    EXPECT_EQ(object.GetLocal().m[3][0], -412.0f);
    EXPECT_EQ(object.GetLocal().m[3][1], 334.0f);
    EXPECT_EQ(object.GetLocal().m[3][2], -1.0f);
    EXPECT_EQ(object.GetPosition(), (SPoint{100, 50}));
    // Move goes in world units: a positive y is up the screen.
    object.Move(SPoint{10, 20});
    // x grows to 100 + 10 = 110, while y falls to 50 - 20 = 30, as up the screen means fewer
    // pixels from the top.
    EXPECT_EQ(object.GetPosition(), (SPoint{110, 30}));
    object.SetAbsolutePosition(SPoint{100, 50});
    EXPECT_EQ(object.GetAbsolutePosition(), (SFloatPoint{100.0f, 50.0f}));
}

// The hit rectangle lies at the world translation, both ends included.
TEST(GraphicalObject, HitTestsTheRectangle) {
    C2dObject object(Screen1024x768);
    CMatrix world = CMatrix::Identity();
    world.m[3][0] = 10.0f;
    world.m[3][1] = -20.0f;
    object.SetWorld(world);
    struct Case { int16_t width, height; float x, y, hit; };
    // World y is negated for the comparison, so -20 lies at 20. A 5 x 4 rectangle then covers x 10
    // to 15 and y 20 to 24, and one of size 0 x 0 still hits its single corner point.
    for (auto c : std::initializer_list<Case>{{0, 0, 10, 20, 1}, {0, 0, 11, 20, 0}, {0, 0, 10, 21, 0},
                                              {5, 4, 15, 24, 1}, {5, 4, 16, 24, 0}, {5, 4, 9, 20, 0}}) {
        object.SetHitSize(c.width, c.height);
        EXPECT_EQ(object.HitTest(c.x, c.y, CMatrix::Identity(), SGfxVector3{}, nullptr, false), c.hit)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

// A visible 2D object takes its size from its type's image and asks the type whether the point lies in
// the frame at its pixel position and whether the texel there, relative to the frame's corner and in
// the object's state, is transparent. Without a type it has no size and is never hit.
TEST(GraphicalObject, VisibleObjectHitsThroughItsType) {
    CImageType type;
    struct Case { const char* what; bool typed; float scale; uint16_t state; float x, y, hit; };
    // With the object at (100, 50), the point (103, 52) is local texel (3, 2), which is
    // transparent in state 2 alone. Fractions are cut off, not rounded: (103.9, 52.7) still lands
    // on that texel, where rounding would give (4, 3) and a hit.
    for (auto c : std::initializer_list<Case>{{"corner", true, 1, 0, 100, 50, 1},
                                              {"far corner", true, 1, 0, 140, 70, 1},
                                              {"left of it", true, 1, 0, 99, 60, 0},
                                              {"below it", true, 1, 0, 120, 71, 0},
                                              {"scaled up", true, 2, 0, 170, 80, 1},
                                              {"unscaled", true, 1, 0, 170, 80, 0},
                                              {"transparent texel", true, 1, 2, 103, 52, 0},
                                              {"truncated onto it", true, 1, 2, 103.9f, 52.7f, 0},
                                              {"opaque in another state", true, 1, 1, 103, 52, 1},
                                              {"next texel", true, 1, 2, 104, 52, 1},
                                              {"no type", false, 1, 0, 100, 50, 0}}) {
        CImageObject object(c.typed ? &type : nullptr);
        object.SetScale(c.scale);
        object.SetState(c.state);
        object.SetAbsolutePosition(SPoint{100, 50});
        EXPECT_EQ(object.HitTest(c.x, c.y, CMatrix::Identity(), SGfxVector3{}, nullptr, false), c.hit) << c.what;
    }
    struct SizeCase { uint32_t width, height; SSize16 size; };
    // Sizes are kept in 16 signed bits, so a width of 70000 is held at 32767 rather than wrapping
    // round to 4464.
    for (auto c : std::initializer_list<SizeCase>{{40, 20, {40, 20}}, {0, 0, {0, 0}}, {70000, 5, {32767, 5}}}) {
        type.width = c.width;
        type.height = c.height;
        EXPECT_EQ(CImageObject(&type).GetSize(), c.size) << c.width << "x" << c.height;
    }
    EXPECT_EQ(CImageObject(nullptr).GetSize(), (SSize16{0, 0}));
}

TEST(GraphicalObject, RotationsDropOrKeepTheScale) {
    struct Case { const char* name; void (C3dObject::*rotate)(float); float scaleInMatrix; };
    // Turning by 0 leaves the axes alone, so m[0][0] shows just the scale. About x and z the
    // rotation part is rebuilt without it, giving 1; about y it stays 3.
    for (auto c : std::initializer_list<Case>{{"x", &C3dObject::SetRotationX, 1.0f},
                                              {"y", &C3dObject::SetRotationY, 3.0f},
                                              {"z", &C3dObject::SetRotationZ, 1.0f}}) {
        C3dObject object;
        const SGfxVector3 at{4.0f, 5.0f, 6.0f};
        object.Translate(&at);
        object.SetScale(3.0f);
        (object.*c.rotate)(0.0f);
        EXPECT_EQ(object.GetLocal().m[0][0], c.scaleInMatrix) << c.name;
        // Position and stored scale survive each rotation, so after one about x or z GetScale
        // still says 3 although the matrix no longer carries it.
        EXPECT_EQ(object.GetLocal().m[3][0], 4.0f) << c.name;
        EXPECT_EQ(object.GetLocal().m[3][2], 6.0f) << c.name;
        EXPECT_EQ(object.GetScale(), 3.0f) << c.name;
    }
}

// The matrix always carries the last scale, however often it is set.
TEST(GraphicalObject, SetScaleTwiceLeavesTheLastScale) {
    C3dObject object;
    const SGfxVector3 at{4.0f, 5.0f, 6.0f};
    object.Translate(&at);
    object.SetScale(2.0f);
    // The new scale replaces the old one through their ratio: 2 * (3 / 2) = 3, not 2 * 3 = 6. The
    // division may round, hence the tolerant float comparison; the translation row is left out of
    // it.
    object.SetScale(3.0f);
    EXPECT_FLOAT_EQ(object.GetLocal().m[0][0], 3.0f);
    EXPECT_FLOAT_EQ(object.GetLocal().m[2][2], 3.0f);
    EXPECT_EQ(object.GetLocal().m[3][0], 4.0f);
    // From a stored scale of 0 the rows are multiplied as they are.
    object.SetScale(0.0f);
    // There is no ratio to a scale of 0, and the rows are already zero, so 0 * 2 stays 0: the
    // matrix doesn't recover from a zero scale by scaling again.
    object.SetScale(2.0f);
    EXPECT_EQ(object.GetLocal().m[0][0], 0.0f);
}

TEST(GraphicalObject, AlphaBelowOneMakesA3dVisibleObjectTransparent) {
    CNoType type;
    // The object refers back to its type, so the type is declared first and is destroyed after it.
    std::unique_ptr<C3dVisibleObject> object = type.CreateObject();
    EXPECT_EQ(object->Get3dType(), &type);
    struct Case { float alpha; bool transparent; };
    // Both cases run on the same object, half alpha first, so the second also shows that a full
    // alpha takes the transparency back.
    for (auto c : std::initializer_list<Case>{{0.5f, true}, {1.0f, false}}) {
        const CColor color(1.0f, 0.5f, 0.25f, c.alpha);
        object->SetColor(&color, false);
        EXPECT_EQ(object->IsTransparent(), c.transparent) << c.alpha;
        EXPECT_EQ(object->GetColor()->GetA(), c.alpha);
        EXPECT_FALSE(object->GetColorFlag());
    }
    // A 2D object ignores it.
    C2dObject flat(Screen1024x768);
    const CColor half(1.0f, 1.0f, 1.0f, 0.5f);
    flat.SetColor(&half, true);
    EXPECT_FALSE(flat.IsTransparent());
}

TEST(GraphicalObject, A3dVisibleObjectWithoutATypeIsNeutral) {
    // A null type is allowed: the queries answer with no hit, no subsets and a zero box instead of
    // reaching through the missing type.
    C3dVisibleObject object(nullptr);
    EXPECT_EQ(object.HitTest(0, 0, CMatrix::Identity(), SGfxVector3{0, 0, 1}, nullptr, false), 0.0f);
    EXPECT_EQ(object.GetSubsets(), nullptr);
    EXPECT_EQ(object.GetBoxMax(), SGfxVector4{});
}
