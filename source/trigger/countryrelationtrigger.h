// Country-relation triggers: leaves whose value names a country (a tag, or the words "this" and
// "from") and that test how the scope's country, or the scope's province, stands towards it.
//
// A tag is kept as its letters and looked up in the country database at the first evaluation or
// description after the countries were loaded, and the tag found is kept: the ideas are read before
// the countries list, so a lookup while reading would name nobody. Letters that name no country give
// the null tag of index 0, and since tags compare by index such a leaf stands for index 0 ("tag = XYZ"
// holds in a scope of index 0, "owned_by = XYZ" in a province without owner).
//
// Each member turns its tag and its "this"/"from" flags into one target tag in one of five ways
// (ETarget), tests the target, and is described as its key's text (plain, or negated under an odd
// number of "not") joined with the target's name: text first, or, for "exists" and
// "is_possible_vassal", name first; then "\n". The status tests read the record that the scope's
// country keeps towards the target, never the target's record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "country/countrytag.h"
#include "trigger/trigger.h"

class CCountry;

// Letters of a country tag, looked up once the country database holds countries.
class CTagLetters {
public:
    void Set(const std::string& letters) { m_letters = letters; }
    // The tag of the letters; the null tag for letters that name no country, or none set.
    CCountryTag Get() const;

private:
    std::string m_letters;
    mutable CCountryTag m_tag;
    mutable bool m_found = false;
};

// How a member turns its value into the target tag.
struct SCountryRelationForm {
    enum ETarget {
        // "this": the this-country (the root's country, or the owner of the root's province when the
        // root has no valid country); "from": the root's from-country; else the literal tag.
        Resolved,
        // As Resolved, but "this" is the root's country tag as stored, without the owner fall-back.
        Stored,
        // As Resolved, but "from" is the from-country of the scope being evaluated.
        LocalFrom,
        // "this": the root's country when valid, else the controller of the root's province; "from":
        // the root's from-country when valid, else the controller of the root's from-province.
        ControllerFallBack,
        // The literal tag; the flags are not looked at.
        Literal,
    };

    ETarget target;
    const char* plainKey;
    const char* negatedKey;
    bool nameFirst = false;
};

class CCountryRelationTrigger : public CTrigger {
public:
    // "this" and "from" set their flag; any other text is the letters of a tag.
    void SetValue(const CToken& value) override;
    bool Evaluate(CEventScope& scope) const final;
    std::string Describe(CEventScope& scope, bool negated, int32_t indent) const final;

    // The target in the scope.
    CCountryTag GetTarget(const CEventScope& scope) const;

protected:
    explicit CCountryRelationTrigger(const SCountryRelationForm& form) : m_form(form) {}

    // Whether the member holds for the target; `country` is the scope's country (null when its
    // index names none).
    virtual bool Holds(const CEventScope& scope, const CCountry* country, const CCountryTag& target) const = 0;
    // Takes the value as the letters of a tag, the words "this" and "from" included.
    void SetLetters(const std::string& letters) { m_tag.Set(letters); }
    // The tag of the letters read, the target where neither "this" nor "from" was.
    CCountryTag GetLiteralTag() const { return m_tag.Get(); }

private:
    const SCountryRelationForm& m_form;
    CTagLetters m_tag;
};

// "tag": the scope's country tag has the target's index ("this": the root's tag as stored, so in the
// root itself "tag = this" always holds). The base of the members that test the scope country.
class CTagTrigger : public CCountryRelationTrigger {
public:
    CTagTrigger();
    // The literal tag's index for "tag" itself; none for "this", "from" and the members of the family.
    std::optional<int32_t> GetTestedCountryIndex() const override;

protected:
    explicit CTagTrigger(const SCountryRelationForm& form) : CCountryRelationTrigger(form), m_member(true) {}
    bool Holds(const CEventScope& scope, const CCountry* country, const CCountryTag& target) const override;

private:
    // Whether the node is one of the family's members, which test more than the tag.
    bool m_member = false;
};

// Declares a member of "tag"'s family: its constructor and its test.
#define OSTREL_TAG_TRIGGER(name, base)                                                                 \
    class name final : public base {                                                                   \
    public:                                                                                            \
        name();                                                                                        \
                                                                                                       \
    private:                                                                                           \
        bool Holds(const CEventScope& scope, const CCountry* country, const CCountryTag& target) const override; \
    }

// "war_with": the country is at war with the target (the rebels, pirates and natives always).
OSTREL_TAG_TRIGGER(CWarWithTrigger, CTagTrigger);
// "truce_with": the country's status with the target has a truce.
OSTREL_TAG_TRIGGER(CTruceWithTrigger, CTagTrigger);
// "is_possible_vassal" (literal tag; name first): the country could release the target.
OSTREL_TAG_TRIGGER(CIsPossibleVassalTrigger, CTagTrigger);
// "vassal_of": the country is a vassal of the target.
OSTREL_TAG_TRIGGER(CVassalOfTrigger, CTagTrigger);
// "alliance_with", "marriage_with", "trade_agreement_with" (described with the royal-marriage keys),
// "trade_embargo_by", "junior_union_with", "senior_union_with": the status with the target.
OSTREL_TAG_TRIGGER(CAllianceWithTrigger, CTagTrigger);
OSTREL_TAG_TRIGGER(CMarriageWithTrigger, CTagTrigger);
OSTREL_TAG_TRIGGER(CTradeAgreementWithTrigger, CTagTrigger);
OSTREL_TAG_TRIGGER(CTradeEmbargoByTrigger, CTagTrigger);
OSTREL_TAG_TRIGGER(CJuniorUnionWithTrigger, CTagTrigger);
OSTREL_TAG_TRIGGER(CSeniorUnionWithTrigger, CTagTrigger);

// "owned_by", "controlled_by" ("from": the evaluated scope's from-country): the scope has a province
// whose owner (controller) has the target's index.
OSTREL_TAG_TRIGGER(COwnedByTrigger, CCountryRelationTrigger);
OSTREL_TAG_TRIGGER(CControlledByTrigger, CCountryRelationTrigger);
// "casus_belli": the status with the target holds a casus belli.
OSTREL_TAG_TRIGGER(CCasusBelliTrigger, CCountryRelationTrigger);
// "knows_country": the capital of the target counts as discovered by the country; every country
// counts as known while the game runs without terra incognita.
OSTREL_TAG_TRIGGER(CKnowsCountryTrigger, CCountryRelationTrigger);
// "neighbour": the target's neighbour flags hold the country's index (the target's vector is read).
OSTREL_TAG_TRIGGER(CNeighbourTrigger, CCountryRelationTrigger);

#undef OSTREL_TAG_TRIGGER

// "exists" (literal tag, "this" and "from" read as letters; name first): the target owns a province.
class CExistsTrigger final : public CCountryRelationTrigger {
public:
    CExistsTrigger();
    void SetValue(const CToken& value) override;

private:
    bool Holds(const CEventScope& scope, const CCountry* country, const CCountryTag& target) const override;
};

// "relation = { who = TAG value = N }": the relation value of the country's status with the target
// is at least N (whole, read as atoi reads it, so "50.5" gives 50) times 1000. The last "who" and
// the last "value" win; other keys are passed over without a word. "this" and "from" fall back to
// the controller of the root's province (from-province) when the root's country (from-country) is
// not valid.
class CRelationTrigger final : public CCountryRelationTrigger {
public:
    CRelationTrigger();
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetThreshold() const { return m_value; }

private:
    bool Holds(const CEventScope& scope, const CCountry* country, const CCountryTag& target) const override;

    int32_t m_value = 0;
};
