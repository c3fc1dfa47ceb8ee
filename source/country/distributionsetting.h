// The budget sliders of a country: the share of the month's income that goes to the treasury, to
// stability and to each technology table. The country holds them in this order (treasury, stability,
// then one per technology table in the technology database's order) and saves their shares as its
// "distribution" list. The payouts, titles and tooltips come with the country's money.
#pragma once

#include "definitions/fixedpoint.h"

class CCountry;
class CTechnologyTable;

class CDistributionSetting {
public:
    explicit CDistributionSetting(CCountry& country) : m_country(&country) {}
    virtual ~CDistributionSetting() = default;
    CDistributionSetting(const CDistributionSetting&) = delete;
    CDistributionSetting& operator=(const CDistributionSetting&) = delete;

    // The share of the income, 1.000 being all of it.
    CFixedPoint GetValue() const { return m_share; }
    void SetValue(CFixedPoint share) { m_share = share; }

protected:
    CCountry& GetCountry() const { return *m_country; }

private:
    CCountry* m_country;
    CFixedPoint m_share;
};

class CDistributeTreasury final : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
};

class CDistributeStability final : public CDistributionSetting {
public:
    using CDistributionSetting::CDistributionSetting;
};

class CDistributeTechnology final : public CDistributionSetting {
public:
    CDistributeTechnology(CCountry& country, const CTechnologyTable& table)
        : CDistributionSetting(country), m_table(&table) {}
    const CTechnologyTable& GetTechnologyTable() const { return *m_table; }

private:
    const CTechnologyTable* m_table;
};
