// Units on the map: armies and navies. A unit belongs to a country, stands in a province, may be on
// its way along a path of province ids, and is made of sub-units (regiments or ships). It is also a
// selectable map object of kind army or navy.
//
// Units are reference objects: a new army or navy takes a fresh id (AssignNewId) of the kind 40 from
// the game's object-id counter that sub-units share. A country owns its units (CCountry::AddUnit); a
// province only lists those standing in it.
//
// Saved form (unitblock.cpp), written inside the owner's block under "army" or "navy": "id", "name",
// "leader" (an id block, only for a real leader), "movement_progress", "path" (the province ids still
// to walk), "location", "retreat" = yes when retreating, then one "regiment" or "ship" block per
// sub-unit in order; a navy adds one "army" block per army it carries (those are not written by the
// owner).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "map/selectable.h"
#include "military/subunit.h"

class CArmy;
class CCombat;
class CCommand;
class CInGameIdler;
class CLeader;
class CProvince;
class CSiegeCombat;
class CZAMGraphics;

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

class CUnit : public CSelectable, public CReferenceObject {
public:
    ~CUnit() override;

    // Registers under a fresh id of the game's object-id counter.
    bool AssignNewId() override;

    // --- The saved form (unitblock.cpp) ---
    void WriteContents(CWriter& writer) const override;
    // "location" enters a province of the map; "path" keeps the ids of provinces of the map; "leader"
    // takes the leader registered under the id (none: no leader); "movement_progress" is kept within
    // 0..1.000; "regiment" and "ship" blocks are added as sub-units (a ship in an army or a regiment in
    // a navy is logged and dropped).
    void HandleToken(CReader& reader, int32_t kind) override;
    // Registers under the id read (none read: a fresh id).
    void PostRead() override;

    virtual bool IsArmy() const = 0;
    virtual bool IsNavy() const = 0;
    // Whether the unit may enter the province: its owner's access, and land for an army, sea or a
    // port for a navy.
    virtual bool CanEnter(const CProvince& province) const;

    const CCountryTag& GetOwner() const { return m_owner; }
    // The unit and every sub-unit get the owner.
    void SetOwner(const CCountryTag& owner);
    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* location) { m_location = location; }
    // Leaves the province it stands in (its unit list) and enters the new one. The combat manager
    // hears of the arrival from the caller that raised or moved the unit, once it is complete.
    void MoveToProvince(CProvince& province);
    bool IsRetreating() const { return m_retreating; }
    // Set when the unit may no longer stay where it stands (its province changed hands).
    bool MustLeave() const { return m_mustLeave; }
    void SetMustLeave(bool mustLeave) { m_mustLeave = mustLeave; }
    // Set when the owner's technology brought a new look, for the map to refresh the unit's sprite.
    void MarkSpriteChanged() { m_spriteChanged = true; }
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
    // Whether the unit blockades the province: it neither moves nor retreats, its owner is at war with
    // the province's controller and its owner's technology allows blockades.
    bool CanBlockade(const CProvince& province) const;
    void SetName(const std::string& name) { m_name = name; }
    // The game screen through which the unit posts commands: its owner's.
    void SetIdler(CInGameIdler* idler) { m_idler = idler; }
    CInGameIdler* GetIdler() const { return m_idler; }

    // Appends the sub-unit, which takes the unit's owner and the unit.
    void AddSubUnit(std::unique_ptr<CSubUnit> subUnit);
    int32_t GetSubUnitCount() const { return static_cast<int32_t>(m_subUnits.size()); }
    const std::vector<std::unique_ptr<CSubUnit>>& GetSubUnits() const { return m_subUnits; }
    // Takes out and destroys the mercenary sub-units; the number taken.
    int32_t RemoveMercenaries();
    // The sum of the sub-units' strengths.
    CFixedPoint GetTotalStrength() const;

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
    // The last province of the path; none when not moving.
    CProvince* GetDestination() const;
    // The share of the way to the next province walked, in thousandths.
    int32_t GetMovementProgress() const { return m_movementProgress; }
    void SetMovementProgress(int32_t progress) { m_movementProgress = progress; }
    // A new leg: a besieger leaves its siege, a fighter retreats from its battle; with clear the
    // progress restarts and the old path goes; the provinces are appended.
    void SetPath(const CList<int32_t>& path, bool clear);
    // Progress 0 and no path; standing in a province of an enemy it may start a siege there.
    void StopMovement();
    // The siege of the unit's province when the unit is among its besiegers; none otherwise.
    std::shared_ptr<CSiegeCombat> GetSiege() const;
    bool IsInSiege() const { return GetSiege() != nullptr; }
    // The leader (the null leader when none).
    CLeader& GetLeader() const;
    bool HasLeader() const;
    // The previous leader is let go; a real new one leaves the unit it led (which gets the null
    // leader) and leads this one.
    void SetLeader(CLeader& leader);
    // The leader is gone (destroyed): the unit is left without one.
    void ForgetLeader(const CLeader& leader);

protected:
    CUnit() = default;

private:
    // Tells the province the unit stands in that its shield may have to change.
    void UpdateShield() const;

    std::string m_name;
    CCountryTag m_owner;
    CProvince* m_location = nullptr;
    bool m_retreating = false;
    bool m_mustLeave = false;
    bool m_spriteChanged = false;
    CList<int32_t> m_path;
    std::weak_ptr<CCombat> m_combat;
    std::vector<std::unique_ptr<CSubUnit>> m_subUnits;
    CInGameIdler* m_idler = nullptr;
    CUnitMapInterface* m_mapInterface = nullptr;
    CLeader* m_leader = nullptr;
    int32_t m_movementProgress = 0;
};

class CNavy;

class CArmy final : public CUnit {
public:
    // Leaves its transport's carried armies.
    ~CArmy() override;
    bool IsArmy() const override { return true; }
    bool IsNavy() const override { return false; }
    // The fleet that carries it; none on land. Only CNavy::Embark and CNavy::Disembark set it.
    CNavy* GetTransport() const { return m_transport; }
    void SetTransport(CNavy* navy) { m_transport = navy; }

private:
    CNavy* m_transport = nullptr;
};

class CNavy final : public CUnit {
public:
    // The armies it carries are set ashore (their transport cleared).
    ~CNavy() override;
    bool IsArmy() const override { return false; }
    bool IsNavy() const override { return true; }
    // The armies on board, in the order they embarked.
    CList<CArmy*>& GetCarriedArmies() { return m_carried; }
    const CList<CArmy*>& GetCarriedArmies() const { return m_carried; }
    // Takes the army on board at the end of the list (from any other fleet first); and sets it ashore.
    void Embark(CArmy& army);
    void Disembark(CArmy& army);

    // The unit's keys, then one "army" block per army on board.
    void WriteContents(CWriter& writer) const override;
    // "army": an army of the fleet's owner, read from the block, taken on board and handed to the
    // owner, which owns it (the armies on board follow their fleet in the owner's list).
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    CList<CArmy*> m_carried;
};
