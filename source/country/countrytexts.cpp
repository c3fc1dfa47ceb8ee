// What a country says about itself: why a conversion is blocked, unit costs, its reputation and
// prestige band, lists of provinces and countries, morale and force-limit tooltips, its monarchs and
// the names of new rulers, the values that messages about it show, and its diplomatic overview.
#include <algorithm>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/subunitdefinition.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// The caller id of the draws of rulers' names.
constexpr int RandomRegnalName = 23;
// The caller id of the draws of names for leaders and advisors.
constexpr int RandomPersonName = 2;

std::string Localize(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

std::string Format(const CLocalizedText& text) {
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

// The separator after an item with `following` items still to come: ", " before two or more, a blank
// and the text of "AND" before the last, nothing after it.
std::string ListSeparator(size_t following) {
    // No blank is added after the word, so any blank between it and the last item has to come with
    // the localised text.
    if (following >= 2) return ", ";
    if (following == 1) return " " + Localize("AND");
    return std::string();
}

// The words of a text split at blanks, empty words left out.
std::vector<std::string> Words(const std::string& text) {
    // Callers look at the first character of each word and compare words by position, so a doubled
    // blank must not leave an empty word that shifts the ones after it.
    std::vector<std::string> words = SplitString(text, ' ');
    std::erase(words, std::string());
    return words;
}

}  // namespace

// Names, not provinces, are compared: two provinces that share a name are written once. A null
// entry counts as the name "".
std::string FormatProvinceList(const std::vector<const CProvince*>& provinces) {
    std::string text;
    std::vector<std::string> written;
    for (size_t i = 0; i < provinces.size(); ++i) {
        const std::string name = provinces[i] ? provinces[i]->GetName() : std::string();
        // A name written already is left out, but its place still counts for the separators.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        written.push_back(name);
        text += name + ListSeparator(provinces.size() - i - 1);
    }
    return text;
}

std::string FormatProvinceIdList(const std::vector<int32_t>& provinceIds) {
    const CCurrentGameState* state = PeekCurrentGameState();
    std::vector<const CProvince*> provinces;
    // An id is never dropped here. Without a game state each becomes a null entry, so the list
    // stays as long as the ids.
    for (int32_t id : provinceIds) provinces.push_back(state ? state->GetProvince(id) : nullptr);
    return FormatProvinceList(provinces);
}

std::string FormatCountryList(const std::vector<CCountryTag>& tags, const std::vector<CCountryTag>& marked) {
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        text += tags[i].GetName();
        // The star goes between the name and its separator. Tags match by index, and unlike the
        // province list this one keeps repeated entries.
        if (std::find(marked.begin(), marked.end(), tags[i]) != marked.end()) text += "*";
        text += ListSeparator(tags.size() - i - 1);
    }
    return text;
}

std::string FormatCountryFlagList(const std::vector<CCountryTag>& tags) {
    std::string text;
    // An item reads as the name followed by its letters, such as "(@FRA)", and then the separator.
    for (size_t i = 0; i < tags.size(); ++i)
        text += tags[i].GetName() + " (@" + tags[i].GetCode() + ")" + ListSeparator(tags.size() - i - 1);
    return text;
}

// The checks run in a fixed order and the first that applies gives the text, so only one reason is
// shown even when several hold. An empty string means that nothing blocks the conversion.
std::string CCountry::GetConversionBlockReason(const CReligion& religion) const {
    const CReligion& state = GetReligion();
    if (m_convert) return Localize("CONVREL_KINGFORCED");
    // Religions are told apart by address, so the caller has to pass the shared definition and not
    // a copy. Testing this before the allowed conversions gives the present religion its own text,
    // whatever that list holds.
    if (&religion == &state) return Localize("CONVREL_SAME");
    if (m_atWar) return Localize("CONVREL_WAR");
    if (m_stability < CFixedPoint()) return Localize("CONVREL_STAB");
    if (!state.GetAllowedConversions().Contains(&religion)) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "CONVREL_NONLEGAL");
        text.AddStringParameter("NEW", religion.GetLocalizedName());
        text.AddStringParameter("OLD", state.GetLocalizedName());
        return Format(text);
    }
    // The defender asked about is that of the religion the country would leave, not of the one it
    // would take up.
    if (state.GetDefender() == m_tag) return Localize("CONVREL_DEF");
    return std::string();
}

std::string CCountry::GetUnitCostText(const CSubUnitDefinition& type, const CProvince& province, bool mercenary) const {
    CFixedPoint cost;
    // The mercenary flag bears on the price only, and the province on the recruitment time only.
    GetUnitCost(cost, type.GetCategory(), mercenary);
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "COST");
    text.AddStringParameter("AMOUNT", FixedToStringGeneral(cost.GetRaw()));
    text.AddIntParameter("TIME", GetRecruitmentTime(type.GetCategory(), province));
    return Format(text);
}

std::string CCountry::GetReputationText() const {
    CFixedPoint ratio;
    m_badboy.Divide(GetBadboyLimit().GetRaw(), ratio);
    // The upper bounds of the digits 0 to 8; 9 above them all.
    constexpr int32_t Bounds[] = {10, 100, 200, 400, 600, 800, 1000, 1200, 1400};
    // upper_bound finds the first bound strictly above the ratio, so a ratio equal to a bound
    // already belongs to the next digit. A raw ratio of 650 stops at 800, position 5, and gives
    // digit 5; 10 gives 1, and 1400 passes every bound and gives 9.
    const auto digit = std::upper_bound(std::begin(Bounds), std::end(Bounds), ratio.GetRaw()) - std::begin(Bounds);
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a game state no country counts as the player's, and the "OTHER" wording is used.
    const bool local = state && state->GetPlayerTag() == m_tag;
    return Localize(((local ? "BADBOY" : "BADBOYOTHER") + std::to_string(digit)).c_str());
}

std::string CCountry::GetPrestigeBackground() const {
    // The lower bounds, each exclusive, of the bands 11 down to 2; band 1 below them all.
    constexpr int32_t Bounds[] = {900, 700, 500, 300, 100, -100, -300, -500, -700, -800};
    // Each bound that the prestige fails to exceed costs one band, and the ten bounds lead from 11
    // down to 1. A raw prestige of 0 fails the five bounds from 900 to 100, then exceeds -100 and
    // stays at band 6. Exactly 900 is band 10. Adding or removing a bound means changing this
    // start value too.
    int32_t band = 11;
    for (int32_t bound : Bounds) {
        if (m_prestige.GetRaw() > bound) break;
        --band;
    }
    return Localize(("bg_prestige_" + std::to_string(band)).c_str());
}

// Replaces what the caller's string held. The technology's value comes first, then the sources of
// the modifier on a new line; that line break is written even when there are no sources.
void CCountry::GetLandMoraleText(std::string& out) const {
    out = Localize("COUNTRY_MORALE_TECH") + ": " + FixedToStringGeneral(m_technologyStatus->GetLandMorale().GetRaw()) +
          "\n" + m_modifier.GetTypeSourcesText(MODIFIER_LAND_MORALE, CFixedPoint(1));
}

// Built like the land text, from the naval value and the naval modifier type.
void CCountry::GetNavalMoraleText(std::string& out) const {
    out = Localize("COUNTRY_MORALE_TECH") + ": " +
          FixedToStringGeneral(m_technologyStatus->GetNavalMorale().GetRaw()) + "\n" +
          m_modifier.GetTypeSourcesText(MODIFIER_NAVAL_MORALE, CFixedPoint(1));
}

namespace {

// "BASE", the base, then each non-empty source text on a line of its own.
std::string ForceLimitText(const CModifier& modifier, CFixedPoint base, int32_t limit, int32_t factor) {
    std::string text = Localize("BASE") + " " + FixedToStringGeneral(base.GetRaw());
    // The sources of the limit come before those of the factor. The line break is written only
    // together with a text, so a type without sources leaves no blank line.
    for (int32_t type : {limit, factor}) {
        const std::string sources = modifier.GetTypeSourcesText(type, CFixedPoint(1));
        if (!sources.empty()) text += "\n" + sources;
    }
    return text;
}

}  // namespace

// Land and naval limits start from the same GetForceLimitBase and differ only in the two modifier
// types.
void CCountry::GetLandForceLimitText(std::string& out) const {
    out = ForceLimitText(m_modifier, GetForceLimitBase(), MODIFIER_LAND_FORCELIMIT, MODIFIER_LAND_FORCELIMIT_MODIFIER);
}

void CCountry::GetNavalForceLimitText(std::string& out) const {
    out = ForceLimitText(m_modifier, GetForceLimitBase(), MODIFIER_NAVAL_FORCELIMIT,
                         MODIFIER_NAVAL_FORCELIMIT_MODIFIER);
}

// The earlier rulers are copied and the reigning one is added last, so the result is never empty
// and the country's own list stays unchanged. MakeRegnalName counts on the reigning ruler being
// included.
std::vector<CMonarch*> CCountry::GetAllMonarchs() const {
    std::vector<CMonarch*> monarchs = m_previousMonarchs;
    monarchs.push_back(&GetMonarch());
    return monarchs;
}

// The country comes from the first tag of the message, not from this object, which only supplies
// the idler. With an invalid tag, no country, no capital or no idler nothing is selected, and the
// result is still true.
bool CCountry::GoToCapitalCallback(const CMessage& message) const {
    const CCountryTag& first = message.GetFirstTag();
    const CCountry* country = first.IsValid() ? first.GetCountry() : nullptr;
    CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    if (m_idler && capital) m_idler->SelectProvince(*capital);
    return true;
}

std::string CCountry::PickMonarchName(bool allowFemale) const {
    // Only women's names and women not allowed: no draw could ever end, so none is made.
    if (!allowFemale && m_monarchNames.GetUnflaggedWeight() == 0) return std::string();
    // Still needed after the check above, which lets an empty list through when women are allowed.
    if (m_monarchNames.GetTotalWeight() == 0) return std::string();
    const SWeightedString* entry = nullptr;
    // The draw covers flagged names too and is repeated until one is allowed; the unflagged weight
    // checked above lets it end. Every repeat takes another SyncedRandom value, so a change to
    // this loop shifts the draws that follow.
    do {
        entry = m_monarchNames.PickWeighted(SyncedRandom(RandomPersonName), true);
    } while (entry && entry->flagged && !allowFemale);
    if (!entry) return std::string();
    std::string name;
    // The number mark is dropped, because this name is not a regnal one. Each word kept brings a
    // blank after it, so a leader name can follow directly: "Henri #3" with the leader name
    // "Duval" becomes "Henri Duval".
    for (const std::string& word : Words(entry->text)) {
        if (word[0] != '#') name += word + ' ';
    }
    // The check also keeps the remainder below from dividing by zero.
    if (!m_leaderNames.empty()) {
        name += m_leaderNames[static_cast<size_t>(SyncedRandom(RandomPersonName)) % m_leaderNames.size()];
    }
    return name;
}

// Besides returning the name, this may mark the given monarch as female. When it returns an empty
// string, the monarch has not been touched.
std::string CCountry::MakeRegnalName(CMonarch& monarch) const {
    // A religious government never draws a woman's name.
    const bool includeWomen = !GetGovernment().IsReligious();
    const int32_t total = includeWomen ? m_monarchNames.GetTotalWeight() : m_monarchNames.GetUnflaggedWeight();
    if (total == 0) return std::string();
    // Unlike PickMonarchName, this leaves the women's names out of the draw itself, so a single
    // draw is enough. The total tested above has to follow the same choice.
    const SWeightedString* entry = m_monarchNames.PickWeighted(SyncedRandom(RandomRegnalName), includeWomen);
    if (!entry) return std::string();

    const size_t hash = entry->text.find('#');
    // The number after '#' is the highest one taken as used before the game's own rulers are
    // counted; without a '#' it is 0.
    const int32_t start = hash == std::string::npos ? 0 : StringToInt(entry->text.substr(hash + 1));
    const std::vector<std::string> words = Words(entry->text);
    const auto numbered = std::find_if(words.begin(), words.end(), [](const std::string& word) { return word[0] == '#'; });
    // The words before position k are the name proper, and k is where the numeral stands. Without
    // a word starting with '#', k is the number of words.
    const size_t k = static_cast<size_t>(numbered - words.begin());

    // The highest regnal number of an earlier ruler of the same name, the reigning one included.
    int32_t highest = start;
    for (const CMonarch* previous : GetAllMonarchs()) {
        const std::vector<std::string> theirs = Words(previous->GetMonarchName());
        // The size has to be tested first, since std::equal reads k words of the other name and
        // the numeral is then read at k.
        if (theirs.size() <= k || !std::equal(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k), theirs.begin()))
            continue;
        // A word at that place that is no Roman numeral, such as part of a longer name, does not
        // raise the count.
        if (IsRomanNumeral(theirs[k])) highest = std::max(highest, RomanToInt(theirs[k]));
    }
    // Never below 1, even for a negative start, as Roman numerals have no zero or negative
    // numbers. For "Henri #3" with an earlier "Henri IV", start is 3, highest becomes 4 and the
    // new name is "Henri V". With no earlier Henri it is "Henri IV".
    const int32_t number = std::max(highest, 0) + 1;

    std::string name;
    for (const std::string& word : words) {
        if (!name.empty()) name += ' ';
        // An entry without a '#' word takes no numeral: its words are returned as they are, joined
        // by single blanks.
        name += word[0] == '#' ? IntToRoman(number) : word;
    }
    // The mark is only ever set, never cleared, so a monarch already female stays so after an
    // unflagged name.
    if (entry->flagged) monarch.SetFemale(true);
    return name;
}

std::vector<std::string> CCountry::GetDiplomaticOverview() const {
    // The countries that own land, in index order.
    std::vector<const CCountry*> considered;
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // Index 0 is skipped because it belongs to the null tag.
    for (int32_t index = 1; index < database.GetCount(); ++index) {
        const CCountry* country = database.GetCountry(index);
        if (country && country != this && !country->GetOwnedProvinces().empty()) considered.push_back(country);
    }

    std::vector<std::string> lines;
    const auto addLine = [&lines](const char* key, const std::vector<CCountryTag>& group,
                                  const std::vector<CCountryTag>& marked) {
        // A group without members gives no line, so the number of lines varies and a caller cannot
        // find a group by its position.
        if (group.empty()) return;
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        text.AddStringParameter("LIST", FormatCountryList(group, marked));
        lines.push_back(Format(text));
    };

    // One line per war, the opposing side's first country marked in every one of them.
    std::vector<const CWar*> wars;
    // All wars are gathered before the first line is written, because each line stars the leading
    // enemies of every war. With one war against A and B and another against B and C, A and B are
    // marked, so B has a star in the first line although it leads only the second enemy side.
    std::vector<CCountryTag> marked;
    for (const CCountry* country : considered) {
        const CWar* war = GetRelation(country->GetTag()).GetWar();
        // The same war turns up once for each enemy in it, and only the first find is kept. A war
        // is found only through a country that owns land, but its line then names the whole
        // opposing side, landless countries included.
        if (!war || std::find(wars.begin(), wars.end(), war) != wars.end()) continue;
        wars.push_back(war);
        const auto& attackers = war->GetAttackers();
        // A country not listed among the attackers is taken to be a defender, here and in the loop
        // below, which must choose the same side.
        const bool attacking = std::find(attackers.begin(), attackers.end(), m_tag) != attackers.end();
        const auto& enemies = attacking ? war->GetDefenders() : attackers;
        if (!enemies.empty()) marked.push_back(enemies.front());
    }
    for (const CWar* war : wars) {
        const auto& attackers = war->GetAttackers();
        const bool attacking = std::find(attackers.begin(), attackers.end(), m_tag) != attackers.end();
        addLine("ATWARWITH", attacking ? war->GetDefenders() : attackers, marked);
    }

    // The other groups, each a test of this country's status S toward C and C's status T toward it.
    using Test = bool (*)(const CDiplomacyStatus& s, const CDiplomacyStatus& t);
    struct SGroup {
        const char* key;
        Test test;
    };
    // The order of the entries is the order of the lines. The tests capture nothing, which is what
    // lets them be stored as plain function pointers.
    static const SGroup Groups[] = {
        {"TRUCEWITH", [](const auto& s, const auto&) { return s.HasTruce(); }},
        {"ALLIEDWITH", [](const auto& s, const auto&) { return s.IsAllied(); }},
        {"LEADUNIONS", [](const auto& s, const auto&) { return s.LeadsUnionOver(); }},
        {"INUNION", [](const auto& s, const auto&) { return s.IsInUnionUnder(); }},
        {"ROYALMARRIAGE", [](const auto& s, const auto&) { return s.HasRoyalMarriage(); }},
        {"OPENEDMARKET", [](const auto& s, const auto&) { return s.HasOpenMarket(); }},
        {"LEADVASSAL", [](const auto& s, const auto&) { return s.IsOverlordOf(); }},
        {"AMVASSAL", [](const auto& s, const auto&) { return s.IsVassalOf(); }},
        {"HASCBON", [](const auto& s, const auto&) { return s.HasCasusBelli(); }},
        {"GUARANTEED", [](const auto& s, const auto&) { return s.IsGuaranteedBy(); }},
        {"GUARANTING", [](const auto& s, const auto&) { return s.IsGuaranteeing(); }},
        {"WARNED", [](const auto& s, const auto&) { return s.HasWarned(); }},
        {"WARNING", [](const auto& s, const auto&) { return s.IsWarnedBy(); }},
        {"PAYSUB", [](const auto& s, const auto&) { return s.IsSubsidising(); }},
        {"GETSUB", [](const auto& s, const auto&) { return s.IsSubsidisedBy(); }},
        {"CD_AGREEMENTS", [](const auto& s, const auto&) { return s.HasTradeAgreement(); }},
        {"CD_ISEMBARGOED", [](const auto&, const auto& t) { return t.HasTradeRefusal(); }},
        {"CD_ISEMBARGOING", [](const auto& s, const auto&) { return s.HasTradeRefusal(); }},
        {"CD_GIVESACCESS", [](const auto&, const auto& t) { return t.HasMilitaryAccess(); }},
        {"CD_HASACCESS", [](const auto& s, const auto&) { return s.HasMilitaryAccess(); }},
    };
    for (const SGroup& group : Groups) {
        std::vector<CCountryTag> members;
        for (const CCountry* country : considered) {
            // Both directions are fetched for every test, though most read only one. A country may
            // appear in several groups, and within a group the members stay in index order.
            if (group.test(GetRelation(country->GetTag()), country->GetRelation(m_tag))) members.push_back(country->GetTag());
        }
        addLine(group.key, members, {});
    }
    return lines;
}

void CCountry::GetDiplomaticOverviewText(std::string& out) const {
    out.clear();
    bool white = true;
    // Each line gets the byte 0xA7 and a letter in front, W for the first line and Y for the
    // second, then in turn. The letter depends on the lines actually written, so an omitted group
    // does not break the alternation.
    for (const std::string& line : GetDiplomaticOverview()) {
        out += '\xA7';
        out += white ? 'W' : 'Y';
        out += line + "\n";
        white = !white;
    }
}

std::vector<CTextParameter> CCountry::GetMessageValues() const {
    // All values describe the reigning monarch at the time of the call. The title follows the
    // female mark, which MakeRegnalName may have set.
    const CMonarch& monarch = GetMonarch();
    return {{"MONARCHNAME", monarch.GetMonarchName()},
            {"COUNTRY", GetName()},
            {"MONARCHTITLE", LocalizeKey(OSTREL_TEXT_SOURCE, "MY") + " " +
                                 GetGovernment().GetRulerTitle(monarch.IsFemale())}};
}
