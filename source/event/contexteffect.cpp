// The context effect: the scope word and its block.
#include "event/contexteffect.h"

void CContextEffect::Execute(CEventScope&) const {}

std::string CContextEffect::GetDescription(CEventScope&) const { return std::string(); }
