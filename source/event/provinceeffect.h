// The province effects: each changes one province (the scope's, unless its value names another) - its
// cores, buildings, trade goods, culture, natives, siege, controller, taxes, size, revolt risk,
// manpower, empire membership, discovery or centre of trade - raises rebels, pirates or natives in it,
// settles colonists there, or changes the empire's electors and the game's revolution target.
//
// Every change goes through the province's recording setters, so each is entered in the history at
// today's date. An effect whose building, trade good or culture is unknown (logged when read), or whose
// province is missing, does nothing and describes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "event/valueeffect.h"

class CTradeGoods;

// --- Cores ---

// A core of a country on a province: a province id, "this" (the country "this" stands for, on the
// scope's province), "from" (the scope's country on the from-province) or "emperor" (the emperor on
// the scope's province); a plain word acts on the scope's province for the scope's country.
class CAddCoreEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    bool IsEmperor() const { return m_valueIsEmperor; }

private:
    // The province the core goes on; none when missing.
    CProvince* FindProvince(const CEventScope& scope) const;

    bool m_valueIsEmperor = false;
    int32_t m_province = 0;
};

// Takes a core off: "this" the country "this" stands for on the scope's province, "from" the scope's
// country on the from-province, an id the scope's country on that province.
class CRemCoreEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    CProvince* FindProvince(const CEventScope& scope) const;
};

// --- Buildings, trade goods, culture ---

class CAddBuildingEffect final : public CBuildingEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CRemoveBuildingEffect final : public CBuildingEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// A trade good by name; none (logged) when no good has the name.
class CTradeGoodsEffect final : public CEffect {
public:
    void SetValue(const CToken& value) override;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    const CTradeGoods* GetTradeGoods() const { return m_tradeGoods; }

private:
    const CTradeGoods* m_tradeGoods = nullptr;
};

// A culture by name, or "this": the primary culture of the country "this" stands for, when it runs.
class CProvinceCultureEffect final : public CCultureEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

private:
    const CCulture* FindCulture(const CEventScope& scope) const;
};

// --- Armies raised in the province ---

// Rebels of a size from the province's manpower: manpower x N, in whole units (at least one regiment
// is raised; the description shows the size as computed).
class CCreateRevoltEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // The size in the province: manpower x N, truncated.
    int32_t GetSize(const CProvince& province) const;
};

// A pirate fleet in the province, where the session lets this machine raise one.
class CCreatePirateEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// A native uprising of native size x 100 x N men.
class CCreateNativeEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// N colonists of the owner of the root scope's province settle in the province at once, one after
// another; at most MaxColonies a time (more are logged).
class CCreateColonyEffect final : public CIntEffect {
public:
    static constexpr int32_t MaxColonies = 100;
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// --- Natives, siege, numbers ---

class CNativeFerocityEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CNativeHostilenessEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The native size plus N (whole units of a fixed-point size).
class CNativeSizeEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The progress of the province's siege plus N, within 0..14; nothing without a siege.
class CChangeSiegeEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CBaseTaxEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// N people more (or fewer), without the city floor.
class CCitySizeEffect final : public CIntEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The stored revolt risk (not the effective one) plus V.
class CRevoltRiskEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The manpower plus V; the description counts the men with the city-size factor.
class CChangeManpowerEffect final : public CValueEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// --- Yes or no ---

class CHREEffect final : public CBoolEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The scope's country becomes an elector of the empire (yes) or stops being one.
class CElectorEffect final : public CBoolEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The root scope's country discovers the province (yes, told unless in the tutorial) or forgets it.
class CDiscoverEffect final : public CBoolEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The province becomes a centre of trade (yes) or stops being one.
class CCoTEffect final : public CBoolEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// --- Countries ---

// The province's controller becomes the country ("this", "from" or a tag; none for an unknown tag).
class CChangeControllerEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The game's revolution target becomes the country ("---" for an unknown tag).
class CSetRevolutionTargetEffect final : public CDiplomaticEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};
