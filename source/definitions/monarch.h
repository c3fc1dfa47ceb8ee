// Monarchs: the rulers of countries, each with the abilities ADM, DIP and MIL (normally 3 to 9), which
// give the country a modifier through the static modifiers "monarch_adm", "monarch_dip" and
// "monarch_mil", each scaled by its ability. A monarch may be a regent or female, and may lead armies
// with a leader of its own.
//
// Every monarch has a game-wide id (37, number), the numbers taken from one counter. A monarch read
// with an "id" registers under it once and moves the counter past it; ReadMonarch gives a monarch
// read without one a new id, as AssignUniqueId does for a monarch made at run time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "definitions/modifier.h"
#include "id/id.h"

class CGamePlaySettings;
class CLeader;
class CReader;
class CStaticModifier;

// The monarch's part of the country's modifier, named "CURRENT_MONARCH" in breakdowns.
class CMonarchModifier final : public CModifier {
public:
    std::string GetName() const override;
};

class CMonarch : public CReferenceObject {
public:
    static constexpr uint32_t IdType = 37;

    // No name, DIP, MIL and ADM 3, no leader, neither regent nor female; no id yet.
    CMonarch();
    ~CMonarch() override;

    // "name", "DIP", "ADM", "MIL", "female" and "regent" when set, the id, and the leader's block.
    void WriteContents(CWriter& writer) const override;
    // The keys written; "id" registers the monarch under the id read. A second "leader" replaces the
    // first, which is deleted. Other keys are recorded as unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The id (37, counter) with an empty registry name; the counter moves on.
    void AssignUniqueId();

    // Sets the name, then draws DIP, ADM and MIL in that order (caller 23): bonus + 3 + draw mod 6,
    // held within 3..9.
    void Generate(const std::string& name, int32_t bonus);

    const std::string& GetMonarchName() const { return m_name; }
    void SetMonarchName(const std::string& name) { m_name = name; }
    int32_t GetDIP() const { return m_dip; }
    int32_t GetADM() const { return m_adm; }
    int32_t GetMIL() const { return m_mil; }
    void SetDIP(int32_t value) { m_dip = value; }
    void SetADM(int32_t value) { m_adm = value; }
    void SetMIL(int32_t value) { m_mil = value; }
    bool IsRegent() const { return m_regent; }
    void SetRegent(bool regent) { m_regent = regent; }
    bool IsFemale() const { return m_female; }
    void SetFemale(bool female) { m_female = female; }
    bool HasLeader() const { return m_leader != nullptr; }
    const CLeader* GetLeader() const { return m_leader.get(); }
    CLeader* GetLeader() { return m_leader.get(); }
    // Links the leader, which the monarch owns from then on (deleting one it had).
    void SetLeader(std::unique_ptr<CLeader> leader);
    // False for the null monarch.
    virtual bool IsValid() const { return true; }

    // The modifier, stale until UpdateModifier runs after a change of the abilities.
    const CMonarchModifier& GetModifier() const { return m_modifier; }
    // Rebuilds the modifier: the three static modifiers each scaled by its ability, as one leaf.
    void UpdateModifier();
    // The values text of one ability's scaled static modifier; empty when the modifier is missing.
    std::string GetADMText() const;
    std::string GetDIPText() const;
    std::string GetMILText() const;

    // The next number of the id counter.
    static int32_t GetIdCounter();
    static void SetIdCounter(int32_t counter);
    // The saved game's top-level "monarch" item: the id counter, left out when game-play option 0 is 1.
    static void WriteIdCounter(CWriter& writer, const CGamePlaySettings& settings);
    // Reads the counter from the current "monarch" item; a value below 1 (or none) gives 1.
    static void ReadIdCounter(CReader& reader);

private:
    std::string m_name;
    int32_t m_dip = 3;
    int32_t m_mil = 3;
    int32_t m_adm = 3;
    std::unique_ptr<CLeader> m_leader;
    CMonarchModifier m_modifier;
    // What UpdateModifier made the modifier of, and the modifier's stamp after it: while both hold,
    // the modifier is what it would make again. The sources were found by name in the static
    // modifiers at their database's stamp: while it stays, the names find them again.
    struct SBuiltFrom {
        const CStaticModifier* source;
        uint64_t version;
        int32_t ability;
        bool operator==(const SBuiltFrom&) const = default;
    };
    std::array<SBuiltFrom, 3> m_builtFrom{};
    uint64_t m_builtVersion = 0;
    uint64_t m_foundGeneration = 0;
    bool m_regent = false;
    bool m_female = false;
};

// "No Ruler": the ruler of a country without one.
class CNullMonarch final : public CMonarch {
public:
    static CNullMonarch& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullMonarch();
};

// Reads a monarch's block (the current item's value) into a new monarch; one whose block gave no id
// takes a new one (AssignUniqueId).
std::unique_ptr<CMonarch> ReadMonarch(CReader& reader);
