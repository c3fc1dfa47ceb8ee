// A country's day: advisors leaving under historical advisors, loans falling due on their exact day,
// leaders' deaths, the end of a regency, the election of an emperor, the computer player's stale
// diplomatic actions, its empty armies and the automatic merchants. Every machine runs it alike and
// draws only from the synchronised generator; the orders about a computer player's due loans are
// given by the authority machine only.
#include <algorithm>
#include <vector>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/gamestate.h"
#include "message/messagehandler.h"
#include "military/leader.h"
#include "military/unit.h"
#include "net/session.h"
#include "random/random.h"
#include "definitions/definitiondatabase.h"

namespace {

// The caller ids of the day's draws.
constexpr int RandomLeaderDeath = 12;
constexpr int RandomRegencyEnd = 13;
// Game-play settings: rulers, advisors and leaders; 1 follows the history.
[[maybe_unused]] constexpr int32_t SettingRulers = 0;
constexpr int32_t SettingAdvisors = 1;
constexpr int32_t SettingLeaders = 2;
constexpr int32_t Historical = 1;
// A leader's daily chance of death is (years of service - 20 + 1) in this many, from two years on.
constexpr int32_t LeaderDeathOdds = 9125;
// A regency may end once this many days have passed, by a chance of 1 in RegencyEndOdds a day.
constexpr int64_t RegencyDays = 1095;
constexpr int32_t RegencyEndOdds = 500;
// A computer player's pending action lapses once this many days lie behind it.
constexpr int64_t ActionLifeDays = CDiplomaticAction::LifeDays;

// Whole 365-day years from the date to the year reached.
int32_t YearsSince(const CZAMDate& from, int32_t year) { return year - from.GetYear(); }

// Whether this machine hosts the game (the host, or the single-player machine).
bool HostsGame(const CZAMIdler* idler) {
    const CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

}  // namespace

void CCountry::PrefetchDay() const {
    // Each of these lies apart from the others; fetched together they arrive together.
    __builtin_prefetch(&m_capitalId);
    __builtin_prefetch(&m_units);
    __builtin_prefetch(&m_leaders);
    __builtin_prefetch(&m_monarch);
    __builtin_prefetch(&m_rulerDate);
    __builtin_prefetch(&m_loans);
    __builtin_prefetch(&m_diplomaticActions);
}

void CCountry::PrefetchDayTargets() const {
    __builtin_prefetch(m_units.data());
    __builtin_prefetch(m_leaders.data());
    __builtin_prefetch(m_diplomaticActions.data());
    __builtin_prefetch(m_monarch.get());
}

void CCountry::DailyUpdate() {
    CCurrentGameState& game = GetCurrentGameState();
    const CZAMDate today = game.GetCurrentDate();
    const CGamePlaySettings& settings = game.GetGamePlaySettings();

    CheckCapital();

    // Unions and vassal ties that ran out end on their day.
    if (GetNumUnions() >= 1)
        for (size_t index = 0; index < m_relations.size(); ++index) m_relations[index].CheckDependencyExpiry();

    // Advisors that follow their dates leave on their day.
    if (settings.GetSetting(SettingAdvisors) == Historical) {
        std::vector<CAdvisor*> leaving;
        for (auto* node = m_advisors.GetHead(); node; node = node->next)
            if (!node->removed && node->value->IsDead(today)) leaving.push_back(node->value);
        for (CAdvisor* advisor : leaving) {
            RemoveAdvisor(*advisor);
            advisor->AnnounceDeath(m_tag);
        }
    }

    // Loans fall due only on their exact day. The computer decides for the countries it runs; the
    // local player answers in a dialog, and another machine's player on that machine.
    std::vector<CLoan*> due;
    for (const auto& loan : m_loans)
        if (loan->GetExpiryDate() == today) due.push_back(loan.get());
    for (CLoan* loan : due) {
        if (IsLocalPlayer() || !game.IsAIControlled(m_tag)) continue;
        if (loan->IsBankLoan()) {
            std::erase_if(m_loans, [loan](const std::unique_ptr<CLoan>& held) { return held.get() == loan; });
            RebuildForChangedSource();
            continue;
        }
        const CCountry* lender = game.GetCountry(loan->GetLender());
        const bool lenderHasCasusBelli = lender && lender->GetRelation(m_tag).HasCasusBelli();
        const CFixedPoint twice = loan->GetDoubleValue();
        bool pay = false;
        if (lenderHasCasusBelli && m_treasury >= twice) {
            pay = true;
        } else if (GetRelation(loan->GetLender()).GetValue() <= CFixedPoint()) {
            pay = m_treasury >= twice;
        } else {
            // A friend's debt is honoured: the money is found.
            AddToTreasury(CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(int64_t{loan->GetAmount()} * 1000 + 1000, INT32_MAX))));
            pay = true;
        }
        if (HostsGame(m_idler))
            PostEconomicOrder(*this, {pay ? EEconomicOrder::PayLoan : EEconomicOrder::CancelLoan, loan});
    }

    // Leaders die by chance after their years of service, or on their dates under historical leaders.
    // A leader that dies leaves the list from at or before its place, so the next one to test always
    // stands at the index reached.
    const CLeader* rulersLeader = GetMonarch().GetLeader();
    const int32_t year = game.GetCurrentYear();
    for (size_t i = 0; i < m_leaders.size();) {
        const CLeader* leader = m_leaders[i++];
        if (leader == rulersLeader) continue;
        bool dies = false;
        if (settings.GetSetting(SettingLeaders) != Historical) {
            const int32_t years = YearsSince(leader->GetActivationDate(), year);
            dies = years >= 2 && SyncedRandom(RandomLeaderDeath) % LeaderDeathOdds <= std::max(0, years - 20);
        } else {
            dies = today >= leader->GetDeathDate();
        }
        if (!dies) continue;
        if (IsLocalPlayer()) {
            PostMessage("LEADERDIED", {{"NAME", leader->GetLeaderName()},
                                       {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")}});
        }
        RemoveLeader(*leader);
        --i;
    }

    // The ruler: it may die; a regency may end after three years; an emperor's change calls for an
    // election.
    bool election = false;
    CEmpire& empire = game.GetEmpire();
    if (m_ownedProvinces.empty()) {
        election = empire.GetEmperor() == m_tag;
    } else {
        if (CheckRulerDeath()) {
            ChangeMonarch(std::unique_ptr<CMonarch>());
            election = true;
        }
        if (GetMonarch().IsRegent()) {
            election = true;
            CZAMDate end = m_rulerDate;
            end.AddDays(RegencyDays);
            if (end.GetYear() > 100 && end < today && SyncedRandom(RandomRegencyEnd) % RegencyEndOdds == 0)
                ChangeMonarch(std::unique_ptr<CMonarch>());
        }
    }
    if (GetGovernment().HasRepublicanName()) election = true;
    if ((election || game.GetRevolutionTarget() == m_tag) && empire.GetEmperor() == m_tag) empire.HoldElection();

    // A computer player's pending actions lapse.
    if (game.IsAIControlled(m_tag)) {
        std::erase_if(m_diplomaticActions, [&today](const std::unique_ptr<CDiplomaticAction>& action) {
            CZAMDate lapse = action->GetEndDate();
            lapse.AddDays(ActionLifeDays);
            return lapse < today;
        });
    }

    // Each unit's day, in list order. A step only queues deletions, and natives rise into their own
    // country's list: the walk sees the units it started with.
    ForEachUnitFetchedAhead(m_units, [](CUnit& unit) { unit.DailyUpdate(); });
    // A computer player's army without regiments goes.
    if (game.IsAIControlled(m_tag)) {
        for (const auto& unit : m_units)
            if (unit->IsArmy() && unit->GetSubUnits().empty()) game.QueueUnitDeletion(*unit);
    }

    if (IsLocalPlayer() && game.GetLocalPlayer().primaryLocal && m_autoSendMerchants) AutoSendMerchant();
}
