// The foreign minister: its think, proposals and peace terms (the war-target side in
// aiforeignwar.cpp).
#include "ai/aiforeignminister.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/aiking.h"
#include "ai/airandom.h"
#include "ai/aiweights.h"
#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/religion.h"
#include "diplomacy/claimthroneaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/embargoaction.h"
#include "diplomacy/militaryaccessaction.h"
#include "diplomacy/peaceoffer.h"
#include "diplomacy/requestpeaceaction.h"
#include "diplomacy/tradeagreementaction.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "net/command.h"

namespace {

// Stop's list below repeats each of these kinds; a kind added here has to be added there too, or
// its subscription outlives Stop.
constexpr int32_t SubscribedEvents[] = {15, 16, 20, 21, 14, 22, 23, 18};
constexpr int32_t UnsubscribedEvents[] = {18, 15, 16, 20, 21, 14, 22, 23, 24, 25, 26, 27, 30, 29};

// An invalid tag (negative index) and an index past the end both read as 0, so a value that was
// not stored can't be told from a stored 0.
int32_t Find(const std::vector<int32_t>& values, const CCountryTag& tag) {
    if (tag.GetIndex() < 0) return 0;
    const auto index = static_cast<size_t>(tag.GetIndex());
    return index < values.size() ? values[index] : 0;
}

// The vector grows only for a value other than 0, filling the gap with zeros. A 0 past the end is
// dropped, since Find returns 0 there anyway.
void Store(std::vector<int32_t>& values, const CCountryTag& tag, int32_t value) {
    if (tag.GetIndex() < 0) return;
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index >= values.size()) {
        if (value == 0) return;
        values.resize(index + 1, 0);
    }
    values[index] = value;
}

// Counts calendar months and ignores the day: from the 31st of one month to the 1st of the next is
// 1. A date later than today gives a negative count, which the callers raise to 0.
int32_t MonthsSince(const CZAMDate& date, const CZAMDate& today) {
    return (today.GetYear() * 12 + today.GetMonth()) - (date.GetYear() * 12 + date.GetMonth());
}

// Without a game state nobody counts as human.
bool IsHuman(const CCountry& country) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && !state->IsAIControlled(country.GetTag());
}

float Base(const CProvince& province) { return AIFloat(province.GetBaseTax()); }

// The raw value counts thousandths, so 12750 gives 12. A debt stays negative here; both users
// clamp the sum they put in an offer to 0 or more.
int64_t WholeTreasury(const CCountry& country) {
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    return treasury.GetRaw() / 1000;
}

// The countries the country refuses to trade with.
int32_t CountEmbargoes(const CCountry& country, const CCurrentGameState& state) {
    int32_t count = 0;
    for (const CCountry* other : state.GetCountries())
        if (other && other != &country && country.GetRelation(other->GetTag()).HasTradeRefusal()) ++count;
    return count;
}

// GetEmpire is reached through a cast because the state is handed around as const. The uses below
// only ask for the emperor and for membership; keep it to reading.
CEmpire& Empire(const CCurrentGameState& state) { return const_cast<CCurrentGameState&>(state).GetEmpire(); }

}  // namespace

// Defined here because the unique_ptr in m_best needs the complete CDiplomaticAction to delete it.
CAIForeignMinister::~CAIForeignMinister() = default;

int32_t CAIForeignMinister::GetLastPeaceValue(const CCountryTag& tag) const { return Find(m_lastPeaceValues, tag); }
void CAIForeignMinister::SetLastPeaceValue(const CCountryTag& tag, int32_t value) { Store(m_lastPeaceValues, tag, value); }
// The value of the terms last drawn up for that country: ProposeTerms stores it, a white peace or
// a country no longer at war sets it back to 0.
int32_t CAIForeignMinister::GetPeaceOfferValue(const CCountryTag& tag) const { return Find(m_peaceOfferValues, tag); }
void CAIForeignMinister::SetPeaceOfferValue(const CCountryTag& tag, int32_t value) { Store(m_peaceOfferValues, tag, value); }

void CAIForeignMinister::Start() {
    CAIMinister::Start();
    for (const int32_t kind : SubscribedEvents) Subscribe(kind, false);
    // The first think comes after 1 to 3 ticks, so ministers started together don't all think on
    // the same one.
    SetCountdown(AIRandom() % 3 + 1);
}

void CAIForeignMinister::Stop() {
    for (const int32_t kind : UnsubscribedEvents) Unsubscribe(kind);
    CAIMinister::Stop();
}

// Keeps the action only if it beats the best so far; a loser is destroyed on return. On a tie the
// earlier one stays, so the order of the countries decides. As the best score starts at 0, an
// action scored 0 or less is not kept, and the negated test turns away a NaN as well.
void CAIForeignMinister::Propose(std::unique_ptr<CDiplomaticAction> action, float score) {
    if (!action || !(score > m_bestScore)) return;
    m_best = std::move(action);
    m_bestScore = score;
}

// A score of exactly 50 is not enough. A peace with a country of one province scores 51 and goes
// out, while military access with an acceptance chance of 40 scores 40 + 10 = 50 and is dropped.
// The slot is emptied either way, so nothing carries over to the next think.
void CAIForeignMinister::SendBestProposal() {
    if (m_best && m_bestScore > 50.0f) AIPostCommand(GetTag(), m_best->MakeCommand());
    m_best.reset();
    m_bestScore = 0.0f;
}

// Share of the owned provinces under another controller, whoever that is, rounded to the nearest
// percent: 1 of 3 gives 33, 2 of 3 gives 67. A country without provinces gives 0, which also
// avoids the division by zero.
int32_t CAIForeignMinister::OccupiedPercent(const CCountry& country) {
    const CCurrentGameState* state = PeekCurrentGameState();
    const auto& owned = country.GetOwnedProvinces();
    if (!state || owned.empty()) return 0;
    int64_t lost = 0;
    for (const int32_t id : owned)
        if (const CProvince* province = state->GetProvince(id))
            lost += province->GetController().GetIndex() != country.GetTag().GetIndex();
    return static_cast<int32_t>(std::lround(100.0 * static_cast<double>(lost) / static_cast<double>(owned.size())));
}

// Only a human country gets a cooldown, so that it isn't pestered: 10 points for each month short
// of 24 since the last diplomat. After 6 months that is 10 * 18 = 180, after 24 months 0.
int32_t CAIForeignMinister::DiplomatCooldown(const CCountry& other) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CCountry* own = AICountry(GetTag());
    if (!state || !own || state->IsAIControlled(other.GetTag())) return 0;
    const int32_t months = MonthsSince(own->GetRelation(other.GetTag()).GetLastSendDiplomatDate(), state->GetCurrentDate());
    return 10 * std::max(0, 24 - std::max(months, 0));
}

// One think yields at most one diplomatic command: either a war (or throne claim) through
// DeclareWar, or the best of the proposals that the war or peace diplomacy gathered with Propose.
// The countdown is set before the guards, so a think that returns early is still followed by
// another.
void CAIForeignMinister::Think() {
    SetCountdown(AIRandom() % 15 + 10);
    CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!IsStarted() || !own || !state || !king) return;
    // A stale target is dropped before the diplomat test, so this happens even in a think that can
    // send nothing.
    if (m_warTarget.IsValid()) {
        const CCountry* target = state->GetCountry(m_warTarget);
        if (!target || target->GetOwnedProvinces().empty() || own->HoldsWarWith(m_warTarget))
            SetWarTarget(CCountryTag(), 0.0f);
    }
    m_best.reset();
    m_bestScore = 0.0f;
    CFixedPoint diplomats;
    own->GetPoolValue(diplomats, POOL_DIPLOMATS);
    // Less than one whole diplomat (1000 thousandths) ends the think, as each action below would
    // need one.
    if (diplomats.GetRaw() < 1000) return;
    // Rebuilt before either kind of diplomacy runs, because NeedsAccess only looks through this
    // list.
    m_accessNeeds.clear();
    FindAccessNeeds(m_accessNeeds);
    if (own->IsAtWar())
        WarDiplomacy();
    else
        PeaceDiplomacy();
    // The minister's own target is handed to the king only when the king has none, so it doesn't
    // compete with targets already there.
    if (!king->HasWarTargets() && m_warTarget.IsValid()) king->AddWarTarget(m_warTarget, m_warTargetScore);
    if (!own->IsAtWar()) {
        // The first target in country order whose garrison is ready gets the war, not the one with
        // the highest score. Returning here leaves the gathered proposals unsent.
        for (const CCountry* candidate : state->GetCountries()) {
            if (!candidate || !king->IsWarTarget(candidate->GetTag().GetIndex())) continue;
            if (king->IsGarrisonReadyForWarWith(candidate->GetTag())) {
                DeclareWar(*candidate);
                return;
            }
        }
    }
    SendBestProposal();
}

// Posts its command directly, past the scoring of Propose. With a royal marriage, no casus belli
// and more than two diplomats, it claims the throne instead; the target is left in place, so war
// can follow in a later think. With exactly 2 diplomats (raw 2000) it declares war at once.
void CAIForeignMinister::DeclareWar(const CCountry& target) {
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    const CDiplomacyStatus& relation = own->GetRelation(target.GetTag());
    CFixedPoint diplomats;
    own->GetPoolValue(diplomats, POOL_DIPLOMATS);
    std::unique_ptr<CDiplomaticAction> action;
    if (relation.HasRoyalMarriage() && !relation.HasCasusBelli() && diplomats.GetRaw() > 2000)
        action = std::make_unique<CClaimThroneAction>(GetTag(), target.GetTag(), state->GetCurrentDate());
    else
        action = std::make_unique<CDeclareWarAction>(GetTag(), target.GetTag(), state->GetCurrentDate(), false);
    AIPostCommand(GetTag(), action->MakeCommand());
    // Empties the slot so that a weaker proposal from the same think can't follow the declaration.
    m_best.reset();
    m_bestScore = 0.0f;
}

// True for a country this minister must leave alone in this think. With provinceTest, a country
// without land is skipped too.
bool CAIForeignMinister::Skips(const CCountry& own, const CCountry& other, bool provinceTest) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // (The rebels, the natives and the pirates are everyone's enemies.)
    if (&other == &own || !other.GetTag().IsValid() || other.GetTag().IsEveryonesEnemy()) return true;
    // Under terra incognita a country counts as known only once its capital is discovered; one
    // without a capital is skipped.
    if (state && state->IsTerraIncognita()) {
        const CProvince* capital = other.GetCapitalProvince();
        if (!capital || !capital->IsDiscoveredBy(GetTag())) return true;
    }
    // One diplomat at a time for each country: while one is on the way, nothing further is
    // proposed there.
    if (own.IsDiplomatEnroute(other.GetTag().GetIndex())) return true;
    return provinceTest && other.GetOwnedProvinces().empty();
}

bool CAIForeignMinister::NeedsAccess(const CCountryTag& tag) const {
    return std::any_of(m_accessNeeds.begin(), m_accessNeeds.end(),
                       [&tag](const CCountryTag& need) { return need.GetIndex() == tag.GetIndex(); });
}

// Collects the owners of the land that paths between owner areas cross, leaving out this country
// and those that already grant access. In war the paths start at each enemy's capital area, and
// with two or more areas of its own also at its own capital area. Each owner is added once, and
// entries already in the list are kept, so the caller empties it first.
void CAIForeignMinister::FindAccessNeeds(std::vector<CCountryTag>& out) const {
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    const CMilAccessAreaCostCallback cost(GetTag());
    CList<COwnerArea*> path;
    const auto search = [&](COwnerArea* from) {
        if (!from) return;
        for (COwnerArea* area : own->GetOwnerAreas()) {
            if (!area || area == from || area->GetProvinces().empty()) continue;
            // The first province stands for the whole area: if it has a port the area is not
            // searched for, and along the path its owner is taken as the owner of the step.
            const CProvince* first = area->GetProvinces().front();
            if (!first || first->GetPort()) continue;
            path.RemoveAll();
            if (!FindOwnerAreaPath(*from, *area, cost, path)) continue;
            for (auto* node = path.GetHead(); node; node = node->next) {
                const COwnerArea* step = node->value;
                if (!step || step->GetProvinces().empty() || !step->GetProvinces().front()) continue;
                const CCountryTag& owner = step->GetProvinces().front()->GetOwner();
                if (!owner.IsValid() || owner.GetIndex() == GetTag().GetIndex()) continue;
                if (std::any_of(out.begin(), out.end(), [&owner](const CCountryTag& t) { return t.GetIndex() == owner.GetIndex(); }))
                    continue;
                if (own->GetRelation(owner).HasMilitaryAccess()) continue;
                out.push_back(owner);
            }
        }
    };
    const auto capitalArea = [](const CCountry& country) -> COwnerArea* {
        const CProvince* capital = country.GetCapitalProvince();
        return capital ? capital->GetOwnerArea() : nullptr;
    };
    // Enemies without land are passed over, and search ignores a null area, so a country without a
    // capital adds nothing.
    if (own->IsAtWar())
        for (const CCountry* enemy : state->GetCountries())
            if (enemy && enemy != own && !enemy->GetOwnedProvinces().empty() && own->IsAtWarWith(enemy->GetTag()))
                search(capitalArea(*enemy));
    if (own->GetOwnerAreas().size() >= 2) search(capitalArea(*own));
}

void CAIForeignMinister::WarDiplomacy() {
    CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    const CZAMDate& today = state->GetCurrentDate();
    for (const CCountry* other : state->GetCountries()) {
        if (!other || Skips(*own, *other, true)) continue;
        const CCountryTag& tag = other->GetTag();
        const CDiplomacyStatus& relation = own->GetRelation(tag);
        if (relation.IsAtWar()) {
            const CWar* war = relation.GetWar();
            const CCountryTag& overlord = other->GetOverlord();
            // A vassal whose overlord fights in the same war isn't bargained with; peace is then a
            // matter for the overlord.
            if (!overlord.IsValid() || !war || !war->IsParticipant(overlord)) ConsiderPeace(*other);
            // 999 outranks all but an annexation (99999) and terms with a country of some 950
            // provinces or more.
            if (relation.HasTradeAgreement())
                Propose(std::make_unique<CTradeAgreementAction>(GetTag(), tag, today, false), 999.0f);
            // No new embargo once three stand, counted over all countries and not just enemies.
            // With a trade efficiency of 0.3 the score is 230, well above the 50 plus province
            // count of a peace, so embargoes usually go out before peace offers.
            if (!relation.HasTradeRefusal() && CountEmbargoes(*own, *state) < 3)
                Propose(std::make_unique<CEmbargoAction>(GetTag(), tag, today, true),
                        AIFloat(other->GetTradeEfficiency()) * 100.0f + 200.0f);
        } else {
            // Outside war the stored offer value is cleared, so that old terms don't linger into a
            // later war.
            SetPeaceOfferValue(tag, 0);
            if (NeedsAccess(tag)) {
                auto access = std::make_unique<CMilitaryAccessAction>(GetTag(), tag, today);
                if (access->IsStillValid()) {
                    // The score is read before the action is moved away. An acceptance chance of
                    // 60 gives 70 for a computer country; for a human who got a diplomat 6 months
                    // ago it is 70 - 180 = -110 and the request is dropped.
                    const float score = static_cast<float>(access->GetAcceptanceChance() + 10 - DiplomatCooldown(*other));
                    if (score > 0.0f) Propose(std::move(access), score);
                }
            }
        }
    }
}

// An offer without any terms, stored with value 0. The base of 50 plus at least one province puts
// it just over the sending threshold.
void CAIForeignMinister::RequestWhitePeace(const CCountry& other) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    Propose(std::make_unique<CRequestPeaceAction>(GetTag(), other.GetTag(), CPeaceOffer(), state->GetCurrentDate()),
            static_cast<float>(other.GetOwnedProvinces().size()) + 50.0f);
    SetPeaceOfferValue(other.GetTag(), 0);
}

// The participants are set before the value is read and the action made, so both work on a
// complete offer. The value is stored even if another proposal then wins the think.
void CAIForeignMinister::ProposeTerms(const CCountry& other, CPeaceOffer& offer) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    offer.SetParticipants(GetTag(), other.GetTag());
    SetPeaceOfferValue(other.GetTag(), offer.GetValue());
    Propose(std::make_unique<CRequestPeaceAction>(GetTag(), other.GetTag(), offer, state->GetCurrentDate()),
            static_cast<float>(other.GetOwnedProvinces().size()) + 50.0f);
}

// Decides whether to make peace with one enemy and on what terms. Annexation comes first, then a
// losing war (score -10 or less) leads to concessions or a white peace, and otherwise to a white
// peace or demands. Whether it acts is a percentage roll that grows with idle months and
// occupation and shrinks with war resistance.
void CAIForeignMinister::ConsiderPeace(const CCountry& other) {
    CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    CWar* war = own->GetRelation(other.GetTag()).GetWar();
    // Both sides must have a member before leads is called, since front() on an empty list is
    // undefined.
    if (!war || !war->HasBothSides()) return;
    const auto leads = [war](const CCountryTag& tag) {
        return war->GetAttackers().front().GetIndex() == tag.GetIndex() ||
               war->GetDefenders().front().GetIndex() == tag.GetIndex();
    };
    const bool otherNotLeader = !leads(other.GetTag());
    const bool selfNotLeader = !leads(GetTag());
    // At least one of the two must lead its side; two lesser participants can't settle with each
    // other.
    if (otherNotLeader && selfNotLeader) return;
    const int32_t w = war->GetWarScore(GetTag(), other.GetTag());
    // Goes ahead of the overlord rule and of all rolls, and its score beats the other proposals of
    // the think.
    if (own->CanAnnex(other.GetTag())) {
        CPeaceOffer offer;
        offer.SetDemand(true);
        offer.SetAnnex(true);
        offer.SetParticipants(GetTag(), other.GetTag());
        Propose(std::make_unique<CRequestPeaceAction>(GetTag(), other.GetTag(), offer, state->GetCurrentDate()), 99999.0f);
        return;
    }
    const CCountryTag& overlord = own->GetOverlord();
    // A vassal leaves the peace to its overlord while the overlord is itself at war with this
    // enemy.
    if (overlord.IsValid() && war->IsParticipant(overlord)) {
        const CCountry* lord = state->GetCountry(overlord);
        if (lord && lord->IsAtWarWith(other.GetTag())) return;
    }
    const int32_t resistance = own->GetWarResistance();
    const CZAMDate& today = state->GetCurrentDate();
    const int32_t idle = std::max(0, MonthsSince(war->GetLastEventDate(), today));
    const int32_t age = std::max(0, MonthsSince(war->GetStartDate(), today));
    const bool otherHuman = IsHuman(other);
    if (w <= -10) {
        // Score -60, resistance 20, 3 idle months and 40 percent occupied: 100 - 20 = 80, plus 30
        // for the score below -50, plus 30 for the idle months, plus 40 for the occupation is 180,
        // so the chance is 90. Occupation of 99 percent or more counts as 200, which makes the
        // roll certain for a resistance up to 100.
        double o = 100 - resistance;
        if (w < -50) o -= static_cast<int32_t>(w * 0.5);
        o = std::round(o + 10.0 * idle);
        const int32_t u = OccupiedPercent(*own);
        o += u >= 99 ? 200 : u;
        int32_t chance = static_cast<int32_t>(o / 2);
        // No roll falls below -1, so a human enemy gets no offer while resistance exceeds the
        // occupied share.
        if (resistance > u && otherHuman) chance = -1;
        if (AIRandom() % 100 < chance) {
            // Land and money are offered only with a third of the country lost and resistance no
            // higher than that share; short of this it asks for a white peace.
            if (u >= 33 && resistance <= u)
                OfferConcessions(other, *war);
            else if (!IsHuman(*own))
                RequestWhitePeace(other);
        }
        return;
    }
    // An undecided war (score -9 to 9) runs for at least 6 to 9 months. The limit is drawn anew on
    // each think, and from the ninth month on it no longer holds anything back.
    if (w < 10 && age < AIRandom() % 4 + 6) return;
    // Score 30 with resistance 20 makes 50 and asks for a white peace; score 40 with the same
    // resistance makes 60 and leads to demands.
    const bool white = w + resistance <= 50;
    double p = 100 - resistance;
    if (w > 50) p += w;
    if (w == 100) p = 100;
    // After two years each idle month pushes towards peace, half as strongly against a neighbour.
    if (age > 24) p += std::round((own->IsNeighbour(other.GetTag().GetIndex()) ? 5.0 : 10.0) * idle);
    if (OccupiedPercent(other) >= 99) p += 1000;
    if (white) p += 5;
    // Own cores in enemy hands make peace less attractive: 40 for each the enemy still controls,
    // averaged over all such cores in whole numbers. With 1 of 3 still held, 40 / 3 takes 13 off
    // p, or about 6 points off the chance.
    int64_t n = 0;
    int64_t s = 0;
    for (const int32_t id : other.GetOwnedProvinces()) {
        const CProvince* province = state->GetProvince(id);
        if (!province || !province->IsCore(GetTag())) continue;
        ++n;
        if (province->GetController().GetIndex() == other.GetTag().GetIndex()) s += 40;
    }
    if (n > 0) p -= static_cast<double>(s / n);
    const int32_t chance = otherHuman ? -1 : static_cast<int32_t>(p / 2);
    if (IsHuman(*own)) return;
    if (AIRandom() % 100 < chance) {
        if (white)
            RequestWhitePeace(other);
        else
            DemandConcessions(other, *war, otherNotLeader && selfNotLeader);
    }
}

// Builds an offer worth about a fifth of the negative score, three times that above 40 percent
// occupation: score -60 gives 12, or 36. Cores go first, then occupied provinces, then money for
// what is left. The last item taken may cost more than the budget holds.
void CAIForeignMinister::OfferConcessions(const CCountry& other, CWar& war) {
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    int32_t budget = -war.GetWarScore(GetTag(), other.GetTag()) / 5;
    if (OccupiedPercent(*own) > 40) budget *= 3;
    CPeaceOffer offer;
    // The cores it gives up on the other's land, the highest base tax first.
    while (budget > 0) {
        CProvince* best = nullptr;
        for (const int32_t id : other.GetOwnedProvinces()) {
            CProvince* province = state->GetProvince(id);
            if (!province || !province->IsCore(GetTag()) || offer.HasCore(province)) continue;
            if (!best || province->GetBaseTax() > best->GetBaseTax()) best = province;
        }
        if (!best) break;
        offer.AddCore(best);
        // A core costs half the province's value, against twice the value for the province itself
        // below.
        budget -= best->GetProvinceValue() / 2;
    }
    // Provinces are given up only with more than 10 left. The capital is kept, and only land the
    // enemy already controls is offered.
    if (budget > 10) {
        const CProvince* capital = own->GetCapitalProvince();
        while (budget >= 0) {
            CProvince* best = nullptr;
            float bestWeight = 0.0f;
            for (const int32_t id : own->GetOwnedProvinces()) {
                CProvince* province = state->GetProvince(id);
                if (!province || province == capital || offer.HasProvince(province) ||
                    province->GetController().GetIndex() != other.GetTag().GetIndex())
                    continue;
                const float tax = Base(*province);
                // The poorest go first: tax 2 weighs 0.5, tax 5 weighs 0.2. A province both on
                // another continent and outside the capital's area weighs four times as much, so
                // there tax 5 (0.8) goes before tax 2 at home. Without tax the weight is the
                // largest float, avoiding a division by zero.
                float weight = tax > 0.0f ? 1.0f / tax : std::numeric_limits<float>::max();
                if (capital && province->GetContinent() != capital->GetContinent() &&
                    province->GetOwnerArea() != capital->GetOwnerArea())
                    weight *= 4.0f;
                if (!best || weight > bestWeight) {
                    best = province;
                    bestWeight = weight;
                }
            }
            if (!best) break;
            offer.AddProvince(best);
            budget -= 2 * best->GetProvinceValue();
        }
    }
    if (budget > 0) {
        // 25 in money for each point left, so 4 points offer 100, but no more than the treasury
        // holds; a treasury in debt gives 0.
        const int64_t money = std::min<int64_t>(int64_t{budget} * 25, WholeTreasury(*own));
        offer.SetTreasury(static_cast<int32_t>(std::clamp<int64_t>(money, 0, CPeaceOffer::MaxTreasury)));
    }
    ProposeTerms(other, offer);
}

// Spends a budget of the score plus 20 on demands in a fixed order of preference; score 60 gives
// 80. The lambdas below share offer and budget by reference, so each step sees what earlier ones
// took and paid for.
void CAIForeignMinister::DemandConcessions(const CCountry& other, CWar& war, bool bothNotLeaders) {
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!own || !state) return;
    const int32_t w = war.GetWarScore(GetTag(), other.GetTag());
    int64_t budget = int64_t{w} + 20;
    CPeaceOffer offer;
    offer.SetDemand(true);
    if (war.IsMultiPartySuccessionWar() && bothNotLeaders && w > 0) {
        offer.SetUnion(true);
        budget -= 40;
    }
    const CCountryTag& tag = other.GetTag();
    const CProvince* otherCapital = other.GetCapitalProvince();
    const auto borders = [this](const CProvince& province) { return province.BordersCountry(GetTag()); };
    // Land that is harder to hold weighs less. Another religion of the same group halves it once,
    // another religious group twice (0.25), and a foreign culture group once more (0.125).
    // Definitions are compared by address.
    const auto halvings = [own](const CProvince& province) {
        float factor = 1.0f;
        if (&province.GetReligion().GetGroup() != &own->GetReligion().GetGroup()) factor *= 0.5f;
        if (&province.GetReligion() != &own->GetReligion()) factor *= 0.5f;
        if (&province.GetCulture().GetGroup() != &own->GetPrimaryCulture().GetGroup()) factor *= 0.5f;
        return factor;
    };
    // Takes the heaviest candidate until none is left or the budget falls below 0.
    const auto pick = [&](const std::vector<int32_t>& ids, auto candidate, auto weigh, auto cost, bool core) {
        // Each round scans all the ids again. What was taken is now in the offer and so filtered
        // out, which is what ends the loop when candidates run short. With a border factor of 5,
        // base tax 4 weighs 20 and goes before an inland tax 10. The last pick may push the budget
        // below 0.
        while (true) {
            CProvince* best = nullptr;
            float bestWeight = 0.0f;
            for (const int32_t id : ids) {
                CProvince* province = state->GetProvince(id);
                if (!province || (core ? offer.HasCore(province) : offer.HasProvince(province)) || !candidate(*province))
                    continue;
                const float weight = Base(*province) * weigh(*province);
                if (!best || weight > bestWeight) {
                    best = province;
                    bestWeight = weight;
                }
            }
            if (!best) return;
            if (core)
                offer.AddCore(best);
            else
                offer.AddProvince(best);
            budget -= cost(*best);
            if (budget < 0) return;
        }
    };
    const auto controlledBy = [](const CProvince& province, const CCountryTag& t) {
        return province.GetController().GetIndex() == t.GetIndex();
    };
    const auto money = [&] {
        // The budget isn't reduced here. The sum is capped in 64 bits before it is narrowed to the
        // offer's type.
        if (budget < 1) return;
        const int64_t most = WholeTreasury(other);
        offer.SetTreasury(static_cast<int32_t>(std::clamp<int64_t>(std::min(budget * 25, most), 0, CPeaceOffer::MaxTreasury)));
    };
    const auto releases = [&] {
        std::vector<CCountryTag> releasable;
        other.GetReleasableCountries(releasable);
        // A release is priced at twice the value of every core province of the new country the
        // enemy owns, and unlike a pick it must fit the budget whole. At least one of those
        // provinces must be outside the offer and held by the enemy or by this country; otherwise
        // there would be nothing to release.
        for (const CCountryTag& r : releasable) {
            if (offer.HasReleaseCountry(r)) continue;
            bool qualifies = false;
            int64_t cost = 0;
            for (const int32_t id : other.GetOwnedProvinces()) {
                const CProvince* province = state->GetProvince(id);
                if (!province || !province->IsCore(r)) continue;
                cost += 2 * province->GetProvinceValue();
                if (!offer.HasProvince(province) && (controlledBy(*province, tag) || controlledBy(*province, GetTag())))
                    qualifies = true;
            }
            if (qualifies && budget >= cost) {
                offer.AddReleaseCountry(r);
                budget -= cost;
            }
        }
    };
    const auto& ownedByOther = other.GetOwnedProvinces();
    const auto& ownedBySelf = own->GetOwnedProvinces();
    const auto vassalReleases = [&] {
        for (const CCountry* vassal : state->GetCountries()) {
            if (!vassal || !other.GetRelation(vassal->GetTag()).IsOverlordOf() || offer.HasReleaseVassal(vassal->GetTag()))
                continue;
            // 20 points a vassal, with the last one allowed to overshoot: 30 points free two and
            // end at -10.
            offer.AddReleaseVassal(vassal->GetTag());
            budget -= 20;
            if (budget < 0) break;
        }
    };
    // The emperor, leading the defence of members of the empire, first takes back for them what the
    // enemy claims on their land and frees the enemy's subjects; it then takes land outside the empire.
    if (Empire(*state).GetEmperor().GetIndex() == GetTag().GetIndex() && GetTag().IsValid()) {
        const auto& defenders = war.GetDefenders();
        const bool leadsDefence = !defenders.empty() && defenders.front().GetIndex() == GetTag().GetIndex();
        // Looks past the leader, who is the emperor itself; the choice of offset keeps the
        // iterator in range for an empty list. Membership goes by the capital province.
        const bool memberDefends = std::any_of(defenders.begin() + (defenders.empty() ? 0 : 1), defenders.end(), [&](const CCountryTag& d) {
            const CCountry* defender = state->GetCountry(d);
            const CProvince* capital = defender ? defender->GetCapitalProvince() : nullptr;
            return capital && Empire(*state).IsMember(capital->GetId());
        });
        if (leadsDefence && memberDefends) {
            // Includes the emperor's own land, as it stands first among the defenders.
            std::vector<int32_t> defended;
            for (const CCountryTag& d : defenders)
                if (const CCountry* defender = state->GetCountry(d))
                    defended.insert(defended.end(), defender->GetOwnedProvinces().begin(), defender->GetOwnedProvinces().end());
            pick(defended, [&](const CProvince& p) { return p.IsCore(tag); }, [](const CProvince&) { return 1.0f; },
                 [](const CProvince& p) { return int64_t{p.GetProvinceValue() / 2}; }, true);
            releases();
            vassalReleases();
            pick(ownedByOther,
                 [&](const CProvince& p) { return &p != otherCapital && controlledBy(p, GetTag()) && !Empire(*state).IsMember(p.GetId()); },
                 [&](const CProvince& p) { return halvings(p) * (borders(p) ? 5.0f : 1.0f); },
                 [](const CProvince& p) { return 2 * int64_t{p.GetProvinceValue()}; }, false);
        }
        money();
    }
    // With both capitals inside the empire, the pick by border and culture below is left out; the
    // other steps still apply.
    const bool bothInEmpire = otherCapital && own->GetCapitalProvince() &&
                              Empire(*state).IsMember(otherCapital->GetId()) &&
                              Empire(*state).IsMember(own->GetCapitalProvince()->GetId());
    // Runs once; a break ends the demands as soon as the budget is spent and goes on to propose
    // what was gathered. The order is the preference: own cores, bordering or kindred land, enemy
    // claims, vassalage, releases, other held land, money.
    do {
        if (budget <= 0) break;
        // Own cores can be demanded even while the enemy holds them, at double the price: value 5
        // costs 20 then, 10 if already occupied. A core held by a third country is left out.
        pick(ownedByOther,
             [&](const CProvince& p) { return p.IsCore(GetTag()) && &p != otherCapital && (controlledBy(p, tag) || controlledBy(p, GetTag())); },
             [&](const CProvince& p) { return borders(p) ? 5.0f : 1.0f; },
             [&](const CProvince& p) { return (controlledBy(p, tag) ? 4 : 2) * int64_t{p.GetProvinceValue()}; }, false);
        if (budget <= 0) break;
        if (!bothInEmpire)
            pick(ownedByOther,
                 [&](const CProvince& p) {
                     return &p != otherCapital && controlledBy(p, GetTag()) &&
                            (borders(p) || &p.GetCulture().GetGroup() == &own->GetPrimaryCulture().GetGroup());
                 },
                 [&](const CProvince& p) { return halvings(p) * (borders(p) ? 5.0f : 1.0f); },
                 [](const CProvince& p) { return 2 * int64_t{p.GetProvinceValue()}; }, false);
        if (budget <= 0) break;
        pick(ownedBySelf, [&](const CProvince& p) { return p.IsCore(tag); }, [](const CProvince&) { return 1.0f; },
             [](const CProvince& p) { return int64_t{p.GetProvinceValue() / 2}; }, true);
        if (budget <= 0) break;
        // Vassalage needs a shared religious group and a budget for the enemy's whole land at
        // twice its value, provinces already demanded included: a total value of 30 costs 60.
        if (&own->GetReligion().GetGroup() == &other.GetReligion().GetGroup()) {
            int64_t value = 0;
            for (const int32_t id : ownedByOther)
                if (const CProvince* province = state->GetProvince(id)) value += 2 * int64_t{province->GetProvinceValue()};
            if (budget >= value) {
                offer.SetVassal(true);
                budget -= value;
            }
        }
        if (budget <= 0) break;
        releases();
        if (budget <= 0) break;
        // Freeing vassals takes a score above 20, whatever the budget still holds.
        if (w > 20) vassalReleases();
        if (budget <= 0) break;
        // What is left of the occupied land, with no condition of border, faith or culture; a
        // border still makes a province five times as heavy.
        pick(ownedByOther, [&](const CProvince& p) { return &p != otherCapital && controlledBy(p, GetTag()); },
             [&](const CProvince& p) { return borders(p) ? 5.0f : 1.0f; },
             [](const CProvince& p) { return 2 * int64_t{p.GetProvinceValue()}; }, false);
        if (budget <= 0) break;
        money();
    } while (false);
    ProposeTerms(other, offer);
}
