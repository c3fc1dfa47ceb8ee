// The context effect: the scope word and its block; the block of several targets with its limit.
#include "event/contexteffect.h"

#include "persist/keywordids.h"
#include "persist/reader.h"

void CContextEffect::Execute(CEventScope&) const {}

std::string CContextEffect::GetDescription(CEventScope&) const { return std::string(); }

void CMultipleTargetEffect::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LIMIT) reader.ReadBlock(m_limit);
    else CEffect::HandleToken(reader, kind);
}
