// CSellProvince.
#include "diplomacy/sellprovince.h"

#include <algorithm>
#include <climits>
#include <string>

#include "country/country.h"
#include "country/loan.h"
#include "definitions/culture.h"
#include "definitions/religion.h"
#include "diplomacy/reportoutcome.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamecommand.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Offers a province for money, rates the offer for a computer-controlled buyer and carries out the
// sale. The province is kept as an id and looked up anew through FindProvince by the validity
// check, the chance, the messages and the execution, so each of them handles an id that names
// nothing. GetAcceptanceChance collects the facts from the map and the buyer, and ComputeChance
// scores them without touching the game state. Execute acts on the answer: 1 declined, 2 accepted,
// anything else has no effect.
void CSellProvince::WriteContents(CWriter& writer) const {
    CDiplomaticAction::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
}

// Keys other than these two go to the base class, which is how its own saved fields are read back.
// A key added to WriteContents needs its case here; a key absent from the save leaves the member
// at 0.
void CSellProvince::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); break;
    case KEYWORD_AMOUNT: reader.ReadInt(m_amount); break;
    default: CDiplomaticAction::HandleToken(reader, kind); break;
    }
}

int32_t CSellProvince::GetType() const { return KEYWORD_SELLPROV; }

std::unique_ptr<CDiplomaticAction> CSellProvince::Clone() const { return std::make_unique<CSellProvince>(*this); }

bool CSellProvince::NeedsAnswer() const { return true; }

void CSellProvince::NotifyRecipient(CZAMIdler* idler) { OpenProposal(idler, 11, true); }

std::string CSellProvince::GetMessageKey() const { return "SELLPROV"; }

namespace {

// The ledger categories of a sale: the seller's income, the buyer's expense.
constexpr int32_t IncomeSales = 10;
constexpr int32_t ExpensePurchases = 22;

}  // namespace

// The price comes before the province, although the members are declared the other way round. Both
// are plain integers, so swapped arguments would compile without complaint.
CSellProvince::CSellProvince(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                             int32_t price, int32_t province)
    : CDiplomaticActionKind(actor, recipient, date), m_province(province), m_amount(price) {}

// Ids of 0 and below never reach the map lookup, so callers get a null pointer for a province not
// yet chosen.
CProvince* CSellProvince::FindProvince() const { return m_province > 0 ? FindMapProvince(m_province) : nullptr; }

bool CSellProvince::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    // The actor must be at peace altogether, while the recipient may be at war with a third
    // country.
    if (!actor || !FindRealCountry(GetRecipient()) || actor->HoldsWarWith(GetRecipient()) || actor->IsAtWar())
        return false;
    // The upper bound keeps the price small enough to be held in thousandths: 2,147,483 ducats are
    // 2,147,483,000, just under the largest 32-bit integer.
    if (m_amount < 0 || m_amount > CLoan::MaxAmount) return false;
    // Only a negative id passes as "not chosen yet". The default id 0 goes on to the lookup, finds
    // no province and makes the action invalid.
    if (m_province < 0) return true;
    const CProvince* province = FindProvince();
    // Owning is not enough: a province occupied by someone else cannot be sold.
    return province && province->GetOwner() == GetActor() && province->GetController() == GetActor();
}

bool CSellProvince::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && HasDiplomat(*actor) && IsStillValid();
}

std::string CSellProvince::GetDescription() const { return Localise("SELLPROVTITLE"); }

std::string CSellProvince::GetNewDescription() const { return "SELLPROV_REQDESC"; }

int32_t CSellProvince::GetAcceptanceChance() const {
    const CProvince* province = FindProvince();
    const CCountry* buyer = FindRealCountry(GetRecipient());
    if (!province || !buyer) return 0;
    SSaleChanceFacts facts;
    facts.baseTax = province->GetBaseTax();
    facts.price = m_amount;
    facts.core = province->IsCore(GetRecipient());
    const CCulture& culture = province->GetCulture();
    // The tests run from the closest tie outward and the first match wins. An accepted culture
    // from the buyer's own group therefore counts as CultureGroup (+10 points), not as
    // AcceptedCulture (no change).
    if (&culture == &buyer->GetPrimaryCulture()) facts.culture = SSaleChanceFacts::PrimaryCulture;
    else if (&culture.GetGroup() == &buyer->GetPrimaryCulture().GetGroup()) facts.culture = SSaleChanceFacts::CultureGroup;
    else if (buyer->IsAcceptedCulture(culture)) facts.culture = SSaleChanceFacts::AcceptedCulture;
    if (&province->GetReligion() == &buyer->GetReligion()) facts.religion = SSaleChanceFacts::StateReligion;
    else if (&province->GetReligion().GetGroup() == &buyer->GetReligion().GetGroup()) facts.religion = SSaleChanceFacts::ReligionGroup;
    facts.borders = province->BordersCountry(GetRecipient());
    facts.port = province->HasPort();
    // Counts every country with a core here, the buyer included, so a core of the buyer's is worth
    // 20 - 1 = 19 points in the end.
    facts.cores = static_cast<int32_t>(province->GetCores().size());
    buyer->GetTreasury(facts.treasury);
    return ComputeChance(facts);
}

// The score is kept in thousandths of a per cent. Base tax 5, price 100, primary culture, state
// religion, a shared border, one core and a treasury that covers the price: 1,237 + 25,000 +
// 10,000 + 10,000 - 1,000 = 45,237, so 45.
int32_t CSellProvince::ComputeChance(const SSaleChanceFacts& facts) {
    if (facts.price < 0) return 0;
    // The 1 added to the price keeps a gift (price 0) from dividing by zero; the negative prices
    // refused above would include -1, which would bring that zero back. 64-bit arithmetic keeps
    // the product from overflowing.
    int64_t score = 25 * int64_t{facts.baseTax.GetRaw()} / (int64_t{facts.price} + 1);
    // The price term alone is worth 1 to 40 points: base tax 5 for free gives 125,000, cut to
    // 40,000.
    score = std::clamp<int64_t>(score, 1'000, 40'000);
    if (facts.core) score += 20'000;
    if (facts.culture == SSaleChanceFacts::PrimaryCulture) score += 25'000;
    else if (facts.culture == SSaleChanceFacts::CultureGroup) score += 10'000;
    else if (facts.culture == SSaleChanceFacts::ForeignCulture) score -= 20'000;
    if (facts.religion == SSaleChanceFacts::StateReligion) score += 10'000;
    else if (facts.religion == SSaleChanceFacts::OtherReligion) score -= 10'000;
    // Without a border, a port or a core the buyer could not reach the land. Tax, culture and
    // religion add at most 40 + 25 + 10 = 75 points, so the 99 taken off outweigh them.
    if (facts.borders) score += 10'000;
    else if (!facts.port && !facts.core) score -= 99'000;
    score -= 1'000 * int64_t{facts.cores};
    if (facts.price > facts.treasury.GetRaw() / 1000) {
        // The price over the treasury plus one, both in thousandths; a divisor of 0 gives -0.001.
        const int64_t divisor = int64_t{facts.treasury.GetRaw()} + 1'000;
        const int64_t ratio = divisor == 0 ? -1 : int64_t{facts.price} * 1'000'000 / divisor;
        // Each full multiple of the treasury plus one beyond the first costs 100 points. With 100
        // ducats and a price of 150 the ratio is 150,000,000 / 101,000 = 1,485, which takes off
        // 48.5 points; a price of 101 gives exactly 1,000 and costs nothing.
        score -= (ratio - 1'000) * 100;
    }
    // The division truncates toward zero, so 1,237 becomes 1 and -999 becomes 0. The clamp is
    // there for the narrowing to 32 bits, not to limit the result to 0..100.
    return static_cast<int32_t>(std::clamp<int64_t>(score / 1000, INT32_MIN, INT32_MAX));
}

// The buyer's general message values come first and the sale's own are appended. The province name
// goes in under two keys, "PROVINCE" and "PROV", and is empty when the id names nothing.
CTextParameterList CSellProvince::MakeParameters(const CCountry& recipient) const {
    CTextParameterList parameters = recipient.GetMessageValues();
    const CProvince* province = FindProvince();
    const std::string name = province ? province->GetName() : std::string();
    parameters.push_back({"RECIPIENT", GetRecipient().GetName()});
    parameters.push_back({"MESSENGER", Localise("MESSAGE_HEAD_CHAN")});
    parameters.push_back({"VALUE", std::to_string(m_amount)});
    parameters.push_back({"PROVINCE", name});
    parameters.push_back({"PROV", name});
    parameters.push_back({"ACTOR", GetActor().GetName()});
    return parameters;
}

void CSellProvince::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    CProvince* province = FindProvince();
    // Everything the sale touches is checked before the first change, so an incomplete action
    // leaves no half-finished sale. Seller and buyer must also be two different countries.
    if (!actor || !recipient || actor == recipient || !province || GetAnswer() == 0) return;
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    CMessageHandler& messages = CMessageHandler::GetInstance();
    if (GetAnswer() == 1) {
        if (player.IsValid() && player == GetActor())
            messages.AddMessage(CMessage(messages.GetMessageType("THEYDECLINESELLPROV"), MakeParameters(*recipient),
                                         GetActor(), 0, GetRecipient()),
                                messages, &CMessageHandler::GoToProvince);
        return;
    }
    if (GetAnswer() != 2) return;
    actor->ChangePrestige(CFixedPoint::FromRaw(-10));
    // The message is made before money and land move, so its parameters are read from the buyer as
    // it stood before the sale. Any valid local player gets one, worded for buyer, seller or
    // onlooker.
    if (player.IsValid()) {
        const char* key = player == GetRecipient() ? "SELLPROV" : player == GetActor() ? "WESELLPROV" : "OTHERSELLPROV";
        messages.AddMessage(CMessage(messages.GetMessageType(key), MakeParameters(*recipient), GetActor(), 0, GetRecipient()),
                            messages, &CMessageHandler::GoToProvince);
    }
    // Whole ducats become a fixed-point amount, and the same amount is booked as the seller's
    // income and the buyer's expense.
    const CFixedPoint price(m_amount);
    actor->AddIncome(IncomeSales, price);
    recipient->AddExpense(ExpensePurchases, price);
    // Owner and controller pass together, matching IsStillValid, which required the seller to hold
    // both.
    province->SetOwnerAndController(GetRecipient(), GetCurrentGameState().GetCurrentDate(), true);
}
