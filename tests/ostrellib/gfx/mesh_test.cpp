// Meshes made in memory: creation checks, adjacency and welding with the terrain's epsilons, ray tests
// against faces from either side, bounding volumes and cloning into another format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/meshgeometry.h"
#include "gfxtestsupport.h"

using testing::ElementsAre;

namespace {

// Runs the mesh functions on a few hand-placed triangles whose neighbours, welds and ray hits can
// be worked out on paper. The fixture turns positions and indices into a mesh on the test device,
// and reads positions back after an operation has changed it. Adjacency is a flat list of three
// entries a face, one for each edge from corner i to the next, holding the face across that edge
// or this constant. Adjacency and welding use separate tolerances, and several tests depend on a
// distance that lies between the two.
constexpr uint32_t N = GfxNoNeighbour;

class GfxMeshTest : public GfxDeviceTest {
protected:
    // A position-only system-memory mesh of the positions and triangles, as the terrain builds it.
    std::shared_ptr<CGfxMesh> Positions(const std::vector<SGfxVector3>& positions, const std::vector<uint32_t>& indices) {
        std::shared_ptr<CGfxMesh> mesh;
        // ASSERT_EQ returns void from the function it stands in, so a helper that returns a mesh
        // has to use EXPECT_EQ. The face count is a third of the indices, which therefore have to
        // come in whole triangles.
        EXPECT_EQ(GfxCreateMeshFVF(static_cast<uint32_t>(indices.size() / 3), static_cast<uint32_t>(positions.size()),
                                   GfxMeshSystemMem, GfxFvfXyz, device, mesh),
                  EGfxResult::Ok);
        // The raw copy relies on SGfxVector3 being three packed floats, the same 12 bytes a vertex
        // that GfxFvfXyz lays out.
        std::vector<uint8_t> bytes(positions.size() * sizeof(SGfxVector3));
        std::memcpy(bytes.data(), positions.data(), bytes.size());
        EXPECT_EQ(mesh->Write(bytes, indices), EGfxResult::Ok);
        return mesh;
    }

    static std::vector<SGfxVector3> VertexPositions(const CGfxMesh& mesh) {
        std::vector<SGfxVector3> positions;
        // Reading through GetPosition leaves the vertex stride to the mesh, so this also works on
        // a clone with 32-byte vertices.
        for (uint32_t vertex = 0; vertex < mesh.GetNumVertices(); ++vertex) positions.push_back(mesh.GetPosition(vertex));
        return positions;
    }
};

// The weld the terrain asks for after its adjacency with epsilon 0.01.
SGfxWeldEpsilons TerrainEpsilons() {
    // Only these two tolerances are set, and the others keep their defaults. The position one is
    // ten times the 0.01 used for adjacency, so corners can weld that adjacency did not join.
    SGfxWeldEpsilons epsilons;
    epsilons.position = 0.1f;
    epsilons.normal = 0.001f;
    return epsilons;
}

TEST_F(GfxMeshTest, CreationRefusesWhatNoBufferCanHold) {
    backend->SetStrict(false);
    // The last two rows have counts that fit 32 bits but sizes that do not: three indices for each
    // of 4294967295 faces, and 24 bytes for each of as many vertices. A size multiplied in 32 bits
    // would wrap round, so the counts have to be checked first.
    struct Case { uint32_t faces, vertices, options, fvf; EGfxResult result; };
    for (const Case& c : std::initializer_list<Case>{
             {2, 4, GfxMeshManaged, GfxFvfXyz, EGfxResult::Ok},
             {1, 65536, GfxMeshSystemMem | GfxMesh32Bit, GfxFvfXyz, EGfxResult::Ok},
             {1, 65536, GfxMeshSystemMem, GfxFvfXyz, EGfxResult::InvalidCall},  // 16-bit indices
             {0, 3, GfxMeshManaged, GfxFvfXyz, EGfxResult::InvalidCall},
             {1, 0, GfxMeshManaged, GfxFvfXyz, EGfxResult::InvalidCall},
             {1, 3, GfxMeshManaged, GfxFvfNormal, EGfxResult::InvalidCall},  // no position
             {UINT32_MAX, 3, GfxMeshSystemMem | GfxMesh32Bit, GfxFvfXyz, EGfxResult::InvalidCall},
             {1, UINT32_MAX, GfxMeshSystemMem | GfxMesh32Bit, GfxFvfXyz | GfxFvfNormal, EGfxResult::InvalidCall},
         }) {
        std::shared_ptr<CGfxMesh> mesh;
        EXPECT_EQ(GfxCreateMeshFVF(c.faces, c.vertices, c.options, c.fvf, device, mesh), c.result)
            << c.faces << " " << c.vertices;
        // The pointer is new for each row, so a refused call must leave it null and a successful
        // one must fill it.
        EXPECT_EQ(mesh != nullptr, c.result == EGfxResult::Ok);
    }
}

TEST_F(GfxMeshTest, QuadWithDuplicatedCornersWeldsToFourVerticesWithTheDiagonalAdjacent) {
    // Two triangles of a unit quad, each with corners of its own.
    std::shared_ptr<CGfxMesh> mesh = Positions({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},
                                               {0, 1, 2, 3, 4, 5});
    std::vector<uint32_t> adjacency;
    // Face 0 is (0, 1, 2) and face 1 is (3, 4, 5). Edge 2 of both runs between (1, 0, 1) and the
    // origin, so only the third entry of each face names a neighbour. The copies are exactly
    // equal, which is why epsilon 0 already finds them.
    for (float epsilon : {0.0f, 1e-9f, 0.01f}) {
        ASSERT_EQ(mesh->GenerateAdjacency(epsilon, adjacency), EGfxResult::Ok);
        EXPECT_THAT(adjacency, ElementsAre(N, N, 1u, N, N, 0u)) << epsilon;
    }
    const SGfxWeldEpsilons epsilons = TerrainEpsilons();
    std::vector<uint32_t> welded, vertexRemap;
    // The call takes the adjacency from before the weld and gives the one after it in welded. The
    // two are equal here because faces keep their order and number.
    ASSERT_EQ(GfxWeldVertices(*mesh, GfxWeldPartialMatches, &epsilons, adjacency.data(), &welded, nullptr, &vertexRemap),
              EGfxResult::Ok);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    // The remap has one entry for each remaining vertex, holding its old index. Old 3 merged into
    // 2 and old 5 into 0, so old 4 moves down to place 3 and the second face (3, 4, 5) becomes (2,
    // 3, 0).
    EXPECT_THAT(vertexRemap, ElementsAre(0u, 1u, 2u, 4u));
    EXPECT_THAT(mesh->GetIndices(), ElementsAre(0u, 1u, 2u, 2u, 3u, 0u));
    EXPECT_THAT(welded, ElementsAre(N, N, 1u, N, N, 0u));
    EXPECT_EQ(mesh->GetVertexBuffer()->GetLength(), 4 * sizeof(SGfxVector3));
}

TEST_F(GfxMeshTest, AdjacencyAtEpsilonZeroJoinsEqualPointsOnly) {
    // The quad's second triangle with its copy of the corner at the origin moved along x: -0 is the same
    // point, a hair off is another one at epsilon 0 and the same one at 0.01.
    struct Case { float x, epsilon; bool adjacent; };
    // -0 and 0 compare equal although their bits differ, so a comparison of raw bytes would part
    // them. The square of 1e-30 underflows to 0 in a float, so a test on squared distance would
    // join two points that differ.
    for (const Case& c : {Case{-0.0f, 0.0f, true}, Case{1e-6f, 0.0f, false}, Case{1e-30f, 0.0f, false},
                          Case{-1e-6f, 0.0f, false}, Case{1e-6f, 0.01f, true}}) {
        std::shared_ptr<CGfxMesh> mesh = Positions({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {c.x, 0, 0}},
                                                   {0, 1, 2, 3, 4, 5});
        std::vector<uint32_t> adjacency;
        ASSERT_EQ(mesh->GenerateAdjacency(c.epsilon, adjacency), EGfxResult::Ok);
        if (c.adjacent) {
            EXPECT_THAT(adjacency, ElementsAre(N, N, 1u, N, N, 0u)) << c.x << " " << c.epsilon;
        } else {
            // The other end of the diagonal still matches, but an edge needs both ends to match
            // before its faces are neighbours.
            EXPECT_THAT(adjacency, ElementsAre(N, N, N, N, N, N)) << c.x << " " << c.epsilon;
        }
    }
}

TEST_F(GfxMeshTest, CornersWeldWithinThePositionEpsilonOnly) {
    struct Case { float apart; uint32_t vertices; };
    // The weld's tolerance is 0.1, so 0.09 in either direction merges both shared corners, 6 - 2 =
    // 4, and 0.11 merges neither.
    for (const Case& c : {Case{0.09f, 4}, Case{0.11f, 6}, Case{-0.09f, 4}}) {
        SCOPED_TRACE(c.apart);
        // The second triangle's copies of the shared corners lie c.apart along x from the first's.
        std::shared_ptr<CGfxMesh> mesh = Positions(
            {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1 + c.apart, 0, 1}, {1, 0, 0}, {c.apart, 0, 0}}, {0, 1, 2, 3, 4, 5});
        std::vector<uint32_t> adjacency;
        ASSERT_EQ(mesh->GenerateAdjacency(0.01f, adjacency), EGfxResult::Ok);
        EXPECT_THAT(adjacency, ElementsAre(N, N, N, N, N, N));  // 0.09 is beyond the adjacency's 0.01
        const SGfxWeldEpsilons epsilons = TerrainEpsilons();
        std::vector<uint32_t> welded;
        // The adjacency passed in has no neighbours at all, yet the corners weld and the diagonal
        // appears in the result. Merging thus goes by the vertices themselves, and the adjacency
        // is rebuilt from the merged corners.
        ASSERT_EQ(GfxWeldVertices(*mesh, GfxWeldPartialMatches, &epsilons, adjacency.data(), &welded, nullptr, nullptr),
                  EGfxResult::Ok);
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
        if (c.vertices == 4) {
            EXPECT_THAT(welded, ElementsAre(N, N, 1u, N, N, 0u));
            // The merged corners keep the first triangle's positions exactly: the lower index wins
            // and nothing is averaged.
            EXPECT_THAT(VertexPositions(*mesh),
                        ElementsAre(SGfxVector3{0, 0, 0}, SGfxVector3{0, 0, 1}, SGfxVector3{1, 0, 1}, SGfxVector3{1, 0, 0}));
        }
    }
}

TEST_F(GfxMeshTest, WeldingComparesEveryComponentAndPartialMatchesSnapTheNearOnes) {
    // Three vertices at one point with normals apart by 0, 0.0005 and 0.5 along z.
    struct SVertex { float x, y, z, nx, ny, nz; };
    // Against vertex 0, vertex 1 is 0.05 away with a normal 0.0005 off, inside both 0.1 and 0.001.
    // Vertex 2 is just as near, but its normal is 0.5 off, and one component out of range is
    // enough to stop the merge.
    const std::vector<SVertex> vertices = {{0, 0, 0, 0, 1, 0}, {0.05f, 0, 0, 0, 1, 0.0005f}, {0, 0, 0.05f, 0, 1, 0.5f},
                                           {1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 1, 0}};
    struct Case { uint32_t flags; uint32_t vertices; float thirdX; };
    for (const Case& c : {Case{GfxWeldPartialMatches, 5, 0.0f}, Case{0, 5, 0.0f},
                          Case{GfxWeldPartialMatches | GfxWeldDoNotRemoveVertices, 6, 0.0f}}) {
        SCOPED_TRACE(c.flags);
        std::shared_ptr<CGfxMesh> mesh;
        ASSERT_EQ(GfxCreateMeshFVF(2, 6, GfxMeshSystemMem, GfxFvfXyz | GfxFvfNormal, device, mesh), EGfxResult::Ok);
        // SVertex has to match the declared format, position then normal, as six floats without
        // padding.
        std::vector<uint8_t> bytes(vertices.size() * sizeof(SVertex));
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        ASSERT_EQ(mesh->Write(bytes, {0, 1, 4, 2, 3, 5}), EGfxResult::Ok);
        const SGfxWeldEpsilons epsilons = TerrainEpsilons();
        ASSERT_EQ(GfxWeldVertices(*mesh, c.flags, &epsilons, nullptr, nullptr, nullptr, nullptr), EGfxResult::Ok);
        // Removing vertex 1 renumbers those after it, so old vertex 2 is looked up through the
        // first corner of face 1 rather than by a fixed index.
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
        // Vertex 1 merges into 0; vertex 2's normal is too far, so it stays (snapped to 0's position
        // with partial matches, where it was without).
        const uint32_t third = mesh->GetIndex(1, 0);
        // The index is redirected to 0 even when GfxWeldDoNotRemoveVertices keeps all six
        // vertices; the flag leaves the merged vertex in the buffer with no face using it.
        EXPECT_EQ(mesh->GetIndex(0, 1), 0u);
        const SGfxVector3 expected = (c.flags & GfxWeldPartialMatches) != 0 ? SGfxVector3{0, 0, 0} : SGfxVector3{0, 0, 0.05f};
        EXPECT_EQ(mesh->GetPosition(third), expected);
    }
}

TEST_F(GfxMeshTest, RaysHitTheNearestFaceFromEitherSide) {
    // Face 0 at z = 1 and face 1 at z = 3, both over x = v, y = u of corner 0 + u·(0,1) + v·(1,0).
    std::shared_ptr<CGfxMesh> mesh =
        Positions({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 3}, {0, 1, 3}, {1, 0, 3}}, {0, 1, 2, 3, 4, 5});
    struct Case { const char* what; SGfxVector3 origin, direction; bool hit; uint32_t face; float u, v, distance; };
    // Distance counts in lengths of the direction vector, which is not normalised: from z = 2 to z
    // = 3 with direction (0, 0, 2) is 0.5. Edges and corners belong to the face, so u + v = 1 and
    // u = v = 0 are hits, while a ray lying in the face's plane is a miss.
    for (const Case& c : std::initializer_list<Case>{
             {"front", {0.25f, 0.5f, 0}, {0, 0, 1}, true, 0, 0.5f, 0.25f, 1.0f},
             {"back, nearest of two", {0.25f, 0.5f, 5}, {0, 0, -1}, true, 1, 0.5f, 0.25f, 2.0f},
             {"back of the first", {0.25f, 0.5f, 2}, {0, 0, -1}, true, 0, 0.5f, 0.25f, 1.0f},
             {"long direction", {0.25f, 0.5f, 2}, {0, 0, 2}, true, 1, 0.5f, 0.25f, 0.5f},
             {"on the long edge", {0.5f, 0.5f, 0}, {0, 0, 1}, true, 0, 0.5f, 0.5f, 1.0f},
             {"at a corner", {0, 0, -1}, {0, 0, 1}, true, 0, 0.0f, 0.0f, 2.0f},
             {"beside", {2, 2, 0}, {0, 0, 1}, false, 0, 0, 0, 0},
             {"behind the origin", {0.25f, 0.5f, 4}, {0, 0, 1}, false, 0, 0, 0, 0},
             {"along an edge, in the plane", {0, -1, 1}, {0, 1, 0}, false, 0, 0, 0, 0},
         }) {
        // Each output starts with a value the call must replace, and hit starts as the opposite of
        // what is expected, so an output left unwritten fails the test.
        bool hit = !c.hit;
        uint32_t face = 99;
        float u = -1, v = -1, distance = -1;
        // A miss is still Ok; only the hit flag tells the two apart.
        ASSERT_EQ(GfxIntersect(*mesh, &c.origin, &c.direction, &hit, &face, &u, &v, &distance), EGfxResult::Ok);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_EQ(face, c.face) << c.what;
        EXPECT_FLOAT_EQ(u, c.u) << c.what;
        EXPECT_FLOAT_EQ(v, c.v) << c.what;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.what;
    }
}

TEST_F(GfxMeshTest, RaysPassOverFacesAndRaysThatAreNotNumbers) {
    // Face 0 with a corner a hostile file made NaN or infinite lies before face 1 at z = 3: the ray
    // meets face 1, and a ray that is not a number meets nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; SGfxVector3 corner, origin, direction; bool hit; };
    // Comparisons with NaN are false, so a check that only rejects u < 0 or u + v > 1 would let a
    // NaN through as a hit. An infinite corner leads to the same place, as inf - inf is NaN.
    for (const Case& c : std::initializer_list<Case>{
             {"NaN corner", {nan, 0, 1}, {0.25f, 0.5f, 0}, {0, 0, 1}, true},
             {"infinite corner", {0, 0, inf}, {0.25f, 0.5f, 0}, {0, 0, 1}, true},
             {"NaN direction", {0, 0, 1}, {0.25f, 0.5f, 0}, {nan, 0, 1}, false},
             {"NaN origin", {0, 0, 1}, {0.25f, nan, 0}, {0, 0, 1}, false},
         }) {
        std::shared_ptr<CGfxMesh> mesh =
            Positions({c.corner, {0, 1, 1}, {1, 0, 1}, {0, 0, 3}, {0, 1, 3}, {1, 0, 3}}, {0, 1, 2, 3, 4, 5});
        bool hit = !c.hit;
        uint32_t face = 99;
        float u = -1, v = -1, distance = -1;
        ASSERT_EQ(GfxIntersect(*mesh, &c.origin, &c.direction, &hit, &face, &u, &v, &distance), EGfxResult::Ok);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (!c.hit) continue;
        // Face 0 would have been hit first, at distance 1. Getting face 1 at 3 shows that the bad
        // face is skipped without ending the search.
        EXPECT_EQ(face, 1u) << c.what;
        EXPECT_FLOAT_EQ(u, 0.5f) << c.what;
        EXPECT_FLOAT_EQ(v, 0.25f) << c.what;
        EXPECT_FLOAT_EQ(distance, 3.0f) << c.what;
    }
}

TEST_F(GfxMeshTest, BoundingVolumesOfAPointSet) {
    // Positions with a fourth float between them (stride 16).
    const float points[] = {0, 0, 0, 9, 2, 0, 0, 9, 0, 4, 0, 9, 2, 4, 0, 9};
    SGfxVector3 centre, min, max;
    float radius = 0;
    ASSERT_EQ(GfxComputeBoundingSphere(points, 4, 16, &centre, &radius), EGfxResult::Ok);
    EXPECT_EQ(centre, (SGfxVector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(radius, std::sqrt(5.0f));
    ASSERT_EQ(GfxComputeBoundingBox(points, 4, 16, &min, &max), EGfxResult::Ok);
    EXPECT_EQ(min, (SGfxVector3{0, 0, 0}));
    EXPECT_EQ(max, (SGfxVector3{2, 4, 0}));
    ASSERT_EQ(GfxComputeBoundingSphere(points, 1, 16, &centre, &radius), EGfxResult::Ok);
    EXPECT_EQ(radius, 0.0f);
    EXPECT_EQ(GfxComputeBoundingSphere(points, 0, 16, &centre, &radius), EGfxResult::InvalidCall);
    // A stride of 8 is shorter than the 12 bytes of one position, so it is refused.
    EXPECT_EQ(GfxComputeBoundingBox(points, 4, 8, &min, &max), EGfxResult::InvalidCall);
    EXPECT_EQ(GfxComputeBoundingBox(nullptr, 4, 16, &min, &max), EGfxResult::InvalidCall);
}

TEST_F(GfxMeshTest, CloneKeepsTheCommonFieldsIndicesAndAttributes) {
    // The indices run backwards so that a clone which numbered its corners afresh would be
    // noticed.
    std::shared_ptr<CGfxMesh> mesh = Positions({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {2, 1, 0});
    uint32_t* ids = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &ids), EGfxResult::Ok);
    // The locked buffer holds one id for each face, and this mesh has a single face. The lock is
    // released before the clone is made.
    ids[0] = 5;
    ASSERT_EQ(mesh->UnlockAttributeBuffer(), EGfxResult::Ok);
    std::shared_ptr<CGfxMesh> clone;
    ASSERT_EQ(mesh->CloneMeshFVF(GfxMeshManaged | GfxMesh32Bit, GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1), device, clone),
              EGfxResult::Ok);
    // Position 12, normal 12 and one pair of texture coordinates 8 make 32 bytes. The source had
    // 12-byte vertices and no GfxMesh32Bit, so both vertices and indices change size on the way.
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(clone->GetIndexBuffer()->GetIndexSize(), 4u);
    EXPECT_THAT(clone->GetIndices(), ElementsAre(2u, 1u, 0u));
    EXPECT_THAT(VertexPositions(*clone), ElementsAre(SGfxVector3{1, 2, 3}, SGfxVector3{4, 5, 6}, SGfxVector3{7, 8, 9}));
    // An offset of 32 is the second vertex. The source has no normals, so the clone's must read as
    // zero rather than as leftover bytes.
    SGfxDecodedVertex vertex = GfxDecodeVertex(clone->GetLayout(), clone->GetVertexBuffer()->GetData().data() + 32);
    EXPECT_EQ(vertex.normal, SGfxVector3{});
    std::vector<SGfxAttributeRange> table;
    ASSERT_EQ(clone->GetAttributeTable(table), EGfxResult::Ok);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].attribId, 5u);
    EXPECT_EQ(table[0].vertexStart, 0u);
    EXPECT_EQ(table[0].vertexCount, 3u);
}

}  // namespace
