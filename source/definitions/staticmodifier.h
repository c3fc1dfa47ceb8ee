// Static and event modifiers: named modifier sets defined in "static_modifiers.txt" and
// "event_modifiers.txt", read into one database. The game's fixed situations (a coastal province, a
// bankrupt country, a difficulty level) are 67 built-in names that the database keeps as direct
// pointers, so the rules that build province and country totals need not search by name; events,
// triggers and timed modifiers find the others by name. Unlike most databases it has no null entry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"
#include "definitions/modifier.h"

class CReader;

class CStaticModifier : public CModifier {
public:
    // An unnamed set, for the modifier slots that provinces and countries fill themselves.
    CStaticModifier() = default;
    explicit CStaticModifier(std::string name) : m_name(std::move(name)) {}

    // The localised text of the name.
    std::string GetName() const override;
    // The localised text of "desc_" + name.
    virtual std::string GetDescription() const;
    // The key under which the modifier was defined.
    const std::string& GetTag() const { return m_name; }

private:
    std::string m_name;
};

// The built-in static modifiers, in the order of the database's pointers: first those of province
// totals, then those of country totals.
enum EStaticModifier : int32_t {
    STATIC_SAME_CULTURE_GROUP,
    STATIC_NON_ACCEPTED_CULTURE,
    STATIC_SAME_RELIGION_GROUP,
    STATIC_DIFFERENT_RELIGION,
    STATIC_OVERSEAS,
    STATIC_TROPICAL,
    STATIC_COASTAL,
    STATIC_NON_COASTAL,
    STATIC_COASTAL_SEA,
    STATIC_NO_ADJACENT_CONTROLLED,
    STATIC_LOOTED,
    STATIC_HAS_CENTER_OF_TRADE,
    STATIC_UNDER_SIEGE,
    STATIC_OCCUPIED,
    STATIC_MILD_WINTER,
    STATIC_NORMAL_WINTER,
    STATIC_SEVERE_WINTER,
    STATIC_OUT_OF_SUPPLY,
    STATIC_BLOCKADED,
    STATIC_LAND_PROVINCE,
    STATIC_SEA_ZONE,
    STATIC_TOLERANCE,
    STATIC_MANPOWER,
    STATIC_NATIONALISM,
    STATIC_NON_CULTURE_COT,
    STATIC_REVOLT_RISK,
    STATIC_PROVINCIAL_TAX_INCOME,
    STATIC_COLONY_LEVEL,
    STATIC_CITY_POPULATION,
    STATIC_NATIVE_AGGRESSIVENESS,
    STATIC_CORE,
    STATIC_CITY,
    STATIC_BANKRUPTCY,
    STATIC_WAR_TAXES,
    STATIC_LUCK,
    STATIC_WAR,
    STATIC_PEACE,
    STATIC_EMPEROR,
    STATIC_DEFENDER_OF_FAITH,
    STATIC_CURIA_CONTROLLER,
    STATIC_CONTROLLED_CARDINALS,
    STATIC_TRADE_REFUSAL,
    STATIC_TRADE_AGREEMENT,
    STATIC_MONOPOLY,
    STATIC_WAR_EXHAUSTION,
    STATIC_BADBOY,
    STATIC_PRESTIGE,
    STATIC_STABILITY,
    STATIC_NEGATIVE_STABILITY,
    STATIC_POSITIVE_STABILITY,
    STATIC_INFLATION,
    STATIC_BANK_LOAN,
    STATIC_CANCELLED_LOAN,
    STATIC_TRADE_EFFICIENCY,
    STATIC_PRODUCTION_EFFICIENCY,
    STATIC_LAND_MAINTENANCE,
    STATIC_NAVAL_MAINTENANCE,
    STATIC_BASE_VALUES,
    STATIC_VERY_EASY_PLAYER,
    STATIC_EASY_PLAYER,
    STATIC_HARD_PLAYER,
    STATIC_VERY_HARD_PLAYER,
    STATIC_VERY_EASY_AI,
    STATIC_EASY_AI,
    STATIC_HARD_AI,
    STATIC_VERY_HARD_AI,
    STATIC_DISCIPLINE,
    STATIC_BUILTIN_COUNT,
};

// The data name of a built-in ("same_culture_group" ... "discipline").
const char* GetStaticModifierName(EStaticModifier which);

class CStaticModifierDatabase {
public:
    static CStaticModifierDatabase& GetInstance() { return s_database ? *s_database : Make(); }
    // Takes the database out of its holder and deletes it with its entries; the next GetInstance
    // makes a new, empty one.
    static void Release();

    // Reads every entry of one file into the database (entries of an earlier file stay), logs every
    // entry held and looks the built-ins up again. Called for "static_modifiers.txt", then for
    // "event_modifiers.txt".
    void Read(CReader& reader);
    // Logs under "Error", by name, every built-in that neither file defined; the loader calls it after
    // the last file. The users of a missing built-in skip it.
    void ReportMissingBuiltins() const;

    CStaticModifier* FindModifier(std::string_view name) const { return m_table.Find(name); }
    CStaticModifier& GetModifier(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }
    // The built-in's modifier; null when no file defined it.
    const CStaticModifier* GetBuiltin(EStaticModifier which) const { return m_builtins[which]; }
    // A stamp of the entries the names find: it moves with every Read, and no two databases share one,
    // so a name found at the stamp the database has now finds the same entry again.
    uint64_t GetGeneration() const { return m_generation; }

private:
    CStaticModifierDatabase();
    // Makes the one database on the first GetInstance.
    static CStaticModifierDatabase& Make();
    static std::unique_ptr<CStaticModifierDatabase> s_database;

    CDefinitionTable<CStaticModifier> m_table;
    std::array<const CStaticModifier*, STATIC_BUILTIN_COUNT> m_builtins{};
    uint64_t m_generation;
};
