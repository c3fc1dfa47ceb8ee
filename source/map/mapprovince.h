// The province class that the map makes for every template id: a CProvince with nothing added.
#pragma once

#include "map/province.h"

class CMapProvince final : public CProvince {
public:
    CMapProvince(int32_t id, CProvinceTemplate& provinceTemplate) : CProvince(id, provinceTemplate) {}
};
