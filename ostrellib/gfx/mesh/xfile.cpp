// X files through Assimp: the import with matrices in the layer's layout, meshes from sub-meshes, the
// flattened mesh of a file and the frame matrices of a positions file.
#include "gfx/mesh/xfile.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "file/inflate.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtexturefile.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "log/logstream.h"

namespace {

constexpr unsigned kImportSteps = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate |
                                  aiProcess_JoinIdenticalVertices;

// Calls visit(node, combined matrix) for every node, depth-first in file order, without recursion.
template <typename Visit>
void WalkNodes(const aiNode* root, Visit visit) {
    std::vector<std::pair<const aiNode*, SGfxMatrix>> pending{{root, GfxIdentityMatrix()}};
    while (!pending.empty()) {
        auto [node, parent] = pending.back();
        pending.pop_back();
        SGfxMatrix local = GfxXNodeMatrix(*node), combined;
        GfxMatrixMultiply(&combined, &local, &parent);
        visit(*node, combined);
        for (unsigned i = node->mNumChildren; i > 0; --i) pending.emplace_back(node->mChildren[i - 1], combined);
    }
}

void TransposeMatrices(aiScene& scene) {
    WalkNodes(scene.mRootNode, [](const aiNode& node, const SGfxMatrix&) {
        const_cast<aiNode&>(node).mTransformation.Transpose();
    });
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        for (unsigned b = 0; b < scene.mMeshes[m]->mNumBones; ++b) scene.mMeshes[m]->mBones[b]->mOffsetMatrix.Transpose();
    }
}

SGfxColorValue Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index, bool withAlpha) {
    aiColor4D colour(0.0f, 0.0f, 0.0f, 1.0f);
    material.Get(key, type, index, colour);
    return {colour.r, colour.g, colour.b, withAlpha ? colour.a : 1.0f};
}

SGfxExtendedMaterial XMaterial(const aiMaterial& material) {
    SGfxExtendedMaterial extended;
    extended.material.diffuse = Colour(material, AI_MATKEY_COLOR_DIFFUSE, true);
    extended.material.specular = Colour(material, AI_MATKEY_COLOR_SPECULAR, false);
    extended.material.emissive = Colour(material, AI_MATKEY_COLOR_EMISSIVE, false);
    material.Get(AI_MATKEY_SHININESS, extended.material.power);
    for (int type = aiTextureType_DIFFUSE; type <= aiTextureType_UNKNOWN && extended.textureFilename.empty(); ++type) {
        aiString path;
        if (material.GetTextureCount(aiTextureType(type)) > 0 &&
            material.GetTexture(aiTextureType(type), 0, &path) == aiReturn_SUCCESS) {
            extended.textureFilename = path.C_Str();
        }
    }
    return extended;
}

// Per vertex of a sub-mesh, the bones that move it and by how much, as bytes: vertices of a skin are
// shared only when these match too.
std::vector<std::string> BoneWeightKeys(const aiMesh& mesh) {
    std::vector<std::string> keys(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            if (bone.mWeights[w].mVertexId >= mesh.mNumVertices) continue;
            std::string& key = keys[bone.mWeights[w].mVertexId];
            key.append(bone.mName.C_Str()).push_back('\0');
            key.append(reinterpret_cast<const char*>(&bone.mWeights[w].mWeight), sizeof(float));
        }
    }
    return keys;
}

// The format of a mesh made of the sub-meshes.
uint32_t PartsFvf(const aiScene& scene, const std::vector<SGfxXMeshPart>& parts) {
    uint32_t fvf = GfxFvfXyz, sets = 0;
    for (const SGfxXMeshPart& part : parts) {
        const aiMesh& mesh = *scene.mMeshes[part.meshIndex];
        if (mesh.HasNormals()) fvf |= GfxFvfNormal;
        if (mesh.HasVertexColors(0)) fvf |= GfxFvfDiffuse;
        sets = std::max(sets, std::min(mesh.GetNumUVChannels(), GfxFvfMaxTexCoordSets));
    }
    return fvf | GfxFvfTex(sets);
}

uint8_t ColourByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The bytes of vertex v of the sub-mesh in the layout, placed by the part's matrix.
void WriteVertex(const aiMesh& mesh, unsigned v, const SGfxXMeshPart& part, const SGfxFvfLayout& layout,
                 uint8_t* out) {
    const SGfxVector3 file{mesh.mVertices[v].x, mesh.mVertices[v].y, mesh.mVertices[v].z};
    SGfxVector3 position;
    GfxVec3TransformCoord(&position, &file, &part.transform);
    std::memcpy(out + layout.position.offset, &position, sizeof position);
    if (layout.normal.IsPresent() && mesh.HasNormals()) {
        const SGfxVector3 fileNormal{mesh.mNormals[v].x, mesh.mNormals[v].y, mesh.mNormals[v].z};
        SGfxVector3 normal;
        GfxVec3TransformNormal(&normal, &fileNormal, &part.transform);
        GfxVec3Normalize(&normal, &normal);
        std::memcpy(out + layout.normal.offset, &normal, sizeof normal);
    }
    if (layout.diffuse.IsPresent() && mesh.HasVertexColors(0)) {
        const aiColor4D& c = mesh.mColors[0][v];
        const uint32_t argb = uint32_t{ColourByte(c.a)} << 24 | uint32_t{ColourByte(c.r)} << 16 |
                              uint32_t{ColourByte(c.g)} << 8 | ColourByte(c.b);
        std::memcpy(out + layout.diffuse.offset, &argb, 4);
    }
    for (uint32_t set = 0; set < layout.texCoordSets && mesh.HasTextureCoords(set); ++set) {
        const float uv[2] = {mesh.mTextureCoords[set][v].x, mesh.mTextureCoords[set][v].y};
        std::memcpy(out + layout.texCoords[set].offset, uv, sizeof uv);
    }
}

// Why the check below finds that the importer would read the file's braces otherwise than the check.
constexpr const char* kCloseBeforeOpen = "a closing brace for an object's own name";
constexpr const char* kEmptyReference = "a reference whose name is a brace";
constexpr const char* kTemplateWithoutGuid = "a template that closes before its GUID";
constexpr const char* kBraceInTemplate = "an opening brace inside a template, which ends at its first closing brace";
constexpr const char* kNumbersRunOn = "a binary list that runs on past the numbers read from it";
constexpr const char* kSecondList = "a mesh with a second material list";
constexpr uint32_t kMaxParsedObjects = 32768, kMaxMaterials = 4096;
constexpr const char* kTooManyObjects = "more than 32768 objects";
constexpr const char* kTooManyMaterials = "more than 4096 materials and references to them";
constexpr size_t kMaxDepth = GfxMaxFrameDepth + 16;
constexpr const char* kTooDeepObjects = "objects nested deeper than 272";
static_assert(kMaxDepth == 272, "the refusal's figure");
constexpr size_t kMaxName = 1023;  // the importer's strings hold that many bytes and a terminator
constexpr const char* kLongName = "a frame's name longer than 1023 bytes";
constexpr const char* kNumberKind = "a binary number of another kind than the importer reads there";

// The counts of an X file checked before Assimp reads it: Assimp sizes its arrays by the counts a file
// states before it reads their elements, so a count beyond the file would make it allocate and fill
// memory the file cannot back. Every integer of the objects whose counts size arrays (and the key count
// of animation keys, the word count of FVF data, the element count of declaration data) must be at most
// the file's size, as every element takes at least a byte; key times and packed data may be larger.
class CXCountCheck {
public:
    CXCountCheck(uint64_t bound, bool binary, uint32_t floatBytes = 4)
        : m_bound(bound), m_binary(binary), m_floatBytes(floatBytes) {}

    // False when the object it opens in is a binary mesh whose faces are not all read yet, or when it
    // is a frame nested deeper than a hierarchy may be (the importer reads frames in frames by calling
    // itself, so a deep enough file would run it out of stack before anything else could count them).
    bool Open(std::string name) {
        if (!m_objects.empty() && !FacesRead(m_objects.back())) return m_facesShort = true, false;
        // Where the importer reads an object's name, a brace is the name of an object it does not know
        // (but in a material list or an animation, a reference's brace): it passes over the tokens up to
        // the next opening brace, the closing braces among them, and then that object's.
        if (SObject& outer = Top(); outer.container && DataDone(outer)) {
            outer.dataEnded = true, outer.ownSeparators = 0;  // the separators after its numbers are behind
            if (!outer.pending && outer.name != "MeshMaterialList" && outer.name != "Animation") {
                outer.pending = true, outer.pendingKnown = false, outer.pendingName.clear();
                return true;
            }
        }
        if (name == "Frame" && m_frames++ == GfxMaxFrameDepth) return m_tooDeep = true, false;
        // Objects of any kind nest no deeper than frames and what a frame's mesh holds; the importer
        // passes over an unknown object's braces by counting them, but the check keeps each level.
        if (m_objects.size() >= kMaxDepth) return m_outOfStep = kTooDeepObjects, false;
        // The animation sets at the top of the file and the animations in them, as the importer makes
        // its animations and their channels of them.
        if (m_objects.empty() && name == "AnimationSet") m_keyed.emplace_back();
        if (m_objects.size() == 1 && m_objects[0].name == "AnimationSet" && name == "Animation") {
            m_keyed.back().push_back(false);
        }
        // A material list's materials are its Material objects and its references ("{ Name }"); the
        // importer passes over any other child.
        if (!m_objects.empty() && m_objects.back().name == "MeshMaterialList") {
            SObject& list = m_objects.back();
            // A number past the list's face indices is a name to the importer: the object it opens
            // is passed over, a material among it.
            if (!list.stray && (name == "Material" || name.empty())) ++list.materials;
            list.stray = false;
        }
        if (name == "Mesh") m_latestMeshFaces = -1;
        // How the importer reads the new object: by the token it took for its name where the object
        // it is in reads its objects, and only where that object is read itself.
        SObject& outer = Top();
        if (outer.reference && !outer.referenceNamed) return m_outOfStep = kEmptyReference, false;
        if (outer.parsed && outer.name == "template") return m_outOfStep = kBraceInTemplate, false;
        SObject object;
        object.name = std::move(name);
        if (outer.container) {
            if (outer.pending) {
                object.parsed = outer.pendingKnown && outer.pendingName == object.name;
            } else if (outer.name == "MeshMaterialList" || outer.name == "Animation") {
                object.parsed = object.reference = true;  // "{ Name }"
            }
            outer.pending = false;
        }
        object.container = object.parsed && IsContainer(object.name);
        if (object.parsed) {
            // The importer adds a second material list's face indices to the mesh's first, and then reads
            // faces past the mesh's own for them.
            if (object.name == "MeshMaterialList" && outer.lists++ > 0) return m_outOfStep = kSecondList, false;
            // Each object it reads costs it a kilobyte or more (a name's string), a material seven, and it
            // looks every reference up among every material: a file of a few kilobytes, inflated, could
            // hold hundreds of thousands.
            if (++m_parsedObjects > kMaxParsedObjects) return m_outOfStep = kTooManyObjects, false;
            if ((object.reference || object.name == "Material") && ++m_materialsAndReferences > kMaxMaterials)
                return m_outOfStep = kTooManyMaterials, false;
        }
        // Followed in every object of those names, read or not: the importer reads the numbers of those
        // it reads, and passes over the others' lists whole.
        if (m_binary) {
            object.runs.kind = ENumber::Integer;  // a placeholder, moved on to the first run
            NextNumbers(object.name, object.runs);
            object.runs.followed = object.runs.kind != ENumber::None;
        }
        m_objects.push_back(std::move(object));
        return true;
    }
    // False when the closed object's vertex-like list is shorter or longer than its count, or when it
    // is a material list with face indices but no material for them.
    bool Close() {
        const SObject& closed = Top();
        // Between the name of an object it does not know and that object's opening brace the importer
        // passes over a closing brace; after the name of one it knows it takes it for the object's own
        // name (refused: a name that the check would not follow); in a reference, for the name.
        if (closed.container && closed.pending && !closed.pendingKnown) return true;
        if (closed.container && closed.pending) return m_outOfStep = kCloseBeforeOpen, false;
        if (closed.reference && !closed.referenceNamed) return m_outOfStep = kEmptyReference, false;
        // A template's first token is its GUID to the importer, which it reads whatever it is.
        if (closed.parsed && closed.name == "template" && !closed.referenceNamed) return m_outOfStep = kTemplateWithoutGuid, false;
        if (m_objects.empty()) return true;  // a closing brace of its own at the top, which it passes over
        const SObject& object = m_objects.back();
        if (!FacesRead(object)) return m_facesShort = true, false;
        const bool aligned = Aligned(object, true);
        // The importer looks up the material of the list's first face index without asking whether the
        // list gave it any.
        if (object.name == "MeshMaterialList" && object.integers >= 2 && object.materials == 0) m_noMaterials = true;
        // Keys of type 3 or 4 are matrices; an animation with any makes its channel of them alone.
        if (object.name == "AnimationKey" && m_objects.size() == 3 && m_objects[1].name == "Animation" &&
            m_objects[0].name == "AnimationSet" && object.integers >= 2 && (object.first == 3 || object.first == 4) &&
            object.first2 > 0) {
            m_keyed.back().back() = true;
        }
        if (object.name == "Frame") --m_frames;
        m_objects.pop_back();
        if (m_noMaterials) return false;
        if (!aligned) m_misaligned = true;
        return aligned;
    }
    // Any token but a brace, before it is read otherwise. Where the object it is in reads its objects
    // (its own numbers and their separators read), the first such token is the next object's name to
    // the importer: an object it knows there only when that is the object's name; anything else (a
    // number, a sign, a separator) names an object it does not know, whose tokens it passes over.
    enum class EToken { Name, Semicolon, Comma, Other };
    void Token(EToken kind, const std::string& name = {}) {
        SObject& object = Top();
        if (object.reference || object.name == "template") object.referenceNamed = true;
        if (!object.container || !DataDone(object)) return;
        if (!object.dataEnded) object.dataEnded = true, object.ownSeparators = OwnSeparators(object);
        const bool separator = kind == EToken::Semicolon || kind == EToken::Comma;
        if (separator && object.ownSeparators > 0) {
            --object.ownSeparators;
            return;
        }
        object.ownSeparators = 0;
        if (object.pending) return;  // the object's own name, or tokens up to its opening brace
        if (kind == EToken::Semicolon && object.name == "MeshMaterialList") return;  // which it passes over
        object.pending = true;
        object.pendingName = kind == EToken::Name ? name : std::string();
        object.pendingKnown = kind == EToken::Name && KnownChild(object, name);
    }
    // A number token of the binary form where the importer reads the open object's numbers: an integer,
    // or a list of integers or floats. The importer takes the first word of any token that starts a run
    // of its own for a single number of the kind it reads; it reads a list's count as the number where
    // the list is of the other kind. A single integer it reads as a float of the file's size.
    enum class ENumberToken { Integer, IntegerList, FloatList };
    enum class ENumber { None, Integer, Float };
    bool NumberToken(ENumberToken token) {
        if (m_objects.empty()) return true;
        SNumbers& n = m_objects.back().runs;
        if (n.kind == ENumber::None) return true;  // all read: a token to the importer
        const bool fits = n.kind == ENumber::Integer ? token != ENumberToken::FloatList
                          : token == ENumberToken::Integer ? m_floatBytes == 4
                                                           : token == ENumberToken::FloatList;
        return fits || (m_outOfStep = kNumberKind, false);
    }
    // Whether the importer passes over tokens up to the opening brace of an object it does not know.
    bool Seeking() { return Top().container && Top().pending && !Top().pendingKnown; }
    // Whether the next token is a frame's own name to the importer.
    bool FrameNameNext() { return Top().container && Top().pending && Top().pendingKnown && Top().pendingName == "Frame"; }
    // Whether the importer reads the open object's numbers still, where the check follows them.
    bool NumbersDue() const { return !m_objects.empty() && m_objects.back().runs.kind != ENumber::None; }
    // False for a token other than a number where the importer reads one of the open object's numbers
    // (after the bone's name of skin weights): it would take the token's first word for the number's.
    bool NotANumber() {
        if (m_objects.empty()) return true;
        const SObject& object = m_objects.back();
        if (object.runs.kind == ENumber::None || (object.name == "SkinWeights" && !object.named)) return true;
        return m_outOfStep = kNumberKind, false;
    }
    // False for a binary brace where the importer reads a number of the open object or the bone's name of
    // skin weights.
    bool NotABrace() {
        if (!m_objects.empty() && m_objects.back().name == "SkinWeights" && !m_objects.back().named)
            return m_notInteger = true, false;
        return NotANumber();
    }
    // Numbers of a binary token, all of one kind, in the order read (the values of integers): false when
    // they run on past the object's numbers in their list (the importer would read the rest as tokens),
    // or where a float of a list stands for an integer (or the file's floats are of another size).
    bool Numbers(ENumber kind, uint64_t count, uint64_t value = 0) {
        if (m_objects.empty()) return true;
        SObject& object = m_objects.back();
        SNumbers& n = object.runs;
        if (!n.followed) return true;
        while (count > 0) {
            if (n.kind == ENumber::None) return m_outOfStep = kNumbersRunOn, false;
            if (n.kind != kind && (kind == ENumber::Float || m_floatBytes != 4)) return m_outOfStep = kNumberKind, false;
            const uint64_t taken = std::min(count, n.left);
            n.left -= taken, count -= taken;
            if (kind == ENumber::Integer) Counts(object.name, n, value);  // one at a time
            NextNumbers(object.name, n);
        }
        return true;
    }
    // An integer of the file (negative ones as the 32-bit words Assimp takes them for).
    bool Integer(uint64_t value) {
        if (m_objects.empty()) return true;
        SObject& object = m_objects.back();
        if (object.integers == 0) object.first = value;
        if (object.integers == 1) object.first2 = value;
        if (object.integers == 1 && !Aligned(object, true)) return m_misaligned = true, false;
        const uint32_t position = object.integers++;
        // The importer gives every face the first of a material list's face indices when the list is
        // short, so a list without one leaves it nothing to copy.
        if (object.name == "MeshMaterialList" && position == 1 && value == 0) return m_emptyList = true, false;
        // Of a mesh without faces it keeps a one-index list as it stands and then reads the faces of
        // the indices it holds. The list is the latest mesh's even where a stray name's tokens put
        // this check's braces out of step with the importer's (it passes over a closing brace while it
        // looks for the stray object's opening one).
        if (object.name == "MeshMaterialList" && position == 1) {
            const bool parentWithout = m_objects.size() >= 2 && m_objects[m_objects.size() - 2].name == "Mesh" &&
                                       m_objects[m_objects.size() - 2].faces == 0;
            if (parentWithout || m_latestMeshFaces == 0) return m_noFaces = true, false;
        }
        if (m_binary && object.name == "Mesh" && position == 1) SetFaces(object, static_cast<int64_t>(value));
        // The binary skin weights name their bone first: the importer takes any one token for the name.
        if (m_binary && object.name == "SkinWeights" && !object.named) return m_notInteger = true, false;
        // A skin weight's vertex index: the importer writes the weight into that vertex's slot of the mesh
        // that holds the weights (the mesh's first number is its vertex count) without asking whether the
        // mesh has it. Weights outside a mesh it passes over.
        if (object.name == "SkinWeights" && position >= 1 && position <= object.first && m_objects.size() >= 2) {
            const SObject& mesh = m_objects[m_objects.size() - 2];
            if (mesh.name == "Mesh" && mesh.integers >= 1 && value >= mesh.first) return m_weightBeyond = true, false;
        }
        if (HasFaces(object) && position == 1) object.facesLeft = value;
        if (HasFaces(object) && position >= 2) {
            if (object.cornersLeft > 0) {
                --object.cornersLeft;
                // A corner names a vertex (a normal, in the normals' faces) by its index: the importer
                // reads that element without asking whether it is there.
                if (value >= object.first) return m_cornerBeyond = true, false;
            } else if (object.facesLeft > 0) {
                --object.facesLeft, object.cornersLeft = value;
            }
        }
        return !Counted(object.name, position) || value <= m_bound;
    }

    // A number of the text form, integer or not, in the order read: a mesh's (or its normals') face
    // count is the number after its vector count and three coordinates per vector, whatever form those
    // took. A count that is not an integer leaves it unknown. False for a face corner beyond the vectors
    // it names: the importer reads a normal by its index without asking whether it is there.
    bool TextNumber(bool integer, uint64_t value, bool commaAfter = false) {
        if (!m_objects.empty() && m_objects.back().name == "MeshMaterialList") {
            Stray();  // a number past the list's face indices (an integer comes here before it is counted)
            return true;
        }
        if (!m_objects.empty() && m_objects.back().name == "Material" && m_objects.back().parsed) {
            // Its colours and power: the importer reads "1,5" as one number there too.
            SObject& material = m_objects.back();
            if (material.numbers++ < kMaterialNumbers && integer && commaAfter) return ReadOtherwise();
            return true;
        }
        if (m_objects.empty() || (m_objects.back().name != "Mesh" && m_objects.back().name != "MeshNormals")) return true;
        SObject& mesh = m_objects.back();
        const uint64_t position = mesh.numbers++;
        const int64_t known = integer ? static_cast<int64_t>(std::min<uint64_t>(value, INT64_MAX)) : -1;
        if (position == 0) {
            mesh.vertices = known;
            return true;
        }
        if (mesh.vertices < 0) return true;
        const uint64_t facesAt = 3 * static_cast<uint64_t>(mesh.vertices) + 1;
        // The importer reads a coordinate of digits alone with a comma and digits right after it as one
        // number with a decimal comma ("0,5"), where the check sees two.
        if (position < facesAt && integer && commaAfter) return ReadOtherwise();
        if (position == facesAt) {
            if (mesh.name == "Mesh") SetFaces(mesh, known);
            else mesh.faces = known;
            mesh.facesLeft = known < 0 ? 0 : static_cast<uint64_t>(known);
        } else if (position > facesAt && mesh.faces >= 0) {
            if (mesh.cornersLeft > 0) {
                --mesh.cornersLeft;
                if (integer && value >= static_cast<uint64_t>(mesh.vertices)) return m_cornerBeyond = true, false;
            } else if (mesh.facesLeft > 0) {
                --mesh.facesLeft, mesh.cornersLeft = integer ? value : 0;
            }
        }
        return true;
    }

    // Floats of the binary form. The importer reads the numbers of an object as one run whatever list
    // they came in, so a list of vertices, normals or texture coordinates one element long would hand
    // its last float on as the next count: those lists must follow their count exactly.
    bool Floats(uint64_t count) {
        if (m_objects.empty()) return true;
        SObject& object = m_objects.back();
        object.floats += count;
        if (object.integers >= 2 && count > 0 && PerVertex(object) != 0) return false;  // floats past the faces
        return Aligned(object, false);
    }
    // Whether the last integer refused is a material list's missing face indices.
    bool EmptyList() const { return m_emptyList; }
    bool Misaligned() const { return m_misaligned; }
    bool NoMaterials() const { return m_noMaterials; }
    bool NoFaces() const { return m_noFaces; }
    bool FacesShort() const { return m_facesShort; }
    bool CornerBeyond() const { return m_cornerBeyond; }
    bool WeightBeyond() const { return m_weightBeyond; }
    // A separator (a comma or a semicolon) among a material list's objects. The importer ignores a
    // semicolon there, and takes the first separator after the last face index of the text form for
    // that index's own; any other comma is a name to it, so the object it opens next is passed over,
    // a material among it.
    void Separator(bool comma) {
        SObject* list = ListPastIndices();
        if (!list) return;  // among its numbers still, or no material list
        const bool indexOwn = !m_binary && list->separatorsAfter++ == 0;
        if (comma && !indexOwn) list->stray = true;
    }
    // Any other token among a material list's objects that is neither a name (a binary string is one)
    // nor a brace: a number, a list (an empty one too), a GUID, a sign without digits, a punctuation mark
    // or a type word. The importer knows only materials, references and semicolons there and takes anything else
    // for the name of an object it does not know, so the object it opens next is passed over.
    // A token right after a name is that object's own name to the importer ("Material -x {"), or fails
    // its read of the object's opening brace: nothing is passed over for it.
    void Stray() {
        if (SObject* list = ListPastIndices(); list && !m_afterName) list->stray = true;
    }
    // Whether the open object is a material list whose face indices are all read.
    bool PastIndices() const { return ListPastIndices() != nullptr; }
    // Whether the next token follows a name of the object that opens next.
    void AfterName(bool afterName) { m_afterName = afterName; }
    // False for a binary token other than an integer (a name, a string, a GUID, a float list) where the
    // importer reads an integer: it takes the token's word for an integer's and the bytes after it for
    // the value. That is among the numbers of a mesh (or its normals) before its faces are all read,
    // floats aside while its vectors are still to come (once the face count is read, that is a mesh
    // whose faces fall short); among a material list's counts and face indices; and where another
    // object's counts stand.
    enum class ENonInteger { Name, Guid, FloatList, IntegerList, Mark };
    bool NonInteger(ENonInteger token) {
        if (m_objects.empty() || !m_binary) return true;
        const SObject& object = m_objects.back();
        if (token == ENonInteger::IntegerList) return true;
        if (HasFaces(object)) {
            if (FacesRead(object)) return true;
            if (token == ENonInteger::FloatList && object.integers == 1 && object.floats < PerVertex(object) * object.first)
                return true;
            if (object.integers >= 2) return m_facesShort = true, false;
            return token == ENonInteger::Name ? m_nameAmongNumbers = true, false : (m_notInteger = true, false);
        }
        // Skin weights: the bone's name (one name or string), then the count and the vertex indices.
        if (object.name == "SkinWeights" && !object.named) return token == ENonInteger::Name || (m_notInteger = true, false);
        const bool countsToCome = object.name == "MeshMaterialList"                          ? !PastIndices()
                                  : object.name == "SkinWeights"                             ? object.integers < 1 + object.first
                                  : object.name == "AnimationKey" || object.name == "FVFData" ? object.integers < 2
                                                                                             : object.integers == 0 && Counted(object.name, 0);
        return !countsToCome || (m_notInteger = true, false);
    }
    // A binary name or string read, or a string of the text form: the bone's name of skin weights, or
    // a texture's file name, that have none yet.
    void Named() {
        if (!m_objects.empty()) m_objects.back().named = true;
    }
    // Whether the importer reads the next token of the text form as a string: the first of the skin
    // weights of a mesh (their bone's name) or of a material's texture file name. Objects of those names
    // elsewhere it passes over token by token, as objects it does not know.
    bool StringNext() const {
        if (m_objects.empty()) return false;
        const SObject& top = m_objects.back();
        const bool read = top.parsed && (top.name == "SkinWeights" || IsFileName(top.name));
        return read && !top.named && top.integers == 0;
    }
    bool NameAmongNumbers() const { return m_nameAmongNumbers; }
    bool NotInteger() const { return m_notInteger; }
    // Whether the importer reads the next token of the text form as a number: the counts, vectors and
    // faces of a mesh or its normals, and a material list's counts and indices (no name before it).
    bool NumberNext() const {
        if (m_objects.empty() || m_afterName || !m_objects.back().parsed) return false;
        const SObject& top = m_objects.back();
        if (top.name == "MeshMaterialList") return !ListPastIndices();
        return (top.name == "Mesh" || top.name == "MeshNormals") && !TextFacesRead(top);
    }
    // False for a name of the text form among the numbers of a mesh or its normals before their faces
    // are all read: the importer fails on it there (it reads "nan" and "inf" as numbers, which the check
    // counts as such), and the check would count the numbers after it one place out of step.
    bool TextName() {
        if (m_objects.empty() || (m_objects.back().name != "Mesh" && m_objects.back().name != "MeshNormals")) return true;
        return TextFacesRead(m_objects.back()) || (m_nameAmongNumbers = true, false);
    }
    // A number the importer reads otherwise than the check: one that it ends elsewhere.
    bool ReadOtherwise() { return m_readOtherwise = true, false; }
    bool IsReadOtherwise() const { return m_readOtherwise; }
    bool TooDeep() const { return m_tooDeep; }
    // Per animation set of the file that holds animations (the importer makes no animation of the
    // others) and per animation in it, whether its keys are matrices.
    std::vector<std::vector<bool>> MatrixKeyedChannels() const {
        std::vector<std::vector<bool>> sets;
        for (const std::vector<bool>& set : m_keyed)
            if (!set.empty()) sets.push_back(set);
        return sets;
    }
    // False when the file ends inside a binary mesh (or its normals) whose faces are not all there: the
    // importer would read the rest of them from whatever bytes it finds, sizes among them.
    bool Finish() {
        for (const SObject& object : m_objects)
            if (!FacesRead(object)) return m_facesShort = true, false;
        return true;
    }

    // Why the importer would read the file's objects out of step with the check, or nullptr.
    const char* OutOfStep() const { return m_outOfStep; }

private:
    static constexpr uint64_t kMaterialNumbers = 11;  // a colour, a power and two colours
    // The numbers the importer reads of an object of the binary form, run by run: the kind of the run
    // under way and how many of it are left (kind None: all read, or an object whose numbers the check
    // does not follow), the next run's step, the step of the run under way, and the counts read so far.
    struct SNumbers {
        ENumber kind = ENumber::None;
        uint64_t left = 0;
        uint32_t step = 0, at = 0;
        uint64_t count = 0, loops = 0;
        bool followed = false;
    };
    struct SRun { ENumber kind; uint64_t length; };
    // The run at the object's next step, as the importer reads its numbers one after another.
    static SRun NextRun(const std::string& name, SNumbers& n) {
        constexpr ENumber I = ENumber::Integer, F = ENumber::Float;
        const uint32_t step = n.at = n.step++;
        const SRun none{ENumber::None, 0};
        if (name == "Mesh" || name == "MeshNormals") {
            // The vector count, the vectors, the face count, then each face's corner count and corners.
            if (step < 3) return step == 0 ? SRun{I, 1} : step == 1 ? SRun{F, 3 * n.count} : SRun{I, 1};
            if (step % 2 == 1) return n.loops == 0 ? none : SRun{I, 1};
            return {I, n.count};
        }
        if (name == "MeshTextureCoords") return step == 0 ? SRun{I, 1} : step == 1 ? SRun{F, 2 * n.count} : none;
        if (name == "MeshVertexColors") {  // the count, then each colour's vertex and its four floats
            if (step == 0) return {I, 1};
            if (step % 2 == 1) return n.loops == 0 ? none : SRun{I, 1};
            return {F, 4};
        }
        if (name == "MeshMaterialList") return step < 2 ? SRun{I, 1} : step == 2 ? SRun{I, n.count} : none;
        if (name == "Material") return step == 0 ? SRun{F, kMaterialNumbers} : none;
        if (name == "FrameTransformMatrix") return step == 0 ? SRun{F, 16} : none;
        if (name == "XSkinMeshHeader") return step == 0 ? SRun{I, 3} : none;
        if (name == "AnimTicksPerSecond") return step == 0 ? SRun{I, 1} : none;
        if (name == "SkinWeights") {  // after the bone's name: the count, the vertices, the weights, a matrix
            const SRun runs[] = {{I, 1}, {I, n.count}, {F, n.count}, {F, 16}};
            return step < 4 ? runs[step] : none;
        }
        if (name == "AnimationKey") {  // the type, the key count, then each key's time, value count and values
            if (step < 2) return {I, 1};
            const uint32_t place = (step - 2) % 3;
            if (place == 0) return n.loops == 0 ? none : SRun{I, 1};
            return place == 1 ? SRun{I, 1} : SRun{F, n.count};
        }
        return none;
    }
    // An integer read at the run under way: the counts the later runs are made of.
    static void Counts(const std::string& name, SNumbers& n, uint64_t value) {
        const uint32_t at = n.at;
        if (name == "Mesh" || name == "MeshNormals") {
            if (at == 0) n.count = value;
            if (at == 2) n.loops = value;
            if (at >= 3 && at % 2 == 1) n.count = value, --n.loops;
        } else if (name == "MeshTextureCoords" || name == "SkinWeights") {
            if (at == 0) n.count = value;
        } else if (name == "MeshVertexColors") {
            if (at == 0) n.loops = value;
            else if (at % 2 == 1) --n.loops;
        } else if (name == "MeshMaterialList") {
            if (at == 1) n.count = value;
        } else if (name == "AnimationKey") {
            if (at == 1) n.loops = value;
            if (at >= 2 && (at - 2) % 3 == 0) --n.loops;
            if (at >= 2 && (at - 2) % 3 == 1) n.count = value;
        }
    }
    // Moves the object's numbers on to a run with numbers left, or to their end.
    static void NextNumbers(const std::string& name, SNumbers& n) {
        while (n.kind != ENumber::None && n.left == 0) {
            const SRun run = NextRun(name, n);
            n.kind = run.kind, n.left = run.length;
        }
    }
    struct SObject {
        std::string name;
        uint32_t integers = 0, materials = 0;
        // Whether the importer reads the object (else it passes over its tokens up to its closing
        // brace, as one it does not know), whether it reads objects in it, and whether it is a
        // reference ("{ Name }") and has its name.
        bool parsed = false, container = false, reference = false;
        bool referenceNamed = false;  // a reference's name read, or a template's GUID
        // Of a container: whether its own numbers are read (with the separators they end with, still
        // to come), and the token the importer takes for the next object's name, if read yet.
        bool dataEnded = false, pending = false, pendingKnown = false;
        uint32_t ownSeparators = 0;
        std::string pendingName;
        uint32_t lists = 0;  // of a mesh: the material lists read in it
        SNumbers runs;  // of the binary form: the numbers the importer reads of it
        uint64_t first = 0, floats = 0, numbers = 0;
        int64_t vertices = -1, faces = -1;  // a mesh's counts as the importer takes them; -1 unknown
        uint64_t facesLeft = 0, cornersLeft = 0;  // of a binary mesh or its normals, still to come
        uint64_t first2 = 0;  // the second integer (a material list's count of face indices)
        bool stray = false;   // a material list's stray token past its face indices, before a brace
        bool named = false;   // a name or string read in it (the bone's name of skin weights)
        uint32_t separatorsAfter = 0;  // a material list's separators past its face indices
    };
    // The binary form's objects whose faces follow their vectors: the importer reads a face's corner
    // count and corners on past the end of the object's numbers, taking the bytes of whatever tokens
    // follow for them, so a corner count made of a name's letters would size a face. Their faces must
    // all be there before a child object starts or the object ends.
    void SetFaces(SObject& mesh, int64_t faces) { mesh.faces = m_latestMeshFaces = faces; }
    static SObject FileObject() {
        SObject file;
        file.parsed = file.container = true;
        return file;
    }
    // The open object, or the file itself.
    SObject& Top() { return m_objects.empty() ? m_file : m_objects.back(); }
    // The objects in which the importer reads objects, and those it knows in each.
    static bool IsContainer(const std::string& name) {
        for (const char* container : {"Frame", "Mesh", "MeshMaterialList", "Material", "AnimationSet", "Animation"})
            if (name == container) return true;
        return false;
    }
    static bool IsFileName(const std::string& name) {
        return name == "TextureFilename" || name == "TextureFileName" || name == "NormalmapFilename" ||
               name == "NormalmapFileName";
    }
    bool KnownChild(const SObject& outer, const std::string& name) const {
        auto among = [&](std::initializer_list<const char*> names) {
            for (const char* known : names)
                if (name == known) return true;
            return false;
        };
        if (&outer == &m_file) return among({"template", "Frame", "Mesh", "AnimTicksPerSecond", "AnimationSet", "Material"});
        if (outer.name == "Frame") return among({"Frame", "FrameTransformMatrix", "Mesh"});
        if (outer.name == "Mesh")
            return among({"MeshNormals", "MeshTextureCoords", "MeshVertexColors", "MeshMaterialList",
                          "VertexDuplicationIndices", "XSkinMeshHeader", "SkinWeights"});
        if (outer.name == "MeshMaterialList") return name == "Material";
        if (outer.name == "Material") return IsFileName(name);
        if (outer.name == "AnimationSet") return name == "Animation";
        if (outer.name == "Animation") return among({"AnimationKey", "AnimationOptions"});
        return false;
    }
    // Whether a container's own numbers are all read: a mesh's counts, vectors and faces, a material
    // list's counts and face indices, a material's colours and power; the others have none.
    bool DataDone(const SObject& object) const {
        if (object.name == "Mesh") return m_binary ? object.integers >= 2 && FacesRead(object) : TextFacesRead(object);
        if (object.name == "MeshMaterialList") return object.integers >= 2 && object.integers >= 2 + object.first2;
        if (object.name == "Material") return m_binary ? object.runs.kind == ENumber::None : object.numbers >= kMaterialNumbers;
        return true;
    }
    // The separators after a container's own numbers that the importer reads with them (the text form's:
    // the one after the last number, and one more after a face's last corner or a colour).
    uint32_t OwnSeparators(const SObject& object) const {
        if (m_binary) return 0;
        if (object.name == "Mesh") return object.faces > 0 ? 2 : 1;
        if (object.name == "Material") return 2;
        return object.name == "MeshMaterialList" ? 1 : 0;
    }
    // The open object when it is a material list whose face indices are all read (the count of them is
    // its second number), else nullptr.
    SObject* ListPastIndices() {
        if (m_objects.empty() || m_objects.back().name != "MeshMaterialList") return nullptr;
        SObject& list = m_objects.back();
        return list.integers >= 2 && list.integers >= 2 + list.first2 ? &list : nullptr;
    }
    const SObject* ListPastIndices() const { return const_cast<CXCountCheck*>(this)->ListPastIndices(); }
    // Whether a text mesh's (or its normals') counts, vectors and faces are all read.
    static bool TextFacesRead(const SObject& mesh) {
        return mesh.vertices >= 0 && mesh.faces >= 0 && mesh.numbers > 3 * static_cast<uint64_t>(mesh.vertices) + 1 &&
               mesh.facesLeft == 0 && mesh.cornersLeft == 0;
    }
    bool HasFaces(const SObject& object) const {
        return m_binary && (object.name == "Mesh" || object.name == "MeshNormals");
    }
    bool FacesRead(const SObject& object) const {
        return !HasFaces(object) || (object.integers >= 2 && object.facesLeft == 0 && object.cornersLeft == 0);
    }
    // The floats per element of the object's vertex-like list in the binary form, or 0.
    uint64_t PerVertex(const SObject& object) const {
        if (!m_binary) return 0;
        return object.name == "Mesh" || object.name == "MeshNormals" ? 3 : object.name == "MeshTextureCoords" ? 2 : 0;
    }
    // Whether the floats of the object's vertex-like list match its count so far (done: all of them).
    bool Aligned(const SObject& object, bool done) const {
        const uint64_t per = PerVertex(object);
        if (per == 0 || object.integers >= 2) return true;  // later floats are refused as they come
        if (object.integers == 0) return object.floats == 0;
        return done ? object.floats == per * object.first : object.floats <= per * object.first;
    }
    static bool Counted(const std::string& name, uint32_t position) {
        if (name == "AnimationKey" || name == "FVFData") return position == 1;
        if (name == "DeclData") return position == 0;
        for (const char* sized : {"Mesh", "MeshNormals", "MeshTextureCoords", "MeshVertexColors", "MeshMaterialList",
                                  "SkinWeights", "XSkinMeshHeader", "VertexDuplicationIndices", "MeshFaceWraps"})
            if (name == sized) return true;
        return false;
    }

    uint64_t m_bound;
    bool m_binary;
    bool m_emptyList = false, m_misaligned = false, m_noMaterials = false, m_noFaces = false, m_facesShort = false;
    bool m_cornerBeyond = false, m_nameAmongNumbers = false, m_tooDeep = false, m_readOtherwise = false;
    bool m_afterName = false, m_notInteger = false, m_weightBeyond = false;
    uint32_t m_floatBytes;
    uint32_t m_parsedObjects = 0, m_materialsAndReferences = 0;
    uint32_t m_frames = 0;  // frames open around the next object
    std::vector<std::vector<bool>> m_keyed;
    // The face count of the mesh opened last (-1 unknown), which a material list belongs to.
    int64_t m_latestMeshFaces = -1;
    std::vector<SObject> m_objects;
    SObject m_file = FileObject();  // the file, whose objects the importer reads
    const char* m_outOfStep = nullptr;
};

constexpr const char* kNoFaceMaterials = "a material list without face indices";
constexpr const char* kListLength = "a list of vertices, normals or texture coordinates not as long as its count";
constexpr const char* kNoMaterials = "a material list with face indices but no material";
constexpr const char* kNoFaces = "a material list for a mesh without faces";
constexpr const char* kFacesShort = "a mesh or its normals with fewer face numbers than its counts ask for";
constexpr const char* kCornerBeyond = "a face corner beyond the vertices or normals it names";
constexpr const char* kNameAmongNumbers = "a name among the numbers of a mesh or its normals";
constexpr const char* kWeightBeyond = "a skin weight of a vertex beyond its mesh's vertices";
constexpr const char* kNotInteger = "a binary token of another kind where a count, an index or a name stands";
constexpr const char* kReadOtherwise = "a number written so that the importer would read it otherwise";
constexpr const char* kPunctuationName = "a binary name or string that the importer would take for a brace or a separator";
constexpr const char* kEmptyList = "an empty binary list, after which the importer would read numbers out of step";
constexpr const char* kOpenString = "a string that no quote closes";
constexpr const char* kIndicesRunOn = "a material list whose face indices run on in their list";

// Whether a token of the text form is one of the floats the importer reads by name: "nan", "inf" or
// "infinity" in any case, with a sign or without.
bool NotANumberOrInfinite(std::string token) {
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) token.erase(0, 1);
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return token == "nan" || token == "inf" || token == "infinity";
}

// The length of "nan", "inf" or "infinity" (in any case) at p, or 0.
size_t NotANumberOrInfiniteWord(const char* p, const char* end) {
    auto at = [&](const char* word) {
        const size_t length = std::strlen(word);
        if (static_cast<size_t>(end - p) < length) return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
        return true;
    };
    return at("infinity") ? 8 : at("nan") || at("inf") ? 3 : 0;
}

std::string Refusal(const CXCountCheck& check) {
    return check.OutOfStep()     ? check.OutOfStep()
           : check.TooDeep()     ? "frames nested deeper than " + std::to_string(GfxMaxFrameDepth)
           : check.EmptyList()   ? kNoFaceMaterials
           : check.FacesShort()  ? kFacesShort
           : check.CornerBeyond() ? kCornerBeyond
           : check.NameAmongNumbers() ? kNameAmongNumbers
           : check.IsReadOtherwise() ? kReadOtherwise
           : check.WeightBeyond() ? kWeightBeyond
           : check.NotInteger()  ? kNotInteger
           : check.NoFaces()     ? kNoFaces
           : check.NoMaterials() ? kNoMaterials
           : check.Misaligned()  ? kListLength
                                 : "a count larger than the file";
}

// The text form read as Assimp reads it: a token ends at white space or at a delimiter (; , { }, each a
// token of its own), and a comment ("//" or "#") starts only where a token would, so a slash, a quote or
// an angle bracket inside a name hides nothing from the check. Where the importer reads a number, the
// number ends where a comment glued to it starts (the importer passes over the comment); elsewhere such a
// number is refused. Integers are the tokens that start with a sign or a digit; floats (with a point or
// an exponent, and "nan" and "inf") only count towards a mesh's positions; names, strings and GUIDs pass.
bool TextCountsFit(const std::vector<uint8_t>& bytes, std::string& reason, std::vector<std::vector<bool>>& keyed) {
    CXCountCheck check(bytes.size(), false);
    const char* p = reinterpret_cast<const char*>(bytes.data()) + 16;
    const char* end = reinterpret_cast<const char*>(bytes.data()) + bytes.size();
    // The importer passes over the rest of the header's line, up to either line end.
    while (p < end && *p != '\n' && *p != '\r') ++p;
    auto delimiter = [](char c) { return c == ';' || c == ',' || c == '{' || c == '}'; };
    std::string lastName;
    while (p < end) {
        const char c = *p;
        check.AfterName(!lastName.empty());
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++p;
        } else if (c == '#' || (c == '/' && end - p >= 2 && p[1] == '/')) {
            // A comment ends at either line end, as the importer ends it.
            while (p < end && *p != '\n' && *p != '\r') ++p;
        } else if (c == '{') {
            if (!check.Open(lastName)) return reason = Refusal(check), false;
            // A brace the importer takes for the name of an object it does not know names it.
            lastName = check.Seeking() ? "{" : "";
            ++p;
        } else if (c == '}') {
            if (!check.Close()) return reason = Refusal(check), false;
            if (!check.Seeking()) lastName.clear();  // else passed over, as by the importer
            ++p;
        } else if (c == ';' || c == ',') {
            // A separator ends no name: the importer takes a name it does not know for an object of
            // its own and passes over every token up to that object's brace.
            check.Token(c == ',' ? CXCountCheck::EToken::Comma : CXCountCheck::EToken::Semicolon);
            check.Separator(c == ',');
            ++p;
        } else {
            // Where the importer reads a string (a bone's name, a texture's file name) it reads it whole,
            // up to the next quote, line ends, spaces, braces and separators among it; elsewhere a quote is
            // part of a name that ends at a delimiter.
            if (c == '"' && check.StringNext()) {
                check.Token(CXCountCheck::EToken::Other);
                const char* close = std::find(p + 1, end, '"');
                if (close == end) return reason = kOpenString, false;
                check.Named();
                p = close + 1;
                continue;
            }
            const char* start = p;
            const bool number = c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) ||
                                (c == '.' && end - p >= 2 && std::isdigit(static_cast<unsigned char>(p[1])));
            // "nan" and "inf" the importer reads as numbers too, ended where a comment starts right after them.
            // Right after a name it is the name of that name's object.
            const size_t word = number || !lastName.empty() ? 0 : NotANumberOrInfiniteWord(p, end);
            while (p < end && !std::isspace(static_cast<unsigned char>(*p)) && !delimiter(*p)) {
                const bool comment = *p == '#' || (*p == '/' && end - p >= 2 && p[1] == '/');
                if (comment && word != 0 && static_cast<size_t>(p - start) == word) {
                    if (!check.NumberNext()) return reason = kReadOtherwise, false;
                    break;
                }
                if (number && comment) {
                    // Where the importer reads a number it ends it at the comment; where it reads a name
                    // (and in objects whose numbers the check does not follow) it takes the comment's
                    // first characters for the name's. Numbers of the "1.#IND00" kind it reads in ways
                    // of their own, one of them passing over the character after it.
                    if (p[-1] == '.' || !check.NumberNext()) return reason = kReadOtherwise, false;
                    break;
                }
                ++p;
            }
            const std::string token(start, p);
            // The importer copies a frame's name into a string of its own of that many bytes, unasked.
            if (token.size() > kMaxName && check.FrameNameNext()) return reason = kLongName, false;
            check.Token(number ? CXCountCheck::EToken::Other : CXCountCheck::EToken::Name, token);
            if (NotANumberOrInfinite(token)) {  // a float to the importer
                check.TextNumber(false, 0);
                continue;
            }
            const bool commaAfter = end - p >= 2 && *p == ',' && std::isdigit(static_cast<unsigned char>(p[1]));
            if (c == '.' && number) {
                check.TextNumber(false, 0);
                continue;
            }
            if (!number) {
                if (!check.TextName()) return reason = Refusal(check), false;
                if (lastName.empty()) lastName = token;  // the template, not the object's own name
                continue;
            }
            const bool negative = c == '-';
            const size_t first = c == '-' || c == '+' ? 1 : 0;
            size_t last = first;
            while (last < token.size() && std::isdigit(static_cast<unsigned char>(token[last]))) ++last;
            if (token.find_first_of(".eE") != std::string::npos) {
                check.TextNumber(false, 0);
                continue;
            }
            if (last == first) {  // a sign without digits
                check.Stray();
                continue;
            }
            const uint64_t value = last - first > 10 ? UINT64_MAX
                                   : negative        ? 0xFFFFFFFFull
                                                     : std::stoull(token.substr(first, last - first));
            if (!check.TextNumber(true, value, commaAfter)) return reason = Refusal(check), false;
            if (!check.Integer(value)) {
                reason = check.EmptyList() || check.NoFaces() || check.WeightBeyond()
                             ? Refusal(check)
                             : "the count " + token.substr(0, last) + " is larger than the file";
                return false;
            }
        }
    }
    keyed = check.MatrixKeyedChannels();
    return true;
}

// The binary form's tokens, with D3D's numbers.
enum EXToken : uint16_t {
    XName = 1, XString = 2, XInteger = 3, XGuid = 5, XIntegerList = 6, XFloatList = 7, XOpenBrace = 10, XCloseBrace = 11,
};

// The binary form: every token known and within the file, every counted integer within bounds.
bool BinaryCountsFit(const std::vector<uint8_t>& bytes, uint32_t floatBytes, std::string& reason,
                     std::vector<std::vector<bool>>& keyed) {
    CXCountCheck check(bytes.size(), true, floatBytes);
    size_t at = 16;
    auto left = [&]() { return bytes.size() - at; };
    auto dword = [&]() {
        uint32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        at += 4;
        return value;
    };
    std::string lastName;
    while (left() >= 2) {
        uint16_t token;
        std::memcpy(&token, bytes.data() + at, 2);
        at += 2;
        check.AfterName(!lastName.empty());
        if (token == XName || token == XString) {
            if (left() < 4) break;
            const uint32_t length = dword();
            // The importer would take the length as it stands and allocate it.
            if (length > left()) return reason = "a name or string longer than the rest of the file", false;
            // The importer compares a name's or a string's text with the braces and separators it looks for.
            if (length > kMaxName && check.FrameNameNext()) return reason = kLongName, false;
            const std::string text(bytes.begin() + at, bytes.begin() + at + length);
            if (text == "{" || text == "}" || text == ";" || text == ",") return reason = kPunctuationName, false;
            check.Token(CXCountCheck::EToken::Name, text);
            if (!check.NonInteger(CXCountCheck::ENonInteger::Name) || !check.NotANumber()) return reason = Refusal(check), false;
            check.Named();
            // A string is a name to it too ("Material" in quotes opens a material).
            if (lastName.empty()) lastName = text;
            at += length;
            // The importer passes over a string's two-byte terminator whether the file holds it or not.
            if (token == XString && left() < 2) return reason = "a string whose terminator the file cuts short", false;
            if (token == XString) at += 2;
        } else if (token == XInteger) {
            if (left() < 4) break;
            check.Token(CXCountCheck::EToken::Other);
            check.Stray();
            const uint32_t value = dword();
            const bool due = check.NumbersDue();
            if (!check.Integer(value) || !check.NumberToken(CXCountCheck::ENumberToken::Integer) ||
                (due && !check.Numbers(CXCountCheck::ENumber::Integer, 1, value)))
                return reason = Refusal(check), false;
        } else if (token == XGuid) {
            if (left() < 16) break;
            check.Token(CXCountCheck::EToken::Other);
            if (!check.NonInteger(CXCountCheck::ENonInteger::Guid) || !check.NotANumber()) return reason = Refusal(check), false;
            check.Stray();
            at += 16;
        } else if (token == XIntegerList || token == XFloatList) {
            if (left() < 4) break;
            check.Token(CXCountCheck::EToken::Other);
            check.Stray();  // a list after the face indices, however long
            const uint64_t count = dword();
            // After an empty list the importer reads the words that follow as numbers without their tokens'
            // marks, wherever it reads a number.
            if (count == 0) return reason = kEmptyList, false;
            const uint64_t size = token == XIntegerList ? 4 : floatBytes;
            if (count * size > left()) return reason = "a list longer than the rest of the file", false;
            if (token == XFloatList) {
                if (!check.NonInteger(CXCountCheck::ENonInteger::FloatList) ||
                    !check.NumberToken(CXCountCheck::ENumberToken::FloatList))
                    return reason = Refusal(check), false;
                const bool due = check.NumbersDue();
                if (!check.Floats(count)) return reason = check.OutOfStep() ? check.OutOfStep() : kListLength, false;
                if (due && !check.Numbers(CXCountCheck::ENumber::Float, count)) return reason = Refusal(check), false;
                at += count * size;
                continue;
            }
            if (!check.NonInteger(CXCountCheck::ENonInteger::IntegerList)) return reason = Refusal(check), false;
            // The importer reads the numbers of a list after an object's own numbers as tokens of their
            // own, braces among them.
            const bool beforeIndicesEnd = !check.PastIndices();
            const bool due = check.NumbersDue();  // else the list is a token of its own to the importer
            for (uint64_t i = 0; i < count; ++i) {
                if (beforeIndicesEnd && check.PastIndices()) return reason = kIndicesRunOn, false;
                const uint32_t value = dword();
                // The importer reads the numbers past an object's own as tokens.
                if (due && !check.NumbersDue()) return reason = kNumbersRunOn, false;
                if (!check.Integer(value) ||
                    (i == 0 && !check.NumberToken(CXCountCheck::ENumberToken::IntegerList)) ||
                    (due && !check.Numbers(CXCountCheck::ENumber::Integer, 1, value)))
                    return reason = Refusal(check), false;
            }
        } else if (token == XOpenBrace) {
            // Where a number or a bone's name stands the importer takes a brace for them.
            if (!check.NotABrace()) return reason = Refusal(check), false;
            if (!check.Open(lastName)) return reason = Refusal(check), false;
            lastName = check.Seeking() ? "{" : "";
        } else if (token == XCloseBrace) {
            if (!check.NotABrace() || !check.Close()) return reason = Refusal(check), false;
            if (!check.Seeking()) lastName.clear();
        } else if (token == 31) {
            check.Token(CXCountCheck::EToken::Name, "template");
            // The word names the object only where it comes first ("Mesh template {" is a mesh named
            // "template"); a template's own name is no object's, as in the text form.
            if (!check.NonInteger(CXCountCheck::ENonInteger::Mark) || !check.NotANumber()) return reason = Refusal(check), false;
            if (lastName.empty()) lastName = "template";
        } else if (token == 19 || token == 20) {
            // A comma or a semicolon ends no name, as in the text form.
            check.Token(token == 19 ? CXCountCheck::EToken::Comma : CXCountCheck::EToken::Semicolon);
            // Where a number stands the importer takes the separator for a number's mark and the next
            // four bytes for the number; it is the bone's name of skin weights that have none yet.
            if (!check.NonInteger(CXCountCheck::ENonInteger::Mark) || !check.NotANumber()) return reason = Refusal(check), false;
            check.Separator(token == 19);
        } else if ((token >= 12 && token <= 18) || (token >= 40 && token <= 53)) {
            // A punctuation mark or a type word after a name leaves the name the object's: the importer
            // takes "foo ( {" for an object "foo" it does not know. Where a number stands it would take
            // the four bytes after it for the number.
            check.Token(CXCountCheck::EToken::Other);
            if (!check.NonInteger(CXCountCheck::ENonInteger::Mark) || !check.NotANumber()) return reason = Refusal(check), false;
            check.Stray();
        } else {
            return reason = "an unknown token " + std::to_string(token), false;
        }
    }
    if (left() != 0) return reason = "a token cut short by the end of the file", false;
    if (!check.Finish()) return reason = Refusal(check), false;
    keyed = check.MatrixKeyedChannels();
    return true;
}

// The check above follows the file's braces, which the importer can be led to read otherwise: it passes
// over the closing braces between a name it does not know and the next opening brace, and in the binary
// form reads a list's bytes as tokens where a count lies. However it reads them, every frame it enters
// is named by the five bytes "Frame" somewhere in the file, so a file that writes them more often than
// this cannot take it deeper than it can go.
constexpr size_t kMaxFrameMentions = 16 * GfxMaxFrameDepth;

size_t FrameMentions(const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t mentions = 0;
    for (size_t at = text.find("Frame"); at != std::string_view::npos; at = text.find("Frame", at + 5)) ++mentions;
    return mentions;
}

// Whether the file's counts fit it (the text and the binary form; other forms are refused), with the
// animations keyed by matrices (see CXCountCheck::MatrixKeyedChannels).
bool CountsFit(const std::vector<uint8_t>& bytes, std::string& reason, std::vector<std::vector<bool>>& keyed) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0) return reason = "no X file header", false;
    const std::string format(bytes.begin() + 8, bytes.begin() + 12);
    if (format != "txt " && format != "bin ")
        return reason = "a format that is neither text, binary nor compressed", false;
    // The importer reads the float size as four digits whatever the characters are ("005>" is 64), and
    // knows 32 and 64.
    uint32_t floatBits = 0;
    for (size_t at = 12; at < 16; ++at) floatBits = floatBits * 10 + (uint32_t{bytes[at]} - 48);
    if (format == "bin " && floatBits != 32 && floatBits != 64) return reason = "a float size other than 32 or 64", false;
    if (format == "txt " ? !TextCountsFit(bytes, reason, keyed) : !BinaryCountsFit(bytes, floatBits / 8, reason, keyed))
        return false;
    if (FrameMentions(bytes) > kMaxFrameMentions)
        return reason = "\"Frame\" written more than " + std::to_string(kMaxFrameMentions) + " times", false;
    return true;
}

// Whether the animations and channels of the scene are those of the file's animation sets, as the check
// found them.
bool KeyKindsFit(const aiScene& scene, const std::vector<std::vector<bool>>& keyed) {
    if (keyed.size() != scene.mNumAnimations) return false;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a)
        if (scene.mAnimations[a] == nullptr || keyed[a].size() != scene.mAnimations[a]->mNumChannels) return false;
    return true;
}

// The compressed forms ("tzip", "bzip" for the text and the binary form): after the header, the size of
// the whole file uncompressed (its header included), then blocks: the block's size uncompressed, its
// size compressed (counting the mark), the mark "CK" and one deflate stream, which may copy from the
// blocks before it. They are inflated here, within the sizes they declare and a ceiling, and handed on
// uncompressed, so that the count check reads every byte the importer does.
constexpr uint32_t kMaxInflatedX = 64u << 20;
constexpr uint32_t kMaxInflation = 64;  // writers' files inflate to a few times their size

bool IsCompressedX(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 16 && std::memcmp(bytes.data(), "xof ", 4) == 0 &&
           (std::memcmp(bytes.data() + 8, "tzip", 4) == 0 || std::memcmp(bytes.data() + 8, "bzip", 4) == 0);
}

// The uncompressed file of a compressed one: its header names the text or the binary form.
bool InflatedX(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& plain, std::string& reason) {
    if (bytes.size() < 20) return reason = "a compressed file without its size", false;
    uint32_t total;
    std::memcpy(&total, bytes.data() + 16, 4);
    if (total < 16) return reason = "a compressed file smaller than its header", false;
    if (total > kMaxInflatedX)
        return reason = "a compressed file of " + std::to_string(total) + " bytes, more than the " +
                        std::to_string(kMaxInflatedX) + " a compressed file may inflate to",
               false;
    // The counts are held to the inflated size, and the importer's arrays cost it tens of bytes an element:
    // a file that writes one number many times over would make it allocate gigabytes from kilobytes.
    if (total - 16 > uint64_t{kMaxInflation} * (bytes.size() - 20))
        return reason = "a compressed file that inflates to more than " + std::to_string(kMaxInflation) +
                        " times its size",
               false;
    std::vector<uint8_t> body;  // the history of every block: the header is none of it
    size_t at = 20;
    for (unsigned block = 0; at < bytes.size(); ++block) {
        const std::string which = "block " + std::to_string(block);
        if (bytes.size() - at < 6) return reason = which + " cut short", false;
        uint16_t inflatedSize, compressedSize;
        std::memcpy(&inflatedSize, bytes.data() + at, 2);
        std::memcpy(&compressedSize, bytes.data() + at + 2, 2);
        at += 4;
        if (compressedSize < 2 || compressedSize > bytes.size() - at) return reason = which + " cut short", false;
        if (bytes[at] != 'C' || bytes[at + 1] != 'K') return reason = which + " without its mark", false;
        if (inflatedSize > total - 16 - body.size())
            return reason = which + " goes past the " + std::to_string(total) + " bytes the file declares", false;
        const size_t before = body.size();
        const EInflateResult result = Inflate(bytes.data() + at + 2, compressedSize - 2u, body, inflatedSize);
        if (result == EInflateResult::TooLarge)
            return reason = which + " inflates to more than the " + std::to_string(inflatedSize) + " bytes it declares",
                   false;
        if (result != EInflateResult::Ok) return reason = which + ": " + InflateResultText(result), false;
        if (body.size() - before != inflatedSize)
            return reason = which + " inflates to " + std::to_string(body.size() - before) + " bytes, not the " +
                            std::to_string(inflatedSize) + " it declares",
                   false;
        at += compressedSize;
    }
    if (body.size() != total - 16)
        return reason = "the blocks inflate to " + std::to_string(body.size() + 16) + " bytes, not the " +
                        std::to_string(total) + " the file declares",
               false;
    plain.assign(bytes.begin(), bytes.begin() + 16);
    std::memcpy(plain.data() + 8, bytes[8] == 't' ? "txt " : "bin ", 4);
    plain.insert(plain.end(), body.begin(), body.end());
    return true;
}

// Whether the scene the importer built holds together before any step walks it: every array present
// that its count says is there, every face with at least one index, every index within its mesh's
// vertices, every material and bone weight within range. The reason names the first fault.
bool SceneHoldsTogether(const aiScene& scene, std::string& reason) {
    if (scene.mNumMeshes > 0 && scene.mMeshes == nullptr) return reason = "a mesh list without meshes", false;
    if (scene.mNumMaterials > 0 && scene.mMaterials == nullptr) return reason = "a material list without materials", false;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
        if (scene.mMaterials[m] == nullptr) return reason = "a missing material", false;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh* mesh = scene.mMeshes[m];
        if (mesh == nullptr) return reason = "a missing mesh", false;
        const std::string which = "mesh " + std::to_string(m);
        if (mesh->mNumVertices > 0 && mesh->mVertices == nullptr) return reason = which + " has no vertices", false;
        if (mesh->mNumFaces > 0 && mesh->mFaces == nullptr) return reason = which + " has no faces", false;
        if (mesh->mMaterialIndex >= scene.mNumMaterials && scene.mNumMaterials > 0)
            return reason = which + " has a material beyond the list", false;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices == 0 || face.mIndices == nullptr)
                return reason = which + " has a face without corners", false;
            for (unsigned k = 0; k < face.mNumIndices; ++k)
                if (face.mIndices[k] >= mesh->mNumVertices)
                    return reason = which + " has a face corner beyond its vertices", false;
        }
        if (mesh->mNumBones > 0 && mesh->mBones == nullptr) return reason = which + " has no bones", false;
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            if (bone == nullptr || (bone->mNumWeights > 0 && bone->mWeights == nullptr))
                return reason = which + " has a bone without weights", false;
            for (unsigned w = 0; w < bone->mNumWeights; ++w)
                if (bone->mWeights[w].mVertexId >= mesh->mNumVertices)
                    return reason = which + " has a bone weight beyond its vertices", false;
        }
    }
    return true;
}

EGfxResult Refused(const std::string& name, const std::string& reason) {
    LOG(LOG_OSTREL_ERROR) << "Graphics: X file " << name << " not read: " << reason << std::endl;
    return EGfxResult::InvalidData;
}

}  // namespace

CGfxXScene::CGfxXScene(aiScene* scene) : m_scene(scene) {}

CGfxXScene::~CGfxXScene() { delete m_scene; }

void CGfxXScene::SetMatrixKeyedChannels(std::vector<std::vector<bool>> keyed) { m_matrixKeyed = std::move(keyed); }

bool CGfxXScene::IsMatrixKeyed(uint32_t animation, uint32_t channel) const {
    return animation < m_matrixKeyed.size() && channel < m_matrixKeyed[animation].size() &&
           m_matrixKeyed[animation][channel];
}

EGfxResult GfxImportX(const std::vector<uint8_t>& bytes, const std::string& name, std::unique_ptr<CGfxXScene>& scene) {
    scene.reset();
    if (bytes.empty()) return Refused(name, "the file is empty");
    std::vector<uint8_t> inflated;
    if (std::string reason; IsCompressedX(bytes) && !InflatedX(bytes, inflated, reason)) return Refused(name, reason);
    const std::vector<uint8_t>& plain = inflated.empty() ? bytes : inflated;
    std::vector<std::vector<bool>> keyed;
    if (std::string reason; !CountsFit(plain, reason, keyed)) return Refused(name, reason);
    // Read as the file stands, checked, and only then triangulated and turned: the steps trust the
    // scene they are given and would stop the process on a face whose corners are not there.
    Assimp::Importer importer;
    const aiScene* imported = importer.ReadFileFromMemory(plain.data(), plain.size(), 0, "x");
    if (imported == nullptr) return Refused(name, importer.GetErrorString());
    if (std::string reason; !SceneHoldsTogether(*imported, reason)) return Refused(name, reason);
    if (importer.ApplyPostProcessing(kImportSteps) == nullptr) return Refused(name, importer.GetErrorString());
    aiScene* read = importer.GetOrphanedScene();
    if (read->mRootNode == nullptr) {
        delete read;
        return Refused(name, "no frames");
    }
    TransposeMatrices(*read);
    if (!KeyKindsFit(*read, keyed)) {
        LOG(LOG_OSTREL_ERROR) << "Graphics: X file " << name << ": its animations are not those of its animation "
                              << "sets; every key read as a quaternion key" << std::endl;
        keyed.clear();
    }
    scene = std::make_unique<CGfxXScene>(read);
    scene->SetMatrixKeyedChannels(std::move(keyed));
    return EGfxResult::Ok;
}

EGfxResult GfxImportXFile(const std::string& fileName, std::unique_ptr<CGfxXScene>& scene) {
    scene.reset();
    std::vector<uint8_t> bytes;
    if (EGfxResult result = GfxReadDataFile(fileName, bytes); result != EGfxResult::Ok) return result;
    return GfxImportX(bytes, fileName, scene);
}

SGfxMatrix GfxXNodeMatrix(const aiNode& node) {
    SGfxMatrix matrix;
    static_assert(sizeof(node.mTransformation) == sizeof(matrix.m));
    std::memcpy(matrix.m, &node.mTransformation, sizeof matrix.m);
    return matrix;
}

bool GfxIsXDummyNode(const aiNode& node) { return std::strncmp(node.mName.C_Str(), "$dummy", 6) == 0; }

EGfxResult GfxCreateXMesh(const CGfxXScene& scene, const std::vector<SGfxXMeshPart>& parts, uint32_t options,
                          const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxMesh>& mesh,
                          std::vector<SGfxExtendedMaterial>& materials, std::vector<uint32_t>& adjacency,
                          std::vector<std::vector<uint32_t>>* vertexMaps) {
    mesh.reset();
    materials.clear();
    adjacency.clear();
    if (vertexMaps != nullptr) vertexMaps->clear();
    const aiScene& s = scene.GetScene();
    for (const SGfxXMeshPart& part : parts)
        if (part.meshIndex >= s.mNumMeshes) return EGfxResult::InvalidCall;
    SGfxFvfLayout layout;
    GfxDecodeFvf(PartsFvf(s, parts), layout);

    std::vector<uint8_t> vertices, vertex(layout.stride);
    std::unordered_map<std::string, uint32_t> shared;
    std::vector<uint32_t> indices, attributes;
    for (uint32_t rank = 0; rank < parts.size(); ++rank) {
        const aiMesh& part = *s.mMeshes[parts[rank].meshIndex];
        std::vector<uint32_t> local(part.mNumVertices);
        const std::vector<std::string> weights = vertexMaps != nullptr ? BoneWeightKeys(part) : std::vector<std::string>();
        for (unsigned v = 0; v < part.mNumVertices; ++v) {
            std::fill(vertex.begin(), vertex.end(), 0);
            WriteVertex(part, v, parts[rank], layout, vertex.data());
            std::string key(vertex.begin(), vertex.end());
            if (!weights.empty()) key += weights[v];
            auto [found, added] = shared.try_emplace(std::move(key), static_cast<uint32_t>(vertices.size() / layout.stride));
            if (added) vertices.insert(vertices.end(), vertex.begin(), vertex.end());
            local[v] = found->second;
        }
        for (unsigned f = 0; f < part.mNumFaces; ++f) {
            const aiFace& face = part.mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines draw nothing in a triangle mesh
            for (unsigned k = 0; k < 3; ++k) {
                if (face.mIndices[k] >= part.mNumVertices) return EGfxResult::InvalidData;
                indices.push_back(local[face.mIndices[k]]);
            }
            attributes.push_back(rank);
        }
        if (vertexMaps != nullptr) vertexMaps->push_back(std::move(local));
        const aiMaterial* material = part.mMaterialIndex < s.mNumMaterials ? s.mMaterials[part.mMaterialIndex] : nullptr;
        materials.push_back(material != nullptr ? XMaterial(*material) : SGfxExtendedMaterial{});
    }
    if (attributes.empty()) {
        materials.clear();
        return EGfxResult::InvalidData;
    }
    const uint32_t count = static_cast<uint32_t>(vertices.size() / layout.stride);
    std::shared_ptr<CGfxMesh> made;
    EGfxResult result = GfxCreateMeshFVF(static_cast<uint32_t>(attributes.size()), count,
                                         options | (count > 0xFFFF ? GfxMesh32Bit : 0), layout.fvf, device, made);
    if (result == EGfxResult::Ok) result = made->Write(vertices, indices);
    uint32_t* ids = nullptr;
    if (result == EGfxResult::Ok && (result = made->LockAttributeBuffer(0, &ids)) == EGfxResult::Ok) {
        std::copy(attributes.begin(), attributes.end(), ids);
        result = made->UnlockAttributeBuffer();
    }
    if (result == EGfxResult::Ok) result = made->GenerateAdjacency(0.0f, adjacency);
    if (result != EGfxResult::Ok) {
        materials.clear();
        return result;
    }
    mesh = std::move(made);
    return EGfxResult::Ok;
}

namespace {

// Every sub-mesh of the scene placed by its frame's combined matrix, as one mesh.
EGfxResult FlattenedMesh(const std::unique_ptr<CGfxXScene>& scene, const std::string& name, uint32_t options,
                         const std::shared_ptr<CGfxDevice>& device, std::vector<uint32_t>* adjacency,
                         std::vector<SGfxExtendedMaterial>* materials, std::shared_ptr<CGfxMesh>& mesh) {
    std::vector<SGfxXMeshPart> parts;
    WalkNodes(scene->GetScene().mRootNode, [&](const aiNode& node, const SGfxMatrix& combined) {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) parts.push_back({node.mMeshes[i], combined});
    });
    std::vector<uint32_t> madeAdjacency;
    std::vector<SGfxExtendedMaterial> madeMaterials;
    EGfxResult result = GfxCreateXMesh(*scene, parts, options, device, mesh, madeMaterials, madeAdjacency);
    if (result == EGfxResult::InvalidData) return Refused(name, "no triangles to make a mesh of");
    if (result != EGfxResult::Ok) return result;
    if (adjacency != nullptr) *adjacency = std::move(madeAdjacency);
    if (materials != nullptr) *materials = std::move(madeMaterials);
    return EGfxResult::Ok;
}

void NamedFrames(const CGfxXScene& scene, std::vector<SGfxXFrameMatrix>& frames) {
    WalkNodes(scene.GetScene().mRootNode, [&](const aiNode& node, const SGfxMatrix&) {
        if (node.mName.length > 0 && !GfxIsXDummyNode(node)) frames.push_back({node.mName.C_Str(), GfxXNodeMatrix(node)});
    });
}

}  // namespace

EGfxResult GfxLoadMeshFromX(const std::string& fileName, uint32_t options, const std::shared_ptr<CGfxDevice>& device,
                            std::vector<uint32_t>* adjacency, std::vector<SGfxExtendedMaterial>* materials,
                            std::shared_ptr<CGfxMesh>& mesh) {
    mesh.reset();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportXFile(fileName, scene); result != EGfxResult::Ok) return result;
    return FlattenedMesh(scene, fileName, options, device, adjacency, materials, mesh);
}

EGfxResult GfxLoadMeshFromXInMemory(const std::vector<uint8_t>& bytes, uint32_t options,
                                    const std::shared_ptr<CGfxDevice>& device, std::vector<uint32_t>* adjacency,
                                    std::vector<SGfxExtendedMaterial>* materials, std::shared_ptr<CGfxMesh>& mesh) {
    mesh.reset();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportX(bytes, "in memory", scene); result != EGfxResult::Ok) return result;
    return FlattenedMesh(scene, "in memory", options, device, adjacency, materials, mesh);
}

EGfxResult GfxReadXFrames(const std::string& fileName, std::vector<SGfxXFrameMatrix>& frames) {
    frames.clear();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportXFile(fileName, scene); result != EGfxResult::Ok) return result;
    NamedFrames(*scene, frames);
    return EGfxResult::Ok;
}

EGfxResult GfxReadXFramesInMemory(const std::vector<uint8_t>& bytes, std::vector<SGfxXFrameMatrix>& frames) {
    frames.clear();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportX(bytes, "in memory", scene); result != EGfxResult::Ok) return result;
    NamedFrames(*scene, frames);
    return EGfxResult::Ok;
}
