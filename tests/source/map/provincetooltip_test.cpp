// The province's map tooltip: terra incognita, the title, the colonial-range line, the six map modes,
// the relation keys and the fort line, with the sample world's texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/ingameidler.h"
#include "base/conversions.h"
#include "definitions/modifier.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technologystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "map/centeroftrade.h"
#include "map/maptext.h"
#include "text/localisedtext.h"
#include "provinceworld.h"

namespace {

// Thousandths again: 2'000 is fort level 2, and 1'000'000 is a city size of 1000.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// Expected strings are put together from text keys, so the tests pin which texts appear and in
// what order, not their wording.
std::string T(const char* key) {
    return LocalizeMapText(key);
}

// The local player plays AAA; the screen is the in-game one, in the terrain mode.
class ProvinceTooltip : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        GetCurrentGameState().SetPlayerTag(Tag(1));
        // The map keeps a pointer to this member, and tests change the map mode through m_screen
        // without setting the idler again.
        m_map->SetIdler(&m_screen);
    }
    void TearDown() override {
        // m_screen is destroyed with this fixture, before the base's own members, so the map has
        // to let go of it first.
        m_map->SetIdler(nullptr);
        CProvinceWorld::TearDown();
    }
    // Starts from an empty tooltip on each call, so nothing from an earlier mode or screen can
    // remain in the text or description.
    CTooltipText Tooltip(int32_t id) const {
        CTooltipText tooltip;
        Province(id).GetTooltipText(tooltip);
        return tooltip;
    }
    // The heading of an owned province, name and then owner in brackets; an unowned one shows its
    // bare name, as the colonial range test expects.
    std::string Title(int32_t id, int32_t owner) const {
        return Province(id).GetName() + " (" + Tag(owner).GetName() + ")";
    }
    // Brings its own leading line break, so it is appended directly to whatever comes before. The
    // level arrives as finished text, either a number or the text for "none".
    static std::string FortLine(const std::string& level) { return "\n" + T("FORT_LEVEL") + ": " + level; }

    CInGameIdler m_screen;
};

}  // namespace

// The same undiscovered province is read three times: hidden in the game, shown on the front end,
// and shown in the game once the player's country has discovered it. Only the last reading has a
// fort line.
TEST_F(ProvinceTooltip, TerraIncognitaHidesAllButOnTheFrontEnd) {
    GetCurrentGameState().SetTerraIncognita(true);
    Province(2).SetOwnerAndController(Tag(2), CZAMDate(), false);
    const CTooltipText hidden = Tooltip(2);
    EXPECT_EQ(hidden.text, T("TERRA_INCOGNITA"));
    EXPECT_EQ(hidden.description, T("TI_DESC"));
    EXPECT_EQ(hidden.flag, 1);

    // A screen that answers as the front end does.
    struct CFrontEndLike final : CScreenlessIdler {
        bool IsFrontEnd() const override { return true; }
    } frontEnd;
    m_map->SetIdler(&frontEnd);
    // The front end's map shows the province, and no fort line in the terrain mode.
    EXPECT_EQ(Tooltip(2).text, Title(2, 2) + " - ( @BBB)");
    // Besides restoring the in-game screen for the next check, this takes the map off frontEnd,
    // which lives only until the end of the test.
    m_map->SetIdler(&m_screen);
    Province(2).Discover(Tag(1), CZAMDate(), false, false);
    EXPECT_EQ(Tooltip(2).text, Title(2, 2) + " - ( @BBB)" + FortLine(T("none")));
}

// One province is given something to show in every mode, then read once per mode. Owner and
// controller differ on purpose: the terrain and political modes then print both flags,
// "@AAA/@BBB", where a province held by its owner prints one.
TEST_F(ProvinceTooltip, EachMapModeShowsItsFacts) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.SetController(Tag(2), CZAMDate(), false);
    province.SetReligion(Religion("moon"), false);
    Country(1).SetReligion(Religion("solar"));
    province.AddToEmpire(false);
    // Set after owner and controller, because a change of controller rebuilds the province's
    // values and would drop it. Raw 2'000 appears as "2" in the fort line.
    province.GetModifier().SetValue(MODIFIER_FORT_LEVEL, Fixed(2'000));
    province.IncreaseWinter();
    // The centre lies in province 3 while the tooltip is for province 2, so the trade text must
    // name the centre's province and not the one pointed at.
    CCenterOfTrade centre(&Province(3));
    province.SetCenterOfTrade(&centre);
    const std::string title = Title(2, 1);
    const std::string fort = FortLine("2");
    struct Case {
        int32_t mode;
        std::string text;
    };
    // The trade mode is the one real mode without a fort line. Mode 6 lies past the last mode and
    // must give the bare title, with neither facts nor fort.
    for (const Case& c : std::initializer_list<Case>{
             {CZAMIdler::MAP_MODE_TERRAIN, title + " - ( @AAA/@BBB)\n" + T("MILD_WINTER") + fort},
             {CZAMIdler::MAP_MODE_POLITICAL, title + " - ( @AAA/@BBB)" + fort},
             {CZAMIdler::MAP_MODE_RELIGIOUS, title + "\n" + T("PROVIRO_REL") + ": " +
                                                 Religion("moon").GetLocalizedName() + "\n" + T("PROVIRO_SREL") +
                                                 ": " + Religion("solar").GetLocalizedName() + fort},
             {CZAMIdler::MAP_MODE_EMPIRE, title + "\n" + T("PROVIRO_EMPIRE") + fort},
             {CZAMIdler::MAP_MODE_TRADE, title + " - " + T("PROVIRO_COT") + " " + Province(3).GetName()},
             {CZAMIdler::MAP_MODE_DIPLOMATIC, title + "\n " + Tag(1).GetName() + ": " + T("NEUTRAL") + fort},
             {6, title},
         }) {
        m_screen.SetMapMode(c.mode);
        EXPECT_EQ(Tooltip(2).text, c.text) << c.mode;
        // The separate description is filled in the trade mode alone; in the other cases it has to
        // be empty.
        EXPECT_EQ(Tooltip(2).description.empty(), c.mode != CZAMIdler::MAP_MODE_TRADE) << c.mode;
    }
    // The centre is a local of this test, so the province drops its pointer before the centre is
    // destroyed.
    province.SetCenterOfTrade(nullptr);
}

TEST_F(ProvinceTooltip, TheTradeModeShowsThePlayersMerchantsInTheCentre) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(2), CZAMDate(), false);
    CCenterOfTrade centre(&Province(3));
    province.SetCenterOfTrade(&centre);
    m_screen.SetMapMode(CZAMIdler::MAP_MODE_TRADE);
    // Fills the description text with already formatted numbers: amounts carry two decimals, the
    // merchants' level none.
    const auto description = [](const char* total, const char* level, const char* value) {
        CLocalizedText text = GetMapText("OL_COT_DESC");
        text.AddStringParameter("TOTAL", total);
        text.AddStringParameter("NUM", level);
        text.AddStringParameter("VALUE", value);
        return FormatMapText(text);
    };
    // No merchants of the player: level 0, no line of merchants on their way.
    EXPECT_EQ(Tooltip(2).description, description("0.00", "0", "0.00"));

    // A reference into the centre, looked up by the player's country index, so the changes below
    // show in the next tooltip without being stored back.
    CCoTMerchant& merchant = *centre.GetMerchant(Tag(1).GetIndex());
    merchant.SetLevel(2);
    merchant.SetValue(Fixed(1'500));
    // The date added first is the later of the two, 2 April against 20 March. The expected text
    // names it, so the tooltip shows the first entry in the list and not the earliest date.
    const CZAMDate first(std::string("1450.4.2"));
    merchant.AddEnroute(first);
    merchant.AddEnroute(CZAMDate(std::string("1450.3.20")));
    CLocalizedText enroute = GetMapText("OL_ENROUTE_COT_DESC");
    enroute.AddStringParameter("NUM", "2");
    enroute.AddStringParameter("DATE", first.GetLocalizedText());
    // The total stays at 0.00 although the merchant now has a value of 1.50: setting a merchant's
    // value does not change the centre's total.
    EXPECT_EQ(Tooltip(2).description, description("0.00", "2", "1.50") + "\n" + FormatMapText(enroute));
    // Guards the comparison above: if the text had no place for the date, both sides would match
    // whatever date the tooltip chose.
    EXPECT_NE(FormatMapText(enroute).find(first.GetLocalizedText()), std::string::npos);
    province.SetCenterOfTrade(nullptr);
}

TEST_F(ProvinceTooltip, ASeaZoneShowsItsNameAndItsWinter) {
    CProvince& sea = Province(5);
    sea.IncreaseWinter();
    // Read back from the province instead of assumed, so the expectation holds whether or not the
    // sample world lets winter rise at sea.
    const bool hasWinter = sea.GetWinterLevel() > 0;
    for (int32_t mode = 0; mode <= 5; ++mode) {
        m_screen.SetMapMode(mode);
        // Only mode 0 adds the winter. No mode gives a sea zone an owner or a fort line.
        const std::string winter = mode == 0 && hasWinter ? "\n" + T("MILD_WINTER") : "";
        EXPECT_EQ(Tooltip(5).text, sea.GetName() + winter) << mode;
    }
}

// One status, the player's towards the owner, gathers standings step by step, and the tooltip is
// read after each.
TEST_F(ProvinceTooltip, TheRelationKeyIsTheFirstThatHolds) {
    Province(2).SetOwnerAndController(Tag(2), CZAMDate(), false);
    m_screen.SetMapMode(CZAMIdler::MAP_MODE_DIPLOMATIC);
    CDiplomacyStatus& status = Country(1).GetRelation(Tag(2));
    const auto line = [this](const char* key) {
        return Title(2, 2) + "\n " + Tag(2).GetName() + ": " + T(key) + FortLine(T("none"));
    };
    EXPECT_EQ(Tooltip(2).text, line("NEUTRAL"));
    // Each step adds a standing that comes before every one added earlier.
    // The status holds relations weakly: the test keeps them.
    std::vector<std::shared_ptr<CRelation>> kept;
    // Stores the relation under its base type but returns it under its own, which the typed
    // setters need.
    const auto keep = [&kept](auto relation) {
        kept.push_back(relation);
        return relation;
    };
    const CCountryTag we = Tag(1), they = Tag(2);
    const auto war = std::make_shared<CWar>();
    struct Step {
        std::function<void()> add;
        const char* key;
    };
    // The list runs from the weakest key to the strongest, and the checks depend on what earlier
    // steps left in place, so a new relation has to go in at its rank. For one relation type the
    // order of the two countries decides the key: a union of (we, they) gives INUNIONUS, (they,
    // we) gives LEADUNIONSUS.
    for (const Step& step : std::vector<Step>{
             {[&] { status.SetGuarantee(keep(std::make_shared<CGuarantee>(they, we, CZAMDate()))); }, "THEYGUARANTING"},
             {[&] { status.SetGuarantee(keep(std::make_shared<CGuarantee>(we, they, CZAMDate()))); }, "WEGUARANTEED"},
             {[&] { status.SetAlliance(keep(std::make_shared<CAlliance>(we, they, CZAMDate()))); }, "ALLIEDWITHTHEM"},
             {[&] { status.SetRoyalMarriage(keep(std::make_shared<CRoyalMarriage>(we, they, CZAMDate()))); },
              "ROYALMARRIAGEWE"},
             {[&] { status.SetDependency(keep(std::make_shared<CVassal>(we, they, CZAMDate()))); }, "LEADVASSALWE"},
             {[&] { status.SetDependency(keep(std::make_shared<CVassal>(they, we, CZAMDate()))); }, "OURVASSAL"},
             {[&] { status.SetDependency(keep(std::make_shared<CUnion>(we, they, CZAMDate()))); }, "INUNIONUS"},
             {[&] { status.SetDependency(keep(std::make_shared<CUnion>(they, we, CZAMDate()))); }, "LEADUNIONSUS"},
             {[&] { status.SetWarAlly(true); }, "OURWARALLY"},
             {[&] { status.SetWar(war); }, "ATWARWITHUS"},
         }) {
        step.add();
        EXPECT_EQ(Tooltip(2).text, line(step.key)) << step.key;
    }
    // A player who plays no country sees no standing, only the fort.
    GetCurrentGameState().SetPlayerTag(CCountryTag());
    // The whole relation line disappears, although the status between the two countries still
    // holds the war.
    EXPECT_EQ(Tooltip(2).text, Title(2, 2) + FortLine(T("none")));
}

// The steps build on each other: no source, a port city out of range, the same port within range,
// a port too small, and finally a neighbour through the capital's area.
TEST_F(ProvinceTooltip, TheColonialRangeLineNamesItsSource) {
    CProvince& target = Province(3);  // unowned land between province 2 and the strait to 4
    m_screen.SetMapMode(CZAMIdler::MAP_MODE_POLITICAL);
    const std::string plain = target.GetName() + FortLine(T("none"));
    EXPECT_EQ(Tooltip(3).text, plain);  // the player owns nothing: no line

    // A port city of the player: its distance, red beyond the range, yellow within.
    CProvince& port = Province(2);
    port.SetOwnerAndController(Tag(1), CZAMDate(), false);
    // 1000 is just enough to count as a city; the same port at 999 further down is not one.
    port.SetCitySize(Fixed(1'000'000), false, false);
    CFixedPoint distance;
    Country(1).GetProvinceDistance(distance, port, target);
    // With no range technology the range is 0, so a distance of 0 would not lie beyond it and the
    // red case below would prove nothing.
    ASSERT_GT(distance.GetRaw(), 0);
    const std::string shown = FixedToString(distance.GetRaw(), 0);
    // The line ends with its own break and the fort line begins with another, which leaves an
    // empty line between them.
    const auto line = [&](const char* colour, const std::string& best, const std::string& range, int32_t source) {
        return target.GetName() + "\n" + T("LEDGER_COLONIAL_RANGE") + ": " + colour + best + ColourNormal + "/" +
               range + " <= " + Province(source).GetName() + "\n" + FortLine(T("none"));
    };
    EXPECT_EQ(Tooltip(3).text, line(ColourRed, shown, "0", 2));
    // The range stays merged for the rest of the test, which is why the later lines also show
    // 50000.
    CTechnology level(0);
    level.Read(*database_test::ReaderOver("level.txt", "range = 50000.000"));
    Country(1).GetTechnologyStatus().Merge(level);
    EXPECT_EQ(Tooltip(3).text, line(ColourYellow, shown, "50000", 2));
    // A port that is no city does not count.
    port.SetCitySize(Fixed(999'000), false, false);
    EXPECT_EQ(Tooltip(3).text, plain);

    // A neighbour in the owner area of the capital is the source; no port city: 99999. A capital
    // outside any owner area makes no neighbour the source.
    Country(1).SetCapitalId(2);
    EXPECT_EQ(Tooltip(3).text, plain);
    // The port is still too small to be a city, so only the shared area makes it the source. With
    // no port city to measure from, the distance reads 99999, which is beyond 50000 and therefore
    // red.
    port.SetOwnerArea(OwnerArea(1));
    EXPECT_EQ(Tooltip(3).text, line(ColourRed, "99999", "50000", 2));
    port.SetOwnerArea(nullptr);
}
