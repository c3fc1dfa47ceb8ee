// The base of plans: root plan, priority, requests, claims and the plan type names.
#include "ai/aiplan.h"

#include <array>

#include "ai/aiking.h"
#include "gamestate/gamestate.h"
#include "military/unit.h"

namespace {

// Ties each plan to a root, the plan it looks to for its priority and for its claims on units.
// SetParent chooses the root, SetRoot keeps the link matched on both sides (the plan's pointer and
// the root's list), and the destructor undoes both. Claim calls are handed from root to root until
// a plan that is its own root enters them in the agent's own records. Requests sit in slots by
// kind. The names are found by position, so their order is fixed: type 26, for example, reads
// "_CAI_PLAN_BUILD_MANUFACTORY_".
constexpr std::array<const char*, 84> PlanNames = {
    "_CAI_PLAN_GATHERARMIES_", "_CAI_PLAN_GATHERFLEETS_", "_CAI_PLAN_LANDATTACK_", "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_", "_CAI_PLAN_MOVEFLEET_", "_CAI_PLAN_TRANSPORT_", "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_", "_CAI_PLAN_LANDCOMBAT_", "_CAI_PLAN_NAVALCOMBAT_", "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_", "_CAI_PLAN_NAVALDEFEND_", "_CAI_PLAN_BREAKBLOCKADE_", "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_", "_CAI_PLAN_GARRISON_", "_CAI_PLAN_BOOST_STABILITY_", "_CAI_PLAN_BOOST_TRADE_",
    "_CAI_PLAN_BOOST_PRODUCTION_", "_CAI_PLAN_BOOST_LANDTECH_", "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_SEND_COLONIST_", "_CAI_PLAN_SEND_MERCHANT_", "_CAI_PLAN_SEND_TRADER_", "_CAI_PLAN_BUILD_MANUFACTORY_",
    "_CAI_PLAN_DECLARE_WAR_", "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_", "_CAI_PLAN_OFFER_VASSALIZATION_",
    "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_", "_CAI_PLAN_CANCEL_VASSALIZATION_", "_CAI_PLAN_OFFER_ANNEXATION_",
    "_CAI_PLAN_EXCHANGE_DISCOVERIES_", "_CAI_PLAN_REFUSE_TRADE_", "_CAI_PLAN_ALLOW_TRADE_", "_CAI_PLAN_ASK_FOR_LOAN_",
    "_CAI_PLAN_ASK_REFUSE_TRADE_", "_CAI_PLAN_ASK_OFFER_PEACE_", "_CAI_PLAN_ASK_LEAVE_NATION_",
    "_CAI_PLAN_ASK_DECLARE_WAR_", "_CAI_PLAN_INVITE_ALLIANCE_", "_CAI_PLAN_JOIN_ALLIANCE_",
    "_CAI_PLAN_LEAVE_ALLIANCE_", "_CAI_PLAN_BAN_ALLIANCE_", "_CAI_PLAN_ASK_LEAVE_AREA_", "_CAI_PLAN_ASK_HOLD_AREA_",
    "_CAI_PLAN_SEND_ECONOMIC_AID_", "_CAI_PLAN_OFFER_PEACE_", "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_", "_CAI_PLAN_EXPLORE_PROVINCE_", "_CAI_PLAN_GENOCIDE_", "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_", "_CAI_PLAN_BUILD_COURTHOUSE_", "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_", "_CAI_PLAN_BUILD_SHIPYARD_", "_CAI_PLAN_INSULT_", "_CAI_PLAN_CLAIM_THRONE_",
    "_CAI_PLAN_OFFER_AGREEMENT_", "_CAI_PLAN_CANCEL_AGREEMENT_", "_CAI_PLAN_MILITARY_ACCESS_",
    "_CAI_PLAN_REVOKE_ACCESS_", "_CAI_PLAN_CANCEL_ACCESS_", "_CAI_PLAN_GUARANTEE_", "_CAI_PLAN_WARNING_",
    "_CAI_PLAN_AIR_IDLE_", "_CAI_PLAN_AIR_PEACETIME_REBASE_", "_CAI_PLAN_AIR_REORGANIZE_",
    "_CAI_PLAN_AIR_AIR_SUPREMACY_", "_CAI_PLAN_AIR_INTERDICTION_", "_CAI_PLAN_AIR_GROUND_ATTACK_",
    "_CAI_PLAN_AIR_LOGISTICAL_STRIKE_", "_CAI_PLAN_AIR_RUNWAY_CRATERING_", "_CAI_PLAN_AIR_STRATEGIC_STRIKE_",
    "_CAI_PLAN_AIR_NUKE_STRIKE_", "_CAI_PLAN_AIR_INSTALLATION_STRIKE_", "_CAI_PLAN_AIR_NAVAL_STRIKE_",
    "_CAI_PLAN_AIR_PORT_STRIKE_", "_CAI_PLAN_AIR_AIRBORNE_ASSULT_", "_CAI_PLAN_AIR_AIR_SUPPLY_", "_CAI_TRADE_RIVAL_",
};

bool IsRequestKind(int32_t kind) { return kind >= 0 && kind < AI_REQUEST_KIND_COUNT; }

}  // namespace

CAIPlan::~CAIPlan() {
    if (CAIKing* king = GetKing()) king->ForgetPlan(*this);
    // Before the children go (with the agent's destructor): they find this plan no root of theirs.
    for (CAIPlan* plan : m_rooted) plan->m_root = plan;
    // The loop writes the pointers directly because SetRoot would erase from this same list while
    // it is being walked; the stale entries go here in one step.
    m_rooted.clear();
    // Takes this plan off its own root's list. Left there, the root would later write through a
    // pointer to a deleted plan.
    SetRoot(this);
}

void CAIPlan::SetParent(CAIAgent* parent) {
    CAIPlan* parentPlan = parent ? parent->AsPlan() : nullptr;
    SetRoot(parentPlan ? parentPlan->GetRoot() : this);
    CAIAgent::SetParent(parent);
}

// The rule kept here: a plan below another stands once in its root's list, and a plan that is its
// own root stands in no list. The old entry must go before the pointer changes, since the pointer
// is the only way to the old list.
void CAIPlan::SetRoot(CAIPlan* root) {
    if (m_root != this) std::erase(m_root->m_rooted, this);
    m_root = root;
    if (m_root != this) m_root->m_rooted.push_back(this);
}

void CAIPlan::Dismiss() {
    if (CAIKing* king = GetKing()) king->CancelRequests(*this);
    CAIAgent::Dismiss();
}

// Without a game state the old start date stays and the plan starts all the same.
void CAIPlan::Start() {
    if (const CCurrentGameState* state = PeekCurrentGameState()) m_startDate = state->GetCurrentDate();
    CAIAgent::Start();
}

CUnit* CAIPlan::SelectUnit(CUnit* unit) {
    if (!unit) return nullptr;
    if (CArmy* army = unit->AsArmy()) return SelectArmy(army);
    if (CNavy* navy = unit->AsNavy()) return SelectNavy(navy);
    return unit;
}

std::string CAIPlan::GetAgentName() const { return GetPlanTypeName(GetPlanType()); }

void CAIPlan::OnChildFailed(CAIAgent* child) {
    // The child is dropped even when this plan has not started; only the failure itself is held
    // back then.
    DropChild(child);
    if (IsStarted()) Fail();
}

// The call repeats on the root, so a root that has itself moved below another plan passes the
// claim further up.
void CAIPlan::ClaimUnit(CUnit& unit) {
    if (m_root != this) return m_root->ClaimUnit(unit);
    CAIAgent::ClaimUnit(unit);
}

void CAIPlan::ReleaseClaims() {
    if (m_root != this) return m_root->ReleaseClaims();
    CAIAgent::ReleaseClaims();
}

bool CAIPlan::HasClaimed(const CUnit& unit) const {
    if (m_root != this) return m_root->HasClaimed(unit);
    return CAIAgent::HasClaimed(unit);
}

void CAIPlan::RemoveClaim(CUnit& unit) {
    // A claim this plan entered while it was its own root stays its own after it moves below
    // another plan: that entry goes too, or it would outlive the unit.
    if (m_root == this || CAIAgent::HasClaimed(unit)) CAIAgent::RemoveClaim(unit);
    if (m_root != this) m_root->RemoveClaim(unit);
}

void CAIPlan::AddClaimEntry(CUnit& unit) {
    if (m_root != this) return m_root->AddClaimEntry(unit);
    CAIAgent::AddClaimEntry(unit);
}

void CAIMilitaryPlan::Setup(CProvince* target, int32_t) {
    // The call is virtual, so a plan with its own default priority gets that one. GetPriority
    // reads the root's value, so what is set here counts only where this plan is the root.
    ResetPriority();
    m_target = target;
}

// Equal priorities give 0 in both directions, so two plans with the same root never outrank each
// other.
float CAIPlan::Outranks(const CAIPlan& other) const { return GetPriority() > other.GetPriority() ? 1.0f : 0.0f; }

CAIRequest* CAIPlan::GetRequest(int32_t kind) const {
    return IsRequestKind(kind) ? m_requests[static_cast<size_t>(kind)] : nullptr;
}

void CAIPlan::SetRequest(int32_t kind, CAIRequest* request) {
    if (IsRequestKind(kind)) m_requests[static_cast<size_t>(kind)] = request;
}

std::string CAIPlan::GetPlanTypeName(int32_t type) {
    if (type < 0 || type >= static_cast<int32_t>(PlanNames.size())) return "_CAI_PLAN_UNDEFINED_";
    return PlanNames[static_cast<size_t>(type)];
}
