// The country value effects: each changes one number of the scope's own country (treasury, prestige,
// inflation, stability, war exhaustion, manpower, army and navy tradition, badboy, the size of its
// loans, the five envoy pools) through the country's changers, which keep the number within its
// bounds. They take no country as their value: "this" and "from" leave the value 0, and the effect
// acts with 0. None records history.
#pragma once

#include <string>

#include "event/valueeffect.h"

class CCountry;

// The scope's own country; none for the null tag.
CCountry* ScopeCountry(const CEventScope& scope);

// "treasury": a gain is booked as event income (category 8), anything else, 0 included, as an event
// expense (category 20) of its magnitude.
class CTreasuryEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "prestige": within -1.000..1.000; described in percent points with two decimals.
class CPrestigeEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "inflation": at least 0; nothing while the game-play settings hold inflation off.
class CInflationEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "stability": whole steps, within -3..3, with the country's sound and message.
class CStabilityEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "war_exhaustion": at least 0.
class CWarexhaustionEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "manpower": at least 0; described as a count of men (FormatThousands) without a province.
class CManpowerEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "army_tradition": within 0..1.000; described in percent with one decimal.
class CArmyTraditionEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "navy_tradition": within 0..1.000; described in percent with one decimal.
class CNavyTraditionEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "badboy": at least 0.
class CBadboyEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// "loan_size": sets (does not add) the size of the country's loans to the integer of the value.
class CLoanSizeEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// An envoy pool (0 colonists, 1 merchants, 2 missionaries, 3 spies, 4 diplomats) changed by whole
// envoys, kept within 0..5.000; described with the pool's key.
class CPoolEffect : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

protected:
    CPoolEffect(int32_t pool, const char* key) : m_pool(pool), m_key(key) {}

private:
    int32_t m_pool;
    const char* m_key;
};

class CColonistsEffect final : public CPoolEffect {
public:
    CColonistsEffect() : CPoolEffect(0, "COLONISTS") {}
};

class CMerchantsEffect final : public CPoolEffect {
public:
    CMerchantsEffect() : CPoolEffect(1, "MERCHANTS") {}
};

class CMissionariesEffect final : public CPoolEffect {
public:
    CMissionariesEffect() : CPoolEffect(2, "MISSIONARIES") {}
};

class CSpiesEffect final : public CPoolEffect {
public:
    CSpiesEffect() : CPoolEffect(3, "SPIES") {}
};

class CDiplomatsEffect final : public CPoolEffect {
public:
    CDiplomatsEffect() : CPoolEffect(4, "DIPLOMATS") {}
};
