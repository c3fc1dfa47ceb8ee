// The construction kinds that complete in their province (buildings and missionaries), the site model
// and progress bar every construction shows, and the saved form of each kind with the saved
// constructions a province refuses.
#include <gtest/gtest.h>

#include <string>

#include "../definitions/definitionstestsupport.h"
#include "constructionworld.h"
#include "definitions/culture.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/buildingconstruction.h"
#include "map/colonyconstruction.h"
#include "map/militaryconstruction.h"
#include "map/missionaryconstruction.h"
#include "map/provincetemplate.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "testconstruction.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// Runs constructions in a small test world and checks what they leave behind in the province, its
// history, the posted messages and the random generator. The fixture helpers hand a construction
// to a province and return a reference, so a test can let DailyUpdate finish and remove it, or
// call Complete directly and keep the object. Building completion follows the calendar: today is
// set to the due date before the province steps. Missionary tests that depend on the outcome fix
// the next draw first. Player tag and posted messages are shared state, so the player is chosen
// before completion and the messages are read after it.
CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

// Country 1 and province 2 start with different religions and cultures, so a successful missionary
// has both to change. A test that needs them equal overrides the province afterwards.
class ConstructionKinds : public CConstructionWorld {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below look up countries, provinces,
        // religions and cultures in the world it builds.
        CConstructionWorld::SetUp();
        Country(1).SetReligion(Religion("star"));
        Country(1).SetPrimaryCulture(Culture("valdorian"));
        Province(2).SetReligion(Religion("moon"), false);
        Province(2).SetCulture(Culture("oskari"), false);
    }

    // The order runs ten days, from 1 to 11 March, for country 1. The province owns the
    // construction, so the returned reference is valid only until the province drops it, as
    // DailyUpdate does on completion.
    CBuildingConstruction& OrderBuilding(int32_t id, const char* building) {
        auto construction = std::make_unique<CBuildingConstruction>();
        construction->SetSubject(Building(building));
        construction->SetCountry(Tag(1));
        construction->SetDates(Date("1450.3.1"), Date("1450.3.11"));
        // The reference is taken before the move, since the pointer is null afterwards; the object
        // itself stays where it is.
        CBuildingConstruction& added = *construction;
        Province(id).AddConstruction(std::move(construction));
        return added;
    }
    // Unlike a building order, this sets no subject: a missionary needs only its country, dates
    // and province.
    CMissionaryConstruction& SendMissionary(int32_t id) {
        auto construction = std::make_unique<CMissionaryConstruction>();
        construction->SetCountry(Tag(1));
        construction->SetDates(Date("1450.3.1"), Date("1450.3.11"));
        CMissionaryConstruction& added = *construction;
        Province(id).AddConstruction(std::move(construction));
        return added;
    }
};

}  // namespace

TEST_F(ConstructionKinds, ShowASiteAndABarAtTheirOffsets) {
    // The unit position lies left of and below the centre: a site that is no unit moves one unit
    // toward 0 on the negative side.
    CProvinceTemplate& provinceTemplate = Province(2).GetTemplate();
    // The map point's second coordinate becomes z in the models: the offset {-3, 2} shows up as x
    // -3 and z 2 in the military sites below, while y is the height.
    provinceTemplate.SetUnitPosition(provinceTemplate.GetCentre() + Point{-3, 2});
    struct Case {
        bool military, naval;
        SVector3 site, bar;
    };
    // The bar's distance from the site depends on the kind: +2 in x and -1 in z for a site that is
    // no unit, +1.5 and -1.5 for an army, +4 and -1.5 for a navy. It floats 0.5 above the site in
    // each case.
    for (const Case& c : std::initializer_list<Case>{
             {false, false, {-2, 0, 2}, {0, 0.5f, 1}},
             {true, false, {-3, 0, 2}, {-1.5f, 0.5f, 0.5f}},
             {true, true, {-3, 0, 2}, {1, 0.5f, 0.5f}},
         }) {
        // Declared inside the loop, the construction is destroyed at the end of each pass, which
        // the check after the loop relies on.
        CTestConstruction construction(c.military, KEYWORD_BUILDING_CONSTRUCTION, c.naval);
        construction.SetDates(Date("1450.3.1"), Date("1450.3.11"));
        construction.SetProvince(Province(2));
        construction.CreateSiteModels("build_army");
        const CMapModel& site = *construction.GetSiteModel();
        const CMapModel& bar = *construction.GetProgressBar();
        EXPECT_EQ(site.GetTypeName(), "build_army");
        EXPECT_EQ(site.GetPosition(), c.site) << c.military << c.naval;
        EXPECT_EQ(bar.GetTypeName(), "construction_bar");
        EXPECT_EQ(bar.GetPosition(), c.bar) << c.military << c.naval;
        for (const CMapModel* model : {&site, &bar}) {
            EXPECT_EQ(model->GetDisplayMode(), 2);
            EXPECT_TRUE(model->IsVisible());
            EXPECT_EQ(model->GetProvinceId(), 2);
        }
        EXPECT_EQ(site.GetAnimation(), "idle");
        // Today is 1450.3.4, three days into a span of ten: 3 * 100 / 10 = 30.
        EXPECT_EQ(bar.GetProgress(), 30);
        // Eight of the ten days have passed on the 9th, so the same bar moves to 80 without being
        // made again.
        construction.UpdateProgress(Date("1450.3.9"));
        EXPECT_EQ(bar.GetProgress(), 80);
        // Made again, the models replace the earlier ones.
        construction.CreateSiteModels("build_navy");
        // Two models, not four. The references site and bar belong to the replaced pair and must
        // not be used from here on.
        EXPECT_EQ(m_graphics.GetModels().size(), 2u);
    }
    // A construction takes its models with it.
    EXPECT_TRUE(m_graphics.GetModels().empty());
}

TEST_F(ConstructionKinds, ABuildingIsAddedAndTheLocalOwnerTold) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    // The first pass has another country's player, the second the owner's, so the same completion
    // is seen both without and with a message.
    for (bool local : {false, true}) {
        CMessageHandler::GetInstance().ClearPostedMessages();
        // Takes away the fort built by the previous pass, so that HasBuilding below proves this
        // pass's completion.
        Province(2).RemoveBuilding(Building("fort"), false);
        GetCurrentGameState().SetPlayerTag(local ? Tag(1) : Tag(2));
        CBuildingConstruction& construction = OrderBuilding(2, "fort");
        // The helper makes no models itself; they are there because the construction was added to
        // the province.
        ASSERT_EQ(construction.GetSiteModel()->GetTypeName(), "build");
        EXPECT_TRUE(construction.IsBuilding());
        // The due date itself is enough: the step on the 11th completes the order. The reference
        // to the construction is dead after DailyUpdate.
        SetToday("1450.3.11");
        Province(2).DailyUpdate();
        EXPECT_TRUE(Province(2).HasBuilding(Building("fort")));
        EXPECT_EQ(HistoryTypes(Province(2)).back(), KEYWORD_BUILDING);
        EXPECT_TRUE(Province(2).GetConstructions().empty());
        const auto& posted = CMessageHandler::GetInstance().GetPostedMessages();
        // Stops the test on a wrong count, because front() below needs a message to exist.
        ASSERT_EQ(posted.size(), local ? 1u : 0u);
        if (!local) continue;
        const CMessage& message = posted.front();
        EXPECT_EQ(message.GetType().GetTag(), "BUILDING_DONE");
        // Exactly two parameters, so nothing is passed beyond the NAME and PROV checked next.
        EXPECT_EQ(message.GetParameters().size(), 2u);
        EXPECT_EQ(message.GetParameter("NAME"), Building("fort").GetName());
        EXPECT_EQ(message.GetParameter("PROV"), Province(2).GetName());
        EXPECT_EQ(message.GetFirstTag(), Tag(1));
        EXPECT_EQ(message.GetSecondTag(), Tag(1));
        EXPECT_EQ(message.GetProvinceId(), 2);
    }
}

TEST_F(ConstructionKinds, ABuildingTooltipNamesItAndItsDate) {
    CBuildingConstruction& construction = OrderBuilding(2, "palace");
    CTooltipText tooltip;
    construction.GetTooltipText(tooltip);
    // Searches for the name and the localised date as parts of the text, leaving the wording
    // around them free.
    EXPECT_NE(tooltip.text.find(Building("palace").GetName()), std::string::npos) << tooltip.text;
    EXPECT_NE(tooltip.text.find(Date("1450.3.11").GetLocalizedText()), std::string::npos) << tooltip.text;
    EXPECT_EQ(tooltip.description, Building("palace").GetValuesText());
}

// Province and country share the religion here, so there is nothing to convert. The draw must
// still be made: the generator is synchronised, and a skipped draw would shift the ones that
// follow.
TEST_F(ConstructionKinds, AMissionaryDrawsEvenWhenNothingCanChange) {
    Province(2).SetReligion(Religion("star"), false);
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    PlayAs(Tag(1));
    CMissionaryConstruction& construction = SendMissionary(2);
    // The model name begins with "stellar", the group that holds the religion "star".
    EXPECT_EQ(construction.GetSiteModel()->GetTypeName(), "stellar_missionary");
    const int32_t before = GetRandomCallCount();
    // Called directly, Complete leaves the construction in the province, so the reference stays
    // usable.
    EXPECT_TRUE(construction.Complete());
    EXPECT_EQ(GetRandomCallCount(), before + 1);
    EXPECT_TRUE(PostedTypes().empty());
    // Comparing addresses checks that it is the same database entry. The culture stays, although
    // it differs from the country's.
    EXPECT_EQ(&Province(2).GetCulture(), &Culture("oskari"));
}

TEST_F(ConstructionKinds, AMissionaryConvertsTheCultureOfAnAnnexingReligionFirst) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    PlayAs(Tag(1));
    CMissionaryConstruction& construction = SendMissionary(2);
    // The chance is the least, 1 in 100: a draw of 0 succeeds.
    EXPECT_EQ(construction.GetChancePercent(), 1);
    // Places the generator so that its next value modulo 100 is 0, which is below the chance of 1.
    NextDraws({0}, 100);
    construction.Complete();
    EXPECT_EQ(&Province(2).GetReligion(), &Religion("star"));
    EXPECT_EQ(&Province(2).GetCulture(), &Culture("valdorian"));
    const std::vector<int32_t> history = HistoryTypes(Province(2));
    // Guards the index below: with fewer than two entries, size() - 2 would wrap round to a huge
    // unsigned number.
    ASSERT_GE(history.size(), 2u);
    // The culture entry precedes the religion entry. Once the religion has changed, the province
    // no longer holds the annexing one that brings the culture along.
    EXPECT_EQ(history[history.size() - 2], KEYWORD_CULTURE);
    EXPECT_EQ(history.back(), KEYWORD_RELIGION);
    ASSERT_EQ(PostedTypes(), std::vector<std::string>{"MISSSUCC"});
    const CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().front();
    EXPECT_EQ(message.GetParameter("PROV"), Province(2).GetName());
    EXPECT_EQ(message.GetParameter("MESSENGER"), "Governor");
    EXPECT_EQ(message.GetFirstTag(), Tag(1));
}

TEST_F(ConstructionKinds, AFailedMissionaryChangesNothing) {
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    PlayAs(Tag(1));
    CMissionaryConstruction& construction = SendMissionary(2);
    // A draw of 50 is not below the chance of 1, so the attempt fails.
    NextDraws({50}, 100);
    construction.Complete();
    EXPECT_EQ(&Province(2).GetReligion(), &Religion("moon"));
    EXPECT_EQ(PostedTypes(), std::vector<std::string>{"MISSFAIL"});
    CTooltipText tooltip;
    // The construction still answers after its failed completion and shows the same chance.
    construction.GetTooltipText(tooltip);
    EXPECT_NE(tooltip.text.find("(1% chance)"), std::string::npos) << tooltip.text;
}

TEST_F(ConstructionKinds, SaveAndReadBackAlike) {
    // The unique_ptr makes a case move-only, so the cases stand in a plain array: elements of an
    // initializer_list are const and could not be moved out or changed in the loop.
    struct Case {
        const char* kind;
        std::unique_ptr<CConstruction> original;
    };
    auto building = std::make_unique<CBuildingConstruction>();
    building->SetSubject(Building("weavery"));
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetSubject(&Province(3));
    auto military = std::make_unique<CMilitaryConstruction>();
    // The unit type registry outlives the test, and UnitType returns a known name whatever
    // category is asked for. The prefixed name keeps other tests' types out.
    military->SetSubject(UnitType("kinds_test_cog", "big_ship"));
    military->SetIds(SObjectId{4713, 77}, SObjectId{4713, 78});
    military->SetMercenaryProvince(&Province(4));
    Case cases[] = {{"military", std::move(military)},
                    {"building", std::move(building)},
                    {"missionary", std::make_unique<CMissionaryConstruction>()},
                    {"colony", std::move(colony)}};
    for (Case& c : cases) {
        c.original->SetCountry(Tag(2));
        c.original->SetDates(Date("1450.3.1"), Date("1450.4.1"));
        const std::string text = WriteMembers(*c.original);
        // The type keyword alone selects the class to create, so a kind missing from this factory
        // could not be read back.
        std::unique_ptr<CConstruction> read = CreateConstruction(c.original->GetTypeKeyword());
        ReadFromText(*read, text);
        EXPECT_EQ(read->GetReadFault(), "") << c.kind;
        // Written, read and written again, the text must match exactly; a member lost or altered
        // in reading would show as a difference.
        EXPECT_EQ(WriteMembers(*read), text) << c.kind;
    }
}

TEST_F(ConstructionKinds, AProvinceDropsSavedConstructionsWithoutASubject) {
    // Registered beforehand so that the saved name can be found; "no_such_unit" below is
    // deliberately not.
    UnitType("kinds_test_pikes", "infantry");
    const std::string dates =
        "start_date={ year=1450 month=2 day=0 } date={ year=1450 month=3 day=0 } country=\"AAA\" ";
    struct Case {
        const char* text;
        bool kept;
    };
    // Kept cases name an existing subject, or are missionaries, which have none. Refused ones
    // leave the subject out, name an unknown one, give a block instead of a name, or use numbers
    // outside the range, up to both ends of the signed 32-bit range. A bad mercenary province is
    // refused even when the unit type is good.
    for (const Case& c : std::initializer_list<Case>{
             {"building_construction={ %building=1 }", true},
             {"building_construction={ % }", false},
             {"building_construction={ %building=99 }", false},
             {"building_construction={ %building=-1 }", false},
             {"colony_construction={ %from=3 }", true},
             {"colony_construction={ %from=8 }", false},
             {"colony_construction={ %from=-2147483648 }", false},
             {"missionary_construction={ % }", true},
             {"military_construction={ %type=\"kinds_test_pikes\" unit={ id=5 idtype=4713 } mercenary=3 }", true},
             {"military_construction={ % unit={ id=5 idtype=4713 } }", false},
             {"military_construction={ %type=\"no_such_unit\" }", false},
             {"military_construction={ %type={ kinds_test_pikes } }", false},
             {"military_construction={ %type=\"kinds_test_pikes\" mercenary=8 }", false},
             {"military_construction={ %type=\"kinds_test_pikes\" mercenary=-1 }", false},
             {"military_construction={ %type=\"kinds_test_pikes\" mercenary=2147483647 }", false},
         }) {
        // Clears what the previous case left, since the size check below counts this case's
        // construction alone.
        Province(2).Reset();
        std::string text = c.text;
        // Each case holds exactly one '%', which marks where the common members go; without one,
        // find would return npos and replace would throw. "{ % }" thus becomes a construction with
        // dates and country but no subject.
        text.replace(text.find('%'), 1, dates);
        CLogRecorder log;
        ReadFromText(Province(2), text);
        EXPECT_EQ(Province(2).GetConstructions().size(), c.kept ? 1u : 0u) << text;
        // A refusal writes exactly one error line, and a kept construction writes none. The
        // recorder is made anew for each case, so lines do not add up.
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.kept ? 0u : 1u) << text;
    }
}

// Start and due date are both today, a span of zero days. Progress must then be 100 without
// dividing by the length.
TEST_F(ConstructionKinds, ADueOnItsFirstDayCompletesOnTheFirstStep) {
    auto construction = std::make_unique<CTestConstruction>(false);
    construction->SetDates(Date("1450.3.4"), Date("1450.3.4"));
    EXPECT_EQ(construction->GetProgress(), 100);
    CTestConstruction& added = *construction;
    Province(2).AddConstruction(std::move(construction));
    added.CreateSiteModels("build");
    EXPECT_EQ(added.GetProgressBar()->GetProgress(), 100);
    // No day passes before this step: a construction due today is finished by today's update.
    Province(2).DailyUpdate();
    EXPECT_TRUE(Province(2).GetConstructions().empty());
}

TEST_F(ConstructionKinds, AFailedMissionaryRaisesARevoltOfATaxThirdPlusOne) {
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    auto pikes = std::make_unique<CSubUnitDefinition>("pikes", 0);
    ReadFromText(*pikes, "type = infantry");
    // The test owns this definition, which is not in the registry, and keeps it alive past the
    // Complete call below.
    Country(1).SetPreferredUnit(0, *pikes);
    Province(2).AddCore(Tag(1), false);
    Province(2).SetOwner(Tag(1), Date("1450.1.1"), false, false);
    // 7.000 / 3.000 = 2.333, + 1.000: three regiments.
    Province(2).SetBaseTax(CFixedPoint(7), false);
    CMissionaryConstruction& construction = SendMissionary(2);
    NextDraws({50}, 100);
    construction.Complete();
    const CUnit* revolt = nullptr;
    // Looks the revolt up by owner, so that other units in the province cannot be mistaken for it.
    for (const CUnit* unit : Province(2).GetUnits())
        if (unit->GetOwner() == rebels) revolt = unit;
    ASSERT_NE(revolt, nullptr);
    // The sum is 3.333 and its fraction raises no fourth regiment.
    EXPECT_EQ(revolt->GetSubUnitCount(), 3);
    EXPECT_EQ(&Province(2).GetReligion(), &Religion("moon"));
}
