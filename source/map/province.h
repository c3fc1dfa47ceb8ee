// A province: one numbered piece of the world, land or sea zone, with the state that changes during a
// game: owner and controller, cores, culture, religion, trade goods, buildings, population, natives,
// discovery, the units standing in it, its timed modifiers and its history. Its shape, name and
// neighbours live in its template.
//
// The map creates one province per template id, always as CMapProvince, and every subsystem reaches it
// through the map or the game state by id. The province writes itself into saved games and reads
// itself back (province.cpp); the operations that change it, with their history entries, country
// lists and refreshes, are in provinceoperations.cpp; the rebuild of its combined modifier in
// provincemodifier.cpp; its yields, queries and breakdown texts in provinceyields.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/flags.h"
#include "definitions/modifierdefinition.h"
#include "definitions/provincemodifier.h"
#include "definitions/staticmodifier.h"
#include "definitions/timedmodifier.h"
#include "definitions/zamdate.h"
#include "event/eventrecords.h"
#include "map/provinceentryfacts.h"
#include "map/scaledmodifier.h"
#include "map/selectable.h"
#include "military/unitlist.h"
#include "persist/persistent.h"

class CAIAgent;
class CFront;
class CBuilding;
class CCenterOfTrade;
class CCombat;
class CConstruction;
class CContinent;
class CCountry;
class CCulture;
class CHistoryEntry;
class CMessage;
class COwnerArea;
class CPort;
class CProvinceHistory;
class CProvinceTemplate;
class CReligion;
class CSiegeCombat;
class CStaticModifier;
class CSubUnitDefinition;
class CTechnologyGroup;
class CTradeGoods;
class CUnit;
class CZAMIdler;

// The key of a saved game's record of a province's units in their order of arrival.
int32_t UnitOrderKeyword();

class CProvince : public CPersistent, public CSelectable {
public:
    // City sizes in thousandths of a person: a colony from 999, a city from 1000 people.
    static constexpr int32_t ColonyCitySize = 999;
    static constexpr int32_t CityCitySize = 1'000'000;
    static constexpr int32_t MaxCitySize = 999'999'000;

    // Sizes the building slots and the discovery tables from the databases as they are now, then
    // resets.
    CProvince(int32_t id, CProvinceTemplate& provinceTemplate);
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    // Every game-state field back to its default (before a new game and before a saved game loads).
    void Reset();

    // The saved form: the keys in their fixed order, each only when it holds something.
    void WriteContents(CWriter& writer) const override;
    // Unknown tags, names and keys spoil only their own value.
    void HandleToken(CReader& reader, int32_t kind) override;

    int32_t GetId() const { return m_id; }
    CProvinceTemplate& GetTemplate() const { return m_template; }
    bool IsLand() const { return m_isLand; }
    bool IsSeaZone() const { return !m_isLand; }
    // The name is the template's.
    virtual void SetName(const std::string& name);
    // The capital text, or the name when there is none.
    std::string GetCapitalName() const;
    const std::string& GetCapital() const { return m_capital; }

    // The screen that redraws provinces; may be none.
    CZAMIdler* GetListener() const { return m_listener; }
    void SetListener(CZAMIdler* listener) { m_listener = listener; }

    CFlags& GetFlags() { return m_flags; }
    CProvinceHistory& GetHistory() const { return *m_history; }
    // Files the change under a dated entry of the history (the change is not applied again).
    void AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date);
    const CProvinceModifier& GetModifier() const { return m_modifier; }
    CProvinceModifier& GetModifier() { return m_modifier; }
    // The rebuild of the combined modifier: a country names the total to its own rebuild with it, so
    // that a total only rescaled since is rescaled in the country's too.
    const CModifierRebuild& GetModifierRebuild() const { return m_modifierRebuild; }
    CTimedModifierList& GetTimedModifiers() { return m_timedModifiers; }

    // Values. The setters clamp as noted; with `record` the change goes into the history at today's
    // date.
    CFixedPoint GetBaseTax() const { return m_baseTax; }
    void SetBaseTax(CFixedPoint value, bool record);  // at least 0
    CFixedPoint GetManpower() const { return m_manpower; }
    void SetManpower(CFixedPoint value, bool record);  // at least 0
    CFixedPoint GetRevoltRisk() const { return m_revoltRisk; }
    void SetRevoltRisk(CFixedPoint value, bool record);  // at least 0
    CFixedPoint GetCitySize() const { return m_citySize; }
    // At least 0 (at least 1000 people when keepCity is set and the province is a city), at most
    // 999,999 people.
    void SetCitySize(CFixedPoint value, bool record, bool keepCity);
    void AddCitySize(CFixedPoint amount);
    CFixedPoint GetGarrison() const { return m_garrison; }
    CFixedPoint GetNativeSize() const { return m_nativeSize; }
    void SetNativeSize(CFixedPoint value, bool record);  // at least 0
    int32_t GetNativeFerocity() const { return m_nativeFerocity; }
    void SetNativeFerocity(int32_t value, bool record);  // at least 0
    int32_t GetNativeHostileness() const { return m_nativeHostileness; }
    void SetNativeHostileness(int32_t value, bool record);  // at least 0
    const CCulture& GetCulture() const { return *m_culture; }
    void SetCulture(const CCulture& culture, bool record);
    const CReligion& GetReligion() const { return *m_religion; }
    // Moves one province of the religions' counts from the old religion to the new.
    void SetReligion(const CReligion& religion, bool record);
    const CTradeGoods& GetTradeGoods() const { return *m_tradeGoods; }
    void SetTradeGoods(const CTradeGoods& goods, bool record);
    void SetCapitalName(const std::string& name, bool record);
    int32_t GetWinterLevel() const { return m_winter; }
    bool IsWinter() const { return m_winter != 0; }
    bool IsLooted() const { return m_looted; }
    const CZAMDate& GetLootedDate() const { return m_lootedDate; }
    bool IsBlockaded() const { return m_blockaded; }

    // Population: a colony from 999 (thousandths of a person), a city from 1000 people.
    bool IsPopulated() const { return m_citySize.GetRaw() >= ColonyCitySize; }
    bool IsColony() const { return m_citySize.GetRaw() >= ColonyCitySize && m_citySize.GetRaw() < CityCitySize; }
    bool IsCity() const { return m_citySize.GetRaw() >= CityCitySize; }
    // Whole hundreds of people, at least 1.
    int32_t GetColonySizeLevel() const;
    // A city: 1.000 plus 0.005 per 1000 people above 1000, at most 2.000; a colony: 0.100 per colony
    // level, at most 1.000; else 1.000.
    CFixedPoint GetCitySizeFactor() const;
    bool HasNatives() const { return m_nativeSize.GetRaw() > 0; }

    // Whether a neighbour across a passable border has the tag as controller, as owner or controller,
    // or as owner.
    bool BordersController(const CCountryTag& tag) const;
    bool BordersCountry(const CCountryTag& tag) const;
    bool BordersOwner(const CCountryTag& tag) const;

    // Assessments for units, the country's totals and the computer player (provinceassessment.cpp).
    // The province's attrition for the tag's troops: the winter's share only for the owner's enemies.
    void GetAttrition(CFixedPoint& out, const CCountryTag& tag) const;
    // Manpower x (city size factor / 8) + local manpower, scaled by the owner's and the province's
    // manpower modifiers; never below 0.
    void GetManpowerContribution(CFixedPoint& out) const;
    // The same with the owner's country given (none for an owner without one): a walk over one
    // country's provinces finds it once.
    void GetManpowerContribution(CFixedPoint& out, const CCountry* owner) const;
    // The base of the owner's export duties; 0 while occupied or besieged.
    void GetExportDutyBase(CFixedPoint& out) const;
    // 1 without owner, 2 for a colony, else whole base tax + whole manpower + 1 (+ 10 at its centre of
    // trade, + the fort level), halved overseas; at least 1.
    int32_t GetProvinceValue() const;
    // The province value as a fixed-point number, doubled for a country with a core here.
    CFixedPoint GetValueFor(const CCountryTag& tag) const;
    // The province value as a percentage of the total (a sum of province values); 1.000 when the
    // total is not positive.
    CFixedPoint GetValueShare(int32_t total) const;
    // 6 for its owner's capital, else 1; + 1 per land neighbour of another owner; + 1 without land
    // neighbours (passable adjacencies only).
    int32_t GetFortWorth() const;
    // An owned province with a land neighbour whose controller is at war with this controller (with
    // `withUnits`, only neighbours holding units).
    bool HasEnemyNeighbour(bool withUnits) const;
    // A neighbour (sea zones included) held by another controller that the tag is at war with.
    bool BordersEnemyOf(const CCountryTag& tag) const;

    // Revolt risk: the base, plus the controller's global and the province's local value; the
    // effective risk is raised to the province's minimum.
    CFixedPoint GetTotalRevoltRisk() const;
    CFixedPoint GetEffectiveRevoltRisk() const;
    // The years of nationalism left: 30 minus the years since the owner took the province, when that
    // owner has no core here, the province is no colony and an earlier owner is recorded; else 0.
    int32_t GetNationalismYears() const;
    // The date of the newest recorded owner change to the tag; the default date when none.
    CZAMDate GetLastOwnerChangeDate(const CCountryTag& tag) const;
    // The date of the newest recorded controller change to the tag, core added for the tag, or change
    // of the building; the default date when none.
    CZAMDate GetLastControllerChangeDate(const CCountryTag& tag) const;
    CZAMDate GetLastCoreAddedDate(const CCountryTag& tag) const;
    CZAMDate GetLastBuildingDate(const CBuilding& building) const;
    // The owner changes to set countries, counted from the newest dated entry back to one that
    // leaves the province unowned.
    int32_t GetOwnerChangeCount() const;

    // Revolt risk's breakdown: the base, the controller's global sources, the province's local ones
    // (nationalism with its end date) and the minimum; no total.
    std::string GetRevoltRiskText() const;

    // Rebuilds the combined modifier from the religion, buildings, culture and religion of the
    // controller, geography, winter, the scaled situations and the timed modifiers (those expired
    // before today are dropped). A capital-only building outside its owner's capital is removed, with
    // history. Reuses the province's scaled slots: nothing is allocated for them.
    void RecalculateModifier();
    // The next rebuild of the combined modifier keeps nothing that the province's rebuilds keep between
    // them: it adds every source to a cleared total and fills every scaled slot from its built-in, as
    // the first rebuild does. The marks of the built slots, which follow the buildings, stay.
    void ForgetKeptModifiers();
    // What the source holds when it is one of the province's scaled slots; none otherwise.
    const SScaledFill* GetScaledFill(const CModifier& source) const { return m_scaledModifiers.FindFill(source); }
    // The winter static modifier of the last rebuild; none without winter.
    const CStaticModifier* GetWinterModifier() const { return m_winterModifier; }

    // Yields, per year. Tax: (base tax + tax income) x the controller's global and the province's
    // local tax modifiers (plus the controller's overseas income overseas), never below 0; no 1.0 is
    // added to the multiplier.
    CFixedPoint GetTaxIncome() const;
    // The city size factor times the goods' price (at least 0), plus the trade income, times 1.0 plus
    // the trade income modifiers.
    CFixedPoint GetGoodsValue() const;
    // 0 without colony; gold: 40 x the city size factor; else the goods value x the controller's
    // production efficiency.
    CFixedPoint GetProductionIncome() const;
    // -1.000 without owner; else the city size factor + 0.100 + 10 x the distance to the location of
    // the province's centre of trade (when it has one) + 3 x the owner's trade efficiency.
    CFixedPoint GetTradeAttraction() const;
    // The yearly export duties, while the owner holds it unbesieged: (a city: the city size factor +
    // 10.000; a colony: its colony size level) x the owner's trade efficiency; else 0.
    CFixedPoint GetExportDuties() const;
    // 3.000 per merchant of the province's centre of trade while the owner holds it unbesieged; else 0.
    CFixedPoint GetCenterOfTradeIncome() const;
    // 6.000 for the first manufactory held (in database order), 12.000 when it makes the province's
    // goods; 0 when none.
    CFixedPoint GetManufactoryIncome() const;
    // The breakdowns of the province view; they show no total of the tax.
    std::string GetTaxIncomeText() const;
    std::string GetProductionText() const;

    // The supply limit of the province for the country of the tag: 1.000 + its supply limit, times the
    // factor of the country's standing here (5 owner and controller, 4 the controller's ally or with
    // its military access, 3 the controller, 3 allied to by the controller, 2 a siege under way, else
    // 1), times 1.000 + the country's technology supply limit. The text breaks it down (no total).
    void GetSupplyLimit(CFixedPoint& out, const CCountryTag& tag) const;
    std::string GetSupplyLimitText(const CCountryTag& tag) const;

    // Military queries from the combined modifier and the garrison.
    CFixedPoint GetCitySizeFactorEighth() const;
    int32_t GetFortLevel() const;
    int32_t GetMaxAttrition() const;
    std::string GetMaxAttritionText() const;
    // The whole fort level x the first military define.
    CFixedPoint GetMaxGarrison() const;
    // Clamped to 0 .. the maximum garrison.
    void SetGarrison(CFixedPoint value);
    void FillGarrison();
    // 1.000 without fort; else garrison / maximum garrison.
    CFixedPoint GetGarrisonRatio() const;
    // The tag controls the province and the garrison ratio is at most 0.500.
    bool IsGarrisonWeakFor(const CCountryTag& tag) const;
    // An owned province with a port; with ships lying in it.
    bool HasPort() const;
    bool HasShipsInPort() const;
    // Unit types: up to four land types of the core countries, best first, the last place given up down
    // the list until every land category has been seen; the owner's ship types for a port; whether a
    // core country (land) or the owner (ships) may raise the type here; whether a's seven combat
    // values sum above b's.
    std::vector<const CSubUnitDefinition*> GetCoreUnitTypes() const;
    std::vector<const CSubUnitDefinition*> GetShipTypes() const;
    bool CanBuildUnitType(const CSubUnitDefinition& type) const;
    static bool IsUnitTypeBetter(const CSubUnitDefinition& a, const CSubUnitDefinition& b);
    // Map distances by land and by sea.
    CFixedPoint GetDistanceTo(const CProvince& province) const;
    CFixedPoint GetDistanceToId(int32_t provinceId) const;
    CFixedPoint GetNavalDistanceTo(int32_t provinceId) const;

    // Buildings: one slot per building of the database, the null building when empty.
    bool HasBuilding(const CBuilding& building) const;
    // The slots by building index, for a walk over every building of the province.
    const std::vector<const CBuilding*>& GetBuildingSlots() const { return m_buildings; }
    // The buildings the slots hold, the null building aside, with their slots, in slot order; the walk
    // ends where the visit returns false. Only the slots marked as filled are read; a visit may empty
    // a slot, since each word's marks are taken before its slots are visited.
    template <typename Visit>
    void ForEachHeldBuilding(Visit&& visit) const {
        ForEachHeldSlot([this, &visit](size_t slot) { return visit(slot, *m_buildings[slot]); });
    }
    // The same slots from their marks alone, none of them read: each holds a valid building, since
    // the null building is the one building that is not.
    template <typename Visit>
    void ForEachHeldSlot(Visit&& visit) const {
        for (size_t word = 0; word < m_builtSlots.size(); ++word) {
            for (uint64_t marks = m_builtSlots[word]; marks != 0; marks &= marks - 1)
                if (!visit(word * 64 + static_cast<size_t>(std::countr_zero(marks)))) return;
        }
    }
    // With `record` the history gets the change.
    void AddBuilding(const CBuilding& building, bool record);
    void RemoveBuilding(const CBuilding& building, bool record);

    // Whether the province belongs to the empire; joining and leaving keep the empire's list.
    bool IsInEmpire() const { return m_inEmpire; }
    void AddToEmpire(bool record);
    void RemoveFromEmpire(bool record);

    // Owner and controller, with the countries' lists, history, refreshes and their consequences.
    const CCountryTag& GetOwner() const { return m_owner; }
    const CCountryTag& GetController() const { return m_controller; }
    // Rebels, natives and pirates never own: they are ignored.
    void SetOwner(const CCountryTag& tag, const CZAMDate& date, bool record, bool skipLists);
    // `full`: a real game change (history, the capital's prestige loss).
    void SetController(const CCountryTag& tag, const CZAMDate& date, bool full);
    void SetOwnerAndController(const CCountryTag& tag, const CZAMDate& date, bool record);
    // What a unit's entry reads of the province, as it is now.
    SProvinceEntryFacts GetEntryFacts() const {
        return SProvinceEntryFacts::Of(m_owner.GetIndex(), m_controller.GetIndex(), !m_isLand, m_inEmpire,
                                       m_owner.IsValid());
    }
    // The map's entry for the province's id, written now and whenever the facts change; none: nothing
    // is written.
    void KeepEntryFactsIn(SProvinceEntryFacts* entry) {
        m_keptEntryFacts = entry;
        StoreEntryFacts();
    }
    // The first besieger while a siege with besiegers is under way, else the controller.
    CCountryTag GetMilitaryController() const;
    // Units of the tag won or took the province: natives may destroy a colony, rebels give way to the
    // owner, and control passes as the wars allow.
    void ResolveOccupation(const CCountryTag& tag);

    // The province events whose trigger held at the last monthly rebuild (event/eventmanager.h).
    CEventCandidates& GetCandidateEvents() { return m_candidateEvents; }
    const CEventCandidates& GetCandidateEvents() const { return m_candidateEvents; }

    // Cores, in the order added; adding a present or removing an absent core is logged.
    const std::vector<CCountryTag>& GetCores() const { return m_cores; }
    bool IsCore(const CCountryTag& tag) const;
    void AddCore(const CCountryTag& tag, bool record);
    void RemoveCore(const CCountryTag& tag, bool record);

    // Discovery: who knows the province, and since when each technology group and religion does.
    bool IsDiscoveredBy(const CCountryTag& tag) const;
    // Marks the country as knowing the province; with `message` the local player is told.
    void Discover(const CCountryTag& tag, const CZAMDate& date, bool record, bool message);
    void ClearDiscoveredBy(const CCountryTag& tag);
    // Counts the changes of who knows the province: equal counts, the same knowers.
    uint32_t GetDiscoveryChanges() const { return m_discoveryChanges; }
    // The template's discovery flag from the terra-incognita switch and the local player.
    void UpdateTerraIncognita();
    // NEVER_DATE for a group outside the table.
    CZAMDate GetDiscoveryDate(const CTechnologyGroup& group) const;
    CZAMDate GetReligionDiscoveryDate(const CReligion& religion) const;
    // Stores the date when it is earlier, or always when forced.
    void SetDiscoveryDate(const CTechnologyGroup& group, const CZAMDate& date, bool force);
    // Stores the religion's date when it is earlier.
    void SetReligionDiscoveryDate(const CReligion& religion, const CZAMDate& date);
    bool IsUnderFogOfWar() const;
    void SetFogOfWar(bool fog);

    const CContinent* GetContinent() const { return m_continent; }
    void SetContinent(const CContinent* continent) { m_continent = continent; }
    COwnerArea* GetOwnerArea() const { return m_ownerArea; }
    void SetOwnerArea(COwnerArea* area) { m_ownerArea = area; }
    CCenterOfTrade* GetCenterOfTrade() const { return m_centerOfTrade; }
    void SetCenterOfTrade(CCenterOfTrade* center) { m_centerOfTrade = center; }

    // The port of a coastal province; none elsewhere.
    CPort* GetPort() const { return m_port.get(); }
    // Makes the port that opens onto the sea zone (replacing one made before).
    void CreatePort(int32_t seaZone);

    // Every army and navy standing here, navies in the port included.
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    const CUnitList& GetUnitDisplayOrder() const { return m_unitDisplayOrder; }
    // A navy in a land province also lies in its port; a unit entering or leaving a sea zone has its
    // neighbours recompute their blockades. The template shows or drops the unit's shield.
    void AddUnit(CUnit* unit);
    void RemoveUnit(CUnit* unit);
    // Takes the unit out of the province's and its port's lists without any other consequence: for a
    // unit that is going away.
    void ForgetUnit(CUnit* unit);
    // The units' order of arrival, which a loaded game cannot rebuild from the countries' blocks (it reads
    // them country by country) and which decides who joins a fight first: the units' ids, as (type, id)
    // pairs; empty for fewer than two units.
    std::vector<int32_t> GetUnitOrder() const;
    // Puts the units listed (type, id pairs, in that order) before the others, which keep their order;
    // ids of units not standing here are passed over.
    void RestoreUnitOrder(const std::vector<int32_t>& order);
    // To the front of the display order; a unit not displayed here changes nothing.
    void PromoteUnit(CUnit* unit);
    void BringUnitToFront(CUnit* unit);
    // A sea zone's neighbours recompute their blockades; a land province does nothing.
    void UpdateSeaBlockades();
    // Blockaded: ships that blockade the province (CUnit::CanBlockade) lie in the port's sea zone (an
    // owned province with a port only); then the owner recounts its blockade share.
    void UpdateBlockade();

    // The battle and the siege under way here, held weakly: empty when none or over.
    // A battle is stored only while no live one is held.
    void SetCombat(const std::shared_ptr<CCombat>& combat);
    void ClearCombat() { m_combat.reset(); }
    std::shared_ptr<CCombat> GetCombat() const { return m_combat.lock(); }
    bool HasCombat() const { return !m_combat.expired(); }
    // Starting and ending a siege may change the military controller, and with it the owner areas.
    void SetSiege(const std::shared_ptr<CSiegeCombat>& siege);
    void ClearSiege();
    // After the military controller may have changed from `before`: the owner areas follow, and with
    // `groups` the area groups are rebuilt.
    void FollowMilitaryController(const CCountryTag& before, bool groups);
    std::shared_ptr<CSiegeCombat> GetSiege() const { return m_siege.lock(); }
    bool HasSiege() const { return !m_siege.expired(); }
    // The computer-player agent that holds the province for a barrack or port request; none. Read
    // and written by the computer player alone, never saved.
    CAIAgent* GetAIHolder() const { return m_aiHolder; }
    void SetAIHolder(CAIAgent* agent) { m_aiHolder = agent; }
    // The computer player's war front that holds the province, and what its garrison minister wrote:
    // the garrison score, its flags and the regiments standing guard. Never saved.
    CFront* GetAIFront() const { return m_aiFront; }
    void SetAIFront(CFront* front) { m_aiFront = front; }
    CFixedPoint GetAIGarrisonScore() const { return m_aiGarrisonScore; }
    void SetAIGarrisonScore(CFixedPoint score) { m_aiGarrisonScore = score; }
    int32_t GetAIGarrisonFlags() const { return m_aiGarrisonFlags; }
    void SetAIGarrisonFlags(int32_t flags) { m_aiGarrisonFlags = flags; }
    int32_t GetAIGarrisoned() const { return m_aiGarrisoned; }
    void SetAIGarrisoned(int32_t regiments) { m_aiGarrisoned = regiments; }

    // Timed modifiers: the static modifier of the name until today + days (then the modifier is
    // rebuilt); removing takes out every entry of that static modifier.
    void AddTimedModifier(const std::string& name, int32_t days);
    void RemoveTimedModifier(const CStaticModifier& modifier);
    bool HasTimedModifier(const CStaticModifier& modifier) const;

    // Constructions under way here, owned, in the order added; adding tells the construction its
    // province (which starts it).
    void AddConstruction(std::unique_ptr<CConstruction> construction);
    const std::vector<std::unique_ptr<CConstruction>>& GetConstructions() const { return m_constructions; }
    bool HasConstructions() const { return !m_constructions.empty(); }
    bool HasMilitaryConstruction() const;
    // A construction other than a unit whose completion date has not come.
    bool HasPendingConstruction() const;
    // --- Recruitment (provincerecruitment.cpp) ---
    // Takes the construction out of the province and hands it over; none when it is not here.
    std::unique_ptr<CConstruction> RemoveConstruction(const CConstruction& construction);
    // Whether the province raises the type: a land type preferred by one of its core countries, a
    // ship type preferred by its owner.
    bool CanRecruitUnitType(const CSubUnitDefinition& type) const;
    // The country of the first colony construction; the null tag when none.
    CCountryTag GetColonizingCountry() const;
    // Colony constructions of any country whose colonists are walking through this province.
    void AddColonistUnderWay(CConstruction* colony);
    void RemoveColonistUnderWay(CConstruction* colony);
    const std::vector<CConstruction*>& GetColonistsUnderWay() const { return m_colonistsUnderWay; }

    // The daily step: advances the constructions (one unit at a time), returns an occupied province to
    // its owner at peace and ages the looting.
    void DailyUpdate();
    // After the daily step of the date, the first whole-day count (CConstruction::GetDayCount) from
    // which the step may change something again, while nothing changes the province or its
    // constructions: the dates of the counts from the date's up to it change nothing. The date's own
    // count when even its step again may (an occupation, a looting, a completion due, a second unit
    // under way); INT64_MAX without constructions, held by the owner and not looted, as the looting
    // ages only further while the date goes forward.
    int64_t GetDayQuietUntil(const CZAMDate& today) const;
    // The monthly step, in its order: winter, the modifier rebuild and the spread of discovery; the
    // garrison refill (not under siege); population growth, the abandonment of a colony that has died
    // out and natives joining a city; the blockaders' income; the base revolt risk fading by 0.083.
    void MonthlyUpdate();
    // Asks the cache for what the monthly step and the month's other walks read of the province:
    // its own lines, then (Heap, once those have come) what they point to: the values of the
    // combined modifier, the kept sources, the building slots, the template's facts and, where the
    // owner holds no core, the history's head. A hint alone: it changes nothing.
    void PrefetchMonth() const;
    void PrefetchMonthHeap() const;
    // What a country's walks over its provinces read most: the owner, the sizes, the goods, the
    // buildings and the rest of the province's facts, then (Heap) the values of its combined modifier
    // and its building slots; the slots alone (hints alone).
    void PrefetchOwnerWalk() const;
    void PrefetchOwnerWalkHeap() const;
    void PrefetchBuildingSlots() const;
    // What the country statistics read of the province: its own lines that they read, then (Heap) the
    // slot marks, the fort level and the constructions.
    void PrefetchStatistics() const;
    void PrefetchStatisticsHeap() const;
    // The month's winter roll (caller id 26) for a province whose climate has winters.
    void UpdateWinter();
    // One step up, never above the climate's severity; one step down.
    void IncreaseWinter();
    void DecreaseWinter();
    // Countries whose technology group or religion has known the province long enough discover it;
    // quiet: nothing is queued for redrawing.
    void SpreadDiscovery(bool quiet);
    // Looted while the looting lies less than 180 days back.
    void UpdateLooted();
    // Whether the looted date lies less than 180 days before today (the flag's value at the next
    // daily step): a save keeps such a looting though the flag of a province just loaded still waits.
    bool IsLootingRecent() const;
    void Loot();
    // Tells the game state that the daily step may have something to do again.
    void WakeDay() const;
    // A city takes in its natives: 100 people per whole native size, without history.
    void AbsorbNatives();

    // A battle or siege message (first tag the attackers, second the defenders) clicked by the local
    // player: while it goes on, the player's first unit on the player's side is selected, else the
    // first unit of the other side; once over, the map turns to the province and selects it. False:
    // the message's popup closes.
    bool OnBattleMessageClicked(const CMessage& message);
    bool OnSiegeMessageClicked(const CMessage& message);

    // The selectable province (kind 2).
    int32_t GetSelectableType() const override { return SELECTABLE_PROVINCE; }
    bool CanSelect() const override { return true; }
    // The map's tooltip for the local player: only the terra-incognita text for a province the player
    // has not discovered (never on the front end); else the name and owner, for unowned land the
    // colonial-range line, then the current map mode's facts and the fort.
    void GetTooltipText(CTooltipText& tooltip) const override;
    // A land province asks the in-game screen to show it; a sea zone clears the selection.
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override;

private:
    // Whether a neighbour across a passable border passes the test (neighbours in adjacency order,
    // stopping at the first that passes).
    bool BordersWhere(const std::function<bool(const CProvince&)>& test) const;
    // The reading side of the saved form's lists.
    void ReadDates(CReader& reader, std::vector<CZAMDate>& dates);
    void ReadDiscoveredBy(CReader& reader);
    // A saved construction of the keyword's kind, kept when it is sound.
    void ReadConstruction(CReader& reader, int32_t kind);
    void WriteDates(CWriter& writer, int32_t key, const std::vector<CZAMDate>& dates) const;
    // Files a change made for this province at today's date.
    void Record(std::unique_ptr<CHistoryEntry> change);
    // Tells the listener, when there is one.
    void Refresh(int32_t kind, int32_t provinceId) const;
    // The monthly step's parts.
    void RefillGarrison();
    void GrowPopulation();
    // Books each blockader its share of the month's blockade income, ship by ship; the local player's
    // share floats above the province.
    void PayBlockadeIncome();
    // The sea zone of the port of an owned province; none without.
    CProvince* GetBlockadeSea() const;
    // The tooltip's parts: the colonial-range line of the player's country (empty when neither a port
    // city nor the capital's area reaches the province), the trade description, the owner note of the
    // terrain and political modes, the fort line.
    std::string GetColonialRangeText(const CCountryTag& player) const;
    // The trade mode's description: the centre's value, the player's merchants and their income, and
    // the player's merchants on their way.
    std::string GetTradeDescription(const CCenterOfTrade& center, const CCountryTag& player) const;
    std::string GetOwnerNote() const;
    std::string GetFortLine() const;
    // The owner's refreshes after a change of owner or controller: kind 1, then the map mode.
    void RefreshOwnership() const;
    // The culture and religion of the first such changes among the history's undated changes, recorded.
    void RestoreFirstCultureAndReligion();
    // The click on a battle or siege message with the units of its two sides (none once it is over).
    void OnFightMessageClicked(const CMessage& message, CUnitList* attackers, CUnitList* defenders);
    // The building slot of the building; none outside the slots.
    const CBuilding** SlotOf(const CBuilding& building);
    // The slot (one of SlotOf's) holds the building from now on, the null one for none.
    void FillSlot(const CBuilding** slot, const CBuilding& building);
    void SetBuildingSlot(const CBuilding& building, bool built, bool record);

    // What the searches and the daily step read of every province come first, side by side.
    int32_t m_id;
    CProvinceTemplate& m_template;
    bool m_isLand;
    bool m_inEmpire = false;
    bool m_looted = false;
    // Whether the owner is among the cores (KeepOwnerCore keeps it on every change of either): the
    // month asks it of most provinces, which it answers without reading the cores.
    bool m_ownerCore = false;
    CCountryTag m_owner;
    CCountryTag m_controller;
    // The count of changes of m_discoveredBy (GetDiscoveryChanges), beside the owner: the trade's
    // kept choices ask it of every province.
    uint32_t m_discoveryChanges = 0;
    CEventCandidates m_candidateEvents;
    CZAMDate m_lootedDate;
    std::vector<std::unique_ptr<CConstruction>> m_constructions;
    // What the month's walks over the provinces read most (the rebuild, the incomes, the statistics
    // and trade) comes next, side by side.
    CFixedPoint m_manpower;
    CFixedPoint m_baseTax;
    CFixedPoint m_citySize;
    CFixedPoint m_garrison;
    CFixedPoint m_revoltRisk;
    int32_t m_winter = 0;
    CFixedPoint m_nativeSize;
    int32_t m_nativeFerocity = 0;
    int32_t m_nativeHostileness = 0;
    bool m_blockaded = false;
    const CCulture* m_culture;
    const CReligion* m_religion;
    const CTradeGoods* m_tradeGoods;
    const CContinent* m_continent = nullptr;
    CCenterOfTrade* m_centerOfTrade = nullptr;
    COwnerArea* m_ownerArea = nullptr;
    const CStaticModifier* m_winterModifier = nullptr;  // owned by the static modifier database
    // The first valid building on the map that the slots hold, in slot order (FillSlot and Reset keep
    // it); none without: the manufactory's income asks it without reading the slots.
    const CBuilding* m_mapBuilding = nullptr;
    std::vector<const CBuilding*> m_buildings;
    // A bit per slot, 64 slots a word, set for a slot that holds another building than the null one
    // (FillSlot keeps them): the rebuild asks those slots alone.
    std::vector<uint64_t> m_builtSlots;
    std::vector<CCountryTag> m_cores;
    std::weak_ptr<CCombat> m_combat;
    std::weak_ptr<CSiegeCombat> m_siege;
    // The values of the combined modifier that the yields read, copied from it after each rebuild with
    // its stamp (never saved): while the stamp is still the modifier's, they are the modifier's values
    // (every change of the modifier changes its stamp, and no stamp is 0), and the yields read them
    // here, in the lines of the province's other facts, rather than from the modifier's array.
    enum EYieldValue : int32_t {
        YIELD_TAX_INCOME,
        YIELD_LOCAL_TAX_MODIFIER,
        YIELD_LOCAL_MANPOWER,
        YIELD_LOCAL_MANPOWER_MODIFIER,
        YIELD_TRADE_INCOME,
        YIELD_LOCAL_TRADE_INCOME_MODIFIER,
        YIELD_COUNT,
    };
    static constexpr std::array<int32_t, YIELD_COUNT> YieldTypes = {
        MODIFIER_TAX_INCOME,   MODIFIER_LOCAL_TAX_MODIFIER, MODIFIER_LOCAL_MANPOWER, MODIFIER_LOCAL_MANPOWER_MODIFIER,
        MODIFIER_TRADE_INCOME, MODIFIER_LOCAL_TRADE_INCOME_MODIFIER};
    struct SYieldValues {
        uint64_t version = 0;
        std::array<CFixedPoint, YIELD_COUNT> values{};
    };
    SYieldValues m_yieldValues;
    CProvinceModifier m_modifier;
    // The sources the last rebuild named (never saved): a rebuild that names the same ones leaves the
    // total as it is, or rescales the scaled ones whose factor moved.
    CModifierRebuild m_modifierRebuild;
    // The rest of what the month's rebuild reads follows it, up to the scaled slots' fills: the timed
    // modifiers and the history (the nationalism's owner changes).
    CTimedModifierList m_timedModifiers;
    std::unique_ptr<CProvinceHistory> m_history;
    // The rebuild's working copies of static modifiers, each scaled by a value of the province.
    enum EScaledModifier : int32_t {
        SCALED_REVOLT_RISK,
        SCALED_PROVINCIAL_TAX_INCOME,
        SCALED_MANPOWER,
        SCALED_CITY_SIZE,
        SCALED_NATIVE_AGGRESSIVENESS,
        SCALED_TOLERANCE,
        SCALED_NATIONALISM,
        SCALED_COUNT,
    };
    // The map's entry of the facts GetEntryFacts gives, written by every change of owner, controller
    // or empire membership (and by Reset), the month's among them; none for a province outside a map.
    SProvinceEntryFacts* m_keptEntryFacts = nullptr;
    void StoreEntryFacts() {
        if (m_keptEntryFacts) *m_keptEntryFacts = GetEntryFacts();
    }
    // The fills lie first: the month reads them, and the slots only where a fill differs.
    CScaledSources<SCALED_COUNT> m_scaledModifiers;
    // What the month reads of no province comes last.
    CFlags m_flags;
    CZAMIdler* m_listener = nullptr;
    CUnitList m_units;
    CUnitList m_unitDisplayOrder;
    CAIAgent* m_aiHolder = nullptr;
    CFront* m_aiFront = nullptr;
    CFixedPoint m_aiGarrisonScore;
    int32_t m_aiGarrisonFlags = 0;
    int32_t m_aiGarrisoned = 0;
    std::vector<CConstruction*> m_colonistsUnderWay;
    std::string m_capital;
    std::unique_ptr<CPort> m_port;
    // The earliest day a country of each technology group, and of each state religion, knew the
    // province; NEVER_DATE while none has.
    std::vector<CZAMDate> m_groupDiscoveryDates;
    std::vector<CZAMDate> m_religionDiscoveryDates;
    // One byte per country index: 1 when that country knows the province.
    std::vector<uint8_t> m_discoveredBy;
    bool m_fogOfWar = false;
    void KeepOwnerCore() { m_ownerCore = std::find(m_cores.begin(), m_cores.end(), m_owner) != m_cores.end(); }
    // The combined modifier's value of the yield's type, from the copy while it is current.
    CFixedPoint GetYieldValue(EYieldValue which) const {
        const auto index = static_cast<size_t>(which);
        return m_yieldValues.version == m_modifier.GetVersion() ? m_yieldValues.values[index]
                                                                : m_modifier.GetValue(YieldTypes[index]);
    }
    // Copies the yields' values and the stamp of the combined modifier as it is now (nothing when the
    // copy is of that stamp already); a modifier made before the catalogue held all of their types is
    // not copied (its yields read it).
    void KeepYieldValues() {
        if (m_yieldValues.version == m_modifier.GetVersion()) return;
        m_yieldValues.version = 0;
        for (size_t index = 0; index < YIELD_COUNT; ++index) {
            if (YieldTypes[index] >= m_modifier.GetCount()) return;
            m_yieldValues.values[index] = m_modifier.GetValue(YieldTypes[index]);
        }
        m_yieldValues.version = m_modifier.GetVersion();
    }
    // The rebuild's steps, with the built-ins of the static modifiers' database and whether the
    // province is a core of its owner.
    void AddBuildingModifiers();
    void AddControllerModifiers(const CStaticModifierDatabase& statics, const CCountry* controller);
    void AddGeographyModifiers(const CStaticModifierDatabase& statics, const CCountry* controller, bool ownerCore);
    void AddScaledModifiers(const CStaticModifierDatabase& statics, const CCountry* controller, bool ownerCore);
    // Copies the built-in into its slot, scales it by the factor and adds it; nothing when the
    // database lacks the built-in.
    void AddScaled(const CStaticModifierDatabase& statics, EScaledModifier slot, EStaticModifier which,
                   CFixedPoint factor);
    // The revolt risks with the province's local and minimum values and its controller (none when
    // it has none) given: the rebuild scales by the effective risk with the values of the sources it
    // named so far and the controller it reads for them.
    CFixedPoint GetTotalRevoltRisk(CFixedPoint local, const CCountry* controller) const;
    CFixedPoint GetEffectiveRevoltRisk(CFixedPoint local, CFixedPoint minimum, const CCountry* controller) const;
    // Whether the province lies overseas for the tax: in another owner area than the owner's capital
    // and on another continent than the controller's capital.
    bool IsOverseasForTax() const;
};

// CProvince::UpdateBlockade on every province the country of the tag controls, in list order (after a
// war starts or ends, and when a country breaks up).
void UpdateBlockades(const CCountryTag& tag);
