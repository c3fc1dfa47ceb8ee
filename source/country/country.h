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
#include <string>
#include <vector>

#include "base/list.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacystatus.h"
#include "country/ledger.h"
#include "definitions/fixedpoint.h"
#include "definitions/flags.h"
#include "definitions/modifier.h"
#include "definitions/nametable.h"
#include "definitions/timedmodifier.h"
#include "definitions/zamdate.h"
#include "history/historyentry.h"
#include "persist/color.h"
#include "persist/persistent.h"

class CAdvisor;
class CAreaGroup;
class CConstruction;
class CCountryAI;
class CCulture;
class CDistributionSetting;
class CGovernment;
class CGraphicalCultureType;
class CIdea;
class CLeader;
class CLoan;
class CMonarch;
class COwnerArea;
class CPolicy;
class CProvince;
class CReligion;
class CStaticModifier;
class CSubUnitDefinition;
class CTechnologyGroup;
class CTechnologyStatus;
class CUnit;
struct CTextParameter;

// The envoy pools, in their saved order.
enum : int32_t { POOL_COLONISTS, POOL_MERCHANTS, POOL_MISSIONARIES, POOL_SPIES, POOL_DIPLOMATS, POOL_COUNT };
// The seven categories of default sub-units, in their saved order.
enum : int32_t { DEFAULT_SUB_UNIT_COUNT = 7 };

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
    CDiplomacyStatus& GetRelation(const CCountryTag& tag);
    const CDiplomacyStatus& GetRelation(const CCountryTag& tag) const;
    // False toward itself; true when the status holds a war, or when either side is the rebels, the
    // pirates or the natives.
    bool IsAtWarWith(const CCountryTag& tag) const;
    // The war flag: whether any status holds a war; then the blockades of the provinces it controls.
    // Run when the country joins or leaves a war.
    void UpdateWarStatus();
    // A casus belli of this country against the tag, starting today and lasting a year, added to the
    // game's relations; nothing toward itself.
    void AddCasusBelli(const CCountryTag& tag);
    // Whether the country's units may enter the province: at war with its owner or controller, a sea
    // zone, passage granted by its controller or owner (a country always passes its own land); else
    // land with an owner admits only the rebels and land without an owner admits everyone.
    bool HasAccessToProvince(const CProvince& province) const;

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
    // The cached counts from the provinces: so far the owned cities, those the country controls
    // itself, and the owned provinces that the rebels hold.
    void UpdateProvinceStatistics();
    // The share of the owned ports that are blockaded or held by another country (0 without ports).
    void UpdateBlockadeShare();
    CFixedPoint GetBlockadeShare() const { return m_blockadeShare; }
    // The factor of trade income from provinces on another continent than the capital's: 0 without an
    // owned capital, else 1.000 - the blockade share + 0.010 x the overseas income modifier, at least 0.
    CFixedPoint GetOverseasTradeFactor() const;
    // The number of owned cities, kept by the province statistics.
    int32_t GetNumCities() const { return m_numCities; }
    // Counted from the owned list as asked: the owned provinces in the capital's owner area (0 without
    // a capital in an area), and those of a religion.
    int32_t GetNumProvincesInCapitalArea() const;
    int32_t GetProvinceCountOfReligion(const CReligion& religion) const;
    void SetNumCities(int32_t cities) { m_numCities = cities; }
    int32_t GetNumControlledCities() const { return m_numControlledCities; }
    int32_t GetNumRebelHeldProvinces() const { return m_numRebelHeldProvinces; }
    int32_t GetCapitalId() const { return m_capitalId; }
    void SetCapitalId(int32_t provinceId) { m_capitalId = provinceId; }
    // The capital's province; none without a capital or a map.
    CProvince* GetCapitalProvince() const;

    // The reigning monarch; the null monarch when the country has none.
    CMonarch& GetMonarch() const;
    void SetMonarch(std::unique_ptr<CMonarch> monarch);
    // Puts a new ruler on the throne; with none, a successor with a fresh id, a name drawn uniformly
    // from the monarch names (caller 23) and values drawn with bonus 2 when the country has luck.
    void ChangeMonarch(std::unique_ptr<CMonarch> monarch);
    // The key/value table of message texts: "MONARCHNAME", "COUNTRY" and "MONARCHTITLE" (the text of
    // "MY", a blank and the government's ruler title).
    std::vector<CTextParameter> GetMessageValues() const;
    // The country falls apart after a successful revolt (see countrychanges.cpp).
    void BreakUp();
    // The country's monthly step: so far the revolts (CRevoltManager::CheckRevolts).
    void MonthlyUpdate();
    // The tag that the country votes for as an elector: its own until it chooses another.
    CCountryTag ChooseCandidate() const;
    void SetCandidate(const CCountryTag& tag) { m_candidate = tag; }

    // The state religion; the null religion when the country has none.
    const CReligion& GetReligion() const;
    void SetReligion(const CReligion& religion) { m_religion = &religion; }
    CFixedPoint GetPrestige() const { return m_prestige; }
    void ChangePrestige(CFixedPoint amount) { m_prestige += amount; }

    // Cultures: the primary one and the accepted ones (the primary culture is not tested as accepted).
    void SetPrimaryCulture(const CCulture& culture) { m_primaryCulture = &culture; }
    bool IsAcceptedCulture(const CCulture& culture) const;
    void AddAcceptedCulture(const CCulture& culture);
    // The tolerance of a religion, by the religion's index; 0 for one never set.
    CFixedPoint GetTolerance(const CReligion& religion) const;
    void SetTolerance(const CReligion& religion, CFixedPoint value);
    // The technology's range x (1 + the `range` modifier).
    void GetColonialRange(CFixedPoint& out) const;
    // The country's travel distance between two provinces, in its least form: the map distance when
    // both lie in one owner area (or neither in any), else the naval distance between them when there
    // is a sea path, else 2000.000 (no route). The harbour walk of the owner areas comes with the
    // country's distances.
    void GetProvinceDistance(CFixedPoint& out, const CProvince& from, const CProvince& to) const;
    // The technology's value plus the modifier of the same name, at least 0.010.
    CFixedPoint GetTradeEfficiency() const;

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

    // The country's armies and navies. AddUnit takes the unit, which gets the country's tag as owner;
    // RemoveUnit hands it back (none when the country does not hold it).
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
    // "ORDER" the ordinal key "ST", "ND", "RD" or "TH", "HOME" the province); a ship the first unused
    // ship name, else the type's name.
    std::string MakeSubUnitName(const CSubUnitDefinition& type, const CProvince& province, bool mercenary) const;

    // The country's unit type of each category (0 to 6, infantry to transports); the null type when it
    // has none, and for a category outside 0..6.
    const CSubUnitDefinition& GetPreferredSubUnit(int32_t category) const;
    void SetPreferredSubUnit(int32_t category, const CSubUnitDefinition& type);

    CTechnologyStatus& GetTechnologyStatus() const { return *m_technologyStatus; }
    // The null group when the country has none.
    const CTechnologyGroup& GetTechnologyGroup() const;
    void SetTechnologyGroup(const CTechnologyGroup& group) { m_technologyGroup = &group; }

    // The combined modifier: values per modifier type, rebuilt by RecalculateModifier.
    const CModifier& GetModifier() const { return m_modifier; }
    CModifier& GetModifier() { return m_modifier; }
    // Rebuilds the combined modifier from the monarch, the empire's states modifier for the emperor and
    // the timed modifiers that have not expired today (those expired are dropped).
    void RecalculateModifier();
    // The static modifier of that name until today + days, then the modifier rebuilt. False (logged)
    // when no static modifier has the name.
    bool AddTimedModifier(const std::string& name, int32_t days);
    void RemoveTimedModifier(const CStaticModifier& modifier);
    CTimedModifierList& GetTimedModifiers() { return m_timedModifiers; }

    // --- Colonists and missionaries (countrycolonisation.cpp) ---

    // The chance that a colonist settles in the province: the country's and the province's placement
    // chance modifiers + economy define 22, + 0.050 each for the country's religion, its primary
    // culture and that culture's group; within 0.010..0.990.
    CFixedPoint GetColonistPlacementChance(const CProvince& province) const;
    // The country's and the province's missionary placement chance modifiers, within 0.010..0.990.
    CFixedPoint GetMissionaryPlacementChance(const CProvince& province) const;
    // The map distance from the capital to the province; 2000.000 without a capital.
    void GetProvinceDistance(CFixedPoint& out, const CProvince& province) const;
    // Whole days a colonist travels from the capital: distance x economy define 21, + 1.
    int32_t GetTravelTime(int32_t provinceId) const;
    // Economy define 19 scaled by the cost modifiers and by the distance / economy define 20 (within
    // 1.000..3.000); at least 5.000; 0 when game-play option 3 is set.
    void GetColonistCost(CFixedPoint& out, const CProvince& province) const;
    // A land province without owner, a treasury that covers the cost and a colonist in the pool.
    bool CanSendColonist(const CProvince& province) const;
    // The colony constructions under way (not owned); adding one listed or removing one not listed
    // does nothing.
    void AddColonyConstruction(CConstruction* construction);
    void RemoveColonyConstruction(CConstruction* construction);
    const std::vector<CConstruction*>& GetColonyConstructions() const { return m_colonyConstructions; }
    // The technology's naval morale + the naval_morale modifier, at least 0.100.
    void GetNavalMorale(CFixedPoint& out) const;
    // Adds the delta to the relation value between the two countries, in both records.
    void ChangeRelationValue(const CCountryTag& tag, CFixedPoint delta);
    void SetTreasury(CFixedPoint treasury) { m_treasury = treasury; }
    void SetPool(int32_t pool, CFixedPoint value);

    // Adds a history change under a date: to the latest dated entry when it has that date, else to a
    // new dated entry.
    void AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date);
    const CHistoryEntry& GetHistory() const { return m_history; }

    // --- The country's game values, their definition and its saved block ---

    // Every game value back to its default: money, sliders (equal shares), pools, policies, ideas,
    // loans, timed modifiers, provinces, ruler, culture, religion, government and relations.
    void Reset();
    // One relation record per country index.
    void InitRelations(int32_t countryCount);

    // The saved block, in its fixed order of keys.
    void WriteContents(CWriter& writer) const override;
    // One key of a definition file or of a saved block.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The "latingfx" graphics when none was read (logged), the technology's levels re-applied.
    void PostRead() override;

    CCountryAI* GetAI() const { return m_ai; }
    bool HasAI() const { return m_ai != nullptr; }
    const std::vector<std::string>& GetLeaderNames() const { return m_leaderNames; }
    const std::vector<std::string>& GetShipNames() const { return m_shipNames; }
    const CWeightedStringTable& GetMonarchNames() const { return m_monarchNames; }
    // A name drawn from the monarch names: an entry picked uniformly (a woman's name, a flagged entry,
    // drawn again unless allowed; none when only such entries exist), its words that do not begin
    // with "#" each followed by a blank, then one of the leader names drawn when there are any.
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
    const CCulture& GetPrimaryCulture() const;
    const std::vector<const CCulture*>& GetAcceptedCultures() const { return m_acceptedCultures; }
    const std::vector<CFixedPoint>& GetTolerance() const { return m_tolerance; }
    void SetConvert() { m_convert = true; }
    bool HasLuck() const { return m_luck; }
    void SetLuck(bool luck) { m_luck = luck; }
    const CGovernment& GetGovernment() const;
    const std::vector<std::unique_ptr<CPolicy>>& GetPolicies() const { return m_policies; }
    // The idea slots (the null idea in an empty one) and the ideas its definition lists.
    const std::vector<const CIdea*>& GetIdeas() const { return m_ideas; }
    const std::vector<const CIdea*>& GetHistoricalIdeas() const { return m_historicalIdeas; }
    // Adopts the idea into the first empty slot; nothing when it is held already or no slot is free.
    void AddIdea(const CIdea& idea);
    const std::vector<const CSubUnitDefinition*>& GetHistoricalUnits() const { return m_historicalUnits; }
    // The default sub-unit type of a category 0..6 (the null definition outside).
    const CSubUnitDefinition& GetDefaultSubUnit(int32_t category) const;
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
    // Books income under a ledger category: 0-5, 11 and 12 join the month's pending income, 6-10 and
    // 13 go straight to the treasury; the ledger records every amount. A category outside 0..13 is
    // logged and books nothing.
    void AddIncome(int32_t category, CFixedPoint amount);
    void GetCurrentIncome(CFixedPoint& out) const { out = m_currentIncome; }
    const std::vector<std::unique_ptr<CDistributionSetting>>& GetDistribution() const { return m_distribution; }
    int32_t GetLoanSize() const { return m_loanSize; }
    void SetLoanSize(int32_t size) { m_loanSize = size; }
    const std::vector<std::unique_ptr<CLoan>>& GetLoans() const { return m_loans; }
    void AddCancelledLoan() { ++m_cancelledLoans; }
    CCountryTag GetVote() const { return m_candidate; }
    bool IsAtWar() const { return m_atWar; }
    const std::vector<CDiplomacyStatus>& GetRelations() const { return m_relations; }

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
    // The number of leaders of a type 0..3 (0 outside).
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
    int32_t GetNumColonies() const { return m_counters[COUNTER_COLONIES]; }
    int32_t GetNumOverseasProvinces() const { return m_counters[COUNTER_OVERSEAS_PROVINCES]; }
    const std::vector<int32_t>& GetBuildingCounts() const { return m_buildingCounts; }
    const std::vector<int32_t>& GetQueuedBuildingCounts() const { return m_queuedBuildingCounts; }
    const std::vector<int32_t>& GetTradeGoodsCounts() const { return m_tradeGoodsCounts; }
    const std::vector<int32_t>& GetReligionCounts() const { return m_religionCounts; }

private:
    // The definition keys and the keys whose value names a definition.
    bool HandleDefinitionToken(CReader& reader, int32_t kind);
    // The fixed, date and whole-number fields; false for another key.
    bool HandleValueToken(CReader& reader, int32_t kind);
    // The lists of objects and references; false for another key.
    bool HandleListToken(CReader& reader, int32_t kind);
    // A policy, an idea or another country's tag; otherwise logged as unknown and passed over.
    void HandleNamedToken(CReader& reader);
    void WriteDefinitions(CWriter& writer) const;
    void WriteMoney(CWriter& writer) const;
    void WriteCourt(CWriter& writer) const;

    // Deletes the units, taken out of the provinces of the map in use first.
    void ClearUnits();
    // Whether the status toward that country grants passage (the country's own land always does).
    bool HasPassage(const CCountryTag& tag) const;

    CCountryTag m_tag;
    mutable std::vector<CDiplomacyStatus> m_relations;
    std::vector<std::unique_ptr<CUnit>> m_units;
    std::vector<int32_t> m_ownedProvinces;
    std::vector<int32_t> m_controlledProvinces;
    std::vector<int32_t> m_coreProvinces;
    const CReligion* m_religion = nullptr;
    std::array<const CSubUnitDefinition*, 7> m_preferredSubUnits{};  // by category; null for none
    CFixedPoint m_prestige;
    int32_t m_numCities = 0;
    int32_t m_numControlledCities = 0;
    int32_t m_numRebelHeldProvinces = 0;
    std::vector<COwnerArea*> m_ownerAreas;
    std::vector<CAreaGroup*> m_areaGroups;
    CFixedPoint m_blockadeShare;
    int32_t m_capitalId = 0;
    std::unique_ptr<CMonarch> m_monarch;
    CCountryTag m_candidate;
    std::unique_ptr<CTechnologyStatus> m_technologyStatus;
    const CTechnologyGroup* m_technologyGroup = nullptr;
    CModifier m_modifier;
    CTimedModifierList m_timedModifiers;
    CHistoryEntry m_history{0, true};

    // The game values of Reset and the saved block.
    CCountryAI* m_ai = nullptr;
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
    bool m_atWar = false;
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
    CFixedPoint m_badboy;
    CColor m_color;
    bool m_hasColor = false;
    std::array<CColor, 3> m_colors;
    std::vector<std::string> m_leaderNames;
    std::vector<std::string> m_shipNames;
    CWeightedStringTable m_monarchNames;
    CList<CAdvisor*> m_advisors;
    const CCulture* m_primaryCulture = nullptr;
    std::vector<const CCulture*> m_acceptedCultures;
    CZAMDate m_rulerDate;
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
    CCountryTag m_overlord;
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
};
