// The event manager: listing and reading the event files, and the manager's life.
#include "event/eventmanager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "application/ingameidler.h"
#include "base/exception.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countryorders.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "event/event.h"
#include "event/eventoptioncommand.h"
#include "event/eventrecords.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

std::unique_ptr<CEventManager> g_eventManager;

// One event file: its two kinds of event blocks, every other key corrupt.
class CEventFile final : public CPersistent {
public:
    CEventFile(CList<CEvent*>& countryEvents, CList<CEvent*>& provinceEvents, const std::string& path)
        : m_countryEvents(countryEvents), m_provinceEvents(provinceEvents), m_path(path) {}

    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind != KEYWORD_COUNTRY_EVENT && kind != KEYWORD_PROVINCE_EVENT) {
            LOG(LOG_ERROR) << "Corrupt Event Table Entry - " << reader.GetKey().GetText() << " in " << m_path
                           << std::endl;
            reader.SkipValue();
            return;
        }
        auto event = std::make_unique<CEvent>();
        reader.ReadBlock(*event);
        Validate(*event);
        if (!event->HasId()) {
            LOG(LOG_ERROR) << "An event without id in " << m_path << " is not listed" << std::endl;
            return;
        }
        // The registry has logged the second id; the id goes on naming the first event.
        if (event->IsDuplicate()) return;
        (kind == KEYWORD_COUNTRY_EVENT ? m_countryEvents : m_provinceEvents).AddTail(event.release());
        ++m_count;
    }

    int32_t GetCount() const { return m_count; }

private:
    void Validate(const CEvent& event) const {
        if (event.GetTitle().empty())
            LOG(LOG_ERROR) << "Event #" << event.GetId() << " is missing a title in " << m_path << std::endl;
        if (event.GetDesc().empty())
            LOG(LOG_ERROR) << "Event #" << event.GetId() << " is missing a desc in " << m_path << std::endl;
        if (event.GetOptionCount() == 0)
            LOG(LOG_ERROR) << "Event #" << event.GetId() << " has no options in " << m_path << std::endl;
    }

    CList<CEvent*>& m_countryEvents;
    CList<CEvent*>& m_provinceEvents;
    std::string m_path;
    int32_t m_count = 0;
};

void DeleteAll(CList<CEvent*>& events) {
    for (CEvent* event : events) delete event;
    events.RemoveAll();
}

std::function<int32_t()>& EventOptionRoll() {
    static std::function<int32_t()> roll;
    return roll;
}

// Whether an event may become a candidate at all.
bool MayBeCandidate(const CEvent& event) { return event.GetOptionCount() > 0 && !event.IsTriggeredOnly(); }

// The land provinces with an owner, by id: the holders of province candidates.
template <class Visit>
void ForEachOwnedLandProvince(Visit visit) {
    const CMap* map = GetMap();
    if (!map) return;
    const int32_t end = std::min(map->GetSeaStart(), map->GetProvinceCount());
    for (int32_t id = 0; id < end; ++id) {
        CProvince* province = map->GetProvince(id);
        if (province && province->GetId() == id && province->GetOwner().IsValid()) visit(*province);
    }
}

// The countries that own land, in database order: the holders of country candidates.
template <class Visit>
void ForEachLandedCountry(Visit visit) {
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry* country = countries.GetCountry(index);
        if (country && !country->GetOwnedProvinces().empty()) visit(*country);
    }
}

// An event that may become a candidate, with the one country index its trigger can hold in, if any.
struct SCandidate {
    const CEvent* event;
    std::optional<int32_t> onlyCountry;

    // Whether the event's trigger holds in the scope: in a scope of another country than the one it
    // can hold in it does not, and is not evaluated (which would read nothing else).
    bool IsTriggered(CEventScope& scope) const {
        if (onlyCountry && *onlyCountry != scope.GetCountry().GetIndex()) return false;
        return event->IsTriggered(scope);
    }
};

// The list's events that may become candidates, each added to the candidates of every holder (as
// the visit of every holder passes them, `enter` setting the scope to one) in whose scope its trigger
// holds, in the list's order. The plain walk is event by event, each over every holder, so that the
// random picks and the flags that triggers add come in its order. When no trigger of them changes
// anything (CTrigger::ChangesNothing), each holder tries them all in a row instead, which reads the
// holder once for all of them: the results, and every holder's list, are those of the plain walk.
template <class ForEachHolder, class Enter>
void AddCandidates(const CList<CEvent*>& events, CEventScope& scope, ForEachHolder forEachHolder, Enter enter) {
    std::vector<SCandidate> candidates;
    bool changeNothing = true;
    for (const CEvent* event : events) {
        if (!MayBeCandidate(*event)) continue;
        candidates.push_back({event, event->GetOnlyCountryIndex()});
        changeNothing = changeNothing && event->GetTrigger().ChangesNothing();
    }
    if (changeNothing) {
        forEachHolder([&](auto& holder) {
            enter(holder);
            for (const SCandidate& candidate : candidates)
                if (candidate.IsTriggered(scope)) holder.GetCandidateEvents().Add(*candidate.event);
        });
        return;
    }
    for (const SCandidate& candidate : candidates) {
        forEachHolder([&](auto& holder) {
            enter(holder);
            if (candidate.IsTriggered(scope)) holder.GetCandidateEvents().Add(*candidate.event);
        });
    }
}

// Tests the candidates in the scope; an event whose trigger holds draws, and fires above its chance.
void TestCandidates(CEventManager& manager, const CEventCandidates& candidates, CEventScope& scope) {
    for (const CEvent* event : candidates.GetEvents()) {
        if (!event->IsTriggered(scope)) continue;
        const float chance = event->GetChance(scope, 2);
        const float roll = SyncedRandomFloat(32);
        if (chance > roll) manager.FireEvent(*event, scope);
    }
}

}  // namespace

int32_t RollEventOption() {
    if (const auto& roll = EventOptionRoll()) return roll();
    CRandom random;
    random.SeedFromTime();
    return random.Next() % 100;
}

void SetEventOptionRoll(std::function<int32_t()> roll) { EventOptionRoll() = std::move(roll); }

namespace {

}  // namespace

CEventManager::~CEventManager() { Clear(); }

void CEventManager::LoadEvents() {
    for (const std::string& path : ListDataFolderFiles(DATA_FOLDER_EVENTS, std::string())) LoadFile(path);
}

void CEventManager::LoadFile(const std::string& path) {
    try {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        ReadEvents(reader, path);
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "Could not read event file " << path << ": " << exception.GetDescription() << std::endl;
    }
}

int32_t CEventManager::ReadEvents(CReader& reader, const std::string& path) {
    CEventFile file(m_countryEvents, m_provinceEvents, path);
    file.Read(reader);
    LOG(LOG_SETUP) << "Events loaded " << path << "' #" << file.GetCount() << std::endl;
    return file.GetCount();
}

void CEventManager::Clear() {
    DeleteAll(m_countryEvents);
    DeleteAll(m_provinceEvents);
}

void CEventManager::RebuildCandidates() {
    CCurrentGameState& game = GetCurrentGameState();
    game.GetEventFirings().DropExpired(game.GetCurrentDate());
    // The triggers read the countries' counts (marriages, allies, vassals ...), which not every change
    // of a relation brings up to date; a loaded game counts afresh, so the rebuild counts afresh too.
    game.UpdateCountryStatistics();
    CEventScope scope;
    scope.SetDate(game.GetCurrentDate());
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index)) country->GetCandidateEvents().Clear();
    AddCandidates(
        m_countryEvents, scope, [](auto visit) { ForEachLandedCountry(visit); },
        [&scope](const CCountry& country) { scope.SetCountry(country.GetTag()); });
    scope.SetCountry(CCountryTag());
    if (const CMap* map = GetMap()) {
        const int32_t end = std::min(map->GetSeaStart(), map->GetProvinceCount());
        for (int32_t id = 0; id < end; ++id)
            if (CProvince* province = map->GetProvince(id)) province->GetCandidateEvents().Clear();
    }
    AddCandidates(
        m_provinceEvents, scope, [](auto visit) { ForEachOwnedLandProvince(visit); },
        [&scope](const CProvince& province) { scope.SetProvinceId(province.GetId()); });
}

void CEventManager::DailyUpdate() {
    // The triggers read the counts of relations, which the day's passes may have changed.
    GetCurrentGameState().RecountChangedRelations();
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    CEventScope scope;
    scope.SetDate(today);
    const int64_t day = static_cast<int64_t>(today.GetTime() / static_cast<uint64_t>(CZAMDate::MicrosecondsPerDay));
    if (day % 2 == 1) {
        ForEachLandedCountry([&](CCountry& country) {
            if (country.GetCandidateEvents().IsEmpty()) return;
            scope.SetCountry(country.GetTag());
            TestCandidates(*this, country.GetCandidateEvents(), scope);
        });
        return;
    }
    ForEachOwnedLandProvince([&](CProvince& province) {
        if (province.GetCandidateEvents().IsEmpty()) return;
        scope.SetProvinceId(province.GetId());
        TestCandidates(*this, province.GetCandidateEvents(), scope);
    });
}

CCountryTag GetEventReceiver(const CEventScope& scope) {
    if (scope.GetCountry().IsValid()) return scope.GetCountry();
    const CProvince* province = scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
    return province ? province->GetOwner() : CCountryTag();
}

namespace {

// Whether this machine's computer player chooses the country's options: it has one, and no human has
// taken the country since (its player is kept until the next reset).
bool ComputerChooses(const CCountry& country) {
    return country.HasAI() && GetCurrentGameState().IsAIControlled(country.GetTag());
}

// The screen of the local player when the country is that player's and no computer plays it; none
// otherwise.
CInGameIdler* LocalPlayersScreen(const CCountry& country) {
    CCurrentGameState& game = GetCurrentGameState();
    if (ComputerChooses(country) || country.GetTag().GetIndex() != game.GetPlayerTag().GetIndex() ||
        !game.GetLocalPlayer().primaryLocal)
        return nullptr;
    return dynamic_cast<CInGameIdler*>(country.GetIdler());
}

}  // namespace

void CEventManager::FireEvent(const CEvent& event, const CEventScope& scope) {
    const CCountryTag receiver = GetEventReceiver(scope);
    CCurrentGameState& game = GetCurrentGameState();
    if (!receiver.IsValid()) return;
    CCountry* country = game.GetCountry(receiver);
    if (!country) return;
    game.GetEventFirings().Record(event.GetId(), scope, game.GetCurrentDate());
    CEventScope own(scope);
    own.MakeRoot();
    if (ComputerChooses(*country)) {
        const int32_t option = ChooseOption(event, own);
        PostCountryCommand(*country, std::make_unique<CSelectEventOptionCommand>(event, own, option));
        return;
    }
    CInGameIdler* idler = LocalPlayersScreen(*country);
    if (idler && !idler->HasEventWindow(event.GetId())) idler->ShowEventWindow(event, own, game.GetCurrentDate());
}

void CEventManager::ReopenEventWindows() {
    CCurrentGameState& game = GetCurrentGameState();
    CCountry* country = game.GetPlayerTag().IsValid() ? game.GetCountry(game.GetPlayerTag()) : nullptr;
    CInGameIdler* idler = country ? LocalPlayersScreen(*country) : nullptr;
    if (!idler) return;
    for (const SEventFiring& firing : game.GetEventFirings().GetRecords()) {
        const CEvent* event = FindEvent(firing.eventId);
        const CEventScope scope = firing.GetScope();
        if (!event || idler->HasEventWindow(firing.eventId) ||
            GetEventReceiver(scope).GetIndex() != country->GetTag().GetIndex())
            continue;
        idler->ShowEventWindow(*event, scope, firing.date);
    }
}

int32_t CEventManager::ChooseOption(const CEvent& event, CEventScope& scope) {
    float total = 0.0f;
    for (int32_t i = 0; i < event.GetOptionCount(); ++i) total += event.GetOption(i).GetAIWeight(scope);
    if (!(total > 0.0f)) return 0;
    const float unit = total / 100.0f;
    const int32_t roll = RollEventOption();
    int64_t sum = 0;
    for (int32_t i = 0; i < event.GetOptionCount(); ++i) {
        const float share = event.GetOption(i).GetAIWeight(scope) / unit;
        // A weight beyond all bounds (or none at all) cannot leave the sum's range.
        sum += std::isnan(share) ? 0 : static_cast<int64_t>(std::clamp(share, -2.0e9f, 2.0e9f));
        if (roll <= sum) return i;
    }
    return 0;
}

CEventManager& GetEventManager() {
    if (!g_eventManager) g_eventManager = std::make_unique<CEventManager>();
    return *g_eventManager;
}

CEventManager* PeekEventManager() { return g_eventManager.get(); }

void DestroyEventManager() { g_eventManager.reset(); }

void LoadGameEvents(CZAMGraphics* graphics) {
    const auto start = std::chrono::steady_clock::now();
    if (graphics) graphics->DrawLoadingScreen(LocalizeKey(OSTREL_TEXT_SOURCE, "LOAD_EVENTS"));
    GetEventManager().LoadEvents();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    LOG(LOG_TIMING) << "Loading Events <" << seconds.count() << ">" << std::endl;
}
