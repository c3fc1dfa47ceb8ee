// The trade state: colours, founding and abolishing, candidates, attachment, the monthly step and the
// saved "trade" block.
#include "map/trademanagement.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/definitiondatabase.h"
#include "definitions/defines.h"
#include "definitions/directorysettings.h"
#include "definitions/religion.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {

constexpr const char* COLORS_FILE = "cot_colors.txt";
constexpr int32_t DEFINE_PROVINCES_PER_CENTER = 5;
// A centre at this stagnation is abolished.
constexpr int32_t ABOLISHING_STAGNATION = 100'000;
// The stagnated list is shortened by one a month while it is longer than this.
constexpr int32_t STAGNATED_KEPT = 5;

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// The "color" entries of the colours file.
class CColorFile final : public CPersistent {
public:
    explicit CColorFile(CList<CColor>& colors) : m_colors(colors) {}
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind != KEYWORD_COLOR) {
            reader.SkipValue();
            return;
        }
        CColor color;
        if (reader.ReadBlock(color)) m_colors.AddTail(color);
    }

private:
    CList<CColor>& m_colors;
};

// The most the terms of StatusScore and FaithScore add up to.
constexpr int64_t BEST_STATUS_SCORE = 25'000 + 5'000 + 2'000 + 5'000 + 2'000;
constexpr int64_t BEST_FAITH_SCORE = 25'000 + 5'000;
// The most StatusScore adds up to toward another country than the owner.
constexpr int64_t BEST_FOREIGN_STATUS_SCORE = BEST_STATUS_SCORE - 25'000;
// An owner's terms toward a centre not asked yet in the pass.
constexpr int32_t UNKNOWN_TERMS = INT32_MIN;
// The lists of the nearest centres are made afresh when more centres than this were founded or
// abolished since they were made.
constexpr size_t NEAREST_CHANGES_KEPT = 16;
// A list that the changes noted since it was made would change is made afresh instead beyond this
// many (a province whose kept choice stands asks none); every list, once this many passes changed
// the centres.
constexpr size_t NEAREST_CHANGES_NOTED = 64;
// A list to be made afresh on its next question.
constexpr uint32_t NEAREST_AFRESH = UINT32_MAX;
// A kept choice asks the centres that changed since the pass before on their own beyond the kept
// reach, rather than walking its list there, while they are no more than this. Every kept choice
// has a reach, so this many asked alone still cost less than the walk, which brings the province's
// list up to the centres founded since as well.
constexpr size_t CHANGED_ASKED_ALONE = 16;
// Whether an owner's terms toward the centres that keep their own facts are as in the pass before
// (OwnerTermsKept), by owner index.
constexpr int8_t OWNER_NOT_ASKED = 0;
constexpr int8_t OWNER_TERMS_KEPT = 1;
constexpr int8_t OWNER_TERMS_CHANGED = 2;

// The score terms of the relations of the province owner's country toward the location's owner that
// do not depend on the province.
int32_t StatusScore(const CCountry& owner, const CCountryTag& other) {
    int32_t score = 0;
    if (other == owner.GetTag()) score += 25'000;
    if (!owner.IsAtWarWith(other)) score += 5'000;
    // Most statuses hold none of the ties asked: the owner's mirror of its statuses tells them without
    // reading the status.
    const std::vector<uint16_t>& mirror = owner.GetRelationMirror();
    const auto position = static_cast<size_t>(other.GetIndex());
    if (other.GetIndex() >= 0 && position < mirror.size() && CDiplomacyStatus::MirrorsNoTradeTerms(mirror[position])) {
        score += 2'000;
        if (CDiplomacyStatus::MirrorsTradeRefusal(mirror[position])) score -= 50'000;
        return score;
    }
    const CDiplomacyStatus& status = owner.GetRelation(other);
    if (!status.HasCasusBelli()) score += 2'000;
    if (status.HasDependency()) score += 5'000;
    if (status.HasRoyalMarriage()) score += 2'000;
    if (status.HasTradeRefusal()) score -= 50'000;
    return score;
}

// The score terms of the location owner's view of the province's culture and religion.
int32_t FaithScore(const CProvince& province, const CCountry* other) {
    if (!other) return 0;
    int32_t score = 0;
    if (other->IsAcceptedCulture(province.GetCulture())) score += 25'000;
    const CReligion& religion = other->GetReligion();
    if (&religion.GetGroup() != &province.GetReligion().GetGroup()) score -= 10'000;
    if (&religion == &province.GetReligion()) score += 5'000;
    return score;
}

// score x 1000 / distance, cut toward zero, for a distance above 0. The division is made in double:
// |score x 1000| stays far below 2^53, so the quotient is rounded by less than its distance to the
// next whole number and cuts to the integer quotient.
int64_t PerDistance(int64_t score, int64_t distance) {
    return static_cast<int64_t>(static_cast<double>(score * 1000) / static_cast<double>(distance));
}

// A score's terms over its distance, as ScoreCenter divides them.
int64_t OverDistance(int64_t score, int64_t distance) {
    return distance > 1000 ? PerDistance(score, distance) : score;
}

CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

// Whether terms of at least 0 over the distance, as ScoreCenter divides and clamps them, stay below
// the best score, without the division: for a distance above 1000 the cut quotient of terms x 1000
// by the distance is below a whole number exactly when terms x 1000 is below that number x the
// distance (the clamp to 32 bits never takes a quotient below a best score of 32 bits).
bool BelowBest(int64_t terms, int64_t distance, int64_t best) {
    if (distance <= 1000) return Clamped(terms).GetRaw() < best;
    return terms * 1000 < best * distance;
}

// Every province of the table from the first id on, in id order (none: null), each asked of the state
// once: four ahead of its turn it is handed to the fetch (with its id), which asks the processor for
// what the visit will read.
template <class Fetch, class Visit>
void WalkProvincesAhead(const CCurrentGameState& state, int32_t first, Fetch fetch, Visit visit) {
    constexpr int32_t ahead = 4;
    const int32_t count = state.GetProvinceCount();
    std::array<CProvince*, ahead> fetched{};
    const auto take = [&](int32_t id) {
        if (id >= count) return;
        CProvince* province = state.GetProvince(id);
        fetched[static_cast<size_t>(id % ahead)] = province;
        fetch(id, province);
    };
    for (int32_t id = first; id < first + ahead; ++id) take(id);
    for (int32_t id = first; id < count; ++id) {
        CProvince* province = fetched[static_cast<size_t>(id % ahead)];
        take(id + ahead);
        visit(id, province);
    }
}

// Centre pointers are not saved: a centre read back holds its location before anything is attached.
void LinkLocation(CCenterOfTrade& centre) {
    CProvince& location = *centre.GetLocation();
    if (CCenterOfTrade* old = location.GetCenterOfTrade()) old->RemoveMember(location);
    location.SetCenterOfTrade(&centre);
    centre.AddMember(location);
}

}  // namespace

CTradeManagement::CTradeManagement() = default;

CTradeManagement::~CTradeManagement() {
    Clear();
}

void CTradeManagement::LoadColors() {
    const std::string path = GetDirectorySettings().GetDataFilePath(DATA_FOLDER_COMMON, COLORS_FILE);
    if (!DataFileExists(path)) {
        LOG(LOG_ERROR) << "Centre of trade colours not read: no file " << path << std::endl;
        return;
    }
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    ReadColors(reader);
}

void CTradeManagement::ReadColors(CReader& reader) {
    CColorFile file(m_colors);
    file.Read(reader);
}

void CTradeManagement::AssignColors() {
    auto* colour = m_colors.GetHead();
    for (auto* centre = m_centers.GetHead(); centre && colour; centre = centre->next, colour = colour->next)
        centre->value->SetColor(colour->value);
}

CCenterOfTrade* CTradeManagement::FindCenterAt(const CProvince& province) const {
    for (const auto& centre : m_centers)
        if (centre->GetLocation() == &province) return centre.get();
    return nullptr;
}

void CTradeManagement::Clear() {
    ReleaseProvinces();
    ForgetNearest();
    ForgetKept();
    m_centers.RemoveAll();
    m_candidates.RemoveAll();
    m_stagnated.RemoveAll();
}

void CTradeManagement::ReleaseProvinces() const {
    // The provinces are the map's, which may be gone already.
    const CMap* map = GetMap();
    if (!map || m_centers.IsEmpty()) return;
    std::unordered_set<const CCenterOfTrade*> centres;
    for (const auto& centre : m_centers) centres.insert(centre.get());
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* province = map->GetProvince(id);
        if (province && centres.contains(province->GetCenterOfTrade())) province->SetCenterOfTrade(&GetNullCenter());
    }
}

CCenterOfTrade& CTradeManagement::CreateCenterOfTrade(CProvince& province, bool withHistory) {
    CCenterOfTrade& centre = *m_centers.AddTail(std::make_unique<CCenterOfTrade>(&province))->value;
    if (CCenterOfTrade* old = province.GetCenterOfTrade()) old->RemoveMember(province);
    province.SetCenterOfTrade(&centre);
    centre.AddMember(province);
    if (withHistory) {
        auto change = std::make_unique<CCoTChange>(province);
        change->SetChangeValue(1);
        province.AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
    }
    PostCenterMessage("COTGAIN", province);
    return centre;
}

void CTradeManagement::DestroyCenterOfTrade(CProvince& province, bool withHistory) {
    if (withHistory) {
        auto change = std::make_unique<CCoTChange>(province);
        change->SetChangeValue(0);
        province.AddHistoryEntry(std::move(change), GetCurrentGameState().GetCurrentDate());
    }
    auto* node = m_centers.FindNodeIf([&province](const auto& centre) { return centre->GetLocation() == &province; });
    if (!node) return;
    const std::unique_ptr<CCenterOfTrade> centre = std::move(node->value);
    m_centers.Remove(node);
    // A province whose centre is gone points to the null centre until it is attached anew; the
    // location goes with the members.
    province.SetCenterOfTrade(&GetNullCenter());
    for (CProvince* member : std::vector<CProvince*>(centre->GetMembers())) {
        member->SetCenterOfTrade(&GetNullCenter());
        AttachProvince(*member);
    }
    PostCenterMessage("COTREMOVE", province);
}

void CTradeManagement::PostCenterMessage(const char* type, const CProvince& province) const {
    const CCurrentGameState& state = GetCurrentGameState();
    if (state.IsTerraIncognita() && !province.IsDiscoveredBy(state.GetPlayerTag())) return;
    CTextParameterList parameters = GetTradeMessageParameters(province);
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_GOV")});
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), province.GetOwner(),
                                 province.GetId(), CCountryTag()));
}

int32_t CTradeManagement::GetMaxCentersOfTrade() const {
    const CCurrentGameState& state = GetCurrentGameState();
    int32_t owned = 0;
    const int32_t count = state.GetProvinceCount();
    for (int32_t id = 0; id < count; ++id) {
        const CProvince* province = state.GetProvince(id);
        if (province && province->GetOwner().IsValid()) ++owned;
    }
    int32_t perCenter = CDefines::GetInstance().GetEconomy(DEFINE_PROVINCES_PER_CENTER).ToInt();
    if (perCenter < 1) {
        LOG(LOG_ERROR) << "Economy define " << DEFINE_PROVINCES_PER_CENTER
                       << " (owned provinces per centre of trade) is below 1.000; 1.000 is used" << std::endl;
        perCenter = 1;
    }
    return owned / perCenter;
}

template <class Visit>
void CTradeManagement::ForEachCandidate(Visit visit) const {
    const CCurrentGameState& state = GetCurrentGameState();
    // The centres' locations and the stagnated provinces, sorted once for the walk: neither changes
    // while the candidates are made. Each one's id is marked (when in the table's range): a province
    // whose id is unmarked is none of them, and only the few marked ones are looked for.
    std::vector<const CProvince*> passedOver;
    passedOver.reserve(static_cast<size_t>(m_centers.GetCount() + m_stagnated.GetCount()));
    for (const auto& centre : m_centers) passedOver.push_back(centre->GetLocation());
    for (const CProvince* province : m_stagnated) passedOver.push_back(province);
    const std::less<const CProvince*> order;
    std::sort(passedOver.begin(), passedOver.end(), order);
    const int32_t count = state.GetProvinceCount();
    const auto inTable = [count](int32_t id) { return id >= 0 && id < count; };
    std::vector<uint8_t> marked(static_cast<size_t>(std::max(count, 0)), 0);
    for (const CProvince* province : passedOver)
        if (province && inTable(province->GetId())) marked[static_cast<size_t>(province->GetId())] = 1;
    const auto isPassedOver = [&](const CProvince* province) {
        const int32_t id = province->GetId();
        if (inTable(id) && !marked[static_cast<size_t>(id)]) return false;
        return std::binary_search(passedOver.begin(), passedOver.end(), province, order);
    };
    // Each province is fetched four ahead (whether its owner holds a core there is kept in it).
    const auto fetch = [](int32_t, const CProvince* ahead) {
        if (ahead) ahead->PrefetchOwnerWalk();
    };
    WalkProvincesAhead(state, 0, fetch, [&](int32_t, CProvince* province) {
        if (!province || province->IsColony()) return;
        const CCountryTag& owner = province->GetOwner();
        if (!owner.IsValid() || isPassedOver(province) || !province->IsCore(owner)) return;
        visit(*province);
    });
}

void CTradeManagement::RebuildCandidates() {
    m_candidates.MoveAllTo(m_spareCandidates);
    std::vector<CCandidate> candidates;
    ForEachCandidate([&candidates](CProvince& province) { candidates.emplace_back(&province, province.GetTradeAttraction()); });
    // Best first; among equal scores the lower id stays ahead, as insertion from the tail keeps it.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const CCandidate& a, const CCandidate& b) { return a.second > b.second; });
    for (CCandidate& candidate : candidates) m_candidates.AddTailReusing(candidate, m_spareCandidates);
}

void CTradeManagement::CreateBestCandidate() {
    if (m_candidates.IsEmpty()) return;
    CProvince& province = *m_candidates.GetHead()->value.first;
    m_candidates.RemoveHead();
    CreateCandidate(province);
}

void CTradeManagement::CreateCandidate(CProvince& province) {
    CCenterOfTrade& centre = CreateCenterOfTrade(province, true);
    if (CCoTMerchant* owner = centre.GetMerchant(province.GetOwner().GetIndex())) owner->SetLevel(1);
}

CProvince* CTradeManagement::FindBestCandidate() const {
    // The first of the best in province order: the head of RebuildCandidates' list.
    CProvince* best = nullptr;
    CFixedPoint bestAttraction;
    ForEachCandidate([&](CProvince& province) {
        const CFixedPoint attraction = province.GetTradeAttraction();
        if (!best || attraction > bestAttraction) {
            best = &province;
            bestAttraction = attraction;
        }
    });
    return best;
}

std::vector<CTradeManagement::SCentreFacts> CTradeManagement::GatherCentres() const {
    std::vector<SCentreFacts> facts;
    facts.reserve(static_cast<size_t>(m_centers.GetCount()));
    const CMap* map = GetMap();
    for (const auto& centre : m_centers) {
        const CProvince& location = *centre->GetLocation();
        const CCountryTag& owner = location.GetOwner();
        facts.push_back({centre.get(), &location, owner, CountryOf(owner), location.GetTradeAttraction().GetRaw(),
                         map ? &map->GetDistancesFrom(location.GetId()) : nullptr});
    }
    return facts;
}

void CTradeManagement::CStatusScores::Reset(const std::vector<SCentreFacts>& centres) {
    m_width = 0;
    for (const SCentreFacts& centre : centres) m_width = std::max(m_width, IndexOf(centre.owner) + 1);
    std::fill(m_rows.begin(), m_rows.end(), 0);
    m_scores.clear();
    std::fill(m_filled.begin(), m_filled.end(), false);
}

size_t CTradeManagement::CStatusScores::RowOf(const CCountry& owner) {
    const size_t index = IndexOf(owner.GetTag());
    if (index >= m_rows.size()) m_rows.resize(index + 1, 0);
    if (m_rows[index] == 0) {
        const size_t start = m_scores.size();
        // Appended unknown at once, not made zero first and then filled.
        m_scores.insert(m_scores.end(), m_width, Unknown);
        m_rows[index] = start + 1;
    }
    return m_rows[index] - 1;
}

int32_t CTradeManagement::CStatusScores::Get(const CCountry& owner, const CCountryTag& other) {
    return Get(owner, RowOf(owner), other);
}

int32_t CTradeManagement::CStatusScores::Get(const CCountry& owner, size_t row, const CCountryTag& other) {
    const size_t column = IndexOf(other);
    if (column >= m_width) return StatusScore(owner, other);
    int32_t& score = m_scores[row + column];
    if (score == Unknown) score = StatusScore(owner, other);
    return score;
}

void CTradeManagement::CStatusScores::Fill(const CCountry& owner, const std::vector<SCentreFacts>& centres) {
    const size_t index = IndexOf(owner.GetTag());
    if (index >= m_filled.size()) m_filled.resize(index + 1, false);
    if (m_filled[index] || centres.empty()) return;
    m_filled[index] = true;
    const size_t row = RowOf(owner);
    // The statuses lie apart in the owner's records: fetched all at once, they cost one wait.
    for (const SCentreFacts& centre : centres) owner.PrefetchRelation(centre.owner);
    for (const SCentreFacts& centre : centres) {
        int32_t& score = m_scores[row + IndexOf(centre.owner)];
        if (score == Unknown) score = StatusScore(owner, centre.owner);
    }
}

CFixedPoint CTradeManagement::ScoreCenter(const CProvince& province, const SCentreFacts& centre, bool terraIncognita,
                                          CStatusScores& statusScores, int64_t distance) const {
    const CCountry* country = CountryOf(province.GetOwner());
    return ScoreCenter(province, country, country ? statusScores.RowOf(*country) : 0, centre, terraIncognita,
                       statusScores, distance);
}

CFixedPoint CTradeManagement::ScoreCenter(const CProvince& province, const CCountry* country, size_t row,
                                          const SCentreFacts& centre, bool terraIncognita,
                                          CStatusScores& statusScores, int64_t distance) const {
    const CProvince& location = *centre.location;
    int64_t score = centre.attraction;
    if (terraIncognita && !location.IsDiscoveredBy(province.GetOwner())) {
        if (!province.IsDiscoveredBy(centre.owner))
            score -= location.GetContinent() != province.GetContinent() ? 9'999'901 : 999'900;
    } else if (country) {
        score += statusScores.Get(*country, row, centre.owner) + FaithScore(province, centre.ownerCountry);
    }
    return Clamped(OverDistance(score, distance));
}

int64_t CTradeManagement::DistanceOf(const CProvince& province, const SCentreFacts& centre) {
    const auto id = static_cast<size_t>(province.GetId());
    return centre.distances && id < centre.distances->size() ? (*centre.distances)[id].GetRaw()
                                                             : province.GetDistanceTo(*centre.location).GetRaw();
}

void CTradeManagement::ForgetNearest() {
    m_nearest.clear();
    m_nearestMade.clear();
    m_nearestChanges.clear();
    m_nearestLocations.clear();
    m_nearestMap = nullptr;
}

bool CTradeManagement::UpdateNearest(const std::vector<SCentreFacts>& centres) {
    const CCurrentGameState& state = GetCurrentGameState();
    const CMap* map = GetMap();
    std::vector<int32_t> locations;
    locations.reserve(centres.size());
    for (const SCentreFacts& centre : centres) {
        if (!centre.distances) {
            ForgetNearest();
            return false;
        }
        locations.push_back(centre.location->GetId());
    }
    std::sort(locations.begin(), locations.end());
    const auto outside = [&state](int32_t id) { return id <= 0 || id >= state.GetProvinceCount(); };
    // Two centres in one province, or one outside the province table, never stand in a game: such a
    // list is asked in order.
    if (std::adjacent_find(locations.begin(), locations.end()) != locations.end() ||
        std::any_of(locations.begin(), locations.end(), outside)) {
        ForgetNearest();
        return false;
    }
    if (locations == m_nearestLocations && map == m_nearestMap) return true;
    const auto count = static_cast<size_t>(state.GetProvinceCount());
    if (map != m_nearestMap || m_nearest.size() != count) {
        m_nearest.assign(count, {});
        m_nearestMade.assign(count, NEAREST_AFRESH);
        m_nearestChanges.clear();
    } else {
        // After many changes every list is made afresh on its next question.
        if (m_nearestChanges.size() >= NEAREST_CHANGES_NOTED) {
            std::fill(m_nearestMade.begin(), m_nearestMade.end(), NEAREST_AFRESH);
            m_nearestChanges.clear();
        }
        SNearestChange& change = m_nearestChanges.emplace_back();
        std::set_difference(m_nearestLocations.begin(), m_nearestLocations.end(), locations.begin(), locations.end(),
                            std::back_inserter(change.gone));
        std::set_difference(locations.begin(), locations.end(), m_nearestLocations.begin(), m_nearestLocations.end(),
                            std::back_inserter(change.founded));
    }
    m_nearestLocations = std::move(locations);
    m_nearestMap = map;
    return true;
}

const std::vector<CTradeManagement::SNearCentre>& CTradeManagement::NearestOf(const CProvince& province,
                                                                              const std::vector<SCentreFacts>& centres,
                                                                              const std::vector<int32_t>& indexAt) {
    const auto id = static_cast<size_t>(province.GetId());
    std::vector<SNearCentre>& nearest = m_nearest[id];
    uint32_t& made = m_nearestMade[id];
    const size_t noted = m_nearestChanges.size();
    if (made == noted) return nearest;
    size_t pending = 0;
    for (size_t at = made; made != NEAREST_AFRESH && at < noted; ++at)
        pending += m_nearestChanges[at].gone.size() + m_nearestChanges[at].founded.size();
    if (made == NEAREST_AFRESH || pending > NEAREST_CHANGES_KEPT) {
        nearest.clear();
        // With room for the centres founded before it is made afresh again: a list grown one centre
        // at a time would be moved to a larger block nearly every time it fills up.
        nearest.reserve(centres.size() + NEAREST_CHANGES_KEPT);
        for (const SCentreFacts& centre : centres)
            nearest.push_back({static_cast<int32_t>(DistanceOf(province, centre)), centre.location->GetId()});
        std::sort(nearest.begin(), nearest.end());
    } else {
        for (size_t at = made; at < noted; ++at) {
            const SNearestChange& change = m_nearestChanges[at];
            if (!change.gone.empty()) {
                std::erase_if(nearest, [&change](const SNearCentre& near) {
                    return std::binary_search(change.gone.begin(), change.gone.end(), near.location);
                });
            }
            for (const int32_t location : change.founded) {
                // A centre founded and abolished since is taken out by a later change: it is not put in.
                const int32_t index = indexAt[static_cast<size_t>(location)];
                if (index < 0) continue;
                const SNearCentre near{static_cast<int32_t>(DistanceOf(province, centres[static_cast<size_t>(index)])),
                                       location};
                // A centre founded is often further than every other: it goes to the end.
                if (nearest.empty() || !(near < nearest.back())) nearest.push_back(near);
                else nearest.insert(std::upper_bound(nearest.begin(), nearest.end(), near), near);
            }
        }
    }
    made = static_cast<uint32_t>(noted);
    return nearest;
}

void CTradeManagement::AttachProvince(CProvince& province) {
    const std::vector<SCentreFacts> centres = GatherCentres();
    CStatusScores statusScores(centres);
    AttachProvince(province, centres, statusScores);
}

void CTradeManagement::AttachProvince(CProvince& province, const std::vector<SCentreFacts>& centres,
                                      CStatusScores& statusScores) {
    if (!province.GetOwner().IsValid()) return;
    CCenterOfTrade* current = province.GetCenterOfTrade();
    if (current && current->GetLocation() == &province) return;
    const bool terraIncognita = GetCurrentGameState().IsTerraIncognita();
    // Without terra incognita every centre's status terms count for every province of the owner.
    if (const CCountry* owner = CountryOf(province.GetOwner()); owner && !terraIncognita) statusScores.Fill(*owner, centres);
    CFixedPoint best = CFixedPoint::FromRaw(-1'000'000'000);
    CCenterOfTrade* chosen = nullptr;
    for (size_t index = 0; index < centres.size(); ++index) {
        const CFixedPoint score =
            ScoreCenter(province, centres[index], terraIncognita, statusScores, DistanceOf(province, centres[index]));
        if (score > best) {
            best = score;
            chosen = centres[index].centre;
        }
    }
    if (current) current->RemoveMember(province);
    // No centre at all: the province belongs to the null centre, never to nothing.
    province.SetCenterOfTrade(chosen ? chosen : &GetNullCenter());
    if (chosen) chosen->AddMember(province);
}

void CTradeManagement::AttachAllProvinces() {
    const CCurrentGameState& state = GetCurrentGameState();
    // Nothing a centre's score takes from the location or from the relations of two countries
    // changes while provinces are attached: it is taken once for the pass.
    const std::vector<SCentreFacts> centres = GatherCentres();
    CStatusScores& statusScores = m_statusScores;
    statusScores.Reset(centres);
    if (!UpdateNearest(centres)) {
        ForgetKept();
        for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
            if (CProvince* province = state.GetProvince(id)) AttachProvince(*province, centres, statusScores);
        }
        return;
    }
    // Where each centre stands in the list, by its location's id; the best terms any centre's score
    // can have before its distance divides them.
    const auto provinceCount = static_cast<size_t>(state.GetProvinceCount());
    std::vector<int32_t>& indexAt = m_indexAt;
    indexAt.assign(provinceCount, -1);
    int64_t bestTerms = INT64_MIN;
    for (size_t index = 0; index < centres.size(); ++index) {
        indexAt[static_cast<size_t>(centres[index].location->GetId())] = static_cast<int32_t>(index);
        bestTerms = std::max(bestTerms, centres[index].attraction + BEST_STATUS_SCORE + BEST_FAITH_SCORE);
    }
    // When every province of the table stands under its own id, each is attached once: the centres'
    // member lists are brought up to date after the pass, as the moves one by one would leave them.
    bool once = true;
    for (int32_t id = 1; id < static_cast<int32_t>(provinceCount) && once; ++id) {
        const CProvince* province = state.GetProvince(id);
        once = !province || province->GetId() == id;
    }
    if (!once) {
        ForgetKept();
        for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
            CProvince* province = state.GetProvince(id);
            if (!province) continue;
            // The lists are kept by the province table's ids.
            if (province->GetId() == id) AttachNearest(*province, centres, indexAt, bestTerms, statusScores, nullptr);
            else AttachProvince(*province, centres, statusScores);
        }
        return;
    }
    const bool terraIncognita = state.IsTerraIncognita();
    const CMap* map = GetMap();
    const bool useKept = m_keptValid && m_keptTerraIncognita == terraIncognita && m_keptMap == map &&
                         m_keptProvinces.size() == provinceCount;
    SKeepingPass pass{centres,
                      indexAt,
                      INT64_MIN,
                      {},
                      terraIncognita,
                      statusScores,
                      std::vector<int32_t>(centres.size(), -1),
                      std::vector<uint8_t>(centres.size(), 0),
                      {},
                      {},
                      std::vector<int8_t>(m_keptRows.size(), OWNER_NOT_ASKED)};
    for (const SCentreFacts& centre : centres) {
        pass.foreignTerms =
            std::max(pass.foreignTerms, centre.attraction + BEST_FOREIGN_STATUS_SCORE + BEST_FAITH_SCORE);
        const auto ownerIndex = static_cast<size_t>(std::max(centre.owner.GetIndex(), 0));
        if (ownerIndex >= pass.ownTerms.size()) pass.ownTerms.resize(ownerIndex + 1, INT64_MIN);
        pass.ownTerms[ownerIndex] =
            std::max(pass.ownTerms[ownerIndex], centre.attraction + BEST_STATUS_SCORE + BEST_FAITH_SCORE);
    }
    // The kept centres that remain keep their order: a centre is matched only after the one matched
    // before it.
    if (useKept) {
        size_t next = 0;
        for (size_t index = 0; index < centres.size() && next < m_keptCentres.size(); ++index) {
            const SCentreFacts& centre = centres[index];
            size_t at = next;
            while (at < m_keptCentres.size() && (m_keptCentres[at].centre != centre.centre ||
                                                  m_keptCentres[at].location != centre.location->GetId()))
                ++at;
            if (at == m_keptCentres.size()) continue;
            const SKeptCentre& kept = m_keptCentres[at];
            pass.keptIndex[index] = static_cast<int32_t>(at);
            const bool same =
                kept.attraction == centre.attraction && kept.owner == centre.owner.GetIndex() &&
                kept.ownerCountry == centre.ownerCountry &&
                kept.religion == (centre.ownerCountry ? &centre.ownerCountry->GetReligion() : nullptr) &&
                kept.accepted ==
                    (centre.ownerCountry ? centre.ownerCountry->GetAcceptedCultures() : std::vector<const CCulture*>{});
            pass.centreSame[index] = same ? 1 : 0;
            if (same) pass.sameKept.push_back({at, index});
            next = at + 1;
        }
        for (size_t index = 0; index < centres.size(); ++index)
            if (!pass.centreSame[index]) pass.changed.push_back(index);
    }
    // The buffers are kept from pass to pass, and each province's kept choice is read before its own
    // is written in its place.
    std::fill(m_rows.begin(), m_rows.end(), -1);
    m_terms.clear();
    std::vector<SMove>& moves = m_moves;
    moves.clear();
    moves.reserve(provinceCount);
    if (!useKept) m_keptProvinces.assign(provinceCount, {});
    // The provinces and their lists of the nearest centres lie apart: each is fetched four ahead.
    const auto fetch = [this](int32_t id, const CProvince* ahead) {
        if (ahead) ahead->PrefetchOwnerWalk();
        const auto at = static_cast<size_t>(id);
        if (at < m_nearest.size() && !m_nearest[at].empty()) __builtin_prefetch(m_nearest[at].data());
    };
    CCountryTag lastOwnerTag;
    const CCountry* lastOwner = nullptr;
    size_t lastStatusRow = 0;
    WalkProvincesAhead(state, 1, fetch, [&](int32_t id, CProvince* province) {
        SKeptProvince& keeping = m_keptProvinces[static_cast<size_t>(id)];
        if (!province) {
            keeping = {};
            return;
        }
        const CCountryTag& ownerTag = province->GetOwner();
        CCenterOfTrade* current = province->GetCenterOfTrade();
        if (!ownerTag.IsValid() || (current && current->GetLocation() == province)) {
            keeping = {};
            return;
        }
        // The provinces of one owner mostly follow each other: its country and row are found once
        // for them.
        if (ownerTag != lastOwnerTag) {
            lastOwnerTag = ownerTag;
            lastOwner = CountryOf(ownerTag);
            lastStatusRow = lastOwner ? statusScores.RowOf(*lastOwner) : 0;
        }
        const CCountry* owner = lastOwner;
        const size_t statusRow = lastStatusRow;
        if (useKept && keeping.province && keeping.owner == ownerTag.GetIndex() &&
            ChooseFromKept(pass, *province, keeping, owner, statusRow)) {
            CCenterOfTrade* chosen =
                keeping.chosen ? centres[static_cast<size_t>(indexAt[static_cast<size_t>(keeping.chosen)])].centre
                               : nullptr;
            province->SetCenterOfTrade(chosen ? chosen : &GetNullCenter());
            moves.push_back({province, current, chosen});
            return;
        }
        const std::optional<SChoice> choice =
            AttachNearest(*province, centres, indexAt, bestTerms, statusScores, &moves);
        if (!choice) {
            keeping = {};
            return;
        }
        // The chosen centre's terms are kept for the next pass to compare, with those of every centre
        // within the choice's reach.
        if (choice->chosen < centres.size()) TermsKept(pass, ownerTag, owner, statusRow, choice->chosen);
        keeping = {province,
                   province->GetCenterOfTrade(),
                   choice->best,
                   choice->chosen < centres.size() ? centres[choice->chosen].location->GetId() : 0,
                   ownerTag.GetIndex(),
                   &province->GetCulture(),
                   &province->GetReligion(),
                   province->GetDiscoveryChanges(),
                   ReachOf(pass, *province, owner, statusRow, *choice)};
    });
    MoveMembers(moves);
    m_keptCentres.clear();
    for (const SCentreFacts& centre : centres) {
        m_keptCentres.push_back(
            {centre.centre, centre.location->GetId(), centre.attraction, centre.owner.GetIndex(), centre.ownerCountry,
             centre.ownerCountry ? &centre.ownerCountry->GetReligion() : nullptr,
             centre.ownerCountry ? centre.ownerCountry->GetAcceptedCultures() : std::vector<const CCulture*>{}});
    }
    std::swap(m_keptRows, m_rows);
    std::swap(m_keptTerms, m_terms);
    m_keptTerraIncognita = terraIncognita;
    m_keptMap = map;
    m_keptValid = true;
}

int32_t CTradeManagement::OwnerTerms(const CCountryTag& owner, const CCountry* country, size_t row,
                                     const SCentreFacts& centre, bool terraIncognita, CStatusScores& statusScores) {
    const int32_t status = country ? statusScores.Get(*country, row, centre.owner) : 0;
    return status * 2 + (terraIncognita && !centre.location->IsDiscoveredBy(owner) ? 1 : 0);
}

size_t CTradeManagement::TermsRowOf(size_t ownerIndex, size_t width) {
    if (ownerIndex >= m_rows.size()) m_rows.resize(ownerIndex + 1, -1);
    if (m_rows[ownerIndex] < 0) {
        m_rows[ownerIndex] = static_cast<int64_t>(m_terms.size());
        m_terms.resize(m_terms.size() + width, UNKNOWN_TERMS);
    }
    return static_cast<size_t>(m_rows[ownerIndex]);
}

bool CTradeManagement::TermsKept(SKeepingPass& pass, const CCountryTag& ownerTag, const CCountry* owner,
                                 size_t statusRow, size_t index) {
    const auto ownerIndex = static_cast<size_t>(std::max(ownerTag.GetIndex(), 0));
    int32_t& terms = m_terms[TermsRowOf(ownerIndex, pass.centres.size()) + index];
    if (terms == UNKNOWN_TERMS)
        terms = OwnerTerms(ownerTag, owner, statusRow, pass.centres[index], pass.terraIncognita, pass.statusScores);
    const int32_t keptIndex = pass.keptIndex[index];
    if (keptIndex < 0 || !pass.centreSame[index] || ownerIndex >= m_keptRows.size() || m_keptRows[ownerIndex] < 0)
        return false;
    return m_keptTerms[static_cast<size_t>(m_keptRows[ownerIndex] + keptIndex)] == terms;
}

bool CTradeManagement::OwnerTermsKept(SKeepingPass& pass, const CCountryTag& ownerTag, const CCountry* owner,
                                      size_t statusRow) {
    const auto ownerIndex = static_cast<size_t>(std::max(ownerTag.GetIndex(), 0));
    if (ownerIndex >= pass.ownerTermsKept.size()) pass.ownerTermsKept.resize(ownerIndex + 1, OWNER_NOT_ASKED);
    int8_t& verdict = pass.ownerTermsKept[ownerIndex];
    if (verdict != OWNER_NOT_ASKED) return verdict == OWNER_TERMS_KEPT;
    verdict = OWNER_TERMS_KEPT;
    if (ownerIndex >= m_keptRows.size() || m_keptRows[ownerIndex] < 0) return true;
    const int32_t* keptTerms = m_keptTerms.data() + m_keptRows[ownerIndex];
    const size_t row = TermsRowOf(ownerIndex, pass.centres.size());
    for (const SSameCentre& same : pass.sameKept) {
        if (keptTerms[same.kept] == UNKNOWN_TERMS) continue;
        int32_t& terms = m_terms[row + same.index];
        if (terms == UNKNOWN_TERMS)
            terms = OwnerTerms(ownerTag, owner, statusRow, pass.centres[same.index], pass.terraIncognita,
                               pass.statusScores);
        if (terms != keptTerms[same.kept]) {
            verdict = OWNER_TERMS_CHANGED;
            return false;
        }
    }
    return true;
}

int64_t CTradeManagement::BestTermsOf(const SKeepingPass& pass, const CCountryTag& ownerTag) {
    const auto ownerIndex = static_cast<size_t>(std::max(ownerTag.GetIndex(), 0));
    return std::max(pass.foreignTerms, ownerIndex < pass.ownTerms.size() ? pass.ownTerms[ownerIndex] : INT64_MIN);
}

bool CTradeManagement::MayReach(const CProvince& province, const SCentreFacts& centre, int32_t distance, int64_t best) {
    // The most its score can be: its attraction, with the best status terms toward its owner and the
    // best faith terms, then with the faith terms it gives the province; or the attraction alone.
    const int64_t status = centre.owner == province.GetOwner() ? BEST_STATUS_SCORE : BEST_FOREIGN_STATUS_SCORE;
    const int64_t loose = centre.attraction + status + BEST_FAITH_SCORE;
    if (loose >= 0 && BelowBest(loose, distance, best)) return false;
    const int64_t terms = centre.attraction + std::max<int64_t>(0, status + FaithScore(province, centre.ownerCountry));
    return terms < 0 || !BelowBest(terms, distance, best);
}

int32_t CTradeManagement::ReachOf(SKeepingPass& pass, const CProvince& province, const CCountry* owner,
                                  size_t statusRow, const SChoice& choice) {
    const CCountryTag& ownerTag = province.GetOwner();
    const int64_t bestTerms = BestTermsOf(pass, ownerTag);
    int32_t reached = INT32_MIN;
    for (const SNearCentre& near : NearestOf(province, pass.centres, pass.indexAt)) {
        // Every centre from here on is as far or further: none of them can reach the score.
        if (bestTerms >= 0 && BelowBest(bestTerms, near.distance, choice.best)) break;
        const auto index = static_cast<size_t>(pass.indexAt[static_cast<size_t>(near.location)]);
        if (index == choice.chosen || !MayReach(province, pass.centres[index], near.distance, choice.best)) continue;
        reached = std::max(reached, near.distance);
        TermsKept(pass, ownerTag, owner, statusRow, index);
    }
    return reached;
}

bool CTradeManagement::ChooseFromKept(SKeepingPass& pass, const CProvince& province, SKeptProvince& kept,
                                        const CCountry* owner, size_t statusRow) {
    if (kept.province != &province || kept.centre != province.GetCenterOfTrade() ||
        kept.culture != &province.GetCulture() || kept.religion != &province.GetReligion() ||
        kept.discoveries != province.GetDiscoveryChanges())
        return false;
    const std::vector<SCentreFacts>& centres = pass.centres;
    const CCountryTag& ownerTag = province.GetOwner();
    // Past the kept reach the best terms of no centre whose own facts stay reach the score: only the
    // changed centres are asked beyond it. When they are few, they are asked alone, with their
    // distances; otherwise the walk goes on past the reach and passes the others.
    const bool changedAlone = pass.changed.size() <= CHANGED_ASKED_ALONE;
    // When no centre that keeps its own facts changed its terms toward the owner either, each such
    // centre scores as in the pass before, and the kept reach still bounds those that could reach the
    // score: the changed centres alone are asked, at every distance, and the reach grows to the
    // farthest of them that could reach it. The chosen centre's terms were taken in the pass before,
    // so they are among the owner's kept ones.
    const bool ownerTermsKept =
        changedAlone && kept.reach != INT32_MAX && OwnerTermsKept(pass, ownerTag, owner, statusRow);
    // The choice so far and its score: the kept one, rescored when its terms changed.
    size_t keptChosen = centres.size();
    int64_t best = kept.best;
    if (kept.chosen != 0) {
        const int32_t index = pass.indexAt[static_cast<size_t>(kept.chosen)];
        if (index < 0 || centres[static_cast<size_t>(index)].centre != kept.centre) return false;
        keptChosen = static_cast<size_t>(index);
        // The chosen centre scores as when it was chosen, or its terms changed: then it keeps the
        // choice only with a score no lower than before, above or equal to every centre that keeps
        // its terms. Its terms are taken into this pass's row either way, for the next pass.
        const bool same = ownerTermsKept ? pass.centreSame[keptChosen] != 0
                                         : TermsKept(pass, ownerTag, owner, statusRow, keptChosen);
        if (!same) {
            if (ownerTermsKept) TermsKept(pass, ownerTag, owner, statusRow, keptChosen);
            const SCentreFacts& centre = centres[keptChosen];
            best = ScoreCenter(province, owner, statusRow, centre, pass.terraIncognita, pass.statusScores,
                               DistanceOf(province, centre))
                       .GetRaw();
            if (best < kept.best) return false;
        }
    } else if (kept.centre != &GetNullCenter()) {
        return false;
    }
    size_t chosen = keptChosen;
    // Every other centre that keeps its terms scores as in the pass before: no more than the kept
    // score, and when equal, later in the list. One whose terms changed, or that was founded since,
    // is scored now, and takes the choice with a higher score (or an equal one, earlier in the list).
    // A centre's own best terms over its distance bound its score, as in AttachNearest.
    const int64_t bestTerms = BestTermsOf(pass, ownerTag);
    int32_t reached = INT32_MIN;
    // Asks the centre of the entry: the choice moves to it when it now scores above the choice so far
    // (or equal, earlier in the list).
    const auto ask = [&](const SNearCentre& near) {
        const auto index = static_cast<size_t>(pass.indexAt[static_cast<size_t>(near.location)]);
        if (index == keptChosen || (near.distance > kept.reach && pass.centreSame[index])) return;
        const SCentreFacts& centre = centres[index];
        if (!MayReach(province, centre, near.distance, best)) return;
        reached = std::max(reached, near.distance);
        if (TermsKept(pass, ownerTag, owner, statusRow, index)) return;
        const int64_t score =
            ScoreCenter(province, owner, statusRow, centre, pass.terraIncognita, pass.statusScores, near.distance)
                .GetRaw();
        if (score > best || (score == best && chosen < centres.size() && index < chosen)) {
            best = score;
            chosen = index;
        }
    };
    // Every centre from the entry on is as far or further: none of them can reach the score.
    const auto outOfReach = [&](const SNearCentre& near) {
        return bestTerms >= 0 && BelowBest(bestTerms, near.distance, best);
    };
    // Asks each changed centre further away than the distance on its own (the reach is the farthest
    // of those that could reach the score, in any order).
    const auto askChanged = [&](int32_t from) {
        for (const size_t index : pass.changed) {
            const SNearCentre near{static_cast<int32_t>(DistanceOf(province, centres[index])),
                                   centres[index].location->GetId()};
            if (near.distance > from && !outOfReach(near)) ask(near);
        }
    };
    if (ownerTermsKept) {
        askChanged(INT32_MIN);
        reached = std::max(reached, kept.reach);
    } else {
        bool bounded = false;
        for (const SNearCentre& near : NearestOf(province, centres, pass.indexAt)) {
            if (changedAlone && near.distance > kept.reach) break;
            if (outOfReach(near)) {
                bounded = true;
                break;
            }
            ask(near);
        }
        if (changedAlone && !bounded) askChanged(kept.reach);
    }
    if (chosen != keptChosen) {
        // A centre that keeps its terms and scores the kept score lies later in the list than the
        // kept choice, so later than the new one too. The centre chosen before may now reach the
        // score as any other.
        if (keptChosen < centres.size())
            reached = std::max(reached, static_cast<int32_t>(DistanceOf(province, centres[keptChosen])));
        kept.chosen = chosen < centres.size() ? centres[chosen].location->GetId() : 0;
        kept.centre = chosen < centres.size() ? centres[chosen].centre : &GetNullCenter();
    }
    kept.best = best;
    kept.reach = reached;
    return true;
}

void CTradeManagement::MoveMembers(const std::vector<SMove>& moves) {
    const CCurrentGameState& state = GetCurrentGameState();
    // By province id, the province (the table's under that id: the moves are made so) and the centre
    // it left; each province moved once.
    std::vector<SLeft>& left = m_left;
    const int32_t count = state.GetProvinceCount();
    left.assign(static_cast<size_t>(count), {});
    bool anyLeft = false;
    for (const SMove& move : moves) {
        if (!move.from) continue;
        left[static_cast<size_t>(move.province->GetId())] = {move.province, move.from};
        anyLeft = true;
    }
    // Each centre a province left lets go of every entry of it (as RemoveMember does), the others'
    // order kept. A province leaves one of the centres or the null centre, which keeps no members:
    // every centre is asked, as nearly every one is left by some province (none when none is).
    for (const auto& held : m_centers) {
        if (!anyLeft) break;
        CCenterOfTrade* centre = held.get();
        centre->RemoveMembersIf([&left, count, centre](const CProvince* member) {
            const int32_t id = member->GetId();
            if (id <= 0 || id >= count) return false;
            const SLeft& entry = left[static_cast<size_t>(id)];
            return entry.centre == centre && entry.province == member;
        });
    }
    for (const SMove& move : moves)
        if (move.to) move.to->AddMember(*move.province);
}

std::optional<CTradeManagement::SChoice> CTradeManagement::AttachNearest(
    CProvince& province, const std::vector<SCentreFacts>& centres, const std::vector<int32_t>& indexAt,
    int64_t bestTerms, CStatusScores& statusScores, std::vector<SMove>* moves) {
    if (!province.GetOwner().IsValid()) return std::nullopt;
    CCenterOfTrade* current = province.GetCenterOfTrade();
    if (current && current->GetLocation() == &province) return std::nullopt;
    const bool terraIncognita = GetCurrentGameState().IsTerraIncognita();
    // The owner's row of status terms, found once for the province.
    const CCountry* owner = CountryOf(province.GetOwner());
    const size_t row = owner ? statusScores.RowOf(*owner) : 0;
    int64_t best = -1'000'000'000;
    size_t chosen = centres.size();
    for (const SNearCentre& near : NearestOf(province, centres, indexAt)) {
        // Every centre from here on is as far or further: with terms of at least 0 its score is at
        // most the best terms over this distance; with fewer its score stays below 0, and so below
        // that bound too.
        if (bestTerms >= 0 && BelowBest(bestTerms, near.distance, best)) break;
        const auto index = static_cast<size_t>(indexAt[static_cast<size_t>(near.location)]);
        const int64_t score =
            ScoreCenter(province, owner, row, centres[index], terraIncognita, statusScores, near.distance).GetRaw();
        // Ties go to the earlier centre of the list, as when the list is asked in order.
        if (score > best || (score == best && chosen < centres.size() && index < chosen)) {
            best = score;
            chosen = index;
        }
    }
    CCenterOfTrade* centre = chosen < centres.size() ? centres[chosen].centre : nullptr;
    province.SetCenterOfTrade(centre ? centre : &GetNullCenter());
    if (moves) {
        moves->push_back({&province, current, centre});
        return SChoice{best, chosen};
    }
    if (current) current->RemoveMember(province);
    if (centre) centre->AddMember(province);
    return SChoice{best, chosen};
}

void CTradeManagement::MonthlyUpdate() {
    std::vector<CProvince*> stagnated;
    for (const auto& centre : m_centers)
        if (centre->GetStagnation().GetRaw() >= ABOLISHING_STAGNATION) stagnated.push_back(centre->GetLocation());
    for (CProvince* location : stagnated) {
        DestroyCenterOfTrade(*location, true);
        m_stagnated.AddTail(location);
    }
    if (m_centers.GetCount() < GetMaxCentersOfTrade()) {
        // Only the best candidate is founded: it is found without ranking the others.
        m_candidates.MoveAllTo(m_spareCandidates);
        if (CProvince* best = FindBestCandidate()) CreateCandidate(*best);
    }
    AttachAllProvinces();
    for (const auto& centre : m_centers) {
        const int32_t routes = centre->DistributeIncome();
        const int32_t level = centre->GetLevel();
        int32_t term = centre->HasMonopoly() ? 1'000 : 0;
        if (level > 19) term -= 500;
        if (level > 15) term -= 500;
        if (level > 12) term -= 500;
        if (level < 8) term += 1'000;
        if (routes > 5) term -= 500;
        else if (routes < 2) term += 2'000;
        else term += 1'150;
        CFixedPoint monthly;
        CFixedPoint::FromRaw(term).Divide(12'000, monthly);
        centre->SetStagnation(Clamped(int64_t{centre->GetStagnation().GetRaw()} + monthly.GetRaw()));
    }
    if (m_stagnated.GetCount() > STAGNATED_KEPT) m_stagnated.RemoveHead();
    AssignColors();
}

void CTradeManagement::WriteContents(CWriter& writer) const {
    for (const auto& centre : m_centers) writer.WriteObject(KEYWORD_COT, *centre);
    for (const CProvince* province : m_stagnated) writer.WriteInt(KEYWORD_STAGNATED, province->GetId());
}

void CTradeManagement::HandleToken(CReader& reader, int32_t kind) {
    const CCurrentGameState& state = GetCurrentGameState();
    switch (kind) {
    case KEYWORD_COT: {
        auto centre = std::make_unique<CCenterOfTrade>(nullptr);
        if (!reader.ReadBlock(*centre)) return;
        const CProvince* location = centre->GetLocation();
        if (!location) {
            LOG(LOG_ERROR) << "Centre of trade without a location of the province table in " << reader.GetFileName()
                           << "; dropped" << std::endl;
        } else if (FindCenterAt(*location)) {
            LOG(LOG_ERROR) << "Second centre of trade in province " << location->GetId() << " in "
                           << reader.GetFileName() << "; dropped" << std::endl;
        } else {
            // Linked at once, not after the block: a malformed item elsewhere in the block skips the
            // after-read and would leave every location outside its own centre.
            LinkLocation(*m_centers.AddTail(std::move(centre))->value);
            ForgetKept();
            AssignColors();
        }
        return;
    }
    case KEYWORD_STAGNATED: {
        int32_t id = 0;
        if (!reader.ReadInt(id)) return;
        if (id < 0 || id >= state.GetProvinceCount() || !state.GetProvince(id)) {
            LOG(LOG_ERROR) << "Stagnated province " << id << " outside the province table in " << reader.GetFileName()
                           << "; dropped" << std::endl;
            return;
        }
        m_stagnated.AddTail(state.GetProvince(id));
        return;
    }
    default: reader.SkipValue();
    }
}

void CTradeManagement::PostRead() {
    ForgetKept();
    AssignColors();
}

void UpdateCentersOfTrade() {
    const CTradeManagement::CCenterList& centres = GetCurrentGameState().GetTradeManagement().GetCentersOfTrade();
    for (const auto& centre : centres) centre->DailyUpdate();
}
