// The cardinal's bribe: its wire form, its one caller-25 draw against the chance, the cost paid
// whatever the outcome, the controller and the curia that change, what each side reads (and the
// curia's change after it).
// The spy order: its wire form and the target ids and action names it will not take; its three
// draws (caller 28) with the chances as the rolls read them; what a discovered spy costs; what the
// victim, the sender and a third country learn of it; and the client that sends a spy for another.
#include "gamestate/spycommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "definitions/spies.h"
#include "diplomacy/papacy.h"
#include "diplomacy/relation.h"
#include "file/memorybuffer.h"
#include "logrecorder.h"
#include "net/wireprotocol.h"
#include "randomdraws.h"
#include "unitworld.h"

using command_test::ReadBack;
using command_test::RunIfValid;
using definitions_test::ReadFromText;

namespace {

// Tests that need certain draw values search this seed's sequence for the call count where they
// occur, so a run repeats exactly.
constexpr int32_t Seed = 20261217;

// AAA (index 1) sends spies into province 3 of BBB (index 2). "sure" succeeds at 99 %, "hopeless"
// at 1 %; both are discovered at 50 %.
class SpyCommands : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        // The rebels must exist before the countries are set up: the message about a hidden spy
        // carries REB as its first tag in place of the sender's.
        CCountryDatabase::GetInstance().AddCountry("REB");
        GetCurrentGameState().SetupCountries();
        // The action database is a singleton, so what is loaded here stays until TearDown releases
        // it. The badboy of 2 and prestige of -0.050 are the charges that the discovery test
        // expects on the sender.
        CSpyActionDatabase::GetInstance().Load(*database_test::ReaderOver(
            "spies.txt", "sure = { cost = 20 difficulty = 0 prestige = -0.050 badboy = 2 }\n"
                         "hopeless = { cost = 20 difficulty = 12 prestige = -0.050 badboy = 2 }\n"));
        Own(3, 2);
        Province(3).SetController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
        // Money for 25 orders at a cost of 20, and below it five spies, one used up by each order.
        ReadFromText(Country(1), "treasury = 500\n");
        Country(1).AddToPool(POOL_SPIES, CFixedPoint(5));
    }
    void TearDown() override {
        CSpyActionDatabase::Release();
        CUnitWorld::TearDown();
    }
    static const CSpyAction* Action(const char* name) { return CSpyActionDatabase::GetInstance().FindSpyAction(name); }
    // Starts the generator so that the spy's second and third draws give these values modulo 100.
    static void NextSpyDraws(int discovery, int success) {
        // The count found is where the discovery draw falls. Starting one call earlier lets the
        // spy's first draw use up the call before it: for a pair at calls 8 and 9, the start is 7.
        // A count of 0 would leave no room for that first draw.
        const int32_t count = FindRandomCallCount(Seed, {discovery, success}, 100);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on with the generator where it was.
        ASSERT_GE(count, 1);
        StartRandomAt(Seed, count - 1);
    }
    // What the first country thinks of the second, in thousandths, so a relation of 75 reads as
    // 75'000.
    int32_t Relation(int32_t from, int32_t to) const { return Country(from).GetRelation(Tag(to)).GetValue().GetRaw(); }
};

}  // namespace

TEST_F(SpyCommands, TheOrderReadsBackAndReadsNoTargetOrActionItDoesNotKnow) {
    std::unique_ptr<CCommand> read = ReadBack(CSpyCommand(Action("hopeless"), Tag(1), &Province(3)));
    ASSERT_NE(read, nullptr);
    // The cast is unchecked and relies on ReadBack having built the same kind of command as it was
    // given.
    const auto& spy = static_cast<const CSpyCommand&>(*read);
    EXPECT_EQ(spy.GetAction(), Action("hopeless"));
    // Compared by address: the province id in the wire form has to lead back to the very province
    // object of this world, not to an equal one.
    EXPECT_EQ(spy.GetTarget(), &Province(3));
    EXPECT_EQ(spy.GetActingCountry(), Tag(1));
    EXPECT_TRUE(spy.IsValid());
    struct Case {
        const char* text;
        bool target;
        bool action;
    };
    // Each text spoils at most one field, and the other must still be read. A block in place of
    // the action name leaves the action null without losing the target read before it.
    for (const Case& c : {Case{"target = 3 action = sure country = \"AAA\"", true, true},
                          Case{"target = 0 action = sure country = \"AAA\"", false, true},
                          Case{"target = -4 action = sure country = \"AAA\"", false, true},
                          Case{"target = 2147483647 action = sure country = \"AAA\"", false, true},
                          Case{"target = 3 action = spy_wonders country = \"AAA\"", true, false},
                          Case{"target = 3 action = { sure } country = \"AAA\"", true, false}}) {
        CSpyCommand hostile;
        ReadFromText(hostile, c.text);
        EXPECT_EQ(hostile.GetTarget() != nullptr, c.target) << c.text;
        EXPECT_EQ(hostile.GetAction() != nullptr, c.action) << c.text;
        // AAA has spies and money from SetUp, so only the two fields read here can make the order
        // invalid.
        EXPECT_EQ(hostile.IsValid(), c.target && c.action) << c.text;
    }
}

TEST_F(SpyCommands, ASpyDrawsThreeTimesAsCaller28) {
    CRandomState random;
    // Starting at call 0 lets the call count at the end of the test stand for the number of draws
    // made.
    StartRandomAt(Seed, 0);
    CLogRecorder log;
    SetRandomLogging(true);
    CSpyCommand command(Action("sure"), Tag(1), &Province(3));
    // The check runs with logging already on, so a draw made while validating would show up as a
    // fourth line.
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    SetRandomLogging(false);
    const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
    ASSERT_EQ(draws.size(), 3u);
    // A search that may start only at position 0 is a test for a prefix. The space after 28 keeps
    // a caller such as 280 from matching.
    for (const std::string& draw : draws) EXPECT_EQ(draw.rfind("Random called from 28 ", 0), 0u) << draw;
    // A second count beside the log, which would catch a draw that was made but not logged.
    EXPECT_EQ(GetRandomCallCount(), 3);
}

// The rolls read draw % 100 + 1 below the chance: 1 % never comes true, 99 % in 98 draws of 100.
TEST_F(SpyCommands, TheChancesAsTheRollsReadThem) {
    CRandomState random;
    PlayAs(1);
    const std::string accomplished = LocalizeKey(OSTREL_TEXT_SOURCE, "SPY_ACCOMPLISHED");
    struct Case {
        const char* action;
        int successes;
    };
    for (const Case& c : {Case{"hopeless", 0}, Case{"sure", 98}}) {
        int successes = 0;
        // Covers each remainder of 100 once, so the number of successes is exact rather than a
        // sample. At 99 %, a value of 97 reads as 98 and succeeds, while 98 reads as 99 and fails.
        for (int value = 0; value < 100; ++value) {
            // A discovery draw of 90 reads as 91, not below 50, so the spy stays hidden in every
            // round and only the success draw varies.
            NextSpyDraws(90, value);
            // Executed without asking IsValid, since the five spies of SetUp would not last for a
            // hundred valid orders.
            CSpyCommand(Action(c.action), Tag(1), &Province(3)).Execute();
            const auto posted = Posted();
            ASSERT_EQ(posted.size(), 1u);
            if (posted[0].GetParameter("STATUS") == accomplished) ++successes;
            // Without this the next round would find two messages and fail the count above.
            CMessageHandler::GetInstance().ClearPostedMessages();
        }
        EXPECT_EQ(successes, c.successes) << c.action;
    }
}

TEST_F(SpyCommands, EachSideLearnsWhatItMayAndADiscoveredSpyCostsItsSender) {
    CRandomState random;
    const int success = SoundId("spiesuccess");
    const int failure = SoundId("spiefailure");
    const int moneyout = SoundId("moneyout");  // the sender pays for its spy
    struct Case {
        const char* what;
        int32_t player;
        int discoveryDraw;  // below 49 discovers at 50 %
        int successDraw;    // below 98 succeeds at 99 %
        const char* type;   // the player's message, none for ""
        int32_t first;      // its first tag: 1 the sender, 4 the rebels
        const char* country;
        std::vector<int> sounds;
    };
    const std::string unknown = LocalizeKey(OSTREL_TEXT_SOURCE, "SPY_UNKNOWN");
    const Case cases[] = {
        {"the victim of a hidden spy", 2, 90, 10, "SPY_FOUND", 4, "", {}},
        {"the victim of a caught spy that succeeded", 2, 10, 10, "SPY_FOUND", 1, "AAA", {success}},
        {"the victim of a caught spy that failed", 2, 10, 99, "SPY_FOUND", 1, "AAA", {failure}},
        {"the sender of a hidden spy", 1, 90, 10, "SPY_DONE", 1, "province", {success, moneyout}},
        {"the sender of a failed spy", 1, 90, 99, "SPY_DONE", 1, "province", {failure, moneyout}},
        {"a third country", 3, 10, 10, "", 0, "", {}},
    };
    for (const Case& c : cases) {
        PlayAs(c.player);
        // Each case spends money and may cost prestige and reputation, so the sender's values are
        // put back before the next one.
        ReadFromText(Country(1), "prestige = 0.500\nbadboy = 1\ntreasury = 500\n");
        Country(1).AddToPool(POOL_SPIES, CFixedPoint(5));
        Country(2).GetRelation(Tag(1)).SetValue(CFixedPoint(100));
        // The pool is topped up in each case and not set, so what is left in it varies; the check
        // below compares with the value before the order.
        CFixedPoint poolBefore;
        Country(1).GetPoolValue(poolBefore, POOL_SPIES);
        m_sound->played.clear();
        // Placed after all the set-up, so that a draw made there could not shift the two chosen
        // values.
        NextSpyDraws(c.discoveryDraw, c.successDraw);
        CSpyCommand command(Action("sure"), Tag(1), &Province(3));
        ASSERT_TRUE(command.IsValid()) << c.what;
        command.Execute();

        // The same reading as the roll's: a draw of 10 gives 11 and is discovered, 90 gives 91 and
        // is not.
        const bool discovered = c.discoveryDraw + 1 < 50;
        CFixedPoint badboy, pool;
        const CFixedPoint prestige = Country(1).GetPrestige();
        Country(1).GetBadboy(badboy);
        Country(1).GetPoolValue(pool, POOL_SPIES);
        // Discovery alone decides the next three values, not success: prestige 0.500 - 0.050 =
        // 0.450, badboy 1 + 2 = 3, and the victim's relation to the sender 100 - 25 = 75.
        EXPECT_EQ(prestige.GetRaw(), discovered ? 450 : 500) << c.what;
        EXPECT_EQ(badboy.GetRaw(), discovered ? 3000 : 1000) << c.what;
        EXPECT_EQ(Relation(2, 1), discovered ? 75'000 : 100'000) << c.what;
        // One spy (1000 in raw units) and 20 of money go in each case, even when the spy fails or
        // stays hidden.
        EXPECT_EQ(pool.GetRaw(), poolBefore.GetRaw() - 1000) << c.what;
        EXPECT_EQ(Treasury(Country(1)).GetRaw(), 480'000) << c.what;
        // The order counts too: the sender hears the outcome first and then the payment. The
        // victim hears the outcome only of a spy it caught.
        EXPECT_EQ(m_sound->played, c.sounds) << c.what;
        const auto posted = Posted();
        // The third country is told nothing, although the spy in its case is both caught and
        // successful.
        if (*c.type == '\0') {
            EXPECT_TRUE(posted.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.type) << c.what;
        EXPECT_EQ(posted[0].GetFirstTag().GetCode(), c.first == 4 ? "REB" : "AAA") << c.what;
        EXPECT_EQ(posted[0].GetSecondTag(), Tag(2)) << c.what;
        EXPECT_EQ(posted[0].GetProvinceId(), 3) << c.what;
        // The COUNTRY parameter depends on the reader: the text for an unknown sender when the spy
        // is hidden, the target province's name for the sender, the sender's name for a victim
        // that caught the spy.
        const std::string country = c.first == 4 ? unknown
                                    : std::string(c.country) == "province" ? Province(3).GetName()
                                                                           : Tag(1).GetName();
        EXPECT_EQ(posted[0].GetParameter("COUNTRY"), country) << c.what;
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
}

TEST_F(SpyCommands, AClientSendsSpiesOnlyForItsOwnCountry) {
    JoinClient(2);
    // Permission is judged apart from validity: the order allowed on the next line has country 2
    // spying on a province that it owns itself.
    EXPECT_FALSE(CSpyCommand(Action("sure"), Tag(1), &Province(3)).IsAllowedFrom(2));
    EXPECT_TRUE(CSpyCommand(Action("sure"), Tag(2), &Province(3)).IsAllowedFrom(2));
    // Without a spy in the pool, or for the null country, nothing is sent.
    EXPECT_FALSE(CSpyCommand(Action("sure"), Tag(3), &Province(3)).IsValid());
    EXPECT_FALSE(CSpyCommand(Action("sure"), CCountryTag(), &Province(3)).IsValid());
}

namespace {

// A cardinal of province 3, controlled by BBB (index 2) of the papal faith, whom AAA (index 1) bribes.
class BribeCommands : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        Own(3, 2);
        Own(4, 1);
        // Province 4 becomes the briber's capital because a witness counts as knowing the briber
        // once it has discovered that province.
        Country(1).SetCapitalId(4);
        Country(2).SetReligion(Religion("papal"));
        auto cardinal = std::make_unique<CCardinal>("Cardinal Orsolo", &Province(3));
        // The wire form names a cardinal by id and idtype, so without an id the command could not
        // find him again when read back.
        cardinal->AssignNewId();
        cardinal->SetController(Tag(2));
        m_cardinal = &GetCurrentGameState().GetPapacy().AddCardinal(std::move(cardinal));
        // With a single cardinal in play, the curia goes to whoever controls him; here that makes
        // BBB its controller before a test starts.
        GetCurrentGameState().GetPapacy().UpdateCuriaController();
    }
    void TearDown() override {
        // The cardinal points to a province of this world, so the papacy drops him before the base
        // takes the world down.
        GetCurrentGameState().GetPapacy().Reset();
        CUnitWorld::TearDown();
    }
    // Starts the generator so that the next draw gives the value modulo 100.
    static void NextDraw(int value) {
        // A bribe draws once, so the generator starts right at the call found, and a count of 0 is
        // fine.
        const int32_t count = FindRandomCallCount(Seed, {value}, 100);
        ASSERT_GE(count, 0);
        StartRandomAt(Seed, count);
    }
    static CFixedPoint Expense(CCountry& country, int32_t category) {
        return country.GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }

    // Owned by the papacy and only borrowed here; it is valid until TearDown resets the papacy.
    CCardinal* m_cardinal = nullptr;
};

}  // namespace

TEST_F(BribeCommands, TheBribeReadsBackAndDrawsOnceAsCaller25) {
    std::unique_ptr<CCommand> read = ReadBack(CBribeCardinalCommand(Tag(1), m_cardinal));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<CGameCommand&>(*read).GetActingCountry(), Tag(1));
    ReadFromText(Country(1), "treasury = 500\n");
    // The command that came back from the wire is the one checked and run, so this also shows that
    // its cardinal was found again.
    ASSERT_TRUE(read->IsValid());
    CRandomState random;
    StartRandomAt(Seed, 0);
    CLogRecorder log;
    SetRandomLogging(true);
    read->Execute();
    SetRandomLogging(false);
    const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("Random called from 25 ", 0), 0u) << draws[0];
}

TEST_F(BribeCommands, TheChanceDecidesAndTheBribeIsPaidEitherWay) {
    CRandomState random;
    // The price before any change of controller, in thousandths: 50.
    EXPECT_EQ(m_cardinal->GetBribeCost(Tag(1)).GetRaw(), 50'000);
    struct Case {
        const char* what;
        int32_t player;
        bool discovered;  // the briber's capital, by the player
        bool success;
        const char* type;
        bool namesBriber;  // "BRIBER" names the briber, else the controller
        const char* curia;  // the message of the curia's change that follows, if any
    };
    const Case cases[] = {
        {"the controller loses", 2, false, true, "CARDINALBRIBE", true, nullptr},
        {"the briber wins", 1, false, true, "WECARDINALBRIBE", false, "CURIACONTROLLER"},
        {"a witness who does not know the briber", 3, false, true, "", false, nullptr},
        {"a witness who does", 3, true, true, "OHTERCARDINALBRIBE", false, "CURIACONTROLLEROTHER"},
        {"the controller keeps him", 2, false, false, "FCARDINABRIBE", true, nullptr},
        {"the briber is refused", 1, false, false, "WEFCARDINABRIBE", false, nullptr},
        {"a witness of a refusal", 3, true, false, "", false, nullptr},
    };
    // The order of the cases matters: province 4 stays discovered for country 3 once a case has
    // set it, so the witness who does not know the briber has to come before the one who does.
    for (const Case& c : cases) {
        PlayAs(c.player);
        if (c.discovered) Province(4).Discover(Tag(3), GetCurrentGameState().GetCurrentDate(), false, false);
        m_cardinal->SetController(Tag(2));
        GetCurrentGameState().GetPapacy().UpdateCuriaController();
        // The curia's return to the controller is no part of the case.
        CMessageHandler::GetInstance().ClearPostedMessages();
        ReadFromText(Country(1), "treasury = 500\nprestige = 0.100\n");
        // The month's expense adds up over the cases, so only its growth is compared with the
        // cost.
        const CFixedPoint spent = Expense(Country(1), 21);
        // Every change of controller makes the next bribe dearer and less likely.
        const int32_t chance = m_cardinal->GetBribeChance(Tag(1));
        // These bounds keep both draws used below, chance - 1 and chance, within 0 to 99, where a
        // value modulo 100 can be found.
        ASSERT_GT(chance, 0) << c.what;
        ASSERT_LT(chance, 95) << c.what;
        const int32_t cost = m_cardinal->GetBribeCost(Tag(1)).GetRaw();
        // Takes the two values on either side of the limit. The roll succeeds below the chance: at
        // a chance of 40, a draw of 39 wins and 40 is refused.
        NextDraw(c.success ? chance - 1 : chance);
        CBribeCardinalCommand command(Tag(1), m_cardinal);
        ASSERT_TRUE(RunIfValid(command)) << c.what;
        // The computer-run briber pays as a person would.
        EXPECT_TRUE(GetCurrentGameState().IsAIControlled(Tag(1)));
        EXPECT_EQ(Expense(Country(1), 21).GetRaw() - spent.GetRaw(), cost) << c.what;
        // Prestige rises from 0.100 to 0.110 whether the cardinal is won or refuses.
        EXPECT_EQ(Country(1).GetPrestige().GetRaw(), 110) << c.what;
        EXPECT_EQ(m_cardinal->GetController(), c.success ? Tag(1) : Tag(2)) << c.what;
        EXPECT_EQ(GetCurrentGameState().GetPapacy().GetController(), c.success ? Tag(1) : Tag(2)) << c.what;
        const auto posted = Posted();
        if (*c.type == '\0') {
            EXPECT_TRUE(posted.empty()) << c.what;
            continue;
        }
        // The size is asserted first because the curia's message is read at index 1, after the
        // bribe's own.
        ASSERT_EQ(posted.size(), c.curia ? 2u : 1u) << c.what;
        if (c.curia) EXPECT_EQ(posted[1].GetType().GetTag(), c.curia) << c.what;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.type) << c.what;
        EXPECT_EQ(posted[0].GetFirstTag(), Tag(1)) << c.what;
        EXPECT_EQ(posted[0].GetSecondTag(), Tag(2)) << c.what;
        // Both parameters carry the same name, that of the other party as the player sees it: the
        // briber for the controller, the controller for the briber and for a witness.
        const std::string named = c.namesBriber ? Tag(1).GetName() : Tag(2).GetName();
        EXPECT_EQ(posted[0].GetParameter("BRIBER"), named) << c.what;
        EXPECT_EQ(posted[0].GetParameter("OTHER"), named) << c.what;
        EXPECT_EQ(posted[0].GetParameter("CARDINAL"), "Cardinal Orsolo") << c.what;
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
}

TEST_F(BribeCommands, NoBribeForOnesOwnCardinalOrWithoutTheMoney) {
    // One thousandth short of the price of 50; the exact sum two lines on is enough.
    ReadFromText(Country(1), "treasury = 49.999\n");
    EXPECT_FALSE(CBribeCardinalCommand(Tag(1), m_cardinal).IsValid());
    ReadFromText(Country(1), "treasury = 50\n");
    EXPECT_TRUE(CBribeCardinalCommand(Tag(1), m_cardinal).IsValid());
    EXPECT_FALSE(CBribeCardinalCommand(Tag(2), m_cardinal).IsValid());  // its controller
    EXPECT_FALSE(CBribeCardinalCommand(CCountryTag(), m_cardinal).IsValid());
    CBribeCardinalCommand nobody;
    // No cardinal has this id, so the command is read without one and must be refused rather than
    // fail when it is checked.
    ReadFromText(nobody, "country = \"AAA\"\ncardinal = { id = 999 idtype = 42 }\n");
    EXPECT_FALSE(nobody.IsValid());
    // A client bribes only for its own country.
    JoinClient(2);
    EXPECT_FALSE(CBribeCardinalCommand(Tag(1), m_cardinal).IsAllowedFrom(2));
    // Allowed although the same bribe was invalid above, since BBB already controls him:
    // IsAllowedFrom looks at who sends, not at whether the bribe makes sense.
    EXPECT_TRUE(CBribeCardinalCommand(Tag(2), m_cardinal).IsAllowedFrom(2));
}
