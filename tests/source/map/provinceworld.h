// A small world on the test map for the province's yields and its modifier rebuild: two culture
// groups, two religion groups, buildings with a capital-only one and a manufactory, goods with gold,
// an idea without religion penalty, every province situation as a static modifier of its own, the
// countries AAA, BBB and CCC, and the sample world's texts.
//
// Owner areas are only compared by the code under test here, never entered: OwnerArea(n) gives
// distinct addresses that stand for distinct areas.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "file/memorybuffer.h"
#include "country/country.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/idea.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "mapfixture.h"
#include "map/mapprovince.h"
#include "text/textdatabase.h"

// Tests derive from this fixture and change its world by overriding the virtual text functions.
// SetUp calls those once the derived object is complete, so an override such as
// ProvinceManufactory's Buildings() takes effect.
class CProvinceWorld : public CMapTest {
protected:
    // May run more than once on one object: the core unit type test calls TearDown and SetUp again
    // for each case. Whatever a test changes in the members must therefore be set afresh here.
    void SetUp() override {
        using database_test::ReaderOver;
        CMapTest::SetUp();
        LoadSampleTexts();
        // Valdorian and kestrish share a group and oskari stands alone, so both the same-group and
        // the foreign-group case can be built.
        CCultureDatabase::GetInstance().Load(
            *ReaderOver("cultures.txt", "westfolk = { valdorian kestrish }\neastfolk = { oskari }\n"));
        CReligionDatabase::GetInstance().Load(*ReaderOver("religion.txt", Religions()));
        CBuildingDatabase::GetInstance().Read(*ReaderOver("buildings.txt", Buildings()));
        // Prices have three decimals, so 2.000 is the raw value 2'000 in the tests. Wool at 2.500
        // with the coastal 0.050 gives 2.625, which the production text shows as 2.62.
        CTradeGoodsDatabase::GetInstance().Load(*ReaderOver(
            "tradegoods.txt", "grain = { base_price = 2.000 }\nwool = { base_price = 2.500 }\n"
                              "gold = { base_price = 10.000 goldtype = yes }\n"));
        CTechnologyDatabase::GetInstance().Read(*ReaderOver("technology.txt", "groups = { western = 1.000 }\n"));
        CIdeaDatabase::GetInstance().Read(
            *ReaderOver("ideas.txt", "faith = { open_faith = { no_religion_penalty = yes } }\n"));
        CStaticModifierDatabase::GetInstance().Read(*ReaderOver("static_modifiers.txt", StaticModifiers()));
        // Without this a second SetUp would append after the old tags, and Tag(1) would still
        // return the one from the previous world.
        m_tags.clear();
        // The order fixes the indices: AAA is 1, BBB 2 and CCC 3. A test that pushes further codes
        // gets them as 4, 5 and so on.
        for (const char* code : {"AAA", "BBB", "CCC"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.4")));
        m_map = &LoadMap();
    }

    // The databases are released in the reverse of their loading order, with the texts last.
    void TearDown() override {
        CMapTest::TearDown();
        CStaticModifierDatabase::Release();
        CIdeaDatabase::Release();
        CTechnologyDatabase::Release();
        CTradeGoodsDatabase::Release();
        CBuildingDatabase::Release();
        CReligionDatabase::Release();
        CCultureDatabase::Release();
        SetTextDatabase(nullptr);
    }

    // The order of the entries matters: an override that appends text puts its buildings after the
    // weavery in slot order, and the first valid one on the map pays the manufactory income.
    virtual std::string Buildings() const {
        return "fort = { fort_level = 1.000 }\npalace = { capital = yes local_tax_modifier = 0.200 }\n"
               "weavery = { onmap = yes manufactory = { wool } }\n";
    }

    // Solar and moon share a group, star has its own. Only solar has a province modifier, which
    // the tax text shows as +10.0%.
    virtual std::string Religions() const {
        return "solarian = { solar = { color = { 1 2 3 } province = { local_tax_modifier = 0.100 } }\n"
               "             moon = { color = { 3 2 1 } } }\n"
               "stellar = { star = { color = { 9 9 9 } } }\n";
    }

    // Every situation a province may be in, each with one value of its own.
    static std::string StaticModifiers() {
        // Some values are scaled before they count: nationalism's 0.200 over 29 years shows as
        // 5.80. The winters' 1, 2 and 4 have distinct sums, so a total tells which applied. The
        // entry national_tax holds two values and can fill two lines of the tax text.
        return "same_culture_group = { local_revolt_risk = 1.000 }\n"
               "non_accepted_culture = { local_revolt_risk = 2.000 }\n"
               "same_religion_group = { local_revolt_risk = 1.000 }\n"
               "different_religion = { local_revolt_risk = 2.000 }\n"
               "overseas = { local_tax_modifier = -0.250 }\n"
               "tropical = { attrition = 1.000 }\n"
               "core = { local_revolt_risk = -1.000 }\n"
               "coastal = { local_trade_income_modifier = 0.050 }\n"
               "non_coastal = { supply_limit = 0.500 }\n"
               "coastal_sea = { supply_limit = 1.000 }\n"
               "no_adjacent_controlled = { attrition = 1.000 }\n"
               "looted = { local_tax_modifier = -0.500 }\n"
               "occupied = { local_tax_modifier = -0.750 }\n"
               "mild_winter = { attrition = 1.000 }\n"
               "normal_winter = { attrition = 2.000 }\n"
               "severe_winter = { attrition = 4.000 }\n"
               "blockaded = { local_tax_modifier = -0.250 }\n"
               "land_province = { supply_limit = 5.000 }\n"
               "sea_zone = { supply_limit = 1.000 }\n"
               "tolerance = { local_revolt_risk = -0.500 }\n"
               "revolt_risk = { local_tax_modifier = -0.050 }\n"
               "provincial_tax_income = { tax_income = 1.000 }\n"
               "manpower = { local_manpower = 0.250 }\n"
               "colony_level = { local_tax_modifier = -0.100 }\n"
               "city = { local_manpower_modifier = 0.100 }\n"
               "city_population = { supply_limit = 0.001 }\n"
               "native_aggressiveness = { attrition = 0.100 }\n"
               "nationalism = { local_revolt_risk = 0.200 }\n"
               "extra_tax = { local_tax_modifier = 0.300 }\n"
               "direct_tax = { direct_tax_percentage = 0.100 }\n"
               "national_tax = { global_tax_modifier = 1.000 overseas_income = -0.500 }\n"
               "unrest = { global_revolt_risk = 1.000 }\n";
    }

    // Every localisation table of the sample world, as start-up reads them.
    static void LoadSampleTexts() {
        std::vector<std::filesystem::path> files;
        // Throws if the directory does not exist, which fails the test during SetUp.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/localisation"))
            if (entry.path().extension() == ".csv") files.push_back(entry.path());
        // A directory is walked in unspecified order; sorting makes the joined tables the same on
        // every platform.
        std::sort(files.begin(), files.end());
        CMemoryBuffer tables;
        for (const auto& file : files) {
            const std::string bytes = ReadTestFile(file.string());
            // Nothing is put between two files, so each has to end its own last line.
            tables.Append(bytes.data(), bytes.size());
        }
        InitTextDatabase(tables, 1);
    }

    // The index starts at 1 and is not checked: 0 would wrap to a huge size_t and read outside the
    // vector.
    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    // The result is dereferenced unchecked, here and in the lookups below, so pass names from the
    // loaded texts. The name "nobuilding" stands for the null building.
    static const CBuilding& Building(const char* name) { return *CBuildingDatabase::GetInstance().FindBuilding(name); }
    static const CCulture& Culture(const char* name) { return *CCultureDatabase::GetInstance().FindCulture(name); }
    static const CReligion& Religion(const char* name) { return *CReligionDatabase::GetInstance().FindReligion(name); }
    static const CTradeGoods& Goods(const char* name) {
        return *CTradeGoodsDatabase::GetInstance().FindTradeGoods(name);
    }
    // Tests call RecalculateModifier afterwards when a province's modifier depends on the date, as
    // with nationalism.
    static void SetToday(const char* date) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(date))); }
    // Valid for n from 0 to 3, the size of m_areas. The same n gives the same address throughout a
    // test, so equal areas compare equal.
    COwnerArea* OwnerArea(int32_t n) { return reinterpret_cast<COwnerArea*>(&m_areas[static_cast<size_t>(n)]); }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives every load
    // and release of the databases.
    database_test::CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    // Null until SetUp has run; the fixture does not delete it.
    CMap* m_map = nullptr;
    char m_areas[4] = {};
};
