// The province history on the test map: its written form read back unchanged, the name lookups and
// rejected keys with their log lines, and applying and undoing the changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../definitions/definitionstestsupport.h"
#include "../map/provinceworld.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/trademanagement.h"

using definitions_test::CLogLines;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

class ProvinceHistory : public CProvinceWorld {
protected:
    // A fresh history of the province read from the text.
    std::unique_ptr<CProvinceHistory> Read(int32_t id, const std::string& text) const {
        auto history = std::make_unique<CProvinceHistory>(Province(id));
        ReadFromText(*history, text);
        return history;
    }
    static CFixedPoint Fixed(int32_t raw) { return CFixedPoint::FromRaw(raw); }
};

}  // namespace

TEST_F(ProvinceHistory, TheWrittenFormReadsBackIntoTheSameHistory) {
    const auto read = Read(1,
                           "owner = AAA\ncontroller = XXX\nadd_core = AAA\nremove_core = BBB\nculture = kestrish\n"
                           "religion = moon\ntrade_goods = wool\ncapital = \"Valmont\"\nbase_tax = 3.500\n"
                           "manpower = 2\nrevolt_risk = -1.250\ncitysize = 1000.5\nnative_size = 3.7\n"
                           "native_ferocity = 4\nnative_hostileness = -7\nhre = yes\ncot = no\n"
                           "discovered_by = western\ndiscovered_by = BBB\nfort = yes\n"
                           "1450.2.3 = { owner = BBB palace = no }\n1450.2.3 = { hre = no }\n1399.12.31 = { cot = yes }\n");
    const std::string written = WriteMembers(*read);
    // Native sizes are whole numbers; city sizes keep their thousandths.
    EXPECT_NE(written.find("native_size=3.000\n"), std::string::npos) << written;
    EXPECT_NE(written.find("citysize=1000.500\n"), std::string::npos) << written;
    EXPECT_NE(written.find("1450.2.3={\n"), std::string::npos) << written;
    // Cultures, religions and trade goods are written as unquoted words.
    for (const char* word : {"culture=kestrish\n", "religion=moon\n", "trade_goods=wool\n"})
        EXPECT_NE(written.find(word), std::string::npos) << word << " in " << written;
    const auto again = Read(1, written);
    EXPECT_EQ(WriteMembers(*again), written);
    // Twenty undated changes, then the dated blocks in date order, those of one date apart.
    ASSERT_EQ(again->GetEntries().size(), 23u);
    EXPECT_EQ(again->GetEntries()[20]->GetDate(), CZAMDate("1399.12.31"));
    EXPECT_EQ(again->GetEntries()[22]->GetEntries().size(), 1u);
}

// Values at the ends of their range, and city sizes however large (they keep their thousandths),
// read back as written, load after load.
TEST_F(ProvinceHistory, ValuesAtTheEndsOfTheirRangeReadBackAsWritten) {
    struct Case { const char* text; const char* written; };
    for (const Case c : {
             Case{"native_size = -99999999999", "native_size=-2147483.000\n"},
             Case{"native_size = 99999999999", "native_size=2147483.000\n"},
             Case{"base_tax = -99999999999", "base_tax=-2147483.648\n"},
             Case{"citysize = 1e30", "citysize=2147483.647\n"},
             Case{"native_hostileness = 99999999999", "native_hostileness=2147483647\n"},
             Case{"citysize = 9602.200", "citysize=9602.200\n"},
             Case{"citysize = 8192.001", "citysize=8192.001\n"},
             Case{"citysize = 1999999.999", "citysize=1999999.999\n"},
             Case{"citysize = 2.0005", "citysize=2.001\n"},
         }) {
        const std::string written = WriteMembers(*Read(1, c.text));
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(WriteMembers(*Read(1, written)), written) << c.text;
    }
}

TEST_F(ProvinceHistory, LookupsAndRejectedKeysLogOnceAndReadingGoesOn) {
    // `logged`: the start of the one error line, followed by the province's name where a lookup failed.
    struct Case { const char* text; const char* logged; size_t changes; bool names = true; };
    for (const Case c : {
             Case{"owner = XXX", "", 1},
             Case{"controller = XXX", "", 1},
             Case{"add_core = XXX", "Unknown countrytag XXX for add-core in ", 1},
             Case{"remove_core = QQQ", "Unknown countrytag QQQ for remove-core in ", 1},
             Case{"owner = QQQ", "Unknown countrytag for QQQ owner-change in ", 1},
             Case{"controller = QQQ", "Unknown countrytag QQQ for control-change in ", 1},
             Case{"culture = elvish", "Unknown Culture in ProvinceHistory ==>'elvish'<==  for ", 1},
             Case{"religion = none", "Unknown Religion in ProvinceHistory ==>'none'<==  for ", 1},
             Case{"trade_goods = ore", "Unknown TradeGoods in ProvinceHistory ==>'ore'<==  for ", 1},
             Case{"discovered_by = nowhere", "", 1},
             // A number key whose value is no number is dropped; the key after it is read.
             Case{"base_tax = abc\nmanpower = 2", "History command 'base_tax' without a number for province: ", 1},
             Case{"citysize = nan", "History command 'citysize' without a number for province: ", 0},
             Case{"native_ferocity = fierce", "History command 'native_ferocity' without a number for province: ", 0},
             // A rejected key's block is skipped whole: its inner owner is never read.
             Case{"castle = { owner = BBB base_tax = 9 }\nbase_tax = 2", "Unknown History Command ==>'castle'<==", 1, false},
             // A dated block whose keys were all rejected is dropped.
             Case{"1450.1.1 = { castle = yes }", "Unknown History Command ==>'castle'<==", 0, false},
         }) {
        CLogLines errors(LOG_ERROR);
        const auto history = Read(1, c.text);
        EXPECT_EQ(history->GetEntries().size(), c.changes) << c.text;
        if (*c.logged) {
            ASSERT_EQ(errors.Get().size(), 1u) << c.text;
            const std::string expected = std::string(c.logged) + (c.names ? Province(1).GetName() : "");
            EXPECT_NE(errors.Get()[0].find(expected), std::string::npos) << errors.Get()[0];
        } else {
            EXPECT_TRUE(errors.Get().empty()) << c.text << ": " << errors.Get().front();
        }
        if (c.changes == 0) {
            EXPECT_EQ(WriteMembers(*history), "") << c.text;
        }
    }
}

TEST_F(ProvinceHistory, ApplyingAndUndoingRestoresTheExactValues) {
    CProvince& province = Province(1);
    struct Case {
        const char* text;
        std::function<void()> set;
        std::function<int32_t()> get;
        int32_t before;
        int32_t applied;
    };
    for (const Case& c : {
             Case{"base_tax = 5", [&] { province.SetBaseTax(Fixed(3500), false); },
                  [&] { return province.GetBaseTax().GetRaw(); }, 3500, 5000},
             Case{"manpower = 1.250", [&] { province.SetManpower(Fixed(2750), false); },
                  [&] { return province.GetManpower().GetRaw(); }, 2750, 1250},
             Case{"revolt_risk = 4", [&] { province.SetRevoltRisk(Fixed(1001), false); },
                  [&] { return province.GetRevoltRisk().GetRaw(); }, 1001, 4000},
             Case{"citysize = 2000", [&] { province.SetCitySize(Fixed(1500500), false, false); },
                  [&] { return province.GetCitySize().GetRaw(); }, 1500500, 2000000},
             Case{"native_size = 3.7", [&] { province.SetNativeSize(Fixed(12345), false); },
                  [&] { return province.GetNativeSize().GetRaw(); }, 12345, 3000},
             Case{"native_hostileness = 9", [&] { province.SetNativeHostileness(2, false); },
                  [&] { return province.GetNativeHostileness(); }, 2, 9},
         }) {
        c.set();
        const auto history = Read(1, c.text);
        // Back and forth twice: each forward application keeps the value it replaces.
        for (int round = 0; round < 2; ++round) {
            history->Apply(true);
            EXPECT_EQ(c.get(), c.applied) << c.text;
            history->Apply(false);
            EXPECT_EQ(c.get(), c.before) << c.text;
        }
    }
}

TEST_F(ProvinceHistory, OwnersCoresAndBuildingsComeAndGo) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.SetController(Tag(2), CZAMDate(), false);
    CLogLines errors(LOG_ERROR);
    const auto history = Read(2, "owner = XXX\nadd_core = CCC\nfort = yes\nhre = no\n1450.1.1 = { palace = yes }\n");
    history->Apply(true);
    EXPECT_EQ(province.GetOwner().GetIndex(), 0);
    EXPECT_EQ(province.GetController().GetIndex(), 0);
    EXPECT_TRUE(province.IsCore(Tag(3)));
    EXPECT_TRUE(province.HasBuilding(Building("fort")));
    EXPECT_TRUE(province.HasBuilding(Building("palace")));
    EXPECT_FALSE(province.IsInEmpire());
    history->Apply(false);
    EXPECT_EQ(province.GetOwner(), Tag(1));
    EXPECT_EQ(province.GetController(), Tag(2));
    EXPECT_FALSE(province.IsCore(Tag(3)));
    EXPECT_FALSE(province.HasBuilding(Building("fort")));
    EXPECT_FALSE(province.HasBuilding(Building("palace")));
    // Undoing "hre = no" adds the province to the empire, whatever it was before.
    EXPECT_TRUE(province.IsInEmpire());
    // A controller without owner is told.
    const auto occupied = Read(3, "controller = BBB\n");
    occupied->Apply(true);
    EXPECT_TRUE(errors.Contains(Province(3).GetName() + "has no owner set when BBB is set as controller. "));
    // A capital-only building outside its owner's capital is told; an owner without a capital yet (a
    // replay sets the countries after the provinces) has none to compare with.
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    const auto palace = Read(2, "palace = yes\n");
    struct Capital { int32_t id; bool told; };
    for (const Capital c : {Capital{0, false}, Capital{2, false}, Capital{1, true}}) {
        CLogLines told(LOG_ERROR);
        Country(1).SetCapitalId(c.id);
        palace->Apply(true);
        palace->Apply(false);
        EXPECT_EQ(told.Contains("A capital-only building 'palace' has been added to " + province.GetName()), c.told)
            << "capital " << c.id;
    }
}

// Undone, a change puts back what stood before it was applied, not the opposite of its own value: a
// core or centre the province held already stays, a discovery is taken back from the group it was made
// for even after the discovering country has changed its group.
TEST_F(ProvinceHistory, UndoingAChangePutsBackWhatStoodBefore) {
    CProvince& province = Province(2);
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    struct Case { const char* text; bool coreBefore, centreBefore; };
    for (const Case c : {Case{"add_core = CCC", true, false}, Case{"add_core = CCC", false, false},
                         Case{"remove_core = CCC", false, false}, Case{"remove_core = CCC", true, false},
                         Case{"cot = yes", false, true}, Case{"cot = yes", false, false},
                         Case{"cot = no", false, false}, Case{"cot = no", false, true}}) {
        if (c.coreBefore) province.AddCore(Tag(3), false);
        else province.RemoveCore(Tag(3), false);
        if (c.centreBefore && !trade.FindCenterAt(province)) trade.CreateCenterOfTrade(province, false);
        if (!c.centreBefore) trade.DestroyCenterOfTrade(province, false);
        const auto history = Read(2, std::string(c.text) + "\n");
        history->Apply(true);
        history->Apply(false);
        EXPECT_EQ(province.IsCore(Tag(3)), c.coreBefore) << c.text << " core before " << c.coreBefore;
        EXPECT_EQ(trade.FindCenterAt(province) != nullptr, c.centreBefore) << c.text << " centre before " << c.centreBefore;
    }

    const CTechnologyGroup& western = *CTechnologyDatabase::GetInstance().FindGroup("western");
    Country(2).SetTechnologyGroup(western);
    const CZAMDate undiscovered = province.GetDiscoveryDate(western);
    const auto discovery = Read(2, "1350.1.1 = { discovered_by = BBB }\n");
    discovery->Apply(true);
    EXPECT_EQ(province.GetDiscoveryDate(western), CZAMDate("1350.1.1"));
    Country(2).SetTechnologyGroup(CNullTechnologyGroup::GetInstance());
    discovery->Apply(false);
    EXPECT_EQ(province.GetDiscoveryDate(western), undiscovered);
    EXPECT_FALSE(province.IsDiscoveredBy(Tag(2)));
}
