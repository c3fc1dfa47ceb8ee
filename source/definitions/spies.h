// Spy actions ("spies.txt"): what a country can send a spy to do in a foreign province. A definition
// gives the money cost, a difficulty, the prestige and badboy that a discovered spy costs, whether the
// target must be a capital or have a port, the conditions under which it may be chosen, those under
// which the computer player chooses it, and the effects of success. The actions also answer the three
// numbers that the spy view shows and the spy command uses: the cost for the acting country, the
// chance of success and the chance of discovery, in whole per cent.
//
// The database has no null entry: the first action of the file is entry 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"
#include "definitions/fixedpoint.h"
#include "event/effect.h"
#include "trigger/trigger.h"

class CCountryTag;
class CProvince;
class CReader;

class CSpyAction : public CPersistent {
public:
    explicit CSpyAction(std::string name);

    // The keys of an action's block. A number where a block belongs, or a block where a number or a
    // yes/no belongs, is recorded as malformed and passed over whole; other keys are passed over
    // silently with their whole value.
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetTag() const { return m_name; }
    int32_t GetKeywordId() const { return m_keywordId; }
    // The localised text of the name, looked up at each call.
    virtual std::string GetName() const;

    // The cost for the acting country in whole money units: the base cost scaled by (1 + its
    // spies_cost); nothing when the game-play setting for spies is on.
    int32_t GetCost(const CCountryTag& actor) const;
    // 0 for a capital-only action against another province or a port action against a province
    // without port; else 100 - 10 per difficulty - the target's spy defences, in 1..99.
    int32_t GetSuccessChance(const CCountryTag& actor, const CProvince& target) const;
    // 50 + the target controller's spy efficiency - the actor's, in 1..99; the same for every action.
    int32_t GetDiscoveryChance(const CCountryTag& actor, const CProvince& target) const;
    // Whether the "trigger" block, and the "ai_will_do" block, hold in the scope of the actor and the
    // target province.
    bool CheckTrigger(const CCountryTag& actor, const CProvince& target) const;
    bool CheckAIWillDo(const CCountryTag& actor, const CProvince& target) const;
    // The trigger's description for the actor and the target, then the text of name + "_desc".
    std::string GetDescription(const CCountryTag& actor, const CProvince& target) const;
    // The description, a blank line, then the cost, the chance of success and of discovery, a line each.
    std::string GetTooltip(const CCountryTag& actor, const CProvince& target) const;

    bool IsCapitalOnly() const { return m_capital; }
    bool IsPortOnly() const { return m_port; }
    int32_t GetDifficulty() const { return m_difficulty; }
    CFixedPoint GetPrestige() const { return m_prestige; }
    int32_t GetBaseCost() const { return m_cost; }
    int32_t GetBadboy() const { return m_badboy; }
    const CEffect& GetEffect() const { return m_effect; }
    const CAndTrigger& GetTrigger() const { return m_trigger; }
    const CAndTrigger& GetAIWillDo() const { return m_aiWillDo; }

private:
    // The leading integer of a simple value; a block is malformed and passed over.
    static void ReadLeadingInt(CReader& reader, int32_t& target);

    std::string m_name;
    bool m_capital = false;
    bool m_port = false;
    int32_t m_keywordId;
    int32_t m_difficulty = 0;
    CFixedPoint m_prestige;
    int32_t m_cost = 0;
    int32_t m_badboy = 0;
    CEffect m_effect;
    CAndTrigger m_trigger;
    CAndTrigger m_aiWillDo;
};

class CSpyActionDatabase {
public:
    static CSpyActionDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its actions.
    static void Release();

    // Empties the database, reads every action of the file (indices from 0 in file order) and logs one
    // "Setup" line per action.
    void Load(CReader& reader);

    // The action with exactly that name; null when none.
    CSpyAction* FindSpyAction(std::string_view name) const { return m_table.Find(name); }
    CSpyAction& GetSpyAction(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }

private:
    CSpyActionDatabase() = default;

    CDefinitionTable<CSpyAction> m_table;
};
