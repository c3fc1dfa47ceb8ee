// CSendWarningAction.
#include "diplomacy/sendwarningaction.h"

#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "persist/keywordids.h"

// Supplies what is particular to a warning: its type and message keys, the tests that read a
// warning from a diplomacy record, and the CWarning that stands for it.
int32_t CSendWarningAction::GetType() const { return KEYWORD_WARNINGACTION; }

std::unique_ptr<CDiplomaticAction> CSendWarningAction::Clone() const { return std::make_unique<CSendWarningAction>(*this); }

std::string CSendWarningAction::GetMessageKey() const { return "WARN"; }

const SStandingTieKeys& CSendWarningAction::GetKeys() const {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const SStandingTieKeys keys = {"HASWARN", "THEYWARN", "WARNDESC", "WARNNEWDESC", {"WEWARN", "WARNTOUS", "WARNTOOTHER"}};
    return keys;
}

bool CSendWarningAction::IsLinked(const CDiplomacyStatus& record) const { return record.GetWarning() != nullptr; }

// Narrower than IsLinked, which also accepts a warning held by the other side.
bool CSendWarningAction::IsOwn(const CDiplomacyStatus& record) const { return record.HasWarned(); }

std::shared_ptr<CRelation> CSendWarningAction::MakeTie() const { return std::make_shared<CWarning>(); }
