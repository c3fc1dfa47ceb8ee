// The siege (CSiegeCombat, kind 3): the armies besieging a fortified province (a land side whose rows
// stay empty) against its garrison (CFortressCombatant). Each day it either rolls for progress (food
// and water shortage, breach, desertion, surrender) or, while an assault is ordered, fights the
// garrison; a won siege hands the province's control to the first besieging country.
//
// Saved form, after the common keys of a combat: "morale", "breach", "total", "result" (the progress)
// and "assault" = yes while assaulting. The status text and the starting controller are not saved: a
// siege read back takes the province's controller. The besieged that "SIEGEOVER" tells is who holds
// the province when it falls, so that a holder changed during the siege (an effect, a peace) is told
// alike in a game loaded since.
#pragma once

#include <string>

#include "military/landcombat.h"

class CSiegeCombat final : public CCombat {
public:
    // The progress that a roll leaves at most, and that effects keep it within.
    static constexpr int32_t MaxRollProgress = 8;
    static constexpr int32_t MaxProgress = 14;
    // A garrison below this many men surrenders on the next roll day.
    static constexpr int32_t SurrenderGarrison = 100;

    CSiegeCombat() { CSiegeCombat::CreateCombatants(); }
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // The common links, then the starting controller: the province's controller.
    void PostRead() override;
    void CreateCombatants() override;
    int32_t GetTypeKeyword() const override;
    int32_t GetKind() const override { return COMBAT_SIEGE; }
    // Registers the siege, posts its start message and records the province's controller.
    void Start() override;
    // One siege day: the days so far; waits while a battle runs in the province; lets go of besiegers
    // that can no longer besiege; dissolves (true) when none is left or the first is no longer at war
    // with the controller; else a roll day or an assault day, and true when the siege is won.
    bool DailyStep(CZAMIdler* idler) override;
    // The common location, then the garrison's morale: the controller's land morale.
    void SetLocation(CProvince& province) override;
    // An army the fortress is hostile to, neither besieging already nor moving, joins the besiegers (a
    // fleet in the port does not).
    bool TryJoin(CUnit& unit) override;

    // The besieging side, then the units defending the province (none: the garrison).
    CUnitList& GetBesiegers() { return GetAttackers(); }
    // The owner of the first besieger; the null tag while there is none.
    CCountryTag GetFirstBesieger() const;
    bool IsAssaulting() const { return m_assault; }
    // Stores the flag and restarts the day counter (new dice on the first assault day).
    void SetAssault(bool assault);
    bool IsBreached() const { return m_breach > 0; }
    int32_t GetBreach() const { return m_breach; }
    // The bonus that the daily siege roll adds, 0..MaxProgress.
    int32_t GetProgress() const { return m_progress; }
    // Adds the delta to the progress, kept within 0..MaxProgress.
    void AddProgress(int32_t delta);
    CFixedPoint GetMorale() const { return m_morale; }
    int32_t GetTotal() const { return m_total; }
    // The province's garrison in whole men.
    int32_t GetGarrisonCount() const;
    // The localised text of the last roll day's outcome; empty before the first.
    const std::string& GetStatusText() const { return m_statusText; }
    // The province's controller when the siege began, or when it was read.
    const CCountryTag& GetStartingController() const { return m_startingController; }
    // The besiegers' infantry blow against the garrison's: infantry strength x define 2 x their
    // "infantry_shock" x their average morale (0 below 0.200), over the garrison in regiments x the
    // controller's "infantry_shock" x define 1 x the siege's morale; -0.001 without a garrison.
    CFixedPoint GetAssaultOdds() const;
    // The roll's value before the die: the leaders' siege skills, the artillery bonus (guns per fort
    // level above 0, 2.000, 4.000), minus the fort level, minus 1 for a free port, plus the progress.
    int32_t GetRollValue() const;

private:
    // The roll day; true when the garrison surrenders. Sets the day's text when the besiegers roll
    // (left empty when they are too weak to).
    bool RollDay(std::string& dayText);
    // The assault day; true when the fortress is taken.
    bool AssaultDay();
    // The first besieging country takes the province; "SIEGEOVER" to the players concerned.
    void Win(bool byAssault);
    // To the besieging player and to the holder that lost the province.
    void PostSiegeOver(bool byAssault, const CCountryTag& holder) const;

    int32_t m_breach = 0;
    int32_t m_progress = 0;
    CFixedPoint m_morale;
    bool m_assault = false;
    std::string m_statusText;
    CCountryTag m_startingController;
    int32_t m_total = 0;
};
