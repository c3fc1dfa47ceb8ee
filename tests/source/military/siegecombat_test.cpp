// Sieges in the unit world: the roll day on positioned dice (outcomes, progress, garrison losses, the
// artillery bonus, the port), the assault day, the won siege with its control, tradition and
// "SIEGEOVER" (also after a reload), and the assault odds. Draws are positioned with randomdraws.h.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "definitions/definitiondatabase.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "message/messagehandler.h"
#include "military/combatmanager.h"
#include "military/siegecombat.h"
#include "randomdraws.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

class Siege : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_guns, "type = artillery");
        CTechnology level(0);
        level.Read(*database_test::ReaderOver("level.txt", "infantry_fire = 1.0 infantry_shock = 1.0 land_morale = 1.0"));
        for (int32_t index = 1; index <= 3; ++index) Country(index).GetTechnologyStatus().Merge(level);
        CTechnology blockades(0);
        blockades.Read(*database_test::ReaderOver("level.txt", "blockade = yes"));
        Country(1).GetTechnologyStatus().Merge(blockades);
        Fight(1, 2);
        for (const int32_t provinceId : {2, 4}) {
            Own(provinceId, 2);
            Province(provinceId).SetController(Tag(2), Today(), false);
        }
        if (CMap* map = GetMap()) {
            m_mapGraphics = map->GetGraphics();
            map->SetGraphics(&m_graphics);
        }
    }
    void TearDown() override {
        Manager().Clear();
        if (CMap* map = GetMap()) map->SetGraphics(m_mapGraphics);
        for (const int32_t provinceId : {2, 4}) Province(provinceId).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
        CUnitWorld::TearDown();
    }

    static CCombatManager& Manager() { return GetCurrentGameState().GetCombatManager(); }
    static std::string Text(const char* key) { return LocalizeKey(OSTREL_TEXT_SOURCE, key); }
    // A fortified province of the level with the garrison in men. Registering a siege recalculates the
    // province's modifier, so a test fortifies once its siege is under way.
    void Fortify(int32_t provinceId, int32_t level, int32_t men) {
        Province(provinceId).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(level));
        Province(provinceId).SetGarrison(CFixedPoint(men));
    }
    // Country 1's army of full regiments, guns first, besieging the province, fortified then.
    std::shared_ptr<CSiegeCombat> Besiege(int32_t provinceId, int32_t level, int32_t men, int32_t guns, int32_t foot = 0) {
        CArmy& army = Raise<CArmy>(1, provinceId, std::vector<int32_t>(static_cast<size_t>(guns), 1000), false, &m_guns);
        for (int32_t i = 0; i < foot; ++i) AddSubUnit(army, 1000, false, &m_pikes);
        for (const auto& regiment : army.GetSubUnits()) regiment->SetMorale(CFixedPoint(1));
        Manager().CreateCombat(Province(provinceId), COMBAT_SIEGE, army, nullptr);
        Fortify(provinceId, level, men);
        m_besiegers.push_back(army.GetObjectId());
        return Province(provinceId).GetSiege();
    }
    // A fleet of country 1 in each sea zone blockades the ports of the test map, which every coastal
    // province has: a siege there counts no free port.
    void BlockadePorts() {
        for (const int32_t sea : {5, 6}) Raise<CNavy>(1, sea, {1000});
        for (const int32_t provinceId : {2, 4}) {
            Province(provinceId).UpdateBlockade();
            ASSERT_TRUE(!Province(provinceId).HasPort() || Province(provinceId).IsBlockaded()) << provinceId;
        }
    }
    // Ends the sieges and deletes the besiegers, so that the next siege starts alone.
    void Lift() {
        Manager().Clear();
        for (const SObjectId& id : m_besiegers)
            if (auto* army = dynamic_cast<CUnit*>(CReferenceObject::FindById(id))) GetCurrentGameState().DeleteUnit(*army);
        m_besiegers.clear();
    }
    // The next draw of the synchronised generator gives the die.
    static void NextDie(int die) {
        const int32_t seed = GetRandomBaseSeed();
        StartRandomAt(seed, FindRandomCallCount(seed, {die}, 10));
    }
    CFixedPoint ArmyTradition(int32_t index) const {
        CFixedPoint tradition;
        Country(index).GetArmyTradition(tradition);
        return tradition;
    }

    CSubUnitDefinition m_guns{"siege_guns", 2};
    std::vector<SObjectId> m_besiegers;
    CZAMGraphics m_graphics;
    CZAMGraphics* m_mapGraphics = nullptr;
    CRandomState m_random;
};

// Fort level 1, garrison 1000, one full artillery regiment (bonus 1): the roll is die + progress + 1,
// and its outcome moves the progress (never above 8), the breaches and the garrison.
TEST_F(Siege, TheRollDayFollowsItsTable) {
    BlockadePorts();
    struct Case {
        int32_t progress;
        int die;
        const char* status;
        int32_t progressAfter;
        int32_t garrison;
        int32_t breach;
        bool won;
    };
    const std::vector<Case> cases{
        {0, 3, "STATUS_QUO", 0, 1000, 0, false},  {0, 4, "FOOD_SHORTAGE", 1, 990, 0, false},
        {0, 7, "WATER_SHORTAGE", 3, 970, 0, false}, {2, 8, "BREACH", 4, 1000, 1, false},
        {3, 9, "DEF_DESERT", 3, 900, 0, false},     {4, 9, "SURRENDER", 4, 1000, 0, true},
        {7, 1, "WATER_SHORTAGE", 8, 970, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.status) + " " + std::to_string(c.progress);
        Own(4, 2);
        Province(4).SetController(Tag(2), Today(), false);
        const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 1);
        ASSERT_NE(siege, nullptr) << what;
        siege->AddProgress(c.progress);
        EXPECT_EQ(siege->GetRollValue(), c.progress) << what;
        NextDie(c.die);
        const int32_t draws = GetRandomCallCount();
        EXPECT_EQ(siege->DailyStep(nullptr), c.won) << what;
        EXPECT_EQ(GetRandomCallCount(), draws + 1) << what;
        EXPECT_EQ(siege->GetStatusText(), Text(c.status)) << what;
        EXPECT_EQ(siege->GetBreach(), c.breach) << what;
        EXPECT_EQ(siege->GetTotal(), 1) << what;
        if (c.won) {
            EXPECT_EQ(Province(4).GetController(), Tag(1)) << what;
            EXPECT_EQ(siege->GetGarrisonCount(), 100) << what;
        } else {
            EXPECT_EQ(siege->GetProgress(), c.progressAfter) << what;
            EXPECT_EQ(siege->GetGarrisonCount(), c.garrison) << what;
            ASSERT_FALSE(m_graphics.GetProvinceTexts().empty()) << what;
            EXPECT_EQ(m_graphics.GetProvinceTexts().back().objectType, "siegeinfo") << what;
            EXPECT_EQ(m_graphics.GetProvinceTexts().back().text, Text(c.status)) << what;
            EXPECT_EQ(m_graphics.GetProvinceTexts().back().height, 2.0f) << what;
        }
        Lift();
    }
}

// A garrison of 99 surrenders on the next roll day whatever the die; besiegers weaker than the
// garrison in thousands of men draw nothing, keep the day and show nothing: the status text stays
// that of the last roll, which is not floated again.
TEST_F(Siege, ATinyGarrisonSurrendersAndWeakBesiegersWait) {
    std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 99, 1);
    ASSERT_NE(siege, nullptr);
    NextDie(0);
    EXPECT_TRUE(siege->DailyStep(nullptr));
    EXPECT_EQ(siege->GetStatusText(), Text("SURRENDER"));
    Lift();

    Own(4, 2);
    Province(4).SetController(Tag(2), Today(), false);
    CArmy& weak = Raise<CArmy>(1, 4, {999}, false, &m_guns);
    Manager().CreateCombat(Province(4), COMBAT_SIEGE, weak, nullptr);
    Fortify(4, 1, 1000);
    siege = Province(4).GetSiege();
    ASSERT_NE(siege, nullptr);
    const size_t floated = m_graphics.GetProvinceTexts().size();
    const int32_t draws = GetRandomCallCount();
    const int32_t day = siege->GetDay();
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_EQ(GetRandomCallCount(), draws);
    EXPECT_EQ(siege->GetDay(), day);
    EXPECT_EQ(siege->GetStatusText(), "");
    EXPECT_EQ(siege->GetGarrisonCount(), 1000);
    EXPECT_EQ(m_graphics.GetProvinceTexts().size(), floated);
    // A roll day against 900 men (the die 0: the status quo), then the garrison outgrows them again.
    Province(4).SetGarrison(CFixedPoint(900));
    NextDie(0);
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_EQ(siege->GetStatusText(), Text("STATUS_QUO"));
    ASSERT_EQ(m_graphics.GetProvinceTexts().size(), floated + 1);
    Province(4).SetGarrison(CFixedPoint(1000));
    const int32_t rolled = GetRandomCallCount();
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_EQ(GetRandomCallCount(), rolled);
    EXPECT_EQ(siege->GetStatusText(), Text("STATUS_QUO"));
    EXPECT_EQ(m_graphics.GetProvinceTexts().size(), floated + 1);
}

// The artillery bonus by the guns per fort level, and a free port one point harder; a blockaded one
// not.
TEST_F(Siege, ArtilleryAndPortsMoveTheRollValue) {
    ASSERT_TRUE(Province(2).HasPort());
    const std::shared_ptr<CSiegeCombat> siege = Besiege(2, 1, 1000, 1);
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(siege->GetRollValue(), -1);
    BlockadePorts();
    ASSERT_TRUE(Province(2).IsBlockaded());
    EXPECT_EQ(siege->GetRollValue(), 0);
    Lift();
    struct Case {
        int32_t level;
        int32_t guns;
        int32_t value;
    };
    for (const Case& c : std::vector<Case>{{2, 2, 1 - 2}, {1, 3, 2 - 1}, {1, 5, 3 - 1}, {1, 2, 1 - 1}, {3, 0, -3}}) {
        const std::shared_ptr<CSiegeCombat> siege = Besiege(4, c.level, 1000, c.guns, c.guns == 0 ? 1 : 0);
        ASSERT_NE(siege, nullptr) << c.level << " " << c.guns;
        EXPECT_EQ(siege->GetRollValue(), c.value) << c.level << " " << c.guns;
        Lift();
    }
}

// An assault without infantry draws the two dice of its first day and stops.
TEST_F(Siege, AnAssaultWithoutInfantryStopsOnItsFirstDay) {
    const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 2);
    ASSERT_NE(siege, nullptr);
    siege->SetAssault(true);
    EXPECT_EQ(siege->GetDay(), -1);
    const int32_t draws = GetRandomCallCount();
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_EQ(GetRandomCallCount(), draws + 2);
    EXPECT_FALSE(siege->IsAssaulting());
    EXPECT_EQ(siege->GetDay(), -1);
    EXPECT_EQ(siege->GetStatusText(), "");
}

// An assault of three regiments of foot on dice 9 and 0: the garrison loses 3000 x 0.400 x 0.010
// men and its morale the attackers' factor 0.400; the foot lose the garrison's blow (dice 0 + 4
// before a breach: 0.150 x 0.100 of 1000 men), spread evenly, and 0.150 of morale each.
TEST_F(Siege, AnAssaultDayStrikesBothWays) {
    const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 0, 3);
    ASSERT_NE(siege, nullptr);
    const CFixedPoint morale = siege->GetMorale();
    siege->SetAssault(true);
    const int32_t seed = GetRandomBaseSeed();
    StartRandomAt(seed, FindRandomCallCount(seed, {9, 0}, 10));
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_TRUE(siege->IsAssaulting());
    EXPECT_EQ(siege->GetDay(), 1);
    EXPECT_EQ(siege->GetGarrisonCount(), 1000 - 12);
    EXPECT_EQ(siege->GetMorale().GetRaw(), morale.GetRaw() - 400);
    const CUnit& army = *siege->GetBesiegers().GetHead()->value;
    EXPECT_EQ(Strengths(army), std::vector<int32_t>(3, 1000 - 5));
    for (const auto& regiment : army.GetSubUnits()) EXPECT_EQ(regiment->GetMorale().GetRaw(), 1000 - 150);
    EXPECT_EQ(siege->GetAttacker()->GetLossesTotal().GetRaw(), 15000);
}

// Hostile defines against a sliver of foot: garrisons of 2000000 men a fort level and a garrison
// blow of 2000000.000 (defines 0 and 1) on 0.001 of infantry. The blow spread over the regiments
// stays within range: the foot is wiped out and the loss book held at its largest value; with
// random logging the day's blows and each regiment's share are logged.
TEST_F(Siege, AnAssaultUnderHostileDefinesStaysInRange) {
    CDefines& defines = CDefines::GetInstance();
    // The defines the world had come back however the test ends.
    struct SKeptDefines {
        std::string text = "military = {";
        ~SKeptDefines() { definitions_test::ReadFromText(CDefines::GetInstance(), text); }
    } kept;
    for (int32_t index = 0; index < CDefines::MilitaryCount; ++index) kept.text += " " + defines.GetMilitary(index).ToString();
    kept.text += " }";
    definitions_test::ReadFromText(defines, "military = { 2000000.000 2000000.000 }");
    ASSERT_EQ(defines.GetMilitary(1), CFixedPoint(2000000));
    const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 2000000, 1, 1);
    ASSERT_NE(siege, nullptr);
    ASSERT_EQ(siege->GetGarrisonCount(), 2000000);
    CUnit& army = *siege->GetBesiegers().GetHead()->value;
    for (const auto& regiment : army.GetSubUnits())
        if (regiment->GetDefinition() == &m_pikes) regiment->SetStrength(CFixedPoint::FromRaw(1));
    siege->SetAssault(true);
    CLogRecorder log;
    SetRandomLogging(true);
    (void)siege->DailyStep(nullptr);
    SetRandomLogging(false);
    for (const auto& regiment : army.GetSubUnits())
        if (regiment->GetDefinition() == &m_pikes) EXPECT_EQ(regiment->GetStrength().GetRaw(), 0);
    EXPECT_EQ(siege->GetAttacker()->GetLossesTotal().GetRaw(), std::numeric_limits<int32_t>::max());
    for (const char* word : {"Even losses! vLoss ", " vDefenderStrength ", " vTotal ", "vActual ", " pSub->GetSizeModifier() "})
        EXPECT_TRUE(log.Contains(LOG_RANDOM, word)) << word;
    Lift();
}

// A won siege gives control to the first besieging country, a garrison of 100 and fort level x 0.005
// army tradition when it takes another's province; "SIEGEOVER" reaches the besieged player with
// "RESULT_LOSS" and the besieging one with "RESULT_WON", after a reload too. The besieged is who holds
// the province when it falls: one that took it from the first holder during the siege (an enemy of the
// besiegers too) hears of it, as it would after a reload.
TEST_F(Siege, AWonSiegeTakesControlAndTellsBothPlayers) {
    struct Case {
        const char* what;
        int32_t owner;
        int32_t player;
        bool reload;
        int32_t tradition;
        const char* result;
        int32_t holder;
    };
    const std::vector<Case> cases{
        {"the besieged player", 2, 2, false, 5, "RESULT_LOSS", 2},
        {"the besieged player after a reload", 2, 2, true, 5, "RESULT_LOSS", 2},
        {"the besieging player retaking its own", 1, 1, false, 0, "RESULT_WON", 2},
        {"a player on neither side", 2, 3, false, 5, nullptr, 2},
        {"a player holding it since the siege began", 2, 3, false, 5, "RESULT_LOSS", 3},
    };
    for (const Case& c : cases) {
        Own(4, c.owner);
        Province(4).SetController(Tag(2), Today(), false);
        PlayAs(c.player);
        std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 99, 1);
        ASSERT_NE(siege, nullptr) << c.what;
        if (c.holder != 2) {
            Fight(1, c.holder);
            Province(4).SetController(Tag(c.holder), Today(), false);
            Fortify(4, 1, 99);
        }
        if (c.reload) {
            const std::string text = definitions_test::WriteMembers(Manager());
            Manager().Clear();
            definitions_test::ReadFromText(Manager(), text);
            Fortify(4, 1, 99);
            siege = Province(4).GetSiege();
            ASSERT_NE(siege, nullptr) << c.what;
            EXPECT_EQ(siege->GetStartingController(), Tag(2)) << c.what;
        }
        CMessageHandler::GetInstance().ClearPostedMessages();
        const CFixedPoint before = ArmyTradition(1);
        ASSERT_TRUE(siege->DailyStep(nullptr)) << c.what;
        EXPECT_EQ(Province(4).GetController(), Tag(1)) << c.what;
        EXPECT_EQ(Province(4).GetGarrison().GetRaw(), 100000) << c.what;
        EXPECT_EQ(ArmyTradition(1).GetRaw() - before.GetRaw(), c.tradition) << c.what;
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        if (!c.result) {
            EXPECT_TRUE(posted.empty()) << c.what;
        } else {
            ASSERT_EQ(posted.size(), 1u) << c.what;
            EXPECT_EQ(posted[0].GetType().GetTag(), "SIEGEOVER") << c.what;
            EXPECT_EQ(posted[0].GetParameter("RESULT"), Text(c.result)) << c.what;
            EXPECT_EQ(posted[0].GetParameter("REASON"), Text("SIEGE_DEFEAT")) << c.what;
            EXPECT_EQ(posted[0].GetParameter("TIME"), "1") << c.what;
            EXPECT_EQ(posted[0].GetParameter("WINNER"), Country(1).GetName()) << c.what;
            EXPECT_EQ(posted[0].GetFirstTag(), Tag(1)) << c.what;
            EXPECT_EQ(posted[0].GetSecondTag(), Tag(c.holder)) << c.what;
            EXPECT_EQ(posted[0].GetProvinceId(), 4) << c.what;
        }
        Lift();
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
}

// A siege read back keeps its day: roll days count up to 29 between the garrison's morale recoveries,
// and an assault goes on with the day it had (no new dice); the progress, breaches, days so far and
// morale come back too.
TEST_F(Siege, ASiegeReadBackGoesOnWithItsDays) {
    struct Case {
        bool assault;
        int32_t day;
    };
    for (const Case& c : std::vector<Case>{{false, 17}, {true, 3}}) {
        std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 1, 2);
        ASSERT_NE(siege, nullptr);
        if (c.assault) siege->SetAssault(true);
        siege->SetDay(c.day);
        siege->AddProgress(5);
        const std::string text = definitions_test::WriteMembers(Manager());
        Manager().Clear();
        definitions_test::ReadFromText(Manager(), text);
        siege = Province(4).GetSiege();
        ASSERT_NE(siege, nullptr) << c.day;
        EXPECT_EQ(siege->GetDay(), c.day) << c.day;
        EXPECT_EQ(siege->IsAssaulting(), c.assault) << c.day;
        EXPECT_EQ(siege->GetProgress(), 5) << c.day;
        EXPECT_EQ(definitions_test::WriteMembers(Manager()), text) << c.day;
        Lift();
    }
}

// Three regiments of foot at morale 1.000 against 1000 men, with the sample's defines 1 and 2: 0.300 at
// the siege's full morale; a tired army (average morale below 0.200) counts nothing; no garrison -0.001.
TEST_F(Siege, TheAssaultOddsWeighBothBlows) {
    const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 0, 3);
    ASSERT_NE(siege, nullptr);
    CUnit& army = *siege->GetBesiegers().GetHead()->value;
    struct Case {
        int32_t morale;
        int32_t garrison;
        int32_t odds;
    };
    const int32_t full = siege->GetMorale().GetRaw();
    ASSERT_EQ(full, 1000);
    for (const Case& c : std::vector<Case>{{1000, 1000, 300}, {199, 1000, 0}, {1000, 0, -1}}) {
        for (const auto& regiment : army.GetSubUnits()) regiment->SetMorale(CFixedPoint::FromRaw(c.morale));
        Province(4).SetGarrison(CFixedPoint(c.garrison));
        EXPECT_EQ(siege->GetAssaultOdds().GetRaw(), c.odds) << c.morale << " " << c.garrison;
    }
}

}  // namespace

// A hostile save's siege values: each bad value is read within its bounds (morale not below 0,
// breaches and days so far not below 0, the progress 0..14, the day -1..29) or, of the wrong kind,
// left as it was, and the siege then rolls and assaults without a fault.
TEST_F(Siege, BadSavedSiegeValuesStayWithinTheirBounds) {
    struct Case {
        const char* key;
        const char* value;
    };
    const std::vector<Case> cases{
        {"morale", "-2147483.648"}, {"morale", "2147483.647"}, {"morale", "abc"},
        {"breach", "-2147483648"},  {"breach", "2147483647"},  {"breach", "99999999999"},
        {"total", "-5"},            {"total", "2147483647"},   {"result", "-2147483648"},
        {"result", "2147483647"},   {"result", "{ }"},         {"day", "2147483647"},
        {"day", "-2147483648"},     {"assault", "7"},          {"assault", "yes"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.key) + "=" + c.value;
        std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 1000, 1, 2);
        ASSERT_NE(siege, nullptr) << what;
        std::string text = definitions_test::WriteMembers(Manager());
        const std::string key = std::string(c.key) + "=";
        const size_t at = text.find(key);
        if (at == std::string::npos) {
            const size_t close = text.rfind('}');
            ASSERT_NE(close, std::string::npos) << what;
            text.insert(close, key + c.value + "\n");
        } else {
            text.replace(at, text.find_first_of("\r\n", at) - at, key + c.value);
        }
        Manager().Clear();
        definitions_test::ReadFromText(Manager(), text);
        siege = Province(4).GetSiege();
        ASSERT_NE(siege, nullptr) << what << "\n" << text;
        EXPECT_GE(siege->GetMorale().GetRaw(), 0) << what;
        EXPECT_GE(siege->GetBreach(), 0) << what;
        EXPECT_GE(siege->GetTotal(), 0) << what;
        EXPECT_TRUE(siege->GetProgress() >= 0 && siege->GetProgress() <= CSiegeCombat::MaxProgress) << what;
        EXPECT_TRUE(siege->GetDay() >= -1 && siege->GetDay() <= 29) << what;
        Fortify(4, 1, 1000);
        for (int32_t day = 0; day < 3; ++day) {
            if (siege->DailyStep(nullptr)) break;
            siege->SetAssault(!siege->IsAssaulting());
        }
        (void)siege->GetAssaultOdds();
        Lift();
    }
}

// The besiegers and the province changing under a running siege, on a roll day and on an assault
// day: a deleted besieger, one marching off or one whose regiments left it ends the siege without a
// result; a controller at peace with the besiegers (a third country or the besieger itself) ends it
// too; a province handed to a third country at war with the besiegers is besieged on and taken.
TEST_F(Siege, ChangesUnderARunningSiegeEndItOrGoOn) {
    enum class Change { Delete, March, Emptied, PeacefulController, OwnController, HostileOwner };
    struct Case {
        const char* what;
        Change change;
        bool ends;
        int32_t controller;
    };
    const std::vector<Case> cases{
        {"the besieger deleted", Change::Delete, true, 2},
        {"the besieger marching off", Change::March, true, 2},
        {"the besieger's regiments gone", Change::Emptied, true, 2},
        {"the controller at peace with the besieger", Change::PeacefulController, true, 3},
        {"the besieger controlling it already", Change::OwnController, true, 1},
        {"the owner changed, the controller still at war", Change::HostileOwner, false, 2},
    };
    for (const bool assault : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (assault ? " (assault)" : " (roll)");
            Own(4, 2);
            Province(4).SetController(Tag(2), Today(), false);
            PlayAs(2);
            const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 1, 5000, 1, 2);
            ASSERT_NE(siege, nullptr) << what;
            if (assault) siege->SetAssault(true);
            CUnit& army = *siege->GetBesiegers().GetHead()->value;
            CMessageHandler::GetInstance().ClearPostedMessages();
            switch (c.change) {
            case Change::Delete:
                GetCurrentGameState().DeleteUnit(army);
                break;
            case Change::March:
                army.SetPath({4, 2});
                break;
            case Change::Emptied:
                while (army.GetSubUnitCount() > 0) (void)army.RemoveSubUnit(*army.GetSubUnits().front());
                break;
            case Change::PeacefulController:
                Province(4).SetController(Tag(3), Today(), false);
                break;
            case Change::OwnController:
                Province(4).SetController(Tag(1), Today(), false);
                break;
            case Change::HostileOwner:
                Own(4, 3);
                break;
            }
            EXPECT_EQ(siege->DailyStep(nullptr), c.ends) << what;
            EXPECT_EQ(Province(4).GetController(), Tag(c.controller)) << what;
            EXPECT_TRUE(CMessageHandler::GetInstance().GetPostedMessages().empty()) << what;
            Lift();
            Own(4, 2);
            CMessageHandler::GetInstance().ClearPostedMessages();
        }
    }
}

// Progress that effects raised above 8 is cut to 8 by any roll, a quiet one too: at fort level 10
// with one regiment of guns (bonus 1) and progress 12 the roll on a die of 0 is 4, "STATUS_QUO".
TEST_F(Siege, AQuietRollCutsTheProgressTo8) {
    BlockadePorts();
    const std::shared_ptr<CSiegeCombat> siege = Besiege(4, 10, 1000, 1);
    ASSERT_NE(siege, nullptr);
    siege->AddProgress(12);
    ASSERT_EQ(siege->GetRollValue(), 3);
    NextDie(0);
    EXPECT_FALSE(siege->DailyStep(nullptr));
    EXPECT_EQ(siege->GetStatusText(), Text("STATUS_QUO"));
    EXPECT_EQ(siege->GetProgress(), CSiegeCombat::MaxRollProgress);
    EXPECT_EQ(siege->GetGarrisonCount(), 1000);
}
