// CCallAllyAction.
#include "diplomacy/callallyaction.h"

#include <algorithm>

#include "ai/aiking.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/settings.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamecommand.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "net/command.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// The country of a real tag (not "---", not "XXX"); none otherwise.
CCountry* RealCountry(const CCountryTag& tag) { return tag.IsValid() ? tag.GetCountry() : nullptr; }

constexpr int32_t DiplomatsPool = 4;

// Drops the fraction toward zero: 1.999 gives 1 and -1.999 gives -1.
int32_t Whole(CFixedPoint value) { return value.GetRaw() / 1000; }

CFixedPoint BadboyOf(const CCountry& country) {
    CFixedPoint badboy;
    country.GetBadboy(badboy);
    return badboy;
}

// A tag without a real country counts as zero power, so whole war sides can be summed without
// checking each member.
CFixedPoint PowerOf(const CCountryTag& tag) {
    CFixedPoint power;
    if (const CCountry* country = RealCountry(tag)) country->GetMilitaryPower(power);
    return power;
}

// A threat list counts only while the computer runs the country. For a human-run country the
// answer is false even if an AI object exists.
bool SeesThreat(const CCountry& country, const CCountryTag& threat) {
    const CCountryAI* ai = country.GetAI();
    return GetCurrentGameState().IsAIControlled(country.GetTag()) && ai && ai->GetKing().IsThreat(threat);
}

std::string JoinNames(const std::vector<CCountryTag>& side) {
    std::string names;
    for (const CCountryTag& tag : side) {
        if (!names.empty()) names += ", ";
        names += tag.GetName();
    }
    return names;
}

// The outcome message by the local player's role: the caller, the called country, or a witness that
// has discovered the caller's capital.
void PostOutcome(const char* type, CTextParameterList parameters, const CCountry& caller, const CCountry& called) {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // Index 0 means there is no local player country, so there is nobody to tell.
    if (player.GetIndex() == 0) return;
    std::string key;
    // The message jumps to the other party's capital for the caller, and to the caller's capital
    // for everyone else. The key is the plain type for the caller, with "WE" in front for the
    // called country and "OTHER" for a witness, for example "WEMILALLHONOUR".
    int32_t location = caller.GetCapitalId();
    if (player == caller.GetTag()) {
        key = type;
        location = called.GetCapitalId();
    } else if (player == called.GetTag()) {
        key = std::string("WE") + type;
    } else {
        const CProvince* capital = caller.GetCapitalProvince();
        if (!capital || !capital->IsDiscoveredBy(player)) return;
        key = std::string("OTHER") + type;
    }
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(key), std::move(parameters), caller.GetTag(), location,
                                 called.GetTag()),
                        messages, &CMessageHandler::GoToProvince);
}

}  // namespace

// Only the enemy's tag is kept, never the war itself; FindWar looks the war up again each time it
// is needed.
CCallAllyAction::CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus,
                                 const CZAMDate& date)
    : CDiplomaticActionKind(actor, recipient, date), m_versus(versus) {}

void CCallAllyAction::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteString(KEYWORD_VERSUS, m_versus.GetCode());
}

// Only the enemy's key is handled here. Everything else goes to the base class, matching
// WriteContents, which writes the base fields first.
void CCallAllyAction::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VERSUS: ReadCountryTag(reader, m_versus); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

int32_t CCallAllyAction::GetType() const { return KEYWORD_CALLACTION; }

std::unique_ptr<CDiplomaticAction> CCallAllyAction::Clone() const { return std::make_unique<CCallAllyAction>(*this); }

// Once an answer is set, including the automatic one for union partners in NotifyRecipient, no
// further answer is asked for.
bool CCallAllyAction::NeedsAnswer() const { return GetAnswer() == 0; }

std::string CCallAllyAction::GetMessageKey() const { return "CALL"; }

// Goes through the caller's current relation with the enemy, so the result is null when either
// country is gone or the two hold no war. Callers must test it each time.
CWar* CCallAllyAction::FindWar() const {
    const CCountry* actor = RealCountry(GetActor());
    return actor && RealCountry(m_versus) ? actor->GetRelation(m_versus).GetWar() : nullptr;
}

bool CCallAllyAction::IsStillValid() const {
    const CCountry* enemy = RealCountry(m_versus);
    // The recipient may already be fighting this enemy in a separate war, which the participant
    // test below would not notice.
    if (!enemy || !RealCountry(GetRecipient()) || enemy->HoldsWarWith(GetRecipient())) return false;
    const CWar* war = FindWar();
    return war && !war->IsParticipant(GetRecipient());
}

void CCallAllyAction::NotifyRecipient(CZAMIdler* idler) {
    if (GetAnswer() != 0 || !GetValue()) return;
    const CCountry* actor = RealCountry(GetActor());
    const CCountry* recipient = RealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // Union partners are never asked, whichever of the two leads the union: the call is accepted
    // on the recipient's behalf.
    if (actor->GetRelation(GetRecipient()).LeadsUnionOver() || recipient->GetRelation(GetActor()).LeadsUnionOver()) {
        // The answer is set before MakeCommand is called on this action, so the posted call is
        // already an accepted one. Without a session nothing is posted.
        SetAnswer(2);
        if (idler && idler->GetSession()) idler->GetSession()->PostCommand(MakeCommand());
        return;
    }
    // The proposal opens only if there is still a war to join and the recipient is not in it yet.
    const CWar* war = FindWar();
    if (war && !war->IsParticipant(GetRecipient())) OpenProposal(idler, 9, false);
}

std::string CCallAllyAction::GetDescription() const {
    const CCountry* actor = RealCountry(GetActor());
    if (!actor) return Localise("CALLDESC");
    // A diplomat already under way is reported before a shortage of diplomats, together with the
    // date he was last sent.
    if (actor->IsDiplomatEnroute(GetRecipient().GetIndex())) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
        text.AddStringParameter("DATE", actor->GetRelation(GetRecipient()).GetLastSendDiplomatDate().GetLocalizedText());
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    CFixedPoint diplomats;
    actor->GetPoolValue(diplomats, DiplomatsPool);
    // A fraction of a diplomat is not enough: 0.999 in the pool still shows "NODIPLOMATS".
    return Localise(diplomats < CFixedPoint(1) ? "NODIPLOMATS" : "CALLDESC");
}

std::string CCallAllyAction::GetNewDescription() const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CALLNEWDESC");
    const CCountry* recipient = RealCountry(GetRecipient());
    text.AddStringParameter("COUNTRY", recipient ? recipient->GetName() : GetRecipient().GetName());
    std::string description = text.Format(CSettings::GetInstance().GetTextParameters());
    const CWar* war = FindWar();
    // Joining an attacker is priced like a declaration of war by the recipient. This declaration
    // is built only to obtain the explanatory lines and is never executed; a defender's call adds
    // nothing, just as Accept charges nothing for it.
    if (war && war->IsAttacker(GetActor())) {
        const CDeclareWarAction declaration(GetRecipient(), m_versus, GetCurrentGameState().GetCurrentDate(), false);
        CFixedPoint cost;
        std::string lines;
        declaration.GetStabilityCost(cost, lines, true);
        if (!lines.empty()) description += "\n" + lines;
    }
    return description;
}

// Turns the power ratio into points: equal sides give 0, twice the enemy's power gives 2 x 25 - 25
// = 25, and half of it gives -12.5, cut to -12. The term cannot fall below -25 but has no upper
// limit.
int32_t CCallAllyAction::GetStrengthTerm(CFixedPoint own, CFixedPoint enemy) {
    // Both powers are raised to at least 1, which keeps the division away from zero and makes two
    // powerless sides count as equal.
    own = std::max(own, CFixedPoint(1));
    enemy = std::max(enemy, CFixedPoint(1));
    CFixedPoint ratio = own / enemy;
    ratio *= CFixedPoint(25);
    return Whole(ratio - CFixedPoint(25));
}

// Missing countries or a missing war give 0, and certain obligations give 100 at once. Otherwise
// points are summed without clamping, so the result can be negative or above 100.
int32_t CCallAllyAction::GetAcceptanceChance() const {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountry* caller = RealCountry(GetActor());
    const CCountry* called = RealCountry(GetRecipient());
    const CCountry* enemy = RealCountry(m_versus);
    if (!caller || !called || !enemy) return 0;
    const CWar* war = enemy->GetRelation(GetActor()).GetWar();
    if (!war) return 0;
    // A human-run enemy with any badboy above zero makes the call certain, before ties or strength
    // are looked at.
    if (!state.IsAIControlled(m_versus) && BadboyOf(*enemy) > CFixedPoint()) return 100;
    const CDiplomacyStatus& calledRecord = called->GetRelation(GetActor());
    if (calledRecord.IsGuaranteedBy()) return 100;
    const CDiplomacyStatus& callerRecord = caller->GetRelation(GetRecipient());
    // A vassal or union tie binds in both directions: overlord and subject each answer the other's
    // call.
    if (callerRecord.IsOverlordOf() || callerRecord.IsVassalOf() || callerRecord.LeadsUnionOver() ||
        callerRecord.IsInUnionUnder())
        return 100;

    // Each figure is truncated before subtracting, so badboy of 12.9 against 3.2 gives 12 - 3 = 9.
    int32_t chance = Whole(BadboyOf(*enemy)) - Whole(BadboyOf(*caller));
    // Compares how the called country stands with the caller and with the enemy: 150 against -50
    // gives 200 / 8 = 25 points.
    chance += (Whole(calledRecord.GetValue()) - Whole(called->GetRelation(m_versus).GetValue())) / 8;
    // An alliance earns one point for every full 24 months, so ten years give 120 / 24 = 5 and the
    // first two years give nothing until they are complete.
    if (const CAlliance* alliance = calledRecord.GetAlliance())
        chance += (state.GetCurrentDate().GetMonthIndex() - alliance->GetStartDate().GetMonthIndex()) / 24;
    const bool callerAttacks = war->IsAttacker(GetActor());
    // A defensive call is worth 40 more, except when the enemy is a human over the badboy limit.
    if (!callerAttacks && !IsHumanOverBadboyLimit(*enemy)) chance += 40;
    // The called country's own fear of the enemy weighs five times as much as the caller's.
    if (SeesThreat(*called, m_versus)) chance += 100;
    if (SeesThreat(*caller, m_versus)) chance += 20;
    if (state.GetRevolutionTarget().GetIndex() != 0 && state.GetRevolutionTarget() == m_versus) chance += 33;

    // The called country is not in the war yet, so its own power is counted here and the war's
    // members are added below.
    CFixedPoint own = PowerOf(GetRecipient());
    CFixedPoint opposed;
    // The conditional picks which total receives the side, so the caller's side always lands in
    // "own". A called power of 10 joining a caller of 20 against 15 gives 30 / 15 = 2, or 25
    // points.
    for (const CCountryTag& tag : war->GetAttackers()) (callerAttacks ? own : opposed) += PowerOf(tag);
    for (const CCountryTag& tag : war->GetDefenders()) (callerAttacks ? opposed : own) += PowerOf(tag);
    return chance + GetStrengthTerm(own, opposed);
}

void CCallAllyAction::Execute() {
    const CCountry* caller = RealCountry(GetActor());
    const CCountry* called = RealCountry(GetRecipient());
    const CCountry* enemy = RealCountry(m_versus);
    // An unanswered call does nothing. Accept and Decline dereference all three countries without
    // testing them again, so they may be entered only after this check.
    if (!caller || !called || !enemy || GetAnswer() == 0) return;
    CTextParameterList parameters;
    if (const CCountry* local = RealCountry(GetCurrentGameState().GetPlayerTag())) parameters = local->GetMessageValues();
    parameters.push_back({"ACTOR", GetActor().GetName()});
    parameters.push_back({"RECIPIENT", GetRecipient().GetName()});
    parameters.push_back({"MESSENGER", Localise("MESSAGE_HEAD_CHAN")});
    parameters.push_back({"VERSUS", m_versus.GetName()});
    if (GetAnswer() == 2) Accept(parameters);
    else if (GetAnswer() == 1) Decline(parameters);
}

void CCallAllyAction::Accept(CTextParameterList& parameters) {
    CCurrentGameState& state = GetCurrentGameState();
    CCountry& caller = *RealCountry(GetActor());
    CCountry& called = *RealCountry(GetRecipient());
    CCountry& enemy = *RealCountry(m_versus);
    CWar* war = FindWar();
    // The war may have ended, or the recipient may have joined it, before the answer is carried
    // out. Leaving here comes before any prestige, relation or alliance is touched.
    if (!war || war->IsParticipant(GetRecipient())) return;
    const CCountryTag a = GetActor();
    const CCountryTag b = GetRecipient();
    const CCountryTag v = m_versus;

    caller.ChangePrestige(CFixedPoint::FromRaw(20));
    called.ChangePrestige(CFixedPoint::FromRaw(50));
    // The called country cannot stay allied to the country it is about to fight, so that alliance
    // is dissolved before it joins.
    if (const CAlliance* alliance = called.GetRelation(v).GetAlliance()) state.GetDiplomacy().RemoveRelation(*alliance);
    if (called.GetRelation(a).IsGuaranteedBy()) {
        caller.ChangePrestige(CFixedPoint::FromRaw(100));
        const CEmpire& empire = state.GetEmpire();
        const CProvince* capital = called.GetCapitalProvince();
        if (empire.GetEmperor().GetIndex() != 0 && empire.GetEmperor() == a && capital && capital->IsInEmpire()) {
            for (const CCountryTag& elector : empire.GetElectors())
                if (CCountry* country = RealCountry(elector)) country->ChangeRelationValue(b, CFixedPoint(100));
        }
    }

    CFixedPoint callerPower;
    CFixedPoint calledPower;
    caller.GetMilitaryPower(callerPower);
    called.GetMilitaryPower(calledPower);
    // The called country takes the lead only if it has both more military power and more
    // provinces. With power 60 against 40 but 9 provinces against 12, the caller keeps it.
    bool lead = callerPower < calledPower && caller.GetOwnedProvinces().size() < called.GetOwnedProvinces().size();
    if (caller.IsSubject()) lead = false;
    // Comes last on purpose of order: a caller that is a subject has just ruled out a new leader,
    // yet its own overlord must still take over the war.
    if (caller.GetOverlord() == b && b.GetIndex() != 0) lead = true;

    // Military access ends in both directions before the two become enemies.
    called.GetRelation(v).SetMilitaryAccess(false);
    enemy.GetRelation(b).SetMilitaryAccess(false);
    const bool attacking = war->IsAttacker(a);
    if (attacking) war->AddAttacker(b, true, lead);
    else war->AddDefender(b, true, lead);
    // Loans between the two new enemies are removed both ways, whichever of them was the lender.
    enemy.RemoveLoansFromLender(b);
    called.RemoveLoansFromLender(v);

    // Joining an attack costs the called country stability as its own declaration would. The casus
    // belli is added before the cost is worked out and used up only after the charge; changing
    // that order would change what the cost is based on.
    if (attacking) {
        called.AddCasusBelli(v);
        const CDeclareWarAction declaration(b, v, state.GetCurrentDate(), false);
        CFixedPoint cost;
        std::string lines;
        declaration.GetStabilityCost(cost, lines, false);
        CDeclareWarAction::ChargeStability(called, cost);
        UseUpCasusBelli(called, v);
    }
    enemy.ChangeRelationValue(b, CFixedPoint(-100));
    // All three are told only after the war's member lists, access and loans are in their new
    // state.
    caller.OnWarStatusChanged();
    called.OnWarStatusChanged();
    enemy.OnWarStatusChanged();

    // Names the side facing the caller. The called country has joined the caller's side by now, so
    // it is not in the list.
    parameters.push_back({"TARGETLIST", JoinNames(attacking ? war->GetDefenders() : war->GetAttackers())});
    PostOutcome("MILALLHONOUR", std::move(parameters), caller, called);
}

// The refusal costs the called country relations and 0.250 prestige and hands the caller a casus
// belli, whether or not the two were allied.
void CCallAllyAction::Decline(CTextParameterList& parameters) {
    CCurrentGameState& state = GetCurrentGameState();
    CCountry& caller = *RealCountry(GetActor());
    CCountry& called = *RealCountry(GetRecipient());
    CCountry& enemy = *RealCountry(m_versus);
    const CCountryTag a = GetActor();
    const CCountryTag b = GetRecipient();

    called.ChangeRelationValue(a, CFixedPoint(-50));
    enemy.ChangeRelationValue(a, CFixedPoint(10));
    caller.AddCasusBelli(b);
    if (called.GetRelation(a).IsGuaranteedBy()) caller.ChangePrestige(CFixedPoint::FromRaw(-250));
    bool broken = false;
    // The flag remembers that an alliance existed, because after its removal the relation can no
    // longer show it.
    if (const CAlliance* alliance = caller.GetRelation(b).GetAlliance()) {
        state.GetDiplomacy().RemoveRelation(*alliance);
        broken = true;
    }
    called.ChangePrestige(CFixedPoint::FromRaw(-250));
    const CWar* war = FindWar();
    // The penalties above stand even if the war is already over; only the list of enemies is then
    // left out.
    if (war) {
        const bool attacking = war->IsAttacker(a);
        parameters.push_back({"TARGETLIST", JoinNames(attacking ? war->GetDefenders() : war->GetAttackers())});
    }
    // Only a broken alliance is announced; a refusal by a country that was not allied passes
    // without a message.
    if (broken) PostOutcome("MILALLDISHONOUR", std::move(parameters), caller, called);
}
