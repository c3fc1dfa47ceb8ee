// Relations between two countries: alliances, guarantees, royal marriages, personal unions, vassal
// ties, casus belli, trade agreements, warnings, war subsidies and open markets. A relation names its
// first and second country, its start date, an end date (only a union's counts) and a cancel mark
// (the end of a relation as the diplomatic history writes it). The first is the ally that made an
// alliance, the guarantor, the warner, the senior partner of a union, the overlord of a vassal, the
// holder of a casus belli and the payer of subsidies.
//
// Applying a relation enters it into the two countries' statuses toward each other (a casus belli
// only into its holder's); removing takes it out of the statuses that still hold it. The diplomacy
// register (CDiplomacy) owns the relations of the game; statuses only refer to them, so a relation
// that has gone reads as none there.
//
// Saved form (the register's blocks, named by the kind's keyword): "first", "second", the union's
// "end_date" under the first game-play setting 1, then "cancel" = yes or "start_date"; subsidies add
// "amount" and "duration".
#pragma once

#include <cstdint>
#include <memory>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/keywordids.h"
#include "persist/persistent.h"

class CDiplomacyStatus;

class CRelation : public CPersistent, public std::enable_shared_from_this<CRelation> {
public:
    // Both tags the null tag, both dates the default date, not cancelled.
    CRelation() = default;
    CRelation(const CCountryTag& first, const CCountryTag& second, const CZAMDate& start) { Set(first, second, start); }
    ~CRelation() override = default;

    // The keyword of the kind: its saved block's name.
    virtual int32_t GetType() const = 0;
    // Whether the relation has run out; the daily and monthly passes end it then. Never here.
    virtual bool IsExpired() const { return false; }
    // Enters the relation into the statuses; it must be held by a shared pointer.
    virtual void Apply() = 0;
    // Takes it out of the statuses that hold it.
    virtual void Remove() const = 0;

    void Set(const CCountryTag& first, const CCountryTag& second, const CZAMDate& start);
    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }
    // A change of tag rebinds the sides (the statuses move with it).
    void SetFirst(const CCountryTag& first) { m_first = first; }
    void SetSecond(const CCountryTag& second) { m_second = second; }
    CZAMDate GetStartDate() const { return m_start; }
    CZAMDate GetEndDate() const { return m_end; }
    void SetEndDate(const CZAMDate& end) { m_end = end; }
    bool IsCancelled() const { return m_cancel; }
    void SetCancelled(bool cancel) { m_cancel = cancel; }

    // The saved form with its own cancel mark (WriteItems).
    void WriteContents(CWriter& writer) const override;
    // The saved form with the cancel mark given: the diplomatic history writes a relation's end as
    // the relation cancelled.
    virtual void WriteItems(CWriter& writer, bool cancelled) const;
    // "first" and "second" (tags through the country database), the two dates as date text,
    // "cancel"; any other key is passed over with its value.
    void HandleToken(CReader& reader, int32_t kind) override;

protected:
    // The first's status about the second and the other way round; none for a side without a
    // country.
    CDiplomacyStatus* GetFirstStatus() const;
    CDiplomacyStatus* GetSecondStatus() const;
    // Today is later than the start date plus the days.
    bool HasLastedOver(int64_t days) const;

private:
    CCountryTag m_first;
    CCountryTag m_second;
    CZAMDate m_start;
    CZAMDate m_end;
    bool m_cancel = false;
};

// Ends at the first monthly pass at which the first's value toward the second is below 0, unless a
// union or vassal tie binds the two. Applying and removing recolour the map of a started game.
class CAlliance final : public CRelation {
public:
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_ALLIANCE; }
    bool IsExpired() const override;
    void Apply() override;
    void Remove() const override;
};

// The first guarantees the second for 7300 days.
class CGuarantee final : public CRelation {
public:
    static constexpr int32_t DurationDays = 7300;
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_GUARANTEE; }
    bool IsExpired() const override { return HasLastedOver(DurationDays); }
    void Apply() override;
    void Remove() const override;
};

class CRoyalMarriage final : public CRelation {
public:
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_ROYAL_MARRIAGE; }
    void Apply() override;
    void Remove() const override;
};

// A personal union or a vassal tie: the first the senior partner or overlord. Both countries rebuild
// their subject status when it is applied or removed.
class CDependency : public CRelation {
public:
    using CRelation::CRelation;
    void Apply() override;
    void Remove() const override;
};

// Ends on its end date, but only under the first game-play setting 1 (dated ends of unions).
class CUnion final : public CDependency {
public:
    using CDependency::CDependency;
    int32_t GetType() const override { return KEYWORD_UNION; }
    bool IsExpired() const override;
};

class CVassal final : public CDependency {
public:
    using CDependency::CDependency;
    int32_t GetType() const override { return KEYWORD_VASSAL; }
};

// A casus belli of the first against the second, for 365 days; it sits in the holder's status only.
class CCasusBelli final : public CRelation {
public:
    static constexpr int32_t DurationDays = 365;
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_CASUS_BELLI; }
    bool IsExpired() const override { return HasLastedOver(DurationDays); }
    void Apply() override;
    void Remove() const override;
};

// Applying and removing recolour the map of a started game.
class CTradeAgreement final : public CRelation {
public:
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_TRADE_AGREEMENT; }
    void Apply() override;
    void Remove() const override;
};

// The first warns the second, for 7300 days.
class CWarning final : public CRelation {
public:
    static constexpr int32_t DurationDays = 7300;
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_WARNING; }
    bool IsExpired() const override { return HasLastedOver(DurationDays); }
    void Apply() override;
    void Remove() const override;
};

// The first pays the second a monthly amount (whole ducats) for a duration in months. Applying and
// removing leave the statuses' changed marks alone.
class CSubsidies final : public CRelation {
public:
    // Durations read are kept within 0 months and this many.
    static constexpr int32_t MaxDuration = 12'000;
    using CRelation::CRelation;
    int32_t GetType() const override { return KEYWORD_SUBSIDIES; }
    bool IsExpired() const override;
    void Apply() override;
    void Remove() const override;

    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount; }
    int32_t GetDuration() const { return m_duration; }
    void SetDuration(int32_t months);

    void WriteItems(CWriter& writer, bool cancelled) const override;
    // "amount" and "duration" (logged and kept within 0..MaxDuration when outside), else the base's.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    int32_t m_amount = 0;
    int32_t m_duration = 0;
};

// The second's market is open to the first's merchants.
class COpenMarket final : public CRelation {
public:
    using CRelation::CRelation;
    // Counts the market ended for the statuses that saw it lasting.
    ~COpenMarket() override;
    int32_t GetType() const override { return KEYWORD_OPEN_MARKET; }
    void Apply() override;
    void Remove() const override;
};

// A new relation of the kind whose keyword is the type; none for any other keyword.
std::shared_ptr<CRelation> MakeRelation(int32_t type);
