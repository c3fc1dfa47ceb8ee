// The running game of the sample world, played as the headless mode plays it (a local session, the
// in-game screen, every country run by the computer).
//
// Continuity: from each bookmark, playing N days straight on gives the same saved game as playing K
// days, saving, loading that save into a fresh game state and playing the other N - K days, for K on
// the last and the first day of a month and of a year. Whatever a running game holds and the save
// leaves out shows as a difference between the two saves at day N, so every piece of state that joins
// the game later is covered by this test too (tests/README.md).
//
// The start: a country in debt takes a bank loan on the next month (its orders reach its session); the
// tolerance of every country follows the religions of its provinces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/headlessgame.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "event/effect.h"
#include "event/event.h"
#include "event/eventmanager.h"
#include "event/eventoptioncommand.h"
#include "event/eventrecords.h"
#include "event/eventscope.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "history/historydatabase.h"
#include "id/id.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/construction.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/mercenarypool.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "persist/reader.h"
#include "random/random.h"
#include "../definitions/databasetestsupport.h"
#include "samplegame.h"
#include "testsupport.h"

namespace {

// The days played from each bookmark.
constexpr int32_t PlayedDays = 400;
// The ledger's category of payments made by events, with which a country is put into debt.
constexpr int32_t ExpenseEvents = 20;
// The unit category of transports.
constexpr int32_t TransportCategory = 6;

// The headless screen, which notes at each day's hook (inside the daily pass, after the events' test) the
// event firings recorded that day and those of earlier days still open.
class CEventNotingScreen final : public CHeadlessIdler {
public:
    using CHeadlessIdler::CHeadlessIdler;
    void UpdateProvinceVisibility() override {
        const CCurrentGameState& game = GetCurrentGameState();
        for (const SEventFiring& firing : game.GetEventFirings().GetRecords()) {
            if (firing.date == game.GetCurrentDate()) fired.push_back(firing.eventId);
            else ++openFromEarlierDays;
        }
    }

    std::vector<int32_t> fired;
    int32_t openFromEarlierDays = 0;
};

// A game as the headless mode runs it: a local session and the in-game screen on it, at the fastest
// speed. The screen lets go of the game state when the run ends.
class CHeadlessRun {
public:
    // Without computer players their think and month pass do not run (the headless "-noai").
    explicit CHeadlessRun(bool computerPlayers = true) : m_session(GetLocalSessionParameters()),
                                                         m_computerPlayers(computerPlayers) {}

    // A new game at the bookmark, from a fresh game state, started as the headless mode starts it: the
    // generator is left as a fresh process has it (current seed 1, base seed 0, count 0), and only the
    // game's set-up seeds it, from the seed given (the cases below were written for 1453).
    bool Start(const std::string& bookmark, int32_t seed = 1453) {
        FreshGameState();
        GetCurrentGameState().SetComputerPlayersThinking(m_computerPlayers);
        PrepareSeededGame(bookmark, seed);
        return Enter();
    }
    // The save loaded into a fresh game state. The generator is put elsewhere first: what it draws
    // next must come from the save.
    bool Load(const std::string& path) {
        FreshGameState();
        GetCurrentGameState().SetComputerPlayersThinking(m_computerPlayers);
        SetRandomBaseSeed(77);
        SetRandomCallCount(5);
        RestoreRandomState();
        return LoadHeadlessGame(path);
    }
    // The loaded game started by the screen.
    bool StartLoaded() {
        GetCurrentGameState().SetSpeed(CGameState::MaxSpeed);
        return Enter();
    }
    bool Play(int32_t days) { return PlayHeadlessDays(m_session, days); }
    // From now on the computer players neither think nor pass their months. Their plans and timers are
    // not saved (a loaded game starts them afresh), so a run compared with a loaded one stops them at
    // the save when what it checks is the game's own state.
    void StopComputerPlayers() { GetCurrentGameState().SetComputerPlayersThinking(false); }
    const CEventNotingScreen& GetScreen() const { return *m_screen; }
    // The session executes what was posted.
    void Update() { m_session.Update(); }
    // An order of a player, executed as the session executes it.
    void Order(std::unique_ptr<CCommand> command) {
        m_session.PostCommand(std::move(command));
        m_session.Update();
    }

private:
    // The game as the set-up left it, entered by a new screen (the one before goes first).
    bool Enter() {
        m_screen.reset();
        m_screen = std::make_unique<CEventNotingScreen>(m_session);
        m_screen->Init();
        return GetCurrentGameState().IsGameStarted();
    }
    static void FreshGameState() {
        DestroyCurrentGameState();
        GetCurrentGameState().Init();
    }

    CSession m_session;
    std::unique_ptr<CEventNotingScreen> m_screen;
    bool m_computerPlayers = true;
};

CCountry& Country(const char* code) {
    return *CCountryDatabase::GetInstance().FindTag(code).GetCountry();
}

CFixedPoint Treasury(const CCountry& country) {
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    return treasury;
}

// What a player of Valdoria does after the start: a transport is ordered in the capital (its
// recruitment holds two ids until it is done), then the treasury is spent into debt.
void PlayValdoriasTurn(CHeadlessRun& run) {
    CCountry& valdoria = Country("VAL");
    CProvince* capital = valdoria.GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    const CSubUnitDefinition& transport = valdoria.GetPreferredSubUnit(TransportCategory);
    ASSERT_TRUE(transport.IsReal());
    const size_t before = capital->GetConstructions().size();
    run.Order(std::make_unique<CConstructUnitCommand>(valdoria.GetTag(), &transport, capital->GetId(), -1,
                                                      CreateObjectId(), CreateObjectId()));
    ASSERT_EQ(capital->GetConstructions().size(), before + 1) << "the transport was not ordered";
    valdoria.AddExpense(ExpenseEvents, Treasury(valdoria) + CFixedPoint(100));
    ASSERT_LT(Treasury(valdoria).GetRaw(), 0);
    // Its first army marches on the first province at least four steps away.
    CUnit* army = nullptr;
    for (const auto& unit : valdoria.GetUnits())
        if (!army && unit->IsArmy() && unit->GetLocation()) army = unit.get();
    ASSERT_NE(army, nullptr) << "Valdoria has no army";
    int32_t target = 0;
    for (int32_t id = 1; id < GetCurrentGameState().GetProvinceCount() && target == 0; ++id) {
        CProvince* province = GetCurrentGameState().GetProvince(id);
        CList<int32_t> path;
        if (province && province->IsLand() && CPathFind().FindPath(*army, *army->GetLocation(), *province, path) &&
            path.GetCount() >= 4)
            target = id;
    }
    ASSERT_NE(target, 0) << "no province lies four steps from Valdoria's army";
    run.Order(std::make_unique<CMoveOrderCommand>(army, target, true));
    ASSERT_TRUE(army->IsMoving());
}

// Whether the save holds a unit on its way: a path with a province in it.
bool HoldsAMarch(const std::string& save) {
    for (size_t at = save.find("path={\r\n"); at != std::string::npos; at = save.find("path={\r\n", at + 1)) {
        const size_t value = save.find_first_not_of(' ', at + 8);
        if (value != std::string::npos && save[value] >= '0' && save[value] <= '9') return true;
    }
    return false;
}

// Where two saves part: the first line that differs, with the keys of the blocks around it.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t line = 1, start = 0, at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        if (expected[at] == '\n') {
            ++line;
            start = at + 1;
        }
        ++at;
    }
    if (at == expected.size() && at == actual.size()) return "no difference";
    const auto lineAt = [start](const std::string& text) {
        const size_t end = text.find('\n', start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    };
    std::vector<std::string> blocks;
    for (size_t from = 0; from < start;) {
        const size_t end = expected.find('\n', from);
        const std::string text = expected.substr(from, end - from);
        const bool opens = text.find('{') != std::string::npos, closes = text.find('}') != std::string::npos;
        if (opens && !closes) blocks.push_back(text.substr(0, text.find('{')));
        else if (closes && !opens && !blocks.empty()) blocks.pop_back();
        from = end + 1;
    }
    std::string where;
    for (const std::string& block : blocks) where += block.substr(block.find_first_not_of(' ')) + "{ ";
    return "line " + std::to_string(line) + " in " + where + "\n  straight: " + lineAt(expected) +
           "\n  reloaded: " + lineAt(actual);
}

class RunningGame : public testing::Test {
public:
    static void SetUpTestSuite() {
        s_world = std::make_unique<CSampleWorld>();
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
        // The computer players' event options are rolled on the clock: both runs must roll alike.
        SetEventOptionRoll([] { return 50; });
    }
    static void TearDownTestSuite() {
        SetEventOptionRoll(nullptr);
        ClearCommandPrototypes();
        DestroyCurrentGameState();
        s_world.reset();
    }
    void SetUp() override { ASSERT_NE(GetMap(), nullptr) << "the sample world did not load"; }

    static std::string PathOf(const std::string& name) { return s_world->GetGame().Join(name); }
    static std::string Save(const std::string& name) {
        EXPECT_TRUE(SaveHeadlessGame(PathOf(name))) << name;
        return ReadTestFile(PathOf(name));
    }

    // The save, holding one combat under way, loads into a fresh game without a line of error, saves
    // again alike at once and, played on for the days with the computer players off, gives the
    // straight game's save.
    static void ExpectACombatPlayedOnAlike(const std::string& name, const std::string& atSave,
                                           const std::string& straight, int32_t days) {
        CHeadlessRun run(false);
        {
            CLogRecorder log;
            ASSERT_TRUE(run.Load(PathOf(name)));
            for (uint32_t category : {LOG_ERROR, LOG_OSTREL_ERROR})
                EXPECT_TRUE(log.Lines(category).empty()) << log.Lines(category).front();
        }
        ASSERT_TRUE(run.StartLoaded());
        EXPECT_EQ(GetCurrentGameState().GetCombatManager().CountCombats(), 1);
        const std::string again = Save("again" + name);
        EXPECT_TRUE(again == atSave) << "loaded and saved at once: " << FirstDifference(atSave, again);
        ASSERT_TRUE(run.Play(days));
        const std::string reloaded = Save("reloaded" + name);
        EXPECT_TRUE(reloaded == straight) << FirstDifference(straight, reloaded);
    }

    static std::unique_ptr<CSampleWorld> s_world;
};

std::unique_ptr<CSampleWorld> RunningGame::s_world;

// The attacker goes to war with the defender today.
static void DeclareWar(const CCountry& attacker, const CCountry& defender) {
    CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
    war.AddAttacker(attacker.GetTag());
    war.AddDefender(defender.GetTag());
    war.SetLastEventDate(GetCurrentGameState().GetCurrentDate());
}

TEST_F(RunningGame, PlayingOnFromASaveGivesTheGameOfPlayingStraightOn) {
    struct Case {
        const char* bookmark;
        // The days after which the game is saved: the last of a month and the first of the next, the
        // last of a year and the first of the next.
        std::vector<int32_t> cuts;
    };
    const std::vector<Case> cases = {
        {"1400.1.1", {30, 31, 364, 365}},
        {"1453.5.30", {1, 2, 215, 216}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cutSaves;
        std::string straight;
        {
            CHeadlessRun run(false);
            ASSERT_TRUE(run.Start(c.bookmark)) << c.bookmark;
            PlayValdoriasTurn(run);
            int32_t played = 0;
            for (int32_t cut : c.cuts) {
                ASSERT_TRUE(run.Play(cut - played)) << c.bookmark;
                played = cut;
                cutSaves.push_back(Save("cut" + std::to_string(cut) + ".zam"));
                if (cut == c.cuts[0]) {
                    EXPECT_TRUE(HoldsAMarch(cutSaves.back())) << c.bookmark << ": no unit on its way";
                }
                // In debt since the start, Valdoria has taken its bank loan once the month turned.
                if (cut == c.cuts[0]) {
                    EXPECT_TRUE(Country("VAL").GetLoans().empty()) << c.bookmark;
                }
                if (cut == c.cuts[1]) {
                    EXPECT_EQ(Country("VAL").GetLoans().size(), 1u) << c.bookmark;
                }
            }
            ASSERT_TRUE(run.Play(PlayedDays - played)) << c.bookmark;
            straight = Save("straight.zam");
        }
        // The game holds what the save must carry: armies and their regiments, the transport (raised
        // under the ids its recruitment held) with its ship, hired advisors, the loan, relation values
        // and the triggered modifiers in effect; a round trip of nothing would prove nothing.
        for (const char* held : {"\r\n    army={", "\r\n        regiment={", "\r\n    navy={", "\r\n        ship={",
                                 "\r\n    advisor={", "\r\n    loan={", "\r\n        value=",
                                 "\r\n    triggered_modifiers={\r\n        \""}) {
            EXPECT_NE(straight.find(held), std::string::npos) << c.bookmark << " holds no" << held;
        }
        for (size_t i = 0; i < c.cuts.size(); ++i) {
            const int32_t cut = c.cuts[i];
            const std::string what = std::string(c.bookmark) + " after " + std::to_string(cut) + " days";
            CHeadlessRun run(false);
            {
                // A sound save loads without a line of error.
                CLogRecorder log;
                ASSERT_TRUE(run.Load(PathOf("cut" + std::to_string(cut) + ".zam"))) << what;
                for (uint32_t category : {LOG_ERROR, LOG_OSTREL_ERROR})
                    EXPECT_TRUE(log.Lines(category).empty()) << what << ": " << log.Lines(category).front();
            }
            ASSERT_TRUE(run.StartLoaded()) << what;
            const std::string again = Save("again.zam");
            EXPECT_TRUE(again == cutSaves[i]) << what << ", loaded and saved at once: " << FirstDifference(cutSaves[i], again);
            ASSERT_TRUE(run.Play(PlayedDays - cut)) << what;
            const std::string reloaded = Save("reloaded.zam");
            EXPECT_TRUE(reloaded == straight) << what << ", loaded and played on: " << FirstDifference(straight, reloaded);
        }
    }
}

// Every country's own part of its combined modifier (a raw value per type: the total less the
// modifiers of the provinces it controls, which the provinces' own month rebuilds) and its manpower
// limit, to compare two games.
std::vector<std::vector<int32_t>> BuiltModifiers() {
    const CCurrentGameState& game = GetCurrentGameState();
    std::vector<std::vector<int32_t>> built;
    for (const CCountry* country : game.GetCountries()) {
        if (!country) continue;
        std::vector<int32_t>& values = built.emplace_back();
        const CModifier& total = country->GetModifier();
        for (int32_t type = 0; type < total.GetCount(); ++type) {
            uint32_t own = static_cast<uint32_t>(total.GetValue(type).GetRaw());
            for (int32_t id : country->GetControlledProvinces())
                own -= static_cast<uint32_t>(game.GetProvince(id)->GetModifier().GetValue(type).GetRaw());
            values.push_back(static_cast<int32_t>(own));
        }
        CFixedPoint manpower;
        country->GetMaxManpower(manpower);
        values.push_back(manpower.GetRaw());
    }
    return built;
}

// A change of a value that scales a country's modifier (by an event, a peace, an order or the month's
// step) reaches the modifier and the manpower limit at once: the running game holds what a game loaded
// now builds afresh, and the two play on alike. Valdoria is changed on the tenth day, past the month's
// step; the step itself changes the inflation of the countries. The computer players play up to the
// save and stop there (their plans would take a course of their own after a load).
TEST_F(RunningGame, AChangedSourceOfACountrysModifierReachesItAsInALoadedGame) {
    struct Case {
        const char* what;
        int32_t days;
        std::function<void(CHeadlessRun&, CCountry&)> change;
    };
    const std::vector<Case> cases = {
        {"the month's step", 2, nullptr},
        {"prestige", 10, [](CHeadlessRun&, CCountry& c) { c.ChangePrestige(CFixedPoint::FromRaw(600)); }},
        {"badboy", 10, [](CHeadlessRun&, CCountry& c) { c.ChangeBadboy(CFixedPoint(8)); }},
        {"war exhaustion", 10, [](CHeadlessRun&, CCountry& c) { c.AddWarExhaustion(CFixedPoint(4)); }},
        {"inflation", 10, [](CHeadlessRun&, CCountry& c) { c.AddInflation(CFixedPoint(30)); }},
        {"a bank loan", 10,
         [](CHeadlessRun& run, CCountry& c) {
             const size_t loans = c.GetLoans().size();
             run.Order(std::make_unique<CTakeBankLoanCommand>(c.GetTag()));
             EXPECT_EQ(c.GetLoans().size(), loans + 1) << "no loan was taken";
         }},
        // As an event, a peace or a conversion changes them.
        {"religion", 10,
         [](CHeadlessRun&, CCountry& c) {
             c.SetReligion(*CReligionDatabase::GetInstance().FindReligion("moon_faith"), true);
         }},
        {"government", 10,
         [](CHeadlessRun&, CCountry& c) {
             c.SetGovernment(*CGovernmentDatabase::GetInstance().FindGovernment("despotic_monarchy"), true);
         }},
        {"an idea adopted", 10,
         [](CHeadlessRun&, CCountry& c) {
             const CIdea& idea = *CIdeaDatabase::GetInstance().FindIdea("religious_tolerance");
             c.AddIdea(idea, true);
             ASSERT_TRUE(c.HasIdea(idea)) << "Valdoria found no free slot";
         }},
        {"an idea removed", 10,
         [](CHeadlessRun&, CCountry& c) {
             const CIdea& idea = *CIdeaDatabase::GetInstance().FindIdea("quest_for_the_new_world");
             ASSERT_TRUE(c.HasIdea(idea)) << "Valdoria holds no idea to lose";
             c.RemoveIdea(idea);
         }},
    };
    constexpr int32_t PlayedOn = 25;
    for (const Case& c : cases) {
        std::vector<std::vector<int32_t>> straightBuilt;
        std::string straight;
        {
            CHeadlessRun run;
            ASSERT_TRUE(run.Start("1453.5.30")) << c.what;
            ASSERT_TRUE(run.Play(c.days - 1)) << c.what;
            const std::vector<std::vector<int32_t>> before = BuiltModifiers();
            ASSERT_TRUE(run.Play(1)) << c.what;
            if (c.change) c.change(run, Country("VAL"));
            straightBuilt = BuiltModifiers();
            // A round trip of a modifier that nothing changed would prove nothing.
            EXPECT_NE(straightBuilt, before) << c.what << " changed no modifier";
            // What the computer players ordered that day is executed before the save, which keeps no
            // orders: the loaded game starts from the same day's end.
            run.Update();
            Save("source.zam");
            run.StopComputerPlayers();
            ASSERT_TRUE(run.Play(PlayedOn)) << c.what;
            straight = Save("straight.zam");
        }
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Load(PathOf("source.zam"))) << c.what;
        ASSERT_TRUE(run.StartLoaded()) << c.what;
        const std::vector<std::vector<int32_t>> loadedBuilt = BuiltModifiers();
        ASSERT_EQ(loadedBuilt.size(), straightBuilt.size()) << c.what;
        for (size_t country = 0; country < loadedBuilt.size(); ++country) {
            EXPECT_EQ(loadedBuilt[country], straightBuilt[country])
                << c.what << ": the modifier of country " << country << " is not the loaded game's";
        }
        ASSERT_TRUE(run.Play(PlayedOn)) << c.what;
        const std::string reloaded = Save("reloaded.zam");
        EXPECT_TRUE(reloaded == straight) << c.what << ", loaded and played on: " << FirstDifference(straight, reloaded);
    }
}

// The start counts the provinces before the countries are set up: every country's tolerance is 5 for
// each religion of its provinces and -5 for every other (unless its faith's group leaves it none).
TEST_F(RunningGame, TheToleranceAtTheStartFollowsTheReligionsOfTheProvinces) {
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        CHeadlessRun run;
        ASSERT_TRUE(run.Start(bookmark)) << bookmark;
        const CReligionDatabase& religions = CReligionDatabase::GetInstance();
        int32_t checked = 0;
        for (const CCountry* country : GetCurrentGameState().GetCountries()) {
            if (!country || country->GetOwnedProvinces().empty()) continue;
            int32_t inGroup = 0;
            for (int32_t index = 0; index < religions.GetReligionCount(); ++index)
                inGroup += &religions.GetReligion(index).GetGroup() == &country->GetReligion().GetGroup();
            if (religions.GetGroupCount() + inGroup == 2) continue;
            std::vector<bool> held(static_cast<size_t>(religions.GetReligionCount()), false);
            for (int32_t id : country->GetOwnedProvinces())
                held[static_cast<size_t>(GetCurrentGameState().GetProvince(id)->GetReligion().GetIndex())] = true;
            for (int32_t index = 1; index < religions.GetReligionCount(); ++index) {
                const CReligion& religion = religions.GetReligion(index);
                EXPECT_EQ(country->GetTolerance(religion), CFixedPoint(held[static_cast<size_t>(index)] ? 5 : -5))
                    << bookmark << " " << country->GetTag().GetCode() << " " << religion.GetTag();
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << bookmark;
    }
}

// The pirates' military constructions under way in the province.
int32_t PirateConstructions(const CProvince& province) {
    int32_t count = 0;
    for (const auto& construction : province.GetConstructions())
        count += construction->IsMilitary() && construction->GetCountry().IsPirates();
    return count;
}

// The "time" of the pirate rules' generators in the next test: a day on which the daily check's draw
// falls below 6.
int64_t g_pirateDay = 0;
int64_t PirateDay() { return g_pirateDay; }

// "create_pirate" and the daily check raise a fleet through the command stream on the machine that
// holds the authority; the sea zones of recent fleets are saved and read back.
TEST_F(RunningGame, PiratesRaiseFleetsThroughTheCommandStreamAndTheirZonesAreSaved) {
    CHeadlessRun run;
    ASSERT_TRUE(run.Start("1453.5.30"));
    CCurrentGameState& game = GetCurrentGameState();
    // A sea zone with an owned coast, where a fleet can be raised.
    CProvince* seaZone = nullptr;
    for (int32_t id = GetMap()->GetSeaStart(); id < game.GetProvinceCount() && !seaZone; ++id)
        if (game.ChoosePirateShip(*game.GetProvince(id))) seaZone = game.GetProvince(id);
    ASSERT_NE(seaZone, nullptr);
    ASSERT_EQ(PirateConstructions(*seaZone), 0);
    CEffect effect;
    auto reader = database_test::ReaderOver("effects.txt", "create_pirate = 1");
    effect.Read(*reader);
    CEventScope scope(CCountryTag(), seaZone->GetId());
    effect.Execute(scope);
    run.Update();
    EXPECT_EQ(PirateConstructions(*seaZone), 1);

    // The daily check: its draw below 6 and the pirates' fleets weaker than the ports call for.
    // A day whose draw falls below 6 and whose chosen sea zone has an owned coast.
    SetRandomTimeSource(PirateDay);
    CProvince* chosen = nullptr;
    for (g_pirateDay = 0; g_pirateDay < 100000 && !chosen; ++g_pirateDay) {
        CRandom draw;
        draw.SetSeed(static_cast<int32_t>(g_pirateDay));
        if (draw.Next() % 100 >= 6) continue;
        CProvince* zone = game.ChoosePirateSeaZone();
        if (zone && zone != seaZone && game.ChoosePirateShip(*zone)) chosen = zone;
    }
    --g_pirateDay;
    ASSERT_NE(chosen, nullptr);
    const int32_t before = PirateConstructions(*chosen);
    game.CheckPirates();
    run.Update();
    SetRandomTimeSource(nullptr);
    EXPECT_EQ(PirateConstructions(*chosen), before + 1);
    ASSERT_EQ(game.GetRecentPirateZones().GetCount(), 1);
    EXPECT_EQ(game.GetRecentPirateZones().GetHead()->value, chosen);

    const int32_t chosenId = chosen->GetId();
    Save("pirates.zam");
    CHeadlessRun loaded;
    ASSERT_TRUE(loaded.Load(PathOf("pirates.zam")));
    std::vector<int32_t> zones;
    for (const CProvince* zone : GetCurrentGameState().GetRecentPirateZones()) zones.push_back(zone->GetId());
    EXPECT_EQ(zones, std::vector<int32_t>{chosenId});
}

// Two headless runs of 60 days from one start write one save, whatever the clock says: the
// generators seeded "from the time" (the pirates') read the game's day count. Both start from the
// start's save, so that the counters of the process are the save's.
// A new game seeds the synchronised generator at its set-up, from which the game draws and which its
// saves carry: a game loaded from a save draws on from where the straight game stood, whatever state
// the process's generator had before the start.
TEST_F(RunningGame, ANewGameDrawsFromTheSeedItsSavesCarry) {
    constexpr int32_t cut = 31;
    std::string straight;
    int32_t seedAtCut = 0;
    {
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Start("1453.5.30", HEADLESS_GAME_SEED));
        EXPECT_EQ(GetRandomBaseSeed(), HEADLESS_GAME_SEED);
        EXPECT_EQ(GetCurrentGameState().GetRandomStartSeed(), HEADLESS_GAME_SEED);
        // Its recruitment holds run-time ids, which the saves then carry: the loaded game's ids go on
        // from them, not from what the process gave out before.
        PlayValdoriasTurn(run);
        ASSERT_TRUE(run.Play(cut));
        EXPECT_GT(GetRandomCallCount(), 0) << "the game drew nothing";
        seedAtCut = GetRandomCurrentSeed();
        Save("seeded-cut.zam");
        ASSERT_TRUE(run.Play(PlayedDays - cut));
        straight = Save("seeded-straight.zam");
    }
    CHeadlessRun run(false);
    ASSERT_TRUE(run.Load(PathOf("seeded-cut.zam")));
    EXPECT_EQ(GetRandomCurrentSeed(), seedAtCut) << "the loaded game draws from elsewhere";
    ASSERT_TRUE(run.StartLoaded());
    EXPECT_EQ(GetRandomCurrentSeed(), seedAtCut) << "the start of a loaded game set the generator up again";
    ASSERT_TRUE(run.Play(PlayedDays - cut));
    const std::string reloaded = Save("seeded-reloaded.zam");
    EXPECT_TRUE(reloaded == straight) << FirstDifference(straight, reloaded);
}

TEST_F(RunningGame, TwoRunsFromOneStartWriteOneSave) {
    {
        CHeadlessRun start;
        ASSERT_TRUE(start.Start("1453.5.30"));
        Save("start.zam");
    }
    std::vector<std::string> saves;
    for (int run = 0; run < 2; ++run) {
        CHeadlessRun headless;
        ASSERT_TRUE(headless.Load(PathOf("start.zam")));
        ASSERT_TRUE(headless.StartLoaded());
        ASSERT_TRUE(headless.Play(60));
        saves.push_back(Save("run" + std::to_string(run) + ".zam"));
    }
    EXPECT_TRUE(saves[0] == saves[1]) << FirstDifference(saves[0], saves[1]);
}

}  // namespace

// An event option that draws from its scope's generator: a province and its new faith at random (the
// reformed faith is enabled first, so that the solar faith's group has another religion), and an advisor
// at random. Executed from a save, once as ordered here (after its options were described, as the
// event window's tooltips describe them, which draws from the scope's generator) and once read back
// from its written form, it leaves the same game.
TEST_F(RunningGame, AnEventOptionFromASaveRunsAlikeOrderedHereOrReadBackFromItsWrittenForm) {
    constexpr int32_t Id = 9801;
    auto reader = database_test::ReaderOver("lockstepevents.txt", R"(
country_event = { id = 9801 is_triggered_only = yes title = "EVT_T" desc = "EVT_D"
    option = { name = "EVT_A" enable_religion = reformed_solar random_owned = { religion = heretic }
        remove_advisor = random } }
)");
    GetEventManager().ReadEvents(*reader, "lockstepevents.txt");
    const CEvent* event = FindEvent(Id);
    ASSERT_NE(event, nullptr);

    CHeadlessRun start;
    ASSERT_TRUE(start.Start("1453.5.30"));
    ASSERT_TRUE(start.Play(3));
    // The country that receives it: the one with the most owned provinces among those whose pool holds
    // two advisors, which it hires.
    CCountryTag receiver;
    std::vector<CAdvisor*> hired;
    size_t most = 0;
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        const CAdvisorPool* pool = country ? GetCurrentGameState().GetAdvisorManagement().GetPool(country->GetTag()) : nullptr;
        if (!pool || country->GetOwnedProvinces().size() <= most) continue;
        std::vector<CAdvisor*> waiting;
        for (auto* node = pool->GetHead(); node; node = node->next)
            if (!node->removed && node->value->IsValid() && waiting.size() < 2) waiting.push_back(node->value);
        if (waiting.size() < 2) continue;
        most = country->GetOwnedProvinces().size();
        receiver = country->GetTag();
        hired = waiting;
    }
    ASSERT_TRUE(receiver.IsValid()) << "no pool of the sample world holds two advisors";
    ASSERT_GE(most, 2u);
    for (int32_t seat = 0; seat < 2; ++seat)
        start.Order(std::make_unique<CChangeAdvisorCommand>(receiver, hired[static_cast<size_t>(seat)], seat));
    const auto liveAdvisors = [&receiver] {
        int32_t live = 0;
        for (auto* node = receiver.GetCountry()->GetAdvisors().GetHead(); node; node = node->next)
            live += !node->removed && node->value->IsValid();
        return live;
    };
    ASSERT_EQ(liveAdvisors(), 2);
    GetCurrentGameState().GetEventFirings().Record(Id, receiver, 0, GetCurrentGameState().GetCurrentDate());
    const std::string saved = Save("lockstep.zam");

    std::string here, readBack;
    {
        CHeadlessRun run;
        ASSERT_TRUE(run.Load(PathOf("lockstep.zam")));
        ASSERT_TRUE(run.StartLoaded());
        CEventScope scope(receiver);
        for (int32_t time = 0; time < 3; ++time) static_cast<void>(event->GetOptionDescription(scope, 0));
        run.Order(std::make_unique<CSelectEventOptionCommand>(*event, scope, 0));
        EXPECT_FALSE(GetCurrentGameState().GetEventFirings().IsOpen(Id, receiver, 0)) << "the option did not run";
        EXPECT_EQ(liveAdvisors(), 1);
        here = Save("here.zam");
    }
    {
        CHeadlessRun run;
        ASSERT_TRUE(run.Load(PathOf("lockstep.zam")));
        ASSERT_TRUE(run.StartLoaded());
        const CMemoryBuffer written = EncodeCommand(CSelectEventOptionCommand(*event, CEventScope(receiver), 0));
        std::unique_ptr<CCommand> read = DecodeCommand(written, "lockstep");
        ASSERT_NE(read, nullptr);
        run.Order(std::move(read));
        EXPECT_FALSE(GetCurrentGameState().GetEventFirings().IsOpen(Id, receiver, 0)) << "the option did not run";
        EXPECT_EQ(liveAdvisors(), 1);
        readBack = Save("readback.zam");
    }
    EXPECT_TRUE(here == readBack) << FirstDifference(here, readBack);
    EXPECT_FALSE(here == saved) << "the option changed nothing";
}

// A year from each bookmark: the sample events fire, and every firing, all of them for countries the
// computer plays, is answered by the option command that the computer player posts, executed before
// the next day; the run saves.
TEST_F(RunningGame, AYearFromEachBookmarkFiresSampleEventsThatTheComputerAnswersByCommand) {
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        CHeadlessRun run;
        ASSERT_TRUE(run.Start(bookmark)) << bookmark;
        ASSERT_TRUE(run.Play(365)) << bookmark;
        const std::vector<int32_t>& fired = run.GetScreen().fired;
        EXPECT_FALSE(fired.empty()) << bookmark;
        for (const int32_t id : fired) EXPECT_LT(id, 9000) << bookmark << ": not a sample event";
        // A firing waits for its command only until the day's orders have run.
        EXPECT_EQ(run.GetScreen().openFromEarlierDays, 0) << bookmark;
        EXPECT_TRUE(GetCurrentGameState().GetEventFirings().GetRecords().empty()) << bookmark;
        const std::string saved = Save("year.zam");
        EXPECT_NE(saved.find("candidate_events="), std::string::npos) << bookmark;
    }
}

// A royal marriage made in the middle of a month is counted before the next day's passes, as a game
// loaded from a save made then counts it: an event that fires (a gift to the treasury each time) while
// the country has no royal marriage stops firing at once, in straight play and after loading alike.
TEST_F(RunningGame, ARelationMadeInTheMiddleOfAMonthIsCountedAsALoadedGameCountsIt) {
    constexpr int32_t Id = 9811;
    if (!FindEvent(Id)) {
        GetEventManager().ReadEvents(*database_test::ReaderOver("relationevents.txt", R"(
country_event = { id = 9811 trigger = { has_country_flag = unmarried_test NOT = { num_of_royal_marriages = 1 } }
    title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" treasury = 1 } }
)"), "relationevents.txt");
    }
    CHeadlessRun run;
    ASSERT_TRUE(run.Start("1453.5.30"));
    // Two countries with land and without a royal marriage.
    std::vector<CCountryTag> unmarried;
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        if (country && country->GetTag().IsValid() && !country->GetOwnedProvinces().empty() &&
            country->GetNumRoyalMarriages() == 0 && unmarried.size() < 2)
            unmarried.push_back(country->GetTag());
    }
    ASSERT_EQ(unmarried.size(), 2u);
    CCountry& bride = *unmarried[0].GetCountry();
    bride.GetFlags().SetFlag("unmarried_test");
    const auto firings = [&run, Id] {
        return std::count(run.GetScreen().fired.begin(), run.GetScreen().fired.end(), Id);
    };
    // Past the month's rebuild, into June.
    ASSERT_TRUE(run.Play(10));
    ASSERT_GT(firings(), 0) << "the event never fired";
    auto marriage = std::make_shared<CRoyalMarriage>();
    marriage->Set(unmarried[0], unmarried[1], GetCurrentGameState().GetCurrentDate());
    GetCurrentGameState().GetDiplomacy().AddRelation(marriage);
    const std::string married = Save("married.zam");
    const auto before = firings();
    ASSERT_TRUE(run.Play(10));
    EXPECT_EQ(bride.GetNumRoyalMarriages(), 1);
    EXPECT_EQ(firings(), before) << "the event fired after the marriage";
    const std::string straight = Save("straightmarried.zam");

    CHeadlessRun loaded;
    ASSERT_TRUE(loaded.Load(PathOf("married.zam")));
    ASSERT_TRUE(loaded.StartLoaded());
    ASSERT_TRUE(loaded.Play(10));
    const std::string reloaded = Save("reloadedmarried.zam");
    EXPECT_TRUE(reloaded == straight) << FirstDifference(straight, reloaded);
}

// A city given away in the middle of a month leaves its old owner's count of cities before the next
// day's passes, as a game loaded from a save made then counts it: an event that fires (a gift to the
// treasury each time) while the country holds all its cities stops firing at once, in straight play and
// after loading alike.
TEST_F(RunningGame, AProvinceGivenAwayInTheMiddleOfAMonthIsCountedAsALoadedGameCountsIt) {
    constexpr int32_t Id = 9812;
    CHeadlessRun run;
    ASSERT_TRUE(run.Start("1453.5.30"));
    // A country of at least two cities, and another country.
    CCountry* giver = nullptr;
    CCountry* taker = nullptr;
    for (CCountry* country : GetCurrentGameState().GetCountries()) {
        if (!country || !country->GetTag().IsValid() || country->GetOwnedProvinces().empty()) continue;
        if (!giver && country->GetNumCities() >= 2) giver = country;
        else if (!taker) taker = country;
    }
    ASSERT_TRUE(giver && taker);
    const int32_t cities = giver->GetNumCities();
    if (!FindEvent(Id)) {
        GetEventManager().ReadEvents(*database_test::ReaderOver("cityevents.txt", R"(
country_event = { id = 9812 trigger = { has_country_flag = giving_test num_of_cities = )" + std::to_string(cities) + R"( }
    title = "EVT_T" desc = "EVT_D" option = { name = "EVT_A" treasury = 1 } }
)"), "cityevents.txt");
    }
    giver->GetFlags().SetFlag("giving_test");
    const auto firings = [&run, Id] {
        return std::count(run.GetScreen().fired.begin(), run.GetScreen().fired.end(), Id);
    };
    // Past the month's rebuild, into June.
    ASSERT_TRUE(run.Play(10));
    ASSERT_GT(firings(), 0) << "the event never fired";
    CProvince* city = nullptr;
    for (const int32_t id : giver->GetOwnedProvinces()) {
        CProvince* province = GetCurrentGameState().GetProvince(id);
        if (province && province->IsCity() && id != giver->GetCapitalId()) city = province;
    }
    ASSERT_NE(city, nullptr);
    city->SetOwnerAndController(taker->GetTag(), GetCurrentGameState().GetCurrentDate(), true);
    const std::string given = Save("given.zam");
    const auto before = firings();
    ASSERT_TRUE(run.Play(10));
    EXPECT_EQ(giver->GetNumCities(), cities - 1);
    EXPECT_EQ(firings(), before) << "the event fired after the city was given away";
    const std::string straight = Save("straightgiven.zam");

    CHeadlessRun loaded;
    ASSERT_TRUE(loaded.Load(PathOf("given.zam")));
    ASSERT_TRUE(loaded.StartLoaded());
    ASSERT_TRUE(loaded.Play(10));
    const std::string reloaded = Save("reloadedgiven.zam");
    EXPECT_TRUE(reloaded == straight) << FirstDifference(straight, reloaded);
}

// A battle under way at the save: Merovia's first army marches into the province of Valdoria's first
// army while the two are at war, and the battle that starts there is saved on its second day. The
// loaded game fights it on alike (same dice, losses, rows and end) and plays on to the same save. The
// computer players are off in both games, as in the other cases that play on from a save: they are
// never saved.
TEST_F(RunningGame, ABattleUnderWayAtTheSaveIsFoughtOnAlike) {
    constexpr int32_t PlayedOn = 40;
    std::string straight;
    std::string atSave;
    {
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Start("1453.5.30"));
        CCountry& valdoria = Country("VAL");
        CCountry& merovia = Country("MER");
        DeclareWar(merovia, valdoria);
        ASSERT_TRUE(merovia.IsAtWarWith(valdoria.GetTag()));
        const auto firstArmy = [](CCountry& country) -> CUnit* {
            for (const auto& unit : country.GetUnits())
                if (unit->IsArmy() && unit->GetLocation()) return unit.get();
            return nullptr;
        };
        CUnit* defender = firstArmy(valdoria);
        CUnit* attacker = firstArmy(merovia);
        ASSERT_NE(defender, nullptr);
        ASSERT_NE(attacker, nullptr);
        CProvince& field = *defender->GetLocation();
        attacker->SetPreviousProvince(attacker->GetLocation());
        attacker->MoveToProvince(field);
        GetCurrentGameState().GetCombatManager().HandleUnitArrival(*attacker, &field);
        ASSERT_TRUE(attacker->IsInCombat()) << "no battle started";
        ASSERT_TRUE(run.Play(1));

        ASSERT_TRUE(attacker->IsInCombat()) << "the battle ended on its first day";
        atSave = Save("battle.zam");
        EXPECT_NE(atSave.find("\r\n    land_combat={"), std::string::npos) << "the save holds no battle";
        ASSERT_TRUE(run.Play(PlayedOn));
        // Fought to its end within the days played on.
        EXPECT_EQ(GetCurrentGameState().GetCombatManager().CountCombats(), 0);
        straight = Save("straightbattle.zam");
    }
    ExpectACombatPlayedOnAlike("battle.zam", atSave, straight, PlayedOn);
}

// A siege under way at the save: Merrow's armies march into Valmont, Valdoria's fortified capital,
// emptied of its defenders, while the two are at war, and the garrison is set so that the siege holds
// out beyond its first days. Saved on a roll day, or on the second day of an assault, the loaded game
// rolls, assaults and counts the garrison's days on as the straight one does, and gives its save.
static void PlaySiegeOnFromASave(bool assault) {
    constexpr int32_t PlayedOn = 45;
    const std::string name = assault ? "assaultsiege.zam" : "rollsiege.zam";
    std::string straight;
    std::string atSave;
    {
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Start("1453.5.30"));
        CCountry& valdoria = Country("VAL");
        CCountry& merrow = Country("MER");
        DeclareWar(merrow, valdoria);
        CProvince* valmont = GetCurrentGameState().GetProvince(1);
        ASSERT_NE(valmont, nullptr);
        ASSERT_GT(valmont->GetFortLevel(), 0);
        CProvince* elsewhere = nullptr;
        for (int32_t id = 2; id < GetCurrentGameState().GetProvinceCount() && !elsewhere; ++id)
            if (CProvince* province = GetCurrentGameState().GetProvince(id);
                province && !province->IsSeaZone() && province->GetOwner() == valdoria.GetTag())
                elsewhere = province;
        ASSERT_NE(elsewhere, nullptr);
        for (const auto& unit : valdoria.GetUnits())
            if (unit->IsArmy() && unit->GetLocation() == valmont) unit->MoveToProvince(*elsewhere);
        CUnit* besieger = nullptr;
        for (const auto& unit : merrow.GetUnits()) {
            if (!unit->IsArmy() || !unit->GetLocation()) continue;
            unit->SetPreviousProvince(unit->GetLocation());
            unit->MoveToProvince(*valmont);
            GetCurrentGameState().GetCombatManager().HandleUnitArrival(*unit, valmont);
            if (!besieger) besieger = unit.get();
        }
        ASSERT_NE(besieger, nullptr);
        ASSERT_TRUE(besieger->IsInSiege()) << "no siege started";
        valmont->SetGarrison(CFixedPoint(1900));
        ASSERT_TRUE(run.Play(3));
        if (assault) {
            run.Order(std::make_unique<CAssaultCommand>(besieger));
            ASSERT_TRUE(run.Play(2));
        }
        ASSERT_TRUE(besieger->IsInSiege()) << "the siege ended before the save";
        ASSERT_EQ(besieger->GetSiege()->IsAssaulting(), assault);
        atSave = RunningGame::Save(name);
        EXPECT_NE(atSave.find("\r\n    siege_combat={"), std::string::npos) << "the save holds no siege";
        ASSERT_TRUE(run.Play(PlayedOn));
        EXPECT_EQ(valmont->GetController(), merrow.GetTag()) << "the siege was not won";
        straight = RunningGame::Save("straight" + name);
    }
    RunningGame::ExpectACombatPlayedOnAlike(name, atSave, straight, PlayedOn);
}

TEST_F(RunningGame, ASiegeSavedOnARollDayGoesOnAlike) {
    PlaySiegeOnFromASave(false);
}

// Here an event sends a merchant from a province to its centre of trade before the next month attaches
// the provinces again: the loaded game's attachments count the owners' trade efficiency as the
// straight game's do.
TEST_F(RunningGame, ASiegeSavedOnAnAssaultDayGoesOnAlike) {
    PlaySiegeOnFromASave(true);
}

// A naval battle and a mercenary hire under way at the save: Valdoria hires from the pool of its
// group at the start (the first listed province is used up), and a fleet of Merrow sails into the sea
// zone of a fleet of Valdoria while the two are at war; the battle that starts there is saved on its
// second day, with each ship's target and each side's positioning. The loaded game fights it on alike
// and plays on, the pool growing on, to the same save. The computer players are off in both games.
TEST_F(RunningGame, ANavalBattleAndAHireUnderWayAtTheSaveArePlayedOnAlike) {
    constexpr int32_t PlayedOn = 150;
    std::string straight;
    std::string atSave;
    {
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Start("1453.5.30"));
        CCountry& valdoria = Country("VAL");
        CCountry& merrow = Country("MER");
        CMercenaryPool& pool = CMercenaryPool::GetInstance();
        const CTechnologyGroup& group = valdoria.GetTechnologyGroup();
        ASSERT_GT(pool.GetCount(group), 0) << "the pool did not grow at the start";
        const std::vector<int32_t> listed = pool.GetProvinceIds(group);
        const CSubUnitDefinition* hired = pool.GetUnitType(group, 0);
        ASSERT_NE(hired, nullptr);
        CProvince* capital = valdoria.GetCapitalProvince();
        ASSERT_NE(capital, nullptr);
        valdoria.SetTreasury(CFixedPoint(500));
        run.Order(std::make_unique<CConstructUnitCommand>(valdoria.GetTag(), hired, capital->GetId(), listed.back(),
                                                          CreateObjectId(), CreateObjectId()));
        EXPECT_EQ(pool.GetProvinceIds(group), std::vector<int32_t>(listed.begin() + 1, listed.end())) << "no hire";

        DeclareWar(merrow, valdoria);
        CProvince* sea = nullptr;
        for (int32_t id = 1; id < GetCurrentGameState().GetProvinceCount() && !sea; ++id)
            if (CProvince* province = GetCurrentGameState().GetProvince(id); province && province->IsSeaZone()) sea = province;
        ASSERT_NE(sea, nullptr);
        const CSubUnitDefinition* carrack = FindSubUnitDefinition("carrack");
        ASSERT_NE(carrack, nullptr);
        const auto raiseFleet = [carrack, sea](CCountry& country, int32_t ships) -> CUnit& {
            auto navy = std::make_unique<CNavy>();
            navy->AssignNewId();
            navy->SetName(country.GetTag().GetCode() + " test fleet");
            for (int32_t i = 0; i < ships; ++i) {
                auto ship = std::make_unique<CShip>(carrack, false);
                ship->AssignNewId();
                ship->SetName("Ship " + std::to_string(i));
                ship->SetMorale(CFixedPoint(3));
                navy->AddSubUnit(std::move(ship));
            }
            CUnit& unit = country.AddUnit(std::move(navy));
            unit.MoveToProvince(*sea);
            return unit;
        };
        raiseFleet(valdoria, 6);
        CUnit& attacker = raiseFleet(merrow, 5);
        GetCurrentGameState().GetCombatManager().HandleUnitArrival(attacker, sea);
        ASSERT_TRUE(attacker.IsInCombat()) << "no naval battle started";
        ASSERT_TRUE(run.Play(1));

        ASSERT_TRUE(attacker.IsInCombat()) << "the battle ended on its first day";
        atSave = Save("navalbattle.zam");
        for (const char* held : {"\r\n    naval_combat={", "\r\n            positioning=", "\r\n            target={",
                                 "\r\nmercenary_pool={\r\n    technology_group="}) {
            EXPECT_NE(atSave.find(held), std::string::npos) << "the save holds no" << held;
        }
        ASSERT_TRUE(run.Play(PlayedOn));
        // Other combats of the bookmark's wars may run on; the naval battle must have ended.
        int32_t navalBattles = 0;
        for (const auto* node = GetCurrentGameState().GetCombatManager().GetCombats().GetHead(); node; node = node->next)
            if (node->value->GetKind() == COMBAT_NAVAL) ++navalBattles;
        EXPECT_EQ(navalBattles, 0) << "the battle did not end";
        straight = Save("straightnavalbattle.zam");
    }
    ExpectACombatPlayedOnAlike("navalbattle.zam", atSave, straight, PlayedOn);
}

// From each bookmark every country raises infantry of its own technology group, so that the growths of
// the mercenary pool at the start (the new game's first monthly pass and the fill after it) list a
// province for every group that holds land, once each.
TEST_F(RunningGame, EveryGroupWithLandOffersMercenariesFromTheStart) {
    for (const char* bookmark : {"1400.1.1", "1453.5.30"}) {
        CHeadlessRun run(false);
        ASSERT_TRUE(run.Start(bookmark)) << bookmark;
        std::vector<const CTechnologyGroup*> holding;
        for (const CCountry* country : GetCurrentGameState().GetCountries()) {
            if (!country || country->GetTag().GetIndex() == 0) continue;
            EXPECT_EQ(&country->GetPreferredSubUnit(0).GetTechnologyGroup(), &country->GetTechnologyGroup())
                << bookmark << ": " << country->GetTag().GetCode() << " raises " << country->GetPreferredSubUnit(0).GetTag();
            if (!country->GetOwnedProvinces().empty()) holding.push_back(&country->GetTechnologyGroup());
        }
        ASSERT_FALSE(holding.empty()) << bookmark;
        for (const CTechnologyGroup* group : holding)
            EXPECT_EQ(CMercenaryPool::GetInstance().GetCount(*group), 2) << bookmark << ": " << group->GetTag();
    }
}
