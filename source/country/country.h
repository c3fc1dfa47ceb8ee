// A country, as far as the definitions, the map and path finding need it so far: its tag, its status
// toward every other country, the war and access tests, its owned, controlled and core provinces and
// cities, its capital, its ruler, its state religion and prestige, its cultures, tolerance and national
// ideas, its technology and efficiencies, the combined modifier with its timed modifiers, the
// elector's candidate and its history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "country/diplomacystatus.h"
#include "definitions/fixedpoint.h"
#include "definitions/modifier.h"
#include "definitions/timedmodifier.h"
#include "history/historyentry.h"

class CCulture;
class CIdea;
class CAreaGroup;
class CMonarch;
class COwnerArea;
class CProvince;
class CReligion;
class CStaticModifier;
class CTechnologyGroup;
class CTechnologyStatus;
class CZAMDate;

class CCountry {
public:
    // The technology status has one level per technology table that exists now.
    explicit CCountry(const CCountryTag& tag);
    ~CCountry();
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
    // The cached counts from the provinces: so far the owned cities.
    void UpdateProvinceStatistics();
    // The share of the owned ports that are blockaded or held by another country (0 without ports).
    void UpdateBlockadeShare();
    CFixedPoint GetBlockadeShare() const { return m_blockadeShare; }
    // The number of owned cities, kept by the province statistics.
    int32_t GetNumCities() const { return m_numCities; }
    void SetNumCities(int32_t cities) { m_numCities = cities; }
    int32_t GetCapitalId() const { return m_capitalId; }
    void SetCapitalId(int32_t provinceId) { m_capitalId = provinceId; }
    // The capital's province; none without a capital or a map.
    CProvince* GetCapitalProvince() const;

    // The reigning monarch; the null monarch when the country has none.
    CMonarch& GetMonarch() const;
    void SetMonarch(std::unique_ptr<CMonarch> monarch);
    // The tag that the country votes for as an elector: its own until it chooses another.
    CCountryTag ChooseCandidate() const;
    void SetCandidate(const CCountryTag& tag) { m_candidate = tag; }

    // The state religion; the null religion when the country has none.
    const CReligion& GetReligion() const;
    void SetReligion(const CReligion& religion) { m_religion = &religion; }
    CFixedPoint GetPrestige() const { return m_prestige; }
    void ChangePrestige(CFixedPoint amount) { m_prestige += amount; }

    // Cultures: the primary one and the accepted ones (the primary culture is not tested as accepted).
    // The null culture when the country has no primary culture.
    const CCulture& GetPrimaryCulture() const;
    void SetPrimaryCulture(const CCulture& culture) { m_primaryCulture = &culture; }
    bool IsAcceptedCulture(const CCulture& culture) const;
    void AddAcceptedCulture(const CCulture& culture);
    // The tolerance of a religion, by the religion's index; 0 for one never set.
    CFixedPoint GetTolerance(const CReligion& religion) const;
    void SetTolerance(const CReligion& religion, CFixedPoint value);
    // The national ideas, in the order taken.
    const std::vector<const CIdea*>& GetIdeas() const { return m_ideas; }
    void AddIdea(const CIdea& idea) { m_ideas.push_back(&idea); }
    // The technology's value plus the modifier of the same name, at least 0.010.
    CFixedPoint GetTradeEfficiency() const;
    CFixedPoint GetProductionEfficiency() const;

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

    // Adds a history change under a date: to the latest dated entry when it has that date, else to a
    // new dated entry.
    void AddHistoryEntry(std::unique_ptr<CHistoryEntry> change, const CZAMDate& date);
    const CHistoryEntry& GetHistory() const { return m_history; }

private:
    // Whether the status toward that country grants passage (the country's own land always does).
    bool HasPassage(const CCountryTag& tag) const;

    CCountryTag m_tag;
    mutable std::vector<CDiplomacyStatus> m_relations;
    std::vector<int32_t> m_ownedProvinces;
    std::vector<int32_t> m_controlledProvinces;
    std::vector<int32_t> m_coreProvinces;
    const CReligion* m_religion = nullptr;
    const CCulture* m_primaryCulture = nullptr;
    std::vector<const CCulture*> m_acceptedCultures;
    std::vector<CFixedPoint> m_tolerance;
    std::vector<const CIdea*> m_ideas;
    CFixedPoint m_prestige;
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
    CTimedModifierList m_timedModifiers;
    CHistoryEntry m_history{0, true};
};
