// A country's cached statistics and relation status on the test map: neighbours (itself among them
// once two of its provinces touch, each once in both passes, and those of the pass over all as each
// country's own pass finds them through each change of owners, lists and adjacencies), the standing casus belli at and above
// the badboy limit (at every place of the pass over all) and from each of its grounds alone or
// together, a refusal, a tie and a taken mark at every place of the pass over all counted as each
// country's own pass counts them, the buildings counted on
// the owned provinces of the map alone, the counts and the casus belli following each change of their
// grounds between passes (also through a change of tag, a reset, an overwritten status and a country
// made late, in the pass over all), the pass over all with the countries' counts on the worker
// pool's threads as the walk in order (also through careless lists and statuses, which it walks in
// order), prestige ranks shared on a tie, the monthly relation drift with its ties' and religions'
// terms and its clamp, the month's walk over every country as its steps one by one (also at the values'
// bounds, through a table grown in the middle of the walk, and of faiths, cultures and borders of
// their own), relation values made equal on both sides, what the drift reads of a country following
// each writer of its fields, the ratings by the number of better countries, and the leaders counted
// by type.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "../map/mapfixture.h"
#include "country/country.h"
#include "country/countrystatistics.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/religion.h"
#include "diplomacy/war.h"
#include "log/logstream.h"
#include "map/provincetemplate.h"
#include "military/leader.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "platform/workerpool.h"
#include "relations.h"
#include "statisticsrecord.h"

using definitions_test::ReadFromText;

namespace {

// Releases the religions and cultures a test reads, as it ends.
struct SFaithsAndCulturesReleased {
    ~SFaithsAndCulturesReleased() {
        CReligionDatabase::Release();
        CCultureDatabase::Release();
    }
};

class CountryStatistics : public CMapTest {
protected:
    static CCountry& Make(const std::string& code) {
        return *CCountryDatabase::GetInstance().AddCountry(code).GetCountry();
    }
    // The map with four countries of land: VAL holds provinces 1 and 2, MER 3, ORE 4 and ZED 5.
    void MakeFourCountriesOfLand() {
        LoadMap();
        for (const char* code : {"VAL", "MER", "ORE", "ZED"}) Make(code);
        CCurrentGameState& game = GetCurrentGameState();
        game.SetupCountries();
        const CZAMDate date("1450.1.1");
        for (const auto& [id, code] : std::initializer_list<std::pair<int32_t, const char*>>{
                 {1, "VAL"}, {2, "VAL"}, {3, "MER"}, {4, "ORE"}, {5, "ZED"}})
            game.GetProvince(id)->SetOwnerAndController(CCountryDatabase::GetInstance().FindTag(code), date, false);
    }
    // A country that owns the provinces of ids 1..count (ids alone: no map needed for the counts).
    static CCountry& MakeOwning(const std::string& code, int32_t count) {
        CCountry& country = Make(code);
        for (int32_t id = 1; id <= count; ++id) country.AddOwnedProvince(id);
        return country;
    }
    // Every value and mirror entry of the countries toward each other, and the register's open
    // markets, after two months in which every country of the database made its month's relation
    // steps one way: each country's walk, or its step toward each country with land one by one.
    struct SMonthsAfter {
        std::vector<int32_t> values;
        std::vector<uint16_t> mirrors;
        int64_t openMarkets = 0;
    };
    static SMonthsAfter StepTwoMonths(const std::vector<CCountry*>& countries, bool walked,
                                      const std::function<void(int32_t)>& beforeMonth) {
        const CCountryDatabase& database = CCountryDatabase::GetInstance();
        for (int32_t month = 0; month < 2; ++month) {
            beforeMonth(month);
            for (int32_t index = 0; index < database.GetCount(); ++index) {
                CCountry* country = database.GetCountry(index);
                if (!country) continue;
                const CCountry::SRelationDriftBasis basis = country->GetMonthlyDriftBasis();
                if (walked) {
                    country->StepMonthlyRelations(basis);
                    continue;
                }
                for (int32_t at = 0; at < database.GetCount(); ++at) {
                    const CCountry* other = database.GetCountry(at);
                    if (other && !other->GetOwnedProvinces().empty()) country->StepMonthlyRelation(basis, *other);
                }
            }
        }
        SMonthsAfter after;
        for (const CCountry* country : countries) {
            for (const CCountry* other : countries) after.values.push_back(country->GetRelationValue(other->GetTag()).GetRaw());
            after.mirrors.insert(after.mirrors.end(), country->GetRelationMirror().begin(), country->GetRelationMirror().end());
        }
        const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
        after.openMarkets = std::count_if(relations.begin(), relations.end(),
                                          [](const auto& relation) { return relation->GetType() == KEYWORD_OPEN_MARKET; });
        return after;
    }
};

TEST_F(CountryStatistics, TwoTouchingProvincesMakeTheCountryItsOwnNeighbour) {
    GetCurrentGameState();
    LoadMap();
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    const CZAMDate date("1450.1.1");
    GetCurrentGameState().GetProvince(2)->SetOwnerAndController(valdoria.GetTag(), date, false);
    GetCurrentGameState().GetProvince(3)->SetOwnerAndController(valdoria.GetTag(), date, false);
    valdoria.UpdateProvinceStatistics();
    EXPECT_TRUE(valdoria.IsNeighbour(valdoria.GetTag().GetIndex()));
    EXPECT_FALSE(valdoria.IsNeighbour(merrow.GetTag().GetIndex()));
    EXPECT_EQ(valdoria.GetNeighbours(), std::vector<CCountryTag>{valdoria.GetTag()});
    // One province alone touches no province of its own owner.
    GetCurrentGameState().GetProvince(3)->SetOwnerAndController(merrow.GetTag(), date, false);
    valdoria.UpdateProvinceStatistics();
    EXPECT_FALSE(valdoria.IsNeighbour(valdoria.GetTag().GetIndex()));
    EXPECT_EQ(valdoria.GetNeighbours(), std::vector<CCountryTag>{merrow.GetTag()});
    EXPECT_FALSE(valdoria.IsNeighbour(-1));
}

// The neighbours are the owners of the provinces that the country's provinces touch, each once
// however many of its provinces touch it (two of its provinces touching the same two others, or one
// other from both sides), in the pass of one country and in the pass over all.
TEST_F(CountryStatistics, EachNeighbourIsListedOnceInBothPasses) {
    CCurrentGameState& game = GetCurrentGameState();
    LoadMap();
    CCountry& valdoria = Make("VAL");
    Make("MER");
    Make("ORE");
    game.SetupCountries();
    const CZAMDate date("1450.1.1");
    struct Case {
        // The owners of provinces 1 to 4 ("" for none), and VAL's neighbours by their codes in order.
        const char* owners[4];
        std::vector<std::string> neighbours;
    };
    const Case cases[] = {
        {{"MER", "VAL", "MER", "VAL"}, {"MER"}},
        {{"MER", "VAL", "ORE", "VAL"}, {"MER", "ORE"}},
        {{"ORE", "VAL", "VAL", "MER"}, {"MER", "ORE", "VAL"}},
        // A province without an owner gives no neighbour.
        {{"", "VAL", "ORE", "VAL"}, {"ORE"}},
    };
    for (const Case& c : cases)
        for (const bool all : {false, true}) {
            for (int32_t id = 1; id <= 4; ++id)
                game.GetProvince(id)->SetOwnerAndController(
                    *c.owners[id - 1] ? CCountryDatabase::GetInstance().FindTag(c.owners[id - 1]) : CCountryTag(), date,
                    false);
            if (all) game.UpdateCountryStatistics();
            else valdoria.UpdateProvinceStatistics();
            std::vector<std::string> codes;
            for (const CCountryTag& tag : valdoria.GetNeighbours()) codes.push_back(tag.GetCode());
            std::sort(codes.begin(), codes.end());
            EXPECT_EQ(codes, c.neighbours) << c.owners[0] << c.owners[2] << c.owners[3] << (all ? " all" : " one");
        }
}

// The pass over all keeps, for each country, the provinces its provinces touch while its list of
// provinces and the map's adjacencies stay: after each change (of the touched provinces' owners, of a
// country's list, of the adjacencies, or of none) every country's neighbours are those of its own
// pass, which reads the adjacencies.
TEST_F(CountryStatistics, ThePassOverAllFindsTheNeighboursOfEachCountrysOwnPassThroughEachChange) {
    CCurrentGameState& game = GetCurrentGameState();
    LoadMap();
    Make("VAL");
    Make("MER");
    Make("ORE");
    game.SetupCountries();
    const CZAMDate date("1450.1.1");
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const auto neighbourCodes = [&database] {
        std::vector<std::vector<std::string>> codes;
        for (int32_t index = 0; index < database.GetCount(); ++index) {
            codes.emplace_back();
            if (const CCountry* country = database.GetCountry(index))
                for (const CCountryTag& tag : country->GetNeighbours()) codes.back().push_back(tag.GetCode());
        }
        return codes;
    };
    struct Case {
        const char* change;
        // The owners of provinces 1 to 4 ("" for none); with `joinTwoAndFour` provinces 2 and 4 touch
        // from then on; VAL's neighbours by their codes in order.
        const char* owners[4];
        bool joinTwoAndFour;
        std::vector<std::string> valdorias;
    };
    const Case cases[] = {
        {"first pass", {"MER", "VAL", "MER", "VAL"}, false, {"MER"}},
        {"nothing changed", {"MER", "VAL", "MER", "VAL"}, false, {"MER"}},
        {"a touched province changed hands", {"ORE", "VAL", "MER", "VAL"}, false, {"MER", "ORE"}},
        {"the adjacencies changed", {"ORE", "VAL", "MER", "VAL"}, true, {"MER", "ORE", "VAL"}},
        {"the list grew", {"ORE", "VAL", "VAL", "VAL"}, false, {"ORE", "VAL"}},
        {"the list emptied", {"ORE", "", "MER", ""}, false, {}},
    };
    for (const Case& c : cases) {
        for (int32_t id = 1; id <= 4; ++id)
            game.GetProvince(id)->SetOwnerAndController(
                *c.owners[id - 1] ? database.FindTag(c.owners[id - 1]) : CCountryTag(), date, false);
        if (c.joinTwoAndFour) {
            game.GetProvince(2)->GetTemplate().AddAdjacency({ADJACENCY_BORDER, 4, 0});
            game.GetProvince(4)->GetTemplate().AddAdjacency({ADJACENCY_BORDER, 2, 0});
        }
        game.UpdateCountryStatistics();
        const std::vector<std::vector<std::string>> ofThePass = neighbourCodes();
        std::vector<std::string> valdorias = ofThePass[static_cast<size_t>(database.FindTag("VAL").GetIndex())];
        std::sort(valdorias.begin(), valdorias.end());
        EXPECT_EQ(valdorias, c.valdorias) << c.change;
        for (int32_t index = 0; index < database.GetCount(); ++index)
            if (CCountry* country = database.GetCountry(index)) country->UpdateProvinceStatistics();
        EXPECT_EQ(neighbourCodes(), ofThePass) << c.change;
    }
}

TEST_F(CountryStatistics, BadboyAboveTheLimitGivesEveryoneACasusBelli) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    // Country define 5 is 30.000; MER's badboy_limit modifier is 0.
    struct Case { const char* badboy; bool casusBelli; };
    for (const Case c : {Case{"30.000", false}, Case{"30.001", true}, Case{"0", false}}) {
        ReadFromText(merrow, std::string("badboy = ") + c.badboy + "\n");
        valdoria.UpdateProvinceStatistics();
        EXPECT_EQ(valdoria.GetRelation(merrow.GetTag()).HasStandingCasusBelli(), c.casusBelli) << c.badboy;
    }
    // An embargo by the other side gives one as well.
    merrow.GetRelation(valdoria.GetTag()).SetTradeRefusal(true);
    valdoria.UpdateProvinceStatistics();
    EXPECT_TRUE(valdoria.GetRelation(merrow.GetTag()).HasStandingCasusBelli());
}

// In the pass over all countries, which starts each country's grounds from the others' badboy flags
// and passes over eight places at once, every other country above its limit gives each country a
// casus belli against it, wherever its place: the first, a block's first and last, one inside a
// block, the few past the last whole block; no other country gives one.
TEST_F(CountryStatistics, InThePassOverAllEveryPlaceAboveTheBadboyLimitGivesACasusBelli) {
    std::vector<CCountry*> countries;
    for (int32_t made = 0; made < 21; ++made)
        countries.push_back(&Make(std::string("B") + static_cast<char>('A' + made / 26) + static_cast<char>('A' + made % 26)));
    GetCurrentGameState().SetupCountries();
    const std::vector<int32_t> above = {1, 8, 12, 15, 17, 21};
    for (CCountry* country : countries) {
        const bool over = std::find(above.begin(), above.end(), country->GetTag().GetIndex()) != above.end();
        ReadFromText(*country, over ? "badboy = 31\n" : "badboy = 0\n");
        // Every status made, so that the pass takes every refusal from the mirrors.
        for (const CCountry* other : countries) country->GetRelation(other->GetTag());
    }
    GetCurrentGameState().UpdateCountryStatistics();
    for (const CCountry* country : countries)
        for (const CCountry* other : countries) {
            if (other == country) continue;
            const bool over = std::find(above.begin(), above.end(), other->GetTag().GetIndex()) != above.end();
            EXPECT_EQ(country->GetRelation(other->GetTag()).HasStandingCasusBelli(), over)
                << country->GetTag().GetCode() << " " << other->GetTag().GetCode();
        }
}

// In the pass over all countries, which passes over eight places of a country's mirror at once where
// they show nothing to count, a refusal by the other, a refusal toward it, a tie and a changed mark
// taken give what each country's own pass gives, wherever the other's place: the first, a block's
// first and last, one inside a block, the few past the last whole block; and the first pass after
// each change already does.
TEST_F(CountryStatistics, InThePassOverAllEveryPlaceOfARefusalOrATieCountsAsInEachCountrysOwnPass) {
    std::vector<CCountry*> countries;
    for (int32_t made = 0; made < 41; ++made)
        countries.push_back(&Make(std::string("B") + static_cast<char>('A' + made / 26) + static_cast<char>('A' + made % 26)));
    CCurrentGameState& game = GetCurrentGameState();
    game.SetupCountries();
    for (CCountry* country : countries)
        for (const CCountry* other : countries) country->GetRelation(other->GetTag());
    game.UpdateCountryStatistics();
    // Of every country: its allies and refusals, and its standing casus belli toward every country.
    const auto counted = [&countries] {
        std::string made;
        for (const CCountry* country : countries) {
            made += std::to_string(country->GetNumAllies()) + "/" + std::to_string(country->GetNumTradeRefusals()) + ":";
            for (const CCountry* other : countries)
                made += country->GetRelation(other->GetTag()).HasStandingCasusBelli() ? 'x' : '-';
            made += ' ';
        }
        return made;
    };
    // In the last block, past the whole ones: every place of the others lies in a block it may pass
    // over. The places tried lie at both ends of blocks, of the run of four blocks that the refusals'
    // walk passes over at once, and in the blocks and the run past the whole ones.
    CCountry& subject = *countries[40];
    std::shared_ptr<CRelation> alliance;
    struct Case {
        const char* what;
        std::function<void(CCountry&)> change;
        std::function<void(CCountry&)> undo;
        std::function<bool(CCountry&)> counts;
    };
    const Case cases[] = {
        {"refuses the subject",
         [&](CCountry& other) { other.GetRelation(subject.GetTag()).SetTradeRefusal(true); },
         [&](CCountry& other) { other.GetRelation(subject.GetTag()).SetTradeRefusal(false); },
         [&](CCountry& other) { return subject.GetRelation(other.GetTag()).HasStandingCasusBelli(); }},
        {"refused by the subject",
         [&](CCountry& other) { subject.GetRelation(other.GetTag()).SetTradeRefusal(true); },
         [&](CCountry& other) { subject.GetRelation(other.GetTag()).SetTradeRefusal(false); },
         [&](CCountry&) { return subject.GetNumTradeRefusals() == 1; }},
        {"allied with the subject",
         [&](CCountry& other) { alliance = AddRelation(KEYWORD_ALLIANCE, subject.GetTag(), other.GetTag()); },
         [&](CCountry&) { game.GetDiplomacy().RemoveRelation(*alliance); },
         [&](CCountry& other) { return subject.GetAllies() == std::vector<CCountryTag>{other.GetTag()}; }},
        {"the subject's mark taken",
         [&](CCountry& other) { subject.GetRelation(other.GetTag()).TakeChanged(); },
         [](CCountry&) {},
         [&](CCountry& other) { return subject.GetRelation(other.GetTag()).TakeChanged(); }},
    };
    for (const Case& c : cases)
        for (const int32_t place : {1, 7, 8, 12, 15, 16, 21, 31, 32, 33, 39, 40}) {
            CCountry& other = *CCountryDatabase::GetInstance().GetCountry(place);
            const std::string what = std::string(c.what) + " at " + std::to_string(place);
            c.change(other);
            game.UpdateCountryStatistics();
            const std::string all = counted();
            EXPECT_TRUE(c.counts(other)) << what;
            for (CCountry* country : countries) country->UpdateProvinceStatistics();
            EXPECT_EQ(all, counted()) << what;
            c.undo(other);
            game.UpdateCountryStatistics();
        }
}

// Each ground of a standing casus belli against another country (it owns one of the country's cores,
// its badboy lies above its limit, it refuses the country trade) gives it alone and together with the
// others, in the pass of one country and in the pass over all; none reaches a third country, nor the
// other's status toward the country.
TEST_F(CountryStatistics, EachGroundAloneOrTogetherGivesTheCasusBelliInBothPasses) {
    CCurrentGameState& game = GetCurrentGameState();
    LoadMap();
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    CCountry& oren = Make("ORE");
    game.SetupCountries();
    const CZAMDate date("1450.1.1");
    game.GetProvince(2)->SetOwnerAndController(merrow.GetTag(), date, false);
    game.GetProvince(3)->SetOwnerAndController(oren.GetTag(), date, false);
    for (int32_t grounds = 0; grounds < 8; ++grounds) {
        const bool core = (grounds & 1) != 0;
        const bool badboy = (grounds & 2) != 0;
        const bool refusal = (grounds & 4) != 0;
        if (core) valdoria.AddCoreProvince(2);
        else valdoria.RemoveCoreProvince(2);
        ReadFromText(merrow, badboy ? "badboy = 31\n" : "badboy = 0\n");
        merrow.GetRelation(valdoria.GetTag()).SetTradeRefusal(refusal);
        for (const bool all : {false, true}) {
            const std::string what = std::string(core ? "core " : "") + (badboy ? "badboy " : "") +
                                     (refusal ? "refusal " : "") + (all ? "all countries" : "one country");
            if (all) game.UpdateCountryStatistics();
            else valdoria.UpdateProvinceStatistics();
            EXPECT_EQ(valdoria.GetRelation(merrow.GetTag()).HasStandingCasusBelli(), grounds != 0) << what;
            EXPECT_FALSE(valdoria.GetRelation(oren.GetTag()).HasStandingCasusBelli()) << what;
            if (all) {
                EXPECT_FALSE(merrow.GetRelation(valdoria.GetTag()).HasStandingCasusBelli()) << what;
            }
        }
    }
}

// The buildings are counted from the provinces the country owns on the map: a slot beyond the
// province's (a building read after the map made its slots) holds nothing, the null building is
// never counted, and an owned or core id outside the map (or any id once the map is gone) adds
// nothing and gives no casus belli, in the pass of one country and in the pass over all.
TEST_F(CountryStatistics, BuildingsAreCountedOnTheOwnedProvincesOfTheMapAlone) {
    struct SReleased {
        ~SReleased() { CBuildingDatabase::Release(); }
    } released;
    CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    buildings.Read(*database_test::ReaderOver("buildings.txt", "fort = { }\nworkshop = { onmap = yes }\n"));
    CCurrentGameState& game = GetCurrentGameState();
    CMap& map = LoadMap();
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    game.SetupCountries();
    const CZAMDate date("1450.1.1");
    for (const int32_t id : {2, 3}) game.GetProvince(id)->SetOwnerAndController(valdoria.GetTag(), date, false);
    game.GetProvince(4)->SetOwnerAndController(merrow.GetTag(), date, false);
    // The slots were made for three buildings; the temple comes after them.
    buildings.Read(*database_test::ReaderOver("buildings.txt",
                                              "fort = { }\nworkshop = { onmap = yes }\ntemple = { onmap = yes }\n"));
    const CBuilding& fort = *buildings.FindBuilding("fort");
    const CBuilding& workshop = *buildings.FindBuilding("workshop");
    const CBuilding& temple = *buildings.FindBuilding("temple");
    ASSERT_EQ(temple.GetIndex(), 3);
    // Province 0, the one outside the provinces, holds one too: owning its id counts nothing.
    for (const int32_t id : {0, 2, 3}) game.GetProvince(id)->AddBuilding(fort, false);
    game.GetProvince(2)->AddBuilding(workshop, false);
    game.GetProvince(3)->AddBuilding(temple, false);
    game.GetProvince(4)->AddBuilding(workshop, false);
    const int32_t outside = map.GetProvinceCount();
    for (const int32_t id : {0, -1, outside, INT32_MAX}) {
        valdoria.AddOwnedProvince(id);
        valdoria.AddCoreProvince(id);
    }
    struct Case {
        const char* what;
        std::function<void()> change;
        int32_t forts, workshops, temples, flagged;
        // MER's forts and workshops.
        int32_t merrowsForts, merrowsWorkshops;
    };
    const Case cases[] = {
        {"on the map", [] {}, 2, 1, 0, 1, 0, 1},
        {"a fort taken down", [&] { game.GetProvince(3)->RemoveBuilding(fort, false); }, 1, 1, 0, 1, 0, 1},
        {"the workshop taken down", [&] { game.GetProvince(2)->RemoveBuilding(workshop, false); }, 1, 0, 0, 0, 0, 1},
        // A careless save may list a province in two countries' lists: each counts it.
        {"province 2 listed by MER too", [&] { merrow.AddOwnedProvince(2); }, 1, 0, 0, 0, 1, 1},
        {"no map", [&] {
             DestroyMap();
             for (const int32_t id : {2, 3, 0, outside}) valdoria.AddOwnedProvince(id);
         }, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        c.change();
        for (const bool all : {false, true}) {
            const std::string what = std::string(c.what) + (all ? ", all countries" : ", one country");
            if (all) game.UpdateCountryStatistics();
            else for (CCountry* country : {&valdoria, &merrow}) country->UpdateProvinceStatistics();
            EXPECT_EQ(valdoria.GetBuildingProvinceCount(fort), c.forts) << what;
            EXPECT_EQ(valdoria.GetBuildingProvinceCount(workshop), c.workshops) << what;
            EXPECT_EQ(valdoria.GetBuildingProvinceCount(temple), c.temples) << what;
            EXPECT_EQ(valdoria.GetBuildingProvinceCount(CNullBuilding::GetInstance()), 0) << what;
            EXPECT_EQ(valdoria.GetNumFlaggedBuildings(), c.flagged) << what;
            EXPECT_EQ(merrow.GetBuildingProvinceCount(fort), c.merrowsForts) << what;
            EXPECT_EQ(merrow.GetBuildingProvinceCount(workshop), c.merrowsWorkshops) << what;
            EXPECT_FALSE(valdoria.GetRelation(merrow.GetTag()).HasStandingCasusBelli()) << what;
        }
    }
}

// The pass reads a status only when its country's mirror says there is something to count or the
// standing casus belli to change: each ground set and withdrawn, ties made and ended, and the changed
// mark taken between passes must reach the counts and the flag, through the pass of one country and
// through the pass of all at once, and the pass leaves every status marked changed.
TEST_F(CountryStatistics, TheCountsAndTheCasusBelliFollowEachChangeOfTheirGrounds) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    CDiplomacyStatus& toMerrow = valdoria.GetRelation(merrow.GetTag());
    std::shared_ptr<CRelation> alliance;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool casusBelli;
        int32_t refusals;
        int32_t allies;
    };
    const Case cases[] = {
        {"nothing", [] {}, false, 0, 0},
        {"badboy above the limit", [&] { ReadFromText(merrow, "badboy = 31\n"); }, true, 0, 0},
        {"the mark taken", [&] { toMerrow.TakeChanged(); }, true, 0, 0},
        {"badboy back", [&] { ReadFromText(merrow, "badboy = 0\n"); }, false, 0, 0},
        {"refused by the other", [&] { merrow.GetRelation(valdoria.GetTag()).SetTradeRefusal(true); }, true, 0, 0},
        {"the mark taken while refused", [&] { toMerrow.TakeChanged(); }, true, 0, 0},
        {"the other's refusal withdrawn", [&] { merrow.GetRelation(valdoria.GetTag()).SetTradeRefusal(false); },
         false, 0, 0},
        {"refusing the other", [&] { toMerrow.SetTradeRefusal(true); }, false, 1, 0},
        {"its refusal withdrawn", [&] { toMerrow.SetTradeRefusal(false); }, false, 0, 0},
        {"allied", [&] { alliance = AddRelation(KEYWORD_ALLIANCE, valdoria.GetTag(), merrow.GetTag()); }, false, 0, 1},
        {"the alliance ended", [&] { GetCurrentGameState().GetDiplomacy().RemoveRelation(*alliance); }, false, 0, 0},
    };
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (all ? ", all countries" : ", one country");
            c.change();
            if (all) GetCurrentGameState().UpdateCountryStatistics();
            else valdoria.UpdateProvinceStatistics();
            EXPECT_EQ(toMerrow.HasStandingCasusBelli(), c.casusBelli) << what;
            EXPECT_EQ(valdoria.GetNumTradeRefusals(), c.refusals) << what;
            EXPECT_EQ(valdoria.GetNumAllies(), c.allies) << what;
            EXPECT_EQ(valdoria.GetAllies().size(), static_cast<size_t>(c.allies)) << what;
            EXPECT_TRUE(toMerrow.TakeChanged()) << what;
            toMerrow.SetValue(toMerrow.GetValue());
        }
    }
    RemoveAllRelations();
}

// The pass over all countries takes the others' refusals and badboys once: what changed between
// passes by the ways that bypass the setters of a single status (a change of tag moving the statuses,
// a country's reset, a status overwritten, the saved form read, a country made after the tables were
// sized, which the game's list does not hold) must reach every standing casus belli and count.
TEST_F(CountryStatistics, ThePassOverAllFollowsTagsResetsAndLateCountries) {
    Make("XXX");
    for (const char* code : {"VAL", "MER", "ORE"}) Make(code);
    CCurrentGameState& game = GetCurrentGameState();
    game.SetupCountries();
    // Made after the game's list: no table reaches it and the pass does not walk it.
    CCountry& latecomer = Make("LAT");
    const auto tag = [](const char* code) { return CCountryDatabase::GetInstance().FindTag(code); };
    const auto country = [&](const char* code) { return tag(code).GetCountry(); };
    struct Case {
        const char* what;
        std::function<void()> change;
        // The standing casus belli of each of VAL, MER, ORE toward each of VAL, MER, ORE, LAT.
        const char* casusBelli;
        int32_t valdoriaRefusals;
    };
    const Case cases[] = {
        {"nothing", [] {}, "---- ---- ----", 0},
        {"MER refuses VAL", [&] { country("MER")->GetRelation(tag("VAL")).SetTradeRefusal(true); }, "-x-- ---- ----", 0},
        {"the late country refuses VAL",
         [&] { latecomer.GetRelation(tag("VAL")).SetTradeRefusal(true); }, "-x-x ---- ----", 0},
        {"MER becomes ORE", [&] { game.ChangeTag(tag("MER"), tag("ORE")); }, "--xx ---- ----", 0},
        {"ORE refusal read as no",
         [&] { ReadFromText(country("ORE")->GetRelation(tag("VAL")), "trade_refusal = no\n"); }, "---x ---- ----", 0},
        {"VAL reset", [&] { country("VAL")->Reset(); }, "---x ---- ----", 0},
        {"MER over its badboy limit", [&] { ReadFromText(*country("MER"), "badboy = 31\n"); }, "-x-x ---- -x--", 0},
        {"VAL refuses the late country",
         [&] { country("VAL")->GetRelation(tag("LAT")).SetTradeRefusal(true); }, "-x-x ---- -x--", 1},
        {"VAL's status toward ORE overwritten by its refusing one",
         [&] { country("VAL")->GetRelation(tag("ORE")) = country("VAL")->GetRelation(tag("LAT")); }, "-x-x ---- xx--", 2},
        {"ORE over its badboy limit too", [&] { ReadFromText(*country("ORE"), "badboy = 40\n"); }, "-xxx --x- xx--", 2},
    };
    const char* codes[] = {"VAL", "MER", "ORE", "LAT"};
    for (const Case& c : cases) {
        c.change();
        game.UpdateCountryStatistics();
        std::string made;
        for (size_t from = 0; from < 3; ++from) {
            if (from > 0) made += ' ';
            for (const char* toward : codes)
                made += country(codes[from])->GetRelation(tag(toward)).HasStandingCasusBelli() ? 'x' : '-';
        }
        EXPECT_EQ(made, c.casusBelli) << c.what;
        EXPECT_EQ(country("VAL")->GetNumTradeRefusals(), c.valdoriaRefusals) << c.what;
    }
}

TEST_F(CountryStatistics, EqualPrestigeSharesARank) {
    CCountry& first = MakeOwning("VAL", 1);
    CCountry& second = MakeOwning("MER", 1);
    CCountry& third = MakeOwning("TAS", 1);
    // A country without provinces counts for no one.
    CCountry& landless = Make("LOS");
    first.ChangePrestige(CFixedPoint::FromRaw(500));
    second.ChangePrestige(CFixedPoint::FromRaw(500));
    third.ChangePrestige(CFixedPoint::FromRaw(200));
    landless.ChangePrestige(CFixedPoint(1));
    EXPECT_EQ(first.GetPrestigeRank(), 1);
    EXPECT_EQ(second.GetPrestigeRank(), 1);
    EXPECT_EQ(third.GetPrestigeRank(), 3);
    const CCountryRatings ratings;
    EXPECT_EQ(ratings.GetPrestigeRank(third), 3);
}

TEST_F(CountryStatistics, TheMonthlyDriftIsClampedAndNeverRaisesAHighRelation) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    // Same (null) religion and culture group: + 0.010 always; the other's prestige (at most 1) a tenth.
    struct Case { const char* badboy; int32_t prestige; int32_t value; int32_t drift; };
    for (const Case c : {Case{"25", 0, 0, -417}, Case{"0", 500, 0, 60}, Case{"0", 1000, 0, 110},
                         Case{"0", 500, 150, 0}, Case{"11", 1000, 150, -390}, Case{"12", 500, 150, -417}}) {
        ReadFromText(valdoria, std::string("badboy = ") + c.badboy + "\n");
        merrow.ChangePrestige(CFixedPoint::FromRaw(c.prestige) - merrow.GetPrestige());
        valdoria.GetRelation(merrow.GetTag()).SetValue(CFixedPoint(c.value));
        EXPECT_EQ(valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw(), c.drift) << c.badboy << " " << c.value;
    }
}

// Each tie of the status adds its own term to the drift, and ties held together add up (two
// countries of one null religion and culture group, no prestige: +0.010 before the ties; one of
// them played by a human, so a vassal gets no subject's bonus).
TEST_F(CountryStatistics, EachTieAddsItsTermToTheDrift) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
    const auto war = std::make_shared<CWar>();
    const auto marry = [&] { AddRelation(KEYWORD_ROYAL_MARRIAGE, valdoria.GetTag(), merrow.GetTag()); };
    struct Case {
        const char* what;
        std::function<void(CDiplomacyStatus&)> tie;
        int32_t drift;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no tie", [](CDiplomacyStatus&) {}, 10},
             {"a royal marriage", [&](CDiplomacyStatus&) { marry(); }, 260},
             {"a vassal", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag()); }, 260},
             {"a trade refusal", [](CDiplomacyStatus& status) { status.SetTradeRefusal(true); }, -90},
             {"a war", [&](CDiplomacyStatus& status) { status.SetWar(war); }, -90},
             {"a guarantee", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_GUARANTEE, merrow.GetTag(), valdoria.GetTag()); }, 90},
             {"a trade agreement", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_TRADE_AGREEMENT, valdoria.GetTag(), merrow.GetTag()); }, 60},
             {"military access", [](CDiplomacyStatus& status) { status.SetMilitaryAccess(true); }, 35},
             {"a royal marriage and a trade refusal", [&](CDiplomacyStatus& status) {
                  marry();
                  status.SetTradeRefusal(true);
              }, 160},
             {"a war, military access and a guarantee", [&](CDiplomacyStatus& status) {
                  AddRelation(KEYWORD_GUARANTEE, merrow.GetTag(), valdoria.GetTag());
                  status.SetWar(war);
                  status.SetMilitaryAccess(true);
              }, 15},
         }) {
        for (CCountry* country : {&valdoria, &merrow}) country->Reset();
        RemoveAllRelations();
        GetCurrentGameState().SetController(merrow.GetTag(), CONTROLLER_REMOTE_HUMAN);
        c.tie(valdoria.GetRelation(merrow.GetTag()));
        EXPECT_EQ(valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw(), c.drift) << c.what;
    }
    RemoveAllRelations();
}

// Every set of the seven ties gives the drift without ties plus each tie's own term, then held to
// the clamp (the same two countries as above: +0.010 without ties).
TEST_F(CountryStatistics, EverySetOfTiesAddsItsTiesTermsWithinTheClamp) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
    const auto war = std::make_shared<CWar>();
    const std::function<void(CDiplomacyStatus&)> ties[] = {
        [&](CDiplomacyStatus&) { AddRelation(KEYWORD_ROYAL_MARRIAGE, valdoria.GetTag(), merrow.GetTag()); },
        [&](CDiplomacyStatus&) { AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag()); },
        [](CDiplomacyStatus& status) { status.SetTradeRefusal(true); },
        [&](CDiplomacyStatus& status) { status.SetWar(war); },
        [&](CDiplomacyStatus&) { AddRelation(KEYWORD_GUARANTEE, merrow.GetTag(), valdoria.GetTag()); },
        [&](CDiplomacyStatus&) { AddRelation(KEYWORD_TRADE_AGREEMENT, valdoria.GetTag(), merrow.GetTag()); },
        [](CDiplomacyStatus& status) { status.SetMilitaryAccess(true); },
    };
    const auto drift = [&](uint32_t set) {
        for (CCountry* country : {&valdoria, &merrow}) country->Reset();
        RemoveAllRelations();
        GetCurrentGameState().SetController(merrow.GetTag(), CONTROLLER_REMOTE_HUMAN);
        for (size_t tie = 0; tie < std::size(ties); ++tie)
            if (set & (1u << tie)) ties[tie](valdoria.GetRelation(merrow.GetTag()));
        return int64_t{valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw()};
    };
    const int64_t none = drift(0);
    std::vector<int64_t> terms;
    for (size_t tie = 0; tie < std::size(ties); ++tie) terms.push_back(drift(1u << tie) - none);
    EXPECT_EQ(terms, (std::vector<int64_t>{250, 250, -100, -100, 80, 50, 25}));
    for (uint32_t set = 0; set < (1u << std::size(ties)); ++set) {
        int64_t sum = none;
        for (size_t tie = 0; tie < std::size(ties); ++tie)
            if (set & (1u << tie)) sum += terms[tie];
        EXPECT_EQ(drift(set), std::clamp<int64_t>(sum, -417, 417)) << "ties " << set;
    }
    RemoveAllRelations();
}

// The month's basis gives each religion's term as the drift weighs it anew: the religion and its
// group against the country's, and a 40th of the country's tolerance of it, down to its extremes and
// the thousandths that round to nothing; also for religions the database does not hold (the null
// religion, one made apart with a held index, one beyond the database, one below it) and for an
// other country whose religion changed after the basis was taken.
TEST_F(CountryStatistics, TheMonthsReligionTermsAreTheDriftWeighedAnew) {
    struct SReleased {
        ~SReleased() { CReligionDatabase::Release(); }
    } released;
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    religions.Load(*database_test::ReaderOver("religion.txt", "christian = { catholic = { } protestant = { } }\n"
                                                                 "muslim = { sunni = { } }\n"));
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    const CReligion& catholic = *religions.FindReligion("catholic");
    const CReligion& protestant = *religions.FindReligion("protestant");
    const CReligion& sunni = *religions.FindReligion("sunni");
    const CReligion& none = CNullReligion::GetInstance();
    const CReligion apart("apart", catholic.GetIndex(), catholic.GetGroup());
    const CReligion beyond("beyond", religions.GetReligionCount() + 3, catholic.GetGroup());
    const CReligion below("below", -2, sunni.GetGroup());
    struct Case { const CReligion* own; const CReligion* other; int32_t tolerance; int32_t drift; };
    for (const Case c : std::initializer_list<Case>{
             {&catholic, &catholic, 0, 10}, {&catholic, &protestant, 0, -40}, {&catholic, &sunni, 0, -90},
             {&catholic, &none, 0, -90}, {&none, &none, 0, 10}, {&none, &sunni, 0, -90},
             {&catholic, &protestant, 4'000, 60}, {&catholic, &sunni, -4'000, -190},
             {&catholic, &catholic, -39, 10}, {&catholic, &catholic, -40, 9}, {&catholic, &catholic, 79, 11},
             {&catholic, &protestant, INT32_MAX, 417}, {&catholic, &protestant, INT32_MIN, -417},
             {&catholic, &apart, 0, -40}, {&catholic, &apart, 8'000, 160}, {&protestant, &apart, 0, -40},
             {&catholic, &beyond, 0, -40}, {&catholic, &beyond, 12'000, 260}, {&sunni, &below, 4'000, -40},
         }) {
        valdoria.SetReligion(*c.own);
        std::vector<CFixedPoint> tolerance(static_cast<size_t>(religions.GetReligionCount()));
        valdoria.SetToleranceValues(tolerance);
        valdoria.SetTolerance(*c.other, CFixedPoint::FromRaw(c.tolerance));
        merrow.SetReligion(sunni);
        const CCountry::SRelationDriftBasis basis = valdoria.GetMonthlyDriftBasis();
        merrow.SetReligion(*c.other);
        const CDiplomacyStatus& status = valdoria.GetRelation(merrow.GetTag());
        const std::string what = c.own->GetTag() + " " + c.other->GetTag() + " " + std::to_string(c.tolerance);
        EXPECT_EQ(valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw(), c.drift) << what;
        EXPECT_EQ(valdoria.GetMonthlyRelationChange(basis, merrow, status).GetRaw(), c.drift) << what;
    }
    merrow.SetReligion(none);
    valdoria.SetReligion(none);
}

TEST_F(CountryStatistics, TheWarStatusDatesTheLastDayOfEachWar) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    CCountry& tassen = Make("TAS");
    const auto war = std::make_shared<CWar>();
    valdoria.GetRelation(merrow.GetTag()).SetWar(war);
    // Each day at war moves the date on; at peace it stays where the war left it.
    struct Case { const char* today; bool atWar; const char* lastWar; };
    for (const Case c : {Case{"1450.3.1", true, "1450.3.1"}, Case{"1450.3.2", true, "1450.3.2"},
                         Case{"1450.9.9", false, "1450.3.2"}}) {
        if (!c.atWar) valdoria.GetRelation(merrow.GetTag()).SetWar(nullptr);
        GetCurrentGameState().SetCurrentDate(CZAMDate(c.today));
        valdoria.UpdateWarStatus();
        EXPECT_EQ(valdoria.IsAtWar(), c.atWar) << c.today;
        EXPECT_EQ(valdoria.GetRelation(merrow.GetTag()).GetLastWarDate().ToString(), c.lastWar) << c.today;
    }
    // A country never at war with this one keeps the date that stands for never.
    EXPECT_EQ(valdoria.GetRelation(tassen.GetTag()).GetLastWarDate().ToString(), "1.1.1");
}

TEST_F(CountryStatistics, ARelationChangeLeavesBothSidesEqual) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    valdoria.GetRelation(merrow.GetTag()).SetValue(CFixedPoint(150));
    merrow.GetRelation(valdoria.GetTag()).SetValue(CFixedPoint(90));
    valdoria.ChangeRelationValue(merrow.GetTag(), CFixedPoint(10));
    EXPECT_EQ(valdoria.GetRelation(merrow.GetTag()).GetValue().GetRaw(), 160'000);
    EXPECT_EQ(merrow.GetRelation(valdoria.GetTag()).GetValue().GetRaw(), 160'000);
    // The value stays within its bounds.
    valdoria.ChangeRelationValue(merrow.GetTag(), CFixedPoint::FromRaw(INT32_MAX));
    EXPECT_EQ(merrow.GetRelation(valdoria.GetTag()).GetValue().GetRaw(), CDiplomacyStatus::MaxValue);
}

// The month's step toward another country adds half the drift the status gives to the values of both
// sides and marks both statuses changed, whatever tie the status holds (the step reads the ties from
// the mirror of the statuses, the status only where the mirror tells of one): each tie, a tie whose
// relation is gone, a high value, the bounds, and a country made late, whose statuses are not made yet.
TEST_F(CountryStatistics, TheMonthsRelationStepAddsHalfTheDriftTheStatusGives) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
    const auto war = std::make_shared<CWar>();
    std::shared_ptr<CRoyalMarriage> gone;
    struct Case {
        const char* what;
        std::function<void(CDiplomacyStatus&)> tie;
        int32_t value;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no tie", [](CDiplomacyStatus&) {}, 0},
             {"a royal marriage", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_ROYAL_MARRIAGE, valdoria.GetTag(), merrow.GetTag()); }, 0},
             {"a vassal", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag()); }, -5'000},
             {"a union", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_UNION, merrow.GetTag(), valdoria.GetTag()); }, 0},
             {"a guarantee", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_GUARANTEE, merrow.GetTag(), valdoria.GetTag()); }, 0},
             {"a trade agreement", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_TRADE_AGREEMENT, valdoria.GetTag(), merrow.GetTag()); }, 0},
             {"a trade refusal", [](CDiplomacyStatus& status) { status.SetTradeRefusal(true); }, 0},
             {"military access", [](CDiplomacyStatus& status) { status.SetMilitaryAccess(true); }, 0},
             {"a war", [&](CDiplomacyStatus& status) { status.SetWar(war); }, 0},
             {"a royal marriage gone", [&](CDiplomacyStatus& status) {
                  gone = std::make_shared<CRoyalMarriage>();
                  status.SetRoyalMarriage(gone);
                  gone.reset();
              }, 0},
             {"a high value", [](CDiplomacyStatus&) {}, 150'000},
             {"at the upper bound", [&](CDiplomacyStatus&) { AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag()); },
              CDiplomacyStatus::MaxValue},
             {"at the lower bound", [](CDiplomacyStatus& status) { status.SetTradeRefusal(true); },
              -CDiplomacyStatus::MaxValue},
         }) {
        for (CCountry* country : {&valdoria, &merrow}) country->Reset();
        RemoveAllRelations();
        GetCurrentGameState().SetController(valdoria.GetTag(), CONTROLLER_COMPUTER);
        GetCurrentGameState().SetController(merrow.GetTag(), CONTROLLER_COMPUTER);
        valdoria.ChangeRelationValue(merrow.GetTag(), CFixedPoint::FromRaw(c.value));
        c.tie(valdoria.GetRelation(merrow.GetTag()));
        valdoria.UpdateSubjectStatus();
        merrow.UpdateSubjectStatus();
        const int64_t drift = valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw();
        const int64_t expected =
            std::clamp<int64_t>(c.value + drift / 2, -CDiplomacyStatus::MaxValue, CDiplomacyStatus::MaxValue);
        for (CCountry* country : {&valdoria, &merrow}) country->GetRelation((country == &valdoria ? merrow : valdoria).GetTag()).TakeChanged();
        valdoria.StepMonthlyRelation(valdoria.GetRelationDriftBasis(), merrow);
        EXPECT_EQ(valdoria.GetRelation(merrow.GetTag()).GetValue().GetRaw(), expected) << c.what;
        EXPECT_EQ(merrow.GetRelation(valdoria.GetTag()).GetValue().GetRaw(), expected) << c.what;
        EXPECT_TRUE(valdoria.GetRelation(merrow.GetTag()).TakeChanged()) << c.what;
        EXPECT_TRUE(merrow.GetRelation(valdoria.GetTag()).TakeChanged()) << c.what;
        // Of one (the null) religion: an open market is opened once, and seen lasting the next month.
        EXPECT_TRUE(valdoria.GetRelation(merrow.GetTag()).HasOpenMarket()) << c.what;
        valdoria.StepMonthlyRelation(valdoria.GetRelationDriftBasis(), merrow);
        const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
        EXPECT_EQ(std::count_if(relations.begin(), relations.end(),
                                [](const auto& relation) { return relation->GetType() == KEYWORD_OPEN_MARKET; }),
                  1)
            << c.what;
        for (const CCountry* country : {&valdoria, &merrow})
            for (size_t position = 0; position < country->GetRelations().size(); ++position)
                EXPECT_EQ(country->GetRelationMirror()[position], country->GetRelations()[position].GetMirrorBits(position))
                    << c.what;
    }
    RemoveAllRelations();
    // Toward a country made late, whose table and the others' tables toward it do not reach it yet.
    CCountry& late = Make("LAT");
    late.ChangePrestige(CFixedPoint(1));
    const int64_t drift = valdoria.GetMonthlyRelationChange(late.GetTag()).GetRaw();
    ASSERT_NE(drift, 0);
    valdoria.StepMonthlyRelation(valdoria.GetRelationDriftBasis(), late);
    EXPECT_EQ(valdoria.GetRelation(late.GetTag()).GetValue().GetRaw(), drift / 2);
    EXPECT_EQ(late.GetRelation(valdoria.GetTag()).GetValue().GetRaw(), drift / 2);
}

// Between two months the ties end by their own writers, open markets end, statuses are copied,
// assigned, read from the saved form and reset, and the tables grow for a country made late: each
// month's step after such a change still adds half the drift the status gives (asked of the status
// itself) to both sides, with the mark left set or taken, and leaves one lasting open market between
// the two of one faith; the mirror and the table of values stay those of the statuses.
TEST_F(CountryStatistics, TheMonthsRelationStepFollowsWhatChangedSinceTheLastMonth) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    CCountry& third = Make("TRI");
    const CCountryTag renamed = CCountryDatabase::GetInstance().AddCountry("REN");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
    for (const CCountry* country : {&valdoria, &merrow, &third, renamed.GetCountry()})
        GetCurrentGameState().SetController(country->GetTag(), CONTROLLER_COMPUTER);
    // Merrow's tag, which changes in the last step.
    const auto toMerrow = [&]() -> CDiplomacyStatus& { return valdoria.GetRelation(merrow.GetTag()); };
    const auto openMarketOf = [&]() -> std::shared_ptr<CRelation> {
        for (const auto& relation : GetCurrentGameState().GetDiplomacy().GetRelations())
            if (relation->GetType() == KEYWORD_OPEN_MARKET &&
                ((relation->GetFirst() == valdoria.GetTag() && relation->GetSecond() == merrow.GetTag()) ||
                 (relation->GetFirst() == merrow.GetTag() && relation->GetSecond() == valdoria.GetTag())))
                return relation;
        return nullptr;
    };
    std::shared_ptr<CRelation> marriage;
    std::shared_ptr<CWar> war;
    std::optional<CDiplomacyStatus> copy;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"military access granted", [&] { toMerrow().SetMilitaryAccess(true); }},
        {"military access withdrawn", [&] { toMerrow().SetMilitaryAccess(false); }},
        {"married", [&] { marriage = AddRelation(KEYWORD_ROYAL_MARRIAGE, valdoria.GetTag(), merrow.GetTag()); }},
        {"the marriage ended", [&] { GetCurrentGameState().GetDiplomacy().RemoveRelation(*marriage); }},
        {"at war", [&] {
             war = std::make_shared<CWar>();
             toMerrow().SetWar(war);
             merrow.GetRelation(valdoria.GetTag()).SetWar(war);
         }},
        {"the war gone, its slot left", [&] { war.reset(); }},
        {"refusing trade", [&] { toMerrow().SetTradeRefusal(true); }},
        {"the refusal lifted", [&] { toMerrow().SetTradeRefusal(false); }},
        {"their open market ended", [&] { GetCurrentGameState().GetDiplomacy().RemoveRelation(*openMarketOf()); }},
        {"the register let go, the market's slots left", [&] { GetCurrentGameState().GetDiplomacy().Clear(); }},
        {"another open market ended", [&] {
             const auto other = AddRelation(KEYWORD_OPEN_MARKET, merrow.GetTag(), third.GetTag());
             GetCurrentGameState().GetDiplomacy().RemoveRelation(*other);
         }},
        {"a copy written", [&] {
             copy.emplace(toMerrow());
             copy->SetValue(CFixedPoint(60));
             copy->SetMilitaryAccess(true);
         }},
        {"the copy assigned back", [&] { toMerrow() = *copy; }},
        {"read from the saved form", [&] { ReadFromText(toMerrow(), "value=-37.125\nmilitary_access=no\n"); }},
        {"the other side's value apart", [&] { merrow.GetRelation(valdoria.GetTag()).SetValue(CFixedPoint(120)); }},
        {"a country made late, the tables grown", [&] {
             const CCountryTag late = CCountryDatabase::GetInstance().AddCountry("LAT");
             valdoria.GetRelation(late).SetValue(CFixedPoint(5));
             merrow.GetRelation(late).SetValue(CFixedPoint(-5));
         }},
        {"the other country reset", [&] { merrow.Reset(); }},
        {"the other's tag changed", [&] {
             GetCurrentGameState().ChangeTag(merrow.GetTag(), renamed);
             ASSERT_EQ(merrow.GetTag(), renamed);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        // The month after the change with both marks left set (as the last month's step leaves them),
        // then the next with the marks taken between.
        for (const bool markTaken : {false, true}) {
            const std::string what = std::string(step.what) + (markTaken ? ", mark taken" : ", mark left set");
            const int64_t value = toMerrow().GetValue().GetRaw();
            const int64_t drift = valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw();
            const int64_t expected =
                std::clamp<int64_t>(value + drift / 2, -CDiplomacyStatus::MaxValue, CDiplomacyStatus::MaxValue);
            if (markTaken) {
                toMerrow().TakeChanged();
                merrow.GetRelation(valdoria.GetTag()).TakeChanged();
            }
            valdoria.StepMonthlyRelation(valdoria.GetRelationDriftBasis(), merrow);
            EXPECT_EQ(toMerrow().GetValue().GetRaw(), expected) << what;
            EXPECT_EQ(merrow.GetRelation(valdoria.GetTag()).GetValue().GetRaw(), expected) << what;
            EXPECT_TRUE(toMerrow().TakeChanged()) << what;
            EXPECT_TRUE(merrow.GetRelation(valdoria.GetTag()).TakeChanged()) << what;
            toMerrow().SetValue(toMerrow().GetValue());
            merrow.GetRelation(valdoria.GetTag()).SetValue(merrow.GetRelation(valdoria.GetTag()).GetValue());
            // Of one (the null) faith: the market lasts, or was opened anew, and only one.
            EXPECT_TRUE(toMerrow().HasOpenMarket()) << what;
            const auto& relations = GetCurrentGameState().GetDiplomacy().GetRelations();
            EXPECT_EQ(std::count_if(relations.begin(), relations.end(),
                                    [](const auto& relation) { return relation->GetType() == KEYWORD_OPEN_MARKET; }),
                      1)
                << what;
            for (const CCountry* country : {&valdoria, &merrow}) {
                ASSERT_EQ(country->GetRelationCells().size(), country->GetRelations().size()) << what;
                for (size_t position = 0; position < country->GetRelations().size(); ++position) {
                    const CDiplomacyStatus& status = country->GetRelations()[position];
                    EXPECT_EQ(country->GetRelationMirror()[position], status.GetMirrorBits(position)) << what;
                    EXPECT_EQ(CDiplomacyStatus(status).GetValue(), country->GetRelationCells()[position].value) << what;
                }
            }
        }
    }
    // The copy written kept its own value: the status it was taken from had no part of it until
    // assigned back.
    EXPECT_EQ(copy->GetValue(), CFixedPoint(60));
}

// The month's walk of a country over the database steps toward every country with land in index
// order, itself included, as the step toward each one by one: over vassals and their computer-run
// overlords (one at the first place a run may take, one past places its vassal's walk steps in a
// run), a war, a trade refusal, military access, a casus belli that runs out and one that lasts,
// statuses whose changed mark was taken and ones left marked, a country without land (passed over),
// and two countries that changed places in the database (whose tags then differ from their places);
// the open markets of one faith opened in the first month and seen lasting in the second. All of the
// null faith and culture, then of faiths, cultures and tolerances of their own, with prestige and
// borders on the map (one with a war across it, one between a country at war and one at peace),
// badboy at each of the drift's steps, and one faith outside the database's.
TEST_F(CountryStatistics, TheMonthsWalkStepsAsEachStepOneByOne) {
    const SFaithsAndCulturesReleased released;
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    religions.Load(*database_test::ReaderOver("religion.txt", "christian = { catholic = { } protestant = { } }\n"
                                                                 "muslim = { sunni = { } }\n"));
    CCultureDatabase& cultures = CCultureDatabase::GetInstance();
    cultures.Load(*database_test::ReaderOver("cultures.txt", "westfolk = { valdorian kestrish }\neastfolk = { orskan }\n"));
    const CReligion beyond("beyond", religions.GetReligionCount() + 3, religions.FindReligion("sunni")->GetGroup());
    LoadMap();
    CCountry& valdoria = MakeOwning("VAL", 1);
    CCountry& merrow = MakeOwning("MER", 1);
    CCountry& tassen = MakeOwning("TAS", 1);
    CCountry& landless = Make("NOL");
    CCountry& orsk = MakeOwning("ORS", 1);
    CCountry& kestor = MakeOwning("KES", 1);
    GetCurrentGameState().SetupCountries();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const std::vector<CCountry*> countries = {&valdoria, &merrow, &tassen, &landless, &orsk, &kestor};
    const auto war = std::make_shared<CWar>();
    bool faiths = false;
    bool borderAtWar = false;
    const auto setUp = [&] {
        RemoveAllRelations();
        GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
        for (CCountry* country : countries) {
            GetCurrentGameState().SetController(country->GetTag(), CONTROLLER_COMPUTER);
            for (CCountry* other : countries) {
                CDiplomacyStatus& status = country->GetRelation(other->GetTag());
                status.SetWar(nullptr);
                status.SetTradeRefusal(false);
                status.SetMilitaryAccess(false);
                status.SetValue(CFixedPoint::FromRaw(country->GetTag().GetIndex() * 37'000 - other->GetTag().GetIndex() * 23'500));
            }
        }
        AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag());
        // An overlord past places its vassal's walk steps in a run; the vassal's status toward it reset
        // once the subjects were told of the tie (Kestor takes Tassen for its overlord still, with no tie
        // in its status).
        AddRelation(KEYWORD_VASSAL, tassen.GetTag(), kestor.GetTag());
        for (auto [first, second] : {std::pair{&tassen, &orsk}, std::pair{&orsk, &tassen}})
            first->GetRelation(second->GetTag()).SetWar(war);
        // Kestor at war with Merrow: its border with Valdoria is at peace for neither; their open market
        // opened before the first month, so that the walks step their pair in a run.
        if (borderAtWar) {
            for (auto [first, second] : {std::pair{&kestor, &merrow}, std::pair{&merrow, &kestor}})
                first->GetRelation(second->GetTag()).SetWar(war);
            AddRelation(KEYWORD_OPEN_MARKET, kestor.GetTag(), valdoria.GetTag());
        }
        merrow.GetRelation(tassen.GetTag()).SetTradeRefusal(true);
        orsk.GetRelation(valdoria.GetTag()).SetMilitaryAccess(true);
        valdoria.AddCasusBelli(tassen.GetTag());
        GetCurrentGameState().SetCurrentDate(CZAMDate("1451.6.1"));
        tassen.AddCasusBelli(merrow.GetTag());
        for (CCountry* country : countries) {
            country->UpdateSubjectStatus();
            country->UpdateWarStatus();
        }
        kestor.GetRelation(tassen.GetTag()).Reset();
        ASSERT_EQ(kestor.GetOverlord(), tassen.GetTag());
        ASSERT_EQ(kestor.IsAtWar(), borderAtWar);
        if (!faiths) return;
        // Valdoria, Merrow and Kestor of one faith and culture group, Tassen of another faith of the
        // group, Orsk of another group and of a faith the database does not hold; the land on the map,
        // where Kestor borders Valdoria at peace, and Orsk Tassen, at war; badboy past none, one, two
        // and all three of the drift's steps.
        struct SFaith {
            CCountry* country;
            const CReligion* religion;
            const char* culture;
            int32_t prestige;
            int32_t province;
            const char* badboy;
        };
        for (const SFaith& faith : {SFaith{&valdoria, religions.FindReligion("catholic"), "valdorian", 2'345, 2, "16"},
                                    SFaith{&merrow, religions.FindReligion("catholic"), "kestrish", -1'000, 0, "0"},
                                    SFaith{&kestor, religions.FindReligion("catholic"), "kestrish", 500, 3, "12"},
                                    SFaith{&tassen, religions.FindReligion("protestant"), "valdorian", 40'000, 4, "21"},
                                    SFaith{&orsk, &beyond, "orskan", -7, 1, "10"}}) {
            CCountry& country = *faith.country;
            ReadFromText(country, std::string("badboy = ") + faith.badboy + "\n");
            country.SetReligion(*faith.religion);
            country.SetPrimaryCulture(*cultures.FindCulture(faith.culture));
            std::vector<CFixedPoint> tolerance;
            for (int32_t religion = 0; religion < religions.GetReligionCount(); ++religion)
                tolerance.push_back(CFixedPoint::FromRaw(country.GetTag().GetIndex() * 1'500 - religion * 2'000));
            country.SetToleranceValues(tolerance);
            country.ChangePrestige(CFixedPoint::FromRaw(faith.prestige) - country.GetPrestige());
            if (faith.province > 0)
                GetCurrentGameState().GetProvince(faith.province)->SetOwnerAndController(country.GetTag(), CZAMDate("1450.1.1"), false);
        }
        for (CCountry* country : countries) country->UpdateProvinceStatistics();
        ASSERT_TRUE(kestor.IsNeighbour(valdoria.GetTag().GetIndex()));
        ASSERT_TRUE(orsk.IsNeighbour(tassen.GetTag().GetIndex()));
        ASSERT_EQ(kestor.GetOverlord(), tassen.GetTag());
    };
    // Before each month, the changed marks of half the statuses taken (another half each month).
    const auto takeMarks = [&](int32_t month) {
        for (CCountry* country : countries)
            for (CCountry* other : countries)
                if ((country->GetTag().GetIndex() + other->GetTag().GetIndex() + month) % 2 == 0)
                    country->GetRelation(other->GetTag()).TakeChanged();
    };
    const auto play = [&](bool walked) {
        setUp();
        return StepTwoMonths(countries, walked, takeMarks);
    };
    struct SCase {
        bool swapped;
        bool given;
        bool borderAtWar;
    };
    for (const auto& [swapped, given, atWar] : {SCase{false, false, false}, SCase{true, false, false},
                                                SCase{true, true, false}, SCase{true, true, true}}) {
        const std::string what = std::string(swapped ? "two countries swapped" : "in place") + (given ? ", of their faiths" : "") +
                                 (atWar ? ", Kestor at war" : "");
        if (swapped && !given) database.SwapCountries(merrow.GetTag().GetIndex(), orsk.GetTag().GetIndex());
        faiths = given;
        borderAtWar = atWar;
        const SMonthsAfter expected = play(false);
        ASSERT_GT(expected.openMarkets, 0) << what;
        for (const auto& [how, walked] : {std::pair{"walked", true}, std::pair{"one by one again", false}}) {
            const SMonthsAfter after = play(walked);
            EXPECT_EQ(after.values, expected.values) << what << ", " << how;
            EXPECT_EQ(after.mirrors, expected.mirrors) << what << ", " << how;
            EXPECT_EQ(after.openMarkets, expected.openMarkets) << what << ", " << how;
        }
    }
    RemoveAllRelations();
    // Of the null faith and culture again before the databases and the faith made here go.
    for (CCountry* country : countries) {
        country->SetReligion(CNullReligion::GetInstance());
        country->SetPrimaryCulture(CNullCulture::GetInstance());
    }
}

// The month's walk steps as the steps toward each country one by one where the values meet their
// bounds (an overlord's pull past the upper one, a war's push past the lower one, a value at each),
// and where a step grows the walking country's table in the middle of the walk: a country made after
// the tables were sized, at an early place of the database, is met before countries whose entries the
// walk then writes in the grown table.
TEST_F(CountryStatistics, TheMonthsWalkStepsAsEachStepAtTheBoundsAndThroughATableGrown) {
    CCountry& valdoria = MakeOwning("VAL", 1);
    CCountry& merrow = MakeOwning("MER", 1);
    CCountry& tassen = MakeOwning("TAS", 1);
    CCountry& orsk = MakeOwning("ORS", 1);
    CCountry& late = MakeOwning("LAT", 1);
    GetCurrentGameState().SetupCountries();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const std::vector<CCountry*> countries = {&valdoria, &merrow, &tassen, &orsk, &late};
    const int32_t sized = late.GetTag().GetIndex();
    late.ChangePrestige(CFixedPoint(1));
    // The late country at Merrow's place, Merrow at its.
    database.SwapCountries(merrow.GetTag().GetIndex(), late.GetTag().GetIndex());
    const auto war = std::make_shared<CWar>();
    struct SValue {
        CCountry* first;
        CCountry* second;
        int32_t value;
    };
    const std::vector<SValue> values = {{&valdoria, &merrow, CDiplomacyStatus::MaxValue - 300},
                                        {&valdoria, &orsk, CDiplomacyStatus::MaxValue},
                                        {&tassen, &orsk, -CDiplomacyStatus::MaxValue + 20},
                                        {&valdoria, &tassen, -CDiplomacyStatus::MaxValue},
                                        {&merrow, &tassen, 1'234}};
    const auto setUp = [&] {
        RemoveAllRelations();
        GetCurrentGameState().SetCurrentDate(CZAMDate("1450.1.1"));
        // The tables reach the countries made before the late one; its own is empty.
        for (CCountry* country : countries) {
            GetCurrentGameState().SetController(country->GetTag(), CONTROLLER_COMPUTER);
            country->InitRelations(country == &late ? 0 : sized);
        }
        for (const SValue& v : values) {
            v.first->GetRelation(v.second->GetTag()).SetValue(CFixedPoint::FromRaw(v.value));
            v.second->GetRelation(v.first->GetTag()).SetValue(CFixedPoint::FromRaw(v.value));
        }
        AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag());
        for (auto [first, second] : {std::pair{&tassen, &orsk}, std::pair{&orsk, &tassen}})
            first->GetRelation(second->GetTag()).SetWar(war);
        valdoria.GetRelation(tassen.GetTag()).SetTradeRefusal(true);
        // (The war flags are left clear: asking for the wars would grow the tables.)
        for (CCountry* country : countries) country->UpdateSubjectStatus();
        // Valdoria's marks taken: its steps set the values through the statuses.
        for (CCountry* other : countries)
            if (other != &late) valdoria.GetRelation(other->GetTag()).TakeChanged();
        EXPECT_EQ(valdoria.GetRelationCells().size(), static_cast<size_t>(sized));
    };
    const auto play = [&](bool walked) {
        setUp();
        return StepTwoMonths(countries, walked, [](int32_t) {});
    };
    const SMonthsAfter expected = play(false);
    // The walks reached the bounds, and grew the tables toward the late country.
    EXPECT_EQ(valdoria.GetRelationValue(merrow.GetTag()).GetRaw(), CDiplomacyStatus::MaxValue);
    EXPECT_EQ(orsk.GetRelationValue(tassen.GetTag()).GetRaw(), -CDiplomacyStatus::MaxValue);
    ASSERT_GT(valdoria.GetRelationCells().size(), static_cast<size_t>(sized));
    const SMonthsAfter walked = play(true);
    EXPECT_EQ(walked.values, expected.values);
    EXPECT_EQ(walked.mirrors, expected.mirrors);
    EXPECT_EQ(walked.openMarkets, expected.openMarkets);
    RemoveAllRelations();
}

// What the drift reads of a country, its kept tenth of the prestige (cut toward 0), religion index and
// culture group, follows each writer of its prestige, religion and primary culture: made, set, read
// from a block (a name the databases lack leaves the field as it was), changed and reset.
TEST_F(CountryStatistics, TheDriftFactsFollowEachWriterOfTheirFields) {
    const SFaithsAndCulturesReleased released;
    CReligionDatabase& religions = CReligionDatabase::GetInstance();
    religions.Load(*database_test::ReaderOver("religion.txt", "christian = { catholic = { } }\nmuslim = { sunni = { } }\n"));
    CCultureDatabase& cultures = CCultureDatabase::GetInstance();
    cultures.Load(*database_test::ReaderOver("cultures.txt", "westfolk = { valdorian }\neastfolk = { orskan }\n"));
    CCountry& valdoria = Make("VAL");
    struct SCase {
        const char* what;
        std::function<void()> write;
        int32_t prestigeTenth;
        const char* religion;
        const char* culture;
    };
    const std::vector<SCase> cases = {
        {"made", [] {}, 0, nullptr, nullptr},
        {"religion set", [&] { valdoria.SetReligion(*religions.FindReligion("sunni")); }, 0, "sunni", nullptr},
        {"culture set", [&] { valdoria.SetPrimaryCulture(*cultures.FindCulture("orskan")); }, 0, "sunni", "orskan"},
        {"prestige changed", [&] { valdoria.ChangePrestige(CFixedPoint::FromRaw(-57)); }, -5, "sunni", "orskan"},
        {"read", [&] { ReadFromText(valdoria, "prestige = 0.129\nreligion = catholic\nprimary_culture = valdorian\n"); },
         12, "catholic", "valdorian"},
        {"read unknown names", [&] { ReadFromText(valdoria, "religion = nosuch\nprimary_culture = nosuch\n"); }, 12,
         "catholic", "valdorian"},
        {"reset", [&] { valdoria.Reset(); }, 0, nullptr, nullptr},
    };
    for (const SCase& c : cases) {
        c.write();
        const CCountry::SDriftFacts& facts = valdoria.GetDriftFacts();
        const CReligion& religion = c.religion ? *religions.FindReligion(c.religion) : CNullReligion::GetInstance();
        const CCulture& culture = c.culture ? *cultures.FindCulture(c.culture) : CNullCulture::GetInstance();
        EXPECT_EQ(&valdoria.GetReligion(), &religion) << c.what;
        EXPECT_EQ(&valdoria.GetPrimaryCulture(), &culture) << c.what;
        EXPECT_EQ(facts.prestigeTenth, c.prestigeTenth) << c.what;
        EXPECT_EQ(facts.religionIndex, religion.GetIndex()) << c.what;
        EXPECT_EQ(facts.cultureGroup, &culture.GetGroup()) << c.what;
    }
}

// Vassals and unions are counted from the relations of the rebuild: a vassal on the overlord's side
// alone, a union on both sides; a vassal freed since the last rebuild is no longer counted.
TEST_F(CountryStatistics, VassalsAndUnionsAreCountedFromTheRelationsThatStand) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    CCountry& tassen = Make("TAS");
    GetCurrentGameState().SetupCountries();
    const auto vassal = AddRelation(KEYWORD_VASSAL, valdoria.GetTag(), merrow.GetTag());
    AddRelation(KEYWORD_UNION, valdoria.GetTag(), tassen.GetTag());
    struct Case { CCountry* country; int32_t vassals; int32_t unions; };
    const auto check = [](const Case& c, const char* when) {
        c.country->UpdateProvinceStatistics();
        EXPECT_EQ(c.country->GetNumVassals(), c.vassals) << c.country->GetTag().GetCode() << " " << when;
        EXPECT_EQ(static_cast<int32_t>(c.country->GetVassals().size()), c.vassals) << c.country->GetTag().GetCode();
        EXPECT_EQ(c.country->GetNumUnions(), c.unions) << c.country->GetTag().GetCode() << " " << when;
    };
    for (const Case& c : {Case{&valdoria, 1, 1}, Case{&merrow, 0, 0}, Case{&tassen, 0, 1}}) check(c, "both stand");
    GetCurrentGameState().GetDiplomacy().RemoveRelation(*vassal);
    for (const Case& c : {Case{&valdoria, 0, 1}, Case{&merrow, 0, 0}, Case{&tassen, 0, 1}}) check(c, "vassal freed");
    RemoveAllRelations();
}

// Between a subject and its overlord, both run by the computer, the drift is at least 2.000 either
// way; a person playing either side, or no tie, leaves the plain drift (+ 0.250 for the tie itself).
TEST_F(CountryStatistics, ComputerRunSubjectsDriftTowardTheirOverlords) {
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    GetCurrentGameState().SetupCountries();
    // Same (null) religion and culture group, no prestige: + 0.010.
    struct Case { const char* what; int32_t kind; int32_t valdoriaController; int32_t drift; };
    for (const Case& c : std::initializer_list<Case>{
             {"no tie", -1, CONTROLLER_COMPUTER, 10},
             {"a vassal", KEYWORD_VASSAL, CONTROLLER_COMPUTER, 2'260},
             {"a union", KEYWORD_UNION, CONTROLLER_COMPUTER, 2'260},
             {"a vassal, the overlord played", KEYWORD_VASSAL, CONTROLLER_LOCAL_HUMAN, 260},
             {"a union, the senior played from afar", KEYWORD_UNION, CONTROLLER_REMOTE_HUMAN, 260},
         }) {
        GetCurrentGameState().SetController(valdoria.GetTag(), c.valdoriaController);
        if (c.kind >= 0) AddRelation(c.kind, valdoria.GetTag(), merrow.GetTag());
        ASSERT_EQ(merrow.GetOverlord() == valdoria.GetTag(), c.kind >= 0) << c.what;
        EXPECT_EQ(valdoria.GetMonthlyRelationChange(merrow.GetTag()).GetRaw(), c.drift) << c.what;
        EXPECT_EQ(merrow.GetMonthlyRelationChange(valdoria.GetTag()).GetRaw(), c.drift) << c.what;
        RemoveAllRelations();
    }
}

TEST_F(CountryStatistics, RatingsFollowTheNumberOfBetterCountries) {
    struct Case { int32_t better; int32_t rating; };
    for (const Case c : {Case{0, 6}, Case{4, 6}, Case{5, 5}, Case{9, 5}, Case{10, 4}, Case{19, 4}, Case{20, 3},
                         Case{49, 3}, Case{50, 2}, Case{69, 2}, Case{70, 1}, Case{500, 1}})
        EXPECT_EQ(CCountryRatings::RatingOf(c.better), c.rating) << c.better;
    // Through the diplomacy score: ten owned provinces score 1, a single one 0 (as this country).
    for (const Case c : {Case{4, 6}, Case{5, 5}, Case{70, 1}}) {
        CCountryDatabase::GetInstance().Clear();
        CCountry& rated = MakeOwning("VAL", 1);
        MakeOwning("EQU", 1);
        for (int32_t index = 0; index < c.better; ++index) {
            const std::string code{'B', static_cast<char>('A' + index / 26), static_cast<char>('A' + index % 26)};
            MakeOwning(code, 10);
        }
        EXPECT_EQ(rated.GetDiplomacyRating(), c.rating) << c.better;
    }
}

}  // namespace

TEST_F(CountryStatistics, LeadersAreCountedByTypeWhenTheStatisticsAreRebuilt) {
    CCountry& country = Make("VAL");
    std::vector<std::unique_ptr<CLeader>> leaders;
    // A type outside 0..3 (never recruited) counts for none.
    for (int32_t type : std::initializer_list<int32_t>{CLeader::General, CLeader::Explorer, CLeader::General,
                                                       CLeader::Admiral, 7, -1}) {
        leaders.push_back(std::make_unique<CLeader>());
        leaders.back()->SetType(type);
        country.AddLeader(*leaders.back(), CZAMDate("1450.1.1"));
    }
    EXPECT_EQ(country.GetNumLeadersOfType(CLeader::General), 0) << "not counted before the rebuild";
    country.UpdateProvinceStatistics();
    struct Case { int32_t type; int32_t count; };
    for (const Case c : {Case{CLeader::General, 2}, Case{CLeader::Admiral, 1}, Case{CLeader::Conquistador, 0},
                         Case{CLeader::Explorer, 1}, Case{4, 0}, Case{-1, 0}})
        EXPECT_EQ(country.GetNumLeadersOfType(c.type), c.count) << c.type;
    country.RemoveLeader(*leaders[0]);
    country.UpdateProvinceStatistics();
    EXPECT_EQ(country.GetNumLeadersOfType(CLeader::General), 1);
    for (const auto& leader : leaders) country.RemoveLeader(*leader);
}

// The pass over all finds each country's neighbours as the country's own pass does, through lists
// a careless save or a direct change may leave: a list rewritten in place to the same size, the same
// ids in another order, ids that name no province, a province kept in the list of a country that does
// not own it, an owner outside the lists, the reserved tag as an owner, a change of tags and
// adjacencies to ids outside the map.
TEST_F(CountryStatistics, ThePassOverAllMatchesEachOwnPassThroughCarelessListsAndOwners) {
    CCurrentGameState& game = GetCurrentGameState();
    LoadMap();
    CCountry& valdoria = Make("VAL");
    CCountry& merrow = Make("MER");
    CCountry& oreland = Make("ORE");
    Make("ZED");
    game.SetupCountries();
    const CZAMDate date("1450.1.1");
    const CCountryDatabase& database = CCountryDatabase::GetInstance();
    const auto own = [&](int32_t id, const char* code, bool skipLists) {
        game.GetProvince(id)->SetOwner(*code ? database.FindTag(code) : CCountryTag(), date, false, skipLists);
    };
    const auto snapshot = [&database] {
        std::vector<std::vector<std::string>> codes;
        for (int32_t index = 0; index < database.GetCount(); ++index) {
            codes.emplace_back();
            if (const CCountry* country = database.GetCountry(index))
                for (const CCountryTag& tag : country->GetNeighbours())
                    codes.back().push_back(tag.GetCode() + "/" + std::to_string(tag.GetIndex()));
        }
        return codes;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first owners",
         [&] {
             own(1, "VAL", false);
             own(2, "VAL", false);
             own(3, "MER", false);
             own(4, "ORE", false);
         }},
        {"nothing changed", [] {}},
        {"a list rewritten in place to the same size",
         [&] {
             valdoria.RemoveOwnedProvince(2);
             valdoria.AddOwnedProvince(4);
         }},
        {"the same ids in another order",
         [&] {
             valdoria.RemoveOwnedProvince(1);
             valdoria.AddOwnedProvince(1);
         }},
        {"ids that name no province",
         [&] {
             merrow.AddOwnedProvince(-3);
             merrow.AddOwnedProvince(0);
             merrow.AddOwnedProvince(99'999);
         }},
        {"an owner outside the lists", [&] { own(2, "ZED", true); }},
        {"the reserved tag as an owner", [&] { own(3, "XXX", false); }},
        {"a province in two lists", [&] { oreland.AddOwnedProvince(1); }},
        {"a change of tags", [&] { game.ChangeTag(valdoria.GetTag(), merrow.GetTag()); }},
        {"adjacencies to ids outside the map",
         [&] {
             game.GetProvince(1)->GetTemplate().AddAdjacency({ADJACENCY_BORDER, -2, 0});
             game.GetProvince(1)->GetTemplate().AddAdjacency({ADJACENCY_BORDER, 99'999, 0});
             game.GetProvince(4)->GetTemplate().AddAdjacency({ADJACENCY_BORDER, 2, 0});
         }},
        {"an owner given up", [&] { own(4, "", false); }},
    };
    for (const Step& step : steps) {
        step.change();
        game.UpdateCountryStatistics();
        const std::vector<std::vector<std::string>> ofThePass = snapshot();
        for (int32_t index = 0; index < database.GetCount(); ++index)
            if (CCountry* country = database.GetCountry(index)) country->UpdateProvinceStatistics();
        EXPECT_EQ(snapshot(), ofThePass) << step.what;
    }
}

// The pass over all with the countries' counts shared among the worker pool's threads makes what the
// walk in order makes (the null platform has no workers): for a list of each country once, for lists
// that the countries' counts pass over or only read (none among them, a province in two lists, ids of
// no province), and for the careless lists and statuses that make it walk in order (a country listed
// twice, another's refusal toward a country that the pass cannot tell: a status of another tag in its
// place, a country made after the others' tables).
TEST_F(CountryStatistics, ThePassOverAllOnTheWorkersMakesWhatTheWalkInOrderMakes) {
    CCurrentGameState& game = GetCurrentGameState();
    MakeFourCountriesOfLand();
    const CZAMDate date("1450.1.1");
    const auto tag = [](const char* code) { return CCountryDatabase::GetInstance().FindTag(code); };
    const auto country = [&](const char* code) { return tag(code).GetCountry(); };
    country("VAL")->AddCoreProvince(4);
    AddRelation(KEYWORD_ALLIANCE, tag("VAL"), tag("MER"));
    country("ORE")->GetRelation(tag("VAL")).SetTradeRefusal(true);
    const std::vector<CCountry*> each = {country("VAL"), country("MER"), country("ORE"), country("ZED")};
    for (CCountry* from : each)
        for (const CCountry* toward : each) from->GetRelation(toward->GetTag());
    struct Case {
        const char* what;
        std::function<std::vector<CCountry*>()> list;
    };
    const Case cases[] = {
        {"each country once", [&] { return each; }},
        {"a country listed twice",
         [&] {
             std::vector<CCountry*> twice = each;
             twice.push_back(country("MER"));
             return twice;
         }},
        {"none among them",
         [&] {
             std::vector<CCountry*> gaps = each;
             gaps.insert(gaps.begin() + 1, nullptr);
             return gaps;
         }},
        {"a province in two lists",
         [&] {
             country("ORE")->AddOwnedProvince(1);
             return each;
         }},
        {"ids that name no province",
         [&] {
             country("MER")->AddOwnedProvince(-3);
             country("MER")->AddOwnedProvince(99'999);
             return each;
         }},
        {"a status of another tag in a refusal's place",
         [&] {
             country("ORE")->GetRelation(tag("VAL")) = country("ORE")->GetRelation(tag("ZED"));
             return each;
         }},
        {"a country made after the tables",
         [&] {
             Make("LAT").GetRelation(tag("VAL")).SetTradeRefusal(true);
             return each;
         }},
    };
    // One thread (one core, or OSTREL_WORKERS=1) walks in order there too.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    const bool shared = CWorkerPool::Get().GetThreadCount() > 1;
    CWorkerPool::Get().Stop();
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
    if (!shared) GTEST_SKIP() << "the pool has no workers";
    bool over = false;
    for (const Case& c : cases) {
        // Every country's statistics change from the last pass's: MER's badboy crosses its limit (a
        // casus belli of each other country), and province 5 changes hands between MER and ZED.
        over = !over;
        ReadFromText(*country("MER"), over ? "badboy = 0\n" : "badboy = 31\n");
        game.GetProvince(5)->SetOwnerAndController(tag(over ? "MER" : "ZED"), date, false);
        const std::vector<CCountry*> listed = c.list();
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        CCountry::UpdateStatisticsOfAll(listed);
        const std::string onTheWorkers = country_test::StatisticsRecord();
        CWorkerPool::Get().Stop();
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
        CCountry::UpdateStatisticsOfAll(listed);
        EXPECT_EQ(onTheWorkers, country_test::StatisticsRecord()) << c.what;
    }
}

// The pass over all on the worker pool's threads logs what the walk in order logs, line for line and
// in its order, and logs it on the calling thread: a country whose capital lies outside the map has
// each of its provinces' values measured against that capital, which logs, and the file output the
// game logs to is written by one thread at a time.
TEST_F(CountryStatistics, ThePassOverAllOnTheWorkersLogsWhatTheWalkInOrderLogs) {
    MakeFourCountriesOfLand();
    const auto tag = [](const char* code) { return CCountryDatabase::GetInstance().FindTag(code); };
    const std::pair<const char*, int32_t> capitals[] = {{"VAL", 99'999}, {"MER", -7}, {"ORE", 88'888}, {"ZED", 5}};
    std::vector<CCountry*> each;
    for (const auto& [code, capital] : capitals) {
        each.push_back(tag(code).GetCountry());
        each.back()->SetCapitalId(capital);
    }
    for (CCountry* from : each)
        for (const CCountry* toward : each) from->GetRelation(toward->GetTag());
    struct SLogged {
        std::vector<std::string> lines;
        bool elsewhere = false;
    };
    class COutput final : public CLogOutput {
    public:
        COutput(SLogged& logged, std::thread::id caller) : m_logged(logged), m_caller(caller) {}
        void Output(uint32_t category, const std::string&, int, const std::string& text) override {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (category == LOG_ERROR) m_logged.lines.push_back(text);
            if (std::this_thread::get_id() != m_caller) m_logged.elsewhere = true;
        }

    private:
        SLogged& m_logged;
        std::thread::id m_caller;
        std::mutex m_lock;
    };
    const auto pass = [&] {
        SLogged logged;
        SetLogOutput(new COutput(logged, std::this_thread::get_id()));
        CCountry::UpdateStatisticsOfAll(each);
        SetLogOutput(nullptr);
        return logged;
    };
    const SLogged inOrder = pass();
    ASSERT_FALSE(inOrder.lines.empty());
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    if (CWorkerPool::Get().GetThreadCount() < 2) {
        CWorkerPool::Get().Stop();
        SetSystemInterface(std::make_unique<CNullSystemInterface>());
        GTEST_SKIP() << "the pool has no workers";
    }
    {
        // As in the monthly pass, the workers wait awake between passes; which thread takes which
        // country varies from run to run: a few runs.
        const CWorkerPool::CKeepAwake awake(CWorkerPool::Get());
        for (int32_t run = 0; run < 50; ++run) {
            const SLogged onTheWorkers = pass();
            EXPECT_EQ(onTheWorkers.lines, inOrder.lines) << "run " << run;
            EXPECT_FALSE(onTheWorkers.elsewhere) << "run " << run;
            if (HasFailure()) break;
        }
    }
    CWorkerPool::Get().Stop();
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
}
