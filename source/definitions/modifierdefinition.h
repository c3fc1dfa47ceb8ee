// Modifier types: the numbered slots of every quantity that data files may raise or lower. Each type
// has a data-file key (a keyword), the localisation key of its display name and two display flags.
//
// The catalogue is one process-wide list, built once at start-up with the 91 built-in types before any
// definition file is read; the technology database then appends two types per technology table. A
// type's index is its position in the catalogue and its slot in every modifier set, so the catalogue
// only ever grows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The indices of the built-in types, named after their data-file keys.
enum : int32_t {
    MODIFIER_BUILD_COST = 0,
    MODIFIER_MINIMUM_REVOLT_RISK = 1,
    MODIFIER_LOCAL_REVOLT_RISK = 2,
    MODIFIER_GLOBAL_REVOLT_RISK = 3,
    MODIFIER_TRADE_EFFICIENCY = 4,
    MODIFIER_PRODUCTION_EFFICIENCY = 5,
    MODIFIER_TAX_INCOME = 6,
    MODIFIER_LOCAL_TAX_MODIFIER = 7,
    MODIFIER_GLOBAL_TAX_MODIFIER = 8,
    MODIFIER_STABILITY_COST = 9,
    MODIFIER_STABILITY_COST_MODIFIER = 10,
    MODIFIER_STABILITY_INVESTMENT = 11,
    MODIFIER_INFLATION_REDUCTION = 12,
    MODIFIER_INFLATION_REDUCTION_LOCAL = 13,
    MODIFIER_INTEREST = 14,
    MODIFIER_COLONISTS = 15,
    MODIFIER_MISSIONARIES = 16,
    MODIFIER_SPIES = 17,
    MODIFIER_MERCHANTS = 18,
    MODIFIER_DIPLOMATS = 19,
    MODIFIER_MERCHANT_COST = 20,
    MODIFIER_MERCHANT_PLACEMENT_CHANCE = 21,
    MODIFIER_MERCHANT_COMPETE_CHANCE = 22,
    MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE = 23,
    MODIFIER_COLONIST_COST = 24,
    MODIFIER_COLONIST_PLACEMENT_CHANCE = 25,
    MODIFIER_LOCAL_COLONIST_COST = 26,
    MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE = 27,
    MODIFIER_MISSIONARY_COST = 28,
    MODIFIER_MISSIONARY_PLACEMENT_CHANCE = 29,
    MODIFIER_LOCAL_MISSIONARY_COST = 30,
    MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE = 31,
    MODIFIER_POPULATION_GROWTH = 32,
    MODIFIER_LAND_MORALE = 33,
    MODIFIER_NAVAL_MORALE = 34,
    MODIFIER_LOCAL_MANPOWER = 35,
    MODIFIER_GLOBAL_MANPOWER = 36,
    MODIFIER_LOCAL_MANPOWER_MODIFIER = 37,
    MODIFIER_GLOBAL_MANPOWER_MODIFIER = 38,
    MODIFIER_LAND_FORCELIMIT = 39,
    MODIFIER_NAVAL_FORCELIMIT = 40,
    MODIFIER_LAND_FORCELIMIT_MODIFIER = 41,
    MODIFIER_NAVAL_FORCELIMIT_MODIFIER = 42,
    MODIFIER_INFANTRY_COST = 43,
    MODIFIER_CAVALRY_COST = 44,
    MODIFIER_ARTILLERY_COST = 45,
    MODIFIER_BIGSHIP_COST = 46,
    MODIFIER_LIGHTSHIP_COST = 47,
    MODIFIER_GALLEY_COST = 48,
    MODIFIER_TRANSPORT_COST = 49,
    MODIFIER_ATTRITION = 50,
    MODIFIER_LAND_ATTRITION = 51,
    MODIFIER_NAVAL_ATTRITION = 52,
    MODIFIER_MAX_ATTRITION = 53,
    MODIFIER_SUPPLY_LIMIT = 54,
    MODIFIER_WAR_EXHAUSTION = 55,
    MODIFIER_MAX_WAR_EXHAUSTION = 56,
    MODIFIER_OVERSEAS_INCOME = 57,
    MODIFIER_ARMY_TRADITION = 58,
    MODIFIER_NAVY_TRADITION = 59,
    MODIFIER_ARMY_TRADITION_DECAY = 60,
    MODIFIER_NAVY_TRADITION_DECAY = 61,
    MODIFIER_LEADER_FIRE = 62,
    MODIFIER_LEADER_SHOCK = 63,
    MODIFIER_LEADER_SIEGE = 64,
    MODIFIER_LEADER_NAVAL_MANUEVER = 65,
    MODIFIER_LOCAL_SPY_DEFENCE = 66,
    MODIFIER_GLOBAL_SPY_DEFENCE = 67,
    MODIFIER_SPY_EFFICIENCY = 68,
    MODIFIER_TRADE_INCOME = 69,
    MODIFIER_FORT_LEVEL = 70,
    MODIFIER_BLOCKADE_EFFICIENCY = 71,
    MODIFIER_TOLERANCE = 72,
    MODIFIER_BADBOY = 73,
    MODIFIER_BADBOY_LIMIT = 74,
    MODIFIER_SHIP_RECRUIT_SPEED = 75,
    MODIFIER_REGIMENT_RECRUIT_SPEED = 76,
    MODIFIER_PRESTIGE = 77,
    MODIFIER_PRESTIGE_DECAY = 78,
    MODIFIER_PRESTIGE_FROM_LAND = 79,
    MODIFIER_PRESTIGE_FROM_NAVAL = 80,
    MODIFIER_LOCAL_TRADE_INCOME_MODIFIER = 81,
    MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER = 82,
    MODIFIER_GARRISON_GROWTH = 83,
    MODIFIER_DIRECT_TAX_PERCENTAGE = 84,
    MODIFIER_SPIES_COST = 85,
    MODIFIER_ADVISOR_COST = 86,
    MODIFIER_TECHNOLOGY_COST = 87,
    MODIFIER_DISCIPLINE = 88,
    MODIFIER_REINFORCE_SPEED = 89,
    MODIFIER_RANGE = 90,
    MODIFIER_BUILTIN_COUNT = 91,
};

class CModifierDefinition {
public:
    CModifierDefinition(int32_t keywordId, int32_t index, std::string textKey, bool percent, bool positiveIsGood);
    virtual ~CModifierDefinition() = default;
    CModifierDefinition(const CModifierDefinition&) = delete;
    CModifierDefinition& operator=(const CModifierDefinition&) = delete;

    // True for every real type; the null type answers false.
    virtual bool IsValid() const { return true; }

    int32_t GetKeywordId() const { return m_keywordId; }
    int32_t GetIndex() const { return m_index; }
    const std::string& GetTextKey() const { return m_textKey; }
    // The value is shown as a percentage (value x 100, one decimal, "%").
    bool IsPercent() const { return m_percent; }
    // A positive value is shown green and a negative one red; when false the colours are swapped.
    bool IsPositiveGood() const { return m_positiveIsGood; }
    // The display name: the text of the text key in the current language.
    std::string GetName() const;

    // Creates the 91 built-in types in index order; does nothing when the catalogue is not empty.
    static void CreateDefinitions();
    // Appends a type; its index must be the current count (the technology database builds it with
    // GetDefinitionCount()).
    static const CModifierDefinition& AddDefinition(std::unique_ptr<CModifierDefinition> definition);
    static int32_t GetDefinitionCount();
    // The type at an index below GetDefinitionCount().
    static const CModifierDefinition& GetDefinition(int32_t index);
    // The first type, in index order, whose data-file key has this keyword id; null when none has.
    static const CModifierDefinition* FindByKeyword(int32_t keywordId);
    // Frees every type; the application calls it when it exits.
    static void DestroyDefinitions();

private:
    int32_t m_keywordId;
    int32_t m_index;
    std::string m_textKey;
    bool m_percent;
    bool m_positiveIsGood;
};

// The type of a modifier entry that has not been given a real type: keyword "none", index 0, text key
// "NONE", both flags false. One shared instance; it is not in the catalogue.
class CNullModifier final : public CModifierDefinition {
public:
    static const CNullModifier& GetInstance();
    bool IsValid() const override { return false; }

private:
    CNullModifier();
};
