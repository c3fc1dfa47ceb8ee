// Integer triggers: the value, the comparison, the line, and the members on the counts of a country.
#include "trigger/inttrigger.h"

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/empire.h"
#include "definitions/monarch.h"
#include "definitions/settings.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "persist/keywordids.h"
#include "persist/token.h"
#include "text/textdatabase.h"

namespace {

using Form = SIntTriggerForm;

// The envoy pools.
enum : int32_t { ColonistPool, MerchantPool, MissionaryPool, SpyPool, DiplomatPool };

// Turns the out parameter of GetPoolValue into a return value, so that the five envoy members can
// take the raw number in one expression.
CFixedPoint PoolOf(const CCountry& country, int32_t pool) {
    CFixedPoint value;
    country.GetPoolValue(value, pool);
    return value;
}

// A form holds the key of the plain line, the key of the negated line, the comparison (sense), the
// factor applied to the value (scale) and what ends the line (appended). Forms with fewer entries
// take the defaults for the rest.
const Form LoansForm{"HAVE_MORE_LOANS_THAN", "HAVE_LESS_LOANS_THAN"};
// Greater is strict: with a value of 2, a count of 2 fails and 3 holds.
const Form MonopolyForm{"HAVE_MORE_MONOPOLS_THAN", "HAVE_LESS_MONOPOLS_THAN", Form::Greater};
const Form OwnedCotForm{"HAVE_MORE_COT_THAN", "HAVE_LESS_COT_THAN", Form::Greater};
// The three province members decide in IsRelated and append a province's name, so only the two
// keys of their forms are used.
const Form OwnsForm{"OWNS", "DO_NOT_OWN"};
const Form ControlsForm{"HAVE_CONTROL_OVER", "HAVENT_CONTROL_OVER"};
const Form HasDiscoveredForm{"HAVE_DISCOVERED", "HAVENT_DISCOVERED"};
// Form::Nothing ends the line with the text itself, without a number.
const Form RevoltsForm{"THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN", Form::AtLeast,
                       1, Form::Nothing};
// CurrentNumber shows the count the country has now, not the value asked for: with a value of 5
// and 3 cities the line ends in "3".
const Form CitiesForm{"HAVE_MORE_CITIES_THAN", "HAVE_LESS_CITIES_THAN", Form::AtLeast, 1, Form::CurrentNumber};
const Form PortsForm{"HAVE_MORE_PORT_THAN", "HAVE_LESS_PORT_THAN", Form::AtLeast, 1, Form::CurrentNumber};
const Form TradeAgreementsForm{"HAVE_MORE_TRADE_ARGEEMENTS_THAN", "HAVE_NOT_MORE_TRADE_ARGEEMENTS_THAN"};
const Form TradeRefusalsForm{"HAVE_MORE_TRADE_REFUSALS_THAN", "HAVE_LESS_TRADE_REFUSALS_THAN"};
const Form AlliesForm{"HAVE_MORE_ALLIES_THAN", "HAVE_LESS_ALLIES_THAN"};
const Form RoyalMarriagesForm{"HAVE_MORE_ROYAL_MARRIGES_THAN", "HAVE_LESS_ROYAL_MARRIGES_THAN"};
const Form VassalsForm{"HAVE_MORE_VASSALS_THAN", "HAVE_LESS_VASSALS_THAN"};
const Form UnionsForm{"HAVE_MORE_UNIONS_THAN", "HAVE_LESS_UNIONS_THAN"};
const Form ADMForm{"HAVE_MONARCH_WITH_HIGHER_AMD_THEN", "HAVE_MONARCH_WITH_LOWER_AMD_THEN"};
const Form DIPForm{"HAVE_MONARCH_WITH_HIGHER_DIP_THEN", "HAVE_MONARCH_WITH_LOWER_DIP_THEN"};
const Form MILForm{"HAVE_MONARCH_WITH_HIGHER_MIL_THEN", "HAVE_MONARCH_WITH_LOWER_MIL_THEN"};
const Form ElectorsForm{"HAVE_MORE_ELECTORS_THAN", "HAVE_LESS_ELECTORS_THAN"};
// The envoy members compare raw pool values, which count thousandths, so their forms scale the
// value by 1000. The scale here and GetRaw in the matching GetCount belong together; changing one
// alone shifts the threshold a thousandfold.
const Form DiplomatsForm{"NUMBER_OF_DIPLOMAT_ENVYOS_LESS_THAN", "NUMBER_OF_DIPLOMAT_ENVYOS_LESS_THAN", Form::AtLeast,
                         1000};
const Form SpiesForm{"NUMBER_OF_SPY_ENVYOS_LESS_THAN", "NUMBER_OF_SPY_ENVYOS_LESS_THAN", Form::AtLeast, 1000};
const Form MissionariesForm{"NUMBER_OF_MISSIONARIES_ENVYOS_MORE_THAN", "NUMBER_OF_MISSIONARIES_ENVYOS_LESS_THAN",
                            Form::AtLeast, 1000};
const Form ColonistsForm{"NUMBER_OF_COLONISTS_ENVYOS_MORE_THAN", "NUMBER_OF_COLONISTS_ENVYOS_LESS_THAN", Form::AtLeast,
                         1000};
const Form MerchantsForm{"NUMBER_OF_MERCHANTS_ENVYOS_MORE_THAN", "NUMBER_OF_MERCHANTS_ENVYOS_LESS_THAN", Form::AtLeast,
                         1000};
// The two idea members share their keys, and so do the two merchant members.
const Form IdeasForm{"HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN"};
const Form MerchantLevelsForm{"HAVE_MORE_MERCHANTS_THAN", "HAVE_LESS_MERCHANTS_THAN"};
const Form ColoniesForm{"HAVE_MORE_COLONIES_THAN", "HAVE_LESS_COLONIES_THAN"};

}  // namespace

// Null when the scope's tag names no country, so callers have to check before use.
const CCountry* ScopeCountryOf(const CEventScope& scope) {
    return scope.GetCountry().GetCountry();
}

// Null stands for a missing map. An id of no province is answered by the map with its province 0,
// so a result that is not null does not prove that the id was valid.
const CProvince* MapProvince(int32_t id) {
    const CMap* map = GetMap();
    return map ? map->GetProvince(id) : nullptr;
}

// Gives an empty name without a map, so a line can still be built then.
std::string MapProvinceName(int32_t id) {
    const CProvince* province = MapProvince(id);
    return province ? province->GetName() : std::string();
}

// The value is cleared first, so "this" and "from" leave 0 behind. A member that does not ask for
// the flags then simply works with 0.
void CIntTrigger::SetValue(const CToken& value) {
    m_value = 0;
    if (value.IsKind(KEYWORD_THIS)) SetThis(true);
    else if (value.IsKind(KEYWORD_FROM)) SetFrom(true);
    else m_value = value.ToInt();
}

// The default for members that do not test a number: with no number, CIntTrigger::Evaluate gives
// false.
std::optional<int64_t> CIntTrigger::GetNumber(const CEventScope&) const {
    return std::nullopt;
}

bool CIntTrigger::Meets(int64_t number) const {
    // Widened to 64 bits before the scale is applied, so a large value times 1000 does not
    // overflow. With a scale of 1000 a value of 2 becomes 2000: a raw 1999 falls short and 2000
    // meets AtLeast.
    const int64_t value = int64_t{m_value} * m_form.scale;
    switch (m_form.sense) {
        case Form::Greater: return number > value;
        case Form::Equal: return number == value;
        case Form::AtLeast: break;
    }
    return number >= value;
}

// No number and the number 0 are different answers. A count of 0 meets "at least 0", while a scope
// that has nothing to count fails whatever the value, even a negative one.
bool CIntTrigger::Evaluate(CEventScope& scope) const {
    const std::optional<int64_t> number = GetNumber(scope);
    return number && Meets(*number);
}

std::string CIntTrigger::GetAppendedText(const CEventScope& scope) const {
    switch (m_form.appended) {
        case Form::Nothing: return std::string();
        // A scope without a number is shown as 0, although Evaluate fails there instead of
        // comparing 0.
        case Form::CurrentNumber: return IntToString(static_cast<int32_t>(GetNumber(scope).value_or(0)));
        case Form::Value: break;
    }
    // The value appears as it was read, before scaling: an envoy threshold of 2 would be shown as
    // "2", not "2000".
    return IntToString(m_value);
}

// The line is built as name in front, formatted text, appended text and line break, with no spaces
// added between them. Members shape it through GetNameInFront, AddParameters and GetAppendedText.
std::string CIntTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, negated ? m_form.negatedKey : m_form.plainKey);
    // The member's parameters must be in the text before Format is called on it below.
    AddParameters(text, scope);
    return GetNameInFront() + text.Format(CSettings::GetInstance().GetTextParameters()) + GetAppendedText(scope) + "\n";
}

// Checks the country once for all members that count something on it: GetCount gets a reference
// and needs no null test of its own. Without a country there is no number, and so the trigger
// fails.
std::optional<int64_t> CCountryIntTrigger::GetNumber(const CEventScope& scope) const {
    const CCountry* country = ScopeCountryOf(scope);
    if (!country) return std::nullopt;
    return GetCount(*country);
}

// From here on most members are just a form and a count. GetNumber fetches the count through
// GetCount, and Meets compares it in the way the form says.
CNumberOfLoansTrigger::CNumberOfLoansTrigger() : CCountryIntTrigger(LoansForm) {}
int64_t CNumberOfLoansTrigger::GetCount(const CCountry& country) const {
    return country.GetNumBankLoans();
}

CMonopolyTrigger::CMonopolyTrigger() : CCountryIntTrigger(MonopolyForm) {}
int64_t CMonopolyTrigger::GetCount(const CCountry& country) const {
    return country.GetNumMonopolies();
}

COwnedCotTrigger::COwnedCotTrigger() : CCountryIntTrigger(OwnedCotForm) {}
int64_t COwnedCotTrigger::GetCount(const CCountry& country) const {
    return country.GetNumOwnedCentersOfTrade();
}

CNumOfRevoltsTrigger::CNumOfRevoltsTrigger() : CCountryIntTrigger(RevoltsForm) {}
// What is counted are provinces in rebel hands, not the uprisings themselves.
int64_t CNumOfRevoltsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumRebelHeldProvinces();
}

CNumOfCitiesTrigger::CNumOfCitiesTrigger() : CCountryIntTrigger(CitiesForm) {}
int64_t CNumOfCitiesTrigger::GetCount(const CCountry& country) const {
    return country.GetNumCities();
}

CNumOfPortsTrigger::CNumOfPortsTrigger() : CCountryIntTrigger(PortsForm) {}
int64_t CNumOfPortsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumHomePorts();
}

CNumOfTradeAgreementsTrigger::CNumOfTradeAgreementsTrigger() : CCountryIntTrigger(TradeAgreementsForm) {}
int64_t CNumOfTradeAgreementsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumTradeAgreements();
}

CNumOfTradeRefusalsTrigger::CNumOfTradeRefusalsTrigger() : CCountryIntTrigger(TradeRefusalsForm) {}
int64_t CNumOfTradeRefusalsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumTradeRefusals();
}

CNumOfAlliesTrigger::CNumOfAlliesTrigger() : CCountryIntTrigger(AlliesForm) {}
int64_t CNumOfAlliesTrigger::GetCount(const CCountry& country) const {
    return country.GetNumAllies();
}

CNumOfRoyalMarriagesTrigger::CNumOfRoyalMarriagesTrigger() : CCountryIntTrigger(RoyalMarriagesForm) {}
int64_t CNumOfRoyalMarriagesTrigger::GetCount(const CCountry& country) const {
    return country.GetNumRoyalMarriages();
}

CNumOfVassalsTrigger::CNumOfVassalsTrigger() : CCountryIntTrigger(VassalsForm) {}
int64_t CNumOfVassalsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumVassals();
}

CNumOfUnionsTrigger::CNumOfUnionsTrigger() : CCountryIntTrigger(UnionsForm) {}
int64_t CNumOfUnionsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumUnions();
}

CADMTrigger::CADMTrigger() : CCountryIntTrigger(ADMForm) {}
// This and the next two members read the ruling monarch through the country, so their answer
// changes with the ruler.
int64_t CADMTrigger::GetCount(const CCountry& country) const {
    return country.GetMonarch().GetADM();
}

CDIPTrigger::CDIPTrigger() : CCountryIntTrigger(DIPForm) {}
int64_t CDIPTrigger::GetCount(const CCountry& country) const {
    return country.GetMonarch().GetDIP();
}

CMILTrigger::CMILTrigger() : CCountryIntTrigger(MILForm) {}
int64_t CMILTrigger::GetCount(const CCountry& country) const {
    return country.GetMonarch().GetMIL();
}

CDiplomatsTrigger::CDiplomatsTrigger() : CCountryIntTrigger(DiplomatsForm) {}
int64_t CDiplomatsTrigger::GetCount(const CCountry& country) const {
    // The raw value keeps fractions of an envoy: a pool of 2.5 gives 2500, which meets a value of
    // 2 (2000) but not 3 (3000). The four envoy members below work the same way.
    return PoolOf(country, DiplomatPool).GetRaw();
}

CSpiesTrigger::CSpiesTrigger() : CCountryIntTrigger(SpiesForm) {}
int64_t CSpiesTrigger::GetCount(const CCountry& country) const {
    return PoolOf(country, SpyPool).GetRaw();
}

CMissionariesTrigger::CMissionariesTrigger() : CCountryIntTrigger(MissionariesForm) {}
int64_t CMissionariesTrigger::GetCount(const CCountry& country) const {
    return PoolOf(country, MissionaryPool).GetRaw();
}

CColonistsTrigger::CColonistsTrigger() : CCountryIntTrigger(ColonistsForm) {}
int64_t CColonistsTrigger::GetCount(const CCountry& country) const {
    return PoolOf(country, ColonistPool).GetRaw();
}

CMerchantsTrigger::CMerchantsTrigger() : CCountryIntTrigger(MerchantsForm) {}
int64_t CMerchantsTrigger::GetCount(const CCountry& country) const {
    return PoolOf(country, MerchantPool).GetRaw();
}

CTotalIdeasTrigger::CTotalIdeasTrigger() : CCountryIntTrigger(IdeasForm) {}
int64_t CTotalIdeasTrigger::GetCount(const CCountry& country) const {
    return country.GetNumIdeas();
}

CFreeIdeasTrigger::CFreeIdeasTrigger() : CCountryIntTrigger(IdeasForm) {}
// Counts the open slots, whereas CTotalIdeasTrigger counts the ideas held. Both use IdeasForm, so
// their lines read alike although the numbers differ.
int64_t CFreeIdeasTrigger::GetCount(const CCountry& country) const {
    return country.GetFreeIdeaSlots();
}

CTotalMerchantsTrigger::CTotalMerchantsTrigger() : CCountryIntTrigger(MerchantLevelsForm) {}
// A total for the whole country; CPlacedMerchantsTrigger shares the form but looks at a single
// centre of trade.
int64_t CTotalMerchantsTrigger::GetCount(const CCountry& country) const {
    return country.GetTotalMerchants();
}

CNumberOfColoniesTrigger::CNumberOfColoniesTrigger() : CCountryIntTrigger(ColoniesForm) {}
int64_t CNumberOfColoniesTrigger::GetCount(const CCountry& country) const {
    return country.GetNumColonies();
}

CNumOfElectorsTrigger::CNumOfElectorsTrigger() : CIntTrigger(ElectorsForm) {}
// The electors belong to the empire, so the scope plays no part. Without a game state the answer
// is 0, not "no number", and the comparison still takes place.
std::optional<int64_t> CNumOfElectorsTrigger::GetNumber(const CEventScope&) const {
    CCurrentGameState* game = PeekCurrentGameState();
    return game ? static_cast<int64_t>(game->GetEmpire().GetElectors().size()) : 0;
}

CPlacedMerchantsTrigger::CPlacedMerchantsTrigger() : CIntTrigger(MerchantLevelsForm) {}
// Goes from the scope's province to its centre of trade and from there to one country's merchant
// record. A missing link anywhere means no number, so the trigger fails instead of comparing with
// 0.
std::optional<int64_t> CPlacedMerchantsTrigger::GetNumber(const CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    const CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    // The null centre keeps a record of level 0 for every country; a province in it has no merchants
    // to count, whatever the value.
    if (!centre || !centre->IsValid()) return std::nullopt;
    // The record is that of the scope's GetCountryTag, not of GetCountry, which the country counts
    // above use. In a province scope this lets a country be found to ask about.
    const CCoTMerchant* merchant = centre->GetMerchant(scope.GetCountryTag().GetIndex());
    if (!merchant) return std::nullopt;
    return merchant->GetLevel();
}

// Replaces the number comparison: the value serves as a province id, and the answer comes from
// three overridable steps, namely which province, which country and whether they are related.
// Without a map the trigger fails.
bool CProvinceRelationTrigger::Evaluate(CEventScope& scope) const {
    const CProvince* province = MapProvince(GetProvinceId(scope));
    return province && IsRelated(*province, GetTestedCountry(scope));
}

int32_t CProvinceRelationTrigger::GetProvinceId(const CEventScope&) const {
    return GetValue();
}

// The scope's own country; CHasDiscoveredTrigger overrides this for "this" and "from".
CCountryTag CProvinceRelationTrigger::GetTestedCountry(const CEventScope& scope) const {
    return scope.GetCountry();
}

std::string CProvinceRelationTrigger::GetAppendedText(const CEventScope& scope) const {
    // Asks the same GetProvinceId as Evaluate, so the line names the province that is tested, also
    // where a member overrides the id.
    return MapProvinceName(GetProvinceId(scope));
}

COwnsTrigger::COwnsTrigger() : CProvinceRelationTrigger(OwnsForm) {}
bool COwnsTrigger::IsRelated(const CProvince& province, const CCountryTag& country) const {
    // Compares indices, so a scope of index 0 matches a province without an owner.
    return province.GetOwner().GetIndex() == country.GetIndex();
}

CControlsTrigger::CControlsTrigger() : CProvinceRelationTrigger(ControlsForm) {}
bool CControlsTrigger::IsRelated(const CProvince& province, const CCountryTag& country) const {
    return province.GetController().GetIndex() == country.GetIndex();
}

CHasDiscoveredTrigger::CHasDiscoveredTrigger() : CProvinceRelationTrigger(HasDiscoveredForm) {}
// With a number, the value names the province and the scope's country is tested. With "this" or
// "from" the roles turn round: the province is the scope's own, and the word picks the country in
// GetTestedCountry. The two overrides must therefore agree on the flags.
int32_t CHasDiscoveredTrigger::GetProvinceId(const CEventScope& scope) const {
    return IsThis() || IsFrom() ? scope.GetProvinceId() : GetValue();
}

CCountryTag CHasDiscoveredTrigger::GetTestedCountry(const CEventScope& scope) const {
    // "This" is asked first and so wins if both flags are set.
    if (IsThis()) return scope.GetCountryTag();
    if (IsFrom()) return scope.GetFromCountryTag();
    return scope.GetCountry();
}

bool CHasDiscoveredTrigger::IsRelated(const CProvince& province, const CCountryTag& country) const {
    // A game without undiscovered territory has every province known to everyone.
    const CCurrentGameState* game = PeekCurrentGameState();
    // Evaluate has already required a province by this point. Without a game state the test goes
    // on to the province's own record, where "knows_country" would simply hold.
    if (game && !game->IsTerraIncognita()) return true;
    return province.IsDiscoveredBy(country);
}
