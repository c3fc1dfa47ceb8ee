// The rules by which a country changes by itself over time: triggered modifiers that start and stop,
// accepted cultures gained and lost with the cores that support them, cores gained and lost with time;
// the arrival of leaders, the first steps of an inheritance and the end of royal marriages.
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/triggeredmodifier.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "history/historyentry.h"
#include "log/logstream.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/leader.h"

namespace {

// Country defines: the share of core tax below which an accepted culture is lost, the share from
// which one is gained, the years after which an unheld core is lost, the years of ownership that
// give a core.
constexpr int32_t DEFINE_CULTURE_LOSS_SHARE = 2;
constexpr int32_t DEFINE_CULTURE_GAIN_SHARE = 3;
constexpr int32_t DEFINE_CORE_LOSS_YEARS = 7;
constexpr int32_t DEFINE_CORE_GAIN_YEARS = 8;
// Game-play setting 2 (leaders) at 1: leaders come from history.
constexpr int32_t SettingLeaders = 2;
constexpr int32_t HistoricalLeaders = 1;

// A list for one walk of a monthly step, in a buffer of the thread that keeps its room: every country
// copies or gathers such lists each month. Taken out of the buffer while in use, so that a list made
// within the walk starts a buffer of its own.
template <typename T>
class CStepList {
public:
    CStepList() : m_items(std::move(Spare())) { m_items.clear(); }
    // A copy of the list, for a walk that may change the list itself.
    explicit CStepList(const std::vector<T>& list) : CStepList() { m_items.assign(list.begin(), list.end()); }
    ~CStepList() { Spare() = std::move(m_items); }
    CStepList(const CStepList&) = delete;
    CStepList& operator=(const CStepList&) = delete;

    std::vector<T>& Items() { return m_items; }

private:
    static std::vector<T>& Spare() {
        static thread_local std::vector<T> spare;
        return spare;
    }
    std::vector<T> m_items;
};

// The date plus the define's whole years (365 days each, the define's fraction dropped); the date
// itself for a span of 0 or less and the last representable day beyond the calendar.
CZAMDate AddYears(CZAMDate date, int32_t defineIndex) {
    const int64_t years = CDefines::GetInstance().GetCountry(defineIndex).GetRaw() / 1000;
    if (years <= 0) return date;
    const int64_t room = CZAMDate::MaxYear - int64_t{date.GetYear()};
    if (years >= room) {
        date.SetYear(CZAMDate::MaxYear);
        return date;
    }
    date.AddDays(years * 365);
    return date;
}

// The latest event of a war that set the two countries on opposite sides; the default date when
// they never fought.
CZAMDate GetLastWarDate(const CCountryTag& first, const CCountryTag& second) {
    CZAMDate last;
    const auto opposed = [&](const CWar& war) {
        const auto on = [](const std::vector<CCountryTag>& side, const CCountryTag& tag) {
            return std::find(side.begin(), side.end(), tag) != side.end();
        };
        return (on(war.GetAttackers(), first) && on(war.GetDefenders(), second)) ||
               (on(war.GetAttackers(), second) && on(war.GetDefenders(), first));
    };
    const CCurrentGameState& state = GetCurrentGameState();
    for (const CList<CWar*>* wars : {&state.GetActiveWars(), &state.GetPreviousWars()}) {
        for (const CWar* war : *wars)
            if (war && opposed(*war) && war->GetLastEventDate() > last) last = war->GetLastEventDate();
    }
    return last;
}

// Whether the modifier is still an entry of the database (a new game may have read it anew); the
// pointer is compared, never followed.
bool IsListed(const CTriggeredModifier* modifier) {
    const CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    for (int32_t i = 0; i < database.GetCount(); ++i)
        if (&database.GetModifier(i) == modifier) return true;
    return false;
}

}  // namespace

void CCountry::UpdateTriggeredModifiers() {
    const CTriggeredModifierDatabase& database = CTriggeredModifierDatabase::GetInstance();
    // Modifiers of a database read since are forgotten without a word.
    if (m_extraModifiersListedAt != database.GetGeneration())
        std::erase_if(m_extraModifiers, [](const CTriggeredModifier* modifier) { return !IsListed(modifier); });
    const bool local = IsLocalPlayer();
    // The scope the local player's messages describe the triggers in, made for the first of them.
    std::optional<CEventScope> described;
    const auto scope = [&]() -> CEventScope& { return described ? *described : described.emplace(m_tag); };
    const CEventScope fresh(m_tag);
    // Every listed modifier's trigger is weighed once: the triggers read nothing this step changes (the
    // country's list of them included), so the ones found active are the ones that stay.
    // The list of those found active is the thread's, kept for its room: every country fills it each
    // month. Taken out while in use, so that a call within this one would start a list of its own.
    static thread_local std::vector<const CTriggeredModifier*> kept;
    std::vector<const CTriggeredModifier*> active = std::move(kept);
    active.clear();
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CTriggeredModifier& modifier = database.GetModifier(i);
        if (!modifier.IsActiveIn(fresh)) continue;
        active.push_back(&modifier);
        if (std::find(m_extraModifiers.begin(), m_extraModifiers.end(), &modifier) != m_extraModifiers.end()) continue;
        if (local) {
            PostMessage("TRIGMOD", {{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_GOV")},
                                    {"NAME", modifier.GetName()},
                                    {"EFFECT", modifier.GetValuesText()},
                                    {"EXPLANATION", modifier.GetTrigger().DescribeChildren(scope(), false, 0)}});
        }
        m_extraModifiers.push_back(&modifier);
    }
    std::erase_if(m_extraModifiers, [&](const CTriggeredModifier* modifier) {
        if (std::find(active.begin(), active.end(), modifier) != active.end()) return false;
        if (local) {
            PostMessage("TRIGMODLOST", {{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_GOV")},
                                        {"NAME", modifier->GetName()},
                                        {"EFFECT", modifier->GetValuesText()}});
        }
        return true;
    });
    kept = std::move(active);
    // Every one left is an entry of the database as it stands.
    m_extraModifiersListedAt = database.GetGeneration();
}

void CCountry::AddTriggeredModifiers() {
    const bool listed = m_extraModifiersListedAt == CTriggeredModifierDatabase::GetInstance().GetGeneration();
    for (const CTriggeredModifier* modifier : m_extraModifiers)
        if (listed || IsListed(modifier)) m_modifierRebuild.Add(*modifier);
}

CFixedPoint CCountry::GetCultureCoreShare(const CCulture& culture) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return CFixedPoint();
    const CCulture& primary = GetPrimaryCulture();
    const CReligionGroup& religionGroup = GetReligion().GetGroup();
    int64_t total = 0;
    int64_t part = 0;
    for (int32_t id : m_coreProvinces) {
        const CProvince* province = id > 0 && id < state->GetProvinceCount() ? state->GetProvince(id) : nullptr;
        if (!province) continue;
        const bool counts = &province->GetCulture() != &primary ||
                            (province->GetOwner() != m_tag && &province->GetReligion().GetGroup() == &religionGroup);
        if (!counts) continue;
        total += province->GetBaseTax().GetRaw();
        if (&province->GetCulture() == &culture) part += province->GetBaseTax().GetRaw();
    }
    if (total <= 0) return CFixedPoint();
    return CFixedPoint::FromRaw(static_cast<int32_t>(part * 1000 / total));
}

void CCountry::UpdateAcceptedCultures(bool check) {
    const CCurrentGameState& state = GetCurrentGameState();
    const CDefines& defines = CDefines::GetInstance();
    const bool local = IsLocalPlayer();
    // The date is written only in the check's log lines.
    const auto today = [&state] { return state.GetCurrentDate().ToString(); };

    // The accepted cultures are walked as a copy (a loss changes them), then the cultures of the cores.
    CStepList<const CCulture*> walked(m_acceptedCultures);
    for (const CCulture* culture : walked.Items()) {
        if (GetCultureCoreShare(*culture) >= defines.GetCountry(DEFINE_CULTURE_LOSS_SHARE)) continue;
        if (check) {
            LOG(LOG_ERROR) << today() << " : Accepted culture given, even if not enough cores to support it : "
                           << culture->GetTag() << " for " << GetName() << std::endl;
            continue;
        }
        RemoveAcceptedCulture(*culture);
        if (local) {
            PostMessage("ACCEPTEDCULTURELOST",
                        {{"CULTURE", culture->GetLocalizedName()}, {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_GOV")}});
        }
    }

    std::vector<const CCulture*>& cultures = walked.Items();
    cultures.clear();
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = id > 0 && id < state.GetProvinceCount() ? state.GetProvince(id) : nullptr;
        if (!province || !province->IsCore(m_tag)) continue;
        const CCulture* culture = &province->GetCulture();
        if (std::find(cultures.begin(), cultures.end(), culture) == cultures.end()) cultures.push_back(culture);
    }
    for (const CCulture* culture : cultures) {
        if (culture == &GetPrimaryCulture() || !culture->IsValid() || IsAcceptedCulture(*culture)) continue;
        if (GetCultureCoreShare(*culture) < defines.GetCountry(DEFINE_CULTURE_GAIN_SHARE)) continue;
        if (check) {
            LOG(LOG_ERROR) << today() << " : " << GetName() << "has not been given " << culture->GetTag()
                           << " as accepted culture, even though they should " << std::endl;
            continue;
        }
        AddAcceptedCulture(*culture);
        if (local) {
            PostMessage("ACCEPTEDCULTUREGAINED", {{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_GOV")},
                                                  {"CULTURES", culture->GetLocalizedName()},
                                                  {"CULTURE", culture->GetLocalizedName()}});
        }
    }
}

void CCountry::UpdateCores(bool check) {
    if (m_ownedProvinces.empty()) return;
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    const bool local = IsLocalPlayer();
    const auto provinceOf = [&state](int32_t id) {
        return id > 0 && id < state.GetProvinceCount() ? state.GetProvince(id) : nullptr;
    };

    // The lists walked are copies: a core gained or lost changes the country's list of cores.
    CStepList<int32_t> walked(m_ownedProvinces);
    for (int32_t id : walked.Items()) {
        CProvince* province = provinceOf(id);
        if (!province || province->IsCore(m_tag) || !province->IsCity()) continue;
        const CZAMDate ownedSince = province->GetLastOwnerChangeDate(m_tag);
        if (ownedSince.GetYear() < 2 || !(AddYears(ownedSince, DEFINE_CORE_GAIN_YEARS) < today)) continue;
        if (check) {
            LOG(LOG_ERROR) << m_tag.GetCode() << " has #" << id
                           << " specified as non-core but it has been owned for enough years already." << std::endl;
        } else if (local) {
            PostMessage("COREGAIN", {{"PROV", province->GetName()}, {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")}}, id,
                        m_tag);
        }
        province->AddCore(m_tag, true);
    }

    walked.Items().assign(m_coreProvinces.begin(), m_coreProvinces.end());
    for (int32_t id : walked.Items()) {
        CProvince* province = provinceOf(id);
        if (!province) continue;
        const CCountryTag owner = province->GetOwner();
        if (owner == m_tag || !owner.IsValid()) continue;
        if (GetRelation(owner).HasDependency() || IsAtWarWith(owner)) continue;
        if (&province->GetCulture().GetGroup() == &GetPrimaryCulture().GetGroup()) continue;
        const CZAMDate owned = AddYears(province->GetLastOwnerChangeDate(m_tag), DEFINE_CORE_LOSS_YEARS);
        const CZAMDate added = AddYears(province->GetLastCoreAddedDate(m_tag), DEFINE_CORE_LOSS_YEARS);
        const CZAMDate fought = AddYears(GetLastWarDate(m_tag, owner), DEFINE_CORE_LOSS_YEARS);
        if (!(today > owned && today > added && today > fought)) continue;
        if (check) {
            LOG(LOG_ERROR) << m_tag.GetCode() << " has #" << id
                           << " specified as core but has not been in a war nor owned it the last 25 years."
                           << std::endl;
        } else if (local) {
            PostMessage("CORELOSS", {{"PROV", province->GetName()}, {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")}}, id,
                        m_tag);
        }
        province->RemoveCore(m_tag, true);
    }
}

void CCountry::AddLeader(CLeader& leader, const CZAMDate& date, bool record) {
    leader.SetActivationDate(date);
    m_leaders.push_back(&leader);
    CCurrentGameState& state = GetCurrentGameState();
    if (record) {
        // The leader stays with its owner; the change refers to it.
        auto change = std::make_unique<CLeaderChange>(*this);
        change->ReferToLeader(leader);
        AddHistoryEntry(std::move(change), state.GetCurrentDate());
        return;
    }
    if (!state.IsGameStarted() || !IsLocalPlayer()) return;
    if (state.GetGamePlaySettings().GetSetting(SettingLeaders) != HistoricalLeaders) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType("LEADER_ARRIVED"),
                                 {{"LEADERNAME", leader.GetLeaderName()}}, m_tag));
}

void CCountry::InheritBy(const CCountryTag& heirTag) {
    CCountry* heir = heirTag.GetCountry();
    if (!heir || heir == this) {
        LOG(LOG_ERROR) << m_tag.GetCode() << " cannot be inherited by " << heirTag.GetCode() << std::endl;
        return;
    }
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    const CProvince* heirCapital = heir->GetCapitalProvince();
    const char* type = player.GetIndex() == 0                                       ? nullptr
                       : player == heirTag                                          ? "INHERITWE"
                       : heirCapital && heirCapital->IsDiscoveredBy(player)         ? "INHERITOTHER"
                                                                                    : nullptr;
    if (type) {
        CTextParameterList parameters = {
            {"MONARCHTITLE", heir->GetGovernment().GetRulerTitle(GetMonarch().IsFemale())},
            {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")},
            {"INHERITED", GetName()},
            {"COUNTRY", heir->GetName()},
        };
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), heirTag, 0, m_tag));
    }

    CEmpire& empire = state.GetEmpire();
    if (empire.IsElector(m_tag.GetIndex())) {
        empire.RemoveElector(m_tag, true);
        if (!empire.IsElector(heirTag.GetIndex())) empire.AddElector(heirTag, true);
    }

    const CZAMDate today = state.GetCurrentDate();
    for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
        CProvince* province = state.GetProvince(id);
        if (province && province->IsDiscoveredBy(m_tag) && !province->IsDiscoveredBy(heirTag))
            province->Discover(heirTag, today, true, false);
    }
    const std::vector<int32_t> owned = m_ownedProvinces;
    for (int32_t id : owned) {
        CProvince* province = id > 0 && id < state.GetProvinceCount() ? state.GetProvince(id) : nullptr;
        if (province && !province->IsCore(heirTag)) province->AddCore(heirTag, true);
    }
    heir->Annex(m_tag);
}

void CCountry::EndRoyalMarriages() {
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    for (CCountry* other : state.GetCountries()) {
        if (!other || other == this) continue;
        const CRoyalMarriage* marriage = other->GetRelation(m_tag).GetRoyalMarriage();
        if (!marriage || marriage->GetFirst() != m_tag) continue;
        state.GetDiplomacy().RemoveRelation(*marriage);
        if (player.GetIndex() == 0 || other->GetTag() != player) continue;
        CTextParameterList parameters = other->GetMessageValues();
        parameters.push_back({"COUNTRY", GetName()});
        parameters.push_back({"KING", GetMonarch().GetMonarchName()});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage(CMessage(messages.GetMessageType("RMEND"), std::move(parameters), m_tag, m_capitalId, player));
    }
}
