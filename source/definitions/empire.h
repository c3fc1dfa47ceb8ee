// The elective empire: its member provinces, its electors and its emperor, chosen by the electors'
// votes. The emperor's country receives the static modifier "states_in_hre" times the number of
// member states. The empire lives in the current game state.
//
// A vote (Elect) gives every country a single-precision score: the reigning emperor 0.5, and every
// candidate 100.0 per elector that owns land and votes for it. The highest score wins; equal scores go
// to the lower country index, so the 0.5 lets the emperor win a tie. A country added twice as an
// elector is listed, and votes, twice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "definitions/staticmodifier.h"

class CProvince;

class CEmpire {
public:
    CEmpire() = default;

    // Member flags for the current number of provinces, all 0; no electors; no emperor.
    void Reset();
    // No member flags, no electors, no emperor, an empty states modifier.
    void Clear();

    // Set or clear the province's member flag (ids outside the flags are ignored).
    void AddProvince(const CProvince& province);
    void RemoveProvince(const CProvince& province);
    bool IsMember(int32_t provinceId) const;

    CCountryTag GetEmperor() const { return m_emperor; }
    // With record, the change is written into the country's history at today's date.
    void SetEmperor(const CCountryTag& tag, bool record);
    bool IsElector(int32_t countryIndex) const;
    const std::vector<CCountryTag>& GetElectors() const { return m_electors; }
    // Appends the tag (duplicates too); with record, an elector change of value 1 in its history.
    void AddElector(const CCountryTag& tag, bool record);
    // Removes the first entry of the tag; with record, an elector change of value 0 in its history,
    // whether or not the country was an elector.
    void RemoveElector(const CCountryTag& tag, bool record);

    // The countries that own land and whose capital is a member.
    int32_t CountStates() const;
    // The states modifier: "states_in_hre" times the number of states (unchanged when it is missing).
    void UpdateStatesModifier();
    const CStaticModifier& GetStatesModifier() const { return m_statesModifier; }
    const std::string& GetStatesModifierName() const { return m_statesModifierName; }

    // The winner of a vote (see above); "---" with an empty country database.
    CCountryTag Elect() const;
    // Elects and sets the emperor (recorded when the winner owns land), and announces it ("EMPEROR")
    // when the winner owns land and the local player knows its capital.
    void HoldElection();
    // No emperor, every elector removed (recorded) and every member province leaving the empire.
    void Dismantle();

private:
    std::vector<uint8_t> m_members;
    std::vector<CCountryTag> m_electors;
    CCountryTag m_emperor;
    CStaticModifier m_statesModifier;
    std::string m_statesModifierName;
};
