// The king's side of its diplomacy: what the foreign minister asks of the rest of the tree.
#include "ai/aiking.h"

// The garrison is taken as ready while the king keeps no garrison minister to judge it.
bool CAIKing::IsGarrisonReadyForWarWith(const CCountryTag&) const { return true; }
