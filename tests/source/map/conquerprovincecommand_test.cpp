// The conquer command: its wire and text forms, which provinces and owners it accepts, who may send
// it, and what executing it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "map/conquerprovincecommand.h"
#include "map/mapprovince.h"
#include "mapfixture.h"
#include "net/commandregistry.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// The countries AAA, BBB, REB, NAT and PIR on the test map (land 1 to 4); today 1450.3.4.
class ConquerCommands : public CMapTest {
protected:
    // The order matters: the tags must be in the database before SetupCountries runs, and the
    // prototypes are cleared before they are registered so that each test starts from one fresh
    // set.
    void SetUp() override {
        CMapTest::SetUp();
        for (const char* code : {"AAA", "BBB", "REB", "NAT", "PIR"}) CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.4")));
        GetCurrentGameState().SetupCountries();
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
    // The prototypes live outside the fixture, so they are cleared here, before the base class
    // takes down the rest, and don't leak into the next test.
    void TearDown() override {
        ClearCommandPrototypes();
        CMapTest::TearDown();
    }

    static CCountryTag Tag(const std::string& code) { return CCountryDatabase::GetInstance().FindTag(code); }
};

}  // namespace

TEST_F(ConquerCommands, RoundTripInTextAndOnTheWire) {
    LoadMap();
    CConquerProvinceCommand command(3, Tag("BBB"));
    // The tick stamp and identity are set to values that differ from each other and from the
    // province id, so that swapped fields would show after the wire trip. The text half checks
    // only province and owner.
    command.SetTickStamp(17);
    command.SetIdentity(4);

    const std::string text = WriteMembers(command);
    EXPECT_NE(text.find("province=3"), std::string::npos) << text;
    EXPECT_NE(text.find("owner=\"BBB\""), std::string::npos) << text;
    CConquerProvinceCommand fromText;
    ReadFromText(fromText, text);
    EXPECT_EQ(fromText.GetProvince(), 3);
    EXPECT_EQ(fromText.GetOwner(), Tag("BBB"));
    // Writing the read command again compares the whole text, which also catches a member that is
    // written but not read back.
    EXPECT_EQ(WriteMembers(fromText), text);

    const CMemoryBuffer wire = EncodeCommand(command);
    std::unique_ptr<CCommand> decoded = DecodeCommand(wire, "UNNAMED_SESSION");
    // Decoding returns the base type. The cast gives null for a missing command or one of another
    // class, and the assertion then stops the test before the pointer is used.
    auto* fromWire = dynamic_cast<CConquerProvinceCommand*>(decoded.get());
    ASSERT_NE(fromWire, nullptr);
    EXPECT_EQ(fromWire->GetType(), KEYWORD_CONQUERCOMMAND);
    EXPECT_EQ(fromWire->GetProvince(), 3);
    EXPECT_EQ(fromWire->GetOwner(), Tag("BBB"));
    EXPECT_EQ(fromWire->GetTickStamp(), 17);
    EXPECT_EQ(fromWire->GetIdentity(), 4u);
    EXPECT_EQ(EncodeCommand(*fromWire).GetBytes(), wire.GetBytes());

    // A command built without arguments holds province 0 and the null tag, so it stays invalid
    // until both are filled in.
    const CConquerProvinceCommand prototype;
    EXPECT_EQ(prototype.GetProvince(), 0);
    EXPECT_EQ(prototype.GetOwner().GetCode(), "---");
    EXPECT_FALSE(prototype.IsValid());
}

TEST_F(ConquerCommands, AnUnknownTagReadsAsTheNullTagAndIsInvalid) {
    LoadMap();
    CConquerProvinceCommand command;
    // SetUp adds no ZZZ. The unknown tag must not stop the reading: the province still arrives as
    // 2, while the owner becomes index 0, the null tag.
    ReadFromText(command, "province = 2 owner = \"ZZZ\"\n");
    EXPECT_EQ(command.GetProvince(), 2);
    EXPECT_EQ(command.GetOwner().GetIndex(), 0);
    EXPECT_FALSE(command.IsValid());
}

// Land provinces are 1 to 4, 5 and 6 are sea zones, 7 a lake, 8 is one past the last id.
TEST_F(ConquerCommands, OnlyALandProvinceAndACountryThatCanHoldItAreValid) {
    LoadMap();
    struct Case {
        int32_t province;
        const char* owner;
        bool valid;
    };
    // Each refused row has a single fault: bad provinces come with the good owner AAA, bad owners
    // with the good province 2. A failing row therefore points at one check. The two INT limits
    // make sure that extreme ids are refused by comparison, before they could index anything.
    for (const Case& c : std::initializer_list<Case>{
             {1, "AAA", true}, {4, "BBB", true}, {0, "AAA", false}, {5, "AAA", false}, {7, "AAA", false},
             {8, "AAA", false}, {-1, "AAA", false}, {INT_MAX, "AAA", false}, {INT_MIN, "AAA", false},
             {2, "---", false}, {2, "REB", false}, {2, "NAT", false}, {2, "PIR", false}}) {
        EXPECT_EQ(CConquerProvinceCommand(c.province, Tag(c.owner)).IsValid(), c.valid) << c.province << c.owner;
    }
    // A tag of the database that the game has no country for.
    EXPECT_FALSE(CConquerProvinceCommand(2, CCountryTag("ZZZ", 99)).IsValid());
}

// A map whose first sea zone lies beyond its last id: the id past the end is still refused.
TEST_F(ConquerCommands, AnIdPastTheLastProvinceIsInvalidWhateverTheSeaStart) {
    // The file must be written before LoadMap reads it. With max_provinces = 8 the ids run from 0
    // to 7, and a sea start of 100 lets id 8 pass a test against the sea start alone, so only the
    // upper bound can refuse it.
    WriteMapFile("default.map", "max_provinces = 8\nsea_starts = 100\ndefinitions = \"definition.csv\"\n"
                                "provinces = \"provinces.bmp\"\nterrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\n"
                                "terrain_topology = \"topology.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                                "tree_definition = \"trees.txt\"\ncontinent = \"continent.txt\"\n"
                                "positions = \"positions.txt\"\nadjacencies = \"adjacencies.csv\"\n"
                                "climate = \"climate.txt\"\n");
    LoadMap();
    // 7 is the last id and is accepted here, though the usual map refuses it as a lake.
    EXPECT_TRUE(CConquerProvinceCommand(7, Tag("AAA")).IsValid());
    EXPECT_FALSE(CConquerProvinceCommand(8, Tag("AAA")).IsValid());
}

// LoadMap is deliberately not called. Execute has no result to check: the test passes if it
// returns without touching a province.
TEST_F(ConquerCommands, WithoutAMapNothingIsValid) {
    EXPECT_FALSE(CConquerProvinceCommand(2, Tag("AAA")).IsValid());
    CConquerProvinceCommand(2, Tag("AAA")).Execute();
}

// Permission depends on the sender, not on whether the command is valid: no map is loaded here,
// yet the host is allowed.
TEST_F(ConquerCommands, OnlyTheHostMaySendIt) {
    SPlayerEntry anna("Anna", 2);
    anna.country = Tag("AAA");
    GetCurrentGameState().AddPlayer(anna);
    const CConquerProvinceCommand command(2, Tag("AAA"));
    EXPECT_TRUE(command.IsAllowedFrom(HOST_MACHINE_ID));
    // Sender 2 matches the number given to the player of AAA, the country that would gain the
    // province, and is refused all the same.
    for (uint32_t sender : {2u, 3u, 0xFFFFFFFEu}) EXPECT_FALSE(command.IsAllowedFrom(sender)) << sender;
}

TEST_F(ConquerCommands, ExecutingHandsTheProvinceOverRecordedToday) {
    CMap& map = LoadMap();
    CProvince& province = *map.GetProvince(2);
    // The province starts with another owner so that the handover is a real change. This call must
    // leave no history entry, since its default date would fail the date check below.
    province.SetOwnerAndController(Tag("BBB"), CZAMDate(), false);

    CConquerProvinceCommand(2, Tag("AAA")).Execute();
    EXPECT_EQ(province.GetOwner(), Tag("AAA"));
    EXPECT_EQ(province.GetController(), Tag("AAA"));
    const std::vector<int32_t> types = HistoryTypes(province);
    EXPECT_NE(std::find(types.begin(), types.end(), KEYWORD_OWNER), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), KEYWORD_CONTROLLER), types.end());
    // Every entry must carry the current date set in SetUp. The two searches above ensure that the
    // history is not empty, so this loop cannot pass without checking something.
    for (const auto& entry : province.GetHistory().GetEntries())
        EXPECT_EQ(entry->GetDate(), CZAMDate(std::string("1450.3.4")));

    // An invalid command changes nothing.
    CConquerProvinceCommand(5, Tag("BBB")).Execute();
    // Province 5 exists but is a sea zone, so its owner must still be index 0, the null tag.
    EXPECT_EQ(map.GetProvince(5)->GetOwner().GetIndex(), 0);
}
