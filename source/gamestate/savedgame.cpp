// Saved games: the game state's top-level keys written in their order and read back, the save
// through an all-or-nothing file write, and the load that reports whether it succeeded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ai/airandom.h"
#include "base/exception.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/empire.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacy.h"
#include "military/combatmanager.h"
#include "diplomacy/papacy.h"
#include "diplomacy/war.h"
#include "file/atomicwrite.h"
#include "file/discfile.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "file/pathresolver.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "map/militaryconstruction.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "military/leader.h"
#include "military/mercenarypool.h"
#include "military/subunit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/token.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// A province's units in their order of arrival: the province's id, then each unit's (type, id). The
// countries have placed them by now; a record that names no province or is cut short is logged and
// changes nothing, ids of units standing elsewhere are passed over.
void ReadUnitOrder(CReader& reader, CGameState& state) {
    std::vector<int32_t> values;
    ReadIntList(reader, [&values](int32_t value) {
        if (values.size() < 2 * 100000 + 1) values.push_back(value);
    });
    const bool named = !values.empty() && values.front() > 0 && values.front() < state.GetProvinceCount();
    CProvince* province = named ? state.GetProvince(values.front()) : nullptr;
    if (!province || values.size() % 2 == 0) {
        LOG(LOG_ERROR) << "Saved game: a unit order in " << reader.GetFileName() << " line " << reader.GetLine()
                       << " names no province or holds no whole list of units; skipped" << std::endl;
        return;
    }
    province->RestoreUnitOrder(std::vector<int32_t>(values.begin() + 1, values.end()));
}

}  // namespace

namespace {

// Machine ids are 16-bit: every machine's id type has its entry in the table of largest ids.
constexpr uint32_t MACHINE_ID_TYPES = 1u << 16;

// The game-play settings whose value 1 makes rulers, advisors or leaders follow the history.
constexpr int32_t SETTING_RULERS = 0;
constexpr int32_t SETTING_ADVISORS = 1;
constexpr int32_t SETTING_LEADERS = 2;

// A counter read from a saved game: a decimal value of at least 1, else 1.
int32_t ReadCounter(CReader& reader) {
    int32_t value = 1;
    if (!reader.ReadInt(value) || value < 1) value = 1;
    return value;
}

// Ids stay below 2^31 - 1: a counter read at or above it would soon wrap round onto ids in use.
constexpr uint32_t ID_COUNTER_LIMIT = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// An id counter read from a saved game; false (logged) for no value or one at or above the limit.
bool ReadIdCounter(CReader& reader, const char* what, uint32_t& counter) {
    uint32_t value = 0;
    if (reader.ReadUnsigned(value) && value < ID_COUNTER_LIMIT) {
        counter = value;
        return true;
    }
    LOG(LOG_ERROR) << "Saved game: the " << what << " id counter at line " << reader.GetLine()
                   << " is no counter below " << ID_COUNTER_LIMIT << "; it stays as reset" << std::endl;
    return false;
}

// The province number of a key: its text as a whole decimal number in 1..count - 1, else 0.
int32_t ProvinceNumber(const std::string& text, int32_t count) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int32_t number = std::stoi(text);
    return number > 0 && number < count ? number : 0;
}

// Marks the entry of a block about to be read; false (logged) when the read took in that block before.
bool FirstBlock(std::vector<bool>& read, size_t index, CReader& reader) {
    if (read.size() <= index) read.resize(index + 1, false);
    if (!read[index]) {
        read[index] = true;
        return true;
    }
    LOG(LOG_ERROR) << "Saved game: a second block \"" << reader.GetKey().GetText() << "\" at line " << reader.GetLine()
                   << "; the first stays and this one is skipped" << std::endl;
    return false;
}

// The religion whose keyword is the key; none.
CReligion* ReligionOfKeyword(int32_t kind) {
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
        CReligion& religion = religions.GetReligion(index);
        if (religion.GetKeywordId() == kind) return &religion;
    }
    return nullptr;
}

// A tag the game can hold: known to the database, not the null country, not "XXX".
CCountryTag ReadTag(CReader& reader) {
    std::string code;
    reader.ReadString(code);
    const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(code);
    return tag.IsValid() ? tag : CCountryTag();
}

// The "setrandom" block: the generator's base seed and call count.
struct SRandomState : CPersistent {
    int32_t seed = 0;
    int32_t count = 0;
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEYWORD_SEED) reader.ReadInt(seed);
        else if (kind == KEYWORD_COUNT) reader.ReadInt(count);
        else CPersistent::HandleToken(reader, kind);
    }
};

}  // namespace

namespace {

// The rulers, cardinals and leaders of a game belong to their holders (the countries and the history's
// changes, the papacy, the units, the rulers and the recruitment list), which have let them go before
// the counters start again: deleting them here would free them twice. One still registered is held by
// something that outlived the game; it leaves the registry, logged, so that the ids counted again from
// 1 never meet it, and its holder deletes it.
void UnregisterHeldObjects(uint32_t type, const char* kind) {
    for (CReferenceObject* object : GetRegisteredObjects(type)) {
        LOG(LOG_ERROR) << "A " << kind << " of the game before (id " << object->GetObjectId().id
                       << ") is still registered at the reset of the id counters; it leaves the registry" << std::endl;
        object->Unregister();
    }
}

}  // namespace

void CGameState::ResetIdCounters() {
    // In the order monarchs, cardinals, leaders, advisors, by a walk of the registry: whatever a
    // counter holds, the reset costs the objects registered, not the ids below the counter.
    UnregisterHeldObjects(CMonarch::IdType, "ruler");
    CMonarch::SetIdCounter(1);
    UnregisterHeldObjects(CCardinal::IdType, "cardinal");
    CPapacy::SetNextCardinalNumber(1);
    UnregisterHeldObjects(CLeader::IdType, "leader");
    SetLeaderIdCounter(1);
    // The advisors belong to the registry: those of the game before are deleted (a history's stay,
    // and the counter goes past them).
    DeleteRegisteredAdvisors(true);
    m_rebelIdCounter = 1;
    SetUnitObjectIdCounter(0);
}

std::vector<SObjectId> CGameState::LargestIdsInUse() const {
    std::vector<SObjectId> table = BuildIdCounterTable(MACHINE_ID_TYPES);
    // The ids a military construction under way holds for its unit and regiment are taken though not
    // yet registered: after a load no new object may get them.
    const auto raise = [&table](const SObjectId& reserved) {
        const uint32_t index = reserved.type - LAST_DATA_ID_TYPE;
        if (reserved.type >= LAST_DATA_ID_TYPE && index < table.size())
            table[index].id = std::max(table[index].id, reserved.id);
    };
    for (int32_t id = 1; id < GetProvinceCount(); ++id) {
        const CProvince* province = GetProvince(id);
        if (!province) continue;
        for (const auto& construction : province->GetConstructions()) {
            if (!construction->IsMilitary()) continue;
            const auto& military = static_cast<const CMilitaryConstruction&>(*construction);
            raise(military.GetUnitId());
            raise(military.GetRegimentId());
        }
    }
    // Nor any this machine handed out for an order that has not made its object (a recruitment the
    // game refused, one still on its way): a loaded game goes on from the same counter as the game
    // played straight on.
    raise({LAST_DATA_ID_TYPE + GetIdRegistryMachineId(), GetIdRegistryCounter()});
    return table;
}

void CGameState::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_DATE, m_currentDate.ToString());
    writer.WriteString(KEYWORD_PLAYER, m_playerTag.GetCode());
    CMonarch::WriteIdCounter(writer, m_gamePlaySettings);
    writer.WriteUnsigned(KEYWORD_CARDINAL, CPapacy::GetNextCardinalNumber());
    if (m_gamePlaySettings.GetSetting(SETTING_LEADERS) != 1)
        writer.WriteUnsigned(KEYWORD_LEADER, GetLeaderIdCounter());
    WriteRecruitedLeaders(writer);
    WriteOfferedLoans(writer);
    CAdvisor::WriteIdCounter(writer, m_gamePlaySettings);
    writer.WriteInt(KEYWORD_REBEL, m_rebelIdCounter);
    writer.WriteUnsigned(KEYWORD_UNIT, GetUnitObjectIdCounter());
    // The synchronised generator as the host's set-up hands it on: a loaded game draws on where the
    // saved one stopped.
    writer.WriteKey(KEYWORD_SETRANDOM);
    writer.BeginBlock();
    writer.WriteInt(KEYWORD_SEED, GetRandomBaseSeed());
    writer.WriteInt(KEYWORD_COUNT, GetRandomCallCount());
    writer.EndBlock();
    writer.WriteObject(KEYWORD_GAMEPLAYSETTINGS, m_gamePlaySettings);
    if (m_revolutionTarget.IsValid()) writer.WriteString(KEYWORD_REVOLUTION_TARGET, m_revolutionTarget.GetCode());
    for (const SObjectId& largest : LargestIdsInUse()) {
        if (largest.id != 0) writer.WriteObjectIdField(KEYWORD_ID, largest);
    }
    const CCountryTag emperor = m_empire->GetEmperor();
    if (emperor.IsValid()) writer.WriteString(KEYWORD_EMPEROR, emperor.GetCode());
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
        const CReligion& religion = religions.GetReligion(index);
        if (!religion.HasDefender()) continue;
        writer.WriteString(religion.GetKeywordId(), religion.GetDefender().GetCode());
        if (religion.HasDate() && religion.IsEnabled()) writer.WriteKeywordValue(KEYWORD_ENABLE, religion.GetKeywordId());
    }
    WritePapacy(writer);
    WriteTrade(writer);
    for (int32_t id = 1; id < GetProvinceCount(); ++id) {
        if (const CProvince* province = GetProvince(id)) writer.WriteNamedObject(std::to_string(id), *province);
    }
    for (size_t index = 1; index < m_countries.size(); ++index) {
        if (const CCountry* country = m_countries[index]) writer.WriteNamedObject(country->GetTag().GetCode(), *country);
    }
    // After the countries, whose blocks place the units country by country: the order in which they came.
    for (int32_t id = 1; id < GetProvinceCount(); ++id) {
        const CProvince* province = GetProvince(id);
        if (!province) continue;
        std::vector<int32_t> order = province->GetUnitOrder();
        if (order.empty()) continue;
        order.insert(order.begin(), id);
        writer.WriteIntList(UnitOrderKeyword(), order);
    }
    writer.WriteObject(KEYWORD_ACTIVE_ADVISORS, *m_advisorManagement);
    writer.WriteObject(KEYWORD_DIPLOMACY, *m_diplomacy);
    writer.WriteObject(EventFiringsKeyword(), m_eventFirings);
    writer.WriteObject(KEYWORD_COMBAT, *m_combatManager);
    writer.WriteObject(MercenaryPoolKeyword(), CMercenaryPool::GetInstance());
    for (const CWar* war : m_activeWars) writer.WriteObject(KEYWORD_ACTIVE_WAR, *war);
    for (const CWar* war : m_previousWars) writer.WriteObject(KEYWORD_PREVIOUS_WAR, *war);
    writer.WriteObject(KEYWORD_INCOME_STATISTICS, m_incomeStatistics);
    writer.WriteObject(KEYWORD_NATION_SIZE_STATISTICS, m_nationSizeStatistics);
    writer.WriteObject(KEYWORD_INFLATION_STATISTICS, m_inflationStatistics);
}

void CGameState::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DATE: {
        std::string text;
        CZAMDate date;
        if (reader.ReadString(text) && date.FromString(text)) {
            m_currentDate = date;
            m_saveDateRead = true;
        } else LOG(LOG_ERROR) << "Saved game: no date in \"" << text << "\"; the date stays " << m_currentDate.ToString() << std::endl;
        break;
    }
    case KEYWORD_PLAYER:
        // Who plays what is the controllers' business.
        reader.SkipValue();
        break;
    case KEYWORD_MONARCH:
        CMonarch::ReadIdCounter(reader);
        break;
    case KEYWORD_CARDINAL: {
        uint32_t next = 1;
        // Never below a cardinal already read.
        if (ReadIdCounter(reader, "cardinal", next))
            CPapacy::SetNextCardinalNumber(std::max({next, 1u, CPapacy::GetNextCardinalNumber()}));
        break;
    }
    case KEYWORD_LEADER: {
        uint32_t next = 1;
        // Never below a leader already read (the load starts the counters afresh).
        if (ReadIdCounter(reader, "leader", next)) SetLeaderIdCounter(std::max({next, 1u, GetLeaderIdCounter()}));
        break;
    }
    case KEYWORD_ADVISOR:
        CAdvisor::ReadIdCounter(reader);
        break;
    case KEYWORD_REBEL:
        m_rebelIdCounter = ReadCounter(reader);
        break;
    case KEYWORD_UNIT: {
        // The last unit id given (0: none yet).
        uint32_t last = 0;
        if (ReadIdCounter(reader, "unit", last)) SetUnitObjectIdCounter(std::max(last, GetUnitObjectIdCounter()));
        break;
    }
    case KEYWORD_SETRANDOM: {
        SRandomState state;
        if (!reader.ReadBlock(state)) break;
        if (state.count < 0) {
            LOG(LOG_ERROR) << "Saved game: a random call count of " << state.count << " at line " << reader.GetLine()
                           << "; the generator stays as it is" << std::endl;
            break;
        }
        SetRandomBaseSeed(state.seed);
        SetRandomCallCount(state.count);
        RestoreRandomState();
        m_randomStartSeed = state.seed;
        m_randomCallCount = state.count;
        // Until the next day seeds it, the computer player draws from the loaded state too.
        SeedAIRandom(state.seed, state.count);
        break;
    }
    case KEYWORD_GAMEPLAYSETTINGS:
        reader.ReadBlock(m_gamePlaySettings);
        // Rulers, advisors or leaders that follow the history need its files.
        if (m_readingSave && (m_gamePlaySettings.GetSetting(SETTING_RULERS) == 1 || m_gamePlaySettings.GetSetting(SETTING_ADVISORS) == 1 ||
            m_gamePlaySettings.GetSetting(SETTING_LEADERS) == 1)) {
            // Its rulers, advisors and leaders take the ids they took when the game started, from the
            // counters' start; the counters then stand at the save's values or beyond those ids, so
            // every load of the same save gives the same ids.
            const int32_t monarchs = CMonarch::GetIdCounter();
            const int32_t advisors = CAdvisor::GetIdCounter();
            const uint32_t leaders = GetLeaderIdCounter();
            CMonarch::SetIdCounter(1);
            CAdvisor::SetIdCounter(1);
            SetLeaderIdCounter(1);
            CHistoryDatabase& history = GetHistoryDatabase();
            history.Clear();
            history.LoadHistory();
            CMonarch::SetIdCounter(std::max(monarchs, CMonarch::GetIdCounter()));
            CAdvisor::SetIdCounter(std::max(advisors, CAdvisor::GetIdCounter()));
            SetLeaderIdCounter(std::max(leaders, GetLeaderIdCounter()));
        }
        break;
    case KEYWORD_REVOLUTION_TARGET:
        m_revolutionTarget = ReadTag(reader);
        break;
    case KEYWORD_ID: {
        SObjectId largest;
        // An id of 0 would restart this machine's run-time ids.
        if (!reader.ReadObjectId(largest) || largest.id == 0) break;
        if (largest.id < ID_COUNTER_LIMIT) RestoreIdCounter(largest);
        else LOG(LOG_ERROR) << "Saved game: the largest id " << largest.id << " of type " << largest.type << " at line "
                            << reader.GetLine() << " is no id below " << ID_COUNTER_LIMIT << "; passed over" << std::endl;
        break;
    }
    case KEYWORD_EMPEROR:
        m_empire->SetEmperor(ReadTag(reader), false);
        break;
    case KEYWORD_ENABLE: {
        const CToken& value = reader.GetValue();
        CReligion* religion = ReligionOfKeyword(value.GetKind());
        if (!religion) religion = CReligionDatabase::GetInstance().FindReligion(value.GetText());
        if (religion) religion->Enable();
        else LOG(LOG_ERROR) << "Saved game: no religion \"" << value.GetText() << "\" to enable" << std::endl;
        reader.SkipValue();
        break;
    }
    case KEYWORD_ACTIVE_ADVISORS:
        reader.ReadBlock(*m_advisorManagement);
        break;
    case KEYWORD_DIPLOMACY:
        reader.ReadBlock(*m_diplomacy);
        break;
    case KEYWORD_COMBAT:
        reader.ReadBlock(*m_combatManager);
        break;
    case KEYWORD_ACTIVE_WAR:
    case KEYWORD_PREVIOUS_WAR: {
        // Listed before it reads: its sides point the statuses at it, and its name counts as taken.
        auto war = std::make_shared<CWar>();
        AddWar(war, kind == KEYWORD_ACTIVE_WAR);
        reader.ReadBlock(*war);
        break;
    }
    case KEYWORD_INCOME_STATISTICS:
        reader.ReadBlock(m_incomeStatistics);
        break;
    case KEYWORD_NATION_SIZE_STATISTICS:
        reader.ReadBlock(m_nationSizeStatistics);
        break;
    case KEYWORD_INFLATION_STATISTICS:
        reader.ReadBlock(m_inflationStatistics);
        break;
    default: {
        if (kind == EventFiringsKeyword()) {
            reader.ReadBlock(m_eventFirings);
            break;
        }
        if (kind == UnitOrderKeyword()) {
            ReadUnitOrder(reader, *this);
            break;
        }
        if (kind == MercenaryPoolKeyword()) {
            CMercenaryPool::GetInstance().Clear();
            reader.ReadBlock(CMercenaryPool::GetInstance());
            break;
        }
        const std::string key = reader.GetKey().GetText();
        if (const int32_t id = ProvinceNumber(key, GetProvinceCount())) {
            if (CProvince* province = GetProvince(id)) {
                const bool block = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
                if (block && !FirstBlock(m_provinceBlocksRead, static_cast<size_t>(id), reader)) reader.SkipValue();
                else reader.ReadBlock(*province);
                break;
            }
        }
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(key);
        if (tag.IsValid()) {
            if (CCountry* country = GetCountry(tag)) {
                const bool block = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
                if (block && !FirstBlock(m_countryBlocksRead, static_cast<size_t>(tag.GetIndex()), reader)) reader.SkipValue();
                else reader.ReadBlock(*country);
                break;
            }
        }
        CReligion* religion = ReligionOfKeyword(kind);
        if (!religion) religion = CReligionDatabase::GetInstance().FindReligion(key);
        if (religion && !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
            const CCountryTag defender = ReadTag(reader);
            if (defender.IsValid()) religion->SetDefender(defender);
            break;
        }
        LOG(LOG_ERROR) << "Saved game: unknown key \"" << key << "\" in " << reader.GetFileName() << " line "
                       << reader.GetLine() << "; skipped" << std::endl;
        reader.SkipValue();
    }
    }
}

void CCurrentGameState::WritePapacy(CWriter& writer) const {
    if (m_papacy) writer.WriteObject(KEYWORD_PAPACY, *m_papacy);
    else writer.WriteObject(KEYWORD_PAPACY, CPapacy());
}

void CCurrentGameState::WriteTrade(CWriter& writer) const {
    writer.WriteObject(KEYWORD_TRADE, *m_tradeManagement);
    for (const CProvince* seaZone : m_recentPirateZones) writer.WriteInt(KEYWORD_SEA_ZONE, seaZone->GetId());
}

void CCurrentGameState::ReadRecentPirateZone(CReader& reader) {
    int32_t id = 0;
    if (!reader.ReadInt(id)) return;
    CProvince* seaZone = id > 0 && id < GetProvinceCount() ? GetProvince(id) : nullptr;
    if (!seaZone || seaZone->GetId() != id) {
        LOG(LOG_ERROR) << "Saved game: no sea zone " << id << " of a pirate fleet at line " << reader.GetLine() << std::endl;
        return;
    }
    AddRecentPirateZone(*seaZone);
}

void CCurrentGameState::WriteRecruitedLeaders(CWriter& writer) const {
    for (const auto& leader : m_recruitedLeaders) writer.WriteObject(KEYWORD_LEADER, *leader);
}

void CCurrentGameState::ReadRecruitedLeader(CReader& reader) {
    auto leader = std::make_unique<CLeader>();
    reader.ReadBlock(*leader);
    EnsureRegistered(*leader);
    AdoptLeader(std::move(leader));
}

bool CCurrentGameState::SaveGame(const CProgramPath& path) const {
    // The text is made in memory and written at once, with the line ends a text file writes (CR LF):
    // a text file on disc writes each line on its own, which took most of the time of a large save.
    std::string failure;
    std::string text;
    try {
        CMemoryBuffer buffer;
        {
            CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
            writer.WriteRoot(*this);
        }
        const std::vector<uint8_t>& bytes = buffer.GetBytes();
        const char* at = reinterpret_cast<const char*>(bytes.data());
        const char* const end = at + bytes.size();
        text.reserve(bytes.size() + bytes.size() / 8);
        while (at < end) {
            const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            if (!feed) feed = end;
            text.append(at, feed);
            if (feed < end) text += "\r\n";
            at = feed + 1;
        }
    } catch (const CFileException& exception) {
        failure = exception.GetText();
    }
    if (failure.empty() && text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        failure = "the game's text is larger than a file write takes";
    if (failure.empty()) {
        failure = WriteFileAtomically(path, CFile::MODE_BINARY, [&text](CFile& file) {
            file.Write(text.data(), static_cast<int32_t>(text.size()));
        });
    }
    if (failure.empty()) return true;
    LOG(LOG_ERROR) << "Failed to write save file " << path.Get() << " File exception: " << failure << std::endl;
    return false;
}

bool CCurrentGameState::LoadFromFile(const CProgramPath& path) {
    std::unique_ptr<CReader> reader;
    try {
        if (IsSpecialFile(ResolveProgramPath(path))) throw CFileException(__LINE__, __FILE__, "No regular file: " + path.Get());
        // The file is read whole and lexed from memory, as it would be lexed from the file: read one
        // character at a time, a large save took most of its load to read.
        CMemoryBuffer bytes;
        {
            CDiscFile file(path, CFile::MODE_BINARY, false, std::string());
            // A short read keeps the bytes that were read, as the file's own reading stops there.
            file.ReadAll(bytes);
        }
        reader = std::make_unique<CReader>(new CTextLexer(path.Get(), std::move(bytes)), "UNNAMED_SESSION");
    } catch (const CFileException& exception) {
        LOG(LOG_ERROR) << "Failed to load save file " << path.Get() << " File exception: " << exception.GetText() << std::endl;
        Reset();
        return false;
    }
    return Load(*reader);
}

bool CCurrentGameState::Load(CReader& reader) {
    Reset();
    for (CCountry* country : m_countries)
        if (country) country->Reset();
    // The history of the game before goes with its people (rulers, leaders, advisors): the save's
    // histories hold them, and each is read once, under the id it was saved with. A save whose
    // settings follow the history loads its files again as those settings are read.
    GetHistoryDatabase().Clear();
    ResetIdCounters();
    // The save's own settings follow; one without them is read under the defaults, never under what
    // the game before (or a load that failed) left.
    m_gamePlaySettings = CGamePlaySettings();
    SetIdler(m_idler);
    m_loadedFromSave = true;
    m_provinceBlocksRead.clear();
    m_countryBlocksRead.clear();
    m_saveDateRead = false;

    std::string failure;
    m_readingSave = true;
    try {
        // The top level has no opening brace; the writer closes it with a "}" that ends the file.
        bool closed = false;
        while (!reader.IsEndOfFile()) {
            if (reader.IsBlockEnd()) {
                reader.Advance();
                if (reader.IsEndOfFile()) closed = true;
                else failure = "a \"}\" closes nothing at line " + std::to_string(reader.GetLine());
                if (!failure.empty()) break;
                continue;
            }
            if (!reader.NextToken()) continue;
            HandleToken(reader, reader.GetKey().GetKind());
        }
        if (failure.empty() && !closed) failure = "the file ends inside a block or before its closing \"}\"";
        // Every saved game opens with its date: a file without one holds no game.
        if (failure.empty() && !m_saveDateRead) failure = "it holds no game (no readable \"date\")";
        if (failure.empty()) PostRead();
    } catch (const CException& exception) {
        failure = "File exception: " + exception.GetText();
    }
    m_readingSave = false;
    if (failure.empty()) return true;
    LOG(LOG_ERROR) << "Failed to load save file " << reader.GetFileName() << ": " << failure
                   << "; the game is back at its set-up" << std::endl;
    Reset();
    for (CCountry* country : m_countries)
        if (country) country->Reset();
    m_loadedFromSave = false;
    return false;
}
