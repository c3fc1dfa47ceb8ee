// Leaders of armies and fleets (generals, admirals, conquistadors, explorers): name, type, the four
// skills (0..6), the dates of service and death, the unit led, and the id. The null leader stands for
// "no leader": it is never registered, so its id resolves to nothing.
//
// A leader's id is the pair (38, number), the numbers taken from one game-wide counter that starts
// at 1. A leader read with an "id" registers under it (and moves the counter past it, unless the
// number is at or above IdCounterLimit, which is logged and leaves the counter); a leader read without
// one takes a new number with AssignNewId.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "id/id.h"

class CCountryTag;
class CUnit;
struct CTooltipText;

class CLeader : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 38;
    enum EType : int32_t { General = 0, Admiral = 1, Conquistador = 2, Explorer = 3 };

    CLeader() = default;
    // Leaves the unit it leads without a leader.
    ~CLeader() override;
    CLeader(const CLeader&) = delete;
    CLeader& operator=(const CLeader&) = delete;

    // A real leader (the null leader is not).
    virtual bool IsReal() const { return true; }

    // "name", "type" (its keyword), "manuever", "fire", "shock", "siege", "activation" when its year
    // is above 1, "death_date" when it has one, then the id.
    void WriteContents(CWriter& writer) const override;
    // Those keys; a type keyword of no type leaves a general; "id" registers the leader under the id
    // read; other keys are passed over with their values.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The id (38, counter); the counter moves on.
    bool AssignNewId() override;

    // The name; the null leader's is the localised text of "NO_LEADER".
    std::string GetLeaderName() const;
    void SetLeaderName(const std::string& name) { m_leaderName = name; }
    // NEVER_DATE while the leader lives.
    const CZAMDate& GetDeathDate() const { return m_deathDate; }
    void SetDeathDate(const CZAMDate& date) { m_deathDate = date; }
    // The date it entered a country's service (1.1.1 until then).
    const CZAMDate& GetActivationDate() const { return m_activationDate; }
    void SetActivationDate(const CZAMDate& date) { m_activationDate = date; }

    // The type 0..3. A value outside is kept (no recruitment allows it) but never written.
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    // A general or conquistador.
    bool IsLandLeader() const { return m_type != Admiral && m_type != Explorer; }
    // An admiral or explorer.
    bool IsNavalLeader() const { return m_type == Admiral || m_type == Explorer; }
    // A conquistador or explorer.
    bool IsColonialLeader() const { return m_type == Conquistador || m_type == Explorer; }
    int32_t GetFire() const { return m_fire; }
    int32_t GetShock() const { return m_shock; }
    int32_t GetManeuver() const { return m_maneuver; }
    int32_t GetSiege() const { return m_siege; }
    // Each clamped to 0..6.
    void SetSkills(int32_t fire, int32_t shock, int32_t maneuver, int32_t siege);
    // Each as given (a leader an event file describes), only held within -GivenSkillBound..GivenSkillBound,
    // the bound a saved leader is read back with.
    void SetSkillsAsGiven(int32_t fire, int32_t shock, int32_t maneuver, int32_t siege);
    static constexpr int32_t GivenSkillBound = 1000;
    // fire x 2 + shock x 2 + siege x 4 + manoeuvre, as a fixed-point value.
    CFixedPoint GetRating() const;
    // Name, type and the four skills of the other leader; dates and id stay.
    void CopyFrom(const CLeader& other);
    // The localised name of the type ("GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER"); empty for a
    // type outside 0..3.
    std::string GetTypeName() const;
    // The skills into the tooltip's text, one line each: fire, shock, siege (land leaders only) and
    // manoeuvre, as "<localised name>: <pips>".
    void GetSkillText(CTooltipText& tooltip) const;
    // Rolls the skills from the value (in thousandths) with the synchronised generator, then adds the
    // country's leader modifiers; a naval leader has no siege.
    void GenerateSkills(const CCountryTag& country, CFixedPoint value);
    // What recruiting a leader of the type costs the country: its direct tax income (5 to 50) raised
    // by 1 per cent per point of inflation and 10 per cent per leader of the type it has.
    static CFixedPoint GetRecruitCost(int32_t type, const CCountryTag& country);
    // A floor of that cost read without the country's provinces: the cost the smallest base gives,
    // which the cost never falls below (the least value there is while the inflation takes the
    // cost below 0).
    static CFixedPoint GetLeastRecruitCost(int32_t type, const CCountryTag& country);

    // A template (the values a command carries for a new leader): an "id" read into it is passed
    // over, so it never registers.
    void MarkTemplate() { m_template = true; }

    // The unit led; none. A leader that led another unit leaves it with the null leader first.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit);

private:
    std::string m_leaderName;
    int32_t m_type = General;
    int32_t m_fire = 0;
    int32_t m_shock = 0;
    int32_t m_maneuver = 0;
    int32_t m_siege = 0;
    CUnit* m_unit = nullptr;
    bool m_template = false;
    CZAMDate m_deathDate = NEVER_DATE;
    CZAMDate m_activationDate;
};

// "No leader": the shared object a unit holds without one. Never registered.
class CNullLeader final : public CLeader {
public:
    static CNullLeader& GetInstance();
    bool IsReal() const override { return false; }

private:
    CNullLeader() = default;
};

// A conquistador or explorer type.
bool IsColonialLeaderType(int32_t type);

// The first leader number a saved "id" may not move the counter to.
constexpr uint32_t IdCounterLimit = 0x7fffffff;
// The next leader number (1 at start).
uint32_t GetLeaderIdCounter();
void SetLeaderIdCounter(uint32_t counter);
