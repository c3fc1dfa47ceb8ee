// The country commands: vassals, discovery, the capital and province names.
#include "gamestate/countrycommands.h"

#include <vector>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "gamestate/successionwarcommand.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "net/commandregistry.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

constexpr int32_t ExpenseCapitalMove = 13;
// Economy defines: the stability and the money a move of the capital costs.
constexpr int32_t DefineCapitalMoveStability = 26;
constexpr int32_t DefineCapitalMoveCost = 27;
// The relation value a release adds (the status keeps it within its bounds).
constexpr int32_t ReleaseRelationValue = 500;

// The tag arrives as a text code and is resolved through the country database. If the string
// cannot be read, the tag keeps the value it had before.
void ReadTag(CReader& reader, CCountryTag& tag) {
    std::string code;
    if (reader.ReadString(code)) tag = CCountryDatabase::GetInstance().FindTag(code);
}

}  // namespace

// Null stands for three cases alike: no game state exists, the tag is invalid, or the state has no
// country for it. The state is peeked at rather than assumed, so a command can be checked while no
// game is running; callers must test the result.
CCountry* FindRealCountry(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || !tag.IsValid()) return nullptr;
    return state->GetCountry(tag);
}

// With terra incognita off, the answer is true before the province is even looked at, so a null
// province also counts as discovered. With it on, null gives false.
bool IsDiscoveredByLocalPlayer(const CProvince* province) {
    const CCurrentGameState& state = GetCurrentGameState();
    if (!state.IsTerraIncognita()) return true;
    return province && province->IsDiscoveredBy(state.GetPlayerTag());
}

// The message text gets the local player's own values first and the caller's parameters after
// them. When the player's tag has no country, the caller's parameters stand alone.
void PostCountryMessage(const char* type, const CTextParameterList& parameters, const CCountryTag& first,
                        int32_t provinceId) {
    const CCurrentGameState& state = GetCurrentGameState();
    CTextParameterList all;
    if (const CCountry* local = state.GetCountry(state.GetPlayerTag())) all = local->GetMessageValues();
    all.insert(all.end(), parameters.begin(), parameters.end());
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(all), first, provinceId), messages,
                        &CMessageHandler::GoToProvince);
}

// --- createvassal ---

void CCreateVassalCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_FROM, m_from.GetCode());
    writer.WriteString(KEYWORD_TO, m_to.GetCode());
}

// The two keywords mirror those written by WriteContents. Any other token must go on to the base
// class, which wrote its own contents ahead of them.
void CCreateVassalCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_FROM) ReadTag(reader, m_from);
    else if (kind == KEYWORD_TO) ReadTag(reader, m_to);
    else CCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CCreateVassalCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// The country to be released must exist but own no land, since its provinces come out of the
// overlord's holdings in ReleaseAsVassal. A country cannot be released from itself.
bool CCreateVassalCommand::IsValid() const {
    const CCountry* from = FindRealCountry(m_from);
    if (!from || !FindRealCountry(m_to) || m_from == m_to) return false;
    if (!from->GetOwnedProvinces().empty()) return false;
    // A vassal or junior partner of a third country stays its subject: a release would give it two
    // overlords. The ties are read from the relations, which every machine holds alike.
    for (const CCountry* other : GetCurrentGameState().GetCountries()) {
        // The future overlord is left out of the search on purpose: an existing tie with it does
        // not block the command, because ReleaseAsVassal removes that tie before adding the new
        // one.
        if (!other || other->GetTag() == m_from || other->GetTag() == m_to) continue;
        const CDiplomacyStatus& status = from->GetRelation(other->GetTag());
        if (!status.IsVassalOf() && !status.IsInUnionUnder()) continue;
        LOG(LOG_ERROR) << "createvassal refused: " << m_from.GetCode() << " is a subject of "
                       << other->GetTag().GetCode() << ", not of " << m_to.GetCode() << std::endl;
        return false;
    }
    return true;
}

void CCreateVassalCommand::Execute() {
    CCountry* from = FindRealCountry(m_from);
    CCountry* to = FindRealCountry(m_to);
    // Mind the order: the command stores the released country as "from" and the overlord as "to",
    // while ReleaseAsVassal takes the overlord first.
    if (from && to) ReleaseAsVassal(*to, *from);
}

// Carries out the release in order: gather the provinces, adjust badboy, declare independence,
// replace the tie between the two, then settle government, ruler and statistics. It does not
// repeat the checks of CCreateVassalCommand::IsValid, so a direct caller has to make sure that the
// released country is nobody else's subject.
void ReleaseAsVassal(CCountry& overlord, CCountry& released) {
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& from = released.GetTag();
    const CCountryTag& to = overlord.GetTag();

    // The overlord's capital never leaves it, even when it is a core of the released country.
    std::vector<CProvince*> provinces;
    for (int32_t id : released.GetCoreProvinces()) {
        CProvince* province = FindMapProvince(id);
        if (!province || id == overlord.GetCapitalId()) continue;
        // Both owner and controller must be the overlord, so a core under foreign occupation stays
        // behind.
        if (province->GetOwner() == to && province->GetController() == to) provinces.push_back(province);
    }
    // The overlord's badboy drops by one for each province given up. With five cores, one of them
    // the overlord's capital and one occupied by an enemy, three are handed over and the change is
    // -3; with none it is 0. The size is cast to a signed type before the minus, as negating the
    // unsigned value would wrap around.
    if (!released.GetReligion().HasAnnex())
        overlord.ChangeBadboy(CFixedPoint(-static_cast<int32_t>(provinces.size())));
    CRevoltManager::GetInstance().DeclareIndependence(from, provinces);

    // A tie the two already hold (a landless vassal released again) gives way to the new one, so that
    // the register never keeps a second tie of the pair.
    if (const CDependency* tie = overlord.GetRelation(from).GetDependency()) state.GetDiplomacy().RemoveRelation(*tie);
    // The overlord is the first party of the tie and the vassal the second; swapping them would
    // turn the relationship round.
    state.GetDiplomacy().AddRelation(std::make_shared<CVassal>(to, from, state.GetCurrentDate()));
    overlord.ChangeRelationValue(from, CFixedPoint(ReleaseRelationValue));

    // A religious government survives the release only under an overlord that has one too;
    // otherwise the vassal takes the overlord's form. A released country without a religious
    // government keeps its own.
    if (!overlord.GetGovernment().IsReligious() && released.GetGovernment().IsReligious())
        released.SetGovernment(overlord.GetGovernment(), true);
    // Game-play setting 0 at 0: rulers are made up rather than taken from history.
    if (state.GetGamePlaySettings().GetSetting(0) == 0) released.ChangeMonarch(nullptr);
    // Both countries are recounted last, once the provinces have been dealt with and the
    // government is settled.
    released.UpdateProvinceStatistics();
    overlord.UpdateProvinceStatistics();
}

// --- discovercommand ---

void CDiscoverCommand::WriteContents(CWriter& writer) const {
    CCountryCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
}

void CDiscoverCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_PROVINCE) reader.ReadInt(m_province);
    else CCountryCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CDiscoverCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CDiscoverCommand::IsValid() const {
    const CProvince* province = FindMapProvince(m_province);
    if (!province || !FindRealCountry(GetCountryTag())) return false;
    // A province the country already knows makes the command invalid, so a repeated discovery is
    // refused.
    return !province->IsDiscoveredBy(GetCountryTag());
}

void CDiscoverCommand::Execute() {
    if (CProvince* province = FindMapProvince(m_province))
        province->Discover(GetCountryTag(), GetCurrentGameState().GetCurrentDate(), true, false);
}

// --- move_capital ---

std::unique_ptr<CCommand> CMoveCapitalCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CMoveCapitalCommand::IsValid() const {
    const CCountry* country = FindRealCountry(GetCountryTag());
    const CProvince* province = FindMapProvince(GetLocation());
    if (!country || !province || country->GetCapitalId() == GetLocation()) return false;
    // A core is not enough: the capital goes only to a province the country owns.
    if (!province->IsCore(GetCountryTag()) || province->GetOwner() != GetCountryTag()) return false;
    if (country->IsAtWar()) return false;
    // Computer-controlled countries skip the stability test. A human needs strictly more than 1:
    // at exactly 1 the move is refused, at 2 it is allowed.
    if (GetCurrentGameState().IsAIControlled(GetCountryTag())) return true;
    CFixedPoint stability;
    country->GetStability(stability);
    return stability > CFixedPoint(1);
}

void CMoveCapitalCommand::Execute() {
    CCountry* country = FindRealCountry(GetCountryTag());
    const CProvince* province = FindMapProvince(GetLocation());
    if (!country || !province) return;
    const CDefines& defines = CDefines::GetInstance();
    // The new capital is set before the statistics and the modifier are worked out again below, so
    // that both start from the new location.
    country->SetCapitalId(GetLocation());
    // The money is charged to human-controlled countries alone, whereas the stability loss below
    // applies to computer players as well.
    if (!GetCurrentGameState().IsAIControlled(GetCountryTag()))
        country->AddExpense(ExpenseCapitalMove, defines.GetEconomy(DefineCapitalMoveCost));
    country->LowerStability(defines.GetEconomy(DefineCapitalMoveStability));
    country->UpdateProvinceStatistics();
    country->RecalculateModifier();

    const CTextParameterList parameters = {
        {"COUNTRY", country->GetName()},
        {"PROVINCE", province->GetName()},
        {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")},
    };
    // The player's own move is always reported. Another country's move is reported only if the
    // player has discovered the province, so that the message does not give away unknown land.
    if (country->IsLocalPlayer()) PostCountryMessage("CAPITALMOVED", parameters, GetCountryTag(), GetLocation());
    else if (IsDiscoveredByLocalPlayer(province))
        PostCountryMessage("CAPITALMOVEDOTHER", parameters, GetCountryTag(), GetLocation());
}

// --- change_province_name ---

void CChangeProvinceNameCommand::WriteContents(CWriter& writer) const {
    // This command builds on CCommand directly and stores no country tag; GetActingCountry derives
    // the country from the province instead.
    CCommand::WriteContents(writer);
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_LOCATION, m_province);
}

void CChangeProvinceNameCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else if (kind == KEYWORD_LOCATION) reader.ReadInt(m_province);
    else CCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CChangeProvinceNameCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangeProvinceNameCommand::IsValid() const {
    return FindMapProvince(m_province) != nullptr;
}

void CChangeProvinceNameCommand::Execute() {
    CProvince* province = FindMapProvince(m_province);
    if (!province) return;
    province->SetName(m_name);
    // The rename itself does not depend on the idler: without one, the name still changes and just
    // the refresh request is dropped.
    if (CZAMIdler* idler = GetCurrentGameState().GetIdler())
        idler->RequestRefresh(CZAMIdler::REFRESH_NAME, m_province);
}

// The owner is looked up at the time of the call, so the answer follows the province when it
// changes hands. An unknown province yields a default-constructed tag.
CCountryTag CChangeProvinceNameCommand::GetActingCountry() const {
    const CProvince* province = FindMapProvince(m_province);
    return province ? province->GetOwner() : CCountryTag();
}

// Each prototype is a default-constructed command whose ownership passes to the registry. The
// succession war command is registered here too, although its class comes from its own header.
void RegisterCountryCommandPrototypes() {
    RegisterCommandPrototype(std::make_unique<CCreateVassalCommand>());
    RegisterCommandPrototype(std::make_unique<CCreateSuccessionWarCommand>());
    RegisterCommandPrototype(std::make_unique<CDiscoverCommand>());
    RegisterCommandPrototype(std::make_unique<CMoveCapitalCommand>());
    RegisterCommandPrototype(std::make_unique<CChangeProvinceNameCommand>());
}
