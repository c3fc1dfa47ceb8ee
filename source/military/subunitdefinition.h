// Unit types (sub-unit definitions): one kind of regiment or ship with its combat values, read from
// its unit file ("common\units\<name>.txt") when a technology level enables it, and kept for the
// whole run in one registry by name. The null definition "---" stands in wherever a type is missing;
// it is not registered, so no name finds it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "persist/persistent.h"

class CReader;
class CTechnologyGroup;
class CWriter;

// The categories: 0 to 2 are land types, 3 to 6 naval ones.
enum ESubUnitCategory : int32_t {
    _TYPE_INFANTRY_ = 0,
    _TYPE_CAVALRY_ = 1,
    _TYPE_ARTILLERY_ = 2,
    _TYPE_BIG_SHIP_ = 3,
    _TYPE_LIGHT_SHIP_ = 4,
    _TYPE_GALLEY_ = 5,
    _TYPE_TRANSPORT_ = 6,
};
constexpr int32_t SubUnitCategoryCount = 7;

class CSubUnitDefinition : public CPersistent {
public:
    // Category 0, the null technology group, every value 0.
    CSubUnitDefinition(std::string name, int32_t id);

    // "type", "technology_group", then the ten values.
    void WriteContents(CWriter& writer) const override;
    // One key of a unit file. Morale, fire and shock values above 11 are stored as 11. An unknown
    // technology group is logged under "Error" and leaves the type without a group. Unknown keys are
    // passed over silently, a block value whole.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The localised texts of the name, of the category ("INFANTRY" for a category outside 0..6) and
    // of the name followed by "DESCR".
    virtual std::string GetName() const;
    virtual std::string GetCategoryName() const;
    virtual std::string GetDescription() const;
    // False for the null definition.
    virtual bool IsReal() const { return true; }

    const std::string& GetTag() const { return m_name; }
    int32_t GetId() const { return m_id; }
    int32_t GetCategory() const { return m_category; }
    bool IsLand() const { return m_category <= 2; }
    bool IsNaval() const { return m_category > 2; }
    // True when the type belongs to a group; false after its file named an unknown group.
    bool HasTechnologyGroup() const;
    // The type's group; after an unknown group the null group kept for them, which is no other group.
    const CTechnologyGroup& GetTechnologyGroup() const { return *m_technologyGroup; }
    // True when the type's group is that group (never for a type without a group).
    bool IsOfGroup(const CTechnologyGroup& group) const { return m_technologyGroup == &group; }
    int32_t GetManeuver() const { return m_maneuver; }
    int32_t GetOffensiveMorale() const { return m_offensiveMorale; }
    int32_t GetDefensiveMorale() const { return m_defensiveMorale; }
    int32_t GetOffensiveFire() const { return m_offensiveFire; }
    int32_t GetDefensiveFire() const { return m_defensiveFire; }
    int32_t GetOffensiveShock() const { return m_offensiveShock; }
    int32_t GetDefensiveShock() const { return m_defensiveShock; }
    int32_t GetHullSize() const { return m_hullSize; }
    int32_t GetBaseCannons() const { return m_baseCannons; }
    int32_t GetSailSpeed() const { return m_sailSpeed; }

private:
    void ReadTechnologyGroup(CReader& reader);

    std::string m_name;
    int32_t m_id;
    int32_t m_category = _TYPE_INFANTRY_;
    const CTechnologyGroup* m_technologyGroup;  // never null; the unknown-group object after an unknown name
    int32_t m_maneuver = 0;
    int32_t m_offensiveMorale = 0;
    int32_t m_defensiveMorale = 0;
    int32_t m_offensiveFire = 0;
    int32_t m_defensiveFire = 0;
    int32_t m_offensiveShock = 0;
    int32_t m_defensiveShock = 0;
    int32_t m_hullSize = 0;
    int32_t m_baseCannons = 0;
    int32_t m_sailSpeed = 0;
};

// "---", category 0, the null technology group, all values 0.
class CNullSubUnitDefinition final : public CSubUnitDefinition {
public:
    static CNullSubUnitDefinition& GetInstance();
    bool IsReal() const override { return false; }

private:
    CNullSubUnitDefinition();
};

// Every unit type in registration order, found by name. It keeps the definitions until the program
// ends; regiments, ships, countries and levels hold plain pointers to them.
class CSubUnitDefinitionRegistry {
public:
    // Appends and enters the name; a name registered twice is found as the later definition.
    CSubUnitDefinition& Register(std::unique_ptr<CSubUnitDefinition> definition);
    CSubUnitDefinition* Find(std::string_view name) const { return m_table.Find(name); }
    const std::vector<CSubUnitDefinition*>& GetDefinitions() const { return m_table.GetEntries(); }

private:
    CDefinitionTable<CSubUnitDefinition> m_table;
};

CSubUnitDefinitionRegistry& GetSubUnitDefinitionRegistry();
// The registered unit type of exactly that name, or null.
CSubUnitDefinition* FindSubUnitDefinition(std::string_view name);

// Reads the unit file of a type enabled by a technology level ("units\<name>.txt" in the "common"
// folder as the mod settings resolve it), registers the new definition under the next unit-type
// number and returns it. A file that cannot be opened throws CFileException naming the path.
CSubUnitDefinition& LoadSubUnitDefinition(const std::string& name);
