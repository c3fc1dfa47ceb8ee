// The budget sliders: their pay-outs, limits, progress, titles, completion dates and tooltips.
#include "country/distributionsetting.h"

#include <algorithm>
#include <climits>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/settings.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/selectable.h"
#include "message/messagehandler.h"
#include "military/subunitdefinition.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

namespace {

// Stability stops growing here.
constexpr int32_t TopStability = 3000;

// Saturates at the 32-bit limits instead of wrapping, so callers can add, subtract and multiply
// raw values in 64 bits and narrow them once at the end.
CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

// The localised text of a key with string parameters (numbers are written out before they come here).
std::string Text(const char* key, std::initializer_list<std::pair<const char*, std::string>> parameters = {}) {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    for (const auto& [name, value] : parameters) text.AddStringParameter(name, value);
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// The country's estimated monthly income x the share.
CFixedPoint GetMonthly(const CCountry& country, CFixedPoint share) {
    // The share comes from the caller and not from the slider, so a tooltip can describe a
    // position that has not been stored. An estimate of 50.000 at a share of 0.250 gives 50000 x
    // 250 / 1000 = 12500, which is 12.500.
    CFixedPoint estimated;
    country.GetEstimatedMonthlyIncome(estimated);
    return Clamped(int64_t{estimated.GetRaw()} * share.GetRaw() / 1000);
}

// The date when the rest is paid at the monthly amount: today + (rest / monthly + 1.000) whole
// months, in the format "mw w y"; "???" when nothing or less comes in a month (the date would only
// repeat today or lie in the past).
std::string GetExpectedDateText(CFixedPoint perMonth, CFixedPoint remaining) {
    // This test also keeps a zero divisor away from the Divide below.
    if (perMonth.GetRaw() <= 0) return "???";
    CFixedPoint months;
    // The rest counts as at least 1.000, so a cost already covered never yields a negative number
    // of months.
    std::max(remaining, CFixedPoint(1)).Divide(perMonth.GetRaw(), months);
    CZAMDate date = GetCurrentGameState().GetCurrentDate();
    // The added 1000 is one full month, not rounding: a rest of 90.000 at 30.000 a month is 3.000
    // and gives 4 months, and a rest of 100.000 is 3.333 and gives 4 as well.
    date.AddMonths(static_cast<int32_t>((int64_t{months.GetRaw()} + 1000) / 1000));
    return date.Format("mw w y", CSettings::GetInstance().GetTextParameters());
}

}  // namespace

CFixedPoint CDistributionSetting::GetPart(CFixedPoint income) const {
    // Each slider truncates its own part, so the parts can add up to less than the income. An
    // income of 0.010 split over three shares of 0.333 gives 0.003 each, 0.009 in all.
    return Clamped(int64_t{income.GetRaw()} * m_share.GetRaw() / 1000);
}

// --- The treasury ---

void CDistributeTreasury::GetTitle(std::string& out) const {
    out = Text("TECH_TRESURY_TITLE");
}

void CDistributeTreasury::GetTooltip(CTooltipText& out, CFixedPoint share) const {
    out.text.clear();
    out.description.clear();
    CFixedPoint gold, reduction;
    GetCountry().GetGoldInflation(gold);
    GetCountry().GetInflationReduction(reduction);
    const bool noInflation = GetCurrentGameState().GetGamePlaySettings().GetSetting(6) != 0;
    // With a share of 0.250, gold inflation of 0.100 and a reduction of 0.050 the total is 0.300,
    // or 0.050 when the setting leaves the share out. BUDGET shows the share in both cases, and
    // the total can fall below zero.
    const int64_t total = (noInflation ? 0 : int64_t{share.GetRaw()}) + gold.GetRaw() - reduction.GetRaw();
    out.text = Text("TREASURY_DISTRIBUTION", {{"BUDGET", FixedToString(share.GetRaw(), 2)},
                                              {"GOLD", FixedToString(gold.GetRaw(), 2)},
                                              {"REDUCTION", FixedToString(reduction.GetRaw(), 2)},
                                              {"TOTAL", FixedToString(Clamped(total).GetRaw(), 2)}});
}

// --- Stability ---

CFixedPoint CDistributeStability::PayOut(CFixedPoint income) {
    const CFixedPoint part = GetPart(income);
    // A blocked slider hands its part back before the modifier is looked up, so no bonus is
    // invested at the top.
    if (IsBlocked()) return part;
    const CFixedPoint bonus = GetCountry().GetModifier().GetValue(MODIFIER_STABILITY_INVESTMENT);
    // The bonus comes on top of the income, so stability can grow even at a share of 0. A part of
    // 10.000 with a bonus of 2.000 invests 12.000, and nothing goes back to the treasury.
    GetCountry().InvestInStability(Clamped(int64_t{part.GetRaw()} + bonus.GetRaw()));
    return CFixedPoint();
}

bool CDistributeStability::IsBlocked() const {
    CFixedPoint stability;
    GetCountry().GetStability(stability);
    return stability.GetRaw() >= TopStability;
}

void CDistributeStability::GetProgress(CFixedPoint& out) const {
    CFixedPoint investment;
    GetCountry().GetStabilityInvestment(investment);
    // The result is a fraction of the cost: 50.000 invested towards 200.000 gives 0.250.
    investment.Divide(GetCountry().GetStabilityCost().GetRaw(), out);
}

void CDistributeStability::GetTitle(std::string& out) const {
    out = Text("TECH_STABILITY_TITLE");
}

void CDistributeStability::GetTooltip(CTooltipText& out, CFixedPoint share) const {
    out.text.clear();
    out.description.clear();
    const CCountry& country = GetCountry();
    const CFixedPoint cost = country.GetStabilityCost();
    CFixedPoint stability, investment;
    country.GetStability(stability);
    country.GetStabilityInvestment(investment);
    const CFixedPoint monthly = GetMonthly(country, share);
    std::string body;
    if (IsBlocked()) {
        out.text = Text("MAXED_OUT");
        // At the top the cost stands on both sides, so the line reads as fully paid whatever
        // investment the country still holds.
        body = FixedToStringGeneral(cost.GetRaw()) + " / " + FixedToStringGeneral(cost.GetRaw()) + "\n";
    } else {
        // The date counts the modifier as well as the slider's money, while MONTHLY_INTO below
        // shows the slider's money alone and the modifier's sources follow it.
        const CFixedPoint perMonth =
            Clamped(int64_t{monthly.GetRaw()} + country.GetModifier().GetValue(MODIFIER_STABILITY_INVESTMENT).GetRaw());
        const CFixedPoint remaining = Clamped(int64_t{cost.GetRaw()} - investment.GetRaw());
        // The name is the level being paid for, one whole step above the present one: stability
        // 1.000 is shown as 2.
        out.text = Text("CURRENT_STAB_ETA", {{"NAME", FixedToString(Clamped(int64_t{stability.GetRaw()} + 1000).GetRaw(), 0)},
                                             {"DATE", GetExpectedDateText(perMonth, remaining)}});
        body = FixedToString(investment.GetRaw(), 1) + " / " + FixedToStringGeneral(cost.GetRaw()) + "\n";
    }
    body += Text("MONTHLY_INTO", {{"CASH", FixedToString(monthly.GetRaw(), 0)}});
    body += country.GetModifier().GetTypeSourcesText(MODIFIER_STABILITY_INVESTMENT, CFixedPoint(1));
    out.description = body;
}

// --- Technology ---

namespace {

// The table's investment modifier of the country (0 for a table without one).
CFixedPoint GetInvestmentBonus(const CCountry& country, const CTechnologyTable& table) {
    // A negative index marks a table without an investment modifier and must not reach GetValue.
    const int32_t index = table.GetInvestmentModifierIndex();
    return index >= 0 ? country.GetModifier().GetValue(index) : CFixedPoint();
}

}  // namespace

std::string CDistributeTechnology::GetName() const {
    return m_table->GetName();
}

bool CDistributeTechnology::IsBlocked() const {
    return GetCountry().GetTechnologyStatus().IsAtMaxLevel(*m_table);
}

void CDistributeTechnology::GetProgress(CFixedPoint& out) const {
    const CTechnologyStatus& status = GetCountry().GetTechnologyStatus();
    status.GetInvestment(*m_table).Divide(status.GetCost(*m_table).GetRaw(), out);
}

const CTechnology* CDistributeTechnology::GetLevel() const {
    const int32_t level = GetCountry().GetTechnologyStatus().GetTableEntry(*m_table);
    // A level outside the table yields no technology, so callers have to expect null.
    if (level < 0 || level >= m_table->GetLevelCount()) return nullptr;
    return &m_table->GetTechnology(level);
}

void CDistributeTechnology::GetTitle(std::string& out) const {
    // The table's name is part of the text key, so renaming a table also needs a new title text,
    // and a new MESS_INFO_ text for the message in PayOut.
    const std::string key = "TECH_" + GetName() + "_TITLE";
    out = Text(key.c_str());
}

std::string CDistributeTechnology::GetNextLevelText() const {
    const int32_t next = GetCountry().GetTechnologyStatus().GetTableEntry(*m_table) + 1;
    std::string text;
    // At the last level the next index equals the level count and the text stays empty. PayOut
    // puts the text of "none" in its place, while the tooltip shows the empty body.
    if (next >= 0 && next < m_table->GetLevelCount()) m_table->GetTechnology(next).GetEffectsText(GetCountry().GetTag(), text);
    return text;
}

void CDistributeTechnology::GetCompletionDate(CZAMDate& out) const {
    out = GetCurrentGameState().GetCurrentDate();
    // The optional is read without a check because this final class's own GetMonthsToCompletion
    // returns a value on every path.
    out.AddMonths(*GetMonthsToCompletion());
}

std::optional<int32_t> CDistributeTechnology::GetMonthsToCompletion() const {
    const CTechnologyStatus& status = GetCountry().GetTechnologyStatus();
    // An investment that already covers the cost still leaves 1.000 to pay. Only the table's
    // modifier is counted as income below, so the result can differ from the tooltip's date, which
    // adds the slider's monthly money.
    const CFixedPoint remaining = std::max(
        Clamped(int64_t{status.GetCost(*m_table).GetRaw()} - status.GetInvestment(*m_table).GetRaw()), CFixedPoint(1));
    CFixedPoint months;
    remaining.Divide(GetInvestmentBonus(GetCountry(), *m_table).GetRaw(), months);
    return static_cast<int32_t>((int64_t{months.GetRaw()} + 1000) / 1000);
}

void CDistributeTechnology::RefreshPreferredUnits() const {
    CCountry& country = GetCountry();
    const CTechnologyGroup& group = country.GetTechnologyGroup();
    for (const CSubUnitDefinition* type : country.GetTechnologyStatus().GetEnabledUnitTypes()) {
        if (!type) continue;
        const int32_t category = type->GetCategory();
        // The preferred type is fetched anew for each candidate, because an earlier turn of the
        // loop may just have replaced it.
        const CSubUnitDefinition& current = country.GetPreferredSubUnit(category);
        // For ships a higher id counts as better and the technology group is not asked, so the
        // category ends with the highest id among its enabled types and the one it had.
        if (type->IsNaval() && type->GetId() > current.GetId()) {
            country.SetPreferredUnit(category, *type);
            continue;
        }
        // Otherwise only an empty category takes the type, and only one of the country's group or of
        // none.
        const bool ownGroup = !type->HasTechnologyGroup() || !type->GetTechnologyGroup().IsValid() || type->IsOfGroup(group);
        // Land types only fill an empty category, since SetPreferredUnit re-equips the country's
        // existing regiments of the old type and resets their morale. A ship type that failed the
        // id test also falls through to this rule.
        if (!current.IsReal() && ownGroup) country.SetPreferredUnit(category, *type);
    }
}

CFixedPoint CDistributeTechnology::PayOut(CFixedPoint income) {
    const CFixedPoint part = GetPart(income);
    if (IsBlocked()) return part;
    CCountry& country = GetCountry();
    const bool local = country.IsLocalPlayer();
    std::string bonusEffect;
    if (local) {
        // The text has to be read before Invest. At level 4 it describes level 5; once the level
        // is reached, the same call would describe level 6.
        bonusEffect = GetNextLevelText();
        if (bonusEffect.empty()) bonusEffect = Text("none");
    }
    const CFixedPoint amount = Clamped(int64_t{part.GetRaw()} + GetInvestmentBonus(country, *m_table).GetRaw());
    // Invest answers whether a level was reached. Without one the work ends here, and nothing is
    // handed back because the part has been spent.
    if (!country.GetTechnologyStatus().Invest(*m_table, amount)) return CFixedPoint();
    // This runs before the local-player test, so every country that gains a level updates its
    // units; only the sound and the message are for the local player.
    RefreshPreferredUnits();
    if (!local) return CFixedPoint();

    const int sound = FindSoundId("techadvance", false);
    // A sound already playing is not started again, so several tables advancing together do not
    // restart it.
    if (!GetSound()->IsPlaying(sound)) GetSound()->Play(sound);
    const std::string name = GetName();
    // Any table other than land_tech and naval_tech is announced by the government head.
    const char* messenger = name == "land_tech" ? "MESSAGE_HEAD_MARS" : name == "naval_tech" ? "MESSAGE_HEAD_ADM" : "MESSAGE_HEAD_GOV";
    // The LEVEL parameter below is read after Invest and so names the level just reached, while
    // BONUSEFFECT was saved before it.
    const std::string effectKey = "MESS_INFO_" + name;
    const CTextParameterList parameters = {
        {"BONUSEFFECT", bonusEffect},
        {"LEVEL", std::to_string(country.GetTechnologyStatus().GetTableEntry(*m_table))},
        {"TYPE", m_table->GetLocalizedName()},
        {"TITLE", country.GetGovernment().GetRulerTitle(country.GetMonarch().IsFemale())},
        {"EFFECT", Text(effectKey.c_str())},
        {"MESSENGER", Text(messenger)},
    };
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType("TECH"), parameters, country.GetTag()));
    return CFixedPoint();
}

void CDistributeTechnology::GetTooltip(CTooltipText& out, CFixedPoint share) const {
    out.text.clear();
    out.description.clear();
    // A table at its last level shows only this line and keeps the body empty; there is no next
    // level to price or date.
    if (IsBlocked()) {
        out.text = Text("MAXED_OUT");
        return;
    }
    const CCountry& country = GetCountry();
    const CTechnologyStatus& status = country.GetTechnologyStatus();
    const int32_t level = status.GetTableEntry(*m_table);
    const CFixedPoint cost = status.GetCost(*m_table);
    const CFixedPoint invested = status.GetInvestment(*m_table);
    const CFixedPoint monthly = GetMonthly(country, share);
    const CFixedPoint bonus = GetInvestmentBonus(country, *m_table);
    // The date rests on the slider's money plus the modifier, so a table with a positive modifier
    // gets a date even at a share of 0.
    const CFixedPoint perMonth = Clamped(int64_t{monthly.GetRaw()} + bonus.GetRaw());
    const CFixedPoint remaining = Clamped(int64_t{cost.GetRaw()} - invested.GetRaw());
    // The number in brackets is the level being researched: a country at level 4 sees 5.
    std::string text = Text("CURRENT_ETA", {{"NAME", m_table->GetLocalizedName() + " (" + std::to_string(int64_t{level} + 1) + ")"},
                                            {"DATE", GetExpectedDateText(perMonth, remaining)}});
    text += "\n" + FixedToString(invested.GetRaw(), 0) + " / " + FixedToString(cost.GetRaw(), 0) + "\n";
    text += Text("MONTHLY_INTO", {{"CASH", FixedToString(monthly.GetRaw(), 1)}});
    // GetInvestmentBonus turns a missing modifier into 0, but the sources text takes the index
    // itself, so the negative index has to be kept out here.
    if (m_table->GetInvestmentModifierIndex() >= 0)
        text += country.GetModifier().GetTypeSourcesText(m_table->GetInvestmentModifierIndex(), CFixedPoint(1));
    const int32_t ahead = status.GetYearsAhead(*m_table, level);
    // The line appears only for a positive number of years; a table on time or behind adds
    // nothing.
    if (ahead > 0) text += "\n" + Text("TIME_AHEAD", {{"NUMBER", FloatToString(static_cast<float>(ahead), 0)}});
    out.text = text;
    out.description = GetNextLevelText();
}
