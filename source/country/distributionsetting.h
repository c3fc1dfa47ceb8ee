// The budget sliders of a country: the share of the month's income that goes to the treasury, to
// stability and to each technology table. The country holds them in this order (treasury, stability,
// then one per technology table in the technology database's order) and saves their shares as its
// "distribution" list.
//
// Each month the country hands its pending income to every slider's PayOut, which spends the
// slider's share of it and answers what goes back to the treasury: the treasury slider all of it, a
// blocked slider (stability at its top, a table at its last level) all of it, the others nothing. The
// economy view shows each slider's title, progress and tooltip; the computer player reads the
// completion dates. Sliders are deleted through their base.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"

class CCountry;
class CTechnology;
class CTechnologyTable;
struct CTooltipText;

class CDistributionSetting {
public:
    explicit CDistributionSetting(CCountry& country) : m_country(&country) {}
    virtual ~CDistributionSetting() = default;
    CDistributionSetting(const CDistributionSetting&) = delete;
    CDistributionSetting& operator=(const CDistributionSetting&) = delete;

    // The share of the income, 1.000 being all of it.
    CFixedPoint GetValue() const { return m_share; }
    void SetValue(CFixedPoint share) { m_share = share; }

    // Spends the share of the income (income x share, truncated); answers what goes to the treasury.
    virtual CFixedPoint PayOut(CFixedPoint income) = 0;
    virtual bool IsBlocked() const = 0;
    // The key by which the boost command finds the slider.
    virtual std::string GetName() const = 0;
    // The way to the next step: money put in over its cost (-1.000 where nothing is bought).
    virtual void GetProgress(CFixedPoint& out) const = 0;
    // The title and body shown for the slider at a share (both cleared first).
    virtual void GetTooltip(CTooltipText& out, CFixedPoint share) const = 0;
    // The country's current level of the slider's table; none for the others.
    virtual const CTechnology* GetLevel() const { return nullptr; }
    // When the next level is expected; 1.1.1 for the sliders without levels.
    virtual void GetCompletionDate(CZAMDate& out) const { out = CZAMDate(); }
    // The whole months from today to that date; none for the sliders without levels.
    virtual std::optional<int32_t> GetMonthsToCompletion() const { return std::nullopt; }
    virtual const CTechnologyTable* GetTechnologyTable() const { return nullptr; }
    virtual void GetTitle(std::string& out) const = 0;

protected:
    CCountry& GetCountry() const { return *m_country; }
    // income x share / 1000 in 64 bits, truncated.
    CFixedPoint GetPart(CFixedPoint income) const;

private:
    CCountry* m_country;
    CFixedPoint m_share;
};

class CDistributeTreasury final : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
    CFixedPoint PayOut(CFixedPoint income) override { return GetPart(income); }
    bool IsBlocked() const override { return false; }
    std::string GetName() const override { return "treasury"; }
    void GetProgress(CFixedPoint& out) const override { out = CFixedPoint(-1); }
    // "TREASURY_DISTRIBUTION": the share as yearly inflation, the gold inflation, the reduction and
    // their total (without the share while inflation is switched off).
    void GetTooltip(CTooltipText& out, CFixedPoint share) const override;
    void GetTitle(std::string& out) const override;
};

class CDistributeStability final : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
    // Invests the part and the stability_investment modifier; all back at stability 3.000.
    CFixedPoint PayOut(CFixedPoint income) override;
    bool IsBlocked() const override;
    std::string GetName() const override { return "stability"; }
    void GetProgress(CFixedPoint& out) const override;
    // "MAXED_OUT", or "CURRENT_STAB_ETA" with the next level and its expected date; the money put in
    // over the cost, "MONTHLY_INTO" and the modifier's sources.
    void GetTooltip(CTooltipText& out, CFixedPoint share) const override;
    void GetTitle(std::string& out) const override;
};

class CDistributeTechnology final : public CDistributionSetting {
public:
    CDistributeTechnology(CCountry& country, const CTechnologyTable& table)
        : CDistributionSetting(country), m_table(&table) {}
    // Invests the part and the table's investment modifier; a level reached refreshes the preferred
    // unit types and, for the local player, sounds "techadvance" and posts "TECH". All back at the
    // table's last level.
    CFixedPoint PayOut(CFixedPoint income) override;
    bool IsBlocked() const override;
    std::string GetName() const override;
    void GetProgress(CFixedPoint& out) const override;
    // "MAXED_OUT", or "CURRENT_ETA" with the next level and its date, the money put in, "MONTHLY_INTO",
    // the modifier's sources and "TIME_AHEAD"; the body is what the next level brings.
    void GetTooltip(CTooltipText& out, CFixedPoint share) const override;
    const CTechnology* GetLevel() const override;
    // Today + GetMonthsToCompletion() months.
    void GetCompletionDate(CZAMDate& out) const override;
    // The months the rest of the cost takes at the investment modifier + 1, in whole months.
    std::optional<int32_t> GetMonthsToCompletion() const override;
    const CTechnologyTable* GetTechnologyTable() const override { return m_table; }
    void GetTitle(std::string& out) const override;

private:
    // Adopts the unit types enabled so far where they improve the preferred ones.
    void RefreshPreferredUnits() const;
    // What the next level brings this country; the text of "none" when nothing.
    std::string GetNextLevelText() const;

    const CTechnologyTable* m_table;
};
