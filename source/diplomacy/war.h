// A war: its two sides (attackers and defenders, each led by its first member), its generated name, a
// succession war's claimant, the date of its last action, its own dated history and the battles that
// count for its score.
//
// Adding a participant points its status records toward every country of the other side (and theirs
// toward it) at the war and marks it as a war ally of its own side; removing one undoes that, except
// what another active war still holds. Each participant's war flag (CCountry::IsAtWar) follows, and
// the computer players hear of every pair that begins (kind 16) or ends (kind 15) a war. The game
// state owns its wars (CGameState::AddWar); the statuses only refer to them, so a war that is gone
// reads as peace.
//
// Saved form (the game state's "active_war" and "previous_war" blocks): "name", "history", one
// "attacker" and one "defender" per member in list order, "succession" for a valid claimant,
// "revolutionary_war" = yes when set, "action" (the last action date). The battle list is not saved:
// a loaded war rebuilds it from the "battle" changes of its history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "history/warhistory.h"
#include "persist/persistent.h"

class CBattleResult;

// A battle list longer than this shows its score in one line.
constexpr size_t WAR_SCORE_BATTLE_LINES = 15;

class CWar : public CPersistent, public std::enable_shared_from_this<CWar> {
public:
    CWar();
    // Leaves the game state's lists of active and previous wars.
    ~CWar() override;
    CWar(const CWar&) = delete;
    CWar& operator=(const CWar&) = delete;

    // The war must be held by a shared pointer before participants are added. A country already on
    // the side is not added again. With `record` the change is filed in the war's history today;
    // with `takeLead` the newcomer leads the side unless a human-run independent country leads it or
    // the war is a succession war of several parties.
    void AddAttacker(const CCountryTag& tag, bool record = false, bool takeLead = false);
    void AddDefender(const CCountryTag& tag, bool record = false, bool takeLead = false);
    // Never ends the war, even when a side becomes empty (peace and the daily war pass do).
    void RemoveAttacker(const CCountryTag& tag, bool record = false);
    void RemoveDefender(const CCountryTag& tag, bool record = false);
    const std::vector<CCountryTag>& GetAttackers() const { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const { return m_defenders; }
    bool IsParticipant(const CCountryTag& tag) const;
    bool IsAttacker(const CCountryTag& tag) const;
    // At least one attacker and one defender.
    bool HasBothSides() const { return !m_attackers.empty() && !m_defenders.empty(); }
    // More than one attacker or defender, and a valid claimant.
    bool IsMultiPartySuccessionWar() const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The name from "SUCCESSION_WAR_NAME", "REVOLUTION_WAR_NAME", "NORMAL_WAR_NAME" (justified) or
    // "AGRESSION_WAR_NAME" with FIRST, SECOND, TARGET (a succession war's second attacker) and ORDER
    // ("", "2nd ", ...): the first order that no active or previous war of the game has taken.
    void GenerateName(bool succession, bool revolution, bool justified);
    // The claimant of a succession war ("---" for any other war).
    const CCountryTag& GetSuccessionClaimant() const { return m_successionClaimant; }
    void SetSuccessionClaimant(const CCountryTag& tag) { m_successionClaimant = tag; }
    bool IsRevolutionary() const { return m_revolutionary; }
    void SetRevolutionary(bool revolutionary) { m_revolutionary = revolutionary; }

    // The date of the war's last action (declaration, battle, province change, game start).
    const CZAMDate& GetLastEventDate() const { return m_lastActionDate; }
    void SetLastEventDate(const CZAMDate& date) { m_lastActionDate = date; }
    // The date of the first entry of the history (head to tail) after year 1; the default date
    // without one. GetLastHistoryDate searches from the tail.
    CZAMDate GetStartDate() const;
    CZAMDate GetLastHistoryDate() const;

    CWarHistory& GetHistory() { return *m_history; }
    const CWarHistory& GetHistory() const { return *m_history; }
    // Files the change in a new dated entry of the history at the date.
    void RecordHistoryChange(std::shared_ptr<CHistoryEntry> change, const CZAMDate& date);
    // With `record`: the battle counts for the war and a "battle" change holding it is filed today.
    // Without: nothing (a replayed battle is counted from the history instead).
    void AddBattleResult(std::shared_ptr<CBattleResult> result, bool record);
    // Takes the battle out of the list (the undo of a "battle" change).
    void RemoveBattleResult(const CBattleResult* result);
    const std::vector<CBattleResult*>& GetBattles() const { return m_battles; }
    // A war of the history files at the start of a new game: its entries after today are gone (from
    // the history database's war-history head too) and the battles of the rest count.
    void TrimHistoryToDate();

    // A change of tag: the claimant and every member with the old tag's index take the new tag.
    void ReplaceTag(const CCountryTag& oldTag, const CCountryTag& newTag);

    // The war score of a against b, -100..100 (only full occupation reaches ±100), and its text.
    int32_t GetWarScore(const CCountryTag& a, const CCountryTag& b) const;
    std::string GetWarScoreDescription(const CCountryTag& a, const CCountryTag& b) const;
    // The battles' score: each battle counts min(4 x (both loss ratios), 1.000), for a victory of the
    // attackers or against them; whole points, truncated toward zero.
    int32_t GetBattleScore() const;

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // In a loaded game the battle list is rebuilt from the history.
    void PostRead() override;

private:
    void Add(const CCountryTag& tag, bool attacker, bool record, bool takeLead);
    void Remove(const CCountryTag& tag, bool attacker, bool record);
    void CollectBattles(const CHistoryEntry& entry);

    bool m_revolutionary = false;
    CZAMDate m_lastActionDate;
    std::string m_name;
    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
    std::vector<CBattleResult*> m_battles;
    std::unique_ptr<CWarHistory> m_history;
    CCountryTag m_successionClaimant;
};
