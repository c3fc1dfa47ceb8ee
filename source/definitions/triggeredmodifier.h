// Triggered modifiers ("triggered_modifiers.txt"): named static modifiers that apply to a country
// while their trigger holds for it. Each month a country asks every triggered modifier in database
// order whether it is active and adds those that are to its total. They are definitions and are never
// saved (a country's save names the ones in effect); the database has no null entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "definitions/definitiondatabase.h"
#include "definitions/staticmodifier.h"
#include "trigger/trigger.h"

class CCountryTag;
class CEventScope;
class CReader;

class CTriggeredModifier : public CStaticModifier {
public:
    explicit CTriggeredModifier(std::string name) : CStaticModifier(std::move(name)) {}

    // "trigger" reads the trigger block; other keys are those of a modifier block.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Whether the trigger holds in a scope of the country.
    bool IsActive(const CCountryTag& country) const;
    // The same in a copy of the scope, a new scope of the country that has evaluated nothing: a country
    // that asks every modifier makes the scope once and each is weighed in a copy.
    bool IsActiveIn(const CEventScope& fresh) const;
    const CAndTrigger& GetTrigger() const { return m_trigger; }

private:
    CAndTrigger m_trigger;
};

class CTriggeredModifierDatabase {
public:
    static CTriggeredModifierDatabase& GetInstance();
    // Takes the database out of its holder and deletes it with its entries.
    static void Release();

    // Empties the database, reads every entry of the file and logs one "Setup" line per entry.
    void Read(CReader& reader);

    CTriggeredModifier* FindModifier(std::string_view name) const { return m_table.Find(name); }
    CTriggeredModifier& GetModifier(int32_t index) const { return m_table.Get(index); }
    int32_t GetCount() const { return m_table.GetCount(); }
    // A stamp of the entries: it moves with every Read, and no two databases share one (none is 0), so
    // an entry found listed at the stamp the database has now is listed still.
    uint64_t GetGeneration() const { return m_generation; }

private:
    CTriggeredModifierDatabase();

    CDefinitionTable<CTriggeredModifier> m_table;
    uint64_t m_generation;
};
