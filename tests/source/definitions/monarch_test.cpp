// Monarchs: the three draws of a new ruler, the modifier and texts of the abilities, the saved block,
// the id counter and registration, and the leader a monarch owns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "databasetestsupport.h"
#include "definitions/monarch.h"
#include "definitions/staticmodifier.h"
#include "gamestate/gameplaysettings.h"
#include "definitionstestsupport.h"
#include "id/id.h"
#include "logrecorder.h"
#include "military/leader.h"
#include "randomdraws.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
// The monarch and leader id counters are static and outlive a monarch, so they are put back to 1
// both before and after each test, and the id registry is set up and shut down around it. Ids can
// therefore be expected as exact numbers. The static modifiers are released at the end, so a test
// that needs them reads its own.
class Monarch : public testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        CMonarch::SetIdCounter(1);
        SetLeaderIdCounter(1);
    }
    void TearDown() override {
        CStaticModifierDatabase::Release();
        ShutdownIdRegistry();
        CMonarch::SetIdCounter(1);
        SetLeaderIdCounter(1);
    }

    // The monarch's static modifiers: the tax modifier per ADM point, prestige per DIP point.
    static void ReadAbilityModifiers() {
        // In thousandths, the unit GetRaw returns, these are 10 per ADM point and 2 per DIP point.
        CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
            "static_modifiers.txt", "monarch_adm = { global_tax_modifier = 0.010 }\n"
                                    "monarch_dip = { prestige = 0.002 }\n"));
    }

    CModifierTypes m_types;
    CRandomState m_random;
};

// The number itself carries no meaning for the results: FindRandomCallCount searches from it for
// the call count after which the wanted draws follow.
constexpr int32_t BaseSeed = 1453;
}  // namespace

TEST_F(Monarch, DrawsDipAdmAndMilInThatOrderFromCaller23) {
    // The three draws differ, so a swapped order would show: 3 + 0 = 3 for DIP, 3 + 2 = 5 for ADM,
    // 3 + 4 = 7 for MIL.
    StartRandomAt(BaseSeed, FindRandomCallCount(BaseSeed, {0, 2, 4}, 6));
    SetRandomLogging(true);
    CLogRecorder log;
    CMonarch monarch;
    monarch.Generate("Aldric", 0);
    EXPECT_EQ(monarch.GetMonarchName(), "Aldric");
    EXPECT_EQ(monarch.GetDIP(), 3);
    EXPECT_EQ(monarch.GetADM(), 5);
    EXPECT_EQ(monarch.GetMIL(), 7);
    const std::vector<std::string> draws = log.Lines(LOG_RANDOM);
    // Exactly three draws are allowed. One more or one fewer would shift each random number drawn
    // after a ruler is generated.
    ASSERT_EQ(draws.size(), 3u);
    for (const std::string& draw : draws) EXPECT_EQ(draw.rfind("Random called from 23 ", 0), 0u) << draw;
}

TEST_F(Monarch, ABonusMovesTheValuesWithinThreeToNine) {
    struct Case { int32_t bonus; int32_t values[6]; };
    // An ability is 3 + draw + bonus, held within 3 to 9. With bonus 2, draw 5 gives 10 and is cut
    // to 9; with bonus -1, draw 0 gives 2 and is raised to 3.
    for (const Case& c : {Case{2, {5, 6, 7, 8, 9, 9}}, Case{-1, {3, 3, 4, 5, 6, 7}}, Case{0, {3, 4, 5, 6, 7, 8}}}) {
        for (int draw = 0; draw < 6; ++draw) {
            // The same draw three times over lets one expected value serve DIP, ADM and MIL.
            StartRandomAt(BaseSeed, FindRandomCallCount(BaseSeed, {draw, draw, draw}, 6));
            CMonarch monarch;
            monarch.Generate("Heir", c.bonus);
            const int32_t expected = c.values[draw];
            EXPECT_EQ(monarch.GetDIP(), expected) << "bonus " << c.bonus << " draw " << draw;
            EXPECT_EQ(monarch.GetADM(), expected) << "bonus " << c.bonus << " draw " << draw;
            EXPECT_EQ(monarch.GetMIL(), expected) << "bonus " << c.bonus << " draw " << draw;
        }
    }
}

TEST_F(Monarch, AbilitiesScaleTheirStaticModifiersIntoOneLeaf) {
    ReadAbilityModifiers();
    CMonarch monarch;
    monarch.SetADM(0);
    monarch.SetDIP(7);
    monarch.UpdateModifier();
    const CMonarchModifier& modifier = monarch.GetModifier();
    EXPECT_EQ(modifier.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), 0);
    // 7 DIP points x 0.002 = 0.014.
    EXPECT_EQ(modifier.GetValue(MODIFIER_PRESTIGE).GetRaw(), 14);
    // The scaled values are held in the modifier itself. No source is attached for an ability,
    // neither here nor after the rebuild below.
    EXPECT_TRUE(modifier.GetSources().IsEmpty());
    // "monarch_mil" is missing: no MIL text; ADM 0 gives an empty values text too.
    EXPECT_EQ(monarch.GetMILText(), "");
    EXPECT_EQ(monarch.GetADMText(), "");
    EXPECT_NE(monarch.GetDIPText(), "");
    // Rebuilt in place: the new ability's values, the others' as before, still one leaf.
    monarch.SetADM(9);
    monarch.UpdateModifier();
    // 9 ADM points x 0.010 = 0.090. Prestige has to stay at 14: a rebuild that added to the old
    // values instead of replacing them would give 28.
    EXPECT_EQ(monarch.GetModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), 90);
    EXPECT_EQ(monarch.GetModifier().GetValue(MODIFIER_PRESTIGE).GetRaw(), 14);
    EXPECT_TRUE(monarch.GetModifier().GetSources().IsEmpty());
}

// The modifier kept from the rebuild before is what a fresh monarch makes, through every change the
// rebuilds meet: none, an ability changed, the static modifiers read again with other values.
TEST_F(Monarch, AModifierKeptBetweenRebuildsIsWhatAFreshOneMakes) {
    ReadAbilityModifiers();
    // This one monarch goes through all the cases, so each case starts from the abilities and
    // static modifiers the earlier ones left, and their order matters. The MIL of 9, for example,
    // has no effect when it is set and begins to count in the next case, where monarch_mil is
    // defined.
    CMonarch kept;
    kept.UpdateModifier();
    struct Case { const char* change; std::function<void()> apply; };
    for (const Case& c : std::initializer_list<Case>{
             {"nothing", [] {}},
             {"ADM", [&] { kept.SetADM(8); }},
             {"DIP", [&] { kept.SetDIP(1); }},
             {"MIL, which has no static modifier", [&] { kept.SetMIL(9); }},
             {"a later file that defines MIL and DIP anew", [] {
                  CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
                      "event_modifiers.txt", "monarch_mil = { prestige = 0.001 }\n"
                                             "monarch_dip = { global_tax_modifier = 0.004 }\n"));
              }},
             {"the static modifiers read again", [] {
                  // After the release monarch_dip is no longer defined, so what DIP gave before
                  // must vanish from the kept modifier. What remains is 8 ADM x 0.003 = 0.024
                  // prestige and 9 MIL x -0.010 = -0.090 tax modifier.
                  CStaticModifierDatabase::Release();
                  CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
                      "static_modifiers.txt", "monarch_adm = { prestige = 0.003 }\n"
                                              "monarch_mil = { global_tax_modifier = -0.010 }\n"));
              }}}) {
        SCOPED_TRACE(c.change);
        c.apply();
        kept.UpdateModifier();
        CMonarch fresh;
        // Only the abilities are carried over, so the fresh monarch's modifier is built from
        // nothing and cannot share a stale value with the kept one.
        fresh.SetADM(kept.GetADM());
        fresh.SetDIP(kept.GetDIP());
        fresh.SetMIL(kept.GetMIL());
        fresh.UpdateModifier();
        // Each type is compared, not just those now defined, so a value left over from an earlier
        // case is found too.
        for (int32_t type = 0; type < fresh.GetModifier().GetCount(); ++type)
            ASSERT_EQ(kept.GetModifier().GetValue(type), fresh.GetModifier().GetValue(type)) << "type " << type;
        EXPECT_TRUE(kept.GetModifier().GetSources().IsEmpty());
    }
    // Unchanged, it is left with its stamp: the country's rebuild reuses the sums that hold it.
    const uint64_t stamp = kept.GetModifier().GetVersion();
    kept.UpdateModifier();
    EXPECT_EQ(kept.GetModifier().GetVersion(), stamp);
}

TEST_F(Monarch, AFreshMonarchWritesItsAbilitiesAndNoOptionalKey) {
    CMonarch monarch;
    const std::string text = WriteMembers(monarch);
    // Position 0 means the text begins with these keys in this order. An id block is written even
    // though this monarch was never given an id.
    EXPECT_EQ(text.find("name=\"\"\nDIP=3\nADM=3\nMIL=3\nid="), 0u) << text;
    for (const char* key : {"female", "regent", "leader"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
}

TEST_F(Monarch, ReadsBackWhatItWrites) {
    CMonarch written;
    written.SetMonarchName("Queen Ysolde");
    written.SetDIP(8);
    written.SetADM(6);
    written.SetMIL(4);
    written.SetFemale(true);
    written.SetRegent(true);
    written.AssignUniqueId();
    auto leader = std::make_unique<CLeader>();
    leader->SetLeaderName("Ysolde");
    leader->AssignNewId();
    // The monarch takes over the leader here. From now on it is reached through GetLeader, which
    // is const, hence the cast further down.
    written.SetLeader(std::move(leader));
    const std::string text = WriteMembers(written);

    // The registry keeps both objects under their ids; a copy read elsewhere would clash, so the written
    // monarch leaves first.
    const SObjectId monarchId = written.GetObjectId();
    written.Unregister();
    const_cast<CLeader*>(written.GetLeader())->Unregister();
    CMonarch read;
    ReadFromText(read, text);
    EXPECT_EQ(read.GetMonarchName(), "Queen Ysolde");
    EXPECT_EQ(read.GetDIP(), 8);
    EXPECT_EQ(read.GetADM(), 6);
    EXPECT_EQ(read.GetMIL(), 4);
    EXPECT_TRUE(read.IsFemale());
    EXPECT_TRUE(read.IsRegent());
    ASSERT_TRUE(read.HasLeader());
    EXPECT_EQ(read.GetLeader()->GetLeaderName(), "Ysolde");
    EXPECT_EQ(read.GetObjectId(), monarchId);
    EXPECT_EQ(CReferenceObject::FindById(monarchId), &read);
    // Writing the copy again compares the whole block at once, including written keys that have no
    // check of their own above.
    EXPECT_EQ(WriteMembers(read), text);
}

TEST_F(Monarch, AnIdAtOrAboveTheCounterMovesTheCounterPastIt) {
    struct Case { uint32_t id; int32_t counterAfter; };
    // With the counter at 100, id 99 leaves it alone, while 500 moves it to 501. Id 100 is the
    // edge: it has to move the counter to 101, or the next new monarch would be given 100 a second
    // time.
    for (const Case c : {Case{500, 501}, Case{99, 100}, Case{100, 101}}) {
        CMonarch::SetIdCounter(100);
        CMonarch monarch;
        ReadFromText(monarch, "id = { id = " + std::to_string(c.id) + " idtype = 37 }\n");
        EXPECT_EQ(CMonarch::GetIdCounter(), c.counterAfter) << c.id;
        EXPECT_TRUE(monarch.IsRegistered());
        EXPECT_EQ(CReferenceObject::FindById(37, c.id), &monarch) << c.id;
    }
}

TEST_F(Monarch, RegistersOnlyForItsIdAndAnUnregisteredOneTakesANewId) {
    CLogRecorder log;
    CMonarch monarch;
    // The second name is a block, so the first one stays. The unknown key is logged and passed
    // over, and DIP behind it is still read. Without an id in the text, nothing is registered.
    ReadFromText(monarch, "name = \"Old King\" name = { \"A\" \"B\" } throne = gold DIP = 5\n");
    EXPECT_EQ(monarch.GetMonarchName(), "Old King");  // a block is no name
    EXPECT_FALSE(monarch.IsRegistered());
    EXPECT_EQ(monarch.GetDIP(), 5);
    EXPECT_TRUE(log.Contains(LOG_OSTREL_ERROR, "throne"));

    // The reader of a monarch's block gives it the next id when the block had none.
    CMonarch::SetIdCounter(40);
    WriteTestFile("monarch.txt", "monarch = { name = \"New King\" ADM = many }\n");
    CReader reader(new CTextLexer("monarch.txt"), "UNNAMED_SESSION");
    // ReadMonarch expects the reader to stand on the block's key already.
    ASSERT_TRUE(reader.NextToken());
    std::unique_ptr<CMonarch> read = ReadMonarch(reader);
    EXPECT_EQ(read->GetADM(), 0);  // no number reads as 0
    EXPECT_TRUE(read->IsRegistered());
    EXPECT_EQ(read->GetObjectId(), (SObjectId{37, 40}));
    EXPECT_EQ(CMonarch::GetIdCounter(), 41);
    EXPECT_EQ(CReferenceObject::FindById(37, 40), read.get());
}

TEST_F(Monarch, ASecondLeaderReplacesTheFirstWithoutLeavingItRegistered) {
    CMonarch monarch;
    // Each block replaces the leader before it. The ids read move the leader counter from 1 to 8
    // and then to 9, so the third leader takes 9 and leaves 10.
    ReadFromText(monarch, "leader = { name = \"First\" id = { id = 7 idtype = 38 } }\n"
                          "leader = { name = \"Second\" id = { id = 8 idtype = 38 } }\n"
                          "leader = { name = \"Third\" }\n");
    ASSERT_TRUE(monarch.HasLeader());
    EXPECT_EQ(monarch.GetLeader()->GetLeaderName(), "Third");
    // A replaced leader must also leave the registry, or a lookup by its id would return an object
    // the monarch no longer owns.
    EXPECT_EQ(CReferenceObject::FindById(38, 7), nullptr);
    EXPECT_EQ(CReferenceObject::FindById(38, 8), nullptr);
    // A leader read without an id takes the next one after those read.
    EXPECT_EQ(monarch.GetLeader()->GetObjectId(), (SObjectId{38, 9}));
    EXPECT_EQ(CReferenceObject::FindById(38, 9), monarch.GetLeader());
    EXPECT_EQ(GetLeaderIdCounter(), 10u);
    // A block that gives no death date leaves the leader with this one.
    EXPECT_EQ(monarch.GetLeader()->GetDeathDate(), NEVER_DATE);
}

TEST_F(Monarch, TheNullMonarchIsNoRuler) {
    const CNullMonarch& none = CNullMonarch::GetInstance();
    EXPECT_EQ(none.GetMonarchName(), "No Ruler");
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.HasLeader());
    // A monarch without name or id is still valid, so IsValid tells the null monarch from a merely
    // blank one.
    EXPECT_TRUE(CMonarch().IsValid());
}

TEST_F(Monarch, TheSavedGameKeepsTheIdCounterUnlessOptionZeroIsSet) {
    CMonarch::SetIdCounter(42);
    CGamePlaySettings settings;
    CMemoryBuffer buffer;
    {
        // The inner scope destroys the writer before the buffer is read.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_TEXT));
        CMonarch::WriteIdCounter(writer, settings);
        settings.SetSetting(0, 1);
        // With option 0 at 1 the second call must add nothing, so the buffer holds a single line.
        CMonarch::WriteIdCounter(writer, settings);
    }
    EXPECT_EQ(std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()), "monarch=42\n");
    // The counter read never falls below the one already held (a ruler read before it keeps its id).
    struct Case { const char* text; int32_t before; int32_t counter; };
    // The larger of the held and the read counter wins: 513 replaces 512, while 9 does not. A
    // negative number, a block or a word leaves the counter where it was.
    for (const Case c : {Case{"monarch = 77", 1, 77}, Case{"monarch = -5", 1, 1}, Case{"monarch = { 9 }", 1, 1},
                         Case{"monarch = x", 1, 1}, Case{"monarch = 9", 512, 512}, Case{"monarch = 513", 512, 513}}) {
        WriteTestFile("counter.txt", std::string(c.text) + "\nafter = 1\n");
        CReader reader(new CTextLexer("counter.txt"), "UNNAMED_SESSION");
        ASSERT_TRUE(reader.NextToken());
        CMonarch::SetIdCounter(c.before);
        CMonarch::ReadIdCounter(reader);
        EXPECT_EQ(CMonarch::GetIdCounter(), c.counter) << c.text;
        // Whatever form the value has, exactly that value must be consumed, the whole block
        // included. Otherwise the next token would not be the key that follows.
        ASSERT_TRUE(reader.NextToken());
        EXPECT_STREQ(reader.GetKey().GetText(), "after") << c.text;
    }
}
