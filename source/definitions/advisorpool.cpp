// The advisor pools: membership, deaths, pruning, the monthly top-up, arrival messages, saved form.
#include "definitions/advisorpool.h"

#include <algorithm>
#include <string>

#include "application/zamidler.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/defines.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {
// Shared by FillGroup and PickLocation, so both draw a province under the same caller number.
constexpr int AdvisorLocationCaller = 3;
// Every group wants this many advisors, and as many more for each of its countries with land.
constexpr int32_t AdvisorsPerGroup = 3;

// The technology group index of the country of the tag; 0 when there is no such country.
int32_t GroupIndexOf(const CCountryTag& tag) {
    // Index 0 stands both for a tag of no country and for a country of the null group. A caller
    // that must tell the two apart has to check the tag itself, as the location table and
    // AnnounceArrival do.
    const CCountry* country = tag.GetCountry();
    return country ? country->GetTechnologyGroup().GetIndex() : 0;
}

// The first live node holding the advisor.
SListNode<CAdvisor*>* FindLiveNode(const CAdvisorPool& pool, const CAdvisor& advisor) {
    // Marked nodes are passed over, so an advisor taken out and added again during a locked walk
    // is found at its new node, not at the old one still linked.
    for (auto* node = pool.GetHead(); node; node = node->next)
        if (!node->removed && node->value == &advisor) return node;
    return nullptr;
}

// Walks the live advisors of a pool under its lock, so that the visit may remove any of them.
template <class Visit>
void WalkPool(CAdvisorPool& pool, Visit visit) {
    // The lock keeps the current node linked when the visit removes it, so that node->next can
    // still be read afterwards. Without it, a removal inside the visit could free the node the
    // loop stands on.
    pool.Lock();
    for (auto* node = pool.GetHead(); node; node = node->next)
        if (!node->removed) visit(*node);
    pool.PurgeRemoved();
}
}  // namespace

void CAdvisorPool::WriteContents(CWriter& writer) const {
    // The ids go out in list order and HandleToken appends them, so arrival order survives saving
    // and loading.
    for (const auto* node = GetHead(); node; node = node->next)
        if (!node->removed) writer.WriteObjectIdField(KEYWORD_ADVISOR, node->value->GetObjectId());
}

void CAdvisorPool::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_ADVISOR) {
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in an advisor pool of "
                       << reader.GetFileName() << "; skipped" << std::endl;
        reader.SkipValue();
        return;
    }
    SObjectId id;
    if (!reader.ReadObjectId(id)) return;
    // The lookup needs the advisor registered already, so the blocks that define advisors must be
    // read before the pools. The cast gives null for an unknown id and for an id of some other
    // kind of object alike.
    auto* advisor = dynamic_cast<CAdvisor*>(CReferenceObject::FindById(id));
    // Duplicates are refused because RemoveAdvisor takes one node per pool: a second node would
    // leave a hired or dead advisor waiting.
    if (!advisor || !advisor->IsValid() || FindLiveNode(*this, *advisor)) {
        LOG(LOG_ERROR) << "Advisor pool entry " << id.type << " " << id.id << " names no advisor to add ("
                       << reader.GetFileName() << "); dropped" << std::endl;
        return;
    }
    // The saved advisor carries its type and skill but not the resulting values, so they are built
    // here before the advisor can be offered.
    advisor->UpdateModifier();
    AddTail(advisor);
}

int32_t CAdvisorPool::GetLiveCount() const {
    int32_t count = 0;
    for (const auto* node = GetHead(); node; node = node->next)
        if (!node->removed) ++count;
    return count;
}

// Without a game state the table stays empty; whoever draws must test IsEmpty first.
CAdvisorLocationTable::CAdvisorLocationTable(int32_t groupIndex) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    for (int32_t id = 0; id < state->GetProvinceCount(); ++id) {
        CProvince* province = state->GetProvince(id);
        // The validity test comes first because GroupIndexOf gives 0 for an unowned province too,
        // which would otherwise enter a table made for group 0. For the weight below, a base tax
        // of 4.5 (raw 4500) gives 1 + 4 = 5, one of 0.9 gives 1, and a negative one also gives 1.
        if (!province || !province->GetOwner().IsValid() || GroupIndexOf(province->GetOwner()) != groupIndex) continue;
        // Once, and once more for every whole unit of base tax.
        Add(province, 1 + std::max(province->GetBaseTax().GetRaw() / 1000, 0));
    }
}

// The number of pools is fixed here and is at least one, which lets PoolOfLocation and
// RedistributeUnassigned use front() without a check. A group added to the database later has no
// pool, hence the range checks elsewhere.
CAdvisorManagement::CAdvisorManagement() {
    // Pool 0 holds the advisors of unowned provinces even before any group is read.
    const int32_t count = std::max(CTechnologyDatabase::GetInstance().GetGroupCount(), 1);
    for (int32_t i = 0; i < count; ++i) m_pools.push_back(std::make_unique<CAdvisorPool>());
}

CAdvisorManagement::~CAdvisorManagement() = default;

// Must come before the registered advisors are deleted, since the nodes hold plain pointers that
// later walks follow.
void CAdvisorManagement::ClearPools() {
    for (const auto& pool : m_pools) pool->RemoveAll();
}

CAdvisorPool* CAdvisorManagement::GetPoolOfGroup(int32_t groupIndex) const {
    if (groupIndex < 0 || groupIndex >= GetPoolCount()) return nullptr;
    return m_pools[static_cast<size_t>(groupIndex)].get();
}

// Unlike PoolOfLocation this does not fall back to pool 0, so a tag of no country gets no pool to
// hire from.
CAdvisorPool* CAdvisorManagement::GetPool(const CCountryTag& tag) const {
    const CCountry* country = tag.GetCountry();
    return country ? GetPoolOfGroup(country->GetTechnologyGroup().GetIndex()) : nullptr;
}

CAdvisorPool& CAdvisorManagement::PoolOfLocation(const CProvince* province) const {
    CAdvisorPool* pool = GetPoolOfGroup(province ? GroupIndexOf(province->GetOwner()) : 0);
    return pool ? *pool : *m_pools.front();
}

// The owner at the time of the call decides the pool, and a later change of owner does not move
// the advisor unless it waits in pool 0. Nothing here looks for an existing node, so an advisor
// already waiting must be removed first.
void CAdvisorManagement::AddAdvisor(CAdvisor& advisor) {
    PoolOfLocation(advisor.GetLocationProvince()).AddTail(&advisor);
}

// All pools are searched, not just that of the location, because the province may have changed
// hands since the advisor was added.
void CAdvisorManagement::RemoveAdvisor(const CAdvisor& advisor) {
    for (const auto& pool : m_pools) pool->Remove(FindLiveNode(*pool, advisor));
}

bool CAdvisorManagement::IsInPool(const CAdvisor& advisor) const {
    return std::any_of(m_pools.begin(), m_pools.end(),
                       [&advisor](const auto& pool) { return FindLiveNode(*pool, advisor) != nullptr; });
}

void CAdvisorManagement::PruneAtStart() {
    const CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate& today = state.GetCurrentDate();
    // The large limit under historical advisors switches off the test on years waited; the test on
    // the death date still applies. Otherwise the define is cut to whole years, so 50.5 counts as
    // 50.
    const int64_t limit = state.GetGamePlaySettings().GetSetting(1) == 1
                              ? 999999
                              : CDefines::GetInstance().GetCountry(1).GetRaw() / 1000;
    for (const auto& pool : m_pools) {
        WalkPool(*pool, [&](SListNode<CAdvisor*>& node) {
            const CAdvisor& advisor = *node.value;
            // Calendar years are subtracted without regard to month or day: an arrival in December
            // 1450 counts as one year old in January 1451.
            const int64_t years = static_cast<int64_t>(today.GetYear()) - advisor.GetDate().GetYear();
            // Reaching the limit is enough to be dropped, but the death date must lie before
            // today; an advisor whose death date is today stays.
            if (years >= limit || advisor.GetDeathDate() < today) pool->Remove(&node);
        });
    }
}

void CAdvisorManagement::RedistributeUnassigned() {
    CAdvisorPool& unassigned = *m_pools.front();
    WalkPool(unassigned, [&](SListNode<CAdvisor*>& node) {
        const CProvince* province = node.value->GetLocationProvince();
        const int32_t group = province ? GroupIndexOf(province->GetOwner()) : 0;
        // A group without a pool would send the advisor back here, to be met again in this walk.
        if (group == 0 || !GetPoolOfGroup(group)) return;
        CAdvisor& advisor = *node.value;
        // Removal must come before adding: RemoveAdvisor searches all pools and would take the new
        // node out again. Pool 0 is locked by the walk, so its node is only marked here.
        RemoveAdvisor(advisor);
        AddAdvisor(advisor);
    });
}

// Outside historical advisors IsDead makes a roll for each advisor asked, so a second call in the
// same month would give them another chance to die and use up more random numbers.
void CAdvisorManagement::CheckDeaths() {
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    for (const auto& pool : m_pools) {
        WalkPool(*pool, [&](SListNode<CAdvisor*>& node) {
            if (node.value->IsDead(today)) pool->Remove(&node);
        });
    }
}

// Advisors leave pool 0 first, so that they count for their new group, and the dead go before the
// count, so that their places are filled in the same month.
void CAdvisorManagement::MonthlyUpdate() {
    RedistributeUnassigned();
    const size_t groups = m_pools.size();
    std::vector<int64_t> have(groups, 0);
    std::vector<int64_t> want(groups, AdvisorsPerGroup);
    CheckDeaths();
    for (size_t g = 0; g < groups; ++g) have[g] += m_pools[g]->GetLiveCount();
    const CCurrentGameState& state = GetCurrentGameState();
    // Redistribution and deaths have been done by now; historical advisors skip just the topping
    // up.
    if (state.GetGamePlaySettings().GetSetting(1) == 1) return;
    for (const CCountry* country : state.GetCountries()) {
        // A country without land raises no target, and the advisors it employs are not counted
        // either.
        if (!country || country->GetOwnedProvinces().empty()) continue;
        const int32_t g = country->GetTechnologyGroup().GetIndex();
        if (g < 0 || static_cast<size_t>(g) >= groups) continue;
        have[static_cast<size_t>(g)] += country->GetAdvisors().GetCount();
        want[static_cast<size_t>(g)] += AdvisorsPerGroup;
    }
    // Tested once before any group is filled, because each attempt in FillGroup would otherwise
    // use up a location draw and then fail in GenerateRandom.
    const bool anyType = CAdvisorTypeDatabase::GetInstance().GetCount() >= 2;
    bool typesMissed = false;
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    // The smaller count keeps j valid both for GetGroup and for the pool that FillGroup indexes
    // without a check.
    const size_t known = std::min(groups, static_cast<size_t>(technology.GetGroupCount()));
    // Group 0 holds only advisors of unowned provinces: it never gets new ones.
    for (size_t j = 1; j < known; ++j) {
        // For example, a group with two landed countries wants 3 + 3 + 3 = 9; with four waiting
        // and three employed, two are missing. A surplus gives a negative number and is left
        // alone.
        const int64_t missing = want[j] - have[j];
        if (missing <= 0) continue;
        if (anyType) {
            FillGroup(technology.GetGroup(static_cast<int32_t>(j)), static_cast<int32_t>(missing));
        } else if (!typesMissed) {
            // Nothing to make new advisors of: said once in the month, which goes on without them.
            LOG(LOG_ERROR) << "No advisor type to make new advisors of; the pools are not topped up" << std::endl;
            typesMissed = true;
        }
    }
}

// The group must have a pool. A failed attempt is not repeated here; the gap shows up again in the
// next month's count.
void CAdvisorManagement::FillGroup(const CTechnologyGroup& group, int32_t missing) {
    const CAdvisorLocationTable locations(group.GetIndex());
    CCurrentGameState& state = GetCurrentGameState();
    CAdvisorPool& pool = *m_pools[static_cast<size_t>(group.GetIndex())];
    for (int32_t attempt = 0; attempt < missing; ++attempt) {
        // An empty table is never drawn from, so such an attempt uses no random number.
        CProvince* province =
            locations.IsEmpty() ? nullptr : locations.Pick(SyncedRandom(AdvisorLocationCaller));
        if (!province) {
            LOG(LOG_ERROR) << "Unable to find location for new advisor in " << group.GetLocalizedName() << std::endl;
            continue;
        }
        // Until the release below, the pointer here owns the advisor, so a failed GenerateRandom
        // deletes it before it has an id or a place in a pool.
        auto advisor = std::make_unique<CAdvisor>();
        if (!advisor->GenerateRandom(*province)) continue;
        // The values must be built before AnnounceArrival, which puts their text into the message.
        advisor->UpdateModifier();
        advisor->AssignUniqueId();
        CAdvisor& arrived = *advisor.release();  // the id registry's from now on
        pool.AddTail(&arrived);
        // The arrival is also entered in the province's history, with which the advisor is saved;
        // the pool saves nothing but its id.
        auto change = std::make_unique<CAdvisorChange>(*province);
        change->SetAdvisor(&arrived);
        province->AddHistoryEntry(std::move(change), state.GetCurrentDate());
        AnnounceArrival(arrived);
    }
}

// Builds a whole table for a single draw; for several draws, keep one table as FillGroup does.
CProvince* CAdvisorManagement::PickLocation(const CTechnologyGroup& group) const {
    const CAdvisorLocationTable locations(group.GetIndex());
    return locations.IsEmpty() ? nullptr : locations.Pick(SyncedRandom(AdvisorLocationCaller));
}

void CAdvisorManagement::AnnounceArrival(const CAdvisor& advisor) const {
    CCurrentGameState* state = PeekCurrentGameState();
    CProvince* province = advisor.GetLocationProvince();
    if (!state || !province) return;
    const CCountryTag owner = province->GetOwner();
    const CCountryTag player = state->GetPlayerTag();
    // Nobody to tell, or nobody's province: no message (an index-0 tag would equal the other one).
    if (!owner.IsValid() || !player.IsValid()) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    std::unique_ptr<CMessage> message;
    // Ownership is tested before the group, since the player's own province would pass the group
    // test as well and get the shorter message.
    if (owner.GetIndex() == player.GetIndex()) {
        message = std::make_unique<CMessage>(
            messages.GetMessageType("ADVISOR_ARRIVED_PROV"),
            CTextParameterList{{"ADVISORNAME", advisor.GetAdvisorName()},
                               {"PROV", province->GetName()},
                               {"LVL", std::to_string(advisor.GetSkill())},
                               {"TYPE", advisor.GetAdvisorType().GetName()},
                               {"STAT", advisor.GetModifier().GetValuesText()}},
            owner, province->GetId(), owner);
    } else if (GroupIndexOf(player) == GroupIndexOf(owner)) {
        message = std::make_unique<CMessage>(
            messages.GetMessageType("ADVISOR_ARRIVED_TECH"),
            CTextParameterList{{"ADVISORNAME", advisor.GetAdvisorName()}, {"PROV", province->GetName()}}, player,
            province->GetId(), player);
    } else {
        return;
    }
    // With a screen present the message also carries a handler for going to its target; without
    // one it is added plain.
    if (CZAMIdler* screen = state->GetIdler()) {
        messages.AddMessage<CZAMIdler>(std::move(*message), *screen, &CZAMIdler::GotoMessageTarget);
    } else {
        messages.AddMessage(std::move(*message));
    }
}

void CAdvisorManagement::WriteContents(CWriter& writer) const {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    // The loop needs both a pool and a group for each index, so it stops at the smaller count.
    const int32_t count = std::min(GetPoolCount(), technology.GetGroupCount());
    for (int32_t i = 0; i < count; ++i) writer.WriteObject(technology.GetGroup(i).GetKeywordId(), *m_pools[static_cast<size_t>(i)]);
}

void CAdvisorManagement::HandleToken(CReader& reader, int32_t) {
    // The pool is found by the group's name, not by its position, so a saved pool still reaches
    // its group if the order of groups has changed.
    const CTechnologyGroup* group = CTechnologyDatabase::GetInstance().FindGroup(reader.GetKey().GetText());
    CAdvisorPool* pool = group ? GetPoolOfGroup(group->GetIndex()) : nullptr;
    if (!pool) {
        LOG(LOG_ERROR) << "Advisor pool of '" << reader.GetKey().GetText() << "' names no technology group ("
                       << reader.GetFileName() << "); skipped" << std::endl;
        reader.SkipValue();
        return;
    }
    // Entries are added to what the pool already holds, so the pools should be cleared before a
    // game is loaded into them.
    reader.ReadBlock(*pool);
}
