// Integer triggers: leaves written as "keyword = whole number" that compare the number with a count,
// a skill, a year or an id read from the scope, or take it as a province id. This file holds the base
// and the members that read the counts of a country (provinceinttrigger.h holds the others).
//
// The value is the value text read as atoi reads it (3.9 gives 3, a text that is no number 0, a
// number beyond the 32-bit range its nearest limit), without a word; the words "this" and "from" give
// 0 and set their flag, which only the members that say so read. A member holds when its number is at
// least the value, or, where its form says so, greater than it or equal to it. A fixed-point number (a
// pool, a strength, a revolt risk, natives, a city size) is compared with the value times 1000, formed
// in 64 bits so that no value wraps. A member's country is that of the scope's own tag, never the owner
// of its province; a scope tag of no country makes a country member false.
//
// A member's line is its plain key's text (its negated key's under a "not") and then, as its form
// says, the value, the country's current number or nothing, and "\n". Some members set parameters of
// the text, name a province instead of the number, or put a definition's name in front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "trigger/trigger.h"

class CCountry;
class CCountryTag;
class CLocalizedText;
class CProvince;

// How a member compares and how its line reads.
struct SIntTriggerForm {
    enum ESense { AtLeast, Greater, Equal };
    enum EAppended { Value, CurrentNumber, Nothing };

    const char* plainKey;
    const char* negatedKey;
    ESense sense = AtLeast;
    // 1000 for a fixed-point number (thousandths), 1 for a whole one.
    int32_t scale = 1;
    EAppended appended = Value;
};

class CIntTrigger : public CTrigger {
public:
    // The value (and the flag of "this" or "from") from the value token.
    void SetValue(const CToken& value) override;
    int32_t GetValue() const { return m_value; }

    // The member's number measured against the value; false without a number.
    bool Evaluate(CEventScope& scope) const override;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

protected:
    explicit CIntTrigger(const SIntTriggerForm& form) : m_form(form) {}

    // The member's number in the scope (thousandths when the form's scale is 1000); none when the
    // member is false whatever the value.
    virtual std::optional<int64_t> GetNumber(const CEventScope& scope) const;
    // Whether the number meets the value in the form's sense.
    bool Meets(int64_t number) const;
    // What the line shows behind the key's text (before "\n"): by default as the form says.
    virtual std::string GetAppendedText(const CEventScope& scope) const;
    // Adds the parameters of the member's text before it is formatted.
    virtual void AddParameters(CLocalizedText&, const CEventScope&) const {}
    // What stands in front of the key's text.
    virtual std::string GetNameInFront() const { return std::string(); }

private:
    const SIntTriggerForm& m_form;
    int32_t m_value = 0;
};

// A member that reads a number of the scope's country.
class CCountryIntTrigger : public CIntTrigger {
protected:
    using CIntTrigger::CIntTrigger;
    std::optional<int64_t> GetNumber(const CEventScope& scope) const final;
    virtual int64_t GetCount(const CCountry& country) const = 0;
};

// The country of the scope's own tag (none for a tag of no country) and the province of an id from the
// map (the map logs an id of no province and answers its province 0; none without a map).
const CCountry* ScopeCountryOf(const CEventScope& scope);
const CProvince* MapProvince(int32_t id);
// The name of the province of the id as MapProvince finds it; empty without a map.
std::string MapProvinceName(int32_t id);

// Declares a member that reads a number of the scope's country.
#define OSTREL_COUNTRY_INT_TRIGGER(name)                                                               \
    class name final : public CCountryIntTrigger {                                                     \
    public:                                                                                            \
        name();                                                                                        \
                                                                                                       \
    private:                                                                                           \
        int64_t GetCount(const CCountry& country) const override;                                      \
    }

// "number_of_loans": the loans taken from the bank (loans from countries do not count).
OSTREL_COUNTRY_INT_TRIGGER(CNumberOfLoansTrigger);
// "num_of_monopolys", "num_of_cots": the centres of trade where the country holds a monopoly, and those
// in its own provinces; both hold only above the value.
OSTREL_COUNTRY_INT_TRIGGER(CMonopolyTrigger);
OSTREL_COUNTRY_INT_TRIGGER(COwnedCotTrigger);
// "num_of_revolts": the owned provinces the rebels hold; the line shows no number.
OSTREL_COUNTRY_INT_TRIGGER(CNumOfRevoltsTrigger);
// "num_of_cities", "num_of_ports": the owned cities, and the owned ports in the capital's owner area;
// the line shows the country's current number, not the value.
OSTREL_COUNTRY_INT_TRIGGER(CNumOfCitiesTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfPortsTrigger);
// The countries the country has a relation with, as the statistics last counted them.
OSTREL_COUNTRY_INT_TRIGGER(CNumOfTradeAgreementsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfTradeRefusalsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfAlliesTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfRoyalMarriagesTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfVassalsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumOfUnionsTrigger);
// "ADM", "DIP", "MIL": the reigning monarch's skills.
OSTREL_COUNTRY_INT_TRIGGER(CADMTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CDIPTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CMILTrigger);
// The envoy pools against the value times 1000. "diplomats" and "spies" have one key for both
// wordings.
OSTREL_COUNTRY_INT_TRIGGER(CDiplomatsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CSpiesTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CMissionariesTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CColonistsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CMerchantsTrigger);
// "total_ideas", "free_ideas": the national ideas held, and the idea slots left.
OSTREL_COUNTRY_INT_TRIGGER(CTotalIdeasTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CFreeIdeasTrigger);
// "total_merchants": the merchant levels over all centres of trade.
OSTREL_COUNTRY_INT_TRIGGER(CTotalMerchantsTrigger);
OSTREL_COUNTRY_INT_TRIGGER(CNumberOfColoniesTrigger);

// "num_of_electors": the electors of the empire, whatever the scope.
class CNumOfElectorsTrigger final : public CIntTrigger {
public:
    CNumOfElectorsTrigger();

private:
    std::optional<int64_t> GetNumber(const CEventScope& scope) const override;
};

// "placed_merchants": the merchant level of the "this" country in the centre of trade of the scope's
// province; false without a province, in a province of no centre (which belongs to the null centre),
// and where the centre keeps no record of that country.
class CPlacedMerchantsTrigger final : public CIntTrigger {
public:
    CPlacedMerchantsTrigger();

private:
    std::optional<int64_t> GetNumber(const CEventScope& scope) const override;
};

// "owns", "controls", "has_discovered": a relation of the province whose id is the value (an id of no
// province, and the 0 that "this" and "from" leave, test the map's province 0) with the scope's country;
// the line names the province tested. "has_discovered = this" tests the scope's province for the
// "this" country, "has_discovered = from" for the scope's own from-country; while the game runs without
// terra incognita every province counts as discovered.
class CProvinceRelationTrigger : public CIntTrigger {
public:
    bool Evaluate(CEventScope& scope) const final;

protected:
    using CIntTrigger::CIntTrigger;
    // The province tested, and the country it is tested for.
    virtual int32_t GetProvinceId(const CEventScope& scope) const;
    virtual CCountryTag GetTestedCountry(const CEventScope& scope) const;
    virtual bool IsRelated(const CProvince& province, const CCountryTag& country) const = 0;

private:
    std::string GetAppendedText(const CEventScope& scope) const final;
};

class COwnsTrigger final : public CProvinceRelationTrigger {
public:
    COwnsTrigger();

private:
    bool IsRelated(const CProvince& province, const CCountryTag& country) const override;
};

class CControlsTrigger final : public CProvinceRelationTrigger {
public:
    CControlsTrigger();

private:
    bool IsRelated(const CProvince& province, const CCountryTag& country) const override;
};

class CHasDiscoveredTrigger final : public CProvinceRelationTrigger {
public:
    CHasDiscoveredTrigger();

private:
    int32_t GetProvinceId(const CEventScope& scope) const override;
    CCountryTag GetTestedCountry(const CEventScope& scope) const override;
    bool IsRelated(const CProvince& province, const CCountryTag& country) const override;
};
