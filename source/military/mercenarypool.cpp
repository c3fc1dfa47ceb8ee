// The pool of mercenary companies: growth, hires and the saved block.
#include "military/mercenarypool.h"

#include <algorithm>
#include <limits>

#include "country/country.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "military/subunitdefinition.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The caller id of the growth step's draws.
constexpr int RandomCaller = 22;

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
}

CProvince* ProvinceOf(int32_t id) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state || id <= 0 || id >= state->GetProvinceCount()) return nullptr;
    CProvince* province = state->GetProvince(id);
    return province && province->GetId() == id ? province : nullptr;
}

// The group whose mercenaries the country's provinces may offer: its own, when its preferred infantry
// is of that group; 0 otherwise.
int32_t OfferingGroup(const CCountry& country) {
    if (!country.GetTag().IsValid()) return 0;
    const CTechnologyGroup& group = country.GetTechnologyGroup();
    return &country.GetPreferredSubUnit(0).GetTechnologyGroup() == &group ? group.GetIndex() : 0;
}

// What a province's draw needs, from d = 1 + 100 x manpower / base tax: the range of its roll,
// whole(d), and d / 4.
CMercenaryPool::SCandidate CandidateOf(const CProvince& province) {
    CFixedPoint share;
    province.GetManpower().Divide(province.GetBaseTax().GetRaw(), share);
    const int64_t d = 1000 + int64_t{100} * share.GetRaw();
    // Manpower is never negative; a province whose d has no whole part draws as if it were 1.
    const int64_t whole = std::clamp<int64_t>(d / 1000, 1, std::numeric_limits<int32_t>::max());
    return {province.GetId(), whole, d / 4};
}

// The candidate's score of one draw: roll = draw mod whole(d), score = whole(roll + d / 4).
int64_t DrawScore(const CMercenaryPool::SCandidate& candidate) {
    const int64_t roll = SyncedRandom(RandomCaller) % candidate.range;
    return (roll * 1000 + candidate.quarter) / 1000;
}

}  // namespace

int32_t MercenaryPoolKeyword() {
    static const int32_t keyword = GetOrAddKeyword("mercenary_pool");
    return keyword;
}

CMercenaryPool& CMercenaryPool::GetInstance() {
    // Never destroyed: the game state empties the pool when it goes, and at the program's exit it may
    // go after every static made later than its holder, this pool among them.
    static CMercenaryPool& pool = *new CMercenaryPool;
    return pool;
}

std::vector<int32_t>* CMercenaryPool::ListOf(int32_t groupIndex) {
    const int32_t groups = CTechnologyDatabase::GetInstance().GetGroupCount();
    if (groupIndex <= 0 || groupIndex >= groups) return nullptr;
    if (m_groups.size() < static_cast<size_t>(groups)) m_groups.resize(static_cast<size_t>(groups));
    return &m_groups[static_cast<size_t>(groupIndex)];
}

const std::vector<int32_t>* CMercenaryPool::ListOf(int32_t groupIndex) const {
    if (groupIndex <= 0 || static_cast<size_t>(groupIndex) >= m_groups.size()) return nullptr;
    return &m_groups[static_cast<size_t>(groupIndex)];
}

void CMercenaryPool::Rebuild() {
    m_changed = true;
    CCurrentGameState* state = PeekCurrentGameState();
    if (!state || state->IsTutorial()) return;
    const int32_t groups = CTechnologyDatabase::GetInstance().GetGroupCount();
    if (groups <= 1) return;
    ListOf(groups - 1);
    // One pass sorts the eligible provinces by group in map order, with what their draws need; the
    // groups then draw in index order.
    m_candidates.resize(static_cast<size_t>(groups));
    for (auto& candidates : m_candidates) candidates.clear();
    bool anyOpen = false;
    for (int32_t index = 1; index < groups; ++index)
        anyOpen = anyOpen || m_groups[static_cast<size_t>(index)].size() < static_cast<size_t>(Limit);
    if (!anyOpen) return;
    // The group each country's provinces offer to, by tag index; then the provinces with an owner and
    // a base tax above 0.001 of an open group.
    m_countryGroups.assign(state->GetCountries().size(), 0);
    for (const CCountry* country : state->GetCountries()) {
        const size_t index = country ? static_cast<size_t>(country->GetTag().GetIndex()) : 0;
        if (country && index < m_countryGroups.size()) m_countryGroups[index] = OfferingGroup(*country);
    }
    // Only an open group that some country offers to can draw: without one the provinces are not read.
    const auto offered = [this, groups](int32_t group) {
        return group > 0 && group < groups && m_groups[static_cast<size_t>(group)].size() < static_cast<size_t>(Limit);
    };
    if (std::none_of(m_countryGroups.begin(), m_countryGroups.end(), offered)) return;
    for (int32_t id = 1, count = state->GetProvinceCount(); id < count; ++id) {
        const CProvince* province = state->GetProvince(id);
        if (!province || province->GetId() != id) continue;
        // The owner first: it lies by the id, where the base tax is further off.
        const CCountryTag& owner = province->GetOwner();
        const size_t index = static_cast<size_t>(owner.GetIndex());
        if (!owner.IsValid() || index >= m_countryGroups.size()) continue;
        const int32_t group = m_countryGroups[index];
        if (!offered(group) || province->GetBaseTax().GetRaw() <= 1) continue;
        m_candidates[static_cast<size_t>(group)].push_back(CandidateOf(*province));
    }
    for (int32_t index = 1; index < groups; ++index) {
        int32_t best = 0;
        int64_t bestScore = 0;
        for (const SCandidate& candidate : m_candidates[static_cast<size_t>(index)]) {
            const int64_t score = DrawScore(candidate);
            if (score > bestScore) {
                best = candidate.id;
                bestScore = score;
            }
        }
        if (best != 0) m_groups[static_cast<size_t>(index)].push_back(best);
    }
}

void CMercenaryPool::Clear() {
    m_groups.clear();
    m_pending.clear();
    m_readingGroup = NoGroup;
    m_changed = true;
}

CProvince* CMercenaryPool::GetFirst(const CTechnologyGroup& group) const {
    const std::vector<int32_t>* list = ListOf(group.GetIndex());
    return list && !list->empty() ? ProvinceOf(list->front()) : nullptr;
}

const CSubUnitDefinition* CMercenaryPool::GetUnitType(const CTechnologyGroup& group, int32_t category) const {
    const CProvince* first = GetFirst(group);
    const CCountry* owner = first ? CountryOf(first->GetOwner()) : nullptr;
    return owner ? &owner->GetPreferredSubUnit(category) : nullptr;
}

int32_t CMercenaryPool::GetCount(const CTechnologyGroup& group) const {
    const std::vector<int32_t>* list = ListOf(group.GetIndex());
    return list ? static_cast<int32_t>(list->size()) : 0;
}

std::vector<int32_t> CMercenaryPool::GetProvinceIds(const CTechnologyGroup& group) const {
    const std::vector<int32_t>* list = ListOf(group.GetIndex());
    return list ? *list : std::vector<int32_t>{};
}

void CMercenaryPool::AddPending(const CCountryTag& tag) {
    if (!IsPending(tag.GetIndex())) m_pending.push_back(tag);
    m_changed = true;
}

bool CMercenaryPool::IsPending(int32_t tagIndex) const {
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [tagIndex](const CCountryTag& tag) { return tag.GetIndex() == tagIndex; });
}

void CMercenaryPool::OnMercenariesHired(const CCountryTag& tag) {
    if (tag.IsPirates() || tag.IsNatives()) return;
    if (const CCountry* country = CountryOf(tag)) {
        std::vector<int32_t>* list = ListOf(country->GetTechnologyGroup().GetIndex());
        if (list && !list->empty()) list->erase(list->begin());
    }
    std::erase_if(m_pending, [&tag](const CCountryTag& pending) { return pending.GetIndex() == tag.GetIndex(); });
    m_changed = true;
}

bool CMercenaryPool::TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void CMercenaryPool::WriteContents(CWriter& writer) const {
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    for (size_t index = 1; index < m_groups.size() && index < static_cast<size_t>(technology.GetGroupCount()); ++index) {
        if (m_groups[index].empty()) continue;
        writer.WriteString(KEYWORD_TECHNOLOGY_GROUP, technology.GetGroup(static_cast<int32_t>(index)).GetTag());
        for (const int32_t id : m_groups[index]) writer.WriteInt(KEYWORD_PROVINCE, id);
    }
}

void CMercenaryPool::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_TECHNOLOGY_GROUP) {
        std::string name;
        m_readingGroup = UnknownGroup;
        if (!reader.ReadString(name)) return;
        const CTechnologyGroup* group = CTechnologyDatabase::GetInstance().FindGroup(name);
        if (group && ListOf(group->GetIndex())) {
            m_readingGroup = group->GetIndex();
        } else {
            m_readingGroup = UnknownGroup;
            LOG(LOG_ERROR) << "Saved mercenary pool: no technology group \"" << name << "\"; its provinces skipped" << std::endl;
        }
        return;
    }
    if (kind == KEYWORD_PROVINCE) {
        int32_t id = 0;
        if (!reader.ReadInt(id)) return;
        std::vector<int32_t>* list = ListOf(m_readingGroup);
        if (!list) {
            // The provinces of an unknown group were reported with the group.
            if (m_readingGroup != UnknownGroup)
                LOG(LOG_ERROR) << "Saved mercenary pool: province " << id << " comes before any technology group; skipped"
                               << std::endl;
            return;
        }
        if (const CProvince* province = ProvinceOf(id); !province || !province->IsLand()) {
            LOG(LOG_ERROR) << "Saved mercenary pool: province " << id << " is no land of the map; skipped" << std::endl;
            return;
        }
        if (list->size() >= static_cast<size_t>(Limit)) {
            LOG(LOG_ERROR) << "Saved mercenary pool: more than " << Limit << " provinces for a group; " << id
                           << " skipped" << std::endl;
            return;
        }
        list->push_back(id);
        m_changed = true;
        return;
    }
    CPersistent::HandleToken(reader, kind);
}
