// Colonists on their way from a country's capital to a province it wants to settle. While they travel
// a small walking figure moves on the map along the province path from the origin to the target, one
// leg per province, in step with the share of the travel time elapsed. On the completion date one draw
// decides: on success the province becomes, or grows as, a colony of the country; on failure hostile
// natives may rise. The local player is shown the colony dialog with the outcome.
//
// A forced colony (the create-colony effect) has no site, no figure and no path; it always succeeds
// and shows no dialog, but still makes its draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "definitions/mappoint.h"
#include "map/construction.h"
#include "message/messagehandler.h"

class CMap;

class CColonyConstruction final : public CConstruction {
public:
    CColonyConstruction() = default;
    // The figure leaves its province and the map; the country forgets the construction.
    ~CColonyConstruction() override;

    // The origin (the construction's subject): where the colonists set out.
    void SetSubject(CProvince* origin) { m_origin = origin; }
    CProvince* GetOrigin() const { return m_origin; }
    void SetForced() { m_forced = true; }
    bool IsForced() const { return m_forced; }

    // The base's keys, then "from" = the origin's id.
    void WriteContents(CWriter& writer) const override;
    // "from" by id in the game state's provinces; other keys as the base.
    void HandleToken(CReader& reader, int32_t kind) override;
    // A "from" outside the province table.
    std::string GetReadFault() const override;

    void ForgetProvince(const CProvince& province) override;

    // The site "build_colony", the figure at the origin and the path to the target.
    bool Start() override;
    // The draw (caller id 9) and its outcome; a target that is no land province, or colonists of the
    // rebels, natives or pirates, are logged and settle nothing. Always true.
    bool Complete() override;
    int32_t GetTypeKeyword() const override;
    // The base's progress, then the figure on its leg.
    void UpdateProgress(const CZAMDate& date) override;
    // Also the colonist's place on its path, which moves with the rounded per cent.
    int64_t GetQuietUntil(int64_t day) const override;
    // "COL_CONST_TIP" (hovered over the target) or "COL_CONST_TIP_FROM_SHIP", then "COL_ORIG".
    void GetTooltipText(CTooltipText& tooltip) const override;
    void GetTooltipText(CTooltipText& tooltip, const CProvince* hovered) const;
    // The colony dialog's parameters, appended in their fixed order.
    void AddDialogParameters(CTextParameterList& parameters) const;

    // The create-colony effect: as many forced colonies of the scope province's owner, from its
    // capital, as the value has whole units, each completed at once.
    static void CreateForcedColonies(CFixedPoint value, const CProvince& scopeProvince, CProvince& target);

    // Where the figure of a path of `legs` provinces stands at the percentage: leg k covers the
    // percentages from k x (100 / legs) on (at least 1 each, for paths beyond 100 provinces), and
    // within it the figure is the remainder modulo the rounded leg length along.
    struct SLegPlace {
        int32_t leg = 0;
        float fraction = 0.0f;
    };
    static SLegPlace GetLegPlace(int32_t percentage, int32_t legs);

    // The walk, for the map and for tests.
    const std::vector<int32_t>& GetPath() const { return m_path; }
    CProvince* GetFigureProvince() const { return m_figureProvince; }
    CMapModel* GetFigure() const { return m_figure; }
    int32_t GetCurrentLeg() const { return m_currentLeg; }
    int32_t GetLastPercentage() const { return m_lastPercentage; }
    float GetLegFraction() const { return m_legFraction; }
    const Point& GetLegStart() const { return m_legStart; }
    const Point& GetLegEnd() const { return m_legEnd; }

private:
    // The leg from province `from` toward `to`: anchor, start and end relative to `from`'s centre,
    // the map's edge and the figure's facing.
    void BeginLeg(const CProvince& from, const CProvince& to);
    // The figure moves onto the province's object and, while it stands in a province, into its list.
    void MoveFigureTo(CProvince& province);
    void PostColonyMessage(const std::string& type, CTextParameterList parameters) const;
    // The construction leaves the list of colonies under way of the country that entered it and of
    // its country now.
    void LeaveCountryLists();

    CProvince* m_origin = nullptr;
    CProvince* m_figureProvince = nullptr;
    std::vector<int32_t> m_path;
    int32_t m_lastPercentage = 0;
    int32_t m_currentLeg = 0;
    Point m_legAnchor;
    Point m_legStart;
    Point m_legEnd;
    float m_legFraction = 0.0f;
    bool m_forced = false;
    CMap* m_map = nullptr;
    CMapModel* m_figure = nullptr;
    CZAMGraphics* m_figureGraphics = nullptr;
    // The country whose list of colonies under way holds the construction.
    CCountryTag m_listedCountry;
    // A "from" read from a saved game that named no province.
    bool m_badOrigin = false;
    int32_t m_readOrigin = 0;
};
