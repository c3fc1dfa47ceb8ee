// Trade goods: what provinces produce, read from "tradegoods.txt". Each good has a base price and the
// rules of its supply and demand: every month the game state gathers the supply from the provinces
// that produce it, and the demand is built from the buildings standing in the world, the wars being
// fought and, for some goods, the output of plantation goods. The price follows from both. Nothing of
// this is saved; every monthly pass rebuilds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CBuilding;
class CReader;

class CTradeGoods : public CPersistent {
public:
    // A building's demand for the good: added per province in the world that holds the building.
    struct SBuildingDemand {
        const CBuilding* building;
        CFixedPoint value;
    };

    CTradeGoods(std::string name, int32_t index);

    // The keys of a good; a building's name adds a building demand; anything else is logged under
    // "Error".
    void HandleToken(CReader& reader, int32_t kind) override;
    // False for the null good.
    virtual bool IsValid() const { return true; }

    // base price x (2 - supply factor) x demand.
    CFixedPoint GetPrice() const;
    void ResetSupply() { m_supplyTotal = CFixedPoint(); }
    void AddSupply(CFixedPoint amount);
    // The month's supply factor and demand from the supply totals of all goods, the buildings' world
    // counts and the number of the game's active wars (none without a game state).
    void UpdateDemandAndSupply();

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetLocalizedName() const { return m_localizedName; }
    const std::string& GetDescription() const { return m_description; }
    int32_t GetIndex() const { return m_index; }
    CFixedPoint GetBasePrice() const { return m_basePrice; }
    CFixedPoint GetMinimumDemand() const { return m_minimumDemand; }
    CFixedPoint GetMaximumDemand() const { return m_maximumDemand; }
    bool IsGoldType() const { return m_goldType; }
    bool IsPlantation() const { return m_plantation; }
    bool HasPlantationDemand() const { return m_plantationDemand; }
    const std::vector<SBuildingDemand>& GetBuildingDemands() const { return m_buildingDemands; }
    CFixedPoint GetWarDemand() const { return m_warDemand; }
    CFixedPoint GetDemand() const { return m_demand; }
    CFixedPoint GetSupplyFactor() const { return m_supplyFactor; }
    CFixedPoint GetSupplyTotal() const { return m_supplyTotal; }
    const CColor& GetColor() const { return m_color; }

private:
    int32_t m_keywordId;
    std::string m_name;
    std::string m_localizedName;
    std::string m_description;
    int32_t m_index;
    CFixedPoint m_basePrice = CFixedPoint::FromRaw(1000);
    CFixedPoint m_minimumDemand = CFixedPoint::FromRaw(10);
    CFixedPoint m_maximumDemand = CFixedPoint::FromRaw(1000);
    bool m_goldType = false;
    bool m_plantation = false;
    bool m_plantationDemand = false;
    std::vector<SBuildingDemand> m_buildingDemands;
    CFixedPoint m_warDemand;
    CFixedPoint m_demand = CFixedPoint::FromRaw(1000);
    CFixedPoint m_supplyFactor = CFixedPoint::FromRaw(1000);
    CFixedPoint m_supplyTotal;
    CColor m_color;
};

// "nogoods", index 0: the good of provinces that name none.
class CNullTradeGoods final : public CTradeGoods {
public:
    static CNullTradeGoods& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullTradeGoods() : CTradeGoods("nogoods", 0) {}
};

class CTradeGoodsDatabase {
public:
    static CTradeGoodsDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads "tradegoods.txt" (null good at 0), logs one "Setup" line per good and then resolves the
    // manufactory goods of every building.
    void Load(CReader& reader);

    CTradeGoods* FindTradeGoods(std::string_view name) const { return m_table.Find(name); }
    CTradeGoods& GetTradeGoods(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CTradeGoodsDatabase() = default;
    CDefinitionTable<CTradeGoods> m_table;
};
