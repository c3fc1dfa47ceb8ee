// The game clock and the daily tick with its synchronisation check; the passes it runs are in
// passes.cpp.
#include <memory>
#include <string>

#include "ai/airandom.h"
#include "ai/aiturn.h"
#include "ai/countryai.h"
#include "application/zamdialog.h"
#include "application/zamidler.h"
#include "definitions/definitiondatabase.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "net/session.h"
#include "platform/systeminterface.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// Wall-clock seconds a computer player may think per frame.
constexpr double AI_THINK_BUDGET = 0.02;

// The session of the idler when this machine holds its authority; none otherwise.
CSession* GetAuthoritySession(CZAMIdler* idler) {
    CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative() ? session : nullptr;
}

}  // namespace

float CCurrentGameState::GetSecondsPerDay(int32_t speed) {
    static constexpr float secondsPerDay[MaxSpeed + 1] = {5.0f, 2.0f, 1.0f, 0.5f, 0.001f};
    return secondsPerDay[speed < 0 ? 0 : speed > MaxSpeed ? MaxSpeed : speed];
}

void CCurrentGameState::AdvanceClock(float seconds) {
    m_clockAccumulator += seconds;
    if (m_clockAccumulator < GetSecondsPerDay(m_speed)) return;
    // A client waits for the host's day, and no day comes while a computer player still thinks: the
    // time keeps adding up until both allow it.
    CSession* session = GetAuthoritySession(m_idler);
    if (!session || !m_aiThinkQueue.IsEmpty()) return;
    m_clockAccumulator = 0.0f;
    session->PostCommand(std::make_unique<CDailyTickCommand>(m_randomStartSeed, m_randomCallCount));
}

void CCurrentGameState::RunAIQueue() {
    const double start = GetTime();
    // Nothing the players order is carried out before the run ends: it is one turn.
    const CAITurn turn;
    while (!m_aiThinkQueue.IsEmpty()) {
        CCountryAI* player = m_aiThinkQueue.GetHead()->value;
        m_aiThinkQueue.MoveHeadTo(m_aiThinkSpare);
        if (m_computerPlayersThinking) player->Think();
        if (GetTime() - start > AI_THINK_BUDGET) return;
    }
}

void CCurrentGameState::DailyTick(int32_t seed, int32_t count) {
    const int32_t month = m_currentDate.GetMonth();
    const int32_t year = m_currentDate.GetYear();
    m_currentDate.AddDays(1);
    // Part of the random trace, written while random logging is on: a long game has many days.
    if (IsRandomLogging()) LOG(LOG_RANDOM) << "Daily tick on " << m_currentDate.ToString() << std::endl;
    if (count != m_randomCallCount || seed != m_randomStartSeed) ReportOutOfSync(seed, count);
    StoreRandomState();
    // The computer player's draws of the day follow from the synchronised state alone.
    SeedAIRandom(m_randomStartSeed, m_randomCallCount);
    DailyPass();
    if (m_currentDate.GetMonth() != month) {
        MonthlyPass();
        if (m_idler) m_idler->OnNewMonth();
    }
    if (m_currentDate.GetYear() != year) {
        YearlyPass();
        if (m_idler) m_idler->OnNewYear();
    }
    DeleteQueuedUnits();
}

void CCurrentGameState::ReportOutOfSync(int32_t seed, int32_t count) {
    const std::string line = "Games out of synch: Seed is " + std::to_string(m_randomStartSeed) + ", should be " +
                             std::to_string(seed) + " Count is " + std::to_string(m_randomCallCount) +
                             ", should be " + std::to_string(count) + " on " + m_currentDate.ToString();
    LOG(LOG_ERROR) << line << std::endl;
    LOG(LOG_RANDOM) << line << std::endl;
    // The poster's state is the stream's: this machine draws from it onwards.
    SetRandomBaseSeed(seed);
    SetRandomCallCount(count);
    RestoreRandomState();
    if (!m_outOfSyncReported && m_idler) {
        ShowInfoDialog(*m_idler, LocalizeKey(OSTREL_TEXT_SOURCE, "OOS_TITLE"), LocalizeKey(OSTREL_TEXT_SOURCE, "OOS_DESC"));
    }
    m_outOfSyncReported = true;
}
