// The modifier total of one province, which knows its province so that the source lines of a tooltip
// can name it.
#pragma once

#include <string>

#include "definitions/modifier.h"

class CProvince;

class CProvinceModifier : public CModifier {
public:
    explicit CProvinceModifier(const CProvince& province) : m_province(&province) {}

    bool IsProvinceModifier() const override { return true; }
    // The province's name.
    std::string GetProvinceName() const override;
    const CProvince& GetProvince() const { return *m_province; }

private:
    const CProvince* m_province;
};
