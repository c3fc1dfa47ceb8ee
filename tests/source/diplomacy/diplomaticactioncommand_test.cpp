// The diplomatic action command on the test map (AAA with its capital in province 1, BBB in 3, CCC in
// 4): an offer spends the actor's diplomat and lands in the recipient's pending list with its offer
// record; its answer spends nothing and lands in the actor's list; the checks refuse what the game's
// own record does not back, here and between machines on 127.0.0.1. The answers of the computer
// player, the tutorial and the screen.
#include "diplomacy/diplomaticactioncommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../ostrellib/net/loopback.h"
#include "../country/countryworld.h"
#include "ai/airandom.h"
#include "ai/aiking.h"
#include "ai/countryai.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/diplomacydialog.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/diplomaticactionkinds.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"
#include "sessionparameters.h"
#include "testsupport.h"
#include "random/random.h"

using definitions_test::ReadFromText;

namespace {

// An offer whose rules always hold: valid, an answer needed while unanswered, a fixed chance; it
// counts its executions. It travels under the type it is given.
class CTestOffer final : public CDiplomaticActionKind {
public:
    CTestOffer(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
               int32_t type = KEYWORD_ALLIANCEACTION, int32_t chance = 50)
        : CDiplomaticActionKind(actor, recipient, date), m_type(type), m_chance(chance) {}
    void Execute() override { ++executions; }
    bool IsStillValid() const override { return true; }
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CTestOffer>(*this); }
    int32_t GetAcceptanceChance() const override { return m_chance; }
    bool NeedsAnswer() const override { return GetAnswer() == 0; }
    void NotifyRecipient(CZAMIdler* idler) override { OpenProposal(idler, 3, false); }
    std::string GetMessageKey() const override { return "ALLIANCE"; }

    static inline int executions = 0;

private:
    int32_t m_type;
    int32_t m_chance;
};

class DiplomaticActionCommand : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        const int32_t capitals[] = {0, 1, 3, 4};
        for (int32_t index = 1; index <= 3; ++index) {
            Own(capitals[index], index);
            Country(index).SetCapitalId(capitals[index]);
            ReadFromText(Country(index), "diplomats = 2.000\n");
        }
        SetToday("1450.1.3");
        CTestOffer::executions = 0;
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
    void TearDown() override {
        for (int32_t index = 1; index <= 3; ++index) Country(index).SetIdler(nullptr);
        ScriptAIRandom({});
        ClearCommandPrototypes();
        CCountryWorld::TearDown();
    }

    // The diplomatic actions of the commands posted on the session and not yet executed, as they
    // arrive (read back from their wire form); the commands stay among the transport's received ones.
    static std::vector<const CDiplomaticAction*> Posted(CSession& session) {
        std::vector<const CDiplomaticAction*> actions;
        session.GetTransport()->Update(0);
        for (const auto& command : session.GetTransport()->GetReceivedCommands())
            if (command && command->GetType() == KEYWORD_DIPLOMATICACTIONCOMMAND)
                actions.push_back(&static_cast<const CDiplomaticActionCommand&>(*command).GetAction());
        return actions;
    }

    static CZAMDate Date(const char* text) { return CZAMDate(std::string(text)); }
    static int32_t Diplomats(const CCountry& country) {
        CFixedPoint value;
        country.GetPoolValue(value, 4);
        return value.GetRaw();
    }
    // Executes the command as the session does: only when it is valid.
    static bool Run(CCommand& command) {
        if (!command.IsValid()) return false;
        command.Execute();
        return true;
    }
    // The offer sent on 1450.1.1 from AAA to BBB and delivered today.
    std::unique_ptr<CDiplomaticAction> SendOffer(int32_t chance = 50) {
        ReadFromText(Country(1), "diplomats = 2.000\n");
        Country(1).GetRelation(Tag(2)).SetLastSendDiplomatDate(CZAMDate());
        CTestOffer offer(Tag(1), Tag(2), Date("1450.1.1"), KEYWORD_ALLIANCEACTION, chance);
        EXPECT_TRUE(Run(*offer.MakeCommand()));
        EXPECT_FALSE(Country(2).GetDiplomaticActions().empty());
        return Country(2).GetDiplomaticActions().back()->Clone();
    }
};

}  // namespace

TEST_F(DiplomaticActionCommand, AnOfferCostsADiplomatAndItsAnswerNone) {
    ReadFromText(Country(1), "diplomats = 1.400\n");
    CTestOffer offer(Tag(1), Tag(2), Date("1450.1.1"));
    const std::unique_ptr<CCommand> command = offer.MakeCommand();
    EXPECT_EQ(offer.GetEndDate(), Date("1450.1.3"));
    ASSERT_TRUE(Run(*command));
    EXPECT_EQ(Diplomats(Country(1)), 400);
    EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetLastSendDiplomatDate(), Date("1450.2.1"));
    EXPECT_EQ(CTestOffer::executions, 1);
    ASSERT_EQ(Country(2).GetDiplomaticActions().size(), 1u);
    const CDiplomaticAction& delivered = *Country(2).GetDiplomaticActions().front();
    EXPECT_EQ(delivered.GetAnswer(), 0);
    EXPECT_EQ(delivered.GetStartDate(), Date("1450.1.1"));
    EXPECT_EQ(delivered.GetEndDate(), Date("1450.1.3"));
    EXPECT_TRUE(Country(2).HasDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, Date("1450.1.1")));

    // A second sending to the same recipient within the month is dropped; another recipient is not.
    ReadFromText(Country(1), "diplomats = 2.000\n");
    EXPECT_FALSE(CTestOffer(Tag(1), Tag(2), Date("1450.1.3")).MakeCommand()->IsValid());
    EXPECT_TRUE(CTestOffer(Tag(1), Tag(3), Date("1450.1.3")).MakeCommand()->IsValid());

    // The answer: no diplomat, the return date kept, the copy in the actor's list.
    std::unique_ptr<CDiplomaticAction> answer = delivered.Clone();
    answer->SetAnswer(2);
    SetToday("1450.1.5");
    const std::unique_ptr<CCommand> reply = answer->MakeCommand();
    EXPECT_EQ(static_cast<CGameCommand&>(*reply).GetActingCountry(), Tag(2));
    ASSERT_TRUE(Run(*reply));
    EXPECT_EQ(Diplomats(Country(1)), 2000);
    EXPECT_EQ(Diplomats(Country(2)), 2000);
    EXPECT_EQ(Country(1).GetRelation(Tag(2)).GetLastSendDiplomatDate(), Date("1450.2.1"));
    ASSERT_EQ(Country(1).GetDiplomaticActions().size(), 1u);
    EXPECT_EQ(Country(1).GetDiplomaticActions().front()->GetAnswer(), 2);
    EXPECT_EQ(Country(1).GetDiplomaticActions().front()->GetStartDate(), Date("1450.1.1"));
    EXPECT_EQ(Country(1).GetDiplomaticActions().front()->GetEndDate(), Date("1450.1.5"));
    // Answered, the offer is gone from the recipient's list and record on every machine.
    EXPECT_TRUE(Country(2).GetDiplomaticActions().empty());
    EXPECT_TRUE(Country(2).GetDiplomaticOffers().empty());
    // The same acceptance again, or a refusal after it, answers nothing.
    EXPECT_FALSE(answer->MakeCommand()->IsValid());
    answer->SetAnswer(1);
    EXPECT_FALSE(answer->MakeCommand()->IsValid());
    EXPECT_EQ(CTestOffer::executions, 2);
}

TEST_F(DiplomaticActionCommand, ACallToArmsSpendsNoDiplomatAndOnlyItsAnswerComesFromAClient) {
    ReadFromText(Country(1), "diplomats = 0.000\n");
    CTestOffer call(Tag(1), Tag(2), Date("1450.1.3"), KEYWORD_CALLACTION);
    const std::unique_ptr<CCommand> command = call.MakeCommand();
    GetCurrentGameState().AddPlayer([&] {
        SPlayerEntry player("client", 2);
        player.country = Tag(1);
        return player;
    }());
    EXPECT_FALSE(command->IsAllowedFrom(2));
    EXPECT_TRUE(command->IsAllowedFrom(HOST_MACHINE_ID));
    ASSERT_TRUE(Run(*command));
    EXPECT_EQ(Diplomats(Country(1)), 0);
    EXPECT_FALSE(Country(1).IsDiplomatEnroute(Tag(2).GetIndex()));
    ASSERT_EQ(Country(2).GetDiplomaticActions().size(), 1u);
    // The answer comes from the machine that plays the called country, and from no other client.
    GetCurrentGameState().AddPlayer([&] {
        SPlayerEntry player("called", 3);
        player.country = Tag(2);
        return player;
    }());
    struct Case {
        int32_t answer;
        uint32_t sender;
        bool allowed;
    };
    for (const Case& c : {Case{2, 3, true}, Case{1, 3, true}, Case{2, 2, false}, Case{1, 2, false}, Case{0, 3, false}}) {
        std::unique_ptr<CDiplomaticAction> answer = Country(2).GetDiplomaticActions().back()->Clone();
        answer->SetAnswer(c.answer);
        EXPECT_EQ(answer->MakeCommand()->IsAllowedFrom(c.sender), c.allowed) << c.answer << " from " << c.sender;
    }
}

// What the payload says is checked against the game's own record; each case executes nothing.
TEST_F(DiplomaticActionCommand, CommandsThatTheRecordDoesNotBackAreRefused) {
    std::unique_ptr<CDiplomaticAction> open = SendOffer();
    GetCurrentGameState().AddPlayer([&] {
        SPlayerEntry player("client", 2);
        player.country = Tag(3);
        return player;
    }());
    struct Case {
        const char* what;
        std::unique_ptr<CDiplomaticAction> action;
        uint32_t sender;  // 0: not sent by a client, only checked
        bool valid;
        bool allowed;
    };
    const auto offer = [&](int32_t actor, int32_t recipient, int32_t answer, const char* date = "1450.1.1") {
        auto action = std::make_unique<CTestOffer>(Tag(actor), Tag(recipient), Date(date));
        action->SetAnswer(answer);
        return action;
    };
    const auto poor = [&] {
        ReadFromText(Country(3), "diplomats = 0.900\n");
        return offer(3, 1, 0);
    };
    Case cases[] = {
        {"a first sending for another country", offer(1, 3, 0), 2, true, false},
        {"an answer from a machine that does not play the recipient", open->Clone(), 2, true, false},
        {"an acceptance of an offer never made", offer(3, 2, 2), 0, false, true},
        {"an acceptance of another day's offer", offer(1, 2, 2, "1450.1.2"), 0, false, true},
        {"a sending without a whole diplomat", poor(), 2, false, true},
        {"an answer of 7", offer(1, 2, 7), 0, false, true},
        {"an answer of -1", offer(1, 2, -1), 0, false, true},
        {"a sending to itself", offer(1, 1, 0), 0, false, true},
        // A sending dates the ties it makes: a vassal tie dated years back could be annexed at once.
        {"a sending dated tomorrow", offer(1, 3, 0, "1450.1.4"), 0, false, true},
        {"a sending dated a month ago", offer(1, 3, 0, "1449.12.3"), 0, true, true},
        {"a sending dated a month and a day ago", offer(1, 3, 0, "1449.12.2"), 0, false, true},
        {"a sending dated ten years ago", offer(1, 3, 0, "1440.1.3"), 0, false, true},
        {"a cancel of an alliance never made", std::make_unique<CAllianceAction>(Tag(1), Tag(3), Date("1450.1.1"), false), 0, false, true},
    };
    cases[1].action->SetAnswer(2);
    for (Case& c : cases) {
        if (c.action->GetType() == KEYWORD_ALLIANCEACTION && !c.action->IsStillValid()) {
            c.action->SetActor(Tag(1));
            c.action->SetRecipient(Tag(3));
        }
        const std::unique_ptr<CCommand> command = c.action->MakeCommand();
        EXPECT_EQ(command->IsValid(), c.valid) << c.what;
        if (c.sender) {
            EXPECT_EQ(command->IsAllowedFrom(c.sender), c.allowed) << c.what;
        }
    }
    EXPECT_FALSE(CDiplomaticActionCommand().IsValid());
    EXPECT_EQ(CTestOffer::executions, 1);
    // The honest answer still executes.
    open->SetAnswer(1);
    EXPECT_TRUE(Run(*open->MakeCommand()));
}

// A computer player answers by its generator: accepted when the draw % 100 is below the chance.
TEST_F(DiplomaticActionCommand, TheComputerPlayerRollsAgainstTheChance) {
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    CInGameIdler idler;
    idler.SetSession(&session);
    Country(2).SetIdler(&idler);
    struct Case {
        int32_t chance;
        int32_t draw;
        int32_t answer;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{100, 99, 2}, Case{120, 32767, 2}, Case{-15, 0, 1}, Case{50, 149, 2},
                          Case{50, 150, 1}}) {
        SetToday("1450.1.3");
        Country(1).ClearDiplomaticActions();
        SendOffer(c.chance);
        // The king and its ministers stay still, so that only the answer draws.
        CCountryAI player(Tag(2));
        player.GetKing().Stop();
        ScriptAIRandom({c.draw});
        player.Think();
        EXPECT_TRUE(Country(2).GetDiplomaticActions().empty());
        const std::vector<const CDiplomaticAction*> answers = Posted(session);
        ASSERT_EQ(answers.size(), 1u) << c.chance;
        EXPECT_EQ(answers.front()->GetAnswer(), c.answer) << c.chance << " " << c.draw;
        EXPECT_EQ(answers.front()->GetActor(), Tag(1));
        session.GetTransport()->GetReceivedCommands().RemoveAll();
    }
    idler.SetSession(nullptr);
}

// In a tutorial the countries that nobody plays accept; the player's country is left to its player.
TEST_F(DiplomaticActionCommand, TheTutorialAcceptsForCountriesWithoutAPlayer) {
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    CInGameIdler idler;
    idler.SetSession(&session);
    for (int32_t index = 1; index <= 3; ++index) Country(index).SetIdler(&idler);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetController(Tag(3), CONTROLLER_LOCAL_HUMAN);
    SendOffer();
    ASSERT_TRUE(Run(*CTestOffer(Tag(1), Tag(3), Date("1450.1.2")).MakeCommand()));
    game.SetTutorial(true);
    game.AcceptTutorialOffers();
    EXPECT_EQ(Country(3).GetDiplomaticActions().size(), 1u);
    EXPECT_TRUE(Country(2).GetDiplomaticActions().empty());
    const std::vector<const CDiplomaticAction*> answers = Posted(session);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front()->GetRecipient(), Tag(2));
    EXPECT_EQ(answers.front()->GetAnswer(), 2);
    game.SetTutorial(false);
    idler.SetSession(nullptr);
}

// The machine that runs the computer players lets the actor discover the recipient's capital.
TEST_F(DiplomaticActionCommand, TheAuthorityPostsOneDiscoveryOfTheCapital) {
    GetCurrentGameState().SetTerraIncognita(true);
    for (const int32_t basicType : {SESSION_BASIC_CLIENT, SESSION_BASIC_LOCAL}) {
        CSession session(TestSessionParameters(basicType));
        CInGameIdler idler;
        idler.SetSession(&session);
        GetCurrentGameState().SetIdler(&idler);
        Country(1).SetIdler(&idler);
        Country(1).GetRelation(Tag(3)).SetLastSendDiplomatDate(CZAMDate());
        const bool authority = session.IsAuthoritative();
        ASSERT_FALSE(Province(4).IsDiscoveredBy(Tag(1)));
        ASSERT_TRUE(Run(*CTestOffer(Tag(1), Tag(3), Date("1450.1.3")).MakeCommand()));
        session.Update();
        EXPECT_EQ(Province(4).IsDiscoveredBy(Tag(1)), authority) << basicType;
        Country(1).SetIdler(nullptr);
        GetCurrentGameState().SetIdler(nullptr);
    }
}

// The screen hands the local player's pending actions to their dialogs and empties the list; an
// answer from a dialog goes out through the session. Without a local player nothing is kept.
TEST_F(DiplomaticActionCommand, TheScreenQueuesProposalsOnlyForALocalPlayer) {
    CRecordingScreen idler;
    SendOffer();
    idler.Update();
    EXPECT_TRUE(idler.proposals.empty());
    ASSERT_EQ(Country(2).GetDiplomaticActions().size(), 1u);
    idler.AddDiplomaticMessage(std::make_unique<CDiplomacyDialog>(Country(2).GetDiplomaticActions().front()->Clone(), 3), 3, Tag(1));
    EXPECT_TRUE(idler.proposals.empty());

    PlayAs(2);
    idler.Update();
    EXPECT_TRUE(Country(2).GetDiplomaticActions().empty());
    ASSERT_EQ(idler.proposals.size(), 1u);
    CDiplomacyDialog& dialog = *idler.proposals.front();
    EXPECT_EQ(dialog.GetKind(), 3);
    EXPECT_EQ(dialog.GetAction().GetActor(), Tag(1));
    dialog.Accept(nullptr);
    dialog.Decline(nullptr);
    EXPECT_EQ(dialog.GetAction().GetAnswer(), 2);
}

TEST(DiplomacyLikelihood, ChancesReadAsTheirLikelihoodTexts) {
    struct Case {
        int32_t chance;
        const char* key;
    };
    for (const Case& c : {Case{120, "DIPCHANCE_VLIKELY"}, Case{75, "DIPCHANCE_VLIKELY"}, Case{74, "DIPCHANCE_LIKELY"},
                          Case{50, "DIPCHANCE_LIKELY"}, Case{49, "DIPCHANCE_MAYBE"}, Case{20, "DIPCHANCE_MAYBE"},
                          Case{19, "DIPCHANCE_UNLIKELY"}, Case{10, "DIPCHANCE_UNLIKELY"}, Case{9, "DIPCHANCE_VUNLIKELY"},
                          Case{1, "DIPCHANCE_VUNLIKELY"}, Case{0, "DIPCHANCE_IMPOSSIBLE"},
                          Case{-15, "DIPCHANCE_IMPOSSIBLE"}})
        EXPECT_STREQ(GetLikelihoodKey(c.chance), c.key) << c.chance;
}

namespace {

// What a machine holds that a diplomatic command could change, as text: each country's diplomats,
// pending list, open offers and diplomat dates, whether it discovered the given provinces, and the
// last identity the machine executed.
std::string DiplomacyDigest(const std::vector<CCountryTag>& tags, const std::vector<int32_t>& provinces,
                            const CSession& session) {
    std::string digest = "identity " + std::to_string(session.GetLastExecutedIdentity()) + "\n";
    for (const CCountryTag& tag : tags) {
        const CCountry& country = *GetCurrentGameState().GetCountry(tag);
        CFixedPoint diplomats;
        country.GetPoolValue(diplomats, 4);
        digest += tag.GetCode() + " diplomats " + std::to_string(diplomats.GetRaw()) + "\n";
        for (const auto& action : country.GetDiplomaticActions())
            digest += "  pending " + action->GetActor().GetCode() + " " + std::to_string(action->GetType()) + " " +
                      std::to_string(action->GetAnswer()) + " " + action->GetStartDate().ToString() + "\n";
        for (const CCountry::SDiplomaticOffer& offer : country.GetDiplomaticOffers())
            digest += "  offer " + offer.actor.GetCode() + " " + std::to_string(offer.type) + " " +
                      offer.date.ToString() + "\n";
        for (const CCountryTag& other : tags)
            digest += "  diplomat to " + other.GetCode() + " " +
                      country.GetRelation(other).GetLastSendDiplomatDate().ToString() + "\n";
        for (const int32_t province : provinces)
            digest += "  discovered " + std::to_string(province) + " " +
                      std::to_string(FindMapProvince(province)->IsDiscoveredBy(tag)) + "\n";
    }
    return digest;
}

// The digest without its identity and discoveries: what diplomacy alone changes.
std::string DiplomaticPart(const std::string& digest) {
    std::string part;
    size_t start = 0;
    while (start < digest.size()) {
        const size_t end = digest.find('\n', start);
        const std::string line = digest.substr(start, end - start);
        if (line.rfind("identity", 0) != 0 && line.find("discovered") == std::string::npos) part += line + "\n";
        start = end == std::string::npos ? digest.size() : end + 1;
    }
    return part;
}

std::unique_ptr<CDiplomaticAction> Alliance(const CCountryTag& actor, const CCountryTag& recipient, const char* date,
                                            int32_t answer) {
    auto action = std::make_unique<CAllianceAction>(actor, recipient, CZAMDate(std::string(date)));
    action->SetAnswer(answer);
    return action;
}

}  // namespace

// A host (playing AAA) and two clients on 127.0.0.1, each machine in a process of its own with the same
// world: "first" (machine 2) plays CCC, "second" (machine 3) plays BBB. BBB holds AAA's alliance offer
// of 1450.1.1, pending and on record. Each abusive command is refused by the host (a client's) or by
// every machine (the host's own) and executes nothing; the honest discovery that each client sends
// next executes everywhere, and every machine ends in the same state, the offer still open.
TEST_F(DiplomaticActionCommand, AbuseFromThePeersExecutesNothingOnAnyMachine) {
    CCurrentGameState& game = GetCurrentGameState();
    game.SetTerraIncognita(true);
    ReadFromText(Country(3), "diplomats = 0.500\n");
    for (const auto& [name, machine, index] : {std::tuple{"first", 2, 3}, std::tuple{"second", 3, 2}}) {
        SPlayerEntry player(name, machine);
        player.country = Tag(index);
        game.AddPlayer(player);
    }
    Country(2).RecordDiplomaticOffer(Tag(1), KEYWORD_ALLIANCEACTION, Date("1450.1.1"));
    ASSERT_TRUE(Country(2).AddDiplomaticAction(Alliance(Tag(1), Tag(2), "1450.1.1", 0).release()));
    // What CCC and BBB discover honestly: AAA's capital and CCC's.
    const int32_t cccDiscovers = 1;
    const int32_t bbbDiscovers = 4;
    ASSERT_FALSE(Province(cccDiscovers).IsDiscoveredBy(Tag(3)));
    ASSERT_FALSE(Province(bbbDiscovers).IsDiscoveredBy(Tag(2)));
    const std::vector<CCountryTag> tags = {Tag(1), Tag(2), Tag(3)};
    const std::vector<int32_t> provinces = {cccDiscovers, bbbDiscovers};
    const auto discovered = [&] {
        return Province(cccDiscovers).IsDiscoveredBy(Tag(3)) && Province(bbbDiscovers).IsDiscoveredBy(Tag(2));
    };

    // The random trace names each command that a machine executes.
    struct SRandomTrace {
        SRandomTrace() { SetRandomLogging(true); }
        ~SRandomTrace() { SetRandomLogging(false); }
    } trace;
    loopback::CLogRecorder log;
    CSession host(loopback::HostParameters("host"));
    loopback::MakeQuick(host);
    const int32_t port = host.GetPort();
    const auto client = [&](const std::string& name) {
        return [&, name] {
            CSession session(loopback::ClientParameters(name, port));
            loopback::MakeQuick(session);
            if (!session.Connect(0)) return false;
            session.Synch();
            const auto update = [&] { session.Update(); };
            if (!loopback::RunUntil([&] { return session.GetMachines().GetCount() == 3; }, update)) return false;
            std::vector<std::unique_ptr<CDiplomaticAction>> rows;
            if (name == "first") {
                rows.push_back(Alliance(Tag(1), Tag(2), "1450.1.3", 0));  // a first sending for another country
                rows.push_back(Alliance(Tag(1), Tag(2), "1450.1.1", 2));  // an answer for BBB, played elsewhere
                rows.push_back(Alliance(Tag(3), Tag(1), "1450.1.3", 0));  // a sending without a whole diplomat
                auto call = std::make_unique<CCallAllyAction>();            // a call to arms from a peer
                call->SetActor(Tag(3));
                call->SetRecipient(Tag(1));
                rows.push_back(std::move(call));
            } else {
                rows.push_back(Alliance(Tag(3), Tag(2), "1450.1.1", 2));  // an acceptance of an offer never made
                rows.push_back(Alliance(Tag(1), Tag(2), "1450.1.2", 2));  // an acceptance of AAA's offer, redated
                rows.push_back(Alliance(Tag(1), Tag(2), "1450.1.2", 2));  // and the same acceptance again
                rows.push_back(Alliance(Tag(1), Tag(2), "1450.1.1", 7));  // an answer of 7
            }
            for (const auto& row : rows) session.PostCommand(std::make_unique<CDiplomaticActionCommand>(*row));
            if (name == "first") session.PostCommand(std::make_unique<CDiscoverCommand>(Tag(3), cccDiscovers));
            else session.PostCommand(std::make_unique<CDiscoverCommand>(Tag(2), bbbDiscovers));
            if (!loopback::RunUntil(discovered, update)) return false;
            WriteTestFile("diplomacy-" + name + ".txt", DiplomacyDigest(tags, provinces, session));
            session.Disconnect(1000);
            return true;
        };
    };
    const std::string before = DiplomacyDigest(tags, provinces, host);

    loopback::CChildMachines children;
    children.Start(client("first"));
    const auto update = [&] { host.Update(); };
    ASSERT_TRUE(loopback::RunUntil([&] { return host.GetMachines().GetCount() == 2; }, update));
    children.Start(client("second"));
    // The host's own abuse goes out in the stream, to be refused by every machine that executes it.
    bool hostPosted = false;
    const auto step = [&] {
        host.Update();
        if (hostPosted || host.GetMachines().GetCount() != 3) return;
        hostPosted = true;
        host.PostCommand(std::make_unique<CDiplomaticActionCommand>(*Alliance(Tag(1), Tag(2), "1450.1.1", 7)));
        host.PostCommand(std::make_unique<CDiplomaticActionCommand>(*Alliance(Tag(3), Tag(2), "1450.1.1", 2)));
    };
    ASSERT_TRUE(children.Wait(step));
    ASSERT_TRUE(loopback::RunUntil(discovered, step));

    // The host's transport refused the clients' rows: only its own two reached execution, as invalid.
    EXPECT_TRUE(log.Has("COMMAND LOST! 694"));
    EXPECT_EQ(log.Count("Atempted to execute invalid order with token 694"), 2);
    EXPECT_FALSE(log.Has("Executing command 694"));
    EXPECT_EQ(log.Count("Executing command " + std::to_string(KEYWORD_DISCOVERCOMMAND)), 2);
    // Every machine ends alike, and nothing diplomatic changed anywhere.
    const auto withoutIdentity = [](const std::string& digest) { return digest.substr(digest.find('\n') + 1); };
    const std::string after = DiplomacyDigest(tags, provinces, host);
    EXPECT_EQ(withoutIdentity(ReadTestFile("diplomacy-first.txt")), withoutIdentity(after));
    EXPECT_EQ(withoutIdentity(ReadTestFile("diplomacy-second.txt")), withoutIdentity(after));
    EXPECT_EQ(DiplomaticPart(after), DiplomaticPart(before));
    EXPECT_TRUE(log.Has("COMMAND LOST! 694"));
    std::remove("diplomacy-first.txt");
    std::remove("diplomacy-second.txt");
}
