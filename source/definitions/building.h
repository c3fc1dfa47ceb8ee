// Buildings: modifier sets that a country constructs in a province, read from "buildings.txt". A
// building's database index is also the index of the province's slot for it. Besides its values a
// building has a cost, a construction time, placement rules (capital only, port only, prerequisites,
// exclusions) and, for manufactories ("onmap"), the trade goods they serve; those goods are resolved
// by the trade goods database after it has read its own file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/list.h"
#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "definitions/modifier.h"

class CReader;
class CTradeGoods;

class CBuilding : public CModifier {
public:
    CBuilding(std::string name, int32_t index);

    // "cost", "time", "capital", "port", "onmap" (each set by "yes" only), "confirm", the name lists
    // "prerequisites", "not_if_x_exists" and "manufactory"; any other key is a modifier value.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The display name (the localised text of the name, taken at construction).
    std::string GetName() const override { return m_displayName; }
    // A manufactory's income line first, then the modifier lines.
    std::string GetValuesText() const override;
    // The localised text of "<name>_short".
    virtual std::string GetShortName() const;
    // False for the null building.
    virtual bool IsValid() const { return true; }

    // Turns the prerequisite and not-if names into buildings; unknown and self-referring names are
    // logged under "Error" and dropped.
    void ResolveBuildingLists();
    // Turns the manufactory goods names into trade goods; unknown names are logged and dropped.
    void ResolveManufactoryGoods();

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    CFixedPoint GetCost() const { return m_cost; }
    int32_t GetTime() const { return m_time; }
    bool IsCapitalOnly() const { return m_capital; }
    bool IsPortOnly() const { return m_port; }
    bool IsOnMap() const { return m_onMap; }
    bool NeedsConfirmation() const { return m_confirm; }
    // The computer player's cached worth of the building: its worth placed in the capital of the local
    // player's country, in whole units; UpdateWorth sets it (0 while that country has no capital).
    float GetWorth() const { return m_worth; }
    void UpdateWorth();
    const CList<const CBuilding*>& GetPrerequisites() const { return m_prerequisites; }
    const CList<const CBuilding*>& GetExclusions() const { return m_exclusions; }
    const CList<const CTradeGoods*>& GetManufactoryGoods() const { return m_manufactoryGoods; }
    bool ProducesGoods(const CTradeGoods& goods) const { return m_manufactoryGoods.Contains(&goods); }

    // The number of provinces that hold the building, recounted every month.
    void ResetWorldCount() { m_worldCount = 0; }
    void IncrementWorldCount() { ++m_worldCount; }
    void AddWorldCount(int32_t count) { m_worldCount += count; }
    int32_t GetWorldCount() const { return m_worldCount; }

    // The classification of the building lists: a fort has a fort level above 0.020; economy and
    // military buildings are never manufactories.
    bool IsFort() const;
    bool IsEconomyBuilding() const;
    bool IsMilitaryBuilding() const;

private:
    // The manufactory line: "MANU_INCOME_D" with the goods, or "MANU_INCOME" without.
    std::string GetManufactoryText() const;

    int32_t m_keywordId;
    std::string m_name;
    std::string m_displayName;
    int32_t m_index;
    CFixedPoint m_cost;
    int32_t m_time = 0;
    bool m_capital = false;
    bool m_port = false;
    float m_worth = 0.0f;
    bool m_onMap = false;
    int32_t m_worldCount = 0;
    CList<const CBuilding*> m_prerequisites;
    CList<std::string> m_prerequisiteNames;
    CList<const CBuilding*> m_exclusions;
    CList<std::string> m_notIfNames;
    CList<std::string> m_manufactoryGoodsNames;
    CList<const CTradeGoods*> m_manufactoryGoods;
    bool m_confirm = false;
};

// "nobuilding", index 0: the content of every province slot that holds no building.
class CNullBuilding final : public CBuilding {
public:
    static CNullBuilding& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullBuilding() : CBuilding("nobuilding", 0) {}
};

class CBuildingDatabase {
public:
    static CBuildingDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "buildings.txt" (null building at 0), resolves the building lists and logs one "Setup"
    // line per building.
    void Read(CReader& reader);

    CBuilding* FindBuilding(std::string_view name) const { return m_table.Find(name); }
    CBuilding& GetBuilding(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CBuildingDatabase() = default;
    CDefinitionTable<CBuilding> m_table;
};
