// The start of a game, as the in-game screen runs it once it opens and as the headless mode runs it:
// a new game's synchronised generator is set up, the live histories take the history up to the start
// date, what is never saved is counted (the countries' statistics, the provinces' modifiers), every
// country is brought up to date (and set up from history when the game is new), then the
// start-of-game checks, the lucky nations, the statistics and modifiers again, the computer players,
// the started flag and a new game's first growth of the mercenary pool.
#include <algorithm>
#include <memory>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/advisorpool.h"
#include "diplomacy/papacy.h"
#include "diplomacy/war.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "military/mercenarypool.h"
#include "net/session.h"
#include "platform/systeminterface.h"
#include "random/random.h"

void CCurrentGameState::RecalculateProvinceModifiers() {
    for (int32_t id = 1; id < GetProvinceCount(); ++id) {
        CProvince* province = GetProvince(id);
        if (province && province->GetId() == id) province->RecalculateModifier();
    }
}

void CCurrentGameState::SetUpRandomSeed() {
    CSession* session = m_idler ? m_idler->GetSession() : nullptr;
    if (session && !session->IsAuthoritative()) return;
    // The platform clock's seconds since the program started, far below the 32-bit limit.
    const int32_t seed =
        m_newGameSeed ? *m_newGameSeed : static_cast<int32_t>(std::clamp(GetTime(), 0.0, 2147483647.0));
    LOG(LOG_SETUP) << "Random seed " << seed << " set up after " << ::GetRandomCallCount() << " draws" << std::endl;
    CSetRandomSeed(seed, 0).Execute();
    if (session && session->GetSessionType() != SESSION_TYPE_LOCAL) {
        session->PostCommand(std::make_unique<CSetRandomSeed>(seed, 0));
    }
}

void CCurrentGameState::StartGame() {
    const bool newGame = !m_loadedFromSave;
    LOG(LOG_SETUP) << "Starting " << (newGame ? "new" : "loaded") << " game on " << m_currentDate.ToString()
                   << std::endl;
    if (newGame) {
        SetUpRandomSeed();
        // The set-up has replayed the history to the start date; the game now takes it over, wars too.
        GetHistoryDatabase().TransferToGame(m_currentDate);
        // The wars under way count their quiet days from the start.
        for (CWar* war : m_activeWars) war->SetLastEventDate(m_currentDate);
        // The advisors too old or dead at the start leave the pools, and those of provinces with an
        // owner move out of the null group's pool, before the countries hire their first advisors.
        m_advisorManagement->PruneAtStart();
        m_advisorManagement->RedistributeUnassigned();
        // The college is seeded and its curia decided before anyone counts its cardinals.
        GetPapacy().DailyUpdate();
    }
    // The cached statistics and the provinces' modifiers are never saved: they are counted before any
    // country is set up, whose tolerance, stability, prestige, merchants and ratings read them.
    UpdateCountryStatistics();
    RecalculateProvinceModifiers();
    // One country after the other, in registry order: a country's set-up sees those before it already
    // set up and those after it not yet. A loaded game's statuses keep the last war dates of its save.
    for (CCountry* country : m_countries) {
        if (!country) continue;
        if (newGame) country->PruneLeaders(m_currentDate);
        else if (!IsAIControlled(country->GetTag())) country->SetLuck(false);
        country->UpdateCores(true);
        country->CheckCapital();
        // A loaded game goes on with the triggered modifiers that its save names.
        if (newGame) country->UpdateTriggeredModifiers();
        country->RecalculateModifier();
        country->UpdateMaxManpower();
        country->UpdateBlockadeShare();
        country->UpdateWarStatus(newGame);
        // The null country holds no land and is never written: it is not set up.
        if (newGame && country->GetTag().GetIndex() != 0) country->InitForGameStart();
    }
    // A loaded game attached its provinces to the centres of trade as it read them, before any country
    // modifier was built: a centre's attraction counts its owner's trade efficiency, so they are
    // attached again on the modifiers of the save's day, which the straight game attached them on
    // while they have not changed since its last attachment.
    if (!newGame) m_tradeManagement->AttachAllProvinces();
    CheckConsistency();
    ChooseLuckyNations();
    // What the set-up changed is counted again, and every modifier rebuilt on it.
    RecalculateProvinceModifiers();
    for (CCountry* country : m_countries) {
        if (!country) continue;
        country->UpdateProvinceStatistics();
        country->RecalculateModifier();
    }
    StartAI();
    m_gameStarted = true;
    // A loaded game goes on with the pool its save brought.
    if (newGame) CMercenaryPool::GetInstance().Rebuild();
    LOG(LOG_SETUP) << "Game started" << std::endl;
}
