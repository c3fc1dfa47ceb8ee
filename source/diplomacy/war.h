// A war: its two sides (attackers and defenders), its name and the date of its latest event.
//
// Adding a participant links its status toward every country of the other side to the war, and theirs
// toward it, and marks it as a war ally of its own side; removing one undoes that. Each participant's
// war flag (CCountry::IsAtWar) follows. The game state owns its wars (CGameState::AddWar); the statuses
// only refer to them, so a war that is gone reads as peace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"

class CWar : public std::enable_shared_from_this<CWar> {
public:
    // The war must be held by a shared pointer before participants are added. A country already on
    // either side is not added again.
    void AddAttacker(const CCountryTag& tag);
    void AddDefender(const CCountryTag& tag);
    void RemoveAttacker(const CCountryTag& tag);
    void RemoveDefender(const CCountryTag& tag);
    const std::vector<CCountryTag>& GetAttackers() const { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const { return m_defenders; }
    bool IsParticipant(const CCountryTag& tag) const;
    // At least one attacker and one defender.
    bool HasBothSides() const { return !m_attackers.empty() && !m_defenders.empty(); }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The name from the sides: "<first attacker> vs <first defender>", each the country's name; a
    // side without a country reads as its three letters.
    void UpdateName();
    // The country whose succession the war is fought over ("---" for any other war).
    const CCountryTag& GetSuccessionTarget() const { return m_successionTarget; }
    void SetSuccessionTarget(const CCountryTag& tag) { m_successionTarget = tag; }
    // The name of a succession war: the text "SUCCESSION_WAR_NAME" with TARGET the adjective of the
    // succession target and NATION its name.
    void MakeSuccessionName();

    // The date of the war's latest event (declaration, battle, province change); not saved.
    const CZAMDate& GetLastEventDate() const { return m_lastEventDate; }
    void SetLastEventDate(const CZAMDate& date) { m_lastEventDate = date; }

private:
    // Links (or unlinks) the country with the other side and with its own.
    void Link(const CCountryTag& tag, const std::vector<CCountryTag>& enemies, const std::vector<CCountryTag>& allies,
              bool linked);

    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
    std::string m_name;
    CZAMDate m_lastEventDate;
    CCountryTag m_successionTarget;
};
