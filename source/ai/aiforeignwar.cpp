// The foreign minister's pass at peace and its choice of a war target.
#include <algorithm>
#include <cmath>

#include "ai/aiforeignminister.h"
#include "ai/aigarrisonminister.h"
#include "ai/aiking.h"
#include "ai/airandom.h"
#include "ai/aiturn.h"
#include "ai/aiweights.h"
#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/demandannexationaction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/embargoaction.h"
#include "diplomacy/guaranteeaction.h"
#include "diplomacy/markedopenedaction.h"
#include "diplomacy/militaryaccessaction.h"
#include "diplomacy/royalmarriageaction.h"
#include "diplomacy/sendwarningaction.h"
#include "diplomacy/tradeagreementaction.h"
#include "diplomacy/vassalaction.h"
#include "gamestate/gamestate.h"
#include "map/province.h"

namespace {

// Runs the foreign minister's peacetime pass and scores other countries as war targets.
// PeaceDiplomacy walks the country list once, turns the acceptance chance of a possible action
// into a score and hands it to Propose, which keeps a single best, so a good score found early
// raises the bar for what follows. In the same loop ConsiderWarTarget calls EvaluateWarTarget,
// which goes through a row of gates returning -1, sums up a score and randomizes it, and may
// replace the war target. A negative result also takes the country off the king's war targets. The
// results are left in the pending proposal, the minister's target with its score, and the king's
// list.
CEmpire& Empire(const CCurrentGameState& state) { return const_cast<CCurrentGameState&>(state).GetEmpire(); }

// The game-play option of the computer players' aggressiveness: 0 normal, 1 low, 2 high.
constexpr int32_t SettingAggressiveness = 9;

float Power(const CCountry& country) { return AIFloat(AIMilitaryPower(country)); }

// Membership is judged by the capital alone: other provinces inside the empire do not count, and a
// country without a capital province is outside.
bool InEmpire(const CCurrentGameState& state, const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && Empire(state).IsMember(capital->GetId());
}

// False also for the player's own country while the computer runs it, so the special treatment of
// a human ends with the human's control.
bool IsPlayer(const CCurrentGameState& state, const CCountry& country) {
    return state.GetPlayerTag().IsValid() && state.GetPlayerTag().GetIndex() == country.GetTag().GetIndex() &&
           !state.IsAIControlled(country.GetTag());
}

// Proposes a valid action whose score, made from its acceptance chance, beats the floor and the best
// proposal so far (where `nonzero`, a chance of 0 is no offer). The action's best-case facts give the
// most its chance can be, and the score never falls as the chance rises: the costly facts are found
// only where that most could be proposed (and an alliance's, the cheapest first, each only where the
// chance with those found before it still could). `fallback` is the chance without both countries.
template <class TFacts, class TAction, class TScore>
void OfferByChance(CAIForeignMinister& minister, const TAction& action, int32_t fallback, const TScore& score, float floor,
                   bool nonzero = false) {
    if (!action.IsStillValid()) return;
    // A floor of -1e30 leaves the decision to the best score alone. That score starts at 0, so a
    // negative score is not proposed even then.
    const float least = std::max(floor, minister.GetBestScore());
    int32_t chance = fallback;
    TFacts facts;
    if (action.GetBestCaseChanceFacts(facts)) {
        // Written as "not above", so a tie ends here too. With a best proposal of 60, a trade
        // agreement whose best-case chance is 45 scores at most 45 + 10 = 55 and is given up
        // before the costly facts are looked for.
        if (!(score(static_cast<float>(TAction::ComputeChance(facts))) > least)) return;
        // An action completed in parts is weighed again after each part but the last.
        if constexpr (requires { action.MeasureChanceDistance(facts); }) {
            action.CountChanceAllies(facts);
            if (!(score(static_cast<float>(TAction::ComputeChance(facts))) > least)) return;
            action.CountChanceThreats(facts);
            if (!(score(static_cast<float>(TAction::ComputeChance(facts))) > least)) return;
            // No test follows the distance, as the final one on the value covers it.
            action.MeasureChanceDistance(facts);
        } else {
            action.CompleteChanceFacts(facts);
        }
        chance = TAction::ComputeChance(facts);
    }
    // The alliance needs this: its score is 200 for a country without allies before the chance is
    // even added, so a refusal that is certain would otherwise be proposed. Its fallback is 0 as
    // well, so missing facts also end here.
    if (nonzero && chance == 0) return;
    const float value = score(static_cast<float>(chance));
    // The caller's action is a temporary held by const reference, while the minister must own its
    // proposal until it is sent or replaced; hence the clone.
    if (value > least) minister.Propose(action.Clone(), value);
}

}  // namespace

// One pass over all countries, then one over the king's enemies. Ties keep the earlier proposal,
// so the order of the countries and of the blocks below decides between equal scores.
void CAIForeignMinister::PeaceDiplomacy() {
    CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!own || !state || !king) return;
    const CZAMDate& today = state->GetCurrentDate();
    // Passes over an invalid action; otherwise the score made from its chance, proposed above the floor
    // (and the best proposal so far).
    const auto offer = [this](const auto& action, auto score, float floor) {
        // Unlike OfferByChance this finds the full chance at once, so it serves the actions that
        // are given no best-case facts here.
        if (!action.IsStillValid()) return;
        const float value = score(static_cast<float>(action.GetAcceptanceChance()));
        if (value > floor && value > GetBestScore()) Propose(action.Clone(), value);
    };
    const bool republic = own->GetGovernment().HasRepublicanName();
    // (Nothing the pass does changes the country's war exhaustion or stability.)
    const bool heldFromWar = IsHeldFromWar(*own);
    const auto& countries = state->GetCountries();
    for (size_t index = 0; index < countries.size(); ++index) {
        CCountry* other = countries[index];
        // The other's record about this country (and its value, which the other's table of values
        // holds) and its flag of whether it borders this one are asked for one country ahead, and the
        // country's tables that hold them two ahead: the memory cannot guess either.
        if (index + 2 < countries.size() && countries[index + 2]) {
            // A prefetch is only a hint to the processor and changes no result. The bounds and
            // null tests are still needed, as the address is read through a list that may hold
            // empty entries.
            __builtin_prefetch(&countries[index + 2]->GetRelations());
            countries[index + 2]->PrefetchNeighbourTable();
        }
        // This country's own status toward the one two ahead, at that country's index (every line of
        // it: the diplomat's return date at its end and the ties between are read of it).
        own->PrefetchRelationAt(index + 2);
        if (index + 1 < countries.size() && countries[index + 1]) {
            countries[index + 1]->PrefetchRelationValue(GetTag());
            countries[index + 1]->PrefetchRelationValueLink(GetTag());
            countries[index + 1]->PrefetchNeighbourFlag(GetTag().GetIndex());
        }
        if (!other || other == own) continue;
        const CCountryTag& tag = other->GetTag();
        // Cleared ahead of the Skips test, so the worth of terms from an earlier war goes even for
        // a country that is passed over below.
        if (tag.IsValid() && !tag.IsEveryonesEnemy()) SetPeaceOfferValue(tag, 0);
        if (Skips(*own, *other, true)) continue;
        const CDiplomacyStatus& relation = own->GetRelation(tag);
        // Taken off several scores below, so that a human is not asked again and again: a diplomat
        // sent 4 months ago costs 10 x 20 = 200, two years or more cost nothing.
        const float cooldown = static_cast<float>(DiplomatCooldown(*other));
        const auto marriageScore = [&](float chance) {
            // Marriages already made lower the wish for another: with 2 of them, no cooldown and a
            // chance of 30 the score is 100 - 50 + 30 = 80.
            return 100.0f - 25.0f * static_cast<float>(own->GetNumRoyalMarriages()) - cooldown + chance;
        };
        // A marriage's chance is at most its cap: below the best proposal even there, none is weighed.
        if (marriageScore(static_cast<float>(CRoyalMarriageAction::MostChance)) > std::max(-1e30f, GetBestScore()))
            OfferByChance<SMarriageChanceFacts>(*this, CRoyalMarriageAction(GetTag(), tag, today), 1, marriageScore, -1e30f);
        // A war target still gets the marriage offer above, but none of the friendly offers in the
        // other branch. Access held from it is dealt with at a score that outranks the rest by
        // far: an access request with a chance of 100 and no cooldown reaches 610.
        if (king->IsWarTarget(tag.GetIndex())) {
            if (relation.HasMilitaryAccess())
                Propose(std::make_unique<CMilitaryAccessAction>(GetTag(), tag, today, false), 90000.0f);
        } else {
            if (relation.GetValue().GetRaw() >= 0)
                OfferByChance<SAllianceChanceFacts>(
                    *this, CAllianceAction(GetTag(), tag, today), 0,
                    [&](float chance) {
                        // The ally count is cast to a signed number because the difference may
                        // fall below 0: 1 ally gives 50 x 3 = 150, 5 allies give -50, where an
                        // unsigned 4 - 5 would wrap to a huge value.
                        return 50.0f * static_cast<float>(4 - static_cast<int32_t>(own->GetAllies().size())) - cooldown + chance;
                    },
                    -1e30f, true);
            if (relation.HasRoyalMarriage() && !own->IsSubject() && other->IsSubject())
                offer(CVassalAction(GetTag(), tag, today), [&](float chance) { return chance + 10.0f - cooldown; }, 40.0f);
            // The score is 0, and so not above the floor, unless the chance is above 0. A chance
            // of 20 gives (20 + 10) x 10 + 100 = 400, which puts an acceptable annexation ahead of
            // the usual offers.
            if (relation.HasDependency())
                offer(CDemandAnnexationAction(GetTag(), tag, today),
                      [](float chance) { return chance + 10.0f > 10.0f ? (chance + 10.0f) * 10.0f + 100.0f : 0.0f; }, 0.0f);
            if (!relation.HasOpenMarket())
                offer(CMarkedOpenedAction(GetTag(), tag, today),
                      [&](float chance) {
                          const float v = chance + 10.0f - cooldown;
                          // Doubled above 50 and worthless up to it: a chance of 50 without
                          // cooldown gives 60 and scores 120, a chance of 40 gives exactly 50 and
                          // scores 0.
                          return v > 50.0f ? 2.0f * v : 0.0f;
                      },
                      0.0f);
            // A country whose government has no republican name does not ask a human player for
            // access, even when it needs it.
            if (NeedsAccess(tag) && (republic || !IsPlayer(*state, *other)))
                offer(CMilitaryAccessAction(GetTag(), tag, today),
                      [&](float chance) {
                          const float v = chance + 10.0f - cooldown;
                          // The jump of 500 puts needed access ahead of ordinary offers as soon as
                          // it has some hope: a chance of 1 without cooldown scores 511, a
                          // cooldown above chance + 10 scores 0.
                          return v > 0.0f ? v + 500.0f : 0.0f;
                      },
                      0.0f);
            // The floor of 40 lets an agreement become the best proposal at a score such as 45,
            // which still is not sent, as sending asks for more than 50.
            if (!relation.HasTradeAgreement())
                OfferByChance<STradeChanceFacts>(*this, CTradeAgreementAction(GetTag(), tag, today), 0,
                                                 [&](float chance) { return chance + 10.0f - cooldown; }, 40.0f);
            // Concerns a refusal on this country's side alone; where the other refuses trade too,
            // things stay as they are. The score is fixed, without chance or cooldown.
            if (relation.HasTradeRefusal() && !other->GetRelation(GetTag()).HasTradeRefusal())
                Propose(std::make_unique<CEmbargoAction>(GetTag(), tag, today, false), 100.0f);
            if (!relation.IsGuaranteeing() && Empire(*state).GetEmperor().GetIndex() == GetTag().GetIndex() &&
                other->GetCapitalProvince() && Empire(*state).IsMember(other->GetCapitalId())) {
                // Relations of 20 give 20 + 5 + 25 = 50, just short of being sent; an elector with
                // the same relations reaches 80.
                float score = AIFloat(relation.GetValue()) + 5.0f + 25.0f;
                if (Empire(*state).IsElector(tag.GetIndex())) score += 30.0f;
                Propose(std::make_unique<CGuaranteeAction>(GetTag(), tag, today), score);
            }
        }
        // (A country held from war weighs every target at -1.)
        if ((heldFromWar || ConsiderWarTarget(*other) < 0.0f) && king->IsWarTarget(tag.GetIndex())) {
            king->RemoveWarTarget(tag.GetIndex());
            // The score goes back to 0 with the tag; otherwise the dropped target's score would
            // keep raising the bar for its successor.
            if (m_warTarget.GetIndex() == tag.GetIndex()) SetWarTarget(CCountryTag(), 0.0f);
        }
    }
    // A subject makes its offers above but warns nobody.
    if (own->IsSubject()) return;
    // The loop walks a copy, so a change of the king's list on the way could not invalidate it.
    for (const CCountryTag& enemyTag : std::vector<CCountryTag>(king->GetEnemies())) {
        const CCountry* enemy = state->GetCountry(enemyTag);
        if (!enemy || enemyTag.GetIndex() == own->GetOverlord().GetIndex() || Skips(*own, *enemy, false)) continue;
        if (own->GetRelation(enemyTag).HasWarned()) continue;
        auto warning = std::make_unique<CSendWarningAction>(GetTag(), enemyTag, today);
        // At 55 a warning lies just above the sending limit of 50, so it goes out only when the
        // pass found nothing better. Among several enemies the first one valid wins, as the later
        // warnings merely tie.
        if (warning->IsStillValid()) Propose(std::move(warning), 55.0f);
    }
}

// Raw values are thousandths. Both comparisons are strict, so a stability of exactly -2 does not
// hold the country here, though EvaluateWarTarget then allows nothing but an outlaw as target.
bool CAIForeignMinister::IsHeldFromWar(const CCountry& own) {
    CFixedPoint stability;
    own.GetStability(stability);
    return own.GetWarExhaustion().GetRaw() > 100 || stability.GetRaw() < -2000;
}

// The margin of 40 keeps the randomized scores from switching the target at each pass: with a
// present score of 70 a rival needs more than 110. With no target the score is 0, so a first
// target needs more than 40, not just 20. Weighing the present target again leaves its stored
// score alone unless the new one beats it by the same margin.
float CAIForeignMinister::ConsiderWarTarget(const CCountry& other) {
    const float r = EvaluateWarTarget(other);
    if (r > 20.0f && r > m_warTargetScore + 40.0f) SetWarTarget(other.GetTag(), r);
    return r;
}

// The random draw near the end makes two calls on the same state differ, and each call that
// reaches it with a positive score uses up a number. Compare the returned value rather than
// calling again.
float CAIForeignMinister::EvaluateWarTarget(const CCountry& other) {
    const CCountry* own = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!own || !state || !king || &other == own) return -1.0f;
    const CCountryTag& tag = other.GetTag();
    const CDiplomacyStatus& relation = own->GetRelation(tag);
    const int32_t aggressiveness = state->GetGamePlaySettings().GetSetting(SettingAggressiveness);
    // The gates.
    if (IsHeldFromWar(*own)) return -1.0f;
    // This flag lifts the gates on stability, empire, technology group and weakness below; the
    // truce, the subject, the validity of a declaration and the occupied land still count.
    const bool outlaw = AIIsHumanAboveBadboyLimit(other);
    CFixedPoint stability;
    own->GetStability(stability);
    if (stability.GetRaw() < 0 && !outlaw) return -1.0f;
    if (other.GetOverlord().GetIndex() == GetTag().GetIndex() && other.GetOverlord().IsValid()) return -1.0f;
    if (relation.HasTruce()) return -1.0f;
    // The action is built just to ask whether war could be declared today; it is neither proposed
    // nor sent.
    if (!CDeclareWarAction(GetTag(), tag, state->GetCurrentDate(), false).IsStillValid()) return -1.0f;
    const bool neighbours = own->IsNeighbour(tag.GetIndex());
    const auto hasCapitalArea = [](const CCountry& country) {
        const CProvince* capital = country.GetCapitalProvince();
        return capital && capital->GetOwnerArea() && !capital->GetOwnerArea()->GetProvinces().empty();
    };
    if (!neighbours && !(hasCapitalArea(*own) && hasCapitalArea(other))) return -1.0f;
    if (other.IsVassal() && other.GetOverlord().IsValid() && own->GetRelation(other.GetOverlord()).IsAllied()) return -1.0f;
    if (aggressiveness == 1 && (relation.HasRoyalMarriage() || relation.GetValue().GetRaw() > 100000)) return -1.0f;
    const auto controlled = static_cast<int64_t>(std::count_if(other.GetOwnedProvinces().begin(), other.GetOwnedProvinces().end(), [&](int32_t id) {
        const CProvince* province = state->GetProvince(id);
        return province && province->GetController().GetIndex() == tag.GetIndex();
    }));
    // A country that has lost control of more than about three quarters of its land is left alone.
    // The division is whole and rounds down: 10 provinces ask for 2 controlled ones, 3 provinces
    // ask for 0 and always pass.
    if (controlled < static_cast<int64_t>(other.GetOwnedProvinces().size() / 4)) return -1.0f;

    float score = 0.0f;
    // The test for a valid tag keeps two unset tags from matching and making an emperor of nobody.
    const bool emperor = Empire(*state).GetEmperor().GetIndex() == GetTag().GetIndex() && GetTag().IsValid();
    const bool casusBelli = relation.HasCasusBelli();
    const bool permanent = relation.HasStandingCasusBelli();
    if (!outlaw && emperor) {
        if (InEmpire(*state, other) && !permanent) return -1.0f;
        // The emperor is drawn to outsiders at war with his members: a country with 3 enemies
        // inside the empire gains 150.
        if (!permanent)
            for (const CCountryTag& enemy : other.GetEnemies())
                if (const CCountry* e = state->GetCountry(enemy); e && InEmpire(*state, *e)) score += 50.0f;
    }
    CFixedPoint badboyValue;
    other.GetBadboy(badboyValue);
    const float badboy = AIFloat(badboyValue);
    const bool player = IsPlayer(*state, other);
    if (player) score += 1.0f;
    if (!outlaw) {
        if (InEmpire(*state, *own) && InEmpire(*state, other) && !casusBelli) return -1.0f;
        // Keen on a faith to annex once the garrison minister has plans under it to wage the war.
        const CAIGarrisonMinister* garrison = king->GetGarrisonMinister();
        const bool keen = garrison && garrison->HasChildren() && other.GetReligion().HasAnnex();
        // Groups, cultures and religions are compared by address, which asks that equal ones be
        // the same definition object.
        if (!neighbours && &own->GetTechnologyGroup() != &other.GetTechnologyGroup() && !keen) return -1.0f;
    }
    // Good relations weigh against war and bad ones for it, but lightly: 200 takes off 10, -200
    // adds 10. The badboy value is added in full.
    score += AIFloat(relation.GetValue()) * -0.05f + badboy;
    if (casusBelli) score += 10.0f;

    // The 1 on both sides keeps the divisor of the ratio above 0 for a country without forces.
    float mine = Power(*own) + 1.0f;
    // Applied before the allies are added, so only the country's own power is doubled.
    if (aggressiveness == 2) mine *= 2.0f;
    float theirs = Power(other) + 1.0f;
    if (other.IsVassal())
        if (const CCountry* lord = state->GetCountry(other.GetOverlord())) theirs += Power(*lord);
    for (const CCountryTag& allyTag : own->GetAllies()) {
        const CCountry* ally = state->GetCountry(allyTag);
        // Own allies count only when free and fit to help, while the target's friends below count
        // in full whatever their state. The estimate is thus a cautious one.
        if (!ally || ally->GetRelation(tag).HasTruce() || ally->IsAtWar() || ally->GetWarExhaustion().GetRaw() > 100) continue;
        CFixedPoint allyStability;
        ally->GetStability(allyStability);
        if (allyStability.GetRaw() >= 0) mine += Power(*ally);
    }
    std::vector<int32_t> counted;
    for (const auto* list : {&other.GetAllies(), &other.GetGuarantors()})
        for (const CCountryTag& friendTag : *list) {
            // A country may be both ally and guarantor of the target; its power must count once.
            if (std::find(counted.begin(), counted.end(), friendTag.GetIndex()) != counted.end()) continue;
            counted.push_back(friendTag.GetIndex());
            if (const CCountry* ally = state->GetCountry(friendTag)) theirs += Power(*ally);
        }
    const float ratio = mine / theirs;
    // These points come on top of the next ladder's: a neighbour at a ratio of 3.5 gains 50 + 40 =
    // 90, a distant country 40.
    if (neighbours) {
        if (ratio > 6.0f) score += 100.0f;
        else if (ratio > 5.0f) score += 70.0f;
        else if (ratio > 4.0f) score += 60.0f;
        else if (ratio > 3.0f) score += 50.0f;
    }
    // Comparisons are strict, so a ratio of exactly 1 adds nothing. At 0.4 a human's country, or a
    // neighbour already at war, stays possible for 10 points less; another country is ruled out
    // unless it is an outlaw.
    if (ratio > 2.0f) score += 40.0f;
    else if (ratio > 1.5f) score += 25.0f;
    else if (ratio > 1.25f) score += 10.0f;
    else if (ratio > 1.0f) score += 5.0f;
    else if (ratio > 0.75f) score += 0.0f;
    else if (ratio > 0.5f) score -= 5.0f;
    else if ((ratio > 0.33f && player) || (neighbours && other.IsAtWar())) score -= 10.0f;
    else if (!outlaw) return -1.0f;
    if (ratio > 1.0f) {
        if (permanent) score += 100.0f;
        if (king->IsThreat(tag)) score += 100.0f;
    }
    const auto& enemies = king->GetEnemies();
    if (ratio > 0.25f && std::any_of(enemies.begin(), enemies.end(), [&tag](const CCountryTag& e) { return e.GetIndex() == tag.GetIndex(); }))
        score += 10.0f;
    const int32_t ownMil = own->GetMonarch().GetMIL();
    if (own->GetOwnedProvinces().size() > 15 && other.GetOwnedProvinces().size() > 15) {
        if (ratio > 1.0f && casusBelli) {
            const int32_t difference = ownMil - other.GetMonarch().GetMIL();
            // Between two large countries a better monarch weighs heavily, a worse one takes
            // nothing off. With a lead of 2, a casus belli and a ratio of 1.5 the gain is 400 +
            // 150 = 550.
            if (difference > 0) score += 200.0f * static_cast<float>(difference);
            score += ratio * 100.0f;
        }
        if (outlaw) score += 800.0f;
    }
    if (ratio > 1.5f && &own->GetPrimaryCulture() == &other.GetPrimaryCulture()) score += 200.0f;
    const bool republic = own->GetGovernment().HasRepublicanName();
    if (ratio > 0.33f && !republic && player) {
        // Strongly favours the human as target: a military skill of 5 and 20 provinces give 1000 +
        // 200, and a ratio of 1.5 adds 150 more.
        score += 200.0f * static_cast<float>(ownMil) + 10.0f * static_cast<float>(own->GetOwnedProvinces().size());
        if (ratio > 1.0f) score += ratio * 100.0f;
    }
    // Still needed after the ladder, which lets a neighbour at war through at any ratio: at 0.3 it
    // has lost 10 points there and is ruled out here.
    if (ratio < 0.33f && !outlaw) return -1.0f;
    if (relation.IsAllied()) score -= 20.0f;
    if (relation.HasRoyalMarriage()) score -= 10.0f;
    if (relation.HasDependency()) score -= 30.0f;
    if (outlaw) score += 100.0f;
    score += 2.0f * AIFloat(other.GetWarExhaustion());
    // Multiplies the whole sum, so it must follow the additions. A negative score is scaled as
    // well: -10 becomes -20 towards another religious group. Different religions of one group
    // change nothing.
    if (&own->GetReligion() == &other.GetReligion())
        score *= 0.5f;
    else if (&own->GetReligion().GetGroup() != &other.GetReligion().GetGroup())
        score *= 2.0f;
    const bool humanExists = state->GetPlayerTag().IsValid() && !state->IsAIControlled(state->GetPlayerTag());
    // While a human plays, a country without a republican name accepts no target but the human's
    // country; the others end at -1, however well they scored.
    if (humanExists && !republic && !player) return -1.0f;
    if (score > 0.0f) {
        const double truncated = std::min<double>(std::trunc(score), 2147483647.0);
        // At least 1, because a score such as 0.5 truncates to 0 and the remainder by 0 is
        // undefined. The cap before it keeps the conversion to an integer within range.
        const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(truncated));
        // A fifth of the score is certain and the rest is drawn: 100 becomes something from 20 to
        // 119. A higher score is thus likelier to win, not sure to. Scores of 0 or less stay as
        // they are.
        score = static_cast<float>(AIRandom() % n) + score / 5.0f;
    }
    // The distance (a path search over land and sea) is weighed only where it can change a decision:
    // above the least score of a new target, or for a war target it could drop below 0.
    const bool weighsDistance = score > 20.0f || (score >= 0.0f && king->IsWarTarget(tag.GetIndex()));
    // The first 50 of distance are free, then each unit costs 5: a distance of 70 takes off 100.
    // The result may fall below 0, which the caller reads like -1.
    if (!neighbours && weighsDistance)
        score -= 5.0f * std::max(0.0f, AIFloat(own->GetDistanceToCountry(tag)) - 50.0f);
    return score;
}
