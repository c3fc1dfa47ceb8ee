// Units on the map: armies and navies. A unit belongs to a country, stands in a province, may be on
// its way along a path of province ids, and is made of sub-units (regiments or ships). It is also a
// selectable map object of kind army or navy.
//
// Units are reference objects: a new army or navy takes a fresh id (AssignNewId) of the kind 40 from
// the game's object-id counter that sub-units share. A country owns its units (CCountry::AddUnit); a
// province only lists those standing in it.
//
// A unit owns its sub-units in a CList: a walk that may take sub-units out locks it (CListWalk), and
// sub-units taken out or deleted during the walk are only marked until it ends; the unit's own
// iteration passes over marked ones.
//
// Saved form (unitblock.cpp), written inside the owner's block under "army" or "navy": "id", "name",
// "leader" (an id block, only for a real leader), "previous" (only when set), "movement_progress",
// "arrow_state" (only when not 0), "path" (the province ids still to walk), "location", "retreat" =
// yes when retreating, then one "regiment" or "ship" block per sub-unit in order; an army adds
// "invasion" = yes when set, "target" and "staging_province"; a navy adds one "army" block per army it
// carries (those are not written by the owner), then "at_sea". A unit read without a province to stand
// in is dropped by its reader with all it holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/mappoint.h"
#include "map/selectable.h"
#include "military/subunit.h"
#include "military/unitlist.h"

class CAIAgent;
class CArmy;
class CNavy;
class CCombat;
class CCommand;
class CZAMIdler;
class CLeader;
class CProvince;
class CSiegeCombat;
class CZAMGraphics;
struct SAdjacency;

// What a unit's orders on the map reach: the session the player's orders are posted to and the map's
// graphics that show where they go. The in-game interface gives one to the units; a unit without one
// takes no orders from the map.
class CUnitMapInterface {
public:
    virtual ~CUnitMapInterface() = default;
    // Posts the command to the session.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // The map's graphics; none shows no projections.
    virtual CZAMGraphics* GetGraphics() = 0;
};

// The sub-units of a unit, which owns them. Iteration, size and the positional accessors see only
// the sub-units not marked removed by a walk in progress.
class CSubUnitList : public CList<std::unique_ptr<CSubUnit>> {
public:
    using Base = CList<std::unique_ptr<CSubUnit>>;
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::unique_ptr<CSubUnit>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;
        ConstIterator() = default;
        explicit ConstIterator(const Node* node) : m_node(Skip(node)) {}
        reference operator*() const { return m_node->value; }
        pointer operator->() const { return &m_node->value; }
        ConstIterator& operator++() {
            m_node = Skip(m_node->next);
            return *this;
        }
        bool operator==(const ConstIterator& other) const { return m_node == other.m_node; }

    private:
        static const Node* Skip(const Node* node) {
            while (node && node->removed) node = node->next;
            return node;
        }
        const Node* m_node = nullptr;
    };
    ConstIterator begin() const { return ConstIterator(GetHead()); }
    ConstIterator end() const { return ConstIterator(nullptr); }
    size_t size() const;
    // Stops at the first sub-unit not marked, where size() walks the whole list.
    bool empty() const { return begin() == end(); }
    // The n-th sub-unit (0: the first); n must lie below size().
    const std::unique_ptr<CSubUnit>& operator[](size_t n) const;
    const std::unique_ptr<CSubUnit>& front() const { return (*this)[0]; }
    const std::unique_ptr<CSubUnit>& back() const { return (*this)[size() - 1]; }
    // The node of the sub-unit, not marked; none.
    Node* FindNodeOf(const CSubUnit& subUnit) const;
};

// Whether the country has discovered the province; every province counts as discovered while terra
// incognita is off.
bool IsProvinceDiscovered(const CProvince& province, const CCountryTag& tag);

// Whether this machine holds the authority of the country's session: it alone posts what is decided
// for the country, once for every machine.
class CCountry;
bool IsAuthorityMachine(const CCountry& country);

class CUnit : public CSelectable, public CReferenceObject {
public:
    ~CUnit() override;

    // Registers under a fresh id of the game's object-id counter.
    bool AssignNewId() override;

    // --- The saved form (unitblock.cpp) ---
    void WriteContents(CWriter& writer) const override;
    // "location" enters a province of the map; "path" keeps the ids of provinces of the map; "leader"
    // takes the leader registered under the id (none: no leader); "movement_progress" is held within
    // 0..1000.000 (logged when outside); "regiment" and "ship" blocks are added as sub-units (a ship in an army or a regiment in
    // a navy is logged and dropped).
    void HandleToken(CReader& reader, int32_t kind) override;
    // Registers under the id read (none read: a fresh id); the unit enters its province again.
    void PostRead() override;

    virtual bool IsArmy() const = 0;
    virtual bool IsNavy() const = 0;
    virtual CArmy* AsArmy() { return nullptr; }
    virtual CNavy* AsNavy() { return nullptr; }
    // Whether the unit may enter the province. The base rule (both kinds, at the end of theirs): a
    // colonial leader under terra incognita enters undiscovered land; without access no; at war with
    // the province's owner, as rebels, or where the owner has been, yes; with a colonial leader yes.
    // An army enters a sea zone only onto a fleet of its owner that may carry it; a navy enters land
    // only at a port of a controller at peace with its owner and open to it.
    // A path search asks it of many provinces through a CUnitEntry (unitentry.h).
    virtual bool CanEnter(const CProvince& province) const;

    const CCountryTag& GetOwner() const { return m_owner; }
    // The unit and every sub-unit get the owner; a unit that changes country leaves the computer
    // player's agents that own or claim it.
    void SetOwner(const CCountryTag& owner);
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* location);
    // Leaves the province it stands in (its unit list) and enters the new one. The combat manager
    // hears of the arrival from the caller that raised or moved the unit, once it is complete. A
    // fleet takes its armies along; one whose path is done in a land province sets them ashore, each
    // handed to the combat manager.
    void MoveToProvince(CProvince& province);
    // The province it last came from; none.
    CProvince* GetPreviousProvince() const { return m_previous; }
    void SetPreviousProvince(CProvince* province) { m_previous = province; }
    // The animation state of the move arrow (saved when not 0).
    int32_t GetArrowState() const { return m_arrowState; }
    void SetArrowState(int32_t state) { m_arrowState = state; }
    // The heading the model shows and the one it turns to, in radians.
    float GetHeading() const { return m_heading; }
    void SetHeading(float heading) { m_heading = heading; }
    float GetTargetHeading() const { return m_targetHeading; }
    void SetTargetHeading(float heading) { m_targetHeading = heading; }
    bool IsRetreating() const { return m_retreating; }
    // Set when the unit may no longer stay where it stands (its province changed hands).
    bool MustLeave() const { return m_mustLeave; }
    void SetMustLeave(bool mustLeave) { m_mustLeave = mustLeave; }
    // Set when the owner's technology brought a new look, for the map to refresh the unit's sprite.
    void RequestModelRefresh() { m_spriteChanged = true; }
    bool IsSpriteChanged() const { return m_spriteChanged; }
    void ClearSpriteChanged() { m_spriteChanged = false; }
    // A change of the retreat flag changes the look of the unit's shield.
    void SetRetreating(bool retreating);
    // The province ids still to walk; moving while it is not empty.
    CList<int32_t>& GetPath() { return m_path; }
    bool IsMoving() const { return !m_path.IsEmpty(); }
    // A new path; a unit that starts or stops moving with it moves its shield to its new group.
    void SetPath(const std::vector<int32_t>& path);
    // The battle the unit fights in, held weakly: in combat while that battle lives. Joining or
    // leaving a battle moves the unit's shield to its new group.
    void SetCombat(const std::shared_ptr<CCombat>& combat);
    void ClearCombat() { SetCombat(nullptr); }
    std::shared_ptr<CCombat> GetCombat() const { return m_combat.lock(); }
    bool IsInCombat() const { return !m_combat.expired(); }
    // Whether the unit blockades the province: it neither fights nor retreats, its owner is at war
    // with the province's controller and its owner's technology allows blockades.
    bool CanBlockade(const CProvince& province) const;
    void SetName(const std::string& name) { m_name = name; }
    // The game screen through which the unit posts commands: its owner's.
    void SetIdler(CZAMIdler* idler) { m_idler = idler; }
    CZAMIdler* GetIdler() const { return m_idler; }

    // Appends the sub-unit, which takes the unit's owner and the unit.
    void AddSubUnit(std::unique_ptr<CSubUnit> subUnit);
    int32_t GetSubUnitCount() const { return static_cast<int32_t>(m_subUnits.size()); }
    const CSubUnitList& GetSubUnits() const { return m_subUnits; }
    // Takes out and destroys the mercenary sub-units; the number taken.
    int32_t RemoveMercenaries();
    // Takes out and destroys every sub-unit that is not alive: a navy's always, an army's only
    // without the flag (a battle keeps its emptied regiments). Both sides of the unit's battle forget
    // each one first.
    void RemoveDeadSubUnits(bool keepRegiments);

    // --- Sums over the sub-units (0 for none) ---
    // The sub-units' strengths by category (a sub-unit without a type, or of a category beyond them,
    // counts nowhere), each sub-unit once. Kept, with the sums below, GetTotalStrength and the facts of
    // the morale that RecoverMorale asks, from the time they are asked until a sub-unit joins or
    // leaves the unit or tells it of a change of its strength, morale, type or mercenary flag
    // (NoteSubUnitChanged): a country's sums over its units, and the month's attrition over the armies
    // of a province, read one record per unit.
    static constexpr size_t StrengthCategories = 7;
    const std::array<CFixedPoint, StrengthCategories>& GetStrengthsByCategory() const {
        return m_strengthsKept ? m_strengths : WorkOutStrengths();
    }
    // The same over the mercenary sub-units alone, kept with those.
    const std::array<CFixedPoint, StrengthCategories>& GetMercenaryStrengthsByCategory() const {
        if (!m_strengthsKept) WorkOutStrengths();
        return m_mercenaryStrengths;
    }
    void NoteSubUnitChanged() { m_strengthsKept = false; }
    // The kept sums and their flag, which may lie on two lines.
    [[gnu::always_inline]] void PrefetchStrengths() const {
        __builtin_prefetch(&m_strengths);
        __builtin_prefetch(&m_strengthsKept);
    }
    // The sum of the strengths of all sub-units, those without a type too, held to the value's range.
    CFixedPoint GetTotalStrength() const {
        if (!m_strengthsKept) WorkOutStrengths();
        return m_totalStrength;
    }
    CFixedPoint GetStrengthOfCategory(int32_t category) const;
    int32_t CountSubUnitsOfCategory(int32_t category) const;
    CFixedPoint GetAverageMorale() const;
    // The share of mercenary sub-units.
    CFixedPoint GetMercenaryShare() const;
    // What an army's regiments lack of full strength: the sum of 1.000 - strength, a regiment above
    // full adding nothing; 0 for a fleet. The second leaves mercenary regiments out. Both kept with
    // the sums above.
    CFixedPoint GetMissingStrength() const;
    CFixedPoint GetMissingNonMercenaryStrength() const;
    // The average "sail_speed" of the sub-units' types.
    CFixedPoint GetAverageSailSpeed() const;
    // Applies every (matching) sub-unit's pending losses; the men lost.
    int32_t ApplyPendingLosses();
    int32_t ApplyPendingLossesOfCategory(int32_t category);
    // The sum of the sub-units' combat values with the two flags.
    CFixedPoint GetCombatValue(bool moraleCurve, bool nineTenths) const;
    // The name of the ship type with the most cannons ("cog" when none has any; the earlier of equals).
    std::string GetDominantShipType() const;

    // --- Fitness and hostility ---
    // Retreating, in combat or holding a sub-unit.
    bool IsFitToMove() const;
    // Whether combat may set the other unit against this one: different units of different owners,
    // neither made to leave nor retreating, not in two different live battles, both of one kind,
    // neither out of its element, and this one's owner at war with the other's.
    bool IsValidOpponent(const CUnit& other) const;

    // --- Reorganisation: taking sub-units out ---
    // Takes the sub-unit out (its unit link cleared) and hands it back; none when the unit does not
    // hold it.
    std::unique_ptr<CSubUnit> RemoveSubUnit(const CSubUnit& subUnit);

    int32_t GetSelectableType() const override { return IsArmy() ? SELECTABLE_ARMY : SELECTABLE_NAVY; }
    bool CanSelect() const override { return true; }
    void GetTooltipText(CTooltipText& tooltip) const override { tooltip.text = m_name; }
    void OnSelected(CSelection&) override {}
    void OnDeselected() override {}
    // The player's order to go to the province (right-click with the unit selected): the unit's own
    // province cancels the march (unless appending to one), a province it may go to is ordered with
    // "army_move" or "navy_move" for the player's own unit, any other plays "illegal_moveorder" for
    // it. Nothing without a map interface or sub-units, or while retreating. True when posted.
    bool OnTargetProvince(CProvince& province, bool append) override;
    std::string GetName() const override { return m_name; }

    // --- Orders and leaders (unitorders.cpp) ---
    void SetMapInterface(CUnitMapInterface* mapInterface) { m_mapInterface = mapInterface; }
    CUnitMapInterface* GetMapInterface() const { return m_mapInterface; }
    // Whether a move order to the province may be given: the unit may enter it, an army aboard a
    // fleet lands only beside its sea zone, and a unit in combat goes only where its owner has been.
    bool CanMoveTo(const CProvince& province) const;
    // The province of an id: one of the map's provinces other than the null province 0; none else.
    static CProvince* FindMapProvince(int32_t id);
    // The first province of the path; none when not moving.
    CProvince* GetNextProvince() const;
    // The last province of the path; none when not moving.
    CProvince* GetDestination() const;
    // Where the unit stands on the map: its location's unit position (a fleet in port: the port
    // position); (0, 0) without a location.
    Point GetMapPosition() const;
    // The share of the way to the next province walked, in thousandths.
    int32_t GetMovementProgress() const { return m_movementProgress; }
    void SetMovementProgress(int32_t progress) { m_movementProgress = progress; }
    // The only way orders change a path: a besieger leaves its siege (the manager removes a siege
    // left without besiegers), a fighter retreats from its battle; with replace the progress restarts and the old path goes; the provinces are appended
    // and the march is logged while random calls are.
    void AddMovement(const CList<int32_t>& path, bool replace);
    // Progress 0 and no path; standing in a province of an enemy, neither retreating nor fighting, it
    // may start a siege there.
    void StopMovement();
    // The siege the unit besieges in, held weakly like its battle.
    void SetSiege(const std::shared_ptr<CSiegeCombat>& siege);
    void ClearSiege() { SetSiege(nullptr); }
    std::shared_ptr<CSiegeCombat> GetSiege() const;
    bool IsInSiege() const { return !m_siege.expired(); }
    // The leader (the null leader when none).
    CLeader& GetLeader() const;
    bool HasLeader() const;
    // The previous leader is let go; a real new one leaves the unit it led (which gets the null
    // leader) and leads this one.
    void SetLeader(CLeader& leader);
    // An army takes land leaders, a navy naval ones, and neither one that leads another unit.
    bool CanTakeLeader(const CLeader& leader) const;
    // The leader is gone (destroyed): the unit is left without one.
    void ForgetLeader(const CLeader& leader);

    // --- Movement and the unit's daily and monthly steps (unitmovement.cpp) ---
    // The day's movement progress: an army's by its slowest arm (a category counts while its strength
    // is above 0), 5% more per manoeuvre pip of a real leader; a fleet's by its ships, whatever its
    // leader. From the military defines 6 to 12.
    CFixedPoint GetSpeed() const;
    // The cost of entering the first province of the path (the path is not empty): the cached path's
    // crossing cost to that neighbour (0 when the cache has none), three times that into land its
    // owner has not discovered; 1.000 when it is no neighbour.
    CFixedPoint GetNextStepCost() const;
    // The summed crossing costs of the unit's path from one province to the other, in whole units,
    // undiscovered land not tripled; 0 without a path.
    int32_t GetTravelCost(CProvince& from, CProvince& to) const;
    // One day of movement: the progress grows by the speed and, once above the step's cost, the unit
    // enters the next province (boarding, landing, discovering, raising natives, arriving).
    void ProgressMovement();
    // The daily step (the owner's daily update, for each unit in list order) and the monthly step
    // (attrition, reinforcement, morale, months at sea).
    void DailyUpdate();
    void MonthlyUpdate();
    // Ask the memory for what the daily step reads first, in two steps ahead of the unit's day: the
    // unit's own fields, then (a step later, once they have come) what they point to. They change
    // nothing.
    void PrefetchDay() const;
    void PrefetchDayTargets() const;
    // The display words of the march: the share of the current step walked (0..100) and the move
    // arrow's progress over it.
    int32_t GetProgressPercent() const { return m_progressPercent; }
    int32_t GetArrowProgress() const { return m_arrowProgress; }

    // --- Upkeep, retreat and occupation (unitupkeep.cpp) ---
    // The manpower an army's reinforcement draws (out, also returned): each regiment takes the smaller
    // of the rate and what it lacks, a regular one no more than the owner's manpower; with apply the
    // regiments are refilled and the manpower drawn. A fleet in a port is repaired at the naval rate
    // (out 0, the flag not looked at).
    CFixedPoint Reinforce(CFixedPoint& out, bool apply);
    // Reinforce without applying, for an army; 0 for a fleet.
    CFixedPoint GetReinforcement() const;
    // One step of morale recovery for every sub-unit: regiments towards the land morale (mercenaries
    // towards the technology's plus the "land_maintenance" modifier's), ships towards the naval one.
    void RecoverMorale();
    // The attrition value in percent (fixed point): an army's from the troops against the supply
    // limit, a fleet's from its months at sea and the open sea (none for the computer's, in port or in
    // home waters).
    void GetAttritionPercent(CFixedPoint& out) const;
    // The neighbour to fall back to after a lost battle, the best scored; none ("REB", "NAT" and "PIR"
    // never retreat).
    CProvince* FindRetreatProvince() const;
    // The score of falling back over the adjacency (0: not there): a sea zone 3.000; land by who holds
    // it, 1.000 / the enemy sub-units there (at least 0.050) while enemies stand in it; 0 behind a
    // stronger hostile garrison.
    CFixedPoint GetRetreatScore(const SAdjacency& adjacency) const;
    // Standing still and not retreating, with a total strength above 0.001.
    bool CanSiege() const;
    // An army on land (not aboard) in an unlooted province of another owner at war with its own.
    bool CanLoot() const;
    // The province's base tax booked as tax income, the province stamped looted today, and its text
    // shown above it when the unit is the local player's.
    void LootProvince();
    // Whether the unit stands on ground or beside ground that is not hostile to its owner.
    bool HasNonHostileGround() const;
    // For planning: the owner has access to the province owner's country, or is at war with it and
    // may enter the province.
    bool IsAccessible(const CProvince& province) const;

    // --- The computer player's view of the unit (read and written by it alone, never saved) ---
    // The agent that owns the unit; none.
    CAIAgent* GetAIAgent() const { return m_aiAgent; }
    void SetAIAgent(CAIAgent* agent) { m_aiAgent = agent; }
    // The agents that claimed the unit, the newest first; they fill and empty it themselves.
    CList<CAIAgent*>& GetClaimants() { return m_claimants; }
    // The planning copy of the sub-unit list, filled before a think and emptied after it; the
    // computer player moves sub-units between copies while it plans. A sub-unit's own unit never
    // changes with the copy.
    void SnapshotSubUnits();
    void ClearSubUnitSnapshot() { m_planned.RemoveAll(); }
    // The same, with the copy's nodes taken from and handed back to a spare list: a copy filled and
    // emptied every day keeps its nodes instead of allocating and freeing them.
    void SnapshotSubUnits(CList<CSubUnit*>& spare);
    void ClearSubUnitSnapshot(CList<CSubUnit*>& spare) { m_planned.MoveAllTo(spare); }
    void AddPlannedSubUnit(CSubUnit& subUnit) { m_planned.AddTail(&subUnit); }
    void RemovePlannedSubUnit(CSubUnit& subUnit) { m_planned.Remove(m_planned.FindNode(&subUnit)); }
    const CList<CSubUnit*>& GetPlannedSubUnits() const { return m_planned; }
    // The planned sub-unit most in need: 50 x (max morale - morale) / max morale + 100 x (1 - strength),
    // the earlier of equals; none for an empty copy.
    CSubUnit* GetMostDepletedPlannedSubUnit() const;

    // --- Attrition (attrition.cpp) ---
    // One application: one synchronised draw (caller 29) always; then, unless in battle or a
    // pirate's, regiments lose the attrition share, ships are hit by their roll and may sink.
    void ApplyAttrition();
    // The terms of the attrition value as a tooltip (the output emptied first).
    void GetAttritionTooltip(std::string& out) const;

protected:
    CUnit() = default;
    // What the destruction of an army or navy does first, while the unit is whole: a log line when
    // random calls are logged, the sub-units deleted, the leader let go, the province left.
    void Destroy();

private:
    // Tells the province the unit stands in that its shield may have to change.
    void UpdateShield() const;
    // The sides of the unit's battle forget the sub-unit, which leaves the unit.
    void LeaveCombatRows(const CSubUnit& subUnit) const;
    // The unit leaves its battle and its siege without a word (it is being destroyed).
    void LeaveCombats();

    // Applies the pending losses of the sub-units the test accepts; the men lost.
    template <class Matches>
    int32_t ApplyPendingLossesIf(Matches matches);

    std::string m_name;
    CCountryTag m_owner;
    CProvince* m_location = nullptr;
    int32_t m_locationId = 0;  // the location's id, to tell it from a province of another map
    CProvince* m_previous = nullptr;
    int32_t m_arrowState = 0;
    float m_heading = 0.0f;
    float m_targetHeading = 0.0f;
    bool m_retreating = false;
    bool m_mustLeave = false;
    bool m_spriteChanged = false;
    CList<int32_t> m_path;
    std::weak_ptr<CCombat> m_combat;
    std::weak_ptr<CSiegeCombat> m_siege;
    CSubUnitList m_subUnits;
    // What GetStrengthsByCategory, GetMercenaryStrengthsByCategory, GetTotalStrength and the missing
    // strengths give while m_strengthsKept (not saved: worked out again when asked).
    const std::array<CFixedPoint, StrengthCategories>& WorkOutStrengths() const;
    mutable bool m_strengthsKept = false;
    mutable CFixedPoint m_totalStrength;
    mutable CFixedPoint m_missingStrength;
    mutable CFixedPoint m_missingNonMercenaryStrength;
    mutable std::array<CFixedPoint, StrengthCategories> m_strengths{};
    mutable std::array<CFixedPoint, StrengthCategories> m_mercenaryStrengths{};
    // The morale of the regular sub-units (0) and of the mercenaries (1), kept with the sums: whether
    // the group has none, all the same (m_groupMorale) or several.
    enum class EMoraleSpread : uint8_t { None, Same, Several };
    mutable std::array<EMoraleSpread, 2> m_moraleSpread{};
    mutable std::array<CFixedPoint, 2> m_groupMorale{};
    // Whether every regular sub-unit's morale is `regular` and every mercenary's `hired`, from the
    // kept facts.
    bool HasMoraleOf(CFixedPoint regular, CFixedPoint hired) const;
    CZAMIdler* m_idler = nullptr;
    CUnitMapInterface* m_mapInterface = nullptr;
    CLeader* m_leader = nullptr;
    int32_t m_movementProgress = 0;
    int32_t m_progressPercent = 0;
    int32_t m_arrowProgress = 0;
    CAIAgent* m_aiAgent = nullptr;
    CList<CAIAgent*> m_claimants;
    CList<CSubUnit*> m_planned;
};

class CArmy final : public CUnit {
public:
    // Leaves its transport's carried armies.
    ~CArmy() override;
    bool IsArmy() const override { return true; }
    bool IsNavy() const override { return false; }
    CArmy* AsArmy() override { return this; }
    bool CanEnter(const CProvince& province) const override;
    // The fleet that carries it; none on land. Only CNavy::LoadArmy and CNavy::UnloadArmy set it.
    CNavy* GetTransport() const { return m_transport; }
    void SetTransport(CNavy* navy) { m_transport = navy; }
    bool IsTransported() const { return m_transport != nullptr; }
    // The computer player's plans for the army: the province ids it aims at and gathers in (0: none),
    // and whether it is to invade by sea.
    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t provinceId) { m_target = provinceId; }
    int32_t GetStagingProvince() const { return m_stagingProvince; }
    void SetStagingProvince(int32_t provinceId) { m_stagingProvince = provinceId; }
    bool IsInvasion() const { return m_invasion; }
    void SetInvasion(bool invasion) { m_invasion = invasion; }
    // Where the computer player ships the army and what the trip is worth (0: no trip); not saved.
    int32_t GetTransportDestination() const { return m_transportDestination; }
    float GetTransportValue() const { return m_transportValue; }
    void SetTransport(int32_t provinceId, float value) {
        m_transportDestination = provinceId;
        m_transportValue = value;
    }
    // What one monthly reinforcement gives each regiment: the land maintenance x military define 28,
    // doubled in the owner's own province, raised by "reinforce_speed".
    CFixedPoint GetReinforceRate() const;

    // The unit's keys, then "invasion" (when set), "target" and "staging_province".
    void WriteContents(CWriter& writer) const override;
    // "target" and "staging_province" a province of the map (any other id reads as none); "invasion".
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    int32_t m_stagingProvince = 0;
    int32_t m_target = 0;
    bool m_invasion = false;
    CNavy* m_transport = nullptr;
    int32_t m_transportDestination = 0;
    float m_transportValue = 0.0f;
};

class CNavy final : public CUnit {
public:
    // The armies it carries are set ashore (their transport cleared).
    ~CNavy() override;
    bool IsArmy() const override { return false; }
    bool IsNavy() const override { return true; }
    CNavy* AsNavy() override { return this; }
    bool CanEnter(const CProvince& province) const override;
    // The armies on board, in the order they embarked.
    CList<CArmy*>& GetCarriedArmies() { return m_carried; }
    const CList<CArmy*>& GetCarriedArmies() const { return m_carried; }
    bool IsCarryingArmies() const;
    // Takes the army on board at the end of the list (from any other fleet first); and sets it ashore.
    // Neither changes a province's list.
    void LoadArmy(CArmy& army);
    void UnloadArmy(CArmy& army);
    // The regiments of the armies on board.
    int32_t CountCarriedSubUnits() const;
    // One regiment per transport ship.
    int32_t GetTransportCapacity() const;
    // The army's owner is the fleet's, the fleet is not in combat, and its regiments fit beside those
    // on board.
    bool CanCarry(const CArmy& army) const;
    // While the armies on board hold more regiments than the fleet has room for: the first army with
    // regiments loses its first one; an army left empty is queued for deletion.
    void DropExcessCargo();
    // Months at sea in a row (naval attrition).
    int32_t GetMonthsAtSea() const { return m_monthsAtSea; }
    void SetMonthsAtSea(int32_t months) { m_monthsAtSea = months; }

    // The unit's keys, then one "army" block per army on board, then "at_sea".
    void WriteContents(CWriter& writer) const override;
    // "army": an army of the fleet's owner, read from the block, taken on board and handed to the
    // owner, which owns it (the armies on board follow their fleet in the owner's list); "at_sea" (held within
    // 0..1200, logged when outside); a "regiment" is skipped and logged.
    void HandleToken(CReader& reader, int32_t kind) override;
    // A fleet read without a province drops with the armies it took on board: the owner deletes them.
    void DropCarriedArmies();

private:
    CList<CArmy*> m_carried;
    int32_t m_monthsAtSea = 0;
};

// Each unit of the list that the walk started with, in order, through `step` (the units a step adds
// are not reached): each fetched two units ahead, what it points to one ahead (PrefetchDay,
// PrefetchDayTargets), as the countries' daily and monthly walks over their units ask.
template <class Step>
void ForEachUnitFetchedAhead(const std::vector<std::unique_ptr<CUnit>>& units, Step&& step) {
    const size_t count = units.size();
    if (count > 0) units[0]->PrefetchDayTargets();
    if (count > 1) units[1]->PrefetchDay();
    for (size_t i = 0; i < count && i < units.size(); ++i) {
        if (i + 2 < units.size()) units[i + 2]->PrefetchDay();
        if (i + 1 < units.size()) units[i + 1]->PrefetchDayTargets();
        step(*units[i]);
    }
}
