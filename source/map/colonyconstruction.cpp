// The colony construction: the colonists' walk, the colonisation and the natives' answer.
#include "map/colonyconstruction.h"

#include <algorithm>
#include <cmath>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/pathfind.h"
#include "map/terrain.h"
#include "map/trademanagement.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/zamgraphics.h"
#include "military/unitlist.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

namespace {

// Number handed to SyncedRandom for both draws in Complete: the success roll and the natives'
// answer.
constexpr int RANDOM_COLONISATION = 9;
// Index of the game setting that sets the settler count. Complete adds one to its value and
// multiplies by 100, so value 0 still brings 100 people.
constexpr int32_t OPTION_COLONIST_SIZE = 7;

// Whole days from one date to the other in 365-day years; wide enough for any two dates. A date's
// year times 365 plus its day of the year is its whole-day count, so the difference of the counts is
// the same number without the calendar's divisions.
int64_t DaysBetween(const CZAMDate& from, const CZAMDate& to) {
    return CConstruction::GetDayCount(to) - CConstruction::GetDayCount(from);
}

// The rounded per cent of the days elapsed that places the colonist on its path; 100 without days.
int32_t PercentageOf(int64_t elapsedDays, int32_t totalDays) {
    // Adding 0.5 before the cast rounds to the nearest whole number: 33 of 200 days is 16.5, which
    // becomes 17. The clamp comes before the cast because a double outside the int32_t range can't
    // be converted with a defined result.
    return totalDays > 0 ? static_cast<int32_t>(std::clamp(
                               static_cast<double>(elapsedDays) / totalDays * 100.0 + 0.5, -1.0e9, 1.0e9))
                         : 100;
}

// The unit position of a province relative to a province's centre.
Point UnitOffset(const CProvince& province, const CProvince& centreOf) {
    return province.GetTemplate().GetUnitPosition() - centreOf.GetTemplate().GetCentre();
}

// Fills in just the general text parameters of the settings, so it suits keys whose text needs no
// values of its own.
std::string Localize(const std::string& key) {
    return GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key).Format(CSettings::GetInstance().GetTextParameters());
}

// Rounds to the given number of places; with 0 places no decimal point is written. Text beyond 63
// characters would be cut off.
std::string Decimals(double value, int places) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", places, value);
    return text;
}

// Does nothing without a sound system, and leaves a sound that is already running alone, so
// several results on one day don't restart it.
void PlayOnce(const std::string& name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, true);
    if (sound && !sound->IsPlaying(id)) sound->Play(id);
}

// Index 0 stands for no country. Without that test an empty tag would match a game whose player
// tag is empty too.
bool IsLocalPlayer(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && GetCurrentGameState().GetPlayerTag() == tag;
}

}  // namespace

// The province and the country lists hold plain pointers to this object, so both must let go of it
// before its memory goes. Complete may have done so already; it clears m_figureProvince, and
// LeaveCountryLists can run again.
CColonyConstruction::~CColonyConstruction() {
    if (m_figureProvince) m_figureProvince->RemoveColonistUnderWay(this);
    if (m_figureGraphics) m_figureGraphics->Destroy3dObject(m_figure);
    LeaveCountryLists();
}

// Runs from Complete and again from the destructor, and visits the same country twice when both
// tags agree. RemoveColonyConstruction must therefore accept a construction that is no longer in
// the list.
void CColonyConstruction::LeaveCountryLists() {
    // The province may have changed hands (and the construction its country) since the start.
    for (const CCountryTag& tag : {m_listedCountry, GetCountry()}) {
        if (CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr) country->RemoveColonyConstruction(this);
    }
    m_listedCountry = CCountryTag();
}

// Drops the pointers without calling back into the province. Afterwards the destructor and
// MoveFigureTo no longer touch the province's list, and a later Start takes the target as origin.
void CColonyConstruction::ForgetProvince(const CProvince& province) {
    if (m_figureProvince == &province) m_figureProvince = nullptr;
    if (m_origin == &province) m_origin = nullptr;
}

// The origin is written by id after the base contents, and left out when there is none.
// HandleToken turns the id back into a pointer.
void CColonyConstruction::WriteContents(CWriter& writer) const {
    CConstruction::WriteContents(writer);
    if (m_origin) writer.WriteInt(KEYWORD_FROM, m_origin->GetId());
}

// Takes the origin and passes every other keyword to the base class. The number read stays in
// m_readOrigin so that GetReadFault can name it.
void CColonyConstruction::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_FROM) {
        CConstruction::HandleToken(reader, kind);
        return;
    }
    m_origin = nullptr;
    // Marked bad before reading, so that both early returns leave the mark standing. It is lifted
    // only when the id leads to a province.
    m_badOrigin = true;
    if (!reader.ReadInt(m_readOrigin)) return;
    const CCurrentGameState& state = GetCurrentGameState();
    if (m_readOrigin < 0 || m_readOrigin >= state.GetProvinceCount()) return;
    m_origin = state.GetProvince(m_readOrigin);
    m_badOrigin = m_origin == nullptr;
}

// An empty string means that no fault was found. HandleToken itself reports nothing, so the caller
// has to ask here after reading.
std::string CColonyConstruction::GetReadFault() const {
    if (!m_badOrigin) return std::string();
    return "origin " + std::to_string(m_readOrigin) + " lies outside the province table";
}

int32_t CColonyConstruction::GetTypeKeyword() const {
    return KEYWORD_COLONY_CONSTRUCTION;
}

// Both ends are measured from the centre of the starting province, because the figure hangs on
// that province's model while it walks the leg. The figure must therefore be attached to the same
// province that is passed as from.
void CColonyConstruction::BeginLeg(const CProvince& from, const CProvince& to) {
    m_legAnchor = from.GetTemplate().GetUnitPosition();
    m_legStart = UnitOffset(from, from);
    m_legEnd = UnitOffset(to, from);
    // A leg across the map's edge is walked across it.
    const int32_t width = m_map ? m_map->GetWidth() : 0;
    // Example with a map 1000 wide: a start at 10 and an end at -890 differ by 900, more than half
    // the width, so the end moves to 110 and the figure takes the short way. Without a map the
    // width is 0 and the shift changes nothing.
    const int32_t dx = m_legStart.x - m_legEnd.x;
    if (dx > width / 2) m_legEnd.x += width;
    else if (dx < -width / 2) m_legEnd.x -= width;
    if (m_figure) {
        // Uses the end after the shift across the edge, so the figure faces the way it really
        // walks. A leg towards smaller x gives a rotation of about 0, one towards larger x about
        // minus pi.
        m_figure->SetRotation(std::atan2(static_cast<float>(m_legStart.y - m_legEnd.y),
                                         static_cast<float>(m_legEnd.x - m_legStart.x)) -
                              3.1415927f);
    }
}

// Moves both the model and the province's record of colonists under way. The position is reset
// because it counts from the province the model hangs on; UpdateProgress sets the new one right
// after.
void CColonyConstruction::MoveFigureTo(CProvince& province) {
    if (m_figure && m_figureGraphics) {
        m_figureGraphics->DetachModel(*m_figure);
        m_figure->SetPosition(SVector3{});
        m_figureGraphics->AddProvinceModel(province.GetId(), *m_figure, 1);
    }
    // Without a recorded province, as after ForgetProvince, the model still moves but no province
    // is told.
    if (!m_figureProvince) return;
    m_figureProvince->RemoveColonistUnderWay(this);
    m_figureProvince = &province;
    province.AddColonistUnderWay(this);
}

// Returns true in every case. A forced colony, or one without a target, gets an origin but no list
// entry, site models, figure or path.
bool CColonyConstruction::Start() {
    m_map = GetMap();
    CProvince* target = GetProvince();
    if (!m_origin) m_origin = target;
    if (m_forced || !target) return true;
    if (CCountry* country = GetCountry().GetIndex() > 0 ? GetCountry().GetCountry() : nullptr) {
        country->AddColonyConstruction(this);
        // Remembered because GetCountry may give another tag later; LeaveCountryLists needs the
        // one under which the entry was made.
        m_listedCountry = GetCountry();
    }
    CreateSiteModels("build_colony");
    // A second Start while the colonist is recorded in a province must neither build another
    // figure nor register it again.
    if (!m_figureProvince) {
        m_figureGraphics = GetMapGraphics();
        if (m_figureGraphics && !m_figure) {
            m_figure = &m_figureGraphics->CreateObjectOfType("colonist");
            m_figure->SetScale(0.7f);
            m_figure->PlayAnimation("idle");
            m_figure->PlayAnimation("walk");
            m_figure->Show();
            const Point at = UnitOffset(*m_origin, *m_origin);
            m_figure->SetPosition(SVector3{static_cast<float>(at.x), 0.0f, static_cast<float>(at.y)});
            m_figureGraphics->AddProvinceModel(m_origin->GetId(), *m_figure, 1);
        }
        m_figureProvince = m_origin;
        m_origin->AddColonistUnderWay(this);
    }
    // Start and end coincide until a leg begins, so a colonist without a path has no distance to
    // cover.
    m_legStart = m_legEnd = UnitOffset(*m_origin, *m_origin);
    m_legFraction = 0.0f;
    CList<int32_t> path;
    m_path.clear();
    if (FindColonistPath(GetCountry(), *m_origin, *target, path)) {
        for (int32_t id : path) m_path.push_back(id);
    }
    if (!m_path.empty()) {
        BeginLeg(*m_origin, *GetCurrentGameState().GetProvince(m_path.front()));
        // Places the figure at once for the current date, so a construction whose start lies in
        // the past doesn't first appear at its origin.
        UpdateProgress(GetCurrentGameState().GetCurrentDate());
    }
    return true;
}

// Turns the elapsed time into a per cent, the per cent into a leg and a fraction of it, and these
// into the figure's position. The base class is updated first, even when the figure needn't move.
void CColonyConstruction::UpdateProgress(const CZAMDate& date) {
    CConstruction::UpdateProgress(date);
    const int32_t percentage = PercentageOf(DaysBetween(GetStartDate(), date), GetTotalDays());
    // The figure moves in steps of one per cent, so days within the same per cent cost nothing
    // unless a refresh was asked for.
    if (m_path.empty() || (percentage == m_lastPercentage && !IsRefreshPending())) return;
    ClearRefresh();
    const auto legs = static_cast<int32_t>(m_path.size());
    const SLegPlace place = GetLegPlace(percentage, legs);
    const CCurrentGameState& state = GetCurrentGameState();
    // At 100 per cent of a four-province path the leg is 4, which is past the last one; the figure
    // then stays on the leg it has. A path of one province keeps the leg that Start began.
    if (place.leg != m_currentLeg && place.leg < legs && legs > 1) {
        m_currentLeg = std::max(m_currentLeg, place.leg);
        // Keeps k-1 and k inside the path. With five provinces, 45 per cent is leg 2, walked from
        // m_path[1] to m_path[2].
        const int32_t k = std::max(std::min(m_currentLeg, legs - 1), 1);
        CProvince& from = *state.GetProvince(m_path[static_cast<size_t>(k - 1)]);
        const CProvince& to = *state.GetProvince(m_path[static_cast<size_t>(k)]);
        MoveFigureTo(from);
        BeginLeg(from, to);
        // Reset for the new leg, since the fraction can otherwise only grow and the figure would
        // begin where the last leg left it.
        m_legFraction = 0.0f;
    }
    // Never lets the figure step back within a leg. With three provinces 99 per cent gives
    // fraction 0 again, while the figure has already come 32/33 of the way.
    if (place.fraction > m_legFraction) m_legFraction = place.fraction;
    const float offsetX = static_cast<float>(m_legStart.x) + static_cast<float>(m_legEnd.x - m_legStart.x) * m_legFraction;
    const float offsetY = static_cast<float>(m_legStart.y) + static_cast<float>(m_legEnd.y - m_legStart.y) * m_legFraction;
    const float pixelX = static_cast<float>(m_legAnchor.x) + offsetX;
    const float pixelY = static_cast<float>(m_legAnchor.y) + offsetY;
    if (m_figure && m_map) {
        const CTerrain* terrain =
            m_map->GetTerrainAt(static_cast<int32_t>(pixelX + 0.5f), static_cast<int32_t>(pixelY + 0.5f));
        // On water the figure stands still in its pose while it is carried along; where no terrain
        // is found it walks.
        m_figure->PlayAnimation(terrain && terrain->IsWater() ? "idle" : "walk");
        const float height = CGraphicalMap::GetAverageTerrainHeight(*m_map, pixelX, pixelY);
        m_figure->SetPosition(SVector3{offsetX, height, offsetY});
    }
    // The mark only rises, so a date that gives a smaller per cent doesn't lower it.
    if (percentage >= m_lastPercentage) m_lastPercentage = percentage;
}

// Gives the day up to which UpdateProgress has nothing new to do. It must judge by the same per
// cent as that method, or a step of the figure would be missed.
int64_t CColonyConstruction::GetQuietUntil(int64_t day) const {
    const int64_t progress = CConstruction::GetQuietUntil(day);
    // Without a path the colonist's part of the step ends at once.
    if (m_path.empty()) return progress;
    const int32_t totalDays = GetTotalDays();
    // A pending refresh, or a per cent not yet shown, means there is work now, so no quiet time is
    // granted.
    if (IsRefreshPending() || PercentageOf(GetElapsedDays(day), totalDays) != m_lastPercentage) return day;
    if (totalDays <= 0) return progress;
    // One per cent lasts about a hundredth of the total, so the search needs to reach little
    // further: for 250 days it spans 4 days, while the per cent changes about every 2.5.
    return std::min(progress, FirstChangeAfter(day, day + totalDays / 100 + 2, [this, totalDays](int64_t at) {
                        return PercentageOf(GetElapsedDays(at), totalDays);
                    }));
}

// Splits 100 per cent evenly over the legs. With 4 legs each takes 25, so 60 per cent is leg 2
// with fraction 10/25, or 0.4. The leg can reach or pass the number of legs; the caller has to
// bound it.
CColonyConstruction::SLegPlace CColonyConstruction::GetLegPlace(int32_t percentage, int32_t legs) {
    if (legs <= 0) return {};
    // A path of more than 100 provinces has no whole leg length: each leg then takes one per cent.
    const int32_t legLength = std::max(100 / legs, 1);
    const int32_t step = std::max(static_cast<int32_t>(100.0 / legs + 0.5), 1);
    return {percentage / legLength, static_cast<float>(percentage % step) / static_cast<float>(step)};
}

// Needs a target province, which Complete has checked before it calls. The dialog kind is set on
// the message type before the message is built from it.
void CColonyConstruction::PostColonyMessage(const std::string& type, CTextParameterList parameters) const {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    CMessageType& messageType = messages.GetMessageType(type);
    messageType.SetDialogKind(NewColonyDialog);
    messages.AddMessage<CMessageHandler>(CMessage(messageType, std::move(parameters), GetCountry(), GetProvince()->GetId()),
                                         messages, &CMessageHandler::ResendColonist);
}

// Returns true whatever the outcome; failure shows only in its effects. It doesn't need a prior
// Start: CreateForcedColonies calls it directly.
bool CColonyConstruction::Complete() {
    CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag tag = GetCountry();
    // Cleared as well as removed, so the destructor doesn't remove it a second time. The figure
    // itself stays until the destructor.
    if (m_figureProvince) {
        m_figureProvince->RemoveColonistUnderWay(this);
        m_figureProvince = nullptr;
    }
    CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    LeaveCountryLists();
    CProvince* target = GetProvince();
    // The draw is made in every case, so that every machine stays in step.
    const int32_t chance =
        country && target ? country->GetColonistPlacementChance(*target).GetRaw() * 100 / 1000 : 0;
    // The chance is in whole per cent, cut down: a raw 457 thousandths gives 45, so rolls 0 to 44
    // succeed. A chance of 0 always fails. Forced colonies draw too, though they ignore the
    // result.
    const int roll = SyncedRandom(RANDOM_COLONISATION) % 100;
    if (!country || !target) {
        LOG(LOG_ERROR) << "Colony construction without country or province completed without effect" << std::endl;
        return true;
    }
    // Only land is settled, and only by a country that may own it: colonists that a saved game or an
    // effect sends to sea, or sends for the rebels, natives or pirates, found nothing.
    if (!target->IsLand() || target->GetId() <= 0 || tag.IsRebels() || tag.IsNatives() || tag.IsPirates()) {
        LOG(LOG_ERROR) << "Colonists of " << tag.GetCode() << " in province " << target->GetId()
                       << " settled nothing: no land province, or a country that owns none" << std::endl;
        return true;
    }
    CTextParameterList parameters = country->GetMessageValues();
    parameters.push_back({"PROV", target->GetName()});
    const CZAMDate today = state.GetCurrentDate();

    if (!(roll < chance || m_forced)) {
        // The larger range makes an uprising ten times rarer for a computer-led country:
        // hostileness 5 means 5 in 200 against 5 in 20.
        const int range = state.IsAIControlled(tag) ? 200 : 20;
        // Natives rise only where there are some, and where units or an owner are present. The
        // second number is drawn only then, so these tests must rest on state that all machines
        // share.
        if ((!target->GetUnits().IsEmpty() || target->GetOwner().IsValid()) && target->GetNativeSize().GetRaw() > 0 &&
            SyncedRandom(RANDOM_COLONISATION) % range < target->GetNativeHostileness()) {
            state.CreateNativeUprising(*target, 1, 1);
            // An uprising ends the attempt without the failure sound or message.
            return true;
        }
        if (IsLocalPlayer(tag)) {
            PlayOnce("colonisationfailure");
            AddDialogParameters(parameters);
            parameters.push_back({"SUCCEDED", Localize("COLONISATION_FAILED")});
            PostColonyMessage("COLFAIL", std::move(parameters));
        }
        return true;
    }

    // Only an unowned province is claimed, with prestige and a place in trade. Colonists to an
    // owned one skip this and just add to it, whoever the owner is.
    if (!target->GetOwner().IsValid()) {
        target->SetOwner(tag, today, true, false);
        CFixedPoint prestige;
        // Raw 10 is one hundredth, so a base tax of 5 earns 0.05 prestige.
        target->GetBaseTax().Multiply(CFixedPoint::FromRaw(10), prestige);
        country->ChangePrestige(prestige);
        state.GetTradeManagement().AttachProvince(*target);
        const CProvinceTemplate& provinceTemplate = target->GetTemplate();
        // The neighbours' modifiers are worked out anew now that the owner beside them has
        // changed.
        for (int32_t index = 0; index < provinceTemplate.GetNeighbourCount(); ++index)
            state.GetProvince(provinceTemplate.GetNeighbour(index))->RecalculateModifier();
    }
    // City sizes count thousandths of a person.
    const int64_t people = (static_cast<int64_t>(state.GetGamePlaySettings().GetSetting(OPTION_COLONIST_SIZE)) + 1) * 100;
    // A setting of 2 brings 300 people, a raw 300000. The product is formed in 64 bits and clamped
    // before the cast, so a large setting can't wrap to a negative size.
    target->AddCitySize(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(people * 1000, 0, INT32_MAX))));
    target->AbsorbNatives();
    // Tested after the settlers were added. Native size counts hundreds of people, so a raw 2500
    // is 250 people, or 250000 raw in city size. It is then set to zero so that nobody is counted
    // twice.
    if (target->IsCity()) {
        const int64_t natives = static_cast<int64_t>(target->GetNativeSize().GetRaw()) * 100;
        target->AddCitySize(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(natives, 0, INT32_MAX))));
        target->SetNativeSize(CFixedPoint(), true);
    }
    // While unknown lands are in play, a new settlement with a port also reveals the sea zone it
    // opens on.
    if (const CPort* port = target->GetPort(); port && state.IsTerraIncognita()) {
        CProvince* sea = state.GetProvince(port->GetSeaZone());
        if (sea && !sea->IsDiscoveredBy(tag)) sea->Discover(tag, today, true, IsLocalPlayer(tag));
    }
    const CProvinceTemplate& provinceTemplate = target->GetTemplate();
    // A computer-led country also learns of the neighbouring land provinces that have no port.
    if (state.IsAIControlled(tag)) {
        for (int32_t index = 0; index < provinceTemplate.GetNeighbourCount(); ++index) {
            CProvince* neighbour = state.GetProvince(provinceTemplate.GetNeighbour(index));
            if (neighbour->IsLand() && !neighbour->GetPort()) neighbour->Discover(tag, today, true, false);
        }
    }
    // Culture and religion change only while the place is still a colony. They are compared by
    // address, so the setters are spared when nothing would change.
    if (target->IsColony()) {
        if (&target->GetCulture() != &country->GetPrimaryCulture()) target->SetCulture(country->GetPrimaryCulture(), true);
        if (&target->GetReligion() != &country->GetReligion()) target->SetReligion(country->GetReligion(), true);
    }
    for (int32_t index = 0; index < provinceTemplate.GetNeighbourCount(); ++index) {
        const CProvince* neighbour = state.GetProvince(provinceTemplate.GetNeighbour(index));
        // Counted per neighbouring province, not per country: an owner of three provinces around
        // the target causes three changes of -1.
        if (neighbour->GetOwner().IsValid()) country->ChangeRelationValue(neighbour->GetOwner(), CFixedPoint(-1));
    }
    // Done after owner, size, culture and religion are settled, so that the modifiers and then the
    // statistics see the final state.
    target->RecalculateModifier();
    country->RecalculateModifier();
    state.UpdateCountryStatistics();
    // Forced colonies succeed silently, even for the player.
    if (IsLocalPlayer(tag) && !m_forced) {
        AddDialogParameters(parameters);
        // Despite its key, this parameter carries the heading for success here.
        parameters.push_back({"FAILED", Localize("COLONISATION_SUCCESS_HEADING")});
        PlayOnce("colonisationsuccess");
        parameters.push_back({"SUCCEDED", Localize("COLONISATION_SUCCEDED")});
        PostColonyMessage("COLSUCCESS", std::move(parameters));
    }
    return true;
}

// Adds nothing without a target or country. Complete calls it after its changes, so on success the
// values describe the province as settled.
void CColonyConstruction::AddDialogParameters(CTextParameterList& parameters) const {
    const CProvince* target = GetProvince();
    const CCountryTag& tag = GetCountry();
    const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    if (!target || !country) return;
    if (target->IsColony()) {
        CFixedPoint cost;
        country->GetColonistCost(cost, *target);
        parameters.push_back({"CHANCE", Decimals(country->GetColonistPlacementChance(*target).ToFloat() * 100.0, 0) + "%"});
        parameters.push_back({"COST", Decimals(cost.ToFloat(), 1)});
        parameters.push_back({"TIME", std::to_string(country->GetTravelTime(target->GetId()))});
    } else {
        // The same keys are filled with a dash, so the dialog text finds a value for each in
        // either case.
        for (const char* key : {"CHANCE", "COST", "TIME"}) parameters.push_back({key, "-"});
    }
    parameters.push_back({"PROVINCE_ID", std::to_string(target->GetId())});
    parameters.push_back({"PROVINCETEXT_NATIVES", Decimals(target->GetNativeSize().ToFloat() * 100.0, 0)});
    parameters.push_back({"PROVINCETEXT_AGGRESSIVENESS", std::to_string(target->GetNativeHostileness())});
    parameters.push_back({"PROVINCETEXT_FEROCITY", std::to_string(target->GetNativeFerocity())});
    parameters.push_back({"PROVINCETEXT_GROWTH", Decimals(target->GetCitySize().ToFloat(), 0)});
    CFixedPoint supplyLimit;
    // Asked for the player's country, not the construction's; in both calls from Complete the two
    // are the same.
    target->GetSupplyLimit(supplyLimit, GetCurrentGameState().GetPlayerTag());
    parameters.push_back({"PROVINCETEXT_SUPPLYLIMIT_VALUE", Decimals(supplyLimit.ToFloat(), 1)});
    parameters.push_back({"PROVINCETEXT_MAXATTRITION_VALUE", Decimals(target->GetMaxAttrition(), 1)});
    parameters.push_back({"PROVINCETEXT_CULTURE_VALUE", target->GetCulture().GetLocalizedName()});
    parameters.push_back({"PROVINCETEXT_TAX_VALUE", Decimals(target->GetBaseTax().ToFloat(), 2)});
    const CFixedPoint production = target->GetManufactoryIncome() + target->GetProductionIncome();
    parameters.push_back({"PROVINCETEXT_PRODUCTION_VALUE", Decimals(production.ToFloat(), 2)});
    parameters.push_back({"PROVINCETEXT_TOTALINCOME_LABEL", Decimals((production + target->GetTaxIncome()).ToFloat(), 2)});
    parameters.push_back({"PROVINCETEXT_RESOURCE_PRICE_VALUE", Decimals(target->GetTradeGoods().GetPrice().ToFloat(), 1)});
    parameters.push_back({"PROVINCETEXT_RESOURCE_TRADE_VALUE", Decimals(target->GetGoodsValue().ToFloat(), 1)});
    parameters.push_back({"RESOURCE_ICON", std::to_string(target->GetTradeGoods().GetIndex())});
    parameters.push_back({"TITLE", target->GetName()});
}

// Treats the target itself as the hovered province, which gives the text with the chance. Without
// a target it falls to the other text, with an empty place name.
void CColonyConstruction::GetTooltipText(CTooltipText& tooltip) const {
    GetTooltipText(tooltip, GetProvince());
}

void CColonyConstruction::GetTooltipText(CTooltipText& tooltip, const CProvince* hovered) const {
    const CProvince* target = GetProvince();
    const CCountryTag& tag = GetCountry();
    const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    const SGrammar& grammar = CSettings::GetInstance().GetTextParameters();
    std::string text;
    // The null test matters: with neither a hovered province nor a target the pointers would be
    // equal.
    if (hovered && hovered == target) {
        CLocalizedText tip = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "COL_CONST_TIP");
        const float chance = country && target ? country->GetColonistPlacementChance(*target).ToFloat() * 100.0f : 0.0f;
        tip.AddStringParameter("CHANCE", Decimals(chance, 2));
        tip.AddStringParameter("DATE", GetCompletionDate().GetLocalizedText());
        text = tip.Format(grammar);
    } else {
        CLocalizedText tip = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "COL_CONST_TIP_FROM_SHIP");
        tip.AddStringParameter("DATE", GetCompletionDate().GetLocalizedText());
        tip.AddStringParameter("LOCATION", target ? target->GetName() : std::string());
        text = tip.Format(grammar);
    }
    CLocalizedText origin = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "COL_ORIG");
    origin.AddStringParameter("COUNTRY", tag.GetName());
    // Replaces what the tooltip held before; the country's line follows the chosen text in both
    // cases.
    tooltip.text = text + "\n" + origin.Format(grammar);
}

// Founds colonies at once, without Start, so they have no walk and enter no country's list. A
// value of zero or less does nothing. In an unowned target the first colony claims the province
// and the following ones add people.
void CColonyConstruction::CreateForcedColonies(CFixedPoint value, const CProvince& scopeProvince, CProvince& target) {
    // Copied before the loop, because the target may be the scope province itself and gain an
    // owner in the first round.
    const CCountryTag owner = scopeProvince.GetOwner();
    const CCountry* country = owner.GetIndex() > 0 ? owner.GetCountry() : nullptr;
    for (int32_t count = value.ToInt(); count > 0; --count) {
        CColonyConstruction colony;
        colony.SetCountry(owner);
        colony.SetForced();
        colony.SetSubject(country ? country->GetCapitalProvince() : nullptr);
        colony.SetProvince(target);
        colony.Complete();
    }
}
