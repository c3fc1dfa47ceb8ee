// The game's command registry: the classes registered so far, the chains of shared buckets, unknown
// type ids, the source names of clones, the daily tick's wire form and the host's sender checks.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/controlcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestatefixture.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/wireprotocol.h"
#include "persist/binarylexer.h"
#include "persist/keywordids.h"
#include "persist/reader.h"

namespace {

// A reader over nothing, for CreateCommand: the clone takes its name.
class CEmptyReader {
public:
    explicit CEmptyReader(const std::string& name)
        : m_reader(new CBinaryLexer(new CMemoryFile(&m_buffer, false, CFile::MODE_BINARY)), name) {}
    CReader& Get() { return m_reader; }

private:
    CMemoryBuffer m_buffer;
    CReader m_reader;
};

// A country order for the sender check: it acts for the country it names.
class CTestCountryOrder final : public CGameCommand {
public:
    explicit CTestCountryOrder(const CCountryTag& country, int32_t typeId = KEYWORD_DAILY_TICK + 511)
        : CGameCommand(typeId), m_country(country) {}
    CCountryTag GetActingCountry() const override { return m_country; }
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override {
        return std::make_unique<CTestCountryOrder>(*this);
    }
    bool IsValid() const override { return true; }

private:
    CCountryTag m_country;
};

class CommandPrototypes : public CGameStateTest {
protected:
    void SetUp() override {
        CGameStateTest::SetUp();
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
};

}  // namespace

TEST_F(CommandPrototypes, EveryRegisteredTypeIdMakesItsCommandAndOthersNone) {
    CEmptyReader reader("UNNAMED_SESSION");
    for (int32_t type :
         {KEYWORD_CREATEVASSAL, KEYWORD_CREATE_SUCCESSION_WAR, KEYWORD_DISCOVERCOMMAND, KEYWORD_MOVE_CAPITAL,
          KEYWORD_CHANGE_PROVINCE_NAME, KEYWORD_CHANGEIDEA, KEYWORD_CHANGEPOLICIES, KEYWORD_CHANGEFOG,
          KEYWORD_SEND_MISSIONARY, KEYWORD_CHANGETOLERANCE, KEYWORD_CLAIMDEFENDER, KEYWORD_CONVERT,
          KEYWORD_TAKE_BANK_LOAN, KEYWORD_GO_BANKRUPT, KEYWORD_TAKE_WARTAXES,
          KEYWORD_BOOST, KEYWORD_CANCEL_LOAN, KEYWORD_EXTEND_LOAN, KEYWORD_PAY_LOAN, KEYWORD_CHANGE_MAINTENANCE,
          KEYWORD_CHANGE_INVESTMENT, KEYWORD_SEND_MERCHANT, KEYWORD_CHANGE_COT_PRIORITY, KEYWORD_CREATE_COT,
          KEYWORD_DESTROY_COT, KEYWORD_CONQUERCOMMAND, KEYWORD_SEND_SPY, KEYWORD_DAILY_TICK, KEYWORD_DISBAND_UNIT,
          KEYWORD_DISBAND_REGIMENT, KEYWORD_MERGE_UNITS, KEYWORD_REINFORCE, KEYWORD_TRANSFER_SUBUNIT,
          KEYWORD_ATTACK_NATIVES, KEYWORD_BURN_COLONY, KEYWORD_SEIZE_COLONY, KEYWORD_RENAME_UNIT,
          KEYWORD_RENAME_SUB_UNIT, KEYWORD_CONSOLIDATE, KEYWORD_CHATMESSAGE,
          KEYWORD_WRITETOCHATBUFFER, KEYWORD_STARTTRANSFER, KEYWORD_SENDCHUNK, KEYWORD_CHUNKRECEIVED}) {
        std::unique_ptr<CCommand> command = CreateCommand(reader.Get(), type);
        ASSERT_NE(command, nullptr) << type;
        EXPECT_EQ(command->GetType(), type);
    }
    // The metaserver's messages (requestlogin, sendgame) and ids that are no keyword at all.
    for (int32_t type : {211, 306, 0, -1, KEYWORD_DAILY_TICK + 511, INT_MAX, INT_MIN}) {
        EXPECT_EQ(CreateCommand(reader.Get(), type), nullptr) << type;
    }
}

// Prototypes in one bucket are found by their own ids; for one id the later registration stands
// first in the chain.
TEST_F(CommandPrototypes, ABucketChainHoldsBothTypesTheLaterFirst) {
    const CCountryTag tag = Tag("BBB");
    RegisterCommandPrototype(std::make_unique<CTestCountryOrder>(tag));  // 1108, the daily tick's bucket
    RegisterCommandPrototype(std::make_unique<CTestCountryOrder>(tag, KEYWORD_DAILY_TICK));
    CEmptyReader reader("UNNAMED_SESSION");
    std::unique_ptr<CCommand> later = CreateCommand(reader.Get(), KEYWORD_DAILY_TICK);
    ASSERT_NE(later, nullptr);
    EXPECT_NE(dynamic_cast<CTestCountryOrder*>(later.get()), nullptr);
    std::unique_ptr<CCommand> sharing = CreateCommand(reader.Get(), KEYWORD_DAILY_TICK + 511);
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->GetType(), KEYWORD_DAILY_TICK + 511);
    EXPECT_NE(CreateCommand(reader.Get(), KEYWORD_CHATMESSAGE), nullptr);
}

TEST_F(CommandPrototypes, AGameCommandTakesItsSourceNameFromItsFirstKey) {
    CEmptyReader reader("UNNAMED_SESSION");
    std::unique_ptr<CCommand> chat = CreateCommand(reader.Get(), KEYWORD_WRITETOCHATBUFFER);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetSourceName(), "UNNAMED_SESSION");
    auto* line = dynamic_cast<CChatBuffer::CWriteToChatBuffer*>(chat.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBufferId().id, 0u);
    EXPECT_EQ(line->GetText(), "");
    EXPECT_EQ(line->GetUser(), "");

    std::unique_ptr<CCommand> tick = CDailyTickCommand().Clone("UNNAMED_SESSION");
    EXPECT_EQ(tick->GetSourceName(), "");
    const CMemoryBuffer wire = EncodeCommand(CDailyTickCommand(-5, 9));
    std::unique_ptr<CCommand> read = DecodeCommand(wire, "UNNAMED_SESSION");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSourceName(), "UNNAMED_SESSION");
}

TEST_F(CommandPrototypes, ADailyTickCarriesTheSeedAndTheCount) {
    const CDailyTickCommand prototype;
    EXPECT_EQ(prototype.GetSeed(), -1);
    EXPECT_EQ(prototype.GetCount(), -1);
    EXPECT_FALSE(prototype.IsSessionCommand());
    EXPECT_FALSE(prototype.IsTargetAsynchronous());
    for (auto [seed, count] : {std::pair{12345, 7}, std::pair{INT_MIN, INT_MAX}, std::pair{-1, 0}}) {
        std::unique_ptr<CCommand> read = DecodeCommand(EncodeCommand(CDailyTickCommand(seed, count)), "r");
        auto* tick = dynamic_cast<CDailyTickCommand*>(read.get());
        ASSERT_NE(tick, nullptr);
        EXPECT_EQ(tick->GetSeed(), seed);
        EXPECT_EQ(tick->GetCount(), count);
    }
}

// Before relaying a client's command the host asks whether that machine may send it.
TEST_F(CommandPrototypes, TheHostRefusesADailyTickOrAnotherCountrysOrderFromAClient) {
    CCurrentGameState& game = GetCurrentGameState();
    SPlayerEntry anna("Anna", 2);
    anna.country = Tag("BBB");
    game.AddPlayer(anna);
    game.AddPlayer(SPlayerEntry("Bert", 4));  // has not chosen a country yet
    struct Case {
        const char* what;
        std::unique_ptr<CGameCommand> command;
        uint32_t sender;
        bool allowed;
    };
    Case cases[] = {
        {"daily tick from the host", std::make_unique<CDailyTickCommand>(1, 2), HOST_MACHINE_ID, true},
        {"daily tick from a client", std::make_unique<CDailyTickCommand>(1, 2), 2, false},
        {"order for the client's country", std::make_unique<CTestCountryOrder>(Tag("BBB")), 2, true},
        {"order for another country", std::make_unique<CTestCountryOrder>(Tag("CCC")), 2, false},
        {"order from a machine without a player", std::make_unique<CTestCountryOrder>(Tag("BBB")), 3, false},
        // An order that acts for no country is nobody's to give, not even a player's without a country.
        {"order for no country from a player", std::make_unique<CTestCountryOrder>(CCountryTag()), 2, false},
        {"order for no country from a player without a country", std::make_unique<CTestCountryOrder>(CCountryTag()), 4, false},
        {"order for no country from a machine without a player", std::make_unique<CTestCountryOrder>(CCountryTag()), 3, false},
        {"order for \"XXX\" from a player", std::make_unique<CTestCountryOrder>(CCountryTag("XXX", 2)), 2, false},
        {"order for no country from the host", std::make_unique<CTestCountryOrder>(CCountryTag()), HOST_MACHINE_ID, true},
        {"order from the host for any country", std::make_unique<CTestCountryOrder>(Tag("CCC")), HOST_MACHINE_ID, true},
        {"machine id beyond the ids", std::make_unique<CTestCountryOrder>(Tag("BBB")), 0xFFFFFFFEu, false},
        {"bankruptcy of the client's country", std::make_unique<CGoBankruptCommand>(Tag("BBB")), 2, true},
        {"bankruptcy of another country", std::make_unique<CGoBankruptCommand>(Tag("CCC")), 2, false},
        // A bank loan takes its id as it executes: only the client's own country may be made to borrow.
        {"bank loan of the client's country", std::make_unique<CTakeBankLoanCommand>(Tag("BBB")), 2, true},
        {"bank loan of another country", std::make_unique<CTakeBankLoanCommand>(Tag("CCC")), 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.command->IsAllowedFrom(c.sender), c.allowed) << c.what;
}

// The whole registry of the game, every class in its place. The command families are built side by
// side (court and unit movement, session control, vassals, policies and religion, spies and unit
// reorganisation): until all of them are merged this test names the type ids that make no command
// yet. With every class in, two buckets hold two prototypes each, the later registration first;
// buckets 223 and 284 get their second ones with the metaserver's messages, which have no prototype.
TEST_F(CommandPrototypes, EveryGameCommandHasItsPrototypeAndOnlyTwoBucketsAreShared) {
    struct Class {
        int32_t type;
        bool session;
    };
    const Class classes[] = {
        {644, false}, {583, false}, {734, false}, {383, false}, {671, false}, {870, false}, {1081, false},
        {867, true}, {868, true}, {795, false}, {910, false}, {1001, false}, {1054, false}, {1055, false},
        {694, false}, {522, false}, {553, false}, {640, false}, {951, false}, {524, false}, {525, false},
        {526, false}, {662, false}, {663, false}, {574, false}, {1004, false}, {1084, false}, {1085, false},
        {802, false}, {873, true}, {874, true}, {395, true}, {396, true}, {397, true}, {398, true},
        {402, true}, {1051, true}, {872, true}, {883, true}, {998, false}, {1057, false}, {887, true},
        {891, true}, {892, true}, {985, false}, {567, false}, {736, false}, {893, false}, {425, false},
        {852, false}, {681, false}, {682, false}, {689, false}, {584, false}, {673, false}, {675, false},
        {676, false}, {811, false}, {597, false}, {602, false}, {603, false}, {537, false}, {552, false},
        {686, false}, {858, false}, {859, false}, {860, false}, {861, false}, {862, false}, {865, false},
        {864, false}, {863, false}, {878, false}, {879, false}, {1080, false}, {332, false}, {330, true},
        {345, true}, {346, true}, {347, true},
    };
    CEmptyReader reader("UNNAMED_SESSION");
    std::string missing;
    for (const Class& c : classes) {
        std::unique_ptr<CCommand> command = CreateCommand(reader.Get(), c.type);
        if (!command) {
            missing += " " + std::to_string(c.type);
            continue;
        }
        EXPECT_EQ(command->GetType(), c.type);
        EXPECT_EQ(command->IsSessionCommand(), c.session) << c.type;
    }
    // Every type id of the table has its prototype.
    EXPECT_EQ(missing, "") << "type ids without a prototype";
    for (int32_t bucket = 0; bucket < COMMAND_PROTOTYPE_BUCKETS; ++bucket) {
        const std::vector<int32_t> chain = GetCommandPrototypeChain(bucket);
        if (bucket == 63) EXPECT_EQ(chain, (std::vector<int32_t>{KEYWORD_DESTROY_COT, KEYWORD_SEND_MERCHANT}));
        else if (bucket == 347) EXPECT_EQ(chain, (std::vector<int32_t>{KEYWORD_CHUNKRECEIVED, KEYWORD_DISBAND_UNIT}));
        else EXPECT_LE(chain.size(), 1u) << "bucket " << bucket;
    }
    EXPECT_TRUE(GetCommandPrototypeChain(-1).empty());
    EXPECT_TRUE(GetCommandPrototypeChain(COMMAND_PROTOTYPE_BUCKETS).empty());
}
