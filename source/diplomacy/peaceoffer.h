// The terms under which two countries at war make peace. In a demand the sending country (the actor)
// takes from the recipient, in an offer it gives to the recipient: the country that receives the terms
// is the taker, the one that yields them the giver. The terms: annexation of the giver, conversion to
// the taker's religion, vassalage, a personal union of a succession war's claimant, provinces to cede,
// cores to give up, vassals and countries to release, and money.
//
// The offer also tells which countries of each side the peace covers (the participants: a side's
// leader brings its whole side, any other member only itself), which taker receives each ceded
// province, what the terms are worth, and whether a demand asks for less than the war score allows
// (the "better" flag).
//
// Saved form (inside a peace request as "terms"): "demand", "annex", "better", "religion", "vassal",
// "union" (each yes or no), "treasury" (whole ducats), one "province" per ceded province, one "core"
// per core given up (province ids), one "releasevassal" per vassal to set free, one "country" per
// country to release (tags). The participants are not saved. The terms come from peers and saved
// games: a province id outside the map's land provinces is dropped with a log line, and the treasury
// is kept within 0..MaxTreasury.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "persist/persistent.h"

class CProvince;
class CWar;

class CPeaceOffer : public CPersistent {
public:
    // The most whole ducats an offer carries: booked times 1000, it stays within 32 bits.
    static constexpr int32_t MaxTreasury = 2'147'483;

    // Every flag clear, every list empty, no money.
    CPeaceOffer() = default;
    // Copies every field, the participants too.
    CPeaceOffer(const CPeaceOffer&) = default;
    CPeaceOffer& operator=(const CPeaceOffer&) = default;
    // Copies the terms and the flags but keeps this offer's participants.
    void Assign(const CPeaceOffer& other);

    bool IsDemand() const { return m_demand; }
    void SetDemand(bool demand) { m_demand = demand; }
    bool IsAnnex() const { return m_annex; }
    void SetAnnex(bool annex) { m_annex = annex; }
    bool IsBetter() const { return m_better; }
    void ClearBetter() { m_better = false; }
    int32_t GetTreasury() const { return m_treasury; }
    // A negative amount gives 0, one above MaxTreasury gives MaxTreasury.
    void SetTreasury(int32_t treasury);
    bool IsReligion() const { return m_religion; }
    void SetReligion(bool religion) { m_religion = religion; }
    bool IsVassal() const { return m_vassal; }
    void SetVassal(bool vassal) { m_vassal = vassal; }
    bool IsUnion() const { return m_union; }
    void SetUnion(bool union_) { m_union = union_; }

    // Provinces to cede and cores to give up, in the order added (duplicates are not refused).
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    const std::vector<CProvince*>& GetCores() const { return m_cores; }
    void AddProvince(CProvince* province) { m_provinces.push_back(province); }
    void AddCore(CProvince* province) { m_cores.push_back(province); }
    bool HasProvince(const CProvince* province) const;
    bool HasCore(const CProvince* province) const;
    // Removes the first entry of that province.
    void RemoveProvince(const CProvince* province);
    void RemoveCore(const CProvince* province);

    // Vassals of the giver to set free and countries to release from its provinces.
    const std::vector<CCountryTag>& GetReleaseVassals() const { return m_releaseVassals; }
    const std::vector<CCountryTag>& GetReleaseCountries() const { return m_releaseCountries; }
    void AddReleaseVassal(const CCountryTag& tag) { m_releaseVassals.push_back(tag); }
    void AddReleaseCountry(const CCountryTag& tag) { m_releaseCountries.push_back(tag); }
    bool HasReleaseVassal(const CCountryTag& tag) const;
    bool HasReleaseCountry(const CCountryTag& tag) const;
    // Removes the first entry with that tag's index.
    void RemoveReleaseVassal(const CCountryTag& tag);
    void RemoveReleaseCountry(const CCountryTag& tag);

    // The countries of each side that the peace covers, as SetParticipants left them.
    const std::vector<CCountryTag>& GetGivers() const { return m_givers; }
    const std::vector<CCountryTag>& GetTakers() const { return m_takers; }

    // No term at all: no flag of religion, vassal, union or annexation, no money, every list empty.
    // The demand and better flags do not count.
    bool IsWhitePeace() const;
    // The taker (the actor of a demand, else the recipient) and the giver.
    CCountryTag GetTaker(const CCountryTag& actor, const CCountryTag& recipient) const;
    CCountryTag GetGiver(const CCountryTag& actor, const CCountryTag& recipient) const;
    // The war of the taker's record about the giver; none at peace.
    CWar* GetWar(const CCountryTag& actor, const CCountryTag& recipient) const;
    // Fills the participants from the war between the two: a side's whole list in its order when its
    // party leads it (is its first member), else the party alone. Both stay empty without a war.
    void SetParticipants(const CCountryTag& actor, const CCountryTag& recipient);
    // The taker that receives the ceded province: the taker that controls it, else the first taker
    // that holds a core on it, else the first taker ("---" without takers).
    CCountryTag GetProvinceReceiver(const CProvince& province) const;
    // The worth of the terms in whole points (see peaceoffer.cpp); 0 for a white peace.
    int32_t GetValue() const;
    // Set for a demand with a term, in a war, whose value is below the actor's war score against the
    // recipient less 40; cleared otherwise.
    void UpdateBetter(const CCountryTag& actor, const CCountryTag& recipient);
    // The same with the actor's war score given.
    void UpdateBetter(int32_t warScore);
    // The text of the terms from the point of view of the local player: the annexation text, the
    // white peace, or each term's text in order, one blank apart.
    std::string GetDescription(const CCountryTag& taker, const CCountryTag& giver) const;

    // Candidates for the peace view, appended to the list (each fills the participants first):
    // provinces of the givers that the takers may demand, cores of the first giver on land it does
    // not own, countries that the first giver may release and its vassals.
    void GetDemandableProvinces(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CProvince*>& out);
    void GetDemandableCores(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CProvince*>& out);
    void GetReleasableCountries(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CCountryTag>& out);
    void GetReleasableVassals(const CCountryTag& actor, const CCountryTag& recipient, std::vector<CCountryTag>& out);

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    bool IsTaker(const CCountryTag& tag) const;
    // The land province of an id read from outside; none (logged) for any other id.
    static CProvince* ReadProvince(CReader& reader);

    bool m_demand = false;
    bool m_annex = false;
    bool m_better = false;
    std::vector<CProvince*> m_provinces;
    std::vector<CProvince*> m_cores;
    int32_t m_treasury = 0;
    bool m_religion = false;
    bool m_vassal = false;
    std::vector<CCountryTag> m_releaseVassals;
    std::vector<CCountryTag> m_releaseCountries;
    bool m_union = false;
    std::vector<CCountryTag> m_givers;
    std::vector<CCountryTag> m_takers;
};
