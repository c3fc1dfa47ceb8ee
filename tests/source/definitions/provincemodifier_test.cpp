// A province's modifier total names its province in the source lines of a breakdown.
#include <gtest/gtest.h>

#include "../map/mapfixture.h"
#include "definitions/provincemodifier.h"
#include "map/province.h"

using ProvinceModifier = CMapTest;

TEST_F(ProvinceModifier, KnowsItsProvince) {
    LoadMap();
    const CProvince& province = *GetCurrentGameState().GetProvince(3);
    const CProvinceModifier total(province);
    EXPECT_TRUE(total.IsProvinceModifier());
    EXPECT_EQ(&total.GetProvince(), &province);
    EXPECT_EQ(total.GetProvinceName(), province.GetName());
    EXPECT_FALSE(CModifier().IsProvinceModifier());
}
