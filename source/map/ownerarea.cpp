// Owner areas: their store, the full build, the incremental upkeep, the groups and the area search.
#include "map/ownerarea.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "map/dynamicheap.h"
#include "map/province.h"
#include "map/provincetemplate.h"

namespace {

// Every area and group alive; countries and provinces only point into these.
struct SAreaStore {
    // These vectors own the objects. Before an entry is erased, the pointers to it in countries,
    // provinces, groups and neighbour lists have to be cleared.
    std::vector<std::unique_ptr<COwnerArea>> areas;
    std::vector<std::unique_ptr<CAreaGroup>> groups;
    // Areas are kept only between BuildOwnerAreas and DestroyOwnerAreas.
    bool built = false;
    // Counts up with each area made and is not reset by DestroyOwnerAreas, so a rebuild does not
    // hand out old ids again. The first area gets 1.
    int32_t counter = 0;
};

SAreaStore& Store() {
    static SAreaStore store;
    return store;
}

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() != 0 ? tag.GetCountry() : nullptr;
}

// Calls f(country) for every country of the database in index order.
template <class F>
void ForEachCountry(F f) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    // Starts at 1 because index 0 stands for no country, as in CountryOf.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        if (CCountry* country = countries.GetTagAt(index).GetCountry()) f(*country);
    }
}

// Calls f(neighbour) for every adjacency of the province, in the template's order.
template <class F>
void ForEachNeighbour(const CProvince& province, F f) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        CProvince* neighbour = state->GetProvince(adjacency.neighbour);
        // The id test passes over a province that does not carry the id asked for, and the last
        // test a province listed as its own neighbour.
        if (neighbour && neighbour->GetId() == adjacency.neighbour && neighbour != &province) f(*neighbour);
    }
}

bool SameController(const CProvince& province, const CCountryTag& tag) {
    return province.GetMilitaryController().GetIndex() == tag.GetIndex();
}

COwnerArea* NewArea() {
    // The pointer stays good when the vector grows, since only the unique_ptr moves and not the
    // area it holds.
    return Store().areas.emplace_back(std::make_unique<COwnerArea>()).get();
}

void DeleteGroup(CAreaGroup* group) {
    // The areas and the countries let go of the group first; the erase at the end frees it.
    for (COwnerArea* area : group->GetAreas()) area->SetGroup(nullptr);
    ForEachCountry([group](CCountry& country) { country.RemoveAreaGroup(group); });
    std::erase_if(Store().groups, [group](const auto& held) { return held.get() == group; });
}

// Out of every country's list and out of its group (a group left empty goes too), then deleted.
void DestroyArea(COwnerArea* area) {
    // The provinces and the neighbouring areas are not touched here. The caller must already have
    // pointed the provinces elsewhere and removed the area from its neighbours' lists.
    ForEachCountry([area](CCountry& country) { country.RemoveOwnerArea(area); });
    if (CAreaGroup* group = area->GetGroup()) {
        std::erase(group->GetAreas(), area);
        area->SetGroup(nullptr);
        if (group->GetAreas().empty()) DeleteGroup(group);
    }
    std::erase_if(Store().areas, [area](const auto& held) { return held.get() == area; });
}

// The areas that list the area as a neighbour forget it.
void ForgetNeighbour(COwnerArea& gone, const std::vector<SAreaNeighbour>& neighbours) {
    // Taking off the whole count brings an entry below 1, and AdjustNeighbour then erases it.
    // Where there is no entry the count is 0 and nothing happens.
    for (const SAreaNeighbour& entry : neighbours)
        entry.area->AdjustNeighbour(gone, -entry.area->GetBorderCount(gone));
}

}  // namespace

COwnerArea::COwnerArea() : m_id(++Store().counter) {}

void COwnerArea::AddProvince(CProvince& province) {
    // A province already listed is not added twice. Its own pointer to the area is left to the
    // caller, here and in RemoveProvince.
    if (std::find(m_provinces.begin(), m_provinces.end(), &province) != m_provinces.end()) return;
    m_provinces.push_back(&province);
    UpdateRepresentative();
}

void COwnerArea::RemoveProvince(CProvince& province) {
    std::erase(m_provinces, &province);
    UpdateRepresentative();
}

int32_t COwnerArea::GetBorderCount(const COwnerArea& other) const {
    for (const SAreaNeighbour& entry : m_neighbours) {
        if (entry.area == &other) return entry.borders;
    }
    return 0;
}

void COwnerArea::UpdateRepresentative() {
    // Remains 0 for an area without provinces.
    m_representative = 0;
    int32_t best = INT_MIN;
    for (const CProvince* province : m_provinces) {
        // A port counts with its whole base tax and any other province with 1. A port with base
        // tax 4 beats inland provinces, while one below 1 counts as 0 and loses to them. On a tie
        // the earlier member stays, because only a greater value replaces it.
        const int32_t value = province->HasPort() ? province->GetBaseTax().GetRaw() / 1000 : 1;
        if (value > best) {
            best = value;
            m_representative = province->GetId();
        }
    }
}

bool COwnerArea::IsLandlocked() const {
    return std::none_of(m_provinces.begin(), m_provinces.end(),
                        [](const CProvince* province) { return province->HasPort(); });
}

// Keeps one entry per neighbouring area, with the number of adjacencies between the two. A count
// of 3 changed by -3 falls to 0 and the entry goes; a positive change for an unlisted area makes a
// new entry, and a negative one does nothing. Only this side changes, so callers that want both
// lists to agree must call it on both areas.
void COwnerArea::AdjustNeighbour(COwnerArea& other, int32_t delta) {
    if (&other == this) return;
    for (auto entry = m_neighbours.begin(); entry != m_neighbours.end(); ++entry) {
        if (entry->area != &other) continue;
        entry->borders += delta;
        // The erase invalidates the iterator, which is why the function returns without going on
        // with the loop.
        if (entry->borders < 1) m_neighbours.erase(entry);
        return;
    }
    if (delta >= 1) m_neighbours.push_back({&other, delta});
}

// Adds or takes off the adjacencies of a single province, on both sides. Neighbours inside this
// area or without an area do not count.
void COwnerArea::AdjustBordersOf(const CProvince& province, int32_t delta) {
    ForEachNeighbour(province, [this, delta](CProvince& neighbour) {
        COwnerArea* other = neighbour.GetOwnerArea();
        if (!other || other == this) return;
        AdjustNeighbour(*other, delta);
        other->AdjustNeighbour(*this, delta);
    });
}

void COwnerArea::Grow(CProvince& province) {
    const CCountryTag tag = province.GetMilitaryController();
    // Depth first without recursion: each level remembers how far through its adjacencies it is.
    struct SLevel {
        CProvince* province;
        size_t next;
    };
    std::vector<SLevel> stack;
    // The province gets its area at the moment it is claimed. The search below takes only
    // provinces without one, so none is claimed twice and the search ends.
    const auto claim = [this, &stack](CProvince& member) {
        m_provinces.push_back(&member);
        member.SetOwnerArea(this);
        stack.push_back({&member, 0});
    };
    if (std::find(m_provinces.begin(), m_provinces.end(), &province) == m_provinces.end()) claim(province);
    else province.SetOwnerArea(this);
    const CCurrentGameState* state = PeekCurrentGameState();
    while (!stack.empty() && state) {
        SLevel& level = stack.back();
        const auto& adjacencies = level.province->GetTemplate().GetAdjacencies();
        if (level.next >= adjacencies.size()) {
            stack.pop_back();
            continue;
        }
        // The position is advanced and the id copied before claim can push, because a push may
        // reallocate the stack and leave the level reference dangling.
        const int32_t id = adjacencies[level.next++].neighbour;
        CProvince* neighbour = state->GetProvince(id);
        if (neighbour && neighbour->GetId() == id && !neighbour->GetOwnerArea() && SameController(*neighbour, tag))
            claim(*neighbour);
    }
    UpdateRepresentative();
}

// Counts this area's side only, one for each adjacency: two provinces that each touch the same two
// provinces of another area make 4. The neighbours must already have their areas, or their borders
// are missed.
void COwnerArea::RebuildNeighbours() {
    m_neighbours.clear();
    for (const CProvince* province : m_provinces) {
        ForEachNeighbour(*province, [this](CProvince& neighbour) {
            if (COwnerArea* other = neighbour.GetOwnerArea(); other && other != this) AdjustNeighbour(*other, 1);
        });
    }
}

// Takes over the provinces and borders of the other area, which is left empty but not deleted. The
// entry for it in this area's own list also remains, and the caller has to remove it before the
// other area is destroyed.
void COwnerArea::Merge(COwnerArea& other) {
    for (CProvince* province : other.m_provinces) {
        if (std::find(m_provinces.begin(), m_provinces.end(), province) == m_provinces.end())
            m_provinces.push_back(province);
        province->SetOwnerArea(this);
    }
    other.m_provinces.clear();
    for (const SAreaNeighbour& entry : other.m_neighbours) {
        if (entry.area == this) continue;
        // If this area had 2 borders with a third and the other had 3, both sides now show 5. The
        // third area's count for the other is read for the transfer before the next step removes
        // it.
        AdjustNeighbour(*entry.area, entry.borders);
        entry.area->AdjustNeighbour(*this, entry.area->GetBorderCount(other));
        entry.area->AdjustNeighbour(other, -entry.area->GetBorderCount(other));
    }
    other.m_neighbours.clear();
    other.UpdateRepresentative();
    UpdateRepresentative();
}

// Gives each connected part of the area an area of its own, after a province has left it. The part
// around the first member keeps this object, and the others get new areas, which are added to the
// tag's country. The province that left must already have its new controller, or the search would
// claim it again under the old tag.
void COwnerArea::Split(const CCountryTag& tag) {
    for (CProvince* province : m_provinces) province->SetOwnerArea(nullptr);
    if (m_provinces.empty()) return;
    // Claims, breadth first, what is connected to the start under the tag and has no area; calls
    // f(province) for each province claimed.
    const auto claimFrom = [&tag](CProvince& start, COwnerArea& area, auto f) {
        std::deque<CProvince*> queue{&start};
        // Set before the search starts, so that the start is not claimed again from one of its
        // neighbours.
        start.SetOwnerArea(&area);
        f(start);
        while (!queue.empty()) {
            CProvince* province = queue.front();
            queue.pop_front();
            ForEachNeighbour(*province, [&](CProvince& neighbour) {
                if (neighbour.GetOwnerArea() || !SameController(neighbour, tag)) return;
                neighbour.SetOwnerArea(&area);
                f(neighbour);
                queue.push_back(&neighbour);
            });
        }
    };
    claimFrom(*m_provinces.front(), *this, [](CProvince&) {});
    CCountry* country = CountryOf(tag);
    // Copied: the parts that leave are taken out of the member list.
    const std::vector<CProvince*> members = m_provinces;
    for (CProvince* member : members) {
        // A member that has an area by now was reached from the first member or belongs to a part
        // made earlier in this loop.
        if (member->GetOwnerArea()) continue;
        COwnerArea* part = NewArea();
        std::vector<CProvince*> moved;
        claimFrom(*member, *part, [&moved](CProvince& province) { moved.push_back(&province); });
        for (CProvince* province : moved) {
            std::erase(m_provinces, province);
            part->m_provinces.push_back(province);
            // Moves the borders with third areas from this area to the part, one adjacency at a
            // time and on both sides. If this area had 5 borders with a third and the moved
            // provinces make up 2 of them, this area keeps 3 and the part has 2.
            ForEachNeighbour(*province, [this, part](CProvince& neighbour) {
                COwnerArea* third = neighbour.GetOwnerArea();
                if (!third || third == this || third == part) return;
                part->AdjustNeighbour(*third, 1);
                third->AdjustNeighbour(*part, 1);
                AdjustNeighbour(*third, -1);
                third->AdjustNeighbour(*this, -1);
            });
        }
        part->UpdateRepresentative();
        if (country) country->AddOwnerArea(part);
    }
    UpdateRepresentative();
}

CCountryTag COwnerArea::GetController() const {
    // The first member speaks for all, as the provinces of an area share one military controller.
    // An empty area gives a default tag.
    return m_provinces.empty() ? CCountryTag() : m_provinces.front()->GetMilitaryController();
}

bool COwnerArea::BordersEnemy() const {
    const CCountry* country = CountryOf(GetController());
    if (!country) return false;
    const auto atWar = [country](const CCountryTag& other) {
        return other.GetIndex() != 0 && country->HoldsWarWith(other);
    };
    for (const SAreaNeighbour& entry : m_neighbours) {
        if (atWar(entry.area->GetController())) return true;
    }
    // The owners of the area's own provinces count too, so an area that holds occupied land of an
    // enemy borders him even without an enemy area beside it.
    return std::any_of(m_provinces.begin(), m_provinces.end(),
                       [&atWar](const CProvince* province) { return atWar(province->GetOwner()); });
}

bool COwnerArea::BordersCountry(const CCountryTag& tag) const {
    return std::any_of(m_neighbours.begin(), m_neighbours.end(), [&tag](const SAreaNeighbour& entry) {
        return entry.area->GetController().GetIndex() == tag.GetIndex();
    });
}

// Moves a province from the area of its old controller to that of the new one. The old area loses
// it and is destroyed or split; then the neighbouring areas of the new controller are merged and
// take the province in. The province's military controller must already be the new one when this
// is called.
void COwnerArea::UpdateForControlChange(CProvince& province, const CCountryTag& newTag, const CCountryTag& oldTag) {
    if (!Store().built) return;
    COwnerArea* area = province.GetOwnerArea();
    // With the same tag there is nothing to move, but a province that has no area yet goes on and
    // gets one.
    if (newTag.GetIndex() == oldTag.GetIndex() && area) return;

    if (area) {
        // The tag the area is held by: the old one (its own members tell when the caller has none).
        area->AdjustBordersOf(province, -1);
        area->RemoveProvince(province);
        province.SetOwnerArea(nullptr);
        const CCountryTag areaTag = oldTag.IsValid() ? oldTag : area->GetController();
        if (area->m_provinces.empty()) {
            // The neighbours still hold pointers to the area, which have to go before DestroyArea
            // frees it.
            ForgetNeighbour(*area, area->m_neighbours);
            if (CCountry* country = CountryOf(areaTag)) country->RemoveOwnerArea(area);
            // A single remaining province cannot fall apart, so only larger areas are searched.
            DestroyArea(area);
        } else if (area->m_provinces.size() > 1) {
            area->Split(areaTag);
            area->UpdateRepresentative();
        }
    }

    // Without a valid new controller the province stays without an area.
    if (!newTag.IsValid()) return;
    CCountry* country = CountryOf(newTag);
    COwnerArea* candidate = nullptr;
    // The province may link several areas of the new controller that were apart until now; they
    // are merged pair by pair into one. The areas are read afresh for each neighbour, so after a
    // merge the later neighbours already show the area that was kept.
    ForEachNeighbour(province, [&](CProvince& neighbour) {
        COwnerArea* other = neighbour.GetOwnerArea();
        if (!other || !SameController(neighbour, newTag)) return;
        if (!candidate) {
            candidate = other;
            return;
        }
        if (other == candidate) return;
        // The larger area is kept, so that fewer provinces change their area; on a tie it is the
        // candidate. With 2 provinces in the candidate and 5 in the other, the other is kept.
        COwnerArea* keep = other->m_provinces.size() > candidate->m_provinces.size() ? other : candidate;
        COwnerArea* gone = keep == other ? candidate : other;
        // Copied because Merge empties the list, which is still needed to make the neighbours
        // forget the area.
        const std::vector<SAreaNeighbour> neighbours = gone->m_neighbours;
        keep->Merge(*gone);
        ForgetNeighbour(*gone, neighbours);
        // Merge leaves the entry for the lost area in the list of the one kept; it must not
        // outlive the area.
        keep->AdjustNeighbour(*gone, -keep->GetBorderCount(*gone));
        if (country) country->RemoveOwnerArea(gone);
        DestroyArea(gone);
        candidate = keep;
    });
    if (!candidate) candidate = NewArea();
    candidate->AddProvince(province);
    province.SetOwnerArea(candidate);
    // Counted after the merges, so that the borders are entered against areas that still exist.
    candidate->AdjustBordersOf(province, 1);
    // A size of 1 means the area was made just now and is in no list yet; a neighbour's area had
    // at least one province before this one joined.
    if (candidate->m_provinces.size() == 1 && country) country->AddOwnerArea(candidate);
    candidate->UpdateRepresentative();
}

int32_t GetAreaGroupProvinceCount(const CAreaGroup& group) {
    int32_t count = 0;
    for (const COwnerArea* area : group.GetAreas()) count += static_cast<int32_t>(area->GetProvinces().size());
    return count;
}

// Appends to the list and leaves what the caller already has in it.
void CollectAreaGroupProvinces(const CAreaGroup& group, std::vector<CProvince*>& provinces) {
    for (const COwnerArea* area : group.GetAreas())
        provinces.insert(provinces.end(), area->GetProvinces().begin(), area->GetProvinces().end());
}

float CAccessAreaCostCallback::GetCost(const COwnerArea& area) const {
    // A negative cost closes the area to FindOwnerAreaPath. Access is asked for the first province
    // and holds for the whole area.
    if (area.GetProvinces().empty()) return -1.0f;
    const CCountry* country = CountryOf(m_tag);
    return country && country->HasAccessToProvince(*area.GetProvinces().front()) ? 1.0f : -1.0f;
}

// Keeps owned areas open even without access, at cost 2 instead of 1, so a way through one such
// area weighs as much as two with access. Areas that are empty or whose first province has no
// owner are closed.
float CMilAccessAreaCostCallback::GetCost(const COwnerArea& area) const {
    if (area.GetProvinces().empty()) return -1.0f;
    const CProvince& first = *area.GetProvinces().front();
    if (!first.GetOwner().IsValid()) return -1.0f;
    const CCountry* country = CountryOf(m_tag);
    if (country && country->HasAccessToProvince(first)) return 1.0f;
    if (first.GetOwner().GetIndex() == m_tag.GetIndex()) return 0.0f;
    return 2.0f;
}

namespace {

struct SAreaNode {
    COwnerArea* area;
    float key;
    const SAreaNode* parent;
};

}  // namespace

bool FindOwnerAreaPath(COwnerArea& start, COwnerArea& goal, const CAreaCostCallback& callback,
                       CList<COwnerArea*>& out) {
    // The way from an area to itself is found at once and adds nothing to the list.
    if (&start == &goal) return true;
    std::vector<const COwnerArea*> visited{&start};
    const auto isVisited = [&visited](const COwnerArea* area) {
        return std::find(visited.begin(), visited.end(), area) != visited.end();
    };
    // Every node made lives until the search ends.
    std::deque<SAreaNode> nodes;
    // The heap and the parent links hold addresses of nodes. A deque leaves its elements in place
    // when it grows at the end, where a vector could move them.
    CDynamicHeap<SAreaNode> heap;
    for (const SAreaNeighbour& entry : start.GetNeighbours()) {
        const float cost = callback.GetCost(*entry.area);
        if (cost < 0.0f) continue;
        heap.Push(&nodes.emplace_back(SAreaNode{entry.area, cost, nullptr}));
        // Marked when it is pushed and not when it is popped, so an area enters the heap no more
        // than once.
        visited.push_back(entry.area);
    }
    while (SAreaNode* node = heap.Pop()) {
        if (node->area == &goal) {
            // Walks back from the goal and puts each step at the head, which gives the order of
            // travel. The start has no node and is left out: for a way from the start through A to
            // the goal, the list gets A and then the goal.
            for (const SAreaNode* step = node; step; step = step->parent) out.AddHead(step->area);
            return true;
        }
        for (const SAreaNeighbour& entry : node->area->GetNeighbours()) {
            if (isVisited(entry.area)) continue;
            // The goal is free to enter from here, so it can be reached even if the callback
            // closes it.
            const float cost = entry.area == &goal ? 0.0f : callback.GetCost(*entry.area);
            if (cost < 0.0f) continue;
            heap.Push(&nodes.emplace_back(SAreaNode{entry.area, node->key + cost, node}));
            visited.push_back(entry.area);
        }
    }
    return false;
}

void BuildOwnerAreas() {
    DestroyOwnerAreas();
    // Set before the state is checked, so later control changes are followed even if no state
    // exists yet.
    Store().built = true;
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    // An area is listed by the country of its military controller, which during a siege is the
    // besieger's rather than the one whose controlled list holds the province; and a besieged province
    // without controller gets its area as well. So every area is where the upkeep would put it.
    const auto grow = [](CProvince& province) {
        COwnerArea* area = NewArea();
        area->Grow(province);
        if (CCountry* holder = CountryOf(area->GetController())) holder->AddOwnerArea(area);
    };
    ForEachCountry([state, &grow](CCountry& country) {
        for (int32_t id : country.GetControlledProvinces()) {
            CProvince* province = state->GetProvince(id);
            if (province && province->GetId() == id && !province->GetOwnerArea()) grow(*province);
        }
    });
    // Catches the provinces that no country's controlled list led to. Those without a valid
    // military controller remain without an area.
    for (int32_t id = 1; id < state->GetProvinceCount(); ++id) {
        CProvince* province = state->GetProvince(id);
        if (province && province->GetId() == id && !province->GetOwnerArea() &&
            province->GetMilitaryController().IsValid())
            grow(*province);
    }
    // A separate pass, because the borders can be counted only when the provinces on both sides
    // have their areas.
    ForEachCountry([](CCountry& country) {
        for (COwnerArea* area : country.GetOwnerAreas()) area->RebuildNeighbours();
    });
}

// Clears the pointers in countries and provinces first and frees the areas and groups after that.
// The provinces are written to here, so they must still exist when this is called.
void DestroyOwnerAreas() {
    SAreaStore& store = Store();
    ForEachCountry([](CCountry& country) {
        country.ClearOwnerAreas();
        country.ClearAreaGroups();
    });
    for (const auto& area : store.areas) {
        for (CProvince* province : area->GetProvinces()) {
            if (province->GetOwnerArea() == area.get()) province->SetOwnerArea(nullptr);
        }
    }
    store.areas.clear();
    store.groups.clear();
    // From here on UpdateForControlChange does nothing until the next build.
    store.built = false;
}

// Discards the old groups and gives each area in a country's list a new group of its own, so a
// country with three areas gets three groups.
void RebuildAreaGroups() {
    SAreaStore& store = Store();
    ForEachCountry([](CCountry& country) { country.ClearAreaGroups(); });
    // The areas drop their pointers before the groups are freed. The test in the loop below also
    // relies on this, since an area that still had a group would be passed over.
    for (const auto& area : store.areas) area->SetGroup(nullptr);
    store.groups.clear();
    ForEachCountry([&store](CCountry& country) {
        for (COwnerArea* area : country.GetOwnerAreas()) {
            if (area->GetGroup()) continue;
            CAreaGroup* group = store.groups.emplace_back(std::make_unique<CAreaGroup>()).get();
            group->GetAreas().push_back(area);
            area->SetGroup(group);
            if (CCountry* holder = CountryOf(area->GetController())) holder->AddAreaGroup(group);
        }
    });
}
