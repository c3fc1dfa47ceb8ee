// The game state: its life cycle, registries, players, controllers and saved keys. The clock and the
// passes are in gameclock.cpp.
#include "gamestate/gamestate.h"

#include <algorithm>
#include <memory>
#include <span>

#include "ai/countryai.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/nativetype.h"
#include "definitions/directorysettings.h"
#include "definitions/empire.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacy.h"
#include "military/combatmanager.h"
#include "diplomacy/papacy.h"
#include "diplomacy/war.h"
#include "application/ingameidler.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/trademanagement.h"
#include "map/mapprovince.h"
#include "military/leader.h"
#include "military/mercenarypool.h"
#include "military/unit.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "platform/workerpool.h"
#include "random/random.h"

namespace {

std::unique_ptr<CCurrentGameState> g_gameState;

constexpr const char* GAME_PLAY_SETTINGS_FILE = "gameplaysettings.txt";

// The first entry of the machine that is not marked as removed; none when there is none.
SListNode<SPlayerEntry>* FindPlayerNode(const CList<SPlayerEntry>& players, int32_t machineId) {
    for (auto* node = players.GetHead(); node; node = node->next) {
        if (!node->removed && node->value.machineId == machineId) return node;
    }
    return nullptr;
}

}  // namespace

CGameState::CGameState()
    : m_empire(std::make_unique<CEmpire>()),
      m_advisorManagement(std::make_unique<CAdvisorManagement>()),
      m_diplomacy(std::make_unique<CDiplomacy>()),
      m_combatManager(std::make_unique<CCombatManager>()) {
    // A saved game names them before anything else could.
    RegisterEventRecordKeywords();
    MercenaryPoolKeyword();
    UnitOrderKeyword();
}

CGameState::~CGameState() {
    // The wars go with the game: no list of it may still name one.
    m_activeWars.RemoveAll();
    m_previousWars.RemoveAll();
}

bool CCurrentGameState::IsWarNameUsed(const std::string& name) const {
    for (const CList<CWar*>* wars : {&m_activeWars, &m_previousWars})
        for (const CWar* war : *wars)
            if (war && war->GetName() == name) return true;
    return false;
}

void CCurrentGameState::ForgetWar(const CWar& war) {
    for (CList<CWar*>* wars : {&m_activeWars, &m_previousWars})
        if (auto* node = wars->FindNode(const_cast<CWar*>(&war))) wars->Remove(node);
}

CWar& CGameState::AddWar(std::shared_ptr<CWar> war, bool active) {
    (active ? m_activeWars : m_previousWars).AddTail(war.get());
    m_wars.push_back(std::move(war));
    return *m_wars.back();
}

void CGameState::Reset() {
    // The combats let their units and provinces go while both are still there.
    m_combatManager->Clear();
    m_revolutionTarget = CCountryTag();
    m_eventFirings.Clear();
    m_clockAccumulator = 0.0f;
    m_loadedFromSave = false;
    m_outOfSyncReported = false;
    m_speed = 0;
    for (int32_t id = 0; id < GetProvinceCount(); ++id) {
        if (CProvince* province = GetProvince(id)) province->Reset();
    }
    m_activeWars.RemoveAll();
    m_previousWars.RemoveAll();
    // The wars that the history handed over leave its lists with the game.
    if (CHistoryDatabase* history = PeekHistoryDatabase())
        for (const auto& war : m_wars) history->RemoveWar(*war);
    m_wars.clear();
    m_diplomacy->Clear();
    m_advisorManagement->ClearPools();
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
        CReligion& religion = religions.GetReligion(index);
        religion.SetDefender(CCountryTag());
        religion.SetProvinceCount(0);
        // A religion that comes at a date is enabled anew when that date is reached.
        if (religion.HasDate()) religion.Disable();
    }
    m_empire->Reset();
    m_aiThinkQueue.RemoveAll();
    m_aiThinkSpare.RemoveAll();
    // The countries forget the computer players that go.
    for (const auto& player : m_computerPlayers)
        if (CCountry* country = GetCountry(player->GetTag()); country && country->GetAI() == player.get())
            country->SetAI(nullptr);
    m_computerPlayers.clear();
    m_incomeStatistics.Clear();
    m_nationSizeStatistics.Clear();
    m_inflationStatistics.Clear();
}

void CGameState::SetupProvinces() {
    m_empire->Reset();
    for (int32_t id = 0; id < GetProvinceCount(); ++id) {
        const CProvince* province = GetProvince(id);
        if (province && province->IsInEmpire()) m_empire->AddProvince(*province);
    }
}

void CGameState::SetupCountries() {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    m_countries.assign(static_cast<size_t>(database.GetCount()), nullptr);
    m_controllers.assign(static_cast<size_t>(database.GetCount()), CONTROLLER_COMPUTER);
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        m_countries[static_cast<size_t>(index)] = database.GetCountry(index);
    }
}

CCurrentGameState::CCurrentGameState() : m_tradeManagement(std::make_unique<CTradeManagement>()) {
    // The pool outlives the games: a new one starts with it empty, as a reset leaves it.
    CMercenaryPool::GetInstance().Clear();
}

CCurrentGameState::~CCurrentGameState() {
    // Destroyed by the holder's own destructor at exit, the holder still names this game while its
    // parts go; the wars among them would then ask a half-destroyed game to forget them. The holder
    // lets go first (it is deleting this object already), so the game is no longer current.
    if (gamestate_detail::g_current == this) gamestate_detail::g_current = nullptr;
    if (g_gameState.get() == this) static_cast<void>(g_gameState.release());
    CMercenaryPool::GetInstance().Clear();
}

void CCurrentGameState::SetIdler(CZAMIdler* idler) {
    m_idler = idler;
    for (CCountry* country : m_countries)
        if (country) country->SetIdler(idler);
}

void CCurrentGameState::UpdateCountryStatistics() {
    CCountry::UpdateStatisticsOfAll(m_countries);
    std::fill(m_relationsChanged.begin(), m_relationsChanged.end(), 0);
    m_anyRelationsChanged = false;
}

void CCurrentGameState::MarkRelationsChanged(const CCountryTag& tag) {
    const int32_t index = tag.GetIndex();
    if (index <= 0) return;
    if (static_cast<size_t>(index) >= m_relationsChanged.size()) m_relationsChanged.resize(static_cast<size_t>(index) + 1, 0);
    m_relationsChanged[static_cast<size_t>(index)] = 1;
    m_anyRelationsChanged = true;
}

void CCurrentGameState::RecountChangedRelations() {
    if (!m_anyRelationsChanged) return;
    m_anyRelationsChanged = false;
    for (size_t index = 0; index < m_relationsChanged.size(); ++index) {
        if (!m_relationsChanged[index]) continue;
        m_relationsChanged[index] = 0;
        if (index >= m_countries.size() || !m_countries[index]) continue;
        // The counts of trade agreements and refusals scale modifiers of the country.
        m_countries[index]->UpdateProvinceStatistics();
        m_countries[index]->RebuildForChangedSource();
    }
}

void CCurrentGameState::RecalculateCountryModifiers() {
    const CNeighbourBonusTable& neighbourBonus = CNeighbourBonusTable::GetCurrent();
    // A country's maximum manpower reads its provinces and the modifier of its tag's country (none for
    // a tag without one). Made right after the country's rebuild, in the same walk, where that is the
    // country itself or none (its provinces are at hand then); after every rebuild where the tag names
    // another country, which the walk may rebuild later or at the same time.
    const auto readsOnlyItself = [](const CCountry& country) {
        const CCountryTag& tag = country.GetTag();
        const CCountry* owner = tag.IsValid() ? tag.GetCountry() : nullptr;
        return !owner || owner == &country;
    };
    // The sources that countries may share, in order first; then the rebuilds, shared among the worker
    // pool's threads. Each writes only its country (the list holds each country once, as the database
    // does) and reads the shared sources, the provinces' totals, the neighbour-bonus table and its own
    // tag's facts, none of which a rebuild writes: run in any order they make what the walk in order
    // makes.
    bool anyOther = false;
    for (CCountry* country : m_countries) {
        if (!country) continue;
        country->UpdateSharedModifierSources();
        anyOther = anyOther || !readsOnlyItself(*country);
    }
    // Ranges of a few countries: the threads finish close together, and a range still asks the memory
    // for its countries a few ahead.
    constexpr int32_t Grain = 8;
    CWorkerPool::Get().ForEach(static_cast<int32_t>(m_countries.size()), Grain, [&](int32_t first, int32_t last) {
        const std::span<CCountry* const> range(m_countries.data() + first, static_cast<size_t>(last - first));
        for (size_t index = 0; index < range.size(); ++index) {
            CCountry::PrefetchMonthAhead(range, index);
            CCountry* country = range[index];
            if (!country) continue;
            country->RebuildModifier(neighbourBonus);
            if (readsOnlyItself(*country)) country->UpdateMaxManpower();
        }
    });
    for (size_t index = 0; anyOther && index < m_countries.size(); ++index) {
        CCountry* country = m_countries[index];
        if (country && !readsOnlyItself(*country)) country->UpdateMaxManpower();
    }
}

void CCurrentGameState::Init() {
    m_idler = nullptr;
    m_loadedFromSave = false;
    m_gameStarted = false;
    m_tutorialNumber = 0;
    Reset();
    // The advisors of an earlier game go before this one is set up; nothing holds them any more. The
    // history's stay for the replay that follows.
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        if (CCountry* country = countries.GetCountry(index)) country->GetAdvisors().RemoveAll();
    }
    DeleteRegisteredAdvisors(true);
    SetupProvinces();
    SetupCountries();
    m_empire->Reset();
    if (m_tradeManagement->GetColors().IsEmpty()) m_tradeManagement->LoadColors();
    LoadGamePlaySettings();
}

void CCurrentGameState::Reset() {
    CGameState::Reset();
    m_provinceDays.WakeAll();
    m_tradeManagement->Clear();
    if (m_papacy) m_papacy->Reset();
    ReleaseRecruitedLeaders();
    ReleaseOfferedLoans();
    m_unitDeletions.clear();
    m_unitDeletionIds.clear();
    m_recentPirateZones.RemoveAll();
    m_nativeUprisings.clear();
    m_deletingUnits = false;
    CMercenaryPool::GetInstance().Clear();
}

void CCurrentGameState::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_TRADE) reader.ReadBlock(*m_tradeManagement);
    else if (kind == KEYWORD_PAPACY) reader.ReadBlock(GetPapacy());
    else if (kind == KEYWORD_LEADER && reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) ReadRecruitedLeader(reader);
    else if (kind == KEYWORD_SEA_ZONE) ReadRecentPirateZone(reader);
    else if (kind == KEYWORD_OFFERLOAN && reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) ReadOfferedLoan(reader);
    else CGameState::HandleToken(reader, kind);
}

void CCurrentGameState::PostRead() {
    m_tradeManagement->AttachAllProvinces();
}

void CCurrentGameState::LoadGamePlaySettings() {
    const std::string& mod = CSettings::GetInstance().GetModName();
    // The mod's name comes from the command line; one that would leave the mod folder reads nothing.
    if (mod.find_first_of("\\/:") != std::string::npos || mod == "." || mod == "..") {
        LOG(LOG_ERROR) << "Mod name \"" << mod << "\" is no folder name: " << GAME_PLAY_SETTINGS_FILE << " not read"
                       << std::endl;
        return;
    }
    const std::string path = mod.empty() ? GAME_PLAY_SETTINGS_FILE : "mod\\" + mod + "\\" + GAME_PLAY_SETTINGS_FILE;
    if (!DataFileExists(path)) return;
    CReader reader(new CTextLexer(path), "UNNAMED_SESSION");
    Read(reader);
}

void CCurrentGameState::AddPlayer(const SPlayerEntry& player) {
    m_players.AddTail(player);
    m_controllersChanged = true;
}

void CCurrentGameState::RemovePlayer(const SPlayerEntry& player) {
    m_players.Remove(FindPlayerNode(m_players, player.machineId));
    m_controllersChanged = true;
}

SPlayerEntry& CCurrentGameState::FindPlayer(int32_t machineId) {
    auto* node = FindPlayerNode(m_players, machineId);
    return node ? node->value : m_defaultPlayer;
}

SPlayerEntry& CCurrentGameState::GetLocalPlayer() {
    const CSession* session = m_idler ? m_idler->GetSession() : nullptr;
    // Without a session no entry is this machine's.
    if (!session) return m_defaultPlayer;
    return FindPlayer(session->GetMachineId());
}

void CCurrentGameState::DetachMachine(int32_t machineId) {
    for (SPlayerEntry& player : m_players) {
        if (player.machineId == machineId) player.machineId = -1;
    }
}

void CCurrentGameState::ClearPlayers() {
    m_players.RemoveAll();
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    m_playerTag = CCountryTag();
}

bool CCurrentGameState::IsPlayerOf(int32_t machineId, const CCountryTag& tag) const {
    for (auto* node = m_players.GetHead(); node; node = node->next) {
        if (!node->removed && node->value.machineId == machineId && node->value.country == tag) return true;
    }
    return false;
}

void CCurrentGameState::SetController(const CCountryTag& tag, int32_t value) {
    const int32_t index = tag.GetIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_controllers.size())) {
        LOG(LOG_ERROR) << "No controller for country " << tag.GetCode() << " (" << index << ")" << std::endl;
        return;
    }
    m_controllers[static_cast<size_t>(index)] = value;
    m_controllersChanged = true;
    if (value == CONTROLLER_LOCAL_HUMAN) m_playerTag = tag;
}

bool CCurrentGameState::IsAIControlled(const CCountryTag& tag) const {
    return GetController(tag) == CONTROLLER_COMPUTER;
}

bool CCurrentGameState::ConsumeControllersChanged() {
    const bool changed = m_controllersChanged;
    m_controllersChanged = false;
    return changed;
}

void CCurrentGameState::SetSpeed(int32_t speed) {
    m_speed = std::clamp(speed, 0, MaxSpeed);
}

void CCurrentGameState::StoreRandomState() {
    // The generator's own accessors, not this object's copies of them.
    m_randomCallCount = ::GetRandomCallCount();
    m_randomStartSeed = ::GetRandomBaseSeed();
}

void CCurrentGameState::AddComputerPlayer(std::unique_ptr<CCountryAI> player) {
    m_computerPlayers.push_back(std::move(player));
}

void CCurrentGameState::QueueForThink(CCountryAI& player) {
    m_aiThinkQueue.AddTailReusing(&player, m_aiThinkSpare);
}

std::string CCurrentGameState::GetLedgerSortColumn(int32_t page) const {
    return page >= 0 && page < LedgerPageCount ? m_ledgerSortColumns[static_cast<size_t>(page)] : std::string();
}

bool CCurrentGameState::GetLedgerSortFlag(int32_t page) const {
    return page >= 0 && page < LedgerPageCount && m_ledgerSortFlags[static_cast<size_t>(page)];
}

void CCurrentGameState::SetLedgerSort(int32_t page, const std::string& column, bool flag) {
    if (page < 0 || page >= LedgerPageCount) return;
    m_ledgerSortColumns[static_cast<size_t>(page)] = column;
    m_ledgerSortFlags[static_cast<size_t>(page)] = flag;
}

namespace gamestate_detail {

CCurrentGameState* g_current = nullptr;

CCurrentGameState& MakeCurrentGameState() {
    if (!g_gameState) g_gameState = std::make_unique<CCurrentGameState>();
    g_current = g_gameState.get();
    return *g_gameState;
}

}  // namespace gamestate_detail

void DestroyCurrentGameState() {
    gamestate_detail::g_current = nullptr;
    g_gameState.reset();
}
