// The game's command registry: the classes registered so far, the chains of shared buckets, unknown
// type ids, the source names of clones, the daily tick's wire form and the host's sender checks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/controlcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/policycommands.h"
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

namespace {
// FNV-1a over the bytes: a short name for a command's wire form in the table below.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The wire form of a command is what peers and replays read: its bytes must be those written before
// (the digests were taken from them), and what is decoded from them writes the same bytes again.
void ExpectWireForm(const CCommand& command, uint64_t digest, const std::string& what) {
    const CMemoryBuffer wire = EncodeCommand(command);
    EXPECT_EQ(Digest(wire.GetBytes()), digest) << what << " now writes " << Hex(wire.GetBytes());
    const std::unique_ptr<CCommand> decoded = DecodeCommand(wire, "reader");
    ASSERT_NE(decoded, nullptr) << what;
    EXPECT_EQ(decoded->GetType(), command.GetType()) << what;
    EXPECT_EQ(decoded->GetSourceName(), "reader") << what;
    EXPECT_EQ(decoded->GetTickStamp(), command.GetTickStamp()) << what;
    EXPECT_EQ(decoded->GetIdentity(), command.GetIdentity()) << what;
    EXPECT_EQ(Hex(EncodeCommand(*decoded).GetBytes()), Hex(wire.GetBytes())) << what;
}
}  // namespace

TEST_F(CommandPrototypes, EveryPrototypeKeepsItsWireBytes) {
    struct Case {
        int32_t type;
        uint64_t digest;
    };
    const Case cases[] = {
        {644, 0x6e497023e45b544eull}, {583, 0x68873d31534a874aull}, {734, 0x115fcaaa420ec2fcull},
        {383, 0x500b55e981ddfb87ull}, {671, 0x839a6e48a460eae1ull}, {870, 0x9e4859b50f299b98ull},
        {1081, 0x09cf1377c2257b89ull}, {867, 0x6d229033103d109dull}, {868, 0xf2a9ee0e2ef4e5b0ull},
        {795, 0x393bf55a7849ba20ull}, {910, 0x93c704b5cb92f515ull}, {1001, 0xb63331416cc7df4cull},
        {1054, 0x4d2a226879012d05ull}, {1055, 0x3809ff495f5b6817ull}, {694, 0xd000ec27f2f628e7ull},
        {522, 0x0e7b752eb8b6d1a9ull}, {553, 0xf395b2eab3863829ull}, {640, 0xc3060e8993ebb498ull},
        {951, 0x9f2221df509a6e1eull}, {524, 0xd2f92e3cf9aa3220ull}, {525, 0x52a44240c4b5e61dull},
        {526, 0x2ea49381251d6262ull}, {662, 0x950648ce6af0049full}, {663, 0x045821763d2b00c7ull},
        {574, 0x866bce81f943078full}, {1004, 0xec896aabc0a94ac1ull}, {1084, 0xaaf6209a45b8efabull},
        {1085, 0x12ab1d2c0f4382d2ull}, {802, 0x42377cf8327fb982ull}, {873, 0xbd55460622654fc3ull},
        {874, 0x2e053b8ef635d916ull}, {395, 0x4faff7a57d026edbull}, {396, 0x1cbbb4837a740552ull},
        {397, 0x1f77c7173826b625ull}, {398, 0x714f8a0c1720e610ull}, {402, 0x3f7d9ff46961ab11ull},
        {1051, 0x8a18b18522257cf6ull}, {872, 0x8136be0398a59cd7ull}, {883, 0x531af34e67e2e5c8ull},
        {998, 0x28db5627d66189e5ull}, {1057, 0xe72599fe54b57d63ull}, {887, 0xbab4a6567f62ec9cull},
        {891, 0x47a98c59cb8b2107ull}, {892, 0x3279e0278e294043ull}, {985, 0xf86b88c054a83ab4ull},
        {567, 0x1c02747532ecfff9ull}, {736, 0x7476d6802956aefeull}, {893, 0x9d7c2b55ba717507ull},
        {425, 0x62a688c621011204ull}, {852, 0xf6a56134e3e5b889ull}, {681, 0xf75f0a02cab79c24ull},
        {682, 0x0377dd1c0d643edaull}, {689, 0x554299e6c846a501ull}, {584, 0x7a2007f9b4a1c995ull},
        {673, 0x276318d0931bd051ull}, {675, 0xda094651d383feabull}, {676, 0xa7cf5cc8ed8b7694ull},
        {811, 0xd2827f119e6fd905ull}, {597, 0xf9aee84b0fd0e0ffull}, {602, 0xfd75c99fb085df7bull},
        {603, 0xf75779b70b8296e8ull}, {537, 0x864b0cc288308007ull}, {552, 0xa1e67cdf1f8b2041ull},
        {686, 0x47b77b33f109653full}, {858, 0xc168abf0b48ab7b2ull}, {859, 0x6b237ed018156e2cull},
        {860, 0x1ddc9abe4cd2c568ull}, {861, 0x543a1bdcbafd9447ull}, {862, 0x537c04c98213284bull},
        {865, 0xb1d89e4d2340775bull}, {864, 0x888d2f14ee92a670ull}, {863, 0x9316a2e6fd7ba1e9ull},
        {878, 0x1acee5300498565aull}, {879, 0xadadd550dc7a2d64ull}, {1080, 0x2348a5dae998dc0full},
        {332, 0x98921dac592b0696ull}, {330, 0xc955692a05ef59ceull}, {345, 0x4b340974ea5b070eull},
        {346, 0x5a4e925bdadb3c03ull}, {347, 0x8ea8f22fc9ff90ceull},
    };
    CEmptyReader reader("UNNAMED_SESSION");
    for (const Case& c : cases) {
        std::unique_ptr<CCommand> command = CreateCommand(reader.Get(), c.type);
        ASSERT_NE(command, nullptr) << c.type;
        ExpectWireForm(*command, c.digest, "prototype " + std::to_string(c.type));
    }
}

// Filled commands of every value kind: ints at the ends of their range, an unsigned identity, bools,
// lists of numbers and of fixed-point values, texts (one beyond the 255 bytes a token keeps).
TEST_F(CommandPrototypes, FilledCommandsKeepTheirWireBytes) {
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
        uint64_t digest;
    };
    Case cases[] = {
        {"investment", std::make_unique<CChangeInvestmentCommand>(Tag("BBB"), std::vector<CFixedPoint>{
             CFixedPoint::FromRaw(250), CFixedPoint::FromRaw(-1), CFixedPoint::FromRaw(1000)}), 0x9114c4fc479b7953ull},
        {"no investment", std::make_unique<CChangeInvestmentCommand>(Tag("AAA"), std::vector<CFixedPoint>{}), 0xc89857e8f69ed6b0ull},
        {"policies", std::make_unique<CChangePolicies>(Tag("CCC"), std::vector<int32_t>{0, 5, -3, INT_MAX, INT_MIN}),
         0xe6ef09d82c895673ull},
        {"maintenance", std::make_unique<CChangeMaintenanceCommand>(Tag("AAA"), CFixedPoint::FromRaw(500),
                                                                     CFixedPoint::FromRaw(1000)), 0xddf1a0dafbe8041aull},
        {"boost", std::make_unique<CBoostCommand>(Tag("BBB"), "taxation"), 0x74c8f1569f62bf0eull},
        {"boost of a long name", std::make_unique<CBoostCommand>(Tag("BBB"), std::string(300, 'x')), 0x3f04f90135b521b7ull},
        {"priority", std::make_unique<CChangePriorityInCotCommand>(Tag("AAA"), 17, -2), 0x5f0a411f93f41fa8ull},
        {"idea without an idea", std::make_unique<CChangeIdea>(Tag("CCC"), nullptr, 3), 0xd532a8d46188fef2ull},
        {"daily tick", std::make_unique<CDailyTickCommand>(INT_MIN, INT_MAX), 0xefe6c36aa5de0f84ull},
    };
    uint16_t tick = 0;
    for (Case& c : cases) {
        c.command->SetTickStamp(tick += 4097);
        c.command->SetIdentity(0xFFFFFFF0u + tick % 16);
        ExpectWireForm(*c.command, c.digest, c.what);
    }
}
