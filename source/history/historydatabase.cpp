// The history database: loading the history folder, replaying it between dates and handing it to a
// starting game.
#include "history/historydatabase.h"

#include <algorithm>
#include <utility>

#include "base/exception.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/directorysettings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "history/diplomatichistory.h"
#include "history/historyentry.h"
#include "history/provincehistory.h"
#include "history/warhistory.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/token.h"

namespace {

std::unique_ptr<CHistoryDatabase> g_historyDatabase;

std::string ToUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The name of a path's file: what follows its last separator.
std::string FileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The number at the start of a file name; 0 without a leading digit, and for one too large to be an id.
int32_t LeadingId(const std::string& name) {
    int64_t id = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') break;
        id = id * 10 + (c - '0');
        if (id > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(id);
}

// Runs the read on a reader over the file; a file that cannot be opened is logged and read as empty.
template <typename Read>
void ReadFile(const std::string& path, Read read) {
    try {
        CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
        read(reader);
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "Could not read history file " << path << ": " << exception.GetDescription() << std::endl;
    }
}

// The country history's head: the country's histories read their files through it.
std::unique_ptr<CHistoryEntry> MakeCountryHistory(CCountry& country) {
    return std::make_unique<CCountryHistory>(country);
}

// The game's live history of the country at the index; none outside the country database.
CHistoryEntry* LiveCountryHistory(int32_t index) {
    CCountry* country = CCountryDatabase::GetInstance().GetCountry(index);
    // The live history is the country's own; the database only adds to it.
    return country ? &country->GetHistory() : nullptr;
}

// Lists in the live head every child of the database head dated on or before the start date that the
// game-play options allow.
void TransferHead(const CHistoryEntry& head, CHistoryEntry& live, const CZAMDate& startDate) {
    for (const auto& child : head.GetEntries()) {
        if (child->GetDate() > startDate || !child->IsAllowed()) continue;
        live.SetDate(child->GetDate());
        live.AddEntry(child);
    }
}

// The advisor file: advisors, each filed in the history of its location.
class CAdvisorFile final : public CPersistent {
public:
    CAdvisorFile(const std::vector<std::unique_ptr<CProvinceHistory>>& heads) : m_heads(heads) {}

    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind != KEYWORD_ADVISOR || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            LOG(LOG_ERROR) << "Corrupt Advisor Table Entry - " << reader.GetKey().GetText() << " in "
                           << reader.GetFileName() << std::endl;
            reader.SkipValue();
            return;
        }
        CAdvisor* advisor = ReadAdvisor(reader);
        const int32_t location = advisor->GetLocation();
        // Location 0 is no province: the advisor reader also gives it to a location out of range.
        if (location <= 0 || location >= static_cast<int32_t>(m_heads.size())) {
            // Nothing refers to an advisor of no province: it goes at once.
            advisor->Unregister();
            delete advisor;
            return;
        }
        CProvinceHistory& head = *m_heads[static_cast<size_t>(location)];
        auto change = std::make_shared<CAdvisorChange>(head.GetProvince());
        change->SetAdvisor(advisor);
        change->SetDate(advisor->GetDate());
        head.SetDate(advisor->GetDate());
        head.AddEntry(change);
        change->SetDate(advisor->GetDate());
        ++m_count;
    }

    int32_t GetCount() const { return m_count; }

private:
    const std::vector<std::unique_ptr<CProvinceHistory>>& m_heads;
    int32_t m_count = 0;
};

}  // namespace

CHistoryDatabase::CHistoryDatabase()
    : m_diplomaticHistory(std::make_unique<CDiplomaticHistory>()),
      m_warHistoryHead(std::make_unique<CWarHistory>(nullptr)) {}

CHistoryDatabase::~CHistoryDatabase() {
    // The war-history head lists the wars' entries without owning them.
    m_warHistoryHead->Reset();
}

void CHistoryDatabase::Clear() {
    m_provinceHistories.clear();
    m_countryHistories.clear();
    m_diplomaticHistory = std::make_unique<CDiplomaticHistory>();
    m_activeWars.clear();
    m_inactiveWars.clear();
    m_warHistoryHead->Reset();
}

std::vector<std::string> ListHistoryFiles(const std::string& subFolder) {
    return ListDataFolderFiles(DATA_FOLDER_HISTORY, subFolder);
}

void CHistoryDatabase::LoadHistory() {
    LoadProvinces(ListHistoryFiles("Provinces"));
    LoadCountries(ListHistoryFiles("Countries"));
    LoadAdvisors(ListHistoryFiles("Advisors"));
    for (const std::string& path : ListHistoryFiles("Diplomacy"))
        ReadFile(path, [this](CReader& reader) { m_diplomaticHistory->ReadFile(reader); });
    for (const std::string& path : ListHistoryFiles("Wars")) {
        auto war = std::make_shared<CWar>();
        CWarHistory& head = war->GetHistory();
        ReadFile(path, [&head](CReader& reader) { CallRead(head, reader); });
        m_inactiveWars.push_back(war);
        LOG(LOG_SETUP) << "History loaded for #" << path << " entries = " << head.GetEntries().size() << std::endl;
    }
}

void CHistoryDatabase::LoadProvinces(const std::vector<std::string>& files) {
    CMap* map = GetMap();
    const int32_t count = map ? map->GetMaxProvinces() : 0;
    for (int32_t id = 0; id < count; ++id) {
        CProvince* province = map->GetProvince(id);
        if (!province) break;
        m_provinceHistories.push_back(std::make_unique<CProvinceHistory>(*province));
    }
    const int32_t heads = static_cast<int32_t>(m_provinceHistories.size());
    for (const std::string& path : files) {
        const int32_t id = LeadingId(FileNameOf(path));
        if (id <= 0 || id >= heads) continue;
        CProvinceHistory& head = *m_provinceHistories[static_cast<size_t>(id)];
        ReadFile(path, [&head](CReader& reader) { CallRead(head, reader); });
        LOG(LOG_SETUP) << "History loaded for #" << id << " filename = " << path
                       << " entires = " << head.GetEntries().size() << std::endl;
    }
}

void CHistoryDatabase::LoadCountries(const std::vector<std::string>& files) {
    CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        m_countryHistories.push_back(MakeCountryHistory(*countries.GetCountry(index)));
    for (const std::string& path : files) {
        const CCountryTag tag = countries.FindTag(ToUpper(FileNameOf(path)).substr(0, 3));
        if (tag.GetIndex() <= 0 || tag.GetIndex() >= GetCountryHistoryCount() || tag.IsNoCountry()) {
            LOG(LOG_ERROR) << "Unknown history file in country database - " << path << std::endl;
            continue;
        }
        CHistoryEntry& head = *m_countryHistories[static_cast<size_t>(tag.GetIndex())];
        ReadFile(path, [&head](CReader& reader) { CallRead(head, reader); });
        LOG(LOG_SETUP) << "History loaded for #" << tag.GetCode() << " filename = " << path
                       << " entires = " << head.GetEntries().size() << std::endl;
    }
    for (int32_t index = 1; index < GetCountryHistoryCount(); ++index) {
        if (!m_countryHistories[static_cast<size_t>(index)]->GetEntries().empty()) continue;
        const CCountry& country = *countries.GetCountry(index);
        LOG(LOG_ERROR) << country.GetTag().GetCode() << " - " << country.GetName() << " is missing a history file."
                       << std::endl;
    }
}

void CHistoryDatabase::LoadAdvisors(const std::vector<std::string>& files) {
    // The advisor reader checks locations against the game's provinces.
    (void)GetCurrentGameState();
    for (const std::string& path : files) {
        CAdvisorFile file(m_provinceHistories);
        ReadFile(path, [&file](CReader& reader) { CallRead(file, reader); });
        LOG(LOG_SETUP) << "History loaded " << file.GetCount() << " advisors from '" << path << "' #"
                       << file.GetCount() << std::endl;
    }
}

void CHistoryDatabase::ExecuteHistory(const CZAMDate& from, const CZAMDate& to) {
    if (from == to) return;
    LOG(LOG_GAME) << "Executing History from " << from.ToString() << " to  " << to.ToString() << std::endl;
    for (const auto& head : m_provinceHistories) head->ApplyBetween(from, to);
    for (const auto& head : m_countryHistories) head->ApplyBetween(from, to);
    m_diplomaticHistory->ApplyBetween(from, to);
    m_warHistoryHead->ApplyBetween(from, to);
    // Wars that now have both sides are active; active wars (not just moved) that lost one are not.
    std::vector<std::shared_ptr<CWar>> moved;
    std::erase_if(m_inactiveWars, [&moved](const std::shared_ptr<CWar>& war) {
        if (!war->HasBothSides()) return false;
        moved.push_back(war);
        return true;
    });
    std::erase_if(m_activeWars, [this](const std::shared_ptr<CWar>& war) {
        if (war->HasBothSides()) return false;
        m_inactiveWars.push_back(war);
        return true;
    });
    m_activeWars.insert(m_activeWars.end(), moved.begin(), moved.end());
}

void CHistoryDatabase::TransferToGame(const CZAMDate& startDate) {
    for (const auto& head : m_provinceHistories)
        TransferHead(*head, head->GetProvince().GetHistory(), startDate);
    for (int32_t index = 0; index < GetCountryHistoryCount(); ++index) {
        if (CHistoryEntry* live = LiveCountryHistory(index))
            TransferHead(*m_countryHistories[static_cast<size_t>(index)], *live, startDate);
    }
    TransferHead(*m_diplomaticHistory, GetCurrentGameState().GetDiplomacy().GetHistory(), startDate);
    // The game takes the wars that were fought before the start as previous ones and the wars under way,
    // their future cut off, as active ones; the database keeps listing them until the game removes them.
    for (const auto& war : m_inactiveWars)
        if (!(war->GetStartDate() > startDate)) GetCurrentGameState().AddWar(war, false);
    for (const auto& war : m_activeWars) {
        war->TrimHistoryToDate();
        GetCurrentGameState().AddWar(war);
    }
}

void CHistoryDatabase::ApplyHistoricalDay(const CZAMDate& date) {
    const CGamePlaySettings& options = GetCurrentGameState().GetGamePlaySettings();
    if (options.GetSetting(1) == 1)
        for (const auto& head : m_provinceHistories) head->ApplyOnDate(date, KEYWORD_PROVINCE, KEYWORD_ADVISOR);
    for (const auto& head : m_countryHistories) {
        if (options.GetSetting(0) == 1) head->ApplyOnDate(date, KEYWORD_COUNTRY, KEYWORD_MONARCH);
        if (options.GetSetting(2) == 1) head->ApplyOnDate(date, KEYWORD_COUNTRY, KEYWORD_LEADER);
    }
}

CProvinceHistory* CHistoryDatabase::GetProvinceHistory(int32_t id) const {
    if (id < 0 || id >= GetProvinceHistoryCount()) return nullptr;
    return m_provinceHistories[static_cast<size_t>(id)].get();
}

CHistoryEntry* CHistoryDatabase::GetCountryHistory(int32_t index) const {
    if (index < 0 || index >= GetCountryHistoryCount()) return nullptr;
    return m_countryHistories[static_cast<size_t>(index)].get();
}

void CHistoryDatabase::RemoveWar(const CWar& war) {
    const auto same = [&war](const std::shared_ptr<CWar>& listed) { return listed.get() == &war; };
    std::erase_if(m_activeWars, same);
    std::erase_if(m_inactiveWars, same);
}

CHistoryDatabase& GetHistoryDatabase() {
    if (!g_historyDatabase) g_historyDatabase = std::make_unique<CHistoryDatabase>();
    return *g_historyDatabase;
}

CHistoryDatabase* PeekHistoryDatabase() {
    return g_historyDatabase.get();
}

void DestroyHistoryDatabase() {
    g_historyDatabase.reset();
}

void ReplayHistoryToCurrentDate() {
    CHistoryDatabase& history = GetHistoryDatabase();
    history.ExecuteHistory(NULL_DATE, BASE_HISTORY_END_DATE);
    history.ExecuteHistory(BASE_HISTORY_END_DATE, GetCurrentGameState().GetCurrentDate());
}

void ResetHistoryForNewGame(void (*afterClear)()) {
    CCurrentGameState& game = GetCurrentGameState();
    game.Reset();
    // The countries let go of the rulers and leaders that the old database's changes hold, before the
    // database goes: the new replay must find none of them.
    CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index)) country->Reset();
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Clear();
    if (afterClear) afterClear();
    history.LoadHistory();
    game.SetCurrentDate(DEFAULT_START_DATE);
    ReplayHistoryToCurrentDate();
}

void MoveHistoryToDate(const CZAMDate& date) {
    CCurrentGameState& game = GetCurrentGameState();
    GetHistoryDatabase().ExecuteHistory(game.GetCurrentDate(), date);
    game.SetCurrentDate(date);
}
