// Terrain types and tree types of the map. Every palette index of the terrain bitmap that is in use
// belongs to one terrain type (CTerrain): its movement cost is what the pixel path search sums into the
// crossing costs between provinces, its defender value helps land battles, and the rest is for the map
// presentation. A terrain names the tree type (CTree) that grows on it. Both are read by the map from
// the terrain and tree definition files, one entry per type: the type's name = { keys }.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "definitions/fixedpoint.h"
#include "persist/persistent.h"

class CTerrain : public CPersistent {
public:
    // The least movement cost; a lower cost in the file is raised to it with a warning.
    static constexpr int32_t MinMovementCost = 10;

    explicit CTerrain(std::string name);

    // "color", "movement_cost", "altitude", "is_water", "has_texture", "tree", "defender", "inland_sea"
    // and "objects"; every other key is passed over silently.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The localised text of the name.
    virtual std::string GetDisplayName() const;
    virtual std::string GetName() const { return m_name; }

    const std::vector<int32_t>& GetColors() const { return m_colors; }
    CFixedPoint GetMovementCost() const { return m_movementCost; }
    float GetAltitude() const { return m_altitude; }
    bool IsWater() const { return m_isWater; }
    bool HasTexture() const { return m_hasTexture; }
    const std::string& GetTree() const { return m_tree; }
    int32_t GetDefender() const { return m_defender; }
    bool IsInlandSea() const { return m_inlandSea; }
    const std::vector<std::pair<std::string, float>>& GetObjects() const { return m_objects; }

private:
    void ReadMovementCost(CReader& reader);

    std::string m_name;
    std::vector<int32_t> m_colors;
    CFixedPoint m_movementCost;
    float m_altitude = 0;
    bool m_isWater = false;
    bool m_hasTexture = true;
    std::string m_tree;
    int32_t m_defender = 0;
    bool m_inlandSea = false;
    std::vector<std::pair<std::string, float>> m_objects;
};

class CTree : public CPersistent {
public:
    explicit CTree(std::string name) : m_name(std::move(name)) {}

    // "tree_density" (a decimal number) and "texture"; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetTexture() const { return m_texture; }
    float GetDensity() const { return m_density; }

private:
    std::string m_name;
    std::string m_texture;
    float m_density = 1.0f;
};
