// Technology definitions: the technology tables with their levels, and the technology groups.
//
// "technology.txt" names the tables (each a file of levels, or a block given inline) and the groups,
// each with the value that divides the cost of every level. Loading runs in two phases. Phase 1
// (Read), right after the built-in modifier types exist, makes the tables without their levels and the
// groups, and appends two modifier types per table ("<table>_investment", "<table>_cost_modifier"), so
// that every later data file may use them as modifier keys. Phase 2 (ReadTables), after buildings and
// governments are loaded, reads the table files: a level names the buildings and governments it makes
// available and the unit types it enables, each read from its unit file into the unit-type registry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "military/subunitdefinition.h"
#include "persist/persistent.h"

class CBuilding;
class CCountryTag;
class CGovernment;
class CReader;

class CTechnologyGroup {
public:
    CTechnologyGroup(std::string name, int32_t index, CFixedPoint value);
    virtual ~CTechnologyGroup() = default;
    CTechnologyGroup(const CTechnologyGroup&) = delete;
    CTechnologyGroup& operator=(const CTechnologyGroup&) = delete;

    // The localised text of the group's name.
    virtual std::string GetLocalizedName() const;
    // False for the null group.
    virtual bool IsValid() const { return true; }

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    // The divisor of the cost of every level for the countries of the group.
    CFixedPoint GetValue() const { return m_value; }

private:
    std::string m_name;
    int32_t m_keywordId;
    int32_t m_index;
    CFixedPoint m_value;
};

// "notechgroup", index 0, value 0.010: the group of a country, unit type or history entry without one.
class CNullTechnologyGroup final : public CTechnologyGroup {
public:
    static CNullTechnologyGroup& GetInstance();
    // A second null group, never the shared one nor a real group: the group of a unit type whose file
    // named an unknown group, so that the type equals no group and still has an object to show.
    static CNullTechnologyGroup& GetUnknownInstance();
    bool IsValid() const override { return false; }

private:
    CNullTechnologyGroup();
};

// One level of a technology table: its typical year, the values a country obtains with it and what it
// makes available.
class CTechnology : public CPersistent {
public:
    // The level number; the building and government lists are sized to the databases loaded now.
    explicit CTechnology(int32_t id);

    // The keys of a level: values, flags, "enable" (a unit type, read from its unit file), and a
    // building's or government's name with "yes". Anything else is logged under "Error".
    void HandleToken(CReader& reader, int32_t kind) override;

    int32_t GetId() const { return m_id; }
    int32_t GetAverageYear() const { return m_averageYear; }
    void SetAverageYear(int32_t year) { m_averageYear = year; }
    int32_t GetAllowedIdeas() const { return m_allowedIdeas; }
    CFixedPoint GetTradeEfficiency() const { return m_tradeEfficiency; }
    CFixedPoint GetProductionEfficiency() const { return m_productionEfficiency; }
    CFixedPoint GetLandMorale() const { return m_landMorale; }
    CFixedPoint GetNavalMorale() const { return m_navalMorale; }
    bool HasMonopoly() const { return m_monopoly; }
    bool HasMerchants() const { return m_merchants; }
    int32_t GetSpriteLevel() const { return m_spriteLevel; }
    bool HasBlockade() const { return m_blockade; }
    bool HasReducedNavalAttrition() const { return m_reducedNavalAttrition; }
    // The fire and shock values of a unit category (_TYPE_INFANTRY_ to _TYPE_TRANSPORT_).
    CFixedPoint GetFire(int32_t category) const { return m_fire.at(static_cast<size_t>(category)); }
    CFixedPoint GetShock(int32_t category) const { return m_shock.at(static_cast<size_t>(category)); }
    CFixedPoint GetInfantryFire() const { return GetFire(_TYPE_INFANTRY_); }
    CFixedPoint GetCavalryFire() const { return GetFire(_TYPE_CAVALRY_); }
    CFixedPoint GetArtilleryFire() const { return GetFire(_TYPE_ARTILLERY_); }
    CFixedPoint GetBigshipFire() const { return GetFire(_TYPE_BIG_SHIP_); }
    CFixedPoint GetLightshipFire() const { return GetFire(_TYPE_LIGHT_SHIP_); }
    CFixedPoint GetGalleyFire() const { return GetFire(_TYPE_GALLEY_); }
    CFixedPoint GetTransportFire() const { return GetFire(_TYPE_TRANSPORT_); }
    CFixedPoint GetInfantryShock() const { return GetShock(_TYPE_INFANTRY_); }
    CFixedPoint GetCavalryShock() const { return GetShock(_TYPE_CAVALRY_); }
    CFixedPoint GetArtilleryShock() const { return GetShock(_TYPE_ARTILLERY_); }
    CFixedPoint GetBigshipShock() const { return GetShock(_TYPE_BIG_SHIP_); }
    CFixedPoint GetLightshipShock() const { return GetShock(_TYPE_LIGHT_SHIP_); }
    CFixedPoint GetGalleyShock() const { return GetShock(_TYPE_GALLEY_); }
    CFixedPoint GetTransportShock() const { return GetShock(_TYPE_TRANSPORT_); }
    CFixedPoint GetRange() const { return m_range; }
    CFixedPoint GetSupplyLimit() const { return m_supplyLimit; }
    const std::vector<const CSubUnitDefinition*>& GetEnabledUnitTypes() const { return m_unitTypes; }
    bool EnablesBuilding(const CBuilding& building) const;
    // The indices of the buildings it enables, in increasing order (worked out on the first ask after
    // a change of them).
    const std::vector<int32_t>& GetEnabledBuildingIndices() const;
    bool EnablesGovernment(const CGovernment& government) const;

    // What this level brings to the country of the tag, read through its technology status (its
    // combined record) and its group: the localised lines of new idea slots, permissions, colonial
    // range, better efficiencies and morale than the country has, and the unit types (those of
    // another real group left out), buildings and governments it enables, appended to the text. A tag
    // of no country compares with an empty record and the null group.
    void GetEffectsText(const CCountryTag& country, std::string& text) const;

    // The combined record of a country: everything empty, sprite level 1 (the id and average year
    // stay).
    void Clear();
    // Merges one level into this combined record: the larger value of every number, the flags, the
    // buildings and governments it enables, and its unit types not yet listed, appended in order.
    void Merge(const CTechnology& level);

protected:
    int32_t m_id;
    int32_t m_averageYear = 1;
    int32_t m_allowedIdeas = 0;
    CFixedPoint m_tradeEfficiency;
    CFixedPoint m_productionEfficiency;
    CFixedPoint m_landMorale;
    CFixedPoint m_navalMorale;
    bool m_monopoly = false;
    bool m_merchants = false;
    int32_t m_spriteLevel = 1;
    bool m_blockade = false;
    bool m_reducedNavalAttrition = false;
    std::array<CFixedPoint, SubUnitCategoryCount> m_fire{};
    std::array<CFixedPoint, SubUnitCategoryCount> m_shock{};
    CFixedPoint m_range;
    CFixedPoint m_supplyLimit;
    std::vector<const CSubUnitDefinition*> m_unitTypes;  // owned by the unit-type registry
    std::vector<uint8_t> m_buildings;                    // by building index
    std::vector<uint8_t> m_governments;                  // by government index

private:
    // The indices set in m_buildings, once worked out; every change of m_buildings forgets them.
    mutable std::vector<int32_t> m_buildingIndices;
    mutable bool m_buildingIndicesKnown = false;

    // The effects text against a combined record and a group.
    void AppendEffectsText(const CTechnology& current, const CTechnologyGroup& group, std::string& text) const;
    void EnableUnitType(CReader& reader);
    // A building's or government's name as key; false when the key is neither.
    bool HandleEnableByName(CReader& reader);
};

// One technology table: its levels in order (the position is the level number) and the two modifier
// types it added.
class CTechnologyTable : public CPersistent {
public:
    CTechnologyTable(std::string name, int32_t index);

    // "technology" adds the next level; other keys are passed over. A level whose average year lies
    // before the previous level's is logged and takes the previous level's year.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetTag() const { return m_name; }
    std::string GetName() const { return m_name; }
    std::string GetLocalizedName() const;
    // The localised text of "<name>_short".
    std::string GetShortName() const;
    int32_t GetIndex() const { return m_index; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetLevelCount() const { return static_cast<int32_t>(m_levels.size()); }
    CTechnology& GetTechnology(int32_t level) const { return *m_levels.at(static_cast<size_t>(level)); }
    int32_t GetInvestmentModifierIndex() const { return m_investmentModifierIndex; }
    int32_t GetCostModifierIndex() const { return m_costModifierIndex; }
    // The path of the table's file; empty for a table given inline.
    const std::string& GetFilePath() const { return m_filePath; }

private:
    friend class CTechnologyDatabase;
    // Appends the investment and cost modifier types of the table.
    void AddModifierTypes();

    std::vector<std::unique_ptr<CTechnology>> m_levels;
    std::string m_name;
    int32_t m_index;
    int32_t m_keywordId;
    int32_t m_investmentModifierIndex = -1;
    int32_t m_costModifierIndex = -1;
    std::string m_filePath;
};

class CTechnologyDatabase {
public:
    static CTechnologyDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Phase 1 over "technology.txt": the tables (their modifier types appended to the catalogue) and
    // the groups, the null group at index 0. Logs the tables, groups and known unit types. False when
    // a table given inline enables a unit type whose file cannot be opened (logged under "Error").
    bool Read(CReader& reader);
    // Phase 2: reads every table's file. A table or unit file that cannot be opened stops the phase
    // with an "Error" line naming the path; false then.
    bool ReadTables();

    CTechnologyTable* FindTable(std::string_view name) const { return m_tables.Find(name); }
    CTechnologyGroup* FindGroup(std::string_view name) const { return m_groups.Find(name); }
    int32_t GetTableCount() const { return m_tables.GetCount(); }
    CTechnologyTable& GetTable(int32_t index) const { return m_tables.Get(index); }
    int32_t GetGroupCount() const { return m_groups.GetCount(); }
    CTechnologyGroup& GetGroup(int32_t index) const { return m_groups.Get(index); }
    // The level that enables the unit type: of the first table (in table order) with a level that
    // does, the first such level; -1 for a type no level enables. Worked out for every type on the
    // first ask after a read (the levels do not change once read).
    int32_t GetUnitTypeLevel(const CSubUnitDefinition* type) const;

private:
    CTechnologyDatabase() = default;
    void ReadTableList(CReader& reader);
    void ReadGroups(CReader& reader);
    void LogContents() const;

    CDefinitionTable<CTechnologyTable> m_tables;
    CDefinitionTable<CTechnologyGroup> m_groups;
    // The levels of GetUnitTypeLevel, sorted by type; made on the first ask, emptied by a read.
    struct SUnitTypeLevel {
        const CSubUnitDefinition* type;
        int32_t level;
    };
    mutable std::vector<SUnitTypeLevel> m_unitTypeLevels;
    mutable bool m_unitTypeLevelsKnown = false;
};
