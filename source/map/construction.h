// Constructions: what is under way in a province and completes on a fixed date (units being raised,
// a building, colonists, a missionary). CConstruction is their common base: the dates, the country,
// the progress, the saved keys and the daily delay of a queued unit; each kind says how it starts,
// what its completion does and which keyword saves it. The province owns its constructions and
// advances them in its daily step.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "map/selectable.h"
#include "persist/persistent.h"

class CConstruction : public CPersistent, public CSelectable {
public:
    // Default dates, the null country, progress 0.
    CConstruction() = default;

    // "start_date" and "date" as date blocks, then "country" when the tag is set.
    void WriteContents(CWriter& writer) const override;
    // The same keys (an unknown country gives the null tag); other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Marks the construction as read and recomputes total days and progress from its dates.
    void PostRead() override;

    // What the kind does when its province takes it (the site model), and at the completion date;
    // a completion that answers true has the province delete the construction.
    virtual void Start() = 0;
    virtual bool Complete() = 0;
    // The key the province saves it under.
    virtual int32_t GetTypeKeyword() const = 0;
    virtual bool IsBuilding() const { return false; }
    virtual bool IsMilitary() const { return false; }
    virtual bool IsNaval() const { return false; }
    // Progress := per cent of the days elapsed at the date, truncated.
    virtual void UpdateProgress(const CZAMDate& date);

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

    // The selectable side (kind 5): never selectable; put into a selection, it takes itself out.
    int32_t GetSelectableType() const override { return SELECTABLE_CONSTRUCTION; }
    bool CanSelect() const override { return false; }
    // The completion date as "y.m.d".
    void GetTooltipText(CTooltipText& tooltip) const override;
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override { return std::string(); }

private:
    CZAMDate m_startDate;
    CZAMDate m_completionDate;
    int32_t m_totalDays = 0;
    CProvince* m_province = nullptr;
    int32_t m_progress = 0;
    CCountryTag m_country;
    bool m_refresh = false;
};
