// The king's side of its diplomacy: what the foreign minister asks of the rest of the tree.
#include "ai/aigarrisonminister.h"
#include "ai/aiking.h"

// The garrison minister judges; the garrison is taken as ready while the king keeps none.
bool CAIKing::IsGarrisonReadyForWarWith(const CCountryTag& tag) const {
    return m_garrisonMinister == nullptr || m_garrisonMinister->IsReadyForWarWith(tag);
}
