// Provinces on the test map: the saved form, the operations with their history entries, country lists,
// refreshes and log lines, and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "history/provincehistory.h"
#include "logrecorder.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mapfixture.h"
#include "message/messagehandler.h"
#include "persist/keywordids.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// Two cultures, two religions, two goods, three buildings, two technology groups and the countries
// AAA, BBB, CCC and REB (indices 1 to 4), all there before the map makes its provinces.
class TheProvince : public CMapTest {
protected:
    // The base fixture goes first because the rest builds on it. The date is set before the map is
    // loaded and again stands as "today" for the tests: setters that take no date stamp their
    // history entries with 1450.3.4, and the looting limits are counted back from it.
    void SetUp() override {
        CMapTest::SetUp();
        CCultureDatabase::GetInstance().Load(*ReaderOver("cultures.txt", "westfolk = { valdorian kestrish }\n"));
        CReligionDatabase::GetInstance().Load(*ReaderOver(
            "religion.txt", "solarian = { solar = { color = { 1 2 3 } } moon = { color = { 3 2 1 } } }\n"));
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", "fort = { }\ntemple = { }\nmarket = { }\n"));
        CTradeGoodsDatabase::GetInstance().Load(*ReaderOver("tradegoods.txt", "grain = { }\nwine = { }\n"));
        CTechnologyDatabase::GetInstance().Read(
            *ReaderOver("technology.txt", "groups = { western = 1.000 eastern = 0.800 }\n"));
        CStaticModifierDatabase::GetInstance().Read(
            *ReaderOver("static_modifiers.txt", "looted = { local_tax_modifier = -0.500 }\n"));
        // The codes are added in this order so that m_tags[0] holds index 1 (AAA) and m_tags[3]
        // index 4 (REB). Changing the order changes what Tag(1) to Tag(4) mean in all the tests
        // below.
        for (const char* code : {"AAA", "BBB", "CCC", "REB"}) m_tags.push_back(Countries().AddCountry(code));
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.4")));
        // Kept as a pointer, not a reference, because a test may load another map and point this
        // at it.
        m_map = &LoadMap();
        GetCurrentGameState().GetEmpire().Reset();
    }

    // The base fixture is taken down before the databases, and these go in the reverse of the
    // order in which SetUp filled them, so no database is released while one loaded after it is
    // still there. The message handler is released too, though SetUp does not touch it: the
    // discovery test expects exactly one posted message and must not find one from another test.
    void TearDown() override {
        CMapTest::TearDown();
        CMessageHandler::Release();
        CStaticModifierDatabase::Release();
        CTechnologyDatabase::Release();
        CTradeGoodsDatabase::Release();
        CBuildingDatabase::Release();
        CReligionDatabase::Release();
        CCultureDatabase::Release();
    }

    static CCountryDatabase& Countries() { return CCountryDatabase::GetInstance(); }
    // Takes the country's index, which starts at 1, not a position in the vector. With 0 the
    // subtraction gives -1, which as size_t is a huge number far outside the vector; valid values
    // are 1 to 4.
    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    // Looks the province up through m_map at each call, so after a new map is loaded it gives that
    // map's province. A reference taken before the load still names the old one.
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    // The result is dereferenced unchecked, so the name must be one of the three that SetUp reads:
    // fort, temple or market.
    static const CBuilding& Building(const char* name) { return *CBuildingDatabase::GetInstance().FindBuilding(name); }

    // Being a member, it is constructed before SetUp runs and destroyed after TearDown, so it
    // spans the whole life of the databases filled in between.
    CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    // Points to what LoadMap returned; this class does not delete it.
    CMap* m_map = nullptr;
};

}  // namespace

// Fills nearly every saved value, mixing calls that ask for a history entry with calls that do
// not, then compares two saves with a full Reset between them. Comparing text against text catches
// a value that is written but not read back, without listing the fields by hand.
TEST_F(TheProvince, SavesLoadsAndSavesAgainToTheSameBytes) {
    CProvince& province = Province(2);
    province.GetFlags().SetFlag("visited");
    // The first flag asks for a history entry. The controller set on the next line differs from
    // the owner on purpose, so that both are written and neither can be mistaken for the other on
    // reading.
    province.SetOwner(Tag(1), CZAMDate(), true, false);
    province.SetController(Tag(2), CZAMDate(), false);
    province.AddCore(Tag(1), true);
    province.AddCore(Tag(3), false);
    province.SetCulture(*CCultureDatabase::GetInstance().FindCulture("kestrish"), true);
    province.SetReligion(*CReligionDatabase::GetInstance().FindReligion("moon"), true);
    province.SetCapitalName("Holm", true);
    // 1'000'500 thousandths are 1000.500 people, which the save must show with its fraction.
    province.SetCitySize(CFixedPoint::FromRaw(1'000'500), true, false);
    province.SetBaseTax(CFixedPoint::FromRaw(5'500), true);
    province.SetManpower(CFixedPoint::FromRaw(2'000), true);
    province.SetRevoltRisk(CFixedPoint::FromRaw(1'250), true);
    province.AddToEmpire(true);
    province.SetTradeGoods(*CTradeGoodsDatabase::GetInstance().FindTradeGoods("wine"), true);
    province.AddBuilding(Building("fort"), true);
    province.AddBuilding(Building("market"), false);
    // The temple was never built here, yet the call still leaves a history entry; the count of 16
    // at the end includes it.
    province.RemoveBuilding(Building("temple"), true);
    province.Discover(Tag(2), CZAMDate(std::string("1440.1.1")), true, false);
    // The history keeps a native size in whole people; the province keeps its fraction.
    province.SetNativeSize(CFixedPoint::FromRaw(2'500), false);
    province.SetNativeHostileness(4, true);
    province.SetNativeFerocity(3, true);
    province.GetTimedModifiers().Add("looted", 30, GetCurrentGameState().GetCurrentDate());

    const std::string first = WriteMembers(province);
    // Without this the old values would still be in place, and the second save could match the
    // first even if reading had restored nothing.
    province.Reset();
    ReadFromText(province, first);
    const std::string second = WriteMembers(province);
    EXPECT_EQ(second, first);

    // Every value of the table is there, in its order; the native size keeps its fraction.
    std::vector<std::string> keys;
    // The order of this list is part of the test: the keys are searched for one after another from
    // the last hit onwards, so moving a key here, or a value in the save, makes the search fail.
    for (const char* key : {"flags=", "name=", "owner=\"AAA\"", "controller=\"BBB\"", "core=\"AAA\"", "core=\"CCC\"",
                            "culture=kestrish", "religion=moon", "capital=\"Holm\"", "citysize=1000.500",
                            "base_tax=5.500", "manpower=2.000", "revolt_risk=1.250", "hre=yes", "trade_goods=wine",
                            "fort=yes", "market=yes", "history=", "discovery_dates=", "discovery_religion_dates=",
                            "discovered_by={BBB }", "native_size=2.500", "native_hostileness=4", "native_ferocity=3",
                            "modifier="}) {
        keys.push_back(key);
    }
    size_t at = 0;
    for (const std::string& key : keys) {
        const size_t found = first.find(key, at);
        EXPECT_NE(found, std::string::npos) << key << " in\n" << first;
        // The search position moves only on a hit. After a missing key the following ones are
        // still looked for from the last good place, so one gap gives one failure and not a whole
        // row of them.
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(province.GetNativeSize(), CFixedPoint::FromRaw(2'500));
    EXPECT_TRUE(GetCurrentGameState().GetEmpire().IsMember(2));
    // Counts the calls above that asked for history: owner, one core, culture, religion, capital,
    // city size, base tax, manpower, revolt risk, empire, trade goods, fort, temple, discovery,
    // hostileness and ferocity make 16. The controller, the second core, the market and the native
    // size passed false. The entries counted were read back from the text.
    EXPECT_EQ(province.GetHistory().GetEntries().size(), 16u);
}

// Province 3 is left as the map made it, so what appears in its save is what is written for an
// untouched province.
TEST_F(TheProvince, WritesNoZerosAndAlwaysWhoKnowsIt) {
    const std::string text = WriteMembers(Province(3));
    for (const char* key : {"owner", "controller", "core", "culture", "religion", "capital", "citysize", "garrison",
                            "base_tax", "manpower", "revolt_risk", "hre", "trade_goods", "history", "native",
                            "looted", "winter", "modifier", "fort"}) {
        // The equals sign is added so that a key matches as a key and not as part of some other
        // word in the text.
        EXPECT_EQ(text.find(std::string(key) + "="), std::string::npos) << key << " in\n" << text;
    }
    EXPECT_NE(text.find("discovered_by={}"), std::string::npos) << text;
    // A province nobody has discovered holds 9999.1.1 in each date slot. There are three slots
    // here although SetUp names two technology groups.
    EXPECT_NE(text.find("discovery_dates={9999.1.1 9999.1.1 9999.1.1 }"), std::string::npos) << text;
}

TEST_F(TheProvince, ReadsValuesOneByOneAndSkipsWhatItDoesNotKnow) {
    CProvince& province = Province(2);
    // Built first so that "temple=no" below has something to take away; otherwise the check that
    // it is gone would pass without the line being read.
    province.AddBuilding(Building("temple"), false);
    CLogRecorder log;
    // One text mixes good lines with unknown keys, codes and names, and with blocks in braces that
    // must be skipped whole. Good lines stand after bad ones, so a reader that lost its place
    // would miss them. The text ends after "base_tax=" with no value, which must not upset what
    // was read before.
    ReadFromText(province,
                 "hre=no\n"
                 "temple=no\n"
                 "fort=yes\n"
                 "barn=yes\n"
                 "owner=\"ZZZ\"\n"
                 "core=\"QQQ\"\n"
                 "culture=\"nowhere\"\n"
                 "religion=\"none\"\n"
                 "trade_goods=\"gold\"\n"
                 "owner=\"REB\"\n"
                 "controller=\"REB\"\n"
                 "discovery_dates={1400.1.1 1401.1.1 1402.1.1 1403.1.1 1404.1.1 }\n"
                 "discovery_religion_dates={1410.1.1 1411.1.1 1412.1.1 1413.1.1 }\n"
                 "discovered_by={AAA XYZ CCC }\n"
                 "looted=\"1449.1.1\"\n"
                 "winter=7\n"
                 "last_control_change={ year=1400 }\n"
                 "military_construction={ x=1 }\n"
                 "base_tax=");
    EXPECT_FALSE(province.IsInEmpire());
    EXPECT_FALSE(province.HasBuilding(Building("temple")));
    EXPECT_TRUE(province.HasBuilding(Building("fort")));
    // Rebels never own; as controller of an unowned province they hold it alone.
    EXPECT_FALSE(province.GetOwner().IsValid());
    // REB is refused as owner but accepted as controller, and taking control of an unowned
    // province does not make it the owner, as it would for an ordinary country.
    EXPECT_EQ(province.GetController(), Tag(4));
    EXPECT_TRUE(province.GetCores().empty());
    EXPECT_FALSE(province.GetCulture().IsValid());
    EXPECT_FALSE(province.GetReligion().IsValid());
    EXPECT_FALSE(province.GetTradeGoods().IsValid());
    // Surplus dates have no slot and are passed over.
    const CTechnologyDatabase& technology = CTechnologyDatabase::GetInstance();
    // The dates in the text are numbered to match the slots: group 0 gets 1400.1.1, group 1 gets
    // 1401.1.1 and so on. The expected year is built by appending the group to "140", which works
    // for single-digit groups.
    for (int32_t group = 0; group < technology.GetGroupCount(); ++group) {
        EXPECT_EQ(province.GetDiscoveryDate(technology.GetGroup(group)),
                  CZAMDate(std::string("140" + std::to_string(group) + ".1.1")));
    }
    // The unknown XYZ stands between AAA and CCC, so finding CCC shows that a bad code is passed
    // over without ending the list.
    EXPECT_TRUE(province.IsDiscoveredBy(Tag(1)));
    EXPECT_FALSE(province.IsDiscoveredBy(Tag(2)));
    EXPECT_TRUE(province.IsDiscoveredBy(Tag(3)));
    // The looted date is kept; the flag waits for the daily step.
    EXPECT_EQ(province.GetLootedDate(), CZAMDate(std::string("1449.1.1")));
    EXPECT_FALSE(province.IsLooted());
    // The text says 7; the level is brought down to 3.
    EXPECT_EQ(province.GetWinterLevel(), 3);
    // Asks just that something was logged. How many lines the bad values give is left open.
    EXPECT_FALSE(log.Lines(LOG_ERROR).empty());
}

// A looting less than 180 days back is saved whether or not the daily step has raised the flag since
// the load: a save, a load and a save keep it. Today is 1450.3.4.
TEST_F(TheProvince, ALoadedLootingIsSavedAgainUntilItLiesHalfAYearBack) {
    struct Case {
        const char* date;
        bool saved;
    };
    // The limit lies between the second and third dates. From 1449.9.6 to 1450.3.4 is 179 days,
    // still under 180, so the date is saved; from 1449.9.5 it is exactly 180 and the date is
    // dropped. The last date lies in the future, which also counts as less than 180 days back.
    for (const Case& c : std::initializer_list<Case>{
             {"1450.3.4", true}, {"1449.9.6", true}, {"1449.9.5", false}, {"1450.5.1", true}}) {
        CProvince& province = Province(2);
        province.Reset();
        ReadFromText(province, std::string("looted=\"") + c.date + "\"\n");
        // Reading sets the date but not the flag, so the save that follows has to decide by the
        // date alone.
        EXPECT_FALSE(province.IsLooted()) << c.date;
        const std::string first = WriteMembers(province);
        EXPECT_EQ(first.find(std::string("looted=\"") + c.date + "\"") != std::string::npos, c.saved) << c.date << " in\n" << first;
        province.Reset();
        ReadFromText(province, first);
        // Holds for the dropped date as well: the first save then has no looted line, and neither
        // has the one made after reading it.
        EXPECT_EQ(WriteMembers(province), first) << c.date;
    }
}

// An unknown controller is passed over with a line: the province stays held by its owner, as the
// save written after it (which names no controller) reads back.
TEST_F(TheProvince, AnUnknownControllerLeavesTheOwnerHoldingIt) {
    // Both orders matter. In the first text the owner already holds the province when the bad
    // controller comes; in the second the bad controller comes while nobody owns it, and the owner
    // read later must still take control. "ZZZBBB" ends in a known code, which must not be picked
    // out of it.
    for (const char* text : {"owner=\"AAA\"\ncontroller=\"ZZZBBB\"\n", "controller=\"ZZZ\"\nowner=\"AAA\"\n"}) {
        CProvince& province = Province(2);
        // Clears what the previous text left. Without it AAA would already hold the province in
        // the second pass and the checks would prove nothing.
        province.SetOwnerAndController(CCountryTag(), CZAMDate(), false);
        CLogRecorder log;
        ReadFromText(province, text);
        EXPECT_EQ(province.GetOwner(), Tag(1)) << text;
        EXPECT_EQ(province.GetController(), Tag(1)) << text;
        // The known owner gives no line, so the single one belongs to the unknown controller.
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << text;
    }
}

TEST_F(TheProvince, BringsSavedValuesOutsideTheSettersBoundsWithinThem) {
    // What the setters never store comes only from a careless or hostile file: the value is brought
    // within the setters' bounds and a line says so; a value within them is read as written.
    struct SCase {
        const char* text;
        // A plain function pointer is enough because the lambdas below capture nothing.
        // Fixed-point values are read as raw thousandths, so they and the plain integers can share
        // one expected type.
        int32_t (*read)(const CProvince&);
        int32_t expected;
        bool logged;
    };
    const auto citySize = [](const CProvince& p) { return p.GetCitySize().GetRaw(); };
    const auto baseTax = [](const CProvince& p) { return p.GetBaseTax().GetRaw(); };
    const auto manpower = [](const CProvince& p) { return p.GetManpower().GetRaw(); };
    const auto revoltRisk = [](const CProvince& p) { return p.GetRevoltRisk().GetRaw(); };
    const auto garrison = [](const CProvince& p) { return p.GetGarrison().GetRaw(); };
    const auto nativeSize = [](const CProvince& p) { return p.GetNativeSize().GetRaw(); };
    const auto ferocity = [](const CProvince& p) { return p.GetNativeFerocity(); };
    const auto hostileness = [](const CProvince& p) { return p.GetNativeHostileness(); };
    // The limits are tried from both sides. 2147483.647 is INT32_MAX in thousandths: too much for
    // a city size, which is cut to MaxCitySize, but kept for base tax, which has no upper bound of
    // its own. A city size of 999999.000 equals the maximum exactly and so is accepted without a
    // line. Negative values become 0, down to the smallest int32_t.
    const SCase cases[] = {
        {"citysize=-5.000", citySize, 0, true},
        {"citysize=2147483.647", citySize, CProvince::MaxCitySize, true},
        {"citysize=999999.000", citySize, CProvince::MaxCitySize, false},
        {"base_tax=-5.000", baseTax, 0, true},
        {"base_tax=2147483.647", baseTax, INT32_MAX, false},
        {"manpower=-0.001", manpower, 0, true},
        {"revolt_risk=-3.000", revoltRisk, 0, true},
        {"garrison=-1.000", garrison, 0, true},
        {"native_size=-2.500", nativeSize, 0, true},
        {"native_ferocity=-2147483648", ferocity, 0, true},
        {"native_hostileness=-1", hostileness, 0, true},
        {"native_hostileness=2147483647", hostileness, INT32_MAX, false},
    };
    for (const SCase& c : cases) {
        CProvince& province = Province(2);
        province.Reset();
        // Made anew in each pass, after the Reset, so that lines from one case are not counted for
        // the next.
        CLogRecorder log;
        ReadFromText(province, std::string(c.text) + "\n");
        EXPECT_EQ(c.read(province), c.expected) << c.text;
        EXPECT_EQ(!log.Lines(LOG_ERROR).empty(), c.logged) << c.text;
    }
}

TEST_F(TheProvince, ResetPutsEveryFieldBack) {
    CProvince& province = Province(2);
    const CReligion& moon = *CReligionDatabase::GetInstance().FindReligion("moon");
    // A province without a religion counts towards the null religion. Other provinces have none
    // either, so the number is remembered and compared instead of being expected to be a fixed
    // one.
    const int32_t nullCount = CNullReligion::GetInstance().GetProvinceCount();
    province.SetReligion(moon, false);
    EXPECT_EQ(moon.GetProvinceCount(), 1);
    province.SetOwnerAndController(Tag(1), CZAMDate(), true);
    province.AddBuilding(Building("fort"), true);
    province.SetBaseTax(CFixedPoint::FromRaw(3'000), true);
    province.SetName("Newholm");
    province.Reset();
    // The religions keep their own counts, so Reset has to take the province off the old religion
    // and add it to the null one again. Clearing the field alone would leave moon at 1.
    EXPECT_EQ(moon.GetProvinceCount(), 0);
    EXPECT_EQ(CNullReligion::GetInstance().GetProvinceCount(), nullCount);
    EXPECT_FALSE(province.GetOwner().IsValid());
    EXPECT_FALSE(province.HasBuilding(Building("fort")));
    EXPECT_EQ(province.GetBaseTax(), CFixedPoint());
    EXPECT_TRUE(province.GetHistory().GetEntries().empty());
    EXPECT_NE(province.GetName(), "Newholm");
}

// The walks over the held buildings read the slots marked as filled alone: after each kind of change
// of the slots, they meet the buildings a scan of every slot finds, in slot order, each of them valid
// (the walk over the slots alone meets the same slots), and a visit that answers false ends the walk.
TEST_F(TheProvince, TheHeldBuildingsAreTheFilledSlotsInSlotOrder) {
    CProvince& province = Province(2);
    // The yardstick for the walk: looks at each slot and leaves out those that hold the null
    // building, compared by address. The slots are fetched anew on each call because the changes
    // below may alter them.
    const auto scanned = [&province] {
        std::vector<std::pair<size_t, const CBuilding*>> held;
        const std::vector<const CBuilding*>& slots = province.GetBuildingSlots();
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (slots[slot] != &CNullBuilding::GetInstance()) held.emplace_back(slot, slots[slot]);
        return held;
    };
    const auto walked = [&province] {
        std::vector<std::pair<size_t, const CBuilding*>> held;
        // Answering true tells the walk to go on; forgetting it would end the walk at the first
        // building.
        province.ForEachHeldBuilding([&held](size_t slot, const CBuilding& building) {
            held.emplace_back(slot, &building);
            return true;
        });
        return held;
    };
    // Judges the slots by IsValid and not by address, so that the slot walk is measured by a
    // second, separate rule.
    const auto validSlots = [&province] {
        std::vector<size_t> valid;
        const std::vector<const CBuilding*>& slots = province.GetBuildingSlots();
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (slots[slot]->IsValid()) valid.push_back(slot);
        return valid;
    };
    const auto walkedSlots = [&province] {
        std::vector<size_t> held;
        province.ForEachHeldSlot([&held](size_t slot) {
            held.push_back(slot);
            return true;
        });
        return held;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        size_t held;
    };
    // The changes build on one another and must stay in this order. Market and fort give 2;
    // removing the fort leaves the market; the temple, added twice, counts once, giving 2; Reset
    // gives 0. The first text brings market and fort, and the second swaps the market for the
    // temple while the fort stays, so the count is 2 again.
    const Case cases[] = {
        {"none", [] {}, 0},
        {"two added", [&] {
             province.AddBuilding(Building("market"), false);
             province.AddBuilding(Building("fort"), true);
         }, 2},
        {"one removed", [&] { province.RemoveBuilding(Building("fort"), true); }, 1},
        {"one added twice", [&] { for (int i = 0; i < 2; ++i) province.AddBuilding(Building("temple"), false); }, 2},
        {"reset", [&] { province.Reset(); }, 0},
        {"read", [&] { ReadFromText(province, "market=yes\ntemple=no\nfort=yes\n"); }, 2},
        {"read again", [&] { ReadFromText(province, "market=no\ntemple=yes\n"); }, 2},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(walked(), scanned()) << c.what;
        EXPECT_EQ(walked().size(), c.held) << c.what;
        EXPECT_EQ(walkedSlots(), validSlots()) << c.what;
    }
    // Two buildings are held at this point, so a single visit shows that the false answer stopped
    // the walk. The visitor returns 1 < 1, which is false, on its first call.
    size_t visits = 0;
    province.ForEachHeldBuilding([&visits](size_t, const CBuilding&) { return ++visits < 1; });
    EXPECT_EQ(visits, 1u);
    visits = 0;
    province.ForEachHeldSlot([&visits](size_t) { return ++visits < 1; });
    EXPECT_EQ(visits, 1u);
}

// The map keeps what a unit's entry reads of each province beside its centroid; after every kind of
// change of those facts, and in a map made anew, the map's entry of every province holds the province's
// own (or, for an index it cannot hold, tells its reader to ask the province) and the centroid its
// template's.
TEST_F(TheProvince, TheMapsEntryFactsFollowEveryChangeOfThem) {
    // Lives outside the steps because one step fills it and a later one reads it.
    std::string saved;
    // Has a code but index 0, so it is a tag that names no country and is still not the default
    // tag.
    const CCountryTag noCountry("XXX", 0);
    // INT16_MAX + 1 is worked out as an int, giving 32768 without overflow: the first index too
    // large for the map's entry.
    const CCountryTag farIndex("QQQ", INT16_MAX + 1);
    // The steps run in order on the same map, and later ones rely on what earlier ones left. Their
    // lambdas call Province again instead of holding a reference, since one step replaces the map.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as loaded", [] {}},
        {"an owner, who takes control", [&] { Province(2).SetOwner(Tag(1), CZAMDate(), true, false); }},
        {"another controller", [&] { Province(2).SetController(Tag(2), CZAMDate(), true); }},
        {"a controller, who takes the ownerless province", [&] { Province(3).SetController(Tag(3), CZAMDate(), false); }},
        {"owner and controller", [&] { Province(4).SetOwnerAndController(Tag(2), CZAMDate(), true); }},
        {"rebels, who never own", [&] { Province(4).SetOwner(Tag(4), CZAMDate(), true, false); }},
        {"rebels in control", [&] { Province(4).SetController(Tag(4), CZAMDate(), true); }},
        {"an owner that is no country", [&] { Province(3).SetOwner(noCountry, CZAMDate(), false, false); }},
        {"the empire joined", [&] {
             Province(2).AddToEmpire(true);
             Province(3).AddToEmpire(false);
         }},
        {"the empire left", [&] { Province(3).RemoveFromEmpire(true); }},
        {"a sea zone held", [&] { Province(5).SetOwnerAndController(Tag(1), CZAMDate(), false); }},
        {"an index beyond the entries", [&] { Province(1).SetOwner(farIndex, CZAMDate(), false, false); }},
        {"an index beyond the entries given back", [&] { Province(1).SetOwner(Tag(3), CZAMDate(), false, false); }},
        {"the last index the entries hold, and a controller beyond them", [&] {
             // 32767 is the last index that still fits, so province 1 keeps its entry, while
             // province 3, whose controller has 32768, does not. Both sides of the limit are thus
             // tested in one step.
             Province(1).SetOwnerAndController(CCountryTag("QQR", INT16_MAX), CZAMDate(), false);
             Province(3).SetController(farIndex, CZAMDate(), false);
         }},
        {"reset", [&] {
             // The text must be taken before the Reset, while province 2 still has its owner, its
             // other controller and its place in the empire; the next step reads it back.
             saved = WriteMembers(Province(2));
             Province(2).Reset();
         }},
        {"read back", [&] { ReadFromText(Province(2), saved); }},
        {"the empire's joining undone", [&] {
             // Reading the text back has put province 2 in the empire again, so applying the
             // change with false has a membership to take away.
             CEmpireStatusChange joining(Province(2));
             joining.SetValue(true);
             joining.Apply(false);
         }},
        {"a new map", [&] { m_map = &LoadMap(); }},
        {"an owner in the new map", [&] { Province(3).SetOwnerAndController(Tag(2), CZAMDate(), true); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        const std::vector<SProvinceSearchFacts>& kept = m_map->GetSearchFacts();
        // These two stop the test instead of merely failing it, because the loop below indexes the
        // list by province id and would read past a shorter one.
        ASSERT_EQ(kept.size(), static_cast<size_t>(m_map->GetProvinceCount())) << name;
        ASSERT_EQ(m_map->GetCentroids().size(), kept.size()) << name;
        // Looks at all provinces after each step, so a change that writes into the wrong
        // province's entry is found too.
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
            const CProvince& province = Province(id);
            EXPECT_EQ(kept[static_cast<size_t>(id)].centroid, province.GetTemplate().GetCentroid())
                << name << ", province " << id;
            const SProvinceEntryFacts& entry = kept[static_cast<size_t>(id)].entry;
            const int32_t owner = province.GetOwner().GetIndex();
            const int32_t controller = province.GetController().GetIndex();
            // One index that is too large is enough to make the whole entry unusable, even if the
            // other would fit.
            const bool fits = owner <= INT16_MAX && controller <= INT16_MAX;
            EXPECT_EQ(entry.IsKept(), fits) << name << ", province " << id;
            // An entry that is not kept promises nothing about its other members, so they are not
            // compared.
            if (!fits) continue;
            EXPECT_EQ(entry.owner, owner) << name << ", province " << id;
            EXPECT_EQ(entry.controller, controller) << name << ", province " << id;
            EXPECT_EQ(entry.IsSeaZone(), province.IsSeaZone()) << name << ", province " << id;
            EXPECT_EQ((entry.facts & SProvinceEntryFacts::InEmpire) != 0, province.IsInEmpire())
                << name << ", province " << id;
            EXPECT_EQ((entry.facts & SProvinceEntryFacts::OwnerValid) != 0, province.GetOwner().IsValid())
                << name << ", province " << id;
        }
    }
}

TEST_F(TheProvince, OwnershipFollowsTheTable) {
    CInGameIdler screen;
    CProvince& province = Province(2);
    // Set before the first change; otherwise the requests for a refresh that are compared below
    // would not reach the screen.
    province.SetListener(&screen);

    // A controller on an unowned province also becomes its owner, without history.
    province.SetController(Tag(1), CZAMDate(), true);
    EXPECT_EQ(province.GetOwner(), Tag(1));
    // Just the controller's entry, although the owner changed in the same call.
    EXPECT_EQ(HistoryTypes(province), (std::vector<int32_t>{KEYWORD_CONTROLLER}));
    EXPECT_EQ(Country(1).GetOwnedProvinces(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Country(1).GetControlledProvinces(), (std::vector<int32_t>{2}));
    // The owner's change, then the controller's: each asks for kind 1, then 256.
    const SRefreshes ownerRefreshes{257, {2}};
    // The kinds 1 and 256 combine to 257, and province 2 is listed twice, once for each of the two
    // changes.
    EXPECT_EQ(Refreshes(screen), (SRefreshes{257, {2, 2}}));

    // Rebels, natives and pirates never own.
    for (const char* code : {"NAT", "PIR"}) Countries().AddCountry(code);
    // The refused call leaves the old owner in place; it does not make the province unowned.
    for (const char* code : {"REB", "NAT", "PIR"}) {
        province.SetOwner(Countries().FindTag(code), CZAMDate(), true, false);
        EXPECT_EQ(province.GetOwner(), Tag(1)) << code;
    }

    // Losing control of the capital costs its owner 0.200 prestige, once per real change.
    Country(1).SetCapitalId(2);
    // Drops the requests made so far, so that the next comparison sees those of one change of
    // controller alone.
    screen.ClearRefreshRequests();
    province.SetController(Tag(2), CZAMDate(), true);
    // -200 thousandths are the -0.200.
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint::FromRaw(-200));
    EXPECT_EQ(Refreshes(screen), ownerRefreshes);
    EXPECT_TRUE(Country(1).GetControlledProvinces().empty());
    EXPECT_EQ(Country(2).GetControlledProvinces(), (std::vector<int32_t>{2}));
    province.SetController(Tag(3), CZAMDate(), true);
    // The capital passes from BBB to CCC here. AAA had already lost it, so its prestige stays at
    // -0.200 and does not fall to -0.400.
    EXPECT_EQ(Country(1).GetPrestige(), CFixedPoint::FromRaw(-200));

    // A new owner moves the province between the owned lists and records the change.
    province.SetOwner(Tag(3), CZAMDate(), true, false);
    EXPECT_TRUE(Country(1).GetOwnedProvinces().empty());
    EXPECT_EQ(Country(3).GetOwnedProvinces(), (std::vector<int32_t>{2}));
    EXPECT_EQ(HistoryTypes(province).back(), KEYWORD_OWNER);
}

TEST_F(TheProvince, CoresAreAddedOnceAndLogTheirFailures) {
    CProvince& province = Province(2);
    CLogRecorder log;
    province.AddCore(Tag(1), true);
    // A repeated core and the removal of a missing one change nothing: they log a line and leave
    // no history entry, though both ask for one.
    province.AddCore(Tag(1), true);
    province.RemoveCore(Tag(2), true);
    EXPECT_EQ(province.GetCores(), (std::vector<CCountryTag>{Tag(1)}));
    EXPECT_EQ(Country(1).GetCoreProvinces(), (std::vector<int32_t>{2}));
    // The lines are compared whole, including their spelling and the closing line break, so any
    // change to the log text must be made here as well.
    EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{
                                        "Failed to set prov 2 as core for AAA, it is allready core!\n",
                                        "Failed to remove prov 2 as core for BBB, it hasnt got it!\n"}));
    province.RemoveCore(Tag(1), true);
    EXPECT_TRUE(province.GetCores().empty());
    EXPECT_TRUE(Country(1).GetCoreProvinces().empty());
    // Four calls asked for history and two succeeded; just those two have entries.
    EXPECT_EQ(HistoryTypes(province), (std::vector<int32_t>{KEYWORD_ADD_CORE, KEYWORD_REMOVE_CORE}));
}

TEST_F(TheProvince, TheOwnersCoreAnswerIsTheCoresOwn) {
    // The province keeps whether its owner holds a core: after every change of the owner or the cores
    // (a save read back in either order, a reset) each tag's answer is the cores' own.
    CProvince& province = Province(2);
    struct Step {
        const char* what;
        std::function<void()> make;
    };
    // Resets first, so the text alone decides the result. The other steps build on the state left
    // by the one before.
    const auto readBack = [&](const char* text) {
        province.Reset();
        ReadFromText(province, text);
    };
    for (const Step& step : std::vector<Step>{
             {"no owner, no core", [] {}},
             {"a core without owner", [&] { province.AddCore(Tag(1), false); }},
             {"the owner of the core", [&] { province.SetOwner(Tag(1), CZAMDate(), false, false); }},
             {"an owner without a core", [&] { province.SetOwner(Tag(2), CZAMDate(), false, false); }},
             {"the owner's core added", [&] { province.AddCore(Tag(2), true); }},
             {"another core removed", [&] { province.RemoveCore(Tag(1), true); }},
             {"the owner's core removed", [&] { province.RemoveCore(Tag(2), true); }},
             {"an owner given its core back", [&] {
                  // The core is added while BBB still owns the province, so the kept answer has to
                  // be worked out again when the owner changes, not just when a core is added.
                  province.AddCore(Tag(3), false);
                  province.SetOwner(Tag(3), CZAMDate(), true, false);
              }},
             {"reset", [&] { province.Reset(); }},
             {"read back, the owner first", [&] { readBack("owner=\"AAA\"\ncore=\"BBB\"\ncore=\"AAA\"\n"); }},
             {"read back, the core first", [&] { readBack("core=\"CCC\"\nowner=\"CCC\"\n"); }},
             {"read back without the owner's core", [&] { readBack("core=\"CCC\"\nowner=\"AAA\"\n"); }},
         }) {
        step.make();
        const std::vector<CCountryTag>& cores = province.GetCores();
        // The default tag and the current owner are asked about besides the four countries. The
        // owner is the case with a kept answer, and without an owner it must still agree with the
        // list.
        for (const CCountryTag& tag : {Tag(1), Tag(2), Tag(3), Tag(4), CCountryTag(), province.GetOwner()}) {
            EXPECT_EQ(province.IsCore(tag), std::find(cores.begin(), cores.end(), tag) != cores.end())
                << step.what << ": " << tag.GetCode();
        }
    }
    // The last text leaves CCC with a core and AAA as owner without one, so these two lines
    // confirm by fixed values that the answers really differ.
    EXPECT_TRUE(province.IsCore(Tag(3)));
    EXPECT_FALSE(province.IsCore(province.GetOwner()));
}

TEST_F(TheProvince, SettersClampAndRecord) {
    CProvince& province = Province(2);
    // -1 is -0.001, the smallest step below zero, and becomes 0; the next two lines do the same
    // for the smallest int32_t and for a plain integer.
    province.SetBaseTax(CFixedPoint::FromRaw(-1), true);
    province.SetManpower(CFixedPoint::FromRaw(INT32_MIN), false);
    province.SetNativeFerocity(-3, false);
    EXPECT_EQ(province.GetBaseTax(), CFixedPoint());
    EXPECT_EQ(province.GetManpower(), CFixedPoint());
    EXPECT_EQ(province.GetNativeFerocity(), 0);
    province.SetCitySize(CFixedPoint::FromRaw(INT32_MAX), false, false);
    EXPECT_EQ(province.GetCitySize(), CFixedPoint::FromRaw(CProvince::MaxCitySize));
    // The last argument asks for at least the size of a city: 0.005 people are raised to
    // CityCitySize. The call above passes false there and is held by the upper bound alone.
    province.SetCitySize(CFixedPoint::FromRaw(5), false, true);
    EXPECT_EQ(province.GetCitySize(), CFixedPoint::FromRaw(CProvince::CityCitySize));
    // The sum lies far below zero and stops at 0.
    province.AddCitySize(CFixedPoint::FromRaw(INT32_MIN));
    EXPECT_EQ(province.GetCitySize(), CFixedPoint());
    // Only the base tax was set with history asked for. Its entry is made even though the value
    // had to be raised to 0.
    EXPECT_EQ(HistoryTypes(province), (std::vector<int32_t>{KEYWORD_BASE_TAX}));
    EXPECT_EQ(province.GetHistory().GetEntries()[0]->GetDate(), CZAMDate(std::string("1450.3.4")));
}

TEST_F(TheProvince, DiscoveryRecordsOnceAndReachesTheOwnersCapital) {
    // AAA's capital is province 3, and AAA owns both 2 and 3. That is what lets the discovery of
    // province 2 reach the capital below.
    Country(1).SetCapitalId(3);
    Province(3).SetOwner(Tag(1), CZAMDate(), false, false);
    Province(2).SetOwner(Tag(1), CZAMDate(), false, false);
    const CZAMDate date(std::string("1445.6.1"));
    Province(2).Discover(Tag(2), date, true, false);
    // The same discovery again must add no second entry, neither here nor in the capital.
    Province(2).Discover(Tag(2), date, true, false);
    EXPECT_TRUE(Province(3).IsDiscoveredBy(Tag(2)));
    EXPECT_EQ(HistoryTypes(Province(2)), (std::vector<int32_t>{KEYWORD_DISCOVERED_BY}));
    EXPECT_EQ(HistoryTypes(Province(3)), (std::vector<int32_t>{KEYWORD_DISCOVERED_BY}));
    // The date is looked up by BBB's technology group, not by the country itself.
    EXPECT_EQ(Province(2).GetDiscoveryDate(Country(2).GetTechnologyGroup()), date);

    // The local player is told; a province it forgets shows terra incognita again.
    GetCurrentGameState().SetPlayerTag(Tag(3));
    GetCurrentGameState().SetTerraIncognita(true);
    Province(4).UpdateTerraIncognita();
    // Mind the sense of this value: it is true while the province is hidden from the player and
    // false once the player knows it.
    EXPECT_TRUE(Province(4).GetTemplate().GetDiscovery());
    Province(4).Discover(Tag(3), date, false, true);
    EXPECT_FALSE(Province(4).GetTemplate().GetDiscovery());
    // Stops the test if the list is empty, since the next line reads its first element. The
    // earlier discoveries by BBB, made before a player was set and with the last flag false,
    // posted nothing.
    ASSERT_EQ(CMessageHandler::GetInstance().GetPostedMessages().size(), 1u);
    EXPECT_EQ(CMessageHandler::GetInstance().GetPostedMessages()[0].GetParameter("PROV"), Province(4).GetName());
    Province(4).ClearDiscoveredBy(Tag(3));
    EXPECT_FALSE(Province(4).IsDiscoveredBy(Tag(3)));
    EXPECT_TRUE(Province(4).GetTemplate().GetDiscovery());
}

TEST_F(TheProvince, SelectionShowsALandProvinceAndClearsForASeaZone) {
    CRecordingScreen screen;
    CSelection selection;
    // Province 2 has no listener yet, so selecting it tells the screen nothing.
    Province(2).OnSelected(selection);
    EXPECT_TRUE(screen.selected.empty());
    Province(2).SetListener(&screen);
    // The sea zone gets the listener too, so that its silence below cannot come from having none.
    Province(5).SetListener(&screen);
    Province(2).OnSelected(selection);
    EXPECT_EQ(screen.selected, (std::vector<int32_t>{2}));
    // Puts something into the selection, so that finding it empty afterwards shows that the sea
    // zone cleared it.
    selection.AddTail(&Province(2));
    Province(5).OnSelected(selection);
    EXPECT_TRUE(selection.IsEmpty());
    // Still the one earlier entry: selecting the sea zone does not reach the screen as a
    // selection.
    EXPECT_EQ(screen.selected, (std::vector<int32_t>{2}));
}

TEST_F(TheProvince, CitySizeGivesItsClassAndFactor) {
    struct Case {
        int32_t people;  // thousandths of a person
        bool colony;
        bool city;
        int32_t level;
        int32_t factor;
    };
    // A colony begins at 0.999 people and a city at 1000. The level counts whole hundreds of
    // people but is at least 1: 150 give 1, 999 give 9, 201000 give 2010. The factor is a tenth
    // for each level, so level 9 gives 0.900 and level 10 gives 1.000, and it stops at 2.000.
    // Below 0.999 people the province is neither colony nor city, and its factor is 1.000.
    for (const Case& c : std::vector<Case>{
             {998, false, false, 1, 1000},
             {999, true, false, 1, 100},
             {150'000, true, false, 1, 100},
             {999'000, true, false, 9, 900},
             {1'000'000, false, true, 10, 1000},
             {201'000'000, false, true, 2010, 2000},
             {301'000'000, false, true, 3010, 2000},
         }) {
        Province(2).SetCitySize(CFixedPoint::FromRaw(c.people), false, false);
        EXPECT_EQ(Province(2).IsColony(), c.colony) << c.people;
        EXPECT_EQ(Province(2).IsCity(), c.city) << c.people;
        EXPECT_EQ(Province(2).IsPopulated(), c.colony || c.city) << c.people;
        EXPECT_EQ(Province(2).GetColonySizeLevel(), c.level) << c.people;
        EXPECT_EQ(Province(2).GetCitySizeFactor(), CFixedPoint::FromRaw(c.factor)) << c.people;
    }
}

TEST_F(TheProvince, BordersCountOnlyPassableNeighbours) {
    // 1 and 2 share only an impassable border; 2 and 3 a plain one.
    Province(1).SetOwner(Tag(1), CZAMDate(), false, false);
    // Owner and controller are set together first and the controller is changed afterwards. Giving
    // CCC control while the province was unowned would have made it the owner as well, and the two
    // could not be told apart.
    Province(3).SetOwnerAndController(Tag(2), CZAMDate(), false);
    Province(3).SetController(Tag(3), CZAMDate(), false);
    EXPECT_FALSE(Province(2).BordersOwner(Tag(1)));
    EXPECT_TRUE(Province(2).BordersOwner(Tag(2)));
    EXPECT_FALSE(Province(2).BordersController(Tag(2)));
    EXPECT_TRUE(Province(2).BordersController(Tag(3)));
    // Either role is enough here: BBB borders as owner and CCC as controller. AAA, behind the
    // impassable border, does not count.
    EXPECT_TRUE(Province(2).BordersCountry(Tag(2)));
    EXPECT_TRUE(Province(2).BordersCountry(Tag(3)));
    EXPECT_FALSE(Province(2).BordersCountry(Tag(1)));
}

TEST_F(TheProvince, RevoltRiskAddsUpAndIsRaisedToItsMinimum) {
    CProvince& province = Province(2);
    province.SetRevoltRisk(CFixedPoint::FromRaw(2'000), false);
    province.GetModifier().SetValue(MODIFIER_LOCAL_REVOLT_RISK, CFixedPoint::FromRaw(-4'000));
    province.GetModifier().SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint::FromRaw(500));
    // Set on AAA before it controls the province, so the first total below can show that it is
    // left out: 2.000 - 4.000 = -2.000.
    Country(1).GetModifier().SetValue(MODIFIER_GLOBAL_REVOLT_RISK, CFixedPoint::FromRaw(1'000));
    // Without a controller the global value does not count.
    EXPECT_EQ(province.GetTotalRevoltRisk(), CFixedPoint::FromRaw(-2'000));
    province.SetController(Tag(1), CZAMDate(), false);
    // Now AAA's 1.000 is added, giving -1.000. The plain total may be negative; the minimum of
    // 0.500 is applied by the effective value alone.
    EXPECT_EQ(province.GetTotalRevoltRisk(), CFixedPoint::FromRaw(-1'000));
    EXPECT_EQ(province.GetEffectiveRevoltRisk(), CFixedPoint::FromRaw(500));
}

TEST_F(TheProvince, NationalismLastsThirtyYearsAfterTheOwnerChange) {
    CProvince& province = Province(2);
    // The years are worked out from the game's current date, so the test moves that date instead
    // of passing one in.
    auto at = [](const char* date) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(date))); };
    province.SetOwner(Tag(1), CZAMDate(std::string("1550.1.1")), true, false);
    at("1599.1.1");
    // The first recorded owner never causes nationalism.
    EXPECT_EQ(province.GetNationalismYears(), 0);
    // The second recorded owner is the one that starts the thirty years, counted from 1600.
    province.SetOwnerAndController(Tag(2), CZAMDate(std::string("1600.5.1")), true);
    EXPECT_EQ(province.GetLastOwnerChangeDate(Tag(2)), CZAMDate(std::string("1600.5.1")));
    struct Case {
        const char* date;
        int32_t years;
    };
    // Calendar years are counted, not full years since the change: 30 - (1600 - 1600) = 30 on the
    // last day of 1600, and one day later already 30 - 1 = 29. The year 1629 leaves 1, and 1630
    // leaves 0.
    for (const Case& c : std::vector<Case>{{"1600.12.31", 30}, {"1601.1.1", 29}, {"1629.6.1", 1}, {"1630.1.1", 0}}) {
        at(c.date);
        EXPECT_EQ(province.GetNationalismYears(), c.years) << c.date;
    }
    // Back to a date that gave 29 above, so the zeros that follow come from the city size and the
    // core and not from the time passed.
    at("1601.1.1");
    province.SetCitySize(CFixedPoint::FromRaw(500'000), false, false);
    EXPECT_EQ(province.GetNationalismYears(), 0);  // a colony
    // 5000 people make it a city again; otherwise the colony would still explain the zero, and the
    // core would not be tested.
    province.SetCitySize(CFixedPoint::FromRaw(5'000'000), false, false);
    province.AddCore(Tag(2), false);
    EXPECT_EQ(province.GetNationalismYears(), 0);  // a core of its owner
}
