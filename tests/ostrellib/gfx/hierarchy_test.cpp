// Frame hierarchies from X files: the skinned fixture's frames, bones, weights and bounding sphere, its
// animation set's timing with and without ticks per second, every record handed back to the allocator
// on destruction and on every failure, and refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "gfx/mesh/skininfo.h"
#include "gfxtestsupport.h"
#include "testsupport.h"

namespace {
// Loads X files through the hierarchy loader with an allocator that keeps a set of the records it
// has made, then compares names, matrices, weights, timings and spheres with values worked out by
// hand. SetUp writes the fixture text read here into a temporary folder for loads by name, while
// other tests edit that text or build their own and load it from memory. A test that loads a tree
// must pass its root to GfxFrameDestroy before it ends, because TearDown expects the allocator's
// sets to be empty.
const std::string kFixtureText = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/skinned_bend.x");
// The data name the fixture is copied to in each test's game folder, written as the model types write them.
const char* const kFixture = "gfx\\models\\skinned_bend.x";

// The records a caller adds its own fields to.
struct STestFrame : SGfxFrame {
    SGfxMatrix combined = GfxIdentityMatrix();
};
struct STestContainer : SGfxMeshContainer {
    bool softwareSkinning = false;
};

// Makes the records and checks that each comes back once; can fail its nth frame or container.
class CTestAllocator final : public TGfxAllocateHierarchy {
public:
    // Zero-based number of the CreateFrame call to refuse. The count starts at 0, so -1 matches no
    // call and nothing fails.
    int failFrame = -1;
    int failContainer = -1;
    std::set<SGfxFrame*> frames;
    std::set<SGfxMeshContainer*> containers;

    EGfxResult CreateFrame(const std::string& name, SGfxFrame** newFrame) override {
        // The call is counted whether or not it is refused. With failFrame 2, calls 0 and 1
        // succeed and the third returns before anything is allocated, leaving newFrame unwritten.
        if (m_frames++ == failFrame) return EGfxResult::OutOfMemory;
        auto* frame = new STestFrame;
        frame->name = name;
        frames.insert(frame);
        *newFrame = frame;
        return EGfxResult::Ok;
    }
    EGfxResult CreateMeshContainer(const std::string& name, const std::shared_ptr<CGfxMesh>& mesh,
                                   const std::vector<SGfxExtendedMaterial>& materials,
                                   const std::vector<uint32_t>& adjacency, const std::shared_ptr<CGfxSkinInfo>& skinInfo,
                                   SGfxMeshContainer** newMeshContainer) override {
        if (m_containers++ == failContainer) return EGfxResult::OutOfMemory;
        auto* container = new STestContainer;
        container->name = name;
        container->mesh = mesh;
        container->materials = materials;
        container->adjacency = adjacency;
        container->skinInfo = skinInfo;
        containers.insert(container);
        *newMeshContainer = container;
        return EGfxResult::Ok;
    }
    EGfxResult DestroyFrame(SGfxFrame* frame) override {
        // erase returns how many entries it removed: 1 for a live record of ours, 0 for one
        // already handed back or never made here. EXPECT_EQ is used because the fatal ASSERT_EQ
        // only compiles in functions that return void.
        EXPECT_EQ(frames.erase(frame), 1u) << "a frame handed back twice or not ours";
        // The record was allocated as an STestFrame, so it is deleted as one, which holds whether
        // or not SGfxFrame has a virtual destructor.
        delete static_cast<STestFrame*>(frame);
        return EGfxResult::Ok;
    }
    EGfxResult DestroyMeshContainer(SGfxMeshContainer* container) override {
        EXPECT_EQ(containers.erase(container), 1u) << "a container handed back twice or not ours";
        delete static_cast<STestContainer*>(container);
        return EGfxResult::Ok;
    }

private:
    int m_frames = 0;
    int m_containers = 0;
};

// Builds a matrix from nested lists, one inner list per row. The indexes just count up, so a
// caller must give no more than four rows of four values.
SGfxMatrix Rows(std::initializer_list<std::initializer_list<float>> rows) {
    SGfxMatrix m;
    int r = 0;
    for (auto row : rows) {
        int c = 0;
        for (float value : row) m.m[r][c++] = value;
        ++r;
    }
    return m;
}

void ExpectNear(const SGfxMatrix& actual, const SGfxMatrix& expected, const std::string& what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << what << " m" << r << c;
    }
}

// A quarter turn from x towards y, then a move 2 up y; points are row vectors, with the
// translation in the fourth row. The point (1, 0, 0) turns to (0, 1, 0) and ends at (0, 3, 0).
const SGfxMatrix kBone2File = Rows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 2, 0, 1}});

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class HierarchyTest : public GfxDeviceTest {
protected:
    void SetUp() override {
        GfxDeviceTest::SetUp();
        folder.Enter();
        ASSERT_FALSE(kFixtureText.empty());
        ASSERT_TRUE(WriteTestFile(folder.Join("gfx/models/skinned_bend.x"), kFixtureText));
    }
    void TearDown() override {
        EXPECT_TRUE(allocator.frames.empty()) << "frames not handed back";
        EXPECT_TRUE(allocator.containers.empty()) << "containers not handed back";
        GfxDeviceTest::TearDown();
    }
    CTempFolder folder;
    CTestAllocator allocator;
};
}  // namespace

TEST_F(HierarchyTest, LoadsTheSkinnedFixture) {
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    ASSERT_EQ(GfxLoadMeshHierarchyFromX(kFixture, GfxMeshManaged, device, allocator, &root, &controller), EGfxResult::Ok);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Root");
    EXPECT_EQ(root->sibling, nullptr);
    ASSERT_NE(root->firstChild, nullptr);
    SGfxFrame* bone1 = root->firstChild;
    EXPECT_EQ(bone1->name, "Bone1");
    ASSERT_NE(bone1->firstChild, nullptr);
    SGfxFrame* bone2 = bone1->firstChild;
    EXPECT_EQ(bone2->name, "Bone2");
    EXPECT_EQ(bone2->transformationMatrix, kBone2File);  // as the file wrote it, not transposed
    EXPECT_EQ(bone2->meshContainer, nullptr);

    const SGfxMeshContainer* container = root->meshContainer;
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name, "Root");
    EXPECT_EQ(container->next, nullptr);
    ASSERT_EQ(container->materials.size(), 1u);
    EXPECT_FLOAT_EQ(container->materials[0].material.diffuse.g, 0.6f);
    ASSERT_NE(container->mesh, nullptr);
    EXPECT_EQ(container->mesh->GetNumFaces(), 4u);
    EXPECT_EQ(container->adjacency.size(), 12u);

    // The two bones by name with their offsets; each weight on the vertex at its file position.
    const CGfxSkinInfo* skin = container->skinInfo.get();
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetNumBones(), 2u);
    EXPECT_EQ(skin->GetNumVertices(), container->mesh->GetNumVertices());
    struct Bone { const char* name; SGfxMatrix offset; std::map<std::pair<float, float>, float> weights; };
    // Weights are keyed by (x, y) in the file because the importer may number vertices in its own
    // order. Vertices at height 0 follow Bone1 alone, those at height 2 are shared half and half,
    // and those at height 4 follow Bone2 alone, so each vertex's weights sum to 1. Bone2's offset
    // is the inverse of its file matrix: it takes the joint at (0, 2, 0) back to (0, 0, 0).
    const Bone bones[] = {
        {"Bone1", GfxIdentityMatrix(), {{{-1, 0}, 1.0f}, {{1, 0}, 1.0f}, {{-1, 2}, 0.5f}, {{1, 2}, 0.5f}}},
        {"Bone2", Rows({{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {-2, 0, 0, 1}}),
         {{{-1, 2}, 0.5f}, {{1, 2}, 0.5f}, {{-1, 4}, 1.0f}, {{1, 4}, 1.0f}}}};
    for (uint32_t b = 0; b < 2; ++b) {
        EXPECT_EQ(skin->GetBoneName(b), bones[b].name);
        EXPECT_EQ(skin->GetBoneOffsetMatrix(b), bones[b].offset) << bones[b].name;
        std::vector<uint32_t> vertices;
        std::vector<float> weights;
        ASSERT_EQ(skin->GetBoneInfluence(b, vertices, weights), EGfxResult::Ok);
        std::map<std::pair<float, float>, float> found;
        for (size_t i = 0; i < vertices.size(); ++i) {
            SGfxVector3 p = container->mesh->GetPosition(vertices[i]);
            EXPECT_EQ(p.z, 0.0f);
            // Two vertices at one position would share an entry, so splitting a vertex does not
            // upset the comparison. The coordinates and weights are whole numbers and halves,
            // which floats hold exactly, so the maps can be compared for equality.
            found[{p.x, p.y}] = weights[i];
        }
        EXPECT_EQ(found, bones[b].weights) << bones[b].name;
    }

    SGfxVector3 centre;
    float radius = 0.0f;
    ASSERT_EQ(GfxFrameCalculateBoundingSphere(root, &centre, &radius), EGfxResult::Ok);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-6f);
    // The six corners lie at x = -1 or 1 and y = 0, 2 or 4. The farthest from the centre (0, 2, 0)
    // are 1 across and 2 up or down, so the radius is the root of 1 + 4, about 2.236.
    EXPECT_NEAR(radius, std::sqrt(5.0f), 1e-5f);

    // The set turns Bone2 from its file pose to no turn; the other frames keep their file matrices.
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->GetNumAnimationSets(), 1u);
    EXPECT_EQ(controller->GetAnimationSet(0)->GetName(), "Bend");
    EXPECT_EQ(controller->GetTrackAnimationSet(0), controller->GetAnimationSet(0));
    EXPECT_EQ(controller->GetMaxNumTracks(), 2u);
    // AdvanceTime takes a step, not a position. A step of 0 stays at the start but still has to
    // leave the pose of that moment in the frames.
    ASSERT_EQ(controller->AdvanceTime(0.0), EGfxResult::Ok);
    ExpectNear(bone2->transformationMatrix, kBone2File, "Bone2 at 0 s");
    ASSERT_EQ(controller->AdvanceTime(1.0), EGfxResult::Ok);
    // Halfway between a quarter turn and none is 45 degrees, whose sine and cosine are both about
    // 0.7071. Averaging the two matrices entry by entry would give 0.5 instead, so this also shows
    // that rotations are interpolated as rotations.
    const float h = std::sqrt(0.5f);
    ExpectNear(bone2->transformationMatrix, Rows({{h, h, 0, 0}, {-h, h, 0, 0}, {0, 0, 1, 0}, {0, 2, 0, 1}}),
               "Bone2 at 1 s");
    ASSERT_EQ(controller->AdvanceTime(1.0), EGfxResult::Ok);  // looped back to the start
    ExpectNear(bone2->transformationMatrix, kBone2File, "Bone2 at 2 s");
    EXPECT_EQ(bone1->transformationMatrix, GfxIdentityMatrix());
    EXPECT_EQ(root->transformationMatrix, GfxIdentityMatrix());

    EXPECT_EQ(GfxFrameDestroy(root, allocator), EGfxResult::Ok);
}

TEST_F(HierarchyTest, PeriodsCountTicksPerSecond) {
    const std::string& text = kFixtureText;
    const size_t at = text.find("AnimationSet");
    ASSERT_NE(at, std::string::npos);
    // The fixture's animation lasts 9,600 ticks, and the period is that length over the rate: 9600
    // / 4800 = 2 s, 9600 / 9600 = 1 s and 9600 / 30 = 320 s.
    struct Case { const char* declaration; double period; };
    for (auto c : std::initializer_list<Case>{{"", 2.0},  // none: 4,800 ticks a second
                                              {"AnimTicksPerSecond { 9600; }\n", 1.0},
                                              {"AnimTicksPerSecond { 30; }\n", 320.0}}) {
        SGfxFrame* root = nullptr;
        std::shared_ptr<CGfxAnimationController> controller;
        // The declaration goes in just before the first mention of AnimationSet; an empty one
        // leaves the text as it was.
        std::string file = text.substr(0, at) + c.declaration + text.substr(at);
        ASSERT_EQ(GfxLoadMeshHierarchyFromXInMemory(Bytes(file), GfxMeshManaged, device, allocator, &root, &controller),
                  EGfxResult::Ok)
            << c.declaration;
        ASSERT_NE(controller, nullptr);
        auto set = controller->GetAnimationSet(0);
        EXPECT_DOUBLE_EQ(set->GetPeriod(), c.period) << c.declaration;
        // The animated model's quarter positions land where it asks: period x 0.25 x state - 0.001.
        EXPECT_DOUBLE_EQ(set->GetPeriodicPosition(c.period * 0.25 * 2 - 0.001), c.period * 0.5 - 0.001);
        GfxFrameDestroy(root, allocator);
    }
}

TEST_F(HierarchyTest, KeyKindsTheFileLacksHoldTheFramesOwn) {
    // Bone2 keyed by translations only: it keeps its file rotation (and scale) and moves to (5, 2, 0).
    std::string text = kFixtureText;
    const size_t rotation = text.find("AnimationKey {\n      0;");
    const size_t translation = text.find("AnimationKey {\n      2;");
    ASSERT_NE(rotation, std::string::npos);
    ASSERT_NE(translation, std::string::npos);
    // Cuts from the start of the rotation key to the start of the translation key, so whatever
    // stands between them goes too. The rotation key must come first: the difference is unsigned
    // and would otherwise wrap to a huge count.
    text.erase(rotation, translation - rotation);
    // Both strings are 13 characters long, and the new one does not contain the old, so searching
    // from the start each time still ends. Changing every such key keeps the translation constant
    // over time.
    for (size_t at; (at = text.find("3;0.0,2.0,0.0")) != std::string::npos;) text.replace(at, 13, "3;5.0,2.0,0.0");
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    ASSERT_EQ(GfxLoadMeshHierarchyFromXInMemory(Bytes(text), GfxMeshManaged, device, allocator, &root, &controller),
              EGfxResult::Ok);
    ASSERT_NE(controller, nullptr);
    for (double step : {0.0, 0.7}) {
        ASSERT_EQ(controller->AdvanceTime(step), EGfxResult::Ok);
        ExpectNear(root->firstChild->firstChild->transformationMatrix,
                   Rows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 2, 0, 1}}), "Bone2 after " + std::to_string(step));
    }
    GfxFrameDestroy(root, allocator);
}

// Keys of types 4 and 3 are matrices, which the importer decomposes itself: their rotations turn the
// way the file says (the quaternion keys above are conjugated back, these are not), and keys equal to
// a frame's own matrix hold its pose. The binary twin reads alike.
TEST_F(HierarchyTest, MatrixKeysTurnTheWayTheFileSays) {
    // Turner at t seconds: turned 90 t degrees about z, x towards y.
    auto turned = [](double seconds) {
        // Time 0.5 gives 45 degrees, so c = s = 0.7071; time 0.75 gives 67.5 degrees, so c =
        // 0.3827 and s = 0.9239. A turn the wrong way would flip the sign of s, so it cannot pass
        // at these two times.
        const float c = static_cast<float>(std::cos(seconds * M_PI / 2));
        const float s = static_cast<float>(std::sin(seconds * M_PI / 2));
        return Rows({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    };
    const SGfxMatrix holder = kBone2File;
    for (const char* name : {"matrix_keys.x", "matrix_keys_binary.x"}) {
        const std::string file = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/" + name);
        ASSERT_FALSE(file.empty()) << name;
        SGfxFrame* root = nullptr;
        std::shared_ptr<CGfxAnimationController> controller;
        ASSERT_EQ(GfxLoadMeshHierarchyFromXInMemory(Bytes(file), GfxMeshManaged, device, allocator, &root, &controller),
                  EGfxResult::Ok)
            << name;
        ASSERT_NE(controller, nullptr) << name;
        EXPECT_DOUBLE_EQ(controller->GetAnimationSet(0)->GetPeriod(), 1.0) << name;
        ASSERT_NE(root->firstChild, nullptr) << name;
        SGfxFrame* turner = root->firstChild;
        SGfxFrame* held = turner->sibling;
        ASSERT_EQ(turner->name, "Turner") << name;
        ASSERT_NE(held, nullptr) << name;
        EXPECT_EQ(held->transformationMatrix, holder) << name;
        for (const double advance : {0.0, 0.5, 0.25}) {  // at 0, 0.5 and 0.75 s
            ASSERT_EQ(controller->AdvanceTime(advance), EGfxResult::Ok);
            const std::string when = std::string(name) + " at " + std::to_string(controller->GetTime()) + " s";
            ExpectNear(turner->transformationMatrix, turned(controller->GetTime()), "Turner " + when);
            ExpectNear(held->transformationMatrix, holder, "Holder " + when);
        }
        GfxFrameDestroy(root, allocator);
    }
}

TEST_F(HierarchyTest, HandsEverythingBackOnFailure) {
    struct Case { int failFrame; int failContainer; const char* what; };
    for (auto c : std::initializer_list<Case>{{0, -1, "first frame"}, {2, -1, "third frame"}, {-1, 0, "container"}}) {
        CTestAllocator failing;
        failing.failFrame = c.failFrame;
        failing.failContainer = c.failContainer;
        // A marker that is never dereferenced. It differs from null, so the check below shows that
        // a failed load clears the caller's pointer itself.
        SGfxFrame* root = reinterpret_cast<SGfxFrame*>(1);
        std::shared_ptr<CGfxAnimationController> controller;
        EXPECT_EQ(GfxLoadMeshHierarchyFromX(kFixture, GfxMeshManaged, device, failing, &root, &controller),
                  EGfxResult::OutOfMemory)
            << c.what;
        EXPECT_EQ(root, nullptr) << c.what;
        EXPECT_EQ(controller, nullptr) << c.what;
        // Two frames exist when the third is refused, so the loader must destroy what it has
        // already made. A second hand-back would be caught in DestroyFrame.
        EXPECT_TRUE(failing.frames.empty()) << c.what;
        EXPECT_TRUE(failing.containers.empty()) << c.what;
    }
}

TEST_F(HierarchyTest, RefusesBadFiles) {
    // Nests the given number of frames inside one another. Closed files have balanced braces, so
    // they can only be refused for their depth; open ones also lack every closing brace.
    auto deepFile = [](int depth, bool closed) {
        std::string file = "xof 0303txt 0032\n";
        for (int i = 0; i < depth; ++i) file += "Frame F" + std::to_string(i) + " {\n";
        if (closed) file.append(depth, '}');
        return file;
    };
    std::string deepBinary = "xof 0303bin 0032";
    // The length 13 is given because the literal holds zero bytes, at which the plain constructor
    // would stop. It counts 2 + 4 + 5 + 2: a token, the length 5, the name Frame and a second
    // token.
    for (int i = 0; i < 50000; ++i) deepBinary += std::string("\x01\0\x05\0\0\0Frame\x0A\0", 13);
    struct Case { std::string bytes; EGfxResult result; const char* what; };
    // A reader that made one nested call per frame could run out of stack on 50,000 levels before
    // it noticed the missing braces, so these files must come back as an error and not as a crash.
    for (const auto& c : std::vector<Case>{{"", EGfxResult::InvalidData, "empty"},
                                           {"xof 0303txt 0032\nFrame {", EGfxResult::InvalidData, "cut short"},
                                           {"not an x file at all", EGfxResult::InvalidData, "not X"},
                                           {deepFile(300, true), EGfxResult::InvalidData, "frames 300 deep"},
                                           {deepFile(50000, false), EGfxResult::InvalidData, "frames 50,000 deep"},
                                           {deepBinary, EGfxResult::InvalidData, "binary frames 50,000 deep"}}) {
        SGfxFrame* root = nullptr;
        std::shared_ptr<CGfxAnimationController> controller;
        EXPECT_EQ(GfxLoadMeshHierarchyFromXInMemory(Bytes(c.bytes), 0, device, allocator, &root, &controller), c.result)
            << c.what;
        EXPECT_EQ(root, nullptr) << c.what;
    }
    SGfxFrame* root = nullptr;
    EXPECT_EQ(GfxLoadMeshHierarchyFromX("gfx\\models\\no_such_model.x", 0, device, allocator,
                                        &root, nullptr),
              EGfxResult::NotFound);
    // The outputs start non-zero to show that an empty tree still writes them: a sphere of radius
    // 0 at the origin, with Ok.
    SGfxVector3 centre{1, 1, 1};
    float radius = 1.0f;
    EXPECT_EQ(GfxFrameCalculateBoundingSphere(nullptr, &centre, &radius), EGfxResult::Ok);
    EXPECT_EQ(centre, (SGfxVector3{}));
    EXPECT_EQ(radius, 0.0f);
}

TEST_F(HierarchyTest, UnnamedFramesKeepTheirMatrices) {
    // An unnamed frame moved 5 up holds a named frame with one triangle: the triangle's sphere is moved
    // with it whether the unnamed frame becomes a frame of its own or is passed over.
    const std::string triangle =
        "Mesh Tri { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n";
    const std::string moved = "FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
                              "0.0,5.0,0.0,1.0;; }\n";
    struct Case { std::string file; const char* what; };
    for (const auto& c : std::vector<Case>{
             {"xof 0303txt 0032\nFrame {\n" + moved + "Frame Inner {\n" + triangle + "}\n}\n", "alone"},
             {"xof 0303txt 0032\nFrame {\n" + moved + "Frame Inner {\n" + triangle + "}\n}\nFrame Other {}\n",
              "beside another"}}) {
        SGfxFrame* root = nullptr;
        ASSERT_EQ(GfxLoadMeshHierarchyFromXInMemory(Bytes(c.file), GfxMeshManaged, device, allocator, &root, nullptr),
                  EGfxResult::Ok)
            << c.what;
        SGfxVector3 centre;
        float radius = 0.0f;
        ASSERT_EQ(GfxFrameCalculateBoundingSphere(root, &centre, &radius), EGfxResult::Ok);
        // The corners' y values 0, 0 and 1 average 1/3, and the frame adds 5, giving about 5.333.
        // A lost matrix would give 0.333.
        EXPECT_NEAR(centre.y, 5.0f + 1.0f / 3.0f, 1e-5f) << c.what;  // the corners' centroid, moved
        EXPECT_NEAR(centre.x, 1.0f / 3.0f, 1e-5f) << c.what;
        GfxFrameDestroy(root, allocator);
    }
}

TEST_F(HierarchyTest, CyclicFramesEndOnce) {
    // A caller's tree linked back into itself: destruction hands each frame back once and the sphere ends.
    struct Case { bool childCycle; const char* what; };
    for (auto c : std::initializer_list<Case>{{true, "child is the root"}, {false, "sibling is the root"}}) {
        SGfxFrame* a = nullptr;
        SGfxFrame* b = nullptr;
        ASSERT_EQ(allocator.CreateFrame("A", &a), EGfxResult::Ok);
        ASSERT_EQ(allocator.CreateFrame("B", &b), EGfxResult::Ok);
        a->firstChild = b;
        (c.childCycle ? b->firstChild : b->sibling) = a;
        SGfxVector3 centre;
        float radius = 1.0f;
        EXPECT_EQ(GfxFrameCalculateBoundingSphere(a, &centre, &radius), EGfxResult::Ok) << c.what;
        EXPECT_EQ(radius, 0.0f) << c.what;
        // Unlike the sphere, destruction reports the loop, yet the frames must still be freed: A
        // and B each leave the set once, and a second visit would fail the erase check in
        // DestroyFrame.
        EXPECT_EQ(GfxFrameDestroy(a, allocator), EGfxResult::InvalidCall) << c.what;
        EXPECT_TRUE(allocator.frames.empty()) << c.what;
    }
}
