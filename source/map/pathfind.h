// Path finding over provinces: the chains of neighbouring provinces along which units, colonists and
// the computer player move.
//
// Every search is the same best-first search over the templates' adjacencies: each step costs the
// adjacency's crossing cost plus 1.25 times the integer distance from the neighbour's centroid to the
// goal's, summed along the path; a province is pushed once at most and never reopened. So the searches
// are not shortest-path searches, and the paths they return are the paths of the game: every machine
// of a network game must find the same ones, which is why the heap's order and the neighbour order are
// fixed. What differs between the searches is which steps they allow:
//   - CPathFind (units): its three virtual operations decide; CSafePathFind also avoids provinces held
//     by a stronger enemy;
//   - FindColonistPath, FindPathForAI: a country's colonists and the computer player over land;
//   - CMap::FindProvincePath (map.h): over open sea, for the naval distances.
// A path is the province ids after the start up to and including the goal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "map/provincetemplate.h"
#include "military/unitentry.h"

class CMapProvince;
class CProvince;
class CUnit;
struct SProvinceSearchFacts;

// One adjacency of a template with the crossing cost the searches step over it with.
struct SSearchEdge {
    SAdjacency adjacency;
    int32_t crossing = 0;
};

// One entry of a province's run in the search graph's scan table: the neighbour the search looks at
// (a neighbour that is no id below the templates' count given as the province's own id) and the
// crossing cost of the edge to it.
struct SScanEntry {
    int32_t neighbour = 0;
    int32_t crossing = 0;
};

// The adjacencies of all a map's templates in one flat table, in each template's order, each with its
// crossing cost (0 past the template's path records): what the searches read of a province, kept
// together so that a search does not wander through the templates. It is built once the paths are
// calculated and is current while no template's adjacencies or crossing costs change after
// (CProvinceTemplate::GetAdjacencyChanges); the searches read the templates while it is not.
struct SProvinceSearchGraph {
    explicit SProvinceSearchGraph(const std::vector<CProvinceTemplate*>& mapTemplates);
    bool IsCurrent() const { return changes == CProvinceTemplate::GetAdjacencyChanges(); }

    // The number of entries a province's run is a multiple of.
    static constexpr int32_t ScanGroup = 4;
    // The longest run a province's record holds itself.
    static constexpr int32_t HeldEntries = 12;

    // What a search's expansion of a province reads first, at a place given by the province's id
    // alone: where its edges lie, which of its first 64 edges are plain (passable and no strait
    // through a sea zone, so that what a search's rules ask of the adjacency itself is answered
    // already: an edge's facts change only with the adjacencies, and so with the graph) and its run,
    // held in the record up to HeldEntries (every province of the usual maps), else in `scan`. A
    // record is two cache lines on a boundary of two, which the processors fetch together.
    struct alignas(128) SRun {
        int32_t edgeFirst = 0;  // edges[edgeFirst] is the province's first edge
        int32_t scanCount = 0;
        int32_t scanFirst = 0;  // a run longer than HeldEntries: scan[scanFirst] is its first entry
        int32_t unused = 0;
        uint64_t plain = 0;  // bit i: edge i
        SScanEntry held[HeldEntries];

        // The run's entries: those the record holds, else those of the graph's `scan` (given).
        const SScanEntry* Entries(const SScanEntry* scan) const {
            return scanCount <= HeldEntries ? held : scan + scanFirst;
        }
    };
    static_assert(HeldEntries % ScanGroup == 0);

    // The run of the province of the id: scan entries by edge, as `scan` describes them.
    const SScanEntry* RunOf(int32_t id) const { return runs[static_cast<size_t>(id)].Entries(scan.data()); }

    std::vector<const CProvinceTemplate*> templates;  // by id: the template the edges are of
    std::vector<SRun> runs;                           // by id
    std::vector<SSearchEdge> edges;
    // A province's run for the search's look for unvisited neighbours: the entries of the edges in
    // their order, then entries of the province's own id (crossing 0) up to a multiple of ScanGroup. A
    // province is visited once it is expanded, so its own id never leads anywhere: the look needs no
    // check of the range and its loop runs the same few rounds for almost every province. Here the
    // runs longer than a record holds, one after another.
    std::vector<SScanEntry> scan;
    int32_t longestRun = 0;  // the most entries of a run
    uint64_t changes = 0;
};

// Whether a search's rules know everything they ask of the adjacency itself without reading it: it
// is passable and no strait through a sea zone.
inline bool IsPlainAdjacency(const SAdjacency& adjacency) {
    return adjacency.type != ADJACENCY_IMPASSABLE && !(adjacency.type == ADJACENCY_SEA && adjacency.through != 0);
}

// The integer square root: a for a <= 1, else the floor of the root (where Newton's steps from a / 2
// end while they decrease).
int64_t IntegerSqrt(int64_t a);

// The search's look for unvisited neighbours over count entries of a scan run (a multiple of
// ScanGroup up to 64): bit i set when the mark of entry i's province is below the generation (the
// marks of a search never exceed it). Portable: in plain C++ rather than the processor's own form
// where there is one; both give the same mask.
uint64_t UnvisitedScanEntries(const SScanEntry* scan, size_t count, const uint32_t* marks, uint32_t generation,
                              bool portable);

class CPathFind {
public:
    virtual ~CPathFind() = default;

    // The path of the unit from start to goal; false (path untouched) when there is none.
    bool FindPath(const CUnit& unit, CProvince& start, CProvince& goal, CList<int32_t>& path);

    // Whether the search may start at all: the unit may enter the goal.
    virtual bool CanEnterGoal(const CUnit& unit, CProvince& start, CProvince& goal);
    // Whether the unit may step from one province into its neighbour over the adjacency.
    virtual bool CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                          const SAdjacency& adjacency);
    virtual bool IsGoal(const CUnit& unit, CProvince& goal, CProvince& province);

    // While FindPath searches for the unit: whether its CanEnter refused the map's province of the id
    // in this search.
    bool HasRefusedEntry(const CUnit& unit, int32_t id) const {
        return m_searching == &unit && static_cast<size_t>(id) < m_enterable.size() &&
               m_enterable[static_cast<size_t>(id)] == EEntry::Refused;
    }

private:
    // The search's rules for the game's own finders (pathfind.cpp) ask CPathFind's test inline.
    friend struct SOwnCrossing;

    // CPathFind's own CanCross, inline where the search calls it. InSearch: asked by FindPath's search
    // of the finder's own type for the unit it searches for, of the map's province of the adjacency's
    // neighbour, so that the entry test goes to the answers of the search without a look at either.
    template <bool InSearch>
    [[gnu::always_inline]] bool CrossesByOwnRules(const CUnit& unit, const CProvince& from, const CProvince& to, const SAdjacency& adjacency);
    // The same over a plain adjacency (IsPlainAdjacency) to the neighbour of the id, which is not read.
    template <bool InSearch>
    [[gnu::always_inline]] bool CrossesPlainByOwnRules(const CUnit& unit, const CProvince& from, const CProvince& to,
                                                       int32_t neighbour);
    // The same, asked by FindPath's search of the finder's own type, from the map's own province of
    // fromId to the map's province of the neighbour's id (one not visited yet in the search), which is
    // read only where the unit's kind or the map's entry facts of it do not decide.
    [[gnu::always_inline]] bool CrossesPlainInSearch(const CProvince& from, int32_t fromId, int32_t neighbour);

    // The unit's CanEnter of the province, asked once per province while FindPath searches for the
    // unit: nothing it reads changes during a search, and a province it refuses is met again from
    // each of its neighbours. The id is the province's when the map's table holds the province there
    // (as a search's adjacency names it), so that the province itself need not be read to find it,
    // nor, where the map's entry facts of the id decide, to answer.
    bool CanUnitEnter(const CUnit& unit, const CProvince& province, int32_t id);

    const CUnit* m_searching = nullptr;
    // CanEnter's answers by province id: every answer CanUnitEnter gave, and the refusals of the search's
    // own entry test over plain edges (CrossesPlainInSearch), which keeps no other answer. Not a character
    // type, so that the search's writes of answers are known to leave everything else as it was.
    enum class EEntry : uint8_t { Unasked, Refused, Allowed };
    std::vector<EEntry> m_enterable;
    // CanEnter of the unit FindPath searches for, begun as it starts: nothing a search does changes
    // the unit, a war, an access, an alliance, a union or an overlord.
    CUnitEntry m_entry;
    // While FindPath searches: the map's provinces by id, and its search facts of them.
    CMapProvince* const* m_searchedProvinces = nullptr;
    const SProvinceSearchFacts* m_searchedFacts = nullptr;
};

// A unit search that does not lead an army through a province whose hostile units are stronger than
// it (the goal and sea zones excepted).
class CSafePathFind : public CPathFind {
public:
    bool CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                  const SAdjacency& adjacency) override;
};

// True when the adjacency is a strait through a sea zone in which an enemy navy with ships lies that is
// not retreating.
bool IsCrossingBlocked(const CUnit& unit, const SAdjacency& adjacency);

// The walk of a country's colonists from start to goal; false when they may not go there.
bool FindColonistPath(const CCountryTag& country, CProvince& start, CProvince& goal, CList<int32_t>& path);
// The computer player's path over land (a sea zone reached is not walked on); false when there is none.
bool FindPathForAI(const CCountryTag& country, CProvince& start, CProvince& goal, CList<int32_t>& path);
