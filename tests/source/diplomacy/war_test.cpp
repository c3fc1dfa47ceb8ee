// Wars: a declaration links both countries' statuses and their war flags, refusals, war allies on one
// side, leaving a war (and one of two wars), the name from the sides, a game reset that ends the war,
// and the countries' war table that follows the statuses through all of it.
#include "diplomacy/war.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitionloader.h"
#include "diplomacy/declarewaraction.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "../history/historytestsupport.h"
#include "ai/aisubscriber.h"
#include "../definitions/databasetestsupport.h"
#include "file/memorybuffer.h"
#include "message/messagehandler.h"
#include "relations.h"
#include "text/textdatabase.h"

namespace {

// The numbers the tests pass around are places in m_tags: 0 is AAA, 1 BBB, 2 CCC, 3 VAL and 4 KAR.
// Countries, texts, messages and the game live in process-wide objects, so TearDown has to take
// them down or the next test would find them.
class War : public testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"AAA", "BBB", "CCC", "VAL", "KAR"})
            m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        GetCurrentGameState().SetupCountries();
        // The war names of the tests: the key's letter, then the parameters.
        const std::string table =
            "NORMAL_WAR_NAME;N:$ORDER$$FIRST$/$SECOND$/$TARGET$;;;;;;;;;;;;;x\n"
            "AGRESSION_WAR_NAME;A:$ORDER$$FIRST$/$SECOND$/$TARGET$;;;;;;;;;;;;;x\n"
            "REVOLUTION_WAR_NAME;R:$ORDER$$FIRST$/$SECOND$/$TARGET$;;;;;;;;;;;;;x\n"
            "SUCCESSION_WAR_NAME;S:$ORDER$$FIRST$/$SECOND$/$TARGET$;;;;;;;;;;;;;x\n"
            "ST;st;;;;;;;;;;;;;x\nND;nd;;;;;;;;;;;;;x\nRD;rd;;;;;;;;;;;;;x\nTH;th;;;;;;;;;;;;;x\n";
        // The leading letter shows which key a name was made from, and slashes set its parts
        // apart, so a test can compare the whole name instead of searching it.
        InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    }
    void TearDown() override {
        SetTextDatabase(nullptr);
        CMessageHandler::Release();
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
    // The name the tests' texts give: the key's letter, the order, the three names.
    std::string Name(const char* letter, const std::string& order, size_t first, size_t second,
                     const CCountryTag& target = CCountryTag()) const {
        const std::string targetName = target.GetCountry() ? target.GetCountry()->GetName() : target.GetName();
        return std::string(letter) + ":" + order + m_tags[first].GetCountry()->GetName() + "/" +
               m_tags[second].GetCountry()->GetName() + "/" + targetName;
    }
    // A war listed in the game (active or previous) with the sides given by index.
    CWar& MakeWar(const std::vector<size_t>& attackers, const std::vector<size_t>& defenders, bool active = true) {
        // The war is listed in the game before a country joins, and the attackers join before the
        // defenders, so a defender finds its enemies already there. No name is generated here,
        // unlike with DeclareWar; tests that need one set it themselves. The reference is good
        // only while the game holds the war.
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>(), active);
        for (size_t index : attackers) war.AddAttacker(m_tags[index]);
        for (size_t index : defenders) war.AddDefender(m_tags[index]);
        return war;
    }
    CCountry& Country(size_t index) { return *m_tags[index].GetCountry(); }

    std::vector<CCountryTag> m_tags;
};

TEST_F(War, ADeclarationStartsTheWarOnBothSides) {
    GetCurrentGameState().SetCurrentDate(CZAMDate("1460.2.3"));
    CWar* war = DeclareWar(m_tags[0], m_tags[1], CZAMDate("1460.2.3"), true);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetAttackers(), std::vector<CCountryTag>{m_tags[0]});
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{m_tags[1]});
    EXPECT_EQ(war->GetLastEventDate(), CZAMDate("1460.2.3"));
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), war);
    EXPECT_EQ(Country(1).GetRelation(m_tags[0]).GetWar(), war);
    EXPECT_TRUE(Country(0).IsAtWarWith(m_tags[1]));
    EXPECT_TRUE(Country(1).IsAtWarWith(m_tags[0]));
    EXPECT_TRUE(Country(0).IsAtWar());
    EXPECT_TRUE(Country(1).IsAtWar());
    EXPECT_FALSE(Country(2).IsAtWar());
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 1);
    EXPECT_EQ(war->GetName(), Name("N", "", 0, 1));
    // Both joined on record, on the declaration's day of the game.
    ASSERT_EQ(war->GetHistory().GetEntries().size(), 2u);
    // The two joins are separate entries although they fall on the same day, the attacker's first.
    // The size is asserted above because indexing a shorter history would be undefined.
    EXPECT_EQ(war->GetHistory().GetEntries()[0]->GetEntries().front()->GetType(), KEYWORD_ADD_ATTACKER);
    EXPECT_EQ(war->GetHistory().GetEntries()[1]->GetEntries().front()->GetType(), KEYWORD_ADD_DEFENDER);
}

TEST_F(War, AWarWithoutCasusBelliIsAnAggression) {
    CWar* war = DeclareWar(m_tags[0], m_tags[1], CZAMDate("1460.2.3"), false);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->GetName(), Name("A", "", 0, 1));
}

TEST_F(War, TheOrderOfANameCountsTheWarsBeforeOfTheSamePattern) {
    struct Case {
        int32_t n;
        std::string order;
    };
    // n is the new war's place among the wars of its pattern. For 3, two earlier wars carry the
    // plain name and the one with "2nd ", and the new war becomes "3rd ". The numbers 11, 12 and
    // 13 take "th" in spite of their last digit.
    for (const Case& c : {Case{1, ""}, Case{2, "2nd "}, Case{3, "3rd "}, Case{4, "4th "}, Case{11, "11th "},
                          Case{12, "12th "}, Case{13, "13th "}, Case{21, "21st "}, Case{111, "111st "}}) {
        // Ended wars count too, so those of the case before must go, or the next order would come
        // out too high.
        GetCurrentGameState().Reset();
        // The earlier wars have ended: their names still count.
        for (int32_t n = 1; n < c.n; ++n) {
            CWar& earlier = GetCurrentGameState().AddWar(std::make_shared<CWar>(), false);
            // The earlier wars need no sides, only the name that belongs to their place: nothing
            // extra for 1, "2nd " for 2, "12th " for 12, "21st " for 21.
            earlier.SetName(Name("N", n == 1 ? std::string() : std::to_string(n) + (n >= 11 && n <= 13 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th") + " ", 0, 1));
        }
        CWar& war = MakeWar({0}, {1});
        war.GenerateName(false, false, true);
        EXPECT_EQ(war.GetName(), Name("N", c.order, 0, 1)) << c.n;
    }
}

TEST_F(War, ANameTextWithoutItsOrderNamesTheNextWarTheSame) {
    // A name can lack its order in two ways: the text has no $ORDER$, or the table has no such
    // key. No higher order can then make the second war's name differ from the first's, so
    // GenerateName has to settle for the same name and return, even with other countries on the
    // sides.
    for (const std::string table : {"NORMAL_WAR_NAME;The Long War;;;;;;;;;;;;;x\n", "ST;st;;;;;;;;;;;;;x\n"}) {
        GetCurrentGameState().Reset();
        InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
        CWar& first = MakeWar({0}, {1});
        first.GenerateName(false, false, true);
        CWar& second = MakeWar({2}, {3});
        second.GenerateName(false, false, true);
        EXPECT_EQ(second.GetName(), first.GetName()) << table;
    }
}

TEST_F(War, TheKeyAndTheTargetFollowTheKindOfWar) {
    CWar& war = MakeWar({0, 2}, {1});
    struct Case {
        bool succession;
        bool revolution;
        bool justified;
        std::string name;
    };
    // In the succession case the third name is CCC, the attacker behind the leader. The revolution
    // case is marked justified as well and still gets the R, so revolution goes before the casus
    // belli.
    for (const Case& c : {Case{true, false, false, Name("S", "", 0, 1, m_tags[2])},
                          Case{false, true, true, Name("R", "", 0, 1)}, Case{false, false, true, Name("N", "", 0, 1)},
                          Case{false, false, false, Name("A", "", 0, 1)}}) {
        war.GenerateName(c.succession, c.revolution, c.justified);
        EXPECT_EQ(war.GetName(), c.name);
        war.SetName(std::string());
    }
}

TEST_F(War, ADeclarationThatCannotStandIsRefused) {
    // This war is what makes the second case below a refusal: the pair already fights, whichever
    // of the two declares. The recorder starts after it, so the three errors counted belong to the
    // three refusals.
    ASSERT_NE(DeclareWar(m_tags[0], m_tags[1], CZAMDate()), nullptr);
    CLogRecorder log;
    struct Case {
        CCountryTag actor;
        CCountryTag recipient;
    };
    for (const Case& c : std::initializer_list<Case>{{m_tags[0], m_tags[0]},  // itself
                                                    {m_tags[1], m_tags[0]},  // at war already
                                                    {m_tags[0], CCountryTag("ZZZ", 99)}}) {
        EXPECT_EQ(DeclareWar(c.actor, c.recipient, CZAMDate()), nullptr)
            << c.actor.GetCode() << c.recipient.GetCode();
    }
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 3u);
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 1);
}

TEST_F(War, ParticipantsJoinAndLeaveTheirSides) {
    CWar* war = DeclareWar(m_tags[0], m_tags[1], CZAMDate());
    ASSERT_NE(war, nullptr);
    war->AddAttacker(m_tags[2]);
    war->AddDefender(m_tags[2]);  // already in the war
    EXPECT_EQ(war->GetDefenders().size(), 1u);
    EXPECT_TRUE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_TRUE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
    EXPECT_TRUE(Country(2).IsAtWarWith(m_tags[1]));
    EXPECT_FALSE(Country(2).IsAtWarWith(m_tags[0]));

    war->RemoveDefender(m_tags[1]);
    // With BBB gone the attackers have nobody left to fight, so their war with it and their
    // general war flag must end, although neither of them has left the war itself.
    EXPECT_FALSE(war->HasBothSides());
    for (size_t i : {0u, 2u}) {
        EXPECT_FALSE(Country(i).IsAtWarWith(m_tags[1]));
        EXPECT_FALSE(Country(i).IsAtWar());
    }
    EXPECT_FALSE(Country(1).IsAtWar());
    war->RemoveAttacker(m_tags[2]);
    EXPECT_FALSE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
}

TEST_F(War, LeavingOneOfTwoWarsKeepsWhatTheOtherStillHolds) {
    CWar* first = DeclareWar(m_tags[0], m_tags[1], CZAMDate());
    CWar* second = DeclareWar(m_tags[2], m_tags[1], CZAMDate());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both wars now have AAA and CCC against BBB. A status gives one war only, so leaving one of
    // them must find the other war that still sets the pair against each other, or on one side,
    // before anything is cleared.
    first->AddAttacker(m_tags[2]);
    second->AddAttacker(m_tags[0]);

    // CCC leaves the first war: it still fights BBB, beside AAA, in the second.
    first->RemoveAttacker(m_tags[2]);
    EXPECT_EQ(Country(2).GetRelation(m_tags[1]).GetWar(), second);
    EXPECT_EQ(Country(1).GetRelation(m_tags[2]).GetWar(), second);
    EXPECT_TRUE(Country(2).IsAtWar());
    EXPECT_TRUE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_TRUE(Country(0).GetRelation(m_tags[2]).IsWarAlly());

    // AAA leaves the second war: it still fights BBB in the first, no longer beside CCC.
    second->RemoveAttacker(m_tags[0]);
    // The first war is now AAA against BBB, the second CCC against BBB. They still share an enemy,
    // but no war has both on the same side, so they are war allies no longer.
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), first);
    EXPECT_EQ(Country(1).GetRelation(m_tags[0]).GetWar(), first);
    EXPECT_TRUE(Country(0).IsAtWar());
    EXPECT_FALSE(Country(2).GetRelation(m_tags[0]).IsWarAlly());
    EXPECT_FALSE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
}

TEST_F(War, ANewcomerTakesTheLeadUnlessAHumanIndependentCountryLeads) {
    CMessageHandler::GetInstance().ReadMessageTypes(database_test::ReaderOver(
        "messagetypes.txt", "ALLYTAKEOVER = { }\nALLYTAKEOVERWE = { }\n"));
    GetCurrentGameState().SetGameStarted(true);
    struct Case {
        const char* what;
        bool emptySide;
        int32_t leaderController;
        bool leaderVassal;
        bool multiPartySuccession;
        bool head;
    };
    // CCC stays behind a leader who is human and no vassal; being human is not enough, as the
    // third row shows. A computer-run leader gives way except in a succession war of several
    // parties, and on an empty side the newcomer leads.
    for (const Case& c : {Case{"human independent leader", false, CONTROLLER_LOCAL_HUMAN, false, false, false},
                          Case{"computer-run leader", false, CONTROLLER_COMPUTER, false, false, true},
                          Case{"human vassal leader", false, CONTROLLER_LOCAL_HUMAN, true, false, true},
                          Case{"nobody", true, CONTROLLER_COMPUTER, false, false, true},
                          Case{"multi-party succession war", false, CONTROLLER_COMPUTER, false, true, false}}) {
        GetCurrentGameState().Reset();
        RemoveAllRelations();
        CMessageHandler::GetInstance().ClearPostedMessages();
        GetCurrentGameState().SetController(m_tags[0], c.leaderController);
        GetCurrentGameState().SetController(m_tags[2], CONTROLLER_COMPUTER);
        if (c.leaderVassal) AddRelation(KEYWORD_VASSAL, m_tags[3], m_tags[0]);
        CWar& war = MakeWar(c.emptySide ? std::vector<size_t>{} : std::vector<size_t>{0}, {1});
        if (c.multiPartySuccession) {
            // KAR joins BBB as a second defender and is the claimant. The leader is computer-run
            // as in the second case, so it is the succession that keeps CCC from taking the lead.
            war.AddDefender(m_tags[4]);
            war.SetSuccessionClaimant(m_tags[4]);
        }
        // The local player plays the leader (or, when there is none, the newcomer).
        GetCurrentGameState().SetPlayerTag(c.emptySide ? m_tags[2] : m_tags[0]);
        war.AddAttacker(m_tags[2], false, true);
        EXPECT_EQ(war.GetAttackers().front() == m_tags[2], c.head) << c.what;
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            types.push_back(message.GetType().GetTag());
        // Where the lead does not change, nothing is posted. Where it is taken from AAA, the
        // player's country, the message is ALLYTAKEOVER; where the player's own CCC comes to an
        // empty side, it is ALLYTAKEOVERWE.
        const char* expected = !c.head ? nullptr : c.emptySide ? "ALLYTAKEOVERWE" : "ALLYTAKEOVER";
        EXPECT_EQ(types, expected ? std::vector<std::string>{expected} : std::vector<std::string>{}) << c.what;
        EXPECT_TRUE(Country(2).GetRelation(m_tags[0]).IsWarAlly() || c.emptySide) << c.what;
        // A country in a war counts as its own war ally: the status towards its own tag is marked
        // as well.
        EXPECT_TRUE(Country(2).GetRelation(m_tags[2]).IsWarAlly()) << c.what;
    }
}

TEST_F(War, JoiningACountryAtWarElsewhereIsLoggedAndTakesItsRecords) {
    CWar& elsewhere = MakeWar({3}, {4});
    elsewhere.SetName("Old War");
    CWar& war = MakeWar({0}, {4});
    war.SetName("New War");
    CLogRecorder log;
    war.AddAttacker(m_tags[3]);
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Illegal AddAttacker:  VAL is already at war with KAR in Old "
                                                              "War when attempted to be added to New War\n"});
    // The error does not stop the join. The newer war takes the place of Old War in the statuses
    // of both countries.
    EXPECT_EQ(Country(3).GetRelation(m_tags[4]).GetWar(), &war);
    EXPECT_EQ(Country(4).GetRelation(m_tags[3]).GetWar(), &war);
}

// The computer players hear of each pair that begins and ends a war.
class CRecordingSubscriber final : public CAISubscriber {
public:
    CRecordingSubscriber() {
        // The constructor subscribes, so the recorder has to exist before the war whose pairs it
        // is to hear of.
        Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, false);
        Subscribe(AI_EVENT_WAR_PARTICIPANT_REMOVED, false);
    }
    void OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) override {
        heard.push_back("16" + first.GetCode() + second.GetCode());
    }
    void OnWarParticipantRemoved(const CCountryTag& first, const CCountryTag& second) override {
        heard.push_back("15" + first.GetCode() + second.GetCode());
    }
    std::vector<std::string> heard;
};

TEST_F(War, TheComputerPlayersHearOfEveryPairThatBeginsOrEndsAWar) {
    CRecordingSubscriber subscriber;
    CWar& war = MakeWar({0}, {1, 2});
    war.RemoveAttacker(m_tags[0]);
    // The country that joins or leaves comes first in the pair. AAA joined while there was no
    // enemy, so nothing was heard until BBB and CCC joined against it; when AAA leaves, it stands
    // first twice. A pair is reported once, not once for each side.
    EXPECT_EQ(subscriber.heard, (std::vector<std::string>{"16BBBAAA", "16CCCAAA", "15AAABBB", "15AAACCC"}));
}

TEST_F(War, ReadingASavedWarRebuildsItsSidesAndReadsBackTheSame) {
    CWar& war = MakeWar({0, 2}, {1});
    war.SetName("Test War");
    war.SetSuccessionClaimant(m_tags[2]);
    war.SetRevolutionary(true);
    war.SetLastEventDate(CZAMDate("1460.2.3"));
    war.RecordHistoryChange(std::make_shared<CWarSideChange>(&war, KEYWORD_ADD_ATTACKER, m_tags[0]), CZAMDate("1460.1.1"));
    // The text has to be taken before the reset, which ends the war it is written from.
    const std::string written = history_test::WriteMembers(war);
    GetCurrentGameState().Reset();
    auto read = std::make_shared<CWar>();
    GetCurrentGameState().AddWar(read);
    CLogRecorder log;
    // XYZ comes after everything the war wrote, so the name is already read and can stand in the
    // error. The unknown attacker is left out, which is why writing the war again gives the text
    // without it.
    history_test::ReadFromText(*read, written + "attacker = \"XYZ\"\n");
    EXPECT_EQ(history_test::WriteMembers(*read), written);
    EXPECT_EQ(read->GetAttackers(), (std::vector<CCountryTag>{m_tags[0], m_tags[2]}));
    EXPECT_EQ(Country(1).GetRelation(m_tags[2]).GetWar(), read.get());
    EXPECT_TRUE(Country(0).GetRelation(m_tags[2]).IsWarAlly());
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Unknown country tag for attacker XYZ in war - Test War\n"});
}

TEST_F(War, AReplacedTagTakesTheClaimantsAndTheMembersPlace) {
    CWar& war = MakeWar({0, 2}, {1});
    war.SetSuccessionClaimant(m_tags[2]);
    // The new tag takes the old one's place in the list, so VAL stands second and AAA still leads.
    // The claimant is stored beside the sides and has to change along with them.
    war.ReplaceTag(m_tags[2], m_tags[3]);
    war.ReplaceTag(m_tags[1], m_tags[4]);
    EXPECT_EQ(war.GetAttackers(), (std::vector<CCountryTag>{m_tags[0], m_tags[3]}));
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{m_tags[4]});
    EXPECT_EQ(war.GetSuccessionClaimant(), m_tags[3]);
}

TEST_F(War, AWarThatIsGoneReadsAsPeace) {
    ASSERT_NE(DeclareWar(m_tags[0], m_tags[1], CZAMDate()), nullptr);
    // Neither country is removed from the war first. The statuses must answer with null and not
    // with a pointer to a war that is gone.
    GetCurrentGameState().Reset();
    EXPECT_FALSE(Country(0).GetRelation(m_tags[1]).IsAtWar());
    EXPECT_EQ(Country(0).GetRelation(m_tags[1]).GetWar(), nullptr);
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().GetCount(), 0);
}

// Every country's mirror of its statuses against the statuses, position by position, and its war
// tests of every country against what the status itself says.
void ExpectWarTableFollowsStatuses(const std::vector<CCountryTag>& tags, const std::string& step) {
    for (const CCountryTag& own : tags) {
        const CCountry& country = *own.GetCountry();
        const std::vector<CDiplomacyStatus>& statuses = country.GetRelations();
        const std::vector<uint16_t>& mirror = country.GetRelationMirror();
        // The sizes are asserted before the positions are compared, since a shorter mirror would
        // be read past its end. A failed ASSERT leaves only this function; the calling test goes
        // on with its next step.
        ASSERT_EQ(mirror.size(), statuses.size()) << step;
        for (size_t position = 0; position < statuses.size(); ++position)
            EXPECT_EQ(mirror[position], statuses[position].GetMirrorBits(position))
                << step << ": " << own.GetCode() << " at " << position;
        for (const CCountryTag& other : tags) {
            const bool status = country.GetRelation(other).IsAtWar();
            EXPECT_EQ(country.HoldsWarWith(other), status) << step << ": " << own.GetCode() << other.GetCode();
            // The two war tests may differ for a country's own tag: HoldsWarWith repeats what the
            // status says, while IsAtWarWith is false there in any case.
            EXPECT_EQ(country.IsAtWarWith(other), own != other && status) << step << ": " << own.GetCode()
                                                                            << other.GetCode();
        }
    }
}

TEST_F(War, TheWarTableFollowsTheStatusesThroughEveryChange) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetCurrentDate(CZAMDate("1460.2.3"));
    ExpectWarTableFollowsStatuses(m_tags, "at the start");
    CWar* first = DeclareWar(m_tags[0], m_tags[1], CZAMDate("1460.2.3"));
    ASSERT_NE(first, nullptr);
    ExpectWarTableFollowsStatuses(m_tags, "a war begun");
    first->AddAttacker(m_tags[2]);
    first->AddDefender(m_tags[3]);
    ExpectWarTableFollowsStatuses(m_tags, "sides joined");
    // CCC and BBB now fight in two wars at once: in the first CCC stands beside AAA, in the second
    // alone against BBB and KAR. The next step takes this overlap apart.
    CWar& second = MakeWar({2}, {1, 4});
    ExpectWarTableFollowsStatuses(m_tags, "a second war over one pair");
    first->RemoveAttacker(m_tags[2]);
    ExpectWarTableFollowsStatuses(m_tags, "one of two wars left");
    EXPECT_TRUE(Country(2).IsAtWarWith(m_tags[1]));
    EXPECT_FALSE(Country(2).IsAtWarWith(m_tags[3]));
    {
        // A war that no list holds goes without its sides leaving: its statuses read as peace.
        auto unlisted = std::make_shared<CWar>();
        // Only the local pointer holds this war, so it is destroyed at the end of the block with
        // both countries still in it. The table must not go on showing it.
        unlisted->AddAttacker(m_tags[3]);
        unlisted->AddDefender(m_tags[4]);
        ExpectWarTableFollowsStatuses(m_tags, "an unlisted war");
        EXPECT_TRUE(Country(4).IsAtWarWith(m_tags[3]));
    }
    ExpectWarTableFollowsStatuses(m_tags, "an unlisted war gone");
    EXPECT_FALSE(Country(4).IsAtWarWith(m_tags[3]));

    // The stale first war ends in a white peace; the second goes on.
    first->SetLastEventDate(CZAMDate("1450.1.1"));
    second.SetLastEventDate(CZAMDate("1460.2.3"));
    // The last event of the first war lies ten years back and that of the second is today's, so
    // only the first is ended.
    game.UpdateWars();
    EXPECT_FALSE(first->HasBothSides());
    ExpectWarTableFollowsStatuses(m_tags, "a war ended");
    EXPECT_FALSE(Country(0).IsAtWarWith(m_tags[1]));
    EXPECT_TRUE(Country(1).IsAtWarWith(m_tags[2]));

    // A change of tag takes the statuses and their wars to the new tag.
    game.ChangeTag(m_tags[4], m_tags[3]);
    ExpectWarTableFollowsStatuses(m_tags, "a change of tag");

    // A reset ends everything; a saved war read back takes its sides again.
    second.SetName("Second War");
    // second refers to a war the game holds, so it has to be written out before the reset drops
    // it.
    const std::string written = history_test::WriteMembers(second);
    game.Reset();
    ExpectWarTableFollowsStatuses(m_tags, "a reset");
    EXPECT_FALSE(Country(1).IsAtWarWith(m_tags[2]));
    auto read = std::make_shared<CWar>();
    game.AddWar(read);
    history_test::ReadFromText(*read, written);
    ExpectWarTableFollowsStatuses(m_tags, "a war read");
    EXPECT_TRUE(Country(1).IsAtWarWith(m_tags[2]));
}

}  // namespace

namespace {

// What a country's table holds: each status's tag and war answer, by position.
std::vector<std::pair<int32_t, bool>> TableOf(const CCountry& country) {
    // Copied out in order of position, so a later comparison shows not only a changed answer but
    // also a table that has grown or been rearranged.
    std::vector<std::pair<int32_t, bool>> table;
    for (const CDiplomacyStatus& status : country.GetRelations()) table.emplace_back(status.GetTag().GetIndex(), status.IsAtWar());
    return table;
}

// The war test asked first leaves the table as the status's own test would, and answers as it does:
// after it, asking the status changes nothing more.
void ExpectWarTestAsTheStatus(CCountry& country, const CCountryTag& tag, const std::string& step) {
    // HoldsWarWith has to be asked before GetRelation. Asking for the status may itself change the
    // table, which would hide a war test that leaves it in another state. The table is copied
    // between the two questions for that reason.
    const bool held = country.HoldsWarWith(tag);
    const auto afterTest = TableOf(country);
    EXPECT_EQ(country.GetRelation(tag).IsAtWar(), held) << step;
    EXPECT_EQ(TableOf(country), afterTest) << step;
    const std::vector<uint16_t>& mirror = country.GetRelationMirror();
    ASSERT_EQ(mirror.size(), country.GetRelations().size()) << step;
    for (size_t position = 0; position < mirror.size(); ++position)
        EXPECT_EQ(mirror[position], country.GetRelations()[position].GetMirrorBits(position)) << step << " at " << position;
}

}  // namespace

namespace {

// The states where a status stands at another position than its tag's, or its table is grown or
// written over while a war is held: the war test asked before the status, of every country there, a
// negative index and an index beyond every table included.
TEST_F(War, TheWarTestAsksAsTheStatusWhereverTheStatusesStand) {
    // The cases name no expected answer for the state they leave: what is checked is that the war
    // test and the status agree in it, and that the mirror matches.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"nothing done", [] {}},
        {"two statuses swapped",
         [this] { std::swap(Country(0).GetRelation(m_tags[1]), Country(0).GetRelation(m_tags[3])); }},
        {"a status written over by another of its table",
         [this] { Country(0).GetRelation(m_tags[3]) = Country(0).GetRelation(m_tags[1]); }},
        {"a status moved in from another country's",
         [this] { Country(2).GetRelation(m_tags[4]) = std::move(Country(1).GetRelation(m_tags[0])); }},
        {"a status copied out and changed",
         [this] {
             CDiplomacyStatus copy = Country(0).GetRelation(m_tags[1]);
             copy.SetWar(nullptr);
         }},
        {"a country added", [this] { m_tags.push_back(CCountryDatabase::GetInstance().AddCountry("NEW")); }},
        {"the tables made anew", [] { GetCurrentGameState().SetupCountries(); }},
    };
    // One case adds a country to m_tags. With the count taken here, the end of each pass can cut
    // the list back to the five of SetUp.
    const size_t countries = m_tags.size();
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto& [name, change] = cases[index];
        SCOPED_TRACE(name);
        MakeWar({0}, {1});
        ASSERT_TRUE(Country(0).GetRelation(m_tags[1]).IsAtWar());
        change();
        // Copied after the change, so a country added by it is asked about too. The two tags put
        // in below belong to no country, and the negative index must not be used as a position.
        std::vector<CCountryTag> asked = m_tags;
        asked.push_back(CCountryTag());
        asked.push_back(CCountryTag("QQQ", -3));
        for (const CCountryTag& own : m_tags)
            for (const CCountryTag& other : asked)
                ExpectWarTestAsTheStatus(*own.GetCountry(), other, own.GetCode() + other.GetCode());
        // Added after the war and the change, so AAA's table was made without it. The pass number
        // gives each pass a code of its own, from FAA for the first to FAG for the seventh.
        const CCountryTag beyond = CCountryDatabase::GetInstance().AddCountry(std::string("FA") + static_cast<char>('A' + index));
        ExpectWarTestAsTheStatus(Country(0), beyond, "beyond");
        GetCurrentGameState().Reset();
        m_tags.resize(countries);
    }
}

}  // namespace
