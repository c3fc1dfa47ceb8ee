// The papacy's college of cardinals, its daily life and saved form, the curia controller and the
// cost and chance of a bribe.
#include "diplomacy/papacy.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "definitions/staticmodifier.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/continent.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

// The id number of the next new cardinal; a game starts, and a load begins, from 1.
uint32_t g_nextCardinalNumber = 1;

// These are positions handed to CDefines::GetDiplomacy, so changing a number makes the code read a
// different define.
enum : int32_t {
    DefineBribeBaseCost = 3,
    DefineBribeOwnProvince = 4,
    DefineBribePerChange = 5,
    DefineCardinalDeathScale = 6,
};

// The call sites of the papacy's synchronised draws (named in the generator's log).
enum : int {
    RandomCardinalPlace = 4201,
    RandomCardinalName = 4202,
    RandomCardinalDeath = 4203,
};

// A saved cardinal's changes of control stay within this (the count only grows by one a bribe).
constexpr int32_t MaxChanges = 1'000'000;

// Votes of the curia: a cardinal's weight, and what the sitting controller starts with.
constexpr int32_t CardinalVotes = 1000;
// Less than one cardinal's weight, so it only breaks ties: a controller with two cardinals has
// 2250, which beats a rival's 2000 but loses to 3000.
constexpr int32_t ControllerVotes = 250;

// Index 0 means no country and gives null, so callers test the result before using it.
const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.GetIndex() == 0 ? nullptr : CCountryDatabase::GetInstance().GetCountry(tag.GetIndex());
}

// Accepts null as "no papal faith", which lets callers pass the result of CountryOf straight in.
bool HasPapalFaith(const CCountry* country) {
    return country && country->GetReligion().HasPapacy();
}

// A fixed-point value's whole part, truncated toward zero.
int64_t Whole(int64_t raw) {
    return raw / 1000;
}

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

// Gives null without a running game, for an id outside 1 to count - 1, and for a slot whose
// province reports another id.
CProvince* ProvinceOf(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || id <= 0 || id >= state->GetProvinceCount()) return nullptr;
    CProvince* province = state->GetProvince(id);
    return province && province->GetId() == id ? province : nullptr;
}

// The ruler title of a country for its monarch's sex.
std::string RulerTitleOf(const CCountry* country) {
    return country ? country->GetGovernment().GetRulerTitle(country->GetMonarch().IsFemale()) : std::string();
}

void Post(const char* type, CTextParameterList parameters, const CCountryTag& first) {
    CMessageHandler& messages = CMessageHandler::GetInstance();
    messages.AddMessage(CMessage(messages.GetMessageType(type), std::move(parameters), first, 0,
                                 CCountryDatabase::GetInstance().FindTag("PAP")));
}

}  // namespace

void CCardinal::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
    // A cardinal of no province is written as 0, which ProvinceOf turns back into null on loading.
    writer.WriteInt(KEYWORD_LOCATION, m_location ? m_location->GetId() : 0);
    if (m_changes != 0) writer.WriteInt(KEYWORD_BADBOY, m_changes);
    writer.WriteString(KEYWORD_CONTROLLER, m_controller.GetCode());
    CReferenceObject::WriteContents(writer);
}

void CCardinal::HandleToken(CReader& reader, int32_t kind) {
    std::string text;
    int32_t value = 0;
    switch (kind) {
    case KEYWORD_NAME:
        if (reader.ReadString(text)) m_name = text;
        break;
    case KEYWORD_CONTROLLER:
        if (reader.ReadString(text)) m_controller = CCountryDatabase::GetInstance().FindTag(text);
        break;
    case KEYWORD_LOCATION:
        if (!reader.ReadInt(value)) break;
        m_location = ProvinceOf(value);
        if (!m_location)
            LOG(LOG_ERROR) << "Saved game: cardinal \"" << m_name << "\" of no province " << value << " at line "
                           << reader.GetLine() << std::endl;
        break;
    case KEYWORD_BADBOY:
        // The lower bound matters as well: a negative count would make bribes cheaper and likelier
        // to succeed.
        if (reader.ReadInt(value)) m_changes = std::clamp(value, 0, MaxChanges);
        break;
    case KEYWORD_ID: {
        // A second "id" after a good one must not leave the cardinal entered under one id and holding another.
        const bool registered = IsRegistered();
        // Taken before the base handler runs, because that handler replaces the object id with the
        // one just read.
        const SObjectId previous = GetObjectId();
        CReferenceObject::HandleToken(reader, kind);
        const SObjectId id = GetObjectId();
        const CReferenceObject* holder = FindById(id);
        // The upper bound leaves room for the id + 1 below: the highest id accepted is INT32_MAX -
        // 1, so the next number still fits a signed 32-bit value.
        if (id.type != IdType || id.id == 0 || id.id >= static_cast<uint32_t>(INT32_MAX) || (holder && holder != this)) {
            LOG(LOG_ERROR) << "Saved game: cardinal \"" << m_name << "\" with the id (" << id.type << ", " << id.id
                           << ")" << (holder && holder != this ? " of another" : "") << " at line " << reader.GetLine()
                           << (registered ? "; it keeps its earlier one" : "; it takes a new one") << std::endl;
            // A cardinal that was already registered is entered again under its earlier id. One
            // that was not stays unregistered, and CPapacy::HandleToken gives it a new id once its
            // block has been read.
            if (registered) {
                Unregister();
                Register(previous);
            }
            break;
        }
        // The same id twice is one registration.
        if (holder != this) Register(id);
        // No new cardinal may take an id that a loaded one holds.
        g_nextCardinalNumber = std::max(g_nextCardinalNumber, id.id + 1);
        break;
    }
    default:
        reader.SkipValue();
        break;
    }
}

bool CCardinal::AssignNewId() {
    return Register({IdType, g_nextCardinalNumber++});
}

void CCardinal::SetController(const CCountryTag& tag) {
    // The first controller of a new cardinal replaces no valid one and is not counted. Setting the
    // same valid tag again does count, since the two tags are not compared.
    if (m_controller.IsValid() && m_changes < MaxChanges) ++m_changes;
    m_controller = tag;
}

// All amounts are raw thousandths. With a base of 50, a cut of 20 for the own province, 5 per
// change, two changes and a missionary cost of +0.1, the sum is 50000 - 20000 + 10000 = 40000,
// times 1100 / 1000 = 44000, or 44. Under a controller without a papal faith that becomes 1760, or
// 1.76.
CFixedPoint CCardinal::GetBribeCost(const CCountryTag& briber) const {
    const CDefines& defines = CDefines::GetInstance();
    int64_t cost = defines.GetDiplomacy(DefineBribeBaseCost).GetRaw();
    // The test against 0 keeps an unowned province from matching a briber that is no country.
    if (m_location && m_location->GetOwner().GetIndex() == briber.GetIndex() && briber.GetIndex() != 0)
        cost -= defines.GetDiplomacy(DefineBribeOwnProvince).GetRaw();
    cost += int64_t{m_changes} * defines.GetDiplomacy(DefineBribePerChange).GetRaw();
    const CCountry* country = CountryOf(briber);
    const int64_t factor = 1000 + (country ? country->GetModifier().GetValue(MODIFIER_MISSIONARY_COST).GetRaw() : 0);
    cost = cost * factor / 1000;
    // A missing controller also counts as one without a papal faith and gets the reduced price.
    if (!HasPapalFaith(CountryOf(m_controller))) cost = cost * 1000 / 25000;
    // The sum is kept in 64 bits and clamped before narrowing, so a large change count saturates
    // the price instead of wrapping it.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(cost, INT32_MIN, INT32_MAX)));
}

int32_t CCardinal::GetBribeChance(const CCountryTag& briber) const {
    const CCountry* buyer = CountryOf(briber);
    const CCountry* controller = CountryOf(m_controller);
    // An unknown briber gets the same floor as the clamp at the end, and the code below can rely
    // on a real country.
    if (!buyer) return 1;
    CFixedPoint badboy;
    buyer->GetBadboy(badboy);
    // Missionaries and prestige are multiplied before truncation, so fractions still count: a
    // prestige of 0.25 adds 2, not 0. One missionary, a badboy of 3.5, a prestige of 0.5 and a
    // diplomacy of 6 give 5 - 3 + 20 + 5 + 6 = 33.
    int64_t chance = Whole(5 * int64_t{buyer->GetModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw()}) -
                     Whole(badboy.GetRaw()) + 20 + Whole(10 * int64_t{buyer->GetPrestige().GetRaw()}) +
                     buyer->GetMonarch().GetDIP();
    // The controller's values work the other way round: its badboy helps the briber and its
    // ruler's diplomacy hinders it.
    if (controller) {
        controller->GetBadboy(badboy);
        chance += Whole(badboy.GetRaw()) - controller->GetMonarch().GetDIP();
    }
    if (m_location) {
        const CCulture& culture = m_location->GetCulture();
        const CCulture& primary = buyer->GetPrimaryCulture();
        // Cultures and groups are compared by address, as shared definitions. The cases exclude
        // each other, so a culture that is both in the group and accepted still adds 5, not 10.
        if (&culture == &primary) chance += 10;
        else if (&culture.GetGroup() == &primary.GetGroup()) chance += 5;
        else if (buyer->IsAcceptedCulture(culture)) chance += 5;
    }
    chance -= m_changes;
    // Also applies when there is no controller. A chance of 33 becomes 132 here and ends at the
    // cap of 95.
    if (!HasPapalFaith(controller)) chance += 99;
    if (m_location && m_location->GetOwner().GetIndex() == briber.GetIndex()) chance += 20;
    return static_cast<int32_t>(std::clamp<int64_t>(chance, 1, 95));
}

bool CCardinal::CanBribe(const CCountryTag& briber) const {
    const CCountry* country = CountryOf(briber);
    if (!country || briber.GetIndex() == m_controller.GetIndex()) return false;
    CFixedPoint treasury;
    country->GetTreasury(treasury);
    // A treasury exactly equal to the cost is enough.
    return treasury >= GetBribeCost(briber);
}

CCardinalPlaceTable::CCardinalPlaceTable() {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Without a running game the table stays empty, and CreateCardinal then returns false.
    if (!state) return;
    for (int32_t id = 0; id < state->GetProvinceCount(); ++id) {
        CProvince* province = state->GetProvince(id);
        if (!province || province->GetId() != id || !province->GetReligion().HasPapacy()) continue;
        const CCountry* owner = CountryOf(province->GetOwner());
        const CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
        // The province must lie on the continent of its owner's capital. This test also drops
        // provinces without an owner, and CreateCardinal relies on that when it uses the owner
        // unchecked.
        if (!capital || !province->GetContinent() || province->GetContinent() != capital->GetContinent()) continue;
        int64_t weight = 1;
        if (HasPapalFaith(owner)) {
            // Both factors are raw thousandths, so one division by 1000 brings the product back to
            // raw and Whole drops the fraction: 1.5 missionaries and a base tax of 5 give 7500,
            // then 7, for a weight of 8. The floor of 0 keeps the weight at 1 or more when the
            // missionaries are negative.
            const int64_t missionaries = owner->GetModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw();
            weight += std::max<int64_t>(Whole(missionaries * province->GetBaseTax().GetRaw() / 1000), 0);
        }
        Add(province, weight);
    }
}

void CPapacy::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_CONTROLLER, m_controller.GetCode());
    for (const auto& cardinal : m_cardinals) writer.WriteObject(KEYWORD_CARDINAL, *cardinal);
}

void CPapacy::HandleToken(CReader& reader, int32_t kind) {
    std::string code;
    if (kind == KEYWORD_CONTROLLER) {
        if (reader.ReadString(code)) m_controller = CCountryDatabase::GetInstance().FindTag(code);
    } else if (kind == KEYWORD_CARDINAL) {
        if (m_cardinals.size() >= CollegeSize) {
            LOG(LOG_ERROR) << "Saved game: a cardinal beyond the college of " << CollegeSize << " at line "
                           << reader.GetLine() << "; dropped" << std::endl;
            reader.SkipValue();
            return;
        }
        auto cardinal = std::make_unique<CCardinal>();
        // A block that fails to read discards its cardinal, and the college stays as it was.
        if (!reader.ReadBlock(*cardinal)) return;
        // Done only after the whole block is read, since the id may come last. If a later block
        // names the number given here, CCardinal::HandleToken refuses it as held by another and
        // that cardinal gets a new one in turn.
        if (!cardinal->IsRegistered()) cardinal->AssignNewId();
        m_cardinals.push_back(std::move(cardinal));
    } else {
        reader.SkipValue();
    }
}

bool CPapacy::CreateCardinal() {
    // Built anew on each call, so changes of owner, faith or capital since the last cardinal take
    // effect.
    const CCardinalPlaceTable places;
    if (places.IsEmpty()) return false;
    // The place is drawn before the name, and the name only when the owner has leader names. The
    // draws are synchronised, so their number and order must be the same on every machine.
    CProvince* province = places.Pick(SyncedRandom(RandomCardinalPlace));
    const CCountry* owner = CountryOf(province->GetOwner());
    const CCountryTag controller =
        HasPapalFaith(owner) ? owner->GetTag() : CCountryDatabase::GetInstance().FindTag("PAP");
    const std::vector<std::string>& names = owner->GetLeaderNames();
    std::string name = owner->GetTag().GetCode();
    // A draw of 17 among five names takes index 2.
    if (!names.empty()) name = names[static_cast<size_t>(SyncedRandom(RandomCardinalName)) % names.size()];
    auto cardinal = std::make_unique<CCardinal>(std::move(name), province);
    cardinal->AssignNewId();
    cardinal->SetController(controller);
    // The new cardinal must go to the end: DailyUpdate finds the successor with back().
    m_cardinals.push_back(std::move(cardinal));
    return true;
}

void CPapacy::DailyUpdate() {
    // No valid controller marks a papacy that is yet to be set up. If no cardinal can be made, the
    // controller stays invalid and the next call tries again.
    if (!m_controller.IsValid()) {
        while (m_cardinals.size() < CollegeSize && CreateCardinal()) {}
        // Stored directly and not through UpdateCuriaController, so the first choice posts no
        // message. It comes before RefreshCounts so that the modifiers rebuilt there meet the new
        // controller.
        m_controller = ComputeCuriaController();
        RefreshCounts();
        return;
    }
    // Two chances in n a day; a scale below one whole leaves n at 1.
    const int64_t scale =
        std::max<int64_t>(Whole(CDefines::GetInstance().GetDiplomacy(DefineCardinalDeathScale).GetRaw()), 1);
    size_t position = 0;
    while (position < m_cardinals.size()) {
        // The cardinals made today after the last one are not rolled for.
        const bool last = position + 1 == m_cardinals.size();
        const int32_t draw = SyncedRandom(RandomCardinalDeath);
        // Remainders 0 and 1 mean death, so a scale of 1000 gives 2 in 1000, and a scale of 1 or 2
        // makes every roll a death. CreateCardinal runs, and makes its own draws, only after such
        // a roll.
        if (draw % scale <= 1 && CreateCardinal()) {
            // The message needs both cardinals, so it precedes the erase, which destroys the dead
            // one. The erase also moves the next cardinal into this position, which is why it is
            // not advanced.
            AnnounceDeath(*m_cardinals[position], *m_cardinals.back());
            m_cardinals.erase(m_cardinals.begin() + static_cast<std::ptrdiff_t>(position));
        } else {
            ++position;
        }
        if (last) break;
    }
    UpdateCuriaController();
}

void CPapacy::AnnounceDeath(const CCardinal& dead, const CCardinal& successor) const {
    const CCurrentGameState* state = PeekCurrentGameState();
    const CCountry* player = state ? CountryOf(state->GetPlayerTag()) : nullptr;
    // Depends on the local player and so differs between machines. Nothing in this method may draw
    // a synchronised number or change the game state.
    if (!HasPapalFaith(player)) return;
    CTextParameterList parameters = player->GetMessageValues();
    parameters.push_back({"MESSENGER", Text("MESSAGE_HEAD_BISH")});
    parameters.push_back({"NAME", dead.GetCardinalName()});
    std::string explanation;
    // The player's own loss has its own text, while the other text names the country that
    // controlled the dead cardinal.
    if (dead.GetController().GetIndex() == player->GetTag().GetIndex()) {
        explanation = Text("NEW_CARDINAL_EXPL_OURS");
    } else {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "NEW_CARDINAL_EXPL");
        text.AddStringParameter("OLD", dead.GetController().GetName());
        explanation = text.Format(CSettings::GetInstance().GetTextParameters());
    }
    parameters.push_back({"EXPLANATION", explanation});
    parameters.push_back({"ORIGIN", successor.GetLocation() ? successor.GetLocation()->GetName() : std::string()});
    parameters.push_back({"NEWNAME", successor.GetCardinalName()});
    parameters.push_back({"CONTROLLER", successor.GetController().GetName()});
    Post("CARDINALDEATH", std::move(parameters), CCountryTag());
}

// Takes ownership without giving an id, checking the college's size or refreshing the counts. The
// reference stays good while the cardinal lives, because growth of the vector moves only the
// pointers.
CCardinal& CPapacy::AddCardinal(std::unique_ptr<CCardinal> cardinal) {
    m_cardinals.push_back(std::move(cardinal));
    return *m_cardinals.back();
}

CCountryTag CPapacy::ComputeCuriaController() const {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const int32_t countries = database.GetCount();
    // Leaves out index 0 and indices beyond the database, so a cardinal without a controller votes
    // for nobody.
    const auto votes = [countries](const CCountryTag& tag) { return tag.GetIndex() > 0 && tag.GetIndex() < countries; };
    const auto votesOf = [this](int32_t index) {
        int64_t sum = m_controller.GetIndex() == index ? ControllerVotes : 0;
        for (const auto& cardinal : m_cardinals)
            if (cardinal->GetController().GetIndex() == index) sum += CardinalVotes;
        return sum;
    };
    // The voters are the controller and the college, a handful: each next one in index order is
    // searched for among them, which a daily decision does without any table of all the countries.
    int64_t best = 0;
    CCountryTag winner = m_controller;
    // Each pass takes the smallest voting index above the last one. With controller 12 and
    // cardinals held by 5, 5, 12, 30 and 30, the passes give 5 with 2000, 12 with 1250 and 30 with
    // 2000, and country 5 wins.
    for (int32_t last = 0;;) {
        int32_t next = INT32_MAX;
        const auto consider = [&](const CCountryTag& tag) {
            if (votes(tag) && tag.GetIndex() > last && tag.GetIndex() < next) next = tag.GetIndex();
        };
        consider(m_controller);
        for (const auto& cardinal : m_cardinals) consider(cardinal->GetController());
        if (next == INT32_MAX) break;
        last = next;
        const int64_t sum = votesOf(next);
        // A tie does not replace the leader, so the lower index keeps it. Every machine thus
        // reaches the same result whatever the order of the college.
        if (sum <= best) continue;
        best = sum;
        if (const CCountry* country = database.GetCountry(next)) winner = country->GetTag();
    }
    return winner;
}

void CPapacy::RefreshCounts() const {
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    // The college's counts by country index in one walk over it; indices outside the database count
    // for none.
    const int32_t countries = database.GetCount();
    // The maximum with 0 keeps a negative count from turning into a huge size in the cast.
    std::vector<int32_t> counts(static_cast<size_t>(std::max(countries, 0)), 0);
    for (const auto& cardinal : m_cardinals) {
        const int32_t index = cardinal->GetController().GetIndex();
        if (index > 0 && index < countries) ++counts[static_cast<size_t>(index)];
    }
    for (int32_t index = 1; index < countries; ++index) {
        CCountry* country = database.GetCountry(index);
        if (!country) continue;
        const int32_t count = counts[static_cast<size_t>(index)];
        // An unchanged count skips the rebuild, so on most days few countries need one. A country
        // that lost its last cardinal is still reached, because the walk covers the whole
        // database.
        if (country->GetNumCardinals() == count) continue;
        country->SetNumCardinals(count);
        // The controlled cardinals' modifier scales with the count: a running game rebuilds it now, as a
        // loaded one does from the saved college.
        country->RecalculateModifier();
    }
}

void CPapacy::UpdateCuriaController() {
    // Whatever changed hands before this call counts in the rebuilds below.
    RefreshCounts();
    const CCountryTag next = ComputeCuriaController();
    if (next.GetIndex() == m_controller.GetIndex()) return;
    const CCountryTag previous = m_controller;
    // Stored before the rebuilds below, which must see the new controller. The old tag is copied
    // first because its modifier has to be rebuilt too.
    m_controller = next;
    // The curia's modifier leaves the one and comes to the other.
    for (const CCountryTag& tag : {previous, next})
        if (CCountry* country = tag.GetIndex() == 0 ? nullptr : CCountryDatabase::GetInstance().GetCountry(tag.GetIndex()))
            country->RecalculateModifier();
    const CCurrentGameState* state = PeekCurrentGameState();
    const CCountryTag player = state ? state->GetPlayerTag() : CCountryTag();
    const CCountry* local = CountryOf(player);
    const CCountry* controller = CountryOf(next);
    // From the lookup of the player on, only the message is at stake. The controller and modifiers
    // are already settled, so a machine without a local country can stop here.
    if (!local || !controller) return;
    const char* type = nullptr;
    if (player.GetIndex() == next.GetIndex()) type = "CURIACONTROLLER";
    else if (const CProvince* capital = controller->GetCapitalProvince(); capital && capital->IsDiscoveredBy(player))
        type = "CURIACONTROLLEROTHER";
    if (!type) return;
    const CStaticModifier* curia = CStaticModifierDatabase::GetInstance().GetBuiltin(STATIC_CURIA_CONTROLLER);
    Post(type,
         {{"CONTROLLER", next.GetName()},
          {"PLAYERTITLE", RulerTitleOf(local)},
          {"MONARCHTITLE", RulerTitleOf(controller)},
          {"EFFECT", curia ? curia->GetValuesText() : std::string()}},
         next);
}

int32_t CPapacy::CountCardinalsOf(const CCountryTag& tag) const {
    // Without this, asking for no country would count the cardinals that have no controller.
    if (tag.GetIndex() == 0) return 0;
    return static_cast<int32_t>(std::count_if(m_cardinals.begin(), m_cardinals.end(), [&](const auto& cardinal) {
        return cardinal->GetController().GetIndex() == tag.GetIndex();
    }));
}

void CPapacy::HandOverCardinals(const CCountryTag& from, const CCountryTag& to, bool eachDecided) {
    for (const auto& cardinal : m_cardinals) {
        if (cardinal->GetController().GetIndex() != from.GetIndex()) continue;
        cardinal->SetController(to);
        // Deciding after each cardinal can let a third country hold the curia for a moment. If
        // `from` holds it with three cardinals against a rival's two, the second handover leaves
        // `from` 1250 and the rival and `to` 2000 each; a rival of lower index takes it, until the
        // third gives `to` 3000 against 2250.
        if (eachDecided) UpdateCuriaController();
    }
    // When `from` did not hold the curia, only the counts are refreshed here, and the next
    // UpdateCuriaController, at the latest in DailyUpdate, weighs the new votes.
    if (!eachDecided && m_controller.GetIndex() == from.GetIndex()) UpdateCuriaController();
    else RefreshCounts();
}

// Numbering restarts only together with an emptied college. The invalid controller makes the next
// DailyUpdate seed a new one; the countries' stored counts are not touched here.
void CPapacy::Reset() {
    m_cardinals.clear();
    m_controller = CCountryTag();
    g_nextCardinalNumber = 1;
}

uint32_t CPapacy::GetNextCardinalNumber() { return g_nextCardinalNumber; }
// Stored unchecked, unlike the update in CCardinal::HandleToken, which only raises it. The number
// must lie above the id of every cardinal already registered.
void CPapacy::SetNextCardinalNumber(uint32_t number) { g_nextCardinalNumber = number; }
