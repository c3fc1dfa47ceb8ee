// Constructions: what is under way in a province and completes on a fixed date (units being raised,
// a building, colonists, a missionary). CConstruction is their common base: the dates, the country,
// the progress, the saved keys and the daily delay of a queued unit; each kind says how it starts,
// what its completion does and which keyword saves it. The province owns its constructions and
// advances them in its daily step.
//
// A construction under way shows on the map as a site model with a progress bar above it; both are
// made through the map's graphics object when the kind starts and go with the construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "map/selectable.h"
#include "persist/persistent.h"

class CMapModel;
class CZAMGraphics;

class CConstruction : public CPersistent, public CSelectable {
public:
    // Default dates, the null country, no models, progress 0.
    CConstruction() = default;
    // The progress bar and the site model leave the map.
    ~CConstruction() override;
    CConstruction(const CConstruction&) = delete;
    CConstruction& operator=(const CConstruction&) = delete;

    // "start_date" and "date" as date blocks, then "country" when the tag is set.
    void WriteContents(CWriter& writer) const override;
    // The same keys (an unknown country gives the null tag); other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Marks the construction as read and recomputes total days and progress from its dates.
    void PostRead() override;

    // What the kind does when its province takes it (the site model), and at the completion date;
    // a completion that answers true has the province delete the construction.
    virtual bool Start() = 0;
    virtual bool Complete() = 0;
    // The key the province saves it under.
    virtual int32_t GetTypeKeyword() const = 0;
    virtual bool IsBuilding() const { return false; }
    virtual bool IsMilitary() const { return false; }
    virtual bool IsNaval() const { return false; }
    // Progress := per cent of the days elapsed at the date, truncated.
    virtual void UpdateProgress(const CZAMDate& date);
    // After UpdateProgress on a date of the whole-day count (see GetDayCount), the first count from
    // which UpdateProgress may change something again: dates of the counts from the day up to it
    // change nothing. The day itself when even that day's step again may; INT64_MAX when none ever.
    virtual int64_t GetQuietUntil(int64_t day) const;
    // The whole-day count that the progress counts a date by (microseconds over a day, truncated);
    // it never falls as the date goes forward.
    static int64_t GetDayCount(const CZAMDate& date);

    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& tag) { m_country = tag; }
    CProvince* GetProvince() const { return m_province; }
    // Stores the province, then starts.
    void SetProvince(CProvince& province);
    const CZAMDate& GetStartDate() const { return m_startDate; }
    const CZAMDate& GetCompletionDate() const { return m_completionDate; }
    // Stores both dates, counts the days between them (365-day years) and updates the progress to
    // today.
    void SetDates(const CZAMDate& start, const CZAMDate& completion);
    int32_t GetTotalDays() const { return m_totalDays; }
    int32_t GetProgress() const { return m_progress; }
    // Both dates one day later: a queued unit waits for the one before it.
    void Delay();
    // Set when the construction was read from a saved game.
    bool IsRefreshPending() const { return m_refresh; }
    // What makes a construction read from a saved game unusable (a subject missing or out of range);
    // empty when it is sound. The province drops an unsound one.
    virtual std::string GetReadFault() const { return std::string(); }

    // The province is going away: whatever the construction holds of it is dropped.
    virtual void ForgetProvince(const CProvince&) {}

    // The site model of the object type and the "construction_bar" above it, replacing earlier ones;
    // nothing without a province or graphics.
    void CreateSiteModels(const std::string& typeName);
    CMapModel* GetSiteModel() const { return m_siteModel; }
    CMapModel* GetProgressBar() const { return m_progressBar; }

    // The selectable side (kind 5): never selectable; put into a selection, it takes itself out.
    int32_t GetSelectableType() const override { return SELECTABLE_CONSTRUCTION; }
    bool CanSelect() const override { return false; }
    // The completion date as "y.m.d".
    void GetTooltipText(CTooltipText& tooltip) const override;
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override { return std::string(); }

protected:
    void ClearRefresh() { m_refresh = false; }
    // Whole days from the start date to a date of the day count.
    int64_t GetElapsedDays(int64_t day) const { return day - GetDayCount(m_startDate); }
    // The first day count after the day whose value differs from the day's, for a value that never
    // falls as the day count grows; a value unchanged up to the limit gives the limit.
    template <class Value>
    static int64_t FirstChangeAfter(int64_t day, int64_t limit, const Value& value);
    // The graphics object of the map; none without a map or graphics.
    static CZAMGraphics* GetMapGraphics();

private:
    void DestroySiteModels();

    CZAMDate m_startDate;
    CZAMDate m_completionDate;
    int32_t m_totalDays = 0;
    CProvince* m_province = nullptr;
    CMapModel* m_siteModel = nullptr;
    CMapModel* m_progressBar = nullptr;
    // The graphics object that made the models.
    CZAMGraphics* m_graphics = nullptr;
    int32_t m_progress = 0;
    CCountryTag m_country;
    bool m_refresh = false;
};

template <class Value>
int64_t CConstruction::FirstChangeAfter(int64_t day, int64_t limit, const Value& value) {
    const auto now = value(day);
    if (limit <= day + 1) return day + 1;
    if (value(limit) == now) return limit;
    // value(low) is the day's value, value(high) differs.
    int64_t low = day;
    int64_t high = limit;
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        if (value(middle) == now) low = middle;
        else high = middle;
    }
    return high;
}

// A construction of the kind that the keyword saves (military, building, missionary or colony); none
// for another keyword.
std::unique_ptr<CConstruction> CreateConstruction(int32_t keyword);
