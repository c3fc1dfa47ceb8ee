// The diplomatic effects: an event changes the standing between the scope's country (S) and another
// country (the target, T): a casus belli either way, the relation value, a war, a royal marriage or an
// alliance (through the diplomatic action that makes it, executed at once as if accepted), a country
// released as S's vassal, T inherited whole, T released, or the scope's province seceding to T.
//
// A target that names no country (index 0 or "XXX") or names S itself, and a scope without a country
// of its own where S takes part, make the effect do nothing, with a log line: inheriting the null
// country would hand S the provinces that belong to nobody.
#pragma once

#include <string>

#include "definitions/fixedpoint.h"
#include "event/valueeffect.h"

// "casus_belli": S gets a casus belli against T. "GAIN_CB" with "WHO".
class CCasusBelliEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "add_casus_belli": T gets a casus belli against S. "REV_GAIN_CB" with "ACTIVE" (T) and "PASSIVE" (S).
class CReversedCasusBelliEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "inherit": S inherits T whole (CCountry::Annex). "INHERIT" with "WHO".
class CInheritEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "release": every province of S that is a core of T passes to T, which declares its independence;
// nothing when there is none. "RELEASE" with "WHO".
class CReleaseEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "secede_province": the scope's province passes to T as owner and controller; its cores stay.
// "SECEDE_PROVINCE" with "WHERE" and "WHO".
class CSecedeProvinceEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The effects whose value is a country: "this", "from" or a tag (an unknown tag gives "---").
class CCountryTargetEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;

protected:
    CCountryTag GetTarget() const override { return m_target; }

    CCountryTag m_target;
};

// "relation = { who = ... value = ... }": T's relation value toward S changes by the value (both
// records, within -200..200). "RELATION_CHANGE" with "PASSIVE" (T), "ACTIVE" (S) and "MUCH".
class CRelationEffect final : public CCountryTargetEffect {
public:
    // "who" the country; "value" a number; any other key is passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    CFixedPoint GetValue() const { return m_value; }

private:
    CFixedPoint m_value;
};

// "war": S declares war on T through a forced declaration, which costs no stability. "WAR_EFFECT".
class CWarEffect final : public CCountryTargetEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "create_marriage": S and T marry as if T had accepted S's offer; nothing when they are married already.
// "ROYAL_MARRIAGE_EFFECT".
class CCreateMarriageEffect final : public CCountryTargetEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "create_alliance": S and T ally as if T had accepted S's offer; nothing when they are allied already.
// "ALLIANCE_EFFECT".
class CCreateAllianceEffect final : public CCountryTargetEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "release_vassal": S releases T as its vassal (ReleaseAsVassal) when T is among the countries S could
// release. "random" (also an unknown tag or "XXX") picks one of them with the scope's generator at
// every resolution and keeps the pick. "RELEASE_VASSAL_EFFECT" with "TARGET"; empty without a target.
class CReleaseVassalEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // "this" and "from" as the country-target rule; otherwise the pick among the releasable countries
    // for "random" (the null tag when there is none), else the tag read. The result is kept.
    CCountryTag GetTarget(CEventScope& scope) const;
    bool IsRandom() const { return m_valueIsRandom; }

protected:
    CCountryTag GetTarget() const override { return m_target; }

private:
    mutable CCountryTag m_target;
    bool m_valueIsRandom = false;
};
