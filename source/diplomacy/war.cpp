// Wars: their sides and the links into the countries' statuses, the name, the history, the battles,
// the war score and the saved form.
#include "diplomacy/war.h"

#include <algorithm>
#include <utility>

#include "ai/aisubscriber.h"
#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/settings.h"
#include "diplomacy/battleresult.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/port.h"
#include "message/messagehandler.h"
#include "military/unit.h"
#include "military/unitlist.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"
#include "text/textdatabase.h"

namespace {

// Keeps a war's two side lists and mirrors them into the countries' mutual statuses. Joining and
// leaving go through Add and Remove, which change the list first, then the ally flags, then the
// optional history entry, and last the war links between the country and each enemy. Battles are
// owned by the history; the battle list holds plain pointers into it and is rebuilt from it after
// loading or trimming. The score and its text are computed on demand from the battles, province
// control and blockades, with the first member of a side standing for the whole side.
bool Contains(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::any_of(tags.begin(), tags.end(), [&tag](const CCountryTag& t) { return t.GetIndex() == tag.GetIndex(); });
}

// A country on neither side makes both answers false, so a false result for sameSide does not mean
// that the two are enemies.
bool OnSides(const CWar& war, const CCountryTag& a, const CCountryTag& b, bool sameSide) {
    const bool aAttacks = Contains(war.GetAttackers(), a);
    const bool aDefends = Contains(war.GetDefenders(), a);
    const bool bAttacks = Contains(war.GetAttackers(), b);
    const bool bDefends = Contains(war.GetDefenders(), b);
    return sameSide ? (aAttacks && bAttacks) || (aDefends && bDefends) : (aAttacks && bDefends) || (aDefends && bAttacks);
}

// Another active war that still sets the two against each other (sameSide false) or on one side.
CWar* OtherWar(const CWar& leaving, const CCountryTag& a, const CCountryTag& b, bool sameSide) {
    // The search covers the active wars only, so a previous war never keeps a link alive. Without
    // a game state there is nothing to search and the answer is null.
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return nullptr;
    for (CWar* war : state->GetActiveWars()) {
        if (war != &leaving && OnSides(*war, a, b, sameSide)) return war;
    }
    return nullptr;
}

// The country's name; the tag's own for a tag without a country (the empty tag).
std::string NameOf(const CCountryTag& tag) {
    const CCountry* country = tag.GetCountry();
    return country ? country->GetName() : tag.GetName();
}

// The names of the side, joined by ", ".
std::string SideNames(const std::vector<CCountryTag>& side) {
    std::string names;
    for (const CCountryTag& tag : side) names += (names.empty() ? "" : ", ") + NameOf(tag);
    return names;
}


// A fixed-point value with one decimal, "+" before a positive one.
std::string SignedTenths(int32_t raw) {
    return (raw > 0 ? "+" : "") + FixedToString(raw, 1);
}

// One side of the war-score sums: the country T with its side list L, and whether T leads L.
struct SSide {
    const CCountryTag& tag;
    const std::vector<CCountryTag>& members;
    bool leads;

    // The country counts for the side: T itself, or any member when T leads.
    bool Counts(const CCountryTag& other) const {
        return other.GetIndex() == tag.GetIndex() || (leads && Contains(members, other));
    }
};

// Ids from 1 to count - 1 are looked up; 0, negative and larger ids give null, as does a missing
// map. Callers must therefore test the result.
CProvince* ProvinceOf(int32_t id) {
    CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? map->GetProvince(id) : nullptr;
}

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() > 0 ? CCountryDatabase::GetInstance().GetCountry(tag.GetIndex()) : nullptr;
}

// Whether T with its side L has taken every city that U owns and U controls no city at all.
bool IsFullyOccupied(const SSide& side, const CCountryTag& u) {
    const CCountry* target = CountryOf(u);
    if (!target) return true;
    for (const int32_t id : target->GetOwnedProvinces()) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->IsCity() && !side.Counts(province->GetController())) return false;
    }
    for (const int32_t id : target->GetControlledProvinces()) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->IsCity()) return false;
    }
    return true;
}

// A province's share of the total S: 1.000 when S is below 1, else a percentage in steps of 0.100.
int32_t ProvinceShare(const CProvince& province, int32_t total) {
    if (total < 1) return 1000;
    // The division comes before the factor 100, which is what cuts the result to tenths: value 7
    // of 90 gives 7000 / 90 = 77, then 7700, shown as 7.7. The 64-bit product keeps 1000 x value
    // from overflowing.
    return static_cast<int32_t>(100 * (int64_t{1000} * province.GetProvinceValue() / total));
}

// A blockaded city with a ship of the side in its port's sea zone.
bool BlockadeCounts(const CProvince& province, const SSide& side) {
    if (!province.IsBlockaded() || !province.IsCity()) return false;
    const CPort* port = province.GetPort();
    const CProvince* sea = port ? ProvinceOf(port->GetSeaZone()) : nullptr;
    if (!sea) return false;
    for (const CUnit* unit : sea->GetUnits())
        if (unit && side.Counts(unit->GetOwner())) return true;
    return false;
}

// The occupation sum (fixed point) of the provinces that `controller` holds, for the side; the text
// lines with the sign when `text` is given.
int64_t OccupationSum(const CCountryTag& controller, const SSide& side, int32_t total, int32_t sign, std::string* text) {
    const CCountry* country = CountryOf(controller);
    if (!country) return 0;
    int64_t sum = 0;
    for (const int32_t id : country->GetControlledProvinces()) {
        const CProvince* province = ProvinceOf(id);
        if (!province) continue;
        // The two tests are independent: a province taken from the side and blockaded by it adds
        // its share and loses 1.000 as well.
        if (side.Counts(province->GetOwner())) {
            const int32_t share = ProvinceShare(*province, total);
            sum += share;
            if (text) *text += SignedTenths(sign * share) + "%: " + province->GetName() + "\n";
        }
        if (BlockadeCounts(*province, side)) {
            sum -= 1000;
            if (text)
                *text += SignedTenths(-sign * 1000) + "%: " + LocalizeKey(OSTREL_TEXT_SOURCE, "BLOCKADED_PEACE") + " " +
                         province->GetName() + "\n";
        }
    }
    return sum;
}

// The total that province shares are measured against: the whole side's value for a leader, the
// country's own otherwise. It must cover the same countries as SSide::Counts, or the shares would
// not relate to the provinces being summed.
int32_t SideValue(const SSide& side) {
    if (!side.leads) {
        const CCountry* country = CountryOf(side.tag);
        return country ? country->GetTotalProvinceValue() : 0;
    }
    int64_t sum = 0;
    for (const CCountryTag& member : side.members)
        if (const CCountry* country = CountryOf(member)) sum += country->GetTotalProvinceValue();
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// A battle's weight: min(4 x (both loss ratios), 1.000), for the attackers' victory or against.
int32_t BattleWeight(const CBattleResult& battle) {
    const int64_t weight =
        std::min<int64_t>(4 * (int64_t{battle.GetAttacker().GetLossRatio()} + battle.GetDefender().GetLossRatio()), 1000);
    return static_cast<int32_t>(battle.GetResult() ? weight : -weight);
}

// The computer players and the local player's popups are told only where a war is a thing of play.
void PostTakeOver(CWar& war, const char* type, const CCountryTag& first, const CCountryTag& second,
                  const std::vector<CCountryTag>& enemies, const CCountryTag& newcomer) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CTextParameterList parameters{{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")},
                                  {"TARGETLIST", SideNames(enemies)},
                                  {"ACTOR", NameOf(newcomer)}};
    CMessage message(messages.GetMessageType(type), std::move(parameters), first, 0, second);
    // The message keeps the war it was posted with.
    const std::shared_ptr<CWar> owner = war.shared_from_this();
    message.SetObject(owner.get(), [owner](const CMessage&) { return true; });
    messages.AddMessage(std::move(message));
}

}  // namespace

// The history gets a pointer back to this war, which stays valid because the war owns the history
// and cannot be copied.
CWar::CWar() : m_history(std::make_unique<CWarHistory>(this)) {}

CWar::~CWar() {
    // The members still exist while this body runs, so the history's entries can be walked here.
    // Both lookups are the Peek forms, whose null result is skipped when the game state or the
    // history database is not there.
    if (CCurrentGameState* state = PeekCurrentGameState()) state->ForgetWar(*this);
    // The history database's war-history head may still list this war's entries: they must not act
    // on a war that is gone.
    if (CHistoryDatabase* history = PeekHistoryDatabase()) {
        CHistoryEntry& head = history->GetWarHistoryHead();
        for (const auto& child : m_history->GetEntries()) head.RemoveEntry(*child);
    }
}

bool CWar::IsParticipant(const CCountryTag& tag) const {
    return Contains(m_attackers, tag) || Contains(m_defenders, tag);
}

bool CWar::IsAttacker(const CCountryTag& tag) const {
    return Contains(m_attackers, tag);
}

// One against one is never a multi-party war, even with a claimant. Add relies on this to refuse a
// change of leader once a succession war has more parties.
bool CWar::IsMultiPartySuccessionWar() const {
    if (m_attackers.size() == 1 && m_defenders.size() == 1) return false;
    return m_successionClaimant.IsValid();
}

void CWar::AddAttacker(const CCountryTag& tag, bool record, bool takeLead) {
    Add(tag, true, record, takeLead);
}

void CWar::AddDefender(const CCountryTag& tag, bool record, bool takeLead) {
    Add(tag, false, record, takeLead);
}

void CWar::RemoveAttacker(const CCountryTag& tag, bool record) {
    Remove(tag, true, record);
}

void CWar::RemoveDefender(const CCountryTag& tag, bool record) {
    Remove(tag, false, record);
}

// The first member of the list is the leader, so the place of insertion decides the lead. A
// newcomer B with takeLead turns [A] into [B, A] when A is run by the computer or is a subject,
// but gives [A, B] when A is human and independent. Without takeLead the newcomer goes last.
void CWar::Add(const CCountryTag& tag, bool attacker, bool record, bool takeLead) {
    std::vector<CCountryTag>& side = attacker ? m_attackers : m_defenders;
    const std::vector<CCountryTag>& enemies = attacker ? m_defenders : m_attackers;
    const char* operation = attacker ? "AddAttacker" : "AddDefender";
    CCountry* country = CountryOf(tag);
    if (!country || !tag.IsValid()) {
        LOG(LOG_ERROR) << "Illegal " << operation << ":  " << tag.GetCode() << " is no country in " << m_name << std::endl;
        return;
    }
    // A country stands on one side only.
    if (IsParticipant(tag)) return;
    // Decided before the newcomer is in the list, so the party count is that of the war as it
    // stood.
    const bool mayLead = takeLead && !IsMultiPartySuccessionWar();
    const CCurrentGameState* state = PeekCurrentGameState();
    const auto humanIndependent = [state](const CCountryTag& leader) {
        const CCountry* led = CountryOf(leader);
        return state && !state->IsAIControlled(leader) && led && !led->IsSubject();
    };
    if ((!side.empty() && humanIndependent(side.front())) || !mayLead) {
        side.push_back(tag);
    } else {
        const CCountryTag player = state ? state->GetPlayerTag() : CCountryTag();
        // The popups are posted before the insertion, while side.front() is still the old leader.
        // Before the game has started nothing is posted, so setting up wars stays silent.
        if (state && state->IsGameStarted() && player.IsValid()) {
            if (!side.empty() && side.front().GetIndex() == player.GetIndex())
                PostTakeOver(*this, "ALLYTAKEOVER", tag, player, enemies, tag);
            else if (tag.GetIndex() == player.GetIndex())
                PostTakeOver(*this, "ALLYTAKEOVERWE", player, player, enemies, tag);
        }
        side.insert(side.begin(), tag);
    }
    // The newcomer is already in the list here. Both directions are set because each country keeps
    // its own record of the other.
    for (const CCountryTag& allyTag : side) {
        CCountry* ally = CountryOf(allyTag);
        if (!ally) continue;
        ally->GetRelation(tag).SetWarAlly(true);
        country->GetRelation(allyTag).SetWarAlly(true);
    }
    if (record) {
        const CZAMDate today = state ? state->GetCurrentDate() : CZAMDate();
        RecordHistoryChange(std::make_shared<CWarSideChange>(this, attacker ? KEYWORD_ADD_ATTACKER : KEYWORD_ADD_DEFENDER, tag),
                            today);
    }
    // Taken after the tag checks, so a rejected tag returns early even for a war without a shared
    // owner; past this point the war must have one.
    const std::shared_ptr<CWar> self = shared_from_this();
    // The loop runs over a copy, so the calls inside cannot invalidate it by changing the side
    // lists.
    for (const CCountryTag& enemyTag : std::vector<CCountryTag>(enemies)) {
        CCountry* enemy = CountryOf(enemyTag);
        if (!enemy) continue;
        CDiplomacyStatus& ours = country->GetRelation(enemyTag);
        CDiplomacyStatus& theirs = enemy->GetRelation(tag);
        // An existing war between the two is logged but does not stop the join: both statuses then
        // point to this war. When a country leaves, Remove looks for another war to put back.
        const CWar* other = ours.GetWar() ? ours.GetWar() : theirs.GetWar();
        if (other)
            LOG(LOG_ERROR) << "Illegal " << operation << ":  " << tag.GetCode() << " is already at war with "
                           << enemyTag.GetCode() << " in " << other->GetName() << " when attempted to be added to "
                           << m_name << std::endl;
        // Both directions are set before either war flag is refreshed and before the broadcast, so
        // listeners find the pair already linked.
        ours.SetWar(self);
        theirs.SetWar(self);
        country->UpdateWarStatus();
        enemy->UpdateWarStatus();
        CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_ADDED, tag, enemyTag);
    }
    // With no enemies yet the loop does nothing, and this call still brings the newcomer's flag up
    // to date.
    country->UpdateWarStatus();
}

// Mirrors Add, but consults the other active wars before clearing a link. The order of those left
// behind stays, so when a leader goes the next member leads: [A, B, C] without A is led by B.
void CWar::Remove(const CCountryTag& tag, bool attacker, bool record) {
    std::vector<CCountryTag>& side = attacker ? m_attackers : m_defenders;
    const std::vector<CCountryTag>& enemies = attacker ? m_defenders : m_attackers;
    const char* operation = attacker ? "RemoveAttacker" : "RemoveDefender";
    // Only a member leaves: the callers that end a country's every war try both sides.
    if (!Contains(side, tag)) return;
    std::erase_if(side, [&tag](const CCountryTag& t) { return t.GetIndex() == tag.GetIndex(); });
    CCountry* country = CountryOf(tag);
    if (country) {
        for (const CCountryTag& allyTag : side) {
            CCountry* ally = CountryOf(allyTag);
            if (!ally) continue;
            // Allies in another war stay allies.
            const bool allied = OtherWar(*this, tag, allyTag, true) != nullptr;
            country->GetRelation(allyTag).SetWarAlly(allied);
            ally->GetRelation(tag).SetWarAlly(allied);
        }
    }
    if (record) {
        // Only a recorded departure clears the claimant; an unrecorded one changes the sides and
        // leaves the claimant as it is.
        if (m_successionClaimant.GetIndex() == tag.GetIndex()) m_successionClaimant = CCountryTag();
        const CCurrentGameState* state = PeekCurrentGameState();
        const CZAMDate today = state ? state->GetCurrentDate() : CZAMDate();
        RecordHistoryChange(std::make_shared<CWarSideChange>(this, attacker ? KEYWORD_REM_ATTACKER : KEYWORD_REM_DEFENDER, tag),
                            today);
    }
    // A tag without a country has still left the list, and its departure is filed if asked for,
    // but there are no statuses to undo.
    if (!country) return;
    for (const CCountryTag& enemyTag : std::vector<CCountryTag>(enemies)) {
        CCountry* enemy = CountryOf(enemyTag);
        if (!enemy) continue;
        CDiplomacyStatus& ours = country->GetRelation(enemyTag);
        CDiplomacyStatus& theirs = enemy->GetRelation(tag);
        // A mismatch is only logged. The loop below then leaves alone whichever status points to a
        // different war or to none.
        if (ours.GetWar() != this || theirs.GetWar() != this)
            LOG(LOG_ERROR) << "Illegal " << operation << ":  " << tag.GetCode() << " is not at war with "
                           << enemyTag.GetCode() << " in " << m_name << std::endl;
        for (CDiplomacyStatus* status : {&ours, &theirs}) {
            if (status->GetWar() != this) continue;
            // Two countries can face each other in more than one war: the status keeps another.
            CWar* other = OtherWar(*this, tag, enemyTag, false);
            // With no other war between the two, null clears the link and the pair is at peace.
            // Otherwise the status moves to that war, so the flags refreshed below still show a
            // war.
            status->SetWar(other ? other->shared_from_this() : nullptr);
        }
        country->UpdateWarStatus();
        enemy->UpdateWarStatus();
        CAISubscriber::Broadcast(AI_EVENT_WAR_PARTICIPANT_REMOVED, tag, enemyTag);
    }
    country->UpdateWarStatus();
}

// Succession outranks revolution, and justified matters only when neither is set. FIRST and SECOND
// are the current leaders, so the sides should be filled before the name is made.
void CWar::GenerateName(bool succession, bool revolution, bool justified) {
    const char* key = "NORMAL_WAR_NAME";
    if (succession) key = "SUCCESSION_WAR_NAME";
    else if (revolution) key = "REVOLUTION_WAR_NAME";
    else if (!justified) key = "AGRESSION_WAR_NAME";
    const CCountryTag first = m_attackers.empty() ? CCountryTag() : m_attackers.front();
    const CCountryTag second = m_defenders.empty() ? CCountryTag() : m_defenders.front();
    const CCountryTag target = succession && m_attackers.size() > 1 ? m_attackers[1] : CCountryTag();
    const CCurrentGameState* state = PeekCurrentGameState();
    // A text without "ORDER" (a mod's, or a missing key) gives the same name for every order: the
    // name is then taken as it is, taken or not, rather than searched for without end.
    std::string previous;
    // The first try leaves ORDER empty; if that name is used, n = 2 is tried, then n = 3, until
    // one is free. Without a game state the first name is taken.
    for (int32_t n = 1;; ++n) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        text.AddStringParameter("FIRST", NameOf(first));
        text.AddStringParameter("SECOND", NameOf(second));
        text.AddStringParameter("TARGET", NameOf(target));
        text.AddStringParameter("ORDER", n == 1 ? std::string()
                                                : std::to_string(n) + LocalizeKey(OSTREL_TEXT_SOURCE, OrdinalKey(n)) + " ");
        std::string name = text.Format(CSettings::GetInstance().GetTextParameters());
        // The comparison with the previous name starts at n = 2, since the first pass has no
        // earlier name to compare with.
        if (!state || !state->IsWarNameUsed(name) || (n > 1 && name == previous)) {
            m_name = std::move(name);
            return;
        }
        previous = std::move(name);
    }
}

CZAMDate CWar::GetStartDate() const {
    // Relies on the entries standing in date order for the first match to be the earliest. Entries
    // of year 1 or before are passed over as carrying no real date.
    for (const auto& child : m_history->GetEntries())
        if (child->GetDate().GetYear() > 1) return child->GetDate();
    return CZAMDate();
}

CZAMDate CWar::GetLastHistoryDate() const {
    const auto& entries = m_history->GetEntries();
    for (auto child = entries.rbegin(); child != entries.rend(); ++child)
        if ((*child)->GetDate().GetYear() > 1) return (*child)->GetDate();
    return CZAMDate();
}

// Builds three levels: the war's history holds a dated entry, and that entry holds the change.
// CollectBattles depends on this, as it looks for battles among an entry's children.
void CWar::RecordHistoryChange(std::shared_ptr<CHistoryEntry> change, const CZAMDate& date) {
    auto entry = std::make_shared<CWarHistoryEntry>(this);
    entry->SetDate(date);
    m_history->SetDate(date);
    entry->AddEntry(std::move(change));
    m_history->AddEntry(entry);
    // Set once more after filing, so the entry ends up with this date whatever the AddEntry calls
    // did to it.
    entry->SetDate(date);
}

void CWar::AddBattleResult(std::shared_ptr<CBattleResult> result, bool record) {
    if (!record || !result) return;
    // The plain pointer is taken before the result is moved into the change, which then shares in
    // its ownership. The list itself keeps nothing alive.
    m_battles.push_back(result.get());
    const CCurrentGameState* state = PeekCurrentGameState();
    RecordHistoryChange(std::make_shared<CBattleResultChange>(this, std::move(result)),
                        state ? state->GetCurrentDate() : CZAMDate());
}

// Compares addresses, not contents, so an equal copy of a battle removes nothing, and neither does
// null.
void CWar::RemoveBattleResult(const CBattleResult* result) {
    std::erase(m_battles, result);
}

// Looks at the direct children of one dated entry and appends without checking for duplicates, so
// callers that rebuild the list clear it first.
void CWar::CollectBattles(const CHistoryEntry& entry) {
    for (const auto& child : entry.GetEntries()) {
        if (child->GetType() != KEYWORD_BATTLE) continue;
        if (CBattleResult* battle = static_cast<const CWarHistoryEntry&>(*child).GetBattleResult())
            m_battles.push_back(battle);
    }
}

void CWar::TrimHistoryToDate() {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CZAMDate today = state ? state->GetCurrentDate() : CZAMDate();
    CHistoryDatabase* history = PeekHistoryDatabase();
    // Emptied before any entry goes, because the pointers may refer to battles that the removed
    // entries own.
    m_battles.clear();
    // A copy of the list: it lets entries be removed during the loop and keeps each one alive
    // through both removals. An entry dated today is kept.
    const std::vector<std::shared_ptr<CHistoryEntry>> entries = m_history->GetEntries();
    for (const auto& entry : entries) {
        if (entry->GetDate() > today) {
            // Gone from the war-history head too, so that no later replay finds it.
            if (history) history->GetWarHistoryHead().RemoveEntry(*entry);
            m_history->RemoveEntry(*entry);
            continue;
        }
        CollectBattles(*entry);
    }
}

void CWar::PostRead() {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Does nothing outside a loaded game; for wars from the history files TrimHistoryToDate
    // collects the battles.
    if (!state || !state->IsLoadedGame()) return;
    m_battles.clear();
    for (const auto& entry : m_history->GetEntries()) CollectBattles(*entry);
}

// Changes the war's own lists in place, so order and leadership stay. The countries' statuses and
// war-ally flags are not touched here.
void CWar::ReplaceTag(const CCountryTag& oldTag, const CCountryTag& newTag) {
    if (m_successionClaimant.GetIndex() == oldTag.GetIndex()) m_successionClaimant = newTag;
    for (std::vector<CCountryTag>* side : {&m_attackers, &m_defenders})
        for (CCountryTag& member : *side)
            if (member.GetIndex() == oldTag.GetIndex()) member = newTag;
}

int32_t CWar::GetBattleScore() const {
    int64_t sum = 0;
    for (const CBattleResult* battle : m_battles) sum += BattleWeight(*battle);
    // The weights are summed first and cut once: 0.600 and 1.000 make 1600 and so 1 point, and
    // -1600 gives -1.
    return static_cast<int32_t>(sum / 1000);
}

namespace {

// The orientation of a war score: X plays the attackers' part, Y the defenders'.
struct SOrientation {
    CCountryTag x;
    CCountryTag y;
    int32_t sign;
};

// Anyone who is not an attacker is taken for a defender, so a and b should stand on opposite
// sides. Swapping them flips the sign, which makes the score of b against a the negative of that
// of a against b.
SOrientation Orient(const CWar& war, const CCountryTag& a, const CCountryTag& b) {
    if (war.IsAttacker(a)) return {a, b, 1};
    return {b, a, -1};
}

bool Leads(const std::vector<CCountryTag>& side, const CCountryTag& tag) {
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

}  // namespace

int32_t CWar::GetWarScore(const CCountryTag& a, const CCountryTag& b) const {
    const SOrientation o = Orient(*this, a, b);
    const SSide x{o.x, m_attackers, Leads(m_attackers, o.x)};
    const SSide y{o.y, m_defenders, Leads(m_defenders, o.y)};
    // Checked first and returned at once, so 100 needs full occupation. If each had fully occupied
    // the other, the attackers' part would be the loser.
    if (IsFullyOccupied(y, o.x)) return -100 * o.sign;
    if (IsFullyOccupied(x, o.y)) return 100 * o.sign;
    int64_t score = 0;
    // Battles count only between the two leaders, at most 25 points either way. A separate peace
    // with a lesser member rests on provinces and blockades alone.
    if (x.leads && y.leads) score = o.sign * std::clamp(GetBattleScore(), -25, 25);
    const int32_t totalX = SideValue(x);
    const int32_t totalY = SideValue(y);
    const std::vector<CCountryTag> defenders = y.leads ? m_defenders : std::vector<CCountryTag>{o.y};
    const std::vector<CCountryTag> attackers = x.leads ? m_attackers : std::vector<CCountryTag>{o.x};
    // Each controller's sum is cut to whole points on its own: two defenders holding 1.900 each
    // take off 1 + 1 = 2, not 3. For an attacker a with 30 battle points, 7 lost and 40 gained,
    // the score is 25 - 7 + 40 = 58; asked from the defender's side it is -58.
    for (const CCountryTag& d : defenders) score -= o.sign * (OccupationSum(d, x, totalX, 0, nullptr) / 1000);
    for (const CCountryTag& at : attackers) score += o.sign * (OccupationSum(at, y, totalY, 0, nullptr) / 1000);
    return static_cast<int32_t>(std::clamp<int64_t>(score, -99, 99));
}

// Follows the steps of GetWarScore, so a change to one belongs in the other. Its lines show tenths
// before the cutting and limiting, so they need not add up to the score. Full occupation gives an
// empty text.
std::string CWar::GetWarScoreDescription(const CCountryTag& a, const CCountryTag& b) const {
    const SOrientation o = Orient(*this, a, b);
    const SSide x{o.x, m_attackers, Leads(m_attackers, o.x)};
    const SSide y{o.y, m_defenders, Leads(m_defenders, o.y)};
    if (IsFullyOccupied(y, o.x) || IsFullyOccupied(x, o.y)) return std::string();
    std::string text;
    if (x.leads && y.leads) {
        // Up to 15 battles get a line each, with weights that are not limited to 25 in total; from
        // the 16th on, one line shows the limited sum.
        if (m_battles.size() > WAR_SCORE_BATTLE_LINES) {
            const int32_t v = o.sign * std::clamp(GetBattleScore(), -25, 25);
            text += LocalizeKey(OSTREL_TEXT_SOURCE, "BATTLES_SCORE") + (v > 0 ? "+" : "") + std::to_string(v) + "\n";
        } else {
            for (const CBattleResult* battle : m_battles)
                text += SignedTenths(o.sign * BattleWeight(*battle)) + "%: " + LocalizeKey(OSTREL_TEXT_SOURCE, "BATTLE_OF") +
                        " " + battle->GetName() + "\n";
        }
    }
    const int32_t totalX = SideValue(x);
    const int32_t totalY = SideValue(y);
    const std::vector<CCountryTag> defenders = y.leads ? m_defenders : std::vector<CCountryTag>{o.y};
    const std::vector<CCountryTag> attackers = x.leads ? m_attackers : std::vector<CCountryTag>{o.x};
    // Called for the text alone. Provinces held by the defenders' part count against the
    // attackers' part, hence the opposite sign from the next loop.
    for (const CCountryTag& d : defenders) OccupationSum(d, x, totalX, -o.sign, &text);
    for (const CCountryTag& at : attackers) OccupationSum(at, y, totalY, o.sign, &text);
    return text;
}

void CWar::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteObject(KEYWORD_HISTORY, *m_history);
    // List order is part of the saved state: the leader is written first, and reading appends in
    // the same order.
    for (const CCountryTag& tag : m_attackers) writer.WriteString(KEYWORD_ATTACKER, tag.GetCode());
    for (const CCountryTag& tag : m_defenders) writer.WriteString(KEYWORD_DEFENDER, tag.GetCode());
    if (m_successionClaimant.IsValid()) writer.WriteString(KEYWORD_SUCCESSION, m_successionClaimant.GetCode());
    if (m_revolutionary) writer.WriteBool(KEYWORD_REVOLUTIONARY_WAR, true);
    writer.WriteString(KEYWORD_ACTION, m_lastActionDate.ToString());
}

void CWar::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    case KEYWORD_HISTORY: reader.ReadBlock(*m_history); break;
    case KEYWORD_ATTACKER:
    case KEYWORD_DEFENDER: {
        std::string text;
        if (!reader.ReadString(text)) break;
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(text);
        const char* side = kind == KEYWORD_ATTACKER ? "attacker" : "defender";
        if (!tag.IsValid()) {
            LOG(LOG_ERROR) << "Unknown country tag for " << side << " " << text << " in war - " << m_name << std::endl;
            break;
        }
        // Neither recorded nor leading: the history is read from its own block, and the saved
        // order already decides who leads. Add also links the statuses to enemies read so far, so
        // the war must be held by a shared pointer while it is read.
        if (kind == KEYWORD_ATTACKER) AddAttacker(tag, false, false);
        else AddDefender(tag, false, false);
        break;
    }
    case KEYWORD_ACTION: {
        std::string text;
        CZAMDate date;
        // A missing or unreadable date is logged and the previous value stays.
        if (reader.ReadString(text) && date.FromString(text)) m_lastActionDate = date;
        else LOG(LOG_ERROR) << "War " << m_name << ": no date in \"" << text << "\"" << std::endl;
        break;
    }
    case KEYWORD_SUCCESSION: {
        std::string text;
        if (reader.ReadString(text)) m_successionClaimant = CCountryDatabase::GetInstance().FindTag(text);
        break;
    }
    case KEYWORD_REVOLUTIONARY_WAR: {
        const CToken& value = reader.GetValue();
        // A block in place of a plain value reads as false, as does any text other than "yes".
        // SkipValue then moves past either form.
        m_revolutionary = !value.IsKind(TOKEN_OPEN_BRACE) && std::string(value.GetText()) == "yes";
        reader.SkipValue();
        break;
    }
    default:
        LOG(LOG_ERROR) << "Unknown statement " << reader.GetKey().GetText() << " in war -" << m_name << std::endl;
        // Passing over the unknown value lets reading go on with the next statement.
        reader.SkipValue();
        break;
    }
}
