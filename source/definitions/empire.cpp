// The empire: members, electors, the vote and the states modifier.
#include "definitions/empire.h"

#include <algorithm>
#include <memory>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/monarch.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "map/province.h"
#include "message/messagehandler.h"

namespace {
// Both halves are needed: a tag may lead to no country, and a country may exist without a single
// province. Elect uses this to pass over electors, HoldElection to decide whether the winner is
// recorded and announced.
bool OwnsLand(const CCountryTag& tag) {
    const CCountry* country = tag.GetCountry();
    return country && !country->GetOwnedProvinces().empty();
}

// Writes a change of the tag's country, made for it, into its history at today's date (no country:
// nothing).
template <class Change>
void Record(const CCountryTag& tag, int32_t value = 0) {
    CCountry* country = tag.GetCountry();
    if (!country) return;
    auto change = std::make_unique<Change>(*country);
    change->SetChangeValue(value);
    // Moving the pointer hands the change over to the history, so its value has to be set before
    // this line.
    country->AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
}
}  // namespace

void CEmpire::Reset() {
    // One byte per province id. A negative count is raised to 0 first, since the cast to size_t
    // would turn it into a huge size.
    m_members.assign(static_cast<size_t>(std::max(GetCurrentGameState().GetProvinceCount(), 0)), 0);
    m_electors.clear();
    m_emperor = CCountryTag();
}

// Unlike Reset, this also drops the states modifier and leaves no slots at all, so AddProvince has
// no effect until Reset sizes the flags again.
void CEmpire::Clear() {
    m_members.clear();
    m_electors.clear();
    m_emperor = CCountryTag();
    m_statesModifier = CStaticModifier();
    m_statesModifierName.clear();
}

void CEmpire::AddProvince(const CProvince& province) {
    const auto id = static_cast<size_t>(province.GetId());
    // A flag, not a counter: adding a province twice equals adding it once, and a single removal
    // clears it.
    if (province.GetId() >= 0 && id < m_members.size()) m_members[id] = 1;
}

void CEmpire::RemoveProvince(const CProvince& province) {
    const auto id = static_cast<size_t>(province.GetId());
    if (province.GetId() >= 0 && id < m_members.size()) m_members[id] = 0;
}

bool CEmpire::IsMember(int32_t provinceId) const {
    return provinceId >= 0 && static_cast<size_t>(provinceId) < m_members.size() &&
           m_members[static_cast<size_t>(provinceId)] != 0;
}

void CEmpire::SetEmperor(const CCountryTag& tag, bool record) {
    m_emperor = tag;
    if (record) Record<CEmperorChange>(tag);
}

bool CEmpire::IsElector(int32_t countryIndex) const {
    return std::any_of(m_electors.begin(), m_electors.end(),
                       [countryIndex](const CCountryTag& tag) { return tag.GetIndex() == countryIndex; });
}

void CEmpire::AddElector(const CCountryTag& tag, bool record) {
    m_electors.push_back(tag);
    if (record) Record<CElectorChange>(tag, 1);
}

void CEmpire::RemoveElector(const CCountryTag& elector, bool record) {
    // Erasing moves the later entries forward. With electors A and B and a reference to the first
    // slot, that slot would hold B after A is erased, and B would get A's history entry.
    const CCountryTag tag = elector;  // the caller's tag may be an entry of the list
    const auto found = std::find(m_electors.begin(), m_electors.end(), tag);
    if (found != m_electors.end()) m_electors.erase(found);
    if (record) Record<CElectorChange>(tag, 0);
}

int32_t CEmpire::CountStates() const {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    int32_t states = 0;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry* country = countries.GetCountry(i);
        if (!country->GetOwnedProvinces().empty() && IsMember(country->GetCapitalId())) ++states;
    }
    return states;
}

void CEmpire::UpdateStatesModifier() {
    const CStaticModifier* source = CStaticModifierDatabase::GetInstance().FindModifier("states_in_hre");
    if (!source) return;
    // Copied afresh from the database before scaling, so repeated calls do not compound: with 20
    // states a value of 0.010 becomes 0.200 every time.
    m_statesModifier = *source;
    m_statesModifierName = source->GetTag();
    m_statesModifier.Scale(CFixedPoint(CountStates()));
}

CCountryTag CEmpire::Elect() const {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    std::vector<float> scores(static_cast<size_t>(countries.GetCount()), 0.0f);
    // Null for an index outside the scores, so a vote for such a tag is dropped instead of written
    // out of bounds.
    const auto scoreOf = [&scores](const CCountryTag& tag) -> float* {
        const auto index = static_cast<size_t>(tag.GetIndex());
        return tag.GetIndex() >= 0 && index < scores.size() ? &scores[index] : nullptr;
    };
    // Less than one vote, so it settles ties without outweighing an elector: at one vote each, the
    // emperor has 100.5 against 100.0.
    if (float* emperor = m_emperor.IsValid() ? scoreOf(m_emperor) : nullptr) *emperor += 0.5f;
    for (const CCountryTag& elector : m_electors) {
        if (!OwnsLand(elector)) continue;
        if (float* candidate = scoreOf(elector.GetCountry()->ChooseCandidate())) *candidate += 100.0f;
    }
    // Lies below the lowest possible score of 0.0, so the first country is taken even when nobody
    // voted; without an emperor or votes, index 0 wins.
    float best = -1000.0f;
    CCountryTag winner;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        if (scores[static_cast<size_t>(i)] > best) {
            best = scores[static_cast<size_t>(i)];
            winner = countries.GetTagAt(i);
        }
    }
    return winner;
}

void CEmpire::HoldElection() {
    const CCountryTag winner = Elect();
    const bool ownsLand = OwnsLand(winner);
    // A landless winner still becomes emperor, only without a history entry or message. Past the
    // return below, GetCountry cannot be null, as OwnsLand has tested it.
    SetEmperor(winner, ownsLand);
    if (!ownsLand) return;
    const CCountry& emperor = *winner.GetCountry();
    const CProvince* capital = emperor.GetCapitalProvince();
    if (!capital || !capital->IsDiscoveredBy(GetCurrentGameState().GetPlayerTag())) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType("EMPEROR"),
                                 {{"KING", emperor.GetMonarch().GetMonarchName()}, {"COUNTRY", emperor.GetName()}},
                                 winner));
}

void CEmpire::Dismantle() {
    // Assigned directly, so the end of the reign itself writes no history entry, unlike the
    // removal of the electors.
    m_emperor = CCountryTag();
    while (!m_electors.empty()) RemoveElector(m_electors.front(), true);
    for (size_t id = 0; id < m_members.size(); ++id) {
        if (!m_members[id]) continue;
        CProvince* province = GetCurrentGameState().GetProvince(static_cast<int32_t>(id));
        // Only a province that carries the id of its slot is told to leave; for any other result
        // the flag is cleared here directly.
        if (province && province->GetId() == static_cast<int32_t>(id))
            province->RemoveFromEmpire(true);
        else
            m_members[id] = 0;
    }
}
