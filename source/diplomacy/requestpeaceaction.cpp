// CRequestPeaceAction: validity, texts, the acceptance chance and the conclusion of a peace.
#include "diplomacy/requestpeaceaction.h"

#include <algorithm>

#include "ai/aiforeignminister.h"
#include "ai/airandom.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

namespace {

// Carries a peace proposal from its first check to the treaty. IsStillValid decides whether the
// two sides may settle at all, GetAcceptanceChance gathers the facts that ComputeChance turns into
// a number, and NotifyRecipient either answers at once or opens the dialog. Execute then runs
// Accept on answer 2 and Reject on answer 1. The offer needs its participants set before its
// value, takers or givers are read. Accept depends on its order: it notes sides and leaders first,
// applies the terms, then takes countries out of the war, and annexes after that.
constexpr int32_t DiplomatsPool = 4;
constexpr int32_t IncomeSpoilsOfWar = 10;
constexpr int32_t ExpensePeace = 22;
constexpr int32_t RejectionRevoltBonus = 5;

// Whether this machine runs the computer players: its session holds the game's authority.
bool RunsComputerPlayers() {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Every link from game state to session may be absent; a gap anywhere counts as not running
    // the computer players.
    const CSession* session = state && state->GetIdler() ? state->GetIdler()->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

void PlayOnce(const char* name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, false);
    // A sound that is still playing is left to finish instead of being started again.
    if (sound && !sound->IsPlaying(id)) sound->Play(id);
}

bool IsLeader(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    // The leader is the first tag of its side; the empty test comes first because front() on an
    // empty vector is undefined.
    return !side.empty() && side.front() == tag;
}

bool LeadsASide(const CWar& war, const CCountryTag& tag) {
    return IsLeader(war.GetAttackers(), tag) || IsLeader(war.GetDefenders(), tag);
}

// Whether the recipient's overlord fights the actor in the same war.
bool OverlordInSameWar(const CCountry& actor, const CCountry& recipient, const CWar* war) {
    const CCountryTag& overlord = recipient.GetOverlord();
    // The wars are compared as objects, by pointer. If the actor has no war with the overlord, a
    // null war would match as well, so callers must rule out a null war themselves.
    return overlord.IsValid() && actor.GetRelation(overlord).GetWar() == war;
}

void LeaveWar(CWar& war, const CCountryTag& tag) {
    // A tag that is not among the attackers is taken to be a defender, so call this for a member
    // of the war.
    if (war.IsAttacker(tag)) war.RemoveAttacker(tag, true);
    else war.RemoveDefender(tag, true);
}

}  // namespace

CRequestPeaceAction::CRequestPeaceAction(const CCountryTag& actor, const CCountryTag& recipient, const CPeaceOffer& offer,
                                         const CZAMDate& date)
    : CDiplomaticAction(actor, recipient, date, true), m_offer(offer) {}

void CRequestPeaceAction::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteObject(KEYWORD_TERMS, m_offer);
}

void CRequestPeaceAction::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_TERMS) {
        CDiplomaticAction::HandleToken(reader, kind);
        return;
    }
    // A value that is not a block is skipped whole, which leaves the offer as it was and the
    // reader at the next key.
    if (ExpectBlockValue(reader)) reader.ReadBlock(m_offer);
    else reader.SkipValue();
}

int32_t CRequestPeaceAction::GetType() const { return KEYWORD_REQUESTPEACE; }

std::unique_ptr<CDiplomaticAction> CRequestPeaceAction::Clone() const {
    auto copy = std::make_unique<CRequestPeaceAction>(*this);
    // This runs on the copy because the original is const here. Reject later asks the offer
    // IsBetter to decide whether refusing has a price.
    copy->m_offer.UpdateBetter(GetActor(), GetRecipient());
    return copy;
}

CWar* CRequestPeaceAction::GetWar() const {
    const CCountry* actor = GetActor().GetCountry();
    // The war is looked up from the actor's side; the result is null when the actor has no country
    // or is not at war with the recipient.
    return actor ? actor->GetRelation(GetRecipient()).GetWar() : nullptr;
}

bool CRequestPeaceAction::IsStillValid() const {
    const CCountry* actor = GetActor().GetCountry();
    const CCountry* recipient = GetRecipient().GetCountry();
    const CWar* war = GetWar();
    if (!actor || !recipient || !war || !war->HasBothSides()) return false;
    // One leader is enough: a leader may settle with a minor enemy and a minor with the enemy
    // leader, but two minor members cannot make a separate peace.
    if (!LeadsASide(*war, GetActor()) && !LeadsASide(*war, GetRecipient())) return false;
    // A subject cannot be settled with while its overlord fights the actor in the same war. The
    // test looks at the recipient's overlord, not at the actor's.
    if (OverlordInSameWar(*actor, *recipient, war)) return false;
    if (war->IsMultiPartySuccessionWar()) {
        // In a succession war of several parties the claimant can be neither side of the peace.
        const CCountryTag& claimant = war->GetSuccessionClaimant();
        if (claimant == GetActor() || claimant == GetRecipient()) return false;
    }
    return true;
}

bool CRequestPeaceAction::CanSend() const {
    const CCountry* actor = GetActor().GetCountry();
    // The order protects the pointer: IsStillValid is false without an actor, so the last test is
    // not reached with a null one.
    return CDiplomaticAction::CanSend() && IsStillValid() && !actor->IsDiplomatEnroute(GetRecipient().GetIndex());
}

std::string CRequestPeaceAction::GetDescription() const {
    const CCountry* actor = GetActor().GetCountry();
    const CCountry* recipient = GetRecipient().GetCountry();
    if (!actor || !recipient) return Localise("DECWARDESC");
    // The first obstacle found gives the text: diplomat under way, empty pool, then the war rules
    // in the order of IsStillValid. A new rule there needs its reason here, or the player sees the
    // plain description for a peace that cannot be sent.
    if (actor->IsDiplomatEnroute(GetRecipient().GetIndex())) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "ENROUTE");
        const CZAMDate arrival = actor->GetDiplomatReturnDate(GetRecipient().GetIndex());
        text.AddStringParameter("DATE", arrival.Format("d w mw w y", CSettings::GetInstance().GetTextParameters()));
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
    CFixedPoint diplomats;
    actor->GetPoolValue(diplomats, DiplomatsPool);
    if (diplomats < CFixedPoint(1)) return Localise("NODIPLOMATS");
    const CWar* war = GetWar();
    if (war && war->HasBothSides() && !LeadsASide(*war, GetActor()) && !LeadsASide(*war, GetRecipient()))
        return Localise("NO_SEPARATE_PEACE");
    // The test for a war matters: without one, the helper can compare null with null and answer
    // true.
    if (OverlordInSameWar(*actor, *recipient, war) && war) return Localise("LESSER_CANT_PEACE");
    if (war && war->IsMultiPartySuccessionWar() &&
        (war->GetSuccessionClaimant() == GetRecipient() || war->GetSuccessionClaimant() == GetActor()))
        return Localise("NO_SUCC_SEPARATE");
    return Localise("DECWARDESC");
}

int32_t CRequestPeaceAction::GetAcceptanceChance() const {
    const CCountry* actor = GetActor().GetCountry();
    CCountry* recipient = GetRecipient().GetCountry();
    const CWar* war = GetWar();
    if (!actor || !recipient || actor->GetOwnedProvinces().empty() || !war) return 0;
    // The method is const, so the participants are set on a copy; the value read below depends on
    // them.
    CPeaceOffer offer = m_offer;
    offer.SetParticipants(GetActor(), GetRecipient());
    if (OverlordInSameWar(*actor, *recipient, war)) return 0;
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& revolutionTarget = state.GetRevolutionTarget();
    const bool targetIsValid = revolutionTarget.GetIndex() != 0;
    // A revolution target refuses demands and white peace outright. This and the next two refusals
    // come before the computer player's limit, so that limit cannot override them.
    if (targetIsValid && revolutionTarget == GetRecipient() && (offer.IsDemand() || offer.IsWhitePeace())) return 0;
    const int32_t value = offer.GetValue();
    if (offer.IsDemand() && value > 100) return 0;
    if (targetIsValid && revolutionTarget == GetActor()) {
        // When the revolution target is the one asking, it must control the recipient's capital to
        // be heard.
        const CProvince* capital = recipient->GetCapitalProvince();
        if (!capital || capital->GetController() != GetActor()) return 0;
    }

    SPeaceChanceFacts facts;
    facts.value = value;
    facts.demand = offer.IsDemand();
    // An annexation worth 0 is still a real offer and must not be scored as a white peace.
    facts.valueFree = value == 0 && !offer.IsAnnex();
    // The recipient comes first in the call. ComputeChance lets a higher score lower the chance of
    // both demands and offers, so swapping the tags would turn the result round.
    facts.warScore = war->GetWarScore(GetRecipient(), GetActor());
    facts.resistance = recipient->GetWarResistance();
    const int32_t today = state.GetCurrentDate().GetMonthIndex();
    facts.quietMonths = today - war->GetLastEventDate().GetMonthIndex();
    facts.age = today - war->GetStartDate().GetMonthIndex();
    facts.neighbours = recipient->IsNeighbour(GetActor().GetIndex());
    const std::vector<int32_t>& controlled = recipient->GetControlledProvinces();
    facts.occupying = std::any_of(controlled.begin(), controlled.end(), [&](int32_t id) {
        const CProvince* province = state.GetProvince(id);
        return province && province->GetOwner() == GetActor();
    });
    facts.exhaustion = recipient->GetWarExhaustion();
    // Each province counts with the mean of what the two parties think it worth: raw values 3000
    // and 5000 add 4000. The sum is 64 bits wide, so large countries do not overflow it.
    for (int32_t id : actor->GetOwnedProvinces())
        if (const CProvince* province = state.GetProvince(id))
            facts.provinceSum += (int64_t{province->GetValueFor(GetActor()).GetRaw()} + province->GetValueFor(GetRecipient()).GetRaw()) / 2;
    bool settled = false;
    const int32_t chance = ComputeChance(facts, &settled);
    // A settled result is final, so the recipient's minister is neither told the value nor asked
    // for its limit.
    if (settled) return chance;

    if (RunsComputerPlayers() && recipient->GetAI()) {
        CAIForeignMinister& minister = recipient->GetAI()->GetForeignMinister();
        // This query changes state: on the machine that runs the computer players, the minister
        // remembers the value each time the code gets this far.
        minister.SetLastPeaceValue(GetActor(), value);
        const int32_t limit = minister.GetPeaceOfferValue(GetActor());
        // A limit of 0 means none is set, and equality is not enough. With a limit of 30, a demand
        // of 29 or an offer of 31 gives 101, while exactly 30 leaves the computed chance.
        if (!facts.valueFree && limit != 0 && (facts.demand ? value < limit : value > limit)) return 101;
    }
    return chance;
}

int32_t CRequestPeaceAction::ComputeChance(const SPeaceChanceFacts& facts, bool* settled) {
    bool ignored = false;
    bool& early = settled ? *settled : ignored;
    // Marked as settled until a branch is past its last early return; each branch clears the mark
    // before it computes an ordinary chance.
    early = true;
    // In a nearly even war the recipient holds out for the first months. A non-negative draw makes
    // the bound 6 to 9, so a war of 5 months is refused and one of 9 passes. The draw happens only
    // when the score is within -9..9, so reordering the tests would change the random sequence.
    if (facts.warScore >= -9 && facts.warScore <= 9 && facts.age < 6 + AIRandom() % 4) return 0;
    int64_t d = 0;
    if (facts.valueFree) {
        // Sums are in thousandths of a point until the final division. For parties that are not
        // neighbours, in a war 12 months old with 10 quiet months and resistance 80, d is 60000 +
        // 20000, a chance of 80; neighbours would get 25000 + 20000, so 45.
        const int64_t factor = facts.neighbours ? 2500 : 6000;
        if (facts.age > 6) d = factor * facts.quietMonths;
        if (!facts.occupying && facts.exhaustion > CFixedPoint(5)) return 100;
        early = false;
        d += int64_t{100 - facts.resistance} * 1000;
    } else if (facts.demand) {
        early = false;
        // For a demand of 30, a war score of -60 and resistance 10, the middle term is (-30000 +
        // 100000) / 3 = 23333, which leaves 100000 - 23333 - 10000 = 66667 and a chance of 66.
        d = 100'000 - ((int64_t{facts.value} + facts.warScore) * 1000 + 100'000) * 1000 / 3000 - int64_t{facts.resistance} * 1000;
    } else {
        early = false;
        d = int64_t{facts.value} * 1000;
        // An offer that reaches this share of the actor's land counts fourfold. A sum of 30000
        // gives 13, so an offer of 20 starts at 80000 instead of 20000.
        const int64_t threshold = facts.provinceSum * 450 / 1000 / 1000;
        if (facts.value >= threshold) d *= 4;
        int64_t surplus = (int64_t{facts.value} - facts.warScore) * 1000;
        // Only an excess over the war score is doubled: an offer of 20 adds 20000 at a score of
        // 10, but takes off 10000 at a score of 30.
        if (surplus > 0) surplus *= 2;
        d += surplus;
        d += int64_t{100 - facts.resistance} * 1000 / 2;
        if (!facts.occupying) d += int64_t{facts.exhaustion.GetRaw()} * 5;
    }
    // The clamp guards the conversion to 32 bits, not a percentage: results below 0 and above 100
    // are possible. The division cuts towards zero, so -500 becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(d / 1000, INT32_MIN, INT32_MAX));
}

void CRequestPeaceAction::NotifyRecipient(CZAMIdler* idler) {
    if (GetAnswer() != 0) return;
    const CCountry* recipient = GetRecipient().GetCountry();
    const CCurrentGameState* state = PeekCurrentGameState();
    // The answer needs a session to travel; without one the dialog asks.
    CSession* session = idler ? idler->GetSession() : nullptr;
    // A recipient that controls no province may be answered for: it accepts what a computer-run
    // actor proposes, and any demand worth up to 100. Everything else goes to the dialog.
    if (session && recipient && state && recipient->GetControlledProvinces().empty()) {
        CPeaceOffer offer = m_offer;
        offer.SetParticipants(GetActor(), GetRecipient());
        if (state->IsAIControlled(GetActor()) || (offer.IsDemand() && offer.GetValue() <= 100)) {
            // The answer is set before the command is made from this action, so that it is there
            // to be sent.
            SetAnswer(2);
            session->PostCommand(MakeCommand());
            return;
        }
    }
    OpenProposal(idler, 2, true);
}

void CRequestPeaceAction::Execute() {
    const CCountry* actor = GetActor().GetCountry();
    const CCountry* recipient = GetRecipient().GetCountry();
    // The war may have ended between proposal and answer, so both countries must still hold it.
    // Announce, Reject and Accept rely on this check and use the countries without testing them.
    if (!actor || !recipient || !actor->HoldsWarWith(GetRecipient()) || !recipient->HoldsWarWith(GetActor()))
        return;
    if (GetAnswer() == 2) Accept();
    else if (GetAnswer() == 1) Reject();
}

void CRequestPeaceAction::Announce(bool accepted, const std::vector<CTextParameter>& parameters) const {
    const CCountry* actor = GetActor().GetCountry();
    const CCountry* recipient = GetRecipient().GetCountry();
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() != 0 && player == GetActor()) {
        PlayOnce(accepted ? "diplomaticsuccess" : "diplomaticfailure");
        PostCountryMessage(accepted ? "PEACEACCEPT" : "PEACEREJECT", parameters, GetActor(), recipient->GetCapitalId());
    } else if (player.GetIndex() != 0 && player == GetRecipient()) {
        PostCountryMessage(accepted ? "PEACEWEACCEPT" : "PEACEWEREJECT", parameters, GetActor(), actor->GetCapitalId());
    } else if (IsDiscoveredByLocalPlayer(actor->GetCapitalProvince())) {
        PostCountryMessage(accepted ? "PEACEACCEPTOTHER" : "PEACEREJECTOTHER", parameters, GetActor(),
                           recipient->GetCapitalId());
    }
}

void CRequestPeaceAction::Reject() {
    Announce(false, {{"ACTOR", GetActor().GetName()},
                     {"RECIPIENT", GetRecipient().GetName()},
                     {"MESSENGER", Localise("MESSAGE_HEAD_MARS")}});
    // Refusing costs nothing unless the offer counts as better; then the recipient loses one
    // stability before the revolts are rolled.
    if (!m_offer.IsBetter()) return;
    CCountry& recipient = *GetRecipient().GetCountry();
    recipient.LowerStability(CFixedPoint(1));
    CRevoltManager::GetInstance().RollProvinceRevolts(recipient, RejectionRevoltBonus);
}

void CRequestPeaceAction::Accept() {
    CCurrentGameState& state = GetCurrentGameState();
    CDiplomacy& diplomacy = state.GetDiplomacy();
    const CZAMDate today = state.GetCurrentDate();
    m_offer.SetParticipants(GetActor(), GetRecipient());
    const CCountryTag takerTag = m_offer.GetTaker(GetActor(), GetRecipient());
    const CCountryTag giverTag = m_offer.GetGiver(GetActor(), GetRecipient());
    CCountry& taker = *takerTag.GetCountry();
    CCountry& giver = *giverTag.GetCountry();
    // Announced before any term is applied, so the description of the terms is built while land
    // and ties are still as they were offered.
    Announce(true, {{"ACTOR", GetActor().GetName()},
                    {"RECIPIENT", GetRecipient().GetName()},
                    {"MESSENGER", Localise("MESSAGE_HEAD_MARS")},
                    {"TERMS", m_offer.GetDescription(takerTag, giverTag)}});

    // The war holds its sides by value: the participants are copies, fixed for this peace.
    CWar& war = *taker.GetRelation(giverTag).GetWar();
    const std::vector<CCountryTag> takers = m_offer.GetTakers();
    const std::vector<CCountryTag> givers = m_offer.GetGivers();
    // Leadership is noted now because leaving the war, further down, changes who stands first on
    // each side.
    const bool takerLeads = LeadsASide(war, takerTag);
    const bool giverLeads = LeadsASide(war, giverTag);

    const CFixedPoint money(m_offer.GetTreasury());
    taker.AddIncome(IncomeSpoilsOfWar, money);
    giver.AddExpense(ExpensePeace, money);

    if (m_offer.IsReligion()) {
        giver.SetReligion(taker.GetReligion(), true);
        giver.SetConvert();
    }

    if (m_offer.IsVassal()) {
        diplomacy.AddRelation(std::make_shared<CVassal>(takerTag, giverTag, today));
        for (CCountry* other : state.GetCountries()) {
            // The taker is passed over so that the tie just made is not removed again. Every other
            // country with land gives up its hold on the giver and its alliance, warning and
            // guarantee.
            if (!other || other == &taker || other == &giver || other->GetOwnedProvinces().empty()) continue;
            CDiplomacyStatus& status = other->GetRelation(giverTag);
            if (status.IsOverlordOf()) diplomacy.RemoveRelation(*status.GetDependency());
            if (const CAlliance* alliance = status.GetAlliance()) diplomacy.RemoveRelation(*alliance);
            if (const CWarning* warning = status.GetWarning()) diplomacy.RemoveRelation(*warning);
            if (const CGuarantee* guarantee = status.GetGuarantee()) diplomacy.RemoveRelation(*guarantee);
        }
        taker.ChangeRelationValue(giverTag, CFixedPoint(300));
        GetActor().GetCountry()->UpdateProvinceStatistics();
        GetRecipient().GetCountry()->UpdateProvinceStatistics();
    }

    if (war.IsMultiPartySuccessionWar()) {
        CCountry* claimant = war.GetSuccessionClaimant().GetCountry();
        if (m_offer.IsUnion() && claimant) {
            // The union binds the taker to the claimant, who is neither party to this peace, and
            // not to the giver.
            diplomacy.AddRelation(std::make_shared<CUnion>(takerTag, claimant->GetTag(), today));
            // The claimant's ruler joins its past rulers; one the country held itself stays alive there.
            claimant->RetireMonarch();
            CMonarch& ruler = taker.GetMonarch();
            claimant->SetMonarch(ruler);
            auto change = std::make_unique<CUnionMonarchChange>(*claimant);
            // History refers to the shared ruler by object id; the ruler itself stays the taker's.
            change->SetValue(ruler.GetObjectId().type, ruler.GetObjectId().id);
            claimant->AddHistoryEntry(std::move(change), today);
            taker.ChangePrestige(CFixedPoint::FromRaw(400));
        } else if (!m_offer.IsUnion() && takerLeads && giverLeads) {
            // Settling without the union costs the taker prestige only when both parties lead
            // their sides, not in a separate peace with a minor member.
            taker.ChangePrestige(CFixedPoint::FromRaw(-500));
        }
    }

    for (CProvince* province : m_offer.GetProvinces()) {
        // A province the giver no longer owns is not its to cede.
        if (province->GetOwner() != giverTag) {
            LOG(LOG_GAME) << "Peace: " << giverTag.GetCode() << " no longer owns province " << province->GetId()
                          << ", which stays with its owner" << std::endl;
            continue;
        }
        // The receiver is asked for province by province, since it need not be the taker.
        const CCountryTag receiver = m_offer.GetProvinceReceiver(*province);
        CCountry* receiving = receiver.GetCountry();
        if (!receiving) continue;
        province->SetOwnerAndController(receiver, today, true);
        // One point moves with each province: three provinces for one receiver mean -3 for the
        // giver and +3 for the receiver. Skipped provinces move nothing.
        giver.ChangeBadboy(CFixedPoint(-1));
        receiving->ChangeBadboy(CFixedPoint(1));
        if (province->IsCore(receiver)) receiving->ChangePrestige(CFixedPoint::FromRaw(10));
        if (state.IsTerraIncognita() && !province->IsDiscoveredBy(receiver)) province->Discover(receiver, today, false, false);
    }

    for (CProvince* province : m_offer.GetCores()) {
        province->RemoveCore(giverTag, true);
        giver.ChangePrestige(CFixedPoint::FromRaw(-10));
    }

    for (const CCountryTag& vassal : m_offer.GetReleaseVassals()) {
        const CDiplomacyStatus& status = giver.GetRelation(vassal);
        // The list may name a country that is no longer the giver's subject; then there is no tie
        // to remove and no prestige to lose.
        if (!vassal.GetCountry() || !status.IsOverlordOf()) continue;
        diplomacy.RemoveRelation(*status.GetDependency());
        giver.ChangePrestige(CFixedPoint::FromRaw(-50));
    }

    for (const CCountryTag& released : m_offer.GetReleaseCountries()) {
        const CCountry* country = released.GetCountry();
        if (!country) continue;
        // Neither party is released from the giver's land: the taker would take it as its own and ally
        // itself, the giver would break away from itself.
        if (released == takerTag || released == giverTag) {
            LOG(LOG_GAME) << "Peace: " << released.GetCode() << " is a party to the peace, no country to release"
                          << std::endl;
            continue;
        }
        std::vector<CProvince*> provinces;
        // Ownership is read after the cessions above, so a core province that has just gone to a
        // receiver is not released as well.
        for (int32_t id : country->GetCoreProvinces())
            if (CProvince* province = state.GetProvince(id); province && province->GetOwner() == giverTag)
                provinces.push_back(province);
        // With no land left to stand on, the country is not released, and no prestige, badboy or
        // alliance follows.
        if (provinces.empty()) continue;
        const auto count = static_cast<int32_t>(provinces.size());
        GetActor().GetCountry()->ChangePrestige(CFixedPoint::FromRaw(-20 * count));
        if (!country->GetReligion().HasAnnex()) giver.ChangeBadboy(CFixedPoint(-count));
        CRevoltManager::GetInstance().DeclareIndependence(released, provinces);
        diplomacy.AddRelation(std::make_shared<CAlliance>(takerTag, released, GetStartDate()));
        taker.ChangePrestige(CFixedPoint::FromRaw(50));
        taker.ChangeRelationValue(released, CFixedPoint(300));
    }

    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (const CCountryTag& giverPart : givers) {
        CCountry* country = giverPart.GetCountry();
        if (!country) continue;
        const int32_t religion = country->GetReligion().GetIndex();
        // The index is checked against the database before it is used to look up the religion. A
        // giver that is the defender of its religion loses that title.
        if (country->GetReligion().IsValid() && religion >= 0 && religion < religions.GetReligionCount() &&
            religions.GetReligion(religion).GetDefender() == giverPart)
            religions.GetReligion(religion).SetDefender(CCountryTag());
        // Every giver is paired with every taker, so two givers and three takers settle six pairs.
        for (const CCountryTag& takerPart : takers) {
            CCountry* other = takerPart.GetCountry();
            if (!other) continue;
            CDiplomacyStatus& status = country->GetRelation(takerPart);
            status.SetTradeRefusal(false);
            // An open market that already exists is kept, which avoids a second relation for the
            // same pair.
            if (!status.HasOpenMarket()) diplomacy.AddRelation(std::make_shared<COpenMarket>(giverPart, takerPart, GetStartDate()));
            // Occupied land goes back both ways. The cessions have already set owner and
            // controller, so ceded provinces are not counted as occupied land of the giver here.
            country->ReturnOccupiedProvinces(takerPart);
            other->ReturnOccupiedProvinces(giverPart);
        }
    }

    // Peace with a side's leader takes the whole opposing party out. If both parties lead, both
    // lists leave; if only one leads, just the other party's countries do.
    if (giverLeads)
        for (const CCountryTag& tag : takers) LeaveWar(war, tag);
    if (takerLeads)
        for (const CCountryTag& tag : givers) LeaveWar(war, tag);
    // A giver about to be annexed must be out of the war first. Where the taker leads, the line
    // above has already removed it.
    if (!takerLeads && m_offer.IsAnnex()) LeaveWar(war, giverTag);

    if (m_offer.IsAnnex()) {
        // Annexing costs 5 badboy, or 2 if the giver's capital is a core of the taker; a
        // revolutionary war sets it to 0 in either case. The capital is looked up before Annex
        // takes the land.
        int32_t badboy = 5;
        if (const CProvince* capital = giver.GetCapitalProvince(); capital && capital->IsCore(takerTag)) badboy = 2;
        if (war.IsRevolutionary()) badboy = 0;
        taker.ChangeBadboy(CFixedPoint(badboy));
        taker.Annex(giverTag);
    }

    // Leaving the war has refreshed each party's war records; each party, takers first, now recounts
    // its blockades and sends its units out of a former enemy's land.
    for (const std::vector<CCountryTag>* side : {&takers, &givers})
        for (const CCountryTag& tag : *side)
            if (CCountry* country = tag.GetCountry()) country->OnWarStatusChanged();
}
