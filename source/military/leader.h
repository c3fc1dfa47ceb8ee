// Leaders of armies and fleets (generals, admirals, conquistadors, explorers). So far a leader has its
// name, its death date and its id; its type, skills and dates join with the military subsystem.
//
// A leader's id is the pair (38, number), the numbers taken from one game-wide counter that starts
// at 1. A leader read with an "id" registers under it (and moves the counter past it); a leader read
// without one takes a new number with AssignNewId.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "id/id.h"

class CUnit;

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

    // --- Skills and command: the unit orders that merge units and disband fleets ---
    // The four skills, read as "fire", "shock", "manuever" and "siege" (whole numbers).
    void SetSkills(int32_t fire, int32_t shock, int32_t manuever, int32_t siege);
    // fire x 2 + shock x 2 + siege x 4 + manuever, in thousandths.
    CFixedPoint GetRating() const;
    // The unit it leads; none while unassigned. Only CUnit::SetLeader links the two.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

private:
    std::string m_leaderName;
    int32_t m_fire = 0;
    int32_t m_shock = 0;
    int32_t m_manuever = 0;
    int32_t m_siege = 0;
    CUnit* m_unit = nullptr;
    CZAMDate m_deathDate = NEVER_DATE;
    CZAMDate m_activationDate;
};

// The next leader number (1 at start).
uint32_t GetLeaderIdCounter();
void SetLeaderIdCounter(uint32_t counter);
