// Peace: the terms of a peace offer (value, the better flag, the participants and the receiver of a
// ceded province, hostile terms from outside), the acceptance chance of a peace request and the
// conclusion of a peace in the sample world's steppe war (Okhar attacks Karvan).
#include "diplomacy/requestpeaceaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../application/samplegame.h"
#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "../event/effectworld.h"
#include "ai/aiforeignminister.h"
#include "ai/airandom.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/peaceoffer.h"
#include "diplomacy/relation.h"
#include "diplomacy/offerloan.h"
#include "diplomacy/war.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "history/historydatabase.h"
#include "map/map.h"
#include "map/province.h"
#include "military/unit.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "sessionparameters.h"
#include "message/messagehandler.h"
#include "sound/sound.h"

namespace {

// Loads the sample world, replays its history up to the start date and lets each test change that
// world, build a peace offer and check what the offer is worth, whether it is accepted or what
// concluding it does. An offer is usually given its terms and its demand flag first, then its
// participants, and only then is its value read. Tests of the outcome send the offer through
// Conclude, which answers and executes a request, then compare treasury, badboy, prestige, owners,
// messages and sounds with values taken beforehand. The world, the message list and the sound
// recorder are shared by all helpers, so what one step leaves behind is seen by the next.
class Peace : public testing::Test {
protected:
    // The order matters: the world must be loaded before the date is set, and the date before the
    // history is replayed up to it. The province statistics are refreshed only after the replay
    // has settled who owns what. Tests that need a fresh world in each row call TearDown and SetUp
    // themselves, in that order; the last SetUp is then matched by the TearDown that GoogleTest
    // runs.
    void SetUp() override {
        m_world = std::make_unique<CSampleWorld>();
        ASSERT_NE(GetMap(), nullptr) << "the sample world did not load";
        CCurrentGameState& game = GetCurrentGameState();
        game.SetCurrentDate(DEFAULT_START_DATE);
        game.Init();
        ReplayHistoryToCurrentDate();
        for (CCountry* country : game.GetCountries())
            if (country) country->UpdateProvinceStatistics();
        // War() finds the war through Okhar's relation with Karvan, and most tests dereference it
        // at once, so a sample history without this war has to stop here.
        ASSERT_NE(War(), nullptr) << "the steppe war is not on";
        m_sound = new effect_test::CRecordingSound;
        SetSound(m_sound);
        int next = 9300;
        // A name is registered only when it has no id yet, so the game's own ids stay as they are.
        // The counter is raised before use: the first unregistered name gets 9301.
        for (const char* name : {"diplomaticsuccess", "diplomaticfailure", "moneyin", "moneyout"})
            if (FindSoundId(name, false) < 0) RegisterSound(name, ++next);
        // Drops whatever was posted while the world loaded and replayed its history, so that
        // TakeMessageTypes returns only what the test itself caused.
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    // The sound and the message handler are let go while the world still stands; the world goes
    // last.
    void TearDown() override {
        SetSound(nullptr);
        CMessageHandler::Release();
        m_world.reset();
    }

    static CCountryTag Tag(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Country(const char* code) { return *Tag(code).GetCountry(); }
    static CProvince& Province(int32_t id) { return *GetCurrentGameState().GetProvince(id); }
    // Looks the war up anew on each call, through the relation of the two leaders. A test that
    // needs the war after these two have made peace must keep the pointer from before, as the
    // white peace test does.
    static CWar* War() { return Country("OKH").GetRelation(Tag("KAR")).GetWar(); }
    // Gives the province the value through its base tax (no manpower).
    static void SetValue(int32_t id, int32_t value) {
        // Manpower and base tax are zeroed first, so GetProvinceValue then returns only what other
        // sources add. The base tax makes up the rest: if 1 remains and 5 is wanted, it becomes 4.
        // The assertion checks that the sum came out, but a failure leaves only this helper, not
        // the calling test.
        CProvince& province = Province(id);
        province.SetManpower(CFixedPoint(0), false);
        province.SetBaseTax(CFixedPoint(0), false);
        province.SetBaseTax(CFixedPoint(value - province.GetProvinceValue()), false);
        ASSERT_EQ(province.GetProvinceValue(), value) << id;
    }
    // The getter hands its result back through a parameter; returning it lets tests write sums
    // such as a badboy less 3 in one expression. Treasury does the same.
    static CFixedPoint Badboy(const char* code) {
        CFixedPoint value;
        Country(code).GetBadboy(value);
        return value;
    }
    static CFixedPoint Treasury(const char* code) {
        CFixedPoint value;
        Country(code).GetTreasury(value);
        return value;
    }
    // Reads the terms in the form a saved game uses, so the tests also go through the offer's
    // parser. The result has no participants yet: a caller that wants its value must set them.
    static CPeaceOffer ReadOffer(const std::string& text) {
        CPeaceOffer offer;
        auto reader = database_test::ReaderOver("terms.txt", text);
        offer.Read(*reader);
        return offer;
    }
    // The request answered (2 accepted, 1 refused) and executed, as its command does.
    static void Conclude(const char* actor, const char* recipient, const CPeaceOffer& offer, int32_t answer = 2) {
        // Executes a copy, and copying a request recomputes its better flag from the war score, so
        // a flag set by hand does not survive this helper. Execute is called directly, without the
        // command's validity check, which is what lets a test answer a war that is already over.
        CRequestPeaceAction action(Tag(actor), Tag(recipient), offer, GetCurrentGameState().GetCurrentDate());
        action.SetAnswer(answer);
        action.Clone()->Execute();
    }
    // Returns the message types in the order they were posted and empties the list, so a second
    // call sees only what came after the first.
    static std::vector<std::string> TakeMessageTypes() {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        CMessageHandler::GetInstance().ClearPostedMessages();
        return types;
    }
    // Reports only the success and failure sounds. Other recorded ids, such as those for money,
    // are passed over and then cleared with the rest, so they cannot upset an expected list.
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> names;
        for (int id : m_sound->played)
            for (const char* name : {"diplomaticsuccess", "diplomaticfailure"})
                if (FindSoundId(name, false) == id) names.emplace_back(name);
        m_sound->played.clear();
        return names;
    }

    std::unique_ptr<CSampleWorld> m_world;
    // Kept beside the global sound so that tests can read the ids it recorded. Each SetUp points
    // it at a new recorder.
    effect_test::CRecordingSound* m_sound = nullptr;
};

// Each row gives the terms one worth. Province 18, of value 5, counts 20 while its owner holds it
// and 10 once the taker does. Money counts one point per 25 ducats, cut down but at least 1: 30
// ducats give 1, and 10 ducats, which would give 0, are raised to 1.
TEST_F(Peace, TheTermsAreWorthTheirValue) {
    SetValue(18, 5);
    SetValue(19, 3);
    // Okhar's land: 3, 4 and 5, 12 in all.
    ASSERT_EQ(Country("OKH").GetOwnedProvinces().size(), 3u);
    // These three make Okhar's whole land worth 3 + 4 + 5 = 12, the number behind the vassalage
    // row, where Okhar is the giver and the term counts twice its land, 24.
    SetValue(21, 3);
    SetValue(22, 4);
    SetValue(23, 5);
    struct Case {
        const char* what;
        bool demand;
        std::string terms;
        const char* controller18;
        int32_t value;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a province its owner holds", true, "province = 18", "KAR", 20},
             {"a province the taker holds", true, "province = 18", "OKH", 10},
             {"30 ducats", true, "treasury = 30", "KAR", 1},
             {"10 ducats, raised to 1", true, "treasury = 10", "KAR", 1},
             {"a white peace", true, "", "KAR", 0},
             {"a core on a province of value 3", true, "core = 19", "KAR", 1},
             {"religion and union", true, "religion = yes union = yes", "KAR", 90},
             {"vassalage of a giver worth 12", false, "vassal = yes", "KAR", 24},
             {"two vassals released", true, "releasevassal = BRN releasevassal = TAS", "KAR", 40},
         }) {
        // Set in every row, because the world is not rebuilt between rows and the second row hands
        // the province to Okhar.
        Province(18).SetController(Tag(c.controller18), DEFAULT_START_DATE, true);
        CPeaceOffer offer = ReadOffer(c.terms);
        // The demand flag comes before the participants because it decides which side takes and
        // which gives. The value is read last, since a province's worth depends on whether a taker
        // holds it.
        offer.SetDemand(c.demand);
        offer.SetParticipants(Tag("OKH"), Tag("KAR"));
        EXPECT_EQ(offer.GetValue(), c.value) << c.what;
    }
}

// A demand is better when the war score less 40 is more than its value. At score 70 that leaves
// 30: province 18, worth 20, is better, while 750 ducats are worth exactly 30 and are not. At
// score 40 nothing is left, so even 25 ducats, worth 1, ask too much.
TEST_F(Peace, ADemandIsBetterWhenItAsksLessThanTheWarScoreAllows) {
    SetValue(18, 5);
    struct Case {
        int32_t warScore;
        std::string terms;
        bool better;
    };
    for (const Case& c : std::initializer_list<Case>{
             {40, "province = 18", false},
             {40, "treasury = 25", false},
             {70, "province = 18", true},
             {70, "treasury = 750", false},
             // Only the demand and better flags: a white peace, never better.
             {99, "better = yes", false},
         }) {
        CPeaceOffer offer = ReadOffer("demand = yes " + c.terms);
        offer.SetParticipants(Tag("OKH"), Tag("KAR"));
        offer.UpdateBetter(c.warScore);
        EXPECT_EQ(offer.IsBetter(), c.better) << c.warScore << " " << c.terms;
    }
    // The two flags are not terms: an offer that holds nothing else still counts as a white peace,
    // whatever its better flag says.
    CPeaceOffer flagsOnly = ReadOffer("demand = yes better = yes");
    EXPECT_TRUE(flagsOnly.IsWhitePeace());
    // Every copy of a request recomputes it: the steppe war's score allows nothing better here.
    CPeaceOffer stale = ReadOffer("demand = yes better = yes province = 18");
    // Confirms that the flag was read as set, so that the comparison below really shows the copy
    // replacing it.
    ASSERT_TRUE(stale.IsBetter());
    CRequestPeaceAction action(Tag("OKH"), Tag("KAR"), stale, DEFAULT_START_DATE);
    const int32_t score = War()->GetWarScore(Tag("OKH"), Tag("KAR"));
    auto copy = action.Clone();
    // The score comes from the replayed history, so the test repeats the rule with the current
    // number in place of a fixed answer; 20 is the worth of province 18 at value 5.
    EXPECT_EQ(static_cast<CRequestPeaceAction&>(*copy).GetPeaceOffer().IsBetter(), score - 40 > 20) << score;
}

// A leader stands for its whole side, any other member for itself alone. With Valdoria and Holmark
// added, Okhar's offer to Karvan has all three defenders taking, while the same offer to Holmark
// has Holmark alone taking; the givers are both attackers in either case, because Okhar leads
// them.
TEST_F(Peace, ThePeaceCoversALeadersWholeSideAndAMemberAlone) {
    CWar& war = *War();
    war.AddAttacker(Tag("VAL"));
    war.AddDefender(Tag("HOL"));
    using Tags = std::vector<CCountryTag>;
    struct Case {
        const char* actor;
        const char* recipient;
        bool demand;
        Tags takers;
        Tags givers;
    };
    for (const Case& c : std::initializer_list<Case>{
             // Sunseat stands with Karvan since the history's 1452.11.1.
             {"OKH", "KAR", false, {Tag("KAR"), Tag("SOL"), Tag("HOL")}, {Tag("OKH"), Tag("VAL")}},
             {"OKH", "HOL", false, {Tag("HOL")}, {Tag("OKH"), Tag("VAL")}},
             {"VAL", "KAR", true, {Tag("VAL")}, {Tag("KAR"), Tag("SOL"), Tag("HOL")}},
             {"OKH", "KAR", true, {Tag("OKH"), Tag("VAL")}, {Tag("KAR"), Tag("SOL"), Tag("HOL")}},
         }) {
        // As the same pair of countries can take or give, the demand flag has to be set before the
        // participants are worked out.
        CPeaceOffer offer;
        offer.SetDemand(c.demand);
        offer.SetParticipants(Tag(c.actor), Tag(c.recipient));
        EXPECT_EQ(offer.GetTakers(), c.takers) << c.actor << " to " << c.recipient;
        EXPECT_EQ(offer.GetGivers(), c.givers) << c.actor << " to " << c.recipient;
    }

    // Okhar demands from Karvan: Okhar and Valdoria take.
    CPeaceOffer offer;
    offer.SetDemand(true);
    offer.SetParticipants(Tag("OKH"), Tag("KAR"));
    Province(18).SetController(Tag("VAL"), DEFAULT_START_DATE, true);
    // Velsk, which Okhar holds since the battle there, back in Karvan's hands: its core decides.
    Province(19).SetController(Tag("KAR"), DEFAULT_START_DATE, true);
    Province(19).AddCore(Tag("VAL"), false);
    Province(20).AddCore(Tag("VAL"), false);
    Province(20).AddCore(Tag("OKH"), false);
    // The four provinces go down the order of choice. Province 18 goes to Valdoria, the taker that
    // controls it; 19 is held by no taker and goes to Valdoria for its core; 20 is a core of both
    // takers and 17 of neither, and both fall to Okhar, the leader.
    struct Receiver {
        int32_t province;
        const char* receiver;
    };
    for (const Receiver& r : {Receiver{18, "VAL"}, Receiver{19, "VAL"}, Receiver{20, "OKH"}, Receiver{17, "OKH"}})
        EXPECT_EQ(offer.GetProvinceReceiver(Province(r.province)), Tag(r.receiver)) << r.province;
}

// An annexation is told alone, whatever else the offer holds. Otherwise the sentences have a fixed
// order (vassalage, land, claims, money) although the last row lists the money first, while the
// provinces keep the order in which they were added: 19 before 18 gives Velsk before Orsk.
TEST_F(Peace, TheDescriptionStatesTheTermsInOrder) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetPlayerTag(Tag("OKH"));
    struct Case {
        std::string terms;
        const char* player;
        std::string text;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "OKH", "A white peace: everything stays as it was before the war."},
             {"annex = yes treasury = 50 province = 18", "OKH", "We take their whole realm."},
             {"annex = yes", "KAR", "They take our whole realm."},
             {"annex = yes", "VAL", "One side takes the other's whole realm."},
             {"treasury = 50 province = 19 province = 18 core = 20 vassal = yes", "OKH",
              "Karvan becomes a vassal. Karvan cedes Velsk and Orsk. Karvan gives up its claims on Varna. Karvan pays 50 ducats."},
         }) {
        // The player's tag picks the wording, so each row sets it: the taker reads "We", the giver
        // "They", and a country outside the offer reads about two sides.
        game.SetPlayerTag(Tag(c.player));
        EXPECT_EQ(ReadOffer(c.terms).GetDescription(Tag("OKH"), Tag("KAR")), c.text) << c.terms;
    }
}

// Covers the ways onto the list: a province of the giver is offered when a taker occupies it (18,
// 19) or has a core on it (17). Province 16 is occupied too, but stays off the list as the
// capital.
TEST_F(Peace, ThePeaceViewOffersWhatTheTakersMayDemand) {
    // Okhar holds Orsk, and Velsk since the battle there; Karvan's Dravik is Okhar's core and still
    // Karvan's; its capital is never offered.
    Province(18).SetController(Tag("OKH"), DEFAULT_START_DATE, true);
    Province(17).AddCore(Tag("OKH"), false);
    Province(16).SetController(Tag("OKH"), DEFAULT_START_DATE, true);
    CPeaceOffer offer;
    offer.SetDemand(true);
    std::vector<CProvince*> provinces;
    offer.GetDemandableProvinces(Tag("OKH"), Tag("KAR"), provinces);
    std::vector<int32_t> ids;
    for (const CProvince* province : provinces) ids.push_back(province->GetId());
    // Sorted so that the test depends on which provinces are offered and not on the order in which
    // they are found.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{17, 18, 19}));
    // Karvan's core on Ulgan, which Okhar owns, is the core it may give up.
    std::vector<CProvince*> cores;
    offer.GetDemandableCores(Tag("OKH"), Tag("KAR"), cores);
    EXPECT_EQ(cores, std::vector<CProvince*>{&Province(23)});
    // Nothing without a war.
    std::vector<CProvince*> none;
    // Okhar and Valdoria are not at war here, so both calls must leave the list as it was. The
    // offer's own givers stay empty as well: these queries work from the two tags they are given
    // and do not set participants.
    offer.GetDemandableProvinces(Tag("OKH"), Tag("VAL"), none);
    offer.GetDemandableCores(Tag("OKH"), Tag("VAL"), none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(offer.GetGivers().empty());
}

// Feeds the calculation plain facts instead of a world. The later cases are copies of earlier ones
// with one or two facts changed, so a difference in the result can be traced to that fact: taking
// neighbours away from the quiet case moves it from 50 to 64.
TEST_F(Peace, TheChanceWeighsTheTermsAgainstTheWar) {
    SPeaceChanceFacts demand;
    demand.demand = true;
    demand.value = 30;
    demand.warScore = -50;
    demand.resistance = 20;
    demand.age = 12;
    SPeaceChanceFacts quiet;
    quiet.valueFree = true;
    quiet.age = 12;
    quiet.quietMonths = 4;
    quiet.resistance = 60;
    quiet.warScore = -20;
    quiet.neighbours = true;
    SPeaceChanceFacts farQuiet = quiet;
    farQuiet.neighbours = false;
    SPeaceChanceFacts exhausted = quiet;
    // The raw value counts thousandths, so this is 5.001, just past 5. It lifts the quiet case
    // from 50 to 100, and the next case, copied from this one, shows that a recipient occupying
    // our land goes back to 50.
    exhausted.exhaustion = CFixedPoint::FromRaw(5001);
    SPeaceChanceFacts occupied = exhausted;
    occupied.occupying = true;
    SPeaceChanceFacts offer;
    offer.value = 10;
    offer.provinceSum = 20'000;
    offer.warScore = 4;
    offer.resistance = 50;
    offer.exhaustion = CFixedPoint(2);
    offer.age = 12;
    SPeaceChanceFacts young = demand;
    // Starts from the first demand with a better war score and a lower age. In so young a war the
    // draw decides first: 0 and 1 leave a chance of 35, 2 and 3 refuse outright.
    young.warScore = 5;
    young.age = 7;
    struct Case {
        const char* what;
        const SPeaceChanceFacts& facts;
        int32_t draw;
        int32_t chance;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a demand of 30 against a winning recipient", demand, 0, 53},
             {"nothing between neighbours", quiet, 0, 50},
             {"nothing between strangers", farQuiet, 0, 64},
             {"nothing to an exhausted recipient", exhausted, 0, 100},
             {"nothing to an exhausted recipient that holds our land", occupied, 0, 50},
             {"an offer of 10", offer, 0, 87},
             {"a young war, draw 2", young, 2, 0},
             {"a young war, draw 3", young, 3, 0},
             {"a young war, draw 0", young, 0, 35},
             {"a young war, draw 1", young, 1, 35},
         }) {
        // Fixes the random number that the calculation may draw, and the empty script afterwards
        // keeps it from reaching the next row or test.
        ScriptAIRandom({c.draw});
        EXPECT_EQ(CRequestPeaceAction::ComputeChance(c.facts), c.chance) << c.what;
        ScriptAIRandom({});
    }
}

TEST_F(Peace, SomeRequestsAreNeverAccepted) {
    // The steppe war began on 1452.9.1; a year and more later it is no longer young.
    GetCurrentGameState().SetCurrentDate(CZAMDate("1453.11.1"));
    CPeaceOffer greedy;
    greedy.SetDemand(true);
    // At 25 ducats a point this is worth 101, one more than 100, and the chance is 0 whatever the
    // state of the war.
    greedy.SetTreasury(2525);
    CRequestPeaceAction tooMuch(Tag("OKH"), Tag("KAR"), greedy, DEFAULT_START_DATE);
    EXPECT_EQ(tooMuch.GetAcceptanceChance(), 0);
    // A revolution target refuses demands and white peace, and may only be given something.
    GetCurrentGameState().SetRevolutionTarget(Tag("KAR"), false);
    CPeaceOffer white;
    CRequestPeaceAction whitePeace(Tag("OKH"), Tag("KAR"), white, DEFAULT_START_DATE);
    EXPECT_EQ(whitePeace.GetAcceptanceChance(), 0);
    CPeaceOffer small;
    small.SetDemand(true);
    // Worth only 1, so the refusal below cannot come from the size of the demand; it comes from
    // Karvan being the revolution target.
    small.SetTreasury(25);
    EXPECT_EQ(CRequestPeaceAction(Tag("OKH"), Tag("KAR"), small, DEFAULT_START_DATE).GetAcceptanceChance(), 0);
    // Without a war there is nothing to accept.
    EXPECT_EQ(CRequestPeaceAction(Tag("OKH"), Tag("VAL"), white, DEFAULT_START_DATE).GetAcceptanceChance(), 0);
}

// The computer player remembers the value it was offered; below its limit a demand is certain.
TEST_F(Peace, TheComputerPlayerKeepsAPeaceLimit) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate("1453.11.1"));
    // The remembered value belongs to the computer player, so the test builds the whole chain: an
    // authoritative session, an idler that carries it, the game pointing at the idler, and an AI
    // set on Karvan.
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    ASSERT_TRUE(session.IsAuthoritative());
    CInGameIdler idler;
    idler.SetSession(&session);
    game.SetIdler(&idler);
    CCountryAI ai(Tag("KAR"));
    Country("KAR").SetAI(&ai);
    CPeaceOffer offer;
    offer.SetDemand(true);
    offer.SetTreasury(250);
    CRequestPeaceAction request(Tag("OKH"), Tag("KAR"), offer, DEFAULT_START_DATE);
    // The same draw is scripted before each call, so the three chances differ only through the
    // limit.
    ScriptAIRandom({0});
    const int32_t computed = request.GetAcceptanceChance();
    // 250 ducats at 25 a point are worth 10. Asking for the chance is enough to store this in the
    // recipient's minister, under the tag of the country that asks.
    EXPECT_EQ(ai.GetForeignMinister().GetLastPeaceValue(Tag("OKH")), 10);
    EXPECT_LE(computed, 100);
    // The demand's value has to be below the limit: 10 against 11 gives 101, above the highest
    // computed chance of 100, while 10 against 10 falls back to the computed one.
    ai.GetForeignMinister().SetPeaceOfferValue(Tag("OKH"), 11);
    ScriptAIRandom({0});
    EXPECT_EQ(request.GetAcceptanceChance(), 101);
    ai.GetForeignMinister().SetPeaceOfferValue(Tag("OKH"), 10);
    ScriptAIRandom({0});
    EXPECT_EQ(request.GetAcceptanceChance(), computed);
    ScriptAIRandom({});
    // The AI, the idler and the session are locals that end with this function, while the country
    // and the game live on until TearDown. Each pointer to them has to be taken back here.
    Country("KAR").SetAI(nullptr);
    game.SetIdler(nullptr);
    idler.SetSession(nullptr);
}

// A recipient without land accepts at once a computer player's request (Okhar is one) or a modest
// demand; a recipient with land is asked in its dialog.
TEST_F(Peace, ARecipientWithoutLandAcceptsAtOnce) {
    CCurrentGameState& game = GetCurrentGameState();
    // Loria owns no land in the sample world, so making it a defender gives the war a recipient
    // without provinces.
    War()->AddDefender(Tag("LOR"));
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    CRecordingScreen idler;
    idler.SetSession(&session);
    ASSERT_TRUE(game.IsAIControlled(Tag("OKH")));
    struct Case {
        const char* recipient;
        int32_t treasury;
        bool atOnce;
    };
    // 2500 ducats are worth 100 and 2525 are worth 101. Both are accepted at once because the
    // computer plays Okhar, whatever the size. Karvan has land, so even 100 ducats go to its
    // dialog.
    for (const Case& c : {Case{"LOR", 2500, true}, Case{"LOR", 2525, true}, Case{"KAR", 100, false}}) {
        game.SetPlayerTag(Tag(c.recipient));
        CPeaceOffer offer;
        offer.SetDemand(true);
        offer.SetTreasury(c.treasury);
        CRequestPeaceAction request(Tag("OKH"), Tag(c.recipient), offer, DEFAULT_START_DATE);
        // Delivered as its first command does, so that the answer is one the game expects.
        Country(c.recipient).RecordDiplomaticOffer(Tag("OKH"), KEYWORD_REQUESTPEACE, DEFAULT_START_DATE);
        request.NotifyRecipient(&idler);
        // The immediate answer is posted as a command, not executed on the spot, so the transport
        // has to run once before it can be found among the received commands.
        session.GetTransport()->Update(0);
        std::vector<const CDiplomaticAction*> posted;
        // Other commands may arrive too, so the type is checked before the cast. The pointers
        // collected here lead into the transport's own commands and are good only until those are
        // removed at the end of the row.
        for (const auto& command : session.GetTransport()->GetReceivedCommands())
            if (command && command->GetType() == KEYWORD_DIPLOMATICACTIONCOMMAND)
                posted.push_back(&static_cast<const CDiplomaticActionCommand&>(*command).GetAction());
        if (c.atOnce) {
            ASSERT_EQ(posted.size(), 1u) << c.treasury;
            EXPECT_EQ(posted.front()->GetAnswer(), 2);
            EXPECT_TRUE(idler.proposals.empty());
        } else {
            EXPECT_TRUE(posted.empty());
            ASSERT_EQ(idler.proposals.size(), 1u);
            EXPECT_EQ(idler.proposals.front()->GetKind(), 2);
        }
        // Commands, dialogs and the recorded offer are cleared, because the next row uses the same
        // session and may use the same recipient.
        session.GetTransport()->GetReceivedCommands().RemoveAll();
        idler.proposals.clear();
        Country(c.recipient).RemoveDiplomaticOffer(Tag("OKH"), KEYWORD_REQUESTPEACE);
    }
    idler.SetSession(nullptr);
    ClearCommandPrototypes();
}

// One of the two parties has to lead its side. Okhar may treat with Holmark, a mere member,
// because Okhar leads; Valdoria and Holmark are both members and get the text about separate
// peace. Tassel is not in the war, so that request is invalid yet keeps the general description.
TEST_F(Peace, TheRequestIsValidBetweenTheLeadersOfTheSides) {
    CWar& war = *War();
    war.AddAttacker(Tag("VAL"));
    war.AddDefender(Tag("HOL"));
    CPeaceOffer white;
    struct Case {
        const char* actor;
        const char* recipient;
        bool valid;
        const char* description;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"OKH", "KAR", true, "DECWARDESC"},
             {"OKH", "HOL", true, "DECWARDESC"},
             {"VAL", "HOL", false, "NO_SEPARATE_PEACE"},
             {"OKH", "TAS", false, "DECWARDESC"},
         }) {
        Country(c.actor).SetPool(4, CFixedPoint(2));
        CRequestPeaceAction action(Tag(c.actor), Tag(c.recipient), white, DEFAULT_START_DATE);
        EXPECT_EQ(action.IsStillValid(), c.valid) << c.actor << " " << c.recipient;
        EXPECT_EQ(action.CanSend(), c.valid) << c.actor << " " << c.recipient;
        EXPECT_EQ(action.GetDescription(), LocalizeKey(OSTREL_TEXT_SOURCE, c.description)) << c.actor << " " << c.recipient;
    }
}

TEST_F(Peace, TheDescriptionTellsWhyARequestCannotBeSent) {
    CCurrentGameState& game = GetCurrentGameState();
    const CPeaceOffer white;
    // Builds a new request on each call, so the text reflects the world as it is at that moment.
    const auto describe = [&white](const char* actor, const char* recipient) {
        return CRequestPeaceAction(Tag(actor), Tag(recipient), white, DEFAULT_START_DATE).GetDescription();
    };
    Country("OKH").SetPool(4, CFixedPoint(2));

    // A diplomat sent today is under way for a month: the day he arrives.
    Country("OKH").SetLastSendDiplomatDate(Tag("KAR").GetIndex(), game.GetCurrentDate());
    CZAMDate arrival = game.GetCurrentDate();
    arrival.AddMonths(1);
    const std::string enroute = describe("OKH", "KAR");
    // The day is formatted with the game's own text parameters, as the sentence is, so the test
    // does not depend on the language. The check for a dollar sign makes sure that no placeholder
    // was left unfilled.
    EXPECT_NE(enroute.find(arrival.Format("d w mw w y", CSettings::GetInstance().GetTextParameters())), std::string::npos)
        << enroute;
    EXPECT_EQ(enroute.find('$'), std::string::npos) << enroute;
    // An empty date means that no diplomat is under way; without this the reason above would still
    // apply to the cases below.
    Country("OKH").SetLastSendDiplomatDate(Tag("KAR").GetIndex(), CZAMDate());

    // The claimant of a succession war of several parties makes no separate peace, nor is one made with it.
    CWar& war = *War();
    // A second attacker is needed: the rule about the claimant holds only for a succession war of
    // several parties.
    war.AddAttacker(Tag("VAL"));
    war.SetSuccessionClaimant(Tag("KAR"));
    CRequestPeaceAction claimant(Tag("OKH"), Tag("KAR"), white, DEFAULT_START_DATE);
    EXPECT_FALSE(claimant.IsStillValid());
    EXPECT_EQ(claimant.GetDescription(), LocalizeKey(OSTREL_TEXT_SOURCE, "NO_SUCC_SEPARATE"));
    // Taken back so that the vassal case below is refused for its own reason.
    war.SetSuccessionClaimant(CCountryTag());

    // A vassal whose overlord fights the same war makes no peace of its own.
    war.AddDefender(Tag("HOL"));
    // The overlord comes first and the vassal second, which the next line confirms.
    GetCurrentGameState().GetDiplomacy().AddRelation(std::make_shared<CVassal>(Tag("KAR"), Tag("HOL"), DEFAULT_START_DATE));
    ASSERT_EQ(Country("HOL").GetOverlord(), Tag("KAR"));
    CRequestPeaceAction vassal(Tag("OKH"), Tag("HOL"), white, DEFAULT_START_DATE);
    EXPECT_FALSE(vassal.IsStillValid());
    EXPECT_EQ(vassal.GetDescription(), LocalizeKey(OSTREL_TEXT_SOURCE, "LESSER_CANT_PEACE"));
    EXPECT_EQ(vassal.GetAcceptanceChance(), 0);
}

// With the demand flag set, the actor takes: Okhar gains exactly the 100 ducats that Karvan loses,
// and the two are no longer at war.
TEST_F(Peace, ADemandOfMoneyMovesItFromTheGiverToTheTaker) {
    const CFixedPoint okhar = Treasury("OKH");
    const CFixedPoint karvan = Treasury("KAR");
    CPeaceOffer offer;
    offer.SetDemand(true);
    offer.SetTreasury(100);
    Conclude("OKH", "KAR", offer);
    EXPECT_EQ(Treasury("OKH"), okhar + CFixedPoint(100));
    EXPECT_EQ(Treasury("KAR"), karvan - CFixedPoint(100));
    EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("KAR")));
}

TEST_F(Peace, AWhitePeaceEndsTheWarAndReturnsOccupiedLand) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetPlayerTag(Tag("OKH"));
    Province(18).SetController(Tag("OKH"), DEFAULT_START_DATE, true);
    // Okhar offers the peace, so it is the giver whose embargo ends.
    Country("OKH").GetRelation(Tag("KAR")).SetTradeRefusal(true);
    // Snapshots of everything a white peace must leave alone. The sample world's land provinces
    // have the ids 1 to 44, so the owner of province id stands at index id - 1.
    std::vector<CCountryTag> owners;
    for (int32_t id = 1; id <= 44; ++id) owners.push_back(Province(id).GetOwner());
    const CFixedPoint badboy = Badboy("KAR");
    const CFixedPoint prestige = Country("OKH").GetPrestige();
    const CFixedPoint treasury = Treasury("OKH");
    // Fetched before the peace, since War() goes through the relation that the peace changes.
    CWar* war = War();
    // The id is assigned before the army is handed over. The country owns the unit from then on,
    // and the lambda returns a reference to it.
    const auto raise = [](int32_t id) -> CUnit& {
        auto army = std::make_unique<CArmy>();
        army->AssignNewId();
        CUnit& unit = Country("OKH").AddUnit(std::move(army));
        unit.MoveToProvince(Province(id));
        return unit;
    };
    // Okhar, the giver of its own offer, defends its faith until the peace.
    CReligion& faith = CReligionDatabase::GetInstance().GetReligion(Country("OKH").GetReligion().GetIndex());
    faith.SetDefender(Tag("OKH"));
    CUnit& raider = raise(19);
    CUnit& home = raise(21);
    // Holds during the war, so the later expectation shows that it was the peace that ordered the
    // army out.
    ASSERT_FALSE(raider.MustLeave());

    // An empty offer without the demand flag: no terms at all, and Okhar as the actor is the
    // giver.
    Conclude("OKH", "KAR", CPeaceOffer());

    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"PEACEACCEPT"});
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"diplomaticsuccess"});
    EXPECT_EQ(Province(18).GetController(), Tag("KAR"));
    EXPECT_FALSE(Country("OKH").GetRelation(Tag("KAR")).HasTradeRefusal());
    EXPECT_TRUE(Country("OKH").GetRelation(Tag("KAR")).HasOpenMarket());
    EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("KAR")));
    EXPECT_TRUE(Country("OKH").GetRelation(Tag("KAR")).HasTruce());
    for (int32_t id = 1; id <= 44; ++id) EXPECT_EQ(Province(id).GetOwner(), owners[static_cast<size_t>(id - 1)]) << id;
    EXPECT_EQ(Badboy("KAR"), badboy);
    EXPECT_EQ(Country("OKH").GetPrestige(), prestige);
    EXPECT_EQ(Treasury("OKH"), treasury);
    // Both leaders made peace: both sides are empty, and the daily pass ends the war.
    EXPECT_TRUE(war->GetAttackers().empty());
    EXPECT_TRUE(war->GetDefenders().empty());
    // The army that stood in Karvan's land must leave it; the one at home stays.
    EXPECT_TRUE(raider.MustLeave());
    EXPECT_FALSE(home.MustLeave());
    EXPECT_EQ(faith.GetDefender(), CCountryTag());
    game.UpdateWars();
    EXPECT_EQ(game.GetActiveWars().GetCount(), 0);
}

// Each outcome has three messages, for the actor, the recipient and everyone else; only the actor
// also hears a sound.
TEST_F(Peace, TheOutcomeIsToldByThePlayersRole) {
    struct Case {
        const char* player;
        int32_t answer;
        std::vector<std::string> messages;
        std::vector<std::string> sounds;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"OKH", 2, {"PEACEACCEPT"}, {"diplomaticsuccess"}},
             {"KAR", 2, {"PEACEWEACCEPT"}, {}},
             {"VAL", 2, {"PEACEACCEPTOTHER"}, {}},
             {"OKH", 1, {"PEACEREJECT"}, {"diplomaticfailure"}},
             {"KAR", 1, {"PEACEWEREJECT"}, {}},
             {"VAL", 1, {"PEACEREJECTOTHER"}, {}},
         }) {
        // An accepted peace ends the war, so each row needs a new world. The player's tag is set
        // after SetUp, which starts the game anew.
        TearDown();
        SetUp();
        GetCurrentGameState().SetTerraIncognita(false);
        GetCurrentGameState().SetPlayerTag(Tag(c.player));
        Conclude("OKH", "KAR", CPeaceOffer(), c.answer);
        EXPECT_EQ(TakeMessageTypes(), c.messages) << c.player << " " << c.answer;
        EXPECT_EQ(TakeSounds(), c.sounds) << c.player << " " << c.answer;
    }
    // An answer to a war that has ended does nothing, and tells nothing.
    Conclude("OKH", "KAR", CPeaceOffer(), 2);
    // The last row was a refusal, so the war was still on and the answer just above ended it. Its
    // messages are dropped here, so that the two late answers are judged alone.
    TakeMessageTypes();
    Conclude("OKH", "KAR", CPeaceOffer(), 2);
    Conclude("OKH", "KAR", CPeaceOffer(), 1);
    EXPECT_TRUE(TakeMessageTypes().empty());
}

TEST_F(Peace, AVassalAdoptsTheTakersFaithAndLeavesItsOtherTies) {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    // The alliance is added only if the history has not already made it, so that there is exactly
    // one tie for the vassalage to break.
    if (!Country("KAR").GetRelation(Tag("HOL")).IsAllied())
        diplomacy.AddRelation(std::make_shared<CAlliance>(Tag("KAR"), Tag("HOL"), DEFAULT_START_DATE));
    ASSERT_TRUE(Country("HOL").GetRelation(Tag("KAR")).IsAllied());
    CPeaceOffer offer = ReadOffer("demand = yes vassal = yes religion = yes");
    Conclude("OKH", "KAR", offer);
    EXPECT_TRUE(Country("OKH").GetRelation(Tag("KAR")).IsOverlordOf());
    EXPECT_TRUE(Country("KAR").GetRelation(Tag("OKH")).IsVassalOf());
    EXPECT_FALSE(Country("HOL").GetRelation(Tag("KAR")).IsAllied());
    EXPECT_EQ(Country("OKH").GetRelation(Tag("KAR")).GetValue(), CFixedPoint(200));
    // Compares addresses: both countries must refer to the same religion object, not merely to
    // equal ones.
    EXPECT_EQ(&Country("KAR").GetReligion(), &Country("OKH").GetReligion());
    EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("KAR")));
}

// Holmark does not lead the defenders, so it leaves the war alone. Okhar, though a party to this
// peace, must stay on the attackers' list, because Karvan and Sunseat still fight it.
TEST_F(Peace, APeaceWithOneMemberLeavesTheOthersAtWar) {
    CWar& war = *War();
    war.AddDefender(Tag("HOL"));
    Conclude("OKH", "HOL", CPeaceOffer());
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{Tag("OKH")});
    EXPECT_EQ(war.GetDefenders(), (std::vector<CCountryTag>{Tag("KAR"), Tag("SOL")}));
    EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("HOL")));
    EXPECT_TRUE(Country("OKH").IsAtWarWith(Tag("KAR")));
}

TEST_F(Peace, ASuccessionWarEndsInAUnionOrCostsTheTakerPrestige) {
    struct Case {
        bool union_;
        int32_t prestige;
    };
    // Prestige is given in thousandths: a union brings 0.400, and a peace without one costs 0.500.
    for (const Case& c : {Case{true, 400}, Case{false, -500}}) {
        SCOPED_TRACE(c.union_ ? "a union" : "no union");
        TearDown();
        SetUp();
        // Valdoria joins Okhar, and the war is fought over Holmark's throne, whose ruler the country holds
        // itself (as under historical rulers), not its history.
        CWar& war = *War();
        war.AddAttacker(Tag("VAL"));
        war.SetSuccessionClaimant(Tag("HOL"));
        ASSERT_TRUE(war.IsMultiPartySuccessionWar());
        auto ruler = std::make_unique<CMonarch>();
        ruler->AssignUniqueId();
        ruler->Generate("Edric", 0);
        Country("HOL").SetMonarch(std::move(ruler));
        // Only a pointer and a copy of the name are kept, since the country owns its ruler. The
        // checks at the end depend on the peace moving this object to the past rulers instead of
        // destroying it.
        const CMonarch* former = &Country("HOL").GetMonarch();
        const std::string formerName = former->GetName();
        // Adding the negated value brings the prestige to exactly 0, so the table can state
        // results instead of differences.
        Country("OKH").ChangePrestige(CFixedPoint::FromRaw(-Country("OKH").GetPrestige().GetRaw()));
        CPeaceOffer offer;
        offer.SetDemand(true);
        offer.SetUnion(c.union_);

        Conclude("OKH", "KAR", offer);

        EXPECT_EQ(Country("OKH").GetPrestige(), CFixedPoint::FromRaw(c.prestige));
        EXPECT_EQ(Country("OKH").GetRelation(Tag("HOL")).LeadsUnionOver(), c.union_);
        EXPECT_EQ(Country("HOL").GetRelation(Tag("OKH")).IsInUnionUnder(), c.union_);
        if (!c.union_) continue;
        // A union shares one ruler object between the two countries, so the addresses are
        // compared.
        EXPECT_EQ(&Country("HOL").GetMonarch(), &Country("OKH").GetMonarch());
        // The former ruler stays readable among the past ones.
        const std::vector<CMonarch*>& past = Country("HOL").GetPreviousMonarchs();
        ASSERT_FALSE(past.empty());
        EXPECT_EQ(past.back(), former);
        EXPECT_EQ(past.back()->GetName(), formerName);
    }
}

TEST_F(Peace, CededProvincesCostTheGiverAndTheReceiverBadboy) {
    // Gives Karvan enough badboy for the whole reduction of 3 to show.
    Country("KAR").ChangeBadboy(CFixedPoint(5));
    const CFixedPoint karvan = Badboy("KAR");
    const CFixedPoint okhar = Badboy("OKH");
    const CFixedPoint prestige = Country("OKH").GetPrestige();
    // Gives Okhar a claim on one of the three provinces. The expected 3 for Okhar shows that ceded
    // land counts in full even where the receiver has a core.
    Province(19).AddCore(Tag("OKH"), false);
    CPeaceOffer offer = ReadOffer("demand = yes province = 18 province = 19 province = 20");
    Conclude("OKH", "KAR", offer);
    for (int32_t id : {18, 19, 20}) {
        EXPECT_EQ(Province(id).GetOwner(), Tag("OKH")) << id;
        EXPECT_EQ(Province(id).GetController(), Tag("OKH")) << id;
    }
    // One point per province on each side: the giver loses 3 and the receiver gains 3.
    EXPECT_EQ(Badboy("KAR"), karvan - CFixedPoint(3));
    EXPECT_EQ(Badboy("OKH"), okhar + CFixedPoint(3));
    EXPECT_EQ(Country("OKH").GetPrestige(), prestige + CFixedPoint::FromRaw(10));
}

TEST_F(Peace, ReleasingACountryMakesItAnAllyOfTheTaker) {
    const CCountryTag lor = Tag("LOR");
    ASSERT_TRUE(Country("LOR").GetOwnedProvinces().empty());
    // The cores mark which of the giver's provinces go to the released country, which starts
    // without land.
    for (int32_t id : {17, 18, 19, 20}) Province(id).AddCore(lor, false);
    Country("KAR").ChangeBadboy(CFixedPoint(6));
    const CFixedPoint karvan = Badboy("KAR");
    const CFixedPoint okhar = Country("OKH").GetPrestige();
    CPeaceOffer offer;
    offer.SetDemand(true);
    offer.AddReleaseCountry(lor);
    // The actor loses 0.020 per province and the taker gains 0.050, the actor being the taker here.
    Conclude("OKH", "KAR", offer);
    for (int32_t id : {17, 18, 19, 20}) EXPECT_EQ(Province(id).GetOwner(), lor) << id;
    // Four provinces at 0.020 cost 0.080, and the taker's 0.050 comes on top, so Okhar ends 0.030
    // lower. Karvan loses one badboy per province, 4 in all, which is why it was given 6 first.
    EXPECT_EQ(Country("OKH").GetPrestige(), okhar - CFixedPoint::FromRaw(80) + CFixedPoint::FromRaw(50));
    EXPECT_EQ(Badboy("KAR"), karvan - CFixedPoint(4));
    EXPECT_TRUE(Country("OKH").GetRelation(lor).IsAllied());
    EXPECT_EQ(Country("OKH").GetRelation(lor).GetValue(), CFixedPoint(200));
}

TEST_F(Peace, AnnexationCostsBadboyByTheGiversCapitalAndTheWar) {
    struct Case {
        const char* what;
        bool capitalCore;
        bool revolutionary;
        int32_t badboy;
    };
    // The third row has the core as well: the revolutionary war brings the 2 of the second row
    // down to 0.
    for (const Case& c : {Case{"a plain annexation", false, false, 5}, Case{"of a capital we claim", true, false, 2},
                          Case{"in a revolutionary war", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.capitalCore) Province(16).AddCore(Tag("OKH"), false);
        War()->SetRevolutionary(c.revolutionary);
        // Taking the land over books a badboy per city of its own.
        const CFixedPoint before = Badboy("OKH") + CFixedPoint(Country("KAR").GetNumCities());
        CPeaceOffer offer;
        offer.SetDemand(true);
        offer.SetAnnex(true);
        Conclude("OKH", "KAR", offer);
        EXPECT_EQ(Badboy("OKH"), before + CFixedPoint(c.badboy));
        EXPECT_TRUE(Country("KAR").GetOwnedProvinces().empty());
        EXPECT_EQ(Province(16).GetOwner(), Tag("OKH"));
    }
}

// Both rows run in one world, since a refusal leaves the war on. Stability is therefore read again
// before each.
TEST_F(Peace, RefusingABetterDemandCostsStability) {
    GetCurrentGameState().SetPlayerTag(Tag("KAR"));
    struct Case {
        bool better;
        int32_t stabilityLost;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        CFixedPoint before;
        Country("KAR").GetStability(before);
        CPeaceOffer offer = ReadOffer(std::string("demand = yes treasury = 50 better = ") + (c.better ? "yes" : "no"));
        CRequestPeaceAction action(Tag("OKH"), Tag("KAR"), offer, DEFAULT_START_DATE);
        action.SetAnswer(1);
        // Executed on the request itself and not through Conclude: a copy would recompute the
        // better flag from the war score, and the flag that the row sets would be lost.
        action.Execute();
        CFixedPoint after;
        Country("KAR").GetStability(after);
        EXPECT_EQ(after, before - CFixedPoint(c.stabilityLost)) << c.better;
        const std::vector<std::string> types = TakeMessageTypes();
        ASSERT_FALSE(types.empty());
        // Only the first message is checked, so others may follow it. The assertion above keeps
        // front() from being called on an empty list.
        EXPECT_EQ(types.front(), "PEACEWEREJECT");
        EXPECT_TRUE(Country("OKH").IsAtWarWith(Tag("KAR")));
    }
}

TEST_F(Peace, HostileTermsAreDroppedOrBounded) {
    // Counts the log lines that report a dropped province. The log may already hold some, so the
    // test compares the counts before and after reading.
    const auto dropped = [this] {
        const std::vector<std::string> texts = m_world->GetLog().Texts();
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& text) { return text.find("no land province") != std::string::npos; });
    };
    const auto before = dropped();
    CPeaceOffer offer = ReadOffer("demand = yes province = 99999 province = -1 province = 0 province = 45 "
                                  "core = 99999 core = 45 province = 18 treasury = -5 releasevassal = QQQ");
    // Of the provinces only 18 remains. The four others and the two cores make the 6 log lines
    // expected below; 45 is one past the last land province.
    EXPECT_EQ(offer.GetProvinces(), std::vector<CProvince*>{&Province(18)});
    EXPECT_TRUE(offer.GetCores().empty());
    EXPECT_EQ(offer.GetTreasury(), 0);
    // An unknown tag is not dropped but read as an empty one, so code that walks this list must be
    // ready for an entry that names no country.
    EXPECT_EQ(offer.GetReleaseVassals(), std::vector<CCountryTag>{CCountryTag()});
    EXPECT_EQ(dropped() - before, 6);
    // Money is held to a range on reading: -5 became 0 above, and 3000000 becomes the highest
    // amount.
    EXPECT_EQ(ReadOffer("treasury = 3000000").GetTreasury(), CPeaceOffer::MaxTreasury);

    // A province the giver lost meanwhile stays with its owner.
    Province(18).SetOwnerAndController(Tag("HOL"), DEFAULT_START_DATE, false);
    // Province 18 is still among the terms but no longer belongs to a giver. That term is passed
    // over, and the rest of the peace goes through.
    Conclude("OKH", "KAR", offer);
    EXPECT_EQ(Province(18).GetOwner(), Tag("HOL"));
    EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("KAR")));
}

TEST_F(Peace, APartyToThePeaceIsNoCountryToRelease) {
    for (const char* released : {"OKH", "KAR"}) {
        SCOPED_TRACE(released);
        TearDown();
        SetUp();
        // Gives the named party cores on Karvan's land, so that a release, if it were carried out,
        // would have provinces to move and the comparison of owners would show it.
        for (int32_t id : {17, 18}) Province(id).AddCore(Tag(released), false);
        std::vector<CCountryTag> owners;
        for (int32_t id = 1; id <= 44; ++id) owners.push_back(Province(id).GetOwner());
        const CFixedPoint badboy = Badboy("KAR");
        const CFixedPoint prestige = Country("OKH").GetPrestige();
        CPeaceOffer offer;
        offer.SetDemand(true);
        offer.AddReleaseCountry(Tag(released));
        Conclude("OKH", "KAR", offer);
        for (int32_t id = 1; id <= 44; ++id) EXPECT_EQ(Province(id).GetOwner(), owners[static_cast<size_t>(id - 1)]) << id;
        EXPECT_EQ(Badboy("KAR"), badboy);
        EXPECT_EQ(Country("OKH").GetPrestige(), prestige);
        // Covers the taker being released to itself, which would otherwise leave Okhar allied with
        // its own tag.
        EXPECT_FALSE(Country("OKH").GetRelation(Tag("OKH")).IsAllied());
        EXPECT_FALSE(Country("OKH").GetRelation(Tag("KAR")).IsAllied());
        EXPECT_FALSE(Country("OKH").IsAtWarWith(Tag("KAR")));
    }
}

TEST_F(Peace, TheTermsTravelInTheirSavedForm) {
    CPeaceOffer offer = ReadOffer("demand = yes annex = no religion = yes vassal = yes union = no treasury = 120 "
                                  "province = 18 province = 19 core = 20 releasevassal = BRN country = LOR");
    CRequestPeaceAction action(Tag("OKH"), Tag("KAR"), offer, DEFAULT_START_DATE);
    const std::string text = definitions_test::WriteMembers(action);
    CRequestPeaceAction read;
    definitions_test::ReadFromText(read, text);
    // Writing the request that was read must give the same text again. The single checks below are
    // still needed, because a term lost on both ways would not show in this comparison.
    EXPECT_EQ(definitions_test::WriteMembers(read), text);
    const CPeaceOffer terms = read.GetPeaceOffer();
    EXPECT_EQ(read.GetActor(), Tag("OKH"));
    EXPECT_TRUE(terms.IsDemand());
    EXPECT_TRUE(terms.IsReligion());
    EXPECT_TRUE(terms.IsVassal());
    EXPECT_FALSE(terms.IsUnion());
    EXPECT_EQ(terms.GetTreasury(), 120);
    EXPECT_EQ(terms.GetProvinces(), (std::vector<CProvince*>{&Province(18), &Province(19)}));
    EXPECT_EQ(terms.GetCores(), std::vector<CProvince*>{&Province(20)});
    EXPECT_EQ(terms.GetReleaseVassals(), std::vector<CCountryTag>{Tag("BRN")});
    EXPECT_EQ(terms.GetReleaseCountries(), std::vector<CCountryTag>{Tag("LOR")});
}

// An answer travels from the answering machine with the terms in it: every machine checks them against
// the offer it recorded, here and read back from the answer's wire form, and takes only the terms that
// were sent. Okhar also fights Merrow; Tassel is called into either war.
TEST_F(Peace, AnAnswerMustRepeatTheTermsThatWereSent) {
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    CCurrentGameState& game = GetCurrentGameState();
    // A second war that Okhar really fights makes the call against Merrow plausible in itself: it
    // can only be refused because the recorded call names Karvan.
    CWar& second = game.AddWar(std::make_shared<CWar>(), true);
    second.AddAttacker(Tag("OKH"));
    second.AddDefender(Tag("MER"));
    ASSERT_EQ(Country("OKH").GetRelation(Tag("MER")).GetWar(), &second);
    const CZAMDate sent = game.GetCurrentDate();
    // All the actions carry the same sending date, so an honest answer differs from its record in
    // nothing but the answer.
    const auto request = [&](const char* terms) {
        return std::make_unique<CRequestPeaceAction>(Tag("OKH"), Tag("KAR"), ReadOffer(terms), sent);
    };
    const auto loan = [&](int32_t amount) {
        auto action = std::make_unique<COfferLoan>(Tag("VAL"), Tag("TAS"), sent);
        action->SetAmount(amount);
        action->SetDuration(12);
        action->SetInterest(5);
        return action;
    };
    const auto call = [&](const char* versus) { return std::make_unique<CCallAllyAction>(Tag("OKH"), Tag("TAS"), Tag(versus), sent); };
    // Recorded as the offers' first commands record them on every machine.
    Country("KAR").RecordDiplomaticOffer(*request("demand = yes treasury = 50"));
    Country("TAS").RecordDiplomaticOffer(*loan(100));
    Country("TAS").RecordDiplomaticOffer(*call("KAR"));
    ASSERT_EQ(Country("KAR").GetDiplomaticOffers().size(), 1u);

    struct Case {
        const char* what;
        std::unique_ptr<CDiplomaticAction> answer;
        bool valid;
    };
    // An array, because the rows own their actions through unique pointers, which cannot be copied
    // out of an initializer list, and because the loop sets the answer in each.
    Case cases[] = {
        {"the honest answer to the demand", request("demand = yes treasury = 50"), true},
        {"the demand turned round", request("demand = no treasury = 50"), false},
        {"an annexation added", request("demand = yes annex = yes treasury = 50"), false},
        {"a province added", request("demand = yes treasury = 50 province = 18"), false},
        {"another treasury", request("demand = yes treasury = 5000"), false},
        {"the honest answer to the loan", loan(100), true},
        {"another amount of the loan", loan(100000), false},
        {"the honest answer to the call", call("KAR"), true},
        {"a call into another war of the caller", call("MER"), false},
    };
    for (Case& c : cases) {
        c.answer->SetAnswer(2);
        const std::unique_ptr<CCommand> command = c.answer->MakeCommand();
        // Sends the command through its wire form, so the same check runs on the answering
        // machine's object and on the one another machine would build from the bytes.
        const std::unique_ptr<CCommand> arrived = DecodeCommand(EncodeCommand(*command), "UNNAMED_SESSION");
        ASSERT_NE(arrived, nullptr) << c.what;
        const CDiplomaticAction& carried = static_cast<const CDiplomaticActionCommand&>(*arrived).GetAction();
        EXPECT_EQ(carried.GetRecipient().GetCountry()->HasDiplomaticOffer(carried), c.valid) << c.what;
        // The loan's own rules are not built yet: its command is refused whatever its record says.
        const bool built = c.answer->GetType() != KEYWORD_OFFERLOAN;
        EXPECT_EQ(command->IsValid(), c.valid && built) << c.what;
        EXPECT_EQ(arrived->IsValid(), c.valid && built) << c.what;
    }
    // A refusal must repeat the terms as well.
    std::unique_ptr<CDiplomaticAction> refusal = request("demand = no");
    // The refused terms turn the demand round and leave out the 50 ducats, so even a refusal finds
    // no open offer that matches.
    refusal->SetAnswer(1);
    EXPECT_FALSE(refusal->MakeCommand()->IsValid());

    // Two calls from Okhar into its two wars stay open side by side; answering one leaves the other.
    const std::unique_ptr<CDiplomaticAction> intoMarch = call("MER");
    Country("TAS").RecordDiplomaticOffer(*intoMarch);
    // The loan, the call against Karvan and the call against Merrow: a second call from the same
    // sender does not replace the first when it names another enemy.
    ASSERT_EQ(Country("TAS").GetDiplomaticOffers().size(), 3u);
    for (const char* versus : {"KAR", "MER"}) {
        std::unique_ptr<CDiplomaticAction> answer = call(versus);
        answer->SetAnswer(1);
        const std::unique_ptr<CCommand> command = answer->MakeCommand();
        ASSERT_TRUE(command->IsValid()) << versus;
        command->Execute();
        // Executing an answer removes the recorded offer, so the same command finds nothing to
        // answer the second time.
        EXPECT_FALSE(command->IsValid()) << versus << " answered twice";
    }
    ASSERT_EQ(Country("TAS").GetDiplomaticOffers().size(), 1u);
    // Both calls are gone, each closed by its own answer, and the loan from Valdoria is untouched.
    EXPECT_EQ(Country("TAS").GetDiplomaticOffers().front().type, KEYWORD_OFFERLOAN);
    ClearCommandPrototypes();
}

}  // namespace
