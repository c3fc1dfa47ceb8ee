// The orders a unit carries out where it stands (natives, colonies) and the renames.
#include "gamestate/colonycommands.h"

#include <algorithm>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/religion.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// The map-mode colours of the in-game screen follow an owner change.
constexpr int32_t RefreshMapModes = 256;
// In raw fixed-point units, where 1000 stands for 1.0, so seizing a colony moves badboy by at most
// one point.
constexpr int32_t SeizeInfamyCap = 1000;

// Null stands for three cases alike: no game state, the tag with index 0 that unowned provinces
// carry, and a tag for which the state gives no country. Callers test the pointer, not the tag.
CCountry* CountryOf(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || tag.GetIndex() == 0) return nullptr;
    return state->GetCountry(tag);
}

// The unit's owner and the province it stands in, when both exist.
struct SWhere {
    // The owner can be null while the province is set, but never the other way round: Locate fills
    // both only after the unit and its location are found. Code that has tested the owner may
    // therefore use the province, and the unit it passed in, without another test.
    CCountry* owner = nullptr;
    CProvince* province = nullptr;
};
SWhere Locate(const CUnit* unit) {
    if (!unit || !unit->GetLocation()) return {};
    return {CountryOf(unit->GetOwner()), unit->GetLocation()};
}

// Which of the three messages the local player reads: the actor's, the victim's, or a witness's when
// the province is known to the player; none otherwise.
const char* PickMessage(const CCountryTag& actor, const CCountryTag& victim, const CProvince& province,
                        const char* us, const char* them, const char* other) {
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // Without this exit a game with no player country would match a victim tag that is also index
    // 0 and show the victim's text.
    if (player.GetIndex() == 0) return nullptr;
    // The actor is tested before the victim, so a player who is both reads the actor's text.
    if (actor == player) return us;
    if (victim == player) return them;
    return province.IsDiscoveredBy(player) ? other : nullptr;
}

void PostColonyMessage(const char* type, CTextParameterList parameters, const CCountryTag& actor,
                       const CProvince& province, const CCountryTag& victim) {
    // PickMessage gives null when the player is not to hear of the event, and then nothing is
    // posted.
    if (!type) return;
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), actor, province.GetId(), victim));
}

void RefreshMap(int32_t provinceId) {
    if (CZAMIdler* idler = GetCurrentGameState().GetIdler()) idler->RequestRefresh(RefreshMapModes, provinceId);
}

}  // namespace

// Reads the province's present owner, so it has to run before the colony changes hands. Example:
// size level 3 gives a base of 300; a factor of 0.5 (raw 500) makes it 300 * 500 / 1000 = 150 raw,
// which is 0.15 badboy.
CFixedPoint GetColonyInfamy(const CProvince& province, const CCountry& country) {
    const CCountry* owner = CountryOf(province.GetOwner());
    // The owner's religion is asked about the other country's religion, not the reverse. An
    // unowned province counts with factor 1.
    const CFixedPoint factor = owner ? owner->GetReligion().GetAnnexFactor(country.GetReligion()) : CFixedPoint(1);
    const int64_t base = int64_t{province.GetColonySizeLevel()} * 100;
    // The product is formed in 64 bits and limited to INT32_MAX afterwards, so a large colony
    // cannot wrap round when it is narrowed to the raw value.
    const int64_t infamy = base * factor.GetRaw() / 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(infamy, INT32_MAX)));
}

// --- attack_natives ---

std::unique_ptr<CCommand> CAttackNativesCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CAttackNativesCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    const SWhere where = Locate(unit);
    // An owner found by Locate implies that the unit exists, which makes the dereference valid.
    return where.owner && where.owner->CanUnitAttackNatives(*unit);
}

void CAttackNativesCommand::Execute() {
    const SWhere where = Locate(FindUnit());
    // Only the province is needed here, so the owner is not tested.
    if (!where.province) return;
    // Called while the province still has its native size; the next statement sets that to zero.
    GetCurrentGameState().CreateNativeUprising(*where.province, 1, 1);
    // The natives have risen: none are left to attack.
    where.province->SetNativeSize(CFixedPoint(), false);
}

// --- burn_colony ---

std::unique_ptr<CCommand> CBurnColonyCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CBurnColonyCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    const SWhere where = Locate(unit);
    return where.owner && where.owner->CanUnitTakeColony(*unit);
}

void CBurnColonyCommand::Execute() {
    const SWhere where = Locate(FindUnit());
    if (!where.owner) return;
    CProvince& province = *where.province;
    // A copy, because the owner is cleared further down while the message still needs the victim's
    // tag.
    const CCountryTag victim = province.GetOwner();
    where.owner->ChangeBadboy(GetColonyInfamy(province, *where.owner));

    CCurrentGameState& state = GetCurrentGameState();
    CTextParameterList parameters;
    if (const CCountry* player = CountryOf(state.GetPlayerTag())) parameters = player->GetMessageValues();
    parameters.push_back({"ACTOR", where.owner->GetName()});
    parameters.push_back({"RECIPIENT", victim.GetName()});
    // The texts of burnt colonies name the victim under this spelling as well.
    parameters.push_back({"RECPIENT", victim.GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    parameters.push_back({"PROVINCE", province.GetName()});
    // Posted before the province loses its owner and controller, so the choice of text and the
    // message are made on the state in which the order found it.
    PostColonyMessage(PickMessage(where.owner->GetTag(), victim, province, "COLONYBURNEDUS", "COLONYBURNED",
                                  "COLONYBURNEDOTHER"),
                      std::move(parameters), where.owner->GetTag(), province, victim);

    const CZAMDate today = state.GetCurrentDate();
    province.SetCitySize(CFixedPoint(), true, true);
    province.SetOwner(CCountryTag(), today, true, false);
    province.SetController(CCountryTag(), today, true);
    RefreshMap(province.GetId());
}

// --- seize_colony ---

std::unique_ptr<CCommand> CSeizeColonyCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSeizeColonyCommand::IsValid() const {
    const CUnit* unit = FindUnit();
    const SWhere where = Locate(unit);
    return where.owner && where.owner->CanSeizeColony(*unit);
}

void CSeizeColonyCommand::Execute() {
    const SWhere where = Locate(FindUnit());
    if (!where.owner) return;
    CProvince& province = *where.province;
    const CCountryTag victimTag = province.GetOwner();
    CCountry* victim = CountryOf(victimTag);
    CCurrentGameState& state = GetCurrentGameState();
    // Example: size level 20 with factor 1 gives 2000 raw, which is cut to 1000; the seizing side
    // gains 1.0 and the victim loses the same 1.0. Worked out before SetOwner below, since the
    // factor depends on the old owner.
    const CFixedPoint infamy =
        CFixedPoint::FromRaw(std::min(GetColonyInfamy(province, *where.owner).GetRaw(), SeizeInfamyCap));
    if (!state.IsAIControlled(where.owner->GetTag())) where.owner->ChangeBadboy(infamy);
    // The victim is null when the province had no owner, so this test must come first. The two AI
    // tests are independent: one side may change while the other does not.
    if (victim && !state.IsAIControlled(victimTag)) victim->ChangeBadboy(CFixedPoint::FromRaw(-infamy.GetRaw()));

    CTextParameterList parameters;
    if (victim) parameters = victim->GetMessageValues();
    parameters.push_back({"ACTOR", where.owner->GetName()});
    parameters.push_back({"RECIPIENT", victimTag.GetName()});
    parameters.push_back({"RECIPIENTS", victimTag.GetName()});
    parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
    parameters.push_back({"PROVINCE", province.GetName()});
    PostColonyMessage(PickMessage(where.owner->GetTag(), victimTag, province, "COLONYTAKENUS", "COLONYTAKEN",
                                  "COLONYTAKENOTHER"),
                      std::move(parameters), where.owner->GetTag(), province, victimTag);

    const CZAMDate today = state.GetCurrentDate();
    // From here on the province answers with the new owner, so everything that concerns the victim
    // has to stay above.
    province.SetOwner(where.owner->GetTag(), today, true, false);
    province.SetController(where.owner->GetTag(), today, true);
    RefreshMap(province.GetId());
}

// --- rename_unit and rename_sub_unit ---

void CRenameUnitCommand::WriteContents(CWriter& writer) const {
    writer.WriteObjectIdField(KEYWORD_UNIT, GetUnitId());
    writer.WriteString(KEYWORD_NAME, m_name);
    CCommand::WriteContents(writer);
}

void CRenameUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    // The unit's own key is not handled here but passed on to CUnitCommand with all the others.
    if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else CUnitCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CRenameUnitCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CRenameUnitCommand::IsValid() const {
    return FindUnit() != nullptr;
}

void CRenameUnitCommand::Execute() {
    // The unit is looked up again by its id, and if it no longer exists the order does nothing.
    if (CUnit* unit = FindUnit()) unit->SetName(m_name);
}

CRenameSubUnitCommand::CRenameSubUnitCommand(const CSubUnit* subUnit, std::string name)
    : CGameCommand(KEYWORD_RENAME_SUB_UNIT),
      m_subUnit(subUnit ? subUnit->GetName() : std::string()),
      m_name(std::move(name)) {
    // With no regiment or ship the id is left unset; the default constructor comes this way too,
    // and HandleToken then fills the reference when a command is read.
    if (subUnit) m_subUnit.SetObjectId(subUnit->GetObjectId());
}

void CRenameSubUnitCommand::WriteContents(CWriter& writer) const {
    // Only the id is written, not the name the reference was built with.
    writer.WriteObjectIdField(KEYWORD_SUB_UNIT, m_subUnit.GetObjectId());
    writer.WriteString(KEYWORD_NAME, m_name);
    CCommand::WriteContents(writer);
}

void CRenameSubUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_SUB_UNIT) m_subUnit.Read(reader);
    else if (kind == KEYWORD_NAME) reader.ReadString(m_name);
    else CCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CRenameSubUnitCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

CCountryTag CRenameSubUnitCommand::GetActingCountry() const {
    const CSubUnit* subUnit = m_subUnit.Find();
    // Taken from the regiment or ship at the time of the call, so it follows a change of owner,
    // and is an empty tag once the object is gone.
    return subUnit ? subUnit->GetOwner() : CCountryTag();
}

bool CRenameSubUnitCommand::IsValid() const {
    return m_subUnit.Find() != nullptr;
}

void CRenameSubUnitCommand::Execute() {
    if (CSubUnit* subUnit = m_subUnit.Find()) subUnit->SetName(m_name);
}
