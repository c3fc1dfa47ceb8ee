// The agent tree, the hand-over of units, provinces and pooled resources, and the unit helpers.
#include "ai/aiagent.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "ai/aiking.h"
#include "ai/aiplan.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "gamestate/unitcommands.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "net/command.h"

namespace {

// The first child not marked by a walk in progress; none.
CAIAgent* FirstChild(const CList<CAIAgent*>& children) {
    for (auto* node = children.GetHead(); node; node = node->next)
        if (!node->removed) return node->value;
    return nullptr;
}

// A copy of the units of a list (not marked), so that handing them on may change the list.
std::vector<CUnit*> UnitsOf(const CList<CUnit*>* units) {
    std::vector<CUnit*> copy;
    if (!units) return copy;
    for (auto* node = units->GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

// Like UnitsOf, this takes a snapshot: handing a province on may change the list being walked. A
// null list gives an empty copy, so an agent without such a list needs no check by the caller.
std::vector<CProvince*> ProvincesOf(const CList<CProvince*>* provinces) {
    std::vector<CProvince*> copy;
    if (!provinces) return copy;
    for (auto* node = provinces->GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

void RemoveFrom(CList<CUnit*>* units, CUnit& unit) {
    if (units) units->Remove(units->FindNode(&unit));
}

}  // namespace

// False when the tag has no country; the command is then destroyed unposted, since this function
// owns it.
bool AIPostCommand(const CCountryTag& tag, std::unique_ptr<CCommand> command) {
    const CCountry* country = AICountry(tag);
    return country && PostCountryCommand(*country, std::move(command));
}

// Null when the id names nothing any more or names an object that is not a unit. Callers that post
// commands keep the id and ask again here, because a command may delete the unit behind a pointer.
CUnit* AIFindUnit(const SObjectId& id) {
    CReferenceObject* object = CReferenceObject::FindById(id);
    if (!object) return nullptr;
    // An army or a navy (both final) told by its type alone; anything else asks the full cast.
    const std::type_info& type = typeid(*object);
    if (type == typeid(CArmy)) return static_cast<CArmy*>(object);
    if (type == typeid(CNavy)) return static_cast<CNavy*>(object);
    return dynamic_cast<CUnit*>(object);
}

namespace {

// The bodies of water of the map: a label per province, the same for two sea zones joined through
// passable adjacencies between sea zones (either way), -1 for land. Kept for the map and its
// adjacencies as they stand: a new map or any change of a template's adjacencies makes them anew.
struct SWaterBodies {
    const CMap* map = nullptr;
    const CMapProvince* const* provinces = nullptr;
    size_t count = 0;
    uint64_t changes = 0;
    std::vector<int32_t> label;

    // The map is recognised by address, by the address and length of its province array, and by
    // the adjacency counter. If any of them differs, the labels no longer fit. Before the first
    // build the map is null, so this is false.
    bool IsCurrent(const CMap& of) const {
        return map == &of && provinces == of.GetProvinces().data() && count == of.GetProvinces().size() &&
               changes == CProvinceTemplate::GetAdjacencyChanges() && label.size() == count;
    }
    void Build(const CMap& of) {
        const std::vector<CMapProvince*>& all = of.GetProvinces();
        map = &of;
        provinces = all.data();
        count = all.size();
        changes = CProvinceTemplate::GetAdjacencyChanges();
        // Neighbour ids come straight from the templates, so an id out of range or an empty slot
        // counts as no sea instead of being read.
        const auto isSea = [&all](int32_t id) {
            return id >= 0 && static_cast<size_t>(id) < all.size() && all[static_cast<size_t>(id)] &&
                   all[static_cast<size_t>(id)]->IsSeaZone();
        };
        // Joined by union of the roots, each root the smallest id of its body.
        std::vector<int32_t> root(count);
        for (size_t id = 0; id < count; ++id) root[id] = static_cast<int32_t>(id);
        // Follows the parents to the root and shortens the chain on the way. With 9 -> 5 -> 2,
        // find(9) points 9 straight at 2 and returns 2.
        const auto find = [&root](int32_t id) {
            while (root[static_cast<size_t>(id)] != id) {
                root[static_cast<size_t>(id)] = root[static_cast<size_t>(root[static_cast<size_t>(id)])];
                id = root[static_cast<size_t>(id)];
            }
            return id;
        };
        for (int32_t id = 0; id < static_cast<int32_t>(count); ++id) {
            if (!isSea(id)) continue;
            const CProvinceTemplate& zone = all[static_cast<size_t>(id)]->GetTemplate();
            for (int32_t i = 0; i < zone.GetNeighbourCount(); ++i) {
                const SAdjacency& adjacency = zone.GetAdjacency(i);
                if (adjacency.type == ADJACENCY_IMPASSABLE || !isSea(adjacency.neighbour)) continue;
                const int32_t a = find(id);
                const int32_t b = find(adjacency.neighbour);
                // The larger root always hangs under the smaller, so no cycle can form. Joining 4
                // and 7 sets root[7] = 4; joining 2 and 7 then finds 4 and sets root[4] = 2, so
                // all three end with label 2. An adjacency listed on one side only is enough to
                // join both zones.
                if (a != b) root[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
            }
        }
        // Labels are written only after the last union, because a root found earlier may still be
        // hung under a smaller one. Land keeps -1, which AIWaterMayConnect reads as no answer.
        label.assign(count, -1);
        for (int32_t id = 0; id < static_cast<int32_t>(count); ++id)
            if (isSea(id)) label[static_cast<size_t>(id)] = find(id);
    }
};

SWaterBodies g_waterBodies;

}  // namespace

// A cheap test before a path search. False means both ends lie on labelled water of different
// bodies; true only means that the search has to decide, also when there is no map.
bool AIWaterMayConnect(const CProvince& start, const CProvince& goal) {
    const CMap* map = GetMap();
    if (!map) return true;
    if (!g_waterBodies.IsCurrent(*map)) g_waterBodies.Build(*map);
    // A land province stands for the sea zone its port opens on, so a navy in port is compared by
    // the water it would sail out to.
    const auto seaOf = [](const CProvince& province) {
        return province.IsLand() ? province.GetTemplate().GetPortSeaZone() : province.GetId();
    };
    const int32_t from = seaOf(start);
    const int32_t to = seaOf(goal);
    const std::vector<int32_t>& label = g_waterBodies.label;
    // Anything but two sea zones of the map is left to the search itself.
    if (from < 0 || to < 0 || static_cast<size_t>(from) >= label.size() || static_cast<size_t>(to) >= label.size() ||
        label[static_cast<size_t>(from)] < 0 || label[static_cast<size_t>(to)] < 0)
        return true;
    return label[static_cast<size_t>(from)] == label[static_cast<size_t>(to)];
}

// Units, claimed units and provinces hold plain pointers to their agent, and all of them must be
// cleared here or they would point to freed memory. The children go first, each clearing its own
// pointers in the same way.
CAIAgent::~CAIAgent() {
    DeleteChildren();
    if (const CCountry* country = AICountry(m_tag))
        for (const auto& unit : country->GetUnits())
            if (unit->GetAIAgent() == this) unit->SetAIAgent(nullptr);
    for (auto* node = m_claims.GetHead(); node; node = node->next)
        if (node->value) node->value->GetClaimants().Remove(node->value->GetClaimants().FindNode(this));
    m_claims.RemoveAll();
    // The flag spares an agent that never held a province the walk over the whole map.
    if (m_heldProvinces)
        if (const CMap* map = GetMap())
            for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
                if (CProvince* province = map->GetProvince(id); province && province->GetAIHolder() == this)
                    province->SetAIHolder(nullptr);
}

bool CAIAgent::HasChildren() const { return FirstChild(m_children) != nullptr; }

std::vector<CAIAgent*> CAIAgent::CopyChildren() const {
    std::vector<CAIAgent*> children;
    for (auto* node = m_children.GetHead(); node; node = node->next)
        if (!node->removed && node->value) children.push_back(node->value);
    return children;
}

// Deletes at once, without Fail or Dismiss, so nothing goes back to the king. Each child leaves
// the list before its destructor runs; the final RemoveAll also clears nodes that were only
// marked.
void CAIAgent::DeleteChildren() {
    while (CAIAgent* child = FirstChild(m_children)) {
        m_children.Remove(m_children.FindNode(child));
        delete child;
    }
    m_children.RemoveAll();
}

void CAIAgent::Tick() {
    CAISubscriber::Tick();
    // (A leaf has no walk to lock nor marks to purge.)
    if (!m_children.GetHead()) return;
    // A child's tick may fail or drop children of this agent. Under the lock such nodes are only
    // marked, so the walk can still step on from them; the purge then takes them out.
    m_children.Lock();
    for (auto* node = m_children.GetHead(); node; node = node->next)
        if (!node->removed && node->value) node->value->Tick();
    m_children.PurgeRemoved();
}

// The id changes with every call, even for the same parent, so an id noted before the call should
// not be used after it.
void CAIAgent::SetParent(CAIAgent* parent) {
    m_parent = parent;
    AssignNewId();
}

// The started flag falls first, so HandUnitsTo refuses to give this agent units while its children
// are going. Each turn takes the first child out of the list, by its own Fail or by DropChild, and
// that is what ends the loop.
void CAIAgent::Stop() {
    m_started = false;
    while (CAIAgent* child = FirstChild(m_children)) {
        if (child->IsStarted()) child->Fail();
        // A parent that kept a failed child still lets it go here.
        if (FirstChild(m_children) == child) DropChild(child);
    }
}

// Gives back to a started king all that the agent holds. The agent is then passed to the king
// instead of being deleted here, since this often runs inside the agent's own Fail. The king
// itself, or an agent without one, only lets its claims go.
void CAIAgent::Dismiss() {
    CAIKing* king = GetKing();
    if (!king || king == this) {
        ReleaseClaims();
        return;
    }
    if (king->IsStarted()) {
        // The amounts are credited to the king but not subtracted here, so a second Dismiss would
        // credit them again. Stop therefore drops a child only if its Fail left it first in the
        // list.
        if (const float amount = GetManpower(); amount != 0.0f) king->AddManpower(amount);
        if (const float amount = GetMerchants(); amount != 0.0f) king->AddMerchants(amount);
        if (const float amount = GetColonists(); amount != 0.0f) king->AddColonists(amount);
        if (const float amount = GetDiplomats(); amount != 0.0f) king->AddDiplomats(amount);
        HandUnitsTo(*king, UnitsOf(GetArmies()));
        HandUnitsTo(*king, UnitsOf(GetNavies()));
        for (CProvince* province : ProvincesOf(GetBarrackProvinces())) HandBarrackProvince(*king, *province);
        for (CProvince* province : ProvincesOf(GetPortProvinces())) HandPortProvince(*king, *province);
        // Catches units the lists did not deliver: HandUnitsTo stops at the first refusal, and an
        // agent without a list still has units pointing to it. AssignUnit needs no consent from
        // the receiver's Take methods.
        if (const CCountry* country = AICountry(m_tag))
            for (const auto& unit : country->GetUnits())
                if (unit->GetAIAgent() == this) king->AssignUnit(*unit);
    }
    ReleaseClaims();
    king->AddDismissed(this);
}

// The flag is set before Stop so that AssignUnit turns away units that children let go while
// stopping. Unlike Fail, an agent without a parent is not dismissed here.
void CAIAgent::Succeed() {
    m_succeeded = true;
    Stop();
    if (m_parent) m_parent->OnChildSucceeded(this);
}

// With a parent, what becomes of the agent is left to OnChildFailed; without one, it dismisses
// itself.
void CAIAgent::Fail() {
    m_failed = true;
    Stop();
    if (m_parent)
        m_parent->OnChildFailed(this);
    else
        Dismiss();
}

// Returns 0 when orders were posted, 1 when there is nowhere left to go, 2 when the goal cannot be
// reached and 3 when the unit is not fit to move. The order matters: an unfit unit already at its
// goal gets 1, not 3.
int32_t CAIAgent::MoveUnit(CUnit& unit, CProvince& goal, int32_t stopShort) {
    CSafePathFind finder;
    if (!unit.CanMoveTo(goal)) return 2;
    if (unit.GetLocation() == &goal) return 1;
    if (!unit.IsFitToMove()) return 3;
    if (!unit.GetLocation()) return 2;
    // A navy on water that leads nowhere near the goal (a lake, a closed sea) is answered without the
    // search, which would fail after walking all that water.
    if (unit.IsNavy() && !AIWaterMayConnect(*unit.GetLocation(), goal)) return 2;
    CList<int32_t> path;
    if (!finder.FindPath(unit, *unit.GetLocation(), goal, path)) return 2;
    // Cuts provinces off the goal's end of the path. With three steps and stopShort 1, two are
    // ordered; with stopShort 3 or more nothing remains, so the unit is halted and counts as
    // arrived.
    for (int32_t drop = 0; drop < stopShort && !path.IsEmpty(); ++drop) path.Remove(path.GetTail());
    if (path.IsEmpty()) {
        HaltUnit(unit);
        return 1;
    }
    // Id and owner are copied before the first post, because a posted command may delete the unit.
    // The loop looks the unit up again for each step and ends when it is gone.
    const SObjectId id = unit.GetObjectId();
    const CCountryTag owner = unit.GetOwner();
    bool first = true;
    for (auto* node = path.GetHead(); node; node = node->next) {
        const CUnit* current = AIFindUnit(id);
        if (!current) break;
        AIPostCommand(owner, std::make_unique<CMoveOrderCommand>(current, node->value, first));
        first = false;
    }
    return 0;
}

void CAIAgent::AddChild(CAIAgent* child) {
    if (child) m_children.AddTail(child);
}

// A node already marked during a walk is left for the purge, so it is not removed twice.
void CAIAgent::RemoveChild(CAIAgent* child) {
    if (auto* node = m_children.FindNode(child); node && !node->removed) m_children.Remove(node);
}

// The child leaves the list before it is dismissed. One that has meanwhile been given another
// parent is only taken off this list and lives on.
void CAIAgent::DropChild(CAIAgent* child) {
    RemoveChild(child);
    if (child && child->GetParent() == this) child->Dismiss();
}

// This and the three transfers below do not compare the amount with what the giver has; the caller
// has to choose it accordingly.
void CAIAgent::TransferManpower(CAIAgent& receiver, float amount) {
    SubtractManpower(amount);
    receiver.AddManpower(amount);
}

void CAIAgent::TransferColonists(CAIAgent& receiver, float amount) {
    SubtractColonists(amount);
    receiver.AddColonists(amount);
}

void CAIAgent::TransferDiplomats(CAIAgent& receiver, float amount) {
    SubtractDiplomats(amount);
    receiver.AddDiplomats(amount);
}

void CAIAgent::TransferMerchants(CAIAgent& receiver, float amount) {
    SubtractMerchants(amount);
    receiver.AddMerchants(amount);
}

void CAIAgent::ClaimUnit(CUnit& unit) {
    // One entry a unit on either side: a second claim is refused, so that one removal ends it.
    if (HasClaimed(unit)) return;
    AddClaimEntry(unit);
    if (!unit.GetClaimants().Contains(this)) unit.GetClaimants().AddHead(this);
}

// The units' side is cleared first, since m_claims is the only record of which units to visit.
void CAIAgent::ReleaseClaims() {
    for (auto* node = m_claims.GetHead(); node; node = node->next)
        if (node->value) node->value->GetClaimants().Remove(node->value->GetClaimants().FindNode(this));
    m_claims.RemoveAll();
}

bool CAIAgent::HasClaimed(const CUnit& unit) const {
    for (auto* node = m_claims.GetHead(); node; node = node->next)
        if (!node->removed && node->value == &unit) return true;
    return false;
}

void CAIAgent::RemoveClaim(CUnit& unit) {
    m_claims.Remove(m_claims.FindNode(&unit));
    unit.GetClaimants().Remove(unit.GetClaimants().FindNode(this));
}

void CAIAgent::AddClaimEntry(CUnit& unit) {
    // The qualified call looks at m_claims itself, even where a derived class answers HasClaimed
    // differently.
    if (!CAIAgent::HasClaimed(unit)) m_claims.AddHead(&unit);
}

void CAIAgent::AssignUnit(CUnit& unit) {
    // Only the units of its own country: those are the units an agent that goes lets go of.
    if (unit.GetOwner().GetIndex() != m_tag.GetIndex()) return;
    // The old agent lets go through its own release method, so its lists are updated before the
    // pointer changes. A unit that is already this agent's skips that and is only put back in the
    // list if missing.
    CAIAgent* previous = unit.GetAIAgent();
    if (previous && previous != this) {
        if (unit.IsArmy())
            previous->ReleaseArmy(unit);
        else
            previous->ReleaseNavy(unit);
        unit.SetAIAgent(nullptr);
    }
    // An agent that has ended takes nothing, yet the unit has already left its previous agent and
    // now has none.
    if (m_failed || m_succeeded) return;
    unit.SetAIAgent(this);
    CList<CUnit*>* list = unit.IsArmy() ? GetArmies() : GetNavies();
    if (list && !list->Contains(&unit)) list->AddHead(&unit);
}

// Stops at the first refusal and keeps what was already handed over: if the third of five units is
// refused, two have moved and the result is false. The receiver is checked before each unit, since
// taking one may stop it. An empty list gives true.
bool CAIAgent::HandUnitsTo(CAIAgent& receiver, const std::vector<CUnit*>& units) {
    for (CUnit* unit : units) {
        if (!receiver.IsStarted()) return false;
        const bool taken = unit->IsArmy() ? receiver.TakeArmy(*unit->AsArmy()) : receiver.TakeNavy(*unit->AsNavy());
        if (!taken) return false;
    }
    return true;
}

bool CAIAgent::HandUnits(CAIAgent& receiver, const CList<CUnit*>& units) { return HandUnitsTo(receiver, UnitsOf(&units)); }

void CAIAgent::HaltUnit(CUnit& unit) {
    if (!unit.IsMoving() || !unit.IsFitToMove()) return;
    CAIAgent* owner = unit.GetAIAgent();
    // For the length of the cancel command the unit has no agent and is in neither list, so
    // nothing reached through them acts on the halt. Both are restored afterwards.
    unit.SetAIAgent(nullptr);
    CList<CUnit*>* armies = GetArmies();
    CList<CUnit*>* navies = GetNavies();
    const bool inArmies = armies && armies->Contains(&unit);
    const bool inNavies = navies && navies->Contains(&unit);
    RemoveFrom(armies, unit);
    RemoveFrom(navies, unit);
    const SObjectId id = unit.GetObjectId();
    AIPostCommand(unit.GetOwner(), std::make_unique<CCancelMovementCommand>(&unit));
    CUnit* current = AIFindUnit(id);
    // A unit that was deleted, or that got an agent while the command ran, is left as it is;
    // restoring the old entries would give it two holders.
    if (!current || current->GetAIAgent()) return;
    if (inArmies) armies->AddHead(current);
    if (inNavies) navies->AddHead(current);
    current->SetAIAgent(owner);
}

// Merges every listed unit in the same province into the given one, which comes first in the
// command. True only if at least one other was found. Fighting or retreating units and province 0
// are refused before anything changes.
bool CAIAgent::MergeUnits(CUnit& unit, CList<CUnit*>* units, bool keepFrontUnits) {
    CProvince* province = unit.GetLocation();
    if (!units || !province || province->GetId() == 0 || province->HasCombat() || unit.IsRetreating()) return false;
    std::vector<const CUnit*> merged{&unit};
    for (CUnit* other : UnitsOf(units)) {
        if (other == &unit || other->GetLocation() != province) continue;
        // The flag decides only whether a front's unit is released first; the unit is taken off
        // the list and merged either way.
        if (CAIAgent* owner = other->GetAIAgent(); owner && owner->IsFront() && !keepFrontUnits) {
            if (other->IsArmy())
                ReleaseArmy(*other);
            else
                ReleaseNavy(*other);
        }
        RemoveFrom(units, *other);
        merged.push_back(other);
    }
    if (merged.size() > 1) AIPostCommand(unit.GetOwner(), std::make_unique<CMergeCommand>(merged));
    return merged.size() > 1;
}

// Touches the lists alone: the unit's agent pointer and its claims stay, and are the caller's
// concern.
void CAIAgent::ForgetUnit(CUnit& unit) {
    RemoveFrom(GetArmies(), unit);
    RemoveFrom(GetNavies(), unit);
}

// The flag stays set even after the province passes to another holder; the destructor compares
// each holder and clears only its own.
void CAIAgent::HoldProvince(CProvince& province) {
    province.SetAIHolder(this);
    m_heldProvinces = true;
}

void CAIAgent::ReceiveBarrackProvince(CProvince& province) {
    HoldProvince(province);
    TakeBarrackProvince(province);
    // Asked after the take, because a plan may decline the province. Only one that really holds it
    // is entered with the king as a holder.
    if (CAIPlan* plan = AsPlan(); plan && HoldsBarrackProvince(province))
        if (CAIKing* king = GetKing()) king->AddHolder(AI_REQUEST_BARRACK, *plan);
}

void CAIAgent::ReceivePortProvince(CProvince& province) {
    HoldProvince(province);
    TakePortProvince(province);
    if (CAIPlan* plan = AsPlan(); plan && HoldsPortProvince(province))
        if (CAIKing* king = GetKing()) king->AddHolder(AI_REQUEST_PORT, *plan);
}

void CAIAgent::HandBarrackProvinces(CAIAgent& receiver, const CList<CProvince*>& provinces) {
    for (CProvince* province : ProvincesOf(&provinces)) HandBarrackProvince(receiver, *province);
}

void CAIAgent::HandPortProvinces(CAIAgent& receiver, const CList<CProvince*>& provinces) {
    for (CProvince* province : ProvincesOf(&provinces)) HandPortProvince(receiver, *province);
}

CAIPeon::CAIPeon(CAIKing& king) : CAIAgent(king.GetTag()), m_king(&king) {}

CAIUnitOrder::CAIUnitOrder(const CUnit& unit, int32_t target, int32_t days)
    : m_unit(unit.GetObjectId()), m_target(target) {
    if (const CCurrentGameState* state = PeekCurrentGameState()) m_dueDate = state->GetCurrentDate();
    // Days become microseconds: 3 days add 259,200,000,000, far beyond 32 bits, hence the 64-bit
    // sum. Without a game state the days are added to the date's default value.
    m_dueDate.SetMicroseconds(m_dueDate.GetMicroseconds() + static_cast<int64_t>(days) * 86'400'000'000LL);
}

CUnit* CAIUnitOrder::GetUnit() const { return AIFindUnit(m_unit); }
