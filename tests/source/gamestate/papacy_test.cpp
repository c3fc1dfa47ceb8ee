// The papacy on the politics world: the curia controller and its messages, the bribe's cost and
// chance, the provinces a cardinal may come from and the pick among them, the daily deaths and their
// successors, the hooks in the countries (the curia's modifier and prestige, the cardinal count, an
// annexation and a change of tag) and the saved college with its id counter.
#include "diplomacy/papacy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "file/pathresolver.h"
#include "id/id.h"
#include "logrecorder.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "politicsworld.h"
#include "randomdraws.h"
#include "testsupport.h"

using definitions_test::ReadFromText;

namespace {

constexpr int32_t Seed = 20261218;
// The death roll's modulus with the sample defines.
constexpr int DeathScale = 3000;

// AAA (index 1) owns provinces 1 and 2, BBB (2) province 3, CCC (3) province 4, PAP (4) nothing;
// provinces 1 to 3 lie in the west with the capitals of AAA and BBB, province 4 in the east with
// CCC's. Every province and country is of the papal "solar" faith unless a test says otherwise. The
// curia's modifier gives 1.000 spies, a controlled cardinal 0.100 colonists.
class Papacy : public CPoliticsWorld {
protected:
    void SetUp() override {
        CPoliticsWorld::SetUp();
        CStaticModifierDatabase::GetInstance().Read(*database_test::ReaderOver(
            "static_modifiers.txt", StaticModifiers() + "base_values = { stability_cost = 100.000 }\n"
                                                        "curia_controller = { spies = 1.000 }\n"
                                                        "controlled_cardinals = { colonists = 0.100 }\n"));
        CDefines::GetInstance().Read(*database_test::ReaderOver(
            "defines.txt", "diplomacy = { 1000.000 0.010 0.010 50.000 10.000 5.000 3000.000 }\n"));
        for (int32_t id = 1; id <= 4; ++id) Province(id).SetReligion(Religion("solar"), false);
        Papal().Reset();
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
    void TearDown() override {
        Papal().Reset();
        CPoliticsWorld::TearDown();
    }

    static CPapacy& Papal() { return GetCurrentGameState().GetPapacy(); }
    // A cardinal of the province (none for 0) under the controller.
    CCardinal& AddCardinal(int32_t province, const CCountryTag& controller, const char* name = "Cardinal") {
        auto cardinal = std::make_unique<CCardinal>(name, province == 0 ? nullptr : &Province(province));
        cardinal->AssignNewId();
        cardinal->SetController(controller);
        return Papal().AddCardinal(std::move(cardinal));
    }
    // The controllers' indices of the cardinals, oldest first.
    static std::vector<int32_t> Controllers() {
        std::vector<int32_t> indices;
        for (const auto& cardinal : Papal().GetCardinals()) indices.push_back(cardinal->GetController().GetIndex());
        return indices;
    }
    static std::vector<CMessage> Posted() { return CMessageHandler::GetInstance().GetPostedMessages(); }
    static std::string Text(const char* key) { return LocalizeKey(OSTREL_TEXT_SOURCE, key); }
    static void SetMissionaries(CCountry& country, int32_t raw) {
        country.GetModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint::FromRaw(raw));
    }
};

}  // namespace

// 250 for the sitting controller and 1000 a cardinal: the controller keeps the curia on a tie, another
// country needs more, and among others the lowest index wins; with no votes the controller stays.
TEST_F(Papacy, TheCuriaGoesToTheMostCardinalsAndTheControllerKeepsItOnATie) {
    struct Case {
        const char* what;
        int32_t controller;
        std::vector<int32_t> cardinals;  // the controller index of each cardinal
        int32_t expected;
    };
    const Case cases[] = {
        {"3250 against 3000", 1, {1, 1, 1, 2, 2, 2}, 1},
        {"3250 against 4000", 1, {1, 1, 1, 2, 2, 2, 2}, 2},
        {"250 against 1000", 1, {2}, 2},
        {"others tie above the controller", 3, {3, 2, 2, 1, 1}, 1},
        {"no cardinal at all", 2, {}, 2},
        {"no controller, no cardinal", 0, {}, 0},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        for (int32_t controller : c.cardinals) AddCardinal(1, Tag(controller));
        Papal().SetController(c.controller == 0 ? CCountryTag() : Tag(c.controller));
        EXPECT_EQ(Papal().ComputeCuriaController().GetIndex(), c.expected) << c.what;
    }
}

// A change of controller rebuilds both countries' modifiers and tells the local player by its role:
// the new controller, a player who knows the new controller's capital, or one who does not.
TEST_F(Papacy, AChangeOfControllerIsToldByThePlayersRole) {
    struct Case {
        const char* what;
        int32_t player;
        bool knowsCapital;
        const char* expected;  // none: no message
    };
    const Case cases[] = {
        {"the new controller", 2, false, "CURIACONTROLLER"},
        {"a player who does not know its capital", 3, false, nullptr},
        {"a player who knows it", 3, true, "CURIACONTROLLEROTHER"},
        {"the old controller who knows it", 1, true, "CURIACONTROLLEROTHER"},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        if (c.knowsCapital) Province(3).Discover(Tag(c.player), CZAMDate(), false, false);
        PlayAs(c.player);
        Papal().SetController(Tag(1));
        AddCardinal(3, Tag(2));
        Country(1).RecalculateModifier();
        EXPECT_EQ(Country(1).GetModifier().GetValue(MODIFIER_SPIES).GetRaw(), 1'000) << c.what;
        CMessageHandler::GetInstance().ClearPostedMessages();
        Papal().UpdateCuriaController();
        EXPECT_EQ(Papal().GetController(), Tag(2)) << c.what;
        EXPECT_EQ(Country(1).GetModifier().GetValue(MODIFIER_SPIES).GetRaw(), 0) << c.what;
        EXPECT_EQ(Country(2).GetModifier().GetValue(MODIFIER_SPIES).GetRaw(), 1'000) << c.what;
        const std::vector<CMessage> posted = Posted();
        if (!c.expected) {
            EXPECT_TRUE(posted.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].GetType().GetTag(), c.expected) << c.what;
        EXPECT_EQ(posted[0].GetFirstTag(), Tag(2)) << c.what;
        EXPECT_EQ(posted[0].GetSecondTag(), Tag(4)) << c.what;
        EXPECT_EQ(posted[0].GetParameter("CONTROLLER"), Tag(2).GetName()) << c.what;
        EXPECT_FALSE(posted[0].GetParameter("EFFECT").empty()) << c.what;
        // The same controller again: nothing more.
        CMessageHandler::GetInstance().ClearPostedMessages();
        Papal().UpdateCuriaController();
        EXPECT_TRUE(Posted().empty()) << c.what;
    }
}

// The cost: 50, less 10 for the owner of the province, 5 a past change, times 1 + missionary_cost, a
// 25th under a controller outside the papal faith. The chance adds up its terms within 1..95.
TEST_F(Papacy, TheBribeCostsAndSucceedsByTheTables) {
    ReadFromText(Country(1), "treasury = 1000\n");
    CCardinal& cardinal = AddCardinal(3, Tag(3));
    cardinal.SetController(Tag(2));
    cardinal.SetController(Tag(3));
    ASSERT_EQ(cardinal.GetChanges(), 2);
    struct CostCase {
        const char* what;
        int32_t briber;
        int32_t missionaryCostRaw;
        bool papalController;
        int32_t expected;
    };
    const CostCase costs[] = {
        {"two past changes", 1, 0, true, 60'000},
        {"the owner of the province", 2, 0, true, 50'000},
        {"missionary cost +0.100", 1, 100, true, 66'000},
        {"a controller outside the faith", 1, 0, false, 2'400},
    };
    for (const CostCase& c : costs) {
        Country(3).SetReligion(Religion(c.papalController ? "solar" : "moon"));
        Country(c.briber).GetModifier().SetValue(MODIFIER_MISSIONARY_COST, CFixedPoint::FromRaw(c.missionaryCostRaw));
        EXPECT_EQ(cardinal.GetBribeCost(Tag(c.briber)).GetRaw(), c.expected) << c.what;
        Country(c.briber).GetModifier().SetValue(MODIFIER_MISSIONARY_COST, CFixedPoint());
    }
    Country(3).SetReligion(Religion("solar"));

    // AAA bribes: 5 x 2 missionaries, badboy 4 against CCC's 3, prestige 0.500, DIP 7 against 4, the
    // province of AAA's own culture, two past changes: 10 - 4 + 20 + 3 + 5 + 3 + 10 - 2 = 45.
    Country(1).SetPrimaryCulture(Culture("valdorian"));
    Province(3).SetCulture(Culture("valdorian"), false);
    Country(1).ChangeBadboy(CFixedPoint(4));
    Country(3).ChangeBadboy(CFixedPoint(3));
    Country(1).ChangePrestige(CFixedPoint::FromRaw(500));
    auto ruler = [](int32_t dip) {
        auto monarch = std::make_unique<CMonarch>();
        monarch->SetDIP(dip);
        return monarch;
    };
    Country(1).SetMonarch(ruler(7));
    Country(3).SetMonarch(ruler(4));
    struct ChanceCase {
        const char* what;
        int32_t missionariesRaw;
        const char* provinceCulture;
        bool papalController;
        int32_t expected;
    };
    const ChanceCase chances[] = {
        {"every term", 2'000, "valdorian", true, 45},
        {"a culture of the same group", 2'000, "kestrish", true, 40},
        {"a culture of another group", 2'000, "oskari", true, 35},
        {"more missionaries", 4'600, "valdorian", true, 58},
        {"a controller outside the faith", 2'000, "valdorian", false, 95},
        {"far too few", -20'000, "oskari", true, 1},
    };
    for (const ChanceCase& c : chances) {
        SetMissionaries(Country(1), c.missionariesRaw);
        Province(3).SetCulture(Culture(c.provinceCulture), false);
        Country(3).SetReligion(Religion(c.papalController ? "solar" : "moon"));
        EXPECT_EQ(cardinal.GetBribeChance(Tag(1)), c.expected) << c.what;
    }
    Country(3).SetReligion(Religion("solar"));
    EXPECT_TRUE(cardinal.CanBribe(Tag(1)));
    EXPECT_FALSE(cardinal.CanBribe(Tag(3)));  // its own controller
}

// A qualifying province (an owner, a papal faith of its own, on the continent of its owner's capital)
// stands once, and trunc(missionaries x base tax) more times when its owner holds the papal faith; the
// pick through the cumulative weights equals the pick from the list of repeated entries.
TEST_F(Papacy, ACardinalComesFromAWeightedProvinceAndThePickMatchesTheRepeatedList) {
    Province(1).SetBaseTax(CFixedPoint(5), false);
    Province(2).SetBaseTax(CFixedPoint(3), false);
    Province(3).SetBaseTax(CFixedPoint(4), false);
    Province(4).SetBaseTax(CFixedPoint(9), false);
    SetMissionaries(Country(1), 1'500);  // 7.5 on province 1, 4.5 on province 2
    SetMissionaries(Country(2), 2'000);  // 8 on province 3, but BBB leaves the faith below
    Country(2).SetReligion(Religion("reformed"));
    Province(4).SetReligion(Religion("moon"), false);
    const CCardinalPlaceTable places;
    std::vector<int32_t> ids;
    std::vector<int64_t> weights;
    for (size_t i = 0; i < places.GetProvinces().size(); ++i) {
        ids.push_back(places.GetProvinces()[i]->GetId());
        weights.push_back(places.GetWeight(i));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(weights, (std::vector<int64_t>{8, 5, 1}));
    std::vector<int32_t> list;
    for (size_t i = 0; i < ids.size(); ++i) list.insert(list.end(), static_cast<size_t>(weights[i]), ids[i]);
    for (int32_t draw : {0, 1, 7, 8, 12, 13, 14, 27, 32767}) {
        EXPECT_EQ(places.Pick(draw)->GetId(), list[static_cast<size_t>(draw) % list.size()]) << draw;
    }

    // A province off its owner's home continent, or of another faith, never qualifies; with none the
    // creation fails without a draw.
    Country(1).SetCapitalId(0);
    Province(3).SetReligion(Religion("moon"), false);
    CRandomState random;
    StartRandomAt(Seed, 0);
    EXPECT_TRUE(CCardinalPlaceTable().IsEmpty());
    EXPECT_FALSE(Papal().CreateCardinal());
    EXPECT_EQ(GetRandomCallCount(), 0);
    EXPECT_TRUE(Papal().GetCardinals().empty());
}

// A new cardinal takes the next id, the owner of a papal faith or else "PAP" as controller with no
// change counted, and a leader name of the owner, or the owner's tag when it has none.
TEST_F(Papacy, ANewCardinalIsNamedAndControlledByItsProvincesOwner) {
    ReadFromText(Country(2), "leader_names = { Orsolo Benno Cazzo }");
    struct Case {
        const char* what;
        int32_t owner;
        const char* religion;
        int32_t controller;
        bool tagName;
    };
    const Case cases[] = {
        {"an owner of the faith", 2, "solar", 2, false},
        {"an owner outside it", 2, "reformed", 4, false},
        {"an owner without leader names", 3, "solar", 3, true},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        for (int32_t id = 1; id <= 4; ++id)
            Province(id).SetReligion(Religion(Province(id).GetOwner() == Tag(c.owner) ? "solar" : "moon"), false);
        Country(c.owner).SetReligion(Religion(c.religion));
        const uint32_t next = CPapacy::GetNextCardinalNumber();
        ASSERT_TRUE(Papal().CreateCardinal()) << c.what;
        const CCardinal& cardinal = *Papal().GetCardinals().back();
        EXPECT_EQ(cardinal.GetObjectId().type, CCardinal::IdType) << c.what;
        EXPECT_EQ(cardinal.GetObjectId().id, next) << c.what;
        EXPECT_EQ(CPapacy::GetNextCardinalNumber(), next + 1) << c.what;
        EXPECT_EQ(cardinal.GetLocation()->GetOwner(), Tag(c.owner)) << c.what;
        EXPECT_EQ(cardinal.GetController(), Tag(c.controller)) << c.what;
        EXPECT_EQ(cardinal.GetChanges(), 0) << c.what;
        if (c.tagName) EXPECT_EQ(cardinal.GetCardinalName(), Tag(c.owner).GetCode()) << c.what;
        else EXPECT_NE(std::string(" Orsolo Benno Cazzo ").find(" " + cardinal.GetCardinalName() + " "), std::string::npos) << c.what;
        Country(c.owner).SetReligion(Religion("solar"));
    }
}

// The first day seeds seven cardinals and the controller without a message; a cardinal dies exactly
// when its draw modulo 3000 is 0 or 1, and its successor is made in the same update; the player of a
// papal faith reads of it, with the explanation by whose cardinal it was.
TEST_F(Papacy, CardinalsAreSeededThenDieOnlyOnTheirRollAndAreReplacedAtOnce) {
    CRandomState random;
    StartRandomAt(Seed, 0);
    PlayAs(1);
    ReadFromText(Country(1), "leader_names = { Orsolo }");
    ReadFromText(Country(2), "leader_names = { Benno }");
    Province(4).SetReligion(Religion("moon"), false);
    Papal().DailyUpdate();
    ASSERT_EQ(Papal().GetCardinals().size(), CPapacy::CollegeSize);
    for (const auto& cardinal : Papal().GetCardinals()) EXPECT_NE(cardinal->GetLocation()->GetId(), 4);
    EXPECT_EQ(Papal().GetController(), Papal().ComputeCuriaController());
    EXPECT_TRUE(Papal().GetController().IsValid());
    EXPECT_TRUE(Posted().empty());

    struct Case {
        const char* what;
        int firstDraw;  // the first cardinal's roll, modulo 3000
        int32_t firstController;
        bool dies;
        const char* explanation;  // the key, "OLD" filled with BBB's name when not ours
    };
    const Case cases[] = {
        {"0 hits our cardinal", 0, 1, true, "NEW_CARDINAL_EXPL_OURS"},
        {"1 hits another's", 1, 2, true, "NEW_CARDINAL_EXPL"},
        {"2 misses", 2, 1, false, nullptr},
        {"2999 misses", 2999, 1, false, nullptr},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        Papal().SetController(Tag(1));
        AddCardinal(1, Tag(c.firstController), "Old One");
        AddCardinal(3, Tag(2), "Old Two");
        AddCardinal(2, Tag(1), "Old Three");
        const int32_t count = FindRandomCallCount(Seed, {c.firstDraw}, DeathScale);
        ASSERT_GE(count, 0) << c.what;
        StartRandomAt(Seed, count);
        CMessageHandler::GetInstance().ClearPostedMessages();
        CLogRecorder log;
        SetRandomLogging(true);
        Papal().DailyUpdate();
        SetRandomLogging(false);
        // The rolls of the day as the generator's log shows them: the other cardinals' rolls are
        // whatever the sequence gives, so the deaths are counted from them.
        size_t deaths = 0;
        for (const std::string& line : log.Lines(LOG_RANDOM)) {
            const std::string prefix = "Random called from 4203 ";
            if (line.rfind(prefix, 0) == 0 && std::stoi(line.substr(prefix.size())) % DeathScale <= 1) ++deaths;
        }
        EXPECT_EQ(deaths >= 1, c.dies) << c.what;
        EXPECT_EQ(Papal().GetCardinals().size(), 3u) << c.what;
        EXPECT_EQ(Papal().GetCardinals()[0]->GetCardinalName() != "Old One", c.dies) << c.what;
        const std::vector<CMessage> posted = Posted();
        ASSERT_EQ(posted.size(), deaths) << c.what;
        if (!c.dies) continue;
        const CMessage& message = posted[0];
        const CCardinal& successor = *Papal().GetCardinals()[3 - deaths];
        EXPECT_EQ(message.GetType().GetTag(), "CARDINALDEATH") << c.what;
        EXPECT_EQ(message.GetFirstTag().GetIndex(), 0) << c.what;
        EXPECT_EQ(message.GetSecondTag(), Tag(4)) << c.what;
        EXPECT_EQ(message.GetParameter("NAME"), "Old One") << c.what;
        EXPECT_EQ(message.GetParameter("MESSENGER"), Text("MESSAGE_HEAD_BISH")) << c.what;
        EXPECT_EQ(message.GetParameter("NEWNAME"), successor.GetCardinalName()) << c.what;
        EXPECT_EQ(message.GetParameter("ORIGIN"), successor.GetLocation()->GetName()) << c.what;
        EXPECT_EQ(message.GetParameter("CONTROLLER"), successor.GetController().GetName()) << c.what;
        const std::string explanation = message.GetParameter("EXPLANATION");
        if (c.firstController == 1) EXPECT_EQ(explanation, Text(c.explanation)) << c.what;
        else EXPECT_NE(explanation.find(Tag(2).GetName()), std::string::npos) << c.what;
    }

    // A player outside the papal faith is not told.
    Country(1).SetReligion(Religion("reformed"));
    Papal().Reset();
    Papal().SetController(Tag(1));
    AddCardinal(1, Tag(1), "Old One");
    StartRandomAt(Seed, FindRandomCallCount(Seed, {0}, DeathScale));
    CMessageHandler::GetInstance().ClearPostedMessages();
    Papal().DailyUpdate();
    EXPECT_NE(Papal().GetCardinals()[0]->GetCardinalName(), "Old One");
    EXPECT_TRUE(Posted().empty());
}

// With no province to take a successor from, a cardinal whose roll hits stays alive.
TEST_F(Papacy, ACardinalWithoutAPossibleSuccessorStaysAlive) {
    CRandomState random;
    Papal().SetController(Tag(1));
    AddCardinal(1, Tag(1), "Old One");
    for (int32_t id = 1; id <= 4; ++id) Province(id).SetReligion(Religion("moon"), false);
    StartRandomAt(Seed, FindRandomCallCount(Seed, {0}, DeathScale));
    Papal().DailyUpdate();
    ASSERT_EQ(Papal().GetCardinals().size(), 1u);
    EXPECT_EQ(Papal().GetCardinals()[0]->GetCardinalName(), "Old One");
}

// The curia controller's modifier holds "curia_controller" and its count of cardinals scales
// "controlled_cardinals"; the statistics count each country's cardinals.
TEST_F(Papacy, TheCountriesCountTheirCardinalsAndTheControllerHasTheCuriasModifier) {
    Papal().SetController(Tag(1));
    AddCardinal(1, Tag(1));
    AddCardinal(1, Tag(1));
    AddCardinal(3, Tag(2));
    for (int32_t index = 1; index <= 4; ++index) {
        Country(index).UpdateProvinceStatistics();
        Country(index).RecalculateModifier();
    }
    const int32_t counts[] = {2, 1, 0, 0};
    const int32_t colonists = Country(1).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw();
    for (int32_t index = 1; index <= 4; ++index) {
        EXPECT_EQ(Country(index).GetNumCardinals(), counts[index - 1]) << index;
        EXPECT_EQ(Country(index).HoldsCuria(), index == 1) << index;
        EXPECT_EQ(Country(index).GetModifier().GetValue(MODIFIER_SPIES).GetRaw(), index == 1 ? 1'000 : 0) << index;
    }
    // Without its cardinals AAA's modifier loses 0.100 colonists a cardinal.
    Papal().Reset();
    Papal().SetController(Tag(1));
    Country(1).UpdateProvinceStatistics();
    Country(1).RecalculateModifier();
    EXPECT_EQ(Country(1).GetNumCardinals(), 0);
    EXPECT_EQ(colonists - Country(1).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), 200);
}

// A cardinal that changes hands while the curia stays moves its 0.100 colonists from the one country's
// modifier to the other's at once, as a loaded game rebuilds them from the saved college.
TEST_F(Papacy, ACardinalChangingHandsReachesBothCountriesModifiers) {
    struct Case {
        const char* what;
        std::function<void(CCardinal& cardinal)> change;
    };
    const Case cases[] = {
        {"handed over", [this](CCardinal&) { Papal().HandOverCardinals(Tag(2), Tag(3)); }},
        {"bribed", [this](CCardinal& cardinal) {
             cardinal.SetController(Tag(3));
             Papal().UpdateCuriaController();
         }},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        Papal().SetController(Tag(1));
        AddCardinal(1, Tag(1));
        AddCardinal(1, Tag(1));
        CCardinal& moving = AddCardinal(3, Tag(2));
        for (int32_t index = 1; index <= 3; ++index) {
            Country(index).UpdateProvinceStatistics();
            Country(index).RecalculateModifier();
        }
        const int32_t before[] = {Country(2).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(),
                                  Country(3).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw()};
        c.change(moving);
        EXPECT_EQ(Papal().GetController(), Tag(1)) << c.what;
        EXPECT_EQ(Country(2).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), before[0] - 100) << c.what;
        EXPECT_EQ(Country(3).GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw(), before[1] + 100) << c.what;
    }
}

// An annexed country's cardinals pass to an annexer of the papal faith, else to "PAP", the curia
// decided again; a change of tag hands the old tag's cardinals to the new one.
TEST_F(Papacy, AnnexationAndAChangeOfTagHandTheCardinalsOn) {
    struct Case {
        const char* what;
        const char* annexerFaith;
        std::vector<int32_t> controllers;
        int32_t curia;
    };
    const Case cases[] = {
        {"an annexer of the faith", "solar", {1, 1, 1}, 1},
        {"an annexer outside it", "reformed", {4, 4, 1}, 4},
    };
    for (const Case& c : cases) {
        Papal().Reset();
        Country(1).SetReligion(Religion(c.annexerFaith));
        Papal().SetController(Tag(3));
        AddCardinal(4, Tag(3));
        AddCardinal(4, Tag(3));
        AddCardinal(1, Tag(1));
        Country(1).Annex(Tag(3));
        EXPECT_EQ(Controllers(), c.controllers) << c.what;
        EXPECT_EQ(Papal().GetController(), Tag(c.curia)) << c.what;
        // The counts follow at once.
        for (int32_t index : {1, 4})
            EXPECT_EQ(Country(index).GetNumCardinals(), std::count(c.controllers.begin(), c.controllers.end(), index))
                << c.what << " " << index;
        EXPECT_EQ(Papal().GetCardinals()[0]->GetChanges(), 1) << c.what;
        Country(1).SetReligion(Religion("solar"));
    }

    Papal().Reset();
    Papal().SetController(Tag(2));
    AddCardinal(3, Tag(2));
    AddCardinal(3, Tag(2));
    AddCardinal(1, Tag(3));
    GetCurrentGameState().ChangeTag(Tag(2), Tag(3));
    EXPECT_EQ(Controllers(), (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(Papal().GetController(), Tag(3));
}

namespace {

// The politics world saved to and loaded from text.
class PapacySaves : public Papacy {
protected:
    std::string Save(const std::string& name = "game.zam") {
        EXPECT_TRUE(GetCurrentGameState().SaveGame(CProgramPath(m_folder.Join(name))));
        std::string text = ReadTestFile(m_folder.Join(name));
        std::erase(text, '\r');
        return text;
    }
    static bool LoadText(const std::string& text) {
        CMemoryBuffer buffer(text.data(), text.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        return GetCurrentGameState().Load(reader);
    }
    // The papacy's block of a save.
    static std::string PapacyBlock(const std::string& save) {
        const size_t start = save.find("\npapacy={");
        if (start == std::string::npos) return {};
        return save.substr(start + 1, save.find("\n}", start + 1) - start);
    }

    CTempFolder m_folder;
};

}  // namespace

// The college is written after the religions as "papacy" with its controller and a block per
// cardinal ("badboy" only for changes), reads back to the same save, and the cardinal counter
// survives: a cardinal made after the load takes a new id.
TEST_F(PapacySaves, TheCollegeAndItsCounterComeBackWithTheSave) {
    Papal().SetController(Tag(2));
    CCardinal& changed = AddCardinal(3, Tag(1), "Orsolo");
    changed.SetController(Tag(2));
    AddCardinal(1, Tag(1), "Benno");
    const uint32_t next = CPapacy::GetNextCardinalNumber();
    const std::string first = Save();
    const std::string block = PapacyBlock(first);
    EXPECT_EQ(block.rfind("papacy={\n    controller=\"BBB\"\n    cardinal={\n        name=\"Orsolo\"\n"
                          "        location=3\n        badboy=1\n        controller=\"BBB\"\n        id={",
                          0),
              0u)
        << block;
    EXPECT_EQ(block.find("badboy", block.find("Benno")), std::string::npos) << block;
    EXPECT_NE(first.find("\ncardinal=" + std::to_string(next) + "\n"), std::string::npos);
    EXPECT_LT(first.find("\npapacy={"), first.find("\ntrade={"));

    ASSERT_TRUE(LoadText(first));
    ASSERT_EQ(Papal().GetCardinals().size(), 2u);
    EXPECT_EQ(Papal().GetController(), Tag(2));
    EXPECT_EQ(Papal().GetCardinals()[0]->GetChanges(), 1);
    EXPECT_EQ(Papal().GetCardinals()[0]->GetLocation(), &Province(3));
    EXPECT_EQ(CReferenceObject::FindById(Papal().GetCardinals()[1]->GetObjectId()), Papal().GetCardinals()[1].get());
    EXPECT_EQ(CPapacy::GetNextCardinalNumber(), next);
    EXPECT_EQ(Save("again.zam"), first);
    const CCardinal& made = AddCardinal(2, Tag(1), "New");
    EXPECT_EQ(made.GetObjectId().id, next);
}

// A saved college as a careless or hostile file may hold it: a counter below the ids read, unknown
// controllers and provinces, an unknown key before the id, a missing, a foreign or a repeated id. Each
// cardinal registers once; none takes an id that another holds.
TEST_F(PapacySaves, ABadCollegeLoadsWithoutSharedIds) {
    CLogRecorder log;
    ASSERT_TRUE(LoadText("date=\"1460.2.3\"\ncardinal=2\n"
                         "papacy={ controller=\"ZZZ\"\n"
                         "  cardinal={ name=\"A\" location=999 controller=\"QQQ\" id={ id=9 idtype=42 } }\n"
                         "  cardinal={ name=\"B\" mystery={ x=1 } hat=red location=-4 controller=\"AAA\" "
                         "id={ id=12 idtype=42 } }\n"
                         "  cardinal={ name=\"C\" location=2 controller=\"BBB\" badboy=2000000000 }\n"
                         "  cardinal={ name=\"D\" location=1 controller=\"CCC\" id={ id=5 idtype=4712 } }\n"
                         "  cardinal={ name=\"E\" location=1 controller=\"CCC\" id={ id=9 idtype=42 } }\n"
                         "  sede=vacante\n}\n}\n"));
    const auto& cardinals = Papal().GetCardinals();
    ASSERT_EQ(cardinals.size(), 5u);
    EXPECT_FALSE(Papal().GetController().IsValid());
    EXPECT_EQ(cardinals[0]->GetController().GetIndex(), 0);
    EXPECT_EQ(cardinals[0]->GetLocation(), nullptr);
    EXPECT_EQ(cardinals[1]->GetLocation(), nullptr);
    EXPECT_EQ(cardinals[1]->GetController(), Tag(1));
    EXPECT_EQ(cardinals[2]->GetChanges(), 1'000'000);
    std::vector<uint32_t> ids;
    for (const auto& cardinal : cardinals) {
        EXPECT_TRUE(cardinal->IsRegistered());
        EXPECT_EQ(cardinal->GetObjectId().type, CCardinal::IdType);
        EXPECT_EQ(CReferenceObject::FindById(cardinal->GetObjectId()), cardinal.get());
        ids.push_back(cardinal->GetObjectId().id);
    }
    EXPECT_EQ(ids[0], 9u);
    EXPECT_EQ(ids[1], 12u);
    EXPECT_GT(ids[2], 12u);
    EXPECT_GT(ids[3], ids[2]);
    EXPECT_GT(ids[4], ids[3]);
    EXPECT_FALSE(log.Contains(LOG_OSTREL_ERROR, "Allready exists in game."));
    EXPECT_EQ(AddCardinal(1, Tag(1)).GetObjectId().id, ids[4] + 1);
}

// A cardinal whose block names a second id after a good one stays registered once, under the good id,
// and writes it back; a college read beyond seven cardinals keeps the first seven and drops the rest
// with a line of error, their ids left to no one.
TEST_F(PapacySaves, ACardinalKeepsItsGoodIdAndTheCollegeHoldsSeven) {
    struct Case {
        const char* second;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"id={ id=0 idtype=42 }", "(42, 0)"},
        {"id={ id=5 idtype=4712 }", "(4712, 5)"},
        {"id={ id=3 idtype=42 }", "(42, 3) of another"},
        {"id={ id=7 idtype=42 }", nullptr},
    };
    for (const Case& c : cases) {
        CLogRecorder log;
        ASSERT_TRUE(LoadText(std::string("date=\"1460.2.3\"\ncardinal=2\npapacy={ controller=\"AAA\"\n"
                                          "  cardinal={ name=\"A\" location=1 controller=\"AAA\" id={ id=3 idtype=42 } }\n"
                                          "  cardinal={ name=\"B\" location=2 controller=\"AAA\" id={ id=7 idtype=42 } ") +
                             c.second + " }\n}\n}\n"))
            << c.second;
        ASSERT_EQ(Papal().GetCardinals().size(), 2u) << c.second;
        const CCardinal& second = *Papal().GetCardinals()[1];
        EXPECT_EQ(second.GetObjectId(), (SObjectId{CCardinal::IdType, 7})) << c.second;
        EXPECT_EQ(CReferenceObject::FindById(CCardinal::IdType, 7), &second) << c.second;
        EXPECT_EQ(CReferenceObject::FindById(CCardinal::IdType, 3), Papal().GetCardinals()[0].get()) << c.second;
        EXPECT_EQ(CReferenceObject::FindById(4712, 5), nullptr) << c.second;
        EXPECT_EQ(CPapacy::GetNextCardinalNumber(), 8u) << c.second;
        EXPECT_FALSE(log.Contains(LOG_OSTREL_ERROR, "Allready exists in game.")) << c.second;
        if (c.error) EXPECT_TRUE(log.Contains(LOG_ERROR, c.error)) << c.second;
        else EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << c.second << ": " << log.Lines(LOG_ERROR).front();
        const std::string block = PapacyBlock(Save());
        EXPECT_NE(block.find("\"B\"\n        location=2\n        controller=\"AAA\"\n        id={\n            id=7\n"),
                  std::string::npos)
            << c.second << "\n" << block;
    }

    std::string college = "papacy={ controller=\"AAA\"\n";
    for (int32_t id = 1; id <= 9; ++id)
        college += "  cardinal={ name=\"C" + std::to_string(id) + "\" location=1 controller=\"AAA\" id={ id=" +
                   std::to_string(id * 10) + " idtype=42 } }\n";
    CLogRecorder log;
    ASSERT_TRUE(LoadText("date=\"1460.2.3\"\n" + college + "}\n}\n"));
    const auto& cardinals = Papal().GetCardinals();
    ASSERT_EQ(cardinals.size(), CPapacy::CollegeSize);
    EXPECT_EQ(cardinals.back()->GetCardinalName(), "C7");
    EXPECT_EQ(CReferenceObject::FindById(CCardinal::IdType, 70), cardinals.back().get());
    for (uint32_t dropped : {80u, 90u}) EXPECT_EQ(CReferenceObject::FindById(CCardinal::IdType, dropped), nullptr);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "beyond the college of 7"));
    EXPECT_EQ(CPapacy::GetNextCardinalNumber(), 71u);
}
