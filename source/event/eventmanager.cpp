// The event manager: listing and reading the event files, and the manager's life.
#include "event/eventmanager.h"

#include <chrono>
#include <memory>

#include "base/exception.h"
#include "definitions/definitiondatabase.h"
#include "definitions/directorysettings.h"
#include "event/event.h"
#include "log/logstream.h"
#include "mappresentation/zamgraphics.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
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
