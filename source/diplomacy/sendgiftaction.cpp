// CSendGiftAction.
#include "diplomacy/sendgiftaction.h"

#include <algorithm>
#include <cstdlib>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/monarch.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/reportoutcome.h"
#include "gamestate/countrycommands.h"
#include "persist/keywordids.h"
#include "random/random.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

namespace {

// Prices a gift of money, decides whether it may be sent and carries it out. GetGiftCost looks up
// both countries and hands plain numbers to ComputeGiftCost; the title, the confirmation, the
// checks and Execute call it afresh, so a shown price can differ from the one paid later. Execute
// moves the cost, draws twice from the synchronised generator and passes the draws to ComputeGain.
// Both formulas are static and work on raw thousandths, so they need no game state.
constexpr int RandomGiftEffect = 4301;
constexpr int RandomGiftSkill = 4302;
constexpr int32_t ExpenseGift = 16;
constexpr int32_t IncomeGift = 7;

// Fixed-point product and quotient in thousandths, truncated toward zero.
int64_t Product(int64_t a, int64_t b) { return a * b / 1000; }
// The divisor must not be 0; ComputeGiftCost tests the actor's size before it divides by it.
int64_t Quotient(int64_t a, int64_t b) { return a * 1000 / b; }

std::string CostText(CFixedPoint cost, int32_t decimals) { return FixedToString(cost.GetRaw(), decimals); }

}  // namespace

std::string CSendGiftAction::GetTitle() const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SENDGIFTTITLE");
    text.AddStringParameter("COST", CostText(GetGiftCost(), 1));
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

int32_t CSendGiftAction::GetType() const { return KEYWORD_GIFTACTION; }

std::unique_ptr<CDiplomaticAction> CSendGiftAction::Clone() const { return std::make_unique<CSendGiftAction>(*this); }

bool CSendGiftAction::NeedsAnswer() const { return false; }

std::string CSendGiftAction::GetMessageKey() const { return "SENDGIFT"; }

// Works in thousandths throughout. With 12 actor cities, 6 recipient cities and DIP 5, first is
// 1000, second is 500 and skill is 1500; their product is 750, which makes a raw cost of 15000, or
// 15.000 ducats.
CFixedPoint CSendGiftAction::ComputeGiftCost(int32_t actorCities, int32_t recipientCities, int32_t recipientDip) {
    const int64_t ca = static_cast<int64_t>(std::max(actorCities, 0)) * 1000;
    const int64_t cr = static_cast<int64_t>(std::max(recipientCities, 0)) * 1000;
    // An actor of 12 cities counts as 1.000; below 2.4 cities the floor of 0.200 holds, and from
    // 24 cities the ceiling of 2.000.
    const int64_t first = std::clamp<int64_t>(Quotient(ca, 12'000), 200, 2'000);
    // An actor with one city or none uses its own size factor again instead of the ratio, which
    // also keeps a zero from becoming the divisor.
    const int64_t second = ca > 1'000 ? std::clamp<int64_t>(Quotient(cr, ca), 200, 2'000) : first;
    // A skill outside 0..100 is no ruler's; it is kept within them before any arithmetic.
    const int64_t skill = 1'000 + Product(100, static_cast<int64_t>(std::clamp(recipientDip, 0, 100)) * 1000);
    // The product is truncated after each multiplication, so changing the order of the factors can
    // change the last digit. The bounds of 0.330 and 3.000 become 6.600 and 60.000 ducats in the
    // next step.
    const int64_t ratio = std::clamp<int64_t>(Product(Product(second, first), skill), 330, 3'000);
    return CFixedPoint::FromRaw(static_cast<int32_t>(Product(ratio, 20'000)));
}

CFixedPoint CSendGiftAction::GetGiftCost() const {
    const CCountry* actor = FindRealCountry(GetActor());
    const CCountry* recipient = FindRealCountry(GetRecipient());
    // Zeros give the lowest price: both size factors fall to 200, their product is 40, and the
    // floor of 330 turns it into 6.600 ducats. The texts thus have a cost to show even without
    // both countries.
    if (!actor || !recipient) return ComputeGiftCost(0, 0, 0);
    return ComputeGiftCost(actor->GetNumCities(), recipient->GetNumCities(), recipient->GetMonarch().GetDIP());
}

// The skill and the second draw are added, then multiplied by the first draw and by 0.200. Draws
// of 10 and 1 with DIP 5 give 10 x 6 x 200 = 12000 raw, a gain of 12.000. A first draw of 0 gains
// nothing, whatever the skill. The largest result, 24 x 102 x 200 = 489600, fits the 32-bit raw
// value.
CFixedPoint CSendGiftAction::ComputeGain(int32_t firstDraw, int32_t dip, int32_t secondDraw) {
    const int64_t skill = std::clamp(dip, 0, 100) + static_cast<int64_t>(secondDraw);
    return CFixedPoint::FromRaw(static_cast<int32_t>(firstDraw * skill * 200));
}

bool CSendGiftAction::IsStillValid() const {
    const CCountry* actor = FindRealCountry(GetActor());
    return actor && FindRealCountry(GetRecipient()) && GetActor() != GetRecipient() &&
           !actor->HoldsWarWith(GetRecipient());
}

bool CSendGiftAction::CanSend() const {
    const CCountry* actor = FindRealCountry(GetActor());
    if (!actor || !HasDiplomat(*actor)) return false;
    CFixedPoint treasury;
    actor->GetTreasury(treasury);
    // A treasury exactly equal to the cost is enough, and GetDescription draws the line at the
    // same place.
    return treasury >= GetGiftCost() && IsStillValid();
}

std::string CSendGiftAction::GetDescription() const {
    std::string reason = DiplomatCheckText(*this);
    if (!reason.empty()) return reason;
    // The dereference relies on DiplomatCheckText having returned a text when the actor cannot be
    // found.
    const CCountry& actor = *FindRealCountry(GetActor());
    if (actor.HoldsWarWith(GetRecipient())) return FormattedText("WEWAR");
    CFixedPoint treasury;
    actor.GetTreasury(treasury);
    return FormattedText(treasury < GetGiftCost() ? "SENDGIFTNOCASH" : "SENDGIFTDESC");
}

std::string CSendGiftAction::GetNewDescription() const {
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, "SENDGIFTNEWDESC");
    const CCountry* recipient = FindRealCountry(GetRecipient());
    // The name falls back to the tag's own when the recipient is not found as a real country.
    text.AddStringParameter("COUNTRY", recipient ? recipient->GetName() : GetRecipient().GetName());
    text.AddStringParameter("COST", CostText(GetGiftCost(), 1));
    return text.Format(CSettings::GetInstance().GetTextParameters());
}

void CSendGiftAction::Execute() {
    CCountry* actor = FindRealCountry(GetActor());
    CCountry* recipient = FindRealCountry(GetRecipient());
    if (!actor || !recipient) return;
    // Taken once, before money moves, so that the expense, the income and the reported value are
    // the same amount.
    const CFixedPoint cost = GetGiftCost();
    // The two draws are made in a fixed order and only when both countries exist. Swapping them,
    // or adding one between, would change the sequence taken from the synchronised generator.
    const int32_t firstDraw = SyncedRandom(RandomGiftEffect) % 25;
    const int32_t dip = actor->GetMonarch().GetDIP();
    const int32_t secondDraw = SyncedRandom(RandomGiftSkill) % 3;
    const CFixedPoint gain = ComputeGain(firstDraw, dip, secondDraw);
    actor->AddExpense(ExpenseGift, cost);
    recipient->AddIncome(IncomeGift, cost);
    actor->ChangeRelationValue(GetRecipient(), gain);
    // The change is reported as a magnitude, with its direction in a separate word; a gain of 0
    // reads as increased.
    ReportOutcome(*this, {"WEGIFT", "GIFTTOUS", "GIFTTOOTHER"},
                  {{"VALUE", CostText(cost, 2)},
                   {"CHANGE", FloatToString(static_cast<float>(std::abs(gain.GetRaw())) / 1000.0F, 2)},
                   {"INCDEC", FormattedText(gain.GetRaw() >= 0 ? "INCREASED" : "DECREASED")}});
}
