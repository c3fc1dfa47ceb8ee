// The scope-changing effects: the context block, the blocks for several targets and the event-firing
// effects.
#include "event/contexteffect.h"

#include <algorithm>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/settings.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventrecords.h"
#include "event/eventwindow.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// Runs event effects in scopes other than the one they are handed: one derived scope, a set of
// targets, or a new scope for a fired event. The target blocks share one path: GetCandidates lists
// country indices or province ids, Place writes one into a child scope, and Passes tests the limit
// there before the children run. The random blocks first collect the targets that pass, then draw
// once from the incoming scope's generator. Without a game state the candidate lists stay empty,
// so these blocks run nothing.
CProvince* ProvinceOf(int32_t id) {
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game || id <= 0 || id >= game->GetProvinceCount()) return nullptr;
    CProvince* province = game->GetProvince(id);
    // A slot whose province reports another id counts as no province.
    return province && province->GetId() == id ? province : nullptr;
}

// "(<country's name>): "
std::string CountryPrefix(const CCountryTag& country) {
    return "(" + country.GetName() + "): ";
}

// The countries of the database up to the game's count, but the incoming scope's own and the null tags.
void OtherCountries(const CEventScope& in, std::vector<int32_t>& candidates) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    const CCurrentGameState* game = PeekCurrentGameState();
    // The smaller count bounds the walk, so each index lies within both the database and the game
    // state; without a game it is 0 and nothing is added.
    const int32_t count = std::min(countries.GetCount(), game ? game->GetCountryCount() : 0);
    for (int32_t index = 1; index < count; ++index) {
        const CCountry* country = countries.GetCountry(index);
        if (!country || !country->GetTag().IsValid() || index == in.GetCountry().GetIndex()) continue;
        candidates.push_back(index);
    }
}

void OwnedProvinces(const CEventScope& in, std::vector<int32_t>& candidates) {
    const CCurrentGameState* game = PeekCurrentGameState();
    const CCountry* country = game && in.GetCountry().IsValid() ? game->GetCountry(in.GetCountry()) : nullptr;
    // Assigns the whole list instead of appending, so the caller has to pass an empty one.
    if (country) candidates = country->GetOwnedProvinces();
}

// The neighbours of the incoming scope's province that the test lets through, in adjacency order.
template <class Keep>
void NeighbourProvinces(const CEventScope& in, std::vector<int32_t>& candidates, Keep keep) {
    const CProvince* province = ProvinceOf(in.GetProvinceId());
    if (!province) return;
    const CProvinceTemplate& place = province->GetTemplate();
    for (int32_t i = 0; i < place.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = ProvinceOf(place.GetNeighbour(i));
        if (neighbour && keep(*province, *neighbour)) candidates.push_back(neighbour->GetId());
    }
}

// A new scope for an event fired by an effect: "from" is the incoming scope's root.
CEventScope FiringScope(const CEventScope& in) {
    CEventScope fired;
    const CEventScope& root = in.GetRoot();
    // The country wins: the root's province is recorded only when the root has no valid country.
    if (root.GetCountry().IsValid()) fired.SetFromCountry(root.GetCountry());
    else fired.SetFromProvince(root.GetProvinceId());
    return fired;
}

std::string DescribeSpawn(const CEventScope& scope, int32_t value) {
    CTextDatabase& texts = GetTextDatabase();
    CLocalizedText text = texts.GetText(OSTREL_TEXT_SOURCE, "SPAWN_EVENT");
    // The value is in thousandths: 5012000 / 1000 looks up event 5012. Without such an event the
    // text keeps no "WHICH" parameter.
    if (const CEvent* event = FindEvent(value / 1000)) {
        const CEventScope copy(scope);
        text.AddStringParameter("WHICH", FormatEventText(copy, event->GetTitle()));
    }
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

}  // namespace

void CContextEffect::Execute(CEventScope& scope) const {
    CEventScope child = m_scopeChange.Derive(scope);
    // An underivable scope stops the run here, whereas GetDescription goes on to describe the
    // children in it.
    if (child.IsValid()) CEffect::Execute(child);
}

std::string CContextEffect::GetOwnDescription(CEventScope& scope) const {
    const CEventScope child = m_scopeChange.Derive(scope);
    if (!child.IsValid() || !child.GetCountry().IsValid()) return std::string();
    return CountryPrefix(child.GetCountry());
}

std::string CContextEffect::GetDescription(CEventScope& scope) const {
    CEventScope child = m_scopeChange.Derive(scope);
    std::string children;
    for (int32_t i = 0; i < GetChildCount(); ++i) children += GetChild(i).GetDescription(child);
    if (children.empty()) return children;
    // The incoming scope is passed, not the child, because GetOwnDescription derives the child
    // itself; passing the child would apply the scope change twice.
    return GetOwnDescription(scope) + children;
}

void CMultipleTargetEffect::HandleToken(CReader& reader, int32_t kind) {
    // The limit is kept apart from the child effects, so it is only tested and does not run with
    // them.
    if (kind == KEYWORD_LIMIT) reader.ReadBlock(m_limit);
    else CEffect::HandleToken(reader, kind);
}

void CMultipleTargetEffect::Place(CEventScope& child, int32_t candidate) const {
    if (TargetsCountries()) child.SetCountry(CCountryDatabase::GetInstance().GetTagAt(candidate));
    else child.SetProvinceId(candidate);
}

bool CMultipleTargetEffect::Passes(CEventScope& child, int32_t candidate) const {
    // The candidate stays placed even when the limit fails. With a shared scope the next candidate
    // overwrites it.
    Place(child, candidate);
    return m_limit.Evaluate(child);
}

void CAnyTargetEffect::Execute(CEventScope& scope) const {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    // Place overwrites just the country or the province, so whatever else one target's children
    // change in this scope is still there for the next target.
    CEventScope shared(scope);
    for (int32_t candidate : candidates) {
        // A fresh copy gives each target the incoming scope's state, so the children of two owned
        // provinces start from the same generator state.
        CEventScope own(scope);
        CEventScope& child = SharesScope() ? shared : own;
        if (Passes(child, candidate)) CEffect::Execute(child);
    }
}

std::string CAnyTargetEffect::GetDescription(CEventScope& scope) const {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    std::string text;
    CEventScope shared(scope);
    for (int32_t candidate : candidates) {
        CEventScope own(scope);
        CEventScope& child = SharesScope() ? shared : own;
        if (!Passes(child, candidate)) continue;
        // The name is added for each passing target, even when its children describe nothing; the
        // context block leaves its prefix out in that case.
        if (TargetsCountries()) text += CountryPrefix(child.GetCountry());
        text += CEffect::GetDescription(child);
    }
    return text;
}

bool CRandomTargetEffect::Pick(CEventScope& scope, CEventScope& child) const {
    std::vector<int32_t> candidates;
    GetCandidates(scope, candidates);
    // The list is a member so that GetTargets can report it afterwards; without the clearing,
    // targets of an earlier call would still be in the draw.
    m_targets.clear();
    for (int32_t candidate : candidates) {
        // The limit is tested on a throwaway copy, so placing candidates leaves the incoming
        // scope's country and province as they were.
        CEventScope test(scope);
        if (Passes(test, candidate)) m_targets.push_back(candidate);
    }
    // Leaves before the draw: the generator does not advance when nothing passes, and the modulo
    // below never divides by zero.
    if (m_targets.empty()) return false;
    // With targets 4, 9 and 12 a draw of 11 gives 11 % 3 = 2 and picks 12. The unsigned type keeps
    // the index from being negative.
    const int32_t pick = m_targets[static_cast<size_t>(scope.GetRandom().Next()) % m_targets.size()];
    // Copied after the draw, so the picked target's children go on from the generator as the draw
    // left it.
    child = scope;
    Place(child, pick);
    return true;
}

void CRandomTargetEffect::Execute(CEventScope& scope) const {
    CEventScope child(scope);
    if (Pick(scope, child)) CEffect::Execute(child);
}

std::string CRandomTargetEffect::GetDescription(CEventScope& scope) const {
    CEventScope child(scope);
    // Describing rebuilds the target list and advances the caller's generator just as executing
    // does.
    return Pick(scope, child) ? CEffect::GetDescription(child) : std::string();
}

void CAnyCountryEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    OtherCountries(in, candidates);
}

void CRandomCountryEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    OtherCountries(in, candidates);
}

void CAnyOwnedEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    OwnedProvinces(in, candidates);
}

void CRandomOwnedEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    OwnedProvinces(in, candidates);
}

void CAnyNeighborProvinceEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    // Only neighbours with an owner are candidates, the reverse of the empty-neighbour block.
    NeighbourProvinces(in, candidates,
                       [](const CProvince&, const CProvince& neighbour) { return neighbour.GetOwner().IsValid(); });
}

void CRandomNeighborProvinceEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    NeighbourProvinces(in, candidates,
                       [](const CProvince&, const CProvince& neighbour) { return neighbour.GetOwner().IsValid(); });
}

void CAnyNeighborCountryEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    const CCurrentGameState* game = PeekCurrentGameState();
    const CCountry* country = game && in.GetCountry().IsValid() ? game->GetCountry(in.GetCountry()) : nullptr;
    if (!country) return;
    // Null tags and the scope's own country are left out, as the children are meant to run for
    // others.
    for (const CCountryTag& neighbour : country->GetNeighbours())
        if (neighbour.IsValid() && neighbour.GetIndex() != in.GetCountry().GetIndex())
            candidates.push_back(neighbour.GetIndex());
}

void CRandomCenterOfTradeEffect::GetCandidates(CEventScope&, std::vector<int32_t>& candidates) const {
    const CCurrentGameState* game = PeekCurrentGameState();
    if (!game) return;
    for (const auto* node = game->GetTradeManagement().GetCentersOfTrade().GetHead(); node; node = node->next) {
        // A removed entry can still be linked in the list, so it has to be skipped along with
        // entries that hold no centre.
        if (node->removed || !node->value) continue;
        // The candidate is the province where the centre lies, so the children run in a province
        // scope.
        if (const CProvince* location = node->value->GetLocation()) candidates.push_back(location->GetId());
    }
}

void CRandomEmptyNeighborProvinceEffect::GetCandidates(CEventScope& in, std::vector<int32_t>& candidates) const {
    const CCurrentGameState* game = PeekCurrentGameState();
    const CMap* map = GetMap();
    if (!game || !map) return;
    const bool terraIncognita = game->IsTerraIncognita();
    const int32_t seaStart = map->GetSeaStart();
    NeighbourProvinces(in, candidates, [&](const CProvince& province, const CProvince& neighbour) {
        // Ids from the sea start upwards are excluded: with a sea start of 1500, province 1499 can
        // qualify and 1500 cannot.
        if (neighbour.GetTemplate().GetId() >= seaStart || neighbour.GetOwner().IsValid()) return false;
        // With terra incognita on, discovery is judged for the owner of the scope's province, not
        // for the scope's country.
        return !terraIncognita || neighbour.IsDiscoveredBy(province.GetOwner());
    });
}

void CCountryEventEffect::Execute(CEventScope& scope) const {
    CEventScope fired = FiringScope(scope);
    // Root and current country can differ: in an event rooted in country A, a block that moved to
    // country B fires the new event for B with A as its "from".
    fired.SetCountry(scope.GetCountry());
    if (const CEvent* event = FindEvent(GetValue() / 1000)) GetEventManager().FireEvent(*event, fired);
}

std::string CCountryEventEffect::GetOwnDescription(CEventScope& scope) const { return DescribeSpawn(scope, GetValue()); }

void CProvinceEventEffect::Execute(CEventScope& scope) const {
    CEventScope fired = FiringScope(scope);
    // Only the province is set as the new scope's own place; the incoming scope's current country
    // is not passed on.
    fired.SetProvinceId(scope.GetProvinceId());
    if (const CEvent* event = FindEvent(GetValue() / 1000)) GetEventManager().FireEvent(*event, fired);
}

std::string CProvinceEventEffect::GetOwnDescription(CEventScope& scope) const { return DescribeSpawn(scope, GetValue()); }
