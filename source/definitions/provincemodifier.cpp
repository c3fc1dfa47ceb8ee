// The province's modifier total.
#include "definitions/provincemodifier.h"

#include "map/province.h"

std::string CProvinceModifier::GetProvinceName() const {
    return m_province->GetName();
}
