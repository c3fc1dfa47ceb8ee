// Leaders of armies and fleets (generals, admirals, conquistadors, explorers). So far a leader has its
// name, its death date and its id; its type, skills and dates join with the military subsystem.
//
// A leader's id is the pair (38, number), the numbers taken from one game-wide counter that starts
// at 1. A leader read with an "id" registers under it (and moves the counter past it); a leader read
// without one takes a new number with AssignNewId.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/zamdate.h"
#include "id/id.h"

class CLeader : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 38;

    CLeader() = default;

    // "name", "death_date" when it has one, then the id.
    void WriteContents(CWriter& writer) const override;
    // "name", "death_date"; "id" registers the leader under the id read; other keys are passed over with their
    // values.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The id (38, counter); the counter moves on.
    bool AssignNewId() override;

    const std::string& GetLeaderName() const { return m_leaderName; }
    void SetLeaderName(const std::string& name) { m_leaderName = name; }
    // NEVER_DATE while the leader lives.
    const CZAMDate& GetDeathDate() const { return m_deathDate; }
    void SetDeathDate(const CZAMDate& date) { m_deathDate = date; }
    // The date it entered a country's service (1.1.1 until then).
    const CZAMDate& GetActivationDate() const { return m_activationDate; }
    void SetActivationDate(const CZAMDate& date) { m_activationDate = date; }

private:
    std::string m_leaderName;
    CZAMDate m_deathDate = NEVER_DATE;
    CZAMDate m_activationDate;
};

// The next leader number (1 at start).
uint32_t GetLeaderIdCounter();
void SetLeaderIdCounter(uint32_t counter);
