// The start of a game in the two shares that the in-game screen runs, one when it is made and one when
// it is entered (the headless mode runs both with its screenless idler): the derived parts of the game
// state, set up from history or read back from a save, brought into line with the start date. A new
// game's synchronised generator is set up first, so that every draw of the start comes from its seed.
#include <algorithm>
#include <array>
#include <memory>

#include "application/zamidler.h"
#include "country/country.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/papacy.h"
#include "diplomacy/war.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/trademanagement.h"
#include "military/unit.h"
#include "military/unitlist.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "platform/systeminterface.h"
#include "random/random.h"

namespace {

// The month of the date counted from 0, by the day of the year and the lengths of a common year.
int32_t StartMonthIndex(const CZAMDate& date) {
    static constexpr std::array<int32_t, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t month = 0;
    int32_t rest = date.GetDayOfYear() - lengths[0];
    while (rest >= 0 && month < 11) rest -= lengths[static_cast<size_t>(++month)];
    return month;
}

// The winter steps a new game starts with in a province of the severity, by the start month.
int32_t StartWinterSteps(int32_t severity, int32_t month) {
    static constexpr int32_t steps[3][12] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2},
    };
    if (severity < 1 || severity > 3 || month < 0 || month > 11) return 0;
    return steps[severity - 1][month];
}

// Every province of the map in id order (the null province 0 and the holes in the numbering passed over).
template <class Visit>
void ForEachProvince(const CCurrentGameState& state, Visit visit) {
    for (int32_t id = 1, count = state.GetProvinceCount(); id < count; ++id) {
        CProvince* province = state.GetProvince(id);
        if (province && province->GetId() == id) visit(*province);
    }
}

// A rebel-held province of a new game: the history's first controller entry that names the rebels
// takes the start date, and so does its group, so that the rebels' hold counts from the start.
void DateRebelControl(CProvince& province, const CZAMDate& start) {
    const int32_t controller = province.GetController().GetIndex();
    for (const auto& group : province.GetHistory().GetEntries()) {
        for (const auto& entry : group->GetEntries()) {
            const auto* change = dynamic_cast<const CProvinceTagChange*>(entry.get());
            if (!change || change->GetType() != KEYWORD_CONTROLLER || change->GetTag().GetIndex() != controller)
                continue;
            entry->SetDate(start);
            group->SetDate(start);
            return;
        }
    }
}

}  // namespace

void CCurrentGameState::RecalculateProvinceModifiers() {
    for (int32_t id = 1; id < GetProvinceCount(); ++id) {
        CProvince* province = GetProvince(id);
        if (province && province->GetId() == id) province->RecalculateModifier();
    }
}

void CCurrentGameState::SetUpRandomSeed(const CZAMIdler& idler) {
    CSession* session = idler.GetSession();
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

void CCurrentGameState::PrepareStartAtConstruction(CZAMIdler& idler) {
    const bool newGame = !m_loadedFromSave;
    const CZAMDate start = m_currentDate;
    LOG(LOG_SETUP) << "Starting " << (newGame ? "new" : "loaded") << " game on " << start.ToString() << std::endl;
    if (newGame) SetUpRandomSeed(idler);
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    for (int32_t index = 0; index < buildings.GetCount(); ++index) buildings.GetBuilding(index).UpdateWorth();
    if (newGame) {
        // The set-up has replayed the history to the start date; the game now takes it over, wars too.
        GetHistoryDatabase().TransferToGame(start);
        ChooseLuckyNations();
        const CReligionDatabase& religions = CReligionDatabase::GetInstance();
        for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
            CReligion& religion = religions.GetReligion(index);
            if (religion.GetDate().GetTime() <= start.GetTime()) religion.Enable();
        }
        // The wars under way count their quiet days from the start.
        for (CWar* war : m_activeWars) war->SetLastEventDate(start);
        // The college is seeded and its curia decided before anyone counts its cardinals.
        GetPapacy().DailyUpdate();
    }
    // The cached statistics and the provinces' modifiers are never saved: they are counted before any
    // country is set up, whose tolerance, stability, prestige, merchants and ratings read them.
    UpdateCountryStatistics();
    RecalculateProvinceModifiers();
    SetIdler(&idler);
    if (CMap* map = GetMap()) map->SetIdler(&idler);
    for (CCountry* country : m_countries)
        if (country) country->CheckCapital();
    // The owner areas wait: kept up in play from a build at the start, they part from the areas that a
    // loaded game would build afresh once provinces change hands, and the computer players read them.
    StartAI();
}

void CCurrentGameState::PrepareStartAtInit() {
    const bool newGame = !m_loadedFromSave;
    // The partners of a personal union are ruled by the leader's monarch, whom they refer to. A loaded
    // game's partners keep the rulers its save gave them (a succession during play may have given a
    // partner a ruler of its own, and taking the leader's would start its reign anew).
    for (CCountry* leader : m_countries) {
        if (!newGame || !leader || leader->GetNumUnions() < 1) continue;
        for (CCountry* partner : m_countries) {
            if (!partner || !leader->GetRelation(partner->GetTag()).LeadsUnionOver()) continue;
            CMonarch& monarch = leader->GetMonarch();
            CMonarch* former = &partner->GetMonarch();
            if (former == &monarch) continue;
            partner->SetMonarch(monarch);
            // A partner that leads a union of its own (a chain, or a circle, of unions) may have been
            // met first: its partners referred to the ruler it let go and follow it to the new one.
            for (CCountry* other : m_countries)
                if (other && other != partner && &other->GetMonarch() == former) other->SetMonarch(monarch);
        }
    }
    if (newGame) {
        const int32_t month = StartMonthIndex(m_currentDate);
        ForEachProvince(*this, [month](CProvince& province) {
            for (int32_t pass = 0; pass < 4; ++pass) province.SpreadDiscovery(true);
            const int32_t steps = StartWinterSteps(province.GetTemplate().GetWinter(), month);
            for (int32_t step = 0; step < steps; ++step) province.IncreaseWinter();
        });
        // The advisors too old or dead at the start leave the pools, and those of provinces with an
        // owner move out of the null group's pool, before the countries hire their first advisors.
        m_advisorManagement->PruneAtStart();
        m_advisorManagement->RedistributeUnassigned();
    }
    const CZAMDate start = m_currentDate;
    // One country after the other, in registry order: a country's set-up sees those before it already
    // set up and those after it not yet. A loaded game's statuses keep the last war dates of its save.
    for (CCountry* country : m_countries) {
        if (!country) continue;
        if (newGame) country->PruneLeaders(start);
        else if (!IsAIControlled(country->GetTag())) country->SetLuck(false);
        country->UpdateCores(true);
        country->CheckCapital();
        // A loaded game goes on with the triggered modifiers that its save names.
        if (newGame) country->UpdateTriggeredModifiers();
        country->RecalculateModifier();
        country->UpdateMaxManpower();
        country->UpdateBlockadeShare();
        country->UpdateWarStatus(false);
        CUnitList::Of(country->GetUnits()).MarkUnitsWithoutAccess();
        if (newGame && country->IsAtWar()) {
            for (const CCountryTag& enemy : country->GetEnemies()) {
                country->GetRelation(enemy).SetLastWarDate(start);
                if (CCountry* other = enemy.GetCountry()) other->GetRelation(country->GetTag()).SetLastWarDate(start);
            }
        }
        if (newGame && m_terraIncognita) {
            ForEachProvince(*this, [country, &start](CProvince& province) {
                const CCountry* owner = province.GetOwner().GetCountry();
                if (!province.IsDiscoveredBy(country->GetTag()) || !province.GetOwner().IsValid() || !owner) return;
                CProvince* capital = owner->GetCapitalProvince();
                if (capital && !capital->IsDiscoveredBy(country->GetTag()))
                    capital->Discover(country->GetTag(), start, false, false);
            });
        }
        // The null country holds no land and is never written: it is not set up.
        if (newGame && country->GetTag().GetIndex() != 0) country->InitForGameStart();
    }
    // A loaded game attached its provinces to the centres of trade as it read them, before any country
    // modifier was built: a centre's attraction counts its owner's trade efficiency, so they are
    // attached again on the modifiers of the save's day, which the straight game attached them on
    // while they have not changed since its last attachment.
    if (!newGame) m_tradeManagement->AttachAllProvinces();
    ForEachProvince(*this, [newGame, &start](CProvince& province) {
        if (province.IsCity() && province.GetNativeSize().GetRaw() > 0) province.SetNativeSize(CFixedPoint(), false);
        if (newGame && province.GetController().IsRebels()) DateRebelControl(province, start);
        province.RecalculateModifier();
    });
    ForEachProvince(*this, [](CProvince& province) { province.UpdateTerraIncognita(); });
    for (CCountry* country : m_countries) {
        if (!country) continue;
        country->UpdateProvinceStatistics();
        country->RecalculateModifier();
    }
}
