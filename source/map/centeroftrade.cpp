// Centres of trade and the null centre.
#include "map/centeroftrade.h"

#include <algorithm>

void CCenterOfTrade::AddMember(CProvince& province) {
    if (IsValid()) m_members.push_back(&province);
}

void CCenterOfTrade::RemoveMember(const CProvince& province) {
    std::erase(m_members, &province);
}

CCenterOfTrade& GetNullCenter() {
    static CNullCenter nullCenter;
    return nullCenter;
}
