// Revolts: the monthly roll, rebel armies, defection and rebel independence.
#include "map/revoltmanager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "random/random.h"
#include "sound/sound.h"

namespace {

constexpr int RandomRevolts = 27;
// With a risk of 6 points and no bonus, 6 of the 3000 remainders raise a revolt for a computer's
// country against 6 of 1000 for a human's, so equal unrest hits a human three times as often.
constexpr int32_t ComputerRollRange = 3000;
constexpr int32_t HumanRollRange = 1000;

CCountryTag RebelTag() {
    return CCountryDatabase::GetInstance().FindTag("REB");
}

// Falls back to the tag's code when the tag has no country, so log lines and messages still get a
// text.
std::string CountryName(const CCountryTag& tag) {
    const CCountry* country = tag.GetCountry();
    return country ? country->GetName() : tag.GetCode();
}

CZAMDate Today() {
    return GetCurrentGameState().GetCurrentDate();
}

// The day from which the rebels have held the province long enough.
CZAMDate RebelHoldEnd(const CProvince& province) {
    // Both rules count from this date, but they differ by a day: rebels who took the province on
    // day 0 can make it defect from day 1095, while an unforced independence waits for day 1096.
    CZAMDate end = province.GetLastControllerChangeDate(RebelTag());
    end.AddDays(CRevoltManager::RebelHoldDays);
    return end;
}

void Post(const char* type, std::vector<CTextParameter> parameters, const CCountryTag& tag, int32_t provinceId) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), tag, provinceId));
}

}  // namespace

CRevoltManager& CRevoltManager::GetInstance() {
    static CRevoltManager manager;
    return manager;
}

void CRevoltManager::CheckRevolts(CCountry& country) {
    const CCountryTag& tag = country.GetTag();
    if (tag.IsRebels() || tag.IsNatives() || tag.IsPirates()) return;
    // The rolls come first and the break-up test last, so the test sees the country as this
    // month's revolts and independence left it.
    RollProvinceRevolts(country, 0);
    CheckRebelIndependence(country, false);
    // The comparison is strict: 4 rebel-held provinces against 3 controlled cities break the
    // country up, 3 against 3 do not.
    if (!country.IsAtWar() && country.GetNumRebelHeldProvinces() > country.GetNumControlledCities() &&
        country.GetNumCities() >= 1) {
        country.BreakUp();
        country.UpdateProvinceStatistics();
    }
}

void CRevoltManager::RollProvinceRevolts(CCountry& country, int32_t bonus) {
    // A country that merely occupies foreign land leaves here, before any draw is taken from the
    // synchronised generator.
    if (country.GetOwnedProvinces().empty()) return;
    CCurrentGameState& state = GetCurrentGameState();
    const int32_t range = state.IsAIControlled(country.GetTag()) ? ComputerRollRange : HumanRollRange;
    // A revolt may change hands; the walk keeps the list as it was. The rolls change nothing, so the
    // walk reads the country's list in place and takes a copy of it before the first revolt.
    const std::vector<int32_t>* walked = &country.GetControlledProvinces();
    // Once a revolt is due, walked points at this copy for the rest of the loop. The index stays
    // right because the copy has the same order, whatever the revolt does to the country's own
    // list.
    std::vector<int32_t> kept;
    for (size_t at = 0; at < walked->size(); ++at) {
        CProvince* province = state.GetProvince((*walked)[at]);
        if (!province) continue;
        // Raw values count thousandths, and the division drops the fraction: a risk of 4.5 is raw
        // 4500 and counts as 4.
        const int64_t risk = province->GetEffectiveRevoltRisk().GetRaw() / 1000;
        // The draw must stay ahead of any test that could differ between machines, since a skipped
        // or extra draw shifts all later ones. With no bonus and risk 4, remainders 0 to 3 revolt
        // and 4 passes. The sum is 64-bit, so a large bonus cannot overflow it.
        if (SyncedRandom(RandomRevolts) % range >= static_cast<int64_t>(bonus) + risk) continue;
        // Each part is cut to whole units before adding: a tax of 3.6 and manpower of 2.7 give 3 +
        // 2 = 5, not 6.
        const int64_t size = province->GetBaseTax().GetRaw() / 1000 + province->GetManpower().GetRaw() / 1000;
        if (walked != &kept) {
            kept = *walked;
            walked = &kept;
        }
        // The clamp keeps the narrowing cast in range; the cut to MaxRevoltSize is left to
        // CreateRevolt, which logs it.
        CreateRevolt(*province, static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX)));
    }
}

void CRevoltManager::CreateRevolt(CProvince& province, int32_t size) {
    const CSubUnitDefinition* infantry = nullptr;
    const CSubUnitDefinition* cavalry = nullptr;
    for (const CSubUnitDefinition* type : province.GetCoreUnitTypes()) {
        // Category 0 is infantry and 1 cavalry; the first type of each in the province's list is
        // taken.
        if (!infantry && type->GetCategory() == 0) infantry = type;
        if (!cavalry && type->GetCategory() == 1) cavalry = type;
    }
    // Cores that offer only cavalry make it the main type too, so the whole army is then cavalry.
    const CSubUnitDefinition* main = infantry ? infantry : cavalry;
    if (!main) return;
    CCountry* rebels = RebelTag().GetCountry();
    // Tested before anything is created, so a failure here leaves no half-built army behind.
    if (!rebels || !rebels->GetTag().IsRebels()) {
        LOG(LOG_ERROR) << "No rebel country \"REB\": no revolt in province " << province.GetId() << std::endl;
        return;
    }
    if (size > MaxRevoltSize) {
        LOG(LOG_ERROR) << "Revolt of size " << size << " in province " << province.GetId() << " cut to "
                       << MaxRevoltSize << std::endl;
        size = MaxRevoltSize;
    }
    size = std::max(size, 1);

    auto created = std::make_unique<CArmy>();
    created->AssignNewId();
    created->SetName(rebels->MakeSubUnitName(*main, province, false));
    // The rebel country takes ownership here and created is empty afterwards; from now on the army
    // is reached through the reference.
    CUnit& army = rebels->AddUnit(std::move(created));
    army.MoveToProvince(province);

    // The controller's share of infantry in the cost of an infantry and a cavalry regiment.
    const CCountry* controller = province.GetController().GetCountry();
    // An uncontrolled province is priced by the rebels' own costs, so the share below can still be
    // worked out.
    if (!controller) controller = rebels;
    CFixedPoint infantryCost;
    CFixedPoint cavalryCost;
    controller->GetUnitCost(infantryCost, 0, false);
    controller->GetUnitCost(cavalryCost, 1, false);
    const int64_t a = infantryCost.GetRaw() / 1000;
    // The sum is formed in 64 bits before the division. Costs of 10 and 30 give a = 10, b = 40 and
    // a share of 0.25: the dearer cavalry is, the fewer cavalry regiments appear.
    const int64_t b = (static_cast<int64_t>(infantryCost.GetRaw()) + cavalryCost.GetRaw()) / 1000;
    const double share = static_cast<double>(a) / static_cast<double>(b);

    CFixedPoint morale;
    rebels->GetLandMorale(morale);
    for (int32_t i = 0; i < size; ++i) {
        // The leading indices become cavalry, with a fractional count rounded up: size 8 at share
        // 0.25 gives 2 cavalry and 6 main, size 5 gives a limit of 1.25 and so 2 cavalry. Without
        // a cavalry type each regiment is of the main type.
        const CSubUnitDefinition* type = cavalry && i < size * share ? cavalry : main;
        auto regiment = std::make_unique<CRegiment>(type);
        regiment->AssignNewId();
        regiment->SetName(rebels->MakeSubUnitName(*type, province, false));
        regiment->SetHome(&province);
        regiment->SetMorale(morale);
        army.AddSubUnit(std::move(regiment));
    }
    if (IsRandomLogging()) {
        LOG(LOG_RANDOM) << "Revolt in " << province.GetName() << ", " << CountryName(province.GetOwner()) << " "
                        << army.GetObjectId().id << " " << army.GetObjectId().type
                        << " size: " << army.GetSubUnitCount() << std::endl;
    }
    // Comes after the regiment loop, so that the arrival is handled with the complete army rather
    // than an empty one.
    CCombatManager::GetInstance().HandleUnitArrival(army, province);

    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    const CCountry* local = player.GetCountry();
    // The test is on control, not ownership: the player is also told of revolts in foreign
    // provinces he occupies, and not of those in his own land held by another.
    if (local && player.IsValid() && province.GetController() == player) {
        std::vector<CTextParameter> parameters = local->GetMessageValues();
        parameters.push_back({"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_MARS")});
        parameters.push_back({"PROV", province.GetName()});
        Post("REVOLT", std::move(parameters), player, province.GetId());
        const int sound = FindSoundId("revolt", false);
        // Several revolts in the same month do not restart a sound that is still playing.
        if (!GetSound()->IsPlaying(sound)) GetSound()->Play(sound);
    }
}

void CRevoltManager::HandOverRebelUnits(CCountry& country, CProvince& province) {
    CCountry* rebels = RebelTag().GetCountry();
    if (!rebels) return;
    // Placing a unit again moves it within the province's list: the walk goes over a copy.
    std::vector<CUnit*> units;
    for (CUnit* unit : province.GetUnits()) {
        if (unit->GetOwner().IsRebels()) units.push_back(unit);
    }
    for (CUnit* unit : units) {
        // Ownership passes through held: the rebels give the unit up before the country takes it,
        // so it never has two owners. A unit the rebels do not hand out is left alone.
        std::unique_ptr<CUnit> held = rebels->RemoveUnit(*unit);
        if (!held) continue;
        CUnit& joined = country.AddUnit(std::move(held));
        joined.MoveToProvince(province);
    }
}

void CRevoltManager::CheckRebelIndependence(CCountry& country, bool force) {
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = Today();
    // The provinces the walk acts on: held by their owner, controlled by rebels, not the capital.
    const auto actsOn = [&](int32_t id) -> CProvince* {
        // Asked again for each province when its turn comes, because an earlier independence or
        // defection may have changed its owner or controller.
        CProvince* province = state.GetProvince(id);
        return province && province->GetOwner() == country.GetTag() && province->GetController().IsRebels() &&
                       id != country.GetCapitalId()
                   ? province
                   : nullptr;
    };
    // Provinces handed away during the walk are passed over: it goes over the list as it was. Nothing
    // changes before the first province it acts on, which most countries hold none of: the list is
    // copied from that one on.
    const std::vector<int32_t>& list = country.GetOwnedProvinces();
    const auto first = std::find_if(list.begin(), list.end(), [&](int32_t id) { return actsOn(id) != nullptr; });
    if (first == list.end()) return;
    // Copied before the first change, after which the iterator and the country's list can no
    // longer be relied on.
    const std::vector<int32_t> owned(first, list.end());
    for (int32_t id : owned) {
        CProvince* province = actsOn(id);
        if (!province) continue;
        // Read before the cores are walked, since independence sets a new controller and all cores
        // must be judged by the same date.
        const CZAMDate holdEnd = RebelHoldEnd(*province);
        const std::vector<CCountryTag> cores = province->GetCores();
        for (const CCountryTag& core : cores) {
            CCountry* candidate = core.GetCountry();
            // The candidate must own no land at all, so a country freed for one province is passed
            // over at the next. The force flag lifts only the date condition, not the others.
            if (!candidate || !candidate->GetOwnedProvinces().empty() || core.IsRebels() || core.IsNatives() ||
                core.IsPirates() || (!force && !(today > holdEnd)))
                continue;
            std::vector<CProvince*> cities;
            // The search covers the whole map, not just this country: a rebel-held city of another
            // owner joins too if it is a core. Only the province that started this needs the long
            // hold, not the cities gathered here.
            for (int32_t other = 1; other < state.GetProvinceCount(); ++other) {
                CProvince* city = state.GetProvince(other);
                if (city && city->IsCity() && city->GetController().IsRebels() && city->IsCore(core))
                    cities.push_back(city);
            }
            // Happens when the province is no city, or when an earlier core in this loop already
            // took the cities both claim.
            if (cities.empty()) continue;
            DeclareIndependence(core, cities);
            for (CProvince* city : cities) HandOverRebelUnits(*candidate, *city);
            // A forced independence ends here, without casus belli or war.
            if (force) continue;
            country.AddCasusBelli(core);
            CDeclareWarAction(core, country.GetTag(), today, false).Execute();
            const CCountry* independent = core.GetCountry();
            // The war is looked up through the new country's relation after the action has run; if
            // none came of it, there is nothing to name.
            if (CWar* war = independent ? independent->GetRelation(country.GetTag()).GetWar() : nullptr) war->GenerateName(false, true, false);
        }
        // Also reached for a province that has just become independent; CheckDefection then
        // returns at once because rebels no longer control it. Even under force, defection keeps
        // its own waiting time.
        CheckDefection(*province);
    }
}

int32_t CRevoltManager::ScoreDefection(const CProvince& province, const CProvince& neighbour,
                                       const CCountry& candidate) const {
    const CReligion& religion = province.GetReligion();
    const CReligion& stateReligion = candidate.GetReligion();
    // An accepted culture, the same religion and a tolerance of 3 without a core give 35 + 20 + 10
    // + 3 = 68, because the same religion also earns the group's 10. A negative tolerance lowers
    // the score.
    int32_t score = candidate.IsAcceptedCulture(province.GetCulture()) ? 35 : 10;
    if (&stateReligion == &religion) score += 20;
    if (&stateReligion.GetGroup() == &religion.GetGroup()) score += 10;
    score += candidate.GetTolerance(religion).GetRaw() / 1000;
    if (province.IsCore(candidate.GetTag())) score += 20;
    // The two refusals look at who controls the neighbouring province, which need not be the
    // candidate that owns it. They discard the score gathered so far.
    if (neighbour.GetController().IsRebels()) return -1;
    const CCountry* holder = neighbour.GetController().GetCountry();
    if (!religion.HasAnnex() && holder && holder->GetReligion().HasAnnex()) return -1;
    return score;
}

void CRevoltManager::CheckDefection(CProvince& province) {
    if (!province.GetController().IsRebels()) return;
    const CCountryTag owner = province.GetOwner();
    const CCountry* ownerCountry = owner.GetCountry();
    if (Today() < RebelHoldEnd(province) || province.GetSiege() ||
        (ownerCountry && ownerCountry->GetCapitalId() == province.GetId()))
        return;
    CCurrentGameState& state = GetCurrentGameState();
    CCountry* best = nullptr;
    // Starting at 0 with a strict comparison means a score of 0 or less never wins, and on a tie
    // the earlier adjacency keeps the province.
    int32_t bestScore = 0;
    // A country owning several neighbouring provinces is scored once for each, so a refusal
    // through one of them does not rule it out through another.
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = state.GetProvince(adjacency.neighbour);
        if (!neighbour) continue;
        const CCountryTag& tag = neighbour->GetOwner();
        CCountry* candidate = tag.GetCountry();
        // Left out are the present owner, countries at war with it, and countries that have not
        // discovered the province.
        if (!tag.IsValid() || !candidate || tag.GetIndex() == owner.GetIndex() ||
            candidate->HoldsWarWith(owner) || !province.IsDiscoveredBy(tag))
            continue;
        const int32_t score = ScoreDefection(province, *neighbour, *candidate);
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // Without a winner the province stays with the rebels and is tried again at a later check.
    if (best) Defect(*best, province);
}

void CRevoltManager::Defect(CCountry& country, CProvince& province) {
    const CCountryTag tag = country.GetTag();
    if (!tag.IsValid() || country.GetOwnedProvinces().empty()) return;
    // Taken as a copy before SetOwner, because the casus belli and the choice of message below
    // need the former owner.
    const CCountryTag oldOwner = province.GetOwner();
    if (CCountry* old = oldOwner.GetCountry()) old->AddCasusBelli(tag);
    const CZAMDate today = Today();
    province.SetOwner(tag, today, true, false);
    province.SetController(tag, today, true);
    HandOverRebelUnits(country, province);

    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    const char* type = nullptr;
    // The first match decides: the player who gains the province, then the one who loses it, then
    // an onlooker who has discovered it. Otherwise type stays null and nothing is posted.
    if (player == tag) type = "THEYDEFECT";
    else if (player == oldOwner) type = "WEDEFECT";
    else if (province.IsDiscoveredBy(player)) type = "OTHERDEFECT";
    if (type && player.IsValid()) {
        Post(type, {{"COUNTRY", country.GetName()}, {"PROV", province.GetName()}}, tag, province.GetId());
    }
}

void CRevoltManager::DeclareIndependence(const CCountryTag& tag, const std::vector<CProvince*>& provinces) {
    CCurrentGameState& state = GetCurrentGameState();
    CCountryTag oppressor;
    for (CProvince* province : provinces) {
        // Must be read before the transfer on the next line. When the provinces had different
        // owners, the message names the owner of the last one.
        oppressor = province->GetOwner();
        province->SetOwnerAndController(tag, Today(), true);
    }
    CCountry* country = tag.GetCountry();
    if (!country) return;
    const CProvince* capital = country->GetCapitalProvince();
    // With terra incognita on, the player hears of it only if he has discovered the new capital; a
    // country without a capital then goes unannounced.
    if (!state.IsTerraIncognita() || (capital && capital->IsDiscoveredBy(state.GetPlayerTag()))) {
        Post("INDEPENDANCE",
             {{"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")},
              {"ACTOR", country->GetName()},
              {"OPRESSOR", CountryName(oppressor)}},
             tag, 0);
    }
    // Game-play setting 0 at 0: rulers are made up rather than taken from history.
    if (state.GetGamePlaySettings().GetSetting(0) == 0) country->ChangeMonarch(nullptr);
}
