// X files: meshes, their materials and frame matrices, imported through Assimp.
//
// Assimp's X importer turns the file right-handed (it mirrors z, flips v and reverses the winding);
// the import asks for ConvertToLeftHanded, which undoes all three, so positions, texture coordinates
// and corner order read as the file wrote them. Assimp's matrices are the transposes of the file's
// (column vectors): the import transposes every node matrix and bone offset back, so they are in the
// layer's layout (row vectors, translation in row 3). Animation keys stay as Assimp gives them.
//
// Assimp splits each mesh of the file into one mesh per material that has faces and unrolls the
// vertices per face; JoinIdenticalVertices shares them again, in another order than the file's. A mesh
// built from such sub-meshes gives sub-mesh i the attribute id i and the material list is made from the
// same sub-meshes, so material i always pairs with attribute id i (a material without faces vanishes).
// Nodes named "$dummy..." are Assimp's own and stand for no frame of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxMesh;
struct aiNode;
struct aiScene;

// An imported X file; owns Assimp's scene.
class CGfxXScene {
public:
    explicit CGfxXScene(aiScene* scene);
    ~CGfxXScene();
    CGfxXScene(const CGfxXScene&) = delete;
    CGfxXScene& operator=(const CGfxXScene&) = delete;

    const aiScene& GetScene() const { return *m_scene; }

    // Whether channel c of animation a came from keys of type 3 or 4 (matrices): Assimp decomposes
    // those itself in a frame matrix's convention, where it hands the rotations of quaternion keys
    // (type 0) over conjugated. The import sets them from the file; unset, every channel reads false.
    void SetMatrixKeyedChannels(std::vector<std::vector<bool>> keyed);
    bool IsMatrixKeyed(uint32_t animation, uint32_t channel) const;

private:
    aiScene* m_scene;
    std::vector<std::vector<bool>> m_matrixKeyed;
};

// Imports the bytes of an X file (text, binary with 32- or 64-bit floats, or compressed); name is for
// log lines. A compressed file is inflated here, to at most the size it declares and 64 MiB, and read as
// the text or binary file it holds. Every count that sizes an array must fit the (inflated) file, and
// frames may nest at most GfxMaxFrameDepth deep (hierarchy.h). InvalidData, logged with the reason,
// when they are not an X file Assimp can read.
EGfxResult GfxImportX(const std::vector<uint8_t>& bytes, const std::string& name, std::unique_ptr<CGfxXScene>& scene);
// The same for the X file of a data name; NotFound when it does not exist.
EGfxResult GfxImportXFile(const std::string& fileName, std::unique_ptr<CGfxXScene>& scene);

// A node's matrix in the layer's layout, as the file wrote its frame.
SGfxMatrix GfxXNodeMatrix(const aiNode& node);
// Whether the node is one Assimp made ("$dummy..."), not a frame of the file.
bool GfxIsXDummyNode(const aiNode& node);

// One sub-mesh of a scene placed by a matrix (positions as points, normals as directions).
struct SGfxXMeshPart {
    uint32_t meshIndex = 0;
    SGfxMatrix transform = GfxIdentityMatrix();
};

// One mesh of the sub-meshes, in order: part i's faces take attribute id i and material i is part i's.
// Vertices equal in every byte are shared across parts. The format has a position, a normal when a part
// has normals, a diffuse colour when a part has vertex colours and the texture sets of the part with the
// most; indices are 32-bit when options ask for it or the vertices exceed 65,535. Adjacency treats
// corners at equal positions as one point. InvalidData when there are no faces. With vertexMaps, the
// mesh vertex of every vertex of each part, and vertices are shared only when their bone weights match.
EGfxResult GfxCreateXMesh(const CGfxXScene& scene, const std::vector<SGfxXMeshPart>& parts, uint32_t options,
                          const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxMesh>& mesh,
                          std::vector<SGfxExtendedMaterial>& materials, std::vector<uint32_t>& adjacency,
                          std::vector<std::vector<uint32_t>>* vertexMaps = nullptr);

// Every mesh of the X file as one mesh, each sub-mesh placed by the product of its frame's matrix and
// its ancestors' (depth-first, in file order). Materials have diffuse (with alpha), specular, emissive,
// power and the first texture name; no ambient colour (X files have none) and no effect instances.
// adjacency and materials may be nullptr.
EGfxResult GfxLoadMeshFromX(const std::string& fileName, uint32_t options, const std::shared_ptr<CGfxDevice>& device,
                            std::vector<uint32_t>* adjacency, std::vector<SGfxExtendedMaterial>* materials,
                            std::shared_ptr<CGfxMesh>& mesh);
EGfxResult GfxLoadMeshFromXInMemory(const std::vector<uint8_t>& bytes, uint32_t options,
                                    const std::shared_ptr<CGfxDevice>& device, std::vector<uint32_t>* adjacency,
                                    std::vector<SGfxExtendedMaterial>* materials, std::shared_ptr<CGfxMesh>& mesh);

// A named frame of an X file with its own matrix as the file wrote it.
struct SGfxXFrameMatrix {
    std::string name;
    SGfxMatrix matrix;
};

// The named frames of an X file, depth-first in file order (unnamed frames are passed over, their
// children are not).
EGfxResult GfxReadXFrames(const std::string& fileName, std::vector<SGfxXFrameMatrix>& frames);
EGfxResult GfxReadXFramesInMemory(const std::vector<uint8_t>& bytes, std::vector<SGfxXFrameMatrix>& frames);
