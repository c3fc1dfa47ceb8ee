// A country's capital against the province table of the test map: a capital outside the table answers
// province 0 with a line, and a saved capital outside the table is refused once the map exists.
#include <gtest/gtest.h>

#include "../definitions/definitionstestsupport.h"
#include "../map/mapfixture.h"
#include "country/country.h"
#include "logrecorder.h"
#include "map/province.h"

namespace {

class CountryCapital : public CMapTest {};

TEST_F(CountryCapital, AnswersProvinceZeroForACapitalOutsideTheTable) {
    GetCurrentGameState();
    CMap& map = LoadMap();
    CCountry& country = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    struct Case { int32_t capital; int32_t province; bool logged; };
    for (const Case& c : {Case{3, 3, false}, Case{map.GetProvinceCount(), 0, true}, Case{-1, 0, true},
                          Case{INT32_MIN, 0, true}}) {
        CLogRecorder log;
        country.SetCapitalId(c.capital);
        CProvince* capital = country.GetCapitalProvince();
        ASSERT_NE(capital, nullptr) << c.capital;
        EXPECT_EQ(capital->GetId(), c.province) << c.capital;
        EXPECT_EQ(log.Contains(LOG_ERROR, "outside the province table"), c.logged) << c.capital;
    }
    // No capital at all is none.
    country.SetCapitalId(0);
    EXPECT_EQ(country.GetCapitalProvince(), nullptr);
}

TEST_F(CountryCapital, ASavedCapitalOutsideTheTableIsRefusedOnceTheMapExists) {
    CCountry& country = *CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
    // Country files come before the map: their capital is kept as read.
    definitions_test::ReadFromText(country, "capital = 999\n");
    EXPECT_EQ(country.GetCapitalId(), 999);
    GetCurrentGameState();
    LoadMap();
    CLogRecorder log;
    definitions_test::ReadFromText(country, "capital = 999\n");
    EXPECT_EQ(country.GetCapitalId(), 0);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "capital 999 is outside the province table"));
    definitions_test::ReadFromText(country, "capital = 3\n");
    EXPECT_EQ(country.GetCapitalId(), 3);
}

}  // namespace
