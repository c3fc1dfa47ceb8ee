// Named-object triggers: leaves whose value names one thing of the game world (a definition, a
// continent, a flag, a ruler's or a leader's name) and that test whether the scope's country or
// province has it; four take no value and test the units of the scope's province or the curia, and
// "num_of_religion" reads a block.
//
// A name is looked up when the leaf is read; a name that its database does not hold leaves no object
// ("culture_group": the null group), and only the two modifier leaves say so, once, at reading. The
// ideas are read before the map, the advisor types and the ideas further down their file, so
// "continent", "advisor" and "idea" look a name that found nothing up again when they are used. A leaf
// without its object holds nowhere, except where the scope's side has no object either ("continent"
// in a province on no continent). "religion", "religion_group", "culture_group", "primary_culture"
// and "accepted_culture" also take "this" and "from", which pick a reference object at evaluation:
// that of the root's province (from-province) when the root has one, else that of the root's
// country (from-country), both without the owner fall-back of the this-country.
//
// The country members read the scope's own country tag (never the owner of its province); the
// province members read the province of the scope's id, province 0 for a scope without one. Objects
// compare by identity.
//
// A member's line is its plain key's text (its negated key's under an odd number of "not") joined
// with the described object in one of the member's shapes (see namedobjecttrigger.cpp); a member
// whose described object is missing writes no line.
#pragma once

#include <cstdint>
#include <string>

#include "trigger/trigger.h"

class CAdvisorType;
class CBuilding;
class CContinent;
class CCountry;
class CCulture;
class CCultureGroup;
class CGovernment;
class CIdea;
class CProvince;
class CReligion;
class CReligionGroup;
class CStaticModifier;
class CTechnologyGroup;
class CTradeGoods;

// "religion = name | this | from": the religion of the scope's province when the scope has one, else
// the state religion of the scope's country, is the named (reference) religion. Described only with
// a named religion that exists.
class CReligionTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;
    const CReligion* GetReligion() const { return m_religion; }

private:
    const CReligion* m_religion = nullptr;
};

// "religion_group = name | this | from": the group of the religion tested as by "religion" is the
// named group (the reference religion's). Described only with a named group that exists.
class CReligionGroupTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    const CReligionGroup* m_group = nullptr;
};

// "culture_group = name | this | from": named, the group of the scope country's primary culture is
// the named one (an unknown name is the null group); with "this" or "from", the culture tested is the
// scope country's primary culture when the scope's tag is valid, else the culture of the scope's
// province, and it holds when that culture and the reference culture share their group.
class CCultureGroupTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    const CCultureGroup* m_group = nullptr;
};

// The culture members' value: a culture name, "this" or "from".
class CCultureTrigger : public CTrigger {
public:
    void SetValue(const CToken& value) final;
    bool Evaluate(CEventScope& scope) const final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

protected:
    CCultureTrigger(const char* plainKey, const char* negatedKey) : m_plainKey(plainKey), m_negatedKey(negatedKey) {}
    // Whether the member holds for the scope's country and the culture.
    virtual bool Holds(const CCountry& country, const CCulture& culture) const = 0;

private:
    const CCulture* m_culture = nullptr;
    const char* m_plainKey;
    const char* m_negatedKey;
};

// "primary_culture": the country's primary culture is the culture. Described with
// "IS_NOT_PRIMARY_CULTURE" both ways.
class CIsPrimaryCultureTrigger final : public CCultureTrigger {
public:
    CIsPrimaryCultureTrigger();

private:
    bool Holds(const CCountry& country, const CCulture& culture) const override;
};

// "accepted_culture": the culture is on the country's list of accepted cultures (the primary culture
// only when the list holds it too).
class CIsAcceptedCultureTrigger final : public CCultureTrigger {
public:
    CIsAcceptedCultureTrigger();

private:
    bool Holds(const CCountry& country, const CCulture& culture) const override;
};

// A member that tests one named definition on the scope's country or province: the name is looked
// up at reading; without the definition the member holds nowhere and writes no line.
template <class T>
class CDefinitionTrigger : public CTrigger {
public:
    bool Evaluate(CEventScope& scope) const final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;
    const T* GetDefinition() const;

protected:
    // Looks a name up in the member's database; null for a name that it does not hold.
    using TFind = const T* (*)(const std::string& name);

    CDefinitionTrigger(const char* plainKey, const char* negatedKey) : m_plainKey(plainKey), m_negatedKey(negatedKey) {}
    void SetDefinition(const T* definition) { m_definition = definition; }
    // Looks the name up now and, while that finds nothing, again at each evaluation and description
    // until it does: for the databases that are read after files whose triggers may name them (the
    // ideas are read before the advisor types, and an idea may name one further down its file).
    void SetDefinitionByName(const std::string& name, TFind find);
    // Whether the member holds for the definition in the scope.
    virtual bool Holds(CEventScope& scope, const T& definition) const = 0;
    // The line from the key and the definition: the key's text, then the definition's name.
    virtual std::string Line(CEventScope& scope, const char* key, const T& definition) const;
    virtual std::string GetDefinitionName(const T& definition) const = 0;

private:
    mutable const T* m_definition = nullptr;
    std::string m_name;
    TFind m_find = nullptr;
    const char* m_plainKey;
    const char* m_negatedKey;
};

// Declares a definition member: its constructor, its reading and its test; `extra` declares more.
#define OSTREL_DEFINITION_TRIGGER(name, type, ...)                                                     \
    class name final : public CDefinitionTrigger<type> {                                               \
    public:                                                                                            \
        name();                                                                                        \
        void SetValue(const CToken& value) override;                                                   \
                                                                                                       \
    private:                                                                                           \
        bool Holds(CEventScope& scope, const type& definition) const override;                         \
        std::string GetDefinitionName(const type& definition) const override;                          \
        __VA_ARGS__                                                                                    \
    }

#define OSTREL_LINE_OVERRIDE(type) \
    std::string Line(CEventScope& scope, const char* key, const type& definition) const override;

// "is_religion_enabled": the religion is enabled; the scope is not read. Its name stands first.
OSTREL_DEFINITION_TRIGGER(CReligionEnabledTrigger, CReligion, OSTREL_LINE_OVERRIDE(CReligion));
// "government", "advisor" (one of the country's advisors is of the type), "idea", "technology_group".
OSTREL_DEFINITION_TRIGGER(CGovernmentTrigger, CGovernment);
OSTREL_DEFINITION_TRIGGER(CAdvisorTypeTrigger, CAdvisorType);
OSTREL_DEFINITION_TRIGGER(CIdeaTrigger, CIdea);
OSTREL_DEFINITION_TRIGGER(CTechnologyGroupTrigger, CTechnologyGroup);
// "has_country_modifier", "has_province_modifier": one of the timed modifiers of the country
// (province) applies the modifier. A name that matches no modifier is logged at reading.
OSTREL_DEFINITION_TRIGGER(CHasCountryModifierTrigger, CStaticModifier);
OSTREL_DEFINITION_TRIGGER(CHasProvinceModifierTrigger, CStaticModifier);
// "has_building", "trade_goods": the province has the building (produces the goods). The text takes
// the definition's name as "GOODS" and the province's as "PROVINCE".
OSTREL_DEFINITION_TRIGGER(CHasBuildingTrigger, CBuilding, OSTREL_LINE_OVERRIDE(CBuilding));
OSTREL_DEFINITION_TRIGGER(CTradeGoodsTrigger, CTradeGoods, OSTREL_LINE_OVERRIDE(CTradeGoods));

#undef OSTREL_LINE_OVERRIDE
#undef OSTREL_DEFINITION_TRIGGER

// "continent": the province's continent is the named one, so an unknown name holds in every province
// on no continent. Described as the province's name, the text and the continent's name; no line
// without the continent. A name that no continent has when it is read (the ideas are read before the
// map) is looked up again at each evaluation and description until one has it.
class CContinentTrigger final : public CTrigger {
public:
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;

private:
    const CContinent* GetContinent() const;

    std::string m_name;
    mutable const CContinent* m_continent = nullptr;
};

// The text members: the value's text as written, and a line of the key's text and the text.
class CStringTrigger : public CTrigger {
public:
    void SetValue(const CToken& value) final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;
    const std::string& GetText() const { return m_text; }

protected:
    // `addsFlags` for a member that adds the flag it tests to a set that lacks it.
    CStringTrigger(const char* plainKey, const char* negatedKey, bool addsFlags = false)
        : m_plainKey(plainKey), m_negatedKey(negatedKey), m_addsFlags(addsFlags) {}

private:
    bool NodeChangesNothing() const final { return !m_addsFlags; }

    std::string m_text;
    const char* m_plainKey;
    const char* m_negatedKey;
    bool m_addsFlags;
};

// Declares a text member: its constructor and its test.
#define OSTREL_STRING_TRIGGER(name)                                                                    \
    class name final : public CStringTrigger {                                                         \
    public:                                                                                            \
        name();                                                                                        \
        bool Evaluate(CEventScope& scope) const override;                                              \
    }

// "has_country_flag", "has_province_flag": the flag is set on the country (province). A flag the set
// does not hold is added to it, cleared, and the member fails.
OSTREL_STRING_TRIGGER(CHasCountryFlagTrigger);
OSTREL_STRING_TRIGGER(CHasProvinceFlagTrigger);
// "has_ruler": the reigning monarch's name equals the text, byte for byte.
OSTREL_STRING_TRIGGER(CHasRulerTrigger);
// "has_leader": one of the country's leaders has the text as name, byte for byte.
OSTREL_STRING_TRIGGER(CHasLeaderTrigger);

#undef OSTREL_STRING_TRIGGER

// The members without a value (whatever follows the equals sign makes the same test), described by
// their key's text alone.
class CNoValueTrigger : public CTrigger {
public:
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

protected:
    CNoValueTrigger(const char* plainKey, const char* negatedKey) : m_plainKey(plainKey), m_negatedKey(negatedKey) {}

private:
    const char* m_plainKey;
    const char* m_negatedKey;
};

#define OSTREL_NO_VALUE_TRIGGER(name)                                                                  \
    class name final : public CNoValueTrigger {                                                        \
    public:                                                                                            \
        name();                                                                                        \
        bool Evaluate(CEventScope& scope) const override;                                              \
    }

// "unit_in_battle": a unit of the province's owner in the province takes part in a combat.
OSTREL_NO_VALUE_TRIGGER(CUnitInBattleTrigger);
// "unit_in_siege", "unit_has_leader": a unit of any country in the province besieges (has a leader).
OSTREL_NO_VALUE_TRIGGER(CUnitInSiegeTrigger);
OSTREL_NO_VALUE_TRIGGER(CUnitHasLeaderTrigger);
// "is_papal_controller": the scope's tag has the index of the curia's controller (so a scope of
// index 0 holds while the curia has none).
OSTREL_NO_VALUE_TRIGGER(CIsPapalControllerTrigger);

#undef OSTREL_NO_VALUE_TRIGGER

// "num_of_religion = { religion = name value = N }": the provinces of the whole world of the religion
// are at least N; the scope is not read. Without "religion" the null religion counts, without "value"
// N is 0; an unknown religion holds nowhere and writes no line. Described with N, not the religion.
class CNumOfReligionTrigger final : public CTrigger {
public:
    CNumOfReligionTrigger();
    void HandleToken(CReader& reader, int32_t kind) override;
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const override;
    const CReligion* GetReligion() const { return m_religion; }
    int32_t GetCount() const { return m_count; }

private:
    const CReligion* m_religion;
    int32_t m_count = 0;
};
