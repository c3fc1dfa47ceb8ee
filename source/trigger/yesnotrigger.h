// Yes/no triggers: leaves written as "keyword = yes" or "keyword = no" that test one true-or-false
// state of the scope's country, of its province or of the world.
//
// The value is yes for the keyword "yes" and no for anything else, without a word. Most members hold
// when their state equals the value; the "yes only" ones hold when their state is true, whatever the
// value. A member that tests the scope's province is false for either value when the scope has none.
// Each member's line is its plain key's text when the value is yes outside a "not" (or no under one)
// and its negated key's otherwise (a "yes only" member: plain outside a "not", negated under one);
// "has_siege", "cot" and "port" put the province's name behind the text, "is_colony" in front.
#pragma once

#include <cstdint>
#include <string>

#include "trigger/trigger.h"

class CCountry;
class CProvince;

// What a member tests, how it compares and how its line reads.
struct SBoolTriggerForm {
    enum ESubject { Country, Province, World };
    enum EName { NoName, NameBehind, NameInFront };

    ESubject subject;
    // Holds when the state is true, whatever the value.
    bool yesOnly;
    // The keys of the two wordings: plain (value and negation differ) and negated (they are equal).
    const char* plainKey;
    const char* negatedKey;
    EName name = NoName;
};

class CBoolTrigger : public CTrigger {
public:
    // Yes for the keyword "yes", no for anything else.
    void SetValue(const CToken& value) final;
    bool GetValue() const { return m_value; }

    bool Evaluate(CEventScope& scope) const final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

protected:
    explicit CBoolTrigger(const SBoolTriggerForm& form) : m_form(form) {}

    // The member's state: of the scope's country (`country`, given to a country member alone; none
    // only for an index outside the country database), of the scope's province (`province`; never
    // none for a province member) or of the world.
    virtual bool GetState(const CEventScope& scope, const CCountry* country, const CProvince* province) const = 0;

private:
    const SBoolTriggerForm& m_form;
    bool m_value = false;
};

// Declares a member: its constructor and its state.
#define OSTREL_BOOL_TRIGGER(name)                                                                      \
    class name final : public CBoolTrigger {                                                           \
    public:                                                                                            \
        name();                                                                                        \
                                                                                                       \
    private:                                                                                           \
        bool GetState(const CEventScope& scope, const CCountry* country,                               \
                      const CProvince* province) const override;                                       \
    }

// "luck": the country is lucky.
OSTREL_BOOL_TRIGGER(CLuckTrigger);

// "wartax": the country is at war and the war taxes it raised have not run out.
OSTREL_BOOL_TRIGGER(CWartaxesTrigger);

// "war": the country is at war with at least one country.
OSTREL_BOOL_TRIGGER(CAtWarTrigger);

// "is_bankrupt": the country is within its bankruptcy period.
OSTREL_BOOL_TRIGGER(CBankruptTrigger);

// "is_emperor": the emperor's tag has the index of the scope's country tag (so a scope without a
// country is the emperor while there is none).
OSTREL_BOOL_TRIGGER(CEmperorTrigger);

// "is_revolution_target": the revolution target has the index of the scope's country tag.
OSTREL_BOOL_TRIGGER(CRevolutionTargetTrigger);

// "revolution_target_exists": the revolution target is a valid tag; the scope does not count.
OSTREL_BOOL_TRIGGER(CRevolutionTargetExistsTrigger);

// "elector": the scope's country is one of the empire's electors.
OSTREL_BOOL_TRIGGER(CElectorTrigger);

// "is_monarch_leader": the reigning monarch leads troops.
OSTREL_BOOL_TRIGGER(CIsMonarchLeaderTrigger);

// "defender_of_faith": the defender of the country's state religion has the index of the scope's
// country tag.
OSTREL_BOOL_TRIGGER(CDefenderOfFaithTrigger);

// "regency": a regent reigns.
OSTREL_BOOL_TRIGGER(CRegencyTrigger);

// "port": the province is owned and has a port. Its keys stand the other way round from its
// sisters': "HAVE_NOT_A_IN" when value and negation differ, "HAVE_A_PORT_IN" when they are equal.
OSTREL_BOOL_TRIGGER(CPortTrigger);

// "cot": the centre of trade the province belongs to lies in the province itself.
OSTREL_BOOL_TRIGGER(CHasCotTrigger);

// "is_colony": the province is a colony.
OSTREL_BOOL_TRIGGER(CIsColonyTrigger);

// "has_siege": a siege is under way in the province.
OSTREL_BOOL_TRIGGER(CHasSiegeTrigger);

// "hre": the province is part of the empire.
OSTREL_BOOL_TRIGGER(CHRETrigger);

// "at_war_with_religious_enemy" (yes only): one of the country's enemies has another state religion.
OSTREL_BOOL_TRIGGER(CAtWarWithReligiousEnemyTrigger);

// "has_border_with_religious_enemy" (yes only): one of the country's neighbours has another state
// religion.
OSTREL_BOOL_TRIGGER(CHasBorderWithReligiousEnemyTrigger);

// "has_empty_adjacent_province" (yes only): the scope has a province, and a province adjacent to it
// (every entry of its template, in stored order) has an owner whose letters read "NAT".
OSTREL_BOOL_TRIGGER(CHasEmptyAdjacentProvinceTrigger);

// "ai": no human player controls the scope's country.
OSTREL_BOOL_TRIGGER(CIsAiTrigger);

// "can_create_vassals" (yes only): the country has countries it could release.
OSTREL_BOOL_TRIGGER(CCanCreateVassalsTrigger);

// "has_advisor" (yes only): the country employs an advisor.
OSTREL_BOOL_TRIGGER(CHasAdvisorTrigger);

#undef OSTREL_BOOL_TRIGGER
