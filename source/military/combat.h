// What every fight shares: the combat (CCombat) in one province between an attacking and a defending
// side (CCombatant), its day counter, shock or fire phase and terrain, the sides' units, countries,
// dice, daily roll lines (SRollModifier) and loss books, the daily step of land and naval battles and
// the casualty table (GetCasualtyFactor), combat names and messages. Land sides and land battles are in
// landcombat.h, the siege in siegecombat.h, naval sides and battles in navalcombat.h; the manager that
// makes, steps, saves and ends combats in combatmanager.h.
//
// The manager's list holds the only owning pointer of a combat; units, sides and provinces hold it
// weakly, so a combat that the manager drops is gone for all of them. Every unit deletion takes the
// unit out of its combat first, and a unit or regiment destroyed any other way leaves the sides as it
// goes (CUnit), so no side holds a unit or regiment that is gone.
//
// Every random decision draws from the synchronised generator: the terrain point, then the dice,
// attacker first.
//
// Saved form of a combat, after its kind's keyword in the manager's block: "location" (province id),
// "phase", "day", "attacker" = { side }, "defender" = { side }, "terrain" (name, when set). A side:
// "dice", one "unit" = { id } per unit (one standing outside the province is let go on reading),
// "losses", then each category's start count above 0 under "cavalry", "galley", "light_ship",
// "big_ship", "artillery", "infantry", "transport" (whole numbers survive; a category not saved reads
// as 0, whatever the side's units hold now); land sides add their rows (landcombat.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "military/unitlist.h"
#include "persist/persistent.h"

class CCombat;
class CZAMIdler;
class CLeader;
class CProvince;
class CSubUnit;
class CTerrain;
class CUnit;

// The kinds of combat.
constexpr int32_t COMBAT_NONE = 0;
constexpr int32_t COMBAT_LAND = 1;
constexpr int32_t COMBAT_NAVAL = 2;
constexpr int32_t COMBAT_SIEGE = 3;
// Shock and fire phases.
constexpr int32_t PHASE_FIRE = 0;
constexpr int32_t PHASE_SHOCK = 1;
// Sub-unit categories counted by the sides.
constexpr int32_t CombatCategoryCount = 7;

// One line of a side's roll breakdown: "dice", "fire", "shock", "terrain" or "crossing" and its whole
// value on the dice's scale.
struct SRollModifier {
    std::string text;
    int32_t value = 0;
    bool operator==(const SRollModifier&) const = default;
};

// The casualty factor of a result: index result + 2 held within 0..14 of 0.010, 0.020, 0.030, 0.050,
// 0.050, 0.100, 0.150 ... 0.500, 0.600.
CFixedPoint GetCasualtyFactor(int32_t result);

// The combat code's arithmetic: a 64-bit value held within 32 bits, and a x b in fixed point,
// truncated and held so.
int32_t SaturatedInt(int64_t value);
CFixedPoint TruncatedProduct(CFixedPoint a, CFixedPoint b);
// Whether the list names the country (by tag index).
bool ListsCountry(const std::vector<CCountryTag>& tags, const CCountryTag& tag);

// The countries' names in order, ", " between them and " " AND " " before the last: "A, B AND C";
// empty for none.
std::string JoinCountryNames(const std::vector<CCountryTag>& tags);
// The localised, formatted text of a key of the combat views.
std::string GetCombatText(std::string_view key);

class CCombatant : public CPersistent {
public:
    explicit CCombatant(bool attacker) : m_attacker(attacker) {}
    ~CCombatant() override = default;

    void WriteContents(CWriter& writer) const override;
    // "unit" takes a unit of the game not yet on either side of the combat nor in another combat of
    // its kind (a battle or a siege; anything else is skipped like an unresolved id); "dice" is held within 0..9; "losses" and the category keys.
    void HandleToken(CReader& reader, int32_t kind) override;

    virtual bool IsNaval() const { return false; }
    // Joins the unit: its sub-units lose their targets, its owner joins the countries once.
    virtual void AddUnit(CUnit& unit);
    // Takes the unit out (when listed) and rebuilds the countries from the units left.
    virtual void RemoveUnit(CUnit& unit, bool keepPose);
    // The regiment is gone from its unit: land sides forget it in their rows and reserves.
    virtual void RemoveSubUnit(const CSubUnit&) {}
    // Books the day's blows on the enemy's sub-units as pending losses; none here.
    virtual void ApplyDamage(CCombatant&, int32_t) {}
    // Destroyed, under 0.010 of strength, or average morale under 0.250.
    virtual bool IsBeaten() const;
    // Whether every unit of the side takes the unit as an opponent; false for none or no units.
    virtual bool IsHostileTo(const CUnit* unit) const;

    bool IsAttacker() const { return m_attacker; }
    // The combat that owns the side; none while no shared pointer holds it.
    void SetCombat(CCombat* combat) { m_combat = combat; }
    std::shared_ptr<CCombat> GetCombat() const;
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    // The units not marked removed.
    int32_t CountUnits() const;
    bool HasUnit(const CUnit& unit) const;
    // The owners of the units, each once, in the order their first units joined. A unit that passed to
    // another country meanwhile (a change of tag, rebels handed over) counts for its owner now, as a
    // side read from a save counts it.
    const std::vector<CCountryTag>& GetCountries() const;
    int32_t GetDice() const { return m_dice; }
    void SetDice(int32_t dice) { m_dice = dice; }
    // The dice from one synchronised draw, 0..9.
    void RollDice();
    // The leader of the first unit that has a real one; none.
    CLeader* GetLeader() const;
    CFixedPoint GetStartCount(int32_t category) const;
    CFixedPoint GetLosses(int32_t category) const;
    CFixedPoint GetLossesTotal() const { return m_lossesTotal; }
    bool IsDestroyed() const { return m_destroyed; }

    // The day's roll lines against the enemy in the phase, and their sum without the dice.
    void BuildDailyModifiers(int32_t phase, const CCombatant& enemy);
    const std::vector<SRollModifier>& GetRollBreakdown() const { return m_rollBreakdown; }
    int32_t GetModifierTotal() const;
    // Applies the sub-units' pending losses by category into the books; the day's loss in men (land)
    // or 0 (naval, whose books count sunk ships).
    CFixedPoint CollectDailyLosses();
    // Wiped out: every sub-unit's men or ships count as lost; natives' sub-units are emptied.
    void MarkDestroyed();
    // Deletes every unit through the game state.
    void DeleteUnits();
    // Every unit falls back to its retreat province (the authority machine posts the march; every
    // machine sets the retreat flag after it) or, without one, is deleted; the side is left empty.
    void Retreat();
    // Every unit lets go of this combat and returns to its idle pose; the side is left empty.
    void ReleaseUnits();
    // The army or navy tradition (kind 2: navy) and the prestige of every country of the side.
    void AddTradition(CFixedPoint amount, int32_t kind);
    void AddPrestige(CFixedPoint amount, int32_t kind);
    // Adds men lost outside the daily books (a siege's assault) to the losses total.
    void AddLoss(CFixedPoint men);
    // The day's loss as a floating "CombatLoss" text over the province, "-" and the whole men, moved
    // 0.8 toward the origin for the attacker and away from it for the defender; nothing below one man.
    void ShowLossText(const CProvince& province, CFixedPoint loss) const;

protected:
    // The combat's kind; none while it is gone.
    int32_t CombatKind() const;
    // The unit of the reference read, when it is a unit that may join this side now.
    CUnit* ReadJoiningUnit(CReader& reader) const;
    // Joins a unit read from a saved side; the start counts stay those the save holds.
    void JoinReadUnit(CUnit& unit);
    void RebuildCountries() const;
    void CountStart(const CSubUnit& subUnit);

    std::vector<SRollModifier> m_rollBreakdown;
    bool m_attacker;
    // The owner, reached through its own weak reference to itself.
    CCombat* m_combat = nullptr;
    CUnitList m_units;
    int32_t m_dice = 0;
    // Made from the units' owners, and made again when one of them changed (GetCountries).
    mutable std::vector<CCountryTag> m_countries;
    std::array<CFixedPoint, CombatCategoryCount> m_startCounts{};
    CFixedPoint m_lossesTotal;
    std::array<CFixedPoint, CombatCategoryCount> m_losses{};
    bool m_destroyed = false;
};

class CCombat : public CPersistent, public std::enable_shared_from_this<CCombat> {
public:
    CCombat() = default;
    ~CCombat() override;
    CCombat(const CCombat&) = delete;
    CCombat& operator=(const CCombat&) = delete;

    void WriteContents(CWriter& writer) const override;
    // "location" a province of the map, "terrain" a terrain of the map by name, "day" held within
    // -1..5 and "phase" 0 or 1; "attacker" and "defender" into the sides (CreateCombatants first).
    void HandleToken(CReader& reader, int32_t kind) override;
    // Lets go of the units that stand outside the combat's province (logged), points the sides' units
    // at the combat and registers it in its province.
    void PostRead() override;

    virtual void CreateCombatants() = 0;
    virtual int32_t GetTypeKeyword() const = 0;
    virtual int32_t GetKind() const = 0;
    // Registers the combat in its province (deployment first, in the kinds that deploy), then posts the
    // start message.
    virtual void Start();
    // The sides let their units go and the province forgets the combat.
    virtual void Release();
    // One day of fighting; true when the combat is over.
    virtual bool DailyStep(CZAMIdler* idler);
    // The province and the terrain under a synchronised point of it: after 100 pairs of picks that
    // miss the province, its first pixel in row order; none without a map or a pixel.
    virtual void SetLocation(CProvince& province);
    // Sorts the unit onto the side that the other side is hostile to; false when it stays out.
    virtual bool TryJoin(CUnit& unit);

    void AddAttacker(CUnit& unit);
    void AddDefender(CUnit* unit);
    // The unit leaves (deleted or marching off): the last of a side ends the battle with a report.
    void RemoveUnit(CUnit& unit, bool keepPose);
    // Whether the sides' wars still justify the combat.
    bool IsStillValid() const;
    // Sets the war's last-event date of every pair of opposing countries at war.
    void MarkWarsActive() const;
    // Reports a land or naval battle once (winner 0 the attacker, 1 the defender): the war's record,
    // tradition and prestige, the winner's captured ships after a naval battle, and the local
    // player's "LANDBATTLEOVER" or "NAVALBATTLEOVER" (battlereport.cpp). A siege is only marked.
    void BuildBattleReport(int32_t winner);
    // "SIEGE_OF" or "BATTLE_OF", a blank and the province's name.
    std::string GetName() const;
    // "SHOCK_PHASE" or "FIRE_PHASE".
    std::string GetPhaseName() const;
    // The local player's message that the combat has started: "SIEGETHEM" or "SIEGEUS" for a siege,
    // "ATTACKTHEM"/"ATTACKUS" for a land battle and "NAVALATTACKTHEM"/"NAVALATTACKUS" for a naval one;
    // none when the player takes no part. A click selects the player's unit in it. Start posts it.
    void PostStartMessage() const;
    bool IsReported() const { return m_reported; }
    bool IsSiege() const { return GetKind() == COMBAT_SIEGE; }

    CCombatant* GetAttacker() const { return m_attacker.get(); }
    CCombatant* GetDefender() const { return m_defender.get(); }
    // The units of each side.
    CUnitList& GetAttackers() { return m_attacker->GetUnits(); }
    CUnitList& GetDefenders() { return m_defender->GetUnits(); }
    CProvince* GetLocation() const { return m_location; }
    const CTerrain* GetTerrain() const { return m_terrain; }
    void SetTerrain(const CTerrain* terrain) { m_terrain = terrain; }
    int32_t GetDay() const { return m_day; }
    void SetDay(int32_t day) { m_day = day; }
    int32_t GetPhase() const { return m_phase; }
    // The terrain's "defender" value; 0 without a terrain.
    int32_t GetTerrainDefence() const;

protected:
    void SetSides(std::unique_ptr<CCombatant> attacker, std::unique_ptr<CCombatant> defender);
    // Sets or clears the unit's reference to this combat (its siege in a siege).
    void PointUnitAtCombat(CUnit& unit, bool set);
    // Registers the combat in its province.
    void RegisterInProvince();
    // The side wiped out or beaten: report, then delete or retreat.
    bool EndWithLoser(CCombatant& loser, CCombatant& winner, int32_t report, bool wipedOut);
    // Whether the local player's country is on either side.
    bool HasLocalPlayer() const;

    std::unique_ptr<CCombatant> m_attacker;
    std::unique_ptr<CCombatant> m_defender;
    CProvince* m_location = nullptr;
    int32_t m_day = -1;
    int32_t m_phase = PHASE_SHOCK;
    const CTerrain* m_terrain = nullptr;
    bool m_reported = false;
};
