// The graphics object's objects on the recording backend: 2D objects made from sprite types and
// destroyed at once or deferred, the layers' sibling chains, the hit list under the mouse (viewports,
// 3D picks, the 2D hits topmost first, enabled observers only), lights made from light types and the
// timed objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../gfx/image_testbytes.h"
#include "graphics/light.h"
#include "graphics/lighttype.h"
#include "graphics/scene.h"
#include "graphics/spritetype.h"
#include "graphics/textsprite.h"
#include "graphicstestsupport.h"
#include "platform/clock.h"

namespace {
// A collision observer that records the calls in a shared order.
class CObserver final : public TCollisionObserver {
public:
    // The log is held by reference and shared, so entries from several observers interleave in
    // call order; the vector must outlive the observer.
    CObserver(std::vector<const CObserver*>& told, bool enabled = true) : m_told(told), m_enabled(enabled) {}
    void OnMouseOver() override { m_told.push_back(this); }
    bool IsCollisionEnabled() const override { return m_enabled; }
    // As a custom hit-test entry.
    bool HitTest(float, float) override { return answers; }
    // Starts as a miss: an observer registered as a custom entry stays out of the list until a
    // test sets this.
    bool answers = false;

private:
    std::vector<const CObserver*>& m_told;
    bool m_enabled;
};

// A 3D object hit at a fixed distance wherever the ray goes.
class CPickable final : public C3dObject {
public:
    // Shows itself at once, so a test that checks whether something else shows it has to hide it
    // first.
    explicit CPickable(float distance) : m_distance(distance) { Show(); }
    // The ray and matrix are ignored, so the camera cannot change a result; a test picks hit or
    // miss purely by the distance, with -1 serving as a miss.
    float HitTest(float, float, const CMatrix&, SGfxVector3, SGfxVector3*, bool) override { return m_distance; }
    void SetAnimationValue(float value) override { animation = value; }
    void PlayAnimation(int32_t) override { ++plays; }
    // -1 is a value no test expects, so a missing SetAnimationValue call is noticed.
    float animation = -1.0f;
    int plays = 0;

private:
    float m_distance;
};

// A clock the test sets.
class CTestClock final : public CClock {
public:
    // Reads the caller's variable on every GetTime, so assigning to that variable moves the time
    // even after the clock has been handed over.
    explicit CTestClock(double& now) : m_now(now) {}
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override { return m_now; }
    bool IsRunning() override { return true; }

private:
    double& m_now;
};

// Copies the observer pointers out in list order, so that a matcher can check both the members and
// their order.
std::vector<TCollisionObserver*> Observers(const CList<SCollisionEntry>& hits) {
    std::vector<TCollisionObserver*> observers;
    for (const SCollisionEntry& entry : hits) observers.push_back(entry.observer);
    return observers;
}

// Gives each test a "box" sprite type backed by a white 64 x 32 texture. Box makes objects of it,
// and FullScreenViewport supplies the viewport without which a query by point finds nothing.
class GraphicsObjects : public EngineGraphicsTest {
protected:
    void SetUp() override {
        EngineGraphicsTest::SetUp();
        const std::vector<uint32_t> white(64 * 32, 0xFFFFFFFF);
        // The explicit length matters because TGA bytes contain zeros, at which a string built
        // from the pointer alone would end. Both temporaries live until the full expression ends,
        // so the bytes are copied before they go.
        Put("gfx/box.tga", std::string(reinterpret_cast<const char*>(TgaFile(64, 32, 32, white, true).data()),
                                       TgaFile(64, 32, 32, white, true).size()));
        ASSERT_TRUE(ReadText(*graphics, R"(spriteTypes = { spriteType = { name = "box" textureFile = "gfx/box.tga" } })"));
        graphics->LoadCommonTypes();
    }
    // A shown box of 64 x 32 at (x, y) on the main layer.
    CGraphicalObject* Box(int32_t x, int32_t y) {
        CGraphicalObject* object = graphics->Create2dObject("box", nullptr, false, "");
        object->SetPosition(SPoint{x, y});
        object->Show();
        return object;
    }
    // Covers the 1024 x 768 screen from its origin. Call it before GetHitList(x, y) in any test
    // that expects entries.
    void FullScreenViewport(bool picks = true) {
        const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
        graphics->CreateViewport(0, PackPoint(1024, 768), &eye, &target, &up, false, 0.8f, 1.33f, 1.0f, 1000.0f, picks);
    }

    // Filled by OnMouseOver across all observers of one test. Queries append and nothing clears
    // it, so check it before a second query.
    std::vector<const CObserver*> told;
};
}  // namespace

// Two lists share a name: GetHitList() holds the objects hit while the last frame was drawn, and
// GetHitList(x, y) turns a point into observer entries, telling each observer.
TEST_F(GraphicsObjects, FindNoHitsWithoutAViewport) {
    CGraphicalObject* box = Box(0, 0);
    CObserver observer(told);
    graphics->AddCollisionObserver(box, &observer);
    graphics->SetMousePoint(10.0f, 10.0f);
    DrawMainLayer();
    // Shows that drawing did hit the box, so the empty result below comes from the missing
    // viewport and not from a missed box.
    ASSERT_THAT(graphics->GetHitList(), testing::ElementsAre(box));
    EXPECT_TRUE(graphics->GetHitList(10.0f, 10.0f).IsEmpty());
    EXPECT_TRUE(told.empty());
}

TEST_F(GraphicsObjects, ListThe3dPickTheCustomEntriesAndTheTopmostEnabledHitInOrder) {
    FullScreenViewport();
    CPickable solid(10.0f);
    CObserver picked(told), custom(told), silent(told), hiddenCustom(told, false);
    // Both would answer the test, so only the disabled state can keep hiddenCustom out; silent is
    // enabled but answers false.
    custom.answers = hiddenCustom.answers = true;
    graphics->Add3dCollisionObserver(&solid, &picked);
    graphics->AddCustomHitTest(&silent);
    graphics->AddCustomHitTest(&custom);
    graphics->AddCustomHitTest(&hiddenCustom);
    CGraphicalObject* button = Box(0, 0);
    CGraphicalObject* tooltip = Box(5, 5);
    // Drawn above the tooltip without an observer, it shows that an unobserved hit does not block
    // those beneath it.
    CGraphicalObject* unobserved = Box(0, 0);
    CGraphicalObject* hidden = Box(0, 0);
    CObserver buttonObserver(told), tooltipObserver(told), disabled(told, false);
    graphics->AddCollisionObserver(button, &buttonObserver);
    graphics->AddCollisionObserver(tooltip, &tooltipObserver);
    graphics->AddCollisionObserver(hidden, &disabled);
    graphics->SetMousePoint(10.0f, 10.0f);
    DrawMainLayer();
    // Drawing collects all four, observed or not; the filtering by observer happens in the query
    // by point.
    ASSERT_THAT(graphics->GetHitList(), testing::ElementsAre(button, tooltip, unobserved, hidden));

    // The 2D part walks the drawn hits backwards: hidden is skipped as disabled, unobserved has no
    // entry, then come tooltip and button. The 3D pick and the custom entry precede them.
    EXPECT_THAT(Observers(graphics->GetHitList(10.0f, 10.0f)),
                testing::ElementsAre(&picked, &custom, &tooltipObserver, &buttonObserver));
    // Told from the last entry to the first.
    EXPECT_THAT(told, testing::ElementsAre(&buttonObserver, &tooltipObserver, &custom, &picked));
    graphics->RemoveCustomHitTest(&custom);
    graphics->Remove3dCollisionObserver(&solid, &picked);
    // No frame is drawn in between, so the 2D hits of the last frame are used again.
    EXPECT_THAT(Observers(graphics->GetHitList(10.0f, 10.0f)), testing::ElementsAre(&tooltipObserver, &buttonObserver));
}

// Only one 3D object wins a query, the nearest whose distance is accepted. No frame is drawn here:
// the 3D test runs inside the query itself.
TEST_F(GraphicsObjects, PickTheNearest3dHitWithinRange) {
    struct Case {
        std::vector<float> distances;
        int winner;  // index, -1 for none
    };
    // In the third case 1 would be nearest if it counted, so the lower limit itself is excluded
    // and 99999 wins. That value also lies far beyond the viewport's far plane of 1000, which
    // therefore does not limit picks. In the last case -1 is not taken as the smallest distance.
    for (const Case& c : std::initializer_list<Case>{
             {{50.0f, 20.0f}, 1}, {{0.5f, 200000.0f}, -1}, {{1.0f, 100000.0f, 99999.0f}, 2}, {{30.0f, -1.0f}, 0}}) {
        // The entries of the previous round point to objects and observers that died with its
        // vectors, so they must go before the next query.
        graphics->Clear3dCollisionObservers();
        FullScreenViewport();
        std::vector<std::unique_ptr<CPickable>> objects;
        std::vector<std::unique_ptr<CObserver>> observers;
        for (float distance : c.distances) {
            objects.push_back(std::make_unique<CPickable>(distance));
            observers.push_back(std::make_unique<CObserver>(told));
            graphics->Add3dCollisionObserver(objects.back().get(), observers.back().get());
        }
        const CList<SCollisionEntry>& hits = graphics->GetHitList(500.0f, 400.0f);
        if (c.winner < 0) {
            EXPECT_TRUE(hits.IsEmpty()) << c.distances.size();
        } else {
            EXPECT_THAT(Observers(hits), testing::ElementsAre(observers[static_cast<size_t>(c.winner)].get()))
                << c.distances.size();
        }
        // Leaves no viewport behind, so each round queries exactly the one it made.
        graphics->DestroyViewport(graphics->GetViewports().GetHead()->value);
    }
}

TEST_F(GraphicsObjects, CountAViewportsRightAndBottomEdgesInside) {
    const SGfxVector3 eye{0.0f, 0.0f, -10.0f}, target{}, up{0.0f, 1.0f, 0.0f};
    // Placed at (100, 100) with size 200 x 100, so its right edge is x = 300 and its bottom edge y
    // = 200.
    graphics->CreateViewport(PackPoint(100, 100), PackPoint(200, 100), &eye, &target, &up, false, 0.8f, 2.0f, 1.0f,
                             1000.0f, true);
    // It is hit by any ray, so the count below depends on the viewport's bounds alone.
    CPickable object(10.0f);
    CObserver observer(told);
    graphics->Add3dCollisionObserver(&object, &observer);
    struct Case {
        float x, y;
        bool hit;
    };
    // Points exactly on 300, 200 and the corner (100, 100) count as inside; half a pixel past the
    // right or bottom edge, or one pixel left of the viewport, does not.
    for (const Case& c : std::initializer_list<Case>{
             {300.0f, 150.0f, true}, {200.0f, 200.0f, true}, {100.0f, 100.0f, true}, {300.5f, 150.0f, false},
             {200.0f, 200.5f, false}, {99.0f, 150.0f, false}}) {
        EXPECT_EQ(graphics->GetHitList(c.x, c.y).GetCount(), c.hit ? 1 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(GraphicsObjects, DeleteADeferredObjectAtTheNextQuery) {
    FullScreenViewport();
    CGraphicalObject* box = Box(0, 0);
    CObserver observer(told);
    graphics->AddCollisionObserver(box, &observer);
    graphics->SetMousePoint(10.0f, 10.0f);
    DrawMainLayer();
    // Taken with the box alive, so live - 1 below means exactly that the box was deleted.
    const int32_t live = CGraphicalObject::GetLiveCount();

    // Deferring hides and unlinks the object at once but keeps its memory until the next
    // GetHitList(x, y). That is why the box may still be read in the next lines, but not after the
    // query.
    graphics->Destroy2dObject(box, true);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_EQ(box->GetPrevious(), nullptr);
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live);
    // Its observer left with it: the hit of the last frame adds nothing.
    EXPECT_TRUE(graphics->GetHitList(10.0f, 10.0f).IsEmpty());
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
    // The per-frame list is rebuilt by drawing, so a new frame is needed before it can be checked
    // without the deleted box.
    DrawMainLayer();
    EXPECT_TRUE(graphics->GetHitList().empty());

    // Deferred, then destroyed at once: deleted once, the next query finds nothing left to delete.
    CGraphicalObject* again = Box(0, 0);
    graphics->Destroy2dObject(again, true);
    graphics->Destroy2dObject(again, false);
    // Making the second box brought the count back to live; the immediate destruction lowers it to
    // live - 1, and the query below must not lower it again.
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
    EXPECT_TRUE(graphics->GetHitList(10.0f, 10.0f).IsEmpty());
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
}

// A 2D or 3D object watched by two observers, one of them twice: destroyed, it leaves no entry behind (a
// later query would otherwise test a deleted object); the observer of another object stays.
TEST_F(GraphicsObjects, DestroyAnObjectWithEveryEntryOfIt) {
    FullScreenViewport();
    CObserver first(told), second(told), other(told);
    CGraphicalObject* box = Box(0, 0);
    CGraphicalObject* kept = Box(5, 5);
    graphics->AddCollisionObserver(box, &first);
    graphics->AddCollisionObserver(box, &second);
    // The repeated entry is separated from the first by another observer's, so a removal that
    // stopped at the first match or took only neighbouring entries would fail here.
    graphics->AddCollisionObserver(box, &first);
    graphics->AddCollisionObserver(kept, &other);
    graphics->Destroy2dObject(box, false);
    graphics->SetMousePoint(10.0f, 10.0f);
    DrawMainLayer();
    EXPECT_THAT(Observers(graphics->GetHitList(10.0f, 10.0f)), testing::ElementsAre(&other));

    // The last frame's hit list still holds the kept box; without this its entry would join the 3D
    // result below.
    graphics->Clear2dCollisionObservers();
    C3dScene scene;
    // Made with new because Destroy3dObject deletes it. At distance 10 it is nearer than kept3d at
    // 20, so any entry left behind would be tested and compete with the expected winner.
    auto* solid = new CPickable(10.0f);
    scene.AddObject(solid);
    CPickable kept3d(20.0f);
    graphics->Add3dCollisionObserver(solid, &first);
    graphics->Add3dCollisionObserver(solid, &second);
    graphics->Add3dCollisionObserver(&kept3d, &other);
    graphics->Add3dCollisionObserver(solid, &first);
    graphics->Destroy3dObject(solid, scene);
    EXPECT_THAT(Observers(graphics->GetHitList(500.0f, 400.0f)), testing::ElementsAre(&other));
}

// GetPrevious has two meanings that these checks rely on: for a first child it is the parent, for
// a later child the sibling before it, and for a root it is null.
TEST_F(GraphicsObjects, InsertIntoALayerThroughTheTreesLinks) {
    C2dObject first(PackPoint(1024, 768)), second(PackPoint(1024, 768)), child(PackPoint(1024, 768));
    C2dObject object(PackPoint(1024, 768)), other(PackPoint(1024, 768));
    // A container in no tree (the empty main layer, a layer of its own) has no sibling chain to join:
    // the object becomes its child, and the container stays a root.
    C2dObject layer(PackPoint(1024, 768));
    // A null container stands for the main layer's root. The casts give both list elements one
    // type, without which the loop's list could not be deduced.
    for (CGraphicalObject* container : {static_cast<CGraphicalObject*>(&layer), static_cast<CGraphicalObject*>(nullptr)}) {
        CGraphicalObject& expected = container != nullptr ? *container : graphics->GetRoot2d();
        ASSERT_EQ(expected.GetFirstChild(), nullptr);
        graphics->Reparent2dObjectToLayer(&object, container);
        EXPECT_EQ(expected.GetFirstChild(), &object);
        EXPECT_EQ(object.GetPrevious(), &expected);
        EXPECT_EQ(expected.GetPrevious(), nullptr);
        // Empties the container and frees the object for the next round, which again expects a
        // container without children.
        object.Detach();
    }

    // Builds root, then first and second as siblings, with child under second. The same call then
    // places an object before first but inside second, depending only on these links.
    graphics->AttachToRoot(&first);
    graphics->AttachToRoot(&second);
    child.AttachTo(&second);

    // The parent has a next sibling and is a first child: the object becomes the root's first child.
    graphics->Reparent2dObjectToLayer(&object, &first);
    EXPECT_EQ(graphics->GetRoot2d().GetFirstChild(), &object);
    EXPECT_EQ(object.GetPrevious(), &graphics->GetRoot2d());
    EXPECT_EQ(object.GetNext(), &first);
    EXPECT_EQ(first.GetPrevious(), &object);

    // The last container's only child has no sibling: the object is attached as its last child.
    graphics->Reparent2dObjectToLayer(&other, &second);
    EXPECT_EQ(second.GetFirstChild(), &child);
    EXPECT_EQ(child.GetNext(), &other);
    EXPECT_EQ(other.GetPrevious(), &child);
    EXPECT_EQ(other.GetNext(), nullptr);
    other.Detach();
    object.Detach();
    child.Detach();
}

TEST_F(GraphicsObjects, DestroyAFinishedTimedObject) {
    double now = 10.0;
    // Set before the object is added, because its animation time is counted from the clock's value
    // at that moment.
    graphics->SetClock(std::make_unique<CTestClock>(now));
    C3dScene scene;
    auto* object = new CPickable(10.0f);
    object->Hide();
    scene.AddObject(object);
    graphics->AddTimedObject(object, scene);
    // Adding a timed object shows it and starts its animation once, although it was hidden before.
    EXPECT_TRUE(object->IsVisible());
    EXPECT_EQ(object->plays, 1);

    now = 12.5;
    graphics->UpdateTimedObjects();
    // The animation value is the time since the object was added: 12.5 - 10 = 2.5.
    EXPECT_FLOAT_EQ(object->animation, 2.5f);
    const int32_t live = CGraphicalObject::GetLiveCount();
    // The spare mark is what ends a timed object: the next update takes it out of the scene and
    // deletes it, so the pointer must not be used afterwards.
    object->SetSpare(true);
    graphics->UpdateTimedObjects();
    EXPECT_EQ(CGraphicalObject::GetLiveCount(), live - 1);
    EXPECT_TRUE(scene.GetObjects().empty());
    // With the object gone, a further update must find no entry that still points to it.
    graphics->UpdateTimedObjects();
}

TEST_F(GraphicsObjects, MakeLightsOfTheirTypes) {
    ASSERT_TRUE(ReadText(*graphics, R"(lightTypes = {
        lightType = { name = "plain" }
        lightType = { name = "spot" light = "SpotLight" theta = 0.5 phi = 1.5 falloff = 2 diffuse = { 1 0.5 0.25 1 } }
        lightType = { name = "lower" light = "pointlight" }
        lightType = { name = "sun" light = "DirectionalLight" range = 30 attenuation = { 1 2 3 } }
    })"));
    struct Case {
        const char* name;
        EGfxLightType type;
        float theta, phi, falloff, red;
    };
    C3dScene scene;
    // A type without a light key gives Spot, and so does the lower-case "pointlight", since names
    // match by case; "SpotLight" gives Point. Values not written in the text, such as the angles
    // of "sun", stay 0.
    for (const Case& c : std::initializer_list<Case>{{"plain", EGfxLightType::Spot, 0, 0, 0, 0},
                                                     {"spot", EGfxLightType::Point, 0.5f, 1.5f, 2.0f, 1.0f},
                                                     {"lower", EGfxLightType::Spot, 0, 0, 0, 0},
                                                     {"sun", EGfxLightType::Directional, 0, 0, 0, 0}}) {
        CLight* light = graphics->CreateLightInScene(c.name, scene);
        ASSERT_NE(light, nullptr) << c.name;
        SGfxLight record;
        light->GetD3DLight(record);
        EXPECT_EQ(record.type, c.type) << c.name;
        EXPECT_EQ(record.theta, c.theta) << c.name;
        EXPECT_EQ(record.phi, c.phi) << c.name;
        EXPECT_EQ(record.falloff, c.falloff) << c.name;
        EXPECT_EQ(record.diffuse.r, c.red) << c.name;
        EXPECT_EQ(record.specular.g, 0.0f) << c.name;
    }
    SGfxLight sun;
    // Lights are listed in order of creation, so the tail is "sun", the last case above. The third
    // attenuation number lands in attenuation2.
    graphics->GetLights().GetTail()->value->GetD3DLight(sun);
    EXPECT_EQ(sun.range, 30.0f);
    EXPECT_EQ(sun.attenuation2, 3.0f);
    EXPECT_EQ(scene.GetLights().size(), 4u);
    // An unknown type name yields null and an error that quotes the name, not a default light.
    EXPECT_EQ(graphics->CreateLight("none"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "\"none\""));
}

TEST_F(GraphicsObjects, MakeTextObjectsOfATextSpriteTypeMadeForTheirName) {
    C2dObject parent(PackPoint(1024, 768));
    graphics->AttachToRoot(&parent);
    const size_t types = graphics->GetSpriteTypes().size();
    // The cast gives null for any other kind of object, which the assertions below turn into a
    // failure before the pointers are used.
    auto* first = dynamic_cast<CTextSprite*>(
        graphics->CreateTextObject("label", "Hello", "fps", "", 100, 20, 2, 3, &parent, 2, true));
    auto* second = dynamic_cast<CTextSprite*>(
        graphics->CreateTextObject("label", "Again", "fps", "", 100, 20, 0, 0, nullptr, 0, false));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two calls add one type: the first makes it under the name "label" and the second finds it
    // there.
    ASSERT_EQ(graphics->GetSpriteTypes().size(), types + 1);
    auto* type = dynamic_cast<CTextSpriteType*>(graphics->GetSpriteType("label"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(first->GetType(), type);
    EXPECT_EQ(second->GetType(), type);
    // The type's default size is 120 x 200, not the 100 x 20 passed to the call.
    EXPECT_EQ(type->GetDefaultWidth(), 120);
    EXPECT_EQ(type->GetDefaultHeight(), 200);
    EXPECT_EQ(first->GetText(), "Hello");
    EXPECT_EQ(first->GetFontName(), "fps");
    EXPECT_EQ(parent.GetFirstChild(), first);
    // Made without a parent, it is still linked into a tree.
    EXPECT_EQ(second->GetPrevious() != nullptr, true);
    // A sprite type of the name serves as it is.
    EXPECT_NE(graphics->CreateTextObject("box", "Boxed", "fps", "", 10, 10, 0, 0, nullptr, 0, false), nullptr);
    EXPECT_EQ(graphics->GetSpriteTypes().size(), types + 1);
    // Destroyed while its parent, a local of this test, still exists, so no child is left attached
    // when the parent goes out of scope.
    graphics->Destroy2dObject(first, false);
    parent.Detach();
}
