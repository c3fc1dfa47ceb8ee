// The value families of the effects: the bases of the effects whose key takes a single value, each
// with the way it reads that value (SetValue), and of the two whose key takes a block of values (a
// leader, a timed modifier). The concrete effects derive from them.
//
// Every family takes "this" and "from" as the flags of CEffect (the value itself then stays at its
// default); some take a word of their own as a further flag ("current", "emperor", "random").
//
// The number families and the yes/no family describe their value through a localised text
// (GetValueDescription) with the parameters "VALUE" (not for yes/no), "DIRECTION" (the text of
// "GAIN" or "LOSE") and "WHERE" (the name of the scope's province).
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "event/effect.h"

class CBuilding;
class CProvince;
class CCulture;
class CStaticModifier;

// A whole number, kept in thousandths: the value's integer times 1000, held at the int32 bounds when
// the product leaves them. VALUE is value / 1000 in general number form with its sign ("-2").
class CIntEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetValueDescription(CEventScope& scope, const char* key) const override;
    int32_t GetValue() const { return m_value; }

protected:
    int32_t m_value = 0;
};

// A number of units of a province: a province id in thousandths, or "current" (the scope's own).
// The family raises one sub-unit of its class's type (GetSubUnitDefinition) as a new unit in that
// province; uniteffect.h holds the classes.
class CAddSubUnitEffect : public CIntEffect {
public:
    void SetValue(const CToken& value) override;
    bool IsCurrent() const { return m_valueIsCurrent; }
    // Empty when the country has no real type of the category.
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // The province: the value's id, or the root's province ("this"), the root's from-province
    // ("from"), the scope's own ("current"). None for id 0 and, after the map's line, for an id the
    // map does not hold.
    CProvince* FindProvince(const CEventScope& scope) const;

protected:
    // The scope country's preferred type of the category; none without a country.
    static const CSubUnitDefinition* PreferredDefinition(const CEventScope& scope, int32_t category);

private:
    bool m_valueIsCurrent = false;
};

// A fixed-point number (three decimals). VALUE is the magnitude with two decimals ("25.50").
class CValueEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetValueDescription(CEventScope& scope, const char* key) const override;
    CFixedPoint GetValue() const { return m_value; }

protected:
    CFixedPoint m_value;
};

// True exactly for the value "yes". DIRECTION is "GAIN" for true, "LOSE" for false; no VALUE.
class CBoolEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetValueDescription(CEventScope& scope, const char* key) const override;
    bool GetValue() const { return m_value; }

protected:
    bool m_value = false;
};

// A text, kept in every case ("this" and "from" set their flag as well). Its members describe
// themselves; the family's value description is a fixed text that says so.
class CStringEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetValueDescription(CEventScope& scope, const char* key) const override;
    const std::string& GetValue() const { return m_value; }

protected:
    std::string m_value;
};

// The name of a flag, as written.
class CFlagEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    const std::string& GetFlag() const { return m_flag; }

protected:
    std::string m_flag;
};

// A country: "this", "from", "emperor", or a tag looked up in the country database (the null tag when
// none has it).
class CDiplomaticEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    // The country the diplomatic effects act on: "this" the country "this" stands for in the scope,
    // "from" the scope's own from-country as stored (which can be empty), "emperor" the game's emperor,
    // else the tag read (diplomaticeffect.cpp).
    CCountryTag GetTarget(const CEventScope& scope) const;
    const CCountryTag& GetTargetValue() const { return m_target; }
    bool IsEmperor() const { return m_valueIsEmperor; }

protected:
    CCountryTag GetTarget() const override { return m_target; }

    CCountryTag m_target;
    bool m_valueIsEmperor = false;
};

// A culture by name ("this" sets the flag); none when no culture has the name.
class CCultureEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    const CCulture* GetCulture() const { return m_culture; }

protected:
    const CCulture* m_culture = nullptr;
};

// A building by name; none when no building has the name.
class CBuildingEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    const CBuilding* GetBuilding() const { return m_building; }

protected:
    const CBuilding* m_building = nullptr;
};

// Whose merchant: "this", "from" or "random".
class CMerchantEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    bool IsRandom() const { return m_valueIsRandom; }
    // The country: "this" the country "this" stands for, "from" the scope's from-country, "random" one
    // of the other countries with merchants placed in the scope province's centre of trade, in the
    // centre's order, picked with the scope's generator (one draw when there is a candidate); the null
    // tag otherwise (merchanteffect.cpp).
    CCountryTag GetTargetCountry(CEventScope& scope) const;

protected:
    // The description of the key with "WHO" and "WHERE"; empty when no country or centre is found.
    std::string DescribeMerchant(CEventScope& scope, const char* key) const;

private:
    bool m_valueIsRandom = false;
};

// A static modifier by name; none when no modifier has the name.
class CRemoveModifierEffect : public CEffect {
public:
    void SetValue(const CToken& value) override;
    const CStaticModifier* GetModifier() const { return m_modifier; }

protected:
    const CStaticModifier* m_modifier = nullptr;
};

// A leader as a block: "name" (a text), "fire", "shock", "manuever" and "siege" (whole numbers); other
// keys are recorded as unexpected and passed over.
class CLeaderEffect : public CEffect {
public:
    void HandleToken(CReader& reader, int32_t kind) override;

    const std::string& GetLeaderName() const { return m_name; }
    int32_t GetFire() const { return m_fire; }
    int32_t GetShock() const { return m_shock; }
    int32_t GetManeuver() const { return m_maneuver; }
    int32_t GetSiege() const { return m_siege; }

protected:
    std::string m_name;
    int32_t m_fire = 0;
    int32_t m_shock = 0;
    int32_t m_maneuver = 0;
    int32_t m_siege = 0;
};

// A timed modifier as a block: "name" (the static modifier of that name; none when no modifier has it)
// and "duration" (days); other keys are recorded as unexpected and passed over.
class CAddModifierEffect : public CEffect {
public:
    void HandleToken(CReader& reader, int32_t kind) override;

    const CStaticModifier* GetModifier() const { return m_modifier; }
    // The name as written, for the line that reports a name no modifier has.
    const std::string& GetModifierName() const { return m_modifierName; }
    int32_t GetDuration() const { return m_duration; }

protected:
    const CStaticModifier* m_modifier = nullptr;
    std::string m_modifierName;
    int32_t m_duration = 0;
};
