// Mesh adjacency and welding, both on a spatial hash of the vertex positions: a grid of cubes of the
// position epsilon's size, so the vertices within epsilon of one lie in its cube or the 26 around it.
// Epsilon 0 (the adjacency of every loaded mesh) hashes the exact position instead: a cube, however
// small, could hold any number of distinct points of a hostile file and make the search quadratic.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "gfx/gfxbuffer.h"
#include "gfx/mesh/gfxmesh.h"

namespace {

struct SCell {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const SCell&) const = default;
};

struct SCellHash {
    size_t operator()(const SCell& cell) const {
        return static_cast<size_t>(static_cast<uint64_t>(cell.x) * 73856093u ^ static_cast<uint64_t>(cell.y) * 19349663u ^
                                   static_cast<uint64_t>(cell.z) * 83492791u);
    }
};

// Vertices by grid cube. A position that is not finite, or too far out for the grid, matches nothing.
class CSpatialHash {
public:
    // Cubes of at least 1/64: with a tinier epsilon ordinary coordinates would lie beyond the grid.
    explicit CSpatialHash(float epsilon)
        : m_exact(epsilon == 0.0f), m_size(std::max(double(epsilon), 1.0 / 64.0)) {}

    bool Cell(const SGfxVector3& p, SCell& cell) const {
        if (m_exact) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
            cell = {Bits(p.x), Bits(p.y), Bits(p.z)};
            return true;
        }
        const double q[3] = {std::floor(p.x / m_size), std::floor(p.y / m_size), std::floor(p.z / m_size)};
        for (double c : q)
            if (!std::isfinite(c) || std::fabs(c) > 1e15) return false;
        cell = {static_cast<int64_t>(q[0]), static_cast<int64_t>(q[1]), static_cast<int64_t>(q[2])};
        return true;
    }
    void Add(const SCell& cell, uint32_t vertex) { m_cells[cell].push_back(vertex); }
    // Calls visit with each vertex in the cube of cell and the 26 around it.
    template <typename Visit>
    void Near(const SCell& cell, Visit visit) const {
        if (m_exact) {
            if (auto found = m_cells.find(cell); found != m_cells.end())
                for (uint32_t vertex : found->second) visit(vertex);
            return;
        }
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto found = m_cells.find({cell.x + dx, cell.y + dy, cell.z + dz});
                    if (found == m_cells.end()) continue;
                    for (uint32_t vertex : found->second) visit(vertex);
                }
    }

private:
    // The float's bits, with -0 as 0 (they are the same point).
    static int64_t Bits(float value) {
        uint32_t bits = 0;
        if (value != 0.0f) std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    bool m_exact;
    double m_size;
    std::unordered_map<SCell, std::vector<uint32_t>, SCellHash> m_cells;
};

bool Within(float a, float b, float epsilon) { return std::fabs(a - b) <= epsilon; }

bool Within(const SGfxVector3& a, const SGfxVector3& b, float epsilon) {
    return Within(a.x, b.x, epsilon) && Within(a.y, b.y, epsilon) && Within(a.z, b.z, epsilon);
}

// For each vertex the first vertex (itself or an earlier one standing for itself) within epsilon.
std::vector<uint32_t> PointRepresentatives(const CGfxMesh& mesh, float epsilon) {
    const uint32_t count = mesh.GetNumVertices();
    std::vector<uint32_t> representative(count);
    CSpatialHash hash(epsilon);
    for (uint32_t vertex = 0; vertex < count; ++vertex) {
        representative[vertex] = vertex;
        const SGfxVector3 position = mesh.GetPosition(vertex);
        SCell cell;
        if (!hash.Cell(position, cell)) continue;
        hash.Near(cell, [&](uint32_t other) {
            if (other < representative[vertex] && Within(mesh.GetPosition(other), position, epsilon))
                representative[vertex] = other;
        });
        if (representative[vertex] == vertex) hash.Add(cell, vertex);
    }
    return representative;
}

// Adjacency from the corners' point representatives: faces sharing an edge are paired in face order.
std::vector<uint32_t> Adjacency(const CGfxMesh& mesh, const std::vector<uint32_t>& representative) {
    const uint32_t faces = mesh.GetNumFaces();
    std::vector<uint32_t> adjacency(uint64_t{faces} * 3, GfxNoNeighbour);
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;  // edge → face * 3 + edge number
    auto point = [&](uint32_t face, uint32_t corner) {
        const uint32_t index = mesh.GetIndex(face, corner);
        return index < representative.size() ? representative[index] : GfxNoNeighbour;
    };
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t edge = 0; edge < 3; ++edge) {
            const uint32_t a = point(face, edge), b = point(face, (edge + 1) % 3);
            if (a == b || a == GfxNoNeighbour || b == GfxNoNeighbour) continue;
            edges[{std::min(a, b), std::max(a, b)}].push_back(face * 3 + edge);
        }
    }
    for (const auto& [key, sides] : edges) {
        for (size_t i = 0; i < sides.size(); ++i) {
            if (adjacency[sides[i]] != GfxNoNeighbour) continue;
            for (size_t j = i + 1; j < sides.size(); ++j) {
                if (adjacency[sides[j]] != GfxNoNeighbour || sides[j] / 3 == sides[i] / 3) continue;
                adjacency[sides[i]] = sides[j] / 3;
                adjacency[sides[j]] = sides[i] / 3;
                break;
            }
        }
    }
    return adjacency;
}

bool WithinColour(uint32_t a, uint32_t b, float epsilon) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        if (float(difference) / 255.0f > epsilon) return false;
    }
    return true;
}

// One field of two vertices: within its epsilon, and made equal to the kept one's when snap is set.
bool MatchField(const SGfxVertexElement& element, uint8_t* kept, uint8_t* other, float epsilon, bool snap) {
    if (!element.IsPresent()) return true;
    const uint32_t size = GfxVertexElementSize(element.type);
    bool within = true;
    if (element.type == EGfxVertexElementType::Color) {
        uint32_t a, b;
        std::memcpy(&a, kept + element.offset, 4);
        std::memcpy(&b, other + element.offset, 4);
        within = WithinColour(a, b, epsilon);
    } else {
        for (uint32_t k = 0; k < size / 4; ++k) {
            float a, b;
            std::memcpy(&a, kept + element.offset + k * 4, 4);
            std::memcpy(&b, other + element.offset + k * 4, 4);
            within = within && Within(a, b, epsilon);
        }
    }
    if (within && snap) std::memcpy(other + element.offset, kept + element.offset, size);
    return within;
}

// Whether every field of other lies within its epsilon of kept; snaps the near fields when asked.
bool MatchVertex(const SGfxFvfLayout& layout, const SGfxWeldEpsilons& epsilons, uint8_t* kept, uint8_t* other,
                 bool snap) {
    bool all = MatchField(layout.position, kept, other, epsilons.position, snap);
    all = MatchField(layout.blendWeights, kept, other, epsilons.blendWeights, snap) && all;
    all = MatchField(layout.normal, kept, other, epsilons.normal, snap) && all;
    all = MatchField(layout.diffuse, kept, other, epsilons.diffuse, snap) && all;
    all = MatchField(layout.specular, kept, other, epsilons.specular, snap) && all;
    for (uint32_t set = 0; set < GfxFvfMaxTexCoordSets; ++set)
        all = MatchField(layout.texCoords[set], kept, other, epsilons.texCoords[set], snap) && all;
    return all;
}

}  // namespace

EGfxResult CGfxMesh::GenerateAdjacency(float epsilon, std::vector<uint32_t>& adjacency) const {
    adjacency.clear();
    if (!(epsilon >= 0.0f)) return Refuse("GenerateAdjacency: a negative epsilon");
    adjacency = Adjacency(*this, PointRepresentatives(*this, epsilon));
    return EGfxResult::Ok;
}

EGfxResult GfxWeldVertices(CGfxMesh& mesh, uint32_t flags, const SGfxWeldEpsilons* epsilons,
                           const uint32_t* adjacencyIn, std::vector<uint32_t>* adjacencyOut,
                           std::vector<uint32_t>* faceRemap, std::vector<uint32_t>* vertexRemap) {
    const SGfxWeldEpsilons none;
    const SGfxWeldEpsilons& limits = epsilons != nullptr ? *epsilons : none;
    if (!(limits.position >= 0.0f)) return mesh.Refuse("GfxWeldVertices: a negative position epsilon");
    const SGfxFvfLayout& layout = mesh.GetLayout();
    const uint32_t count = mesh.GetNumVertices();
    std::vector<uint8_t> vertices = mesh.GetVertexBuffer()->GetData();
    auto at = [&](uint32_t vertex) { return vertices.data() + uint64_t{vertex} * layout.stride; };

    std::vector<uint32_t> kept(count);
    CSpatialHash hash(limits.position);
    const bool partial = (flags & GfxWeldPartialMatches) != 0;
    for (uint32_t vertex = 0; vertex < count; ++vertex) {
        kept[vertex] = vertex;
        SCell cell;
        if (!hash.Cell(mesh.GetPosition(vertex), cell)) continue;
        std::vector<uint32_t> candidates;
        hash.Near(cell, [&](uint32_t other) { candidates.push_back(other); });
        std::sort(candidates.begin(), candidates.end());
        for (uint32_t other : candidates) {
            if (MatchVertex(layout, limits, at(other), at(vertex), false)) {
                kept[vertex] = other;
                break;
            }
        }
        if (kept[vertex] == vertex && partial) {
            for (uint32_t other : candidates) {
                SGfxVector3 a, b;
                std::memcpy(&a, at(other) + layout.position.offset, sizeof a);
                std::memcpy(&b, at(vertex) + layout.position.offset, sizeof b);
                if (!Within(a, b, limits.position)) continue;
                MatchVertex(layout, limits, at(other), at(vertex), true);
                break;
            }
        }
        if (kept[vertex] == vertex) hash.Add(cell, vertex);
    }

    std::vector<uint32_t> renumber(count), remap;
    std::vector<uint8_t> welded;
    const bool remove = (flags & GfxWeldDoNotRemoveVertices) == 0;
    for (uint32_t vertex = 0; vertex < count; ++vertex) {
        if (remove && kept[vertex] != vertex) {
            renumber[vertex] = renumber[kept[vertex]];
            continue;
        }
        renumber[vertex] = static_cast<uint32_t>(remap.size());
        remap.push_back(vertex);
        welded.insert(welded.end(), at(vertex), at(vertex) + layout.stride);
    }
    std::vector<uint32_t> indices = mesh.GetIndices();
    for (uint32_t& index : indices) {
        if (index >= count) continue;  // a broken index stays broken; draws refuse it
        index = remove ? renumber[index] : kept[index];
    }
    (void)adjacencyIn;
    EGfxResult result = mesh.Replace(welded, indices);
    if (result != EGfxResult::Ok) return result;
    if (adjacencyOut != nullptr && (result = mesh.GenerateAdjacency(0.0f, *adjacencyOut)) != EGfxResult::Ok) {
        return result;
    }
    if (faceRemap != nullptr) {
        faceRemap->resize(mesh.GetNumFaces());
        for (uint32_t face = 0; face < mesh.GetNumFaces(); ++face) (*faceRemap)[face] = face;
    }
    if (vertexRemap != nullptr) *vertexRemap = remap;
    return EGfxResult::Ok;
}
