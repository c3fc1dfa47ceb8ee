// The missionary construction.
#include "map/missionaryconstruction.h"

#include "country/country.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "map/maptext.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

constexpr int RANDOM_MISSIONARY = 10;

}  // namespace

bool CMissionaryConstruction::Start() {
    const CCountryTag& tag = GetCountry();
    const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    // A tag without a country falls back to the null group, so the model name still has a group in
    // front of its suffix.
    const std::string group = country ? country->GetReligion().GetGroup().GetTag() : CReligionGroup::GetNullGroup().GetTag();
    CreateSiteModels(group + "_missionary");
    return true;
}

int32_t CMissionaryConstruction::GetChancePercent() const {
    const CCountryTag& tag = GetCountry();
    const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    const CProvince* province = GetProvince();
    if (!country || !province) return 0;
    // The raw value counts in thousandths, and the integer division drops the rest: a raw 257
    // gives 25700 / 1000 = 25 per cent.
    return country->GetMissionaryPlacementChance(*province).GetRaw() * 100 / 1000;
}

// A draw below the chance succeeds: at 25 per cent, 24 converts the province and 25 fails. Without
// a country or province the chance is 0, but the number is drawn before those checks.
bool CMissionaryConstruction::Complete() {
    // The draw is made in every case, so that every machine stays in step.
    const bool failed = SyncedRandom(RANDOM_MISSIONARY) % 100 >= GetChancePercent();
    const CCountryTag tag = GetCountry();
    CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    CProvince* province = GetProvince();
    // Religions are compared by address. If the province already has the country's religion, there
    // is no message, conversion or revolt, whatever the draw was.
    if (!country || !province || &province->GetReligion() == &country->GetReligion()) return true;
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag& owner = province->GetOwner();
    // The index test keeps a province without owner from matching a player tag that has no country
    // either.
    if (owner.GetIndex() != 0 && owner == state.GetPlayerTag()) {
        CTextParameterList parameters = state.GetPlayerTag().GetCountry()->GetMessageValues();
        parameters.push_back({"PROV", province->GetName()});
        parameters.push_back({"MESSENGER", LocalizeMapText("MESSAGE_HEAD_GOV")});
        CMessageHandler& messages = CMessageHandler::GetInstance();
        messages.AddMessage<CMessageHandler>(CMessage(messages.GetMessageType(failed ? "MISSFAIL" : "MISSSUCC"),
                                                      std::move(parameters), owner, province->GetId()),
                                             messages, &CMessageHandler::GoToProvince);
    }
    if (failed) {
        CFixedPoint third;
        // The divisor is in thousandths as well, so this divides by 3. A base tax of 6 gives 2,
        // and the revolt is created with 3; the added 1 keeps it from being 0 for a poor province.
        province->GetBaseTax().Divide(3000, third);
        CRevoltManager::GetInstance().CreateRevolt(*province, (third + CFixedPoint(1)).ToInt());
        return true;
    }
    // This must come before SetReligion, because the test asks the religion that the province is
    // about to lose.
    if (province->GetReligion().HasAnnex()) province->SetCulture(country->GetPrimaryCulture(), true);
    province->SetReligion(country->GetReligion(), true);
    return true;
}

int32_t CMissionaryConstruction::GetTypeKeyword() const {
    return KEYWORD_MISSIONARY_CONSTRUCTION;
}

void CMissionaryConstruction::GetTooltipText(CTooltipText& tooltip) const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "MIS_CONST_TIP");
    // The chance is worked out anew here and again in Complete; the figure shown is not stored.
    text.AddIntParameter("CHANCE", GetChancePercent());
    text.AddStringParameter("DATE", GetCompletionDate().GetLocalizedText());
    tooltip.text = text.Format(CSettings::GetInstance().GetTextParameters());
}
