// Loans, war subsidies and province sales on the test map (AAA with its capital in province 1, BBB in
// 3, CCC in 4): the ten tests of a loan's chance, the loan object from the offer to its borrower or
// its end, the answers that name no offered loan of the lender, subsidies granted, paid each month and
// cancelled, and the chance and the outcome of a sale.
#include "diplomacy/offerloan.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "diplomacyworld.h"
#include "country/country.h"
#include "country/loan.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/relation.h"
#include "diplomacy/sellprovince.h"
#include "diplomacy/warsubsidy.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "military/subunit.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;

namespace {

class MoneyActions : public CDiplomacyWorld {
protected:
    void SetUp() override {
        CDiplomacyWorld::SetUp();
        SeatCountries("diplomats = 2.000\ntreasury = 100.000\nprestige = 0.000\n", 10'000);
    }
    void TearDown() override {
        GetCurrentGameState().ReleaseOfferedLoans();
        for (int32_t index = 1; index <= 3; ++index)
            while (!Country(index).GetLoans().empty()) Country(index).RemoveLoan(*Country(index).GetLoans().front());
        CDiplomacyWorld::TearDown();
    }
    static CFixedPoint MonthIncome(const CCountry& country, int32_t category) {
        return country.GetLedger().GetThisMonthIncome()[static_cast<size_t>(category)];
    }
    static CFixedPoint MonthExpense(const CCountry& country, int32_t category) {
        return country.GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
    // AAA's offer of 100 ducats at 5 % for 12 months to BBB, sent: its loan object is made.
    std::unique_ptr<COfferLoan> SendLoan(int32_t amount = 100) const {
        auto offer = std::make_unique<COfferLoan>(Tag(1), Tag(2), amount, 5, 12, GetCurrentGameState().GetCurrentDate());
        offer->MakeCommand();
        if (offer->IsStillValid()) offer->Execute();
        return offer;
    }
    // AAA's offer of the amount at 5 % for 12 months to BBB, sent as its command executes on every
    // machine (the open offer recorded, the pending copy delivered); the action as it was executed.
    std::unique_ptr<COfferLoan> SendLoanCommand(int32_t amount) const {
        COfferLoan offer(Tag(1), Tag(2), amount, 5, 12, GetCurrentGameState().GetCurrentDate());
        std::unique_ptr<CCommand> command = offer.MakeCommand();
        EXPECT_TRUE(command->IsValid());
        command->Execute();
        Country(1).SetLastSendDiplomatDate(Tag(2).GetIndex(), CZAMDate());
        return std::unique_ptr<COfferLoan>(
            static_cast<COfferLoan*>(static_cast<CDiplomaticActionCommand&>(*command).GetAction().Clone().release()));
    }
    static std::unique_ptr<COfferLoan> Answer(const COfferLoan& offer, int32_t answer) {
        auto copy = std::unique_ptr<COfferLoan>(static_cast<COfferLoan*>(offer.Clone().release()));
        copy->SetAnswer(answer);
        return copy;
    }
};

}  // namespace

TEST_F(MoneyActions, ALoanIsTakenOnlyWhenEveryTestOfTheBorrowersMeansPasses) {
    // 100 ducats at 5 % due in 12 months to a borrower with income 10 and treasury 50, no other loan,
    // a lender without loan income: Y = 5, M x Y = 60 <= 100, A = 100 >= 40, T = 50 <= 120.
    SLoanChanceFacts base;
    base.interest = 5;
    base.amount = 100;
    base.income = CFixedPoint(10);
    base.treasury = CFixedPoint(50);
    base.monthsLeft = 12;
    base.lenderIncome = CFixedPoint(10);
    struct Case {
        const char* what;
        void (*change)(SLoanChanceFacts&);
        int32_t chance;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the case above", [](SLoanChanceFacts&) {}, 100},
             {"interest 0 at relation -50", [](SLoanChanceFacts& f) { f.interest = 0; f.relation = CFixedPoint(-50); f.monthsLeft = 1; }, 100},
             {"interest -3 decides on the relation alone", [](SLoanChanceFacts& f) { f.interest = -3; f.amount = 5'000; }, 100},
             {"interest 0 below relation -50", [](SLoanChanceFacts& f) { f.interest = 0; f.relation = CFixedPoint::FromRaw(-50'001); }, 0},
             {"interest 8: 96 of interest over 12 months", [](SLoanChanceFacts& f) { f.interest = 8; }, 100},
             {"interest 9: 108", [](SLoanChanceFacts& f) { f.interest = 9; }, 0},
             {"interest 26", [](SLoanChanceFacts& f) { f.interest = 26; }, 0},
             {"debt beyond treasury and 250 months of income", [](SLoanChanceFacts& f) { f.heldLoans = 2'451; }, 0},
             {"yearly interest beyond a year's income", [](SLoanChanceFacts& f) { f.income = CFixedPoint::FromRaw(416); f.amount = 100; f.treasury = CFixedPoint(0); }, 0},
             {"a treasury beyond a year's income", [](SLoanChanceFacts& f) { f.treasury = CFixedPoint::FromRaw(120'001); }, 0},
             {"interest beyond the amount over the months", [](SLoanChanceFacts& f) { f.monthsLeft = 21; }, 0},
             {"due in 11 months", [](SLoanChanceFacts& f) { f.monthsLeft = 11; }, 0},
             {"an amount below four months of income", [](SLoanChanceFacts& f) { f.amount = 39; }, 0},
             {"a lender living on loans", [](SLoanChanceFacts& f) { f.lenderLoanIncome = CFixedPoint::FromRaw(1'001); }, 0},
             {"the most ducats", [](SLoanChanceFacts& f) { f.amount = CLoan::MaxAmount; f.heldLoans = int64_t{CLoan::MaxAmount} * 100; }, 0},
         }) {
        SLoanChanceFacts facts = base;
        c.change(facts);
        EXPECT_EQ(COfferLoan::ComputeChance(facts), c.chance) << c.what;
    }
}

TEST_F(MoneyActions, AnAcceptedLoanJoinsTheBorrowerWithItsMoneyAndARefusedOneIsDestroyed) {
    const std::unique_ptr<COfferLoan> offer = SendLoan();
    CLoan* loan = offer->FindLoan();
    ASSERT_NE(loan, nullptr);
    EXPECT_TRUE(GetCurrentGameState().IsOfferedLoan(*loan));
    EXPECT_EQ(loan->GetLender(), Tag(1));
    EXPECT_EQ(loan->GetAmount(), 100);
    CZAMDate due = GetCurrentGameState().GetCurrentDate();
    due.AddMonths(12);
    EXPECT_EQ(loan->GetExpiryDate(), due);
    EXPECT_EQ(offer->GetNewDescription(), "OFFER_LOAN_REQ_DESCR");

    const std::unique_ptr<COfferLoan> accepted = Answer(*offer, 2);
    ASSERT_TRUE(accepted->IsStillValid());
    accepted->Execute();
    ASSERT_EQ(Country(2).GetLoans().size(), 1u);
    EXPECT_EQ(Country(2).GetLoans().front().get(), loan);
    EXPECT_FALSE(GetCurrentGameState().IsOfferedLoan(*loan));
    EXPECT_EQ(MonthIncome(Country(2), 6), CFixedPoint(100));
    EXPECT_EQ(MonthExpense(Country(1), 14), CFixedPoint(100));
    EXPECT_EQ(Country(2).GetPrestige(), CFixedPoint::FromRaw(-20));
    // The same answer again finds the loan held.
    EXPECT_FALSE(Answer(*offer, 2)->IsStillValid());

    const std::unique_ptr<COfferLoan> second = SendLoan(200);
    const SObjectId id = second->GetLoanId();
    const std::unique_ptr<COfferLoan> declined = Answer(*second, 1);
    ASSERT_TRUE(declined->IsStillValid());
    declined->Execute();
    EXPECT_EQ(CReferenceObject::FindById(id), nullptr);
    EXPECT_EQ(Country(2).GetLoans().size(), 1u);
}

TEST_F(MoneyActions, AnAnswerMustNameAnOfferedLoanOfTheLender) {
    const std::unique_ptr<COfferLoan> offer = SendLoan();
    CAdvisor& advisor = MakeAdvisor(1);
    struct Case {
        const char* what;
        SObjectId id;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"an advisor's id", advisor.GetObjectId()},
             {"nothing", CreateObjectId()},
             {"no id", SObjectId()},
         }) {
        const std::unique_ptr<COfferLoan> answer = Answer(*offer, 2);
        answer->SetLoanId(c.id);
        EXPECT_FALSE(answer->IsStillValid()) << c.what;
        EXPECT_FALSE(CDiplomaticActionCommand(*answer).IsValid()) << c.what;
    }
    // Another lender's answer to the same loan.
    std::unique_ptr<COfferLoan> other = Answer(*offer, 2);
    other->SetActor(Tag(3));
    EXPECT_FALSE(other->IsStillValid());
    // A first sending that carries an id (as older senders wrote one) takes a new one all the same.
    auto carried = std::make_unique<COfferLoan>(Tag(1), Tag(2), 100, 5, 12, GetCurrentGameState().GetCurrentDate());
    carried->SetLoanId(advisor.GetObjectId());
    ASSERT_TRUE(carried->IsStillValid());
    carried->Execute();
    EXPECT_EQ(carried->GetLoanId().type, CLoan::IdType);
    ASSERT_NE(carried->FindLoan(), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(advisor.GetObjectId()), &advisor);
    // Amounts and interests beyond the bounds (the loan object would hold other terms than those the
    // borrower is shown and its chance weighs).
    struct Terms { int32_t amount; int32_t interest; bool valid; };
    for (const Terms t : {Terms{-1, 5, false}, Terms{3'000'000, 5, false}, Terms{100, -1, false},
                          Terms{100, CLoan::MaxInterest + 1, false}, Terms{CLoan::MaxAmount, 5, true},
                          Terms{100, 0, true}, Terms{100, CLoan::MaxInterest, true}}) {
        auto offer2 = std::make_unique<COfferLoan>(Tag(1), Tag(2), t.amount, t.interest, 12,
                                                   GetCurrentGameState().GetCurrentDate());
        offer2->MakeCommand();
        EXPECT_EQ(offer2->IsStillValid(), t.valid) << t.amount << " at " << t.interest;
    }
}

// Two machines that execute one command stream take the same loan ids and keep the same counter:
// a loan's id comes from the game's counter when its command executes, not from the machine that
// sent it. Machine 1 sends a loan offer and a bank loan (and has taken run-time ids for other things
// meanwhile); machine 2 reads the two commands as they came over the wire.
TEST_F(MoneyActions, EveryMachineTakesTheSameLoanIdsFromOneCommandStream) {
    const uint16_t machine = GetIdRegistryMachineId();
    const uint32_t counter = GetUnitObjectIdCounter();
    std::vector<std::string> stream;
    {
        COfferLoan offer(Tag(1), Tag(2), 100, 5, 12, GetCurrentGameState().GetCurrentDate());
        stream.push_back(definitions_test::WriteMembers(*offer.MakeCommand()));
        stream.push_back(definitions_test::WriteMembers(CTakeBankLoanCommand(Tag(3))));
    }
    struct SOutcome {
        SObjectId offered;
        SObjectId bank;
        uint32_t counter = 0;
        bool operator==(const SOutcome&) const = default;
    };
    auto play = [&](uint16_t machineId, uint32_t runTimeIds) {
        InitIdRegistry(1'000 + runTimeIds, machineId);
        SetUnitObjectIdCounter(counter);
        CDiplomaticActionCommand offerCommand;
        ReadFromText(offerCommand, stream[0]);
        CTakeBankLoanCommand bankCommand;
        ReadFromText(bankCommand, stream[1]);
        SOutcome outcome;
        for (CCommand* command : std::initializer_list<CCommand*>{&offerCommand, &bankCommand}) {
            EXPECT_TRUE(command->IsValid()) << machineId;
            command->Execute();
        }
        const auto& offered = GetCurrentGameState().GetOfferedLoans();
        if (!offered.empty()) outcome.offered = offered.back()->GetObjectId();
        if (!Country(3).GetLoans().empty()) outcome.bank = Country(3).GetLoans().back()->GetObjectId();
        outcome.counter = GetUnitObjectIdCounter();
        // The next machine starts from the same state.
        GetCurrentGameState().ReleaseOfferedLoans();
        while (!Country(3).GetLoans().empty()) Country(3).RemoveLoan(*Country(3).GetLoans().front());
        Country(1).SetLastSendDiplomatDate(Tag(2).GetIndex(), CZAMDate());
        return outcome;
    };
    const SOutcome sender = play(1, 7);
    const SOutcome receiver = play(2, 0);
    EXPECT_EQ(sender.offered, (SObjectId{CLoan::IdType, counter + 1}));
    EXPECT_EQ(sender.bank, (SObjectId{CLoan::IdType, counter + 2}));
    EXPECT_EQ(sender.counter, counter + 2);
    EXPECT_TRUE(receiver == sender);
    InitIdRegistry(1'000, machine);
}

// An unanswered loan offer to a computer player lapses as its pending action does: once more than
// three days lie behind the day it was sent, its open offer, the recipient's pending copy and the
// loan object are gone, and an answer is refused. An offer sent later stays open meanwhile.
TEST_F(MoneyActions, AnUnansweredLoanOfferLapsesAfterThreeDays) {
    CCurrentGameState& state = GetCurrentGameState();
    const std::unique_ptr<COfferLoan> first = SendLoanCommand(100);
    const SObjectId firstId = first->GetLoanId();
    ASSERT_NE(first->FindLoan(), nullptr);
    ASSERT_EQ(Country(2).GetDiplomaticOffers().size(), 1u);
    const size_t pendingBefore = Country(2).GetDiplomaticActions().size();
    CZAMDate today = state.GetCurrentDate();
    std::unique_ptr<COfferLoan> second;
    for (int32_t day = 1; day <= 4; ++day) {
        today.AddDays(1);
        state.SetCurrentDate(today);
        if (day == 2) second = SendLoanCommand(200);
        state.LapseLoanOffers();
        EXPECT_EQ(CReferenceObject::FindById(firstId) != nullptr, day <= 3) << day;
    }
    ASSERT_EQ(Country(2).GetDiplomaticOffers().size(), 1u);
    EXPECT_EQ(Country(2).GetDiplomaticOffers().front().terms->GetTermsText(), second->GetTermsText());
    EXPECT_EQ(Country(2).GetDiplomaticActions().size(), pendingBefore);
    ASSERT_EQ(state.GetOfferedLoans().size(), 1u);
    EXPECT_EQ(state.GetOfferedLoans().front()->GetObjectId(), second->GetLoanId());
    const std::unique_ptr<COfferLoan> late = Answer(*first, 2);
    EXPECT_FALSE(CDiplomaticActionCommand(*late).IsValid());
    EXPECT_TRUE(CDiplomaticActionCommand(*Answer(*second, 2)).IsValid());
}

// A human answers a loan offer through a dialog, at the game's speed: an offer to a country that a
// human plays stays open with its loan however long it waits, and can still be answered. Once the
// computer plays the recipient (its human gone), the lapse takes the offer on the next day.
TEST_F(MoneyActions, AnOfferToAHumanStaysOpenUntilTheComputerPlaysTheRecipient) {
    CCurrentGameState& state = GetCurrentGameState();
    for (const int32_t controller : {CONTROLLER_LOCAL_HUMAN, CONTROLLER_REMOTE_HUMAN}) {
        state.SetController(Tag(2), controller);
        const std::unique_ptr<COfferLoan> offer = SendLoanCommand(100);
        ASSERT_NE(offer->FindLoan(), nullptr) << controller;
        CZAMDate today = state.GetCurrentDate();
        for (int32_t day = 1; day <= 30; ++day) {
            today.AddDays(1);
            state.SetCurrentDate(today);
            state.LapseLoanOffers();
        }
        EXPECT_EQ(Country(2).GetDiplomaticOffers().size(), 1u) << controller;
        EXPECT_EQ(state.GetOfferedLoans().size(), 1u) << controller;
        EXPECT_TRUE(CDiplomaticActionCommand(*Answer(*offer, 1)).IsValid()) << controller;
        state.SetController(Tag(2), CONTROLLER_COMPUTER);
        state.SetPlayerTag(CCountryTag());
        today.AddDays(1);
        state.SetCurrentDate(today);
        state.LapseLoanOffers();
        EXPECT_TRUE(Country(2).GetDiplomaticOffers().empty()) << controller;
        EXPECT_TRUE(state.GetOfferedLoans().empty()) << controller;
        EXPECT_EQ(CReferenceObject::FindById(offer->GetLoanId()), nullptr) << controller;
    }
}

TEST_F(MoneyActions, ASubsidyIsAnnouncedPaidMonthlyAndCancelled) {
    GetCurrentGameState().SetPlayerTag(Tag(2));
    CWarSubsidy grant(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate(), true, 6, 20);
    ASSERT_TRUE(grant.IsStillValid());
    EXPECT_FALSE(grant.NeedsAnswer());
    grant.Execute();
    const CSubsidies* subsidy = Country(2).GetRelation(Tag(1)).GetSubsidies();
    ASSERT_NE(subsidy, nullptr);
    EXPECT_EQ(subsidy->GetFirst(), Tag(1));
    EXPECT_EQ(subsidy->GetAmount(), 20);
    EXPECT_EQ(subsidy->GetDuration(), 6);
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"WARSUBSIDIES"});
    EXPECT_FALSE(grant.IsStillValid());

    m_sound->played.clear();
    Country(1).PaySubsidies();
    Country(2).PaySubsidies();
    EXPECT_EQ(MonthExpense(Country(1), 23), CFixedPoint(20));
    EXPECT_EQ(MonthIncome(Country(2), 9), CFixedPoint(20));
    EXPECT_EQ(Treasury(Country(2)), CFixedPoint(120));
    EXPECT_EQ(m_sound->played, std::vector<int>{SoundId("moneyin")});
    // The receiver at peace: the month's check ends it.
    Country(2).GetRelation(Tag(1)).CheckExpiredRelations();
    EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasSubsidies());

    grant.Execute();
    CWarSubsidy cancel(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate(), false, 0, 0);
    ASSERT_TRUE(cancel.IsStillValid());
    cancel.Execute();
    EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasSubsidies());
    EXPECT_EQ(TakeMessageTypes(), (std::vector<std::string>{"WARSUBSIDIES", "WARSUBSIDIES"}));
    EXPECT_EQ(CWarSubsidy(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate(), true, 6, 3'000'000).IsStillValid(), false);
}

TEST_F(MoneyActions, ASavedSubsidyBeyondTheBoundsPaysTheMostMoneyWithoutWrapping) {
    auto subsidy = std::make_shared<CSubsidies>();
    subsidy->Set(Tag(1), Tag(2), GetCurrentGameState().GetCurrentDate());
    ReadFromText(*subsidy, "amount = 3000000\nduration = 12\n");
    GetCurrentGameState().GetDiplomacy().AddRelation(subsidy);
    ReadFromText(Country(2), "treasury = 0.000\n");
    Country(1).PaySubsidies();
    Country(2).PaySubsidies();
    EXPECT_EQ(MonthIncome(Country(2), 9), CFixedPoint::FromRaw(INT32_MAX));
    EXPECT_EQ(MonthExpense(Country(1), 23), CFixedPoint::FromRaw(INT32_MAX));
}

TEST_F(MoneyActions, ASalesChanceWeighsTaxAgainstPriceAndThePriceAgainstTheTreasury) {
    // A province on nobody's border with a port, of an accepted culture and a religion of the group: only
    // the price term and the treasury term remain.
    SSaleChanceFacts base;
    base.baseTax = CFixedPoint(10);
    base.culture = SSaleChanceFacts::AcceptedCulture;
    base.religion = SSaleChanceFacts::ReligionGroup;
    base.port = true;
    base.treasury = CFixedPoint(1'000'000);
    struct Case {
        const char* what;
        void (*change)(SSaleChanceFacts&);
        int32_t chance;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"base tax 10 for 9", [](SSaleChanceFacts& f) { f.price = 9; }, 25},
             {"for 0: at most 40", [](SSaleChanceFacts& f) { f.price = 0; }, 40},
             {"for 500 with a treasury of 500: at least 1", [](SSaleChanceFacts& f) { f.price = 500; f.treasury = CFixedPoint(500); }, 1},
             {"for 500 with a treasury of 99: 1 - 400", [](SSaleChanceFacts& f) { f.price = 500; f.treasury = CFixedPoint(99); }, -399},
             {"a core, the primary culture, the state religion, the border", [](SSaleChanceFacts& f) { f.price = 9; f.core = true; f.culture = SSaleChanceFacts::PrimaryCulture; f.religion = SSaleChanceFacts::StateReligion; f.borders = true; f.cores = 1; }, 25 + 20 + 25 + 10 + 10 - 1},
             {"foreign, of another faith, inland and apart", [](SSaleChanceFacts& f) { f.price = 9; f.culture = SSaleChanceFacts::ForeignCulture; f.religion = SSaleChanceFacts::OtherReligion; f.port = false; }, 25 - 20 - 10 - 99},
             {"a negative price", [](SSaleChanceFacts& f) { f.price = -1; }, 0},
             {"the most ducats against an empty treasury", [](SSaleChanceFacts& f) { f.price = CLoan::MaxAmount; f.treasury = CFixedPoint(); }, 1 - 214'748'200},
         }) {
        SSaleChanceFacts facts = base;
        c.change(facts);
        EXPECT_EQ(CSellProvince::ComputeChance(facts), c.chance) << c.what;
    }
}

TEST_F(MoneyActions, AnAcceptedSaleMovesTheProvinceAndTheMoney) {
    Own(2, 2);
    CSellProvince sale(Tag(2), Tag(3), GetCurrentGameState().GetCurrentDate(), 50, 2);
    ASSERT_TRUE(sale.IsStillValid());
    EXPECT_EQ(sale.GetNewDescription(), "SELLPROV_REQDESC");
    GetCurrentGameState().SetPlayerTag(Tag(2));
    sale.SetAnswer(2);
    sale.Execute();
    EXPECT_EQ(Province(2).GetOwner(), Tag(3));
    EXPECT_EQ(Province(2).GetController(), Tag(3));
    EXPECT_EQ(MonthIncome(Country(2), 10), CFixedPoint(50));
    EXPECT_EQ(MonthExpense(Country(3), 22), CFixedPoint(50));
    EXPECT_EQ(Country(2).GetPrestige(), CFixedPoint::FromRaw(-10));
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"WESELLPROV"});
    // The province is no longer the seller's to sell.
    sale.SetAnswer(0);
    EXPECT_FALSE(sale.IsStillValid());

    struct Case {
        int32_t province;
        bool valid;
    };
    for (const Case& c : std::initializer_list<Case>{{-1, true}, {0, false}, {4, true}, {99999, false}, {INT32_MAX, false}}) {
        CSellProvince offer(Tag(3), Tag(1), GetCurrentGameState().GetCurrentDate(), 10, c.province);
        EXPECT_EQ(offer.IsStillValid(), c.valid) << c.province;
        EXPECT_EQ(CSellProvince(Tag(3), Tag(1), GetCurrentGameState().GetCurrentDate(), 3'000'000, 4).IsStillValid(), false);
    }
}

TEST_F(MoneyActions, AnAnnexedCountrysSubsidiesEndWithIt) {
    // AAA pays BBB, or BBB pays AAA; CCC annexes AAA: no record and no register entry keeps the subsidy,
    // so no month (nor a reload) pays it.
    for (const bool annexedPays : {true, false}) {
        RemoveAllRelations();
        const CCountryTag payer = annexedPays ? Tag(1) : Tag(2);
        const CCountryTag receiver = annexedPays ? Tag(2) : Tag(1);
        CWarSubsidy(payer, receiver, GetCurrentGameState().GetCurrentDate(), true, 12, 20).Execute();
        ASSERT_TRUE(Country(2).GetRelation(Tag(1)).HasSubsidies());
        Country(3).Annex(Tag(1));
        EXPECT_FALSE(Country(1).GetRelation(Tag(2)).HasSubsidies()) << annexedPays;
        EXPECT_FALSE(Country(2).GetRelation(Tag(1)).HasSubsidies()) << annexedPays;
        for (const auto& relation : GetCurrentGameState().GetDiplomacy().GetRelations())
            EXPECT_EQ(dynamic_cast<const CSubsidies*>(relation.get()), nullptr) << annexedPays;
        Own(1, 1);
    }
}
