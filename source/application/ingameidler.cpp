// The in-game screen's least form: the provinces it shows.
#include "application/ingameidler.h"

#include "map/province.h"

void CInGameIdler::ShowProvince(const CProvince& province) {
    m_shownProvinces.push_back(province.GetId());
}
