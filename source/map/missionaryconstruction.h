// A missionary on its way to convert a province to the religion of the country that sent it. Shown as
// the model of the country's religion group; on its completion date one draw (caller id 10) decides:
// success converts the province (its culture first when its religion is annexing), failure raises a
// revolt.
#pragma once

#include "map/construction.h"

class CMissionaryConstruction final : public CConstruction {
public:
    // "<religion group>_missionary".
    bool Start() override;
    // The draw, the message to the province's owner when that is the local player, the conversion or
    // the revolt; always true.
    bool Complete() override;
    int32_t GetTypeKeyword() const override;
    // "MIS_CONST_TIP" with the chance in whole per cent and the completion date.
    void GetTooltipText(CTooltipText& tooltip) const override;
    // The chance in whole per cent: the country's missionary placement chance for the province.
    int32_t GetChancePercent() const;
};
