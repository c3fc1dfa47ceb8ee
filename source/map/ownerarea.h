// Owner areas: the connected sets of provinces that one country holds militarily, with the borders
// between them, their groups and the uniform-cost search over them.
//
// Two provinces share an area when they are neighbours and have the same military controller (the
// first besieger during a siege, else the controller). BuildOwnerAreas makes every area at once when
// the game screen starts; afterwards COwnerArea::UpdateForControlChange keeps them up to date one
// province at a time (leaving, merging, splitting), so no change rebuilds them all. Areas and groups
// live in a store of this file; countries and provinces only point to them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"

class CProvince;
class COwnerArea;

// Another area that touches an area, with the number of adjacencies leading from the area into it.
struct SAreaNeighbour {
    COwnerArea* area;
    int32_t borders;
};

// An area group: as built, one area. Countries keep the groups of their areas for the computer player.
class CAreaGroup {
public:
    std::vector<COwnerArea*>& GetAreas() { return m_areas; }
    const std::vector<COwnerArea*>& GetAreas() const { return m_areas; }

private:
    std::vector<COwnerArea*> m_areas;
};

class COwnerArea {
public:
    // An empty area with the next id of the counter.
    COwnerArea();
    // The store destroys areas after taking them out of the countries' lists and their groups.
    virtual ~COwnerArea() = default;
    COwnerArea(const COwnerArea&) = delete;
    COwnerArea& operator=(const COwnerArea&) = delete;

    // Appends the province unless it is a member; then the representative and the landlocked flag.
    virtual void AddProvince(CProvince& province);
    // Takes it out; then the representative and the landlocked flag.
    virtual void RemoveProvince(CProvince& province);

    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    const std::vector<SAreaNeighbour>& GetNeighbours() const { return m_neighbours; }
    // The border count towards the other area; 0 when they do not touch.
    int32_t GetBorderCount(const COwnerArea& other) const;
    int32_t GetId() const { return m_id; }
    // The id of the main province: the one with a port and the greatest whole base tax (1 for a
    // province without a port), the first on ties; 0 for an empty area.
    int32_t GetRepresentative() const { return m_representative; }
    // No member has a port.
    bool IsLandlocked() const { return m_landlocked; }
    CAreaGroup* GetGroup() const { return m_group; }
    void SetGroup(CAreaGroup* group) { m_group = group; }
    // The computer player's working words, 0 at creation.
    std::array<int32_t, 3>& GetComputerPlayerWords() { return m_computerPlayerWords; }

    void UpdateRepresentative();
    // Changes the border count towards the other area by delta; an entry below 1 goes, a new one is
    // made only for a positive delta; nothing towards the area itself.
    void AdjustNeighbour(COwnerArea& other, int32_t delta);
    // Claims the province and, depth first in adjacency order, every neighbour without an area under
    // the same military controller.
    void Grow(CProvince& province);
    // The border counts afresh from the members' adjacencies.
    void RebuildNeighbours();
    // Takes every province and border of the other area; the other is left empty without borders.
    void Merge(COwnerArea& other);
    // After a member left: keeps what is connected to the first member under the tag and makes a new
    // area of the tag's country for every other connected part.
    void Split(const CCountryTag& tag);

    // The military controller of the first province; the null tag for an empty area.
    CCountryTag GetController() const;
    // At war with the controller of a neighbouring area or with the owner of one of its own provinces.
    bool BordersEnemy() const;
    // A neighbouring area has the tag as controller.
    bool BordersCountry(const CCountryTag& tag) const;

    // Keeps the areas right when the province's military controller may have changed from the old tag
    // to the new one: the province leaves its area (which may split or vanish) and joins, merging the
    // areas it links, or starts an area of its own.
    static void UpdateForControlChange(CProvince& province, const CCountryTag& newTag, const CCountryTag& oldTag);

private:
    void RecomputeLandlocked();
    // Moves the neighbour entries of the province that lie in other areas by delta on both sides.
    void AdjustBordersOf(const CProvince& province, int32_t delta);

    std::vector<CProvince*> m_provinces;
    std::vector<SAreaNeighbour> m_neighbours;
    int32_t m_id;
    int32_t m_representative = 0;
    bool m_landlocked = true;
    std::array<int32_t, 3> m_computerPlayerWords{};
    CAreaGroup* m_group = nullptr;
};

// The number of provinces of every area of the group, and the provinces themselves in order.
int32_t GetAreaGroupProvinceCount(const CAreaGroup& group);
void CollectAreaGroupProvinces(const CAreaGroup& group, std::vector<CProvince*>& provinces);

// The cost of entering an area for a search; negative when the area cannot be entered.
class CAreaCostCallback {
public:
    virtual ~CAreaCostCallback() = default;
    virtual float GetCost(const COwnerArea& area) const = 0;
};

// 1 when the country may enter the area's first province, else -1 (also for an empty area).
class CAccessAreaCostCallback final : public CAreaCostCallback {
public:
    explicit CAccessAreaCostCallback(const CCountryTag& tag) : m_tag(tag) {}
    float GetCost(const COwnerArea& area) const override;

private:
    CCountryTag m_tag;
};

// -1 for an empty area or one whose first province has no owner; 1 when the country may enter the
// first province, 0 when it owns it, else 2.
class CMilAccessAreaCostCallback final : public CAreaCostCallback {
public:
    explicit CMilAccessAreaCostCallback(const CCountryTag& tag) : m_tag(tag) {}
    float GetCost(const COwnerArea& area) const override;

private:
    CCountryTag m_tag;
};

// Uniform-cost search from the start area to the goal over shared borders. On success the out list
// gets, at its head, the areas from the first step to the goal; from an area to itself the answer is
// true and the list stays as it was.
bool FindOwnerAreaPath(COwnerArea& start, COwnerArea& goal, const CAreaCostCallback& callback,
                       CList<COwnerArea*>& out);

// Every area afresh from the countries' controlled provinces, with their borders.
void BuildOwnerAreas();
// Every area and group gone; every province without an area, every country without areas and groups.
void DestroyOwnerAreas();
// The groups afresh: one per area, kept by the area's country.
void RebuildAreaGroups();
