// The resource requests: the grants and offers of each kind, and the king's queues, holders and
// daily serving.
#include "ai/airequest.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ai/aiking.h"
#include "ai/aiplan.h"
#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/unit.h"

namespace {

// At most this many units are weighed for one request a day.
constexpr size_t MaxCandidates = 100;

float PriorityOf(const CAIAgent* agent) {
    CAIPlan* plan = agent ? const_cast<CAIAgent*>(agent)->AsPlan() : nullptr;
    return plan ? plan->GetPriority() : 0.0f;
}

float Whole(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

float Distance(const CProvince& from, const CProvince& to) { return Whole(from.GetDistanceTo(to)); }

bool IsNeighbourArea(const COwnerArea* area, const COwnerArea* of) {
    if (!area || !of) return false;
    const auto& neighbours = area->GetNeighbours();
    return std::any_of(neighbours.begin(), neighbours.end(), [of](const SAreaNeighbour& n) { return n.area == of; });
}

// Kinds outside the first three fall to the merchants here and in Transfer(), so a new pool needs
// a case in both; otherwise it would be measured and moved as merchants.
float Pool(const CAIAgent& agent, int32_t kind) {
    switch (kind) {
        case AI_REQUEST_MANPOWER: return agent.GetManpower();
        case AI_REQUEST_COLONIST: return agent.GetColonists();
        case AI_REQUEST_DIPLOMAT: return agent.GetDiplomats();
        default: return agent.GetMerchants();
    }
}

void Transfer(CAIAgent& source, CAIAgent& receiver, int32_t kind, float amount) {
    switch (kind) {
        case AI_REQUEST_MANPOWER: source.TransferManpower(receiver, amount); break;
        case AI_REQUEST_COLONIST: source.TransferColonists(receiver, amount); break;
        case AI_REQUEST_DIPLOMAT: source.TransferDiplomats(receiver, amount); break;
        default: source.TransferMerchants(receiver, amount); break;
    }
}

float StrengthOf(const CList<CUnit*>* units) {
    CFixedPoint strength;
    if (units)
        for (auto* node = units->GetHead(); node; node = node->next)
            if (!node->removed && node->value) strength += node->value->GetTotalStrength();
    return Whole(strength);
}

struct SCandidate {
    CUnit* unit;
    float score;
};

// Lowest score first. The sort is stable, so units of equal score stay in the country's order and
// the same state gives the same choice.
void SortCandidates(std::vector<SCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.score < b.score; });
}

// An owner plan lets its unit go to a request only when it is a military plan (not the transport
// minister) at least 1 below the requester's priority.
bool OwnerMayGive(CAIAgent* owner, float priority) {
    CAIPlan* plan = owner ? owner->AsPlan() : nullptr;
    if (!plan) return true;
    // For a requester at 50, a military plan at 49 may give its unit and one at 49.5 keeps it.
    return plan->GetPlanType() != 6 && plan->IsMilitary() && plan->GetPriority() <= priority - 1.0f;
}


// The units a unit request weighs, with their scores: none when its requester has stopped (the request
// lets it go) or the country has no unit; a unit without an agent is handed to the king on the way, and
// a unit of the requester itself, of an owner that may not give it or claimed already is passed over.
// `scoreOf` scores the rest, or refuses one with no value.
template <typename ScoreOf>
std::vector<SCandidate> GatherCandidates(CAIRequest& request, CAIKing& king, const CProvince* province, ScoreOf scoreOf) {
    std::vector<SCandidate> candidates;
    CAIAgent* requester = request.GetRequester();
    if (!requester) return candidates;
    if (!requester->IsStarted()) {
        request.SetRequester(nullptr);
        return candidates;
    }
    const CCountry* country = AICountry(king.GetTag());
    if (!country || country->GetUnits().empty() || !province) return candidates;
    const float priority = PriorityOf(requester);
    for (const auto& owned : country->GetUnits()) {
        // The limit counts accepted units in the country's order, before the sort: once it is
        // reached, a nearer unit further down the list is not seen.
        if (candidates.size() >= MaxCandidates) break;
        CUnit* unit = owned.get();
        CAIAgent* owner = unit->GetAIAgent();
        if (!owner) {
            king.AssignUnit(*unit);
            continue;
        }
        if (owner == requester || !OwnerMayGive(owner, priority) || requester->HasClaimed(*unit)) continue;
        if (const std::optional<float> score = scoreOf(*unit, *owner)) candidates.push_back({unit, *score});
    }
    SortCandidates(candidates);
    return candidates;
}

}  // namespace

CAIUnitRequest::CAIUnitRequest(int32_t kind, CAIAgent* requester, float value, CProvince* province, int32_t extra,
                               int32_t capacity)
    : CAIRequest(kind, requester), m_province(province), m_extra(extra), m_capacity(capacity < 0 ? 0 : capacity) {
    SetValue(value);
}

void CAIPoolRequest::Grant(CAIAgent& source) {
    CAIAgent* requester = GetRequester();
    if (!requester) return;
    // A grant may be partial: a request for 5 from a source holding 2 takes 2 and stays open at 3,
    // and the giving plan's own request grows by 2.
    const float amount = std::min(GetValue(), Pool(source, GetKind()));
    if (amount <= 0.0f) return;
    SetValue(GetValue() - amount);
    Transfer(source, *requester, GetKind(), amount);
    CAIPlan* plan = source.AsPlan();
    CAIKing* king = source.GetKing();
    // A plan that gave waits for the same again in its own, lower place.
    if (plan && king && source.IsStarted()) king->AddToValueRequest(*plan, GetKind(), amount);
}

void CAIBuildRequest::Grant(CAIAgent& source) {
    CAIAgent* requester = GetRequester();
    const bool barrack = GetKind() == AI_REQUEST_BARRACK;
    CList<CProvince*>* held = barrack ? source.GetBarrackProvinces() : source.GetPortProvinces();
    if (!requester || !m_province || !held) return;
    const COwnerArea* area = m_province->GetOwnerArea();
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (auto* node = held->GetHead(); node; node = node->next) {
        CProvince* province = node->removed ? nullptr : node->value;
        if (!province) continue;
        float score = Distance(*m_province, *province);
        const COwnerArea* heldArea = province->GetOwnerArea();
        // The additions rank the sites before distance does. A free barrack in a neighbouring area
        // 300 away scores 40300 and beats a besieged one in the target's own area 100 away, at
        // 250100. Without a target area, each site that has an area gets the same 40000.
        if (barrack) {
            if (province->HasSiege()) score += 250000.0f;
            if (heldArea != area) score += !area || IsNeighbourArea(heldArea, area) ? 40000.0f : 4000000.0f;
        } else {
            if (province->HasSiege()) continue;
            if (area && heldArea != area) score += 1000000.0f;
        }
        if (!best || score < bestScore) {
            best = province;
            bestScore = score;
        }
    }
    if (!best) return;
    // One site settles the request, however many times AddToBuildRequest() raised it. The
    // hand-over waits until the walk is done, since it changes the list being walked.
    Clear();
    if (barrack)
        source.HandBarrackProvince(*requester, *best);
    else
        source.HandPortProvince(*requester, *best);
    // A military plan that gave its site up waits for another for its own target, in its lower place.
    CAIPlan* plan = source.AsPlan();
    CAIMilitaryPlan* military = plan ? plan->AsMilitaryPlan() : nullptr;
    CAIKing* king = source.GetKing();
    if (!military || !king || !source.IsStarted()) return;
    if (barrack)
        king->RequestBarrack(*plan, military->GetTargetProvince());
    else
        king->RequestPort(*plan, military->GetTargetProvince());
}

void CAIArmyRequest::OfferUnits(CAIKing& king) {
    const COwnerArea* area = m_province ? m_province->GetOwnerArea() : nullptr;
    const std::vector<SCandidate> candidates =
        GatherCandidates(*this, king, m_province, [this, area](CUnit& unit, CAIAgent& owner) -> std::optional<float> {
            if (!unit.IsArmy() || !unit.IsFitToMove() || unit.IsRetreating() || unit.IsInCombat()) return std::nullopt;
            const COwnerArea* unitArea = unit.GetLocation() ? unit.GetLocation()->GetOwnerArea() : nullptr;
            if (unitArea && unitArea->BordersEnemy()) return std::nullopt;
            // m_province can be used unchecked: GatherCandidates() returns before any scoring when
            // it is null.
            float score = unit.GetLocation() ? Distance(*m_province, *unit.GetLocation()) : 0.0f;
            // The area outweighs the owner, and the owner outweighs moderate distances: a front's
            // army in the target's area 400 away scores 20400 and goes before one held by no plan
            // in the next area 50 away, at 250050.
            if (unitArea != area) score += IsNeighbourArea(area, unitArea) ? 250000.0f : 1000000.0f;
            if (owner.IsFront())
                score += 20000.0f;
            else if (owner.IsPlan() && !owner.IsGarrisonMinister())
                score += 10000.0f;
            return score;
        });
    CAIAgent* requester = GetRequester();
    for (const SCandidate& candidate : candidates) {
        if (IsSatisfied() || !GetRequester()) break;
        if (!requester->IsStarted()) {
            SetRequester(nullptr);
            break;
        }
        if (!requester->TakeArmy(*candidate.unit->AsArmy())) continue;
        // The last army may overshoot: for a request of 5, armies of 3 and 4 leave 2 and then -2,
        // which closes it. A rest under 0.5 is dropped rather than fetch one more army; a larger
        // one stays for the next serving.
        SetValue(GetValue() - Whole(candidate.unit->GetTotalStrength()));
        if (GetValue() < 0.5f) Clear();
    }
}

void CAIFleetRequest::OfferUnits(CAIKing& king) {
    const std::vector<SCandidate> candidates =
        GatherCandidates(*this, king, m_province, [this](CUnit& unit, CAIAgent& owner) -> std::optional<float> {
            CNavy* navy = unit.AsNavy();
            if (!navy || !navy->IsFitToMove() || navy->IsCarryingArmies()) return std::nullopt;
            // When transport is wanted, a navy without any is refused; a request for strength
            // alone takes transports too.
            if (GetCapacity() > 0 && navy->GetTransportCapacity() <= 0) return std::nullopt;
            float score = navy->GetLocation() ? Distance(*m_province, *navy->GetLocation()) : 0.0f;
            // A plan's navy lying at a port goes behind the others; one at sea, or at a port but
            // held by no plan, is scored by distance alone.
            if (navy->GetLocation() && navy->GetLocation()->HasPort() && owner.IsPlan()) score += 250000.0f;
            return score;
        });
    CAIAgent* requester = GetRequester();
    for (const SCandidate& candidate : candidates) {
        if (IsSatisfied() || !GetRequester()) break;
        // The value falls by what the requester's navies gained in strength, measured before and
        // after the take, not by the strength of the navy offered.
        const float before = StrengthOf(requester->GetNavies());
        if (!requester->IsStarted()) {
            SetRequester(nullptr);
            break;
        }
        CNavy* navy = candidate.unit->AsNavy();
        if (!requester->TakeNavy(*navy)) continue;
        SetValue(GetValue() - (StrengthOf(requester->GetNavies()) - before));
        // The value alone is set to 0 here, and the capacity goes down separately. `navy` is still
        // read after the take, so TakeNavy() must leave it alive.
        if (GetValue() < 0.9f) SetValue(0.0f);
        SetCapacity(GetCapacity() - navy->GetTransportCapacity());
    }
}

// --- The king's side ---

void CAIKing::RequestArmy(CAIPlan& plan, float strength, CProvince* province, int32_t extra) {
    // A repeated call adds strength alone: the open request keeps its first province, extra and
    // place in the queue.
    if (CAIRequest* request = plan.GetRequest(AI_REQUEST_ARMY)) {
        request->SetValue(request->GetValue() + strength);
        return;
    }
    // The plan's slot and the queue both point to the request, but it is the purge at the end of
    // ServeRequests() that deletes it.
    auto* request = new CAIArmyRequest(&plan, strength, province, extra);
    plan.SetRequest(AI_REQUEST_ARMY, request);
    EnqueueRequest(request);
}

void CAIKing::RequestFleet(CAIPlan& plan, float strength, int32_t capacity, CProvince* province, int32_t extra) {
    if (auto* request = static_cast<CAIFleetRequest*>(plan.GetRequest(AI_REQUEST_FLEET))) {
        request->SetValue(request->GetValue() + strength);
        request->SetCapacity(request->GetCapacity() + capacity);
        return;
    }
    auto* request = new CAIFleetRequest(&plan, strength, capacity, province, extra);
    plan.SetRequest(AI_REQUEST_FLEET, request);
    EnqueueRequest(request);
}

void CAIKing::AddToValueRequest(CAIPlan& plan, int32_t kind, float amount) {
    // The range test relies on the pool kinds lying side by side, from manpower to merchant.
    if (kind < AI_REQUEST_MANPOWER || kind > AI_REQUEST_MERCHANT) return;
    CAIRequest* request = plan.GetRequest(kind);
    if (!request) {
        request = new CAIPoolRequest(kind, &plan);
        plan.SetRequest(kind, request);
        EnqueueRequest(request);
    }
    request->SetValue(request->GetValue() + amount);
}

void CAIKing::AddToBuildRequest(CAIPlan& plan, int32_t kind, CProvince* province) {
    if (kind != AI_REQUEST_BARRACK && kind != AI_REQUEST_PORT) return;
    auto* request = static_cast<CAIBuildRequest*>(plan.GetRequest(kind));
    if (!request) {
        request = new CAIBuildRequest(kind, &plan, nullptr);
        plan.SetRequest(kind, request);
        EnqueueRequest(request);
    }
    request->SetValue(request->GetValue() + 1.0f);
    request->SetProvince(province);
}

void CAIKing::EnqueueRequest(CAIRequest* request) {
    CList<CAIRequest*>& queue = m_requests[static_cast<size_t>(request->GetKind())];
    const float priority = PriorityOf(request->GetRequester());
    for (auto* node = queue.GetHead(); node; node = node->next) {
        // A request without a requester would read as priority 0 and pull the new one ahead of its
        // place.
        if (node->removed || !node->value->GetRequester()) continue;
        // Highest first, and equals keep their order of arrival: into 50, 30, 30 a new 40 goes
        // before the first 30 and a new 30 to the end. The place is chosen by the priority at this
        // moment; nothing here moves the request when that changes.
        if (PriorityOf(node->value->GetRequester()) < priority) {
            queue.InsertBefore(request, node);
            return;
        }
    }
    queue.AddTail(request);
}

void CAIKing::AddHolder(int32_t kind, CAIPlan& plan) {
    if (kind < 0 || kind >= AI_REQUEST_KIND_COUNT) return;
    CList<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];
    for (auto* node = holders.GetHead(); node; node = node->next)
        if (!node->removed && node->value == &plan) return;
    for (auto* node = holders.GetHead(); node; node = node->next) {
        if (node->removed || !node->value) continue;
        // Holders stand the other way round, lowest priority first, so that the least important
        // plan is asked to give first; ServeRequests() relies on this to stop early.
        if (node->value->GetPriority() > plan.GetPriority()) {
            holders.InsertBefore(&plan, node);
            return;
        }
    }
    holders.AddTail(&plan);
}

void CAIKing::RemoveHolder(int32_t kind, CAIPlan& plan) {
    CList<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];
    for (auto* node = holders.GetHead(); node;) {
        auto* next = node->next;
        if (node->value == &plan) {
            // Blanked first: while the holders are asked the node only is marked.
            node->value = nullptr;
            holders.Remove(node);
        }
        node = next;
    }
}

void CAIKing::CancelRequests(CAIPlan& plan) {
    if (!IsStarted()) return;
    ForgetPlan(plan);
}

void CAIKing::ForgetPlan(CAIPlan& plan) {
    for (int32_t kind = 0; kind < AI_REQUEST_KIND_COUNT; ++kind) {
        RemoveHolder(kind, plan);
        if (CAIRequest* request = plan.GetRequest(kind)) {
            // The request stays in the queue, emptied and without a requester, because
            // ServeRequests() may be walking it; the next purge deletes it. Cutting the requester
            // also keeps the queue from reaching the forgotten plan.
            request->Clear();
            plan.SetRequest(kind, nullptr);
            request->SetRequester(nullptr);
        }
    }
}

void CAIKing::ServeRequests(int32_t kind) {
    if (kind < 0 || kind >= AI_REQUEST_KIND_COUNT) return;
    CList<CAIRequest*>& queue = m_requests[static_cast<size_t>(kind)];
    // (An empty queue has nothing to serve nor to purge.)
    if (!queue.GetHead()) return;
    CList<CAIPlan*>& holders = m_holders[static_cast<size_t>(kind)];
    // While the list is locked, removed nodes are just marked and keep their links, so a grant can
    // add or remove requests without breaking the walks below.
    queue.Lock();
    for (auto* node = queue.GetHead(); node; node = node->next) {
        CAIRequest* request = node->value;
        if (node->removed || request->IsSatisfied() || !request->GetRequester()) continue;
        // Units come from the country's list in one offer, so the holders below are asked for
        // pools and sites alone. For those the king gives first, from his own stock.
        if (request->IsUnitRequest())
            request->OfferUnits(*this);
        else
            request->Grant(*this);
        if (request->IsUnitRequest() || request->IsSatisfied() || !request->GetRequester()) continue;
        m_processing = true;
        holders.Lock();
        for (auto* holder = holders.GetHead(); holder; holder = holder->next) {
            if (holder->removed || !holder->value) continue;
            if (request->IsSatisfied() || !request->GetRequester()) break;
            // Holders rise in priority, so the first one too close ends the search: for a
            // requester at 50, one at 49.8 gives and one at 49.95 does not. A requester that is a
            // holder itself also stops here and cannot give to itself.
            if (holder->value->GetPriority() + 0.1f >= PriorityOf(request->GetRequester())) break;
            request->Grant(*holder->value);
        }
        holders.PurgeRemoved();
        m_processing = false;
    }
    for (auto* node = queue.GetHead(); node; node = node->next) {
        CAIRequest* request = node->value;
        if (node->removed || (!request->IsSatisfied() && request->GetRequester())) continue;
        // The plan's slot is emptied before the delete, or it would point at freed memory; the
        // comparison spares a different request the slot may hold by now.
        if (CAIPlan* plan = request->GetRequester() ? request->GetRequester()->AsPlan() : nullptr;
            plan && plan->GetRequest(kind) == request)
            plan->SetRequest(kind, nullptr);
        // The marked node stays linked until PurgeRemoved(), so its `next` can still be read after
        // the request is deleted.
        queue.Remove(node);
        delete request;
    }
    queue.PurgeRemoved();
}
