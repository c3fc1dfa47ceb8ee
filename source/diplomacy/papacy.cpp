// The papacy's college of cardinals, the curia controller and the cost and chance of a bribe.
#include "diplomacy/papacy.h"

#include <algorithm>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "map/province.h"

namespace {

uint32_t g_nextCardinalNumber = 0;

enum : int32_t {
    DefineBribeBaseCost = 3,
    DefineBribeOwnProvince = 4,
    DefineBribePerChange = 5,
};

// Votes of the curia: a cardinal's weight, and what the sitting controller starts with.
constexpr int32_t CardinalVotes = 1000;
constexpr int32_t ControllerVotes = 250;

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : CCountryDatabase::GetInstance().GetCountry(tag.GetIndex());
}

bool HasPapalFaith(const CCountry* country) {
    return country && country->GetReligion().HasPapacy();
}

// A fixed-point value's whole part, truncated toward zero.
int64_t Whole(int64_t raw) {
    return raw / 1000;
}

}  // namespace

bool CCardinal::AssignNewId() {
    return Register({IdType, g_nextCardinalNumber++});
}

void CCardinal::SetController(const CCountryTag& tag) {
    if (m_controller.IsValid()) ++m_changes;
    m_controller = tag;
}

CFixedPoint CCardinal::GetBribeCost(const CCountryTag& briber) const {
    const CDefines& defines = CDefines::GetInstance();
    int64_t cost = defines.GetDiplomacy(DefineBribeBaseCost).GetRaw();
    if (m_location && m_location->GetOwner().GetIndex() == briber.GetIndex() && briber.GetIndex() != 0)
        cost -= defines.GetDiplomacy(DefineBribeOwnProvince).GetRaw();
    cost += int64_t{m_changes} * defines.GetDiplomacy(DefineBribePerChange).GetRaw();
    const CCountry* country = CountryOf(briber);
    const int64_t factor = 1000 + (country ? country->GetModifier().GetValue(MODIFIER_MISSIONARY_COST).GetRaw() : 0);
    cost = cost * factor / 1000;
    if (!HasPapalFaith(CountryOf(m_controller))) cost = cost * 1000 / 25000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(cost, INT32_MIN, INT32_MAX)));
}

int32_t CCardinal::GetBribeChance(const CCountryTag& briber) const {
    const CCountry* buyer = CountryOf(briber);
    const CCountry* controller = CountryOf(m_controller);
    if (!buyer) return 1;
    CFixedPoint badboy;
    buyer->GetBadboy(badboy);
    int64_t chance = Whole(5 * int64_t{buyer->GetModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw()}) -
                     Whole(badboy.GetRaw()) + 20 + Whole(10 * int64_t{buyer->GetPrestige().GetRaw()}) +
                     buyer->GetMonarch().GetDIP();
    if (controller) {
        controller->GetBadboy(badboy);
        chance += Whole(badboy.GetRaw()) - controller->GetMonarch().GetDIP();
    }
    if (m_location) {
        const CCulture& culture = m_location->GetCulture();
        const CCulture& primary = buyer->GetPrimaryCulture();
        if (&culture == &primary) chance += 10;
        else if (&culture.GetGroup() == &primary.GetGroup()) chance += 5;
        else if (buyer->IsAcceptedCulture(culture)) chance += 5;
    }
    chance -= m_changes;
    if (!HasPapalFaith(controller)) chance += 99;
    if (m_location && m_location->GetOwner().GetIndex() == briber.GetIndex()) chance += 20;
    return static_cast<int32_t>(std::clamp<int64_t>(chance, 1, 95));
}

bool CCardinal::CanBribe(const CCountryTag& briber) const {
    const CCountry* country = CountryOf(briber);
    if (!country || briber.GetIndex() == m_controller.GetIndex()) return false;
    CFixedPoint treasury;
    country->GetTreasury(treasury);
    return treasury >= GetBribeCost(briber);
}

CCardinal& CPapacy::AddCardinal(std::unique_ptr<CCardinal> cardinal) {
    m_cardinals.push_back(std::move(cardinal));
    return *m_cardinals.back();
}

CCountryTag CPapacy::ComputeCuriaController() const {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    std::vector<int64_t> votes(static_cast<size_t>(std::max(database.GetCount(), 0)), 0);
    const auto vote = [&](const CCountryTag& tag, int64_t weight) {
        if (tag.GetIndex() > 0 && static_cast<size_t>(tag.GetIndex()) < votes.size())
            votes[static_cast<size_t>(tag.GetIndex())] += weight;
    };
    vote(m_controller, ControllerVotes);
    for (const auto& cardinal : m_cardinals) vote(cardinal->GetController(), CardinalVotes);
    int64_t best = 0;
    CCountryTag winner = m_controller;
    for (size_t index = 0; index < votes.size(); ++index) {
        if (votes[index] <= best) continue;
        best = votes[index];
        if (const CCountry* country = database.GetCountry(static_cast<int32_t>(index))) winner = country->GetTag();
    }
    return winner;
}

void CPapacy::HandOverCardinals(const CCountryTag& from, const CCountryTag& to) {
    for (const auto& cardinal : m_cardinals)
        if (cardinal->GetController().GetIndex() == from.GetIndex()) cardinal->SetController(to);
    if (m_controller.GetIndex() == from.GetIndex()) UpdateCuriaController();
}

void CPapacy::Reset() {
    m_cardinals.clear();
    m_controller = CCountryTag();
}

uint32_t CPapacy::GetNextCardinalNumber() { return g_nextCardinalNumber; }
void CPapacy::SetNextCardinalNumber(uint32_t number) { g_nextCardinalNumber = number; }
