// Who plays which country: the AI start on the host and on a client, a single country given to the
// computer, human controllers without a human, the start-of-game consistency check, the change of
// tag and the revolution target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "country/loan.h"
#include "definitions/empire.h"
#include "definitions/religion.h"
#include "diplomacy/relation.h"
#include "gamestatefixture.h"
#include "id/id.h"
#include "logrecorder.h"
#include "net/session.h"
#include "relations.h"
#include "sessionparameters.h"

namespace {

class Controllers : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
    }
    void TearDown() override {
        GetCurrentGameState().SetIdler(nullptr);
        m_session.reset();
        CGameStateTest::TearDown();
        ShutdownIdRegistry();
    }
    void Attach(int32_t basicType) {
        m_session = std::make_unique<CSession>(TestSessionParameters(basicType));
        m_idler.SetSession(m_session.get());
        GetCurrentGameState().SetIdler(&m_idler);
    }
    static std::vector<std::string> ComputerPlayers() {
        std::vector<std::string> tags;
        for (const auto& player : GetCurrentGameState().GetComputerPlayers()) tags.push_back(player->GetTag().GetCode());
        return tags;
    }

    CInGameIdler m_idler;
    std::unique_ptr<CSession> m_session;
};

}  // namespace

// On the host every country the computer plays gets its computer player, the null country included;
// a client makes none.
TEST_F(Controllers, TheAIStartMakesComputerPlayersOnlyOnTheHost) {
    struct Case { int32_t session; std::vector<std::string> players; size_t lines; };
    for (const Case& c : std::initializer_list<Case>{{SESSION_BASIC_LOCAL, {"---", "AAA", "CCC"}, 5},
                                                     {SESSION_BASIC_CLIENT, {}, 0}}) {
        SetUp();
        Attach(c.session);
        CCurrentGameState& game = GetCurrentGameState();
        game.SetController(Tag("BBB"), CONTROLLER_REMOTE_HUMAN);
        CLogRecorder log;
        game.StartAI();
        EXPECT_EQ(ComputerPlayers(), c.players) << c.session;
        EXPECT_EQ(log.Lines(LOG_AI).size(), c.lines) << c.session;
        if (!c.players.empty()) {
            EXPECT_EQ(log.Lines(LOG_AI)[0], "Starting AI\n");
            EXPECT_EQ(log.Lines(LOG_AI)[3], "Human takes control or " + Tag("BBB").GetCountry()->GetName() + "\n");
            EXPECT_EQ(Tag("AAA").GetCountry()->GetAI(), game.GetComputerPlayers()[1].get());
        }
        EXPECT_EQ(Tag("BBB").GetCountry()->GetAI(), nullptr);
        TearDown();
    }
}

TEST_F(Controllers, ACountryGivenToTheComputerGetsOneComputerPlayer) {
    Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetController(Tag("AAA"), CONTROLLER_LOCAL_HUMAN);
    game.SetCountryToAI(Tag("AAA"));
    game.SetCountryToAI(Tag("AAA"));
    EXPECT_TRUE(game.IsAIControlled(Tag("AAA")));
    EXPECT_EQ(ComputerPlayers(), std::vector<std::string>{"AAA"});
    // A reset lets the countries forget their computer players.
    game.Reset();
    EXPECT_EQ(Tag("AAA").GetCountry()->GetAI(), nullptr);
}

TEST_F(Controllers, HumanControllersWithoutTheirHumanGoBackToTheComputer) {
    CCurrentGameState& game = GetCurrentGameState();
    SPlayerEntry player("Anna", 3);
    player.country = Tag("AAA");
    game.AddPlayer(player);
    game.SetController(Tag("AAA"), CONTROLLER_REMOTE_HUMAN);
    game.SetController(Tag("BBB"), CONTROLLER_REMOTE_HUMAN);
    CLogRecorder log;
    game.CheckHumanControllers();
    EXPECT_FALSE(game.IsAIControlled(Tag("AAA")));
    EXPECT_TRUE(game.IsAIControlled(Tag("BBB")));
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Human controller set for " + Tag("BBB").GetCountry()->GetName() +
                                                             ", human does not exist. AI takes over\n"});
    EXPECT_TRUE(game.GetComputerPlayers().empty());
}

// Countries without their definitions are named, the special countries are not; the check repairs
// nothing it reports.
TEST_F(Controllers, TheConsistencyCheckNamesCountriesWithoutDefinitions) {
    CCountryDatabase::GetInstance().AddCountry("REB");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1453.5.30")));
    CLogRecorder log;
    GetCurrentGameState().CheckConsistency();
    const std::vector<std::string> lines = log.Lines(LOG_ERROR);
    // Four lines for each of AAA, BBB and CCC, none for REB.
    ASSERT_EQ(lines.size(), 12u);
    const std::string name = Tag("AAA").GetCountry()->GetName();
    EXPECT_EQ(lines[0], "1453.5.30 " + name + " has no primary culture specified.\n");
    EXPECT_EQ(lines[3], "1453.5.30 " + name + " has no religion specified.\n");
}

// The change of tag exchanges the two countries in the registry, hands old's loans and standing to
// new, and a human of old plays new; on the host the computer player of new now plays old.
TEST_F(Controllers, AChangeOfTagExchangesTheCountries) {
    Attach(SESSION_BASIC_LOCAL);
    CCurrentGameState& game = GetCurrentGameState();
    CCountry* aaa = Tag("AAA").GetCountry();
    CCountry* bbb = Tag("BBB").GetCountry();
    game.SetController(Tag("AAA"), CONTROLLER_LOCAL_HUMAN);
    game.SetCountryToAI(Tag("BBB"));
    Tag("CCC").GetCountry()->AddLoan(std::make_unique<CLoan>(Tag("AAA"), SObjectId{5, 1}, 5, 100, 12, false));
    game.GetEmpire().SetEmperor(Tag("AAA"), false);
    AddRelation(KEYWORD_ALLIANCE, Tag("CCC"), Tag("AAA"));
    aaa->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));

    game.ChangeTag(Tag("AAA"), Tag("BBB"));
    EXPECT_EQ(game.GetCountries()[static_cast<size_t>(Tag("AAA").GetIndex())], bbb);
    EXPECT_EQ(game.GetCountries()[static_cast<size_t>(Tag("BBB").GetIndex())], aaa);
    EXPECT_EQ(game.GetPlayerTag(), Tag("BBB"));
    EXPECT_EQ(Tag("CCC").GetCountry()->GetLoans().front()->GetLender(), Tag("BBB"));
    EXPECT_EQ(game.GetEmpire().GetEmperor(), Tag("BBB"));
    EXPECT_EQ(game.GetDiplomacy().GetRelations().front()->GetSecond(), Tag("BBB"));
    // The colour goes with the identity: the country now registered under old shows old's colour.
    EXPECT_EQ(bbb->GetColor().GetR(), 1.0f);
    EXPECT_EQ(ComputerPlayers(), std::vector<std::string>{"AAA"});
    EXPECT_EQ(bbb->GetAI(), game.GetComputerPlayers().front().get());
    EXPECT_EQ(aaa->GetAI(), nullptr);
}

// The rebels, natives and pirates own no land (a province refuses them as owners): a change of tag to
// or from one of them, which a mod's event can ask, is refused and changes nothing, so that no
// province is left naming an owner that no longer lists it.
TEST_F(Controllers, NoChangeOfTagToOrFromTheRebelsNativesOrPirates) {
    CCurrentGameState& game = GetCurrentGameState();
    for (const char* code : {"REB", "NAT", "PIR"}) CCountryDatabase::GetInstance().AddCountry(code);
    game.SetupCountries();
    const std::vector<CCountry*> registry = game.GetCountries();
    for (const char* special : {"REB", "NAT", "PIR"}) {
        for (const bool toSpecial : {true, false}) {
            const CCountryTag from = toSpecial ? Tag("AAA") : Tag(special);
            const CCountryTag to = toSpecial ? Tag(special) : Tag("AAA");
            CLogRecorder log;
            game.ChangeTag(from, to);
            EXPECT_EQ(game.GetCountries(), registry) << special << " " << toSpecial;
            EXPECT_EQ(Tag("AAA").GetCountry()->GetTag().GetCode(), "AAA") << special << " " << toSpecial;
            EXPECT_EQ(Tag(special).GetCountry()->GetTag().GetCode(), special) << special << " " << toSpecial;
            EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"No change of tag from " + from.GetCode() + " to " +
                                                                     to.GetCode() + "\n"})
                << special << " " << toSpecial;
        }
    }
}
