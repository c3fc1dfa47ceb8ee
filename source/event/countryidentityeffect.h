// The country identity effects: what a country is rather than how much it has. Capital, a policy
// slider moved, money invested in a technology table, technology group, religion (the state's, or a
// province's), a religion enabled, ideas, government, primary and accepted cultures, the change of
// tag, the flags of a country or province, and an advisor who leaves.
//
// They act on the scope's own country and the scope's province. The identity changes are recorded in
// the histories at today's date through the recording setters (capital, policy, technology group,
// religion, province culture and religion, ideas added, government, cultures); removing an idea,
// enabling a religion, the flags, the change of tag, technology investment and the advisor record
// nothing.
//
// A name that no definition has is logged when read; the effect then does nothing and describes
// itself as empty text. The same holds for "this" given to a culture effect.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "event/valueeffect.h"

class CAdvisor;
class CAdvisorType;
class CCountry;
class CGovernment;
class CIdea;
class CPolicyDefinition;
class CReligion;
class CTechnologyGroup;
class CTechnologyTable;

// "capital": the province of the value's id becomes the capital; an id outside the map makes it 0.
class CCapitalEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// A policy slider's name as the key: moves the scope country's slider by the value in whole steps,
// held within -5..5. The description names the slider's end the value moves towards, and always
// says "GAIN".
class CPolicyEffect final : public CIntEffect {
public:
    explicit CPolicyEffect(const CPolicyDefinition& policy) : m_policy(&policy) {}
    const CPolicyDefinition& GetPolicy() const { return *m_policy; }

    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CPolicyDefinition* m_policy;
};

// A technology table's name as the key: invests the value (whole ducats) in the scope country's
// table; at most one level is reached per effect and the rest stays invested.
class CTechnologyInvestmentEffect final : public CIntEffect {
public:
    explicit CTechnologyInvestmentEffect(const CTechnologyTable& table) : m_table(&table) {}
    const CTechnologyTable& GetTable() const { return *m_table; }

    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CTechnologyTable* m_table;
};

// "technology_group".
class CTechnologyGroupEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    const CTechnologyGroup* GetGroup() const { return m_group; }

private:
    const CTechnologyGroup* m_group = nullptr;
};

// "religion": in a scope without a province the state religion; in a province its religion, after the
// owner's primary culture when the old religion annexes. "heretic" draws another enabled religion of
// the province's group with the scope's generator (and keeps the religion when the group has none);
// without a province it does nothing.
class CReligionEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    const CReligion* GetReligion() const { return m_religion; }
    bool IsHeretic() const { return m_heretic; }

private:
    // The religion the province takes, drawing for "heretic"; none when there is nothing to take.
    const CReligion* PickReligion(CEventScope& scope, const CReligion& current) const;

    const CReligion* m_religion = nullptr;
    bool m_heretic = false;
};

// "enable_religion": the religion counts as enabled from now on.
class CEnableReligionEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CReligion* m_religion = nullptr;
};

// "add_idea": into the first free idea slot, unless the country holds it already or has no free slot.
class CAddIdeaEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CIdea* m_idea = nullptr;
};

// "remove_idea": the slot that holds the idea is emptied.
class CRemIdeaEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CIdea* m_idea = nullptr;
};

// "government".
class CGovernmentEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CGovernment* m_government = nullptr;
};

// "primary_culture".
class CPrimaryCultureEffect final : public CCultureEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "add_accepted_culture": appended even when it is accepted already.
class CAddAcceptedCultureEffect final : public CCultureEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "remove_accepted_culture": its first entry goes; the change is recorded even when there was none.
class CRemAcceptedCultureEffect final : public CCultureEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "change_tag": the country continues under the tag (the game state's change of tag, which refuses
// the same tag and a tag no country has, with its own log line).
class CChangeTagEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    const CCountryTag& GetTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// The flags: set to 1 or cleared to 0 (a flag cleared before it was ever set is created with 0). They
// describe nothing.
class CSetCountryFlagEffect final : public CFlagEffect {
public:
    void Execute(CEventScope& scope) const override;
};

class CClrCountryFlagEffect final : public CFlagEffect {
public:
    void Execute(CEventScope& scope) const override;
};

class CSetProvinceFlagEffect final : public CFlagEffect {
public:
    void Execute(CEventScope& scope) const override;
};

class CClrProvinceFlagEffect final : public CFlagEffect {
public:
    void Execute(CEventScope& scope) const override;
};

// "remove_advisor": the country's first advisor of the type leaves; a word that is no advisor type
// ("random") picks one of its advisors with the scope's generator. The leaving is announced. The
// description picks in the same way, drawing its own number.
class CRemoveAdvisorEffect final : public CEffect {
public:
    // The null advisor type until a value is read.
    CRemoveAdvisorEffect();

    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    const CAdvisorType& GetAdvisorType() const { return *m_advisorType; }

private:
    // The advisor who leaves; none when the country has none to pick.
    CAdvisor* PickAdvisor(CEventScope& scope, CCountry& country) const;

    const CAdvisorType* m_advisorType;
};
