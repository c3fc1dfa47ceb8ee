// CGuaranteeAction.
#include "diplomacy/guaranteeaction.h"

#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "persist/keywordids.h"

// Fills in what sets a guarantee apart from other standing ties: its keyword, its texts, the two
// tests on a relation record and the tie object to create.
int32_t CGuaranteeAction::GetType() const { return KEYWORD_GUARANTEEACTION; }

std::unique_ptr<CDiplomaticAction> CGuaranteeAction::Clone() const { return std::make_unique<CGuaranteeAction>(*this); }

std::string CGuaranteeAction::GetMessageKey() const { return "GUARANT"; }

const SStandingTieKeys& CGuaranteeAction::GetKeys() const {
    // Static because the caller receives a reference, which must outlive this call.
    static const SStandingTieKeys keys = {"HASGUARANT", "THEYGUARANT", "GUARANTDESC", "GUARANTNEWDESC",
                                          {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"}};
    return keys;
}

bool CGuaranteeAction::IsLinked(const CDiplomacyStatus& record) const { return record.GetGuarantee() != nullptr; }

// Narrower than IsLinked, which accepts a guarantee whichever side gives it.
bool CGuaranteeAction::IsOwn(const CDiplomacyStatus& record) const { return record.IsGuaranteeing(); }

std::shared_ptr<CRelation> CGuaranteeAction::MakeTie() const { return std::make_shared<CGuarantee>(); }
