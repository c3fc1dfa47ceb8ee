// A country's money bookings, its yearly update and the setters that write into its history: income
// waiting for the sliders or going straight to the treasury, expenses of either sign, a treasury that
// stops at its limits, the traditions of a year, one dated entry per day, the capital's record, the
// start of a reign (also one recorded after the daily check looked for it in vain, one forgotten while
// its ruler stays, and a union partner the id registry gives only later), the pruning of leaders and
// the loans of a lender.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "countryworld.h"
#include "logrecorder.h"
#include "country/loan.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "history/countrychanges.h"
#include "history/historyentry.h"
#include "id/id.h"
#include "persist/keywordids.h"
#include "military/leader.h"

using definitions_test::ReadFromText;

namespace {

using CountryBookings = CCountryWorld;

// Category 1 only adds to the pending income, while category 7 reaches the treasury within the
// call. Raw values are thousandths, so a booking of 5 reads back as 5000. PlayAs comes first
// because the sounds checked here need a player behind the country.
TEST_F(CountryBookings, TradeIncomeWaitsForTheSlidersWhileAGiftComesAtOnce) {
    CCountry& country = Country(1);
    PlayAs(1);
    country.AddIncome(1, CFixedPoint(5));  // INCOMETRADE
    EXPECT_EQ(Treasury(country).GetRaw(), 0);
    CFixedPoint pending;
    country.GetCurrentIncome(pending);
    EXPECT_EQ(pending.GetRaw(), 5000);
    country.AddIncome(7, CFixedPoint(2));  // INCOMEGIFT
    EXPECT_EQ(Treasury(country).GetRaw(), 2000);
    // The sound belongs to the booking and not to the treasury: the trade income that is still
    // pending has played it as well.
    EXPECT_EQ(m_sound->played, (std::vector<int>{SoundId("moneyin"), SoundId("moneyin")}));
    // A sound already playing is not started again.
    m_sound->playing = {SoundId("moneyin")};
    // The third booking still counts as income, but the list of started sounds stays at two
    // because the sound is marked as playing.
    country.AddIncome(7, CFixedPoint(1));
    EXPECT_EQ(m_sound->played.size(), 2u);
}

// An expense is subtracted with its sign, so -3 lifts an empty treasury to 3.000, while the ledger
// keeps -3000 under category 16 instead of turning it into income. The two later expenses of 1
// bring the treasury to 2.000 and then 1.000.
TEST_F(CountryBookings, ANegativeExpenseRaisesTheTreasuryAndIsBookedAsItIs) {
    CCountry& country = Country(1);
    country.AddExpense(16, CFixedPoint(-3));  // EXPENSEGIFT
    EXPECT_EQ(Treasury(country).GetRaw(), 3000);
    EXPECT_EQ(country.GetLedger().GetThisMonthExpense()[16].GetRaw(), -3000);
    country.AddExpense(2, CFixedPoint(1));
    EXPECT_EQ(Treasury(country).GetRaw(), 2000);
    EXPECT_TRUE(m_sound->played.empty());  // nobody plays the country
    PlayAs(1);
    country.AddExpense(2, CFixedPoint(1));
    EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("moneyout")});
    CLogRecorder log;
    // One category below the range, 25 just past its end, and the largest int. Each is refused
    // before any money moves, so the treasury is still at 1.000 afterwards, and the log names the
    // country and the category.
    for (int32_t category : {-1, 25, INT32_MAX}) country.AddExpense(category, CFixedPoint(1));
    EXPECT_EQ(Treasury(country).GetRaw(), 1000);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "AAA: expense of the unknown ledger category 25"));
}

// Sums past the 32-bit range must stick at its end and not wrap to the other sign. Subtracting
// INT32_MIN from 0 gives 2147483648, one more than INT32_MAX, so that row also covers an amount
// whose negation does not fit its own type.
TEST_F(CountryBookings, TheTreasuryStopsAtTheLimitsOfItsRange) {
    CCountry& country = Country(1);
    // Both start and amount are raw thousandths. The flag picks the booking method: true adds the
    // amount through AddIncome, false subtracts it through AddExpense.
    struct Case {
        int32_t start;
        bool income;
        int32_t amount, treasury;
    };
    for (const Case& c : std::initializer_list<Case>{
             {INT32_MAX - 10, true, 1000, INT32_MAX},
             {INT32_MAX, false, -1, INT32_MAX},
             {INT32_MIN + 10, false, 1000, INT32_MIN},
             {0, false, INT32_MIN, INT32_MAX},
             {-5, true, INT32_MIN, INT32_MIN},
             {-5, true, 10, 5},
         }) {
        // The start is set directly for each row, so no row depends on what the one before left
        // behind.
        country.SetTreasury(CFixedPoint::FromRaw(c.start));
        if (c.income) country.AddIncome(8, CFixedPoint::FromRaw(c.amount));  // INCOMEEVENT
        else country.AddExpense(20, CFixedPoint::FromRaw(c.amount));        // EXPENSEEVENTS
        EXPECT_EQ(Treasury(country).GetRaw(), c.treasury) << c.start << " " << c.amount;
    }
}

// The gain is added before the decay, and the limits apply to the final result. In the second row
// (500 + 100) x 0.900 = 540, where decaying first would give 550. In the first row a cap before
// the decay would give 950 instead of 1000.
TEST_F(CountryBookings, AYearAddsTheTraditionsThenDecaysThemWithinTheirRange) {
    CCountry& country = Country(1);
    struct Case {
        int32_t tradition, gain, decay, result;
    };
    // The last row adds INT32_MAX to 1000, which does not fit 32 bits; a wrapped sum would turn
    // negative and end at 0 instead of 1000.
    for (const Case& c : std::initializer_list<Case>{
             {900, 200, 50, 1000},   // 1.100 x 0.950 = 1.045, at most 1.000
             {500, 100, 100, 540},   // 0.600 x 0.900
             {100, -300, 0, 0},      // below 0
             {333, 0, 1000, 0},      // all decays
             {1000, INT32_MAX, 0, 1000},
         }) {
        // The yearly update changes both traditions, so they are set again for each row. Army and
        // navy get the same numbers through their own modifiers and must come to the same result.
        country.SetArmyTradition(CFixedPoint::FromRaw(c.tradition));
        country.SetNavyTradition(CFixedPoint::FromRaw(c.tradition));
        country.GetModifier().SetValue(MODIFIER_ARMY_TRADITION, CFixedPoint::FromRaw(c.gain));
        country.GetModifier().SetValue(MODIFIER_ARMY_TRADITION_DECAY, CFixedPoint::FromRaw(c.decay));
        country.GetModifier().SetValue(MODIFIER_NAVY_TRADITION, CFixedPoint::FromRaw(c.gain));
        country.GetModifier().SetValue(MODIFIER_NAVY_TRADITION_DECAY, CFixedPoint::FromRaw(c.decay));
        country.YearlyUpdate();
        CFixedPoint army, navy;
        country.GetArmyTradition(army);
        country.GetNavyTradition(navy);
        EXPECT_EQ(army.GetRaw(), c.result) << c.tradition << " " << c.gain << " " << c.decay;
        EXPECT_EQ(navy.GetRaw(), c.result) << c.tradition << " " << c.gain << " " << c.decay;
    }
}

// A recorded change joins the last entry if that one has today's date and was made by recording.
// The entry inserted by hand has the same date but must stay as it was, so the first recorded
// change opens a second entry for 1450.3.4.
TEST_F(CountryBookings, ChangesOfOneDayShareTheLastDatedEntryUnlessTheLoadedHistoryHoldsIt) {
    CCountry& country = Country(1);
    SetToday("1450.3.4");
    // An entry of today handed over by the loaded history (still held there) takes no recorded change.
    auto loaded = std::make_shared<CCountryHistoryEntry>(country);
    loaded->SetDate(CZAMDate(std::string("1450.3.4")));
    loaded->AddEntry(std::make_unique<CCountryReligionChange>(country));
    // The test keeps its own shared pointer, so the entry has a second holder for as long as the
    // test runs.
    country.GetHistory().InsertEntry(loaded);
    country.SetReligion(Religion("solar"), true);
    country.SetPrimaryCulture(Culture("valdorian"), true);
    SetToday("1451.1.1");
    // Adding and removing the same culture cancels out in the country but not in the history: both
    // changes are filed, in call order, in the one entry of 1451.1.1.
    country.AddAcceptedCulture(Culture("oskari"), true);
    country.RemoveAcceptedCulture(Culture("oskari"), true);
    const auto& entries = country.GetHistory().GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].get(), loaded.get());
    EXPECT_EQ(loaded->GetEntries().size(), 1u);
    struct Case {
        size_t entry;
        const char* date;
        std::vector<int32_t> types;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1, "1450.3.4", {KEYWORD_RELIGION, KEYWORD_PRIMARY_CULTURE}},
             {2, "1451.1.1", {KEYWORD_ADD_ACCEPTED_CULTURE, KEYWORD_REMOVE_ACCEPTED_CULTURE}}}) {
        EXPECT_EQ(entries[c.entry]->GetDate(), CZAMDate(std::string(c.date))) << c.entry;
        std::vector<int32_t> types;
        for (const auto& change : entries[c.entry]->GetEntries()) {
            types.push_back(change->GetType());
            // A change carries a date of its own beside that of its entry, and the two must agree.
            EXPECT_EQ(change->GetDate(), CZAMDate(std::string(c.date))) << c.entry;
        }
        EXPECT_EQ(types, c.types) << c.entry;
    }
    EXPECT_EQ(&country.GetReligion(), &Religion("solar"));
    EXPECT_TRUE(country.GetAcceptedCultures().empty());
}

// The accepted cultures form a list that takes duplicates, not a set. After two additions the
// first removal still leaves the culture accepted, and only the second ends it.
TEST_F(CountryBookings, AnAcceptedCultureIsListedOnceForEachAdditionAndRemovedOnceAtATime) {
    CCountry& country = Country(1);
    country.AddAcceptedCulture(Culture("oskari"));
    country.AddAcceptedCulture(Culture("oskari"));
    EXPECT_EQ(country.GetAcceptedCultures().size(), 2u);
    country.RemoveAcceptedCulture(Culture("oskari"));
    EXPECT_TRUE(country.IsAcceptedCulture(Culture("oskari")));
    country.RemoveAcceptedCulture(Culture("oskari"));
    EXPECT_FALSE(country.IsAcceptedCulture(Culture("oskari")));
    country.RemoveAcceptedCulture(Culture("oskari"));  // absent: nothing happens
    EXPECT_TRUE(country.GetAcceptedCultures().empty());
}

// The history files the number that was passed in, even one that names no province, while the
// country falls back to 0 for such a number. Province ids end below the province count, so the
// count itself is the first id too high.
TEST_F(CountryBookings, TheCapitalRecordsTheIdGivenAndKeepsOnlyOneOnTheMap) {
    CCountry& country = Country(1);
    const int32_t count = GetCurrentGameState().GetProvinceCount();
    for (int32_t id : {count, -1, INT32_MAX, 3}) {
        country.SetCapital(id, true);
        EXPECT_EQ(country.GetCapitalId(), id == 3 ? 3 : 0) << id;
    }
    std::vector<int32_t> recorded;
    // The date does not move during the test, so the four recorded changes sit together in the
    // first entry, in the order of the calls.
    for (const auto& change : country.GetHistory().GetEntries().at(0)->GetEntries()) recorded.push_back(change->GetValue());
    EXPECT_EQ(recorded, (std::vector<int32_t>{count, -1, INT32_MAX, 3}));
    // Without record nothing more is filed.
    country.SetCapital(2, false);
    EXPECT_EQ(country.GetHistory().GetEntries().at(0)->GetEntries().size(), 4u);
}

TEST_F(CountryBookings, AReignStartsOnTheDateOfItsMonarchsChange) {
    CCountry& country = Country(1);
    SetToday("1440.5.1");
    country.AddAcceptedCulture(Culture("oskari"), true);
    SetToday("1441.6.2");
    country.SetMonarch(std::make_unique<CMonarch>(), true);
    CZAMDate date;
    country.FindMonarchDate(date, country.GetMonarch(), country.GetHistory());
    EXPECT_EQ(date, CZAMDate(std::string("1441.6.2")));
    // A monarch the history does not name began on no date.
    const CMonarch stranger;
    // The date still holds 1441.6.2 from the search before, so an empty date here shows that a
    // search without a result clears its output.
    country.FindMonarchDate(date, stranger, country.GetHistory());
    EXPECT_EQ(date, CZAMDate());
}

TEST_F(CountryBookings, AReignStartsOnTheFirstChangeNamingItsMonarchAsRulerOrUnionPartner) {
    CCountry& country = Country(1);
    CMonarch partner;
    // A union change names its partner by the type and number of an id, not by pointer, so the
    // monarch needs a registered id before such a change is built.
    EnsureRegistered(partner);
    const auto unionWith = [&country](const CMonarch& monarch) {
        auto change = std::make_unique<CUnionMonarchChange>(country);
        change->SetValue(monarch.GetObjectId().type, monarch.GetObjectId().id);
        return change;
    };
    // Changes of other kinds and a union with somebody else come first; then the partner's union, then
    // a later change of ruler.
    SetToday("1440.5.1");
    country.AddAcceptedCulture(Culture("oskari"), true);
    CMonarch other;
    EnsureRegistered(other);
    country.AddHistoryEntry(unionWith(other), CZAMDate(std::string("1441.1.1")));
    country.AddHistoryEntry(unionWith(partner), CZAMDate(std::string("1442.3.4")));
    SetToday("1443.6.2");
    country.SetMonarch(std::make_unique<CMonarch>(), true);
    // The second union with the same partner is later than the first and must not move the start:
    // the search answers 1442.3.4, not 1444.1.1.
    country.AddHistoryEntry(unionWith(partner), CZAMDate(std::string("1444.1.1")));
    struct SCase {
        const CMonarch* monarch;
        const char* start;
    };
    for (const SCase& c : {SCase{&partner, "1442.3.4"}, SCase{&other, "1441.1.1"}, SCase{&country.GetMonarch(), "1443.6.2"}}) {
        CZAMDate date;
        country.FindMonarchDate(date, *c.monarch, country.GetHistory());
        EXPECT_EQ(date, CZAMDate(std::string(c.start))) << c.start;
    }
}

TEST_F(CountryBookings, TheDailyRulerCheckFindsAReignStartRecordedAfterItWasLookedForInVain) {
    // A regent ruler: the daily check reads the reign start, then stops before the death roll. The
    // search that found nothing is kept; each step below may give the ruler a start (or take it), and
    // the date the check holds must be the one a fresh search finds.
    CCountry& country = Country(1);
    // The regent flag keeps the daily check from reaching the death roll, so its result does not
    // depend on chance. The id is registered so that union changes can name this ruler.
    const auto regent = [] {
        auto monarch = std::make_unique<CMonarch>();
        monarch->SetRegent(true);
        EnsureRegistered(*monarch);
        return monarch;
    };
    const auto unionWith = [&country](const CMonarch& monarch) {
        auto change = std::make_unique<CUnionMonarchChange>(country);
        change->SetValue(monarch.GetObjectId().type, monarch.GetObjectId().id);
        return change;
    };
    CMonarch stranger;
    EnsureRegistered(stranger);
    // A monarch entered under the ruler's id after it: the registry finds it, not the ruler, until
    // it leaves.
    CMonarch twin;
    // These plain pointers own nothing. The change and the entry belong to the history, which
    // drops them on a removal or a reset, so a step may use them only while the history still
    // holds their target.
    CUnionMonarchChange* wrongUnion = nullptr;
    CHistoryEntry* laterUnion = nullptr;
    CMonarch* crowned = nullptr;
    struct SStep {
        const char* what;
        std::function<void()> step;
        const char* start;  // nullptr: none found
    };
    // The steps share one country and run in order, each building on what the earlier ones left in
    // the history and the registry. Moving or dropping one changes the expected dates of those
    // after it.
    const std::vector<SStep> steps{
        {"a ruler the history lacks", [&] { country.SetMonarch(regent(), false); }, nullptr},
        {"a day later", [] {}, nullptr},
        {"a change of another kind", [&] { country.AddAcceptedCulture(Culture("oskari"), true); }, nullptr},
        {"a union with somebody else",
         [&] {
             auto change = unionWith(stranger);
             wrongUnion = change.get();
             country.AddHistoryEntry(std::move(change), CZAMDate(std::string("1441.1.1")));
         },
         nullptr},
        {"that union made the ruler's", [&] {
             // The change is edited in place after it was filed. The number of entries stays the
             // same, so a kept search result that watched only that number would miss the new
             // start.
             wrongUnion->SetValue(country.GetMonarch().GetObjectId().type, country.GetMonarch().GetObjectId().id);
         }, "1441.1.1"},
        {"another ruler the history lacks", [&] { country.SetMonarch(regent(), false); }, nullptr},
        {"its union recorded",
         [&] {
             country.AddHistoryEntry(unionWith(country.GetMonarch()), CZAMDate(std::string("1443.2.3")));
             laterUnion = country.GetHistory().GetEntries().back().get();
         },
         "1443.2.3"},
        {"that union taken out, and a third ruler", [&] {
             // The entry goes while the old ruler still reigns, and only then does a new one
             // follow. The pointer is not used again after this.
             country.GetHistory().RemoveEntry(*laterUnion);
             country.SetMonarch(regent(), false);
         }, nullptr},
        {"the history reset and the ruler's union filed", [&] {
             country.GetHistory().Reset();
             country.AddHistoryEntry(unionWith(country.GetMonarch()), CZAMDate(std::string("1444.5.6")));
         }, "1444.5.6"},
        {"a ruler whose id a newer monarch has taken, its union filed", [&] {
             country.SetMonarch(regent(), false);
             // The registry now answers the ruler's id with the twin, so a union filed under that
             // id does not count for the ruler. Once the twin leaves, the same entry yields
             // 1445.6.7 without any change to the history.
             twin.Register(country.GetMonarch().GetObjectId());
             country.AddHistoryEntry(unionWith(country.GetMonarch()), CZAMDate(std::string("1445.6.7")));
         }, nullptr},
        {"that monarch gone from the registry", [&] { twin.Unregister(); }, "1445.6.7"},
        {"the history reset and a ruler crowned by a change of its own", [&] {
             country.GetHistory().Reset();
             auto change = std::make_unique<CMonarchChange>(country);
             change->SetMonarch(regent());
             // The address is taken before the change is moved into the history. The move hands
             // over the pointer and not the object, so the monarch stays where it is.
             crowned = &change->GetMonarch();
             country.AddHistoryEntry(std::move(change), CZAMDate(std::string("1446.7.8")));
             country.SetMonarch(*crowned);
         }, "1446.7.8"},
        {"the same ruler set again (its reign start forgotten)", [&] { country.SetMonarch(*crowned); }, "1446.7.8"},
        {"a ruler the history lacks beside a union with somebody else", [&] {
             country.SetMonarch(regent(), false);
             country.AddHistoryEntry(unionWith(stranger), CZAMDate(std::string("1447.8.9")));
         }, nullptr},
        {"the ruler entered under that union's id", [&] { country.GetMonarch().Register(stranger.GetObjectId()); },
         "1447.8.9"},
    };
    for (const SStep& s : steps) {
        // The check has to run between the step and the reading of the ruler's date, as it is the
        // call that looks the start up. The kept date is then compared with a new search and with
        // the literal date, so a mistake shared by both searches would still show.
        s.step();
        EXPECT_FALSE(country.CheckRulerDeath()) << s.what;
        CZAMDate fresh;
        country.FindMonarchDate(fresh, country.GetMonarch(), country.GetHistory());
        EXPECT_EQ(country.GetRulerDate(), fresh) << s.what;
        EXPECT_EQ(country.GetRulerDate(), s.start ? CZAMDate(std::string(s.start)) : CZAMDate()) << s.what;
    }
}

// By 1450.3.4 the veteran has served fifty years and goes, while twenty years are short enough for
// the young one to stay. The third has served only ten and goes because of the death date. The
// list holds plain pointers to these locals, and it is empty again by the end.
TEST_F(CountryBookings, PruningDropsLongServingAndDeadLeadersButNotTheMonarchs) {
    CCountry& country = Country(1);
    CLeader veteran, young, dead;
    country.AddLeader(veteran, CZAMDate(std::string("1400.1.1")), true);
    country.AddLeader(young, CZAMDate(std::string("1430.1.1")), true);
    dead.SetDeathDate(CZAMDate(std::string("1449.12.31")));
    country.AddLeader(dead, CZAMDate(std::string("1440.1.1")), true);
    country.PruneLeaders(CZAMDate(std::string("1450.3.4")));
    EXPECT_EQ(country.GetLeaders(), std::vector<const CLeader*>{&young});
    country.RemoveLeader(veteran);  // absent: nothing happens
    country.RemoveLeader(young);
    EXPECT_TRUE(country.GetLeaders().empty());
}

// The loans of BBB stand first and last with that of CCC between them, so the removal has to go on
// past a loan it keeps. The amount 2 shows which one is left.
TEST_F(CountryBookings, TheLoansOfOneLenderGoTogether) {
    CCountry& country = Country(1);
    ReadFromText(country, "loan = { lender = \"BBB\" amount = 1 }\nloan = { lender = \"CCC\" amount = 2 }\n"
                          "loan = { lender = \"BBB\" amount = 3 }\n");
    ASSERT_EQ(country.GetLoans().size(), 3u);
    country.RemoveLoansFromLender(Tag(2));
    ASSERT_EQ(country.GetLoans().size(), 1u);
    EXPECT_EQ(country.GetLoans()[0]->GetAmount(), 2);
}

}  // namespace
