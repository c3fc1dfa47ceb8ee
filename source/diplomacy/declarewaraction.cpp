// The declare-war action.
#include "diplomacy/declarewaraction.h"

#include <algorithm>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"
#include "net/command.h"
#include "persist/keywordids.h"
#include "sound/sound.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// The country of a real tag (not "---", not "XXX"); none otherwise.
CCountry* RealCountry(const CCountryTag& tag) { return tag.IsValid() ? tag.GetCountry() : nullptr; }

constexpr int32_t DiplomatsPool = 4;
constexpr int32_t RefreshMapMode = 256;
// Stability stops three steps below zero: what a charge would take below that is its overflow.
constexpr int64_t StabilityFloorRaw = 3000;

// One reason for a stability loss: steps is a positive count of whole stability steps, printed
// with a minus sign, and key names the text that explains it.
struct SCharge {
    int32_t steps;
    const char* key;
};

// The flag is a pointer to one of CIdea's yes/no methods, so one loop serves the different idea
// checks. Null entries are passed over, and a country without ideas yields false.
bool AnyIdea(const CCountry& country, bool (CIdea::*flag)() const) {
    const auto& ideas = country.GetIdeas();
    return std::any_of(ideas.begin(), ideas.end(), [flag](const CIdea* idea) { return idea && (idea->*flag)(); });
}

// Keeps the sum and its explanation in step: both grow in the same call, so the lines shown add up
// to the cost. Text is appended, not replaced; a charge of 5 adds 5.000 to the cost and a line
// with "-5: " before the localised reason.
void AddLine(const SCharge& charge, CFixedPoint& cost, std::string& text) {
    cost += CFixedPoint(charge.steps);
    text += "\xA7R-" + std::to_string(charge.steps) + ": \xA7W" + LocalizeKey(OSTREL_TEXT_SOURCE, charge.key) + "\n";
}

bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Leaves a sound that is already running alone instead of starting it over. Without a sound system
// it does nothing.
void PlayUnlessPlaying(const char* name) {
    CSound* sound = GetSound();
    if (!sound) return;
    const int id = FindSoundId(name, false);
    if (!sound->IsPlaying(id)) sound->Play(id);
}

}  // namespace

CDeclareWarAction::CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                                     bool forced)
    : CDiplomaticActionKind(actor, recipient, date), m_forced(forced) {}

// Execute and GetNewDescription both use this, so the preview and the bill follow the same rules.
// The cost starts from zero on each call, but text keeps what the caller put in it. Example: a
// truce (5), a relation of 120 (1) and no casus belli (2) make 8.000, if the religions differ, no
// idea helps and no other tie exists.
void CDeclareWarAction::GetStabilityCost(CFixedPoint& cost, std::string& text, bool ignoreMissingCb) const {
    cost = CFixedPoint();
    if (m_forced) return;
    const CCountry* actor = RealCountry(GetActor());
    const CCountry* recipient = RealCountry(GetRecipient());
    if (!actor || !recipient) return;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    // Compares the religion objects themselves, so two different religions of one group do not
    // count as the same.
    const bool sameReligion = &actor->GetReligion() == &recipient->GetReligion();

    if (record.HasTruce()) AddLine({5, "STABHIT_FROM_TRUCE"}, cost, text);
    // The two tiers exclude each other: exactly 150.000 still costs 1 step, anything above it 2,
    // and 100.000 or less nothing.
    if (record.GetValue() > CFixedPoint(150)) AddLine({2, "STABHIT_FROM_GREAT_RELATION"}, cost, text);
    else if (record.GetValue() > CFixedPoint(100)) AddLine({1, "STABHIT_FROM_GOOD_RELATION"}, cost, text);
    if (record.HasMilitaryAccess()) AddLine({5, "STABHIT_FROM_MIL_ACCESS"}, cost, text);

    // True means that no idea excuses the missing casus belli. It turns false when the actor has
    // an idea against religious enemies and the religions differ, or one against government
    // enemies and the two differ in HasRepublicanName; one match is enough.
    bool waiver = true;
    if (!sameReligion && AnyIdea(*actor, &CIdea::IsCbOnReligiousEnemies)) waiver = false;
    if (actor->GetGovernment().HasRepublicanName() != recipient->GetGovernment().HasRepublicanName() &&
        AnyIdea(*actor, &CIdea::IsCbOnGovernmentEnemies))
        waiver = false;
    if (!ignoreMissingCb && waiver && !record.HasCasusBelli()) AddLine({2, "STABHIT_FROM_NO_CB"}, cost, text);

    if (sameReligion && !AnyIdea(*actor, &CIdea::HasNoReligionPenalty))
        AddLine({1, "STABHIT_FROM_SAME_RELIGION_GROUP"}, cost, text);
    if (record.HasRoyalMarriage()) AddLine({1, "STABHIT_FROM_ROYAL_MARRIAGE"}, cost, text);
    if (record.IsOverlordOf()) AddLine({3, "STABHIT_FROM_OUR_VASSAL"}, cost, text);
    if (record.IsVassalOf()) AddLine({3, "STABHIT_FROM_SUBJECT"}, cost, text);
}

int32_t CDeclareWarAction::ChargeStability(CCountry& country, CFixedPoint cost) {
    CFixedPoint stability;
    country.GetStability(stability);
    // Worked out before LowerStability changes the value. Stability -2.000 and a cost of 3.000
    // give (-2000 - 3000 + 3000) / 1000 = -2, two steps below the floor; stability 1.000 and a
    // cost of 2.000 give +2, which the next line turns into 0. The division truncates toward zero,
    // so a shortfall of less than one whole step counts as none.
    int64_t overflow = (int64_t{stability.GetRaw()} - cost.GetRaw() + StabilityFloorRaw) / 1000;
    if (overflow > 0) overflow = 0;
    if (cost.GetRaw() > 900) country.LowerStability(cost);
    // Runs for a cost of zero too, then with a bonus of 0, so a forced declaration also rolls for
    // revolts. The sign is flipped because overflow is zero or negative while the bonus counts
    // upward.
    CRevoltManager::GetInstance().RollProvinceRevolts(country, static_cast<int32_t>(-overflow));
    return static_cast<int32_t>(overflow);
}

// The order matters: what depends on the state before the war (cost, casus belli) is read first,
// then the war enters the game state, then relations, badboy and casus belli change and guarantors
// and warners are called, then the ties between the two end, and the overlord and allies are
// called last. m_calledAllies, filled on the way, tells the later calls who has been asked
// already.
void CDeclareWarAction::Execute() {
    CCountry* actor = RealCountry(GetActor());
    CCountry* recipient = RealCountry(GetRecipient());
    if (!actor || !recipient || actor == recipient || actor->HoldsWarWith(GetRecipient())) {
        LOG(LOG_ERROR) << "War declaration of " << GetActor().GetCode() << " on " << GetRecipient().GetCode()
                       << " refused" << std::endl;
        return;
    }
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag a = actor->GetTag();
    const CCountryTag b = recipient->GetTag();
    const CZAMDate today = state.GetCurrentDate();

    CFixedPoint cost;
    std::string unused;
    // Must come before the relation drops by 100 and the casus belli is used up; after that the
    // same record would give other charges.
    GetStabilityCost(cost, unused, false);
    const int32_t overflow = ChargeStability(*actor, cost);

    // Kept in a local because UseUpCasusBelli clears it from the record further down, while the
    // prestige and badboy rules and the war's name depend on it.
    const bool hasCasusBelli = actor->GetRelation(b).HasCasusBelli();
    const bool actorHuman = !state.IsAIControlled(a);
    const bool bothHumanWithCb = actorHuman && !state.IsAIControlled(b) && hasCasusBelli;
    // Each step that stability could not absorb becomes 1.000 badboy for a human actor: an
    // overflow of -2 gives 2.000. A human with a casus belli against another human is exempt, here
    // and from the basic badboy below.
    if (actorHuman && !bothHumanWithCb) actor->ChangeBadboy(CFixedPoint::FromRaw(-overflow * 1000));

    auto war = std::make_shared<CWar>();
    war->AddAttacker(a, true, false);
    war->AddDefender(b, true, false);
    war->SetLastEventDate(today);
    war->GenerateName(false, false, hasCasusBelli);
    // The sides, date and name are set before this line, since std::move leaves the local pointer
    // empty.
    state.AddWar(std::move(war));

    actor->ChangeRelationValue(b, CFixedPoint(-100));
    m_calledAllies.clear();

    // Basic badboy: 1.000 with a casus belli; without one, 2.000 for a human and 2000 * 1000 /
    // 3000 = 666 raw, or 0.666, for an AI. It falls to 0 between two humans when there is a casus
    // belli, and is not charged at all when the recipient's religion answers yes to HasAnnex.
    CFixedPoint badboy(1);
    if (hasCasusBelli) {
        actor->ChangePrestige(CFixedPoint::FromRaw(10));
    } else {
        badboy = state.IsAIControlled(a) ? CFixedPoint::FromRaw(2000 * 1000 / 3000) : CFixedPoint(2);
    }
    if (bothHumanWithCb) badboy = CFixedPoint();
    if (!recipient->GetReligion().HasAnnex()) actor->ChangeBadboy(badboy);

    UseUpCasusBelli(*actor, b);
    if (recipient->GetRelation(a).IsOverlordOf()) recipient->AddCasusBelli(a);
    if (recipient->GetReligion().HasDefender())
        if (CCountry* defender = RealCountry(recipient->GetReligion().GetDefender())) defender->AddCasusBelli(a);

    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        CCountry* other = database.GetCountry(index);
        if (!other || other == actor) continue;
        const CCountryTag c = other->GetTag();
        const CDiplomacyStatus& recipientRecord = recipient->GetRelation(c);
        // The two losses add up: a country that is both wed to the recipient and bound to it by a
        // dependency costs the actor 125 in relations.
        if (recipientRecord.HasRoyalMarriage()) actor->ChangeRelationValue(c, CFixedPoint(-25));
        if (recipientRecord.HasDependency()) actor->ChangeRelationValue(c, CFixedPoint(-100));
        // Placed after the relation losses, so a vassal's relation with the actor suffers as well,
        // but it gains no casus belli here and is not called as guarantor or warner.
        if (other->IsVassal()) continue;
        const bool guarantor = recipient->GetRelation(c).IsGuaranteedBy();
        const bool warner = other->GetRelation(a).HasWarned();
        // A country can be guarantor and warner at once; m_calledAllies then keeps it to one call
        // to arms. A country at war with the recipient still gets the casus belli, but no call to
        // join its side.
        for (bool calls : {guarantor, warner}) {
            if (!calls) continue;
            other->AddCasusBelli(a);
            if (!Contains(m_calledAllies, c) && !other->HoldsWarWith(b)) {
                SendCallToArms(b, c, a);
                m_calledAllies.push_back(c);
            }
        }
    }

    if (const CDependency* dependency = actor->GetRelation(b).GetDependency())
        state.GetDiplomacy().RemoveRelation(*dependency);
    // Subsidies either way end too: no side pays its enemy through a war in which it cannot send the
    // cancel.
    if (const CSubsidies* subsidies = actor->GetRelation(b).GetSubsidies()) state.GetDiplomacy().RemoveRelation(*subsidies);
    actor->RemoveLoansFromLender(b);
    recipient->RemoveLoansFromLender(a);
    // Each country keeps its own record about the other, so access has to be withdrawn in both.
    actor->GetRelation(b).SetMilitaryAccess(false);
    recipient->GetRelation(a).SetMilitaryAccess(false);
    actor->OnWarStatusChanged();
    recipient->OnWarStatusChanged();
    PostMessage();

    // An overlord already called in the loop above as guarantor or warner is not asked a second
    // time.
    if (recipient->IsVassal() && !Contains(m_calledAllies, recipient->GetOverlord()) &&
        RealCountry(recipient->GetOverlord()))
        SendCallToArms(b, recipient->GetOverlord(), a);
    CallAllies(a, b);
    CallAllies(b, a);
    if (state.IsGameStarted() && state.GetIdler()) state.GetIdler()->RequestRefresh(RefreshMapMode, 0);
}

// Execute runs this once for each side. The already-called check applies only when the caller is
// the recipient, because m_calledAllies holds countries called to the recipient's side; one of
// them can still be asked by the actor if it is allied to the actor too.
void CDeclareWarAction::CallAllies(const CCountryTag& caller, const CCountryTag& enemy) {
    const CCountry* callingCountry = RealCountry(caller);
    if (!callingCountry) return;
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* other = database.GetCountry(index);
        if (!other) continue;
        const CCountryTag c = other->GetTag();
        if (caller == GetRecipient() && Contains(m_calledAllies, c)) continue;
        if (callingCountry->GetRelation(c).IsAllied() && !other->HoldsWarWith(enemy))
            SendCallToArms(caller, c, enemy);
    }
}

void SendCallToArms(const CCountryTag& caller, const CCountryTag& called, const CCountryTag& enemy) {
    CCallAllyAction call(caller, called, enemy, GetCurrentGameState().GetCurrentDate());
    call.MakeCommand()->Execute();
}

void UseUpCasusBelli(CCountry& holder, const CCountryTag& target) {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    // Collected first and removed afterwards, because removing inside the loop would change the
    // container being walked. Only relations running from holder to target match, so a casus belli
    // the target has against the holder stays.
    std::vector<const CRelation*> used;
    // The pair first: of the many relations (an open market for every two countries of one faith) few
    // join the two, and only those are asked their kind.
    for (const auto& relation : diplomacy.GetRelations()) {
        if (relation->GetFirst() == holder.GetTag() && relation->GetSecond() == target &&
            dynamic_cast<const CCasusBelli*>(relation.get()))
            used.push_back(relation.get());
    }
    for (const CRelation* relation : used) diplomacy.RemoveRelation(*relation);
    holder.GetRelation(target).ClearCasusBelli();
}

// Needs both countries to exist, which Execute has checked, since their names are read without a
// null test. The player's role picks the message: actor and recipient get a sound and the other
// side's capital as location, a third country gets no sound. Nothing is posted when there is no
// player country, or when a third country has not discovered the actor's capital.
void CDeclareWarAction::PostMessage() const {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountry* actor = RealCountry(GetActor());
    const CCountry* recipient = RealCountry(GetRecipient());
    const CCountryTag& player = state.GetPlayerTag();
    CTextParameterList parameters;
    if (const CCountry* local = RealCountry(player)) parameters = local->GetMessageValues();
    parameters.push_back({"AGRESSOR", actor->GetName()});
    parameters.push_back({"DEFENDER", recipient->GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    // Picks one of four texts by the actor's index, so a country draws the same one each time:
    // index 6 gives 6 % 4 + 1 = 3, hence "MESS_BADWORDS3".
    parameters.push_back(
        {"BADWORD", LocalizeKey(OSTREL_TEXT_SOURCE, "MESS_BADWORDS" + std::to_string(GetActor().GetIndex() % 4 + 1))});
    const char* type = nullptr;
    const char* sound = nullptr;
    int32_t location = 0;
    const bool known = player.GetIndex() != 0;
    if (known && player == GetActor()) {
        type = "WEDECLWAR";
        sound = "declarewar";
        location = recipient->GetCapitalId();
    } else if (known && player == GetRecipient()) {
        type = "DECLWAR";
        sound = "declarewar_onus";
        location = actor->GetCapitalId();
    } else if (known) {
        const CProvince* capital = actor->GetCapitalProvince();
        if (capital && capital->IsDiscoveredBy(player)) type = "DECLWAROTHER";
        location = actor->GetCapitalId();
    }
    if (!type) return;
    if (sound) PlayUnlessPlaying(sound);
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), GetActor(), location,
                                 GetRecipient()),
                        messages, &CMessageHandler::GoToProvince);
}

// A narrower test than CanSend: diplomats, stability, regency and subject status are not looked
// at, so changes in those do not make a declaration invalid.
bool CDeclareWarAction::IsStillValid() const {
    const CCountry* actor = RealCountry(GetActor());
    if (!actor) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    return !record.IsAtWar() && !record.IsAllied();
}

bool CDeclareWarAction::CanSend() const {
    const CCountry* actor = RealCountry(GetActor());
    if (!actor || !CDiplomaticAction::CanSend()) return false;
    if (actor->IsDiplomatEnroute(GetRecipient().GetIndex())) return false;
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    if (record.IsAtWar() || record.IsAllied() || record.LeadsUnionOver() || record.IsInUnionUnder()) return false;
    CFixedPoint stability;
    actor->GetStability(stability);
    if (stability < CFixedPoint(-2)) return false;
    if (GetRecipient().IsRebels()) return false;
    if (actor->GetMonarch().IsRegent()) return false;
    if (actor->IsUnionJunior()) return false;
    return !actor->IsSubject() || actor->GetOverlord() == GetRecipient();
}

// The order of the chain decides which reason is shown when several apply: an actor with no
// diplomat and under a regent gets "NODIPLOMATS". A diplomat already on its way is answered before
// the chain, because that text needs a date filled in.
std::string CDeclareWarAction::GetDescription() const {
    const CCountry* actor = RealCountry(GetActor());
    if (!actor) return Localise("WARDESC");
    const CDiplomacyStatus& record = actor->GetRelation(GetRecipient());
    if (actor->IsDiplomatEnroute(GetRecipient().GetIndex())) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
        text.AddStringParameter("DATE", record.GetLastSendDiplomatDate().GetLocalizedText());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    CFixedPoint diplomats;
    actor->GetPoolValue(diplomats, DiplomatsPool);
    CFixedPoint stability;
    actor->GetStability(stability);
    const char* key = "WARDESC";
    if (diplomats < CFixedPoint(1)) key = "NODIPLOMATS";
    else if (actor->GetMonarch().IsRegent()) key = "NO_WAR_WHEN_REGENCY";
    else if (record.IsAllied()) key = "NO_WAR_ALLIED";
    else if (record.LeadsUnionOver() || record.IsInUnionUnder()) key = "NO_WAR_UNION";
    else if (stability < CFixedPoint(-2)) key = "NO_WAR_CHAOS";
    else if (GetRecipient().IsRebels()) key = "NO_REBELS";
    else if (actor->IsSubject() && !(actor->GetOverlord() == GetRecipient())) key = "NO_WAR_ON_OTHERS_AS_VASSAL";
    return Localise(key);
}

// The request text is handed to GetStabilityCost, which appends its lines to it; the cost value
// itself is dropped. Without a real recipient the name comes from the tag and no cost lines
// follow, since GetStabilityCost returns early.
std::string CDeclareWarAction::GetNewDescription() const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "DECWARREQDESC");
    const CCountry* recipient = RealCountry(GetRecipient());
    text.AddStringParameter("COUNTRY", recipient ? recipient->GetName() : GetRecipient().GetName());
    std::string description = text.Format(CSettings::GetInstance().GetTextParameters()) + "\n";
    CFixedPoint cost;
    GetStabilityCost(cost, description, false);
    return description;
}

int32_t CDeclareWarAction::GetType() const { return KEYWORD_DECLAREWAR; }

// The copy constructor takes over every field, so the two that belong to this one declaration are
// reset by hand. A new field of that sort needs the same, or copies would carry it along.
std::unique_ptr<CDiplomaticAction> CDeclareWarAction::Clone() const {
    auto copy = std::make_unique<CDeclareWarAction>(*this);
    copy->m_forced = false;
    copy->m_calledAllies.clear();
    return copy;
}
