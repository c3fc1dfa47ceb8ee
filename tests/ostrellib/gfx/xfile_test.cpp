// X files through the import: one triangle read exactly as the file wrote it (positions, v, winding)
// in text, binary and compressed form, materials paired with attribute ranges, frame matrices and
// framed meshes placed, and files that are cut short or missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/xfile.h"
#include "gfxtestsupport.h"
#include "logrecorder.h"
#include "testsupport.h"

using testing::ElementsAre;

// Assimp 5.2's X parser leaks the frames and meshes it was building when a file ends early (the
// truncated files below); the leak is the library's, so the suite's leak check passes over it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    const std::string bytes = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return {bytes.begin(), bytes.end()};
}

// The file with the first place where from stands replaced by to.
std::vector<uint8_t> Replaced(const std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
    std::string file(bytes.begin(), bytes.end());
    const size_t at = file.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) file.replace(at, from.size(), to);
    return {file.begin(), file.end()};
}

// Bytes written out, for the binary form's tokens.
std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The plain file in the compressed form: blocks of at most blockSize bytes, each one stored block of
// deflate data.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain, size_t blockSize) {
    std::vector<uint8_t> file(plain.begin(), plain.begin() + 16);
    std::memcpy(file.data() + 8, plain[8] == 't' ? "tzip" : "bzip", 4);
    const uint32_t total = static_cast<uint32_t>(plain.size());
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(&total), reinterpret_cast<const uint8_t*>(&total) + 4);
    for (size_t at = 16; at < plain.size(); at += blockSize) {
        const uint16_t length = static_cast<uint16_t>(std::min(blockSize, plain.size() - at)), compressed = length + 7;
        const uint8_t head[] = {uint8_t(length), uint8_t(length >> 8), uint8_t(compressed), uint8_t(compressed >> 8), 'C', 'K',
                                1, uint8_t(length), uint8_t(length >> 8), uint8_t(~length), uint8_t(~length >> 8)};
        file.insert(file.end(), std::begin(head), std::end(head));
        file.insert(file.end(), plain.begin() + at, plain.begin() + at + length);
    }
    return file;
}

// The file with the little-endian number of bytes bytes at offset at set to value.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t at, uint32_t value, size_t bytes) {
    std::memcpy(file.data() + at, &value, bytes);
    return file;
}

// The corners of every face in face order, as positions.
std::vector<SGfxVector3> Corners(const CGfxMesh& mesh) {
    std::vector<SGfxVector3> corners;
    for (uint32_t face = 0; face < mesh.GetNumFaces(); ++face)
        for (uint32_t corner = 0; corner < 3; ++corner) corners.push_back(mesh.GetPosition(mesh.GetIndex(face, corner)));
    return corners;
}

SGfxDecodedVertex Vertex(const CGfxMesh& mesh, uint32_t index) {
    return GfxDecodeVertex(mesh.GetLayout(), mesh.GetVertexBuffer()->GetData().data() + index * mesh.GetNumBytesPerVertex());
}

SGfxMatrix Rows(std::initializer_list<float> values) {
    SGfxMatrix matrix;
    auto value = values.begin();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) matrix.m[row][column] = *value++;
    return matrix;
}

class GfxXFileTest : public GfxDeviceTest {
protected:
    std::shared_ptr<CGfxMesh> Load(const std::string& name, uint32_t options = GfxMeshManaged) {
        std::shared_ptr<CGfxMesh> mesh;
        adjacency.clear();
        materials.clear();
        EXPECT_EQ(GfxLoadMeshFromXInMemory(Fixture(name), options, device, &adjacency, &materials, mesh), EGfxResult::Ok)
            << name;
        return mesh;
    }

    // The file makes no mesh and one error line that holds reason.
    void ExpectRefused(const std::vector<uint8_t>& file, const std::string& what, const std::string& reason) {
        CLogRecorder log;
        std::shared_ptr<CGfxMesh> mesh;
        EXPECT_EQ(GfxLoadMeshFromXInMemory(file, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::InvalidData)
            << what;
        EXPECT_FALSE(mesh) << what;
        EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), testing::ElementsAre(testing::HasSubstr(reason))) << what;
    }

    std::vector<uint32_t> adjacency;
    std::vector<SGfxExtendedMaterial> materials;
};

TEST_F(GfxXFileTest, OneTriangleKeepsPositionsTextureCoordinatesAndWindingOfTheFile) {
    for (const char* name : {"one_triangle.x", "one_triangle_binary.x", "one_triangle_binary64.x",
                             "one_triangle_compressed.x", "one_triangle_text_compressed.x"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<CGfxMesh> mesh = Load(name);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->GetFVF(), GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1));
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
        ASSERT_EQ(mesh->GetNumFaces(), 1u);
        ASSERT_EQ(mesh->GetNumVertices(), 3u);
        struct Corner { SGfxVector3 position; float u, v; };
        const Corner file[] = {{{-0.5f, -0.5f, 0.25f}, 0.0f, 1.0f},
                               {{0.0f, 0.5f, 0.25f}, 0.5f, 0.0f},
                               {{0.5f, -0.5f, 0.25f}, 1.0f, 0.75f}};
        for (uint32_t corner = 0; corner < 3; ++corner) {
            const SGfxDecodedVertex vertex = Vertex(*mesh, mesh->GetIndex(0, corner));
            EXPECT_EQ(vertex.position, file[corner].position) << corner;
            EXPECT_EQ(vertex.texCoords[0].x, file[corner].u) << corner;
            EXPECT_EQ(vertex.texCoords[0].y, file[corner].v) << corner;
            EXPECT_EQ(vertex.normal, (SGfxVector3{0.0f, 0.0f, -1.0f})) << corner;
        }
        EXPECT_THAT(adjacency, ElementsAre(GfxNoNeighbour, GfxNoNeighbour, GfxNoNeighbour));
        ASSERT_EQ(materials.size(), 1u);
        const SGfxMaterial& material = materials[0].material;
        EXPECT_EQ(material.diffuse, (SGfxColorValue{1.0f, 0.5f, 0.25f, 0.75f}));
        EXPECT_EQ(material.specular, (SGfxColorValue{0.1f, 0.2f, 0.3f, 1.0f}));
        EXPECT_EQ(material.emissive, (SGfxColorValue{0.4f, 0.5f, 0.6f, 1.0f}));
        EXPECT_EQ(material.ambient, SGfxColorValue{});  // X files have none; the caller sets it
        EXPECT_EQ(material.power, 8.0f);
        EXPECT_EQ(materials[0].textureFilename, "white.dds");
    }
}

TEST_F(GfxXFileTest, InterleavedMaterialsDrawTheirOwnFaces) {
    // Faces of the strip: 0 (0,1,2) and 2 (2,3,4) are Red, 1 (2,1,3) and 3 (4,3,5) Blue, or the last
    // material of three whose middle one has no face.
    const SGfxVector3 p[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    for (const char* name : {"two_materials.x", "faceless_material.x"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<CGfxMesh> mesh = Load(name);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_EQ(materials[0].material.diffuse, (SGfxColorValue{1.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(materials[1].material.diffuse, (SGfxColorValue{0.0f, 0.0f, 1.0f, 1.0f}));
        std::vector<SGfxAttributeRange> table;
        ASSERT_EQ(mesh->GetAttributeTable(table), EGfxResult::Ok);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].attribId, 0u);
        EXPECT_EQ(table[0].faceStart, 0u);
        EXPECT_EQ(table[0].faceCount, 2u);
        EXPECT_EQ(table[1].attribId, 1u);
        EXPECT_EQ(table[1].faceStart, 2u);
        EXPECT_EQ(table[1].faceCount, 2u);
        EXPECT_THAT(Corners(*mesh), ElementsAre(p[0], p[1], p[2], p[2], p[3], p[4], p[2], p[1], p[3], p[4], p[3], p[5]));
        // The strip's inner edges join faces across the two materials.
        constexpr uint32_t N = GfxNoNeighbour;
        EXPECT_THAT(adjacency, ElementsAre(N, 2u, N, 2u, 3u, N, 0u, N, 1u, 1u, N, N));

        ASSERT_EQ(device->BeginScene(), EGfxResult::Ok);
        backend->ClearLog();
        ASSERT_EQ(mesh->DrawSubset(1), EGfxResult::Ok);
        ASSERT_EQ(mesh->DrawSubset(7), EGfxResult::Ok);  // no faces: nothing drawn
        ASSERT_EQ(device->EndScene(), EGfxResult::Ok);
        ASSERT_EQ(backend->GetDraws().size(), 1u);
        const SGfxDrawRecord& draw = backend->GetDraws()[0];
        EXPECT_EQ(draw.kind, EGfxDrawKind::IndexedPrimitive);
        EXPECT_EQ(draw.primitive, EGfxPrimitiveType::TriangleList);
        EXPECT_EQ(draw.startIndex, 6u);
        EXPECT_EQ(draw.primitiveCount, 2u);
        EXPECT_EQ(draw.fvf, GfxFvfXyz);
        std::vector<SGfxVector3> drawn;
        for (const SGfxDecodedVertex& vertex : draw.vertices) drawn.push_back(vertex.position);
        EXPECT_THAT(drawn, ElementsAre(p[2], p[1], p[3], p[4], p[3], p[5]));
    }
}

TEST_F(GfxXFileTest, FramesComeDepthFirstWithTheFilesMatrices) {
    std::vector<SGfxXFrameMatrix> frames;
    ASSERT_EQ(GfxReadXFramesInMemory(Fixture("frame_tree.x"), frames), EGfxResult::Ok);
    struct Expected { const char* name; SGfxMatrix matrix; };
    const Expected expected[] = {
        {"SCENE_ROOT", Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 20, 1})},
        {"temple_0", Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1})},
        {"market_0", Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -4, 0.5f, 6, 1})},
        {"market_stall_1", Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, -0.75f, 1})},
        {"well_0", Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5f, 0, 1})},
        {"groundPlane_transform", Rows({3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, -1, 0, 1})},
    };
    ASSERT_EQ(frames.size(), std::size(expected));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].name, expected[i].name) << i;
        EXPECT_EQ(frames[i].matrix, expected[i].matrix) << expected[i].name;
    }
}

TEST_F(GfxXFileTest, FramedMeshesArePlacedByTheirCombinedMatrices) {
    std::shared_ptr<CGfxMesh> mesh = Load("two_framed_meshes.x");
    ASSERT_TRUE(mesh);
    // First: (v + (10, 0, 0)) × 2; second: v turned a quarter about y, then moved up by 5.
    EXPECT_THAT(Corners(*mesh), ElementsAre(SGfxVector3{20, 0, 0}, SGfxVector3{20, 2, 0}, SGfxVector3{22, 0, 0},
                                            SGfxVector3{0, 5, 0}, SGfxVector3{0, 6, 0}, SGfxVector3{0, 5, -1}));
    EXPECT_EQ(materials.size(), 2u);
    EXPECT_EQ(mesh->GetAttributes(), (std::vector<uint32_t>{0, 1}));
}

TEST_F(GfxXFileTest, CountsBeyondTheFileAreRefusedBeforeAnythingIsSized) {
    // The triangle's vertex or face count made larger than the file can back, in text and in binary.
    const std::vector<uint8_t> text = Fixture("one_triangle.x");
    const std::vector<uint8_t> binary = Fixture("one_triangle_binary.x");
    auto replaced = [&](const std::string& from, const std::string& to) { return Replaced(text, from, to); };
    auto patched = [&](uint32_t count) {
        // The first integer list holds the vertex count alone: token 6, length 1, the count.
        const uint8_t list[] = {6, 0, 1, 0, 0, 0, 3, 0, 0, 0};
        std::vector<uint8_t> file = binary;
        auto at = std::search(file.begin(), file.end(), std::begin(list), std::end(list));
        EXPECT_NE(at, file.end());
        std::memcpy(&*(at + 6), &count, 4);
        return file;
    };
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c : {Case{"vertices", replaced("    3;\n    -0.5", "    4000000000;\n    -0.5"),
                               "the count 4000000000 is larger than the file"},
                          Case{"negative vertices", replaced("    3;\n    -0.5", "    -1;\n    -0.5"),
                               "the count -1 is larger than the file"},
                          Case{"faces", replaced("    1;\n    3;0,1,2;;", "    900000;\n    3;0,1,2;;"),
                               "the count 900000 is larger than the file"},
                          // A mesh name that starts as a comment, a string or a GUID would start one in
                          // the check alone: to Assimp a lone slash, a quote or an angle bracket is part
                          // of the name, so the count after it is read.
                          Case{"name with a slash", replaced("TriangleMesh {\n    3;", "/x {\n    5000000;"),
                               "the count 5000000 is larger than the file"},
                          Case{"name with a quote", replaced("TriangleMesh {\n    3;", "\"x {\n    5000000;"),
                               "the count 5000000 is larger than the file"},
                          Case{"name with an angle bracket", replaced("TriangleMesh {\n    3;", "<x {\n    5000000;"),
                               "the count 5000000 is larger than the file"},
                          Case{"binary vertices", patched(0x7FFFFFFF), "a count larger than the file"},
                          Case{"binary token past the end",
                               [&] {
                                   std::vector<uint8_t> file = binary;
                                   file.resize(file.size() - 5);
                                   return file;
                               }(),
                               "a token cut short by the end of the file"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
    std::shared_ptr<CGfxMesh> mesh;  // the same count as the file's passes
    EXPECT_EQ(GfxLoadMeshFromXInMemory(patched(3), GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok);
}

TEST_F(GfxXFileTest, CompressedFilesReadAsTheirUncompressedTwins) {
    struct Case { const char* plain; std::vector<uint8_t> compressed; };
    for (const Case& c : {Case{"one_triangle_binary.x", Fixture("one_triangle_compressed.x")},
                          Case{"one_triangle.x", Fixture("one_triangle_text_compressed.x")},
                          Case{"one_triangle.x", Compressed(Fixture("one_triangle.x"), 100)},
                          Case{"one_triangle_binary64.x", Compressed(Fixture("one_triangle_binary64.x"), 32768)}}) {
        SCOPED_TRACE(c.plain);
        std::shared_ptr<CGfxMesh> twin = Load(c.plain), mesh;
        ASSERT_TRUE(twin);
        ASSERT_EQ(GfxLoadMeshFromXInMemory(c.compressed, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok);
        EXPECT_EQ(mesh->GetFVF(), twin->GetFVF());
        EXPECT_EQ(mesh->GetVertexBuffer()->GetData(), twin->GetVertexBuffer()->GetData());
        EXPECT_EQ(mesh->GetIndices(), twin->GetIndices());
    }
}

TEST_F(GfxXFileTest, CompressedFilesAreInflatedWithinTheirSizesAndCheckedLikeTheOthers) {
    // The binary triangle in blocks of 100 bytes: its size at 16, the first block's sizes at 20 and 22,
    // its mark at 24 and its deflate data from 26.
    const std::vector<uint8_t> plain = Fixture("one_triangle_binary.x");
    const std::vector<uint8_t> file = Compressed(plain, 100);
    const uint32_t size = static_cast<uint32_t>(plain.size());
    // The first block's data as a block of the fixed codes that copies a byte before the start: the
    // header before it is no part of what the blocks make.
    std::vector<uint8_t> copyBefore = Patched(file, 26, 0x000203, 3);
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c : {Case{"vertex count beyond the file", Fixture("vertex_count_beyond_file_compressed.x"),
                               "a count larger than the file"},
                          Case{"text vertex count beyond the file",
                               Compressed(Replaced(Fixture("one_triangle.x"), "    3;\n    -0.5", "    4000000000;\n    -0.5"), 200),
                               "the count 4000000000 is larger than the file"},
                          Case{"more than 64 times its size", Patched(file, 16, 16 + 64 * uint32_t(file.size() - 20) + 1, 4),
                               "a compressed file that inflates to more than 64 times its size"},
                          Case{"size past the ceiling", Patched(file, 16, 0xFFFFFFFF, 4),
                               "a compressed file of 4294967295 bytes, more than the 67108864"},
                          Case{"size below the header", Patched(file, 16, 15, 4), "a compressed file smaller than its header"},
                          Case{"size below the blocks", Patched(file, 16, size - 1, 4), "block 5 goes past the"},
                          Case{"size above the blocks", Patched(file, 16, size + 1, 4),
                               "the blocks inflate to 562 bytes, not the 563 the file declares"},
                          Case{"block smaller than its data", Patched(file, 20, 99, 2),
                               "block 0 inflates to more than the 99 bytes it declares"},
                          Case{"block larger than its data", Patched(file, 20, 101, 2),
                               "block 0 inflates to 100 bytes, not the 101 it declares"},
                          Case{"block past the end of the file", Patched(file, 22, 60000, 2), "block 0 cut short"},
                          Case{"block without its mark", Patched(file, 24, 'Z', 1), "block 0 without its mark"},
                          Case{"copy from before the start", copyBefore, "block 0: a copy from before the start"},
                          Case{"size cut off", std::vector<uint8_t>(file.begin(), file.begin() + 19),
                               "a compressed file without its size"},
                          Case{"block cut short", std::vector<uint8_t>(file.begin(), file.end() - 1), "cut short"},
                          Case{"unknown form", Replaced(plain, "bin ", "zzip"), "neither text, binary nor compressed"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
}

TEST_F(GfxXFileTest, ScenesThatDoNotHoldTogetherAreRefusedBeforeTheyAreTriangulated) {
    // Faces, normals and materials of the triangle broken as hostile files break them; each is refused
    // with a log line instead of stopping the process in the steps that follow the read.
    const std::vector<uint8_t> text = Fixture("one_triangle.x");
    auto replaced = [&](const std::string& from, const std::string& to) { return Replaced(text, from, to); };
    struct Case { const char* what; std::vector<uint8_t> file; };
    for (const Case& c : {Case{"face declaring more corners than given", replaced("    3;0,1,2;;", "    203;0,1,2;;")},
                          Case{"face corner far beyond the vertices", replaced("    3;0,1,2;;", "    3;0,1,900;;")},
                          Case{"face without corners", replaced("    3;0,1,2;;", "    0;;")},
                          Case{"material list without face indices", replaced("      1;\n      1;\n      0;;", "      1;\n      0;;")},
                          // The importer passes over a child it does not know and would then look up
                          // the first face's material in an empty list.
                          Case{"material list whose child is not a material", replaced("      Material White {", "      Mreaital White {")},
                          Case{"binary material list whose child is not a material", Fixture("material_list_unknown_child_binary.x")},
                          // A name the importer does not know takes every token up to the next brace
                          // as its own: the material after it is passed over as part of it.
                          Case{"material swallowed by a stray name", replaced("      Material White {", "      stray;\n      Material White {")},
                          // A number past the list's face indices is such a name too.
                          Case{"material swallowed by a stray number", replaced("      0;;\n", "      0,\n      1;;\n")},
                          // And so is a comma past the separator of the last face index.
                          Case{"material swallowed by a stray comma", replaced("      Material White {", "      , Material White {")},
                          Case{"material swallowed by a comma after the index's own", replaced("      0;;\n", "      0,,\n")},
                          // A comment ends at a carriage return too: the comma after one is read.
                          Case{"material swallowed by a comma after a comment", replaced("      0;;\n", "      0;; // note\r,\n")},
                          // A one-index list is kept as it stands for a mesh without faces, whose
                          // faces the importer then reads; the face count here is the third vertex's
                          // last coordinate read on, as a hostile file has it.
                          Case{"material list of a mesh without faces", replaced("    1;\n    3;0,1,2;;", "    0;\n")},
                          Case{"face count hidden among the coordinates",
                               replaced("0.500000;-0.500000;0.250000;;\n    1;\n    3;0,1,2;;",
                                        "0.500000;-0.500000;0.250;00;0\n    1;\n    3;0,1,2;;")},
                          // The same with a stray name whose closing brace the importer passes over
                          // while it looks for the stray object's opening one.
                          Case{"face count hidden and a stray closing brace",
                               Replaced(replaced("0.500000;-0.500000;0.250000;;\n    1;\n    3;0,1,2;;",
                                                 "0.500000;-0.500000;0.250;00;0\n    1;\n    3;0,1,2;;"),
                                        "    MeshNormals {\n      1;\n      0.000000;0.000000;-1.000000;;",
                                        "    Mesh   00;0.000000;-1.000000;;")}}) {
        ExpectRefused(c.file, c.what, "in memory not read: ");
    }
}

// Past a material list's face indices the importer knows only materials, references and semicolons (and,
// in the text form, the last index's own separator): any other token is the name of an object it does
// not know, and the material after it is passed over as part of that object. The importer would then
// look up the first face's material in an empty list, so such a list is refused; the forms it reads
// keep their material.
TEST_F(GfxXFileTest, AMaterialListPastItsFaceIndicesHoldsOnlyMaterials) {
    const std::vector<uint8_t> text = Fixture("one_triangle.x"), binary = Fixture("one_triangle_binary.x");
    auto textAfter = [&](const std::string& after) { return Replaced(text, "      0;;\n", "      0" + after); };
    // The binary list of the material count, the index count and the one index, and what follows it.
    const std::string list("\x06\x00\x03\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 18);
    auto binaryAfter = [&](const std::string& after) { return Replaced(binary, list, list + after); };
    struct Case { const char* what; std::vector<uint8_t> file; };
    for (const Case& c :
         {Case{"a minus sign and a letter", textAfter(";;\n      -x\n")}, Case{"a minus sign", textAfter(";;\n      -\n")},
          Case{"a plus sign", textAfter(";;\n      +\n")}, Case{"a sign before a semicolon", textAfter(";;\n      -;\n")},
          Case{"a binary integer", binaryAfter(Bytes({3, 0, 0, 0, 0, 0}))},
          Case{"a binary float list", binaryAfter(Bytes({7, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F}))},
          Case{"a binary GUID", binaryAfter(Bytes({5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))},
          Case{"a binary string", binaryAfter(Bytes({2, 0, 3, 0, 0, 0, 'a', 'b', 'c', 20, 0}))},
          Case{"a binary comma", binaryAfter(Bytes({19, 0}))}, Case{"a binary parenthesis", binaryAfter(Bytes({12, 0}))},
          Case{"a binary type word", binaryAfter(Bytes({40, 0}))},
          // A comment may follow a number without a space: the comma after it is read.
          Case{"a comment right after the index, then a comma", textAfter("#note\n      ;,\n")},
          Case{"a brace in a comment right after the index", textAfter("#{\n      ;;,\n")}}) {
        ExpectRefused(c.file, c.what, "a material list with face indices but no material");
    }
    // The importer reads the numbers after the face indices in their own list as tokens, and compares a
    // binary name's or string's text with the braces and separators.
    const std::string brace = Bytes({1, 0, 1, 0, 0, 0, '}'});
    struct Refusal { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Refusal& c :
         {Refusal{"a binary index past the count in the indices' own list",
                  Replaced(binary, list, Bytes({6, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 11, 0, 3, 0})),
                  "face indices run on in their list"},
          Refusal{"a binary name of a closing brace", binaryAfter(brace), "take for a brace or a separator"},
          Refusal{"a binary string of a closing brace", binaryAfter(Bytes({2, 0, 1, 0, 0, 0, '}', 20, 0})),
                  "take for a brace or a separator"},
          // The importer takes any token where it reads an integer for one, and the bytes after it for
          // the value.
          Refusal{"a binary GUID among the face indices",
                  Replaced(binary, list,
                           Bytes({6, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})),
                  "of another kind where a count, an index or a name stands"},
          // After an empty list the importer reads the numbers that follow without their tokens' marks.
          Refusal{"an empty binary integer list after the indices", binaryAfter(Bytes({6, 0, 0, 0, 0, 0})), "an empty binary list"},
          Refusal{"an empty binary float list after the indices", binaryAfter(Bytes({7, 0, 0, 0, 0, 0})), "an empty binary list"},
          Refusal{"an empty binary float list among the mesh's vertices",
                  Replaced(binary, Bytes({7, 0, 9, 0, 0, 0}), Bytes({7, 0, 0, 0, 0, 0, 7, 0, 9, 0, 0, 0})), "an empty binary list"},
          // A punctuation mark after a name leaves the name the object's: "foo ( {" is passed over, and
          // so is the object after it, which is no material.
          Refusal{"a binary name and a parenthesis before a reference",
                  Replaced(binaryAfter(Bytes({1, 0, 3, 0, 0, 0, 'f', 'o', 'o', 12, 0, 10, 0, 1, 0, 5, 0, 0, 0, 'W', 'h', 'i', 't',
                                              'e', 11, 0})),
                           Bytes({1, 0, 8, 0, 0, 0}) + "Material", Bytes({1, 0, 8, 0, 0, 0}) + "Mreaital"),
                  "a material list with face indices but no material"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
    for (const Case& c : {Case{"semicolons", textAfter(";;\n      ;;\n")},
                          Case{"a comment right after the index", textAfter("#note\n      ;;\n")},
                          Case{"a sign for the material's own name", Replaced(text, "Material White {", "Material -x {")},
                          Case{"a binary integer for the material's own name",
                               Replaced(binary, Bytes({1, 0, 5, 0, 0, 0, 'W', 'h', 'i', 't', 'e'}), Bytes({3, 0, 7, 0, 0, 0}))},
                          Case{"a comma for the index's own separator", textAfter(",\n")},
                          Case{"binary semicolons", binaryAfter(Bytes({20, 0, 20, 0}))},
                          Case{"the binary indices in two lists",
                               Replaced(binary, list, Bytes({6, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0}))}}) {
        std::shared_ptr<CGfxMesh> mesh;
        ASSERT_EQ(GfxLoadMeshFromXInMemory(c.file, GfxMeshManaged, device, nullptr, &materials, mesh), EGfxResult::Ok)
            << c.what;
        ASSERT_EQ(materials.size(), 1u) << c.what;
        EXPECT_EQ(materials[0].textureFilename, "white.dds") << c.what;
    }
}

TEST_F(GfxXFileTest, AMaterialListMayReferToAMaterialOfTheFile) {
    // The triangle's material moved to the top of the file and named from the list.
    std::string file = ReadTestFile(std::string(OSTREL_FIXTURES) + "/gfx/one_triangle.x");
    const size_t begin = file.find("      Material White {"), end = file.find("      }\n    }\n  }\n}");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string material = file.substr(begin, end + 8 - begin);
    file.replace(begin, material.size(), "      { White }\n");
    file.insert(file.find("Frame Triangle {"), material);
    std::shared_ptr<CGfxMesh> mesh;
    ASSERT_EQ(GfxLoadMeshFromXInMemory({file.begin(), file.end()}, GfxMeshManaged, device, &adjacency, &materials, mesh),
              EGfxResult::Ok);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].textureFilename, "white.dds");
}

TEST_F(GfxXFileTest, BinaryVertexListsThatDoNotMatchTheirCountAreRefused) {
    // The importer reads an object's numbers as one run, so a vertex list one float too long hands that
    // float on as the face count, and one too short takes the face count for a coordinate.
    const std::vector<uint8_t> binary = Fixture("one_triangle_binary.x");
    auto vertexList = [&](uint32_t count, int extra) {
        const uint8_t list[] = {7, 0, 9, 0, 0, 0};  // the mesh's nine vertex coordinates
        std::vector<uint8_t> file = binary;
        auto at = std::search(file.begin(), file.end(), std::begin(list), std::end(list));
        EXPECT_NE(at, file.end());
        std::memcpy(&*(at + 2), &count, 4);
        const size_t end = (at - file.begin()) + 6 + 36;
        if (extra < 0) {
            file.erase(file.begin() + end + 4 * extra, file.begin() + end);
        } else {
            const uint32_t faces = 50'000'000;
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&faces);
            for (int i = 0; i < extra; ++i) file.insert(file.begin() + end + 4 * i, bytes, bytes + 4);
        }
        return file;
    };
    struct Case { const char* what; std::vector<uint8_t> file; };
    for (const Case& c : {Case{"one float too many", vertexList(10, 1)}, Case{"one float too few", vertexList(8, -1)},
                          Case{"three floats too many", vertexList(12, 3)}}) {
        ExpectRefused(c.file, c.what, "not as long as its count");
    }
    std::shared_ptr<CGfxMesh> mesh;  // the list as long as its count passes
    EXPECT_EQ(GfxLoadMeshFromXInMemory(vertexList(9, 0), GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok);
}

// A binary name, string or list whose length runs past the end of the file: the importer would
// allocate the length as it stands (4 GB from the last four bytes of a 24-byte file).
TEST_F(GfxXFileTest, BinaryLengthsPastTheEndOfTheFileAreRefused) {
    auto file = [](std::vector<uint8_t> tokens) {
        const std::string header = "xof 0302bin 0064";
        tokens.insert(tokens.begin(), header.begin(), header.end());
        return tokens;
    };
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c : {Case{"string", file({40, 0, 2, 0, 0, 0, 0xF8, 0xF8}), "a name or string longer than"},
                          Case{"name", file({1, 0, 9, 0, 0, 0, 'a', 'b'}), "a name or string longer than"},
                          Case{"integer list", file({6, 0, 3, 0, 0, 0, 1, 0, 0, 0}), "a list longer than"},
                          Case{"float list", file({7, 0, 1, 0, 0, 0}), "a list longer than"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
}

// The importer passes over a string's two-byte terminator as if the file held it and then stops the
// process on a read past the end: the binary skinned strip cut at the end of a bone's name or one byte
// into its terminator, and the smallest such file.
TEST_F(GfxXFileTest, BinaryStringsCutInsideTheirTerminatorAreRefused) {
    const std::vector<uint8_t> skinned = Fixture("skinned_bend_binary.x");
    std::vector<uint8_t> small = {'x', 'o', 'f', ' ', '0', '3', '0', '3', 'b', 'i', 'n', ' ', '0', '0', '3', '2',
                                  2, 0, 5, 0, 0, 0, 'B', 'o', 'n', 'e', '1', 0x14};
    for (const size_t length : {size_t{896}, size_t{897}, size_t{1042}, size_t{1043}}) {
        ASSERT_LT(length, skinned.size());
        // "Bone1" and "Bone2" end at 896 and 1042.
        EXPECT_EQ(std::string(skinned.begin() + (length & ~size_t{1}) - 5, skinned.begin() + (length & ~size_t{1})),
                  length < 1000 ? "Bone1" : "Bone2");
        ExpectRefused({skinned.begin(), skinned.begin() + length}, std::to_string(length) + " bytes",
                      "a string whose terminator the file cuts short");
    }
    ExpectRefused(small, "a string as the last token", "a string whose terminator the file cuts short");
}

// The importer reads frames nested in frames by calling itself, before anything could count them: a
// deep enough file runs it out of stack. Frames nested deeper than a hierarchy may be are refused before
// the import, text or binary, closed or not, for a mesh and a positions file alike; so are files that
// would lead the importer into frames the braces do not show: a stray number before a closing brace
// makes it pass over that brace, as the check does then; any other way is bounded by the times the file
// writes "Frame".
TEST_F(GfxXFileTest, FramesNestedTooDeepAreRefusedBeforeTheImport) {
    auto text = [](int depth, bool closed) {
        std::string file = "xof 0303txt 0032\n";
        for (int i = 0; i < depth; ++i) file += "Frame F" + std::to_string(i) + " {\n";
        if (closed) file.append(depth, '}');
        return std::vector<uint8_t>(file.begin(), file.end());
    };
    auto binary = [](int depth, bool closed) {
        const std::string header = "xof 0303bin 0032";
        std::vector<uint8_t> file(header.begin(), header.end());
        for (int i = 0; i < depth; ++i) file.insert(file.end(), {1, 0, 5, 0, 0, 0, 'F', 'r', 'a', 'm', 'e', 10, 0});
        for (int i = 0; closed && i < depth; ++i) file.insert(file.end(), {11, 0});
        return file;
    };
    std::string pumped = "xof 0303txt 0032\n";
    for (int i = 0; i < 50000; ++i) pumped += "Frame{ 5 }X{}";
    std::string many = "xof 0303txt 0032\n";
    for (int i = 0; i < 5000; ++i) many += "Frame{}";
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c : {Case{"text, 257 deep", text(257, true), "frames nested deeper than 256"},
                          Case{"text, 50,000 deep", text(50000, true), "frames nested deeper than 256"},
                          Case{"text, 50,000 deep, never closed", text(50000, false), "frames nested deeper than 256"},
                          Case{"binary, 50,000 deep", binary(50000, true), "frames nested deeper than 256"},
                          Case{"binary, 50,000 deep, never closed", binary(50000, false),
                               "frames nested deeper than 256"},
                          Case{"50,000 frames behind stray numbers", {pumped.begin(), pumped.end()},
                               "frames nested deeper than 256"},
                          Case{"5,000 frames side by side", {many.begin(), many.end()},
                               "\"Frame\" written more than 4096 times"}}) {
        ExpectRefused(c.file, c.what, c.reason);
        CLogRecorder log;
        std::vector<SGfxXFrameMatrix> frames;
        EXPECT_EQ(GfxReadXFramesInMemory(c.file, frames), EGfxResult::InvalidData) << c.what;
        EXPECT_TRUE(frames.empty()) << c.what;
        EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), ElementsAre(testing::HasSubstr(c.reason))) << c.what;
    }
    // 256 deep is a hierarchy's depth: the file reads.
    std::vector<SGfxXFrameMatrix> frames;
    EXPECT_EQ(GfxReadXFramesInMemory(text(256, true), frames), EGfxResult::Ok);
    EXPECT_EQ(frames.size(), 256u);
}

TEST_F(GfxXFileTest, BinaryFacesThatRunPastTheirNumbersAreRefused) {
    // The importer reads faces on into the tokens after the mesh's numbers: the name of the normals
    // that follow would give a face a corner count of over a billion.
    const std::vector<uint8_t> binary = Fixture("one_triangle_binary.x");
    auto faces = [&](uint32_t count, uint32_t corners) {
        const uint8_t list[] = {6, 0, 5, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};  // one face of three corners
        std::vector<uint8_t> file = binary;
        auto at = std::search(file.begin(), file.end(), std::begin(list), std::end(list));
        EXPECT_NE(at, file.end());
        std::memcpy(&*(at + 6), &count, 4);
        std::memcpy(&*(at + 10), &corners, 4);
        return file;
    };
    // A file that ends after the mesh's vertices: the importer would read its face count and corners
    // from whatever bytes it finds.
    std::vector<uint8_t> cut = faces(1, 3);
    const uint8_t facesList[] = {6, 0, 5, 0, 0, 0};
    cut.erase(std::search(cut.begin(), cut.end(), std::begin(facesList), std::end(facesList)), cut.end());
    struct Case { const char* what; std::vector<uint8_t> file; };
    for (const Case& c : {Case{"186 faces", faces(186, 3)}, Case{"a face of four corners", faces(1, 4)},
                          Case{"the file ending before the faces", cut}})
        ExpectRefused(c.file, c.what, "fewer face numbers than its counts ask for");

    // A corner beyond the elements it names: the importer reads the vertex or normal at that index.
    auto corner = [&](const std::vector<uint8_t>& list, size_t at, uint32_t index) {
        std::vector<uint8_t> file = binary;
        auto found = std::search(file.begin(), file.end(), list.begin(), list.end());
        EXPECT_NE(found, file.end());
        std::memcpy(&*(found + static_cast<std::ptrdiff_t>(at)), &index, 4);
        return file;
    };
    const std::vector<uint8_t> meshFaces = {6, 0, 5, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    const std::vector<uint8_t> normalFaces = {6, 0, 5, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Case& c : {Case{"a vertex corner beyond the vertices", corner(meshFaces, 22, 3)},
                          Case{"a normal corner beyond the normals", corner(normalFaces, 22, 512)}})
        ExpectRefused(c.file, c.what, "a face corner beyond the vertices or normals it names");

    // A name among the mesh's numbers: the importer reads its length as the vertex count and the
    // numbers after it one place out of step (a vertex coordinate's bits became a corner count).
    std::vector<uint8_t> named = binary;
    const std::string meshOpen = std::string("TriangleMesh") + '\x0a' + '\x00';
    auto opened = std::search(named.begin(), named.end(), meshOpen.begin(), meshOpen.end());
    ASSERT_NE(opened, named.end());
    const uint8_t emptyName[] = {1, 0, 0, 0, 0, 0};
    named.insert(opened + static_cast<std::ptrdiff_t>(meshOpen.size()), std::begin(emptyName), std::end(emptyName));
    ExpectRefused(named, "a name before the vertices", "a name among the numbers of a mesh or its normals");

    // A template of the same name is no mesh.
    const uint8_t declaration[] = {31, 0, 1, 0, 4, 0, 0, 0, 'M', 'e', 's', 'h', 10, 0, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                   9, 10, 11, 12, 13, 14, 15, 16, 11, 0};
    std::vector<uint8_t> declared = binary;
    declared.insert(declared.begin() + 16, std::begin(declaration), std::end(declaration));
    std::shared_ptr<CGfxMesh> mesh;
    EXPECT_EQ(GfxLoadMeshFromXInMemory(declared, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok);
}

// The text form's corners likewise: the importer reads a normal by its index as it stands.
TEST_F(GfxXFileTest, TextCornersBeyondTheirElementsAreRefused) {
    const std::vector<uint8_t> text = Fixture("one_triangle.x");
    struct Case { const char* what; const char* faces; bool refused; };
    for (const Case& c : {Case{"a normal corner of 5000000", "3;0,5000000,0;;", true},
                          Case{"a normal corner of -1", "3;0,-1,0;;", true},
                          Case{"a normal corner just beyond the one normal", "3;0,1,0;;", true},
                          Case{"the normal corners of the fixture", "3;0,0,0;;", false}}) {
        const std::vector<uint8_t> file = Replaced(text, "      3;0,0,0;;", std::string("      ") + c.faces);
        if (c.refused) {
            ExpectRefused(file, c.what, "a face corner beyond the vertices or normals it names");
        } else {
            std::shared_ptr<CGfxMesh> mesh;
            EXPECT_EQ(GfxLoadMeshFromXInMemory(file, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok) << c.what;
        }
    }
    // A vertex corner beyond the vertices is refused as well, before the importer reads the file.
    ExpectRefused(Replaced(text, "    3;0,1,2;;", "    3;0,1,3;;"), "a vertex corner of 3",
                  "a face corner beyond the vertices or normals it names");
}

// Where the importer reads a number it ends it where its digits end and passes over a comment right after
// it, and it reads "nan" and "inf" as numbers and a coordinate of digits with a comma and digits after it
// as one number; where it reads a name, a comment right after a number is part of the name. Each would
// leave the check's count of a mesh's numbers, or its braces, out of step unless it reads them the same
// way, or refuses them.
TEST_F(GfxXFileTest, TextNumbersAreEndedWhereTheImporterEndsThem) {
    const std::vector<uint8_t> text = Fixture("one_triangle.x");
    const std::string vertex = "    -0.500000;-0.500000;0.250000;,";
    auto firstVertex = [&](const std::string& to) { return Replaced(text, vertex, "    " + to); };
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c :
         {Case{"a corner hidden by a comment with an exponent's letter", Replaced(text, "    3;0,0,0;;", "    3;0,400#e\n,0;;"),
               "a face corner beyond"},
          Case{"a vertex count hidden by a comment", Replaced(text, "    3;\n    -0.5", "    4000000#e\n;\n    -0.5"),
               "the count 4000000 is larger than the file"},
          Case{"a name among the coordinates", firstVertex("none;-0.500000;0.250000;,"), "a name among the numbers"},
          Case{"a comment right after a number in a name's place", Replaced(text, "    MeshNormals {", "    MeshNormals 5#{"),
               "would read it otherwise"},
          Case{"a coordinate with a decimal comma", firstVertex("0,5;-0.500000;0.250000;,"), "would read it otherwise"},
          Case{"a coordinate of an indefinite number", firstVertex("1.#IND00;-0.500000;0.250000;,"), "would read it otherwise"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
    struct Read { const char* what; std::vector<uint8_t> file; };
    for (const Read& c : {Read{"a comment right after a coordinate", firstVertex("-0.500000#note\n;-0.500000;0.250000;,")},
                          Read{"a comment right after a corner", Replaced(text, "    3;0,1,2;;", "    3;0,1,2//note\n;;")},
                          Read{"a coordinate that is not a number", firstVertex("nan;-0.500000;0.250000;,")},
                          Read{"infinite coordinates", firstVertex("-inf;+Infinity;INF;,")}}) {
        std::shared_ptr<CGfxMesh> mesh;
        EXPECT_EQ(GfxLoadMeshFromXInMemory(c.file, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok) << c.what;
    }
}

// The importer writes a skin weight into the slot of the vertex it names without asking whether the mesh
// has that vertex.
TEST_F(GfxXFileTest, SkinWeightsOfVerticesBeyondTheMeshAreRefused) {
    const std::vector<uint8_t> text = Fixture("skinned_bend.x"), binary = Fixture("skinned_bend_binary.x");
    const std::string indices = "      0,\n      1,\n      2,\n      3;";
    // The binary weights' bone name, a string, and their list of the count and the four indices.
    const std::string name = Bytes({2, 0, 5, 0, 0, 0, 'B', 'o', 'n', 'e', '1', 20, 0}), count = Bytes({6, 0, 5, 0, 0, 0, 4, 0, 0, 0});
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c :
         {Case{"a weight of the seventh of six vertices", Replaced(text, indices, "      0,\n      1,\n      2,\n      6;"),
               "a skin weight of a vertex beyond its mesh's vertices"},
          // The importer passes over a mesh inside a mesh: the weights are the outer mesh's.
          Case{"a weight beyond the mesh's vertices within an inner mesh's",
               Replaced(Replaced(text, indices, "      0,\n      1,\n      2,\n      50;"), "    SkinWeights {",
                        "    Mesh Inner {\n      100;\n    }\n    SkinWeights {"),
               "a skin weight of a vertex beyond its mesh's vertices"},
          // To the importer the bone's name is the whole string, up to the next quote: the count after it
          // is the weights' count.
          Case{"a count hidden in the bone's name", Replaced(Replaced(text, indices, "      0,\n      1,\n      2,\n      6;"),
                                                             "\"Bone1\";", "\"Bone1\n      0;\n      \";"),
               "a skin weight of a vertex beyond its mesh's vertices"},
          // Outside a material the importer passes over a texture's file name token by token: the quote
          // in it hides nothing.
          Case{"a weight beyond the mesh's vertices after a texture file name outside a material",
               Replaced(Replaced(text, indices, "      0,\n      1,\n      2,\n      50;"), "    SkinWeights {",
                        "    TextureFilename { \"x }\n    SkinWeights {"),
               "a skin weight of a vertex beyond its mesh's vertices"},
          Case{"a binary bone named by an integer", Replaced(binary, name, Bytes({3, 0, 1, 0, 0, 0})),
               "of another kind where a count, an index or a name stands"},
          Case{"a binary count given as a GUID",
               Replaced(binary, count, Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 4, 0, 0, 0})),
               "of another kind where a count, an index or a name stands"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
    struct Read { const char* what; std::vector<uint8_t> file; };
    for (const Read& c : {Read{"a weight of the last of the six", Replaced(text, indices, "      0,\n      1,\n      2,\n      5;")},
                          Read{"a bone's name with a space and a digit", Replaced(text, "\"Bone1\";", "\"Bone 1\";")},
                          Read{"a bone's name with a brace", Replaced(text, "\"Bone1\";", "\"Bone1}\";")}}) {
        std::shared_ptr<CGfxMesh> mesh;
        EXPECT_EQ(GfxLoadMeshFromXInMemory(c.file, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::Ok) << c.what;
    }
}

// The importer reads an object only where the object around it reads objects of that name (a texture's
// or a normal map's file name in a material, a mesh's skin weights, ...), and takes the first token after
// the numbers of that object for the next object's name: an object named otherwise it passes over token
// by token, a quote among them. The check follows that, and refuses the braces the importer would take
// otherwise than it: one between a name and its object's brace, one for a reference's name, one inside a
// template (which the importer ends at its first closing brace) and one where a name stands.
TEST_F(GfxXFileTest, TheCheckFollowsTheObjectsTheImporterReads) {
    const std::vector<uint8_t> text = Fixture("one_triangle.x"), binary = Fixture("one_triangle_binary.x");
    const std::vector<uint8_t> skinned = Fixture("skinned_bend.x");
    const std::string indices = "      0,\n      1,\n      2,\n      3;";
    const std::vector<uint8_t> beyond = Replaced(skinned, indices, "      0,\n      1,\n      2,\n      50;");
    const std::string colours = "        0.0;0.0;0.0;;\n        0.0;0.0;0.0;;\n";
    const std::string header = "xof 0303txt 0032\n", binaryHeader = "xof 0303bin 0032";
    const std::string mesh = "    MeshNormals {", binaryNormals = Bytes({1, 0, 11, 0, 0, 0}) + "MeshNormals";
    const std::string materialFloats = Bytes({7, 0, 11, 0, 0, 0}), matrixFloats = Bytes({7, 0, 16, 0, 0, 0});
    const std::vector<uint8_t> skinnedBinary = Fixture("skinned_bend_binary.x");
    const std::string skinHeader = Bytes({6, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0});
    const std::string faces = Bytes({6, 0, 5, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    // Each object costs the importer a kilobyte or more (a material seven), whatever it holds.
    std::string manyMaterials, manySets;
    for (int i = 0; i < 4097; ++i) manyMaterials += "Material{0;0;0;0;;0;0;0;0;;0;0;0;;}\n";
    for (int i = 0; i < 32769; ++i) manySets += "AnimationSet{}\n";
    struct Case { const char* what; std::vector<uint8_t> file; const char* reason; };
    for (const Case& c : {
             // To the importer the normal map's file name is one string: the weights beyond are seen.
             Case{"a normal map's file name with a brace and a texture's name in it",
                  Replaced(beyond, colours, colours + "        NormalmapFilename { \"x } TextureFilename { \"; }\n"),
                  "a skin weight of a vertex beyond its mesh's vertices"},
             Case{"the same, spelt NormalmapFileName",
                  Replaced(beyond, colours, colours + "        NormalmapFileName { \"x } TextureFilename { \"; }\n"),
                  "a skin weight of a vertex beyond its mesh's vertices"},
             // After a separator where an object's name stands the importer passes over the mesh: the
             // quote in its weights hides nothing, and the mesh after it is read.
             Case{"a mesh passed over whose bone's name would hide the next mesh",
                  Replaced(text, header, header + "; Mesh Hidden { 3; 0;0;0;, 0;0;0;, 0;0;0;; 1; 3;0,1,2;; "
                                                  "SkinWeights { \"x } }\nMesh Huge { 268435455;\n// \"\n}\n"),
                  "the count 268435455 is larger than the file"},
             // After the name of an object it knows the importer takes a closing brace for the object's name.
             Case{"a closing brace after a known object's name", Replaced(text, mesh, "    MeshNormals }\n" + mesh),
                  "a closing brace for an object's own name"},
             Case{"a reference named by a closing brace",
                  Replaced(text, "      Material White {", "      { } }\n      Material White {"),
                  "a reference whose name is a brace"},
             Case{"a template with a brace in it",
                  Replaced(text, header, header + "template T {\n  <3D82AB44-62DA-11CF-AB39-0020AF71E433>\n  { }\n}\n"),
                  "an opening brace inside a template"},
             Case{"a template that closes before its GUID", Replaced(text, header, header + "template T {\n}\n"),
                  "a template that closes before its GUID"},
             Case{"a binary template that closes before its GUID",
                  Replaced(binary, binaryHeader, binaryHeader + Bytes({31, 0, 1, 0, 1, 0, 0, 0, 'T', 10, 0, 11, 0})),
                  "a template that closes before its GUID"},
             // The word names a mesh "template" there: the mesh's vertex count is checked.
             Case{"a binary mesh named by the template word",
                  Replaced(Replaced(binary, Bytes({1, 0, 12, 0, 0, 0}) + "TriangleMesh", Bytes({31, 0})),
                           Bytes({10, 0, 6, 0, 1, 0, 0, 0, 3, 0, 0, 0}), Bytes({10, 0, 6, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F})),
                  "a count larger than the file"},
             // The importer passes over the rest of the header's line: the string there hides nothing.
             Case{"a texture's file name on the header's line",
                  Replaced(text, header, "xof 0303txt 0032 Material { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                         "TextureFilename { \"\nMesh Huge { 268435455;\n// \"\n}\n"),
                  "the count 268435455 is larger than the file"},
             Case{"a binary closing brace where a matrix's float stands",
                  Replaced(binary, matrixFloats, Bytes({11, 0}) + matrixFloats),
                  "a binary number of another kind than the importer reads there"},
             Case{"a binary closing brace for a bone's name",
                  Replaced(skinnedBinary, Bytes({2, 0, 5, 0, 0, 0, 'B', 'o', 'n', 'e', '1'}),
                           Bytes({11, 0, 2, 0, 5, 0, 0, 0, 'B', 'o', 'n', 'e', '1'})),
                  "of another kind where a count, an index or a name stands"},
             Case{"a binary semicolon where a matrix's float stands",
                  Replaced(binary, matrixFloats, Bytes({20, 0}) + matrixFloats),
                  "a binary number of another kind than the importer reads there"},
             // The importer adds the second list's indices to the first's and reads faces past the mesh's.
             Case{"a mesh with two material lists",
                  Replaced(text, "    MeshMaterialList {", "    MeshMaterialList { 1; 1; 0;; { White } }\n    MeshMaterialList {"),
                  "a mesh with a second material list"},
             Case{"4,097 materials", Replaced(text, header, header + manyMaterials), "more than 4096 materials and references"},
             Case{"32,769 animation sets", Replaced(text, header, header + manySets), "more than 32768 objects"},
             // The importer copies a frame's name into a string of 1,023 bytes and a terminator, unasked.
             Case{"a frame's name of 1,024 bytes", Replaced(text, "Frame Triangle {", "Frame " + std::string(1024, 'n') + " {"),
                  "a frame's name longer than 1023 bytes"},
             Case{"a binary frame's name of 1,024 bytes",
                  Replaced(binary, Bytes({1, 0, 8, 0, 0, 0}) + "Triangle", Bytes({1, 0, 0, 4, 0, 0}) + std::string(1024, 'n')),
                  "a frame's name longer than 1023 bytes"},
             // Past a closing brace the importer looks on for the opening brace of the object it does not
             // know: the material after it is that object, and the list has none.
             Case{"a material list's material after a name and a closing brace",
                  Replaced(text, "      Material White {", "      Unknown }\n      Material White {"),
                  "a material list with face indices but no material"},
             // "nan" is a number to the importer, which ends it where a comment starts right after it.
             Case{"nan with a comment right after it among a material's numbers",
                  Replaced(text, "1.000000;0.500000;", "nan#x\n;0.500000;"), "a number written so that the importer would read it otherwise"},
             Case{"an unknown object of braces 300 deep", Replaced(text, header, header + "Unknown " + std::string(300, '{') + std::string(300, '}')),
                  "objects nested deeper than 272"},
             Case{"a binary float size of 16", Patched(binary, 12, 0x36313030, 4), "a float size other than 32 or 64"},
             Case{"a binary template with a brace in it",
                  Replaced(binary, binaryHeader, binaryHeader + Bytes({31, 0, 1, 0, 1, 0, 0, 0, 'T', 10, 0, 10, 0, 11, 0, 11, 0})),
                  "an opening brace inside a template"},
             Case{"a decimal comma in a material's colour", Replaced(text, "1.000000;0.500000;", "1,5;0.500000;"),
                  "a number written so that the importer would read it otherwise"},
             Case{"a binary punctuation mark where a mesh's vertex count stands",
                  Replaced(binary, Bytes({10, 0, 6, 0, 1, 0, 0, 0, 3, 0, 0, 0}), Bytes({10, 0, 12, 0, 6, 0, 1, 0, 0, 0, 3, 0, 0, 0})),
                  "of another kind where a count, an index or a name stands"},
             Case{"a binary list that runs on past a mesh's faces",
                  Replaced(binary, faces, Bytes({6, 0, 6}) + faces.substr(3) + Bytes({11, 0, 11, 0})),
                  "a binary list that runs on past the numbers read from it"},
             Case{"a binary material's list longer than its numbers",
                  Replaced(binary, materialFloats, Bytes({7, 0, 12, 0, 0, 0, 0, 0, 0, 0})),
                  "a binary list that runs on past the numbers read from it"},
             Case{"a binary name among a material's numbers",
                  Replaced(binary, materialFloats, Bytes({1, 0, 1, 0, 0, 0, 'x'}) + materialFloats),
                  "a binary number of another kind than the importer reads there"},
             // The importer reads a single integer as a float of the file's size: one more of the 32-bit
             // floats, and eight bytes in a file of doubles.
             Case{"a binary integer among a material's numbers",
                  Replaced(binary, materialFloats, Bytes({3, 0, 0, 0, 0x80, 0x3F}) + materialFloats),
                  "a binary list that runs on past the numbers read from it"},
             Case{"a binary integer among a material's numbers in a file of doubles",
                  Replaced(Fixture("one_triangle_binary64.x"), materialFloats, Bytes({3, 0, 0, 0, 0x80, 0x3F}) + materialFloats),
                  "a binary number of another kind than the importer reads there"},
             // The importer reads the header's three numbers and takes the fourth's bytes for a closing
             // brace and what follows: the weights after it would be the mesh's while the check saw them
             // in the header.
             Case{"a binary list that runs on past a skin header's numbers",
                  Replaced(skinnedBinary, skinHeader, Bytes({6, 0, 4, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 11, 0, 0, 0})),
                  "a binary list that runs on past the numbers read from it"},
             // It would read the list's count as the first float of the frame's matrix.
             Case{"a binary integer list where a matrix's floats stand",
                  Replaced(binary, matrixFloats, Bytes({6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 15, 0, 0, 0})),
                  "a binary number of another kind than the importer reads there"},
             Case{"a binary name where a matrix's floats stand",
                  Replaced(binary, matrixFloats, Bytes({1, 0, 1, 0, 0, 0, 'x'}) + matrixFloats),
                  "a binary number of another kind than the importer reads there"}}) {
        ExpectRefused(c.file, c.what, c.reason);
    }
    struct Read { const char* what; std::vector<uint8_t> file; const char* texture; };
    for (const Read& c : {
             Read{"a texture's file name with a space", Replaced(text, "\"white.dds\"", "\"white map.dds\""), "white map.dds"},
             Read{"a normal map's file name with a space and a brace",
                  Replaced(text, "        TextureFilename {", "        NormalmapFilename { \"n } m.dds\"; }\n        TextureFilename {"),
                  "white.dds"},
             Read{"a template of the file's own",
                  Replaced(text, header, header + "template T {\n  <3D82AB44-62DA-11CF-AB39-0020AF71E433>\n  DWORD n;\n  [...]\n}\n"),
                  "white.dds"},
             Read{"a closing brace of its own at the top", Replaced(text, header, header + "}\n"), "white.dds"},
             Read{"the binary form with a template",
                  Replaced(binary, binaryHeader, binaryHeader + Bytes({31, 0, 1, 0, 1, 0, 0, 0, 'T', 10, 0, 5, 0}) +
                                                     std::string(16, '\x11') + Bytes({40, 0, 1, 0, 1, 0, 0, 0, 'n', 20, 0, 11, 0})),
                  "white.dds"},
             // The importer reads the float size digit by digit whatever the characters are.
             Read{"a binary file of doubles whose float size is written 005>", Patched(Fixture("one_triangle_binary64.x"), 12, 0x3E353030, 4),
                  "white.dds"},
             Read{"a frame's name of 1,023 bytes", Replaced(text, "Frame Triangle {", "Frame " + std::string(1023, 'n') + " {"),
                  "white.dds"},
             Read{"nan with a comment right after it among a mesh's coordinates",
                  Replaced(text, "    -0.500000;-0.500000;0.250000;,", "    nan#x\n;-0.500000;0.250000;,"), "white.dds"},
             Read{"a material named inf with a comment", Replaced(text, "Material White {", "Material inf#1 {"), "white.dds"},
             // After the name of an object it does not know the importer passes over a closing brace, up to
             // that object's opening brace: here the normals' (a brace is such a name too). The check does
             // the same, and the mesh's own closing brace closes the mesh.
             Read{"a closing brace after a name where a mesh's objects stand", Replaced(text, mesh, "    Unknown\n  }\n" + mesh),
                  "white.dds"},
             Read{"a closing brace after a number there", Replaced(text, mesh, "    5\n  }\n" + mesh), "white.dds"},
             Read{"a closing brace after a third separator after the faces",
                  Replaced(text, "    3;0,1,2;;", "    3;0,1,2;;;\n  }\n"), "white.dds"},
             Read{"a binary closing brace after a name there",
                  Replaced(binary, binaryNormals, Bytes({1, 0, 3, 0, 0, 0, 'f', 'o', 'o', 11, 0}) + binaryNormals), "white.dds"},
             Read{"a reference in a frame", Replaced(text, "Frame Triangle {\n", "Frame Triangle {\n  { Reference }\n"), "white.dds"},
             Read{"more on the header's line", Replaced(text, header, "xof 0303txt 0032 Frame Junk {\n"), "white.dds"}}) {
        std::shared_ptr<CGfxMesh> loaded;
        std::vector<SGfxExtendedMaterial> read;
        ASSERT_EQ(GfxLoadMeshFromXInMemory(c.file, GfxMeshManaged, device, nullptr, &read, loaded), EGfxResult::Ok) << c.what;
        ASSERT_EQ(read.size(), 1u) << c.what;
        EXPECT_EQ(read[0].textureFilename, c.texture) << c.what;
    }
}

TEST_F(GfxXFileTest, AFileOfFramesAloneGivesNoMeshAndSaysSo) {
    CLogRecorder log;
    std::shared_ptr<CGfxMesh> mesh;
    EXPECT_EQ(GfxLoadMeshFromXInMemory(Fixture("frame_tree.x"), GfxMeshManaged, device, nullptr, nullptr, mesh),
              EGfxResult::InvalidData);
    EXPECT_FALSE(mesh);
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR), ElementsAre(testing::HasSubstr("in memory not read: no triangles")));
}

TEST_F(GfxXFileTest, TruncatedAndMissingFilesFail) {
    const std::vector<uint8_t> whole = Fixture("one_triangle.x");
    for (size_t length : {size_t{0}, size_t{4}, size_t{16}, whole.size() / 2, whole.size() - 3}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);  // exactly the bytes given
        std::shared_ptr<CGfxMesh> mesh;
        EXPECT_EQ(GfxLoadMeshFromXInMemory(cut, GfxMeshManaged, device, nullptr, nullptr, mesh), EGfxResult::InvalidData);
        EXPECT_FALSE(mesh);
        std::vector<SGfxXFrameMatrix> frames;
        EXPECT_EQ(GfxReadXFramesInMemory(cut, frames), EGfxResult::InvalidData);
    }
    CTempFolder folder;
    folder.Enter();
    std::shared_ptr<CGfxMesh> mesh;
    EXPECT_EQ(GfxLoadMeshFromX("gfx\\cityview\\missing.x", GfxMeshManaged, device, nullptr, nullptr, mesh),
              EGfxResult::NotFound);
    std::vector<SGfxXFrameMatrix> frames;
    EXPECT_EQ(GfxReadXFrames("missing.x", frames), EGfxResult::NotFound);
    ASSERT_TRUE(WriteTestFile(folder.Join("gfx/cityview/one_triangle.x"), std::string(whole.begin(), whole.end())));
    EXPECT_EQ(GfxLoadMeshFromX("gfx\\CityView\\one_triangle.x", GfxMeshManaged, device, nullptr, nullptr, mesh),
              EGfxResult::Ok);
    EXPECT_TRUE(mesh);
}

}  // namespace
