// What a country answers others about itself: whether its units may enter a country or a province,
// how well it stands in its wars, which countries it could release, whether it may annex a country,
// seize a colony or dismantle the empire, whom it votes for as emperor, how far another country lies
// and which diplomatic actions it offers toward a country.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/countryanswers.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

// Game-play setting 0: rulers follow history (royal marriages are then not offered).
constexpr int32_t RulerSetting = 0;

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The country's military power, or one fifth of it (power x 1000 / 5000).
int64_t PowerOf(const CCountry& country, bool whole) {
    CFixedPoint power;
    country.GetMilitaryPower(power);
    // Widened to 64 bits before the multiplication: a raw power of 3,000,000 passes through
    // 3,000,000,000, beyond 32 bits, on its way to 600,000.
    return whole ? power.GetRaw() : int64_t{power.GetRaw()} * 1000 / 5000;
}

// base x ratio / 1000 rounded to the nearest whole number, an exact half to the even one.
int64_t RoundedScore(int64_t base, int64_t ratio) {
    const int64_t product = base * ratio;
    int64_t whole = product / 1000;
    const int64_t rest = product % 1000;
    // With base 75 and ratio 340 the product is 25,500: whole 25 is odd and the rest is exactly
    // 500, so the result is 26. With ratio 1020 the product is 76,500 and the even 76 stays. The
    // rest is compared as a positive number, so base and ratio must not be negative.
    if (rest > 500 || (rest == 500 && whole % 2 != 0)) ++whole;
    return whole;
}

}  // namespace

// Looks at the tie from both ends. Unions, alliance and overlordship are read from the other
// country's side, while military access is read from this country's own record toward the tag. A
// tag of index 0, or one without a country, skips the first part and is judged by the own record
// alone.
bool CCountry::HasAccessToCountry(const CCountryTag& tag) const {
    if (tag == m_tag) return true;
    if (const CCountry* other = tag.GetCountry(); other && tag.GetIndex() != 0) {
        const CDiplomacyStatus& towardUs = other->GetRelation(m_tag);
        if (towardUs.LeadsUnionOver() || towardUs.IsInUnionUnder()) return true;
        // The index test keeps a country of index 0 from passing as somebody's overlord.
        if (other->GetOverlord() == m_tag && m_tag.GetIndex() != 0) return true;
        // An alliance opens the ally's land only while this country is at war. In peace an ally
        // must have granted military access like anybody else.
        if (m_atWar && towardUs.IsAllied()) return true;
    }
    return GetRelation(tag).HasMilitaryAccess();
}

namespace {

// The country's answers asked of it each time.
struct SOwnAnswers {
    const CCountry& country;
    // The three names are also those of CCountryAnswers, so AccessToProvince can be built on
    // either: this one asks the country afresh, the other looks the answer up.
    bool HoldsWarWith(const CCountryTag& tag) const { return country.HoldsWarWith(tag); }
    bool IsAtWarWith(const CCountryTag& tag) const { return country.IsAtWarWith(tag); }
    bool HasAccessToCountry(const CCountryTag& tag) const { return country.HasAccessToCountry(tag); }
};

// HasAccessToProvince with the country's answers about other countries taken from the answers given.
template <class Answers>
bool AccessToProvince(const CCountry& country, const CProvince& province, Answers& answers) {
    const CCountryTag& owner = province.GetOwner();
    const CCountryTag& controller = province.GetController();
    // War with either side is enough. A neutral owner's province is open when an enemy holds it,
    // and an enemy's province stays open when a third country holds it.
    if (answers.HoldsWarWith(owner) || answers.HoldsWarWith(controller)) return true;
    if (province.IsSeaZone()) return true;
    if (answers.HasAccessToCountry(controller) || answers.HasAccessToCountry(owner)) return true;
    // Inside the empire a war can open provinces of countries that have no part in it: all of them
    // when this country is the emperor or is at war with the emperor.
    if (country.IsAtWar() && province.IsInEmpire()) {
        if (CCurrentGameState* state = PeekCurrentGameState()) {
            const CCountryTag emperor = state->GetEmpire().GetEmperor();
            if (emperor.IsValid() && (emperor == country.GetTag() || answers.IsAtWarWith(emperor))) return true;
        }
    }
    // Land without a valid owner is open to everyone. This comes after the questions above, so
    // those are also put for owner tags that are not valid.
    if (!owner.IsValid()) return true;
    return country.GetTag().IsRebels();
}

}  // namespace

bool CCountry::HasAccessToProvince(const CProvince& province) const {
    SOwnAnswers answers{*this};
    return AccessToProvince(*this, province, answers);
}

void CCountryAnswers::Reset(const CCountry* country) {
    m_country = country;
    // One entry for each country in the database, all zero, which means that nothing has been
    // asked yet. The country is only pointed to and must outlive the use of the table.
    const auto count = static_cast<size_t>(std::max(CCountryDatabase::GetInstance().GetCount(), 0));
    m_answers.assign(count, 0);
}

// Reached from Answer when the table holds no answer to this question yet. Without a country it
// says no and stores nothing.
bool CCountryAnswers::Ask(const CCountryTag& tag, EQuestion question) {
    if (!m_country) return false;
    const SOwnAnswers own{*m_country};
    const bool answer = question == HOLDS_WAR     ? own.HoldsWarWith(tag)
                        : question == AT_WAR_WITH ? own.IsAtWarWith(tag)
                                                  : own.HasAccessToCountry(tag);
    // A negative index has no place in the table. Answer turns it into a huge unsigned number,
    // misses, and so comes here each time.
    if (tag.GetIndex() < 0) return answer;
    const auto index = static_cast<size_t>(tag.GetIndex());
    if (index >= m_answers.size()) m_answers.resize(index + 1, 0);
    // The question shifts both bits: a yes to ACCESS is (1 | 8) << 2 = 36, a no is 1 << 2 = 4.
    // Joining with OR leaves the other questions' bits alone, and no old yes needs clearing,
    // because a question already marked as asked does not get here.
    m_answers[index] |= static_cast<uint8_t>((Asked | (answer ? Yes : 0)) << question);
    return answer;
}

bool CCountryAnswers::HasAccessToProvince(const CProvince& province) {
    return m_country && AccessToProvince(*m_country, province, *this);
}

// Scales a base by the ratio of own to enemy power, then takes off the share of provinces held by
// rebels and the war exhaustion. The result lies between 0 and 100.
int32_t CCountry::GetWarResistance() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvince* capital = GetCapitalProvince();
    // A capital in other hands lowers the base by a quarter. A country without a capital province
    // keeps 100.
    const int64_t base = capital && capital->GetController() != m_tag ? 75 : 100;

    int64_t own = 0;
    int64_t enemy = 0;
    std::vector<CCountryTag> counted;
    if (state) {
        for (const CWar* war : state->GetActiveWars()) {
            if (!war) continue;
            const bool attacking = Contains(war->GetAttackers(), m_tag);
            if (!attacking && !Contains(war->GetDefenders(), m_tag)) continue;
            for (const CCountryTag& ally : attacking ? war->GetAttackers() : war->GetDefenders()) {
                const CCountry* country = ally.GetCountry();
                // The list spans all wars, so an ally who fights beside the country in two wars
                // lends power once. Only the country itself counts in full, its allies by a fifth.
                if (!country || Contains(counted, ally)) continue;
                counted.push_back(ally);
                own += PowerOf(*country, ally == m_tag);
            }
            // An enemy met in two wars counts twice.
            for (const CCountryTag& foe : attacking ? war->GetDefenders() : war->GetAttackers()) {
                const CCountry* country = foe.GetCountry();
                // A neighbouring enemy counts in full, a distant one by a fifth.
                if (country) enemy += PowerOf(*country, country->IsNeighbour(m_tag.GetIndex()));
            }
        }
    }
    // The 10,000 on both sides makes the ratio 1000 when there is no war, and softens it between
    // small powers. Own 40,000 against 90,000 gives 50,000 x 1000 / 100,000 = 500, so a base of
    // 100 scores 50. The clamp holds such a score between 34 and 300.
    const int64_t ratio = std::clamp<int64_t>((own + 10'000) * 1000 / std::max<int64_t>(enemy + 10'000, 1), 340, 3000);
    const int64_t score = RoundedScore(base, ratio);
    // Must stay ahead of the rebel share, which divides by the number of controlled provinces.
    if (m_controlledProvinces.empty()) return 0;

    int64_t rebels = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = state ? state->GetProvince(id) : nullptr;
        if (province && province->GetMilitaryController().IsRebels()) ++rebels;
    }
    // Rebel-held owned provinces are set against the controlled ones: 3 against 12 take off 25
    // points. The share can pass 100 when few provinces are still controlled.
    const int64_t rebelShare = rebels >= 1 ? rebels * 100 / static_cast<int64_t>(m_controlledProvinces.size()) : 0;
    const int64_t exhaustion = int64_t{m_warExhaustion.GetRaw()} * 5 / 1000;
    // Clamped only at the end, so a surplus from a strong ratio absorbs the deductions: 300 - 25 -
    // 20 still gives 100.
    return static_cast<int32_t>(std::clamp<int64_t>(score - rebelShare - exhaustion, 0, 100));
}

// Adds to the list without clearing it, and a tag already in it is not added again.
void CCountry::GetReleasableCountries(std::vector<CCountryTag>& out) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = state->GetProvince(id);
        if (!province || id == m_capitalId) continue;
        for (const CCountryTag& core : province->GetCores()) {
            const CCountry* country = core.GetCountry();
            // Only a country that owns no province can be released, and a core found in several
            // provinces is listed once.
            if (!country || core == m_tag || !country->GetOwnedProvinces().empty() || Contains(out, core)) continue;
            const auto& owned = m_ownedProvinces;
            // The capital it would have must be owned by this country too, though the core that
            // led here may lie in another province.
            if (std::find(owned.begin(), owned.end(), country->GetCapitalId()) != owned.end()) out.push_back(core);
        }
    }
}

bool CCountry::CanReleaseVassals() const {
    if (m_atWar) return false;
    std::vector<CCountryTag> releasable;
    GetReleasableCountries(releasable);
    return !releasable.empty();
}

// Needs a war with the target, a target that controls nothing any more, and its capital in this
// country's own hands, not an ally's. Beyond that the target must be down to one owned province,
// unless its religion allows annexing.
bool CCountry::CanAnnex(const CCountryTag& tag) const {
    const CCountry* target = tag.GetCountry();
    if (!target || tag.GetIndex() == 0 || !HoldsWarWith(tag)) return false;
    if (!target->GetControlledProvinces().empty()) return false;
    const CProvince* capital = target->GetCapitalProvince();
    if (!capital || capital->GetController() != m_tag) return false;
    // A revolutionary war would allow it too; wars carry no such mark yet.
    return target->GetReligion().HasAnnex() || target->GetOwnedProvinces().size() <= 1;
}

bool CCountry::CanSeizeColony(const CUnit& unit) const {
    const CProvince* location = unit.GetLocation();
    if (unit.IsInCombat() || !location) return false;
    const CCountry* owner = location->GetOwner().GetCountry();
    // Either the province is a colony or its owner's religion allows annexing. An owner's capital
    // is refused below in both cases.
    if (!location->IsColony() && !(owner && owner->GetReligion().HasAnnex())) return false;
    if (owner && owner->GetCapitalId() == location->GetId()) return false;
    return IsAtWarWith(location->GetOwner()) && location->GetController() == m_tag;
}

bool CCountry::CanDismantleEmpire() const {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return false;
    CEmpire& empire = state->GetEmpire();
    const CCountry* emperor = empire.GetEmperor().GetCountry();
    if (empire.GetEmperor() == m_tag || !emperor) return false;
    const CProvince* emperorCapital = emperor->GetCapitalProvince();
    if (!emperorCapital || emperorCapital->GetController() != m_tag) return false;
    // The capital of each other elector must be held by this country, an ally or a dependency. It
    // is the holder that counts, not the elector: an elector's own friendship is no help if an
    // outsider occupies its capital. An elector without a capital province blocks the act.
    for (const CCountryTag& elector : empire.GetElectors()) {
        const CCountry* country = elector.GetCountry();
        if (elector == m_tag || !country) continue;
        const CProvince* capital = country->GetCapitalProvince();
        if (!capital) return false;
        const CCountryTag& holder = capital->GetController();
        const CDiplomacyStatus& status = GetRelation(holder);
        if (holder != m_tag && !status.IsAllied() && !status.HasDependency()) return false;
    }
    return true;
}

void CCountry::UpdateImperialVote() {
    // Cleared first, so a country that is no elector, or finds nobody fit, is left without a
    // candidate.
    m_candidate = CCountryTag();
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !state->GetEmpire().IsElector(m_tag.GetIndex())) return;
    const auto mayReign = [](const CCountry& country) {
        const CGovernment& government = country.GetGovernment();
        return !country.GetMonarch().IsRegent() && !government.IsReligious() && !government.HasRepublicanName();
    };
    // A player's elector votes for itself when its own ruler may reign. Otherwise it goes through
    // the same scoring as the others.
    if (!state->IsAIControlled(m_tag) && mayReign(*this)) {
        m_candidate = m_tag;
        return;
    }
    int64_t best = -10'000;
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // Starts at 1, leaving out index 0. The elector itself is not left out and may win its own
    // vote.
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* candidate = database.GetCountry(index);
        if (!candidate || candidate->GetOwnedProvinces().empty() || !mayReign(*candidate)) continue;
        if (&candidate->GetReligion().GetGroup() != &GetReligion().GetGroup()) continue;
        if (candidate->GetTag() == state->GetRevolutionTarget()) continue;
        const CDiplomacyStatus& status = GetRelation(candidate->GetTag());
        int64_t score = status.GetValue().ToInt();
        if (&candidate->GetPrimaryCulture().GetGroup() == &GetPrimaryCulture().GetGroup()) score += 20;
        if (&candidate->GetReligion() == &GetReligion()) score += 20;
        if (status.IsAllied()) score += 20;
        if (status.HasRoyalMarriage()) score += 20;
        if (status.HasDependency()) score += 30;
        if (status.HasCasusBelli()) score -= 10;
        // Raw power of 100,000 adds 20 points, as much as a shared religion or an alliance; raw
        // prestige of 4,000 adds 20 as well.
        score += PowerOf(*candidate, true) / 5000;
        score += int64_t{candidate->GetPrestige().GetRaw()} * 5 / 1000;
        CFixedPoint badboy;
        candidate->GetBadboy(badboy);
        score -= badboy.ToInt();
        // A strict comparison, so among equal scores the country with the lowest index wins.
        if (score > best) {
            best = score;
            m_candidate = candidate->GetTag();
        }
    }
}

CFixedPoint CCountry::GetDistanceToCountry(const CCountryTag& tag) const {
    const CCountry* other = tag.GetCountry();
    const CProvince* from = GetCapitalProvince();
    const CProvince* to = other ? other->GetCapitalProvince() : nullptr;
    // The distance given when either capital is missing.
    if (!from || !to) return CFixedPoint(2000);
    const COwnerArea* area = from->GetOwnerArea();
    // The provinces' own distance serves only when both capitals lie in areas of one group;
    // otherwise GetProvinceDistance works it out.
    if (area && area->GetGroup() && to->GetOwnerArea()) {
        const auto& reachable = area->GetGroup()->GetAreas();
        if (std::find(reachable.begin(), reachable.end(), to->GetOwnerArea()) != reachable.end())
            return from->GetDistanceTo(*to);
    }
    CFixedPoint distance;
    GetProvinceDistance(distance, *from, *to);
    return distance;
}

void CCountry::GetDiplomaticActionList(const CCountryTag& tag, int32_t index,
                                       std::vector<std::unique_ptr<CDiplomaticAction>>& out) const {
    const CDiplomacyStatus& status = GetRelation(tag);
    const CCountry* target = tag.GetCountry();
    // The view's index has no field of the action to go to: the flag is the action's make flag.
    static_cast<void>(index);
    const auto add = [&](int32_t type, bool make) {
        CDiplomaticAction* action = MakeDiplomaticAction(type);
        // The null action is left where it is: put into the list, it would be owned and deleted by
        // it.
        if (action->IsNull()) return;
        action->SetActor(m_tag);
        action->SetRecipient(tag);
        action->SetValue(make);
        out.emplace_back(action);
    };
    add(status.IsAtWar() ? KEYWORD_REQUESTPEACE : KEYWORD_DECLAREWAR, true);
    if (status.IsOverlordOf()) add(KEYWORD_ANNEXATIONACTION, false);
    const CCurrentGameState* state = PeekCurrentGameState();
    if (state && state->GetGamePlaySettings().GetSetting(RulerSetting) == 0)
        add(KEYWORD_ROYAL_MARRIAGE, !status.HasRoyalMarriage());
    // The flag is the opposite of the present state: without an alliance the action offers one,
    // with an alliance it ends it. Most of the lines around it follow the same pattern.
    add(KEYWORD_ALLIANCEACTION, !status.IsAllied());
    add(KEYWORD_EMBARGOACTION, !status.HasTradeRefusal());
    add(KEYWORD_TRADEAGREEMENTACTION, !status.HasTradeAgreement());
    add(KEYWORD_VASSALACTION, !(status.IsOverlordOf() || status.IsVassalOf()));
    if (!m_isVassal) {
        add(KEYWORD_GUARANTEEACTION, true);
        add(KEYWORD_WARNINGACTION, true);
    }
    add(KEYWORD_MILACCESS, !status.HasMilitaryAccess());
    // Access offered is recorded on the other side, so the target's relation toward this country
    // is read here. Without a target the offer is to grant it.
    add(KEYWORD_OFFERMILACCESS, !(target && target->GetRelation(m_tag).HasMilitaryAccess()));
    for (int32_t type : {KEYWORD_GIFTACTION, KEYWORD_INSULTACTION, KEYWORD_CLAIMACTION, KEYWORD_OFFERLOAN})
        add(type, true);
    // Three cases: a country that pays subsidies may stop, one with no subsidies in the relation
    // may begin, and otherwise the action is not offered.
    if (status.IsSubsidising())
        add(KEYWORD_WARSUBSIDY, false);
    else if (!status.HasSubsidies())
        add(KEYWORD_WARSUBSIDY, true);
    if (!status.HasOpenMarket() && target && target->GetNumOwnedCentersOfTrade() > 0) add(KEYWORD_OPEN_MARKET, false);
    add(KEYWORD_SELLPROV, true);
}
