// Rulers and the fate of countries: a new ruler on the throne (with the personal unions it carries
// or breaks), the daily check of the ruler's death and what follows it (an heir, a regency, an
// inheritance, a union by marriage or a succession war), the absorption of a country by another and
// the break-up after a successful revolt. Every draw is synchronised, in the order written here.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countryorders.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/papacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "gamestate/successionwarcommand.h"
#include "history/countrychanges.h"
#include "log/logstream.h"
#include "map/centeroftrade.h"
#include "map/construction.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "map/trademanagement.h"
#include "message/messagehandler.h"
#include "military/leader.h"
#include "military/unit.h"
#include "random/random.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

namespace {

// The caller ids of the rulers' draws: the death roll and its successors, and the inheritance of a
// union partner.
constexpr int RandomRuler = 13;
constexpr int RandomUnionInheritance = 16;
// The daily death roll is out of this many; the country defines of the base weight and of the weight
// of a ruler who leads troops in battle.
constexpr int32_t DeathRollRange = 91250;
constexpr int32_t MonarchDeathDefine = 4;
[[maybe_unused]] constexpr int32_t MonarchInBattleDefine = 9;

// The text of the key with the named parameter set to the string.
std::string LocalizedWith(const char* key, const char* parameter, const std::string& value) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter(parameter, value);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// Game-play setting 0: rulers follow the history.
bool HistoricalRulers() {
    return GetCurrentGameState().GetGamePlaySettings().GetSetting(0) != 0;
}

// Whether the local player's country has found the country's capital (always for its own, and for
// every country while the terra incognita is off).
bool PlayerKnows(const CCountry& country) {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    if (player.GetIndex() == 0) return false;
    if (player == country.GetTag() || !state.IsTerraIncognita()) return true;
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(player);
}

// The religion's defender of the faith becomes "---" when it is the tag.
void ClearDefender(const CReligion& religion, const CCountryTag& tag) {
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) {
        CReligion& candidate = religions.GetReligion(index);
        if (&candidate == &religion && candidate.GetDefender() == tag) candidate.SetDefender(CCountryTag());
    }
}

void Post(const char* type, std::vector<CTextParameter> parameters, const CCountryTag& first,
          int32_t provinceId = 0, const CCountryTag& second = CCountryTag()) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), first, provinceId, second));
}

bool IsEmperor(const CCountryTag& tag) {
    return GetCurrentGameState().GetEmpire().GetEmperor() == tag;
}

// Whether the entry is a union change or holds one at some depth. Such a change names its partner by
// id, and the monarch the registry gives for an id changes as monarchs come and go.
bool NamesAUnionPartner(const CHistoryEntry& entry) {
    if (entry.GetType() == KEYWORD_UNION) return true;
    const auto& children = entry.GetEntries();
    return std::any_of(children.begin(), children.end(), [](const auto& child) { return NamesAUnionPartner(*child); });
}

}  // namespace

const char* CCountry::GetNewMonarchStatKey(const CMonarch& monarch) {
    const int32_t adm = monarch.GetADM();
    const int32_t mil = monarch.GetMIL();
    const int32_t dip = monarch.GetDIP();
    if (adm <= 3 && mil <= 3 && dip <= 3) return "NEWMON_INFERIOR";
    if (adm >= 6 && mil >= 6 && dip >= 6) return "NEWMON_SUPERIOR";
    if (mil >= 6 && mil >= adm && mil >= dip) return "NEWMON_GOODMIL";
    if (adm >= 6 && adm >= mil && adm >= dip) return "NEWMON_GOODADM";
    if (dip >= 6 && dip >= adm && dip >= mil) return "NEWMON_GOODDIP";
    return "NEWMON_AVARAGE";
}

void CCountry::RetireMonarch() {
    CMonarch& ruler = GetMonarch();
    if (ruler.IsValid()) AddPreviousMonarch(&ruler);
    // A ruler the country owns itself stays alive among the past rulers.
    if (m_monarch) m_retiredMonarchs.push_back(std::move(m_monarch));
    // Units carry no leader yet: the ruler's leader only leaves the list.
    if (const CLeader* leader = ruler.GetLeader()) RemoveLeader(*leader);
}

void CCountry::ChangeMonarch(std::unique_ptr<CMonarch> monarch) {
    if (!monarch) monarch = MakeSuccessor();
    CrownMonarch(std::move(monarch), nullptr);
}

void CCountry::ChangeMonarch(CMonarch& monarch) {
    CrownMonarch(nullptr, &monarch);
}

std::unique_ptr<CMonarch> CCountry::MakeSuccessor() const {
    auto successor = std::make_unique<CMonarch>();
    successor->AssignUniqueId();
    const std::string name = GetGovernment().HasRepublicanName() ? PickMonarchName(false) : MakeRegnalName(*successor);
    successor->Generate(name, m_luck ? 2 : 0);
    return successor;
}

bool CCountry::UpdateUnionsForNewMonarch() {
    if (GetNumUnions() <= 0 || HistoricalRulers()) return false;
    CCurrentGameState& state = GetCurrentGameState();
    bool continuing = false;
    const std::vector<CCountry*> countries = state.GetCountries();
    for (CCountry* partner : countries) {
        if (!partner || partner == this || !GetRelation(partner->GetTag()).LeadsUnionOver()) continue;
        bool inherit = false;
        if (state.IsAIControlled(partner->GetTag()) && m_ownedProvinces.size() > partner->m_ownedProvinces.size()) {
            int32_t chance = std::max(0, m_stability.GetRaw() / 1000 * 10);
            if (&GetPrimaryCulture().GetGroup() == &partner->GetPrimaryCulture().GetGroup()) chance += 25;
            if (m_luck) chance += 10;
            inherit = SyncedRandom(RandomUnionInheritance) % 100 < chance;
        }
        if (m_atWar || partner->m_atWar) inherit = false;
        const CFixedPoint value = GetRelation(partner->GetTag()).GetValue();
        if (value.GetRaw() >= 0 && inherit) {
            // An inherited partner costs no reputation.
            const CFixedPoint badboy = m_badboy;
            partner->InheritBy(m_tag);
            m_badboy = badboy;
            RebuildForChangedSource();
        } else if (value.GetRaw() >= 0) {
            continuing = true;
        } else {
            EndUnion(*partner);
        }
    }
    return continuing;
}

void CCountry::EndUnion(CCountry& partner) {
    CCurrentGameState& state = GetCurrentGameState();
    CMonarch& ruler = GetMonarch();
    if (ruler.IsValid()) partner.AddPreviousMonarch(&ruler);
    partner.ChangeMonarch(nullptr);
    if (GetRelation(partner.GetTag()).LeadsUnionOver())
        state.GetDiplomacy().RemoveRelation(*GetRelation(partner.GetTag()).GetDependency());
    GetRelation(partner.GetTag()).SetDependency(nullptr);
    partner.GetRelation(m_tag).SetDependency(nullptr);
    if (state.GetPlayerTag().GetIndex() != 0 && state.GetPlayerTag() == partner.GetTag()) {
        CTextParameterList parameters = partner.GetMessageValues();
        parameters.push_back({"COUNTRY", GetName()});
        parameters.push_back({"KING", ruler.GetMonarchName()});
        Post("PUEND", std::move(parameters), partner.GetTag(), 0, m_tag);
    }
}

void CCountry::CrownMonarch(std::unique_ptr<CMonarch> owned, CMonarch* reference) {
    const bool continuing = UpdateUnionsForNewMonarch();
    const bool historical = HistoricalRulers();
    if (!historical) EndRoyalMarriages();
    m_convert = false;
    const CMonarch& old = GetMonarch();
    const std::string oldName = old.GetMonarchName();
    const bool oldRegent = old.IsRegent();
    RetireMonarch();
    if (owned) SetMonarch(std::move(owned), !historical);
    else SetMonarch(*reference);
    AnnounceMonarch(oldName, oldRegent);
    if (!continuing) return;
    CMonarch& ruler = GetMonarch();
    const std::vector<CCountry*> countries = GetCurrentGameState().GetCountries();
    for (CCountry* partner : countries) {
        if (partner && partner != this && GetRelation(partner->GetTag()).LeadsUnionOver()) partner->ChangeMonarch(ruler);
    }
}

void CCountry::AnnounceMonarch(const std::string& oldName, bool oldRegent) const {
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    if (player.GetIndex() == 0 || !PlayerKnows(*this)) return;
    const CMonarch& ruler = GetMonarch();
    std::vector<CTextParameter> extra = {{"TITLE", GetGovernment().GetRulerTitle(ruler.IsFemale())}};
    if (GetGovernment().HasRepublicanName()) {
        extra.push_back({"RISE", LocalizeKey(OSTREL_TEXT_SOURCE, "MONARCH_HOW_PRES")});
        extra.push_back({"ACTION", LocalizeKey(OSTREL_TEXT_SOURCE, "MONARCH_ACTION_PRES")});
        extra.push_back({"MOURN", ""});
    } else {
        extra.push_back({"RISE", LocalizeKey(OSTREL_TEXT_SOURCE, "MONARCH_HOW_KING")});
        extra.push_back({"ACTION", LocalizeKey(OSTREL_TEXT_SOURCE, "MONARCH_ACTION_KING")});
        extra.push_back({"MOURN", oldRegent ? std::string() : LocalizedWith("NEWMON_MOURN", "OLD", oldName)});
    }
    if (player != m_tag) {
        PostMessage("NEWMONOTHER", std::move(extra));
        return;
    }
    PlayOnce("newmonarch");
    extra.push_back({"ADM", std::to_string(ruler.GetADM())});
    extra.push_back({"MIL", std::to_string(ruler.GetMIL())});
    extra.push_back({"DIP", std::to_string(ruler.GetDIP())});
    const char* stat = GetNewMonarchStatKey(ruler);
    const bool named = std::string(stat) != "NEWMON_INFERIOR" && std::string(stat) != "NEWMON_AVARAGE";
    extra.push_back({"STAT", named ? LocalizedWith(stat, "MONARCHNAME", ruler.GetMonarchName()) : LocalizeKey(OSTREL_TEXT_SOURCE, stat)});
    PostMessage("NEWMON", std::move(extra));
}

void CCountry::SetRegency() {
    auto regent = std::make_unique<CMonarch>();
    regent->AssignUniqueId();
    regent->Generate(LocalizeKey(OSTREL_TEXT_SOURCE, "REGENT"), m_luck ? 1 : -1);
    regent->SetRegent(true);
    RetireMonarch();
    SetMonarch(std::move(regent), true);
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    if (player.GetIndex() == 0 || !PlayerKnows(*this)) return;
    PostMessage(player == m_tag ? "REGENT" : "REGENTOTHER", {{"ACTOR", GetName()}});
}

bool CCountry::CheckRulerDeath() {
    if (HistoricalRulers()) return false;
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    CMonarch& ruler = GetMonarch();
    // The undated reign start, made once: every country asks it every day.
    static const CZAMDate undated;
    if (m_rulerDate == undated) {
        // A ruler whose change the history lacks (or holds undated) is looked for once, not daily:
        // again only for another ruler or after the histories' rulers were edited. A search that
        // found a start is not kept (the start may be forgotten while the ruler stays). A union
        // change finds the ruler through the id registry, only under the id the ruler is entered
        // with and only while it is the newest there: a search over a history naming a union partner
        // is kept only while the registry gives the ruler for its own id (a union change of that id
        // would have been found, and any other id can only give the ruler after the ruler's id moves).
        const SObjectId& id = ruler.GetObjectId();
        const uint64_t edits = CHistoryEntry::GetRulerEditCount();
        const SReignSearch& last = m_reignSearch;
        if (!last.made || last.ruler != &ruler || last.idType != id.type || last.idNumber != id.id ||
            last.edits != edits) {
            FindMonarchDate(m_rulerDate, ruler, m_history);
            m_reignSearch = {};
            if (m_rulerDate == undated &&
                (CReferenceObject::FindById(id) == &ruler || !NamesAUnionPartner(m_history)))
                m_reignSearch = {&ruler, id.type, id.id, edits, true};
        }
    }
    if (ruler.IsRegent()) return false;

    // Units carry no leader yet, so the weight of a ruler fighting a battle never applies.
    int32_t threshold = CDefines::GetInstance().GetCountry(MonarchDeathDefine).GetRaw() / 1000;
    const int32_t reign = state.GetCurrentYear() - m_rulerDate.GetYear();
    if (reign > 20) threshold += reign;
    if (reign > 30) threshold += 100;
    if (reign > 50) threshold += 1000;
    if (SyncedRandom(RandomRuler) % DeathRollRange >= threshold) return !ruler.IsValid();

    if (GetNumUnions() > 0) {
        for (const CCountry* other : state.GetCountries()) {
            if (other && other != this && GetRelation(other->GetTag()).IsInUnionUnder()) return false;
        }
    }
    CZAMDate settled = m_rulerDate;
    settled.AddYears(1);
    if (today < settled) return false;
    if (GetGovernment().HasRepublicanName()) return true;
    return DecideSuccession(SyncedRandom(RandomRuler) % 1000);
}

bool CCountry::DecideSuccession(int32_t roll) {
    if (roll < 810 || GetNumUnions() > 0 || GetGovernment().IsReligious()) return true;
    if (roll < 950 || m_luck) {
        EndRoyalMarriages();
        SetRegency();
        return false;
    }
    CCurrentGameState& state = GetCurrentGameState();
    if (roll < 953 && state.IsAIControlled(m_tag) && !m_atWar && !IsEmperor(m_tag)) {
        std::vector<const CCountry*> heirs;
        for (const CCountry* other : state.GetCountries()) {
            if (!other || other == this || other->GetMonarch().IsRegent()) continue;
            if (other->m_ownedProvinces.size() < m_ownedProvinces.size() || other->m_atWar || other->IsSubject()) continue;
            if (!GetRelation(other->GetTag()).HasRoyalMarriage()) continue;
            heirs.push_back(other);
            if (other->m_luck) heirs.push_back(other);
        }
        if (heirs.empty()) return true;
        const CCountry* heir = heirs[static_cast<size_t>(SyncedRandom(RandomRuler)) % heirs.size()];
        InheritBy(heir->GetTag());
        return false;
    }
    if (GetNumUnions() > 0 || IsSubject()) return true;
    if (roll < 970 || GetNumRoyalMarriages() < 2) return UniteByMarriage();
    return StartSuccessionWar();
}

bool CCountry::UniteByMarriage() {
    CCurrentGameState& state = GetCurrentGameState();
    std::vector<CCountry*> candidates;
    for (CCountry* other : state.GetCountries()) {
        if (!other || other == this || other->GetMonarch().IsRegent() || other->GetNumUnions() > 0) continue;
        if (other->HoldsWarWith(m_tag) || other->IsSubject()) continue;
        if (GetRelation(other->GetTag()).HasRoyalMarriage()) candidates.push_back(other);
    }
    if (candidates.empty()) return true;
    CCountry& senior = *candidates[static_cast<size_t>(SyncedRandom(RandomRuler)) % candidates.size()];
    const CZAMDate today = state.GetCurrentDate();
    state.GetDiplomacy().AddRelation(std::make_shared<CUnion>(senior.GetTag(), m_tag, today));
    state.GetDiplomacy().AddRelation(std::make_shared<CAlliance>(senior.GetTag(), m_tag, today));
    RetireMonarch();
    EndRoyalMarriages();
    CMonarch& ruler = senior.GetMonarch();
    SetMonarch(ruler);
    auto change = std::make_unique<CUnionMonarchChange>(*this);
    change->SetValue(ruler.GetObjectId().type, ruler.GetObjectId().id);
    AddHistoryEntry(std::move(change), today);

    const CCountryTag& player = state.GetPlayerTag();
    const char* type = player.GetIndex() == 0         ? nullptr
                       : player == senior.GetTag()    ? "UNIONWEMASTER"
                       : player == m_tag              ? "UNIONWELESSER"
                       : PlayerKnows(senior) || PlayerKnows(*this) ? "UNIONOTHER"
                                                                   : nullptr;
    if (type) {
        const std::string title = senior.GetGovernment().GetRulerTitle(ruler.IsFemale());
        Post(type,
             {{"MONARCHTITLE", LocalizeKey(OSTREL_TEXT_SOURCE, "MY") + " " + title},
              {"TITLE", title},
              {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")},
              {"INHERITED", GetName()},
              {"COUNTRY", senior.GetName()}},
             senior.GetTag(), 0, m_tag);
    }
    return false;
}

bool CCountry::StartSuccessionWar() {
    CCurrentGameState& state = GetCurrentGameState();
    std::vector<const CCountry*> candidates;
    for (const CCountry* other : state.GetCountries()) {
        if (!other || other == this || other->GetMonarch().IsRegent()) continue;
        if (HoldsWarWith(other->GetTag()) || other->IsUnionJunior() || other->IsSubject()) continue;
        if (GetRelation(other->GetTag()).HasRoyalMarriage()) candidates.push_back(other);
    }
    if (candidates.size() < 2) return true;
    const auto score = [](const CCountry& country) {
        return static_cast<int64_t>(country.GetPrestige().GetRaw()) * 200 / 1000 + country.GetYearlyTaxIncome().GetRaw() / 1000;
    };
    const CCountry* first = nullptr;
    int64_t best = -999999;
    for (const CCountry* candidate : candidates) {
        if (score(*candidate) > best) {
            best = score(*candidate);
            first = candidate;
        }
    }
    const CCountry* second = nullptr;
    best = -999999;
    for (const CCountry* candidate : candidates) {
        if (!first || candidate == first || candidate->HoldsWarWith(first->GetTag())) continue;
        if (score(*candidate) > best) {
            best = score(*candidate);
            second = candidate;
        }
    }
    if (!first || !second) return true;
    SetRegency();
    LOG(LOG_GAME) << m_tag.GetCode() << " succession war between " << first->GetTag().GetCode() << " and "
                  << second->GetTag().GetCode() << std::endl;
    m_successionClaimants = {first->GetTag(), second->GetTag()};
    // The local player chooses in a dialog (it comes with the game screen's dialogs); the computer
    // player starts the war by command.
    if (!IsLocalPlayer() && state.IsAIControlled(m_tag))
        PostCountryCommand(*this, std::make_unique<CCreateSuccessionWarCommand>(m_tag, first->GetTag(), second->GetTag()));
    return false;
}

void CCountry::Annex(const CCountryTag& tag) {
    CCountry* absorbed = tag.GetCountry();
    if (!absorbed || absorbed == this) {
        LOG(LOG_ERROR) << m_tag.GetCode() << " cannot annex " << tag.GetCode() << std::endl;
        return;
    }
    CCountry& x = *absorbed;
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    const CProvince* capital = x.GetCapitalProvince();

    const std::vector<int32_t> cores = x.m_coreProvinces;
    for (int32_t id : cores) {
        CProvince* province = state.GetProvince(id);
        if (!province || id == 0) continue;
        const bool home = id == x.m_capitalId ||
                          (capital && province->GetContinent() == capital->GetContinent() &&
                           &province->GetCulture().GetGroup() == &x.GetPrimaryCulture().GetGroup());
        if (!home) province->RemoveCore(tag, true);
    }
    const std::vector<int32_t> owned = x.m_ownedProvinces;
    for (int32_t id : owned) {
        CProvince* province = state.GetProvince(id);
        if (!province || id == 0) continue;
        province->SetOwnerAndController(m_tag, today, true);
        if (state.IsTerraIncognita() && !province->IsDiscoveredBy(m_tag)) province->Discover(m_tag, today, true, false);
    }
    for (int32_t id = 1; id < state.GetProvinceCount(); ++id) {
        CProvince* province = state.GetProvince(id);
        if (!province) continue;
        for (const auto& construction : province->GetConstructions())
            if (construction->GetCountry() == tag) construction->SetCountry(m_tag);
    }
    x.ClearUnits();
    CEmpire& empire = state.GetEmpire();
    if (empire.IsElector(tag.GetIndex())) empire.RemoveElector(tag, true);
    const std::vector<int32_t> controlled = x.m_controlledProvinces;
    for (int32_t id : controlled) {
        CProvince* province = state.GetProvince(id);
        if (province && id != 0 && province->GetOwner() != tag) province->SetController(province->GetOwner(), today, true);
    }
    ClearDefender(x.GetReligion(), tag);
    // X's cardinals come to this country when its faith has the papacy, else to the curia "PAP".
    const CCountryTag heir = GetReligion().HasPapacy() ? m_tag : CCountryDatabase::GetInstance().FindTag("PAP");
    if (heir.IsValid()) state.GetPapacy().HandOverCardinals(tag, heir, true);
    else LOG(LOG_ERROR) << "No country \"PAP\" to take the cardinals of " << tag.GetCode() << std::endl;
    if (!x.GetReligion().HasAnnex()) ChangeBadboy(CFixedPoint(x.m_numCities));
    while (!x.m_advisors.IsEmpty()) {
        CAdvisor* advisor = x.m_advisors.GetHead()->value;
        x.m_advisors.RemoveHead();
        state.GetAdvisorManagement().AddAdvisor(*advisor);
    }
    x.m_luck = false;
    state.ChooseLuckyNations();
    ClearRelationsToward(x);
    for (auto* node = state.GetTradeManagement().GetCentersOfTrade().GetHead(); node; node = node->next) {
        if (CCoTMerchant* merchant = node->value->GetMerchant(tag.GetIndex())) {
            merchant->SetLevel(0);
            merchant->ClearEnroute();
        }
    }
}

void CCountry::ClearRelationsToward(CCountry& x) {
    CCurrentGameState& state = GetCurrentGameState();
    const std::vector<CCountry*> countries = state.GetCountries();
    for (CCountry* other : countries) {
        if (!other || other == &x) continue;
        CDiplomacyStatus& status = other->GetRelation(x.GetTag());
        if (CWar* war = status.GetWar()) {
            const auto& attackers = war->GetAttackers();
            if (std::find(attackers.begin(), attackers.end(), x.GetTag()) != attackers.end()) war->RemoveAttacker(x.GetTag(), true);
            else war->RemoveDefender(x.GetTag(), true);
        }
        const auto end = [&state](const CRelation* relation) {
            if (relation) state.GetDiplomacy().RemoveRelation(*relation);
        };
        end(status.GetAlliance());
        if (status.IsInUnionUnder() && !HistoricalRulers()) {
            end(status.GetDependency());
            other->ChangeMonarch(nullptr);
        }
        end(status.GetDependency());
        end(status.GetRoyalMarriage());
        end(status.GetGuarantee());
        end(status.GetWarning());
        end(status.GetTradeAgreement());
        // A subsidy to or from the absorbed country ends too: the reset record would otherwise leave it
        // in the register and in the absorbed country's record, paid on one side only until a reload.
        end(status.GetSubsidies());
        status.Reset();
    }
    // What the register still holds of the absorbed country (casus belli either way, open markets)
    // ends with it, or the next save would bring it back.
    std::vector<std::shared_ptr<CRelation>> left;
    for (const std::shared_ptr<CRelation>& relation : state.GetDiplomacy().GetRelations())
        if (relation->GetFirst() == x.GetTag() || relation->GetSecond() == x.GetTag()) left.push_back(relation);
    for (const std::shared_ptr<CRelation>& relation : left) state.GetDiplomacy().RemoveRelation(*relation);
}

// In order: the message; a successor unless history decides the rulers; the trade agreements cleared;
// every war left; the revolt manager's country step (forced); the provinces held by rebels taken back
// and those held by another country given to it (the capital comes back), the rebels' units there
// deleted; the provinces it holds of others returned; no defender of the faith; stability 3.000 and
// no war exhaustion; the blockades of its provinces anew.
void CCountry::BreakUp() {
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& player = state.GetPlayerTag();
    const CProvince* capital = GetCapitalProvince();
    const char* type = player.GetIndex() == 0                             ? nullptr
                       : player == m_tag                                  ? "BREAKCOUNTRY"
                       : capital && capital->IsDiscoveredBy(player)       ? "BREAKCOUNTRYOTHER"
                                                                          : nullptr;
    if (type) {
        std::vector<CTextParameter> parameters;
        if (const CCountry* local = player.GetCountry()) parameters = local->GetMessageValues();
        parameters.push_back({"OTHER", GetName()});
        parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")});
        Post(type, std::move(parameters), m_tag);
    }
    if (!HistoricalRulers()) ChangeMonarch(nullptr);
    for (CDiplomacyStatus& status : m_relations) status.SetTradeAgreement(nullptr);
    std::vector<CWar*> wars;
    for (CWar* war : state.GetActiveWars()) wars.push_back(war);
    for (CWar* war : wars) {
        war->RemoveAttacker(m_tag, true);
        war->RemoveDefender(m_tag, true);
    }
    CRevoltManager::GetInstance().CheckRebelIndependence(*this, true);

    const CZAMDate today = state.GetCurrentDate();
    const std::vector<int32_t> owned = m_ownedProvinces;
    for (int32_t id : owned) {
        CProvince* province = state.GetProvince(id);
        if (!province || id == 0) continue;
        const CCountryTag holder = province->GetController();
        if (holder != m_tag) {
            if (holder.IsRebels() || id == m_capitalId || !holder.IsValid()) {
                province->SetController(m_tag, today, true);
            } else {
                const bool core = province->IsCore(holder);
                province->SetOwnerAndController(holder, today, true);
                if (CCountry* gainer = holder.GetCountry(); gainer && !core) gainer->ChangeBadboy(CFixedPoint(2));
            }
        }
        if (CCountry* rebels = state.GetCountry(CCountryDatabase::GetInstance().FindTag("REB"))) rebels->DeleteUnitsIn(*province);
    }
    const std::vector<int32_t> controlled = m_controlledProvinces;
    for (int32_t id : controlled) {
        CProvince* province = state.GetProvince(id);
        if (province && id != 0 && province->GetOwner() != m_tag && province->GetOwner().IsValid())
            province->SetController(province->GetOwner(), today, true);
    }
    ClearDefender(GetReligion(), m_tag);
    m_stability = CFixedPoint(3);
    m_warExhaustion = CFixedPoint();
    RebuildForChangedSource();
    UpdateBlockades(m_tag);
}

void CCountry::DeleteUnitsIn(const CProvince& province) {
    std::vector<CUnit*> there;
    for (const auto& unit : m_units)
        if (unit->GetLocation() == &province) there.push_back(unit.get());
    // Through the game state, so that each also leaves its siege, battles, the selection and the queue;
    // each only while still held, as a fleet takes the armies aboard with it.
    for (CUnit* unit : there) {
        const bool held = std::any_of(m_units.begin(), m_units.end(), [unit](const auto& owned) { return owned.get() == unit; });
        if (held) GetCurrentGameState().DeleteUnit(*unit);
    }
}
