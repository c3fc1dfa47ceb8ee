// Advisors: people a country hires for its court. An advisor has an advisor type (a set of modifier
// values) and a skill of 1 to 6 by which the type's values are multiplied; it arrived on a date in a
// province (its location) and waits in the pool of its technology group until a country hires it.
// Hiring costs a sum that falls with the advisor's years in the pool; an employed advisor costs a
// monthly salary (nothing for a country the computer plays). Advisors die by a roll that grows with
// their age, or on their death date when game-play option 1 (historical advisors) is on.
//
// Every advisor has a game-wide id (39, number), the numbers taken from one counter. An advisor read
// with a valid "id" registers under it once and moves the counter past it; ReadAdvisor gives one read
// without a valid id a new one, as AssignUniqueId does for an advisor made at run time. Nobody owns
// advisors but the id registry: DeleteRegisteredAdvisors deletes them all before a game is set up and
// at exit; a game's set-up spares those a history change holds pinned, since it replays them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/modifier.h"
#include "definitions/zamdate.h"
#include "id/id.h"

class CAdvisor;
class CAdvisorType;
class CCountry;
class CCountryTag;
class CGamePlaySettings;
class CProvince;
class CReader;

// The advisor's values; its name in breakdowns is the advisor's name.
class CAdvisorModifier final : public CModifier {
public:
    explicit CAdvisorModifier(const CAdvisor* owner) : m_owner(owner) {}
    std::string GetName() const override;

private:
    const CAdvisor* m_owner;
};

class CAdvisor : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 39;

    // No name, skill 0, the null type, arrived 1 January of year 1, death date 1 January 9999,
    // location 0; no id yet.
    CAdvisor();
    ~CAdvisor() override;
    CAdvisor(const CAdvisor&) = delete;
    CAdvisor& operator=(const CAdvisor&) = delete;

    // "name", "type", "skill", "location", "date", "death_date" (only under historical advisors) and
    // the id.
    void WriteContents(CWriter& writer) const override;
    // The keys written, in any order (history files use them too). An unknown type name is logged and
    // keeps the type; an invalid date keeps the date; a location outside the province table reads as 0
    // (logged). "id" registers the advisor under an advisor id (39, 1 .. 2^31 - 2) and moves the
    // counter past it; any other id is logged and leaves the advisor's id and registration as they were. Other keys are
    // recorded as unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The id (39, counter) with an empty registry name; the counter moves on.
    void AssignUniqueId();
    // False for the null advisor.
    virtual bool IsValid() const { return true; }

    // Fills a new advisor arriving today in the province, drawing (caller 2) its type among the real
    // types, then its skill, then its name from the owner's monarch names. Without a real advisor type
    // nothing is drawn, a line is logged and the result is false.
    bool GenerateRandom(const CProvince& province);
    // The type's values times the skill, as a leaf headed by the advisor's name.
    void UpdateModifier();
    const CAdvisorModifier& GetModifier() const { return m_modifier; }

    CZAMDate GetDate() const { return m_date; }
    CZAMDate GetDeathDate() const { return m_deathDate; }
    void SetDate(const CZAMDate& date) { m_date = date; }
    void SetDeathDate(const CZAMDate& date) { m_deathDate = date; }
    // Under historical advisors: dead from the death date on. Otherwise, from the advisor's age in
    // whole years past country define 0, one roll (caller 1): dead when (roll mod 356) x 20 < age.
    bool IsDead(const CZAMDate& date) const;
    // True while less than one 365-day year has passed since the advisor arrived.
    bool IsRecent() const;
    // True a year after arrival; before, only for the owner of the province it arrived in.
    bool IsAvailableTo(const CCountryTag& tag) const;
    // skill x economy define 0 x (1 + advisor_cost); 0 for a country the computer plays.
    CFixedPoint GetSalary(const CCountryTag& tag) const;
    // The salary x (30 - the years since arrival, at most 20); 0 for a country the computer plays.
    CFixedPoint GetHiringCost(const CCountryTag& tag, const CZAMDate& date) const;
    // Available and the hiring cost today strictly below the country's treasury.
    bool CanAfford(const CCountryTag& tag) const;
    // What CanAfford reads of the country, read once for a walk over many advisors while nothing
    // changes: the country, its treasury, whether the computer plays it (it hires for nothing) and
    // today's date.
    struct SHirer {
        const CCountry* country = nullptr;
        CFixedPoint treasury;
        bool free = false;
        CZAMDate today;
    };
    static SHirer ReadHirer(const CCountryTag& tag);
    // CanAfford against what was read of the country.
    bool CanAfford(const CCountryTag& tag, const SHirer& hirer) const;
    // Posts "ADVISOR_DEATH" (the player's country) or "ADVISOR_DEATH_OTHER" when the country's capital
    // is known to the player; nothing for the null advisor or a tag of no country.
    void AnnounceDeath(const CCountryTag& tag);

    const std::string& GetAdvisorName() const { return m_name; }
    void SetAdvisorName(const std::string& name) { m_name = name; }
    int32_t GetSkill() const { return m_skill; }
    void SetSkill(int32_t skill) { m_skill = skill; }
    const CAdvisorType& GetAdvisorType() const { return *m_type; }
    void SetAdvisorType(const CAdvisorType& type) { m_type = &type; }
    int32_t GetLocation() const { return m_location; }
    // The province of the location in the game's province table; none outside it or without a map.
    CProvince* GetLocationProvince() const;
    void SetLocation(int32_t location) { m_location = location; }

    // The next number of the id counter.
    static int32_t GetIdCounter();
    static void SetIdCounter(int32_t counter);
    // The saved game's top-level "advisor" item: the id counter, left out under historical advisors.
    static void WriteIdCounter(CWriter& writer, const CGamePlaySettings& settings);
    // Reads the counter from the current "advisor" item; a value below 1 (or none) gives 1, and a value
    // below the counter of the advisors already read keeps that counter.
    static void ReadIdCounter(CReader& reader);

private:
    void ReadLocation(CReader& reader);
    void ReadId(CReader& reader, int32_t kind);

    std::string m_name;
    int32_t m_skill = 0;
    CAdvisorModifier m_modifier;
    // What UpdateModifier made the modifier of (the type at its stamp, the skill), and the modifier's
    // stamp after it: while all hold, the modifier is what it would make again.
    const CAdvisorType* m_builtType = nullptr;
    uint64_t m_builtTypeVersion = 0;
    int32_t m_builtSkill = 0;
    uint64_t m_builtVersion = 0;
    const CAdvisorType* m_type;
    CZAMDate m_date;
    CZAMDate m_deathDate;
    int32_t m_location = 0;
};

// The localised "NO_ADVISOR", never registered.
class CNullAdvisor final : public CAdvisor {
public:
    static CNullAdvisor& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullAdvisor();
};

// Reads an advisor's block (the current item's value) into a new advisor; one whose block gave no
// valid id takes a new one (AssignUniqueId).
CAdvisor* ReadAdvisor(CReader& reader);
// Deletes every advisor entered in the id registry under an advisor id (39, n) and sets the counter
// back to 1. Whoever holds advisors (pools, countries) lets go of them first. With keepPinned the pinned
// advisors stay, registered, and the counter goes past the largest id among them: a game's set-up,
// after which the history replays them.
void DeleteRegisteredAdvisors(bool keepPinned = false);
// A history change pins the advisor it holds while it holds it (pins count); unpinning never reads the
// advisor, so a change may let go of one the registry has deleted.
void PinAdvisor(const CAdvisor* advisor);
void UnpinAdvisor(const CAdvisor* advisor);
