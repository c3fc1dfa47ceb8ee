// The session-control commands: their keys, validity, sender checks and execution.
#include "gamestate/controlcommands.h"

#include <limits>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "definitions/fixedpoint.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/listreading.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The letters of the current value looked up; an unknown code gives "---".
void ReadTag(CReader& reader, CCountryTag& tag) {
    std::string code;
    // A value that cannot be read as a string leaves the tag as it was, which for a freshly made
    // command is the prototype's "---".
    if (reader.ReadString(code)) tag = CCountryDatabase::GetInstance().FindTag(code);
}

// Null while the game state has no idler. Each use below tests for that, so a command that acts
// through the idler then skips that step.
CZAMIdler* Idler() {
    return GetCurrentGameState().GetIdler();
}

// A client's machine id as the players' int; -2 (no machine) for one beyond the int range.
int32_t SenderAsMachineId(uint32_t sender) {
    // A plain cast would turn 4294967295 into -1, the id that marks a player whose machine has
    // gone and the default of a command without "machineid". With this test 2147483647 stays as it
    // is, and 2147483648 and above become -2.
    return sender > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? -2 : static_cast<int32_t>(sender);
}

// The map and its rendering follow a new start date: the map mode's colours redrawn, the layers and
// the mode value the set-up screen shows.
constexpr uint32_t HISTORY_DATE_LAYER_MASK = 0xFF9A;
constexpr int32_t HISTORY_DATE_MODE_VALUE = 2;

// The prestige the dismantler of the empire gains: 1.000.
constexpr int32_t DISMANTLE_PRESTIGE_RAW = 1'000;

}  // namespace

// --- set_controller ---

CSetCountryControllerCommand::CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& previous,
                                                           int32_t machineId)
    : CControlCommandOf(KEYWORD_SET_CONTROLLER, true), m_country(country), m_previous(previous), m_machineId(machineId) {}

// The base keys go first, then the command's own. The codes travel as letters, not indexes, and
// ReadTag looks them up again on the receiving side.
void CSetCountryControllerCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
    // Leaving the key out loses nothing: the reader's command keeps the "---" its prototype
    // started with.
    if (m_previous.IsValid()) writer.WriteString(KEYWORD_OTHER, m_previous.GetCode());
}

// Handles one key per call and stores it independently of the others, so their order does not
// matter. Keys that are not the command's own belong to the base class and must be passed on, or
// the base part would be lost.
void CSetCountryControllerCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_MACHINEID: reader.ReadInt(m_machineId); break;
    case KEYWORD_COUNTRY: ReadTag(reader, m_country); break;
    case KEYWORD_OTHER: ReadTag(reader, m_previous); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

bool CSetCountryControllerCommand::IsHeldByAnotherMachine(const CCountryTag& country) const {
    // Players without a country all carry index 0. Without this test the null country would count
    // as held as soon as one other machine had such a player, and giving a country up would be
    // refused.
    if (country.GetIndex() == 0) return false;
    // An entry whose machine has gone (-1) plays the country no longer.
    for (const SPlayerEntry& player : GetCurrentGameState().GetPlayers()) {
        if (player.machineId != m_machineId && player.machineId != -1 && player.country.GetIndex() == country.GetIndex())
            return true;
    }
    return false;
}

// With a real country the previous one may be anything. With "---" as the country, a real previous
// one makes it a release, while "---" for both asks for nothing and is invalid. A tag that is not
// valid but has an index other than 0 fails in both cases.
bool CSetCountryControllerCommand::IsValid() const {
    return m_country.IsValid() || (m_country.GetIndex() == 0 && m_previous.IsValid());
}

bool CSetCountryControllerCommand::IsAllowedFrom(uint32_t senderMachineId) const {
    if (senderMachineId == HOST_MACHINE_ID) return true;
    // Machine 3 may send the command for machine id 3 but not for 4. The test covers the country
    // claimed, not the previous one: Execute checks that one itself before handing it to the
    // computer.
    return SenderAsMachineId(senderMachineId) == m_machineId && !IsHeldByAnotherMachine(m_country);
}

// The order of the steps matters: refuse a taken country before anything changes, clear the
// player's primary flag, release the previous country, and then either stop (a release) or assign
// the new one.
void CSetCountryControllerCommand::Execute() {
    CCurrentGameState& game = GetCurrentGameState();
    // Claims are checked when they arrive, but two of them may arrive before either runs: the one that
    // runs second finds the country taken and changes nothing.
    if (IsHeldByAnotherMachine(m_country)) {
        LOG(LOG_GAME) << m_country.GetCode() << " is played on another machine; set_controller of machine "
                      << m_machineId << " ignored" << std::endl;
        return;
    }
    // A machine without an entry shows here as an entry with machine id -1, which is what the
    // tests further down look for. The release of the previous country still works in that case.
    SPlayerEntry& player = game.FindPlayer(m_machineId);
    // Cleared before the search for a primary player below, which also passes over this player's
    // own entry. A player claiming the country already held would otherwise find its own old flag
    // and count it as someone else's.
    if (player.primaryLocal) {
        player.primaryLocal = false;
        LOG(LOG_GAME) << "Human " << player.name << " unset as primary local" << std::endl;
    }
    // Done before the new country is assigned, so that if both tags name the same country, the
    // human controller is set last and stays. A previous country that another machine's player has
    // taken in the meantime is left to that player.
    if (m_previous.IsValid() && !IsHeldByAnotherMachine(m_previous)) {
        game.SetController(m_previous, CONTROLLER_COMPUTER);
        LOG(LOG_AI) << "AI will control " << m_previous.GetName() << std::endl;
    }
    // Giving the previous country up: the player keeps no country (an entry already gone has none).
    if (m_country.GetIndex() == 0 && m_previous.IsValid()) {
        if (player.machineId != -1) player.country = CCountryTag();
        return;
    }
    // By now the previous country has already gone to the computer, so a claim for a machine that
    // has left still frees it. Only the assignment is dropped.
    if (player.machineId == -1 || !m_country.IsValid()) {
        LOG(LOG_ERROR) << "Attempted to assign " << m_country.GetCode() << " to nonextistant human " << m_machineId
                       << std::endl;
        return;
    }
    // Other machines' players were ruled out at the top, so a primary holder found here is another
    // entry of the same machine or one whose machine has gone (-1). In either case this player
    // joins the country without becoming primary.
    bool primaryHeld = false;
    for (const SPlayerEntry& other : game.GetPlayers()) {
        if (other.country.GetIndex() == m_country.GetIndex() && other.primaryLocal) primaryHeld = true;
    }
    if (!primaryHeld) {
        player.primaryLocal = true;
        LOG(LOG_GAME) << "Human " << player.name << " set as primary local" << std::endl;
    }
    player.country = m_country;
    const CZAMIdler* idler = Idler();
    const CSession* session = idler ? idler->GetSession() : nullptr;
    // The same command gives a different controller on each machine. For machine id 3, the machine
    // whose session has id 3 sets a local human and the others set a remote one. Without an idler
    // or a session the player counts as remote.
    if (session && session->GetMachineId() == m_machineId) {
        game.SetController(m_country, CONTROLLER_LOCAL_HUMAN);
        LOG(LOG_AI) << "Local player will control " << m_country.GetName() << std::endl;
    } else {
        LOG(LOG_AI) << "Remote player will control " << m_country.GetName() << std::endl;
        game.SetController(m_country, CONTROLLER_REMOTE_HUMAN);
    }
}

// --- clear_all_controllers, startgame, the bookmarks, the saved game ---

void CClearAllControllersCommand::Execute() {
    CCurrentGameState& game = GetCurrentGameState();
    for (const CCountry* country : game.GetCountries()) {
        // The list can hold empty slots, which are skipped.
        if (country) game.SetController(country->GetTag(), CONTROLLER_COMPUTER);
    }
    // Walks the nodes to change the entries in place. The players stay in the list with their
    // names, machine ids and primary flags; just their country is reset.
    for (auto* node = game.GetPlayers().GetHead(); node; node = node->next) node->value.country = CCountryTag();
}

void CStartGame::Execute() {
    if (CZAMIdler* idler = Idler()) idler->OnStartGame();
}

CSelectBookmark::CSelectBookmark(const CBookmark& bookmark)
    : CControlCommandOf(KEYWORD_SELECTBOOKMARK, true), m_bookmark(bookmark) {}

void CSelectBookmark::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteObject(KEYWORD_BOOKMARK, m_bookmark);
}

void CSelectBookmark::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_BOOKMARK) reader.ReadBlock(m_bookmark);
    else CCommand::HandleToken(reader, kind);
}

void CSelectBookmark::Execute() {
    if (CZAMIdler* idler = Idler()) idler->OnSelectBookmark(m_bookmark);
}

void CClearBookmark::Execute() {
    if (CZAMIdler* idler = Idler()) idler->OnClearBookmark();
}

CLoadGame::CLoadGame(const CMemoryBuffer& game)
    : CControlCommandOf(KEYWORD_LOADGAME, true), m_game(std::make_unique<CMemoryBuffer>(game)) {}

// Needed because Clone copies the command and a unique_ptr cannot be copied. Each copy owns its
// own buffer, and a command without one, such as the prototype, gives a copy without one.
CLoadGame::CLoadGame(const CLoadGame& other)
    : CControlCommandOf(other), m_game(other.m_game ? std::make_unique<CMemoryBuffer>(*other.m_game) : nullptr) {}

void CLoadGame::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    // Without a buffer the key is left out, so the command is invalid for its receiver too.
    if (m_game) writer.WriteBlob(KEYWORD_GAME, *m_game);
}

void CLoadGame::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_GAME) {
        CCommand::HandleToken(reader, kind);
        return;
    }
    // The blob is read into a new buffer and moved in on success, so a partly read one never
    // becomes the saved game. If the key comes twice and the second blob fails, the first is
    // dropped as well.
    auto game = std::make_unique<CMemoryBuffer>();
    // A blob that does not decode leaves the command without a saved game (and so invalid).
    if (reader.ReadBlob(*game)) m_game = std::move(game);
    else m_game.reset();
}

void CLoadGame::Execute() {
    // Relies on IsValid having held, since the buffer is dereferenced without a test. The idler
    // receives a buffer of its own, and the command keeps its copy.
    if (CZAMIdler* idler = Idler()) idler->OnLoadGame(std::make_unique<CMemoryBuffer>(*m_game));
}

void CLoadGameStart::Execute() {
    if (CZAMIdler* idler = Idler()) idler->OnLoadGameStart();
}

// --- resetgame, setgameplayoptions, sethistoricaldate ---

void CResetGame::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteBool(KEYWORD_CLEAR, m_clear);
}

void CResetGame::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_CLEAR) reader.ReadBool(m_clear);
    else CCommand::HandleToken(reader, kind);
}

void CSetGamePlayOptions::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    if (!m_options.empty()) writer.WriteIntList(KEYWORD_SETGAMEPLAYOPTIONS, m_options);
}

void CSetGamePlayOptions::HandleToken(CReader& reader, int32_t kind) {
    // Values are appended, not replaced: a key that comes twice with thirteen values each leaves
    // twenty-six. The list starts empty, so a command without the key fails IsValid.
    if (kind == KEYWORD_SETGAMEPLAYOPTIONS) ReadIntList(reader, [this](int32_t value) { m_options.push_back(value); });
    else CCommand::HandleToken(reader, kind);
}

bool CSetGamePlayOptions::IsValid() const {
    // A minimum, not an exact count: twelve values are refused, thirteen or more pass, and Execute
    // hands over the whole list.
    return m_options.size() >= static_cast<size_t>(CGamePlaySettings::Count);
}

void CSetGamePlayOptions::Execute() {
    GetCurrentGameState().GetGamePlaySettings().SetValues(m_options);
}

void CSetHistoryDate::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteObject(KEYWORD_DATE, m_date);
}

void CSetHistoryDate::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_DATE) reader.ReadBlock(m_date);
    else CCommand::HandleToken(reader, kind);
}

void CSetHistoryDate::Execute() {
    CCurrentGameState& game = GetCurrentGameState();
    // The replay starts from the game's present date, so it must run before SetCurrentDate
    // overwrites that date. The statistics come last, to be worked out from the countries as the
    // replay left them.
    GetHistoryDatabase().ExecuteHistory(game.GetCurrentDate(), m_date);
    game.SetCurrentDate(m_date);
    game.UpdateCountryStatistics();
    // Just the redraw depends on the idler. The rendering options below belong to the settings and
    // are set even without one.
    if (CZAMIdler* idler = Idler()) idler->RequestRefresh(CZAMIdler::REFRESH_MAP_MODE, 0);
    CMapRenderingOptions& rendering = CSettings::GetInstance().GetMapRenderingOptions();
    rendering.SetLayerMask(HISTORY_DATE_LAYER_MASK);
    rendering.SetModeValue(HISTORY_DATE_MODE_VALUE);
}

// --- addplayer ---

void CAddPlayer::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    writer.WriteBool(KEYWORD_VALUE, m_add);
}

void CAddPlayer::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_MACHINEID: reader.ReadInt(m_machineId); break;
    case KEYWORD_VALUE: reader.ReadBool(m_add); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

void CAddPlayer::Execute() {
    // Built for both cases from the name and machine id alone. No country is given here; that is
    // the work of set_controller.
    const SPlayerEntry player(m_name, m_machineId);
    if (m_add) GetCurrentGameState().AddPlayer(player);
    else GetCurrentGameState().RemovePlayer(player);
}

// --- ai_will_do, dismantleHRE ---

void CCountryControlCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
}

void CCountryControlCommand::HandleToken(CReader& reader, int32_t kind) {
    // The tag read here is also what GetActingCountry returns, so it decides for which country a
    // client's command is judged.
    if (kind == KEYWORD_COUNTRY) ReadTag(reader, m_country);
    else CCommand::HandleToken(reader, kind);
}

void CStartAICommand::Execute() {
    // The computer plays the country on every machine; making its computer player on the authority
    // machine belongs to the controllers' AI start.
    GetCurrentGameState().SetController(GetCountry(), CONTROLLER_COMPUTER);
}

void CDismantleHRECommand::Execute() {
    GetCurrentGameState().GetEmpire().Dismantle();
    // The index is tested first, so the null tag is not asked for its country. Without a country
    // the empire is still dismantled and the prestige is simply not given.
    if (CCountry* country = GetCountry().GetIndex() > 0 ? GetCountry().GetCountry() : nullptr)
        country->ChangePrestige(CFixedPoint::FromRaw(DISMANTLE_PRESTIGE_RAW));
}

// --- playerconnected ---

CPlayerConnected::CPlayerConnected(const std::string& name, int32_t machineId, bool connected, const CIngameLobby* lobby)
    : CControlCommandOf(KEYWORD_PLAYERCONNECTED, true),
      m_name(name),
      m_machineId(machineId),
      m_connected(connected),
      m_lobby(lobby ? lobby->GetName() : std::string()) {
    // The id has to be set besides the name, because it is the part that WriteContents sends. The
    // lobby's name is not written.
    if (lobby) m_lobby.SetObjectId(lobby->GetObjectId());
}

void CPlayerConnected::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MACHINEID, m_machineId);
    writer.WriteBool(KEYWORD_VALUE, m_connected);
    writer.WriteObjectIdField(KEYWORD_OBJECT, m_lobby.GetObjectId());
}

void CPlayerConnected::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_MACHINEID: reader.ReadInt(m_machineId); break;
    case KEYWORD_VALUE: reader.ReadBool(m_connected); break;
    case KEYWORD_OBJECT: m_lobby.Read(reader); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

bool CPlayerConnected::IsValid() const {
    // Looks the lobby up at the time of the call, so the same command can be valid now and invalid
    // once the lobby is gone.
    return m_lobby.Resolve() != nullptr;
}

bool CPlayerConnected::IsAllowedFrom(uint32_t senderMachineId) const {
    // Compares the machine id alone; the player name in the command plays no part.
    return senderMachineId == HOST_MACHINE_ID || SenderAsMachineId(senderMachineId) == m_machineId;
}

void CPlayerConnected::Execute() {
    CIngameLobby* lobby = m_lobby.Resolve();
    // The lobby may have gone since the command was found valid, so it is looked up again and a
    // missing one is passed over.
    if (!lobby) return;
    if (m_connected) lobby->PlayerArrived(m_name, m_machineId);
    else lobby->PlayerLeft(m_name, m_machineId);
}

// --- setrandom, pausegame, doautosave ---

void CSetRandomSeed::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_SEED, m_seed);
    writer.WriteInt(KEYWORD_COUNT, m_count);
}

void CSetRandomSeed::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SEED: reader.ReadInt(m_seed); break;
    case KEYWORD_COUNT: reader.ReadInt(m_count); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

void CSetRandomSeed::Execute() {
    // Seed and count must both be in place before RestoreRandomState, which rebuilds the generator
    // from them: with seed 42 and count 3 it restarts from 42 and steps three times. The game
    // state stores the result last, or it would keep the state from before the command.
    SetRandomBaseSeed(m_seed);
    SetRandomCallCount(m_count);
    RestoreRandomState();
    GetCurrentGameState().StoreRandomState();
}

void CPauseGame::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteBool(KEYWORD_VALUE, m_hold);
    writer.WriteBool(KEYWORD_OPTION, m_onlyIfRunning);
}

void CPauseGame::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_VALUE: reader.ReadBool(m_hold); break;
    case KEYWORD_OPTION: reader.ReadBool(m_onlyIfRunning); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

bool CPauseGame::IsAllowedFrom(uint32_t senderMachineId) const {
    if (senderMachineId == HOST_MACHINE_ID) return true;
    const int32_t machineId = SenderAsMachineId(senderMachineId);
    for (const SPlayerEntry& player : GetCurrentGameState().GetPlayers()) {
        // Name and machine id must match in one entry. If machine 3 has two players it may use
        // either name, but not that of a player on machine 4.
        if (player.machineId == machineId && player.name == m_name) return true;
    }
    return false;
}

void CPauseGame::Execute() {
    CZAMIdler* idler = Idler();
    // With only-if-running set, a request that arrives while the game is already paused does not
    // reach the idler, so it leaves the present pause untouched.
    if (!idler || (m_onlyIfRunning && idler->IsPaused())) return;
    idler->OnPauseCommand(m_hold, m_name);
}

void CAutosave::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteBool(KEYWORD_START, m_start);
}

void CAutosave::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_START) reader.ReadBool(m_start);
    else CCommand::HandleToken(reader, kind);
}

void CAutosave::Execute() {
    if (CZAMIdler* idler = Idler()) idler->SetAutosaveRequest(m_start);
}

// --- daily_tick, the game speeds ---

void CDailyTickCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    // The seed travels under "value" and the count under "range", unlike setrandom, which uses
    // "seed" and "count". HandleToken must keep the same pairing. A key that is missing leaves the
    // prototype's -1.
    writer.WriteInt(KEYWORD_VALUE, m_seed);
    writer.WriteInt(KEYWORD_RANGE, m_count);
}

void CDailyTickCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VALUE: reader.ReadInt(m_seed); break;
    case KEYWORD_RANGE: reader.ReadInt(m_count); break;
    default: CCommand::HandleToken(reader, kind);
    }
}

void CDailyTickCommand::Execute() {
    GetCurrentGameState().DailyTick(m_seed, m_count);
}

void CIncreaseGameSpeedCommand::Execute() {
    CCurrentGameState& game = GetCurrentGameState();
    // No limit is applied here: at speed 4 this asks for 5, so keeping the speed within 0..4 rests
    // with SetSpeed.
    game.SetSpeed(game.GetSpeed() + 1);
}

void CDecreaseGameSpeedCommand::Execute() {
    CCurrentGameState& game = GetCurrentGameState();
    // Likewise, at speed 0 this asks SetSpeed for -1.
    game.SetSpeed(game.GetSpeed() - 1);
}
