// A country: its tag, its status toward every other country, the war and access tests, its owned,
// controlled and core provinces and cities, its owner areas and area groups, its capital, its ruler,
// its state religion and prestige, its cultures, tolerance and national ideas, its technology and
// efficiencies, the combined modifier with its timed modifiers, the elector's candidate and its
// history; its treasury, ledger, budget sliders and loans, its pools, policies and ideas, and the
// definition that its file gives (colour, names, graphics, historical ideas and units).
//
// Countries are made once, when the countries list is read, and live until the database goes; a new
// game or a saved game resets them (Reset) and reads them again in place. The country reads and
// writes itself as one block: its definition file at start-up and its block of a saved game share the
// reader; the definition keys ("color", the name tables, "graphical_culture", "historical_ideas",
// "historical_units") are never written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacystatus.h"
#include "event/eventrecords.h"
#include "country/ledger.h"
#include "definitions/fixedpoint.h"
#include "definitions/flags.h"
#include "definitions/modifier.h"
#include "definitions/staticmodifier.h"
#include "definitions/nametable.h"
#include "definitions/timedmodifier.h"
#include "definitions/zamdate.h"
#include "history/countryhistory.h"
#include "map/scaledmodifier.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CAdvisor;
class CBuilding;
class CAreaGroup;
class CBuilding;
class CCenterOfTrade;
class CConstruction;
class CCountryAI;
class CCulture;
class CCultureGroup;
class CDiplomaticAction;
class CDistributionSetting;
class CGovernment;
class CGraphicalCultureType;
class CIdea;
class CZAMIdler;
class CLeader;
class CLoan;
class CMonarch;
class CNeighbourBonusTable;
class COwnerArea;
class CPolicy;
class CProvince;
class CReligion;
class CReligionGroup;
class CSpyAction;
class CSubUnit;
class CSubUnitDefinition;
class CTechnologyGroup;
class CTechnologyStatus;
class CTriggeredModifier;
class CTradeGoods;
class CUnit;
class CUnitList;
struct CTextParameter;
class CMessage;

// The envoy pools, in their saved order.
enum : int32_t { POOL_COLONISTS, POOL_MERCHANTS, POOL_MISSIONARIES, POOL_SPIES, POOL_DIPLOMATS, POOL_COUNT };
// The seven categories of default sub-units, in their saved order.
enum : int32_t { DEFAULT_SUB_UNIT_COUNT = 7 };

// The bounds of a country's values, in thousandths: stability -3..3, prestige -1..1, traditions 0..1,
// each envoy pool 0..5, inflation up to 1000 (below 0 only before the first month of a game that
// starts before 1453, never below -1000).
constexpr int32_t COUNTRY_STABILITY_BOUND = 3'000;
constexpr int32_t COUNTRY_PRESTIGE_BOUND = 1'000;
constexpr int32_t COUNTRY_TRADITION_MAXIMUM = 1'000;
constexpr int32_t COUNTRY_POOL_MAXIMUM = 5'000;
constexpr int32_t COUNTRY_INFLATION_MAXIMUM = 1'000'000;

class CCountry : public CPersistent {
public:
    // The technology status has one level per technology table that exists now.
    // The sliders, policies, pools, idea slots and per-religion values sized from the databases that
    // exist now, then Reset.
    explicit CCountry(const CCountryTag& tag);
    ~CCountry() override;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }
    // The localised name of the country (the text of its three letters).
    std::string GetName() const;

    // The status toward the country of the tag (one record per country index, made on first use).
    // Asked for every pair of countries in the monthly passes: a record already made is found here.
    CDiplomacyStatus& GetRelation(const CCountryTag& tag) {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (tag.GetIndex() >= 0 && index < m_relations.size() && m_relations[index].GetTag() == tag)
            return m_relations[index];
        return MakeRelation(tag);
    }
    const CDiplomacyStatus& GetRelation(const CCountryTag& tag) const {
        return const_cast<CCountry*>(this)->GetRelation(tag);
    }
    // Asks the processor to fetch the status toward the tag's country ahead of its use, when it is
    // made already: a pass over every pair of countries reaches each status across the countries'
    // records, where the memory cannot guess the next one. Changes nothing.
    [[gnu::always_inline]] void PrefetchRelation(const CCountryTag& tag) const {
        PrefetchRelationAt(static_cast<size_t>(tag.GetIndex()));
    }
    // The same by the status's position (the other country's index), for a pass that reaches the
    // position before the other country's record.
    [[gnu::always_inline]] void PrefetchRelationAt(size_t index) const {
        if (index >= m_relations.size()) return;
        const char* status = reinterpret_cast<const char*>(&m_relations[index]);
        for (size_t line = 0; line < sizeof(CDiplomacyStatus); line += 64) __builtin_prefetch(status + line);
    }
    // Only the first cache line of that status: its tag, value, flags, war and open market, all that
    // a pass reads or writes of another country's status toward the one it walks for, and all that
    // the relation queries read of a status whose slots are empty.
    [[gnu::always_inline]] void PrefetchRelationValue(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index < m_relations.size()) __builtin_prefetch(&m_relations[index]);
    }
    // What a read of that status's value takes beyond its first line: the status's last line, which
    // holds its link to the table of values, and its entry of that table. Changes nothing. (Always
    // inlined: the compiler takes a call to a helper that only prefetches for one without effect, and
    // drops it.)
    [[gnu::always_inline]] void PrefetchRelationValueLink(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index < m_relations.size())
            __builtin_prefetch(reinterpret_cast<const char*>(&m_relations[index]) + sizeof(CDiplomacyStatus) - 64);
        if (index < m_relationCells.size()) __builtin_prefetch(&m_relationCells[index]);
    }
    // The lines of the country's own fields from the tag to the war flag (the statuses' table, the
    // religion and culture, the land, prestige, badboy and the overlord lie between: see the members),
    // under 128 bytes on at most three lines, and the mirror and the table of values that follow them:
    // all a pass over every pair reads of the other country, fetched ahead of its entries toward the
    // country the pass walks for.
    [[gnu::always_inline]] void PrefetchPairFields() const {
        __builtin_prefetch(&m_tag);
        __builtin_prefetch(&m_ownedProvinces);
        __builtin_prefetch(&m_atWar);
        __builtin_prefetch(&m_relationCells);
    }
    // Once that first line is at hand: the status's other lines where a slot of it was filled (a pass
    // over every pair fetches the first line some steps ahead and these later, half as far).
    [[gnu::always_inline]] void PrefetchRelationSlots(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index < m_relations.size()) m_relations[index].PrefetchFilledSlots();
    }
    // The entries of the table of values and of the mirror for the tag's country: all the month's
    // drift toward this country reads and writes of it when the status holds no ties.
    [[gnu::always_inline]] void PrefetchRelationEntry(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index < m_relationCells.size()) {
            __builtin_prefetch(&m_relationCells[index], 1);
            __builtin_prefetch(&m_relationSlots[index]);
        }
    }
    // GetRelation(tag).GetValue(): from the table of values when the mirror tells that the status is
    // made for the tag, without reading the status (whose link to the value lies on a later line).
    CFixedPoint GetRelationValue(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (tag.GetIndex() >= 0 && index < m_relationSlots.size() && index < m_relationCells.size() &&
            CDiplomacyStatus::IsMirrorTagged(m_relationSlots[index]))
            return m_relationCells[index].value;
        return GetRelation(tag).GetValue();
    }
    // False toward itself; true when the status holds a war, or when either side is the rebels, the
    // pirates or the natives.
    bool IsAtWarWith(const CCountryTag& tag) const;
    // GetRelation(tag).IsAtWar(): for a pair at peace from the mirror of the statuses alone, without
    // reading the status (the war table that the path searches, the combats and the computer players
    // ask).
    bool HoldsWarWith(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (tag.GetIndex() >= 0 && index < m_relationSlots.size()) {
            const uint16_t bits = m_relationSlots[index];
            if (CDiplomacyStatus::IsMirrorTagged(bits))
                return CDiplomacyStatus::MayMirrorWar(bits) && m_relations[index].IsAtWar();
        }
        return GetRelation(tag).IsAtWar();
    }
    // GetRelation(tag).HasTradeRefusal(): from the mirror of the statuses when the status is made, so
    // that a pass asking every other country's refusal toward one reads no status.
    bool RefusesTradeTo(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (tag.GetIndex() >= 0 && index < m_relationSlots.size()) {
            const uint16_t bits = m_relationSlots[index];
            if (CDiplomacyStatus::IsMirrorTagged(bits)) return CDiplomacyStatus::MirrorsTradeRefusal(bits);
        }
        return GetRelation(tag).HasTradeRefusal();
    }
    // Asks the processor to fetch the mirror's entry for the tag ahead of RefusesTradeTo. Changes nothing.
    [[gnu::always_inline]] void PrefetchRelationMirror(const CCountryTag& tag) const {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index < m_relationSlots.size()) __builtin_prefetch(&m_relationSlots[index]);
    }
    // The mirror of the statuses' filled slots, flags and tags, by position (see m_relationSlots); for
    // the tests that hold it against the statuses.
    const std::vector<uint16_t>& GetRelationMirror() const { return m_relationSlots; }
    // From the status of this country's table that changed its slots or its tag (CDiplomacyStatus).
    void NoteRelationMirror(const CDiplomacyStatus& status) const {
        const auto position = static_cast<size_t>(&status - m_relations.data());
        if (position < m_relationSlots.size()) m_relationSlots[position] = status.GetMirrorBits(position);
    }
    // The war flag and the enemies: the countries whose status holds a war, each status dated as at
    // war today (its last war) unless `stampWarDates` is clear or a saved game is being read; then the
    // blockades of the provinces it controls. Run when the country joins or leaves a war, and at the
    // start of a game, where a loaded game keeps the last war dates of its save (countrystatistics.cpp).
    void UpdateWarStatus(bool stampWarDates = true);
    // A casus belli of this country against the tag, starting today and lasting a year, added to the
    // game's relations; nothing toward itself.
    void AddCasusBelli(const CCountryTag& tag);

    // The ids of the provinces the country owns; adding an id already there does nothing.
    const std::vector<int32_t>& GetOwnedProvinces() const { return m_ownedProvinces; }
    void AddOwnedProvince(int32_t provinceId);
    void RemoveOwnedProvince(int32_t provinceId);
    // The ids of the provinces its troops hold, and of those it has a core on; as above.
    const std::vector<int32_t>& GetControlledProvinces() const { return m_controlledProvinces; }
    void AddControlledProvince(int32_t provinceId);
    void RemoveControlledProvince(int32_t provinceId);
    const std::vector<int32_t>& GetCoreProvinces() const { return m_coreProvinces; }
    void AddCoreProvince(int32_t provinceId);
    void RemoveCoreProvince(int32_t provinceId);
    // The connected areas its troops hold and their groups (owner areas); adding one already listed
    // does nothing. The areas' store owns them.
    const std::vector<COwnerArea*>& GetOwnerAreas() const { return m_ownerAreas; }
    void AddOwnerArea(COwnerArea* area);
    void RemoveOwnerArea(COwnerArea* area);
    void ClearOwnerAreas() { m_ownerAreas.clear(); }
    const std::vector<CAreaGroup*>& GetAreaGroups() const { return m_areaGroups; }
    void AddAreaGroup(CAreaGroup* group);
    void RemoveAreaGroup(CAreaGroup* group);
    void ClearAreaGroups() { m_areaGroups.clear(); }
    // The cached statistics rebuilt from the provinces, relations, units, leaders and centres of
    // trade: the counters, neighbours, allies, vassals and guarantors, the standing casus belli
    // toward every country, and the per-building, per-trade-good and per-religion counts
    // (countrystatistics.cpp).
    void UpdateProvinceStatistics();
    // The same for each of the countries, reading what they read of one another (whose badboy lies
    // above its limit) once for them all (countrystatistics.cpp). The countries' counts share the
    // worker pool's threads where each writes only its own country and reads only what was read
    // beforehand; the results are those of the walk in order.
    static void UpdateStatisticsOfAll(const std::vector<CCountry*>& countries);
    // The share of the owned ports that are blockaded or held by another country (0 without ports).
    void UpdateBlockadeShare();
    CFixedPoint GetBlockadeShare() const { return m_blockadeShare; }
    // After a declaration of war, a call to arms answered or a peace: the combat manager ends the
    // combats no longer justified and lets the country's free units fight; the blockades of the provinces
    // the country controls and their owners' blockaded-ports shares are recounted, then its units
    // that may no longer stay where they stand must leave.
    void OnWarStatusChanged();
    // The factor of trade income from provinces on another continent than the capital's: 0 without an
    // owned capital, else 1.000 - the blockade share + 0.010 x the overseas income modifier, at least 0.
    CFixedPoint GetOverseasTradeFactor() const;
    // The number of owned cities, kept by the province statistics.
    int32_t GetNumCities() const { return m_numCities; }
    // Counted from the owned list as asked: the owned provinces in the capital's owner area (0 without
    // a capital in an area).
    int32_t GetNumProvincesInCapitalArea() const;
    // The owned provinces of a religion, of a building and of a trade good, as the statistics last
    // counted them (0 for a definition outside the tables).
    int32_t GetProvinceCountOfReligion(const CReligion& religion) const;
    int32_t GetBuildingProvinceCount(const CBuilding& building) const;
    int32_t GetTradeGoodsProvinceCount(const CTradeGoods& goods) const;
    void SetNumCities(int32_t cities) { m_numCities = cities; }
    // The owned cities that the country controls itself, and the owned provinces the rebels hold.
    int32_t GetNumControlledCities() const { return m_revoltValue; }
    int32_t GetNumRebelHeldProvinces() const { return m_revolts; }
    int32_t GetCapitalId() const { return m_capitalId; }
    void SetCapitalId(int32_t provinceId) { m_capitalId = provinceId; }
    // The capital's province; none without a capital or a map.
    CProvince* GetCapitalProvince() const;
    // Whether every country of the database has no capital or one inside the map's table, so that
    // asking any of them for its capital's province logs nothing (the passes that share their work among
    // threads ask it so that the log keeps its order).
    static bool EveryCapitalInTable();

    // The reigning monarch; the null monarch when the country has none.
    CMonarch& GetMonarch() const;
    // The reign starts anew: the ruler date goes back to 1.1.1. In a running game the combined
    // modifier takes the new ruler at once (and the maximum manpower follows it), as a loaded game's
    // start would count it.
    void SetMonarch(std::unique_ptr<CMonarch> monarch, bool record = false);
    // --- Rulers, regency, personal unions and annexation (countryrulers.cpp) ---

    // Puts a new ruler on the throne: first the unions it leads are inherited, kept or broken (not
    // under historical rulers), the royal marriages end, the old ruler retires, the new one reigns
    // from today (recorded unless rulers follow the history) and "NEWMON" or "NEWMONOTHER" tells the
    // local player; a continuing union's partners get the same ruler. With none, a successor with a
    // fresh id, the regnal name (a republic's plain name) and values drawn with bonus 2 for luck.
    void ChangeMonarch(std::unique_ptr<CMonarch> monarch);
    // The ruler joins the past rulers and its leader leaves the list.
    void RetireMonarch();
    // A regent ("REGENT", values with bonus +1 for luck, else -1) reigns; "REGENT" or "REGENTOTHER".
    void SetRegency();
    // The daily check of the ruler's death: true when a successor must be crowned now; a death may
    // instead give a regency, an inheritance, a union by marriage or a succession war.
    bool CheckRulerDeath();
    // The key of the new ruler's verdict: "NEWMON_INFERIOR", "_SUPERIOR", "_GOODMIL", "_GOODADM",
    // "_GOODDIP" or "NEWMON_AVARAGE".
    static const char* GetNewMonarchStatKey(const CMonarch& monarch);
    // This country absorbs the country of the tag: its provinces, constructions and advisors, its
    // units deleted, every relation toward it cleared and every relation of the diplomacy register
    // that names it ended; it stays in the database without land.
    void Annex(const CCountryTag& tag);
    // The two claimants of the last succession war that the country's ruler's death started (the
    // succession war's command names them); none before.
    const std::vector<CCountryTag>& GetSuccessionClaimants() const { return m_successionClaimants; }

    // --- Set-up from history at game start (countrygamestart.cpp) ---

    // A new game's set-up of the country in its steps: inflation, stability, advisors, tolerance,
    // prestige, war dates and exhaustion, treasury, technology, relations, ideas, traditions and
    // buildings, default sub-units, pools, manpower, and with land its armies, fleet and merchants.
    void InitForGameStart();
    // The starting regiments in one army per listed area (the home province first); the manpower
    // they used, 0.400 a regiment; nothing without a controlled province.
    CFixedPoint CreateStartingArmies();
    // Logs a country with land but no capital; a capital it does not own gives way to the owned
    // province of the best score (base tax + 1, x 100 on a core), recorded.
    void CheckCapital();
    // 1..6: how many countries with land have a better combined rating (up to 4, 9, 19, 49, 69, more).
    int32_t GetDifficulty() const;
    // N, the start date's time since 1453 in thousandths of a year, counted by month (January -83).
    static int32_t GetStartOffset(const CZAMDate& start);
    // War exhaustion after that many months: at war 0.050 a month up to 4.000; at peace 3.000 less
    // that, down to 0.
    static CFixedPoint GetStartWarExhaustion(int64_t months, bool atWar);
    // The share (0..1000) of the way from the level's year to the next's at the effective year
    // (thousandths of a year); 0 when the two levels share a year.
    static int32_t GetStartTechnologyProgress(int32_t effectiveYear, int32_t yearOfLevel, int32_t yearOfNext);

    // The key/value table of message texts: "MONARCHNAME", "COUNTRY" and "MONARCHTITLE" (the text of
    // "MY", a blank and the government's ruler title).
    std::vector<CTextParameter> GetMessageValues() const;
    // The country falls apart after a successful revolt (see countryrulers.cpp).
    void BreakUp();
    // --- The country's month, its day and its automatic merchants (countrymonth.cpp, countryday.cpp,
    // countrymerchants.cpp) ---

    // The month, in its fixed order of steps: the sliders' blocked shares to the treasury and the
    // shares clamped to a sum of 1.000, cultures and cores, the computer player's research, the
    // modifier, tax and tribute, production and export duties, manpower, prestige, badboy, war
    // exhaustion, inflation, interest, advisors, maintenance, the estimated income, the pay-outs, the
    // ledger's new month, a bank loan or bankruptcy for a negative treasury (posted by the authority
    // machine only, never in January), the pools, the relations and open markets, the units'
    // sprites, the revolts, and the blocked shares again.
    void MonthlyUpdate();
    // The month's war subsidies, paid or received (a step of the month).
    void PaySubsidies();
    // Each controlled province's production (gold or goods) and manufactory income / 12 into the
    // month's pending income.
    void CollectProductionIncome();
    // The treasury slider's share as a yearly inflation term; 0 under inflation setting 1 or 2.
    CFixedPoint GetTreasuryInflation(CFixedPoint& out) const;
    // The day: leaving advisors, loans falling due, leaders' deaths, the regency's end, the election
    // of an emperor, the computer player's stale actions, the units and the automatic merchants.
    void DailyUpdate();
    // Ask the memory for what the day reads first, in two steps ahead of the country's day: the
    // country's own fields, then (a step later, once they have come) the lists and the ruler they
    // point to. They change nothing.
    void PrefetchDay() const;
    void PrefetchDayTargets() const;
    // The same for the month's walks over the countries in their order, at the country of the index:
    // the country four ahead, whole; the values and kept sources of the combined modifier of the one
    // three ahead, and its list of provinces; the lines of its provinces that the country's walks over
    // them read, two ahead; what those lines point to, one ahead. Only the countries of the span are
    // read: a walk shared among threads gives its own range, whose countries no other thread changes.
    static void PrefetchMonthAhead(std::span<CCountry* const> countries, size_t index);
    // For the local player's country: the centre of trade where a merchant is worth most by the
    // player's priorities (3, then 2, then 1; 0 never) gets one, as a send-merchant order. Draws from
    // the unsynchronised generator: only the order travels.
    void AutoSendMerchant();
    // Whether, at last month's balance, the treasury less the amount runs out before the year ends.
    bool IsTreasuryExhaustedThisYear(float amount) const;
    // The day the reigning ruler was crowned, as the ruler code found it (1.1.1 when not yet looked up);
    // a regency may end three years after it.
    const CZAMDate& GetRulerDate() const { return m_rulerDate; }
    void SetRulerDate(const CZAMDate& date) { m_rulerDate = date; }
    // The tag that the country votes for as an elector: its own until it chooses another.
    CCountryTag ChooseCandidate() const;
    void SetCandidate(const CCountryTag& tag) { m_candidate = tag; }

    // The state religion; the null religion when the country has none.
    const CReligion& GetReligion() const { return m_religion ? *m_religion : NullReligion(); }
    // The setters that can record: with record, the change is filed in the history at today's date
    // (countrybookings.cpp). A new state religion asks the game screen to refresh once the game runs.
    void SetReligion(const CReligion& religion, bool record = false);
    CFixedPoint GetPrestige() const { return m_prestige; }

    // Cultures: the primary one and the accepted ones (the primary culture is not tested as accepted).
    void SetPrimaryCulture(const CCulture& culture, bool record = false);
    // AddAcceptedCulture appends even a culture accepted already (history undoes one occurrence);
    // RemoveAcceptedCulture takes out its first occurrence.
    bool IsAcceptedCulture(const CCulture& culture) const;
    void AddAcceptedCulture(const CCulture& culture, bool record = false);
    void RemoveAcceptedCulture(const CCulture& culture, bool record = false);
    // The tolerance of a religion, by the religion's index; 0 for one never set.
    CFixedPoint GetTolerance(const CReligion& religion) const;
    void SetTolerance(const CReligion& religion, CFixedPoint value);
    // The technology's range x (1 + the `range` modifier).
    void GetColonialRange(CFixedPoint& out) const;
    // The country's travel distance between two provinces: the map distance when both lie in one
    // owner area (or neither in any); else by sea from the harbour of each side's owner area (an
    // unowned inland target through its first neighbour of this country with a harbour), the overland
    // way to the first harbour added; 2000.000 when a harbour without port or no neighbour stops it.
    void GetProvinceDistance(CFixedPoint& out, const CProvince& from, const CProvince& to) const;
    // The technology's value plus the modifier of the same name, at least 0.010.
    CFixedPoint GetTradeEfficiency() const;

    // Merchants in a centre of trade. FindCompetitor scores every other country with merchants there
    // that has no trade agreement with this one, one draw (caller 4) per country scored, and gives the
    // best score above 0 (the earlier country on a tie), or none. MustCompete first looks for that
    // rival: without one, false; true in a full centre; in a centre above the monopoly count, whether
    // it has a monopoly. The chances are per cent in fixed point (1.000 .. 99.000); the placement
    // chance is 0 for a country that may not reach the monopoly and holds one merchant short of it.
    bool MustCompete(const CCenterOfTrade& centre) const;
    CCountry* FindCompetitor(const CCenterOfTrade& centre) const;
    CFixedPoint GetMerchantCompeteChance(const CCenterOfTrade& centre, const CCountry& rival) const;
    CFixedPoint GetMerchantPlacementChance(const CCenterOfTrade& centre) const;
    CFixedPoint GetProductionEfficiency() const;
    // Over the provinces the country both owns and controls: the sum of their tax, and of tax x their
    // direct_tax_percentage.
    CFixedPoint GetYearlyTaxIncome() const;
    CFixedPoint GetDirectTaxIncome() const;
    // Country define 5 + the badboy_limit modifier.
    CFixedPoint GetBadboyLimit() const;

    // The computer player's measures of what the country needs, each at most 1.000 (countrymeasures.cpp).
    // Land: maximum manpower / (2 x cities), -0.001 without cities; naval: 0.1 per province of the
    // capital's area, at most 0.660; production from the efficiency and the tax per city; trade and
    // colonial from the statistics of centres of trade, merchants and the colonists.
    CFixedPoint GetLandInterest() const;
    CFixedPoint GetNavalInterest() const;
    CFixedPoint GetProductionInterest() const;
    CFixedPoint GetTradeInterest() const;
    CFixedPoint GetColonialInterest() const;

    // The country's armies and navies. AddUnit takes the unit, which gets the country's idler when one
    // is set and its tag as owner; RemoveUnit hands it back (none when the country does not hold it).
    CUnit& AddUnit(std::unique_ptr<CUnit> unit);
    std::unique_ptr<CUnit> RemoveUnit(const CUnit& unit);
    const std::vector<std::unique_ptr<CUnit>>& GetUnits() const { return m_units; }
    // The cost of a sub-unit of the category 0..6: military define 13 + category, times (1 + the
    // category's cost modifier); a mercenary of a country that a human plays also times (1 + 0.100 x
    // its mercenaries); at least 1.000 (and 1.000 for a category outside 0..6).
    void GetUnitCost(CFixedPoint& out, int32_t category, bool mercenary) const;
    // The technology's land morale plus the `land_morale` modifier, at least 0.100.
    void GetLandMorale(CFixedPoint& out) const;
    // The name of a new regiment or ship of the type raised in the province: a regiment is
    // "REGIMENT_NAME" with the first number N whose name no regiment of the country carries ("NUM",
    // "ORDER" the ordinal key "ST", "ND", "RD" or "TH", "HOME" the province); a ship an unused name
    // among up to ten draws of the ship names (caller 11), else the first unused ship name, else the
    // first owned province's unused name, else the type's name. A mercenary regiment is
    // "MERCENARY_NAME" instead ("NUM", "ORDER", "TYPE" the category's "MERC_INF", "MERC_CAV" or "MERC_GUNS" and, when the province's
    // owner has leader names, "LEADER" one of them picked by a seed drawn once, caller id 33, that
    // grows by 1 with every name found in use).
    std::string MakeSubUnitName(const CSubUnitDefinition& type, const CProvince& province, bool mercenary) const;
    // The name of a new army (or navy): "ARMY_NAME" ("NAVY_NAME") with the first number N whose name
    // none of the country's units bears ("NUM", "ORDER" the ordinal ending).
    std::string MakeUnitName(bool navy) const;

    // The country's unit type of each category (0 to 6, infantry to transports; saved as "infantry" to
    // "transport"); the null type when it has none, and for a category outside 0..6.
    const CSubUnitDefinition& GetPreferredSubUnit(int32_t category) const;
    // A new unit type for its category (nothing when it is the one already). A land type takes the
    // place of the old one in the country's regiments (mercenaries aside), whose morale starts again
    // at 0, and in the recruitments under way in its provinces; a ship type is only stored.
    void SetPreferredUnit(int32_t category, const CSubUnitDefinition& type);

    CTechnologyStatus& GetTechnologyStatus() const { return *m_technologyStatus; }
    // The null group when the country has none.
    const CTechnologyGroup& GetTechnologyGroup() const;
    void SetTechnologyGroup(const CTechnologyGroup& group, bool record = false);

    // --- The combined modifier and the operations that change its sources (countrymodifier.cpp) ---

    // The combined modifier: values per modifier type, rebuilt by RecalculateModifier.
    const CModifier& GetModifier() const { return m_modifier; }
    CModifier& GetModifier() { return m_modifier; }
    // Rebuilds the combined modifier from its sources in their fixed order: base values, monarch,
    // religion, government and its policy restriction, policies, ideas, advisors, controlled provinces,
    // the country's situation (bankruptcy, war taxes, luck, war or peace, emperor, defender of the
    // faith, curia controller, controlled cardinals), the scaled situation modifiers, the timed modifiers that have not expired today (those
    // expired are dropped), the technology neighbour bonus, the minimum of one diplomat and the
    // difficulty. The second form reads the neighbour bonus from a table that a pass over every
    // country built once.
    void RecalculateModifier();
    void RecalculateModifier(const CNeighbourBonusTable& neighbourBonus);
    // The rebuild in its two parts. First the sources that other countries may name too, made current:
    // the ruler (a union's countries share theirs, and every country without one has the null ruler),
    // the advisors (a careless save may list one in two countries) and, for the emperor, the empire's
    // states. Then the rest, which writes only this country and reads those sources unchanged: the
    // rebuilds of many countries may run at once once the first part has run for every one of them.
    void UpdateSharedModifierSources();
    void RebuildModifier(const CNeighbourBonusTable& neighbourBonus);
    // The next rebuild of the combined modifier keeps nothing that the country's rebuilds keep between
    // them: it adds every source to a cleared total, fills every member it scales from its built-in and
    // writes the members it sets value by value (the neighbour bonus, the minimum diplomats) from
    // nothing, as the first rebuild does. What other holders keep for it (the monarch's, the advisors'
    // and the government's modifiers, the neighbour-bonus table) stays.
    void ForgetKeptModifiers();
    // What the source holds when it is one of the members the country scales; none otherwise.
    const SScaledFill* GetScaledFill(const CModifier& source) const { return m_scaledSources.FindFill(source); }
    // A value that a step of the rebuild scales or tests changed (prestige, badboy, war exhaustion,
    // inflation, the loans, war taxes, the war flag, the religion, the government, the ideas): in a
    // started game the combined modifier and the maximum manpower are rebuilt at once, so that the
    // running game holds what a game loaded now would build. Nothing during the set-up or while a save
    // is read (the start builds them), nor during the monthly pass, whose steps read the modifiers they
    // built first and whose end rebuilds them all.
    void RebuildForChangedSource();
    // Whether a source that lapses with the date (a timed modifier, war taxes, a bankruptcy) no longer
    // holds as the last rebuild found it: the daily step then rebuilds.
    bool HasLapsedModifierSource() const;
    // True while the country controls the papacy's curia.
    bool HoldsCuria() const;
    // The static modifier of that name until today + days, then the modifier and the maximum manpower
    // rebuilt. False (logged) when no static modifier has the name.
    bool AddTimedModifier(const std::string& name, int32_t days);
    // The entry goes and the modifier is rebuilt (RebuildForChangedSource); nothing without one.
    void RemoveTimedModifier(const CStaticModifier& modifier);
    CTimedModifierList& GetTimedModifiers() { return m_timedModifiers; }
    // True while an entry of the timed modifiers holds that static modifier.
    bool HasTimedModifier(const CStaticModifier& modifier) const { return m_timedModifiers.Contains(modifier); }
    // Moves the slider (clamped to -5..5). With record, a change of position is written into the
    // history at today's date and the combined modifier and the maximum manpower are rebuilt.
    void SetPolicy(int32_t index, int32_t position, bool record);
    // Puts the idea into the slot unless the country holds it already; with record, the idea that
    // leaves the slot and the one that enters it are written into the history; the modifier rebuilt
    // (RebuildForChangedSource).
    void SetIdea(const CIdea& idea, int32_t slot, bool record);
    // Adopts the idea into the first empty slot; nothing when it is held already or no slot is free.
    void AddIdea(const CIdea& idea, bool record = false);
    // Employs or dismisses an advisor, then rebuilds the combined modifier and the maximum manpower.
    // RemoveAdvisor takes out the first node that holds it (only marked while the list is walked).
    void AddAdvisor(CAdvisor& advisor);
    void RemoveAdvisor(const CAdvisor& advisor);
    // Copies of the situation modifiers as the last rebuild left them, for tooltips.
    std::unique_ptr<CStaticModifier> GetPrestigeModifier() const;
    std::unique_ptr<CStaticModifier> GetStabilityModifier() const;
    std::unique_ptr<CStaticModifier> GetPositiveStabilityModifier() const;
    std::unique_ptr<CStaticModifier> GetNegativeStabilityModifier() const;
    // The text of the "naval_maintenance" values scaled by a slider value.
    void GetNavalMaintenanceText(CFixedPoint sliderValue, std::string& out) const;
    // While today is not after the last bankruptcy + economy define 8 whole years (countryreach.cpp).
    bool IsBankrupt() const;
    // At war and today not after the last war tax + economy define 9 whole months
    // (countrystability.cpp).
    bool HasWarTaxes() const;

    // --- Economic and military capacity (countrycapacity.cpp) ---

    // The changers keep their values within bounds: prestige within -1.000..1.000; badboy, war
    // exhaustion, inflation and manpower at least 0; the traditions within 0..1.000. AddInflation does
    // nothing while game-play setting 6 (inflation) is 2.
    void ChangePrestige(CFixedPoint delta);
    void ChangeBadboy(CFixedPoint delta);
    void AddWarExhaustion(CFixedPoint delta);
    void AddInflation(CFixedPoint delta);
    void SetManpower(CFixedPoint value);
    void AddManpower(CFixedPoint delta);
    void SetArmyTradition(CFixedPoint value);
    void SetNavyTradition(CFixedPoint value);
    void AddArmyTradition(CFixedPoint delta);
    void AddNavyTradition(CFixedPoint delta);
    void SetMaintenance(CFixedPoint land, CFixedPoint naval);
    CFixedPoint GetWarExhaustion() const { return m_warExhaustion; }
    void SetAutoSendMerchants(bool send) { m_autoSendMerchants = send; }
    bool GetAutoSendMerchants() const { return m_autoSendMerchants; }
    // The game screen through which the country and its units post commands; handed to every unit.
    void SetIdler(CZAMIdler* idler);
    CZAMIdler* GetIdler() const { return m_idler; }
    // A battle report clicked: the country's first unit standing in the message's province is
    // selected and the map turns to it; nothing without one or a screen. It answers true.
    bool OnBattleMessageClicked(const CMessage& message);
    // --- Rulers, leaders, cultures and government as history sets them (countryhistory use) ---

    // The monarch becomes the ruler by reference (its history change keeps it); the ruler date goes
    // back to 1.1.1, and in a running game the combined modifier takes him at once. ChangeMonarch with
    // a monarch does the same as a succession during play.
    void SetMonarch(CMonarch& monarch);
    void ChangeMonarch(CMonarch& monarch);
    // Leaders (AddLeader, RemoveLeader), cultures and the government: the recording setters below,
    // called with record off.

    // Monarchs of the past: added once each; the last one taken off again (history undo).
    void AddPreviousMonarch(CMonarch* monarch);
    void RemoveLastPreviousMonarch();
    // Empties the first slot that holds the idea.
    void RemoveIdea(const CIdea& idea);
    bool HasIdea(const CIdea& idea) const;
    // The slots that hold a valid idea.
    int32_t GetNumIdeas() const;

    // Over the provinces the country both owns and controls: base tax + the province's tax_income.
    CFixedPoint GetTaxBase() const;
    // stability_cost x (1 + stability_cost_modifier); x 3 at stability 2.000 or more, x 2 at 1.000 or more.
    CFixedPoint GetStabilityCost() const;
    // Whole money units: loan_size months x the estimated monthly income, at least 1 and at most the
    // largest loan (CLoan::MaxAmount).
    int32_t GetBankLoanSize() const;
    // Whole per cent: 10 + 100 x the interest modifier, at least economy define 10.
    int32_t GetBankLoanInterest() const;
    int32_t GetNumBankLoans() const;
    // Fewer than five bank loans (loans from countries do not count).
    bool CanTakeBankLoan() const;
    // Diplomacy define 0 x (1 + missionary_cost).
    CFixedPoint GetDefenderOfFaithCost() const;
    // The building's cost (at most 200.000 for a country the computer runs) x (1 + build_cost); a
    // building shown on the map costs more by 0.200 per flagged building of the country and 0.100 per
    // one of its kind built or under way.
    void GetBuildingCost(CFixedPoint& out, const CBuilding& building) const;

    // Tax base / 4; the land and naval force limits from it with their modifiers, at least 1.000.
    CFixedPoint GetForceLimitBase() const;
    CFixedPoint GetLandForceLimit() const;
    CFixedPoint GetNavalForceLimit() const;
    // Whole days, at least 1: military define 20 + category x (1 + the province's recruit speed).
    int32_t GetRecruitmentTime(int32_t category, const CProvince& province) const;
    // The summed strength of the sub-units of one category 0..6 over the country's units (a full one
    // counts 1.000); 0 for a category outside.
    CFixedPoint GetStrengthOfCategory(int32_t category) const;
    // The summed strength of the sub-units of categories 0..2 (land) and 3..6 (naval).
    CFixedPoint GetTotalLandStrength() const;
    CFixedPoint GetTotalNavalStrength() const;
    // The monthly upkeep of the land (naval) forces: per category, unit cost x strength x economy
    // define 11 (12) / 12; a mercenary regiment's strength counts military define 27 times.
    void GetLandUpkeep(CFixedPoint& out) const;
    void GetNavalUpkeep(CFixedPoint& out) const;
    // (strength - force limit) / strength, or the difference itself without strength; at least 0.
    CFixedPoint GetLandOverLimitShare() const;
    CFixedPoint GetNavalOverLimitShare() const;
    // (upkeep + upkeep x over-limit share) x (0.500 + setting / 2.000).
    CFixedPoint GetLandMaintenanceCost(CFixedPoint setting) const;
    CFixedPoint GetNavalMaintenanceCost(CFixedPoint setting) const;
    // max_manpower = (manpower contributions of the owned and controlled provinces + global_manpower)
    // x military define 5, at least 1.000.
    void UpdateMaxManpower();
    // 1.000 + discipline, at least 0.010.
    CFixedPoint GetDiscipline() const;
    // (max_manpower / 24 + land strength) x (1 + 0.1 x MIL) x (1 + generals x 0.1, at most 0.3)
    // x (1 + the technology's infantry shock).
    void GetMilitaryPower(CFixedPoint& out) const;
    // Whole units: the manpower of the owned and controlled provinces x the technology group's value.
    int32_t GetManpowerEstimate() const;
    bool IsTechGroupValueHigh() const;
    bool HasFreeAdvisorSeat() const { return m_advisors.GetCount() < 3; }
    // The technology's allowed ideas less the ideas held.
    int32_t GetFreeIdeaSlots() const;
    // The treasury slider's share of the budget.
    CFixedPoint GetTreasurySliderShare() const;
    // Whether the country may build there: not a colony, owned and controlled alike, not built yet,
    // enabled by its technology, no construction pending, the capital for a capital-only building, a
    // port for a port-only one, no building that excludes it and every prerequisite standing.
    bool CanBuildBuilding(const CBuilding& building, const CProvince& province) const;
    // The country's travel distance from its capital; 2000.000 without a capital.
    void GetDistanceFromCapital(CFixedPoint& out, const CProvince& province) const;
    // Whole days: distance x economy define 14 + 1, within 14..90.
    int32_t GetMerchantTravelDays(const CCenterOfTrade& centre) const;
    // Whole days: economy define 24 + distance x economy define 25.
    int32_t GetMissionaryTravelDays(const CProvince& province) const;
    // The base tax of the owned provinces of the culture over that of all owned provinces; 0 without.
    CFixedPoint GetCultureTaxShare(const CCulture& culture) const;
    // Controls the province, has 1.000 manpower for a land unit, can pay the unit and no battle is
    // fought there.
    bool CanBuildUnitIn(const CProvince& province, const CSubUnitDefinition& definition) const;
    // At least two units, none fighting or retreating, all in one province.
    bool CanMergeUnits(const CUnitList& units) const;
    // At least one unit and none fighting.
    bool AreUnitsOutOfCombat(const CUnitList& units) const;
    // Not fighting, moving or retreating, in a province with natives that is unowned or its own.
    bool CanUnitAttackNatives(const CUnit& unit) const;
    // Not fighting, in a colony whose owner is at war with the country and that the country controls.
    bool CanUnitTakeColony(const CUnit& unit) const;
    // False while game-play setting 0 (rulers) is 1 or more; else a real monarch, not yet a leader,
    // not a woman, not a regent, of a country that is not the junior partner of a union.
    bool CanConvertMonarchToGeneral() const;
    // --- Recruiting leaders (countryleaders.cpp) ---
    // A leader type 0..3, while game-play setting 2 (leaders) is 0; a conquistador or explorer needs
    // an idea that may explore. A computer-run country then may; a human-run one needs 1.000 in the
    // pool used (colonists for the colonial types, diplomats for the others) and the recruit cost
    // in its treasury.
    bool CanRecruitLeader(int32_t type) const;
    // Post a create_leader of the type, or a convert_king, on the session of the country's idler;
    // false when there is none. The session keeps the command only while it is valid
    // (CanRecruitLeader / CanConvertMonarchToGeneral).
    bool RecruitLeader(int32_t type) const;
    bool ConvertMonarchToGeneral() const;
    bool HasColonyConstruction(const CConstruction* construction) const;
    // The policy slider at the index; none outside.
    const CPolicy* GetPolicy(int32_t index) const;

    // --- Colonists and missionaries (countrycolonisation.cpp) ---

    // The chance that a colonist settles in the province: the country's and the province's placement
    // chance modifiers + economy define 22, + 0.050 each for the country's religion, its primary
    // culture and that culture's group; within 0.010..0.990.
    CFixedPoint GetColonistPlacementChance(const CProvince& province) const;
    // The country's and the province's missionary placement chance modifiers, within 0.010..0.990.
    CFixedPoint GetMissionaryPlacementChance(const CProvince& province) const;
    // Whole days a colonist travels from the capital: distance x economy define 21, + 1.
    int32_t GetTravelTime(int32_t provinceId) const;
    // Economy define 19 scaled by the cost modifiers and by the distance / economy define 20 (within
    // 1.000..3.000); at least 5.000; 0 when game-play option 3 is set.
    void GetColonistCost(CFixedPoint& out, const CProvince& province) const;
    // CanColonizeProvince, a treasury that covers the cost and a colonist in the pool.
    bool CanSendColonist(const CProvince& province) const;
    // The colony constructions under way (not owned); adding one listed or removing one not listed
    // does nothing.
    void AddColonyConstruction(CConstruction* construction);
    void RemoveColonyConstruction(CConstruction* construction);
    const std::vector<CConstruction*>& GetColonyConstructions() const { return m_colonyConstructions; }
    // The technology's naval morale + the naval_morale modifier, at least 0.100.
    void GetNavalMorale(CFixedPoint& out) const;
    // This country's relation value toward the other + delta, set in both countries' records
    // (countrystatistics.cpp).
    void ChangeRelationValue(const CCountryTag& tag, CFixedPoint delta);
    // The same on this country's status already fetched, the other's country given (none: only this
    // country's record changes).
    void ChangeRelationValue(CDiplomacyStatus& status, CCountry* other, CFixedPoint delta);
    void SetTreasury(CFixedPoint treasury) { m_treasury = treasury; }
    void SetPool(int32_t pool, CFixedPoint value);

    // Adds a history change under a date: to the latest dated entry when it has that date, else to a
    // new dated entry.
    void AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date);
    // The live history (written under "history" when it holds an element).
    CCountryHistory& GetHistory() { return m_history; }
    const CCountryHistory& GetHistory() const { return m_history; }

    // --- The country's game values, their definition and its saved block ---

    // Every game value back to its default: money, sliders (equal shares), pools, policies, ideas,
    // loans, timed modifiers, provinces, ruler, culture, religion, government and relations.
    void Reset();
    // One relation record per country index.
    void InitRelations(int32_t countryCount);

    // The saved block, in its fixed order of keys: "human" when the controllers say a person plays
    // the country (never for the rebels, natives and pirates), ..., the hired advisors, ..., the
    // armies and navies (an army aboard a fleet inside its fleet), the status toward every
    // country that owns land (under its tag), the leaders and rulers.
    void WriteContents(CWriter& writer) const override;
    // One key of a definition file or of a saved block. Values the game keeps within bounds
    // (stability, prestige, traditions, pools, inflation, ...) are brought within them, logged.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The "latingfx" graphics when none was read (logged), the technology's levels re-applied.
    void PostRead() override;

    CCountryAI* GetAI() const { return m_ai; }
    bool HasAI() const { return m_ai != nullptr; }
    // The country events whose trigger held at the last monthly rebuild (event/eventmanager.h).
    CEventCandidates& GetCandidateEvents() { return m_candidateEvents; }
    const CEventCandidates& GetCandidateEvents() const { return m_candidateEvents; }
    // --- The computer player's link and a change of tag, done by the game state (gamestate/controllers.cpp) ---
    void SetAI(CCountryAI* ai) { m_ai = ai; }
    // The two countries exchange their leader, ship and monarch names and their colours.
    void ExchangeNamesAndColours(CCountry& other) {
        std::swap(m_leaderNames, other.m_leaderNames);
        std::swap(m_shipNames, other.m_shipNames);
        std::swap(m_monarchNames, other.m_monarchNames);
        std::swap(m_color, other.m_color);
        std::swap(m_colors, other.m_colors);
    }
    const std::vector<std::string>& GetLeaderNames() const { return m_leaderNames; }
    const std::vector<std::string>& GetShipNames() const { return m_shipNames; }
    const CWeightedStringTable& GetMonarchNames() const { return m_monarchNames; }
    // A name drawn from the monarch names by weight (caller 2; a woman's name, a flagged entry, drawn
    // again unless allowed; "" without a draw when no man's name has weight and women are not
    // allowed), its words that do not begin with "#" each followed by a blank, then one of the leader
    // names drawn when there are any (countrytexts.cpp).
    std::string PickMonarchName(bool allowFemale) const;
    // The employed advisors (not owned: advisors belong to the id registry); emptied by Reset.
    CList<CAdvisor*>& GetAdvisors() { return m_advisors; }
    const CList<CAdvisor*>& GetAdvisors() const { return m_advisors; }
    CColor GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    bool HasColor() const { return m_hasColor; }
    // Colours 1 to 3 of "country_colors.txt", by index 0 to 2 (others are ignored / white).
    CColor GetColors(int32_t index) const;
    void SetColors(int32_t index, const CColor& color);
    // The graphics of its units and cities; null until its definition is read.
    const CGraphicalCultureType* GetGraphicalCulture() const { return m_graphicalCulture; }
    CFlags& GetFlags() { return m_flags; }
    const CCulture& GetPrimaryCulture() const { return m_primaryCulture ? *m_primaryCulture : NullCulture(); }
    const std::vector<const CCulture*>& GetAcceptedCultures() const { return m_acceptedCultures; }
    const std::vector<CFixedPoint>& GetTolerance() const { return m_tolerance; }
    void SetConvert() { m_convert = true; }
    bool HasLuck() const { return m_luck; }
    // A change of luck (the lucky nations chosen again in play) rebuilds the modifier
    // (RebuildForChangedSource).
    void SetLuck(bool luck);
    const CGovernment& GetGovernment() const;
    const std::vector<std::unique_ptr<CPolicy>>& GetPolicies() const { return m_policies; }
    // The idea slots (the null idea in an empty one) and the ideas its definition lists.
    const std::vector<const CIdea*>& GetIdeas() const { return m_ideas; }
    const std::vector<const CIdea*>& GetHistoricalIdeas() const { return m_historicalIdeas; }
    const std::vector<const CSubUnitDefinition*>& GetHistoricalUnits() const { return m_historicalUnits; }
    const std::vector<const CLeader*>& GetLeaders() const { return m_leaders; }
    const std::vector<CMonarch*>& GetPreviousMonarchs() const { return m_previousMonarchs; }
    CFixedPoint GetPool(int32_t pool) const;
    void GetStability(CFixedPoint& out) const { out = m_stability; }
    void GetStabilityInvestment(CFixedPoint& out) const { out = m_stabilityInvestment; }
    void GetTreasury(CFixedPoint& out) const { out = m_treasury; }
    void GetInflation(CFixedPoint& out) const { out = m_inflation; }
    void GetEstimatedMonthlyIncome(CFixedPoint& out) const { out = m_estimatedMonthlyIncome; }
    void GetLandMaintenance(CFixedPoint& out) const { out = m_landMaintenance; }
    void GetNavalMaintenance(CFixedPoint& out) const { out = m_navalMaintenance; }
    void GetManpower(CFixedPoint& out) const { out = m_manpower; }
    void GetMaxManpower(CFixedPoint& out) const { out = m_maxManpower; }
    void GetBlockade(CFixedPoint& out) const { out = m_blockade; }
    void GetArmyTradition(CFixedPoint& out) const { out = m_armyTradition; }
    void GetNavyTradition(CFixedPoint& out) const { out = m_navyTradition; }
    void GetBadboy(CFixedPoint& out) const { out = m_badboy; }
    CLedger& GetLedger() { return m_ledger; }
    const CLedger& GetLedger() const { return m_ledger; }
    // Books income under a ledger category: 0-5, 11 and 12 join the month's pending income, 6-10 and
    // 13 go straight to the treasury; the ledger records every amount, and the local player's country
    // hears "moneyin". A category outside 0..13 is logged and books nothing.
    void AddIncome(int32_t category, CFixedPoint amount);
    void GetCurrentIncome(CFixedPoint& out) const { out = m_currentIncome; }
    const std::vector<std::unique_ptr<CDistributionSetting>>& GetDistribution() const { return m_distribution; }
    int32_t GetLoanSize() const { return m_loanSize; }
    void SetLoanSize(int32_t size) { m_loanSize = size; }
    const std::vector<std::unique_ptr<CLoan>>& GetLoans() const { return m_loans; }
    // One more cancelled loan; the modifier rebuilt (RebuildForChangedSource).
    void AddCancelledLoan();
    // --- The loan list as the economic commands change it, and the economic orders (countryloans.cpp) ---
    // A new loan joins the end of the list; a second loan with the id of one held is logged and
    // refused.
    void AddLoan(std::unique_ptr<CLoan> loan);
    // Whether the list holds that very loan.
    bool HoldsLoan(const CLoan& loan) const;
    // Takes the loan out of the list and hands it over; none when the list does not hold it.
    std::unique_ptr<CLoan> RemoveLoan(const CLoan& loan);
    int32_t GetCancelledLoans() const { return m_cancelledLoans; }
    // The economic orders: each builds its command for this country and posts it through the session
    // of the country's game screen; nothing without a screen or session (countryloans.cpp).
    void TakeBankLoan() const;
    void PayLoan(const CLoan& loan) const;
    void ExtendLoan(const CLoan& loan) const;
    void CancelLoan(const CLoan& loan) const;
    void TakeWarTaxes() const;
    void ChangeMaintenance(CFixedPoint land, CFixedPoint naval) const;
    void CreateCenterOfTrade(const CProvince& province) const;
    CCountryTag GetVote() const { return m_candidate; }
    bool IsAtWar() const { return m_atWar; }
    const std::vector<CDiplomacyStatus>& GetRelations() const { return m_relations; }

    // --- Subject status, relation drift, ranks and ratings (countrystatistics.cpp) ---

    // The vassal and union flags and the overlord, from the statuses in index order (a later overlord
    // wins). Returns true.
    bool UpdateSubjectStatus();
    // The month's drift of the relation value toward the country, within -0.417..+0.417 except for
    // the bonus between a computer-run subject and its overlord.
    CFixedPoint GetMonthlyRelationChange(const CCountryTag& tag) const;
    // The same toward the other country, whose status this country has fetched already.
    CFixedPoint GetMonthlyRelationChange(const CCountry& other, const CDiplomacyStatus& status) const;
    // The terms of the drift that this country alone gives, taken once for a pass over every other
    // country (none of them changes while the pass sets relation values and ends relations).
    // The month's pass also takes, by religion index, what each religion of the database gives (the
    // group, the religion and this country's tolerance of it); a religion outside it is weighed anew.
    struct SReligionTerm {
        const CReligion* religion = nullptr;
        int64_t term = 0;
        // The term with the basis's badboy term added: the two sums the month's runs of pairs add.
        int64_t withBadboy = 0;
    };
    struct SRelationDriftBasis {
        int64_t badboyTerm = 0;
        bool atWar = false;
        const CReligion* religion = nullptr;
        const CReligionGroup* religionGroup = nullptr;
        const CCultureGroup* cultureGroup = nullptr;
        std::vector<SReligionTerm> religionTerms;
    };
    SRelationDriftBasis GetRelationDriftBasis() const;
    // The same with the religions' terms, for the pass over every country.
    SRelationDriftBasis GetMonthlyDriftBasis() const;
    CFixedPoint GetMonthlyRelationChange(const SRelationDriftBasis& basis, const CCountry& other,
                                         const CDiplomacyStatus& status) const;
    // The month's step toward the other country (one with land) of the pass over every country: half
    // the drift added to the value, which both sides' statuses take, the relations that ran out ended,
    // and an open market with one of the same state religion (countrymonth.cpp). A pair whose status
    // holds no tie the drift asks of is read from the mirror of the statuses and the table of values,
    // without reading the statuses.
    void StepMonthlyRelation(const SRelationDriftBasis& basis, const CCountry& other);
    // That step toward every country with land of the database, in index order, itself included.
    void StepMonthlyRelations(const SRelationDriftBasis& basis);
    // The table of the statuses' values, by position (see m_relationCells); for the tests that hold it
    // against the statuses.
    const std::vector<SDiplomacyStatusCell>& GetRelationCells() const { return m_relationCells; }
    // What the drift toward this country reads of its prestige, religion and culture, made by every
    // writer of those (NoteDriftFacts): a tenth of the prestige cut toward 0, GetReligion's index and
    // GetPrimaryCulture's group.
    struct SDriftFacts {
        int32_t prestigeTenth = 0;
        int32_t religionIndex = 0;
        const CCultureGroup* cultureGroup = nullptr;
    };
    const SDriftFacts& GetDriftFacts() const { return m_driftFacts; }
    // 1 + the countries with provinces and strictly more prestige.
    int32_t GetPrestigeRank() const;
    // The 1..6 ratings from the number of countries with provinces and a better score.
    int32_t GetEconomyRating() const;
    int32_t GetDiplomacyRating() const;
    int32_t GetMilitaryRating() const;
    // Whether a province of the country of that index touches one of this country's (itself included
    // once two of its provinces touch).
    bool IsNeighbour(int32_t countryIndex) const {
        return countryIndex >= 0 && static_cast<size_t>(countryIndex) < m_neighbourFlags.size() &&
               m_neighbourFlags[static_cast<size_t>(countryIndex)] != 0;
    }
    // For a pass over every country that asks each whether it borders one: the record that leads to
    // the flags (some steps ahead), then the flag itself once that record is at hand.
    [[gnu::always_inline]] void PrefetchNeighbourTable() const { __builtin_prefetch(&m_neighbourFlags); }
    // (Always inlined, as PrefetchRelationValueLink.)
    [[gnu::always_inline]] void PrefetchNeighbourFlag(int32_t countryIndex) const {
        if (countryIndex >= 0 && static_cast<size_t>(countryIndex) < m_neighbourFlags.size())
            __builtin_prefetch(m_neighbourFlags.data() + countryIndex);
    }

    // Subject status, the related countries and the cached statistics, rebuilt from the provinces
    // and the relations; all 0 or empty after Reset.
    bool IsVassal() const { return m_isVassal; }
    bool IsSubject() const { return m_isSubject; }
    bool IsUnionJunior() const { return m_isUnionJunior; }
    const CCountryTag& GetOverlord() const { return m_overlord; }
    const std::vector<CCountryTag>& GetAllies() const { return m_allies; }
    const std::vector<CCountryTag>& GetGuarantors() const { return m_guarantors; }
    const std::vector<CCountryTag>& GetNeighbours() const { return m_neighbours; }
    const std::vector<CCountryTag>& GetEnemies() const { return m_enemies; }
    const std::vector<CCountryTag>& GetVassals() const { return m_vassals; }
    int32_t GetRevolts() const { return m_revolts; }
    int32_t GetRevoltValue() const { return m_revoltValue; }
    int32_t GetTotalProvinceValue() const { return m_totalProvinceValue; }
    void GetStatisticsValue(CFixedPoint& out) const { out = m_statisticsValue; }
    // The number of leaders of a type 0..3 as the statistics last counted them (0 outside).
    int32_t GetNumLeadersOfType(int32_t type) const;
    int32_t GetNumHomePorts() const { return m_counters[COUNTER_HOME_PORTS]; }
    int32_t GetNumPorts() const { return m_counters[COUNTER_PORTS]; }
    int32_t GetNumMonopolies() const { return m_counters[COUNTER_MONOPOLIES]; }
    int32_t GetTotalMerchants() const { return m_counters[COUNTER_TOTAL_MERCHANTS]; }
    int32_t GetNumOwnedCentersOfTrade() const { return m_counters[COUNTER_OWNED_COTS]; }
    int32_t GetNumTradeAgreements() const { return m_counters[COUNTER_TRADE_AGREEMENTS]; }
    int32_t GetNumTradeRefusals() const { return m_counters[COUNTER_TRADE_REFUSALS]; }
    int32_t GetNumAllies() const { return m_counters[COUNTER_ALLIES]; }
    int32_t GetNumRoyalMarriages() const { return m_counters[COUNTER_ROYAL_MARRIAGES]; }
    int32_t GetNumVassals() const { return m_counters[COUNTER_VASSALS]; }
    int32_t GetNumUnions() const { return m_counters[COUNTER_UNIONS]; }
    int32_t GetNumCardinals() const { return m_counters[COUNTER_CARDINALS]; }
    // The papacy keeps the count current whenever a cardinal comes, goes or changes hands.
    void SetNumCardinals(int32_t count) { m_counters[COUNTER_CARDINALS] = count; }
    int32_t GetNumColonies() const { return m_counters[COUNTER_COLONIES]; }
    int32_t GetNumOverseasProvinces() const { return m_counters[COUNTER_OVERSEAS_PROVINCES]; }
    int32_t GetNumMercenaries() const { return m_counters[COUNTER_MERCENARIES]; }
    int32_t GetNumFlaggedBuildings() const { return m_flaggedBuildings; }
    const std::vector<int32_t>& GetBuildingCounts() const { return m_buildingCounts; }
    const std::vector<int32_t>& GetQueuedBuildingCounts() const { return m_queuedBuildingCounts; }
    const std::vector<int32_t>& GetTradeGoodsCounts() const { return m_tradeGoodsCounts; }
    const std::vector<int32_t>& GetReligionCounts() const { return m_religionCounts; }

    // --- Money bookings, the yearly update and the history-recording setters (countrybookings.cpp) ---

    // Books an expense under a ledger category 0..24 (positive = money out) and takes it from the
    // treasury; the local player's country hears "moneyout". A category outside is logged and books
    // nothing. The treasury bookings stop at the limits of the fixed-point range instead of wrapping.
    void AddExpense(int32_t category, CFixedPoint amount);
    // The year's direct tax into the treasury, the ledger's new year, the traditions with their
    // yearly gain and decay, each within 0..1.000.
    void YearlyUpdate();
    // Records the id given; an id outside the map's provinces is stored as 0.
    void SetCapital(int32_t provinceId, bool record);
    void SetGovernment(const CGovernment& government, bool record = false);
    // The date on which the monarch began to reign (as ruler or as a union's partner), searched in the
    // entry and its children; under historical rulers the search of the country's own history starts
    // at the history database's copy when there is one. The default date when none is found.
    void FindMonarchDate(CZAMDate& out, const CMonarch& monarch, const CHistoryEntry& entry) const;
    // The leader list: appended, and removed by its first node (nothing when absent).
    void RemoveLeader(const CLeader& leader);
    // At the start of the game screen: leaders active more than 25 whole years before the date (the
    // monarch's own leader kept) and leaders dead before it leave the list.
    void PruneLeaders(const CZAMDate& date);
    // Removes and deletes every loan of the lender.
    void RemoveLoansFromLender(const CCountryTag& lender);
    // Whether a regiment (ship) of the country's armies (navies), or one of its units, has the name.
    bool IsRegimentNameUsed(const std::string& name) const;
    bool IsShipNameUsed(const std::string& name) const;
    bool IsUnitNameUsed(const std::string& name) const;
    // The all-values text of the country's inflation modifier.
    void GetInflationModifierText(std::string& out) const;
    // Whether the local player's country is this one.
    bool IsLocalPlayer() const;
    // The status toward the country of that index saves date + one month as "last_send_diplomat"
    // (nothing for an index of no country).
    void SetLastSendDiplomatDate(int32_t countryIndex, const CZAMDate& date);
    // A new diplomatic action of the type from this country to the target, its make flag (value) set
    // from the flag (the whole-number value has no field to go to); owned by the caller, except the
    // shared null action of an unknown type (left as it is).
    CDiplomaticAction* CreateDiplomaticAction(int32_t type, const CCountryTag& target, int32_t value, bool flag) const;
    // Yearly inflation terms: from gold, the excess of this year's gold income share (of tax, trade,
    // gold and production) over economy define 6, times economy define 7 (0 under inflation setting 2);
    // the reduction, inflation_reduction + inflation_reduction_local / the controlled provinces.
    CFixedPoint GetGoldInflation(CFixedPoint& out) const;
    CFixedPoint GetInflationReduction(CFixedPoint& out) const;

    // --- Stability, bankruptcy and war taxes (countrystability.cpp) ---

    // Adds the delta to stability; the local player's country hears "stabilityup" or "stabilitydown"
    // and reads "STABINCREASE" or "STABDROP" when the unclamped result is a new value within
    // -3.000..3.000; then the value is clamped and the combined modifier rebuilt.
    void ChangeStability(CFixedPoint delta);
    void LowerStability(CFixedPoint amount) { ChangeStability(-amount); }
    // Adds money to the stability investment; buys at most one step when it covers the step's cost.
    void InvestInStability(CFixedPoint amount);
    // Stability -3, technology investments halved, prestige -1.500, inflation + 1.000 a loan (none
    // under inflation setting 2), the loans gone, the advisors back in the pool, the mercenaries of
    // units out of combat disbanded, a one-province country takes its capital's culture and religion,
    // an empty treasury, revolts rolled, "BANKRUPT" or "BANKRUPT_OTHER", the manpower limit anew.
    void DeclareBankruptcy();
    // Today becomes the war tax date and war exhaustion grows by 1.000; "WARTAX" or "WARTAX_OTHER".
    void RaiseWarTaxes();
    bool CanTakeWarTaxes() const { return m_atWar && !HasWarTaxes(); }
    const CZAMDate& GetLastBankrupt() const { return m_lastBankrupt; }

    // --- Triggered modifiers, accepted cultures, cores, leaders and inheritance (countryrules.cpp) ---

    // Every triggered modifier that starts to hold joins the active ones ("TRIGMOD" for the local
    // player), then those that stopped holding leave ("TRIGMODLOST"). The active ones are saved
    // ("triggered_modifiers", their names in order) and a loaded game goes on with them until its
    // next monthly update; the reset empties them.
    void UpdateTriggeredModifiers();
    const std::vector<const CTriggeredModifier*>& GetTriggeredModifiers() const { return m_extraModifiers; }
    // The base tax share of the culture among the core provinces that count for the culture rules:
    // those of another culture than the primary one, and those of the primary culture that the country
    // does not own and whose religion is of its religion's group. 0 without such tax.
    CFixedPoint GetCultureCoreShare(const CCulture& culture) const;
    // Accepted cultures lost below country define 2 and gained from owned cores at country define 3.
    // With check, only what the history contradicts is logged and the cultures stay as they are.
    void UpdateAcceptedCultures(bool check);
    // Cores gained on cities owned longer than country define 8 years, and lost after country define
    // 7 years without owning, adding or fighting over them (never on a subject's or partner's land, an
    // enemy's, or land of the primary culture's group). With check, logged as well, and still applied.
    void UpdateCores(bool check);
    // The leader joins the list, active from the date; with record a change is filed in the history,
    // otherwise the local player hears of it under historical leaders once the game runs.
    void AddLeader(CLeader& leader, const CZAMDate& date, bool record = false);
    // An inheritance by the heir: the message, the elector's seat, the discoveries and the cores on
    // this country's provinces, then the heir annexes this country (Annex).
    void InheritBy(const CCountryTag& heir);
    // Ends every royal marriage that this country made ("RMEND" for the local player's partner).
    void EndRoyalMarriages();
    // --- Texts, names and message values (countrytexts.cpp) ---

    // The text key of the first rule that blocks converting to the religion ("CONVREL_KINGFORCED",
    // "_SAME", "_WAR", "_STAB", "_NONLEGAL" with "NEW" and "OLD", "_DEF"), localised; "" when allowed.
    std::string GetConversionBlockReason(const CReligion& religion) const;
    // "COST" with "AMOUNT" the sub-unit's cost and "TIME" its recruitment days in the province.
    std::string GetUnitCostText(const CSubUnitDefinition& type, const CProvince& province, bool mercenary) const;
    // "BADBOY0".."BADBOY9" ("BADBOYOTHER..." for a country that is not the local player's) by badboy
    // over the badboy limit: below 0.010, 0.100, 0.200, 0.400 ... 1.400 the digits 0 to 8, else 9.
    std::string GetReputationText() const;
    // "bg_prestige_11" above 0.900 down to "bg_prestige_1" at -0.800 and below (bounds exclusive).
    std::string GetPrestigeBackground() const;
    // The technology's morale and the modifier's sources; "BASE" with the force-limit base and the
    // sources of the limit and its factor.
    void GetLandMoraleText(std::string& out) const;
    void GetNavalMoraleText(std::string& out) const;
    void GetLandForceLimitText(std::string& out) const;
    void GetNavalForceLimitText(std::string& out) const;
    // The previous monarchs in order, then the reigning one.
    std::vector<CMonarch*> GetAllMonarchs() const;
    // Shows the capital of the message's first country through the country's game screen, when that
    // tag is valid. Always true.
    bool GoToCapitalCallback(const CMessage& message) const;
    // A ruler's name drawn by weight from the monarch names (caller 23; women's names left out under a
    // religious government): its "#n" words replaced by the next regnal number in roman numerals after
    // n and after every earlier ruler of the same leading words; a woman's name makes the monarch a
    // woman. "" when nothing can be drawn.
    std::string MakeRegnalName(CMonarch& monarch) const;
    // One localised line per non-empty group of countries that own land: the wars, then truces,
    // alliances, unions, marriages, open markets, vassals, casus belli, guarantees, warnings,
    // subsidies, trade agreements, embargoes and military access, each with "LIST".
    std::vector<std::string> GetDiplomaticOverview() const;
    // The overview's lines, each after a colour code alternating white and yellow and before "\n".
    void GetDiplomaticOverviewText(std::string& out) const;

    // --- Access, war resistance and diplomatic choices (countryaccess.cpp) ---

    // Its own country, a union partner, its vassal, an ally while at war, or military access granted.
    bool HasAccessToCountry(const CCountryTag& tag) const;
    // Whether the country's units may enter the province: at war with its owner or controller, a sea
    // zone, access to its controller or owner, the empire's land at war for the emperor and its
    // enemies; else land with an owner admits only the rebels and land without an owner admits all.
    bool HasAccessToProvince(const CProvince& province) const;
    // 0..100: 100 (75 with the capital occupied) x the strength of its side against its enemies
    // (within 0.340..3.000, allies and enemies that do not border it counting one fifth), less the
    // share of provinces the rebels hold and five per war exhaustion; 0 without controlled provinces.
    int32_t GetWarResistance() const;
    // The countries without land that hold a core on an owned province other than the capital and
    // whose capital the country owns; releasable while at peace when there is one.
    void GetReleasableCountries(std::vector<CCountryTag>& out) const;
    bool CanReleaseVassals() const;
    // At war with the target, which controls nothing and whose capital this country holds; then its
    // religion allows annexing or it owns at most one province.
    bool CanAnnex(const CCountryTag& tag) const;
    // The unit is out of combat in a colony (or in land of a religion that allows annexing) that is
    // not its owner's capital, of an owner at war with this country, and held by this country.
    bool CanSeizeColony(const CUnit& unit) const;
    // Not the emperor, holding the emperor's capital, and every other elector's capital held by it,
    // an ally or a union or vassal partner.
    bool CanDismantleEmpire() const;
    // The elector's vote: itself when a person plays it under a ruler of its own; else the best scored
    // candidate of its religion group (the vote stays "---" for a country that is no elector).
    void UpdateImperialVote();
    // The map distance of the capitals when the other's lies in a reachable area, else the country's
    // travel distance between them; 2000.000 without both capitals.
    CFixedPoint GetDistanceToCountry(const CCountryTag& tag) const;
    // The actions the diplomacy view offers toward the target, each with this country as actor, the
    // target, the value index and its cancel flag.
    void GetDiplomaticActionList(const CCountryTag& tag, int32_t index,
                                 std::vector<std::unique_ptr<CDiplomaticAction>>& out) const;

    // --- Resource pools and envoys (countryenvoys.cpp) ---

    // The pools 0..4 (colonists, merchants, missionaries, spies, diplomats) hold 0.000..5.000; one
    // envoy takes 1.000. Every write clamps.
    void GetPoolValue(CFixedPoint& out, int32_t pool) const;
    void UsePoolUnit(int32_t pool);
    void AddToPool(int32_t pool, CFixedPoint amount);
    // Whether the colonial range x factor reaches the province from the nearest owned port city that
    // is not blockaded (99999.000 away without one).
    bool IsWithinColonialRange(const CProvince& province, CFixedPoint factor) const;
    // Land it knows, not besieged, no owned city, owned by nobody or itself, controlled by no valid
    // country but itself, no construction pending, a city of its own next door unless coastal with
    // home ports, and a neighbour in the capital's area or within colonial range.
    bool CanColonizeProvince(const CProvince& province) const;
    // The first reason that stops a colonist ("NOTOWN", the colony's own tooltip, "UNDERCONSTR",
    // "NOMONEY", "NOCOLONISTS", "NOPORTOTHERCONTINENT", "TOFARAWAYTOCOLONISE" with "MAX"); "" when none.
    void GetColonisationText(std::string& out, const CProvince& province) const;
    // Economy define 23 x (1 + missionary_cost) x (1 + the province's local_missionary_cost); 0 under
    // game-play setting 5.
    void GetMissionaryCost(CFixedPoint& out, const CProvince& province) const;
    // Owned and controlled, not besieged, no construction pending, another religion, a city; then
    // the cost and a missionary in the pool; the text names the first reason against.
    bool CanSendMissionary(const CProvince& province) const;
    bool CanAffordMissionary(const CProvince& province) const;
    void GetMissionaryText(std::string& out, const CProvince& province) const;
    // Economy define 13, doubled in the tropics, x the merchant_cost modifier (at least 0.100), x 1.330
    // when its controller is at war with the country, x 1.250 in another's land, x 2.250 on another
    // continent; 0 under game-play setting 4.
    void GetMerchantCost(CFixedPoint& out, const CCenterOfTrade& centre) const;
    // The centre holds the place count, or more than the monopoly count with a monopoly.
    bool IsCenterOfTradeFull(const CCenterOfTrade& centre) const;
    // Whether a merchant may be placed in the province's centre, and whether one may be sent there
    // (technology, placement, en route, cost, pool, monopolies, open market); the text names the
    // first reason against ("COTNOTECH" ... "NOOPENMARKET", "COTMONEY" with "VALUE").
    bool CanPlaceMerchant(const CProvince& province) const;
    bool CanSendMerchant(const CCenterOfTrade& centre) const;
    void GetMerchantText(std::string& out, const CCenterOfTrade& centre) const;
    // Founding a centre in an owned, controlled, unbesieged city (away from a rich enough centre of
    // another country's province) for economy define 30; abolishing an own centre whose value is at
    // most economy define 29. Founding asks the treasury first: without the cost no city will do.
    bool CanAffordCenterOfTrade() const;
    bool CanCreateCenterOfTrade(const CProvince& province) const;
    bool CanDestroyCenterOfTrade(const CProvince& province) const;
    // A spy in the pool, the cost (not for a computer-run country or under game-play setting 12), the
    // capital and port the action asks for and its trigger; the text always tests the cost.
    bool CanSendSpy(const CSpyAction& action, const CProvince& province) const;
    void GetSpyText(std::string& out, const CSpyAction& action, const CProvince& province) const;
    // While today is not after the date kept toward that country, its diplomat is under way.
    bool IsDiplomatEnroute(int32_t countryIndex) const;
    CZAMDate GetDiplomatReturnDate(int32_t countryIndex) const;

    // --- Reachability, diplomatic actions, tag transfer and estimates (countryreach.cpp) ---

    // (The manpower contributions of the owned provinces it controls + global_manpower) / 12.
    void GetMonthlyManpowerGain(CFixedPoint& out) const;
    // The share of the ports of the capital's area that lie on an inland sea.
    void GetInlandSeaPortShare(CFixedPoint& out) const;
    // The computer player's weights of trade, production, religion and colonisation, 0.010..1.000.
    void GetTradeFocusWorth(CFixedPoint& out) const;
    void GetProductionFocusWorth(CFixedPoint& out) const;
    void GetReligionFocusWorth(CFixedPoint& out) const;
    void GetColonisationFocusWorth(CFixedPoint& out) const;
    // At war: the share of the value of its cores at home that others hold, + 0.100 without its
    // capital; 0 at peace.
    void GetOccupiedCoreShare(CFixedPoint& out) const;
    // (Owned centres x 40 + yearly tax) x the technology group's value, whole.
    int32_t GetEconomyScore() const;
    // Last month's regular incomes less court, maintenance, interest and what the sliders keep out of
    // the treasury, with the subsidies both ways.
    float GetMonthlyTreasuryBalance() const;
    // Both provinces in owner areas, the same one or one the country may reach through areas it may
    // enter.
    bool CanReachByLand(const CProvince& from, const CProvince& to) const;
    // The provinces of the tag it holds go back to the tag, recorded.
    void ReturnOccupiedProvinces(const CCountryTag& tag);
    // Hands units, discoveries (with the terra incognita), owned provinces with their constructions,
    // its constructions, controlled provinces and cores to the tag, which becomes its own.
    void TransferToTag(const CCountryTag& tag);
    // Not the capital, a core, at peace, the treasury at economy define 27 and stability above
    // -3 + economy define 26.
    bool CanMoveCapitalTo(const CProvince& province) const;
    // Lists the action (which the list then owns) with today as its last command date; the shared null
    // action is refused, logged, and false.
    bool AddDiplomaticAction(CDiplomaticAction* action);
    void ClearDiplomaticActions();
    const std::vector<std::unique_ptr<CDiplomaticAction>>& GetDiplomaticActions() const { return m_diplomaticActions; }
    // Destroys the pending actions of the answered offer's actor, type and terms.
    void RemoveDiplomaticActions(const CDiplomaticAction& answered);
    // The offers delivered to this country that wait for its answer, each with the day it was sent and
    // a copy of the offered action, its terms; an offer read from a save that did not keep them has
    // none, and any answer of its actor, type and day matches it. An answer must match one on actor,
    // type, day and terms, and consumes only that one. Saved as "diplomatic_offer" blocks.
    struct SDiplomaticOffer {
        CCountryTag actor;
        int32_t type = 0;
        CZAMDate date;
        std::shared_ptr<const CDiplomaticAction> terms;
    };
    // Records the offer. A record of the same actor, type and terms is replaced, and so is every record
    // of that actor and type when either side's terms are unknown; other offers stay open beside it.
    void RecordDiplomaticOffer(SDiplomaticOffer offer);
    // Records a delivered offer with a copy of it as its terms.
    void RecordDiplomaticOffer(const CDiplomaticAction& offer);
    // Records an offer of unknown terms.
    void RecordDiplomaticOffer(const CCountryTag& actor, int32_t type, const CZAMDate& date);
    bool HasDiplomaticOffer(const CCountryTag& actor, int32_t type, const CZAMDate& date) const;
    // Whether an open offer matches the answer on actor, type, day and terms.
    bool HasDiplomaticOffer(const CDiplomaticAction& answer) const;
    void RemoveDiplomaticOffer(const CCountryTag& actor, int32_t type);
    // Removes the first record that the answer matches.
    void RemoveDiplomaticOffer(const CDiplomaticAction& answer);
    const std::vector<SDiplomaticOffer>& GetDiplomaticOffers() const { return m_diplomaticOffers; }
    // The treasury covers the defender's cost, the religion has no defender and the country is not
    // the revolution target.
    bool CanClaimDefenderOfFaith() const;
    // The date from which the next policy change is allowed (allowed on that day).
    bool IsPolicyChangeAllowed() const;
    void GetNextPolicyChange(CZAMDate& out) const { out = m_lastPolicyChange; }
    void SetNextPolicyChange(const CZAMDate& date) { m_lastPolicyChange = date; }

    // --- The state religion and tolerance as the religious commands change them (countryfaith.cpp) ---

    // Whether the country may adopt the religion now: no conversion made yet, another religion than
    // the current one, at peace, stability not negative, the current religion allows the change and
    // the country is not its defender of the faith.
    bool CanChangeReligionTo(const CReligion& religion) const;
    // Copies the values into the tolerance of each religion, position by position, for as many
    // positions as both have.
    void SetToleranceValues(const std::vector<CFixedPoint>& values);
    // --- Reorganising units: what the unit orders ask of the owner (countryreorganisation.cpp) ---
    // A unit of its own that fights no battle.
    bool CanDisband(const CUnit& unit) const;
    // Into a unit of its own out of combat, a regiment into an army and a ship into a fleet, of its
    // own; a sub-unit of no unit goes anywhere, one of a unit only from a unit out of combat that
    // stands in the destination's province.
    bool CanTransferSubUnit(const CSubUnit& subUnit, const CUnit& destination) const;

private:
    // The steps of MonthlyUpdate, while the rebuilds of changed sources wait.
    void MonthlySteps();

    // The definition keys and the keys whose value names a definition.
    bool HandleDefinitionToken(CReader& reader, int32_t kind);
    // The fixed, date and whole-number fields; false for another key.
    bool HandleValueToken(CReader& reader, int32_t kind);
    // The lists of objects and references; false for another key.
    bool HandleListToken(CReader& reader, int32_t kind);
    // An "army" or "navy" block: the unit is read for the country and joins it; one that stands in no
    // province is logged and dropped.
    void ReadUnit(CReader& reader, bool navy);
    // A "loan" block: the loan joins the list, unless it was refused for an id that another object
    // holds (CLoan::HandleToken logs it).
    void ReadLoan(CReader& reader);
    // A policy, an idea or another country's tag (its block read into the status toward it);
    // otherwise logged as unknown and passed over.
    void HandleNamedToken(CReader& reader);
    void WriteDefinitions(CWriter& writer) const;
    void WriteMoney(CWriter& writer) const;
    void WriteCourt(CWriter& writer) const;

    // Deletes the units, taken out of the provinces of the map in use first.
    void ClearUnits();
    // The steps of a new ruler, a death and an annexation (countryrulers.cpp).
    std::unique_ptr<CMonarch> MakeSuccessor() const;
    bool UpdateUnionsForNewMonarch();
    void EndUnion(CCountry& partner);
    void CrownMonarch(std::unique_ptr<CMonarch> owned, CMonarch* reference);
    void AnnounceMonarch(const std::string& oldName, bool oldRegent) const;
    bool DecideSuccession(int32_t roll);
    bool UniteByMarriage();
    bool StartSuccessionWar();
    void ClearRelationsToward(CCountry& absorbed);
    void DeleteUnitsIn(const CProvince& province);
    std::vector<std::unique_ptr<CMonarch>> m_retiredMonarchs;
    std::vector<CCountryTag> m_successionClaimants;
    // The steps of the set-up at game start (countrygamestart.cpp).
    void HireStartingAdvisors();
    void SetStartingTolerance();
    void SetStartingWarDates(const CZAMDate& start);
    void SetStartingTechnology(int32_t offset);
    void SetStartingRelations();
    void PlaceHistoricalIdeas();
    void AddStartingBuildings();
    void ChooseDefaultSubUnits();
    bool AreaBordersEnemy(const COwnerArea& area) const;
    void CreateStartingFleet();
    void PlaceStartingMerchants();
    // What the statistics of each country read of the others, by database index, as it stands now
    // (countrystatistics.cpp): whose badboy lies above its limit, which gives every other country a
    // standing casus belli against it; for a pass over all countries also their tags (and whether
    // every country's tag holds its own index), and by the refused country's index, from its start to
    // the next index's, the few refusers whose mirror toward it does not show a status that refuses
    // no trade: each as its index x 2, plus 1 where the mirror cannot tell (its status is not yet
    // tagged, or its mirror is too short) and plus 0 where it shows a refusal of trade; and by tag
    // index what CountCentresOfTrade counts, from one walk over the centres; and by province id each
    // province's owner (the null tag where the map has none), so that the walks over the neighbours
    // read one table instead of the neighbouring provinces. None of it changes while the statistics
    // are made.
    struct SCentreCounts {
        int32_t monopolies = 0;
        int32_t owned = 0;
        int32_t merchants = 0;
    };
    // By slot index: the buildings of the database with that index, and those of them on the map.
    struct SSlotBuildings {
        int32_t buildings = 0;
        int32_t onMap = 0;
    };
    struct SStatisticsOfOthers {
        std::vector<uint8_t> overBadboyLimit;
        std::vector<CCountryTag> tags;
        bool tagsInPlace = false;
        std::vector<uint32_t> refusalStarts;
        std::vector<uint32_t> refusers;
        std::vector<SCentreCounts> centres;
        std::vector<SSlotBuildings> buildingsBySlot;
        std::vector<CCountryTag> provinceOwners;
    };
    // The badboy flags and the buildings by slot alone; with the tags, refusals and owners too.
    static SStatisticsOfOthers TakeStatisticsOfOthers(bool withRefusals);
    // What the statistics read of what some countries own: their provinces' own facts, taken for a
    // range of them at a time; the owners of their provinces' neighbours and their units, taken in one
    // walk over them all (countrystatistics.cpp).
    class COwnedProvinces;
    class COwnedFacts;
    // Whether the countries' statistics may be made on the worker pool's threads at once, each
    // country's on one thread: every country is listed once (no two items write one object), every
    // tag's index lies within the pass's tables (no country walks the centres or asks the others
    // itself), the pass told every other country's refusal toward each (one it could not tell is
    // asked of the refuser's own status, which the refuser's count writes, and may make) and no
    // country's capital lies outside the map (the provinces' values ask for it, which would log).
    static bool MayCountApart(const std::vector<CCountry*>& countries, const SStatisticsOfOthers& others);
    // UpdateProvinceStatistics given those, and given the facts of what this country owns (the
    // country of the index among the facts' countries).
    void UpdateProvinceStatistics(const SStatisticsOfOthers& others);
    void UpdateProvinceStatistics(const SStatisticsOfOthers& others, const COwnedFacts& facts,
                                  const COwnedProvinces& provinces, size_t index);
    // The parts of the province statistics over the relations (with the standing casus belli) and
    // over the centres of trade.
    void CountRelations(const SStatisticsOfOthers& others);
    // Per tag index below the count: what CountCentresOfTrade counts for the country of the index.
    static std::vector<SCentreCounts> CountEveryCountryInTheCentres(size_t count);
    // By province id below the map's count: the province's owner, a valid one as the tags (by index)
    // hold it.
    static std::vector<CCountryTag> TakeProvinceOwners(const std::vector<CCountryTag>& tags);
    void CountCentresOfTrade();
    // The ties of a status that the relation drift asks of, as bits (countrystatistics.cpp), and the
    // drift from them and the status's value (countrymonth.cpp, where the month's step runs it).
    enum : uint32_t {
        TieRoyalMarriage = 1 << 0, TieDependency = 1 << 1, TieTradeRefusal = 1 << 2, TieWar = 1 << 3,
        TieGuarantee = 1 << 4, TieTradeAgreement = 1 << 5, TieMilitaryAccess = 1 << 6
    };
    static uint32_t GetRelationTies(const CDiplomacyStatus& status);
    // Inline in countrymonth.cpp, its only user, where the month's step over every pair makes it in place.
    inline CFixedPoint GetMonthlyRelationChange(const SRelationDriftBasis& basis, const CCountry& other,
                                                uint32_t ties, CFixedPoint value) const;
    // What a set of ties gives the drift, the sum of its ties' terms (countrymonth.cpp, inline there).
    static inline int64_t GetTiesTerm(uint32_t ties);
    // The drift's sum of terms (the basis's badboy term, the ties', the border at peace, the other's
    // religion, its culture group and a tenth of its prestige), held within 0.417 either way and kept
    // from rising above a value of 100: the drift but for the bond of a computer-run subject and its
    // overlord (countrymonth.cpp, inline there).
    static inline int64_t GetHeldDriftTerms(int64_t badboyTerm, uint32_t ties, bool bordersAtPeace, int64_t religionTerm,
                                            bool sameCultureGroup, int32_t prestigeTenth, CFixedPoint value);
    // m_driftFacts made anew from the prestige, the religion and the primary culture (country.cpp).
    void NoteDriftFacts();
    // The month's step toward the other country in the tables of values and of the mirror: the drift
    // and the change concern its tag's country, the target, at the target's place in this country's
    // tables and this country's in the target's, both tagged; the open market is the other's
    // (countrymonth.cpp, inline there). True when it called out of the tables (a status's setter, an
    // expiry, a new open market), which may have changed more than their entries.
    inline bool StepRelationInPlace(const SRelationDriftBasis& basis, const CCountry& other, CCountry& target,
                                    size_t position, size_t ownPosition, SDiplomacyStatusCell& cell);
    // The month's steps of a run of pairs that only set the two values, from the place index of the
    // countries' table up to end at most, both within this country's tables; gives the index where the
    // run ended (countrymonth.cpp, never made in place: the run keeps what it reads in registers).
    [[gnu::noinline]] int32_t StepRelationValues(const SRelationDriftBasis& basis, const std::unique_ptr<CCountry>* table,
                                                 int32_t index, int32_t end);
    // GetRelation's slow way: the record grown into place, or tagged anew (country.cpp).
    CDiplomacyStatus& MakeRelation(const CCountryTag& tag);
    // After the table of statuses was made or grown: each status tells this country of its changes,
    // and the mirror is taken whole from them (country.cpp).
    void AttachRelations();
    // What GetReligion and GetPrimaryCulture give before the country has one (country.cpp).
    static const CReligion& NullReligion();
    static const CCulture& NullCulture();

    // What the passes over every pair of countries read of the other country lies together, in the
    // object's first two cache lines: the tag, the statuses, the religion and culture, the land, the
    // prestige and badboy, what the drift reads of those, the overlord and the war flag.
    CCountryTag m_tag;
    mutable std::vector<CDiplomacyStatus> m_relations;
    const CReligion* m_religion = nullptr;
    const CCulture* m_primaryCulture = nullptr;
    std::vector<int32_t> m_ownedProvinces;
    CFixedPoint m_prestige;
    CFixedPoint m_badboy;
    SDriftFacts m_driftFacts;
    CCountryTag m_overlord;
    bool m_atWar = false;
    // The mirror of the statuses: per position of m_relations, its filled slots, its trade refusal,
    // standing casus belli and changed mark, and whether it carries its position's tag
    // (CDiplomacyStatus::GetMirrorBits), so that the passes and the war test skip the statuses of empty
    // slots without reading them. Kept current by the statuses themselves, which tell this country of
    // every change of those (the setters and expiries of the relations, the wars' sides, the flags'
    // setters and reading, the changed mark set or taken, Reset, an assignment, SetTag); taken whole
    // when the table is made or grown (AttachRelations). A war that
    // is gone leaves its slot filled until its status is next written: the bit only says "may be",
    // the status's weak pointer decides.
    mutable std::vector<uint16_t> m_relationSlots;
    // The values of the statuses and their open markets' sightings, by position of m_relations: each
    // status of the table keeps them here (CDiplomacyStatus::AttachTo), so that the month's drift over
    // every pair walks this table instead of the statuses. Made anew, from the statuses, whenever the
    // table of statuses is made or grown (AttachRelations); not saved (the statuses write their values).
    std::vector<SDiplomacyStatusCell> m_relationCells;
    std::vector<std::unique_ptr<CUnit>> m_units;
    std::vector<int32_t> m_controlledProvinces;
    std::vector<int32_t> m_coreProvinces;
    int32_t m_numCities = 0;
    std::vector<COwnerArea*> m_ownerAreas;
    std::vector<CAreaGroup*> m_areaGroups;
    CFixedPoint m_blockadeShare;
    int32_t m_capitalId = 0;
    std::unique_ptr<CMonarch> m_monarch;
    CCountryTag m_candidate;
    std::unique_ptr<CTechnologyStatus> m_technologyStatus;
    const CTechnologyGroup* m_technologyGroup = nullptr;
    CModifier m_modifier;
    // What the last rebuild of m_modifier found of the sources that lapse with the date.
    bool m_modifierSawWarTaxes = false;
    bool m_modifierSawBankruptcy = false;
    CTimedModifierList m_timedModifiers;
    CCountryHistory m_history{*this};

    // The game values of Reset and the saved block.
    CCountryAI* m_ai = nullptr;
    CEventCandidates m_candidateEvents;
    CZAMIdler* m_idler = nullptr;
    bool m_autoSendMerchants = true;
    CFlags m_flags;
    CLedger m_ledger;
    CFixedPoint m_treasury;
    CFixedPoint m_currentIncome;
    std::vector<std::unique_ptr<CDistributionSetting>> m_distribution;
    int32_t m_loanSize = 6;
    bool m_luck = false;
    CFixedPoint m_inflation;
    CFixedPoint m_stability;
    CFixedPoint m_stabilityInvestment;
    bool m_convert = false;
    CZAMDate m_wartax;
    // The last day of the war taxes raised on the date `from` for `months` months: HasWarTaxes works it
    // out again only when the date or the defined months differ. A memory, never saved.
    struct SWarTaxEnd {
        uint64_t from = 0;
        int32_t months = 0;
        bool known = false;
        CZAMDate until;
    };
    mutable SWarTaxEnd m_warTaxEnd;
    CFixedPoint m_warExhaustion;
    std::vector<const CSubUnitDefinition*> m_defaultSubUnits;
    std::vector<const CSubUnitDefinition*> m_historicalUnits;
    CFixedPoint m_manpower;
    CFixedPoint m_maxManpower;
    CFixedPoint m_blockade;
    int32_t m_cancelledLoans = 0;
    std::vector<std::unique_ptr<CLoan>> m_loans;
    CZAMDate m_lastBankrupt;
    CFixedPoint m_landMaintenance;
    CFixedPoint m_navalMaintenance;
    CFixedPoint m_estimatedMonthlyIncome;
    CFixedPoint m_armyTradition;
    CFixedPoint m_navyTradition;
    CColor m_color;
    bool m_hasColor = false;
    std::array<CColor, 3> m_colors;
    std::vector<std::string> m_leaderNames;
    std::vector<std::string> m_shipNames;
    CWeightedStringTable m_monarchNames;
    CList<CAdvisor*> m_advisors;
    std::vector<const CCulture*> m_acceptedCultures;
    CZAMDate m_rulerDate;
    // The last search of the history for the ruler's reign start that left m_rulerDate unset: the
    // ruler (its address and id) and the histories' edit count then. The same search is not made
    // again until one of them differs. A memory, never saved.
    struct SReignSearch {
        const CMonarch* ruler = nullptr;
        uint32_t idType = 0;
        uint32_t idNumber = 0;
        uint64_t edits = 0;
        bool made = false;
    };
    SReignSearch m_reignSearch;
    // The monarch read by reference from a saved game (not owned); SetMonarch's own one otherwise.
    CMonarch* m_monarchReference = nullptr;
    std::vector<CMonarch*> m_previousMonarchs;
    std::vector<std::unique_ptr<CPolicy>> m_policies;
    CZAMDate m_lastPolicyChange;
    const CGovernment* m_government = nullptr;
    std::vector<const CIdea*> m_historicalIdeas;
    std::vector<const CIdea*> m_ideas;
    std::vector<const CLeader*> m_leaders;
    std::array<CFixedPoint, POOL_COUNT> m_pools;
    const CGraphicalCultureType* m_graphicalCulture = nullptr;
    std::vector<CFixedPoint> m_tolerance;

    // Subject status, related countries and cached statistics.
    enum : size_t {
        COUNTER_HOME_PORTS, COUNTER_PORTS, COUNTER_MONOPOLIES, COUNTER_TOTAL_MERCHANTS, COUNTER_MERCENARIES,
        COUNTER_OWNED_COTS, COUNTER_TRADE_AGREEMENTS, COUNTER_TRADE_REFUSALS, COUNTER_ALLIES,
        COUNTER_ROYAL_MARRIAGES, COUNTER_VASSALS, COUNTER_UNIONS, COUNTER_CARDINALS, COUNTER_COLONIES,
        COUNTER_OVERSEAS_PROVINCES, COUNTER_COUNT
    };
    bool m_isVassal = false;
    bool m_isSubject = false;
    bool m_isUnionJunior = false;
    std::vector<CCountryTag> m_allies;
    std::vector<CCountryTag> m_guarantors;
    std::vector<CCountryTag> m_neighbours;
    std::vector<CCountryTag> m_enemies;
    std::vector<CCountryTag> m_vassals;
    std::vector<uint8_t> m_neighbourFlags;
    int32_t m_revolts = 0;
    int32_t m_revoltValue = 0;
    int32_t m_totalProvinceValue = 0;
    int32_t m_flaggedBuildings = 0;
    std::array<int32_t, COUNTER_COUNT> m_counters{};
    std::array<int32_t, 4> m_leadersOfType{};
    CFixedPoint m_statisticsValue;
    std::vector<int32_t> m_buildingCounts;
    std::vector<int32_t> m_queuedBuildingCounts;
    std::vector<int32_t> m_tradeGoodsCounts;
    std::vector<int32_t> m_religionCounts;
    std::vector<CConstruction*> m_colonyConstructions;

    // The sources of the combined modifier that the country fills itself: copies of built-in static
    // modifiers scaled for this country, kept between rebuilds (countrymodifier.cpp), by slot.
    enum EScaledSource : int32_t {
        SCALED_CONTROLLED_CARDINALS,
        SCALED_TRADE_REFUSAL,
        SCALED_TRADE_AGREEMENT,
        SCALED_MONOPOLY,
        SCALED_LAND_MAINTENANCE,
        SCALED_NAVAL_MAINTENANCE,
        SCALED_WAR_EXHAUSTION,
        SCALED_BADBOY,
        SCALED_PRESTIGE,
        SCALED_STABILITY,
        SCALED_POSITIVE_STABILITY,
        SCALED_NEGATIVE_STABILITY,
        SCALED_INFLATION,
        SCALED_LOANS,
        SCALED_CANCELLED_LOANS,
        SCALED_TRADE_EFFICIENCY,
        SCALED_PRODUCTION_EFFICIENCY,
        SCALED_SOURCE_COUNT,
    };
    // Fills the member from the built-in, scaled by the factor when one is given, when the database
    // has it; false when it lacks it.
    bool RefreshFrom(EScaledSource slot, EStaticModifier which, const CFixedPoint* factor);
    // Names the built-in among the combined modifier's sources when the database has it.
    void AddBuiltin(EStaticModifier which);
    // True while the country's tag is the empire's emperor: its rebuild names the empire's states.
    bool IsTheEmperor() const;
    // The situation's sources of the rebuild, named after the controlled provinces: bankruptcy, war
    // taxes, luck, war or peace, the empire, the faith's defender, the curia and the cardinals.
    void AddSituationModifiers();
    void AddScaledModifiers();
    // The part of the rebuild after the advisors: the controlled provinces' totals, named as sources
    // one by one in the list's order.
    void AddControlledProvinces();
    // The efficiencies with the combined modifier's value given (the rebuild's, of the sources so far).
    CFixedPoint GetTradeEfficiency(CFixedPoint modifierValue) const;
    CFixedPoint GetProductionEfficiency(CFixedPoint modifierValue) const;
    void AddMinimumDiplomats();
    void AddDifficultyModifier();
    CStaticModifier m_policyRestrictedModifier{"policy_restricted"};
    // The members the country scales, by slot (EScaledSource).
    CScaledSources<SCALED_SOURCE_COUNT> m_scaledSources;
    CStaticModifier m_neighborBonusModifier{"neighbor_bonus"};
    CStaticModifier m_minimumDiplomatsModifier{"minimum_diplomats"};
    // The sources the last rebuild named (never saved): a rebuild that names the same ones at the same
    // stamps leaves the total as it is, or rescales the scaled ones whose factor moved. It holds
    // nothing that a load or a change of a source must reset: a source changed has another stamp.
    CModifierRebuild m_modifierRebuild;

    // The money bookings and the active triggered modifiers.
    // A new ruler reigns: in a running game the combined modifier and the maximum manpower count him.
    void CountNewRuler();
    // Adds to the treasury, stopping at the fixed-point limits.
    void AddToTreasury(CFixedPoint amount);
    // Posts a message about this country for the local player: the message values and the extra
    // parameters, first country this one.
    void PostMessage(const char* type, std::vector<CTextParameter> extra, int32_t provinceId = 0,
                     const CCountryTag& second = CCountryTag()) const;
    // Starts the named sound unless it is playing.
    static void PlayOnce(const char* sound);
    // Adds the active triggered modifiers to the combined modifier (countryrules.cpp).
    void AddTriggeredModifiers();
    std::vector<const CTriggeredModifier*> m_extraModifiers;
    // The stamp of the triggered modifiers' database when every entry of m_extraModifiers was last
    // found listed in it (0 for none): while the database keeps it, the rebuilds add them unchecked.
    uint64_t m_extraModifiersListedAt = 0;
    // The pending diplomatic actions, owned.
    std::vector<std::unique_ptr<CDiplomaticAction>> m_diplomaticActions;
    std::vector<SDiplomaticOffer> m_diplomaticOffers;
    // Reads a "diplomatic_offer" block (countryblock.cpp); a pending action under its type keyword.
    void ReadDiplomaticOffer(CReader& reader);
    bool ReadDiplomaticAction(CReader& reader, int32_t kind);
};

// --- Lists of provinces and countries in texts (countrytexts.cpp) ---
// The names joined by ", " and, before the last, a blank and the text of "AND". A province name
// written already is left out; a country in the marked list gets "*"; the flag list writes each
// country as "<name> (@<tag>)".
std::string FormatProvinceList(const std::vector<const CProvince*>& provinces);
std::string FormatProvinceIdList(const std::vector<int32_t>& provinceIds);
std::string FormatCountryList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked = {});
std::string FormatCountryFlagList(const std::vector<CCountryTag>& tags);
