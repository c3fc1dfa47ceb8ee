// Attaching provinces to centres of trade.
#include "map/trademanagement.h"

#include "map/centeroftrade.h"
#include "map/province.h"

void CTradeManagement::AttachProvince(CProvince& province) {
    if (!province.GetOwner().IsValid()) return;
    CCenterOfTrade* current = province.GetCenterOfTrade();
    if (current && current->GetLocation() == &province) return;
    if (current) current->RemoveMember(province);
    province.SetCenterOfTrade(&GetNullCenter());
}
